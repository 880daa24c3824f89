// The screen passes over a finished frame on a bare World: which works the
// polygon and sprite passes leave alone, their reports, the letterbox, the
// mirror's second run, the panels' glyphs and order, the thermometer and the
// monitor picture's resample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "effects/effect_mirror_state.h"
#include "effects/effect_screen_grid.h"
#include "fixtures/bare_world.h"
#include "fixtures/screen_pass_world.h"
#include "render/scene_raster.h"
#include "scene_build/effect_panels.h"
#include "scene_build/render_texture_pass.h"
#include "scene_build/screen_passes.h"

namespace {

using namespace orvek;

// Fills a 640-wide frame with one grey, draws effects into it and judges the result by the pixels
// that are no longer grey and by the messages collected in world.diagnostics. The usual path is to
// build a ScreenPassWorld, set up slots with polygon() and sprite(), load images with image(), and
// then run passes() or call one panel function directly. Slots and images have to be in place
// before the drawing call. The mirror plane lives in shared state outside the world, so the test
// that changes it writes the old value back at its end. The last tests hand whole frames to the
// render texture and the warp grid.
constexpr std::uint32_t kGrey = 0xFF808080u;

// The pass world with four effect slots over a grey frame.
struct ScreenPassWorld : fixtures::ScreenPassBase {
  ScreenPassWorld() {
    // polygon(n) and sprite(n) index this vector without growing it, so n stays below 4 unless a
    // test resizes it first.
    world.eff.resize(4);
    clear();
  }
  // A test that draws twice calls this in between, so that pixels left by the first drawing cannot
  // pass for the second.
  void clear() { std::fill(raster.color.begin(), raster.color.end(), kGrey); }
  // The row stride is fixed at 640 and nothing is range-checked, so this suits a 640-wide frame
  // alone. Pixel (150, 150) is entry 150 * 640 + 150 = 96150.
  std::uint32_t pixel(int x, int y) const { return raster.color[std::size_t(y) * 640 + std::size_t(x)]; }
  // A pixel drawn in exactly kGrey counts as untouched, so the works under test use colours that
  // do not land on that value.
  std::size_t changed() const {
    return std::size_t(std::count_if(raster.color.begin(), raster.color.end(), [](std::uint32_t c) { return c != kGrey; }));
  }
  // A live half-transparent white screen polygon over (100, 100)-(200, 200).
  EffectSlot& polygon(std::size_t n) {
    // The returned reference points into world.eff and dies with a later resize, so a test that
    // needs more slots resizes before it calls this.
    EffectSlot& slot = world.eff[n];
    slot.sprite.flg = 1;
    slot.sprite.draw2d_poly = 1;
    slot.sprite.vtx_n = 4;
    // The corners run left to right, then top to bottom, as in a triangle strip; the second and
    // third corner are the diagonal both triangles share.
    const float xy[4][2] = {{100, 100}, {200, 100}, {100, 200}, {200, 200}};
    for (int k = 0; k < 4; ++k) slot.sprite.vtx2d[k] = {xy[k][0], xy[k][1], 0x80FFFFFFu};
    return slot;
  }
  // A textured screen sprite of group 50 over the same square.
  EffectSlot& sprite(std::size_t n) {
    EffectSlot& slot = world.eff[n];
    slot.sprite.flg = 1;
    slot.sprite.draw2d_tex = 1;
    // The image itself is not loaded here: without a matching image(50, ...) call the sprite pass
    // reports the group as not loaded and draws nothing.
    slot.sprite.tex_id = 50;
    slot.sprite.vtx_n = 4;
    // Each row is x, y, u, v, so the whole image is stretched once over the square.
    const float c[4][4] = {{100, 100, 0, 0}, {200, 100, 1, 0}, {100, 200, 0, 1}, {200, 200, 1, 1}};
    for (int k = 0; k < 4; ++k) slot.sprite.vtx[k] = {c[k][0], c[k][1], 0, c[k][2], c[k][3], 0xFFFFFFFFu};
    return slot;
  }
  // Repeated calls for one group append, so the first call makes image 0 and the second image 1.
  // Group 441 relies on this to get its four images in order.
  void image(std::uint32_t group, std::uint32_t w, std::uint32_t h, std::uint32_t texel) {
    SceneTexture t;
    t.width = w, t.height = h;
    t.pixels = make_texture_pixels(TexturePixels(std::size_t(w) * h, texel));
    world.effect_textures[group].push_back(t);
  }
  // The mirror's run comes last because it draws over what the first two passes left; the expected
  // 223 in the mirror test depends on that order.
  void passes() {
    world.draw_effects_2d(raster, false);
    gkDrawTrsEffect2D(world, raster, false);
    world.draw_mirror_effects(raster, false);
  }
};

// apply is a plain function pointer, so a case's lambda cannot capture anything and gets the world
// and the slot as arguments.
struct SkipCase {
  const char* name;
  void (*apply)(ScreenPassWorld&, EffectSlot&);
  bool sprite_only = false;
};

TEST(ScreenPasses, WorksThePassesLeaveAloneDrawNothingAndReportNothing) {
  // Each case spoils one condition of a work that would otherwise draw, so a changed pixel points
  // straight at the condition that was ignored.
  const SkipCase cases[] = {
      {"retired slot", [](ScreenPassWorld&, EffectSlot& s) { s.slot_flag = 1; }},
      {"slot hidden byte", [](ScreenPassWorld&, EffectSlot& s) { s.slot_tail[kSlotHiddenByte] = 1; }},
      {"flg hidden", [](ScreenPassWorld&, EffectSlot& s) { s.sprite.flg |= 0x1000000; }},
      {"flg2 hidden", [](ScreenPassWorld&, EffectSlot& s) { s.sprite.flg2 = 0x1000000; }},
      {"draw_flg 0x40 while a mirror is drawn",
       [](ScreenPassWorld& p, EffectSlot& s) {
         // The case needs both values. With draw_flg 0x40 alone the work is still drawn once, as
         // the 191 in the mirror test shows.
         s.sprite.draw_flg = 0x40;
         p.vm.flags.word0(kGmFlg) = 0x4000;
       }},
      {"vtx_n 5", [](ScreenPassWorld&, EffectSlot& s) { s.sprite.vtx_n = 5; }},
      {"effects not shown", [](ScreenPassWorld& p, EffectSlot&) { p.world.ts_flg = ~0x10u; }},
      {"tex_id below 0", [](ScreenPassWorld&, EffectSlot& s) { s.sprite.tex_id = -1; }, true},
      {"zero-sized image", [](ScreenPassWorld& p, EffectSlot&) { p.world.effect_textures[50][0].width = 0; }, true},
  };
  for (const bool textured : {false, true}) {
    {
      // This is the control for the loop below, where zero changed pixels would prove nothing if
      // the work never drew. The square covers about 100 * 100 = 10000 pixels, and the bound of
      // 9000 leaves room for the edge rules.
      ScreenPassWorld p;  // the work as it is draws
      textured ? (void)p.sprite(1) : (void)p.polygon(1);
      p.image(50, 4, 4, 0xFF00FF00u);
      p.passes();
      EXPECT_GT(p.changed(), 9000u) << textured;
    }
    for (const SkipCase& c : cases) {
      // These cases alter the texture id or the image, and polygon() sets up neither.
      if (c.sprite_only && !textured) continue;
      ScreenPassWorld p;
      // The image has to exist before apply runs, because the zero-sized case reaches into
      // effect_textures[50][0].
      p.image(50, 4, 4, 0xFF00FF00u);
      EffectSlot& slot = textured ? p.sprite(1) : p.polygon(1);
      c.apply(p, slot);
      p.passes();
      EXPECT_EQ(p.changed(), 0u) << c.name << (textured ? " (sprite)" : " (polygon)");
      EXPECT_TRUE(p.world.diagnostics.empty()) << c.name;
    }
  }
}

// Three slots carry one fault each: a blend source of 2, a group that was never loaded, and image
// 1 of a group that holds only image 0. The fourth slot stays empty.
TEST(ScreenPasses, SpriteFaultsAreReportedOnceAndSkipped) {
  ScreenPassWorld p;
  p.sprite(0).sprite.blend_src = 2;
  p.sprite(1).sprite.tex_id = 51;
  p.sprite(2).sprite.ani_ct = 1;
  p.image(50, 4, 4, 0xFF00FF00u);
  // Three frames meet the same faults again, and the diagnostics must still hold just the three
  // texts, since a repeated text adds no entry.
  for (int frame = 0; frame < 3; ++frame) p.passes();
  EXPECT_EQ(p.changed(), 0u);
  const std::set<std::string, std::less<>> expected = {
      "gkDrawTrsEffect2D: Blendpaar 2/6 ohne nativen Schirmpfad",
      "gkGetGidx: Texturgruppe 51 Bild 0 (sys->ef_tn) nicht geladen",
      "gkGetGidx: Texturgruppe 50 Bild 1 (sys->ef_tn) nicht geladen",
  };
  // The whole set is compared, so an unexpected extra message fails the test as surely as a
  // missing one.
  EXPECT_EQ(p.world.diagnostics, expected);
}

TEST(ScreenPasses, TheMirrorDrawsScreenPolygonsASecondTime) {
  const NJS_PLANE kept = effect_mirror_state().plane;
  // The plane passes through (0, 0, -50) with its normal along z. It keeps clear of the origin
  // because a plane through the origin yields no mirror.
  effect_mirror_state().plane = {0, 0, -50, 0, 0, 1};
  for (const bool no_mirror : {false, true}) {
    ScreenPassWorld p;
    p.vm.flags.word0(kStFlg) = 0x100;
    // Checked first, because a polygon drawn once would say nothing about draw_flg if the mirror
    // were not active.
    ASSERT_TRUE(p.world.mirror_active());
    p.polygon(0).sprite.draw_flg = no_mirror ? 0x40 : 0;
    p.passes();
    // Half white over grey once gives 0xC0 (truncated 191), twice 223.
    EXPECT_EQ(p.pixel(150, 150) & 0xFF, no_mirror ? 191u : 223u) << no_mirror;
  }
  // Panel 134 has no second drawing: it is reported instead.
  ScreenPassWorld p;
  // This is a new world, so the mirror flag has to be set again.
  p.vm.flags.word0(kStFlg) = 0x100;
  EffectSlot& grabber = p.world.eff[0];
  grabber.sprite.id = 134;
  grabber.sprite.flg = 1;
  p.passes();
  EXPECT_TRUE(p.world.diagnostics.contains(
      "game:427 Spiegel-gkDrawEffect: gkDraw134 zweiter Zeichenlauf (aspd/jno) nicht portiert"));
  // passes() hands over false here, so the branch for true is reached by a direct call.
  p.world.draw_mirror_effects(p.raster, true);
  EXPECT_TRUE(p.world.diagnostics.contains(
      "game:427 Spiegel-gkDrawEffect bei gm_flg 0x100: 2D-Listen nach gkDrawFullScreenRenderTexture ohne Hostpfad"));
  effect_mirror_state().plane = kept;
}

// At height 480 the scale s is 2: rows 0 to 39 and 440 to 479 are black, rows 40 to 103 and 376 to
// 439 fade, and the rows between keep the frame. At height 240 each bound is halved.
TEST(ScreenPasses, LetterboxBarsScaleWithTheFrame) {
  for (const int height : {480, 240}) {
    fixtures::BareWorld bare;
    SceneRaster raster(height * 4 / 3, height);
    // On a white frame the low byte reads directly as brightness: 255 is untouched and 0 is
    // covered.
    std::fill(raster.color.begin(), raster.color.end(), 0xFFFFFFFFu);
    gkDraw021(bare.world, raster);
    const int width = raster.width;
    auto row = [&](int y) { return raster.color[std::size_t(y) * std::size_t(width) + 7] & 0xFF; };
    const int s = height / 240;  // 2 at 640 x 480
    for (int y = 0; y < 20 * s; ++y) EXPECT_EQ(row(y), 0u) << height << " row " << y;
    for (int y = 220 * s; y < height; ++y) EXPECT_EQ(row(y), 0u) << height << " row " << y;
    // The fades are checked for direction and not for exact values, so a step may repeat a
    // brightness but must not turn back.
    for (int y = 20 * s + 1; y < 52 * s; ++y) EXPECT_GE(row(y), row(y - 1)) << height << " fade row " << y;
    for (int y = 188 * s; y < 220 * s; ++y) EXPECT_LE(row(y), row(y - 1)) << height << " fade row " << y;
    // The last fade row is almost white, which rules out a visible jump to the untouched middle.
    EXPECT_GT(row(52 * s - 1), 240u);
    EXPECT_EQ(row(120 * s), 255u);
    // Every pixel of a row is alike.
    for (int y = 0; y < height; ++y)
      EXPECT_EQ(raster.color[std::size_t(y) * std::size_t(width)], raster.color[std::size_t(y + 1) * std::size_t(width) - 1]);
  }
}

// Group 440's image: each 32 x 32 glyph cell (column c % 8, row c / 8) in
// its own colour.
std::uint32_t scope_cell_colour(int glyph) { return 0xFF000000u | std::uint32_t(glyph * 12 + 8) << 16 | 0x40u; }

TEST(ScreenPanels, TheScopeShowsItsValuesAndZoom) {
  ScreenPassWorld p;
  SceneTexture t;
  t.width = t.height = 256;
  TexturePixels texels(256 * 256, 0xFF000000u);
  // Glyph 17 sits in column 1 of row 2, so it fills texels x 32 to 63 and y 64 to 95 with red 17 *
  // 12 + 8 = 212.
  for (int glyph = 0; glyph < 18; ++glyph)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) texels[std::size_t(glyph / 8 * 32 + y) * 256 + std::size_t(glyph % 8 * 32 + x)] = scope_cell_colour(glyph);
  t.pixels = make_texture_pixels(texels);
  p.world.effect_textures[440].push_back(t);
  // Finds which glyph was drawn with its top left corner at (x, y) by comparing the red byte 8
  // pixels further in. Glyph 17's 212 arrives as 127 * 212 / 128 = 210. The frame's grey, red 128,
  // matches none, since glyph 10 gives 127 and glyph 11 gives 138, so a bare spot returns -1.
  auto glyph_at = [&](int x, int y) -> int {
    const std::uint32_t c = p.pixel(x + 8, y + 8);
    for (int g = 0; g < 18; ++g) {
      const std::uint32_t want = scope_cell_colour(g);
      // White corners modulate by 127 / 128.
      if ((c >> 16 & 0xFF) == std::uint32_t(127.0f * float(want >> 16 & 0xFF) / 128.0f)) return g;
    }
    return -1;
  };
  EffectSprite w;
  w.vx = 10;   // 10 - 22 = -12
  w.vy = 300;  // 300 - 226 = 74
  struct ZoomCase {
    float degrees;
    int digits[3];
  };
  // A view of 10 degrees must read 100 and one of 80 degrees 000, so the number falls as the angle
  // widens.
  for (const ZoomCase& z : {ZoomCase{10, {1, 0, 0}}, ZoomCase{80, {0, 0, 0}}}) {
    p.clear();
    // Angles count 65536 to the full turn, rounded to the nearest: 10 degrees becomes 1820 and 80
    // degrees 14564.
    p.world.cut_override.fov = std::int32_t(z.degrees * 65536.0f / 360.0f + 0.5f);
    gkDraw137(p.world, p.raster, w);
    EXPECT_EQ(glyph_at(144, 352), 10);
    EXPECT_EQ(glyph_at(176, 352), 17);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(glyph_at(208 + 16 * k, 352), z.digits[k]) << z.degrees;
  }
  // Three label glyphs come first, then 15 as the minus, then the digits of 12 padded to three
  // places.
  const int pan[] = {12, 13, 17, 15, 0, 1, 2};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(glyph_at(384 + 16 * k, 352), pan[k]) << k;
  const int tilt[] = {14, 13, 17};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(glyph_at(384 + 16 * k, 384), tilt[k]) << k;
  // Column 432 is 384 + 3 * 16, the place of the sign in the row above. It carries no minus here
  // and the digits still start at 448, so both rows line up.
  EXPECT_NE(glyph_at(432, 384), 15);  // no minus for 74
  for (int k = 0; k < 3; ++k) EXPECT_EQ(glyph_at(448 + 16 * k, 384), (k == 0 ? 0 : k == 1 ? 7 : 4));
  EXPECT_TRUE(p.world.diagnostics.empty());
  // A glyph outside the table is reported and skipped.
  gkDrawScopeNumber(p.world, overlay_canvas(p.raster, &p.world.effect_textures[440][0], false), 0, 0, 18);
  EXPECT_TRUE(p.world.diagnostics.contains("gkDrawScopeNumber: Zeichen ausserhalb uv_tab"));
}

TEST(ScreenPanels, PouringBackgroundComesAfterBarsAndLabels) {
  // Far items first: bars (-4), labels (-3.9), background (-3), the rest.
  const float near_clip = 2, far_clip = 20000;
  EXPECT_LT(panel_depth_key(near_clip, far_clip, -4), panel_depth_key(near_clip, far_clip, -3.9f));
  EXPECT_LT(panel_depth_key(near_clip, far_clip, -3.9f), panel_depth_key(near_clip, far_clip, -3));
  EXPECT_LT(panel_depth_key(near_clip, far_clip, -3), panel_depth_key(near_clip, far_clip, -1.968f));
  // Both depths lie nearer than the near clip of 2 and share one key, as two items that must keep
  // their order among themselves.
  EXPECT_EQ(panel_depth_key(near_clip, far_clip, -1.968f), panel_depth_key(near_clip, far_clip, -1.966f));
  EXPECT_EQ(panel_depth_key(near_clip, far_clip, -1.0f), 4095);

  ScreenPassWorld p;
  const std::uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF808080u};
  // One opaque colour per image tells which image a pixel came from: red is image 0 and grey image
  // 3.
  for (std::uint32_t c : colours) p.image(441, 256, 256, c);
  EffectSprite w;
  w.bpx = 3;  // bar 0 from 150 up to 93, under the opaque background
  p.world.cut_view_values[0] = 2, p.world.cut_view_values[1] = 20000;
  gkDraw138(p.world, p.raster, w);
  // White corners scale a texel by 127 / 128 here too: 0x80 becomes 0x7F, and 0xFF becomes 127 *
  // 255 / 128 = 253, which is 0xFD.
  EXPECT_EQ(p.pixel(300, 148), 0xFF7F7F7Fu);  // the background's grey over the bar
  EXPECT_EQ(p.pixel(100, 40), 0xFFFD0000u);   // table item 0 over the background
  EXPECT_TRUE(p.world.diagnostics.empty());
  // Three of the four images remain, which is enough to make the panel report the group.
  p.world.effect_textures[441].pop_back();
  gkDraw138(p.world, p.raster, w);
  EXPECT_TRUE(p.world.diagnostics.contains("gkDraw138: Texturgruppe 441 (sys->ef_tn[441] .. +3) nicht geladen"));
}

TEST(ScreenPanels, ThermometerSkipsABadDigitAndPulsesTheConfirmCursor) {
  ScreenPassWorld p;
  p.image(42, 256, 256, 0xFFFFFFFFu);
  gkDrawThermometer(p.world, p.raster);
  EXPECT_EQ(p.changed(), 0u);  // not while the dial is closed
  // This bit opens the dial; the call before it drew nothing although the image was loaded.
  p.vm.flags.word0(kStFlg) = 0x40000000u;
  Thermometer& dial = p.world.thermometer;
  // Group 41 has no image, and the report names group 42 whatever number is set.
  p.world.thermometer.ond_tnm = 41;
  gkDrawThermometer(p.world, p.raster);
  EXPECT_TRUE(p.world.diagnostics.contains("gkDrawThermometer: sys->ond_tnm (Texturgruppe 42) nicht geladen"));
  dial.ond_tnm = 42;
  // The digit table has ten entries, so 10 is the first value past its end. Good digits stand on
  // both sides to show that just the bad one is left out.
  dial.digits[0] = 3, dial.digits[1] = 10, dial.digits[2] = 7;
  dial.cursor = 3;
  for (int frame = 0; frame < 3; ++frame) gkDrawThermometer(p.world, p.raster);
  EXPECT_EQ(std::count(p.world.diagnostics.begin(), p.world.diagnostics.end(),
                       "gkDrawThermoNumber: Ziffer ausserhalb uv_tab[10]"),
            1);
  // Each of the three frames adds 4096 to the phase, 12288 in total.
  EXPECT_EQ(dial.cursor_phase, 3 * 4096);
  // Digits 0 and 2 drawn (grey 0xA0808080 over the white panel), digit 1 not.
  EXPECT_NE(p.pixel(256, 170), p.pixel(304, 170));
  // The digits stand 48 pixels apart, at 256, 304 and 352, and x 230 is bare panel, so equality
  // with it means nothing was drawn in the middle.
  EXPECT_EQ(p.pixel(304, 170), p.pixel(230, 170));
  EXPECT_EQ(p.pixel(352, 170), p.pixel(256, 170));
}

// Every pass and panel shares its triangles out to the render threads by
// rows: on 1, 2 and 8 threads each leaves the same frame, over a frame and
// textures of varied bytes (every alpha).
TEST(ScreenPanels, EveryPassDrawsTheSameFrameOnOneTwoAndEightThreads) {
  // The texels depend on index and seed alone, so the three runs start from identical input, while
  // the multiplication spreads differing values over all four bytes.
  auto texture = [](std::uint32_t w, std::uint32_t h, std::uint32_t seed) {
    SceneTexture t;
    t.width = w, t.height = h;
    TexturePixels texels(std::size_t(w) * h);
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = std::uint32_t(i * 0x9E3779B1u + seed) ^ 0x5A5A00u;
    t.pixels = make_texture_pixels(texels);
    return t;
  };
  std::vector<std::vector<std::uint32_t>> frames[3];
  const std::int32_t threads[3] = {1, 2, 8};
  for (int n = 0; n < 3; ++n) {
    ScreenPassWorld p;
    p.raster.render_threads = threads[n];
    for (std::size_t i = 0; i < p.raster.color.size(); ++i) p.raster.color[i] = std::uint32_t(i * 2654435761u) | 0xFF000000u;
    for (std::uint32_t group : {42u, 44u, 440u, 50u}) p.world.effect_textures[group] = {texture(256, 256, group)};
    for (std::uint32_t k = 0; k < 4; ++k) p.world.effect_textures[441].push_back(texture(256, 256, k));
    p.world.cut_view_values[0] = 2, p.world.cut_view_values[1] = 20000;
    // Grown before the loop takes references into the vector: 36 works plus slot 36 for the
    // letterbox.
    p.world.eff.resize(40);
    for (std::size_t k = 0; k < 36; ++k) {  // overlapping sprites and polygons
      EffectSlot& slot = k % 3 ? p.sprite(k) : p.polygon(k);
      // The works lie 90 by 70 apart but measure 130 by 100, so neighbours overlap and a changed
      // drawing order would show. Work 7 spans (100, 75) to (230, 175).
      const float x = float(k % 6) * 90 + 10, y = float(k / 6) * 70 + 5;
      for (int c = 0; c < 4; ++c) {
        slot.sprite.vtx[c].x = slot.sprite.vtx2d[c].x = x + float(c % 2) * 130;
        slot.sprite.vtx[c].y = slot.sprite.vtx2d[c].y = y + float(c / 2) * 100;
        // The step also raises the alpha, from 0x30 for work 0 to 0xE0 for work 35, so the
        // blending is tried at many strengths.
        slot.sprite.vtx[c].colour = slot.sprite.vtx2d[c].colour = 0x30FFC0A0u + std::uint32_t(k) * 0x05030201u;
      }
    }
    p.world.eff[36].sprite.id = 21, p.world.eff[36].sprite.flg = 1;  // the letterbox
    p.vm.flags.word0(kStFlg) = 0x40000000u;
    p.world.thermometer.ond_tnm = 42, p.world.thermometer.cursor = 3;
    EffectSprite w;
    w.bpx = 2, w.bpy = 3, w.bpz = 1, w.mode0 = 1, w.vx = 40, w.vy = 200;
    // The frame is not cleared between steps, so a difference carries on into later snapshots and
    // the first failing step is the one to look at.
    auto keep = [&] { frames[n].push_back(p.raster.color); };
    p.passes(), keep();
    gkDraw134(p.world, p.raster, w), keep();
    gkDraw137(p.world, p.raster, w), keep();
    gkDraw138(p.world, p.raster, w), keep();
    gkDrawThermometer(p.world, p.raster), keep();
  }
  for (int n = 1; n < 3; ++n)
    for (std::size_t step = 0; step < frames[0].size(); ++step)
      EXPECT_TRUE(frames[n][step] == frames[0][step]) << threads[n] << " threads, step " << step;
  // The first panel must really change the frame, or the comparison of its step would be empty.
  EXPECT_NE(frames[0][0], frames[0][1]);
}

TEST(RenderTexture, MonitorResampleMixesRowPairs) {
  // Pixel (x, y) = x | y << 8 | y << 16 | x << 24 (low bytes).
  std::vector<std::uint32_t> frame(640 * 480);
  // A row number needs two bytes: row 478 is 0x1DE and is stored as 0xDE in the second byte and 1
  // in the third.
  for (std::uint32_t y = 0; y < 480; ++y)
    for (std::uint32_t x = 0; x < 640; ++x) frame[y * 640 + x] = (x & 0xFF) | (y & 0xFF) << 8 | (y >> 8) << 16 | 0xFF000000u;
  std::vector<std::uint32_t> out;
  render_texture_resample(frame.data(), 640, 480, out);
  ASSERT_EQ(out.size(), 256u * 256u);
  EXPECT_EQ(out[0], frame[30 * 640]);                     // row 0: row 30, f 0
  EXPECT_EQ(out[5] & 0xFF, 10u);                          // even columns only
  const std::uint32_t a = frame[478 * 640 + 2], b = frame[479 * 640 + 2];
  // Output row 239 lies at 30 + 239 * 1.875 = 478.125, two sixteenths past row 478, hence the
  // weights 14 and 2. Here (222 * 14 + 223 * 2) >> 4 gives 222.
  EXPECT_EQ(out[239 * 256 + 1] >> 8 & 0xFF, ((a >> 8 & 0xFF) * 14 + (b >> 8 & 0xFF) * 2) >> 4);  // f 2
  // The picture fills 240 rows, and the remaining 16 of the square stay zero.
  for (std::size_t i = 240 * 256; i < out.size(); ++i) ASSERT_EQ(out[i], 0u);
}

TEST(RenderTexture, SizeErrorsOutsideStageSeven) {
  ScreenPassWorld p;
  p.world.eff[2].sprite.tex_id = 111;
  // ren_idx holds slot numbers, and the slot's tex_id names the group that receives the picture:
  // slot 2 leads to group 111.
  p.world.ren_idx = {2};
  // The size is refused before anything is stored, so the group does not even come into being.
  EXPECT_THROW(PS2_Render_Tex_Sub(p.world, std::vector<std::uint32_t>(500 * 480), 500, 480), std::runtime_error);
  EXPECT_FALSE(p.world.effect_textures.contains(111));
  p.world.stage = 7;
  // Stage 7 takes the same size and keeps the picture at its 500 columns.
  PS2_Render_Tex_Sub(p.world, std::vector<std::uint32_t>(500 * 480, 5u), 500, 480);
  ASSERT_EQ(p.world.effect_textures[111].size(), 1u);
  EXPECT_EQ(p.world.effect_textures[111][0].width, 500u);
  p.world.stage = 1;
  p.world.render_cut_latch = 1;
  // With the latch set, the 512-wide frame replaces the old picture at 256 columns, and the latch
  // is used up by the call.
  PS2_Render_Tex_Sub(p.world, std::vector<std::uint32_t>(512 * 512, 0xFFFFFFFFu), 512, 512);
  EXPECT_EQ(p.world.effect_textures[111][0].width, 256u);
  EXPECT_EQ(p.world.render_cut_latch, 0);
  // The world has four slots, so slot 9 is out of range.
  p.world.ren_idx = {9};
  EXPECT_THROW(PS2_Render_Tex_Sub(p.world, {}, 512, 512), std::out_of_range);
}

}  // namespace

namespace {

// The screen warp's flat grid: point (column j, row i) at (42.66666 j, 32 i),
// texture coordinates (j / 15, i / 15 * 0.9375), white.
void lay_flat_grid(World& world) {
  // Points are stored row by row. The last one, j = i = 15, lands at about (640, 480) with v
  // 0.9375, so the grid covers the frame and leaves the lowest sixteenth of the texture unread.
  for (std::size_t i = 0; i < kScreenGridSide; ++i)
    for (std::size_t j = 0; j < kScreenGridSide; ++j) {
      ScreenGridPoint p;
      p.x = float(j) * 42.66666f, p.y = float(i) * 32.0f, p.z = 0.83f;
      p.u = float(j) / 15.0f, p.v = float(i) / 15.0f * 0.9375f;
      p.colour = 0xFFFFFFFFu;
      set_screen_grid_point(world.render_cells[i * kScreenGridSide + j], p);
    }
}

TEST(RenderTexture, TheFrameGoesThroughTheGridWithTheScreenPassesInside) {
  ScreenPassWorld p;
  Scene scene;
  scene.clear_color = 0xFF406080u;
  SceneCamera camera;
  camera.fov = 0x2000;
  // Without bit 0x100 in gm_flg the call declines and leaves the frame alone.
  EXPECT_FALSE(p.world.draw_fullscreen_render_texture(p.raster, scene, camera, false));
  EXPECT_EQ(p.changed(), 0u);

  p.vm.flags.word0(kGmFlg) = 0x100;
  lay_flat_grid(p.world);
  // Opaque white replaces the half-transparent default so that the polygon stands out clearly from
  // the background.
  for (ScreenVertex& v : p.polygon(0).sprite.vtx2d) v.colour = 0xFFFFFFFFu;
  ASSERT_TRUE(p.world.draw_fullscreen_render_texture(p.raster, scene, camera, false));
  // A raw pointer is kept just to compare identity later; the world goes on owning the object.
  const ScreenRenderTexture* kept = p.world.screen_render_texture.get();
  ASSERT_NE(kept, nullptr);
  // The background is one colour everywhere; the polygon drawn at x 100..200
  // into the 512 columns of the picture is stretched over 640: 125..250.
  const std::uint32_t back = p.pixel(20, 300);
  EXPECT_EQ(p.pixel(600, 400), back);
  // Column 110 would lie inside an unstretched polygon and 240 outside it, so these probes tell
  // the stretched picture from the plain one.
  EXPECT_EQ(p.pixel(110, 150), back);
  EXPECT_NE(p.pixel(187, 150), back);
  EXPECT_NE(p.pixel(240, 150), back);
  EXPECT_EQ(p.pixel(262, 150), back);
  // A second frame keeps the rasters and draws the same picture.
  const std::vector<std::uint32_t> first = p.raster.color;
  p.clear();
  ASSERT_TRUE(p.world.draw_fullscreen_render_texture(p.raster, scene, camera, false));
  EXPECT_EQ(p.world.screen_render_texture.get(), kept);
  EXPECT_EQ(p.raster.color, first);
  // A waved grid moves the picture.
  for (std::size_t i = 0; i < kScreenGridSide; ++i) {
    // Column 4 moves from about 170.7 to 200.7 in every row, still left of column 5 at 213.3, so
    // no grid cell folds over.
    ScreenGridPoint g = screen_grid_point(p.world.render_cells[i * kScreenGridSide + 4]);
    g.x += 30;
    set_screen_grid_point(p.world.render_cells[i * kScreenGridSide + 4], g);
  }
  ASSERT_TRUE(p.world.draw_fullscreen_render_texture(p.raster, scene, camera, false));
  EXPECT_NE(p.raster.color, first);
}

}  // namespace
