/*
 * Runs the game-over sequence as a state machine that a host steps once per tick. start() resets
 * the state and arms step 1; the first update() runs begin(), and later ones dispatch on the
 * phase. The wait leads to the death scene, directly or through the explosion ending, and the
 * death scene may hand over to the prompt and get control back. These phases share one timer,
 * which is zeroed when a scene starts but kept across the prompt. A nonzero result also
 * deactivates the screen, so it is reported once per start().
 */
#include "events/game_over_screen.h"

#include <algorithm>
#include <cmath>

#include "assets/player_asset.h"
#include "bridge/back_color.h"
#include "events/event_vm.h"
#include "events/screen_fade.h"
#include "sound/sound_requests.h"

namespace orvek {

namespace {

constexpr std::uint32_t kConfirm = 0x800;
constexpr std::uint32_t kLeft = 0x4;
constexpr std::uint32_t kRight = 0x8;

constexpr std::int32_t kWaitTicks = 70;          // the phase ends on the tick that passes it
constexpr std::int32_t kPromptTick = 50;         // death scene tick of the retry question
constexpr std::int32_t kDeathFadeTick = 121;     // the death scene fades to black from here
constexpr std::int32_t kDeathEndTick = 170;      // and ends after this one
constexpr std::int32_t kExplosionEndTick = 150;  // the explosion ending hands over after this one
constexpr std::int32_t kBlastVoice = 534;

// Explosions of the explosion ending: the tick they go off and where.
struct Blast {
  // A tick of 0 marks the end of the table. The others are compared with the phase timer, so they
  // must ascend and not exceed kExplosionEndTick.
  std::int32_t tick;
  float x, y, z;
};
constexpr Blast kBlasts[7] = {
    {40, -25.0f, 10.0f, -80.0f}, {54, -14.0f, 10.0f, -60.0f}, {68, 0.0f, 10.0f, -40.0f}, {82, -6.0f, 10.0f, -20.0f},
    {96, 3.0f, 10.0f, -10.0f},   {110, -4.0f, 10.0f, 10.0f},  {0, 0.0f, 0.0f, 0.0f},
};

// The ending motion of each character and variant.
constexpr std::int32_t kEndingMotions[2][3] = {{4, 7, 8}, {6, 7, 8}};

constexpr std::int32_t kFifthBlastMotion = 25;
constexpr std::int32_t kAfterBlastMotion = 26;

// Flag words of the event system (word 0 of these banks).
std::uint32_t& st_flg(EventVm& events) { return events.flags.word0(kStFlg); }
std::uint32_t& sp_flg(EventVm& events) { return events.flags.word0(kSpFlg); }
std::uint32_t& cb_flg(EventVm& events) { return events.flags.word0(kCbFlg); }
std::uint32_t& gm_flg(EventVm& events) { return events.flags.word0(kGmFlg); }
std::uint32_t& ts_flg(EventVm& events) { return events.flags.word0(kTsFlg); }

bool fade_running(EventVm& events) { return (cb_flg(events) & kScreenFadeRunning) != 0; }
void fade_to(EventVm& events, std::uint32_t color, std::int32_t frames) {
  screen_fade_start(cb_flg(events), color, frames);
}

}  // namespace

GameOverState GameOverState::create(const std::filesystem::path& data_root, const std::filesystem::path& mods_root) {
  GameOverState state;
  state.data_root = data_root;
  state.mods_root = mods_root;
  return state;
}

GameOverScreen::GameOverScreen(const std::filesystem::path& data_root, const std::filesystem::path& mods_root)
    : state_(GameOverState::create(data_root, mods_root)) {}

// The new state is built in full from the old roots before it replaces them, and the hooks, which
// live outside the state, stay bound. player_asset is kept as a bare pointer, so it must outlive
// the sequence.
void GameOverScreen::start(std::int32_t music, std::int32_t mode, std::int32_t character_number,
                           std::int32_t variant_number, const PlayerAsset* player_asset) {
  state_ = GameOverState::create(state_.data_root, state_.mods_root);
  state_.music = music;
  state_.mode = mode;
  state_.character = std::clamp(character_number, 0, 1);
  state_.variant = std::clamp(variant_number, 0, 2);
  state_.player_asset = player_asset;
  state_.active = true;
  state_.step = 1;
  state_.phase = kGameOverWait;
}

std::int32_t GameOverScreen::update(std::uint32_t input, EventVm& events, SoundRequests& sound) {
  if (!state_.active) return 0;
  switch (state_.step) {
    case 1:
      begin(events);
      return 0;
    case 2:
      switch (state_.phase) {
        case kGameOverWait:
          wait(events, sound);
          return 0;
        case kGameOverDeathScene:
          run_death_scene(events, sound);
          return 0;
        case kGameOverPrompt:
          prompt(input, events, sound);
          return 0;
        case kGameOverLeaving:
          if (fade_running(events)) return 0;
          ts_flg(events) |= 0x4000;
          state_.active = false;
          return 1;
        case kGameOverExplosion:
          explosion_ending(events, sound);
          return 0;
        default:
          return 0;
      }
    // The death scene has run out. Below mode 3 it gets this far only after the retry question was
    // answered with no, hence 2; from mode 3 up nothing was asked and the result is a restart.
    case 3:
      state_.active = false;
      if (state_.mode < 3) return 2;
      ts_flg(events) |= 0x4000;
      return 1;
    default:
      return 0;
  }
}

void GameOverScreen::begin(EventVm& events) {
  ts_flg(events) |= 0x100;
  cb_flg(events) &= ~0x4u;
  state_.phase = kGameOverWait;
  state_.timer = 0;
  state_.step = 2;
  for (const std::uint32_t bit : {69u, 67u, 70u}) events.apply_flag(kEvFlg, bit, 1);
  events.deadline_mode = 0;
  events.deadline_ticks = 0;
  if (state_.mode == 3) events.apply_flag(kGmFlg, 31, 1);
  fade_to(events, 0xFFE0E0E0u, 60);
  state_.mesh_depth = -40.0f;
  state_.drip_rate = 0.01f;
  state_.swirl = 50.0f;
  // Takes the swirl from 50 to about zero in 30 ticks of the death scene.
  state_.swirl_step = -5.0f / 3.0f;
  for (int row = 0; row < kDeathMeshSide; ++row) {
    for (int column = 0; column < kDeathMeshSide; ++column) {
      const int k = kDeathMeshSide * row + column;
      DeathMeshVector& p = state_.mesh_positions[k];
      // Subtracting 7.5 centres the grid: row 0, column 0 becomes (-7.5, 7.5). The innermost
      // vertices are still 0.5 off on both axes, so the length divided by below is never zero. An
      // odd side would need another offset and could put a vertex on the centre.
      p = {static_cast<float>(column) - 7.5f, -(static_cast<float>(row) - 7.5f), 0.0f};
      const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
      state_.mesh_rings[k] = {p.x / length, p.y / length, p.z / length};
      state_.mesh_drips[k] = {};
    }
  }
  build_death_warp_table(state_);
}

void GameOverScreen::wait(EventVm& events, SoundRequests& sound) {
  if (++state_.timer <= kWaitTicks) return;
  state_.timer = 0;
  if ((gm_flg(events) & 0x40) && (st_flg(events) & 0x800000)) {
    st_flg(events) &= ~0x800000u;
    gm_flg(events) &= ~0x80000u;
    if (!(gm_flg(events) & 0x1000000)) gm_flg(events) &= ~0xC0u;
  }
  if (!(gm_flg(events) & 0x400)) {
    state_.phase = kGameOverDeathScene;
    fade_to(events, 0, 30);
    sound.sound_fade_out_all(true, true, 60);
    set_back_color(0);
    sp_flg(events) = 32;
    gm_flg(events) &= ~0x100100u;
    return;
  }
  // The explosion ending.
  state_.phase = kGameOverExplosion;
  fade_to(events, 0, 30);
  sound.sound_fade_out_all(true, true, 30);
  set_back_color(0);
  sp_flg(events) = 108;
  gm_flg(events) &= ~0x100100u;
  // Sets 0x80 again even if the block above has just cleared it with 0xC0, so this has to stay
  // after that block.
  gm_flg(events) |= 0x200080u;
  cb_flg(events) |= 0x40000000u;
  st_flg(events) |= 5;
  if (character) character(state_.character, state_.variant);
  // The hook takes both by reference and may store any number, so they are clamped again before
  // they index kEndingMotions. Character 1 with variant 0 gives motion 6.
  state_.character = std::clamp(state_.character, 0, 1);
  state_.variant = std::clamp(state_.variant, 0, 2);
  state_.motion_frame = 0;
  state_.motion_hold = 0;
  state_.motion_angle = 0;
  state_.death_motion = kEndingMotions[state_.character][state_.variant];
  if (ending_start) ending_start(state_.death_motion);
}

void GameOverScreen::run_death_scene(EventVm& events, SoundRequests& sound) {
  animate_death_mesh(state_);
  // The rest of the tick still runs after the switch to the prompt, so the timer moves on to 51.
  // That keeps the question from coming up again when prompt() hands control back.
  if (state_.timer == kPromptTick) {
    if (state_.mode < 3) {
      state_.phase = kGameOverPrompt;
    } else {
      sound.sound_play_adv_music(state_.music);
    }
  }
  if (state_.swirl > 0.0f) state_.swirl += state_.swirl_step;
  ++state_.timer;
  // Closes a tenth of the remaining gap to -14 each tick: -40, -37.4, -35.06 and so on.
  state_.mesh_depth += (-14.0f - state_.mesh_depth) * 0.1f;
  state_.drip_rate += 0.005f;
  // The end test is the else branch, so step 3 is set only on a tick past 170 that finds a fade
  // running. A tick that finds none starts another fade first.
  if (state_.timer >= kDeathFadeTick && !fade_running(events)) {
    fade_to(events, 0xFF000000u, 30);
    sound.sound_fade_out_all(true, true, 30);
  } else if (state_.timer > kDeathEndTick) {
    state_.step = 3;
  }
}

void GameOverScreen::prompt(std::uint32_t input, EventVm& events, SoundRequests& sound) {
  // Adds 16 a tick: 240 after 15 ticks, capped at 255 on the 16th. Input is ignored up to and
  // including that tick.
  if (state_.count < 255) {
    state_.count = std::min(state_.count + 16, 255);
    return;
  }
  state_.blink = (state_.blink + 2048) & 0x7FFF;
  // Directions are applied before confirm, so one pressed together with it changes the answer
  // taken. Left and right together end on 1.
  if ((input & kLeft) && state_.choice > 0) {
    --state_.choice;
    sound.sound_play_system_se(2);
  }
  if ((input & kRight) && state_.choice < 1) {
    ++state_.choice;
    sound.sound_play_system_se(2);
  }
  if (!(input & kConfirm)) return;
  if (state_.choice == 0) {
    fade_to(events, 0xFF000000u, 10);
    sound.sound_fade_out_all(true, true, 10);
    state_.phase = kGameOverLeaving;
    sound.sound_play_system_se(3);
    return;
  }
  // No: the death scene resumes where it was, its prompt tick behind it.
  state_.phase = kGameOverDeathScene;
  // With gm bit 0x400 the explosion ending came first and started the music at its fifth blast.
  if (!(gm_flg(events) & 0x400)) sound.sound_play_adv_music(events.test_flag(kEvFlg, 73) ? 0 : state_.music);
}

void GameOverScreen::explosion_ending(EventVm& events, SoundRequests& sound) {
  st_flg(events) |= 4;
  const PlayerAsset* asset = state_.player_asset;
  // Without the asset or the motion, motion_frame stands still while the blasts and the timer
  // below go on.
  if (asset && state_.death_motion >= 0 && asset->has_motion(static_cast<std::uint64_t>(state_.death_motion))) {
    if (ending_pose) ending_pose(state_.death_motion, state_.motion_frame, state_.motion_hold, state_.motion_angle);
    if (state_.motion_hold != 0) --state_.motion_hold;
    const std::uint64_t frames = asset->motion_frames(static_cast<std::uint64_t>(state_.death_motion));
    if (frames > 0) state_.motion_frame = (state_.motion_frame + 65536) % (frames * 65536);
  }
  // Has to sit between the advance and the blasts. The fifth blast leaves frame 0 and the next
  // tick moves it to 1, so for a longer motion frame 0 here means it has wrapped. If the frame
  // cannot advance, the switch comes on the next tick.
  if (state_.death_motion == kFifthBlastMotion && state_.motion_frame / 65536 == 0)
    state_.death_motion = kAfterBlastMotion;

  const Blast& blast = kBlasts[std::min(state_.blasts, 6)];
  if (blast.tick != 0 && state_.timer >= blast.tick) {
    sound.sound_play_player_voice(kBlastVoice);
    if (!explosion || !explosion(blast.x, blast.y, blast.z)) ++state_.blast_misses;
    // Tests the count before the increment, so 4 is the fifth blast, the one at tick 96. A blast
    // that was not placed counts too.
    if (state_.blasts++ == 4) {
      state_.death_motion = kFifthBlastMotion;
      state_.motion_frame = 0;
      state_.motion_hold = 8;
      state_.motion_angle = 0xC000;
      sound.sound_play_adv_music(state_.music);
      fade_to(events, 0xFFFFFFFFu, 30);
    }
  }
  if (++state_.timer > kExplosionEndTick) {
    fade_to(events, 0, 30);
    state_.phase = kGameOverDeathScene;
    state_.timer = 0;
    sp_flg(events) = 32;
    if (ending_done) ending_done(0);
  }
}

}  // namespace orvek
