// The enemy-01 child works that stay small: the shared dispatch of the parts,
// the room's parent with its group rule, the bomb, the scope and the cap's
// bounds, and the family's data record.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "bridge/en01_callbacks.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_children.h"
#include "enemies/en01_grab.h"
#include "enemies/en01_subparts.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using enemy_test::reported;
using orvek::NJS_VECTOR;

// Record of what the code under test asked of its services, written by the callbacks of SubRig.
// Those callbacks are captureless lambdas turned into plain function pointers, so they cannot hold
// a rig and reach the log through s instead.
struct SubLog {
  std::vector<std::uint32_t> allocations;
  // Owns the memory handed out by world_alloc. A block is never resized or dropped, so the pointer
  // given out holds until the rig is destroyed.
  std::deque<std::vector<std::uint8_t>> blocks;
  std::vector<NJS_VECTOR> explosions;
  std::vector<std::int32_t> effects;  // effect ids started
  std::vector<std::uint32_t> field_masks;
  std::int32_t effect_result = 0;
  std::int32_t joint_writes = 0;
};
// Points at the log of the rig built last. Two rigs alive at once would both write to the newer
// one's log, so a test builds a new rig only after the earlier ones have gone out of scope.
SubLog* s = nullptr;

struct SubRig {
  ServiceDouble d;
  SubLog log;
  ORVEK_EN01_CALLBACKS cb{};
  ORVEK_EN01_CONTEXT ctx{};
  ORVEK_EN01_DATA data{};
  ORVEK_ENEMY_TABLE table{};

  SubRig() {
    s = &log;
    d.work.world_alloc = [](std::uint32_t n) -> void* {
      s->allocations.push_back(n);
      return s->blocks.emplace_back(n, 0).data();
    };
    d.work.spawn_explosion = [](const NJS_VECTOR* p) {
      s->explosions.push_back(*p);
      return 0;
    };
    d.work_joints.assign(18, NJS_VECTOR{0.0f, 5.0f, 0.0f});
    // The effect id is taken from bytes 4 to 7 of the record with memcpy, which needs no alignment
    // or matching type of r. The return value comes from the log, so a test can make the start
    // fail with -1.
    cb.gkSetEffectTb = [](const void* r, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t) {
      std::int32_t id;
      std::memcpy(&id, static_cast<const std::uint8_t*>(r) + 4, 4);
      s->effects.push_back(id);
      return s->effect_result;
    };
    cb.effect_slot_write2 = [](std::int32_t, std::uint32_t mask, const void*) { s->field_masks.push_back(mask); };
    cb.work_matrix = [](ORVEK_ENEMY_WORK*, float* m) {
      // Indices 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix, so this writes the identity.
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      return 1;
    };
    cb.joint_matrix_copy = [](ORVEK_ENEMY_WORK*, std::int32_t, const float*) {
      ++s->joint_writes;
      return 1;
    };
    ctx.callbacks = &cb;
    ctx.table = &table;
    ctx.has_event_vm = 1;
    orvek_en01_fill_data(&data);
    orvek_en01_set_context(&ctx);
    orvek_en01_set_data(&data);
  }
  // The bound context and data are members of this rig, so they are unbound before it dies and the
  // next test starts with nothing bound.
  ~SubRig() {
    orvek_en01_set_context(nullptr);
    orvek_en01_set_data(nullptr);
  }
  void room(std::int32_t stage, std::int32_t room) {
    ctx.stage = stage;
    ctx.room = room;
    // Bound again after the change, so that the new stage and room reach the code under test
    // however it holds the context.
    orvek_en01_set_context(&ctx);
  }
};

TEST(En01Subparts, TheDataRecordHoldsEveryTable) {
  ORVEK_EN01_DATA data{};
  orvek_en01_fill_data(&data);
  for (int i = 0; i < 33; ++i) EXPECT_NE(data.table[i], nullptr) << i;
  // Entries 29 to 32 must be the very same pointers as 21 to 24, while 17 to 20 are tables of
  // their own. Comparing addresses, not contents, is what proves the sharing.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(data.table[29 + k], data.table[21 + k]);
    EXPECT_NE(data.table[17 + k], data.table[21 + k]);
  }
  const auto* a = static_cast<const EN01_PLY_POS_ROW*>(data.table[17]);
  const auto* b = static_cast<const EN01_PLY_POS_ROW*>(data.table[20]);
  const auto* c = static_cast<const EN01_PLY_POS_ROW*>(data.table[21]);
  EXPECT_EQ(a[1].z, 0.156f);
  EXPECT_EQ(a[2].z, 0.385f);
  // Comparing with EXPECT_EQ would not tell -0.0f from 0.0f, since the two are equal; the sign bit
  // does.
  EXPECT_TRUE(std::signbit(a[0].z));
  EXPECT_EQ(b[0].x, -0.837f);
  EXPECT_EQ(b[1].z, 1.38f);
  EXPECT_EQ(c[2].x, -0.104f);
  EXPECT_EQ(c[2].z, 0.841f);
}

TEST(En01Subparts, PartsStartWithTheirRecordAndReportBadModes) {
  struct Case {
    void (*routine)(ORVEK_ENEMY_WORK*);
    std::uint32_t bytes;
    std::int32_t links;
    const char* mode0_text;
    const char* mode2_text;
  } const cases[] = {
      {&gkEne01Arm, 136, 2, "gkEne01Arm_Mode0[mode0] NULL/ausserhalb (en01sub:21)",
       "gkEne01Arm_DamageMode[mode2] ausserhalb (en01sub:28)"},
      {&gkEne01Leg, 136, 2, "gkEne01Leg_Mode0[mode0] NULL/ausserhalb (en01sub:33)",
       "gkEne01Leg_DamageMode[mode2] ausserhalb (en01sub:40)"},
      {&gkEne01Head, 56, 0, "gkEne01Head_Mode0[mode0] NULL/ausserhalb (en01sub:44)",
       "gkEne01Head_DamageMode[mode2] ausserhalb (en01sub:51)"},
      {&gkEne01Cap, 136, 0, "gkEne01Cap_Mode0[mode0] NULL/ausserhalb (en01sub:55)",
       "gkEne01Cap_DamageMode[mode2] ausserhalb (en01sub:62)"},
  };
  // Each routine gets four calls on one work: mode0 0 allocates the record and moves on to 1, by
  // the second call the owner's stflg has been taken over, mode0 3 looks up a mode2 of 2 outside
  // the damage table, and mode0 2 has no routine to run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode0_text);
    SubRig r;
    ORVEK_ENEMY_WORK owner{}, w{};
    owner.stflg = 0x1000000;
    w.svc = &r.d.work;
    w.lkwkp = &owner;
    w.flg = 0x81;
    c.routine(&w);
    ASSERT_EQ(r.log.allocations, std::vector<std::uint32_t>{c.bytes});
    const auto* record = static_cast<const EN01_SUBPART*>(w.exp0);
    EXPECT_EQ(record->jnt_n, c.links);
    EXPECT_EQ(w.mode0, 1);
    EXPECT_EQ(w.flg & 0x8000u, 0x8000u);
    c.routine(&w);
    EXPECT_EQ(w.stflg, 0x1000000u);  // hidden with its owner
    w.mode0 = 3;
    w.mode2 = 2;
    c.routine(&w);
    w.mode0 = 2;
    c.routine(&w);
    // One allocation after four calls: the later states reuse the record in exp0 or fail without
    // making another.
    EXPECT_EQ(r.log.allocations.size(), 1u);
    const auto texts = reported(r.d);
    EXPECT_TRUE(texts.count(c.mode0_text));
    EXPECT_TRUE(texts.count(c.mode2_text));
  }
  // A part without an owner. Comparing the whole list shows that the missing link is the single
  // report.
  SubRig r;
  ORVEK_ENEMY_WORK orphan{};
  orphan.svc = &r.d.work;
  gkEne01Cap(&orphan);
  EXPECT_EQ(r.d.work_reports, std::vector<std::string>{"lkwkp NULL (en01sub:986)"});
}

// A main work of the group on a floor at a distance from the player.
ORVEK_ENEMY_WORK member(ServiceDouble& d, EN01_EXP0& e, std::int8_t floor, float distance) {
  ORVEK_ENEMY_WORK w{};
  w.svc = &d.work;
  w.id = 1;
  w.flg = 0x1;
  w.flr_no = floor;
  // The work merely points at the record, so the caller must keep e alive and in place for as long
  // as the work is used.
  w.exp0 = &e;
  e.pl_dist = distance;
  return w;
}

TEST(En01Subparts, TheParentMarksTheNearestOfTheGroup) {
  SubRig r;
  std::deque<EN01_EXP0> records(4);
  std::deque<ORVEK_ENEMY_WORK> works;
  // The work at 2.0 has the smallest distance but is taken out of the group below, so the two at
  // 4.0 tie and the first of them, index 1, must win.
  const float distances[] = {9.0f, 4.0f, 4.0f, 2.0f};
  for (int i = 0; i < 4; ++i) works.push_back(member(r.d, records[i], 0, distances[i]));
  works[3].flg |= 0x80u;  // an upper body takes no part
  for (int i = 0; i < 4; ++i) r.table.ene[i] = &works[i];
  r.table.ene_n = 4;
  ORVEK_ENEMY_WORK parent{};
  parent.svc = &r.d.work;
  gkEne01Parent(&parent);
  EXPECT_EQ(parent.mode0, 1);
  // The mark is put on work 0, the farthest, so the next call has to take it away there as well as
  // set it on work 1.
  records[0].flag2 = kEn01Flag2LongChase;
  gkEne01Parent(&parent);
  const std::uint32_t marks[] = {0, kEn01Flag2LongChase, 0, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(records[i].flag2 & kEn01Flag2LongChase, marks[i]) << i;
}

TEST(En01Subparts, TheGroupRuleStopsTheOthersChase) {
  // Every room of stage 0 and room 6 of every stage take the table's row
  // (floor 2, two works); other rooms leave the flags as they were.
  struct Case {
    std::int32_t stage, room;
    std::vector<std::int8_t> floors;
    bool taken, stops;
  } const cases[] = {
      {0, 6, {2, 2, 0, 1}, true, true}, {0, 3, {2, 2, 0}, true, true},  {4, 6, {2, 2, 0}, true, true},
      {0, 6, {2, 0, 1}, true, false},   {1, 5, {2, 2, 0}, false, false}, {3, 6, {2, 2, 2, 0}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stage << "/" << c.room << " with " << c.floors.size());
    SubRig r;
    r.room(c.stage, c.room);
    std::deque<EN01_EXP0> records(c.floors.size());
    // push_back on a deque leaves references to its elements valid, so the table can take
    // &works[i] while the deque is still growing; a vector could move the works.
    std::deque<ORVEK_ENEMY_WORK> works;
    for (std::size_t i = 0; i < c.floors.size(); ++i) {
      works.push_back(member(r.d, records[i], c.floors[i], 10.0f));
      works.back().flg |= 0x200000u;  // a stop from before
      r.table.ene[i] = &works[i];
    }
    r.table.ene_n = static_cast<std::uint32_t>(c.floors.size());
    ORVEK_ENEMY_WORK parent{};
    parent.svc = &r.d.work;
    // Starts past the parent's first state, so that a single call runs the rule.
    parent.mode0 = 1;
    gkEne01Parent(&parent);
    for (std::size_t i = 0; i < works.size(); ++i) {
      // With {2, 0, 1} in stage 0, room 6 the rule applies but just one work is on floor 2, so the
      // old stop is cleared from all three. With {2, 2, 0, 1} the two on floor 2 are freed and the
      // other two stay stopped. Where the rule does not apply, as in stage 1, room 5, the earlier
      // stop survives on each work.
      const bool stopped = c.taken ? c.stops && c.floors[i] != 2 : true;
      EXPECT_EQ((works[i].flg & 0x200000u) != 0, stopped) << i;
    }
  }
}

TEST(En01Subparts, AnEleventhCollectedWorkIsReportedOncePerFrameAndHandled) {
  SubRig r;
  r.room(0, 6);
  std::deque<EN01_EXP0> records(14);
  std::deque<ORVEK_ENEMY_WORK> works;
  for (int i = 0; i < 14; ++i) {
    // Two works on floor 2 trigger the rule and leave twelve to be stopped, two more than the ten
    // slots named in the report.
    works.push_back(member(r.d, records[i], i < 2 ? 2 : 0, 10.0f));
    r.table.ene[i] = &works[i];
  }
  r.table.ene_n = 14;
  ORVEK_ENEMY_WORK parent{};
  parent.svc = &r.d.work;
  parent.mode0 = 1;
  gkEne01Parent(&parent);
  gkEne01Parent(&parent);
  std::size_t overflow = 0;
  for (const std::string& t : r.d.work_reports) overflow += t == "ep_p[10] Ueberlauf im Original (en01sub:198)";
  // Two calls give two reports, so the twelfth work does not file another in the same frame. The
  // works beyond the tenth must still be stopped, which the next loop checks.
  EXPECT_EQ(overflow, 2u);
  for (int i = 2; i < 14; ++i) EXPECT_TRUE(works[i].flg & 0x200000u) << i;
  r.ctx.has_event_vm = 0;
  orvek_en01_set_context(&r.ctx);
  gkEne01_GroupRule(&parent);
  EXPECT_TRUE(reported(r.d).count("sys->stg_no / sys->rom_no (en01sub:177)"));
}

TEST(En01Subparts, TheBombExplodesOnceWhenAShotHitsIt) {
  struct Case {
    std::int32_t row;
    std::uint32_t flg2;
    bool explodes;
  } const cases[] = {{0, 0, true}, {2, 0, false}, {10, 0, false}, {17, 0, false}, {17, 0x4, true}, {5, 0x4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    SubRig r;
    ORVEK_ENEMY_WORK owner{}, bomb{};
    EN01_EXP0 oe{};
    owner.svc = bomb.svc = &r.d.work;
    owner.exp0 = &oe;
    owner.type = 13;
    bomb.lkwkp = &owner;
    // The first call sets the bomb up, and shows it because the owner's type is 13. The shot is
    // set afterwards, so the second call is the one that judges it.
    gkEne01Bom(&bomb);
    EXPECT_EQ(bomb.mdflg & 0x1u, 0u);
    EXPECT_EQ(bomb.flg & 0x8020u, 0x8020u);
    EXPECT_EQ(bomb.cap_r, 2.0f);
    EXPECT_EQ(bomb.cap_p0[1], 6.0f);
    // Rows 2, 10 and 17 do not set the bomb off by themselves, but bit 0x4 of flg2 does so even
    // for row 17.
    bomb.wpnr_no = c.row;
    bomb.flg2 = c.flg2;
    bomb.flg |= 0x4u;
    gkEne01Bom(&bomb);
    EXPECT_EQ(r.log.explosions.size(), c.explodes ? 1u : 0u);
    // The hit bit is consumed whether or not the bomb went off, so it has to be set again for the
    // second shot.
    EXPECT_EQ(bomb.flg & 0x4u, 0u);
    bomb.flg |= 0x4u;
    gkEne01Bom(&bomb);
    EXPECT_EQ(r.log.explosions.size(), c.explodes ? 1u : 0u);  // never again
    if (c.explodes) {
      EXPECT_EQ(bomb.mdflg & 0x1u, 0x1u);
      EXPECT_EQ(bomb.flg & 0x20u, 0u);
    }
  }
  // Its point (2 ahead of joint 0, at 5) below the ground of 7: it explodes at 8.
  SubRig r;
  r.d.floor_heights[2] = 7.0f;
  ORVEK_ENEMY_WORK owner{}, bomb{};
  EN01_EXP0 oe{};
  owner.svc = bomb.svc = &r.d.work;
  owner.exp0 = &oe;
  owner.type = 12;
  bomb.lkwkp = &owner;
  gkEne01Bom(&bomb);
  EXPECT_EQ(bomb.mdflg & 0x1u, 0x1u);  // worn by another type: hidden
  bomb.mode3 = 0;
  bomb.flg |= 0x4u;
  gkEne01Bom(&bomb);
  ASSERT_EQ(r.log.explosions.size(), 1u);
  EXPECT_EQ(r.log.explosions[0].y, 8.0f);
  EXPECT_EQ(r.log.explosions[0].z, 2.0f);
}

TEST(En01Subparts, TheScopeLightsItsTwoLensesEveryFrame) {
  SubRig r;
  ORVEK_ENEMY_WORK owner{}, scope{};
  owner.type = 14;
  scope.svc = &r.d.work;
  scope.lkwkp = &owner;
  gkEne01Scope(&scope);
  gkEne01Scope(&scope);
  // Two calls with two lenses each give four starts, so the very first call already lights them.
  EXPECT_EQ(r.log.effects, (std::vector<std::int32_t>{355, 355, 355, 355}));
  EXPECT_EQ(r.log.field_masks, (std::vector<std::uint32_t>{1824, 1824, 1824, 1824}));
  r.log.effect_result = -1;
  gkEne01Scope(&scope);
  EXPECT_TRUE(reported(r.d).count("eff[-1] (en01sub:1983 Bedingung immer wahr)"));
  // Emptied here so that the check at the end covers both dark cases, the dying owner and the
  // owner of another type.
  r.log.effects.clear();
  owner.flg = 0x2;  // a dying owner's scope stays dark
  gkEne01Scope(&scope);
  // Cleared so that the owner's type alone can keep the second scope dark.
  owner.flg = 0;
  owner.type = 13;
  ORVEK_ENEMY_WORK other{};
  other.svc = &r.d.work;
  other.lkwkp = &owner;
  gkEne01Scope(&other);  // worn by another type: hidden
  gkEne01Scope(&other);
  EXPECT_TRUE(r.log.effects.empty());
}

TEST(En01Subparts, ACapWithAnUnknownRimIsReportedEveryFrameAndStays) {
  SubRig r;
  ORVEK_ENEMY_WORK owner{}, cap{};
  EN01_SUBPART record{};
  cap.svc = &r.d.work;
  cap.lkwkp = &owner;
  cap.exp0 = &record;
  cap.flg = 0x80;
  cap.mode0 = 3;
  cap.dpx = 0.5f;
  // This value leads to the index outside the table that the report names. The cap must report it
  // on each of the three calls and write no joint matrix from it.
  cap.family_652[3] = 3;
  for (int i = 0; i < 3; ++i) gkEne01Cap(&cap);
  std::size_t n = 0;
  for (const std::string& t : r.d.work_reports) n += t == "pp[waxp] ausserhalb (en01sub:1103)";
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(r.log.joint_writes, 0);
}

}  // namespace
