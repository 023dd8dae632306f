#include "report.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace ogden {
namespace {

TEST(FormatReport, WritesStatusTermsAndAbaqusLine) {
  FitResult result;
  result.term_count = 2;
  result.count = 12;
  result.sum = 0.5;
  result.step_length = 1e-6;
  result.parameters = start_vector(2);
  result.parameters[2] = 2.0;  // b = 2, α = −2: μ = −2
  EXPECT_EQ(format_report(result, term_constants(result)),
            "ANSER count = 12, S = 0.5, e=1e-006\n"
            " 1 1\n"
            " 2 -2\n"
            "Abaqus format\n"
            "0.5,1,-2,-2,\n");
  EXPECT_EQ(format_report(FitResult{}, {}), "ANSER count = 0, S = 0, e=0\nAbaqus format\n\n");
}

}  // namespace
}  // namespace ogden
