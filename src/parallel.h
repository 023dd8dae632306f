// Threads for the numerics: how many a job gets, a fixed team that runs one
// job on all its members, blocks taken as members come free and handed on in
// order, and a parallel loop. Nothing here knows what the work computes.
//
// Promises:
// - A thread that cannot be started is no failure: the work runs on the
//   members that did start, at least the calling thread. Callers that make
//   their results independent of the member count (as the fit and the
//   global search do) get the same bits either way.
// - Every job has finished on every member when run() returns; an exception
//   a job throws on any member is thrown again by run() then (the first one,
//   when several throw).
#ifndef OGDEN_FIT_PARALLEL_H
#define OGDEN_FIT_PARALLEL_H

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ogden {

// Processors this process may run on: its affinity mask where the system has
// one (so that a process pinned to one core uses one thread), else the
// machine's hardware threads; at least 1.
int available_processors();

// Threads for a job of `items` items that pays for a thread only with at
// least `min_items_per_thread` items each: `requested` (or, for 0, one per
// available processor) but no more than items / min_items_per_thread, and at
// least 1.
int thread_count(std::int64_t items, std::int64_t min_items_per_thread, int requested);

// Starts a thread that runs `body`; throws (std::system_error, as the
// standard thread does) when the system cannot start one.
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

// The standard thread.
std::thread start_thread(std::function<void()> body);

inline constexpr int kSpinRounds = 20;  // yields a waiting thread makes before it blocks: long
                                        // enough for a wait of a few microseconds, short enough
                                        // that a preempted thread does not cost the others

// Waits until `value` no longer holds `old`: a few yields, then blocked
// until a notify of the atomic. Returns the new value.
template <class T>
T wait_while_equal(const std::atomic<T>& value, T old) {
  T now = value.load(std::memory_order_acquire);
  for (int spin = 0; now == old && spin < kSpinRounds; ++spin) {
    std::this_thread::yield();
    now = value.load(std::memory_order_acquire);
  }
  while (now == old) {
    value.wait(old, std::memory_order_acquire);
    now = value.load(std::memory_order_acquire);
  }
  return now;
}

// A fixed team of threads that run one job together: member 0 is the
// calling thread, the others wait for work between jobs, asleep after a
// short spin. The team has as many members as it could start, up to the
// size asked for.
class Team {
 public:
  explicit Team(int size, const ThreadStarter& start = start_thread);
  Team(const Team&) = delete;
  Team& operator=(const Team&) = delete;
  ~Team();

  int size() const { return size_; }

  // Runs job(t) for every member t = 0 … size() − 1 and returns once all
  // have finished.
  template <class Job>
  void run(Job& job) {
    if (size_ == 1) {
      job(0);
      return;
    }
    dispatch([](void* context, int t) { (*static_cast<Job*>(context))(t); }, &job);
  }

 private:
  void dispatch(void (*call)(void*, int), void* context);
  void serve(int t);

  int size_ = 1;
  std::vector<std::thread> workers_;
  std::mutex mutex_;                          // guards failure_
  std::atomic<std::uint32_t> generation_{0};  // counts the jobs started (wrapping)
  std::atomic<int> pending_{0};               // members still running the job
  std::atomic<bool> stopping_{false};
  void (*call_)(void*, int) = nullptr;        // the job, published by generation_
  void* context_ = nullptr;
  std::exception_ptr failure_;                // the first exception of the job, under mutex_
};

// Runs evaluate(t, b) and then add(t, b) for every block b = 0 … count − 1,
// on the team's members t: a member takes the next block as it comes free,
// evaluates it, waits until add has returned for every earlier block, and
// adds its own. So add sees the blocks strictly in order, one at a time,
// whatever the number of members, while evaluations run side by side.
// Neither may throw: a member that stopped would hold up the later blocks.
template <class Evaluate, class Add>
void run_blocks_in_order(Team& team, std::size_t count, Evaluate& evaluate, Add& add) {
  std::atomic<std::size_t> next{0};  // the next block to be taken
  std::atomic<std::size_t> turn{0};  // the next block to be added
  auto job = [&](int t) {
    for (std::size_t b; (b = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
      evaluate(t, b);
      // The block before is held by a member already at work on it.
      for (std::size_t now = turn.load(std::memory_order_acquire); now != b;) {
        now = wait_while_equal(turn, now);
      }
      add(t, b);
      turn.store(b + 1, std::memory_order_release);
      if (team.size() > 1) turn.notify_all();
    }
  };
  team.run(job);
}

// Runs item(c) for c = 0 … count − 1, spread over a team of at most
// `threads` threads (member t takes c = t, t + size, …), and returns once all
// have run.
template <class Item>
void for_each_parallel(int threads, std::size_t count, Item item,
                       const ThreadStarter& start = start_thread) {
  const std::size_t wanted =
      std::max<std::size_t>(1, std::min(static_cast<std::size_t>(std::max(threads, 1)), count));
  Team team(static_cast<int>(wanted), start);
  const std::size_t members = static_cast<std::size_t>(team.size());
  auto job = [&](int t) {
    for (std::size_t c = static_cast<std::size_t>(t); c < count; c += members) item(c);
  };
  team.run(job);
}

}  // namespace ogden

#endif  // OGDEN_FIT_PARALLEL_H
