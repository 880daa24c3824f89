#include "bridge/weapon_callbacks.h"

#include "bridge/world_host_hooks.h"

#include <bit>
#include <cstring>

#include "effects/effect_water_splash.h"
#include "world/collision_primitives.h"
#include "player/weapon_routines.h"
#include "world/world.h"

namespace orvek {

namespace {

// The probe radius of slot 11: a bullet's body along the segment.
constexpr float kProbeRadius = 0.1f;
constexpr std::uint16_t kLinkedWeaponEffect = 3;

World* world_of(void* context) {
  return context ? static_cast<WeaponRequestContext*>(context)->world : nullptr;
}

World& world_at(void* world) { return *static_cast<World*>(world); }

NJS_VECTOR point_at(const float* p) { return {p[0], p[1], p[2]}; }

std::uint32_t sweep(World& world, const float* segment, std::uint32_t flags, float* distance, WeaponWallHit* hit) {
  if (!segment) return 0;
  const NJS_VECTOR start = point_at(segment);
  const NJS_VECTOR offset = point_at(segment + 3);
  NJS_VECTOR point{start.x + offset.x, start.y + offset.y, start.z + offset.z};
  CollisionWall wall;
  std::int32_t index = -1;
  const bool found = world.sweep_walls(start, offset, flags, distance, &point, &wall, &index);
  if (hit) {
    *hit = WeaponWallHit{};
    if (found && index >= 0) {
      fill_wall_hit(wall, index, point, *hit);
    } else {
      hit->point[0] = point.x, hit->point[1] = point.y, hit->point[2] = point.z;
    }
  }
  return found ? 1u : 0u;
}

}  // namespace

EF weapon_request_ef(const WeaponEffectRequest& request) {
  EF ef;
  init_ef(ef);
  ef.flg = request.flg;
  ef.id = request.id;
  ef.type = request.type;
  ef.flr_no = request.flr_no;
  ef.mdlver = request.mdlver;
  ef.px = request.position[0], ef.py = request.position[1], ef.pz = request.position[2];
  ef.sx = request.scale[0], ef.sy = request.scale[1], ef.sz = request.scale[2];
  ef.ay = request.ay;
  ef.ax = request.ax;
  ef.lo_set = request.offset_set != 0 ? 1 : 0;
  ef.lox = request.offset[0], ef.loy = request.offset[1], ef.loz = request.offset[2];
  ef.lkono = request.lkono;
  return ef;
}

void apply_weapon_global_mode(const WeaponEffectRequest& request, EF& ef) {
  if (request.global_mode != 0) set_global_ef(ef, request.global_mode == 2);
}

void fill_wall_hit(const CollisionWall& wall, std::int32_t index, const NJS_VECTOR& point, WeaponWallHit& hit) {
  hit = WeaponWallHit{};
  hit.point[0] = point.x, hit.point[1] = point.y, hit.point[2] = point.z;
  hit.flags = wall.flags;
  hit.shape = wall.shape;
  hit.attribute = wall.attribute;
  hit.floor = wall.floor;
  hit.x = wall.x, hit.y = wall.y, hit.z = wall.z;
  hit.width = wall.width;
  hit.height = wall.height;
  hit.depth = wall.depth;
  for (std::size_t i = 0; i < 4; ++i) hit.tags[i] = static_cast<std::uint8_t>(wall.tags[i]);
  hit.direction = static_cast<std::uint8_t>(wall.direction);
  hit.index = index;
}

// ---- Request context ----

void report_world_text(void* context, const char* text) {
  if (World* world = world_of(context); world && text) world->report(text);
}

std::uint32_t adapt_line_query(void* context, const float* segment, std::uint32_t flags, float* distance,
                               WeaponWallHit* hit) {
  World* world = world_of(context);
  return world ? sweep(*world, segment, flags, distance, hit) : 0u;
}

std::int32_t adapt_world_request(void* context, const WeaponEffectRequest* request) {
  World* world = world_of(context);
  if (!world || !request) return -1;
  const auto& link = *static_cast<WeaponRequestContext*>(context);
  const auto kind = static_cast<std::uint32_t>(link.link_kind + 1);
  const auto index = static_cast<std::uint32_t>(link.link_index);
  if (request->id == kLinkedWeaponEffect) return world->set_linked_weapon_effect(*request, kind, index);
  EF ef = weapon_request_ef(*request);
  apply_weapon_global_mode(*request, ef);
  if (request->linked != 0) return world->set_effect(ef, kind, index);
  return world->set_effect(ef, 0, 0);
}

std::int32_t adapt_point_query(void* context, const NJS_VECTOR* a, const NJS_VECTOR* b, std::int32_t p,
                               std::int32_t q, std::int32_t r) {
  World* world = world_of(context);
  if (!world || !a || !b) return -1;
  return world->spawn_gun_spark(*a, *b, p, q, r);
}

void* adapt_object_lookup(void* context, const void* request) {
  World* world = world_of(context);
  if (!world || !request) return nullptr;
  return world->model_work_of(*static_cast<const WeaponEffectRequest*>(request));
}

// ---- World context ----

void world_report(void* world, const char* text) {
  if (world && text) world_at(world).report(text);
}

ORVEK_ENEMY_TABLE* world_enemy_table(void* world) { return world ? &world_at(world).enemy_table : nullptr; }

std::uint32_t world_sweep_walls(void* world, const float* segment, std::uint32_t flags, float* distance,
                                WeaponWallHit* hit) {
  return world ? sweep(world_at(world), segment, flags, distance, hit) : 0u;
}

std::int32_t world_check_wall_sphere(void* world, const float* segment, std::int32_t flags) {
  if (!world || !segment) return 0;
  const Capsule body{point_at(segment), point_at(segment + 3), kProbeRadius};
  return world_at(world).check_wall_sphere(body, static_cast<std::uint32_t>(flags)) ? 1 : 0;
}

std::int32_t world_line_round_walls(void* world, const float* segment, float* out) {
  if (!world || !segment) return 0;
  const NJS_VECTOR start = point_at(segment);
  const NJS_VECTOR end = point_at(segment + 3);
  NJS_VECTOR hit;
  if (!world_at(world).line_hits_round_walls(start, {end.x - start.x, end.y - start.y, end.z - start.z}, &hit))
    return 0;
  if (out) out[0] = hit.x, out[1] = hit.y, out[2] = hit.z;
  return 1;
}

std::int32_t world_check_water(void* world, const NJS_VECTOR* point) {
  float top = 0.0f;
  return world && point && world_at(world).check_water(*point, top) ? 1 : 0;
}

std::int32_t world_queue_effect(void* world, const WeaponEffectRequest* request) {
  if (!world || !request) return 0;
  EF ef = weapon_request_ef(*request);
  ef.link_slot = request->linked != 0 ? 0 : -1;
  apply_weapon_global_mode(*request, ef);
  queue_effect_request(ef);
  return 0;
}

void world_gun_splash(void* world, const NJS_VECTOR* a, const NJS_VECTOR* b, std::int32_t p, std::int32_t q,
                      std::int32_t r) {
  if (!world || !a || !b) return;
  World& w = world_at(world);
  gkSetGunSplash(*a, *b, p, q, r, [](std::int32_t lkono, const float* lo) { queue_global_ef(lkono, lo); },
                 [&w](const char* text) { if (text) w.report(text); });
}

void world_effect_011_pair(void* world, const NJS_VECTOR* position, std::uint32_t a, std::uint32_t b,
                           std::uint32_t c, std::int32_t d, std::int32_t e) {
  if (!world || !position) return;
  set_effect_011_pair(*position, static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), std::bit_cast<float>(c),
                      std::bit_cast<float>(d), std::bit_cast<float>(e),
                      queue_effect_half);
}

void world_weapon_se(void* world, const NJS_VECTOR* position, std::int32_t a, std::int32_t b) {
  if (world && position) world_at(world).player_weapon_se(*position, a, b);
}

// ---- Fillers ----

WeaponHostTable request_context_table(WeaponRequestContext& context) {
  WeaponHostTable table;
  table.context = &context;
  table.report = report_world_text;
  table.sweep_walls = adapt_line_query;
  table.set_effect = adapt_world_request;
  table.set_gun_spark = adapt_point_query;
  table.model_work = adapt_object_lookup;
  return table;
}

WeaponHostTable shell_casing_table(WeaponRequestContext& context) {
  WeaponHostTable table;
  table.context = &context;
  table.report = report_world_text;
  table.set_effect = adapt_world_request;
  return table;
}

WeaponHostTable world_context_table(World& world) {
  WeaponHostTable table;
  table.context = &world;
  table.report = world_report;
  table.enemy_table = world_enemy_table;
  table.sweep_walls = world_sweep_walls;
  table.check_wall_sphere = world_check_wall_sphere;
  table.line_round_walls = world_line_round_walls;
  table.check_water = world_check_water;
  table.set_effect = world_queue_effect;
  table.gun_splash = world_gun_splash;
  table.effect_011_pair = world_effect_011_pair;
  table.weapon_se = world_weapon_se;
  return table;
}

}  // namespace orvek
