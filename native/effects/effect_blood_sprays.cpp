// The blood sprays from a joint of a moving model: 309 (set by
// wnSetEffBlood) throws up to six large animated splashes, 311 (gkEff30b,
// set by wnSetEffBlood2) keeps small droplets coming while it fades.
#include "effects/effect_blood_sprays.h"

#include <array>
#include <memory>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/native_effect_routines.h"
#include "effects/native_effects.h"

namespace orvek {
namespace {

// Runs two effects anchored to a joint of a moving model. A setter checks the parameter row,
// attaches a fresh record to the sprite and marks it live; the matching step function does the
// rest. Its first step brings the caller's origin and direction into joint space, so later
// launches follow the joint, while whatever is already launched flies on in world space. Each step
// clears the sprite's parts, moves the simulation and appends one part per splash or droplet.
// Clearing flg ends the effect; 311 also holds reserved effect slots that must go back to the
// world that lent them.
constexpr std::int32_t kSpray309 = 309, kSpray311 = 311;
// typ_no packs the table row into its low 30 bits and two space flags above them: 0x80000002 is
// row 2 with the origin already in joint space and the direction still to be converted.
constexpr std::uint32_t kRowMask = 0x3FFFFFFF;
constexpr std::uint32_t kOriginInJointSpace = 0x80000000u, kDirectionInJointSpace = 0x40000000u;
constexpr float kSprayGravity = -0.98f / 30.0f;

// speed is the middle of a range speed_range wide, so 0.5 with 0.8 launches at 0.1 to 0.9 units a
// step. spread is a full angle in degrees: 55 turns the direction by up to 27.5 either way. A row
// needs a delay of 0, because a step that finds no live splash ends the effect whatever delays are
// still pending.
struct Eff309Row {
  float speed, damping, start_scale, growth;
  std::uint8_t delays[kSpraySplashes];
  float spread, speed_range;
  std::uint32_t start_colour, end_colour;
  float gravity;
  std::int32_t frame;
};
constexpr Eff309Row kEff309Prm[6] = {
    {0.5f, 0.98f, 4.0f, 1.0f, {0, 0, 2, 5, 255, 255}, 55, 0.8f, 0xFFFFFFFFu, 0xC0FFFFFFu, kSprayGravity, 0},
    {0.5f, 0.98f, 2.0f, 1.1f, {0, 0, 0, 1, 1, 2}, 60, 0.8f, 0xFFFFFFFFu, 0xC0FFFFFFu, kSprayGravity, 0},
    {0.75f, 0.75f, 1.5f, 1.125f, {0, 1, 2, 5, 6, 7}, 45, 0.8f, 0xFFFFFFFFu, 0xC0FFFFFFu, kSprayGravity, 0},
    {0.5f, 0.98f, 4.0f, 1.0f, {0, 2, 5, 255, 255, 255}, 55, 0.8f, 0xFFFFFFFFu, 0xC0FFFFFFu, kSprayGravity, 2},
    {0.5f, 0.98f, 2.0f, 1.1f, {0, 0, 1, 1, 2, 255}, 60, 0.8f, 0xFFFFFFFFu, 0xC0FFFFFFu, kSprayGravity, 2},
    {0.75f, 0.75f, 1.5f, 1.125f, {0, 1, 5, 6, 7, 255}, 45, 0.8f, 0xFFFFFFFFu, 0xC0FFFFFFu, kSprayGravity, 2},
};

// spread is a full angle in degrees, applied on three axes. hold is the number of steps before
// fade starts to multiply: hold 16 with fade 0.96 ends the spray on its 73rd step, hold 0 with
// 0.98 on its 114th.
struct Eff30bRow {
  float speed_min, speed_max, damping, spread, size_step;
  std::int32_t life_base;
  std::uint32_t colour_a, colour_b;
  float gravity;
  std::int32_t droplets, hold;
  float fade;
};
constexpr Eff30bRow kEff30bPrm[6] = {
    {0.25f, 0.5f, 0.8f, 15, 0.02f, 16, 0xF0802000u, 0xF0400000u, kSprayGravity, 56, 16, 0.96f},
    {0.4f, 1.0f, 0.9f, 25, 0.05f, 16, 0xF0802000u, 0xF0400000u, kSprayGravity, 56, 16, 0.96f},
    {0.4f, 4.0f, 0.8f, 40, 0.05f, 16, 0xF0802000u, 0xF0400000u, kSprayGravity, 448, 0, 0.98f},
    {1.0f, 2.0f, 0.8f, 20, 0.1f, 8, 0xF0004030u, 0xF0404020u, kSprayGravity, 56, 16, 0.9f},
    {1.5f, 3.0f, 0.8f, 20, 0.08f, 12, 0xF0004030u, 0xF0404020u, kSprayGravity, 56, 16, 0.98f},
    {2.0f, 4.0f, 0.8f, 30, 0.06f, 16, 0xF0104030u, 0xF0404020u, kSprayGravity, 56, 16, 0.99f},
};

// The splash's animation runs from row 12 (an empty rectangle) down to 0.
constexpr std::array<EffectUvRow, 13> kTex5Buv = [] {
  // Value-initialising the table is what makes row 12 the empty rectangle, so the loop below must
  // stop at 11.
  std::array<EffectUvRow, 13> r{};
  constexpr float kCell = 31.0f / 256.0f;
  r[0] = {0.1875f, 0.4375f, kCell, kCell};
  r[1] = {0.0625f, 0.4375f, kCell, kCell};
  for (int k = 2; k <= 11; ++k) r[std::size_t(k)] = {0.0625f + float(11 - k) / 12.0f, 0.3125f, kCell, kCell};
  return r;
}();

// Mixes each byte on its own, t running from 0 (all a) to 256 (all b). The arithmetic is signed
// because cb may be below ca. Mixing 0xF0802000 and 0xF0400000 at t = 128 takes 0x80 to 0x60 and
// 0x20 to 0x10, giving 0xF0601000.
std::uint32_t channel_mix(std::uint32_t a, std::uint32_t b, std::int32_t t) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::int32_t ca = std::int32_t((a >> shift) & 0xFF), cb = std::int32_t((b >> shift) & 0xFF);
    out |= std::uint32_t((ca + (cb - ca) * t / 256) & 0xFF) << shift;
  }
  return out;
}

// The origin and direction into the joint's own space (unless given so),
// the direction normalised in every case.
void to_joint_space(EffectSprayHead& head, const BoneMatrix& joint) {
  // The inverse is taken on a copy, as the caller goes on using the joint's matrix for launches.
  // The origin is converted as a point, the direction as a vector, so the joint's position does
  // not leak into the direction. Normalising comes last so that the table's speeds alone set the
  // launch speed.
  float inverse[16];
  matrix_copy(inverse, joint.m);
  matrix_invert(inverse);
  if (!(head.space & 1)) njCalcPoint(inverse, head.origin, head.origin);
  if (!(head.space & 2)) transform_vector(inverse, head.direction, head.direction);
  vector_normalize(head.direction);
}

template <typename Record>
void set_spray(EffectSprite& w, std::int32_t id, std::int32_t kind, std::int32_t index, std::int32_t joint,
               const NJS_VECTOR& origin, const NJS_VECTOR& direction, std::int32_t typ_no, Record& record) {
  const auto bits = static_cast<std::uint32_t>(typ_no);
  // The setters have already refused rows above 5, so the step functions index their tables
  // without another check. The record is new, so its state is 0 and the first step will do the
  // conversion to joint space.
  record.head.row = static_cast<std::int32_t>(bits & kRowMask);
  record.head.entity_kind = kind, record.head.entity_index = index, record.head.joint = joint;
  record.head.origin = origin, record.head.direction = direction;
  record.head.space = ((bits & kOriginInJointSpace) ? 1 : 0) | ((bits & kDirectionInJointSpace) ? 2 : 0);
  w.flg = 1;
  w.id = id;
}

// The joint's matrix this frame; reported (each frame) when the owner has none.
bool spray_joint(const EffectSprayHead& head, BoneMatrix& joint, std::string_view text) {
  if (effect_node_matrix_found(static_cast<std::uint32_t>(head.entity_kind), static_cast<std::uint32_t>(head.entity_index),
                               static_cast<std::uint32_t>(head.joint), joint))
    return true;
  effect_report(text);
  return false;
}

// Called only once parts have been appended. The step functions zero special_draw on entry, so a
// step that returns early leaves nothing marked for drawing.
void finish_spray_draw(EffectSprite& w) {
  w.next_blend_src = 8;
  w.next_blend_dst = 6;
  w.special_draw = 1;
}

}  // namespace

void push_scaled_effect_part(EffectSprite& w, const NJS_VECTOR& position, const EffectVertex (&quad)[4], float scale,
                             std::int32_t category, std::int32_t frame, bool point_filter) {
  CustomEffectPart part;
  part.pos[0] = position.x, part.pos[1] = position.y, part.pos[2] = position.z;
  // The scaling is done on the part's own copy. The caller's quad keeps its unscaled corners, so a
  // scale that changes every step does not compound.
  for (int k = 0; k < 4; ++k) {
    part.vtx[k] = quad[k];
    part.vtx[k].x *= scale, part.vtx[k].y *= scale, part.vtx[k].z *= scale;
  }
  part.category = category;
  part.frame = frame;
  part.blend_src = 8, part.blend_dst = 6;
  part.vtx_n = 4;
  part.textured = 1;
  part.fogged = 1;
  part.point_filter = point_filter ? 1 : 0;
  append_effect_part(w.parts, part);
}

EffectBlood30b::~EffectBlood30b() { give_back_slots(); }

void EffectBlood30b::give_back_slots() {
  // A slot number means something only in the table it came from. If another world is bound now,
  // the number is merely forgotten, since releasing it there would free a slot belonging to some
  // other effect. Setting it to -1 makes a repeated call do nothing, which matters because the
  // fade, a restart and the destructor all come through here.
  const bool same_world = slot_owner && extra_effect_work_owner() == slot_owner;
  for (EffectSprayBlock& block : blocks) {
    if (block.slot >= 0 && same_world) release_effect_slot(block.slot);
    block.slot = -1;
  }
}

bool wnSetEffBlood(EffectSprite& w, std::int32_t kind, std::int32_t index, std::int32_t joint, const NJS_VECTOR& origin,
                   const NJS_VECTOR& direction, std::int32_t typ_no) {
  // The flags are masked off before the range test, so they cannot make a good row fail; -1
  // becomes 0x3FFFFFFF and is refused. A refusal leaves the sprite untouched.
  if ((static_cast<std::uint32_t>(typ_no) & kRowMask) > 5) {
    effect_report("wnSetEffBlood: typ_no ausserhalb Eff309Prm[6]");
    return false;
  }
  auto record = std::make_shared<EffectBlood309>();
  set_spray(w, kSpray309, kind, index, joint, origin, direction, typ_no, *record);
  w.blood309 = std::move(record);
  return true;
}

bool wnSetEffBlood2(EffectSprite& w, std::int32_t kind, std::int32_t index, std::int32_t joint,
                    const NJS_VECTOR& origin, const NJS_VECTOR& direction, std::int32_t typ_no) {
  if ((static_cast<std::uint32_t>(typ_no) & kRowMask) > 5) {
    effect_report("wnSetEffBlood2: typ_no ausserhalb Eff30bPrm[6]");
    return false;
  }
  auto record = std::make_shared<EffectBlood30b>();
  set_spray(w, kSpray311, kind, index, joint, origin, direction, typ_no, *record);
  w.blood30b = std::move(record);
  return true;
}

// Returns true only when there are parts to draw. False does not by itself mean the effect is
// over: flg tells that.
bool gkEff309(EffectSprite& w) {
  w.special_draw = 0;
  w.parts.clear();
  w.lines.clear();
  if (!w.blood309) {
    effect_report("gkEff309 ohne R09_WORK");
    w.flg = 0;
    return false;
  }
  EffectBlood309& r = *w.blood309;
  BoneMatrix joint;
  // Without a matrix the step is skipped but flg stays set, so the delays and flying splashes
  // stand still and resume once the joint is found again.
  if (!spray_joint(r.head, joint, "wnSetEffBlood: owP[joint].mtx ohne Besitzer")) return false;
  const Eff309Row& p = kEff309Prm[r.head.row];
  if (r.head.state == 0) {
    // Chains the six records into a free list, 0 to 5, ended by -1. The same link field later
    // serves the draw list, which works because a record leaves the free list before it goes live.
    // A finished splash is not put back.
    for (int i = 0; i < kSpraySplashes; ++i) r.splashes[i].next = i + 1 < kSpraySplashes ? i + 1 : -1;
    r.free_head = 0;
    r.draw_head = -1;
    for (int i = 0; i < kSpraySplashes; ++i) r.delays[i] = p.delays[i];
    to_joint_space(r.head, joint);
    r.head.state = 1;
  }
  if (r.head.state == 1) {
    for (int i = 0; i < kSpraySplashes; ++i) {
      const std::uint8_t delay = r.delays[i];
      // Decremented on every step, even after it has fired: 0 wraps to 255. A delay of 255
      // therefore reaches 0 only on the 256th step, and counts as never because the spray is over
      // long before.
      r.delays[i] = static_cast<std::uint8_t>(delay - 1);
      if (delay != 0) continue;
      if (r.free_head < 0) {
        effect_report("gkEff309: freeP NULL beim Zuenden eines Spritzers");
        continue;
      }
      EffectSpraySplash& s = r.splashes[r.free_head];
      r.free_head = s.next;
      s.next = -1;
      s.live = 1;
      // The start point is taken from the joint as it stands on this step; afterwards the splash
      // no longer depends on the joint.
      njCalcPoint(joint.m, r.head.origin, s.position);
      s.scale = p.start_scale;
      const float corner[4][2] = {{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
      for (int k = 0; k < 4; ++k) s.quad[k] = {corner[k][0], corner[k][1], 0, 0, 0, 0};
      float turn[16];
      matrix_copy(turn, joint.m);
      // The random draws are separate statements to fix their order: y turn, x turn, then speed.
      // Reordering them changes the spray for a given random sequence.
      const Angle about_y = effect_degrees((original_rand_unit() - 0.5f) * p.spread);
      const Angle about_x = effect_degrees((original_rand_unit() - 0.5f) * p.spread);
      matrix_rotate_y(turn, about_y);
      matrix_rotate_x(turn, about_x);
      NJS_VECTOR v;
      transform_vector(turn, r.head.direction, v);
      const float speed = p.speed + (original_rand_unit() - 0.5f) * p.speed_range;
      s.velocity = {v.x * speed, v.y * speed, v.z * speed};
      s.anim.table = kTex5Buv.data();
      s.anim.frame = 12;
      wnRapTexAnmInit(s.anim, p.start_colour, p.end_colour, 12);
    }
  }
  r.draw_head = -1;
  for (int i = 0; i < kSpraySplashes; ++i) {
    EffectSpraySplash& s = r.splashes[i];
    if (!s.live) continue;
    // Splashes launched above move on the same step, so they are first drawn one velocity away
    // from the joint. Gravity is added after damping, which bounds the fall: with damping 0.98 it
    // tends to about -1.63 units a step, with 0.75 to about -0.13.
    s.position.x += s.velocity.x, s.position.y += s.velocity.y, s.position.z += s.velocity.z;
    s.velocity.x *= p.damping, s.velocity.y *= p.damping, s.velocity.z *= p.damping;
    s.velocity.y += p.gravity;
    s.scale *= p.growth;
    if (wnRapTexAnm(s.anim, s.quad, true, 13, "wnRapTexAnm: anm_no ausserhalb Tex5Buv[12]+1") >= 0) {
      // Pushing at the head makes the draw order the reverse of the index order.
      s.next = r.draw_head;
      r.draw_head = i;
    } else {
      s.live = 0;
    }
  }
  if (r.draw_head < 0) {
    w.flg = 0;
    return false;
  }
  for (std::int32_t i = r.draw_head; i >= 0; i = r.splashes[i].next) {
    const EffectSpraySplash& s = r.splashes[i];
    push_scaled_effect_part(w, s.position, s.quad, s.scale, r.texture_group, p.frame, false);
  }
  finish_spray_draw(w);
  return true;
}

// Droplets are recycled rather than ended one by one; the spray as a whole ends when the fade runs
// out or no slot could be had.
bool gkEff30b(EffectSprite& w) {
  w.special_draw = 0;
  w.parts.clear();
  w.lines.clear();
  if (!w.blood30b) {
    effect_report("gkEff30b ohne R0B_WORK");
    w.flg = 0;
    return false;
  }
  EffectBlood30b& r = *w.blood30b;
  BoneMatrix joint;
  if (!spray_joint(r.head, joint, "wnSetEffBlood2: owP[joint].mtx ohne Besitzer")) return false;
  const Eff30bRow& p = kEff30bPrm[r.head.row];
  if (r.head.state == 0) {
    r.hold = p.hold;
    r.fade = 1.0f;
    to_joint_space(r.head, joint);
    r.give_back_slots();
    r.blocks.clear();
    const std::int32_t first = effect_alloc_extra_slot();
    // Without a first slot the spray is cancelled, yet the code runs on: with no blocks the loops
    // do nothing and the final return gives false because flg is 0.
    if (first < 0) {
      w.flg = 0;
    } else {
      r.slot_owner = extra_effect_work_owner();
      // Rounds up to whole blocks of 28: 56 droplets take 2 blocks, 448 take 16.
      const std::size_t count = static_cast<std::size_t>((p.droplets + kSprayBlockDroplets - 1) / kSprayBlockDroplets);
      r.blocks.reserve(count);
      r.blocks.emplace_back().slot = first;
      while (r.blocks.size() < count) {
        const std::int32_t slot = effect_alloc_extra_slot();
        if (slot < 0) break;  // a thinner spray
        r.blocks.emplace_back().slot = slot;
      }
    }
    r.head.state = 1;
  }
  if (r.head.state == 1) {
    NJS_VECTOR origin;
    njCalcPoint(joint.m, r.head.origin, origin);
    for (EffectSprayBlock& block : r.blocks) {
      for (EffectSprayDroplet& d : block.droplets) {
        // Life starts at 0, so the first step launches every droplet at once. Later a droplet that
        // has run out is still drawn on that step and launched again on the next, from wherever
        // the joint is then.
        if (d.life == 0) {
          const std::int32_t half_base = p.life_base / 2;
          d.life = static_cast<std::int16_t>(half_base + static_cast<std::int32_t>(original_rand_unit() * float(half_base)));
          d.half_life = static_cast<std::int16_t>(d.life / 2);
          // The fade narrows the cone and slows new droplets; those in flight keep their speed but
          // are drawn smaller.
          const float spread = p.spread * r.fade;
          const Angle ax = effect_degrees((original_rand_unit() - 0.5f) * spread);
          const Angle ay = effect_degrees((original_rand_unit() - 0.5f) * spread);
          const Angle az = effect_degrees((original_rand_unit() - 0.5f) * spread);
          float turn[16];
          // The direction is scattered inside joint space first and only then carried to world
          // space.
          matrix_unit(turn);
          matrix_rotate_xyz(turn, ax, ay, az);
          NJS_VECTOR local;
          transform_vector(turn, r.head.direction, local);
          transform_vector(joint.m, local, d.direction);
          d.position = origin;
          d.speed = (p.speed_min + original_rand_unit() * (p.speed_max - p.speed_min)) * r.fade;
          d.vertical_speed = 0;
          d.size = 0;
          d.colour = channel_mix(p.colour_a, p.colour_b, static_cast<std::int32_t>(original_rand_unit() * 256.0f));
        }
        d.life = static_cast<std::int16_t>(d.life - 1);
        d.position.x += d.speed * d.direction.x;
        d.position.y += d.speed * d.direction.y + d.vertical_speed;
        d.position.z += d.speed * d.direction.z;
        d.speed *= p.damping;
        // Kept apart from speed so that damping does not touch it; the fall goes on accelerating
        // for the droplet's whole life.
        d.vertical_speed += p.gravity;
        // Growth at full step, then shrinkage at half step. A life of 8 grows on 3 steps and
        // shrinks on 5, ending at half a size_step.
        if (d.life > d.half_life) d.size += p.size_step;
        else d.size -= p.size_step * 0.5f;
      }
    }
  }
  if (r.hold > 0) r.hold -= 1;
  else r.fade *= p.fade;
  // Written as a negation so that a fade that is not a number also ends the spray. The slots go
  // back here at once rather than waiting for the destructor.
  if (!(r.fade > 0.1f)) {
    w.flg = 0;
    r.give_back_slots();
    return false;
  }
  for (const EffectSprayBlock& block : r.blocks) {
    for (const EffectSprayDroplet& d : block.droplets) {
      const EffectVertex quad[4] = {{-1, 1, 0, 0, 0, d.colour},
                                    {-1, -1, 0, 0, 1, d.colour},
                                    {1, 1, 0, 1, 0, d.colour},
                                    {1, -1, 0, 1, 1, d.colour}};
      // The corners lie at ±1, so a droplet is drawn twice its size across. The low two bits of
      // life step the frame through 3, 2, 1, 0.
      push_scaled_effect_part(w, d.position, quad, d.size * r.fade, r.texture_group, d.life & 3, true);
    }
  }
  finish_spray_draw(w);
  return w.flg != 0;
}

}  // namespace orvek
