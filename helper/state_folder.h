#pragma once

// The helper's own folder (root's, 0700): for every tunnel started through the helper, the rebuilt
// configuration wg-quick read and an owner record, the caller's uid and the network interface's index.
// The record is what lets a user stop only tunnels this user started; the index tells a record whose
// interface has gone (and whose name another interface may have taken since) from a live one.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace brenx::helper {

struct Owner {
    uid_t uid = 0;
    long interface_index = 0; // 0 until the tunnel runs
};

class StateFolder {
public:
    // Creates the folder when missing, refuses one that is not root's own, and holds a lock on it until
    // destroyed, so helpers started at once by several windows take turns (waiting at most 90 seconds).
    StateFolder();
    ~StateFolder();
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;

    std::string configuration_path(const std::string& name) const;
    void write_configuration(const std::string& name, const std::string& text) const;
    // The rebuilt configuration; empty when there is none.
    std::string configuration(const std::string& name) const;
    void write_owner(const std::string& name, const Owner& owner) const;
    std::optional<Owner> owner(const std::string& name) const;
    // The names of every tunnel with a record.
    std::vector<std::string> names() const;
    void remove(const std::string& name) const;

private:
    void write_file(const std::string& file_name, const std::string& text) const;
    std::string read_file(const std::string& file_name, std::size_t limit) const;

    int fd_ = -1;
};

} // namespace brenx::helper
