/*
 * Swaps the bodies of player 1 and the partner in a running host and sets the partner's mode. A
 * model change loads the new asset first, installs it with its matching option and character data,
 * and then re-enters the current room as a teleport. The old values are held until that reload
 * succeeds, so change_player2_model and change_character can restore them and rethrow.
 */
#include "runtime/partner_host.h"

#include <stdexcept>

#include "assets/player_loader.h"
#include "player/partner.h"
#include "runtime/door_steps.h"
#include "runtime/host.h"
#include "runtime/netplay_host.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint32_t kTeleport = 2;

// The loaders get a mods folder only when one was given; an empty path stands for none.
std::filesystem::path mods_of(const Host& host) { return host.mods_given ? host.mods : std::filesystem::path(); }

// The current room again at the current spawn, entered as a teleport.
void reload_room(Host& host) { teleport_to_room(host, host.room_index, host.options.spawn, kTeleport); }

// Models 10 to 14 give 0, 1, 2, 3 and 0, so 10 and 14 share a character.
std::int32_t character_of_model(std::int32_t model) { return (model - 2) & 3; }

}  // namespace

std::string change_player2_model(Host& host, std::int32_t model) {
  if (model < 10 || model > 14) throw std::runtime_error("Player 2 model 10..14");
  // Loading comes before any change to the host, so an error here leaves the present partner in
  // place.
  std::shared_ptr<PlayerAsset> asset = load_player2_asset(host.options.data, mods_of(host), model, host.options.preview);
  std::shared_ptr<PlayerAsset> old_asset = host.partner_asset;
  std::shared_ptr<Player2Progress> old_progress = host.partner_progress;
  const std::int32_t old_model = host.options.player2_model;
  host.partner_asset = std::move(asset);
  host.options.player2_model = model;
  host.partner_progress = std::make_shared<Player2Progress>(character_of_model(model));
  // Without a world there is no room to re-enter, and the new values simply stay in the host.
  if (host.world) {
    try {
      reload_room(host);
    } catch (...) {
      host.partner_asset = std::move(old_asset);
      host.partner_progress = std::move(old_progress);
      host.options.player2_model = old_model;
      throw;
    }
  }
  return "Player 2 model changed";
}

std::string change_player2_mode(Host& host, std::int32_t mode) {
  host.options.player2 = mode;
  // Mode 0 does not drop the asset, so turning the partner on again later needs neither a load nor
  // a room reload.
  if (!host.partner_asset && mode != 0) {
    const std::int32_t model = host.options.player2_model;
    host.partner_asset = load_player2_asset(host.options.data, mods_of(host), model, host.options.preview);
    host.partner_progress = std::make_shared<Player2Progress>(character_of_model(model));
    if (host.world) reload_room(host);
  }
  // Done after the reload, so the mode goes to the world that the host holds by then.
  if (host.world) host.world->set_player2_mode(mode);
  return "Player 2 mode changed";
}

std::string change_character(Host& host, std::int32_t model) {
  std::shared_ptr<PlayerAsset> asset =
      load_player_body(host.options.data, mods_of(host), static_cast<std::uint32_t>(model), host.options.preview);
  // Tested before the status screen is reset or the old body moved out, so a refused model changes
  // nothing.
  if (!asset->has_motion(kPartnerIdleMotion)) throw std::runtime_error("Model without idle motion");
  host.status_screen.reset(host.item_work);
  std::shared_ptr<PlayerAsset> old_asset = std::move(host.player_asset);
  const std::int32_t old_model = host.options.player;
  const std::uint32_t old_character = host.item_work.player;
  host.player_asset = std::move(asset);
  host.options.player = model;
  // For models 10 to 14 this agrees with character_of_model; any other number becomes 0.
  host.item_work.player = model == 11 ? 1 : model == 12 ? 2 : model == 13 ? 3 : 0;
  try {
    reload_room(host);
  } catch (...) {
    host.player_asset = std::move(old_asset);
    host.options.player = old_model;
    host.item_work.player = old_character;
    throw;
  }
  // Reset in place: the world's hooks hold the controller by address.
  if (host.combat) *host.combat = CombatController(host.options.data, host.mods);
  return "Character changed";
}

void reset_partner_npc(Host& host) {
  const std::int32_t model = host.options.player2_model;
  std::shared_ptr<PlayerAsset> asset = load_player2_asset(host.options.data, mods_of(host), model, host.options.preview);
  // Leaving waits until the load has succeeded, so a failed load does not end the session. The
  // mode is written afterwards, so 2 stands whatever leaving does to the option.
  netplay_leave(host);
  host.options.player2 = 2;
  host.partner_asset = std::move(asset);
  host.partner_progress = std::make_shared<Player2Progress>(character_of_model(model));
}

std::string partner_door_row(Host& host, std::int32_t index) {
  // A missing world and an order the world refuses end in the same error.
  if (!host.world || !host.world->order_partner_door(index)) throw std::runtime_error("NPC or door unavailable");
  return "NPC order applied";
}

}  // namespace orvek
