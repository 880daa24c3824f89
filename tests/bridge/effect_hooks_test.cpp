// The hooks the player pass hands the effect routines besides the callback
// record: the afterimage budget and model look-ups, the projectile hook set,
// the single hooks (extra works, link angle, moving walls, particle hooks),
// the projectiles' wall attribute test, the push-wall effect, the ground
// mark's placement and the world's other hooks.
#include <gtest/gtest.h>

#include "player/combat_records.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bridge/afterimage_hooks.h"
#include "bridge/bridge_support.h"
#include "bridge/ground_mark.h"
#include "bridge/projectile_hooks.h"
#include "bridge/single_effect_hooks.h"
#include "bridge/world_host_hooks.h"
#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "effects/effect_work_update.h"
#include "events/event_flags.h"
#include "events/event_vm.h"
#include "fixtures/event_script.h"
#include "fixtures/expect.h"
#include "fixtures/mdl.h"
#include "fixtures/room_actor_models.h"
#include "menus/item_work.h"
#include "menus/message_window.h"
#include "world/wall_capsule_query.h"

namespace {

using namespace orvek;

// An active box wall over x 0..10, z 0..10, y 0..20.
CollisionWall box(std::uint32_t attribute = 0, std::uint32_t shape = 0) {
  CollisionWall w;
  w.flags = kWallActive;
  w.shape = shape;
  w.attribute = attribute;
  w.width = 10, w.height = 20, w.depth = 10;
  return w;
}

// Member order matters here: world is built from host, and vm from game and window, so each is
// declared after what it points to. Destruction runs the other way, the vm first and the host
// last.
class EffectHooksTest : public ::testing::Test {
 protected:
  bridge_test::Host host;
  std::unique_ptr<World> world = bridge_test::make_world(host);
  ItemWork game;
  MessageWindow window;
  std::unique_ptr<EventVm> vm;

  // The World gets a plain pointer while the fixture keeps ownership. Tests that skip this call
  // run without an interpreter, where player status bits land in flag_substitutes instead of the
  // vm's flags.
  void bind_interpreter() {
    vm = std::make_unique<EventVm>(fixtures::event_room({}), &game, &window);
    world->bind_event_vm(vm.get());
  }
  // Asks for exactly one entry, so a loop that expects the same message again has to clear the
  // diagnostics between rounds.
  bool reported(const std::string& text) const { return world->diagnostics.count(text) == 1; }
};

// ---- Afterimage hooks ----

TEST_F(EffectHooksTest, TheAfterimageBudgetOpensOnceAndChargesIn64ByteSteps) {
  EffectOwnerHooks hooks = make_effect_owner_hooks(*world);
  hooks.open_afterimage_memory();
  EXPECT_EQ(world->effect_flags & kAfterimageBudgetOpen, kAfterimageBudgetOpen);
  // One byte is charged as a full step of 64, so three requests cost 3 * 64 = 192.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(hooks.reserve_afterimage_bytes(1));
  EXPECT_EQ(world->afterimage_bytes, 192u);
  hooks.open_afterimage_memory();  // still open: no reset
  EXPECT_EQ(world->afterimage_bytes, 192u);

  // Carried-over code clears the open bit: the next open starts again.
  make_world_hook_set(*world).clear_effect_flags(kAfterimageBudgetOpen);
  hooks.open_afterimage_memory();
  EXPECT_EQ(world->afterimage_bytes, 0u);
  // 0x1fffff rounds up to 0x200000, which is exactly the whole budget. The limit itself is still
  // allowed; the next single byte is refused and leaves the counter untouched.
  EXPECT_TRUE(hooks.reserve_afterimage_bytes(0x1fffff));
  EXPECT_EQ(world->afterimage_bytes, 0x200000u);
  EXPECT_FALSE(hooks.reserve_afterimage_bytes(1));
  EXPECT_EQ(world->afterimage_bytes, 0x200000u);

  // A size that would wrap the sum is refused too.
  hooks.open_afterimage_memory();
  // Rounding SIZE_MAX up to a multiple of 64 in plain size_t arithmetic would wrap to 0, a charge
  // that fits even the budget that is full at this point.
  EXPECT_FALSE(hooks.reserve_afterimage_bytes(SIZE_MAX));
}

TEST_F(EffectHooksTest, VertexCountsOfModelObjects) {
  // A room model of two objects: object 0 without a model, object 1 with a
  // strip of four points.
  std::vector<fixtures::MdlObject> objects(2);
  // Object 0 has no model of its own and leads to object 1 through the sibling link, so both
  // objects belong to one tree.
  objects[0].sibling = 1;
  objects[1].model = 0;
  const fixtures::MdlLayout mdl =
      fixtures::build_chunk_mdl(objects, {fixtures::strip_model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}})});
  // The eight bytes in front make model_offset matter. A look-up that read from the start of the
  // room bytes would find zeros instead of the model.
  world->room_bytes.assign(8, 0);  // the model does not start the room bytes
  world->room_bytes.insert(world->room_bytes.end(), mdl.bytes.begin(), mdl.bytes.end());
  RoomActor actor;
  actor.kind = kEntityCharacter;
  actor.index = 3;
  actor.model_offset = 8;
  world->room_actors.push_back(std::move(actor));

  EffectOwnerHooks hooks = make_effect_owner_hooks(*world);
  // The two negative answers differ: -1 means the object was found but has no vertex list, -2
  // means that the look-up itself failed. control is the object's number within the model.
  const struct {
    const char* name;
    unsigned kind, index, part, control;
    int count;
  } cases[] = {
      {"object with a vertex list", 1, 3, 0, 1, 4},
      {"object without one", 1, 3, 0, 0, -1},
      {"object outside the model (reader error)", 1, 3, 0, 9, -2},
      {"the player, not published", 0, 0, 0, 0, -2},
      {"a part other than 0", 1, 3, 1, 1, -2},
      {"no such record", 1, 4, 0, 1, -2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hooks.model_object_vertices(c.kind, c.index, c.part, c.control), c.count) << c.name;
}

TEST_F(EffectHooksTest, PositionsOfThePlayerAndOfEntities) {
  EffectOwnerHooks hooks = make_effect_owner_hooks(*world);
  host.pose.x = 1, host.pose.y = 2, host.pose.z = 3;
  // Kind 0 is the player, whose position comes from the host's pose. The index 7 has no bearing on
  // the answer.
  const std::optional<NJS_VECTOR> player = hooks.entity_position(0, 7);
  ASSERT_TRUE(player);
  EXPECT_EQ(player->z, 3.0f);
  // Looking up a position does not create the entity. It first exists after the entity() call on
  // the next line, which adds the record.
  EXPECT_FALSE(hooks.entity_position(1, 5));
  world->entity(kEntityCharacter, 5).position = {4, 5, 6};
  EXPECT_EQ(hooks.entity_position(1, 5)->y, 5.0f);
  // No model to snapshot: an empty answer, never a throw.
  EXPECT_EQ(hooks.afterimage(1, 9, 0, 0), nullptr);
}

// ---- Projectile hook set ----

TEST_F(EffectHooksTest, TheWallSweepWritesWhereItStopped) {
  ProjectileHooks set = make_world_hook_set(*world);
  NJS_VECTOR hit{};
  int shape = 77;
  // The second argument is a movement, not an end point: -10 + 5 = -5. With no wall in the way the
  // hit point is that end, and shape keeps its 77.
  EXPECT_FALSE(set.check_l2_wall({-10, 5, 5}, {5, 0, 0}, 0, hit, shape));
  EXPECT_EQ(hit.x, -5.0f);
  EXPECT_EQ(hit.z, 5.0f);
  EXPECT_EQ(shape, 77);

  world->room_walls = {box(0, 1)};
  // The movement of 20 would end at x = 10 but is stopped at the box face at x = 0. shape then
  // receives the shape value of the wall that was hit.
  EXPECT_TRUE(set.check_l2_wall({-10, 5, 5}, {20, 0, 0}, 0, hit, shape));
  EXPECT_EQ(shape, 1);
  EXPECT_LT(hit.x, 0.5f);

  int wall = -7;
  EXPECT_TRUE(set.sweep_walls_index({-10, 5, 5}, {10, 5, 5}, 0, hit, wall));
  EXPECT_EQ(wall, 0);
  // Set to -7 again because 0 is a valid wall index. The value that survives shows that a miss
  // does not write the output.
  wall = -7;
  EXPECT_FALSE(set.sweep_walls_index({-10, 5, 50}, {10, 5, 50}, 0, hit, wall));
  EXPECT_EQ(wall, -7);
}

TEST_F(EffectHooksTest, EnemyEntriesAreBoundedByTheCountAndTheTable) {
  ProjectileHooks set = make_world_hook_set(*world);
  // The table stores plain pointers into this vector, so it must not be resized while the hooks
  // are in use.
  std::vector<ORVEK_ENEMY_WORK> works(3);
  world->enemy_table.ene_n = 130;  // more than the table holds: 128 wins
  world->enemy_table.ene[5] = &works[0];
  world->enemy_table.ene[127] = &works[1];

  set.mark_enemy_hit(5);
  EXPECT_EQ(works[0].flg2, 0x4u);
  set.mark_enemy_hit(127);
  EXPECT_EQ(works[1].flg2, 0x4u);
  EXPECT_TRUE(world->diagnostics.empty());
  // 128 lies past the table although ene_n says 130, 6 is in range but has no work entered, and -1
  // is negative. The three cases end in the same report.
  for (int n : {128, 6, -1}) {
    world->diagnostics.clear();
    set.mark_enemy_hit(n);
    EXPECT_TRUE(reported("gkEff130: ene[ct2] ausserhalb sys->ewk_n")) << n;
  }

  world->diagnostics.clear();
  // Unlike mark_enemy_hit, this look-up answers a bad index with null and no report, so the caller
  // has to test the pointer.
  EXPECT_EQ(set.enemy_work(-1), nullptr);
  EXPECT_EQ(set.enemy_work(128), nullptr);
  EXPECT_EQ(set.enemy_work(127), &works[1]);
  // Lowering the count hides entry 127 although its pointer is still in the table. Entry 5 is the
  // last one below a count of 6.
  world->enemy_table.ene_n = 6;
  EXPECT_EQ(set.enemy_work(127), nullptr);
  EXPECT_EQ(set.enemy_work(5), &works[0]);
  EXPECT_TRUE(world->diagnostics.empty());
}

TEST_F(EffectHooksTest, PlayerStatusAndEffectFlags) {
  ProjectileHooks set = make_world_hook_set(*world);
  const std::uint32_t before = world->flag_substitutes.bank14;
  set.set_player_status(0x20);
  // The bit is added to the bank, and the bits already set there must stay.
  EXPECT_EQ(world->flag_substitutes.bank14, before | 0x20);

  bind_interpreter();
  // Read again after the interpreter is bound, so that the comparison below covers
  // set_player_status alone. From here on the status goes to the vm's flag word and the substitute
  // bank is left as it is.
  const std::uint32_t own = world->flag_substitutes.bank14;
  set.set_player_status(0x800);
  EXPECT_NE(vm->flags.word0(kPlayerStFlg) & 0x800, 0u);
  EXPECT_EQ(world->flag_substitutes.bank14, own);

  world->effect_flags = 0xF;
  // The argument is a mask and not a bit number: 0xF without 0x2 is 0xD, while clearing bit number
  // 2 would leave 0xB.
  set.clear_effect_flags(2);
  EXPECT_EQ(world->effect_flags, 0xDu);
}

TEST_F(EffectHooksTest, TheWaterSplashQueuesBothHalves) {
  // The outbox is shared by the whole process. Emptying it first makes the count of two exact, and
  // emptying it at the end keeps these requests away from later tests.
  effect_outbox() = EffectOutbox{};
  make_world_hook_set(*world).set_water_splash4({1, 2, 3}, 0x100, 4, 1, 2, 3);
  ASSERT_EQ(effect_outbox().requests.size(), 2u);
  for (std::int32_t half : {0, 1}) {
    const EF& r = effect_outbox().requests[static_cast<std::size_t>(half)];
    EXPECT_EQ(r.id, 11);
    EXPECT_EQ(r.lkono, half);
    EXPECT_EQ(r.lo_set, 0);
    EXPECT_EQ(r.px, 1.0f);
  }
  EXPECT_TRUE(world->eff.empty());  // queued for the drain, not set now
  effect_outbox() = EffectOutbox{};
}

TEST_F(EffectHooksTest, TheBowHooksRunOnTheWorldsEnemyTable) {
  ProjectileHooks set = make_world_hook_set(*world);
  ORVEK_FLY_SHOT shot{};
  shot.hit_rad = 1.0f;
  // Here -1 stands for no hit in an empty table. The two checks below tell this apart from the
  // case where the hook has no enemy table to search.
  EXPECT_EQ(set.check_fly_atari(shot, 0), -1);  // no enemy in the room
  set.set_bow_damage();
  EXPECT_FALSE(reported("gkCheckFlyAtari: sys->ene ohne Gegnertabelle"));
  EXPECT_FALSE(reported("gkSetBowDamage: sys->ene ohne Gegnertabelle"));
}

// ---- Single hooks ----

TEST_F(EffectHooksTest, ExtraWorkReleaseFreesOnlyExtraWorkSlots) {
  world->eff.resize(3);
  world->eff[0].sprite.flg = 6;  // low bits 2: extra work
  // The low bits are 3, not 2. A test of bit 1 alone would take this slot for extra work and free
  // it, so both bits have to be compared.
  world->eff[1].sprite.flg = 3;
  release_extra_effect_slot(*world, 0);
  release_extra_effect_slot(*world, 1);
  // -1 and 3, the size of the table, lie just outside either end and have to be ignored without
  // touching a slot.
  release_extra_effect_slot(*world, -1);
  release_extra_effect_slot(*world, 3);
  EXPECT_EQ(world->eff[0].sprite.flg, 0u);
  EXPECT_EQ(world->eff[1].sprite.flg, 3u);
}

TEST_F(EffectHooksTest, TheProjectileWallAttributeTest) {
  CollisionWall grouped = box(0x300);
  grouped.tags = {1, 5, 6, 0x107};  // groups 5, 6 and 7 (low bytes)
  world->room_walls = {grouped, box(0x100), box(0)};
  bind_interpreter();
  // stops is the expected return value. A wall with groups gives false when the variable names one
  // of them, and a switched wall without groups gives false whatever the variable. The set flag
  // turns the first case from false into true.
  const struct {
    const char* name;
    int wall;
    std::uint32_t variable;
    bool open;
    bool stops;
  } cases[] = {
      {"variable names a group", 0, 6, false, false},
      {"variable names the third group", 0, 7, false, false},
      {"variable names none", 0, 8, false, true},
      {"bank-5 flag 31 opens every wall", 0, 6, true, true},
      {"switched wall without groups", 1, 8, false, false},
      {"plain wall", 2, 6, false, true},
  };
  for (const auto& c : cases) {
    // 6 is stored as 0x106 and has to match the tag 6, and 7 is stored as 0x107. The high byte is
    // set in each case, so a comparison of whole words would fail for tags 5 and 6.
    vm->values[2] = c.variable | 0x100;  // only the low byte counts
    // Flag 31 is the lowest bit of the word, so the flags of a word are numbered from its top bit
    // down.
    vm->flags.word0(kStFlg) = c.open ? 0x1 : 0;
    EXPECT_EQ(gkCheckWallAttrB89(*world, c.wall), c.stops) << c.name;
  }
  // Checked before the bad index below, because the six cases above use valid walls and must not
  // leave a report.
  EXPECT_TRUE(world->diagnostics.empty());
  EXPECT_FALSE(gkCheckWallAttrB89(*world, 3));
  EXPECT_TRUE(reported("gkCheckWallAttrB89: op->exp0 ausserhalb des Wandsatzes"));
  EXPECT_EQ(make_world_hook_set(*world).check_wall_attr_b89(2), 1);
}

TEST_F(EffectHooksTest, ThePushWallEffectFollowsRoomWallsOnly) {
  // The numbering runs through the lists in turn: index 0 is the room wall, index 1 the wall in
  // wall_list, and index 2 the first one past both.
  world->room_walls = {box()};
  world->wall_list = {box()};
  host.pose.x = 3, host.pose.y = 4, host.pose.z = 5;

  // Index 2 names the first wall after the room walls and the routines'
  // own list: a push-block wall.
  EXPECT_FALSE(start_push_wall_effect(*world, 2));
  EXPECT_TRUE(reported("gkEff029: Link auf gkObj001-ATR (PlayerPush)"));
  EXPECT_TRUE(world->eff.empty());

  ASSERT_TRUE(start_push_wall_effect(*world, 1));
  ASSERT_EQ(world->eff.size(), 1u);
  const EffectSlot& slot = world->eff[0];
  EXPECT_EQ(slot.sprite.id, 29);
  EXPECT_EQ(slot.sprite.flg, 1u);
  // The effect starts at the player's position from the host's pose, not at the wall: y is 4 here,
  // and z is 5 in the entity below.
  EXPECT_EQ(slot.sprite.py, 4.0f);
  EXPECT_EQ(slot.wall_index, 1u);
  EXPECT_EQ(slot.slot_bytes[1], 0);
  EXPECT_EQ(slot.slot_bytes[2], 1);
  // Besides the slot, an effect entity numbered after that slot is created and carries the
  // position.
  EXPECT_EQ(world->find_entity(kEntityEffect, 0)->position.z, 5.0f);

  // The player's wall contact starts it too.
  EXPECT_TRUE(world->player_fields().on_wall_contact(box(), 0));
  // The contact adds a second effect beside the one already running; it neither reuses nor
  // replaces slot 0.
  EXPECT_EQ(world->eff.size(), 2u);
}

TEST_F(EffectHooksTest, LinkAnglesAndParticleLinks) {
  host.pose.word = 0x1234;
  std::int32_t angle = 0;
  // The player's angle comes from the pose word and needs no model. An entity needs both a record
  // and a model, as the next steps show one by one.
  EXPECT_TRUE(effect_link_angle(*world, 0, 0, angle));  // no player model yet
  EXPECT_EQ(angle, 0x1234);
  EXPECT_FALSE(effect_link_angle(*world, 1, 2, angle));
  WorldEntity& e = world->entity(kEntityCharacter, 2);
  e.angle[1] = 0x800;
  EXPECT_FALSE(effect_link_angle(*world, 1, 2, angle));  // no model
  // The entity stores a plain pointer, so this local has to stay alive for as long as the angle is
  // asked for.
  auto model = bridge_test::body_marked(0);
  e.model = model.get();
  EXPECT_TRUE(effect_link_angle(*world, 1, 2, angle));
  EXPECT_EQ(angle, 0x800);

  // A link whose entity has no node matrix leaves the offset as it is.
  const NJS_VECTOR p = particle_link_position(*world, ParticleLink{true, 3, 9, 4}, {1, 2, 3});
  // The position comes back as passed in: with no matrix to apply, the offset serves as the result
  // instead of turning into zero or an error.
  EXPECT_EQ(p.x, 1.0f);
  EXPECT_EQ(p.z, 3.0f);

  // A particle stops at a wall unless the wall lets particles through.
  world->room_walls = {box()};
  // (5, 5, 5) lies inside the box and x = 50 well outside. Attribute 0x4 makes the same inside
  // point pass.
  EXPECT_TRUE(particle_wall_test(*world, {5, 5, 5}));
  EXPECT_FALSE(particle_wall_test(*world, {50, 5, 5}));
  world->room_walls = {box(0x4)};
  EXPECT_FALSE(particle_wall_test(*world, {5, 5, 5}));
}

TEST_F(EffectHooksTest, TheParticlePoolReadsTheWorldsEffectTable) {
  // Bound when the World is made, before any room.
  ASSERT_TRUE(world->particles->owner_callbacks_bound());
  world->eff.resize(2);
  // The pool's index is the index of the World's effect slot. A flag word other than zero is
  // needed here to make the release visible.
  world->eff[1].sprite.flg = 0x81;
  world->particles->free_index(1);  // frees through the owner: the slot's flag word
  EXPECT_EQ(world->eff[1].sprite.flg, 0u);
  // Freeing clears the flag word but also sets the hold byte, so a freed slot is not the same as
  // one that was never used.
  EXPECT_EQ(world->eff[1].slot_bytes[kSlotHoldB], 1);
}

TEST_F(EffectHooksTest, MovingWallRelease) {
  world->moving_walls = {box(), box()};
  // Only the active bit of the named wall goes; the wall stays in the list, so the indices of the
  // other walls do not shift. Index 2 is past the two walls and is reported.
  release_moving_wall(*world, 1);
  EXPECT_EQ(world->moving_walls[1].flags & kWallActive, 0u);
  EXPECT_EQ(world->moving_walls[0].flags & kWallActive, kWallActive);
  release_moving_wall(*world, 2);
  EXPECT_TRUE(reported("gkEff017: sys->mwalp[ct0] ohne Zuteilung"));
}

TEST_F(EffectHooksTest, ThePassBindsEveryHookAndTheWorldTakesThemAlong) {
  world->sp_flags = 0;
  // The pass puts the hooks into process-wide sets, which is why they are read below through free
  // functions and not through the World.
  world->frame_pass();
  EXPECT_TRUE(effect_owner_hooks().reserve_afterimage_bytes);
  EXPECT_TRUE(effect_owner_hooks().afterimage);
  EXPECT_TRUE(projectile_hooks().check_l2_wall);
  EXPECT_TRUE(projectile_hooks().enemy_work);
  BoneMatrix m;
  EXPECT_FALSE(effect_work_joint_matrix(world.get(), 0, m, "joint caller"));
  // The caller's name is the text of the report, so a failed joint look-up can be traced to the
  // routine that asked for it.
  EXPECT_EQ(effect_outbox().diagnostics.count("joint caller"), 1u);
  NJS_VECTOR end{1, 0, 0};
  // -1 is the answer for no hit. That the report is absent shows the query itself was bound, since
  // an unbound one would answer without models to test.
  EXPECT_EQ(effect_player_hit_models({0, 0, 0}, end, "beam"), -1);
  EXPECT_EQ(effect_outbox().diagnostics.count("beam ohne Treffermodelle"), 0u);
  EXPECT_TRUE(effect_hooks_owned_by(world.get()));
  World* gone = world.get();
  // Destroying the World has to empty the shared hook sets, because the hooks work on that World
  // and would reach into freed memory if called later. gone then serves only as an address to ask
  // about.
  world.reset();
  EXPECT_FALSE(effect_hooks_owned_by(gone));
  EXPECT_FALSE(effect_owner_hooks().open_afterimage_memory);
  EXPECT_FALSE(projectile_hooks().mark_enemy_hit);
  effect_outbox() = EffectOutbox{};
}

// ---- Ground mark ----

EffectSprite running_mark(std::initializer_list<int> joints, float base_width = 10, float base_depth = 6) {
  EffectSprite work;
  work.mode0 = 1;
  // The joint list ends at a 0xFF byte, so filling the gauge first puts the end right behind the
  // last joint. Passing -1 casts to 0xFF and gives an empty list.
  std::memset(work.gauge, 0xFF, sizeof work.gauge);
  int i = 0;
  for (int j : joints) work.gauge[i++] = static_cast<std::uint8_t>(j);
  work.bsx = base_width;
  work.bsz = base_depth;
  return work;
}

// The default status and a view flag of 2 or 3 make a visible mark, so a test has to change just
// the one thing it is about. The ground of -3 differs from the sprite's start height.
GroundMarkView live_view(std::uint32_t status = 0x2000) {
  GroundMarkView v;
  v.live = 1;
  v.status = status;
  v.ground = -3;
  return v;
}

// The pairs are x and z, elements 12 and 14. The height is not set, since the mark is measured on
// the ground plane.
std::vector<BoneMatrix> joints_at(std::initializer_list<std::array<float, 2>> xz) {
  std::vector<BoneMatrix> out;
  for (const auto& p : xz) {
    BoneMatrix m;
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1;
    m.m[12] = p[0], m.m[14] = p[1];
    out.push_back(m);
  }
  return out;
}

TEST_F(EffectHooksTest, TheGroundMarkStartsThenFollows) {
  EffectSprite work;
  const std::vector<BoneMatrix> none;
  // The first call on a fresh sprite just starts the mark: it sets the flag and moves mode0 to 1,
  // and the false result means nothing is shown yet. Following begins with the next call.
  EXPECT_FALSE(gkEff001_place_on_ground(work, live_view(), 3, {&none, 0}, *world));
  EXPECT_EQ(work.mode0, 1);
  EXPECT_EQ(work.flg & 0x8000000u, 0x8000000u);

  work = running_mark({-1});
  // A height far from the ground, so that the -3 below can only come from the view. The empty
  // joint list leaves the size at the base of 10 by 6.
  work.py = 50;
  GroundMarkView view = live_view();
  view.angle_y = 0x1111;
  EXPECT_TRUE(gkEff001_place_on_ground(work, view, 3, {&none, 0}, *world));
  EXPECT_EQ(work.ay, 0x1111);
  EXPECT_EQ(work.py, -3.0f);  // the stored ground
  EXPECT_EQ(work.sx, 10.0f);
  EXPECT_EQ(work.sz, 6.0f);

  // In mode 2 the routine answers false although the view would show the mark.
  work.mode0 = 2;
  EXPECT_FALSE(gkEff001_place_on_ground(work, view, 3, {&none, 0}, *world));
}

TEST_F(EffectHooksTest, TheGroundMarkSizesItselfToTheJoints) {
  // The spread is measured across the character's own facing: with the
  // character turned a quarter, a spread along z counts as width.
  const struct {
    const char* name;
    std::vector<BoneMatrix> joints;
    std::int32_t angle;
    float width, depth;
  } cases[] = {
      {"20 across x: 0.8 of it", joints_at({{-10, 0}, {10, 0}}), 0, 16, 6},
      {"40 across x: twice the base at most", joints_at({{-20, 0}, {20, 0}}), 0, 20, 6},
      {"5 across x: the base at least", joints_at({{-2.5f, 0}, {2.5f, 0}}), 0, 10, 6},
      {"10 along z: depth 8", joints_at({{0, -5}, {0, 5}}), 0, 10, 8},
      {"20 along z turned a quarter: width 16", joints_at({{0, -10}, {0, 10}}), 0x4000, 16, 6},
  };
  // A side is 0.8 of the spread, held between the base and twice the base. Across x, 20 gives 16,
  // 40 gives 32 and is cut to 20, and 5 gives 4 and is raised to 10. In depth, 10 gives 8, within
  // 6 to 12.
  for (const auto& c : cases) {
    EffectSprite work = running_mark({0, 1});
    GroundMarkView view = live_view();
    // 0x4000 is a quarter of the 0x10000 steps of a full turn. Going through sine and cosine
    // leaves rounding errors, hence the tolerance in the comparisons.
    view.angle_y = c.angle;
    gkEff001_place_on_ground(work, view, 3, {&c.joints, 0}, *world);
    EXPECT_NEAR(work.sx, c.width, 1e-3f) << c.name;
    EXPECT_NEAR(work.sz, c.depth, 1e-3f) << c.name;
  }
}

TEST_F(EffectHooksTest, TheGroundMarkHidesWithItsCharacter) {
  const std::vector<BoneMatrix> none;
  // The rows that hide through status or extra pass view flags 3, so the view bits cannot be the
  // cause. The last four rows then vary the view bits themselves or the status bit that picks
  // between them.
  const struct {
    const char* name;
    std::uint32_t status, extra, view_flags;
    bool shown;
  } cases[] = {
      {"shown", 0x2000, 0, 0x2, true},
      {"status 0x8 hides", 0x2008, 0, 0x3, false},
      {"status 0x1000000 hides", 0x1002000, 0, 0x3, false},
      {"extra bit 0 hides", 0x2000, 1, 0x3, false},
      {"view bit 1 clear hides", 0x2000, 0, 0x1, false},
      {"0x40000000 asks view bit 0 instead", 0x40002000, 0, 0x1, true},
      {"0x40000000 with view bit 0 clear", 0x40002000, 0, 0x2, false},
  };
  for (const auto& c : cases) {
    EffectSprite work = running_mark({-1});
    GroundMarkView view = live_view(c.status);
    view.extra = c.extra;
    view.angle_y = 0x300;
    EXPECT_EQ(gkEff001_place_on_ground(work, view, c.view_flags, {&none, 0}, *world), c.shown) << c.name;
    // Bit 0x1000000 of the sprite's flags hides the mark and has to agree with the return value.
    EXPECT_EQ((work.flg & 0x1000000u) == 0, c.shown) << c.name;
    EXPECT_EQ(work.ay, 0x300) << c.name;  // followed even while hidden
  }
  EffectSprite work = running_mark({-1});
  work.flg = 0x8000001u;
  GroundMarkView gone = live_view();
  // A character that is no longer live ends the mark for good: the whole flag word becomes 0,
  // where hiding sets a single bit and keeps the rest.
  gone.live = 0;
  EXPECT_FALSE(gkEff001_place_on_ground(work, gone, 3, {&none, 0}, *world));
  EXPECT_EQ(work.flg, 0u);
}

TEST_F(EffectHooksTest, GroundMarkJointErrors) {
  const std::vector<BoneMatrix> none;
  const std::vector<BoneMatrix> two = joints_at({{0, 0}, {1, 0}});
  EXPECT_EQ(fixtures::error_of([&] { gkEff001_linked_joint({&none, 0}, 0); }),
            "gkEff001: linked model matrix not available");
  EXPECT_EQ(fixtures::error_of([&] { gkEff001_linked_joint({&two, 0}, -1); }),
            "gkEff001: linked model matrix not available");
  // The second member is the start of the model's window within the matrices, and the joint counts
  // from there: 1 + 1 = 2 lies past the two matrices. Joint 0 below gives matrix 1, whose x is 1.
  EXPECT_EQ(fixtures::error_of([&] { gkEff001_linked_joint({&two, 1}, 1); }),
            "gkEff001: joint outside linked model window");
  EXPECT_EQ(gkEff001_linked_joint({&two, 1}, 0).m[12], 1.0f);

  // The player without node matrices.
  auto model = bridge_test::body_marked(0);
  world->player_asset = model.get();
  // Joint 2 is asked for while the player has a model but no matrices yet, so the look-up has to
  // throw instead of reading an empty vector.
  EffectSprite work = running_mark({2});
  EXPECT_EQ(fixtures::error_of([&] { gkEff001_place_on_player(work, live_view(), 3, *world); }),
            "gkEff001: plp->mlwP->owP nicht verfuegbar");
  work = running_mark({0x80});  // a byte of 128 or more is a negative joint
  // One matrix is present now, so the error that follows comes from the negative joint and not
  // from an empty list.
  world->player_matrices = joints_at({{0, 0}});
  EXPECT_EQ(fixtures::error_of([&] { gkEff001_place_on_player(work, live_view(), 3, *world); }),
            "gkEff001: plp->mlwP->owP nicht verfuegbar");
  work = running_mark({0});
  EXPECT_TRUE(gkEff001_place_on_player(work, live_view(), 3, *world));
}

// ---- Other hooks ----

TEST_F(EffectHooksTest, TheInterpretersFloorAndEventEndHooks) {
  bind_interpreter();
  world->player_cells.floor = 2;
  // The 9 must be overwritten by the floor the player leaves. 0x105 is cut to its low byte, so the
  // new floor is 5 and the previous one 2.
  world->player_state.previous_floor = 9;
  vm->set_player_floor(0x105);
  EXPECT_EQ(world->player_cells.floor, 5);
  EXPECT_EQ(world->player_state.previous_floor, 2);
  // Setting the floor the player is already on must not touch previous_floor; otherwise the 2
  // would be lost to a 5.
  vm->set_player_floor(5);
  EXPECT_EQ(world->player_state.previous_floor, 2);
  vm->set_player_floor(0xFE);  // sign-extended
  EXPECT_EQ(world->player_cells.floor, -2);
  EXPECT_EQ(world->player_state.previous_floor, 5);

  // The hook that binding installed on the interpreter clears this control word when an event
  // ends, so a value other than 0 is needed to see it.
  world->player_control[3] = 4;
  ASSERT_TRUE(vm->on_event_ended);
  vm->on_event_ended();
  EXPECT_EQ(world->player_control[3], 0);
}

TEST_F(EffectHooksTest, SoundIsOccludedByWallsOnlyWhenTheRoomAsksForIt) {
  world->room_walls = {box()};
  // Long enough to hold a four-byte word at offset 256, where the room's flag is set below. The
  // header starts at offset 0, so that offset is also the index into the bytes.
  world->room_bytes.assign(260, 0);
  world->room_header_offset = 0;
  const NJS_VECTOR a{-10, 5, 5}, b{20, 5, 5}, c{-10, 5, 50}, d{20, 5, 50};
  EXPECT_EQ(world->sound_occlusion(a, b), 0);
  world->room_bytes[256] = kProbeEnabled;
  // a to b runs along z = 5 through the box and is damped by 28. c to d runs along z = 50, past
  // the box, and stays at 0 even with the flag set.
  EXPECT_EQ(world->sound_occlusion(a, b), -28);
  EXPECT_EQ(world->sound_occlusion(c, d), 0);
}

TEST_F(EffectHooksTest, TrianglePredicates) {
  std::vector<SceneTriangle> triangles(4);
  // The objects alternate 3, 4, 3, 4, so two triangles belong to either node.
  for (std::size_t i = 0; i < triangles.size(); ++i) triangles[i].object = static_cast<std::uint16_t>(i % 2 + 3);
  const TrianglePredicate keep_3 = other_node_predicate(3);
  int kept = 0;
  // A predicate answers true for a triangle to leave out, so the ones kept are those where it says
  // false.
  for (const SceneTriangle& t : triangles) kept += keep_3(t) ? 0 : 1;
  EXPECT_EQ(kept, 2);
  EXPECT_TRUE(keep_3(triangles[1]));

  // Node 4 has an entry whose value is false. The predicate must read the value, because being in
  // the map does not yet mean hidden.
  const std::map<std::uint32_t, bool> hidden{{3, true}, {4, false}};
  const TrianglePredicate hide = hidden_node_predicate(hidden);
  EXPECT_TRUE(hide(triangles[0]));
  EXPECT_FALSE(hide(triangles[1]));
}

TEST_F(EffectHooksTest, OverlayHooksDrawTexturedWhiteQuads) {
  // A white corner halves the texel to the console's modulate: 127 * t / 128.
  auto shaded = [](std::uint32_t t) {
    std::uint32_t out = 0xFF000000u;
    // The product is cut to a whole number, not rounded: 0x80 gives 127 * 128 / 128 = 127, or
    // 0x7F, and 0xFF gives 253.
    for (int shift : {16, 8, 0}) out |= std::uint32_t(127.0f * float((t >> shift) & 0xFF) / 128.0f) << shift;
    return out;
  };
  std::vector<std::uint32_t> frame(640 * 480, 0);
  OverlayCanvas canvas;
  canvas.pixels = frame.data(), canvas.width = 640, canvas.height = 480;
  SceneTexture texture;
  texture.width = 256, texture.height = 256;
  TexturePixels texels(256 * 256, 0xFF000000u);
  // Every other texel is black, so a bar that sampled a neighbour would turn out black and fail.
  texels[181 * 256 + 8] = 0xFF808080u;  // the bar's one texel
  texture.pixels = make_texture_pixels(texels);
  canvas.texture = &texture;

  overlay_bar(canvas, 100, 20, 30);
  // The arguments are the left edge, the top and the bottom, and the width is fixed at 112. Right
  // and bottom edges are exclusive, so x = 211 and y = 29 are the last pixels drawn.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= 100 && x < 212 && y >= 20 && y < 30;
      ASSERT_EQ(frame[std::size_t(y) * 640 + x], inside ? 0xFF7F7F7Fu : 0u) << x << ", " << y;
    }

  // The layer's texel corners follow the texture's size over 256: on a
  // 512 x 128 texture (1, 0.25) at the top left, (321, 60.25) at the bottom right.
  texture.width = 512, texture.height = 128;
  TexturePixels wide(512 * 128);
  // Every texel gets its own colour: red holds x / 2, blue tells even x from odd, and green holds
  // 2 * y, at most 254. A sample that is off by one texel therefore shows.
  for (std::uint32_t y = 0; y < 128; ++y)
    for (std::uint32_t x = 0; x < 512; ++x) wide[y * 512 + x] = 0xFF000000u | (x >> 1) << 16 | (2 * y) << 8 | (x & 1) * 255;
  texture.pixels = make_texture_pixels(wide);
  overlay_full_screen(canvas);
  EXPECT_EQ(frame[0], shaded(wide[0 * 512 + 1]));
  // Halfway across the screen the texel position is 1 + 160 = 161 by 0.25 + 30 = 30.25. The last
  // pixel lands at 320.5 by 60.125, just short of the corner, hence texel (320, 60).
  EXPECT_EQ(frame[240 * 640 + 320], shaded(wide[30 * 512 + 161]));
  EXPECT_EQ(frame[479 * 640 + 639], shaded(wide[60 * 512 + 320]));

  // Without a texture nothing is drawn.
  std::fill(frame.begin(), frame.end(), 0u);
  // The frame was set back to zero just before, so a single pixel drawn without a texture would
  // change the count.
  canvas.texture = nullptr;
  overlay_bar(canvas, 0, 0, 100);
  overlay_full_screen(canvas);
  EXPECT_EQ(std::count(frame.begin(), frame.end(), 0u), std::ptrdiff_t(frame.size()));
}

TEST_F(EffectHooksTest, SetEffectHalvesCopyTheFirst52BytesOfTheGlobalRequest) {
  EF& global = global_ef();
  // The request is shared by the whole process, so its old content is kept here and put back at
  // the end.
  const EF saved = global;
  init_ef(global);
  global.id = 11;
  global.type = 2;
  global.px = 7, global.pz = 8;
  global.ay = 0x4000;
  global.lkono = 99;
  global.lo_set = 1, global.lox = 5;  // past byte 52: not copied
  global.tex_id = 3;

  const NJS_VECTOR somewhere{1, 1, 1};
  // The half number replaces lkono, so the 99 does not survive. The position comes from the
  // request, 7, and not from the vector that is passed along.
  set_effect_now_hook(*world)(1, &somewhere);
  ASSERT_EQ(world->eff.size(), 1u);
  const EffectSprite& s = world->eff[0].sprite;
  EXPECT_EQ(s.id, 11);
  EXPECT_EQ(s.type, 2);
  EXPECT_EQ(s.px, 7.0f);
  EXPECT_EQ(s.ay, 0x4000);
  EXPECT_EQ(s.lkono, 1);
  EXPECT_EQ(s.lox, 0.0f);
  // The 3 set above lies behind the copied part, so the sprite gets the default of -1.
  EXPECT_EQ(s.tex_id, -1);

  effect_outbox() = EffectOutbox{};
  // The queued path builds the same half but leaves it in the outbox; no slot is taken in the
  // World until the queue is drained.
  queue_effect_half(0, &somewhere);
  ASSERT_EQ(effect_outbox().requests.size(), 1u);
  EXPECT_EQ(effect_outbox().requests[0].lkono, 0);
  EXPECT_EQ(effect_outbox().requests[0].lo_set, 0);
  EXPECT_EQ(effect_outbox().requests[0].px, 7.0f);
  effect_outbox() = EffectOutbox{};
  global = saved;
}

TEST_F(EffectHooksTest, AnEnemyThatCannotBePosedGivesNoMatrices) {
  WorldEntity& e = world->entity(kEntityCharacter, 6);
  // Posing needs a motion that is playing and a model published for that very character. Both
  // cases answer with an empty list and do not throw.
  e.motion_on = 0;
  EXPECT_TRUE(world->enemy_pose_matrices(e, 6).empty());
  e.motion_on = 1;  // playing, but no model published for character 6
  auto model = bridge_test::body_marked(0);
  // Published for character 7, so a look-up that took whichever model it found first would wrongly
  // succeed for 6.
  world->published_models[{kEntityCharacter, 7, 0}] = PublishedModel{model.get(), {}, {}, {}, {}};
  EXPECT_TRUE(world->enemy_pose_matrices(e, 6).empty());
}

TEST_F(EffectHooksTest, TheSceneWallQueryGivesTheDistanceToTheWall) {
  // Made before the wall exists, yet it finds the wall later, so the query reads the World's walls
  // when it is called and not when it is made.
  const SceneWallQuery query = scene_wall_query(*world);
  EXPECT_FALSE(query({-10, 5, 5}, {20, 5, 5}, 0));
  world->room_walls = {box()};
  const std::optional<float> d = query({-10, 5, 5}, {20, 5, 5}, 0);
  ASSERT_TRUE(d);
  // The box face at x = 0 is 10 away from the start at x = -10. The band leaves room for where the
  // sweep stops, but would reject a fraction of the path, which is about 0.33.
  EXPECT_GT(*d, 9.0f);
  EXPECT_LT(*d, 10.5f);
}

}  // namespace
