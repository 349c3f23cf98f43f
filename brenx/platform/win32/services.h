#pragma once

#include <string>

namespace brenx::win32 {

// The name of the service under which the WireGuard client runs a tunnel: "WireGuardTunnel$" and the
// tunnel's name.
std::wstring tunnel_service_name(const std::wstring& tunnel_name);

enum class ServiceAnswer {
    exists,  // the service manager opened the service
    missing, // the service manager says there is no such service
    unknown, // anything else: no manager, access denied, a malformed name
};

// What the service manager says about a service of this name.
ServiceAnswer query_service(const std::wstring& name);

} // namespace brenx::win32
