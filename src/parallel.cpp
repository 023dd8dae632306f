/*
 * Decides how many threads a job gets and runs jobs on a standing team. Each worker loops in
 * serve, waiting on generation_; dispatch stores the job, raises that counter to release the
 * workers, takes part as member 0 and waits until pending_ is zero. The destructor wakes them
 * through the same counter to end them.
 */
#include "parallel.h"

#include <algorithm>
#include <exception>
#include <utility>

#if defined(__linux__)
#include <sched.h>
#endif

namespace ogden {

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
  // 1000 items at 300 per thread with 8 allowed give 3 threads; 100 items give 0, raised to 1.
  return static_cast<int>(std::clamp<std::int64_t>(items / per_thread, 1, most));
}

std::thread start_thread(std::function<void()> body) { return std::thread(std::move(body)); }

Team::Team(int size, const ThreadStarter& start) {
  try {
    // Reserving first keeps push_back from reallocating, which could throw while a started thread
    // is not yet stored.
    workers_.reserve(static_cast<std::size_t>(std::max(size - 1, 0)));
    for (int t = 1; t < size; ++t) workers_.push_back(start([this, t] { serve(t); }));
  } catch (const std::exception&) {
    // The members that started serve the team; the rest of the work is theirs.
  }
  size_ = 1 + static_cast<int>(workers_.size());
}

Team::~Team() {
  stopping_.store(true, std::memory_order_relaxed);
  generation_.fetch_add(1, std::memory_order_release);
  generation_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void Team::dispatch(void (*call)(void*, int), void* context) {
  call_ = call;
  context_ = context;
  pending_.store(size_ - 1, std::memory_order_relaxed);
  // The release makes call_, context_ and pending_ visible to workers, so those writes must come
  // before it.
  generation_.fetch_add(1, std::memory_order_release);
  generation_.notify_all();
  try {
    // An exception is held back here because workers may still be using context, which must
    // outlive their calls.
    call(context, 0);
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_) failure_ = std::current_exception();
  }
  for (int pending = pending_.load(std::memory_order_acquire); pending != 0;) {
    pending = wait_while_equal(pending_, pending);
  }
  std::exception_ptr failure;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::swap(failure, failure_);
  }
  if (failure) std::rethrow_exception(failure);
}

void Team::serve(int t) {
  std::uint32_t seen = 0;
  for (;;) {
    seen = wait_while_equal(generation_, seen);
    if (stopping_.load(std::memory_order_relaxed)) return;
    try {
      call_(context_, t);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
    if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) pending_.notify_one();
  }
}

}  // namespace ogden
