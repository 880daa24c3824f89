// What the map screen draws: the draw-item builders, the palette of 32
// colours (some of them pulsing with the frame counter), the marker kinds,
// the arrow table and the drawing tasks (background, frame, compass, label,
// crosshair, legend, rulers, sprites and the bobbing arrows).
#include <algorithm>
#include <cmath>

#include "assets/matrix.h"
#include "menus/map_screen.h"

namespace orvek {

namespace {

constexpr std::uint32_t kMapWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kMapShade = 0x80000000u;
constexpr std::uint32_t kMapFrameLine = 0xFF006000u;

// alpha, red, green, blue of the fixed entries 0..15.
constexpr std::array<std::array<float, 4>, 16> kMapFixedPalette = {{
    {1, 0.7f, 0.7f, 0.7f}, {1, 0.1f, 0.2f, 0.4f}, {1, 0.4f, 0.1f, 0.2f}, {0.5f, 1, 0.5f, 0},
    {1, 0.6f, 0.1f, 0.5f}, {0.3f, 0.2f, 0.2f, 0.8f}, {1, 1, 1, 0},        {1, 0, 0.4f, 0.8f},
    {1, 0.8f, 0, 0.4f},    {0.8f, 1, 0.5f, 0},      {1, 1, 0, 0},          {1, 1, 0, 1},
    {1, 0.8f, 0.8f, 0},    {1, 0.8f, 0, 0.8f},      {1, 0, 0.8f, 0.8f},    {1, 0.8f, 0.8f, 0},
}};

// The pulsing entries 16..31: the pulse's rate and phase, then how each
// channel takes it (a negative weight: the channel is that constant).
struct MapPulse {
  std::uint32_t rate, phase;
  // At 0x10000 angle units a turn, rate 0x400 repeats every 64 frames, 0x800 every 32 and 0x1000
  // every 16. Phases that differ within a group make its entries peak one after another.
  std::array<float, 4> weight;  // alpha, red, green, blue
};
constexpr std::array<MapPulse, 16> kMapPulsingPalette = {{
    {0x400, 0x4000, {-1, 0, 0.8f, 0}},    {0x400, 0x3000, {-1, 1, 1, 1}},
    {0x400, 0x2000, {-1, 1, 1, 1}},       {0x400, 0x1000, {-0.8f, 0.6f, 0.4f, 0}},
    {0x800, 0x8000, {-1, 0.8f, 0, 0}},    {0x800, 0x6000, {-1, 0, 0.8f, 0}},
    {0x800, 0x4000, {-1, 0, 0, 0.8f}},    {0x800, 0x2000, {-1, 0, 1, 1}},
    {0x1000, 0x10000, {-1, 0.5f, 0.1f, 0.1f}}, {0x1000, 0xC000, {-1, 0.5f, 0.3f, 0.3f}},
    {0x1000, 0x8000, {-1, 1, 1, 1}},      {0x1000, 0x4000, {-1, 1, 1, 1}},
    {0x1000, 0, {1, 0.8f, 0.8f, 0}},      {0x1000, 0, {1, 0.8f, 0, 0.8f}},
    {0x1000, 0, {1, 0, 0.8f, 0.8f}},      {0x1000, 0, {1, 0.8f, 0.8f, 0}},
}};

// A marker kind: its model, scale, height above the point and default colour.
struct MapMarkerKind {
  std::int32_t model;
  float sx, sy, sz, lift;
  std::int32_t palette;
};
constexpr std::array<MapMarkerKind, 6> kMapMarkerKinds = {{
    {0, 3, 1, 3, 24, 16},
    {1, 3, 1, 3, 20, 28},
    {1, 3, 1, 3, 16, 13},
    {1, 3, 1, 3, 12, 14},
    {3, 1, 1, 1, 12, 30},
    {2, 2, 1, 2, 8, 31},
}};

// Bit n of states lets the arrow live while the screen's status is n, so 0x80 means status 7 only
// and 0x5FF means statuses 0 to 8 and 10. The kind is the case that run_task dispatches on.
struct MapArrowRow {
  std::int32_t sprite, kind;
  std::uint32_t states, colour;
  float x, y, depth;
};
constexpr std::array<MapArrowRow, 10> kMapArrows = {{
    {0, 10, 0x5FF, 0xFF004000u, 585, 66, -8},
    {2, 11, 0x80, 0xFF008000u, 320, 40, -6},
    {1, 11, 0x80, 0xFF008000u, 320, 443, -6},
    {3, 11, 0x80, 0xFF008000u, 32, 240, -6},
    {4, 11, 0x80, 0xFF008000u, 610, 240, -6},
    {2, 12, 0x100, 0xFF4050A0u, 320, 40, -6},
    {1, 12, 0x100, 0xFF4050A0u, 320, 443, -6},
    {3, 12, 0x100, 0xFF4050A0u, 32, 240, -6},
    {4, 12, 0x100, 0xFF4050A0u, 610, 240, -6},
    {8, 9, 0x100, 0xFFFFFFFFu, 320, 80, -8},
}};

// The room arrows' quadrant by direction (up, down, left, right).
constexpr std::array<std::int32_t, 4> kMapArrowQuadrant = {3, 1, 2, 0};

// Moves a coordinate to the middle of its pixel, 56 to 56.5, so thin lines do not fall on a pixel
// boundary.
float map_centred(float v) { return std::floor(v) + 0.5f; }

// The negated test sends NaN to 0 along with negative values, so the cast below only sees numbers
// between 0 and 255. Fractions are cut off: 0.5 gives 127.
std::uint32_t map_channel_byte(float v) {
  const float scaled = v * 255.0f;
  if (!(scaled > 0.0f)) return 0;
  return scaled >= 255.0f ? 255u : static_cast<std::uint32_t>(scaled);
}

// m = a x view (row vectors: a acts first).
std::array<float, 16> map_times_view(const std::array<float, 16>& a, const std::array<float, 16>& view) {
  // matrix_multiply leaves its product in the first argument, so the view is copied and the shared
  // matrix stays as it was.
  std::array<float, 16> out = view;
  matrix_multiply(out.data(), a.data());
  return out;
}

}  // namespace

// Rewrites all 32 entries from the tables and the frame counter, so a value stored in the palette
// elsewhere lasts only until the next call. The draw builders copy colours out of it, so it has to
// run before the drawing that should show the new frame.
void MapScreenState::update_palette() {
  for (std::size_t k = 0; k < kMapFixedPalette.size(); ++k) palette[k] = kMapFixedPalette[k];
  for (std::size_t k = 0; k < kMapPulsingPalette.size(); ++k) {
    const MapPulse& pulse = kMapPulsingPalette[k];
    // The product is unsigned because it may overflow: a full turn divides 2^32, so wrapping does
    // not disturb the pulse.
    const auto angle = static_cast<Angle>(static_cast<std::uint32_t>(frame) * pulse.rate + pulse.phase);
    // The cosine is mapped to about 0.33 to 1, so a pulsing channel never goes fully dark: weight
    // 0.8 swings between about 0.27 and 0.8.
    const float p = (angle_cos(angle) + 2.0f) * 0.3333f;
    for (int c = 0; c < 4; ++c) {
      const float w = pulse.weight[static_cast<std::size_t>(c)];
      palette[16 + k][static_cast<std::size_t>(c)] = w < 0 ? -w : w * p;
    }
  }
  background_colour = 0xFF000800u;
  grid_colour = 0xFF003000u;
  ruler_colour = 0xC0A0A0A0u;
}

// Packs an entry as alpha, red, green, blue from the top byte down. An index outside 0..31 gives
// 0, a colour with zero alpha.
std::uint32_t MapScreenState::palette_word(std::int32_t index) const {
  if (index < 0 || index >= 32) return 0;
  const auto& e = palette[static_cast<std::size_t>(index)];
  return map_channel_byte(e[0]) << 24 | map_channel_byte(e[1]) << 16 | map_channel_byte(e[2]) << 8 |
         map_channel_byte(e[3]);
}

void MapScreenState::add_quad(const std::array<float, 8>& corners, float depth, std::uint32_t colour) {
  OverlayDrawItem& item = draw_list.emplace_back();
  item.kind = kMapFill;
  item.points = corners;
  item.depth = depth;
  item.color = colour;
  item.flags = 0x60;
}

void MapScreenState::add_line(float x0, float y0, float x1, float y1, float depth, std::uint32_t colour) {
  OverlayDrawItem& item = draw_list.emplace_back();
  item.kind = kMapLine;
  item.points = {x0, y0, x1, y1, 0, 0, 0, 0};
  item.depth = depth;
  item.color = colour;
  item.flags = 0x40;
}

void MapScreenState::add_centred_line(float x0, float y0, float x1, float y1, float depth, std::uint32_t colour) {
  add_line(map_centred(x0), map_centred(y0), map_centred(x1), map_centred(y1), depth, colour);
  // Overrides the flags add_line has just set. This relies on add_line appending exactly one item,
  // the one now at the back of the list.
  draw_list.back().flags = 0;
}

void MapScreenState::add_sprite(float x, float y, float z, std::uint32_t colour, std::int32_t sprite) {
  if (sprite < 0 || sprite > 17) return;
  OverlayDrawItem& item = draw_list.emplace_back();
  item.kind = kMapSprite;
  item.points[0] = x;
  item.points[1] = y;
  item.depth = z;
  item.color = colour;
  item.flags = 0x22;
  item.sprite = sprite;
  // Sprite 17 is the only accepted one taken from texture set 1; add_marker uses it for kind 6.
  item.texture_set = sprite > 16 ? 1 : 0;
  for (int c = 0; c < 4; ++c)
    item.components[static_cast<std::size_t>(c)] = static_cast<float>((colour >> (24 - 8 * c)) & 0xFF) * 0.003921569f;
}

// Kind 6 becomes a plain sprite one unit nearer in depth and ignores the palette index. Kinds 0 to
// 5 become models placed through model and view, and other kinds add nothing.
void MapScreenState::add_marker(std::int32_t kind, float x, float y, float z, std::int32_t palette_index) {
  if (kind == 6) {
    add_sprite(x, y, z - 1.0f, kMapWhite, 17);
    return;
  }
  if (kind < 0 || kind > 5) return;
  const MapMarkerKind& row = kMapMarkerKinds[static_cast<std::size_t>(kind)];
  std::array<float, 16> m = map_times_view(model, view);
  if (kind == 0) {
    // The player's own marker appears only while the shown map and floor are the player's. It
    // takes its position and angles from the request, not from the x, y and z passed in.
    if (!(shown_map == player_map && displayed_floor == player_floor)) return;
    matrix_translate(m.data(), request.x, request.y + row.lift, request.z);
    matrix_rotate_zxy(m.data(), request.marker_angle_x, request.angle_y, request.marker_angle_z);
  } else {
    matrix_translate(m.data(), x, y + row.lift, z);
  }
  matrix_scale(m.data(), row.sx, row.sy, row.sz);
  OverlayDrawItem& item = draw_list.emplace_back();
  item.kind = kMapMarker;
  item.model = row.model;
  // An index of -1 selects the kind's default colour. Any other index outside 0..31 is still
  // stored, but the item's components are left unset.
  item.palette = palette_index == -1 ? row.palette : palette_index;
  if (item.palette >= 0 && item.palette < 32) item.components = palette[static_cast<std::size_t>(item.palette)];
  item.matrix = m;
}

void MapScreenState::add_node_model(std::int32_t node_index, std::int32_t colour) {
  // In room mode, while room_code equals selected_room, two groups of colours are replaced by the
  // selection colours so the chosen room stands out. Other colours pass through.
  if ((flags & kMapRoomMode) && room_code == selected_room) {
    if (colour == 1 || colour == 2 || colour == 24) colour = selection_a;
    if (colour == 7 || colour == 8 || colour == 25) colour = selection_b;
  }
  OverlayDrawItem& item = draw_list.emplace_back();
  item.kind = kMapObject;
  item.model = node_index;
  item.palette = colour;
  if (colour >= 0 && colour < 32) item.components = palette[static_cast<std::size_t>(colour)];
  item.matrix = map_times_view(model, view);
}

// The row must be 0..9, as it indexes the table unchecked. A negative slot from spawn_task is
// handed back before any task is touched. The value also becomes the direction, which later sets
// the way the arrow bobs and the neighbour it stands for.
std::int32_t MapScreenState::spawn_arrow(std::int32_t row, std::int32_t value) {
  const MapArrowRow& a = kMapArrows[static_cast<std::size_t>(row)];
  const std::int32_t slot = spawn_task(a.kind, value);
  if (slot < 0) return slot;
  MapTask& t = tasks[static_cast<std::size_t>(slot)];
  t.state_mask = a.states;
  t.sprite = a.sprite;
  t.color = a.colour;
  t.x = a.x;
  t.y = a.y;
  t.depth = a.depth;
  t.direction = value;
  return slot;
}

void MapScreenState::draw_background() {
  const auto& r = background;
  add_quad({r[0], r[1], r[2], r[1], r[2], r[3], r[0], r[3]}, r[4], background_colour);
  // Steps of 32 are exact in float, so both loops reach their end value: 16 horizontal and 21
  // vertical lines.
  for (float y = 0; y <= 480; y += 32) add_centred_line(-16, y, 640, y, -1580, grid_colour);
  for (float x = -16; x <= 624; x += 32) add_centred_line(x, 0, x, 480, -1580, grid_colour);
}

void MapScreenState::draw_frame() {
  const float q = -8, l = -7;
  add_quad({0, 0, 553, 0, 553, 64, 0, 64}, q, kMapShade);
  add_line(56, 64, 553, 64, l, kMapFrameLine);
  // The notch: a circle of radius 32 round the window's top-right corner,
  // its quarter inside the window shaded up to the top edge.
  const auto arc = [](std::int32_t h, float& x, float& y) {
    x = 585.0f + 32.0f * angle_sin(h);
    y = 64.0f + 32.0f * angle_cos(h);
  };
  // Eight steps of 0x2000 make one full turn, starting at (617, 64) and passing (585, 32), (553,
  // 64) and (585, 96).
  for (std::int32_t h = 0x4000; h <= 0x12000; h += 0x2000) {
    float x0, y0, x1, y1;
    arc(h, x0, y0);
    arc(h + 0x2000, x1, y1);
    add_line(x0, y0, x1, y1, l, kMapFrameLine);
    if (h >= 0x8000) {
      // Pieces from 0x8000 up to 0xE000 lie left of x 585 and are shaded up to y 0. The last two,
      // 0x10000 and 0x12000, lie right of it and are shaded down to y 480.
      const float edge = (h % 0x10000) >= 0x8000 ? 0.0f : 480.0f;
      add_quad({x0, y0, x1, y1, x1, edge, x0, edge}, q, kMapShade);
    }
  }
  add_line(617, 64, 585, 417, l, kMapFrameLine);
  add_quad({617, 0, 640, 0, 640, 480, 617, 480}, q, kMapShade);
  add_quad({56, 417, 585, 417, 585, 480, 56, 480}, q, kMapShade);
  add_line(585, 417, 56, 417, l, kMapFrameLine);
  add_quad({0, 64, 56, 64, 56, 480, 0, 480}, q, kMapShade);
  add_line(56, 64, 56, 417, l, kMapFrameLine);
  add_centred_line(0, 240, 56, 240, l, kMapFrameLine);
  add_centred_line(585, 240, 640, 240, l, kMapFrameLine);
  add_centred_line(320, 0, 320, 64, l, kMapFrameLine);
  add_centred_line(320, 417, 320, 480, l, kMapFrameLine);
}

void MapScreenState::compass_task(MapTask& t) {
  if (t.step == 0) {
    // Offsets and size are divided by the screen distance and placed at depth 4, so the compass
    // keeps its place and size on screen whatever that distance is. At distance 1000, s is 0.004
    // and the vertical offset 0.712. This is worked out once, so later projection changes do not
    // move it.
    const float s = 4.0f / request.screen_distance;
    t.coords = {265.0f * s / (projection_aspect * projection_scale_x), 178.0f * s, -4.0f, s, 0, 0, 0, 0};
    t.phase = 0;
    t.step = 1;
  }
  // A full turn takes about 45 runs, as 45 × 1456 is 65520 of 65536.
  t.phase += 1456;
  std::array<float, 16> m{};
  matrix_unit(m.data());
  matrix_rotate_x(m.data(), 0x8000);
  matrix_translate(m.data(), t.coords[0], t.coords[1], t.coords[2]);
  matrix_scale(m.data(), t.coords[3], t.coords[3], t.coords[3]);
  matrix_rotate_y(m.data(), t.phase);
  OverlayDrawItem& item = draw_list.emplace_back();
  item.kind = kMapCompass;
  item.color = 0x6000C000u;
  item.matrix = m;
}

// Two lines start on the window's left and top edges and sweep to its centre. Once the status
// leaves kMapRooms they sweep on to the right and bottom edges; phase counts that exit down from
// 5, giving seven draws in all before the task frees itself.
void MapScreenState::crosshair_task(MapTask& t) {
  if (t.step == 0) {
    t.coords = {56, 64, 585, 64, 56, 64, 56, 417};
    t.target = 1;
    t.phase = 0;
    t.step = 1;
  }
  if (t.step == 1) {
    if (t.phase > 0) --t.phase;
    if (status != kMapRooms) {
      t.target = 2;
      t.phase = 5;
      t.step = 2;
    }
  } else {
    if (t.phase < 0) {
      // The slot is recovered from the element's address, so t must refer to an element of tasks
      // and not to a copy.
      free_task(static_cast<std::int32_t>(&t - tasks.data()));
      return;
    }
    --t.phase;
  }
  auto& c = t.coords;
  const std::uint32_t colour = palette_word(19);
  add_centred_line(c[0], c[1], c[2], c[3], -7, colour);
  add_centred_line(c[4], c[5], c[6], c[7], -7, colour);
  static constexpr std::array<float, 8> kSweepIn = {56, 240, 585, 240, 320, 64, 320, 417};
  static constexpr std::array<float, 8> kSweepOut = {56, 417, 585, 417, 585, 64, 585, 417};
  const auto& target = t.target == 1 ? kSweepIn : kSweepOut;
  // Covers half the remaining distance, rounded up: from 56 towards 320 the first step is 132.
  // Rounding up closes the last pixel, since half of 1 becomes 1. It works because no coordinate
  // ever has to decrease; a distance of -1 would round to 0 and stall.
  for (std::size_t k = 0; k < 8; ++k) c[k] += std::ceil((target[k] - c[k]) * 0.5f);
}

void MapScreenState::legend_task(std::int32_t slot) {
  if (status != kMapRooms) return free_task(slot);
  add_quad({441, 353, 585, 353, 585, 417, 441, 417}, -8, kMapShade);
  add_sprite(457, 369, -7, palette_word(28), 13);
  add_sprite(473, 369, -7, kMapWhite, 10);
  add_sprite(457, 385, -7, palette_word(13), 13);
  add_sprite(473, 385, -7, kMapWhite, 12);
  add_sprite(457, 401, -7, palette_word(14), 13);
  add_sprite(473, 401, -7, kMapWhite, 10);
  add_sprite(505, 401, -7, kMapWhite, 11);
}

void MapScreenState::ruler_task(std::int32_t slot) {
  if (status != kMapRooms) return free_task(slot);
  const MapTask& t = tasks[static_cast<std::size_t>(slot)];
  const float depth = t.depth;
  const std::uint32_t colour = ruler_colour;
  const auto raw_line = [&](float x0, float y0, float x1, float y1) {
    add_line(x0, y0, x1, y1, depth, colour);
    draw_list.back().flags = 0;
  };
  // Pixels per map unit, the screen distance over the view's depth translation: 400 over 200 gives
  // 2, making the 100-unit ruler 200 pixels tall. The next line corrects it for the horizontal
  // scale.
  const float a = 5.0f / view[14] * request.screen_distance / 5.0f;
  const float ax = a * projection_aspect * projection_scale_x;
  // Ticks every 5 units across 100 units from the camera's position less 50,
  // every tenth one tall and the others alternating.
  const auto ticks = [&](float camera, auto&& draw) {
    // Counts in ticks of 5 units. The added 1000 is a multiple of 10, so tall ticks still fall on
    // multiples of 50. Camera 63 gives 1002.6, so the first tick is 1003, drawn 2 units along, at
    // position 15.
    double first = (static_cast<double>(camera) - 50.0) / 5.0 + 1000.0;
    // Written as a negated comparison so that NaN leaves here too; the conversion to a 64-bit
    // integer below needs a finite value in range.
    if (!(std::fabs(first) < 1e15)) return;  // a camera out at infinity draws no ticks
    double c = 0;
    if (first != std::floor(first)) {
      c = (1.0 - (first - std::floor(first))) * 5.0;
      first = std::ceil(first);
    }
    for (auto n = static_cast<std::int64_t>(first); c <= 100.0; ++n, c += 5.0) {
      const float height = n % 10 == 0 ? 9.0f : (n % 2 != 0 ? 3.0f : 5.0f);
      draw(static_cast<float>(c), height);
    }
  };
  const float u = std::floor(100.0f * ax + 57.0f) + 0.5f;
  raw_line(56.5f, 417, 56.5f, 423.5f);
  raw_line(56.5f, 417, u, 417);
  raw_line(u, 417, u, 423.5f);
  ticks(centre[0], [&](float c, float h) {
    const float x = std::floor(c * ax + 57.0f) + 0.5f;
    raw_line(x, 416 - h, x, 416);
  });
  // The vertical ruler is anchored at its bottom, y 416, and grows upwards with the scale.
  const float top = 416.0f - 100.0f * a;
  const float y0 = std::floor(top) + 0.5f, y1 = std::floor(100.0f * a + top) + 0.5f;
  raw_line(56, y0, 49.5f, y0);
  raw_line(56, y0, 56, y1);
  raw_line(56, y1, 49.5f, y1);
  ticks(centre[2], [&](float c, float h) {
    const float y = std::floor(c * a + top) + 0.5f;
    raw_line(57, y, 57 + h, y);
  });
  add_sprite(59, top + 8, depth, kMapWhite, 15);
  add_sprite(55, 417, depth, kMapWhite, 16);
  add_sprite(100.0f * ax + 57.0f - 8.0f, 414, depth, kMapWhite, 14);
}

void MapScreenState::sprite_task(std::int32_t slot, bool fading) {
  MapTask& t = tasks[static_cast<std::size_t>(slot)];
  // The mask test frees the task as soon as the status is one its mask leaves out; & 31 keeps the
  // shift inside the 32-bit word.
  if (!(t.state_mask & (1u << (status & 31)))) return free_task(slot);
  std::uint32_t colour = t.color;
  // For fading sprites phase serves as the alpha, rising by 2 a run, so a start from 0 reaches 255
  // after 128 runs. It advances even while a nonzero step hides the sprite.
  if (fading && t.phase < 255) {
    t.phase = std::min(t.phase + 2, 255);
    colour = (colour & 0x00FFFFFFu) | static_cast<std::uint32_t>(t.phase) << 24;
  } else if (fading) {
    colour = (colour & 0x00FFFFFFu) | 0xFF000000u;
  }
  if (t.step == 0) add_sprite(t.x, t.y, t.depth, colour, t.sprite);
}

void MapScreenState::bobbing_arrow_task(std::int32_t slot, bool room_arrow) {
  MapTask& t = tasks[static_cast<std::size_t>(slot)];
  if (!room_arrow) {
    // Input is handled before the status test. A negative kind afterwards means the task has
    // ended, so nothing more of it may be used.
    browse_arrow_input(t);
    if (t.kind < 0) return;
  }
  if (!(t.state_mask & (1u << (status & 31)))) return free_task(slot);
  if (room_arrow) {
    const bool valid = cursor_point >= 0 && static_cast<std::size_t>(cursor_point) < room_points.size();
    const std::int32_t quadrant = kMapArrowQuadrant[static_cast<std::size_t>(t.direction & 3)];
    // A room arrow shows only if the cursor's point has a neighbour on that side, -1 meaning none.
    // The direction is first translated into the quadrant order of the neighbour list: up, 0,
    // reads entry 3.
    const bool shown = valid && room_points[static_cast<std::size_t>(cursor_point)].neighbour[static_cast<std::size_t>(quadrant)] != -1;
    t.step = shown ? 0 : -1;
  }
  const float offset = 1.9f * angle_cos(t.phase);
  const float x = t.x, y = t.y;
  switch (t.direction) {
    case 0:
      t.y -= offset;
      break;
    case 1:
      t.y += offset;
      break;
    case 2:
      t.x -= offset;
      break;
    default:
      t.x += offset;
      break;
  }
  t.x = std::floor(t.x);
  t.y = std::floor(t.y);
  if (t.step == 0) add_sprite(t.x, t.y, t.depth, t.color, t.sprite);
  // The bobbed position was only for this draw. Restoring the resting one keeps the offsets and
  // the rounding from adding up over the runs.
  t.x = x;
  t.y = y;
  t.phase += 910;
  // The phase stays within half a turn, so the offset slides from 1.9 to -1.9 over about 36 runs
  // and then starts again.
  if (t.phase > 32767) t.phase -= 32768;
}

// Runs one task for this frame, by its kind. Most tasks free their own slot once the status no
// longer suits them, so the reference t must not be relied on after such a call.
void MapScreenState::run_task(std::int32_t slot) {
  MapTask& t = tasks[static_cast<std::size_t>(slot)];
  switch (t.kind) {
    case 0:
      draw_background();
      break;
    case 1:
      draw_frame();
      break;
    case 2: {
      const std::int32_t result = transition_done(t.direction, t);
      // A result of 0 completes the transition and switches the status to the target. A negative
      // result ends the task without switching, and a positive one keeps it for the next run.
      if (result == 0) status = t.target;
      if (result <= 0) free_task(slot);
      break;
    }
    case 3:
      floor_model_task(slot);
      break;
    case 4:
      compass_task(t);
      break;
    case 5: {
      // Labels 0 to 2 choose sprites 5 to 7; a larger label falls back to sprite 5.
      const std::int32_t n = request.label < 3 ? static_cast<std::int32_t>(request.label) : 0;
      add_sprite(464, 441, -7, kMapWhite, 5 + n);
      add_sprite(480, 441, -7, kMapWhite, 9);
      break;
    }
    case 6:
      crosshair_task(t);
      break;
    case 7:
      legend_task(slot);
      break;
    case 8:
      ruler_task(slot);
      break;
    case 9:
    case 10:
      sprite_task(slot, t.kind == 10);
      break;
    case 11:
    case 12:
      bobbing_arrow_task(slot, t.kind == 12);
      break;
    default:
      break;
  }
}

}  // namespace orvek
