// The effect-slot services of the enemy modules (module_effect_services.h).
// Words are addressed by their console numbers through effect_sprite_words.h.
#include "bridge/module_effect_services.h"
#include "effects/effect_claw.h"

#include <bit>
#include <cstring>

#include "bridge/current_world.h"
#include "bridge/effect_sprite_words.h"
#include "bridge/enemy_model_record.h"
#include "bridge/module_model_services.h"
#include "effects/native_effects.h"
#include "enemies/en19.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kHiddenEffect = 0x1000000;  // flg2: the effect is not drawn
constexpr std::uint32_t kEndMode = 4;               // mode0 of an effect that ends itself
constexpr std::int32_t kEffect353 = 353, kEffect312 = 312, kEffect130 = 130, kEffect261 = 261, kEffect270 = 270;
constexpr std::int32_t kEffect304 = 304;
constexpr std::uint32_t kEffect304Flags = 0x8240001;
// Byte offset of the matrix inside the record that effect word 198 points to; effect_claw_matrix
// copies the 64 bytes from 60 to 123.
constexpr std::size_t kClawMatrixOffset = 60;
// Link kinds handed to the blood initialisers together with an index. The index is an entity index
// for a figure and a position in the enemy table for an enemy.
constexpr std::int32_t kServicesLinkNone = 0, kLinkFigure = 1, kLinkEnemy = 5;

// Null when no world is being served, so each service tests the result itself or goes through
// slot_at, which does.
World* world_of_call() { return served_world(); }

// Turns a module's slot number into a pointer, or null without a world or out of range. The sign
// is tested before the cast, because -1 cast to an unsigned size would be a huge number. It says
// nothing about whether the slot holds a live effect; callers check flg or id where that matters.
EffectSlot* slot_at(World* world, std::int32_t slot) {
  if (!world || slot < 0 || static_cast<std::size_t>(slot) >= world->eff.size()) return nullptr;
  return &world->eff[static_cast<std::size_t>(slot)];
}

// The slot, or null after filing the text.
EffectSlot* slot_or_report(std::int32_t slot, const char* text) {
  // The report needs a world to be filed in, so without one the result is a silent null. A
  // non-null result therefore also proves that there is a world.
  World* world = world_of_call();
  EffectSlot* s = slot_at(world, slot);
  if (!s && world) world->report(text);
  return s;
}

// Writes a value at a byte offset of a module record. memcpy keeps this valid for any alignment
// and for records that are only raw bytes; the caller must know that the record is long enough.
template <typename T>
void put(void* record, std::size_t at, T value) {
  std::memcpy(static_cast<std::uint8_t*>(record) + at, &value, sizeof value);
}
// The reading counterpart of put, also used to lift whole 8-byte pointers out of records.
template <typename T>
T take(const void* record, std::size_t at) {
  T value;
  std::memcpy(&value, static_cast<const std::uint8_t*>(record) + at, sizeof value);
  return value;
}

// Takes the first free slot, prepares it for a native initialiser and runs
// it: the slot number, or -1 when the table is full or the initialiser
// refuses (the slot is then free again).
template <typename Initialise>
std::int32_t fresh_slot(World& world, Initialise initialise) {
  const std::int32_t n = world.alloc_effect_slot(0);
  if (n < 0) return -1;
  EffectSlot& slot = world.eff[static_cast<std::size_t>(n)];
  slot.slot_bytes[kSlotRanThisTick] = 0;
  slot.slot_bytes[kSlotHoldB] = 1;
  // The scale is set to one before the initialiser runs, not after it. The initialiser is only
  // given the sprite, so it does not see these slot fields directly.
  slot.slot_scale[0] = slot.slot_scale[1] = slot.slot_scale[2] = 1.0f;
  // A refusal clears flg, which is what marks the slot as free, and the caller sees the same -1 as
  // for a full table.
  if (!initialise(slot.sprite)) {
    slot.sprite.flg = 0;
    return -1;
  }
  // Word 72 holds the slot's own number. It is written after the initialiser, so it stands
  // whatever the initialiser left there.
  set_effect_word(slot, 72, static_cast<std::uint32_t>(n));
  // The placement entity belongs to the slot number, not to the effect, so a hidden mark from an
  // earlier user of the slot has to be cleared here.
  world.effect_placement_entity(static_cast<std::uint32_t>(n)).hidden = 0;
  return n;
}

// The link of a work for the blood initialisers; false for a work that is
// neither a room figure nor a live enemy of the table.
bool blood_link(const World& world, const ORVEK_ENEMY_WORK* work, std::int32_t& kind, std::int32_t& index) {
  kind = kServicesLinkNone;
  index = 0;
  // No work at all is a valid request for an unlinked effect, so kind 0 and index 0 are returned
  // with true.
  if (!work) return true;
  // Figures are recognised by the address of the work embedded in their entity, so a copy of a
  // work does not match. They are searched first: a work that is also in the enemy table is linked
  // as a figure.
  for (const auto& [key, e] : world.entities) {
    if (key.kind != kEntityCharacter || &e.enemy_work != work) continue;
    kind = kLinkFigure;
    index = static_cast<std::int32_t>(key.index);
    return true;
  }
  // The count in the table is not relied on alone; the search also stops after 128 entries.
  for (std::uint32_t i = 0; i < world.enemy_table.ene_n && i < 128; ++i) {
    if (world.enemy_table.ene[i] != work) continue;
    kind = kLinkEnemy;
    index = static_cast<std::int32_t>(i);
    return true;
  }
  return false;
}

// Shared path of both blood services. The first 8 bytes of link_record are the work pointer, and a
// null record means no link. The link is resolved before a slot is taken, so a bad work costs no
// slot. The initialiser is called with named variables only, because the callers' lambdas take
// their arguments as auto& and could not bind temporaries.
template <typename Initialiser>
std::int32_t blood_adapter(const void* link_record, std::int32_t type, const NJS_VECTOR* p, const NJS_VECTOR* q,
                           std::int32_t value, const char* report, Initialiser initialiser) {
  World* world = world_of_call();
  if (!world) return -1;
  const auto* work = link_record ? take<const ORVEK_ENEMY_WORK*>(link_record, 0) : nullptr;
  std::int32_t kind = 0, index = 0;
  if (!blood_link(*world, work, kind, index)) {
    world->report(report);
    return -1;
  }
  // A missing vector counts as the zero vector.
  const NJS_VECTOR a = p ? *p : NJS_VECTOR{}, b = q ? *q : NJS_VECTOR{};
  return fresh_slot(*world, [&](EffectSprite& s) { return initialiser(s, kind, index, type, a, b, value); });
}

// The entity index of the room figure whose embedded work `work` is; false for none.
bool figure_of(const World& world, const ORVEK_ENEMY_WORK* work, std::int32_t& index) {
  if (!work) return false;
  for (const auto& [key, e] : world.entities) {
    if (key.kind != kEntityCharacter || &e.enemy_work != work) continue;
    index = static_cast<std::int32_t>(key.index);
    return true;
  }
  return false;
}

// A texture list through a shared-table slot, or null (a missing slot is reported).
template <typename Slot, typename... Args>
const void* texture_list(Slot slot, const char* routine, Args... args) {
  // The shared-table entries are function pointers that may be unset. An unset one is reported by
  // name and gives a null list, which the callers then store in the slot.
  if (!slot) {
    report_not_built(routine);
    return nullptr;
  }
  return slot(args...);
}

// The shared pointer is built on an empty owner, so it only carries the address: it keeps nothing
// alive and frees nothing. The list must outlive its use by the slot. A null list clears the
// entry.
void services_set_texture_list(EffectSlot& slot, const void* list) {
  slot.slot_word = std::shared_ptr<const std::vector<SceneTexture>>(
      std::shared_ptr<void>{}, static_cast<const std::vector<SceneTexture>*>(list));
}

// Gives gkEne19_RandomGroundPoint the form of the callback that effect 349 is started with.
std::int32_t random_ground_point(void* work, NJS_VECTOR* point) { return gkEne19_RandomGroundPoint(work, point); }

}  // namespace
}  // namespace orvek

using orvek::EffectSlot;
using orvek::NJS_VECTOR;
using orvek::effect_float;
using orvek::effect_word;
using orvek::set_effect_float;
using orvek::set_effect_word;

// Reads or writes word 48 as raw bits: the integer carries the bit pattern of a float, so
// 0x3F800000 means 1.0. Returns 0 and touches nothing when the slot or the pointer is missing.
std::int32_t effect_scale_y_access(std::int32_t slot, std::int32_t* value, std::int32_t set) {
  EffectSlot* s = orvek::slot_at(orvek::world_of_call(), slot);
  if (!s || !value) return 0;
  if (set) {
    set_effect_word(*s, 48, static_cast<std::uint32_t>(*value));
    // The slot keeps a second copy of the scale, which has to follow the word; it is read back as
    // a float from the bits just stored.
    s->slot_scale[1] = effect_float(*s, 48);
  } else {
    *value = static_cast<std::int32_t>(effect_word(*s, 48));
  }
  return 1;
}

// Copies up to three groups of three raw words, one group per flag bit. The places in words are
// fixed: flags 4 alone still reads words[6] to words[8], so the array must reach that far even
// when the earlier groups are unused.
void effect_set_transform(std::int32_t slot, std::uint32_t flags, const std::uint32_t* words) {
  EffectSlot* s = orvek::slot_or_report(slot, "eff[slot] ausserhalb des Pools (en02)");
  if (!s || !words) return;
  // The targets 45, 12 and 46 are not consecutive, so this group is written out and not looped
  // like the other two.
  if (flags & 1) {
    set_effect_word(*s, 45, words[0]);
    set_effect_word(*s, 12, words[1]);
    set_effect_word(*s, 46, words[2]);
  }
  if (flags & 2)
    for (std::uint32_t i = 0; i < 3; ++i) set_effect_word(*s, 47 + i, words[3 + i]);
  if (flags & 4)
    for (std::uint32_t i = 0; i < 3; ++i) set_effect_word(*s, 50 + i, words[6 + i]);
}

// One entry for both directions: a non-zero set stores vec in the effect, zero fills vec from it.
// A bad slot gives 0 without a report.
std::int32_t effect_pos_access(std::int32_t slot, NJS_VECTOR* vec, std::int32_t set) {
  EffectSlot* s = orvek::slot_at(orvek::world_of_call(), slot);
  if (!s || !vec) return 0;
  if (set) orvek::set_effect_position(s->sprite, *vec);
  else *vec = orvek::effect_position(s->sprite);
  return 1;
}

// Takes the slot number plus one, so that 0 can mean no effect: 5 reads eff[4]. effect_find_130_4
// delivers its result in the same form. Either output may be null, and success does not imply that
// the slot is live.
std::int32_t effect_pos_and_lo(std::int32_t slot_plus_one, NJS_VECTOR* position, NJS_VECTOR* last) {
  if (slot_plus_one <= 0) return 0;
  EffectSlot* s = orvek::slot_at(orvek::world_of_call(), slot_plus_one - 1);
  if (!s) return 0;
  if (position) *position = orvek::effect_position(s->sprite);
  if (last) *last = NJS_VECTOR{s->sprite.lox, s->sprite.loy, s->sprite.loz};
  return 1;
}

// Only the id changes; no initialiser runs, and the words of the previous effect stay as they are.
void effect_set_id(std::int32_t slot, std::int32_t id) {
  if (EffectSlot* s = orvek::slot_or_report(slot, "eff[slot].id ausserhalb")) s->sprite.id = id;
}

void effect_hidden_set(std::int32_t slot, std::int32_t hidden) {
  EffectSlot* s = orvek::slot_or_report(slot, "eff[slot] ausserhalb des Pools (en29)");
  if (!s) return;
  // Only the one bit is changed; the other flg2 bits carry unrelated state and must survive.
  s->sprite.flg2 = hidden ? s->sprite.flg2 | orvek::kHiddenEffect : s->sprite.flg2 & ~orvek::kHiddenEffect;
}

void effect_set_en26_words(std::int32_t slot, float word46, std::int32_t word26) {
  EffectSlot* s = orvek::slot_or_report(slot, "eff[slot] ausserhalb des Pools (en26)");
  if (!s) return;
  set_effect_float(*s, 46, word46);
  set_effect_word(*s, 26, static_cast<std::uint32_t>(word26));
}

void effect_set_words_en29(std::int32_t slot, std::int32_t a, std::int32_t b, float c) {
  EffectSlot* s = orvek::slot_or_report(slot, "eff[slot] ausserhalb des Pools (en29)");
  if (!s) return;
  set_effect_word(*s, 34, static_cast<std::uint32_t>(a));
  s->sprite.type = b;
  set_effect_float(*s, 48, c);
}

void effect_end_353(std::int32_t slot, const void* owner) {
  EffectSlot* s = orvek::slot_or_report(slot, "eff[slot] ausserhalb des Pools (en22)");
  // The module may hold a slot number that has since gone to another effect. The slot must
  // therefore be in use, carry id 353 and still belong to this owner before it is told to end.
  if (!s || !s->sprite.flg || s->sprite.id != orvek::kEffect353 || s->sprite.lkwkp != owner) return;
  // The slot is not freed here: the effect is put in its end mode and finishes in its own routine.
  orvek::set_effect_mode_word(s->sprite, orvek::kEndMode);
}

// Runs one step of the native effect at once, with a player snapshot taken for this call. The
// dispatcher also gets the address of the slot's ran-this-tick byte, the one fresh_slot clears.
void effect_run_native(std::int32_t slot) {
  orvek::World* world = orvek::world_of_call();
  EffectSlot* s = orvek::slot_at(world, slot);
  if (!s) return;
  orvek::PlayerView view;
  orvek::world_player_snapshot(*world, view);
  orvek::dispatch_native_effect(s->sprite, view, &s->slot_bytes[orvek::kSlotRanThisTick]);
}

// Copies the 64-byte matrix of a live effect 312 to out. It returns 0 and leaves out unwritten for
// a free slot, another effect, or a claw without either of the two matrix sources.
std::int32_t effect_claw_matrix(std::int32_t slot, void* out) {
  EffectSlot* s = orvek::slot_at(orvek::world_of_call(), slot);
  if (!s || !out || !(s->sprite.flg & 1) || s->sprite.id != orvek::kEffect312) return 0;
  // A claw started natively keeps its matrix in its own record.
  if (s->sprite.claw30c) {
    std::memcpy(out, s->sprite.claw30c->matrix, 64);
    return 1;
  }
  const auto* extra = static_cast<const std::uint8_t*>(orvek::effect_pointer(*s, 198));
  if (!extra) return 0;
  std::memcpy(out, extra + orvek::kClawMatrixOffset, 64);
  return 1;
}

// The return value is 1 in every case, so the answer is in out: 0 for none, otherwise the slot
// number plus one, which makes a hit in slot 0 read as 1. The lowest matching slot wins, and
// hidden effects are passed over.
std::int32_t effect_find_130_4(std::int32_t* out) {
  orvek::World* world = orvek::world_of_call();
  if (!out) return 1;
  *out = 0;
  if (!world) return 1;
  for (std::size_t i = 0; i < world->eff.size(); ++i) {
    const orvek::EffectSprite& s = world->eff[i].sprite;
    if ((s.flg & 1) && !(s.flg2 & orvek::kHiddenEffect) && s.id == orvek::kEffect130 && s.type == 4) {
      *out = static_cast<std::int32_t>(i) + 1;
      break;
    }
  }
  return 1;
}

// Fills an 80-byte record: id, flg, flg2 and the low mode byte in the first 16 bytes, then sixteen
// effect words from byte 16 to 79.
std::int32_t effect_get_en12(std::int32_t slot, void* r) {
  EffectSlot* s = orvek::slot_at(orvek::world_of_call(), slot);
  if (!s || !r) return 0;
  std::memset(r, 0, 80);
  orvek::put<std::int32_t>(r, 0, s->sprite.id);
  orvek::put<std::uint32_t>(r, 4, s->sprite.flg);
  orvek::put<std::uint32_t>(r, 8, s->sprite.flg2);
  orvek::put<std::uint32_t>(r, 12, orvek::effect_mode_word(s->sprite) & 0xFF);
  // The order of this list is the record layout. effect_set_en12 has the same list, and the two
  // must be changed together.
  const std::uint32_t words[] = {23, 24, 19, 20, 27, 36, 37, 38, 45, 12, 46, 58, 59, 60, 62, 71};
  for (std::size_t i = 0; i < std::size(words); ++i) orvek::put<std::uint32_t>(r, 16 + 4 * i, effect_word(*s, words[i]));
  return 1;
}

// Writes back a record laid out as in effect_get_en12. The id at byte 0 is not taken over, so the
// slot keeps the effect it has.
std::int32_t effect_set_en12(std::int32_t slot, const void* r) {
  orvek::World* world = orvek::world_of_call();
  EffectSlot* s = orvek::slot_at(world, slot);
  if (!s || !r) {
    if (world) world->report("en12 eff[slot] ausserhalb");
    return 0;
  }
  s->sprite.flg = orvek::take<std::uint32_t>(r, 4);
  world->effect_walk.insert(static_cast<std::uint32_t>(slot));  // the record may start the slot again
  s->sprite.flg2 = orvek::take<std::uint32_t>(r, 8);
  orvek::set_effect_mode_word(s->sprite, orvek::take<std::uint32_t>(r, 12));
  const std::uint32_t words[] = {23, 24, 19, 20, 27, 36, 37, 38, 45, 12, 46, 58, 59, 60, 62, 71};
  for (std::size_t i = 0; i < std::size(words); ++i) set_effect_word(*s, words[i], orvek::take<std::uint32_t>(r, 16 + 4 * i));
  // The world keeps position and angles a second time in the slot's entity, so they are refreshed
  // once all words are in place. The third angle comes from word 21, which is not part of the
  // record and keeps its value in the slot.
  orvek::WorldEntity& entity = world->entity(orvek::kEntityEffect, static_cast<std::uint32_t>(slot));
  entity.position = orvek::effect_position(s->sprite);
  for (std::uint32_t i = 0; i < 3; ++i) entity.angle[i] = static_cast<std::int32_t>(effect_word(*s, 19 + i));
  return 1;
}

// Fills 16 bytes: the mode word, then words 25, 19 and 64. effect_set_searchlight reads the same
// layout, so a module can read, change and write back.
std::int32_t effect_get_searchlight(std::int32_t slot, void* r) {
  EffectSlot* s = orvek::slot_at(orvek::world_of_call(), slot);
  if (!s || !r || s->sprite.id != orvek::kEffect261) return 0;
  orvek::put<std::uint32_t>(r, 0, orvek::effect_mode_word(s->sprite));
  orvek::put<std::uint32_t>(r, 4, effect_word(*s, 25));
  orvek::put<std::uint32_t>(r, 8, effect_word(*s, 19));
  orvek::put<std::uint32_t>(r, 12, effect_word(*s, 64));
  return 1;
}

void effect_set_searchlight(std::int32_t slot, const void* r) {
  orvek::World* world = orvek::world_of_call();
  EffectSlot* s = orvek::slot_at(world, slot);
  // The id is checked because these words mean something else in other effects; a stale slot
  // number is reported, while a null record is ignored silently.
  if (!s || s->sprite.id != orvek::kEffect261) {
    if (world) world->report("EN11 eff[slot] ohne gkEff_E11_SearchLight");
    return;
  }
  if (!r) return;
  orvek::set_effect_mode_word(s->sprite, orvek::take<std::uint32_t>(r, 0));
  set_effect_word(*s, 25, orvek::take<std::uint32_t>(r, 4));
  set_effect_word(*s, 19, orvek::take<std::uint32_t>(r, 8));
  set_effect_word(*s, 64, orvek::take<std::uint32_t>(r, 12));
}

// Fills a 40-byte record: the mode word at 0, word 23 at 4, words 39 to 44 from 8 to 31 and a wall
// pointer at 32.
std::int32_t effect_get_laser(std::int32_t slot, void* r) {
  EffectSlot* s = orvek::slot_at(orvek::world_of_call(), slot);
  if (!s || !r || s->sprite.id != orvek::kEffect270) return 0;
  orvek::put<std::uint32_t>(r, 0, orvek::effect_mode_word(s->sprite));
  orvek::put<std::uint32_t>(r, 4, effect_word(*s, 23));
  for (std::uint32_t i = 0; i < 6; ++i) orvek::put<std::uint32_t>(r, 8 + 4 * i, effect_word(*s, 39 + i));
  // The wall the beam met goes to en16's wall-attribute slot, which reads a
  // wall record: the record the line hit keeps the wall's flags and
  // attribute in, valid until the next read.
  static thread_local orvek::CollisionWall laser_wall;
  const orvek::EffectLineHit& hit = orvek::effect_line_hit(*s);
  // Reset first, so that no field of the previous read survives; only the flags and the attribute
  // are then filled in. The one wall is shared by all slots read on this thread.
  laser_wall = {};
  laser_wall.flags = hit.wall_flags;
  laser_wall.attribute = hit.attribute;
  // A null pointer tells the module that the beam met no wall.
  orvek::put<const void*>(r, 32, hit.hit ? &laser_wall : nullptr);
  return 1;
}

void effect_set_laser_mode(std::int32_t slot, std::uint32_t mode) {
  orvek::World* world = orvek::world_of_call();
  EffectSlot* s = orvek::slot_at(world, slot);
  if (!s || s->sprite.id != orvek::kEffect270) {
    if (world) world->report("EN16 eff[slot] ohne gkEff_E16_LaserSight");
    return;
  }
  orvek::set_effect_mode_word(s->sprite, mode);
}

// The result is a success flag and not a slot number: an effect in slot 0 gives 1, and a full
// table or a refusal gives 0.
std::int32_t effect_spawn_349(void* argument) {
  orvek::World* world = orvek::world_of_call();
  if (!world) return 0;
  return orvek::fresh_slot(*world, [&](orvek::EffectSprite& s) {
           return orvek::set_native_effect_349(s, argument, &orvek::random_ground_point);
         }) >= 0
             ? 1
             : 0;
}

std::int32_t effect_spawn_310(const void* record) {
  orvek::World* world = orvek::world_of_call();
  if (!world || !record) return -1;
  std::uint8_t copy[32];
  // The record must have 32 readable bytes. The initialiser works on a copy that ends with this
  // call.
  std::memcpy(copy, record, sizeof copy);
  return orvek::fresh_slot(*world, [&](orvek::EffectSprite& s) { return orvek::set_native_effect_310(s, copy); });
}

std::int32_t gkSetEffSpark_adapter(const NJS_VECTOR* a, const NJS_VECTOR* b, std::int32_t x, std::int32_t y,
                                   std::int32_t z) {
  orvek::World* world = orvek::world_of_call();
  if (!world) return -1;
  // Missing points become zero vectors, as in the blood services.
  const NJS_VECTOR pa = a ? *a : NJS_VECTOR{}, pb = b ? *b : NJS_VECTOR{};
  return orvek::fresh_slot(*world, [&](orvek::EffectSprite& s) { return orvek::gkSetEffSpark(s, pa, pb, x, y, z); });
}

std::int32_t wnSetEffBlood_adapter(const void* link_record, std::int32_t type, const NJS_VECTOR* p,
                                   const NJS_VECTOR* q, std::int32_t value) {
  return orvek::blood_adapter(link_record, type, p, q, value, "wnSetEffBlood: Linkwork ohne ene[]-Platz",
                              [](auto&... args) { return orvek::wnSetEffBlood(args...); });
}

std::int32_t wnSetEffBlood2_adapter(const void* link_record, std::int32_t type, const NJS_VECTOR* p,
                                    const NJS_VECTOR* q, std::int32_t value) {
  return orvek::blood_adapter(link_record, type, p, q, value, "wnSetEffBlood2: Linkwork ohne ene[]-Platz",
                              [](auto&... args) { return orvek::wnSetEffBlood2(args...); });
}

void effect_link_to_work(std::int32_t slot, ORVEK_ENEMY_WORK* work, std::int32_t node, std::int32_t texture) {
  orvek::World* world = orvek::world_of_call();
  EffectSlot* s = orvek::slot_or_report(slot, "eff[slot] ausserhalb des Pools (en06)");
  if (!s) return;
  s->sprite.flg2 |= 0x20;
  s->sprite.tex_id = texture;
  // world needs no test here, because slot_or_report returns a slot only when there is one. The
  // node picks the model row whose texture list is used.
  orvek::services_set_texture_list(*s, orvek::texture_list(world->zonzon_services.model_row_texture_list,
                                                  "model_row_texture_list", work, node));
  set_effect_word(*s, 202, 0xC0000000u);
}

// The record is 56 bytes with fixed places: the selecting bits at 0, the texture at 4, word 5 at
// 8, three words at 12 and four pairs from 24. A clear bit leaves its effect words alone but does
// not move the later fields.
void effect_set_fields(std::int32_t slot, ORVEK_ENEMY_WORK* work, const void* record) {
  orvek::World* world = orvek::world_of_call();
  EffectSlot* s = orvek::slot_at(world, slot);
  if (!s || !record) return;
  const auto bits = orvek::take<std::uint32_t>(record, 0);
  if (bits & 0x1) s->sprite.flg2 |= 0x20;
  if (bits & 0x2)
    orvek::services_set_texture_list(*s, orvek::texture_list(world->zonzon_services.model_texture_list, "model_texture_list",
                                                    work));
  if (bits & 0x4) s->sprite.tex_id = orvek::take<std::int32_t>(record, 4);
  if (bits & 0x8) set_effect_word(*s, 5, orvek::take<std::uint32_t>(record, 8));
  if (bits & 0x10) {
    // A 64-bit pointer takes two effect words, low half first: 0x00007F1234567890 gives 0x34567890
    // in word 76 and 0x00007F12 in word 77.
    set_effect_word(*s, 76, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(work)));
    set_effect_word(*s, 77, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(work) >> 32));
  }
  if (bits & 0x20) {
    set_effect_word(*s, 45, orvek::take<std::uint32_t>(record, 12));
    set_effect_word(*s, 12, orvek::take<std::uint32_t>(record, 16));
    set_effect_word(*s, 46, orvek::take<std::uint32_t>(record, 20));
  }
  if (bits & 0x40)
    for (std::uint32_t i = 0; i < 4; ++i) {
      // The record's pairs are 8 bytes apart but their targets are six words apart: words 86/87,
      // 92/93, 98/99 and 104/105 come from bytes 24, 32, 40 and 48.
      set_effect_word(*s, 86 + 6 * i, orvek::take<std::uint32_t>(record, 24 + 8 * i));
      set_effect_word(*s, 87 + 6 * i, orvek::take<std::uint32_t>(record, 28 + 8 * i));
    }
}

// Here the bits are an argument, and the record has its own layout with pointers at bytes 8 and
// 48. The groups are applied in order, and a work that is no room figure ends the call: what came
// before it stays applied, what follows is skipped.
void effect_set_fields_en22(std::int32_t slot, std::uint32_t bits, const void* record) {
  orvek::World* world = orvek::world_of_call();
  EffectSlot* s = orvek::slot_at(world, slot);
  if (!s || !record) {
    if (world) world->report("eff[slot] ausserhalb des Pools (en22)");
    return;
  }
  if (bits & 0x1) s->sprite.flg2 |= orvek::take<std::uint32_t>(record, 0);
  if (bits & 0x2) {
    s->sprite.tex_id = orvek::take<std::int32_t>(record, 16);
    // Without an owner only the texture number changes; the list and word 202 keep their values.
    if (auto* owner = orvek::take<ORVEK_ENEMY_WORK*>(record, 8)) {
      std::int32_t figure = 0;
      if (!orvek::figure_of(*world, owner, figure)) {
        world->report("txp[0] = epw->mlwP->texP: Work ohne Raumfigur (en22)");
        return;
      }
      orvek::services_set_texture_list(*s, orvek::texture_list(world->zonzon_services.model_texture_list,
                                                      "model_texture_list", owner));
      // The figure's index is stored with the top bit set, so figure 3 gives 0x80000003.
      // gkEne19_SetClawPlane builds its link code in the same way.
      set_effect_word(*s, 202, static_cast<std::uint32_t>(figure) | 0x80000000u);
    }
  }
  if (bits & 0x4) set_effect_word(*s, 26, orvek::take<std::uint32_t>(record, 20));
  if (bits & 0x8) set_effect_word(*s, 46, orvek::take<std::uint32_t>(record, 24));
  if (bits & 0x10)
    for (std::uint32_t i = 0; i < 3; ++i) set_effect_word(*s, 19 + i, orvek::take<std::uint32_t>(record, 28 + 4 * i));
  if (bits & 0x20) set_effect_word(*s, 35, orvek::take<std::uint32_t>(record, 40));
  // Handled last, so when bit 0x2 is set as well, the list of this model row replaces the one
  // chosen there.
  if (bits & 0x40) {
    auto* linked = orvek::take<ORVEK_ENEMY_WORK*>(record, 48);
    const std::int32_t node = orvek::take<std::int32_t>(record, 56);
    std::int32_t figure = 0;
    if (!orvek::figure_of(*world, linked, figure)) {
      world->report("mlwP = &epw->mdl[n]: Work ohne Raumfigur (en22)");
      return;
    }
    set_effect_word(*s, 203, static_cast<std::uint32_t>(figure));
    set_effect_word(*s, 204, static_cast<std::uint32_t>(node));
    orvek::services_set_texture_list(*s, orvek::texture_list(world->zonzon_services.model_row_texture_list,
                                                    "model_row_texture_list", linked, node));
  }
}

void effect_link_model_texture(std::int32_t slot, ORVEK_ENEMY_WORK* work, std::int32_t object) {
  orvek::World* world = orvek::world_of_call();
  EffectSlot* s = orvek::slot_at(world, slot);
  if (!s) return;
  // The work's handle is the address of its entity. It is compared with the entities of the room
  // actors to find the actor whose asset holds the model.
  const auto* host = work ? reinterpret_cast<const orvek::WorldEntity*>(work->handle) : nullptr;
  const orvek::PlayerAsset* model = nullptr;
  for (const orvek::RoomActor& actor : world->room_actors) {
    if (actor.kind != orvek::kEntityCharacter || !host) continue;
    if (world->find_entity(orvek::kEntityCharacter, actor.index) != host) continue;
    model = actor.asset.get();
    break;
  }
  // Object n > 0 is the model's object model n - 1: the entity's part n.
  if (model && object > 0) model = host->part_model(object);
  if (!model) {
    world->report("en12 mdl[model].texP nicht geladen");
    return;
  }
  // The slot points into the model asset, which remains the owner of the textures.
  orvek::services_set_texture_list(*s, &model->textures);
}

void gkEne14_Acid(ORVEK_ENEMY_WORK* work, std::int32_t slot, const NJS_VECTOR* position, const std::int32_t* rotation,
                  std::int32_t value) {
  constexpr std::uint32_t kAcidFlag = 0x20;
  constexpr std::int32_t kAcidModel = 2;
  orvek::World* world = orvek::world_of_call();
  EffectSlot* s = orvek::slot_at(world, slot);
  if (!s) return;
  s->sprite.flg2 |= kAcidFlag;
  set_effect_word(*s, 27, 0);
  if (rotation) {
    set_effect_word(*s, 45, static_cast<std::uint32_t>(rotation[0]));
    set_effect_word(*s, 12, static_cast<std::uint32_t>(rotation[1]));
    set_effect_word(*s, 46, static_cast<std::uint32_t>(rotation[2]));
  }
  if (position) orvek::set_effect_position(s->sprite, *position);
  set_effect_word(*s, 34, static_cast<std::uint32_t>(value));
  // Cleared before the lookup, so that on the early returns below the slot does not keep drawing
  // with the list of an earlier effect.
  orvek::services_set_texture_list(*s, nullptr);
  orvek::WorldEntity* host = orvek::entity_of(work);
  const orvek::WorldEntity* record = host ? &orvek::record_of(*host) : nullptr;
  // One of the three model sources is enough to go on. If none is there, only the texture list
  // stays empty; the flag, position and value set above remain.
  if (!record || (!record->model_part_source && !record->override_asset && !record->model)) {
    world->report("gkEne14_Acid: epw->mdl[2].texP ohne Modell");
    return;
  }
  const void* list = enemy_model_texture_ref(work, kAcidModel);
  if (!list) {
    world->report("gkEne14_Acid: epw->mdl[2].texP ohne Texturliste");
    return;
  }
  orvek::services_set_texture_list(*s, list);
}

std::int32_t gkEne19_SetLeftClaw(ORVEK_ENEMY_WORK* work, std::int32_t value, std::int32_t node) {
  orvek::World* world = orvek::world_of_call();
  if (!world) return -1;
  std::int32_t figure = 0;
  if (!orvek::figure_of(*world, work, figure)) {
    world->report("gkEne19_SetLeftClaw: Work ohne Raumfigur");
    return -1;
  }
  const orvek::WorldEntity& host = *reinterpret_cast<const orvek::WorldEntity*>(work->handle);
  // An entity that borrows its model has node base and poses in the owner's record, so both must
  // be read from there.
  const orvek::WorldEntity& record = host.model_owner ? *host.model_owner : host;
  // The base goes through an unsigned 32-bit value, and the sum is formed in 64 bits so that it
  // cannot wrap before the range check. With base 20, node 5 gives pose 25, and a value of 3 is
  // passed on as 23.
  const std::int64_t w = static_cast<std::uint32_t>(record.node_base);
  const std::int64_t at = std::int64_t{node} + w;
  if (at < 0 || static_cast<std::uint64_t>(at) >= record.node_poses.size()) {
    world->report("gkEne19_SetLeftClaw: objP[obj] ausserhalb des Modells");
    return -1;
  }
  const orvek::ModelPose& pose = record.node_poses[static_cast<std::size_t>(at)];
  // Mirrors the pose across the plane x = 0 by negating x; y and z stay.
  const NJS_VECTOR mirrored{-pose.position[0], pose.position[1], pose.position[2]};
  // The angles follow the mirroring, with 0x8000 as half a turn: (0x1000, 0x2000, 0x0800) becomes
  // (0x1000, 0x6000, -0x0800).
  const std::int32_t angles[3] = {pose.angle[0], 0x8000 - pose.angle[1], -pose.angle[2]};
  return orvek::fresh_slot(*world, [&](orvek::EffectSprite& s) {
    return orvek::set_native_effect_312(s, figure, value + static_cast<std::int32_t>(w), static_cast<std::int32_t>(at),
                                        mirrored, angles);
  });
}

std::int32_t gkEne19_SetClawPlane(ORVEK_ENEMY_WORK* work, std::int32_t slot, std::int32_t node, std::int32_t c,
                                  std::int32_t d, std::int32_t e, std::int32_t f) {
  orvek::World* world = orvek::world_of_call();
  if (!world) return -1;
  std::int32_t figure = 0;
  const bool is_figure = orvek::figure_of(*world, work, figure);
  // The five words say what the trail hangs on. A slot of 0 or more gives {1, 0, 0, 0, slot}, the
  // existing effect; a negative slot is replaced below by {0, 1, figure, node, -1}, a node of the
  // figure's model.
  std::int32_t link[5] = {1, 0, 0, 0, slot};
  if (slot < 0) {
    if (!is_figure) {
      world->report("gkEne19_SetClawPlane: Work ohne Raumfigur");
      return -1;
    }
    const orvek::WorldEntity& host = *reinterpret_cast<const orvek::WorldEntity*>(work->handle);
    const orvek::WorldEntity& record = host.model_owner ? *host.model_owner : host;
    // The node is made absolute with the base of the record that holds the model, as in
    // gkEne19_SetLeftClaw.
    const std::int32_t at[5] = {0, 1, figure, node + record.node_base, -1};
    std::memcpy(link, at, sizeof link);
  }
  const std::int32_t n = orvek::fresh_slot(*world, [&](orvek::EffectSprite& s) {
    return orvek::set_native_effect_307(s, link, c, d, e, f);
  });
  if (n < 0) return -1;
  EffectSlot& created = world->eff[static_cast<std::size_t>(n)];
  // Reached only with a slot of 0 or more, as the negative case has already returned. Clearing flg
  // gives back the slot just taken.
  if (!is_figure) {
    world->report("gkEne19_SetClawPlane: Work ohne Raumfigur");
    created.sprite.flg = 0;
    return -1;
  }
  // The trail's record keeps its owner's link code and link mode 4.
  if (created.sprite.claw_plane307) {
    created.sprite.claw_plane307->link_code = static_cast<std::uint32_t>(figure) | 0x80000000u;
    created.sprite.claw_plane307->link_mode = 4;
  }
  return n;
}

// Fills its slot by hand instead of going through fresh_slot, since effect 304 has no initialiser
// call here. Returns the slot number, or -1 without a world or a free slot.
std::int32_t effect_spawn_304(void* data, std::int32_t a, std::int32_t b, std::int32_t c, float d, float e) {
  orvek::World* world = orvek::world_of_call();
  if (!world) return -1;
  const std::int32_t n = world->alloc_effect_slot(0);
  if (n < 0) return -1;
  EffectSlot& slot = world->eff[static_cast<std::size_t>(n)];
  orvek::EffectSprite& s = slot.sprite;
  // A reused slot still has the words of its last effect, so the ones listed are zeroed before the
  // new values go in.
  for (std::uint32_t w : {34u, 19u, 20u, 21u, 36u, 37u, 38u}) set_effect_word(slot, w, 0);
  s.lkono = 0;
  slot.slot_flag = 0;  // the slot holds an effect
  slot.slot_bytes[orvek::kSlotRanThisTick] = 0;
  set_effect_float(slot, 45, d);
  set_effect_float(slot, 46, e);
  s.flg = orvek::kEffect304Flags;
  s.id = orvek::kEffect304;
  s.type = 0;
  s.tex_id = -1;
  s.sx = s.sy = s.sz = 1.0f;
  // Only the address is stored, so data must stay valid for as long as the effect uses it.
  s.lkwkp = data;
  set_effect_word(slot, 23, static_cast<std::uint32_t>(a));
  set_effect_word(slot, 24, static_cast<std::uint32_t>(b));
  set_effect_word(slot, 25, static_cast<std::uint32_t>(c));
  return n;
}
