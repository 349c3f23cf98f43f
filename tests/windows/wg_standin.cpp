// Stands in for the client's wg.exe, as its source behaves: "show interfaces" prints the names of the
// started adapters, blank-separated on one line, and nothing at all when there are none;
// "show NAME latest-handshakes" and "show NAME transfer" answer for the one peer of NAME's adapter and fail
// while it has none. The adapter's file says how the peer behaves (tunnel_service.cpp): one that answers
// shook hands when the adapter was made and again every two minutes, and traffic grows each second both
// ways; a silent one never shook hands and only data sent grows; on a "denied" adapter wg.exe is refused.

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

struct Adapter {
    bool exists = false;
    std::string peer;        // "answers", "silent" or "denied"
    long long made_at = 0;   // Unix time
};

Adapter adapter_of(const std::wstring& name)
{
    Adapter adapter;
    HANDLE file = ::CreateFileW((standin::adapter_folder() + name).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return adapter;
    }
    char text[128] = {};
    DWORD count = 0;
    ::ReadFile(file, text, sizeof text - 1, &count, nullptr);
    ::CloseHandle(file);
    char peer[32] = {};
    adapter.exists = true;
    if (std::sscanf(text, "%31s %lld", peer, &adapter.made_at) == 2) {
        adapter.peer = peer;
    }
    return adapter;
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
    const Adapter adapter = adapter_of(name);
    if (!adapter.exists) {
        fail("Unable to access interface: No such file or directory");
    }
    if (adapter.peer == "denied") {
        fail("Unable to access interface: Access is denied.");
    }
    const bool answers = adapter.peer == "answers";
    const long long age = std::max(0LL, standin::unix_time() - adapter.made_at);
    if (what == L"transfer") {
        std::printf("%s\t%lld\t%lld\n", PEER, answers ? 92 + 1024 * age : 0, 148 + 512 * age);
    } else {
        std::printf("%s\t%lld\n", PEER, answers ? adapter.made_at + age / 120 * 120 : 0);
    }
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
