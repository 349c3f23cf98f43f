#include "vantrel/line_reading.h"

#include "vantrel/text.h"

#include <string>

namespace vantrel {

LineClass classify(std::string_view cleaned)
{
    if (cleaned.empty()) {
        return LineClass::empty;
    }
    if (cleaned.front() == '[') {
        return LineClass::header;
    }
    return cleaned.front() == '#' ? LineClass::comment : LineClass::attribute;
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
    return {kind, kind == LineClass::attribute ? Vantrel::parse_line(cleaned) : ParsedLine{}};
}

} // namespace vantrel
