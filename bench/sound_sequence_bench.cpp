// Sequences and reverb: parsing SQ blocks of 25000 to 100000 events (the
// cost a event, to show it linear); one driver update with ten players on
// sixteen busy channels each, as microseconds and real-time factor (an
// update is 1/240 s of audio), with the allocations an update makes after
// warm-up; a game tick's mix of 24 voices with and without both reverb units
// in mode 7; and a reverb unit's 1600 frames of a tick, silent and active.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "fixtures/allocation_count.h"
#include "fixtures/sound_bank_bytes.h"
#include "fixtures/sq_bytes.h"
#include "sound/game_sound.h"
#include "sound/sq_sequence.h"

namespace {

constexpr std::uint32_t kSeqTickFrames = 1600;
constexpr double kSeqTickSeconds = 1.0 / 30.0;
constexpr double kSeqUpdateSeconds = 1.0 / 240.0;

// `events` events: notes on and off over sixteen channels, every other
// event in running status, a tick or two apart.
fixtures::Bytes seq_dense_block(std::uint32_t events) {
  fixtures::SqStream s;
  for (std::uint32_t n = 0; n < events; n += 2) {
    const auto channel = static_cast<std::uint8_t>(n / 2 % 16);
    const auto key = static_cast<std::uint8_t>(40 + n % 40);
    s.note_on(n % 3, channel, key, 100).raw({0x01, key, 0x00});  // running status, velocity 0: a note off
  }
  return fixtures::sq_block(s.end(1).bytes, 96);
}

void BM_ParseSqBlock(benchmark::State& state) {
  const auto events = static_cast<std::uint32_t>(state.range(0));
  const fixtures::Bytes block = seq_dense_block(events);
  for (auto _ : state) {
    auto parsed = orvek::parse_sq_block(block, 0, block.size());
    benchmark::DoNotOptimize(parsed.data());
  }
  state.counters["ns/event"] = benchmark::Counter(static_cast<double>(state.iterations()) * events,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseSqBlock)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

std::shared_ptr<const orvek::SoundBytes> seq_bank(std::uint8_t attribute) {
  fixtures::BankWaveform wave;
  wave.loop = 1;
  wave.adpcm = fixtures::spu_adpcm_encode(fixtures::tone_samples(441, 22050, 700 * 8, 4000), true);
  fixtures::BankSample sample;
  sample.spu_attribute = attribute;
  return std::make_shared<const orvek::SoundBytes>(fixtures::sony_bank(fixtures::one_to_one_bank({wave}, sample)));
}

// A looping piece that changes notes on all sixteen channels every tick
// (ppqn 96, tempo 500000: 192 ticks a second, near one an update).
std::shared_ptr<const orvek::SoundBytes> seq_busy_file() {
  fixtures::SqStream s;
  for (std::uint8_t c = 0; c < 16; ++c) s.program(0, c, 0);
  s.loop_start(0, 0, 0);
  for (std::uint32_t t = 0; t < 64; ++t)
    for (std::uint8_t c = 0; c < 16; ++c) {
      const auto key = static_cast<std::uint8_t>(48 + (t + c) % 24);
      s.note_on(c == 0 ? 1 : 0, c, key, 90).note_off(0, c, static_cast<std::uint8_t>(48 + (t + c + 23) % 24));
    }
  s.loop_end(1, 0, 0, 0).end(0);
  return std::make_shared<const orvek::SoundBytes>(fixtures::sq_file({fixtures::sq_block(s.bytes, 96)}));
}

void BM_DriverUpdateTenPlayers(benchmark::State& state) {
  orvek::SoundDriver driver;
  orvek::sound_install_sequence_bank(driver, 0, seq_bank(3), seq_busy_file());
  for (std::uint32_t p = 0; p < orvek::kSequencePlayers; ++p) {
    orvek::SoundDriverRequest start;
    start.type = 4;
    start.a = p;
    start.c = 0;
    start.d = 100;
    driver.incoming_requests.push_back(start);
  }
  orvek::sound_driver_submit(driver);
  for (int n = 0; n < 2000; ++n) orvek::sound_driver_update(driver);  // every note's clips cached
  std::uint32_t active = 0;
  for (const orvek::SequencePlayer& p : driver.players) active += p.active;
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) orvek::sound_driver_update(driver);
  state.counters["allocs/update"] = static_cast<double>(fixtures::allocation_count() - before) /
                                    static_cast<double>(state.iterations());
  state.counters["players"] = active;
  state.counters["x_realtime"] = benchmark::Counter(kSeqUpdateSeconds * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
  if (active != orvek::kSequencePlayers) state.SkipWithError("not every player plays");
}
BENCHMARK(BM_DriverUpdateTenPlayers)->Unit(benchmark::kMicrosecond);

// A game tick's mix with 24 looping voices of `attribute` (3 dry, 15 also
// to reverb) and both units in `mode`. What the reverb adds is the second
// pair's time over the first's: the voices' sends into the units' inputs
// and both units' 1600 frames (a silent unit in mode 0 only moves on).
// Both pairs render the same runs of 200 frames between driver updates.
void seq_mix_voices(benchmark::State& state, std::uint8_t attribute, std::uint32_t mode) {
  orvek::GameSound sound("", "");
  for (std::uint32_t port = 0; port < 2; ++port) orvek::sound_load_se_bank(sound.driver, port, seq_bank(attribute));
  for (std::uint32_t v = 0; v < 24; ++v) {
    orvek::SoundDriverRequest start;
    start.type = 0;
    start.a = v / 12;
    start.b = v % 12;
    start.d = start.e = start.f = -1;
    sound.driver.incoming_requests.push_back(start);
  }
  orvek::sound_driver_submit(sound.driver);
  for (orvek::ReverbUnit& unit : sound.reverb_units) orvek::spu_reverb_set_mode(unit, mode, 0x3000, true);
  std::vector<std::int16_t> out;
  for (int n = 0; n < 4; ++n) orvek::sound_mix_frames(sound, out, kSeqTickFrames);
  for (auto _ : state) {
    orvek::sound_mix_frames(sound, out, kSeqTickFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["x_realtime"] =
      benchmark::Counter(kSeqTickSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MixTick24VoicesDry(benchmark::State& state) { seq_mix_voices(state, 3, 0); }
BENCHMARK(BM_MixTick24VoicesDry)->Unit(benchmark::kMicrosecond);
void BM_MixTick24VoicesReverbMode7(benchmark::State& state) { seq_mix_voices(state, 15, 7); }
BENCHMARK(BM_MixTick24VoicesReverbMode7)->Unit(benchmark::kMicrosecond);

// A tick's frames through one unit in the mixer's runs (a driver update's
// 200 frames each), so that the cost is the one the mix pays.
void seq_reverb_block(benchmark::State& state, bool active) {
  orvek::ReverbUnit unit;
  orvek::spu_reverb_set_mode(unit, 7, 0x3000, true);
  std::vector<float> input(kSeqTickFrames), left(kSeqTickFrames), right(kSeqTickFrames);
  for (std::uint32_t f = 0; f < kSeqTickFrames; ++f) input[f] = active ? static_cast<float>(f % 200) * 50 : 0;
  for (auto _ : state) {
    // The unit replaces its inputs: each active block starts from a copy. A
    // silent unit's output is the zeros it was given, so that its blocks
    // need none and only the unit's own work is timed.
    if (active) {
      std::copy(input.begin(), input.end(), left.begin());
      std::copy(input.begin(), input.end(), right.begin());
    }
    for (std::uint32_t f = 0; f < kSeqTickFrames; f += orvek::kFramesPerDriverUpdate)
      orvek::spu_reverb_process_block(unit, left.data() + f, right.data() + f, orvek::kFramesPerDriverUpdate);
    benchmark::DoNotOptimize(left.data());
  }
  if (!active && (std::any_of(left.begin(), left.end(), [](float v) { return v != 0; }) ||
                  std::any_of(right.begin(), right.end(), [](float v) { return v != 0; })))
    state.SkipWithError("the silent unit wrote sound");
}

void BM_ReverbBlockSilent(benchmark::State& state) { seq_reverb_block(state, false); }
BENCHMARK(BM_ReverbBlockSilent)->Unit(benchmark::kMicrosecond);
void BM_ReverbBlockActive(benchmark::State& state) { seq_reverb_block(state, true); }
BENCHMARK(BM_ReverbBlockActive)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
