#pragma once

// The model's contact with the file system: reading a file whole and replacing a file whole. Paths are
// UTF-8 text. Failures are std::system_error with the system's error code and the path in the message.

#include <string>
#include <string_view>

namespace vantrel {

std::string read_file_bytes(const std::string& path);

struct FileMode {
    // Creation mode of a file that did not exist; the umask applies as to any new file (ignored where
    // there are no such bits).
    unsigned new_file_bits;
    // An existing target keeps its own bits instead, and its owner and group where the writer may set them.
    bool keep_existing_bits;
    // A symbolic link as target: replace the file it points to, or the link itself.
    bool follow_links = true;
};

// Writes `content` to a new file beside the target, flushes it to disk and renames it over the target,
// so the target holds either its old or its new content, never a mix. A target that is a symbolic link
// is followed (the file it points to is replaced and the link stays) unless the mode says otherwise.
// On failure the target is untouched and no temporary file is left behind.
void replace_file(const std::string& path, std::string_view content, FileMode mode);

namespace detail {
// The file a path finally names after following symbolic links (the path itself when it is no link).
std::string resolve_links(const std::string& path);
[[noreturn]] void throw_system_error(int code, const std::string& path);
} // namespace detail

} // namespace vantrel
