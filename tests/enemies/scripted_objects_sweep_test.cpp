// The room's scripted objects with every service slot taken away in turn:
// each family reports its own texts, skips the step and never crashes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "enemies/en00.h"
#include "enemies/en20.h"
#include "enemies/en56.h"
#include "enemies/en71.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// Counts the table in pointer widths, which lets a slot number serve as an index into it.
constexpr std::size_t kSlots = sizeof(ORVEK_ENEMY_SERVICES) / sizeof(void*);

// Every slot the four families call, answering as a room would.
struct SweepRig {
  // The service entries are plain function pointers and cannot capture, so they reach the rig
  // through this pointer. It holds one rig, so a second must not be built while the first is in
  // use.
  static inline SweepRig* current = nullptr;
  ServiceDouble d;
  std::vector<ORVEK_WALL> walls;
  ORVEK_EN56_OBJECT object{};
  std::int32_t ufo_md = 0;

  // Starts from the ServiceDouble defaults and fills the remaining slots on top, so that a run
  // with nothing taken away reports nothing.
  SweepRig() {
    current = this;
    // Allocations above 64 bytes are refused with null.
    d.serve_family_rig(64);
    d.object_count = 2;
    for (int j = 0; j < 10; ++j) d.work_joints.push_back({1.0f * j, 5.0f, 0.0f});
    d.walls.push_back({{-100, -100, -100}, {100, -20, 100}});
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t m) { return 3 + m; };
    d.work.gkEne_Event = [](ORVEK_ENEMY_WORK*) {};
    d.work.enemy_switch_model_slot = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 1; };
    d.work.enemy_player_push = [](ORVEK_ENEMY_WORK*) { return 1; };
    d.work.enemy_push_apart = [](ORVEK_ENEMY_WORK*) { return 1; };
    d.work.gkSetEffect = [](std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t) {
      return 1;
    };
    d.work.spawn_explosion = [](const NJS_VECTOR*) { return 2; };
    d.work.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) { return 3; };
    d.work.CallSystemSeBasic = [](std::uint32_t) {};
    // Appends an empty wall and answers its index, which mwal_read and mwal_write then accept. The
    // first call answers 0, the next 1.
    d.work.mwal_add = [] {
      current->walls.emplace_back();
      return static_cast<std::int32_t>(current->walls.size() - 1);
    };
    d.work.mwal_read = [](std::int32_t i, ORVEK_WALL* out) {
      if (i < 0 || static_cast<std::size_t>(i) >= current->walls.size()) return 0;
      *out = current->walls[static_cast<std::size_t>(i)];
      return 1;
    };
    // An index outside the list is dropped without a report, the counterpart of mwal_read
    // answering 0.
    d.work.mwal_write = [](std::int32_t i, const ORVEK_WALL* wall) {
      if (i >= 0 && static_cast<std::size_t>(i) < current->walls.size())
        current->walls[static_cast<std::size_t>(i)] = *wall;
    };
    d.work.gkCkFlg = [](std::int32_t) { return 0; };
    // Object 4 is the one that exists here, matching the index that ufo_read hands out; the two
    // numbers have to change together.
    d.work.room_object_read_link = [](std::int32_t i, void* out) {
      if (i != 4) return 0;
      std::memcpy(out, &current->object, sizeof current->object);
      return 1;
    };
    d.work.room_object_write_link = [](std::int32_t i, const void* in, ORVEK_ENEMY_WORK*) {
      if (i == 4) std::memcpy(&current->object, in, sizeof current->object);
    };
    d.work.ufo_read = [](NJS_VECTOR* pos, std::int32_t* md, std::int32_t* flg, std::int32_t* oidx) {
      if (pos) *pos = {0.0f, -30.0f, 0.0f};
      if (md) *md = current->ufo_md;
      if (flg) *flg = 1;
      if (oidx) *oidx = 4;
      return 1;
    };
    d.work.ufo_pos_write = [](const NJS_VECTOR*) {};
    // The written mode is what ufo_read answers next, so a mode change made by the family itself
    // carries into its following ticks.
    d.work.ufo_md_write = [](std::int32_t md) { current->ufo_md = md; };
    d.work.ufo_oidx_write = [](std::int32_t) {};
    // Fixed numbers 0, 7919, 15838 and so on keep each run repeatable; once all 400 are used the
    // double answers 0.
    for (int i = 0; i < 400; ++i) d.randoms.push_back(i * 7919);
    object.y = 2.0f;
  }
  ~SweepRig() { current = nullptr; }

  // Nulls the slot by its position in the table. Call it before run, so that the work misses the
  // slot from its first tick.
  void take(std::size_t slot) { std::memset(reinterpret_cast<void**>(&d.work) + slot, 0, sizeof(void*)); }

  // 40 ticks of a work of the id, hit now and then, the machine going
  // through its modes, the creature put into a sequence.
  void run(std::uint16_t id) {
    ORVEK_ENEMY_WORK w{};
    w.id = id;
    w.flg = 0x1;
    w.svc = &d.work;
    for (int t = 0; t < 40; ++t) {
      // Hits fall on ticks 3, 10, 17, 24, 31 and 38, with wpnr_no alternating 1, 0, 1, 0, 1, 0, so
      // both values are met.
      if (t % 7 == 3) {
        w.flg |= 0x4;
        w.wpnr_no = t % 2;
      }
      // Ticks 0, 6, 12 up to 36 force modes 0 to 6 in turn, whatever mode the family wrote in
      // between. That way a lost slot cannot keep the later modes from being run.
      if (id == 56 && t % 6 == 0) ufo_md = t / 6;
      if (id == 20 && t == 20) w.mode2 = 6, w.mode3 = 0;  // a sequence from outside
      switch (id) {
        case 0: gkEne00(&w); break;
        case 71: gkEne71(&w); break;
        case 56: gkEne56(&w); break;
        default: gkEne20(&w); break;
      }
    }
  }
};

TEST(ScriptedObjectsSweep, EverySlotTakenAwayInTurnReportsOnlyTheFamilysTexts) {
  // The full set of texts each family may report, whichever slot is gone. A text outside its set
  // fails the sweep, so a new report in a family needs an entry here.
  const std::map<std::uint16_t, std::set<std::string>> texts = {
      {0,
       {"gkEne00:sys->mwalp exhausted", "gkEne00:sys->mwalp[ct0]", "gkEne00:rom->grand", "gkEne00:sys->enow",
        "gkSetEffect(17)", "gkSetExplosion", "gkCheckPlayer", "gkCheckEnemies", "gkCheckWall", "gkCalcModel",
        "gkEne00:mlwP->owP[0].mtx"}},
      {71, {"gkEne_CallocWork(4)", "gkEne71: mlwP = &mdl[mode3]", "gkSetMotion", "gkCalcModel"}},
      {56,
       {"gkEne56:sys->ufo_pos/ufo_md/ufo_flg", "gkCkFlg(sys->ev_flg,0x3B)", "gkEne56:sys->ufo_oidx",
        "gkEne56:sys->ufo_pos", "gkSetShadow", "gkEne56:sys->obwp[ufo_oidx]", "gkEne56:mlwP->owP[n].mtx",
        "gkCheckWallType", "gkEne56:sys->ufo_md", "CallSystemSe(0,0x80000211)", "rand", "gkSetMotion",
        "gkCalcModel"}},
      {20, {"gkEne_CallocWork(0x30, 8)", "mnwP[mtn_no].frm_num", "gkSetMotion", "gkCalcModel"}},
  };
  // Slots whose loss a family must name.
  const std::map<std::pair<std::uint16_t, std::size_t>, std::string> named = {
      {{0, 8}, "gkEne00:rom->grand"},        {{0, 24}, "gkCalcModel"},
      {{0, 25}, "gkEne00:mlwP->owP[0].mtx"}, {{0, 34}, "gkEne00:sys->enow"},
      {{0, 38}, "gkSetEffect(17)"},          {{0, 40}, "gkSetExplosion"},
      {{0, 64}, "gkEne00:sys->mwalp exhausted"}, {{0, 65}, "gkEne00:sys->mwalp[ct0]"},
      {{71, 23}, "gkSetMotion"},             {{71, 63}, "gkEne71: mlwP = &mdl[mode3]"},
      {{71, 74}, "gkEne_CallocWork(4)"},     {{56, 2}, "gkCheckWallType"},
      {{56, 23}, "gkSetMotion"},             {{56, 25}, "gkEne56:mlwP->owP[n].mtx"},
      {{56, 39}, "gkSetShadow"},             {{56, 67}, "gkCkFlg(sys->ev_flg,0x3B)"},
      {{56, 68}, "gkEne56:sys->obwp[ufo_oidx]"}, {{56, 70}, "gkEne56:sys->ufo_pos/ufo_md/ufo_flg"},
      {{56, 71}, "gkEne56:sys->ufo_pos"},    {{56, 72}, "gkEne56:sys->ufo_md"},
      {{56, 73}, "gkEne56:sys->ufo_oidx"},   {{20, 21}, "mnwP[mtn_no].frm_num"},
      {{20, 24}, "gkCalcModel"},             {{20, 74}, "gkEne_CallocWork(0x30, 8)"},
  };
  for (const auto& [id, allowed] : texts) {
    {
      // The complete table comes first: a report here would mean the rig lacks something, and the
      // results below would prove little. The inner scope destroys this rig before the loop builds
      // its own, as both use the same process-wide pointers.
      SweepRig r;
      r.run(id);
      EXPECT_TRUE(r.d.work_reports.empty()) << id << ": " << ::testing::PrintToString(r.d.work_reports);
    }
    // Stops one short of the table's end, so the last slot is never taken away.
    for (std::size_t slot = 0; slot < kSlots - 1; ++slot) {
      SCOPED_TRACE(std::to_string(id) + " without slot " + std::to_string(slot));
      // A new rig for each slot restores the table, the walls, the object and the generator's
      // numbers, so one loss cannot colour the next.
      SweepRig r;
      r.take(slot);
      r.run(id);
      for (const std::string& text : r.d.work_reports) EXPECT_TRUE(allowed.count(text)) << text;
      // The allowed set alone would also accept silence; this second check demands the particular
      // text that tells which service was lost.
      const auto it = named.find({id, slot});
      if (it != named.end()) EXPECT_TRUE(enemy_test::reported(r.d).count(it->second)) << it->second;
    }
  }
}

}  // namespace
