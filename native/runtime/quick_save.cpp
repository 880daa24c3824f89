/*
 * Captures the running game into snapshots and puts them back through a single transaction, shared
 * by quick load, room reload and the typewriter's load. The callers resolve and check the room
 * first; the transaction then fills the item record, the partner and the pending flags, and
 * teleport_to_room comes last. The pending snapshot exists in the host only for the length of that
 * call. An exception restores the saved items, models and partner before it travels on.
 */
#include "runtime/quick_save.h"

#include <stdexcept>

#include "assets/player_loader.h"
#include "assets/room_source.h"
#include "menus/item_edit.h"
#include "runtime/door_steps.h"
#include "runtime/host.h"
#include "runtime/room_load.h"
#include "runtime/save_capture.h"

namespace orvek {

namespace {

std::filesystem::path quick_save_mods(const Host& host) {
  return host.mods_given ? host.mods : std::filesystem::path();
}

// Screens and flags under which the player is not free to move.
bool quick_save_blocked(const Host& host) {
  // The typewriter, status and trade screens are tested before event_vm is dereferenced without a
  // check, so the caller must already know that it is not null, as snapshot_save_slot does.
  if (host.status_open() || host.typewriter.active || host.exchange_screen.trade_open) return true;
  if (host.game_over && host.game_over->is_active()) return true;
  return (host.event_vm->flags.word0(5) & 0x4u) != 0;
}

}  // namespace

std::filesystem::path snapshot_slot_path(const Host& host, std::uint32_t index) {
  return host.paths.snapshots / ("snapshot-" + std::to_string(index + 1) + ".orvksnap");
}

void snapshot_restore_player2(Host& host, const Snapshot& s) {
  // Without a partner in the snapshot only the mode is switched off; the loaded asset and progress
  // stay in the host.
  if (!s.player2_present) {
    host.options.player2 = 0;
    if (host.world) host.world->set_player2_mode(0);
    return;
  }
  const std::int32_t model = static_cast<std::int32_t>(s.player2_model);
  // The asset is reloaded only when there is none or the model differs. This runs before the
  // options change, so a failed load leaves them as they were.
  if (!host.partner_asset || model != host.options.player2_model)
    host.partner_asset = load_player2_asset(host.options.data, quick_save_mods(host), model, host.options.preview);
  host.options.player2_model = model;
  host.options.player2 = static_cast<std::int32_t>(s.player2_mode);
  // Wraps the model number into 0 to 3: model 2 gives 0, model 3 gives 1 and model 5 gives 3.
  auto partner = std::make_shared<Player2Progress>((model - 2) & 3);
  std::uint32_t* bank = partner->bag.current_bank();
  for (std::uint32_t i = 0; i < 16; ++i) bank[i] = s.player2_items[i];
  partner->bag.hp = static_cast<std::int32_t>(s.player2_hp);
  partner->bag.curable_status = s.player2_status ? 1 : 0;
  partner->bag.weapon = static_cast<std::int32_t>(s.player2_weapon);
  if (partner->bag.hp < 1) partner->life = 4;
  // A new object replaces the old progress instead of being written over it, because the
  // transaction keeps a pointer to the old one for its rollback.
  host.partner_progress = std::move(partner);
}

namespace {

// The two ways a snapshot comes back: the quick load (and the host's room
// reload) and the typewriter's load of a save slot.
enum class SnapshotLoad { quick, save_slot };

// Loads the snapshot's room with its progress; any failure puts the item
// record, the partner and the model back and passes the error on. Returns
// the number of file items removed as already read.
std::uint32_t snapshot_transaction(Host& host, const Snapshot& s, std::uint32_t room, std::uint32_t mode,
                                   SnapshotLoad kind) {
  // These copies are taken before the first change and are what the catch block puts back.
  const ItemWork items = host.item_work;
  const std::int32_t old_model = host.options.player;
  std::shared_ptr<PlayerAsset> old_asset;
  const bool swap = static_cast<std::int32_t>(s.player_model) != old_model && !host.options.no_player;
  if (swap) {
    // The new body is loaded into a local before the old one is moved out. A throw here is outside
    // the try block, but nothing has been changed yet.
    std::shared_ptr<PlayerAsset> asset =
        load_player_body(host.options.data, quick_save_mods(host), s.player_model, host.options.preview);
    old_asset = std::move(host.player_asset);
    host.player_asset = std::move(asset);
    host.options.player = static_cast<std::int32_t>(s.player_model);
  }
  const std::int32_t old_player2 = host.options.player2;
  const std::int32_t old_player2_model = host.options.player2_model;
  std::shared_ptr<PlayerAsset> old_partner_asset = host.partner_asset;
  std::shared_ptr<Player2Progress> old_partner = host.partner_progress;
  std::uint32_t removed = 0;
  try {
    snapshot_player_record(s, host.item_work);
    // Must follow snapshot_player_record, which fills the item record that is searched here for
    // files already read.
    removed = item_remove_read_files(host.item_work);
    // Has to be in place before teleport_to_room, like the pending flags set below.
    host.pending_snapshot = s;
    if (host.event_vm) host.event_vm->reset_message_window();
    if (kind == SnapshotLoad::save_slot && host.event_vm)
      host.system_setup.clear_flags = host.event_vm->flags.word0(16);
    snapshot_restore_player2(host, s);
    if (kind == SnapshotLoad::quick) {
      if (host.game_sound) host.game_sound->pending_room_sound_case = s.room_sound_case;
      host.snapshot_load_pending = true;
      if (host.game_over) host.game_over->deactivate();
      host.game_over_request = false;
    } else {
      host.save_load_pending = true;
      host.game_start_pending = true;
    }
    teleport_to_room(host, room, s.savefile.spawn, mode);
  } catch (...) {
    // The flags of both load kinds are cleared, whichever was set, so a failed load leaves no
    // request pending.
    host.snapshot_load_pending = false;
    host.save_load_pending = false;
    host.game_start_pending = false;
    host.pending_snapshot.reset();
    host.item_work = items;
    host.options.player2 = old_player2;
    host.options.player2_model = old_player2_model;
    host.partner_asset = std::move(old_partner_asset);
    host.partner_progress = std::move(old_partner);
    if (swap) {
      host.player_asset = std::move(old_asset);
      host.options.player = old_model;
    }
    throw;
  }
  host.pending_snapshot.reset();
  // Reset in place: the world's hooks hold the controller by address.
  if (swap && host.combat) *host.combat = CombatController(host.options.data, host.mods);
  return removed;
}

}  // namespace

std::string apply_snapshot(Host& host, const Snapshot& s, std::uint32_t mode) {
  const std::optional<std::uint32_t> room = room_index_of(s.room_name);
  if (!room) throw std::runtime_error("Snapshot room missing: " + s.room_name);
  const std::string prefix =
      RoomIdentity{s.savefile.stage, s.savefile.room, 0}.file_name().substr(0, 6);
  // Only the first six characters are compared, so the rest of the room name may differ from the
  // built file name. A shorter room name does not match and throws.
  if (s.room_name.compare(0, prefix.size(), prefix) != 0)
    throw std::runtime_error("Snapshot room does not match stg_no/rom_no");
  const std::uint32_t removed = snapshot_transaction(host, s, *room, mode, SnapshotLoad::quick);
  std::string text = s.room_name;
  if (removed != 0) text += " / duplicate file items removed: " + std::to_string(removed);
  return text;
}

void load_save_room(Host& host, const Snapshot& s) {
  const std::optional<std::uint32_t> room = room_index_of(s.room_name);
  if (!room) throw std::runtime_error("Save room missing: " + s.room_name);
  snapshot_transaction(host, s, *room, 2, SnapshotLoad::save_slot);
  // Set after the transaction, so a load that throws leaves the mode unchanged.
  host.game_mode = 4;
}

std::string snapshot_save_slot(Host& host, std::uint32_t index) {
  // This test must come first, since quick_save_blocked and the capture rely on a running game.
  if (!host.event_vm || !host.world || !host.game_running()) throw std::runtime_error("No game running");
  if (quick_save_blocked(host)) throw std::runtime_error("Only while the player is free to move");
  const SceneSpawn& p = host.player_spawn;
  Snapshot s = host_capture_snapshot(host, host_save_spawn(host, p, spawn_angle(p)));
  write_snapshot_file(snapshot_slot_path(host, index), s);
  return "Snapshot " + std::to_string(index + 1) + " saved: " + s.room_name;
}

std::string snapshot_load_slot(Host& host, std::uint32_t index) {
  // The file is read before the host is touched, so a read error leaves the game as it was.
  const Snapshot s = load_snapshot_file(snapshot_slot_path(host, index));
  return "Snapshot " + std::to_string(index + 1) + " loaded: " + apply_snapshot(host, s, 2);
}

std::string reload_room_in_place(Host& host) {
  if (!host.event_vm || !host.world || !host.game_running()) return "applies from the next room";
  // Wider than quick_save_blocked: a door in progress, its blackout and a playing movie also
  // postpone the reload.
  const bool busy = host.door_active || host.door_blackout || host.status_open() || host.typewriter.active ||
                    host.exchange_screen.trade_open || (host.game_over && host.game_over->is_active()) ||
                    (host.movie && host.movie->playing) || (host.event_vm->flags.word0(5) & 0x4u) != 0;
  if (busy) return "applies from the next room (room cannot be reloaded now)";
  const SceneSpawn& p = host.player_spawn;
  // Captured before the combat controller is replaced, so the snapshot is taken from the game as
  // it was being played.
  const Snapshot s = host_capture_snapshot(host, host_save_spawn(host, p, spawn_angle(p)));
  // Reset in place: the world's hooks hold the controller by address.
  if (host.combat) *host.combat = CombatController(host.options.data, host.mods);
  return "Room reloaded: " + apply_snapshot(host, s, 0);
}

}  // namespace orvek
