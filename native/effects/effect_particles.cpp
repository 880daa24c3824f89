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

std::int32_t EffectParticles::set_particle(std::uint32_t type, const ParticleLink&, const NJS_VECTOR&,
                                          const NJS_VECTOR&, std::uint32_t) {
  if (type > kLastParticleType) throw std::runtime_error("particle type outside PtclTbl");
  report_not_built("EffectParticles::set_particle");
  return -1;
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
