#pragma once
// The reverb unit of each sound-processor core, fed by the voices routed to
// reverb and added to the dry mix by the mixer. It runs the console sound
// processor's reverb at half the output rate on alternating sides: a work
// area addressed from a moving base, same-side and cross-side reflections,
// four comb taps and two all-pass stages, with a 39-tap half-band filter on
// the way in and on the way out.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace orvek {

inline constexpr std::uint32_t kReverbModes = 10;
inline constexpr std::uint32_t kReverbRing = 64;
// The work-area reads and writes of one side's frame.
inline constexpr std::uint32_t kReverbAccessCount = 12;

// The last 64 samples of one side, indexed modulo 64. They are kept twice
// in a row, so that the 39 neighbours the half-band filter reads from any
// position lie side by side; iteration gives the 64 once.
struct ReverbRing {
  std::array<std::int16_t, 2 * kReverbRing> samples{};
  std::int16_t operator[](std::uint32_t i) const { return samples[i & (kReverbRing - 1)]; }
  void set(std::uint32_t i, std::int16_t value) {
    samples[i & (kReverbRing - 1)] = samples[(i & (kReverbRing - 1)) + kReverbRing] = value;
  }
  const std::int16_t* begin() const { return samples.data(); }
  const std::int16_t* end() const { return samples.data() + kReverbRing; }
};

// How the block form may run the work area's steps of the unit's current
// registers and area length: whether four base steps at a time give what
// frame after frame gives, and where each reflection's next read comes
// from. Made when the registers or the length differ from those it names.
struct ReverbPlan {
  std::array<std::int16_t, 32> registers{};
  std::size_t length = 0;  // 0: not made
  bool batches = false;
  // Reflection by reflection (same left, cross left, same right, cross
  // right): the reflection whose write its next read sees, and, where its
  // sources come from the batch before, the reflection they come from.
  std::array<std::uint8_t, 4> forward{};
  std::array<std::uint8_t, 4> source{};
  bool same_sources = false, cross_sources = false;
  // The same as byte shuffles of the four lanes' 32-bit words.
  std::array<std::uint8_t, 16> forward_bytes{}, source_bytes{};
  // Side by side, each work-area access's offset from the base as the
  // registers give it, and the same modulo the length.
  std::array<std::array<std::int64_t, kReverbAccessCount>, 2> offset{}, reduced{};
};

struct ReverbUnit {
  // Nonzero samples held in the work area and the four rings together: a
  // unit with none left and silent inputs skips its work.
  std::int64_t nonzero = 0;
  std::array<std::int16_t, 32> registers{};
  std::vector<std::int16_t> work = std::vector<std::int16_t>(8, 0);
  std::uint64_t base = 0;
  std::uint32_t mode = 0;
  std::uint32_t phase = 0;  // side of the next frame: 0 left, 1 right
  std::uint32_t ring_pos = 0;
  std::int16_t depth = 0;
  ReverbRing in_left, in_right, out_left, out_right;
  ReverbPlan plan;
};

// Sets the unit's mode 0..9 and depth; `clear` empties the work area, else
// the samples that stay in range are kept. Throws "SPU reverb mode outside
// libsd table" for a mode above 9, before changing anything.
void spu_reverb_set_mode(ReverbUnit& unit, std::uint32_t mode, std::int16_t depth, bool clear);

// One output frame: the unit's contribution to the left and right sums.
std::pair<std::int32_t, std::int32_t> spu_reverb_process(ReverbUnit& unit, std::int32_t left_in, std::int32_t right_in);

// The output interpolation of one ring at the unit's position: the centre
// sample, or (filtered) the half-band sum of its even taps.
std::int32_t spu_reverb_upsample(const ReverbUnit& unit, const ReverbRing& ring, bool filtered);

// `frames` output frames at once, as many calls of spu_reverb_process would
// give them: the inputs (each clamped to 16 bits and truncated toward zero
// on the way in) are replaced by the unit's contributions.
void spu_reverb_process_block(ReverbUnit& unit, float* left, float* right, std::uint32_t frames);

}  // namespace orvek
