#!/usr/bin/python3
"""Compares ogden-fit's default fit with SciPy's MINPACK Levenberg–Marquardt.

    /usr/bin/python3 bench/scipy_compare.py BUILD_DIR

For each size, bench/generate_rubber 3 POINTS writes the benchmarks' data set
(bench/rubber_data.*: three Ogden terms, 1 % noise, uniaxial, planar and
equibiaxial points 4 : 3 : 3, in the native form "N,U,P,E" then one
"strain,stress" line a point). Both sides fit it with the same model and the
same residuals: r_i = stress_i − Σ_j b_j·(λ_i^(α_j − 1) − λ_i^(a_i·α_j − 1)),
S = Σ r_i², a_i = −0.5, −1, −2 by mode, from the program's fixed start
(b_j = 1, α = 1, −2, 10), over the six parameters b1, α1, b2, α2, b3, α3.

SciPy's side is scipy.optimize.least_squares(method="lm"), MINPACK's lmder with
the analytic Jacobian below, at SciPy's defaults, which the script does not
change: ftol = xtol = gtol = 1e-8, max_nfev = 100·n = 600 evaluations of the
residuals, x_scale = 1 (no scaling of the variables), factor 100 for the first
step bound. ogden-fit's side is its own default fit (docs/fit.md: damping 0.01
on every diagonal entry, a stop once the squared step is below 1e-5, at most
1000 iterations), whole process. Each run is pinned to one core (taskset -c
CORE), with GNU time for the wall time and the peak memory (%M).

Printed per size: SciPy's wall time of the fit alone and of the whole Python
process (reading the file included), its S, its evaluations of the residuals
(nfev) and of the Jacobian (njev), why MINPACK stopped, its peak memory; then
ogden-fit's whole-process wall time, its iterations, the S of its final
constants (taken in full precision from a further, untimed --json run and
evaluated here as SciPy's are) and its peak memory; then whether both ended at
the same minimum (S within SAME_MINIMUM of each other) or where they part.

Environment: SIZES (default "24 20000 200000 1000000") sets the point counts,
CORE (default: the first processor this process may run on) the core, and
X_SCALE=jac gives least_squares x_scale="jac" (MINPACK's own default, mode 1:
the variables scaled by the norms of the Jacobian's columns) in place of
SciPy's default x_scale = 1. Needs Debian's python3-scipy for /usr/bin/python3
(apt-get install python3-scipy), GNU time (/usr/bin/time) and taskset, and a
build with -DOGDEN_BUILD_BENCHMARKS=ON (for bench/generate_rubber). The reader
here takes the generator's files (one point a line), not every native file.

    /usr/bin/python3 bench/scipy_compare.py --fit FILE

fits one file with SciPy in this process and prints its figures as one JSON
line; the comparison runs it so, under time and taskset, for each size.
"""
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import time

LATERAL = (-0.5, -1.0, -2.0)  # a of the uniaxial, planar and equibiaxial points
START_EXPONENTS = (1.0, -2.0, 10.0)  # α of the fixed start; every b starts at 1
SAME_MINIMUM = 1e-4  # relative difference of S within which both ended at one minimum
SINGLE_THREAD = {"OMP_NUM_THREADS": "1", "OPENBLAS_NUM_THREADS": "1", "MKL_NUM_THREADS": "1"}


def read_native(path):
    """The stretches, stresses and lateral factors of a generated native file."""
    import numpy as np
    with open(path) as f:
        header = [int(v) for v in f.readline().split(",")]
        data = np.loadtxt(f, delimiter=",", ndmin=2)
    counts = header[1:4]
    a = np.repeat(np.array(LATERAL), counts)
    return header[0], 1.0 + data[:, 0], data[:, 1], a


class Model:
    """Residuals and their Jacobian for one data set; the powers of the last
    vector the residuals were asked for are kept for its Jacobian."""

    def __init__(self, terms, stretch, stress, a):
        import numpy as np
        self.np = np
        self.n, self.stretch, self.stress, self.a = terms, stretch, stress, a
        self.log_stretch = np.log(stretch)
        self.key, self.powers = None, None

    def _powers(self, x):
        key = x.tobytes()
        if key != self.key:
            u = [self.stretch ** (x[2 * j + 1] - 1.0) for j in range(self.n)]
            w = [self.stretch ** (self.a * x[2 * j + 1] - 1.0) for j in range(self.n)]
            self.key, self.powers = key, (u, w)
        return self.powers

    def residuals(self, x):
        u, w = self._powers(x)
        f = sum(x[2 * j] * (u[j] - w[j]) for j in range(self.n))
        return self.stress - f

    def jacobian(self, x):
        u, w = self._powers(x)
        jac = self.np.empty((self.stretch.size, 2 * self.n))
        for j in range(self.n):
            jac[:, 2 * j] = w[j] - u[j]
            jac[:, 2 * j + 1] = -x[2 * j] * (u[j] - self.a * w[j]) * self.log_stretch
        return jac

    def sum_of_squares(self, x):
        r = self.residuals(self.np.asarray(x, dtype=float))
        return float(r @ r)


def start_vector(n):
    """The program's fixed start: b_j = 1, α = 1, −2, 10, then j + 1."""
    return [v for j in range(n) for v in (1.0, START_EXPONENTS[j] if j < 3 else j + 1.0)]


def fit_one(path):
    """Fits one file with SciPy and prints its figures as one JSON line."""
    from scipy.optimize import least_squares
    began = time.perf_counter()
    model = Model(*read_native(path))
    read = time.perf_counter()
    x_scale = "jac" if os.environ.get("X_SCALE") == "jac" else 1.0
    result = least_squares(model.residuals, start_vector(model.n), jac=model.jacobian,
                           method="lm", x_scale=x_scale)
    done = time.perf_counter()
    print(json.dumps({"read_s": read - began, "fit_s": done - read,
                      "S": float(result.fun @ result.fun), "nfev": result.nfev,
                      "njev": result.njev, "status": result.status,
                      "message": result.message, "x": list(result.x)}))


def timed(command, stdin_path, core, out_path):
    """Runs command on one core under GNU time: its wall seconds and peak MB."""
    time_path = out_path + ".time"
    env = dict(os.environ, **SINGLE_THREAD)
    with open(stdin_path) as stdin, open(out_path, "w") as out:
        subprocess.run(["/usr/bin/time", "-f", "%e %M", "-o", time_path, "taskset", "-c",
                        str(core)] + command, stdin=stdin, stdout=out,
                       stderr=subprocess.DEVNULL, env=env, check=False)
    with open(time_path) as f:
        wall, kb = f.read().split()[-2:]
    return float(wall), float(kb) / 1024.0


def run_ogden_fit(build, data, core, work):
    """ogden-fit's timed run and, from an untimed --json run, its constants."""
    report = os.path.join(work, "report")
    wall, mb = timed([os.path.join(build, "ogden-fit")], data, core, report)
    with open(report) as f:
        count = re.search(r"^ANSER count = (\d+),", f.read(), re.M)
    with open(data) as stdin:
        run = subprocess.run(["taskset", "-c", str(core), os.path.join(build, "ogden-fit"),
                              "--json"], stdin=stdin, capture_output=True, text=True,
                             check=False)
    terms = json.loads(run.stdout)["fit"]["terms"]
    x = [v for t in terms for v in (t["b"], t["alpha"])]
    return {"wall_s": wall, "mb": mb, "count": int(count.group(1)) if count else -1, "x": x}


def run_scipy(data, core, work):
    """SciPy's fit of the file in its own process on one core, with its figures."""
    out = os.path.join(work, "scipy.json")
    wall, mb = timed([sys.executable, os.path.abspath(__file__), "--fit", data], data,
                     core, out)
    with open(out) as f:
        figures = json.loads(f.read())
    figures.update(wall_s=wall, mb=mb)
    return figures


def exponents(x):
    return "α = " + ", ".join(f"{v:.6g}" for v in sorted(x[1::2]))


def same_minimum(a, b):
    """Whether two S agree within SAME_MINIMUM of the larger: an S that is not
    a number agrees with none, two S of 0 agree."""
    if math.isnan(a) or math.isnan(b):
        return False
    larger = max(abs(a), abs(b))
    return larger == 0 or abs(a - b) <= SAME_MINIMUM * larger


def minimum_note(points, scipy_s, ogden_s, scipy_x, ogden_x):
    """One line on whether both ended at the same minimum, comparing S."""
    ends = f"SciPy {exponents(scipy_x)}; ogden-fit {exponents(ogden_x)}"
    if same_minimum(scipy_s, ogden_s):
        larger = max(abs(scipy_s), abs(ogden_s))
        apart = abs(scipy_s - ogden_s) / larger if larger > 0 else 0.0
        return f"{points}: the same minimum (S {apart:.2g} apart, relative); {ends}"
    lower = ("SciPy's" if scipy_s < ogden_s else
             "ogden-fit's" if ogden_s < scipy_s else "neither")  # neither when one is NaN
    return (f"{points}: the fits end apart, at another minimum or short of one: SciPy S = "
            f"{scipy_s:.9g}, ogden-fit S = {ogden_s:.9g}; {lower} is lower; {ends}")


def compare_size(build, points, core, work):
    """Both fits of the generated set of `points` points: a table row and a note."""
    data = os.path.join(work, "data.csv")
    with open(data, "w") as f:
        subprocess.run([os.path.join(build, "bench", "generate_rubber"), "3", str(points)],
                       stdout=f, check=True)
    sp = run_scipy(data, core, work)
    og = run_ogden_fit(build, data, core, work)
    og_s = Model(*read_native(data)).sum_of_squares(og["x"])
    row = (f"{points:>9} | {sp['fit_s']:8.3f} {sp['wall_s']:8.2f} {sp['S']:13.9g} "
           f"{sp['nfev']:5} {sp['njev']:5} {sp['status']:4} {sp['mb']:7.1f} | "
           f"{og['wall_s']:8.2f} {og['count']:5} {og_s:13.9g} {og['mb']:7.1f}")
    note = minimum_note(points, sp["S"], og_s, sp["x"], og["x"])
    return row, f"{note}\n{'':>{len(str(points))}}  MINPACK: {sp['message']}"


def host_line(core):
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    import scipy
    scale = "x_scale='jac'" if os.environ.get("X_SCALE") == "jac" else "its defaults"
    return (f"core {core} of {os.cpu_count()}, load average {load} at the start; "
            f"SciPy {scipy.__version__}, least_squares(method='lm') at {scale}")


def compare(build):
    sizes = [int(s) for s in os.environ.get("SIZES", "24 20000 200000 1000000").split()]
    core = int(os.environ.get("CORE", min(os.sched_getaffinity(0))))
    print(host_line(core))
    scipy_head = (f"{'fit s':>8} {'process':>8} {'S':>13} {'nfev':>5} {'njev':>5} "
                  f"{'stop':>4} {'peak MB':>7}")
    ogden_head = f"{'process':>8} {'iter':>5} {'S':>13} {'peak MB':>7}"
    print(f"{'':9} | {'SciPy (MINPACK lmder)':^{len(scipy_head)}} | "
          f"{'ogden-fit':^{len(ogden_head)}}")
    print(f"{'points':>9} | {scipy_head} | {ogden_head}")
    notes = []
    with tempfile.TemporaryDirectory() as work:
        for points in sizes:
            row, note = compare_size(build, points, core, work)
            print(row, flush=True)
            notes.append(note)
    print("stop: MINPACK's reason as least_squares gives it (0 max_nfev, 1 gtol, 2 ftol, "
          "3 xtol, 4 ftol and xtol)")
    print("\n".join(notes))


def main(argv):
    if len(argv) == 3 and argv[1] == "--fit":
        fit_one(argv[2])
    elif len(argv) == 2:
        compare(argv[1])
    else:
        sys.exit("usage: scipy_compare.py BUILD_DIR | scipy_compare.py --fit FILE")


if __name__ == "__main__":
    main(sys.argv)
