#pragma once

// Builds models from inline text, so each test shows its file where it checks it.

#include "vantrel/vantrel.h"

#include <sstream>
#include <string>
#include <vector>

namespace test_support {

// A file whose peer A has an attribute line after an empty line, so that it lies in peer B's range.
inline const std::string WORKED_EXAMPLE = "# main\n"
                                          "[Interface]\n"
                                          "Foo = 1\n"
                                          "\n"
                                          "# peer A\n"
                                          "[Peer]\n"
                                          "PublicKey = A\n"
                                          "\n"
                                          "Bar = x\n"
                                          "[Peer]\n"
                                          "PublicKey = B\n"
                                          "\n"
                                          "\n";

inline std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

inline vantrel::Vantrel model(const std::string& text)
{
    vantrel::Vantrel m("/nonexistent/test.conf");
    m.lines = split(text);
    m.invalidate_data();
    return m;
}

inline vantrel::Integer integer(const vantrel::Value& value)
{
    return std::get<vantrel::Integer>(value);
}

inline std::string text(const vantrel::Value& value)
{
    return std::get<std::string>(value);
}

inline std::string joined(const vantrel::Vantrel& m)
{
    std::string result;
    for (const auto& line : m.lines) {
        result += line + "\n";
    }
    return result;
}

inline std::pair<vantrel::Integer, vantrel::Integer> range(const vantrel::SectionRecord& record)
{
    return {integer(record.at("_index_firstline")), integer(record.at("_index_lastline"))};
}

} // namespace test_support
