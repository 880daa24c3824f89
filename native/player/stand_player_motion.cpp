/*
 * Resets the player's action record to standing and picks the stand motion from weapon type and
 * danger level. Each binding is optional: a missing callback other than the reporter is reported
 * as text and the rest still runs. The library reset comes before the motion is set, so that the
 * number is looked up in the right library.
 */
#include "player/stand_player_motion.h"

namespace orvek {

namespace {

void say(const ORVEK_STAND_BIND& bind, const char* text) {
  if (bind.report) bind.report(bind.context, text);
}

}  // namespace

void gkStandPlayerMotion(ORVEK_PLAYER_ACTION& action, const ORVEK_STAND_BIND& bind) {
  // Take the writes when a flag word is not bound, so the code below needs no null checks.
  std::uint32_t unbound_flg = 0, unbound_stflg = 0;
  std::uint32_t& flg = bind.flg ? *bind.flg : unbound_flg;
  std::uint32_t& stflg = bind.stflg ? *bind.stflg : unbound_stflg;

  // Has to come before the 0x18000 bits of stflg are cleared, because the level is worked out from
  // them as they were, and before the table lookup that uses dmlvl.
  action.dmlvl = player_danger_level(bind.hp, stflg, bind.inventory_status);
  flg = (flg & 0xC96EFFFBu) | 0x8u;
  stflg &= ~0x18000u;
  action.mode2 = 0;
  action.mode3 = 0;
  if (bind.mode_entry)
    bind.mode_entry(bind.context);
  else
    say(bind, "*(int*)&plp->mode0 = 1 (mode0/mode1 ohne Besitzer)");
  action.stand_x = action.x;
  action.stand_z = action.z;

  action.mtn_no = pl_mtn_act_at(static_cast<std::uint32_t>(action.wpntp), static_cast<std::uint32_t>(action.dmlvl),
                                kRowStand);
  if (action.mtn_no == kNoMotion) say(bind, "PlMtnAct: wpntp/dmlvl ausserhalb der Tabelle");
  action.frm_no = 0;
  action.hokan_rate = 0;
  action.hokan_count = 0;
  if (bind.library_reset)
    bind.library_reset(bind.context);
  else
    say(bind, "plp->mnwP = plp->mnwPb (Bibliothek ohne Besitzer)");
  if (!bind.motion_set)
    say(bind, "gkSetMotion(plp,0,0,NULL)/gkCalcModel(plp) ohne Posenbesitzer");
  else if (!bind.motion_set(bind.context, action.mtn_no))
    say(bind, "gkSetMotion: plp->mnwP[mtn_no] fehlt in der Spielerbibliothek");
}

}  // namespace orvek
