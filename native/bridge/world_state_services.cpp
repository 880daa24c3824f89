// The entries that read and write room objects in the console object forms,
// hand out blocks the world owns, advance a work's face stream, queue
// vibration and extension-float requests for the host, call the host's game
// hook, keep the hit info block, and read the words the host mirrors into the
// world each tick.
#include <cstring>
#include <stdexcept>

#include "assets/player_asset.h"
#include "bridge/current_world.h"
#include "bridge/service_entries.h"
#include "player/weapon_tables.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr const char* kObjectOutside = "sys->obwp[index] ausserhalb rom->obj_n";
constexpr const char* kObjectWrite = "sys->obwp Schreibzugriff: Objektprozedur (objitm) nicht portiert";
constexpr const char* kObjectNoTree = "sys->obwp[].mlwP->owP[0] ohne Objektbaum";
constexpr std::uint32_t kLinkedBit = 0x80;  // flags of the link form: the object hangs from a work

// The room object of that index, or null.
WorldEntity* room_object(World& world, std::int32_t object) {
  // The sign is tested before the cast; otherwise -1 would be looked up as index 4294967295.
  return object < 0 ? nullptr : world.find_entity(kEntityObject, static_cast<std::uint32_t>(object));
}

// The 36-byte object record as carried-over code lays it out.
struct ObjectRecord {
  std::uint32_t word0, word1;
  std::uint16_t word_at_8;
  std::uint8_t byte_10, byte_11;
  std::uint32_t word3;
  float x, y, z;
  std::uint32_t word7, word8;
};
// The entries copy this record to and from caller memory by size, so a changed field or added
// padding would shift every later field for the caller.
static_assert(sizeof(ObjectRecord) == 36);

// The 52-byte object record with its link fields.
struct ObjectLinkRecord {
  std::uint32_t flags;
  std::uint32_t link_words[2];
  float link_values[2];
  float x, y, z;
  std::uint32_t word8, word9;
  float world_x, world_y, world_z;
};
static_assert(sizeof(ObjectLinkRecord) == 52);

// The entity index of the character whose embedded work `work` is, else its
// enemy table slot.
std::int32_t host_index(const World& world, const ORVEK_ENEMY_WORK* work) {
  // Matches by address, since enemy_work is embedded in its entity. A work found in no character
  // falls through to its slot, so the pointer must not be null.
  for (const auto& [key, e] : world.entities)
    if (key.kind == kEntityCharacter && &e.enemy_work == work) return static_cast<std::int32_t>(key.index);
  return work->slot;
}

}  // namespace

void* World::world_alloc(std::uint64_t length) {
  // The length is compared first so that the subtraction in the second test cannot wrap below
  // zero.
  if (length > kWorldAllocLimit || enemy_allocation_total > kWorldAllocLimit - length) return nullptr;
  // The running total is rounded up to 64 before the new length is added: after 100 bytes, a
  // request for 10 makes it 128 + 10 = 138. The total is only bookkeeping; each block is allocated
  // separately.
  enemy_allocation_total = ((enemy_allocation_total + 63) & ~std::uint64_t{63}) + length;
  // A request for 0 bytes still gets a one-byte block, so null means only that the limit was
  // passed.
  const std::size_t bytes = length ? static_cast<std::size_t>(length) : 1;
  // The world keeps ownership, so callers must not free the block. Growth of the vector moves the
  // owning pointers, not the blocks, and earlier addresses stay good.
  enemy_allocations.push_back(std::make_unique<std::uint8_t[]>(bytes));  // value-initialised: zero
  return enemy_allocations.back().get();
}

std::int32_t room_object_read_entry(std::int32_t object, void* record) {
  World* world = served_world();
  const WorldEntity* e = world ? room_object(*world, object) : nullptr;
  if (!e || !record) return 0;
  const RoomObjectWords& w = e->object_words;
  // The values must follow the field order of ObjectRecord. The first word comes from
  // object_flags, the others from object_words and the position.
  const ObjectRecord r{e->object_flags, w.word1, w.word_at_8, w.byte_10, w.byte_11, w.word3,
                       e->position.x,   e->position.y, e->position.z, w.word7, w.word8};
  // Copying bytes means the caller's buffer needs no particular alignment, but it must hold 36
  // bytes.
  std::memcpy(record, &r, sizeof r);
  return 1;
}

void room_object_write_entry(std::int32_t object, const void* record) {
  World* world = served_world();
  if (!world) return;
  WorldEntity* e = room_object(*world, object);
  if (!e) {
    world->report(kObjectOutside);
    return;
  }
  // A null record is dropped without a report, unlike an unknown object above.
  if (!record) return;
  ObjectRecord r;
  std::memcpy(&r, record, sizeof r);
  RoomObjectWords& w = e->object_words;
  // word_at_8 is not taken over, so a later read still gives the entity's own value.
  e->object_flags = r.word0;
  w.word1 = r.word1;
  w.byte_10 = r.byte_10;
  w.byte_11 = r.byte_11;
  w.word3 = r.word3;
  e->position = {r.x, r.y, r.z};
  w.word7 = r.word7;
  w.word8 = r.word8;
  // Filed after each completed write too: the fields are stored, and the report notes that no
  // object procedure ran.
  world->report(kObjectWrite);
}

std::int32_t room_object_read_link_entry(std::int32_t object, void* record) {
  World* world = served_world();
  WorldEntity* e = world ? room_object(*world, object) : nullptr;
  if (!e || !record) return 0;
  const RoomObjectWords& w = e->object_words;
  // Zeroed first, so the world position reads 0, 0, 0 when no matrix is found below.
  ObjectLinkRecord r{};
  // Bit 0x80 is taken from the linked field, not from the stored flags: flags 0x83 on an unlinked
  // object read as 0x03, and 0x03 on a linked one as 0x83.
  r.flags = (e->object_flags & ~kLinkedBit) | (w.linked ? kLinkedBit : 0);
  std::memcpy(r.link_words, w.link_words, sizeof r.link_words);
  std::memcpy(r.link_values, w.link_values, sizeof r.link_values);
  r.x = e->position.x;
  r.y = e->position.y;
  r.z = e->position.z;
  r.word8 = w.word8;
  r.word9 = w.word9;
  EntityMatrix m;
  try {
    m = world->entity_matrix(kEntityObject, static_cast<std::uint32_t>(object), 0);
  } catch (const std::exception&) {
    m.valid = 0;  // an attachment loop gives the object no place
  }
  // Elements 12 to 14 are the matrix's translation. Without a valid matrix the gap is reported,
  // yet the call still succeeds with the object's other fields.
  if (m.valid) {
    r.world_x = m.matrix.m[12];
    r.world_y = m.matrix.m[13];
    r.world_z = m.matrix.m[14];
  } else {
    world->report(kObjectNoTree);
  }
  std::memcpy(record, &r, sizeof r);
  return 1;
}

void room_object_write_link_entry(std::int32_t object, const void* record, ORVEK_ENEMY_WORK* link) {
  World* world = served_world();
  if (!world) return;
  // The object is looked up first, so an unknown index is reported before entity() is reached.
  if (!room_object(*world, object)) {
    world->report(kObjectOutside);
    return;
  }
  if (!record) return;
  ObjectLinkRecord r;
  std::memcpy(&r, record, sizeof r);
  WorldEntity& e = world->entity(kEntityObject, static_cast<std::uint32_t>(object));
  RoomObjectWords& w = e.object_words;
  e.object_flags = r.flags;
  w.word8 = r.word8;
  w.word9 = r.word9;
  e.position = {r.x, r.y, r.z};
  // Unlinking clears only the linked mark. Host, link words and link values keep their old
  // contents.
  if (!(r.flags & kLinkedBit)) {
    w.linked = 0;
    return;
  }
  w.linked = 1;
  // With a null link the object still becomes linked, but the host stored earlier stays in force.
  if (link) {
    w.link_present = 1;
    w.link_host = host_index(*world, link);
  }
  std::memcpy(w.link_words, r.link_words, sizeof w.link_words);
  std::memcpy(w.link_values, r.link_values, sizeof w.link_values);
}

std::int32_t room_object_count_entry() {
  World* world = served_world();
  if (!world) return 0;
  // Finds the first key past the object kind, so the entry before it is the object with the
  // highest index. This relies on keys being ordered by kind, then index.
  auto past = world->entities.lower_bound(EntityKey{kEntityObject + 1, 0});
  if (past == world->entities.begin()) return 0;
  --past;
  // The result is the highest index plus one, gaps included: objects 0, 1 and 5 give 6. The kind
  // is tested because the entry before may belong to a lower kind when the room has no objects.
  return past->first.kind == kEntityObject ? static_cast<std::int32_t>(past->first.index) + 1 : 0;
}

void* world_alloc_entry(std::uint32_t length) {
  World* world = served_world();
  return world ? world->world_alloc(length) : nullptr;
}

void control_mask_entry(ORVEK_ENEMY_WORK* work) {
  World* world = served_world();
  if (!world || !work) return;
  // The handle is used only as an address to compare with; nothing is read through this pointer.
  const auto* host = reinterpret_cast<const WorldEntity*>(work->handle);
  for (const RoomActor& actor : world->room_actors) {
    if (actor.kind != kEntityCharacter || !actor.asset) continue;
    WorldEntity* entity = world->find_entity(kEntityCharacter, actor.index);
    if (entity != host) continue;
    // The face of a work the player pass leaves to its enemy code.
    if (actor.asset->face) world->step_entity_face_reported(*entity, *actor.asset);
    // The search ends at the matching actor even when its asset has no face.
    return;
  }
}

std::int32_t vibration_entry(std::int32_t code, std::int32_t value) {
  World* world = served_world();
  // Requests are appended in call order and repeats are kept. The code is returned whether or not
  // a world took the request.
  if (world) world->vibration_request_list.emplace_back(code, value);
  return code;
}

void extension_float_entry(std::uint32_t offset, float value) {
  World* world = served_world();
  if (world) world->pexp_float_list.emplace_back(offset, value);
}

std::int32_t game_hook_entry(std::int32_t code, std::int32_t a, std::int32_t b) {
  World* world = served_world();
  if (!world || !world->game_hook) return code;
  return world->game_hook(code, a, b);
}

std::int32_t ufo_read_entry(NJS_VECTOR* ufo_pos, std::int32_t* ufo_md, std::int32_t* ufo_flg, std::int32_t* ufo_oidx) {
  World* world = served_world();
  // Answers 1 even without a world and then leaves the outputs untouched, so the result does not
  // show whether anything was read.
  if (!world) return 1;
  const LiftMachineFields& m = world->lift_machine;
  if (ufo_pos) *ufo_pos = m.ufo_pos;
  if (ufo_md) *ufo_md = m.ufo_md;
  if (ufo_flg) *ufo_flg = m.ufo_flg;
  if (ufo_oidx) *ufo_oidx = m.ufo_oidx;
  return 1;
}

void ufo_pos_write_entry(const NJS_VECTOR* ufo_pos) {
  World* world = served_world();
  if (world && ufo_pos) world->lift_machine.ufo_pos = *ufo_pos;
}

void ufo_md_write_entry(std::int32_t ufo_md) {
  if (World* world = served_world()) world->lift_machine.ufo_md = ufo_md;
}

void ufo_oidx_write_entry(std::int32_t ufo_oidx) {
  if (World* world = served_world()) world->lift_machine.ufo_oidx = ufo_oidx;
}

// The player's way: the direction the last damage came from.
std::int32_t weapon_status_entry() {
  World* world = served_world();
  return world ? world->player_exchange.word15 : 0;
}

std::int32_t player_weapon_status_entry(std::uint32_t* out) {
  World* world = served_world();
  // With no hit points left the answer is 0 and out is untouched; otherwise it receives the same
  // word that weapon_status_entry returns.
  if (!world || !out || !world->player_life.hp) return 0;
  *out = static_cast<std::uint32_t>(world->player_exchange.word15);
  return 1;
}

std::int32_t host_word_entry(std::uint32_t* out) {
  World* world = served_world();
  if (world && out) *out = static_cast<std::uint32_t>(world->handoff.translation_word);
  // The result is 1 even when nothing was written, so a caller should set its variable beforehand.
  return 1;
}

std::int32_t weapon_word_entry(std::int32_t weapon, std::uint32_t* out) {
  // The weapon table is static data, so no world is needed; valid numbers run from 0 to
  // kWeaponCount - 1.
  if (weapon < 0 || weapon >= kWeaponCount || !out) return 0;
  *out = WpnTab[weapon].flg;
  return 1;
}

}  // namespace orvek
