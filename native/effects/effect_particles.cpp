/*
 * Runs bursts of particles and spreading blood pools out of two arrays that share one index range;
 * an index's state lies with the owner's callbacks if they are bound and in live_ otherwise. The
 * set methods claim indices and fill a payload, dispatch then advances one index by a tick and
 * decides whether it is visible, and the draw methods turn what is visible into billboards, lines
 * and triangles without changing it. An emitter holds two further indices and a pool one, which
 * must be freed along with it. A payload's first tick only sets up its motion.
 */
#include "effects/effect_particles.h"

#include <cmath>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "effects/effect_globals.h"
#include "effects/effect_quad.h"
#include "render/chunk_blend.h"

namespace orvek {
namespace {

// Fresh entries are copied from objects of static storage, whose padding is
// zero, so that a pool's bytes depend only on its contents (snapshots are
// compared and hashed as bytes; a temporary's padding is whatever the stack
// held).
const ParticleSlot particle_fresh_slot{};
const BloodPool particle_fresh_pool{};

// alloc_index takes an index as free when the two low bits of its state are zero, so each of the
// four states here has one of them set: 129 is 128 + 1, and 0x200001 ends in 1.
constexpr std::uint32_t kParticleReserved = 2;
constexpr std::uint32_t kParticleLive = 1;
constexpr std::uint32_t kParticleLinked = 129;
constexpr std::uint32_t kParticlePoolLive = 0x200001;
constexpr std::uint32_t kParticleOwnerHidden = 0x1000000;
constexpr std::uint32_t kParticlePassPools = 0x2;

// One emitter of a particle type: its program, brightness and draw kind.
struct ParticleEmitter {
  std::uint32_t ptcl_no;
  std::uint32_t brightness;
  std::uint32_t draw_kind;
};
struct ParticleType {
  std::uint32_t count;
  ParticleEmitter emitters[2];
};
// The leading number says how many of the two emitters are used. set_emitters takes three indices
// for each, so a type with two needs six. Type 4 pairs program 5, drawn as lines, with program 11
// as billboards at about half brightness.
constexpr ParticleType kParticleTypes[kLastParticleType + 1] = {
    {2, {{0, 255, 1}, {0, 224, 1}}},   {2, {{1, 255, 1}, {1, 224, 1}}},   {2, {{2, 255, 1}, {3, 224, 1}}},
    {1, {{4, 255, 1}, {}}},            {2, {{5, 255, 2}, {11, 128, 1}}},  {2, {{6, 255, 2}, {11, 128, 1}}},
    {2, {{7, 255, 2}, {11, 128, 1}}},  {2, {{8, 255, 2}, {11, 128, 1}}},  {1, {{9, 255, 1}, {}}},
    {2, {{10, 255, 1}, {10, 224, 1}}}, {1, {{12, 255, 1}, {}}},           {1, {{13, 255, 1}, {}}},
    {2, {{14, 255, 1}, {14, 160, 1}}}, {2, {{15, 255, 1}, {15, 160, 1}}}, {1, {{16, 255, 1}, {}}},
    {2, {{17, 255, 1}, {17, 160, 1}}}, {2, {{18, 255, 1}, {18, 160, 1}}}, {1, {{0, 255, 1}, {}}},
    {1, {{19, 255, 1}, {}}},
};

struct ParticleProgram {
  float speed, accel, spread, pos_jitter, speed_jitter, size;
  std::int32_t life;
  std::int8_t delays[kParticleStages];
  float gravity_y;
};
// In each row the delays never decrease and -1 stands only in front. tick_emitter and draw rely on
// this, since they treat the live stages as one unbroken run from stage_cursor. The first delay
// after any -1 must be 0 and no gap between delays may exceed life, because an emitter left
// without a live stage dies at once.
constexpr ParticleProgram kPrograms[kParticlePrograms] = {
    {1.0f, -0.08f, 20, 0.5f, 0.5f, 0.025f, 16, {0, 2, 4, 6, 8, 10}, -0.0326667f},
    {0.4f, 0, 45, 1, 1, 0.025f, 20, {0, 1, 8, 9, 16, 17}, -0.0653333f},
    {1.2f, -0.08f, 10, 0.5f, 0.5f, 0.025f, 16, {0, 0, 0, 0, 0, 0}, -0.0326667f},
    {1.0f, -0.05f, 60, 0.5f, 0.5f, 0.025f, 24, {0, 0, 0, 0, 0, 0}, -0.0326667f},
    {0.4f, 0, 45, 1, 1, 0.025f, 20, {-1, -1, 0, 0, 1, 1}, -0.0653333f},
    {0.5f, -0.05f, 55, 0.1f, 0.8f, 0.01f, 5, {-1, -1, -1, -1, -1, 0}, -0.0326667f},
    {0.6f, -0.05f, 50, 0.1f, 0.8f, 0.02f, 7, {-1, -1, -1, -1, -1, 0}, -0.0326667f},
    {0.7f, -0.05f, 45, 0.1f, 0.8f, 0.03f, 9, {-1, -1, -1, -1, -1, 0}, -0.0326667f},
    {1.0f, -0.01f, 20, 0.1f, 0.8f, 0.03f, 12, {-1, -1, -1, -1, 0, 1}, -0.0326667f},
    {0.8f, -0.05f, 20, 0.5f, 0.5f, 0.025f, 12, {-1, -1, -1, -1, 0, 0}, -0.0326667f},
    {0.3f, 0, 360, 1, 1, 0.025f, 16, {0, 0, 0, 0, 0, 0}, -0.0326667f},
    {0.3f, 0, 45, 0, 1, 0.025f, 7, {-1, -1, -1, -1, -1, 0}, -0.0326667f},
    {0.2f, 0, 360, 1, 1, 0.025f, 12, {0, 0, 0, 0, 0, 0}, -0.0326667f},
    {0.3f, 0, 180, 0.5f, 0.5f, 0.025f, 16, {0, 2, 4, 6, 8, 10}, -0.0326667f},
    {1.0f, -0.08f, 360, 1, 1, 0.035f, 9, {0, 0, 2, 2, 5, 5}, -0.0326667f},
    {0.4f, 0, 150, 1, 1, 0.04f, 16, {0, 0, 2, 2, 5, 5}, -0.0326667f},
    {0.4f, -0.02f, 60, 1, 1, 0.04f, 10, {-1, 0, 0, 0, 1, 1}, -0.0163333f},
    {0.5f, -0.04f, 45, 1, 1, 0.045f, 10, {0, 0, 1, 2, 3, 5}, -0.0653333f},
    {0.8f, -0.05f, 60, 0.5f, 1, 0.05f, 12, {0, 0, 1, 1, 2, 3}, -0.098f},
    {0.4f, 0, 60, 0.5f, 0.5f, 0.0055f, 40, {-1, -1, 0, 0, 1, 1}, -0.02f},
};

// The rim position of a pool to its vertex number.
constexpr std::int32_t kVtxTbl[16] = {0, 1, 3, 5, 7, 9, 11, 13, 15, 14, 12, 10, 8, 6, 4, 2};

// The per-channel colour steps of an emitter from s to t over `life`
// frames; each channel's step lands in exactly one of add and sub.
void particle_colour_steps(std::uint32_t s, std::uint32_t t, std::int32_t life, std::uint32_t& add,
                           std::uint32_t& sub) {
  add = sub = 0;
  if (life == 0) return;
  const auto lane = [&](std::int64_t to, std::int64_t from, std::int64_t unit, int shift) {
    // Steps are rounded to whole units of their channel, down for a rise and up for a fall, so no
    // fraction leaks into the channel below. Alpha from 0xff to 0x20 over 16 ticks is (8192 -
    // 65280) / 16 = -3568, or 13.9 units of 256, which becomes 14 a tick.
    const std::int64_t d = (to - from) / life;
    if (d > 0) add += static_cast<std::uint32_t>(((d / unit) * unit) << shift);
    else if (d < 0) sub += static_cast<std::uint32_t>((((-d) + unit - 1) / unit * unit) << shift);
  };
  lane(t & 0xff, s & 0xff, 1, 0);
  lane(t & 0xff00, s & 0xff00, 0x100, 0);
  lane(t & 0xff0000, s & 0xff0000, 0x10000, 0);
  lane((t >> 16) & 0xff00, (s >> 16) & 0xff00, 0x100, 16);
}

NJS_VECTOR particle_normalised(const NJS_VECTOR& v) {
  const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero direction is passed through instead of turning into NaN; points with it move by gravity
  // alone.
  if (n == 0.0f) return v;
  return {v.x / n, v.y / n, v.z / n};
}

std::int32_t particle_jitter_angle(float spread) {
  // 182.04445 is 65536 / 360, from degrees to angle units. A spread of 20 gives up to 10 degrees,
  // about 1820 units, either way.
  return static_cast<std::int32_t>((original_rand_unit() - 0.5f) * spread * 182.04445f);
}

}  // namespace

void EffectParticles::bind_owner_callbacks(ReadState read_state, WriteState write_state) {
  if (!read_state || !write_state) throw std::runtime_error("particle pool requires both owner callbacks");
  // Live payloads hold indices recorded in the present state store, and a newly bound one might
  // not count them as taken.
  if (live_count() != 0) throw std::runtime_error("cannot rebind live particle payloads");
  read_state_ = std::move(read_state);
  write_state_ = std::move(write_state);
}

void EffectParticles::reset() {
  live_.fill(0);
  particles_.fill(particle_fresh_slot);
  pools_.fill(particle_fresh_pool);
}

namespace {

// The live entries of a pool array, with their indices.
template <typename Entry>
void particle_keep_live(const std::array<Entry, kParticleIndices>& from, std::vector<std::uint16_t>& indices,
                        std::vector<Entry>& kept) {
  std::size_t live = 0;
  for (const Entry& e : from) live += e.live != 0;
  indices.reserve(live);
  kept.reserve(live);
  // The ascending walk leaves the indices sorted, which particle_put_back needs: it matches them
  // with a single cursor and would miss one that came out of order.
  for (std::uint32_t i = 0; i < kParticleIndices; ++i) {
    if (!from[i].live) continue;
    indices.push_back(static_cast<std::uint16_t>(i));
    kept.push_back(from[i]);
  }
}

// Puts kept entries back at their indices; every other live entry becomes
// fresh (one that is not live already is).
template <typename Entry>
void particle_put_back(std::array<Entry, kParticleIndices>& to, const std::vector<std::uint16_t>& indices,
                       const std::vector<Entry>& kept, const Entry& fresh) {
  std::size_t k = 0;
  for (std::uint32_t i = 0; i < kParticleIndices; ++i) {
    if (k < indices.size() && indices[k] == i) to[i] = kept[k++];
    else if (to[i].live) to[i] = fresh;
  }
}

}  // namespace

std::shared_ptr<const EffectParticles::State> EffectParticles::save() const {
  auto state = std::make_shared<State>();
  particle_keep_live(particles_, state->particle_indices, state->particles);
  particle_keep_live(pools_, state->pool_indices, state->pools);
  state->cursor = cursor_;
  state->lift_counter = effect_blood_pool_counter();
  return state;
}

void EffectParticles::restore(const std::shared_ptr<const State>& state) {
  if (!state) return;
  particle_put_back(particles_, state->particle_indices, state->particles, particle_fresh_slot);
  particle_put_back(pools_, state->pool_indices, state->pools, particle_fresh_pool);
  cursor_ = state->cursor;
  effect_blood_pool_counter() = state->lift_counter;
}

std::uint32_t EffectParticles::live_count() const { return live_emitters() + live_blood_pools(); }

std::uint32_t EffectParticles::live_emitters() const {
  std::uint32_t n = 0;
  for (const ParticleSlot& s : particles_) n += s.live != 0;
  return n;
}

std::uint32_t EffectParticles::live_points() const {
  std::uint32_t n = 0;
  for (const ParticleSlot& s : particles_)
    if (s.live && s.live_points > 0) n += static_cast<std::uint32_t>(s.live_points);
  return n;
}

std::uint32_t EffectParticles::live_blood_pools() const {
  std::uint32_t n = 0;
  for (const BloodPool& p : pools_) n += p.live != 0;
  return n;
}

std::uint32_t EffectParticles::state_of(std::uint32_t index) const {
  return read_state_ ? read_state_(index) : live_[index];
}

void EffectParticles::write_state(std::uint32_t index, std::uint32_t state, std::uint32_t id) {
  // Without callbacks the state must fit in a byte, so 0x200001 is stored as 1, which still reads
  // as taken, and the id is dropped.
  if (write_state_) write_state_(index, state, id);
  else live_[index] = static_cast<std::uint8_t>(state == kParticlePoolLive ? kParticleLive : state);
}

// From the start, the search covers every index and leaves cursor_ alone. Otherwise it goes on
// from cursor_ and moves it past the find, so successive claims ascend, and an index freed behind
// the cursor stays unseen until set_emitters puts it back to 0. Returns -1 when nothing is free.
std::int32_t EffectParticles::alloc_index(bool from_start) {
  if (!from_start && cursor_ >= kParticleIndices) return -1;
  std::uint32_t n = from_start ? 0 : cursor_;
  while (n < kParticleIndices && (state_of(n) & 0x3u) != 0) ++n;
  if (n >= kParticleIndices) return -1;
  particles_[n] = particle_fresh_slot;
  pools_[n] = particle_fresh_pool;
  write_state(n, kParticleReserved, 0);
  if (!from_start) cursor_ = n + 1;
  return static_cast<std::int32_t>(n);
}

void EffectParticles::free_index(std::uint32_t index) {
  if (index >= kParticleIndices) return;
  write_state(index, 0, 0);
  particles_[index] = particle_fresh_slot;
  pools_[index] = particle_fresh_pool;
}

// Frees the companions and wipes the emitter but leaves its own index taken; dispatch and
// gkClrEff_WN call free_index for that afterwards.
void EffectParticles::release_payload(std::uint32_t index) {
  ParticleSlot& slot = particles_[index];
  const std::int32_t companions[2] = {slot.companion[0], slot.companion[1]};
  for (const std::int32_t c : companions)
    if (c >= 0) free_index(static_cast<std::uint32_t>(c));
  slot = particle_fresh_slot;
}

std::int32_t EffectParticles::set_emitters(std::uint32_t type, const ParticleLink& link, const NJS_VECTOR& position,
                                          const NJS_VECTOR& direction, std::uint32_t colour,
                                          const std::uint32_t* both) {
  if (type > kLastParticleType) throw std::runtime_error("particle type outside PtclTbl");
  cursor_ = 0;
  std::int32_t first = -1;
  const ParticleType& entry = kParticleTypes[type];
  for (std::uint32_t e = 0; e < entry.count; ++e) {
    const ParticleEmitter& emitter = entry.emitters[e];
    const std::int32_t n = alloc_index(false);
    if (n < 0) break;
    const std::int32_t c0 = alloc_index(false);
    const std::int32_t c1 = c0 < 0 ? -1 : alloc_index(false);
    // An emitter needs all three indices. On a shortage the ones just claimed go back, while an
    // emitter already started by this call stays, so a valid return value can stand for a request
    // that was only partly met.
    if (c0 < 0 || c1 < 0) {
      for (const std::int32_t taken : {n, c0})
        if (taken >= 0) free_index(static_cast<std::uint32_t>(taken));
      break;
    }
    if (emitter.draw_kind != 1 && emitter.draw_kind != 2) throw std::runtime_error("particle draw kind outside FuncTbl");
    const auto i = static_cast<std::uint32_t>(n);
    write_state(i, kParticleLive, kParticleEffectId);
    ParticleSlot& slot = particles_[i];
    slot.live = 1;
    slot.companion[0] = c0;
    slot.companion[1] = c1;
    slot.ptcl_no = emitter.ptcl_no;
    slot.draw_kind = emitter.draw_kind;
    if (both) {
      slot.colour_start = both[0];
      slot.colour_end = both[1];
    } else {
      // Adding 1 makes brightness 255 a factor of 256 / 256, which leaves the colour unchanged,
      // while 224 takes 0xff to 255 * 225 / 256 = 224. Red and blue can share one multiplication
      // because a product of at most 0xff00 fits in the 16 bits each has.
      const std::uint32_t b = emitter.brightness + 1;
      const std::uint32_t c = colour;
      const std::uint32_t rgb = ((((c & 0xff00ffu) * b) >> 8) & 0xff00ffu) | ((((c & 0xff00u) * b) >> 8) & 0xff00u);
      slot.colour_start = 0xff000000u | rgb;
      slot.colour_end = 0x20000000u | rgb;
    }
    slot.linked = link.valid ? 1 : 0;
    write_state(i, link.valid ? kParticleLinked : kParticleLive, kParticleEffectId);
    slot.link[0] = link.kind;
    slot.link[1] = static_cast<std::int32_t>(link.index);
    slot.link[2] = link.node;
    // A linked emitter keeps the position as an offset, from which dispatch works out the real one
    // on each tick; an unlinked one stays where it was put.
    if (link.valid) slot.offset = position;
    else slot.position = position;
    slot.direction = particle_normalised(direction);
    ++started_;
    if (first < 0) first = n;
  }
  return first;
}

std::int32_t EffectParticles::set_particle(std::uint32_t type, const ParticleLink& link, const NJS_VECTOR& position,
                                          const NJS_VECTOR& direction, std::uint32_t colour) {
  return set_emitters(type, link, position, direction, colour, nullptr);
}

std::int32_t EffectParticles::set_particle_mk2(std::uint32_t type, const ParticleLink& link,
                                              const NJS_VECTOR& position, const NJS_VECTOR& direction,
                                              std::uint32_t colour_start, std::uint32_t colour_end) {
  const std::uint32_t both[2] = {colour_start, colour_end};
  return set_emitters(type, link, position, direction, 0, both);
}

// Returns 1 on success and 0 when two free indices cannot be found, not the index. Both searches
// run from the start, so cursor_ is not disturbed.
std::int32_t EffectParticles::set_blood_pool(const BloodPoolParams* params, const NJS_VECTOR& position,
                                            std::int32_t angle, std::int32_t texture, BloodPoolOwner owner) {
  if (!params) throw std::runtime_error("blood pool without BP_WORK table");
  const std::int32_t n = alloc_index(true);
  if (n < 0) return 0;
  const std::int32_t companion = alloc_index(true);
  if (companion < 0) {
    free_index(static_cast<std::uint32_t>(n));
    return 0;
  }
  const auto i = static_cast<std::uint32_t>(n);
  write_state(i, kParticlePoolLive, kBloodPoolEffectId);
  BloodPool& pool = pools_[i];
  pool.live = 1;
  pool.companion = companion;
  pool.owner = owner;
  std::uint32_t& counter = effect_blood_pool_counter();
  pool.centre = position;
  pool.centre.y += 0.01f;
  pool.centre.x += params->offset.x, pool.centre.y += params->offset.y, pool.centre.z += params->offset.z;
  // Successive pools lie 0.001 higher than the last, so overlapping ones at the same height do not
  // share a plane. The counter wraps at kParticleIndices, and save and restore carry it so that
  // heights repeat after a restore.
  pool.centre.y += static_cast<float>(counter) * 0.001f;
  counter = (counter + 1) % kParticleIndices;
  pool.angle = angle;
  pool.drift_angle = params->drift_angle;
  pool.drift_scale = params->drift_scale;
  pool.radius = params->radius;
  for (int k = 0; k < 5; ++k) pool.spd[k] = params->spd[k], pool.srt_dir[k] = params->srt_dir[k];
  pool.texture = texture;
  pool.frame = 0;
  pool.phase = 0;
  return 1;
}

void EffectParticles::set_slot_value(std::uint32_t index, std::int32_t value) {
  if (index >= kParticleIndices || !particles_[index].live) return;
  particles_[index].value = value;
}

void EffectParticles::dispatch(std::uint32_t index, const LinkPositionHook& resolve_link,
                               const WallTestHook& spread_test, std::uint32_t pass_flags) {
  if (index >= kParticleIndices) throw std::runtime_error("particle dispatch outside eff[512]");
  ParticleSlot& slot = particles_[index];
  if (slot.live) {
    slot.visible = 0;
    if (slot.linked) {
      const ParticleLink link{true, slot.link[0], static_cast<std::uint32_t>(slot.link[1]), slot.link[2]};
      // Resolved before the tick, so that points born in it appear where the link is now.
      slot.position = resolve_link(link, slot.offset);
    }
    tick_emitter(slot);
    if (!slot.live) {
      // Companions go first, since free_index wipes the slot and with it the record of which they
      // are.
      release_payload(index);
      free_index(index);
    }
  }
  BloodPool& pool = pools_[index];
  if (pool.live) tick_blood_pool(pool, spread_test, pass_flags);
}

// Ages an emitter by one tick. A stage's timer below 0 means waiting, at 0 its points are born,
// from 1 to life - 1 their colour, size and drift change, and at life the stage is retired. The
// live points move after that, so newborn ones take a step in their first tick.
void EffectParticles::tick_emitter(ParticleSlot& s) {
  if (s.started == 0) {
    s.stage_cursor = s.live_stages = s.live_points = 0;
    s.colour = s.colour_start;
    s.colour_target = s.colour_end;
    const ParticleProgram& p = kPrograms[s.ptcl_no < kParticlePrograms ? s.ptcl_no : 0];
    s.speed = p.speed;
    s.accel = p.accel;
    s.gravity = {0, p.gravity_y, 0};
    s.life = p.life;
    s.pos_jitter = p.pos_jitter;
    s.speed_jitter = p.speed_jitter;
    s.size = p.size;
    s.grow = p.size;
    // A stage grows by size per tick until half its life, then shrinks at half that rate. With
    // 0.025 and a life of 16, seven growing ticks reach 0.2 and eight shrinking ones end at 0.1.
    s.shrink = -0.5f * p.size;
    s.origin = s.position;
    for (std::int32_t k = 0; k < kParticleStages; ++k) {
      // A delay of -1 becomes a timer of 1, which has already missed the birth at 0, so the cursor
      // steps past that stage for good. Five of them leave only the last stage.
      s.stage_timer[k] = -p.delays[k];
      if (s.stage_timer[k] > 0) s.stage_cursor = k + 1;
    }
    for (NJS_VECTOR& d : s.dir) {
      const std::int32_t ax = particle_jitter_angle(p.spread);
      const std::int32_t ay = particle_jitter_angle(p.spread);
      const std::int32_t az = particle_jitter_angle(p.spread);
      float m[16];
      matrix_unit(m);
      matrix_rotate_xyz(m, ax, ay, az);
      transform_vector(m, s.direction, d);
    }
    particle_colour_steps(s.colour, s.colour_target, s.life, s.colour_add, s.colour_sub);
    s.started = 1;
    return;
  }
  for (std::int32_t k = s.stage_cursor; k < kParticleStages; ++k) {
    const std::int32_t a = s.stage_timer[k];
    if (a == 0) {
      for (std::int32_t j = 0; j < kStagePoints; ++j) {
        NJS_VECTOR& at = s.point_pos[k][j];
        at.x = s.position.x + (original_rand_unit() - 0.5f) * s.pos_jitter;
        at.y = s.position.y + (original_rand_unit() - 0.5f) * s.pos_jitter;
        at.z = s.position.z + (original_rand_unit() - 0.5f) * s.pos_jitter;
        s.point_speed[k][j] = s.speed - (original_rand_unit() - 0.5f) * s.speed * s.speed_jitter;
      }
      s.live_stages += 1;
      s.live_points += kStagePoints;
      s.stage_colour[k] = s.colour;
      s.stage_size[k] = s.size;
    } else if (a > 0 && a < s.life) {
      s.stage_drift[k].x += s.gravity.x, s.stage_drift[k].y += s.gravity.y, s.stage_drift[k].z += s.gravity.z;
      s.stage_colour[k] = s.stage_colour[k] + s.colour_add - s.colour_sub;
      s.stage_size[k] += a < s.life / 2 ? s.grow : s.shrink;
    } else if (a == s.life) {
      s.live_stages -= 1;
      s.live_points -= kStagePoints;
      s.stage_cursor = k + 1;
    }
    s.stage_timer[k] = a + 1;
  }
  // Must come before the cursor check below: when all stages end together, as in program 2, the
  // cursor stands at kParticleStages.
  if (s.live_stages <= 0) {
    s.live = 0;
    s.visible = 0;
    return;
  }
  if (s.stage_cursor > kParticleStages - 1) throw std::runtime_error("particle stage cursor outside stg_buf");
  if (s.live_points == 0) return;
  s.visible = 1;
  std::int32_t n = s.live_points - 1;
  for (std::int32_t i = 0; i < s.live_stages && n >= 0; ++i) {
    const std::int32_t k = s.stage_cursor + i;
    if (k >= kParticleStages) throw std::runtime_error("particle stage cursor outside stg_buf");
    const NJS_VECTOR drift = s.stage_drift[k];
    for (std::int32_t j = 0; j < kStagePoints && n >= 0; ++j, --n) {
      NJS_VECTOR& at = s.point_pos[k][j];
      float& v = s.point_speed[k][j];
      // n counts down while j counts up. At sixteen points a stage, point j follows dir[15 - j],
      // the entry draw reads to lay a streak along the point's path.
      const NJS_VECTOR& d = s.dir[n & 15];
      at.x += v * d.x, at.y += v * d.y, at.z += v * d.z;
      at.x += drift.x, at.y += drift.y, at.z += drift.z;
      v += s.accel;
    }
  }
}

void EffectParticles::tick_blood_pool(BloodPool& pool, const WallTestHook& spread_test, std::uint32_t pass_flags) {
  pool.visible = 0;
  if (pool.phase == 0) {
    const float s = pool.radius * pool.drift_scale;
    const NJS_VECTOR o{-angle_cos(pool.drift_angle) * s, 0, angle_sin(pool.drift_angle) * s};
    std::int32_t h = pool.angle + 0x4000;
    for (std::int32_t n = 0; n < 16; ++n) {
      // Growing steps of alternating sign visit +1, -1, +2, -2 sixteenths of a turn from the first
      // angle, which is the zigzag kVtxTbl describes.
      if (n & 1) h += n * 4096;
      else h -= n * 4096;
      h &= 0xffff;
      BloodPoolRim& rim = pool.rim[n];
      rim.offset = {0, 0, 0};
      rim.u = angle_cos(h) * 0.5f + 0.5f;
      rim.v = angle_sin(h) * 0.5f + 0.5f;
      rim.colour = 0xf0808080u;
      // Taking the same o from every rim point carries the whole pool sideways as it spreads. The
      // motion is flat, since both y terms are 0.
      pool.velocity[n] = {angle_cos(h) * pool.radius - o.x, 0 - o.y, -angle_sin(h) * pool.radius - o.z};
    }
    pool.phase = 1;
    pool.frame = 0;
  } else if (pool.phase == 1) {
    for (std::int32_t n = 0; n < 16; ++n) {
      NJS_VECTOR& off = pool.rim[n].offset;
      NJS_VECTOR& v = pool.velocity[n];
      off.x += v.x, off.y += v.y, off.z += v.z;
      // Losing 2 percent a tick, the plain spread approaches 50 times its first step, not counting
      // the pushes below.
      v.x *= 0.98f;
      v.z *= 0.98f;
    }
    for (std::int32_t k = 0; k < 5; ++k) {
      if (pool.spd[k] == 0) continue;
      const std::int32_t d = pool.srt_dir[k];
      if (d < 0 || d > 15) throw std::runtime_error("blood pool srt_dir outside VtxTbl");
      const NJS_VECTOR& off = pool.rim[kVtxTbl[d]].offset;
      // Only the tip of the arm is tested. A hit ends this arm for good, while the plain spread of
      // the rim goes on.
      if (spread_test({pool.centre.x + off.x, pool.centre.y + off.y, pool.centre.z + off.z})) {
        pool.spd[k] = 0;
        continue;
      }
      NJS_VECTOR w = pool.velocity[kVtxTbl[d]];
      w.x *= pool.spd[k];
      w.z *= pool.spd[k];
      const auto push = [&](std::int32_t position) {
        NJS_VECTOR& o = pool.rim[kVtxTbl[position & 15]].offset;
        o.x += w.x, o.y += w.y, o.z += w.z;
      };
      push(d);
      const float factors[3] = {0.9f, 0.4f, 0.2f};
      for (std::int32_t r = 1; r <= 3; ++r) {
        // The factors multiply up, so rim points one, two and three places away get 0.9, 0.36 and
        // 0.072 of the tip's push. Positions wrap through & 15: one below 0 is 15, which is vertex
        // 2.
        w.x *= factors[r - 1], w.y *= factors[r - 1], w.z *= factors[r - 1];
        push(d + r);
        push(d - r);
      }
    }
    // Read before the increment, so spreading runs for frames 0 to 257, which is 258 ticks. Phase
    // 2 then holds the shape.
    const bool settled = pool.frame > 256;
    pool.frame += 1;
    if (settled) {
      pool.phase = 2;
      pool.frame = 0;
    }
  }
  if (pool.owner.kind != 0) {
    std::uint32_t flags = 0;
    // While the lookup succeeds, the pool follows its owner's hidden flag and the pass. A failed
    // lookup, or no hook at all, cuts the tie for good.
    if (owner_flags_ && owner_flags_(pool.owner, flags)) {
      pool.visible = !(flags & kParticleOwnerHidden) && (pass_flags & kParticlePassPools);
      return;
    }
    pool.owner = {};  // the owner is gone: the pool lies on by itself
  }
  pool.visible = 1;
}

void EffectParticles::draw(std::vector<ParticleBillboard>& billboards, std::vector<SceneLine>& lines,
                           std::int32_t frame_base, float aspect) const {
  static constexpr std::int32_t kBillboardPoints[8] = {0, 1, 4, 5, 8, 9, 12, 13};
  for (const ParticleSlot& s : particles_) {
    if (!s.live || !s.visible) continue;
    for (std::int32_t i = 0; i < s.live_stages; ++i) {
      const std::int32_t k = s.stage_cursor + i;
      if (k < 0 || k >= kParticleStages) throw std::runtime_error("particle stage cursor outside stg_buf");
      if (s.draw_kind == 2) {
        for (std::int32_t j = 0; j < kStagePoints; ++j) {
          const NJS_VECTOR& a = s.point_pos[k][j];
          const NJS_VECTOR& d = s.dir[15 - j];
          const float v = s.point_speed[k][j];
          // Streaks shorten as points slow down: speed 0.5 at size 0.01 gives 0.5, half of one
          // tick's travel. Alpha is 0 at the point itself and full at the far end.
          const float length = v * s.size * 100.0f;
          SceneLine line;
          line.x0 = a.x, line.y0 = a.y, line.z0 = a.z;
          line.x1 = a.x + (d.x * v + s.stage_drift[k].x) * length;
          line.y1 = a.y + (d.y * v + s.stage_drift[k].y) * length;
          line.z1 = a.z + (d.z * v + s.stage_drift[k].z) * length;
          line.start_color = s.stage_colour[k] & 0x00ffffffu;
          line.end_color = s.stage_colour[k];
          line.gs_alpha = 0x44;
          lines.push_back(line);
        }
      } else {
        // Only these eight points of a stage are drawn as billboards, though tick_emitter moves
        // the others too.
        for (const std::int32_t j : kBillboardPoints) {
          ParticleBillboard b;
          b.position = s.point_pos[k][j];
          b.width = s.stage_size[k] / (aspect * 1.174f);
          b.height = b.depth = s.stage_size[k];
          b.colour = s.stage_colour[k];
          b.texture = frame_base + (s.stage_timer[k] & 3);
          billboards.push_back(b);
        }
      }
    }
  }
}

void EffectParticles::draw_blood_pools(std::vector<SceneTriangle>& triangles, std::int32_t texture_base) const {
  const std::uint64_t gs_alpha = gs_alpha_for_pair(8, 6);
  for (const BloodPool& pool : pools_) {
    if (!pool.live || !pool.visible) continue;
    for (std::int32_t n = 0; n < 14; ++n) {
      // Sixteen zigzag vertices make fourteen strip triangles. Odd ones swap their last two
      // corners, (1, 3, 2) after (0, 1, 2), so that the winding does not flip from one to the
      // next.
      const std::int32_t corners[3] = {n, n + 1 + (n & 1), n + 2 - (n & 1)};
      SceneTriangle t;
      for (int c = 0; c < 3; ++c) {
        const BloodPoolRim& rim = pool.rim[corners[c]];
        SceneVertex& v = t.v[c];
        v.x = pool.centre.x + rim.offset.x, v.y = pool.centre.y + rim.offset.y, v.z = pool.centre.z + rim.offset.z;
        v.u = rim.u, v.v = rim.v;
      }
      t.color = pool.rim[0].colour;
      t.texture = static_cast<std::uint16_t>(texture_base + pool.texture);
      t.textured = 1;
      t.room = 0;
      t.gouraud = 1;
      t.vertex_alpha = 1;
      t.blend_src = 8;
      t.blend_dst = 6;
      t.gs_alpha = gs_alpha;
      triangles.push_back(t);
    }
  }
}

std::unique_ptr<EffectParticles> make_effect_particles() { return std::make_unique<EffectParticles>(); }

void gkClrEff_WN(EffectParticles& pool, std::uint32_t index) {
  if (index >= kParticleIndices) throw std::runtime_error("gkClrEff_WN outside eff[512]");
  if (pool.particle(index).live) pool.release_payload(index);
  // A pool's second index goes with it (the console game lost one per pool).
  const BloodPool& blood = pool.blood_pool(index);
  // Has to run before the last free_index, which wipes the pool and its companion number.
  if (blood.live && blood.companion >= 0) pool.free_index(static_cast<std::uint32_t>(blood.companion));
  pool.free_index(index);
}

}  // namespace orvek
