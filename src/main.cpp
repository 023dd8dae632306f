// ogden-fit: reads rubber test data, fits the Ogden model and writes the
// report on standard output.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "file_system.h"
#endif

#include "program.h"

namespace {

int run(const std::vector<std::string>& args) {
#ifdef SIGPIPE
  // A reader that closes the pipe is a write error like any other: exit
  // status 1 with its message, not death by the signal.
  std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef _WIN32
  // The reader's own rules for line ends, 0x1A and the byte order mark hold
  // on standard input; the report is text, written with CR LF.
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  std::ios::sync_with_stdio(false);
  return ogden::run_program(args, std::cin, std::cout, std::cerr, ogden::InputStream::Process);
}

}  // namespace

#ifdef _WIN32
// The arguments as UTF-16, passed on as UTF-8: file names of any script.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int k = 1; k < argc; ++k) args.push_back(ogden::utf8_of(argv[k]));
  return run(args);
}
#else
int main(int argc, char** argv) {
  return run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
#endif
