// The world-side effect programs driven by tables of pad words against a
// small interpreter: the dial lock, the pouring puzzle, the grabber game,
// the look-around view, the screen warp and the monitor screen.
#include <gtest/gtest.h>

#include <vector>

#include "effects/effect_screen_grid.h"
#include "effects/world_effect_programs.h"
#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "room_world.h"

namespace {

using namespace orvek;

using ProgramRoutine = void (*)(World&, std::uint32_t);

struct ProgramRoom {
  world_test::RoomWorld w;
  ProgramRoom(std::int32_t id, std::int32_t command) {
    w.attach_vm();
    w->eff.resize(1);
    EffectSprite& s = work();
    s.id = id;
    s.flg = 1;
    s.mode1 = command;
  }
  EffectSprite& work() { return w->eff[0].sprite; }
  bool shown() { return w->eff[0].slot_bytes[kSlotRanThisTick] != 0; }
  bool flag(std::uint32_t bank, std::uint32_t n) { return w.vm->test_flag(bank, n); }
  // One frame with `pressed` newly pressed and `held` held.
  void frame(ProgramRoutine routine, std::uint32_t pressed, std::uint32_t held = 0) {
    w->pad_trigger = pressed;
    w->held_buttons = held;
    routine(*w, 0);
    w->pad_trigger = w->held_buttons = 0;
  }
};

TEST(EffectPrograms, TheDialTurnsItsDigitsAndOpensOnlyOnItsCombination) {
  constexpr std::uint32_t U = 0x1, D = 0x2, L = 0x4, R = 0x8, OK = 0x800;
  struct Case {
    const char* name;
    std::vector<std::uint32_t> pads;
    std::int32_t digits[3];
    std::int32_t cursor;
  };
  const Case cases[] = {
      {"down at the first digit's 0 does nothing", {D, D}, {0, 0, 0}, 0},
      {"up raises it to 1", {U}, {1, 0, 0}, 0},
      {"the first digit stops at 5", {U, U, U, U, U, U, U}, {5, 0, 0}, 0},
      {"down stops at the minimum", {U, U, D, D, D}, {1, 0, 0}, 0},
      {"right and left move the cursor within 0..3", {R, R, R, R, L, U, U}, {0, 0, 2}, 2},
      {"the later digits run to 9", {R, U, U, U, U, U, U, U, U, U, U, U}, {0, 9, 0}, 1},
      {"left stops at 0", {L, L, U}, {1, 0, 0}, 0},
      {"the confirm button changes no digit", {R, R, R, U, D}, {0, 0, 0}, 3},
  };
  for (const Case& c : cases) {
    ProgramRoom room(133, 1);
    for (std::uint32_t pad : c.pads) room.frame(gkEff133, pad);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(room.w->thermometer.digits[i], c.digits[i]) << c.name << " digit " << i;
    EXPECT_EQ(room.w->thermometer.cursor, c.cursor) << c.name;
    EXPECT_EQ(room.w->thermometer.ond_tnm, 42) << c.name;
    EXPECT_TRUE(room.w.bank(kStFlg) & 0x40000000u) << c.name;
    EXPECT_TRUE(room.work().flg & 0x1000000u) << c.name;
  }
  // Confirming: the combination opens the lock, another leaves it shut; the
  // dial gives sp_flg back and closes its panel either way.
  for (const bool right : {true, false}) {
    ProgramRoom room(133, 1);
    room.w.bank(kSpFlg) = 0x23;
    room.frame(gkEff133, 0);
    EXPECT_EQ(room.w.bank(kSpFlg), 0x20u) << "the dial holds sp_flg 0x1 and 0x2 off";
    for (int i = 0; i < 3; ++i) room.w->thermometer.digits[i] = right ? kDialCombination[i] : (i == 0 ? 5 : 9);
    for (std::uint32_t pad : {R, R, R, OK, 0u}) room.frame(gkEff133, pad);
    EXPECT_EQ(room.flag(kEvFlg, 58), right);
    EXPECT_EQ(room.w.bank(kSpFlg), 0x23u);
    EXPECT_FALSE(room.w.bank(kStFlg) & 0x40000000u);
    EXPECT_EQ(room.work().mode0, 0);
    EXPECT_EQ(room.work().mode1, 0);
  }
  // Idle without a command and without the panel flag; without an
  // interpreter only the report.
  ProgramRoom idle(133, 0);
  idle.frame(gkEff133, 0x1);
  EXPECT_EQ(idle.w->thermometer.digits[0], 0);
  idle.w->event_vm = nullptr;
  idle.work().mode1 = 1;
  idle.frame(gkEff133, 0x1);
  EXPECT_TRUE(idle.w->diagnostics.contains("gkEff133: sys->st_flg/sp_flg/ev_flg ohne EventVm"));
}

// Runs the pouring puzzle through a list of moves: each selects a vessel
// (A, B or C, from wherever the marker is) and confirms, then waits until
// the puzzle takes input again or is solved.
struct PourMoves {
  ProgramRoom room{138, 1};
  std::int32_t selection() { return room.work().ct0; }
  void choose(char vessel) {
    const std::int32_t want = vessel - 'A';
    for (int guard = 0; selection() != want && guard < 4; ++guard) {
      if (selection() == 2) room.frame(gkEff138, 0x1);
      else if (want == 2) room.frame(gkEff138, 0x2);
      else room.frame(gkEff138, want > selection() ? 0x8 : 0x4);
    }
    ASSERT_EQ(selection(), want);
  }
  void move(char vessel) {
    choose(vessel);
    room.frame(gkEff138, 0x800);
    for (int guard = 0; room.work().mode0 != 1 && room.work().mode0 < 10 && guard < 400; ++guard)
      room.frame(gkEff138, 0);
  }
  std::vector<std::int32_t> levels() {
    const EffectSprite& s = room.work();
    return {static_cast<std::int8_t>(s.gauge[19]), static_cast<std::int8_t>(s.gauge[20]),
            static_cast<std::int8_t>(s.gauge[21])};
  }
  // Lets the solved puzzle fade and end.
  void finish() {
    for (int guard = 0; room.work().mode0 != 0 && guard < 400; ++guard) room.frame(gkEff138, 0);
  }
};

TEST(EffectPrograms, ThePouringPuzzleIsSolvedOnlyBySevenInTheBasinAfterAPour) {
  {
    PourMoves p;
    p.room.frame(gkEff138, 0);
    EXPECT_EQ(p.levels(), (std::vector<std::int32_t>{3, 5, 0}));
    EXPECT_EQ(p.room.w->ts_flg, 16u);
    EXPECT_EQ(p.room.w.bank(kSpFlg), 40u);
    // B into C twice from empty: C is full, B empty and refilled.
    p.move('B');
    EXPECT_EQ(p.levels(), (std::vector<std::int32_t>{3, 5, 5}));
    p.move('B');
    EXPECT_EQ(p.levels(), (std::vector<std::int32_t>{3, 5, 10}));
    EXPECT_FALSE(p.room.work().frm_no);
    // A full basin: A and B are blocked until C is emptied.
    p.move('A');
    EXPECT_EQ(p.levels(), (std::vector<std::int32_t>{3, 5, 10}));
  }
  struct Case {
    const char* moves;
    bool solved;
  };
  const Case cases[] = {{"AAAACAB", true}, {"BACAB", false}, {"AAB", false}, {"BBCAAA", false}, {"ABCA", false}};
  for (const Case& c : cases) {
    PourMoves p;
    const std::uint32_t ts = p.room.w->ts_flg;
    p.room.w.bank(kSpFlg) = 0x31;
    p.room.frame(gkEff138, 0);
    for (const char* m = c.moves; *m; ++m) p.move(*m);
    if (c.solved) {
      EXPECT_EQ(p.room.work().mode0, 10) << c.moves;
      EXPECT_EQ(p.room.work().frm_no, 1) << c.moves;
      p.finish();
      EXPECT_TRUE(p.room.flag(kEvFlg, 64)) << c.moves;
      EXPECT_EQ(p.room.w->ts_flg, ts) << c.moves;
      EXPECT_EQ(p.room.w.bank(kSpFlg), 0x31u) << c.moves;
      EXPECT_FALSE(p.room.w.bank(kStFlg) & 0x4u) << c.moves;
    } else {
      EXPECT_EQ(p.room.work().mode0, 1) << c.moves;
      EXPECT_FALSE(p.room.flag(kEvFlg, 64)) << c.moves;
    }
  }
  // Cancel fades out and ends without the flag; without the fade hooks both
  // texts are reported.
  PourMoves cancel;
  cancel.room.frame(gkEff138, 0);
  cancel.room.frame(gkEff138, 0x1000);
  EXPECT_EQ(cancel.room.work().mode0, 10);
  cancel.finish();
  EXPECT_FALSE(cancel.room.flag(kEvFlg, 64));
  EXPECT_TRUE(cancel.room.w->diagnostics.contains("gkEff138: gkSetScreenFade ohne Besitzer"));
  EXPECT_TRUE(cancel.room.w->diagnostics.contains("gkEff138: gkSetScreenFade(fade_pbk) ohne Besitzer"));
}

TEST(EffectPrograms, TheGrabberCatchesAnObjectWithinReachAndKeepsIt) {
  struct Case {
    float dx, dz;
    std::int32_t result;
  };
  // The head stops at x 13 and z 10 (sideways and forward held to the end).
  const Case cases[] = {{0.0f, 3.5f, 2}, {2.5f, 6.0f, 1}, {3.5f, 1.0f, 0}, {0.0f, 9.0f, 0}};
  for (const Case& c : cases) {
    ProgramRoom room(134, 1);
    room.work().lkono = 2;
    WorldEntity& object = room.w->entity(kEntityObject, 2);
    object.position = object.wall_origin = {13.0f + c.dx, -44.0f, 10.0f + c.dz};
    int frames = 0;
    room.frame(gkEff134, 0);
    EXPECT_EQ(room.work().mode0, 1);
    room.frame(gkEff134, 0x1, 0x1);
    while (room.work().mode0 == 2 && ++frames < 400) room.frame(gkEff134, 0, 0x1);
    EXPECT_EQ(room.work().pz, 10.0f);
    while (room.work().mode0 == 3 && ++frames < 400) room.frame(gkEff134, room.work().wk8 == 0 ? 0x4 : 0, 0x4);
    while (room.work().mode0 == 4 && ++frames < 800) room.frame(gkEff134, 0, 0x4);
    EXPECT_EQ(room.work().px, 13.0f);
    while (room.work().mode0 != 14 && ++frames < 1200) room.frame(gkEff134, 0);
    EXPECT_EQ(room.work().py, -44.0f);
    EXPECT_EQ(room.w->grabber.result, c.result) << c.dx << ' ' << c.dz;
    EXPECT_EQ(room.flag(kEvFlg, 59), c.result == 2);
    // Move the object away; the end of the run puts it back unless caught.
    object.position = {0, 0, 0};
    while (room.work().mode0 != 0 && ++frames < 1600) room.frame(gkEff134, 0);
    EXPECT_EQ(object.position.x, c.result == 2 ? 0.0f : 13.0f + c.dx);
    // The head rests where the flag says.
    EXPECT_EQ(room.w->grabber.head[0], c.result == 2 ? 13.0f : 47.0f);
  }
}

TEST(EffectPrograms, TheLookAroundViewSetsTheFlagOfWhereItRests) {
  struct Case {
    std::int32_t up, right;  // steps of 3 degrees up and of 4 degrees right
    std::uint32_t flag;
  };
  // From tilt 22 and pan 226: three steps up give 13, ten right 266.
  const Case cases[] = {{3, 10, 65}, {2, 9, 65}, {-3, 6, 72}, {0, 0, 66}};
  for (const Case& c : cases) {
    ProgramRoom room(137, 1);
    room.w->room_cameras.resize(2);
    room.work().type = 1;
    room.frame(gkEff137, 0);
    EXPECT_EQ(room.work().mode0, 10);
    EXPECT_EQ(room.w->cut_override.fov, 14563);
    EXPECT_EQ(room.w->cut_override.cut, 1u);
    for (int f = 0; f < 64; ++f) room.frame(gkEff137, 0);
    EXPECT_EQ(room.work().mode0, 1);
    const auto steps = [&](std::int32_t n, std::uint32_t pad) {
      for (int s = 0; s < n; ++s) {
        room.frame(gkEff137, 0, pad);
        while (room.work().ct0 > 0) room.frame(gkEff137, 0, 0);
      }
    };
    steps(c.up < 0 ? -c.up : c.up, c.up < 0 ? 0x2 : 0x1);
    steps(c.right, 0x8);
    room.frame(gkEff137, 0x800);
    for (int f = 0; f < 100 && room.work().mode0 != 4; ++f) room.frame(gkEff137, 0);
    EXPECT_EQ(room.w->cut_override.fov, 1820);
    for (std::uint32_t flag : {65u, 66u, 72u}) EXPECT_EQ(room.flag(kEvFlg, flag), flag == c.flag) << flag;
    // The events zoom out again and the view goes on.
    room.work().mode1 = 2;
    for (int f = 0; f < 100 && room.work().mode0 != 1; ++f) room.frame(gkEff137, 0);
    EXPECT_EQ(room.w->cut_override.fov, 14563);
    EXPECT_FALSE(room.flag(kEvFlg, c.flag));
  }
  ProgramRoom bad(137, 1);
  bad.work().type = 3;
  EXPECT_EQ(fixtures::error_of([&] { bad.frame(gkEff137, 0); }), "gkEff137: op->type outside room cut table");
}

TEST(EffectPrograms, TheScreenWarpLaysItsGridAndWavesIt) {
  ProgramRoom room(110, 0);
  room.frame(gkEff110, 0);
  EXPECT_EQ(room.work().mode0, 1);
  const ScreenGridPoint corner = screen_grid_point(room.w->render_cells[15 * 16 + 15]);
  EXPECT_FLOAT_EQ(corner.x, 15 * 42.66666f);
  EXPECT_EQ(corner.y, 480.0f);
  EXPECT_FLOAT_EQ(corner.v, 0.9375f);
  EXPECT_EQ(corner.colour, 0xffffffffu);
  // Command 1: state 10 starts the rising warp (11) and widens the view.
  room.work().mode1 = 1;
  room.frame(gkEff110, 0);
  EXPECT_EQ(room.work().mode0, 11);
  EXPECT_EQ(room.w->render_scale, 1.25f);
  EXPECT_TRUE(room.w.bank(kGmFlg) & 0x100u);
  for (int f = 0; f < 100 && room.work().mode0 == 11; ++f) room.frame(gkEff110, 0);
  EXPECT_EQ(room.work().mode0, 13);
  EXPECT_EQ(room.work().fparam, 20.0f);
  EXPECT_EQ(screen_grid_point(room.w->render_cells[0]).strength, 20 * 131072);
  // Command 2 lets it fall back to 0; command 4 ends the work.
  room.work().mode1 = 2;
  for (int f = 0; f < 200 && (room.work().mode0 != 13 || room.work().fparam > 0); ++f) room.frame(gkEff110, 0);
  EXPECT_EQ(room.work().fparam, 0.0f);
  EXPECT_EQ(room.work().ct3, 4);
  room.work().mode1 = 4;
  room.frame(gkEff110, 0);
  EXPECT_EQ(room.work().flg, 0u);
  EXPECT_FALSE(room.w.bank(kGmFlg) & 0x100u);
  EXPECT_EQ(room.w->render_scale, 1.0f);
}

TEST(EffectPrograms, TheMonitorScreenBecomesARenderTargetWithItsUVs) {
  ProgramRoom room(111, 0);
  room.w->eff.resize(4);
  room.w->eff[3].sprite = room.work();
  room.w->eff[0].sprite = {};
  room.w->eff[3].sprite.lkono = 1;
  EffectSprite& s = room.w->eff[3].sprite;
  gkEff111(*room.w, 3);
  ASSERT_EQ(room.w->ren_idx, (std::vector<std::uint32_t>{3}));
  ASSERT_EQ(room.w->effect_textures[111].size(), 1u);
  EXPECT_EQ(room.w->effect_textures[111][0].width, 512u);
  EXPECT_EQ(s.tex_id, 111);
  EXPECT_EQ(s.flg & 0x5020000u, 0x4020000u);
  EXPECT_EQ(s.vtx[0].u, 1.0f);
  EXPECT_EQ(s.vtx[0].v, 0.9335f);
  EXPECT_EQ(s.vtx[3].u, 0.0f);
  gkEff111(*room.w, 3);
  EXPECT_EQ(s.fog_rgb, 0x400000u);
  EXPECT_EQ(s.ct0, 64);
  gkEff111(*room.w, 3);  // state 2: the wobble of a screen with lkono 1
  EXPECT_FLOAT_EQ(s.vtx[0].u, 0.98f);
  EXPECT_FLOAT_EQ(s.vtx[0].v, 0.9135f);
  EXPECT_EQ(s.ct0, 63);
  EXPECT_EQ(s.wk8, 512);
  EXPECT_TRUE(room.w->eff[3].slot_bytes[kSlotRanThisTick]);
  // A second monitor adds no second target.
  gkEff111(*room.w, 3);
  room.w->eff[2].sprite = room.w->eff[3].sprite;
  room.w->eff[2].sprite.mode0 = 0;
  gkEff111(*room.w, 2);
  EXPECT_EQ(room.w->ren_idx.size(), 1u);
}

}  // namespace
