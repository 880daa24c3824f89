// The world-state services, called through the slots of the module tables
// the way an enemy module calls them, with the world current.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "bridge/module_tables.h"
#include "bridge/module_world_services.h"
#include "bridge_support.h"
#include "enemies/enemy_player.h"
#include "player/player_push.h"

namespace {

using orvek::NJS_VECTOR;

// The tables store their entries as plain void functions. F must be the exact signature of the
// service, since a call through another type is undefined, and n is not range checked.
template <typename F, typename Table>
F services_slot(const Table& table, std::size_t n) {
  return reinterpret_cast<F>(table.slot[n]);
}

// SetUp only prepares the world. Each test opens its own BindScope to make the world current, and
// binds the event interpreter itself when it needs one, so the behaviour without an interpreter
// can be tested too.
class ModuleWorldStateServices : public bridge_test::EnemyServiceTest {
 public:
  void SetUp() override {
    EnemyServiceTest::SetUp();
    serve();
  }
  const orvek::OneTimeModuleTables& once() {
    return orvek::one_time_module_tables(orvek::current_module_table_sources(world.zonzon_services));
  }
  // Returns a reference into the interpreter's flags, so an assignment to it sets up the bank a
  // service will read.
  std::uint32_t& bank(std::uint32_t n) { return room.vm->flags.word0(n); }

  bridge_test::EventRoom room{1, 2};
};

using FlagWord = std::uint32_t (*)(std::int32_t);
using FlagUpdate = std::int32_t (*)(std::int32_t, std::uint32_t, std::uint32_t);
using RmUpdate = void (*)(std::uint32_t, std::uint32_t);

// Both services take a set mask and then a clear mask, and differ in which one is applied last.
// From 0x0F0 with set 0x101 and clear 0x111, the update clears first, giving 0x0E0, then sets,
// giving 0x1E1. The room flags set first, giving 0x1F1, then clear, giving 0x0E0.
TEST_F(ModuleWorldStateServices, FlagWordsSetWinsInTheUpdateAndClearWinsInTheRoomFlags) {
  world.bind_event_vm(room.vm.get());
  orvek::BindScope scope(world);
  const auto word = services_slot<FlagWord>(once().en15, 9);
  const auto update = services_slot<FlagUpdate>(once().en15, 10);
  const auto rm_update = services_slot<RmUpdate>(once().en02, 4);
  struct Case {
    const char* name;
    std::int32_t index;
    std::uint32_t bank;  // 0: the world's pt_flg
  };
  for (const Case c : {Case{"gm_flg", 0, 11}, Case{"st_flg", 1, 5}, Case{"pt_flg", 2, 0}, Case{"ts_flg", 3, 12}}) {
    SCOPED_TRACE(c.name);
    // A reference, so the checks below see what the service wrote in the bank or in the world's
    // own word.
    std::uint32_t& w = c.bank ? bank(c.bank) : world.module_words.pt_flg;
    w = 0x0F0;
    EXPECT_EQ(update(c.index, 0x101, 0x111), 1);
    EXPECT_EQ(w, 0x1E1u) << "bit 0 in both stays set, bit 4 is cleared";
    EXPECT_EQ(word(c.index), 0x1E1u);
  }
  bank(4) = 0x0F0;
  rm_update(0x101, 0x111);
  EXPECT_EQ(bank(4), 0x0E0u) << "bit 0 in both ends clear";
  EXPECT_TRUE(world.diagnostics.empty());
}

// Index 2 needs no interpreter because its word lives in the world; index 0 needs one, reads as 0
// without it and files the report.
TEST_F(ModuleWorldStateServices, FlagWordsWithoutAnInterpreterOrOutsideTheTableReport) {
  orvek::BindScope scope(world);
  const auto word = services_slot<FlagWord>(once().en15, 9);
  const auto update = services_slot<FlagUpdate>(once().en15, 10);
  const char* text = "sys->gm_flg/st_flg/ts_flg: EventVm nicht gebunden";
  world.module_words.pt_flg = 0x40;
  EXPECT_EQ(word(2), 0x40u) << "index 2 is the world's own word";
  EXPECT_EQ(update(2, 0x1, 0), 1);
  EXPECT_EQ(world.module_words.pt_flg, 0x41u);
  EXPECT_TRUE(world.diagnostics.empty());
  EXPECT_EQ(word(0), 0u);
  EXPECT_TRUE(world.diagnostics.contains(text));
  world.diagnostics.clear();
  world.bind_event_vm(room.vm.get());
  // The interpreter is bound by now, so these refusals come from the index: the table ends at 3
  // and has no negative entries.
  for (std::int32_t index : {4, -1}) {
    EXPECT_EQ(word(index), 0u);
    EXPECT_EQ(update(index, 1, 0), 0);
    EXPECT_TRUE(world.diagnostics.contains(text)) << index;
  }
}

using LightGet = std::int32_t (*)(void*);
using LightSet = void (*)(const void*);
using LightSetN = void (*)(std::int32_t, const void*);

// Word i of each light holds 1000 * light + i, its flag byte 0xAB.
void number_lights(orvek::World& world, std::size_t count) {
  // Starts from fresh records, so nothing written by an earlier call remains.
  world.room_lights.assign(count, orvek::RoomLight{});
  for (std::size_t l = 0; l < count; ++l) {
    std::uint32_t words[44];
    // The thousands give the light and the rest the word, so 2006 can only be word 6 of light 2.
    for (std::uint32_t i = 0; i < 44; ++i) words[i] = static_cast<std::uint32_t>(1000 * l + i);
    std::memcpy(&world.room_lights[l], words, sizeof words);
    // Has to follow the copy, which covers the whole 44-word record and would overwrite the flag
    // byte.
    world.room_lights[l].loaded = 0xAB;
  }
}

// Copies the bytes out, so a float field can be compared by its raw word.
std::uint32_t light_word(const orvek::RoomLight& light, std::size_t i) {
  std::uint32_t w;
  std::memcpy(&w, reinterpret_cast<const std::uint8_t*>(&light) + 4 * i, 4);
  return w;
}

TEST_F(ModuleWorldStateServices, RoomLightsMoveTheirWordsInTheRecordOrder) {
  // Entry i names the record word that belongs to word i of the caller's buffer: buffer word 2 is
  // record word 6, so the get returns 2006 there.
  const std::vector<int> get_order = {0, 2, 6, 1, 17, 18, 19, 20, 21, 3, 4, 5, 11, 12, 13, 8, 9, 10, 26, 7, 43};
  // Shorter than the order above: record words 11, 12, 13 and 43 are left out, and 7 comes before
  // 26. Input word 12 therefore lands in record word 8 here, but in word 11 through en22.
  const std::vector<int> en17_order = {0, 2, 6, 1, 17, 18, 19, 20, 21, 3, 4, 5, 8, 9, 10, 7, 26};
  orvek::BindScope scope(world);
  const auto get = services_slot<LightGet>(orvek::en22_module_table(), 3);
  const auto set22 = services_slot<LightSet>(orvek::en22_module_table(), 4);
  const auto set17 = services_slot<LightSetN>(once().en17, 17);

  number_lights(world, 3);
  std::uint32_t out[21];
  // A fill pattern no numbered light contains, so a word the get leaves out shows up.
  std::memset(out, 0xCD, sizeof out);
  // The get takes no index; it reads the third light, hence the values from 2000 on.
  ASSERT_EQ(get(out), 1);
  for (std::size_t i = 0; i < get_order.size(); ++i) EXPECT_EQ(out[i], 2000u + get_order[i]) << i;

  std::uint32_t in[21];
  for (std::uint32_t i = 0; i < 21; ++i) in[i] = 5000 + i;
  set22(in);
  for (std::size_t i = 0; i < get_order.size(); ++i) EXPECT_EQ(light_word(world.room_lights[2], get_order[i]), 5000 + i);
  EXPECT_EQ(world.room_lights[2].loaded, 0) << "a written light's flag byte is cleared";
  EXPECT_EQ(light_word(world.room_lights[2], 14), 2014u) << "words outside the order stay";

  set17(1, in);
  for (std::size_t i = 0; i < en17_order.size(); ++i) EXPECT_EQ(light_word(world.room_lights[1], en17_order[i]), 5000 + i);
  EXPECT_EQ(world.room_lights[1].loaded, 0);
  // Word 11 belongs to en22's order only, so en17's write must leave it at its numbered value.
  EXPECT_EQ(light_word(world.room_lights[1], 11), 1011u);
  EXPECT_TRUE(world.diagnostics.empty());

  // With two lights index 2 is gone, so the get and en22's set have no target, while index 5
  // misses for en17.
  number_lights(world, 2);
  std::memset(out, 0xCD, sizeof out);
  EXPECT_EQ(get(out), 0);
  // The get must leave the caller's buffer alone when it returns 0.
  EXPECT_EQ(out[0], 0xCDCDCDCDu);
  EXPECT_TRUE(world.diagnostics.empty()) << "a missing third light is no fault for the get";
  set22(in);
  EXPECT_TRUE(world.diagnostics.contains("rom->lgtp[2] fehlt (en22)"));
  set17(5, in);
  EXPECT_TRUE(world.diagnostics.contains("rom->lgtp[5] fehlt (en17)"));
  // A refused write must not land in the last existing light instead.
  EXPECT_EQ(light_word(world.room_lights[1], 0), 1000u);
}

using FindCount = std::int32_t (*)(std::int32_t, float, float, ORVEK_WALL*, std::int32_t*);
using AreaWord = std::int32_t (*)(std::int32_t, float, float, std::int32_t*);

// Builds a box that reaches 10 units from x and from z, with the kind as its first tag. The other
// tags are fixed fillers.
orvek::CollisionWall floor_area(std::uint32_t flags, std::uint32_t shape, std::int32_t floor, float x, float z,
                                std::uint32_t kind) {
  orvek::CollisionWall w;
  w.flags = flags;
  w.shape = shape;
  w.floor = floor;
  w.x = x, w.z = z, w.width = 10, w.depth = 10, w.height = 5;
  w.tags = {kind, 2, 3, 4};
  return w;
}

// The count is the position of the match in the whole list, so records that fail a filter still
// add to it: four rejected ones stand before 0x1234.
TEST_F(ModuleWorldStateServices, FloorAreaSearchCountsEveryRecordBeforeTheMatch) {
  world.sound_floors = {
      floor_area(0, 2, 1, 0, 0, 9),        // inactive
      floor_area(1, 1, 1, 0, 0, 9),        // not an area of shape 2
      floor_area(1, 2, 2, 0, 0, 9),        // another floor word
      floor_area(1, 2, 1, 20, 0, 9),       // elsewhere
      floor_area(1, 2, 1, 0, 0, 0x1234),   // the match
      floor_area(1, 2, 1, 0, 0, 0x5678),   // a later match never counts
  };
  orvek::BindScope scope(world);
  const auto find_count = services_slot<FindCount>(once().en02, 8);
  // The table is a temporary, but the entry is copied out of it before it goes.
  const auto area_word = reinterpret_cast<AreaWord>(orvek::build_en16_table(
      orvek::current_module_table_sources(world.zonzon_services)).slot[4]);
  ORVEK_WALL out{};
  std::int32_t count = -1;
  // The box spans 0 to 10 on both axes; x = 10 is its far edge and z = 0 its near one.
  ASSERT_EQ(find_count(1, 10.0f, 0.0f, &out, &count), 1) << "both edges of the box count as inside";
  EXPECT_EQ(count, 4);
  // The wall record carries only the low byte of the kind 0x1234; the area word below returns all
  // of it.
  EXPECT_EQ(out.kind, 0x34);
  std::int32_t kind = 0;
  ASSERT_EQ(area_word(1, 5.0f, 5.0f, &kind), 1);
  EXPECT_EQ(kind, 0x1234) << "the whole kind word";
  EXPECT_EQ(find_count(1, 10.5f, 0.0f, &out, &count), 0);
  // No record has floor word 3, and a miss has to cope with null for both outputs.
  EXPECT_EQ(find_count(3, 5.0f, 5.0f, nullptr, nullptr), 0);
}

// A push module that only has push areas: the native floor records.
class AreaPush : public orvek::PlayerPush {
 public:
  explicit AreaPush(std::vector<orvek::CompactWall> areas) : areas_(std::move(areas)) {}
  std::vector<orvek::CompactWall> push_areas() const override { return areas_; }

 private:
  std::vector<orvek::CompactWall> areas_;
};

// The search runs through the room's floors first and then the native ones, with one running
// count. Neither the inactive floor nor the one with another floor word is skipped in it: 3 room
// floors plus 1 native floor give 4.
TEST_F(ModuleWorldStateServices, AMatchAmongTheNativeFloorsCountsEveryRoomFloorBeforeIt) {
  world.sound_floors = {floor_area(1, 2, 1, 50, 50, 1), floor_area(0, 2, 1, 0, 0, 2), floor_area(1, 2, 2, 0, 0, 3)};
  const orvek::CompactWall elsewhere = orvek::CompactWall::from_wall(floor_area(1, 2, 1, 80, 80, 4));
  const orvek::CompactWall match = orvek::CompactWall::from_wall(floor_area(1, 2, 1, 0, 0, 0x45));
  world.push_blocks = std::make_unique<AreaPush>(std::vector<orvek::CompactWall>{elsewhere, match});
  orvek::BindScope scope(world);
  // The same service as en02's slot 8, reached through another table, so the signature is the
  // same.
  const auto find_count = services_slot<FindCount>(once().en19, 9);
  ORVEK_WALL out{};
  std::int32_t count = -1;
  ASSERT_EQ(find_count(1, 3.0f, 4.0f, &out, &count), 1);
  EXPECT_EQ(count, 4) << "three room floors and the first native one";
  EXPECT_EQ(out.kind, 0x45);
  world.push_blocks.reset();
}

using DummyWall = std::int32_t (*)(std::int32_t, std::uint32_t*, NJS_VECTOR*, float, float);

TEST_F(ModuleWorldStateServices, TheDummyWorkWallCheckReportsOnceInARoomWithAttributeOneWalls) {
  orvek::CollisionWall wall;
  wall.flags = 1;
  wall.shape = 0;
  wall.attribute = 0x1;
  // The wall stands far from the point at x = 1, so the result 0 comes from the wall being in the
  // room and not from touching it.
  wall.x = 100, wall.width = 1, wall.depth = 1, wall.height = 5;
  world.room_walls = {wall};
  orvek::BindScope scope(world);
  const auto check = services_slot<DummyWall>(once().en02, 13);
  const std::size_t before = world.diagnostics.size();
  NJS_VECTOR p{1, 2, 3};
  // Three calls may add one report only, since a module can ask again and again.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(check(0, 0, &p, 2.0f, 10.0f), 0);
  EXPECT_EQ(world.diagnostics.size(), before + 1);
  EXPECT_TRUE(world.diagnostics.contains(
      "gkCheckWall(&dmy_ene): dmy_ene.flr_no uninitialisiert, Raum hat attr-0x1-Waende (en02:1915)"));
  // The refused check must not have moved the point.
  EXPECT_EQ(p.x, 1.0f);

  world.room_walls[0].flags = 0;  // an inactive wall does not count
  EXPECT_EQ(check(0, 0, &p, 2.0f, 10.0f), 1);
  EXPECT_EQ(world.diagnostics.size(), before + 1);
  // Starts with bits set, so the 0 expected below must have been written by the check.
  std::uint32_t pushed = 0xFF;
  EXPECT_EQ(check(25, &pushed, &p, 2.0f, 1.0f), 1);
  EXPECT_EQ(pushed, 0u) << "a point no wall moved has no push bit";
}

using SkinCheck = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t);

// The copy is accepted for one pair only, destination 8 from source 7, and then only if model 7
// exists and model 6 has no skin. A refusal returns 0 and files the report of its reason.
TEST_F(ModuleWorldStateServices, TheSkinCopyCheckKnowsOnlySkinEightFromSeven) {
  const char* only = "skp[dst] = plp->skp[src]: nur skp[8] = plp->skp[7] belegt";
  const char* skinned = "plp->mdl[6] mit Skin, aber skp[0] NULL (en27)";
  auto body = bridge_test::body_marked(0);
  ASSERT_FALSE(body->skin.empty());
  // A separate copy, so clearing its skin leaves body skinned for the other cases.
  auto bare = std::make_shared<orvek::PlayerAsset>(*body);
  bare->skin.clear();
  struct Case {
    const char* name;
    std::int32_t dst, src;
    std::size_t models;  // attachments of the player asset
    bool six_skinned;
    std::int32_t result;
    const char* report;
  };
  // The third case also has a skinned model 6, yet expects the report about the pair: the missing
  // model 7 is what counts there.
  const Case cases[] = {
      {"8 from 7, model 6 without skin", 8, 7, 7, false, 1, nullptr},
      {"8 from 7, model 6 with skin", 8, 7, 7, true, 0, skinned},
      {"8 from 7 without model 7", 8, 7, 6, true, 0, only},
      {"7 from 8", 7, 8, 8, false, 0, only},
      {"8 from 6", 8, 6, 8, false, 0, only},
  };
  orvek::BindScope scope(world);
  const auto check = services_slot<SkinCheck>(orvek::en27_module_table(), 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvek::PlayerAsset asset(*body);
    asset.attachments.assign(c.models, bare);
    // Models are numbered from 1, so model 6 is entry 5.
    if (c.models >= 6) asset.attachments[5] = c.six_skinned ? body : bare;
    world.player_asset = &asset;
    world.diagnostics.clear();
    EXPECT_EQ(check(0, c.dst, c.src), c.result);
    if (c.report) EXPECT_TRUE(world.diagnostics.contains(c.report));
    else EXPECT_TRUE(world.diagnostics.empty());
  }
  // The pointer still names the asset of the last round, which is already destroyed.
  world.player_asset = nullptr;
}

using AmbientSet = void (*)(const void*);

// The change test behaves like a float inequality. NaN is unequal to itself, so writing NaN over
// NaN still marks a change, which a comparison of the bits would miss.
TEST_F(ModuleWorldStateServices, TheAmbientStateMarksTheSharedFloatWhenItChanges) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float stored, written;
    bool changed;
  };
  const Case cases[] = {
      {"the same value", 2.5f, 2.5f, false},
      {"another value", 2.5f, 3.0f, true},
      {"a NaN written", 2.5f, nan, true},
      {"a NaN over a NaN", nan, nan, true},
  };
  orvek::BindScope scope(world);
  const auto set = services_slot<AmbientSet>(once().en15, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.module_words.shared_float = c.stored;
    // Cleared for each case, so a 1 left by the case before cannot pass for a new mark.
    world.module_words.shared_float_changed = 0;
    const float words[6] = {1, 2, 3, 0, 0, c.written};
    std::uint8_t record[24];
    std::memcpy(record, words, sizeof words);
    const std::int32_t angles[2] = {0x100, -0x200};
    // Words 3 and 4 of the record are integers, so the angles replace the two float zeros at byte
    // 12.
    std::memcpy(record + 12, angles, sizeof angles);
    set(record);
    EXPECT_EQ(world.module_words.shared_float_changed, c.changed ? 1 : 0);
    EXPECT_EQ(world.player_hit.dvy, 2.0f);
    EXPECT_EQ(world.player_hit.day, -0x200);
  }
}

using AmbientGet = std::int32_t (*)(void*);

// The get fills nine words, while the set takes the first six. That is why the test before can
// hand over a record of 24 bytes and this one needs 36.
TEST_F(ModuleWorldStateServices, ThePushRecordCarriesTheHitVelocityItsAnglesTheSpeedAndTheStoredPosition) {
  orvek::BindScope scope(world);
  const auto get = services_slot<AmbientGet>(once().en15, 0);
  const auto set = services_slot<AmbientSet>(once().en15, 1);
  world.player_hit.dvx = 1.5f, world.player_hit.dvy = -2.0f, world.player_hit.dvz = 3.0f;
  world.player_hit.dax = 0x1234, world.player_hit.day = -0x2345;
  world.module_words.shared_float = 0.75f;
  world.player_state.position = {10.0f, 20.0f, 30.0f};
  std::uint8_t record[36];
  ASSERT_EQ(get(record), 1);
  float words[9];
  std::int32_t angles[2];
  // Copies all nine words as floats; words 3 and 4 are really integers, so they are not compared
  // here but through angles.
  std::memcpy(words, record, sizeof words);
  std::memcpy(angles, record + 12, sizeof angles);
  // Word by word: dvx, dvy, dvz, dax, day, spd, then the stored position.
  EXPECT_EQ(words[0], 1.5f);
  EXPECT_EQ(words[2], 3.0f);
  EXPECT_EQ(angles[0], 0x1234);
  EXPECT_EQ(angles[1], -0x2345);
  EXPECT_EQ(words[5], 0.75f);
  EXPECT_EQ(words[6], 10.0f);
  EXPECT_EQ(words[7], 20.0f);
  EXPECT_EQ(words[8], 30.0f);
  // The write takes velocity, angles and speed and never the stored position.
  const float changed[9] = {4.0f, 5.0f, 6.0f, 0, 0, 2.0f, -1.0f, -1.0f, -1.0f};
  // Reuses the record with -1 in the position words, so a set that took them would move the stored
  // position away from 10.
  std::memcpy(record, changed, sizeof changed);
  world.module_words.shared_float_changed = 0;
  set(record);
  EXPECT_EQ(world.player_hit.dvz, 6.0f);
  EXPECT_EQ(world.module_words.shared_float, 2.0f);
  EXPECT_EQ(world.module_words.shared_float_changed, 1);
  EXPECT_EQ(world.player_state.position.x, 10.0f);
}

using GrabWork = void (*)(ORVEK_ENEMY_WORK*, std::int32_t);

// The second argument is 1 to hold and 0 to release. Holding records the enemy's id and a pointer
// to its work; releasing drops the pointer, so the player no longer refers to that work.
TEST_F(ModuleWorldStateServices, TheGrabWorkHoldsAndReleasesThePlayer) {
  orvek::BindScope scope(world);
  const auto grab = services_slot<GrabWork>(orvek::en13_module_table(), 7);
  work.id = 0x1234;
  grab(&work, 1);
  EXPECT_EQ(world.player_model.grab.pose_from_library, 1);
  EXPECT_EQ(world.player_exchange.mtn_enemy_owner, 0x1234);
  EXPECT_EQ(world.player_exchange.mtn_owner, &work);
  grab(&work, 0);
  EXPECT_EQ(world.player_model.grab.pose_from_library, 0);
  EXPECT_EQ(world.player_exchange.mtn_owner, nullptr);
  EXPECT_EQ(world.player_exchange.mtn_enemy_owner, 0x1234) << "the owner id is kept";
}

}  // namespace

namespace {

using AttrB89 = std::int32_t (*)(const orvek::CollisionWall*, std::int32_t*);

// Result 1 lets the shot through and 0 stops it. Attribute bit 0x100 makes a shot wall, and 0x200
// on top of it limits the wall to the cuts in its tags.
TEST_F(ModuleWorldStateServices, ShotWallsPassByTheirAttributeTheStFlagOrTheCut) {
  const auto check = reinterpret_cast<AttrB89>(
      orvek::build_en16_table(orvek::current_module_table_sources(world.zonzon_services)).slot[5]);
  // The cut is the room cut the camera shows; an event camera whose number
  // matches a group changes nothing.
  room.vm->current_camera = [](std::uint32_t& c, std::uint32_t& key) {
    c = 8;
    key = 0;
    return true;
  };
  // The event camera says 8, a cut in which the wall would be open. The expected 0 at cuts 7 and 9
  // therefore shows that current_cut decides.
  world.event_camera_index = 8;
  struct Case {
    const char* name;
    std::uint32_t attribute;
    std::uint32_t st_flg;
    std::uint32_t cut;
    std::int32_t result;
  };
  // Flags are numbered from the top bit down: flag 0 is mask 0x80000000 and flag 31 is mask 1.
  const Case cases[] = {
      {"not a shot wall", 0x0, 0, 7, 1},
      {"a shot wall", 0x100, 0, 7, 0},
      {"st_flg flag 31 (mask 1) opens every shot wall", 0x100, 0x1, 7, 1},
      {"st_flg flag 0 does not", 0x100, 0x80000000u, 7, 0},
      {"flag 31 opens a wall by cut too", 0x300, 0x1, 7, 1},
      {"by cut, in one of its cuts", 0x300, 0, 7, 0},
      {"by cut, in the third group's cut", 0x300, 0, 9, 0},
      {"by cut, in another cut", 0x300, 0, 8, 1},
  };
  orvek::CollisionWall wall;
  // The first tag is the kind, and the other three are the cuts in which the wall stands: 7, 3 and
  // 9. Cut 8 is not among them, so the shot passes there.
  wall.tags = {0x1234, 7, 3, 9};
  orvek::BindScope scope(world);
  std::int32_t kind = 0;
  // Still without an interpreter: the check answers 0, a stopped shot, and reports it.
  EXPECT_EQ(check(&wall, &kind), 0);
  EXPECT_TRUE(world.diagnostics.contains("gkCheckWallAttrB89: sys->st_flg/cam.ncut ohne EventVm"));
  world.bind_event_vm(room.vm.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wall.attribute = c.attribute;
    // Bank 5 is st_flg, the word index 1 of the flag table also reads.
    bank(5) = c.st_flg;
    world.current_cut = c.cut;
    kind = 0;
    EXPECT_EQ(check(&wall, &kind), c.result);
    // The kind is handed back whether the shot passes or not.
    EXPECT_EQ(kind, 0x1234);
  }
}

using WordIn = std::int32_t (*)(std::int32_t);
using Void0 = void (*)();
using Void3f = void (*)(float, float, float);

TEST_F(ModuleWorldStateServices, PlayerWordsAndTheCameraOffsetFollowTheirOwners) {
  orvek::BindScope scope(world);
  const auto hidden_clear = services_slot<WordIn>(once().en02, 7);
  world.player_hidden = 1;
  // Only 0 and 1 are accepted. 0 returns 1 but changes nothing, 1 also clears the hidden word, and
  // 2 is refused.
  EXPECT_EQ(hidden_clear(2), 0);
  EXPECT_EQ(hidden_clear(0), 1);
  EXPECT_EQ(world.player_hidden, 1);
  EXPECT_EQ(hidden_clear(1), 1);
  EXPECT_EQ(world.player_hidden, 0);

  const auto host_flag = services_slot<Void0>(once().en05, 14);
  world.enemy_attacks = 0;
  host_flag();
  EXPECT_EQ(world.player_exchange.stflg_0x80000_raised, 0) << "no request while enemies may not attack";
  world.enemy_attacks = 1;
  host_flag();
  EXPECT_EQ(world.player_exchange.stflg_0x80000_raised, 1);

  const auto select = services_slot<WordIn>(once().en05, 13);
  EXPECT_EQ(select(0), 0) << "no player asset";
  orvek::PlayerAsset asset(*bridge_test::body_marked(0));
  // Model numbers start at 1, so number 1 is the empty entry, number 2 the real model, and number
  // 3 lies past the end.
  asset.attachments = {nullptr, bridge_test::body_marked(1)};
  world.player_asset = &asset;
  // A number none of the calls passes, so a refused selection that still wrote would be seen.
  world.module_words.player_model_number = 9;
  EXPECT_EQ(select(1), 0) << "an empty entry";
  EXPECT_EQ(select(3), 0) << "above the model count";
  EXPECT_EQ(world.module_words.player_model_number, 9);
  EXPECT_EQ(select(2), 1) << "the model count itself is a model";
  EXPECT_EQ(world.module_words.player_model_number, 2);
  world.player_asset = nullptr;

  const auto offset_set = services_slot<Void3f>(orvek::en13_module_table(), 5);
  // The offset belongs to whoever set camera_offset; while that pointer is null the service can
  // only report.
  offset_set(1, 2, 3);
  EXPECT_TRUE(world.diagnostics.contains("cam.ofx/ofy/ofz ohne Kamerabesitzer"));
  NJS_VECTOR offset{9, 9, 9};
  world.camera_offset = &offset;
  offset_set(1, 2, 3);
  EXPECT_EQ(offset.z, 3.0f);
  // Slot 15 sets the y offset alone, and slot 16 below resets the offset to zero.
  services_slot<void (*)(float)>(once().en17, 15)(5);
  EXPECT_EQ(offset.y, 5.0f);
  services_slot<Void0>(once().en17, 16)();
  EXPECT_EQ(offset.x, 0.0f);
  EXPECT_EQ(offset.y, 0.0f);
  // offset is a local, so the world must not keep its address.
  world.camera_offset = nullptr;
}

using JointFlag = std::int32_t (*)(std::int32_t, std::uint32_t);

// en05 slot 12 sets a flag value on a joint of the player's model (its bits
// join the joint's flags); a joint outside the model is refused and noted.
TEST_F(ModuleWorldStateServices, TheClimbersJointFlagSetsBitsOnThePlayersJoint) {
  // Six joints with one bit already set. The new bits are joined to it: 0x8 with 3 gives 0xB, and
  // with 2 gives 0xA. Joint 6 is the first one outside.
  world.player_model.motion_pose.node_flags.assign(6, 0x8u);
  orvek::BindScope scope(world);
  const auto set = services_slot<JointFlag>(once().en05, 12);
  EXPECT_EQ(set(4, 3), 1);
  EXPECT_EQ(set(5, 2), 1);
  EXPECT_EQ(world.player_model.motion_pose.node_flags[4], 0xBu);
  EXPECT_EQ(world.player_model.motion_pose.node_flags[5], 0xAu);
  EXPECT_EQ(set(6, 1), 0);
  EXPECT_TRUE(world.diagnostics.contains("EN05 plp->owP[n].flg"));
}

using Interaction = std::int32_t (*)(std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t*);
using Prm2 = void (*)(std::int32_t, std::int32_t);

TEST_F(ModuleWorldStateServices, InteractionsAndFloorTriggersTakeTheirFlagsAndPrm2) {
  room.vm->areas.assign(2, orvek::EventArea{});
  room.vm->areas[1].flags = 0x0F;
  room.vm->floor_areas.assign(1, orvek::EventArea{});
  orvek::BindScope scope(world);
  const auto interaction = services_slot<Interaction>(once().en05, 11);
  const auto prm2 = services_slot<Prm2>(orvek::en27_module_table(), 2);
  std::uint32_t old = 0;
  EXPECT_EQ(interaction(1, 0x10, 0x1, &old), 0) << "no interpreter";
  world.bind_event_vm(room.vm.get());
  // Set comes before clear, as for the room flags: 0x0F with 0x11 gives 0x1F, and clearing 0x1
  // leaves 0x1E. The old value is the one from before both steps.
  EXPECT_EQ(interaction(1, 0x11, 0x1, &old), 1);
  EXPECT_EQ(old, 0x0Fu);
  EXPECT_EQ(room.vm->areas[1].flags, 0x1Eu) << "a bit in both ends clear";
  EXPECT_EQ(interaction(2, 0x1, 0, &old), 0);

  // Only the low byte is kept, so 0x1A5 is stored as 0xA5.
  prm2(0, 0x1A5);
  EXPECT_EQ(room.vm->floor_areas[0].param[2], 0xA5u);
  const std::vector<orvek::CollisionWall> floors = world.collision_floors();
  ASSERT_EQ(floors.size(), 1u);
  EXPECT_EQ(floors[0].tags[2], 0xA5u) << "the trigger's collision record carries it";
  // Also shows that the refused interactions above, without an interpreter and with index 2,
  // return 0 without a report.
  EXPECT_TRUE(world.diagnostics.empty());
  // There is one floor area, so index 1 has no record to write to and is reported.
  prm2(1, 3);
  EXPECT_TRUE(world.diagnostics.contains("ATR_WORK.prm2: sys->mflrp ohne Schreibweg (en27)"));
}

}  // namespace

namespace {

// Family 21's slot 2 stores the biter's heading as the player's way, the
// direction the damage came from: the player record's wk2, which the shared
// table's slot 21 and the family-01 callback 9 give back; the weapon status
// keeps its own word.
TEST_F(ModuleWorldStateServices, TheBitersWayIsThePlayersWay) {
  orvek::BindScope scope(world);
  // A marker that must survive: the heading goes to the player's word15, not to this similarly
  // named word.
  world.handoff.weapon_status = 0x77;
  const ORVEK_EN21_SERVICES en21 = orvek::build_en21_table(orvek::current_module_table_sources(world.zonzon_services));
  // 0x9234 has bit 15 set, so a path that narrowed it to a signed 16-bit word would give back
  // -28108 instead of 37428.
  services_slot<void (*)(std::int32_t)>(en21, 2)(0x9234);
  EXPECT_EQ(world.player_exchange.word15, 0x9234);
  ASSERT_NE(world.zonzon_services.weapon_status, nullptr);
  // Despite its name, this callback returns the stored heading and not handoff.weapon_status.
  EXPECT_EQ(world.zonzon_services.weapon_status(), 0x9234);
  ORVEK_ENEMY_PLAYER p{};
  // wk2 is compared only when the callback is set and reports that it filled the record.
  if (world.enemy_services.player_get && world.enemy_services.player_get(&p)) EXPECT_EQ(p.wk2, 0x9234);
  EXPECT_EQ(world.handoff.weapon_status, 0x77);
}

}  // namespace
