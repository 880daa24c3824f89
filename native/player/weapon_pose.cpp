/*
 * Poses both arms for a two-handed weapon and moves the weapon model itself. gkAimArms samples the
 * motion with GetOneObjectMotion, blends arm_r and arm_l toward it with gkBlendArm, then lets
 * gkAimChain write the end nodes with the yaw added. The stored arm angles stay free of that yaw,
 * so blending has to come before aiming. gkActionWeapon works separately on exp0, where a flag bit
 * picks the sequence and step counts through it.
 */
#include "player/weapon_pose.h"

#include <cmath>
#include <cstdlib>

#include "player/weapon_support.h"

namespace orvek {

namespace {

constexpr std::uint8_t kRightArm[] = {1, 2, 6, 7, 0xff};
constexpr std::uint8_t kLeftArm[] = {1, 2, 10, 11, 0xff};

void set_override(ORVEK_COMBAT_PLAYER& p, std::uint32_t node) { p.override_mask[node / 32] |= 1u << (node % 32); }

// One chest or head node turned a quarter of the way toward the motion and
// the spread's yaw.
void ease_node(ORVEK_COMBAT_WORK* w, std::int32_t node, std::int32_t yaw) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  std::int32_t motion[3];
  GetOneObjectMotion(w, node, motion);
  std::int32_t* a = p.node[node].ang;
  // The division truncates, so a gap under 4 units no longer closes. A gap of 1000 shrinks by 250,
  // then by 187.
  a[0] += angle_difference(a[0], motion[0]) / 4;
  a[1] += angle_difference(a[1], yaw) / 4;
  a[2] = motion[2];
  set_override(p, static_cast<std::uint32_t>(node));
}

void end_sequence(ORVEK_CB_WEAPON_OBJECT& e, std::uint32_t bit) {
  e.flags &= ~bit;
  e.step = 0;
}

void drum(ORVEK_COMBAT_WORK* w, ORVEK_CB_WEAPON_OBJECT& e) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  if (e.step == 0) {
    const std::int32_t limit = p.ply_id != 0 ? 21845 : 18204;
    if (e.drum >= limit) return;
    e.drum += p.ply_id != 0 ? 2730 : 1820;
    // The increment does not divide the limit: 2730 gives 21840 after eight calls and the ninth is
    // cut to 21845. While step stays 0, later calls return above without queuing smoke.
    if (e.drum > limit) e.drum = limit;
    const float g = angle_sin(e.drum < 0x4000 ? e.drum : 0x4000);
    float m[16];
    if (!w->services.weapon_matrix || !w->services.weapon_matrix(w->services.context, &e, 2, m))
      return report(w, "gkActionWeapon Trommeleffekt: obwp[0].mlwP->owP[2] (weapon:369)");
    const NJS_VECTOR at = through(m, {-0.5f, 0.0f, 1.0f});
    ORVEK_CB_EFFECT smoke;
    smoke.flg = 0x4100001;
    smoke.id = 2;
    smoke.type = 9;
    smoke.flr_no = 3;
    smoke.mdlver = 1;
    smoke.position[0] = at.x, smoke.position[1] = at.y, smoke.position[2] = at.z;
    smoke.scale[0] = smoke.scale[1] = 2.0f * g;
    smoke.scale[2] = 0.4f * g;
    smoke.global_mode = 2;
    set_effect(w, smoke);
    return;
  }
  if (e.drum < 0) {
    e.drum = 0;
    return end_sequence(e, 0x800000);
  }
  if (e.drum >= 1) e.drum -= 4551;
}

}  // namespace

void GetOneObjectMotion(ORVEK_COMBAT_WORK* w, std::int32_t node, std::int32_t* angles) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  // Cleared first because the callers here use the angles unchecked; a missing service or failed
  // lookup yields a zero pose.
  angles[0] = angles[1] = angles[2] = 0;
  if (!w->services.motion_key) return report(w, "GetOneObjectMotion (Motionkanal)");
  std::uint32_t key[3] = {};
  if (!w->services.motion_key(w->services.context, static_cast<std::int32_t>(p.mtn_no), node, p.frm_no / 65536, key))
    return;
  for (int i = 0; i < 3; ++i) angles[i] = static_cast<std::int32_t>(key[i]);
  if (p.mtn_md & 0x2u) {
    angles[1] = -angles[1];
    angles[2] = -angles[2];
    report(w, "GetOneObjectMotion mtn_tp (gespiegelte Route)");
  }
}

// Rewrites the same rotation with Z as the middle angle instead of Y. With in[2] = 0 the X and Y
// angles keep their directions; out[2] comes from an arcsine.
void arm_form_a(const std::int32_t* in, std::int32_t* out) {
  const float sx = angle_sin(in[0]), cx = angle_cos(in[0]);
  const float sy = angle_sin(in[1]), cy = angle_cos(in[1]);
  const float sz = angle_sin(in[2]), cz = angle_cos(in[2]);
  out[0] = atan_angle(cz * sx - sz * sy * cx, sz * sy * sx + cz * cx);
  out[1] = atan_angle(sy, cz * cy);
  out[2] = angle_asin(sz * cy);
}

// Inverse of arm_form_a: back to the order the nodes use, with Y in the middle. gkBlendArm
// interpolates between the two conversions.
void arm_form_b(const std::int32_t* in, std::int32_t* out) {
  const float sx = angle_sin(in[0]), cx = angle_cos(in[0]);
  const float sy = angle_sin(in[1]), cy = angle_cos(in[1]);
  const float sz = angle_sin(in[2]), cz = angle_cos(in[2]);
  out[0] = atan_angle(sz * sy * cx + cy * sx, cy * cx - sz * sy * sx);
  out[1] = angle_asin(cz * sy);
  out[2] = atan_angle(sz, cz * cy);
}

void gkBlendArm(ORVEK_COMBAT_WORK* w, std::int32_t* stored, const std::int32_t* pose) {
  const ORVEK_COMBAT_PLAYER& p = w->plp;
  if (p.hokan_count == 0) {
    for (int i = 0; i < 3; ++i) stored[i] = pose[i];
    return;
  }
  const std::int32_t dx = angle_difference(stored[0], pose[0]);
  const std::int32_t dy = angle_difference(stored[1], pose[1]);
  const std::int32_t dz = angle_difference(stored[2], pose[2]);
  // (x + 0x8000, 0x8000 - y, z + 0x8000) is the same rotation as (x, y, z). sum_y is the Y gap
  // from that second triple to the pose, and the test is positive when the second triple is nearer
  // in total. With dx = dz = 0x7000 and both Y angles 0 it gives 24576 + 0 - 32768 + 24576 =
  // 16384, so stored is rewritten.
  const std::int32_t sum_y = static_cast<std::int32_t>(static_cast<std::uint16_t>(pose[1] + stored[1])) - 0x8000;
  if ((2 * std::abs(dx) - 0x8000) + std::abs(dy) - std::abs(sum_y) + (2 * std::abs(dz) - 0x8000) > 0) {
    stored[0] += 0x8000;
    stored[1] = 0x8000 - stored[1];
    stored[2] += 0x8000;
  }
  std::int32_t a[3], b[3];
  arm_form_a(stored, a);
  arm_form_a(pose, b);
  // This is the share of the gap to close: hokan_rate 49152 leaves 16384, so a moves a quarter of
  // the way to b. The product is 64-bit because a half turn times 65536 overflows 32 bits.
  const std::int64_t keep = 65536 - p.hokan_rate;
  for (int i = 0; i < 3; ++i)
    a[i] += static_cast<std::int32_t>(static_cast<std::int64_t>(angle_difference(a[i], b[i])) * keep / 65536);
  arm_form_b(a, stored);
}

void gkAimChain(ORVEK_COMBAT_WORK* w, const std::uint8_t* route, const std::int32_t* target, std::int32_t yaw) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  std::size_t n = 0;
  while (route[n] != 0xff) ++n;
  if (n == 0) return;
  const std::uint32_t last = route[n - 1];
  if (last >= p.obj_num) return;
  float m[16];
  matrix_unit(m);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (route[i] >= p.obj_num) continue;
    const std::int32_t* a = p.node[route[i]].ang;
    matrix_rotate_zyx(m, a[0], a[1], a[2]);
  }
  float t[16];
  matrix_copy(t, m);
  matrix_rotate_zyx(t, target[0], target[1], target[2]);
  float r[16];
  matrix_copy(r, m);
  if (!matrix_invert(r)) matrix_unit(r);
  // r becomes inverse(parent) * yaw * parent * target, so the yaw turns the arm about the chain
  // root's Y axis rather than the end node's own. With yaw 0 the parent cancels out and the target
  // rotation remains.
  matrix_rotate_y(r, yaw);
  matrix_multiply(r, t);
  std::int32_t* out = p.node[last].ang;
  out[0] = atan_angle(r[6], r[10]);
  out[1] = angle_asin(-r[2]);
  out[2] = atan_angle(r[1], r[0]);
  set_override(p, last);
}

void gkAimArms(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  if (!(my_tab(w).flg & kWpnTwoHanded)) return;
  if (p.mode0 != 1 || p.mode1 == 0) {
    for (const int n : {4, 5, 7, 11}) p.node_flags[n] &= ~2u;
    p.gun_ay = p.arm_ay = p.arm_ay2 = 0;
    p.lock_flg = 0;
    return;
  }
  if (p.mode2 == 164) {
    if (!(p.lock_flg & 0x1u)) {
      if (p.obj_num > 11)
        for (int i = 0; i < 3; ++i) {
          p.arm_r[i] = p.node[7].ang[i];
          p.arm_l[i] = p.node[11].ang[i];
        }
      p.lock_flg |= 0x1;
      p.pose_flg &= ~0x1e4u;
      p.node_flags[4] |= 2;
      p.node_flags[5] |= 2;
      p.spread = (p.lock_flg & 0x8u) ? 0 : 65536;
    }
    p.gun2_wait = -1;
    p.lock_flg &= ~0x4u;
  } else if (p.mode2 == 68 && !(p.lock_flg & 0x2u)) {
    p.gun_ay = 0;
    p.lock_flg |= 0x2;
    p.arm_ct = 12;
    p.pose_flg &= ~0x8u;
  }
  p.node_flags[7] |= 2;
  p.node_flags[11] |= 2;
  std::int32_t pose[3];
  GetOneObjectMotion(w, 7, pose);
  gkBlendArm(w, p.arm_r, pose);
  GetOneObjectMotion(w, 11, pose);
  gkBlendArm(w, p.arm_l, pose);
  if (p.arm_ct > 0) {
    // Dividing by the ticks left lands exactly on the goal: a gap of 1200 at arm_ct 12 moves 100,
    // then 1100 / 11 = 100, and the last tick takes whatever remains.
    p.arm_ay += angle_difference(p.arm_ay, p.gun_ay) / p.arm_ct;
    p.arm_ay2 += angle_difference(p.arm_ay2, p.gun_ay2) / p.arm_ct;
    --p.arm_ct;
  }
  gkAimChain(w, kRightArm, p.arm_r, p.arm_ay2);
  gkAimChain(w, kLeftArm, p.arm_l, p.arm_ay);
  if (held(w) & 0x8u) p.spread += 3276;
  if (held(w) & 0x4u) p.spread -= 3276;
  p.spread = p.spread < 0 ? 0 : (p.spread > 65536 ? 65536 : p.spread);
  // Spread 0 yields half of gun_ay, 65536 half of gun_ay2. With gun_ay -4000, gun_ay2 6000 and
  // spread 32768, between is 5000 and e is 500.
  const std::int64_t between = static_cast<std::int64_t>(p.gun_ay2 - p.gun_ay) * p.spread / 65536;
  const std::int32_t e = wrap16(static_cast<std::int32_t>((p.gun_ay + between) / 2));
  if (p.obj_num > 5) ease_node(w, 5, e);
  if (p.obj_num >= 5) ease_node(w, 4, e);
}

void gkActionWeapon(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  ORVEK_CB_WEAPON_OBJECT& e = p.exp0;
  const bool running = p.mode0 == 1 && p.mode1 == 1;
  // The cases match a single bit; two of these bits set together fall to default and nothing
  // moves.
  switch (e.flags & 0xc80000u) {
    case 0x80000u:
      if (e.step == 0) {
        e.kick = -0.3f;
        e.step = 1;
      } else if (e.step == 1) {
        e.kick = -0.5f;
        e.step = 2;
      } else {
        e.kick += 0.1f;
        if (e.kick >= 0.0f) {
          e.kick = 0.0f;
          end_sequence(e, 0x80000);
        }
      }
      break;
    case 0x400000u: {
      const bool first = p.ply_id == 0;
      const std::uint8_t s = e.step;
      // For ply_id 0, kick goes from -0.16 to -0.8 over steps 0 to 4 and is back at -0.16 by step
      // 8. Otherwise it reaches -0.8 at step 3, holds it at step 4, then takes -0.4 and 0. Leaving
      // the running mode resets it at once.
      if (!running || s >= (first ? 9 : 7)) {
        e.kick = 0.0f;
        end_sequence(e, 0x400000);
      } else if (first) {
        e.kick = s <= 4 ? -0.16f * static_cast<float>(s + 1) : -0.16f * static_cast<float>(9 - s);
        ++e.step;
      } else {
        e.kick = s <= 3 ? -0.2f * static_cast<float>(s + 1) : -0.4f * static_cast<float>(6 - s);
        ++e.step;
      }
      break;
    }
    case 0x800000u:
      if (!running) {
        e.drum = 0;
        end_sequence(e, 0x800000);
      } else {
        drum(w, e);
      }
      break;
    default:
      break;
  }
}

}  // namespace orvek
