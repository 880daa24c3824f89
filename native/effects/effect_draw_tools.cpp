/*
 * Turns an effect work's state into draw parts and steps the animations that routines share. The
 * emitters fill in a part and append it to a work's list, so a caller can still adjust the part
 * just added through parts.back(). Animation steps write texture coordinates and scale into the
 * work, and a later draw reads them. A 3D sprite that lacks a binding is reported and answered
 * with false, while bad counts, bad frames and absent extra works throw.
 */
#include "effects/effect_draw_tools.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "bridge/current_world.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "effects/effect_trails.h"
#include "effects/effect_weather.h"

namespace orvek {
namespace {

constexpr std::uint32_t kToolsLinkedNode = 0x80, kToolsNoNodeMatrix = 0x200000;
constexpr std::uint32_t kToolsBillboard = 0x100000, kToolsBackfaceTest = 0x20000;
constexpr std::uint32_t kToolsPointFilter = 0x20000000, kToolsTextureUnbound = 0x20;
constexpr std::uint32_t kToolsSlowMotion = 0x2000000;  // st_flg
constexpr std::uint32_t kToolsEffectsDraw = 0x10;      // world_flg

CustomEffectPart tools_part(std::int32_t category, std::int32_t frame, std::int32_t blend_src,
                            std::int32_t blend_dst) {
  CustomEffectPart part;
  part.category = category;
  part.frame = frame;
  part.blend_src = blend_src;
  part.blend_dst = blend_dst;
  part.vtx_n = 4;
  return part;
}

NJS_VECTOR tools_turned_z(std::int32_t angle, const NJS_VECTOR& v) {
  float r[16];
  matrix_unit(r);
  matrix_rotate_z(r, angle);
  NJS_VECTOR out;
  transform_vector(r, v, out);
  return out;
}

}  // namespace

void push_effect_sprite_record(EffectSprite& op, const NJS_VECTOR& pos, const EffectVertex (&quad)[4],
                               std::int32_t category, std::int32_t frame, std::int32_t blend_src,
                               std::int32_t blend_dst, bool point_filter) {
  CustomEffectPart part = tools_part(category, frame, blend_src, blend_dst);
  part.pos[0] = pos.x, part.pos[1] = pos.y, part.pos[2] = pos.z;
  for (int k = 0; k < 4; ++k) part.vtx[k] = quad[k];
  part.textured = 1;
  part.fogged = 1;
  part.point_filter = point_filter ? 1 : 0;
  op.parts.push_back(part);
}

void push_effect_quad_record(EffectSprite& op, const float* matrix, EffectVertex (&quad)[4], std::int32_t category,
                             std::int32_t frame, std::int32_t blend_src, std::int32_t blend_dst, bool textured,
                             bool fogged) {
  CustomEffectPart part = tools_part(category, frame, blend_src, blend_dst);
  for (int k = 0; k < 4; ++k) {
    NJS_VECTOR p;
    // The transformed point is stored in both the caller's quad and the part; a caller that needs
    // its corners again must pass a copy, as gkEff_Draw3DSprite does.
    njCalcPoint(matrix, {quad[k].x, quad[k].y, quad[k].z}, p);
    quad[k].x = p.x, quad[k].y = p.y, quad[k].z = p.z;
    part.vtx[k] = quad[k];
  }
  part.world_space = 1;
  part.textured = textured ? 1 : 0;
  part.fogged = fogged ? 1 : 0;
  op.parts.push_back(part);
}

void push_linked_corner_quad(EffectSprite& op, const float* matrix, std::int32_t angle_z,
                             const NJS_VECTOR (&corners)[4], const float (&u)[4], const float (&v)[4],
                             std::int32_t frame, std::int32_t blend_src, std::int32_t blend_dst) {
  CustomEffectPart part = tools_part(3, frame, blend_src, blend_dst);
  for (int k = 0; k < 4; ++k) {
    const NJS_VECTOR c = angle_z != 0 ? tools_turned_z(angle_z, corners[k]) : corners[k];
    NJS_VECTOR p;
    njCalcPoint(matrix, c, p);
    part.vtx[k] = {p.x, p.y, p.z, u[k], v[k], 0xffffffffu};
  }
  part.textured = part.world_space = part.fogged = 1;
  op.parts.push_back(part);
}

void reserve_particle_work_quads(EffectSprite& op) { op.parts.reserve(op.parts.size() + kParticleWorkQuads); }

std::int32_t push_particle_work_quads(EffectSprite& op, const P_WRK& pw, std::int32_t category, std::int32_t frame,
                                      std::int32_t blend_src, std::int32_t blend_dst, bool textured,
                                      bool point_filter) {
  if (pw.count > 48) throw std::runtime_error("particle work count outside P_WRK");
  const float w = textured ? pw.w / (projection_aspect * 1.174f) : pw.w;
  const float h = pw.h;
  // Halves the count and rounds down: 16 particles give 8 quads, 5 give 2, and a zero or negative
  // count gives none. The quads sit at the positions at the front of the array.
  const std::int32_t quads = pw.count > 0 ? pw.count / 2 : 0;
  // Room for a full work's quads at once: a list cleared every frame then
  // never grows, however many points the work holds from frame to frame.
  op.parts.reserve(op.parts.size() + kParticleWorkQuads);
  for (std::int32_t i = 0; i < quads; ++i) {
    CustomEffectPart part = tools_part(category, frame, blend_src, blend_dst);
    const NJS_VECTOR& at = pw.pos[i];
    part.pos[0] = at.x, part.pos[1] = at.y, part.pos[2] = at.z;
    part.vtx[0] = {-w, -h, 0, 0, 0, pw.colour};
    part.vtx[1] = {w, -h, 0, 1, 0, pw.colour};
    part.vtx[2] = {-w, h, 0, 0, 1, pw.colour};
    part.vtx[3] = {w, h, 0, 1, 1, pw.colour};
    part.fogged = 1;
    part.textured = textured ? 1 : 0;
    part.screen_size = textured ? 0 : 1;
    part.point_filter = point_filter ? 1 : 0;
    op.parts.push_back(part);
  }
  return quads;
}

bool effect_sprite_matrix(const EffectSprite& op, float* out, std::string_view message) {
  // The link counts only while the no-node-matrix bit is clear; with both bits set the work is
  // placed by its own position. The two paths also turn in a different axis order, so they can't
  // be merged. On a false answer out is left untouched.
  if ((op.flg & (kToolsNoNodeMatrix | kToolsLinkedNode)) == kToolsLinkedNode) {
    if (!op.node_mtx) {
      effect_report(message);
      return false;
    }
    matrix_copy(out, op.node_mtx->m);
    matrix_translate(out, op.lox, op.loy, op.loz);
    matrix_rotate_xyz(out, op.ax, op.ay, op.az);
    return true;
  }
  matrix_unit(out);
  matrix_translate(out, op.px, op.py, op.pz);
  matrix_rotate_zyx(out, op.ax, op.ay, op.az);
  return true;
}

bool gkEff_Draw3DSprite(EffectSprite& op, std::int32_t category, std::int32_t frame, std::int32_t blend_src,
                        std::int32_t blend_dst) {
  if (op.flg2 & kToolsTextureUnbound) {
    effect_report("gkEff_Draw3DSprite: txp[0]-Textur in E12 nicht gebunden");
    return false;
  }
  if (op.flg & kToolsBackfaceTest) {
    effect_report("gkEff_Draw3DSprite: Rueckseitentest 0x20000 in E12 nicht gebunden");
    return false;
  }
  float m[16];
  if (!effect_sprite_matrix(op, m, "gkEff_Draw3DSprite: lkwkp->owP[lkono]")) return false;
  const bool point_filter = (op.flg & kToolsPointFilter) != 0;
  EffectVertex quad[4];
  for (int k = 0; k < 4; ++k) quad[k] = op.vtx[k];
  if (op.flg & kToolsBillboard) {
    for (EffectVertex& v : quad) {
      // A billboard takes only its place from the matrix, so scale and the Z angle have to be put
      // into the corner offsets here; ax and ay have no effect on this path.
      const NJS_VECTOR turned = tools_turned_z(op.az, {v.x * op.sx, v.y * op.sy, v.z * op.sz});
      v.x = turned.x, v.y = turned.y, v.z = turned.z;
    }
    push_effect_sprite_record(op, {m[12], m[13], m[14]}, quad, category, frame, blend_src, blend_dst, point_filter);
    op.parts.back().mirror_flip = 1;
  } else {
    matrix_scale(m, op.sx, op.sy, op.sz);
    push_effect_quad_record(op, m, quad, category, frame, blend_src, blend_dst, true, false);
    op.parts.back().point_filter = point_filter ? 1 : 0;
  }
  op.parts.back().fogged = 0;
  return true;
}

void set_effect_quad_corners(EffectSprite& op, std::int32_t ax, std::int32_t ay, std::int32_t az, bool mirror) {
  float r[16];
  matrix_unit(r);
  matrix_rotate_xyz(r, ax, ay, az);
  // Corners 1 and 3 are the x = 1 side, 2 and 3 the y = 1 side, the same pairs the UV code
  // overwrites. Mirroring negates x before the turn, not after.
  const float xs[4] = {-1, 1, -1, 1}, ys[4] = {-1, -1, 1, 1};
  for (int k = 0; k < 4; ++k) {
    NJS_VECTOR p;
    transform_vector(r, {mirror ? -xs[k] : xs[k], ys[k], 0.0f}, p);
    op.vtx[k].x = p.x, op.vtx[k].y = p.y, op.vtx[k].z = p.z;
  }
}

void step_uv_table_frame(EffectSprite& op, std::span<const EffectUvRow> table, std::int32_t rows, float divisor,
                         std::string_view name) {
  const std::int32_t f = op.frm_no;
  // The end row is not a frame, hence one less than both the stated and the real row count: with
  // 10 rows the valid frames are 0 to 8.
  const std::int64_t usable = std::min<std::int64_t>(rows - 1, static_cast<std::int64_t>(table.size()) - 1);
  if (f < 0 || f >= usable) throw std::runtime_error(std::string(name) + " frame outside its UV table");
  // Steps frm_no before the row is shown, so afterwards it names the next frame. After the last
  // frame it is 0 again, which effects that play a table once take as their sign to end.
  op.frm_no = effect_uv_end(table[static_cast<std::size_t>(f) + 1]) ? 0 : f + 1;
  set_uv_table_frame(op, table[static_cast<std::size_t>(f)], divisor);
}

void set_uv_table_frame(EffectSprite& op, const EffectUvRow& row, float divisor) {
  set_quad_uv(op, row);
  // Computed from the base scale each time, so repeated steps don't build up: a width of 0.1875
  // with divisor 0.09375 gives twice bsx.
  op.sx = op.bsx * row.w / divisor;
  op.sy = op.bsy * row.h / divisor;
}

void set_packed_uv_frame(EffectSprite& op, std::uint64_t packed) {
  const auto field = [packed](int k) { return static_cast<float>(static_cast<std::int16_t>(packed >> (16 * k))); };
  const float u = field(0), v = field(1), w = field(2), h = field(3);
  op.sx = w / 256.0f * op.bsx * 4.0f;
  op.sy = h / 256.0f * op.bsy * 4.0f;
  set_quad_uv(op, {u / 256.0f, v / 256.0f, 0, 0});
  // Right and bottom stop one texel short of the cell: u = 0 and w = 64 give 63/256, while sx
  // comes to exactly bsx, since 64/256 times 4 is 1.
  const float right = (u + w - 1.0f) / 256.0f, bottom = (v + h - 1.0f) / 256.0f;
  op.vtx[1].u = op.vtx[3].u = right;
  op.vtx[2].v = op.vtx[3].v = bottom;
}

void run_packed_uv_animation(EffectSprite& op, std::uint8_t& shown, std::int32_t frame,
                             std::span<const std::uint32_t> cells, std::int32_t count, bool loop,
                             std::uint32_t colour) {
  // A type of 0 means idle. mode1 acts as the start request: it is copied into type, and as long
  // as both are 0 the work stays hidden.
  if (op.type == 0) op.type = op.mode1;
  if (op.type == 0) {
    op.flg |= kEffectHiddenFlag;
    return;
  }
  op.flg &= ~kEffectHiddenFlag;
  if (op.mode0 == 0) {
    op.ct0 = 0;
    op.flg |= 0x4080000u;
    op.tex_id = 65;
    op.ani_ct = frame;
    set_effect_blend(op, 8, 3);
    set_quad_colour(op, colour);
    op.mode0 = 1;
  } else if (++op.ct0 >= count) {
    // The last cell has been shown. A loop goes back to cell 0; a single run clears its modes and
    // leaves shown alone, so the next call finds it idle and hides it.
    if (!loop) {
      op.type = op.mode0 = op.mode1 = 0;
      return;
    }
    op.ct0 = 0;
  }
  // Reads sz as degrees rather than as a scale and wraps the result to 16 bits: 90 becomes 16384.
  op.az = static_cast<std::int32_t>(op.sz * 65536.0f / 360.0f) & 0xffff;
  if (op.ct0 < 0 || static_cast<std::size_t>(op.ct0) >= cells.size())
    throw std::runtime_error("packed UV animation cell outside its table");
  const std::uint32_t cell = cells[static_cast<std::size_t>(op.ct0)];
  const float u = static_cast<float>(cell & 0xffffu), v = static_cast<float>(cell >> 16);
  set_quad_uv(op, {u / 256.0f, v / 256.0f, 0, 0});
  op.vtx[1].u = op.vtx[3].u = (u + 63.0f) / 256.0f;
  op.vtx[2].v = op.vtx[3].v = (v + 47.0f) / 256.0f;
  shown = 1;
}

EffectExtraWork& extra_effect_work(EffectSprite& op, std::string_view name) {
  if (!op.exp0_work) throw std::runtime_error(std::string(name) + " without its extra effect work");
  return *op.exp0_work;
}

std::uint8_t* extra_effect_payload(EffectSprite& op, std::string_view name) {
  return extra_effect_work(op, name).data() + 4;
}

P_WRK& effect_particle_work(EffectSprite& op, std::string_view name) {
  // The cast runs no constructor, so P_WRK's default values don't apply; the effect must fill the
  // fields itself before it reads them.
  return *reinterpret_cast<P_WRK*>(extra_effect_work(op, name).data());
}

bool take_extra_effect_work(EffectSprite& op) {
  if (gkSetExtraEffectWork(op)) return true;
  op.flg = 0;
  return false;
}

void end_extra_effect_work(EffectSprite& op) {
  release_extra_effect_work(op);
  op.flg = 0;
}

bool effect_id_has_extra_work(std::int32_t id) {
  switch (id) {
    case 22: case 24: case 25: case 27: case 100: case 107: return true;
    default: return false;
  }
}

bool effect_special_draw(EffectSprite& op, const PlayerView& view) {
  if (!(view.world_flg & kToolsEffectsDraw) || !op.special_draw) return false;
  // Tested before the lists are emptied, so a work of another id keeps its parts. The default case
  // below relies on it too: an id added to that list without a case of its own would be drawn as a
  // rain splash.
  if (!effect_id_has_extra_work(op.id)) return false;
  op.parts.clear();
  op.lines.clear();
  switch (op.id) {
    case 22: trail_geometry_022(op, view); break;
    case 24: trail_geometry_024(op, view); break;
    case 25: spark_geometry_025(op, view); break;
    case 27: spark_geometry_027(op, view); break;
    case 100: rain_geometry(op, view); break;
    default: rain_splash_geometry(op, view); break;  // 107
  }
  return true;
}

void step_falling_piece(EffectSprite& op, const PlayerView& view, std::string_view name) {
  std::int32_t n = 1;
  if (view.st_flg & kToolsSlowMotion) {
    n = view.ef_slow;
    if (n < 1)
      throw std::runtime_error(std::string(name) + " in slow motion without sys->ef_slow (event:836 gkSysSet 19) bound");
  }
  const float f = static_cast<float>(n);
  op.ax += op.wk0 / n;
  op.ay += op.dir / n;
  op.px += op.lox / f;
  op.pz += op.loz / f;
  op.lox -= op.lox * 0.06f / f;
  op.loz -= op.loz * 0.06f / f;
  op.py += op.vy / f;
  // Gravity stops acting once vy has reached -1, which caps the falling speed.
  if (op.vy > -1.0f) op.vy -= 0.05f / f;
}

std::int32_t facing_brightness(const EffectSprite& op, const PlayerView& view, std::int32_t base) {
  float r[16];
  matrix_unit(r);
  matrix_rotate_xyz(r, op.ax, op.ay, 0);
  NJS_VECTOR d;
  transform_vector(r, {0.0f, 0.0f, -1.0f}, d);
  // The absolute value makes front and back count alike. With a unit view direction c runs from 0
  // to 1: c = 0 gives base + 128, c = 0.5 about base - 128, and the value rises again towards c =
  // 1.
  const float c = std::fabs((d.x * view.view_dir[0] + d.y * view.view_dir[1]) + d.z * view.view_dir[2]);
  return base + static_cast<std::int32_t>(128.0f * angle_cos(effect_degrees(c * 360.0f)));
}

void spawn_effect_like_self(const EffectSprite& op, std::int32_t id, std::int32_t type, std::int32_t lkono) {
  queue_effect_like(op, 1, id, type, lkono);
}

bool spawn_scatter_child(const EffectSprite& op, std::int32_t lkono, const float* lo, bool clear_link,
                         std::int32_t ct3) {
  // Room is tested first because the lines below edit the last queued request, which must be the
  // one just added.
  if (!effect_pool_has_room()) return false;
  queue_global_ef(lkono, lo);
  EF& r = last_effect_request();
  if (clear_link) r.link_slot = r.link_node = 0;
  r.flg2 |= 0x20u;
  r.link_from = op.own_slot;
  r.tex_id = op.tex_id;
  r.ct3 = ct3;
  r.v_set = 1;
  r.vx = original_rand_unit() * 0.1f - 0.05f;
  r.vy = original_rand_unit() * 0.2f + 0.4f;
  r.vz = original_rand_unit() * 0.1f - 0.05f;
  return true;
}

bool point_behind_heading(std::int32_t angle, const NJS_VECTOR& point) {
  float r[16];
  matrix_unit(r);
  // Turning by the negative angle brings the point into the heading's own frame, where a negative
  // z is behind. Height is ignored, and a z of exactly 0 does not count as behind.
  matrix_rotate_y(r, -angle);
  NJS_VECTOR turned;
  transform_vector(r, {point.x, 0.0f, point.z}, turned);
  return turned.z < 0.0f;
}

bool ray_screen_hit(const float* camera, const NJS_VECTOR& point, const NJS_VECTOR& dir, NJS_VECTOR& out,
                    float half_w, float half_h) {
  NJS_VECTOR p, d;
  njCalcPoint(camera, point, p);
  transform_vector(camera, dir, d);
  p.y = -p.y, p.z = -p.z;
  d.y = -d.y, d.z = -d.z;
  // Only directions with a negative z after the flip are accepted; this also turns away a zero
  // vector before it would be normalized.
  if (!(d.z < 0.0f)) return false;
  vector_normalize(d);
  NJS_VECTOR hit = p;
  // For a ray nearly parallel to the plane the division would blow up, so it counts only when its
  // start already lies on the plane.
  if (std::fabs(d.z) > 0.025f) {
    const float t = -p.z / d.z;
    hit = {p.x + d.x * t, p.y + d.y * t, p.z + d.z * t};
  } else if (p.z != 0.0f) {
    return false;
  }
  if (!(hit.x > -half_w && hit.x < half_w && hit.y > -half_h && hit.y < half_h)) return false;
  const float dx = hit.x - p.x, dy = hit.y - p.y, dz = hit.z - p.z;
  // Maps the extents onto 640 by 480: hit.x = 0 gives 320 and values near half_w approach 640. out
  // is written only on success.
  out = {hit.x / half_w * 320.0f + 320.0f, hit.y / half_h * 240.0f + 240.0f, std::sqrt((dx * dx + dy * dy) + dz * dz)};
  return true;
}

}  // namespace orvek
