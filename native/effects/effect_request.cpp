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

EffectOutbox& effect_outbox() { return global_outbox; }

EffectOutbox take_effect_outbox() { return std::exchange(global_outbox, EffectOutbox{}); }

void queue_effect_request(const EF& request) { global_outbox.requests.push_back(request); }

}  // namespace orvek
