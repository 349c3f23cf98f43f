#include "brenx/platform/login_start.h"

#include "brenx/platform/logon_task_windows.h"
#include "brenx/platform/win32/process.h"
#include "brenx/platform/win32/scheduled_tasks.h"

#include <QCoreApplication>
#include <QDir>

namespace brenx {

namespace {

// One task per user, named after their SID, in the folder the setup program empties at removal.
const std::wstring TASK_FOLDER = L"\\BRENX";

CommandResult described(long result, const QString& what)
{
    if (result >= 0) {
        return CommandResult::success();
    }
    return CommandResult::failure(what + QString::fromStdWString(win32::error_text(static_cast<unsigned long>(result))));
}

CommandResult register_logon_task(const std::wstring& user)
{
    const LogonTask task{QString::fromStdWString(user), QDir::toNativeSeparators(QCoreApplication::applicationFilePath()),
                         QDir::toNativeSeparators(QCoreApplication::applicationDirPath())};
    return described(win32::register_task(TASK_FOLDER, user, logon_task_xml(task).toStdWString()),
                     QCoreApplication::translate("platform", "The logon task could not be registered: "));
}

} // namespace

// Windows keeps the task in its Task Scheduler, whatever the home folder.
bool starts_at_login(const QString& /*home*/)
{
    const std::wstring user = win32::current_user_sid();
    return !user.empty() && win32::task_enabled(TASK_FOLDER, user);
}

CommandResult set_start_at_login(bool on, const QString& /*home*/)
{
    const std::wstring user = win32::current_user_sid();
    if (user.empty()) {
        return CommandResult::failure(QCoreApplication::translate("platform", "The user's security identifier could not be read."));
    }
    if (on) {
        return register_logon_task(user);
    }
    return described(win32::delete_task(TASK_FOLDER, user), QCoreApplication::translate("platform", "The logon task could not be removed: "));
}

} // namespace brenx
