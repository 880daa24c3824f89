// The player's per-tick motion work: the motion routine on a 22-node clip,
// set and fully blended (every node in the converted rotation order), and one
// tick of the carried-over control (pad transition, action dispatcher, quick
// turn and motion clock). The enemy pass poses up to 128 works a tick through
// the same routine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "assets/angles.h"
#include "assets/motion_clip.h"
#include "fixtures/motion_clip_bytes.h"
#include "player/control_actions.h"
#include "player/gk_set_motion.h"
#include "player/player_action.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kNodes = 22;
constexpr std::uint32_t kFrames = 36;

DecodedMotion clip_of(std::uint8_t format) {
  fixtures::ClipLayout layout;
  layout.format = format;
  layout.frames = kFrames;
  for (std::uint32_t c = 0; c < kNodes; ++c) {
    fixtures::ClipChannel channel;
    for (std::uint32_t f = 0; f < kFrames; ++f) {
      channel.positions.push_back({float(c), float(f) * 0.5f, 1.0f});
      channel.angles.push_back({std::uint16_t(f * 700 + c * 90), std::uint16_t(c * 1500), std::uint16_t(f * 300)});
    }
    layout.channels.push_back(channel);
  }
  return decode_player_motion(AssetView(fixtures::motion_clip(layout)));
}

void run_motion(benchmark::State& st, std::uint8_t format, std::uint32_t node_flag, std::int32_t hokan) {
  init_sine_table();
  const DecodedMotion clip = clip_of(format);
  std::vector<ModelPose> nodes(kNodes);
  const std::vector<std::uint32_t> flags(kNodes, node_flag);
  ORVEK_MOTION_STATE state;
  std::string report;
  for (auto _ : st) {
    // A blend restarts every call so that each one does the whole blend.
    state.hokan_count = hokan;
    state.hokan_rate = 0xA666;
    gkSetMotion(state, 0x10000, 0, &clip, {}, nodes, flags, &report);
    benchmark::DoNotOptimize(nodes.data());
  }
}

void BM_SetMotionSet(benchmark::State& st) { run_motion(st, 0x40, 0, 0); }
void BM_SetMotionSampled(benchmark::State& st) { run_motion(st, 0x20, 0, 0); }
void BM_SetMotionBlendedConverted(benchmark::State& st) { run_motion(st, 0x40, kNodeConvertedBlend, 8); }

// One control tick of a running player: pad transition, the run action with
// its curve, steps and danger update, the quick-turn step and the clock.
struct ControlHost {
  std::uint32_t flg = 0, env = 0, stflg = 0, status = 0, cb = 0, look = 0;
  std::vector<float> curve = std::vector<float>(40, 1.5f);
  ORVEK_PLAYER_ACTION action;
  ORVEK_PLAYER_BIND bind;
  ControlHost() {
    init_motion_state(action, 0, 0, 0, 0, 0, 42);
    bind.flg = &flg;
    bind.env_flags = &env;
    bind.stflg = &stflg;
    bind.status_flags = &status;
    bind.cb_flg = &cb;
    bind.look_flags = &look;
    bind.hp = 200;
    bind.context = this;
    bind.callbacks.motion_frames = [](void*, std::uint32_t m) -> std::uint32_t { return m == 4 ? 24 : 36; };
    bind.callbacks.translation_curve = [](void* c, std::int32_t, std::int32_t* length) -> const float* {
      auto& curve = static_cast<ControlHost*>(c)->curve;
      *length = static_cast<std::int32_t>(curve.size());
      return curve.data();
    };
    bind.callbacks.step_sound = [](void*, std::int32_t, std::int32_t, std::int32_t) {};
    bind.callbacks.report = [](void*, const char*) {};
  }
  void tick(std::uint32_t pad) {
    bind.pad_old = bind.pad;
    bind.pad = pad;
    bind.pad_trg = pad & ~bind.pad_old;
    if (!(flg & 0x10000)) player_status_transition(action, bind, nullptr);
    if (gkCPM2_act_cro(action, bind)) motion_clock_step(action, pl_motion_frames(bind, action.mtn_no));
    pl_turn_step(action, bind);
  }
};

void BM_ControlTick(benchmark::State& st) {
  init_sine_table();
  ControlHost host;
  host.tick(kPadForward);
  host.tick(kPadForward | kPadRun);
  for (auto _ : st) {
    host.tick(kPadForward | kPadRun | kPadTurnUp);
    benchmark::DoNotOptimize(host.action);
  }
}

BENCHMARK(BM_ControlTick);
BENCHMARK(BM_SetMotionSet);
BENCHMARK(BM_SetMotionSampled);
BENCHMARK(BM_SetMotionBlendedConverted);

}  // namespace

BENCHMARK_MAIN();
