/*
 * Checks what a World holds right after construction, how its entity table is filled and searched,
 * how visibility follows parent links, how reports are kept and in which order its members are
 * destroyed. Each test makes its own host, and the world keeps pointers into it, so the host is
 * declared before the world and is destroyed after it. The visibility tests write parent keys into
 * entities through a helper and then query them, which lets them set up missing parents and loops.
 * Several tests hold on to an address across later insertions, because users of the entity and
 * effect tables may keep references into them.
 */
#include "world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "fixtures/expect.h"

namespace {

using fixtures::error_of;
using orvek::World;
using orvek::WorldEntity;

// Entity references and effect slot pointers lead into the World object's own tables, so it stays
// one object for life. Tests pass it around by unique_ptr, which moves only the pointer.
static_assert(!std::is_copy_constructible_v<World> && !std::is_copy_assignable_v<World>);
static_assert(!std::is_move_constructible_v<World> && !std::is_move_assignable_v<World>);

// Storage that the world borrows and does not own. Declare it before the world in a test, since
// locals are destroyed in reverse order.
struct WorldHost {
  orvek::SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
};

// The defaults test expects the two strings back as data_root and mods_root and the 3 as
// world_mode, so changing an argument here changes that test too.
std::unique_ptr<World> make_world(WorldHost& host) {
  return std::make_unique<World>(&host.pose, &host.motion, &host.clock, nullptr, "data", "mods", 3);
}

TEST(World, PreRoomStateHasTheRecordDefaults) {
  WorldHost host;
  const auto world = make_world(host);
  const World& w = *world;
  // Both values are doubles so that one table can hold integers and floats. A double represents
  // every 32-bit integer exactly, so a signed -1 and an unsigned 0xFFFFFFFF stay different:
  // sp_flags must equal -1, while ts_flg must equal 4294967295.
  struct Case {
    const char* member;
    double value;
    double expected;
  };
  // An expected fraction has to go through float first, as in double(0.05f). A plain 0.05 is a
  // slightly different double, and the exact comparison would fail.
  const Case cases[] = {
      {"view_angle", double(w.view_angle), 11832},
      {"sp_flags", double(w.sp_flags), -1},
      {"flag_substitutes.bank13", double(w.flag_substitutes.bank13), 2329},
      {"flag_substitutes.bank14", double(w.flag_substitutes.bank14), 0x40000000},
      {"flag_substitutes.bank5", double(w.flag_substitutes.bank5), 0},
      {"player_control[0]", double(w.player_control[0]), 1},
      {"player_control[1]", double(w.player_control[1]), 0},
      {"player_motion_rate", double(w.player_motion_rate), 0x10000},
      {"player_motion_marker", double(w.player_motion_marker), -1},
      {"cut_override.fov", double(w.cut_override.fov), 8192},
      {"cut_override.active", double(w.cut_override.active), 0},
      {"ts_flg", double(w.ts_flg), 0xFFFFFFFFu},
      {"frame_flags.switches", double(w.frame_flags.switches), 0x010101},
      {"frame_flags.countdown", double(w.frame_flags.countdown), 200},
      {"event_words[0]", double(w.event_words[0]), -1},
      {"event_words[1]", double(w.event_words[1]), 0},
      {"cut_fog_mode", double(w.cut_fog_mode), 2},
      {"floor_words.word", double(w.floor_words.word), 4},
      {"floor_words.marks[1]", double(w.floor_words.marks[1]), -1},
      {"eye_camera.fov", double(w.eye_camera.fov), 11832},
      {"eye_camera.target_fov", double(w.eye_camera.target_fov), 11832},
      {"event_pose_camera.fov", double(w.event_pose_camera.fov), 8192},
      {"event_pose_camera.projection_a", double(w.event_pose_camera.projection_a), double(0.05f)},
      {"event_pose_camera.center_y", double(w.event_pose_camera.center_y), 240},
      {"camera_state.camera.fov", double(w.camera_state.camera.fov), 8192},
      {"camera_state.camera.center_x", double(w.camera_state.camera.center_x), 320},
      {"camera_state.valid", double(w.camera_state.valid), 0},
      {"cut_view_values[1]", double(w.cut_view_values[1]), 20000},
      {"cut_view_values[6]", double(w.cut_view_values[6]), 2047},
      {"ambient factor", double(w.ambient_channels.factor[2]), 1},
      {"render_scale", double(w.render_scale), 1},
      {"thermometer.digits[0]", double(w.thermometer.digits[0]), 0},
      {"thermometer.ond_tnm", double(w.thermometer.ond_tnm), 0},
      {"world_mode", double(w.world_mode), 3},
      {"player_hidden", double(w.player_hidden), 0},
      {"player_entity.shown", double(w.player_entity.shown), 1},
      {"room_height", double(w.room_height), 0},
      {"enemy_table.ene_n", double(w.enemy_table.ene_n), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.member;
  // These compare addresses, not contents: the world must refer to the caller's own pose, motion
  // and clock, so later changes by the host are seen through it.
  EXPECT_EQ(w.player_pose, &host.pose);
  EXPECT_EQ(w.player_motion, &host.motion);
  EXPECT_EQ(w.player_motion_clock, &host.clock);
  EXPECT_EQ(w.sound, nullptr);
  EXPECT_EQ(w.event_vm, nullptr);
  EXPECT_EQ(w.player_asset, nullptr);
  EXPECT_EQ(w.data_root, "data");
  EXPECT_EQ(w.mods_root, "mods");
  // ASSERT stops the test here on null, because wall_set is dereferenced next.
  ASSERT_NE(w.particles, nullptr);
  ASSERT_NE(w.wall_set, nullptr);
  EXPECT_TRUE(w.wall_set->room_walls.empty());
  EXPECT_EQ(w.push_blocks, nullptr);
  EXPECT_FALSE(w.partner.has_value());
  EXPECT_TRUE(w.entities.empty());
  EXPECT_TRUE(w.eff.empty());
  // The table is empty but its full capacity is already reserved; the no-relocation test below
  // depends on that.
  EXPECT_EQ(w.eff.capacity(), orvek::kEffectSlots);
  EXPECT_TRUE(w.room_bytes.empty());
  for (std::uint32_t slot = 0; slot < 128; ++slot) EXPECT_EQ(w.enemy_table.ene[slot], nullptr);
  for (std::uint32_t id = 0; id < 100; ++id) EXPECT_EQ(w.enemy_dispatch.routine[id], nullptr);
  // Checking raw bytes covers the whole structure without naming its fields, so a new field with a
  // non-zero default fails here.
  const auto* service_bytes = reinterpret_cast<const std::uint8_t*>(&w.enemy_services);
  EXPECT_TRUE(std::all_of(service_bytes, service_bytes + sizeof w.enemy_services, [](std::uint8_t b) { return b == 0; }));
}

// Pointers to effect slots stay valid only while the vector does not grow past its reserved
// capacity. Comparing data() after each insertion stops at the first index that would move the
// slots.
TEST(World, EffectTableNeverRelocatesItsSlots) {
  WorldHost host;
  const auto world = make_world(host);
  const orvek::EffectSlot* first = world->eff.data();
  for (std::size_t i = 0; i < orvek::kEffectSlots; ++i) {
    world->eff.emplace_back();
    ASSERT_EQ(world->eff.data(), first) << i;
  }
  // The loop count comes from kEffectSlots, so this line is what pins the constant to 512.
  EXPECT_EQ(world->eff.size(), 512u);
}

// Both limits are inclusive: kind 4 with index 4096 is accepted, while index 4097 or kind 5 alone
// is enough for a rejection. A rejected key raises an error that names both numbers as unsigned
// decimals.
TEST(World, EntityIsGetOrCreateWithinTheKeyLimits) {
  WorldHost host;
  const auto world = make_world(host);
  const struct {
    std::uint32_t kind, index;
    std::string error;
  } cases[] = {
      {0, 0, "(no error)"},
      {4, 4096, "(no error)"},
      {4, 4097, "invalid world entity kind 4 index 4097"},
      {5, 0, "invalid world entity kind 5 index 0"},
      {0xFFFFFFFFu, 0xFFFFFFFFu, "invalid world entity kind 4294967295 index 4294967295"},
  };
  for (const auto& c : cases) {
    // Each accepted key in the table is new, so it must add exactly one entry, and a rejected key
    // must add none. Repeating an accepted key in the table would break the count of 1.
    const std::size_t before = world->entities.size();
    EXPECT_EQ(error_of([&] { world->entity(c.kind, c.index); }), c.error) << c.kind << ' ' << c.index;
    EXPECT_EQ(world->entities.size(), before + (c.error == "(no error)" ? 1 : 0));
  }
  WorldEntity& first = world->entity(2, 7);
  first.identity = 42;
  EXPECT_EQ(first.shown, 1);  // a new entry has the defaults
  // Many later insertions leave references to earlier entries valid.
  for (std::uint32_t i = 0; i <= 4096; ++i) world->entity(1, i);
  // Equal addresses show that this lookup found the old entry after 4097 insertions of kind 1, and
  // the identity of 42 shows that it was not reset.
  EXPECT_EQ(&world->entity(2, 7), &first);
  EXPECT_EQ(world->entity(2, 7).identity, 42);
}

// Returns null for an absent key and also for one outside the limits, such as kind 9, where
// entity() raises an error. Use it when a lookup must not grow the table.
TEST(World, FindEntityNeverCreates) {
  WorldHost host;
  const auto world = make_world(host);
  EXPECT_EQ(world->find_entity(1, 3), nullptr);
  EXPECT_EQ(world->find_entity(9, 99999), nullptr);
  EXPECT_TRUE(world->entities.empty());
  WorldEntity& e = world->entity(1, 3);
  EXPECT_EQ(world->find_entity(1, 3), &e);
  const World& view = *world;
  EXPECT_EQ(view.find_entity(1, 3), &e);
}

// Links entity (kind, index) under (parent_kind, parent_index).
void link(World& w, std::uint32_t kind, std::uint32_t index, std::int32_t parent_kind, std::int32_t parent_index) {
  // Only the child is created. The parent key is stored unchecked, and its signed type lets a test
  // store -1.
  WorldEntity& e = w.entity(kind, index);
  e.linked = 1;
  e.parent_kind = parent_kind;
  e.parent_index = parent_index;
}

// An entity is hidden by its own hidden or inactive field, or by that of an ancestor reached
// through linked parents. Kind 3 does not take over its parent's state, and a chain that ends at
// kind 0 takes the answer from player_hidden.
TEST(World, HiddenFollowsParentsExceptForRoomItems) {
  WorldHost host;
  const auto world = make_world(host);
  World& w = *world;
  w.entity(2, 0).hidden = 1;            // a hidden object
  w.entity(1, 5).inactive = 1;          // an inactive character
  link(w, 2, 1, 2, 0);                  // object under the hidden object
  link(w, 2, 2, 2, 1);                  // ... and one more level down
  link(w, 3, 0, 2, 0);                  // room item under the hidden object
  link(w, 4, 9, 1, 5);                  // effect work under the inactive character
  // A missing parent ends the walk and counts as visible; the query must not create it.
  link(w, 2, 3, 2, 77);                 // parent never created
  link(w, 2, 4, 0, 0);                  // hangs from the player
  link(w, 2, 5, -1, 0);                 // parent key that cannot exist
  // The parent fields count only while linked is set, so this entity stays visible although its
  // key names hidden object (2, 0).
  w.entity(2, 6).parent_kind = 2;       // names a hidden parent but is not linked
  w.entity(2, 6).parent_index = 0;
  // Taken after the setup, so any growth seen later comes from the queries, for example from
  // looking up the absent key (1, 77).
  const std::size_t entities = w.entities.size();

  const struct {
    std::uint32_t kind, index;
    bool hidden;
  } cases[] = {
      {2, 0, true}, {1, 5, true}, {2, 1, true}, {2, 2, true}, {3, 0, false}, {4, 9, true},
      {2, 3, false}, {2, 4, false}, {2, 5, false}, {2, 6, false}, {1, 77, false}, {0, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(w.is_entity_hidden(c.kind, c.index), c.hidden) << c.kind << ' ' << c.index;
  EXPECT_EQ(w.entities.size(), entities);  // nothing was created

  // Entity (2, 4) was visible above and none of its own fields change, so the new answer can only
  // come through its link to the player.
  w.player_hidden = 1;
  EXPECT_TRUE(w.is_entity_hidden(0, 0));
  EXPECT_TRUE(w.is_entity_hidden(2, 4));
  EXPECT_EQ(w.find_entity(0, 0), nullptr);  // kind 0 looks nothing up
}

// The walk up the parents has a limit, so a loop ends and answers visible when nothing in it is
// hidden.
TEST(World, HiddenEndsOnParentLoops) {
  WorldHost host;
  const auto world = make_world(host);
  World& w = *world;
  // Two entities hanging from each other, and one hanging from itself.
  link(w, 2, 0, 1, 0);
  link(w, 1, 0, 2, 0);
  link(w, 4, 3, 4, 3);
  EXPECT_FALSE(w.is_entity_hidden(2, 0));
  EXPECT_FALSE(w.is_entity_hidden(1, 0));
  EXPECT_FALSE(w.is_entity_hidden(4, 3));

  // A chain of 32 links reaches its hidden end; one more link does not.
  for (std::uint32_t i = 0; i < 40; ++i) link(w, 2, 100 + i, 2, static_cast<std::int32_t>(101 + i));
  // Cuts the chain at 132 and hides that entity, so the links beyond it play no part and the walk
  // from 100 has one hidden end to reach.
  w.entity(2, 132).linked = 0;
  w.entity(2, 132).hidden = 1;
  EXPECT_TRUE(w.is_entity_hidden(2, 100));   // 32 links from 100 to 132
  // One more link at the front puts the hidden end out of reach. Together the two checks fix the
  // limit at exactly 32 links.
  link(w, 2, 99, 2, 100);
  EXPECT_FALSE(w.is_entity_hidden(2, 99));   // 33 links
}

TEST(World, ReportKeepsEachTextOnce) {
  WorldHost host;
  const auto world = make_world(host);
  world->report("gkSetEffectLink: text");
  world->report("another");
  world->report("gkSetEffectLink: text");
  // The set is sorted, so "another" comes first although it was reported second.
  EXPECT_EQ(world->diagnostics, (std::set<std::string, std::less<>>{"another", "gkSetEffectLink: text"}));
}

// C++ destroys members in reverse order of declaration, so the expected list is the declaration
// order of these six members read backwards. Reordering them in World changes it.
TEST(World, MembersAreReleasedInReverseOrder) {
  std::vector<std::string> released;
  // The deleter logs the name when the last owner lets go. It holds a reference to released, so
  // that vector must outlive the world.
  auto tracked = [&released](const char* name) {
    return std::shared_ptr<void>(new int(0), [&released, name](void* p) {
      released.push_back(name);
      delete static_cast<int*>(p);
    });
  };
  {
    WorldHost host;
    auto world = make_world(host);
    world->player_entity.work = tracked("player_entity");
    world->entity(1, 0).work = tracked("entities");
    world->partner.emplace();
    world->partner->entity.work = tracked("partner");
    world->owned_records.push_back(tracked("owned_records"));
    world->enemy_children.emplace_back().work = tracked("enemy_children");
    static orvek::EffectExtraWork extra;  // owned through the tracked record
    // The aliasing constructor shares ownership with the tracked pointer but points at extra.
    // Dropping the slot therefore logs "eff" and never tries to delete the static object.
    world->eff.emplace_back().sprite.exp0_work = std::shared_ptr<orvek::EffectExtraWork>(tracked("eff"), &extra);
  }
  EXPECT_EQ(released, (std::vector<std::string>{"eff", "enemy_children", "owned_records", "partner", "entities",
                                                "player_entity"}));
}

}  // namespace
