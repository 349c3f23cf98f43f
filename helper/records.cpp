/*
 * Writes and reads the one-line owner record, and decides what a record means from its namespace,
 * its stored index and the interface found now. Index 0 marks a start that has not recorded its
 * interface yet, and it takes a separate path in the decision.
 */
#include "helper/records.h"

#include "tunnel/number.h"

#include <vector>

namespace brenx::helper {

std::string format_owner(const Owner& owner)
{
    return std::to_string(owner.uid) + " " + std::to_string(owner.interface_index) + " "
           + std::to_string(owner.network_namespace.device) + " " + std::to_string(owner.network_namespace.inode) + "\n";
}

std::optional<Owner> parse_owner(std::string_view text)
{
    // The newline comes last, so a record cut short fails here.
    if (!text.ends_with('\n')) {
        return std::nullopt;
    }
    text.remove_suffix(1);
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t blank = text.find(' ', start);
        // At the last field blank is npos, and the oversized count takes the rest. Two blanks in a
        // row give an empty field, which makes the count wrong.
        fields.push_back(text.substr(start, blank - start));
        if (blank == std::string_view::npos) {
            break;
        }
        start = blank + 1;
    }
    if (fields.size() != 4) {
        return std::nullopt;
    }
    const auto uid = tunnel::parse_number<uid_t>(fields[0]);
    const auto index = tunnel::parse_number<long>(fields[1]);
    const auto device = tunnel::parse_number<unsigned long long>(fields[2]);
    const auto inode = tunnel::parse_number<unsigned long long>(fields[3]);
    if (!uid || !index || *index < 0 || !device || !inode) {
        return std::nullopt;
    }
    return Owner{*uid, *index, {*device, *inode}};
}

Settlement settle(const Owner& owner, const NetworkNamespace& here, std::optional<long> index, bool starts_settled,
                  const std::function<bool()>& holds_key)
{
    // Tested first, because an index from another namespace says nothing about the interfaces
    // here.
    if (owner.network_namespace != here) {
        return Settlement::foreign;
    }
    if (owner.interface_index == 0) {
        if (!starts_settled) {
            return Settlement::pending;
        }
        // The key is asked for only when an interface exists and no start is under way.
        return index && holds_key() ? Settlement::complete : Settlement::remove;
    }
    // An empty index equals no number. A record of 7 is removed when the interface is gone, and
    // also when one of the same name now has index 9.
    return index == owner.interface_index ? Settlement::live : Settlement::remove;
}

} // namespace brenx::helper
