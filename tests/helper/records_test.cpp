/*
 * Checks how an owner record is written and read back, how a record is judged against the
 * interface that exists now, and when a further start is admitted. The record and settling tests
 * work on plain values, with the key's presence supplied through a callback. The limit tests build
 * lists of running tunnels and compare the outcome of check_start_limits with an exit status. The
 * last test asks about names on the machine it runs on.
 */
#include "helper/names_in_use.h"
#include "helper/records.h"
#include "helper/settings.h"
#include "helper/start_limits.h"
#include "helper_test_support.h"

#include <gtest/gtest.h>

namespace brenx::helper {
namespace {

using test::status_of;
namespace status = tunnel::helper_exit;

// The first numbers are equal, so a comparison that stopped there would take ELSEWHERE for HERE.
const NetworkNamespace HERE{4, 4026531840};
const NetworkNamespace ELSEWHERE{4, 4026532999};

TEST(OwnerRecord, ReadsBackWhatItWrites)
{
    const Owner owner{1000, 17, HERE};
    EXPECT_EQ(parse_owner(format_owner(owner)), owner);
    const Owner start_under_way{1000, 0, HERE}; // no interface yet: a record unread would be removed
    EXPECT_EQ(parse_owner(format_owner(start_under_way)), start_under_way);
}

class MalformedRecord : public testing::TestWithParam<std::string> {};

TEST_P(MalformedRecord, IsNoRecord)
{
    EXPECT_FALSE(parse_owner(GetParam()));
}

// The second text lacks only its final newline, so a record cut off just before its end does not
// pass for a whole one. The others have missing or extra fields, a doubled space, or a field that
// is no unsigned number.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedRecord,
                         testing::Values("", "1000 17 4 4026531840", "1000 17\n", "1000 17 4 4026531840 9\n",
                                         "x 17 4 4026531840\n", "1000 -1 4 4026531840\n", "1000  17 4 4026531840\n",
                                         "1000 17 4 -5\n"));

struct SettleCase {
    std::string name;
    Owner owner;
    // The index found now, or nothing when there is no interface; the owner holds the recorded
    // one, where 0 means none was recorded yet.
    std::optional<long> index;
    bool starts_settled;
    bool holds_key;
    Settlement expected;
};

class Settle : public testing::TestWithParam<SettleCase> {};

TEST_P(Settle, TellsWhatARecordIs)
{
    const SettleCase& c = GetParam();
    // The key is asked for through a function, so settle can decide without it; the cases check
    // the result, not whether it was called.
    EXPECT_EQ(settle(c.owner, HERE, c.index, c.starts_settled, [&] { return c.holds_key; }), c.expected);
}

// A recorded 7 is live while the index is 7, and removed once it is 8 or gone. With 0 recorded and
// 9 found, the key decides between complete and remove. With 0 recorded and nothing found,
// starts_settled decides between remove and pending. A record from another namespace is foreign,
// finished or not.
INSTANTIATE_TEST_SUITE_P(
    Cases, Settle,
    testing::Values(SettleCase{"running", {1000, 7, HERE}, 7, true, true, Settlement::live},
                    SettleCase{"running_during_a_start", {1000, 7, HERE}, 7, false, false, Settlement::live},
                    SettleCase{"gone", {1000, 7, HERE}, std::nullopt, true, true, Settlement::remove},
                    SettleCase{"replaced", {1000, 7, HERE}, 8, true, true, Settlement::remove},
                    SettleCase{"unfinished_with_its_key", {1000, 0, HERE}, 9, true, true, Settlement::complete},
                    SettleCase{"unfinished_without_its_key", {1000, 0, HERE}, 9, true, false, Settlement::remove},
                    SettleCase{"unfinished_without_interface", {1000, 0, HERE}, std::nullopt, true, true,
                               Settlement::remove},
                    SettleCase{"start_under_way", {1000, 0, HERE}, std::nullopt, false, false, Settlement::pending},
                    SettleCase{"other_namespace", {1000, 7, ELSEWHERE}, std::nullopt, true, false,
                               Settlement::foreign},
                    SettleCase{"other_namespace_unfinished", {1000, 0, ELSEWHERE}, std::nullopt, true, false,
                               Settlement::foreign}),
    [](const testing::TestParamInfo<SettleCase>& info) { return info.param.name; });

// One flag sets both the namespace and the last field, so the two cannot disagree.
Tunnel tunnel(const std::string& name, uid_t uid, bool here = true)
{
    return {name, {uid, 7, here ? HERE : ELSEWHERE}, here};
}

struct LimitCase {
    std::string name;
    std::vector<Tunnel> live;
    uid_t caller;
    int expected;
};

class StartLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(StartLimits, AdmitOrRefuse)
{
    const LimitCase& c = GetParam();
    EXPECT_EQ(status_of([&] { check_start_limits(c.live, "new", c.caller); }), c.expected);
}

// Root owns them so that a caller with uid 1000 meets the total limit and not the rule about a
// user's own tunnel. The names cap0, cap1 and so on also stay clear of "new".
std::vector<Tunnel> tunnels_of_root(int count)
{
    std::vector<Tunnel> live;
    for (int n = 0; n < count; ++n) {
        live.push_back(tunnel("cap" + std::to_string(n), 0));
    }
    return live;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartLimits,
    testing::Values(LimitCase{"none_run", {}, 1000, status::ok},
                    LimitCase{"another_users_runs", {tunnel("a", 1001)}, 1000, status::ok},
                    LimitCase{"the_users_own_runs", {tunnel("a", 1000)}, 1000, status::already_running},
                    LimitCase{"the_users_own_runs_elsewhere", {tunnel("a", 1000, false)}, 1000, status::refused},
                    LimitCase{"root_is_spared", {tunnel("a", 0)}, 0, status::ok},
                    LimitCase{"the_name_is_recorded_elsewhere", {tunnel("new", 1001, false)}, 1000, status::refused},
                    LimitCase{"all_but_one_run", tunnels_of_root(MAX_TUNNELS - 1), 1000, status::ok},
                    LimitCase{"the_most_run", tunnels_of_root(MAX_TUNNELS), 1000, status::refused},
                    LimitCase{"the_most_run_for_root_too", tunnels_of_root(MAX_TUNNELS), 0, status::refused}),
    [](const testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

TEST(StartLimits, NameTheUsersRunningTunnel)
{
    // The exception is caught here because this test needs its output, the name of the tunnel
    // already running, and not just the status.
    try {
        check_start_limits({tunnel("mine", 1000)}, "new", 1000);
        FAIL() << "admitted";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.output, "mine");
    }
}

TEST(NamesInUse, TellInterfacesThatExist)
{
    // Linux gives the loopback interface index 1 in each network namespace. The other name is
    // short enough for an interface, so it is absent rather than invalid.
    EXPECT_EQ(interface_index("lo"), 1);
    EXPECT_FALSE(interface_index("brenx-none"));
    EXPECT_FALSE(dns_record_exists("brenx-none"));
    EXPECT_FALSE(administrator_configures("brenx-none"));
}

} // namespace
} // namespace brenx::helper
