#pragma once

#include <string>

namespace brenx::win32 {

// Whether the service manager knows a service of this name.
bool service_exists(const std::wstring& name);

} // namespace brenx::win32
