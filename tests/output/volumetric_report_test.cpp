#include "volumetric_report.h"

#include <gtest/gtest.h>

#include <string>

namespace ogden {
namespace {

// A fit whose columns are dependent still names the law asked for.
TEST(VolumetricReport, DependentColumnsKeepTheLawAskedFor) {
  VolumetricAnalysis a;
  a.source = "v.csv";
  a.fit.independent = false;
  a.fit.terms = 2;
  a.fit.dependent = 2;
  a.fit.points = 3;
  a.low = 0.99;
  a.high = 1.0;
  EXPECT_EQ(format_volumetric(a),
            "\nVolumetric fit of 'v.csv': 3 points, J from 0.99 to 1, pressure compression "
            "positive\n"
            "Law: U = sum_i (1/D_i)(J - 1)^(2i), i = 1 to 2, 2 constants\n"
            "No constants: the volume ratios do not tell them apart\n");
}

}  // namespace
}  // namespace ogden
