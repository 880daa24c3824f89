/*
 * Drives a SoundDriver through its queues: requests go into incoming_requests, sound_driver_submit
 * moves them to pending_requests and runs them unless the driver holds, and sound_driver_update
 * counts the hold down and advances playback. The tests read the driver's public state after each
 * step.
 */
#include "sound/sound_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fixtures/sound_bank_bytes.h"

namespace {

using orvek::SoundDriver;
using orvek::SoundDriverRequest;

// With g at 1 and i at 3, `h` alone tells requests apart: the callback below records 113 for h = 1
// and 123 for h = 2.
SoundDriverRequest request(std::uint8_t type, std::int32_t h = 0) {
  SoundDriverRequest r;
  r.type = type;
  r.g = 1;
  r.h = h;
  r.i = 3;
  return r;
}

TEST(SoundDriver, ConstructionLeavesEverythingFreeAndSilent) {
  SoundDriver d;
  for (std::uint32_t v = 0; v < orvek::kSpuVoices; ++v) {
    // Voices are numbered through the cores, 24 to each, so number 30 is index 6 of core 1.
    EXPECT_EQ(d.synth_voices[v].core, v / 24);
    EXPECT_EQ(d.synth_voices[v].index, v % 24);
    EXPECT_EQ(d.synth_voices[v].list_state, orvek::kVoiceFree);
  }
  for (std::uint32_t u = 0; u < orvek::kSynthUnits; ++u) EXPECT_EQ(d.units[u].se_unit, u >= 10 ? 1 : 0);
  EXPECT_EQ(d.players[3].channel_volume[15], 127);
  EXPECT_EQ(d.mono, 0);
}

TEST(SoundDriver, RequestsRunInOrderAndWaitWhileHeld) {
  SoundDriver d;
  std::vector<std::int32_t> calls;
  d.callback = [&](std::int32_t g, std::int32_t h, std::int32_t i) { calls.push_back(g * 100 + h * 10 + i); };
  // A request submitted while the driver holds waits for the update that ends the hold.
  d.hold = 2;
  d.incoming_requests.push_back(request(7, 1));
  d.incoming_requests.push_back(request(7, 2));
  orvek::sound_driver_submit(d);
  EXPECT_TRUE(d.incoming_requests.empty());
  EXPECT_EQ(d.pending_requests.size(), 2u);
  // This update takes the hold from 2 to 1, so nothing runs yet; the next one ends it and runs
  // both requests in the order they were queued.
  orvek::sound_driver_update(d);
  EXPECT_TRUE(calls.empty());
  orvek::sound_driver_update(d);
  EXPECT_EQ(calls, (std::vector<std::int32_t>{113, 123}));
  EXPECT_EQ(d.update_count, 2u);
  // Mono: h 0 sets it, any other h clears it; types 10 and above, and 7
  // without a callback, are consumed.
  d.callback = nullptr;
  for (const SoundDriverRequest& r : {request(9, 0), request(7), request(10), request(255)}) d.incoming_requests.push_back(r);
  orvek::sound_driver_submit(d);
  EXPECT_EQ(d.mono, 1);
  EXPECT_TRUE(d.pending_requests.empty());
  d.incoming_requests.push_back(request(9, 5));
  orvek::sound_driver_submit(d);
  EXPECT_EQ(d.mono, 0);
}

TEST(SoundDriver, TheStatusSnapshotTakesTheActiveSlots) {
  SoundDriver d;
  fixtures::BankWaveform wave;
  // 560 samples fill exactly 20 ADPCM frames of 28.
  wave.adpcm = fixtures::spu_adpcm_encode(std::vector<std::int16_t>(560, 100), false);
  orvek::sound_load_se_bank(d, 3, std::make_shared<const orvek::SoundBytes>(
                                      fixtures::sony_bank(fixtures::one_to_one_bank({wave}))));
  SoundDriverRequest start;
  start.type = 0;
  start.a = 3;
  start.b = 9;
  start.d = start.e = start.f = -1;
  d.incoming_requests.push_back(start);
  // The snapshot request must follow the start, since requests run in order; taken first, it would
  // miss the new slot. `a` picks the status word, 3, and `b` the bit, 9.
  d.incoming_requests.push_back(request(8));
  orvek::sound_driver_submit(d);
  EXPECT_EQ(d.se_status[3], 1u << 9);
  // The update plays it: the slot pass, the unit's commands, key-on.
  orvek::sound_driver_update(d);
  EXPECT_TRUE(d.units[13].commands.empty());
  EXPECT_EQ(d.playing_voices[0].size(), 1u);
  EXPECT_EQ(d.spu_voice_peak[0], 1u);
  // Number 23 is the last voice of core 0.
  EXPECT_TRUE(d.spu_voices[23].clip);
}

}  // namespace
