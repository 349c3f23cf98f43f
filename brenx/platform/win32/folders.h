#pragma once

// Folders the system names, and the access rules of the program's own folder; plain Win32.

#include <string>

namespace brenx::win32 {

// The folder of the running program, with a trailing separator.
std::wstring own_program_folder();

// Gives `folder` a protected access list (nothing inherited from its parent) that grants full control to
// SYSTEM, the Administrators group and the user running the program, and to nobody else, for the folder
// and everything created in it. Returns the system's error code, 0 on success.
unsigned long protect_folder(const std::wstring& folder);

} // namespace brenx::win32
