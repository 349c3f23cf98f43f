#include "vantrel/written_lines.h"

#include "vantrel/line_reading.h"
#include "vantrel/text.h"

#include <algorithm>

namespace vantrel {

namespace {

// A line break would smuggle in lines of its own (a header, a PostUp command) that the next read takes
// as the file's content.
void require_single_line(std::string_view text)
{
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        throw ValueError(ValueError::Kind::reads_differently,
                         "A line break is not allowed in a written name, value or comment");
    }
}

// The line as an attribute line named `name`, as reading sees it.
ParsedLine read_attribute_line(std::string_view line, std::string_view name)
{
    require_single_line(line);
    LineAsRead read = read_back(line);
    if (read.kind != LineClass::attribute || read.attribute.name != name) {
        throw ValueError(ValueError::Kind::reads_differently, "A written name would read back as something else");
    }
    return std::move(read.attribute);
}

bool same_texts(const Items& read, const Items& written)
{
    return std::equal(read.begin(), read.end(), written.begin(), written.end(),
                      [](const Item& a, const Item& b) { return item_text(a) == item_text(b); });
}

} // namespace

void require_comment_line(const std::optional<std::string>& comment)
{
    if (!comment) {
        return;
    }
    const std::string_view trimmed = text::trim(*comment);
    if (trimmed.empty() || trimmed.front() != '#') {
        throw ValueError(ValueError::Kind::invalid_comment, "A comment needs to start with a \"#\"");
    }
    require_single_line(*comment);
    // A bare "#!" is what an empty line of a disabled peer reads back as, and enabling empties it.
    std::string buffer;
    if (text::clean_line(*comment, buffer) != trimmed || trimmed == text::trim(text::DISABLED_MARKER)) {
        throw ValueError(ValueError::Kind::reads_differently, "A written comment would read back as something else");
    }
}

Items written_items(const Item& value)
{
    const auto* written = std::get_if<std::string>(&value);
    if (written == nullptr || written->find(',') == std::string::npos) {
        return {value};
    }
    Items pieces;
    std::string_view rest = *written;
    for (;;) {
        const std::size_t comma = rest.find(',');
        const std::string_view piece = text::trim(rest.substr(0, comma));
        if (!piece.empty()) {
            pieces.emplace_back(std::string(piece));
        }
        if (comma == std::string_view::npos) {
            return pieces;
        }
        rest.remove_prefix(comma + 1);
    }
}

void require_attribute_line(std::string_view line, std::string_view name, const Items& items)
{
    if (!same_texts(read_attribute_line(line, name).items, items)) {
        throw ValueError(ValueError::Kind::reads_differently, "A written value would read back as something else");
    }
}

void require_key_line(std::string_view line, std::string_view name, const Item& key)
{
    if (read_attribute_line(line, name).items != Items{key}) {
        throw ValueError(ValueError::Kind::reads_differently, "A written key would read back as something else");
    }
}

} // namespace vantrel
