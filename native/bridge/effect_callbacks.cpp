// The world side of the effect callback record: what each of its 28 members
// does to the World of the pass that installed it.
#include "bridge/effect_callbacks.h"

#include <cstring>

#include "bridge/effect_entries.h"
#include "effects/effect_particles.h"
#include "enemies/effect_entry_routines.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_records.h"
#include "enemies/enemy_work.h"
#include "events/event_vm.h"
#include "player/weapon_tables.h"
#include "sound/game_sound.h"
#include "world/world.h"

namespace orvek {
namespace {

// The sound owner of sounds the effects start.
constexpr std::int32_t kEffectSoundOwner = 127;
// gm_flg mask that plays weapon sounds as an event's.
constexpr std::uint32_t kEventWeaponSound = 0x1000000u;

// The translation sits in elements 12 to 14 of the matrix.
NJS_VECTOR callbacks_translation(const BoneMatrix& m) { return {m.m[12], m.m[13], m.m[14]}; }

}  // namespace

// The weapon number is checked before the sound owner, so a bad number is reported even when there
// is no sound.
void World::player_weapon_se(const NJS_VECTOR& position, std::int32_t a, std::int32_t b) {
  if (current_weapon < 0 || current_weapon >= kWeaponCount) {
    report("CallPlayerWeaponSeEx: plp->wpnr_no ausserhalb WpnTab");
    return;
  }
  if (!sound) return;
  // Without an event interpreter the sound is never marked as an event's.
  const bool event_sound = event_vm && (event_vm->flags.word0(kGmFlg) & kEventWeaponSound);
  // The weapon's sound set, as the combat code names it.
  sound_play_arms_se(*sound, WpnTab[current_weapon].mdl_no, a, position, b != 0, event_sound);
}

// Spans the capsule from node 4 to node 0 with a fixed radius of 2.5. Both matrices are fetched
// before the first write, so a false answer leaves the capsule untouched.
bool World::player_capsule(ORVEK_ENEMY_CAPSULE& capsule) {
  BoneMatrix top, bottom;
  if (!player_node_matrix(4, top) || !player_node_matrix(0, bottom)) return false;
  capsule.p0 = callbacks_translation(top);
  capsule.p1 = callbacks_translation(bottom);
  capsule.r = 2.5f;
  return true;
}

// Besides answering the joint, records the hit in player_hit: joint number, the vector from the
// point to the joint, and the point itself. A -1 answer leaves that record as it was.
std::int32_t World::nearest_player_joint(const NJS_VECTOR& point) {
  const std::size_t count = player_matrices.size();
  if (count < 3) return -1;
  std::int32_t best = -1;
  float best_distance = 0;
  NJS_VECTOR best_position{};
  // Skips joint 0 and the last one: with 20 matrices it searches joints 1 to 18. This is why fewer
  // than three matrices are refused above.
  for (std::size_t joint = 1; joint + 2 <= count; ++joint) {
    BoneMatrix m;
    if (!player_node_matrix(static_cast<std::uint32_t>(joint), m)) return -1;
    const NJS_VECTOR p = callbacks_translation(m);
    const float dx = point.x - p.x, dy = point.y - p.y, dz = point.z - p.z;
    // The squared distance is enough for comparing and saves the root. On a tie the lower joint
    // stays.
    const float d = dx * dx + dy * dy + dz * dz;
    if (best < 0 || d < best_distance) {
      best = static_cast<std::int32_t>(joint);
      best_distance = d;
      best_position = p;
    }
  }
  if (best >= 0) {
    player_hit.djnt_no = best;
    // Points from the hit toward the joint: a point at x 1 and a joint at x 4 give dvx = 3.
    player_hit.dvx = best_position.x - point.x;
    player_hit.dvy = best_position.y - point.y;
    player_hit.dvz = best_position.z - point.z;
  }
  player_hit.dpx[0] = point.x;
  player_hit.dpx[1] = point.y;
  player_hit.dpx[2] = point.z;
  return best;
}

bool World::enemy_body_effect(void* work, std::int32_t kind, std::int32_t n, const NJS_VECTOR& position) {
  std::uint32_t actor = 0;
  // The pointer arrives untyped, so it must be known as an actor's work before it is cast and
  // used. The id itself is not needed further.
  if (!actor_id_of_work(work, actor)) return false;
  auto* enemy = static_cast<ORVEK_ENEMY_WORK*>(work);
  // Kind 0 uses the position and n, kind 1 takes n alone, and other kinds answer false without an
  // effect.
  if (kind == 0) {
    gkEne01_SetNikuhenEffect(enemy, position, n);
    return true;
  }
  if (kind == 1) {
    gkEne01_SetBlood3(enemy, n);
    return true;
  }
  return false;
}

// Only null is caught here; another pointer is read as an ORVEK_ENEMY_WORK without a lookup, so
// the caller must pass a real work. Its slot becomes the owner of the sound.
void World::request_enemy_se(void* work, const NJS_VECTOR& position, std::int32_t se) {
  if (!work) {
    report("RequestEnemySe: eff[].exp0 ohne Gegnerwerk");
    return;
  }
  if (sound) RequestEnemySeBasic(*sound, static_cast<const ORVEK_ENEMY_WORK*>(work)->slot, position, se, 1, 0);
}

std::shared_ptr<SceneTexture> World::enemy_model_texture(std::uint32_t enemy, std::uint32_t n) const {
  for (const auto& [key, model] : published_models) {
    if (key.kind != kEntityCharacter || key.index != enemy) continue;
    if (n >= model.textures.size()) return {};
    // Hands out a copy. Editing it does not change the published model until it is given to
    // write_enemy_model_texture.
    return std::make_shared<SceneTexture>(model.textures[n]);
  }
  return {};
}

// Works in two passes: the first finds the enemy's own entry, the second writes the texture to it
// and to the other characters that share its model, so that they keep looking alike.
bool World::write_enemy_model_texture(std::uint32_t enemy, std::uint32_t n,
                                      const std::shared_ptr<SceneTexture>& texture) {
  if (published_models.empty() || !texture) return false;
  const PublishedModel* reference = nullptr;
  for (const auto& [key, model] : published_models)
    if (key.kind == kEntityCharacter && key.index == enemy) reference = &model;
  if (!reference || n >= reference->textures.size()) return false;
  for (auto& [key, model] : published_models) {
    if (key.kind != kEntityCharacter) continue;
    // The enemy's own entry always passes, even without a model. Two entries that both lack a
    // model do not count as sharing one.
    if (&model != reference && !(reference->model && model.model == reference->model)) continue;
    // An entry with too few textures ends the pass with false; entries visited before it keep the
    // new texture.
    if (model.textures.size() < n + 1) return false;
    model.textures[n] = *texture;
  }
  return true;
}

std::shared_ptr<SceneTexture> World::first_effect_texture(std::uint32_t list) const {
  const auto found = effect_textures.find(list);
  if (found == effect_textures.end() || found->second.empty()) return {};
  // Like enemy_model_texture, this answers a copy, so the stored list can't be changed through it.
  return std::make_shared<SceneTexture>(found->second.front());
}

std::int32_t World::set_effect_particle(std::int32_t link_kind, std::uint32_t index, std::int32_t node,
                                        const NJS_VECTOR& position, const NJS_VECTOR& velocity, std::uint32_t c,
                                        std::int32_t typ_no) {
  // The cast turns a negative type into a huge number, -1 into 4294967295, so a single comparison
  // refuses both ends of the range.
  if (static_cast<std::uint32_t>(typ_no) > kLastParticleType) {
    report("gkSetEffParticle: typ_no ausserhalb PtclTbl");
    return -1;
  }
  // A negative link_kind means a particle without a link: the first field becomes false and the
  // kind is stored as 0.
  const ParticleLink link{link_kind >= 0, link_kind >= 0 ? link_kind : 0, index, node};
  if (!particles) return -1;
  return particles->set_particle(static_cast<std::uint32_t>(typ_no), link, position, velocity, c);
}

// Binds the record's members to one world. The lambdas hold a plain pointer to it, so the record
// must not be called after that world is gone. Members that need an owner check for it at each
// call, so an owner bound later is picked up.
EffectCallbacks make_effect_callbacks(World& world) {
  World* w = &world;
  EffectCallbacks r;
  r.linked_object_angle = [w](void* work, unsigned object, int& angle) {
    return w->linked_object_angle(static_cast<const ORVEK_ENEMY_WORK*>(work), object, angle);
  };
  r.shift_object_uv = [w](void* work, unsigned object, int du, int dv) {
    return w->set_actor_uv_offset(work, static_cast<std::int32_t>(object), du, dv);
  };
  r.read_player = [w](ORVEK_ENEMY_PLAYER& player) { return w->read_player_state(player); };
  // This callback has no result, so a refused write can only show up as a report.
  r.write_player = [w](const ORVEK_ENEMY_PLAYER& player) {
    if (!w->write_player_state(player)) w->report("plp schreiben (Effekt): Spielerbesitzer nicht gebunden");
  };
  // Appends the offset and value without applying them; entries stay in call order.
  r.queue_player_float = [w](unsigned offset, float value) { w->pexp_float_list.emplace_back(offset, value); };
  r.set_fire_effect_body = [w](int kind, NJS_VECTOR position, float scale, int n) {
    w->fire_effect_body(kind, position, scale, n);
  };
  r.fire_light = [w](NJS_VECTOR position, NJS_VECTOR colour, float divisor) {
    w->fire_light(position, colour, divisor);
  };
  r.set_fire_binta_effect = [w](void* work, int mode) { gkEff_E12_BintaEffControl(*w, work, mode); };
  // Without sound the answer is false. The owner must match the one enemy_effect_se passes, or
  // sounds started there would not be found.
  r.enemy_se_playing = [w](int se) { return w->sound && sound_se_active(*w->sound, kEffectSoundOwner, se); };
  r.enemy_effect_se = [w](NJS_VECTOR position, int se) {
    if (w->sound) RequestEnemySeBasic(*w->sound, kEffectSoundOwner, position, se, 1, 0);
  };
  r.player_weapon_se = [w](NJS_VECTOR position, int a, int b) { w->player_weapon_se(position, a, b); };
  r.weapon_object_flag = [w] {
    if (w->weapon_flag_hook) w->weapon_flag_hook();
    else w->report("gkEff007: sys->obwp->mlwP->objP[2].evalflags ohne Waffenbesitzer");
  };
  // Sets the vector alone; joint, angles and hit point belong to set_player_hit, which in turn
  // leaves the vector alone.
  r.set_player_hit_vector = [w](NJS_VECTOR v) {
    w->player_hit.dvx = v.x;
    w->player_hit.dvy = v.y;
    w->player_hit.dvz = v.z;
  };
  r.player_capsule = [w](ORVEK_ENEMY_CAPSULE& capsule) { return w->player_capsule(capsule); };
  r.nearest_player_joint = [w](NJS_VECTOR point) { return w->nearest_player_joint(point); };
  r.enemy_body_effect = [w](void* work, int kind, int n, NJS_VECTOR position) {
    return w->enemy_body_effect(work, kind, n, position);
  };
  r.request_enemy_se = [w](void* work, NJS_VECTOR position, int se) { w->request_enemy_se(work, position, se); };
  // The caller's buffer must have room for the whole matrix. It is filled only after the node was
  // found.
  r.player_joint_matrix = [w](unsigned joint, float* matrix) {
    BoneMatrix m;
    if (!w->player_node_matrix(joint, m)) return false;
    std::memcpy(matrix, m.m, sizeof m.m);
    return true;
  };
  r.set_player_hit = [w](int dax, int day, int djnt_no, NJS_VECTOR dp) {
    PlayerHitRecord& hit = w->player_hit;
    hit.dax = dax;
    hit.day = day;
    hit.djnt_no = djnt_no;
    hit.dpx[0] = dp.x;
    hit.dpx[1] = dp.y;
    hit.dpx[2] = dp.z;
  };
  // Adds to the offset already there, so several effects can sum up, while set_camera_offset
  // replaces it. Adding 1 twice moves the camera's x offset by 2.
  r.add_camera_offset = [w](NJS_VECTOR v) {
    if (!w->camera_offset) return w->report("cam.ofx/ofy/ofz ohne Kamerabesitzer (gkEff30a)");
    w->camera_offset->x += v.x;
    w->camera_offset->y += v.y;
    w->camera_offset->z += v.z;
  };
  r.set_camera_offset = [w](NJS_VECTOR v) {
    if (!w->camera_offset) return w->report("cam.ofx/ofy/ofz ohne Kamerabesitzer (gkEff30a)");
    *w->camera_offset = v;
  };
  r.spark_light = [w](NJS_VECTOR position, NJS_VECTOR vector) { w->spark_light(position, vector); };
  r.flash_light = [w](NJS_VECTOR position, NJS_VECTOR colour, float first, float second, bool unless_active) {
    w->flash_light(position, colour, first, second, unless_active);
  };
  // An effect type beyond the room's list answers false and leaves both outputs alone.
  r.room_effect_param = [w](unsigned type, int& first, int& second) {
    if (type >= w->room_effect_params.size()) return false;
    first = w->room_effect_params[type].first;
    second = w->room_effect_params[type].second;
    return true;
  };
  r.enemy_model_texture = [w](unsigned enemy, unsigned n) { return w->enemy_model_texture(enemy, n); };
  r.write_enemy_model_texture = [w](unsigned enemy, unsigned n, const std::shared_ptr<SceneTexture>& texture) {
    return w->write_enemy_model_texture(enemy, n, texture);
  };
  r.effect_texture = [w](unsigned list) { return w->first_effect_texture(list); };
  r.set_particle = [w](int link_kind, unsigned index, int node, NJS_VECTOR position, NJS_VECTOR velocity,
                       unsigned c, int typ_no) {
    return w->set_effect_particle(link_kind, index, node, position, velocity, c, typ_no);
  };
  return r;
}

}  // namespace orvek
