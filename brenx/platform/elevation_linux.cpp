#include "brenx/platform/elevation.h"

#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace brenx {

namespace {

// What a GUI needs to reach the user's display, and HOME so the elevated instance uses the same data
// folder. pkexec passes none of these on by itself.
constexpr const char* PASSED_VARIABLES[] = {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "HOME"};

std::string own_executable()
{
    std::vector<char> buffer(4096);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : std::string();
}

} // namespace

bool is_admin()
{
    return ::geteuid() == 0;
}

void run_as_admin(int argc, char** argv)
{
    std::vector<std::string> words{"pkexec", "/usr/bin/env"};
    for (const char* name : PASSED_VARIABLES) {
        if (const char* value = std::getenv(name)) {
            words.push_back(std::string(name) + "=" + value);
        }
    }
    words.push_back(own_executable());
    for (int i = 1; i < argc; ++i) {
        words.emplace_back(argv[i]);
    }
    std::vector<char*> spawn_argv;
    for (std::string& word : words) {
        spawn_argv.push_back(word.data());
    }
    spawn_argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, "pkexec", nullptr, nullptr, spawn_argv.data(), environ) != 0) {
        std::perror("pkexec");
    }
}

} // namespace brenx
