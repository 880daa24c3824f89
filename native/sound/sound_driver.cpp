/*
 * Carries the game's requests to the players and ports and advances the engine one update at a
 * time. Submitting moves requests to the pending queue, which is handled in order until it empties
 * or a request sets hold; the update counts hold down and then resumes the queue.
 */
#include "sound/sound_driver.h"

namespace orvek {

SoundDriver::SoundDriver() {
  for (std::uint32_t v = 0; v < kSpuVoices; ++v) {
    synth_voices[v].core = v / kSpuVoicesPerCore;
    synth_voices[v].index = v % kSpuVoicesPerCore;
    // Other code compares these words instead of the voices, so they must match from the start.
    steal_keys[v] = synth_steal_key(synth_voices[v]);
    // The queues hold whole voice numbers: voice 30 is index 6 of core 1 but is queued as 30.
    free_voices[v / kSpuVoicesPerCore].push_back(static_cast<std::int32_t>(v));
  }
  for (std::uint32_t u = 0; u < kSynthUnits; ++u) units[u].se_unit = u >= kFirstSeUnit ? 1 : 0;
}

SoundDriver::~SoundDriver() = default;

void sound_driver_submit(SoundDriver& driver) {
  for (const SoundDriverRequest& request : driver.incoming_requests) driver.pending_requests.push_back(request);
  driver.incoming_requests.clear();
  sound_driver_process_requests(driver);
}

void sound_driver_process_requests(SoundDriver& driver) {
  while (!driver.pending_requests.empty() && driver.hold == 0) {
    // A copy, because a push during handling could move the storage front() refers to.
    const SoundDriverRequest request = driver.pending_requests.front();
    // A waiting request stays at the front with its request_phase, so it is tried again before
    // those behind it.
    if (!sound_driver_handle_request(driver, request)) return;
    driver.pending_requests.pop_front();
    driver.request_phase = 0;
  }
}

bool sound_driver_handle_request(SoundDriver& driver, const SoundDriverRequest& request) {
  if (driver.request_log && driver.request_phase == 0) driver.request_log->push_back(request);
  switch (request.type) {
    case 0:
    case 1:
    case 2:
    case 3:
      se_ports_handle_request(driver, request);
      return true;
    case 4:
    case 5:
    case 6:
      return sequence_handle_request(driver, request);
    case 7:
      if (driver.callback) driver.callback(request.g, request.h, request.i);
      return true;
    case 8:
      for (std::uint32_t port = 0; port < kSePorts; ++port) driver.se_status[port] = driver.se_ports[port].active_mask;
      driver.player_status = driver.player_mask;
      return true;
    case 9:
      driver.mono = request.h == 0 ? 1 : 0;
      return true;
    // Unknown types report true, since false would leave them blocking the queue.
    default:
      return true;
  }
}

void sound_driver_update(SoundDriver& driver) {
  ++driver.update_count;
  se_ports_update(driver);
  sequence_update_players(driver);
  for (std::uint32_t u = 0; u < kSynthUnits; ++u) {
    std::vector<SynthCommand> commands;
    // Commands added to this unit while the list runs land in the unit's own list and wait for the
    // next update.
    commands.swap(driver.units[u].commands);
    for (const SynthCommand& command : commands) synth_execute_command(driver, u, command);
    // Hand the emptied list's storage back, so that the unit's list is not
    // allocated again at the next update.
    if (driver.units[u].commands.empty()) {
      commands.clear();
      driver.units[u].commands.swap(commands);
    }
  }
  synth_apply_keys(driver);
  synth_reclaim_and_update(driver);
  sequence_apply_params(driver);
  if (driver.hold != 0) {
    --driver.hold;
    // With hold at 2, the queue resumes at the end of the second update, after its voice and
    // parameter passes.
    if (driver.hold == 0) sound_driver_process_requests(driver);
  }
}

void sound_driver_forget_bank(SoundDriver& driver, const SharedSoundBytes& bank) {
  if (!bank) return;
  // The cache key holds a bare address that does not keep the bank alive, so stale entries could
  // match a later bank placed there.
  const void* identity = bank.get();
  for (auto it = driver.clip_cache.begin(); it != driver.clip_cache.end();) {
    if (std::get<0>(it->first) == identity)
      it = driver.clip_cache.erase(it);
    else
      ++it;
  }
}

}  // namespace orvek
