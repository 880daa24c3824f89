// Invisible spawners and timers: ambient sources that room events place
// (bubbles, drips, sprays, debris), one-shot bursts and a 32-frame timer.
// They only request other effects and are never drawn.
#include "assets/angles.h"
#include "effects/effect_draw_tools.h"
#include "effects/effect_request.h"
#include "effects/effect_strips.h"
#include "effects/effect_table_routines.h"

namespace orvek {
namespace {

// Each routine runs for one work per call and turns its counters or trigger into requests for
// other effects. A routine that is due fills the shared request block through request_at, changes
// what differs for the child and hands it on with queue_global_ef, or passes the work to
// spawn_effect_like_self. The timing between calls lives in the work's own fields. Because the
// block is shared, one request must be completed and queued before the next is begun.
constexpr std::uint32_t kSpawnerChildFlags = 0x4100001;
constexpr std::uint32_t kSpawnerLinkHidden = 0x1000000;  // flg2

// Fills the request block's place and scale from the work; every other
// field is the caller's to write, or keeps what the block held.
EF& request_at(const EffectSprite& w, std::uint32_t flg, std::int32_t id, std::int32_t type) {
  // The reference is to the shared block, not to a copy, so jitter a caller adds to it moves the
  // child and leaves the work's own position alone.
  EF& g = global_ef();
  g.flg = flg;
  g.id = id;
  g.type = type;
  g.px = w.px, g.py = w.py, g.pz = w.pz;
  g.sx = w.sx, g.sy = w.sy, g.sz = w.sz;
  return g;
}

// Every sixth triggered frame, none in the first.
bool every_sixth_after_first(EffectSprite& w) {
  if (w.mode0 == 0) {
    w.mode0 = 1;
    w.ct0 = 0;
    return false;
  }
  // With an unbroken trigger this is true on calls 7, 13, 19 and so on, since call 1 only resets
  // the count.
  if (++w.ct0 < 6) return false;
  w.ct0 = 0;
  return true;
}

}  // namespace

void gkEff029(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  // The mask turns 32 into 0, so a work starting with ct0 at 0 clears its flag word on the
  // thirty-second call.
  w.ct0 = wrap_add(w.ct0, 1) & 31;
  if (w.ct0 == 0) w.flg = 0;
}

void gkEff101(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  w.flg |= kEffectHiddenFlag;
  if (w.flg2 & kSpawnerLinkHidden) {
    w.flg = 0;
    return;
  }
  // flr_no, mdlver and ax stay what the last user of the block left.
  EF& g = request_at(w, 1, 107, 0);
  // Drops the position request_at copied from the work; the work's scale stays in the request.
  g.px = g.py = g.pz = 0;
  g.ay = 0;
  queue_global_ef(0);
}

void gkEff103(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  w.flg |= kEffectHiddenFlag;
  if (w.type == 0) {
    if (original_rand_unit() >= 0.3f) return;
    EF& g = request_at(w, 0x100001, 10, 1);
    // A draw from 0 to 1 becomes an offset from -1.5 to 1.5 on each axis, always measured from the
    // unmoved source.
    g.px += original_rand_unit() * 3.0f - 1.5f;
    g.py += original_rand_unit() * 3.0f - 1.5f;
    g.pz += original_rand_unit() * 3.0f - 1.5f;
    g.ay = 0;
    queue_global_ef(0);
  } else if (w.type == 1) {
    w.ct0 = wrap_add(w.ct0, 1) & 3;
    if (w.ct0 != 0) return;
    EF& g = request_at(w, kSpawnerChildFlags, 119, 0);
    // ct1 is the phase of the swing and grows by 2048 per request, so 65536 / 2048 = 32 requests
    // make one full swing of at most 2048 units either side of w.ay.
    g.ay = wrap_add(w.ay, static_cast<std::int32_t>(angle_sin(w.ct1) * 2048.0f));
    queue_global_ef(0);
    w.ct1 = (w.ct1 + 2048) & 0xffff;  // a turn of swings
  } else if (w.type == 2) {
    w.ct0 = wrap_add(w.ct0, 1) & 1;
    if (w.ct0 != 0) return;
    EF& g = request_at(w, kSpawnerChildFlags, 119, 1);
    g.ay = 0;
    queue_global_ef(0);
  }
}

void gkEff104(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  w.flg |= kEffectHiddenFlag;
  const std::int32_t pieces = emitter_count(w.type);
  for (std::int32_t i = 0; i < pieces; ++i) {
    EF& g = request_at(w, 0x100001, 12, w.flr_no == -1 ? 1 : 0);
    g.mdlver = 0;
    g.px += 2.0f * original_rand_unit() - 1.0f;
    g.py += 2.0f * original_rand_unit() - 1.0f;
    g.pz += 2.0f * original_rand_unit() - 1.0f;
    // Replaces the scale copied from the work, so a piece's size does not depend on the emitter's.
    g.sx = g.sy = g.sz = 0.1f;
    const std::int32_t turn = effect_degrees(original_rand_unit() * 90.0f - 45.0f);
    // The cut to 16 bits keeps the yaw in 0 to 65535: with w.ay at 0, a turn of -8192 becomes
    // 57344.
    g.ay = static_cast<std::int32_t>(static_cast<std::uint16_t>(wrap_add(w.ay, turn)));
    queue_global_ef(0);
  }
  w.ct0 = wrap_add(w.ct0, 1);
  // The test follows the batch, so with ct0 starting at 0 and mdlver 3 there are four batches, and
  // mdlver 0 still gives one.
  if (w.ct0 > w.mdlver) w.flg = 0;
}

void gkEff116(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  w.flg |= kEffectHiddenFlag;
  if (w.type != 0) return;
  w.ct3 = wrap_add(w.ct3, 1) & 3;
  if (w.ct3 != 0) return;
  EF& g = request_at(w, kSpawnerChildFlags, 15, 5);
  g.mdlver = 0;
  g.ay = w.ay;
  queue_global_ef(0);
}

void gkEff206(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  const std::int32_t t = emitter_trigger(w, false);
  // The trigger is tested first, so the six-step count advances only in triggered calls.
  if (t != 0 && every_sixth_after_first(w)) spawn_effect_like_self(w, 207, wrap_add(t, -1), 255);
}

void gkEff208(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  if (emitter_trigger(w, false) != 0 && every_sixth_after_first(w)) spawn_effect_like_self(w, 209, 0, 255);
}

void gkEff214(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  if (emitter_trigger(w, false) == 0) return;
  spawn_effect_like_self(w, 11, 0, 255);
  emitter_idle(w);
}

void gkEff215(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  const std::int32_t t = emitter_trigger(w, false);
  if (t == 0) return;
  // The unsigned remainder keeps c in 0 to 8 even for a negative t. For example, t = 9 gives c = 8
  // and so effect 217 with type 2, while t = 10 starts over at effect 216 with type 0.
  const std::int32_t c = static_cast<std::int32_t>(static_cast<std::uint32_t>(wrap_add(t, -1)) % 9u);
  w.type = c;
  if (c > 5) spawn_effect_like_self(w, 217, c - 6, 255);
  else spawn_effect_like_self(w, 216, c, 255);
  emitter_idle(w);
}

void gkEff222(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  const std::int32_t t = emitter_trigger(w, false);
  if (t == 0) return;
  if (w.mode0 == 0) {
    w.mode0 = 1;
    w.ct0 = 0;
  }
  w.ct0 = wrap_add(w.ct0, 1);
  // An lkono of 5 requests on every fifth triggered call; 1 or less requests on each one.
  if (w.ct0 < w.lkono) return;
  w.ct0 = 0;
  if (w.sz <= 0.0f) w.sz = 0.1f;
  EF& g = request_at(w, 1, 223, wrap_add(t, -1) & 3);
  g.flr_no = g.mdlver = 0;
  g.py += original_rand_unit() * 6.0f - 3.0f;
  g.pz += original_rand_unit() * 6.0f - 3.0f;
  g.sz = w.sz / 10.0f;
  g.ax = w.ax, g.ay = w.ay;
  queue_global_ef(0);
}

void gkEff224(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  const std::int32_t t = emitter_trigger(w, false);
  if (t == 0) return;
  spawn_effect_like_self(w, 225, wrap_add(t, -1) & 3, 0);
  emitter_idle(w);
}

void gkEff231(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  const std::int32_t t = emitter_trigger(w, false);
  if (t == 0) return;
  const auto fire = [&] {
    EF& g = request_at(w, 1, 232, wrap_add(t, -1) & 3);
    g.flr_no = g.mdlver = 0;
    g.sz = 1.0f;
    g.ax = w.ax, g.ay = w.ay;
    queue_global_ef(0);
  };
  // A zero sz means a single shot; otherwise sz is the interval, loaded into ct1 and already
  // counted down in the call that fires.
  if (w.sz == 0.0f) {
    fire();
    emitter_idle(w);
    return;
  }
  if (w.ct1 < 1) {
    fire();
    w.ct1 = saturate_cast<std::int32_t>(w.sz);
  }
  count_down(w.ct1);
}

void gkEff241(EffectSprite& w, const PlayerView&, std::uint8_t&) {
  if (emitter_trigger(w, false) == 0) return;
  const std::int32_t n = emitter_count(w.lkono);
  for (std::int32_t i = 0; i < n; ++i) spawn_effect_like_self(w, 242, wrap_add(w.type, -1), 0);
  // Must follow the loop, which reads w.type anew for each child.
  w.mode0 = w.mode1 = w.type = 0;
}

}  // namespace orvek
