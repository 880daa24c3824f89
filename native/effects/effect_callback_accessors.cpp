// The accessors through which the effect routines call the installed
// EffectCallbacks: a bound member is called; an empty one (or one that
// answers with a failure, where the routine cares) makes the accessor report
// its text and answer the neutral result.
#include <string>

#include "effects/effect_hooks.h"

namespace orvek {
namespace {

// Asks for the installed table on each use and keeps no reference here, so the accessors hold no
// state of their own.
const EffectCallbacks& cb() { return effect_callbacks(); }

// Puts the caller's name in front of the text, so "gkEff130" and ": rom->effp ohne Raumbesitzer"
// become one report line. The copy into a std::string is needed because a view can't be appended
// to.
std::string joined(std::string_view caller, std::string_view text) {
  std::string out(caller);
  out += text;
  return out;
}

}  // namespace

// An unbound hook and one that answers false end in the same report. The accessor itself writes
// nothing to `angle`, so a caller must not use it after a false answer unless it set a value
// beforehand.
bool effect_linked_object_angle(void* work, unsigned object, int& angle) {
  if (cb().linked_object_angle && cb().linked_object_angle(work, object, angle)) return true;
  effect_report("gkEff120: lkwkp->mlwP->objP[11].ang[2] ohne Besitzer");
  return false;
}

// Moves object 4 and then object 2 by the same amount. The && stops at the first failure, so a
// false answer can also mean that object 4 has moved and object 2 has not.
bool effect_model_uv_scroll(void* work, int amount) {
  const auto& shift = cb().shift_object_uv;
  if (shift && shift(work, 4, 0, amount) && shift(work, 2, 0, amount)) return true;
  effect_report("gkEff120: lkwkp->mlwP->objP[4/2].model UV ohne Besitzer");
  return false;
}

// `caller` is the whole report text here, not a prefix as in the accessors that go through
// joined(). After a false answer `out` must not be taken for player data.
bool effect_read_player(ORVEK_ENEMY_PLAYER& out, std::string_view caller) {
  if (cb().read_player && cb().read_player(out)) return true;
  effect_report(caller);
  return false;
}

// effect_report gives no value, so a void accessor can report and leave in one statement. The
// accessors below that answer nothing use the same guard, which keeps an empty std::function from
// being called and throwing.
void effect_write_player(const ORVEK_ENEMY_PLAYER& in) {
  if (!cb().write_player) return effect_report("plp schreiben ohne Spielerbesitzer");
  cb().write_player(in);
}

void effect_player_exp0(unsigned offset, float value) {
  if (!cb().queue_player_float) return effect_report("PEXP0_F ohne Spielerbesitzer");
  cb().queue_player_float(offset, value);
}

void effect_player_fire(int kind, const NJS_VECTOR& position, float scale, int n) {
  if (!cb().set_fire_effect_body) return effect_report("gkEne_SetFireEffect(plp) ohne Besitzer");
  cb().set_fire_effect_body(kind, position, scale, n);
}

void effect_room_light1(const NJS_VECTOR& position, const NJS_VECTOR& colour, float divisor) {
  if (!cb().fire_light) return effect_report("rom->lgtp[1] ohne Lichtbesitzer");
  cb().fire_light(position, colour, divisor);
}

void effect_fire_binta(void* work, int mode) {
  if (!cb().set_fire_binta_effect) return effect_report("gkEne12_SetFireBintaEffect ohne Gegnerbesitzer");
  cb().set_fire_binta_effect(work, mode);
}

// The neutral answer is true here, unlike in the other bool accessors.
bool effect_check_play_enemy_se(int se) {
  if (!cb().enemy_se_playing) {
    effect_report("gkEne_CheckPlayEffectSE ohne Stimmenbesitzer");
    return true;  // unbound counts as playing, so nothing is started twice
  }
  return cb().enemy_se_playing(se);
}

void effect_call_enemy_se(const NJS_VECTOR& position, int se) {
  if (!cb().enemy_effect_se) return effect_report("gkEne_CallEffectSE ohne Stimmenbesitzer");
  cb().enemy_effect_se(position, se);
}

void effect_player_weapon_se(const NJS_VECTOR& position, int a, int b) {
  if (!cb().player_weapon_se) return effect_report("gkEff007: CallPlayerWeaponSeEx ohne Stimmenbesitzer");
  cb().player_weapon_se(position, a, b);
}

void effect_weapon_object_flag() {
  if (!cb().weapon_object_flag)
    return effect_report("gkEff007: sys->obwp->mlwP->objP[2].evalflags ohne Waffenbesitzer");
  cb().weapon_object_flag();
}

void effect_player_damage_dir(const NJS_VECTOR& v) {
  if (!cb().set_player_hit_vector) return effect_report("plp->dvx/dvy/dvz ohne Spielerbesitzer");
  cb().set_player_hit_vector(v);
}

bool effect_player_water(ORVEK_ENEMY_CAPSULE& capsule, std::string_view caller) {
  if (cb().player_capsule && cb().player_capsule(capsule)) return true;
  effect_report(caller);
  return false;
}

// An unbound hook is turned into -1 so that it meets the same test as a hook that finds no joint.
// A caller sees either an index of 0 or more, or exactly -1: a hook answer of -3 is reported and
// comes back as -1.
int effect_hit_check_parts(const NJS_VECTOR& point, std::string_view caller) {
  const int part = cb().nearest_player_joint ? cb().nearest_player_joint(point) : -1;
  if (part >= 0) return part;
  effect_report(caller);
  return -1;
}

// `work` is tested before the hook, so a null enemy is reported and doesn't reach it.
// effect_request_enemy_se below hands its `work` on untested.
bool effect_enemy_part_effect(void* work, int kind, int n, const NJS_VECTOR& position, std::string_view caller) {
  if (work && cb().enemy_body_effect && cb().enemy_body_effect(work, kind, n, position)) return true;
  effect_report(caller);
  return false;
}

void effect_request_enemy_se(void* work, const NJS_VECTOR& position, int se) {
  if (!cb().request_enemy_se) return effect_report("RequestEnemySe ohne Stimmenbesitzer (Effekt)");
  cb().request_enemy_se(work, position, se);
}

// The matrix is the hook's to fill. On false the accessor has put nothing in it, not even an
// identity.
bool effect_player_node_matrix(unsigned joint, float* matrix, std::string_view caller) {
  if (cb().player_joint_matrix && cb().player_joint_matrix(joint, matrix)) return true;
  effect_report(caller);
  return false;
}

void effect_player_damage(int dax, int day, int djnt_no, const NJS_VECTOR& dp) {
  if (!cb().set_player_hit) return effect_report("plp->dax/day/djnt_no/dpx ohne Spielerbesitzer");
  cb().set_player_hit(dax, day, djnt_no, dp);
}

// Goes to the adding hook, while effect_camera_offset_hold goes to the setting one. Both report
// the same text, so the report alone doesn't tell which of them was called.
void effect_camera_offset(const NJS_VECTOR& v) {
  if (!cb().add_camera_offset) return effect_report("cam.ofx/ofy/ofz ohne Kamerabesitzer (gkEff30a)");
  cb().add_camera_offset(v);
}

void effect_camera_offset_hold(const NJS_VECTOR& v) {
  if (!cb().set_camera_offset) return effect_report("cam.ofx/ofy/ofz ohne Kamerabesitzer (gkEff30a)");
  cb().set_camera_offset(v);
}

void effect_room_light2(const NJS_VECTOR& position, const NJS_VECTOR& vector) {
  if (!cb().spark_light) return effect_report("rom->lgtp[2] ohne Lichtbesitzer (gkSetEffSpark)");
  cb().spark_light(position, vector);
}

// `unless_active` is passed on undecided; whether a light is already active is left to the hook.
void effect_room_light0(const NJS_VECTOR& position, const NJS_VECTOR& colour, float first, float second,
                        bool unless_active, std::string_view caller) {
  if (!cb().flash_light) return effect_report(caller);
  cb().flash_light(position, colour, first, second, unless_active);
}

// Tells two failures apart in the report: no hook at all, and a hook that refuses entry `n`. Both
// answer false, and then `first` and `second` are not to be used.
bool effect_room_program(unsigned n, int& first, int& second, std::string_view caller) {
  if (!cb().room_effect_param) {
    effect_report(joined(caller, ": rom->effp ohne Raumbesitzer"));
    return false;
  }
  if (cb().room_effect_param(n, first, second)) return true;
  effect_report(joined(caller, ": rom->effp[op->type] ausserhalb rom->eff_n"));
  return false;
}

std::shared_ptr<SceneTexture> effect_enemy_texture(unsigned enemy, unsigned n, std::string_view caller) {
  if (!cb().enemy_model_texture) {
    effect_report(joined(caller, ": ene[].mlwP->texP ohne Gegnerbesitzer"));
    return {};
  }
  std::shared_ptr<SceneTexture> texture = cb().enemy_model_texture(enemy, n);
  // A missing texture is reported but still returned as the empty pointer, so callers test the
  // pointer and need no second signal.
  if (!texture) effect_report(joined(caller, ": ene[lkno].mlwP->texP->textures[" + std::to_string(n) + "] fehlt"));
  return texture;
}

bool effect_store_enemy_texture(unsigned enemy, unsigned n, const std::shared_ptr<SceneTexture>& texture,
                                std::string_view caller) {
  // Tested before the hook, so an empty pointer is not written over an enemy's texture entry.
  if (!texture) {
    effect_report(joined(caller, ": texaddr NULL (kein gesicherter Eintrag)"));
    return false;
  }
  // An unbound hook and a refused write share the report below; true means that the hook accepted
  // the texture.
  if (cb().write_enemy_model_texture && cb().write_enemy_model_texture(enemy, n, texture)) return true;
  effect_report(joined(caller, ": ene[lkno].mlwP->texP->textures[" + std::to_string(n) + "] nicht schreibbar"));
  return false;
}

// Works like effect_enemy_texture: one report for the missing hook, another for a group without a
// texture, and an empty pointer in both cases.
std::shared_ptr<SceneTexture> effect_texture(unsigned group, std::string_view caller) {
  if (!cb().effect_texture) {
    effect_report(joined(caller, ": sys->ef_tlist ohne Raumbesitzer"));
    return {};
  }
  std::shared_ptr<SceneTexture> texture = cb().effect_texture(group);
  if (!texture) effect_report(joined(caller, ": sys->ef_tn[" + std::to_string(group) + "] ohne Effekttextur"));
  return texture;
}

int effect_set_particle(int link_kind, unsigned index, int node, const NJS_VECTOR& position,
                        const NJS_VECTOR& velocity, unsigned c, int typ_no, std::string_view caller) {
  if (!cb().set_particle) {
    effect_report(caller);
    return -1;
  }
  // The hook's answer goes back unjudged. Only the unbound case is reported here; a negative
  // answer from the hook itself is not.
  return cb().set_particle(link_kind, index, node, position, velocity, c, typ_no);
}

}  // namespace orvek
