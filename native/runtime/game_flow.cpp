/*
 * Tries the transitions in a fixed order each tick: title request, clear flow, game over. A
 * request is a field that is cleared when taken up, so it starts its transition once. The clear
 * flow and the game-over screen each report a result code, and both can end in return_to_title,
 * which destroys the interpreter; references to it are dead afterwards. A retry instead adjusts a
 * copy of the stored snapshot and reloads the room through teleport_to_room.
 */
#include "runtime/game_flow.h"

#include <stdexcept>

#include "bridge/back_color.h"
#include "runtime/door_steps.h"
#include "runtime/host.h"
#include "runtime/small_steps.h"
#include "runtime/title_choices.h"

namespace orvek {

namespace {

// Needs a live interpreter: vm is dereferenced unchecked, and the flag lambdas keep the raw
// pointer, so the result must not outlive event_vm.
ClearInfo clear_info(const Host& host) {
  const EventVm* vm = host.event_vm.get();
  const ItemWork& items = host.item_work;
  ClearInfo info;
  info.game_mode = static_cast<std::int32_t>(items.game_mode);
  info.character = static_cast<std::int32_t>(items.player);
  info.variant = vm->change_index;
  info.second_half = vm->values[kEventStageValue] > 5;
  info.clear_time = static_cast<std::int32_t>(items.game_time);
  info.save_count = static_cast<std::int32_t>(items.save_count);
  info.retry_count = items.retry_count;
  info.item20_count = items.item20_uses;
  info.flag_1 = [vm](std::uint32_t n) { return vm->test_flag(1, n); };
  info.flag_7 = [vm](std::uint32_t n) { return vm->test_flag(7, n); };
  info.flag_8 = [vm](std::uint32_t n) { return vm->test_flag(8, n); };
  return info;
}

// One tick of the game clear; its clear flags are event flag bank 16 word 0
// while it runs.
void run_system_save_flow(Host& host) {
  EventVm& vm = *host.event_vm;
  host.system_setup.clear_flags = vm.flags.word0(16);
  const std::int32_t r =
      host.system_save_flow.tick(host.tick_state.pad_trigger, clear_info(host), host.system_setup, host.paths.saves);
  // What the tick left in system_setup goes back to the bank before return_to_title reads that
  // word and drops the interpreter.
  vm.flags.word0(16) = host.system_setup.clear_flags;
  host.system_word = host.system_setup.clear_flags;
  SystemSaveState& flow = host.system_save_flow;
  if (flow.bgm_request >= 0) {
    const std::int32_t n = flow.bgm_request;
    // Cleared before the sound call so that one request plays once; -1 means none, and 0 counts as
    // a request.
    flow.bgm_request = -1;
    sound_guarded(*host.game_sound, "sound_play_bgm", [n](GameSound& s) { sound_play_bgm(s, n, 0, -45); });
  }
  if (flow.fade_request >= 0) {
    const std::int32_t n = flow.fade_request;
    flow.fade_request = -1;
    sound_fade_music_a(*host.game_sound, n);
  }
  // Comes last because return_to_title destroys what vm refers to and resets what flow refers to.
  if (r == 1) return_to_title(host);
  if (r == 2) throw std::runtime_error("RankingExit: gkPopGameData (Extra Game) has no native owner");
}

}  // namespace

bool game_flow_step(Host& host) {
  GameOverScreen* over = host.game_over.get();
  const bool over_active = over && over->is_active();
  // During a game over the title request stays set and waits until that screen is inactive.
  if (host.title_request && !over_active) {
    return_to_title(host);
    return true;
  }
  if (host.event_vm && host.event_vm->system_data_request) {
    host.event_vm->system_data_request = 0;
    set_back_color(0);
    close_screens(host);
    host.system_save_flow.start();
  }
  // A flow started just above gets its first tick at once.
  if (host.system_save_flow.active && host.event_vm) {
    run_system_save_flow(host);
    return true;
  }
  if (host.game_over_request && over && !over->is_active() && host.event_vm) {
    host.game_over_request = false;
    close_screens(host);
    // The mask wraps the player option into 0..3: 2 gives 0, 3 gives 1, 1 gives 3.
    over->start((host.options.player - 2) & 3, static_cast<std::int32_t>(host.item_work.game_mode), 0, 0,
                host.player_asset.get());
  }
  if (!over || !over->is_active() || !host.event_vm || over->phase() == kGameOverWait) return false;
  fade_done_step(host);
  // Returning true leaves the world out of the tick, so the explosion phase has to advance the
  // world, camera and fog here.
  if (over->phase() == kGameOverExplosion && host.world) {
    World& world = *host.world;
    world.sp_flags = host.event_vm->flags.word0(kSpFlg);
    world.frame_pass();
    world.apply_active_camera(host.room_scene, host.current_camera);
    world.update_fog();
  }
  gkPopGameData(host);
  return true;
}

void return_to_title(Host& host) {
  if (host.game_sound) host.game_sound->sound_fade_out_all(true, true, 0);
  if (host.movie) host.movie->stop();
  close_screens(host);
  host.message_window = MessageWindow{};
  host.checkpoint_snapshot.reset();
  // Must precede event_vm.reset(), since the flags live in the interpreter.
  if (host.event_vm) host.system_word = host.event_vm->flags.word0(16);
  item_work_init(host.item_work, host.item_work.game_mode);
  // Reset in place: the world's hooks hold the controller by address.
  if (host.combat) *host.combat = CombatController(host.options.data, host.mods);
  if (host.router) host.router->enter_room(nullptr);
  host.event_vm.reset();
  host.game_over_request = host.title_request = false;
  host.system_save_flow = SystemSaveState{};
  show_title_again(host);
}

void gkPopGameData(Host& host) {
  GameOverScreen* over = host.game_over.get();
  if (!over || !over->is_active() || !host.event_vm) return;
  const std::int32_t r = over->update(host.tick_state.pad_trigger, *host.event_vm, *host.game_sound);
  if (r == 2) {
    return_to_title(host);
    return;
  }
  if (r != 1) return;
  if (!host.checkpoint_snapshot) throw std::runtime_error("gkPopGameData: no original retry point");

  // The snapshot's position and items, the flags of the moment of death.
  Snapshot copy = *host.checkpoint_snapshot;
  // The host block's banks as they were at the moment of death.
  const EventFlags& now = host.event_vm->flags;
  for (const auto& [bank, words] : {std::pair{kGmFlg, &copy.bank11}, std::pair{kTsFlg, &copy.bank12},
                                    std::pair{15u, &copy.bank15}, std::pair{16u, &copy.bank16}})
    for (std::uint32_t i = 0; i < kEventFlagWords; ++i) (*words)[i] = now.word(bank, i);
  // These two edits follow the loop, which would otherwise overwrite them with the current flags.
  copy.bank11[0] |= 0x2u;
  copy.bank12[0] = 0;
  std::int16_t& retries = copy.savefile.retry_count;
  // Saturates at 99: 97 becomes 98, while 98 and 99 both give 99.
  retries = static_cast<std::int16_t>(retries < 98 ? retries + 1 : 99);
  // The stored snapshot gets the count too, because the next retry copies it again.
  host.checkpoint_snapshot->savefile.retry_count = retries;

  std::optional<std::uint32_t> room;
  try {
    room = room_index_of(copy.room_name);
  } catch (const std::runtime_error&) {
  }
  if (!room) throw std::runtime_error("retry room not found");

  // A failed reload leaves the game as it was.
  const ItemWork items = host.item_work;
  const bool new_game = host.new_game_pending;
  try {
    host.new_game_pending = true;
    snapshot_player_record(copy, host.item_work);
    // Set before the teleport and emptied on success and failure alike, so it lasts only for this
    // reload.
    host.pending_snapshot = copy;
    teleport_to_room(host, *room, copy.savefile.spawn, 2);
  } catch (...) {
    host.pending_snapshot.reset();
    host.item_work = items;
    host.new_game_pending = new_game;
    throw;
  }
  host.pending_snapshot.reset();
}

}  // namespace orvek
