// The mixer's cost: one game tick (sound_mix_frames of 1600 frames) with 0
// to 48 looping SPU voices and with every voice and host slot busy, as real
// time factors (48000 frames a second of audio per second of mixing) and as
// nanoseconds per voice-frame (with and without the cost of a tick with no
// voice, which every tick pays); allocations per call after the first; a host
// slot resampling 60 s of a 22050 Hz clip to 48 kHz against sox's `rate -q`
// on the same clip; and the synthesiser's note lookup, hit and miss.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/allocation_count.h"
#include "fixtures/bytes.h"
#include "fixtures/find_program.h"
#include "fixtures/run_program.h"
#include "fixtures/sound_bank_bytes.h"
#include "sound/game_sound.h"
#include "sound/sony_bank.h"

namespace {

constexpr std::uint32_t kTickFrames = 1600;
constexpr double kTickSeconds = 1.0 / 30.0;

// A bank of one looping program: a 700 Hz tone a second long at 22050 Hz.
std::shared_ptr<const orvek::SoundBytes> looping_bank() {
  static const auto bank = [] {
    fixtures::BankWaveform wave;
    wave.loop = 1;
    wave.adpcm = fixtures::spu_adpcm_encode(fixtures::tone_samples(700, 22050, 28 * 788, 4000), true);
    return std::make_shared<const orvek::SoundBytes>(fixtures::sony_bank(fixtures::one_to_one_bank({wave})));
  }();
  return bank;
}

// A context with `voices` looping SPU voices (ports 0..2, sixteen slots
// each) and, with `host`, a looping clip on every host slot, all sounding.
std::unique_ptr<orvek::GameSound> busy_sound(std::uint32_t voices, bool host) {
  auto sound = std::make_unique<orvek::GameSound>("", "");
  for (std::uint32_t port = 0; port < 3; ++port) orvek::sound_load_se_bank(sound->driver, port, looping_bank());
  for (std::uint32_t v = 0; v < voices; ++v) {
    orvek::SoundDriverRequest start;
    start.type = 0;
    start.a = v / 16;
    start.b = v % 16;
    start.d = start.e = start.f = -1;
    sound->driver.incoming_requests.push_back(start);
  }
  orvek::sound_driver_submit(sound->driver);
  if (host) {
    auto clip = std::make_shared<orvek::PcmClip>();
    clip->sample_rate = 22050;
    clip->channels = 2;
    for (const std::int16_t s : fixtures::tone_samples(440, 22050, 22050, 3000)) {
      clip->samples.push_back(s);
      clip->samples.push_back(static_cast<std::int16_t>(-s));
    }
    for (std::uint32_t slot = 0; slot < orvek::kSoundVoices; ++slot)
      orvek::sound_play_clip(*sound, slot, clip, 0.2f, true);
  }
  std::vector<std::int16_t> out;
  orvek::sound_mix_frames(*sound, out, kTickFrames);  // the notes start at the first update
  return sound;
}

// A tick's mix with no voice sounding, in nanoseconds: the best of five
// runs of 400 ticks.
double silent_tick_ns() {
  static const double ns = [] {
    const auto sound = busy_sound(0, false);
    std::vector<std::int16_t> out;
    double best = 1e18;
    for (int run = 0; run < 5; ++run) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < 400; ++i) {
        orvek::sound_mix_frames(*sound, out, kTickFrames);
        benchmark::DoNotOptimize(out.data());
      }
      best = std::min(best, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / 400);
    }
    return best;
  }();
  return ns;
}

void mix_ticks(benchmark::State& state, std::uint32_t voices, bool host) {
  const double silent_ns = voices > 0 && !host ? silent_tick_ns() : 0.0;
  const auto sound = busy_sound(voices, host);
  std::vector<std::int16_t> out;
  orvek::sound_mix_frames(*sound, out, kTickFrames);
  std::uint32_t sounding = 0;
  for (const orvek::SpuVoice& v : sound->driver.spu_voices) sounding += v.clip && !v.stopped;
  const std::uint64_t before = fixtures::allocation_count();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    orvek::sound_mix_frames(*sound, out, kTickFrames);
    benchmark::DoNotOptimize(out.data());
  }
  const double tick_ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(state.iterations());
  const double per_call = static_cast<double>(fixtures::allocation_count() - before) /
                          static_cast<double>(state.iterations());
  state.counters["voices"] = sounding;
  state.counters["allocs/call"] = per_call;
  state.counters["x_realtime"] =
      benchmark::Counter(kTickSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (voices > 0)
    state.counters["ns/voice-frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * voices * kTickFrames,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (silent_ns > 0) state.counters["ns/voice-frame_above_silent"] = (tick_ns - silent_ns) / (voices * kTickFrames);
  if (sounding != voices) state.SkipWithError("not every voice sounds");
}

void BM_MixTickSpuVoices(benchmark::State& state) {
  mix_ticks(state, static_cast<std::uint32_t>(state.range(0)), false);
}
BENCHMARK(BM_MixTickSpuVoices)->Arg(0)->Arg(1)->Arg(8)->Arg(24)->Arg(48)->Unit(benchmark::kMicrosecond);

void BM_MixTickAllVoicesAndHostSlots(benchmark::State& state) { mix_ticks(state, 48, true); }
BENCHMARK(BM_MixTickAllVoicesAndHostSlots)->Unit(benchmark::kMicrosecond);

// 60 s of a 22050 Hz stereo clip resampled to 48 kHz by one host slot.
constexpr std::uint32_t kClipRate = 22050;
constexpr std::uint32_t kClipSeconds = 60;

std::shared_ptr<orvek::PcmClip> minute_clip() {
  static const auto clip = [] {
    auto c = std::make_shared<orvek::PcmClip>();
    c->sample_rate = kClipRate;
    c->channels = 2;
    const std::vector<std::int16_t> tone = fixtures::tone_samples(440, kClipRate, kClipRate * kClipSeconds, 8000);
    for (const std::int16_t s : tone) {
      c->samples.push_back(s);
      c->samples.push_back(s);
    }
    return c;
  }();
  return clip;
}

// The same clip as a WAV file through `sox in.wav -t raw -r 48000 - rate -q`
// to /dev/null: the whole command, as a user of sox would run it.
struct SoxInput {
  fixtures::TempDir dir;
  std::filesystem::path wav = dir / "minute.wav";
  std::string sox;
};

SoxInput& sox_input() {
  static const std::unique_ptr<SoxInput> input = [] {
    auto in = std::make_unique<SoxInput>();
    if (const auto sox = fixtures::find_program("sox")) in->sox = *sox;
    const std::shared_ptr<orvek::PcmClip> clip = minute_clip();
    fixtures::ByteWriter w;
    const std::uint32_t bytes = static_cast<std::uint32_t>(clip->samples.size() * 2);
    w.text("RIFF").u32(36 + bytes).text("WAVEfmt ").u32(16).u16(1).u16(2).u32(kClipRate).u32(kClipRate * 4);
    w.u16(4).u16(16).text("data").u32(bytes);
    for (const std::int16_t s : clip->samples) w.s16(s);
    fixtures::write_file(in->wav, w.bytes());
    return in;
  }();
  return *input;
}

bool run_sox(const SoxInput& in) {
  return fixtures::run_program_to_null(in.sox, {in.wav.string(), "-t", "raw", "-r", "48000", "-", "rate", "-q"});
}

void BM_SoxRateQuickMinute(benchmark::State& state) {
  SoxInput& in = sox_input();
  if (in.sox.empty()) {
    state.SkipWithError("sox not installed");
    return;
  }
  for (auto _ : state)
    if (!run_sox(in)) state.SkipWithError("sox failed");
  state.counters["x_realtime"] =
      benchmark::Counter(kClipSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoxRateQuickMinute)->Unit(benchmark::kMillisecond);

void BM_HostSlotResampleMinute(benchmark::State& state) {
  const std::uint32_t frames = kClipSeconds * orvek::kSoundMixRate;
  std::vector<std::int16_t> out;
  for (auto _ : state) {
    state.PauseTiming();
    orvek::GameSound sound("", "");
    orvek::sound_play_clip(sound, 13, minute_clip(), 1.0f, false);
    state.ResumeTiming();
    for (std::uint32_t done = 0; done < frames; done += orvek::kMaxSoundMixFrames)
      orvek::sound_mix_frames(sound, out, std::min(orvek::kMaxSoundMixFrames, frames - done));
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["x_realtime"] =
      benchmark::Counter(kClipSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // sox on the same minute, timed once: how many times faster the slot is.
  SoxInput& in = sox_input();
  if (in.sox.empty()) return;
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<std::int16_t> once;
  {
    orvek::GameSound sound("", "");
    orvek::sound_play_clip(sound, 13, minute_clip(), 1.0f, false);
    for (std::uint32_t done = 0; done < frames; done += orvek::kMaxSoundMixFrames)
      orvek::sound_mix_frames(sound, once, std::min(orvek::kMaxSoundMixFrames, frames - done));
  }
  const auto t1 = std::chrono::steady_clock::now();
  if (!run_sox(in)) return;
  const auto t2 = std::chrono::steady_clock::now();
  state.counters["sox_over_ours"] = std::chrono::duration<double>(t2 - t1) / std::chrono::duration<double>(t1 - t0);
}
BENCHMARK(BM_HostSlotResampleMinute)->Unit(benchmark::kMillisecond);

// A bank whose one program decodes 512 KiB of SPU-ADPCM on a miss.
const orvek::SoundBytes& large_bank() {
  static const orvek::SoundBytes bank = [] {
    fixtures::BankWaveform wave;
    const std::size_t frames = 512 * 1024 / 16;
    wave.adpcm = fixtures::spu_adpcm_encode(std::vector<std::int16_t>(frames * 28, 0), false);
    return fixtures::sony_bank(fixtures::one_to_one_bank({wave}));
  }();
  return bank;
}

void BM_NoteLookupMissDecoding512KiB(benchmark::State& state) {
  const orvek::SoundBytes& bank = large_bank();
  for (auto _ : state) benchmark::DoNotOptimize(orvek::sound_bank_note_clips(bank, 0, 60, 100));
}
BENCHMARK(BM_NoteLookupMissDecoding512KiB)->Unit(benchmark::kMillisecond);

void BM_NoteLookupHit(benchmark::State& state) {
  orvek::SoundDriver driver;
  orvek::sound_load_se_bank(driver, 0, looping_bank());
  orvek::synth_note_clips(driver, 10, 0, 60, 100);
  for (auto _ : state) benchmark::DoNotOptimize(orvek::synth_note_clips(driver, 10, 0, 60, 100));
}
BENCHMARK(BM_NoteLookupHit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
