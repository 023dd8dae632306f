// Where --plot puts the chart, through whole runs in a temporary directory:
// the data file is never touched, nothing the user did not name as the chart
// is replaced, and a run that fails leaves no new chart and no staged file;
// and the folder of a path, where the chart is staged.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "chart_render.h"
#include "file_system.h"
#include "file_system_calls.h"
#include "program.h"

namespace ogden {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool is_chart(const std::string& text) { return text.rfind("<?xml", 0) == 0; }

// A stream buffer that refuses every byte, like a full device.
class FullDevice : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

constexpr const char* kData = "1,3,0,0\n0.5,0.6\n1,1.1\n2,2.0\n";

class PlotPath : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ogden_plot_path_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    data = dir / "data.csv";
    put(data, kData);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs ogden-fit --plot PLOT data.csv, the report going to a full device
  // when it fails.
  int run(const std::string& plot, bool report_fails = false) {
    const std::vector<std::string> args = {"--plot", plot, data.string()};
    std::istringstream in(kData);
    std::ostringstream good, messages;
    FullDevice device;
    std::ostream full(&device);
    const int status = run_program(args, in, report_fails ? full : good, messages);
    out = good.str();
    err = messages.str();
    return status;
  }

  // Makes a FIFO `fifo` and charts into it with a reader at its other end:
  // what the reader received, or "" when the run failed.
  std::string chart_through_fifo(const fs::path& fifo) {
    if (::mkfifo(fifo.c_str(), 0600) != 0) return "";
    std::string received;
    std::thread reader([&] { received = slurp(fifo); });
    const int status = run(fifo.string());
    reader.join();
    return status == kExitUsable ? received : "";
  }

  // Whether the directory holds a staged file left behind.
  bool staged_file_left() const {
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().filename().string().rfind(".ogden-fit-", 0) == 0) return true;
    }
    return false;
  }

  fs::path dir, data;
  std::string out, err;
};

TEST_F(PlotPath, RefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::function<std::string(const fs::path& dir, const fs::path& data)> make;  // the plot path
    const char* message_end;
  };
  const Case cases[] = {
      {"the input file", [](const fs::path&, const fs::path& d) { return d.string(); },
       "it is the input file '" },
      {"a hard link to the input file",
       [](const fs::path& dir, const fs::path& d) {
         fs::create_hard_link(d, dir / "hard.svg");
         return (dir / "hard.svg").string();
       },
       "it is the input file '"},
      {"a symbolic link to the input file",
       [](const fs::path& dir, const fs::path& d) {
         fs::create_symlink(d, dir / "soft.svg");
         return (dir / "soft.svg").string();
       },
       "it is the input file '"},
      {"a directory",
       [](const fs::path& dir, const fs::path&) {
         fs::create_directory(dir / "charts");
         return (dir / "charts").string() + "/";
       },
       "it is a directory"},
      {"standard output", [](const fs::path&, const fs::path&) { return std::string("-"); },
       "standard output holds the report: name a file for the chart"},
      {"a chain of symbolic links that does not end",
       [](const fs::path& dir, const fs::path&) {
         fs::create_symlink("loop_b.svg", dir / "loop_a.svg");
         fs::create_symlink("loop_a.svg", dir / "loop_b.svg");
         return (dir / "loop_a.svg").string();
       },
       "levels of symbolic links"},
      {"a directory where no file can be made",
       [](const fs::path&, const fs::path&) { return std::string("/proc/ogden-fit-chart.svg"); },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string plot = c.make(dir, data);
    EXPECT_EQ(run(plot), kExitRefused);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err.rfind("ogden-fit: cannot write the plot ", 0), 0u) << err;
    EXPECT_NE(err.find(c.message_end), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1);
    EXPECT_EQ(slurp(data), kData);
    EXPECT_FALSE(staged_file_left());
  }
}

TEST_F(PlotPath, WrittenWhereTheUserNamedIt) {
  const fs::path chart = dir / "fit.svg";
  // A new chart: 0666 less the umask.
  const mode_t mask = ::umask(022);
  EXPECT_EQ(run(chart.string()), kExitUsable);
  ::umask(mask);
  EXPECT_TRUE(is_chart(slurp(chart)));
  EXPECT_EQ(fs::status(chart).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  // An existing chart is replaced and keeps its permission bits.
  put(chart, "old");
  fs::permissions(chart, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(run(chart.string()), kExitUsable);
  EXPECT_TRUE(is_chart(slurp(chart)));
  EXPECT_EQ(fs::status(chart).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // A symbolic link: the chart goes to the file it points to, new or not;
  // the link stays.
  fs::create_symlink("made.svg", dir / "link.svg");
  EXPECT_EQ(run((dir / "link.svg").string()), kExitUsable);
  EXPECT_TRUE(fs::is_symlink(dir / "link.svg"));
  EXPECT_TRUE(is_chart(slurp(dir / "made.svg")));
  // Files with the names of the old staging scheme are nobody's business.
  put(dir / "victim", "keep");
  fs::create_symlink(dir / "victim", dir / "fit.svg.part");
  put(dir / "other.svg.part", "mine");
  EXPECT_EQ(run(chart.string()), kExitUsable);
  EXPECT_EQ(slurp(dir / "victim"), "keep");
  EXPECT_EQ(slurp(dir / "other.svg.part"), "mine");
  EXPECT_EQ(slurp(data), kData);
  EXPECT_FALSE(staged_file_left());
}

// The form a chart's bytes are in: "svg", "png", "pdf", or "" for none.
std::string form_of(const std::string& bytes) {
  if (is_chart(bytes)) return "svg";
  if (bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0) return "png";
  if (bytes.rfind("%PDF-", 0) == 0) return "pdf";
  return "";
}

// A file's name says its form: the chart goes only to a name of the
// extension .svg, .png or .pdf in any case (SVG for a name of none), and a
// name of another is left as it is; a FIFO takes the chart whatever its
// name, in the form its extension names, else SVG. A build that writes SVG
// only refuses .png and .pdf, saying so.
TEST_F(PlotPath, TheNameSaysTheForm) {
  const bool raster = raster_charts_available();
  const struct {
    const char* plot;       // in a folder "a.b" of the temporary folder
    const char* form;       // the form written; nullptr: refused
    const char* found;      // the extension the refusal names
    const char* suggested;  // the name the refusal offers
  } cases[] = {
      {"fit.jpg", nullptr, ".jpg", "fit.svg"},
      {"old.JPEG", nullptr, ".JPEG", "old.svg"},
      {"fit.svg.gif", nullptr, ".gif", "fit.svg"},
      {"fit.PDF.tif", nullptr, ".tif", raster ? "fit.PDF" : "fit.PDF.svg"},
      {"fit.", nullptr, ".", "fit.svg"},
      {"fit.png", "png", ".png", "fit.svg"},
      {"fit.Png", "png", ".Png", "fit.svg"},
      {"fit.svg.pdf", "pdf", ".pdf", "fit.svg"},
      {"fit.PDF", "pdf", ".PDF", "fit.svg"},
      {"fit.SVG", "svg", "", ""},
      {"fit.Svg", "svg", "", ""},
      {"fit", "svg", "", ""},
      {".chart", "svg", "", ""},
  };
  const fs::path folder = dir / "a.b";
  fs::create_directory(folder);
  put(folder / "old.JPEG", "keep");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plot);
    const fs::path plot = folder / c.plot;
    const bool svg = c.form != nullptr && std::string(c.form) == "svg";
    if (c.form != nullptr && (raster || svg)) {
      EXPECT_EQ(run(plot.string()), kExitUsable) << err;
      EXPECT_EQ(form_of(slurp(plot)), c.form);
      continue;
    }
    EXPECT_EQ(run(plot.string()), kExitRefused);
    EXPECT_EQ(out, "");
    const std::string offered = "name it '" + (folder / c.suggested).string() + "'\n";
    const std::string because =
        c.form != nullptr ? "this build writes SVG charts only (PNG and PDF need librsvg and "
                            "cairo, which it was built without): "
        : raster ? std::string("the chart is an SVG, PNG or PDF file: its name must end in "
                               "'.svg', '.png' or '.pdf' (in any case), found '") + c.found + "'; "
                 : std::string("the chart is an SVG file: its name must end in '.svg' (in "
                               "any case), found '") + c.found + "'; ";
    EXPECT_EQ(err,
              "ogden-fit: cannot write the plot '" + plot.string() + "': " + because + offered);
    EXPECT_EQ(fs::exists(plot), plot.filename() == "old.JPEG");
  }
  EXPECT_EQ(slurp(folder / "old.JPEG"), "keep");
  EXPECT_FALSE(staged_file_left());
  EXPECT_EQ(form_of(chart_through_fifo(dir / "pipe.jpg")), "svg");
  EXPECT_EQ(form_of(chart_through_fifo(dir / "pipe.PDF")), raster ? "pdf" : "svg");
}

// What a build that writes SVG only says of a PNG or a PDF, and of another
// extension: the rules of a build without librsvg and cairo, on this one.
TEST_F(PlotPath, ABuildOfSvgOnlyRefusesPngAndPdf) {
  const struct {
    const char* plot;
    const char* error;
  } cases[] = {
      {"fit.png", "this build writes SVG charts only (PNG and PDF need librsvg and cairo, which "
                  "it was built without): name it 'fit.svg'"},
      {"fit.svg.PDF", "this build writes SVG charts only (PNG and PDF need librsvg and cairo, "
                      "which it was built without): name it 'fit.svg'"},
      {"fit.png.jpg", "the chart is an SVG file: its name must end in '.svg' (in any case), "
                      "found '.jpg'; name it 'fit.png.svg'"},
  };
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plot);
    ChartTarget target;
    std::string error;
    EXPECT_FALSE(plan_chart(c.plot, {data.string()}, false, target, error));
    EXPECT_EQ(error, c.error);
  }
  ChartTarget target;
  std::string error;
  EXPECT_TRUE(plan_chart("fit.SVG", {data.string()}, false, target, error)) << error;
  EXPECT_EQ(target.form, ChartForm::Svg);
  fs::current_path(here);
}

TEST_F(PlotPath, EachLinkOfAChainPointsFromItsOwnFolder) {
  fs::create_directory(dir / "charts");
  fs::create_symlink("charts/next.svg", dir / "first.svg");
  fs::create_symlink("last.svg", dir / "charts" / "next.svg");
  EXPECT_EQ(run((dir / "first.svg").string()), kExitUsable);
  EXPECT_TRUE(is_chart(slurp(dir / "charts" / "last.svg")));
  EXPECT_TRUE(fs::is_symlink(dir / "first.svg"));
  EXPECT_TRUE(fs::is_symlink(dir / "charts" / "next.svg"));
  EXPECT_FALSE(fs::exists(dir / "last.svg"));
}

TEST_F(PlotPath, AFifoIsWrittenToAndStaysAFifo) {
  const fs::path fifo = dir / "pipe.svg";
  EXPECT_TRUE(is_chart(chart_through_fifo(fifo)));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_FALSE(staged_file_left());
}

TEST_F(PlotPath, AReportThatFailsLeavesNoNewChart) {
  const fs::path chart = dir / "fit.svg";
  EXPECT_EQ(run(chart.string(), true), kExitRefused);
  EXPECT_FALSE(fs::exists(chart));
  put(chart, "old chart");
  EXPECT_EQ(run(chart.string(), true), kExitRefused);
  EXPECT_EQ(slurp(chart), "old chart");
  EXPECT_EQ(err, "ogden-fit: cannot write the report to standard output\n");
  EXPECT_FALSE(staged_file_left());
}

// A folder that takes no new file names itself and the system's reason,
// and the report is not written: /proc takes no file, even from root.
TEST_F(PlotPath, AFolderThatTakesNoFileIsNamed) {
  if (!fs::exists("/proc/version")) GTEST_SKIP() << "needs /proc";
  EXPECT_EQ(run("/proc/version"), kExitRefused);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err.rfind("ogden-fit: cannot write the plot '/proc/version': cannot create a file "
                      "beside it in '/proc': ",
                      0),
            0u)
      << err;
}

// The folder and the name of the chart are those checked before the fit,
// whatever takes their place before the rename: a folder swapped for a link
// to the input's folder takes nothing, and a file put at the chart's name
// that is the input is not replaced.
TEST_F(PlotPath, PutInPlaceWhereItWasChecked) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir, const fs::path& data)> change;
    int status;
    const char* message;  // the start of standard error
  };
  const Case cases[] = {
      {"the folder swapped for a link to the input's folder",
       [](const fs::path& dir, const fs::path&) {
         fs::rename(dir / "charts", dir / "charts_checked");
         fs::create_directory_symlink(dir, dir / "charts");
       },
       kExitUsable, ""},
      {"the input linked at the chart's name",
       [](const fs::path& dir, const fs::path& d) {
         fs::create_hard_link(d, dir / "charts" / "data.svg");
       },
       kExitRefused, "ogden-fit: cannot write the plot '"},
  };
  // The input takes a chart's name, so that the chart's path is the input's
  // once the folder is swapped.
  data = dir / "data.svg";
  put(data, kData);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "charts");
    fs::remove_all(dir / "charts_checked");
    fs::create_directory(dir / "charts");
    before_chart_commit_for_tests = [&] { c.change(dir, data); };
    EXPECT_EQ(run((dir / "charts" / "data.svg").string()), c.status);
    before_chart_commit_for_tests = nullptr;
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    EXPECT_EQ(slurp(data), kData);
    if (c.status == kExitUsable) {
      EXPECT_TRUE(is_chart(slurp(dir / "charts_checked" / "data.svg")));
    } else {
      EXPECT_NE(err.find("it is the input file '"), std::string::npos) << err;
      EXPECT_NE(err.find("(the report is written)"), std::string::npos) << err;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      EXPECT_NE(entry.path().filename().string().rfind(".ogden-fit-", 0), 0u) << entry.path();
    }
  }
}

TEST(ChartFolder, IsTheFolderPartOfThePath) {
  const std::pair<const char*, const char*> cases[] = {
      {"fit.svg", "."},
      {"/fit.svg", "/"},
      {"/charts/fit.svg", "/charts"},
      {"charts/today/fit.svg", "charts/today"},
  };
  for (const auto& [path, folder] : cases) EXPECT_EQ(os::directory_of(path), folder) << path;
}

TEST(PlotOption, GivenOnceWithAValue) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--plot", "a.svg", "--plot", "b.svg"}, "ogden-fit: option '--plot' given twice\n"},
      {{"--plot=a.svg", "--plot"}, "ogden-fit: option '--plot' given twice\n"},
      {{"--plot"}, "ogden-fit: option '--plot' needs a file name\n"},
      {{"--plot="}, "ogden-fit: option '--plot' needs a file name\n"},
      {{"--bad\noption"}, "ogden-fit: unknown option '--bad\\x0aoption' (see 'ogden-fit --help')\n"},
  };
  for (const Case& c : cases) {
    std::istringstream in(kData);
    std::ostringstream out, err;
    EXPECT_EQ(run_program(c.args, in, out, err), kExitRefused);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), c.message);
  }
}

}  // namespace
}  // namespace ogden
