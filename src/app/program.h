// The program: one run wired to streams. Reads the command line, has the
// run of its phases (run_session.h) read the test data, fit, analyse and
// compose every output, and writes them.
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
// Several specimens (two FILEs or more, or --batch LIST) run as batch_run.h
// says; one FILE runs as here.
// Outputs are written in one piece after the fit, never in part.
#ifndef OGDEN_FIT_PROGRAM_H
#define OGDEN_FIT_PROGRAM_H

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "run_session.h"  // kExitUsable, kExitRefused, kExitUnusable

namespace ogden {

inline constexpr const char* kMessageLead = "ogden-fit: ";  // the lead of every message

// Where the stream that a run reads as standard input comes from.
enum class InputStream {
  Given,    // a stream of the caller's (a test's own text): never a terminal
  Process,  // the process's standard input: at a terminal, the run says what
            // it reads there and how to end it before it reads
};

// How one run names itself, in its messages and its JSON document, and the
// threads it may take.
struct RunContext {
  std::string lead = kMessageLead;  // what leads each of its messages
  std::string specimen;  // a batch's name of the specimen, given in the JSON
                         // document written on one line; empty: a run of one
  int threads = 0;       // the threads its fit may use at most; 0: one per processor
};

// Runs what `options` ask (parsed, not refused) as run_program does, its
// messages led by context.lead; its output is the same for any
// context.threads. Whatever the run throws is a refusal.
int run_options(const Options& options, std::istream& in, std::ostream& out, std::ostream& err,
                InputStream source, const RunContext& context);

// Runs the whole program with the arguments `args` (without the program's
// name), reading `in` where it reads standard input, writing the report to
// `out` and messages to `err`; returns the exit status.
int run_program(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err, InputStream source = InputStream::Given);

}  // namespace ogden

#endif  // OGDEN_FIT_PROGRAM_H
