/*
 * Bridges the weapon code's C-style service tables to the World. The fillers at the end choose
 * which callbacks a caller gets and what the context pointer means: a WeaponRequestContext for gun
 * fire and shell casings, the World itself for flying shots and target searches. Callbacks of both
 * forms meet in shared helpers, sweep for walls and weapon_request_ef for effects. The request
 * form sets an effect at once and returns its slot, while the world form queues it and returns 0.
 * Table and context must match, because the void pointer is cast without any type check.
 */
#include "bridge/weapon_callbacks.h"

#include "effects/effect_water_splash.h"
#include "player/gun_splash.h"
#include "player/weapon_tables.h"
#include "world/collision_primitives.h"
#include "world/world.h"

namespace orvek {

namespace {

// Null both for a null context and for a context whose world is null, so callers need just one
// test.
World* world_of(void* context) {
  return context ? static_cast<WeaponRequestContext*>(context)->world : nullptr;
}

// Dereferences at once; callers must have ruled out null before.
World& world_at(void* world) { return *static_cast<World*>(world); }

// The one wall sweep behind adapt_line_query and world_sweep_walls. A null line counts as a miss
// and leaves `hit` and `distance` untouched.
std::int32_t sweep(World& world, const ORVEK_CB_LINE* line, std::uint32_t flags, float* distance,
                   ORVEK_CB_WALL_HIT* hit) {
  if (!line) return 0;
  const NJS_VECTOR start = line->start;
  const NJS_VECTOR offset = line->vector;
  // Preset to the far end of the line: start (1, 0, 0) with vector (0, 0, 5) gives (1, 0, 5). The
  // miss branch below hands this point on unless the sweep has changed it.
  NJS_VECTOR point{start.x + offset.x, start.y + offset.y, start.z + offset.z};
  CollisionWall wall;
  std::int32_t index = -1;
  const bool found = world.sweep_walls(start, offset, flags, distance, &point, &wall, &index);
  if (hit) {
    *hit = ORVEK_CB_WALL_HIT{};
    // Only a hit with a valid index has wall data to copy; otherwise the record stays at its
    // defaults apart from the point.
    if (found && index >= 0) {
      fill_wall_hit(wall, index, point, *hit);
    } else {
      hit->point[0] = point.x, hit->point[1] = point.y, hit->point[2] = point.z;
    }
  }
  return found ? 1 : 0;
}

}  // namespace

// init_ef must come first, since fields the request does not carry keep the values it sets.
EF weapon_request_ef(const ORVEK_CB_EFFECT& request) {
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

// Call it after the request's fields are in `ef` and before `ef` is set or queued, because
// set_global_ef may change it. Any mode other than 0 and 2 is treated like mode 1.
void apply_weapon_global_mode(const ORVEK_CB_EFFECT& request, EF& ef) {
  if (request.global_mode != 0) set_global_ef(ef, request.global_mode == 2);
}

void fill_wall_hit(const CollisionWall& wall, std::int32_t index, const NJS_VECTOR& point, ORVEK_CB_WALL_HIT& hit) {
  hit = ORVEK_CB_WALL_HIT{};
  hit.point[0] = point.x, hit.point[1] = point.y, hit.point[2] = point.z;
  hit.flags = wall.flags;
  hit.shape = wall.shape;
  hit.attribute = wall.attribute;
  hit.floor = wall.floor;
  hit.x = wall.x, hit.y = wall.y, hit.z = wall.z;
  hit.width = wall.width;
  hit.height = wall.height;
  hit.depth = wall.depth;
  // Each tag is cut to its low byte, as the direction is below.
  for (std::size_t i = 0; i < 4; ++i) hit.tags[i] = static_cast<std::uint8_t>(wall.tags[i]);
  hit.direction = static_cast<std::uint8_t>(wall.direction);
  hit.index = index;
}

// ---- Request context ----

void report_world_text(void* context, const char* text) {
  if (World* world = world_of(context); world && text) world->report(text);
}

std::int32_t adapt_line_query(void* context, const ORVEK_CB_LINE* line, std::uint32_t flags, float* distance,
                              ORVEK_CB_WALL_HIT* hit) {
  World* world = world_of(context);
  return world ? sweep(*world, line, flags, distance, hit) : 0;
}

// Returns -1 without a world or request. The weapon flash branches off before an EF is built, so
// its global mode is not applied.
std::int32_t adapt_world_request(void* context, const ORVEK_CB_EFFECT* request) {
  World* world = world_of(context);
  if (!world || !request) return -1;
  const auto& link = *static_cast<WeaponRequestContext*>(context);
  // World link kinds are one higher than the context's: player 0 becomes 1 and character 1 becomes
  // 2, which leaves 0 to mean unlinked in the last call below.
  const auto kind = static_cast<std::uint32_t>(link.link_kind + 1);
  const auto index = static_cast<std::uint32_t>(link.link_index);
  if (request->id == kWeaponFlashEffect) return world->set_linked_weapon_effect(*request, kind, index);
  EF ef = weapon_request_ef(*request);
  apply_weapon_global_mode(*request, ef);
  if (request->linked != 0) return world->set_effect(ef, kind, index);
  return world->set_effect(ef, 0, 0);
}

// Both colours keep their bit pattern and merely change to signed, so 0xffffffff arrives as -1.
std::int32_t adapt_point_query(void* context, const ORVEK_CB_VEC* point, const ORVEK_CB_VEC* direction,
                               std::uint32_t colour, std::uint32_t colour2, std::int32_t kind) {
  World* world = world_of(context);
  if (!world || !point || !direction) return -1;
  return world->spawn_gun_spark(*point, *direction, static_cast<std::int32_t>(colour),
                                static_cast<std::int32_t>(colour2), kind);
}

void adapt_muzzle_light(void* context, const ORVEK_CB_LIGHT* light) {
  if (World* world = world_of(context); world && light) world->set_weapon_light(*light);
}

// ---- World context ----

void world_report(void* world, const char* text) {
  if (world && text) world_at(world).report(text);
}

// The table is part of the World, so the pointer is valid only as long as that World lives.
ORVEK_ENEMY_TABLE* world_enemy_table(void* world) { return world ? &world_at(world).enemy_table : nullptr; }

std::int32_t world_sweep_walls(void* world, const ORVEK_CB_LINE* line, std::uint32_t flags, float* distance,
                               ORVEK_CB_WALL_HIT* hit) {
  return world ? sweep(world_at(world), line, flags, distance, hit) : 0;
}

std::int32_t world_check_wall_capsule(void* world, const ORVEK_CB_CAPSULE* capsule, std::uint32_t flags) {
  if (!world || !capsule) return 0;
  const Capsule body{capsule->p0, capsule->p1, capsule->radius};
  return world_at(world).check_wall_sphere(body, flags) ? 1 : 0;
}

// `out` is optional and written only on a hit; after a 0 it still holds its earlier content.
std::int32_t world_line_water(void* world, const ORVEK_CB_LINE* line, ORVEK_CB_VEC* out) {
  if (!world || !line) return 0;
  NJS_VECTOR hit;
  if (!world_at(world).line_hits_round_walls(line->start, line->vector, &hit)) return 0;
  if (out) *out = hit;
  return 1;
}

// check_water also delivers a height through `top`, which is dropped here because the slot answers
// just yes or no.
std::int32_t world_point_water(void* world, const ORVEK_CB_VEC* point) {
  float top = 0.0f;
  return world && point && world_at(world).check_water(*point, top) ? 1 : 0;
}

std::int32_t world_queue_effect(void* world, const ORVEK_CB_EFFECT* request) {
  if (!world || !request) return 0;
  EF ef = weapon_request_ef(*request);
  // 0 marks a linked request and -1 an unlinked one; no entity is named here, unlike in
  // adapt_world_request.
  ef.link_slot = request->linked != 0 ? 0 : -1;
  apply_weapon_global_mode(*request, ef);
  queue_effect_request(ef);
  return 0;
}

// The effect goes out through the global EF queue, so the world is needed only for the reports.
void world_gun_splash(void* world, const ORVEK_CB_VEC* dir, const ORVEK_CB_VEC* pos, std::int32_t type,
                      std::int32_t weapon, std::int32_t angle) {
  if (!world || !dir || !pos) return;
  World& w = world_at(world);
  gkSetGunSplash(*dir, *pos, type, weapon, angle,
                 [](std::int32_t lkono, const float* lo) { queue_global_ef(lkono, lo); },
                 [&w](const char* text) { if (text) w.report(text); });
}

// The world is tested but not passed on: queue_effect_half queues each ring from the global EF.
void world_water_splash(void* world, const ORVEK_CB_VEC* point, std::int32_t angle, std::int32_t size_class,
                        float sx, float sy, float sz) {
  if (!world || !point) return;
  set_effect_011_pair(*point, angle, size_class, sx, sy, sz, queue_effect_half);
}

void world_weapon_se(void* world, const ORVEK_CB_VEC* position, std::int32_t sound, std::int32_t variant) {
  if (world && position) world_at(world).player_weapon_se(*position, sound, variant);
}

// ---- Fillers ----

ORVEK_COMBAT_SERVICES request_context_table(WeaponRequestContext& context) {
  // The table keeps the address of `context`, so the context must outlive every call made through
  // the table.
  ORVEK_COMBAT_SERVICES table;
  table.context = &context;
  table.report = report_world_text;
  table.sweep_walls = adapt_line_query;
  table.set_effect = adapt_world_request;
  table.gun_spark = adapt_point_query;
  table.muzzle_light = adapt_muzzle_light;
  return table;
}

ORVEK_COMBAT_SERVICES shell_casing_table(WeaponRequestContext& context) {
  ORVEK_COMBAT_SERVICES table;
  table.context = &context;
  table.report = report_world_text;
  table.set_effect = adapt_world_request;
  return table;
}

// Here the context is the World itself, so only the world_ callbacks may go in; the
// request-context ones would read it as a WeaponRequestContext.
ORVEK_COMBAT_SERVICES world_context_table(World& world) {
  ORVEK_COMBAT_SERVICES table;
  table.context = &world;
  table.report = world_report;
  table.enemy_table = world_enemy_table;
  table.sweep_walls = world_sweep_walls;
  table.check_wall_capsule = world_check_wall_capsule;
  table.line_water = world_line_water;
  table.point_water = world_point_water;
  table.set_effect = world_queue_effect;
  table.gun_splash = world_gun_splash;
  table.water_splash = world_water_splash;
  table.weapon_sound = world_weapon_se;
  return table;
}

ORVEK_FLY_SERVICES world_fly_services(World& world) {
  ORVEK_FLY_SERVICES services;
  services.context = &world;
  services.check_wall_capsule = world_check_wall_capsule;
  services.report = world_report;
  services.ene_dam_near = &EneDamNear;
  services.ene_dam_mid = &EneDamMid;
  services.ene_dam_far = &EneDamFar;
  return services;
}

}  // namespace orvek
