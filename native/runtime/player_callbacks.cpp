/*
 * Answers callbacks that carry only an untyped context, which each one casts back to the Host, so
 * the pointer passed in must be a live Host. Effect requests go on to the world, sounds to the
 * game sound, and motion and curve queries read the player's asset. When the object they need is
 * absent, they do nothing or return a zero, false or null result. Status words only gain bits here
 * and are never cleared.
 */
#include "runtime/player_callbacks.h"

#include <algorithm>
#include <string>

#include "assets/player_asset.h"
#include "effects/effect_request.h"
#include "runtime/env_actions.h"
#include "runtime/host.h"
#include "runtime/room_load.h"
#include "world/collision_primitives.h"
#include "world/world.h"

namespace orvek {

namespace {

Host& callbacks_host_of(void* context) { return *static_cast<Host*>(context); }

constexpr std::int32_t kSplashEffect = 108;
constexpr std::uint32_t kPlayerLink = 1;  // the effect's owner: the player (kind 0 + 1)

// The world position of player node record `node`, or none.
bool node_position(const World& world, std::int32_t node, NJS_VECTOR& out) {
  // With 20 matrices, nodes 0 to 19 pass, while -1 and 20 are refused and out stays untouched.
  if (node < 0 || static_cast<std::size_t>(node) >= world.player_matrices.size()) return false;
  const BoneMatrix& m = world.player_matrices[static_cast<std::size_t>(node)];
  // Elements 12 to 14 of the matrix are its translation.
  out = {m.m[12], m.m[13], m.m[14]};
  return true;
}

void set_status(std::uint32_t* status, std::uint32_t bit) {
  if (status) *status |= bit;
}

}  // namespace

void player_cb_splash_effect(void* context, std::int32_t value) {
  Host& host = callbacks_host_of(context);
  if (!host.world) return;
  EF request;
  request.flg = 1;
  request.id = kSplashEffect;
  request.type = 0;
  // The splash sits at the player's own position, so it works even when no node matrices exist.
  request.px = host.player_spawn.x;
  request.py = host.player_spawn.y;
  request.pz = host.player_spawn.z;
  request.sx = request.sy = request.sz = 1.0f;
  request.lkono = value;
  request.tex_id = request.parent_slot = request.link_slot = request.exp1 = -1;
  request.jno_parent = request.jno_index = request.link_from = -1;
  host.world->set_effect(request, kPlayerLink, 0);
}

void player_cb_report(void* context, const char* text) {
  Host& host = callbacks_host_of(context);
  if (host.world && text) host.world->report(text);
}

void player_cb_set_effect(void* context, const EF* request, std::uint32_t* status) {
  Host& host = callbacks_host_of(context);
  if (!host.world || !request) return;
  // Only the fields named here are passed on; values the caller put into others, such as tex_id or
  // parent_slot, do not reach the world.
  EF copy;
  copy.flg = request->flg;
  copy.id = request->id;
  copy.type = request->type;
  copy.px = request->px;
  copy.py = request->py;
  copy.pz = request->pz;
  copy.sx = request->sx;
  copy.sy = request->sy;
  copy.sz = request->sz;
  copy.ax = request->ax;
  copy.ay = request->ay;
  copy.az = request->az;
  // The link node counts only together with its offset: without lo_set, the caller's lkono is
  // dropped as well.
  if (request->lo_set) {
    copy.lkono = request->lkono;
    copy.lo_set = 1;
    copy.lox = request->lox;
    copy.loy = request->loy;
    copy.loz = request->loz;
    copy.lkwkp = request->lkwkp;
  }
  // A negative result means the effect was not set, which the caller learns through bit 0x1.
  if (host.world->set_effect(copy, kPlayerLink, 0) < 0) set_status(status, 0x1);
}

void player_cb_motion_sound(void* context, std::int32_t se, std::int32_t kind, bool on, std::uint32_t* status) {
  Host& host = callbacks_host_of(context);
  // Leaving before the flip below keeps an "off" call from disturbing the alternation of the two
  // voices.
  if (!on) return;
  std::int32_t slot = 6;
  if (kind < 2) {
    // Successive sounds alternate between slots 12 and 11, starting with 12 if the flag was false.
    // The flip happens even if no sound starts afterwards.
    host.alternate_voice = !host.alternate_voice;
    slot = host.alternate_voice ? 12 : 11;
  } else if (kind == 2) {
    // This kind ignores the number passed in and plays 5.
    se = 5;
  } else {
    // The low byte is read as signed: 0x0C stays 12, while 0xFF becomes -1, the silent value.
    se = static_cast<std::int8_t>(se & 0xFF);
  }
  // -1 asks for silence and sets no status bit. Other negative numbers are not played either, but
  // count as a failed start and do set one.
  if (se == -1) return;
  const bool started = se >= 0 && host.game_sound && sound_play_se(*host.game_sound, 2, se, se_slot_voice(static_cast<std::uint32_t>(slot)));
  if (!started) set_status(status, kind < 2 ? 0x10 : 0x20);
}

void player_cb_water_splash_node(void* context, std::int32_t node, std::int32_t angle) {
  Host& host = callbacks_host_of(context);
  if (!host.world) return;
  World& world = *host.world;
  NJS_VECTOR at;
  if (!node_position(world, node, at)) {
    world.report("gkSetWaterSplash3: plp->mlwP->owP[node] nicht berechnet");
    return;
  }
  world.set_effect_011(at, angle, world.weapon_word, 0.8f, 0.8f, 0.8f);
}

void player_cb_water_splash_at(void* context, std::int32_t node, std::int32_t type, float scale) {
  Host& host = callbacks_host_of(context);
  if (!host.world) return;
  World& world = *host.world;
  NJS_VECTOR at;
  if (!node_position(world, node, at)) {
    world.report("gkSetWaterSplash: plp->mlwP->owP[jno] nicht berechnet");
    return;
  }
  const SceneSpawn& p = host.player_spawn;
  // Only x and z come from the node. Its height is replaced by 0, and the player's p.y is handed
  // over separately.
  world.set_ground_effect(p.y, spawn_angle(p), {at.x, 0.0f, at.z}, type, scale, scale, scale);
}

std::int32_t player_cb_motion_frame_position(void* context, std::uint32_t motion, std::int32_t frame,
                                             NJS_VECTOR* out) {
  const Host& host = callbacks_host_of(context);
  const PlayerAsset* asset = host.player_asset.get();
  if (!asset || !asset->has_motion(motion) || motion >= asset->motions.size()) return 0;
  // A motion entry without payload throws bad_optional_access, by intent.
  const DecodedMotion& clip = asset->motions[motion].value();
  if (clip.positions.empty() || clip.positions[0].empty()) return 0;
  // Only the first position track is read.
  const std::vector<NJS_VECTOR>& keys = clip.positions[0];
  // The frame is 16.16 fixed point and its fraction is dropped: 0x28000 gives key 2. Values
  // outside are clamped, so with 10 keys frame 12 gives key 9 and a negative one key 0.
  const std::int64_t index = std::clamp<std::int64_t>(frame >> 16, 0, static_cast<std::int64_t>(keys.size()) - 1);
  if (out) *out = keys[static_cast<std::size_t>(index)];
  return 1;
}

bool player_cb_node_transform(void* context, std::uint32_t control, NJS_VECTOR* position, std::int32_t* angles) {
  Host& host = callbacks_host_of(context);
  if (!host.world || !position || !angles) return false;
  // The local array keeps the caller's angles unchanged on failure; position is handed straight to
  // the world and has no such protection.
  std::int32_t a[3] = {};
  if (!host.world->player_node_transform(control, *position, a)) return false;
  std::copy(a, a + 3, angles);
  return true;
}

std::int32_t player_cb_line_blocked(void* context, NJS_VECTOR from, NJS_VECTOR to) {
  Host& host = callbacks_host_of(context);
  if (!host.world) return 0;
  // A capsule of radius 0.1 stands for the line. The result is 1 only when the check returns
  // false; a true check gives 0, as does a missing world.
  return host.world->check_wall_sphere(Capsule{from, to, 0.1f}, 0x400) ? 0 : 1;
}

const float* player_cb_table_entries(void* context, std::uint32_t i, std::uint32_t* count) {
  const Host& host = callbacks_host_of(context);
  // Cleared first, so a null result comes with a count of 0.
  if (count) *count = 0;
  if (!host.player_asset || i >= host.player_asset->translation_curves.size()) return nullptr;
  const std::vector<float>& values = host.player_asset->translation_curves[i];
  if (count) *count = static_cast<std::uint32_t>(values.size());
  // The pointer reaches into the player asset's own vector, so it must not be kept once that asset
  // is replaced, as a character change does.
  return values.data();
}

bool player_cb_action_check(void* context) { return try_start_env_action(callbacks_host_of(context)); }

}  // namespace orvek
