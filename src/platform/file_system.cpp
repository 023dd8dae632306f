// The file-system module on POSIX systems: the calls of file_system_calls.h
// and the queries of file_system.h with the POSIX interface. Paths go to the
// system as their bytes.
#include "file_system.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_system_calls.h"

namespace ogden {

namespace {

constexpr const char* kStagePrefix = ".ogden-fit-";  // the staged file's name begins so
constexpr const char* kStageLetters =                 // and goes on with 6 of these
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kStageLetterCount = 6;
// Six places of 62 letters give 62^6, about 57 billion names, so even a second try is rare.
constexpr int kStageTries = 100;  // names tried before giving up, as mkstemp does more
constexpr mode_t kStagedMode = 0600;  // the staged file's bits until its own are set
constexpr unsigned kPermissionBits = 07777;
constexpr unsigned kNewFileMode = 0666;  // a new file's bits before the umask

// `native` is wide enough for a Windows handle; here it only ever holds an int descriptor, so the
// cast loses nothing.
int descriptor(const os::OpenFile& file) { return static_cast<int>(file.native); }

os::FileType type_of(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return os::FileType::Regular;
  return S_ISCHR(st.st_mode) ? os::FileType::CharacterDevice : os::FileType::Other;
}

// Device and inode number together name a file, so hard links to it compare equal. `index_high`
// keeps its 0, as an inode number fits in `index`.
os::FileIdentity identity(const struct stat& st) {
  os::FileIdentity id;
  id.state = os::FileIdentity::State::Known;
  id.type = type_of(st);
  id.volume_known = true;
  id.volume = static_cast<std::uint64_t>(st.st_dev);
  id.index = static_cast<std::uint64_t>(st.st_ino);
  return id;
}

// The identity of a file whose query failed with `failure` (an errno): None
// where `none` says there is no file.
os::FileIdentity failed_identity(int failure, int none) {
  // The state starts as Unknown, so an errno other than `none` (EACCES, say) is reported as
  // "cannot tell" and not as "no file".
  os::FileIdentity id;
  if (failure == none) id.state = os::FileIdentity::State::None;
  return id;
}

// Indexed by the value of Stream, so the order must stay Input, Output, Error.
constexpr int kStreamDescriptors[] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};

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

bool standard_input_is_terminal() { return ::isatty(STDIN_FILENO) == 1; }

const char* const kEndOfInputKeys = "Ctrl-D";

namespace os {

const char* const kSeparators = "/";
const bool kDrivesAndDeviceNames = false;

PathFacts facts_of(const std::string& path) {
  PathFacts facts;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    // stat() follows links, so a link whose file does not exist also ends as Missing; next_link()
    // can then tell it from an empty place.
    if (errno != ENOENT) {
      facts.kind = PathFacts::Kind::Unreadable;
      facts.error = std::strerror(errno);
    }
    return facts;
  }
  if (S_ISDIR(st.st_mode)) {
    facts.kind = PathFacts::Kind::Directory;
  } else if (!S_ISREG(st.st_mode)) {
    facts.kind = PathFacts::Kind::Other;
    facts.identity = identity(st);
  } else {
    facts.kind = PathFacts::Kind::Regular;
    facts.identity = identity(st);
    // Drops the file type from st_mode: 0100644 becomes 0644. The set-user-ID, set-group-ID and
    // sticky bits are kept.
    facts.mode = static_cast<unsigned>(st.st_mode) & kPermissionBits;
  }
  return facts;
}

FileIdentity identity_of(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return identity(st);
  // ENOTDIR means that a leading part of the path is no directory, so no file can be there: it
  // counts as None too. facts_of() calls the same path Unreadable.
  return failed_identity(errno == ENOTDIR ? ENOENT : errno, ENOENT);
}

FileIdentity identity_of_stream(Stream stream) {
  struct stat st;
  if (::fstat(kStreamDescriptors[static_cast<int>(stream)], &st) == 0) return identity(st);
  // fstat() fails with EBADF on a closed descriptor.
  return failed_identity(errno, EBADF);
}

LinkStep next_link(const std::string& path, std::string& next) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return LinkStep::End;
  // For a link, st_size is the length of its text. Some file systems, such as /proc, give 0, hence
  // PATH_MAX instead.
  std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
  const ssize_t size = ::readlink(path.c_str(), buffer.data(), buffer.size() - 1);
  if (size < 0) return LinkStep::Unreadable;
  // readlink() ends its text with no null, so the length has to come from `size`.
  const std::string link(buffer.data(), static_cast<std::size_t>(size));
  // A relative link counts from the link's own folder: "c.svg" read at "/a/b" gives "/a/c.svg".
  // Only one link is followed per call, so a loop has to be stopped by the caller.
  next = (!link.empty() && link[0] == '/') ? link : directory_of(path) + "/" + link;
  return LinkStep::Link;
}

bool resolved_path(const std::string& path, std::string& resolved, std::string& error) {
  // Given a null buffer, realpath() allocates the result with malloc(), so it must go to free()
  // once copied.
  char* full = ::realpath(path.c_str(), nullptr);
  if (full == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  resolved = full;
  std::free(full);
  return true;
}

unsigned new_file_mode() {
  // The umask can be read only by setting it, so the next call must put it back. A mask of 022
  // gives 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return kNewFileMode & ~static_cast<unsigned>(mask);
}

OpenFile::~OpenFile() {
  // `open` decides, not `native`, since 0 is a valid descriptor. An error from close() is lost
  // here; close_file() reports it.
  if (open) ::close(descriptor(*this));
}

Folder::~Folder() {
  if (open) ::close(static_cast<int>(native));
}

bool open_folder(const std::string& path, Folder& folder, std::string& error) {
  // O_DIRECTORY makes the open fail on anything but a directory. The descriptor stays with that
  // directory even if its path is renamed, and the *at calls below take names from it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  folder.native = fd;
  folder.open = true;
  folder.path = path;
  return true;
}

FileIdentity identity_in(const Folder& folder, const std::string& name) {
  struct stat st;
  // A link has an inode of its own and the type Other here, so it does not match the file it
  // points to.
  if (::fstatat(static_cast<int>(folder.native), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    return identity(st);
  }
  return failed_identity(errno, ENOENT);
}

// The names are drawn from random bits until one is free; O_EXCL and
// O_NOFOLLOW make the file new and never a link's.
bool create_unique_file(const Folder& folder, OpenFile& file, std::string& name,
                        std::string& error) {
  std::random_device random;
  const std::size_t letters = std::strlen(kStageLetters);
  for (int attempt = 0; attempt < kStageTries; ++attempt) {
    std::string candidate = kStagePrefix;
    for (int k = 0; k < kStageLetterCount; ++k) candidate += kStageLetters[random() % letters];
    const int fd = ::openat(static_cast<int>(folder.native), candidate.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kStagedMode);
    if (fd >= 0) {
      file.native = fd;
      file.open = true;
      name = candidate;
      return true;
    }
    // Only a taken name is worth another draw; a full disk or a read-only folder would fail again.
    if (errno != EEXIST) break;
  }
  error = std::strerror(errno);
  return false;
}

bool open_for_writing(const std::string& path, OpenFile& file, std::string& error) {
  // Without O_CREAT a missing file is an error, and O_NOCTTY keeps a terminal from becoming the
  // controlling one. Opening a FIFO waits here until it has a reader.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  file.native = fd;
  file.open = true;
  return true;
}

bool set_permission_bits(OpenFile& file, unsigned mode, std::string& error) {
  // fchmod() ignores the umask, unlike the mode given to openat(), so the file gets exactly these
  // bits.
  if (::fchmod(descriptor(file), static_cast<mode_t>(mode)) == 0) return true;
  error = std::strerror(errno);
  return false;
}

bool write_all(OpenFile& file, const std::string& text, std::string& error) {
  std::size_t done = 0;
  while (done < text.size()) {
    // One write() may take only part: if 4 of 10 bytes go, the next call starts at offset 4 with 6
    // left. An interrupted call wrote nothing and is repeated.
    const ssize_t wrote = ::write(descriptor(file), text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write of 0 bytes sets no errno, so EIO stands for it; going on instead could loop
      // forever.
      error = std::strerror(wrote < 0 ? errno : EIO);
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

bool close_file(OpenFile& file, std::string& error) {
  // Cleared before the close and whatever its result, so that the destructor cannot close the
  // number again after another file has got it.
  file.open = false;
  if (::close(descriptor(file)) == 0) return true;
  error = std::strerror(errno);
  return false;
}

bool replace_file(const Folder& folder, const std::string& from, const std::string& to,
                  std::string& error) {
  const int fd = static_cast<int>(folder.native);
  // Both names are taken in the held folder. On failure `from` is still there, for remove_file()
  // to take away.
  if (::renameat(fd, from.c_str(), fd, to.c_str()) == 0) return true;
  error = std::strerror(errno);
  return false;
}

// A failure is ignored, and with flags of 0 a directory is not removed.
void remove_file(const Folder& folder, const std::string& name) {
  ::unlinkat(static_cast<int>(folder.native), name.c_str(), 0);
}

}  // namespace os

}  // namespace ogden
