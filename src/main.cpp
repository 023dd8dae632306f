// ogden-fit: reads rubber test data on standard input, fits the Ogden model
// and writes the report on standard output.
#include <iostream>

#include "program.h"

int main() {
  std::ios::sync_with_stdio(false);
  return ogden::run_program(std::cin, std::cout, std::cerr);
}
