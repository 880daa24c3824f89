#pragma once
// The particle and blood-pool state of the effect routines, one pool per
// World. Particles and blood pools take indices of the World's effect table:
// the pool keeps one particle slot and one blood pool per effect index, and
// the two owner callbacks the World binds make it read and mark the indices
// in the World's own table instead of in its live bytes.
//
// Stand-in: the pool holds its slots, its owner callbacks, the reset and the
// clearing of an index; the effect code adds the emitters, the blood pools'
// spreading and the drawing. Until then no slot is ever set live.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "assets/vector.h"

namespace orvek {

inline constexpr std::uint32_t kParticleIndices = 512;

struct ParticleSlot {
  std::uint8_t live = 0;
  std::int32_t value = 0;                // a word the owner stores; the pool does not read it
  std::int32_t companion[2] = {-1, -1};  // further effect indices reserved with the emitter
};

struct BloodPool {
  std::uint8_t live = 0;
  std::int32_t companion = -1;
};

// What a particle set hangs from: valid, the link kind, index and node.
struct ParticleLink {
  bool valid = false;
  std::int32_t kind = 0;
  std::uint32_t index = 0;
  std::int32_t node = 0;
};

inline constexpr std::uint32_t kLastParticleType = 18;

// The arguments of the last start call (a particle set, of either form, or a
// blood pool) as the stand-in keeps them for its callers' checks.
struct ParticleCall {
  enum Kind { none, particle, particle_mk2, blood_pool } kind = none;
  std::uint32_t type = 0;             // particle type, or the blood pool's size or type
  ParticleLink link;
  NJS_VECTOR first{}, second{};       // particle vectors, or the pool's position in first
  std::uint32_t colour = 0, second_colour = 0;
  const void* table = nullptr;        // the pool's parameter table
  std::int32_t angle = 0;
  const void* owner = nullptr;
};

class EffectParticles {
 public:
  // An offset from a linked particle's owner node moved to where that node
  // is (unchanged when the node has no matrix), and whether a point lies in
  // a wall particles stop at.
  using LinkPositionHook = std::function<NJS_VECTOR(const ParticleLink& link, NJS_VECTOR offset)>;
  using WallTestHook = std::function<bool(NJS_VECTOR point)>;
  // The state word of an index in the owner's table; bits 0 and 1 mean taken.
  using ReadState = std::function<std::uint32_t(std::uint32_t index)>;
  // Marks an index in the owner's table with a state and an effect id.
  using WriteState = std::function<void(std::uint32_t index, std::uint32_t state, std::uint32_t id)>;

  // Installs both callbacks. Throws "particle pool requires both owner
  // callbacks" when one is empty and "cannot rebind live particle payloads"
  // while a particle slot or blood pool is live; nothing changes then.
  void bind_owner_callbacks(ReadState read_state, WriteState write_state);
  bool owner_callbacks_bound() const { return static_cast<bool>(read_state_); }

  // What save keeps and restore puts back: the particle slots, the blood
  // pools and the index states.
  struct State {
    std::array<ParticleSlot, kParticleIndices> particles{};
    std::array<BloodPool, kParticleIndices> pools{};
    std::array<std::uint8_t, kParticleIndices> live{};
  };
  // A copy of the pool's slots, pools and index states, shared by whoever
  // keeps it.
  std::shared_ptr<const State> save() const;
  // Puts a saved state back; a null state is ignored. The callbacks stay.
  void restore(const std::shared_ptr<const State>& state);

  // Every live byte 0, every slot and pool fresh; the callbacks stay.
  void reset();
  // Live particle slots plus live blood pools.
  std::uint32_t live_count() const;

  // Frees an index: its state becomes free (through the owner callback when
  // bound) and its slot and pool are fresh again.
  void free_index(std::uint32_t index);

  // Starts a particle set of type 0 to 18 at `position` moving by
  // `velocity`: the first slot taken, or -1. A type above 18 throws
  // "particle type outside PtclTbl". Stand-in: the emitters come with the
  // effect code; until then nothing is taken and the call is reported as not
  // built yet.
  std::int32_t set_particle(std::uint32_t type, const ParticleLink& link, const NJS_VECTOR& position,
                            const NJS_VECTOR& velocity, std::uint32_t colour);
  // The same with a second colour. Stand-in like set_particle.
  std::int32_t set_particle_mk2(std::uint32_t type, const ParticleLink& link, const NJS_VECTOR& position,
                                const NJS_VECTOR& velocity, std::uint32_t colour, std::uint32_t second_colour);
  // A blood pool from the enemy code's BP_WORK parameter table at the
  // position, turned by the angle, of a size or blood type, linked to the
  // owner work: 1 when a pool was set, 0 when none was. A null table throws
  // "blood pool without BP_WORK table". Stand-in: the pools' spreading comes
  // with the effect code; until then none is set and the call is reported as
  // not built yet.
  std::int32_t set_blood_pool(const void* table, const NJS_VECTOR& position, std::int32_t angle, std::int32_t size,
                              const void* owner);
  // Stores the owner's word in live particle slot `index`; ignored above
  // 511 or for a slot that is not live.
  void set_slot_value(std::uint32_t index, std::int32_t value);
  // The last start call that passed its checks, and how many did.
  const ParticleCall& last_call() const { return last_call_; }
  std::uint32_t call_count() const { return call_count_; }
  // Runs the particles of effect index `index` for one tick. Stand-in: the
  // particle code comes with the effect code; until then the call is
  // reported as not built yet.
  void dispatch(std::uint32_t index, const LinkPositionHook& link_position, const WallTestHook& wall_test,
                std::uint32_t view_word);

  const ParticleSlot& particle(std::uint32_t index) const { return particles_.at(index); }
  const BloodPool& blood_pool(std::uint32_t index) const { return pools_.at(index); }
  // The state of an index without owner callbacks: 0 free, 2 reserved, 1 live, 129 live and linked.
  std::uint8_t live_byte(std::uint32_t index) const { return live_.at(index); }

 private:
  std::array<ParticleSlot, kParticleIndices> particles_{};
  std::array<BloodPool, kParticleIndices> pools_{};
  std::array<std::uint8_t, kParticleIndices> live_{};
  ParticleCall last_call_;
  std::uint32_t call_count_ = 0;
  ReadState read_state_;
  WriteState write_state_;
};

// A new, empty pool: fresh slots and pools, every index free, no callbacks.
std::unique_ptr<EffectParticles> make_effect_particles();

// Clears the particles of effect index `index`: a live particle's companions
// are freed and the index itself. Above 511 throws "gkClrEff_WN outside
// eff[512]".
void gkClrEff_WN(EffectParticles& pool, std::uint32_t index);

}  // namespace orvek
