#include "vantrel/line_reading.h"

#include "vantrel/text.h"

#include <string>

namespace vantrel {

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
