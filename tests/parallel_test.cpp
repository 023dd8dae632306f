/*
 * Checks how work is shared among threads by counting: an atomic counter for each member, block or
 * item must end at exactly one, so skipped and repeated work both show. A starter that lets a
 * limited number of threads start covers the case where a team comes out smaller than asked for.
 * The counters are read after the call returns, which relies on the call waiting for its work.
 */
#include "parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

#include "failing_starter.h"

namespace ogden {
namespace {

TEST(ThreadCount, RequestedOrProcessorsButNoMoreThanTheWorkPays) {
  struct Case {
    const char* name;
    std::int64_t items, per_thread;
    int requested, expected;
  };
  // The items are divided by the minimum per thread, rounded down and kept between 1 and the
  // request: 20000/8192 gives 2, 10/8192 gives 0 and so 1, and 100000/8192 gives 12, cut to 7.
  const Case cases[] = {
      {"enough work for all", 100000, 8192, 7, 7},
      {"work for two", 20000, 8192, 7, 2},
      {"too little work for one", 10, 8192, 7, 1},
      {"no work", 0, 8192, 7, 1},
      {"one item a thread", 3, 1, 7, 3},
      {"a minimum below one counts as one", 5, 0, 7, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(thread_count(c.items, c.per_thread, c.requested), c.expected) << c.name;
  }
  EXPECT_EQ(thread_count(1 << 30, 1, 0), available_processors());
}

TEST(Team, RunsOnTheMembersThatCouldStart) {
  for (int allowed : {0, 1, 2, 5}) {
    SCOPED_TRACE(allowed);
    Team team(4, failing_starter(allowed));
    // One member needs no started thread, so a team of 4 asks for 3: allowed 0 gives size 1, and 5
    // gives 4.
    const int expected = 1 + std::min(allowed, 3);
    ASSERT_EQ(team.size(), expected);
    for (int round = 0; round < 3; ++round) {  // the team serves job after job
      std::vector<std::atomic<int>> ran(static_cast<std::size_t>(expected));
      auto job = [&](int t) { ran[static_cast<std::size_t>(t)].fetch_add(1); };
      team.run(job);
      for (const auto& count : ran) EXPECT_EQ(count.load(), 1);
    }
  }
}

TEST(Team, AnExceptionOfAnyMemberReachesTheCaller) {
  Team team(3);
  for (int thrower = 0; thrower < team.size(); ++thrower) {
    SCOPED_TRACE(thrower);
    std::atomic<int> finished{0};
    auto job = [&](int t) {
      if (t == thrower) throw std::bad_alloc();
      finished.fetch_add(1);
    };
    EXPECT_THROW(team.run(job), std::bad_alloc);
    // Counting all but the thrower holds only if run waits for the other members before it
    // rethrows.
    EXPECT_EQ(finished.load(), team.size() - 1);  // the others ran to their end
  }
  int runs = 0;
  auto quiet = [&](int t) {
    if (t == 0) ++runs;
  };
  team.run(quiet);  // and the team serves on
  EXPECT_EQ(runs, 1);
}

TEST(RunBlocksInOrder, AddsEveryBlockOnceAndInOrder) {
  for (int members : {1, 2, 5}) {
    SCOPED_TRACE(members);
    Team team(members);
    constexpr std::size_t kBlocks = 200;
    std::vector<std::size_t> added;
    std::vector<std::atomic<int>> evaluated(kBlocks);
    auto evaluate = [&](int, std::size_t b) { evaluated[b].fetch_add(1); };
    auto add = [&](int, std::size_t b) {
      EXPECT_EQ(evaluated[b].load(), 1);
      // The vector has no lock, so this needs the add calls to come one at a time.
      added.push_back(b);
    };
    run_blocks_in_order(team, kBlocks, evaluate, add);
    ASSERT_EQ(added.size(), kBlocks);
    for (std::size_t b = 0; b < kBlocks; ++b) EXPECT_EQ(added[b], b);
  }
}

TEST(ForEachParallel, EveryItemOnceWhateverThreadsStart) {
  for (int allowed : {0, 1, 7}) {
    SCOPED_TRACE(allowed);
    std::vector<std::atomic<int>> ran(50);
    // With no thread started the caller has to work through all 50 items alone.
    for_each_parallel(8, ran.size(), [&](std::size_t c) { ran[c].fetch_add(1); },
                      failing_starter(allowed));
    for (const auto& count : ran) EXPECT_EQ(count.load(), 1);
  }
}

}  // namespace
}  // namespace ogden
