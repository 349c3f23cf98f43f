#include "helper/wireguard_key.h"
#include "helper_test_support.h"

#include <gtest/gtest.h>

namespace brenx::helper {
namespace {

using test::PRIVATE_KEY;
using test::PUBLIC_KEY;

// The same key with every bit WireGuard clamps set otherwise (the low three bits of the first byte, the
// top two of the last): the form a file may hold.
const std::string UNCLAMPED = "zwnz5TF+lXXJte14tji3zlMNq+hd2rYUIgJBgB3fBqk=";
const std::string ZERO_KEY = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";

struct KeyPair {
    std::string a;
    std::string b;
    bool same;
};

class SamePrivateKey : public testing::TestWithParam<KeyPair> {};

TEST_P(SamePrivateKey, ComparesKeysAsWireGuardStoresThem)
{
    EXPECT_EQ(same_private_key(GetParam().a, GetParam().b), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(Keys, SamePrivateKey,
                         testing::Values(KeyPair{PRIVATE_KEY, PRIVATE_KEY, true}, KeyPair{UNCLAMPED, PRIVATE_KEY, true},
                                         KeyPair{PRIVATE_KEY, UNCLAMPED, true}, KeyPair{PRIVATE_KEY, PUBLIC_KEY, false},
                                         KeyPair{"", "", false}, KeyPair{"(none)", PRIVATE_KEY, false},
                                         KeyPair{PRIVATE_KEY.substr(0, 43), PRIVATE_KEY.substr(0, 43), false}));

TEST(UsablePrivateKey, RefusesWhatWireGuardReadsAsNoKey)
{
    EXPECT_TRUE(is_usable_private_key(PRIVATE_KEY));
    EXPECT_FALSE(is_usable_private_key(ZERO_KEY));
    EXPECT_FALSE(is_usable_private_key("not a key"));
}

TEST(DecodeKey, ReadsTheThirtyTwoBytes)
{
    const std::optional<KeyBytes> key = decode_key(ZERO_KEY.substr(0, 42) + "E=");
    ASSERT_TRUE(key);
    EXPECT_EQ((*key)[31], 1);
    EXPECT_EQ((*key)[30], 0);
}

} // namespace
} // namespace brenx::helper
