#include "effects/effect_water_splash.h"

#include "effects/effect_request.h"

namespace orvek {

void set_effect_011_pair(const NJS_VECTOR& position, std::int32_t angle, std::int32_t type, float sx, float sy,
                         float sz, const SetEffectCallable& set) {
  // The block's ax stays as it is: the pair turns only about y.
  EF& ef = global_ef();
  ef.flg = 1;
  ef.id = 11;
  ef.type = type + 10;
  ef.flr_no = 0;
  ef.mdlver = 0;
  ef.px = position.x, ef.py = position.y, ef.pz = position.z;
  ef.sx = sx, ef.sy = sy, ef.sz = sz;
  ef.ay = angle + 0x4000;
  set(0, nullptr);
  ef.ay = angle - 0x4000;
  set(1, nullptr);
}

}  // namespace orvek
