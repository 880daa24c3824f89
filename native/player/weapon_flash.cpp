/*
 * Steps a slot's flash once per tick and later turns it into blended quads in the scene.
 * step_slot_weapon_flash runs init_weapon_flash, which fills in colour, blending and ray
 * directions on the first tick and then advances the frame. draw_world_weapon_flashes walks the
 * slots, appends the texture group and calls draw_weapon_flash, which checks the work, builds its
 * matrix and picks a drawer by type. The step has to come before the draw, because the draw tests
 * the drawn and frame values set there. Failures are thrown as runtime_error and caught per slot,
 * ending that flash alone.
 */
#include "player/weapon_flash.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "assets/angles.h"
#include "assets/console_rand.h"
#include "assets/matrix.h"
#include "bridge/effect_entries.h"
#include "render/chunk_blend.h"
#include "world/world.h"

namespace orvek {

// Each variant owns four rows, two per frame: the first for the square, the second shared by the
// two long quads. Variant 1 on frame 2 starts at 4 + 4 - 2 = 6 and so ends on row 7, the last.
const FlashUv kCrossedFlashUv[8] = {
    {0.265625f, 0.0f, 0.09375f, 0.09375f},    {0.359375f, 0.0f, 0.1875f, 0.09375f},
    {0.0f, 0.0f, 0.09375f, 0.09375f},         {0.09375f, 0.0f, 0.125f, 0.09375f},
    {0.265625f, 0.109375f, 0.0625f, 0.0625f}, {0.34375f, 0.109375f, 0.0625f, 0.0625f},
    {0.0f, 0.09375f, 0.09375f, 0.09375f},     {0.09375f, 0.09375f, 0.09375f, 0.09375f},
};

// Blade rows go in threes per frame (centre square, long blades, spikes), nine per variant. Trail
// rows go in fours, one per frame, with ray_uv choosing the first or second four; rows 22 and 23
// repeat 18 and 19, so the two sets differ from frame 3 on.
const FlashUv kBladeFlashUv[26] = {
    {0.625f, 0.0f, 0.0625f, 0.0625f},        {0.796875f, 0.0625f, 0.09375f, 0.0625f},
    {0.96875f, 0.125f, 0.03125f, 0.09375f},  {0.640625f, 0.0625f, 0.0625f, 0.0625f},
    {0.6875f, 0.0f, 0.15625f, 0.0625f},      {0.78125f, 0.34375f, 0.0625f, 0.125f},
    {0.21875f, 0.1875f, 0.0625f, 0.0625f},   {0.0f, 0.1875f, 0.09375f, 0.0625f},
    {0.65625f, 0.34375f, 0.0625f, 0.125f},   {0.546875f, 0.0f, 0.0625f, 0.0625f},
    {0.90625f, 0.0625f, 0.09375f, 0.0625f},  {0.921875f, 0.125f, 0.03125f, 0.09375f},
    {0.71875f, 0.0625f, 0.0625f, 0.0625f},   {0.84375f, 0.0f, 0.15625f, 0.0625f},
    {0.859375f, 0.34375f, 0.0625f, 0.125f},  {0.296875f, 0.1875f, 0.0625f, 0.0625f},
    {0.109375f, 0.1875f, 0.09375f, 0.0625f}, {0.71875f, 0.34375f, 0.0625f, 0.125f},
    {0.0f, 0.3125f, 0.03125f, 0.03125f},     {0.046875f, 0.3125f, 0.03125f, 0.03125f},
    {0.09375f, 0.3125f, 0.03125f, 0.03125f}, {0.140625f, 0.3125f, 0.03125f, 0.03125f},
    {0.0f, 0.3125f, 0.03125f, 0.03125f},     {0.046875f, 0.3125f, 0.03125f, 0.03125f},
    {0.0625f, 0.25f, 0.0625f, 0.0625f},      {0.0f, 0.25f, 0.0625f, 0.0625f},
};

namespace {

constexpr std::uint32_t kTrailType = 3;
constexpr std::uint32_t kOrangeType = 5;
constexpr std::uint32_t kFlashTextureGroup = 3;
// Texture offsets of the blade flash by frame: the centre quads and the spikes.
constexpr std::uint32_t kCentreTexture[3] = {0, 0, 1};
constexpr std::uint32_t kSpikeTexture[3] = {0, 1, 1};

// Has to name the same types that reach draw_blades through the last else of draw_weapon_flash,
// since that drawer multiplies its size by the frame_scale set under this test.
bool is_blade_type(std::uint32_t type) { return type == 1 || type == 2 || type == 4; }

// How many frames the UV tables hold for a type.
std::uint32_t table_frames(std::uint32_t type) {
  // The limits follow the tables: eight crossed rows give two variants of two frames, and a trail
  // set has four rows. A larger answer would let a drawer read the next variant's rows or run past
  // the end.
  if (type == 0 || type == kOrangeType) return 2;
  return type == kTrailType ? 4 : 3;
}

// The quad's corners turned by (x, y, z) -> (z, y, -x): type 4 draws its star
// about Z rather than X.
void turn_about_y(NJS_VECTOR (&corners)[4]) {
  // A corner at (0.3, -c, -c) becomes (-c, -c, -0.3), so a quad that faced along x now faces along
  // z.
  for (NJS_VECTOR& c : corners) c = {c.z, c.y, -c.x};
}

// The crossed flash (types 0 and 5): a square facing along x and two blades.
void draw_crossed(EffectWeaponFlash& w, Scene& scene, float* m, std::uint32_t texture_base) {
  const std::uint32_t f = w.frame;
  // Shortens the two long quads. Variant 0 gives 1.8 on frame 1 and 1.2 on frame 2, variant 1
  // gives 0.9 on both, and type 5 keeps the full 1.8.
  float w_cut = 0.0f;
  if (w.type == kOrangeType) {
    matrix_scale(m, w.scale[0], w.scale[1], w.scale[2]);
  } else if (w.variant == 0) {
    matrix_scale(m, w.scale[0], w.scale[0], w.scale[0]);
    w_cut = f == 1 ? 0.0f : 0.6f;
  } else {
    const float s = w.scale[0] * (f == 1 ? 0.8f : 0.6f);
    matrix_scale(m, s, s, s);
    w_cut = 0.9f;
  }
  // Frames count from 1, so the caller's refusal of frame 0 is what keeps this unsigned
  // subtraction from wrapping.
  const std::uint32_t texture = texture_base + f - 1;
  const std::uint32_t row = w.variant * 4 + 2 * f - 2;
  const std::int32_t src = static_cast<std::int32_t>(w.blend_src), dst = static_cast<std::int32_t>(w.blend_dst);
  const float len = 1.8f - w_cut;
  const NJS_VECTOR square[4] = {{0.5f, -0.45f, -0.45f}, {0.5f, 0.45f, -0.45f}, {0.5f, -0.45f, 0.45f},
                                {0.5f, 0.45f, 0.45f}};
  const NJS_VECTOR flat[4] = {{0.0f, 0.0f, -0.45f}, {len, 0.0f, -0.45f}, {0.0f, 0.0f, 0.45f}, {len, 0.0f, 0.45f}};
  const NJS_VECTOR upright[4] = {{0.0f, -0.45f, 0.0f}, {len, -0.45f, 0.0f}, {0.0f, 0.45f, 0.0f}, {len, 0.45f, 0.0f}};
  draw_flash_quad(scene, m, square, kCrossedFlashUv[row], texture, w.colour, src, dst, false);
  // The long quads are flipped: their near end at x = 0 takes the right edge of the rectangle and
  // the far end the left.
  draw_flash_quad(scene, m, flat, kCrossedFlashUv[row + 1], texture, w.colour, src, dst, true);
  draw_flash_quad(scene, m, upright, kCrossedFlashUv[row + 1], texture, w.colour, src, dst, true);
}

// The spark trails (type 3): eight rays, each cut where the room's walls
// stop it, drawn as two crossed thin quads.
void draw_trails(EffectWeaponFlash& w, Scene& scene, float* m, std::uint32_t texture_base,
                 const WeaponFlashContext* context) {
  if (!context || !context->wall_probe) throw std::runtime_error("weapon flash gkCheckL2Wall native binding pending");
  matrix_scale(m, w.scale[0], w.scale[1], w.scale[2]);
  const NJS_VECTOR start{w.pos[0], w.pos[1], w.pos[2]};
  const std::int32_t src = static_cast<std::int32_t>(w.blend_src), dst = static_cast<std::int32_t>(w.blend_dst);
  for (std::uint32_t i = 0; i < 8; ++i) {
    // A selector of 2 on frame 4 would ask for row 18 + 3 + 8 = 29, past the 26 rows.
    if (w.ray_uv[i] > 1) throw std::runtime_error("weapon trail UV selector outside original table");
    // Rays grow by 1.4 a frame and are staggered by i % 3: ray 2 has 2 + 1.4 + 1 = 4.4 on frame 1
    // and 5.8 on frame 2.
    const float length = static_cast<float>(i % 3) + 1.4f * static_cast<float>(w.frame) + 1.0f;
    w.frame_scale = length;
    float ray[16];
    // Each ray starts from a fresh copy, or the turns would add up from ray to ray. The y turn,
    // though given last, acts on the points first; the x turn then spreads the tilted rays round
    // the x axis.
    matrix_copy(ray, m);
    matrix_rotate_x(ray, static_cast<Angle>(w.rays[i][0]));
    matrix_rotate_y(ray, static_cast<Angle>(w.rays[i][1]));
    NJS_VECTOR tip;
    njCalcPoint(ray, {0.0f, 0.0f, -1.0f - length}, tip);
    float end = length + 1.0f;
    float hit = 0.0f;
    // The probe covers the whole way from the flash position to the tip, so without a hit the
    // quads keep their full reach of length + 1.
    if (context->wall_probe(start, {tip.x - start.x, tip.y - start.y, tip.z - start.z}, kFlashWallMask, hit))
      end = hit;
    const FlashUv& uv = kBladeFlashUv[18 + w.frame - 1 + 4 * w.ray_uv[i]];
    const NJS_VECTOR across_x[4] = {{-0.05f, 0.0f, -0.5f}, {0.05f, 0.0f, -0.5f}, {-0.05f, 0.0f, -end},
                                    {0.05f, 0.0f, -end}};
    const NJS_VECTOR across_y[4] = {{0.0f, -0.05f, -0.5f}, {0.0f, 0.05f, -0.5f}, {0.0f, -0.05f, -end},
                                    {0.0f, 0.05f, -end}};
    draw_flash_quad(scene, ray, across_x, uv, texture_base + 1, w.colour, src, dst, false);
    draw_flash_quad(scene, ray, across_y, uv, texture_base + 1, w.colour, src, dst, false);
  }
}

// The blade flash (types 1, 2 and 4): a centre square, two blades and a star
// of four or six spikes.
void draw_blades(EffectWeaponFlash& w, Scene& scene, float* m, std::uint32_t texture_base) {
  const std::uint32_t f = w.frame;
  // Blades grow evenly by scale[0] alone; frame_scale makes the second frame the largest.
  const float s = w.frame_scale * w.scale[0];
  matrix_scale(m, s, s, s);
  // Variant 1 is fatter: the square's half side goes from 0.25 to 0.45 and the blades' half width
  // from 0.45 to 0.65.
  const float v = w.variant == 1 ? 0.2f : 0.0f;
  // Variant 1 on frame 3 gives 9 + 9 - 3 = 15, so rows 15 to 17 are used, the last before the
  // trails.
  const std::uint32_t r0 = w.variant * 9 + 3 * f - 3;
  const std::int32_t src = static_cast<std::int32_t>(w.blend_src), dst = static_cast<std::int32_t>(w.blend_dst);
  const bool about_z = w.type == 4;
  const float c = 0.25f + v, h = 0.45f + v;
  NJS_VECTOR square[4] = {{0.3f, -c, -c}, {0.3f, c, -c}, {0.3f, -c, c}, {0.3f, c, c}};
  NJS_VECTOR flat[4] = {{0.0f, 0.0f, -h}, {1.5f, 0.0f, -h}, {0.0f, 0.0f, h}, {1.5f, 0.0f, h}};
  NJS_VECTOR upright[4] = {{0.0f, -h, 0.0f}, {1.5f, -h, 0.0f}, {0.0f, h, 0.0f}, {1.5f, h, 0.0f}};
  NJS_VECTOR spike_a[4] = {{0.3f, -(0.2f + v), -1.0f - v}, {0.3f, 0.2f + v, -1.0f - v}, {0.0f, -(0.2f + v), 0.0f},
                           {0.0f, 0.2f + v, 0.0f}};
  NJS_VECTOR spike_b[4] = {{0.1f - v, 0.0f, -1.0f - v}, {0.5f + v, 0.0f, -1.0f - v}, {-(0.2f + v), 0.0f, 0.0f},
                           {0.2f + v, 0.0f, 0.0f}};
  if (about_z) {
    turn_about_y(square);
    turn_about_y(flat);
    turn_about_y(upright);
    turn_about_y(spike_a);
    spike_b[0] = {-1.0f - v, 0.0f, -0.1f - v};
    spike_b[1] = {-1.0f - v, 0.0f, v - 0.5f};
    spike_b[2] = {0.0f, 0.0f, -(0.2f + v)};
    spike_b[3] = {0.0f, 0.0f, v - 0.2f};
  }
  const std::uint32_t centre = texture_base + kCentreTexture[f - 1];
  draw_flash_quad(scene, m, square, kBladeFlashUv[r0], centre, w.colour, src, dst, false);
  draw_flash_quad(scene, m, flat, kBladeFlashUv[r0 + 1], centre, w.colour, src, dst, true);
  draw_flash_quad(scene, m, upright, kBladeFlashUv[r0 + 1], centre, w.colour, src, dst, true);
  const std::uint32_t spikes = (w.type == 2 || w.variant == 1) ? 4 : 6;
  // A full turn is 0x10000 units; a sixth is 10922.67, cut to 10922, so six steps fall 4 units
  // short of closing.
  const Angle step = spikes == 4 ? 0x4000 : 10922;
  // On frame 2 the spikes already use the second texture while the centre still uses the first.
  const std::uint32_t blade = texture_base + kSpikeTexture[f - 1];
  for (std::uint32_t n = 0; n < spikes; ++n) {
    draw_flash_quad(scene, m, spike_a, kBladeFlashUv[r0 + 2], blade, w.colour, 8, 10, false);
    draw_flash_quad(scene, m, spike_b, kBladeFlashUv[r0 + 2], blade, w.colour, 8, 10, false);
    // The turn accumulates in m, which is why the centre quads are drawn before the loop. m is the
    // caller's working copy, so w.matrix stays unturned.
    if (about_z) matrix_rotate_z(m, step);
    else matrix_rotate_x(m, step);
  }
}

}  // namespace

void init_weapon_flash(EffectWeaponFlash& w) {
  // Cleared first, so that the delay tick, the ending tick and a throw all leave nothing to draw.
  w.drawn = 0;
  if (w.type > 5) throw std::runtime_error("weapon flash type outside original table");
  // Setup falls through into state 1, so the first frame can show on the tick the flash starts.
  if (w.state == 0) {
    w.layer = 3;
    w.colour = w.type == kOrangeType ? 0xffffa060u : 0xffffffffu;
    w.blend_src = w.type == kOrangeType ? 9 : 8;
    w.blend_dst = w.type == kTrailType ? 6 : 10;
    if (w.type == kTrailType) {
      for (std::uint32_t i = 0; i < 8; ++i) {
        const float r = static_cast<float>(console_rand_unit());
        // The eight rays stand an eighth of a turn apart (0x2000 of 0x10000), from 0xE000 for ray
        // 0 down to 0 for ray 7.
        w.rays[i][0] = static_cast<float>((7 - i) * 0x2000);
        // For r from 0 to 1 the tilt runs from -70 to -85 degrees, which puts the ray 20 to 5
        // degrees off the x axis.
        w.rays[i][1] = -(70.0f + 15.0f * r) * kDegreesToAngle;
        w.ray_uv[i] = i % 3 == 0 ? 1 : 0;
      }
    }
    w.frame = 0;
    w.delay = 0;
    w.layer_word = 0;
    w.state = 1;
  }
  if (w.state == 1) {
    // Reads the frame before it is advanced: the first tick sees 0 and shows frame 1 at 0.8, the
    // second sees 1 and shows frame 2 at 1.0, the third is back to 0.8.
    if (is_blade_type(w.type)) w.frame_scale = w.frame == 1 ? 1.0f : 0.8f;
    // A type 0 flash with a nonzero variant appears one tick late; delay stays 1 afterwards, so
    // the wait happens once.
    if (w.type == 0 && w.variant != 0 && w.delay == 0) {
      w.delay = 1;
      return;
    }
    ++w.frame;
    w.drawn = 1;
    // With frames = 2 the flash shows on two ticks and ends on the third. A count of 0 or 1 still
    // shows one frame, as the test follows the increment.
    if (w.frame >= w.frames) w.state = 2;
    return;
  }
  if (w.state == 2) w.flags = 0;
}

void draw_flash_quad(Scene& scene, const float* matrix, const NJS_VECTOR (&corners)[4], const FlashUv& uv,
                     std::uint32_t texture, std::uint32_t colour, std::int32_t blend_src, std::int32_t blend_dst,
                     bool flip) {
  // Both factors must be set before current_gs_alpha is read, and they stay set after the call.
  njColorBlendingMode(0, blend_src);
  njColorBlendingMode(1, blend_dst);
  const std::uint64_t alpha = current_gs_alpha();
  SceneVertex v[4];
  for (std::uint32_t k = 0; k < 4; ++k) {
    NJS_VECTOR p;
    // Corners are transformed here, so the stored triangles no longer depend on the matrix, which
    // callers go on turning.
    njCalcPoint(matrix, corners[k], p);
    v[k].x = p.x, v[k].y = p.y, v[k].z = p.z;
    v[k].u = ((k & 1u) != (flip ? 1u : 0u)) ? uv.u + uv.width : uv.u;
    v[k].v = k >= 2 ? uv.v + uv.height : uv.v;
  }
  static constexpr std::uint32_t kOrder[2][3] = {{0, 1, 2}, {1, 3, 2}};
  for (const auto& order : kOrder) {
    SceneTriangle& t = scene.triangles.emplace_back();
    for (std::uint32_t k = 0; k < 3; ++k) t.v[k] = v[order[k]];
    // A flash is an unlit, textured, blended effect quad that leaves depth alone.
    t.color = colour;
    t.texture = static_cast<std::uint16_t>(texture);
    t.textured = 1;
    t.room = 0;
    t.lit = 1;
    t.blend_mode = 3;
    t.gs_alpha = alpha;
    t.blend_src = static_cast<std::uint8_t>(blend_src);
    t.blend_dst = static_cast<std::uint8_t>(blend_dst);
    t.depth_write = 0;
    t.draw_type = 5;
  }
}

void draw_weapon_flash(EffectWeaponFlash& w, Scene& scene, std::uint32_t texture_base, std::uint32_t pass_flags,
                       const WeaponFlashContext* context, const float* node) {
  // These returns come before the checks below, so a hidden or finished flash never throws.
  if (!w.drawn || w.flags == 0 || (w.flags & kFlashHidden) || (w.flags2 & kFlashHidden)) return;
  if ((pass_flags & kFlashPassExcludes) && (w.pass_flags & 0x40)) return;
  if (w.type > 5 || w.variant > 1 || w.check != 4 || w.frame == 0)
    throw std::runtime_error("invalid original weapon flash draw work");
  if (w.flags & kFlashPointFilter) throw std::runtime_error("weapon flash point-filter binding pending");
  if (w.frame > table_frames(w.type)) throw std::runtime_error("weapon flash frame outside original UV table");

  // With kFlashKeepMatrix set, the matrix stored by an earlier draw is used again and neither
  // position nor node is read.
  if (!(w.flags & kFlashKeepMatrix)) {
    float placed[16];
    // Linked counts only while kFlashUnlinked is clear; with both bits set the flash is placed at
    // pos.
    if ((w.flags & (kFlashLinked | kFlashUnlinked)) == kFlashLinked) {
      const float* at = node ? node : w.node;
      if (!at) throw std::runtime_error("weapon flash linked node binding pending");
      matrix_copy(placed, at);
      matrix_translate(placed, w.local[0], w.local[1], w.local[2]);
    } else {
      matrix_unit(placed);
      matrix_translate(placed, w.pos[0], w.pos[1], w.pos[2]);
    }
    // Turned after the translation, so the flash rotates about its own origin and not about the
    // node's or the world's.
    matrix_rotate_xyz(placed, w.ang[0], w.ang[1], w.ang[2]);
    matrix_copy(w.matrix, placed);
  }
  float m[16];
  // The drawers scale and turn their matrix in place; working on w.matrix would compound the scale
  // on the next draw that keeps it.
  matrix_copy(m, w.matrix);
  if (w.type == 0 || w.type == kOrangeType) draw_crossed(w, scene, m, texture_base);
  else if (w.type == kTrailType) draw_trails(w, scene, m, texture_base, context);
  else draw_blades(w, scene, m, texture_base);
}

void draw_world_weapon_flashes(World& world, Scene& scene, std::uint32_t pass_flags) {
  const auto group = world.effect_textures.find(kFlashTextureGroup);
  if (group == world.effect_textures.end()) return;
  std::optional<std::uint32_t> base;
  const World* walls = &world;
  const WeaponFlashContext context{[walls](const NJS_VECTOR& start, const NJS_VECTOR& vector, std::uint32_t mask,
                                           float& distance) {
    return walls->sweep_walls(start, vector, mask, &distance);
  }};
  for (std::size_t i = 0; i < world.eff.size(); ++i) {
    EffectSlot& slot = world.eff[i];
    EffectWeaponFlash& w = slot.weapon_flash;
    if (!slot.weapon_flash_slot || slot.slot_flag || !w.flags || !w.drawn || w.frame == 0) continue;
    // Marks where this flash's triangles begin, since a drawer can throw after some quads are
    // already in the scene.
    const std::size_t kept = scene.triangles.size();
    try {
      // Textures are appended at the first live flash, so a frame without one adds none. The base
      // is taken before the insert, which makes it the index of the group's first texture.
      if (!base) {
        base = static_cast<std::uint32_t>(scene.textures.size());
        scene.textures.insert(scene.textures.end(), group->second.begin(), group->second.end());
      }
      if (weapon_flash_frames(w) > group->second.size())
        throw std::runtime_error("original weapon-flash texture frame missing");
      EntityMatrix node;
      if (slot.lkflg >= 1 && slot.lkflg <= 4) node = world.entity_matrix(slot.lkflg - 1, slot.lkno, slot.lkono_link);
      // A linked flash whose node matrix is not valid is passed over for this frame but not ended.
      if ((w.flags & (kFlashLinked | kFlashUnlinked)) != kFlashLinked || node.valid)
        draw_weapon_flash(w, scene, *base, pass_flags, &context, node.valid ? node.matrix.m : nullptr);
    } catch (const std::runtime_error& e) {
      // A bad flash (room scripts can start one) ends without a part drawn;
      // the frame goes on.
      scene.triangles.resize(kept);
      // Both flag words are cleared, because the slot's copy is otherwise refreshed only at the
      // next step.
      w.flags = 0;
      slot.sprite.flg = 0;
      world.render_warnings.insert(e.what());
    }
  }
}

void step_slot_weapon_flash(World& world, EffectSlot& slot) {
  try {
    init_weapon_flash(slot.weapon_flash);
  } catch (const std::runtime_error& e) {
    slot.weapon_flash.flags = 0;
    slot.weapon_flash.drawn = 0;
    world.render_warnings.insert(e.what());
  }
  // Runs after a failure too, so the cleared flags and drawn byte reach the slot on the same tick.
  slot.sprite.flg = slot.weapon_flash.flags;
  slot.slot_bytes[kSlotRanThisTick] = slot.weapon_flash.drawn;
}

}  // namespace orvek
