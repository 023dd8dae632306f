// The native half of the Python module ogden_fit: the library's fit(),
// card() and stress() (ogden_fit/ogden_fit.h) over Python objects. The
// package's __init__.py checks and converts the caller's arguments and calls
// these; nothing here is meant for callers.
//
// Promises: a fit runs without the GIL, which it takes again only to call
// the progress callback and the signal handlers on the calling thread,
// between the steps of the work. A callback or a handler that raises (a
// Ctrl-C) stops the work before its next step, and fit() raises that
// exception once the library has returned; a half result never reaches
// Python. The numbers are
// the library's own doubles, unconverted.
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <ogden_fit/ogden_fit.h>

namespace py = pybind11;

namespace {

// A fit's result with what it was fitted on, for a card written after it.
struct FittedRun {
  // FittedRun.card() hands these three back to the library, which asks for the very data and
  // options of the fit. The copies taken at the call keep that true even when the caller later
  // changes its Python Options object.
  ogden_fit::DataSet data;
  ogden_fit::Options options;
  ogden_fit::Result result;
};

// Whatever is neither Planar nor Equibiaxial comes out as "uniaxial", so a mode added to the enum
// needs its own branch here. The three words match the value names of the Python Mode enum in
// bind_inputs().
const char* mode_name(ogden_fit::Mode mode) {
  return mode == ogden_fit::Mode::Planar        ? "planar"
         : mode == ogden_fit::Mode::Equibiaxial ? "equibiaxial"
                                                : "uniaxial";
}

// The last branch takes in every other value, so a new Status would read as "refused" in Python
// until it is named here.
const char* status_name(ogden_fit::Status status) {
  return status == ogden_fit::Status::Fitted    ? "fitted"
         : status == ogden_fit::Status::Stopped ? "stopped"
                                                : "refused";
}

// A copy of `values` as a one-dimensional float64 array.
py::array_t<double> array_of(const std::vector<double>& values) {
  // Creating the array makes a Python object, so the caller must hold the GIL. An empty vector
  // gives an array of length 0, not None.
  py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
  double* out = array.mutable_data();
  for (std::size_t i = 0; i < values.size(); ++i) out[i] = values[i];
  return array;
}

// The progress callback's outcome, kept across the library's call: the
// exception it raised, if any. Touched only with the GIL held.
struct CallbackState {
  // None stands for no callback. The reference is dropped when the state is destroyed, which needs
  // the GIL; run_fit() therefore declares the state outside the block that releases it.
  py::object callback;
  // Empty after a plain False from the callback, which is how run_fit() tells a requested stop
  // from an exception.
  std::optional<py::error_already_set> raised;
};

// The library's progress callback for `state`: takes the GIL, runs the
// signal handlers (a Ctrl-C raises KeyboardInterrupt here), calls the Python
// callable (if not None) with (done, total) and goes on unless it returned
// False or something raised (kept in `state`).
ogden_fit::ProgressCallback progress_of(CallbackState& state) {
  // The lambda holds a reference, not a copy, so the state must outlive the library's call;
  // run_fit() keeps it on its stack for that long.
  return [&state](const ogden_fit::Progress& progress) {
    // Declared before the try block so that it is destroyed last: `answer` and the caught
    // exception release their Python references while the GIL is still held.
    py::gil_scoped_acquire gil;
    try {
      // A nonzero return means that a handler left a Python error pending, and error_already_set
      // takes that error over. Python runs signal handlers on its main thread alone, so a fit
      // called from another thread sees no Ctrl-C here.
      if (PyErr_CheckSignals() != 0) throw py::error_already_set();
      // This comes after the signal check, so a fit without a callback can still be interrupted.
      if (state.callback.is_none()) return true;
      const py::object answer = state.callback(progress.done, progress.total);
      // Only a real Python bool that is False stops the work. A callback without a return
      // statement answers None and the fit goes on; a returned 0 does not stop it either.
      return !(py::isinstance<py::bool_>(answer) && !answer.cast<bool>());
    } catch (py::error_already_set& raised) {
      // The exception is parked here instead of crossing the library, which would turn it into a
      // Refused result and lose the Python type and traceback. After the last step the library
      // ignores the false below, but run_fit() still finds the exception and raises it.
      state.raised = std::move(raised);
      return false;
    }
  };
}

// Fits `data` as `options` ask without the GIL, telling `callback` (None:
// nothing) how far it is; re-raises what the callback or a signal handler
// raised between the steps.
FittedRun run_fit(ogden_fit::DataSet data, ogden_fit::Options options, py::object callback) {
  // The inputs are moved into the run first and the fit then reads them from there, so what is
  // kept for card() is exactly what was fitted.
  FittedRun run{std::move(data), std::move(options), {}};
  CallbackState state{std::move(callback), std::nullopt};
  {
    // Until this block ends no Python object may be touched. The function built by progress_of()
    // qualifies, as it carries just a reference to the state, and the result assigned here is
    // plain C++ data.
    py::gil_scoped_release no_gil;
    // The progress function is passed even when the callback is None, since it is also where
    // signals are checked.
    run.result = ogden_fit::fit(run.data, run.options, progress_of(state));
  }
  // This must come after the block above, with the GIL held again, and before the return, so that
  // the stopped run is dropped. When the callback merely returned False nothing is raised, and the
  // caller gets a run whose status is "stopped".
  if (state.raised) throw std::move(*state.raised);
  return run;
}

// The nominal stress of `run`'s constants in `mode` at each of `strain`'s
// float64 values, in an array of its shape.
py::array_t<double> predict(const FittedRun& run, ogden_fit::Mode mode,
                            const py::array_t<double, py::array::c_style>& strain) {
  // The shape is copied dimension by dimension, so strains of shape (2, 3) give stresses of shape
  // (2, 3), and a zero-dimensional input gives a zero-dimensional array.
  py::array_t<double> stress(std::vector<py::ssize_t>(strain.shape(), strain.shape() + strain.ndim()));
  // The c_style flag in the parameter's type makes pybind11 deliver contiguous row-major data,
  // copying a transposed or strided array first. The flat index below relies on it; without the
  // flag it would read the wrong elements.
  const double* in = strain.data();
  double* out = stress.mutable_data();
  const std::vector<ogden_fit::Term>& constants = run.result.constants;
  // The pointers and the count are fetched before the GIL is released, so the loop works on raw
  // memory without calling into Python.
  const py::ssize_t count = strain.size();
  {
    py::gil_scoped_release no_gil;
    for (py::ssize_t i = 0; i < count; ++i) out[i] = ogden_fit::stress(constants, mode, in[i]);
  }
  return stress;
}

// The constants' field `field` (b, α or μ) of each term in an array.
py::array_t<double> term_field(const std::vector<ogden_fit::Term>& terms,
                               double ogden_fit::Term::*field) {
  // The pointer to member picks the field: for two terms with exponents 2 and -2, &Term::alpha
  // gives [2, -2]. Element i belongs to term i in each such array, so b, alpha and mu can be read
  // side by side.
  std::vector<double> values;
  for (const ogden_fit::Term& t : terms) values.push_back(t.*field);
  return array_of(values);
}

// These types are registered before the functions that take them, so that pybind11 can write their
// Python names into the generated signatures.
void bind_inputs(py::module_& m) {
  py::enum_<ogden_fit::Mode>(m, "Mode")
      .value("uniaxial", ogden_fit::Mode::Uniaxial)
      .value("planar", ogden_fit::Mode::Planar)
      .value("equibiaxial", ogden_fit::Mode::Equibiaxial);
  py::enum_<ogden_fit::StrainForm>(m, "StrainForm")
      .value("nominal", ogden_fit::StrainForm::Nominal)
      .value("percent", ogden_fit::StrainForm::Percent)
      .value("stretch", ogden_fit::StrainForm::Stretch);
  py::enum_<ogden_fit::StressForm>(m, "StressForm")
      .value("nominal", ogden_fit::StressForm::Nominal)
      .value("true", ogden_fit::StressForm::True);
  py::enum_<ogden_fit::ErrorKind>(m, "ErrorKind")
      .value("absolute", ogden_fit::ErrorKind::Absolute)
      .value("relative", ogden_fit::ErrorKind::Relative);
  py::enum_<ogden_fit::CardForm>(m, "CardForm")
      .value("abaqus", ogden_fit::CardForm::Abaqus)
      .value("ansys", ogden_fit::CardForm::Ansys)
      .value("lsdyna", ogden_fit::CardForm::LsDyna);
  // Fields without a binding keep their C++ defaults, so a form built in Python has weight_column
  // and lateral_column at 0, meaning none.
  py::class_<ogden_fit::TableForm>(m, "TableForm")
      .def(py::init<>())
      .def_readwrite("strain", &ogden_fit::TableForm::strain)
      .def_readwrite("stress", &ogden_fit::TableForm::stress)
      .def_readwrite("strain_column", &ogden_fit::TableForm::strain_column)
      .def_readwrite("stress_column", &ogden_fit::TableForm::stress_column);
}

void bind_data(py::module_& m) {
  // pybind11 converts these vectors by copying. Reading `strain` gives a new list, and appending
  // to that list leaves the Points unchanged; a whole sequence has to be assigned.
  py::class_<ogden_fit::Points>(m, "Points")
      .def(py::init<>())
      .def_readwrite("strain", &ogden_fit::Points::strain)
      .def_readwrite("stress", &ogden_fit::Points::stress);
  // pybind11 does not see C++ default arguments, so Python must pass all three Points to
  // from_arrays and all four arguments to from_tables.
  py::class_<ogden_fit::DataSet>(m, "DataSet")
      .def_static("from_arrays", &ogden_fit::DataSet::from_arrays)
      .def_static("from_native_file", &ogden_fit::DataSet::from_native_file)
      .def_static("from_tables", &ogden_fit::DataSet::from_tables);
  // `global` is a keyword in Python, hence the name global_search. The per-mode arrays take
  // sequences of exactly three numbers, in the order of Mode. The card option is not bound: a fit
  // from Python asks for no card, and FittedRun.card() writes one afterwards.
  py::class_<ogden_fit::Options>(m, "Options")
      .def(py::init<>())
      .def_readwrite("terms", &ogden_fit::Options::terms)
      .def_readwrite("error", &ogden_fit::Options::error)
      .def_readwrite("weights", &ogden_fit::Options::weights)
      .def_readwrite("fit_range", &ogden_fit::Options::fit_range)
      .def_readwrite("range_low", &ogden_fit::Options::range_low)
      .def_readwrite("range_high", &ogden_fit::Options::range_high)
      .def_readwrite("global_search", &ogden_fit::Options::global)
      .def_readwrite("compare", &ogden_fit::Options::compare)
      .def_readwrite("details", &ogden_fit::Options::details)
      .def_readwrite("chart", &ogden_fit::Options::chart)
      .def_readwrite("units", &ogden_fit::Options::units)
      .def_readwrite("threads", &ogden_fit::Options::threads);
  // The optional numbers map to None when unset. Nothing here enforces that at most one of
  // bulk_modulus and poisson is given.
  py::class_<ogden_fit::CardRequest>(m, "CardRequest")
      .def(py::init<>())
      .def_readwrite("form", &ogden_fit::CardRequest::form)
      .def_readwrite("bulk_modulus", &ogden_fit::CardRequest::bulk_modulus)
      .def_readwrite("poisson", &ogden_fit::CardRequest::poisson)
      .def_readwrite("density", &ogden_fit::CardRequest::density);
}

void bind_quality(py::module_& m) {
  using ogden_fit::ModeQuality;
  // The result types have no constructor in Python and their attributes are read-only, so
  // instances come from a fit or a card alone.
  py::class_<ModeQuality>(m, "ModeQuality")
      .def_property_readonly("mode", [](const ModeQuality& q) { return mode_name(q.mode); })
      .def_readonly("points", &ModeQuality::points)
      .def_readonly("min_strain", &ModeQuality::min_strain)
      .def_readonly("max_strain", &ModeQuality::max_strain)
      .def_readonly("rms", &ModeQuality::rms)
      .def_property_readonly("relative_rms", [](const ModeQuality& q) {
        // The flag and its number are folded into one attribute: None replaces the 0.0 that the
        // field holds by default, which could pass for a perfect fit.
        return q.has_relative_rms ? py::cast(q.relative_rms) : py::none();
      })
      .def_readonly("max_residual", &ModeQuality::max_residual)
      .def_property_readonly("r_squared", [](const ModeQuality& q) {
        return q.has_r_squared ? py::cast(q.r_squared) : py::none();
      });
  using ogden_fit::StabilityLimit;
  py::class_<StabilityLimit>(m, "StabilityLimit")
      .def_property_readonly("mode", [](const StabilityLimit& s) { return mode_name(s.mode); })
      .def_readonly("has_points", &StabilityLimit::has_points)
      .def_property_readonly("tension_strain", [](const StabilityLimit& s) {
        // None means that no onset was found on this side within the checked strains, lowest to
        // highest. The separate flag is not exposed, so callers test for None.
        return s.unstable_in_tension ? py::cast(s.tension_strain) : py::none();
      })
      .def_property_readonly("compression_strain", [](const StabilityLimit& s) {
        return s.unstable_in_compression ? py::cast(s.compression_strain) : py::none();
      })
      .def_readonly("lowest", &StabilityLimit::lowest)
      .def_readonly("highest", &StabilityLimit::highest)
      .def_readonly("unstable_when_tested", &StabilityLimit::unstable_when_tested);
}

void bind_errors_and_warnings(py::module_& m) {
  using ogden_fit::StandardErrors;
  py::class_<StandardErrors>(m, "StandardErrors")
      .def_readonly("known", &StandardErrors::known)
      .def_readonly("why", &StandardErrors::why)
      .def_property_readonly("b", [](const StandardErrors& s) {
        // The array is empty when there are no term errors, so callers should look at `known`
        // before indexing it.
        return term_field(s.terms, &ogden_fit::Term::b); })
      .def_property_readonly("alpha", [](const StandardErrors& s) {
        return term_field(s.terms, &ogden_fit::Term::alpha); })
      .def_property_readonly("mu", [](const StandardErrors& s) {
        return term_field(s.terms, &ogden_fit::Term::mu); })
      .def_readonly("mu0", &StandardErrors::mu0)
      .def_readonly("poorly_determined", &StandardErrors::poorly_determined);
  using ogden_fit::Warning;
  py::class_<Warning>(m, "Warning")
      .def_readonly("text", &Warning::text)
      .def_property_readonly("category", [](const Warning& w) {
        return w.category == ogden_fit::WarningCategory::Distrust ? "distrust" : "note"; })
      .def_readonly("code", &Warning::code)
      .def_property_readonly("mode", [](const Warning& w) {
        // The library marks an absent mode or file with an empty string and an absent line with 0;
        // Python gets None for each of them.
        return w.mode.empty() ? py::none() : py::cast(w.mode); })
      .def_property_readonly("file", [](const Warning& w) {
        return w.file.empty() ? py::none() : py::cast(w.file); })
      .def_property_readonly("line", [](const Warning& w) {
        return w.line > 0 ? py::cast(w.line) : py::none(); })
      .def("__repr__", [](const Warning& w) { return "<Warning " + w.code + ": " + w.text + ">"; });
  using ogden_fit::ComparisonRow;
  py::class_<ComparisonRow>(m, "ComparisonRow")
      .def_readonly("terms", &ComparisonRow::terms)
      .def_readonly("S", &ComparisonRow::sum)
      .def_readonly("rms", &ComparisonRow::rms)
      .def_readonly("converged", &ComparisonRow::converged)
      .def_readonly("stable", &ComparisonRow::stable)
      .def_readonly("determined", &ComparisonRow::determined)
      .def_readonly("reproduced", &ComparisonRow::reproduced)
      .def_property_readonly("aicc", [](const ComparisonRow& r) {
        return r.has_aicc ? py::cast(r.aicc) : py::none(); });
  // `recommended` is passed on as it is, so here 0 and not None says that no row qualifies.
  py::class_<ogden_fit::Comparison>(m, "Comparison")
      .def_readonly("points", &ogden_fit::Comparison::points)
      .def_readonly("rows", &ogden_fit::Comparison::rows)
      .def_readonly("recommended", &ogden_fit::Comparison::recommended);
  // A card that cannot be written raises nothing: `written` is False and `message` gives the
  // reason.
  py::class_<ogden_fit::CardText>(m, "CardText")
      .def_readonly("written", &ogden_fit::CardText::written)
      .def_readonly("text", &ogden_fit::CardText::text)
      .def_readonly("message", &ogden_fit::CardText::message)
      .def_readonly("warnings", &ogden_fit::CardText::warnings);
}

// The class is taken by reference so that this function and bind_result_parts() add to one Python
// type. Lambdas are used because the values sit inside r.result, which a pointer to a member of
// FittedRun cannot reach.
void bind_result_numbers(py::class_<FittedRun>& c) {
  c.def_property_readonly("status", [](const FittedRun& r) { return status_name(r.result.status); })
      .def_property_readonly("message", [](const FittedRun& r) { return r.result.message; })
      .def_property_readonly("exit_status", [](const FittedRun& r) { return r.result.exit_status; })
      .def_property_readonly("terms", [](const FittedRun& r) { return r.result.terms; })
      .def_property_readonly("b", [](const FittedRun& r) {
        // Each read builds a new array, so changing it in Python does not alter the constants that
        // card() and stress() use. Keep the array in a variable when reading it in a loop.
        return term_field(r.result.constants, &ogden_fit::Term::b); })
      .def_property_readonly("alpha", [](const FittedRun& r) {
        return term_field(r.result.constants, &ogden_fit::Term::alpha); })
      .def_property_readonly("mu", [](const FittedRun& r) {
        return term_field(r.result.constants, &ogden_fit::Term::mu); })
      .def_property_readonly("mu0", [](const FittedRun& r) { return r.result.mu0; })
      .def_property_readonly("S", [](const FittedRun& r) { return r.result.sum; })
      .def_property_readonly("e", [](const FittedRun& r) { return r.result.step_length; })
      .def_property_readonly("iterations", [](const FittedRun& r) { return r.result.iterations; })
      .def_property_readonly("converged", [](const FittedRun& r) { return r.result.converged; })
      .def_property_readonly("usable", [](const FittedRun& r) { return r.result.usable; })
      .def_property_readonly("why_not_usable",
                             [](const FittedRun& r) { return r.result.why_not_usable; });
}

void bind_result_parts(py::class_<FittedRun>& c) {
  // The vectors become new Python lists of copied elements on each read. An absent comparison
  // arrives as None.
  c.def_property_readonly("quality", [](const FittedRun& r) { return r.result.quality; })
      .def_property_readonly("stability", [](const FittedRun& r) { return r.result.stability; })
      .def_property_readonly("standard_errors",
                             [](const FittedRun& r) { return r.result.standard_errors; })
      .def_property_readonly("warnings", [](const FittedRun& r) { return r.result.warnings; })
      .def_property_readonly("comparison", [](const FittedRun& r) { return r.result.comparison; })
      .def_property_readonly("report", [](const FittedRun& r) { return r.result.report; })
      .def_property_readonly("card_text", [](const FittedRun& r) { return r.result.card_text; })
      .def_property_readonly("chart_svg", [](const FittedRun& r) { return r.result.chart_svg; })
      .def("card", [](const FittedRun& r, const ogden_fit::CardRequest& request) {
        // Passing the run's own members meets the library's condition that data and options be
        // those of the fit, and no second fit is run. In the stress binding below, the run that
        // predict() takes first becomes `self`.
        return ogden_fit::card(r.data, r.options, r.result, request); })
      .def("stress", &predict);
}

}  // namespace

// The name must match both the built extension's file name and the import in the package, or
// Python will not find the module's init function.
PYBIND11_MODULE(_ogden_fit, m) {
  m.doc() = "The native half of ogden_fit: the library's calls over Python objects.";
  bind_inputs(m);
  bind_data(m);
  bind_quality(m);
  bind_errors_and_warnings(m);
  // The class is registered before fit() is bound, so the function's signature can name its return
  // type.
  py::class_<FittedRun> fitted(m, "FittedRun");
  bind_result_numbers(fitted);
  bind_result_parts(fitted);
  // The three arguments may be given by keyword but have no defaults; a caller without a callback
  // passes None.
  m.def("fit", &run_fit, py::arg("data"), py::arg("options"), py::arg("progress"));
  m.def("version", &ogden_fit::version);
  m.attr("MAX_TERMS") = ogden_fit::kMaxTerms;
}
