// Floor-trigger transitions of following enemies with a scripted random
// source: waiting for the player, the first and the random exit rules, group
// marks, groups above 32 and group 32 sharing bit 0, entry points of the
// enemy's own floor, and an empty source.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "world/follower_transitions.h"

namespace {

using namespace orvek;

FloorAreaRecord trigger(std::int32_t floor, float x, float z, std::uint8_t role, std::uint8_t group,
                        std::uint8_t direction = 0, std::uint8_t kind = kFollowerKind) {
  FloorAreaRecord t;
  t.flags = 1;
  t.shape = 2;
  t.floor = floor;
  t.x = x;
  t.z = z;
  t.width = 10;
  t.depth = 20;
  t.tags = {kind, role, direction, group};
  return t;
}

// A random source that hands out the numbers given and counts the calls.
struct Script {
  std::deque<std::int32_t> numbers;
  int calls = 0;
  std::function<std::int32_t()> source() {
    return [this] {
      ++calls;
      const std::int32_t n = numbers.front();
      numbers.pop_front();
      return n;
    };
  }
};

TransitionRequest request(std::int32_t step, std::int32_t floor = 0, float x = 500, float z = 500) {
  TransitionRequest r;
  r.step = step;
  r.floor = floor;
  r.x = x;
  r.z = z;
  r.heading = 1234;
  return r;
}

TEST(FloorTriggerFinders, FirstMatchInListOrder) {
  std::vector<FloorAreaRecord> list{trigger(0, 0, 0, 6, 1), trigger(0, 5, 0, 6, 2), trigger(1, 0, 0, 6, 3),
                                    trigger(0, 0, 0, 7, 1)};
  list.push_back(list[0]);
  list.back().flags = 0;  // inactive
  list.push_back(list[0]);
  list.back().shape = 0;  // not a transition trigger
  EXPECT_EQ(find_floor_trigger_at(list, 7, 10, 0, kFollowerKind, 6), 0);
  EXPECT_EQ(find_floor_trigger_at(list, 12, 10, 0, kFollowerKind, 6), 1);
  EXPECT_EQ(find_floor_trigger_at(list, 15, 20, 0, kFollowerKind, 6), 1);  // far corner inside
  EXPECT_EQ(find_floor_trigger_at(list, 15.01f, 20, 0, kFollowerKind, 6), -1);
  EXPECT_EQ(find_floor_trigger_at(list, 5, 5, 1, kFollowerKind, 6), 2);
  EXPECT_EQ(find_floor_trigger_at(list, 5, 5, 0, 3, 6), -1);
  EXPECT_EQ(find_floor_trigger(list, 0, kFollowerKind, 7, 1), 3);
  EXPECT_EQ(find_floor_trigger(list, 0, kFollowerKind, 7, 2), -1);
  EXPECT_EQ(find_floor_trigger(list, 1, kFollowerKind, 6, 3), 2);
}

TEST(HitchkBodyModeStep, WaitingForThePlayer) {
  // The player's entrance check (role 1) and the enemy's arrival areas (role 2).
  const std::vector<FloorAreaRecord> list{trigger(0, 0, 0, 1, 5), trigger(2, 100, 0, 2, 4), trigger(2, 100, 0, 2, 5)};
  TransitionState state;  // no random source: this step never draws
  struct Case {
    const char* name;
    NJS_VECTOR player;
    std::int32_t player_floor;
    TransitionRequest enemy;
    bool answer;
  } cases[] = {
      {"the first arrival area has another group", {5, 0, 5}, 0, request(1, 2, 105, 5), false},
      {"the player is not in the entrance", {50, 0, 5}, 0, request(1, 2, 105, 5), false},
      {"the player on another floor", {5, 0, 5}, 1, request(1, 2, 105, 5), false},
      {"the enemy outside every arrival area", {5, 0, 5}, 0, request(1, 2, 300, 5), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransitionRequest r = c.enemy;
    EXPECT_EQ(hitchk_body_mode_step(r, c.player, c.player_floor, list, state), c.answer);
    EXPECT_EQ(r.step, 1);
  }
  // The arrival area of the entrance's group listed first: step 0.
  const std::vector<FloorAreaRecord> matching{list[0], list[2], list[1]};
  TransitionRequest r = request(1, 2, 105, 5);
  EXPECT_TRUE(hitchk_body_mode_step(r, {5, 0, 5}, 0, matching, state));
  EXPECT_EQ(r.step, 0);
  EXPECT_EQ(r.x, 105);  // it stays where it is
  // Other steps answer false.
  for (std::int32_t step : {0, 3, -1}) {
    r = request(step);
    EXPECT_FALSE(hitchk_body_mode_step(r, {5, 0, 5}, 0, matching, state));
  }
}

// Exits (role 6) of groups 1, 2 and 3 on floor 0 and their entry points
// (role 7), with a decoy entry point of group 2 on floor 1 listed first.
std::vector<FloorAreaRecord> three_exits() {
  return {trigger(0, 0, 0, 6, 1),   trigger(0, 100, 0, 6, 2), trigger(0, 200, 0, 6, 3),
          trigger(1, 300, 0, 7, 2, 1), trigger(0, 20, 40, 7, 1, 0), trigger(0, 120, 40, 7, 2, 1),
          trigger(0, 220, 40, 7, 3, 2)};
}

TEST(HitchkBodyModeStep, FirstExitTakenOnce) {
  const std::vector<FloorAreaRecord> list = three_exits();
  Script script;
  script.numbers = {4};  // even: not refused
  TransitionState state;
  state.random = script.source();
  // The player stands in the exit of group 2.
  TransitionRequest r = request(2);
  EXPECT_TRUE(hitchk_body_mode_step(r, {105, 0, 5}, 0, list, state));
  EXPECT_EQ(r.step, 0);
  // The entry point of group 2 on the enemy's floor, not the decoy.
  EXPECT_EQ(r.x, 125);
  EXPECT_EQ(r.z, 50);
  EXPECT_EQ(r.heading, 49152);
  EXPECT_EQ(state.visited_groups, 1u << 2);
  EXPECT_EQ(state.group_marks, 1u << 18);
  EXPECT_EQ(state.flags, kTransitionRandomExits);
  EXPECT_EQ(script.calls, 1);
  // The same exit is not taken again by the first-exit rule.
  state.flags = 0;
  r = request(2);
  EXPECT_FALSE(hitchk_body_mode_step(r, {105, 0, 5}, 0, list, state));
  EXPECT_EQ(r.step, 2);
  EXPECT_EQ(script.calls, 1);
}

TEST(ChooseUnvisitedExit, OddNumbersRefuseWhileOthersAreUnvisited) {
  const std::vector<FloorAreaRecord> list = three_exits();
  Script script;
  TransitionState state;
  state.random = script.source();
  state.visited_groups = 1u << 3;  // only group 1 is left besides group 2
  script.numbers = {7};
  TransitionRequest r = request(2);
  EXPECT_FALSE(choose_unvisited_exit(r, {105, 0, 5}, 0, list, state));
  EXPECT_EQ(r.x, 500);
  // The refused exit still counts as visited.
  EXPECT_EQ(state.visited_groups, (1u << 3) | (1u << 2));
  // With every other exit visited, no number is drawn.
  script.numbers.clear();
  r = request(2);
  EXPECT_TRUE(choose_unvisited_exit(r, {5, 0, 5}, 0, list, state));
  EXPECT_EQ(r.x, 25);
  EXPECT_EQ(r.heading, 0);
  EXPECT_EQ(script.calls, 1);
}

TEST(ChooseUnvisitedExit, EntryPointsOfTheEnemysFloorOnly) {
  // Group 2's only entry point lies on floor 1; the enemy is on floor 0.
  std::vector<FloorAreaRecord> list = three_exits();
  list.erase(list.begin() + 5);
  TransitionState state;
  state.visited_groups = (1u << 1) | (1u << 3);
  TransitionRequest r = request(2);
  EXPECT_FALSE(choose_unvisited_exit(r, {105, 0, 5}, 0, list, state));
  EXPECT_EQ(state.flags, 0u);
  // An enemy on floor 1 finds it (its exits are the other floor's: none).
  state.visited_groups = 0;
  r = request(2, 1);
  EXPECT_TRUE(choose_unvisited_exit(r, {105, 0, 5}, 0, list, state));
  EXPECT_EQ(r.x, 305);
}

TEST(ChooseUnvisitedExit, GroupsAbove32AndGroup32) {
  TransitionState state;
  // Group 33 is never handled.
  std::vector<FloorAreaRecord> list{trigger(0, 0, 0, 6, 33), trigger(0, 0, 40, 7, 33)};
  TransitionRequest r = request(2);
  EXPECT_FALSE(choose_unvisited_exit(r, {5, 0, 5}, 0, list, state));
  EXPECT_EQ(state.visited_groups, 0u);
  // Group 32 takes bit 0 (and mark bit 16), so group 0's exit is visited too.
  list = {trigger(0, 0, 0, 6, 32), trigger(0, 0, 40, 7, 32), trigger(0, 100, 0, 6, 0), trigger(0, 100, 40, 7, 0)};
  EXPECT_TRUE(choose_unvisited_exit(r, {5, 0, 5}, 0, list, state));
  EXPECT_EQ(state.visited_groups, 1u);
  EXPECT_EQ(state.group_marks, 1u << 16);
  r = request(2);
  EXPECT_FALSE(choose_unvisited_exit(r, {105, 0, 5}, 0, list, state));
}

TEST(ChooseRandomExit, PicksAmongTheOtherExits) {
  const std::vector<FloorAreaRecord> list = three_exits();
  struct Case {
    const char* name;
    std::deque<std::int32_t> numbers;
    float x;
    std::uint32_t marks;
  } cases[] = {
      // Candidates: groups 1 and 3 (the player's exit of group 2 excluded).
      {"r mod 2 = 0: group 1, no mark", {4, 7}, 25, 0},
      {"r mod 2 = 1: group 3, marked", {5, 9}, 225, 1u << 19},
      {"a second number divisible by 3 marks group 1", {0, 0}, 25, 1u << 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script;
    script.numbers = c.numbers;
    TransitionState state;
    state.flags = kTransitionRandomExits;
    state.random = script.source();
    TransitionRequest r = request(2);
    EXPECT_TRUE(hitchk_body_mode_step(r, {105, 0, 5}, 0, list, state));
    EXPECT_EQ(r.step, 0);
    EXPECT_EQ(r.x, c.x);
    EXPECT_EQ(state.group_marks, c.marks);
    EXPECT_EQ(script.calls, 2);
  }
}

TEST(ChooseRandomExit, OneCandidateDrawsOnlyForTheMark) {
  const std::vector<FloorAreaRecord> list{trigger(0, 0, 0, 6, 1), trigger(0, 100, 0, 6, 2),
                                          trigger(0, 120, 40, 7, 2, 3)};
  Script script;
  script.numbers = {3};
  TransitionState state;
  state.random = script.source();
  TransitionRequest r = request(2);
  choose_random_exit(r, {5, 0, 5}, 0, list, state);
  EXPECT_EQ(r.x, 125);
  EXPECT_EQ(r.heading, 16384);
  EXPECT_EQ(state.group_marks, 1u << 18);
  EXPECT_EQ(script.calls, 1);
  // The player outside every exit: nothing happens, nothing is drawn.
  r = request(2);
  choose_random_exit(r, {50, 0, 50}, 0, list, state);
  EXPECT_EQ(r.x, 500);
  EXPECT_EQ(script.calls, 1);
}

TEST(ChooseRandomExit, OnlyTheFirst32CandidatesAreListed) {
  std::vector<FloorAreaRecord> list{trigger(0, -100, 0, 6, 0)};
  for (std::uint8_t g = 1; g <= 33; ++g) {
    list.push_back(trigger(0, 20.0f * g, 0, 6, g));
    list.push_back(trigger(0, 20.0f * g, 100, 7, g));
  }
  // r = 32: with 33 candidates it would pick group 33; with 32 it wraps to
  // the first candidate, group 1.
  Script script;
  script.numbers = {32, 1};
  TransitionState state;
  state.random = script.source();
  TransitionRequest r = request(2);
  choose_random_exit(r, {-95, 0, 5}, 0, list, state);
  EXPECT_EQ(r.x, 25);
}

TEST(HitchkBodyModeStep, AnEmptyRandomSourceThrows) {
  const std::vector<FloorAreaRecord> list = three_exits();
  TransitionState state;
  state.flags = kTransitionRandomExits;
  TransitionRequest r = request(2);
  EXPECT_THROW(hitchk_body_mode_step(r, {105, 0, 5}, 0, list, state), std::bad_function_call);
  state.flags = 0;
  r = request(2);
  EXPECT_THROW(hitchk_body_mode_step(r, {105, 0, 5}, 0, list, state), std::bad_function_call);
}

TEST(FloorAreaRecord, FromWall) {
  CollisionWall w;
  w.flags = 0x101;
  w.shape = 2;
  w.direction = 3;
  w.floor = -2;
  w.attribute = 9;
  w.x = 1;
  w.y = 2;
  w.z = 3;
  w.width = 4;
  w.height = 5;
  w.depth = 6;
  w.tags = {4, 0x106, 2, 32};
  const FloorAreaRecord r = FloorAreaRecord::from_wall(w);
  EXPECT_EQ(r.flags, 0x101u);
  EXPECT_EQ(r.shape, 2u);
  EXPECT_EQ(r.floor, -2);
  EXPECT_EQ(r.x, 1);
  EXPECT_EQ(r.z, 3);
  EXPECT_EQ(r.width, 4);
  EXPECT_EQ(r.depth, 6);
  EXPECT_EQ(r.kind(), 4);
  EXPECT_EQ(r.role(), 6);
  EXPECT_EQ(r.direction(), 2);
  EXPECT_EQ(r.group(), 32);
}

}  // namespace
