#include "batch_run.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "batch.h"
#include "file_system.h"
#include "json_report.h"
#include "message_text.h"
#include "parallel.h"
#include "program.h"

namespace ogden {

namespace {

// One specimen of the batch, before it runs.
struct Specimen {
  std::string name;                // its FILE, or LIST:LINE
  std::string heading;             // what its text heading names
  std::vector<std::string> words;  // its own arguments
  std::string refusal;             // empty, or why its line cannot be read
};

// What one specimen's run wrote, to be written in the specimens' order.
struct SpecimenResult {
  std::string out;  // its report, or its JSON document
  std::string err;  // its messages
  int status = kExitUsable;
};

// Options that are for the command line only, refused on a list's line.
constexpr const char* kCommandLineOnly[] = {"--batch", "--plot", "--help", "--version"};

// Whether `command` asks for the help or the version, which a batch gives
// as a run of one does.
bool asks_help(const SplitCommand& command) {
  return command.gives("--help") || command.gives("--version");
}

// The refusal of `command` as a batch at once; empty when it is none.
std::string batch_refusal(const SplitCommand& command) {
  if (command.list_given && !command.files.empty()) {
    return "option '--batch' names the specimens: give no FILE beside it (found " +
           quote(command.files.front()) + ")";
  }
  for (const char* table : {"--uniaxial", "--planar", "--equibiaxial"}) {
    if (!command.gives(table)) continue;
    if (command.list_given) {
      return "option '--batch' names the specimens: give the tables on the lines of the list, "
             "not beside it (found " + std::string(table) + ")";
    }
    return "the tables of --uniaxial, --planar and --equibiaxial are the input of one "
           "specimen: give no FILE beside them (found " + quote(command.files.front()) + ")";
  }
  if (command.gives("--plot")) {
    return "option '--plot' writes the chart of one specimen: give it to a run of one FILE";
  }
  return "";
}

// `word` as a heading shows it: as it is when it is printable ASCII without
// blanks or quotes, else quoted (message_text.h), so that the heading stays
// one line of printable text.
std::string shown_word(const std::string& word) {
  bool plain = !word.empty();
  for (const char c : word) plain = plain && c > ' ' && c <= '~' && c != '\'' && c != '"';
  return plain ? word : quote(word);
}

// The heading of a specimen named `name` whose own arguments are `words`.
std::string heading_of(const std::string& name, const std::vector<std::string>& words) {
  std::string heading = shown_word(name);
  for (const std::string& word : words) {
    heading += ' ';
    heading += shown_word(word);
  }
  return heading;
}

// The specimens of LIST `path` (standard input `in` for "-") into
// `specimens`; false with `refusal` set when it cannot be read.
[[nodiscard]] bool read_list(const std::string& path, std::istream& in,
                             std::vector<Specimen>& specimens, std::string& refusal) {
  std::ifstream file;
  if (path != kStandardInputName && !open_input_file(path, file, refusal, "the list ")) {
    return false;
  }
  for (ListLine& line : read_batch_list(path == kStandardInputName ? in : file)) {
    std::string name = path + ":" + std::to_string(line.number);
    std::string heading = line.refusal.empty() ? heading_of(name, line.words)
                                               : shown_word(name) + ' ' + quote(line.text);
    specimens.push_back({std::move(name), std::move(heading), std::move(line.words),
                         std::move(line.refusal)});
  }
  if (specimens.empty()) {
    refusal = "the list " + quote(path) + " names no specimen";
    return false;
  }
  return true;
}

// Whether `options` read the data set or a table from standard input.
bool reads_from_standard_input(const Options& options) {
  if (options.reads_standard_input()) return true;
  for (const std::string& table : options.tables) {
    if (table == kStandardInputName) return true;
  }
  return false;
}

// The options of `specimen` with the command line's, into `options`; false
// with `refusal` set when its line or the whole is refused.
[[nodiscard]] bool specimen_options(const SplitCommand& common, const Specimen& specimen,
                                    Options& options, std::string& refusal) {
  if (!specimen.refusal.empty()) {
    refusal = specimen.refusal;
    return false;
  }
  SplitCommand own;
  if (!split_command(specimen.words, own, refusal)) return false;
  if (own.list_given) own.options.push_back({"--batch", {"--batch"}});
  for (const char* option : kCommandLineOnly) {
    if (!own.gives(option)) continue;
    refusal = "option " + quote(option) + " is for the command line, not a line of the list";
    return false;
  }
  if (own.files.size() > 1) {
    refusal = "a line of the list names one specimen, found " + quote(own.files[0]) + " and " +
              quote(own.files[1]);
    return false;
  }
  if (!parse_options(specimen_arguments(common, own), options, refusal)) return false;
  if (reads_from_standard_input(options)) {
    refusal = "a specimen of a batch is read from its files, not from standard input: give "
              "its FILE or its tables";
    return false;
  }
  return true;
}

// The lead of the messages of `specimen`.
std::string lead_of(const Specimen& specimen) {
  return kMessageLead + escape(specimen.name) + ": ";
}

// What a refused `specimen` writes: its one-line `refusal` and, with
// `json`, its document.
SpecimenResult refused(const Specimen& specimen, bool json, const std::string& refusal) {
  return {json ? format_json_refusal(specimen.name, refusal) : "",
          lead_of(specimen) + refusal + '\n', kExitRefused};
}

// The run of `specimen`, its fit on at most `threads` threads; what it
// throws is its refusal, and the others go on.
SpecimenResult run_specimen(const SplitCommand& common, const Specimen& specimen, bool json,
                            int threads) {
  const std::string lead = lead_of(specimen);
  Options options;
  std::string refusal;
  try {
    if (!specimen_options(common, specimen, options, refusal)) {
      return refused(specimen, json, refusal);
    }
    std::istringstream no_input;
    std::ostringstream out, err;
    SpecimenResult result;
    result.status = run_options(options, no_input, out, err, InputStream::Given,
                                {lead, json ? specimen.name : "", threads});
    result.out = std::move(out).str();
    result.err = std::move(err).str();
    if (result.status != kExitRefused || !json) return result;
    // A refused run wrote its one line and nothing else.
    return refused(specimen, json,
                   result.err.substr(lead.size(), result.err.find('\n') - lead.size()));
  } catch (const std::exception& failure) {
    return refused(specimen, json, "cannot go on: " + escape(failure.what()));
  }
}

// Writes `result` of the specimen number `index` with its heading (text
// only) to `out` and `err`; false when standard output cannot be written.
[[nodiscard]] bool write_result(const Specimen& specimen, std::size_t index,
                                const SpecimenResult& result, bool json, std::ostream& out,
                                std::ostream& err) {
  std::string text;
  if (!json) text = (index > 0 ? "\n== " : "== ") + specimen.heading + '\n';
  text += result.out;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  err << result.err;
  return static_cast<bool>(out);
}

// The batch's exit status with `status`, a specimen's, taken in.
int combined_status(int batch, int status) {
  if (batch == kExitRefused || status == kExitRefused) return kExitRefused;
  return batch == kExitUnusable || status == kExitUnusable ? kExitUnusable : kExitUsable;
}

// The work of run_in_order, shared by its threads.
struct OrderedWork {
  std::size_t count = 0;
  std::function<SpecimenResult(std::size_t)> compute;
  std::atomic<std::size_t> next{0};      // the next specimen to take
  std::atomic<bool> stopped{false};      // a write failed: take no more
  std::mutex mutex;
  std::condition_variable done;          // a result has come in
  std::vector<std::optional<SpecimenResult>> results;  // by specimen, until written

  // Takes the next specimen and computes it; false when none is left.
  bool take_one() {
    const std::size_t k = stopped ? count : next.fetch_add(1);
    if (k >= count) return false;
    SpecimenResult result = compute(k);
    {
      const std::lock_guard<std::mutex> lock(mutex);
      results[k] = std::move(result);
    }
    done.notify_all();
    return true;
  }
};

// Computes the results of specimens 0 to count - 1 on up to `threads`
// threads (the caller's one of them), and writes each in their order as
// soon as it and those before it are in; false, after the threads have
// stopped, when `write` returned false (the rest are then not written). A
// thread that cannot be started is no failure: the caller's computes what
// is left.
[[nodiscard]] bool run_in_order(
    std::size_t count, int threads, std::function<SpecimenResult(std::size_t)> compute,
    const std::function<bool(std::size_t, const SpecimenResult&)>& write) {
  OrderedWork work;
  work.count = count;
  work.compute = std::move(compute);
  work.results.resize(count);
  std::vector<std::thread> team;
  for (int t = 1; t < threads; ++t) {
    try {
      team.push_back(start_thread([&work] { while (work.take_one()) {} }));
    } catch (const std::system_error&) {
      break;
    }
  }
  bool written = true;
  for (std::size_t k = 0; k < count && written; ++k) {
    std::unique_lock<std::mutex> lock(work.mutex);
    while (!work.results[k]) {
      lock.unlock();
      const bool took = work.take_one();
      lock.lock();
      if (!took) work.done.wait(lock, [&] { return work.results[k].has_value(); });
    }
    const SpecimenResult result = std::move(*work.results[k]);
    work.results[k].reset();
    lock.unlock();
    written = write(k, result);
  }
  work.stopped = true;
  for (std::thread& member : team) member.join();
  return written;
}

}  // namespace

int run_batch(const SplitCommand& command, std::istream& in, std::ostream& out,
              std::ostream& err) {
  if (asks_help(command)) {
    std::vector<std::string> args;
    for (const OptionWords& option : command.options) {
      args.insert(args.end(), option.words.begin(), option.words.end());
    }
    return run_program(args, in, out, err, InputStream::Given);
  }
  std::string refusal = batch_refusal(command);
  std::vector<Specimen> specimens;
  if (refusal.empty() && command.list_given) {
    (void)read_list(command.list, in, specimens, refusal);  // `refusal` says whether it read
  } else if (refusal.empty()) {
    for (const std::string& file : command.files) {
      specimens.push_back({file, heading_of(file, {}), {file}, ""});
    }
  }
  if (!refusal.empty()) {
    err << kMessageLead << refusal << '\n';
    return kExitRefused;
  }
  const bool json = command.gives("--json");
  int status = kExitUsable;
  // Specimens side by side, each fit on its share of the processors.
  const int side_by_side = thread_count(static_cast<std::int64_t>(specimens.size()), 1, 0);
  const int threads = std::max(1, available_processors() / side_by_side);
  const bool written = run_in_order(
      specimens.size(), side_by_side,
      [&](std::size_t k) { return run_specimen(command, specimens[k], json, threads); },
      [&](std::size_t k, const SpecimenResult& result) {
        status = combined_status(status, result.status);
        return write_result(specimens[k], k, result, json, out, err);
      });
  if (written) return status;
  err << kMessageLead << "cannot write the report to standard output\n";
  return kExitRefused;
}

}  // namespace ogden
