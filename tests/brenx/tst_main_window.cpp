/*
 * Drives a MainWindow against a fake tunnel client and a temporary data folder, with no real
 * tunnel touched. Building the window already runs the startup sweep, which lists the running
 * tunnels and stops the program's own, so each test prepares config files and the client's answers
 * before it constructs the window. Results are then read from the commands the client recorded,
 * the diagnostics in `lines`, the boxes kept by MessageBox and the state of the window itself.
 * Tests that look at later commands clear the recorded ones first, because the sweep's "list" is
 * among them.
 */
#include "brenx/conf_manager.h"
#include "brenx/core/diagnostics.h"
#include "brenx/main_window.h"
#include "brenx/message_box.h"
#include "brenx/product.h"
#include "brenx/title_bar.h"
#include "brenx/toggle_button.h"
#include "support/fake_tunnel_client.h"
#include "support/home_dir.h"
#include "support/panel_test.h"
#include "support/rows.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace brenx;
using test_support::FakeTunnelClient;
using test_support::HomeDir;

// Receives the URLs the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // In order of arrival and with repeats kept, so a test can tell one opening from two.
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices finds this slot by the name given to setUrlHandler(), so it has to stay a
    // slot called "open" with one QUrl argument.
    void open(const QUrl& url) { opened.append(url); }
};

// `client`, `home` and `lines` come from the base class. Qt Test runs init() and cleanup() around
// each test and each data row, so no row sees another's files or commands.
class TestMainWindow : public test_support::PanelTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        set_up();
    }

    void cleanup()
    {
        tear_down();
    }

    void isAFixedFramelessTranslucentWindow()
    {
        MainWindow window(*client);
        QCOMPARE(window.windowTitle(), QString("BRENX v2.002"));
        QCOMPARE(window.size(), QSize(240, 350));
        // Equal limits are what keep the user from resizing the window; the size check alone would
        // pass for a resizable one.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(window.title_bar->height(), 40);
    }

    void startupSweepStopsOnlyOwnTunnels_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("diagnostics");
        // The test writes home.conf and work.conf. "other" runs without a config, so it is named
        // in the diagnostic but not stopped; "work" has a config but does not run, so it gets no
        // command.
        QTest::newRow("own and other")
            << "home\nother\n" << QStringList{} << QStringList{"list", "uninstall home"}
            << QStringList{QString::fromUtf8("Běžící VPN tunely: ['home', 'other']"), "VPN tunel home byl vypnut."};
        // Output of nothing but white space has to give no names at all, not one empty name.
        QTest::newRow("nothing running") << "  \n" << QStringList{} << QStringList{"list"}
                                         << QStringList{QString::fromUtf8("Žádné běžící VPN tunely nenalezeny.")};
        // The names are parted by a space here and by line ends in the first row; both have to
        // split. The failure for "home" costs one diagnostic, and "work" is still stopped after
        // it.
        QTest::newRow("a failing stop does not end the sweep")
            << "home work" << QStringList{"uninstall home"} << QStringList{"list", "uninstall home", "uninstall work"}
            << QStringList{QString::fromUtf8("Běžící VPN tunely: ['home', 'work']"),
                           QString::fromUtf8("Chyba při vypínání VPN home: fake failure of uninstall home"),
                           "VPN tunel work byl vypnut."};
    }

    void startupSweepStopsOnlyOwnTunnels()
    {
        QFETCH(QString, running);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, diagnostics);
        home->write("home.conf", test_support::VALID_CONFIG);
        home->write("work.conf", test_support::VALID_CONFIG);
        client->running_output = running;
        for (const QString& command : failing) {
            // The fake matches failures by the whole command text, such as "uninstall home", so
            // one tunnel can fail while another succeeds.
            client->failing.insert(command);
        }
        MainWindow window(*client);
        QCOMPARE(client->commands, commands);
        QCOMPARE(lines, diagnostics);
    }

    void startupSweepWhenListingFails()
    {
        client->list_fails = true;
        MainWindow window(*client);
        // No "uninstall" may follow a failed listing, and the diagnostic must not claim that
        // nothing runs.
        QCOMPARE(client->commands, QStringList{"list"});
        QCOMPARE(lines, QStringList{QString::fromUtf8("Chyba při získávání seznamu běžících VPN tunelů.")});
    }

    void startupSweepWithAnUnlistableDataFolderStopsNothing()
    {
        // Root may list any folder, so the folder is made unlistable by being a file.
        QDir(TMP_DIR()).removeRecursively();
        // Chopping the last character takes off the trailing slash, so the path can name a file.
        // The folder has to be removed first, since a file cannot be created in its place while it
        // exists. The temporary QFile closes at the end of the statement and leaves an empty file
        // behind.
        QFile(TMP_DIR().chopped(1)).open(QIODevice::WriteOnly);
        client->running_output = "home";
        MainWindow window(*client);
        QCOMPARE(client->commands, QStringList{"list"});
        // The system's own reason follows; its words differ between systems.
        const QString start = QString::fromUtf8("Chyba při kontrole běžících VPN: ") + TMP_DIR() + ": ";
        // The size comparison demands some reason after the prefix; startsWith() alone would
        // accept an empty one.
        QVERIFY2(lines.last().startsWith(start) && lines.last().size() > start.size(), qPrintable(lines.last()));
    }

    void startupSweepWithoutADataFolderStopsNothingQuietly()
    {
        QDir(TMP_DIR()).removeRecursively();
        client->running_output = "home";
        MainWindow window(*client);
        QCOMPARE(client->commands, QStringList{"list"});
        // A missing folder is no error, unlike an unlistable one: the list of running tunnels
        // stays the last line.
        QCOMPARE(lines.last(), QString::fromUtf8("Běžící VPN tunely: ['home']"));
    }

    void multiLineClientErrorIsOneDiagnosticLine()
    {
        home->write("home.conf", test_support::VALID_CONFIG);
        client->running_output = "home";
        client->failing.insert("uninstall home");
        // The text mixes "\n", "\r\n", an indented line and a final line end. Three trimmed parts
        // joined by " | " are expected, with no empty fourth part from the final line end.
        client->descriptions.insert("uninstall home", "wg-quick down: exit status 1:\n[#] ip link delete home\r\n  RTNETLINK answers: busy\n");
        MainWindow window(*client);
        QCOMPARE(lines.last(), QString::fromUtf8("Chyba při vypínání VPN home: wg-quick down: exit status 1: | "
                                                 "[#] ip link delete home | RTNETLINK answers: busy"));
    }

    // The title bar's close and the panel's Exit button raise the same confirmation.
    void closingAsksFirst_data()
    {
        QTest::addColumn<bool>("exit_button");
        QTest::addColumn<bool>("yes");
        QTest::newRow("title bar, yes") << false << true;
        QTest::newRow("title bar, no") << false << false;
        QTest::newRow("Exit, yes") << true << true;
        QTest::newRow("Exit, no") << true << false;
    }

    void closingAsksFirst()
    {
        QFETCH(bool, exit_button);
        QFETCH(bool, yes);
        home->write("home.conf", test_support::VALID_CONFIG);
        MainWindow window(*client);
        window.show();
        ToggleButton* toggle = ConfManager::switch_of(test_support::first_row(*window.conf_manager));
        toggle->click();
        // Drops what the startup sweep and the switching on recorded, so the last comparison sees
        // the commands of closing alone.
        client->commands.clear();

        // The answer is set before closing begins, because the click or close_window() asks the
        // question and acts on the reply before it returns.
        MessageBox::set_next_answer(yes ? MessageBox::Answer::Yes : MessageBox::Answer::No);
        if (exit_button) {
            window.conf_manager->findChild<QPushButton*>("exit_button")->click();
        } else {
            window.title_bar->close_window();
        }

        QCOMPARE(MessageBox::asked().size(), 1);
        const MessageBox::Asked& box = MessageBox::asked().last();
        QCOMPARE(box.kind, MessageBox::Kind::Question);
        QCOMPARE(box.title, QString("Confirmation"));
        QCOMPARE(box.text, QString("You really want to close the app and end the active VPN?"));
        // "No" has to leave everything as it was: window shown, switch on, no command sent. "Yes"
        // hides the window and turns the switch off.
        QCOMPARE(window.isVisible(), !yes);
        QCOMPARE(toggle->isChecked(), !yes);
        QCOMPARE(client->commands, yes ? (QStringList{"query home", "uninstall home"}) : QStringList{});
    }

    // Log off or shut down: the running tunnel's stop is sent without a box and without waiting, and the
    // sweep at the next start has nothing of the program's left to stop.
    void sessionEndSendsTheStopWithoutAsking()
    {
        home->write("home.conf", test_support::VALID_CONFIG);
        home->write("work.conf", test_support::VALID_CONFIG);
        MainWindow window(*client);
        // The first row is home.conf; work.conf stays off, so a stop sent for it would show up as
        // an extra command.
        ConfManager::switch_of(test_support::first_row(*window.conf_manager))->click();
        client->commands.clear();
        window.end_session();
        // There is no "query home" before the stop, as there is when the user closes the window.
        QCOMPARE(client->commands, QStringList{"send uninstall home"});
        // The switch counts as off once the stop is sent, without a confirmed result; this is why
        // a second call finds nothing to send.
        QVERIFY(window.tunnels().switched_on().isEmpty());
        QVERIFY(MessageBox::asked().isEmpty());
        window.end_session(); // nothing on: nothing sent
        QCOMPARE(client->commands, QStringList{"send uninstall home"});
    }

    void draggingKeepsTheGrabbedPointUnderThePointer()
    {
        MainWindow window(*client);
        window.move(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TitleBar* bar = window.title_bar;
        const QPoint grabbed(120, 20);
        // The press fixes which point of the bar was grabbed. The window has to be exposed by now,
        // or its global position might not be settled yet.
        send_mouse(bar, QEvent::MouseButtonPress, grabbed, bar->mapToGlobal(grabbed), Qt::LeftButton);
        // Windows moves the window itself when asked (as Wayland does): the bar then does not drag it.
        if (QGuiApplication::platformName() == "windows") {
            QVERIFY(!bar->is_moving());
            return;
        }
        QVERIFY(bar->is_moving());
        // For the pointer at (500, 300) and the grabbed point (120, 20) the bar's corner must land
        // on (380, 280), then on (140, 150) for (260, 170). The second move starts from the moved
        // window, so an error that adds up shows there.
        for (const QPoint pointer : {QPoint(500, 300), QPoint(260, 170)}) {
            // The local point is worked out anew for each move, because the bar has moved since
            // the last one.
            send_mouse(bar, QEvent::MouseMove, bar->mapFromGlobal(pointer), pointer, Qt::NoButton);
            QCOMPARE(bar->mapToGlobal(grabbed), pointer);
        }
        send_mouse(bar, QEvent::MouseButtonRelease, grabbed, bar->mapToGlobal(grabbed), Qt::LeftButton);
        QVERIFY(!bar->is_moving());
    }

    void pressOnTheProductNameStartsNoDrag()
    {
        MainWindow window(*client);
        window.move(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The press goes to the button, a child of the bar, and must not start a drag.
        QTest::mousePress(window.title_bar->findChild<QPushButton*>("title_button"), Qt::LeftButton);
        QVERIFY(!window.title_bar->is_moving());
        // This move is sent straight to the bar with the left button held, so only the missing
        // drag state keeps the window in place.
        send_mouse(window.title_bar, QEvent::MouseMove, QPoint(30, 20), QPoint(600, 400), Qt::NoButton);
        QCOMPARE(window.pos(), QPoint(100, 100));
        QTest::mouseRelease(window.title_bar->findChild<QPushButton*>("title_button"), Qt::LeftButton);
    }

    void doubleClickOnTheProductNameOpensTheWebsite()
    {
        UrlCatcher catcher;
        // The handler is set for the whole process and points to a local object, so it is removed
        // before the comparison, which leaves the function when it fails.
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        MainWindow window(*client);
        window.show();
        QTest::mouseClick(window.title_bar->findChild<QPushButton*>("title_button"), Qt::LeftButton);
        QVERIFY(catcher.opened.isEmpty());
        QTest::mouseDClick(window.title_bar->findChild<QPushButton*>("title_button"), Qt::LeftButton);
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QString::fromUtf8(product::VENDOR_WEBSITE))});
    }

    void helpShowsTheContactBox()
    {
        MainWindow window(*client);
        window.title_bar->show_help();
        QCOMPARE(MessageBox::asked().size(), 1);
        const MessageBox::Asked& box = MessageBox::asked().first();
        QCOMPARE(box.kind, MessageBox::Kind::Information);
        QCOMPARE(box.title, QString("Kontakt"));
        QCOMPARE(box.parent.data(), window.title_bar);
        const QString email = QString::fromUtf8(product::VENDOR_EMAIL);
        const QUrl website(QString::fromUtf8(product::VENDOR_WEBSITE));
        // Name and address are escaped because the box text is HTML. The website link carries the
        // full address but shows only its host.
        const QStringList expected{
            "<b>" + QString::fromUtf8(product::VENDOR_NAME).toHtmlEscaped() + "</b>",
            "Adresa: " + QString::fromUtf8(product::VENDOR_ADDRESS).toHtmlEscaped(),
            QString::fromUtf8("IČ: ") + QString::fromUtf8(product::VENDOR_ICO),
            QString::fromUtf8("DIČ: ") + QString::fromUtf8(product::VENDOR_DIC),
            "E-mail: <a href=\"mailto:" + email + "\">" + email + "</a>",
            "Web: <a href=\"" + website.toString() + "\">" + website.host() + "</a>",
        };
        QCOMPARE(box.text, expected.join("<br>"));
    }

    void iconButtonsAreNamedForScreenReaders()
    {
        MainWindow window(*client);
        QStringList names;
        for (QPushButton* button : window.title_bar->findChildren<QPushButton*>()) {
            // The product name is a button as well, but not one of the icon buttons, so the size
            // and naming rules do not apply to it.
            if (button != window.title_bar->findChild<QPushButton*>("title_button")) {
                names.append(button->accessibleName());
                QCOMPARE(button->toolTip(), button->accessibleName());
                QCOMPARE(button->size(), QSize(16, 16));
            }
        }
        // The order counts too: it is the order in which findChildren() returns the buttons.
        QCOMPARE(names, (QStringList{"Contact", "Minimize", "Close"}));
    }

private:
    static void send_mouse(QWidget* target, QEvent::Type type, QPoint local, QPoint global, Qt::MouseButton button)
    {
        // A release reports no button as still held, while press and move report the left one. For
        // a move the changed button is NoButton, as Qt does it.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, QPointF(local), QPointF(global), button, held, Qt::NoModifier);
        // Delivers at once and to this very widget, with no search for what lies under the
        // pointer; the caller has to give matching local and global points.
        QApplication::sendEvent(target, &event);
    }

};

// Widgets need the QApplication made here. The .moc file below holds the meta-object code of both
// Q_OBJECT classes above, so it has to be included after them.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
