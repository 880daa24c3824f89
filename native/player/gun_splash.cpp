/*
 * Turns the point where a shot met a surface into one or two settings of the shared request behind
 * global_ef(). Common fields are filled first, then the surface kind picks shape, scale and yaw,
 * and the caller's hook runs while the request holds them.
 */
#include "player/gun_splash.h"

#include "effects/effect_request.h"
#include "player/weapon_tables.h"

namespace orvek {

void gkSetGunSplash(const NJS_VECTOR& dir, const NJS_VECTOR& pos, std::int32_t type, std::int32_t weapon,
                    std::int32_t angle, const GunSplashSet& set_effect, const GunSplashReport& report) {
  NJS_VECTOR d{-dir.x, -dir.y, -dir.z};
  vector_normalize(d);
  const float back[3] = {d.x, d.y, d.z};
  EF& ef = global_ef();
  ef.flg = 1;
  ef.id = 11;
  ef.type = type;
  ef.px = pos.x, ef.py = pos.y, ef.pz = pos.z;
  ef.mdlver = 1;
  ef.ax = 0;
  if (type > 5 || type < 0) return;
  if (weapon < 0 || weapon >= kWeaponCount) {
    if (report) report("gkSetGunSplash: WpnTab[gap->wpn_no] ausserhalb (weapon:1663)");
    return;
  }
  const float s = WpnTab[weapon].eff_scl;
  const auto set = [&](std::int32_t n, const float* direction) {
    if (set_effect) set_effect(n, direction);
  };
  if (type == 1 || type == 2) {
    ef.flr_no = 1;
    ef.sx = ef.sy = ef.sz = s;
    // Angles count 65536 to the turn, so 0x4000 puts the two splashes a quarter turn to either
    // side. The first must be set before ay is overwritten.
    ef.ay = angle + 0x4000;
    set(0, nullptr);
    ef.ay = angle - 0x4000;
    set(1, back);
  } else if (type == 4 || type == 5) {
    ef.id = 10;
    ef.flg = 0x100001;
    ef.type = 1;
    ef.px += 2.0f * d.x;
    ef.py -= 2.0f;
    ef.pz += 2.0f * d.z;
    ef.sx = ef.sy = ef.sz = s;
    ef.ay = 0;
    set(0, nullptr);
  } else {
    ef.type = 5;
    ef.flr_no = 0;
    ef.sx = ef.sy = ef.sz = 0.75f * s;
    // Keeps the low 16 bits before the half turn: 0x12000 becomes 0x2000, then -0x6000.
    ef.ay = static_cast<std::int32_t>(static_cast<std::uint16_t>(angle)) - 0x8000;
    set(0, nullptr);
  }
}

}  // namespace orvek
