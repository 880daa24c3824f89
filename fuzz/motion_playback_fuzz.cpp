// The motion routine on hostile clips and states: the input's head chooses
// the five state words, the increment, the mode word, the node count with one
// flag byte per node and a channel table; the rest is an "MTN" block for the
// clip decoder. Node and table storage is sized exactly, so AddressSanitizer
// sees any read or write outside the clip, the nodes, the flags or the table.
// Each decoded clip is played for a few calls, carrying the state on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "assets/motion_clip.h"
#include "player/gk_set_motion.h"

namespace {

constexpr std::size_t kHead = 30;

std::int32_t word_at(const std::uint8_t* data, std::size_t at) {
  std::uint32_t w;
  std::memcpy(&w, data + at, 4);
  return static_cast<std::int32_t>(w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHead) return 0;
  orvek::ORVEK_MOTION_STATE state{word_at(data, 0), word_at(data, 4), word_at(data, 8), word_at(data, 12),
                                  word_at(data, 16)};
  const std::int32_t increment = word_at(data, 20);
  const std::uint32_t mode = static_cast<std::uint32_t>(word_at(data, 24));
  const std::size_t node_count = data[28] % 72;
  const std::size_t table_length = data[29] % 72;
  std::size_t at = kHead;
  if (size - at < node_count + table_length) return 0;
  std::vector<std::uint32_t> flags(data + at, data + at + node_count);
  at += node_count;
  std::vector<std::int8_t> table(table_length);
  if (table_length != 0) std::memcpy(table.data(), data + at, table_length);
  at += table_length;

  orvek::DecodedMotion clip;
  try {
    clip = orvek::decode_player_motion(orvek::AssetView(data + at, size - at));
  } catch (const std::exception&) {
    return 0;
  }
  // A flag byte's top bit drops the node's flag word, so models with fewer
  // flag words than nodes are played too.
  if (!flags.empty() && (flags.back() & 0x80)) flags.pop_back();
  std::vector<orvek::ModelPose> nodes(node_count);
  for (std::size_t n = 0; n < node_count; ++n) {
    nodes[n].position[0] = static_cast<float>(n);
    nodes[n].angle[1] = static_cast<std::int32_t>(n * 0x1234);
  }
  for (int call = 0; call < 4; ++call) {
    std::string report;
    const int result = orvek::gkSetMotion(state, increment, mode, &clip, table, nodes, flags, &report);
    if (result < -1 || result > 1) std::abort();
    if ((mode & orvek::kMotionPingPong) && result != 0) std::abort();
    if (!report.empty() && report.rfind("gkSetMotion:", 0) != 0) std::abort();
  }
  return 0;
}
