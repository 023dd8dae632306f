// Writes the benchmarks' generated rubber data set as input text:
// generate_rubber TERMS POINTS > file.csv
#include <cstdio>
#include <cstdlib>
#include <string>

#include "rubber_data.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: generate_rubber TERMS POINTS\n");
    return 1;
  }
  const std::string text = ogden::bench::rubber_csv(std::atoi(argv[1]), std::atoll(argv[2]));
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
