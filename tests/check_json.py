#!/usr/bin/env python3
"""Checks --json against the text outputs of the same runs.

Each golden run whose NAME.args holds --json is run twice, with --json and
without it, in the golden folder with NAME.in on standard input. The document
must be strict JSON in UTF-8 (no NaN or Infinity, no byte that is not UTF-8)
of the format it names, and say what the report says:
- the same exit status, which the document states too;
- the same standard error, whose warning lines are the warnings' messages in
  their order, each with a code and a category;
- the report's count, S and e, and its six-digit b and alpha lines and Abaqus
  line, are the document's numbers rounded to six significant digits (a
  value that is not finite is null with the report's text beside it);
- the card's text is the report's card, as --card prints it.
A batch's JSON Lines are checked document by document against the
report under each specimen's heading, its warnings against the lines of
standard error that name it, and the exit status against the specimens'.
Every other golden run that is not refused (nor asks for --help or
--version) is run with --json added: its status and standard error are the
golden's, and every warning has a code that docs/json.md lists, of the
category it lists it under; so has every warning of the faulty example
tables (examples/faults) read as uniaxial tables. Then runs of its own: a refusal writes nothing
on standard output, --details changes nothing, --plot still writes the
chart, and a table whose name is not UTF-8 is named in valid JSON.

Usage: check_json.py BINARY GOLDEN_DIR
Exit status 0 when everything agrees; 1 with a line per difference.
"""

import json
import math
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

FORMAT = "ogden-fit-result/1"
WARNING_LEAD = "ogden-fit: warning: "
SIX_DIGITS = 6  # the report's significant digits
RUN_TIMEOUT_SECONDS = 60  # a golden run takes well under a second
CATEGORIES = ("distrust", "note")
# The note that the volumetric fit is not reported, which --json leaves out:
# the document reports it.
NOT_SHOWN_NOTE = b" is reported by --details and written by --card"

failures = []


def fail(name, what):
    failures.append(f"{name}: {what}")


def run(binary, args, folder, stdin_path=None):
    """(status, stdout bytes, stderr bytes) of one run in `folder`."""
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    try:
        done = subprocess.run([binary] + args, cwd=folder, stdin=stdin, capture_output=True,
                              timeout=RUN_TIMEOUT_SECONDS)
    finally:
        if stdin_path:
            stdin.close()
    return done.returncode, done.stdout, done.stderr


def reject_constant(name):
    raise ValueError(f"not JSON: {name}")


def parse(name, data):
    """The document of `data`, or None after a failure."""
    try:
        text = data.decode("utf-8", errors="strict")
        return json.loads(text, parse_constant=reject_constant)
    except (UnicodeDecodeError, ValueError) as error:
        fail(name, f"the document does not parse: {error}")
        return None


def parse_output(name, data):
    """The documents of a run's output: its one document, or the JSON Lines of
    a batch (a document a line, each naming its specimen); None after a
    failure."""
    if not data.startswith(b"{\n"):
        docs = [parse(name, line) for line in data.split(b"\n")[:-1]]
        if any(doc is not None and "specimen" not in doc for doc in docs):
            fail(name, "a document of the batch names no specimen")
        return None if None in docs or not docs else docs
    doc = parse(name, data)
    return None if doc is None else [doc]


def warning_lead(doc):
    """What leads the warning lines of the run of `doc`."""
    if "specimen" in doc:
        return f"ogden-fit: {doc['specimen']}: warning: "
    return WARNING_LEAD


def batch_sections(report):
    """The text output of a batch split into its specimens' reports, each
    without its heading."""
    sections = []
    lines = report.splitlines(True)
    for k, line in enumerate(lines):
        if line.startswith("== ") and (k == 0 or lines[k - 1] == "\n"):
            if sections:
                sections[-1] = sections[-1][:-1]  # the blank line before the heading
            sections.append("")
        elif sections:
            sections[-1] += line
    return sections


def six(value):
    """`value` rounded as the report rounds it, as a float."""
    return float(f"{value:.{SIX_DIGITS}g}")


def same_number(name, what, report_text, doc, key):
    """Whether the report's `report_text` is the document's doc[key] rounded."""
    value = doc[key]
    if value is None:
        if doc.get(key + "_text") != report_text:
            fail(name, f"{what}: null with {doc.get(key + '_text')!r}, report {report_text!r}")
        return
    if not math.isfinite(value) or six(value) != float(report_text):
        fail(name, f"{what}: {value!r} does not round to the report's {report_text}")


def check_report(name, doc, report):
    """The constants' lines of the report against the document."""
    lines = report.split("\n")
    head = lines[0]  # ANSER count = C, S = X, e=Y
    count, rest = head[len("ANSER count = "):].split(", S = ")
    s_text, e_text = rest.split(", e=")
    fit = doc["fit"]
    if int(count) != fit["count"]:
        fail(name, f"count {fit['count']} against the report's {count}")
    same_number(name, "S", s_text, fit, "S")
    same_number(name, "e", e_text, fit, "e")
    terms = fit["terms"]
    for j, term in enumerate(terms):
        b_text, alpha_text = lines[1 + j].split()
        same_number(name, f"b{j + 1}", b_text, term, "b")
        same_number(name, f"alpha{j + 1}", alpha_text, term, "alpha")
    abaqus = lines[1 + len(terms) + 1].split(",")
    for j, term in enumerate(terms):
        same_number(name, f"mu{j + 1}", abaqus[2 * j], term, "mu")


def check_warnings(name, doc, stderr):
    lead = warning_lead(doc)
    messages = [line[len(lead):] for line in stderr.split("\n") if line.startswith(lead)]
    warnings = doc["warnings"]
    if [w["message"] for w in warnings] != messages:
        fail(name, "the warnings' messages are not the warning lines of standard error")
    for w in warnings:
        if not w["code"] or w["category"] not in CATEGORIES:
            fail(name, f"a warning without a code or category: {w}")


def documented_codes(root):
    """{code: category} of the tables of docs/json.md."""
    codes = {}
    category = None
    for line in (root / "docs" / "json.md").read_text(encoding="utf-8").split("\n"):
        if line in ("Distrust warnings:", "Notes:"):
            category = "distrust" if line.startswith("Distrust") else "note"
        match = re.match(r"\| `([a-z0-9-]+)` \|", line)
        if match and category:
            codes[match.group(1)] = category
    return codes


def check_codes(name, doc, codes):
    for w in doc["warnings"]:
        if codes.get(w["code"]) != w["category"]:
            fail(name, f"code {w['code']!r} ({w['category']}) is not listed so in docs/json.md")


def check_any_golden(binary, golden, in_path, codes):
    """A golden run without --json, run with it, against its golden files."""
    name = in_path.stem
    args_path = golden / f"{name}.args"
    args = args_path.read_bytes().split(b"\n")[:-1] if args_path.exists() else []
    if b"--help" in args or b"-h" in args or b"--version" in args:
        return False
    status = int((golden / f"{name}.status").read_text())
    if status == 1:
        return False
    got, out, err = run(binary, [b"--json"] + args, golden, golden / f"{name}.in")
    expected = b"".join(line for line in (golden / f"{name}.err").read_bytes().splitlines(True)
                        if NOT_SHOWN_NOTE not in line)
    if got != status or err != expected:
        fail(name, f"with --json: status {got} or standard error differs from the golden")
    for doc in parse_output(name, out) or []:
        check_warnings(name, doc, err.decode("utf-8", errors="replace"))
        check_codes(name, doc, codes)
    return True


def check_faults(binary, examples, codes):
    """Runs the faulty example tables with --json: their warnings, as codes."""
    count = 0
    for table in sorted((examples / "faults").iterdir()):
        status, out, err = run(binary, ["--json", "--uniaxial", table.name, "--terms", "1"],
                               table.parent)
        if status == 1:
            continue
        doc = parse(table.name, out)
        if doc is not None:
            check_warnings(table.name, doc, err.decode("utf-8", errors="replace"))
            check_codes(table.name, doc, codes)
        count += 1
    return count


def check_golden(binary, golden, args_path, codes):
    name = args_path.stem
    args = args_path.read_text(encoding="utf-8").splitlines()
    stdin = golden / f"{name}.in"
    status, out, err = run(binary, args, golden, stdin)
    text_args = [a for a in args if a != "--json"]
    text_status, report, text_err = run(binary, text_args, golden, stdin)
    docs = parse_output(name, out)
    if docs is None:
        return
    if err != text_err:
        fail(name, "standard error differs from the run without --json")
    report_text = report.decode("utf-8")
    if "specimen" in docs[0]:
        sections = batch_sections(report_text)
        if len(sections) != len(docs):
            fail(name, f"{len(docs)} documents for {len(sections)} reports")
            return
        statuses = [doc["verdict"]["exit_status"] for doc in docs]
        batch_status = 1 if 1 in statuses else 2 if 2 in statuses else 0
        if not (status == text_status == batch_status):
            fail(name, f"statuses {status}, {text_status} and the documents' {statuses}")
        for doc, section in zip(docs, sections):
            if "refused" not in doc:
                check_document(f"{name} {doc['specimen']}", doc, section, err, codes)
            elif section:
                fail(name, f"{doc['specimen']} is refused but has a report")
        return
    if not (status == text_status == docs[0]["verdict"]["exit_status"]):
        fail(name, f"statuses {status}, {text_status} and {docs[0]['verdict']['exit_status']}")
    check_document(name, docs[0], report_text, err, codes)


def check_document(name, doc, report_text, err, codes):
    """One document against the report of its run and the run's standard error."""
    if doc.get("format") != FORMAT:
        fail(name, f"format {doc.get('format')!r}")
    check_report(name, doc, report_text)
    check_warnings(name, doc, err.decode("utf-8"))
    check_codes(name, doc, codes)
    card = doc["card"]
    if card is not None and not report_text.endswith("\n" + card["text"]):
        fail(name, "the card's text is not the report's card")


def check_own_runs(binary, golden):
    with tempfile.TemporaryDirectory() as folder:
        here = pathlib.Path(folder)
        status, out, err = run(binary, ["--json", "--terms", "7"], folder)
        if status != 1 or out or err.count(b"\n") != 1:
            fail("refusal", f"status {status}, {len(out)} bytes out, {err!r}")
        data = golden / "card_ansys_poisson.in"
        status, out, _ = run(binary, ["--json", "--plot", "chart.svg"], folder, data)
        doc = parse("plot", out)
        if doc is not None and (doc["chart"] != "chart.svg" or not (here / "chart.svg").exists()):
            fail("plot", "the chart is not written or not named")
        _, with_details, _ = run(binary, ["--json", "--details"], folder, data)
        _, without, _ = run(binary, ["--json"], folder, data)
        if with_details != without:
            fail("details", "--details changes the document")
        raw = os.fsencode(folder) + b"/M\xfcller.csv"
        shutil.copy(golden / "lateral_planar.csv", raw)
        status, out, _ = run(binary, ["--json", "--planar", "M\udcfcller.csv", "--terms", "1"],
                             folder)
        doc = parse("name not UTF-8", out)
        if doc is not None and doc["input"]["tables"][0]["file"] != "M\ufffdller.csv":
            fail("name not UTF-8", f"the table is named {doc['input']['tables'][0]['file']!r}")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: check_json.py BINARY GOLDEN_DIR")
    binary = os.path.abspath(sys.argv[1])
    golden = pathlib.Path(sys.argv[2])
    codes = documented_codes(golden.parent.parent)
    runs = [p for p in sorted(golden.glob("*.args"))
            if b"--json" in p.read_bytes().split(b"\n")]
    for args_path in runs:
        check_golden(binary, golden, args_path, codes)
    others = 0
    for in_path in sorted(golden.glob("*.in")):
        if in_path.with_suffix(".args") not in runs:
            others += check_any_golden(binary, golden, in_path, codes)
    others += check_faults(binary, golden.parent.parent / "examples", codes)
    check_own_runs(binary, golden)
    for line in failures:
        print(line)
    print(f"{len(runs)} --json runs against their text outputs, {others} other golden runs "
          f"with --json; {len(failures)} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
