// The Abaqus card as a real solver reads it: CalculiX (ccx) runs a one-element
// cube of each fitted material in uniaxial, planar and equibiaxial tension,
// and the nominal stress it reports must be the program's model. Skipped with
// a message where ccx is not installed (CI installs it; there a skip fails).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "compressible_response.h"
#include "material_card.h"
#include "number_format.h"
#include "reader.h"

namespace ogden {
namespace {

namespace fs = std::filesystem;

constexpr double kStressTolerance = 0.005;  // relative: the card's near incompressibility and
                                            // the solver's own tolerances
constexpr double kBulkPerShear = 2000.0;    // K = 2000·μ0: nearly incompressible
constexpr double kFinalStretch = 2.0;
const double kCheckedTimes[] = {0.25, 0.5, 0.75, 1.0};  // stretches 1.25 to 2

bool have_ccx() { return std::system("command -v ccx > /dev/null 2>&1") == 0; }

// The unit cube C3D8 model with symmetry planes x = 0, y = 0, z = 0 and
// `material` as its card; the x = 1 face (set X1) moved to x = λ, and for
// equibiaxial tension the y = 1 face to y = λ, for planar tension held at
// y = 1. Prints the total reaction force on X1 at every increment.
std::string cube_model(const std::string& material, TestMode mode) {
  const std::string stretch = format_shortest(kFinalStretch - 1.0);
  std::string model =
      "*NODE, NSET=ALL\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n"
      "5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
      "*ELEMENT, TYPE=C3D8, ELSET=CUBE\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
      "*NSET, NSET=X0\n1, 4, 5, 8\n*NSET, NSET=X1\n2, 3, 6, 7\n"
      "*NSET, NSET=Y0\n1, 2, 5, 6\n*NSET, NSET=Y1\n3, 4, 7, 8\n*NSET, NSET=Z0\n1, 2, 3, 4\n"
      "*MATERIAL, NAME=RUBBER\n" + material +
      "*SOLID SECTION, ELSET=CUBE, MATERIAL=RUBBER\n"
      "*BOUNDARY\nX0, 1, 1\nY0, 2, 2\nZ0, 3, 3\n"
      "*STEP, NLGEOM, INC=1000\n*STATIC, DIRECT\n0.05, 1.0\n*BOUNDARY\nX1, 1, 1, " + stretch + "\n";
  if (mode == TestMode::Equibiaxial) model += "Y1, 2, 2, " + stretch + "\n";
  if (mode == TestMode::Planar) model += "Y1, 2, 2, 0\n";
  return model + "*NODE PRINT, NSET=X1, TOTALS=ONLY\nRF\n*END STEP\n";
}

// Runs ccx on `model` in `dir`; returns the x reaction on X1 per time.
std::map<double, double> run_ccx(const fs::path& dir, const std::string& model) {
  std::ofstream(dir / "cube.inp") << model;
  const std::string command = "cd '" + dir.string() + "' && ccx -i cube > ccx.log 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "ccx failed; see " << (dir / "ccx.log");
  std::map<double, double> forces;
  std::ifstream dat(dir / "cube.dat");
  const std::string lead = " total force (fx,fy,fz) for set X1 and time ";
  for (std::string line; std::getline(dat, line);) {
    if (line.rfind(lead, 0) != 0) continue;
    const double time = std::strtod(line.c_str() + lead.size(), nullptr);
    std::string values;
    while (std::getline(dat, values) && values.find_first_not_of(' ') == std::string::npos) {}
    forces[time] = std::strtod(values.c_str(), nullptr);
  }
  return forces;
}

class Calculix : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_ccx()) {
      if (std::getenv("CI") != nullptr) FAIL() << "CI needs CalculiX (calculix-ccx) for this test";
      GTEST_SKIP() << "needs CalculiX's ccx (Debian: calculix-ccx)";
    }
    dir = fs::temp_directory_path() / ("ogden_calculix_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);  // a failed run keeps its ccx.log
  }

  // The fit of the bundled example with n terms.
  static FitResult example_fit(int n) {
    std::ifstream in(OGDEN_EXAMPLES_DIR "/filled_rubber.csv", std::ios::binary);
    FitProblem problem;
    ReadError error;
    EXPECT_TRUE(read_test_data(in, problem, error));
    problem.term_count = n;
    return run_fit(problem, start_vector(n));
  }

  // The Abaqus card of `result` with K = 2000·μ0, or with `options`'
  // compressibility.
  static std::string card_of(const FitResult& result, CardOptions options = {}) {
    if (!options.bulk_modulus && !options.poisson) {
      options.bulk_modulus =
          kBulkPerShear * initial_shear_modulus(result.parameters, result.term_count);
    }
    const CardPlan plan = plan_card(result, 38, options);
    EXPECT_EQ(plan.obstacle, "");
    return format_card(plan.card);
  }

  // The largest relative difference between ccx's nominal stress (the x
  // reaction on the unit face) and `expected` (of the nominal strain) at the
  // checked stretches.
  double worst_difference(const std::string& card, TestMode mode,
                          const std::function<double(double)>& expected) {
    const std::map<double, double> forces = run_ccx(dir, cube_model(card, mode));
    double worst = 0.0;
    for (double time : kCheckedTimes) {
      const auto found = forces.find(time);
      EXPECT_NE(found, forces.end()) << "no reaction at time " << time;
      if (found == forces.end()) return INFINITY;
      const double stress = expected(time * (kFinalStretch - 1.0));
      worst = std::max(worst, std::fabs(found->second - stress) / std::fabs(stress));
    }
    return worst;
  }

  // The same against the incompressible model of `result`.
  double worst_difference(const FitResult& result, const std::string& card, TestMode mode) {
    return worst_difference(card, mode, [&](double strain) {
      return model_stress(result.parameters, result.term_count, mode, strain);
    });
  }

  fs::path dir;
};

TEST_F(Calculix, ReadsTheCardAsFitted) {
  for (int n : {1, 2, 3}) {
    const FitResult result = example_fit(n);
    ASSERT_TRUE(result.converged) << n;
    const std::string card = card_of(result);
    for (TestMode mode : kModes) {
      EXPECT_LT(worst_difference(result, card, mode), kStressTolerance)
          << n << " terms, " << mode_name(mode) << "\n" << card;
    }
  }
  // The three-term set has a negative exponent.
  EXPECT_LT(example_fit(3).term(1).alpha, 0.0);
}

// A term fitted to 0, as the global search keeps one, is read as no term:
// the two-term card gives the one-term fit's stresses.
TEST_F(Calculix, ReadsATermOfZero) {
  FitResult result = example_fit(1);
  ASSERT_TRUE(result.converged);
  result.term_count = 2;
  set_term(result.parameters, 1, {-0.0, -2.0});
  const std::string card = card_of(result);
  ASSERT_NE(card.find("*HYPERELASTIC, OGDEN, N=2\n"), std::string::npos) << card;
  for (TestMode mode : kModes) {
    EXPECT_LT(worst_difference(result, card, mode), kStressTolerance)
        << mode_name(mode) << "\n" << card;
  }
}

// A card of ν = 0.49, whose stresses fall below the fit by some percent,
// gives the solver's stresses as the compressible response computes them,
// in every mode and for 1 to 3 terms, and the incompressible model would
// not do.
TEST_F(Calculix, ReadsACompressibleCardAsItsResponse) {
  CardOptions options;
  options.poisson = 0.49;
  for (int n : {1, 2, 3}) {
    const FitResult result = example_fit(n);
    ASSERT_TRUE(result.converged) << n;
    const std::string card = card_of(result, options);
    const double mu0 = initial_shear_modulus(result.parameters, n);
    const VolumetricLaw law{VolumetricForm::Polynomial, {bulk_from_poisson(mu0, 0.49) / 2.0}};
    for (TestMode mode : kModes) {
      const double response = worst_difference(card, mode, [&](double strain) {
        return compressible_response(result.parameters, n, law, mode, 1.0 + strain).stress;
      });
      EXPECT_LT(response, kStressTolerance) << n << " terms, " << mode_name(mode) << "\n" << card;
      EXPECT_GT(worst_difference(result, card, mode), 2.0 * kStressTolerance)
          << n << " terms, " << mode_name(mode);
    }
  }
}

// A field of more than 20 characters is cut by the solver: the same card
// with one constant written longer gives other stresses, so the check above
// would catch it.
TEST_F(Calculix, AFieldOfMoreThanTwentyCharactersWouldFail) {
  const FitResult result = example_fit(3);
  std::string card = card_of(result);
  const std::string mu3 = format_field(result.term(2).mu(), kWideField);
  const std::size_t at = card.find(mu3);
  ASSERT_NE(at, std::string::npos);
  char longer[64];
  std::snprintf(longer, sizeof longer, "%.15e", result.term(2).mu());  // 21 characters
  ASSERT_GT(std::string(longer).size(), kWideField);
  card.replace(at, mu3.size(), longer);
  EXPECT_GT(worst_difference(result, card, TestMode::Uniaxial), kStressTolerance) << card;
}

}  // namespace
}  // namespace ogden
