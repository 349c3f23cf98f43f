// The list for a handful of configurations and for a thousand: rows only for what is in view, each
// bound to the configuration in its place as the list scrolls, with the clicks, keys and accessible
// names of that configuration.

#include "brenx/conf_manager.h"
#include "brenx/config_list.h"
#include "brenx/config_row.h"
#include "brenx/core/data_folder.h"
#include "brenx/message_box.h"
#include "brenx/toggle_button.h"
#include "support/panel_test.h"
#include "support/rows.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace brenx;

namespace {

QString tunnel_file(int index)
{
    return QString("tunnel%1.conf").arg(index);
}

QString label_of(const QWidget* row)
{
    return row->findChild<QLabel*>("config_label")->text();
}

} // namespace

class TestConfigList : public test_support::PanelTest {
    Q_OBJECT

private Q_SLOTS:
    void init() { set_up(); }

    void cleanup()
    {
        panel.reset();
        tear_down();
    }

    void rowsInViewAreTheListsFirst_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("a thousand") << 1000;
    }

    // Top to bottom without a gap, from the first configuration down past the view's lower edge; a
    // thousand configurations make no more rows than fit.
    void rowsInViewAreTheListsFirst()
    {
        QFETCH(int, count);
        show_panel(count);
        const QList<QWidget*> rows = rows_shown();
        QCOMPARE(panel->config_names().size(), count);
        QCOMPARE(rows.size(), std::min(count, rows_that_fit() + 1));
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(label_of(rows.at(i)), base_name(tunnel_file(i)));
            QCOMPARE(rows.at(i), panel->row(tunnel_file(i)));
            QCOMPARE(ConfManager::switch_of(rows.at(i))->size(), QSize(40, 17));
        }
        if (count > rows_that_fit()) {
            QVERIFY(in_viewport(rows.last()).bottom() >= viewport()->height());
        }
        QCOMPARE(panel->findChildren<ToggleButton*>().size(), rows.size());
    }

    // Scrolled to row 700 with the scroll bar, the row under the pointer is tunnel 700's; back at the top
    // the reused rows show their own tunnels off, and tunnel 700's comes back on.
    void clickAfterScrollingReachesThatTunnel()
    {
        show_panel(1000);
        const int pitch = panel->row(tunnel_file(1))->y() - panel->row(tunnel_file(0))->y();
        list()->verticalScrollBar()->setValue(panel->row(tunnel_file(0))->y() + 700 * pitch);
        QWidget* row = panel->row(tunnel_file(700));
        QVERIFY(row != nullptr);
        QCOMPARE(in_viewport(row).top(), 0);
        QTest::mouseClick(ConfManager::switch_of(row), Qt::LeftButton);
        QCOMPARE(client->commands, QStringList{"install " + TMP_DIR() + tunnel_file(700)});

        list()->verticalScrollBar()->setValue(0);
        for (QWidget* shown : rows_shown()) {
            QVERIFY(!ConfManager::switch_of(shown)->isChecked());
        }
        QVERIFY(test_support::switch_for(*panel, tunnel_file(700))->isChecked());
    }

    void tabAndSpaceWalkTheRows_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("row");
        QTest::newRow("one") << 1 << 0;
        QTest::newRow("a thousand, past the view") << 1000 << 12;
    }

    // Tab goes switch, bin, next switch, the list following the focus down; Space turns the switch
    // reached; Shift+Tab walks back up to the first.
    void tabAndSpaceWalkTheRows()
    {
        QFETCH(int, count);
        QFETCH(int, row);
        show_panel(count);
        ConfManager::switch_of(panel->row(tunnel_file(0)))->setFocus(Qt::TabFocusReason);
        press_tab(2 * row, Qt::NoModifier);
        QWidget* reached = panel->row(tunnel_file(row));
        QVERIFY(reached != nullptr);
        QWidget* focused = QApplication::focusWidget();
        QCOMPARE(focused, ConfManager::switch_of(reached));
        QVERIFY(viewport()->rect().contains(in_viewport(reached))); // the whole row, its status line's room too
        QTest::keyClick(focused, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), reached->findChild<QToolButton*>("config_delete"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(client->commands, QStringList{"install " + TMP_DIR() + tunnel_file(row)});
        press_tab(2 * row, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), ConfManager::switch_of(panel->row(tunnel_file(0))));
    }

    void typingFindsTheFirstNameBeginningWithIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("found");
        QTest::newRow("a name's start, before longer ones") << "tunnel73" << 73;
        QTest::newRow("whatever the case") << "TUNNEL9" << 9;
        QTest::newRow("a whole name") << "tunnel999" << 999;
        QTest::newRow("no name: the focus stays") << "tunnels" << 0;
    }

    void typingFindsTheFirstNameBeginningWithIt()
    {
        QFETCH(QString, typed);
        QFETCH(int, found);
        show_panel(1000);
        ConfManager::switch_of(panel->row(tunnel_file(0)))->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QWidget* row = panel->row(tunnel_file(found));
        QVERIFY(row != nullptr);
        QCOMPARE(QApplication::focusWidget(), ConfManager::switch_of(row));
        QVERIFY(viewport()->rect().contains(in_viewport(row)));
        QVERIFY(client->commands.isEmpty());
    }

    // A pause ends what was typed: the next search starts afresh.
    void typingAfterAPauseSearchesAfresh()
    {
        show_panel(1000);
        ConfManager::switch_of(panel->row(tunnel_file(0)))->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), "tunnel7");
        QTest::qWait(QApplication::keyboardInputInterval() + 100);
        QTest::keyClicks(QApplication::focusWidget(), "tunnel3");
        QCOMPARE(QApplication::focusWidget(), ConfManager::switch_of(panel->row(tunnel_file(3))));
    }

    // The focused tunnel scrolled out of view keeps the keyboard: its reused row now shows another tunnel,
    // so Space there must start none.
    void spaceAfterTheFocusedRowScrolledAwayStartsNothing()
    {
        show_panel(1000);
        ConfManager::switch_of(panel->row(tunnel_file(0)))->setFocus(Qt::TabFocusReason);
        list()->verticalScrollBar()->setValue(list()->verticalScrollBar()->maximum() / 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY2(client->commands.isEmpty(), qPrintable(client->commands.join(", ")));
    }

    // A screen reader reads each row that scrolled into view as its own tunnel's.
    void rowsScrolledIntoViewNameTheirTunnels()
    {
        show_panel(1000);
        test_support::switch_for(*panel, tunnel_file(500))->click();
        list()->verticalScrollBar()->setValue(list()->verticalScrollBar()->value() + viewport()->height() / 2);
        const QList<QWidget*> rows = rows_shown();
        QVERIFY(rows.size() > 2);
        for (QWidget* row : rows) {
            const QString tunnel = label_of(row);
            QAccessibleInterface* toggle = QAccessible::queryAccessibleInterface(ConfManager::switch_of(row));
            QCOMPARE(toggle->role(), QAccessible::CheckBox);
            QCOMPARE(toggle->text(QAccessible::Name), tunnel);
            QCOMPARE(bool(toggle->state().checked), tunnel == "tunnel500");
            QAccessibleInterface* bin = QAccessible::queryAccessibleInterface(row->findChild<QToolButton*>());
            QCOMPARE(bin->text(QAccessible::Name), "Delete " + tunnel);
        }
    }

    // A download or an import after the rows in view binds none of them again; a delete binds only the
    // rows from the deleted one down, which move up.
    void folderChangesBindOnlyTheRowsTheyTouch()
    {
        show_panel(1000);
        int bound = 0;
        connect(list(), &ConfigList::row_bound, this, [&bound] { ++bound; });
        home->write("zzz.conf", test_support::VALID_CONFIG);
        panel->refresh_list();
        QCOMPARE(panel->config_names().last(), QString("zzz.conf"));
        QCOMPARE(bound, 0);

        QWidget* above = panel->row(tunnel_file(1));
        MessageBox::set_next_answer(MessageBox::Answer::Yes);
        panel->row(tunnel_file(2))->findChild<QToolButton*>()->click();
        QCOMPARE(panel->config_names().size(), 1000);
        QCOMPARE(panel->row(tunnel_file(1)), above);
        QCOMPARE(label_of(above), QString("tunnel1"));
        QCOMPARE(bound, static_cast<int>(rows_shown().size()) - 2);
    }

private:
    void show_panel(int count)
    {
        for (int i = 0; i < count; ++i) {
            home->write(tunnel_file(i), test_support::VALID_CONFIG);
        }
        panel = std::make_unique<ConfManager>(make_tunnels());
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    }

    ConfigList* list() const { return panel->findChild<ConfigList*>("scroll_area"); }
    QWidget* viewport() const { return list()->viewport(); }

    QRect in_viewport(const QWidget* row) const
    {
        return QRect(row->mapTo(viewport(), QPoint(0, 0)), row->size());
    }

    // The rows drawn, top to bottom.
    QList<QWidget*> rows_shown() const
    {
        QList<QWidget*> rows;
        for (QWidget* row : list()->widget()->findChildren<QWidget*>("config_row")) {
            if (row->isVisible()) {
                rows.append(row);
            }
        }
        std::sort(rows.begin(), rows.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
        return rows;
    }

    // Whole or in part, from the top: rows of 38 pixels and gaps of 5 in a view of 200.
    int rows_that_fit() const { return 5; }

    void press_tab(int times, Qt::KeyboardModifiers modifiers) const
    {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(QApplication::focusWidget(), modifiers == Qt::NoModifier ? Qt::Key_Tab : Qt::Key_Backtab,
                            modifiers);
        }
    }

    std::unique_ptr<ConfManager> panel;
};

QTEST_MAIN(TestConfigList)
#include "tst_config_list.moc"
