#pragma once

// The Windows scheduled task that starts the program at the user's logon, as the task XML the Task
// Scheduler registers. Windows starts no elevated program from its Run key; a task may, with the user's
// highest privileges. Plain Qt Core, so it is built and tested everywhere.

#include <QString>

namespace brenx {

struct LogonTask {
    QString user;           // the user's SID (or account name): whose logon starts it, and who it runs as
    QString program;        // the program's full path
    QString install_folder; // its working folder
};

// Task Scheduler schema 1.2: started at `user`'s logon with their interactive token and highest
// privileges, with no time limit and whether on batteries or not, at normal priority, never twice at once.
QString logon_task_xml(const LogonTask& task);

} // namespace brenx
