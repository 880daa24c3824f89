#pragma once
// The effect request EF and the effect outbox.
//
// Carried-over code never creates an effect work itself: it fills an EF (the
// console game's 208-byte request) and queues it. Requests, and everything
// else the effect code wants from the world during a frame (flag masks,
// reports, sounds, the flash light, blast hits, the kill request, background
// sounds), collect in one global EffectOutbox. The world takes the whole
// outbox and applies it (World::flush_effect_requests) after every effect
// index the object link pass runs, and wherever an explosion is placed.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assets/vector.h"
#include "world/effect_slot.h"

namespace orvek {

struct EF {
  std::uint32_t flg = 1;
  std::int32_t id = 0;
  std::int32_t type = 0;
  std::int32_t flr_no = 0;
  std::int32_t mdlver = 0;
  float px = 0, py = 0, pz = 0;
  float sx = 1.0f, sy = 1.0f, sz = 1.0f;
  std::int32_t ax = 0;
  std::int32_t ay = 0;
  std::int32_t lkono = 0;
  std::uint8_t lo_set = 0;            // lox..loz carry a link offset
  float lox = 0, loy = 0, loz = 0;
  void* lkwkp = nullptr;              // the game work the effect is linked to, not owned
  std::uint8_t v_set = 0;             // vx..vz carry a speed
  float vx = 0, vy = 0, vz = 0;
  std::int32_t tex_id = -1;           // applied only when 0 or more
  std::int32_t az = 0;
  std::int32_t parent_slot = -1;
  std::int32_t mode1 = 0;
  std::uint8_t col_set = 0;           // col carries the first vertex colour
  std::uint32_t col = 0;              // 0xAARRGGBB
  // Read by the world, not by the effect routines:
  std::int32_t link_slot = -1;        // kind of the entity the work links to, -1 none
  std::int32_t link_node = 0;         // index of that entity
  std::uint8_t link_clear = 0;        // after linking, clear flg bit 0x80 of the new work
  std::uint8_t w_set = 0;
  float wx = 0, wy = 0, wz = 0;
  std::uint8_t exp1_set = 0;
  std::int32_t exp1 = -1;
  std::int32_t jno_parent = -1;       // slot whose jno table records the new work
  std::int32_t jno_index = -1;        // position 0..31 in that table
  std::uint32_t flg2 = 0;
  std::int32_t link_from = -1;        // slot whose link word the new work copies
  void* exp0 = nullptr;               // the owning game work, not owned
  std::uint8_t goal_set = 0;
  float goal = 0;
  std::int32_t ct3 = 0;
  std::uint8_t bs_set = 0;            // bsx..bsz replace the base scale
  float bsx = 0, bsy = 0, bsz = 0;
};

static_assert(sizeof(EF) == 208);
static_assert(offsetof(EF, flr_no) == 12 && offsetof(EF, px) == 20 && offsetof(EF, ax) == 44);
static_assert(offsetof(EF, ay) == 48 && offsetof(EF, lkono) == 52 && offsetof(EF, lo_set) == 56);
static_assert(offsetof(EF, lox) == 60 && offsetof(EF, lkwkp) == 72 && offsetof(EF, link_slot) == 120);
static_assert(offsetof(EF, jno_parent) == 152 && offsetof(EF, link_from) == 164 && offsetof(EF, exp0) == 168);
static_assert(offsetof(EF, bsz) == 200);

// Sets every field of the request to its default and returns it.
EF& init_ef(EF& request);

// A weapon sound the world plays at a point with the weapon's attachment.
struct EffectWeaponSound {
  float x = 0, y = 0, z = 0;
  std::uint32_t code = 0;
};

// The light record of the flash, 24 words: kind and parameters, the position,
// nine zero words and the colour ramp with the radius.
struct EffectFlash {
  std::uint32_t words[7] = {};
  float position[3] = {};
  std::uint32_t zero_words[9] = {};
  float ramp[5] = {};
};

static_assert(sizeof(EffectFlash) == 96);

// A blast: the player is tested against a sphere of 0.7 x radius around the
// point and loses near_damage inside radius / 2, else far_damage.
struct EffectBlast {
  float x = 0, y = 0, z = 0;
  float radius = 0;
  std::int32_t near_damage = 0;
  std::int32_t far_damage = 0;
};

static_assert(sizeof(EffectBlast) == 24);

struct EffectBackgroundSound {
  std::uint32_t slot = 0;
  std::uint32_t value = 0;
};

// Report texts, each held once, and the spare texts whose storage later
// reports are written into.
using ReportTexts = std::set<std::string, std::less<>>;
using SpareReportTexts = std::vector<ReportTexts::node_type>;
inline constexpr std::size_t kReportTextRoom = 256;  // the characters a new text has room for

// Adds `text` to `texts` unless it is held already, into a spare text's
// storage when one is left; a text made anew has room for kReportTextRoom
// characters, so that as a spare it never grows.
void add_report_text(ReportTexts& texts, SpareReportTexts& spares, std::string_view text);
// Tops `spares` up to `count` empty texts of kReportTextRoom characters,
// with places for `count` more in the list.
void make_spare_report_texts(SpareReportTexts& spares, std::size_t count);

// What the effect code leaves to the world, in the order the world applies it.
// Moving it takes every list and set and copies the flash record, its switch
// and the masks.
struct EffectOutbox {
  std::vector<EF> requests;                     // in queue order
  std::uint32_t system_flags = 0;               // ORed into the world's effect flag word
  std::uint32_t cb_set = 0, cb_clear = 0;       // masks of the event system's cb_flg
  std::uint32_t st_set = 0, st_clear = 0;       // masks of st_flg
  std::set<std::uint32_t> missing_routines;     // effect numbers that have no routine
  ReportTexts diagnostics;                      // report texts, each once
  // Texts emptied from diagnostics with their storage, which later reports
  // take again: the same reports every tick allocate nothing.
  SpareReportTexts spare_texts;
  static constexpr std::size_t kReportTextSpares = 16;  // spare places beyond the texts held
  std::vector<std::uint32_t> sounds;            // program in bits 0-7, bank in bits 8-11
  std::vector<EffectWeaponSound> weapon_sounds;
  EffectFlash flash;
  std::uint8_t flash_set = 0;                   // the flash record is present
  std::vector<EffectBlast> blasts;
  std::uint8_t kill_player = 0;
  std::vector<EffectBackgroundSound> background_sounds;
  std::uint8_t signal = 0;                      // one-shot signal of effect 127

  // Adds a report text once, into a spare text's storage when one is left.
  void report(std::string_view text);
  // Empties diagnostics into the spare texts.
  void clear_diagnostics();
  // The room a room's ticks fill, made before they run: requests for every
  // slot of the effect table at once and kReportTextSpares spare texts.
  // What is reserved already stays.
  void reserve_room();

  // Nothing queued, raised or reported: draining it changes nothing.
  bool empty() const {
    return requests.empty() && (system_flags | cb_set | cb_clear | st_set | st_clear) == 0 &&
           missing_routines.empty() && diagnostics.empty() && sounds.empty() && weapon_sounds.empty() &&
           !flash_set && blasts.empty() && !kill_player && background_sounds.empty() && !signal;
  }
};

// ---- Requests ----

// The one global EF that carried-over code fills before it sets an effect.
// It is never reset between requests: a writer sets every field it relies on.
EF& global_ef();

// Copies flg, id, type, flr_no, mdlver, the position, the scale and ay of src
// into the global EF; with take_ax also ax, else the global ax is written
// back into src.
void set_global_ef(EF& src, bool take_ax);

// A fresh request (every field its default) holding the global EF's leading
// fields: flg, id, type, flr_no, mdlver, the position, the scale, ax and ay.
EF global_ef_head();

// Appends a request made of the global EF's leading fields (flg up to ay),
// lkono and, when given, the link offset lo; every other field keeps its
// default (lkwkp none), so a routine that wants more patches the last request.
void queue_global_ef(std::int32_t lkono, const float* lo = nullptr);

// Appends a request with the defaults except id, the position and lkono.
void queue_effect_at(std::int32_t id, const NJS_VECTOR& point, std::int32_t lkono);

// Appends a copy of a complete request to the global outbox, or to a list.
void queue_effect_request(const EF& request);
void append_effect_request(std::vector<EF>& list, const EF& request);

// Fills the global EF with flg, id, type, flr_no and mdlver 0 and w's
// position, scale, ax and ay, and queues it as queue_global_ef(lkono) does.
void queue_effect_like(const EffectSprite& w, std::uint32_t flg, std::int32_t id, std::int32_t type,
                       std::int32_t lkono);
// queue_effect_like with flg 0x4100001 and lkono 0.
void queue_follow_effect(std::int32_t id, std::int32_t type, const EffectSprite& w);

// The last queued request, for a caller that patches it after queueing.
// Throws "effect procedure patches a request before gkSetEffectTb" when
// nothing is queued.
EF& last_effect_request();

// Makes the last request child `index` of w: jno_parent = w's own slot,
// jno_index = index. Throws as last_effect_request when nothing is queued.
void link_last_request_as_child(const EffectSprite& w, std::int32_t index);

// True when fewer requests are queued than there are eff[] indices 0..511
// whose work is absent or has neither flg bit 0x1 nor 0x2 (through the work
// lookup hook); true while that hook is unbound.
bool effect_pool_has_room();

// ---- Other outbox entries ----
void queue_blast(const NJS_VECTOR& point, float radius, std::int32_t near_damage, std::int32_t far_damage);
void queue_background_sound(std::int32_t slot, std::int32_t value);
// ORs into the set and clear masks of cb_flg, and of st_flg.
void set_event_cb_flags(std::uint32_t set, std::uint32_t clear);
void set_event_st_flags(std::uint32_t set, std::uint32_t clear);
void raise_effect_signal();

// The global outbox that the effect code fills.
EffectOutbox& effect_outbox();

// Moves the global outbox out and leaves an empty one in its place.
EffectOutbox take_effect_outbox();

// ---- Applying ----

// Resets the work to its defaults (releasing every record and list it held)
// and copies the request into it: flg, id, type, mdlver, flr_no, the
// position, the scale into both the drawn and the base scale, ax, ay, lkono,
// lkwkp; the offset, speed, colour, w vector, exp1 and goal when their
// switches are set; tex_id only when 0 or more; az, parent_slot, mode1, exp0
// and ct3; flg2 ORed in; the base scale last when bs_set.
void apply_effect_request(EffectSprite& w, const EF& r);

// The same without the reset, for a work that is in its defaults already.
void copy_effect_request(EffectSprite& w, const EF& r);

}  // namespace orvek
