/*
 * Checks the blood, chunk, fire and acid effects by what they ask of the effect services. Each
 * test calls a routine on a work tied to a recording double, then unpacks the stored requests and
 * extra slot fields and compares ids, types, scales, colours and owners. A request comes first and
 * its extra fields follow, written to the slot the request answered with. Limits and missing
 * services are tested through the report texts they leave, and the last test takes the same
 * routines through the player, who has no enemy work of its own.
 */
#include "enemies/zonzon_blood.h"

#include <gtest/gtest.h>

#include <cstring>

#include "assets/angles.h"
#include "enemies/en01_data.h"
#include "service_double.h"

namespace {

using enemy_test::EffectRequest;
using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// The double stores a request as 48 raw bytes. Copying them into a real struct avoids reading
// through a cast pointer, and the struct must not be larger than those bytes.
ORVEK_EFFECT_SET set_of(const EffectRequest& r) {
  ORVEK_EFFECT_SET s;
  std::memcpy(&s, r.set, sizeof s);
  return s;
}

// The same unpacking for the 64 bytes of extra fields; the mask tells which groups of them the
// caller filled in.
ORVEK_EFFECT_FIELDS fields_of(const enemy_test::EffectFields& f) {
  ORVEK_EFFECT_FIELDS out;
  std::memcpy(&out, f.fields, sizeof out);
  return out;
}

// A work with id 1, struck at joint 2 by a blow along -z. Tests change the id to reach other blood
// types and colours. It points into the double's table, so the double must outlive it.
ORVEK_ENEMY_WORK work_of(ServiceDouble& d) {
  ORVEK_ENEMY_WORK w{};
  w.svc = &d.work;
  w.id = 1;
  w.djnt_no = 2;
  w.dvx = 0;
  w.dvy = 0;
  w.dvz = -1;
  return w;
}

// A type can give a splash, particles, both or nothing: type 0 only splashes, type 4 only sends
// particles, type 6 does both and type 9 neither. Types 10 and 11 are tested further down.
TEST(EnemyBlood, SplashesByType) {
  struct Case {
    std::int32_t type;
    std::vector<std::pair<std::int32_t, float>> splashes;  // effect-5 type and scale
    std::int32_t particle_type;                            // -1: none
    bool z_cleared;
    bool aimed;  // the hit direction is rewritten from the angle
  } const cases[] = {
      {0, {{0, 1.5f}}, -1, false, false}, {1, {{1, 1.5f}}, -1, false, false}, {2, {{2, 3.0f}}, -1, false, false},
      {3, {{0, 1.5f}}, 0, true, false},   {4, {}, 1, false, true},             {5, {{2, 3.0f}}, -1, false, false},
      {6, {{1, 1.5f}}, 3, true, true},    {7, {{0, 1.5f}}, 8, true, false},    {8, {}, 13, true, false},
      {9, {}, -1, false, false},          {12, {}, -1, false, false},          {255, {}, -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ServiceDouble d;
    ORVEK_ENEMY_WORK w = work_of(d);
    NJS_VECTOR p{1, 2, 3};
    // The point is handed over writable, because some types set its z to 0 in the caller's own
    // copy.
    gkEne_SetBlood2(&w, static_cast<std::uint8_t>(c.type), &p, 0x4000);
    ASSERT_EQ(d.effect_requests.size(), c.splashes.size());
    for (std::size_t i = 0; i < c.splashes.size(); ++i) {
      const ORVEK_EFFECT_SET s = set_of(d.effect_requests[i]);
      EXPECT_EQ(s.id, 5);
      EXPECT_EQ(s.type, c.splashes[i].first);
      EXPECT_EQ(s.scale[0], c.splashes[i].second);
      EXPECT_EQ(s.scale[2], 0.0f);
      EXPECT_EQ(d.effect_requests[i].joint, 2);
      EXPECT_EQ(d.effect_requests[i].owner.work, &w);
    }
    ASSERT_EQ(d.particle_requests.size(), c.particle_type < 0 ? 0u : 1u);
    if (c.particle_type >= 0) {
      const auto& pr = d.particle_requests[0];
      EXPECT_EQ(pr.table_slot, 6);
      EXPECT_EQ(pr.type, c.particle_type);
      EXPECT_EQ(pr.colour_a, 0xFF5F0000u);
      EXPECT_EQ(pr.value, 2);
      if (c.aimed) {
        // For an aimed type the direction is built from the angle: 0x4000 is a quarter turn, so x
        // comes out at about -1. 0x2AAA is about 60 degrees and lifts y to about 0.87.
        EXPECT_EQ(pr.direction.x, -orvek::angle_sin(0x4000));
        EXPECT_EQ(pr.direction.y, orvek::angle_sin(0x2AAA));
        // The new direction is also stored in the work, where later effects of the same hit would
        // read it.
        EXPECT_EQ(w.dvx, pr.direction.x);
      } else {
        // The work's blow is (0, 0, -1), so particles that fly back against it have z 1.
        EXPECT_EQ(pr.direction.z, 1.0f);  // against the hit
      }
    }
    EXPECT_EQ(p.z, c.z_cleared ? 0.0f : 3.0f);
    EXPECT_TRUE(d.all_reports().empty());
  }
}

TEST(EnemyBlood, SplashOfIdSeventeenAndTheParticleMode) {
  ServiceDouble d;
  ORVEK_ENEMY_WORK w = work_of(d);
  w.id = 17;
  NJS_VECTOR p{1, 2, 3};
  gkEne_SetBlood2(&w, 7, &p, 0);
  EXPECT_EQ(set_of(d.effect_requests[0]).param, 3);
  // Id 17 changes the colour: the same type 7 gave 0xFF5F0000 for id 1 in the table above.
  EXPECT_EQ(d.particle_requests[0].colour_a, 0xFF400000u);
  // Type 11: particles in their own colour, then mode1 = 1 on their slot.
  gkEne_SetBlood2(&w, 11, &p, 0);
  EXPECT_EQ(d.particle_requests.back().colour_a, 0xFF9F0000u);
  EXPECT_EQ(d.particle_requests.back().type, 18);
  // A single entry shows that the earlier type 7 call wrote no extra fields; only type 11 does.
  ASSERT_EQ(d.effect_fields.size(), 1u);
  EXPECT_EQ(fields_of(d.effect_fields[0]).mask, 256u);
  EXPECT_EQ(fields_of(d.effect_fields[0]).mode1, 1);
  // Without the slot writer the mode cannot be set, and the routine reports the field it had to
  // leave out.
  d.shared.effect_slot_write = nullptr;
  gkEne_SetBlood2(&w, 11, &p, 0);
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"zonzon:627 eff[].mode1"}));
}

TEST(EnemyBlood, PoolsTurnWithTheBlow) {
  // Joint 2 at the origin, unturned: its -z axis is (0, 0, -1).
  for (const float dvz : {-1.0f, 1.0f}) {
    SCOPED_TRACE(dvz);
    ServiceDouble d;
    // Three matrices are needed for index 2 to exist; all sit at the origin without rotation.
    d.work_joints = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    ORVEK_ENEMY_WORK w = work_of(d);
    w.dvz = dvz;
    const NJS_VECTOR p{1, 2, 3};
    gkEne_SetBlood4(&w, 2, &p, 7, 2);
    // One pool at the joint along -dv, then the three of the pattern.
    ASSERT_EQ(d.effect_requests.size(), 4u);
    EXPECT_EQ(set_of(d.effect_requests[0]).type, 9);
    const ORVEK_EFFECT_FIELDS first = fields_of(d.effect_fields[0]);
    EXPECT_EQ(first.direction[2], -dvz);
    EXPECT_EQ(first.variant, 3);
    EXPECT_EQ(first.counter[0], 1);
    // Pattern entry (0x2000, 0): its direction's z turns with the blow.
    const ORVEK_EFFECT_FIELDS third = fields_of(d.effect_fields[3]);
    // With dvz -1 the second cosine is that of half a turn, -1, so z is about +0.71; with dvz 1 it
    // is about -0.71. The pattern thus faces against the blow in both cases.
    const float z = -orvek::angle_cos(0x2000) * orvek::angle_cos(dvz < 0 ? 0x8000 : 0);
    EXPECT_EQ(third.direction[2], z);
    EXPECT_EQ(third.counter[0], 2);
    // The 7 is the fourth argument of the call, handed on unchanged.
    EXPECT_EQ(third.counter[1], 7);
    EXPECT_EQ(set_of(d.effect_requests[3]).type, 8);
    EXPECT_EQ(set_of(d.effect_requests[3]).scale[0], 3.5f);
    // The list is checked by address alone: it has to be the pointer the double holds, and its
    // contents do not matter here.
    EXPECT_EQ(third.texture_list, &d.work);
  }
  ServiceDouble d;
  ORVEK_ENEMY_WORK w = work_of(d);
  const NJS_VECTOR p{1, 2, 3};
  gkEne_SetBlood4(&w, 2, &p, 0, 0);
  EXPECT_EQ(d.effect_requests.size(), 9u);
  // The pattern shifts each pool from the point given: this one lies 0.2 above p.y, which is 2.
  EXPECT_EQ(d.effect_requests[4].point.y, 2.2f);
  gkEne_SetBlood4(&w, 2, &p, 0, 4);
  // Type 4 is one past the last pattern. The list holds this text alone, so the type 0 call before
  // it reported nothing, although this double has no joint matrices.
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"zonzon:683 blood_n[type] ausserhalb 0..3"}));
}

TEST(EnemyBlood, BloodTypeAndColourLimits) {
  ServiceDouble d;
  ORVEK_ENEMY_WORK w = work_of(d);
  w.id = 31;
  // Id 31 is one past the blood type table and stops the first two calls; the third has no work at
  // all and fails on colour 4, one past the last. The texts are read with all_reports(), which
  // joins the work's route and the shared one.
  gkEne_SetBloodSpray(&w, 0x30002, 4, nullptr);
  gkEne_SetMinceEffect(&w, 1, 3);
  gkEne_SetBloodEffect4(nullptr, nullptr, 4, 3, 1);
  EXPECT_TRUE(d.effect_requests.empty());
  EXPECT_TRUE(d.particle_requests.empty());
  EXPECT_EQ(d.all_reports(), (std::vector<std::string>{"zonzon1:9 BloodType[id] ausserhalb 0..30",
                                                       "zonzon1:9 BloodType[id] ausserhalb 0..30",
                                                       "zonzon1:43 BloodCol[color] ausserhalb 0..3"}));
  // A spray: the word's high half counts, its low byte is a signed type.
  w.id = 12;
  // 0xFFFE as a signed half is -2 and becomes the particle value; 0xFF as a signed byte is -1 and
  // becomes the effect type.
  gkEne_SetBloodSpray(&w, static_cast<std::int32_t>(0xFFFE00FFu), 4, nullptr);
  ASSERT_EQ(d.particle_requests.size(), 1u);
  EXPECT_EQ(d.particle_requests[0].value, -2);
  EXPECT_EQ(d.particle_requests[0].colour_a, 0xFF3F0000u);
  // A second colour other than 0 means the request went through the two-colour particle slot.
  EXPECT_EQ(d.particle_requests[0].colour_b, 0xFF2F0000u);
  EXPECT_EQ(set_of(d.effect_requests[0]).type, -1);
  EXPECT_EQ(set_of(d.effect_requests[0]).param, 3);
}

TEST(EnemyBlood, JointRankingAndItsLimits) {
  ServiceDouble d;
  d.object_count = 5;
  // All joints lie on the y axis, so distances are easy to follow. They are squared: joint 4 is 5
  // away and counts 25. Joint 0 is just as far, but is ranked last whatever its distance.
  d.work_joints = {{0, 0, 0}, {0, 3, 0}, {0, 5, 0}, {0, 6, 0}, {0, 10, 0}};
  ORVEK_ENEMY_WORK w = work_of(d);
  // 42 is the most objects the ranking takes, so a buffer of this size is always large enough.
  std::int32_t ranking[42];
  ASSERT_EQ(gkEne_SortJointsByDistance(&w, 2, ranking), 5);
  // Distances from joint 2: joint 3 1, joint 1 4, joint 4 25; joint 0 and 2 last.
  EXPECT_EQ(std::vector<std::int32_t>(ranking, ranking + 3), (std::vector<std::int32_t>{3, 1, 4}));

  // Blood at joint 2, then at the three nearest: 3, 1 and 4.
  gkEne_SetSanEffect(&w, 2, en01prt_blood_tbl);
  // One request for the struck joint and one for each of the three nearest.
  ASSERT_EQ(d.effect_requests.size(), 4u);
  EXPECT_EQ(d.effect_requests[0].joint, 2);
  EXPECT_EQ(d.effect_requests[1].joint, 3);
  EXPECT_EQ(d.effect_requests[2].joint, 9);  // row 1 hangs on joint 9
  EXPECT_EQ(set_of(d.effect_requests[0]).id, 298);

  // More than 42 objects: nothing, -1.
  d.effect_requests.clear();
  d.object_count = 43;
  EXPECT_EQ(gkEne_SetSanEffect(&w, 2, en01prt_blood_tbl), -1);
  EXPECT_TRUE(d.effect_requests.empty());
  // A joint past the table is skipped.
  d.object_count = 5;
  // Joint 30 has no matrix yet, so the routine gives up with -1 before it requests anything.
  EXPECT_EQ(gkEne_SetSanEffect(&w, 30, en01prt_blood_tbl), -1);  // its matrix is missing
  d.work_joints.resize(31);
  EXPECT_EQ(gkEne_SetSanEffect(&w, 30, en01prt_blood_tbl), 0);
  // Joint 30 has no row in the table and gets no effect itself, but its three nearest joints are
  // still served. The count also confirms that the two failed calls added nothing.
  EXPECT_EQ(d.effect_requests.size(), 3u);
}

TEST(EnemyBlood, DripsCarryTheWaterHeight) {
  ServiceDouble d;
  d.object_count = 3;
  d.work_joints = {{0, 0, 0}, {0, 3, 0}, {0, 5, 0}};
  ORVEK_ENEMY_WORK w = work_of(d);
  gkEne_SetBloodDrip(&w, 1, en01prt_blood_tbl, 2);
  // Joint 1, then the whole ranking of three (kind 2 asks for 5): joint 2,
  // then joints 0 and 1 ranked last; two effects each.
  ASSERT_EQ(d.effect_requests.size(), 8u);
  EXPECT_EQ(set_of(d.effect_requests[0]).type, 2);
  EXPECT_EQ(set_of(d.effect_requests[1]).type, 3);
  EXPECT_EQ(set_of(d.effect_requests[0]).id, 352);
  EXPECT_EQ(fields_of(d.effect_fields[0]).mask, 224u);
  // Without flag 0x100000 on the work no water is looked up and the height stays at -500.
  EXPECT_EQ(fields_of(d.effect_fields[0]).water_height, -500.0f);
  EXPECT_EQ(fields_of(d.effect_fields[0]).shp_ct, 1.5f);
  // The flag turns the water lookup on; the height then comes from the double's answer.
  w.flg = 0x100000;
  d.water_y = 7.5f;
  d.effect_fields.clear();
  gkEne_SetBloodDrip(&w, 1, en01prt_blood_tbl, 0);
  EXPECT_EQ(fields_of(d.effect_fields[0]).water_height, 7.5f);
  d.water_found = false;
  d.effect_fields.clear();
  gkEne_SetBloodDrip(&w, 1, en01prt_blood_tbl, 0);
  // A lookup that finds nothing drops 64 from the mask, 224 to 160, so the slot is not told to
  // take a water height.
  EXPECT_EQ(fields_of(d.effect_fields[0]).mask, 160u);
  // The missing water is reported once for the whole call, not once for each drip.
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"zonzon:910 hitchk gkCheckL2Water ohne Treffer"}));
}

TEST(EnemyBlood, ChunksPiecesFireAcidAndBolts) {
  ServiceDouble d;
  ORVEK_ENEMY_WORK w = work_of(d);
  w.id = 13;
  // Count 0: nothing set, but the player is still asked for.
  d.player_present = false;
  gkEne_SetMinceEffect(&w, 1, 0);
  EXPECT_TRUE(d.effect_requests.empty());
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"zonzon1:70 plp->px/pz"}));
  d.player_present = true;
  gkEne_SetMinceEffect2(&w, 4, 0.75f, 2);
  ASSERT_EQ(d.effect_requests.size(), 2u);
  const ORVEK_EFFECT_SET chunk = set_of(d.effect_requests[0]);
  EXPECT_EQ(chunk.id, 250);
  EXPECT_EQ(chunk.param, 2);
  EXPECT_EQ(chunk.scale[2], 0.75f);
  // Chunks are requested without an owner, so they do not depend on the work that shed them.
  EXPECT_EQ(d.effect_requests[0].owner.work, nullptr);
  EXPECT_EQ(fields_of(d.effect_fields[0]).mask, 7u);
  // The expected pointer lies 3 bytes into the shared table; it is only compared, never read.
  EXPECT_EQ(fields_of(d.effect_fields[0]).texture_list, reinterpret_cast<const std::uint8_t*>(&d.shared) + 3);

  // A refused request sets no extra fields.
  d.effect_requests.clear();
  d.effect_fields.clear();
  // The first request now answers -1, which names no slot, so there is nowhere to write extra
  // fields. The second, equal call is accepted and shows what the first would have written.
  d.refused_effects = 1;
  const NJS_VECTOR at{1, 1, 1}, dir{0, 1, 0};
  gkEne_SetNikuhenEffect(&w, 2, &at, &dir, 5);
  EXPECT_TRUE(d.effect_fields.empty());
  gkEne_SetNikuhenEffect(&w, 2, &at, &dir, 5);
  ASSERT_EQ(d.effect_fields.size(), 1u);
  EXPECT_EQ(fields_of(d.effect_fields[0]).mask, 15u);
  EXPECT_EQ(fields_of(d.effect_fields[0]).variant, 5);
  EXPECT_EQ(fields_of(d.effect_fields[0]).direction[1], 1.0f);

  gkEne_SetFireEffect(&w, 6, nullptr, 2.5f, 40);
  // The 2.5 handed over does not reach this scale entry, which stays at 1.
  EXPECT_EQ(set_of(d.effect_requests.back()).scale[2], 1.0f);
  EXPECT_EQ(fields_of(d.effect_fields.back()).counter[0], 40);
  gkEne_SetAcidEffect(&w, 6, nullptr, 2.0f);
  EXPECT_EQ(set_of(d.effect_requests.back()).flags, 0x81u);
  gkEne_SetAcidEffect(&w, -1, nullptr, 2.0f);
  // Joint -1 means no joint: the flags lose 0x80, going from 0x81 to 0x1.
  EXPECT_EQ(set_of(d.effect_requests.back()).flags, 0x1u);
  EXPECT_EQ(set_of(d.effect_requests.back()).type, 20);
  gkEne_EraseArrow(&w, 13);
  EXPECT_EQ(d.erased_arrows.size(), 1u);
  d.shared.gkEne_EraseArrow = nullptr;
  gkEne_EraseArrow(&w, 13);
  // With the service gone the routine reports instead of erasing, and the call still returns
  // normally.
  EXPECT_EQ(d.work_reports.back(), "zonzon1:916 eff[]-Durchlauf id 13");
}

TEST(EnemyBlood, ThePlayerBleedsThroughAProxy) {
  ServiceDouble d;
  d.player_character = 2;
  d.player_hit = {5, {0, 0, 1}, {1, 2, 3}};
  NJS_VECTOR p{4, 5, 6};
  gkEne_SetBlood2Player(6, &p, 0);
  ASSERT_EQ(d.effect_requests.size(), 1u);
  EXPECT_EQ(d.effect_requests[0].owner.player, 1);
  // The player's joint comes from the hit fields that the shared table reads out, here 5.
  EXPECT_EQ(d.effect_requests[0].joint, 5);
  // Type 6 aims the hit direction; it goes back to the player.
  ASSERT_EQ(d.player_hit_writes.size(), 1u);
  // The routine works on a copy of the hit, so the aimed direction has to be written back
  // explicitly, exactly once.
  EXPECT_EQ(d.player_hit_writes[0].direction.y, orvek::angle_sin(0x2AAA));
  gkEne_SetBlood2Player(10, &p, 0);
  // The report goes through the shared table, as the player brings no work table along.
  EXPECT_EQ(d.shared_reports, (std::vector<std::string>{"zonzon:617 gkEne_SetBlood4(plp)"}));
  d.shared.subevent_get = nullptr;
  gkEne_SetBloodPlayer(0, en01prt_blood_tbl);
  EXPECT_EQ(d.shared_reports.back(), "zonzon:415/466 plp->djnt_no/dvx/dpx (Spieler)");
}

}  // namespace
