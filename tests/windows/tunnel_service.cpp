// Behaves as the client's tunnel service does towards the service manager (and logs its start into the
// client's log, Program Files\WireGuard\Data\log.bin): start pending, accepting no
// stop, while it reads its file and "creates the adapter" (2 s); still start pending, but accepting a stop,
// while it waits for the adapter's IP interface (at once); then running until a stop, which is pending for
// 1 s while the adapter goes. A file the client could not read or would refuse ends the start: stopped
// with the system's error of the read, or 1066 with the client's code 2 ("Unable to load configuration
// from path").
// Its own check stands for the client's parser: the file must have an [Interface] section and no line
// "# standin: refuse", read in UTF-8 or, with a byte order mark, in UTF-16. Lines "# standin: start-delay MS", "# standin: interface-delay MS" and
// "# standin: stop-delay MS" change the three times. "# standin: fail-after MS CODE" makes a running
// tunnel fail by itself after MS, as the client's network watcher ends it on a Windows error: stopped
// with that plain code. The adapter's file says how its peer behaves, for wg.exe: "answers" with the time
// the adapter was made; "silent" ("# standin: server-silent", a server that never answers); "denied"
// ("# standin: wg-denied", an adapter wg.exe is not let read).

#include "tunnel_service.h"

#include "standin.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace standin {
namespace {

const char* const PROGRAM = "wireguard.exe";
const DWORD LOAD_CONFIGURATION_FAILED = 2; // the client's service-specific code

struct Configuration {
    DWORD read_error = ERROR_SUCCESS;
    bool has_interface = false;
    bool marked_refused = false;
    DWORD start_delay_ms = 2000;
    DWORD interface_delay_ms = 0;
    DWORD stop_delay_ms = 1000;
    DWORD fail_after_ms = INFINITE;
    DWORD fail_code = ERROR_SUCCESS;
    std::string peer = "answers";

    bool refused() const { return marked_refused || !has_interface; }
};

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Takes one line "# standin: WORD [VALUE]" into the configuration.
void take_marker(const std::string& marker, Configuration& configuration)
{
    std::istringstream words(marker);
    std::string word;
    DWORD value = 0;
    words >> word;
    if (word == "refuse") {
        configuration.marked_refused = true;
    } else if (word == "start-delay" && words >> value) {
        configuration.start_delay_ms = value;
    } else if (word == "interface-delay" && words >> value) {
        configuration.interface_delay_ms = value;
    } else if (word == "stop-delay" && words >> value) {
        configuration.stop_delay_ms = value;
    } else if (word == "fail-after" && words >> value >> configuration.fail_code) {
        configuration.fail_after_ms = value;
    } else if (word == "server-silent") {
        configuration.peer = "silent";
    } else if (word == "wg-denied") {
        configuration.peer = "denied";
    }
}

Configuration parse(const std::string& text)
{
    const std::string MARKER = "# standin:";
    Configuration configuration;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        if (line.rfind(MARKER, 0) == 0) {
            take_marker(line.substr(MARKER.size()), configuration);
        }
        configuration.has_interface = configuration.has_interface
                                      || lower(trimmed(line.substr(0, line.find('#')))) == "[interface]";
    }
    return configuration;
}

// The client reads a file in UTF-16 with a byte order mark (either endianness) as its text.
std::string text_of(std::string bytes)
{
    const bool little = bytes.rfind("\xFF\xFE", 0) == 0;
    if (!little && bytes.rfind("\xFE\xFF", 0) != 0) {
        return bytes;
    }
    std::wstring units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<wchar_t>(little ? first | (second << 8) : (first << 8) | second);
    }
    return utf8(units);
}

Configuration read_configuration(const std::wstring& path)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Configuration unread;
        unread.read_error = ::GetLastError();
        return unread;
    }
    std::string text;
    char buffer[4096];
    DWORD count = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0) {
        text.append(buffer, count);
    }
    ::CloseHandle(file);
    return parse(text_of(text));
}

struct Tunnel {
    std::wstring path;
    std::wstring name;
    SERVICE_STATUS_HANDLE status = nullptr;
    HANDLE stop_requested = nullptr;
};

Tunnel tunnel;

void report(DWORD state, DWORD accepted, DWORD exit_code = NO_ERROR, DWORD specific_code = 0)
{
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = accepted;
    status.dwWin32ExitCode = exit_code;
    status.dwServiceSpecificExitCode = specific_code;
    ::SetServiceStatus(tunnel.status, &status);
}

DWORD WINAPI handle_control(DWORD control, DWORD, void*, void*)
{
    if (control == SERVICE_CONTROL_INTERROGATE) {
        return NO_ERROR;
    }
    // The service manager passes on only the controls the last status accepted.
    if (control == SERVICE_CONTROL_STOP || control == SERVICE_CONTROL_SHUTDOWN) {
        ::SetEvent(tunnel.stop_requested);
        return NO_ERROR;
    }
    return ERROR_CALL_NOT_IMPLEMENTED;
}

void stop(DWORD exit_code, DWORD specific_code = 0)
{
    std::string outcome = "stopped ";
    outcome.append(std::to_string(exit_code));
    if (exit_code == ERROR_SERVICE_SPECIFIC_ERROR) {
        outcome.append("/").append(std::to_string(specific_code));
    }
    record(PROGRAM, outcome);
    report(SERVICE_STOPPED, 0, exit_code, specific_code);
}

// The adapter's file: how its peer behaves, and the Unix time it was made at.
void make_adapter(const std::wstring& adapter, const std::string& peer)
{
    ::CreateDirectoryW(adapter_folder().c_str(), nullptr);
    const std::string text = peer + " " + std::to_string(unix_time()) + "\n";
    HANDLE file = ::CreateFileW(adapter.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

// The client's services log into Program Files\WireGuard\Data, wherever the client itself is installed.
void write_log_line(const std::string& line)
{
    PWSTR program_files = nullptr;
    if (FAILED(::SHGetKnownFolderPath(FOLDERID_ProgramFiles, KF_FLAG_DEFAULT, nullptr, &program_files))) {
        ::CoTaskMemFree(program_files);
        return;
    }
    const std::wstring root = std::wstring(program_files) + L"\\WireGuard";
    ::CoTaskMemFree(program_files);
    ::CreateDirectoryW(root.c_str(), nullptr);
    ::CreateDirectoryW((root + L"\\Data").c_str(), nullptr);
    HANDLE log = ::CreateFileW((root + L"\\Data\\log.bin").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ::WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        ::CloseHandle(log);
    }
}

void WINAPI serve(DWORD, LPWSTR*)
{
    write_log_line("[TUN] [" + utf8(tunnel.name) + "] Starting WireGuard\n");
    tunnel.status = ::RegisterServiceCtrlHandlerExW((SERVICE_PREFIX + tunnel.name).c_str(), handle_control, nullptr);
    report(SERVICE_START_PENDING, 0);
    const Configuration configuration = read_configuration(tunnel.path);
    ::Sleep(configuration.start_delay_ms);
    if (configuration.read_error != ERROR_SUCCESS || configuration.refused()) {
        report(SERVICE_STOP_PENDING, 0);
        // The client's runtime reports a system error as such, any other failure as its own code.
        configuration.read_error != ERROR_SUCCESS ? stop(configuration.read_error)
                                                  : stop(ERROR_SERVICE_SPECIFIC_ERROR, LOAD_CONFIGURATION_FAILED);
        return;
    }
    const std::wstring adapter = adapter_folder() + tunnel.name;
    make_adapter(adapter, configuration.peer);
    const DWORD accepted = SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN;
    report(SERVICE_START_PENDING, accepted);
    DWORD exit_code = NO_ERROR;
    if (::WaitForSingleObject(tunnel.stop_requested, configuration.interface_delay_ms) == WAIT_TIMEOUT) {
        record(PROGRAM, "running");
        report(SERVICE_RUNNING, accepted);
        if (::WaitForSingleObject(tunnel.stop_requested, configuration.fail_after_ms) == WAIT_TIMEOUT) {
            exit_code = configuration.fail_code;
        }
    }
    report(SERVICE_STOP_PENDING, 0);
    ::Sleep(configuration.stop_delay_ms);
    ::DeleteFileW(adapter.c_str());
    stop(exit_code);
}

} // namespace

DWORD run_tunnel_service(const std::wstring& path, const std::wstring& name)
{
    tunnel.path = path;
    tunnel.name = name;
    tunnel.stop_requested = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::wstring service_name = SERVICE_PREFIX + name;
    const SERVICE_TABLE_ENTRYW services[] = {{service_name.data(), serve}, {nullptr, nullptr}};
    return ::StartServiceCtrlDispatcherW(services) ? ERROR_SUCCESS : ::GetLastError();
}

} // namespace standin
