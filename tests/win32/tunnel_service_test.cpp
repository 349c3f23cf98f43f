// The waiting on the client's tunnel services, against a service manager that plays scripted states, and
// the reading of a service's command line. Plain C++: runs on every platform.

#include "brenx/platform/win32/command_line.h"
#include "brenx/platform/win32/tunnel_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>

using namespace brenx::win32;
using std::chrono::milliseconds;

namespace {

const std::wstring SERVICE = L"WireGuardTunnel$home";

// Answers each query with the next scripted state (the last one stays), and records what it was asked.
class ScriptedService final : public HeldService {
public:
    explicit ScriptedService(std::deque<ServiceStatus> script) : script_(std::move(script)) {}

    std::vector<std::string> calls;

    ServiceStatus query() override
    {
        calls.push_back("query");
        const ServiceStatus status = script_.front();
        if (script_.size() > 1) {
            script_.pop_front();
        }
        return status;
    }
    void stop() override { calls.push_back("stop"); }
    bool remove() override
    {
        calls.push_back("remove");
        return removable;
    }

    bool removable = true;

private:
    std::deque<ServiceStatus> script_;
};

// The same script, reached through the service manager by name.
class ScriptedServiceManager final : public ServiceManager {
public:
    explicit ScriptedServiceManager(std::deque<ServiceStatus> script) : service(std::move(script)) {}

    ScriptedService service;

    ServiceStatus query(const std::wstring&) override { return service.query(); }
    std::unique_ptr<HeldService> hold(const std::wstring&) override { return nullptr; }
    std::optional<std::wstring> command_line(const std::wstring&) override { return std::nullopt; }
};

// A clock that moves only when the waiting sleeps.
struct CountingClock {
    milliseconds now{0};
    WaitClock clock()
    {
        return {[this] { return now; }, [this](milliseconds pause) { now += pause; }};
    }
};

ServiceStatus in(ServiceState state)
{
    return {state};
}

const auto never = [] { return false; };

} // namespace

TEST(AwaitRunning, StartPendingThenRunning)
{
    ScriptedServiceManager manager({in(ServiceState::start_pending), in(ServiceState::start_pending),
                                    in(ServiceState::running)});
    CountingClock time;
    const StartResult result = await_running(manager, SERVICE, time.clock(), never);
    EXPECT_EQ(result.outcome, StartOutcome::running);
    EXPECT_EQ(manager.service.calls.size(), 3u);
    EXPECT_EQ(time.now, 2 * SERVICE_POLL_INTERVAL);
}

TEST(AwaitRunning, StartPendingThenStoppedWithTheClientsOwnCode)
{
    ScriptedServiceManager manager({in(ServiceState::start_pending), in(ServiceState::stop_pending),
                                    {ServiceState::stopped, SERVICE_SPECIFIC_ERROR, 2}});
    CountingClock time;
    const StartResult result = await_running(manager, SERVICE, time.clock(), never);
    EXPECT_EQ(result.outcome, StartOutcome::failed);
    EXPECT_EQ(result.last.exit_code, SERVICE_SPECIFIC_ERROR);
    EXPECT_EQ(client_error_text(result.last.service_exit_code), L"Unable to load configuration from path");
}

TEST(AwaitRunning, ServiceRemovedMeanwhileHasFailed)
{
    for (const ServiceState gone : {ServiceState::missing, ServiceState::marked_for_deletion}) {
        ScriptedServiceManager manager({in(ServiceState::start_pending), in(gone)});
        CountingClock time;
        EXPECT_EQ(await_running(manager, SERVICE, time.clock(), never).outcome, StartOutcome::failed);
    }
}

TEST(AwaitRunning, EndsAtTheLimitWhileStillStarting)
{
    for (const ServiceState state : {ServiceState::start_pending, ServiceState::unknown}) {
        ScriptedServiceManager manager({in(state)});
        CountingClock time;
        EXPECT_EQ(await_running(manager, SERVICE, time.clock(), never).outcome, StartOutcome::timed_out);
        EXPECT_EQ(time.now, SERVICE_WAIT_LIMIT);
    }
}

TEST(AwaitRunning, CancelledBeforeTheNextLook)
{
    ScriptedServiceManager manager({in(ServiceState::start_pending)});
    CountingClock time;
    int looks = 0;
    const StartResult result = await_running(manager, SERVICE, time.clock(), [&] { return ++looks > 3; });
    EXPECT_EQ(result.outcome, StartOutcome::cancelled);
    EXPECT_EQ(manager.service.calls.size(), 3u);
}

TEST(AwaitGone, StopPendingThenGone)
{
    ScriptedService service({in(ServiceState::stop_pending), in(ServiceState::stop_pending),
                                    in(ServiceState::missing)});
    CountingClock time;
    EXPECT_TRUE(await_gone(service, time.clock()));
    EXPECT_EQ(service.calls, (std::vector<std::string>{"query", "query", "query"}));
}

// The client's stop came while the service was starting: refused, the service still comes up, and only
// a stop sent once it runs takes it down. Held, it stays listed as stopped, deleted already.
TEST(AwaitGone, StopRefusedWhileStartingIsAskedAgain)
{
    ScriptedService service({in(ServiceState::start_pending), in(ServiceState::running),
                             in(ServiceState::stop_pending), in(ServiceState::stopped)});
    CountingClock time;
    EXPECT_TRUE(await_gone(service, time.clock()));
    EXPECT_EQ(service.calls, (std::vector<std::string>{"query", "stop", "query", "stop", "query", "query", "remove"}));
}

// A service that took the stop may report its old state for a moment: it is not asked twice at once.
TEST(AwaitGone, StopIsNotRepeatedWhileTheStateLags)
{
    ScriptedService service({in(ServiceState::running), in(ServiceState::running), in(ServiceState::running),
                                    in(ServiceState::stop_pending), in(ServiceState::missing)});
    CountingClock time;
    EXPECT_TRUE(await_gone(service, time.clock()));
    EXPECT_EQ(service.calls,
              (std::vector<std::string>{"query", "stop", "query", "query", "query", "query"}));
}

TEST(AwaitGone, StillRunningAfterAWhileIsAskedAgain)
{
    ScriptedService service({in(ServiceState::running)});
    CountingClock time;
    EXPECT_FALSE(await_gone(service, time.clock(), milliseconds(5000)));
    const auto stops = std::count(service.calls.begin(), service.calls.end(), "stop");
    EXPECT_EQ(stops, 3); // at 0, 2 and 4 seconds
}

// Stopped, it goes with the last handle once it is marked for deletion; until then it is marked again.
TEST(AwaitGone, StoppedIsGoneOnceMarkedForDeletion)
{
    ScriptedService service({in(ServiceState::stopped)});
    service.removable = false;
    CountingClock time;
    EXPECT_FALSE(await_gone(service, time.clock(), milliseconds(500)));
    EXPECT_EQ(service.calls, (std::vector<std::string>{"query", "remove", "query", "remove", "query", "remove"}));
    service.removable = true;
    service.calls.clear();
    EXPECT_TRUE(await_gone(service, time.clock()));
    EXPECT_EQ(service.calls, (std::vector<std::string>{"query", "remove"}));
}

TEST(AwaitGone, ServiceThatStaysIsReportedAtTheLimit)
{
    ScriptedService service({in(ServiceState::marked_for_deletion)});
    CountingClock time;
    EXPECT_FALSE(await_gone(service, time.clock(), milliseconds(1000)));
    EXPECT_EQ(time.now, milliseconds(1000));
}

// At the session's end the wait is short: it ends once the stop is taken, the service stopping on its own.
TEST(AwaitStopTaken, EndsOnceTheServiceStopsAfterAskingAgain)
{
    ScriptedService service({in(ServiceState::start_pending), in(ServiceState::running),
                             in(ServiceState::stop_pending), in(ServiceState::stop_pending)});
    CountingClock time;
    EXPECT_TRUE(await_stop_taken(service, time.clock(), milliseconds(5000)));
    EXPECT_EQ(service.calls, (std::vector<std::string>{"query", "stop", "query", "stop", "query"}));
}

TEST(AwaitStopTaken, GivesUpAtItsLimit)
{
    ScriptedService service({in(ServiceState::start_pending)});
    CountingClock time;
    EXPECT_FALSE(await_stop_taken(service, time.clock(), milliseconds(5000)));
    EXPECT_EQ(time.now, milliseconds(5000));
}

TEST(ClientErrorText, UnknownCodesSaySo)
{
    EXPECT_EQ(client_error_text(16), L"An internal Windows error has occurred");
    EXPECT_EQ(client_error_text(17), L"An unknown error has occurred");
}

TEST(WhyNotRunning, OnlyAServiceRemovedStoppedOrStoppingHasLostItsTunnel)
{
    struct Case {
        ServiceStatus status;
        std::optional<std::wstring> why;
    };
    const Case cases[] = {
        {{ServiceState::running}, std::nullopt},
        {{ServiceState::start_pending}, std::nullopt},
        {{ServiceState::other}, std::nullopt},
        {{ServiceState::unknown}, std::nullopt},
        {{ServiceState::missing}, L"its service was removed"},
        {{ServiceState::marked_for_deletion}, L"its service was removed"},
        {{ServiceState::stop_pending}, L"its service stopped"},
        {{ServiceState::stopped}, L"its service stopped"},
        {{ServiceState::stopped, SERVICE_SPECIFIC_ERROR, 7}, L"its service stopped: Unable to bring up adapter"},
        {{ServiceState::stopped, SERVICE_SPECIFIC_ERROR, 0}, L"its service stopped"},
        {{ServiceState::stopped, 1067}, L"its service stopped: system text of 1067"},
        {{ServiceState::stop_pending, 5}, L"its service stopped: system text of 5"},
    };
    const SystemErrorText system_text = [](unsigned long code) { return L"system text of " + std::to_wstring(code); };
    for (const Case& c : cases) {
        EXPECT_EQ(why_not_running(c.status, system_text), c.why);
    }
}

TEST(RunsConfiguration, OnlyTheClientsTunnelServiceOnThatFile)
{
    const std::wstring exe = L"C:\\Program Files\\BRENX\\WireGuard\\wireguard.exe";
    const std::wstring path = L"C:\\Users\\Jana Nov\u00e1\\.brenx\\home.conf";
    struct Case {
        std::wstring line;
        bool ours;
    };
    const Case cases[] = {
        {join_arguments({exe, L"/tunnelservice", path}), true},
        {L"\"c:\\program files\\brenx\\wireguard\\WIREGUARD.EXE\" /tunnelservice \"C:/Users/Jana Nov\u00e1/.brenx/HOME.conf\"",
         true},
        {join_arguments({L"C:\\Program Files\\WireGuard\\wireguard.exe", L"/tunnelservice", path}), false},
        {join_arguments({exe, L"/tunnelservice", L"C:\\Users\\other\\.brenx\\home.conf"}), false},
        {join_arguments({exe, L"/managerservice"}), false},
        {join_arguments({exe, L"/tunnelservice", path, L"extra"}), false},
        {L"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runs_configuration(c.line, exe, path), c.ours);
    }
}

TEST(SplitCommandLine, GivesBackWhatWasJoined)
{
    const std::vector<std::vector<std::wstring>> cases = {
        {L"C:\\Program Files\\x.exe", L"/tunnelservice", L"C:\\dir with blank\\a.conf"},
        {L"x.exe", L"say \"hi\"", L"C:\\dir\\", L"trailing\\\\", L"a\\\"b", L""},
        {L"x.exe", L"tab\there"},
    };
    for (const auto& words : cases) {
        EXPECT_EQ(split_command_line(join_arguments(words)), words);
    }
    EXPECT_EQ(split_command_line(L"  "), std::vector<std::wstring>{L""});
}
