#pragma once

// The stand-in's tunnel service: run by the service manager as "wireguard.exe /tunnelservice PATH".

#include <windows.h>

#include <string>

namespace standin {

// Serves the tunnel NAME of the configuration file PATH until it has stopped; the system's error when the
// program was not started by the service manager.
DWORD run_tunnel_service(const std::wstring& path, const std::wstring& name);

} // namespace standin
