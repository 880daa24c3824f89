// The effect code's hook holders: installers, owners, the reporter and what
// each accessor answers with and without its hook.
#include "effects/effect_hooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "effects/effect_globals.h"
#include "effects/effect_mirror_state.h"
#include "effects/effect_request.h"
#include "effects/effect_wind.h"
#include "fixtures/allocation_count.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_records.h"
#include "world/world.h"

namespace {

using namespace orvek;

const NJS_VECTOR kPoint{1, 2, 3};
using Texts = std::set<std::string, std::less<>>;

// The hooks and the outbox are shared by the whole process, so each test starts and ends with them
// empty. Clearing afterwards also drops lambdas and pointers that refer to the test's own locals.
class EffectHooks : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  // Binding empty hooks takes each holder over from whoever owned it, and the unbinding then gives
  // up this short-lived owner. The owner is just an address used as a key; its value of 0 means
  // nothing.
  static void clear() {
    const int owner = 0;
    bind_effect_callbacks(EffectCallbacks{}, &owner);
    bind_extra_effect_work_hooks({}, {}, &owner);
    bind_effect_node_matrix_hook({}, &owner);
    bind_effect_link_angle_hook({}, &owner);
    bind_effect_ground_provider(nullptr, {}, {}, &owner);
    bind_effect_position_check_hook({}, &owner);
    bind_effect_work_lookup_hook({}, &owner);
    bind_effect_wall_set(nullptr, 0, &owner);
    unbind_effect_hooks_of(&owner);
    take_effect_outbox();
  }
  // This refers to the live set in the outbox, so its content changes with each report and is gone
  // after take_effect_outbox().
  static const Texts& reports() { return effect_outbox().diagnostics; }
};

// Effects must keep running in a room that lacks some owner. Each accessor here therefore reports
// one exact text and returns a harmless answer instead of throwing.
TEST_F(EffectHooks, UnboundCallbacksReportTheirTextAndAnswerNeutrally) {
  ORVEK_ENEMY_PLAYER player{};
  ORVEK_ENEMY_CAPSULE capsule{};
  float matrix[16];
  int a = 0, b = 0;
  struct Case {
    // The reported text is compared byte for byte. Some accessors use the text the caller passes
    // in, others have a fixed one of their own.
    const char* text;
    std::function<bool()> neutral;  // calls the accessor; true when the answer is the neutral one
  };
  // What counts as neutral depends on the accessor: false or null for lookups, -1 for indices, but
  // true for effect_check_play_enemy_se. Where a call gives nothing to test, the comma operator
  // returns true and just the report is checked.
  const Case cases[] = {
      {"gkEff120: lkwkp->mlwP->objP[11].ang[2] ohne Besitzer",
       [&] { return !effect_linked_object_angle(nullptr, 11, a); }},
      {"gkEff120: lkwkp->mlwP->objP[4/2].model UV ohne Besitzer", [&] { return !effect_model_uv_scroll(&a, 3); }},
      {"gkEff_E15_Poison", [&] { return !effect_read_player(player, "gkEff_E15_Poison"); }},
      {"plp schreiben ohne Spielerbesitzer", [&] { return effect_write_player(player), true; }},
      {"PEXP0_F ohne Spielerbesitzer", [&] { return effect_player_exp0(4, 1.0f), true; }},
      {"gkEne_SetFireEffect(plp) ohne Besitzer", [&] { return effect_player_fire(0, kPoint, 1.0f, 2), true; }},
      {"rom->lgtp[1] ohne Lichtbesitzer", [&] { return effect_room_light1(kPoint, kPoint, 4.0f), true; }},
      {"gkEne12_SetFireBintaEffect ohne Gegnerbesitzer", [&] { return effect_fire_binta(&a, 1), true; }},
      {"gkEne_CheckPlayEffectSE ohne Stimmenbesitzer", [&] { return effect_check_play_enemy_se(12); }},
      {"gkEne_CallEffectSE ohne Stimmenbesitzer", [&] { return effect_call_enemy_se(kPoint, 3), true; }},
      {"gkEff007: CallPlayerWeaponSeEx ohne Stimmenbesitzer",
       [&] { return effect_player_weapon_se(kPoint, 259, 0), true; }},
      {"gkEff007: sys->obwp->mlwP->objP[2].evalflags ohne Waffenbesitzer",
       [&] { return effect_weapon_object_flag(), true; }},
      {"plp->dvx/dvy/dvz ohne Spielerbesitzer", [&] { return effect_player_damage_dir(kPoint), true; }},
      {"gkEff_E14", [&] { return !effect_player_water(capsule, "gkEff_E14"); }},
      {"gkEff_Sub350", [&] { return effect_hit_check_parts(kPoint, "gkEff_Sub350") == -1; }},
      {"gkEff_Sub356: x", [&] { return !effect_enemy_part_effect(&a, 0, 1, kPoint, "gkEff_Sub356: x"); }},
      {"RequestEnemySe ohne Stimmenbesitzer (Effekt)", [&] { return effect_request_enemy_se(&a, kPoint, 5), true; }},
      {"gkEff_E15_Poison: m", [&] { return !effect_player_node_matrix(4, matrix, "gkEff_E15_Poison: m"); }},
      {"plp->dax/day/djnt_no/dpx ohne Spielerbesitzer", [&] { return effect_player_damage(1, 2, 3, kPoint), true; }},
      {"cam.ofx/ofy/ofz ohne Kamerabesitzer (gkEff30a)", [&] { return effect_camera_offset(kPoint), true; }},
      {"rom->lgtp[2] ohne Lichtbesitzer (gkSetEffSpark)", [&] { return effect_room_light2(kPoint, kPoint), true; }},
      {"gkEff019", [&] { return effect_room_light0(kPoint, kPoint, 1, 2, false, "gkEff019"), true; }},
      {"gkEff085: rom->effp ohne Raumbesitzer", [&] { return !effect_room_program(2, a, b, "gkEff085"); }},
      {"gkEff085: ene[].mlwP->texP ohne Gegnerbesitzer", [&] { return !effect_enemy_texture(1, 2, "gkEff085"); }},
      {"gkEff085: texaddr NULL (kein gesicherter Eintrag)",
       [&] { return !effect_store_enemy_texture(1, 2, nullptr, "gkEff085"); }},
      {"gkEff085: ene[lkno].mlwP->texP->textures[2] nicht schreibbar",
       [&] { return !effect_store_enemy_texture(1, 2, std::make_shared<SceneTexture>(), "gkEff085"); }},
      {"gkEff085: sys->ef_tlist ohne Raumbesitzer", [&] { return !effect_texture(7, "gkEff085"); }},
      {"gkEff370", [&] { return effect_set_particle(0, 1, 2, kPoint, kPoint, 3, 4, "gkEff370") == -1; }},
      {"gkSetEffParticleMk2 ohne Partikelbesitzer",
       [&] { return effect_set_particle_mk2(0, 1, 2, kPoint, kPoint, 3, 4, 5) == -1; }},
      {"gkEff_E11_CheckCollisionPlayer ohne Treffermodelle",
       [&] {
         // The accessor takes this vector by name as an in and out value; without hit models the
         // answer is -1, the same as for no part hit in effect_hit_check_parts.
         NJS_VECTOR io{};
         return effect_player_hit_models(kPoint, io, "gkEff_E11_CheckCollisionPlayer") == -1;
       }},
      {"gkEff301: position", [&] {
         float x = 0, y = 0;
         return !effect_position_check(kPoint, x, y, "gkEff301: position");
       }},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that the comparison below sees the reports of one accessor alone
    // and fails on an extra text as well as on a missing one.
    take_effect_outbox();
    EXPECT_TRUE(c.neutral()) << c.text;
    EXPECT_EQ(reports(), Texts{c.text}) << c.text;
  }
}

// Effects may ask every frame, so the diagnostics are a set: four reports with two different texts
// leave two entries.
TEST_F(EffectHooks, ASecondReportOfATextKeepsOneEntry) {
  EXPECT_TRUE(effect_check_play_enemy_se(1));
  EXPECT_TRUE(effect_check_play_enemy_se(2));
  effect_report("x");
  effect_report("x");
  EXPECT_EQ(reports(), (Texts{"gkEne_CheckPlayEffectSE ohne Stimmenbesitzer", "x"}));
}

TEST_F(EffectHooks, BoundCallbacksAnswerAndFailuresStillReport) {
  // A bound callback can still fail. Each one here succeeds for some arguments and refuses others,
  // to show that a refusal is reported just like a missing hook.
  EffectCallbacks record;
  int calls = 0;
  // The counter is captured by reference. TearDown removes the lambda before another test could
  // call it with calls already gone.
  record.shift_object_uv = [&](void*, unsigned object, int, int) {
    ++calls;
    return object == 2;  // object 4 fails: object 2 must not be scrolled
  };
  record.effect_texture = [](unsigned list) {
    return list == 1 ? std::make_shared<SceneTexture>() : std::shared_ptr<SceneTexture>();
  };
  // The two numbers are filled in even for a refused type, so the accessor has to go by the
  // returned bool and not by the outputs.
  record.room_effect_param = [](unsigned type, int& first, int& second) {
    first = 10, second = 20;
    return type == 0;
  };
  record.enemy_model_texture = [](unsigned, unsigned) { return std::shared_ptr<SceneTexture>(); };
  bind_effect_callbacks(std::move(record));
  // The record is handed over by move, so the holder has the callbacks now and a caller must not
  // go on using its own copy.
  EXPECT_FALSE(record.shift_object_uv);  // the source is left empty

  EXPECT_FALSE(effect_model_uv_scroll(nullptr, 8));
  // One call proves the order and the early stop: object 4 is tried first, its failure ends the
  // work, and object 2 is not asked.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(effect_texture(1, "gkEff085"));
  EXPECT_FALSE(effect_texture(9, "gkEff085"));
  int a = 0, b = 0;
  EXPECT_TRUE(effect_room_program(0, a, b, "gkEff085"));
  EXPECT_EQ(a + b, 30);
  EXPECT_FALSE(effect_room_program(4, a, b, "gkEff085"));
  EXPECT_FALSE(effect_enemy_texture(3, 12, "gkEff085"));
  // Four refusals leave four texts, and the two successful calls add none. The numbers 12 and 9 in
  // the texts come from the arguments of the failed calls.
  EXPECT_EQ(reports(), (Texts{"gkEff085: ene[lkno].mlwP->texP->textures[12] fehlt",
                                              "gkEff085: rom->effp[op->type] ausserhalb rom->eff_n",
                                              "gkEff085: sys->ef_tn[9] ohne Effekttextur",
                                              "gkEff120: lkwkp->mlwP->objP[4/2].model UV ohne Besitzer"}));
}

TEST_F(EffectHooks, HooksGoWithTheOwnerThatInstalledThem) {
  // Owners are told apart by address, not by value; two separate variables have different
  // addresses although both hold 0.
  const int mine = 0, other = 0;
  EffectCallbacks record;
  record.enemy_se_playing = [](int) { return false; };
  bind_effect_callbacks(std::move(record), &mine);
  // The comma expression stores the angle and then returns true, which tells the accessor that the
  // linked work was found.
  bind_effect_link_angle_hook([](std::uint32_t, std::uint32_t, std::int32_t& ay) { return ay = 5, true; }, &other);

  // Releasing one owner takes away its callbacks but must leave the other owner's link hook
  // working, as the angle 5 below shows.
  unbind_effect_hooks_of(&mine);
  EXPECT_FALSE(effect_callbacks().enemy_se_playing);
  EXPECT_FALSE(effect_hooks_owned_by(&mine));
  EXPECT_TRUE(effect_hooks_owned_by(&other));
  EXPECT_EQ(effect_link_ay(1, 2, "gkEff127"), 5);
  unbind_effect_hooks_of(&other);
  // With its hook gone the angle accessor throws, as there is no neutral angle it could answer
  // with.
  EXPECT_THROW(effect_link_ay(1, 2, "gkEff127"), std::runtime_error);
}

// A hook that reads a world must not outlive it, so the world's end has to remove whatever was
// bound with the world as owner.
TEST_F(EffectHooks, AWorldTakesItsHooksAlongWhenItGoes) {
  auto world = std::make_unique<World>(nullptr, nullptr, nullptr, nullptr, "", "", 3);
  EffectCallbacks record;
  // The lambda holds a plain pointer, which does not keep the world alive; calling it after the
  // reset would read freed memory.
  record.enemy_se_playing = [w = world.get()](int) { return w->sp_flags != 0; };
  bind_effect_callbacks(std::move(record), world.get());
  bind_effect_wall_set(&world->wall_list, 2.0f, world.get());
  // The address is kept for comparison as an owner key and is not dereferenced after the reset.
  const void* gone = world.get();
  world.reset();
  EXPECT_FALSE(effect_hooks_owned_by(gone));
  EXPECT_FALSE(effect_callbacks().enemy_se_playing);
  EXPECT_EQ(effect_wall_set(), nullptr);
  // The neutral true for a missing hook shows that the call no longer reaches the lambda.
  EXPECT_TRUE(effect_check_play_enemy_se(1));
}

// These accessors hand back something the caller cannot do without, such as a matrix, a slot or a
// ground position, so a missing hook is an error and not a report.
TEST_F(EffectHooks, ThrowingAccessorsNameTheCallerAndWhatIsMissing) {
  struct Case {
    std::function<void()> call;
    const char* text;
  };
  EffectSprite w;
  const Case cases[] = {
      {[&] { gkSetExtraEffectWork(w); }, "gkSetExtraEffectWork without the room's eff[512] pool"},
      {[] { effect_alloc_extra_slot(); }, "gkSetExtraEffectWork without the room's eff[512] pool"},
      {[] { effect_node_matrix(1, 2, 3, "gkEff127"); }, "gkEff127 without the linked work's node matrix"},
      {[] { effect_link_ay(1, 2, "gkEff127"); }, "gkEff127 without the linked work's ay"},
      {[] { effect_ground_position(kPoint, "gkEff011"); }, "gkEff011 without the room's gkGetGroundPosition provider"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // Reached just when the call did not throw. ADD_FAILURE records the failure without
      // throwing, so the handler below does not swallow it.
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
  // The hook writes the node number into the x translation, so the matrix read back tells which
  // node was asked for. Node 9 plays the node that cannot be found.
  bind_effect_node_matrix_hook([](std::uint32_t, std::uint32_t, std::uint32_t node, BoneMatrix& m) {
    m.m[12] = float(node);
    return node != 9;
  });
  EXPECT_EQ(effect_node_matrix(1, 2, 3, "gkEff127").m[12], 3.0f);
  BoneMatrix m;
  // The same refused node gives false here and an exception in the next line: one accessor is for
  // callers that can go on without the matrix, the other for those that cannot.
  EXPECT_FALSE(effect_node_matrix_found(1, 2, 9, m));
  EXPECT_THROW(effect_node_matrix(1, 2, 9, "gkEff127"), std::runtime_error);
}

TEST_F(EffectHooks, ExtraWorksComeFromThePoolAndGoBack) {
  // The allocator lambda reads next by reference, so changing it later changes what the pool
  // answers. -1 stands for a full pool.
  std::int32_t next = -1;
  std::vector<std::int32_t> released;
  bind_extra_effect_work_hooks([&] { return next; }, [&](std::int32_t i) { released.push_back(i); });

  EffectSprite w;
  // A full pool is an ordinary outcome: the call returns false and the work is left with neither
  // block nor slot.
  EXPECT_FALSE(gkSetExtraEffectWork(w));
  EXPECT_EQ(w.exp0_work, nullptr);
  EXPECT_EQ(w.exp0_slot, -1);

  next = 37;
  ASSERT_TRUE(gkSetExtraEffectWork(w));
  EXPECT_EQ(w.exp0_slot, 37);
  // The pointer is used again after the release below, which works because the work keeps its
  // block when the slot goes back.
  const std::uint8_t* bytes = w.exp0_work->data();
  std::uint32_t first = 0;
  std::memcpy(&first, bytes, 4);
  EXPECT_EQ(first, 2u);
  // A fresh block has 2 in its first word and zeros from byte 4 to its end, so nothing from an
  // earlier user of the slot may show through.
  for (std::size_t i = 4; i < kExtraEffectWorkBytes; ++i) ASSERT_EQ(bytes[i], 0) << i;

  EXPECT_EQ(release_extra_effect_work(w), 37);
  std::memcpy(&first, bytes, 4);
  // The release clears the first word, which marks the block as no longer in use even for someone
  // who still holds it.
  EXPECT_EQ(first, 0u);
  EXPECT_NE(w.exp0_work, nullptr);  // the work keeps its block
  EXPECT_EQ(w.exp0_slot, -1);
  EXPECT_EQ(released, std::vector<std::int32_t>{37});

  EffectSprite plain;
  plain.exp0_slot = 3;
  // With no release hook bound the slot number is still reset to -1, so the work cannot give the
  // same slot back a second time.
  bind_extra_effect_work_hooks({}, {});
  release_extra_effect_work(plain);
  EXPECT_EQ(plain.exp0_slot, -1);
  // The number comes back unchanged in both cases, for a negative slot and for a valid one without
  // a hook.
  EXPECT_EQ(release_effect_slot(-4), -4);
  EXPECT_EQ(release_effect_slot(6), 6);
}

TEST_F(EffectHooks, AHeldTextIsReportedWithoutAllocating) {
  // The first report has to store the text and may allocate, so it comes before the counter is
  // read.
  effect_report("gkEff022: not built yet");
  // The text has 23 characters, more than the 15 that libstdc++ keeps inside a std::string. A
  // temporary string built for the lookup would therefore allocate and be counted.
  const std::string_view again = "gkEff022: not built yet";
  const std::uint64_t before = fixtures::allocation_count();
  for (int i = 0; i < 100; ++i) effect_report(again);
  EXPECT_EQ(fixtures::allocation_count(), before);
  EXPECT_EQ(reports().size(), 1u);
}

// An active floor area of kind (shape) 3 on floor 2 over x 10..14, z 20..23,
// its value in the first tag.
CollisionWall floor_area(std::uint32_t kind, std::uint32_t value, std::int32_t floor = 2) {
  CollisionWall a;
  a.flags = kWallActive;
  a.shape = kind;
  a.floor = floor;
  a.x = 10, a.z = 20, a.width = 4, a.depth = 3;
  a.tags[0] = value;
  return a;
}

TEST_F(EffectHooks, FloorEffectsComeFromTheRoomsListThenTheNativeOne) {
  // The inner handler checks the text and then throws again, so that the outer macro can still
  // check the type.
  EXPECT_THROW(
      {
        try {
          effect_floor_effect(2, 11, 21, "gkEff301");
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "gkEff301 without the room's gkCheckFloorEffect floor table");
          throw;
        }
      },
      std::runtime_error);
  // The first area lies in the right place on the right floor but has kind 2, so the search must
  // pass over its 9 and go on to the 7.
  const std::vector<CollisionWall> room = {floor_area(2, 9), floor_area(3, 5, 1), floor_area(3, 7)};
  const std::vector<CompactWall> native = {CompactWall::from_wall(floor_area(3, 8, 4))};
  // The native list is in the compact form and has its area on floor 4, where the room has none,
  // so the value 8 can come from nowhere else.
  bind_effect_ground_provider(nullptr, room, native);
  struct Case {
    const char* name;
    std::int32_t floor;
    float x, z;
    bool found;
    std::uint32_t value;
  };
  // The area ends at x 10 + 4 = 14 and z 20 + 3 = 23. Both borders belong to it, so (14, 23) is
  // inside and 14.01 is out.
  const Case cases[] = {
      {"the room's area of kind 3 on the floor", 2, 11, 21, true, 7},
      {"an edge is inside", 2, 14, 23, true, 7},
      {"just outside", 2, 14.01f, 21, false, 0},
      {"another floor", 1, 11, 21, true, 5},
      {"the native list", 4, 10, 20, true, 8},
      {"no area on the floor", 3, 11, 21, false, 0},
  };
  for (const Case& c : cases) {
    const EffectFloorEffect got = effect_floor_effect(c.floor, c.x, c.z, "gkEff301");
    EXPECT_EQ(got.found, c.found) << c.name;
    // A miss also leaves kind and value at zero, so a caller that skips found does not see data
    // from another area.
    EXPECT_EQ(got.kind, c.found ? 3 : 0) << c.name;
    EXPECT_EQ(got.value, c.value) << c.name;
  }
  // An area whose kind is not 3 never matches, whatever its extent.
  const std::vector<CollisionWall> other = {floor_area(2, 9), floor_area(1, 9), floor_area(4, 9)};
  bind_effect_ground_provider(nullptr, other, {});
  EXPECT_FALSE(effect_floor_effect(2, 11, 21, "gkEff301").found);
  CollisionWall off = floor_area(3, 6);
  // Kind, floor and extent all fit here; the missing kWallActive bit alone keeps the area from
  // matching.
  off.flags = 0;
  const std::vector<CollisionWall> inactive = {off};
  bind_effect_ground_provider(nullptr, inactive, {});
  EXPECT_FALSE(effect_floor_effect(2, 11, 21, "gkEff301").found);
}

TEST_F(EffectHooks, TheWallAccessorsUseTheBoundWallSet) {
  // Without a wall set: the caller's text and no hit, or the reflection's error.
  EffectLineHit none = effect_collision_line({0, 1, 0}, {20, 1, 0}, 0x4400, -1, "gkEff301: line");
  EXPECT_EQ(none.hit, 0);
  EXPECT_FALSE(effect_line_hits_wall({0, 1, 0}, {20, 1, 0}, 0x4400, -1, "gkEff301: line"));
  EXPECT_FALSE(effect_wall_hit({0, 0, 0}, 0, 1, 1, "gkEff000: wall"));
  // Three calls leave two texts, because both line accessors were given the same one.
  EXPECT_EQ(reports(), (Texts{"gkEff000: wall", "gkEff301: line"}));
  NJS_VECTOR p{5, 0, 5};
  std::int32_t heading = 0;
  // The reflection would have to deliver a new position and heading, so it throws where the plain
  // tests above answer with no hit.
  try {
    effect_wall_reflect(p, 0, 1, 1, heading, "gkEff000");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "gkEff000 without the room's gkCheckWallRefAngle provider");
  }

  // A box wall 10..12 along x, 0..5 high, -5..5 along z.
  CollisionWall box;
  box.flags = kWallActive;
  box.shape = kWallBox;
  box.attribute = 0x44;
  box.x = 10, box.y = 0, box.z = -5, box.width = 2, box.height = 5, box.depth = 10;
  const std::vector<CollisionWall> walls = {box};
  // The holder gets the list's address, so walls has to stay alive through the calls below.
  bind_effect_wall_set(&walls, 5.0f);
  // Drops the reports of the part without walls, so that the last check covers just the calls made
  // with them.
  take_effect_outbox();
  const EffectLineHit hit = effect_collision_line({0, 1, 0}, {20, 1, 0}, 0, -1, "gkEff301: line");
  EXPECT_EQ(hit.hit, 1);
  // The line runs along x from 0 to 20 and meets the near side of the box at 10, not its far side
  // at 12.
  EXPECT_FLOAT_EQ(hit.point.x, 10.0f);
  EXPECT_EQ(hit.attribute, 0x44u);
  EXPECT_EQ(hit.wall_flags, kWallActive);
  // This line ends at x 8, two short of the wall. The hit must lie on the segment, not on its
  // extension.
  EXPECT_FALSE(effect_line_hits_wall({0, 1, 0}, {8, 1, 0}, 0, -1, "gkEff301: line"));
  EXPECT_TRUE(effect_wall_hit({10.5f, 1, 0}, 0, 0.5f, 1, "gkEff000: wall"));
  EXPECT_FALSE(effect_wall_hit({0, 1, 0}, 0, 0.5f, 1, "gkEff000: wall"));
  // The point is 0.2 inside the near side. The reflection moves it through the reference, so the x
  // checked below is the corrected one.
  NJS_VECTOR inside{10.2f, 1, 0};
  heading = 0x4000;
  EXPECT_TRUE(effect_wall_reflect(inside, 0, 0.5f, 1, heading, "gkEff000"));
  EXPECT_LT(inside.x, 10.0f) << "moved out of the wall's near side";
  NJS_VECTOR clear{0, 1, 0};
  EXPECT_FALSE(effect_wall_reflect(clear, 0, 0.5f, 1, heading, "gkEff000"));
  // A miss against a bound wall set is a normal answer and leaves no text behind.
  EXPECT_TRUE(reports().empty());
}

TEST_F(EffectHooks, UvRowsStayInsideTheirTable) {
  static constexpr EffectUvRow kRows[2] = {{0, 0, 0.25f, 0.25f}, {0.25f, 0, 0.25f, 0.5f}};
  EffectSprite w;
  struct Case {
    std::int32_t row;
    bool with_table;
    const char* error;  // nullptr: the row is read
  };
  // The valid rows are 0 and 1. A negative row is refused before the table is looked at, which is
  // why -1 gives the same text with and without one; row 2 equals the table's size and is already
  // past it.
  const Case cases[] = {
      {1, true, nullptr},
      {-1, true, "gkEff014 UV cursor below its original table"},
      {-1, false, "gkEff014 UV cursor below its original table"},
      {0, false, "gkEff014 without its original UV table"},
      {2, true, "gkEff014 UV cursor past its original table"},
  };
  for (const Case& c : cases) {
    // An empty span stands for a work that was given no table.
    w.uvp = c.with_table ? std::span<const EffectUvRow>(kRows) : std::span<const EffectUvRow>();
    if (!c.error) {
      // The height 0.5 belongs to row 1 alone; row 0 has 0.25, so reading the wrong row would
      // show.
      EXPECT_EQ(effect_uv_row(w, c.row, "gkEff014").h, 0.5f);
      continue;
    }
    try {
      effect_uv_row(w, c.row, "gkEff014");
      ADD_FAILURE() << c.error;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

TEST_F(EffectHooks, TheSharedRecordsStartCalmAndKeepWhatIsWritten) {
  EffectWind& wind = effect_wind_state();
  // The wind is one record for the whole process. The saved copy is written back below so that
  // later tests find it unchanged.
  const EffectWind saved = wind;
  EXPECT_EQ(&wind, &effect_wind_state());
  wind = EffectWind{};
  wind.strength = 1.5f;
  wind.direction = 0x4000;
  // The value needs more than 8 bits on purpose: 0x1A7 cut to its low byte is 0xA7, so the upper
  // bit must not reach the materials.
  wind.flash = 0x1A7;
  EXPECT_EQ(wind.material_byte(), 0xA7) << "the materials take the flash word's low byte";
  EXPECT_EQ(effect_wind_state().strength, 1.5f);
  wind = saved;
  // Each accessor must return the same object on every call; a copy or a fresh record would lose
  // what another effect had written.
  EXPECT_EQ(&effect_blood_pool_counter(), &effect_blood_pool_counter());
  EXPECT_EQ(&effect_127_level(), &effect_127_level());
  EXPECT_EQ(&effect_mirror_state(), &effect_mirror_state());
}

}  // namespace
