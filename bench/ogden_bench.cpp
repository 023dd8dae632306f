// Benchmarks of the reader, the model's evaluations and the fit, each fast
// path beside the plain evaluation it must reproduce bit for bit, on the
// generated rubber data (3 and 6 terms, 200 to 1,000,000 points).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "analysis.h"
#include "error_measure.h"
#include "global_search.h"
#include "minimum_check.h"
#include "ogden_fit.h"
#include "printed_fit.h"
#include "printed_sums.h"
#include "reference_fit.h"
#include "whole_step.h"
#include "rubber_data.h"
#include "reader.h"
#include "table_reader.h"

namespace ogden::bench {
namespace {

constexpr std::int64_t kSizes[] = {200, 2000, 20000, 200000, 1000000};  // points per data set
constexpr std::int64_t kLargePoints = 200000;  // from here on a single timed run suffices

const FitProblem& problem_of(int terms, std::int64_t points) {
  static std::map<std::pair<int, std::int64_t>, FitProblem> cache;
  auto found = cache.find({terms, points});
  if (found == cache.end()) found = cache.emplace(std::make_pair(terms, points), rubber_problem(terms, points)).first;
  return found->second;
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int terms : {3, 6}) {
    for (std::int64_t points : kSizes) b->Args({terms, points});
  }
}

void per_point(benchmark::State& state, std::int64_t points) {
  state.counters["ns_per_point"] = benchmark::Counter(
      static_cast<double>(points) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Read(benchmark::State& state) {
  const std::string text = rubber_csv(3, state.range(0));
  for (auto _ : state) {
    std::istringstream in(text);
    FitProblem problem;
    ReadError error;
    benchmark::DoNotOptimize(read_test_data(in, problem, error));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Read)->Arg(200)->Arg(20000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The table reader on the same points as one table in the laboratory form:
// semicolons, decimal commas, strain in percent, a header line (the native
// header of counts dropped).
void BM_ReadTable(benchmark::State& state) {
  const std::string native = rubber_csv(3, state.range(0));
  std::string text = "Strain [%];Stress [MPa]\n";
  std::istringstream lines(native.substr(native.find('\n') + 1));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t comma = line.find(',');
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.9g", std::stod(line.substr(0, comma)) * 100);
    std::string strain = percent, stress = line.substr(comma + 1);
    std::replace(strain.begin(), strain.end(), '.', ',');
    std::replace(stress.begin(), stress.end(), '.', ',');
    text += strain + ";" + stress + "\n";
  }
  TableForm form;
  form.strain = StrainForm::Percent;
  for (auto _ : state) {
    std::istringstream in(text);
    std::vector<double> stretch, stress;
    ReadError error;
    if (!read_table(in, form, stretch, stress, error)) {
      state.SkipWithError(describe_table(error, "table").c_str());
      break;
    }
    benchmark::DoNotOptimize(stretch.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadTable)->Arg(200)->Arg(20000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The 2·N·M calls of pow that one evaluation of the model at p makes, and
// nothing else; returns their sum.
double power_calls(const FitProblem& problem, const ParameterVector& p) {
  double total = 0.0;
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double a = lateral_factor(mode_of(problem, i));
    for (int j = 0; j < problem.term_count; ++j) {
      const TermPowers powers = term_powers(problem.stretch[i], a, term(p, j).alpha);
      total += powers.u;
      total += powers.w;
    }
  }
  return total;
}

// The powers one evaluation of the model takes.
void BM_PowerCalls(benchmark::State& state) {
  const FitProblem& problem = problem_of(static_cast<int>(state.range(0)), state.range(1));
  const ParameterVector p = start_vector(problem.term_count);
  for (auto _ : state) benchmark::DoNotOptimize(power_calls(problem, p));
  per_point(state, problem.point_count);
}
BENCHMARK(BM_PowerCalls)->Apply(sizes)->Unit(benchmark::kMillisecond);

// The power calls of a whole fit, and nothing else: the 2·N·M calls of pow for
// the start and for every trial the fit evaluates, on one thread. The whole
// process is measured against this floor.
void BM_FitPowerCalls(benchmark::State& state) {
  const FitProblem& problem = problem_of(static_cast<int>(state.range(0)), state.range(1));
  std::vector<ParameterVector> evaluated = {start_vector(problem.term_count)};
  FitState fit = begin_fit(problem, evaluated[0]);
  for (bool stop = false; !stop && fit.iteration < kMaxIterations;) {
    stop = fit_iteration(problem, fit);
    evaluated.push_back(fit.trial);
  }
  for (auto _ : state) {
    for (const ParameterVector& p : evaluated) benchmark::DoNotOptimize(power_calls(problem, p));
  }
  state.counters["evaluations"] = static_cast<double>(evaluated.size());
}
BENCHMARK(BM_FitPowerCalls)->Args({3, 24})->Args({3, 1000000})->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Residuals(benchmark::State& state, bool plain) {
  const FitProblem& problem = problem_of(static_cast<int>(state.range(0)), state.range(1));
  const ParameterVector p = start_vector(problem.term_count);
  std::vector<double> r(static_cast<std::size_t>(problem.point_count));
  for (auto _ : state) {
    benchmark::DoNotOptimize(plain ? reference::evaluate_residuals(problem, p, r.data())
                                   : evaluate_residuals(problem, p, r.data()));
  }
  per_point(state, problem.point_count);
}
BENCHMARK_CAPTURE(BM_Residuals, plain, true)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Residuals, fast, false)->Apply(sizes)->Unit(benchmark::kMillisecond);

void BM_DampedStep(benchmark::State& state, bool plain) {
  const FitProblem& problem = problem_of(static_cast<int>(state.range(0)), state.range(1));
  const ParameterVector p = start_vector(problem.term_count);
  std::vector<double> r(static_cast<std::size_t>(problem.point_count));
  evaluate_residuals(problem, p, r.data());
  ParameterVector trial{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(plain ? reference::damped_step(problem, p, r.data(), 0.01, trial)
                                   : damped_step(problem, p, r.data(), 0.01, trial));
  }
  per_point(state, problem.point_count);
}
BENCHMARK_CAPTURE(BM_DampedStep, plain, true)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DampedStep, fast, false)->Apply(sizes)->Unit(benchmark::kMillisecond);

// Times fit_iteration on `problem` from `start`, a fit begun anew (untimed)
// whenever it ends.
void time_iterations(benchmark::State& state, const FitProblem& problem,
                     const ParameterVector& start, const FitOptions& options) {
  FitState fit = begin_fit(problem, start, options);
  for (auto _ : state) {
    if (fit_iteration(problem, fit) || fit.iteration >= kMaxIterations) {
      state.PauseTiming();
      fit = begin_fit(problem, start, options);
      state.ResumeTiming();
    }
  }
}

// One iteration of the fit: the plain three evaluations, or fit_iteration on
// 1 or 2 threads (threads = 0 marks the plain evaluation).
void BM_Iteration(benchmark::State& state) {
  const FitProblem& problem = problem_of(static_cast<int>(state.range(0)), state.range(1));
  const int threads = static_cast<int>(state.range(2));
  const ParameterVector start = start_vector(problem.term_count);
  if (threads == 0) {
    const std::size_t m = static_cast<std::size_t>(problem.point_count);
    std::vector<double> r(m), trial_r(m);
    ParameterVector trial = start;
    for (auto _ : state) {
      reference::evaluate_residuals(problem, start, r.data());
      reference::damped_step(problem, start, r.data(), 0.01, trial);
      benchmark::DoNotOptimize(reference::evaluate_residuals(problem, trial, trial_r.data()));
    }
  } else {
    FitOptions options;
    options.threads = threads;
    time_iterations(state, problem, start, options);
  }
  per_point(state, problem.point_count);
}
BENCHMARK(BM_Iteration)
    ->ArgsProduct({{3, 6}, {200, 2000, 20000, 200000, 1000000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// One iteration of the fit of M points on T threads: W = 0 the default
// measure; W = 1 residual factors that are all 1, the same iterations bit for
// bit, so the difference is the cost of weighing alone; W = 2 the relative
// error with mode weights 1, 2, 1 (other iterations, other powers).
void BM_MeasureIteration(benchmark::State& state) {
  const FitProblem& data = problem_of(3, state.range(0));
  FitProblem weighed = state.range(2) == 1 ? data : FitProblem{};
  if (state.range(2) == 1) weighed.weight.assign(weighed.stress.size(), 1.0);
  if (state.range(2) == 2) {
    ErrorMeasure measure;
    measure.kind = ErrorKind::Relative;
    measure.weights = {1.0, 2.0, 1.0};
    std::vector<std::string> warnings;
    std::string refusal;
    if (!weigh_data(data, measure, weighed, warnings, refusal)) state.SkipWithError(refusal.c_str());
  }
  const FitProblem& problem = state.range(2) != 0 ? weighed : data;
  FitOptions options;
  options.threads = static_cast<int>(state.range(1));
  time_iterations(state, problem, start_vector(3), options);
  per_point(state, problem.point_count);
}
BENCHMARK(BM_MeasureIteration)
    ->ArgsProduct({{20000, 200000, 1000000}, {1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// The whole fit (threads = 0: the plain evaluation), with its iteration count.
void BM_WholeFit(benchmark::State& state) {
  const FitProblem& problem = problem_of(static_cast<int>(state.range(0)), state.range(1));
  const int threads = static_cast<int>(state.range(2));
  const ParameterVector start = start_vector(problem.term_count);
  FitOptions options;
  options.threads = threads;
  FitResult result;
  for (auto _ : state) {
    result = threads == 0 ? reference::run_fit(problem, start) : run_fit(problem, start, options);
    benchmark::DoNotOptimize(result.sum);
  }
  state.counters["fit_iterations"] = result.count;
}
void whole_fit_sizes(benchmark::internal::Benchmark* b) {
  // The plain evaluation of the largest sets would take minutes a run; the
  // per-iteration figures above compare those sizes.
  for (int threads : {0, 1, 2}) {
    for (std::int64_t points : kSizes) {
      if (threads == 0 && points > kLargePoints) continue;
      b->Args({3, points, threads});
    }
    for (std::int64_t points : {200, 2000, 20000}) b->Args({6, points, threads});
  }
}
BENCHMARK(BM_WholeFit)->Apply(whole_fit_sizes)->Unit(benchmark::kMillisecond)->Iterations(1);

// The global search for 1 to N terms on T threads (T = 0: one per
// processor), with the sets it screened and the starts it refined.
void BM_GlobalFit(benchmark::State& state) {
  const FitProblem& problem = problem_of(static_cast<int>(state.range(0)), state.range(1));
  FitOptions options;
  options.threads = static_cast<int>(state.range(2));
  GlobalResult global;
  for (auto _ : state) {
    global = global_fit(problem, options);
    benchmark::DoNotOptimize(global.fit.sum);
  }
  state.counters["sets_screened"] = static_cast<double>(global.sets_screened);
  state.counters["starts_refined"] = global.starts_refined;
}
BENCHMARK(BM_GlobalFit)
    ->ArgsProduct({{3}, {200, 20000}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

// Everything the report says of a converged fit beyond its constants: the
// stability check of the three modes (its fixed grid and the test points)
// and the figures per mode.
void BM_Analyse(benchmark::State& state) {
  const FitProblem& problem = problem_of(3, state.range(0));
  const FitResult result = run_fit(problem, start_vector(problem.term_count), FitOptions{});
  for (auto _ : state) benchmark::DoNotOptimize(analyse(problem, result, true));
}
BENCHMARK(BM_Analyse)->Arg(24)->Arg(200000)->Unit(benchmark::kMillisecond);

// The check of the printed constants of a converged fit with a card: S of
// the fitted constants, of the set without terms and of each output's
// constants, and the measure of the terms' cancelling.
void BM_PrintedFit(benchmark::State& state) {
  const FitProblem& problem = problem_of(3, state.range(0));
  const FitResult result = run_fit(problem, start_vector(problem.term_count), FitOptions{});
  const std::optional<MaterialCard> card = plan_card(result, problem.point_count, {}).card;
  for (auto _ : state) {
    benchmark::DoNotOptimize(check_printed_fit(problem, result, card));
  }
}
BENCHMARK(BM_PrintedFit)->Arg(24)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The global search's test of one run on all points, on T threads (T = 0:
// one per processor): S of its constants and of its six-digit lines, and
// the measure of its terms' cancelling; the search takes it once for each
// run it may choose.
void BM_SixDigitLines(benchmark::State& state) {
  const FitProblem& problem = problem_of(3, state.range(0));
  const FitResult result = run_fit(problem, start_vector(problem.term_count), FitOptions{});
  FitOptions options;
  options.threads = static_cast<int>(state.range(1));
  for (auto _ : state) {
    benchmark::DoNotOptimize(six_digit_lines_reproduce(problem, result, options));
  }
}
BENCHMARK(BM_SixDigitLines)
    ->ArgsProduct({{200, 20000, 1000000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// The check of a fixed-start fit's minimum on T threads of the screen (T =
// 0: one per processor), at its dearest: a fit of S = +inf and the start's
// constants, so that both sets' stability is checked.
void BM_MinimumCheck(benchmark::State& state) {
  const FitProblem& problem = problem_of(static_cast<int>(state.range(0)), state.range(1));
  FitResult result;
  result.term_count = problem.term_count;
  result.parameters = start_vector(problem.term_count);
  result.sum = HUGE_VAL;
  FitOptions options;
  options.threads = static_cast<int>(state.range(2));
  for (auto _ : state) benchmark::DoNotOptimize(check_minimum(problem, problem, result, options));
}
BENCHMARK(BM_MinimumCheck)
    ->ArgsProduct({{3, 6}, {24, 20000, 1000000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ogden::bench

BENCHMARK_MAIN();
