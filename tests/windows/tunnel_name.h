#pragma once

// The client's rule for a tunnel's name and how it takes the name from a configuration file's path.

#include <algorithm>
#include <array>
#include <cwctype>
#include <string>
#include <string_view>

namespace standin {

inline bool is_reserved_device_name(const std::wstring& name)
{
    static const std::array<const wchar_t*, 22> reserved = {
        L"CON",  L"PRN",  L"AUX",  L"NUL",  L"COM1", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6", L"COM7",
        L"COM8", L"COM9", L"LPT1", L"LPT2", L"LPT3", L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9"};
    const std::wstring stem = name.substr(0, name.find(L'.')); // "con.x" is as reserved as "con"
    return std::any_of(reserved.begin(), reserved.end(),
                       [&](const wchar_t* device) { return ::_wcsicmp(stem.c_str(), device) == 0; });
}

// ^[a-zA-Z0-9_=+.-]{1,32}$, no dot at either end, no reserved device name.
inline bool is_valid_tunnel_name(const std::wstring& name)
{
    const bool allowed = std::all_of(name.begin(), name.end(), [](wchar_t c) {
        return (c < 0x80 && std::iswalnum(c)) || std::wstring_view(L"_=+.-").find(c) != std::wstring_view::npos;
    });
    return allowed && !name.empty() && name.size() <= 32 && name.front() != L'.' && name.back() != L'.'
           && !is_reserved_device_name(name);
}

// The tunnel's name from a path ending in ".conf.dpapi" or ".conf" (in that case), or the client's error.
struct TunnelName {
    std::wstring name;
    std::string error;
};

inline TunnelName tunnel_name_of_path(const std::wstring& path)
{
    const std::wstring base = path.substr(path.find_last_of(L"\\/") + 1);
    for (const std::wstring suffix : {L".conf.dpapi", L".conf"}) {
        if (base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0) {
            const std::wstring name = base.substr(0, base.size() - suffix.size());
            return is_valid_tunnel_name(name) ? TunnelName{name, {}} : TunnelName{{}, "Tunnel name is not valid"};
        }
    }
    return {{}, "Path must end in either .conf.dpapi or .conf"};
}

} // namespace standin
