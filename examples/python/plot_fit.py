"""Fits the bundled data set with ogden_fit and plots the test points and
the fitted curves of each mode with Matplotlib.

    PYTHONPATH=build-python/python /usr/bin/python3 examples/python/plot_fit.py [OUT.png]

Writes OUT.png (default ogden_fit.png). Without Matplotlib it says so and
exits 0: the fit itself needs only NumPy.
"""
import pathlib
import sys

import numpy as np

import ogden_fit

DATA = pathlib.Path(__file__).resolve().parents[1] / "filled_rubber.csv"
CURVE_POINTS = 200  # points of each fitted curve


def read_points(path):
    """Per mode, the (strain, stress) arrays of the native file at `path`."""
    lines = pathlib.Path(path).read_text().splitlines()
    counts = [int(n) for n in lines[0].split(",")[1:4]]
    rows = np.array([[float(v) for v in line.split(",")[:2]] for line in lines[1:]])
    modes, start = {}, 0
    for mode, count in zip(ogden_fit.MODES, counts):
        modes[mode] = rows[start:start + count, 0], rows[start:start + count, 1]
        start += count
    return modes


def main(out):
    result = ogden_fit.fit(ogden_fit.read_native(DATA), search="global")
    print(f"{result.terms} terms, S = {result.S:.6g}, usable: {result.usable}")
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("Matplotlib is not installed: no plot (Debian: apt-get install python3-matplotlib)")
        return 0
    figure, axes = plt.subplots()
    for mode, (strain, stress) in read_points(DATA).items():
        curve = np.linspace(0.0, strain.max(), CURVE_POINTS)
        line, = axes.plot(curve, result.stress(mode, curve), label=f"{mode} fit")
        axes.plot(strain, stress, "o", color=line.get_color(), label=f"{mode} test")
    axes.set_xlabel("nominal strain")
    axes.set_ylabel("nominal stress")
    axes.legend()
    figure.savefig(out)
    print(f"wrote {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "ogden_fit.png"))
