#!/usr/bin/env python3
"""Prints the peak resident set (VmHWM, KiB) of a program run with a file as standard input.

    bench/peak_memory.py <program> <input-file>

run-process.sh uses it where GNU time (/usr/bin/time -v) is missing. The program runs traced
and is stopped on its way out, while its memory is still mapped, to read VmHWM from
/proc/<pid>/status. (The rusage of a child started from here would not do: the high-water mark
that it reports includes the memory of this interpreter, which the child has before its exec.)
Linux only; needs ptrace to be permitted.
"""
import ctypes
import os
import sys

PTRACE_TRACEME = 0
PTRACE_CONT = 7
PTRACE_SETOPTIONS = 0x4200
PTRACE_O_TRACEEXIT = 0x40


def main():
    program, input_file = sys.argv[1], sys.argv[2]
    libc = ctypes.CDLL(None, use_errno=True)
    libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
    pid = os.fork()
    if pid == 0:
        os.dup2(os.open(input_file, os.O_RDONLY), 0)
        os.dup2(os.open(os.devnull, os.O_WRONLY), 1)
        libc.ptrace(PTRACE_TRACEME, 0, None, None)
        os.execv(program, [program])
    os.waitpid(pid, 0)  # stopped at the exec, in its own new memory
    libc.ptrace(PTRACE_SETOPTIONS, pid, None, ctypes.c_void_p(PTRACE_O_TRACEEXIT))
    libc.ptrace(PTRACE_CONT, pid, None, None)
    os.waitpid(pid, 0)  # stopped on its way out
    with open(f"/proc/{pid}/status") as status:
        peak = next(line.split()[1] for line in status if line.startswith("VmHWM:"))
    libc.ptrace(PTRACE_CONT, pid, None, None)
    _, code = os.waitpid(pid, 0)
    if os.waitstatus_to_exitcode(code) != 0:
        sys.exit(f"{program} failed")
    print(peak)
    return 0


if __name__ == "__main__":
    sys.exit(main())
