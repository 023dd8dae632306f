#include "file_system.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "message_text.h"

namespace ogden {

namespace {

constexpr int kMaxLinks = 40;                   // symbolic links followed at most, as the system does
constexpr const char* kStagePattern = "/.ogden-fit-XXXXXX";  // the staged file's name in the
                                                             // target's directory
constexpr unsigned kPermissionBits = 07777;
constexpr unsigned kNewFileMode = 0666;         // a new file's bits before the umask

// The directory part of `path`: "." for a bare name.
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

unsigned new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return kNewFileMode & ~static_cast<unsigned>(mask);
}

// Writes all of `text` to `fd` and closes it; returns 0 or the error number
// of the first call that failed.
int write_and_close(int fd, const std::string& text) {
  int failure = 0;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      failure = wrote < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(wrote);
  }
  if (::close(fd) != 0 && failure == 0) failure = errno;
  return failure;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The end of the chain of symbolic links that starts at `path` (which is
// itself a link whose end does not exist yet); false when it does not end.
bool follow_links(std::string path, std::string& end) {
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      end = path;
      return true;
    }
    std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t size = ::readlink(path.c_str(), buffer.data(), buffer.size() - 1);
    if (size < 0) return false;
    const std::string link(buffer.data(), static_cast<std::size_t>(size));
    path = (!link.empty() && link[0] == '/') ? link : directory_of(path) + "/" + link;
  }
  return false;
}

}  // namespace

std::filesystem::path native_path(const std::string& path) { return path; }

bool is_regular_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool standard_input_is_regular_file() {
  struct stat st;
  return ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode);
}

bool plan_chart(const std::string& plot, const std::vector<std::string>& inputs,
                ChartTarget& target, std::string& error) {
  if (plot == "-") {
    error = "standard output holds the report: name a file for the chart";
    return false;
  }
  target = ChartTarget{};
  struct stat st;
  if (::stat(plot.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      error = std::strerror(errno);
      return false;
    }
    // Nothing there, or a link to a file still to be made.
    if (!follow_links(plot, target.path)) {
      error = "too many levels of symbolic links";
      return false;
    }
    target.kind = ChartTarget::Kind::New;
    target.mode = new_file_mode();
    return true;
  }
  if (S_ISDIR(st.st_mode)) {
    error = "it is a directory";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    target.path = plot;
    target.kind = ChartTarget::Kind::Direct;
    return true;
  }
  for (const std::string& input : inputs) {
    struct stat in;
    const bool input_known = input.empty()
                                 ? ::fstat(STDIN_FILENO, &in) == 0 && S_ISREG(in.st_mode)
                                 : ::stat(input.c_str(), &in) == 0;
    if (input_known && same_file(st, in)) {
      error = input.empty() ? "it is the input file (standard input)"
                            : "it is the input file " + quote(input);
      return false;
    }
  }
  char* resolved = ::realpath(plot.c_str(), nullptr);
  if (resolved == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  target.path = resolved;
  std::free(resolved);
  target.kind = ChartTarget::Kind::Replace;
  target.mode = static_cast<unsigned>(st.st_mode) & kPermissionBits;
  return true;
}

StagedChart::~StagedChart() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool StagedChart::stage(const ChartTarget& target, const std::string& text, std::string& error) {
  target_ = target;
  if (target.kind == ChartTarget::Kind::Direct) {
    text_ = text;
    return true;
  }
  std::string name = directory_of(target.path) + kStagePattern;
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  temporary_ = name;
  int failure = ::fchmod(fd, static_cast<mode_t>(target.mode)) == 0 ? 0 : errno;
  if (failure != 0) {
    ::close(fd);
  } else {
    failure = write_and_close(fd, text);
  }
  if (failure != 0) {
    error = std::strerror(failure);
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return false;
  }
  return true;
}

bool StagedChart::commit(std::string& error) {
  if (target_.kind == ChartTarget::Kind::Direct) {
    const int fd = ::open(target_.path.c_str(), O_WRONLY | O_NOCTTY);
    if (fd < 0) {
      error = std::strerror(errno);
      return false;
    }
    const int failure = write_and_close(fd, text_);
    if (failure != 0) error = std::strerror(failure);
    return failure == 0;
  }
  if (::rename(temporary_.c_str(), target_.path.c_str()) != 0) {
    error = std::strerror(errno);
    return false;  // the destructor removes the staged file
  }
  temporary_.clear();
  return true;
}

}  // namespace ogden
