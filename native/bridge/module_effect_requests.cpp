// The effect-request services of the enemy modules (module_effect_requests.h).
#include "bridge/module_effect_requests.h"

#include <cstring>
#include <string>

#include "assets/console_rand.h"
#include "bridge/bind_scope.h"
#include "bridge/current_world.h"
#include "bridge/effect_entries.h"
#include "bridge/module_service_tables.h"
#include "bridge/zonzon_services.h"
#include "effects/effect_request.h"
#include "effects/particle_bursts.h"
#include "enemies/effect_entry_routines.h"
#include "enemies/enemy_player.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon.h"
#include "player/gun_splash.h"
#include "world/world.h"

namespace orvek {
namespace {

// Link modes of World::set_effect.
constexpr std::uint32_t kRequestsLinkNone = 0, kRequestsLinkPlayer = 1, kRequestsLinkCharacter = 2, kRequestsLinkEnemySlot = 6;
// Exclusive bound for links into the enemy table: index 127 can still be linked, while index 128
// makes start_linked report and return kNoEffect.
constexpr std::uint32_t kEnemyTableLinks = 128;
// Shared failure result. Started effects are recognised by a slot of 0 or more, so callers here
// test the sign before they touch the slot.
constexpr std::int32_t kNoEffect = -1;
constexpr std::uint32_t kTexturedFlag = 0x20;  // flg2: the effect draws with a texture list of its own
constexpr std::uint32_t kTextureBits = 0x7;    // effect_slot_write: flg2 bits, texture list, texture number
// 0x2F is kTextureBits (0x7) plus 0x8 and 0x20; bit 0x10 stays clear.
constexpr std::uint32_t kScatterBits = 0x2F;   // the same and words 45, 12, 46 and 26
constexpr std::int32_t kLaserSight = 270, kScatterEffect = 369, kEffect256 = 256;

// Reads the 32-bit word with this index, so word 4 is bytes 16 to 19. The copy through memcpy lets
// the record have any alignment and any declared type. No length is known here, so the caller must
// supply a record that reaches the highest word read.
template <typename T>
T word_at(const void* record, std::size_t word) {
  T value;
  std::memcpy(&value, static_cast<const std::uint8_t*>(record) + 4 * word, sizeof value);
  return value;
}

// Like word_at, but the offset counts bytes and is not multiplied by 4. It serves records whose
// fields have mixed widths.
template <typename T>
T bytes_at(const void* record, std::size_t at) {
  T value;
  std::memcpy(&value, static_cast<const std::uint8_t*>(record) + at, sizeof value);
  return value;
}

void set_position(EF& ef, const NJS_VECTOR& p) { ef.px = p.x, ef.py = p.y, ef.pz = p.z; }
void set_scale(EF& ef, const NJS_VECTOR& s) { ef.sx = s.x, ef.sy = s.y, ef.sz = s.z; }
NJS_VECTOR position_of(const EF& ef) { return {ef.px, ef.py, ef.pz}; }
NJS_VECTOR scale_of(const EF& ef) { return {ef.sx, ef.sy, ef.sz}; }

// Takes the request by value, so the caller's copy and the global EF stay as they were. Without a
// served world nothing is started and kNoEffect comes back.
std::int32_t start_unlinked(EF r) {
  World* world = served_world();
  return world ? world->set_effect(r, kRequestsLinkNone, 0) : kNoEffect;
}

// Starts the request linked to the work's room figure or enemy-table slot
// (unlinked without a work); a work that is neither files the module's text.
std::int32_t start_linked(World& world, EF r, ORVEK_ENEMY_WORK* link, const NJS_VECTOR* link_point,
                          const char* module) {
  // The link point is stored before the kind of link is chosen, so a request without a work
  // carries it too.
  if (link_point) {
    r.lo_set = 1;
    r.lox = link_point->x, r.loy = link_point->y, r.loz = link_point->z;
  }
  if (!link) return world.set_effect(r, kRequestsLinkNone, 0);
  std::uint32_t index = 0;
  // The room figure is tried first: a work that is both a room figure and in the enemy table is
  // linked as the figure. The lookup fills index, which means a different table in each of the two
  // branches.
  if (world.actor_id_of_work(link, index)) {
    r.lkwkp = link;
    return world.set_effect(r, kRequestsLinkCharacter, index);
  }
  // The bound is tested only after the lookup has succeeded. A work found at index 128 or above
  // falls through to the report and starts nothing, not even an unlinked effect.
  if (world.enemy_index_of_work(link, index) && index < kEnemyTableLinks) {
    r.lkwkp = link;
    return world.set_effect(r, kRequestsLinkEnemySlot, index);
  }
  world.report(std::string("gkSetEffectTb: Linkwork ohne ene[]-Platz (") + module + ")");
  return kNoEffect;
}

// The world's linking request with the global EF's words.
std::int32_t world_request(World& world, const NJS_VECTOR* extra_position, ORVEK_ENEMY_WORK* link,
                           std::int32_t extra_word) {
  // The request is built from whatever the global EF holds now. Words that the caller's mask left
  // out therefore go in with the value they already had, so callers must write their chosen words
  // first.
  const EF& g = global_ef();
  return static_cast<std::int32_t>(gkSetEffectTb(world, g.flg, g.id, g.type, g.mdlver, position_of(g), scale_of(g),
                                                 g.ax, g.ay, extra_position, link, false, extra_word));
}

// Gives a started effect the texture list of the work's model and the
// texture through the shared table's slot write; `extra` holds words 45, 12,
// 46 and 26 for the bits that carry them.
void attach_texture(World& world, std::int32_t slot, ORVEK_ENEMY_WORK* work, std::int32_t texture,
                    std::uint32_t bits, const float (*extra)[3] = nullptr, std::int32_t word26 = 0) {
  // The slot write comes from the service table in the world. If it is not bound, the effect stays
  // started but gets no texture, and no report is filed.
  const ORVEK_ZONZON_SERVICES& z = world.zonzon_services;
  if (!z.effect_slot_write) return;
  // Layout of the block: chosen bits at byte 0, flg2 at 4, list pointer at 8, texture number at
  // 16, three floats at 20 to 31, word 26 at 40. Everything else stays zero, so bytes 32 to 39
  // hold no data.
  std::uint8_t request[64] = {};
  const void* list = z.model_texture_list ? z.model_texture_list(work) : nullptr;
  std::memcpy(request, &bits, 4);
  std::memcpy(request + 4, &kTexturedFlag, 4);
  // The pointer itself is copied, not the list, so the list must outlive the use made of it. With
  // 8-byte pointers it fills bytes 8 to 15 and ends just before the texture number.
  std::memcpy(request + 8, &list, sizeof list);
  std::memcpy(request + 16, &texture, 4);
  if (extra) std::memcpy(request + 20, *extra, 12);
  // Written in every case, also for callers that pass only kTextureBits; the bits at byte 0 tell
  // which fields are meant.
  std::memcpy(request + 40, &word26, 4);
  z.effect_slot_write(slot, request);
}

}  // namespace
}  // namespace orvek

using orvek::EF;
using orvek::NJS_VECTOR;
using orvek::World;

// ---- Global EF to request, unlinked ----

std::int32_t effect_request_simple(std::int32_t id, std::uint32_t flg, std::int32_t type, const NJS_VECTOR* position,
                                   const NJS_VECTOR* scale, std::int32_t ay) {
  // Checked before the first write, so a refused request leaves the global EF untouched. The other
  // unlinked requests keep the same order.
  if (!position || !scale) return orvek::kNoEffect;
  // The global EF keeps its words between requests. Those not set here, such as ax and mdlver, go
  // into this effect with the value they last had.
  EF& g = orvek::global_ef();
  g.id = id, g.flg = flg, g.type = type, g.ay = ay;
  orvek::set_position(g, *position);
  orvek::set_scale(g, *scale);
  EF r = orvek::global_ef_head();
  // Only the copy is cleared; lkono in the global EF is not changed by this request.
  r.lkono = 0;
  return orvek::start_unlinked(r);
}

// Unlike effect_request_simple, this leaves ay and lkono alone, so both come from the current
// global EF. The order of type and flg in the parameters is also swapped between the two.
std::int32_t effect_request_plain(std::int32_t id, std::int32_t type, std::uint32_t flg, const NJS_VECTOR* position,
                                  const NJS_VECTOR* scale) {
  if (!position || !scale) return orvek::kNoEffect;
  EF& g = orvek::global_ef();
  g.id = id, g.type = type, g.flg = flg;
  orvek::set_position(g, *position);
  orvek::set_scale(g, *scale);
  return orvek::start_unlinked(orvek::global_ef_head());
}

// Same path as effect_request_plain, but both angles are set, so no angle of an earlier request
// can show through in ax or ay.
std::int32_t effect_request_en24(std::int32_t id, std::int32_t type, std::uint32_t flg, const NJS_VECTOR* position,
                                 const NJS_VECTOR* scale, std::int32_t ax, std::int32_t ay) {
  if (!position || !scale) return orvek::kNoEffect;
  EF& g = orvek::global_ef();
  g.id = id, g.type = type, g.flg = flg, g.ax = ax, g.ay = ay;
  orvek::set_position(g, *position);
  orvek::set_scale(g, *scale);
  return orvek::start_unlinked(orvek::global_ef_head());
}

std::int32_t effect_request_en05(std::int32_t id, std::int32_t type, std::uint32_t flg, const NJS_VECTOR* position,
                                 const NJS_VECTOR* scale, std::int32_t value, std::int32_t type_flag) {
  if (!position || !scale) return orvek::kNoEffect;
  EF& g = orvek::global_ef();
  g.id = id, g.flg = flg;
  // With type_flag 0 the type argument is ignored and the effect starts with the type already in
  // the global EF.
  if (type_flag != 0) g.type = type;
  orvek::set_position(g, *position);
  orvek::set_scale(g, *scale);
  EF r = orvek::global_ef_head();
  r.lkono = value;
  return orvek::start_unlinked(r);
}

// The first argument is ignored: the id is fixed at 256 and flg at 1. The single scale is used for
// all three axes.
std::int32_t effect_request_256(std::int32_t, std::int32_t type, const NJS_VECTOR* position, float scale) {
  if (!position) return orvek::kNoEffect;
  EF& g = orvek::global_ef();
  g.flg = 1, g.id = orvek::kEffect256, g.type = type;
  orvek::set_position(g, *position);
  orvek::set_scale(g, {scale, scale, scale});
  return orvek::start_unlinked(orvek::global_ef_head());
}

// Each bit copies its word or vector from the record into the global EF, and the rest keep their
// values. For example, bits 0x9 change only id and position. An effect is started even when bits
// is 0. The bit numbers and word order differ from effect_request_flags, so masks and records of
// the two cannot be exchanged.
std::int32_t effect_request_flags2(std::uint32_t bits, const void* record) {
  if (!record) return orvek::kNoEffect;
  using orvek::word_at;
  EF& g = orvek::global_ef();
  if (bits & 0x1) g.id = word_at<std::int32_t>(record, 0);
  if (bits & 0x2) g.type = word_at<std::int32_t>(record, 1);
  if (bits & 0x4) g.flg = word_at<std::uint32_t>(record, 2);
  // The bits do not follow the word order here: word 3 belongs to 0x20, while 0x8 and 0x10 choose
  // the position and scale behind it.
  if (bits & 0x20) g.mdlver = word_at<std::int32_t>(record, 3);
  if (bits & 0x8) g.px = word_at<float>(record, 4), g.py = word_at<float>(record, 5), g.pz = word_at<float>(record, 6);
  if (bits & 0x10) g.sx = word_at<float>(record, 7), g.sy = word_at<float>(record, 8), g.sz = word_at<float>(record, 9);
  return orvek::start_unlinked(orvek::global_ef_head());
}

// ---- Through the world's linking request ----

std::int32_t effect_request_flags(const void* record, std::uint32_t bits, ORVEK_ENEMY_WORK* link,
                                  const NJS_VECTOR* link_point, std::int32_t value) {
  World* world = orvek::served_world();
  if (!world || !record) return orvek::kNoEffect;
  using orvek::word_at;
  // The chosen words stay in the global EF after the call and act as defaults for later requests
  // that leave them out.
  EF& g = orvek::global_ef();
  if (bits & 0x1) g.id = word_at<std::int32_t>(record, 0);
  if (bits & 0x2) g.flg = word_at<std::uint32_t>(record, 1);
  if (bits & 0x4) g.type = word_at<std::int32_t>(record, 2);
  if (bits & 0x8) g.mdlver = word_at<std::int32_t>(record, 3);
  // The position is taken as a whole, but each scale axis has its own bit. Bits 0x30, for example,
  // set all of the position and only sx.
  if (bits & 0x10) g.px = word_at<float>(record, 4), g.py = word_at<float>(record, 5), g.pz = word_at<float>(record, 6);
  if (bits & 0x20) g.sx = word_at<float>(record, 7);
  if (bits & 0x40) g.sy = word_at<float>(record, 8);
  if (bits & 0x80) g.sz = word_at<float>(record, 9);
  if (bits & 0x100) g.ay = word_at<std::int32_t>(record, 10);
  return orvek::world_request(*world, link_point, link, value);
}

std::int32_t effect_request_270(ORVEK_ENEMY_WORK* link) {
  World* world = orvek::served_world();
  if (!world) return orvek::kNoEffect;
  // All values are passed directly, with zero position, scale and angles, so nothing left in the
  // global EF is read here to fill the arguments.
  return static_cast<std::int32_t>(orvek::gkSetEffectTb(*world, 1, orvek::kLaserSight, 0, 0, {}, {}, 0, 0, nullptr,
                                                        link, false, 0));
}

std::int32_t effect_request_en11(const void* record, ORVEK_ENEMY_WORK* link) {
  World* world = orvek::served_world();
  if (!world || !record) return orvek::kNoEffect;
  using orvek::bytes_at;
  // This record is packed by bytes: 2-byte id at 0, flg at 4, 2-byte type at 8, one byte at 10,
  // then position, scale and ay from 12 on. It must be readable for 40 bytes. The narrow fields
  // are unsigned, so a stored 0xFFFF arrives as 65535 and not as -1.
  const auto id = bytes_at<std::uint16_t>(record, 0);
  const auto flg = bytes_at<std::uint32_t>(record, 4);
  const auto type = bytes_at<std::uint16_t>(record, 8);
  const auto word3 = bytes_at<std::uint8_t>(record, 10);
  const NJS_VECTOR position{bytes_at<float>(record, 12), bytes_at<float>(record, 16), bytes_at<float>(record, 20)};
  const NJS_VECTOR scale{bytes_at<float>(record, 24), bytes_at<float>(record, 28), bytes_at<float>(record, 32)};
  const auto ay = bytes_at<std::int32_t>(record, 36);
  return static_cast<std::int32_t>(
      orvek::gkSetEffectTb(*world, flg, id, type, word3, position, scale, 0, ay, nullptr, link, false, 0));
}

// ---- Per-module linking requests ----

std::int32_t gkSetEffectTb_en19(std::uint32_t bits, const void* record, const NJS_VECTOR* link_point,
                                ORVEK_ENEMY_WORK* link, std::int32_t value) {
  World* world = orvek::served_world();
  if (!world || !record) return orvek::kNoEffect;
  using orvek::word_at;
  EF& g = orvek::global_ef();
  if (bits & 0x1) g.flg = word_at<std::uint32_t>(record, 0);
  if (bits & 0x2) g.id = word_at<std::int32_t>(record, 1);
  if (bits & 0x4) g.type = word_at<std::int32_t>(record, 2);
  if (bits & 0x8) g.mdlver = word_at<std::int32_t>(record, 3);
  // Bit 0x10 and word 4 choose flr_no, which pushes the position to word 5. gkSetEffectTb_en15
  // relies on exactly this layout when it builds its words.
  if (bits & 0x10) g.flr_no = word_at<std::int32_t>(record, 4);
  if (bits & 0x20) g.px = word_at<float>(record, 5), g.py = word_at<float>(record, 6), g.pz = word_at<float>(record, 7);
  if (bits & 0x40) g.sx = word_at<float>(record, 8);
  if (bits & 0x80) g.sy = word_at<float>(record, 9);
  if (bits & 0x100) g.sz = word_at<float>(record, 10);
  if (bits & 0x200) g.ax = word_at<std::int32_t>(record, 11);
  if (bits & 0x400) g.ay = word_at<std::int32_t>(record, 12);
  EF r = orvek::global_ef_head();
  // The value goes only into the copy that is started, so lkono does not carry over to the next
  // request through the global EF.
  r.lkono = value;
  return orvek::start_linked(*world, r, link, link_point, "en19");
}

std::int32_t gkSetEffectTb_en15(std::uint32_t bits, const void* record, const NJS_VECTOR* link_point,
                                ORVEK_ENEMY_WORK* link, std::int32_t value) {
  // Only the record is checked here; the world is checked by the en19 request that does the work.
  if (!record) return orvek::kNoEffect;
  // {flg, id, type, word 4} stay in place, word 3 is 0 and never chosen, the
  // position, scale and angles move one word on.
  std::uint32_t words[13] = {};
  std::memcpy(words, record, 4 * 4);
  // Word indices 0 to 3 were copied unchanged and words[4] stays 0. The eight words from byte 16
  // land at indices 5 to 12: the position's x, word 4 of the record, becomes words[5], where
  // gkSetEffectTb_en19 reads px. The record must therefore hold 48 bytes.
  std::memcpy(words + 5, static_cast<const std::uint8_t*>(record) + 16, 8 * 4);
  const ORVEK_EN19_SERVICES* en19 = orvek_en19_get_services();
  using En19Request = std::int32_t (*)(std::uint32_t, const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t);
  // The table stores an untyped entry, so the cast is correct only while slot 16 holds a function
  // with exactly the En19Request signature. A change to gkSetEffectTb_en19's parameters must be
  // repeated in that alias.
  const auto request = en19 ? reinterpret_cast<En19Request>(en19->slot[16]) : nullptr;
  if (!request) {
    orvek::enemy_report("gkSetEffectTb_en15: ORVEK_EN19_SERVICES slot 16 nicht gebunden");
    return orvek::kNoEffect;
  }
  // Clearing 0x10 keeps the filler zero in words[4] from overwriting flr_no in the global EF. A
  // mask of 0x35 goes on as 0x25: flg, type and position.
  return request(bits & ~0x10u, words, link_point, link, value);
}

std::int32_t gkSetEffectTb_en26(const void* record, const NJS_VECTOR* link_point, ORVEK_ENEMY_WORK* link,
                                std::int32_t value) {
  World* world = orvek::served_world();
  if (!world || !record) return orvek::kNoEffect;
  using orvek::word_at;
  // There is no mask: ten words of the record are always copied. The words it has no place for,
  // ax, mdlver and flr_no, keep their global values.
  EF& g = orvek::global_ef();
  g.flg = word_at<std::uint32_t>(record, 0);
  g.id = word_at<std::int32_t>(record, 1);
  g.type = word_at<std::int32_t>(record, 2);
  g.px = word_at<float>(record, 3), g.py = word_at<float>(record, 4), g.pz = word_at<float>(record, 5);
  g.sx = word_at<float>(record, 6), g.sy = word_at<float>(record, 7), g.sz = word_at<float>(record, 8);
  g.ay = word_at<std::int32_t>(record, 9);
  EF r = orvek::global_ef_head();
  r.lkono = value;
  return orvek::start_linked(*world, r, link, link_point, "en26");
}

std::int32_t gkSetEffectTb_en22(const void* record, const NJS_VECTOR* link_point, ORVEK_ENEMY_WORK* link,
                                std::int32_t player_flag, std::int32_t value) {
  World* world = orvek::served_world();
  if (!world || !record) return orvek::kNoEffect;
  using orvek::word_at;
  EF& g = orvek::global_ef();
  // The mask sits in the record itself, at word 12, so 52 bytes must be readable. It governs only
  // ax and mdlver; the other words are copied in every case.
  const auto bits = word_at<std::uint32_t>(record, 12);
  g.flg = word_at<std::uint32_t>(record, 0);
  g.id = word_at<std::int32_t>(record, 1);
  g.type = word_at<std::int32_t>(record, 2);
  g.px = word_at<float>(record, 3), g.py = word_at<float>(record, 4), g.pz = word_at<float>(record, 5);
  g.sx = word_at<float>(record, 6), g.sy = word_at<float>(record, 7), g.sz = word_at<float>(record, 8);
  if (bits & 0x1) g.ax = word_at<std::int32_t>(record, 9);
  g.ay = word_at<std::int32_t>(record, 10);
  if (bits & 0x2) g.mdlver = word_at<std::int32_t>(record, 11);
  EF r = orvek::global_ef_head();
  r.lkono = value;
  // The player flag always means player 1, whichever player acts.
  if (player_flag) {
    // This branch does not pass through start_linked, so it has to store the link point itself.
    // The link argument is ignored here.
    if (link_point) r.lo_set = 1, r.lox = link_point->x, r.loy = link_point->y, r.loz = link_point->z;
    return world->set_effect(r, orvek::kRequestsLinkPlayer, 0);
  }
  return orvek::start_linked(*world, r, link, link_point, "en22");
}

// ---- Textured effects ----

void effect_request_textured(std::int32_t slot, ORVEK_ENEMY_WORK* work, std::int32_t texture) {
  World* world = orvek::served_world();
  // A failed request's -1 can be passed straight in and is dropped. The sign test must come before
  // the cast, which would turn -1 into a huge index.
  if (!world || slot < 0 || static_cast<std::size_t>(slot) >= world->eff.size()) return;
  orvek::attach_texture(*world, slot, work, texture, orvek::kTextureBits);
}

std::int32_t effect_request_textured_en21(ORVEK_ENEMY_WORK* work, std::int32_t id, std::int32_t type,
                                          const NJS_VECTOR* position, const std::int32_t* ax, const std::int32_t* ay,
                                          std::int32_t texture) {
  World* world = orvek::served_world();
  if (!world || !position) return orvek::kNoEffect;
  EF& g = orvek::global_ef();
  g.id = id, g.flg = 1, g.type = type;
  orvek::set_position(g, *position);
  orvek::set_scale(g, {1.0f, 1.0f, 1.0f});
  // A null angle pointer means "keep the global EF's angle", not zero.
  if (ax) g.ax = *ax;
  if (ay) g.ay = *ay;
  const std::int32_t slot = world->set_effect(orvek::global_ef_head(), orvek::kRequestsLinkNone, 0);
  // Texturing needs a running effect, so it follows the start and is skipped on failure. The slot
  // is returned whether or not the texture could be attached.
  if (slot >= 0) orvek::attach_texture(*world, slot, work, texture, orvek::kTextureBits);
  return slot;
}

std::int32_t effect_scatter_369(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t value) {
  World* world = orvek::served_world();
  if (!world || !point) return orvek::kNoEffect;
  std::int32_t result = orvek::kNoEffect;
  for (std::int32_t i = 0; i < 3; ++i) {
    EF& g = orvek::global_ef();
    // Two separate statements fix the order of the draws: the first number moves x, the second z.
    // Drawing inside one expression could leave that order open and change the result for a seed.
    const double r = orvek::console_rand_unit();
    const double r2 = orvek::console_rand_unit();
    g.flg = 1, g.id = orvek::kScatterEffect, g.type = 1, g.mdlver = 0, g.ay = value;
    orvek::set_scale(g, {2.0f, 2.0f, 2.0f});
    // Maps a draw to an offset around the point: 0.5 gives 0 and 0.25 gives -0.5. The sum is
    // formed in double and narrowed once at the end.
    g.px = static_cast<float>(point->x + 2.0 * r - 1.0);
    g.py = point->y;
    g.pz = static_cast<float>(point->z + 2.0 * r2 - 1.0);
    result = world->set_effect(orvek::global_ef_head(), orvek::kRequestsLinkNone, 0);
    // The third number is drawn for every effect, started or not, so that a
    // seed always gives the same sequence.
    const float size[3] = {static_cast<float>(1.0 + 0.4 * orvek::console_rand_unit()), 0.05f, 0.9f};
    // The round number i goes into word 26, so the three effects carry 0, 1 and 2 there. All three
    // use texture number 10.
    if (result >= 0) orvek::attach_texture(*world, result, work, 10, orvek::kScatterBits, &size, i);
  }
  // The result of the last round only: kNoEffect here does not mean that the first two effects
  // failed to start.
  return result;
}

// ---- Adapters ----

// The index of a burst's work, or kNoEffect.
static std::int32_t effect_requests_burst_index(const orvek::World& world, const orvek::EffectSlot* slot) {
  // The index is a pointer difference, so slot must point into world.eff.
  return slot ? static_cast<std::int32_t>(slot - world.eff.data()) : orvek::kNoEffect;
}

std::int32_t gkEff_SetPtcl1_scatter(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t value) {
  orvek::World* world = orvek::served_world();
  if (!point || !world) return orvek::kNoEffect;
  // Drawn after the null checks, so a refused call does not advance the random sequence. A draw of
  // 7 gives k = 3, and the three bursts get 12, 16 and 20 as their last argument.
  const std::int32_t k = orvek::console_rand() % 4;
  orvek::gkEff_SetPtcl1(*world, work, *point, value, 4 * k);
  orvek::gkEff_SetPtcl1(*world, work, *point, value, 4 * k + 4);
  // Only the third burst's index is returned; the first two are started without their result being
  // looked at.
  return effect_requests_burst_index(*world, orvek::gkEff_SetPtcl1(*world, work, *point, value, 4 * k + 8));
}

// The first argument is ignored. The parameters are read as floats, so the caller must pass a
// float array as long as gkEff_SetPtcl2 needs.
std::int32_t gkEff_SetPtcl2_adapter(std::int32_t, const NJS_VECTOR* point, const void* parameters) {
  orvek::World* world = orvek::served_world();
  if (!point || !parameters || !world) return orvek::kNoEffect;
  return effect_requests_burst_index(*world, orvek::gkEff_SetPtcl2(*world, *point, static_cast<const float*>(parameters)));
}

std::int32_t gkEff_SetPtcl2V_adapter(const NJS_VECTOR* point, NJS_VECTOR* velocity, std::int32_t value) {
  orvek::World* world = orvek::served_world();
  if (!point || !velocity || !world) return orvek::kNoEffect;
  return effect_requests_burst_index(*world, orvek::gkEff_SetPtcl2V(*world, *point, *velocity, value));
}

void fire_effect_adapter(std::int32_t a, const NJS_VECTOR* point, float x, std::int32_t b) {
  if (!point) return;
  // The mode record {no work, link word 1}: the player's body.
  orvek::gkEne_SetFireEffectBody(nullptr, 1, a, *point, x, b);
}

void gkEne_SetBlood2Player_adapter(std::int32_t type, NJS_VECTOR* position, std::int32_t angle) {
  ::gkEne_SetBlood2Player(static_cast<std::uint8_t>(type), position, static_cast<std::int16_t>(angle));
}

std::int32_t world_set_point_and_blood(std::int32_t a, std::int32_t b, const NJS_VECTOR* point, std::int32_t c,
                                       const NJS_VECTOR* vector) {
  World* world = orvek::served_world();
  if (!world) return 0;
  // Without a vector, player_hit keeps the values of an earlier hit. With one, it is stored before
  // the burst call, which thus runs with the new values in place.
  if (vector) {
    world->player_hit.dvx = vector->x;
    world->player_hit.dvy = vector->y;
    world->player_hit.dvz = vector->z;
  }
  // The mode record {no work, player 1}: the burst on the player.
  ::gkEne_SetBloodEffectBurst(ORVEK_ENEMY_REF{nullptr, 1, 0}, a, b, point, c);
  // Tells only that a world was served; the burst's own outcome is not passed on.
  return 1;
}

void gkSetGunSplash_adapter(const NJS_VECTOR* a, const NJS_VECTOR* b, std::int32_t p, std::int32_t q, std::int32_t r) {
  if (!a || !b) return;
  const NJS_VECTOR from = *a, to = *b;
  orvek::gkSetGunSplash(
      from, to, p, q, r,
      [](std::int32_t lkono, const float* lo) {
        // The callback gets three floats or null. Null is handed on as a null link point, which
        // keeps "no point" distinct from a point at the origin.
        const NJS_VECTOR at = lo ? NJS_VECTOR{lo[0], lo[1], lo[2]} : NJS_VECTOR{};
        orvek::ef_request_callable(lkono, lo ? &at : nullptr);
      },
      [](const char* text) { orvek::enemy_report(text); });
}

std::int32_t gkSetWaterSplash2_adapter(const NJS_VECTOR* point, std::int32_t type, float x, float y, float z) {
  World* world = orvek::served_world();
  if (!world || !point) return 0;
  // The ground effect needs py and ay of the player, so it is refused with a report when the
  // player state cannot be read, instead of running on these zeros.
  ORVEK_ENEMY_PLAYER player{};
  if (!world->read_player_state(player)) {
    world->report("gkSetWaterSplash2(plp): Spielerbesitzer nicht gebunden");
    return 0;
  }
  return world->set_ground_effect(player.py, player.ay, *point, type, x, y, z);
}

std::uint8_t water_splash_en05(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t type, float x,
                               float y, float z) {
  World* world = orvek::served_world();
  if (!world || !work || !point) return 0;
  // Takes py and ay from the enemy work, so no player state is needed. The result is cut to its
  // low 8 bits: a -1 would reach the caller as 255.
  return static_cast<std::uint8_t>(world->set_ground_effect(work->py, work->ay, *point, type, x, y, z));
}

std::int32_t gun_spark_adapter(const NJS_VECTOR* a, const NJS_VECTOR* b, std::int32_t x, std::int32_t y,
                               std::int32_t z) {
  World* world = orvek::served_world();
  if (!world || !a || !b) return 0;
  return world->spawn_gun_spark(*a, *b, x, y, z);
}
