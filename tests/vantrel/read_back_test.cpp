// What the editing operations write must read back as written: a text that would read as something else
// (a header, a comment, another name, other items, a key of another kind) is refused before any change.

#include "error_case.h"
#include "model_text.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace test_support;
using vantrel::Integer;
using vantrel::Item;
using vantrel::Items;
using vantrel::PeerKey;
using vantrel::Value;
using vantrel::Vantrel;

namespace {

PeerKey key(const char* text) { return Item(std::string(text)); }
Item item(const char* text) { return Item(std::string(text)); }

const std::string NAME_ERROR = "A written name would read back as something else";
const std::string VALUE_ERROR = "A written value would read back as something else";
const std::string KEY_ERROR = "A written key would read back as something else";
const std::string COMMENT_ERROR = "A written comment would read back as something else";

} // namespace

TEST(ReadBack, RefusesTextsThatWouldReadBackAsSomethingElse)
{
    // Reading removes the marker in the comment of Note, so its items as read are a and "b c".
    const std::string file = "[Interface]\nA = 1\nNote = a, b #! c\n\n[Peer]\nPublicKey = p\n";
    const ErrorCase cases[] = {
        {"name of a header", file, [](Vantrel& m) { m.add_attr(std::nullopt, "[Interface]", item("x")); }, false,
         NAME_ERROR},
        {"name holding =", file, [](Vantrel& m) { m.add_attr(std::nullopt, "A=B", item("x")); }, false, NAME_ERROR},
        {"name starting with #", file, [](Vantrel& m) { m.add_attr(std::nullopt, "#A", item("x")); }, false,
         NAME_ERROR},
        {"name with a blank around it", file, [](Vantrel& m) { m.add_attr(std::nullopt, " A", item("x")); }, false,
         NAME_ERROR},
        {"name holding the marker", file, [](Vantrel& m) { m.add_attr(std::nullopt, "A#! B", item("x")); }, false,
         NAME_ERROR},
        {"value holding #", file, [](Vantrel& m) { m.add_attr(std::nullopt, "B", item("x # y")); }, false,
         VALUE_ERROR},
        {"list with an empty piece", file, [](Vantrel& m) { m.add_attr(std::nullopt, "B", item("a,,b")); }, false,
         VALUE_ERROR},
        {"list ending in a comma", file, [](Vantrel& m) { m.add_attr(std::nullopt, "B", item("a,")); }, false,
         VALUE_ERROR},
        {"value with a blank around it", file, [](Vantrel& m) { m.add_attr(std::nullopt, "B", item(" x")); }, false,
         VALUE_ERROR},
        {"digits with a leading zero", file, [](Vantrel& m) { m.add_attr(std::nullopt, "B", item("007")); }, false,
         VALUE_ERROR},
        {"value added to a line whose comment holds the marker", file,
         [](Vantrel& m) { m.add_attr(std::nullopt, "Note", item("d")); }, false, VALUE_ERROR},
        {"value removed from that line", file, [](Vantrel& m) { m.del_attr(std::nullopt, "Note", item("b")); }, false,
         VALUE_ERROR},
        {"comment that reads as a header", file, [](Vantrel& m) { m.add_peer(item("q"), "#! [Peer]"); }, false,
         COMMENT_ERROR},
        {"comment starting with the marker", file,
         [](Vantrel& m) { m.add_attr(key("p"), "B", item("x"), "#! # about B"); }, false, COMMENT_ERROR},
        {"comment that reads as an attribute", file, [](Vantrel& m) { m.initialize_file("#! Foo = 1"); }, false,
         COMMENT_ERROR},
        {"comment of a disabled empty line", file, [](Vantrel& m) { m.add_peer(item("q"), "#!"); }, false,
         COMMENT_ERROR},
        {"text key of digits", file, [](Vantrel& m) { m.add_peer(item("5")); }, false, KEY_ERROR},
        {"key holding a list", file, [](Vantrel& m) { m.add_peer(item("a, b")); }, false, KEY_ERROR},
        {"negative whole-number key", file, [](Vantrel& m) { m.add_peer(Item(Integer{-5})); }, false, KEY_ERROR},
        {"key with a blank around it", file, [](Vantrel& m) { m.add_peer(item("k ")); }, false, KEY_ERROR},
        {"second value for a peer's key", file, [](Vantrel& m) { m.add_attr(key("p"), "PublicKey", item("q")); },
         false, "A peer key must be a single value"},
        {"second key line for a peer", file,
         [](Vantrel& m) { m.add_attr(key("p"), "PublicKey", item("q"), std::nullopt, true); }, false,
         "A peer key must be a single value"},
    };
    for (const auto& c : cases) {
        expect_error_changes_nothing(c);
    }

    for (const char* keyattr : {"[Peer]", "Public=Key", "# PublicKey", " PublicKey"}) {
        expect_error_changes_nothing(
            {keyattr, "[Interface]\n", [](Vantrel& m) { m.add_peer(item("k")); }, false, NAME_ERROR}, keyattr);
    }
}

TEST(ReadBack, LegalValuesAreWrittenAndReadBack)
{
    const struct {
        std::string attr;
        Item value;
        Value read;
    } cases[] = {
        {"AllowedIPs", item("10.0.0.2/32, fd00::2/128"), Items{item("10.0.0.2/32"), item("fd00::2/128")}},
        {"DNS", item("1.1.1.1,8.8.8.8"), Items{item("1.1.1.1"), item("8.8.8.8")}},
        {"PrivateKey", item("yAnz5TF+lXXJte14tji3zlMNq+hd2rYUIgJBgB3fBmk="),
         std::string("yAnz5TF+lXXJte14tji3zlMNq+hd2rYUIgJBgB3fBmk=")},
        {"Fo#o", item("x"), std::string("x")},
        {"ListenPort", item("51820"), Integer{51820}},
        {"Table", Item(Integer{-1}), std::string("-1")},
        {"PostUp", item(""), std::string("")},
    };
    for (const auto& c : cases) {
        Vantrel m = model("[Interface]\n");
        m.add_attr(std::nullopt, c.attr, c.value);
        EXPECT_EQ(m.get_interface().at(c.attr), c.read) << c.attr;
    }
}

TEST(ReadBack, LegalKeysAndCommentsAreWrittenAndReadBack)
{
    const struct {
        Item key;
        std::string comment;
    } cases[] = {
        {item("xTIBA5rboUvnH4htodjb6e697QjLERt1NAB4mZqp8Dg="), "# customer 7"},
        {Item(Integer{42}), "  # indented"},
        {item("k"), "# not a marker: #!x"},
    };
    for (const auto& c : cases) {
        Vantrel m = model("[Interface]\n");
        m.add_peer(c.key, c.comment);
        EXPECT_EQ(m.get_peers(), std::vector<PeerKey>{c.key}) << c.comment;
        EXPECT_NE(std::find(m.lines.begin(), m.lines.end(), c.comment), m.lines.end()) << c.comment;
    }
}
