#pragma once
// The toolbox the carried-over effect routines share: the emitters that
// append custom-effect parts to a work's draw list, the placement matrix and
// the 3D-sprite draw, the unit quad's corners, the UV-table and packed-UV
// animations, the extra effect work and the particle work kept in it, the
// special geometry draw, a falling piece's step, two small spawners and two
// geometric tests.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "assets/vector.h"
#include "world/effect_slot.h"
#include "world/player_view.h"

namespace orvek {

// The particle work laid out in an extra effect work: the kind word, the
// colour of every quad, the quads' half width and height, and up to 48
// particles.
struct P_WRK {
  std::uint32_t kind = 2;
  std::uint32_t colour = 0;
  float w = 0, h = 0;
  std::int32_t count = 0;
  NJS_VECTOR pos[48] = {};
  NJS_VECTOR vel[48] = {};
};
static_assert(sizeof(P_WRK) <= kExtraEffectWorkBytes);

// ---- Emitters ----
// A camera-facing quad at `pos` (the quad's corners are offsets around it),
// textured and fogged.
void push_effect_sprite_record(EffectSprite& op, const NJS_VECTOR& pos, const EffectVertex (&quad)[4],
                               std::int32_t category, std::int32_t frame, std::int32_t blend_src,
                               std::int32_t blend_dst, bool point_filter);
// The quad's corners through the matrix (translation too), written back into
// the caller's quad, as a world-space part.
void push_effect_quad_record(EffectSprite& op, const float* matrix, EffectVertex (&quad)[4], std::int32_t category,
                             std::int32_t frame, std::int32_t blend_src, std::int32_t blend_dst, bool textured,
                             bool fogged);
// Four corners turned about Z by angle_z (as directions) and then through the
// matrix, white, with the given texture coordinates; category 3.
void push_linked_corner_quad(EffectSprite& op, const float* matrix, std::int32_t angle_z,
                             const NJS_VECTOR (&corners)[4], const float (&u)[4], const float (&v)[4],
                             std::int32_t frame, std::int32_t blend_src, std::int32_t blend_dst);
// The quads of a full particle work (48 particles, a quad for every two).
inline constexpr std::size_t kParticleWorkQuads = 24;
// Room for a full particle work's quads in the work's part list, given on
// the work's first frame (whether or not it gets its extra work then), so
// that a work first drawing late allocates nothing.
void reserve_particle_work_quads(EffectSprite& op);
// One quad at each of the first count / 2 particles; textured ones are
// narrowed by the projection's aspect, untextured ones are screen-sized.
// More than 48 particles throw "particle work count outside P_WRK".
std::int32_t push_particle_work_quads(EffectSprite& op, const P_WRK& pw, std::int32_t category, std::int32_t frame,
                                      std::int32_t blend_src, std::int32_t blend_dst, bool textured,
                                      bool point_filter);

// ---- Sprites ----
// The matrix the work is drawn with: its node's, moved by the link offset
// and turned by its angles, for a work linked with a node matrix (reports
// `message` and answers false without one); else its position and angles.
bool effect_sprite_matrix(const EffectSprite& op, float* out, std::string_view message);
// The enemy fire effects' 3D sprite: a billboard at the sprite matrix'
// place, or the scaled quad through it; false (reported) when the work's
// texture or backface test is not bound or its node matrix is missing.
bool gkEff_Draw3DSprite(EffectSprite& op, std::int32_t category, std::int32_t frame, std::int32_t blend_src,
                        std::int32_t blend_dst);
// The unit quad's corners turned by the angles, x mirrored when asked.
void set_effect_quad_corners(EffectSprite& op, std::int32_t ax, std::int32_t ay, std::int32_t az, bool mirror);

// ---- UV animations ----
// Shows frame frm_no of the table and steps it, looping at the end row; a
// frame outside the table throws "<name> frame outside its UV table".
void step_uv_table_frame(EffectSprite& op, std::span<const EffectUvRow> table, std::int32_t rows, float divisor,
                         std::string_view name);
void set_uv_table_frame(EffectSprite& op, const EffectUvRow& row, float divisor);
// A packed word of four signed 16-bit texel values u, v, w, h (u lowest) in
// a 256-texel texture.
void set_packed_uv_frame(EffectSprite& op, std::uint64_t packed);
// A generic animated sprite of 64 x 48 texel cells (u low, v high 16 bits).
void run_packed_uv_animation(EffectSprite& op, std::uint8_t& shown, std::int32_t frame,
                             std::span<const std::uint32_t> cells, std::int32_t count, bool loop,
                             std::uint32_t colour);

// ---- Extra effect works ----
// The work's extra work (or its payload after the kind word); without one
// "<name> without its extra effect work".
EffectExtraWork& extra_effect_work(EffectSprite& op, std::string_view name);
std::uint8_t* extra_effect_payload(EffectSprite& op, std::string_view name);
P_WRK& effect_particle_work(EffectSprite& op, std::string_view name);
// Takes an extra work for the work; without a free one the effect ends
// (flg 0) and the answer is false.
bool take_extra_effect_work(EffectSprite& op);
// Ends the effect and gives back its extra work.
void end_extra_effect_work(EffectSprite& op);
// The ids whose routines keep an extra work: 22, 24, 25, 27, 100, 107.
bool effect_id_has_extra_work(std::int32_t id);
// The special geometry of such a work, when the view lets effects draw and
// the work asked for it: its lists emptied first. False for other works.
bool effect_special_draw(EffectSprite& op, const PlayerView& view);

// ---- Steps, spawners and tests ----
// A falling piece's spin, drift and fall, each step divided by the slow
// motion divisor; in slow motion without one it throws "<name> in slow
// motion without sys->ef_slow (event:836 gkSysSet 19) bound". The x spin is
// wk0, the y spin dir.
void step_falling_piece(EffectSprite& op, const PlayerView& view, std::string_view name);
// base + 128 cos(c x 360 degrees), c how squarely the work faces the view.
std::int32_t facing_brightness(const EffectSprite& op, const PlayerView& view, std::int32_t base);
// Queues an effect like this one: its place, scale and angles.
void spawn_effect_like_self(const EffectSprite& op, std::int32_t id, std::int32_t type, std::int32_t lkono);
// Queues the global request as a child of this work with a scattered start
// velocity; false when the table has no room.
bool spawn_scatter_child(const EffectSprite& op, std::int32_t lkono, const float* lo, bool clear_link,
                         std::int32_t ct3);
// Whether the point (x, z) lies behind a heading of `angle`.
bool point_behind_heading(std::int32_t angle, const NJS_VECTOR& point);
// Where a ray from the point along dir meets the camera's screen plane
// inside the half extents: out = (screen x, screen y, distance).
bool ray_screen_hit(const float* camera, const NJS_VECTOR& point, const NJS_VECTOR& dir, NJS_VECTOR& out,
                    float half_w, float half_h);

}  // namespace orvek
