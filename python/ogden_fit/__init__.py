"""ogden_fit: the fitter of the ogden-fit program, for Python.

fit() fits the incompressible Ogden model to test data given as NumPy arrays
or sequences, as a native file (read_native) or as table files (read_table),
and returns a Result with everything the command line shows of that fit:
the constants, S and e, the verdict, the quality per mode, the stability
limits, the standard errors, the warnings, the comparison, the report, the
chart and material cards written after the fit.

Promises: the numbers are the command line's own, bit for bit, for the same
data and options. Arrays of any real dtype are taken as numpy's
astype(float64) gives them; complex, boolean, text and object data are
refused with TypeError. A refused input or option raises ValueError with the
command line's message; a fit stopped by its progress callback raises
FitStopped, and one whose callback raised, that exception. The fit runs
without the GIL (docs/python.md).
"""

import warnings as _warnings

import numpy as _np

from . import _ogden_fit as _core

__all__ = ["fit", "compare", "read_table", "read_native", "Result", "Table", "NativeFile",
           "FitStopped", "CardWarning", "MODES", "version"]

MODES = ("uniaxial", "planar", "equibiaxial")  # the test modes, in the library's order
_CARD_FORMS = {"abaqus": _core.CardForm.abaqus, "ansys": _core.CardForm.ansys,
               "lsdyna": _core.CardForm.lsdyna}
_STRAIN_FORMS = {"nominal": _core.StrainForm.nominal, "percent": _core.StrainForm.percent,
                 "stretch": _core.StrainForm.stretch}
_STRESS_FORMS = {"nominal": _core.StressForm.nominal, "true": _core.StressForm.true}
_ERRORS = {"absolute": _core.ErrorKind.absolute, "relative": _core.ErrorKind.relative}
_SEARCHES = {"fixed": False, "global": True}  # search: whether it is the global one
_MODE_VALUES = dict(zip(MODES, (_core.Mode.uniaxial, _core.Mode.planar, _core.Mode.equibiaxial)))
_REAL_KINDS = "fiu"  # numpy dtype kinds taken as numbers: floats, signed and unsigned ints
_MOST_THREADS = 2**31 - 1  # the largest cap the library's count holds; a larger cap is the
                           # same cap, since no fit has that many parts to share out


class FitStopped(Exception):
    """The progress callback returned False: the fit stopped, nothing was fitted."""


class CardWarning(UserWarning):
    """A warning of a material card written after the fit (Result.card)."""


def version():
    """The library's version, the program's."""
    return _core.version()


def _choice(name, value, choices):
    """choices[value], or ValueError naming `name` and what it takes."""
    if not isinstance(value, str) or value not in choices:
        raise ValueError(f"{name} needs one of {', '.join(choices)}, found {value!r}")
    return choices[value]


def _real_array(name, values):
    """`values` as a float64 array, as astype(float64) converts a real dtype."""
    try:
        array = _np.asarray(values)
    except (TypeError, ValueError) as error:
        raise TypeError(f"{name} needs real numbers: {error}") from None
    if array.dtype.kind not in _REAL_KINDS:
        raise TypeError(f"{name} needs real numbers (a float or integer dtype), "
                        f"found dtype {array.dtype}")
    return array.astype(_np.float64)


def _points(mode, pair):
    """The library's Points of `pair`, a (strain, stress) pair of one mode."""
    if not isinstance(pair, (tuple, list)) or len(pair) != 2:
        raise TypeError(f"{mode} needs a (strain, stress) pair, found {type(pair).__name__}")
    strain = _real_array(f"{mode} strain", pair[0])
    stress = _real_array(f"{mode} stress", pair[1])
    if strain.ndim != 1 or stress.ndim != 1:
        raise ValueError(f"{mode} needs one-dimensional strain and stress")
    if strain.shape != stress.shape:
        raise ValueError(f"{mode} needs as many stresses as strains, found "
                         f"{strain.size} strains and {stress.size} stresses")
    points = _core.Points()
    points.strain = strain.tolist()  # Python floats: the same doubles
    points.stress = stress.tolist()
    return points


class Table:
    """A table file of one mode's points, read when a fit takes it (read_table)."""

    def __init__(self, path, form):
        self.path = str(path)
        self._form = form

    def __repr__(self):
        return f"<Table {self.path!r}>"


class NativeFile:
    """A native data file (the header N,U,P,E and the points), read by a fit."""

    def __init__(self, path):
        self.path = str(path)

    def __repr__(self):
        return f"<NativeFile {self.path!r}>"


def read_table(path, strain="nominal", stress="nominal", columns=None):
    """One mode's table file, as --uniaxial, --planar or --equibiaxial read it.

    strain: "nominal", "percent" or "stretch" (--strain); stress: "nominal" or
    "true" (--stress); columns: None (two columns, strain first) or the 1-based
    (strain, stress) columns (--columns). Give it to fit() as a mode's data;
    the file is read by the fit, as the command line reads it.
    """
    form = _core.TableForm()
    form.strain = _choice("strain", strain, _STRAIN_FORMS)
    form.stress = _choice("stress", stress, _STRESS_FORMS)
    if columns is not None:
        if (not isinstance(columns, (tuple, list)) or len(columns) != 2
                or not all(isinstance(c, (int, _np.integer)) and not isinstance(c, bool)
                           and c >= 1 for c in columns)):
            raise ValueError(f"columns needs two column numbers from 1, found {columns!r}")
        form.strain_column, form.stress_column = (int(c) for c in columns)
    return Table(path, form)


def read_native(path):
    """The native data file at `path`, to give to fit() as its data."""
    return NativeFile(path)


def _table_data(tables):
    """The library's DataSet of `tables`, per mode a Table or None."""
    forms = [t._form for t in tables if t is not None]
    first = forms[0]
    for form in forms[1:]:
        if (form.strain, form.stress, form.strain_column, form.stress_column) != (
                first.strain, first.stress, first.strain_column, first.stress_column):
            raise ValueError("the tables of a fit need the same strain, stress and columns")
    paths = [t.path if t is not None else "" for t in tables]
    return _core.DataSet.from_tables(paths[0], paths[1], paths[2], first)


def _data_set(data, modes):
    """The library's DataSet of fit()'s `data` and per-mode arguments."""
    given = [m for m in modes if m is not None]
    if data is not None:
        if given:
            raise ValueError("a fit takes a native file or per-mode data, not both")
        if not isinstance(data, NativeFile):
            raise TypeError(f"data needs read_native(path), found {type(data).__name__}")
        return _core.DataSet.from_native_file(data.path)
    if not given:
        raise ValueError("a fit needs data: a native file or at least one mode's points")
    if any(isinstance(m, Table) for m in given):
        if not all(isinstance(m, Table) for m in given):
            raise ValueError("a fit takes tables or arrays for its modes, not both")
        return _table_data(modes)
    points = [_points(name, m) if m is not None else _core.Points()
              for name, m in zip(MODES, modes)]
    return _core.DataSet.from_arrays(points[0], points[1], points[2])


def _fit_range(options, fit_range):
    """Sets `options`' range: a (low, high) pair for every mode, or one per mode."""
    pairs = _np.asarray(fit_range, dtype=_np.float64)
    if pairs.shape == (2,):
        pairs = _np.tile(pairs, (3, 1))
    if pairs.shape != (3, 2):
        raise ValueError("fit_range needs a (low, high) pair, or one per mode, "
                         f"found {fit_range!r}")
    options.fit_range = True
    options.range_low = pairs[:, 0].tolist()
    options.range_high = pairs[:, 1].tolist()


def _options(terms, error, weights, search, fit_range, compare, details, units, threads):
    """The library's Options of fit()'s keywords."""
    options = _core.Options()
    if isinstance(threads, bool) or not isinstance(threads, (int, _np.integer)) or threads < 0:
        raise ValueError(f"threads needs a count of 0 (one per processor) or more, "
                         f"found {threads!r}")
    options.threads = min(int(threads), _MOST_THREADS)
    if terms is not None:
        if isinstance(terms, bool) or not isinstance(terms, (int, _np.integer)):
            raise TypeError(f"terms needs an integer, found {terms!r}")
        if not 0 <= terms <= _core.MAX_TERMS:
            raise ValueError(f"terms needs a term count from 0 to {_core.MAX_TERMS}, "
                             f"found {terms}")
        options.terms = int(terms)
    options.error = _choice("error", error, _ERRORS)
    weights = _real_array("weights", weights)
    if weights.shape != (3,):
        raise ValueError(f"weights needs one weight per mode, found {weights.size}")
    options.weights = weights.tolist()
    options.global_search = _choice("search", search, _SEARCHES)
    if fit_range is not None:
        _fit_range(options, fit_range)
    options.compare = bool(compare)
    options.details = bool(details)
    options.chart = True
    options.units = "" if units is None else str(units)
    return options


def _run(data, options, progress):
    """The Result of the library's fit, or the exception its status means."""
    if progress is not None and not callable(progress):
        raise TypeError("progress needs a callable of (done, total), or None")
    run = _core.fit(data, options, progress)
    if run.status == "refused":
        raise ValueError(run.message)
    if run.status == "stopped":
        raise FitStopped("the progress callback stopped the fit")
    return Result(run)


def fit(data=None, *, uniaxial=None, planar=None, equibiaxial=None, terms=None,
        error="absolute", weights=(1, 1, 1), search="fixed", fit_range=None, compare=False,
        details=False, units=None, progress=None, threads=0):
    """Fits the Ogden model and returns its Result.

    data: read_native(path), or per mode (uniaxial, planar, equibiaxial) a
    (strain, stress) pair of nominal values (arrays or sequences) or a
    read_table(...). terms: 0 to 6 (None: the native file's header's; arrays
    and tables need it). error: "absolute" or "relative"; weights: one per
    mode; search: "fixed" (the fixed start) or "global" (--global);
    fit_range: (low, high) nominal strains for every mode, or one pair per
    mode; compare: the comparison of 1 to 6 terms (--compare); details: the
    report's details section; units: the chart's stress unit. progress: a
    callable told (done, total) first with 0 done and after each step; False
    stops the fit (FitStopped), and an exception it raises stops the fit and
    propagates. threads: the threads the fit may use at most (0: one per
    processor); the result is the same for any count.
    """
    data_set = _data_set(data, (uniaxial, planar, equibiaxial))
    options = _options(terms, error, weights, search, fit_range, compare, details, units,
                       threads)
    return _run(data_set, options, progress)


def compare(data=None, **keywords):
    """The comparison of the global fits of 1 to 6 terms (--compare --global).

    Takes fit()'s arguments; returns the Comparison (points, rows,
    recommended), or None for a data set of no points.
    """
    keywords.setdefault("search", "global")
    return fit(data, compare=True, **keywords).comparison


class Result:
    """One fit's result; its numbers are the library's doubles."""

    def __init__(self, run):
        self._run = run

    terms = property(lambda self: self._run.terms, doc="the term count N")
    b = property(lambda self: self._run.b, doc="W's coefficients b, per term")
    alpha = property(lambda self: self._run.alpha, doc="the exponents α, per term")
    mu = property(lambda self: self._run.mu, doc="μ = b·α/2, per term")
    mu0 = property(lambda self: self._run.mu0, doc="Σ μ, the initial shear modulus")
    S = property(lambda self: self._run.S, doc="S, the fit's sum of squares")
    e = property(lambda self: self._run.e, doc="e, the squared length of the last step")
    iterations = property(lambda self: self._run.iterations, doc="the report's count")
    converged = property(lambda self: self._run.converged, doc="stopped on the step tolerance")
    usable = property(lambda self: self._run.usable, doc="converged and every value finite")
    why_not_usable = property(lambda self: self._run.why_not_usable)
    exit_status = property(lambda self: self._run.exit_status,
                           doc="the command line's status: 0 usable, 2 not")
    quality = property(lambda self: self._run.quality, doc="ModeQuality per mode with points")
    stability = property(lambda self: self._run.stability, doc="StabilityLimit per mode")
    standard_errors = property(lambda self: self._run.standard_errors)
    warnings = property(lambda self: self._run.warnings,
                        doc="Warning objects (text, category, code, and mode, file and "
                            "line where it has them, else None), in the report's order")
    comparison = property(lambda self: self._run.comparison, doc="with compare=True")
    report = property(lambda self: self._run.report, doc="the command line's standard output")

    def svg(self):
        """The chart of the fit, as --plot draws it (with fit()'s units)."""
        return self._run.chart_svg

    def card(self, form="abaqus", bulk=None, poisson=None, density=None):
        """The material card of the fit, as --card FORM --bulk/--poisson/--density write it.

        Raises ValueError when the request is refused or no card can be
        written; the card's own warnings are issued as CardWarning.
        """
        request = _core.CardRequest()
        request.form = _choice("form", form, _CARD_FORMS)
        request.bulk_modulus = None if bulk is None else float(bulk)
        request.poisson = None if poisson is None else float(poisson)
        request.density = None if density is None else float(density)
        card = self._run.card(request)
        if not card.written:  # the no-card note is this refusal's message, not a warning
            raise ValueError(card.message)
        for warning in card.warnings:
            _warnings.warn(warning.text, CardWarning, stacklevel=2)
        return card.text

    def stress(self, mode, strain):
        """The nominal stress the constants predict in `mode` at nominal `strain`.

        strain: a number or an array of any real dtype (as astype(float64));
        the result has its shape (a float for a number).
        """
        test = _choice("mode", mode, _MODE_VALUES)
        values = _real_array("strain", strain)
        stress = self._run.stress(test, _np.ascontiguousarray(values))
        return float(stress) if values.ndim == 0 else stress

    def __repr__(self):
        return (f"<ogden_fit.Result terms={self.terms} S={self.S!r} "
                f"converged={self.converged} usable={self.usable}>")
