// The rules of file_system.h for a chart, the same on every system: where a
// plot path sends the chart, and how it is staged and put in place. The
// system's calls are those of file_system_calls.h.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "file_system.h"
#include "file_system_calls.h"
#include "message_text.h"

namespace ogden {

namespace {

constexpr int kMaxLinks = 40;  // symbolic links followed at most, as POSIX systems do
constexpr const char* kSvgExtension = ".svg";  // the chart's form for a name without one

// The end of the chain of symbolic links that starts at `path`, a path with
// nothing there yet; false when the chain does not end.
bool follow_links(std::string path, std::string& end) {
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    std::string next;
    switch (os::next_link(path, next)) {
      case os::LinkStep::End:
        end = path;
        return true;
      case os::LinkStep::Unreadable:
        return false;
      case os::LinkStep::Link:
        path = next;
        break;
    }
  }
  return false;
}

// The target of a chart where there is no file yet: the end of the links
// that start at `plot`, made by the rename.
[[nodiscard]] bool plan_new(const std::string& plot, ChartTarget& target, std::string& error) {
  if (!follow_links(plot, target.path)) {
    error = "too many levels of symbolic links";
    return false;
  }
  target.kind = ChartTarget::Kind::New;
  target.mode = os::new_file_mode();
  return true;
}

// Whether `chart` is surely not `other`, a file of the run that `which`
// names ("standard output"); `error` says why not otherwise. A file the
// system cannot tell is taken as the chart's: nothing is written over what
// may be the run's own.
bool is_not(const os::FileIdentity& chart, const os::FileIdentity& other,
            const std::string& which, std::string& error) {
  using State = os::FileIdentity::State;
  if (other.state == State::None) return true;
  if (other.type != os::FileType::Unknown && other.type != chart.type) return true;
  if (other.state == State::Unknown) {
    error = "cannot tell whether it is " + which + ": name another file";
    return false;
  }
  if (!os::same_file(chart, other)) return true;
  error = "it is " + which;
  return false;
}

// Whether `chart`, an existing file other than a character device, may take
// the chart: it is none of the run's `inputs` ("" for standard input), nor
// standard output, nor standard error; `error` says which it is otherwise.
bool is_none_of_the_run(const os::FileIdentity& chart, const std::vector<std::string>& inputs,
                        std::string& error) {
  if (chart.state != os::FileIdentity::State::Known) {
    error = "cannot tell which file it is: name another file";
    return false;
  }
  for (const std::string& input : inputs) {
    const bool standard = input.empty();
    const os::FileIdentity in =
        standard ? os::identity_of_stream(os::Stream::Input) : os::identity_of(input);
    const std::string which = standard ? "the input file (standard input)"
                                       : "the input file " + quote(input);
    if (!is_not(chart, in, which, error)) return false;
  }
  return is_not(chart, os::identity_of_stream(os::Stream::Output), "standard output", error) &&
         is_not(chart, os::identity_of_stream(os::Stream::Error), "standard error", error);
}

// The device name `plot` ends with, where the system reserves such names in
// every folder ("nul.svg", "Aux", "COM1.txt"), upper-cased; "" otherwise.
std::string reserved_device_name(const std::string& plot) {
  if (!os::kDrivesAndDeviceNames) return "";
  const std::size_t slash = plot.find_last_of(os::kSeparators);
  std::string name = plot.substr(slash == std::string::npos ? 0 : slash + 1);
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.pop_back();  // "nul .svg" is NUL too
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const bool plain = name == "CON" || name == "PRN" || name == "AUX" || name == "NUL";
  const bool numbered = name.size() == 4 &&
                        (name.rfind("COM", 0) == 0 || name.rfind("LPT", 0) == 0) &&
                        name[3] >= '1' && name[3] <= '9';
  return plain || numbered ? name : "";
}

// The extension of the last name in `plot`: from its last '.' on, a name's
// leading '.' not counted ("a/.svg" has none); "" for a name without one.
std::string extension_of(const std::string& plot) {
  const std::size_t slash = plot.find_last_of(os::kSeparators);
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = plot.rfind('.');
  return dot == std::string::npos || dot <= name ? "" : plot.substr(dot);
}

// A form of the chart and the extension that names it, in lower case.
struct FormName {
  const char* extension;
  ChartForm form;
};
constexpr FormName kFormNames[] = {
    {kSvgExtension, ChartForm::Svg}, {".png", ChartForm::Png}, {".pdf", ChartForm::Pdf}};

// Whether `extension` names a form the build writes (`raster`: PNG and PDF
// too), in any case; `form` is that form then.
bool form_named(const std::string& extension, bool raster, ChartForm& form) {
  std::string lower = extension;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const FormName& name : kFormNames) {
    if (lower != name.extension || (!raster && name.form != ChartForm::Svg)) continue;
    form = name.form;
    return true;
  }
  return false;
}

// The form of the chart that a device or a FIFO named `plot` takes: the one
// its extension names, SVG for any other name.
ChartForm form_of_device(const std::string& plot, bool raster) {
  ChartForm form = ChartForm::Svg;
  return form_named(extension_of(plot), raster, form) ? form : ChartForm::Svg;
}

// Whether a file named `plot` may take the chart by its name: a name without
// an extension (SVG), or one of a form the build writes (`raster`: PNG and
// PDF too), in any case; `form` is that form. `error` says why not, offering
// the name without its extension when that ends in a form's extension
// ("fit.svg.jpg"), else with kSvgExtension in place of its own.
bool named_as_chart(const std::string& plot, bool raster, ChartForm& form, std::string& error) {
  const std::string extension = extension_of(plot);
  form = ChartForm::Svg;
  if (extension.empty() || form_named(extension, raster, form)) return true;
  const std::string stem = plot.substr(0, plot.size() - extension.size());
  ChartForm ignored;
  const std::string offered =
      quote(form_named(extension_of(stem), raster, ignored) ? stem : stem + kSvgExtension);
  if (form_named(extension, true, ignored)) {  // PNG or PDF, which this build cannot write
    error = "this build writes SVG charts only (PNG and PDF need librsvg and cairo, which it "
            "was built without): name it " + offered;
  } else if (raster) {
    error = "the chart is an SVG, PNG or PDF file: its name must end in '.svg', '.png' or "
            "'.pdf' (in any case), found " + quote(extension) + "; name it " + offered;
  } else {
    error = std::string("the chart is an SVG file: its name must end in '") + kSvgExtension +
            "' (in any case), found " + quote(extension) + "; name it " + offered;
  }
  return false;
}

// Holds the folder of `target`'s path open, with the chart's name in it.
[[nodiscard]] bool hold_folder(ChartTarget& target, std::string& error) {
  const std::size_t slash = target.path.find_last_of(os::kSeparators);
  target.name = slash == std::string::npos ? target.path : target.path.substr(slash + 1);
  target.folder = std::make_unique<os::Folder>();
  return os::open_folder(os::directory_of(target.path), *target.folder, error);
}

// Closes `file` after the writes, which succeeded when `written`: a failure
// to close is the error only when nothing failed before it.
[[nodiscard]] bool closed_after(os::OpenFile& file, bool written, std::string& error) {
  std::string closing;
  const bool closed = os::close_file(file, closing);
  if (written && !closed) error = closing;
  return written && closed;
}

}  // namespace

std::function<void()> before_chart_commit_for_tests;

ChartTarget::ChartTarget() = default;
ChartTarget::ChartTarget(ChartTarget&&) noexcept = default;
ChartTarget& ChartTarget::operator=(ChartTarget&&) noexcept = default;
ChartTarget::~ChartTarget() = default;

namespace os {

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.find_last_of(kSeparators);
  if (slash == std::string::npos) return ".";
  if (slash == 0) return path.substr(0, 1);
  // C:\z.svg and \\?\C:\z.svg are in the drive's root, C:\ (with its
  // separator): C: alone is the drive's current folder.
  const bool drive_root = kDrivesAndDeviceNames && path[slash - 1] == ':';
  return path.substr(0, drive_root ? slash + 1 : slash);
}

bool same_file(const FileIdentity& a, const FileIdentity& b) {
  const bool volumes = !a.volume_known || !b.volume_known || a.volume == b.volume;
  return a.state == FileIdentity::State::Known && b.state == FileIdentity::State::Known &&
         a.type == b.type && volumes && a.index == b.index && a.index_high == b.index_high;
}

}  // namespace os

bool plan_chart(const std::string& plot, const std::vector<std::string>& inputs, bool raster,
                ChartTarget& target, std::string& error) {
  if (plot == "-") {
    error = "standard output holds the report: name a file for the chart";
    return false;
  }
  const std::string device = reserved_device_name(plot);
  if (!device.empty()) {
    error = "it names the device " + device +
            " on Windows, as do CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 with any "
            "extension: name another file";
    return false;
  }
  target = ChartTarget{};
  const os::PathFacts facts = os::facts_of(plot);
  switch (facts.kind) {
    case os::PathFacts::Kind::Missing:  // or a link to a file still to be made
      if (!named_as_chart(plot, raster, target.form, error)) return false;
      target.inputs = inputs;
      return plan_new(plot, target, error) && hold_folder(target, error);
    case os::PathFacts::Kind::Unreadable:
      error = facts.error;
      return false;
    case os::PathFacts::Kind::Directory:
      error = "it is a directory";
      return false;
    case os::PathFacts::Kind::Other:
      if (facts.identity.type != os::FileType::CharacterDevice &&
          !is_none_of_the_run(facts.identity, inputs, error)) {
        return false;
      }
      target.path = plot;
      target.kind = ChartTarget::Kind::Direct;
      target.form = form_of_device(plot, raster);
      return true;
    case os::PathFacts::Kind::Regular:
      break;
  }
  if (!is_none_of_the_run(facts.identity, inputs, error) || !named_as_chart(plot, raster, target.form, error)) {
    return false;
  }
  if (!os::resolved_path(plot, target.path, error)) return false;
  target.kind = ChartTarget::Kind::Replace;
  target.mode = facts.mode;
  target.inputs = inputs;
  return hold_folder(target, error);
}

StagedChart::~StagedChart() {
  if (!temporary_.empty()) os::remove_file(*target_.folder, temporary_);
}

bool StagedChart::stage(ChartTarget&& target, const std::string& text, std::string& error) {
  target_ = std::move(target);
  if (target_.kind == ChartTarget::Kind::Direct) {
    text_ = text;
    return true;
  }
  os::OpenFile file;
  std::string name;
  if (!os::create_unique_file(*target_.folder, file, name, error)) {
    error = "cannot create a file beside it in " + quote(os::directory_of(target_.path)) + ": " + error;
    return false;
  }
  temporary_ = name;
  const bool written =
      os::set_permission_bits(file, target_.mode, error) && os::write_all(file, text, error);
  if (!closed_after(file, written, error)) {
    os::remove_file(*target_.folder, temporary_);
    temporary_.clear();
    return false;
  }
  return true;
}

bool StagedChart::commit(std::string& error) {
  if (target_.kind == ChartTarget::Kind::Direct) {
    os::OpenFile file;
    if (!os::open_for_writing(target_.path, file, error)) return false;
    const bool written = os::write_all(file, text_, error);
    return closed_after(file, written, error);
  }
  if (before_chart_commit_for_tests) before_chart_commit_for_tests();
  // What is at the chart's name now, where the run has been since the
  // check: an input or a stream put there meanwhile is not replaced.
  const os::FileIdentity now = os::identity_in(*target_.folder, target_.name);
  if (now.state != os::FileIdentity::State::None &&
      !is_none_of_the_run(now, target_.inputs, error)) {
    return false;  // the destructor removes the staged file
  }
  if (!os::replace_file(*target_.folder, temporary_, target_.name, error)) return false;
  temporary_.clear();
  return true;
}

}  // namespace ogden
