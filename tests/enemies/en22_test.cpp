/*
 * Runs the family-22 enemy code against scripted services and checks the positions, modes, colours
 * and reports it leaves behind. Each test that needs a world builds an En22Rig, whose constructor
 * installs the service table and callbacks and whose destructor removes them. A test then calls
 * init to get the work's extra record, sets the fields that lead into the branch it wants, and
 * either calls one function directly or ticks the whole work. Missing services and indexes outside
 * a table are checked through the report texts collected by the service double.
 */
#include "enemies/en22.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "assets/angles.h"
#include "bridge/en01_callbacks.h"
#include "bridge/module_service_tables.h"
#include "enemies/en01_binding.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// One start request seen by slot 0, unpacked from the record's bytes: id and type from offset 4,
// position from 12, scale from 24. The link and the flag come from the call's arguments.
struct Started {
  std::int32_t id, type;
  float position[3], scale;
  const ORVEK_ENEMY_WORK* link;
  std::int32_t player_flag;
};

// Family 22 on the doubles: one work at (70, 0, 70) whose 42 joints sit at
// its position, motions of `frames` frames that play and wrap, the player at
// `player` on floor 0, light 2 in `light`, polygon lists by model number.
struct En22Rig {
  // The service lambdas become plain function pointers and so cannot capture; they reach the rig
  // through this pointer instead. Only one rig may live at a time, since a second would take over
  // the pointer and clear it for both when destroyed.
  static inline En22Rig* current = nullptr;
  ServiceDouble d;
  ORVEK_EN22_SERVICES table{};
  ORVEK_EN01_CALLBACKS callbacks{};
  ORVEK_ENEMY_WORK w{};
  ORVEK_EN22_LIGHT light{};
  bool has_light = true;
  std::int32_t frames = 90;
  std::int32_t next_slot = 10;
  std::vector<Started> started;
  std::vector<std::int32_t> ended;
  std::map<std::int32_t, std::vector<std::uint8_t>> lists;

  static En22Rig& rig() { return *current; }

  En22Rig() {
    current = this;
    d.serve_family_rig(176);
    d.object_count = 42;
    d.work_joints.assign(42, NJS_VECTOR{70, 0, 70});
    d.player = {};
    d.player.px = 70, d.player.pz = 100, d.player.hp = 200;
    // frm_no counts in 1/65536 of a frame, so 90 frames end at 5898240. Reaching the end sets it
    // back to 0 and returns 1, dropping the overshoot.
    d.work.gkSetMotion = [](ORVEK_ENEMY_WORK* w, std::int32_t step, std::int32_t) {
      w->frm_no += step;
      if (w->frm_no >= rig().frames * 65536) {
        w->frm_no = 0;
        return 1;
      }
      return 0;
    };
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return rig().frames; };
    // Identity rotation with the player's position in elements 12 to 14, so every node of the
    // player sits at the same point.
    d.work.player_node_matrix = [](std::int32_t, float* m) {
      std::memset(m, 0, 64);
      m[0] = m[5] = m[10] = m[15] = 1;
      m[12] = rig().d.player.px, m[13] = rig().d.player.py, m[14] = rig().d.player.pz;
      return 1;
    };
    d.work.enemy_player_push = [](ORVEK_ENEMY_WORK*) { return 1; };
    d.work.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) { return 1; };
    d.work.gkSetEffect = [](std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t) {
      return 1;
    };
    d.work.system_flags = [](std::int32_t) { return 0u; };
    // Movement is subtracted, so at angle 0 the work travels towards -z. ChargeTurnsAwayFromAWall
    // places its wall and player by this.
    callbacks.gkAddSpeed = [](ORVEK_ENEMY_WORK* w, std::int32_t a) {
      w->px -= orvek::angle_sin(static_cast<orvek::Angle>(w->ay + a)) * w->spd;
      w->pz -= orvek::angle_cos(static_cast<orvek::Angle>(w->ay + a)) * w->spd;
    };
    callbacks.game_hook = [](std::int32_t code, std::int32_t, std::int32_t) { return code; };
    callbacks.player_control_node_clear = [](std::int32_t) {};
    ORVEK_EN01_CONTEXT context{};
    context.callbacks = &callbacks;
    orvek_en01_set_context(&context);
    using Start = std::int32_t (*)(const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t);
    using Set = void (*)(std::int32_t, std::uint32_t, const void*);
    table.slot[0] = reinterpret_cast<void (*)()>(
        static_cast<Start>([](const void* r, const NJS_VECTOR*, ORVEK_ENEMY_WORK* link, std::int32_t flag,
                              std::int32_t) {
          Started s{};
          std::memcpy(&s.id, static_cast<const std::uint8_t*>(r) + 4, 8);
          std::memcpy(s.position, static_cast<const std::uint8_t*>(r) + 12, 12);
          std::memcpy(&s.scale, static_cast<const std::uint8_t*>(r) + 24, 4);
          s.link = link;
          s.player_flag = flag;
          rig().started.push_back(s);
          // Handles count up from 10 and are not reused within a rig, so an entry in ended can be
          // matched to one start.
          return rig().next_slot++;
        }));
    table.slot[1] = reinterpret_cast<void (*)()>(static_cast<Set>([](std::int32_t, std::uint32_t, const void*) {}));
    table.slot[2] = reinterpret_cast<void (*)()>(
        static_cast<void (*)(std::int32_t, const void*)>([](std::int32_t s, const void*) { rig().ended.push_back(s); }));
    table.slot[3] = reinterpret_cast<void (*)()>(static_cast<std::int32_t (*)(void*)>([](void* out) {
      // The 0 return leaves the output untouched; LightPhasesLastTheirFrames uses it to act out a
      // missing light.
      if (!rig().has_light) return 0;
      std::memcpy(out, &rig().light, sizeof rig().light);
      return 1;
    }));
    table.slot[4] = reinterpret_cast<void (*)()>(
        static_cast<void (*)(const void*)>([](const void* in) { std::memcpy(&rig().light, in, sizeof rig().light); }));
    table.slot[5] = reinterpret_cast<void (*)()>(
        static_cast<std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, void**, std::int32_t*)>(
            [](ORVEK_ENEMY_WORK*, std::int32_t model, std::int32_t, void** out, std::int32_t* size) {
              // The pointer handed out is the stored vector's own data, so colours written by the
              // tested code can be read back from lists. A model without an entry returns 0.
              auto it = rig().lists.find(model);
              if (it == rig().lists.end()) return 0;
              *out = it->second.data();
              *size = static_cast<std::int32_t>(it->second.size());
              return 1;
            }));
    table.slot[6] = reinterpret_cast<void (*)()>(
        static_cast<std::int32_t (*)(const NJS_VECTOR*, std::int32_t, float, float, float)>(
            [](const NJS_VECTOR*, std::int32_t, float, float, float) { return 1; }));
    orvek_en22_set_services(&table);
    w.flg = 1;
    w.id = 22;
    w.px = 70, w.pz = 70;
    w.svc = &d.work;
    d.list.push_back(&w);
  }
  // The table and callbacks are members of the rig, so the globals have to let go of them before
  // the members are destroyed.
  ~En22Rig() {
    orvek_en22_set_services(nullptr);
    orvek_en01_set_context(nullptr);
    current = nullptr;
  }

  // Valid only after init; until then exp0 is null.
  ORVEK_EN22_EXP0& e() { return *static_cast<ORVEK_EN22_EXP0*>(w.exp0); }
  // The first gkEne22 call allocates the extra record and moves mode0 from 0 to 1. The fatal
  // checks leave only this helper, and the calling test carries on.
  void init() {
    gkEne22(&w);
    ASSERT_NE(w.exp0, nullptr);
    ASSERT_EQ(w.mode0, 1);
  }
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) gkEne22(&w);
  }
};

TEST(En22, QuadrantsAndWayPoints) {
  struct Area {
    float x, z;
    std::int32_t area;
  };
  // The room is split at 70 on both axes, and 70 itself belongs to the lower side: x 70 gives area
  // 0, x 70.5 gives 1. The x half adds 1 and the z half 2, so (139, 139) is 3. Points beyond the
  // room give -1.
  for (const Area& c : {Area{0, 0, 0}, Area{69, 69, 0}, Area{70, 10, 0}, Area{70.5f, 10, 1}, Area{10, 71, 2},
                        Area{139, 139, 3}, Area{141, 10, -1}, Area{-1, 5, -1}})
    EXPECT_EQ(gkEne22_GetArea(c.x, c.z), c.area) << c.x << "," << c.z;
  EXPECT_TRUE(gkEne22_SameArea(-5, -5, 200, 200));  // both outside

  // The nearest way point outside the work's and the player's quadrant.
  struct Target {
    float wx, wz, px, pz;
    float tx, tz;
    std::int32_t result;
  };
  // The expected points are (90, 50) for area 1, (50, 90) for 2 and (90, 90) for 3. In the first
  // row, 1 and 2 are both 80 and 40 away along the axes, hence the tie. In the third, 3 is 30 and
  // 40 away while 1 is 30 and 80. The last work is outside the room.
  for (const Target& c : {Target{10, 10, 130, 130, 90, 50, 1},  // own 0, player 3: 1 and 2 tie, the first wins
                          Target{10, 10, 130, 10, 50, 90, 1},   // own 0, player 1: 2 or 3, 2 is nearer
                          Target{60, 130, 10, 10, 90, 90, 1},   // own 2, player 0
                          Target{-10, 10, 130, 130, 0, 0, 0}}) {
    En22Rig r;
    r.init();
    r.w.px = c.wx, r.w.pz = c.wz;
    r.d.player.px = c.px, r.d.player.pz = c.pz;
    // Zeroed so that the row with result 0 also shows that the target was left alone.
    r.e().target[0] = r.e().target[2] = 0;
    EXPECT_EQ(gkEne22_SetTrgPos(&r.w), c.result);
    EXPECT_FLOAT_EQ(r.e().target[0], c.tx);
    EXPECT_FLOAT_EQ(r.e().target[2], c.tz);
  }
}

TEST(En22, IdleBrainByFloorAndDistance) {
  struct Case {
    std::int32_t floor;
    float distance;
    std::uint32_t stflg;
    std::int32_t ct0;
    std::int32_t parity;  // the draw that picks run or walk, -1 none
    std::uint8_t mode2;
  };
  // On floor 0 a distance of 40 still picks mode 2 and 40.5 picks mode 4, unless the top bit of
  // stflg is set. On floor 1 at 60, nothing is picked while ct0 is 50; at ct0 0 an even draw gives
  // 2 and an odd one 1. At 41 the running counter does not matter.
  for (const Case& c : {Case{0, 40.0f, 0, 50, -1, 2}, Case{0, 40.5f, 0, 50, -1, 4},
                        Case{0, 40.5f, 0x80000000u, 50, -1, 0}, Case{1, 60.0f, 0, 0, 2, 2},
                        Case{1, 60.0f, 0, 0, 3, 1}, Case{1, 60.0f, 0, 50, -1, 0}, Case{1, 41.0f, 0, 50, -1, 2}}) {
    En22Rig r;
    r.init();
    r.e().brain = 0x40;  // seen: no search
    r.w.mode3 = 1;
    r.w.ct0 = c.ct0;
    r.d.player.flr_no = c.floor;
    r.d.player.stflg = c.stflg;
    r.d.player.px = 70, r.d.player.pz = 70 + c.distance;
    r.e().dist = c.distance;
    r.d.randoms = {7};
    // The parity draw has to come first, because the 7 behind it is used for the new ct0.
    if (c.parity >= 0) r.d.randoms.push_front(c.parity);
    gkEne22_Brain(&r.w);
    EXPECT_EQ(r.w.mode2, c.mode2) << c.floor << " " << c.distance << " " << c.ct0 << " " << c.parity;
    // A 7 drawn gives 7 % 60 + 120 = 127. The one row left out is floor 1 at distance 60 with ct0
    // 50, where no mode is picked and no status bit is set.
    if (c.mode2 != 0 || c.stflg) EXPECT_EQ(r.w.ct0, 7 % 60 + 120);
  }
}

TEST(En22, RingHitsInItsBandOnceAndShieldsTheWork) {
  En22Rig r;
  r.init();
  r.e().spark_timer = 1000;
  r.w.mode2 = 4;
  r.w.mode3 = 0;
  r.d.player.px = 70, r.d.player.pz = 100;  // 30 from the body centre
  int hit_tick = 0;
  // Stops at the first loss of player health, so hit_tick is the exact frame of the hit; 60 is the
  // limit if none comes.
  for (int t = 1; t <= 60 && !hit_tick; ++t) {
    if (t == 25) {  // a shot inside the window does nothing
      r.w.flg |= 0x4;
      r.w.dam[3] = 50;
      family_work::dmg(r.w) = 0;
    }
    r.tick();
    if (t == 25) EXPECT_EQ(r.w.hp, 250);
    if (r.d.player.hp != 200) hit_tick = t;
  }
  // The ring reaches a player 30 units away on tick 32 and takes 30 of the 200 health.
  EXPECT_EQ(hit_tick, 32);
  EXPECT_EQ(r.d.player.hp, 170);
  EXPECT_EQ(r.d.player.mode0, 4);
  EXPECT_TRUE(r.e().shock_mark);
  r.tick(5);  // still held (flg bit 2): no second hit
  EXPECT_EQ(r.d.player.hp, 170);
}

TEST(En22, ReactionsOnlyRunOnThePlayerThisWorkShocked) {
  En22Rig r;
  r.init();
  r.e().spark_timer = 1000;
  r.d.player.px = 200, r.d.player.pz = 200;
  // Mode 4 is also what the ring leaves on its victim, but no ring of this work has hit here. The
  // player's mode3 and motion must therefore stay at 0 over three ticks.
  r.d.player.mode0 = 4;  // held by another family
  r.d.player.mode3 = 0;
  r.tick(3);
  EXPECT_EQ(r.d.player.mode3, 0);
  EXPECT_EQ(r.d.player.mtn_no, 0);
}

TEST(En22, WeaponRowsChooseTheReaction) {
  struct Case {
    std::int32_t weapon;
    std::uint32_t heavy;
    std::uint8_t mode0;
  };
  // The heavy flag can turn a row either way: weapon 2 goes from 1 to 3 with it, weapon 11 from 3
  // to 1, and weapon 3 stays at 1. Since init already leaves mode0 at 1, those rows mean no
  // reaction was entered.
  for (const Case& c : {Case{3, 0, 1}, Case{2, 0, 1}, Case{2, 1, 3}, Case{3, 1, 1}, Case{14, 0, 3}, Case{11, 0, 3}, Case{11, 1, 1}}) {
    En22Rig r;
    r.init();
    r.w.wpnr_no = c.weapon;
    family_work::comb_wep(r.w) = c.weapon;
    family_work::comb_flg(r.w) = c.heavy;
    family_work::dmg(r.w) = 20;
    gkEne22_DamageBlood(&r.w);
    gkEne22_SetDamageMode(&r.w);
    // Init gives 250 health, and the 20 damage is taken whichever reaction follows.
    EXPECT_EQ(r.w.hp, 230) << c.weapon;
    EXPECT_EQ(r.w.mode0, c.mode0) << c.weapon << " heavy " << c.heavy;
  }
  En22Rig r;
  r.init();
  // Weapon 40 lies outside the table, and the two fields that index it are checked separately, so
  // both reports are expected.
  r.w.wpnr_no = 40;
  family_work::comb_wep(r.w) = 40;
  family_work::dmg(r.w) = 300;
  gkEne22_DamageBlood(&r.w);
  gkEne22_SetDamageMode(&r.w);
  EXPECT_TRUE(enemy_test::reported(r.d).count("En22_WpnDamageTbl[wpnr_no] ausserhalb der Tabelle"));
  EXPECT_TRUE(enemy_test::reported(r.d).count("En22_WpnDamageTbl[comb_wep] ausserhalb der Tabelle"));
}

// Polygon lists written out byte by byte: a chunk's type, a byte, its size in
// 16-bit words (little-endian), then its words.
TEST(En22, MaterialChunksAreFoundInsideTheList) {
  struct Case {
    std::vector<std::uint8_t> list;
    std::int32_t n;
    std::int32_t offset;  // of the first colour, -1 none
    std::int32_t type, bytes;
  };
  // The headers are at 0, 4, 12, 18, 20 and 32. A colour starts four bytes after its header, so
  // the material chunks give 8 and 24. The 255 ends the list, which is why the 23 behind it is not
  // found as number 2.
  const std::vector<std::uint8_t> mixed = {8,  0, 0, 0,                          // strip flags
                                           17, 0, 2, 0, 1, 2, 3, 4,              // one colour
                                           56, 0, 1, 0, 9, 9,                    // not a material
                                           5,  0,                                // a two-byte chunk
                                           19, 0, 4, 0, 1, 2, 3, 4, 5, 6, 7, 8,  // two colours
                                           255, 0, 23, 0, 4, 0};
  // A size of 0xFFFF words claims 131070 bytes and is cut to the 2 present. With a 21 placed
  // behind it, the oversized chunk swallows that too, so number 1 does not exist. Cut-off headers
  // and an empty list find nothing.
  for (const Case& c : {Case{mixed, 0, 8, 17, 4}, Case{mixed, 1, 24, 19, 8}, Case{mixed, 2, -1, 0, 0},
                        Case{{17, 0, 0xFF, 0xFF, 1, 2}, 0, 4, 17, 2},  // the size is unsigned: clipped to the list
                        Case{{17, 0, 0xFF, 0xFF, 1, 2, 21, 0, 0, 0}, 1, -1, 0, 0},
                        Case{{17, 0}, 0, -1, 0, 0}, Case{{21}, 0, -1, 0, 0}, Case{{}, 0, -1, 0, 0},
                        Case{{64, 0, 0, 0, 21, 0, 1, 0, 7, 7}, 0, 8, 21, 2}}) {
    std::vector<std::uint8_t> bytes = c.list;
    ORVEK_EN22_CHUNK chunk{};
    const bool found = orvek_en22_find_material_chunk(bytes.data(), static_cast<std::int32_t>(bytes.size()), c.n, &chunk);
    ASSERT_EQ(found, c.offset >= 0) << c.n;
    if (!found) continue;
    EXPECT_EQ(chunk.colour - bytes.data(), c.offset);
    EXPECT_EQ(chunk.type, c.type);
    EXPECT_EQ(chunk.bytes, c.bytes);
  }
}

// Copies the bytes because offsets such as 30 and 42 are not multiples of four.
std::uint32_t word_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

TEST(En22, ColourWaveWritesTheChunksItFinds) {
  En22Rig r;
  r.init();
  // Chunks 0..5: 17 (4 bytes), 19 (8), 21 (2, too short), 23 (8), 17, 19.
  const std::vector<std::uint8_t> list = {17, 0, 2, 0, 0, 0, 0, 0,                      // 0 at 4
                                          19, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0,          // 1 at 12
                                          21, 0, 1, 0, 0, 0,                            // 2 at 24
                                          23, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0,          // 3 at 30
                                          17, 0, 2, 0, 0, 0, 0, 0,                      // 4 at 42
                                          19, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0};  // 5 at 50
  // Each model gets its own copy of the list, so a write for one model does not show in another.
  for (int model = 2; model <= 7; ++model) r.lists[model] = list;
  gkEne22_GetDengekiColorAddr(&r.w, 0);
  const auto& b = r.lists[2];
  EXPECT_EQ(word_at(b, 4), 0x00B2B2B2u);
  EXPECT_EQ(word_at(b, 12), 0x00B2B2B2u);
  EXPECT_EQ(word_at(b, 16), 0x00B2B2B2u);
  EXPECT_EQ(word_at(b, 30), 0u);  // chunk 3 belongs to no colour word
  EXPECT_EQ(word_at(b, 42), 0x00B2B2B2u);
  EXPECT_EQ(word_at(b, 54), 0x00B2B2B2u);
  EXPECT_EQ(r.e().flash_slot, -1);

  r.e().wave = 10;  // colour word 10 is the wave's front: chunks 0 and 1
  // Drops the reports of the first call, so the check below speaks only for the second.
  r.d.work_reports.clear();
  gkEne22_GetDengekiColorAddr(&r.w, 30);
  EXPECT_EQ(r.e().wave, 11);
  EXPECT_EQ(word_at(b, 4), 0x60B2B2FFu);
  EXPECT_EQ(word_at(b, 12), 0x60B2B2FFu);
  EXPECT_EQ(word_at(b, 16), 0x00B2B2B2u);  // the second colour stays
  EXPECT_EQ(word_at(b, 30), 0x00B2B2FFu);
  EXPECT_TRUE(enemy_test::reported(r.d).count(
      "gkEne22_GetDengekiColorAddr: kein Materialchunk no (Rueckgabe undefiniert, :2458)"));
  // With no lists, slot 5 returns 0 and the missing model must be reported. This also ends the
  // life of the vector that b refers to.
  r.lists.clear();
  gkEne22_GetDengekiColorAddr(&r.w, 31);
  EXPECT_TRUE(enemy_test::reported(r.d).count("epw->mdl[j + 1].objP[1].model->plist (en22)"));
}

TEST(En22, LightPhasesLastTheirFrames) {
  struct Case {
    bool long_flash;
    std::int32_t frames;
  };
  for (const Case& c : {Case{false, 17}, Case{true, 17 + 25 + 16}}) {
    En22Rig r;
    r.init();
    const NJS_VECTOR offset{0, 10, 0};
    gkEne22_SetLight(&r.w, 0, &offset, c.long_flash);
    EXPECT_EQ(r.light.link[0], 2);
    int lit = 0;
    // The light counts as lit while both low flag bits are set. The limit of 200 turns a light
    // that never goes out into a failed count instead of an endless loop; the long flash needs 17
    // + 25 + 16 = 58.
    while ((r.light.flags & 3u) == 3u && lit < 200) {
      gkEne22_LightControl(&r.w);
      ++lit;
    }
    EXPECT_EQ(lit, c.frames);
    EXPECT_FALSE(r.e().flag & kEn22LightHeld);
  }
  En22Rig r;
  r.init();
  r.has_light = false;
  // Without a light record the call must report it and leave the held flag clear, even with a null
  // offset.
  gkEne22_SetLight(&r.w, -1, nullptr, 0);
  EXPECT_TRUE(enemy_test::reported(r.d).count("rom->lgtp[2] (en22)"));
  EXPECT_FALSE(r.e().flag & kEn22LightHeld);
}

TEST(En22, ChargeTurnsAwayFromAWall) {
  En22Rig r;
  r.init();
  r.e().spark_timer = 1000;
  r.d.player.flr_no = 0;
  r.d.player.px = 70, r.d.player.pz = 40;  // ahead (facing -z), 30 away
  r.w.mode2 = 2;
  r.w.mode3 = 2;
  r.w.mtn_no = 6;
  r.w.ay = 0;
  r.w.spd = 1.2f;
  r.e().target[0] = 70, r.e().target[2] = 40;
  // The box spans z 48 to 52, between the work at 70 and the player at 40, so it blocks the
  // straight charge.
  r.d.walls.push_back({{60, -10, 48}, {80, 10, 52}});
  r.d.randoms = {1};  // odd: turn positive
  gkEne22_MV02(&r.w);
  EXPECT_EQ(r.w.mode3, 4);
  EXPECT_EQ(r.w.mtn_no, 7);
  EXPECT_EQ(family_work::turn_word(r.w), 768);
  EXPECT_TRUE(family_work::mtn_flg(r.w) & 0x2);
  // The frame number is set by hand for frames 0 to 15. Each call adds one step of 768, giving
  // 12288; the call above that found the wall only chose the step.
  for (int f = 0; f < 16; ++f) {
    r.w.frm_no = f * 65536;
    gkEne22_MV02(&r.w);
  }
  EXPECT_EQ(r.w.ay, 768 * 16);
  r.d.walls.clear();
  r.w.frm_no = 16 * 65536;
  gkEne22_MV02(&r.w);
  EXPECT_EQ(r.w.mode3, 5);
}

TEST(En22, FailureSweepWithoutServices) {
  {
    En22Rig r;
    // Without an allocator there is no extra record, so mode0 has to stay 0 after both ticks.
    r.d.work.world_alloc = nullptr;
    r.tick(2);
    EXPECT_EQ(r.w.mode0, 0);
    EXPECT_TRUE(enemy_test::reported(r.d).count("gkEne_CallocWork(0xB0, 8) (en22)"));
  }
  {
    En22Rig r;
    // Both are removed after the rig has installed them, so init and everything after it run
    // without callbacks or service table. Health must still come out as 250.
    orvek_en01_set_context(nullptr);
    orvek_en22_set_services(nullptr);
    r.init();
    EXPECT_EQ(r.w.hp, 250);
    EXPECT_TRUE(enemy_test::reported(r.d).count("sys->gm_mode (en22.c:921)"));
    // Each mode2 is entered at its first step and run for 40 ticks to reach calls whose services
    // are absent; mode0 3, 4 and the out-of-table 9 follow.
    for (std::uint8_t m2 : {0, 1, 2, 4, 9}) {
      r.w.mode2 = m2;
      r.w.mode3 = 0;
      r.tick(40);
    }
    r.w.mode0 = 3;
    r.tick(5);
    r.w.mode0 = 4;
    r.tick(5);
    r.w.mode0 = 9;
    r.tick();
    EXPECT_TRUE(enemy_test::reported(r.d).count("gkEne22_Mode0[mode0] ausserhalb der Tabelle"));
    EXPECT_TRUE(enemy_test::reported(r.d).count("gkAddSpeed (en22)"));
  }
  {
    ServiceDouble d;
    ORVEK_ENEMY_WORK w{};
    w.id = 22;
    // The work has neither svc nor an extra record. This call and the null work pass simply by
    // returning.
    gkEne22(&w);  // no table at all
    gkEne22(nullptr);
  }
}

}  // namespace
