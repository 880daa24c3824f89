// The owner control command's placement, angle, key and flag selectors,
// applied to a World's entities and to the player's record, with the key
// blends judged against numpy's Catmull-Rom and line values (float32).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "assets/player_asset.h"
#include "events/event_records.h"
#include "event_support.h"
#include "fixtures/sample_players.h"
#include "world/room_actor.h"
#include "world/world.h"

namespace orvek {
namespace {

// gtest builds a new fixture object for each test, so no owner, step or sign reaches the next
// test. Within a test they do carry over: steps and signs belong to the task and survive a change
// of owner through own(), so a test that switches owners either relies on them or clears them
// first.
class OwnerPlacement : public ::testing::Test {
 protected:
  // These three stand ahead of world because members are constructed in declaration order and
  // world is handed their addresses. A check on pose is therefore a check on what world wrote
  // through its pointer.
  SceneSpawn pose{};
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  World world{&pose, &motion, &clock, nullptr, "", "", 0};
  // control() copies both into its command, so a test sets them before the call. The selectors
  // that blend keys take their progress from this pair.
  std::int32_t loop_left = 0, loop_total = 0;

  // Code 105 with selector and operands, for task 0.
  bool control(std::vector<std::uint8_t> operands) {
    // bytes[0] is the command code, so the first operand of a test's list is bytes[1], the
    // selector, and the b2, b3 and so on in the comments count from there. In {26, 1, 1, 144, 1,
    // ...} b2 = 1 is the key, b3 = 1 its signs, and b4 and b5 are the low and high byte of x. The
    // result tells whether the selector was applied, which can be true although nothing changed.
    EventCommand c;
    c.code = 105;
    c.bytes = {105};
    c.bytes.insert(c.bytes.end(), operands.begin(), operands.end());
    c.loop_left = loop_left;
    c.loop_total = loop_total;
    return world.execute_event_command(c);
  }
  // Binds task 0, the task control() runs for. The kinds used in these tests are 0 for the player,
  // 1 for an npc, 2 for a room object and 4 for an effect slot, where the index is the slot
  // number.
  void own(std::int32_t kind, std::int32_t index) {
    world.task_worlds[0].owner_kind = kind;
    world.task_worlds[0].owner_index = index;
    world.task_worlds[0].owner_bound = 1;
  }
  // Gives the npc an enemy work, so that a test can compare the entity's own fields with the
  // copies in enemy_work. The reference lets it see what later commands write.
  WorldEntity& npc_with_work(std::uint32_t index) {
    WorldEntity& e = world.entity(1, index);
    e.has_enemy_work = 1;
    return e;
  }
};

// Selectors 28, 30 and 31 run from key 0 to key 1. Their curve doubles both end keys: at three
// quarters x is 0.203125 * 1 + 0.796875 * -4 = -2.984375, where the straight blend gives -2.75.
// Selectors 29, 32 and 33 run from key 1 to key 2 with keys 0 and 3 as neighbours: halfway x is
// (-1 + 9 * -4 + 9 * 10 - 0) / 16 = 3.3125. Keys 2 and 3 must therefore be set even though no case
// ends on key 3.
TEST_F(OwnerPlacement, KeyBlendsFollowTheCurveOfTheirSelector) {
  // Keys 0..3 of positions (signs in b3) and angles (degrees).
  own(2, 1);
  // Positions are 16-bit hundredths, low byte first: 44, 1 is 256 + 44 = 300, hence 3. Sign bits
  // 1, 2 and 4 negate x, y and z, so the four keys between them exercise each bit.
  ASSERT_TRUE(control({26, 0, 0, 100, 0, 200, 0, 44, 1}));      // (1, 2, 3)
  ASSERT_TRUE(control({26, 1, 1, 144, 1, 244, 1, 50, 0}));      // (-4, 5, 0.5)
  ASSERT_TRUE(control({26, 2, 2, 0xE8, 3, 200, 0, 0xBC, 2}));   // (10, -2, 7)
  ASSERT_TRUE(control({26, 3, 4, 0, 0, 0, 0, 0x58, 2}));        // (0, 0, -6)
  // Angle keys take one byte of whole degrees per axis, which leaves no room for a negative value.
  // The sign bits in b3 supply it: 4 turns the 30 of z into -30.
  ASSERT_TRUE(control({27, 0, 4, 10, 90, 30}));                 // (10, 90, -30)
  ASSERT_TRUE(control({27, 1, 0, 200, 45, 0}));
  ASSERT_TRUE(control({27, 2, 0, 0, 180, 20}));
  ASSERT_TRUE(control({27, 3, 2, 5, 90, 250}));                 // (5, -90, 250)
  const struct {
    // For selectors 30, 31 and 44 a b2 of 1 chooses the straight blend, and 0 the curve for 30,
    // 31, 43 and 45. Selectors 43 to 45 also take axis masks with 1, 2 and 4 for x, y and z: 43
    // moves position x and z (5) and turns y (2), 44 moves y alone and 45 turns z alone.
    std::uint8_t selector, b2, b3, b4;
    // Counts down from the loop total of 4, so the progress is 1 - left / 4: 4 stands on the first
    // key, 1 is three quarters of the way and 0 stands on the last key. Expected angles are 65536
    // to the full turn, truncated toward zero: halfway between 10 and 200 degrees is 105, or
    // 19114.67, giving 19114, and -15 degrees gives -2730.
    std::int32_t left;
    float position[3];
    std::int32_t angle[3];
  } cases[] = {
      {30, 1, 0, 0, 4, {1.0f, 2.0f, 3.0f}, {100, 200, 300}},
      {30, 1, 0, 0, 2, {-1.5f, 3.5f, 1.75f}, {100, 200, 300}},
      {30, 1, 0, 0, 1, {-2.75f, 4.25f, 1.125f}, {100, 200, 300}},
      {30, 1, 0, 0, 0, {-4.0f, 5.0f, 0.5f}, {100, 200, 300}},
      {30, 0, 0, 0, 4, {1.0f, 2.0f, 3.0f}, {100, 200, 300}},
      {30, 0, 0, 0, 2, {-1.5f, 3.5f, 1.75f}, {100, 200, 300}},
      {30, 0, 0, 0, 1, {-2.984375f, 4.390625f, 1.0078125f}, {100, 200, 300}},
      {30, 0, 0, 0, 0, {-4.0f, 5.0f, 0.5f}, {100, 200, 300}},
      {32, 0, 0, 0, 4, {-4.0f, 5.0f, 0.5f}, {100, 200, 300}},
      {32, 0, 0, 0, 2, {3.3125f, 1.5625f, 4.40625f}, {100, 200, 300}},
      {32, 0, 0, 0, 1, {7.7421875f, -0.6484375f, 6.53515625f}, {100, 200, 300}},
      {32, 0, 0, 0, 0, {10.0f, -2.0f, 7.0f}, {100, 200, 300}},
      {31, 1, 0, 0, 4, {7.0f, 8.0f, 9.0f}, {1820, 16384, -5461}},
      {31, 1, 0, 0, 2, {7.0f, 8.0f, 9.0f}, {19114, 12288, -2730}},
      {31, 1, 0, 0, 1, {7.0f, 8.0f, 9.0f}, {27761, 10240, -1365}},
      {31, 1, 0, 0, 0, {7.0f, 8.0f, 9.0f}, {36408, 8192, 0}},
      {31, 0, 0, 0, 4, {7.0f, 8.0f, 9.0f}, {1820, 16384, -5461}},
      {31, 0, 0, 0, 2, {7.0f, 8.0f, 9.0f}, {19114, 12288, -2730}},
      {31, 0, 0, 0, 1, {7.0f, 8.0f, 9.0f}, {29383, 9856, -1109}},
      {31, 0, 0, 0, 0, {7.0f, 8.0f, 9.0f}, {36408, 8192, 0}},
      {33, 0, 0, 0, 4, {7.0f, 8.0f, 9.0f}, {36408, 8192, 0}},
      {33, 0, 0, 0, 2, {7.0f, 8.0f, 9.0f}, {20309, 23040, -455}},
      {33, 0, 0, 0, 1, {7.0f, 8.0f, 9.0f}, {8142, 31040, 85}},
      {33, 0, 0, 0, 0, {7.0f, 8.0f, 9.0f}, {0, 32768, 3640}},
      {28, 0, 0, 0, 4, {1.0f, 2.0f, 3.0f}, {1820, 16384, -5461}},
      {28, 0, 0, 0, 2, {-1.5f, 3.5f, 1.75f}, {19114, 12288, -2730}},
      {28, 0, 0, 0, 1, {-2.984375f, 4.390625f, 1.0078125f}, {29383, 9856, -1109}},
      {28, 0, 0, 0, 0, {-4.0f, 5.0f, 0.5f}, {36408, 8192, 0}},
      {29, 0, 0, 0, 4, {-4.0f, 5.0f, 0.5f}, {36408, 8192, 0}},
      {29, 0, 0, 0, 2, {3.3125f, 1.5625f, 4.40625f}, {20309, 23040, -455}},
      {29, 0, 0, 0, 1, {7.7421875f, -0.6484375f, 6.53515625f}, {8142, 31040, 85}},
      {29, 0, 0, 0, 0, {10.0f, -2.0f, 7.0f}, {0, 32768, 3640}},
      {43, 0, 5, 2, 4, {1.0f, 8.0f, 3.0f}, {100, 16384, 300}},
      {43, 0, 5, 2, 2, {-1.5f, 8.0f, 1.75f}, {100, 12288, 300}},
      {43, 0, 5, 2, 1, {-2.984375f, 8.0f, 1.0078125f}, {100, 9856, 300}},
      {43, 0, 5, 2, 0, {-4.0f, 8.0f, 0.5f}, {100, 8192, 300}},
      {44, 1, 2, 0, 4, {7.0f, 2.0f, 9.0f}, {100, 200, 300}},
      {44, 1, 2, 0, 2, {7.0f, 3.5f, 9.0f}, {100, 200, 300}},
      {44, 1, 2, 0, 1, {7.0f, 4.25f, 9.0f}, {100, 200, 300}},
      {44, 1, 2, 0, 0, {7.0f, 5.0f, 9.0f}, {100, 200, 300}},
      {45, 0, 4, 0, 4, {7.0f, 8.0f, 9.0f}, {100, 200, -5461}},
      {45, 0, 4, 0, 2, {7.0f, 8.0f, 9.0f}, {100, 200, -2730}},
      {45, 0, 4, 0, 1, {7.0f, 8.0f, 9.0f}, {100, 200, -1109}},
      {45, 0, 4, 0, 0, {7.0f, 8.0f, 9.0f}, {100, 200, 0}},

  };
  loop_total = 4;
  // The entity is reset before each case. The start values 7, 8, 9 and 100, 200, 300 differ from
  // the key values, so an axis that a selector must leave alone shows up if it was written.
  for (const auto& c : cases) {
    WorldEntity& e = world.entity(2, 1);
    e.position = {7, 8, 9};
    e.angle[0] = 100;
    e.angle[1] = 200;
    e.angle[2] = 300;
    // The drawn yaw is a second copy of angle[1]. It starts out equal, so the last check holds
    // both when the selector turns y and when it doesn't.
    e.draw_yaw = 200;
    loop_left = c.left;
    const std::string at = std::to_string(c.selector) + "/" + std::to_string(c.b2) + " left " + std::to_string(c.left);
    ASSERT_TRUE(control({c.selector, c.b2, c.b3, c.b4})) << at;
    EXPECT_FLOAT_EQ(e.position.x, c.position[0]) << at;
    EXPECT_FLOAT_EQ(e.position.y, c.position[1]) << at;
    EXPECT_FLOAT_EQ(e.position.z, c.position[2]) << at;
    EXPECT_EQ(e.angle[0], c.angle[0]) << at;
    EXPECT_EQ(e.angle[1], c.angle[1]) << at;
    EXPECT_EQ(e.angle[2], c.angle[2]) << at;
    EXPECT_EQ(e.draw_yaw, c.angle[1]) << at;
  }
}

// With a total of 0 there is no progress to compute. C++ leaves the conversion of an infinite or
// NaN float to an integer undefined, so the expected result has to be pinned to one value, the
// lowest 32-bit integer.
TEST_F(OwnerPlacement, AZeroLoopTotalGivesTheInvalidAngleNotAnOverflow) {
  own(2, 1);
  ASSERT_TRUE(control({27, 0, 0, 10, 10, 10}));
  loop_left = 1;
  loop_total = 0;
  ASSERT_TRUE(control({31, 1}));
  // Written as a subtraction because 2147483648 doesn't fit a 32-bit int, so a plain minus in
  // front of it wouldn't give an int constant.
  EXPECT_EQ(world.entity(2, 1).angle[1], -2147483647 - 1);
}

// Selector 5 stores steps in tenths, 12 stores the signs and 2 adds the signed steps to the owner.
// Selector 7 places it in hundredths instead, and 10 does so for one axis.
TEST_F(OwnerPlacement, StepsSignsAndAbsolutePlacement) {
  own(1, 2);
  WorldEntity& e = npc_with_work(2);
  e.position = {1, 1, 1};
  e.enemy_work.px = 1;
  // Tenths: 10, 20 and 5 are 1, 2 and 0.5. Nothing moves until selector 2 runs.
  ASSERT_TRUE(control({5, 10, 20, 5}));   // steps (1, 2, 0.5)
  ASSERT_TRUE(control({12, 0, 1, 0}));    // y negated
  ASSERT_TRUE(control({2}));
  EXPECT_FLOAT_EQ(e.position.x, 2.0f);
  EXPECT_FLOAT_EQ(e.position.y, -1.0f);
  EXPECT_FLOAT_EQ(e.position.z, 1.5f);
  EXPECT_FLOAT_EQ(e.enemy_work.px, 2.0f);  // the work moves by the same steps
  EXPECT_EQ(e.enemy_work.opx, 0.0f);       // its saved copy does not

  // An absolute placement still goes through the signs that selector 12 stored, so 200 hundredths
  // land at y = -2. Unlike the step above, it writes the work's saved position together with the
  // current one.
  ASSERT_TRUE(control({7, 0x2C, 0x01, 0xC8, 0x00, 0x32, 0x00}));  // (3, -2, 0.5): y sign still set
  EXPECT_FLOAT_EQ(e.position.x, 3.0f);
  EXPECT_FLOAT_EQ(e.position.y, -2.0f);
  EXPECT_FLOAT_EQ(e.enemy_work.opy, -2.0f);
  EXPECT_FLOAT_EQ(e.enemy_work.pz, 0.5f);

  // One component; an axis above 2 changes nothing and is still applied.
  ASSERT_TRUE(control({10, 0, 0, 0xF4, 0x01}));
  EXPECT_FLOAT_EQ(e.position.x, 5.0f);
  EXPECT_FLOAT_EQ(e.enemy_work.px, 5.0f);
  ASSERT_TRUE(control({10, 3, 0, 0xF4, 0x01}));
  EXPECT_FLOAT_EQ(e.position.x, 5.0f);
  EXPECT_FLOAT_EQ(e.position.y, -2.0f);
  EXPECT_FLOAT_EQ(e.position.z, 0.5f);
}

// The angle counterparts: 6 stores steps, 13 stores signs, 3 adds the signed steps and 11 sets
// angles outright. Setting also goes through the signs, so 90 degrees on the negated x becomes
// -16384.
TEST_F(OwnerPlacement, AnglesStepAndSetOnEntitiesAndThePlayer) {
  own(1, 0);
  WorldEntity& e = npc_with_work(0);
  // The halving comes after the conversion: 2 degrees is 364 of 65536, and 364 >> 1 is 182.
  // Selector 11 doesn't halve, so its 1 degree is 182 as well.
  ASSERT_TRUE(control({6, 2, 4, 90}));   // steps deg(b) >> 1: 182, 364, 8192
  EXPECT_EQ(world.task_worlds[0].ang_step[2], 8192);
  ASSERT_TRUE(control({13, 1, 0, 0}));
  ASSERT_TRUE(control({3}));
  EXPECT_EQ(e.angle[0], -182);
  EXPECT_EQ(e.angle[1], 364);
  EXPECT_EQ(e.draw_yaw, 364);
  ASSERT_TRUE(control({11, 90, 180, 1}));
  EXPECT_EQ(e.angle[0], -16384);
  EXPECT_EQ(e.angle[1], 32768);
  EXPECT_EQ(e.draw_yaw, 32768);
  EXPECT_EQ(e.enemy_work.ay, 32768);
  EXPECT_EQ(e.enemy_work.oaz, 182);

  // The player's yaw is in pose.word. The y step of 364 is still the one stored while the npc was
  // the owner, which is why no new selector 6 is needed here.
  own(0, 0);
  pose.word = 0x100;
  ASSERT_TRUE(control({13, 0, 0, 0}));
  ASSERT_TRUE(control({3}));
  EXPECT_EQ(pose.word, 0x100u + 364u);
  ASSERT_TRUE(control({11, 0, 90, 0}));
  EXPECT_EQ(pose.word, 16384u);
}

// The capture stores the owner's angle as a key in degrees: 0xC000 is 49152, three quarters of
// 65536, so 270. A third byte of 1 asks for the signed form, where the same direction reads -90.
TEST_F(OwnerPlacement, CapturedAnglesComeBackInDegrees) {
  const struct {
    std::int32_t kind;
    std::uint8_t half_turn;
    float y;
  } cases[] = {{2, 0, 270.0f}, {2, 1, -90.0f}, {0, 0, 270.0f}, {0, 1, -90.0f}};
  for (const auto& c : cases) {
    own(c.kind, 0);
    world.entity(2, 0).angle[1] = 0xC000;
    world.entity(2, 0).angle[0] = -0x4000;
    pose.word = 0xC000;
    ASSERT_TRUE(control({49, 1, c.half_turn}));
    EXPECT_FLOAT_EQ(world.task_worlds[0].ang_keys[1].y, c.y) << c.kind << " " << int(c.half_turn);
  }
  // The last case captured the player, which fills x with 0 even though the room object's captures
  // before it had stored its tilt in the same key.
  EXPECT_FLOAT_EQ(world.task_worlds[0].ang_keys[1].x, 0.0f);
  own(2, 0);
  ASSERT_TRUE(control({49, 1, 0}));
  // -0x4000 is a quarter turn backwards. In the unsigned form it wraps to 0xC000 and reads 270,
  // not -90.
  EXPECT_FLOAT_EQ(world.task_worlds[0].ang_keys[1].x, 270.0f);

  world.entity(2, 0).position = {1, 2, 3};
  ASSERT_TRUE(control({48, 3}));
  EXPECT_FLOAT_EQ(world.task_worlds[0].pos_keys[3].z, 3.0f);
}

// A task has four keys, 0 to 3. Storing a key from operands (26, 27) and capturing one from the
// owner (48, 49) throw different texts, so both pairs are listed.
TEST_F(OwnerPlacement, KeyIndicesAboveThreeThrow) {
  const struct {
    std::vector<std::uint8_t> operands;
    const char* text;
  } cases[] = {
      {{26, 4, 0, 0, 0, 0, 0, 0, 0}, "interpolation key outside original task table"},
      {{27, 9, 0, 0, 0, 0}, "interpolation key outside original task table"},
      {{48, 4}, "captured interpolation key outside original task table"},
      {{49, 4, 0}, "captured interpolation key outside original task table"},
  };
  for (const auto& c : cases) {
    try {
      control(c.operands);
      // Reached when the command returned without throwing. The selector in the message names the
      // failing case, and the loop goes on with the next one.
      ADD_FAILURE() << int(c.operands[0]);
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
}

TEST_F(OwnerPlacement, FlagSelectorsReachThePlayerWordAndTheWork) {
  own(0, 0);
  // A reference and not a copy, so the checks below read the word that the commands change.
  std::uint32_t& player = reinterpret_cast<std::uint32_t&>(world.flag_substitutes.bank13);
  player = 0;
  const struct {
    std::uint8_t operation;
    std::uint32_t after;
  } steps[] = {{1, 0x118}, {2, 0x100}, {3, 0x118}, {0, 0}, {7, 0}};
  // The steps share one word and must stay in this order. Operation 2 starts from the 0x118 that
  // operation 1 left and ends at 0x100, and operation 7 starts from 0 and leaves it at 0.
  for (const auto& s : steps) {
    ASSERT_TRUE(control({23, s.operation}));
    EXPECT_EQ(player, s.after) << int(s.operation);
  }
  // Selector 41 drives bit 0x40000 and 46 drives 0x20. Clearing the first has to leave the second
  // standing, which the 0x20 afterwards shows.
  ASSERT_TRUE(control({41, 1, 0}));
  ASSERT_TRUE(control({46, 0, 1}));
  EXPECT_EQ(player, 0x40020u);
  ASSERT_TRUE(control({41, 0, 0}));
  EXPECT_EQ(player, 0x20u);

  own(1, 4);
  WorldEntity& e = npc_with_work(4);
  ASSERT_TRUE(control({23, 1}));
  ASSERT_TRUE(control({46, 1, 0}));
  // 0x118 from selector 23 and 0x20 from 46 share the work's word. The 0x20 bit is also copied
  // into the entity's mirror, while the 0x40000 mirror stays 0 because 41 wasn't used on this npc.
  EXPECT_EQ(e.enemy_work.flg, 0x138u);
  EXPECT_EQ(e.flg_20_mirror, 1);
  EXPECT_EQ(e.flg_40000_mirror, 0);

  // A room object has no flag word: nothing changes, the selector is applied.
  own(2, 4);
  ASSERT_TRUE(control({23, 1}));
  EXPECT_EQ(player, 0x20u);
}

TEST_F(OwnerPlacement, VariantCounterWordsAndNodeFlags) {
  own(1, 5);
  WorldEntity& e = npc_with_work(5);
  // Selector 50 replaces the low byte and keeps the byte above it. The extra 0x7A shows that the
  // variant is also cut to 16 bits: 0x7A1234 with 0x56 becomes 0x1256.
  e.variant = 0x7A1234;
  e.enemy_work.type = 0xAB12;
  ASSERT_TRUE(control({50, 0x56}));
  EXPECT_EQ(e.variant, 0x1256);
  EXPECT_EQ(e.enemy_work.type, 0xAB56);

  // Counter words only for an npc whose motions the world plays.
  EXPECT_FALSE(control({14, 9}));
  e.native_enemy = 1;
  ASSERT_TRUE(control({14, 9}));
  ASSERT_TRUE(control({21, 7}));
  EXPECT_EQ(e.enemy_work.ct3, 9);
  EXPECT_EQ(e.enemy_work.ct1, 7);

  // Node flags: bit 0x2 of the word; an index at the list's end is reported once.
  EXPECT_FALSE(control({42, 0, 0}));
  // Before this the list was empty and selector 42 was refused. A b2 of 0 sets the bit and 1
  // clears it; the 0x10 already in node 1 must survive both.
  e.node_flags = {0, 0x10};
  ASSERT_TRUE(control({42, 0, 1}));
  EXPECT_EQ(e.node_flags[1], 0x12u);
  ASSERT_TRUE(control({42, 1, 1}));
  EXPECT_EQ(e.node_flags[1], 0x10u);
  ASSERT_TRUE(control({42, 0, 2}));
  ASSERT_TRUE(control({42, 0, 2}));
  EXPECT_EQ(world.diagnostics.count("Common_controll 42: owP-Index ausserhalb des Modells"), 1u);
  own(2, 5);
  EXPECT_FALSE(control({42, 0, 0}));
  // The player's node flags are those of its motion pose.
  own(0, 0);
  world.player_model.motion_pose.node_flags = {0, 0, 0};
  ASSERT_TRUE(control({42, 0, 2}));
  EXPECT_EQ(world.player_model.motion_pose.node_flags[2], 0x2u);
}

TEST_F(OwnerPlacement, UnlistedSelectorsAreRefusedAndEventPositionsNeedTheInterpreter) {
  own(2, 0);
  // Plain refusals leave no diagnostic, and selector 0 is accepted. The empty check has to come
  // before 51 and 52, which do record one when the World has no interpreter.
  for (std::uint8_t selector : {1, 20, 37, 39, 255}) EXPECT_FALSE(control({selector, 0, 0, 0, 0})) << int(selector);
  EXPECT_TRUE(world.diagnostics.empty());
  EXPECT_TRUE(control({0}));
  EXPECT_FALSE(control({52, 0}));
  EXPECT_FALSE(control({51, 0, 0, 0}));
  EXPECT_EQ(world.diagnostics.count("Common_controll 51/52: sys->evt_posno ohne EventVm"), 1u);
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

// An effect owner placed absolutely keeps the floor level of its new height
// in its work, by the owner control command and by the player control's place.
TEST_F(OwnerPlacement, AbsolutePlacementGivesAnEffectItsFloorLevel) {
  // A negative result means no slot was given. The test stops there, since the slot is used as an
  // index below.
  const std::int32_t slot = world.alloc_effect_slot(0);
  ASSERT_GE(slot, 0);
  own(4, slot);
  world.floor_heights[5] = 3.0f;  // level 3 from height 3 up
  EffectSprite& sprite = world.eff[static_cast<std::size_t>(slot)].sprite;
  ASSERT_TRUE(control({7, 100, 0, 0xF4, 0x01, 0, 0}));  // (1, 5, 0)
  EXPECT_EQ(sprite.flr_no, 3);
  EXPECT_FLOAT_EQ(sprite.py, 5.0f);
  ASSERT_TRUE(control({7, 100, 0, 100, 0, 0, 0}));      // (1, 1, 0)
  EXPECT_EQ(sprite.flr_no, 0);
  EventCommand place;
  place.code = 100;
  // 0x012C is 300 hundredths, exactly the height where level 3 begins, so this placement also
  // proves that the boundary belongs to the upper level.
  place.bytes = {100, 7, 0, 0, 0x2C, 0x01, 0, 0};        // (0, 3, 0)
  ASSERT_TRUE(world.execute_event_command(place));
  EXPECT_EQ(sprite.flr_no, 3);
  EXPECT_TRUE(world.diagnostics.empty());
  // The player placed absolutely: its record, the World's copy and its floor.
  own(0, 0);
  ASSERT_TRUE(control({7, 100, 0, 0xF4, 0x01, 0, 0}));
  EXPECT_FLOAT_EQ(pose.y, 5.0f);
  EXPECT_FLOAT_EQ(world.player_state.position.x, 1.0f);
  EXPECT_EQ(world.player_cells.floor, 3);
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

// A realized plain model of three nodes for entity (kind, index); node 1
// rests at (10, 20, 30) turned (100, 200, 300).
void realize_model(World& world, std::uint32_t kind, std::uint32_t index) {
  // Three nodes allow a root, the owner's node and a further one for selector 38. The resting pose
  // of node 1 is far from the operands used, so a step taken from it can be told from one taken
  // from an override.
  RoomActor actor;
  actor.kind = kind;
  actor.index = index;
  actor.node_poses.resize(3);
  actor.node_poses[1] = ModelPose{{10, 20, 30}, {100, 200, 300}};
  world.room_actors.push_back(std::move(actor));
  world.entity(kind, index);
}

// The node selectors: the override from operands, steps from the node's pose
// now, one component, the root zeroed, another control's node and node
// angles; a live, unscripted enemy work takes the value in its node record.
TEST_F(OwnerPlacement, NodeSelectorsOverrideTheNodeOrWriteTheLiveWork) {
  realize_model(world, 2, 3);
  own(2, 3);
  world.task_worlds[0].owner_node = 1;
  WorldEntity& e = world.entity(2, 3);
  // at() throws when the node has no override, so a selector that wrote nothing fails the test
  // here. The array makes the three components comparable in one check.
  const auto position = [&e](std::uint32_t node) {
    const ModelNodeOverride& o = e.node_overrides.at(node);
    EXPECT_TRUE(o.use_position);
    return std::array<float, 3>{o.position[0], o.position[1], o.position[2]};
  };
  ASSERT_TRUE(control({12, 1, 0, 0}));                          // x negated
  ASSERT_TRUE(control({8, 100, 0, 200, 0, 50, 0}));
  EXPECT_EQ(position(1), (std::array<float, 3>{-1.0f, 2.0f, 0.5f}));
  EXPECT_FALSE(e.node_overrides.at(1).use_angle);
  ASSERT_TRUE(control({5, 10, 20, 5}));                         // steps (1, 2, 0.5), x negated
  // The step starts from the override just written: -1 - 1 = -2. From the resting pose x would
  // have been 9.
  ASSERT_TRUE(control({17}));
  EXPECT_EQ(position(1), (std::array<float, 3>{-2.0f, 4.0f, 1.0f}));
  ASSERT_TRUE(control({6, 2, 4, 90}));                          // angle steps 182, 364, 8192
  // No angle override exists yet, so this first turn starts from the resting angles and leaves 100
  // + 182. The next one builds on that result.
  ASSERT_TRUE(control({18}));
  EXPECT_TRUE(e.node_overrides.at(1).use_angle);
  EXPECT_EQ(e.node_overrides.at(1).angle[0], 100 + 182);
  EXPECT_EQ(e.node_overrides.at(1).angle[2], 300 + 8192);
  ASSERT_TRUE(control({19}));                                   // both steps at once
  EXPECT_EQ(position(1), (std::array<float, 3>{-3.0f, 6.0f, 1.5f}));
  EXPECT_EQ(e.node_overrides.at(1).angle[1], 200 + 2 * 364);
  ASSERT_TRUE(control({22, 2, 0, 0xF4, 0x01}));                 // z := 5, from the override
  EXPECT_EQ(position(1), (std::array<float, 3>{-3.0f, 6.0f, 5.0f}));
  ASSERT_TRUE(control({22, 3, 0, 0xF4, 0x01}));                 // no axis 3
  EXPECT_EQ(position(1), (std::array<float, 3>{-3.0f, 6.0f, 5.0f}));
  ASSERT_TRUE(control({36}));
  EXPECT_EQ(position(0), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
  // Selector 38 brings its own signs. The task's x sign from selector 12 is still set, yet x comes
  // out as +1.
  ASSERT_TRUE(control({38, 2, 2, 100, 0, 100, 0, 100, 0}));     // control 2, y negated by b3
  EXPECT_EQ(position(2), (std::array<float, 3>{1.0f, -1.0f, 1.0f}));
  ASSERT_TRUE(control({13, 0, 0, 1}));
  ASSERT_TRUE(control({9, 90, 0, 1}));
  EXPECT_EQ(e.node_overrides.at(1).angle[0], 16384);
  EXPECT_EQ(e.node_overrides.at(1).angle[2], -182);
  ASSERT_TRUE(control({15, 0, 90, 0}));                         // node 0 and the entity's rotation
  EXPECT_EQ(e.node_overrides.at(0).angle[1], 16384);
  EXPECT_EQ(e.angle[1], 16384);
  EXPECT_EQ(e.draw_yaw, 16384);
  ASSERT_TRUE(control({16, 90, 0, 0, 1}));                      // node 1, x negated by b5
  EXPECT_EQ(e.node_overrides.at(1).angle[0], -16384);
  EXPECT_THROW(control({38, 3, 0, 0, 0, 0, 0, 0, 0}), std::runtime_error);  // no control 3

  // The override write: straight into a live, unscripted work's node record.
  realize_model(world, 1, 6);
  WorldEntity& npc = npc_with_work(6);
  npc.enemy_driven = 1;
  npc.node_poses.resize(3);
  // Planted so that the erase can be seen: the direct write must remove the whole entry for the
  // node, angle included, or the override would go on hiding the record.
  npc.node_overrides[1].use_angle = true;
  own(1, 6);
  world.task_worlds[0].owner_node = 1;
  // The x sign from the room object's part is still stored in the task and would negate this
  // placement too.
  ASSERT_TRUE(control({12, 0, 0, 0}));
  ASSERT_TRUE(control({8, 100, 0, 200, 0, 50, 0}));
  EXPECT_EQ(npc.node_overrides.count(1), 0u);
  EXPECT_FLOAT_EQ(npc.node_poses[1].position[1], 2.0f);
  npc.event_motion = 1;  // scripted: the override entry stays
  ASSERT_TRUE(control({8, 100, 0, 200, 0, 50, 0}));
  ASSERT_EQ(npc.node_overrides.count(1), 1u);
  EXPECT_FLOAT_EQ(npc.node_overrides.at(1).position[2], 0.5f);
}

// Keys toward the position the interpreter chose for a slot: from the
// owner (52), or around a node of an npc with the fourth key mirrored in
// height (51); a slot past the table throws.
TEST_F(OwnerPlacement, KeysTowardAnEventPosition) {
  fixtures::EventRoomDesc desc = events_test::program(fixtures::EventScript().yield());
  desc.positions = {{0, 0, 0}, {10, 4, -6}};
  events_test::Room room(desc);
  // Slot 2 chooses position 1, (10, 4, -6). Slot 3 holds 7, past the two positions of this room,
  // and serves the failing cases below.
  room->enemy_position_slots[2] = 1;
  room->enemy_position_slots[3] = 7;
  world.event_vm = room.vm.get();
  EventTaskWorld& t = world.task_worlds[0];
  own(2, 1);
  world.entity(2, 1).position = {1, 2, 3};
  ASSERT_TRUE(control({52, 2}));
  EXPECT_FLOAT_EQ(t.pos_keys[0].z, 3.0f);
  EXPECT_FLOAT_EQ(t.pos_keys[1].x, 10.0f);

  EXPECT_FALSE(control({51, 8, 0, 2}));  // npc 8 has no node
  EXPECT_EQ(world.diagnostics.count("Common_controll 51: owP[v1] des Gegners ohne nativen Knoten"), 1u);
  world.entity(1, 8).position = {2, 5, 4};
  ASSERT_TRUE(control({51, 8, 0, 2}));
  // Key 2 lies halfway between the node and the event position in x and z, (2 + 10) / 2 = 6 and (4
  // - 6) / 2 = -1, but takes the event position's height of 4, not the mean of 4.5. Key 3 is the
  // node with y negated.
  const NJS_VECTOR expected[4] = {{2, 5, 4}, {2, 5, 4}, {6, 4, -1}, {2, -5, 4}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(t.pos_keys[k].x, expected[k].x) << k;
    EXPECT_FLOAT_EQ(t.pos_keys[k].y, expected[k].y) << k;
    EXPECT_FLOAT_EQ(t.pos_keys[k].z, expected[k].z) << k;
  }
  // Two ways to fail with one text: slot 3 exists but names a position the room lacks, and slot 4
  // lies past the four slots.
  for (const std::vector<std::uint8_t>& bad : {std::vector<std::uint8_t>{52, 3}, {52, 4}, {51, 8, 0, 4}}) {
    try {
      control(bad);
      ADD_FAILURE() << int(bad[0]) << " " << int(bad.back());
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Common_controll 51/52: evt_posno outside rom->posp");
    }
  }
  // The interpreter belongs to the local room, which is destroyed at the end of this body, while
  // world lives on in the fixture.
  world.event_vm = nullptr;
}

// Selectors 11 and 3 on an effect owner turn its work on all three axes.
TEST_F(OwnerPlacement, EffectOwnersTakeAllThreeAngles) {
  const std::int32_t slot = world.alloc_effect_slot(0);
  ASSERT_GE(slot, 0);
  own(4, slot);
  const EffectSprite& sprite = world.eff[static_cast<std::size_t>(slot)].sprite;
  // No signs were stored in this test, so the angles land as given: 45 degrees is 8192.
  ASSERT_TRUE(control({11, 90, 180, 45}));
  EXPECT_EQ(sprite.ax, 16384);
  EXPECT_EQ(sprite.ay, 32768);
  EXPECT_EQ(sprite.az, 8192);
  ASSERT_TRUE(control({6, 0, 0, 2}));  // z step 182
  ASSERT_TRUE(control({3}));
  EXPECT_EQ(sprite.az, 8192 + 182);
  EXPECT_TRUE(world.diagnostics.empty());
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

// Selector 47 on the player poses its model now: without the model nothing
// happens; with it the player's node matrices are filled.
TEST_F(OwnerPlacement, PlayerModelRecomputeFillsItsNodeMatrices) {
  own(0, 0);
  ASSERT_TRUE(control({47}));
  EXPECT_TRUE(world.player_matrices.empty());
  const PlayerAsset asset(fixtures::sample_player_record(), false);
  world.player_asset = &asset;
  ASSERT_TRUE(control({47}));
  EXPECT_FALSE(world.player_matrices.empty());
  EXPECT_TRUE(world.diagnostics.empty());
  // The asset is local and is destroyed before the fixture's world, so the pointer is dropped
  // first.
  world.player_asset = nullptr;
}

}  // namespace
}  // namespace orvek
