// The program: the phases of one run wired to streams. Reads the command
// line and the test data, fits, analyses the fit once, composes every output
// and writes them.
//
// Exit statuses:
//   kExitUsable    0  the report is written; the fit stopped on the step
//                     tolerance and every printed value is finite (which does
//                     not say the result can be trusted: a distrust warning
//                     may say otherwise)
//   kExitRefused   1  the command line or the input was refused, or an output
//                     could not be written; nothing is on standard output
//   kExitUnusable  2  the report is written in full, but the fit reached the
//                     iteration cap or a printed value is not finite; one
//                     line on the error stream says which; with --strict,
//                     also a report with a distrust warning (warning.h)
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

// Where the stream that a run reads as standard input comes from.
enum class InputStream {
  Given,    // a stream of the caller's (a test's own text): never a terminal
  Process,  // the process's standard input: at a terminal, the run says what
            // it reads there and how to end it before it reads
};

// Runs the whole program with the arguments `args` (without the program's
// name), reading `in` where it reads standard input, writing the report to
// `out` and messages to `err`; returns the exit status.
int run_program(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err, InputStream source = InputStream::Given);

}  // namespace ogden

#endif  // OGDEN_FIT_PROGRAM_H
