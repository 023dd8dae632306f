// The program's command line and phases, wired to streams: read the test
// data, fit, report.
//
//   ogden-fit [OPTIONS] [FILE]
//
// FILE (or standard input, for no FILE or "-") is read as test data; the
// report goes to standard output. Options add to the report, never change it:
//   --details      a section on fit quality per mode and stability limits
//   --abaqus       the material card, ready to paste
//   --plot F.svg   an SVG chart of the data and the fitted curves
//   --global       search all exponent sets for the best fit first
//   -h, --help     usage; --version: the version
//
// Exit statuses:
//   kExitUsable    0  the report is written; the fit stopped on the step
//                     tolerance and every printed value is finite
//   kExitRefused   1  the command line or the input was refused, or an output
//                     could not be written; nothing is on standard output
//   kExitUnusable  2  the report is written in full, but the fit reached the
//                     iteration cap or a printed value is not finite; one
//                     line on the error stream says which
// Every message is one line on the error stream, led by "ogden-fit: ".
// Outputs are written in one piece after the fit, never in part.
#ifndef OGDEN_FIT_PROGRAM_H
#define OGDEN_FIT_PROGRAM_H

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace ogden {

inline constexpr int kExitUsable = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUnusable = 2;

// Runs the whole program with the arguments `args` (without the program's
// name), reading `in` where it reads standard input, writing the report to
// `out` and messages to `err`; returns the exit status.
int run_program(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err);

}  // namespace ogden

#endif  // OGDEN_FIT_PROGRAM_H
