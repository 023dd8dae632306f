// Threads for the numerics: how many a job gets, a fixed team that shares
// one job among the members that are free for it, blocks evaluated side by
// side and added in order, and a parallel loop. Nothing here knows what the
// work computes.
//
// Promises:
// - A thread that cannot be started is no failure: the work runs on the
//   members that did start, at least the calling thread. Callers that make
//   their results independent of the member count (as the fit and the
//   global search do) get the same bits either way.
// - No member waits for a thread that the host does not run, beyond the
//   blocks that thread already holds: members that are late for a job are
//   not waited for, and waits block after a short spin.
// - A job has finished on every member that joined it when run() returns;
//   an exception a job throws on any member is thrown again by run() then
//   (the first one, when several throw).
#ifndef OGDEN_FIT_PARALLEL_H
#define OGDEN_FIT_PARALLEL_H

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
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

// How a blocked thread sleeps: on Linux on the atomic itself (a futex);
// elsewhere, where the library's atomic wait is not to be relied on, on one
// condition variable of the process, woken by every notify and, besides,
// after kSleepSlice.
#if defined(__linux__)
inline constexpr bool kAtomicWait = true;
#else
inline constexpr bool kAtomicWait = false;
#endif
inline constexpr std::chrono::milliseconds kSleepSlice{1};  // longest sleep without a notify

struct Sleepers {
  std::mutex mutex;
  std::condition_variable wake;
};
Sleepers& sleepers();  // the process's one

// Waits until `value` no longer holds `old`: a few yields, then blocked
// until a notify (wake) of the atomic. Returns the new value.
template <class T>
T wait_while_equal(const std::atomic<T>& value, T old) {
  T now = value.load(std::memory_order_acquire);
  for (int spin = 0; now == old && spin < kSpinRounds; ++spin) {
    std::this_thread::yield();
    now = value.load(std::memory_order_acquire);
  }
  while (now == old) {
    if constexpr (kAtomicWait) {
      value.wait(old, std::memory_order_acquire);
    } else {
      std::unique_lock<std::mutex> lock(sleepers().mutex);
      sleepers().wake.wait_for(lock, kSleepSlice, [&] {
        return value.load(std::memory_order_acquire) != old;
      });
    }
    now = value.load(std::memory_order_acquire);
  }
  return now;
}

// Wakes the threads that wait_while_equal blocks on `value` (after the
// value was changed): one of them or, with `all`, every one.
template <class T>
void wake(std::atomic<T>& value, bool all) {
  if constexpr (kAtomicWait) {
    all ? value.notify_all() : value.notify_one();
  } else {
    { std::lock_guard<std::mutex> lock(sleepers().mutex); }  // no waiter between test and sleep
    sleepers().wake.notify_all();
  }
}

// A fixed team of threads that share one job at a time: member 0 is the
// calling thread; the others sleep between jobs (after a short spin) and
// join a job when they wake while it is open. A job must therefore share
// out its work itself, from a counter say, so that any members that join
// do all of it between them: a member that the host does not schedule in
// time is simply not waited for. The team has as many members as it could
// start, up to the size asked for.
class Team {
 public:
  explicit Team(int size, const ThreadStarter& start = start_thread);
  Team(const Team&) = delete;
  Team& operator=(const Team&) = delete;
  ~Team();

  int size() const { return size_; }

  // Runs job(0) on the calling thread and job(t) on every other member t
  // that wakes before job(0) has returned; returns once every member that
  // joined has finished. A member may join a job more than once.
  template <class Job>
  void run(Job& job) {
    if (size_ == 1) {
      job(0);
      return;
    }
    dispatch([](void* context, int t) { (*static_cast<Job*>(context))(t); }, &job);
  }

 private:
  // A member's wake-up word, alone on its cache line.
  struct alignas(64) Ticket {
    std::atomic<std::uint32_t> value{0};  // counts the wake-ups given to the member (wrapping)
  };
  static constexpr std::uint32_t kClosed = 1u << 31;  // bit of joined_: no member may join

  void dispatch(void (*call)(void*, int), void* context);
  void serve(int t);
  bool join();

  int size_ = 1;
  std::vector<Ticket> tickets_;                  // one per member; member 0's unused
  std::vector<std::thread> workers_;
  std::mutex mutex_;                             // guards failure_
  std::atomic<std::uint32_t> joined_{kClosed};   // members in the open job, or kClosed
  std::atomic<std::uint32_t> finished_{0};       // members of the job that have finished it
  std::atomic<bool> stopping_{false};
  void (*call_)(void*, int) = nullptr;           // the job, published by opening joined_
  void* context_ = nullptr;
  std::exception_ptr failure_;                   // the first exception of the job, under mutex_
};

// evaluate(slot, b, claim) for an evaluate that takes a claim, else
// evaluate(slot, b).
template <class Evaluate, class Claim>
void evaluate_block(Evaluate& evaluate, std::size_t slot, std::size_t b, Claim& claim) {
  if constexpr (std::is_invocable_v<Evaluate&, std::size_t, std::size_t, Claim&>) {
    evaluate(slot, b, claim);
  } else {
    evaluate(slot, b);
  }
}

// Runs evaluate(s, b) and then add(s, b) for every block b = 0 … count − 1,
// on the team: members take blocks as they come free and evaluate them side
// by side, each into slot s = b mod `slots` (a buffer of the caller's, held
// until its block has been added); add sees the blocks strictly in order,
// one at a time, on whichever member finds the next block evaluated. So the
// sums are the same whatever the number of members. A member takes a block
// only once its slot is free, and waits (holding no block) while every slot
// holds a block not yet added: a member the host preempts holds up the
// others by no more than the one block it is evaluating. Neither may throw:
// a block that is never evaluated would hold up the later ones.
//
// An evaluate that takes a third argument, evaluate(s, b, claim), may add
// its block itself: claim() returns true when every block before b has
// been added and no member is adding, and from then on this member is the
// one that adds, so evaluate must add all of block b, in order, before it
// returns (add is not called for it); claim stays true. While
// claim() is false, evaluate goes on as without it. A member holds the
// adding only for the block every other adding waits for anyway.
template <class Evaluate, class Add>
void run_blocks_in_order(Team& team, std::size_t count, std::size_t slots, Evaluate& evaluate,
                         Add& add) {
  slots = std::max<std::size_t>(1, std::min(slots, count));
  std::atomic<std::size_t> next{0};   // the next block to be taken
  std::atomic<std::size_t> added{0};  // blocks added so far
  std::atomic<bool> adding{false};    // a member is adding
  std::vector<std::atomic<std::size_t>> ready(slots);  // per slot: 1 + the block evaluated into it
  auto mark_added = [&](std::size_t a) {  // a is added: the members waiting for a slot may go on
    added.store(a + 1);
    if (team.size() > 1) wake(added, true);
  };
  // Adds the blocks evaluated and next in line, the adding already held.
  auto add_held = [&] {
    for (std::size_t a = added.load(); a < count && ready[a % slots].load() == a + 1; ++a) {
      add(a % slots, a);
      mark_added(a);
    }
    adding.store(false);
  };
  // Adds the blocks evaluated and next in line, unless another member is at
  // it; that member sees every block made ready before it lets go.
  auto add_ready = [&] {
    for (;;) {
      const std::size_t a = added.load();
      if (a >= count || ready[a % slots].load() != a + 1) return;
      if (adding.exchange(true)) return;
      add_held();
    }
  };
  // Takes the next block once its slot is free; count when none is left.
  auto take = [&] {
    std::size_t b = next.load();
    for (;;) {
      if (b >= count) return count;
      const std::size_t a = added.load();
      if (b >= a + slots) {
        wait_while_equal(added, a);
        b = next.load();
      } else if (next.compare_exchange_weak(b, b + 1)) {
        return b;
      }
    }
  };
  auto job = [&](int) {
    for (std::size_t b; (b = take()) < count;) {
      bool own = false;  // this member adds block b itself
      auto claim = [&] { return own = own || (added.load() == b && !adding.exchange(true)); };
      evaluate_block(evaluate, b % slots, b, claim);
      if (own) {
        mark_added(b);
        add_held();
      } else {
        ready[b % slots].store(b + 1);
      }
      add_ready();
    }
  };
  team.run(job);
  add_ready();  // every member has finished: nothing is left, but nothing may be
}

// Runs item(c) for c = 0 … count − 1, spread over a team of at most
// `threads` threads that take the items as they come free, and returns once
// all have run.
template <class Item>
void for_each_parallel(int threads, std::size_t count, Item item,
                       const ThreadStarter& start = start_thread) {
  const std::size_t wanted =
      std::max<std::size_t>(1, std::min(static_cast<std::size_t>(std::max(threads, 1)), count));
  Team team(static_cast<int>(wanted), start);
  std::atomic<std::size_t> next{0};
  auto job = [&](int) {
    for (std::size_t c; (c = next.fetch_add(1, std::memory_order_relaxed)) < count;) item(c);
  };
  team.run(job);
}

}  // namespace ogden

#endif  // OGDEN_FIT_PARALLEL_H
