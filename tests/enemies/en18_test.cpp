/*
 * Drives gkEne18 and gkEne18_HitMark against fake services and checks the state, walls, morph
 * pairs and effects they leave behind. En18Rig fills the service double and a slot table with
 * lambdas that append to its own vectors, and the tests read those back after a tick. A rig has to
 * exist before any call, since its constructor registers the table; hatch() then adds a work and
 * runs its first tick. level_at supplies the expected morph levels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "bridge/module_service_tables.h"
#include "bridge/orvek_wall.h"
#include "enemies/en13.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// Slots hold untyped pointers, so a caller has to cast one back to the exact signature given here;
// a call through another type is undefined. The unary plus at the call sites turns a captureless
// lambda into a function pointer, without which F could not be deduced.
template <typename F>
void (*en18_as_slot(F* f))() {
  return reinterpret_cast<void (*)()>(f);
}

// The opening tables typed again from the family's key lists, read by plain
// linear interpolation.
struct Key {
  int count;
  double level;
};
const std::vector<Key> kAttacker = {{0, 0},     {5, 600},   {10, 800},  {20, 1000}, {25, 1000},
                                    {30, 1100}, {32, 1800}, {35, 2000}, {43, 2100}, {50, 2140},
                                    {56, 2300}, {63, 2700}, {70, 2950}, {75, 3000}, {999, 3000}};
// The tentacle openings share the climb up to count 35, hold 2000 until x, then rise to 3000 at y.
// With x 115 and y 140, count 120 gives 2000 + 1000 * 5 / 25 = 2200.
std::vector<Key> tentacle(int x, int y) {
  return {{0, 0},      {5, 300},    {10, 500},   {15, 1000}, {25, 1000}, {30, 1100},
          {32, 1800},  {35, 2000},  {x, 2000},   {y, 3000},  {999, 3000}};
}
// Picks the first key whose count is not below c and interpolates from the key before it; past the
// last key the level holds. Keys must rise in count and c must not lie under the first. In the
// attacker table, count 29 gives 1000 + 100 * 4 / 5 = 1080.
double level_at(const std::vector<Key>& keys, int c) {
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (c <= keys[i].count) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      return a.level + (b.level - a.level) * (c - a.count) / (b.count - a.count);
    }
  return keys.back().level;
}

// The services are plain function pointers and cannot capture, so they reach the live rig through
// current. Keep one rig alive at a time: a second constructor redirects both the recordings and
// the table, and either destructor unregisters the table.
struct En18Rig {
  static inline En18Rig* current = nullptr;
  static En18Rig& rig() { return *current; }
  ServiceDouble d;
  ORVEK_EN18_SERVICES table{};
  ORVEK_ENEMY_WORK parent{};
  std::deque<ORVEK_ENEMY_WORK> hatches;
  std::vector<ORVEK_WALL> walls;
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;  // part numbers of each morph pair
  std::vector<std::int32_t> attackers, tentacles;            // slots 5 and 6
  std::int32_t hatch_no = 1, tenta_no = 3;
  int part_models[3] = {};
  int restores = 0;
  struct Fire {
    std::int32_t joint;
    float scale;
    std::int32_t life;
  };
  std::vector<Fire> fires;
  std::vector<std::int32_t> acids, bursts;

  // Turns a handle from slot 0 back into its part number by address, so morph pairs can be
  // compared as numbers; a foreign or null handle gives -1.
  static std::int32_t part_of(const void* h) {
    for (int i = 0; i < 3; ++i)
      if (h == &rig().part_models[i]) return i;
    return -1;
  }

  En18Rig() {
    current = this;
    d.serve_family_rig(64);
    d.object_count = 14;
    d.work.mwal_add = [] {
      rig().walls.emplace_back();
      rig().walls.back().flags = 7;  // stale words the hatch must clear
      rig().walls.back().width = 4;
      return static_cast<std::int32_t>(rig().walls.size() - 1);
    };
    d.work.mwal_read = [](std::int32_t i, ORVEK_WALL* out) {
      if (i < 0 || static_cast<std::size_t>(i) >= rig().walls.size()) return 0;
      *out = rig().walls[static_cast<std::size_t>(i)];
      return 1;
    };
    d.work.mwal_write = [](std::int32_t i, const ORVEK_WALL* in) { rig().walls.at(static_cast<std::size_t>(i)) = *in; };
    d.work.gkEne_SetFireEffect = [](ORVEK_ENEMY_WORK*, std::int32_t j, const NJS_VECTOR*, float s, std::int32_t ct) {
      rig().fires.push_back({j, s, ct});
    };
    d.work.gkEne_SetAcidEffect = [](ORVEK_ENEMY_WORK*, std::int32_t j, const NJS_VECTOR*, float) {
      rig().acids.push_back(j);
    };
    d.work.gkEne_SetBloodEffectBurst = [](ORVEK_ENEMY_WORK*, std::int32_t type, std::int32_t, const NJS_VECTOR*,
                                          std::int32_t) { rig().bursts.push_back(type); };
    table.slot[0] = en18_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t i) -> const orvek::PlayerAsset* {
      return reinterpret_cast<const orvek::PlayerAsset*>(&rig().part_models[i]);
    });
    table.slot[1] = en18_as_slot(+[](ORVEK_ENEMY_WORK*, const orvek::PlayerAsset* h) {
      ++rig().restores;
      return part_of(h) == 0 ? 1 : 0;
    });
    table.slot[2] = en18_as_slot(+[](ORVEK_ENEMY_WORK*, const orvek::PlayerAsset* a, const orvek::PlayerAsset* b) {
      rig().pairs.emplace_back(part_of(a), part_of(b));
      return 1;
    });
    table.slot[3] = en18_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t* out) {
      *out = rig().hatch_no;
      return 1;
    });
    table.slot[4] = en18_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t* out) {
      *out = rig().tenta_no;
      return 1;
    });
    table.slot[5] = en18_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t n) { rig().attackers.push_back(n); });
    table.slot[6] = en18_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t n) { rig().tentacles.push_back(n); });
    orvek_en18_set_services(&table);
    parent.flg = 0x1;
    parent.id = 13;
    parent.px = 100, parent.py = 24, parent.pz = -50;
    parent.ay = 0x4000;
  }
  ~En18Rig() { orvek_en18_set_services(nullptr); }

  // Adds a work under the shared parent and runs its first tick, so the init is normally done on
  // return. The deque keeps earlier pointers valid as more works are added. The random value is
  // queued before the tick because the init draws it to choose the sign of ct1.
  ORVEK_ENEMY_WORK* hatch(std::uint16_t type) {
    ORVEK_ENEMY_WORK& h = hatches.emplace_back();
    h.flg = 0x1;
    h.id = 18;
    h.type = type;
    h.lkwkp = &parent;
    h.svc = &d.work;
    d.randoms.push_back(0x60000000);
    gkEne18(&h);
    return &h;
  }
  // Looks the wall up by the index stored in the work's exp0, so the init must have finished. The
  // reference is good only until another hatch adds a wall, which may move the vector.
  ORVEK_WALL& wall(ORVEK_ENEMY_WORK* h) { return walls.at(static_cast<std::size_t>(static_cast<ORVEK_EN18*>(h->exp0)->mwal_no)); }
};

TEST(En18Hatch, InitOwnsAClearedWallAndOnlyTypeZeroAnimates) {
  En18Rig r;
  ORVEK_ENEMY_WORK* h0 = r.hatch(0);
  ORVEK_ENEMY_WORK* h1 = r.hatch(1);
  for (ORVEK_ENEMY_WORK* h : {h0, h1}) {
    EXPECT_EQ(h->mode0, 1);
    EXPECT_TRUE(h->flg & 0x8000u);
    EXPECT_EQ(h->ct1, 1) << "0x60000000 / 2^31 is above one half";
    const ORVEK_WALL& w = r.wall(h);
    EXPECT_EQ(w.flags, 0u);
    EXPECT_EQ(w.shape, 3u);
    EXPECT_EQ(w.width, 0.0f);
  }
  EXPECT_EQ(h0->mode2, 1);
  EXPECT_EQ(h1->mode2, 0);
  EXPECT_EQ(r.walls.size(), 2u);
  // The idle animation: levels of the attacker table, pair (1, 2) from 1000 on,
  // round again after count 120.
  for (int c = 1; c <= 130; ++c) {
    r.pairs.clear();
    const std::int32_t count = h0->ct0;
    gkEne18(h0);
    const double l = level_at(kAttacker, count);
    ASSERT_EQ(r.pairs.size(), 1u);
    EXPECT_EQ(r.pairs[0], l < 1000 ? std::make_pair(0, 1) : std::make_pair(1, 2)) << count;
    // The idle has no third range: at count 50 the level 2140 stays on pair (1, 2) with shp_ct
    // 1140, where an opening would already use (0, 2).
    EXPECT_NEAR(h0->shp_ct, l < 1000 ? l : l - 1000, 1e-3) << count;
  }
  // Counts 0 to 120 take 121 ticks, which leaves 9 of the 130 for the second round.
  EXPECT_EQ(h0->ct0, 9) << "121 wraps to 0";
}

TEST(En18Hatch, GivesItselfUpWithoutAFamily13Parent) {
  struct Case {
    const char* name;
    void (*set)(ORVEK_ENEMY_WORK&, ORVEK_ENEMY_WORK&);
  };
  const Case cases[] = {
      {"no parent", [](ORVEK_ENEMY_WORK& h, ORVEK_ENEMY_WORK&) { h.lkwkp = nullptr; }},
      {"parent not id 13", [](ORVEK_ENEMY_WORK&, ORVEK_ENEMY_WORK& p) { p.id = 30; }},
      {"parent not in use", [](ORVEK_ENEMY_WORK&, ORVEK_ENEMY_WORK& p) { p.flg = 0; }},
  };
  for (const Case& c : cases) {
    En18Rig r;
    // Built by hand because hatch() would run the first tick before the case could spoil the
    // parent or the link to it.
    ORVEK_ENEMY_WORK h{};
    h.flg = 0x1, h.id = 18, h.lkwkp = &r.parent, h.svc = &r.d.work;
    c.set(h, r.parent);
    gkEne18(&h);
    EXPECT_EQ(h.flg, 0u) << c.name;
    EXPECT_EQ(h.mode0, 0) << c.name;
    EXPECT_TRUE(r.walls.empty()) << c.name;
  }
}

TEST(En18Hatch, OpeningsFollowTheirTablesRaiseTheWallAndSendOnceAt29) {
  struct Case {
    std::uint16_t type;
    std::uint8_t mode2;
    std::vector<Key> keys;
    int end;
  };
  const Case cases[] = {{1, 2, kAttacker, 75},          {2, 4, tentacle(115, 140), 145},
                        {2, 5, tentacle(95, 114), 122}, {1, 4, tentacle(120, 145), 145},
                        {1, 5, tentacle(100, 120), 122}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " mode2 " << int(c.mode2));
    En18Rig r;
    ORVEK_ENEMY_WORK* h = r.hatch(c.type);
    gkEne18(h);  // closed: part 0 restored
    // With mode3 at 0 the next tick runs the opening's first step, which places the wall and
    // switches it on; the counted ticks start after that.
    h->mode2 = c.mode2, h->mode3 = 0;
    gkEne18(h);
    ASSERT_EQ(h->mode3, 1);
    EXPECT_EQ(h->ct1, 1);
    const ORVEK_WALL& w = r.wall(h);
    EXPECT_EQ(w.flags, 1u);
    // Hatch 1 at (-18, 0, -10) turned a quarter turn: (-10, 0, 18).
    EXPECT_NEAR(w.x, 90.0f, 1e-4);
    EXPECT_NEAR(w.z, -32.0f, 1e-4);
    float peak = 0;
    int ticks = 0;
    while (h->mode2 == c.mode2 && ticks < 400) {
      const std::int32_t count = h->ct0;
      r.pairs.clear();
      const std::size_t sent = r.attackers.size() + r.tentacles.size();
      gkEne18(h);
      ++ticks;
      const double l = level_at(c.keys, count);
      // The wall widens over the first morph range, holds 10 through the second and narrows in the
      // third: level 600 gives 6, 1500 gives 10 and 2500 gives 5.
      const double want_width = l < 1000 ? l / 100 : l < 2000 ? 10 : (3000 - l) / 100;
      // On the last tick mode2 is already 0 and the wall is off, so the width is not compared.
      if (h->mode2 == c.mode2) EXPECT_NEAR(r.wall(h).width, want_width, 1e-3) << count;
      const auto pair = l < 1000 ? std::make_pair(0, 1) : l < 2000 ? std::make_pair(1, 2) : std::make_pair(0, 2);
      EXPECT_EQ(r.pairs.at(0), pair) << count;
      EXPECT_EQ(r.attackers.size() + r.tentacles.size(), sent + (count == 29 ? 1 : 0)) << count;
      peak = std::max(peak, r.wall(h).width);
    }
    EXPECT_EQ(ticks, c.end + 1) << "the opening ends when the count passes the end";
    EXPECT_EQ(peak, 10.0f);
    EXPECT_EQ(h->mode2, 0);
    EXPECT_EQ(r.wall(h).flags, 0u) << "the wall goes off at the end";
    if (c.mode2 == 2) {
      EXPECT_EQ(r.attackers, std::vector<std::int32_t>{1});
      EXPECT_TRUE(r.tentacles.empty());
    } else {
      EXPECT_EQ(r.tentacles, std::vector<std::int32_t>{3});
      EXPECT_TRUE(r.attackers.empty());
    }
  }
}

TEST(En18Hatch, TakesOverTheParentsHiddenFlagWithItsWallOff) {
  En18Rig r;
  ORVEK_ENEMY_WORK* h = r.hatch(1);
  h->mode2 = 2, h->mode3 = 0;
  gkEne18(h);
  gkEne18(h);
  ASSERT_EQ(r.wall(h).flags, 1u);
  r.parent.stflg |= 0x1000000;
  gkEne18(h);
  EXPECT_TRUE(h->stflg & 0x1000000u);
  EXPECT_EQ(r.wall(h).flags, 0u);
  // Dead: closed with the wall off for good.
  h->mode0 = 4;
  gkEne18(h);
  EXPECT_TRUE(h->flg & 0x2u);
  EXPECT_EQ(r.wall(h).flags, 0u);
  EXPECT_EQ(h->mdflg & 0x2u, 0u);
}

TEST(En18Targets, CapsulesSitOnTheParentsTurnedBody) {
  En18Rig r;
  r.parent.ay = 12000;
  // A full turn is 65536 units, so 12000 is about 65.9 degrees. At such an oblique angle both sine
  // and cosine count, so a swapped axis or a wrong sign shows.
  const double a = 12000.0 * 2 * M_PI / 65536.0;
  const double start[5][3] = {{-5, 10, 0}, {5, 10, 0}, {0, 5, -10}, {-10, 5, -5}, {10, 5, -5}};
  const double end[5][3] = {{-15, 2, -30}, {15, 2, -30}, {0, 0, -20}, {-18, 0, -9}, {18, 0, -9}};
  // The game's sine table is coarser than double precision: a hundredth.
  auto turned = [&](const double* o, int axis) {
    // The turn is about y, so heights are just added to the parent's 24. At a quarter turn x and z
    // of (-18, -10) become (-10, 18), the same sense as in the openings test.
    const double x = o[0] * std::cos(a) + o[2] * std::sin(a);
    const double z = -o[0] * std::sin(a) + o[2] * std::cos(a);
    return axis == 0 ? 100 + x : axis == 1 ? 24 + o[1] : -50 + z;
  };
  for (std::uint16_t type = 5; type <= 9; ++type) {
    ORVEK_ENEMY_WORK* t = r.hatch(type);
    EXPECT_EQ(t->flg & 0x28u, 0x28u);
    EXPECT_TRUE(t->flg2 & 0x10u);
    EXPECT_EQ(family_work::wpn_r(*t), type <= 6 ? 4.0f : 6.0f);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(family_work::wpn_pos0(*t)[axis], turned(start[type - 5], axis), 1e-2) << type;
      EXPECT_NEAR(family_work::wpn_pos1(*t)[axis], turned(end[type - 5], axis), 1e-2) << type;
    }
  }
  ORVEK_ENEMY_WORK* body = r.hatch(4);
  EXPECT_EQ(family_work::wpn_pos0(*body)[1], 42.0f);
  EXPECT_EQ(family_work::wpn_pos1(*body)[1], 29.0f);
  EXPECT_EQ(family_work::wpn_r(*body), 11.0f);
  EXPECT_NE(body->cap_list, nullptr);
}

TEST(En18HitMark, FireNeedsFlg2AndJoints0_7_10NeverBurnOrTakeAcid) {
  struct Case {
    std::int32_t weapon, joint;
    std::uint32_t flg2;
    std::size_t fires, acids;
  };
  // Weapons 14 and 20 light four fires when bit 0x4 of flg2 is set, while weapon 15 leaves one
  // acid mark without needing it. Weapon 3 does neither, even with the bit.
  const Case cases[] = {
      {14, 1, 0x4, 4, 0}, {14, 1, 0x0, 0, 0}, {14, 0, 0x4, 0, 0}, {14, 7, 0x4, 0, 0}, {14, 10, 0x4, 0, 0},
      {15, 4, 0x0, 0, 1}, {15, 7, 0x4, 0, 0}, {15, 10, 0x0, 0, 0}, {20, 2, 0x4, 4, 0}, {3, 2, 0x4, 0, 0},
  };
  for (const Case& c : cases) {
    En18Rig r;
    ORVEK_ENEMY_WORK* t = r.hatch(5);
    // flg2 is or-ed because the init has already set bits in it.
    t->wpnr_no = c.weapon, t->djnt_no = c.joint, t->flg2 |= c.flg2;
    t->dam[1] = 12, t->dam[3] = 5;
    EXPECT_EQ(gkEne18_HitMark(t), 17) << c.weapon << "/" << c.joint;
    EXPECT_EQ(r.fires.size(), c.fires) << c.weapon << "/" << c.joint;
    EXPECT_EQ(r.acids.size(), c.acids) << c.weapon << "/" << c.joint;
    for (const auto& f : r.fires) {
      EXPECT_GE(f.scale, 0.5f);
      EXPECT_GE(f.life, 20);
      EXPECT_LT(f.life, 60);
    }
  }
  // Blood by column: weapon 15 has none, weapon 18 bleeds type 1 in every column.
  En18Rig r;
  ORVEK_ENEMY_WORK* t = r.hatch(6);
  t->wpnr_no = 15, t->djnt_no = 2;
  gkEne18_HitMark(t);
  EXPECT_TRUE(r.bursts.empty());
  t->wpnr_no = 18;
  family_work::comb_flg(*t) = 0x40;
  gkEne18_HitMark(t);
  EXPECT_EQ(r.bursts, std::vector<std::int32_t>{1});
}

TEST(En18HitMark, OutOfTableInputAnswersMinusOneWithItsText) {
  struct Case {
    std::int32_t weapon, joint, objects;
    const char* text;
  };
  // Each row breaks one limit. The object rows keep weapon and joint at 0 so that the table check
  // passes and the object count check is reached; both 15 and 0 objects are refused.
  const Case cases[] = {{21, 0, 14, "gkEne18_HitMark: Waffe/Gelenk ausserhalb Tabellen"},
                        {0, 14, 14, "gkEne18_HitMark: Waffe/Gelenk ausserhalb Tabellen"},
                        {-1, 0, 14, "gkEne18_HitMark: Waffe/Gelenk ausserhalb Tabellen"},
                        {0, 0, 15, "gkEne18_HitMark: mlwP->obj_num ausserhalb CombJointTbl[14]"},
                        {0, 0, 0, "gkEne18_HitMark: mlwP->obj_num ausserhalb CombJointTbl[14]"}};
  for (const Case& c : cases) {
    En18Rig r;
    ORVEK_ENEMY_WORK* t = r.hatch(5);
    r.d.object_count = c.objects;
    t->wpnr_no = c.weapon, t->djnt_no = c.joint;
    EXPECT_EQ(gkEne18_HitMark(t), -1) << c.text;
    EXPECT_EQ(enemy_test::reported(r.d).count(c.text), 1u) << c.text;
  }
  En18Rig r;
  ORVEK_ENEMY_WORK* t = r.hatch(5);
  r.d.work.random = nullptr;
  EXPECT_EQ(gkEne18_HitMark(t), -1);
  EXPECT_EQ(enemy_test::reported(r.d).count("rand"), 1u);
}

TEST(En18Hatch, MissingServicesReportAndTheInitRetries) {
  struct Case {
    const char* text;
    void (*take)(En18Rig&);
  };
  const Case cases[] = {
      {"rand", [](En18Rig& r) { r.d.work.random = nullptr; }},
      {"gkEne_CallocWork", [](En18Rig& r) { r.d.work.world_alloc = nullptr; }},
      {"gkEne18_Init: mlwP[0..2].objP", [](En18Rig& r) { r.table.slot[0] = nullptr; }},
      {"gkEne18_Init: sys->mwal_n++", [](En18Rig& r) { r.d.work.mwal_add = nullptr; }},
      {"gkEne18: mobile ATR_WORK lesen", [](En18Rig& r) { r.d.work.mwal_read = nullptr; }},
      {"gkEne18: mobile ATR_WORK schreiben", [](En18Rig& r) { r.d.work.mwal_write = nullptr; }},
      {"gkCalcModel", [](En18Rig& r) { r.d.work.gkCalcModel = nullptr; }},
  };
  for (const Case& c : cases) {
    En18Rig r;
    En18Rig::current = &r;
    const ORVEK_ENEMY_SERVICES full = r.d.work;
    const ORVEK_EN18_SERVICES table = r.table;
    c.take(r);
    ORVEK_ENEMY_WORK* h = r.hatch(1);
    EXPECT_EQ(enemy_test::reported(r.d).count(c.text), 1u) << c.text;
    // A missing gkCalcModel is checked for its report alone; the retry checks below are for
    // services without which the init does not finish.
    if (std::string(c.text) == "gkCalcModel") continue;
    EXPECT_EQ(h->mode0, 0) << c.text;
    r.d.work = full;
    r.table = table;
    // Replaces the queue, since an init that stopped early may have left its 0x60000000 undrawn.
    // The 0 lies below one half and makes ct1 -1.
    r.d.randoms = {0};
    gkEne18(h);
    EXPECT_EQ(h->mode0, 1) << c.text << ": the next tick finishes the init";
    EXPECT_EQ(h->ct1, -1) << c.text;
  }
  // In the opening: a morph failure and a bad hatch number end the tick.
  En18Rig r;
  ORVEK_ENEMY_WORK* h = r.hatch(1);
  // Valid numbers are 0 to 2. With 3 the first step stops before mode3 moves, so the later tick
  // with 0 can run that step again.
  r.hatch_no = 3;
  h->mode2 = 2;
  gkEne18(h);
  EXPECT_EQ(h->mode3, 0);
  EXPECT_EQ(enemy_test::reported(r.d).count("gkEne18: HatchNo ausserhalb pos[3]"), 1u);
  r.hatch_no = 0;
  gkEne18(h);
  r.table.slot[2] = nullptr;
  const std::int32_t count = h->ct0;
  // The failed morph ends the tick before ct0 advances, so the count is kept.
  gkEne18(h);
  EXPECT_EQ(h->ct0, count);
  EXPECT_EQ(enemy_test::reported(r.d).count("gkEne18: obj_a/obj_b Morphbindung"), 1u);
  h->mode2 = 9;
  gkEne18(h);
  EXPECT_EQ(enemy_test::reported(r.d).count("gkEne18_MoveMode2"), 1u);
}

}  // namespace
