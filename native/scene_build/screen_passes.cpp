// The screen polygons and screen sprites of the effect works, the letterbox
// and the panel dispatch with the mirror's second run.
#include "scene_build/screen_passes.h"

#include <string>

#include "render/scene_raster.h"
#include "render/screen_raster.h"
#include "scene_build/effect_panels.h"
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

// Draws the two-dimensional part of the effects: plain polygons, textured sprites, and panels
// chosen by work id. The passes walk the world's effect slots, filter them with shared tests,
// collect triangles through a ScreenBatch and finish with its draw call.
// World::draw_mirror_effects draws the panels once and, with an active mirror, runs polygons,
// sprites and panels a second time. The second_pass argument leaves out works whose draw flag
// excludes them from mirrors.
constexpr std::uint32_t kScreenEffectsShown = 0x10;    // ts_flg: effects are displayed
constexpr std::uint32_t kScreenMirrorDrawn = 0x4000;   // gm_flg: a mirror pass is being drawn
constexpr std::uint32_t kScreenHidden = 0x1000000;     // flg, flg2
constexpr std::uint32_t kScreenRunning = 0x1;          // flg
constexpr std::uint32_t kScreenPointSampled = 0x20000000;  // flg
constexpr std::uint8_t kScreenNoMirror = 0x40;         // draw_flg
constexpr std::int32_t kScreenBlendSource = 8, kScreenBlendInverse = 6;

bool screen_effects_shown(const World& world) { return (world.ts_flg & kScreenEffectsShown) != 0; }

// Either flag word is enough to hide a work.
bool screen_work_hidden(const EffectSprite& w) { return ((w.flg | w.flg2) & kScreenHidden) != 0; }

// Left out of the mirror's run (and of any pass while a mirror is drawn).
bool screen_not_mirrored(const World& world, const EffectSprite& w, bool second_pass) {
  return (w.draw_flg & kScreenNoMirror) && (second_pass || (vm_word(world, kGmFlg) & kScreenMirrorDrawn));
}

// The triangles (0, 1, 2) and, for four corners, (1, 3, 2).
template <typename Corner, typename Draw>
void screen_corner_triangles(const Corner* c, std::int32_t n, Draw&& draw) {
  // Both triangles share the edge from corner 1 to corner 2 and have the same winding. The fourth
  // corner is read only when n is 4; the callers let through only 3 or 4.
  draw(c[0], c[1], c[2]);
  if (n == 4) draw(c[1], c[3], c[2]);
}

// The panels of the live, running works, by id; `second_run` is the
// mirror's, which has no second drawing of panel 134.
void screen_draw_panels(World& world, SceneRaster& raster, bool second_run) {
  for (EffectSlot& slot : world.eff) {
    // A slot must pass the skip test, have run in this tick and have its running bit set, so a
    // work that is merely present draws no panel.
    if (screen_pass_skips(slot) || !slot.slot_bytes[kSlotRanThisTick] || !(slot.sprite.flg & kScreenRunning)) continue;
    EffectSprite& w = slot.sprite;
    // Other ids have no panel here. Panel 21 takes nothing from its work, so its picture is the
    // same for any slot.
    switch (w.id) {
      case 21: gkDraw021(world, raster); break;
      case 134:
        if (second_run)
          world.report("game:427 Spiegel-gkDrawEffect: gkDraw134 zweiter Zeichenlauf (aspd/jno) nicht portiert");
        else
          gkDraw134(world, raster, w);
        break;
      case 137: gkDraw137(world, raster, w); break;
      case 138: gkDraw138(world, raster, w); break;
      default: break;
    }
  }
}

}  // namespace

// Shared by all three passes, so a skipped slot yields no polygon, sprite or panel.
bool screen_pass_skips(const EffectSlot& slot) { return slot.slot_flag || slot.slot_tail[kSlotHiddenByte]; }

void World::draw_effects_2d(SceneRaster& raster, bool second_pass) {
  if (!screen_effects_shown(*this)) return;
  ScreenBatch batch(raster);
  const ScreenTarget target = batch.target();
  for (const EffectSlot& slot : eff) {
    const EffectSprite& w = slot.sprite;
    if (screen_pass_skips(slot) || !w.draw2d_poly || screen_work_hidden(w) || screen_not_mirrored(*this, w, second_pass))
      continue;
    // Other corner counts draw nothing and are not reported.
    if (w.vtx_n != 3 && w.vtx_n != 4) continue;
    screen_corner_triangles(w.vtx2d, w.vtx_n, [&](const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
      fill_screen_triangle(target, a, b, c);
    });
  }
  // Called once after the loop, so all polygons of the pass go out in one batch, in slot order.
  batch.draw();
}

void gkDrawTrsEffect2D(World& world, SceneRaster& raster, bool second_pass) {
  if (!screen_effects_shown(world)) return;
  ScreenBatch batch(raster);
  CoverageTarget target;
  // Copies the screen part of the batch's target; texture and sampling are then set anew for each
  // work before its triangles are rasterized.
  static_cast<ScreenTarget&>(target) = batch.target();
  for (const EffectSlot& slot : world.eff) {
    const EffectSprite& w = slot.sprite;
    if (screen_pass_skips(slot) || !w.draw2d_tex || screen_work_hidden(w) || w.tex_id < 0 ||
        screen_not_mirrored(world, w, second_pass))
      continue;
    // Only source 8 with destination 6 is drawn. Another pair is reported and the work skipped,
    // rather than drawn with the wrong blending.
    if (w.blend_src != kScreenBlendSource || w.blend_dst != kScreenBlendInverse) {
      world.report("gkDrawTrsEffect2D: Blendpaar " + std::to_string(w.blend_src) + "/" + std::to_string(w.blend_dst) +
                   " ohne nativen Schirmpfad");
      continue;
    }
    const auto group = world.effect_textures.find(static_cast<std::uint32_t>(w.tex_id));
    // The negative picture number is ruled out before the cast to an unsigned size. A missing
    // group or picture costs only this work; the loop goes on.
    if (group == world.effect_textures.end() || w.ani_ct < 0 || std::size_t(w.ani_ct) >= group->second.size()) {
      world.report("gkGetGidx: Texturgruppe " + std::to_string(w.tex_id) + " Bild " + std::to_string(w.ani_ct) +
                   " (sys->ef_tn) nicht geladen");
      continue;
    }
    const SceneTexture& image = group->second[std::size_t(w.ani_ct)];
    // An empty image is passed over without a report.
    if (image.width == 0 || image.height == 0 || (w.vtx_n != 3 && w.vtx_n != 4)) continue;
    target.texture = &image;
    target.point_sampling = (w.flg & kScreenPointSampled) != 0;
    CanvasVertex corners[4];
    // All four corners are copied even for a triangle, whose fourth is then not used.
    for (int k = 0; k < 4; ++k) corners[k] = {w.vtx[k].x, w.vtx[k].y, w.vtx[k].u, w.vtx[k].v, w.vtx[k].colour};
    screen_corner_triangles(corners, w.vtx_n, [&](const CanvasVertex& a, const CanvasVertex& b, const CanvasVertex& c) {
      coverage_raster_triangle(target, a, b, c);
    });
  }
  batch.draw();
}

void World::draw_mirror_effects(SceneRaster& raster, bool render_texture) {
  if (!screen_effects_shown(*this)) return;
  // This first run happens with or without a mirror; what follows is the mirror's share.
  screen_draw_panels(*this, raster, false);
  if (!mirror_active()) return;
  // For a render texture the whole second run is replaced by a report, panels included.
  if (render_texture) {
    report("game:427 Spiegel-gkDrawEffect bei gm_flg 0x100: 2D-Listen nach gkDrawFullScreenRenderTexture ohne Hostpfad");
    return;
  }
  // Polygons come first, then sprites, then panels, so the later ones land on top where they
  // overlap.
  draw_effects_2d(raster, true);
  gkDrawTrsEffect2D(*this, raster, true);
  screen_draw_panels(*this, raster, true);
}

void gkDraw021(World&, SceneRaster& raster) {
  // Both colours are black and differ only in the top byte, so a fade between them changes opacity
  // and not hue.
  constexpr std::uint32_t kOpaque = 0xFF000000u, kClear = 0x00000000u;
  ScreenBatch batch(raster);
  const OverlayCanvas canvas = batch.canvas(nullptr, false);
  // Each band is two triangles sharing the diagonal from top left to bottom right. Texture
  // coordinates are zero because the canvas is made without an image.
  auto band = [&](float top, float bottom, std::uint32_t top_colour, std::uint32_t bottom_colour) {
    const CanvasVertex lt{0, top, 0, 0, top_colour}, rt{640, top, 0, 0, top_colour};
    const CanvasVertex rb{640, bottom, 0, 0, bottom_colour}, lb{0, bottom, 0, 0, bottom_colour};
    draw_canvas_triangle(canvas, lt, rt, rb, false);
    draw_canvas_triangle(canvas, lt, rb, lb, false);
  };
  band(-40, 40, kOpaque, kOpaque);
  band(40, 104, kOpaque, kClear);
  band(440, 520, kOpaque, kOpaque);
  band(376, 440, kClear, kOpaque);
  batch.draw();
}

}  // namespace orvek
