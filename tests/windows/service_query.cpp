// Asks the service manager about the services of tunnels, for the stand-ins' own check (standin_run.sh):
//   service_query.exe state NAME          "<state> <exit code>/<service-specific code> <stop|no-stop>" of
//                                         WireGuardTunnel$NAME, "gone" when there is no such service, or
//                                         the system's error
//   service_query.exe await NAME LINE S   asks for the state every 100 ms until it is LINE, at most S
//                                         seconds, holding no handle in between; prints the last state
//   service_query.exe config NAME         "<start type> <command line>"
//   service_query.exe stop NAME           asks it to stop: "0", or the system's error number
// Status 0 when the question could be answered (for await: the state came).

#include "standin.h"

#include <cstdio>
#include <map>

namespace {

const std::map<DWORD, const char*> STATES = {
    {SERVICE_STOPPED, "STOPPED"},           {SERVICE_START_PENDING, "START_PENDING"},
    {SERVICE_STOP_PENDING, "STOP_PENDING"}, {SERVICE_RUNNING, "RUNNING"},
    {SERVICE_CONTINUE_PENDING, "CONTINUE_PENDING"}, {SERVICE_PAUSE_PENDING, "PAUSE_PENDING"},
    {SERVICE_PAUSED, "PAUSED"}};

const std::map<DWORD, const char*> START_TYPES = {{SERVICE_AUTO_START, "auto"},
                                                  {SERVICE_DEMAND_START, "demand"},
                                                  {SERVICE_DISABLED, "disabled"}};

// The opened service, or the line that says why there is none.
struct Opened {
    SC_HANDLE service = nullptr;
    std::string failure;
};

Opened open(SC_HANDLE manager, const std::wstring& name)
{
    SC_HANDLE service = ::OpenServiceW(manager, (standin::SERVICE_PREFIX + name).c_str(),
                                       SERVICE_QUERY_STATUS | SERVICE_QUERY_CONFIG | SERVICE_STOP);
    if (service != nullptr) {
        return {service, {}};
    }
    const DWORD error = ::GetLastError();
    return {nullptr, error == ERROR_SERVICE_DOES_NOT_EXIST ? "gone" : standin::system_message(error)};
}

std::string state(SC_HANDLE manager, const std::wstring& name)
{
    const Opened opened = open(manager, name);
    if (opened.service == nullptr) {
        return opened.failure;
    }
    SERVICE_STATUS status{};
    const bool queried = ::QueryServiceStatus(opened.service, &status);
    const DWORD error = ::GetLastError();
    ::CloseServiceHandle(opened.service);
    if (!queried) {
        return "query failed: " + std::to_string(error);
    }
    return std::string(STATES.at(status.dwCurrentState)) + " " + std::to_string(status.dwWin32ExitCode) + "/"
           + std::to_string(status.dwServiceSpecificExitCode) + " "
           + ((status.dwControlsAccepted & SERVICE_ACCEPT_STOP) != 0 ? "stop" : "no-stop");
}

std::string await_state(SC_HANDLE manager, const std::wstring& name, const std::string& expected, DWORD seconds)
{
    const ULONGLONG until = ::GetTickCount64() + seconds * 1000ull;
    std::string now = state(manager, name);
    while (now != expected && ::GetTickCount64() < until) {
        ::Sleep(100);
        now = state(manager, name);
    }
    return now;
}

std::string config(SC_HANDLE service)
{
    DWORD needed = 0;
    ::QueryServiceConfigW(service, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (!::QueryServiceConfigW(service, config, needed, &needed)) {
        return "query failed: " + std::to_string(::GetLastError());
    }
    const auto start_type = START_TYPES.find(config->dwStartType);
    return std::string(start_type == START_TYPES.end() ? "other" : start_type->second) + " "
           + standin::utf8(config->lpBinaryPathName);
}

std::string ask_to_stop(SC_HANDLE service)
{
    SERVICE_STATUS status;
    return std::to_string(::ControlService(service, SERVICE_CONTROL_STOP, &status) ? 0ul : ::GetLastError());
}

// The answer to a question about the opened service.
std::string answer(SC_HANDLE manager, const std::wstring& question, const std::wstring& name)
{
    const Opened opened = open(manager, name);
    if (opened.service == nullptr) {
        return opened.failure;
    }
    const std::string result = question == L"config" ? config(opened.service) : ask_to_stop(opened.service);
    ::CloseServiceHandle(opened.service);
    return result;
}

} // namespace

int main()
{
    const std::vector<std::wstring> arguments = standin::arguments();
    const bool awaiting = arguments.size() == 4 && arguments[0] == L"await";
    const bool asking = arguments.size() == 2
                        && (arguments[0] == L"state" || arguments[0] == L"config" || arguments[0] == L"stop");
    if (!awaiting && !asking) {
        std::fprintf(stderr, "usage: service_query.exe state|config|stop NAME | await NAME STATE SECONDS\n");
        return 2;
    }
    SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (manager == nullptr) {
        std::printf("%s\n", standin::system_message(::GetLastError()).c_str());
        return 1;
    }
    std::string result;
    if (awaiting) {
        const std::string expected = standin::utf8(arguments[2]);
        result = await_state(manager, arguments[1], expected, std::wcstoul(arguments[3].c_str(), nullptr, 10));
    } else {
        result = arguments[0] == L"state" ? state(manager, arguments[1]) : answer(manager, arguments[0], arguments[1]);
    }
    ::CloseServiceHandle(manager);
    std::printf("%s\n", result.c_str());
    return awaiting && result != standin::utf8(arguments[2]) ? 1 : 0;
}
