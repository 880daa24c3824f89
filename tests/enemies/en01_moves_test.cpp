// The enemy-01 family's motion step, senses, decisions and move states,
// driven over the service double with a scripted player.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "bridge/en01_callbacks.h"
#include "enemies/en01.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_motion.h"
#include "enemies/en01_move_states.h"
#include "enemies/en01_search.h"
#include "enemies/en01_stair_moves.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// Lets captureless lambdas reach the double of the running test. A ServiceDouble must exist before
// this is called.
ServiceDouble& moves_dbl() { return *ServiceDouble::current; }

// The family's callbacks over the double: node angles in a map, the view
// cone answering a scripted sighting, route services with a scripted zone,
// frame counts by motion and a recorder of the fixed-point calls.
struct MovesRig {
  ORVEK_EN01_CALLBACKS callbacks{};
  ORVEK_EN01_CONTEXT context{};
  ORVEK_EN01_DATA data{};
  // Node angles keyed by work and by node * 4 + axis, so node 11 about axis 1 is key 45. These
  // fields are static because the callbacks capture nothing.
  static inline std::map<std::pair<const ORVEK_ENEMY_WORK*, std::int32_t>, std::int32_t> angles;
  static inline bool seen = false;
  static inline std::int32_t searches = 0;
  static inline std::int32_t zone = 3, next_zone = 4, route_calls = 0;
  static inline NJS_VECTOR waypoint{};
  // Frame counts by motion number; a motion left out counts as 0 frames, which is how a test plays
  // a missing count.
  static inline std::map<std::int32_t, std::int32_t> frames;
  static inline std::vector<const std::uint8_t*> fixes;
  static inline std::vector<std::int32_t> playing;
  static inline std::uint32_t room_flags = 0;

  // Static fields outlive a rig, so each is reset here or one case would leak into the next. The
  // double has to be built first, because the constructor installs services in the current one.
  MovesRig() {
    angles.clear();
    seen = false;
    searches = 0;
    zone = 3, next_zone = 4, route_calls = 0;
    waypoint = {};
    frames.clear();
    fixes.clear();
    playing.clear();
    room_flags = 0;
    callbacks.node_angle = [](ORVEK_ENEMY_WORK* w, std::int32_t node, std::int32_t axis) {
      // operator[] creates a missing entry as 0, so a node that was never set reads as unturned.
      return angles[{w, node * 4 + axis}];
    };
    callbacks.node_set_angle = [](ORVEK_ENEMY_WORK* w, std::int32_t node, std::int32_t axis, std::int32_t v) {
      angles[{w, node * 4 + axis}] = v;
    };
    callbacks.node_pose = [](ORVEK_ENEMY_WORK* w, std::int32_t node, NJS_VECTOR*, std::int32_t* a) {
      // Reports only the turn about axis 1 and leaves the position argument unwritten.
      if (a) a[0] = 0, a[1] = angles[{w, node * 4 + 1}], a[2] = 0;
      return 1;
    };
    // Returns 1 whether or not the player is seen; the sighting is in *out, where 0 is a hit dead
    // ahead and -1 means none.
    callbacks.view_cone_angle = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, std::int32_t,
                                   std::int32_t* out) {
      ++searches;
      *out = seen ? 0 : -1;
      return 1;
    };
    callbacks.zone_of_point = [](const NJS_VECTOR*) { return zone; };
    callbacks.route_next_zone = [](const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR* out) {
      ++route_calls;
      *out = waypoint;
      return next_zone;
    };
    callbacks.floor_find_shape2_test = [](const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t) { return 0; };
    callbacks.gkCalcFixOffset = [](ORVEK_ENEMY_WORK*, const std::uint8_t* chain, const NJS_VECTOR*,
                                   NJS_VECTOR* out) {
      fixes.push_back(chain);
      *out = {1.0f, 0.0f, 2.0f};
    };
    // Drops the fraction of the 16.16 frame and does no scaling between the two motions.
    callbacks.map_motion_frame = [](std::int32_t, std::int32_t, std::int32_t frame) { return frame / 65536; };
    // Angle 0 heads toward -z, since both components are subtracted. The tests place players by
    // this convention: one at z -12 is straight ahead of an enemy with ay 0.
    callbacks.gkAddSpeed = [](ORVEK_ENEMY_WORK* w, std::int32_t a) {
      w->px -= orvek::angle_sin(w->ay + a) * w->spd;
      w->pz -= orvek::angle_cos(w->ay + a) * w->spd;
    };
    callbacks.object_window_shift = [](ORVEK_ENEMY_WORK*, std::int32_t) {};
    callbacks.node_set_position = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
    callbacks.node_clear_xz = [](ORVEK_ENEMY_WORK*, std::int32_t) {};
    callbacks.gkEne_GetTranslateMtn = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {};
    context.callbacks = &callbacks;
    orvek_en01_fill_data(&data);
    orvek_en01_set_context(&context);
    orvek_en01_set_data(&data);

    ServiceDouble& d = moves_dbl();
    d.work.table_count = [] { return static_cast<std::int32_t>(moves_dbl().list.size()); };
    d.work.table_work = [](std::int32_t i) {
      return i >= 0 && static_cast<std::size_t>(i) < moves_dbl().list.size() ? moves_dbl().list[static_cast<std::size_t>(i)]
                                                                       : nullptr;
    };
    d.work.player_set = [](const ORVEK_ENEMY_PLAYER* p) { moves_dbl().player = *p; };
    // A node without an entry in player_joints falls back to the player's own position. The cast
    // sends a negative node there too, because it becomes a huge index.
    d.work.player_node_matrix = [](std::int32_t node, float* m) {
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      const NJS_VECTOR p = static_cast<std::size_t>(node) < moves_dbl().player_joints.size()
                               ? moves_dbl().player_joints[static_cast<std::size_t>(node)]
                               : NJS_VECTOR{moves_dbl().player.px, moves_dbl().player.py, moves_dbl().player.pz};
      m[12] = p.x, m[13] = p.y, m[14] = p.z;
      return 1;
    };
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t m) {
      const auto it = frames.find(m);
      return it == frames.end() ? 0 : it->second;
    };
    d.work.enemy_se_playing = [](std::int32_t s, std::int32_t) {
      for (std::int32_t p : playing)
        if (p == s) return 1;
      return 0;
    };
    d.work.vibration = [](std::int32_t code, std::int32_t value) {
      moves_dbl().vibrations.emplace_back(code, value);
      return 0;
    };
    d.work.system_flags = [](std::int32_t) { return room_flags; };
    d.work_joints.assign(18, NJS_VECTOR{});
  }
  ~MovesRig() {
    orvek_en01_set_context(nullptr);
    orvek_en01_set_data(nullptr);
  }
};

// A live enemy-01 main work with its upper body, both with records.
struct Pair {
  // The double's list keeps a pointer to w, and w and u point at each other, so a Pair has to stay
  // where it was built for as long as the double is used.
  ORVEK_ENEMY_WORK w{}, u{};
  EN01_EXP0 e{}, ue{};
  explicit Pair(ServiceDouble& d) {
    for (ORVEK_ENEMY_WORK* x : {&w, &u}) {
      x->svc = &d.work;
      x->id = 1;
      x->mode0 = 1;
    }
    w.flg = 0x9;
    u.flg = 0x89;
    w.exp0 = &e;
    u.exp0 = &ue;
    w.exp1 = &u;
    u.lkwkp = &w;
    ue.flag = kEn01FlagUpperBody;
    e.kaidan_no = ue.kaidan_no = -1;
    // Only the main work joins the list; the upper body is reached through exp1.
    d.list.push_back(&w);
  }
  void modes(std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
    w.mode0 = m0, w.mode1 = m1, w.mode2 = m2, w.mode3 = m3;
  }
  // Packs the four modes with mode0 in the lowest byte, so modes(1, 1, 4, 0) reads 0x040101 and a
  // whole state change can be checked by one comparison.
  std::uint32_t mode_word() const {
    return w.mode0 | (w.mode1 << 8) | (w.mode2 << 16) | (static_cast<std::uint32_t>(w.mode3) << 24);
  }
};

std::int32_t angle_of(const ORVEK_ENEMY_WORK* w, std::int32_t node, std::int32_t axis) {
  return MovesRig::angles[{w, node * 4 + axis}];
}

std::vector<std::int32_t> sound_numbers(const ServiceDouble& d) {
  std::vector<std::int32_t> out;
  for (const auto& s : d.sounds) out.push_back(s.sound);
  return out;
}

// ---------------------------------------------------------------------------
// Checks and utilities

TEST(En01Checks, NeckTurnsInStepsWithinItsRangeAndSnapsWhenClose) {
  // The first case counts out the range: ten steps of 0x38E make 0x238C, two short of the limit
  // 0x238E, so the eleventh call moves by 2 and the twelfth not at all.
  struct Case {
    const char* what;
    NJS_VECTOR player_joint;
    std::int32_t start;
    std::vector<std::int32_t> expected;  // the angle after each call
  } const cases[] = {
      {"player to the right: steps of 0x38E up to 0x238E",
       {-10, 0, 0},
       0,
       {0x38E, 0x71C, 0xAAA, 0xE38, 0x11C6, 0x1554, 0x18E2, 0x1C70, 0x1FFE, 0x238C, 0x238E, 0x238E}},
      {"within 0x200 of the target it snaps", {0, 0, -10}, 0x200, {0}},
      {"within 0x200 on the other side", {0, 0, -10}, 0xFE00, {0}},
      {"far outside the range it jumps to the limit", {-10, 0, 0}, 0xD000, {0x238E}},
      {"target straight ahead from a turned neck returns", {0, 0, -10}, 0x1000, {0x1000 - 0x38E}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServiceDouble d;
    MovesRig rig;
    Pair p(d);
    // Six entries, so that joint 5, the one passed to gkEne01_RotNeck, exists and does not fall
    // back to the player's position.
    d.player_joints.assign(6, c.player_joint);
    MovesRig::angles[{&p.w, 11 * 4 + 1}] = c.start;
    for (std::int32_t want : c.expected) {
      gkEne01_RotNeck(&p.w, 11, 5);
      // Compared as 16 bits, so a negative angle and its wrapped form count as equal; the start
      // 0xFE00 is -0x200.
      EXPECT_EQ(angle_of(&p.w, 11, 1) & 0xFFFF, want);
    }
    EXPECT_TRUE(d.work_reports.empty());
  }
}

// Each case fixes the random draws and the sounds already playing, because both decide whether a
// voice is heard. In water the two step sounds move up by 2, from 0x1130F to 0x11311 and from
// 0x1130E to 0x11310.
TEST(En01Checks, SoundsShiftByPersonalityAndWater) {
  struct Case {
    const char* what;
    std::int32_t personal_type;
    std::int32_t sound;
    bool water;
    std::vector<std::int32_t> already_playing;
    std::deque<std::int32_t> randoms;
    std::vector<std::int32_t> expected;
  } const cases[] = {
      {"type 3 plays 0x14 on an odd draw", 3, 0x14, false, {}, {7}, {0x14}},
      {"type 3 stays quiet on an even draw", 3, 0x14, false, {}, {4}, {}},
      {"type 3 stays quiet while it plays", 3, 0x14, false, {0x14}, {7}, {}},
      {"type 0 asks for 0x30", 0, 0x14, false, {}, {1}, {0x30}},
      {"outside the voice range nothing shifts", 5, 0x1130F, false, {}, {}, {0x1130F}},
      {"a step in water splashes", 5, 0x1130F, true, {}, {}, {0x11311}},
      {"the other step in water", 5, 0x1130E, true, {}, {}, {0x11310}},
      {"0x2303 is silent in water", 5, 0x2303, true, {}, {}, {}},
      {"voice 0x30 of type 2 adds 16", 2, 0x1011317, false, {}, {}, {0x1011317 + 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServiceDouble d;
    MovesRig rig;
    Pair p(d);
    p.e.personal_type = c.personal_type;
    // This status bit is what makes gkEne01_SePlay treat the enemy as standing in water.
    if (c.water) p.w.stflg |= 0x100000u;
    MovesRig::playing = c.already_playing;
    d.randoms = c.randoms;
    gkEne01_SePlay(&p.w, c.sound);
    EXPECT_EQ(sound_numbers(d), c.expected);
  }
  // An unknown personality plays nothing and says why.
  ServiceDouble d;
  MovesRig rig;
  Pair p(d);
  p.e.personal_type = 27;
  gkEne01_SePlay(&p.w, 0x14);
  EXPECT_TRUE(d.sounds.empty());
  EXPECT_EQ(d.work_reports, std::vector<std::string>{"add_seno[personal_type] ausserhalb (en01:11385)"});
}

TEST(En01Checks, WallNormalSlidesStraightBackAndIgnoresSoftWalls) {
  // Static so that the captureless line check below can read it while the test changes it between
  // two calls.
  static std::uint32_t attribute = 0;
  for (std::int32_t ay : {0, 0x2000, 0x5555, 0xC000}) {
    SCOPED_TRACE(ay);
    ServiceDouble d;
    MovesRig rig;
    Pair p(d);
    p.w.px = 4, p.w.py = 1, p.w.pz = -2;
    p.w.ay = ay;
    d.work.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR*, NJS_VECTOR* hit, std::uint32_t,
                                     std::int32_t, ORVEK_WALL* wall, std::int32_t*) {
      *hit = {0.0f, 0.0f, 1.0f};
      wall->attribute = attribute;
      return 1;
    };
    attribute = 1;
    NJS_VECTOR slide{};
    std::int32_t turn = 0;
    // x and z come back as an offset: the body's own px 4 and pz -2 do not show in them. At ay
    // 0x2000, an eighth of a turn, both are about 2.12. y, by contrast, is the body's height 1.
    ASSERT_EQ(gkEne01_HitWallNormal(&p.w, 0x8000, 4.5f, &slide, &turn), 1);
    // 3 units straight back: along the facing's opposite, at the body's
    // height (the console's cosine lags one angle unit, hence the margin).
    EXPECT_NEAR(slide.x, 3.0 * std::sin(ay * M_PI / 32768.0), 5e-4);
    EXPECT_NEAR(slide.z, 3.0 * std::cos(ay * M_PI / 32768.0), 5e-4);
    EXPECT_EQ(slide.y, 1.0f);
    // Bit 0x1 is still set as in the accepted wall, so the added bit 0x8 is what makes the check
    // turn it down.
    attribute = 0x9;
    EXPECT_EQ(gkEne01_HitWallNormal(&p.w, 0x8000, 4.5f, &slide, &turn), 0);
  }
}

// Starts from a setup that passes and spoils one condition at a time, restoring it before the
// next, so each 0 has a single cause.
TEST(En01Checks, WormNeedsTheFirstPlayerAndNoStairWalker) {
  ServiceDouble d;
  MovesRig rig;
  Pair p(d);
  ORVEK_ENEMY_WORK worm{};
  p.e.worm = &worm;
  p.w.stype = 21;
  p.e.pl_dist = 12.0f;
  p.w.ay = 0;
  // The player 12 ahead (toward -z), its back to the enemy, on the same height.
  d.player.px = 0, d.player.pz = -12, d.player.py = 0;
  d.player.ay = 0;
  d.player.ply_id = 1;
  EXPECT_EQ(gkEne01_WormCheck(&p.w), 1);
  d.player.ply_id = 0;
  EXPECT_EQ(gkEne01_WormCheck(&p.w), 0);
  d.player.ply_id = 1;
  // Building a second Pair adds it to the double's list, where the check can find its stair flag.
  Pair other(d);
  other.e.flag = kEn01FlagStairFall;
  EXPECT_EQ(gkEne01_WormCheck(&p.w), 0);
  other.e.flag = 0;
  // Heights are compared exactly: a thousandth of a unit is enough to refuse.
  d.player.py = 0.001f;
  EXPECT_EQ(gkEne01_WormCheck(&p.w), 0);
  EXPECT_TRUE(d.work_reports.empty());
}

TEST(En01Checks, FlinchRunsEightStepsAndClearsItsBit) {
  ServiceDouble d;
  MovesRig rig;
  Pair p(d);
  p.e.flag = kEn01FlagNoReaction | kEn01FlagHitFront;
  std::vector<std::int32_t> x, y;
  for (int i = 0; i < 9; ++i) {
    // The call goes to the upper body while the reaction bit sits in the main work's record, so
    // the flinch has to reach across from one to the other.
    gkEne01_SetMtn(&p.u);
    x.push_back(angle_of(&p.u, 8, 0));
    y.push_back(angle_of(&p.u, 8, 1));
    // The bit must hold through the first seven calls. The eighth, which sets the last step of
    // 512, may clear it.
    if (i < 7) {
      EXPECT_TRUE(p.e.flag & kEn01FlagNoReaction);
    }
  }
  EXPECT_FALSE(p.e.flag & kEn01FlagNoReaction);
  // Front hit without the right-hand bit: x positive, y negative; the ninth
  // frame leaves the joint where the eighth put it.
  EXPECT_EQ(x, (std::vector<std::int32_t>{2048, 2560, 4096, 3584, 3072, 2048, 1024, 512, 512}));
  EXPECT_EQ(y, (std::vector<std::int32_t>{-2048, -2560, -4096, -3584, -3072, -2048, -1024, -512, -512}));
  EXPECT_EQ(p.ue.dmg_react, 0);
}

TEST(En01Checks, JawValuesStayInsideTheirTables) {
  ServiceDouble d;
  MovesRig rig;
  Pair p(d);
  // Entry {40, 45} shows the slow chew repeating: frame 45 is 40 + 5 and reads en01_mogmog[5]. The
  // bite curves do not repeat, so frame 72 has no value.
  p.e.flag = kEn01FlagRebased;
  struct Case {
    std::int32_t motion, frm_no;
    bool open;
    float value;
  } const cases[] = {
      {8, 10 * 65536, true, en01_kamikami[10]},
      {85, 71 * 65536, true, en01_kamikami2[71]},
      {8, 72 * 65536, false, 0.0f},      // past the table
      {40, 45 * 65536, true, en01_mogmog[5]},
      {40, -3 * 65536, false, 0.0f},     // a negative frame has no value
      {2, 3 * 65536, false, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.motion * 1000 + c.frm_no / 65536);
    p.w.mtn_no = c.motion;
    p.w.frm_no = c.frm_no;
    // Preset to the opposite of what is expected, so a call that leaves the bit alone fails the
    // case.
    p.w.mdflg = c.open ? 0 : 0x2;
    gkEne01_SetMtn(&p.w);
    EXPECT_EQ((p.w.mdflg & 0x2) != 0, c.open);
    EXPECT_EQ(p.w.shp_ct, c.value);
  }
}

// The chewing jaw over whole motions, against the curves as they are
// described (runs written "value*count"): a cell typed wrong in the jaw
// tables, here and in en01_tables_check.py alike, changes one frame.
TEST(En01Checks, TheChewingJawFollowsItsDescribedCurves) {
  // Turns a run list into one value per frame: "0*10" gives ten zeros, and a word without a star
  // gives a single value.
  const auto expand = [](const char* runs) {
    std::vector<float> out;
    std::istringstream in(runs);
    for (std::string word; in >> word;) {
      const std::size_t star = word.find('*');
      const int count = star == std::string::npos ? 1 : std::stoi(word.substr(star + 1));
      out.insert(out.end(), static_cast<std::size_t>(count), std::stof(word.substr(0, star)));
    }
    return out;
  };
  // The 52 frames that the four bite curves share. Motion 8 has 18 frames before them and 2 after,
  // motion 85 has 17 and 3, so each curve comes to 72 frames.
  const std::string bite_tail =
      " 900 800 700 600 500 300 150 0 250 500 250 500 250 500 250 0 500 250 0 250 500 250 0 500*5 250 0 0 250"
      " 500 1000 1000 1000 750 750 500 500 250 0 250 0 250 500 250 0 250 500 250 500";
  struct Case {
    std::int32_t motion, first_frame;
    std::string curve;
  };
  const Case cases[] = {
      {8, 0, "0*10 200 400 600 800 1000*4" + bite_tail + " 500 0"},
      {120, 0, "0*10 200 400 600 800 1000*4" + bite_tail + " 500 0"},
      {85, 0, "0*7 200 400 600 800 1000*6" + bite_tail + " 250 0 0"},
      {121, 0, "0*7 200 400 600 800 1000*6" + bite_tail + " 250 0 0"},
      // The slow chew repeats every 40 frames.
      {117, 40, "100 200 300 400 500 400 300 200 100 0 100 200 300 400 500 600 700 800 900 1000 900 800 700 600"
                " 500 400 300 200 100 0*11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.motion);
    ServiceDouble d;
    MovesRig rig;
    Pair p(d);
    p.e.flag = kEn01FlagRebased;
    p.w.mtn_no = c.motion;
    const std::vector<float> want = expand(c.curve.c_str());
    std::vector<float> jaw;
    for (std::size_t f = 0; f < want.size(); ++f) {
      // Motion 117 starts at frame 40, so its curve is read from the second round and also proves
      // the repeat.
      p.w.frm_no = (c.first_frame + static_cast<std::int32_t>(f)) * 65536;
      gkEne01_SetMtn(&p.w);
      jaw.push_back(p.w.shp_ct);
    }
    EXPECT_EQ(jaw, want);
  }
}

TEST(En01Checks, ChangeMotionKeepsARunningMotion) {
  ORVEK_ENEMY_WORK w{};
  w.mtn_no = 7, w.frm_no = 5 * 65536, w.hokan_count = 3, w.mtn_add = 0;
  // Asking for the motion that already plays returns -1 and keeps the frame and the blend count,
  // but still sets the speed back to 0x10000, one frame per call.
  EXPECT_EQ(gkEne01_ChangeMotion(&w, 7, 0, 10), -1);
  EXPECT_EQ(w.frm_no, 5 * 65536);
  EXPECT_EQ(w.hokan_count, 3);
  EXPECT_EQ(w.mtn_add, 0x10000);
  // Starting a new motion must drop the wrap flag 0x2000000 and the bit 0x40000 and keep the rest,
  // which leaves 1. The start frame 0x18000 is frame 1.5 and is kept with its fraction.
  w.flg = 0x2040001;
  EXPECT_EQ(gkEne01_ChangeMotion(&w, 9, 0x18000, 10), 0);
  EXPECT_EQ(w.flg, 1u);
  EXPECT_EQ(w.frm_no, 0x18000);
  EXPECT_EQ(w.mtn_md, 0x20);
  EXPECT_EQ(gkEne01_ChangeMotion(nullptr, 9, 0, 0), -1);
}

// ---------------------------------------------------------------------------
// Motion events and walk motions

TEST(En01Motion, FrameEventsPlaySoundsAndVibrations) {
  for (std::int32_t motion : {8, 120}) {
    SCOPED_TRACE(motion);
    ServiceDouble d;
    MovesRig rig;
    Pair p(d);
    p.w.mtn_no = motion;
    gkEne01_CheckMtnTbl(&p.w, 24);
    EXPECT_EQ(sound_numbers(d), std::vector<std::int32_t>{0x2300});
    EXPECT_EQ(d.vibrations, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 9}}));
    // A motion of another group has no events at all.
    d.sounds.clear(), d.vibrations.clear();
    p.w.mtn_grp = 1;
    // With the player gone as well, a motion outside group 0 still has to end without a sound, a
    // vibration or a report.
    d.player_present = false;
    gkEne01_CheckMtnTbl(&p.w, 24);
    EXPECT_TRUE(d.sounds.empty() && d.vibrations.empty() && d.work_reports.empty());
  }
}

TEST(En01Motion, ALostArmPassesTheFixedPointToTheNextTriple) {
  ServiceDouble d;
  MovesRig rig;
  Pair p(d);
  // One row for motion 70: kind 10 (an arm) and kind 2 over the same frames.
  static const std::int32_t rows[2][10] = {{70, 10, 0, 20, 2, 0, 20, -1, 0, 0}, {-1, -1, 0, 0, -1, 0, 0, -1, 0, 0}};
  // Puts the one-row table in place of the family's. After the motion number, each row holds
  // triples of kind, first frame and last frame, and -1 ends both the triples and the rows.
  rig.data.table[1] = rows;
  orvek_en01_set_data(&rig.data);
  p.w.mtn_no = 70;
  p.w.flg |= 0x40000u;
  p.w.px = 10, p.w.pz = 10;
  gkEne01_CheckMtnTbl(&p.w, 5);
  EXPECT_EQ(MovesRig::fixes, std::vector<const std::uint8_t*>{en01_nodes_e});
  // With the arm gone, the kind 10 triple no longer applies and the search goes on to kind 2,
  // which uses another node chain. Each call takes the scripted offset 1, 0, 2 off the position,
  // so two calls bring 10, 10 to 8, 6.
  p.e.arm_dam[0] = -1;
  gkEne01_CheckMtnTbl(&p.w, 5);
  EXPECT_EQ(MovesRig::fixes, (std::vector<const std::uint8_t*>{en01_nodes_e, en01_nodes_c}));
  EXPECT_EQ(p.w.px, 8.0f);
  EXPECT_EQ(p.w.pz, 6.0f);
}

TEST(En01Motion, WalkStylesAndTheirSwitches) {
  ServiceDouble d;
  MovesRig rig;
  Pair a(d), b(d), c(d);
  // Only the first work draws. The next two follow on from its style by 2 and start over after 4,
  // which gives 4, 0, 2.
  d.randoms = {5};  // 5 mod 3 = 2: style 4
  gkEne01_GetWalkMotion(&a.w);
  gkEne01_GetWalkMotion(&b.w);
  gkEne01_GetWalkMotion(&c.w);
  EXPECT_EQ(a.e.walk_index, 4);
  EXPECT_EQ(b.e.walk_index, 0);
  EXPECT_EQ(c.e.walk_index, 2);

  for (bool running : {false, true}) {
    SCOPED_TRACE(running);
    Pair p(d);
    p.e.walk_index = 2;
    if (running) p.e.flag2 |= kEn01Flag2Running;
    p.w.mtn_no = 40, p.u.mtn_no = 240;
    // Switching takes two calls each way, because the upper body passes through a motion of its
    // own: 118 on the way in, 119 on the way out. The main work changes at once, and a running
    // enemy uses 125 instead of 117.
    std::vector<std::pair<std::int32_t, std::int32_t>> seen;
    for (int i = 0; i < 4; ++i) {
      gkEne01_ChgWalkMtn(&p.w);
      seen.emplace_back(p.w.mtn_no, p.u.mtn_no);
    }
    const std::int32_t m = running ? 125 : 117;
    EXPECT_EQ(seen, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                        {m, 118}, {m, m + 200}, {40, 119}, {40, 240}}));
  }
  // Missing frame counts start the new clip at frame 0 without rescaling.
  Pair p(d);
  p.w.mtn_no = 0, p.u.mtn_no = 200, p.w.frm_no = 9 * 65536;
  gkEne01_ChgWalkMtn(&p.w);
  EXPECT_EQ(p.w.frm_no, 0);
  // With both counts known, frame 9 carries over. The rig's map_motion_frame does not scale, so
  // the lengths 60 and 30 leave the number as it is.
  MovesRig::frames = {{0, 60}, {117, 30}};
  p.w.mtn_no = 0, p.u.mtn_no = 200, p.w.frm_no = 9 * 65536;
  gkEne01_ChgWalkMtn(&p.w);
  EXPECT_EQ(p.w.frm_no, 9 * 65536);
}

// The three walk styles as described: style 0 walks with motions 0 and 200,
// style 2 with 40 and 240, style 4 with 41 and 241 (main work and upper body).
TEST(En01Motion, EachWalkStyleTakesItsDescribedMotionPair) {
  struct Case {
    std::int32_t style, main, upper;
  };
  for (const Case c : {Case{0, 0, 200}, Case{2, 40, 240}, Case{4, 41, 241}}) {
    SCOPED_TRACE(c.style);
    ServiceDouble d;
    MovesRig rig;
    Pair p(d);
    p.e.walk_index = c.style;
    // Neither motion belongs to a walk style, so one call has to bring both works straight to the
    // pair of their style.
    p.w.mtn_no = 2, p.u.mtn_no = 202;  // standing
    gkEne01_ChgWalkMtn(&p.w);
    EXPECT_EQ(p.w.mtn_no, c.main);
    EXPECT_EQ(p.u.mtn_no, c.upper);
  }
}

TEST(En01Motion, BackSlideSlowsInFloat32) {
  ServiceDouble d;
  MovesRig rig;
  Pair p(d);
  // The speed is 1.5 - 0.14 * ct0 and never less than 0.05. At count 10 it is 0.1; at 11 the sum
  // would be -0.04, so the floor takes over. The values are worked out in double and narrowed
  // once, because the comparison below is exact.
  const float expected[] = {1.5f, static_cast<float>(1.5 - 0.14), static_cast<float>(1.5 - 10 * 0.14), 0.05f, 0.05f};
  const std::int32_t counts[] = {0, 1, 10, 11, 30};
  for (int i = 0; i < 5; ++i) {
    p.w.ct0 = counts[i];
    gkEne01_BackSlide(&p.w);
    EXPECT_EQ(p.w.spd, expected[i]) << counts[i];
    EXPECT_EQ(p.w.ct0, counts[i] + 1);
  }
  EXPECT_NEAR(expected[2], 0.1f, 1e-6);
}

// ---------------------------------------------------------------------------
// Search and decisions

TEST(En01Search, ASightingAtCountFiveHoldsTheNoticeUntilTheWrap) {
  ServiceDouble d;
  MovesRig rig;
  Pair p(d);
  std::vector<bool> noticed;
  for (int frame = 0; frame < 34; ++frame) {
    // The player is seen on a single frame; what keeps bit 0x40 up afterwards is the search count,
    // held in the low five bits, until it wraps at 30.
    MovesRig::seen = frame == 5;
    gkEne01_EneSearch(&p.w);
    noticed.push_back((p.e.srch_flg & 0x40u) != 0);
    EXPECT_LE(p.e.srch_flg & 0x1F, 30);
  }
  for (int frame = 0; frame < 34; ++frame) EXPECT_EQ(noticed[frame], frame >= 5 && frame < 30) << frame;
  // The flag in the enemy's record stays after the bit in srch_flg has gone.
  EXPECT_TRUE(p.e.flag & kEn01FlagNoticed);
}

TEST(En01Search, GrabsCompareHeightsExactly) {
  ServiceDouble d;
  MovesRig rig;
  Pair p(d);
  MovesRig::seen = true;
  d.player.px = 0, d.player.pz = -3;
  EXPECT_EQ(gkEne01_EatCheck(&p.w, 8192, 5.5f, 0), 1);
  d.player.py = 0.001f;
  EXPECT_EQ(gkEne01_EatCheck(&p.w, 8192, 5.5f, 0), 0);
  // The last argument does not loosen the height rule: 0 and 1 both refuse the same thousandth.
  EXPECT_EQ(gkEne01_EatCheck(&p.w, 8192, 5.5f, 1), 0);
  d.player.py = 0;
  d.player.pz = -6;
  EXPECT_EQ(gkEne01_EatCheck(&p.w, 8192, 5.5f, 0), 0);
}

TEST(En01Search, ActionChoices) {
  // The result tells whether an action was chosen, and mode_word which one: 0x100001 is mode0 1,
  // mode1 0, mode2 16. Where the result is 0, the word must still be the starting one.
  struct Case {
    const char* what;
    std::uint8_t mode2;
    std::int32_t motion;
    std::uint8_t lunge_ct;
    float player_x, player_z;  // the enemy stands at the origin facing -z
    std::uint8_t player_mode0, player_mode2;
    std::int32_t player_hp, player_ay;
    std::uint32_t work_flg;
    std::deque<std::int32_t> randoms;
    std::int32_t result;
    std::uint32_t mode_word;  // mode0 | mode1 << 8 | mode2 << 16
  } const cases[] = {
      {"dead player ahead is eaten", 1, 117, 0, 0, -8, 6, 0, -1, 0, 0x9, {}, 1, 0x100001},
      {"dead player 30 degrees off is not", 1, 117, 0, -4, -6.93f, 6, 0, -1, 0, 0x9, {}, 0, 0x10001},
      {"walking grab", 1, 117, 0, 0, -5, 0, 0, 10, 0, 0x9, {}, 1, 0x2},
      {"no walking grab while the lunge rests", 1, 117, 3, 0, -5, 0, 0, 10, 0, 0x9, {}, 0, 0x10001},
      {"lunge on an even draw", 1, 2, 0, 0, -9, 0, 6, 10, 0x8000, 0x9, {2}, 1, 0x50001},
      {"no lunge on an odd draw", 1, 2, 0, 0, -9, 0, 6, 10, 0x8000, 0x9, {3}, 0, 0x10001},
      {"attack a player just behind the side", 1, 2, 0, 9, 2, 0, 0, 10, 0, 0x9, {}, 1, 0x30001},
      {"turn around to a hit from behind", 1, 2, 0, 0, 20, 0, 0, 10, 0, 0xD, {}, 1, 0x70001},
      {"nothing to do far ahead", 1, 2, 0, 0, -20, 0, 0, 10, 0, 0x9, {}, 0, 0x10001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServiceDouble d;
    MovesRig rig;
    Pair p(d);
    p.w.mode2 = c.mode2;
    p.w.mtn_no = c.motion;
    p.w.flg = c.work_flg;
    p.e.lunge_ct = c.lunge_ct;
    d.player.px = c.player_x, d.player.pz = c.player_z;
    d.player.mode0 = c.player_mode0, d.player.mode2 = c.player_mode2;
    d.player.hp = c.player_hp, d.player.ay = c.player_ay;
    // The distance is written by hand because no frame runs here to derive it from the positions;
    // it has to agree with the player's place.
    p.e.pl_dist = std::sqrt(c.player_x * c.player_x + c.player_z * c.player_z);
    // The view cone: 30 degrees off is outside it.
    MovesRig::seen = std::fabs(std::atan2(c.player_x, -c.player_z)) < 0.4;
    d.randoms = c.randoms;
    d.work.gkCollisionCheckLine = nullptr;
    EXPECT_EQ(gkEne01_ActionModeCheck(&p.w), c.result);
    // The mask leaves out mode3, which these cases do not pin down.
    EXPECT_EQ(p.mode_word() & 0xFFFFFF, c.mode_word);
  }
}

TEST(En01Search, RoutePlanning) {
  for (std::uint16_t type : {5, 1}) {
    SCOPED_TRACE(type);
    ServiceDouble d;
    MovesRig rig;
    Pair p(d);
    p.w.type = type;
    p.e.flag = kEn01FlagNoticed;
    p.e.pl_dist = 80;
    // The planned zone is 4 while the rig keeps answering 3, so the enemy never arrives. In 300
    // calls the 255-frame limit then comes up once, hence the single query for type 1.
    p.e.route_zone = 4;
    MovesRig::zone = 3;
    for (int i = 0; i < 300; ++i) gkEne01_Brain00(&p.w);
    // Type 5 plans every frame; the others when they reach the planned zone
    // (never here) or after 255 frames.
    EXPECT_EQ(MovesRig::route_calls, type == 5 ? 300 : 1);
  }
  // A route query that finds no zone writes no waypoint: the body keeps
  // heading for the player, not for the room's origin.
  ServiceDouble d;
  MovesRig rig;
  Pair p(d);
  p.w.type = 5;
  d.player.px = 12.0f;
  d.player.pz = -7.0f;
  // The context points at this callback table, so an entry can be replaced after the rig is built.
  // 255 is the answer for no zone, and the stub leaves the waypoint unwritten.
  rig.callbacks.route_next_zone = [](const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR*) { return 255; };
  gkEne01_Brain00(&p.w);
  EXPECT_EQ(p.e.tgt[0], 12.0f);
  EXPECT_EQ(p.e.tgt[2], -7.0f);
  EXPECT_EQ(p.e.route_zone, 255);
}

TEST(En01Search, SkinKinds) {
  ORVEK_ENEMY_WORK w{};
  // Pairs a stype with the amount added to the base number: with base 6, stype 21 gives 7 and
  // stype 11 gives 11. A null work gets the base unchanged.
  const std::pair<std::uint8_t, std::int32_t> cases[] = {{2, 0}, {43, 0}, {21, 1}, {38, 2}, {36, 3}, {40, 4}, {11, 5}};
  for (const auto& [stype, k] : cases) {
    w.stype = stype;
    EXPECT_EQ(gkEne01_SkinKind(&w, 6), 6 + k) << int{stype};
  }
  EXPECT_EQ(gkEne01_SkinKind(nullptr, 6), 6);
}

// ---------------------------------------------------------------------------
// Move states

TEST(En01Moves, StandStartsAtARandomFrameOfTheEntryMotion) {
  ServiceDouble d;
  MovesRig rig;
  Pair p(d);
  MovesRig::frames = {{40, 60}, {2, 10}};
  p.w.mtn_no = 40;
  // Draws are used in order: 125 picks the start frame from the 60 frames of motion 40, and 3
  // gives the 3 * 20 in the wait, which stands at 74 after the call.
  d.randoms = {125, 3, 1};
  gkEne01_MV00(&p.w);
  EXPECT_EQ(p.w.mtn_no, 2);
  EXPECT_EQ(p.u.mtn_no, 202);
  EXPECT_EQ(p.w.frm_no, 5 * 65536);  // 125 mod 60, not mod 10
  EXPECT_EQ(p.u.frm_no, 5 * 65536);
  EXPECT_EQ(p.w.ct0, 3 * 20 + 15 - 1);
  EXPECT_EQ(p.w.mode3, 1);
  // The wait is far from over, so it is the notice alone that ends the stand, moving to mode2 1
  // with mode3 back at 0.
  p.e.flag |= kEn01FlagNoticed;
  gkEne01_MV00(&p.w);
  EXPECT_EQ(p.mode_word(), 0x10101u);
}

// A walk style outside 0 to 4 names a motion pair outside the six-entry
// walk table: -1 would read before its start, 5 past its end. Wander and
// chase report it and leave the work as it was.
TEST(En01Moves, AWalkStyleOutsideTheTableReportsAndDoesNothing) {
  struct Case {
    void (*state)(ORVEK_ENEMY_WORK*);
    std::uint8_t mode2;
    const char* text;
  };
  for (const Case c : {Case{&gkEne01_MV01, 1, "en01_walk_mtn[walk_index + 1] ausserhalb (en01:5044)"},
                       Case{&gkEne01_MV02, 2, "en01_walk_mtn[walk_index + 1] ausserhalb (en01:5168)"}}) {
    // Values just outside either end, one further below, and the largest int32, for which
    // walk_index + 1 no longer fits, so the range cannot be judged from the 32-bit sum.
    for (std::int32_t style : {-1, 5, -2, 0x7fffffff}) {
      SCOPED_TRACE(testing::Message() << c.text << " walk_index " << style);
      ServiceDouble d;
      MovesRig rig;
      Pair p(d);
      p.e.walk_index = style;
      p.e.pl_dist = 40;
      p.modes(1, 1, c.mode2, 0);
      p.w.mtn_no = 2;
      c.state(&p.w);
      EXPECT_EQ(d.work_reports, std::vector<std::string>{c.text});
      EXPECT_EQ(p.mode_word(), 0x0101u | std::uint32_t{c.mode2} << 16);
      EXPECT_EQ(p.w.mtn_no, 2);
    }
  }
}

TEST(En01Moves, WanderStopsOnlyInsideAStopWindow) {
  ServiceDouble d;
  MovesRig rig;
  Pair p(d);
  p.e.walk_index = 0;
  p.e.pl_dist = 40;
  p.e.personal_type = 0;
  p.modes(1, 1, 1, 1);
  // The count has already run out, so the enemy is due to stop and only the frame holds it back.
  // At 35 no mode changes; at 42, the first frame of the second window, it goes to mode word 1.
  p.w.ct0 = 0;
  p.w.ct3 = 1000;
  p.w.frm_no = 35 * 65536;  // between the windows 13-33 and 42-59
  gkEne01_MV01(&p.w);
  EXPECT_EQ(p.mode_word(), 0x01010101u);
  p.w.frm_no = 42 * 65536;
  gkEne01_MV01(&p.w);
  EXPECT_EQ(p.mode_word(), 0x1u);
  EXPECT_FALSE(p.w.flg & 0x80000u);
}

TEST(En01Moves, ATypeFiveChaseLungesAtAnyDistance) {
  ServiceDouble d;
  MovesRig rig;
  Pair p(d);
  p.w.type = 5;
  p.e.walk_index = 0;
  p.e.pl_dist = 500;
  p.w.flr_no = 1;
  p.e.sight_wall = 3;
  p.modes(1, 1, 2, 0);
  gkEne01_MV02(&p.w);
  EXPECT_EQ(p.e.st_work[0], 1u);
  EXPECT_EQ(p.e.lunge_ct, 5);
  EXPECT_TRUE(p.e.flag2 & kEn01Flag2Running);
  // The player stays 500 away for all of these calls; st_work[0] at 1 marks the lunge as still
  // going on.
  for (int i = 0; i < 100; ++i) gkEne01_MV02(&p.w);
  EXPECT_EQ(p.e.st_work[0], 1u);  // never ends by distance
  EXPECT_EQ(p.w.mode2, 2);
}

TEST(En01Moves, OnlyOneOfTwoLyingEnemiesRisesInAFrame) {
  ServiceDouble d;
  MovesRig rig;
  Pair a(d), b(d);
  for (Pair* p : {&a, &b}) {
    p->modes(1, 1, 4, 1);
    p->w.mtn_no = 14;
    p->w.ct0 = 0;
    p->w.hp = 50;
  }
  // Order matters: both are due to rise, and the one called first sets rising. The other can find
  // that through the double's list, so it waits.
  gkEne01_MV04(&a.w);
  gkEne01_MV04(&b.w);
  EXPECT_EQ(a.e.rising, 1);
  EXPECT_EQ(a.w.mode3, 2);
  EXPECT_EQ(b.e.rising, 0);
  EXPECT_EQ(b.w.mode3, 1);
  // The count stays at 0, so the second enemy is still due and can try again on a later call.
  EXPECT_EQ(b.w.ct0, 0);
}

TEST(En01Moves, AWeakTypeElevenStaysDownAsACrawler) {
  ServiceDouble d;
  MovesRig rig;
  Pair p(d);
  p.w.type = 11;
  p.w.hp = 14;
  p.w.mtn_no = 15;
  p.modes(1, 1, 4, 1);
  gkEne01_MV04(&p.w);
  // Both works change type together, and hp stays at 14. mode2 stays 4 with mode3 back at 0, so
  // the lying state starts over under the new type.
  EXPECT_EQ(p.w.type, 2);
  EXPECT_EQ(p.u.type, 2);
  EXPECT_EQ(p.w.hp, 14);
  EXPECT_EQ(p.mode_word(), 0x040101u);
  EXPECT_EQ(p.e.rising, 0);
}

TEST(En01Moves, TheLungeGrabCatchesOnlyOnFramesEightToTwelve) {
  // Two frames are tried on each side of the window, so an error of one at either edge shows. A
  // player who carries flag 0x4 is already held and is not caught on any of them.
  for (std::int32_t frame = 6; frame <= 14; ++frame) {
    for (bool held : {false, true}) {
      SCOPED_TRACE(frame * 10 + held);
      ServiceDouble d;
      MovesRig rig;
      Pair p(d);
      MovesRig::seen = true;
      d.player.pz = -4;
      d.player.flg = held ? 0x4u : 0u;
      p.modes(1, 0, 5, 1);
      p.w.mtn_no = 122;
      p.w.frm_no = frame * 65536;
      gkEne01_MV05(&p.w);
      const bool caught = !held && frame >= 8 && frame <= 12;
      EXPECT_EQ(p.w.mode0, caught ? 2 : 1);
      EXPECT_EQ((d.player.flg & 0x10000u) != 0, caught);
      if (caught) {
        EXPECT_EQ(p.u.mode0, 2);
      }
    }
  }
}

TEST(En01Moves, TurnAroundTakesTwentyThreeEqualSteps) {
  for (std::int32_t to_player : {0x6000, 0xA000}) {
    SCOPED_TRACE(to_player);
    ServiceDouble d;
    MovesRig rig;
    Pair p(d);
    // The player lies in the direction whose facing is `to_player`.
    d.player.px = -std::sin(to_player * M_PI / 32768.0) * 20;
    d.player.pz = -std::cos(to_player * M_PI / 32768.0) * 20;
    // Worked out again from the position, as sine and cosine may shift the angle by a unit and the
    // steps below are compared exactly.
    const std::int32_t t = orvek::radians_to_angle(static_cast<float>(std::atan2(-d.player.px, -d.player.pz)));
    const std::uint32_t dist = static_cast<std::uint32_t>(t) & 0xFFFFu;
    p.modes(1, 0, 7, 0);
    gkEne01_MV07(&p.w);
    EXPECT_EQ((p.w.mtn_md & 0x2) != 0, dist > 0x8000u);
    // Takes the shorter way round. For 0x6000 the step is 24576 / 22 = 1117; for 0xA000 the way
    // back is also 24576, so the step is -1117. Twenty-three of them give 25691 either way.
    const std::int32_t step = dist > 0x8000u ? -static_cast<std::int32_t>(0x10000u - dist) / 22
                                             : static_cast<std::int32_t>(dist) / 22;
    // Runs well past the last turning frame, so a further step after the twenty-third would show
    // in ay.
    for (std::int32_t f = 0; f <= 40; ++f) {
      p.w.frm_no = f * 65536;
      gkEne01_MV07(&p.w);
    }
    EXPECT_EQ(p.w.ay, 23 * step);
    EXPECT_EQ(p.mode_word(), 0x10101u);
  }
}

// ---------------------------------------------------------------------------
// Stairs, crawlers and the upper body

// Walks the stairs walk frame by frame: every motion wraps at frame 20.
struct StairEnd {
  EN01_EXP0 e;
  float py;
  std::vector<std::string> reports;
  std::vector<std::pair<std::int32_t, std::int32_t>> stair_flags;
};

// Runs the stair state until mode2 leaves 8 and returns how many times the mode3 3 motion wrapped,
// or -1 if the walk is still going after 2000 frames. The outcome is copied to end because the rig
// dies with this call.
std::int32_t stair_cycles(std::uint8_t steps, bool down, StairEnd& end) {
  ServiceDouble d;
  MovesRig rig;
  Pair p(d);
  // Static because the callback below captures nothing; it is cleared for each walk.
  static std::vector<std::pair<std::int32_t, std::int32_t>> flags;
  flags.clear();
  d.work.gkSetUseKaidanFlag = [](std::int32_t area, std::int32_t on) { flags.emplace_back(area, on); };
  d.work.floor_level = [](float) { return 1; };
  d.floor_heights[3] = 9;
  p.e.kaidan_no = 2;
  // Byte 40 of the stair record chooses down or up, and byte 42 holds the number of steps.
  p.e.kaidan[40] = down ? 1 : 0;
  p.e.kaidan[41] = 1;
  p.e.kaidan[42] = steps;
  p.modes(1, 0, 8, 0);
  std::int32_t cycles = 0;
  for (int frame = 0; frame < 2000 && p.w.mode2 == 8; ++frame) {
    gkEne01_MV08(&p.w);
    // Ends any motion blend at once, so the state does not have to wait for one between two
    // motions.
    p.w.hokan_count = 0;
    const bool wrap = p.w.frm_no >= 20 * 65536;
    if (wrap) {
      p.w.frm_no = 0;
      if (p.w.mode3 == 3) ++cycles;
    } else {
      p.w.frm_no += 65536;
    }
    // The wrap flag is up for exactly one call, the one after the motion reached frame 20.
    p.w.flg = wrap ? (p.w.flg | 0x2000000u) : (p.w.flg & ~0x2000000u);
  }
  end = {p.e, p.w.py, d.work_reports, flags};
  return p.w.mode2 == 8 ? -1 : cycles;
}

TEST(En01Moves, StairsOfAnyCountEnd) {
  // Step cycles per count: 4 goes straight to the last step, every two
  // more steps add a cycle, and an odd count ends one cycle later.
  const std::pair<std::uint8_t, std::int32_t> cases[] = {{4, 1}, {5, 2}, {6, 2}, {7, 3}, {8, 3}};
  // For these counts the result is (steps - 1) / 2 in whole numbers: 4 gives 1, 5 and 6 give 2, 7
  // and 8 give 3. Direction makes no difference.
  for (const auto& [steps, cycles] : cases) {
    for (bool down : {false, true}) {
      SCOPED_TRACE(steps * 10 + down);
      StairEnd end{};
      EXPECT_EQ(stair_cycles(steps, down, end), cycles);
      EXPECT_FALSE(end.e.flag & kEn01FlagStairFall);
      EXPECT_EQ(end.py, 9.0f);  // the floor's height at the end
      EXPECT_EQ(end.stair_flags, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 0}}));
      // front() is evaluated only when the check fails, and then the list has an entry.
      EXPECT_TRUE(end.reports.empty()) << end.reports.front();
    }
  }
}

TEST(En01Moves, CrawlerDriver) {
  ServiceDouble d;
  MovesRig rig;
  Pair p(d);
  p.w.type = 2;
  p.modes(1, 0, 3, 0);
  for (int i = 0; i < 3; ++i) gkEne01_MVType02(&p.w);
  std::int32_t empty = 0;
  // Counts this one text and does not compare the whole list, so other reports may stand beside
  // it. An empty table entry is reported on each call, not just the first.
  for (const auto& r : d.work_reports) empty += r == "gkEne01_MoveMode2W[13] == NULL (en01:2270)";
  EXPECT_EQ(empty, 3);

  // A B work of a crawler type with another mode2 stands still.
  p.ue.tgt[0] = 50;
  p.u.mode2 = 1;
  p.u.ay = 0x1234;
  gkEne01_MVType02B(&p.u);
  EXPECT_EQ(p.u.ay, 0x1234);
  EXPECT_EQ(p.u.mtn_no, 0);
}

TEST(En01Moves, CrawlerWanderNoticedNeverCountsWrapsAndStopsEarlyBehind) {
  ServiceDouble d;
  MovesRig rig;
  Pair p(d);
  p.e.flag = kEn01FlagNoticed;
  p.e.pl_dist = 100;
  p.modes(1, 1, 11, 0);
  gkEne01_MV11(&p.w);
  // The flag is left up for all ten calls, so each looks like a motion wrap, yet ct2 must stay 0
  // because the enemy has noticed the player. Only the distance of 10 ends the state.
  p.w.flg |= 0x2000000u;
  for (int i = 0; i < 10; ++i) gkEne01_MV11(&p.w);
  EXPECT_EQ(p.w.ct2, 0);
  EXPECT_EQ(p.w.mode2, 11);
  p.e.pl_dist = 10;
  gkEne01_MV11(&p.w);
  EXPECT_EQ(p.w.mode2, 2);

  // Not noticed: a target behind on both axes ends the wander after two wraps
  // even though it lies far away.
  Pair q(d);
  q.modes(1, 1, 11, 0);
  d.randoms = {0, 0};
  gkEne01_MV11(&q.w);
  // Set after the first call, so that the entry step cannot replace it. With the wrap flag held
  // up, the first call after this counts one wrap and stays in mode2 11, and the second ends the
  // wander.
  q.e.tgt[0] = -100, q.e.tgt[2] = -100;
  q.w.flg |= 0x2000000u;
  gkEne01_MV11(&q.w);
  EXPECT_EQ(q.w.mode2, 11);
  gkEne01_MV11(&q.w);
  EXPECT_EQ(q.mode_word(), 0x1u);
}

}  // namespace
