// Asks the service manager about the services of tunnels, for the stand-ins' own check (standin_run.sh):
//   service_query.exe state NAME   "<state> <exit code>/<service-specific code> <stop|no-stop>", or the
//                                  system's error of opening WireGuardTunnel$NAME ("gone" when there is
//                                  no such service)
//   service_query.exe config NAME  "<start type> <command line>"
//   service_query.exe stop NAME    asks it to stop: "0", or the system's error number
// Status 0 when the question could be answered.

#include "standin.h"

#include <map>
#include <cstdio>

namespace {

const std::map<DWORD, const char*> STATES = {
    {SERVICE_STOPPED, "STOPPED"},          {SERVICE_START_PENDING, "START_PENDING"},
    {SERVICE_STOP_PENDING, "STOP_PENDING"}, {SERVICE_RUNNING, "RUNNING"},
    {SERVICE_CONTINUE_PENDING, "CONTINUE_PENDING"}, {SERVICE_PAUSE_PENDING, "PAUSE_PENDING"},
    {SERVICE_PAUSED, "PAUSED"}};

const std::map<DWORD, const char*> START_TYPES = {{SERVICE_AUTO_START, "auto"},
                                                  {SERVICE_DEMAND_START, "demand"},
                                                  {SERVICE_DISABLED, "disabled"}};

int say_state(SC_HANDLE service)
{
    SERVICE_STATUS status{};
    if (!::QueryServiceStatus(service, &status)) {
        std::printf("query failed: %lu\n", ::GetLastError());
        return 1;
    }
    std::printf("%s %lu/%lu %s\n", STATES.at(status.dwCurrentState), status.dwWin32ExitCode,
                status.dwServiceSpecificExitCode,
                (status.dwControlsAccepted & SERVICE_ACCEPT_STOP) != 0 ? "stop" : "no-stop");
    return 0;
}

int say_config(SC_HANDLE service)
{
    DWORD needed = 0;
    ::QueryServiceConfigW(service, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (!::QueryServiceConfigW(service, config, needed, &needed)) {
        std::printf("query failed: %lu\n", ::GetLastError());
        return 1;
    }
    const auto start_type = START_TYPES.find(config->dwStartType);
    std::printf("%s %s\n", start_type == START_TYPES.end() ? "other" : start_type->second,
                standin::utf8(config->lpBinaryPathName).c_str());
    return 0;
}

int ask_to_stop(SC_HANDLE service)
{
    SERVICE_STATUS status;
    std::printf("%lu\n", ::ControlService(service, SERVICE_CONTROL_STOP, &status) ? 0ul : ::GetLastError());
    return 0;
}

} // namespace

int main()
{
    const std::vector<std::wstring> arguments = standin::arguments();
    const std::map<std::wstring, int (*)(SC_HANDLE)> questions = {
        {L"state", say_state}, {L"config", say_config}, {L"stop", ask_to_stop}};
    if (arguments.size() != 2 || questions.count(arguments[0]) == 0) {
        std::fprintf(stderr, "usage: service_query.exe state|config|stop NAME\n");
        return 2;
    }
    SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    SC_HANDLE service = manager == nullptr ? nullptr
                                           : ::OpenServiceW(manager, (standin::SERVICE_PREFIX + arguments[1]).c_str(),
                                                            SERVICE_QUERY_STATUS | SERVICE_QUERY_CONFIG | SERVICE_STOP);
    if (service == nullptr) {
        const DWORD error = ::GetLastError();
        std::printf("%s\n", error == ERROR_SERVICE_DOES_NOT_EXIST ? "gone" : standin::system_message(error).c_str());
        return 0;
    }
    const int status = questions.at(arguments[0])(service);
    ::CloseServiceHandle(service);
    ::CloseServiceHandle(manager);
    return status;
}
