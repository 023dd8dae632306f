#!/usr/bin/env python3
"""Records where the global search's choice began and its S, level by level.

    search_corpus.py generate DIR            writes the generated data sets
    search_corpus.py record BINARY FILE...   lines per data set and level

The generated sets are materials of 1 to 6 Ogden terms with 0 to 3 % relative
noise, in one to three modes, of 60, 600 and 2,000 points, from fixed seeds
(the million-point sets of the figures come from bench/generate_rubber).
`record` runs BINARY --global --compare --details on each data file (with the
file's .args when there is one, as the goldens have) and prints, per level N,
the file, N and S, then the exit status and where the chosen run began, so
that two builds of the search compare line by line (diff). The files are
independent: run them side by side (xargs -P).
"""
import os
import random
import re
import subprocess
import sys

# The materials: (mu, alpha) per term, of 1 to 6 terms.
MATERIALS = {
    "one_negative": [(0.5, -2.2)],
    "neo_hookean": [(0.4, 2.0)],
    "two_filled": [(0.6, 1.3), (0.002, 6.0)],
    "two_uniaxial_neg": [(0.9, -1.5), (0.05, 4.0)],
    "three_filled": [(0.63, 1.3), (0.0012, 5.0), (-0.01, -2.0)],
    "three_silicone": [(0.2, 0.8), (0.01, 7.5), (0.3, -3.0)],
    "four_terms": [(0.5, 1.1), (0.003, 6.5), (-0.02, -2.5), (0.05, 3.0)],
    "five_terms": [(0.4, 1.5), (0.001, 8.0), (-0.01, -3.0), (0.1, 2.5), (0.05, -0.8)],
    "six_terms": [(0.3, 1.2), (0.002, 7.0), (-0.02, -2.0), (0.1, 3.0), (0.04, -0.6),
                  (0.0005, 10.0)],
}
MAX_STRAIN = {"u": 6.0, "p": 3.0, "e": 2.4}
LATERAL = {"u": -0.5, "p": -1.0, "e": -2.0}
MODE_SETS = {"u": "u", "ue": "ue", "upe": "upe"}


def stress(terms, mode, strain):
    lam = 1.0 + strain
    a = LATERAL[mode]
    return sum(2 * mu / al * (lam ** (al - 1) - lam ** (a * al - 1)) for mu, al in terms)


def write_set(path, terms, fit_terms, modes, points, noise, seed):
    rng = random.Random(seed)
    share = [points // len(modes)] * len(modes)
    share[0] += points - sum(share)
    counts = {m: 0 for m in "upe"}
    for m, c in zip(modes, share):
        counts[m] = c
    with open(path, "w") as out:
        out.write(f"{fit_terms},{counts['u']},{counts['p']},{counts['e']}\n")
        for m in "upe":
            for k in range(1, counts[m] + 1):
                strain = MAX_STRAIN[m] * k / counts[m]
                s = stress(terms, m, strain) * (1.0 + rng.gauss(0.0, noise))
                out.write(f"{strain:.9g},{s:.9g}\n")


def generate(folder):
    os.makedirs(folder, exist_ok=True)
    seed = 20261231
    for name, terms in MATERIALS.items():
        n = len(terms)
        for modes in MODE_SETS:
            for points in (60, 600, 2000):
                for noise in (0.0, 0.01, 0.03):
                    seed += 1
                    fit_terms = min(6, n + (seed % 2))  # the material's N, or one more
                    path = os.path.join(folder, f"{name}_{modes}_{points}_{noise}.in")
                    write_set(path, terms, fit_terms, modes, points, noise, seed)


def levels(binary, path, args):
    """(N, S, began) of each row of --compare, the chosen level's began line."""
    with open(path, "rb") as data:  # from the file's folder, as the goldens run
        run = subprocess.run([os.path.abspath(binary), *args, "--compare", "--details"],
                             stdin=data, capture_output=True, cwd=os.path.dirname(path) or ".")
    text = run.stdout.decode(errors="replace")
    began = re.search(r"the best began at ([^\n]*)", text)
    rows = re.findall(r"^(\d)\s+(\S+)\s", text.split("Terms compared:")[-1], re.M)
    return run.returncode, rows, began.group(1) if began else "-"


# The options of a golden's run that change the fit, each with its value.
FIT_OPTIONS = ("--terms", "--error", "--fit-range", "--weights", "--weight-column", "--strain",
               "--units", "--uniaxial", "--planar", "--equibiaxial", "--lateral-column")


def fit_arguments(args):
    """The options of `args` (one a line, as the goldens' .args) that change the fit."""
    kept = []
    for k, arg in enumerate(args):
        name = arg.split("=")[0]
        if name in FIT_OPTIONS:
            kept.append(arg)
            if "=" not in arg and k + 1 < len(args):
                kept.append(args[k + 1])
    return kept


def record_one(binary, path):
    """The lines of one data file; none for a golden that is not one data set's run."""
    name = os.path.basename(path)
    args = []
    args_path = os.path.splitext(path)[0] + ".args"
    if os.path.exists(args_path):
        args = open(args_path, errors="surrogateescape").read().splitlines()
        if any(a.startswith("--batch") or a.startswith("--volumetric") for a in args):
            return []
    status, rows, began = levels(binary, path, ["--global"] + fit_arguments(args))
    lines = [f"{name}\tN={n}\tS={s}" for n, s in rows]
    return lines + [f"{name}\tstatus={status}\tbegan={began}"]


def record(binary, paths):
    for path in paths:
        print("\n".join(record_one(binary, path)))


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "generate":
        generate(sys.argv[2])
    elif len(sys.argv) >= 4 and sys.argv[1] == "record":
        record(sys.argv[2], sys.argv[3:])
    else:
        sys.exit(__doc__)
