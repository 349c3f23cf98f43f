/*
 * Runs each editing operation on a small model built from inline text and compares the complete
 * text left in its lines, so a line lost, moved or added by mistake fails the test. The tables
 * hold input, arguments and expected text; the loop below each table makes a new model for every
 * row, which keeps rows independent. Failing operations are checked the other way round: the error
 * text must match and the lines must equal a copy taken just before the call. Reads that follow an
 * edit need no invalidate_data, since the operations renew the views themselves.
 */
#include "error_case.h"
#include "model_text.h"

#include <gtest/gtest.h>

#include <functional>

using namespace test_support;
using vantrel::Integer;
using vantrel::Item;
using vantrel::KeyError;
using vantrel::PeerKey;
using vantrel::ValueError;
using vantrel::Vantrel;

namespace {

// A PeerKey may also be std::nullopt, the absent key, while add_peer and attribute values take a
// plain Item; hence two helpers with the same body. Both give text, so key("5") would not match a
// key that was parsed as the number 5.
PeerKey key(const char* text) { return Item(std::string(text)); }
Item item(const char* text) { return Item(std::string(text)); }

// One deletion: the text before it, the key to delete and the complete text after it. A key of
// std::nullopt selects the peer section that has no key attribute.
struct DelPeerCase {
    const char* what;
    std::string file;
    PeerKey key;
    std::string expected;
};

} // namespace

TEST(InitializeFile, StartsAfreshWithAnOptionalComment)
{
    Vantrel m = model("[Interface]\nA = 1\n[Peer]\nPublicKey = k\n");
    m.initialize_file("# made by test");
    EXPECT_EQ(joined(m), "# made by test\n[Interface]\n");
    EXPECT_TRUE(m.get_peers().empty());
    m.initialize_file();
    EXPECT_EQ(joined(m), "[Interface]\n");
}

TEST(AddPeer, AppendsAfterEverythingAndIsFound)
{
    // A new model already holds the line "[Interface]", so the peer's block starts with an empty
    // line that separates it from the header.
    Vantrel m("/x.conf");
    m.add_peer(item("K"));
    EXPECT_EQ(m.lines, (std::vector<std::string>{"[Interface]", "", "[Peer]", "PublicKey = K"}));
    EXPECT_EQ(m.get_peers(), std::vector<PeerKey>{key("K")});

    Vantrel trailing = model("[Interface]\nA = 1\n\n\n");
    trailing.add_peer(Item(Integer{42}), "# second");
    EXPECT_EQ(joined(trailing), "[Interface]\nA = 1\n\n\n\n# second\n[Peer]\nPublicKey = 42\n");
    // The number is written as text and parsed back as an Integer, so the lookup needs the same
    // kind of key. The range starts at 5 because the leading comment belongs to the peer.
    const auto record = trailing.get_peer(Item(Integer{42}), true);
    EXPECT_EQ(range(record), std::make_pair(Integer{5}, Integer{7}));
}

TEST(DelPeer, TakesOneEmptyLineAboveWithIt)
{
    const DelPeerCase cases[] = {
        {"one empty line", "[Interface]\nA = 1\n\n[Peer]\nPublicKey = p\n", key("p"), "[Interface]\nA = 1\n"},
        {"two empty lines", "[Interface]\nA = 1\n\n\n[Peer]\nPublicKey = p\n", key("p"), "[Interface]\nA = 1\n\n"},
        {"range from line 0", "[Peer]\nPublicKey = p\n\n[Peer]\nPublicKey = q\n", key("p"),
         "\n[Peer]\nPublicKey = q\n"},
        {"leading comments go too", "[Interface]\nA = 1\n\n# about p\n[Peer]\nPublicKey = p\n\n[Peer]\nPublicKey = q\n",
         key("p"), "[Interface]\nA = 1\n\n[Peer]\nPublicKey = q\n"},
        {"a peer without key", "[Interface]\nA = 1\n\n[Peer]\nEndpoint = e\n", std::nullopt, "[Interface]\nA = 1\n"},
    };
    for (const auto& c : cases) {
        Vantrel m = model(c.file);
        m.del_peer(c.key);
        EXPECT_EQ(joined(m), c.expected) << c.what;
    }
}

// Attribute lines after an empty line belong to the section above them, though they lie in the next
// section's range: deleting either section keeps every other section's record as it was.
TEST(DelPeer, RemovesOnlyLinesThatReadingGivesToThePeer)
{
    const std::string a_before_b_comment = "[Interface]\nFoo = 1\n\n[Peer]\nPublicKey = A\n\n# on Bar\nBar = x\n"
                                           "# about B\n[Peer]\nPublicKey = B\n";
    const DelPeerCase cases[] = {
        {"the next peer keeps the attribute above its header", WORKED_EXAMPLE, key("B"),
         "# main\n[Interface]\nFoo = 1\n\n# peer A\n[Peer]\nPublicKey = A\n\nBar = x\n\n\n"},
        {"the peer's own attribute goes from the next range", WORKED_EXAMPLE, key("A"),
         "# main\n[Interface]\nFoo = 1\n\n[Peer]\nPublicKey = B\n\n\n"},
        {"the comment block above the header goes, the one above Bar stays", a_before_b_comment, key("B"),
         "[Interface]\nFoo = 1\n\n[Peer]\nPublicKey = A\n\n# on Bar\nBar = x\n"},
        {"the comment above the peer's own attribute goes with it", a_before_b_comment, key("A"),
         "[Interface]\nFoo = 1\n\n# about B\n[Peer]\nPublicKey = B\n"},
        {"lines before the first header belong to no peer", "Junk = 1\n# about A\n[Peer]\nPublicKey = A\n",
         key("A"), "Junk = 1\n"},
    };
    for (const auto& c : cases) {
        Vantrel m = model(c.file);
        // The records are compared without their range entries, because a deletion moves the
        // sections below it and their line numbers change although their attributes do not.
        const auto interface_before = m.get_interface();
        auto others_before = m.get_peer_records(true);
        // The deleted peer is taken out of the earlier copy, so the comparison below covers
        // exactly the peers that must survive.
        others_before.erase(c.key);
        m.del_peer(c.key);
        EXPECT_EQ(joined(m), c.expected) << c.what;
        EXPECT_EQ(m.get_interface(), interface_before) << c.what;
        EXPECT_EQ(m.get_peer_records(true), others_before) << c.what;
    }
}

TEST(DelPeer, DuplicateKeyRemovesTheLaterSectionOnly)
{
    Vantrel m = model("[Peer]\nPublicKey = A\nN = 1\n\n[Peer]\nPublicKey = A\nN = 2\n");
    m.del_peer(key("A"));
    EXPECT_EQ(joined(m), "[Peer]\nPublicKey = A\nN = 1\n");
    EXPECT_EQ(integer(m.get_peer(key("A")).at("N")), 1);
}

TEST(SectionInfo, AbsentKeyIsTheInterface)
{
    Vantrel m = model("[Interface]\nA = 1\n\n[Peer]\nPublicKey = p\n");
    EXPECT_EQ(m.get_sectioninfo(std::nullopt), std::make_pair(Integer{0}, Integer{1}));
    EXPECT_EQ(m.get_sectioninfo(key("p")), std::make_pair(Integer{3}, Integer{4}));
}

// Every failing operation reports its own text and leaves lines and views exactly as they were.
TEST(Editing, ErrorsChangeNothing)
{
    // The peer "off" is disabled but still occupies its key, so adding it again must fail just as
    // for the enabled "p".
    const std::string file = "[Interface]\nA = 1\n\n[Peer]\nPublicKey = p\n\n#! [Peer]\n#! PublicKey = off\n";
    const std::string no_interface = "[Peer]\nPublicKey = p\n";
    // The bool in each row tells the kind of error: true for KeyError, false for ValueError. An
    // empty or blank comment is refused and not treated as no comment. Deleting the text "1" from
    // A fails because A = 1 was parsed as a number. A line break would let one value or comment
    // become several lines, such as a new section header, and a lone carriage return counts as one
    // too.
    const ErrorCase cases[] = {
        {"add existing", file, [](Vantrel& m) { m.add_peer(item("p"), "bad"); }, true, "Peer to be added already exists"},
        {"add disabled key", file, [](Vantrel& m) { m.add_peer(item("off")); }, true, "Peer to be added already exists"},
        {"add bad comment", file, [](Vantrel& m) { m.add_peer(item("new"), "no hash"); }, false,
         "A comment needs to start with a \"#\""},
        {"add blank comment", file, [](Vantrel& m) { m.add_peer(item("new"), "   "); }, false,
         "A comment needs to start with a \"#\""},
        {"initialize bad comment", file, [](Vantrel& m) { m.initialize_file(""); }, false,
         "A comment needs to start with a \"#\""},
        {"del missing", file, [](Vantrel& m) { m.del_peer(key("x")); }, true, "The peer to be deleted does not exist"},
        {"enable missing", file, [](Vantrel& m) { m.enable_peer(key("x")); }, true,
         "The peer to be enabled does not exist"},
        {"disable missing", file, [](Vantrel& m) { m.disable_peer(key("x")); }, true,
         "The peer to be disabled does not exist"},
        {"enabled? missing", file, [](Vantrel& m) { m.get_peer_enabled(key("x")); }, true, "The peer does not exist"},
        {"add_attr missing peer", file, [](Vantrel& m) { m.add_attr(key("x"), "B", item("1")); }, true,
         "The specified peer does not exist"},
        {"add_attr bad comment", file, [](Vantrel& m) { m.add_attr(key("p"), "B", item("1"), "x"); }, false,
         "A comment needs to start with a \"#\""},
        {"add_attr no interface", no_interface, [](Vantrel& m) { m.add_attr(std::nullopt, "B", item("1")); }, true,
         "The interface section does not exist"},
        {"del_attr no interface", no_interface, [](Vantrel& m) { m.del_attr(std::nullopt, "B"); }, true,
         "The interface section does not exist"},
        {"del_attr absent", file, [](Vantrel& m) { m.del_attr(std::nullopt, "B"); }, false,
         "The attribute/value to be deleted is not present"},
        {"del_attr text for number", file, [](Vantrel& m) { m.del_attr(std::nullopt, "A", item("1")); }, false,
         "The attribute/value to be deleted is not present"},
        {"line break in value", file, [](Vantrel& m) { m.add_attr(key("p"), "B", item("1\n[Interface]")); }, false,
         "A line break is not allowed in a written name, value or comment"},
        {"line break in key", file, [](Vantrel& m) { m.add_peer(item("k\nPostUp = x")); }, false,
         "A line break is not allowed in a written name, value or comment"},
        {"line break in comment", file, [](Vantrel& m) { m.add_peer(item("k"), "# a\r[Peer]"); }, false,
         "A line break is not allowed in a written name, value or comment"},
    };
    for (const auto& c : cases) {
        expect_error_changes_nothing(c);
    }
}

// A caller that changed the lines without invalidate_data: operations that would use the stale line
// ranges refuse instead of reaching outside the lines or into the wrong ones.
TEST(Editing, StaleViewsAreRefused)
{
    const std::string stale = "The lines changed after they were parsed, without invalidate_data";
    const struct {
        const char* what;
        std::function<void(std::vector<std::string>&)> change;
        std::function<void(Vantrel&)> operation;
    } cases[] = {
        {"lines cut, del_peer", [](auto& lines) { lines.resize(2); }, [](Vantrel& m) { m.del_peer(key("p")); }},
        {"lines cut, enable_peer", [](auto& lines) { lines.resize(2); }, [](Vantrel& m) { m.enable_peer(key("p")); }},
        {"lines cut, disable_peer", [](auto& lines) { lines.resize(2); }, [](Vantrel& m) { m.disable_peer(key("p")); }},
        {"lines cut, add_attr", [](auto& lines) { lines.resize(2); },
         [](Vantrel& m) { m.add_attr(key("p"), "B", item("1")); }},
        {"lines cut, del_attr", [](auto& lines) { lines.resize(2); },
         [](Vantrel& m) { m.del_attr(key("p"), "Endpoint"); }},
        {"line added, get_sectioninfo", [](auto& lines) { lines.emplace_back("X = 1"); },
         [](Vantrel& m) { m.get_sectioninfo(std::nullopt); }},
        {"header replaced in place, del_peer", [](auto& lines) { lines[3] = "# no header"; },
         [](Vantrel& m) { m.del_peer(key("p")); }},
    };
    for (const auto& c : cases) {
        Vantrel m = model("[Interface]\nA = 1\n\n[Peer]\nPublicKey = p\nEndpoint = e\n");
        // This query forces the parse before the lines change. Parsing waits for the first query,
        // so without it the operation would parse the changed lines and there would be no stale
        // view to refuse.
        ASSERT_EQ(m.get_peers().size(), 1u);
        c.change(m.lines);
        // Copied after the change, since the refused operation must keep the caller's changed
        // lines and not restore the parsed ones.
        const auto lines_before = m.lines;
        try {
            c.operation(m);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ValueError& error) {
            EXPECT_EQ(std::string(error.what()), stale) << c.what;
        }
        EXPECT_EQ(m.lines, lines_before) << c.what;
    }
}

TEST(AddAttr, PlacesAndRebuildsLines)
{
    const std::string two_sections = "[Interface]\nA = 1\n\n[Peer]\nPublicKey = p\nFoo = a, b # note\n";
    // A std::nullopt key addresses the interface. With append_as_line the value gets a line of its
    // own below the attribute's last line, even though the attribute exists; without it, the value
    // joins an existing line.
    const struct {
        const char* what;
        std::string file;
        PeerKey key;
        std::string attr;
        Item value;
        std::optional<std::string> comment;
        bool append_as_line;
        std::string expected;
    } cases[] = {
        {"value added to a line with a comment", two_sections, key("p"), "Foo", item("d"), std::nullopt, false,
         "[Interface]\nA = 1\n\n[Peer]\nPublicKey = p\nFoo = a, b, d # note\n"},
        {"new attribute ends its section, above the gap", two_sections, std::nullopt, "B", Item(Integer{2}),
         std::nullopt, false, "[Interface]\nA = 1\nB = 2\n\n[Peer]\nPublicKey = p\nFoo = a, b # note\n"},
        {"header-only section", "[Interface]\n\n[Peer]\nPublicKey = p\n", std::nullopt, "B", item("x"), std::nullopt,
         false, "[Interface]\nB = x\n\n[Peer]\nPublicKey = p\n"},
        {"append as line after the later line", "[Interface]\nA = 1\nA = 2\nC = 3\n", std::nullopt, "A",
         Item(Integer{9}), std::nullopt, true, "[Interface]\nA = 1\nA = 2\nA = 9\nC = 3\n"},
        {"leading comment above a new line", two_sections, std::nullopt, "B", item("x"), "# why", false,
         "[Interface]\nA = 1\n# why\nB = x\n\n[Peer]\nPublicKey = p\nFoo = a, b # note\n"},
        {"leading comment above a rebuilt line", "[Interface]\n  A = 007\n", std::nullopt, "A", item("y"), "  # c",
         false, "[Interface]\n  # c\nA = 7, y\n"},
        {"absent key on a keyless peer means the interface", "[Interface]\nA = 1\n\n[Peer]\nE = e\n", std::nullopt,
         "B", item("b"), std::nullopt, false, "[Interface]\nA = 1\nB = b\n\n[Peer]\nE = e\n"},
    };
    // An extended line is rebuilt from its parsed items, so "  A = 007" with y added becomes "A =
    // 7, y": the indentation and the leading zeros are lost. The given comment keeps its own
    // indentation. A new attribute goes behind the last line of the section's range, which puts it
    // above the empty line before the next header.
    for (const auto& c : cases) {
        Vantrel m = model(c.file);
        m.add_attr(c.key, c.attr, c.value, c.comment, c.append_as_line);
        EXPECT_EQ(joined(m), c.expected) << c.what;
    }
}

TEST(DelAttr, RemovesLinesValuesAndLeadingComments)
{
    const std::string two_lines = "[Interface]\n# one\n# two\nAllowed = a, b # note\nAllowed = c\n";
    // A value of std::nullopt removes the attribute with all its lines; otherwise only the
    // matching item goes, and a line is removed once it has no item left.
    const struct {
        const char* what;
        std::string file;
        std::string attr;
        std::optional<Item> value;
        bool remove_comments;
        std::string expected;
    } cases[] = {
        {"whole attribute with its comments", two_lines, "Allowed", std::nullopt, true, "[Interface]\n"},
        {"a value: comment glued to the rest", two_lines, "Allowed", item("a"), true,
         "[Interface]\nAllowed = b# note\nAllowed = c\n"},
        {"a value, comments kept", two_lines, "Allowed", item("a"), false,
         "[Interface]\n# one\n# two\nAllowed = b# note\nAllowed = c\n"},
        {"the last value removes the line", "[Interface]\nA = 25\nB = 1\n", "A", Item(Integer{25}), true,
         "[Interface]\nB = 1\n"},
        {"the walk stops at an indented comment", "[Interface]\n # kept\n# gone\nA = 1\n", "A", std::nullopt, true,
         "[Interface]\n # kept\n"},
        {"line 0 is never removed", "# top\nA = 1\n[Interface]\nB = 2\n", "A", std::nullopt, true,
         "# top\n[Interface]\nB = 2\n"},
        {"lines between and after the matches keep their order",
         "[Interface]\n# c\nA = 1\nB = 2\nA = 3, 4\nC = 5\n\n[Peer]\nPublicKey = p\n", "A", std::nullopt, true,
         "[Interface]\nB = 2\nC = 5\n\n[Peer]\nPublicKey = p\n"},
        {"a value from lines between kept ones", "[Interface]\nA = 1, 2\nB = 2\nA = 2, x\nC = 3\n", "A", item("2"),
         true, "[Interface]\nA = 1\nB = 2\nA = x\nC = 3\n"},
    };
    for (const auto& c : cases) {
        Vantrel m = model(c.file);
        m.del_attr(std::nullopt, c.attr, c.value, c.remove_comments);
        EXPECT_EQ(joined(m), c.expected) << c.what;
    }
}

TEST(DisablePeer, MarksEveryRangeLineOnceAndEnableUndoesIt)
{
    const std::string file = "[Interface]\nA = 1\n\n# about p\n[Peer]\nPublicKey = p\n\nEndpoint = e\n";
    Vantrel m = model(file);
    EXPECT_TRUE(m.get_peer_enabled(key("p")));
    m.disable_peer(key("p"));
    const std::string disabled =
        "[Interface]\nA = 1\n\n#! # about p\n#! [Peer]\n#! PublicKey = p\n#! \n#! Endpoint = e\n";
    EXPECT_EQ(joined(m), disabled);
    // The peer is still found by its key while disabled; only the listing below leaves it out by
    // default.
    EXPECT_FALSE(m.get_peer_enabled(key("p")));
    EXPECT_TRUE(m.get_peers().empty());
    // Disabling again must not stack a second marker, or a single enable could not restore the
    // file.
    m.disable_peer(key("p"));
    EXPECT_EQ(joined(m), disabled);
    m.enable_peer(key("p"));
    EXPECT_EQ(joined(m), file);
}

TEST(EnablePeer, BareMarkerLinesBecomeEmptyAgain)
{
    // A line holding nothing but the marker and blanks becomes completely empty, which is why the
    // three variants in the middle give three empty lines. In the last line the marker has other
    // text before it and no space after it, so it stays.
    Vantrel m = model("[Interface]\n\n#! [Peer]\n#! PublicKey = p\n#!\n  #!  \n#! \n#! Endpoint = e\n# kept #!\n");
    m.enable_peer(key("p"));
    EXPECT_EQ(joined(m), "[Interface]\n\n[Peer]\nPublicKey = p\n\n\n\nEndpoint = e\n# kept #!\n");
}

TEST(EnablePeer, OnAnEnabledPeerRemovesOnlyMarkerText)
{
    // Enabling does not look at whether the peer is disabled. It takes the marker with its
    // following space out of the middle of a line too, so "x#! y" becomes "xy".
    Vantrel m = model("[Peer]\nPublicKey = p\nNote = x#! y\n");
    m.enable_peer(key("p"));
    EXPECT_EQ(joined(m), "[Peer]\nPublicKey = p\nNote = xy\n");
}

TEST(AddPeer, KeyAttributeWithALineBreakIsRefused)
{
    // The constructor accepts this attribute name; the refusal comes when add_peer is about to
    // write it. The single header line left afterwards shows that no part of the peer's block was
    // added before the check.
    Vantrel m("/x.conf", "Key\nPostUp");
    EXPECT_THROW(m.add_peer(item("k")), ValueError);
    EXPECT_EQ(m.lines, std::vector<std::string>{"[Interface]"});
}
