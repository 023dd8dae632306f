#!/usr/bin/env python3
"""Checks that every example run in README.md and docs/*.md is a real run.

The convention for an example run, the only form in which the documents show
what the program prints:

    ```console
    $ ogden-fit ARGS...
    ...standard output, exactly...
    ...then standard error, exactly...
    [exit status N]
    ```

- The block opens with a line of exactly ```console and holds one run.
- Its first line is `$ ogden-fit` and the arguments, as POSIX shell words
  (quotes as in sh), optionally ending in `< FILE` for standard input; without
  it standard input is empty (/dev/null).
- Then, line for line, what the run prints: all of standard output, then all
  of standard error, then `[exit status N]` when the status N is not 0.
- Paths are those of the repository root. The run reads a copy of the
  repository's examples/, tests/ and docs/ folders in a temporary folder and
  runs there, so that a chart (--plot NAME.svg) is written there and never
  into the source tree.

Beside the runs, the documents are held to three rules: a fenced block of
another kind shows no output (no line that begins "ogden-fit: " or "ANSER"),
the README's Quick start opens with a block of the two commands, the second
being the test command .ci/run runs, and every option of --help is described
in the manual page and in a topic page under docs/.

Usage: check_examples.py BINARY SOURCE_DIR
Exit status 0 when everything agrees; 1 with a diff of each difference.
"""

import difflib
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

FENCE = "```"
COPIED_FOLDERS = ("examples", "tests", "docs")  # what the runs may read
RUN_TIMEOUT_SECONDS = 60  # a run of the documents takes well under a second
OUTPUT_LEADS = ("ogden-fit: ", "ANSER ")  # lines that only a run prints


def fenced_blocks(text):
    """Yields (info string, first line number, lines) of each fenced block."""
    lines = text.split("\n")
    k = 0
    while k < len(lines):
        stripped = lines[k].strip()
        if stripped.startswith(FENCE):
            info = stripped[len(FENCE):].strip()
            indent = len(lines[k]) - len(lines[k].lstrip())
            start = k + 1
            k += 1
            while k < len(lines) and lines[k].strip() != FENCE:
                k += 1
            body = [line[indent:] if line[:indent].strip() == "" else line
                    for line in lines[start:k]]
            yield info, start + 1, body
        k += 1


def parse_command(line):
    """The arguments and the standard input file of a `$ ogden-fit` line."""
    words = shlex.split(line[2:])
    if not words or words[0] != "ogden-fit":
        raise ValueError("the run must begin '$ ogden-fit'")
    words = words[1:]
    stdin = None
    if len(words) >= 2 and words[-2] == "<":
        stdin = words[-1]
        words = words[:-2]
    if "<" in words or ">" in words or "|" in words:
        raise ValueError("only '< FILE' at the end may redirect")
    return words, stdin


def run(binary, work, args, stdin):
    """What the run prints, in the convention's order, as a list of lines."""
    # os.open, unlike open, also opens a directory, which the reader refuses.
    source = os.open(work / stdin, os.O_RDONLY) if stdin else subprocess.DEVNULL
    try:
        done = subprocess.run([binary] + args, cwd=work, stdin=source, capture_output=True,
                              timeout=RUN_TIMEOUT_SECONDS)
    finally:
        if stdin:
            os.close(source)
    text = done.stdout.decode("utf-8", "backslashreplace")
    text += done.stderr.decode("utf-8", "backslashreplace")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    else:
        lines.append("[no line end]")
    if done.returncode != 0:
        lines.append(f"[exit status {done.returncode}]")
    return lines


def check_runs(binary, root, work, documents):
    """The number of runs checked and a list of failures."""
    failures = []
    runs = 0
    for document in documents:
        name = document.relative_to(root)
        for info, line, body in fenced_blocks(document.read_text(encoding="utf-8")):
            where = f"{name}:{line}"
            if info != "console":
                shown = [b for b in body if b.startswith(OUTPUT_LEADS)]
                if shown:
                    failures.append(f"{where}: output outside a console block: {shown[0]!r}")
                continue
            if not body or not body[0].startswith("$ "):
                failures.append(f"{where}: a console block must begin '$ ogden-fit'")
                continue
            try:
                args, stdin = parse_command(body[0])
            except ValueError as error:
                failures.append(f"{where}: {error}")
                continue
            runs += 1
            actual = run(binary, work, args, stdin)
            expected = body[1:]
            if actual != expected:
                diff = difflib.unified_diff(expected, actual, "as documented", "as run",
                                            lineterm="")
                failures.append(f"{where}: {body[0]}\n" + "\n".join(diff))
    return runs, failures


def check_quick_start(root):
    """Failures of the README's Quick start against .ci/run."""
    readme = (root / "README.md").read_text(encoding="utf-8")
    blocks = list(fenced_blocks(readme))
    if not blocks:
        return ["README.md: no code block"]
    commands = [line for line in blocks[0][2] if line.strip()]
    if len(commands) != 2:
        return [f"README.md:{blocks[0][1]}: the first block holds {len(commands)} commands, not 2"]
    ci = (root / ".ci" / "run").read_text(encoding="utf-8").split("\n")
    if commands[1] not in ci:
        return [f"README.md:{blocks[0][1]}: .ci/run does not run {commands[1]!r}"]
    return []


def check_options(binary, root):
    """Failures for options of --help that the manual or the topic pages leave out."""
    usage = subprocess.run([binary, "--help"], capture_output=True, text=True).stdout
    options = sorted(set(re.findall(r"(?<![\w-])--?[a-z][a-z-]*", usage)))
    manual = (root / "docs" / "ogden-fit.1").read_text(encoding="utf-8").replace("\\-", "-")
    topics = "".join(p.read_text(encoding="utf-8") for p in sorted((root / "docs").glob("*.md")))
    failures = []
    for option in options:
        if not re.search(r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", manual):
            failures.append(f"docs/ogden-fit.1: option {option} is not described")
        if f"`{option}" not in topics:
            failures.append(f"docs/*.md: option {option} is not described")
    return failures


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().split("\n")[-2], file=sys.stderr)
        return 1
    binary = str(pathlib.Path(sys.argv[1]).resolve())
    root = pathlib.Path(sys.argv[2]).resolve()
    documents = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    with tempfile.TemporaryDirectory() as scratch:
        work = pathlib.Path(scratch)
        for folder in COPIED_FOLDERS:
            shutil.copytree(root / folder, work / folder, symlinks=True)
        runs, failures = check_runs(binary, root, work, documents)
    failures += check_quick_start(root)
    failures += check_options(binary, root)
    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{runs} example runs in {len(documents)} documents; {len(failures)} failures")
    return 1 if failures or runs == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
