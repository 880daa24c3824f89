/*
 * Turns shots and reloads into effect requests that all leave through send. A shot starts from the
 * weapon's stored effect records and writes them back; the reload drops fill a fresh request. The
 * ring index in the shared ORVEK_COMBAT_SYS numbers each case or magazine and moves on only after
 * set_effect returns a non-negative result.
 */
#include "player/cartridge_cases.h"

#include <cstring>

#include "player/gun_fire.h"
#include "player/weapon_support.h"

namespace orvek {

namespace {

constexpr NJS_VECTOR kWeapon22LeftCase{-0.2784f, -0.5401f, 1.4173f};
constexpr NJS_VECTOR kWeapon22LeftMuzzle{-2.7218f, 0.1032f, -4.205f};

// The left hand uses the right hand's table offset with x negated: (2, 1, 3) becomes (-2, 1, 3).
NJS_VECTOR mirrored(const float* p, bool left) { return {left ? -p[0] : p[0], p[1], p[2]}; }

// Changes the caller's request in place; the offset is local to the joint, and a negative result
// means the request was not accepted.
std::int32_t send(ORVEK_COMBAT_WORK* w, ORVEK_CB_EFFECT& request, const NJS_VECTOR& extra, bool link,
                  std::int32_t joint) {
  request.offset_set = 1;
  put3(request.offset, extra);
  request.linked = link ? 1 : 0;
  request.lkono = joint;
  return set_effect(w, request);
}

// The mask wraps the index from 31 to 0.
void advance_case_ring(ORVEK_COMBAT_SYS* sys) {
  if (sys) sys->case_ring = (sys->case_ring + 1) & 0x1f;
}

}  // namespace

void gkSetYakkyou(ORVEK_COMBAT_WORK* w, std::int32_t weapon, std::int32_t joint, std::int32_t left_hand) {
  if (!w) return;
  ORVEK_COMBAT_PLAYER& p = w->plp;
  const bool left = left_hand != 0;
  const WpnTabRow& tab = wpn_tab(w, weapon);
  WpnEffRow* eff = wpn_eff_tab(w, weapon);
  if (!eff) return;
  // Weapon 8 drops a case on every second call, counted per hand: the count 1 returns here,
  // without smoke too, and 2 goes on. The counters live outside the work, so they survive a
  // temporary one.
  if (weapon == 8) {
    std::uint16_t& shots = weapon_run_state().alternate_case[left ? 1 : 0];
    ++shots;
    if (shots & 1u) return;
  }
  const float* m = joint_matrix(w, joint);
  if (!m) return report(w, "gkSetYakkyou owP[jno]");
  // Counts the case before it is sent, so a refused one counts as well.
  ++p.output.cases;
  WpnEffRecord& record = eff->record[kEffCase];
  ORVEK_CB_EFFECT request = request_of(record);
  const std::int32_t ring = p.sys ? p.sys->case_ring : 0;
  request.flg = 0x00040601;
  request.flr_no = static_cast<std::int16_t>(ring);
  const bool left22 = left && weapon == 22;
  const NJS_VECTOR local_case = left22 ? kWeapon22LeftCase : mirrored(tab.yak_pos, left);
  const NJS_VECTOR local_muzzle = left22 ? kWeapon22LeftMuzzle : mirrored(tab.mzl_pos, left);
  const NJS_VECTOR muzzle = through(m, local_muzzle);
  const NJS_VECTOR root = joint_position(w, 0);
  // Only x and z of the line from muzzle to root joint enter the angle; height plays no part.
  request.ay = static_cast<std::int16_t>(atan_angle(root.x - muzzle.x, root.z - muzzle.z));
  store_record(record, request);
  if (send(w, request, local_case, true, joint) >= 0) advance_case_ring(p.sys);

  WpnEffRecord& smoke_record = eff->record[kEffShot];
  if (smoke_record.words[0] == 0) return;
  ORVEK_CB_EFFECT smoke = request_of(smoke_record);
  NJS_VECTOR local = mirrored(tab.yak_pos, left);
  // Shifted before the transform, so the smoke moves along the joint's own z axis, not the
  // world's.
  local.z += smoke.scale[2];
  put3(smoke.position, through(m, local));
  store_record(smoke_record, smoke);
  send(w, smoke, local, (smoke_record.words[0] & 0x80u) != 0, joint);
  if (weapon == 12) report(w, "gkSetYakkyou Waffe 12 Rauch (gkEff002, pwksub:3350)");
}

void set_yakkyou_from_nodes(const WeaponTableBlock* tables, const ORVEK_COMBAT_SERVICES* services,
                            ORVEK_COMBAT_SYS* sys, const float* joint_matrix_in, const float* root_matrix,
                            std::int32_t weapon, std::int32_t joint, std::int32_t left) {
  if (!joint_matrix_in || !root_matrix || joint < 0 || joint > 63)
    return combat_report(services, "gkSetYakkyou owP[jno]");
  ORVEK_COMBAT_WORK* w = weapon_work_create(tables, services);
  if (!w) return;
  w->plp.sys = sys;
  // The root goes in first: for joint 0 the second copy replaces it, and the joint's own matrix
  // serves as both.
  std::memcpy(w->plp.matrix[0], root_matrix, sizeof w->plp.matrix[0]);
  std::memcpy(w->plp.matrix[joint], joint_matrix_in, sizeof w->plp.matrix[joint]);
  gkSetYakkyou(w, weapon, joint, left);
  weapon_work_destroy(w);
}

void drop_magazine(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  const std::int32_t weapon = p.wpn_no;
  ORVEK_CB_EFFECT request;
  request.flg = 0x40001;
  request.id = 7;
  request.flr_no = static_cast<std::int16_t>(p.sys ? p.sys->magazine_ring : 0);
  request.mdlver = weapon == 12 ? 1 : (weapon == 13 ? 2 : 0);
  // The cast keeps the low 16 bits: 0x7000 + 0x4000 = 0xB000 is stored as -20480.
  request.ay = static_cast<std::int16_t>(p.ay + 0x4000);
  request.scale[0] = request.scale[1] = request.scale[2] = 1.0f;
  const NJS_VECTOR extra = weapon == 12 ? NJS_VECTOR{2.2f, 0, 0} : (weapon == 13 ? NJS_VECTOR{1.8f, 0, -1} : NJS_VECTOR{1, 0, 0});
  ++p.output.magazines;
  // A refused magazine leaves the ring where it was, so the next one takes the same number; the
  // sound below plays either way.
  if (send(w, request, extra, true, 9) >= 0 && p.sys) p.sys->magazine_ring = (p.sys->magazine_ring + 1) & 7;
  weapon_sound(w, joint_position(w, 9), 257);
}

// One request serves all six cases; only its ring number changes between sends.
void drop_revolver_cases(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  const WpnTabRow& tab = my_tab(w);
  ORVEK_CB_EFFECT request;
  request.flg = 1;
  request.id = 0;
  request.type = 10;
  request.position[0] = p.px, request.position[1] = p.py, request.position[2] = p.pz;
  request.scale[0] = request.scale[1] = request.scale[2] = 1.2f;
  for (int i = 0; i < 6; ++i) {
    request.flr_no = static_cast<std::int16_t>(p.sys ? p.sys->case_ring : 0);
    // A refused case neither moves the ring nor releases anything, but the remaining ones are
    // still tried.
    if (send(w, request, vec3(tab.yak_pos), true, 9) < 0) continue;
    advance_case_ring(p.sys);
    // Read after the advance, so this is the number the next case will take: once case 31 is
    // accepted, 0 is released.
    const std::int32_t index = p.sys ? p.sys->case_ring : 0;
    if (w->services.release_effect)
      w->services.release_effect(w->services.context, 0, index);
    else
      report(w, "eff[j].flg = 0 (Huelsenrecycling)");
  }
  weapon_sound(w, joint_position(w, 9), 286);
}

}  // namespace orvek
