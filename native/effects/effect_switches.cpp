// The effects that mostly switch something for the rest of the system: the
// area blast (16), the screen image (20), the enemy texture swap (85), the
// full-screen pictures (90 to 92), the pictures of 160 x 120 texels (93 to
// 99) and the black square (204).
#include <bit>
#include <memory>

#include "assets/scene_texture.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/effect_spawned_sprites.h"
#include "effects/effect_table_routines.h"

namespace orvek {

// What effect 85 keeps of the enemy while its own texture stands in.
struct EffectModel {
  std::shared_ptr<SceneTexture> kept_texture;
};

namespace {

constexpr std::uint32_t kSwitchSprite = 0x4100001;  // a camera-facing billboard
constexpr std::uint32_t kSwitchQuad = 0x4080000;
constexpr std::int32_t kSwapTexture = 3;            // the enemy texture 85 swaps
constexpr std::int32_t kSwapEnemyKind = 2;

void hide(EffectSprite& op) { op.flg |= kEffectHiddenFlag; }
void show(EffectSprite& op) { op.flg &= ~kEffectHiddenFlag; }

}  // namespace

void gkEff016(EffectSprite& op, const PlayerView&, std::uint8_t&) {
  ++op.ct0;
  if (op.ct0 < op.lkono) return;
  queue_blast(effect_position(op), 20.0f, 150, 100);
  op.flg = 0;
}

void gkEff020(EffectSprite& op, const PlayerView&, std::uint8_t&) {
  if (op.mode0 == 0) {
    hide(op);
    op.tex_id = op.type;
    op.ani_ct = op.lkono;
    op.px = op.py = op.pz = 0;
    set_quad_uv(op, {0, 0, 1, 1});
    set_quad_colour(op, 0xFFE0E0E0u);
    op.blend_src = 8, op.blend_dst = 6;
    op.mode0 = 1;
    return;
  }
  if (!op.mode1) return hide(op);
  show(op);
  const float w = (op.vtx[1].u - op.vtx[0].u) * 128.0f * op.sx;
  const float h = (op.vtx[2].v - op.vtx[0].v) * 128.0f * op.sy;
  const float z = 1.0f / op.sz;
  const float xs[4] = {op.px, op.px + w, op.px, op.px + w}, ys[4] = {op.py, op.py, op.py + h, op.py + h};
  for (int k = 0; k < 4; ++k) op.vtx[k].x = xs[k], op.vtx[k].y = ys[k], op.vtx[k].z = z;
  op.draw2d_tex = 1;
}

void gkEff085(EffectSprite& op, const PlayerView&, std::uint8_t&) {
  if (op.mode0 == 0) {
    op.flg |= 1;
    op.flg2 = 0;
    op.mode0 = 1;
    op.mode1 = op.mode2 = 0;
  }
  if (op.mode1 != 1 && op.mode1 != 2) return;
  int kind = 0, index = 0;
  if (effect_room_program(static_cast<unsigned>(op.type), kind, index, "gkEff085") && kind == kSwapEnemyKind) {
    const auto enemy = static_cast<unsigned>(index);
    if (op.mode1 == 1) {
      const std::shared_ptr<SceneTexture> own = effect_texture(static_cast<unsigned>(op.id), "gkEff085");
      if (!op.model) op.model = std::make_shared<EffectModel>();
      op.model->kept_texture = effect_enemy_texture(enemy, kSwapTexture, "gkEff085");
      if (own) effect_store_enemy_texture(enemy, kSwapTexture, own, "gkEff085");
    } else {
      effect_store_enemy_texture(enemy, kSwapTexture, op.model ? op.model->kept_texture : nullptr, "gkEff085");
    }
  }
  op.mode1 = 0;
}

void gkEff090(EffectSprite& op, const PlayerView& view, std::uint8_t&) {
  const bool active = view.overlay_on && op.id == view.overlay_index + 90;
  if (op.mode0 == 0) {
    hide(op);
    op.tex_id = op.id;
    const float z = std::bit_cast<float>(0x3F8B1F8Au);
    const float xs[4] = {0, 640, 0, 640}, ys[4] = {0, 0, 480, 480};
    for (int k = 0; k < 4; ++k) op.vtx[k].x = xs[k], op.vtx[k].y = ys[k], op.vtx[k].z = z;
    op.blend_src = 8, op.blend_dst = 6;
    op.mode0 = 1;
    return;
  }
  if (!active) {
    op.mode0 = 1;
    return hide(op);
  }
  if (op.mode0 == 1) {
    // The picture's corners by its orientation, a quarter turn a step.
    static constexpr float kU[4][4] = {{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 0}, {1, 1, 0, 0}};
    static constexpr float kV[4][4] = {{0, 0, 1, 1}, {1, 0, 1, 0}, {1, 1, 0, 0}, {0, 1, 0, 1}};
    const int turn = view.overlay_mode & 3;
    for (int k = 0; k < 4; ++k) op.vtx[k].u = kU[turn][k], op.vtx[k].v = kV[turn][k];
    // The low four bits of the alpha byte stay set.
    set_quad_colour(op, static_cast<std::uint32_t>(view.overlay_mode & 0xFF) << 24 | 0x0FFFFFFFu);
    op.mode0 = 2;
  }
  show(op);
  op.draw2d_tex = 1;
}

void gkEff093(EffectSprite& op, const PlayerView&, std::uint8_t&) {
  if (op.mode0 == 0) {
    op.tex_id = op.id;
    op.flg = kSwitchSprite;
    set_quad_colour(op, 0xFFFFFFFFu);
    // The top-left 160 x 120 texels of a 256-texel image.
    set_quad_uv(op, {0, 0, 0.625f, 0.46875f});
    op.blend_src = 8, op.blend_dst = 6;
    op.mode0 = 1;
  }
  op.std_blend = 1;
}

void gkEff204(EffectSprite& op, const PlayerView&, std::uint8_t&) {
  if (!sprite_type_rule(op)) return;
  if (op.mode0 == 0) {
    op.tex_id = 449;
    op.flg |= kSwitchQuad;
    op.ani_ct = 0;
    op.blend_src = 8, op.blend_dst = 3;
    set_quad_colour(op, 0xFF000000u);
    constexpr float e = 0.99609375f;
    set_quad_uv(op, {0, 0, e, e});
    op.mode0 = 1;
  }
  op.std_blend = 1;
}

}  // namespace orvek
