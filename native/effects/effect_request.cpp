#include "effects/effect_request.h"

#include <utility>

namespace orvek {

namespace {
// The console game kept one outbox for the whole program; so do we (main
// thread only).
EffectOutbox global_outbox;
EF global_request;
}  // namespace

EF& init_ef(EF& request) {
  request = EF{};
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

EffectOutbox& effect_outbox() { return global_outbox; }

EffectOutbox take_effect_outbox() { return std::exchange(global_outbox, EffectOutbox{}); }

void queue_effect_request(const EF& request) { global_outbox.requests.push_back(request); }

}  // namespace orvek
