#include "brenx/core/data_folder.h"
#include "brenx/platform/login_start.h"

#include <QTest>

using namespace brenx;

// The logon task registered, found enabled and deleted again through the system's Task Scheduler, under
// the running user's name. The user's own setting is put back afterwards.
class TestLogonTaskRegistration : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { was_on = starts_at_login(home_folder()); }
    void cleanupTestCase() { set_start_at_login(was_on, home_folder()); }

    void registersFindsAndDeletesTheTask()
    {
        const CommandResult on = set_start_at_login(true, home_folder());
        QVERIFY2(on.ok, qPrintable(on.description));
        QVERIFY(starts_at_login(home_folder()));
        const CommandResult again = set_start_at_login(true, home_folder()); // replaces it
        QVERIFY2(again.ok, qPrintable(again.description));
        QVERIFY(starts_at_login(home_folder()));

        const CommandResult off = set_start_at_login(false, home_folder());
        QVERIFY2(off.ok, qPrintable(off.description));
        QVERIFY(!starts_at_login(home_folder()));
        const CommandResult off_again = set_start_at_login(false, home_folder()); // nothing left to delete
        QVERIFY2(off_again.ok, qPrintable(off_again.description));
    }

private:
    bool was_on = false;
};

QTEST_MAIN(TestLogonTaskRegistration)
#include "tst_logon_task_registration.moc"
