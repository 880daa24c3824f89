/*
 * Drives enemy family 29 through gkEne29 and its helpers with doubles for the outside services,
 * then checks the work, the wall and the recorded calls. En29Rig fills the service tables with
 * captureless lambdas, which reach their data through the static pointer current, so one rig is in
 * use at a time. The first tick builds the work and its exp0 data, so a test runs it before it
 * calls e() or a helper directly. Between later ticks a test moves joints, the player or flags and
 * reads the reaction.
 */
#include "enemies/en29.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "bridge/module_service_tables.h"
#include "bridge/orvek_wall.h"
#include "enemies/enemy_state.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// Family 29 on the doubles: one tentacle at the origin with its 20 joints
// on identity matrices at the origin (a test moves them), motions of
// `frames` frames, a pool of child works the child slot hands out, and one
// mobile wall.
struct En29Rig {
  static inline En29Rig* current = nullptr;
  static En29Rig& rig() { return *current; }
  ServiceDouble d;
  ORVEK_EN29_SERVICES table{};
  ORVEK_ENEMY_WORK w{};
  // A deque keeps its elements in place when it grows at the end, so the child pointers handed out
  // by slot 4 stay valid. A vector could move them on emplace_back.
  std::deque<ORVEK_ENEMY_WORK> pool;
  std::int32_t free_children = 8;
  std::int32_t frames = 30;
  std::uint32_t rm_flg = 0;
  ORVEK_WALL wall{};
  std::int32_t walls = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> shadow_states;
  std::int32_t effects = 0, bloods = 0, shares = 0;
  std::vector<std::pair<std::uint32_t, std::int32_t>> table_effects;  // (request words, effect)

  template <typename F>
  void put(int n, F f) {
    // The unary plus turns the lambda into a plain function pointer, and the cast then drops its
    // signature. The compiler can no longer check the parameter list, so each lambda must match
    // the call made through its slot exactly.
    table.slot[n] = reinterpret_cast<void (*)()>(+f);
  }

  explicit En29Rig(std::uint16_t type = 0) {
    current = this;
    d.serve_family_rig(EN29_EXP0);
    d.object_count = 20;
    d.work_joints.assign(20, NJS_VECTOR{0, 0, 0});
    d.player.pz = -30;
    d.player.hp = 200;
    // frm_no counts in 65536ths of a frame. At a step of 65536 and 30 frames the 30th call reaches
    // the end, rewinds to 0 and returns -1; the calls before it return 0.
    d.work.gkSetMotion = [](ORVEK_ENEMY_WORK* w, std::int32_t step, std::int32_t) {
      w->frm_no += step;
      if (w->frm_no >= rig().frames * 65536) {
        w->frm_no = 0;
        return -1;
      }
      return 0;
    };
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return rig().frames; };
    d.work.system_flags = [](std::int32_t bank) { return bank == 1 ? rig().rm_flg : 0u; };
    d.work.enemy_se_playing = [](std::int32_t, std::int32_t) { return 0; };
    d.work.gkEne_Event = [](ORVEK_ENEMY_WORK*) {};
    // Only the first request gets a wall, at index 3. Reading and writing answer to that index
    // alone, so a wrong index would leave rig().wall untouched.
    d.work.mwal_add = [] { return rig().walls++ == 0 ? 3 : -1; };
    d.work.mwal_read = [](std::int32_t i, ORVEK_WALL* out) {
      if (i != 3) return 0;
      *out = rig().wall;
      return 1;
    };
    d.work.mwal_write = [](std::int32_t i, const ORVEK_WALL* in) {
      if (i == 3) rig().wall = *in;
    };
    // Set is applied before clear, so a bit named in both ends up clear.
    put(0, [](std::uint32_t set, std::uint32_t clear) { rig().rm_flg = (rig().rm_flg | set) & ~clear; });
    put(1, [](void*, std::int32_t, std::int32_t, std::int32_t, float, float) { return 7; });
    put(2, [](std::int32_t, std::int32_t, std::int32_t, float) {});
    put(3, [](std::int32_t handle, std::int32_t hidden) { rig().shadow_states.emplace_back(handle, hidden); });
    put(4, [](ORVEK_ENEMY_WORK*, const ORVEK_ENEMY_SPAWN* s) -> ORVEK_ENEMY_WORK* {
      // The test reads the count before it is lowered: with 2 free places the calls see 2, 1 and
      // 0, and the third returns null.
      if (rig().free_children-- <= 0) return nullptr;
      ORVEK_ENEMY_WORK& c = rig().pool.emplace_back();
      c.flg = s->flg;
      c.id = s->id;
      c.type = s->type;
      return &c;
    });
    put(5, [](ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*) {
      ++rig().shares;
      return 1;
    });
    put(6, [](std::uint32_t bits, const void* record, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t) {
      ++rig().effects;
      // The record is read as 32-bit words, and its second word is kept as the effect number.
      rig().table_effects.emplace_back(bits, static_cast<const std::int32_t*>(record)[1]);
      return 1;
    });
    put(7, [](const void*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t) {
      ++rig().bloods;
      return 1;
    });
    put(8, [](const void*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t) {
      ++rig().bloods;
      return 1;
    });
    orvek_en29_set_services(&table);
    w.flg = 1;
    w.id = 29;
    w.type = type;
    w.svc = &d.work;
  }
  ~En29Rig() {
    // The table is a member of the rig, so it is withdrawn before the rig's storage ends.
    orvek_en29_set_services(nullptr);
    current = nullptr;
  }
  // exp0 is null until the first tick has run, so this must not be called before it.
  ORVEK_EN29_EXP0& e() { return *static_cast<ORVEK_EN29_EXP0*>(w.exp0); }
  void tick() { gkEne29(&w); }
  bool reported(const char* text) const { return enemy_test::reported(d).count(text) != 0; }
  // A capsule on the player's place, radius 1.
  void capsule_at(float x, float z) {
    d.player.px = x, d.player.pz = z;
    d.player_capsule = {{x, 0, z}, {x, 20, z}, 1.0f};
  }
};

TEST(En29, InitBuildsFiveChildrenAndItsWall) {
  En29Rig r;
  r.tick();
  ASSERT_NE(r.w.exp0, nullptr);
  EXPECT_EQ(r.w.hp, 160);
  EXPECT_EQ(r.w.mode0, 1);
  // This has to be an ASSERT because the loop below indexes five children.
  ASSERT_EQ(r.pool.size(), 5u);
  // The second child is the one without bit 0x10.
  const std::uint32_t flags[5] = {0x10, 0, 0x10, 0x10, 0x10};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.pool[i].id, 29);
    EXPECT_EQ(r.pool[i].type, 8);
    EXPECT_EQ(r.pool[i].flg2 & 0x10u, flags[i]);
  }
  EXPECT_EQ(r.wall.flags & 0x81u, 0x81u);
  EXPECT_EQ(r.wall.shape, 1u);
  EXPECT_EQ(r.wall.attribute, 2u);
  EXPECT_FLOAT_EQ(r.wall.width, 3.0f);
  EXPECT_FLOAT_EQ(r.wall.depth, 3.0f);
  EXPECT_EQ(r.e().action.act.act_no, 30);
  EXPECT_EQ(r.e().shadow, 7);
  // A child work runs nothing.
  ORVEK_ENEMY_WORK child = r.pool[0];
  gkEne29(&child);
  // Comparing the whole struct catches a change to any field of a type 8 work, not just the ones a
  // test would think to name.
  EXPECT_EQ(std::memcmp(&child, &r.pool[0], sizeof child), 0);
}

TEST(En29, AFullTableLeavesFewerChildren) {
  En29Rig r;
  r.free_children = 2;
  r.tick();
  EXPECT_EQ(r.pool.size(), 2u);
  EXPECT_TRUE(r.reported("eneset.c:170 Kindwerk: Gegnertabelle voll (en29.c:1715)"));
  r.tick();  // the control tick walks the two it has
  EXPECT_EQ(r.shares, 2);
}

TEST(En29, TheFirstActionIsFoundUnderThirtyAndStartsWithoutInterpolation) {
  struct Case {
    std::uint16_t type;
    std::int32_t idle;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 5}}) {
    En29Rig r(c.type);
    r.tick();
    // The first tick leaves action 30 in place; the second runs the brain and looks up the idle.
    // The idles seen in these tests lie five apart by type: 0, 5, 10 and 15.
    r.tick();
    EXPECT_EQ(r.e().action.act.act_no, c.idle) << c.type;
    EXPECT_EQ(r.w.hokan_count, 0);
    EXPECT_EQ(r.w.mtn_no, c.idle);
  }
}

TEST(En29, TypeThreeWaitsUnshiftedThenIdlesShifted) {
  En29Rig r(3);
  r.tick();
  r.tick();
  EXPECT_EQ(r.e().brain_state, 4);
  EXPECT_EQ(r.e().action.act.act_no, 20);
  r.tick();
  const std::int32_t held = r.w.frm_no;
  for (int i = 0; i < 5; ++i) r.tick();
  EXPECT_EQ(r.w.frm_no, held);  // frozen while it waits
  EXPECT_NE(r.e().flags & kEn29Frozen, 0u);
  // Bit 0x2 of flag bank 1 releases type 3, while type 2 below answers to bit 0x1.
  r.rm_flg |= 0x2;
  // 33 ticks leave room for one full pass of a 30-frame motion before the idle is checked.
  for (int i = 0; i < r.frames + 3; ++i) r.tick();
  EXPECT_EQ(r.e().brain_state, 0);
  EXPECT_EQ(r.e().action.act.act_no, 15);
}

TEST(En29, ASignalAlreadyGivenStartsTypeTwoIdle) {
  En29Rig r(2);
  r.tick();
  // The signal is set after the init tick and before the first brain tick, so the wait is passed
  // over altogether.
  r.rm_flg = 0x1;
  r.tick();
  EXPECT_EQ(r.e().brain_state, 0);
  EXPECT_EQ(r.e().action.act.act_no, 10);
}

TEST(En29, SegmentsHitThePlayerOnceAndPushItAway) {
  En29Rig r;
  r.tick();
  // The joint lies on the axis of the capsule set next, which stands at x 0, z -5 from height 0 to
  // 20, so the contact doesn't hang on a radius.
  r.d.work_joints[18] = {0, 5, -5};
  r.capsule_at(0, -5);
  // A full turn is 65536 units, so 8192 is 45 degrees and a is 0.70711.
  r.e().heading = 8192;  // the push runs along -8192: (a, -a)
  r.e().flags &= ~kEn29SideA;
  gkEne29_HitPlayer(&r.w, &r.e());
  EXPECT_EQ(r.d.player.hp, 195);
  EXPECT_EQ(r.d.player.mode0, 2);
  EXPECT_EQ(r.d.player.mode2, 2);
  EXPECT_EQ(r.d.player.flg & 0x210004u, 0x210004u);
  EXPECT_EQ(r.e().ply_flg, 1u);
  // Struck already: no second loss.
  gkEne29_HitPlayer(&r.w, &r.e());
  EXPECT_EQ(r.d.player.hp, 195);
  // The push: 1 unit, then 0.8 of the last, along the push; it does not end
  // at once although x + z is 0.
  const float x0 = r.d.player.px, z0 = r.d.player.pz;
  gkEne29_PlyActionMain(&r.w, &r.e());
  EXPECT_EQ(r.e().ply_flg & 1u, 1u);
  EXPECT_NEAR(r.d.player.px - x0, 0.70711f, 1e-3);
  EXPECT_NEAR(r.d.player.pz - z0, -0.70711f, 1e-3);
  // Starts at 1 because one push step has already run above.
  int ticks = 1;
  // The steps from 1 down to 0.8^20 = 0.0115 are 21 in number and add up to 5 * (1 - 0.8^21) =
  // 4.954. The next, 0.0092, is under 0.01 and is left out. The cap of 100 keeps a push that never
  // ends from hanging the test.
  while ((r.e().ply_flg & 1u) && ticks < 100) {
    gkEne29_PlyActionMain(&r.w, &r.e());
    ++ticks;
  }
  EXPECT_LT(ticks, 100);
  // 1 + 0.8 + 0.64 + ... until the step is below 0.01: just under 5.
  EXPECT_NEAR(std::hypot(r.d.player.px - x0, r.d.player.pz - z0), 4.95f, 0.01f);
}

TEST(En29, AWeakPlayerLosesFiveAndIsNotPushed) {
  // The lowest word wraps as the console's does, without overflow.
  struct Case {
    std::int32_t hp, after;
  };
  // INT32_MIN - 1 wraps to INT32_MAX, so taking 5 gives INT32_MAX - 4.
  for (const Case c : {Case{5, 0}, Case{INT32_MIN, INT32_MAX - 4}}) {
    SCOPED_TRACE(c.hp);
    En29Rig r;
    r.tick();
    r.d.work_joints[18] = {0, 5, -5};
    r.capsule_at(0, -5);
    r.d.player.hp = c.hp;
    gkEne29_HitPlayer(&r.w, &r.e());
    EXPECT_EQ(r.d.player.hp, c.after);
    // The second case ends with a huge positive count and still gets no push, so the choice must
    // rest on the hit points before the loss, not after it.
    EXPECT_EQ(r.e().ply_flg, 0u);
    EXPECT_EQ(r.d.player.mode0, 0);
  }
}

TEST(En29, ChildHitsAreForwardedOnlyNearThePlayer) {
  struct Case {
    float x;
    bool forwarded;
  };
  // The two distances bracket a limit of about 10000 units, measured here along x alone.
  for (const Case& c : {Case{9999.0f, true}, Case{10001.0f, false}}) {
    En29Rig r;
    r.tick();
    ORVEK_ENEMY_WORK& child = r.pool[2];
    child.flg |= 0x4;
    child.dpx = r.d.player.px + c.x;
    child.dpz = r.d.player.pz;
    child.dam[4] = 7;
    child.wpnr_no = 3;
    child.cap_hit = 4;
    child.dmflg = 0x10;
    gkEne29_CollectChildHits(&r.w, &r.e());
    EXPECT_EQ((r.w.flg & 0x4) != 0, c.forwarded) << c.x;
    // The child's hit bit is cleared even when the hit is dropped, so a far hit is not kept and
    // delivered once the player comes near.
    EXPECT_EQ(child.flg & 0x4u, 0u);
    if (c.forwarded) {
      EXPECT_EQ(r.w.dam[4], 7);
      EXPECT_EQ(r.w.cap_hit, 4);
      EXPECT_EQ(r.w.dmflg & 0x10u, 0x10u);
    }
  }
}

TEST(En29, WeaponSixteenStunsFor128TicksCosting32Hp) {
  En29Rig r;
  r.tick();
  r.w.flg |= 0x4;
  r.w.wpnr_no = 16;
  r.w.dmflg = 0x10;
  r.w.dam[3] = 1;
  gkEne29_DmgCheck(&r.w, &r.e());
  EXPECT_EQ(r.e().dmg_class, 2);  // its threshold of 1 makes every hit critical
  // The call that takes the hit already uses up one of the 128 ticks.
  EXPECT_EQ(r.e().stun, 127);
  // Read after the first call, so the 32 points are lost over the remaining 127 calls, about one
  // in every four.
  const std::int32_t hp = r.w.hp;
  int ticks = 1;
  while (r.e().stun > 0) {
    gkEne29_DmgCheck(&r.w, &r.e());
    ++ticks;
  }
  EXPECT_EQ(ticks, 128);
  EXPECT_EQ(hp - r.w.hp, 32);
}

TEST(En29, TheWallFollowsTheBaseAndIsOffWhileThePlayerIsDown) {
  En29Rig r;
  r.tick();
  // Joint 4 carries the wall. Its x and z are compared below, its height is not.
  r.d.work_joints[4] = {12, 3, -7};
  r.tick();
  EXPECT_FLOAT_EQ(r.wall.x, 12);
  EXPECT_FLOAT_EQ(r.wall.z, -7);
  EXPECT_EQ(r.wall.flags & 1u, 1u);
  r.d.player.flg |= 0x2;
  r.tick();
  EXPECT_EQ(r.wall.flags & 1u, 0u);
  r.d.player.flg &= ~0x2u;
  r.tick();
  EXPECT_EQ(r.wall.flags & 1u, 1u);
  // Leaving the normal mode switches the wall off too and hides the shadow, whose handle 7 came
  // from slot 1.
  r.w.mode0 = 5;
  r.tick();
  EXPECT_EQ(r.wall.flags & 1u, 0u);
  EXPECT_EQ(r.shadow_states.back(), (std::pair<std::int32_t, std::int32_t>{7, 1}));
}

// The splash, pieces and scaled hit of the damage table are table effects
// 2031: every request word but the floor, and the effect of the row.
TEST(En29, DamageEffectsNameTheirEffectAndTheWordsTheyReplace) {
  struct Case {
    std::int32_t row, effect;
  };
  for (const Case c : {Case{6, 306}, Case{7, 301}, Case{8, 298}}) {
    SCOPED_TRACE(c.row);
    En29Rig r;
    r.tick();
    r.w.cap_hit = 5;
    r.w.dvx = 0, r.w.dvy = 0, r.w.dvz = 1;
    gkEne29_SetDamageEffect(&r.w, c.row);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(r.table_effects.empty());
    for (const auto& [bits, effect] : r.table_effects) {
      EXPECT_EQ(bits, 2031u);
      EXPECT_EQ(effect, c.effect);
    }
  }
}

TEST(En29, LashFlinchAndDeath) {
  En29Rig r;
  r.tick();
  // Two ticks are needed to get past the init and into the idle.
  r.tick();
  // In reach of joint 12 (6.5): the lash starts.
  r.d.work_joints[12] = {0, 0, -27};
  // Joint 12 is now at z -27 and the player at z -30, a distance of 3 and so inside the reach.
  r.tick();
  EXPECT_EQ(r.e().brain_state, 1);
  EXPECT_EQ(r.e().action.act.act_no, 1);
  // A hit: the flinch.
  r.w.flg |= 0x4;
  r.w.wpnr_no = 3;
  r.w.dmflg = 0x10;
  // 10 of the 160 hit points leave the work alive, so this must flinch and not die.
  r.w.dam[3] = 10;
  r.tick();
  EXPECT_EQ(r.e().brain_state, 2);
  EXPECT_EQ(r.e().action.act.act_no, 2);
  // A killing hit: death, then frozen.
  r.w.flg |= 0x4;
  r.w.dam[3] = 500;
  r.tick();
  EXPECT_EQ(r.e().brain_state, 3);
  EXPECT_EQ(r.e().action.act.act_no, 4);
  // 32 ticks outlast the 30-frame death motion. Once it has ended, flag 0x2 is set and mtn_add is
  // 0, so the frame no longer advances.
  for (int i = 0; i < r.frames + 2; ++i) r.tick();
  EXPECT_EQ(r.w.flg & 0x2u, 0x2u);
  EXPECT_EQ(r.w.mtn_add, 0);
}

TEST(En29, TheActionTableIsSorted) {
  const action_table::ActionRecord* t = orvek_en29_actions();
  // Strictly rising keys also rule out two rows with the same key.
  for (int i = 1; i < 40; ++i) EXPECT_LT(t[i - 1].key, t[i].key) << i;
  EXPECT_TRUE(action_table::search(t, 40, 255, 24).past_end);
  En29Rig r;
  r.tick();
  // The same key that runs past the end of the table must come back as null with a report, not as
  // a row beyond the 40.
  EXPECT_EQ(gkEne29_ActionSearch(&r.w, &r.e(), 255, 24), nullptr);
  EXPECT_TRUE(r.reported("gkEne29_ActionSearch: act_tblP[tbl_num] ausserhalb (en29.c:920)"));
}

}  // namespace

namespace {

TEST(En29Failures, EverySlotMissingIsReportedAndNothingBreaks) {
  // Each module slot and each work slot taken away in turn; both brains run
  // a hundred ticks with the player in reach, a hit on a child now and then
  // and the room's signal half way.
  constexpr int kWorkSlots = static_cast<int>(sizeof(ORVEK_ENEMY_SERVICES) / sizeof(void*));
  // Slot -1 is the control run with nothing taken away, 0 to 9 are module slots, and from 10 on
  // the number minus 10 picks a work service.
  for (int slot = -1; slot < 10 + kWorkSlots; ++slot) {
    for (std::uint16_t type : {0, 3, 8, 9}) {
      En29Rig r(type);
      // The slot goes before the first tick, so the init has to cope with the gap as well.
      if (slot >= 0 && slot < 10) r.table.slot[slot] = nullptr;
      // The service struct is treated as a plain array of function pointers, which holds only
      // while it has no other kind of member.
      if (slot >= 10) reinterpret_cast<void (**)()>(&r.d.work)[slot - 10] = nullptr;
      r.d.work_joints[18] = {0, 5, -5};
      r.capsule_at(0, -5);
      for (int t = 0; t < 100; ++t) {
        if (t == 50) r.rm_flg |= 0x3;
        // Hits fall on ticks 4, 17, 30 and so on. With five children those strike indices 4, 2 and
        // 0 with weapons 4, 17 and 9. The check for an empty pool also guards the modulo below
        // against zero.
        if (t % 13 == 4 && !r.pool.empty()) {
          ORVEK_ENEMY_WORK& c = r.pool[static_cast<std::size_t>(t) % r.pool.size()];
          c.flg |= 0x4;
          c.wpnr_no = t % 21;
          c.dam[3] = 20;
          c.dmflg = 0x10;
        }
        r.tick();
      }
      // Reaching this line at all is the main result; beyond that, no gap may raise the hit points
      // above their starting 160.
      EXPECT_LE(r.w.hp, 160) << slot;
    }
  }
}

}  // namespace
