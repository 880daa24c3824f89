/*
 * Spawns particle bursts as effect works of id 365 or 366 and fills in their starting state;
 * moving and drawing the particles is left to the routines of those ids. Each spawner first gets a
 * work with an extra work from gkEff_AllocOwork, and passes on null if that fails. It then views
 * the extra work as a particle record through burst_payload and writes count, positions and
 * velocities from random draws. The two spawners of 366 share one record layout and are told apart
 * by the sprite's type, 0 or 1.
 */
#include "effects/particle_bursts.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "assets/console_rand.h"
#include "assets/matrix.h"
#include "bridge/current_world.h"
#include "bridge/effect_sprite_words.h"
#include "effects/effect_hooks.h"
#include "effects/effect_quad.h"
#include "effects/effect_request.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kBurstTextureOwnerWord = 202;

// Views the extra work's bytes, past the four of the kind word, as the particle record. The size
// check counts those four bytes too, so a record that outgrows the buffer fails to compile.
template <typename Payload>
Payload& burst_payload(EffectSlot& slot, std::string_view routine) {
  static_assert(sizeof(Payload) + 4 <= kExtraEffectWorkBytes);
  if (!slot.sprite.exp0_work) throw std::runtime_error(std::string(routine) + " without its extra effect work");
  return *reinterpret_cast<Payload*>(slot.sprite.exp0_work->data() + 4);
}

// The pieces of 366 start at the point; c and d are raw draws, e a unit draw.
struct BurstDraws {
  std::int32_t c, d;
  float e;
};
// The draws are separate statements to fix their order; swapping them would give other pieces from
// the same random sequence.
BurstDraws burst_draws() {
  const std::int32_t c = console_rand();
  const std::int32_t d = console_rand();
  return {c, d, original_rand_unit()};
}

// When the owner is null, belongs to no actor or the service is unset, this reports and leaves the
// slot's texture words alone; the burst is still spawned.
void burst_texture_list(World& world, EffectSlot& slot, ORVEK_ENEMY_WORK* owner) {
  std::uint32_t actor = 0;
  if (!owner || !world.actor_id_of_work(owner, actor) || !world.zonzon_services.model_texture_list) {
    world.report("gkEff_SetPtcl1: txp[0] = epw->mlwP->texP ohne Raumfigur");
    return;
  }
  // The service receives only the owner, so the world is handed over through current_world and the
  // previous one is put back afterwards.
  World* const previous = current_world;
  current_world = &world;
  const void* list = world.zonzon_services.model_texture_list(owner);
  current_world = previous;
  // The shared_ptr is built on an empty owner: it points at the list without owning or freeing it,
  // so the list must outlive its use by the slot.
  slot.slot_word = std::shared_ptr<const std::vector<SceneTexture>>(
      std::shared_ptr<void>{}, static_cast<const std::vector<SceneTexture>*>(list));
  // Bit 31 marks the word as set: actor 0 is stored as 0x80000000 and so differs from a plain
  // zero.
  set_effect_word(slot, kBurstTextureOwnerWord, actor | 0x80000000u);
}

}  // namespace

EffectSlot* gkEff_AllocOwork(World& world, std::int32_t id, const NJS_VECTOR& position, std::string_view caller) {
  EF request;
  init_ef(request);
  request.flg = 1;
  request.id = id;
  request.px = position.x, request.py = position.y, request.pz = position.z;
  request.sx = request.sy = request.sz = 1.0f;
  const std::int32_t index = world.set_effect(request, 0, 0);
  if (index < 0) return nullptr;
  EffectSlot& slot = world.eff[static_cast<std::size_t>(index)];
  if (gkSetExtraEffectWork(slot.sprite)) return &slot;
  world.report(std::string(caller) +
               ": gkEff_AllocOwork ohne freien eff[512]-Platz (effsub4:3028, das Original folgt NULL)");
  // set_effect has already made the work, so it is ended here; otherwise it would run without the
  // record its routine reads.
  slot.sprite.flg = 0;
  return nullptr;
}

EffectSlot* gkEff_SetPtcl1(World& world, ORVEK_ENEMY_WORK* owner, const NJS_VECTOR& position,
                           std::int32_t texture_group, std::int32_t start_frame) {
  EffectSlot* slot = gkEff_AllocOwork(world, 365, position, "gkEff_SetPtcl1");
  if (!slot) return nullptr;
  EffectSub365Work& burst = burst_payload<EffectSub365Work>(*slot, "gkEff_SetPtcl1");
  burst_texture_list(world, *slot, owner);
  slot->sprite.tex_id = texture_group;
  slot->sprite.ct3 = start_frame;
  burst.count = 40;
  for (std::size_t i = 0; i < 40; ++i) {
    const float r1 = original_rand_unit();
    const float r2 = original_rand_unit();
    const float r3 = original_rand_unit();
    burst.position[i] = {position.x + r1 - 0.5f, position.y, position.z + r2 - 0.5f};
    // A draw of 0.5 gives a fall of 0.95 and a size of 0.1425. Faster drops are larger, but below
    // a fall of about 0.67 the size stays at 0.1.
    const float fall = 1.5f * r3 + 0.2f;
    burst.velocity[i] = {0.0f, -fall, 0.0f};
    burst.size[i] = std::fmax(0.15f * fall, 0.1f);
  }
  return slot;
}

EffectSlot* gkEff_SetPtcl2(World& world, const NJS_VECTOR& position, const float* matrix) {
  EffectSlot* slot = gkEff_AllocOwork(world, 366, position, "gkEff_SetPtcl2");
  if (!slot) return nullptr;
  EffectSub366Work& burst = burst_payload<EffectSub366Work>(*slot, "gkEff_SetPtcl2");
  slot->sprite.ct3 = 0;
  slot->sprite.type = 0;
  burst.count = 16;
  float m[16];
  matrix_copy(m, matrix);
  // Velocities are directions, so the matrix copy must lose its translation before njCalcPoint
  // uses it.
  matrix_clear_translation(m);
  matrix_rotate_z(m, -0x4000);
  for (std::size_t i = 0; i < 16; ++i) {
    burst.position[i] = burst.previous[i] = position;
    const BurstDraws r = burst_draws();
    // A full turn is 65536, so for draws of 0 or more f runs from 30 to just under 60 degrees of
    // elevation. The heading h depends on the low four bits of c alone, giving 16 steps of 22.5
    // degrees: c = 5 and c = 21 both give 0x5000.
    const Angle f = r.d % 5461 + 5461;
    const Angle h = static_cast<Angle>(static_cast<std::uint32_t>(r.c) * 4096u & 0xffffu);
    const float s = 2.0f * r.e + 1.0f;
    const float flat = angle_cos(f) * s;
    njCalcPoint(m, {-flat * angle_sin(h), angle_sin(f) * s, -flat * angle_cos(h)}, burst.velocity[i]);
  }
  return slot;
}

EffectSlot* gkEff_SetPtcl2V(World& world, const NJS_VECTOR& position, const NJS_VECTOR& direction,
                            std::int32_t start_frame) {
  EffectSlot* slot = gkEff_AllocOwork(world, 366, position, "gkEff_SetPtcl2V");
  if (!slot) return nullptr;
  EffectSub366Work& burst = burst_payload<EffectSub366Work>(*slot, "gkEff_SetPtcl2V");
  slot->sprite.ct3 = start_frame;
  slot->sprite.type = 1;
  burst.count = 16;
  NJS_VECTOR along = direction;
  vector_normalize(along);
  for (std::size_t i = 0; i < 16; ++i) {
    burst.position[i] = burst.previous[i] = position;
    const BurstDraws r = burst_draws();
    float m[16];
    matrix_unit(m);
    // For draws of 0 or more, both angles lie between -3640 and 3640, about 20 degrees either way,
    // and are drawn independently about y and z: d = 0 gives -3640, d = 3640 gives no turn.
    matrix_rotate_xyz(m, 0, r.d % 7281 - 3640, 3640 - r.c % 7281);
    NJS_VECTOR v;
    transform_vector(m, along, v);
    const float s = 2.0f * r.e + 1.0f;
    burst.velocity[i] = {v.x * s, v.y * s, v.z * s};
  }
  return slot;
}

}  // namespace orvek
