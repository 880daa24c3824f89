#pragma once
// The world's pool of particle emitters and blood pools. Both take indices
// of the World's 512-slot effect table: the pool keeps one particle slot and
// one blood pool per effect index, and the two owner callbacks the World
// binds make it read and mark the indices in the World's own table (id 302
// for a particle, 300 for a blood pool) instead of in its live bytes.
//
// An emitter runs one of twenty particle programs: up to six stages of
// sixteen points each, started by the stages' delays, flying along sixteen
// random directions, growing, shrinking and changing colour until the last
// stage has lived its frames. A blood pool is a disc of sixteen rim vertices
// that spreads over the floor along up to five directions until a wall or a
// drop stops each, and then lies still.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "assets/scene.h"
#include "assets/vector.h"

namespace orvek {

inline constexpr std::uint32_t kParticleIndices = 512;
inline constexpr std::uint32_t kLastParticleType = 18;
inline constexpr std::uint32_t kParticlePrograms = 20;
inline constexpr std::int32_t kParticleStages = 6;
inline constexpr std::int32_t kStagePoints = 16;

// The effect ids the pool marks its indices with.
inline constexpr std::uint32_t kParticleEffectId = 302;
inline constexpr std::uint32_t kBloodPoolEffectId = 300;

// What a particle set hangs from: valid, the link kind, index and node.
struct ParticleLink {
  bool valid = false;
  std::int32_t kind = 0;
  std::uint32_t index = 0;
  std::int32_t node = 0;
};

struct alignas(32) ParticleSlot {
  std::uint8_t live = 0;
  std::int32_t value = 0;                // a word the owner stores; the pool does not read it
  std::uint32_t ptcl_no = 0;             // particle program 0..19
  std::uint32_t draw_kind = 0;           // 1 billboards, 2 streaks
  std::uint8_t linked = 0;               // follows a world node
  std::int32_t link[3] = {};             // kind, index, node
  NJS_VECTOR offset{};                   // in the link node's space
  NJS_VECTOR position{};
  NJS_VECTOR direction{};                // unit emission direction
  std::uint32_t colour_start = 0, colour_end = 0;
  std::uint32_t started = 0;
  std::int32_t stage_cursor = 0;         // first stage still alive
  std::int32_t live_stages = 0;
  std::int32_t live_points = 0;
  float pos_jitter = 0, speed_jitter = 0, speed = 0, accel = 0;
  std::int32_t life = 0;                 // frames a stage lives
  float size = 0, grow = 0, shrink = 0;
  std::uint32_t colour = 0, colour_target = 0;
  std::uint32_t colour_add = 0, colour_sub = 0;  // per-frame steps of the four byte lanes
  NJS_VECTOR gravity{};
  NJS_VECTOR origin{};
  std::uint32_t stage_colour[kParticleStages] = {};
  std::int32_t stage_timer[kParticleStages] = {};
  NJS_VECTOR stage_drift[kParticleStages] = {};
  NJS_VECTOR dir[kStagePoints] = {};
  float point_speed[kParticleStages][kStagePoints] = {};
  float stage_size[kParticleStages] = {};
  NJS_VECTOR point_pos[kParticleStages][kStagePoints] = {};
  std::int32_t companion[2] = {-1, -1};  // further effect indices reserved with the emitter
  std::uint8_t visible = 0;
};

// Who a blood pool belongs to, as a handle the world resolves every tick
// (never an address: a pool restored from a snapshot may outlive its
// owner). Kind 0 is none.
struct BloodPoolOwner {
  std::uint32_t kind = 0;
  std::uint32_t index = 0;
};
inline constexpr std::uint32_t kBloodPoolOwnerEnemy = 6;  // ene[index]

// The parameter record enemy code hands over for a pool.
struct BloodPoolParams {
  NJS_VECTOR offset{};
  std::int32_t drift_angle = 0;
  float drift_scale = 0;
  float radius = 0;
  float spd[5] = {};
  std::int32_t srt_dir[5] = {};
};
static_assert(sizeof(BloodPoolParams) == 64);

struct BloodPoolRim {
  NJS_VECTOR offset{};                   // from the centre
  float u = 0, v = 0;
  std::uint32_t colour = 0;
};

struct BloodPool {
  std::uint8_t live = 0;
  std::uint8_t visible = 0;
  BloodPoolOwner owner;
  std::int32_t companion = -1;           // a second effect index reserved with the pool
  NJS_VECTOR centre{};
  std::int32_t angle = 0;
  std::int32_t drift_angle = 0;
  float drift_scale = 0;
  float radius = 0;
  float spd[5] = {};
  std::int32_t srt_dir[5] = {};
  BloodPoolRim rim[16];
  NJS_VECTOR velocity[16] = {};
  std::int32_t texture = 0;
  std::int32_t frame = 0;                // frames spent spreading
  std::int32_t phase = 0;                // 0 not laid out, 1 spreading, 2 settled
};

// One particle billboard as the effect billboard draw takes it: a
// camera-facing square of stage_colour, blend 8/6.
struct ParticleBillboard {
  NJS_VECTOR position{};
  float width = 0, height = 0, depth = 0;
  std::uint32_t colour = 0;
  std::int32_t texture = 0;              // scene index of the frame
};

class EffectParticles {
 public:
  EffectParticles() { reset(); }

  // An offset from a linked particle's owner node moved to where that node
  // is (unchanged when the node has no matrix), and whether a point lies
  // where a pool stops spreading.
  using LinkPositionHook = std::function<NJS_VECTOR(const ParticleLink& link, NJS_VECTOR offset)>;
  using WallTestHook = std::function<bool(NJS_VECTOR point)>;
  // The state word of an index in the owner's table; bits 0 and 1 mean taken.
  using ReadState = std::function<std::uint32_t(std::uint32_t index)>;
  // Marks an index in the owner's table with a state and an effect id.
  using WriteState = std::function<void(std::uint32_t index, std::uint32_t state, std::uint32_t id)>;
  // The flag word of a pool's owner; false when the handle no longer names one.
  using OwnerFlags = std::function<bool(const BloodPoolOwner& owner, std::uint32_t& flags)>;

  // Installs both callbacks. Throws "particle pool requires both owner
  // callbacks" when one is empty and "cannot rebind live particle payloads"
  // while a particle slot or blood pool is live; nothing changes then.
  void bind_owner_callbacks(ReadState read_state, WriteState write_state);
  bool owner_callbacks_bound() const { return static_cast<bool>(read_state_); }
  // How the pools find their owners' flag words; unbound, every owner is
  // dropped at its pool's next tick.
  void bind_owner_flags(OwnerFlags owner_flags) { owner_flags_ = std::move(owner_flags); }

  // What save keeps and restore puts back: the slots, the pools, the cursor
  // and the shared lift counter of the pools (the index states live in the
  // owner's table). A slot or pool that is not live is always a fresh one,
  // so only the live ones are kept, each with its index, in index order: a
  // snapshot of a busy pool copies a third of the arrays, an idle one none.
  struct State {
    std::vector<std::uint16_t> particle_indices;
    std::vector<ParticleSlot> particles;
    std::vector<std::uint16_t> pool_indices;
    std::vector<BloodPool> pools;
    std::uint32_t cursor = 0;
    std::uint32_t lift_counter = 0;
  };
  std::shared_ptr<const State> save() const;
  // Puts a saved state back; a null state is ignored. The callbacks stay.
  void restore(const std::shared_ptr<const State>& state);

  // Every live byte 0, every slot and pool fresh; the callbacks stay.
  void reset();
  // Live particle slots plus live blood pools.
  std::uint32_t live_count() const;
  std::uint32_t live_emitters() const;
  std::uint32_t live_points() const;
  std::uint32_t live_blood_pools() const;
  // Emitters set since the pool was made.
  std::uint64_t started() const { return started_; }

  // Takes the first free index from 0 (from_start) or from the cursor,
  // resets its slot and pool and marks it reserved: the index, or -1.
  std::int32_t alloc_index(bool from_start);
  // Frees an index: its state becomes free and its slot and pool are fresh.
  void free_index(std::uint32_t index);
  // Frees a live emitter's two companions and makes its slot fresh.
  void release_payload(std::uint32_t index);

  // Starts the emitters of particle type 0..18 at `position` (the offset in
  // the link node's space when linked) along `direction`, coloured by
  // `colour` at each emitter's brightness: the first index taken, or -1.
  // A type above 18 throws "particle type outside PtclTbl".
  std::int32_t set_particle(std::uint32_t type, const ParticleLink& link, const NJS_VECTOR& position,
                            const NJS_VECTOR& direction, std::uint32_t colour);
  // The same with both colours given.
  std::int32_t set_particle_mk2(std::uint32_t type, const ParticleLink& link, const NJS_VECTOR& position,
                                const NJS_VECTOR& direction, std::uint32_t colour_start, std::uint32_t colour_end);
  // A blood pool from the parameter record at the position, its rim turned
  // by the angle, of texture `texture`, belonging to `owner`: 1 when a pool
  // was set, 0 when no two indices were free. A null record throws "blood
  // pool without BP_WORK table".
  std::int32_t set_blood_pool(const BloodPoolParams* params, const NJS_VECTOR& position, std::int32_t angle,
                              std::int32_t texture, BloodPoolOwner owner);
  // Stores the owner's word in live particle slot `index`; ignored above
  // 511 or for a slot that is not live.
  void set_slot_value(std::uint32_t index, std::int32_t value);
  // One frame of the particle and of the blood pool at `index`.
  // `pass_flags` bit 0x2 lets owned pools be seen. Above 511 throws
  // "particle dispatch outside eff[512]".
  void dispatch(std::uint32_t index, const LinkPositionHook& resolve_link, const WallTestHook& spread_test,
                std::uint32_t pass_flags);

  // The draw records of the live, visible emitters: streak lines (draw
  // kind 2) and billboards of eight points per stage (draw kind 1), their
  // width divided by aspect x 1.174 and their frame frame_base plus the
  // stage timer's two low bits.
  void draw(std::vector<ParticleBillboard>& billboards, std::vector<SceneLine>& lines, std::int32_t frame_base,
            float aspect) const;
  // The fourteen strip triangles of each live, visible pool, of texture
  // texture_base plus the pool's.
  void draw_blood_pools(std::vector<SceneTriangle>& triangles, std::int32_t texture_base) const;

  const ParticleSlot& particle(std::uint32_t index) const { return particles_.at(index); }
  const BloodPool& blood_pool(std::uint32_t index) const { return pools_.at(index); }
  // The state of an index without owner callbacks: 0 free, 2 reserved, 1 live, 129 live and linked.
  std::uint8_t live_byte(std::uint32_t index) const { return live_.at(index); }
  std::uint32_t cursor() const { return cursor_; }

 private:
  std::uint32_t state_of(std::uint32_t index) const;
  void write_state(std::uint32_t index, std::uint32_t state, std::uint32_t id);
  std::int32_t set_emitters(std::uint32_t type, const ParticleLink& link, const NJS_VECTOR& position,
                            const NJS_VECTOR& direction, std::uint32_t colour, const std::uint32_t* both);
  void tick_emitter(ParticleSlot& slot);
  void tick_blood_pool(BloodPool& pool, const WallTestHook& spread_test, std::uint32_t pass_flags);

  std::array<ParticleSlot, kParticleIndices> particles_{};
  std::array<BloodPool, kParticleIndices> pools_{};
  std::array<std::uint8_t, kParticleIndices> live_{};
  std::uint32_t cursor_ = 0;
  std::uint64_t started_ = 0;
  ReadState read_state_;
  WriteState write_state_;
  OwnerFlags owner_flags_;
};

// A new, empty pool: fresh slots and pools, every index free, no callbacks.
std::unique_ptr<EffectParticles> make_effect_particles();

// Clears the effects of index `index`: a live emitter's companions, a
// pool's companion, and the index itself. Above 511 throws "gkClrEff_WN
// outside eff[512]".
void gkClrEff_WN(EffectParticles& pool, std::uint32_t index);

}  // namespace orvek
