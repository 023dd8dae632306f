#include "program.h"

#include "ogden_fit.h"
#include "report.h"
#include "test_data.h"

namespace ogden {

namespace {
constexpr const char* kName = "ogden-fit: ";  // lead of every message
}

int run_program(std::istream& in, std::ostream& out, std::ostream& err) {
  FitProblem problem;
  ReadError error;
  if (!read_test_data(in, problem, error)) {
    err << kName << describe(error) << '\n';
    return kExitRefused;
  }
  const FitResult result = run_fit(problem, start_vector(problem.term_count));
  const std::string report = format_report(result, problem.term_count);
  out.write(report.data(), static_cast<std::streamsize>(report.size()));
  out.flush();
  if (!out) {
    err << kName << "cannot write the report to standard output\n";
    return kExitRefused;
  }
  const Verdict verdict = judge(result, problem.term_count);
  if (!verdict.usable) {
    err << kName << "warning: " << verdict.problem << '\n';
    return kExitUnusable;
  }
  return kExitUsable;
}

}  // namespace ogden
