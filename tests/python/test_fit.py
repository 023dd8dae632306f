"""The module's fits are the command line's: the same constants to the bit,
the same report, warnings, status, cards and comparison."""
import pathlib
import warnings

import numpy as np
import pytest

import ogden_fit
from conftest import EXAMPLE, LABORATORY

# Per case: the command line's options and fit()'s keywords for the same run.
CASES = [
    ([], {}),
    (["--global", "--terms", "2"], {"search": "global", "terms": 2}),
    (["--error", "relative", "--weights", "1,2,0.5"], {"error": "relative", "weights": (1, 2, 0.5)}),
    (["--fit-range", "0,1.5", "--details"], {"fit_range": (0, 1.5), "details": True}),
    (["--fit-range", "0,3,0,1,0,2"], {"fit_range": [(0, 3), (0, 1), (0, 2)]}),
    (["--terms", "6"], {"terms": 6}),  # a fit that should not be trusted
]


@pytest.mark.parametrize("args, keywords", CASES)
def test_a_fit_is_the_command_lines(command_line, args, keywords):
    result = ogden_fit.fit(ogden_fit.read_native(EXAMPLE), **keywords)
    document = command_line.json(*args, EXAMPLE)
    terms = document["fit"]["terms"]
    for name in ("b", "alpha", "mu"):
        assert [repr(v) for v in getattr(result, name)] == [repr(t[name]) for t in terms]
    assert repr(result.mu0) == repr(document["fit"]["mu0"])
    assert (repr(result.S), repr(result.e)) == (repr(document["fit"]["S"]),
                                                 repr(document["fit"]["e"]))
    assert [w.code for w in result.warnings] == [w["code"] for w in document["warnings"]]
    status, out, err = command_line.run(*args, EXAMPLE)
    assert result.report == out
    assert "".join(f"ogden-fit: warning: {w.text}\n" for w in result.warnings) == err
    assert result.exit_status == status
    assert result.usable == (status == 0)


def test_the_parts_of_a_result(command_line):
    result = ogden_fit.fit(ogden_fit.read_native(EXAMPLE), search="global")
    document = command_line.json("--global", EXAMPLE)
    assert [q.mode for q in result.quality] == list(ogden_fit.MODES)
    assert [repr(q.rms) for q in result.quality] == [repr(q["rms"]) for q in document["quality"]]
    assert [s.mode for s in result.stability] == list(ogden_fit.MODES)
    assert result.standard_errors.known
    assert result.standard_errors.b.shape == (result.terms,)
    assert result.b.dtype == np.float64 and result.converged
    assert result.svg().startswith("<?xml") or result.svg().startswith("<svg")


def test_tables_are_read_as_the_command_line_reads_them(command_line):
    args = ["--uniaxial", LABORATORY / "uniaxial.csv", "--planar", LABORATORY / "planar.csv",
            "--terms", "2"]
    result = ogden_fit.fit(uniaxial=ogden_fit.read_table(LABORATORY / "uniaxial.csv"),
                           planar=ogden_fit.read_table(LABORATORY / "planar.csv"), terms=2)
    status, out, err = command_line.run(*args)
    assert (result.report, result.exit_status) == (out, status)
    percent = ogden_fit.fit(uniaxial=ogden_fit.read_table(
        LABORATORY.parent / "faults" / "percent_table.csv", strain="percent"), terms=1)
    assert percent.report == command_line.run(
        "--uniaxial", "examples/faults/percent_table.csv", "--terms", "1", "--strain",
        "percent")[1]


def test_columns_are_whole_numbers_of_any_integer_type(command_line):
    table = LABORATORY.parent / "faults" / "sample_id_column.csv"
    columns = tuple(np.array([2, 3]))  # NumPy's integers, as an array's items give them
    result = ogden_fit.fit(uniaxial=ogden_fit.read_table(table, strain="percent", columns=columns),
                           terms=1)
    assert result.report == command_line.run(
        "--uniaxial", "examples/faults/sample_id_column.csv", "--terms", "1", "--strain",
        "percent", "--columns", "2,3")[1]
    for refused in ((True, 3), (2.0, 3)):
        with pytest.raises(ValueError, match="columns needs two column numbers"):
            ogden_fit.read_table(table, columns=refused)


@pytest.mark.parametrize("form, options, args", [
    ("abaqus", {}, ["--card", "abaqus"]),
    ("ansys", {"bulk": 2000}, ["--card", "ansys", "--bulk", "2000"]),
    ("lsdyna", {"poisson": 0.49, "density": 1.1e-9},
     ["--card", "lsdyna", "--poisson", "0.49", "--density", "1.1e-9"]),
])
def test_a_card_after_the_fit_is_the_command_lines(command_line, form, options, args):
    result = ogden_fit.fit(ogden_fit.read_native(EXAMPLE))
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        card = result.card(form, **options)
    status, out, err = command_line.run(*args, EXAMPLE)
    assert card and card in out
    for warning in caught:  # the card's own warnings, as the command line's run gives them
        assert warning.category is ogden_fit.CardWarning
        assert f"ogden-fit: warning: {warning.message}\n" in err


def test_a_card_refused_or_doubtful_says_why():
    result = ogden_fit.fit(ogden_fit.read_native(EXAMPLE))
    with pytest.raises(ValueError, match="a bulk modulus or a Poisson's ratio, not both"):
        result.card("abaqus", bulk=2000, poisson=0.3)
    with pytest.raises(ValueError, match="density is for the LS-DYNA card only"):
        result.card("abaqus", density=1e-9)
    with pytest.raises(ValueError, match="form needs one of"):
        result.card("nastran")
    with pytest.warns(ogden_fit.CardWarning, match="Poisson"):
        result.card("abaqus", poisson=0.3)
    no_terms = ogden_fit.fit(ogden_fit.read_native(EXAMPLE), terms=0)
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # the refusal is the error alone, not a warning too
        with pytest.raises(ValueError, match="no material card: the fit has no terms"):
            no_terms.card("ansys")


def test_the_comparison_is_the_command_lines(command_line):
    comparison = ogden_fit.compare(ogden_fit.read_native(EXAMPLE))
    document = command_line.json("--compare", "--global", EXAMPLE)["comparison"]
    assert [r.terms for r in comparison.rows] == list(range(1, ogden_fit._core.MAX_TERMS + 1))
    assert [repr(r.S) for r in comparison.rows] == [repr(r["S"]) for r in document["rows"]]
    assert comparison.recommended == document["recommended"]


def test_the_stress_is_vectorised_over_any_shape():
    result = ogden_fit.fit(ogden_fit.read_native(EXAMPLE))
    strain = np.linspace(-0.5, 3.0, 12).reshape(3, 4)
    for mode in ogden_fit.MODES:
        stress = result.stress(mode, strain)
        assert stress.shape == strain.shape and stress.dtype == np.float64
        assert [result.stress(mode, float(s)) for s in strain.flat] == list(stress.flat)
        assert result.stress(mode, 0) == 0.0
    assert np.array_equal(result.stress("planar", strain.astype(np.float32)),
                          result.stress("planar", strain.astype(np.float32).astype(np.float64)))
    with pytest.raises(ValueError, match="mode needs one of"):
        result.stress("shear", 0.5)


def test_threads_change_nothing_and_a_warning_names_its_place(command_line):
    table = ogden_fit.read_table(str(EXAMPLE.parent / "faults" / "percent_table.csv"))
    results = [ogden_fit.fit(uniaxial=table, terms=1, threads=n) for n in (0, 1, 2, 2**40)]
    assert len({repr(r.b) + repr(r.alpha) + r.report for r in results}) == 1
    document = command_line.json("--uniaxial", "examples/faults/percent_table.csv", "--terms", "1")
    places = [(w.mode, w.file and pathlib.Path(w.file).name, w.line) for w in results[0].warnings]
    assert places == [(w.get("mode"), w.get("file") and pathlib.Path(w["file"]).name,
                       w.get("line")) for w in document["warnings"]]
    assert places[0] == ("uniaxial", "percent_table.csv", 4)
    for threads in (-1, 1.5, True):
        with pytest.raises(ValueError, match="threads needs a count"):
            ogden_fit.fit(uniaxial=table, terms=1, threads=threads)
