/*
 * Collects what effect routines ask of the world in one outbox and copies requests into effect
 * works. Writers fill a shared request block, and the queueing functions copy its leading fields
 * into a fresh request at the back of the list, where a caller may still patch it.
 * take_effect_outbox hands over the whole collection and leaves an empty one, and
 * apply_effect_request writes a single request into a work. Report texts travel between the
 * diagnostics and a spare list so that their storage is reused.
 */
#include "effects/effect_request.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "effects/effect_hooks.h"

namespace orvek {

namespace {
// The console game kept one outbox and one request block for the whole
// program; so do we (main thread only).
EffectOutbox global_outbox;
EF global_request;

constexpr std::uint32_t kFollowFlags = 0x4100001;

EF& request_last_queued() {
  if (global_outbox.requests.empty())
    throw std::runtime_error("effect procedure patches a request before gkSetEffectTb");
  // The reference points into the vector, so the next queued request may invalidate it; patch at
  // once and do not keep it.
  return global_outbox.requests.back();
}

}  // namespace

EF& init_ef(EF& request) {
  // Copied from an object of static storage, whose padding is zero: a request
  // is compared and hashed as bytes, and a temporary's padding is whatever
  // the stack held.
  // Copied byte for byte, padding included: an assignment may copy the
  // members alone.
  static_assert(std::is_trivially_copyable_v<EF>);
  static const EF defaults{};
  std::memcpy(static_cast<void*>(&request), &defaults, sizeof request);
  return request;
}

EF& global_ef() { return global_request; }

void set_global_ef(EF& src, bool take_ax) {
  EF& g = global_request;
  g.flg = src.flg;
  g.id = src.id;
  g.type = src.type;
  g.flr_no = src.flr_no;
  g.mdlver = src.mdlver;
  g.px = src.px, g.py = src.py, g.pz = src.pz;
  g.sx = src.sx, g.sy = src.sy, g.sz = src.sz;
  g.ay = src.ay;
  if (take_ax) g.ax = src.ax;
  else src.ax = g.ax;
}

EF global_ef_head() {
  const EF& g = global_request;
  // Starting from defaults keeps the switches such as lo_set and v_set at 0, so optional values
  // left in the global block do not reach the new request.
  EF r;
  r.flg = g.flg, r.id = g.id, r.type = g.type, r.flr_no = g.flr_no, r.mdlver = g.mdlver;
  r.px = g.px, r.py = g.py, r.pz = g.pz;
  r.sx = g.sx, r.sy = g.sy, r.sz = g.sz;
  r.ax = g.ax, r.ay = g.ay;
  return r;
}

void queue_global_ef(std::int32_t lkono, const float* lo) {
  EF r = global_ef_head();
  r.lkono = lkono;
  if (lo) {
    r.lo_set = 1;
    r.lox = lo[0], r.loy = lo[1], r.loz = lo[2];
  }
  global_outbox.requests.push_back(r);
}

void queue_effect_at(std::int32_t id, const NJS_VECTOR& point, std::int32_t lkono) {
  EF r;
  r.id = id;
  r.px = point.x, r.py = point.y, r.pz = point.z;
  r.lkono = lkono;
  global_outbox.requests.push_back(r);
}

void queue_effect_request(const EF& request) { global_outbox.requests.push_back(request); }

void append_effect_request(std::vector<EF>& list, const EF& request) { list.push_back(request); }

void queue_effect_like(const EffectSprite& w, std::uint32_t flg, std::int32_t id, std::int32_t type,
                       std::int32_t lkono) {
  // Goes through the global block, so these values stay there and a later queue_global_ef repeats
  // those it does not overwrite.
  EF& g = global_request;
  g.flg = flg;
  g.id = id;
  g.type = type;
  g.flr_no = 0;
  g.mdlver = 0;
  g.px = w.px, g.py = w.py, g.pz = w.pz;
  g.sx = w.sx, g.sy = w.sy, g.sz = w.sz;
  g.ax = w.ax;
  g.ay = w.ay;
  queue_global_ef(lkono);
}

void queue_follow_effect(std::int32_t id, std::int32_t type, const EffectSprite& w) {
  queue_effect_like(w, kFollowFlags, id, type, 0);
}

EF& last_effect_request() { return request_last_queued(); }

void link_last_request_as_child(const EffectSprite& w, std::int32_t index) {
  EF& r = request_last_queued();
  r.jno_parent = w.own_slot;
  r.jno_index = index;
}

bool effect_pool_has_room() {
  if (!effect_work_lookup_bound()) return true;
  std::size_t free = 0;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(kEffectSlots); ++i) {
    const EffectSprite* w = effect_work_by_index(i);
    if (!w || !(w->flg & kEffectInUse)) ++free;
  }
  // Each queued request counts as one slot already spoken for. With 510 of the 512 slots in use,
  // one queued request still leaves room and two do not.
  return global_outbox.requests.size() < free;
}

void queue_blast(const NJS_VECTOR& point, float radius, std::int32_t near_damage, std::int32_t far_damage) {
  global_outbox.blasts.push_back({point.x, point.y, point.z, radius, near_damage, far_damage});
}

void queue_background_sound(std::int32_t slot, std::int32_t value) {
  global_outbox.background_sounds.push_back({static_cast<std::uint32_t>(slot), static_cast<std::uint32_t>(value)});
}

void set_event_cb_flags(std::uint32_t set, std::uint32_t clear) {
  // The masks gather over calls; a bit passed in both set and clear ends up in both masks, since
  // neither cancels the other here.
  global_outbox.cb_set |= set;
  global_outbox.cb_clear |= clear;
}

void set_event_st_flags(std::uint32_t set, std::uint32_t clear) {
  global_outbox.st_set |= set;
  global_outbox.st_clear |= clear;
}

void raise_effect_signal() { global_outbox.signal = 1; }

EffectOutbox& effect_outbox() { return global_outbox; }

// The reserved room and the spare texts leave with the outbox taken; the new one has neither until
// reserve_room runs on it.
EffectOutbox take_effect_outbox() { return std::exchange(global_outbox, EffectOutbox{}); }

void add_report_text(ReportTexts& texts, SpareReportTexts& spares, std::string_view text) {
  // A text already held is found without making a string of it.
  if (texts.contains(text)) return;
  if (spares.empty()) {
    std::string kept;
    kept.reserve(std::max<std::size_t>(text.size(), kReportTextRoom));
    kept.assign(text);
    texts.insert(std::move(kept));
    return;
  }
  // The node is reused whole: assign writes into its string's existing storage and insert links
  // the node back in, so a text that fits needs no allocation.
  auto node = std::move(spares.back());
  spares.pop_back();
  node.value().assign(text);
  texts.insert(std::move(node));
}

void make_spare_report_texts(SpareReportTexts& spares, std::size_t count) {
  spares.reserve(2 * count);
  ReportTexts made;
  while (spares.size() < count) {
    std::string text;
    text.reserve(kReportTextRoom);
    // Each text is extracted right after it goes in. The set must be empty again for the next one,
    // because a second empty text would count as a duplicate and not be inserted.
    spares.push_back(made.extract(made.insert(std::move(text)).first));
  }
}

void EffectOutbox::report(std::string_view text) { add_report_text(diagnostics, spare_texts, text); }

void EffectOutbox::clear_diagnostics() {
  // Reserved up front so that the loop, which moves nodes rather than strings, does not regrow the
  // list halfway.
  spare_texts.reserve(spare_texts.size() + diagnostics.size() + kReportTextSpares);
  while (!diagnostics.empty()) spare_texts.push_back(diagnostics.extract(diagnostics.begin()));
}

void EffectOutbox::reserve_room() {
  requests.reserve(kEffectSlots);
  make_spare_report_texts(spare_texts, kReportTextSpares);
}

void apply_effect_request(EffectSprite& w, const EF& r) {
  // 1. Every record and list the work held goes with the reset; the part
  // and line lists, emptied, keep their room for the new work's frames.
  std::vector<CustomEffectPart> parts = std::move(w.parts);
  std::vector<SceneLine> lines = std::move(w.lines);
  parts.clear(), lines.clear();
  w = EffectSprite{};
  w.parts = std::move(parts), w.lines = std::move(lines);
  copy_effect_request(w, r);
}

void copy_effect_request(EffectSprite& w, const EF& r) {
  // 2.
  w.flg = r.flg;
  w.id = r.id;
  w.type = r.type;
  // 0 is a usable texture id, so -1 marks none chosen; step 6 overwrites it when the request names
  // one.
  w.tex_id = -1;
  w.mdlver = r.mdlver;
  w.flr_no = r.flr_no;
  w.px = r.px, w.py = r.py, w.pz = r.pz;
  // 3.
  w.sx = w.bsx = r.sx;
  w.sy = w.bsy = r.sy;
  w.sz = w.bsz = r.sz;
  // 4.
  w.ax = r.ax;
  w.ay = r.ay;
  w.az = 0;
  w.lkono = r.lkono;
  w.lkwkp = r.lkwkp;
  // 5.
  if (r.lo_set) w.lox = r.lox, w.loy = r.loy, w.loz = r.loz;
  if (r.v_set) w.vx = r.vx, w.vy = r.vy, w.vz = r.vz;
  // 6.
  if (r.tex_id >= 0) w.tex_id = r.tex_id;
  // 7.
  w.az = r.az;
  w.parent_slot = r.parent_slot;
  w.mode1 = r.mode1;
  // 8.
  if (r.col_set) w.vtx[0].colour = r.col;
  if (r.w_set) w.wx = r.wx, w.wy = r.wy, w.wz = r.wz;
  if (r.exp1_set) w.exp1 = r.exp1;
  // 9.
  w.flg2 |= r.flg2;
  w.exp0 = r.exp0;
  if (r.goal_set) w.goal = r.goal;
  w.ct3 = r.ct3;
  // 10. The base scale alone.
  if (r.bs_set) w.bsx = r.bsx, w.bsy = r.bsy, w.bsz = r.bsz;
}

}  // namespace orvek
