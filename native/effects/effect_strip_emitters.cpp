// The invisible emitters of the flipbook sprites: each waits for a trigger
// in type or mode1 and requests its sprites once, every frame, every few
// frames or in a burst.
#include "assets/matrix.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_request.h"
#include "effects/effect_strips.h"
#include "effects/effect_table_routines.h"

namespace orvek {
namespace {

// Polls emitter_trigger for a value and maps it to the type of a child effect, where 0 means
// nothing to do. One-shot emitters go through fire_once or call emitter_idle themselves after the
// request; repeating ones leave the trigger standing and pace themselves with ct0 or ct1. Requests
// go out through the queue and spawn helpers, or through the shared block filled field by field.
constexpr std::uint32_t kStripChildFlags = 0x4100001;

// A one-shot emitter of variant A: one child of `id` and the type the
// trigger maps to, then idle.
template <typename TypeOf>
void fire_once(EffectSprite& w, std::int32_t id, TypeOf type_of, std::uint32_t mask = 0xffffffffu) {
  const std::int32_t t = emitter_trigger(w, true, mask);
  if (t == 0) return;
  // The request comes before emitter_idle, so the helper is handed the work while it is still
  // triggered.
  queue_follow_effect(id, type_of(t), w);
  emitter_idle(w);
}

// Triggers count from 1 and child types from 0, so trigger 1 requests type 0.
constexpr auto kOneLess = [](std::int32_t t) { return wrap_add(t, -1); };

// Fires when the count in `counter` has run down, then waits `period`
// frames again: the first triggered frame fires.
bool every_nth_frame(std::int32_t& counter, std::int32_t period) {
  if (counter > 0) {
    --counter;
    return false;
  }
  // With a period of 7 and a counter starting at 0, calls 1, 8 and 15 fire; the firing call is
  // part of the period.
  counter = period - 1;
  return true;
}

}  // namespace

void gkEff150(EffectSprite& w, const PlayerView&, std::uint8_t&) { fire_once(w, 151, kOneLess); }

void gkEff152(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  if (emitter_trigger(w, true) == 0) return;
  const NJS_VECTOR d = effect_facing(w.ax, w.ay, w.sz);
  // Steps the starting type round 0 to 11, the range gkEff153 accepts, so successive bursts begin
  // with different cells.
  std::int32_t c = w.ct1 + 1;
  if (c > 11) c = 0;
  w.ct1 = c;
  const std::int32_t n = emitter_count(w.type);
  for (std::int32_t i = 0; i < n; ++i) {
    EF& g = global_ef();
    g.flg = kStripChildFlags;
    g.id = 153;
    g.type = c;
    g.flr_no = w.lkono;
    g.mdlver = 0;
    float r[6];
    for (float& x : r) x = original_rand_unit();
    const float k = static_cast<float>(i);
    // Child i lies i steps along the facing vector. The difference of two draws scatters it by up
    // to 2 units either way, with small offsets the likelier if the draws are even.
    g.px = k * d.x + w.px + 2.0f * (r[0] - r[1]);
    g.py = k * d.y + w.py + 2.0f * (r[2] - r[3]);
    g.pz = k * d.z + w.pz + 2.0f * (r[4] - r[5]);
    g.sx = w.sx, g.sy = w.sy, g.sz = w.sz;
    g.ax = w.ax, g.ay = w.ay;
    queue_global_ef(0);
    // Types run backwards within a burst: starting at 1 they go 1, 0, 11, 10.
    c = c == 0 ? 11 : c - 1;
  }
  // type holds the number of children and is left alone.
  w.mode1 = 0;
}

void gkEff154(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  // The delay is counted only in triggered calls, since the second test is skipped without a
  // trigger.
  if (emitter_trigger(w, true) == 0 || !every_nth_frame(w.ct1, 7)) return;
  const bool high = original_rand_unit() >= 0.5f;
  std::int32_t next;
  // ct0 remembers the last type, and each case offers just the other two, so no type comes twice
  // running.
  if (w.ct0 == 1) next = high ? 2 : 0;
  else if (w.ct0 == 2) next = high ? 1 : 0;
  else next = high ? 2 : 1;
  w.ct0 = next;
  queue_follow_effect(155, next, w);
}

void gkEff156(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  fire_once(w, 157, [](std::int32_t t) { return t; });
}

void gkEff158(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  fire_once(w, 159, [](std::int32_t t) { return t == 2 ? 1 : 0; });
}

void gkEff160(EffectSprite& w, const PlayerView&, std::uint8_t&) { fire_once(w, 161, kOneLess); }
void gkEff162(EffectSprite& w, const PlayerView&, std::uint8_t&) { fire_once(w, 163, kOneLess); }

void gkEff164(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  // Read before emitter_trigger is called, so it records type as it stood on entry.
  const bool from_mode1 = w.type == 0;
  const std::int32_t t = emitter_trigger(w, true);
  if (t == 0) return;
  if (from_mode1) w.mode1 = 0;
  if (w.mode0 == 0) {
    // The low 16 bits of the trigger are the number of children, one per call: 5 gives five. If
    // those bits are 0, one child is still requested before the count ends.
    w.ct0 = t & 0xffff;
    w.mode0 = 1;
  }
  queue_follow_effect(159, 2, w);
  if (--w.ct0 <= 0) {
    w.type = 0;
    w.mode0 = 0;
  }
}

void gkEff166(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  if (emitter_trigger(w, true, 0xff) == 0 || !every_nth_frame(w.ct1, 13)) return;
  queue_follow_effect(167, 1, w);
}

void gkEff168(EffectSprite& w, const PlayerView&, std::uint8_t&) { fire_once(w, 169, kOneLess, 0xff); }
void gkEff172(EffectSprite& w, const PlayerView&, std::uint8_t&) { fire_once(w, 173, kOneLess); }

void gkEff175(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  fire_once(w, 176, [](std::int32_t) { return 0; });
}

void gkEff177(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  const std::int32_t t = emitter_trigger(w, true);
  if (t == 0) return;
  queue_effect_like(w, kStripChildFlags, 178, wrap_add(t, -1), w.lkono);  // the child lives lkono frames
  emitter_idle(w);
}

void gkEff179(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  const std::int32_t t = emitter_trigger(w, true);
  if (t == 0) return;
  // As in gkEff231, a zero sz fires once, and any other value is the delay between children.
  if (w.sz == 0.0f) {
    queue_follow_effect(180, wrap_add(t, -1), w);
    emitter_idle(w);
    return;
  }
  if (w.ct1 < 1) {
    queue_follow_effect(180, wrap_add(t, -1), w);
    w.ct1 = saturate_cast<std::int32_t>(w.sz);
  }
  count_down(w.ct1);
}

void gkEff183(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  const std::int32_t t = emitter_trigger(w, true);
  // The work is not set idle, so each triggered call requests another child.
  if (t != 0) queue_follow_effect(184, wrap_add(t, -1), w);
}

void gkEff187(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  const std::int32_t t = emitter_trigger(w, true, 0xffff);
  if (t == 0) return;
  // Triggers 3 and 4 are the repeating forms of types 0 and 1; the other values request one child
  // and go idle.
  if (t != 3 && t != 4) {
    queue_follow_effect(188, t == 2 ? 1 : 0, w);
    emitter_idle(w);
    return;
  }
  // Repeating: the delay counted in ct1 runs down before each drop.
  if (w.ct1 > 0 && --w.ct1 > 0) return;
  queue_follow_effect(188, t == 3 ? 0 : 1, w);
  const std::int32_t k = static_cast<std::int32_t>(original_rand_unit() * 10.0f);
  // For k from 0 to 9 the delay is 17 to 62 calls for trigger 3 and 10 to 55 for trigger 4, in
  // steps of 5.
  w.ct1 = (t == 3 ? 17 : 10) + 5 * k;
}

void gkEff190(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  if (emitter_trigger(w, false) == 0) return;
  if (w.mode0 == 0) {
    // Starting above the limit makes the first triggered call fire; after that the count runs 0 to
    // 5, which gives one child in six calls.
    w.ct0 = 6;
    w.mode0 = 1;
  }
  if (w.ct0 > 5) w.ct0 = 0;
  if (w.ct0 == 0) spawn_effect_like_self(w, 191, 0, 255);
  ++w.ct0;
}

void gkEff192(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  if (emitter_trigger(w, false) == 0) return;
  const std::int32_t n = emitter_count(w.lkono);
  for (std::int32_t i = 0; i < n; ++i) {
    // Filled by hand: what is not named keeps the last request's value.
    EF& g = global_ef();
    g.flg = 1;
    g.id = 193;
    g.type = 0;
    g.flr_no = g.mdlver = 0;
    g.px = w.px, g.py = w.py, g.pz = w.pz;
    g.sx = w.sx, g.sy = w.sy, g.sz = w.sz;
    g.ax = w.ax, g.ay = w.ay;
    queue_global_ef(255);
  }
  // The trigger fields are cleared even when the count was zero and nothing was requested.
  w.type = w.mode0 = w.mode1 = 0;
}

void gkEff194(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  const std::int32_t t = emitter_trigger(w, false);
  if (t == 0) return;
  // The unsigned remainder gives a type from 0 to 2 for a negative trigger too; trigger 4 gives 0
  // again.
  spawn_effect_like_self(w, 195, static_cast<std::int32_t>(static_cast<std::uint32_t>(wrap_add(t, -1)) % 3u), 0);
  emitter_idle(w);
}

}  // namespace orvek
