// The file-system module on Windows: the rules of file_system.h with the
// Win32 calls. Paths are UTF-8 and go to the system as UTF-16, so that file
// names of any script work. A replaced chart keeps the target's attributes
// (Windows has no permission bits to keep); a symbolic link or junction at
// the plot path is followed to the file it names.
#include "file_system.h"

#include <windows.h>

#include <cerrno>
#include <system_error>

#include "message_text.h"

namespace ogden {

namespace {

constexpr const wchar_t* kStagePrefix = L"ogf";  // the staged file's name begins so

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

// The identity of an open file: its volume and index.
struct FileIdentity {
  bool known = false;
  DWORD volume = 0, high = 0, low = 0;
  bool operator==(const FileIdentity& other) const {
    return known && other.known && volume == other.volume && high == other.high &&
           low == other.low;
  }
};

FileIdentity identity_of(HANDLE handle) {
  FileIdentity id;
  BY_HANDLE_FILE_INFORMATION info;
  if (handle != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(handle, &info)) {
    id = {true, info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  }
  return id;
}

FileIdentity identity_of(const std::string& path) {
  const HANDLE handle = ::CreateFileW(wide(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  const FileIdentity id = identity_of(handle);
  if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  return id;
}

// Writes all of `text` to `handle` and closes it; returns false with `error`
// set when a call failed.
bool write_and_close(HANDLE handle, const std::string& text, std::string& error) {
  std::size_t done = 0;
  bool written = true;
  while (done < text.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 30));
    DWORD wrote = 0;
    if (!::WriteFile(handle, text.data() + done, chunk, &wrote, nullptr) || wrote == 0) {
      error = last_error();
      written = false;
      break;
    }
    done += wrote;
  }
  if (!::CloseHandle(handle) && written) {
    error = last_error();
    written = false;
  }
  return written;
}

// The directory part of `path`: "." for a bare name.
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// `path` with its links and junctions followed, as a full path; `path`
// itself when it cannot be resolved.
std::string resolved(const std::string& path) {
  const HANDLE handle = ::CreateFileW(wide(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return path;
  std::wstring buffer(32768, L'\0');
  const DWORD size = ::GetFinalPathNameByHandleW(handle, buffer.data(),
                                                 static_cast<DWORD>(buffer.size()), 0);
  ::CloseHandle(handle);
  if (size == 0 || size >= buffer.size()) return path;
  buffer.resize(size);
  return utf8_of(buffer);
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

bool plan_chart(const std::string& plot, const std::vector<std::string>& inputs,
                ChartTarget& target, std::string& error) {
  if (plot == "-") {
    error = "standard output holds the report: name a file for the chart";
    return false;
  }
  target = ChartTarget{};
  const DWORD attributes = ::GetFileAttributesW(wide(plot).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD failure = ::GetLastError();
    if (failure != ERROR_FILE_NOT_FOUND) {
      error = last_error();
      return false;
    }
    target.path = plot;
    target.kind = ChartTarget::Kind::New;
    return true;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = "it is a directory";
    return false;
  }
  if (!is_regular_file(plot)) {
    target.path = plot;
    target.kind = ChartTarget::Kind::Direct;
    return true;
  }
  const FileIdentity chart = identity_of(plot);
  for (const std::string& input : inputs) {
    const FileIdentity in = input.empty() ? identity_of(::GetStdHandle(STD_INPUT_HANDLE))
                                          : identity_of(input);
    if (chart == in) {
      error = input.empty() ? "it is the input file (standard input)"
                            : "it is the input file " + quote(input);
      return false;
    }
  }
  target.path = resolved(plot);
  target.kind = ChartTarget::Kind::Replace;
  return true;
}

StagedChart::~StagedChart() {
  if (!temporary_.empty()) ::DeleteFileW(wide(temporary_).c_str());
}

bool StagedChart::stage(const ChartTarget& target, const std::string& text, std::string& error) {
  target_ = target;
  if (target.kind == ChartTarget::Kind::Direct) {
    text_ = text;
    return true;
  }
  // GetTempFileNameW creates the file of a unique name, so no other run can take it.
  std::wstring name(MAX_PATH + 1, L'\0');
  if (::GetTempFileNameW(wide(directory_of(target.path)).c_str(), kStagePrefix, 0, name.data()) ==
      0) {
    error = last_error();
    return false;
  }
  name.resize(std::wcslen(name.c_str()));
  temporary_ = utf8_of(name);
  const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE || !write_and_close(handle, text, error)) {
    if (handle == INVALID_HANDLE_VALUE) error = last_error();
    ::DeleteFileW(name.c_str());
    temporary_.clear();
    return false;
  }
  return true;
}

bool StagedChart::commit(std::string& error) {
  if (target_.kind == ChartTarget::Kind::Direct) {
    const HANDLE handle = ::CreateFileW(wide(target_.path).c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      error = last_error();
      return false;
    }
    return write_and_close(handle, text_, error);
  }
  // MOVEFILE_REPLACE_EXISTING makes the rename replace the target in one step.
  if (!::MoveFileExW(wide(temporary_).c_str(), wide(target_.path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = last_error();
    return false;  // the destructor removes the staged file
  }
  temporary_.clear();
  return true;
}

}  // namespace ogden
