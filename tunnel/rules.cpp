#include "tunnel/rules.h"

#include "tunnel/ascii.h"
#include "tunnel/values.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace brenx::tunnel {

namespace {

using vantrel::Vantrel;

bool is_dns_server(std::string_view text)
{
    return is_ip_address(text) || is_domain_name(text);
}

bool is_mtu(std::string_view text)
{
    return decimal_in_range(text, 576, 65535).has_value();
}

bool is_seconds(std::string_view text)
{
    return decimal_in_range(text, 0, 65535).has_value();
}

// 0 lets the system choose. Below 1024 lie the ports of the system's own services, which the tunnel,
// started as root, could otherwise take before them.
bool is_listen_port(std::string_view text)
{
    return text == "0" || decimal_in_range(text, 1024, 65535).has_value();
}

// What a setting's items must be, and how a refusal says so.
struct Shape {
    bool (*fits)(std::string_view item);
    std::string_view expectation;
    bool list; // several items allowed
};

constexpr Shape KEY{is_key, "a key (32 bytes in base64)", false};
constexpr Shape IP_PREFIXES{is_ip_prefix, "IP addresses with an optional prefix", true};
constexpr Shape DNS_SERVERS{is_dns_server, "IP addresses or domain names", true};
constexpr Shape MTU{is_mtu, "a number from 576 to 65535", false};
constexpr Shape PORT{is_listen_port, "0 or a port number from 1024 to 65535", false};
constexpr Shape ENDPOINT{is_endpoint, "host:port or [IPv6]:port", false};
constexpr Shape KEEPALIVE{is_seconds, "a number of seconds from 0 to 65535, or off", false};

struct Allowed {
    std::string_view key;
    const Shape* shape;
};

constexpr std::array INTERFACE_SETTINGS{
    Allowed{"PrivateKey", &KEY}, Allowed{"Address", &IP_PREFIXES}, Allowed{"DNS", &DNS_SERVERS},
    Allowed{"MTU", &MTU},        Allowed{"ListenPort", &PORT},
};

constexpr std::array PEER_SETTINGS{
    Allowed{"PublicKey", &KEY},          Allowed{"PresharedKey", &KEY},
    Allowed{"AllowedIPs", &IP_PREFIXES}, Allowed{"Endpoint", &ENDPOINT},
    Allowed{"PersistentKeepalive", &KEEPALIVE},
};

// Settings wg-quick knows that are refused by name, so the message can say which one it was.
constexpr std::array HOOKS{std::string_view("PreUp"), std::string_view("PostUp"), std::string_view("PreDown"),
                           std::string_view("PostDown")};
constexpr std::array REFUSED_SETTINGS{std::string_view("Table"), std::string_view("SaveConfig"),
                                      std::string_view("FwMark")};

template <typename Names>
std::optional<std::string_view> known_name(const Names& names, std::string_view name)
{
    const auto found = std::find_if(names.begin(), names.end(), [&](std::string_view known) {
        return equal_ignoring_case(known, name);
    });
    return found == names.end() ? std::nullopt : std::optional<std::string_view>(*found);
}

std::string at_line(std::size_t line)
{
    return "line " + std::to_string(line + 1) + ": ";
}

// The message for a setting outside the allow-list. An unknown name is quoted only when it is a plain
// word: a line that is no setting at all (a bare key, say) is read as a name too.
std::string refusal(std::string_view name)
{
    if (const auto hook = known_name(HOOKS, name)) {
        return std::string(*hook) + " is not allowed: it would run a command as root";
    }
    if (const auto refused = known_name(REFUSED_SETTINGS, name)) {
        return std::string(*refused) + " is not allowed";
    }
    return is_plain_word(name) ? std::string(name) + " is not a setting this program allows"
                               : "a setting this program does not allow";
}

std::vector<std::string> item_texts(const vantrel::Value& value)
{
    if (const auto* items = std::get_if<vantrel::Items>(&value)) {
        std::vector<std::string> texts;
        for (const vantrel::Item& item : *items) {
            texts.push_back(vantrel::item_text(item));
        }
        return texts;
    }
    if (const auto* number = std::get_if<vantrel::Integer>(&value)) {
        return {std::to_string(*number)};
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return {*text};
    }
    return {};
}

// The items of one setting, checked against its shape. "off" for the keepalive is written as 0.
std::vector<std::string> checked_items(const Allowed& allowed, const vantrel::Value& value, const std::string& where)
{
    std::vector<std::string> items = item_texts(value);
    if (allowed.shape == &KEEPALIVE && items.size() == 1 && equal_ignoring_case(items.front(), "off")) {
        items.assign(1, std::string("0"));
    }
    if (items.empty() || (items.size() > 1 && !allowed.shape->list)) {
        throw RuleError(where + std::string(allowed.key) + " must hold one value");
    }
    for (const std::string& item : items) {
        if (!allowed.shape->fits(item)) {
            throw RuleError(where + std::string(allowed.key) + " must hold " + std::string(allowed.shape->expectation));
        }
    }
    return items;
}

std::size_t first_line_of(const vantrel::SectionRecord& record)
{
    return static_cast<std::size_t>(std::get<vantrel::Integer>(record.at(std::string(Vantrel::SECTION_FIRSTLINE))));
}

bool is_disabled(const vantrel::SectionRecord& record)
{
    const vantrel::Value* flag = record.find(std::string(Vantrel::SECTION_DISABLED));
    return flag != nullptr && std::get<bool>(*flag);
}

template <std::size_t N>
auto allowed_setting(const std::array<Allowed, N>& allowed_settings, std::string_view name)
{
    return std::find_if(allowed_settings.begin(), allowed_settings.end(),
                        [name](const Allowed& allowed) { return equal_ignoring_case(allowed.key, name); });
}

// Where an attribute of one section was read: the model's line of it in the interface's record, or in
// the record of one peer.
using AttributeLine = std::function<std::optional<vantrel::Integer>(const std::string& name)>;

// One section's settings in the allow-list's order. Names are matched in any letter case, as wg reads
// them; the same setting written in two cases is one setting.
template <std::size_t N>
Section checked_section(std::string header, const vantrel::SectionRecord& record,
                        const std::array<Allowed, N>& allowed_settings, const AttributeLine& line_of)
{
    std::array<std::optional<Setting>, N> found;
    for (const auto& [name, value] : record) {
        if (Vantrel::is_detail_name(name)) {
            continue;
        }
        const std::string where = at_line(static_cast<std::size_t>(line_of(name).value_or(first_line_of(record))));
        const auto allowed = allowed_setting(allowed_settings, name);
        if (allowed == allowed_settings.end()) {
            throw RuleError(where + refusal(name));
        }
        std::vector<std::string> items = checked_items(*allowed, value, where);
        std::optional<Setting>& setting = found[static_cast<std::size_t>(allowed - allowed_settings.begin())];
        if (setting && !allowed->shape->list) {
            throw RuleError(where + std::string(allowed->key) + " is given twice");
        }
        if (!setting) {
            setting = Setting{std::string(allowed->key), {}};
        }
        setting->items.insert(setting->items.end(), items.begin(), items.end());
    }
    Section section{std::move(header), {}};
    for (std::optional<Setting>& setting : found) {
        if (setting) {
            section.settings.push_back(std::move(*setting));
        }
    }
    return section;
}

// Every section header of the file must lie in the range of a section the model kept: one that is not
// was replaced by a later section (a second interface, or a peer with the same key or without one), and
// starting the tunnel without it would not be what the file says.
void require_every_section_kept(Vantrel& model)
{
    std::vector<bool> covered(model.lines.size(), false);
    auto cover = [&](const vantrel::SectionRecord& record) {
        const auto first = first_line_of(record);
        const auto last = static_cast<std::size_t>(
            std::get<vantrel::Integer>(record.at(std::string(Vantrel::SECTION_LASTLINE))));
        std::fill(covered.begin() + static_cast<std::ptrdiff_t>(first),
                  covered.begin() + static_cast<std::ptrdiff_t>(last) + 1, true);
    };
    const vantrel::SectionRecord interface_record = model.get_interface(true);
    if (!interface_record.empty()) {
        cover(interface_record);
    }
    for (const auto& [key, record] : model.get_peer_records(true, true)) {
        cover(record);
    }
    for (const vantrel::Integer header : model.get_header_lines()) {
        const auto i = static_cast<std::size_t>(header);
        if (!covered[i]) {
            throw RuleError(at_line(i) + "this section is replaced by a later one (a second [Interface], or a "
                                         "[Peer] with the same PublicKey or without one)");
        }
    }
}

Section checked_peer(Vantrel& model, const vantrel::PeerKey& key, const vantrel::SectionRecord& record)
{
    Section peer = checked_section("Peer", record, PEER_SETTINGS,
                                   [&](const std::string& name) { return model.get_peer_attr_line(key, name); });
    const bool has_key = std::any_of(peer.settings.begin(), peer.settings.end(),
                                     [](const Setting& s) { return s.key == "PublicKey"; });
    if (!has_key) {
        throw RuleError(at_line(first_line_of(record)) + "the [Peer] section has no PublicKey");
    }
    return peer;
}

// The model's parse errors in the rules' terms: the line counted from 1, and never the text of the file
// (the model's message quotes a section's name as written). Other errors of the model pass unchanged.
[[noreturn]] void throw_parse_refusal(const vantrel::ValueError& error)
{
    const std::string where = error.line() ? at_line(static_cast<std::size_t>(*error.line())) : std::string();
    switch (error.kind()) {
    case vantrel::ValueError::Kind::unsupported_section:
        throw RuleError(where + "only [Interface] and [Peer] sections are allowed");
    case vantrel::ValueError::Kind::peer_key_not_single:
        throw RuleError(where + "the section's PublicKey must be a single value");
    default:
        throw error;
    }
}

CheckedConfiguration checked_sections(Vantrel& model)
{
    require_usable(model);
    require_every_section_kept(model);
    const vantrel::SectionRecord interface_record = model.get_interface(true);
    if (is_disabled(interface_record)) {
        throw RuleError(at_line(first_line_of(interface_record)) + "the [Interface] section is disabled");
    }
    CheckedConfiguration configuration{checked_section("Interface", interface_record, INTERFACE_SETTINGS,
                                                       [&](const std::string& name) {
                                                           return model.get_interface_attr_line(name);
                                                       })};
    for (const auto& [key, record] : model.get_peer_records(false, true)) {
        configuration.push_back(checked_peer(model, key, record));
    }
    return configuration;
}

} // namespace

bool is_usable(vantrel::Vantrel& model)
{
    return !model.get_interface().empty() && !model.get_peers().empty();
}

void require_usable(vantrel::Vantrel& model)
{
    if (!is_usable(model)) {
        throw RuleError("not a usable configuration: it needs an [Interface] section with a setting and an "
                        "enabled [Peer]");
    }
}

CheckedConfiguration check_configuration(std::string_view bytes)
{
    if (bytes.size() > MAX_CONFIGURATION_BYTES) {
        throw RuleError("the configuration is larger than " + std::to_string(MAX_CONFIGURATION_BYTES) + " bytes");
    }
    Vantrel model("configuration");
    model.read_data(bytes);
    return check_configuration(model);
}

CheckedConfiguration check_configuration(Vantrel& parsed)
{
    try {
        return checked_sections(parsed);
    } catch (const vantrel::ValueError& error) {
        throw_parse_refusal(error);
    }
}

std::string render(const CheckedConfiguration& configuration)
{
    std::string text;
    for (const Section& section : configuration) {
        if (!text.empty()) {
            text += '\n';
        }
        text += "[" + section.header + "]\n";
        for (const Setting& setting : section.settings) {
            text += setting.key + " = ";
            for (std::size_t i = 0; i < setting.items.size(); ++i) {
                if (i > 0) {
                    text += ", ";
                }
                text += setting.items[i];
            }
            text += '\n';
        }
    }
    return text;
}

} // namespace brenx::tunnel
