#include "vantrel/file_io.h"

#include <filesystem>
#include <system_error>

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
        if (!fs::is_symlink(fs::symlink_status(current, ec))) {
            return to_utf8(current);
        }
        const fs::path target = fs::read_symlink(current, ec);
        if (ec) {
            throw_system_error(ec.value(), path);
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    throw_system_error(static_cast<int>(std::errc::too_many_symbolic_link_levels), path);
}

} // namespace vantrel::detail
