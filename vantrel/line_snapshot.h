#pragma once

// The lines as they stood when they were parsed, copied into one buffer. Records are built from the parse
// on demand, long after it; reading them from here keeps them what the parse saw even when `lines`
// changed since without invalidate_data. One buffer costs two allocations where copies of the lines
// would cost one for each line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

class LineSnapshot {
public:
    explicit LineSnapshot(const std::vector<std::string>& lines)
    {
        std::size_t total = 0;
        for (const std::string& line : lines) {
            total += line.size();
        }
        text_.reserve(total);
        ends_.reserve(lines.size());
        for (const std::string& line : lines) {
            text_ += line;
            ends_.push_back(text_.size());
        }
    }

    std::size_t size() const { return ends_.size(); }

    std::string_view operator[](std::size_t i) const
    {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(begin, ends_[i] - begin);
    }

private:
    std::string text_;
    std::vector<std::size_t> ends_; // where each line ends in text_
};

} // namespace vantrel
