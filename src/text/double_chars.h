// Doubles to and from text in the forms of std::to_chars and std::from_chars,
// on every standard library: the standard's own conversions where the library
// has them (__cpp_lib_to_chars), else the C library's snprintf and strtod,
// arranged to give the same bytes and the same correctly rounded values (the
// WebAssembly build's library has no floating-point to_chars or from_chars).
//
// The C library's path assumes the "C" locale, which the program never
// changes. Both paths are built on every platform, so that the native tests
// compare the C library's path with the standard's.
#ifndef OGDEN_FIT_DOUBLE_CHARS_H
#define OGDEN_FIT_DOUBLE_CHARS_H

#include <charconv>

namespace ogden {

// std::to_chars(first, last, value): the shortest form that reads back to
// the same double, fixed or exponent form, whichever is shorter (fixed on a
// tie); an integer in fixed form written exactly.
[[nodiscard]] std::to_chars_result write_double(char* first, char* last, double value);

// std::to_chars(first, last, value, format, precision), for the formats
// scientific, fixed and general (printf's %.*e, %.*f and %.*g).
[[nodiscard]] std::to_chars_result write_double(char* first, char* last, double value,
                                                std::chars_format format, int precision);

// std::from_chars(first, last, value) in the general format: no white space
// or '+' before the number, inf, infinity and nan(...) in any case;
// result_out_of_range, `value` untouched, for a magnitude beyond the largest
// double or a non-zero number that rounds to 0.
[[nodiscard]] std::from_chars_result read_double(const char* first, const char* last,
                                                 double& value);

// The same three through the C library, whichever path the three above take.
namespace c_library {
[[nodiscard]] std::to_chars_result write_double(char* first, char* last, double value);
[[nodiscard]] std::to_chars_result write_double(char* first, char* last, double value,
                                                std::chars_format format, int precision);
[[nodiscard]] std::from_chars_result read_double(const char* first, const char* last,
                                                 double& value);
}  // namespace c_library

}  // namespace ogden

#endif  // OGDEN_FIT_DOUBLE_CHARS_H
