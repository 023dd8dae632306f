#!/usr/bin/env python3
"""Runs the ogden-fit binary with a pseudo terminal as standard input.

A run that reads the native data set from a terminal says once on standard
error what it reads and how to end it, then reads what is typed as it reads a
pipe: the report and the other messages are those of the same data piped in.
A table read from the terminal ("-") says the same of the table, and ends at
the first end of input. A run at a terminal that reads FILE, or --help, says
nothing of the terminal.

Usage: run_at_terminal.py BINARY DATA_FILE
Exit status 0 when all holds, 1 with what differs, 77 (a skip) where no
pseudo terminal can be opened.
"""

import os
import subprocess
import sys

HINT = ("ogden-fit: reading the data set from the terminal: type the header N,U,P,E and one "
        "strain,stress pair per point, then Ctrl-D at the start of a line to end it (or give "
        "FILE; see 'ogden-fit --help')\n")
TABLE_HINT = ("ogden-fit: reading the uniaxial table from the terminal: type a strain and a "
              "stress on each line, then Ctrl-D at the start of a line to end it\n")
TABLE = b"0 0\n0.1 0.3\n0.2 0.5\n0.4 0.8\n0.8 1.3\n"  # typed as one table
END_OF_INPUT = b"\x04"  # VEOF of a terminal in canonical mode, at the start of a line
RUN_TIMEOUT_SECONDS = 30  # a run of the bundled example takes well under a second


def at_terminal(binary, args, typed):
    """Runs binary with args, typing `typed` then the end of input at its terminal."""
    import pty  # POSIX only; imported here so that a missing module is a skip
    import termios
    leader, follower = pty.openpty()
    try:
        # No echo: nothing reads it back, and a full buffer of it would stall
        # the terminal.
        modes = termios.tcgetattr(follower)
        modes[3] &= ~termios.ECHO
        termios.tcsetattr(follower, termios.TCSANOW, modes)
        run = subprocess.Popen([binary] + args, stdin=follower, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
        os.close(follower)
        follower = -1
        os.write(leader, typed)
        os.write(leader, END_OF_INPUT)
        out, err = run.communicate(timeout=RUN_TIMEOUT_SECONDS)
        return out, err, run.returncode
    finally:
        if follower >= 0:
            os.close(follower)
        os.close(leader)


def main():
    binary, data_file = sys.argv[1], sys.argv[2]
    try:
        import pty  # noqa: F401
        os.close(os.openpty()[0])
    except (ImportError, OSError) as failure:
        print(f"skipped: no pseudo terminal can be opened ({failure})")
        return 77
    with open(data_file, "rb") as data:
        typed = data.read()
    piped = subprocess.run([binary], input=typed, capture_output=True,
                           timeout=RUN_TIMEOUT_SECONDS)
    failures = []
    out, err, status = at_terminal(binary, [], typed)
    if (out, status) != (piped.stdout, piped.returncode):
        failures.append(f"the report at a terminal differs from the piped one (status {status})")
    if err != HINT.encode() + piped.stderr:
        failures.append(f"standard error at a terminal: {err!r}")
    table_args = ["--uniaxial", "-", "--terms", "1"]
    piped = subprocess.run([binary] + table_args, input=TABLE, capture_output=True,
                           timeout=RUN_TIMEOUT_SECONDS)
    out, err, status = at_terminal(binary, table_args, TABLE)
    if (out, err, status) != (piped.stdout, TABLE_HINT.encode() + piped.stderr,
                              piped.returncode):
        failures.append(f"a table at a terminal: status {status}, standard error {err!r}")
    for args in ([data_file], ["--help"]):
        out, err, status = at_terminal(binary, args, b"")
        if HINT.encode() in err or status != 0:
            failures.append(f"{args}: status {status}, standard error {err!r}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
