#pragma once

// The helper's own folder (root's, 0700): for every tunnel started through the helper, the rebuilt
// configuration wg-quick read and an owner record (records.h). The record is what lets a user stop only
// tunnels this user started; the index tells a record whose interface has gone (and whose name another
// interface may have taken since) from a live one.
//
// Two locks keep helpers apart. The state lock (on the folder) is held while records are read or
// changed, never while wg-quick starts a tunnel, so other users' `down` and `list` wait for no start.
// The start lock (StartLock) is held by a start from its checks against what runs to its record, so
// starts take turns and each one's checks see every tunnel started before it.

#include "helper/records.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace brenx::helper {

// The state folder, created when missing, opened and checked to be root's own (0700): a descriptor the
// caller closes. Throws a Failure otherwise.
int open_state_folder();

// A file of the state folder that only locks are taken on, created when missing: a regular file, never a
// link or a FIFO planted there. A descriptor the caller closes; throws a Failure otherwise.
int open_lock_file(const std::string& file_name);

class StateFolder {
public:
    // Opens the folder and holds the state lock until destroyed, waiting at most LOCK_WAIT_MS for it.
    StateFolder();
    ~StateFolder();
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;

    static std::string configuration_path(const std::string& name);
    void write_configuration(const std::string& name, const std::string& text) const;
    // The rebuilt configuration; empty when there is none.
    std::string configuration(const std::string& name) const;
    void write_owner(const std::string& name, const Owner& owner) const;
    std::optional<Owner> owner(const std::string& name) const;
    // The names of every tunnel with a record.
    std::vector<std::string> names() const;
    void remove(const std::string& name) const;
    // Whether another helper holds the start lock: a record of an unfinished start may be its own.
    bool start_under_way() const;

private:
    void write_file(const std::string& file_name, const std::string& text) const;
    std::string read_file(const std::string& file_name, std::size_t limit) const;

    int fd_ = -1;
};

// The start lock, held until destroyed; waits at most LOCK_WAIT_MS for it.
class StartLock {
public:
    StartLock();
    ~StartLock();
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace brenx::helper
