/*
 * Fills a PoissonEstimate by hand, passes it through check_lateral with a mu0 and compares the
 * text from format_lateral, changing the same estimate step by step so that each case builds on
 * the fields set before it.
 */
#include "lateral_report.h"

#include <gtest/gtest.h>

#include <string>

namespace ogden {
namespace {

// The section of an estimate beside μ0: its ratio and interval, K bounded
// or unbounded, or why there is neither.
TEST(LateralReport, RatioAndBulkModulusOrWhyNone) {
  const std::string head =
      "Lateral strain of u.csv (Poisson's ratio nu: least-squares slope through 0 of "
      "-ln(1 + lateral) over ln(stretch), ";
  PoissonEstimate e;
  e.source = "u.csv";
  e.points = 2;
  EXPECT_EQ(format_lateral(check_lateral(e, 0.5)),
            head + "2 uniaxial points between nominal strains -0.1 and 0.1, 0 left out):\n"
                   "  Poisson's ratio: none, 3 points needed\n");
  e.points = 1;
  EXPECT_EQ(format_lateral(check_lateral(e, 0.5)),
            head + "1 uniaxial point between nominal strains -0.1 and 0.1, 0 left out):\n"
                   "  Poisson's ratio: none, 3 points needed\n");
  // Ten points and one fitted slope leave 9 degrees of freedom, hence the quantile's argument.
  e.points = 10;
  e.estimated = true;
  e.nu = 0.499;
  e.standard_error = 0.0005;
  e.t_factor = t_quantile_95(9);
  e.low = 0.498;
  e.high = 0.5;
  e.has_largest = true;
  e.largest_strain = 2.0;
  e.largest_lateral = -0.42;
  // Printed as stored: strain 2 and lateral -0.42 would give 3 * 0.58^2 = 1.0092, not 1.
  e.volume_ratio = 1.0;
  const std::string text = format_lateral(check_lateral(e, 0.5));
  EXPECT_NE(text.find("  Poisson's ratio nu = 0.499, s.e. 0.0005, 95 % interval 0.498 to 0.5 "
                      "(t = 2.262, 9 degrees of freedom)\n"),
            std::string::npos)
      << text;
  // K = 2 mu0 (1 + nu) / (3 (1 - 2 nu)): 1.499 / 0.006 = 249.833, and the low end 0.498 gives
  // 1.498 / 0.012 = 124.833.
  EXPECT_NE(text.find(" = 249.833 with mu0 = 0.5, 95 % interval 124.833 to unbounded (nu's interval "
                      "reaches 0.5)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  At the largest strain 2 the lateral strain is -0.42: volume ratio "
                      "stretch*(1 + lateral)^2 = 1\n"),
            std::string::npos)
      << text;
  EXPECT_NE(format_lateral(check_lateral(e, -1.0)).find(": none, mu0 = -1 is not positive\n"),
            std::string::npos);
  // At exactly 0.5 the divisor 1 - 2 nu is 0, so the limit itself must be refused.
  e.nu = 0.5;
  EXPECT_NE(format_lateral(check_lateral(e, 0.5)).find(": none, nu is not below 0.5\n"),
            std::string::npos);
}

}  // namespace
}  // namespace ogden
