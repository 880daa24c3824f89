// Sony sound banks from arbitrary bytes: the note lookup returns clips the
// mixer can play (1 channel, a rate of 8000..96000, loop points inside the
// clip) or throws std::runtime_error. The first four bytes choose the
// program, key and velocity (key and velocity up to 255, so that the range
// refusals are reached too).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "sound/sony_bank.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::int32_t program = static_cast<std::int8_t>(data[0]);
  const std::uint32_t key = data[1], velocity = data[2] | (data[3] & 1) << 7;
  try {
    for (const orvek::PcmClip& clip : orvek::sound_bank_note_clips(orvek::AssetView(data + 4, size - 4), program, key,
                                                                   velocity)) {
      if (clip.channels != 1 || clip.sample_rate < 8000 || clip.sample_rate > 96000) std::abort();
      if (clip.loop_end > clip.frames() || (clip.loop_end != 0 && clip.loop_start >= clip.loop_end)) std::abort();
      if (clip.pan < 0 || clip.pan > 127) std::abort();
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
