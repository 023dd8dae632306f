#include "json_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "fitted_sets.h"
#include "json_writer.h"
#include "material_card.h"
#include "number_format.h"

namespace ogden {
namespace {

using testing_sets::fit_of;
using testing_sets::points_of;

// The run of `result`'s own points, analysed as `request` asks.
struct AnalysedRun {
  RunData run;
  FitOutcome outcome;
  RunAnalysis analysis;
};
AnalysedRun analysed(const FitResult& result, AnalysisRequest request = {}) {
  AnalysedRun r;
  std::string refusal;
  EXPECT_TRUE(make_run_data(points_of(fit_of({{1.0, 2.0}})), {}, r.run, refusal));
  r.outcome.result = result;
  r.analysis = analyse_run(r.run, r.outcome, request);
  return r;
}

bool holds(const std::string& document, const std::string& part) {
  return document.find(part) != std::string::npos;
}

// Each value that is not finite is null with the report's form beside it;
// the finite ones are the shortest form of the double.
TEST(JsonReport, NumbersAtFullPrecisionAndNullWhenNotFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  FitResult result = fit_of({{0.1, 1.0 / 3.0}}, false);
  result.count = kMaxIterations;
  result.sum = inf;
  result.step_length = std::nan("");
  const AnalysedRun r = analysed(result);
  const std::string doc = format_json(r.run, r.outcome, r.analysis, {});
  const std::string parts[] = {
      "  \"format\": \"ogden-fit-result/1\",\n",
      "    \"count\": 1000,\n    \"S\": null,\n    \"S_text\": \"1.#INF\",\n    \"e\": null,\n"
      "    \"e_text\": \"" + format_g(result.step_length) + "\",\n",
      "        \"alpha\": 0.3333333333333333,\n",
      "    \"usable\": false,\n",
      "    \"exit_status\": 0\n",  // the caller's status, as given
      "  \"card\": null,\n  \"chart\": null,\n"};
  for (const std::string& part : parts) EXPECT_TRUE(holds(doc, part)) << part << doc;
}

// A warning names its mode, file and line only where it has them; its
// message and file are JSON strings however they are made.
TEST(JsonReport, WarningsWithTheirCodeCategoryAndPlace) {
  AnalysedRun r = analysed(fit_of({{1.0, 2.0}}));
  r.analysis.warnings = {
      {"M\xfcller.csv:7: \"quoted\"", WarningKind::Distrust, "stress-falls", "uniaxial",
       "M\xfcller.csv", 7},
      {"no material card: why", WarningKind::Note, "no-card"}};
  const std::string doc = format_json(r.run, r.outcome, r.analysis, {});
  EXPECT_TRUE(holds(doc,
                    "  \"warnings\": [\n"
                    "    {\n"
                    "      \"code\": \"stress-falls\",\n"
                    "      \"category\": \"distrust\",\n"
                    "      \"mode\": \"uniaxial\",\n"
                    "      \"file\": \"M\xef\xbf\xbdller.csv\",\n"
                    "      \"line\": 7,\n"
                    "      \"message\": \"M\xef\xbf\xbdller.csv:7: \\\"quoted\\\"\"\n"
                    "    },\n"
                    "    {\n"
                    "      \"code\": \"no-card\",\n"
                    "      \"category\": \"note\",\n"
                    "      \"message\": \"no material card: why\"\n"
                    "    }\n"
                    "  ]\n"
                    "}\n"))
      << doc;
  EXPECT_TRUE(holds(doc, "    \"distrusted\": true,\n")) << doc;
}

// The input is the native file, standard input, or tables with what the
// reader found in each.
TEST(JsonReport, InputNamesTheFileOrTheTablesAsRead) {
  const AnalysedRun r = analysed(fit_of({{1.0, 2.0}}));
  JsonRequest native;
  native.input = "data.in";
  EXPECT_TRUE(holds(format_json(r.run, r.outcome, r.analysis, native),
                    "    \"file\": \"data.in\",\n    \"standard_input\": false,\n"));
  EXPECT_TRUE(holds(format_json(r.run, r.outcome, r.analysis, {}),
                    "    \"file\": null,\n    \"standard_input\": true,\n"));
  JsonRequest tables;
  TableSource table;
  table.mode = TestMode::Planar;
  table.source = "p.tsv";
  table.points = 20;
  table.notes.delimiter = '\t';
  table.notes.decimal_comma = true;
  table.notes.columns = 2;
  table.notes.header_count = 2;
  table.notes.first_header_line = 1;
  table.notes.first_header = "Dehnung\tSpannung";
  tables.tables = {table};
  const std::string doc = format_json(r.run, r.outcome, r.analysis, tables);
  EXPECT_TRUE(holds(doc,
                    "    \"file\": null,\n    \"standard_input\": false,\n    \"tables\": [\n"
                    "      {\n        \"mode\": \"planar\",\n        \"file\": \"p.tsv\",\n"
                    "        \"points\": 20,\n        \"delimiter\": \"tab\",\n"
                    "        \"decimal_comma\": true,\n        \"columns\": 2,\n"
                    "        \"header_lines\": 2,\n        \"first_header_line\": 1,\n"
                    "        \"first_header\": \"Dehnung\\tSpannung\"\n      }\n    ],\n"))
      << doc;
}

// The card's text is the card as --card prints it; the chart is named.
TEST(JsonReport, CardTextAndChartPath) {
  AnalysisRequest request;
  request.card = CardOptions{CardForm::Ansys, std::nullopt, 0.49, "", std::nullopt};
  const AnalysedRun r = analysed(fit_of({{1.0, 2.0}}), request);
  ASSERT_TRUE(r.analysis.card);
  JsonRequest json;
  json.chart_path = "out/chart.svg";
  const std::string doc = format_json(r.run, r.outcome, r.analysis, json);
  EXPECT_TRUE(holds(doc, "    \"form\": \"ansys\",\n    \"compressibility\": \"poisson\",\n"))
      << doc;
  EXPECT_TRUE(holds(doc, "    \"text\": " + json_string(format_card(*r.analysis.card)) + "\n"))
      << doc;
  EXPECT_TRUE(holds(doc, "  \"chart\": \"out/chart.svg\",\n")) << doc;
}

// The card's members are the numbers its form states: D_i for Abaqus and
// Ansys, PR for LS-DYNA, which states no D_i whatever gives K.
TEST(JsonReport, CardMembersAreThoseItsFormStates) {
  struct Case {
    CardForm form;
    std::optional<double> bulk, poisson;
    bool has_d, has_poisson;
  };
  const Case cases[] = {
      {CardForm::Abaqus, 1000.0, std::nullopt, true, false},
      {CardForm::Ansys, std::nullopt, 0.49, true, true},
      {CardForm::LsDyna, 1000.0, std::nullopt, false, true},
      {CardForm::LsDyna, std::nullopt, 0.49, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(card_form_name(c.form));
    AnalysisRequest request;
    request.card = CardOptions{c.form, c.bulk, c.poisson, "", std::nullopt};
    const AnalysedRun r = analysed(fit_of({{1.0, 2.0}}), request);
    ASSERT_TRUE(r.analysis.card);
    const std::string doc = format_json(r.run, r.outcome, r.analysis, {});
    EXPECT_TRUE(holds(doc, "    \"bulk_modulus\": ")) << doc;
    EXPECT_EQ(holds(doc, "    \"D\": ["), c.has_d) << doc;
    EXPECT_EQ(holds(doc, "    \"poisson\": "), c.has_poisson) << doc;
  }
}

// A batch's document is the same document on one line, the specimen named
// after the format; a refused specimen's holds the refusal and its status.
TEST(JsonReport, BatchDocumentsOnOneLineNameTheirSpecimen) {
  const AnalysedRun r = analysed(fit_of({{1.0, 2.0}}));
  JsonRequest json;
  json.specimen = "lots.txt:3";
  json.one_line = true;
  const std::string doc = format_json(r.run, r.outcome, r.analysis, json);
  EXPECT_EQ(doc.find('\n'), doc.size() - 1) << doc;
  EXPECT_EQ(doc.rfind("{\"format\": \"ogden-fit-result/1\", \"specimen\": \"lots.txt:3\", ", 0),
            0u)
      << doc;
  json.specimen.clear();
  json.one_line = false;
  EXPECT_FALSE(holds(format_json(r.run, r.outcome, r.analysis, json), "specimen"));
  EXPECT_EQ(format_json_refusal("a\tb.csv", "cannot open 'a\\tb.csv'"),
            "{\"format\": \"ogden-fit-result/1\", \"specimen\": \"a\\tb.csv\", "
            "\"refused\": \"cannot open 'a\\\\tb.csv'\", \"verdict\": {\"exit_status\": 1}}\n");
}

}  // namespace
}  // namespace ogden
