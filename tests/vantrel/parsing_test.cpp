/*
 * Checks how lines of text become section records, line ranges and errors. Each test gives a model
 * its lines and then queries it; the first query parses and the result is kept until
 * invalidate_data, so a parse error appears at the query and not when the lines are set. A section
 * has two sides that can differ: its record, which holds the attributes read under its header, and
 * its range, which is cut at empty lines. Many expected numbers here follow from that difference,
 * and all of them count lines from 0.
 */
#include "model_text.h"

#include <gtest/gtest.h>

using namespace test_support;
using vantrel::Integer;
using vantrel::Item;
using vantrel::Items;
using vantrel::KeyError;
using vantrel::PeerKey;
using vantrel::ValueError;
using vantrel::Vantrel;

namespace {

// Gives a text key. Keys made only of digits are parsed as numbers and have to be written as
// Item(Integer{...}) instead.
PeerKey key(const char* text) { return Item(std::string(text)); }

// Unpacks the lines stored for a section's range. std::get throws if an entry is not text, so a
// wrong kind fails the test and is not passed over.
std::vector<std::string> raw(const vantrel::SectionRecord& record)
{
    std::vector<std::string> result;
    for (const Item& item : std::get<Items>(record.at("_rawdata"))) {
        result.push_back(std::get<std::string>(item));
    }
    return result;
}

} // namespace

TEST(Parse, WorkedExampleGivesRecordsAndRanges)
{
    Vantrel m = model(WORKED_EXAMPLE);
    ASSERT_EQ(m.lines.size(), 13u);

    const auto interface_record = m.get_interface(true);
    // The order is part of the check: the two range entries come first, then the attributes as
    // read, then the raw lines and the disabled flag.
    EXPECT_EQ(interface_record.keys(),
              (std::vector<std::string>{"_index_firstline", "_index_lastline", "Foo", "_rawdata", "_disabled"}));
    EXPECT_EQ(integer(interface_record.at("Foo")), 1);
    EXPECT_EQ(range(interface_record), std::make_pair(Integer{0}, Integer{2}));
    EXPECT_FALSE(std::get<bool>(interface_record.at("_disabled")));

    EXPECT_EQ(m.get_peers(), (std::vector<PeerKey>{key("A"), key("B")}));
    const auto a = m.get_peer(key("A"), true);
    EXPECT_EQ(text(a.at("PublicKey")), "A");
    EXPECT_EQ(text(a.at("Bar")), "x");
    EXPECT_EQ(range(a), std::make_pair(Integer{4}, Integer{6}));
    EXPECT_EQ(raw(a), (std::vector<std::string>{"# peer A", "[Peer]", "PublicKey = A"}));

    const auto b = m.get_peer(key("B"), true);
    EXPECT_EQ(range(b), std::make_pair(Integer{8}, Integer{10}));
    EXPECT_EQ(raw(b), (std::vector<std::string>{"Bar = x", "[Peer]", "PublicKey = B"}));
    // Without details the underscore entries are left out, and Bar does not show up here although
    // it is among B's raw lines.
    EXPECT_EQ(m.get_peer(key("B")).keys(), std::vector<std::string>{"PublicKey"});
}

TEST(ParseLine, SplitsNameItemsAndComment)
{
    // A value becomes an Integer only if it is a single item of plain digits that fits:
    // 9223372036854775807 does, a twenty-digit number stays text, and so do "-1", "1.5" and both
    // parts of "4, 2". The first "=" ends the name, so later ones belong to the value. A "#"
    // inside a word, as in "A#b", does not start a comment. Empty items between commas are kept.
    const struct {
        std::string line;
        std::string name;
        Items items;
        std::string comment;
    } cases[] = {
        {"Foo = 007", "Foo", {Integer{7}}, ""},
        {"Foo = 4, 2", "Foo", {"4", "2"}, ""},
        {"Foo = a,,b", "Foo", {"a", "", "b"}, ""},
        {"Foo =", "Foo", {""}, ""},
        {"Foo = -1", "Foo", {"-1"}, ""},
        {"Foo = 1.5", "Foo", {"1.5"}, ""},
        {"  Foo  ", "Foo", {""}, ""},
        {"Foo = one two # note", "Foo", {"one two"}, "# note"},
        {"Foo = a # b # c", "Foo", {"a"}, "# b # c"},
        {"A#b = c", "A#b", {"c"}, ""},
        {"Foo = x = y", "Foo", {"x = y"}, ""},
        {"Foo = 99999999999999999999", "Foo", {"99999999999999999999"}, ""},
        {"Foo = 9223372036854775807", "Foo", {Integer{9223372036854775807}}, ""},
        {"Foo = \xD9\xA3", "Foo", {"\xD9\xA3"}, ""},
    };
    for (const auto& c : cases) {
        const auto parsed = Vantrel::parse_line(c.line);
        EXPECT_EQ(parsed.name, c.name) << c.line;
        EXPECT_EQ(parsed.items, c.items) << c.line;
        EXPECT_EQ(parsed.comment, c.comment) << c.line;
    }
}

TEST(Parse, MarkerIsRemovedInsideALineBeforeTheCommentIsSplitOff)
{
    // If the comment were split off first, it would begin at the marker's own "#" and the value
    // would be just "one".
    Vantrel m = model("[Interface]\nFoo = one #! two # note\n");
    EXPECT_EQ(text(m.get_interface().at("Foo")), "one two");
}

TEST(Parse, UnsupportedSectionNamesItAndItsLine)
{
    // The name is reported in lower case but with its blanks, so "[ Peer ]" is not taken for a
    // peer header.
    const struct {
        std::string file;
        std::string message;
        Integer line;
    } cases[] = {
        {"[Interface]\nA = 1\n\n[Foo]\n", "Unsupported section [foo] in line 3", 3},
        {"[ Peer ]\n", "Unsupported section [ peer ] in line 0", 0},
        {"[]\n", "Unsupported section [] in line 0", 0},
    };
    for (const auto& c : cases) {
        Vantrel m = model(c.file);
        try {
            // Setting the lines did not parse them; this first query does, and therefore it is the
            // call that throws.
            m.get_interface();
            ADD_FAILURE() << c.file;
        } catch (const ValueError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
            EXPECT_EQ(error.kind(), ValueError::Kind::unsupported_section);
            EXPECT_EQ(error.line(), c.line);
        }
    }
}

TEST(Parse, HeaderSpellingsThatOpenSections)
{
    // Case does not matter in a header, text after the closing bracket is ignored, and the bracket
    // itself may be missing.
    Vantrel m = model("[INTERFACE]\nA = 1\n[peer] trailing text\nPublicKey = k\n[Peer\nPublicKey = j\n");
    EXPECT_EQ(m.get_interface().size(), 1u);
    EXPECT_EQ(m.get_peers(), (std::vector<PeerKey>{key("k"), key("j")}));
}

TEST(Parse, DisabledPeerIsLeftOutUnlessAskedFor)
{
    Vantrel m = model("[Interface]\nA = 1\n\n#! # old\n#! [Peer]\n#! PublicKey = off\n\n[Peer]\nPublicKey = on\n");
    EXPECT_EQ(m.get_peers(), std::vector<PeerKey>{key("on")});
    // A disabled peer keeps its place in file order when it is asked for, so "off" comes before
    // "on".
    EXPECT_EQ(m.get_peers(true), (std::vector<PeerKey>{key("off"), key("on")}));
    // A lookup by key finds a disabled peer without a special argument; the flag in the details
    // tells its state.
    EXPECT_TRUE(std::get<bool>(m.get_peer(key("off"), true).at("_disabled")));
    EXPECT_EQ(m.get_peer_records().size(), 1u);
    EXPECT_EQ(m.get_peer_records(true).keys(), (std::vector<PeerKey>{key("off"), key("on")}));
}

// The first line of a section's range decides, which is its leading comment where it has one.
TEST(Parse, FirstLineOfTheRangeDecidesWhetherASectionIsDisabled)
{
    const struct {
        const char* file;
        bool disabled;
    } cases[] = {
        {"[Interface]\nA = 1\n\n#! # old\n[Peer]\nPublicKey = p\n", true},
        {"[Interface]\nA = 1\n\n# note\n#! [Peer]\n#! PublicKey = p\n", false},
        {"[Interface]\nA = 1\n\n#! [Peer]\nPublicKey = p\n", true},
        {"[Interface]\nA = 1\n\n[Peer]\n#! PublicKey = p\n", false},
    };
    for (const auto& c : cases) {
        Vantrel m = model(c.file);
        EXPECT_EQ(std::get<bool>(m.get_peer(key("p"), true).at("_disabled")), c.disabled) << c.file;
    }
}

TEST(Parse, DuplicateKeysKeepFirstPositionAndLastRecord)
{
    Vantrel m = model("[Peer]\nPublicKey = A\nN = 1\n\n[Peer]\nPublicKey = B\n\n[Peer]\nPublicKey = A\nN = 2\n");
    // A later section with the same key replaces the record but not the position, so A stays
    // before B while its data and its range 7 to 9 come from the last section.
    EXPECT_EQ(m.get_peers(), (std::vector<PeerKey>{key("A"), key("B")}));
    const auto a = m.get_peer(key("A"), true);
    EXPECT_EQ(integer(a.at("N")), 2);
    EXPECT_EQ(range(a), std::make_pair(Integer{7}, Integer{9}));
}

TEST(Parse, KeysOfDifferentKindsAndTheAbsentKey)
{
    Vantrel m = model("[Peer]\nPublicKey = 5\n\n[Peer]\nPublicKey = 5x\n\n[Peer]\npublickey = lower\n\n[Peer]\nOther = 1\n");
    // Four sections give three keys. "publickey" differs in case from the key attribute, so that
    // peer has no key, just like the one with Other; both share the absent key and the later one
    // remains.
    EXPECT_EQ(m.get_peers(), (std::vector<PeerKey>{Item(Integer{5}), key("5x"), std::nullopt}));
    EXPECT_THROW(m.get_peer(key("5")), KeyError);
    EXPECT_EQ(integer(m.get_peer(std::nullopt).at("Other")), 1);
    try {
        m.get_peer(key("none"));
        ADD_FAILURE();
    } catch (const KeyError& error) {
        EXPECT_EQ(std::string(error.what()), "The peer does not exist");
    }
}

TEST(Parse, PeerKeyOfSeveralItemsFailsEveryTime)
{
    // The two ways to get several items: the key attribute on two lines, and one line with a
    // comma.
    for (const std::string file : {"[Peer]\nPublicKey = a\nPublicKey = b\n", "[Interface]\nA = 1\n[Peer]\nPublicKey = a, b\n"}) {
        Vantrel m = model(file);
        EXPECT_THROW(m.get_peers(), ValueError) << file;
        // The views stay absent after the failure, so the error is not hidden by half-filled views.
        EXPECT_THROW(m.get_interface(), ValueError) << file;
    }
    Vantrel m = model("[Interface]\nA = 1\n[Peer]\nPublicKey = a, b\n");
    try {
        m.get_peers();
    } catch (const ValueError& error) {
        EXPECT_NE(std::string(error.what()).find("line 2"), std::string::npos) << error.what();
        EXPECT_EQ(std::string(error.what()).find("a, b"), std::string::npos);
        EXPECT_EQ(error.kind(), ValueError::Kind::peer_key_not_single);
        EXPECT_EQ(error.line(), Integer{2});
    }
}

// An attribute after an empty line belongs to its section's record but to the next section's range; the
// line query finds each where its record was read, and header lines include the replaced section's.
TEST(Parse, AttributeLinesAndHeaderLines)
{
    Vantrel m = model("# top\n[Interface]\nA = 1\n\n[Peer]\nPublicKey = p\n\nB = x\n[Peer]\nB = y\nPublicKey = p\n"
                      "[Interface]\nC = 2\n");
    EXPECT_EQ(m.get_interface_attr_line("C"), Integer{12});
    EXPECT_EQ(m.get_interface_attr_line("A"), std::nullopt); // the first interface section was replaced
    EXPECT_EQ(m.get_peer_attr_line(key("p"), "B"), Integer{9});
    EXPECT_EQ(m.get_peer_attr_line(key("p"), "Nope"), std::nullopt);
    EXPECT_THROW(m.get_peer_attr_line(key("q"), "B"), KeyError);
    EXPECT_EQ(m.get_header_lines(), (std::vector<Integer>{1, 4, 8, 11}));
    Vantrel keyless = model("[Interface]\nA = 1\n[Peer]\nEndpoint = e:1\n");
    EXPECT_EQ(keyless.get_peer_attr_line(std::nullopt, "Endpoint"), Integer{3});
}

TEST(Parse, RepeatedAttributesCollectItemsInFileOrder)
{
    Vantrel m = model("[Interface]\nA = x\nA = y, z\nB = 5\nB = t\n");
    const auto record = m.get_interface();
    // Items of repeated lines form one flat list. Their kind is decided line by line: the 5 alone
    // on its line stays a number next to the text "t".
    EXPECT_EQ(std::get<Items>(record.at("A")), (Items{"x", "y", "z"}));
    EXPECT_EQ(std::get<Items>(record.at("B")), (Items{Integer{5}, "t"}));
}

TEST(Parse, LastInterfaceSectionWins)
{
    Vantrel m = model("[Interface]\nA = 1\n[Interface]\nB = 2\n");
    // The second section replaces the first as a whole; attributes are not merged, so A is gone.
    EXPECT_EQ(m.get_interface().keys(), std::vector<std::string>{"B"});
}

TEST(Parse, FilesWithoutSectionsGiveNoData)
{
    for (const std::string file : {"", "# only\n\n# comments\n", "Orphan = 1\n"}) {
        Vantrel m = model(file);
        // Even with details the record is empty: where no header exists there is no range to
        // report, and an attribute without a section is dropped.
        EXPECT_TRUE(m.get_interface(true).empty()) << file;
        EXPECT_TRUE(m.get_peers().empty()) << file;
    }
    Vantrel no_interface = model("[Peer]\nPublicKey = k\n");
    EXPECT_TRUE(no_interface.get_interface().empty());
    EXPECT_EQ(no_interface.get_peers().size(), 1u);
}

TEST(Parse, LineRanges)
{
    const struct {
        const char* what;
        std::string file;
        std::pair<Integer, Integer> first_section;
        std::pair<Integer, Integer> second_section;
    } cases[] = {
        {"lines before the first header lead it", "# c\nOrphan = 1\n[Interface]\nA = 1\n[Peer]\nPublicKey = k\n",
         {0, 3}, {4, 5}},
        {"an empty line separates them", "# c\n\n[Interface]\nA = 1\n[Peer]\nPublicKey = k\n", {2, 3}, {4, 5}},
        {"empty line right after a header", "[Interface]\n\nA = 1\n[Peer]\nPublicKey = k\n", {0, 0}, {2, 4}},
        {"a comment above the next header ends the section", "[Interface]\nA = 1\n# end\n[Peer]\nPublicKey = k\n",
         {0, 2}, {3, 4}},
        {"earlier empty lines stay inside", "[Interface]\nA = 1\n\nB = 2\n\n# lead\n[Peer]\nPublicKey = k\n",
         {0, 3}, {5, 7}},
        {"a comment after an empty line extends the last section", "[Interface]\nA = 1\n[Peer]\nPublicKey = k\n\n# tail\n\n",
         {0, 1}, {2, 5}},
    };
    for (const auto& c : cases) {
        Vantrel m = model(c.file);
        EXPECT_EQ(range(m.get_interface(true)), c.first_section) << c.what;
        EXPECT_EQ(range(m.get_peer(key("k"), true)), c.second_section) << c.what;
    }
    Vantrel m = model("[Interface]\n\nA = 1\n[Peer]\nPublicKey = k\n");
    EXPECT_EQ(integer(m.get_interface().at("A")), 1);
}

TEST(Parse, UnderscoreAttributesAreDetailsAndCannotReplaceTheRange)
{
    Vantrel m = model("[Interface]\n_private = 1\n_index_firstline = nine\nA = 2\n");
    EXPECT_EQ(m.get_interface().keys(), std::vector<std::string>{"A"});
    const auto details = m.get_interface(true);
    EXPECT_EQ(integer(details.at("_private")), 1);
    // The file's own "_index_firstline = nine" must lose against the computed entry. If it won,
    // range() would throw, because it expects a number there.
    EXPECT_EQ(range(details), std::make_pair(Integer{0}, Integer{3}));
}

TEST(Parse, ViewsAreReparsedAfterInvalidation)
{
    Vantrel m = model("[Interface]\nA = 1\n");
    EXPECT_EQ(m.get_interface().size(), 1u);
    m.lines.push_back("B = 2");
    // Still one attribute: the added line is not noticed until the parsed views are dropped.
    EXPECT_EQ(m.get_interface().size(), 1u);
    m.invalidate_data();
    EXPECT_EQ(m.get_interface().size(), 2u);
}

// Records are built on demand from the parse, long after it: they must show the lines as parsed, not a
// line that was changed in place since without invalidate_data.
TEST(Parse, RecordsShowTheParsedLinesUntilInvalidation)
{
    Vantrel m = model("[Interface]\nA = 1\n[Peer]\nPublicKey = k\nB = old\n");
    EXPECT_EQ(m.get_peers(), std::vector<PeerKey>{key("k")});
    m.lines[4] = "B = new";
    // This would turn the attribute line into a header if it were parsed now, which makes any
    // early look at the changed lines visible in the interface as well.
    m.lines[1] = "[Peer]";
    EXPECT_EQ(text(m.get_peer(key("k")).at("B")), "old");
    EXPECT_EQ(raw(m.get_peer(key("k"), true)).back(), "B = old");
    // The two view functions must show the same parsed state as the records fetched by key.
    EXPECT_EQ(integer(m.interface_view().at("A")), 1);
    EXPECT_EQ(text(m.peers_view().at(key("k")).at("B")), "old");
    m.invalidate_data();
    EXPECT_EQ(text(m.get_peer(key("k")).at("B")), "new");
    EXPECT_TRUE(m.get_interface().empty());
}

TEST(Parse, OtherKeyAttribute)
{
    // The key attribute is chosen at construction, so the model() helper, which uses the default,
    // does not fit here. PublicKey is then an ordinary attribute and does not name the peer.
    Vantrel m("/x.conf", "Name");
    m.lines = split("[Peer]\nName = n1\nPublicKey = p\n");
    m.invalidate_data();
    EXPECT_EQ(m.get_peers(), std::vector<PeerKey>{key("n1")});
}
