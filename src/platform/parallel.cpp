/*
 * Shares one job at a time between the calling thread and a fixed set of workers. Raising a
 * worker's ticket wakes it; joined_ then decides whether it may still enter, and finished_ tells
 * the caller when those that entered are done. dispatch() opens the job, runs its own share,
 * closes it and waits. Calls must not overlap, since the team holds a single job pointer, context
 * and failure.
 */
#include "parallel.h"

#include <algorithm>
#include <exception>
#include <utility>

#if defined(__linux__)
#include <sched.h>
#endif

namespace ogden {

Sleepers& sleepers() {
  static Sleepers one;
  return one;
}

int available_processors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int thread_count(std::int64_t items, std::int64_t min_items_per_thread, int requested) {
  const int most = requested > 0 ? requested : available_processors();
  const std::int64_t per_thread = std::max<std::int64_t>(1, min_items_per_thread);
  // With 1000 items, 300 per thread and most = 8 this gives 3; 200 items give 0, raised to 1.
  return static_cast<int>(std::clamp<std::int64_t>(items / per_thread, 1, most));
}

std::thread start_thread(std::function<void()> body) { return std::thread(std::move(body)); }

Team::Team(int size, const ThreadStarter& start)
    : tickets_(static_cast<std::size_t>(std::max(size, 1))) {
  try {
    // Reserved first so that push_back cannot fail on reallocation while holding a running thread,
    // whose destruction unjoined would end the process.
    workers_.reserve(static_cast<std::size_t>(std::max(size - 1, 0)));
    for (int t = 1; t < size; ++t) workers_.push_back(start([this, t] { serve(t); }));
  } catch (const std::exception&) {
    // The members that started serve the team; the rest of the work is theirs.
  }
  size_ = 1 + static_cast<int>(workers_.size());
}

Team::~Team() {
  // Set before the tickets rise, so a woken member sees it and returns instead of trying to join.
  stopping_.store(true);
  for (int t = 1; t < size_; ++t) {
    tickets_[static_cast<std::size_t>(t)].value.fetch_add(1);
    wake(tickets_[static_cast<std::size_t>(t)].value, false);
  }
  for (std::thread& worker : workers_) worker.join();
}

void Team::dispatch(void (*call)(void*, int), void* context) {
  call_ = call;
  context_ = context;
  finished_.store(0, std::memory_order_relaxed);
  joined_.store(0, std::memory_order_release);  // open
  for (int t = 1; t < size_; ++t) {
    tickets_[static_cast<std::size_t>(t)].value.fetch_add(1, std::memory_order_release);
    wake(tickets_[static_cast<std::size_t>(t)].value, false);
  }
  try {
    call(context, 0);
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_) failure_ = std::current_exception();
  }
  // Closing and reading the count is one atomic step: no member can slip in uncounted, so joined
  // is final.
  const std::uint32_t joined = joined_.fetch_or(kClosed, std::memory_order_acq_rel) & ~kClosed;
  for (std::uint32_t done = finished_.load(std::memory_order_acquire); done != joined;) {
    done = wait_while_equal(finished_, done);
  }
  std::exception_ptr failure;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::swap(failure, failure_);
  }
  if (failure) std::rethrow_exception(failure);
}

// Joins the open job, if there is one.
bool Team::join() {
  std::uint32_t joined = joined_.load(std::memory_order_relaxed);
  while ((joined & kClosed) == 0) {
    if (joined_.compare_exchange_weak(joined, joined + 1, std::memory_order_acquire,
                                      std::memory_order_relaxed)) {
      return true;
    }
  }
  return false;
}

void Team::serve(int t) {
  std::atomic<std::uint32_t>& ticket = tickets_[static_cast<std::size_t>(t)].value;
  // Equals the ticket's initial value, so a wake-up given before this thread first runs is not
  // missed; several missed ones collapse into one.
  std::uint32_t seen = 0;
  for (;;) {
    seen = wait_while_equal(ticket, seen);
    if (stopping_.load()) return;
    if (!join()) continue;  // late: the job is done without this member
    try {
      call_(context_, t);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
    finished_.fetch_add(1, std::memory_order_release);
    wake(finished_, false);
  }
}

}  // namespace ogden
