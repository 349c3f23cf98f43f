/*
 * Cuts attribute lines into name, value and comment, and classifies stored lines after cleaning
 * them, which split_parts, attribute_name and parse_line leave to their callers.
 */
#include "vantrel/line_reading.h"

#include "vantrel/text.h"

#include <string>

namespace vantrel {

LineParts split_parts(std::string_view line)
{
    const std::size_t equals = line.find('=');
    const std::string_view value_part = equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
    // The '#' is sought only after the '=', so "a#b = 1, 2 # x" gives the name "a#b", the value
    // "1, 2" and the comment "# x". Without a '=' the whole line is the name.
    const std::size_t hash = value_part.find('#');
    return {text::trim(line.substr(0, equals)), text::trim(value_part.substr(0, hash)),
            hash == std::string_view::npos ? std::string_view() : value_part.substr(hash)};
}

std::string_view attribute_name(std::string_view line)
{
    return text::trim(line.substr(0, line.find('=')));
}

ParsedLine Vantrel::parse_line(std::string_view line)
{
    const LineParts parts = split_parts(line);
    ParsedLine parsed{std::string(parts.name), {}, std::string(parts.comment)};
    split_value(parts.value, [&](auto&& item) { parsed.items.emplace_back(std::forward<decltype(item)>(item)); });
    return parsed;
}

LineClass line_class(std::string_view line)
{
    std::string buffer;
    return classify(text::clean_line(line, buffer));
}

LineAsRead read_back(std::string_view line)
{
    std::string buffer;
    const std::string_view cleaned = text::clean_line(line, buffer);
    const LineClass kind = classify(cleaned);
    // Parsing takes the cleaned text, so the name carries no disabled marker.
    return {kind, kind == LineClass::attribute ? Vantrel::parse_line(cleaned) : ParsedLine{}};
}

} // namespace vantrel
