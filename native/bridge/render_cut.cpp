// gkDrawSmallScreenRenderTexture: whether a small in-world screen shows
// another cut's view this frame, and through which camera. The screen is the
// first effect slot of World::ren_idx; it is rendered only while that effect
// lies inside the active camera's view and its cut is one of the room's.
#include <cmath>
#include <cstring>
#include <numbers>

#include "assets/matrix.h"
#include "assets/scene_camera.h"
#include "bridge/event_cameras.h"
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

constexpr std::uint32_t kRenderCutsOn = 0x200;   // gm_flg: the room shows a render cut
constexpr std::uint32_t kCutCutSwitched = 0x20;     // gm_flg: a cut or key was switched this tick
constexpr std::uint32_t kCutCameraChanged = 0x1;    // st_flg
constexpr std::uint8_t kCutModeNodeFollowed = 7;    // the player's first mode byte
constexpr std::uint32_t kEffectOffView = 0x10;   // sprite.flg: the effect is kept out of views
constexpr float kUnitsToRadians = 2.0f * std::numbers::pi_v<float> / 65536.0f;
constexpr float kHalfWidth = 320.0f;
constexpr float kRenderCutShrink = 0.8f;

// Focal length of a full view angle in angle units, in screen units.
float focal(std::int32_t view_angle) {
  return kHalfWidth / std::tan(static_cast<float>(static_cast<std::uint16_t>(view_angle)) * kUnitsToRadians / 2.0f);
}

// Whether the point seen through `camera` lies inside the screen's bounds.
bool in_view(const SceneCamera& camera, const NJS_VECTOR& point) {
  float view[16];
  scene_camera_view_matrix(camera, view);
  NJS_VECTOR p;
  njCalcPoint(view, point, p);
  if (p.z == 0.0f || !(p.z > -1.0f)) return false;
  const float k = focal(camera.fov);
  const float sx = projection_aspect * projection_scale_x * p.x * k / p.z;
  const float sy = p.y * k / p.z;
  return sx > -576.0f && sx < 576.0f && sy > -416.0f && sy < 576.0f;
}

}  // namespace

RenderCut gkDrawSmallScreenRenderTexture(World& world, const SceneCamera& active) {
  RenderCut result;
  if (!world.event_vm || !(vm_word(world, kGmFlg) & kRenderCutsOn)) return result;
  if (!world.render_cut_latch && !(vm_word(world, kStFlg) & kCutCameraChanged) &&
      world.player_control[0] != kCutModeNodeFollowed) {
    if (!(vm_word(world, kGmFlg) & kCutCutSwitched)) return result;
    world.render_cut_latch = 1;
  }

  if (world.ren_idx.empty() || world.ren_idx.front() >= world.eff.size()) {
    world.report("gkDrawSmallScreenRenderTexture: eff[sys->ren_idx[0]] fehlt");
    return result;
  }
  const std::uint32_t slot = world.ren_idx.front();
  const EffectSprite& screen = world.eff[slot].sprite;
  if (!in_view(active, effect_position(screen)) || (screen.flg & kEffectOffView)) return result;
  if (world.render_cut_excluded.contains(slot)) return result;

  const auto cut = static_cast<std::uint32_t>(screen.type);
  if (cut >= world.room_cameras.size()) {
    world.report("gkSetRenderCut: rom->cutp[op->type] ausserhalb");
    return result;
  }
  result.slot = slot;
  result.cut = cut;
  result.camera = world.room_cameras[cut];
  if (world.camera_offset) {
    result.camera.x += world.camera_offset->x;
    result.camera.y += world.camera_offset->y;
    result.camera.z += world.camera_offset->z;
  }
  // The projection values and screen centre of the view it is shown in.
  result.camera.projection_a = active.projection_a;
  result.camera.projection_b = active.projection_b;
  result.camera.center_x = active.center_x;
  result.camera.center_y = active.center_y;
  result.projection_scale = focal(result.camera.fov) * kRenderCutShrink;
  result.vertical_scale = world.render_scale;
  result.valid = true;
  return result;
}

}  // namespace orvek
