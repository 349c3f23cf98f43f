/*
 * Shows a MainWindow with two configurations and checks what someone without a mouse or without
 * sight gets from it. The ring test grabs one control twice, unfocused and focused, and walks
 * inwards from each side to the first changed pixel, judging it with the colour helpers below. The
 * other tests follow the application's focus widget or query accessible objects. All of them need
 * the window to be active, so init() waits for that before a test starts.
 */
#include "brenx/conf_manager.h"
#include "brenx/downloader.h"
#include "brenx/main_window.h"
#include "brenx/palette.h"
#include "brenx/toggle_button.h"
#include "support/downloader_fields.h"
#include "support/panel_test.h"
#include "support/rows.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>

using namespace brenx;

namespace {

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor& color)
{
    // Undoes the sRGB curve for one channel between 0 and 1: a straight line near black, a power
    // above it. A channel of 0.5 gives about 0.21, and 1 stays 1.
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The order of the two colours does not matter, as the lighter one always goes on top. Black and
// white give 1.05 / 0.05 = 21, two equal colours give 1.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Each channel may be off by up to 23 of 255, which leaves room for pixels blended with what lies
// beside them.
bool is_ring(const QColor& color)
{
    const QColor ring(palette::FOCUS_RING);
    return qAbs(color.red() - ring.red()) < 24 && qAbs(color.green() - ring.green()) < 24
           && qAbs(color.blue() - ring.blue()) < 24;
}

} // namespace

// What the keyboard and a screen reader meet beyond the AT-SPI run (tests/accessibility): the focus ring
// compared on pictures of each kind of control without and with the focus, and the accessible objects
// of the switch and the download window.
class TestKeyboardAccess : public test_support::PanelTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        set_up();
        // Written before the window is built, so that its list holds both rows from the start.
        write_valid_configs({"alpha.conf", "beta.conf"});
        window = std::make_unique<MainWindow>(*client);
        window->show();
        window->activateWindow();
        // Qt gives a widget the keyboard focus only in an active window; without the wait, the
        // checks of focusWidget() and hasFocus() could run too early.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    void cleanup()
    {
        // The window was built on the fixture's client, so it goes before the fixture is torn
        // down.
        window.reset();
        tear_down();
    }

    void startsOnTheFirstSwitch()
    {
        // Nothing has been clicked or tabbed to yet: this is where the window itself puts the
        // focus.
        QCOMPARE(QApplication::focusWidget(), test_support::switch_for(*window->conf_manager, "alpha.conf"));
    }

    // Each side of the control, from its middle inwards: the first pixel the focus changes, and the next,
    // are the ring's colour (2 px), which stands out 3:1 from what it covers. The pictures are kept.
    void focusRingShows_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("bin") << "bin";
        QTest::newRow("switch") << "switch";
        QTest::newRow("title bar button") << "title bar button";
        QTest::newRow("New VPN") << "New VPN";
    }

    void focusRingShows()
    {
        QFETCH(QString, control);
        QWidget* widget = control_named(control);
        QVERIFY(widget != nullptr);
        // Moves the focus to a button that is not under test. The first switch has it when the
        // window opens, and its picture without the ring would otherwise already show one.
        window->conf_manager->findChild<QPushButton*>("exit_button")->setFocus(Qt::TabFocusReason);
        // Taken from the window, so that the control stands on its ground as it does on screen.
        const QRect area(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        const QImage without = window->grab(area).toImage();
        widget->setFocus(Qt::TabFocusReason);
        // Separates a control that cannot take the focus from one that takes it and draws no ring.
        QVERIFY(widget->hasFocus());
        const QImage with = window->grab(area).toImage();
        const QString artefacts = QStringLiteral(BRENX_ARTEFACTS_DIR);
        QDir().mkpath(artefacts);
        // Spaces become hyphens, so "title bar button" is kept as
        // focus-title-bar-button-without.png.
        QVERIFY(without.save(artefacts + "/focus-" + QString(control).replace(' ', '-') + "-without.png"));
        QVERIFY(with.save(artefacts + "/focus-" + QString(control).replace(' ', '-') + "-with.png"));

        const QPoint middle(with.width() / 2, with.height() / 2);
        // Each pair is a starting pixel in the middle of one side and the step that leads inwards
        // from it. The last row and column are height - 1 and width - 1.
        const QList<QPair<QPoint, QPoint>> sides = {{{middle.x(), 0}, {0, 1}},
                                                    {{middle.x(), with.height() - 1}, {0, -1}},
                                                    {{0, middle.y()}, {1, 0}},
                                                    {{with.width() - 1, middle.y()}, {-1, 0}}};
        for (const auto& [edge, inwards] : sides) {
            QPoint at = edge;
            int steps = 0;
            // Stops at the first pixel the focus changed and gives up after 12 equal ones. If the
            // pixels at 0, 1 and 2 are equal and the one at 3 differs, pixels 3 and 4 are the ones
            // checked.
            while (steps < 12 && with.pixelColor(at) == without.pixelColor(at)) {
                at += inwards;
                ++steps;
            }
            QVERIFY2(steps < 12, qPrintable(QString("no ring from (%1, %2)").arg(edge.x()).arg(edge.y())));
            for (const QPoint pixel : {at, at + inwards}) {
                QVERIFY2(is_ring(with.pixelColor(pixel)),
                         qPrintable(QString("(%1, %2) is %3").arg(pixel.x()).arg(pixel.y()).arg(with.pixelColor(pixel).name())));
                // Compared with the same pixel of the unfocused picture, which is the colour the
                // ring has covered there.
                QVERIFY2(contrast(QColor(palette::FOCUS_RING), without.pixelColor(pixel)) >= 3.0,
                         qPrintable(without.pixelColor(pixel).name()));
            }
        }
    }

    // The whole drawn track is the check box a screen reader shows, checked as it is drawn; descriptions
    // are plain text.
    void switchIsACheckBoxOverItsTrack()
    {
        ToggleButton* toggle = test_support::switch_for(*window->conf_manager, "alpha.conf");
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(toggle);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), QAccessible::CheckBox);
        QCOMPARE(accessible->rect().size(), QSize(40, 17));
        QCOMPARE(accessible->text(QAccessible::Name), QString("alpha"));
        QVERIFY(accessible->state().checkable);
        QVERIFY(!accessible->state().checked);
        toggle->click();
        // The interface fetched before the click is asked again, so the state has to follow the
        // switch rather than be a copy from the start.
        QVERIFY(accessible->state().checked);
        for (QWidget* described : {control_named("bin"), test_support::first_row(*window->conf_manager)->findChild<QWidget*>("config_label")}) {
            const QString description = QAccessible::queryAccessibleInterface(described)->text(QAccessible::Description);
            // A "<" would mean that the markup of a rich tooltip had reached the screen reader.
            QVERIFY2(!description.isEmpty() && !description.contains('<'), qPrintable(description));
        }
    }

    void downloadWindowIsADialogStartingOnItsFirstField()
    {
        window->conf_manager->open_downloader();
        Downloader& downloader = window->conf_manager->downloader();
        // The focus widget belongs to the whole application, so the download window must be the
        // active one before it is asked for.
        QVERIFY(QTest::qWaitForWindowActive(&downloader));
        QCOMPARE(QAccessible::queryAccessibleInterface(&downloader)->role(), QAccessible::Dialog);
        QCOMPARE(QApplication::focusWidget(), test_support::name_input(downloader));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), test_support::url_input(downloader));
        downloader.close();
    }

private:
    // Gives null when the title bar has no such button, which the caller checks. The last return
    // serves "New VPN" and whatever name is not handled above it.
    QWidget* control_named(const QString& control) const
    {
        if (control == "bin") {
            return test_support::first_row(*window->conf_manager)->findChild<QToolButton*>("config_delete");
        }
        if (control == "switch") {
            return test_support::switch_for(*window->conf_manager, "alpha.conf");
        }
        if (control == "title bar button") {
            for (auto* button : window->findChildren<QPushButton*>()) {
                // The button is picked by the name a screen reader would say.
                if (button->accessibleName() == "Contact") {
                    return button;
                }
            }
            return nullptr;
        }
        return window->conf_manager->findChild<QPushButton*>("add_button");
    }

    std::unique_ptr<MainWindow> window;
};

QTEST_MAIN(TestKeyboardAccess)
#include "tst_keyboard_access.moc"
