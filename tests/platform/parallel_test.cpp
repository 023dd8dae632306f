/*
 * Tests teams whose members may join a job late or not at all, so a test that needs everybody
 * present makes member 0 wait for the others. Jobs draw their items from shared atomic counters,
 * which keeps the result independent of who turns up. The block tests follow a block from its
 * evaluation in a slot to its addition in order, either through the add callback or by the
 * evaluating member after a granted claim.
 */
#include "parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>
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
  // A minimum of 0 per thread is raised to 1, so 5 items allow 5 threads, while no items at all
  // still give one thread.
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
  // A request of 0 stands for the number of processors, and 2^30 items at one per thread are too
  // many to lower it.
  EXPECT_EQ(thread_count(1 << 30, 1, 0), available_processors());
}

// A job that holds member 0 until `members` members are in it, so that
// every member joins, and then shares out `items` items.
struct Gathering {
  int members;
  std::atomic<int> arrived{0};
  std::vector<std::atomic<int>> ran;
  std::atomic<std::size_t> next{0};
  Gathering(int m, std::size_t items) : members(m), ran(items) {}
  void operator()(int t) {
    arrived.fetch_add(1);
    // Without this wait member 0 could draw all the items before the others join, and the count of
    // arrivals would fall short. It would spin forever if fewer than `members` came, so that
    // number must be the team's real size.
    if (t == 0) {
      while (arrived.load() < members) std::this_thread::yield();
    }
    // Each fetch_add hands out an index once. A member stops at its first index past the end, so
    // `next` finishes above the item count and a Gathering serves a single run.
    for (std::size_t c; (c = next.fetch_add(1)) < ran.size();) ran[c].fetch_add(1);
  }
};

TEST(Team, RunsOnTheMembersThatCouldStart) {
  for (int allowed : {0, 1, 2, 5}) {
    SCOPED_TRACE(allowed);
    Team team(4, failing_starter(allowed));
    const int expected = 1 + std::min(allowed, 3);
    ASSERT_EQ(team.size(), expected);
    for (int round = 0; round < 3; ++round) {  // the team serves job after job
      Gathering job(expected, 100);
      team.run(job);
      EXPECT_EQ(job.arrived.load(), expected);
      for (const auto& count : job.ran) EXPECT_EQ(count.load(), 1);
    }
  }
}

TEST(Team, DoesNotWaitForMembersThatAreLate) {
  Team team(4);
  for (int round = 0; round < 200; ++round) {
    int ran = 0;
    std::atomic<int> joined{0};
    auto job = [&](int t) {
      // A plain int is enough, since member 0 alone touches it.
      if (t == 0) ++ran;  // over at once: the others are mostly late
      joined.fetch_add(1);
    };
    team.run(job);
    EXPECT_EQ(ran, 1);
    // How many members join depends on timing; member 0 is the one that is certain.
    EXPECT_GE(joined.load(), 1);
  }
}

TEST(Team, AnExceptionOfAnyMemberReachesTheCaller) {
  Team team(3);
  for (int thrower = 0; thrower < team.size(); ++thrower) {
    SCOPED_TRACE(thrower);
    std::atomic<int> arrived{0}, finished{0};
    auto job = [&](int t) {
      arrived.fetch_add(1);
      // Member 0 holds the job open until all have arrived; otherwise a thrower such as member 2
      // might never enter, and nothing would be thrown.
      if (t == 0) {
        while (arrived.load() < team.size()) std::this_thread::yield();
      }
      if (t == thrower) throw std::bad_alloc();
      finished.fetch_add(1);
    };
    EXPECT_THROW(team.run(job), std::bad_alloc);
    // The thrower counts its arrival before it throws, hence the one less.
    EXPECT_EQ(finished.load(), arrived.load() - 1);  // the others ran to their end
  }
  int runs = 0;
  auto quiet = [&](int t) {
    if (t == 0) ++runs;
  };
  team.run(quiet);  // and the team serves on
  EXPECT_EQ(runs, 1);
}

TEST(RunBlocksInOrder, AddsEveryBlockOnceAndInOrder) {
  struct Case {
    int members;
    std::size_t slots;
  };
  // The cases run from one slot shared by two members, where a block must be added before the next
  // can be evaluated, to 400 slots for 200 blocks, more than can be used.
  for (const Case c : {Case{1, 1}, Case{2, 1}, Case{5, 3}, Case{5, 20}, Case{8, 400}}) {
    SCOPED_TRACE(testing::Message() << c.members << " members, " << c.slots << " slots");
    Team team(c.members);
    constexpr std::size_t kBlocks = 200;
    std::vector<std::size_t> added;
    std::vector<std::atomic<int>> evaluated(kBlocks);
    std::vector<std::size_t> slot_of(kBlocks);
    std::vector<std::atomic<int>> in_use(c.slots);
    auto evaluate = [&](std::size_t slot, std::size_t b) {
      // fetch_add returns the old value, so 0 means the slot was free; the add callback frees it
      // again.
      EXPECT_EQ(in_use[slot].fetch_add(1), 0);  // no slot holds two blocks
      evaluated[b].fetch_add(1);
      slot_of[b] = slot;
    };
    auto add = [&](std::size_t slot, std::size_t b) {
      EXPECT_EQ(evaluated[b].load(), 1);
      // slot_of is not atomic, so this read relies on a block's evaluation being finished and
      // visible before its add runs.
      EXPECT_EQ(slot_of[b], slot);
      added.push_back(b);
      in_use[slot].fetch_sub(1);
    };
    run_blocks_in_order(team, kBlocks, c.slots, evaluate, add);
    ASSERT_EQ(added.size(), kBlocks);
    for (std::size_t b = 0; b < kBlocks; ++b) EXPECT_EQ(added[b], b);
  }
}

// Members that claim their block add it themselves, between the blocks
// added from the slots, and only once every block before it is added.
TEST(RunBlocksInOrder, ClaimedBlocksAreAddedInOrderByTheirEvaluator) {
  for (const int members : {1, 2, 8}) {
    SCOPED_TRACE(testing::Message() << members << " members");
    Team team(members);
    constexpr std::size_t kBlocks = 300;
    constexpr std::size_t kSlots = 7;
    std::vector<std::size_t> added;
    std::vector<std::atomic<int>> evaluated(kBlocks);
    std::atomic<std::size_t> claimed{0};
    auto evaluate = [&](std::size_t, std::size_t b, auto& claim) {
      evaluated[b].fetch_add(1);
      // The test for every third block comes first, so for those blocks claim is not even called
      // and they go through add.
      if (b % 3 == 0 || !claim()) return;  // every third block always goes to its slot
      EXPECT_TRUE(claim());                 // and a claim, once granted, stays
      // A granted claim means blocks 0 to b − 1 are already in, so the size equals b. It also
      // gives this member sole use of the unlocked vector, which must not be touched before the
      // grant.
      EXPECT_EQ(added.size(), b);
      added.push_back(b);
      claimed.fetch_add(1);
    };
    auto add = [&](std::size_t, std::size_t b) {
      EXPECT_EQ(evaluated[b].load(), 1);
      // A claimed block must not come here as well, or the final size would exceed kBlocks.
      added.push_back(b);
    };
    run_blocks_in_order(team, kBlocks, kSlots, evaluate, add);
    ASSERT_EQ(added.size(), kBlocks);
    for (std::size_t b = 0; b < kBlocks; ++b) EXPECT_EQ(added[b], b);
    if (members == 1) {
      // Blocks 0, 3, up to 297 are the 100 that never claim, which leaves 300 − 100 = 200. With
      // more members the number of grants depends on timing, so it is not checked.
      EXPECT_EQ(claimed.load(), kBlocks - kBlocks / 3);  // one member: always next in line
    }
  }
}

TEST(ForEachParallel, EveryItemOnceWhateverThreadsStart) {
  // A request for 8 threads needs 7 besides the caller, so the cases cover none, some and all of
  // them starting.
  for (int allowed : {0, 1, 7}) {
    SCOPED_TRACE(allowed);
    std::vector<std::atomic<int>> ran(50);
    for_each_parallel(8, ran.size(), [&](std::size_t c) { ran[c].fetch_add(1); },
                      failing_starter(allowed));
    for (const auto& count : ran) EXPECT_EQ(count.load(), 1);
  }
}

}  // namespace
}  // namespace ogden
