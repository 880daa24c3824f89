// The request layer's cost: one flush and ramp step with every SE slot and
// every MIDI handle ramping, one sound_play_se, a room pack loaded from a
// 1 MiB member, a switch between two cached weapon packs (which opens no
// file), and the mixer's tick with every kind of request running next to
// the same tick without them and the requests alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/sound_bank_bytes.h"
#include "sound/game_sound.h"

namespace {

// A table of `programs` short tones, `samples` frames each.
fixtures::Bytes requests_bench_table(std::uint32_t programs, std::size_t samples, bool loop = false) {
  std::vector<fixtures::BankWaveform> waves;
  for (std::uint32_t p = 0; p < programs; ++p) {
    fixtures::BankWaveform w;
    w.loop = loop ? 1 : 0;
    w.adpcm = fixtures::spu_adpcm_encode(fixtures::tone_samples(400 + 50 * p, 22050, samples, 6000), loop);
    waves.push_back(w);
  }
  return fixtures::sony_bank(fixtures::one_to_one_bank(waves));
}

// A tree with a room pack (key 0) of a 1 MiB member, and weapons 3 and 5.
struct RequestsBenchTree {
  fixtures::TempDir dir;
  RequestsBenchTree() {
    fixtures::write_file(dir / "files/MULTSPQ1.IDX", fixtures::sound_pack_index({0, 0x4003, 0x4005}));
    // SE bank 2: a table whose waveforms fill about a megabyte.
    fixtures::write_file(dir / "archives/MULTSPQ1/0000.bin",
                         fixtures::sound_pack_member({{2, 2, requests_bench_table(16, 28 * 4096, true)},
                                                      {5, 0, fixtures::room_environment(0, 10)}}));
    fixtures::write_file(dir / "archives/MULTSPQ1/0001.bin",
                         fixtures::sound_pack_member({{2, 1, requests_bench_table(4, 2800)}}));
    fixtures::write_file(dir / "archives/MULTSPQ1/0002.bin",
                         fixtures::sound_pack_member({{2, 1, requests_bench_table(6, 2800)}}));
  }
};

RequestsBenchTree& requests_bench_tree() {
  static RequestsBenchTree tree;
  return tree;
}

// Every SE slot holding a voice of bank 2 and ramping, every handle ramping.
void requests_bench_ramp_everything(orvek::GameSound& s) {
  for (std::uint32_t slot = 0; slot < orvek::kSeSlots; ++slot) {
    const std::uint32_t voice = static_cast<std::uint32_t>(orvek::se_slot_voice(slot));
    orvek::sound_voice_ramp(s, voice, -100, 0, 1000000);
    orvek::sound_pan_ramp(s.ramps[voice], -60, 60, 1000000);
  }
  for (std::uint32_t h = 0; h < orvek::kMidiHandles; ++h) {
    orvek::sound_midi_ramp(s, h, -100, 0, 1000000);
    orvek::sound_pan_ramp(s.ramps[orvek::kFirstMidiRamp + h], -60, 60, 1000000);
  }
}

void BM_FlushAndRampStep(benchmark::State& state) {
  orvek::GameSound s(requests_bench_tree().dir.path(), "");
  orvek::sound_load_room_pack(s, 0, 0, 0);
  for (std::uint32_t slot = 0; slot < orvek::kSeSlots; ++slot) orvek::sound_se_slot_start(s, slot, 2, slot % 16);
  orvek::sound_ramp_step(s);
  requests_bench_ramp_everything(s);
  for (auto _ : state) orvek::sound_ramp_step(s);
}
BENCHMARK(BM_FlushAndRampStep)->Unit(benchmark::kMicrosecond);

void BM_PlaySe(benchmark::State& state) {
  orvek::GameSound s(requests_bench_tree().dir.path(), "");
  orvek::sound_load_room_pack(s, 0, 0, 0);
  std::uint32_t n = 0;
  for (auto _ : state) {
    // A fresh step for each start, so that none is refused by its claim.
    s.se_claims = {};
    benchmark::DoNotOptimize(orvek::sound_play_se(s, 2, static_cast<std::int32_t>(n & 15), 15));
    if (s.audio_played.size() > 4096) s.audio_played.clear();
    if (s.driver.incoming_requests.size() > 4096) s.driver.incoming_requests.clear();
    ++n;
  }
}
BENCHMARK(BM_PlaySe)->Unit(benchmark::kMicrosecond);

void BM_RoomPackLoadOneMebibyte(benchmark::State& state) {
  const auto size = std::filesystem::file_size(requests_bench_tree().dir / "archives/MULTSPQ1/0000.bin");
  for (auto _ : state) {
    orvek::GameSound s(requests_bench_tree().dir.path(), "");
    orvek::sound_load_room_pack(s, 0, 0, 0);
    benchmark::DoNotOptimize(s.driver.se_ports[2].tq.size());
  }
  state.counters["member_KiB"] = static_cast<double>(size) / 1024.0;
}
BENCHMARK(BM_RoomPackLoadOneMebibyte)->Unit(benchmark::kMillisecond);

void BM_CachedWeaponSwitch(benchmark::State& state) {
  RequestsBenchTree tree;
  orvek::GameSound s(tree.dir.path(), "");
  orvek::sound_load_weapon_pack(s, 3);
  orvek::sound_load_weapon_pack(s, 5);
  // With the files gone, a switch that opened one would fail.
  std::filesystem::remove_all(tree.dir / "files");
  std::filesystem::remove_all(tree.dir / "archives");
  std::int32_t weapon = 3;
  for (auto _ : state) {
    if (!orvek::sound_load_weapon_pack(s, weapon)) state.SkipWithError("a cached switch opened a file");
    weapon = weapon == 3 ? 5 : 3;
  }
}
BENCHMARK(BM_CachedWeaponSwitch)->Unit(benchmark::kMicrosecond);

// The mixer's tick with 8 looping voices of the room's table started on 8
// SE slots: alone, with every kind of request made each tick (one slot
// restarted, an enemy voice asked to restart every fourth tick, voice, handle
// and pan ramps, levels and pans, stream levels, weapon packs switched from
// their cache, enemy requests), and those requests with the tick's two ramp
// steps but no mixing. A restart keys a new voice on while the old one is
// still in its release, so the tick with requests may render more voices:
// each tick is mixed as its eight driver updates, and the voices sounding
// after each are counted, which gives the voices rendered per tick on
// average; the fair comparison of two ticks is their time per rendered voice.
enum class RequestsBenchTick { voices, requests, requests_without_mix };

void requests_bench_make_requests(orvek::GameSound& s, std::uint32_t tick) {
  const std::uint32_t slot = 6 + tick % 8;
  orvek::sound_play_se(s, 2, static_cast<std::int32_t>(slot), orvek::se_slot_voice(slot));
  orvek::sound_enemy_voice_step(s, tick % 6, 0x200 | (tick % 6), 10, -20, tick % 4 == 0, 4);
  requests_bench_ramp_everything(s);
  orvek::sound_set_stream_level(s, 0, -10);
  orvek::sound_set_voice_pitch(s, 15, static_cast<std::int32_t>(tick % 64));
  orvek::sound_load_weapon_pack(s, tick % 2 ? 3 : 5);
  orvek::RequestEnemySeBasic(s, static_cast<std::int32_t>(tick % 128), {5, 0, 5}, 0x00010201, 1, 4);
  orvek::sound_set_midi_level(s, tick % 8, -30);
  if (s.audio_played.size() > 4096) s.audio_played.clear();
  if (s.audio_unavailable.size() > 4096) s.audio_unavailable.clear();
  s.clear_requests();
}

void requests_bench_mix(benchmark::State& state, RequestsBenchTick kind) {
  orvek::GameSound s(requests_bench_tree().dir.path(), "");
  orvek::sound_load_room_pack(s, 0, 0, 0);
  orvek::sound_load_weapon_pack(s, 3);
  orvek::sound_load_weapon_pack(s, 5);
  // Eight slots hold the eight voices an SE bank gives out.
  for (std::uint32_t slot = 6; slot < 14; ++slot) {
    const std::int32_t voice = orvek::se_slot_voice(slot);
    orvek::sound_play_se(s, 2, static_cast<std::int32_t>(slot), voice);
  }
  std::vector<std::int16_t> out;
  orvek::sound_mix_frames(s, out, orvek::kFramesPerGameTick);
  std::uint32_t tick = 0;
  std::uint64_t rendered = 0;  // voices sounding after each driver update, summed
  const auto sounding = [&s] {
    std::uint32_t n = 0;
    for (const orvek::SpuVoice& v : s.driver.spu_voices)
      n += v.clip && !v.stopped && v.envelope.phase != orvek::kEnvelopeOff;
    return n;
  };
  constexpr std::uint32_t kUpdates = orvek::kFramesPerGameTick / orvek::kFramesPerDriverUpdate;
  for (auto _ : state) {
    if (kind != RequestsBenchTick::voices) requests_bench_make_requests(s, tick);
    if (kind == RequestsBenchTick::requests_without_mix) {
      orvek::sound_ramp_step(s);
      orvek::sound_ramp_step(s);
      if (s.driver.incoming_requests.size() > 4096) s.driver.incoming_requests.clear();
    } else {
      for (std::uint32_t u = 0; u < kUpdates; ++u) {
        orvek::sound_mix_frames(s, out, orvek::kFramesPerDriverUpdate);
        benchmark::DoNotOptimize(out.data());
        rendered += sounding();
      }
    }
    ++tick;
  }
  if (kind != RequestsBenchTick::requests_without_mix) {
    state.counters["voices_per_tick"] =
        benchmark::Counter(static_cast<double>(rendered) / kUpdates, benchmark::Counter::kAvgIterations);
    // The run time divided by this is the time per tick and rendered voice.
    state.counters["voice_ticks_per_s"] =
        benchmark::Counter(static_cast<double>(rendered) / kUpdates, benchmark::Counter::kIsRate);
  }
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) / 30.0,
                                                    benchmark::Counter::kIsRate);
}

void BM_MixTickVoicesOnly(benchmark::State& state) { requests_bench_mix(state, RequestsBenchTick::voices); }
BENCHMARK(BM_MixTickVoicesOnly)->Unit(benchmark::kMicrosecond);

void BM_MixTickWithEveryRequestKind(benchmark::State& state) { requests_bench_mix(state, RequestsBenchTick::requests); }
BENCHMARK(BM_MixTickWithEveryRequestKind)->Unit(benchmark::kMicrosecond);

void BM_TickRequestsWithoutMix(benchmark::State& state) {
  requests_bench_mix(state, RequestsBenchTick::requests_without_mix);
}
BENCHMARK(BM_TickRequestsWithoutMix)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
