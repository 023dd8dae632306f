// The program's dealings with the file system beyond reading its input:
// where a chart goes, and putting it there so that it is never seen
// half-written and nothing the user did not name as the chart is replaced.
// The rules below are kept once, in chart_path.cpp; each system gives the
// few calls they take (file_system_calls.h) in a module of its own:
// file_system.cpp for POSIX systems, file_system_windows.cpp for Windows.
//
// The rules for a plot path P:
// - refused: "-", an existing directory, a chain of symbolic links that
//   does not end, and an existing file (also through a hard or symbolic
//   link) that is an input of the run, standard output or standard error,
//   whatever its type (a regular file, a FIFO, a pipe), or that the system
//   cannot tell from them; on Windows also a reserved device name (NUL,
//   CON, PRN, AUX, COM1-COM9, LPT1-LPT9, with any extension); and a new or
//   regular file whose name has an extension other than .svg, .png or .pdf
//   in any case (a name without one is taken, as SVG), and in a build that
//   writes SVG only (chart_render.h) one of .png or .pdf;
// - the chart's form: PNG or PDF for a name that ends in .png or .pdf in any
//   case, SVG otherwise (also for a device or a FIFO of another name);
// - a character device (a terminal, /dev/null): written to directly after
//   the report, never checked against the streams, which may share it;
// - an existing file that is not a regular file (a FIFO, a block device, a
//   socket): written to directly after the report, never replaced;
// - a symbolic link: the chart replaces, or becomes, the file it points to;
//   the link stays;
// - otherwise the chart is written in full to a new file of a unique name in
//   the target's directory (created exclusively, never through a link), then
//   renamed over the target. The directory is the one that was checked, held
//   open from the check to the rename, so that a directory swapped for a link
//   in between takes nothing; and the target is checked against the inputs
//   and the streams once more just before the rename. A replaced chart keeps its permission bits; a
//   new one gets 0666 less the umask.
#ifndef OGDEN_FIT_FILE_SYSTEM_H
#define OGDEN_FIT_FILE_SYSTEM_H

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ogden {

// The path the system's calls take for `path`: its bytes as they are on a
// POSIX system; UTF-8 read as UTF-16 on Windows.
std::filesystem::path native_path(const std::string& path);

#ifdef _WIN32
// UTF-16 text (a Windows argument or path) as UTF-8.
std::string utf8_of(const std::wstring& utf16);
#endif

// Opens the file `source` for reading its bytes into `file`. On a refusal
// (a directory, or a file that cannot be opened, with the system's reason)
// returns false with `refusal` set to one line that names it, after `what`
// ("the list ", say; empty for the test data).
[[nodiscard]] bool open_input_file(const std::string& source, std::ifstream& file,
                                   std::string& refusal, const std::string& what = "");

// Whether `path` names a regular file (following links).
bool is_regular_file(const std::string& path);

// Whether standard input is a regular file.
bool standard_input_is_regular_file();

// Whether standard input is a terminal (a console on Windows), where the
// user types the input.
bool standard_input_is_terminal();

// The keys that end what is typed at a terminal, at the start of a line:
// "Ctrl-D" on POSIX systems, "Ctrl-Z then Enter" on Windows.
extern const char* const kEndOfInputKeys;

namespace os {
struct Folder;
}

// The forms a chart is written in.
enum class ChartForm { Svg, Png, Pdf };

// Where a chart goes; move-only, as it holds the target's folder open.
struct ChartTarget {
  ChartTarget();
  ChartTarget(ChartTarget&&) noexcept;
  ChartTarget& operator=(ChartTarget&&) noexcept;
  ~ChartTarget();

  enum class Kind {
    New,      // no file there yet: created by the rename
    Replace,  // a regular file, replaced by the rename
    Direct,   // not a regular file: written to as it is
  };
  std::string path;  // the file the chart goes to, links followed
  Kind kind = Kind::New;
  ChartForm form = ChartForm::Svg;  // what its name asks for
  unsigned mode = 0;  // permission bits of the chart (New and Replace)
  std::vector<std::string> inputs;  // the run's inputs, checked again at the rename
  std::unique_ptr<os::Folder> folder;  // New and Replace: the folder checked, held open
  std::string name;                    // New and Replace: the chart's name in `folder`
};

// Called, when set, between the chart's staging and its rename: lets a test
// change the file system where a run cannot be stopped.
extern std::function<void()> before_chart_commit_for_tests;

// Decides where the chart named `plot` goes, refusing the paths the rules
// above refuse: returns false with `error` (without the program's name)
// then. `inputs` are the files the run reads, an empty one for standard
// input; `raster` says whether the build writes PNG and PDF.
[[nodiscard]] bool plan_chart(const std::string& plot, const std::vector<std::string>& inputs,
                              bool raster, ChartTarget& target, std::string& error);

// A chart on its way to its target: stage() writes it in full beside the
// target (a Direct target only keeps the text), commit() puts it in place.
// A staged chart that is not committed is removed when this is destroyed.
class StagedChart {
 public:
  StagedChart() = default;
  StagedChart(const StagedChart&) = delete;
  StagedChart& operator=(const StagedChart&) = delete;
  ~StagedChart();

  [[nodiscard]] bool stage(ChartTarget&& target, const std::string& text, std::string& error);
  [[nodiscard]] bool commit(std::string& error);

 private:
  ChartTarget target_;
  std::string temporary_;  // the staged file, or empty
  std::string text_;       // for a Direct target
};

}  // namespace ogden

#endif  // OGDEN_FIT_FILE_SYSTEM_H
