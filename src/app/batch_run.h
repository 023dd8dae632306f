// A run of several specimens: `ogden-fit [OPTIONS] FILE FILE...` or
// `ogden-fit [OPTIONS] --batch LIST` (batch.h reads the list). Each
// specimen is fitted as a run of its own, with the command line's options
// and its own: an option its line gives replaces the command line's of the
// same slot (--abaqus and --card being one), and the whole is parsed as one
// command line. A specimen is named by its FILE, or by LIST:LINE.
//
// Output, in the specimens' order whatever runs side by side, and the same
// bytes as the specimens run one by one:
//   - text: per specimen a heading "== NAME" (with a list line's text
//     beside it; a blank line before every heading but the first), then its
//     report; its messages on the error stream, led "ogden-fit: NAME: ";
//   - --json: per specimen its document on one line (JSON Lines) with a
//     "specimen" member; a refused one, {"refused": message}.
// Specimens run side by side, one a processor, each fit on its share of
// the processors (thread_count, parallel.h); each output is written once it
// and those before it are done.
// A refused or failed specimen is reported in its place and the others go
// on. Exit status: kExitRefused if any specimen was refused, else
// kExitUnusable if any is not usable (or, under --strict, distrusted), else
// kExitUsable. Refused at once, with one line and nothing on standard output:
// --plot, --batch beside FILE or tables, tables beside several FILEs, an
// unreadable LIST and a LIST that names no specimen.
#ifndef OGDEN_FIT_BATCH_RUN_H
#define OGDEN_FIT_BATCH_RUN_H

#include <istream>
#include <ostream>

#include "command_line.h"

namespace ogden {

// Runs the specimens of `command` (command.is_batch()), the list read from
// `in` for LIST "-"; returns the exit status.
int run_batch(const SplitCommand& command, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace ogden

#endif  // OGDEN_FIT_BATCH_RUN_H
