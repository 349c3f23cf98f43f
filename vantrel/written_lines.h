#pragma once

// Checks on the lines the editing operations write: each must read back as what it was written for, so
// that a name, value or comment handed to the model can never turn into a header, a comment, another
// name or other items when the file is read again. Every check throws ValueError and changes nothing.

#include "vantrel/vantrel.h"

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// A leading comment: its first non-blank character is "#", and reading sees it exactly as written (no
// disabled marker in it that reading would remove, and not the bare "#!" of a disabled empty line).
void require_comment_line(const std::optional<std::string>& comment);

// The items a written value stands for. A text holding commas is written as an attribute list, so it
// stands for its trimmed pieces, which must all be non-empty to read back; anything else is the one item.
Items written_items(const Item& value);

// A line written as the attribute `name` with `items`. Items compare by their text: a digits-only text
// reads back as the whole number it spells, which is written the same way.
void require_attribute_line(std::string_view line, std::string_view name, const Items& items);

// A line written as the attribute `name` with the one item `key`, which must read back as the same kind
// of key with the same value, or the peer would not be found under it.
void require_key_line(std::string_view line, std::string_view name, const Item& key);

} // namespace vantrel
