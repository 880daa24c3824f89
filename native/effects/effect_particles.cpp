#include "effects/effect_particles.h"

#include <stdexcept>

#include "bridge/current_world.h"

namespace orvek {

void EffectParticles::bind_owner_callbacks(ReadState read_state, WriteState write_state) {
  if (!read_state || !write_state) throw std::runtime_error("particle pool requires both owner callbacks");
  if (live_count() != 0) throw std::runtime_error("cannot rebind live particle payloads");
  read_state_ = std::move(read_state);
  write_state_ = std::move(write_state);
}

void EffectParticles::reset() {
  live_.fill(0);
  particles_.fill(ParticleSlot{});
  pools_.fill(BloodPool{});
}

std::shared_ptr<const EffectParticles::State> EffectParticles::save() const {
  auto state = std::make_shared<State>();
  state->particles = particles_;
  state->pools = pools_;
  state->live = live_;
  return state;
}

void EffectParticles::restore(const std::shared_ptr<const State>& state) {
  if (!state) return;
  particles_ = state->particles;
  pools_ = state->pools;
  live_ = state->live;
}

std::uint32_t EffectParticles::live_count() const {
  std::uint32_t count = 0;
  for (std::uint32_t i = 0; i < kParticleIndices; ++i) count += (particles_[i].live != 0) + (pools_[i].live != 0);
  return count;
}

void EffectParticles::free_index(std::uint32_t index) {
  if (index >= kParticleIndices) return;
  if (write_state_) {
    write_state_(index, 0, 0);
  } else {
    live_[index] = 0;
  }
  particles_[index] = ParticleSlot{};
  pools_[index] = BloodPool{};
}

std::int32_t EffectParticles::set_particle(std::uint32_t type, const ParticleLink& link, const NJS_VECTOR& position,
                                          const NJS_VECTOR& velocity, std::uint32_t colour) {
  if (type > kLastParticleType) throw std::runtime_error("particle type outside PtclTbl");
  last_call_ = ParticleCall{ParticleCall::particle, type, link, position, velocity, colour, 0, nullptr, 0, nullptr};
  ++call_count_;
  report_not_built("EffectParticles::set_particle");
  return -1;
}

std::int32_t EffectParticles::set_particle_mk2(std::uint32_t type, const ParticleLink& link,
                                              const NJS_VECTOR& position, const NJS_VECTOR& velocity,
                                              std::uint32_t colour, std::uint32_t second_colour) {
  if (type > kLastParticleType) throw std::runtime_error("particle type outside PtclTbl");
  last_call_ = ParticleCall{ParticleCall::particle_mk2, type, link, position, velocity, colour, second_colour,
                            nullptr, 0, nullptr};
  ++call_count_;
  report_not_built("EffectParticles::set_particle_mk2");
  return -1;
}

std::int32_t EffectParticles::set_blood_pool(const void* table, const NJS_VECTOR& position, std::int32_t angle,
                                            std::int32_t size, const void* owner) {
  if (!table) throw std::runtime_error("blood pool without BP_WORK table");
  last_call_ = ParticleCall{ParticleCall::blood_pool, static_cast<std::uint32_t>(size), {}, position, {}, 0, 0,
                            table, angle, owner};
  ++call_count_;
  report_not_built("EffectParticles::set_blood_pool");
  return 0;
}

void EffectParticles::set_slot_value(std::uint32_t index, std::int32_t value) {
  if (index >= kParticleIndices || !particles_[index].live) return;
  particles_[index].value = value;
}

void EffectParticles::dispatch(std::uint32_t, const LinkPositionHook&, const WallTestHook&, std::uint32_t) {
  report_not_built("EffectParticles::dispatch");
}

std::unique_ptr<EffectParticles> make_effect_particles() { return std::make_unique<EffectParticles>(); }

void gkClrEff_WN(EffectParticles& pool, std::uint32_t index) {
  if (index >= kParticleIndices) throw std::runtime_error("gkClrEff_WN outside eff[512]");
  const ParticleSlot& slot = pool.particle(index);
  if (slot.live) {
    const std::int32_t companions[2] = {slot.companion[0], slot.companion[1]};
    for (const std::int32_t companion : companions)
      if (companion >= 0) pool.free_index(static_cast<std::uint32_t>(companion));
  }
  pool.free_index(index);
}

}  // namespace orvek
