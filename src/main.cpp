// ogden-fit: reads rubber test data, fits the Ogden model and writes the
// report on standard output.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "program.h"

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A reader that closes the pipe is a write error like any other: exit
  // status 1 with its message, not death by the signal.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return ogden::run_program(args, std::cin, std::cout, std::cerr);
}
