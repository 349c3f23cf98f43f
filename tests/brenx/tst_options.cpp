// The options in both menus: each entry shows the state as it stands when a menu opens and changes it.

#include "brenx/core/data_folder.h"
#include "brenx/core/settings.h"
#include "brenx/main_window.h"
#include "brenx/message_box.h"
#include "brenx/option_actions.h"
#include "brenx/platform/login_start.h"
#include "brenx/title_bar.h"
#include "brenx/tray.h"
#include "support/panel_test.h"

#include <QDir>
#include <QTest>

using namespace brenx;

namespace {

QAction* action_named(const QList<QAction*>& actions, const QString& object_name)
{
    for (QAction* action : actions) {
        if (action->objectName() == object_name) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

class TestOptions : public test_support::PanelTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        set_up();
        MessageBox::clear_asked();
        // The login entry goes into the test's home, never the real one.
        qputenv("XDG_CONFIG_HOME", QDir(home->path()).filePath("config").toUtf8());
    }
    void cleanup()
    {
        set_start_at_login(false, home_folder());
        qunsetenv("XDG_CONFIG_HOME");
        tear_down();
    }

    // The two menus show one state: an option chosen in the tray's menu shows so in the title bar's.
    void anOptionChosenInTheTrayShowsInTheTitleBar_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("start at login") << "start_at_login_action";
        QTest::newRow("reconnect") << "reconnect_action";
        QTest::newRow("notifications") << "notifications_action";
    }
    void anOptionChosenInTheTrayShowsInTheTitleBar()
    {
        QFETCH(QString, name);
        MainWindow window(*client);
        Tray tray(window, *window.conf_manager, window.tunnels(), *window.options);
        tray.fill_menu();
        QAction* in_tray = action_named(tray.menu().actions(), name);
        QVERIFY(in_tray != nullptr);
        const bool before = in_tray->isChecked();
        in_tray->trigger();
        window.options->refresh(); // as the title bar's menu opening does
        QAction* in_bar = action_named(window.title_bar->actions(), name);
        QVERIFY(in_bar != nullptr);
        QCOMPARE(in_bar->isChecked(), !before);
    }

    void defaultsShowNotificationsOnlyChecked()
    {
        MainWindow window(*client);
        window.options->refresh(); // as a menu opening does
        const QList<QAction*> actions = window.options->actions();
        QVERIFY(!action_named(actions, "start_at_login_action")->isChecked());
        QVERIFY(!action_named(actions, "reconnect_action")->isChecked());
        QVERIFY(action_named(actions, "notifications_action")->isChecked());
    }

    void choosingAnOptionSavesIt()
    {
        MainWindow window(*client);
        window.options->refresh(); // as a menu opening does
        action_named(window.options->actions(), "reconnect_action")->trigger();
        action_named(window.options->actions(), "notifications_action")->trigger();
        QCOMPARE(load_settings(), (Settings{true, false, {}, {}}));
        action_named(window.options->actions(), "start_at_login_action")->trigger();
        QVERIFY(starts_at_login(home_folder()));
        QVERIFY(MessageBox::asked().isEmpty());
    }

    // Changed elsewhere (the file edited, the login entry removed by another tool): the next menu shows it.
    void aMenuOpeningShowsTheStateAsItStands()
    {
        MainWindow window(*client);
        QAction* reconnect = action_named(window.options->actions(), "reconnect_action");
        QAction* login = action_named(window.options->actions(), "start_at_login_action");
        QVERIFY(save_settings(Settings{true, true, {}, {}}).ok);
        QVERIFY(set_start_at_login(true, home_folder()).ok);
        Tray tray(window, *window.conf_manager, window.tunnels(), *window.options);
        tray.fill_menu();
        QVERIFY(reconnect->isChecked());
        QVERIFY(login->isChecked());
    }

    void anOptionThatCannotBeSavedSaysSoAndShowsTheOldState()
    {
        QVERIFY(QDir().mkpath(home->config(SETTINGS_FILE_NAME))); // a folder in the file's place
        MainWindow window(*client);
        QAction* reconnect = action_named(window.options->actions(), "reconnect_action");
        reconnect->trigger();
        QCOMPARE(MessageBox::asked().size(), 1);
        QVERIFY(!reconnect->isChecked());
    }
};

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
