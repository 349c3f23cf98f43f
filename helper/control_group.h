#pragma once

// A user with a delegated cgroup could move the helper into it and freeze it while it holds the state
// lock (every other user's helper waits, then fails), or end it half-way through a start with
// cgroup.kill. The helper first moves itself into a group of root's own.

namespace brenx::helper {

// Joins the root-owned group brenx-tunnel at the top of the cgroup v2 hierarchy (made when missing).
// Does nothing where no cgroup v2 hierarchy is mounted; throws a Failure when one is but cannot be joined.
void join_own_control_group();

} // namespace brenx::helper
