/*
 * Checks a configuration against the WireGuard for Windows client's way of reading it, and throws
 * RuleError at the first thing that reading refuses. require_windows_client_reads cuts the bytes
 * at LF and hands ClientReading one line at a time; the class tracks the current section and the
 * keys seen, and looks each setting up in a table that pairs a name with its check. A missing key
 * shows only once the text has ended, so require_keys must come after the last line. The UTF-16
 * conversion is a separate step that this check does not call.
 */
#include "tunnel/windows_client.h"

#include "tunnel/ascii.h"
#include "tunnel/rules.h"
#include "tunnel/values.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace brenx::tunnel {

namespace {

// The client trims as Go's strings.TrimSpace does: ASCII white space and Unicode's other spaces (UTF-8).
constexpr std::string_view ASCII_SPACES = "\t\n\v\f\r ";
constexpr std::array<std::string_view, 19> OTHER_SPACES{
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
    "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

// The length of the white space at the start of `text`, or at its end; 0 when there is none.
std::size_t space_length(std::string_view text, bool at_end)
{
    if (!text.empty() && ASCII_SPACES.find(at_end ? text.back() : text.front()) != std::string_view::npos) {
        return 1;
    }
    // Whole sequences are compared, so the last byte of another character is not taken for a
    // space: "\xC3\xA0" ends in the same byte as "\xC2\xA0" but stays.
    const auto found = std::find_if(OTHER_SPACES.begin(), OTHER_SPACES.end(), [text, at_end](std::string_view space) {
        return at_end ? text.ends_with(space) : text.starts_with(space);
    });
    return found == OTHER_SPACES.end() ? 0 : found->size();
}

std::string_view trim_space(std::string_view text)
{
    // Both loops end on empty text as well, since space_length then returns 0.
    while (const std::size_t n = space_length(text, false)) {
        text.remove_prefix(n);
    }
    while (const std::size_t n = space_length(text, true)) {
        text.remove_suffix(n);
    }
    return text;
}

// Go's strconv.Atoi: an optional sign and at least one decimal digit. Values far beyond every range
// checked here are held at a ceiling, where Go reports an overflow; both are refused.
std::optional<long long> go_integer(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), is_ascii_digit)) {
        return std::nullopt;
    }
    constexpr long long CEILING = 1LL << 40;
    long long value = 0;
    for (const char c : text) {
        // The ceiling is applied at every digit, so no length of input overflows: 2^40 times 10
        // plus 9 still fits in 64 bits, and a value that has reached the ceiling stays there. It
        // must remain above the highest limit passed to go_integer_in, now 0xFFFFFFFF, or numbers
        // that are too large would pass.
        value = std::min(CEILING, value * 10 + (c - '0'));
    }
    return negative ? -value : value;
}

bool go_integer_in(std::string_view text, long long low, long long high)
{
    // More lenient than decimal_in_range of values.h: "+80" and "0080" both count as 80 here.
    const std::optional<long long> value = go_integer(text);
    return value && *value >= low && *value <= high;
}

bool is_port(std::string_view text)
{
    return go_integer_in(text, 0, 65535);
}

bool is_mtu(std::string_view text)
{
    return go_integer_in(text, 576, 65535);
}

bool is_keepalive(std::string_view text)
{
    // The comparison is exact, so "Off" is refused; is_port serves for its range, 0 to 65535.
    return text == "off" || is_port(text);
}

bool is_table(std::string_view text)
{
    if (text == "off" || text == "auto" || text == "main") {
        return true;
    }
    // The sign is ruled out first because go_integer would accept "+5" and "-0".
    return !text.empty() && text.front() != '+' && text.front() != '-' && go_integer_in(text, 0, 0xFFFF'FFFFLL);
}

// The client's list: items separated by commas, each trimmed, none empty.
std::optional<std::vector<std::string_view>> list_items(std::string_view text)
{
    std::vector<std::string_view> items;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view item = trim_space(text.substr(0, comma));
        if (item.empty()) {
            return std::nullopt;
        }
        items.push_back(item);
        if (comma == std::string_view::npos) {
            return items;
        }
        text.remove_prefix(comma + 1);
    }
}

bool is_prefix_list(std::string_view text)
{
    const auto items = list_items(text);
    return items && std::all_of(items->begin(), items->end(), is_ip_prefix);
}

// Items that are no address are search domains to the client, so only empty items are refused.
bool is_dns_list(std::string_view text)
{
    return list_items(text).has_value();
}

// The client's endpoint: a host and a port after the last colon; a host with a colon or bracket must be
// an IPv6 address in brackets, with an optional zone.
bool is_endpoint(std::string_view text)
{
    // Inside the unnamed namespace this function hides the stricter is_endpoint of values.h, so
    // PEER_SETTINGS below gets this one.
    const std::size_t colon = text.rfind(':');
    // Refusing a colon at 0 keeps the host non-empty, which front() and back() below need.
    if (colon == std::string_view::npos || colon == 0 || !is_port(text.substr(colon + 1))) {
        return false;
    }
    const std::string_view host = text.substr(0, colon);
    const std::size_t host_colon = host.find(':');
    const bool host_colon_inside = host_colon != std::string_view::npos && host_colon > 0;
    // A host with neither brackets nor an inner colon is accepted without a look at its
    // characters. "fe80::1:51820" goes on, as its host "fe80::1" has a colon inside, and is
    // refused below for want of brackets.
    if (host.front() != '[' && host.back() != ']' && !host_colon_inside) {
        return true;
    }
    if (host.size() <= 3 || host.front() != '[' || host.back() != ']' || !host_colon_inside) {
        return false;
    }
    const std::size_t zone = host.rfind('%');
    // The address ends at the zone's "%" or, without a zone, at the closing bracket:
    // "[fe80::1%eth0]" has its "%" at 8, so the 7 characters "fe80::1" are checked. The zone's own
    // text is not.
    const std::size_t end = zone != std::string_view::npos && zone > 1 ? zone : host.size() - 1;
    return is_ipv6_address(host.substr(1, end - 1));
}

bool any_value(std::string_view)
{
    // The address of this function also marks a setting as a hook (see is_hook). A setting given
    // this check would have its value read from the whole line, comment included.
    return true;
}

// One row of the tables below. `accepts` is called with a trimmed value that is not empty;
// `expectation` completes the message "NAME must be ..." and is empty for the hooks, which
// any_value never refuses.
struct ClientSetting {
    std::string_view name; // as the client's documentation writes it
    bool (*accepts)(std::string_view value);
    std::string_view expectation;
};

constexpr std::string_view KEY = "a key of 32 bytes in base64";
constexpr std::string_view PREFIXES = "IP addresses with an optional prefix, separated by single commas";

// read_setting compares "PrivateKey" and "PublicKey" with these names letter by letter, so a
// change of spelling here must be made there too, or the keys would count as missing.
constexpr std::array INTERFACE_SETTINGS{
    ClientSetting{"PrivateKey", has_key_shape, KEY},
    ClientSetting{"ListenPort", is_port, "a port number from 0 to 65535"},
    ClientSetting{"MTU", is_mtu, "a number from 576 to 65535"},
    ClientSetting{"Address", is_prefix_list, PREFIXES},
    ClientSetting{"DNS", is_dns_list, "addresses or search domains separated by single commas"},
    ClientSetting{"PreUp", any_value, ""},
    ClientSetting{"PostUp", any_value, ""},
    ClientSetting{"PreDown", any_value, ""},
    ClientSetting{"PostDown", any_value, ""},
    ClientSetting{"Table", is_table, "off, auto, main or a routing table's number"},
};

constexpr std::array PEER_SETTINGS{
    ClientSetting{"PublicKey", has_key_shape, KEY},
    ClientSetting{"PresharedKey", has_key_shape, KEY},
    ClientSetting{"AllowedIPs", is_prefix_list, PREFIXES},
    ClientSetting{"PersistentKeepalive", is_keepalive, "off (in small letters) or a number of seconds from 0 to 65535"},
    ClientSetting{"Endpoint", is_endpoint, "host:port or [IPv6]:port with a port from 0 to 65535"},
};

// The hooks' values are taken from the whole line, comment included, as the client takes them.
bool is_hook(const ClientSetting& setting)
{
    return setting.accepts == any_value;
}

template <std::size_t N>
const ClientSetting* find_setting(const std::array<ClientSetting, N>& settings, std::string_view lower_name)
{
    // Only the table's name is lowered here; the caller must pass its own already in small
    // letters, or nothing matches. The pointer returned leads into the table, not to a copy.
    const auto found = std::find_if(settings.begin(), settings.end(), [lower_name](const ClientSetting& setting) {
        return lower_ascii(setting.name) == lower_name;
    });
    return found == settings.end() ? nullptr : &*found;
}

std::string unknown_setting(std::string_view name, std::string_view section)
{
    // A name that is no plain word is not quoted, since whatever stood before the "=" would
    // otherwise reach the message.
    return (is_plain_word(name) ? std::string(name) : std::string("a setting"))
           + " is not a setting the WireGuard client knows in [" + std::string(section) + "]";
}

[[noreturn]] void refuse(std::size_t line, const std::string& reason)
{
    throw RuleError("line " + std::to_string(line + 1) + ": " + reason);
}

// Hides the struct Section of rules.h within this unnamed namespace.
enum class Section { none, interface_section, peer_section };

// The client's reading, line by line (lines end at LF), keeping what the checks at the end need.
class ClientReading {
public:
    void read_line(std::size_t index, std::string_view line)
    {
        // Only a CR as the line's very last character passes, and trim_space drops it below. The
        // test runs before the comment is cut off, so it covers comments too.
        if (const std::size_t cr = line.find('\r'); cr != std::string_view::npos && cr + 1 < line.size()) {
            refuse(index, "a carriage return inside the line: lines must end in LF or CR LF");
        }
        const std::string_view stripped = trim_space(line.substr(0, line.find('#')));
        if (stripped.empty()) {
            return;
        }
        const std::size_t equals = stripped.find('=');
        // Without a "=" this is the whole stripped line, which is how a header reaches the
        // comparison below. "[Peer] = x" is therefore no header but a setting with an unknown
        // name.
        const std::string_view written_name = trim_space(stripped.substr(0, equals));
        const std::string name = lower_ascii(written_name);
        if (equals == std::string_view::npos && (name == "[interface]" || name == "[peer]")) {
            start_section(index, name == "[peer]" ? Section::peer_section : Section::interface_section);
            return;
        }
        if (section_ == Section::none) {
            refuse(index, "a line outside a section: settings stand under [Interface] or [Peer]");
        }
        if (equals == std::string_view::npos) {
            refuse(index, "neither a section header nor a setting (Name = value)");
        }
        // The split is at the first "=", so the padding at the end of a key stays in the value.
        read_setting(index, line, written_name, stripped.substr(equals + 1));
    }

    void require_keys() const
    {
        // No line is named, as there may be no [Interface] section at all; an empty file ends here
        // too.
        if (!saw_private_key_) {
            throw RuleError("the [Interface] section has no PrivateKey");
        }
        for (const Peer& peer : peers_) {
            if (!peer.has_public_key) {
                refuse(peer.line, "the [Peer] section has no PublicKey");
            }
        }
    }

private:
    struct Peer {
        // The header's line, counted from 0, kept so that a missing PublicKey can be reported
        // where its section starts.
        std::size_t line;
        bool has_public_key = false;
    };

    void start_section(std::size_t index, Section section)
    {
        section_ = section;
        if (section == Section::peer_section) {
            peers_.push_back(Peer{index});
        }
    }

    void read_setting(std::size_t index, std::string_view line, std::string_view written_name, std::string_view value)
    {
        const bool in_peer = section_ == Section::peer_section;
        const std::string name = lower_ascii(written_name);
        const ClientSetting* setting
            = in_peer ? find_setting(PEER_SETTINGS, name) : find_setting(INTERFACE_SETTINGS, name);
        if (setting != nullptr && is_hook(*setting)) {
            // The cut at "#" is undone for hooks: "PostUp = echo #1" gives "echo #1". The first
            // "=" of the raw line is the one found in the stripped text, because only white space
            // was removed before it.
            value = line.substr(line.find('=') + 1);
        }
        value = trim_space(value);
        // This comes before the unknown-name refusal, so a bare key on a line is not quoted: its
        // padding is read as the "=", nothing follows, and the message says just "a setting has no
        // value".
        if (value.empty()) {
            refuse(index, (setting != nullptr ? std::string(setting->name) : std::string("a setting")) + " has no value");
        }
        if (setting == nullptr) {
            refuse(index, unknown_setting(written_name, in_peer ? "Peer" : "Interface"));
        }
        if (!setting->accepts(value)) {
            refuse(index, std::string(setting->name) + " must be " + std::string(setting->expectation));
        }
        saw_private_key_ = saw_private_key_ || setting->name == "PrivateKey";
        if (setting->name == "PublicKey") {
            // PublicKey is listed for peers alone, so a [Peer] header has already added an entry
            // and back() is valid.
            peers_.back().has_public_key = true;
        }
    }

    Section section_ = Section::none;
    bool saw_private_key_ = false;
    std::vector<Peer> peers_;
};

} // namespace

namespace {

void append_utf8(std::string& text, char32_t code)
{
    // The first byte's high bits tell the length, and each further byte carries 6 bits: 0x20AC
    // becomes E2 82 AC. Callers pass at most 0x10FFFF and replace lone surrogates beforehand.
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

constexpr char32_t REPLACEMENT = 0xFFFD;

bool is_high_surrogate(char32_t unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

bool is_low_surrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit < 0xE000;
}

} // namespace

std::optional<std::string> utf8_of_utf16_with_bom(std::string_view bytes)
{
    const bool little = bytes.starts_with("\xFF\xFE");
    if (!little && !bytes.starts_with("\xFE\xFF")) {
        // Nothing means "no UTF-16 mark", which differs from the empty string that a mark with no
        // text after it gives.
        return std::nullopt;
    }
    bytes.remove_prefix(2);
    const auto unit_at = [&](std::size_t index) {
        // The casts matter where char is signed: a byte from 0x80 up would otherwise turn negative
        // and spoil the combined unit.
        const auto first = static_cast<unsigned char>(bytes[index]);
        const auto second = static_cast<unsigned char>(bytes[index + 1]);
        return static_cast<char32_t>(little ? first | (second << 8) : (first << 8) | second);
    };
    std::string text;
    std::size_t index = 0;
    for (; index + 1 < bytes.size(); index += 2) {
        const char32_t unit = unit_at(index);
        // A pair needs four bytes, hence index + 3. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
        // = 0x1F600; the extra step of 2 then skips the second half.
        if (is_high_surrogate(unit) && index + 3 < bytes.size() && is_low_surrogate(unit_at(index + 2))) {
            append_utf8(text, 0x10000 + ((unit - 0xD800) << 10) + (unit_at(index + 2) - 0xDC00));
            index += 2;
        } else {
            append_utf8(text, is_high_surrogate(unit) || is_low_surrogate(unit) ? REPLACEMENT : unit);
        }
    }
    // An odd byte at the end is half a unit and becomes one replacement character instead of
    // vanishing.
    if (index < bytes.size()) {
        append_utf8(text, REPLACEMENT);
    }
    return text;
}

void require_windows_client_reads(std::string_view bytes)
{
    // The client would read it as part of the first line's text, which then stands outside a section.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        refuse(0, "the file starts with a byte order mark, which the WireGuard client does not read");
    }
    ClientReading reading;
    for (std::size_t index = 0;; ++index) {
        const std::size_t end = bytes.find('\n');
        reading.read_line(index, bytes.substr(0, end));
        // The test follows the reading, so a last line without LF is checked as well; after a
        // final LF one empty line is read, which has no effect.
        if (end == std::string_view::npos) {
            break;
        }
        bytes.remove_prefix(end + 1);
    }
    reading.require_keys();
}

} // namespace brenx::tunnel
