#include <ogden_fit/ogden_fit.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program.h"

namespace {

const std::string kExample = OGDEN_EXAMPLES_DIR "/filled_rubber.csv";

// A whole command-line run on `args`: its status, report and messages.
struct CommandLineRun {
  int status = 0;
  std::string out;
  std::string err;
};
CommandLineRun run_command_line(const std::vector<std::string>& args) {
  std::istringstream in;
  std::ostringstream out, err;
  const int status = ogden::run_program(args, in, out, err);
  return {status, out.str(), err.str()};
}

// The warnings of `result` as the command line writes them.
std::string messages_of(const ogden_fit::Result& result) {
  std::string text;
  for (const ogden_fit::Warning& w : result.warnings) text += "ogden-fit: warning: " + w.text + '\n';
  return text;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The fields of the data line of an Abaqus card in `report` (the line after
// *HYPERELASTIC), each as written.
std::vector<std::string> card_fields(const std::string& report) {
  std::istringstream lines(report.substr(report.find("*HYPERELASTIC")));
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);
  std::vector<std::string> fields;
  std::istringstream split(line);
  for (std::string field; std::getline(split, field, ',');) {
    fields.push_back(field.substr(field.find_first_not_of(' ')));
  }
  return fields;
}

// Whether `field`, a number as a card writes it, is `value` rounded to the
// significant digits the field shows.
bool rounds_to(double value, const std::string& field) {
  const std::string mantissa = field.substr(0, field.find_first_of("eE"));
  std::string digits;
  for (char c : mantissa) {
    if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", static_cast<int>(digits.size()), value);
  return same_bits(std::strtod(text, nullptr), std::strtod(field.c_str(), nullptr));
}

// The constants of the bundled example are those of the command line's
// card: each of its numbers, written in full as the field allows (at least
// 15 significant digits), is the library's constant rounded to those digits.
TEST(LibraryFit, TheConstantsAreTheCardsDigits) {
  ogden_fit::Options options;
  options.card = ogden_fit::CardRequest{};
  const ogden_fit::Result result = ogden_fit::fit(ogden_fit::DataSet::from_native_file(kExample), options);
  ASSERT_EQ(result.status, ogden_fit::Status::Fitted) << result.message;
  const CommandLineRun cli = run_command_line({"--card", "abaqus", kExample});
  const std::vector<std::string> card = card_fields(cli.out);
  ASSERT_GE(card.size(), 2 * result.constants.size());
  for (std::size_t j = 0; j < result.constants.size(); ++j) {
    EXPECT_TRUE(rounds_to(result.constants[j].mu, card[2 * j])) << card[2 * j];
    EXPECT_TRUE(rounds_to(result.constants[j].alpha, card[2 * j + 1])) << card[2 * j + 1];
  }
  EXPECT_EQ(result.report, cli.out);
  EXPECT_NE(cli.out.find(result.card_text), std::string::npos);
}

// For each set of options, the report, the warnings and the status are the
// command line's for the same options.
TEST(LibraryFit, EachRunIsTheCommandLinesRun) {
  struct Case {
    std::vector<std::string> args;
    ogden_fit::Options options;
  };
  std::vector<Case> cases(6);
  cases[0].args = {};
  cases[1].args = {"--global", "--details", "--terms", "2"};
  cases[1].options.global = cases[1].options.details = true;
  cases[1].options.terms = 2;
  cases[2].args = {"--compare", "--global"};
  cases[2].options.compare = cases[2].options.global = true;
  cases[3].args = {"--error", "relative", "--weights", "1,2,0.5", "--card", "ansys", "--bulk", "2000"};
  cases[3].options.error = ogden_fit::ErrorKind::Relative;
  cases[3].options.weights = {1.0, 2.0, 0.5};
  cases[3].options.card = ogden_fit::CardRequest{ogden_fit::CardForm::Ansys, 2000.0, {}, {}};
  cases[4].args = {"--fit-range", "0,1.5", "--details", "--card", "lsdyna", "--poisson", "0.49",
                   "--density", "1.1e-9"};
  cases[4].options.fit_range = cases[4].options.details = true;
  cases[4].options.range_high = {1.5, 1.5, 1.5};
  cases[4].options.card = ogden_fit::CardRequest{ogden_fit::CardForm::LsDyna, {}, 0.49, 1.1e-9};
  cases[5].args = {"--terms", "6"};  // a fit that should not be trusted
  cases[5].options.terms = 6;
  for (Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(kExample);
    const CommandLineRun cli = run_command_line(args);
    const ogden_fit::Result result =
        ogden_fit::fit(ogden_fit::DataSet::from_native_file(kExample), c.options);
    ASSERT_EQ(result.status, ogden_fit::Status::Fitted) << result.message;
    EXPECT_EQ(result.report, cli.out) << args[0];
    EXPECT_EQ(messages_of(result), cli.err) << args[0];
    EXPECT_EQ(result.exit_status, cli.status) << args[0];
    EXPECT_EQ(result.comparison.has_value(), c.options.compare);
    for (const ogden_fit::Warning& w : result.warnings) EXPECT_FALSE(w.code.empty()) << w.text;
  }
}

// The points of the native file `path`, read by strtod as the reader reads
// them (the nearest double), mode by mode.
ogden_fit::DataSet arrays_of(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  int counts[3] = {0, 0, 0};
  std::sscanf(line.c_str(), "%*d,%d,%d,%d", &counts[0], &counts[1], &counts[2]);
  std::array<ogden_fit::Points, 3> modes;
  for (int m = 0; m < 3; ++m) {
    for (int i = 0; i < counts[m] && std::getline(file, line); ++i) {
      char* end = nullptr;
      modes[m].strain.push_back(std::strtod(line.c_str(), &end));
      modes[m].stress.push_back(std::strtod(end + 1, nullptr));
    }
  }
  return ogden_fit::DataSet::from_arrays(modes[0], modes[1], modes[2]);
}

// Arrays of the same numbers as the file fit to the same bits.
TEST(LibraryFit, ArraysFitAsTheFileDoes) {
  ogden_fit::Options options;
  options.terms = 3;
  options.global = true;
  const ogden_fit::Result file = ogden_fit::fit(ogden_fit::DataSet::from_native_file(kExample), options);
  const ogden_fit::Result arrays = ogden_fit::fit(arrays_of(kExample), options);
  ASSERT_EQ(arrays.status, ogden_fit::Status::Fitted) << arrays.message;
  ASSERT_EQ(arrays.constants.size(), file.constants.size());
  for (std::size_t j = 0; j < file.constants.size(); ++j) {
    EXPECT_TRUE(same_bits(arrays.constants[j].b, file.constants[j].b));
    EXPECT_TRUE(same_bits(arrays.constants[j].alpha, file.constants[j].alpha));
  }
  EXPECT_TRUE(same_bits(arrays.sum, file.sum));
  EXPECT_EQ(arrays.report, file.report);
  EXPECT_EQ(arrays.quality.size(), 3u);
  EXPECT_EQ(arrays.stability.size(), 3u);
  EXPECT_TRUE(arrays.standard_errors.known);
}

// A refused input or option is a result that says why, as the command line
// does for the same file; nothing is fitted.
TEST(LibraryFit, ARefusalIsAResult) {
  const std::string missing = OGDEN_EXAMPLES_DIR "/no_such_file.csv";
  const ogden_fit::Result file = ogden_fit::fit(ogden_fit::DataSet::from_native_file(missing), {});
  EXPECT_EQ(file.status, ogden_fit::Status::Refused);
  EXPECT_EQ("ogden-fit: " + file.message + "\n", run_command_line({missing}).err);
  EXPECT_EQ(file.exit_status, 1);
  const std::string bad = OGDEN_EXAMPLES_DIR "/faults/ragged.csv";
  EXPECT_EQ("ogden-fit: " + ogden_fit::fit(ogden_fit::DataSet::from_native_file(bad), {}).message + "\n",
            run_command_line({bad}).err);

  ogden_fit::Options three;
  three.terms = 3;
  ogden_fit::Options both = three;
  both.card = ogden_fit::CardRequest{ogden_fit::CardForm::Abaqus, 2000.0, 0.49, {}};
  ogden_fit::Options nan_weight = three;
  nan_weight.weights[1] = std::nan("");
  ogden_fit::Options inverted = three;
  inverted.fit_range = true;
  inverted.range_low = {1.0, 0.0, 0.0};
  const ogden_fit::DataSet ragged = ogden_fit::DataSet::from_arrays({{0.1, 0.2}, {0.3}});
  const ogden_fit::DataSet torn = ogden_fit::DataSet::from_arrays({{0.1, -1.0}, {0.3, 0.4}});
  const ogden_fit::DataSet good = arrays_of(kExample);
  struct Case {
    ogden_fit::DataSet data;
    ogden_fit::Options options;
    const char* says;
  };
  const Case cases[] = {
      {good, {}, "arrays need the term count"},
      {good, [] { ogden_fit::Options o; o.terms = 7; return o; }(), "from 0 to 6"},
      {ragged, three, "uniaxial points: 2 strains and 1 stresses"},
      {torn, three, "uniaxial points: point 2: expected a finite strain above -1"},
      {good, both, "not both"},
      {good, nan_weight, "weights of 0 or more, found nan for planar"},
      {good, inverted, "low at most its high"},
      {ogden_fit::DataSet::from_tables("", "", ""), three, "names no table"},
      {good, [&] { ogden_fit::Options o = three; o.chart_strain = -0.1; return o; }(),
       "chart_strain needs a nominal strain above 0"},
      {good, [&] { ogden_fit::Options o = three; o.chart_strain = INFINITY; return o; }(),
       "chart_strain needs a nominal strain above 0"},
      {good, [&] { ogden_fit::Options o = three; o.chart_title = "a\tb"; return o; }(),
       "chart_title needs printable text"},
      {ogden_fit::DataSet::from_native_file(""), {}, "names no native file: give its path"},
  };
  for (const Case& c : cases) {
    const ogden_fit::Result result = ogden_fit::fit(c.data, c.options);
    EXPECT_EQ(result.status, ogden_fit::Status::Refused) << c.says;
    EXPECT_NE(result.message.find(c.says), std::string::npos) << result.message;
    EXPECT_TRUE(result.constants.empty());
  }
}

// The callback sees every step and stops the work between levels when it
// returns false; an exception it throws is a refusal, not a crash.
TEST(LibraryFit, TheCallbackSeesAndStopsTheWork) {
  ogden_fit::Options options;
  options.compare = true;
  std::vector<ogden_fit::Progress> seen;
  const ogden_fit::DataSet data = ogden_fit::DataSet::from_native_file(kExample);
  const ogden_fit::Result stopped = ogden_fit::fit(data, options, [&](const ogden_fit::Progress& p) {
    seen.push_back(p);
    return p.done < 2;
  });
  EXPECT_EQ(stopped.status, ogden_fit::Status::Stopped);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen.back().done, 2);
  EXPECT_EQ(seen.back().total, ogden_fit::kMaxTerms + 1);
  EXPECT_TRUE(stopped.report.empty());
  const ogden_fit::Result thrown = ogden_fit::fit(data, options, [](const ogden_fit::Progress&) -> bool {
    throw std::runtime_error("stop here");
  });
  EXPECT_EQ(thrown.status, ogden_fit::Status::Refused);
  EXPECT_EQ(thrown.message, "cannot go on: stop here");
}

}  // namespace

namespace {

// A card written after a fit is the card of the fit that asked for it, for
// each form and compressibility; a refused request or result says why.
TEST(LibraryCard, AfterTheFitIsTheFitsOwnCard) {
  const ogden_fit::DataSet data = ogden_fit::DataSet::from_native_file(kExample);
  ogden_fit::Options options;
  options.global = true;
  const ogden_fit::Result fitted = ogden_fit::fit(data, options);
  ASSERT_EQ(fitted.status, ogden_fit::Status::Fitted) << fitted.message;
  const ogden_fit::CardRequest requests[] = {
      {},
      {ogden_fit::CardForm::Ansys, 2000.0, {}, {}},
      {ogden_fit::CardForm::Abaqus, {}, 0.3, {}},  // an implausible ratio: a warning
      {ogden_fit::CardForm::LsDyna, {}, 0.49, 1.1e-9}};
  for (const ogden_fit::CardRequest& request : requests) {
    ogden_fit::Options with_card = options;
    with_card.card = request;
    const ogden_fit::Result whole = ogden_fit::fit(data, with_card);
    const ogden_fit::CardText card = ogden_fit::card(data, options, fitted, request);
    ASSERT_TRUE(card.written) << card.message;
    EXPECT_EQ(card.text, whole.card_text);
    std::string own;
    for (const ogden_fit::Warning& w : card.warnings) own += w.text + '\n';
    std::string expected;
    for (const ogden_fit::Warning& w : whole.warnings) {
      if (w.code.rfind("card-", 0) == 0) expected += w.text + '\n';
    }
    EXPECT_EQ(own, expected);
  }
  const ogden_fit::CardText both =
      ogden_fit::card(data, options, fitted, {ogden_fit::CardForm::Abaqus, 2000.0, 0.3, {}});
  EXPECT_FALSE(both.written);
  EXPECT_EQ(both.message, "the card takes a bulk modulus or a Poisson's ratio, not both");
  EXPECT_FALSE(ogden_fit::card(data, options, ogden_fit::Result{}, {}).written);
}

// The predicted stress is 0 unstrained in every mode, positive in tension,
// and not-a-number for more terms than a fit has.
TEST(LibraryStress, PredictsFromTheConstants) {
  ogden_fit::Options options;
  options.terms = 2;
  const ogden_fit::DataSet data = arrays_of(kExample);
  const ogden_fit::Result fitted = ogden_fit::fit(data, options);
  ASSERT_EQ(fitted.status, ogden_fit::Status::Fitted) << fitted.message;
  ASSERT_TRUE(fitted.converged);
  const ogden_fit::Mode modes[] = {ogden_fit::Mode::Uniaxial, ogden_fit::Mode::Planar,
                                   ogden_fit::Mode::Equibiaxial};
  for (int m = 0; m < ogden_fit::kModeCount; ++m) {
    EXPECT_EQ(ogden_fit::stress(fitted.constants, modes[m], 0.0), 0.0);
  }
  EXPECT_TRUE(std::isnan(ogden_fit::stress(std::vector<ogden_fit::Term>(7), modes[0], 0.5)));
  EXPECT_GT(ogden_fit::stress(fitted.constants, modes[0], 0.5), 0.0);
}

}  // namespace

namespace {

const std::string kGolden = OGDEN_GOLDEN_DIR "/";

// The tables of `uniaxial` and `planar` in the golden folder, with `form`.
ogden_fit::DataSet golden_tables(const std::string& uniaxial, const std::string& planar,
                                 ogden_fit::TableForm form) {
  return ogden_fit::DataSet::from_tables(kGolden + uniaxial, planar.empty() ? "" : kGolden + planar,
                                         "", form);
}

// The inputs the command line has beside the library's first ones (a
// table's weight and lateral-strain columns, the volumetric test, the
// threads and the JSON document) give the command line's report or
// document, messages and status, byte for byte: the document holds every
// constant in full, so the bits are the same too.
TEST(LibraryFit, TheCommandLinesOtherInputsRunAsItsRun) {
  struct Case {
    std::vector<std::string> args;
    ogden_fit::DataSet data;
    ogden_fit::Options options;
  };
  std::vector<Case> cases(5);
  ogden_fit::TableForm weighted;
  weighted.weight_column = 3;
  cases[0].args = {"--uniaxial", kGolden + "weighted_points_uniaxial.csv", "--planar",
                   kGolden + "weighted_points_planar.csv", "--terms", "2", "--weight-column", "3",
                   "--global", "--details"};
  cases[0].data = golden_tables("weighted_points_uniaxial.csv", "weighted_points_planar.csv",
                                weighted);
  cases[0].options.terms = 2;
  cases[0].options.global = cases[0].options.details = true;
  cases[0].options.threads = 1;  // the same bits on one thread
  ogden_fit::TableForm lateral;
  lateral.lateral_column = 3;
  cases[1].args = {"--uniaxial", kGolden + "lateral_uniaxial.csv", "--planar",
                   kGolden + "lateral_planar.csv", "--terms", "1", "--lateral-column", "3",
                   "--fit-range", "0,1", "--card", "abaqus", "--details"};
  cases[1].data = golden_tables("lateral_uniaxial.csv", "lateral_planar.csv", lateral);
  cases[1].options.terms = 1;
  cases[1].options.fit_range = cases[1].options.details = true;
  cases[1].options.range_high = {1.0, 1.0, 1.0};
  cases[1].options.card = ogden_fit::CardRequest{};
  cases[2] = cases[1];
  cases[2].args.back() = "--json";
  cases[2].options.details = false;
  cases[2].options.json = true;
  cases[3].args = {"--json", "--details", "--error", "relative", "--weights",
                   "1,0.5,1", "--card", "lsdyna", "--volumetric", kGolden + "volumetric_test.csv",
                   kGolden + "json_volumetric_compare.in"};
  cases[3].data = ogden_fit::DataSet::from_native_file(kGolden + "json_volumetric_compare.in");
  cases[3].data.volumetric = ogden_fit::VolumetricTest{kGolden + "volumetric_test.csv"};
  cases[3].options.json = cases[3].options.details = true;
  cases[3].options.error = ogden_fit::ErrorKind::Relative;
  cases[3].options.weights = {1.0, 0.5, 1.0};
  cases[3].options.card = ogden_fit::CardRequest{ogden_fit::CardForm::LsDyna, {}, {}, {}};
  // A volumetric test without a card, the details or the document: the
  // report leaves its fit out, and the note that says so is given.
  cases[4].args = {"--volumetric", kGolden + "volumetric_test.csv",
                   kGolden + "volumetric_note_only.in"};
  cases[4].data = ogden_fit::DataSet::from_native_file(kGolden + "volumetric_note_only.in");
  cases[4].data.volumetric = ogden_fit::VolumetricTest{kGolden + "volumetric_test.csv"};
  for (const Case& c : cases) {
    const CommandLineRun cli = run_command_line(c.args);
    const ogden_fit::Result result = ogden_fit::fit(c.data, c.options);
    ASSERT_EQ(result.status, ogden_fit::Status::Fitted) << result.message;
    EXPECT_EQ(c.options.json ? result.json : result.report, cli.out) << c.args[0];
    EXPECT_EQ(messages_of(result), cli.err) << c.args[0];
    EXPECT_EQ(result.exit_status, cli.status) << c.args[0];
    EXPECT_EQ(result.json.empty(), !c.options.json);
  }
}

// A warning about a table's points names its mode, its file and its line
// as the JSON document does.
TEST(LibraryFit, AWarningNamesItsPlaceAsTheDocumentDoes) {
  const std::string table = OGDEN_EXAMPLES_DIR "/faults/percent_table.csv";
  ogden_fit::Options options;
  options.terms = 1;
  options.json = true;
  const ogden_fit::Result result =
      ogden_fit::fit(ogden_fit::DataSet::from_tables(table, "", ""), options);
  ASSERT_EQ(result.status, ogden_fit::Status::Fitted) << result.message;
  ASSERT_FALSE(result.warnings.empty());
  const ogden_fit::Warning& percent = result.warnings.front();
  EXPECT_EQ(percent.code, "strain-looks-like-percent");
  EXPECT_EQ(percent.mode, "uniaxial");
  EXPECT_EQ(percent.file, table);
  EXPECT_EQ(percent.line, 4);
  EXPECT_NE(result.json.find("\"mode\": \"uniaxial\",\n      \"file\": \"" + table +
                             "\",\n      \"line\": 4,"),
            std::string::npos);
  EXPECT_TRUE(result.warnings.back().file.empty());  // the fit's miss is of no one file
}

// The new inputs are refused as the command line refuses them: columns of
// a table on other data, a column twice, a lateral column without its
// table, two sources of the compressibility, a volumetric test the card
// cannot hold, and a count of threads below 0.
TEST(LibraryFit, TheOtherInputsAreRefusedWhereTheyCannotBeTaken) {
  const std::string uniaxial = kGolden + "lateral_uniaxial.csv";
  const std::string planar = kGolden + "lateral_planar.csv";
  auto form = [](int weight, int lateral) {
    ogden_fit::TableForm f;
    f.weight_column = weight;
    f.lateral_column = lateral;
    return f;
  };
  ogden_fit::DataSet native = ogden_fit::DataSet::from_native_file(kExample);
  native.table_form = form(3, 0);
  ogden_fit::DataSet with_test = ogden_fit::DataSet::from_native_file(kExample);
  with_test.volumetric = ogden_fit::VolumetricTest{kGolden + "volumetric_test.csv"};
  ogden_fit::DataSet two_terms = with_test;
  two_terms.volumetric->terms = 2;
  ogden_fit::DataSet seven_terms = with_test;
  seven_terms.volumetric->terms = 7;
  auto card = [](ogden_fit::CardForm f, std::optional<double> bulk, int terms) {
    ogden_fit::Options o;
    o.terms = terms;
    o.card = ogden_fit::CardRequest{f, bulk, {}, {}};
    return o;
  };
  ogden_fit::Options one;
  one.terms = 1;
  ogden_fit::Options no_threads;
  no_threads.threads = -1;
  struct Case {
    ogden_fit::DataSet data;
    ogden_fit::Options options;
    const char* says;
  };
  const Case cases[] = {
      {native, {}, "a weight or a lateral-strain column is a table's"},
      {ogden_fit::DataSet::from_tables(uniaxial, "", "", form(1, 0)), one,
       "weight column needs a column counted from 1 other than the strain's (1)"},
      {ogden_fit::DataSet::from_tables(uniaxial, "", "", form(3, 3)), one,
       "lateral-strain column needs a column counted from 1 other than"},
      {ogden_fit::DataSet::from_tables("", planar, "", form(0, 3)), one,
       "the uniaxial table's: give a uniaxial table"},
      {ogden_fit::DataSet::from_tables(uniaxial, "", "", form(0, 3)),
       card(ogden_fit::CardForm::Abaqus, 2000.0, 1), "give one"},
      {with_test, card(ogden_fit::CardForm::Ansys, 2000.0, 3), "give one"},
      {two_terms, card(ogden_fit::CardForm::LsDyna, {}, -1), "1 constant for the LS-DYNA card"},
      {two_terms, card(ogden_fit::CardForm::Abaqus, {}, 1), "at most the options' terms (1)"},
      {seven_terms, {}, "a count of constants from 1 to 6, found 7"},
      {ogden_fit::DataSet::from_native_file(kExample), no_threads, "threads needs a count"},
  };
  for (const Case& c : cases) {
    const ogden_fit::Result result = ogden_fit::fit(c.data, c.options);
    EXPECT_EQ(result.status, ogden_fit::Status::Refused) << c.says;
    EXPECT_NE(result.message.find(c.says), std::string::npos) << result.message;
  }
}

// A card asked after the fit of data with a lateral-strain column or a
// volumetric test is the fit's own card (here one that departs from the
// fit, and one that the volumetric test cannot give), and gives the card's
// own warnings, those marked as the card's, as the fit with the card does.
TEST(LibraryCard, TheCardsWarningsAreThoseMarkedAsItsOwn) {
  ogden_fit::TableForm lateral;
  lateral.lateral_column = 3;
  ogden_fit::Options one_in_range;
  one_in_range.terms = 1;
  one_in_range.fit_range = true;
  one_in_range.range_high = {1.0, 1.0, 1.0};
  ogden_fit::DataSet dependent =
      ogden_fit::DataSet::from_native_file(kGolden + "volumetric_dependent.in");
  dependent.volumetric = ogden_fit::VolumetricTest{kGolden + "volumetric_dependent.csv"};
  dependent.volumetric->terms = 2;
  const std::pair<ogden_fit::DataSet, ogden_fit::Options> cases[] = {
      {golden_tables("lateral_uniaxial.csv", "lateral_planar.csv", lateral), one_in_range},
      {dependent, {}}};
  for (const auto& [data, options] : cases) {
    const ogden_fit::Result fitted = ogden_fit::fit(data, options);
    ASSERT_EQ(fitted.status, ogden_fit::Status::Fitted) << fitted.message;
    ogden_fit::Options with_card = options;
    with_card.card = ogden_fit::CardRequest{};
    const ogden_fit::Result whole = ogden_fit::fit(data, with_card);
    const ogden_fit::CardText card = ogden_fit::card(data, options, fitted, {});
    EXPECT_EQ(card.written, !whole.card_text.empty()) << card.message;
    EXPECT_EQ(card.text, whole.card_text);
    std::string own, expected;
    for (const ogden_fit::Warning& w : card.warnings) own += w.code + ": " + w.text + '\n';
    for (const ogden_fit::Warning& w : whole.warnings) {
      if (w.card) expected += w.code + ": " + w.text + '\n';
      if (w.code.rfind("card-", 0) == 0 || w.code == "no-card") {
        EXPECT_TRUE(w.card) << w.code;
      }
    }
    EXPECT_EQ(own, expected);
    EXPECT_FALSE(card.warnings.empty()) << "each card here has a warning of its own";
    if (!card.written) {
      EXPECT_EQ(card.message, card.warnings[0].text);  // why there is none
    }
    for (const ogden_fit::Warning& w : fitted.warnings) EXPECT_FALSE(w.card) << w.code;
  }
}

}  // namespace

// The chart's options give the command line's chart; arrays without a title
// are named as arrays, not as standard input.
TEST(LibraryFit, TheChartIsTheCommandLinesChart) {
  const std::filesystem::path svg =
      std::filesystem::temp_directory_path() / "ogden_fit_api_chart_test.svg";
  std::filesystem::remove(svg);
  const CommandLineRun cli = run_command_line({"--plot", svg.string(), "--title", "Lot 7, 23 °C",
                                               "--plot-strain", "0.4", "--residuals", "both",
                                               kExample});
  ASSERT_EQ(cli.status, 0) << cli.err;
  std::string written;
  {
    std::ifstream file(svg, std::ios::binary);  // closed before the file goes, as Windows needs
    written.assign(std::istreambuf_iterator<char>(file), {});
  }
  std::filesystem::remove(svg);
  ogden_fit::Options options;
  options.chart = true;
  options.chart_title = "Lot 7, 23 °C";
  options.chart_strain = 0.4;
  options.chart_residuals = ogden_fit::ChartResiduals::Both;
  const ogden_fit::Result result =
      ogden_fit::fit(ogden_fit::DataSet::from_native_file(kExample), options);
  EXPECT_EQ(result.chart_svg, written);

  ogden_fit::Options arrays;
  arrays.terms = 3;
  arrays.chart = true;
  const std::string chart = ogden_fit::fit(arrays_of(kExample), arrays).chart_svg;
  EXPECT_NE(chart.find("data given as arrays"), std::string::npos);
  EXPECT_EQ(chart.find("standard input"), std::string::npos);
}
