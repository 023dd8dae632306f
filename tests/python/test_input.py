"""What fit() takes: arrays of every real dtype as astype(float64) gives
them, sequences, and the refusals of everything else."""
import numpy as np
import pytest

import ogden_fit
from conftest import EXAMPLE

# A uniaxial test whose strains and stresses are exact in every dtype below:
# small integers and binary fractions of few digits.
STRAIN = np.array([0, 0.25, 0.5, 1, 1.5, 2, 3, 4])
STRESS = np.array([0, 0.125, 0.25, 0.375, 0.5, 0.625, 1, 1.5])
INTEGER_STRAIN = np.array([0, 1, 2, 3, 4, 5, 6])
INTEGER_STRESS = np.array([0, 1, 2, 2, 3, 4, 6])


def bits(result):
    """The fit's numbers as their exact representations."""
    return [v.hex() for v in (*result.b, *result.alpha, result.S, result.e)]


@pytest.mark.parametrize("dtype", [np.float16, np.float32, np.float64, np.longdouble])
def test_every_float_dtype_fits_as_float64(dtype):
    reference = ogden_fit.fit(uniaxial=(STRAIN, STRESS), terms=2)
    result = ogden_fit.fit(uniaxial=(STRAIN.astype(dtype), STRESS.astype(dtype)), terms=2)
    assert bits(result) == bits(reference)
    assert result.report == reference.report


@pytest.mark.parametrize("dtype", [np.int8, np.int16, np.int32, np.int64, np.uint8, np.uint64])
def test_every_integer_dtype_fits_as_float64(dtype):
    reference = ogden_fit.fit(uniaxial=(INTEGER_STRAIN.astype(float), INTEGER_STRESS), terms=1)
    result = ogden_fit.fit(uniaxial=(INTEGER_STRAIN.astype(dtype),
                                     INTEGER_STRESS.astype(dtype)), terms=1)
    assert bits(result) == bits(reference)


def test_values_that_are_not_exact_round_as_astype_does():
    strain = np.linspace(0, 3, 13, dtype=np.longdouble) + np.longdouble(1) / 3
    stress = strain * np.longdouble("0.7")
    result = ogden_fit.fit(uniaxial=(strain, stress), terms=1)
    rounded = ogden_fit.fit(uniaxial=(strain.astype(np.float64), stress.astype(np.float64)),
                            terms=1)
    assert bits(result) == bits(rounded)
    listed = ogden_fit.fit(uniaxial=(list(strain.astype(np.float64)),
                                     tuple(stress.astype(np.float64))), terms=1)
    assert bits(listed) == bits(rounded)


@pytest.mark.parametrize("uniaxial, message", [
    ((STRAIN.astype(complex), STRESS), "dtype complex128"),
    ((STRAIN > 1, STRESS), "dtype bool"),
    ((["0", "1"], [0, 1]), "dtype <U1"),
    (([0, None], [0, 1]), "dtype object"),
    (((0, 1), [[0], [1, 2]]), "uniaxial stress needs real numbers"),
    ([STRAIN], "a \\(strain, stress\\) pair"),
    (STRAIN, "a \\(strain, stress\\) pair"),
])
def test_what_is_no_real_number_is_a_type_error(uniaxial, message):
    with pytest.raises(TypeError, match=message):
        ogden_fit.fit(uniaxial=uniaxial, terms=1)


@pytest.mark.parametrize("keywords, message", [
    ({"uniaxial": (STRAIN, STRESS[:-1])}, "8 strains and 7 stresses"),
    ({"uniaxial": (STRAIN.reshape(2, 4), STRESS.reshape(2, 4))}, "one-dimensional"),
    ({"uniaxial": (STRAIN, STRESS), "terms": 7}, "from 0 to 6, found 7"),
    ({"uniaxial": (STRAIN, STRESS)}, "arrays need the term count"),
    ({"uniaxial": (STRAIN - 1.5, STRESS), "terms": 1},
     "point 1: expected a finite strain above -1 and a finite stress, found -1.5 and 0"),
    ({"uniaxial": (STRAIN, STRESS), "terms": 1, "error": "squared"}, "error needs one of"),
    ({"uniaxial": (STRAIN, STRESS), "terms": 1, "search": "local"}, "search needs one of"),
    ({"uniaxial": (STRAIN, STRESS), "terms": 1, "weights": (1, 2)}, "one weight per mode"),
    ({"uniaxial": (STRAIN, STRESS), "terms": 1, "weights": (1, np.nan, 1)},
     "finite weights of 0 or more, found nan for planar"),
    ({"uniaxial": (STRAIN, STRESS), "terms": 1, "fit_range": (2, 1)}, "each low at most"),
    ({"uniaxial": (STRAIN, STRESS), "terms": 1, "fit_range": (0, 1, 2)}, "a \\(low, high\\)"),
    ({"uniaxial": ogden_fit.read_table(EXAMPLE), "planar": (STRAIN, STRESS), "terms": 1},
     "tables or arrays"),
    ({"data": ogden_fit.read_native(EXAMPLE), "planar": (STRAIN, STRESS)}, "not both"),
    ({}, "a fit needs data"),
    ({"data": ogden_fit.read_native("no_such_file.csv")}, "cannot open 'no_such_file.csv'"),
])
def test_a_refused_input_is_a_value_error(keywords, message):
    with pytest.raises(ValueError, match=message):
        ogden_fit.fit(**keywords)


def test_other_refusals():
    with pytest.raises(TypeError, match="terms needs an integer"):
        ogden_fit.fit(uniaxial=(STRAIN, STRESS), terms=True)
    with pytest.raises(TypeError, match="read_native"):
        ogden_fit.fit(str(EXAMPLE))
    with pytest.raises(ValueError, match="strain needs one of"):
        ogden_fit.read_table(EXAMPLE, strain="engineering")
    with pytest.raises(ValueError, match="columns needs two column numbers"):
        ogden_fit.read_table(EXAMPLE, columns=(0, 2))
    with pytest.raises(TypeError, match="progress needs a callable"):
        ogden_fit.fit(ogden_fit.read_native(EXAMPLE), progress=3)
