// The bundled example data set, as the tests of the fit and the chart read
// it (the test executable defines OGDEN_EXAMPLES_DIR).
#ifndef OGDEN_FIT_TESTS_EXAMPLE_DATA_H
#define OGDEN_FIT_TESTS_EXAMPLE_DATA_H

#include <gtest/gtest.h>

#include <fstream>

#include "reader.h"

namespace ogden::testing_sets {

// examples/filled_rubber.csv, read by the native reader; a read that fails
// is a test failure.
inline FitProblem example_problem() {
  std::ifstream file(OGDEN_EXAMPLES_DIR "/filled_rubber.csv", std::ios::binary);
  FitProblem problem;
  ReadError error;
  EXPECT_TRUE(read_test_data(file, problem, error));
  return problem;
}

}  // namespace ogden::testing_sets

#endif  // OGDEN_FIT_TESTS_EXAMPLE_DATA_H
