// Effect 112, the room's mirror plane: each frame it places the mirror
// record at the work's position, its normal turned by the work's angles, and
// switches the mirror on in st_flg; the scene build then draws the room's
// mirror image through it. Only rooms of stage 2 have one.
#include "assets/matrix.h"
#include "effects/effect_mirror_state.h"
#include "effects/effect_request.h"
#include "effects/effect_table_routines.h"

namespace orvek {

namespace {

constexpr std::uint32_t kMirrorPlaneHidden = 0x1000000;  // flg: the work draws nothing itself
constexpr std::uint32_t kMirrorOff = 0x02;               // draw_flg
constexpr std::uint32_t kMirrorOnState = 0x100;          // st_flg
constexpr std::int32_t kMirrorStage = 2;

}  // namespace

void gkEff112(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  op.flg |= kMirrorPlaneHidden;
  if ((op.draw_flg & kMirrorOff) || view.stage != kMirrorStage) {
    set_event_st_flags(0, kMirrorOnState);
    return;
  }
  NJS_PLANE& plane = effect_mirror_state().plane;
  plane.px = op.px;
  plane.py = op.py;
  plane.pz = op.pz;
  float m[16];
  matrix_unit(m);
  matrix_scale(m, 1.0f, -1.0f, -1.0f);
  matrix_rotate_xyz(m, op.ax, op.ay, op.az);
  NJS_VECTOR normal;
  transform_vector(m, {0.0f, 0.0f, -1.0f}, normal);
  plane.vx = normal.x;
  plane.vy = normal.y;
  plane.vz = normal.z;
  set_event_st_flags(kMirrorOnState, 0);
}

}  // namespace orvek
