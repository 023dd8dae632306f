// The program's phases, wired to streams: read the test data, fit, report.
//
// Exit statuses:
//   kExitUsable    0  the report is written; the fit stopped on the step
//                     tolerance and every printed value is finite
//   kExitRefused   1  the input was refused, or the report could not be
//                     written; nothing is on standard output
//   kExitUnusable  2  the report is written in full, but the fit reached the
//                     iteration cap or a printed value is not finite; one
//                     line on the error stream says which
// Every message is one line on the error stream, led by "ogden-fit: ". The
// report is written in one piece after the fit, never in part.
#ifndef OGDEN_FIT_PROGRAM_H
#define OGDEN_FIT_PROGRAM_H

#include <istream>
#include <ostream>

namespace ogden {

inline constexpr int kExitUsable = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUnusable = 2;

// Runs the whole program on `in`, writing the report to `out` and messages to
// `err`; returns the exit status.
int run_program(std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace ogden

#endif  // OGDEN_FIT_PROGRAM_H
