/*
 * Checks how an enemy work and its world entity are kept in step. Capture copies the work into the
 * entity and remembers the values in enemy_synced; restore compares the entity with those
 * remembered values and writes back the groups that differ. A change made by the enemy code alone
 * therefore survives a restore, while a change made by the world is handed over once.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "bridge/en01_header.h"
#include "bridge_support.h"
#include "enemies/enemy_registration.h"
#include "enemies/enemy_support.h"

namespace {

using bridge_test::Host;
using orvek::WorldEntity;

// A work as the enemy code left it, captured into its entity.
struct Mirror {
  Host host;
  // The members are built in this order: the world needs the host, and the two references need the
  // world.
  std::unique_ptr<orvek::World> world = bridge_test::make_world(host);
  WorldEntity& e = world->entity(orvek::kEntityCharacter, 3);
  ORVEK_ENEMY_WORK& w = e.enemy_work;

  Mirror() {
    enemy_test::set_state_fields(w, {.px = 1.0f, .py = 2.0f, .pz = 3.0f, .ax = 100, .ay = 200, .az = 300,
                                     .flr_no = -1, .type = 6, .hp = 40, .mtn_no = 7, .mtn_grp = 1,
                                     .frm_no = 0x28000, .mtn_add = 0x18000, .flg = 0x1 | 0x2,
                                     .stflg = 0x1000000, .mdflg = 0x200, .mode0 = 4});
    world->capture_enemy_state(e);
  }

  // Restores and answers which groups changed the work's bytes.
  std::uint32_t restore_changes() {
    // The work is copied first, then both versions are saved as states and compared group by
    // group, so the answer shows what was written and not what the entity holds.
    const ORVEK_ENEMY_WORK before = w;
    world->restore_enemy_state(e);
    ORVEK_ENEMY_STATE a, b;
    orvek_enemy_save_state(&before, &a);
    orvek_enemy_save_state(&w, &b);
    std::uint32_t groups = 0;
    // The 25 bytes from px cover the pose: 12 of position, 12 of angles and 1 of floor number.
    if (std::memcmp(&a.px, &b.px, 25) != 0) groups |= 1;
    if (a.mtn_no != b.mtn_no || a.mtn_grp != b.mtn_grp || a.frm_no != b.frm_no || a.mtn_add != b.mtn_add) groups |= 2;
    if (a.hp != b.hp) groups |= 8;
    if (std::memcmp(&a.flg, &b.flg, 16) != 0) groups |= 0x10;
    // Bit 0x80 is set when no group differs but some other byte of the work does, so a result of 0
    // means the work is unchanged byte for byte.
    if (std::memcmp(&before, &w, sizeof w) != 0 && groups == 0) groups = 0x80;  // something else changed
    return groups;
  }
};

TEST(EnemyStateMirror, CaptureCopiesTheWorkIntoTheEntity) {
  Mirror m;
  EXPECT_EQ(m.e.position.y, 2.0f);
  EXPECT_EQ(m.e.draw_yaw, 200);
  EXPECT_EQ(m.e.angle[0], 100);
  EXPECT_EQ(m.e.angle[2], 300);
  EXPECT_EQ(m.e.floor_level, -1);
  EXPECT_EQ(m.e.variant, 6);
  EXPECT_EQ(m.e.hp, 40);
  EXPECT_EQ(m.e.motion, 7);
  EXPECT_EQ(m.e.motion_source, 1);
  EXPECT_EQ(m.e.motion_clock, 0x28000);
  EXPECT_EQ(m.e.motion_rate, 0x18000);
  EXPECT_EQ(m.e.motion_busy, 1);
  EXPECT_EQ(m.e.inactive, 1);
  EXPECT_EQ(m.e.hidden, 1);
  EXPECT_EQ(m.e.work_halt, 0);

  // A scripted entity keeps its own motion.
  m.e.event_motion = 1;
  m.e.motion = 55;
  m.w.mtn_no = 9;
  // The work's motion 9 is not taken over. enemy_synced records 55 as well, so the next restore
  // sees no motion change to push into the work.
  m.world->capture_enemy_state(m.e);
  EXPECT_EQ(m.e.motion, 55);
  EXPECT_EQ(m.e.enemy_synced.motion, 55);
}

TEST(EnemyStateMirror, RestoreWritesOnlyTheGroupsTheWorldChanged) {
  struct Case {
    const char* name;
    void (*change)(Mirror&);
    std::uint32_t groups;
  };
  // The masks add up: moved and hurt is 0x1 | 0x8 = 0x9. Rotation y alone gives 0 because it does
  // not trigger a pose write; it is merely carried along by one.
  const Case cases[] = {
      {"nothing", [](Mirror&) {}, 0},
      {"moved by an event", [](Mirror& m) { m.e.position.x = 9.0f; }, 0x1},
      {"turned", [](Mirror& m) { m.e.draw_yaw = 5; }, 0x1},
      {"rotation y alone is no pose change", [](Mirror& m) { m.e.angle[1] = 5; }, 0},
      {"floor", [](Mirror& m) { m.e.floor_level = 2; }, 0x1},
      {"NaN position counts as changed", [](Mirror& m) { m.e.position.z = std::numeric_limits<float>::quiet_NaN(); }, 0x1},
      {"motion", [](Mirror& m) { m.e.motion = 8; }, 0x2},
      {"motion source", [](Mirror& m) { m.e.motion_source = 0; }, 0x2},
      {"clock", [](Mirror& m) { m.e.motion_clock = 0x1'0000'0003LL; }, 0x2},
      {"hp", [](Mirror& m) { m.e.hp = 1; }, 0x8},
      {"shown again", [](Mirror& m) { m.e.hidden = 0; }, 0x10},
      {"halted", [](Mirror& m) { m.e.work_halt = 1; }, 0x10},
      {"moved and hurt", [](Mirror& m) { m.e.position.x = 9.0f; m.e.hp = 2; }, 0x9},
  };
  for (const Case& c : cases) {
    Mirror m;
    c.change(m);
    EXPECT_EQ(m.restore_changes(), c.groups) << c.name;
  }
}

TEST(EnemyStateMirror, RestoredValues) {
  Mirror m;
  // The new position is what triggers the pose write, and rotation y goes out with it because
  // draw_yaw is still the captured 200.
  m.e.position = {7.0f, 8.0f, 9.0f};
  m.e.angle[1] = 1234;  // the world changed rotation y, not the facing
  m.e.motion_clock = 0x1'0000'0003LL;
  m.e.motion_source = 0;
  m.e.hidden = 0;
  m.e.work_halt = 1;
  m.world->restore_enemy_state(m.e);
  EXPECT_EQ(m.w.px, 7.0f);
  EXPECT_EQ(m.w.ay, 1234) << "rotation y is written when the facing did not change";
  EXPECT_EQ(m.w.frm_no, 3) << "the low 32 bits of the clock";
  EXPECT_EQ(m.w.mtn_grp, 0);
  EXPECT_EQ(m.w.mdflg, 0u);
  // The halt adds 0x8000 to the captured 0x3 and leaves the other two bits alone.
  EXPECT_EQ(m.w.flg, 0x1u | 0x2u | 0x8000u);
  EXPECT_EQ(m.w.stflg, 0x1000000u) << "inactive did not change";
  EXPECT_EQ(m.w.mode0, 4) << "modes are never restored";

  m.e.draw_yaw = -77;
  m.e.angle[1] = 4321;
  m.world->restore_enemy_state(m.e);
  EXPECT_EQ(m.w.ay, -77) << "a changed facing wins over rotation y";
}

TEST(EnemyStateMirror, TheWorksOwnChangesSurvive) {
  Mirror m;
  // The enemy code turns and moves its work; the world touches nothing.
  m.w.ay = 9999;
  m.w.px = 50.0f;
  // The work now has 3 and the entity 40, but 40 is also the remembered value, so restore sees no
  // change and keeps the 3.
  m.w.hp = 3;
  EXPECT_EQ(m.restore_changes(), 0u);
  EXPECT_EQ(m.w.ay, 9999);
  // A second restore in a row writes nothing either.
  m.e.hp = 20;
  EXPECT_EQ(m.restore_changes(), 0x8u);
  // The restore before this one also updated the remembered values, so 20 no longer counts as a
  // change.
  EXPECT_EQ(m.restore_changes(), 0u);
  EXPECT_EQ(m.w.hp, 20);
}

// A family-01 character whose work the enemy code runs is among the world's
// visible enemies exactly while its work is live and shown, not finished nor
// dying: the capture hands the work's flag word to the character's block.
TEST(EnemyStateMirror, VisibleEnemiesFollowTheWorksFlags) {
  // Both 0x1 and 0x20 must be set, and 0x2 and 0x4 must be clear. 0x979 contains the first two and
  // neither of the others, so it is listed; 0x23 fails on 0x2 and 0x25 on 0x4.
  const struct {
    std::uint32_t flg;
    bool listed;
  } cases[] = {{0x21, true}, {0x979, true}, {0x01, false}, {0x23, false}, {0x25, false}, {0x20, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flg);
    Mirror m;
    m.e.identity = 1;
    m.e.shown = 1;
    // The block has to exist before the capture, which passes the flag word on to it.
    m.e.work = make_en01_block();
    enemy_test::set_state_fields(m.w, {.px = 4.0f, .pz = -6.0f, .hp = 30, .flg = c.flg});
    m.world->capture_enemy_state(m.e);
    const auto listed = m.world->visible_enemies();
    // The size is asserted so that the first entry is not read from an empty list.
    ASSERT_EQ(listed.size(), c.listed ? 1u : 0u);
    if (c.listed) {
      EXPECT_EQ(listed[0].index, 3u);
      EXPECT_EQ(listed[0].x, 4.0f);
      EXPECT_EQ(listed[0].hp, 30);
    }
  }
}

}  // namespace
