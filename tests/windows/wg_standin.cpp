// Stands in for the client's wg.exe, as its source behaves: "show interfaces" prints the names of the
// started adapters, blank-separated on one line, and nothing at all when there are none;
// "show NAME latest-handshakes" and "show NAME transfer" answer for one peer that has not shaken hands yet,
// as for a tunnel just started, and fail while NAME has no adapter.

#include "standin.h"

#include <algorithm>
#include <cstdio>

namespace {

const char* const PROGRAM = "wg.exe";

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    standin::finish(PROGRAM, 1, why);
}

bool has_adapter(const std::wstring& name)
{
    const DWORD attributes = ::GetFileAttributesW((standin::adapter_folder() + name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::vector<std::string> adapters()
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((standin::adapter_folder() + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            names.push_back(standin::utf8(found.cFileName));
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

[[noreturn]] void show_interfaces()
{
    const std::vector<std::string> names = adapters();
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::printf("%s%c", names[i].c_str(), i + 1 < names.size() ? ' ' : '\n');
    }
    std::fflush(stdout);
    standin::finish(PROGRAM, 0);
}

// A peer's public key as the client prints it; not a key of any configuration here.
const char* const PEER = "xTIBA5rboUvnH4htodjb6e697QjLERt1NAB4mZqp8Dg=";

[[noreturn]] void show_tunnel(const std::wstring& name, const std::wstring& what)
{
    if (what != L"latest-handshakes" && what != L"transfer") {
        fail("usage: wg.exe show NAME latest-handshakes|transfer");
    }
    if (!has_adapter(name)) {
        fail("Unable to access interface: No such file or directory");
    }
    std::printf(what == L"transfer" ? "%s\t0\t0\n" : "%s\t0\n", PEER);
    std::fflush(stdout);
    standin::finish(PROGRAM, 0);
}

} // namespace

int main()
{
    const std::vector<std::wstring> arguments = standin::arguments();
    if (arguments.size() == 3 && arguments[0] == L"show") {
        show_tunnel(arguments[1], arguments[2]);
    }
    if (arguments != std::vector<std::wstring>{L"show", L"interfaces"}) {
        fail("usage: wg.exe show interfaces");
    }
    show_interfaces();
}
