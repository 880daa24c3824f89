// Event commands on the room's walls, floors and lights, the task key frames
// and vectors their blends read, the back colour, the screen fade and effects.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/back_color.h"
#include "events/event_records.h"
#include "world/world.h"

namespace orvek {
namespace {

// Commands are given as raw bytes, opcode first and 16-bit operands low byte first, executed by
// the world, and checked by reading the world's tables back. The fixture holds a small room whose
// table sizes decide which indices are valid. Blending commands also depend on the loop counters,
// which a test sets before it runs the command. Each test gets a new fixture, but within a test
// the commands build on each other's results, so their order matters.
class SceneryCommands : public ::testing::Test {
 protected:
  // These three are declared before world because its initializer takes their addresses.
  SceneSpawn pose{};
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  World world{&pose, &motion, &clock, nullptr, "", "", 0};
  // Progress of a blend: left equal to total gives the first key or vector, left 0 the second.
  std::int32_t loop_left = 0, loop_total = 0;

  void SetUp() override {
    CollisionWall wall;
    // Bit 0 is the active bit; 0x40 is there to show that the switches leave other bits alone.
    wall.flags = 0x41;
    wall.width = wall.depth = 2;
    world.room_walls = {wall, wall};
    // One more floor than walls, so index 2 is valid for a floor and past the end for a wall.
    world.sound_floors = {wall, wall, wall};
    world.room_lights.resize(2);
    world.cut_lights.resize(1);
  }

  bool run(std::vector<std::uint8_t> bytes) {
    EventCommand c;
    // The opcode is read before the move on the next line empties the vector. The byte list must
    // not be empty.
    c.code = bytes[0];
    c.bytes = std::move(bytes);
    c.loop_left = loop_left;
    c.loop_total = loop_total;
    return world.execute_event_command(c);
  }
};

TEST_F(SceneryCommands, SwitchesFlipOnlyTheActiveBitAndOnlyWallsAreRefreshed) {
  // The collision set is refreshed from the room walls by wall commands only.
  world.refresh_collision_walls();
  ASSERT_EQ(world.wall_set->room_walls.size(), 2u);
  // Serves as a marker: the collision copy keeps x at 0 through the floor commands and shows 5
  // once a wall command has refreshed it.
  world.room_walls[0].x = 5;
  ASSERT_TRUE(run({12, 2, 1}));
  EXPECT_EQ(world.sound_floors[2].flags, 0x40u);
  EXPECT_EQ(world.wall_set->room_walls[0].x, 0.0f);
  ASSERT_TRUE(run({12, 2, 0}));
  EXPECT_EQ(world.sound_floors[2].flags, 0x41u);

  // Any non-zero operand switches off, here 7; zero switches on again.
  ASSERT_TRUE(run({10, 1, 7}));
  EXPECT_EQ(world.room_walls[1].flags, 0x40u);
  EXPECT_EQ(world.wall_set->room_walls[0].x, 5.0f);
  EXPECT_EQ(world.wall_set->room_walls[1].flags & 1u, 0u);
  ASSERT_TRUE(run({10, 1, 0}));
  EXPECT_EQ(world.room_walls[1].flags, 0x41u);
}

// The operands are the index, a 16-bit attribute, four tag bytes and the shape. 0x34, 0x12 reads
// as 0x1234, and 0x01, 0x80 has to stay 0x8001 without sign extension.
TEST_F(SceneryCommands, ShapingWritesTheWordsOfTheRecord) {
  ASSERT_TRUE(run({123, 1, 0x34, 0x12, 5, 6, 7, 8, 3}));
  ASSERT_TRUE(run({124, 0, 0x01, 0x80, 1, 2, 3, 4, 9}));
  const struct {
    const CollisionWall& wall;
    std::uint32_t attribute, shape;
    std::array<std::uint32_t, 4> tags;
  } rows[] = {{world.room_walls[1], 0x1234, 3, {5, 6, 7, 8}}, {world.sound_floors[0], 0x8001, 9, {1, 2, 3, 4}}};
  for (const auto& r : rows) {
    EXPECT_EQ(r.wall.attribute, r.attribute);
    EXPECT_EQ(r.wall.shape, r.shape);
    EXPECT_EQ(r.wall.tags, r.tags);
    EXPECT_EQ(r.wall.flags, 0x41u);
  }
}

// Each case uses the first index past its table: 2 for walls and room lights, 3 for floors, 1 for
// cut lights.
TEST_F(SceneryCommands, IndicesPastTheTablesThrow) {
  const struct {
    std::vector<std::uint8_t> bytes;
    const char* text;  // null: the standard out-of-range error
  } cases[] = {
      {{10, 2, 0}, "script wall outside table"},
      {{12, 3, 0}, "world floor outside original room table"},
      {{124, 3, 0, 0, 0, 0, 0, 0, 0}, "world floor outside original room table"},
      {{185, 2, 0, 0, 0, 0, 0, 0, 0, 0}, "script ground position outside wall table"},
      {{53, 0, 1, 1}, "script light outside table"},
      {{53, 0, 2, 0}, "script light outside table"},
      {{75, 2, 1, 1}, "script light type outside table"},
      {{123, 2, 0, 0, 0, 0, 0, 0, 0}, nullptr},
      {{187, 2}, nullptr},
      {{120, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, nullptr},
      {{116, 2, 0}, nullptr},
  };
  // std::out_of_range is a logic_error and not a runtime_error, so the two handlers cannot take
  // each other's cases.
  for (const auto& c : cases) {
    try {
      run(c.bytes);
      ADD_FAILURE() << int(c.bytes[0]);
    } catch (const std::out_of_range&) {
      EXPECT_EQ(c.text, nullptr) << int(c.bytes[0]);
    } catch (const std::runtime_error& e) {
      ASSERT_NE(c.text, nullptr) << int(c.bytes[0]) << " " << e.what();
      EXPECT_STREQ(e.what(), c.text);
    }
  }
  // A refused index must not have grown the tables.
  EXPECT_EQ(world.room_walls.size(), 2u);
  EXPECT_EQ(world.sound_floors.size(), 3u);
}

TEST_F(SceneryCommands, GroundPositionsFromOperandsAndFromTheBlendedVectors) {
  // Coordinates are unsigned hundredths, with the signs in a separate byte: bits 0, 1 and 2 negate
  // x, y and z. The 2 therefore turns 50 into -0.5, while 1000 stays 10.
  ASSERT_TRUE(run({185, 0, 0, 2, 0xE8, 0x03, 0x32, 0, 0x19, 0}));  // (10, -0.5, 0.25)
  EXPECT_FLOAT_EQ(world.room_walls[0].x, 10.0f);
  EXPECT_FLOAT_EQ(world.room_walls[0].y, -0.5f);
  EXPECT_FLOAT_EQ(world.room_walls[0].z, 0.25f);

  // vec_a (2, -4, 6), vec_b (10, 0.5, -2); numpy's Catmull-Rom of (b, b, a, a).
  ASSERT_TRUE(run({186, 2, 200, 0, 0x90, 1, 0x58, 2, 0, 4, 0xE8, 3, 50, 0, 200, 0}));
  const struct {
    std::int32_t left;
    float x, y, z;
  } cases[] = {{4, 2, -4, 6}, {1, 8.375f, -0.4140625f, -0.375f}, {0, 10, 0.5f, -2}};
  // With 1 of 4 left the curve parameter is 0.25, which gives vec_a a weight of 0.203125: x is 10
  // - 8 * 0.203125 = 8.375.
  loop_total = 4;
  for (const auto& c : cases) {
    loop_left = c.left;
    ASSERT_TRUE(run({187, 1}));
    EXPECT_FLOAT_EQ(world.room_walls[1].x, c.x) << c.left;
    EXPECT_FLOAT_EQ(world.room_walls[1].y, c.y) << c.left;
    EXPECT_FLOAT_EQ(world.room_walls[1].z, c.z) << c.left;
  }
}

TEST_F(SceneryCommands, LightsTakeSwitchesTypesColoursAndKeyBlends) {
  // The operands are off, index and table: zero means the room lights, any other value the cut
  // lights, as the 5 in the next command shows.
  ASSERT_TRUE(run({53, 0, 1, 0}));
  ASSERT_TRUE(run({53, 1, 0, 5}));
  EXPECT_EQ(world.room_lights[1].flags & 1u, 1u);
  EXPECT_EQ(world.cut_lights[0].flags & 1u, 0u);
  ASSERT_TRUE(run({75, 1, 4, 200}));
  EXPECT_EQ(world.room_lights[1].words[0], 4u);
  EXPECT_EQ(world.room_lights[1].words[1], 200u);

  // Five 16-bit hundredths follow the index and table: 0xF4, 1 is 500 and gives 5; 0x10, 0x27 is
  // 10000 and gives 100.
  ASSERT_TRUE(run({120, 0, 1, 0, 100, 0, 50, 0, 0xF4, 1, 0x10, 0x27, 0x88, 0x13}));
  const float colour[5] = {1, 0.5f, 5, 100, 50};
  for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(world.cut_lights[0].values_b[k], colour[k]) << k;

  // Key frames from hundredths (115) and from bytes (168, the fifth values kept).
  ASSERT_TRUE(run({115, 0, 100, 0, 200, 0, 44, 1, 144, 1, 244, 1, 0, 0, 0, 0, 0, 0, 0, 0, 50, 0}));
  ASSERT_TRUE(run({168, 9, 8, 7, 6, 1, 2, 3, 4}));
  // The run helper sets no task, so the keys land in the record of task 0.
  const EventTaskWorld& t = world.task_worlds[0];
  EXPECT_EQ(t.key_a[0], 9.0f);
  EXPECT_EQ(t.key_a[4], 5.0f);
  EXPECT_EQ(t.key_b[3], 4.0f);
  EXPECT_EQ(t.key_b[4], 0.5f);
  loop_total = 2;
  const struct {
    std::int32_t left;
    float values[5];
  } blends[] = {{2, {9, 8, 7, 6, 5}}, {0, {1, 2, 3, 4, 0.5f}}, {1, {5, 5, 5, 5, 2.75f}}};
  // This blend is linear, unlike the one for vectors: halfway, 9 and 1 give 5, and the fifth
  // values 5 and 0.5 give 2.75.
  for (const auto& b : blends) {
    loop_left = b.left;
    ASSERT_TRUE(run({116, 0, 0}));
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(world.room_lights[0].values_b[k], b.values[k]) << b.left << " " << k;
  }
}

TEST_F(SceneryCommands, BackColourWithDelay) {
  ASSERT_TRUE(run({171, 0x11, 0x22, 0x33, 0x80, 6}));
  EXPECT_EQ(back_color(), 0x11223380u);
  EXPECT_EQ(world.back_colour_delay, 6);
}

TEST_F(SceneryCommands, ScreenFadeGoesToTheHookElseIsReported) {
  ASSERT_TRUE(run({54, 0xFF, 0, 0, 0x80, 30}));
  // Without a hook the command still counts as handled and leaves one diagnostic.
  EXPECT_EQ(world.diagnostics.count("gkFadeSet: gkSetScreenFade ohne Besitzer"), 1u);
  std::vector<std::pair<std::uint32_t, std::int32_t>> fades;
  world.screen_fade = [&](std::uint32_t colour, std::int32_t frames) { fades.emplace_back(colour, frames); };
  ASSERT_TRUE(run({54, 0x10, 0x20, 0x30, 0x40, 12}));
  // Exactly one entry also shows that the earlier fade was not kept and replayed when the hook was
  // set.
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_EQ(fades[0].first, 0x10203040u);
  EXPECT_EQ(fades[0].second, 12);
}

TEST_F(SceneryCommands, EffectsByIdAndSlotEdits) {
  // An effect without its routine is the world's honest gap; the command is applied.
  ASSERT_TRUE(run({44, 0, 0xFF, 0xFF}));
  // The id is a 16-bit operand, so 0xFF, 0xFF appears in the diagnostic as 65535.
  EXPECT_EQ(world.diagnostics.count("gkEff65535"), 1u);

  world.eff.resize(3);
  // Operand 0 hides the effect and 1 shows it; the slot byte and the sprite flag have to change
  // together.
  ASSERT_TRUE(run({67, 2, 0}));
  EXPECT_EQ(world.eff[2].slot_tail[kSlotHiddenByte], 1);
  EXPECT_EQ(world.eff[2].sprite.flg2, 0x1000000u);
  ASSERT_TRUE(run({67, 2, 1}));
  EXPECT_EQ(world.eff[2].slot_tail[kSlotHiddenByte], 0);
  EXPECT_EQ(world.eff[2].sprite.flg2, 0u);
  ASSERT_TRUE(run({145, 1, 9}));
  EXPECT_EQ(world.eff[1].sprite.ct0, 9);
  ASSERT_TRUE(run({173, 1, 4}));
  EXPECT_EQ(world.eff[1].sprite.type, 4);
  // The new type must also be visible through the entity lookup, not just in the sprite.
  EXPECT_EQ(world.entity(4, 1).variant, 4);
  ASSERT_TRUE(run({209, 0, 0, 2, 200, 0, 50, 0, 100, 0}));
  // The same sign byte as for ground positions: 5 has bits 0 and 2 set, so x and z become -1 and
  // -0.25.
  ASSERT_TRUE(run({210, 0, 0, 5, 100, 0, 0, 0, 25, 0}));
  const EffectSlot& s = world.eff[0];
  const float scale[3] = {2, -0.5f, 1}, offset[3] = {-1, 0, -0.25f};
  const float drawn[3] = {s.sprite.sx, s.sprite.sy, s.sprite.sz}, base[3] = {s.sprite.bsx, s.sprite.bsy, s.sprite.bsz};
  const float lo[3] = {s.sprite.lox, s.sprite.loy, s.sprite.loz};
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(s.slot_scale[k], scale[k]);
    EXPECT_FLOAT_EQ(drawn[k], scale[k]);
    EXPECT_FLOAT_EQ(base[k], scale[k]);
    EXPECT_FLOAT_EQ(s.link_offset[k], offset[k]);
    EXPECT_FLOAT_EQ(lo[k], offset[k]);
  }
  for (std::uint8_t code : {67, 145, 173, 209, 210}) {
    try {
      // Ten bytes are enough for the longest of these commands, so the error comes from index 3
      // and not from missing operands.
      run({code, 3, 0, 0, 0, 0, 0, 0, 0, 0});
      ADD_FAILURE() << int(code);
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "script effect outside original room table");
    }
  }
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

TEST_F(SceneryCommands, AmbientSlotsAndTheFillColour) {
  // Colour bytes are tenths, so 255 gives 25.5. Slot 3 is the last one, and slot 4 below throws.
  ASSERT_TRUE(run({68, 10, 5, 255, 3}));
  EXPECT_FLOAT_EQ(world.ambient_channels.colours[3][0], 1.0f);
  EXPECT_FLOAT_EQ(world.ambient_channels.colours[3][1], 0.5f);
  EXPECT_FLOAT_EQ(world.ambient_channels.colours[3][2], 25.5f);
  EXPECT_THROW(run({68, 1, 1, 1, 4}), std::runtime_error);

  // 76 sets the fill colour and its st_flg bit, or only clears the bit.
  std::uint32_t& st_flg = world.flag_substitutes.bank5;
  ASSERT_TRUE(run({76, 0x11, 0x22, 0x33, 0x44, 0}));
  EXPECT_EQ(world.fog_state.override_colour, 0x11223344u);
  EXPECT_EQ(st_flg, 0x100000u);
  // The colour operands are ignored when the last one is 1, so the earlier colour stays.
  ASSERT_TRUE(run({76, 0x55, 0x66, 0x77, 0x88, 1}));
  EXPECT_EQ(world.fog_state.override_colour, 0x11223344u);
  EXPECT_EQ(st_flg, 0u);

  // 169 blends the key frames by the task progress; the expected words are
  // numpy's float32 blend, truncated, shifted in without masking (a huge
  // progress gives the console's invalid integer).
  ASSERT_TRUE(run({168, 200, 100, 50, 255, 10, 20, 30, 40}));
  const struct {
    std::int32_t left, total;
    std::uint32_t colour;
  } rows[] = {{3, 3, 0xC86432FFu}, {0, 3, 0x0A141E28u}, {1, 3, 0x492E246Fu}, {1, 0, 0x80000000u}};
  // With 1 of 3 left the first key weighs a third: 200 and 10 give 73.3, truncated to 0x49.
  for (const auto& r : rows) {
    loop_left = r.left;
    loop_total = r.total;
    ASSERT_TRUE(run({169}));
    EXPECT_EQ(world.fog_state.override_colour, r.colour) << r.left << "/" << r.total;
  }
  // A component above 255 spills into the next one up.
  ASSERT_TRUE(run({115, 0, 0x30, 0x75, 100, 0, 200, 0, 44, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Equal counters select the first key alone. Its 30000 hundredths are 300, or 0x12C; shifted
  // into the top byte, the 1 falls off the 32-bit word and 0x2C remains.
  loop_left = loop_total = 1;
  ASSERT_TRUE(run({169}));
  EXPECT_EQ(world.fog_state.override_colour, 0x2C010203u);
  EXPECT_EQ(st_flg, 0u);  // without an interpreter the flags stay
}

}  // namespace
}  // namespace orvek
