/*
 * Fills the work and shared service tables with entries that record their calls and answer from
 * the fields of the one living ServiceDouble. The entries are plain functions without captures, so
 * each reaches that object through a process-wide pointer. Construction sets the pointer, fills
 * both tables and binds the shared one; the work table is not bound here, so a test hands it to a
 * work through its svc field. Sounds, voices and player state are common to both tables, so a test
 * reads one record whichever table was used.
 */
#include "service_double.h"

#include <cstring>

#include "assets/console_rand.h"
#include "enemies/module_bindings.h"

namespace enemy_test {

using orvek::NJS_VECTOR;

// Null while no double is alive. An entry called then would dereference null, so a work must not
// be ticked after its double is gone.
ServiceDouble* ServiceDouble::current = nullptr;

namespace {

ServiceDouble& d() { return *ServiceDouble::current; }

// Reports of both tables in the order they came, which the two separate lists cannot show. It
// lives outside the object and is emptied by the next construction, not by destruction.
std::vector<std::string> arrivals;

// Elements 0, 5, 10 and 15 form the diagonal and 12 to 14 hold the position, so a joint served
// this way has a place but no rotation.
void identity_at(float* m, const NJS_VECTOR& p) {
  for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
  m[12] = p.x;
  m[13] = p.y;
  m[14] = p.z;
}

// Pushes the point out of the first box (widened by radius in x and z) that
// holds it, along the shortest way; true when it moved.
bool push_out_of_boxes(NJS_VECTOR& p, float radius) {
  for (const BoxWall& b : d().walls) {
    const float x0 = b.lo.x - radius, x1 = b.hi.x + radius, z0 = b.lo.z - radius, z1 = b.hi.z + radius;
    // The widened x and z edges count as outside, so a point just moved onto an edge is not pushed
    // by the same box again. The y limits count as inside and are not widened.
    if (p.x <= x0 || p.x >= x1 || p.z <= z0 || p.z >= z1 || p.y < b.lo.y || p.y > b.hi.y) continue;
    // Distances to the low x, high x, low z and high z edges. For a box from -1 to 1 in x and z,
    // radius 0.5 and a point at (1.2, 0), they are 2.7, 0.3, 1.5 and 1.5, so x becomes 1.5. On a
    // tie the earlier edge wins.
    const float ways[4] = {p.x - x0, x1 - p.x, p.z - z0, z1 - p.z};
    int best = 0;
    for (int i = 1; i < 4; ++i)
      if (ways[i] < ways[best]) best = i;
    if (best == 0) p.x = x0;
    if (best == 1) p.x = x1;
    if (best == 2) p.z = z0;
    if (best == 3) p.z = z1;
    // Later boxes are not looked at, so where boxes overlap the point may end up inside another
    // one.
    return true;
  }
  return false;
}

std::int32_t player_character_entry(...) { return d().player_character; }

// The slot's arguments cannot be read by a variadic entry: it answers by the
// order of its calls, one per list entry.
std::int32_t player_entry_test(...) { return d().player_entry_calls++ == d().player_entry ? 1 : 0; }

}  // namespace

// The pointer is set before anything else, and the shared table is bound last, once its slots are
// filled. A test changes the fields or replaces single slots afterwards.
ServiceDouble::ServiceDouble() {
  current = this;
  arrivals.clear();
  // A fixed seed starts the console generator at the same place for each double, so the order of
  // tests does not change its numbers.
  orvek::console_srand(1);

  work.report = [](const char* text) {
    d().work_reports.emplace_back(text);
    arrivals.emplace_back(text);
  };
  // Hands out the scripted numbers front to back, then 0 for as long as it is asked.
  work.random = [] {
    if (d().randoms.empty()) return 0;
    const std::int32_t r = d().randoms.front();
    d().randoms.pop_front();
    return r;
  };
  // Edges count as inside here, unlike in push_out_of_boxes: a point that was just pushed onto an
  // edge still gets the box's type. The first matching box answers, and 0 means no box.
  work.wall_in_way = [](const NJS_VECTOR* p, std::uint32_t, float radius, float) {
    for (const BoxWall& b : d().walls) {
      if (p->x >= b.lo.x - radius && p->x <= b.hi.x + radius && p->z >= b.lo.z - radius &&
          p->z <= b.hi.z + radius && p->y >= b.lo.y && p->y <= b.hi.y)
        return b.type;
    }
    return 0;
  };
  work.work_move_to = [](ORVEK_ENEMY_WORK*, NJS_VECTOR* position, const NJS_VECTOR* from, float radius, float,
                         std::int32_t) -> std::uint8_t {
    d().extended_from.push_back(*from);
    return push_out_of_boxes(*position, radius) ? 1 : 0;
  };
  work.work_check_walls = [](ORVEK_ENEMY_WORK* w) -> std::uint8_t {
    // Counts the call, whether or not a box moved the work.
    ++d().wall_pushes;
    NJS_VECTOR p{w->px, w->py, w->pz};
    if (!push_out_of_boxes(p, w->wall_r)) return 0;
    // The push changes x and z alone, so py needs no writing back.
    w->px = p.x;
    w->pz = p.z;
    return 1;
  };
  work.control_matrix = [](ORVEK_ENEMY_WORK*, std::int32_t joint, float* m) {
    // A joint without a scripted position answers 0 and leaves the matrix untouched; a test adds
    // to work_joints to make it exist.
    if (joint < 0 || static_cast<std::size_t>(joint) >= d().work_joints.size()) return 0;
    identity_at(m, d().work_joints[static_cast<std::size_t>(joint)]);
    return 1;
  };
  work.floor_height = [](std::int32_t j) { return j >= 0 && j < 32 ? d().floor_heights[j] : 0.0f; };
  work.enemy_se = [](std::int32_t bank, const NJS_VECTOR* p, std::int32_t sound) {
    // The -1 stands where enemy_se_ex stores its extra argument, so that both calls share one
    // list.
    d().sounds.push_back({bank, p ? *p : NJS_VECTOR{}, sound, -1});
  };
  work.enemy_se_ex = [](std::int32_t bank, const NJS_VECTOR* p, std::int32_t sound, std::int32_t extra) {
    d().sounds.push_back({bank, p ? *p : NJS_VECTOR{}, sound, extra});
  };
  work.voice = [](std::int32_t voice) { d().voices.push_back(voice); };
  work.object_count = [](ORVEK_ENEMY_WORK*) { return d().object_count; };
  work.gkSetMotion = [](ORVEK_ENEMY_WORK* w, std::int32_t step, std::int32_t mode) {
    d().motions.push_back({w, step, mode});
    return d().motion_result;
  };
  work.gkCalcModel = [](ORVEK_ENEMY_WORK* w) { d().models.push_back(w); };
  work.motion_root_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t frame, NJS_VECTOR* out) {
    if (frame < 0 || static_cast<std::size_t>(frame) >= d().root_keys.size()) return 0;
    *out = d().root_keys[static_cast<std::size_t>(frame)];
    return 1;
  };
  work.table_current = [] { return d().current_slot; };
  work.player_get = [](ORVEK_ENEMY_PLAYER* state) {
    if (!d().player_present) return 0;
    *state = d().player;
    return 1;
  };
  // This slot and the next two do nothing, but they are filled so that a caller finds an entry
  // there.
  work.player_offset_clear = [](ORVEK_ENEMY_TABLE*, ORVEK_ENEMY_DISPATCH*, std::uint32_t, ORVEK_ENEMY_SERVICES*) {};
  work.choose_target = [](ORVEK_ENEMY_WORK*) {};
  work.gkControlMask = [](ORVEK_ENEMY_WORK*) {};
  // Points into this object, so it is valid only during the double's life.
  work.player_flag_word = &player_flags;

  shared.report = [](const char* text) {
    d().shared_reports.emplace_back(text);
    arrivals.emplace_back(text);
  };
  shared.gkSetEffectTb = [](const void* set, const NJS_VECTOR* p, ORVEK_ENEMY_REF owner, std::int32_t joint) {
    EffectRequest r{};
    // Copies as many bytes as the record holds, so the caller's set must be at least that long.
    std::memcpy(r.set, set, sizeof r.set);
    r.has_point = p != nullptr;
    r.point = p ? *p : NJS_VECTOR{};
    r.owner = owner;
    r.joint = joint;
    d().effect_requests.push_back(r);
    // The request is already recorded at this point, but a refused one takes no effect index. With
    // refused_effects at 1 and no effects yet, two calls answer -1 and then 0, and leave two
    // requests and one effect.
    if (d().refused_effects > 0) {
      --d().refused_effects;
      return -1;
    }
    d().effects.push_back({3, p ? *p : NJS_VECTOR{}});
    // The answer is an index into effects. Both particle entries add to the same list, so indices
    // run on across all three kinds.
    return static_cast<std::int32_t>(d().effects.size() - 1);
  };
  shared.effect_slot_write = [](std::int32_t slot, const void* fields) {
    EffectFields f{};
    f.slot = slot;
    std::memcpy(f.fields, fields, sizeof f.fields);
    d().effect_fields.push_back(f);
  };
  shared.gkSetEffParticle = [](ORVEK_ENEMY_REF owner, std::int32_t value, const NJS_VECTOR* p, const NJS_VECTOR* v,
                               std::uint32_t colour, std::int32_t type) {
    // The 6 here and the 7 in gkSetEffParticleMk2 tell the two calls apart in their common list.
    // This call has one colour word, so the second is stored as 0.
    d().particle_requests.push_back({6, owner, value, p ? *p : NJS_VECTOR{}, v ? *v : NJS_VECTOR{}, colour, 0, type});
    d().effects.push_back({6, p ? *p : NJS_VECTOR{}});
    return static_cast<std::int32_t>(d().effects.size() - 1);
  };
  shared.gkSetEffParticleMk2 = [](ORVEK_ENEMY_REF owner, std::int32_t value, const NJS_VECTOR* p, const NJS_VECTOR* v,
                                  std::uint32_t a, std::uint32_t b, std::int32_t type) {
    d().particle_requests.push_back({7, owner, value, p ? *p : NJS_VECTOR{}, v ? *v : NJS_VECTOR{}, a, b, type});
    d().effects.push_back({7, p ? *p : NJS_VECTOR{}});
    return static_cast<std::int32_t>(d().effects.size() - 1);
  };
  shared.gkEne_EraseArrow = [](ORVEK_ENEMY_WORK* w, std::int32_t word) { d().erased_arrows.emplace_back(w, word); };
  // Any distinct address will do: a test can compare the pointer, but nothing may read it as a
  // texture list. The row version adds k bytes, which gives each row a different address.
  shared.model_texture_list = [](ORVEK_ENEMY_WORK*) -> const void* { return &d().work; };
  shared.model_row_texture_list = [](ORVEK_ENEMY_WORK*, std::int32_t k) -> const void* {
    return reinterpret_cast<const std::uint8_t*>(&d().shared) + k;
  };
  // The end of the line is ignored. The hit lies straight above or below the start, at water_y.
  shared.line_hits_round_walls = [](const NJS_VECTOR* from, const NJS_VECTOR*, NJS_VECTOR* hit) {
    if (!d().water_found) return 0;
    *hit = {from->x, d().water_y, from->z};
    return 1;
  };
  shared.weapon_status = [] { return d().player_way; };
  shared.answers_zero_23 = &player_character_entry;
  // Either output may be null when the caller wants just the other. A node past the skeleton
  // answers 0 and writes nothing.
  shared.node_pose = [](ORVEK_ENEMY_WORK*, std::int32_t node, NJS_VECTOR* position, std::int32_t* angles) {
    if (node < 0 || static_cast<std::size_t>(node) >= d().skeleton.size()) return 0;
    const NodePose& pose = d().skeleton[static_cast<std::size_t>(node)];
    if (position) *position = pose.position;
    if (angles)
      for (int i = 0; i < 3; ++i) angles[i] = pose.angles[i];
    return 1;
  };
  shared.vibration = [](std::int32_t code, std::int32_t value) {
    d().vibrations.emplace_back(code, value);
    return 1;
  };
  shared.voice = [](std::int32_t voice) { d().voices.push_back(voice); };
  shared.enemy_se = [](std::int32_t bank, const NJS_VECTOR* p, std::int32_t sound) {
    d().sounds.push_back({bank, p ? *p : NJS_VECTOR{}, sound, -1});
  };
  shared.player_get = [](ORVEK_ENEMY_PLAYER* state) {
    if (!d().player_present) return 0;
    *state = d().player;
    return 1;
  };
  // Replaces the scripted player, so the next player_get of either table answers what was written
  // here.
  shared.player_set = [](const ORVEK_ENEMY_PLAYER* state) {
    d().player = *state;
    ++d().player_writes;
  };
  shared.player_joint_pair = [](ORVEK_ENEMY_CAPSULE* out) {
    *out = d().player_capsule;
    return 1;
  };
  shared.sphere_hits_capsule = [](const NJS_VECTOR* c, float r, const NJS_VECTOR* p1, const NJS_VECTOR* p2,
                                  float r2) {
    // Distance from the centre to the segment, in doubles.
    const double ax = p2->x - p1->x, ay = p2->y - p1->y, az = p2->z - p1->z;
    const double wx = c->x - p1->x, wy = c->y - p1->y, wz = c->z - p1->z;
    const double len = ax * ax + ay * ay + az * az;
    // Position of the nearest point along the segment, 0 at p1 and 1 at p2. A segment of no length
    // takes 0, which avoids a division by zero and leaves a plain test of two spheres.
    double t = len > 0 ? (wx * ax + wy * ay + wz * az) / len : 0.0;
    // Clamping gives the capsule its round ends. With p1 at the origin, p2 at (0, 10, 0) and the
    // centre at (3, 12, 0), t is 1.2 and becomes 1; the squared distance is 9 + 4 = 13, so radii 1
    // and 2, with a squared reach of 9, miss.
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const double dx = wx - t * ax, dy = wy - t * ay, dz = wz - t * az;
    const double reach = double{r} + r2;
    // Compares squares, so no root is needed; touching counts as a hit.
    return dx * dx + dy * dy + dz * dz <= reach * reach ? 1 : 0;
  };
  shared.player_joint_count = [] { return static_cast<std::int32_t>(d().player_joints.size()); };
  shared.player_node_matrix = [](std::int32_t joint, float* m) {
    if (joint < 0 || static_cast<std::size_t>(joint) >= d().player_joints.size()) return 0;
    identity_at(m, d().player_joints[static_cast<std::size_t>(joint)]);
    return 1;
  };
  // Keeps the latest hit for subevent_get and the whole history for the test. Null vectors are
  // stored as zero.
  shared.subevent_set = [](std::int32_t joint, const NJS_VECTOR* direction, const NJS_VECTOR* position) {
    d().player_hit = {joint, direction ? *direction : NJS_VECTOR{}, position ? *position : NJS_VECTOR{}};
    d().player_hit_writes.push_back(d().player_hit);
  };
  shared.subevent_get = [](std::int32_t* joint, NJS_VECTOR* direction, NJS_VECTOR* position) {
    if (joint) *joint = d().player_hit.joint;
    if (direction) *direction = d().player_hit.direction;
    if (position) *position = d().player_hit.position;
    return 1;
  };
  shared.table_count = [] { return static_cast<std::int32_t>(d().list.size()); };
  shared.table_work = [](std::int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < d().list.size() ? d().list[static_cast<std::size_t>(i)] : nullptr;
  };
  // Answers 1 on one call alone: with player_entry at 2 and the counter at 0, the third call gets
  // it. An extra or skipped call therefore shifts the entry that is taken for the player.
  shared.answers_zero_40 = &player_entry_test;
  // The caller's buffer must have the layout of PlayerPushView, as the pointer is cast without a
  // check.
  shared.player_push_summary = [](void* out) {
    if (!d().player_view_ok) return 0;
    *static_cast<PlayerPushView*>(out) = d().player_view;
    return 1;
  };
  shared.player_flag_or = [](std::uint32_t bits) { d().player_marks.push_back(bits); };
  shared.player_status_bits = [] { return d().pad; };
  // Adds step_raise on each call, so repeated calls keep lifting the work.
  shared.floor_trigger_check = [](ORVEK_ENEMY_WORK* w) {
    ++d().step_raises;
    w->py += d().step_raise;
  };
  shared.floor_cache_refresh = [] { return static_cast<std::int32_t>(d().floors.size()); };
  shared.floor_cache_read = [](std::int32_t i, ORVEK_WALL* out) {
    if (i < 0 || static_cast<std::size_t>(i) >= d().floors.size()) return 0;
    *out = d().floors[static_cast<std::size_t>(i)];
    return 1;
  };
  bind();
}

ServiceDouble::~ServiceDouble() {
  // Unbinding comes first, so that the module no longer holds the table by the time its entries
  // have no object to reach.
  unbind();
  current = nullptr;
}

void ServiceDouble::bind() { orvek_zonzon_set_services(&shared); }
void ServiceDouble::unbind() { orvek_zonzon_set_services(nullptr); }

std::vector<std::string> ServiceDouble::all_reports() const { return arrivals; }

// Adds the slots that the constructor leaves alone: the enemy list, allocation and writing the
// player. Tests that do not call it run without them.
void ServiceDouble::serve_family_rig(std::uint32_t bytes) {
  record_bytes = bytes;
  work.table_count = [] { return static_cast<std::int32_t>(d().list.size()); };
  work.table_work = [](std::int32_t i) {
    auto& list = d().list;
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : nullptr;
  };
  work.world_alloc = [](std::uint32_t n) -> void* {
    // With bytes at 64, a request for 48 gets a zeroed block of the full 64, and one for 65 gets
    // null. The blocks belong to records, so the work must not free them.
    if (n > d().record_bytes) return nullptr;
    return d().records.emplace_back(d().record_bytes, std::uint8_t{0}).data();
  };
  work.player_set = [](const ORVEK_ENEMY_PLAYER* p) {
    d().player = *p;
    ++d().player_writes;
  };
}

}  // namespace enemy_test
