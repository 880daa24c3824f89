#include "render/chunk_blend.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace orvek {
namespace {

constexpr int kSourceModes = 13;       // rows: source mode 0 to 12
constexpr int kDestinationModes = 12;  // columns: destination mode 0 to 11

// ALPHA values of the mode pairs the console library could draw; every other
// entry is kGsAlphaNone. Row 12 has no values at all.
constexpr std::array<std::uint64_t, kSourceModes * kDestinationModes> make_pair_table() {
  std::array<std::uint64_t, kSourceModes * kDestinationModes> table{};
  for (auto& entry : table) entry = kGsAlphaNone;
  auto set = [&table](int source, int destination, std::uint64_t alpha) {
    table[source * kDestinationModes + destination] = alpha;
  };
  set(2, 7, 0x8000000068ull);   // Cs * 128/128 + Cd
  set(5, 11, 0x1000000026ull);  // (0 - Cd) * 16/128 + Cs
  set(8, 3, 0x44);              // (Cs - Cd) * As + Cd
  set(8, 6, 0x44);
  set(8, 10, 0x48);             // Cs * As + Cd
  set(9, 6, 0x44);
  set(9, 10, 0x48);
  set(11, 3, 0x46);             // (0 - Cd) * As + Cd
  set(11, 6, 0x46);
  set(11, 10, 0x46);
  set(11, 11, 0);               // Cs
  return table;
}

constexpr auto kPairTable = make_pair_table();

// Chunk blend index (three bits of a chunk flag byte) to blend mode.
constexpr std::int32_t kChunkSourceModes[8] = {11, 10, 3, 5, 8, 6, 2, 4};
constexpr std::int32_t kChunkDestinationModes[8] = {11, 10, 9, 7, 8, 6, 2, 4};

GsBlendState initial_state() {
  GsBlendState state;
  state.Ps2_nj_save_current.mode_bk[0] = 8;
  state.Ps2_nj_save_current.mode_bk[1] = 6;
  state.Ps2_nj_save_current.mode_bk[2] = 1;
  state.current_pair[0] = 8;
  state.current_pair[1] = 6;
  state.current_alpha = 0x44;
  return state;
}

GsBlendState& state() {
  static GsBlendState blend_state = initial_state();
  return blend_state;
}

// Table value of a pair inside the table's range, or kGsAlphaNone.
std::uint64_t table_value(std::int32_t source, std::int32_t destination) {
  if (source < 0 || source >= kSourceModes || destination < 0 || destination >= kDestinationModes)
    return kGsAlphaNone;
  return kPairTable[source * kDestinationModes + destination];
}

void check_chunk_indices(std::uint32_t source_index, std::uint32_t destination_index) {
  if (source_index > 7 || destination_index > 7)
    throw std::runtime_error("chunk blend index outside Ninja table");
}

// Input A, B or D of the ALPHA formula for one channel byte.
float select_operand(std::uint32_t selector, float source, float destination) {
  switch (selector & 3) {
    case 0: return source;
    case 1: return destination;
    default: return 0.0f;
  }
}

}  // namespace

std::uint32_t blend_gs(std::uint64_t alpha, std::uint32_t source, std::uint32_t destination,
                       float source_alpha) {
  // Written so that a NaN alpha counts as 0.
  float a = source_alpha > 0.0f ? (source_alpha < 1.0f ? source_alpha : 1.0f) : 0.0f;
  std::uint32_t sel_a = alpha & 3;
  std::uint32_t sel_b = (alpha >> 2) & 3;
  std::uint32_t sel_c = (alpha >> 4) & 3;
  std::uint32_t sel_d = (alpha >> 6) & 3;
  float factor;
  if (sel_c == 0) {
    factor = a;
  } else if (sel_c == 1) {
    factor = static_cast<float>(destination >> 24) / 255.0f;
  } else {
    factor = static_cast<float>((alpha >> 32) & 0xff) * 0.0078125f;
  }
  std::uint32_t result_alpha = static_cast<std::uint32_t>(a * 255.0f + 0.5f);
  std::uint32_t channels = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    float cs = static_cast<float>((source >> shift) & 0xff);
    float cd = static_cast<float>((destination >> shift) & 0xff);
    float op_a = select_operand(sel_a, cs, cd);
    float op_b = select_operand(sel_b, cs, cd);
    float op_d = select_operand(sel_d, cs, cd);
    float value = op_d + factor * (op_a - op_b) + 0.5f;
    value = std::clamp(value, 0.0f, 255.0f);
    channels |= static_cast<std::uint32_t>(value) << shift;
  }
  return result_alpha << 24 | channels;
}

void njColorBlendingMode(std::int32_t target, std::int32_t mode) {
  if (target != 0 && target != 1)
    throw std::runtime_error("njColorBlendingMode target outside Ps2_nj_save_current.mode_bk");
  GsBlendState& s = state();
  s.Ps2_nj_save_current.mode_bk[2] = target;
  s.Ps2_nj_save_current.mode_bk[target] = mode;
  s.current_pair[0] = s.Ps2_nj_save_current.mode_bk[0];
  s.current_pair[1] = s.Ps2_nj_save_current.mode_bk[1];
  // Modes below 2 choose a fixed blend on their own: mode 0 gives
  // (Cd - Cs) * As + Cs, any other ordinary alpha blending.
  if (mode < 2) {
    s.current_alpha = mode == 0 ? 1 : 0x44;
    return;
  }
  std::int32_t source = s.current_pair[0];
  std::int32_t destination = s.current_pair[1];
  if (source < 2 || destination < 2) return;
  std::uint64_t value = table_value(source, destination);
  if (value != kGsAlphaNone) {
    s.current_alpha = value;
    return;
  }
  std::string name = std::to_string(source) + "/" + std::to_string(destination);
  if (std::find(s.unavailable.begin(), s.unavailable.end(), name) == s.unavailable.end())
    s.unavailable.push_back(std::move(name));
}

std::uint64_t current_gs_alpha() { return state().current_alpha; }

std::uint64_t gs_alpha_for_pair(std::int32_t source, std::int32_t destination) {
  std::uint64_t value = (source > 1 && destination > 1) ? table_value(source, destination) : kGsAlphaNone;
  if (value == kGsAlphaNone) throw std::runtime_error("njColorBlendingMode pair without an ALPHA register");
  return value;
}

BlendModePair chunk_blend_pair(std::uint32_t source_index, std::uint32_t destination_index) {
  check_chunk_indices(source_index, destination_index);
  return {kChunkSourceModes[source_index], kChunkDestinationModes[destination_index]};
}

std::uint64_t chunk_blend_alpha(std::uint32_t source_index, std::uint32_t destination_index) {
  BlendModePair modes = chunk_blend_pair(source_index, destination_index);
  std::uint64_t value = table_value(modes.source, modes.destination);
  if (value == kGsAlphaNone) throw std::runtime_error("unsupported original Ninja chunk blend pair");
  return value;
}

const GsBlendState& gs_blend_state() { return state(); }

void reset_blend_state() { state() = initial_state(); }

}  // namespace orvek
