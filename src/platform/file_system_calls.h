// The few operations on files that each system gives the file-system module,
// for that module (and its tests) alone. The rules of file_system.h (what a plot path may
// be, how a chart is staged and put in place) are kept once, in
// chart_path.cpp, in terms of these; file_system.cpp gives them with the
// POSIX calls and file_system_windows.cpp with the Win32 ones, and neither
// decides anything the rules decide.
//
// Paths are UTF-8 and name what the user named (links are followed only
// where a call says so). A failure's text is the system's own words for its
// error, without a line end.
#ifndef OGDEN_FIT_FILE_SYSTEM_CALLS_H
#define OGDEN_FIT_FILE_SYSTEM_CALLS_H

#include <cstdint>
#include <string>

namespace ogden::os {

// The characters that end a folder's name in a path: "/" on POSIX systems,
// "/\\" on Windows.
extern const char* const kSeparators;

// The folder part of `path`: "." for a bare name, the root for a name in the
// root. The same on every system (chart_path.cpp).
std::string directory_of(const std::string& path);

// Whether the system keeps drive letters ("C:"), whose root keeps its
// separator ("C:\\"), and reserves the names of its devices (NUL, CON, ...)
// in every folder.
extern const bool kDrivesAndDeviceNames;

// What sort of file a file is, as far as a chart's target goes.
enum class FileType {
  Unknown,          // the system could not tell
  Regular,          // a file on a disk
  CharacterDevice,  // a terminal, /dev/null, NUL: any number of writers share it
  Other,            // a FIFO, a pipe, a socket, a block device, ...
};

// A file as the system knows it, the same through every name it has (hard
// and symbolic links included).
struct FileIdentity {
  enum class State {
    Unknown,  // the system could not tell which file it is
    None,     // there is no file: nothing at the path, a closed stream
    Known,
  };
  State state = State::Unknown;
  FileType type = FileType::Unknown;  // may be known where the state is not
  bool volume_known = false;  // false where the system gives no volume for the file
  std::uint64_t volume = 0;
  std::uint64_t index = 0;       // the file within its volume
  std::uint64_t index_high = 0;  // its upper 64 bits, where the system has 128
};

// Whether `a` and `b` are both known and the same file: of one type, of one
// index, and of one volume where both volumes are known (chart_path.cpp).
[[nodiscard]] bool same_file(const FileIdentity& a, const FileIdentity& b);

// What is at a path, as a chart's target.
struct PathFacts {
  enum class Kind {
    Missing,     // nothing there (the system's "not found")
    Unreadable,  // the system cannot tell: `error` says why
    Directory,
    Other,       // neither a directory nor a regular file (a FIFO, a device, ...)
    Regular,
  };
  Kind kind = Kind::Missing;
  std::string error;      // Unreadable
  FileIdentity identity;  // Regular and Other
  unsigned mode = 0;      // Regular: its permission bits; 0 where the system keeps none
};

// What is at `path`, as the system's own query of a path finds it.
[[nodiscard]] PathFacts facts_of(const std::string& path);

// The identity of the file at `path` (links followed): None when nothing
// is there.
[[nodiscard]] FileIdentity identity_of(const std::string& path);

// The program's standard streams.
enum class Stream { Input, Output, Error };

// The identity of the file behind `stream`: None when it is closed.
[[nodiscard]] FileIdentity identity_of_stream(Stream stream);

// One step along a chain of symbolic links, from a path facts_of() found
// Missing or from where a link of that chain points.
enum class LinkStep {
  End,         // `path` is no link: the chain ends there
  Link,        // `next` is where the link at `path` points, from `path`'s folder
  Unreadable,  // a link whose text the system would not give
};
[[nodiscard]] LinkStep next_link(const std::string& path, std::string& next);

// `path` as a full path with its links followed; false with `error` when the
// system cannot give it.
[[nodiscard]] bool resolved_path(const std::string& path, std::string& resolved,
                                 std::string& error);

// The permission bits a new file gets (0666 less the umask on POSIX
// systems); 0 where the system keeps none.
[[nodiscard]] unsigned new_file_mode();

// A file the system has open for writing: a descriptor on POSIX systems, a
// handle on Windows. close_file() closes it; one still open when destroyed
// is closed without a word.
struct OpenFile {
  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();

  std::intptr_t native = 0;
  bool open = false;
};

// A folder the system holds open, so that its names are taken in it
// whatever happens to its path: a descriptor on POSIX systems; on Windows a
// handle that no one may move or delete, and its path as the system gives it.
struct Folder {
  Folder() = default;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();

  std::intptr_t native = 0;
  bool open = false;
  std::string path;  // Windows: the folder's full path
};

// Opens the folder at `path` (links followed) and holds it.
[[nodiscard]] bool open_folder(const std::string& path, Folder& folder, std::string& error);

// The identity of the entry `name` in `folder`: a link itself on POSIX
// systems, where the rename replaces the link; on Windows the file it names.
[[nodiscard]] FileIdentity identity_in(const Folder& folder, const std::string& name);

// Creates a new file of a unique name in `folder`, exclusively (never
// through a link), open for writing, and gives its name there as `name`;
// false with `error` and nothing left behind when it cannot.
[[nodiscard]] bool create_unique_file(const Folder& folder, OpenFile& file, std::string& name,
                                      std::string& error);

// Opens the existing file at `path` (links followed) for writing, as it is.
[[nodiscard]] bool open_for_writing(const std::string& path, OpenFile& file, std::string& error);

// Gives `file` the permission bits `mode`; does nothing where the system
// keeps none.
[[nodiscard]] bool set_permission_bits(OpenFile& file, unsigned mode, std::string& error);

// Writes all of `text` to `file`.
[[nodiscard]] bool write_all(OpenFile& file, const std::string& text, std::string& error);

// Closes `file`, which is closed afterwards whatever this returns.
[[nodiscard]] bool close_file(OpenFile& file, std::string& error);

// Renames `from` over `to`, both names in `folder`, in one step, replacing
// the file at `to`.
[[nodiscard]] bool replace_file(const Folder& folder, const std::string& from,
                                const std::string& to, std::string& error);

// Removes the file `name` in `folder`, if the system lets it.
void remove_file(const Folder& folder, const std::string& name);

}  // namespace ogden::os

#endif  // OGDEN_FIT_FILE_SYSTEM_CALLS_H
