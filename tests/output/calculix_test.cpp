// The Abaqus card as a real solver reads it: CalculiX (ccx) runs a one-element
// cube of each fitted material in uniaxial, planar and equibiaxial tension,
// and the nominal stress it reports must be the program's model; under a
// hydrostatic pressure, the volume a card's fitted D_i give must be the
// volumetric fit's. Skipped with a message where ccx is not installed (CI
// installs it; there a skip fails).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "card_response.h"
#include "compressible_response.h"
#include "material_card.h"
#include "number_format.h"
#include "reader.h"
#include "volumetric_analysis.h"
#include "volumetric_table.h"

namespace ogden {
namespace {

namespace fs = std::filesystem;

constexpr double kStressTolerance = 0.005;  // relative: the card's near incompressibility and
                                            // the solver's own tolerances
constexpr double kBulkPerShear = 2000.0;    // K = 2000·μ0: nearly incompressible
constexpr double kFinalStretch = 2.0;
const double kCheckedTimes[] = {0.25, 0.5, 0.75, 1.0};  // stretches 1.25 to 2

// The volumetric test of a material of D1 = kTestD1, D2 = kTestD2: its
// pressure at J = 1, 1 − kVolumeStep, … (kVolumePoints points), with a
// fixed noise of up to kPressureNoise.
constexpr double kTestD1 = 0.08;   // 1/MPa: K = 25 MPa, ν near 0.49
constexpr double kTestD2 = 4e-3;   // 1/MPa
constexpr int kVolumePoints = 11;
constexpr double kVolumeStep = 0.005;
constexpr double kPressureNoise = 0.005;  // MPa
constexpr double kRecoveryErrors = 3.0;  // standard errors within which the fit recovers D_i
constexpr double kLoadPressure = 1.2;    // MPa, the hydrostatic load's largest, within the test
// Relative, of the volume change J − 1 under a hydrostatic pressure: the
// solver's tolerances.
constexpr double kVolumeChangeTolerance = 0.005;

bool have_ccx() { return std::system("command -v ccx > /dev/null 2>&1") == 0; }

// The unit cube C3D8 model with symmetry planes x = 0, y = 0, z = 0 and
// `material` as its card, without its step. Sets: X1, Y1 (the faces x = 1,
// y = 1), N7 (the corner (1, 1, 1)).
std::string cube(const std::string& material) {
  return "*NODE, NSET=ALL\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n"
         "5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
         "*ELEMENT, TYPE=C3D8, ELSET=CUBE\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
         "*NSET, NSET=X0\n1, 4, 5, 8\n*NSET, NSET=X1\n2, 3, 6, 7\n"
         "*NSET, NSET=Y0\n1, 2, 5, 6\n*NSET, NSET=Y1\n3, 4, 7, 8\n*NSET, NSET=Z0\n1, 2, 3, 4\n"
         "*NSET, NSET=N7\n7\n"
         "*MATERIAL, NAME=RUBBER\n" + material +
         "*SOLID SECTION, ELSET=CUBE, MATERIAL=RUBBER\n"
         "*BOUNDARY\nX0, 1, 1\nY0, 2, 2\nZ0, 3, 3\n";
}

// The cube of `material` with the x = 1 face (set X1) moved to x = λ, and
// for equibiaxial tension the y = 1 face to y = λ, for planar tension held
// at y = 1, in one NLGEOM step of 20 fixed increments. Prints the total
// reaction force on X1 at every increment.
std::string cube_model(const std::string& material, TestMode mode) {
  const std::string stretch = format_shortest(kFinalStretch - 1.0);
  std::string model = cube(material) + "*STEP, NLGEOM, INC=1000\n*STATIC, DIRECT\n0.05, 1.0\n" +
                      "*BOUNDARY\nX1, 1, 1, " + stretch + "\n";
  if (mode == TestMode::Equibiaxial) model += "Y1, 2, 2, " + stretch + "\n";
  if (mode == TestMode::Planar) model += "Y1, 2, 2, 0\n";
  return model + "*NODE PRINT, NSET=X1, TOTALS=ONLY\nRF\n*END STEP\n";
}

// The cube of `material` under a pressure ramped to `pressure` on its three
// free faces (x = 1, y = 1, z = 1: the C3D8's faces P4, P5, P2), a
// hydrostatic load, in one NLGEOM step of automatic increments (fixed ones
// of 0.05 diverge here) that reach each of kCheckedTimes. Prints the
// displacement of the corner N7 at those times.
std::string pressure_model(const std::string& material, double pressure) {
  std::string times;
  for (double time : kCheckedTimes) times += (times.empty() ? "" : ", ") + format_shortest(time);
  const std::string p = format_shortest(pressure);
  return cube(material) + "*TIME POINTS, NAME=CHECKED\n" + times +
         "\n*STEP, NLGEOM, INC=1000\n*STATIC\n0.05, 1.0\n*DLOAD\n1, P4, " + p + "\n1, P5, " + p +
         "\n1, P2, " + p + "\n*NODE PRINT, NSET=N7, TIME POINTS=CHECKED\nU\n*END STEP\n";
}

// Runs ccx on `model` in `dir`; returns the numbers of the line after each
// heading of cube.dat that begins with `lead`, by the time the heading ends
// with.
std::map<double, std::vector<double>> run_ccx(const fs::path& dir, const std::string& model,
                                              const std::string& lead) {
  std::ofstream(dir / "cube.inp") << model;
  const std::string command = "cd '" + dir.string() + "' && ccx -i cube > ccx.log 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "ccx failed; see " << (dir / "ccx.log");
  std::map<double, std::vector<double>> printed;
  std::ifstream dat(dir / "cube.dat");
  for (std::string line; std::getline(dat, line);) {
    if (line.rfind(lead, 0) != 0) continue;
    const double time = std::strtod(line.c_str() + lead.size(), nullptr);
    std::string values;
    while (std::getline(dat, values) && values.find_first_not_of(' ') == std::string::npos) {}
    std::istringstream numbers(values);
    std::vector<double>& row = printed[time];
    for (double value; numbers >> value;) row.push_back(value);
  }
  return printed;
}

// The x reaction on X1 per time of `model`.
std::map<double, double> reactions(const fs::path& dir, const std::string& model) {
  std::map<double, double> forces;
  for (const auto& [time, row] :
       run_ccx(dir, model, " total force (fx,fy,fz) for set X1 and time ")) {
    forces[time] = row.empty() ? NAN : row[0];
  }
  return forces;
}

// The volume ratio J = (1 + u_x)(1 + u_y)(1 + u_z) of the corner N7's
// displacement per time of `model`.
std::map<double, double> volume_ratios(const fs::path& dir, const std::string& model) {
  std::map<double, double> ratios;
  for (const auto& [time, row] :
       run_ccx(dir, model, " displacements (vx,vy,vz) for set N7 and time ")) {
    ratios[time] = row.size() == 4 ? (1.0 + row[1]) * (1.0 + row[2]) * (1.0 + row[3]) : NAN;
  }
  return ratios;
}

// The volumetric test of kTestD1, kTestD2 with its noise, as a table of
// J and p, read as the program reads --volumetric with two constants.
VolumetricData volumetric_test() {
  const VolumetricLaw truth{VolumetricForm::Polynomial, {1.0 / kTestD1, 1.0 / kTestD2}};
  std::stringstream table;
  table << "J,p\n";
  for (int k = 0; k < kVolumePoints; ++k) {
    const double j = 1.0 - kVolumeStep * k;
    const double noise = kPressureNoise * ((k * 7) % 5 - 2) / 2.0;  // a fixed pattern in ±1
    table << format_shortest(j) << ',' << format_shortest(volumetric_pressure(truth, j) + noise)
          << '\n';
  }
  VolumetricData data;
  std::string refusal;
  EXPECT_TRUE(read_volumetric(table, "volumetric.csv", VolumeForm::Ratio, 2, data, refusal))
      << refusal;
  return data;
}

// The volume ratio in [low, 1] at which `law`, whose pressure falls as J
// rises there, gives the pressure p: bisection until no double lies between
// the ends. A not-a-number pressure moves the upper end.
double volume_ratio_at(const VolumetricLaw& law, double p, double low) {
  double high = 1.0;
  for (;;) {
    const double mid = low + (high - low) / 2.0;
    if (mid <= low || mid >= high) return mid;
    if (volumetric_pressure(law, mid) > p) {
      low = mid;
    } else {
      high = mid;
    }
  }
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

  // A card fitted as the program fits it: the bundled example's two terms
  // with D1, D2 from the volumetric test of kTestD1, kTestD2.
  struct VolumetricCard {
    FitResult result;
    VolumetricAnalysis volumetric;
    MaterialCard card;
  };
  static VolumetricCard volumetric_card() {
    VolumetricCard out{example_fit(2), {}, {}};
    EXPECT_TRUE(out.result.converged);
    const VolumetricData data = volumetric_test();
    const double mu0 = initial_shear_modulus(out.result.parameters, out.result.term_count);
    out.volumetric = analyse_volumetric({&data, VolumetricForm::Polynomial, 2}, mu0);
    EXPECT_TRUE(volumetric_warnings(out.volumetric).empty());
    CardPlan plan = plan_card(out.result, 38, CardOptions{});
    EXPECT_EQ(plan.obstacle, "");
    EXPECT_EQ(volumetric_obstacle(plan.card, out.volumetric), "");
    apply_volumetric(plan.card, out.volumetric);
    out.card = std::move(plan.card);
    return out;
  }

  // The largest relative difference between ccx's nominal stress (the x
  // reaction on the unit face) and `expected` (of the nominal strain) at the
  // checked stretches; not-a-number where one of them is.
  double worst_difference(const std::string& card, TestMode mode,
                          const std::function<double(double)>& expected) {
    const std::map<double, double> forces = reactions(dir, cube_model(card, mode));
    double worst = 0.0;
    for (double time : kCheckedTimes) {
      const auto found = forces.find(time);
      EXPECT_NE(found, forces.end()) << "no reaction at time " << time;
      if (found == forces.end()) return INFINITY;
      const double stress = expected(time * (kFinalStretch - 1.0));
      const double difference = std::fabs(found->second - stress) / std::fabs(stress);
      if (!(difference <= worst)) worst = difference;  // a not-a-number is the worst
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

// A card whose D1 and D2 are fitted to a volumetric test gives the
// solver's stresses as the compressible response computes them, in every
// mode; its compressibility shows, as the incompressible model would not do.
TEST_F(Calculix, ReadsAFittedVolumetricCardAsItsResponse) {
  const VolumetricCard fitted = volumetric_card();
  ASSERT_EQ(fitted.card.d.size(), 2u);
  const double truth[] = {kTestD1, kTestD2};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_LT(std::fabs(fitted.card.d[i] - truth[i]),
              kRecoveryErrors * fitted.volumetric.d_errors[i]) << "D" << i + 1;
  }
  const FitResult& result = fitted.result;
  const double mu0 = initial_shear_modulus(result.parameters, result.term_count);
  const std::optional<VolumetricLaw> law = card_volumetric_law(fitted.card, mu0);
  ASSERT_TRUE(law.has_value());
  const std::string card = format_card(fitted.card);
  for (TestMode mode : kModes) {
    const double response = worst_difference(card, mode, [&](double strain) {
      return compressible_response(result.parameters, result.term_count, *law, mode,
                                   1.0 + strain).stress;
    });
    EXPECT_LT(response, kStressTolerance) << mode_name(mode) << "\n" << card;
    EXPECT_GT(worst_difference(result, card, mode), 2.0 * kStressTolerance) << mode_name(mode);
  }
}

// The same card's cube under a hydrostatic pressure within the volumetric
// test's range changes its volume as the fitted law says. The volume change
// J − 1, which the D_i decide, is compared, not J: J lies within 5 % of 1
// here, and 0.5 % of J would let a tenth to a half of the change go wrong.
// The law without D2 would not do.
TEST_F(Calculix, ChangesTheVolumeAsTheVolumetricFit) {
  const VolumetricCard fitted = volumetric_card();
  const VolumetricLaw& law = fitted.volumetric.fit.law;
  const VolumetricLaw linear{VolumetricForm::Polynomial, {law.coefficients[0]}};
  ASSERT_GE(volumetric_pressure(law, fitted.volumetric.low), kLoadPressure);
  const std::map<double, double> ratios =
      volume_ratios(dir, pressure_model(format_card(fitted.card), kLoadPressure));
  for (double time : kCheckedTimes) {
    const auto found = ratios.find(time);
    ASSERT_NE(found, ratios.end()) << "no displacement at time " << time;
    const double p = time * kLoadPressure;
    const double change = volume_ratio_at(law, p, fitted.volumetric.low) - 1.0;
    EXPECT_LT(std::fabs(found->second - 1.0 - change), kVolumeChangeTolerance * std::fabs(change))
        << "p = " << p << ": J = " << found->second << ", the fit's " << 1.0 + change;
    if (time != 1.0) continue;
    const double without_d2 = volume_ratio_at(linear, p, fitted.volumetric.low) - 1.0;
    EXPECT_GT(std::fabs(found->second - 1.0 - without_d2),
              2.0 * kVolumeChangeTolerance * std::fabs(without_d2));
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
