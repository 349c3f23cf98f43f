#include "brenx/platform/elevation.h"

#include "brenx/platform/win32/admin.h"
#include "brenx/platform/win32/command_line.h"

#include <windows.h>

#include <shellapi.h>
#include <vector>

namespace brenx {

bool is_admin()
{
    return win32::is_user_an_admin();
}

// The arguments are taken from the wide command line rather than argv, whose narrow text has already
// lost what the system code page cannot hold. Each is quoted again, so an argument with a blank stays one.
void run_as_admin(int /*argc*/, char** /*argv*/)
{
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::wstring> arguments;
    for (int i = 1; words != nullptr && i < count; ++i) {
        arguments.emplace_back(words[i]);
    }
    ::LocalFree(words);
    win32::shell_execute_elevated(win32::own_executable(), win32::join_arguments(arguments));
}

} // namespace brenx
