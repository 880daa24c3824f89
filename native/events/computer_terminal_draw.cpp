// Painting the computer terminal: its three pictures, the machine's draw list
// sorted by kind and layer (sprites, then the character view, then fills),
// and the room message under the screen.
#include <algorithm>
#include <array>
#include <stdexcept>

#include "assets/matrix.h"
#include "assets/texture_bundle.h"
#include "assets/texture_overrides.h"
#include "events/computer_terminal.h"
#include "events/event_vm.h"
#include "menus/message_drawing.h"
#include "render/scene_raster.h"

namespace orvek {
namespace {

// The frame's pixel rows of [begin, end) clipped to [0, size).
struct Span {
  std::int32_t begin, end;
};

// The result may be inverted, which means empty: clip(-5, 20, 16) gives 0..16, but clip(20, 30,
// 16) gives 20..16. Callers test for it or loop with `<`.
Span clip(std::int32_t begin, std::int32_t end, std::int32_t size) {
  return {std::max(begin, 0), std::min(end, size)};
}

// A float corner truncated toward zero, kept inside the int range.
std::int32_t corner(float v) {
  // The negated test also catches NaN, whose cast would be undefined. With limits of one thousand
  // million either way, the difference of two corners still fits 32 bits.
  if (!(v > -1e9f)) return -1000000000;
  if (!(v < 1e9f)) return 1000000000;
  return static_cast<std::int32_t>(v);
}

// The texel index of each pixel of the span along one axis: the sample at the
// pixel's centre, clamped into the texture.
void texel_indices(std::vector<std::int32_t>& out, Span span, std::int32_t start, std::int32_t extent, float t0,
                   float t1, std::uint32_t size) {
  // Needs extent and size above zero. The vector is refilled with one entry per pixel of the span,
  // so entry 0 belongs to span.begin, not to start.
  out.clear();
  const float scale = static_cast<float>(size);
  const float run = static_cast<float>(extent);
  const std::int32_t last = static_cast<std::int32_t>(size) - 1;
  for (std::int32_t p = span.begin; p < span.end; ++p) {
    // Measured from the unclipped start, so a sprite cut by the frame edge keeps its mapping. Four
    // pixels over two texels with t from 0 to 1 give 0.25, 0.75, 1.25 and 1.75, so indices 0, 0,
    // 1, 1; t from 1 to 0 mirrors them.
    float t = ((t1 - t0) * (static_cast<float>(p - start) + 0.5f) / run + t0) * scale;
    if (!(t > 0.0f)) t = 0.0f;
    // Large values are caught before the cast, which could not hold them; the min below handles t
    // = 1 and beyond.
    std::int32_t index = t < 2e9f ? static_cast<std::int32_t>(t) : last;
    out.push_back(std::min(index, last));
  }
}

// x / 255 in both 16-bit halves of x at once, exact while each half is below
// 65535: (h + 1 + (h >> 8)) >> 8.
inline std::uint32_t div255_pair(std::uint32_t x) {
  // The inner mask drops the upper half's bits that the shift moves into the lower half. For 255 ×
  // 128 = 32640 the sum is 32640 + 127 + 1 = 32768, and the shift gives 128.
  return ((x + (x >> 8 & 0x00FF00FFu) + 0x00010001u) >> 8) & 0x00FF00FFu;
}

// A sprite's colour as it multiplies texels: channel by channel, c × t / 255.
class SpriteColor {
 public:
  // The colour is 0xAARRGGBB. Whiteness looks at RGB alone, so a half-transparent white sprite
  // skips the multiplication too.
  explicit SpriteColor(std::uint32_t color)
      : red_(color >> 16 & 0xFF), green_(color >> 8 & 0xFF), blue_(color & 0xFF), alpha_(color >> 24),
        white_((color & 0xFFFFFF) == 0xFFFFFF) {}
  // The texel's RGB multiplied by the colour's.
  std::uint32_t tint(std::uint32_t t) const {
    if (white_) return t & 0xFFFFFF;
    // Red goes in the upper half and blue in the lower; a product is at most 255 × 255 = 65025, so
    // neither half carries into the other. Texel 200 times colour 128 gives 100.
    return div255_pair((t >> 16 & 0xFF) * red_ << 16 | (t & 0xFF) * blue_) | div255_pair((t >> 8 & 0xFF) * green_) << 8;
  }
  // The texel's alpha multiplied by the colour's.
  std::uint32_t alpha(std::uint32_t texel_alpha) const {
    return alpha_ == 255 ? texel_alpha : div255_pair(texel_alpha * alpha_);
  }

 private:
  std::uint32_t red_, green_, blue_, alpha_;
  bool white_;
};

}  // namespace

void draw_terminal_sprite(std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                          const TerminalDrawItem& item, const SceneTexture& texture) {
  // The far corners are exclusive: x from 10.9 to 20.2 covers pixels 10 to 19.
  const std::int32_t x0 = corner(item.x0), y0 = corner(item.y0), x1 = corner(item.x1), y1 = corner(item.y1);
  const TexturePixels& texels = texture_pixels(texture);
  // Rectangles without a positive size stop here, before texel_indices divides by the extent.
  // Mirroring is therefore done through u and v, not by swapping corners.
  if (x1 <= x0 || y1 <= y0 || texels.empty() || texture.width == 0 || texture.height == 0) return;
  if (texels.size() < std::size_t(texture.width) * texture.height) return;
  const Span xs = clip(x0, x1, width), ys = clip(y0, y1, height);
  if (xs.begin >= xs.end || ys.begin >= ys.end) return;
  // One lookup table per axis spares the pixel loops the float work; the vectors keep their memory
  // between calls.
  thread_local std::vector<std::int32_t> us, vs;
  texel_indices(us, xs, x0, x1 - x0, item.u0, item.u1, texture.width);
  texel_indices(vs, ys, y0, y1 - y0, item.v0, item.v1, texture.height);
  const SpriteColor color(item.color);
  const std::size_t columns = us.size();
  // Neighbouring pixels often sample the same texel (magnified pictures, flat
  // regions): its tint and alpha are kept from the last pixel that computed
  // them.
  std::uint32_t last_texel = 0, tinted = color.tint(0), a = color.alpha(0);
  for (std::int32_t y = ys.begin; y < ys.end; ++y) {
    const std::uint32_t* row = texels.data() + std::size_t(vs[static_cast<std::size_t>(y - ys.begin)]) * texture.width;
    std::uint32_t* out = pixels + std::size_t(y) * std::size_t(width) + xs.begin;
    // Blend 0 ignores alpha altogether: even a fully transparent texel is written as an opaque
    // pixel.
    if (item.blend == 0) {
      for (std::size_t i = 0; i < columns; ++i) {
        const std::uint32_t t = row[us[i]];
        if (t != last_texel) {
          last_texel = t;
          tinted = color.tint(t);
        }
        out[i] = 0xFF000000u | tinted;
      }
      continue;
    }
    for (std::size_t i = 0; i < columns; ++i) {
      const std::uint32_t t = row[us[i]];
      if (t != last_texel) {
        last_texel = t;
        tinted = color.tint(t);
        a = color.alpha(t >> 24);
      }
      if (a == 0) continue;
      if (a == 255) {
        out[i] = 0xFF000000u | tinted;
        continue;
      }
      const std::uint32_t p = out[i], keep = 255 - a;
      // The weights a and 255 - a add up to 255, so each half stays within 65025. Source 200 over
      // 100 with a = 51 gives (10200 + 20400) / 255 = 120.
      out[i] = 0xFF000000u | div255_pair((tinted & 0x00FF00FFu) * a + (p & 0x00FF00FFu) * keep) |
               div255_pair((tinted >> 8 & 0xFFu) * a + (p >> 8 & 0xFFu) * keep) << 8;
    }
  }
}

void draw_terminal_fill(std::uint32_t* pixels, std::int32_t width, std::int32_t height, const TerminalDrawItem& item) {
  const std::uint32_t a = item.color >> 24;
  if (a == 0) return;
  // An inverted or off-frame rectangle yields an empty span, so the loops simply do not run.
  const Span xs = clip(corner(item.x0), corner(item.x1), width);
  const Span ys = clip(corner(item.y0), corner(item.y1), height);
  const std::uint32_t keep = 255 - a;
  // Red and blue travel together in the 16-bit halves of one word, green
  // alone; every half stays below 65536.
  const std::uint32_t red_blue = (item.color & 0x00FF00FFu) * a, green = (item.color >> 8 & 0xFFu) * a;
  for (std::int32_t y = ys.begin; y < ys.end; ++y) {
    std::uint32_t* out = pixels + std::size_t(y) * std::size_t(width);
    for (std::int32_t x = xs.begin; x < xs.end; ++x) {
      const std::uint32_t p = out[x];
      out[x] = 0xFF000000u | div255_pair(red_blue + (p & 0x00FF00FFu) * keep) |
               div255_pair(green + (p >> 8 & 0xFFu) * keep) << 8;
    }
  }
}

void ComputerTerminal::load_textures() {
  const int mods = texture_mods_enabled();
  // A change of the texture-mods switch forces a reload, because the overrides may then differ.
  if (textures_loaded && !textures.empty() && mods == texture_mods) return;
  textures.clear();
  // Cleared before loading, so that after an exception the next draw tries again.
  textures_loaded = false;
  std::vector<SceneTexture> loaded =
      load_texture_bundle_file(data_root / kTerminalTextureFile, data_root, texture_override_dir, kTerminalTextureSet);
  if (loaded.size() < 3) throw std::runtime_error("computer terminal textures missing");
  textures = std::move(loaded);
  textures_loaded = true;
  texture_mods = mods;
}

void ComputerTerminal::draw(SceneRaster& frame, MessageDrawing& resources, EventVm& events) {
  if (!active || !output || monitor == kMonitorOpening) return;
  std::uint32_t* pixels = frame.color.data();
  const std::int32_t width = frame.width, height = frame.height;
  // The painters index by width and height, so a colour buffer shorter than that is left alone.
  if (frame.color.size() < std::size_t(width) * std::size_t(height)) return;
  if (monitor == kMonitorBlack) {
    std::fill(frame.color.begin(), frame.color.end(), 0xFF000000u);
    return;
  }
  load_textures();

  const std::uint32_t count = std::min(output->draw_count, kTerminalMaxItems);
  sorted_.assign(output->items.begin(), output->items.begin() + count);
  // The sort must be stable: items of equal kind and layer keep the machine's order, so the later
  // one is painted on top.
  std::stable_sort(sorted_.begin(), sorted_.end(), [](const TerminalDrawItem& a, const TerminalDrawItem& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.layer < b.layer;
  });
  std::size_t i = 0;
  // Stops at the first fill and leaves i there for the second loop. Kinds 1, 0, 1, 0 become 0, 0,
  // then the character view, then 1, 1.
  for (; i < sorted_.size() && sorted_[i].kind != 1; ++i) {
    const TerminalDrawItem& item = sorted_[i];
    if (item.texture < 0 || static_cast<std::size_t>(item.texture) >= textures.size()) continue;
    draw_terminal_sprite(pixels, width, height, item, textures[static_cast<std::size_t>(item.texture)]);
  }
  draw_character_view(frame);
  for (; i < sorted_.size(); ++i) {
    if (sorted_[i].kind == 1) draw_terminal_fill(pixels, width, height, sorted_[i]);
  }
  if (output->message_on) {
    try {
      const GameMessage message = events.room_message(output->message);
      resources.draw_message(frame, message, 68, 434 - 30 * static_cast<std::int32_t>(output->message_line), 1.0f,
                             0xFFFFFFFFu);
    } catch (const std::runtime_error&) {
      // A message that fails costs only itself, and the count grows with every draw that fails.
      // Texture errors arise outside this try and reach the caller.
      ++message_gaps;
    }
  }
}

void ComputerTerminal::draw_character_view(SceneRaster& frame) {
  // Relies on the caller having checked that output exists, as draw does.
  const TerminalOutput& out = *output;
  // The machine's rectangle only decides whether the view appears; its place and size come from
  // the kTerminalView constants.
  if (!out.view_on || !(out.view_x1 > out.view_x0) || !(out.view_y1 > out.view_y0) || !character_hook) return;
  character_scene_ = Scene{};
  if (!character_hook(out.character, out.param_a, out.param_b, character_scene_)) {
    ++character_gaps;
    return;
  }
  std::array<float, 16> model;
  // The order matters, as each call builds on the matrix so far: flip y and z, place, turn, then
  // size.
  matrix_unit(model.data());
  matrix_scale(model.data(), 1.0f, -1.0f, -1.0f);
  matrix_translate(model.data(), out.x, out.y, out.z);
  matrix_rotate_zxy(model.data(), out.rot_x, out.rot_y, out.rot_z);
  matrix_scale(model.data(), out.scale, out.scale, out.scale);

  SceneRaster view(kTerminalViewSize, kTerminalViewSize);
  view.render_view(character_scene_, model, 600.0f, 600.0f, false, {}, 0.001f, 0.0f, 320.0f, 240.0f);
  // The small raster is dropped on return, so its gaps are merged into the frame's.
  frame.gaps.insert(view.gaps.begin(), view.gaps.end());
  for (std::int32_t row = 0; row < kTerminalViewSize; ++row) {
    const std::int32_t y = kTerminalViewY + row;
    // The window reaches to x 608 and y 416, so a smaller frame gets only the part that fits.
    if (y < 0 || y >= frame.height) continue;
    for (std::int32_t column = 0; column < kTerminalViewSize; ++column) {
      const std::int32_t x = kTerminalViewX + column;
      if (x < 0 || x >= frame.width) continue;
      const std::size_t from = std::size_t(row) * kTerminalViewSize + std::size_t(column);
      // Pixels with depth 0 are not copied, so the sprites already painted show around the
      // character.
      if (view.depth[from] == 0.0f) continue;
      frame.color[std::size_t(y) * std::size_t(frame.width) + std::size_t(x)] = view.color[from];
    }
  }
}

}  // namespace orvek
