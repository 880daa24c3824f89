/*
 * Walks the effect slots and appends the visible ones to the scene as textured triangles.
 * draw_quad_effects filters the slots in index order, and draw_quad_effect then settles texture,
 * entity, pose and corners before it appends anything, so a skipped or reported quad leaves no
 * texture or triangle behind. Along the way it writes the slot's work matrix, the world's
 * backfacing bits and the global blend pair. A report drops one quad, while an exception also ends
 * the loop for the slots after it.
 */
#include "scene_build/effect_quads.h"

#include <cmath>
#include <stdexcept>

#include "assets/matrix.h"
#include "effects/effect_mirror_state.h"
#include "render/chunk_blend.h"
#include "scene_build/effect_billboard.h"
#include "world/player_view.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint32_t kQuadHidden = 0x1000000;        // flg or flg2
constexpr std::uint8_t kQuadNoMirror = 0x40;            // draw_flg
constexpr std::uint32_t kQuadOwnTextures = 0x20;        // flg2
constexpr std::uint32_t kQuadLinkMask = 0x200080;       // linked (0x80) unless 0x200000 unlinks it
constexpr std::uint32_t kQuadBillboard = 0x100000;
constexpr std::uint32_t kQuadBackfaceTest = 0x20000;
constexpr std::uint32_t kQuadFacingGrey = 0x2000000;
constexpr std::uint32_t kQuadPointFilter = 0x20000000;
constexpr Angle kQuadHalfTurn = 0x8000;

// Step 4's billboard orientation, through the mirror in the mirror pass.
void quad_billboard(const Scene& scene, const SceneCamera& camera, Angle az, bool mirror_pass, float* r) {
  matrix_unit(r);
  if (mirror_pass) {
    if (!scene.mirror) throw std::runtime_error("gkDrawThlEffect3D mirror billboard without njMirror matrix");
    matrix_copy(r, scene.mirror_matrix.data());
    if (!matrix_invert(r)) throw std::runtime_error("gkDrawThlEffect3D mirror billboard without njMirror matrix");
    // Only the orientation of the inverted mirror matters here; the caller adds the quad's
    // position itself.
    matrix_clear_translation(r);
  }
  // The negated angles turn the quad against the camera's own rotation.
  matrix_rotate_y(r, -camera.angle_y);
  matrix_rotate_x(r, -camera.angle_x);
  matrix_rotate_z(r, -camera.angle_z);
  // Flipping both y and z equals a half turn about x, so the winding stays as it was.
  matrix_scale(r, 1.0f, -1.0f, -1.0f);
  matrix_rotate_z(r, az);
  if (mirror_pass) {
    const NJS_PLANE& plane = effect_mirror_state().plane;
    if (plane.vx != 0.0f) matrix_rotate_y(r, kQuadHalfTurn);
    if (plane.vy != 0.0f) matrix_rotate_x(r, kQuadHalfTurn);
  }
}

// Step 8: the grey of a quad by how squarely it faces the player's view.
std::uint32_t quad_facing_grey(const EffectSprite& w, const PlayerView& view) {
  float turn[16];
  matrix_unit(turn);
  // These are the sprite's own angles, even for an unlinked quad, whose corners are posed by its
  // entity's angles.
  matrix_rotate_xyz(turn, w.ax, w.ay, 0);
  NJS_VECTOR d;
  transform_vector(turn, {0.0f, 0.0f, -1.0f}, d);
  // The absolute value makes front and back count alike.
  const float k = std::fabs(d.x * view.view_dir[0] + d.y * view.view_dir[1] + d.z * view.view_dir[2]);
  // Maps k to a 16-bit angle, 65536 to the full turn. The step through a 64-bit integer lets k = 1
  // wrap to 0; a direct cast of an out-of-range float would be undefined. So k = 1 gives angle 0
  // and grey 255, and k = 0.25 gives 16384 and grey 127.
  const auto a = static_cast<std::uint16_t>(static_cast<std::int64_t>(k * 360.0f * 182.04445f));
  const float radians = static_cast<float>(a) * 6.28318530718f / 65536.0f;
  const auto g = static_cast<std::uint32_t>(127 - static_cast<std::int32_t>(std::cos(radians) * -128.0f)) & 0xFFu;
  return g * 0x01010101u;
}

// One slot's quad.
void draw_quad_effect(World& world, Scene& scene, const SceneCamera& camera, const PlayerView& view,
                      bool mirror_pass, std::size_t n) {
  EffectSlot& slot = world.eff[n];
  const EffectSprite& w = slot.sprite;
  // 1.
  const std::vector<SceneTexture>* list = world.effect_texture_list(slot);
  // With ani_ct 3 and tex_id 10 the frame is 13 under the flag and 3 without it. The 64-bit sum
  // cannot overflow before the range check.
  const std::int64_t frame = std::int64_t(w.ani_ct) + ((w.flg2 & kQuadOwnTextures) ? std::int64_t(w.tex_id) : 0);
  if (!list || frame < 0 || frame >= static_cast<std::int64_t>(list->size()))
    return world.report("gkDrawThlEffect3D: ef_tn[tex_id]+ani_ct ohne Texturliste");
  const SceneTexture& texture = (*list)[static_cast<std::size_t>(frame)];
  // A frame without pixels is skipped silently, before the entity lookup that can throw.
  if (!texture.pixels || texture.pixels->empty()) return;
  // 2.
  const WorldEntity* entity = std::as_const(world).find_entity(kEntityEffect, static_cast<std::uint32_t>(n));
  if (!entity) throw std::runtime_error("invalid map<K, T> key");
  // 3.
  const bool linked = (w.flg & kQuadLinkMask) == kEffectLinked;
  float* m = slot.matrices[kSlotWorkMatrix];
  Angle ax = entity->angle[0], ay = entity->angle[1], az = entity->angle[2];
  if (linked) {
    // The entity kind is lkflg - 1, so the accepted values reach kinds 0 to 3 and 5.
    const bool kind_ok = (slot.lkflg >= 1 && slot.lkflg <= 4) || slot.lkflg == 6;
    const EntityMatrix node = kind_ok ? world.entity_matrix(slot.lkflg - 1, slot.lkno, slot.lkono_link) : EntityMatrix{};
    if (!node.valid) return world.report("gkDrawThlEffect3D: lkwkp->mlwP->owP[lkono].mtx ohne nativen Knoten");
    matrix_copy(m, node.matrix.m);
    // Applied after the node's matrix, so the offset is measured along the node's axes.
    matrix_translate(m, w.lox, w.loy, w.loz);
    ax = w.ax, ay = w.ay, az = w.az;
  } else {
    matrix_unit(m);
    matrix_translate(m, entity->position.x, entity->position.y, entity->position.z);
  }
  matrix_rotate_xyz(m, ax, ay, az);
  // 4. and 5.
  float r[16];
  if (w.flg & kQuadBillboard) {
    quad_billboard(scene, camera, az, mirror_pass, r);
  } else if (linked) {
    matrix_copy(r, m);
    matrix_clear_translation(r);
  } else {
    matrix_unit(r);
    matrix_rotate_xyz(r, ax, ay, az);
  }
  // Must follow the translation above, since a linked quad's position is read back from the work
  // matrix.
  const NJS_VECTOR at = linked ? NJS_VECTOR{m[12], m[13], m[14]} : entity->position;
  // 6.
  SceneVertex corners[4];
  for (int i = 0; i < 4; ++i) {
    const EffectVertex& in = w.vtx[i];
    NJS_VECTOR turned;
    // Scaling comes before the turn, so it stretches the quad along its own axes.
    transform_vector(r, {in.x * slot.slot_scale[0], in.y * slot.slot_scale[1], in.z * slot.slot_scale[2]}, turned);
    corners[i].x = turned.x + at.x, corners[i].y = turned.y + at.y, corners[i].z = turned.z + at.z;
    corners[i].u = in.u, corners[i].v = in.v;
  }
  // 7.
  if (w.flg & kQuadBackfaceTest) {
    // The first three corners decide for the whole quad. Bit n keeps its earlier value when the
    // quad doesn't ask for this test.
    SceneTriangle face;
    for (int i = 0; i < 3; ++i) face.v[i] = corners[i];
    const bool back = face.is_backfacing(camera, mirror_pass ? &scene : nullptr);
    world.effect_backfacing.set(n, back);
    if (back) return;
  }
  // 8.
  const std::uint32_t colour = (w.flg & kQuadFacingGrey) ? quad_facing_grey(w, view) : w.fog_rgb;
  // 9.
  const bool blended = w.blend_src != 0 || w.blend_src != w.blend_dst;
  std::uint64_t gs_alpha = SceneTriangle{}.gs_alpha;
  if (blended) {
    njColorBlendingMode(0, w.blend_src);
    njColorBlendingMode(1, w.blend_dst);
    // Takes no arguments, so both modes have to be set before this call.
    gs_alpha = current_gs_alpha();
  }
  // 10.
  if (scene.textures.size() >= 0x10000) throw std::runtime_error("texture offset exceeds renderer range");
  const auto index = static_cast<std::uint16_t>(scene.textures.size());
  scene.textures.push_back(texture);
  SceneTriangle t;
  t.color = halve_console_colour(w.vtx[0].colour);
  t.divisor = 128;
  t.texture = index;
  t.textured = 1;
  t.room = 0;
  t.lit = 1;
  t.depth_write = 1;
  t.fogged = 0;
  t.fog_color_set = 1;
  t.fog_color = colour & 0xFFFFFFu;
  t.fog_fixed = 1;
  t.fog_value = 128.0f;
  t.blend_mode = blended ? 3 : 0;
  t.gs_alpha = gs_alpha;
  t.filter_mode = (w.flg & kQuadPointFilter) ? 1 : 2;
  // 11.
  const std::size_t first = scene.triangles.size();
  // Both triangles share this group number. It is never 0 for the first triangle of a scene, and
  // with 10 triangles present it is 11.
  t.gs_cull_group = static_cast<std::uint32_t>(first + 1);
  t.gs_cull = 0;
  t.v[0] = corners[0], t.v[1] = corners[1], t.v[2] = corners[2];
  scene.triangles.push_back(t);
  if (w.vtx_n != 3) {
    // Shares the edge between corners 1 and 2, and this order keeps the winding of the first
    // triangle for corners laid out as a strip.
    t.v[0] = corners[1], t.v[1] = corners[3], t.v[2] = corners[2];
    scene.triangles.push_back(t);
  }
  if (blended) {
    // The blend pair is global, so it is set to 8 and 6 again after a blended quad.
    njColorBlendingMode(0, 8);
    njColorBlendingMode(1, 6);
  }
}

}  // namespace

void draw_quad_effects(World& world, Scene& scene, const SceneCamera& camera, const PlayerView& view,
                       bool mirror_pass) {
  for (std::size_t n = 0; n < world.eff.size(); ++n) {
    const EffectSlot& slot = world.eff[n];
    const EffectSprite& w = slot.sprite;
    // The hidden bit counts in either flag word. A negative tex_id drops the slot even when the
    // frame would come from ani_ct alone.
    if (!slot.slot_bytes[kSlotQuadSwitch] || ((w.flg | w.flg2) & kQuadHidden) || w.tex_id < 0) continue;
    if (mirror_pass && (w.draw_flg & kQuadNoMirror)) continue;
    draw_quad_effect(world, scene, camera, view, mirror_pass, n);
  }
}

}  // namespace orvek
