/*
 * Opens a source for binary reading, or returns false with the reason in refusal.
 */
#include "file_system.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "message_text.h"

namespace ogden {

bool open_input_file(const std::string& source, std::ifstream& file, std::string& refusal,
                     const std::string& what) {
  std::error_code ignored;
  // Opening a directory can succeed on Linux, so it is ruled out first; a check that fails falls
  // through to open().
  if (std::filesystem::is_directory(native_path(source), ignored)) {
    refusal = "cannot read " + what + quote(source) + ": it is a directory";
    return false;
  }
  file.open(native_path(source), std::ios::binary);
  if (!file) {
    refusal = "cannot open " + what + quote(source) + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace ogden
