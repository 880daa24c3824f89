// The enemy-01 family's effects, damage check, damage states and death
// states, driven one routine at a time on a work with its record (and an
// upper body where it matters) against the service double and recording
// family callbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bridge/en01_callbacks.h"
#include "enemies/en01.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_damage_check.h"
#include "enemies/en01_damage_states.h"
#include "enemies/en01_death_states.h"
#include "enemies/en01_effects.h"
#include "enemies/en01_stair_damage.h"
#include "enemies/zonzon_hits.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// One gkSetEffectTb call. The request is held by value, so a test can read it long after the
// caller's own block has gone. The offset means something only when has_offset is true; otherwise
// it stays zero.
struct Effect {
  EN01_EFFECT_REQUEST request;
  bool has_offset;
  NJS_VECTOR offset;
  ORVEK_ENEMY_WORK* link;
  std::int32_t joint;
};
// One effect_slot_write2 call. The tests judge the mask and the field block; the index is kept as
// passed and is not compared.
struct Fields {
  std::int32_t index;
  std::uint32_t mask;
  EN01_EFFECT_FIELDS f;
};
struct Blood {
  ORVEK_ENEMY_WORK* work;
  std::int32_t kind;
  NJS_VECTOR offset;
  std::int32_t angle;
  std::int32_t joint;  // the work's djnt_no at the call
};
// One blood_pool call. The block is kept as a bare address and compared with &en01_pool_a or
// &en01_pool_b, so its contents are not read here.
struct Pool {
  ORVEK_ENEMY_WORK* link;
  NJS_VECTOR at;
  std::int32_t angle;
  const void* block;
};

// What the recording family callbacks saw.
struct Log {
  std::vector<Effect> effects;
  std::vector<Fields> fields;
  std::vector<Blood> blood;
  std::vector<std::int32_t> body_blood;  // the kinds handed to gkEne_SetBlood
  std::vector<std::pair<ORVEK_ENEMY_WORK*, std::int32_t>> flesh;  // owner, kind
  std::vector<Pool> pools;
  std::vector<std::int32_t> san;  // joint
  std::vector<std::pair<ORVEK_ENEMY_WORK*, std::uint32_t>> colours;
  std::vector<std::pair<ORVEK_ENEMY_WORK*, std::uint32_t>> joint_flags;
  std::int32_t calc_calls = 0;
  // From here to ahead_number the members are inputs, not records: a test sets them before the
  // call and the callbacks hand them to the routine. With the defaults a water lookup hits at 12.5
  // and no stair is found.
  bool water_hit = true;
  float water_y = 12.5f;
  std::int32_t node_angle_y = 0;
  bool stair_found = false;
  ORVEK_WALL stair{};
  bool stair_ahead = false;
  ORVEK_WALL ahead{};
  std::int32_t ahead_number = 0;
  std::vector<std::int32_t> pads;
};
// The callbacks are lambdas without captures, as plain function pointers require, so this pointer
// is their only way to the rig's log. It names the newest rig: once a second rig is built in the
// same scope, calls on the first would be recorded in the second's log.
Log* g_log = nullptr;

// The family bound around a double: context, data record and callbacks
// that record; a main work with its record and an upper body with its own.
struct DamageRig {
  ServiceDouble d;
  Log log;
  ORVEK_EN01_CALLBACKS cb{};
  ORVEK_EN01_CONTEXT ctx{};
  ORVEK_EN01_DATA data{};
  ORVEK_ENEMY_WORK w{};
  EN01_EXP0 e{};
  ORVEK_ENEMY_WORK upper{};
  EN01_EXP0 ue{};

  // Binds the whole family before a test touches it: log pointer first, then callbacks, context,
  // data and service, then the work with its record. The bound context and data are members of the
  // rig, so they are valid only during its lifetime.
  DamageRig() {
    g_log = &log;
    cb.gkSetEffectTb = [](const void* r, const NJS_VECTOR* offset, ORVEK_ENEMY_WORK* link, std::int32_t joint) {
      Effect e{};
      // The callback receives an untyped pointer, so the bytes are copied into the typed request;
      // the caller's block must be at least that large.
      std::memcpy(&e.request, r, sizeof e.request);
      e.has_offset = offset != nullptr;
      if (offset) e.offset = *offset;
      e.link = link;
      e.joint = joint;
      g_log->effects.push_back(e);
      // The return value is the position in the log, counting from 0, so no call through this
      // double reports a failure to get an effect.
      return static_cast<std::int32_t>(g_log->effects.size() - 1);
    };
    cb.effect_slot_write2 = [](std::int32_t index, std::uint32_t mask, const void* f) {
      Fields x{index, mask, {}};
      std::memcpy(&x.f, f, sizeof x.f);
      g_log->fields.push_back(x);
    };
    cb.gkEne_SetBlood2 = [](ORVEK_ENEMY_WORK* w, std::int32_t kind, const NJS_VECTOR* p, std::int32_t a) {
      // The offset is dereferenced without a null check, so a caller must pass one. djnt_no is
      // read now because a routine may set it for this one call and change it for the next, as the
      // stump blood test shows with joints 9 and 1.
      g_log->blood.push_back({w, kind, *p, a, w->djnt_no});
    };
    cb.gkEne_SetBlood = [](ORVEK_ENEMY_WORK*, std::int32_t kind, const void*) { g_log->body_blood.push_back(kind); };
    cb.gkEne_SetNikuhenEffect = [](ORVEK_ENEMY_WORK* w, std::int32_t kind, const NJS_VECTOR*, const NJS_VECTOR*,
                                   std::int32_t) { g_log->flesh.emplace_back(w, kind); };
    cb.blood_pool = [](ORVEK_ENEMY_WORK* link, const NJS_VECTOR* at, std::int32_t angle, const void* block,
                       std::int32_t) {
      g_log->pools.push_back({link, *at, angle, block});
      return 1;
    };
    cb.gkEne_SetSanEffect = [](ORVEK_ENEMY_WORK*, std::int32_t joint, const void*) {
      g_log->san.push_back(joint);
      return 0;
    };
    cb.model_colour = [](ORVEK_ENEMY_WORK* w, std::uint32_t c) { g_log->colours.emplace_back(w, c); };
    cb.joint_flags_or = [](ORVEK_ENEMY_WORK* w, std::int32_t, std::uint32_t bits) {
      g_log->joint_flags.emplace_back(w, bits);
    };
    cb.line_hits_round_walls = [](const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR* out) {
      // Only y is written, and it is written even when the return value says there was no hit; x
      // and z keep what the caller put there.
      out->y = g_log->water_y;
      return g_log->water_hit ? 1 : 0;
    };
    cb.node_pose = [](ORVEK_ENEMY_WORK*, std::int32_t, NJS_VECTOR*, std::int32_t* angles) {
      // Only the second angle is supplied. The position and the other two angles are left
      // untouched, so a routine under test sees its own initial values there.
      if (angles) angles[1] = g_log->node_angle_y;
      return 1;
    };
    cb.gkEne_CalcDamage = [](ORVEK_ENEMY_WORK* w, const void* rows, const void* objects) {
      // Counts the call and then runs the real damage calculation over 21 weapon rows and 18
      // object rows. Tests of the full check therefore see damage booked from dam[], while the
      // count shows whether the check got this far.
      ++g_log->calc_calls;
      orvek_enemy_calc_damage(w, static_cast<const ORVEK_COMBAT_WEAPON_ROW*>(rows), 21,
                              static_cast<const ORVEK_COMBAT_OBJECT_ROW*>(objects), 18);
    };
    cb.floor_find_shape2_test = [](const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t) { return 0; };
    // The wall is copied out whether or not it counts as found; the return value alone tells the
    // caller to use it.
    cb.floor_find_shape2 = [](const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t, ORVEK_WALL* out) {
      *out = g_log->stair;
      return g_log->stair_found ? 1 : 0;
    };
    cb.stair_area_ahead = [](ORVEK_ENEMY_WORK*, float, ORVEK_WALL* out, std::int32_t* number) {
      *out = g_log->ahead;
      *number = g_log->ahead_number;
      return g_log->stair_ahead ? 1 : 0;
    };
    cb.gkAddSpeed = [](ORVEK_ENEMY_WORK* w, std::int32_t a) {
      // Moves against the sine and cosine of the angle, so at angle 0 a positive speed lowers pz.
      // The knock-back test relies on this to see a push as a change of z.
      w->px -= orvek::angle_sin(w->ay + a) * w->spd;
      w->pz -= orvek::angle_cos(w->ay + a) * w->spd;
    };
    cb.game_hook = [](std::int32_t code, std::int32_t, std::int32_t) {
      g_log->pads.push_back(code);
      return code;
    };
    ctx.callbacks = &cb;
    orvek_en01_fill_data(&data);
    orvek_en01_set_context(&ctx);
    orvek_en01_set_data(&data);
    // Keeps the written player where tests can read it and counts the writes, so a test can also
    // show that none took place.
    d.work.player_set = [](const ORVEK_ENEMY_PLAYER* p) {
      ServiceDouble::current->player = *p;
      ++ServiceDouble::current->player_writes;
    };
    // Every motion is 40 frames long here, which makes 39 the last frame. Tests that run a motion
    // to its end set or clamp the frame word to 39 << 16.
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 40; };
    // All joints start at the origin. A test that cares about a position overwrites single entries
    // after the rig is built.
    d.work_joints.assign(18, NJS_VECTOR{});
    d.object_count = 18;
    w.svc = &d.work;
    w.id = 1;
    w.flg = 0x1;
    w.exp0 = &e;
    // No shadow slot is held. The test that cuts the body in half depends on this value: it
    // expects the report that names slot -1.
    e.shadow_no = -1;
    e.kaidan_no = -1;
  }
  ~DamageRig() {
    // The bound pointers lead into this object, so they are cleared before its members go away.
    // When two rigs share a scope, the second is destroyed first and leaves nothing bound, which
    // is harmless only because the first is not used again.
    orvek_en01_set_context(nullptr);
    orvek_en01_set_data(nullptr);
    g_log = nullptr;
  }
  // Joins the upper body: linked (flg 0x80), its own record with bit 31.
  void join_upper() {
    upper.svc = &d.work;
    upper.id = 1;
    // These are assignments, not additions, so join first and set other bits of flg or of the
    // record's flag afterwards.
    upper.flg = 0x81;
    upper.exp0 = &ue;
    // The link runs both ways: the upper body finds the main work through lkwkp, and the main work
    // finds the upper body through exp1. Without this call both pointers stay null.
    upper.lkwkp = &w;
    ue.flag = kEn01FlagUpperBody;
    w.exp1 = &upper;
  }
  // Packs the four mode bytes with mode0 lowest, so a single comparison covers the whole state.
  // 0x6030003 reads as mode0 3, mode1 0, mode2 3, mode3 6. Each byte is widened before its shift
  // so that the top one cannot run into a sign bit.
  std::uint32_t mode_word() const {
    return w.mode0 | (std::uint32_t{w.mode1} << 8) | (std::uint32_t{w.mode2} << 16) | (std::uint32_t{w.mode3} << 24);
  }
};

bool has(const ServiceDouble& d, const std::string& text) { return enemy_test::reported(d).contains(text); }

// ---------------------------------------------------------------- effects

TEST(En01Effects, FireKindLightsItsPartsOnceWithTheirJointsOffsetsAndWaterHeight) {
  DamageRig r;
  // Three draws for three parts: each part takes one number and both of its effects share it.
  r.d.randoms = {7, 8, 9};
  gkEne01_LinkFireEffect(&r.w, 8);
  // Kind 8: parts 11, 10, 13 on joints 5, 4, 7; two effects each (sub-kinds 0, 1).
  const std::int32_t joints[3] = {5, 4, 7};
  const float sizes[3] = {3.0f, 2.0f, 2.0f};
  const float thirds[3] = {1.5f, 1.0f, 1.0f};
  ASSERT_EQ(r.log.effects.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const Effect& fx = r.log.effects[i];
    EXPECT_EQ(fx.request.group, 1u);
    EXPECT_EQ(fx.request.id, 352);
    EXPECT_EQ(fx.request.kind, static_cast<std::int32_t>(i % 2));
    EXPECT_EQ(fx.request.scale[0], sizes[i / 2]);
    EXPECT_EQ(fx.request.scale[1], sizes[i / 2]);
    EXPECT_EQ(fx.joint, joints[i / 2]);
    EXPECT_EQ(fx.link, &r.w);
    ASSERT_TRUE(fx.has_offset);
    const Fields& f = r.log.fields[i];
    EXPECT_EQ(f.mask, 194u);
    float third, water;
    // The fields hold raw words, so the bits are copied into a float rather than converted.
    std::memcpy(&third, &f.f.vec[0], 4);
    std::memcpy(&water, &f.f.word_60, 4);
    EXPECT_EQ(third, thirds[i / 2]);
    // Bit 0x100000 of stflg is clear in this test, so the water height is the fixed -500 and the
    // double's 12.5 is not used.
    EXPECT_EQ(water, -500.0f);
    // The draws 7, 8 and 9 leave 2, 3 and 4 after the remainder by 5. i / 2 turns the six effects
    // into part numbers 0, 0, 1, 1, 2, 2.
    EXPECT_EQ(f.f.words[0], static_cast<std::uint32_t>((7 + i / 2) % 5));
  }
  EXPECT_EQ(r.log.effects[0].offset.y, -1.0f);  // part 11 hangs 1.0 below joint 5
  // One bit per burning part. This mask is what makes the repeated call below add nothing.
  EXPECT_EQ(r.e.fire_mask, (1u << 11) | (1u << 10) | (1u << 13));

  gkEne01_LinkFireEffect(&r.w, 8);
  EXPECT_EQ(r.log.effects.size(), 6u) << "every part already burns";
  gkEne01_LinkFireEffect(&r.w, 9);  // parts 8, 10, 13: only 8 is new
  // Six effects from before plus two for part 8. Parts 10 and 13 already have their bits, so the
  // new pair starts at index 6.
  ASSERT_EQ(r.log.effects.size(), 8u);
  EXPECT_EQ(r.log.effects[6].joint, 2);
}

TEST(En01Effects, FireUnderWaterStopsAtTheSurfaceAndBadInputReports) {
  {
    DamageRig r;
    // This bit makes the routine ask for the water surface, so the height in the fields becomes
    // the double's 12.5 instead of -500.
    r.w.stflg = 0x100000;
    gkEne01_LinkFireEffect(&r.w, 0);
    ASSERT_EQ(r.log.fields.size(), 14u);
    float water;
    std::memcpy(&water, &r.log.fields[0].f.word_60, 4);
    EXPECT_EQ(water, 12.5f);
  }
  // Each row breaks one thing. Besides the report, a refused call must leave no effect and no bit
  // in fire_mask; a stray bit would keep that part from being lit later.
  struct Case {
    const char* name;
    std::int32_t kind;
    bool water_service;
    bool data;
    const char* text;
  } const cases[] = {
      {"kind past 11", 12, true, true, "gkEne01_LinkFireEffect: type ausserhalb (en01:11265)"},
      {"negative kind", -1, true, true, "gkEne01_LinkFireEffect: type ausserhalb (en01:11265)"},
      {"no water service", 0, false, true, "gkCheckL2Water (hitchk:5561)"},
      {"no data record", 0, true, false, "en01_fire_tbl (en01:1007)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DamageRig r;
    // Set for every row, because without it the routine would not look for water and the missing
    // service would go unnoticed.
    r.w.stflg = 0x100000;
    // Clearing the member after binding still works, since the context holds a pointer to this
    // callback table.
    if (!c.water_service) r.cb.line_hits_round_walls = nullptr;
    if (!c.data) orvek_en01_set_data(nullptr);
    gkEne01_LinkFireEffect(&r.w, c.kind);
    EXPECT_TRUE(has(r.d, c.text));
    EXPECT_TRUE(r.log.effects.empty());
    EXPECT_EQ(r.e.fire_mask, 0u);
  }
}

TEST(En01Effects, MouthBloodOnTheListedFramesOnly) {
  struct Case {
    std::int32_t motion, frame;
    std::vector<std::int32_t> kinds;
  } const cases[] = {
      {111, 9, {1}},     // column 1: the kind-1 blood only
      {8, 28, {1, 4}},   // column 0 adds the kind-4 blood
      {8, 29, {}},       // not listed
      {46, 32, {1}},     //
      {111, -1, {}},     // -1 marks an unused column, never a frame
      {7, 28, {}},       // motion without a row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.motion) + "/" + std::to_string(c.frame));
    DamageRig r;
    r.w.mtn_no = c.motion;
    // Wider than 16 bits on purpose. The kind-4 blood must carry only the low half, 0x2345, while
    // kind 1 carries angle 0.
    r.w.ay = 0x12345;
    gkEne01_MouthBlood(&r.w, c.frame);
    ASSERT_EQ(r.log.blood.size(), c.kinds.size());
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      // The order counts as well as the set: on motion 8, frame 28, kind 1 must come before kind
      // 4.
      EXPECT_EQ(r.log.blood[i].kind, c.kinds[i]);
      EXPECT_EQ(r.log.blood[i].joint, 11);
      EXPECT_EQ(r.log.blood[i].offset.z, -1.8f);
      EXPECT_EQ(r.log.blood[i].angle, c.kinds[i] == 4 ? 0x2345 : 0);
    }
  }
}

TEST(En01Effects, FlyingCapSetsTheCapsFlightAndIsSilentWithoutACap) {
  {
    DamageRig r;
    gkEne01_FlyingCap(&r.w, 1);
    EXPECT_TRUE(r.d.all_reports().empty());
    EXPECT_TRUE(r.log.joint_flags.empty());
  }
  DamageRig r;
  ORVEK_ENEMY_WORK cap{};
  // Starts out joined (0x80) like an upper body. The flight must clear that bit and leave 0x1, so
  // the cap moves on its own.
  cap.flg = 0x81;
  r.e.cap = &cap;
  r.w.ay = 0x1000;
  r.w.flr_no = 3;
  r.log.node_angle_y = 0x200;
  gkEne01_FlyingCap(&r.w, 4);
  EXPECT_EQ(cap.flg, 0x1u);
  // The body's facing plus half a turn plus the node's own angle: 4096 + 32768 + 512 = 37376.
  EXPECT_EQ(cap.family_652[1], 0x1000 + 32768 + 0x200);
  EXPECT_EQ(cap.family_652[2], 6144);
  EXPECT_EQ(cap.family_652[0], 2048);
  EXPECT_EQ(cap.family_652[3], 0);
  EXPECT_EQ(cap.dpx, 0.6f);
  // The cap starts with no floor of its own, so it takes the body's floor number.
  EXPECT_EQ(cap.flr_no, 3);
  EXPECT_EQ(cap.mode0, 3);
  ASSERT_EQ(r.log.joint_flags.size(), 1u);
  EXPECT_EQ(r.log.joint_flags[0].first, &cap);
  EXPECT_EQ(r.log.joint_flags[0].second, 0x3u);

  // Table number 4 worked above, so 5 is the first one past the end; it must be reported rather
  // than read.
  gkEne01_FlyingCap(&r.w, 5);
  EXPECT_TRUE(has(r.d, "gkEne01_FlyingCap: tbl_no ausserhalb (en01:11907)"));
}

// The facing a stair must run away from to count as behind: within 6144
// angle units of straight behind. Expectations from a numpy float32
// reference of the dot-product test (margins of about 2e-4 around the
// boundary).
TEST(En01Effects, StairBehindWithin33point75DegreesOfStraightBack) {
  // Code 0 centres on 32768 and code 1 on 16384. With 6144 either way the limits for code 0 are
  // 26624 and 38912, so 38908 passes and 38916 fails. For code 1 they are 10240 and 22528. The
  // nearest rows lie only 4 units from a limit, so even a small change of the threshold shows.
  struct Case {
    std::uint8_t code;
    std::int32_t ay;
    std::int32_t expect;
  } const cases[] = {
      {0, 32768, 1}, {0, 38868, 1}, {0, 26668, 1}, {0, 38908, 1}, {0, 26628, 1}, {0, 38916, 0}, {0, 26620, 0},
      {0, 38968, 0}, {0, 49152, 0}, {1, 16384, 1}, {1, 22524, 1}, {1, 10244, 1}, {1, 22532, 0}, {1, 10236, 0},
      {1, 32768, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.ay));
    DamageRig r;
    r.log.stair_found = true;
    r.log.stair.group2 = c.code;
    r.w.ay = c.ay;
    EXPECT_EQ(gkEne01_StairBehind(&r.w), c.expect);
  }
  DamageRig r;
  r.log.stair_found = true;
  // A stair code without an entry in the angle table: the routine reports it and answers 0, as if
  // no stair were behind.
  r.log.stair.group2 = 4;
  EXPECT_EQ(gkEne01_StairBehind(&r.w), 0);
  EXPECT_TRUE(has(r.d, "kaidan_ang[prm2] ausserhalb (en01:11545)"));
  // The facing and code set next would count as behind, as the first row of the table shows, so
  // the 0 can only come from the missing stair area.
  r.log.stair_found = false;
  r.log.stair.group2 = 0;
  r.w.ay = 32768;
  EXPECT_EQ(gkEne01_StairBehind(&r.w), 0) << "no stair area";
}

TEST(En01Effects, LimbChunksBodyBurstAndStumpBlood) {
  DamageRig r;
  // Three different coordinates, so a mixed-up axis shows: y becomes 2 + 1 = 3 and z becomes 3 - 1
  // = 2.
  r.d.work_joints[6] = {1.0f, 2.0f, 3.0f};
  gkEne01_LimbChunks(&r.w, 6);
  // One splash (5/2) and 24 chunks (363/3), all at the joint point moved by (0, 1, -1).
  ASSERT_EQ(r.log.effects.size(), 25u);
  EXPECT_EQ(r.log.effects[0].request.id, 5);
  EXPECT_EQ(r.log.effects[0].request.kind, 2);
  EXPECT_EQ(r.log.effects[0].request.scale[0], 1.5f);
  for (std::size_t i = 1; i < 25; ++i) {
    EXPECT_EQ(r.log.effects[i].request.id, 363);
    EXPECT_EQ(r.log.effects[i].request.kind, 3);
    EXPECT_EQ(r.log.effects[i].request.position[1], 3.0f);
    EXPECT_EQ(r.log.effects[i].request.position[2], 2.0f);
  }
  EXPECT_EQ(r.log.fields.size(), 24u);
  EXPECT_EQ(r.log.fields[0].mask, 126u);
  EXPECT_EQ(r.log.flesh.size(), 4u);

  r.log.effects.clear();
  r.log.flesh.clear();
  ORVEK_ENEMY_WORK lower{};
  // The burst needs the linked work and owns its flesh through it. The logs are not cleared
  // between the two calls, so the exact counts below also show that the refused call emitted
  // nothing.
  r.w.lkwkp = nullptr;
  gkEne01_BodyBurst(&r.w);
  EXPECT_TRUE(has(r.d, "en01:lkwkp fehlt (en01:11097)"));
  r.w.lkwkp = &lower;
  gkEne01_BodyBurst(&r.w);
  // 16 chunks (363/5) and 4 x 2 sprays (370/7 then 370/6).
  ASSERT_EQ(r.log.effects.size(), 24u);
  EXPECT_EQ(r.log.effects[0].request.kind, 5);
  // Indices 0 to 15 are the chunks; the sprays follow in pairs, kind 7 on even indices and kind 6
  // on odd ones, with the first pair checked.
  EXPECT_EQ(r.log.effects[16].request.id, 370);
  EXPECT_EQ(r.log.effects[16].request.kind, 7);
  EXPECT_EQ(r.log.effects[17].request.kind, 6);
  EXPECT_EQ(r.log.flesh.size(), 4u);
  for (const auto& [owner, kind] : r.log.flesh) {
    EXPECT_EQ(owner, &lower);
    EXPECT_EQ(kind, 4);
  }

  r.log.blood.clear();
  r.d.randoms = {0x40000000};  // a draw of 1/2: x = 0
  gkEne01_StumpBlood(&r.w, &lower, 1);
  ASSERT_EQ(r.log.blood.size(), 2u);
  EXPECT_EQ(r.log.blood[0].joint, 9);
  EXPECT_EQ(r.log.blood[1].joint, 1);
  EXPECT_EQ(r.log.blood[0].offset.x, 0.0f);
  EXPECT_EQ(r.log.blood[0].work, &lower);
}

// ----------------------------------------------------------- damage check

// The check's decision table on a moving type-0 enemy: weapon, the
// threshold bit, hit points and a few conditions give one mode word.
TEST(En01DamageCheck, ReactionsByWeaponAndThreshold) {
  // dmflg bit 0x1 is the threshold and, by the first rows, 0x4 marks a hit from the front. An
  // expected 0x20003 means mode0 3, mode1 0 and mode2 2. The starting word is 0x101, so a row
  // expecting 0x101 says that the state was left alone.
  struct Case {
    const char* name;
    std::int32_t weapon;
    std::uint32_t dmflg;
    std::int32_t hp = 50;
    std::uint32_t flg2 = 0;
    std::uint32_t expect;
  } const cases[] = {
      {"weapon 11 below the threshold", 11, 0x0, 50, 0, 0x20003},
      {"weapon 11 at the threshold, from behind", 11, 0x1, 50, 0, 0x30003},
      {"weapon 11 at the threshold, from the front", 11, 0x5, 50, 0, 0x40003},
      {"weapon 17 below the threshold", 17, 0x0, 50, 0, 0x30003},
      {"weapon 17 at the threshold", 17, 0x1, 50, 0, 0x30003},
      {"weapon 17 at the threshold, leg hit, front", 17, 0x5, 50, 0x4, 0x40003},
      {"weapon 18 below the threshold", 18, 0x0, 50, 0, 0x100003},
      {"weapon 2 at the threshold", 2, 0x1, 50, 0, 0x30003},
      {"negative hit points force the reaction", 17, 0x0, -3, 0, 0x30003},
      {"weapon past the table reacts not at all", 40, 0x0, 50, 0, 0x101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DamageRig r;
    r.w.mode0 = 1;
    r.w.mode1 = 1;
    r.w.wpnr_no = c.weapon;
    r.w.dmflg = c.dmflg;
    r.w.hp = c.hp;
    r.w.flg2 = c.flg2;
    // Any motion but 13 will do here; that one has reactions of its own, tested further down.
    r.w.mtn_no = 2;
    gkEne01_DmgCheckType00(&r.w);
    EXPECT_EQ(r.mode_word(), c.expect);
  }
}

TEST(En01DamageCheck, LegComesOffBeforeTheHeadTestOnlyForLegWeapons) {
  {
    DamageRig r;
    r.w.mode0 = 1;
    r.w.wpnr_no = 11;
    // Enough stored damage for weapon 11 to take the leg. The same 50 stays in place under weapon
    // 3 below, so the weapon decides as well as the amount.
    r.e.leg_dam[0] = 50;
    r.e.head_dam = 7;  // would burst the head
    r.w.hp = 40;
    gkEne01_DmgCheckType00(&r.w);
    EXPECT_EQ(r.mode_word(), 0x30003u);
    // -1 marks a lost limb, and the damage booking tests below show that such a limb collects
    // nothing more.
    EXPECT_EQ(r.e.leg_dam[0], -1);
    EXPECT_EQ(r.e.head_dam, 7) << "the check ended before the head test";
    EXPECT_EQ(r.w.hp, 40);
    EXPECT_EQ(r.log.effects.size(), 25u) << "the limb's chunks";
  }
  {
    DamageRig r;
    r.w.mode0 = 1;
    r.w.wpnr_no = 11;
    r.e.leg_dam[1] = 60;
    // Same weapon and hit points as in the block above, where they stayed at 40; only the type
    // makes a lost leg fatal.
    r.w.type = 12;
    r.w.hp = 40;
    gkEne01_DmgCheckType00(&r.w);
    EXPECT_EQ(r.e.leg_dam[1], -1);
    EXPECT_EQ(r.w.hp, -1) << "type 12 dies of a lost leg";
  }
  {
    DamageRig r;
    r.w.mode0 = 1;
    r.w.mode1 = 1;
    r.w.wpnr_no = 3;
    r.e.leg_dam[0] = 50;
    gkEne01_DmgCheckType00(&r.w);
    EXPECT_EQ(r.e.leg_dam[0], 50) << "weapon 3 never takes a leg";
    EXPECT_EQ(r.mode_word(), 0x101u) << "no reaction below the threshold";
    EXPECT_TRUE(r.e.flag & kEn01FlagNoReaction);
  }
  {
    DamageRig r;  // the head bursts and the check goes on
    r.join_upper();
    r.w.mode0 = 1;
    r.w.wpnr_no = 19;
    // Joint 11 is the head. head_dam starts at 0, so the burst comes from the weapon and the joint
    // rather than from stored damage.
    r.w.djnt_no = 11;
    r.w.hp = 40;
    gkEne01_DmgCheckType00(&r.w);
    EXPECT_EQ(r.e.head_dam, -1);
    EXPECT_EQ(r.w.hp, -1);
    // The upper body has its own hit points, so the death must be written to both works or the
    // torso would outlive the legs.
    EXPECT_EQ(r.upper.hp, -1);
    ASSERT_FALSE(r.log.effects.empty());
    EXPECT_EQ(r.log.effects[0].request.id, 356);
    EXPECT_EQ(r.mode_word(), 0x30003u) << "negative hit points force the reaction";
  }
}

TEST(En01DamageCheck, HitInTheMiddleOfMotion13FromBehindReplaysItBackwardAtHalfSpeed) {
  DamageRig r;
  r.join_upper();
  r.w.mode0 = 1;
  r.w.wpnr_no = 3;
  r.w.dmflg = 0x1;
  r.w.mtn_no = 13;
  // The frame word keeps whole frames in its upper 16 bits. mtn_add uses the same scale: 0x10000
  // is one frame per tick and -0x8000 half a frame backward.
  r.w.frm_no = 20 << 16;
  r.w.mtn_add = 0x10000;
  // The upper body's motions are numbered 200 above the main work's: 13 pairs with 213, and below
  // 24 with 224 and 37 with 237.
  r.upper.mtn_no = 213;
  r.w.ay = 1234;
  gkEne01_DmgCheckType00(&r.w);
  EXPECT_EQ(r.mode_word(), 0x6030003u);
  EXPECT_EQ(r.w.mtn_no, 13);
  EXPECT_EQ(r.w.frm_no, 20 << 16) << "the running motion keeps its frame";
  EXPECT_EQ(r.w.mtn_add, -0x8000);
  EXPECT_TRUE(r.w.mtn_md & 0x8);
  EXPECT_EQ(r.upper.mtn_add, -0x8000);
  EXPECT_EQ(r.upper.mode2, 3);
  EXPECT_EQ(r.upper.mode3, 6);
  // The check consumes the threshold bit once it has chosen a reaction.
  EXPECT_EQ(r.w.dmflg & 0x1u, 0u);
  // The facing at the moment of the hit is kept in the state's work area.
  EXPECT_EQ(static_cast<std::int32_t>(r.w.family_180[1]), 1234);

  // Frames 36-59 from behind: motion 11 from frame 18, sub-state 6.
  DamageRig s;
  // Building the second rig has rebound the family to it, so the first one must not be driven from
  // here on.
  s.w.mode0 = 1;
  s.w.wpnr_no = 3;
  s.w.dmflg = 0x1;
  s.w.mtn_no = 13;
  s.w.frm_no = 40 << 16;
  s.e.flag = 0x9;
  gkEne01_DmgCheckType00(&s.w);
  EXPECT_EQ(s.mode_word(), 0x1030003u);
  EXPECT_EQ(s.w.mtn_no, 11);
  EXPECT_EQ(s.w.frm_no, 18 << 16);
  EXPECT_EQ(s.w.hokan_count, 10);
  // The low four bits are replaced, not added to: 0x9 goes in and exactly 0x6 must come out, so
  // the old bits have to be cleared first.
  EXPECT_EQ(s.e.flag & 0xFu, 0x6u);
  EXPECT_TRUE(s.w.flg & 0x40000u);
}

TEST(En01DamageCheck, OnlyWeakEnemiesBiteBack) {
  for (const std::int32_t hp : {1, 25}) {
    SCOPED_TRACE(hp);
    DamageRig r;
    r.w.mode0 = 1;
    r.w.mode1 = 1;
    r.w.wpnr_no = 3;  // may bite
    r.w.hp = hp;
    gkEne01_DmgCheckType00(&r.w);
    // Mode2 6 is the bite state that gkEne01_DG06 runs. The next two checks rule out its side
    // effects: no write to the player and no hold flag.
    EXPECT_NE(r.mode_word(), 0x60003u);
    EXPECT_EQ(r.d.player_writes, 0);
    EXPECT_FALSE(r.e.flag & kEn01FlagHoldsPlayer);
  }
}

TEST(En01DamageCheck, StairsDecideTheFall) {
  {
    DamageRig r;  // a stair edge under a knock-down: off the ledge
    r.w.mode0 = 1;
    r.w.wpnr_no = 11;
    r.w.dmflg = 0x1;
    r.log.stair_found = true;
    r.log.stair.group2 = 0;
    // Stair code 0 needs a facing between 26624 and 38912 to count as behind. 0x1000 is 4096, far
    // outside, so the fall goes to the ledge state 14.
    r.w.ay = 0x1000;
    gkEne01_DmgCheckType00(&r.w);
    EXPECT_EQ(r.w.mode2, 14);
  }
  {
    DamageRig r;  // falling back down a stair from behind
    r.w.mode0 = 1;
    r.w.wpnr_no = 11;
    r.w.dmflg = 0x1;
    r.w.py = 10.0f;
    r.w.flr_no = 2;
    r.w.ay = 0x4000;
    r.log.stair_ahead = true;
    r.log.ahead.kind = 1;
    r.log.ahead.group1 = 2;
    // For a stair ahead this byte is the number of steps. Six gives the long tumble, state 8;
    // three, in a later test, gives the short fall, state 7.
    r.log.ahead.group2 = 6;
    r.log.ahead_number = 5;
    gkEne01_DmgCheckType00(&r.w);
    EXPECT_EQ(r.w.mode2, 8) << "six steps: the long tumble";
    EXPECT_EQ(r.e.stair_step, 6);
    EXPECT_EQ(r.e.stair_flr, 2);
    EXPECT_EQ(r.e.kaidan_no, 5);
    EXPECT_TRUE(r.e.flag & kEn01FlagStairFall);
    EXPECT_FALSE(r.e.flag & kEn01FlagStairFloorDown);
    float height;
    // The work area is made of plain words, so the height is recovered by copying its bits.
    std::memcpy(&height, &r.w.family_144[1], 4);
    EXPECT_EQ(height, -2.0f);
    // The remaining turn to 32768 is split into five parts: (32768 - 16384) / 5 = 3276. The
    // division drops the fraction, so five parts fall 4 units short of the target.
    EXPECT_EQ(static_cast<std::int32_t>(r.w.family_180[1]), (32768 - 0x4000) / 5);
  }
}

TEST(En01DamageCheck, TheCheckRunsOnlyOnHitLooseMainWorks) {
  // Of the flag bits, 0x4 means hit, 0x2 dead and 0x80 joined. 0x5 is the one combination here
  // that is checked, and type 10 is passed over even then.
  struct Case {
    const char* name;
    std::uint32_t flg;
    std::uint16_t type;
    std::int32_t calls;
  } const cases[] = {
      {"hit main work", 0x5, 0, 1},    {"not hit", 0x1, 0, 0},      {"dead", 0x7, 0, 0},
      {"joined upper body", 0x85, 0, 0}, {"type 10", 0x5, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DamageRig r;
    r.w.flg = c.flg;
    r.w.type = c.type;
    r.w.wpnr_no = 3;
    r.w.dam[9] = 10;
    gkEne01_DmgCheck(&r.w);
    EXPECT_EQ(r.log.calc_calls, c.calls);
  }
}

TEST(En01DamageCheck, FullCheckBooksDamageAndCopiesTheReactionToTheUpperBody) {
  DamageRig r;
  r.join_upper();
  r.w.flg = 0x5;
  r.w.mode0 = 1;
  r.w.mode1 = 1;
  r.w.hp = 60;
  r.w.wpnr_no = 11;
  // Node 9 is the torso. The 12 points take 60 down to 48 on both works and are also added to
  // torso_dam.
  r.w.dam[9] = 12;
  // Bit 0x1 is clear, so this is weapon 11 below the threshold, the same case as the first row of
  // the decision table: 0x20003.
  r.w.dmflg = 0x10;
  r.w.dvx = 0.0f;
  r.w.dvz = -1.0f;
  gkEne01_DmgCheck(&r.w);
  EXPECT_EQ(r.w.hp, 48);
  EXPECT_EQ(r.upper.hp, 48);
  EXPECT_EQ(r.e.torso_dam, 12);
  EXPECT_EQ(r.w.djnt_no, 9);
  EXPECT_EQ(r.mode_word(), 0x20003u);
  EXPECT_EQ(r.upper.mode0, 3);
  EXPECT_EQ(r.upper.mode2, 2);
  EXPECT_TRUE(r.w.flg & 0x40u);
  EXPECT_TRUE(r.e.flag & kEn01FlagNoticed);
  EXPECT_TRUE(r.e.flag & kEn01FlagHitNow);
}

// ---------------------------------------------------------- damage booking

TEST(En01DamageAdd, HighestHitNodeWinsAndLostLegsBookNothing) {
  DamageRig r;
  r.w.dm_wpn = 3;
  r.w.dam[2] = 5;
  r.w.dam[9] = 7;
  r.w.dam[16] = 3;
  r.e.leg_dam[1] = -1;  // lost: nodes 2-4 add nothing
  r.w.hp = 30;
  r.w.dm_sum = 15;
  gkEne01_DamageAdd(&r.w);
  // Highest means the node number, not the damage: node 16 wins with 3 points although node 9 took
  // 7.
  EXPECT_EQ(r.w.djnt_no, 16);
  EXPECT_EQ(r.e.leg_dam[1], -1);
  EXPECT_EQ(r.e.torso_dam, 7);
  EXPECT_EQ(r.e.arm_dam[0], 3);
  EXPECT_FALSE(r.e.flag2 & 0x4u) << "damage on a lost leg is no leg hit";
  // Hit points lose the whole sum of 15, including the 5 points on the lost leg; only the limb's
  // own counter ignores them.
  EXPECT_EQ(r.w.hp, 15);

  DamageRig s;
  s.w.dm_wpn = 3;
  s.w.dam[6] = 4;
  s.w.dm_sum = 4;
  gkEne01_DamageAdd(&s.w);
  EXPECT_EQ(s.e.leg_dam[0], 4);
  EXPECT_TRUE(s.e.flag2 & 0x4u);
}

TEST(En01DamageAdd, FlameWeaponLightsLegKindsAfterALegHit) {
  struct Case {
    // Nodes 3 and 7 choose the leg kinds. Node 2 is on the same leg as 3 and still gets the body
    // kinds, so the choice depends on the node and not just on the leg.
    std::int32_t node;
    bool leg_kinds;
  } const cases[] = {{3, true}, {7, true}, {2, false}, {9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    DamageRig r;
    r.e.leg_dam[1] = -1;  // a lost leg still counts as a leg hit for the fire
    r.w.dm_wpn = 14;      // flame weapon (0x1000)
    r.w.dam[c.node] = 2;
    r.w.dm_sum = 2;
    gkEne01_DamageAdd(&r.w);
    // Kinds 8-11 set parts 10 and 13 and none of 0-3; kinds 4-7 set 0-3.
    if (c.leg_kinds) {
      EXPECT_EQ(r.e.fire_mask & 0xFu, 0u);
      EXPECT_TRUE(r.e.fire_mask & (1u << 10));
      EXPECT_TRUE(r.e.fire_mask & (1u << 13));
    } else {
      EXPECT_EQ(r.e.fire_mask & 0xFu, 0xFu);
    }
    EXPECT_TRUE(r.e.flag & kEn01FlagFireLinked);
    EXPECT_TRUE(r.log.colours.empty()) << "only a charring weapon colours the body";
  }
  DamageRig r;
  ORVEK_ENEMY_WORK cap{};
  cap.flg = 0x81;
  r.e.cap = &cap;
  r.w.dm_wpn = 18;  // 0x6000: burns and chars
  r.w.dam[9] = 1;
  r.w.dm_sum = 1;
  gkEne01_DamageAdd(&r.w);
  EXPECT_EQ(r.e.mat_col, 0xFF000000u);
  EXPECT_TRUE(r.w.mdflg & 0x400u);
  EXPECT_TRUE(cap.mdflg & 0x400u);
  // No upper body is joined here, so the two calls fit the body and its cap. The cap is a separate
  // work and has to be coloured itself.
  ASSERT_EQ(r.log.colours.size(), 2u);
}

TEST(En01DamageAdd, BloodSprayAtMostOncePerTenFrames) {
  DamageRig r;
  r.w.dm_wpn = 15;  // 0x8000
  r.w.dam[9] = 1;
  for (int frame = 0; frame < 25; ++frame) {
    gkEne01_DamageAdd(&r.w);
    // The booking only tests and sets the counter. Without this countdown the spray would appear
    // once and not return; with it, frame 0 blocks frames 1 to 9 and frame 10 sprays again.
    if (r.e.addblood_ct > 0) --r.e.addblood_ct;  // the family's frame counts it down
  }
  EXPECT_EQ(r.log.san.size(), 3u);  // frames 0, 10 and 20
  EXPECT_EQ(r.log.san[0], 9);
}

// A living enemy hit on a limb bleeds the kind of blood word 2 of its
// weapon's row names (the handgun's 7 throws particles as well as the
// splash); a weapon whose row says "no blood" draws none.
TEST(En01Effects, AHitBleedsTheKindOfItsWeaponsRow) {
  const struct {
    std::int16_t weapon;
    std::vector<std::int32_t> kinds;
  } cases[] = {{2, {3}}, {3, {7}}, {8, {7}}, {13, {3}}, {14, {1}}, {17, {}}};
  for (const auto& c : cases) {
    DamageRig r;
    r.w.wpnr_no = c.weapon;
    r.w.djnt_no = 4;
    // Must be above zero: the routine is being asked about a living enemy here.
    r.w.hp = 10;
    gkEne01_SetBlood(&r.w, 0);
    EXPECT_EQ(r.log.body_blood, c.kinds) << "weapon " << c.weapon;
  }
}

TEST(En01DamageAdd, ASeveredHeadStaysSevered) {
  DamageRig r;
  r.e.head_dam = -1;
  r.w.dm_wpn = 3;
  r.w.dam[11] = 5;
  r.w.dm_sum = 5;
  gkEne01_DamageAdd(&r.w);
  EXPECT_EQ(r.e.head_dam, -1) << "a lost head takes no damage (it would burst again)";
  r.e.head_dam = 2;
  // The same 5 points are still in dam[], so the second booking adds them again: 2 + 5 = 7. The
  // call above left -1 alone, where adding would have given 4.
  gkEne01_DamageAdd(&r.w);
  EXPECT_EQ(r.e.head_dam, 7);
}

// ----------------------------------------------------------- damage states

std::vector<std::pair<std::int32_t, std::int32_t>> g_stair_flags;
// Global because the service callbacks cannot capture; each case resets it before driving the
// state.
int g_ground_calls = 0;

TEST(En01DamageStates, StairFallReleasesTheFlagItReserved) {
  DamageRig r;
  // The list outlives the rig, so it is emptied before the first reservation is recorded.
  g_stair_flags.clear();
  r.d.work.gkSetUseKaidanFlag = [](std::int32_t n, std::int32_t on) { g_stair_flags.emplace_back(n, on); };
  r.d.work.floor_level = [](float) { return 0; };
  r.w.mode0 = 1;
  r.w.wpnr_no = 11;
  r.w.dmflg = 0x1;
  r.w.flr_no = 1;
  r.log.stair_ahead = true;
  r.log.ahead.kind = 1;
  r.log.ahead.group2 = 3;
  r.log.ahead_number = 9;
  gkEne01_DmgCheckType00(&r.w);
  ASSERT_EQ(r.w.mode2, 7) << "three steps: the short fall";
  for (int frame = 0; frame < 40 && r.w.mode2 == 7; ++frame) {
    // No motion player runs in this test, so the frame is set by hand. The limit of 40 frames
    // keeps a state that fails to finish from looping forever.
    r.w.frm_no = frame << 16;
    gkEne01_DG07(&r.w);
  }
  EXPECT_EQ(r.w.mode2, 4) << "lies down at the end";
  // Exactly one reservation, made by the check, and one release, made by the fall. A missing
  // release would leave stair 9 marked as in use; a second one could free it for somebody else's
  // fall.
  EXPECT_EQ(g_stair_flags, (std::vector<std::pair<std::int32_t, std::int32_t>>{{9, 1}, {9, 0}}));
  EXPECT_FALSE(r.e.flag & kEn01FlagStairFall);
}

// The ledge fall follows points along the fall to find the floor it lands
// on; a drop deeper than the points reach stops after 64 and keeps the floor.
TEST(En01DamageStates, LedgeFallLandingSearchIsBounded) {
  struct Case {
    const char* name;
    float ground;
    std::int8_t floor;
    int calls;
  } const cases[] = {
      {"ground 0.5 below: the sixth point passes under it", 9.5f, 7, 6},
      {"no ground within reach", 50.0f, 2, 64},
  };
  // Static, so that the lambda below can read it without a capture; it is assigned anew for each
  // case.
  static float ground = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DamageRig r;
    ground = c.ground;
    g_ground_calls = 0;
    r.d.work.ground_position = [](const NJS_VECTOR*) {
      ++g_ground_calls;
      return ground;
    };
    r.d.work.floor_level = [](float) { return 7; };
    r.d.work_joints[0] = {0.0f, 10.0f, 0.0f};
    r.w.py = 10.0f;
    r.w.flr_no = 2;
    r.w.mode0 = 3;
    r.w.mode2 = 14;
    // A single call does the whole search and starts motion 11, so the count covers one search
    // only. Where no point lands, the floor stays 2 instead of the 7 that floor_level would give.
    gkEne01_DG14(&r.w);
    EXPECT_EQ(g_ground_calls, c.calls);
    EXPECT_EQ(r.w.flr_no, c.floor);
    EXPECT_EQ(r.w.mode3, 1);
    EXPECT_EQ(r.w.mtn_no, 11);
  }
}

// Runs a state n frames, advancing the frame word by mtn_add after each.
template <typename State>
void run(State state, ORVEK_ENEMY_WORK& w, int n) {
  for (int i = 0; i < n; ++i) {
    state(&w);
    w.frm_no += w.mtn_add;
  }
}

TEST(En01DamageStates, LooseUpperBodyWaitsTwentyFramesThenCrawlsOrDies) {
  for (const std::int32_t hp : {5, -1}) {
    SCOPED_TRACE(hp);
    DamageRig r;
    ORVEK_ENEMY_WORK& b = r.upper;
    r.join_upper();
    b.mode0 = 3;
    b.mode2 = 5;
    b.mode3 = 2;
    // Twenty calls count this down and stay in step 2; the twenty-first leaves. Only then do the
    // hit points decide between crawling as type 2 (mode0 1) and dying (mode0 4).
    b.ct0 = 20;
    b.hp = hp;
    for (int frame = 1; frame <= 20; ++frame) {
      gkEne01_DG05B(&b);
      ASSERT_EQ(b.mode3, 2) << frame;
    }
    gkEne01_DG05B(&b);
    EXPECT_EQ(b.mode3, 0);
    if (hp < 0) {
      EXPECT_EQ(b.mode0, 4);
      EXPECT_EQ(b.mode2, 2);
    } else {
      EXPECT_EQ(b.mode0, 1);
      EXPECT_EQ(b.mode2, 3);
      EXPECT_EQ(b.type, 2);
    }
  }
}

TEST(En01DamageStates, CutInHalfHandsTheTorsoItsOwnState) {
  DamageRig r;
  r.join_upper();
  r.w.mode0 = 3;
  r.w.mode2 = 5;
  // Bit 0x8 is set in advance so that its removal can be seen. The missing shadow slot is
  // reported, yet the state carries on with the rest of its work.
  r.w.flg = 0x9;
  gkEne01_DG05(&r.w);
  EXPECT_TRUE(has(r.d, "en01:Schattenslot -1 (en01:8878)"));
  EXPECT_EQ(r.w.mtn_no, 24);
  EXPECT_EQ(r.w.frm_no, 35 << 16);
  EXPECT_EQ(r.w.flg & 0x8u, 0u);
  EXPECT_EQ(r.e.torso_dam, -1);
  EXPECT_EQ(r.upper.mode2, 5);
  EXPECT_TRUE(r.ue.flag & kEn01FlagDamage0509);
  r.upper.mode3 = 0;
  // The two works are placed apart so that taking over the main work's position shows. The torso
  // must do this when it comes loose, since it no longer follows the legs.
  r.upper.px = 9.0f;
  r.w.px = 4.0f;
  gkEne01_DG05B(&r.upper);
  EXPECT_EQ(r.upper.mtn_no, 224);
  EXPECT_EQ(r.upper.px, 4.0f);
  EXPECT_EQ(r.upper.flg & 0x80u, 0u);
}

// The hit points are tested for being below zero, so 0 still catches the player. With -1 the bite
// is given up: state 10, the two player bits cleared and one pad call with code 15.
TEST(En01DamageStates, BiteBackCatchesWithZeroHitPointsAndFailsBelow) {
  for (const std::int32_t hp : {0, -1}) {
    SCOPED_TRACE(hp);
    DamageRig r;
    r.w.mode0 = 3;
    r.w.mode2 = 6;
    r.w.hp = hp;
    r.w.mtn_no = 33;
    r.w.frm_no = 26 << 16;
    r.w.mode3 = 1;
    r.d.player.flg = 0x10004;
    gkEne01_DG06(&r.w);
    if (hp == 0) {
      EXPECT_EQ(r.mode_word(), 0x02020002u);
      EXPECT_EQ(r.w.mtn_no, 86);
      EXPECT_EQ(r.w.ct0, 70);
      EXPECT_EQ(r.d.player.mode0, 4);
      EXPECT_EQ(r.d.player.mode3, 4);
      EXPECT_TRUE(r.e.flag & kEn01FlagHoldsPlayer);
    } else {
      EXPECT_EQ(r.mode_word(), 0x000A0003u);
      EXPECT_EQ(r.d.player.flg & 0x10004u, 0u);
      ASSERT_EQ(r.log.pads.size(), 1u);
      EXPECT_EQ(r.log.pads[0], 15);
    }
  }
}

TEST(En01DamageStates, BiteBackTurnsToThePlayer) {
  DamageRig r;
  r.w.mode0 = 3;
  r.w.mode2 = 6;
  r.w.hp = 3;
  // Facing and position differ by a quarter turn here, so a turn with the wrong sign would give
  // 0x4000. The tolerance of 1 allows for rounding in the angle.
  r.d.player.px = 10.0f;  // to the right: facing -x is 0x4000, so +x is 0xC000
  gkEne01_DG06(&r.w);
  EXPECT_EQ(r.w.mtn_no, 33);
  EXPECT_NEAR(r.w.ay, 0xC000, 1);
  EXPECT_EQ(r.w.mode3, 1);
}

TEST(En01DamageStates, LongStairTumbleLandsAfterItsSteps) {
  struct Case {
    std::uint8_t steps;
    int wraps_in_step2;
    float drop;
  } const cases[] = {{5, 0, 0.0f}, {8, 3, 4.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.steps));
    DamageRig r;
    r.w.mode0 = 3;
    r.w.mode2 = 8;
    r.w.py = 20.0f;
    r.e.stair_step = c.steps;
    r.e.stair_flr = 0;
    r.w.flr_no = 0;
    r.d.work.floor_level = [](float) { return 0; };
    r.e.flag = kEn01FlagStairFall;
    // The double's height table is shifted by two, so floor 0 is entry 2. The odd value shows that
    // the landing takes its height from the floor rather than from the steps fallen.
    r.d.floor_heights[2] = -7.0f;  // floor 0
    r.d.randoms = {1};             // rand % 3 != 0: a landing that lives
    gkEne01_DG08(&r.w);            // step 0 and the first step-1 frame
    ASSERT_EQ(r.w.mode3, 1);
    // The wrap bit is normally raised by the motion player. Here the test raises it for one call
    // and takes it away again, so every wrap is counted once.
    r.w.flg |= 0x2000000u;  // the motion wraps
    gkEne01_DG08(&r.w);
    r.w.flg &= ~0x2000000u;
    if (c.wraps_in_step2 == 0) {
      EXPECT_EQ(r.w.mode3, 3) << "lands at the first wrap";
    } else {
      ASSERT_EQ(r.w.mode3, 2);
      // The steps beyond five are left for the loop: 8 - 5 = 3. With five steps nothing is left
      // and the landing starts at once.
      EXPECT_EQ(r.w.ct0, 3);
      std::vector<float> heights;
      for (int wrap = 0; wrap < c.wraps_in_step2; ++wrap) {
        ASSERT_EQ(r.w.mode3, 2);
        gkEne01_DG08(&r.w);
        r.w.flg |= 0x2000000u;
        const float before = r.w.py;
        gkEne01_DG08(&r.w);
        r.w.flg &= ~0x2000000u;
        heights.push_back(before - r.w.py);
      }
      EXPECT_EQ(heights[0], 2.0f);
      EXPECT_EQ(heights[1], 2.0f);
      // Only the first two drops are compared with 2.0, because the third wrap ends in the
      // landing, which puts the body straight on the floor height.
      EXPECT_EQ(r.w.mode3, 3);
    }
    EXPECT_EQ(r.w.mtn_no, 76);
    EXPECT_EQ(r.w.py, -7.0f);
    r.w.frm_no = 39 << 16;
    gkEne01_DG08(&r.w);
    EXPECT_EQ(r.w.mode0, 1);
    EXPECT_EQ(r.w.mode2, 15);
    EXPECT_FALSE(r.e.flag & kEn01FlagStairFall);
  }
}

TEST(En01DamageStates, StaggeredWalkEndsAfterTwentyToThirtyNineFrames) {
  for (const std::int32_t draw : {0, 19, 39}) {
    SCOPED_TRACE(draw);
    DamageRig r;
    r.w.mode0 = 3;
    r.w.mode2 = 15;
    r.d.randoms = {draw};
    gkEne01_DG15(&r.w);
    // The remainder keeps the wait between 20 and 39: draws 0, 19 and 39 give 20, 39 and 39.
    EXPECT_EQ(r.w.ct0, 20 + draw % 20);
    int frames = 0;
    while (r.w.mode2 == 15 && frames < 100) {
      gkEne01_DG15(&r.w);
      ++frames;
    }
    // One call more than the counter, since the state ends on the call that finds it already at
    // zero. The loop's limit of 100 catches a state that would not end.
    EXPECT_EQ(frames, 20 + draw % 20 + 1);
    EXPECT_EQ(r.w.mode2, 3);
    EXPECT_EQ(r.w.mode0, 3);
  }
}

TEST(En01DamageStates, KnockedBackwardsPushesOnFrames16To20) {
  DamageRig r;
  r.w.mode0 = 3;
  r.w.mode2 = 4;
  r.w.ay = 0;
  r.w.dvz = -1.0f;  // hit direction straight ahead (angle 0x8000)
  std::vector<int> pushed;
  for (int frame = 0; frame < 40; ++frame) {
    r.w.frm_no = frame << 16;
    const float z = r.w.pz;
    gkEne01_DG04(&r.w);
    // Facing and hit direction both lie along z, so the push cannot show in px and comparing pz is
    // enough.
    if (r.w.pz != z) {
      pushed.push_back(frame);
      EXPECT_EQ(r.w.spd, 0.49733332f);
    }
  }
  EXPECT_EQ(pushed, (std::vector<int>{16, 17, 18, 19, 20}));
  EXPECT_EQ(r.w.mode2, 4) << "the lie-and-rise state";
  EXPECT_EQ(r.w.mode0, 1);
}

// ------------------------------------------------------------ death states

TEST(En01DeathStates, LandDeathTwitchesElevenToFifteenTimes) {
  struct Case {
    std::int32_t twitches_draw;
  } const cases[] = {{0}, {4}, {7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twitches_draw);
    DamageRig r;
    r.join_upper();
    r.w.mode0 = 4;
    r.w.mode1 = 0;
    // The first draw sets the number of twitches: 10 + draw % 5 + 1 gives 11, 15 and 13 for 0, 4
    // and 7. The draws after it set the pauses, so the order matters.
    r.d.randoms = {c.twitches_draw};
    for (int i = 0; i < 20; ++i) r.d.randoms.push_back(i * 7);  // pause draws
    gkEne01_DD00(&r.w);
    EXPECT_EQ(r.w.mtn_no, 37);
    EXPECT_EQ(r.upper.mtn_no, 237);
    EXPECT_TRUE(r.w.flg & 0x2u);
    ASSERT_EQ(r.log.pools.size(), 1u);
    EXPECT_EQ(r.log.pools[0].block, &en01_pool_a);
    int plays = r.w.mode3 == 2 ? 1 : 0;  // the first play starts on entry
    std::vector<int> pauses;
    int pause = 0;
    for (int frame = 0; frame < 3000 && r.w.mode3 != 3; ++frame) {
      const int step = r.w.mode3;
      // The step is read before the call, so a pause also counts the frame on which it ends. That
      // is the extra 1 in the limits of 10 and 59 below.
      if (step == 1) ++pause;
      gkEne01_DD00(&r.w);
      if (step == 1 && r.w.mode3 == 2) {
        ++plays;
        pauses.push_back(pause);
        pause = 0;
        r.w.frm_no = 0;
      }
      // Stands in for the motion player: the frame moves only while the state lets the motion run,
      // and the next line holds it on 39, the last of the 40 frames.
      if (r.w.mode3 == 2) r.w.frm_no += 0x10000 * (r.w.mtn_add != 0);
      if (r.w.frm_no >= 40 << 16) r.w.frm_no = 39 << 16;
    }
    EXPECT_EQ(r.w.mode3, 3);
    EXPECT_EQ(plays, 10 + c.twitches_draw % 5 + 1);
    // Starts at 1 because the first pause is not held to the limits.
    for (std::size_t i = 1; i < pauses.size(); ++i) {
      EXPECT_GE(pauses[i], 10 + 1);
      EXPECT_LE(pauses[i], 59 + 1);
    }
  }
}

TEST(En01DeathStates, CrawlerPoolLiesAheadOrBehindAndWaterKeepsItsLandMotion) {
  struct Case {
    // Mode1 picks the kind of death. The first two rows share mode1 3 and differ only in the worm
    // flag, which alone moves the pool from one side of the body to the other.
    std::uint8_t mode1;
    std::uint32_t flag;
    float z;  // pool z for a body at the origin facing -z (ay 0)
  } const cases[] = {{3, 0, 1.0f}, {3, kEn01FlagWormBurst, -1.0f}, {4, 0, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode1));
    DamageRig r;
    r.w.mode0 = 4;
    r.w.mode1 = c.mode1;
    r.e.flag = c.flag;
    gkEne01_DD00(&r.w);
    ASSERT_EQ(r.log.pools.size(), 1u);
    EXPECT_NEAR(r.log.pools[0].at.z, c.z, 1e-6);
    EXPECT_EQ(r.log.pools[0].block, &en01_pool_b);
  }
  for (const std::uint8_t m1 : {3, 4, 5}) {
    SCOPED_TRACE(static_cast<int>(m1));
    DamageRig r;
    r.w.mode0 = 4;
    r.w.mode1 = m1;
    r.w.stflg = 0x100000;
    gkEne01_DD00(&r.w);
    EXPECT_TRUE(r.log.pools.empty());
    EXPECT_EQ(r.w.mode3, 2) << "twitches like a body on land";
    // Motions below 100 are the land ones here; the water death in the next test plays 132.
    EXPECT_LT(r.w.mtn_no, 100);
  }
}

TEST(En01DeathStates, WaterDeathRisesAndBobsWithoutSettling) {
  DamageRig r;
  r.w.mode0 = 4;
  r.w.mode1 = 0;
  r.w.stflg = 0x100000;
  // Starts 15 below the surface, so the body has to rise before it can bob.
  r.w.py = -5.0f;
  r.log.water_y = 10.0f;
  r.d.randoms = {0, 0};
  gkEne01_DD00(&r.w);
  EXPECT_EQ(r.w.mtn_no, 132);
  EXPECT_EQ(r.w.mode3, 4);
  EXPECT_EQ(r.w.ct0, 60);
  float bob = 0;
  int bounces = 0;
  for (int frame = 0; frame < 2000; ++frame) {
    const int step = r.w.mode3;
    gkEne01_DD00(&r.w);
    // Holds on every frame: the body stays at least 1.7 below the surface at 10, during the rise
    // as well as while bobbing.
    EXPECT_LE(r.w.py, 8.3f);
    // The step is taken before the call and the counter after it, so a bounce is counted on the
    // frame where step 6 runs its counter down to zero.
    if (step == 6 && r.w.ct0 == 0) {
      ++bounces;
      std::memcpy(&bob, &r.e.st_work[0], 4);
      EXPECT_LE(bob, -0.04f);
    }
  }
  // After 2000 frames the state is still bobbing; unlike the land death it does not go on to a
  // resting step.
  EXPECT_EQ(r.w.mode3, 6);
  EXPECT_GT(bounces, 10);
}

}  // namespace
