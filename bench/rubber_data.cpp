#include "rubber_data.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

#include "ogden_model.h"
#include "reader.h"

namespace ogden::bench {

namespace {

constexpr double kMu[] = {0.63, 0.0012, -0.01};   // Ogden μ of the material's terms
constexpr double kAlpha[] = {1.3, 5.0, -2.0};      // Ogden α of the material's terms
constexpr double kNoise = 0.01;                    // relative standard deviation of the stress
constexpr double kMaxStrain[] = {6.0, 3.0, 2.4};   // largest strain per mode
constexpr std::uint64_t kSeed = 20261230;          // the noise's seed

// The material's set: b = 2·μ/α for each term.
ParameterVector material() {
  ParameterVector p{};
  for (int j = 0; j < 3; ++j) set_term(p, j, {2.0 * kMu[j] / kAlpha[j], kAlpha[j]});
  return p;
}

// Sets the header's counts, then calls `point(strain, stress)` for every
// point in reading order.
template <class Point>
void generate(int terms, std::int64_t points, FitProblem& header, Point point) {
  const auto uniaxial = static_cast<std::int32_t>(points * 4 / 10);
  const auto planar = static_cast<std::int32_t>(points * 3 / 10);
  header = make_problem(terms, uniaxial, planar,
                        static_cast<std::int32_t>(points - uniaxial - planar));
  const ParameterVector p = material();
  std::mt19937_64 random(kSeed);
  std::normal_distribution<double> noise(0.0, kNoise);
  const std::int32_t counts[] = {header.uniaxial_count, header.planar_count,
                                 header.equibiaxial_count};
  for (int mode = 0; mode < 3; ++mode) {
    for (std::int32_t k = 1; k <= counts[mode]; ++k) {
      const double strain = kMaxStrain[mode] * k / counts[mode];
      const double stress = model_stress(p, 3, kModes[mode], strain);
      point(strain, stress * (1.0 + noise(random)));
    }
  }
}

}  // namespace

FitProblem rubber_problem(int terms, std::int64_t points) {
  std::istringstream in(rubber_csv(terms, points));
  FitProblem problem;
  ReadError error;
  if (!read_test_data(in, problem, error)) std::abort();  // the generator writes valid data
  return problem;
}

std::string rubber_csv(int terms, std::int64_t points) {
  FitProblem header;
  std::string body;
  char line[64];
  generate(terms, points, header, [&](double strain, double stress) {
    std::snprintf(line, sizeof line, "%.9g,%.9g\n", strain, stress);
    body += line;
  });
  std::snprintf(line, sizeof line, "%d,%d,%d,%d\n", header.term_count, header.uniaxial_count,
                header.planar_count, header.equibiaxial_count);
  return line + body;
}

}  // namespace ogden::bench
