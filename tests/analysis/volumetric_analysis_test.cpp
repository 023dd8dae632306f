/*
 * Checks how a volumetric test (pressure against volume ratio J) becomes the compressibility of a
 * material card. Most tests build points from a known law, fit them with analyse_volumetric, and
 * compare the fitted constants, warnings and card obstacles with values worked out from that law.
 * The obstacle and the warnings are read from the analysis, while apply_volumetric writes its
 * constants into the card. Two cases use hand-written points that the law-based helper cannot
 * produce.
 */
#include "volumetric_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ogden {
namespace {

// A volumetric test of `law` at J = 1, 0.99, ..., exact.
VolumetricData test_of(const VolumetricLaw& law, int points = 8) {
  VolumetricData data;
  data.source = "v.csv";
  for (int k = 0; k < points; ++k) {
    const double j = 1.0 - 0.01 * k;
    data.volume_ratio.push_back(j);
    // The offset alternates between +1e-3 and -1e-3, so a fit recovers the law's constants only
    // nearly; hence the tolerances in the tests.
    data.pressure.push_back(volumetric_pressure(law, j) + (k % 2 == 0 ? 1e-3 : -1e-3));
    data.lines.push_back(k + 2);
    // Counts the points with J other than 1: 7 of the default 8, since k = 0 gives exactly 1.0.
    data.off_unity += j != 1.0;
  }
  return data;
}

MaterialCard card_of(CardForm form, int terms) {
  MaterialCard card;
  card.form = form;
  card.terms.resize(static_cast<std::size_t>(terms));
  return card;
}

constexpr double kMu0 = 0.6;  // MPa, the deviatoric fit's

TEST(VolumetricAnalysis, TheCardTakesTheFittedConstants) {
  const VolumetricData data = test_of({VolumetricForm::Polynomial, {500.0, 5e4}});
  const VolumetricAnalysis a = analyse_volumetric({&data, VolumetricForm::Polynomial, 2}, kMu0);
  ASSERT_TRUE(a.usable && a.monotone);
  EXPECT_TRUE(volumetric_warnings(a).empty());
  MaterialCard card = card_of(CardForm::Abaqus, 2);
  EXPECT_EQ(volumetric_obstacle(card, a), "");
  apply_volumetric(card, a);
  EXPECT_EQ(card.source, CompressibilitySource::Volumetric);
  ASSERT_EQ(card.d.size(), 2u);
  // The polynomial law's coefficients are 1/D: 1/500 = 0.002 and 1/5e4 = 2e-5. The bulk modulus is
  // K = 2/D1 = 1000.
  EXPECT_NEAR(card.d[0], 0.002, 1e-7);
  EXPECT_NEAR(card.d[1], 2e-5, 1e-7);
  EXPECT_NEAR(card.bulk_modulus, 1000.0, 0.1);
  // With K = 1000 and mu0 = 0.6 this is 2998.8 / 6001.2, about 0.4997.
  EXPECT_NEAR(card.poisson, (3 * 1000.0 - 2 * kMu0) / (6 * 1000.0 + 2 * kMu0), 1e-6);
  EXPECT_EQ(compressibility_warning(card), "");
  EXPECT_EQ(volumetric_obstacle(card_of(CardForm::Ansys, 1), a),
            "the card holds one D per Ogden term: its 1 terms take 1 of the 2 volumetric "
            "constants at most; fit more terms or fewer --volumetric-terms");

  const VolumetricData logarithmic = test_of({VolumetricForm::Logarithmic, {1500.0}});
  const VolumetricAnalysis k = analyse_volumetric({&logarithmic, VolumetricForm::Logarithmic, 1},
                                                  kMu0);
  // The logarithmic law's one constant is K itself, so this card takes a bulk modulus and its list
  // of D stays empty.
  MaterialCard lsdyna = card_of(CardForm::LsDyna, 3);
  apply_volumetric(lsdyna, k);
  EXPECT_NEAR(lsdyna.bulk_modulus, 1500.0, 0.1);
  EXPECT_TRUE(lsdyna.d.empty());
  // With mu0 = -1 the Poisson's ratio formula would give 4502 / 8998, about 0.5003, which is above
  // the limit of 0.5.
  EXPECT_EQ(volumetric_obstacle(lsdyna, analyse_volumetric({&logarithmic,
                                                            VolumetricForm::Logarithmic, 1}, -1.0)),
            "the initial shear modulus mu0 = -1 gives no PR from the fitted K = 1500");
}

TEST(VolumetricAnalysis, WarnsOfWhatTheCardShouldNotTake) {
  // D1 < 0: the pressure falls as the volume shrinks.
  const VolumetricData softening = test_of({VolumetricForm::Polynomial, {-50.0}});
  const VolumetricAnalysis negative =
      analyse_volumetric({&softening, VolumetricForm::Polynomial, 1}, kMu0);
  EXPECT_FALSE(negative.usable);
  ASSERT_EQ(volumetric_warnings(negative).size(), 1u);
  EXPECT_EQ(volumetric_warnings(negative)[0].kind, WarningKind::Distrust);
  // The law has D1 = 1/-50 = -0.02; the offsets in the points move the fitted value slightly, so
  // only the leading digits are matched.
  EXPECT_NE(volumetric_warnings(negative)[0].text.find("gives D1 = -0.0199"), std::string::npos)
      << volumetric_warnings(negative)[0].text;
  EXPECT_EQ(volumetric_obstacle(card_of(CardForm::Abaqus, 3), negative),
            "the volumetric fit of 'v.csv' gives no positive D1");

  // A D2 < 0 that turns the pressure back within the tested range.
  const VolumetricData turning = test_of({VolumetricForm::Polynomial, {500.0, -2e5}});
  // With e = 1 - J the pressure is 1000e - 8e5e³, which peaks near e = 0.02, well inside the
  // tested 0.07. D1 is still positive, so the fit stays usable though not monotone.
  const VolumetricAnalysis back = analyse_volumetric({&turning, VolumetricForm::Polynomial, 2}, kMu0);
  EXPECT_TRUE(back.usable);
  EXPECT_FALSE(back.monotone);
  ASSERT_EQ(volumetric_warnings(back).size(), 1u);
  EXPECT_NE(volumetric_warnings(back)[0].text.find("does not fall monotonically from J = 0.93"),
            std::string::npos);
  // A D2 < 0 that leaves the pressure monotone over the test is allowed.
  const VolumetricData mild = test_of({VolumetricForm::Polynomial, {500.0, -1e4}});
  // Here the pressure is 1000e - 4e4e³, which peaks near e = 0.091, beyond the last point at 0.07.
  EXPECT_TRUE(volumetric_warnings(analyse_volumetric({&mild, VolumetricForm::Polynomial, 2}, kMu0))
                  .empty());

  // As many points as constants: a note, and a card.
  VolumetricData two = test_of({VolumetricForm::Polynomial, {500.0, 5e4}}, 3);
  // Drops the point at J = 1, where the law's pressure is 0 whatever the constants, leaving 0.99
  // and 0.98 for two constants. The columns must stay equally long; off_unity remains 2 because
  // that point was never counted.
  for (auto* column : {&two.volume_ratio, &two.pressure}) column->erase(column->begin());
  two.lines.erase(two.lines.begin());
  const VolumetricAnalysis exact = analyse_volumetric({&two, VolumetricForm::Polynomial, 2}, kMu0);
  ASSERT_EQ(volumetric_warnings(exact).size(), 1u);
  EXPECT_EQ(volumetric_warnings(exact)[0].kind, WarningKind::Note);
  EXPECT_TRUE(exact.usable);
  EXPECT_EQ(volumetric_obstacle(card_of(CardForm::Abaqus, 2), exact), "");

  // One volume ratio, measured twice: nothing to say of the pressure's course.
  VolumetricData repeated;
  repeated.source = "v.csv";
  repeated.volume_ratio = {0.99, 0.99};
  repeated.pressure = {10.0, 10.2};
  repeated.lines = {2, 3};
  // Set by hand to match the ratios above, as both differ from 1.
  repeated.off_unity = 2;
  const VolumetricAnalysis one =
      analyse_volumetric({&repeated, VolumetricForm::Polynomial, 1}, kMu0);
  EXPECT_TRUE(one.usable && one.monotone);
  EXPECT_TRUE(volumetric_warnings(one).empty());
}

TEST(VolumetricAnalysis, DependentColumnsNameTheConstantAndGiveNoCard) {
  // Two volume ratios a rounding apart: D2 cannot be told from D1.
  VolumetricData data;
  data.source = "v.csv";
  // The row at J = 1 says nothing of the constants, and the other two differ by only 1e-12, so the
  // columns of D1 and D2 are practically proportional.
  data.volume_ratio = {1.0, 0.99, 0.989999999999};
  data.pressure = {0.0, 10.0, 10.0};
  data.lines = {2, 3, 4};
  data.off_unity = 2;
  const VolumetricAnalysis a = analyse_volumetric({&data, VolumetricForm::Polynomial, 2}, kMu0);
  ASSERT_FALSE(a.fit.independent);
  const std::vector<Warning> warnings = volumetric_warnings(a);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].kind, WarningKind::Distrust);
  EXPECT_EQ(warnings[0].text,
            "the volumetric fit of 'v.csv' has no solution: its volume ratios do not tell D2 "
            "from D1; give points at more different volume ratios or fit fewer "
            "--volumetric-terms");
  // A three-term card has room for both constants, so the refusal comes from the fit and not from
  // the count of D.
  EXPECT_EQ(volumetric_obstacle(card_of(CardForm::Abaqus, 3), a),
            "the volumetric fit of 'v.csv' has no solution");
}

TEST(VolumetricAnalysis, AVolumetricCardBelowTheRubberFloorNamesItsTest) {
  // A coefficient of 0.5 means D1 = 2 and K = 1, barely above mu0 = 0.6: a Poisson's ratio of
  // about 1.8 / 7.2 = 0.25. The card is still filled in, and the warning names the test's source.
  const VolumetricData soft = test_of({VolumetricForm::Polynomial, {0.5}});
  const VolumetricAnalysis a = analyse_volumetric({&soft, VolumetricForm::Polynomial, 1}, kMu0);
  MaterialCard card = card_of(CardForm::Abaqus, 1);
  apply_volumetric(card, a);
  EXPECT_NE(compressibility_warning(card).find("check the volumetric test 'v.csv'"),
            std::string::npos);
}

}  // namespace
}  // namespace ogden
