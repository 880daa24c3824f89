// The entries through which carried-over enemy code starts effects,
// particle sets and blood pools, edits running effect slots and removes
// arrows. They turn the console game's link conventions (a work pointer that
// may be a room figure, an enemy of the table or nothing) into the world's
// link kinds and forward to the world's effect table and particle pool.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "bridge/current_world.h"
#include "bridge/effect_entries.h"
#include "bridge/effect_sprite_words.h"
#include "bridge/service_entries.h"
#include "effects/effect_request.h"
#include "world/world.h"

namespace orvek {
namespace {

// Link kinds of World::set_effect: none, a room figure, an enemy table slot.
constexpr std::uint32_t kSetEffectNone = 0, kSetEffectFigure = 2, kSetEffectEnemy = 6;
// Link kinds of a particle link: none or plain, a room figure, an enemy slot.
constexpr std::int32_t kParticlePlain = 0, kParticleFigure = 1, kParticleEnemy = 5;

constexpr std::uint32_t kNodeChainEnd = 0xFF;
// Length of the chain area at the start of the gauge bytes; effect_slot_start_entry clears and
// copies no more than this.
constexpr std::size_t kNodeChainBytes = 15;
constexpr std::uint32_t kNodeEffect = 1;                 // the node-linked effect's id
constexpr std::uint32_t kNodeEffectFlags = 0x240001;
constexpr std::uint32_t kNodeEffectOwned = 0x80;         // flg: words 54 and 55 name the owner
constexpr std::int32_t kArrowEffect = 13;
constexpr std::uint32_t kArrowLinkFigure = 2;            // the slot's link kind of a room figure
// A slot counts as live when bit 0 is set and bit 1 is clear: flags 0x240001 pass, 0x240003 do
// not.
constexpr std::uint32_t kServicesLiveMask = 0x3, kServicesLive = 0x1;

// The blood type of each enemy id, first word of its BloodType row.
constexpr std::int32_t kBloodType[31] = {0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 3, 2, 3, 3,
                                         0, 0, 2, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 2};

// Where a work is: a room figure (its entity index) or an enemy table slot.
enum class WorkPlace { none, figure, enemy };

// Figures are looked up before the enemy table, so a work found in both counts as a figure. The
// index is meaningful only when the result is not none.
WorkPlace place_of(const World& world, const ORVEK_ENEMY_WORK* work, std::uint32_t& index) {
  if (world.actor_id_of_work(work, index)) return WorkPlace::figure;
  if (world.enemy_index_of_work(work, index)) return WorkPlace::enemy;
  return WorkPlace::none;
}

// Checks against the present size of eff, not its maximum, so a slot number that has not been
// reached yet gives null. The pointer must not be kept across anything that can grow eff.
EffectSlot* slot_at(World& world, std::int32_t slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= world.eff.size()) return nullptr;
  return &world.eff[static_cast<std::size_t>(slot)];
}

// Copies bytes instead of casting the pointer, so a request needs no particular alignment. The
// caller must make sure that at + sizeof(T) bytes are readable.
template <typename T>
T read(const void* request, std::size_t at) {
  T value;
  std::memcpy(&value, static_cast<const std::uint8_t*>(request) + at, sizeof value);
  return value;
}

// The slot's texture list from a pointer carried-over code holds; the slot
// does not own it.
void set_texture_list(EffectSlot& slot, const void* list) {
  // The aliasing constructor with an empty owner stores the bare pointer without a reference
  // count. Copies of it do not keep the list alive, so the list must outlast every slot that
  // points to it.
  slot.slot_word = std::shared_ptr<const std::vector<SceneTexture>>(
      std::shared_ptr<void>{}, static_cast<const std::vector<SceneTexture>*>(list));
}

// The particle link of a carried-over effect link; false (after the report)
// for a work that is neither a figure nor an enemy.
bool particle_link(World& world, const ORVEK_ENEMY_REF& link, std::int32_t value, const char* report,
                   ParticleLink& out) {
  // The player flag is tested before the work, so a work passed along with it is ignored.
  if (link.player) {
    out = ParticleLink{true, kParticlePlain, 0, value};
    return true;
  }
  // No link at all is a valid request: the default link is used and value is dropped.
  if (!link.work) {
    out = ParticleLink{};
    return true;
  }
  std::uint32_t index = 0;
  switch (place_of(world, link.work, index)) {
    case WorkPlace::figure: out = ParticleLink{true, kParticleFigure, index, value}; return true;
    case WorkPlace::enemy: out = ParticleLink{true, kParticleEnemy, index, value}; return true;
    case WorkPlace::none: break;
  }
  world.report(report);
  return false;
}

// Common path of both particle entries. It gives -1 without a world or a particle pool, for a work
// it cannot place and for a type outside the table; the last two are also reported. second reaches
// the pool only in the mk2 form.
std::int32_t start_particles(ORVEK_ENEMY_REF link, std::int32_t value, const NJS_VECTOR* p1, const NJS_VECTOR* p2,
                             std::uint32_t colour, std::uint32_t second, std::int32_t type, bool mk2) {
  World* world = served_world();
  if (!world || !world->particles) return -1;
  ParticleLink target;
  if (!particle_link(*world, link, value,
                     mk2 ? "gkSetEffParticleMk2: Linkwork ohne ene[]-Platz" : "gkSetEffParticle: Linkwork ohne ene[]-Platz",
                     target))
    return -1;
  if (type < 0 || static_cast<std::uint32_t>(type) > kLastParticleType) {
    world->report(mk2 ? "gkSetEffParticleMk2: typ_no ausserhalb PtclTbl" : "gkSetEffParticle: typ_no ausserhalb PtclTbl");
    return -1;
  }
  // Missing points become zero vectors, so the pool gets valid references in either case.
  const NJS_VECTOR a = p1 ? *p1 : NJS_VECTOR{}, b = p2 ? *p2 : NJS_VECTOR{};
  const auto t = static_cast<std::uint32_t>(type);
  return mk2 ? world->particles->set_particle_mk2(t, target, a, b, colour, second)
             : world->particles->set_particle(t, target, a, b, colour);
}

// Common path of both blood entries; 0 means that nothing was started. Exceptions stop here and
// become a report, so they do not unwind into the carried-over callers.
std::int32_t blood_pool(World& world, ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t angle,
                        const void* table, std::int32_t type) {
  if (!world.particles || !point) return 0;
  try {
    BloodPoolParams params;
    // The table is raw memory from the caller and must hold at least sizeof(BloodPoolParams)
    // bytes. Without one, the pool is passed a null pointer instead of the default record.
    if (table) std::memcpy(&params, table, sizeof params);
    BloodPoolOwner owner;
    std::uint32_t index = 0;
    // Only an enemy of the table becomes the owner. For a room figure, or no work, the owner stays
    // at its default and the pool is still started.
    if (work && world.enemy_index_of_work(work, index)) owner = {kBloodPoolOwnerEnemy, index};
    return world.particles->set_blood_pool(table ? &params : nullptr, *point, angle, type, owner);
  } catch (const std::exception& e) {
    world.report(e.what());
    return 0;
  }
}

}  // namespace

// Starts an effect from an id and optional points. A missing first point leaves the position from
// init_ef. A link that is neither figure nor enemy starts nothing, is reported and gives -1.
std::int32_t set_effect_entry(std::int32_t effect, const NJS_VECTOR* point, const NJS_VECTOR* second,
                              ORVEK_ENEMY_WORK* link, std::int32_t extra) {
  World* world = served_world();
  if (!world) return -1;
  EF request;
  init_ef(request);
  request.id = effect;
  request.ax = request.ay = 0;
  if (point) request.px = point->x, request.py = point->y, request.pz = point->z;
  request.lkono = extra;
  if (second) {
    request.lo_set = 1;
    request.lox = second->x, request.loy = second->y, request.loz = second->z;
  }
  // Unlike gkSetEffectTb, this entry passes the link by kind and index alone and does not fill
  // lkwkp.
  if (!link) return world->set_effect(request, kSetEffectNone, 0);
  std::uint32_t index = 0;
  switch (place_of(*world, link, index)) {
    case WorkPlace::figure: return world->set_effect(request, kSetEffectFigure, index);
    case WorkPlace::enemy: return world->set_effect(request, kSetEffectEnemy, index);
    case WorkPlace::none: break;
  }
  world->report("gkSetEffect: Linkwork ohne ene[]-Platz");
  return -1;
}

// Claims a slot and fills it directly, without going through set_effect. Chain and owner may each
// be null: without a chain the type is 1 and the chain area holds just the end mark, without an
// owner the owned flag stays clear.
std::int32_t effect_slot_start_entry(const std::uint8_t* chain, void* data, std::int32_t word, float x, float y,
                                     float z) {
  World* world = served_world();
  if (!world) return -1;
  const std::int32_t n = world->alloc_effect_slot(0);
  if (n < 0) return -1;
  // Taken after the allocation, which may have grown eff.
  EffectSlot& slot = world->eff[static_cast<std::size_t>(n)];
  EffectSprite& s = slot.sprite;
  s.id = kNodeEffect;
  s.type = chain ? 0 : 1;
  s.flg = kNodeEffectFlags;
  if (data) {
    s.flg |= kNodeEffectOwned;
    s.lkwkp = data;
  }
  s.lkono = word;
  s.tex_id = -1;
  // These fields are cleared by word number, the same numbering the write entries use; word 34 is
  // the one effect_model_version_entry sets later.
  for (std::uint32_t w : {19u, 20u, 21u, 34u, 36u, 37u, 38u}) set_effect_word(slot, w, 0);
  s.sx = s.bsx = x;
  s.sy = s.bsy = y;
  s.sz = s.bsz = z;
  std::memset(s.gauge, 0, kNodeChainBytes);
  if (!chain) {
    s.gauge[0] = kNodeChainEnd;
  } else {
    // The end mark is copied too, then the loop stops, so a chain of 5, 0xFF is read for two bytes
    // only. A chain without the mark must have fifteen readable bytes.
    for (std::size_t i = 0; i < kNodeChainBytes; ++i) {
      s.gauge[i] = chain[i];
      if (chain[i] == kNodeChainEnd) break;
    }
  }
  slot.slot_bytes[kSlotHoldA] = 0;
  slot.slot_bytes[kSlotRanThisTick] = 0;
  return n;
}

void effect_model_version_entry(std::int32_t slot, std::int32_t version) {
  World* world = served_world();
  if (!world) return;
  if (EffectSlot* s = slot_at(*world, slot)) {
    set_effect_word(*s, 34, static_cast<std::uint32_t>(version));
    return;
  }
  // A slot outside the pool is reported here, while the two slot write entries below return
  // silently.
  world->report("eff[slot].mdlver ausserhalb des Pools");
}

void blood_pool_by_type_entry(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t angle,
                              const void* pool_table) {
  World* world = served_world();
  if (!world || !work) return;
  // The table covers ids 0 to 30. Enemy 12 gets type 3 and enemy 13 type 2; id 31 is reported and
  // starts no pool.
  if (work->id >= std::size(kBloodType)) {
    world->report("gkEne_BloodPool: BloodType[id] ausserhalb");
    return;
  }
  // A null point turns into the zero vector here, so a pool is still requested. blood_pool_entry
  // hands its null on and gets 0 instead.
  const NJS_VECTOR copy = point ? *point : NJS_VECTOR{};
  blood_pool(*world, work, &copy, angle, pool_table, kBloodType[work->id]);
}

std::int32_t blood_pool_entry(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t angle,
                              const void* pool_table, std::int32_t type) {
  World* world = served_world();
  return world ? blood_pool(*world, work, point, angle, pool_table, type) : 0;
}

std::int32_t set_effect_table_entry(const void* request, const NJS_VECTOR* point, ORVEK_ENEMY_REF link,
                                    std::int32_t extra) {
  World* world = served_world();
  if (!world || !request) return -1;
  // The request is 48 bytes: flags, id, type and word3, then the position in words 4 to 6, the
  // scale in 7 to 9 and the x and y angles in 10 and 11. The call below keeps a refused link
  // negative, as 0xFFFFFFFF turns back into -1.
  std::uint32_t w[12];
  std::memcpy(w, request, sizeof w);
  NJS_VECTOR a, b;
  std::memcpy(&a, &w[4], sizeof a);
  std::memcpy(&b, &w[7], sizeof b);
  return static_cast<std::int32_t>(gkSetEffectTb(*world, w[0], static_cast<std::int32_t>(w[1]),
                                                 static_cast<std::int32_t>(w[2]), static_cast<std::int32_t>(w[3]), a,
                                                 b, static_cast<std::int32_t>(w[10]), static_cast<std::int32_t>(w[11]),
                                                 point, link.work, link.player != 0, extra));
}

// The short layout has no type of angle words: the position starts at word 3, the scale at word 6,
// and a colour travels in the place of the y angle, with the x angle 0.
std::int32_t set_effect_table_short_entry(const void* request, const NJS_VECTOR* point, ORVEK_ENEMY_WORK* link,
                                          std::int32_t extra) {
  World* world = served_world();
  if (!world || !request) return -1;
  std::uint32_t w[12];
  std::memcpy(w, request, sizeof w);
  // Bit 0 of word 11 repeats the colour of the previous short request. If one request brings 0x11
  // with the bit clear, the next one with the bit set also uses 0x11, whatever its word 9 holds.
  // The colour is remembered even if the effect then fails to start.
  const std::uint32_t colour = (w[11] & 1) ? world->last_effect_colour : w[9];
  world->last_effect_colour = colour;
  NJS_VECTOR a, b;
  std::memcpy(&a, &w[3], sizeof a);
  std::memcpy(&b, &w[6], sizeof b);
  // Only the low byte of word 10 is passed on, so 0x1234 arrives as 0x34.
  return static_cast<std::int32_t>(gkSetEffectTb(*world, w[0], static_cast<std::int32_t>(w[1]),
                                                 static_cast<std::int32_t>(w[2]), static_cast<std::int32_t>(w[10] & 0xFF),
                                                 a, b, 0, static_cast<std::int32_t>(colour), point, link, false, extra));
}

// Edits a running slot: the first request word selects which fields are written, and the values
// sit at fixed byte offsets whether selected or not. Fields not selected keep their contents.
void effect_slot_write_entry(std::int32_t n, const void* request) {
  World* world = served_world();
  EffectSlot* slot = world ? slot_at(*world, n) : nullptr;
  if (!slot || !request) return;
  const std::uint32_t word0 = read<std::uint32_t>(request, 0);
  // Keeps the low eleven bits, the ones tested below. A first word of 0x0901 becomes 0x101 and
  // selects flg2 and the value at byte 52.
  const std::uint32_t mask = (word0 & 0xFF) | (word0 & 0x700);
  auto word = [&](std::size_t at) { return read<std::uint32_t>(request, at); };
  EffectSprite& s = slot->sprite;
  // Combined by OR: this entry can add flg2 bits but cannot clear one.
  if (mask & 0x1) s.flg2 |= word(4);
  if (mask & 0x4) set_effect_word(*slot, 27, word(16));
  if (mask & 0x8) {
    set_effect_word(*slot, 45, word(20));
    set_effect_word(*slot, 12, word(24));
    set_effect_word(*slot, 46, word(28));
  }
  if (mask & 0x10) {
    set_effect_word(*slot, 23, word(32));
    set_effect_word(*slot, 24, word(36));
  }
  if (mask & 0x20) set_effect_word(*slot, 26, word(40));
  if (mask & 0x40) set_effect_word(*slot, 67, word(44));
  // Must stay behind the 0x8 group, which also writes word 46: when both bits are set, the value
  // at byte 48 replaces the one from byte 28.
  if (mask & 0x80) set_effect_word(*slot, 46, word(48));
  if (mask & 0x100) {
    // For these two ids the value belongs to the particle pool, which is addressed by the same
    // slot number. Without a pool it is dropped, and word 3 of the slot is left alone.
    if (s.id == 300 || s.id == 302) {
      if (world->particles)
        world->particles->set_slot_value(static_cast<std::uint32_t>(n), static_cast<std::int32_t>(word(52)));
    } else {
      set_effect_word(*slot, 3, word(52));
    }
  }
  // One value goes to four records of six words each, into words 91, 97, 103 and 109.
  if (mask & 0x200)
    for (std::uint32_t i = 0; i < 4; ++i) set_effect_word(*slot, 86 + 6 * i + 5, word(56));
  if (mask & 0x400) set_effect_word(*slot, 20, word(60));
  // A host pointer, not a 32-bit word: on a 64-bit host it fills bytes 8 to 15, right up to the
  // word at 16.
  if (mask & 0x2) set_texture_list(*slot, read<const void*>(request, 8));
}

// The second layout takes its selection as an argument, so the request itself begins with a
// pointer at byte 0 and its words start at byte 8.
void effect_slot_write2_entry(std::int32_t n, std::uint32_t flags, const void* request) {
  World* world = served_world();
  EffectSlot* slot = world ? slot_at(*world, n) : nullptr;
  if (!slot || !request) return;
  auto word = [&](std::size_t at) { return read<std::uint32_t>(request, at); };
  if (flags & 0x1) slot->sprite.lkwkp = read<void*>(request, 0);
  if (flags & 0x2) {
    set_effect_word(*slot, 45, word(8));
    set_effect_word(*slot, 12, word(12));
    set_effect_word(*slot, 46, word(16));
  }
  if (flags & 0x4) slot->sprite.flg2 |= word(20);
  if (flags & 0x8) {
    set_effect_word(*slot, 27, word(32));
    auto* work = read<ORVEK_ENEMY_WORK*>(request, 24);
    // The list is written even when it stays null, so a null work or an unbound service clears the
    // slot's former texture list.
    const void* list = nullptr;
    if (work) {
      if (world->zonzon_services.model_texture_list) list = world->zonzon_services.model_texture_list(work);
      else report_not_built("model_texture_list");
    }
    set_texture_list(*slot, list);
  }
  if (flags & 0x10) set_effect_word(*slot, 53, word(36));
  if (flags & 0x20) {
    set_effect_word(*slot, 19, word(40));
    set_effect_word(*slot, 20, word(44));
  }
  if (flags & 0x40) {
    set_effect_word(*slot, 23, word(48));
    set_effect_word(*slot, 24, word(52));
    set_effect_word(*slot, 26, word(56));
  }
  if (flags & 0x80) set_effect_word(*slot, 67, word(60));
  if (flags & 0x100) set_effect_word(*slot, 21, word(64));
  // Writes word 26 alone, from the same byte 56 that the 0x40 group reads; setting both bits gives
  // the same result as 0x40.
  if (flags & 0x200) set_effect_word(*slot, 26, word(56));
  if (flags & 0x400) {
    // The linked owner's table slot: the work there made the effect (the
    // scope's glints end with it), none past the table.
    const std::uint32_t owner = word(72);
    // The word keeps the number as given, while parent_work is filled only if the number lies
    // below both the used count and the array size; otherwise it becomes null.
    set_effect_word(*slot, 160, owner);
    slot->sprite.parent_work =
        owner < world->enemy_table.ene_n && owner < std::size(world->enemy_table.ene) ? world->enemy_table.ene[owner] : nullptr;
  }
}

void erase_arrow_entry(ORVEK_ENEMY_WORK* work, std::int32_t arrow) {
  World* world = served_world();
  if (!world) return;
  std::uint32_t figure = 0;
  // Only a room figure carries arrows; the en01 block of a figure is not its work here.
  bool found = false;
  if (work) {
    // The figure is found by the address of the work embedded in its entity, so a copy of that
    // work does not match.
    for (const auto& [key, e] : world->entities) {
      if (key.kind != kEntityCharacter || &e.enemy_work != work) continue;
      figure = key.index;
      found = true;
      break;
    }
  }
  if (!found) {
    world->report("gkEne_EraseArrow: epw ohne Raumfigur");
    return;
  }
  // The walk does not stop at a match: every live arrow with this figure and this arrow number is
  // removed.
  for (EffectSlot& slot : world->eff) {
    EffectSprite& s = slot.sprite;
    if ((s.flg & kServicesLiveMask) != kServicesLive || s.id != kArrowEffect) continue;
    if (slot.lkflg != kArrowLinkFigure || slot.lkno != figure ||
        slot.lkono_link != static_cast<std::uint32_t>(arrow))
      continue;
    // Zero flags clear the live bit, so a repeated call passes over the slot.
    s.flg = 0;
    slot.slot_bytes[kSlotRanThisTick] = 0;
  }
}

std::int32_t particle_entry(ORVEK_ENEMY_REF link, std::int32_t value, const NJS_VECTOR* p1, const NJS_VECTOR* p2,
                            std::uint32_t colour, std::int32_t type) {
  // The plain form has no second word; the 0 is not used on this path.
  return start_particles(link, value, p1, p2, colour, 0, type, false);
}

std::int32_t particle_mk2_entry(ORVEK_ENEMY_REF link, std::int32_t value, const NJS_VECTOR* p1, const NJS_VECTOR* p2,
                                std::uint32_t a, std::uint32_t b, std::int32_t type) {
  return start_particles(link, value, p1, p2, a, b, type, true);
}

}  // namespace orvek
