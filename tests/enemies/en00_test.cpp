/*
 * Runs gkEne00 and gkEne00_Common against recording services and checks the work, the walls and
 * the reports they leave behind. A rig's first tick is the set-up, which leaves mode0 at 1; a
 * later hit can move it to 2, the exploded state, if the object has a wall. The wall's index in
 * ct0 links the two, since later ticks update the wall through it. The service callbacks reach the
 * rig through a static pointer, so one rig may live at a time.
 */
#include "enemies/en00.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "enemies/family_work.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

struct Blast {
  NJS_VECTOR at;
};

struct EffectStart {
  std::int32_t effect;
  // Held by value, because the pointers handed to the slot need not outlive the call; link stays a
  // pointer so that its identity can be compared.
  NJS_VECTOR a, b;
  const ORVEK_ENEMY_WORK* link;
  std::int32_t extra;
};

// Family 00 on the service double: the room's mobile walls live in `walls`
// (slot 64 hands out the next index while `free_walls` lasts), joint 0 of
// the object stands at `joint`, and the effect and blast slots record.
struct En00Rig {
  // The slots are plain function pointers, so their lambdas cannot capture and must find the rig
  // here. A second rig would take over the pointer and null it when destroyed.
  static inline En00Rig* current = nullptr;
  ServiceDouble d;
  ORVEK_ENEMY_WORK w{};
  std::vector<ORVEK_WALL> walls;
  std::int32_t free_walls = 4;
  std::vector<EffectStart> effects;
  std::vector<Blast> blasts;
  std::int32_t player_pushes = 0, enemy_pushes = 0;

  En00Rig() {
    current = this;
    w.id = 0;
    w.flg = 0x1;
    w.flr_no = 1;
    w.px = 12.5f;
    w.py = -3.0f;
    w.pz = -40.25f;
    // The work points into this same rig, so a copied rig would still use the first one's
    // services.
    w.svc = &d.work;
    d.floor_heights[3] = -3.0f;  // floor level 1
    d.floor_heights[1] = 99.0f;  // a wrong level would read this
    d.current_slot = 7;
    d.work_joints = {NJS_VECTOR{1.0f, 2.0f, 3.0f}};
    // The count drops on failed calls too, so once it reaches 0 every later request gets -1 and
    // the list stops growing.
    d.work.mwal_add = [] { return rig().free_walls-- > 0 ? add_wall() : -1; };
    d.work.mwal_read = [](std::int32_t i, ORVEK_WALL* out) {
      // An index of -1, as left in ct0 without a wall, fails here and leaves the output untouched.
      if (i < 0 || static_cast<std::size_t>(i) >= rig().walls.size()) return 0;
      *out = rig().walls[static_cast<std::size_t>(i)];
      return 1;
    };
    d.work.mwal_write = [](std::int32_t i, const ORVEK_WALL* wall) {
      if (i >= 0 && static_cast<std::size_t>(i) < rig().walls.size()) rig().walls[static_cast<std::size_t>(i)] = *wall;
    };
    d.work.gkSetEffect = [](std::int32_t effect, const NJS_VECTOR* a, const NJS_VECTOR* b, ORVEK_ENEMY_WORK* link,
                            std::int32_t extra) {
      rig().effects.push_back({effect, *a, *b, link, extra});
      return 3;
    };
    d.work.enemy_player_push = [](ORVEK_ENEMY_WORK*) { return ++rig().player_pushes; };
    d.work.enemy_push_apart = [](ORVEK_ENEMY_WORK*) { return ++rig().enemy_pushes; };
    d.work.spawn_explosion = [](const NJS_VECTOR* at) {
      rig().blasts.push_back({*at});
      return 5;
    };
  }
  ~En00Rig() { current = nullptr; }
  static En00Rig& rig() { return *current; }
  static std::int32_t add_wall() {
    rig().walls.emplace_back();
    return static_cast<std::int32_t>(rig().walls.size() - 1);
  }
  void tick() { gkEne00(&w); }
  // Flag and weapon are set before a whole tick, so the hit reaction and, unless the object
  // explodes, the tail run in one call.
  void hit(std::int32_t weapon) {
    w.flg |= 0x4;
    w.wpnr_no = weapon;
    tick();
  }
};

TEST(En00Setup, TheWallTheGlowAndTheReportsByBranch) {
  struct Case {
    const char* name;
    bool restored, has_slot;
    std::int32_t free;
    std::int32_t ct0;         // afterwards
    const char* report;       // null: none
  };
  const Case cases[] = {
      {"fresh", false, true, 4, 2, nullptr},
      {"restored with a readable wall", true, true, 4, 1, nullptr},
      {"no wall slot", false, false, 4, -1, "gkEne00:sys->mwalp exhausted"},
      {"the pool exhausted", false, true, 0, -1, "gkEne00:sys->mwalp exhausted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    En00Rig r;
    // The next free index is now 2, which tells a newly added wall from both a zeroed ct0 and the
    // restored index 1.
    r.walls.resize(2);  // two walls of other owners come first
    r.free_walls = c.free;
    if (!c.has_slot) r.d.work.mwal_add = nullptr;
    if (c.restored) {
      // This bit selects the restore branch, where ct0 already names a wall and no new one is
      // requested.
      r.w.flg2 = 0x80000000u;
      r.w.ct0 = 1;
      r.walls[1].x = 99.0f;  // the kept wall stays where it was
    }
    r.w.mdflg = 0x1;
    r.w.flg = 0x1 | 0x2 | 0x4 | 0x2000;
    r.tick();
    EXPECT_EQ(r.w.mode0, 1);
    EXPECT_EQ(r.w.ct0, c.ct0);
    EXPECT_EQ(r.w.mdflg, 0x20u);
    EXPECT_EQ(r.w.flg, 0x1u | 0x2000u | 0x8120u) << "0x2 and 0x4 cleared; 0x4 by the tail too";
    EXPECT_EQ(r.w.flg2 & 0x80000001u, 0x80000001u);
    EXPECT_EQ(r.w.wall_r, 4.0f);
    EXPECT_EQ(family_work::car_h(r.w), 15.0f);
    EXPECT_EQ(r.w.cap_list, en00_part_tbl);
    EXPECT_EQ(r.w.hp, 0);
    ASSERT_EQ(r.effects.size(), 1u) << "the glow starts in every branch";
    EXPECT_EQ(r.effects[0].effect, 17);
    EXPECT_EQ(r.effects[0].link, &r.w);
    EXPECT_EQ(r.effects[0].a.x, 0.0f);
    EXPECT_EQ(r.effects[0].extra, 0);
    EXPECT_EQ(enemy_test::reported(r.d), c.report ? std::set<std::string>{c.report} : std::set<std::string>{});
    // Without a wall ct0 is -1, and the cast below would turn it into a huge index.
    if (c.ct0 < 0) continue;
    const ORVEK_WALL& wall = r.walls[static_cast<std::size_t>(c.ct0)];
    // 129 is 128 + 1. The restored wall began with zero flags, so the set-up rewrites flags and
    // attribute even there while keeping the position.
    EXPECT_EQ(wall.flags, 129u);
    EXPECT_EQ(wall.attribute, 8u);
    if (c.restored) {
      EXPECT_EQ(wall.x, 99.0f);
      EXPECT_EQ(r.walls.size(), 2u) << "no second wall";
      continue;
    }
    EXPECT_EQ(wall.shape, 3u);
    EXPECT_EQ(wall.floor, 1);
    EXPECT_EQ(wall.x, 12.5f);
    EXPECT_EQ(wall.y, -3.0f) << "floor level 1's height (entry 3)";
    EXPECT_EQ(wall.z, -40.25f);
    EXPECT_EQ(wall.width, 3.5f);
    EXPECT_EQ(wall.height, 15.0f);
    EXPECT_EQ(wall.kind, 0);
    EXPECT_EQ(wall.group1, 0);
    EXPECT_EQ(wall.group2, 7) << "the owner's enemy number";
  }
}

TEST(En00Hits, WeaponTwoOnlyClearsTheHitAndEveryOtherWeaponExplodesOnce) {
  for (const std::int32_t weapon : {2, 0, 1, 3, 17}) {
    SCOPED_TRACE(weapon);
    En00Rig r;
    r.w.flg = 0x1 | 0x40 | 0x8 | 0x10;
    r.tick();
    r.w.py = 4.0f;  // the wall follows the object
    // With a count of 3 the reset covers dam[0] to dam[2], so dam[3] must keep its 8.
    r.d.object_count = 3;
    r.w.dam[2] = 9;
    r.w.dam[3] = 8;
    r.hit(weapon);
    EXPECT_EQ(r.w.flg & 0x4u, 0u);
    EXPECT_EQ(r.w.dam[2], 0);
    EXPECT_EQ(r.w.dam[3], 8) << "only the model's objects";
    const ORVEK_WALL& wall = r.walls[0];
    EXPECT_EQ(wall.y, 4.0f);
    EXPECT_EQ(wall.x, 12.5f);
    if (weapon == 2) {
      EXPECT_TRUE(r.blasts.empty());
      EXPECT_EQ(r.w.mode0, 1);
      EXPECT_EQ(wall.flags & 1u, 1u);
      continue;
    }
    ASSERT_EQ(r.blasts.size(), 1u);
    EXPECT_EQ(r.blasts[0].at.x, 12.5f);
    // Ten above the object's py of 4.0.
    EXPECT_EQ(r.blasts[0].at.y, 14.0f);
    EXPECT_EQ(r.blasts[0].at.z, -40.25f);
    EXPECT_EQ(r.w.mode0, 2);
    EXPECT_EQ(r.w.mdflg & 1u, 1u);
    EXPECT_EQ(wall.flags, 128u) << "the doorway is free";
    // The mask covers 0x40, 0x20, 0x10, 0x8 and 0x2; after the blast just 0x2 of these may remain.
    EXPECT_EQ(r.w.flg & 0x7Au, 0x2u);
    // Taken after the blast, so that the two further hits can be shown to add no push of any kind.
    const std::int32_t pushes[3] = {r.player_pushes, r.enemy_pushes, r.d.wall_pushes};
    EXPECT_EQ(pushes[0], 1) << "the set-up tick only: the blast comes before the tail";
    r.hit(weapon);
    r.hit(1);
    EXPECT_EQ(r.blasts.size(), 1u) << "an exploded object never explodes again";
    EXPECT_EQ((std::array<std::int32_t, 3>{r.player_pushes, r.enemy_pushes, r.d.wall_pushes}),
              (std::array<std::int32_t, 3>{pushes[0], pushes[1], pushes[2]}))
        << "no body pushes once it exploded";
    EXPECT_TRUE(enemy_test::reported(r.d).empty());
  }
}

TEST(En00Hits, WithoutAWallItNeverExplodes) {
  En00Rig r;
  r.free_walls = 0;
  r.tick();
  // Each hit fails to read wall -1 and leaves mode0 at 1; the reports are compared as a set, so
  // repeats count once.
  for (int i = 0; i < 3; ++i) r.hit(0);
  EXPECT_TRUE(r.blasts.empty());
  EXPECT_EQ(r.w.mode0, 1);
  EXPECT_EQ(enemy_test::reported(r.d),
            (std::set<std::string>{"gkEne00:sys->mwalp exhausted", "gkEne00:sys->mwalp[ct0]"}));
}

TEST(En00Tail, TheHitSphereStandsOnJointZeroAndTheDamageResetIsCapped) {
  En00Rig r;
  r.tick();
  EXPECT_EQ((std::array<float, 3>{r.w.cap_p0[0], r.w.cap_p0[1], r.w.cap_p0[2]}), (std::array<float, 3>{1, 2, 3}));
  // The upper end is joint 0 raised by 15: 2 + 15 = 17, with x and z unchanged.
  EXPECT_EQ((std::array<float, 3>{r.w.cap_p1[0], r.w.cap_p1[1], r.w.cap_p1[2]}), (std::array<float, 3>{1, 17, 3}));
  EXPECT_EQ(r.w.cap_r, 4.0f);
  EXPECT_EQ(r.d.models.size(), 1u);
  // Far more objects than damage entries, so the array's size has to end the reset, not this
  // count.
  r.d.object_count = 1000;
  r.w.dam[63] = 5;
  r.w.flg |= 0x4;
  // The tail is called directly because a full tick with the hit flag and weapon 0 would explode
  // the object before reaching it.
  gkEne00_Common(&r.w);
  EXPECT_EQ(r.w.dam[63], 0);
  EXPECT_EQ(r.w.djnt_no, 0) << "nothing past the damage array";
  r.d.work_joints.clear();
  gkEne00_Common(&r.w);
  EXPECT_TRUE(enemy_test::reported(r.d).count("gkEne00:mlwP->owP[0].mtx"));
}

}  // namespace
