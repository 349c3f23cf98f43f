#pragma once

// The Task Scheduler's tasks of one folder, through its COM interface, as plain functions. A result is the
// call's HRESULT: 0 or another success code, or the error that stopped it.

#include <string>

namespace brenx::win32 {

// Registers (or replaces) the task `name` of `folder` (such as L"\\BRENX") from its XML, to run with the
// interactive token of the user its principal names; makes the folder when it is missing.
long register_task(const std::wstring& folder, const std::wstring& name, const std::wstring& xml);

// Whether the task `name` of `folder` exists and is enabled.
bool task_enabled(const std::wstring& folder, const std::wstring& name);

// Deletes the task `name` of `folder`; a task or folder that is not there counts as deleted.
long delete_task(const std::wstring& folder, const std::wstring& name);

// The SID of the user this process runs as, in its text form (S-1-5-21-...); empty when it cannot be read.
std::wstring current_user_sid();

} // namespace brenx::win32
