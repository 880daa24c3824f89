// The world-state services of the enemy modules (module_world_services.h).
#include "bridge/module_world_services.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/matrix.h"
#include "assets/player_asset.h"
#include "bridge/current_world.h"
#include "bridge/service_entries.h"
#include "events/event_vm.h"
#include "player/gk_set_motion.h"
#include "world/body_wall_pass.h"
#include "world/collision_primitives.h"
#include "world/world.h"

namespace orvek {
namespace {

// Index 2 of the read and update table is the world's own pt_flg.
constexpr std::int32_t kPtFlgIndex = 2;
// The 0 at index 2 is a gap, not a bank: flag_word_at answers kPtFlgIndex with pt_flg before it
// reads this table.
constexpr std::uint32_t kUpdateBanks[4] = {kGmFlg, kStFlg, 0, kTsFlg};
// The clear services number the banks differently from the read and update table. Index 1 is
// kRmFlg here but kStFlg there, and index 2 is a real bank here, so an index cannot be carried
// from one table to the other.
constexpr std::uint32_t kClearBanks[4] = {kCbFlg, kRmFlg, kStFlg, kSpFlg};

constexpr const char* kFlagWordText = "sys->gm_flg/st_flg/ts_flg: EventVm nicht gebunden";
constexpr const char* kCameraText = "cam.ofx/ofy/ofz ohne Kamerabesitzer";
constexpr std::uint32_t kWallAttribute1 = 0x1;
// gkCheckWallAttrB89 looks at 0x200 only on a wall that also has 0x100; a wall with 0x200 alone
// lets shots through like any other wall.
constexpr std::uint32_t kShotWall = 0x100, kShotWallByCut = 0x200;
// st_flg mask 1 (its flag 31, as flag n is bit 0x80000000 >> n): shots pass
// every shot wall.
constexpr std::uint32_t kStFlgMask1 = 0x1;
constexpr std::uint32_t kFloorArea = 2;

// Light words of the console's 44-word light record that the get and set
// forms move, in record order.
constexpr std::size_t kLightWords = 44;
// Word 25, byte 100, is the place of RoomLight::loaded. It stands in neither order list below, so
// the copy loops leave it alone and record_to_light has to clear it by itself.
constexpr std::size_t kLightFlagByte = 25 * 4;
// Entry i names the light word that sits at word i of the module's record. Record word 1 (bytes 4
// to 7), for example, is light word 2 (bytes 8 to 11 of the light).
constexpr int kLightGetOrder[] = {0, 2, 6, 1, 17, 18, 19, 20, 21, 3, 4, 5, 11, 12, 13, 8, 9, 10, 26, 7, 43};
// This shorter record lacks light words 11, 12, 13 and 43 and ends with 7, 26 instead of 26, 7.
// The two record forms therefore differ from record word 12 on and cannot stand in for each other.
constexpr int kLightEn17Order[] = {0, 2, 6, 1, 17, 18, 19, 20, 21, 3, 4, 5, 8, 9, 10, 7, 26};
// The services take their records as void pointers, so the record length is pinned here: 21
// entries of 4 bytes make 84, and 17 make 68. Adding or dropping an entry changes how many bytes
// are read from or written to the module's memory.
static_assert(sizeof kLightGetOrder == 84);
static_assert(sizeof kLightEn17Order == 68);
static_assert(sizeof(RoomLight) == kLightWords * 4);
static_assert(offsetof(RoomLight, loaded) == kLightFlagByte);

// The answer can be null, so each service tests it before touching the world. Without a world
// there is nowhere to report to, and the services then return 0 or do nothing.
World* services_world_of_call() { return served_world(); }

// Returns null after reporting, so that a caller can test and leave in one condition. The text is
// the caller's, which lets the report name the service concerned.
EventVm* vm_or_report(World& world, const char* text) {
  if (!world.event_vm) world.report(text);
  return world.event_vm;
}

// The word of the read and update table, or null after the report.
std::uint32_t* flag_word_at(World& world, std::int32_t index) {
  // This comes before the interpreter check because pt_flg lives in the world itself: index 2
  // works even while no EventVm is bound.
  if (index == kPtFlgIndex) return &world.module_words.pt_flg;
  if (index < 0 || index >= 4 || !world.event_vm) {
    world.report(kFlagWordText);
    return nullptr;
  }
  // The pointer leads to the interpreter's live word, so a write through it in
  // world_flag_word_update takes effect at once.
  return &world.event_vm->flags.word0(kUpdateBanks[index]);
}

// Shared body of the en11 and en12 clear services, which differ only in the report text. All four
// indices need a bound EventVm here, index 2 included.
void clear_flags(std::int32_t index, std::uint32_t bits, const char* text) {
  World* world = services_world_of_call();
  if (!world) return;
  if (index < 0 || index >= 4 || !world->event_vm) return world->report(text);
  world->event_vm->flags.word0(kClearBanks[index]) &= ~bits;
}

// Returns null without a report when n is outside the room's lights. The getter stays silent about
// that, while the setters report it with their own text.
RoomLight* light_at(World& world, std::int32_t n) {
  if (n < 0 || static_cast<std::size_t>(n) >= world.room_lights.size()) return nullptr;
  return &world.room_lights[static_cast<std::size_t>(n)];
}

// N comes from the order list, so the record behind the void pointer must have room for 4 * N
// bytes. The words move by memcpy, which keeps their bits and asks no alignment of the record.
template <std::size_t N>
void light_to_record(const RoomLight& light, const int (&order)[N], void* record) {
  const auto* words = reinterpret_cast<const std::uint8_t*>(&light);
  auto* out = static_cast<std::uint8_t*>(record);
  for (std::size_t i = 0; i < N; ++i) std::memcpy(out + 4 * i, words + 4 * order[i], 4);
}

// The reverse of light_to_record. Light words that the order list does not name keep their values,
// except for the loaded flag, which is cleared after the copy.
template <std::size_t N>
void record_to_light(const void* record, const int (&order)[N], RoomLight& light) {
  auto* words = reinterpret_cast<std::uint8_t*>(&light);
  const auto* in = static_cast<const std::uint8_t*>(record);
  for (std::size_t i = 0; i < N; ++i) std::memcpy(words + 4 * order[i], in + 4 * i, 4);
  light.loaded = 0;
}

// An error while the floors are built becomes a report and an empty list, so the floor searches
// answer "not found" instead of throwing into a module.
std::vector<CollisionWall> floor_records(World& world) {
  try {
    return world.collision_floors();
  } catch (const std::runtime_error& error) {
    world.report(error.what());
    return {};
  }
}

// All four edges count as inside: an area with x 10 and width 5 holds both 10 and 15. A point on
// the shared edge of two areas matches both, and floor_area_match then takes the earlier one. A
// NaN coordinate matches nothing.
bool holds(const CollisionWall& f, std::int32_t floor, float x, float z) {
  return f.active() && f.shape == kFloorArea && f.floor == floor && x >= f.x && x <= f.x + f.width && z >= f.z &&
         z <= f.z + f.depth;
}

// The index of the first matching floor area over both lists, or -1.
std::int64_t floor_area_match(World& world, std::int32_t floor, float x, float z, CollisionWall& found) {
  const std::vector<CollisionWall> floors = floor_records(world);
  for (std::size_t i = 0; i < floors.size(); ++i) {
    // Skipped records still count, so the returned index is a position in the full floor list, not
    // a number among the matching areas. The output record is left untouched when nothing matches.
    if (!holds(floors[i], floor, x, z)) continue;
    found = floors[i];
    return static_cast<std::int64_t>(i);
  }
  return -1;
}

// The room's wall check for a body of the given wall fields.
bool wall_push(World& world, const WallCheckContext& body, NJS_VECTOR& point, float radius, float height) {
  std::vector<CollisionWall> areas = world.collision_areas();
  // The floors are fetched directly and not through floor_records, so that an error reaches
  // wall_push_or_report and ends the whole check. An empty floor list here would give a wall
  // result made from incomplete data.
  std::vector<CollisionWall> floors = world.collision_floors();
  // The walls must be gathered before the context is built, as the context takes them from the
  // world's query_wall_storage.
  world.collect_collision_walls(world.query_wall_storage);
  const CollisionContext context{world.query_wall_storage, areas, floors, world.floor_heights, world.room_height};
  return hitchk_check_work(context, body, point, radius, height);
}

// Returns 1 only for a hit. The 0 covers no hit, a null point and an error alike; only the error
// leaves a report.
std::int32_t wall_push_or_report(World& world, const WallCheckContext& body, NJS_VECTOR* point, float radius,
                                 float height) {
  if (!point) return 0;
  try {
    // The check works on a copy that is written back after it has finished. If it throws halfway,
    // the caller's point still has its old position.
    NJS_VECTOR p = *point;
    const bool hit = wall_push(world, body, p, radius, height);
    *point = p;
    return hit ? 1 : 0;
  } catch (const std::runtime_error& error) {
    world.report(error.what());
    return 0;
  }
}

// Returns 1 when the node exists, whether or not any of the bits were set before. A node outside
// the flag list is reported and changes nothing.
std::int32_t clear_player_node_flags(std::int32_t node, std::uint32_t bits, const char* text) {
  World* world = services_world_of_call();
  if (!world) return 0;
  std::vector<std::uint32_t>& flags = world->player_model.motion_pose.node_flags;
  if (node < 0 || static_cast<std::size_t>(node) >= flags.size()) {
    world->report(text);
    return 0;
  }
  flags[static_cast<std::size_t>(node)] &= ~bits;
  return 1;
}

// The player asset's model n: 0 the asset itself, then its attachments.
const PlayerAsset* player_model_entry(const PlayerAsset& asset, std::int32_t n) {
  if (n == 0) return &asset;
  // The test is > and not >= because attachment numbers start at 1: with 8 attachments, n = 8 is
  // entry 7 of the list and n = 9 is refused.
  if (n < 0 || static_cast<std::size_t>(n) > asset.attachments.size()) return nullptr;
  // An empty attachment entry also comes back as null, so callers see it just like a number out of
  // range.
  return asset.attachments[static_cast<std::size_t>(n) - 1].get();
}

// Identity, translated to the base and turned by its angles, then each of
// the first six node records in turn.
void chain_matrix(const NJS_VECTOR& base, const std::int32_t (&angles)[3], const std::vector<ModelPose>& nodes,
                  float* out) {
  float m[16];
  matrix_unit(m);
  matrix_translate(m, base.x, base.y, base.z);
  matrix_rotate_zxy(m, angles[0], angles[1], angles[2]);
  // Six nodes are read with no size check, so both callers first make sure that the list has more
  // than 5 entries. The order matters, as each node's offset is applied in the frame left by the
  // nodes before it.
  for (std::size_t i = 0; i < 6; ++i) {
    matrix_translate(m, nodes[i].position[0], nodes[i].position[1], nodes[i].position[2]);
    matrix_rotate_zxy(m, nodes[i].angle[0], nodes[i].angle[1], nodes[i].angle[2]);
  }
  // The result is written in one go at the end; the output needs room for 16 floats.
  std::memcpy(out, m, sizeof m);
}

}  // namespace
}  // namespace orvek

using orvek::NJS_VECTOR;
using orvek::World;

// ---- Event flags ----

std::uint32_t world_flag_word(std::int32_t index) {
  World* world = orvek::services_world_of_call();
  const std::uint32_t* word = world ? orvek::flag_word_at(*world, index) : nullptr;
  // A 0 can mean an empty word, a refused index or no world. A caller that must tell these apart
  // cannot do so from the value.
  return word ? *word : 0;
}

// Clearing comes first and setting second, so a bit given in both masks ends up set. With the word
// 0110, set 0001 and clear 0011 (binary), 0110 loses its low two bits to become 0100, and the
// result is 0101.
std::int32_t world_flag_word_update(std::int32_t index, std::uint32_t set, std::uint32_t clear) {
  World* world = orvek::services_world_of_call();
  std::uint32_t* word = world ? orvek::flag_word_at(*world, index) : nullptr;
  if (!word) return 0;
  *word = set | (*word & ~clear);
  return 1;
}

// Unlike the indexed reads this one makes no report: without a world, an EventVm or an output it
// returns 0 and writes nothing.
std::int32_t world_gm_flag_word(std::uint32_t* out) {
  World* world = orvek::services_world_of_call();
  if (!world || !world->event_vm || !out) return 0;
  *out = world->event_vm->flags.word0(orvek::kGmFlg);
  return 1;
}

void world_flags_clear_en12(std::int32_t index, std::uint32_t bits) {
  orvek::clear_flags(index, bits, "en12 system_flags_clear: EventVm nicht gebunden");
}

void world_flags_clear_en11(std::int32_t index, std::uint32_t bits) {
  orvek::clear_flags(index, bits, "EN11 flags_clear: EventVm nicht gebunden");
}

void world_rm_flag_update(std::uint32_t set, std::uint32_t clear) {
  World* world = orvek::services_world_of_call();
  if (!world || !orvek::vm_or_report(*world, "sys->rm_flg: EventVm nicht gebunden")) return;
  std::uint32_t& word = world->event_vm->flags.word0(orvek::kRmFlg);
  // Here clearing comes last, so a bit in both masks ends up cleared, the opposite of
  // world_flag_word_update. The word 0110 with set 0001 and clear 0011 gives 0100.
  word = (word | set) & ~clear;
}

void world_ev_flag_set(std::int32_t flag, std::int32_t set) {
  World* world = orvek::services_world_of_call();
  if (!world || !orvek::vm_or_report(*world, "gkStFlg/gkCrFlg(sys->ev_flg) ohne EventVm")) return;
  try {
    // The last argument runs against the service's own: a nonzero set passes 0 and a zero set
    // passes 1. Whatever standard exception the call throws is turned into a report below.
    world->event_vm->apply_flag(orvek::kEvFlg, static_cast<std::uint32_t>(flag), set != 0 ? 0 : 1);
  } catch (const std::exception& error) {
    world->report(error.what());
  }
}

// Works on the interpreter's own area list, and a bit in both masks ends up cleared. A bad
// interaction number returns 0 without a report, so the caller has to check the result.
std::int32_t world_interaction_flags(std::int32_t interaction, std::uint32_t set, std::uint32_t clear,
                                     std::uint32_t* old) {
  World* world = orvek::services_world_of_call();
  if (!world || !world->event_vm || interaction < 0) return 0;
  std::vector<orvek::EventArea>& areas = world->event_vm->areas;
  if (static_cast<std::size_t>(interaction) >= areas.size()) return 0;
  std::uint32_t& word = areas[static_cast<std::size_t>(interaction)].flags;
  // Read before the update, so the caller gets the flags as they were. The pointer may be null
  // when they are not wanted.
  if (old) *old = word;
  word = (word | set) & ~clear;
  return 1;
}

void enemy_set_floor_prm2(std::int32_t trigger, std::int32_t value) {
  World* world = orvek::services_world_of_call();
  if (!world) return;
  // The world's collision records of the floor triggers are made from the
  // interpreter's list on every query, so they carry the new byte at once.
  if (!world->event_vm || trigger < 0 ||
      static_cast<std::size_t>(trigger) >= world->event_vm->floor_areas.size())
    return world->report("ATR_WORK.prm2: sys->mflrp ohne Schreibweg (en27)");
  // Only the low byte is kept: 0x1FF is stored as 0xFF, and -1 as 255.
  world->event_vm->floor_areas[static_cast<std::size_t>(trigger)].param[2] = static_cast<std::uint32_t>(value) & 0xFF;
}

// ---- World words ----

std::int32_t world_enemy_mode_out(std::int32_t* out) {
  World* world = orvek::services_world_of_call();
  if (!world || !out) return 0;
  *out = world->world_mode;
  return 1;
}

std::int32_t world_enemy_mode() {
  World* world = orvek::services_world_of_call();
  return world ? world->world_mode : 0;
}

// Turning on takes both a nonzero flag and a work. With the flag on but a null work neither branch
// runs and the current grab stays as it is.
void world_set_grab_work(ORVEK_ENEMY_WORK* work, std::int32_t on) {
  World* world = orvek::services_world_of_call();
  if (!world) return;
  orvek::PlayerExchangeState& x = world->player_exchange;
  if (on && work) {
    world->player_model.grab.pose_from_library = 1;
    x.mtn_enemy_owner = work->id;
    // The module's pointer itself is kept, not a copy of the work, so it has to stay valid until
    // the release below sets it to null. The release leaves mtn_enemy_owner at the last id.
    x.mtn_owner = work;
  } else if (!on) {
    world->player_model.grab.pose_from_library = 0;
    x.mtn_owner = nullptr;
  }
}

// Only 0 and 1 are accepted. 1 makes the player visible again, 0 succeeds without changing
// anything, and other values return 0.
std::int32_t world_player_hidden_clear(std::int32_t value) {
  World* world = orvek::services_world_of_call();
  if (!world || (value != 0 && value != 1)) return 0;
  if (value == 1) world->player_hidden = 0;
  return 1;
}

void world_set_player_way(std::int32_t angle) {
  if (World* world = orvek::services_world_of_call()) world->player_exchange.word15 = angle;
}

void world_shared_value_set(std::int32_t value, float shared) {
  World* world = orvek::services_world_of_call();
  if (!world) return;
  // Written without raising shared_float_changed, unlike in world_ambient_state_set, which marks a
  // new value of the same float.
  world->module_words.shared_float = shared;
  world->module_words.shared_int = value;
}

std::int32_t world_shared_value_get(std::int32_t* value, std::uint32_t* shared_bits) {
  World* world = orvek::services_world_of_call();
  if (!world) return 0;
  if (value) *value = world->module_words.shared_int;
  // The float is handed over as its raw bits, not converted to an integer: 1.0 arrives as
  // 0x3F800000.
  if (shared_bits) std::memcpy(shared_bits, &world->module_words.shared_float, 4);
  return 1;
}

std::int32_t world_ambient_state_get(void* record) {
  World* world = orvek::services_world_of_call();
  if (!world || !record) return 0;
  const orvek::PlayerHitRecord& hit = world->player_hit;
  const orvek::ModuleWorldWords& w = world->module_words;
  // The push record: velocity, its angles, the push speed and the stored
  // position the player's moves start from (read only for the modules).
  const NJS_VECTOR& stored = world->player_state.position;
  // The two zeros only hold the places of the angles. These are integers, and passing them through
  // the float array would convert them, so their bits are copied over bytes 12 to 19 afterwards.
  // The whole record is 36 bytes.
  const float words[9] = {hit.dvx, hit.dvy, hit.dvz, 0, 0, w.shared_float, stored.x, stored.y, stored.z};
  std::memcpy(record, words, sizeof words);
  std::memcpy(static_cast<std::uint8_t*>(record) + 12, &hit.dax, 4);
  std::memcpy(static_cast<std::uint8_t*>(record) + 16, &hit.day, 4);
  return 1;
}

// Reads the first 24 bytes of the layout that world_ambient_state_get writes. The stored position
// at bytes 24 to 35 is ignored, so a module may hand back a changed record without moving the
// player.
void world_ambient_state_set(const void* record) {
  World* world = orvek::services_world_of_call();
  if (!world || !record) return;
  orvek::PlayerHitRecord& hit = world->player_hit;
  const auto* in = static_cast<const std::uint8_t*>(record);
  std::memcpy(&hit.dvx, in, 4);
  std::memcpy(&hit.dvy, in + 4, 4);
  std::memcpy(&hit.dvz, in + 8, 4);
  std::memcpy(&hit.dax, in + 12, 4);
  std::memcpy(&hit.day, in + 16, 4);
  float shared;
  std::memcpy(&shared, in + 20, 4);
  orvek::ModuleWorldWords& w = world->module_words;
  // A NaN on either side never compares equal, so it always counts as a change.
  if (!(shared == w.shared_float)) {
    w.shared_float = shared;
    w.shared_float_changed = 1;
  }
}

void world_point_set(const NJS_VECTOR* vector) {
  World* world = orvek::services_world_of_call();
  if (!world || !vector) return;
  // Only the push velocity is replaced; the angles beside it in the hit record keep their values.
  world->player_hit.dvx = vector->x;
  world->player_hit.dvy = vector->y;
  world->player_hit.dvz = vector->z;
}

std::int32_t world_player_action_word(std::int32_t* out) {
  World* world = orvek::services_world_of_call();
  // The word counts only while player_action_valid is set. Otherwise the output is left untouched
  // and 0 is returned.
  if (!world || !world->module_words.player_action_valid || !out) return 0;
  *out = world->module_words.player_action_word;
  return 1;
}

void world_request_host_flag() {
  World* world = orvek::services_world_of_call();
  if (world && world->enemy_attacks) world->player_exchange.stflg_0x80000_raised = 1;
}

std::int32_t world_room_point(std::int32_t n, NJS_VECTOR* out) {
  World* world = orvek::services_world_of_call();
  if (!world || !out || n < 0 || static_cast<std::size_t>(n) >= world->lock_points.size()) return 0;
  *out = world->lock_points[static_cast<std::size_t>(n)];
  return 1;
}

std::int32_t world_player_word_pair_get(std::int32_t* first, std::int32_t* second) {
  World* world = orvek::services_world_of_call();
  if (!world) return 0;
  if (first) *first = world->module_words.player_word_pair[0];
  if (second) *second = world->module_words.player_word_pair[1];
  return 1;
}

std::int32_t world_player_word_pair_set(std::int32_t first, std::int32_t second) {
  World* world = orvek::services_world_of_call();
  if (!world) return 0;
  world->module_words.player_word_pair[0] = first;
  world->module_words.player_word_pair[1] = second;
  return 1;
}

std::int32_t player_model_select(std::int32_t n) {
  World* world = orvek::services_world_of_call();
  // The number is stored only when the model exists, so a refused request keeps the earlier
  // selection.
  if (!world || !world->player_asset || !orvek::player_model_entry(*world->player_asset, n)) return 0;
  world->module_words.player_model_number = n;
  return 1;
}

void player_model_select_clear() {
  if (World* world = orvek::services_world_of_call()) world->module_words.player_model_number = 0;
}

std::int32_t world_set_en12_request(std::int32_t value) {
  World* world = orvek::services_world_of_call();
  if (!world) return 0;
  world->module_words.player_request_word = value;
  // The flag is raised together with the value, so a request of 0 can be told from no request.
  world->module_words.player_request_flag = 1;
  return 1;
}

void world_room_object_colour(std::int32_t object, std::int32_t, std::uint32_t colour) {
  World* world = orvek::services_world_of_call();
  if (!world) return;
  // A negative number is sorted out before the cast, which would turn it into a large unsigned
  // index. The service's second argument is not used.
  orvek::WorldEntity* e =
      object < 0 ? nullptr : world->find_entity(orvek::kEntityObject, static_cast<std::uint32_t>(object));
  if (!e) return world->report("en12 sys->obwp[n] ausserhalb rom->obj_n");
  e->tint_on = 1;
  e->tint = colour;
}

// ---- Camera shake offset ----

void camera_offset_clear() { camera_offset_set(0, 0, 0); }

void camera_offset_set(float x, float y, float z) {
  World* world = orvek::services_world_of_call();
  if (!world) return;
  // The world holds only a pointer to the offset, and while that is null the values are reported
  // as having no owner and dropped.
  if (!world->camera_offset) return world->report(orvek::kCameraText);
  *world->camera_offset = NJS_VECTOR{x, y, z};
}

void camera_offset_y_set(float y) {
  World* world = orvek::services_world_of_call();
  if (!world) return;
  if (!world->camera_offset) return world->report(orvek::kCameraText);
  world->camera_offset->y = y;
}

// ---- Player nodes ----

std::int32_t player_node_flag_set_en05(std::int32_t node, std::uint32_t value) {
  World* world = orvek::services_world_of_call();
  if (!world) return 0;
  std::vector<std::uint32_t>& flags = world->player_model.motion_pose.node_flags;
  if (node < 0 || static_cast<std::size_t>(node) >= flags.size()) {
    world->report("EN05 plp->owP[n].flg");
    return 0;
  }
  // The bits are added to those already there, not put in their place: a node with 0x1 that is
  // given 0x4 ends with 0x5.
  flags[static_cast<std::size_t>(node)] |= value;
  return 1;
}

std::int32_t player_node_flags_clear_en09(std::int32_t node, std::uint32_t bits) {
  return orvek::clear_player_node_flags(node, bits, "EN09 plp->owP[j].flg");
}

std::int32_t player_model_origin_reset() {
  World* world = orvek::services_world_of_call();
  if (!world) return 0;
  std::vector<orvek::ModelPose>& nodes = world->player_model.motion_pose.pose;
  if (nodes.empty()) {
    world->report("plp->mlwP->objP[0] ohne Objektbaum (en17)");
    return 0;
  }
  // Only x and z go to 0. The root node keeps its height in position[1], and its angles are not
  // touched.
  nodes[0].position[0] = 0;
  nodes[0].position[2] = 0;
  return 1;
}

// ---- Room lights ----

std::int32_t world_room_light_get(void* record) {
  World* world = orvek::services_world_of_call();
  // Always light 2 of the room. No report is made when it is missing; the 0 returned is the only
  // sign, and the record is not written.
  const orvek::RoomLight* light = world && record ? orvek::light_at(*world, 2) : nullptr;
  if (!light) return 0;
  orvek::light_to_record(*light, orvek::kLightGetOrder, record);
  return 1;
}

void world_room_light_set_en22(const void* record) {
  World* world = orvek::services_world_of_call();
  if (!world || !record) return;
  orvek::RoomLight* light = orvek::light_at(*world, 2);
  if (!light) return world->report("rom->lgtp[2] fehlt (en22)");
  // Uses the same order list as world_room_light_get, so a record that was read, changed and
  // written back puts each word where it came from.
  orvek::record_to_light(record, orvek::kLightGetOrder, *light);
}

void world_room_light_set_en17(std::int32_t n, const void* record) {
  World* world = orvek::services_world_of_call();
  if (!world || !record) return;
  orvek::RoomLight* light = orvek::light_at(*world, n);
  if (!light) return world->report("rom->lgtp[" + std::to_string(n) + "] fehlt (en17)");
  orvek::record_to_light(record, orvek::kLightEn17Order, *light);
}

// ---- Floors and walls ----

std::int32_t world_floor_area_find(std::int32_t floor, float x, float z, ORVEK_WALL* out) {
  return world_floor_area_find_count(floor, x, z, out, nullptr);
}

std::int32_t world_floor_area_find_count(std::int32_t floor, float x, float z, ORVEK_WALL* out,
                                         std::int32_t* count) {
  World* world = orvek::services_world_of_call();
  if (!world) return 0;
  orvek::CollisionWall found;
  const std::int64_t at = orvek::floor_area_match(*world, floor, x, z, found);
  if (at < 0) return 0;
  if (out) *out = orvek::to_orvek_wall(found);
  // Despite its name, count receives the index of the area found: the first record of the floor
  // list gives 0, the third gives 2. It is written only on a match.
  if (count) *count = static_cast<std::int32_t>(at);
  return 1;
}

std::int32_t world_floor_area_word(std::int32_t floor, float x, float z, std::int32_t* out) {
  World* world = orvek::services_world_of_call();
  if (!world) return 0;
  orvek::CollisionWall found;
  if (orvek::floor_area_match(*world, floor, x, z, found) < 0) return 0;
  if (out) *out = static_cast<std::int32_t>(found.tags[0]);
  return 1;
}

std::int32_t world_wall_hit_query(const NJS_VECTOR* point, std::uint32_t flags, float radius, float step,
                                  ORVEK_WALL* out) {
  World* world = orvek::services_world_of_call();
  if (!world || !point) return 0;
  try {
    const orvek::WallHit hit = world->find_wall_hit(*point, flags, radius, step);
    if (!hit.valid) return 0;
    if (out) *out = orvek::to_orvek_wall(hit.wall);
    return 1;
  } catch (const std::runtime_error& error) {
    world->report(error.what());
    return 0;
  }
}

// The push uses the acting player's wall fields, not fields of the enemy, and moves the caller's
// point in place.
std::int32_t enemy_wall_push(NJS_VECTOR* point, float radius, float height) {
  World* world = orvek::services_world_of_call();
  if (!world) return 0;
  return orvek::wall_push_or_report(*world, world->acting_player_fields(), point, radius, height);
}

std::int32_t enemy_wall_push_en12(NJS_VECTOR* point) {
  World* world = orvek::services_world_of_call();
  if (!world) return 0;
  const float height = world->player_exchange.step_mode != 0 ? 17.5f : 16.5f;
  return orvek::wall_push_or_report(*world, world->acting_player_fields(), point, 3.5f, height);
}

std::int32_t gkCheckWall_dmy_ene(std::int32_t a, std::uint32_t* out, NJS_VECTOR* point, float radius, float height) {
  World* world = orvek::services_world_of_call();
  if (!world || !point) return 0;
  std::vector<orvek::CollisionWall> walls;
  world->collect_collision_walls(walls);
  // All walls are looked through before anything is written, so on a refusal both the point and
  // the output word are as the caller left them. Inactive walls do not count.
  for (const orvek::CollisionWall& wall : walls) {
    if (wall.active() && (wall.attribute & orvek::kWallAttribute1)) {
      world->report(
          "gkCheckWall(&dmy_ene): dmy_ene.flr_no uninitialisiert, Raum hat attr-0x1-Waende (en02:1915)");
      return 0;
    }
  }
  // The dummy work: its flag word is the caller's, its floor is left at 0
  // and the other wall fields are its own scratch.
  if (out) *out = 0;
  // The context below takes pointers to these locals, so what the check writes to them ends with
  // this call. Only flg starts from the caller's value.
  std::uint32_t flg = static_cast<std::uint32_t>(a), stflg = 0, zero = 0, cb_flg = 0, st_flg = 0, mode = 0;
  std::int32_t floor = 0, push_counter = 0, touched = 0, trigger_value = 0, trigger_mode = 0;
  orvek::MotionFloorSelection motion_floor{};
  orvek::WallCheckContext body;
  body.flg = &flg;
  body.stflg = &stflg;
  body.flags_c = &zero;
  body.cb_flg = &cb_flg;
  body.st_flg = &st_flg;
  body.mode = &mode;
  body.floor = &floor;
  body.push_counter = &push_counter;
  body.touched_wall = &touched;
  body.trigger_value = &trigger_value;
  body.trigger_mode = &trigger_mode;
  body.motion_floor = &motion_floor;
  const NJS_VECTOR before = *point;
  orvek::wall_push_or_report(*world, body, point, radius, height);
  // The caller learns of a push from bit 0x1, which is found by comparing the point before and
  // after. The return value 1 only says that the check was made.
  if (out && (point->x != before.x || point->y != before.y || point->z != before.z)) *out |= 0x1;
  return 1;
}

// Answers 1 when a shot passes the wall and 0 when the wall stops it. The wall's first tag is
// handed out before that is decided, so it is there for both answers.
std::int32_t gkCheckWallAttrB89(const orvek::CollisionWall* wall, std::int32_t* out) {
  World* world = orvek::services_world_of_call();
  if (!world || !wall) return 0;
  if (out) *out = static_cast<std::int32_t>(wall->tags[0]);
  if (!orvek::vm_or_report(*world, "gkCheckWallAttrB89: sys->st_flg/cam.ncut ohne EventVm")) return 0;
  if (!(wall->attribute & orvek::kShotWall)) return 1;
  if (world->event_vm->flags.word0(orvek::kStFlg) & orvek::kStFlgMask1) return 1;
  if (wall->attribute & orvek::kShotWallByCut) {
    // The room cut the camera shows (cam.ncut), as the camera cut pass and
    // the scripts' cut switch record it: a wall of this kind stops shots only
    // in the cuts its three groups name. The interpreter's camera hook is no
    // source: it answers the event camera number.
    const std::uint32_t cut = world->current_cut;
    // One matching group is enough to stop the shot. With the groups 3, 5 and 7, cut 5 goes on to
    // the 0 below and cut 4 returns 1. The groups are single bytes, so a cut above 255 matches
    // none of them.
    const std::uint32_t groups[3] = {wall->tags[1] & 0xFF, wall->tags[2] & 0xFF, wall->tags[3] & 0xFF};
    if (cut != groups[0] && cut != groups[1] && cut != groups[2]) return 1;
  }
  return 0;
}

std::int32_t capsule_overlap_check(const ORVEK_ENEMY_CAPSULE* a, const ORVEK_ENEMY_CAPSULE* b) {
  // A null capsule counts as no overlap. This service needs no world.
  if (!a || !b) return 0;
  const orvek::Capsule first{a->p0, a->p1, a->r};
  const orvek::Capsule second{b->p0, b->p1, b->r};
  return orvek::capsules_overlap(first, second) ? 1 : 0;
}

// ---- Sound, skins, player link ----

void enemy_se_request(std::int32_t enemy, const NJS_VECTOR* position, std::int32_t value) {
  if (!position) return;
  // The sound entry gets a local copy, so it is not given a pointer into the module's own data.
  const NJS_VECTOR copy = *position;
  orvek::enemy_se_untraced_entry(enemy, &copy, value);
}

// Nothing is copied here; the service only says whether the copy is allowed. The first argument is
// not used.
std::int32_t skin_copy_check_en27(std::int32_t, std::int32_t destination, std::int32_t source) {
  World* world = orvek::services_world_of_call();
  if (!world) return 0;
  const orvek::PlayerAsset* asset = world->player_asset;
  // The single supported pair is destination 8 from source 7, and the player's model 7 must exist
  // as well.
  if (destination != 8 || source != 7 || !asset || !orvek::player_model_entry(*asset, 7)) {
    world->report("skp[dst] = plp->skp[src]: nur skp[8] = plp->skp[7] belegt");
    return 0;
  }
  const orvek::PlayerAsset* six = orvek::player_model_entry(*asset, 6);
  // Model 6 must carry no skin for the copy to be allowed. If it has one, the case is reported and
  // refused.
  if (asset->attachments.size() < 6 || !six || six->skin.empty()) return 1;
  world->report("plp->mdl[6] mit Skin, aber skp[0] NULL (en27)");
  return 0;
}

std::int32_t en09_player_link_matrix(float* out) {
  World* world = orvek::services_world_of_call();
  if (!world || !out) return 0;
  // The second player's chain is taken from the partner's entity as it stands. The first player's
  // chain is posed anew further down, from the clip and the motion clock.
  if (world->acting_player == 1) {
    // Called before the partner's nodes are read; a result of -2 ends the service without a
    // report.
    if (world->set_player2_motion(0, nullptr) == -2) return 0;
    const std::vector<orvek::ModelPose>* chain = world->partner ? &world->partner->entity.node_poses : nullptr;
    if (!chain || chain->size() <= 5) {
      world->report("EN09 PlayerLink: Player 2 chain 0..5");
      return 0;
    }
    const orvek::WorldEntity& e = world->partner->entity;
    orvek::chain_matrix(e.position, e.angle, *chain, out);
    return 1;
  }
  const orvek::DecodedMotion* clip = nullptr;
  // While world_set_grab_work has a grab on, the clip comes from the active enemy record,
  // otherwise from the player's own motion. If that source has nothing, clip stays null and is
  // reported below.
  if (world->player_model.grab.pose_from_library) {
    if (const auto holder = world->active_enemy_record()) clip = holder->clip;
  } else if (world->player_asset && world->player_motion && world->player_asset->has_motion(*world->player_motion)) {
    clip = &*world->player_asset->motions[*world->player_motion];
  }
  if (!clip || !world->player_pose || !world->player_motion_clock) {
    world->report("EN09 PlayerLink: mnwP fehlt");
    return 0;
  }
  orvek::PlayerMotionPose& nodes = world->player_model.motion_pose;
  // A pose list whose length does not fit the asset is replaced by the rest poses, so the motion
  // starts from a complete set of nodes.
  if (world->player_asset && nodes.pose.size() != world->player_asset->rest_poses.size())
    nodes.pose = world->player_asset->rest_poses;
  // This must follow the pose change, so that there is one flag word per node. Flags already
  // present are kept and added nodes start at 0.
  nodes.node_flags.resize(nodes.pose.size(), 0);
  orvek::PlayerExchangeState& x = world->player_exchange;
  orvek::ORVEK_MOTION_STATE state;
  // The clock goes in through the state and is written back from it after the call. That happens
  // before the error test, so the clock takes the state's frame even when the posing reports an
  // error.
  state.frm_no = orvek::store_frame_position(*world->player_motion_clock);
  state.hokan_count = x.hokan_count;
  state.hokan_rate = x.word19;
  std::string error;
  world->set_motion_routine(state, 0, static_cast<std::uint32_t>(x.word17), clip, {}, nodes.pose, nodes.node_flags,
                            &error);
  *world->player_motion_clock = state.frm_no;
  if (!error.empty()) {
    world->report(error);
    return 0;
  }
  // chain_matrix reads nodes 0 to 5 unchecked, so at least six are required here.
  if (nodes.pose.size() <= 5) {
    world->report("EN09 PlayerLink: plp Kette 0..5");
    return 0;
  }
  const orvek::SceneSpawn& p = *world->player_pose;
  // The middle angle comes from the player's pose record, the other two from the exchange state.
  const std::int32_t angles[3] = {x.angle_x, static_cast<std::int32_t>(p.word), x.angle_z};
  orvek::chain_matrix(NJS_VECTOR{p.x, p.y, p.z}, angles, nodes.pose, out);
  return 1;
}
