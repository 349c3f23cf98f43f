#!/usr/bin/python3
"""Runs a command with the process state an attacker can leave for a program started through pkexec:
hostile_caller.py [--ignore-sigchld] [--pending-alarm] [--scheduling] [--pinned] -- COMMAND...

--ignore-sigchld  SIGCHLD ignored (children are reaped behind the program's back)
--pending-alarm   an interval timer armed every 50 ms with SIGALRM blocked, so that one is pending
--scheduling      a timer slack of 5 s, SCHED_IDLE, nice 19, the idle I/O class, oom_score_adj 1000
                  and an extra open file (descriptor 9)
--pinned          pinned to CPU 0, with soft limits of 0 for locked memory, pending signals and
                  message queues
"""
import ctypes
import os
import resource
import signal
import sys

PR_SET_TIMERSLACK = 29
IOPRIO_WHO_PROCESS = 1
IOPRIO_CLASS_IDLE = 3
SYS_IOPRIO_SET = 251  # x86-64


def hostile_scheduling():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_TIMERSLACK, ctypes.c_ulong(5_000_000_000), 0, 0, 0) != 0:
        sys.exit("prctl failed")
    os.sched_setscheduler(0, os.SCHED_IDLE, os.sched_param(0))
    os.nice(19)
    libc.syscall(SYS_IOPRIO_SET, IOPRIO_WHO_PROCESS, 0, IOPRIO_CLASS_IDLE << 13)
    with open("/proc/self/oom_score_adj", "w") as oom:
        oom.write("1000")
    os.dup2(os.open("/dev/null", os.O_RDONLY), 9)  # left open (not close-on-exec)
    os.set_inheritable(9, True)


def pinned():
    os.sched_setaffinity(0, {0})
    for limit in (resource.RLIMIT_MEMLOCK, resource.RLIMIT_SIGPENDING, resource.RLIMIT_MSGQUEUE):
        resource.setrlimit(limit, (0, resource.getrlimit(limit)[1]))


def main():
    split = sys.argv.index("--")
    options, command = sys.argv[1:split], sys.argv[split + 1:]
    if "--ignore-sigchld" in options:
        signal.signal(signal.SIGCHLD, signal.SIG_IGN)
    if "--pending-alarm" in options:
        signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGALRM])
        signal.setitimer(signal.ITIMER_REAL, 0.05, 0.05)
    if "--scheduling" in options:
        hostile_scheduling()
    if "--pinned" in options:
        pinned()
    os.execv(command[0], command)


main()
