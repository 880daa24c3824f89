// The capsule-list test refuses a whole list from one box before its exact
// tests run. Over random crowds, and over shots placed at the very edge of
// the reach, its answers must be those of the plain test of every entry in
// order: the joint, the hit point to the bit, cap_hit and the report.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "assets/matrix.h"
#include "bridge/enemy_services.h"
#include "fixtures/combat_world.h"
#include "player/combat_work.h"
#include "player/weapon_hits.h"
#include "world/collision_primitives.h"

namespace {

using orvek::NJS_VECTOR;

struct Answer {
  std::int32_t joint = -1;
  NJS_VECTOR point{};
  std::int32_t cap_hit = 0;
  std::string report;
};

// Every entry tested in list order with the collision primitives: nearest
// hit point to the shot start wins (strictly nearer, from 10000); a joint
// that cannot be read ends the test with its report.
Answer plain_test(ORVEK_ENEMY_WORK& e, const ORVEK_CB_CAPSULE& shot, const Answer& before) {
  Answer out = before;
  const auto* entry = static_cast<const std::int16_t*>(e.cap_list);
  const orvek::Capsule ray{shot.p0, shot.p1, shot.radius};
  const orvek::Line line{ray.p0, {ray.p1.x - ray.p0.x, ray.p1.y - ray.p0.y, ray.p1.z - ray.p0.z}};
  float best = 10000.0f;
  std::int32_t best_entry = -1, best_joint = -1;
  for (std::int32_t n = 0; n < 256; ++n) {
    const std::int16_t a = entry[0], b = entry[1], r10 = entry[2];
    if (r10 == 0) break;
    const float radius = static_cast<float>(r10) * 0.1f;
    float ma[16], mb[16];
    NJS_VECTOR hit;
    bool touched = false;
    if (a == b) {
      if (!e.svc->control_matrix(&e, a, ma)) {
        out.report = "gkCheckCapCol2Capsule: owP[jnt_a]";
        out.joint = -1;
        return out;
      }
      NJS_VECTOR centre;
      orvek::njCalcPoint(ma, {entry[3] * 0.1f, entry[4] * 0.1f, entry[5] * 0.1f}, centre);
      const orvek::Sphere sphere{centre, radius};
      touched = orvek::sphere_hits_capsule(sphere, ray);
      if (touched) orvek::point_line_distance(centre, line, &hit);
      entry += 6;
    } else {
      if (!e.svc->control_matrix(&e, a, ma) || !e.svc->control_matrix(&e, b, mb)) {
        out.report = "gkCheckCapCol2Capsule: owP[jnt_a/jnt_b]";
        out.joint = -1;
        return out;
      }
      const orvek::Capsule body{{ma[12], ma[13], ma[14]}, {mb[12], mb[13], mb[14]}, radius};
      touched = orvek::capsules_overlap_at(ray, body, hit);
      entry += 3;
    }
    if (!touched) continue;
    const float d = orvek::vector_length({hit.x - ray.p0.x, hit.y - ray.p0.y, hit.z - ray.p0.z});
    if (d < best) {
      best = d;
      best_entry = n;
      best_joint = a;
      out.point = hit;
    }
  }
  if (best_entry >= 0) out.cap_hit = best_entry;
  out.joint = best_joint;
  return out;
}

class CapsuleListCrossCheck : public testing::Test {
 protected:
  void SetUp() override {
    services = world.services();
    work = orvek::weapon_work_create(&world.tables, &services);
    ASSERT_NE(work, nullptr);
    enemy = &world.add_enemy({0, 0, 0});
  }
  void TearDown() override { orvek::weapon_work_destroy(work); }

  // The routine and the plain test on the same enemy and shot, from the same
  // point and cap_hit, must agree to the bit. Returns whether it hit.
  bool agree(const ORVEK_CB_CAPSULE& shot) {
    enemy->work.cap_list = enemy->capsules.data();
    Answer before;
    before.point = {-12345.0f, 6789.0f, 0.5f};
    before.cap_hit = -77;
    const Answer want = plain_test(enemy->work, shot, before);
    enemy->work.cap_hit = before.cap_hit;
    world.report_log.clear();
    NJS_VECTOR point = before.point;
    const std::int32_t joint = orvek::gkCheckCapCol2Capsule(work, &enemy->work, shot, point);
    EXPECT_EQ(joint, want.joint);
    EXPECT_EQ(std::memcmp(&point, &want.point, sizeof point), 0)
        << point.x << " " << point.y << " " << point.z << " against " << want.point.x << " " << want.point.y << " "
        << want.point.z;
    EXPECT_EQ(enemy->work.cap_hit, want.cap_hit);
    if (want.report.empty()) {
      EXPECT_TRUE(world.report_log.empty());
    } else {
      EXPECT_EQ(world.report_log.size(), 1u);
      if (!world.report_log.empty()) {
        EXPECT_EQ(world.report_log.back(), want.report);
      }
    }
    return joint >= 0;
  }

  fixtures::CombatWorld world;
  ORVEK_COMBAT_SERVICES services{};
  ORVEK_COMBAT_WORK* work = nullptr;
  fixtures::CombatEnemy* enemy = nullptr;
};

std::array<float, 16> joint_matrix(std::mt19937& rng, const NJS_VECTOR& at) {
  std::uniform_int_distribution<std::int32_t> angle(0, 65535);
  std::uniform_real_distribution<float> scale(0.5f, 2.0f);
  float m[16];
  orvek::matrix_unit(m);
  orvek::matrix_rotate_zyx(m, angle(rng), angle(rng), angle(rng));
  const float s = rng() % 3 == 0 ? scale(rng) : 1.0f;
  std::array<float, 16> out{};
  for (int k = 0; k < 12; ++k) out[static_cast<std::size_t>(k)] = m[k] * s;
  out[12] = at.x, out[13] = at.y, out[14] = at.z, out[15] = 1.0f;
  return out;
}

TEST_F(CapsuleListCrossCheck, RandomCrowdsNearTheShot) {
  std::mt19937 rng(20260514);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_int_distribution<std::int32_t> tenth(-30, 30);
  std::int32_t hits = 0, misses = 0;
  for (int c = 0; c < 4000; ++c) {
    SCOPED_TRACE(c);
    // A shot along an axis (as most are) or any way, from near the origin.
    const NJS_VECTOR p0{unit(rng) * 20, unit(rng) * 20, unit(rng) * 20};
    NJS_VECTOR d{unit(rng), unit(rng), unit(rng)};
    if (c % 2 == 0) d = c % 6 == 0 ? NJS_VECTOR{1, 0, 0} : (c % 6 == 2 ? NJS_VECTOR{0, 1, 0} : NJS_VECTOR{0, 0, -1});
    const float length = 1.0f + (unit(rng) + 1.0f) * 60.0f;
    const float len = orvek::vector_length(d);
    const NJS_VECTOR p1{p0.x + d.x / len * length, p0.y + d.y / len * length, p0.z + d.z / len * length};
    const float radius = c % 50 == 0 ? -0.5f : (unit(rng) + 1.0f) * 1.5f;
    // The enemy stands somewhere along the shot, a few units off it.
    const float t = (unit(rng) + 1.0f) * 0.6f - 0.1f;
    const NJS_VECTOR base{p0.x + (p1.x - p0.x) * t + unit(rng) * 6, p0.y + (p1.y - p0.y) * t + unit(rng) * 6,
                          p0.z + (p1.z - p0.z) * t + unit(rng) * 6};
    const std::int32_t joints = 1 + static_cast<std::int32_t>(rng() % (c % 10 == 0 ? 12 : 4));
    enemy->joints.clear();
    for (std::int32_t j = 0; j < joints; ++j)
      enemy->joints.push_back(joint_matrix(rng, {base.x + unit(rng) * 3, base.y + unit(rng) * 3, base.z + unit(rng) * 3}));
    enemy->capsules.clear();
    const std::int32_t entries = static_cast<std::int32_t>(rng() % 10);
    for (std::int32_t n = 0; n < entries; ++n) {
      // Now and then a joint past the model's last one, which cannot be read.
      const auto pick = [&] { return static_cast<std::int16_t>(rng() % 97 == 0 ? joints : rng() % joints); };
      const std::int16_t a = pick();
      const std::int16_t r10 = static_cast<std::int16_t>(rng() % 17 == 0 ? -12 : 1 + rng() % 30);
      if (rng() % 2) {
        enemy->capsules.insert(enemy->capsules.end(), {a, a, r10, static_cast<std::int16_t>(tenth(rng)),
                                                       static_cast<std::int16_t>(tenth(rng)),
                                                       static_cast<std::int16_t>(tenth(rng))});
      } else {
        std::int16_t b = pick();
        if (b == a) b = static_cast<std::int16_t>((a + 1) % (joints + 1));
        enemy->capsules.insert(enemy->capsules.end(), {a, b, r10});
      }
    }
    enemy->capsules.insert(enemy->capsules.end(), {0, 0, 0});
    (agree({p0, p1, radius}) ? hits : misses)++;
  }
  // Both answers are common, so both the refusals and the exact tests ran.
  EXPECT_GT(hits, 400);
  EXPECT_GT(misses, 400);
}

// One entry just inside or just outside the reach of an axis-aligned shot,
// across the axes and both sides, with far entries of the same list around
// it: the box refuses the list only where the entry is missed too.
TEST_F(CapsuleListCrossCheck, EntriesAtTheEdgeOfTheReach) {
  std::mt19937 rng(77);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const float gaps[] = {-1e-2f, -1e-3f, -1e-4f, -1e-5f, -1e-6f, 0.0f, 1e-6f, 1e-5f, 1e-4f, 1e-3f, 2e-3f, 1e-2f};
  std::int32_t hits = 0, misses = 0;
  for (int c = 0; c < 3000; ++c) {
    SCOPED_TRACE(c);
    const int along = c % 3, aside = (along + 1 + (c / 3) % 2) % 3;
    const float side = (c / 6) % 2 ? 1.0f : -1.0f;
    const float far = (c / 12) % 4 == 0 ? 1000.0f : 1.0f;  // large coordinates widen the slack
    float start[3] = {unit(rng) * 10 * far, unit(rng) * 10 * far, unit(rng) * 10 * far};
    float end[3] = {start[0], start[1], start[2]};
    const float length = 5.0f + (unit(rng) + 1.0f) * 40.0f;
    end[along] += (c % 5 == 0 ? -1.0f : 1.0f) * length;
    const float radius = 0.1f + (unit(rng) + 1.0f) * 1.0f;
    const std::int16_t r10 = static_cast<std::int16_t>(1 + rng() % 30);
    const float reach = radius + static_cast<float>(r10) * 0.1f;
    const float gap = gaps[static_cast<std::size_t>(c) % std::size(gaps)];
    // The entry's point: beside the shot's middle (or beyond an end), at the
    // reach plus the gap.
    float at[3] = {start[0], start[1], start[2]};
    at[along] = (start[along] + end[along]) * 0.5f;
    if (c % 7 == 0) at[along] = end[along] + (end[along] > start[along] ? 1.0f : -1.0f) * (reach + gap);
    else at[aside] += side * (reach + gap);
    enemy->joints.clear();
    std::array<float, 16> m{};
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    m[12] = at[0], m[13] = at[1], m[14] = at[2];
    enemy->joints.push_back(m);
    // A second joint for the capsule's other end, along the shot.
    std::array<float, 16> n = m;
    (&n[12])[along] += 3.0f;
    enemy->joints.push_back(n);
    // Far entries on the other side, away from the shot.
    std::array<float, 16> away = m;
    (&away[12])[aside] += side * 20.0f;
    enemy->joints.push_back(away);
    enemy->capsules = {2, 2, 10, 0, 0, 0};
    if (c % 2) enemy->capsules.insert(enemy->capsules.end(), {0, 0, r10, 0, 0, 0});
    else enemy->capsules.insert(enemy->capsules.end(), {0, 1, r10});
    enemy->capsules.insert(enemy->capsules.end(), {2, 1, 5, 0, 0, 0});  // a capsule, then the end
    const ORVEK_CB_CAPSULE shot{{start[0], start[1], start[2]}, {end[0], end[1], end[2]}, radius};
    (agree(shot) ? hits : misses)++;
  }
  EXPECT_GT(hits, 300);
  EXPECT_GT(misses, 300);
}

// Lists the box must leave to the exact tests: a NaN joint, coordinates far
// beyond any room, an empty list, and more joints than are kept at once.
TEST_F(CapsuleListCrossCheck, ListsTheBoxDoesNotJudge) {
  const float nan = std::nanf("");
  const ORVEK_CB_CAPSULE shot{{0, 11, 0}, {0, 11, -100}, 0.5f};
  std::array<float, 16> m{};
  m[0] = m[5] = m[10] = m[15] = 1.0f;
  struct Case {
    const char* name;
    NJS_VECTOR joint;
    std::vector<std::int16_t> list;
  };
  std::vector<std::int16_t> many;
  for (std::int16_t j = 0; j < 12; ++j) many.insert(many.end(), {j, static_cast<std::int16_t>(j + 1), 5});
  many.insert(many.end(), {0, 0, 0});
  const Case cases[] = {
      {"nan joint", {nan, 11, -50}, {0, 0, 10, 0, 0, 0, 1, 1, 10, 0, 0, 0, 0, 0, 0}},
      {"far away", {3e31f, 11, -50}, {0, 0, 10, 0, 0, 0, 1, 1, 10, 0, 0, 0, 0, 0, 0}},
      {"empty", {0, 11, -50}, {0, 0, 0}},
      {"many joints", {0, 11, -50}, many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enemy->joints.clear();
    for (std::int16_t j = 0; j < 14; ++j) {
      std::array<float, 16> at = m;
      at[12] = c.joint.x + static_cast<float>(j) * 0.3f, at[13] = c.joint.y, at[14] = c.joint.z;
      enemy->joints.push_back(at);
    }
    // The second joint sits on the shot; with the first NaN or far, only the
    // exact tests know which entry wins.
    enemy->joints[1][12] = 0.2f;
    enemy->capsules = c.list;
    agree(shot);
  }
}

}  // namespace
