// The rules of file_system.h for a chart, the same on every system: where a
// plot path sends the chart, and how it is staged and put in place. The
// system's calls are those of file_system_calls.h.
#include <string>
#include <vector>

#include "file_system.h"
#include "file_system_calls.h"
#include "message_text.h"

namespace ogden {

namespace {

constexpr int kMaxLinks = 40;  // symbolic links followed at most, as POSIX systems do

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

// Whether the chart is one of the run's `inputs` ("" for standard input);
// `error` says which then.
bool is_an_input(const os::FileIdentity& chart, const std::vector<std::string>& inputs,
                 std::string& error) {
  for (const std::string& input : inputs) {
    const os::FileIdentity in =
        input.empty() ? os::identity_of_standard_input() : os::identity_of(input);
    if (os::same_file(chart, in)) {
      error = input.empty() ? "it is the input file (standard input)"
                            : "it is the input file " + quote(input);
      return true;
    }
  }
  return false;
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

namespace os {

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.find_last_of(kSeparators);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

bool same_file(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

}  // namespace os

bool plan_chart(const std::string& plot, const std::vector<std::string>& inputs,
                ChartTarget& target, std::string& error) {
  if (plot == "-") {
    error = "standard output holds the report: name a file for the chart";
    return false;
  }
  target = ChartTarget{};
  const os::PathFacts facts = os::facts_of(plot);
  switch (facts.kind) {
    case os::PathFacts::Kind::Missing:  // or a link to a file still to be made
      return plan_new(plot, target, error);
    case os::PathFacts::Kind::Unreadable:
      error = facts.error;
      return false;
    case os::PathFacts::Kind::Directory:
      error = "it is a directory";
      return false;
    case os::PathFacts::Kind::Other:
      target.path = plot;
      target.kind = ChartTarget::Kind::Direct;
      return true;
    case os::PathFacts::Kind::Regular:
      break;
  }
  if (is_an_input(facts.identity, inputs, error)) return false;
  if (!os::resolved_path(plot, target.path, error)) return false;
  target.kind = ChartTarget::Kind::Replace;
  target.mode = facts.mode;
  return true;
}

StagedChart::~StagedChart() {
  if (!temporary_.empty()) os::remove_file(temporary_);
}

bool StagedChart::stage(const ChartTarget& target, const std::string& text, std::string& error) {
  target_ = target;
  if (target.kind == ChartTarget::Kind::Direct) {
    text_ = text;
    return true;
  }
  os::OpenFile file;
  std::string name;
  if (!os::create_unique_file(os::directory_of(target.path), file, name, error)) return false;
  temporary_ = name;
  const bool written =
      os::set_permission_bits(file, target.mode, error) && os::write_all(file, text, error);
  if (!closed_after(file, written, error)) {
    os::remove_file(temporary_);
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
  if (!os::replace_file(temporary_, target_.path, error)) {
    return false;  // the destructor removes the staged file
  }
  temporary_.clear();
  return true;
}

}  // namespace ogden
