#pragma once

// The Windows service manager, as the waiting on the client's tunnel services reads it.

#include "brenx/platform/win32/tunnel_service.h"

namespace brenx::win32 {

class SystemServiceManager final : public ServiceManager {
public:
    ServiceStatus query(const std::wstring& service) override;
    std::unique_ptr<HeldService> hold(const std::wstring& service) override;
    std::optional<std::wstring> command_line(const std::wstring& service) override;
};

} // namespace brenx::win32
