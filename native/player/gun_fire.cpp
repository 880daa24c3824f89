/*
 * Turns a shot into effect requests: a request is copied from a weapon's effect record or filled
 * in from scratch, placed with a joint matrix or an aim matrix, and handed to set_effect, mostly
 * through send. gkSetGunFire handles light, vibration, flashes and weapon extras, while the two
 * place_ functions launch projectiles from the kEffShot record. The records are working state as
 * well as tables: positions and angles are written back into them, and gkSetProjectile reads them
 * from there. Angles count 65536 units to a full turn.
 */
#include "player/gun_fire.h"

#include <bit>
#include <cstring>

#include "player/weapon_hits.h"
#include "player/weapon_support.h"
#include "world/collision_primitives.h"

namespace orvek {

namespace {

constexpr NJS_VECTOR kFireWeapon22LeftMuzzle{-2.7218f, 0.1032f, -4.205f};


// A local point of the entry in the hand's space: the left hand mirrors x,
// weapon 22's left hand has its own muzzle.
NJS_VECTOR hand_point(const float* p, std::int32_t weapon, bool left) {
  // For weapon 22's left hand p is ignored, so both flashes start from the same fixed point.
  if (!left) return vec3(p);
  if (weapon == 22) return kFireWeapon22LeftMuzzle;
  return {-p[0], p[1], p[2]};
}

// A first word of 0 marks an empty record, which the callers skip.
bool present(const WpnEffRecord& r) { return r.words[0] != 0; }
bool linked(const WpnEffRecord& r) { return (r.words[0] & 0x80u) != 0; }

// Each call sets the offset flag, link and joint anew, so one request can be sent repeatedly with
// changes in between, as blast does. Without an extra vector the old offset stays in the request,
// but offset_set is 0. The result is that of set_effect; muzzle_flash tests it for -1.
std::int32_t send(ORVEK_COMBAT_WORK* w, ORVEK_CB_EFFECT& request, const NJS_VECTOR* extra, bool link,
                  std::int32_t joint) {
  request.offset_set = extra ? 1 : 0;
  if (extra) put3(request.offset, *extra);
  request.linked = link ? 1 : 0;
  request.lkono = joint;
  return set_effect(w, request);
}

void muzzle_light(ORVEK_COMBAT_WORK* w, const WpnTabRow& tab, std::int32_t joint, bool left) {
  const ORVEK_COMBAT_PLAYER& p = w->plp;
  const bool pad = (p.act_flg & 0x40000000u) != 0;
  ORVEK_CB_LIGHT light;
  light.words[0] = 3;
  // The pad-driven player's gun uses mode 1 with slot 0; another gun uses mode 2 with its own
  // lgt_no.
  light.words[2] = pad ? 1 : 2;
  light.words[3] = pad ? 0 : p.lgt_no;
  light.words[4] = static_cast<std::uint32_t>(joint);
  light.words[6] = 4;
  light.words[7] = tab.lgt_col[0];
  // The words are unsigned integers, so floats are stored as their bit patterns and not converted.
  // A colour value of 20 becomes the bits of 0.5f.
  for (int i = 0; i < 3; ++i) light.words[8 + i] = std::bit_cast<std::uint32_t>(tab.lgt_col[1 + i] / 40.0f);
  light.words[11] = static_cast<std::uint32_t>(static_cast<std::int32_t>(tab.lgt_tim[0]));
  light.words[12] = static_cast<std::uint32_t>(static_cast<std::int32_t>(tab.lgt_tim[1]));
  const float x = left ? -tab.mzl_pos[0] : tab.mzl_pos[0];
  light.words[13] = std::bit_cast<std::uint32_t>(x);
  light.words[14] = std::bit_cast<std::uint32_t>(tab.mzl_pos[1]);
  light.words[15] = std::bit_cast<std::uint32_t>(tab.mzl_pos[2]);
  if (!w->services.muzzle_light) return report(w, "rom->lgtp[0] (Mündungslicht)");
  w->services.muzzle_light(w->services.context, &light);
}

void muzzle_flash(ORVEK_COMBAT_WORK* w, std::int32_t weapon, std::int32_t joint, bool left, std::int32_t yaw,
                  const WpnTabRow& tab, WpnEffRecord& record, const float* m) {
  const NJS_VECTOR local = hand_point(tab.mzl_pos, weapon, left);
  ORVEK_CB_EFFECT request = request_of(record);
  put3(request.position, through(m, local));
  const std::int32_t ring = w->plp.sys ? w->plp.sys->case_ring : 0;
  // True for ring values 0, 3, 6 and so on, and also without a sys, where ring is 0. For weapon 12
  // those values choose an ax of 8192 (45 degrees) over 5461 (about 30).
  const std::uint16_t third = ring % 3 == 0 ? 1 : 0;
  if (weapon == 8) {
    request.ax = 8192;
    request.mdlver = third;
  } else if (weapon == 11) {
    request.ax = 0;
  } else if (weapon == 12) {
    request.ax = static_cast<std::int16_t>(ring % 3 == 0 ? 8192 : 5461);
    request.mdlver = third;
  } else if (weapon == 21) {
    request.ay = 5461;
    request.mdlver = 0;
  }
  // A linked flash passes the local muzzle point as its offset along with the joint, and needs no
  // matrix. Its ay is a half turn for the left hand and replaces any ay set by the weapon cases
  // above.
  if (linked(record)) {
    request.ay = static_cast<std::int16_t>(left ? 0x8000 : 0);
    store_record(record, request);
    send(w, request, &local, true, joint);
    return;
  }
  // The quarter turn may pass the 16-bit range and wraps: yaw 0xC000 gives 0.
  request.ay = static_cast<std::int16_t>(yaw + 0x4000);
  store_record(record, request);
  float place[16];
  // The turns work on a copy because m is the joint's own matrix and is read again for the spark.
  // The translation comes first, so the weapon's turns pivot on the muzzle and not on the joint.
  matrix_copy(place, m);
  matrix_translate(place, local.x, local.y, local.z);
  // Weapon 22 is left out of the half turn because its left hand has its own three angles below.
  if (left && weapon < 21) matrix_rotate_y(place, 0x8000);
  if (weapon == 13) matrix_rotate_y(place, 8192);
  if (weapon >= 14 && weapon <= 17) matrix_rotate_y(place, 9102);
  if (weapon == 22) {
    if (left)
      matrix_rotate_zyx(place, 0xc000, 20789, 62851);
    else
      matrix_rotate_zyx(place, 4551, 2230, 1911);
  }
  request.matrix_set = 1;
  std::memcpy(request.matrix, place, sizeof place);
  // The spark depends on the flash having been accepted: a result of -1 suppresses it.
  if (send(w, request, &local, false, joint) != -1 && weapon == 6 && (w->plp.aim_flg & 0x100))
    gun_spark(w, vec3(request.position), {m[0], m[1], m[2]}, 1);
}

void second_flash(ORVEK_COMBAT_WORK* w, std::int32_t weapon, std::int32_t joint, bool left, std::int32_t yaw,
                  const WpnTabRow& tab, WpnEffRecord& record, const float* m) {
  const NJS_VECTOR local = hand_point(tab.sub_pos, weapon, left);
  ORVEK_CB_EFFECT request = request_of(record);
  put3(request.position, through(m, local));
  if (linked(record)) {
    request.ay = 0;
    store_record(record, request);
    send(w, request, &local, true, joint);
    return;
  }
  // In an unlinked record flr_no also serves as a length in tenths along the hand's x axis: 15
  // gives 1.5, or -1.5 for the left hand. The rotated vector goes out as the request's extra
  // vector.
  const float tenths = static_cast<float>(request.flr_no) / 10.0f;
  const NJS_VECTOR vector = rotated(m, {left ? -tenths : tenths, 0.0f, 0.0f});
  request.ay = static_cast<std::int16_t>(yaw);
  store_record(record, request);
  send(w, request, &vector, false, joint);
}

void handgun_flash(ORVEK_COMBAT_WORK* w, std::int32_t joint, bool left, const WpnTabRow& tab,
                   const WpnEffRecord& flash) {
  ORVEK_CB_EFFECT request;
  request.flg = 1;
  request.id = 3;
  request.flr_no = 2;
  request.mdlver = 1;
  // The size is borrowed from the weapon's flash record, starting at word 6; the other settings
  // are fixed here.
  std::memcpy(request.scale, &flash.words[6], sizeof request.scale);
  const NJS_VECTOR local{left ? -tab.mzl_pos[0] : tab.mzl_pos[0], tab.mzl_pos[1], tab.mzl_pos[2]};
  send(w, request, &local, true, joint);
}

// One request is reused for all the sends, so a field keeps its value until it is assigned again.
// Reordering the blocks therefore changes later effects: the spokes at the end, for example, still
// use the position set for the second type 2 send.
void blast(ORVEK_COMBAT_WORK* w, std::int32_t joint, const WpnTabRow& tab, const float* m) {
  const ORVEK_COMBAT_PLAYER& p = w->plp;
  const NJS_VECTOR muzzle = vec3(tab.mzl_pos);
  ORVEK_CB_EFFECT request;
  request.global_mode = 2;
  request.flg = 0x4100001;
  request.id = 14;
  request.type = 1;
  request.scale[0] = request.scale[1] = request.scale[2] = 1.0f;
  put3(request.position, through(m, muzzle));
  request.ay = static_cast<std::int16_t>(p.ay);
  send(w, request, nullptr, false, 0);
  request.type = 0;
  request.scale[0] = request.scale[1] = request.scale[2] = 1.5f;
  put3(request.position, through(m, add(muzzle, {1.5f, 0, 0})));
  send(w, request, nullptr, false, 0);
  request.type = 2;
  request.scale[0] = request.scale[1] = request.scale[2] = 2.5f;
  const NJS_VECTOR along = rotated(m, {1.5f, 0, 0});
  send(w, request, &along, false, 0);
  put3(request.position, through(m, add(muzzle, {1.51f, 0, 0})));
  send(w, request, &along, false, 0);
  request.flg = 0x4000001;
  request.type = 3;
  request.scale[0] = request.scale[1] = request.scale[2] = 0.19f;
  request.ay = 0;
  const NJS_VECTOR ring_point = p.ply_id != 0 ? NJS_VECTOR{6.9f, 0.0f, -0.8385f} : muzzle;
  send(w, request, &ring_point, true, joint);
  request.flg = 0x4100001;
  request.id = 2;
  request.type = 6;
  request.flr_no = 0;
  request.mdlver = 9;
  request.scale[0] = request.scale[1] = request.scale[2] = 1.0f;
  float turn[16];
  matrix_copy(turn, m);
  // Eight spokes, each 0.5 along the hand's x axis and 0.4 out from it. The matrix turns by 8192
  // after each one, so 8 * 8192 = 65536 closes the circle.
  for (int i = 0; i < 8; ++i) {
    const NJS_VECTOR spoke = rotated(turn, {0.5f, 0.0f, 0.4f});
    send(w, request, &spoke, false, joint);
    matrix_rotate_x(turn, 8192);
  }
}

void weapon20_trail(ORVEK_COMBAT_WORK* w, const WpnTabRow& tab, const float* m) {
  ORVEK_CB_EFFECT request;
  request.flg = 1;
  request.id = 27;
  put3(request.position, through(m, vec3(tab.sub_pos)));
  request.scale[0] = request.scale[1] = 1.0f;
  request.global_mode = 2;
  const NJS_VECTOR back = rotated(m, {-3.0f, 0.0f, 0.0f});
  send(w, request, &back, false, 0);
}

void probe(ORVEK_COMBAT_WORK* w, const WpnTabRow& tab, const float* m) {
  const NJS_VECTOR from = through(m, vec3(tab.mzl_pos));
  float aim[16];
  matrix_copy(aim, m);
  // The ray leaves the muzzle along local -z, after small turns of about 0.2 degrees in y and -8.5
  // in x, and reaches 1000 units.
  matrix_rotate_y(aim, 36);
  matrix_rotate_x(aim, -1547);
  const NJS_VECTOR ray = rotated(aim, {0.0f, 0.0f, -1000.0f});
  ORVEK_CB_WALL_HIT wall;
  float travelled = 0.0f;
  if (!sweep_walls(w, from, ray, 0x400, &travelled, &wall)) return;
  const NJS_VECTOR at = vec3(wall.point);
  // The spark is thrown back against the ray. It comes before the tag test, so a wall with another
  // tag can still spark but gets no impact effects.
  if (wall_takes_spark(w, wall)) gun_spark(w, at, scaled(unit_vector(ray), -1.0f), tab.spark - 4);
  if (wall.tags[0] != 1) return;
  ORVEK_CB_EFFECT request;
  request.flg = 1;
  request.id = 11;
  request.type = 1;
  request.flr_no = 1;
  request.mdlver = 1;
  put3(request.position, at);
  const float s = tab.eff_scl;
  // With eff_scl 2 the four impacts have sizes 2, 1, 2, 1: the full-size pair faces opposite ways
  // (0x4000 and 0xc000), and the half-size pair uses angle 0.
  const struct {
    float scale;
    std::int16_t ay;
    std::int32_t joint;
  } impacts[4] = {{s, 0x4000, 0}, {s * 0.5f, 0, 0}, {s, static_cast<std::int16_t>(0xc000), 1}, {s * 0.5f, 0, 0}};
  for (const auto& impact : impacts) {
    request.scale[0] = request.scale[1] = request.scale[2] = impact.scale;
    request.ay = impact.ay;
    request.lkono = impact.joint;
    set_effect(w, request);
  }
}

}  // namespace

ORVEK_CB_EFFECT request_of(const WpnEffRecord& record) {
  ORVEK_CB_EFFECT request;
  // Relies on the request's leading bytes having the same layout as the record's words; moving a
  // field there breaks this copy and store_record together. Fields past those bytes keep their
  // defaults.
  std::memcpy(static_cast<void*>(&request), record.words, kEffectRecordBytes);
  return request;
}

void store_record(WpnEffRecord& record, const ORVEK_CB_EFFECT& request) {
  std::memcpy(record.words, &request, kEffectRecordBytes);
}

void gkSetGunFire(ORVEK_COMBAT_WORK* w, std::int32_t weapon, std::int32_t joint, std::int32_t left_hand,
                  std::int32_t yaw) {
  if (!w) return;
  ORVEK_COMBAT_PLAYER& p = w->plp;
  const bool left = left_hand != 0;
  const WpnTabRow& tab = wpn_tab(w, weapon);
  WpnEffRow* eff = wpn_eff_tab(w, weapon);
  // Counted before the checks below, so a weapon without an effect row still adds a shot, and
  // still gets its light and vibration.
  ++p.output.fires;
  if (tab.flg & kWpnLight) muzzle_light(w, tab, joint, left);
  if ((p.act_flg & 0x40000000u) && tab.vib_no >= 0) vibration(w, tab.vib_no);
  if (!eff) return;
  const float* m = joint_matrix(w, joint);
  if (!m) return report(w, "gkSetGunFire owP[jno]");
  if (present(eff->record[kEffFlash])) muzzle_flash(w, weapon, joint, left, yaw, tab, eff->record[kEffFlash], m);
  if (present(eff->record[kEffSecond])) second_flash(w, weapon, joint, left, yaw, tab, eff->record[kEffSecond], m);
  if ((weapon >= 3 && weapon <= 7) || weapon == 9) handgun_flash(w, joint, left, tab, eff->record[kEffFlash]);
  if (weapon == 11) blast(w, joint, tab, m);
  if (weapon == 20) weapon20_trail(w, tab, m);
  if (weapon == 21) probe(w, tab, m);
}

void set_gun_fire_from_nodes(const WeaponTableBlock* tables, const ORVEK_COMBAT_SERVICES* services,
                             ORVEK_COMBAT_SYS* sys, const GunFireRecord* gun, std::int32_t weapon,
                             std::int32_t joint, std::int32_t left, std::int32_t yaw) {
  // The range test must precede the copy into p.matrix[joint] below, since the joint is used there
  // as an index.
  if (!gun || joint < 0 || joint > 63) return combat_report(services, "gkSetGunFire owP[jno]");
  ORVEK_COMBAT_WORK* w = weapon_work_create(tables, services);
  if (!w) return;
  ORVEK_COMBAT_PLAYER& p = w->plp;
  p.sys = sys;
  p.act_flg = gun->act_flg;
  p.aim_flg = static_cast<std::int32_t>(gun->aim_flg);
  p.lgt_no = gun->lgt_no;
  // The firing joint's matrix is the one matrix handed over, so gkSetGunFire must be called with
  // the same joint. The work is destroyed afterwards, along with its shot count.
  std::memcpy(p.matrix[joint], gun->matrix, sizeof gun->matrix);
  gkSetGunFire(w, weapon, joint, left, yaw);
  weapon_work_destroy(w);
}

void gkSetProjectile(ORVEK_COMBAT_WORK* w, const WpnEffRecord& record, const NJS_VECTOR& vector) {
  ORVEK_CB_EFFECT request = request_of(record);
  send(w, request, &vector, false, 0);
}

void place_launcher_projectile(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  const std::int32_t weapon = p.wpn_no;
  const WpnTabRow& tab = wpn_tab(w, weapon);
  WpnEffRow* eff = wpn_eff_tab(w, weapon);
  if (!eff || !present(eff->record[kEffShot])) return;
  WpnEffRecord& record = eff->record[kEffShot];
  ORVEK_CB_EFFECT head = request_of(record);
  put3(head.position, through(p.matrix[9], vec3(tab.mzl_pos)));
  p.shot_ay = static_cast<std::int16_t>(p.ay);
  p.shot_az = 0;
  float aim[16];
  // The aim is built from the pitch and yaw alone, so the flight direction does not follow the
  // hand's matrix, which supplies just the starting point.
  matrix_unit(aim);
  matrix_rotate_zyx(aim, p.aim_ax, p.shot_ay, 0);
  head.ax = p.aim_ax;
  head.ay = p.shot_ay;
  // Must come before gkSetProjectile, which builds its request from the record and would otherwise
  // use the previous shot's position and angles.
  store_record(record, head);
  if (weapon == 10 || weapon == 19 || weapon == 20) {
    gkSetProjectile(w, record, rotated(aim, {0, 0, -3.0f}));
  } else if (weapon == 14) {
    // A negative pitch is partly countered: aim_ax -2000 adds a turn of +1000.
    if (p.aim_ax < 0) matrix_rotate_x(aim, -p.aim_ax / 2);
    gkSetProjectile(w, record, rotated(aim, {0, 0, -2.0f}));
    static constexpr std::int32_t kPitch[4] = {-3276, -728, -2548, -364};
    static constexpr std::int32_t kYaw[4] = {-2730, 2730, -1092, 1092};
    static constexpr float kLength[4] = {-1.6f, -1.6f, -1.2f, -1.2f};
    for (int i = 0; i < 4; ++i) {
      // Pitch is applied to aim itself and adds up over the passes: -3276, -4004, -6552, -6916.
      // Yaw is applied to a copy, so each pass has just its own. With the straight one sent above,
      // weapon 14 launches five projectiles.
      matrix_rotate_x(aim, kPitch[i]);
      float spread[16];
      matrix_copy(spread, aim);
      matrix_rotate_y(spread, kYaw[i]);
      gkSetProjectile(w, record, rotated(spread, {0, 0, kLength[i]}));
    }
  } else if (weapon >= 15 && weapon <= 18) {
    gkSetProjectile(w, record, rotated(aim, {0, 0, -2.5f}));
  }
  const bool loaded_mode = p.sys && p.sys->weapon_mode == 3;
  if ((weapon == 18 && loaded_mode) || weapon == 20) set_flag(w, 75);
  // One bullet per call, even for weapon 14's five projectiles. The early return above counts
  // none.
  count_bullet(w);
}

void place_scope_projectile(ORVEK_COMBAT_WORK* w) {
  ORVEK_COMBAT_PLAYER& p = w->plp;
  WpnEffRow* eff = wpn_eff_tab(w, p.wpn_no);
  if (!eff || !present(eff->record[kEffShot])) return;
  WpnEffRecord& record = eff->record[kEffShot];
  float aim[16];
  matrix_unit(aim);
  matrix_rotate_zyx(aim, p.aim_ax, p.ay, 0);
  const NJS_VECTOR vector = rotated(aim, {0, 0, -2.5f});
  ORVEK_CB_EFFECT head = request_of(record);
  // The start lies one full vector, 2.5 units, ahead of joint 5 along the aim.
  put3(head.position, add(joint_position(w, 5), vector));
  head.ax = p.aim_ax;
  head.ay = static_cast<std::int16_t>(p.ay);
  store_record(record, head);
  gkSetProjectile(w, record, vector);
  if (p.sys) p.sys->weapon_object |= 0x2;
  if (p.sys && p.sys->weapon_mode == 3) set_flag(w, 75);
}

void gkSetWaterEffect(ORVEK_COMBAT_WORK* w, const ORVEK_CB_EFFECT& water) {
  ORVEK_CB_EFFECT request;
  // Whatever `water` holds past the record's bytes is dropped. The global mode is set after the
  // copy so that it holds in either case.
  std::memcpy(static_cast<void*>(&request), &water, kEffectRecordBytes);
  request.global_mode = 1;
  set_effect(w, request);
}

void gkSetSplash108(ORVEK_COMBAT_WORK* w, float size) {
  const std::uint32_t floor = w->plp.sys ? w->plp.sys->floor_attribute : 0;
  effect_108(w, (floor & 0x10u) ? 15 : 19, size);
}

void gkTurnSplash(ORVEK_COMBAT_WORK* w) {
  const std::uint32_t floor = w->plp.sys ? w->plp.sys->floor_attribute : 0;
  // Needs action bit 0x100000 and the floor's low four bits clear: floor 0x10 gives variant 15,
  // floor 0 gives 19, and floor 0x12 gives no splash.
  if (!(w->plp.act_flg & 0x100000u) || (floor & 0x0fu)) return;
  effect_108(w, (floor & 0x10u) ? 15 : 19, 0.8f);
}

}  // namespace orvek
