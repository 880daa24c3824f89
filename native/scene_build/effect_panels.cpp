// The panels of effects 134, 137 and 138 from their layout tables.
#include "scene_build/effect_panels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "assets/angles.h"
#include "bridge/world_host_hooks.h"
#include "render/scene_raster.h"
#include "world/camera_cut_view.h"
#include "world/world.h"

namespace orvek {
namespace {

// Builds three puzzle panels from fixed layout rows and small computed boxes, all expressed as
// quads, bars and triangles on canvases of a ScreenBatch. Panels 134 and 137 emit in painting
// order, so a later call lies over an earlier one. Panel 138 first collects its items in a fixed
// list, gives each a depth key, sorts by that key and only then emits. Images are looked up in the
// world's effect texture groups for each call, and each panel finishes with the batch's draw once
// everything has been added.
constexpr std::uint32_t kPanelWhite = 0xFFFFFFFFu;

// A layout row: position, rectangle relative to it, texel corners TL, TR,
// BR, BL of the 256 x 256 page.
struct PanelLayoutRow {
  // The rectangle may run backwards: x1 below x0 or y1 below y0 mirrors the image about the
  // position without touching the texels.
  float px, py, x0, y0, x1, y1;
  std::uint16_t t[8];
};

// Each texel corner is packed with u in the low and v in the high half; corner (256, 144) becomes
// 0x00900100.
OverlayQuad panel_quad(const PanelLayoutRow& r) {
  OverlayQuad q;
  q.position[0] = r.px, q.position[1] = r.py;
  q.x0 = r.x0, q.y0 = r.y0, q.x1 = r.x1, q.y1 = r.y1;
  for (int k = 0; k < 4; ++k) q.texels[k] = std::uint32_t(r.t[2 * k]) | std::uint32_t(r.t[2 * k + 1]) << 16;
  return q;
}

// A quad at (x, y) of rectangle (x0, y0)-(x1, y1) from the texel rectangle
// (u0, v0)-(u1, v1).
OverlayQuad panel_box(float x, float y, float x0, float y0, float x1, float y1, std::uint32_t u0, std::uint32_t v0,
                      std::uint32_t u1, std::uint32_t v1) {
  // The corners go out in the same TL, TR, BR, BL order as the layout rows, so both kinds of quad
  // can be mixed in one list.
  OverlayQuad q;
  q.position[0] = x, q.position[1] = y;
  q.x0 = x0, q.y0 = y0, q.x1 = x1, q.y1 = y1;
  q.texels[0] = u0 | v0 << 16, q.texels[1] = u1 | v0 << 16, q.texels[2] = u1 | v1 << 16, q.texels[3] = u0 | v1 << 16;
  return q;
}

// Row 0 is the base picture and rows 1..7 belong to lamps 0..6, so the order here is tied to the
// index in gkDraw134.
constexpr PanelLayoutRow kGrabberRows[8] = {
    {320, 412, -64, -36, 64, 36, {0, 0, 256, 0, 256, 144, 0, 144}},
    {320, 412, -8, -24, 8, 8, {0, 144, 32, 144, 32, 208, 0, 208}},
    {320, 412, -8, -32, 8, 0, {32, 144, 64, 144, 64, 208, 32, 208}},
    {320, 412, -8, -32, 8, 0, {64, 144, 96, 144, 96, 208, 64, 208}},
    {320, 412, -8, -32, 8, 0, {96, 144, 128, 144, 128, 208, 96, 208}},
    {320, 412, -32, -8, 0, 8, {192, 144, 256, 144, 256, 176, 192, 176}},
    {320, 412, -32, -8, 0, 8, {128, 176, 192, 176, 192, 208, 128, 208}},
    {320, 412, -32, -8, 0, 8, {192, 176, 256, 176, 256, 208, 192, 208}},
};

// All four arrows cut the same 64 x 48 texel patch; only the corner order differs, which flips the
// second and gives the last two a quarter turn. The row number is what work.ct3 is compared with.
constexpr PanelLayoutRow kScopeArrows[4] = {
    {320, 44, -16, -12, 16, 12, {64, 64, 128, 64, 128, 112, 64, 112}},
    {320, 436, -16, -12, 16, 12, {64, 112, 128, 112, 128, 64, 64, 64}},
    {596, 240, -12, -16, 12, 16, {64, 112, 64, 64, 128, 64, 128, 112}},
    {44, 240, -12, -16, 12, 16, {128, 64, 128, 112, 64, 112, 64, 64}},
};
// Rows 1..4 share one corner picture, mirrored into each screen corner by negative extents.
constexpr PanelLayoutRow kScopeFrame[5] = {
    {320, 240, -28, -24, 28, 24, {32, 144, 144, 144, 144, 240, 32, 240}},
    {64, 64, 0, 0, 48, 48, {160, 64, 256, 64, 256, 160, 160, 160}},
    {576, 64, 0, 0, -48, 48, {160, 64, 256, 64, 256, 160, 160, 160}},
    {64, 418, 0, 0, 48, -48, {160, 64, 256, 64, 256, 160, 160, 160}},
    {576, 418, 0, 0, -48, -48, {160, 64, 256, 64, 256, 160, 160, 160}},
};

// Rows 0..4 are cut from image 0 and rows 5..11 from image 1, so moving a row across that border
// changes its texture. Rows 8 and 11 run from x 16 to 0 and are therefore mirrored copies of their
// left-hand partners.
constexpr PanelLayoutRow kPouringRows[12] = {
    {98, 34, 0, 0, 112, 112, {56, 0, 112, 0, 112, 56, 56, 56}},
    {266, 34, 0, 0, 112, 112, {112, 0, 168, 0, 168, 56, 112, 56}},
    {432, 34, 0, 0, 112, 112, {112, 0, 168, 0, 168, 56, 112, 56}},
    {268, 274, 0, 0, 112, 148, {0, 0, 56, 0, 56, 74, 0, 74}},
    {124, 56, 0, 0, 64, 80, {168, 0, 200, 0, 200, 40, 168, 40}},
    {280, 291, 0, 0, 80, 128, {96, 0, 256, 0, 256, 256, 96, 256}},
    {304, 64, 0, 0, 32, 54, {0, 0, 64, 0, 64, 108, 0, 108}},
    {288, 52, 0, 0, 16, 80, {64, 0, 96, 0, 96, 160, 64, 160}},
    {336, 52, 16, 0, 0, 80, {64, 0, 96, 0, 96, 160, 64, 160}},
    {468, 64, 0, 0, 32, 54, {0, 108, 64, 108, 64, 216, 0, 216}},
    {452, 52, 0, 0, 16, 80, {64, 0, 96, 0, 96, 160, 64, 160}},
    {500, 52, 16, 0, 0, 80, {64, 0, 96, 0, 96, 160, 64, 160}},
};

// The first image of group `group`, or null.
const SceneTexture* panel_image(const World& world, std::uint32_t group, std::size_t image) {
  // A group that is loaded but too short also gives null. The pointer refers into the world's own
  // list, so it must not outlive a change to that group.
  const auto found = world.effect_textures.find(group);
  if (found == world.effect_textures.end() || found->second.size() <= image) return nullptr;
  return &found->second[image];
}

// The low byte of a float truncated, as the console stores a colour byte.
std::uint32_t panel_byte(float v) {
  // Written as a negated range test so that NaN fails it too, since converting such a value to an
  // integer is undefined. In range the result wraps: 300 gives 44 and -1 gives 255.
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(v)) & 0xFFu;
}

// The level is clamped, not wrapped, and `alpha` must already sit in the top byte: level 126 gives
// 0xFF7E7E7E.
std::uint32_t panel_grey(std::int32_t level, std::uint32_t alpha = 0xFF000000u) {
  const auto g = static_cast<std::uint32_t>(std::clamp(level, 0, 255));
  return alpha | g << 16 | g << 8 | g;
}

// Two textured triangles (TL, TR, BR) and (TL, BR, BL) with texture
// coordinates given directly, scaled by the image's size over 256.
void panel_scaled_rect(const OverlayCanvas& canvas, float x0, float y0, float x1, float y1, float u0, float v0,
                       float u1, float v1, std::uint32_t colour) {
  // Without an image there is no size to scale by, so nothing is drawn.
  if (!canvas.texture) return;
  // Callers give coordinates for a 256-texel page; on an image 512 wide, u 31.5 becomes 63.
  const float su = float(canvas.texture->width) / 256.0f, sv = float(canvas.texture->height) / 256.0f;
  const CanvasVertex tl{x0, y0, u0 * su, v0 * sv, colour}, tr{x1, y0, u1 * su, v0 * sv, colour};
  const CanvasVertex br{x1, y1, u1 * su, v1 * sv, colour}, bl{x0, y1, u0 * su, v1 * sv, colour};
  draw_canvas_triangle(canvas, tl, tr, br, true);
  draw_canvas_triangle(canvas, tl, br, bl, true);
}

// ---- panel 138's draw list ----

enum class PouringDraw : std::uint8_t { quad, background, bar };

// `draw` decides which fields count: a quad uses `quad` and `colour`, a bar uses `bar`, and the
// background needs only its image.
struct PouringItem {
  std::int32_t key = 0;
  std::uint8_t image = 0;
  PouringDraw draw = PouringDraw::quad;
  OverlayQuad quad;
  std::uint32_t colour = kPanelWhite;
  float bar[3] = {};  // x, y0, y1
};

// Both clip distances must be set before the first add, because the key is computed there and not
// updated later. The add does not test the capacity; gkDraw138 adds at most 24 of the 32 items,
// and its order array has the same size.
struct PouringList {
  std::array<PouringItem, 32> items;
  std::size_t size = 0;
  float near_clip = 0, far_clip = 0;

  PouringItem& add(float z, std::uint8_t image) {
    PouringItem& item = items[size++];
    item = PouringItem{};
    item.key = panel_depth_key(near_clip, far_clip, z);
    item.image = image;
    return item;
  }
  void quad(float z, std::uint8_t image, const OverlayQuad& q, std::uint32_t colour = kPanelWhite) {
    PouringItem& item = add(z, image);
    item.quad = q;
    item.colour = colour;
  }
  void bar(float x, float y0, float y1) {
    // The bar's depth lies behind the background's -3, so bars are normally painted first and the
    // background goes over them.
    PouringItem& item = add(-4.0f, 0);
    item.draw = PouringDraw::bar;
    item.bar[0] = x, item.bar[1] = y0, item.bar[2] = y1;
  }
};

// A step icon (s 0..4) at (x, y); another number draws nothing.
void pouring_step_icon(PouringList& list, float z, float x, float y, std::int32_t s, std::uint32_t colour) {
  // Icons 0..3 are placed by their top left corner and shown at half size, with s 2 reading v
  // 96..144. Icon 4 is centred on (x, y) instead.
  if (s >= 0 && s <= 3)
    list.quad(z, 2, panel_box(x, y, 0, 0, 32, 24, 88, 48 * s, 152, 48 * s + 48), colour);
  else if (s == 4)
    list.quad(z, 2, panel_box(x, y, -32, -24, 32, 24, 152, 184, 240, 256), colour);
}

// Steps 0, 1 and 2 give grey 252, 189 and 126; from 4 on the clamp leaves black.
std::uint32_t pouring_step_colour(std::int32_t s) { return panel_grey(252 - 63 * s); }

}  // namespace

// Maps depth so that the near plane gets the largest key and the far plane 0, with the reciprocal
// of z giving near depths the finer steps. With clips 1 and 65535, z -1 gives 4095, z -2 gives
// 2047 and z -4 gives 1023. Limiting z to -1 or below also keeps the division away from zero.
std::int32_t panel_depth_key(float near_clip, float far_clip, float z) {
  const float n = std::min(-near_clip, -1.0f), f = std::max(-far_clip, -65535.0f);
  const float a = n * -65536.0f / (f - n), b = n * 65536.0f * f / (f - n);
  const float key = std::clamp(b / std::min(z, -1.0f) + a, 0.0f, 65534.0f);
  // Clip distances that collapse to the same plane divide by zero and can yield NaN, which becomes
  // key 0 before the integer conversion.
  return (std::isnan(key) ? 0 : static_cast<std::int32_t>(key)) / 16;
}

void gkDrawScopeNumber(World& world, const OverlayCanvas& canvas, float x, float y, std::int32_t glyph) {
  if (glyph < 0 || glyph > 17) {
    world.report("gkDrawScopeNumber: Zeichen ausserhalb uv_tab");
    return;
  }
  // The glyph sheet has eight 32-texel cells per row: glyph 13 starts at (160, 32). The half-texel
  // inset below keeps the sampled range inside the cell.
  const float col = float(glyph % 8) * 32.0f, row = float(glyph / 8) * 32.0f;
  panel_scaled_rect(canvas, x, y, x + 16, y + 16, col + 0.5f, row + 0.5f, col + 31.5f, row + 31.5f, kPanelWhite);
}

void gkDrawScopeValue(World& world, const OverlayCanvas& canvas, float y, std::int32_t label, float value) {
  gkDrawScopeNumber(world, canvas, 384, y, label);
  gkDrawScopeNumber(world, canvas, 400, y, 13);
  gkDrawScopeNumber(world, canvas, 416, y, 17);
  if (value < 0) {
    gkDrawScopeNumber(world, canvas, 432, y, 15);
    // The sign is already drawn, and a positive value keeps the remainders below from turning
    // negative.
    value = -value;
  }
  // NaN or a value too large for an integer becomes -1, which stays -1 after % 10 and is then
  // refused by gkDrawScopeNumber.
  auto digit = [](float v) { return std::isnan(v) || std::fabs(v) >= 2147483648.0f ? -1 : std::int32_t(v); };
  // Digits are truncated and leading zeros are drawn: 57.9 shows as 0, 5, 7.
  gkDrawScopeNumber(world, canvas, 448, y, digit(value / 100.0f));
  gkDrawScopeNumber(world, canvas, 464, y, digit(value / 10.0f) % 10);
  gkDrawScopeNumber(world, canvas, 480, y, digit(value) % 10);
}

void gkDraw134(World& world, SceneRaster& raster, const EffectSprite& work) {
  const SceneTexture* image = panel_image(world, 44, 0);
  // There is no return here, so the two untextured arrows are still submitted without the image.
  if (!image) world.report("gkDraw134: Texturgruppe 44 (sys->ef_tn[44]) nicht geladen");
  ScreenBatch batch(raster);
  const OverlayCanvas canvas = batch.canvas(image, false);
  emit_textured_quad(canvas, panel_quad(kGrabberRows[0]), kPanelWhite);
  // The level fills both alpha and green over full red: 128 gives 0x80FF8000. The vertices are
  // taken by value so that the colour can be set on them.
  auto arrow = [&](CanvasVertex a, CanvasVertex b, CanvasVertex c, float level) {
    const std::uint32_t k = panel_byte(level);
    a.colour = b.colour = c.colour = k << 24 | 0xFF0000u | k << 8;
    draw_canvas_triangle(canvas, a, b, c, false);
  };
  arrow({320, 336}, {304, 360}, {336, 360}, work.wy);
  arrow({216, 412}, {240, 396}, {240, 428}, work.wx);
  for (int lamp = 0; lamp < 7; ++lamp) {
    // The gauge is read as a signed byte and the product wraps at 256: 17 gives full alpha 255, 18
    // gives 14.
    const std::uint32_t alpha = std::uint32_t(std::int32_t(std::int8_t(work.gauge[lamp])) * 15) & 0xFFu;
    emit_textured_quad(canvas, panel_quad(kGrabberRows[1 + lamp]), alpha << 24 | 0xFFFFFFu);
  }
  batch.draw();
}

void gkDraw137(World& world, SceneRaster& raster, const EffectSprite& work) {
  const SceneTexture* image = panel_image(world, 440, 0);
  if (!image) {
    world.report("gkDraw137: Texturgruppe 440 (sys->ef_tn[440]) nicht geladen");
    return;
  }
  ScreenBatch batch(raster);
  const OverlayCanvas canvas = batch.canvas(image, false);
  // Five translucent strips, each 95 units high on a 96 pitch, go down first so that frame, arrows
  // and digits lie over them.
  for (int i = 0; i < 5; ++i)
    panel_scaled_rect(canvas, 0, float(96 * i), 640, float(96 * i + 95), 0.5f, 64.5f, 4.25f, 255.25f, 0x90FFFFFFu);
  for (const PanelLayoutRow& row : kScopeFrame) emit_textured_quad(canvas, panel_quad(row), 0xC0FFFFFFu);
  // Only the arrow whose number equals ct3 is lit; a value outside 0..3 leaves all four dark.
  for (int k = 0; k < 4; ++k)
    emit_textured_quad(canvas, panel_quad(kScopeArrows[k]), k == work.ct3 ? 0xC0FF1010u : 0x80101010u);
  gkDrawScopeNumber(world, canvas, 144, 352, 10);
  gkDrawScopeNumber(world, canvas, 160, 352, 11);
  gkDrawScopeNumber(world, canvas, 176, 352, 17);
  // The angle counts 65536 units to a full turn. A field of 10 degrees reads as 100, 45 degrees as
  // about 50 and 80 degrees as about 0.
  const float fov = float(world.cut_override.fov);
  const float zoom = 100.0f - (fov * 360.0f / 65536.0f - 10.0f) * 1.4285715f;
  const auto hundreds = std::int32_t(zoom / 100.0f), tens = std::int32_t(zoom / 10.0f), units = std::int32_t(zoom);
  gkDrawScopeNumber(world, canvas, 208, 352, hundreds);
  gkDrawScopeNumber(world, canvas, 224, 352, tens % 10);
  gkDrawScopeNumber(world, canvas, 240, 352, units % 10);
  gkDrawScopeValue(world, canvas, 352, 12, work.vx - 22.0f);
  gkDrawScopeValue(world, canvas, 384, 14, work.vy - 226.0f);
  batch.draw();
}

void gkDraw138(World& world, SceneRaster& raster, const EffectSprite& work) {
  // Leaves before anything is listed, so these two rooms get the report and no panel.
  if (world.stage == 9 && (world.room == 5 || world.room == 6)) {
    world.report("gkDraw138: Ps2_ice_flag (Ps2AddOT >> 12 je Textur-Gindex) ohne nativen Texturindex");
    return;
  }
  const SceneTexture* images[4] = {};
  for (std::size_t k = 0; k < 4; ++k) images[k] = panel_image(world, 441, k);
  // Testing the last image is enough, because panel_image returns number 3 only when the group
  // holds at least four.
  if (!images[3]) {
    world.report("gkDraw138: Texturgruppe 441 (sys->ef_tn[441] .. +3) nicht geladen");
    return;
  }
  PouringList list;
  // Set ahead of the first add, which already needs them for its key.
  list.near_clip = world.cut_view_values[kCutClipRange];
  list.far_clip = world.cut_view_values[kCutClipRange + 1];
  const float g0 = work.bpx, g1 = work.bpy, g2 = work.bpz;
  // 1. background, 2. table items 0..4.
  list.add(-3.0f, 3).draw = PouringDraw::background;
  // The tiny steps from -1.968 through -1.967 to -1.966 layer the panel: with clips 1 and 65535
  // the keys are 2081, 2082 and 2083, so this set lies lowest and the marker on top.
  for (int k = 0; k < 5; ++k) list.quad(-1.968f, 0, panel_quad(kPouringRows[k]));
  // 3. bars.
  const float c = g2 > 1 ? 410.0f - 10.0f * g2 : 440.0f - 44.0f * g2;
  // A bar grows upwards from y 150; gauge 3 puts its other end at 147 - 54 = 93.
  list.bar(266, 150, 147.0f - 18.0f * g0);
  list.bar(430, 150, 147.0f - 18.0f * g1);
  // The third bar disappears at 0, while the first two keep a short stub from 150 to 147. Its end
  // `c` is 418 for 0.5 and 390 for 2, and also places its label.
  if (g2 > 0) list.bar(264, 440, c);
  // 4. labels of the gauges above 0.
  const float label_at[3][2] = {{266, 147.0f - 18.0f * g0}, {430, 147.0f - 18.0f * g1}, {266, c}};
  const float gauges[3] = {g0, g1, g2};
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t k = work.gauge[i];
    // Labels are stacked 12 texels apart, so k 2 reads v 101..111; a number above 8 has no label
    // row.
    if (!(gauges[i] > 0) || k > 8) continue;
    list.quad(-3.9f, 0, panel_box(label_at[i][0], label_at[i][1], 0, -12, 112, 12, 0, 77 + 12 * k, 56, 87 + 12 * k));
  }
  // 5. table items 5..11, 6. step icons and the step mark.
  for (int k = 5; k < 12; ++k) list.quad(-1.967f, 1, panel_quad(kPouringRows[k]));
  const float step_at[3][2] = {{139, 164}, {304, 164}, {472, 164}};
  // Gauges 15..17 hold the three step numbers, each setting both the icon and its brightness.
  for (int i = 0; i < 3; ++i) {
    const std::int32_t s = work.gauge[15 + i];
    pouring_step_icon(list, -1.967f, step_at[i][0], step_at[i][1], s, pouring_step_colour(s));
  }
  // A mark above 3 draws nothing; mark 1 reads v 56..112 of image 2.
  const std::int32_t mark = work.gauge[18];
  if (mark <= 3)
    list.quad(-1.967f, 2, panel_box(454, 353, 0, 0, 44, 28, 0, 56 * mark, 88, 56 * mark + 56),
              pouring_step_colour(mark));
  // 7. the pulsing marker.
  if (work.mode0 == 1) {
    // The sine swings the grey level between 1 and 255, so the marker never turns fully black.
    const float level = angle_sin(work.wk8) * 127.0f + 128.0f;
    pouring_step_icon(list, -1.966f, work.px, work.py, 4, panel_grey(std::int32_t(level)));
  }
  // Far items first; equal keys keep their order. Sorted by insertion: the
  // library's stable sort takes a heap buffer for each frame's short list.
  std::array<PouringItem*, 32> order{};
  // Sorting pointers leaves the items in place; nothing may be added to the list from here on, or
  // it would be missing from the order.
  for (std::size_t k = 0; k < list.size; ++k) order[k] = &list.items[k];
  // An item moves forward only past a strictly larger key. With clips 1 and 65535 the bars (1023)
  // and labels (1050) thus end up before the background (1365), although they were added after it.
  for (std::size_t k = 1; k < list.size; ++k)
    for (std::size_t j = k; j > 0 && order[j]->key < order[j - 1]->key; --j) std::swap(order[j], order[j - 1]);
  ScreenBatch batch(raster);
  for (std::size_t k = 0; k < list.size; ++k) {
    const PouringItem& item = *order[k];
    // Neighbouring items may use different images, so the canvas is chosen anew for each one.
    const OverlayCanvas canvas = batch.canvas(images[item.image], true);
    switch (item.draw) {
      case PouringDraw::background: overlay_full_screen(canvas); break;
      case PouringDraw::bar: overlay_bar(canvas, item.bar[0], item.bar[1], item.bar[2]); break;
      case PouringDraw::quad: emit_textured_quad(canvas, item.quad, item.colour); break;
    }
  }
  batch.draw();
}

}  // namespace orvek
