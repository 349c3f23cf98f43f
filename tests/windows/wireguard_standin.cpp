// Stands in for the client's wireguard.exe, as its source behaves:
//   /installtunnelservice PATH    creates the automatically starting service of the tunnel named after the
//                                 file and starts it, returning before the tunnel is up;
//   /uninstalltunnelservice NAME  asks the service to stop, deletes it, returning before it is gone;
//   /tunnelservice PATH           the service itself (tunnel_service.cpp).
// Errors go to standard error (else standard output, else a message box) in UTF-8, a fatal one after the
// logger's "YYYY/MM/DD hh:mm:ss "; the status is then 1.

#include "standin.h"
#include "tunnel_name.h"
#include "tunnel_service.h"

#include <cstdio>

namespace {

const char* const PROGRAM = "wireguard.exe";

HANDLE log_handle()
{
    for (const DWORD which : {STD_ERROR_HANDLE, STD_OUTPUT_HANDLE}) {
        const HANDLE handle = ::GetStdHandle(which);
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
            return handle;
        }
    }
    return nullptr;
}

std::string log_time()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u:%02u ", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    return text;
}

std::wstring wide(const std::string& text)
{
    std::wstring result(static_cast<std::size_t>(text.size()), L'\0');
    result.resize(static_cast<std::size_t>(::MultiByteToWideChar(
        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), static_cast<int>(result.size()))));
    return result;
}

// Writes one line of the log as the client's runtime does: to a console as text, elsewhere as UTF-8.
void write_log(HANDLE handle, const std::string& line)
{
    DWORD mode = 0;
    DWORD written = 0;
    if (::GetConsoleMode(handle, &mode)) {
        const std::wstring text = wide(line);
        ::WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    } else {
        ::WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
}

// Logs LOGGED, or without a log shows TEXT in a box titled TITLE, and ends the program with status 1.
[[noreturn]] void end_with(const std::string& logged, const std::string& title, const std::string& text,
                           UINT box_icon)
{
    if (const HANDLE handle = log_handle()) {
        write_log(handle, log_time() + logged + "\n");
    } else {
        ::MessageBoxW(nullptr, wide(text).c_str(), wide(title).c_str(), box_icon);
    }
    standin::finish(PROGRAM, 1, text.substr(0, text.find('\n')));
}

[[noreturn]] void fatal(const std::string& message)
{
    end_with("Error: " + message, "Error", message, MB_ICONERROR);
}

[[noreturn]] void usage()
{
    const std::string text = "Usage: wireguard.exe [\n"
                             "    (no argument): elevate and install manager service\n"
                             "    /installmanagerservice\n"
                             "    /installtunnelservice CONFIG_PATH\n"
                             "    /uninstallmanagerservice\n"
                             "    /uninstalltunnelservice TUNNEL_NAME\n"
                             "    /managerservice\n"
                             "    /tunnelservice CONFIG_PATH\n"
                             "    /ui CMD_READ_HANDLE CMD_WRITE_HANDLE CMD_EVENT_HANDLE LOG_MAPPING_HANDLE\n"
                             "    /dumplog [/tail]\n"
                             "    /update\n"
                             "    /removedriver\n"
                             "]";
    end_with("Command Line Options:\n" + text, "Command Line Options", text, MB_ICONINFORMATION);
}

[[noreturn]] void fatal_error(DWORD error)
{
    fatal(standin::system_message(error));
}

// An argument as the client's runtime puts it on a command line: quoted only when it holds a blank (a
// Windows path holds no quotes, and a file's path ends in no backslash).
std::wstring command_line_argument(const std::wstring& argument)
{
    return argument.find_first_of(L" \t") == std::wstring::npos ? argument : L"\"" + argument + L"\"";
}

SC_HANDLE connect()
{
    SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (manager == nullptr) {
        fatal_error(::GetLastError());
    }
    return manager;
}

// Removes the stopped (or already deleted) service of that name and waits, without limit, until it is gone;
// fails while it runs.
void remove_stopped(SC_HANDLE manager, const std::wstring& service_name)
{
    SC_HANDLE service = ::OpenServiceW(manager, service_name.c_str(), SERVICE_ALL_ACCESS);
    if (service == nullptr) {
        return;
    }
    SERVICE_STATUS status{};
    const DWORD query_error = ::QueryServiceStatus(service, &status) ? ERROR_SUCCESS : ::GetLastError();
    if (query_error != ERROR_SUCCESS && query_error != ERROR_SERVICE_MARKED_FOR_DELETE) {
        fatal_error(query_error);
    }
    if (status.dwCurrentState != SERVICE_STOPPED && query_error != ERROR_SERVICE_MARKED_FOR_DELETE) {
        fatal("Tunnel already installed and running");
    }
    const DWORD delete_error = ::DeleteService(service) ? ERROR_SUCCESS : ::GetLastError();
    ::CloseServiceHandle(service);
    if (delete_error != ERROR_SUCCESS && delete_error != ERROR_SERVICE_MARKED_FOR_DELETE) {
        fatal_error(delete_error);
    }
    for (;;) {
        service = ::OpenServiceW(manager, service_name.c_str(), SERVICE_ALL_ACCESS);
        if (service == nullptr && ::GetLastError() != ERROR_SERVICE_MARKED_FOR_DELETE) {
            return;
        }
        if (service != nullptr) {
            ::CloseServiceHandle(service);
        }
        ::Sleep(333);
    }
}

void install(const std::wstring& path)
{
    const standin::TunnelName tunnel = standin::tunnel_name_of_path(path);
    if (!tunnel.error.empty()) {
        fatal(tunnel.error);
    }
    SC_HANDLE manager = connect();
    const std::wstring service_name = standin::SERVICE_PREFIX + tunnel.name;
    remove_stopped(manager, service_name);
    const std::wstring command = command_line_argument(standin::own_folder() + L"wireguard.exe")
                                 + L" /tunnelservice " + command_line_argument(path);
    SC_HANDLE service = ::CreateServiceW(manager, service_name.c_str(), (L"WireGuard Tunnel: " + tunnel.name).c_str(),
                                         SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START,
                                         SERVICE_ERROR_NORMAL, command.c_str(), nullptr, nullptr, L"Nsi\0TcpIp\0",
                                         nullptr, nullptr);
    if (service == nullptr) {
        fatal_error(::GetLastError());
    }
    if (!::StartServiceW(service, 0, nullptr)) {
        fatal_error(::GetLastError());
    }
    ::CloseServiceHandle(service);
    ::CloseServiceHandle(manager);
}

void uninstall(const std::wstring& name)
{
    if (!standin::is_valid_tunnel_name(name)) {
        fatal("Tunnel name is not valid");
    }
    SC_HANDLE manager = connect();
    SC_HANDLE service = ::OpenServiceW(manager, (standin::SERVICE_PREFIX + name).c_str(), SERVICE_ALL_ACCESS);
    if (service == nullptr) {
        fatal_error(::GetLastError());
    }
    SERVICE_STATUS status;
    ::ControlService(service, SERVICE_CONTROL_STOP, &status); // refused while it starts: deleted all the same
    const DWORD delete_error = ::DeleteService(service) ? ERROR_SUCCESS : ::GetLastError();
    ::CloseServiceHandle(service);
    ::CloseServiceHandle(manager);
    if (delete_error != ERROR_SUCCESS && delete_error != ERROR_SERVICE_MARKED_FOR_DELETE) {
        fatal_error(delete_error);
    }
}

// The service records its own outcomes; the program's end is none.
[[noreturn]] void serve(const std::wstring& path)
{
    const standin::TunnelName tunnel = standin::tunnel_name_of_path(path);
    if (!tunnel.error.empty()) {
        fatal(tunnel.error);
    }
    const DWORD error = standin::run_tunnel_service(path, tunnel.name);
    if (error != ERROR_SUCCESS) {
        fatal_error(error);
    }
    std::exit(0);
}

} // namespace

int main()
{
    const std::vector<std::wstring> arguments = standin::arguments();
    if (arguments.size() != 2) {
        usage();
    }
    if (arguments[0] == L"/installtunnelservice") {
        install(arguments[1]);
    } else if (arguments[0] == L"/uninstalltunnelservice") {
        uninstall(arguments[1]);
    } else if (arguments[0] == L"/tunnelservice") {
        serve(arguments[1]);
    } else {
        usage();
    }
    standin::finish(PROGRAM, 0);
}
