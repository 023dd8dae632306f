// The WebAssembly module of the browser page: the library's fit() and card()
// (include/ogden_fit/ogden_fit.h) for JavaScript objects, and the reader's
// account of one table, through embind. The page's worker writes the files
// it was given into the module's file system and names them here, so that
// messages name them as the command line names files given by name.
//
// Promises: the results are the library's own, and so the command line's
// for the same files and options, but for the pointer to the command line's
// help, which a refusal shown on the page leaves out; nothing is thrown into
// JavaScript.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <utility>

#include "api_request.h"
#include "run_input.h"
#include <ogden_fit/ogden_fit.h>
#include "reader.h"
#include "report.h"

namespace {

using emscripten::val;

// The last fit, for the cards asked of it without fitting again.
struct LastFit {
  ogden_fit::DataSet data;
  ogden_fit::Options options;
  ogden_fit::Result result;
};
LastFit& last_fit() {
  static LastFit last;
  return last;
}

ogden_fit::TableForm table_form_of(const val& request) {
  ogden_fit::TableForm form;
  const std::string strain = request["strain"].as<std::string>();
  form.strain = strain == "percent"   ? ogden_fit::StrainForm::Percent
                : strain == "stretch" ? ogden_fit::StrainForm::Stretch
                                      : ogden_fit::StrainForm::Nominal;
  form.stress = request["stress"].as<std::string>() == "true" ? ogden_fit::StressForm::True
                                                              : ogden_fit::StressForm::Nominal;
  form.strain_column = request["strainColumn"].as<int>();
  form.stress_column = request["stressColumn"].as<int>();
  return form;
}

ogden_fit::DataSet data_of(const val& request) {
  if (request["native"].as<std::string>() != "") {
    return ogden_fit::DataSet::from_native_file(request["native"].as<std::string>());
  }
  const val tables = request["tables"];
  return ogden_fit::DataSet::from_tables(tables[0].as<std::string>(), tables[1].as<std::string>(),
                                         tables[2].as<std::string>(), table_form_of(request));
}

// The card request of `card` ({form, bulk, poisson, density}, absent ones
// null).
ogden_fit::CardRequest card_of(const val& card) {
  ogden_fit::CardRequest request;
  const std::string form = card["form"].as<std::string>();
  request.form = form == "ansys"    ? ogden_fit::CardForm::Ansys
                 : form == "lsdyna" ? ogden_fit::CardForm::LsDyna
                                    : ogden_fit::CardForm::Abaqus;
  if (!card["bulk"].isNull()) request.bulk_modulus = card["bulk"].as<double>();
  if (!card["poisson"].isNull()) request.poisson = card["poisson"].as<double>();
  if (!card["density"].isNull()) request.density = card["density"].as<double>();
  return request;
}

ogden_fit::Options options_of(const val& request) {
  ogden_fit::Options options;
  options.terms = request["terms"].as<int>();
  options.error = request["error"].as<std::string>() == "relative"
                      ? ogden_fit::ErrorKind::Relative
                      : ogden_fit::ErrorKind::Absolute;
  for (int m = 0; m < ogden_fit::kModeCount; ++m) {
    options.weights[m] = request["weights"][m].as<double>();
  }
  options.global = request["global"].as<bool>();
  options.compare = request["compare"].as<bool>();
  options.details = request["details"].as<bool>();
  if (!request["card"].isNull()) options.card = card_of(request["card"]);
  options.chart = true;
  options.units = request["units"].as<std::string>();
  return options;
}

// `message` as the page shows it: without the pointer to the command line's
// help that ends a reader's refusal, which means nothing on the page.
std::string page_message(const std::string& message) {
  const std::string pointer = ogden::kHelpPointer;
  const bool ends = message.size() >= pointer.size() &&
                    message.compare(message.size() - pointer.size(), pointer.size(), pointer) == 0;
  return ends ? message.substr(0, message.size() - pointer.size()) : message;
}

val warnings_of(const std::vector<ogden_fit::Warning>& warnings) {
  val list = val::array();
  for (const ogden_fit::Warning& w : warnings) {
    val item = val::object();
    item.set("text", w.text);
    item.set("code", w.code);
    item.set("distrust", w.category == ogden_fit::WarningCategory::Distrust);
    item.set("card", w.card);
    list.call<void>("push", item);
  }
  return list;
}

val comparison_of(const ogden_fit::Comparison& comparison) {
  val rows = val::array();
  for (const ogden_fit::ComparisonRow& r : comparison.rows) {
    val row = val::object();
    row.set("terms", r.terms);
    row.set("rms", r.rms);
    row.set("stable", r.stable);
    row.set("determined", r.determined);
    rows.call<void>("push", row);
  }
  val out = val::object();
  out.set("rows", rows);
  out.set("recommended", comparison.recommended);
  return out;
}

val result_of(const ogden_fit::Result& result) {
  val out = val::object();
  out.set("status", result.status == ogden_fit::Status::Fitted    ? "fitted"
                    : result.status == ogden_fit::Status::Stopped ? "stopped"
                                                                  : "refused");
  out.set("message", page_message(result.message));
  out.set("exitStatus", result.exit_status);
  out.set("terms", result.terms);
  out.set("report", result.report);
  out.set("warnings", warnings_of(result.warnings));
  out.set("card", result.card_text);
  out.set("chart", result.chart_svg);
  out.set("comparison", result.comparison ? comparison_of(*result.comparison) : val::null());
  return out;
}

// The fit `request` asks for; `progress(done, total)` is told how far it is.
val fit(val request, val progress) {
  LastFit& last = last_fit();
  last.data = data_of(request);
  last.options = options_of(request);
  const ogden_fit::ProgressCallback tell = [&progress](const ogden_fit::Progress& p) {
    progress(p.done, p.total);
    return true;
  };
  last.result = ogden_fit::fit(last.data, last.options, tell);
  return result_of(last.result);
}

// The card `card` asks for of the last fit: {written, text, message, warnings}.
val card(val card) {
  const LastFit& last = last_fit();
  const ogden_fit::CardText text =
      ogden_fit::card(last.data, last.options, last.result, card_of(card));
  val out = val::object();
  out.set("written", text.written);
  out.set("text", text.text);
  out.set("message", text.message);
  out.set("warnings", warnings_of(text.warnings));
  return out;
}

// How the reader reads the table `request.tables[mode]` alone: {read, note}
// with the line the details give of it, or {read: false, message}.
val read_table(val request, int mode) {
  ogden_fit::Options options;
  options.terms = 0;
  std::string names[ogden_fit::kModeCount];
  names[mode] = request["tables"][mode].as<std::string>();
  const auto data = ogden_fit::DataSet::from_tables(names[0], names[1], names[2],
                                                    table_form_of(request));
  std::string refusal = ogden::refuse_request(data, options);
  ogden::RunInput input;
  bool read = refusal.empty();
  if (read) {
    const ogden::RunRequest run = ogden::run_request_of(data, options);
    read = ogden::read_run_input(run.input, run.measure, run.card, input, refusal);
  }
  val out = val::object();
  out.set("read", read);
  out.set("message", page_message(refusal));
  if (read && !input.tables.empty()) {
    const ogden::TableSource& t = input.tables.front();
    out.set("note", ogden::format_table_note(t.mode, t.source, t.points, t.notes));
  }
  return out;
}

std::string version() { return ogden_fit::version(); }

}  // namespace

EMSCRIPTEN_BINDINGS(ogden_fit_web) {
  emscripten::function("fit", &fit);
  emscripten::function("card", &card);
  emscripten::function("readTable", &read_table);
  emscripten::function("version", &version);
}
