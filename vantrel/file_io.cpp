/*
 * Gives refused reads their own error category and follows symbolic links to the file a path
 * finally names. make_error_code pairs a refusal's number with the category, whose message() turns
 * it back into words. Link resolving is separate: its failures carry system codes and the path
 * first passed in.
 */
#include "vantrel/file_io.h"

#include <filesystem>
#include <system_error>

namespace vantrel {

namespace {

class ReadRefusalCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "vantrel read refusal"; }
    std::string message(int code) const override
    {
        switch (static_cast<ReadRefusal>(code)) {
        case ReadRefusal::not_regular_file:
            return "not a regular file";
        case ReadRefusal::too_large:
            return "too large";
        }
        return "refused";
    }
};

} // namespace

const std::error_category& read_refusal_category()
{
    // Error codes compare categories by address, so all callers must share this one instance.
    static const ReadRefusalCategory category;
    return category;
}

std::error_code make_error_code(ReadRefusal refusal)
{
    return {static_cast<int>(refusal), read_refusal_category()};
}

} // namespace vantrel

namespace vantrel::detail {

namespace fs = std::filesystem;

namespace {

fs::path to_path(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string to_utf8(const fs::path& p)
{
    const std::u8string u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
}

} // namespace

std::string resolve_links(const std::string& path)
{
    // The same bound as the kernel's, so a loop of links fails instead of spinning.
    constexpr int kMaxHops = 40;
    fs::path current = to_path(path);
    for (int hop = 0; hop < kMaxHops; ++hop) {
        std::error_code ec;
        // A failed status check also counts as no link, so a path that does not exist yet comes
        // back as the result.
        if (!fs::is_symlink(fs::symlink_status(current, ec))) {
            return to_utf8(current);
        }
        const fs::path target = fs::read_symlink(current, ec);
        if (ec) {
            throw_system_error(ec.value(), path);
        }
        // A relative target counts from the link's own folder: /a/b pointing to c/d gives /a/c/d.
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    throw_system_error(static_cast<int>(std::errc::too_many_symbolic_link_levels), path);
}

} // namespace vantrel::detail
