#pragma once

// Administrator check, elevated start through the Windows shell and where an administrator's process
// loads libraries from, as plain Win32 functions.

#include <string>

namespace brenx::win32 {

// Asks the shell's IsUserAnAdmin, looked up at run time: when it cannot be called, the answer is no.
bool is_user_an_admin();

// Starts `file` with the "runas" verb (Windows asks the user for elevation) and the given parameters,
// already quoted, in a normal window. Returns whether the shell accepted the request.
bool shell_execute_elevated(const std::wstring& file, const std::wstring& parameters);

// Libraries loaded by name from now on come from the system's folders and the program's own folder only,
// never from the working folder or PATH (SetDefaultDllDirectories). Returns whether the system agreed.
bool load_libraries_from_system_and_program_folders();

// Creates the named mutex and keeps it until the process ends, so that others can see the process runs.
// Returns whether the system made or opened it.
bool hold_named_mutex(const std::wstring& name);

// The full path of the running executable.
std::wstring own_executable();

} // namespace brenx::win32
