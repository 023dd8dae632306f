// A thread starter for tests that starts `allowed` threads and then fails as
// a system out of threads does, with std::system_error.
#ifndef OGDEN_FIT_FAILING_STARTER_H
#define OGDEN_FIT_FAILING_STARTER_H

#include <memory>
#include <system_error>

#include "parallel.h"

namespace ogden {

inline ThreadStarter failing_starter(int allowed) {
  auto left = std::make_shared<int>(allowed);
  return [left](std::function<void()> body) {
    if (*left <= 0) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    --*left;
    return start_thread(std::move(body));
  };
}

}  // namespace ogden

#endif  // OGDEN_FIT_FAILING_STARTER_H
