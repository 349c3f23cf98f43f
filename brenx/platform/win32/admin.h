#pragma once

// Administrator check and elevated start through the Windows shell, as plain Win32 functions.

#include <string>

namespace brenx::win32 {

// Asks the shell's IsUserAnAdmin, looked up at run time: when it cannot be called, the answer is no.
bool is_user_an_admin();

// Starts `file` with the "runas" verb (Windows asks the user for elevation) and the given parameters,
// already quoted, in a normal window. Returns whether the shell accepted the request.
bool shell_execute_elevated(const std::wstring& file, const std::wstring& parameters);

// The full path of the running executable.
std::wstring own_executable();

} // namespace brenx::win32
