#pragma once

// The caller's resource limits reach the helper through pkexec and would reach wg-quick and the
// wireguard-go it leaves running (a file-size limit, say, could cut a tool off half-way through changing
// the system's DNS; a CPU-time limit would end the tunnel hours later).

namespace brenx::helper {

// Raises each limit the helper and its tools depend on to what they need, the hard limit too where the
// caller lowered it. Throws a Failure naming the limit when a hard limit is too low and cannot be raised
// (root without CAP_SYS_RESOURCE): before anything is written. The soft limits of locked memory, pending
// signals and message queues are set back to their hard limits.
void raise_limits();

} // namespace brenx::helper
