// Family 12's grab, in which it holds the player and sets it on fire, and
// its control of the player's body while the player is slapped or held.
#include "enemies/en12.h"
#include "enemies/en12_support.h"

using orvek::NJS_VECTOR;
using en12::Player;
using en12::report;

namespace {

// The angle the creature grabbed the player at.
std::int32_t& en12_grab_angle(ORVEK_ENEMY_WORK* w) { return family_work::dir_ay(*w); }

void en12_grab_start(ORVEK_ENEMY_WORK* w, Player& p, void (*write)(const ORVEK_ENEMY_PLAYER*)) {
  // The frame count is read before anything is changed, so a zero leaves mode3 at 0 and the start
  // is tried again on the next call.
  const std::int32_t n = en12::frame_count(w, 8);
  if (n == 0) return;
  const auto clear_texture = en12::module_slot<en12::En12TextureClear>(w, 16);
  w->flg = (w->flg & ~0xC0040u) | en12::kTrack;
  // The hold step tests ct0 before counting it down, so n - 1 gives n ticks: with n = 3 the calls
  // see 2, 1 and 0, and the third ends the grab.
  w->ct0 = en12::wrap(std::int64_t{n} - 1);
  en12::set_motion(w, 8);
  // Adding a quarter turn and cutting to 16 bits makes one compare of "within a quarter turn
  // either way". Equal facings give 0x4000 and side 1; opposite facings give 0xC000 and side 0.
  // The side is kept in the player's mode2, where it later picks the hold offset and the held
  // motion.
  const auto side = static_cast<std::uint16_t>(std::int64_t{w->ay} - p.ay + 0x4000) <= 0x8000 ? 1 : 0;
  p.mode0 = 6;
  p.mode2 = static_cast<std::uint8_t>(side);
  p.mode3 = 0;
  en12::ctrl_flg(p) &= ~0x1u;
  // Fixed before the hold starts to move the creature, so that the later ticks aim at the same
  // side of the player.
  en12_grab_angle(w) = en12::angle_to(w, p.px, p.pz);
  w->ct1 = 8;
  w->ct2 = 0;
  write(&p);
  if (clear_texture)
    clear_texture();
  else
    report(w, "gkEne12_NG00: plp txp[0]");
  w->mode3 = 1;
}

// Draws the creature to the hold point over ct1 ticks.
void en12_grab_hold(ORVEK_ENEMY_WORK* w, const Player& p) {
  // mode2 indexes en12_grab_offset below, so a value other than 0 or 1 must stop here.
  if (p.mode2 > 1) {
    report(w, "gkEne12_NG00: player mode2");
    return;
  }
  NJS_VECTOR offset{};
  gkEne12_RotateY(&offset, &en12_grab_offset[p.mode2], en12::wrap(std::int64_t{en12_grab_angle(w)} + 0x8000));
  const NJS_VECTOR hold{p.px + offset.x, p.py + offset.y, p.pz + offset.z};
  // Dividing what is left by the ticks left gives even steps and an exact end: 8 units over 8
  // ticks move by 8/8, then 7/7, and the last tick divides by 1. From then on ct1 is 0 and the
  // return keeps the division from running.
  const std::int32_t c = w->ct1;
  if (c <= 0) return;
  // The 16-bit difference turns the short way round: from 0xF000 to 0x1000 it is +0x2000, not
  // -0xE000.
  w->ay = en12::wrap(std::int64_t{w->ay} + en12::s16(std::int64_t{en12_grab_angle(w)} - w->ay) / c);
  w->px += (hold.x - w->px) / static_cast<float>(c);
  w->pz += (hold.z - w->pz) / static_cast<float>(c);
  --w->ct1;
}

// The burns that start on this tick of the grab.
void en12_grab_burn(ORVEK_ENEMY_WORK* w) {
  const auto fire = en12::module_slot<en12::En12PlayerFire>(w, 19);
  if (!fire) {
    report(w, "gkEne_SetFireEffect(plp)");
    return;
  }
  // No row of the table ends it early: the walk stops after its 48 rows.
  for (const En12BurnRow& row : en12_burn_tbl) {
    if (row.joint == 0) break;
    // ct2 starts at 0 and rises once per completed call, so a key counts burn ticks, not motion
    // frames. Rows that share a key start together.
    if (row.key != w->ct2) continue;
    const NJS_VECTOR offset{row.offset[0], row.offset[1], row.offset[2]};
    fire(row.joint, &offset, row.size, row.life);
  }
  w->ct2 = en12::wrap(std::int64_t{w->ct2} + 1);
}

void en12_grab_darken(ORVEK_ENEMY_WORK* w) {
  // Both slots are looked up before either is called, so the player and the parts darken together
  // or not at all.
  const auto player = en12::module_slot<en12::En12PlayerColour>(w, 17);
  const auto part = en12::module_slot<en12::En12PartColour>(w, 18);
  if (!player) {
    report(w, "npSetAllMatColor(plp)");
    return;
  }
  if (!part) {
    report(w, "npSetAllMatColor(obwp)");
    return;
  }
  player(static_cast<std::int32_t>(0xFF402020u));
  part(0, 1, 0xFF402020u);
  part(1, 1, 0xFF402020u);
}

// The slot 14 flag: non-zero records the work as the enemy that drives the
// player's motions.
void en12_drive_player(ORVEK_ENEMY_WORK* w, en12::En12GrabWork grab, std::int32_t flag) { grab(w, flag); }

// The player struck by the burning hand: its stagger, then the enemy's
// motion, then its release.
void en12_slapped(ORVEK_ENEMY_WORK* w, Player& p, void (*write)(const ORVEK_ENEMY_PLAYER*),
                  en12::En12GrabWork grab) {
  const bool s = p.mode2 == 1;
  // Both services are fetched before the player is touched; if one is absent, mode3 stays 0 and
  // the stagger is tried again next tick.
  if (p.mode3 == 0) {
    const auto voice = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::voice);
    const auto vibration = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::vibration);
    if (!voice) {
      report(w, "gkEne_CallPlayerVoice(en12)");
      return;
    }
    if (!vibration) {
      report(w, "StartVibrationEx(en12)");
      return;
    }
    p.flg &= ~0x40000u;
    en12::stflg2(p) |= 0x1u;
    p.mtn_no = s ? 72 : 71;
    p.frm_no = 0;
    p.hokan_rate = 0x8000;
    p.hokan_count = 3;
    p.mtn_add = 0x10000;
    p.mode3 = 1;
    write(&p);
    voice(1026);
    vibration(1, 9);
  } else if (p.mode3 == 1) {
    // Frame 0 is the sign that the motion has wrapped. The step before also set frm_no to 0, so
    // the motion has to advance between two calls or this step would end at once.
    if (p.frm_no != 0) return;
    p.link_no = w->id;
    p.link_flag = 1;
    p.mtn_no = s ? 23 : 22;
    p.frm_no = 0;
    p.hokan_rate = 0x8000;
    p.hokan_count = 3;
    p.mtn_add = 0x10000;
    p.mode3 = 2;
    write(&p);
    en12_drive_player(w, grab, 1);
  } else if (p.mode3 == 2) {
    if (p.frm_no != 0) return;
    en12::stflg2(p) &= ~0x1u;
    p.stflg &= ~0x10000u;
    p.link_no = w->id;
    p.link_flag = 1;
    // Leaving mode0 4 ends the control: gkEne12_PlayerControl returns early for a player in mode0
    // 1.
    p.mode0 = 1;
    p.mode1 = p.mode2 = p.mode3 = 0;
    en12::dmflg(p) = 0;
    p.flg = (p.flg & ~0x10004u) | 0x8u;
    write(&p);
    en12_drive_player(w, grab, 2);
  }
}

// The frame count of the held player's motion; 0 after its report.
std::int32_t en12_player_frames(ORVEK_ENEMY_WORK* w, const Player& p) {
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frame_count);
  if (!frames) {
    report(w, "gkEne12_PlayerControl: player frm_num");
    return 0;
  }
  const std::int32_t m = frames(p.mtn_no, 1);
  if (m == 0) report(w, "gkEne12_PlayerControl: missing player motion");
  return m;
}

// The held player: turned toward the creature, its held motion played to
// its last frame, its head kept out of the walls.
void en12_held(ORVEK_ENEMY_WORK* w, Player& p, void (*write)(const ORVEK_ENEMY_PLAYER*), en12::En12GrabWork grab) {
  const auto get = en12::module_slot<en12::En12PairGet>(w, 12);
  const auto set = en12::module_slot<en12::En12PairSet>(w, 13);
  if (!get || !set) {
    report(w, "gkEne12_PlayerControl: plp ct1/ayp");
    return;
  }
  const auto walls = en12::module_slot<en12::En12PlayerWall>(w, 15);
  if (!walls) {
    report(w, "gkCheckWall(plp, en12)");
    return;
  }
  std::int32_t c = 0, a = 0;
  // The turn's ticks left (c) and its goal angle (a) live behind slots 12 and 13. They are loaded
  // here and stored again after the step, so a return in between keeps the old pair.
  if (!get(&c, &a)) {
    report(w, "gkEne12_PlayerControl: player extra");
    return;
  }
  const bool s = p.mode2 == 1;
  bool turn = true;
  // This step falls through to the next on the same tick, so its counter is already lowered once.
  // Side 1 starts at 8 and lets the motion go on the ninth tick, side 0 starts at 1 and does so on
  // the second.
  if (p.mode3 == 0) {
    p.stflg |= 0x10000u;
    p.flg = (p.flg & ~0xC0000u) | 0x10004u;
    en12::ctrl_flg(p) = (en12::ctrl_flg(p) & ~0x4u) | 0x1E0u;
    en12::counter(p) = s ? 8 : 1;
    // The two sides pass opposite vectors, so their goal angles lie half a turn apart.
    a = s ? gkEne_GetVectorAngle(w->px - p.px, w->pz - p.pz) : gkEne_GetVectorAngle(p.px - w->px, p.pz - w->pz);
    p.mode3 = 1;
    p.link_no = w->id;
    // No advance yet: the motion rests on frame 0 until the countdown below sets mtn_add.
    p.mtn_add = 0;
    p.mtn_no = 20 + (s ? 1 : 0);
    c = 8;
    p.link_flag = 1;
    p.hokan_rate = 52428;
    p.frm_no = 0;
    p.hokan_count = 5;
    write(&p);
    en12_drive_player(w, grab, 1);
  }
  if (p.mode3 == 1) {
    const std::int32_t was = en12::counter(p);
    en12::counter(p) = en12::wrap(std::int64_t{was} - 1);
    if (was == 0) {
      const std::int32_t m = en12_player_frames(w, p);
      if (m == 0) return;
      p.mtn_add = 0x10000;
      p.mode3 = 2;
      en12::counter(p) = en12::wrap(std::int64_t{m} - 1);
    }
  } else if (p.mode3 == 2) {
    if (p.frm_no == en12::frame(60)) {
      if (const auto vibration = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::vibration))
        vibration(1, 11);
      else
        report(w, "StartVibrationEx(en12 grab)");
    }
    if (p.frm_no == 0) {
      const std::int32_t m = en12_player_frames(w, p);
      if (m == 0) return;
      p.mode3 = 3;
      p.mtn_add = 0;
      // Frozen on the last frame, since frames count from 0 in steps of 65536: a motion of 91
      // frames stops at 90 * 65536.
      p.frm_no = en12::wrap((std::int64_t{m} - 1) * 65536);
    }
  } else {
    turn = false;
  }
  if (turn && c > 0) {
    p.ay = en12::wrap(std::int64_t{p.ay} + en12::s16(std::int64_t{a} - p.ay) / c);
    --c;
  }
  write(&p);
  set(c, a);
  const auto head = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  if (!head) {
    report(w, "gkEne12_PlayerControl: player owP[5]");
    return;
  }
  float m[16];
  if (!head(5, m)) {
    report(w, "gkEne12_PlayerControl: player pose");
    return;
  }
  // The wall test is made for the head, not the feet. The player is moved under the head, tested,
  // then moved back by the same offset. With the player at x 10 and the head at 12, a test that
  // changes 12 to 11.5 leaves the player at 9.5.
  const float ox = m[12] - p.px, oz = m[14] - p.pz;
  NJS_VECTOR at{p.px + ox, p.py, p.pz + oz};
  p.px = at.x, p.pz = at.z;
  write(&p);
  walls(&at);
  p.px = at.x - ox, p.pz = at.z - oz;
  write(&p);
}

}  // namespace

void gkEne12_NG00(ORVEK_ENEMY_WORK* w) {
  const auto write = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_set);
  if (!write) {
    report(w, "gkEne12_NG00: player owner");
    return;
  }
  Player p{};
  if (!en12::read_player(w, p)) return;
  if (w->mode2 != 0) {
    report(w, "gkEne12_NageMode2");
    return;
  }
  if (w->mode3 == 0) {
    en12_grab_start(w, p, write);
    return;
  }
  if (w->mode3 != 1) return;
  const std::int32_t was = w->ct0;
  w->ct0 = en12::wrap(std::int64_t{was} - 1);
  if (was == 0) {
    NJS_VECTOR root{};
    // The creature takes its place from the motion's root while that motion is still set; mtn_no
    // is cleared below.
    if (!gkEne12_GetPartsPos(w, en12_root_nodes, &root)) return;
    w->px = root.x;
    w->pz = root.z;
    w->flg |= en12::kTrack;
    w->mode3 = 2;
    w->mtn_no = 0;
    w->frm_no = 0;
    return;
  }
  if (w->frm_no < en12::frame(100)) en12_grab_hold(w, p);
  if (w->frm_no == en12::frame(60)) {
    p.flg |= 0x2u;
    write(&p);
  }
  // The colours change on frame 65 itself and the burns begin on the tick after, which is key 0 of
  // the table.
  if (w->frm_no == en12::frame(65)) en12_grab_darken(w);
  if (w->frm_no > en12::frame(65)) en12_grab_burn(w);
}

void gkEne12_PlayerControl(ORVEK_ENEMY_WORK* w) {
  Player p{};
  const auto get = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_get);
  if (!get || !get(&p)) return;  // no player to drive
  // Only modes 4 (slapped) and 6 (held) are driven, and mode2 is 0 or 1 from here on, so the
  // helpers need test it only against 1.
  if ((p.mode0 != 4 && p.mode0 != 6) || p.mode2 > 1) return;
  // Another enemy drives this player's motions: leave the player to it.
  if (p.link_flag && p.link_work && p.link_work != w) return;
  const auto write = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_set);
  if (!write) {
    report(w, "gkEne12_PlayerControl: player owner");
    return;
  }
  const auto grab = en12::module_slot<en12::En12GrabWork>(w, 14);
  if (!grab) {
    report(w, "gkEne12_PlayerControl: mnwP");
    return;
  }
  if (p.mode0 == 4)
    en12_slapped(w, p, write, grab);
  else
    en12_held(w, p, write, grab);
}
