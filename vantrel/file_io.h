#pragma once

// The model's contact with the file system: reading a file whole and replacing a file whole. Paths are
// UTF-8 text. Failures are std::system_error with the system's error code and the path in the message.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace vantrel {

// Why a file was refused before any of it was read. Thrown as std::system_error with a code of
// read_refusal_category(), so callers tell these apart from the system's own errors.
enum class ReadRefusal { not_regular_file = 1, too_large };

const std::error_category& read_refusal_category();
std::error_code make_error_code(ReadRefusal refusal);

// Reads a regular file whole. Anything else (a FIFO, a device, a socket; a folder fails with the
// system's own error) is refused without waiting: a FIFO with no writer never blocks the caller. A file
// larger than `max_bytes` is refused before any of it is read, also when it grows while it is read.
std::string read_file_bytes(const std::string& path,
                            std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

struct FileMode {
    // Creation mode of a file that did not exist; the umask applies as to any new file (ignored where
    // there are no such bits).
    unsigned new_file_bits;
    // An existing target keeps its own bits instead, and its owner and group where the writer may set them.
    bool keep_existing_bits;
    // A symbolic link as target: replace the file it points to, or the link itself.
    bool follow_links = true;
    // An existing target is replaced; when false, a target that exists when the new file is put in
    // place fails the call with the system's "file exists" error and stays as it was.
    bool replace_existing = true;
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
