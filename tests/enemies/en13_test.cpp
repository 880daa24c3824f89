#include "enemies/en13.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <array>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "bridge/bind_scope.h"
#include "bridge/module_service_tables.h"
#include "bridge/orvek_wall.h"
#include "bridge/service_entries.h"
#include "enemies/en14.h"
#include "enemies/enemy_state.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "fixtures/bare_world.h"
#include "service_double.h"
#include "world/collision_primitives.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

template <typename F>
void (*en13_as_slot(F* f))() {
  return reinterpret_cast<void (*)()>(f);
}

constexpr std::int32_t kEn13Half = 0x40000000;

// Family 13 on the doubles: the creature (id 13) first in the table, its
// family-14 part (type 0) and two family-30 works after it, a pool of child
// works for module slot 0, and a tentacle of 20 nodes whose node positions
// the test sets.
struct En13Rig {
  static inline En13Rig* current = nullptr;
  static En13Rig& rig() { return *current; }
  ServiceDouble d;
  ORVEK_EN13_SERVICES table{};
  ORVEK_EN14_SERVICES tail_table{};
  std::deque<ORVEK_ENEMY_WORK> works;
  std::deque<ORVEK_ENEMY_WORK*> pool;
  ORVEK_ENEMY_WORK* w = nullptr;
  ORVEK_ENEMY_WORK* tail = nullptr;
  std::vector<ORVEK_ENEMY_WORK*> small;
  struct Spawn {
    std::uint32_t flg;
    std::int32_t id, part;
    ORVEK_ENEMY_WORK* link;
  };
  std::vector<Spawn> spawns;
  std::int32_t refuse_spawn = -1;  // slot 0 answers null on this call (0-based)
  std::vector<std::pair<ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*>> shares;
  std::vector<std::pair<std::int32_t, ORVEK_ENEMY_ROUTINE>> installs;
  struct Scale {
    const ORVEK_ENEMY_WORK* work;
    std::int32_t n;
    NJS_VECTOR node, vertex;
  };
  std::vector<Scale> scales;
  std::array<float, 3> camera{};
  std::int32_t gm_mode = 0;
  std::vector<std::int32_t> holds;
  std::set<const ORVEK_ENEMY_WORK*> hit_by_tentacle;  // slot 8 answers 1 for these
  std::map<std::int32_t, NJS_VECTOR> nodes;            // slot 9
  std::int32_t frames = 40;
  std::vector<ORVEK_WALL> walls;                       // work slots 64 to 66
  // Set while a World serves the moving walls (En13WallWorld): slots 64 to
  // 66 are then the bridge's own wall services over that World.
  static inline bool world_walls = false;

  En13Rig() {
    current = this;
    d.serve_family_rig(1024);
    d.object_count = 20;
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return rig().frames; };
    d.work.motion_frame_count = [](std::int32_t, std::int32_t) { return rig().frames; };
    d.work.vibration = [](std::int32_t, std::int32_t) { return 1; };
    d.work.mwal_add = [] {
      rig().walls.emplace_back();
      return static_cast<std::int32_t>(rig().walls.size() - 1);
    };
    d.work.mwal_read = [](std::int32_t i, ORVEK_WALL* out) {
      if (i < 0 || static_cast<std::size_t>(i) >= rig().walls.size()) return 0;
      *out = rig().walls[static_cast<std::size_t>(i)];
      return 1;
    };
    d.work.mwal_write = [](std::int32_t i, const ORVEK_WALL* in) { rig().walls.at(static_cast<std::size_t>(i)) = *in; };
    if (world_walls) {
      d.work.mwal_add = &orvek::mwal_add_entry;
      d.work.mwal_read = &orvek::mwal_read_entry;
      d.work.mwal_write = &orvek::mwal_write_entry;
    }
    d.shared.set_dispatch_slot = [](std::int32_t id, ORVEK_ENEMY_ROUTINE r) { rig().installs.emplace_back(id, r); };
    table.slot[0] = en13_as_slot(+[](ORVEK_ENEMY_WORK*, const ORVEK_ENEMY_SPAWN* s, std::int32_t part,
                                     ORVEK_ENEMY_WORK* link) -> ORVEK_ENEMY_WORK* {
      En13Rig& r = rig();
      const bool refuse = static_cast<std::int32_t>(r.spawns.size()) == r.refuse_spawn;
      r.spawns.push_back({s->flg, s->id, part, link});
      if (refuse) {
        r.refuse_spawn = -1;
        return nullptr;
      }
      ORVEK_ENEMY_WORK* c = &r.works.emplace_back();
      c->flg = 0x1;
      c->id = s->id;
      c->svc = &r.d.work;
      r.d.list.push_back(c);
      return c;
    });
    table.slot[1] = en13_as_slot(+[](ORVEK_ENEMY_WORK* c, ORVEK_ENEMY_WORK* p) { rig().shares.emplace_back(c, p); });
    table.slot[2] = en13_as_slot(+[](ORVEK_ENEMY_WORK*) { return 1; });
    table.slot[3] = en13_as_slot(+[](ORVEK_ENEMY_WORK*) { return 1; });
    table.slot[4] = en13_as_slot(+[](ORVEK_ENEMY_WORK* w, std::int32_t n, const NJS_VECTOR* a, const NJS_VECTOR* b) {
      rig().scales.push_back({w, n, *a, *b});
      return 1;
    });
    table.slot[5] = en13_as_slot(+[](float x, float y, float z) { rig().camera = {x, y, z}; });
    table.slot[6] = en13_as_slot(+[](std::int32_t* out) {
      *out = rig().gm_mode;
      return 1;
    });
    table.slot[7] = en13_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t on) { rig().holds.push_back(on); });
    table.slot[8] = en13_as_slot(+[](ORVEK_ENEMY_WORK* t, const NJS_VECTOR*, float) {
      return rig().hit_by_tentacle.count(t) ? 1 : 0;
    });
    table.slot[9] = en13_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t n, NJS_VECTOR* out) {
      const auto it = rig().nodes.find(n);
      *out = it == rig().nodes.end() ? NJS_VECTOR{0, 50, -40} : it->second;
      return 1;
    });
    // The family-14 part answers its game mode and nothing else.
    tail_table.slot[11] = en13_as_slot(+[](std::int32_t* out) {
      *out = 3;
      return 1;
    });
    orvek_en13_set_services(&table);
    orvek_en14_set_services(+[]() -> const ORVEK_EN14_SERVICES* { return &rig().tail_table; });
    w = add_work(13, 0);
    tail = add_work(14, 0);
    for (int i = 0; i < 2; ++i) {
      small.push_back(add_work(30, 0));
      small.back()->mode0 = 1;
    }
    // The player stands 30 ahead of the creature.
    d.player.pz = -30.0f;
    d.player.hp = 200;
  }
  ~En13Rig() {
    orvek_en13_set_services(nullptr);
    orvek_en14_set_services(nullptr);
    current = nullptr;
  }
  ORVEK_ENEMY_WORK* add_work(std::uint16_t id, std::uint16_t type) {
    ORVEK_ENEMY_WORK* work = &works.emplace_back();
    work->id = id;
    work->type = type;
    work->flg = 0x1;
    work->svc = &d.work;
    d.list.push_back(work);
    return work;
  }
  ORVEK_EN13_WORK& e() { return *static_cast<ORVEK_EN13_WORK*>(w->exp0); }
  ORVEK_ENEMY_WORK* tentacle() { return e().tentacle; }
  bool said(const char* text) const { return enemy_test::reported(d).count(text) != 0; }
  // A hit of `damage` on the family-14 part with `weapon`.
  void hit_tail(std::int32_t damage, std::int32_t weapon = 3) {
    tail->flg |= 0x4;
    tail->wpnr_no = weapon;
    tail->djnt_no = 2;
    tail->dam[2] = damage;
  }
};

TEST(En13Init, BuildsItsChildrenInOrderAndLinksTheRoomsWorks) {
  for (const std::int32_t mode : {2, 0, 1}) {
    SCOPED_TRACE(mode);
    En13Rig r;
    r.gm_mode = mode;
    gkEne13(r.w);
    EXPECT_EQ(r.w->hp, mode == 2 ? 400 : 700);
    ASSERT_EQ(r.spawns.size(), 11u);
    const std::int32_t parts[11] = {1, 4, 7, 10, 10, 10, 10, 10, 10, 10, 13};
    for (std::size_t i = 0; i < 11; ++i) {
      EXPECT_EQ(r.spawns[i].flg, 0x8081u);
      EXPECT_EQ(r.spawns[i].id, i == 10 ? 31 : 18);
      EXPECT_EQ(r.spawns[i].part, parts[i]);
      EXPECT_EQ(r.spawns[i].link, i >= 4 && i < 10 ? r.e().body : nullptr);
    }
    for (int h = 0; h < 3; ++h) EXPECT_EQ(r.e().hatch[h]->type, 1 + h);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r.e().part[k]->type, 4 + k);
    EXPECT_EQ(r.tentacle()->lkwkp, r.w);
    ASSERT_EQ(r.installs.size(), 1u);
    EXPECT_EQ(r.installs[0].first, 31);
    EXPECT_EQ(r.installs[0].second, &gkEne13B);
    EXPECT_EQ(r.e().tail_part, r.tail);
    EXPECT_EQ(r.tail->lkwkp, r.w);
    EXPECT_EQ(r.e().small_count, 2);
    EXPECT_EQ(r.small[1]->lkwkp, r.w);
    EXPECT_EQ(r.e().release_pause, 15);
    EXPECT_EQ(r.e().attack_pause, 30);
    EXPECT_EQ(r.e().strike_timer, 45);
    EXPECT_EQ(r.w->mode0, 1);
  }
}

TEST(En13Init, AFailedChildKeepsTheCreatureInItsInitUntilEveryChildExists) {
  En13Rig r;
  r.refuse_spawn = 5;
  gkEne13(r.w);
  EXPECT_TRUE(r.said("gkEne13_Init: eneset.c:170 ene[] voll oder mdl fehlt"));
  EXPECT_EQ(r.w->mode0, 0);
  EXPECT_EQ(r.e().part[1], nullptr);
  gkEne13(r.w);
  EXPECT_EQ(r.w->mode0, 1);
  EXPECT_EQ(r.spawns.size(), 12u);  // the five made before are kept
  for (ORVEK_ENEMY_WORK* p : r.e().part) EXPECT_NE(p, nullptr);
  EXPECT_NE(r.tentacle(), nullptr);
}

TEST(En13Damage, ThresholdsAtSixFourAndTwoHundredAndZero) {
  struct Case {
    std::int32_t before, damage;
    bool enters;
    std::uint8_t tail_mode2;
  };
  for (const Case c : {Case{650, 100, true, 0}, Case{550, 100, false, 0}, Case{150, 151, true, 1},
                       Case{420, 30, true, 0}, Case{601, 1, false, 0}}) {
    SCOPED_TRACE(c.before);
    En13Rig r;
    gkEne13(r.w);
    r.w->hp = c.before;
    r.hit_tail(c.damage);
    r.d.sounds.clear();
    gkEne13(r.w);
    EXPECT_EQ(r.w->hp, c.before - c.damage);
    EXPECT_EQ(r.w->mode0, c.enters ? 3 : 1);
    if (c.enters) {
      EXPECT_EQ(r.tail->mode0, 3);
      EXPECT_EQ(r.tail->mode2, c.tail_mode2);
    }
    ASSERT_FALSE(r.d.sounds.empty());
    EXPECT_EQ(r.d.sounds.front().sound, 0x2301);
  }
}

TEST(En13Damage, WeaponsFifteenToSeventeenHurtSilentlyUnlessTheSmallCreatureWasHitHard) {
  for (const std::int32_t weapon : {14, 15, 16, 17}) {
    for (const bool flag : {false, true}) {
      SCOPED_TRACE(weapon * 10 + flag);
      En13Rig r;
      gkEne13(r.w);
      r.hit_tail(40, weapon);
      if (flag) r.small[0]->flg2 |= 0x4;
      r.d.sounds.clear();
      gkEne13(r.w);
      EXPECT_EQ(r.w->hp, 660);
      const bool sound = !r.d.sounds.empty() && r.d.sounds.front().sound == 0x2301;
      EXPECT_EQ(sound, weapon == 14 || flag);
    }
  }
}

TEST(En13Damage, APartHitCountsThroughFamilyEighteenAndOnlyTheLargerDamageIsTaken) {
  En13Rig r;
  gkEne13(r.w);
  // Family 18's hit handling turns the part's damage slots into its damage;
  // of the part's hit and the family-14 hit only the larger counts.
  r.d.object_count = 14;
  r.e().part[2]->flg |= 0x4;
  r.e().part[2]->wpnr_no = 2;
  r.e().part[2]->dam[1] = 40;
  r.hit_tail(25);
  gkEne13(r.w);
  EXPECT_EQ(r.w->hp, 660);
  EXPECT_EQ(r.e().part[2]->flg & 0x4u, 0u);
  En13Rig smaller;
  smaller.d.object_count = 14;
  gkEne13(smaller.w);
  smaller.e().part[2]->flg |= 0x4;
  smaller.e().part[2]->wpnr_no = 2;
  smaller.e().part[2]->dam[1] = 10;
  smaller.hit_tail(25);
  gkEne13(smaller.w);
  EXPECT_EQ(smaller.w->hp, 675);
  // Without a small creature listed, the family-14 hit is dropped.
  En13Rig q;
  q.small[0]->flg = q.small[1]->flg = 0;
  gkEne13(q.w);
  q.hit_tail(25);
  gkEne13(q.w);
  EXPECT_EQ(q.w->hp, 700);
  EXPECT_TRUE(q.said("gkEne13_InitDamage: exp0[44] NULL (en13.c:769)"));
}

TEST(En13Brain, ThreeBusyHatchesSendNothingAndTheHatchReadsMinusOne) {
  En13Rig r;
  gkEne13(r.w);
  r.d.player.pz = -100.0f;  // out of the tentacle's reach
  r.e().release_pause = 0;
  r.e().strike_timer = 50;
  for (ORVEK_ENEMY_WORK* h : r.e().hatch) h->mode2 = 2;
  r.d.randoms = {kEn13Half};
  gkEne13_BrainType0(r.w);
  std::int32_t hatch = 7;
  EXPECT_EQ(gkEne13_GetHatchNo(r.w, &hatch), 1);
  EXPECT_EQ(hatch, -1);
  EXPECT_EQ(r.w->mode2, 0);
  // One free hatch and a free small creature: the creature sends it out.
  r.e().hatch[2]->mode2 = 0;
  r.d.randoms = {kEn13Half};
  gkEne13_BrainType0(r.w);
  EXPECT_EQ(gkEne13_GetHatchNo(r.w, &hatch), 1);
  EXPECT_EQ(hatch, 2);
  EXPECT_EQ(r.w->mode2, 1);
  EXPECT_EQ(r.e().release_pause, 15);
}

TEST(En13Brain, PickHatchTakesHatchZeroAheadAndTheSideHatchNineTimesInTen) {
  En13Rig r;
  gkEne13(r.w);
  struct Case {
    float x, z;
    std::int32_t side;
  };
  for (const Case c : {Case{0, -30, 0}, Case{-30, -10, 1}, Case{30, -10, 2}}) {
    std::int32_t counts[3] = {};
    for (std::int32_t i = 0; i < 1000; ++i) {
      r.d.randoms = {static_cast<std::int32_t>((2147483647.0 / 1000.0) * i)};
      std::int32_t h = -1;
      ASSERT_EQ(gkEne13_PickHatch(r.w, c.x, c.z, &h), 1);
      ++counts[h];
    }
    if (c.side == 0) {
      EXPECT_EQ(counts[0], 1000);
    } else {
      EXPECT_EQ(counts[c.side], 900) << c.side;
      EXPECT_EQ(counts[0], 100);
    }
  }
  r.d.work.random = nullptr;
  std::int32_t h = 5;
  EXPECT_EQ(gkEne13_PickHatch(r.w, 0, 0, &h), 0);
  EXPECT_EQ(h, 5);
  EXPECT_TRUE(r.said("njRandom (en13)"));
}

TEST(En13Hatches, PutAttackerPlacesAFreeSmallCreatureAtTheHatchAndChangesNothingWithoutOne) {
  En13Rig r;
  gkEne13(r.w);
  r.w->px = 100.0f;
  r.w->ay = 0x4000;
  for (ORVEK_ENEMY_WORK* s : r.small) s->mode2 = 3;
  r.d.sounds.clear();
  const ORVEK_ENEMY_WORK before = *r.small[0];
  gkEne13_PutAttacker(r.w, 1);
  EXPECT_TRUE(r.d.sounds.empty());
  EXPECT_EQ(std::memcmp(&before, r.small[0], sizeof before), 0);
  r.small[1]->mode2 = 0;
  gkEne13_PutAttacker(r.w, 1);
  EXPECT_EQ(r.small[1]->mode2, 6);
  EXPECT_EQ(r.small[1]->ay, 0x6000);
  // (-20, 0, -13) turned a quarter to the left.
  EXPECT_NEAR(r.small[1]->px, 100.0f - 13.0f, 1e-4f);
  EXPECT_NEAR(r.small[1]->pz, 20.0f, 1e-4f);
  EXPECT_EQ(r.small[1]->opx, r.small[1]->px);
  ASSERT_EQ(r.d.sounds.size(), 1u);
  EXPECT_EQ(r.d.sounds[0].sound, 0x1230B);
  gkEne13_PutAttacker(r.w, 3);
  EXPECT_TRUE(r.said("gkEne13_PutAttacker: pos[no] ausserhalb"));
  gkEne13_Tentacle(r.w, 4);
  EXPECT_EQ(r.tentacle()->mode0, 1);
  EXPECT_EQ(r.tentacle()->mode2, 1);
  EXPECT_EQ(r.tentacle()->type, 4);
}

TEST(En13Death, ShrinksByTheFactorEveryTickAndSomeObjectsKeepTheirWidth) {
  En13Rig r;
  gkEne13(r.w);
  r.w->mode0 = 4;
  r.w->mode2 = 0;
  r.w->mode3 = 0;
  gkEne13(r.w);
  EXPECT_EQ(r.tentacle()->mode0, 4);
  EXPECT_EQ(r.e().part[5]->mode0, 4);
  for (int tick = 0; tick < 3; ++tick) {
    r.scales.clear();
    gkEne13(r.w);
    ASSERT_EQ(r.scales.size(), 5u * 20u);
    for (const auto& s : r.scales) {
      EXPECT_FLOAT_EQ(s.node.y, 0.97f);
      if (s.work == r.w) {
        const bool keeps = s.n == 1 || s.n == 4 || s.n == 7 || s.n == 11 || s.n == 15 || s.n == 19;
        EXPECT_FLOAT_EQ(s.node.x, keeps ? 1.0f : 0.97f) << s.n;
        EXPECT_FLOAT_EQ(s.node.z, keeps ? 1.0f : 0.97f);
        EXPECT_FLOAT_EQ(s.vertex.x, 0.97f);
      } else {
        EXPECT_FLOAT_EQ(s.node.x, 1.0f);
        EXPECT_FLOAT_EQ(s.vertex.z, 1.0f);
      }
    }
  }
}

TEST(En13Hold, APlayerStruckToDeathWaitsFortyFiveTicksBeforeItsFlagTwo) {
  En13Rig r;
  gkEne13(r.w);
  r.frames = 10;
  r.d.player.mode0 = 6;
  r.d.player.mode2 = 1;
  r.d.player.mode3 = 0;
  gkEne13_PlayerControl(r.w);
  EXPECT_EQ(r.d.player.mode3, 1);
  EXPECT_EQ(r.d.player.mtn_no, 11);
  EXPECT_EQ(r.d.player.link_work, r.w);
  r.d.player.frm_no = 0;
  gkEne13_PlayerControl(r.w);  // the take-over motion starts over: the death motion
  EXPECT_EQ(r.d.player.mode3, 2);
  EXPECT_EQ(r.d.player.mtn_no, 14);
  for (int i = 0; i < 9; ++i) gkEne13_PlayerControl(r.w);
  EXPECT_EQ(r.d.player.mode3, 3);
  for (int i = 0; i < 45; ++i) {
    gkEne13_PlayerControl(r.w);
    ASSERT_EQ(r.d.player.flg & 0x2u, 0u) << i;
  }
  gkEne13_PlayerControl(r.w);
  EXPECT_NE(r.d.player.flg & 0x2u, 0u);

  En13Rig q;
  gkEne13(q.w);
  q.d.player.mode0 = 4;
  q.d.player.ply_id = 3;
  const ORVEK_ENEMY_PLAYER before = q.d.player;
  gkEne13_PlayerControl(q.w);
  EXPECT_TRUE(q.said("gkEne13_PlayerControl: mtn[sys->ply_id] ausserhalb"));
  EXPECT_EQ(std::memcmp(&before, &q.d.player, sizeof before), 0);
}

// The tentacle: 20 nodes on a line ahead of the creature; the player stands
// on node 10 unless the test moves it.
struct En13TentacleRig : En13Rig {
  ORVEK_ENEMY_WORK* t = nullptr;
  En13TentacleRig() {
    for (int i = 0; i < 20; ++i) nodes[i] = {0.0f, 10.0f, -2.0f * static_cast<float>(i)};
    d.player_capsule = {{0, 0, -20}, {0, 20, -20}, 2.0f};
    d.player_joints = {{0, 10, -20}};
    d.player = {};
    d.player.pz = -20.0f;
    d.player.hp = 100;
    d.player.mode0 = 1;
    gkEne13(w);
    t = tentacle();
    gkEne13B(t);  // its init
  }
  // Starts a strike of that number and plays it up to frame `to`.
  void strike(std::int32_t number, std::int32_t to) {
    gkEne13_Tentacle(w, number);
    gkEne13B(t);
    for (std::int32_t f = 1; f <= to; ++f) {
      t->frm_no = f * 65536;
      gkEne13B(t);
    }
  }
};

TEST(En13Tentacle, StrikeWindowsDamageAndWallsFollowTheNumber) {
  struct Case {
    std::int32_t number, touch_frame, damage, walls_from;
  };
  for (const Case c : {Case{0, 30, 25, 44}, Case{4, 10, 25, 13}, Case{4, 48, 60, 53}}) {
    SCOPED_TRACE(c.number * 100 + c.touch_frame);
    En13TentacleRig r;
    r.d.player.mode0 = 3;  // out of reach until the touch frame
    r.strike(c.number, c.touch_frame - 1);
    r.d.player.mode0 = 1;
    r.t->frm_no = c.touch_frame * 65536;
    gkEne13B(r.t);
    EXPECT_EQ(r.d.player.hp, 100 - c.damage);
    EXPECT_EQ(r.d.player.mode0, 4);
    EXPECT_EQ(r.d.player.mode3, 1);  // taken over at once
    EXPECT_EQ(r.t->ct0, 0);
    // The held player is not struck again.
    for (std::int32_t f = c.touch_frame + 1; f < c.walls_from; ++f) {
      r.t->frm_no = f * 65536;
      gkEne13B(r.t);
    }
    EXPECT_EQ(r.d.player.hp, 100 - c.damage);
    EXPECT_EQ(r.t->flg & 0x80000u, 0u);
    for (std::int32_t k = 1; k <= 17; ++k) {
      r.t->frm_no = (c.walls_from + k - 1) * 65536;
      gkEne13B(r.t);
      ASSERT_NE(r.t->flg & 0x80000u, 0u);
      const auto* e = static_cast<ORVEK_EN13B_WORK*>(r.t->exp0);
      ASSERT_EQ(e->wall_count, std::min(k, 15));
      std::int32_t on = 0;
      for (const ORVEK_WALL& wall : r.walls) on += wall.flags == 1;
      ASSERT_EQ(on, std::min(k, 15));
    }
  }
}

// The player's hit points wrap as the console's word does: a player at the
// lowest word is struck without overflow and counts as down.
TEST(En13Tentacle, AStrikeOnTheLowestHitPointsWraps) {
  En13TentacleRig r;
  r.d.player.mode0 = 3;
  r.strike(0, 29);
  r.d.player.mode0 = 1;
  r.d.player.hp = INT32_MIN;
  r.t->frm_no = 30 * 65536;
  gkEne13B(r.t);
  EXPECT_EQ(r.d.player.hp, INT32_MAX - 24);
  EXPECT_EQ(r.d.player.mode0, 4);
}

// A World made current before the rig, so that the tentacle's init already
// adds its walls to the World's moving walls.
struct En13WallWorld {
  fixtures::BareWorld bare;
  orvek::OneShotEntry entry{bare.world};
  En13WallWorld() { En13Rig::world_walls = true; }
  ~En13WallWorld() { En13Rig::world_walls = false; }
};
struct En13WorldTentacleRig : En13WallWorld, En13TentacleRig {};

// The tentacle's walls stand in the World's own collision queries: one more
// node is walled each tick of its window, up to 15, and once the window
// closes the same places are open again.
TEST(En13Tentacle, ItsWallsStandInTheWorldsCollisionQueries) {
  En13WorldTentacleRig r;
  orvek::World& world = r.bare.world;
  ASSERT_EQ(world.moving_walls.size(), 20u);
  // Nodes 8 apart along the strike, each wall a post of radius 2 and
  // height 1 on its node; the player is out of reach.
  for (int i = 0; i < 20; ++i) r.nodes[i] = {0.0f, 10.0f, -8.0f * static_cast<float>(i)};
  r.d.player.mode0 = 3;
  const auto walled = [&](int node) {
    return world.find_wall_hit({0.0f, 10.5f, -8.0f * static_cast<float>(node)}, 0, 1.0f, 0).valid;
  };
  // A sweep across the strike between nodes 2 and 3, and one beside them.
  const orvek::Capsule across{{-10.0f, 10.5f, -17.0f}, {10.0f, 10.5f, -17.0f}, 1.5f};
  const orvek::Capsule beside{{-10.0f, 10.5f, -20.0f}, {10.0f, 10.5f, -20.0f}, 1.5f};
  // Strike number 4 walls the way from frame 13 and opens it at frame 47.
  r.strike(4, 12);
  EXPECT_FALSE(walled(0));
  EXPECT_FALSE(world.check_wall_sphere(across, 0));
  for (int k = 1; k <= 17; ++k) {
    r.t->frm_no = (12 + k) * 65536;
    gkEne13B(r.t);
    ASSERT_EQ(walled(std::min(k, 15) - 1), true) << k;
    ASSERT_EQ(walled(std::min(k, 15)), false) << k;
  }
  EXPECT_TRUE(walled(0));
  EXPECT_FALSE(walled(19));
  EXPECT_TRUE(world.check_wall_sphere(across, 0));
  EXPECT_FALSE(world.check_wall_sphere(beside, 0));
  // Queries that leave out pure walls pass through it.
  EXPECT_FALSE(world.check_wall_sphere(across, orvek::kQueryNoPureWalls));
  for (int f = 30; f <= 47; ++f) {
    r.t->frm_no = f * 65536;
    gkEne13B(r.t);
  }
  EXPECT_FALSE(walled(0));
  EXPECT_FALSE(walled(5));
  EXPECT_FALSE(world.check_wall_sphere(across, 0));
  EXPECT_TRUE(world.diagnostics.empty());
}

TEST(En13Tentacle, TheSlamShakesTheCameraAndTheShakeDecaysByATenth) {
  En13TentacleRig r;
  r.d.player.mode0 = 3;
  r.strike(4, 50);
  EXPECT_FLOAT_EQ(r.e().shake, 3.2f);
  r.d.randoms = {0, 0, 0};
  gkEne13(r.w);
  EXPECT_FLOAT_EQ(r.camera[0], -1.6f);
  EXPECT_FLOAT_EQ(r.e().shake, 3.2f * 0.9f);
  for (int i = 0; i < 80; ++i) gkEne13(r.w);
  EXPECT_LE(r.e().shake, 0.01f);
  EXPECT_EQ(r.camera, (std::array<float, 3>{0, 0, 0}));
}

TEST(En13Tentacle, SmallCreaturesInTheWayAreHitEveryTouch) {
  En13TentacleRig r;
  r.d.player.mode0 = 4;  // already held
  r.small[0]->flg |= 0x20;
  r.hit_by_tentacle = {r.small[0], r.small[1]};
  r.strike(0, 5);
  EXPECT_NE(r.small[0]->flg & 0x4u, 0u);
  EXPECT_EQ(r.small[0]->dam[0], 100);
  EXPECT_EQ(r.small[1]->flg & 0x4u, 0u);  // not open to the tentacle
  EXPECT_EQ(r.d.player.hp, 100);
}

TEST(En13Tentacle, ANumberOfSixReportsEveryTickAndStays) {
  En13TentacleRig r;
  gkEne13_Tentacle(r.w, 6);
  for (int i = 0; i < 3; ++i) gkEne13B(r.t);
  EXPECT_EQ(std::count(r.d.work_reports.begin(), r.d.work_reports.end(),
                       std::string("gkEne13B_MV01: mtn_no[type] ausserhalb")),
            3);
  EXPECT_EQ(r.t->mode2, 1);
  EXPECT_EQ(r.t->mode3, 0);
}

TEST(En13Tentacle, MoreThanThirtyTwoNodesAreRefusedAtInit) {
  En13Rig r;
  gkEne13(r.w);
  r.d.object_count = 33;
  gkEne13B(r.tentacle());
  EXPECT_TRUE(r.said("gkEne13B_Init: obj_num > 32 sprengt exp0[520]"));
  EXPECT_EQ(r.tentacle()->exp0, nullptr);
  EXPECT_TRUE(r.walls.empty());
  gkEne13B(r.tentacle());
  EXPECT_TRUE(r.said("gkEne13B: exp0 fehlt"));
}

}  // namespace

namespace {

// The work as an init leaves it when a service is missing. The init writes
// its flags and sizes before it asks for any service, so a missing slot does
// not leave the work as it was: every byte but those and, once the init got
// past them, its hit points, motion words, mode bytes and exp0 stays as it was.
struct En13Written {
  bool modes;         // the creature read its game mode: hp, motion words, mode bytes
  std::uint8_t mode0;  // the creature's mode0 after the tick
  bool exp0;          // the extension was taken
};
ORVEK_ENEMY_WORK en13_creature_written(ORVEK_ENEMY_WORK w, const En13Written& x, void* exp0) {
  w.flg2 |= 0x1u;
  w.mdflg |= 0x20u;
  w.flg = (w.flg & ~0x06u) | 0x8018u;
  w.wall_r = 5.0f;
  w.wall_h = 1.0f;
  family_work::car_h(w) = 3.0f;
  if (x.modes) {
    w.hp = 700;
    w.mode0 = x.mode0, w.mode1 = 1, w.mode2 = 0, w.mode3 = 0;
    w.hokan_rate = 0x10000;
    w.hokan_count = 0;
    w.mtn_no = 0, w.mtn_md = 0, w.mtn_add = 0x10000, w.frm_no = 0;
  }
  if (x.exp0) w.exp0 = exp0;
  return w;
}
// The tentacle writes its mode bytes 1, 0, 0, 0 with its flags: it never
// runs its init again.
ORVEK_ENEMY_WORK en13_tentacle_written(ORVEK_ENEMY_WORK w, bool exp0_taken, void* exp0) {
  w.flg2 |= 0x11u;
  w.mdflg |= 0x20u;
  w.flg = (w.flg & ~0x06u) | 0x8018u;
  w.wall_r = 5.0f;
  w.wall_h = 1.0f;
  family_work::car_h(w) = 3.0f;
  w.mode0 = 1, w.mode1 = 0, w.mode2 = 0, w.mode3 = 0;
  w.hokan_rate = 0x10000;
  w.hokan_count = 0;
  w.mtn_no = 4, w.mtn_md = 0, w.frm_no = 0, w.mtn_add = 0;
  if (exp0_taken) w.exp0 = exp0;
  return w;
}

// Each missing service of the creature's init and tick, and of the
// tentacle's init, reports its own text once and leaves the work with what
// was written before it; the creature waits in its init while a service its
// children need is missing, and its second try changes nothing more.
TEST(En13Services, EachMissingSlotReportsItsTextOnce) {
  struct Case {
    const char* text;
    void (*take)(En13Rig&);
    En13Written written;
  };
  const Case cases[] = {
      {"gkEne13_Init: sys->gm_mode", [](En13Rig& r) { r.table.slot[6] = nullptr; }, {false, 0, false}},
      {"gkEne13_Init: eneset.c:170 Kindwork", [](En13Rig& r) { r.table.slot[0] = nullptr; }, {true, 0, false}},
      {"gkEne13_Init: mnwP/mnwPb/skp[13]", [](En13Rig& r) { r.table.slot[1] = nullptr; }, {true, 0, false}},
      {"gkEne_CallocWork (en13)", [](En13Rig& r) { r.d.work.world_alloc = nullptr; }, {true, 0, false}},
      {"gkEne_SetCallFunc(gkEne13B, 31)", [](En13Rig& r) { r.d.shared.set_dispatch_slot = nullptr; },
       {true, 0, true}},
      {"gkEne13_Init: mlwP->objP = exp0[92..104]", [](En13Rig& r) { r.table.slot[3] = nullptr; }, {true, 0, true}},
      {"gkEne13_Init: gkEne13_RestoreObject", [](En13Rig& r) { r.table.slot[2] = nullptr; }, {true, 0, true}},
      {"sys->ewk_n (en13)", [](En13Rig& r) { r.d.work.table_count = nullptr; }, {true, 1, true}},
      {"gkSetMotion (en13)", [](En13Rig& r) { r.d.work.gkSetMotion = nullptr; }, {true, 1, true}},
      {"gkCalcModel (en13)", [](En13Rig& r) { r.d.work.gkCalcModel = nullptr; }, {true, 1, true}},
      {"cam.ofx/ofy/ofz (en13)", [](En13Rig& r) { r.table.slot[5] = nullptr; }, {true, 1, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    En13Rig r;
    c.take(r);
    const ORVEK_ENEMY_WORK before = *r.w;
    gkEne13(r.w);
    EXPECT_EQ(std::count(r.d.work_reports.begin(), r.d.work_reports.end(), std::string(c.text)), 1);
    EXPECT_EQ(r.w->exp0 != nullptr, c.written.exp0);
    const ORVEK_ENEMY_WORK expected = en13_creature_written(before, c.written, r.w->exp0);
    EXPECT_EQ(std::memcmp(&expected, r.w, sizeof expected), 0);
    if (c.written.mode0 != 0) continue;
    const ORVEK_ENEMY_WORK waiting = *r.w;
    gkEne13(r.w);
    EXPECT_EQ(std::memcmp(&waiting, r.w, sizeof waiting), 0);
  }
  struct TentacleCase {
    const char* text;
    void (*take)(En13Rig&);
    bool exp0;
  };
  const TentacleCase tentacle_cases[] = {
      {"gkEne_CallocWork (en13B)", [](En13Rig& r) { r.d.work.world_alloc = nullptr; }, false},
      {"sys->mwal_n++ (en13B)", [](En13Rig& r) { r.d.work.mwal_add = nullptr; }, false},
      {"gkSetMotion (en13B)", [](En13Rig& r) { r.d.work.gkSetMotion = nullptr; }, false},
      {"gkEne13B: EXP0_ATR(i) lesen", [](En13Rig& r) { r.d.work.mwal_read = nullptr; }, true},
      // The root node is read before the extension is taken, so a tentacle
      // whose node place is missing holds no wall numbers it never got.
      {"mlwP->owP[n].mtx[12..14] (en13)", [](En13Rig& r) { r.table.slot[9] = nullptr; }, false},
  };
  for (const TentacleCase& c : tentacle_cases) {
    SCOPED_TRACE(c.text);
    En13Rig r;
    gkEne13(r.w);
    r.d.work_reports.clear();
    c.take(r);
    const ORVEK_ENEMY_WORK before = *r.tentacle();
    gkEne13B(r.tentacle());
    // Once from the init; a wall read also fails once more when the same
    // tick switches the walls off.
    EXPECT_EQ(std::count(r.d.work_reports.begin(), r.d.work_reports.end(), std::string(c.text)),
              std::string(c.text) == "gkEne13B: EXP0_ATR(i) lesen" ? 2 : 1);
    EXPECT_EQ(r.tentacle()->exp0 != nullptr, c.exp0);
    const ORVEK_ENEMY_WORK expected = en13_tentacle_written(before, c.exp0, r.tentacle()->exp0);
    EXPECT_EQ(std::memcmp(&expected, r.tentacle(), sizeof expected), 0);
  }
  // No table at all: nothing is reported, and the creature waits in its init.
  En13Rig r;
  r.w->svc = nullptr;
  gkEne13(r.w);
  EXPECT_TRUE(r.d.work_reports.empty());
  EXPECT_TRUE(r.d.shared_reports.empty());
  EXPECT_EQ(r.w->mode0, 0);
  EXPECT_EQ(r.w->exp0, nullptr);
}

}  // namespace
