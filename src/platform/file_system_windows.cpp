// The file-system module on Windows: the calls of file_system_calls.h and
// the queries of file_system.h with the Win32 interface. Paths are UTF-8 and
// go to the system as UTF-16, so that file names of any script work.
// A replaced chart keeps the target's attributes (Windows has no permission
// bits to keep); a symbolic link or junction at the plot path is followed to
// the file it names.
#include "file_system.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <system_error>

#include "file_system_calls.h"

namespace ogden {

namespace {

constexpr const wchar_t* kStagePrefix = L"ogf";  // the staged file's name begins so
constexpr std::size_t kMaxWrite = std::size_t{1} << 30;  // bytes given to one WriteFile call
constexpr DWORD kFinalPathCapacity = 32768;  // UTF-16 units of the longest path Windows gives

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) {
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                          size);
  }
  return out;
}

// The system's text for its last error, without the line end it adds.
std::string last_error() {
  std::string text = std::system_category().message(static_cast<int>(::GetLastError()));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                           text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

HANDLE handle_of(const os::OpenFile& file) { return reinterpret_cast<HANDLE>(file.native); }

void hold(os::OpenFile& file, HANDLE handle) {
  file.native = reinterpret_cast<std::intptr_t>(handle);
  file.open = true;
}

// `path` opened for its information only, links and junctions followed.
HANDLE open_to_query(const std::string& path) {
  return ::CreateFileW(wide(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

os::FileType type_of_open(HANDLE handle) {
  switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
      return os::FileType::Regular;
    case FILE_TYPE_CHAR:
      return os::FileType::CharacterDevice;
    case FILE_TYPE_PIPE:
      return os::FileType::Other;
    default:
      return os::FileType::Unknown;
  }
}

// The identity of an open file: its 128-bit id where the system gives it
// (Wine gives it for a standard stream, where it gives no other), else the
// 64-bit index. A volume serial of 0 is taken as no volume at all: Wine
// gives 0 for a standard stream, and the file index then decides alone.
os::FileIdentity identity_of_open(HANDLE handle) {
  os::FileIdentity id;
  if (handle == INVALID_HANDLE_VALUE) return id;
  id.type = type_of_open(handle);
  if (id.type == os::FileType::CharacterDevice) {
    id.state = os::FileIdentity::State::Known;
    return id;
  }
  FILE_ID_INFO full;
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileInformationByHandleEx(handle, FileIdInfo, &full, sizeof full)) {
    std::uint64_t halves[2];
    static_assert(sizeof halves == sizeof full.FileId.Identifier);
    std::memcpy(halves, full.FileId.Identifier, sizeof halves);
    id.volume = full.VolumeSerialNumber;
    id.index = halves[0];
    id.index_high = halves[1];
  } else if (::GetFileInformationByHandle(handle, &info)) {
    id.volume = info.dwVolumeSerialNumber;
    id.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  } else {
    return id;
  }
  id.state = os::FileIdentity::State::Known;
  id.volume_known = id.volume != 0;
  return id;
}

}  // namespace

std::string utf8_of(const std::wstring& utf16) {
  if (utf16.empty()) return std::string();
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(),
                          size, nullptr, nullptr);
  }
  return out;
}

std::filesystem::path native_path(const std::string& path) { return wide(path); }

bool is_regular_file(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  const HANDLE handle = ::CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool disk = ::GetFileType(handle) == FILE_TYPE_DISK;
  ::CloseHandle(handle);
  return disk;
}

bool standard_input_is_regular_file() {
  return ::GetFileType(::GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_DISK;
}

bool standard_input_is_terminal() { return ::_isatty(::_fileno(stdin)) != 0; }

const char* const kEndOfInputKeys = "Ctrl-Z then Enter";

namespace os {

const char* const kSeparators = "/\\";
const bool kDrivesAndDeviceNames = true;

// The attributes of a link are its own, so a link whose file does not exist
// is no Missing path: it is Other (no regular file opens through it).
PathFacts facts_of(const std::string& path) {
  PathFacts facts;
  const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
      facts.kind = PathFacts::Kind::Unreadable;
      facts.error = last_error();
    }
    return facts;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    facts.kind = PathFacts::Kind::Directory;
  } else if (!is_regular_file(path)) {
    facts.kind = PathFacts::Kind::Other;
    facts.identity = identity_of(path);
  } else {
    facts.kind = PathFacts::Kind::Regular;
    facts.identity = identity_of(path);
  }
  return facts;
}

FileIdentity identity_of(const std::string& path) {
  const HANDLE handle = open_to_query(path);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD failure = ::GetLastError();
    FileIdentity none;
    if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND) {
      none.state = FileIdentity::State::None;
    }
    return none;
  }
  const FileIdentity id = identity_of_open(handle);
  ::CloseHandle(handle);
  return id;
}

// A stream without a handle is closed: no file.
FileIdentity identity_of_stream(Stream stream) {
  constexpr DWORD kHandles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  const HANDLE handle = ::GetStdHandle(kHandles[static_cast<int>(stream)]);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    FileIdentity none;
    none.state = FileIdentity::State::None;
    return none;
  }
  return identity_of_open(handle);
}

// facts_of() sees a link itself, so a path it found Missing is no link: the
// chain ends where it starts.
LinkStep next_link(const std::string&, std::string&) { return LinkStep::End; }

// Windows gives the full path of an open file; a path it cannot open or give
// is taken as it is.
bool resolved_path(const std::string& path, std::string& resolved, std::string&) {
  resolved = path;
  const HANDLE handle = open_to_query(path);
  if (handle == INVALID_HANDLE_VALUE) return true;
  std::wstring buffer(kFinalPathCapacity, L'\0');
  const DWORD size = ::GetFinalPathNameByHandleW(handle, buffer.data(),
                                                 static_cast<DWORD>(buffer.size()), 0);
  ::CloseHandle(handle);
  if (size == 0 || size >= buffer.size()) return true;
  buffer.resize(size);
  resolved = utf8_of(buffer);
  return true;
}

unsigned new_file_mode() { return 0; }

OpenFile::~OpenFile() {
  if (open) ::CloseHandle(handle_of(*this));
}

Folder::~Folder() {
  if (open) ::CloseHandle(reinterpret_cast<HANDLE>(native));
}

// The folder is held without FILE_SHARE_DELETE: no one can move or delete it
// while the chart is on its way, so its path, as the handle gives it, stays
// the folder's.
bool open_folder(const std::string& path, Folder& folder, std::string& error) {
  const HANDLE handle = ::CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = last_error();
    return false;
  }
  folder.native = reinterpret_cast<std::intptr_t>(handle);
  folder.open = true;
  std::wstring buffer(kFinalPathCapacity, L'\0');
  const DWORD size =
      ::GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
  if (size == 0 || size >= buffer.size()) {
    error = last_error();
    return false;
  }
  buffer.resize(size);
  folder.path = utf8_of(buffer);
  if (folder.path.empty() || (folder.path.back() != '\\' && folder.path.back() != '/')) {
    folder.path += '\\';
  }
  return true;
}

FileIdentity identity_in(const Folder& folder, const std::string& name) {
  return identity_of(folder.path + name);
}

// GetTempFileNameW creates the file of a unique name, so no other run can
// take it; it is opened again to be written.
bool create_unique_file(const Folder& folder, OpenFile& file, std::string& name,
                        std::string& error) {
  std::wstring made(MAX_PATH + 1, L'\0');
  if (::GetTempFileNameW(wide(folder.path).c_str(), kStagePrefix, 0, made.data()) == 0) {
    error = last_error();
    return false;
  }
  made.resize(std::wcslen(made.c_str()));
  const HANDLE handle = ::CreateFileW(made.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = last_error();
    ::DeleteFileW(made.c_str());
    return false;
  }
  hold(file, handle);
  const std::string full = utf8_of(made);
  const std::size_t slash = full.find_last_of(kSeparators);
  name = slash == std::string::npos ? full : full.substr(slash + 1);
  return true;
}

bool open_for_writing(const std::string& path, OpenFile& file, std::string& error) {
  const HANDLE handle = ::CreateFileW(wide(path).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = last_error();
    return false;
  }
  hold(file, handle);
  return true;
}

bool set_permission_bits(OpenFile&, unsigned, std::string&) { return true; }

bool write_all(OpenFile& file, const std::string& text, std::string& error) {
  std::size_t done = 0;
  while (done < text.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min(text.size() - done, kMaxWrite));
    DWORD wrote = 0;
    if (!::WriteFile(handle_of(file), text.data() + done, chunk, &wrote, nullptr) || wrote == 0) {
      error = last_error();
      return false;
    }
    done += wrote;
  }
  return true;
}

bool close_file(OpenFile& file, std::string& error) {
  file.open = false;
  if (::CloseHandle(handle_of(file))) return true;
  error = last_error();
  return false;
}

// MOVEFILE_REPLACE_EXISTING makes the rename replace the target in one step.
bool replace_file(const Folder& folder, const std::string& from, const std::string& to,
                  std::string& error) {
  if (::MoveFileExW(wide(folder.path + from).c_str(), wide(folder.path + to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  error = last_error();
  return false;
}

void remove_file(const Folder& folder, const std::string& name) {
  ::DeleteFileW(wide(folder.path + name).c_str());
}

}  // namespace os

}  // namespace ogden
