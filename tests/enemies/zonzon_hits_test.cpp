/*
 * Runs damage totals, joint hits, body pushing and struggle input on hand-built work records, with
 * a ServiceDouble answering the service calls. A typical test fills the double, points a work's
 * svc at it, calls a routine and checks the fields written and the reports collected. Setting a
 * slot of the double to null stands for an absent service, which must lead to a report and a
 * defined result. Reports pile up across calls, so an expected list follows the order of the
 * calls.
 */
#include "enemies/zonzon_hits.h"

#include <gtest/gtest.h>

#include <cstring>

#include "service_double.h"

namespace {

using enemy_test::PlayerHit;
using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// The work borrows the address of d.work, so the double must outlive it, and a slot set to null
// there later affects the next call.
ORVEK_ENEMY_WORK hits_work_of(ServiceDouble& d) {
  ORVEK_ENEMY_WORK w{};
  w.svc = &d.work;
  return w;
}

TEST(EnemyDamage, RowsBandsThresholdAndSides) {
  // As the cases use it, a weapon row holds a threshold, the amounts for dmflg bits 0x10, 0x20 and
  // 0x40, the new dm_time and a bonus percent. An object row holds a no-accumulation mark and a
  // percent added to the damage.
  const ORVEK_COMBAT_WEAPON_ROW rows[3] = {{}, {0, {1, 2, 4}, 30, 0}, {10, {4, 8, 16}, 40, 100}};
  const ORVEK_COMBAT_OBJECT_ROW objects[4] = {{0, 0}, {0, 150}, {1, 0}, {0, -50}};
  struct Case {
    const char* name;
    std::int32_t objects_in_model;
    std::int32_t weapon;
    std::uint32_t dmflg;
    std::int32_t dm_wpn, dm_acc, dm_time;
    std::int32_t dam[4];
    float dvz;  // the work faces -z: a negative z is a blow from behind
    std::int32_t want_sum, want_acc, want_time;
    std::uint32_t want_flags;  // the low nibble of dmflg afterwards
  } const cases[] = {
      // 7 at 150 % gives 7 + 10; -7 loses 17.
      {"percent", 4, 1, 0x0, 1, 0, 5, {0, 7, 0, 0}, 1, 17, 0, 30, 0x4},
      {"negative", 4, 1, 0x0, 1, 0, 5, {0, -7, 0, 0}, 1, -17, 0, 30, 0x4},
      {"object 0 never", 4, 1, 0x10, 1, 0, 5, {9, 0, 0, 0}, -1, 0, 0, 5, 0x8},
      {"one object: only the side", 1, 1, 0x10, 1, 0, 5, {0, 9, 0, 0}, -1, 0, 0, 5, 0x8},
      {"bands add", 4, 1, 0x70, 1, 3, 5, {0, 2, 0, 0}, 1, 5, 10, 30, 0x4},
      {"other weapon restarts", 4, 1, 0x20, 2, 90, 5, {0, 2, 0, 0}, 1, 5, 2, 30, 0x4},
      {"time out restarts", 4, 1, 0x20, 1, 90, 0, {0, 2, 0, 0}, 1, 5, 2, 30, 0x4},
      {"no-accumulation object", 4, 1, 0x70, 2, 90, 0, {0, 0, 4, 0}, 1, 4, 90, 0, 0x4},
      // Threshold 10 reached: the bonus joins the percent and the count restarts.
      {"threshold", 4, 2, 0x40, 2, 0, 9, {0, 3, 0, 0}, 1, 3 + 7, 0, 40, 0x5},
      {"threshold kept", 4, 2, 0x42, 2, 0, 9, {0, 3, 0, 0}, 1, 3 + 7, 16, 40, 0x5},
      {"minus percent and bonus", 4, 2, 0x40, 2, 0, 9, {0, 0, 0, 3}, 1, 3 + 1, 0, 40, 0x5},
      // Weapons past the table and objects past theirs read rows of zeros.
      {"weapon past the table", 4, 22, 0x70, 22, 5, 5, {0, 7, 0, 0}, 1, 17, 5, 0, 0x4},
      {"model past the objects", 6, 1, 0x0, 1, 0, 5, {0, 0, 0, 0}, 1, 5, 0, 30, 0x4},
  };
  // In "bands add", 0x70 selects 1 + 2 + 4 = 7, which joins the 3 in dm_acc to give 10. In
  // "threshold", 150 + 100 = 250 % of 3 is 7.5, truncated to 7. A threshold of 0 does not trigger
  // the bonus, even with a positive count.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServiceDouble d;
    d.object_count = c.objects_in_model;
    ORVEK_ENEMY_WORK w = hits_work_of(d);
    w.wpnr_no = c.weapon;
    // Bit 0x1 goes in set, so a want_flags of 0x4 or 0x8 proves that it is cleared when no
    // threshold is reached.
    w.dmflg = c.dmflg | 0x1;
    w.dm_wpn = c.dm_wpn;
    w.dm_acc = c.dm_acc;
    w.dm_time = c.dm_time;
    // A stale total, which must be replaced and not added to.
    w.dm_sum = 1234;
    std::memcpy(w.dam, c.dam, sizeof c.dam);
    w.dam[5] = 5;  // object 5: past the model of 4 objects, past the object rows in a model of 6
    w.dvz = c.dvz;
    orvek_enemy_calc_damage(&w, rows, 3, objects, 4);
    EXPECT_EQ(w.dm_sum, c.want_sum);
    EXPECT_EQ(w.dm_acc, c.want_acc);
    EXPECT_EQ(w.dm_time, c.want_time);
    EXPECT_EQ(w.dmflg & 0xFu, c.want_flags | (c.dmflg & 0x2u));
    EXPECT_TRUE(d.all_reports().empty());
  }
}

TEST(EnemyDamage, MissingTablesAndCounts) {
  const ORVEK_COMBAT_WEAPON_ROW rows[1] = {};
  const ORVEK_COMBAT_OBJECT_ROW objects[1] = {};
  ServiceDouble d;
  ORVEK_ENEMY_WORK w = hits_work_of(d);
  w.dm_sum = 7;
  // A null table ends the call before dm_sum is touched.
  gkEne_CalcDamage(&w, nullptr, objects);
  EXPECT_EQ(w.dm_sum, 7);
  // One more than dam can hold: the count is cut to 64, and the damage at index 63 must still be
  // added.
  d.object_count = 65;
  w.dam[63] = 1;
  orvek_enemy_calc_damage(&w, rows, 1, objects, 1);
  EXPECT_EQ(w.dm_sum, 1);
  // Without the count service the model has no objects, so the sum is written as 0, and a dvz of 0
  // gives side flag 0x4.
  d.work.object_count = nullptr;
  orvek_enemy_calc_damage(&w, rows, 1, objects, 1);
  EXPECT_EQ(w.dm_sum, 0);
  EXPECT_EQ(w.dmflg, 0x4u);
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"zonzon1:725 Kampftabellen", "zonzon1:725 mlwP->obj_num > dam[64]",
                                                      "mlwP->obj_num (zonzon1:725)"}));
}

TEST(EnemyHits, PlayerSphereTest) {
  ServiceDouble d;
  d.player_capsule = {{0, 0, 0}, {0, 10, 0}, 1};
  d.player_joints = {{0, 0, 0}, {0, 5, 0}, {0, 8, 0}};
  // The sphere at (2, 5, 0) radius 2: joint 1 lies exactly at the radius and
  // is not taken; radius 2.5 takes it.
  const NJS_VECTOR c{2, 5, 0};
  // Geometrically the sphere overlaps the capsule, so the 0 comes from the joint test, which needs
  // a distance strictly below the radius.
  EXPECT_EQ(gkEne_HitCheckPlayer(&c, 2.0f), 0);
  EXPECT_TRUE(d.player_hit_writes.empty());
  EXPECT_EQ(gkEne_HitCheckPlayer(&c, 2.5f), 1);
  // The stored direction is joint minus sphere centre, (0, 5, 0) - (2, 5, 0), and is not
  // normalised.
  EXPECT_EQ(d.player_hit_writes, (std::vector<PlayerHit>{{1, {-2, 0, 0}, {2, 5, 0}}}));
  // Nowhere near the capsule.
  const NJS_VECTOR far{20, 5, 0};
  EXPECT_EQ(gkEne_HitCheckPlayer(&far, 2.5f), 0);

  struct Case {
    const char* name;
    void (*remove)(ServiceDouble&);
    std::int32_t want;
    const char* report;
  } const cases[] = {
      {"capsule", [](ServiceDouble& x) { x.shared.player_joint_pair = nullptr; }, 0, "zonzon1:611 plp->watr"},
      {"sphere test", [](ServiceDouble& x) { x.shared.sphere_hits_capsule = nullptr; }, 0,
       "zonzon1:611 njplus npCollisionCheckSC"},
      {"count", [](ServiceDouble& x) { x.shared.player_joint_count = nullptr; }, 0, "zonzon1:611 plp->mlwP->obj_num"},
      {"no joints", [](ServiceDouble& x) { x.player_joints.clear(); }, 0, "zonzon1:611 plp->mlwP->obj_num"},
      {"matrix", [](ServiceDouble& x) { x.shared.player_node_matrix = nullptr; }, 0,
       "plp->mlwP->owP[joint].mtx (zonzon1:611)"},
      {"hit write", [](ServiceDouble& x) { x.shared.subevent_set = nullptr; }, 1, "zonzon1:611 plp->djnt_no/dvx/dpx"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh double per row keeps a removed slot and its report out of the next row.
    ServiceDouble e;
    e.player_capsule = d.player_capsule;
    e.player_joints = d.player_joints;
    k.remove(e);
    // Losing the write does not undo the hit, so "hit write" still wants 1.
    EXPECT_EQ(gkEne_HitCheckPlayer(&c, 2.5f), k.want);
    EXPECT_EQ(e.shared_reports, (std::vector<std::string>{k.report}));
  }
}

TEST(EnemyHits, BlowsOnWorksAndThePlayer) {
  ServiceDouble d;
  d.object_count = 4;
  d.work_joints = {{0, 0, 0}, {0, 4, 0}, {0, 9, 0}, {0, 9.5f, 0}};
  ORVEK_ENEMY_WORK w = hits_work_of(d);
  // Joint 3 (the last) is nearest but never chosen.
  const NJS_VECTOR p{1, 9.6f, 0};
  gkEne_HitPlayerJoint({&w, 0, 0}, &p);
  EXPECT_EQ(w.djnt_no, 2);
  EXPECT_FLOAT_EQ(w.dvx, -1.0f);
  EXPECT_EQ(w.dvy, 9.0f - 9.6f);
  EXPECT_EQ(w.dpy, 9.6f);

  // Two joints: nothing chosen, the work keeps its joint and direction.
  d.object_count = 2;
  w.djnt_no = 7;
  w.dvx = 3;
  const NJS_VECTOR q{5, 5, 5};
  // The first and the last joint are both left out of the search, so two joints leave no
  // candidate.
  gkEne_HitPlayerJoint({&w, 0, 0}, &q);
  EXPECT_EQ(w.djnt_no, 7);
  EXPECT_EQ(w.dvx, 3.0f);
  EXPECT_EQ(w.dpx, 5.0f);

  // The player keeps its previous joint and direction, with the new point.
  d.player_joints = {{0, 0, 0}, {0, 1, 0}};
  d.player_hit = {4, {1, 2, 3}, {0, 0, 0}};
  // The player's hit is written as a whole record, so the old joint and direction must be read
  // first and passed back with the new point.
  gkEne_HitPlayerJoint({nullptr, 1, 0}, &q);
  EXPECT_EQ(d.player_hit_writes, (std::vector<PlayerHit>{{4, {1, 2, 3}, {5, 5, 5}}}));
  d.player_joints = {{0, 0, 0}, {0, 1, 0}, {0, 6, 0}};
  // Joint 2 is nearer to q but is now the last, which leaves joint 1: (0, 1, 0) - (5, 5, 5) = (-5,
  // -4, -5).
  gkEne_HitPlayerJoint({nullptr, 1, 0}, &q);
  EXPECT_EQ(d.player_hit_writes.back(), (PlayerHit{1, {-5, -4, -5}, {5, 5, 5}}));
  EXPECT_TRUE(d.all_reports().empty());

  // A failing matrix request ends the routine silently; a missing one reports.
  d.object_count = 9;
  // The model claims 9 joints but the double holds 4, so a matrix request fails; dpx staying 0
  // shows that the point is not stored either.
  w.dpx = 0;
  gkEne_HitPlayerJoint({&w, 0, 0}, &q);
  EXPECT_EQ(w.dpx, 0.0f);
  EXPECT_TRUE(d.all_reports().empty());
  d.work.control_matrix = nullptr;
  gkEne_HitPlayerJoint({&w, 0, 0}, &q);
  d.shared.subevent_get = nullptr;
  // With two joints none is chosen, so the routine needs the previous hit, whose read slot is
  // gone.
  d.player_joints.resize(2);
  gkEne_HitPlayerJoint({nullptr, 1, 0}, &q);
  EXPECT_EQ(d.all_reports(), (std::vector<std::string>{"mlwP->owP[joint].mtx (zonzon1:201)",
                                                       "zonzon:1376 plp->dpx ohne Gelenktreffer"}));
}

TEST(EnemyHits, JointPositionAndPlayerHitForwards) {
  ServiceDouble d;
  d.work_joints = {{1, 2, 3}};
  ORVEK_ENEMY_WORK w = hits_work_of(d);
  NJS_VECTOR out{};
  EXPECT_EQ(gkEne_GetJointPos(&w, 0, &out), 1);
  EXPECT_EQ(out.z, 3.0f);
  EXPECT_EQ(gkEne_GetJointPos(&w, 1, &out), 0);
  const NJS_VECTOR dir{0, 1, 0}, at{4, 5, 6};
  EXPECT_EQ(gkEne_PutPlayerHit(3, &dir, &at), 1);
  std::int32_t joint = 0;
  NJS_VECTOR got_dir{}, got_at{};
  EXPECT_EQ(gkEne_GetPlayerHit(&joint, &got_dir, &got_at), 1);
  EXPECT_EQ((PlayerHit{joint, got_dir, got_at}), (PlayerHit{3, dir, at}));
  d.shared.subevent_get = nullptr;
  d.shared.subevent_set = nullptr;
  EXPECT_EQ(gkEne_GetPlayerHit(&joint, &got_dir, &got_at), 0);
  EXPECT_EQ(gkEne_PutPlayerHit(3, &dir, &at), 0);
  EXPECT_EQ(d.all_reports().size(), 3u);
}

TEST(EnemyPush, BodiesGiveWay) {
  ServiceDouble d;
  ORVEK_ENEMY_WORK a = hits_work_of(d), b = hits_work_of(d), ghost = hits_work_of(d);
  // Bits 0x1 and 0x8 together make a body solid. The ghost lacks 0x8 and is passed over, although
  // its radius of 9 covers a.
  a.flg = 0x9;
  a.car = 2.5f;
  a.aoy = 1;
  b.flg = 0x9;
  b.car = 2.5f;
  b.px = 3;
  ghost.flg = 0x1;  // not solid
  ghost.car = 9;
  d.list = {&a, nullptr, &ghost, &b};
  gkEne_PushCheck(&a);
  // b's centre is at (3, 0, 0), a's at (0, 1, 0): a ends 5 from b along the line.
  EXPECT_FLOAT_EQ(a.px + 0.0f, 3.0f - 3.0f * 5.0f / std::sqrt(10.0f));
  // The centres are sqrt(10), about 3.16, apart and the radii add to 5, so a is pushed out. The
  // centre includes aoy, hence the + 1.
  EXPECT_FLOAT_EQ(a.py + 1.0f, 5.0f / std::sqrt(10.0f));
  EXPECT_EQ(b.stflg, 0x2u);
  EXPECT_EQ(ghost.stflg, 0u);

  // flg2 0x1: nothing happens; coincident centres: nothing either.
  a.px = 3;
  // With aoy 1 this puts a's centre exactly on b's, where there is no direction to push along.
  a.py = -1;
  a.flg2 = 0x1;
  b.stflg = 0;
  gkEne_PushCheck(&a);
  a.flg2 = 0;
  gkEne_PushCheck(&a);
  EXPECT_EQ(a.px, 3.0f);
  EXPECT_EQ(b.stflg, 0u);

  // The player as entry 0: its radius plus car, and the player is marked.
  d.list = {nullptr, &a};
  d.player_entry = 0;
  d.player_entry_calls = 0;
  d.player_view = {{0, 0, 0}, {0, 0, 0}, 1.0f, 0x9, 0};
  a.px = 1;
  a.py = -1;
  gkEne_PushCheck(&a);
  // The centre (1, 0, 0) moves out to the summed radii, 1 + 2.5 = 3.5.
  EXPECT_FLOAT_EQ(a.px, 3.5f);
  EXPECT_EQ(d.player_marks, (std::vector<std::uint32_t>{2}));
  EXPECT_TRUE(d.all_reports().empty());
}

TEST(EnemyPush, MissingServices) {
  ServiceDouble d;
  ORVEK_ENEMY_WORK a = hits_work_of(d);
  // flg stays 0, yet a is still pushed below: the solid bits are asked of the other body, not of
  // the one that moves.
  a.car = 2.5f;
  a.px = 1;
  d.list = {&a};
  d.player_entry = 0;
  d.player_view_ok = false;
  gkEne_PushCheck(&a);
  d.player_entry_calls = 0;
  d.player_view_ok = true;
  d.player_view = {{0, 0, 0}, {0, 0, 0}, 1.0f, 0x9, 0};
  d.shared.player_flag_or = nullptr;
  // Without the flag slot the player goes unmarked, but the push still happens.
  gkEne_PushCheck(&a);
  EXPECT_FLOAT_EQ(a.px, 3.5f);
  d.shared.table_work = nullptr;
  gkEne_PushCheck(&a);
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"zonzon1:542 plp->px/aox/car/flg", "zonzon1:582 plp->stflg |= 2",
                                                      "zonzon1:529 ene-Liste/sys->ewk_n"}));
}

TEST(EnemyPush, StruggleInput) {
  ServiceDouble d;
  ORVEK_ENEMY_WORK w = hits_work_of(d);
  // Bits 0x1 and 0x8 give 4; 0x100, 0x400, 0x800 and 0x2000 give 3. A group counts once however
  // many of its bits are held, so 0x2D0F gives 7, as 0x101 does.
  const std::pair<std::uint32_t, std::int32_t> cases[] = {
      {0x0, 0}, {0x1, 4}, {0x8, 4}, {0x100, 3}, {0x2000, 3}, {0x400, 3}, {0x800, 3},
      {0x200, 0}, {0x1000, 0}, {0x10, 0}, {0x2D0F, 7}, {0x101, 7}};
  for (const auto& [pad, want] : cases) {
    d.pad = pad;
    EXPECT_EQ(gkEne_GetStruggleInput(&w), want) << std::hex << pad;
  }
  d.shared.player_status_bits = nullptr;
  // The fallback equals the value for no input, so the report alone tells the two apart.
  EXPECT_EQ(gkEne_GetStruggleInput(&w), 0);
  EXPECT_EQ(d.work_reports, (std::vector<std::string>{"zonzon:82 sys->pad_ps"}));
}

}  // namespace
