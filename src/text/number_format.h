// Number forms of the program's outputs, independent of the locale: the
// report's %g form, the shortest form that reads back to the same double,
// the three-digit form of a strain in messages, and the plain forms of the
// chart.
#ifndef OGDEN_FIT_NUMBER_FORMAT_H
#define OGDEN_FIT_NUMBER_FORMAT_H

#include <cstddef>
#include <string>

namespace ogden {

// `value` in the C %g form at six significant digits (%G with `uppercase`),
// the exponent written with its sign and at least three digits (1e-005,
// 1E+006), -0 for a negative zero, and the forms 1.#INF, -1.#INF, -1.#IND,
// 1.#QNAN, -1.#QNAN, 1.#SNAN, -1.#SNAN for the non-finite values. Digits come
// from the correctly rounded conversion of the exact binary value (ties to
// even).
std::string format_g(double value, bool uppercase = false);

// The fewest digits that read back to the same double (a finite `value`).
std::string format_shortest(double value);

// A finite `value` in at most `width` characters (at least 7, which any
// double fits with one significant digit): the shortest form that reads back
// to the same double when it fits, else the form with the most significant
// digits that fits, correctly rounded, or rounded towards 0 where rounding
// would take it beyond the largest double.
std::string format_field(double value, std::size_t width);

// A finite `value` strictly inside the open range (`low`, `high`), which
// holds 0, in at most `width` characters (at least 7): format_field's form
// when it reads back inside the range, else the form with the most
// significant digits, rounded towards 0, that does (a Poisson's ratio just
// below 0.5 never reads as 0.5).
std::string format_field_inside(double value, std::size_t width, double low, double high);

// A strain for a message: three significant digits, shortest form, 0 for a
// negative zero.
std::string format_strain(double strain);

// `value` with at most `digits` significant digits, shortest form ("%g"
// without padding, a two-digit exponent).
std::string format_general(double value, int digits);

// `value` with `decimals` digits after the point ("%.Nf").
std::string format_fixed(double value, int decimals);

// A share as a percentage for a message, without the sign: one decimal
// from 1 % up ("13.2"), two significant digits below ("0.51", "2.1e-07").
std::string format_percent(double share);

}  // namespace ogden

#endif  // OGDEN_FIT_NUMBER_FORMAT_H
