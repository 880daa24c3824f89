#pragma once
// The sound engine that stands in for the console's sound hardware and its
// driver: two cores of 24 voices, sixteen synth units, ten sequence players
// and six sound-effect ports. The game side queues requests during a tick
// and submits them at its request flush; the mixer renders the voices and
// runs the driver's update every 200 output frames (240 Hz).
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "assets/not_built_set.h"
#include "sound/se_ports.h"
#include "sound/sequencer.h"
#include "sound/spu_voice.h"
#include "sound/synth.h"
#include "sound/voice_allocation.h"

namespace orvek {

using SoundBytes = std::vector<std::uint8_t>;
using SharedSoundBytes = std::shared_ptr<const SoundBytes>;

// A request of the game side. By type: 0 start a sound effect (a port, b
// slot, c TQ index, d level, e pan, f pitch; negative d, e, f: 127, 64,
// 8192), 1 change a slot (a port, b slot number, c TQ index, d level, e pan,
// f pitch; negative: kept), 2 stop a slot (a port, b slot), 3 stop every
// slot, 4 start a sequence (a player, b sequence, c file id, d volume), 5
// stop a player, 6 player volume, pan, pitch (d, e, f), 7 the callback with
// g, h, i, 8 the status snapshot, 9 mono = (h == 0). Anything else, or out
// of range, is consumed without effect.
struct SoundDriverRequest {
  std::uint8_t type = 0;
  std::uint32_t a = 0, b = 0, c = 0;
  std::int32_t d = 0, e = 0, f = 0, g = 0, h = 0, i = 0;
};

// The clip cache's key: the bank (by identity), program, key, velocity.
using ClipCacheKey = std::tuple<const void*, std::int32_t, std::uint32_t, std::uint32_t>;

// Every note-on looks its clips up: a hash of the key's fields, program,
// key and velocity packed into one word beside the bank's address.
struct ClipCacheKeyHash {
  std::size_t operator()(const ClipCacheKey& k) const noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(std::get<0>(k));
    const std::uint64_t note = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::get<1>(k))) << 32) ^
                               (std::uint64_t{std::get<2>(k)} << 16) ^ std::get<3>(k);
    std::uint64_t h = (static_cast<std::uint64_t>(address) ^ note) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
  }
};

// Requests in order, first in first out. Its storage stays when it empties,
// so that a steady game allocates nothing at its request flushes.
class SoundRequestQueue {
 public:
  void push_back(const SoundDriverRequest& request) {
    // What was taken from the front goes before the list grows.
    if (head_ > 0 && head_ * 2 >= items_.size()) {
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
    items_.push_back(request);
  }
  bool empty() const { return head_ == items_.size(); }
  std::size_t size() const { return items_.size() - head_; }
  const SoundDriverRequest& front() const { return items_[head_]; }
  void pop_front() {
    if (++head_ == items_.size()) clear();
  }
  void clear() {
    items_.clear();
    head_ = 0;
  }
  std::vector<SoundDriverRequest>::const_iterator begin() const {
    return items_.begin() + static_cast<std::ptrdiff_t>(head_);
  }
  std::vector<SoundDriverRequest>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<SoundDriverRequest> items_;
  std::size_t head_ = 0;
};

struct SoundDriver {
  SoundDriver();
  ~SoundDriver();
  SoundDriver(const SoundDriver&) = delete;
  SoundDriver& operator=(const SoundDriver&) = delete;

  std::function<void(std::int32_t, std::int32_t, std::int32_t)> callback;  // request 7
  std::vector<std::string> diagnostics;  // features not carried out, loads that failed
  std::array<SpuVoice, kSpuVoices> spu_voices;
  std::uint8_t mono = 0;
  std::array<SynthVoice, kSpuVoices> synth_voices;
  // Each voice's steal order in one word, kept in step with its flags,
  // priority, envx and free mark by synth_refresh_steal_key, so that a
  // steal compares one word a voice (see voice_allocation.h).
  std::array<std::uint64_t, kSpuVoices> steal_keys;
  std::array<SynthUnit, kSynthUnits> units;
  VoiceQueue free_voices[2];
  VoiceQueue pending_voices[2];
  VoiceQueue playing_voices[2];
  std::uint32_t key_off_mask[2] = {0, 0};
  std::uint8_t rescan = 0;
  std::uint32_t spu_voice_peak[2] = {0, 0};  // voices in use at most, per core
  std::unordered_map<ClipCacheKey, ClipList, ClipCacheKeyHash> clip_cache;
  // The one clip of a note that does not come from the cache, kept so that
  // its list needs no storage of its own.
  ClipList single_clip;
  std::array<SequencePlayer, kSequencePlayers> players;
  std::array<SePort, kSePorts> se_ports;
  std::array<SequencePlayerParams, kSequencePlayers> player_params;
  std::uint16_t player_mask = 0;
  std::map<std::uint32_t, SharedSoundBytes> se_banks;
  std::map<std::uint32_t, SharedSoundBytes> sequence_banks;
  std::map<std::uint32_t, SharedSoundBytes> sequence_files;
  SoundRequestQueue incoming_requests;
  SoundRequestQueue pending_requests;
  std::uint32_t hold = 0;
  std::uint32_t request_phase = 0;
  // Taken by request 8: the active-slot mask of each port and the player mask.
  std::array<std::uint16_t, kSePorts> se_status{};
  std::uint16_t player_status = 0;
  std::uint64_t update_count = 0;

  // Stand-ins the driver met ("<name>: not built yet" at exit).
  NotBuiltSet not_built;
  // A test tap: when set, every request handled is appended here first.
  std::vector<SoundDriverRequest>* request_log = nullptr;
};

// Moves the incoming requests behind the pending ones and handles them.
void sound_driver_submit(SoundDriver& driver);
void sound_driver_process_requests(SoundDriver& driver);
// Carries out one request; false when it must wait for later updates.
bool sound_driver_handle_request(SoundDriver& driver, const SoundDriverRequest& request);
// The 240 Hz step; the mixer calls it every 200 output frames.
void sound_driver_update(SoundDriver& driver);

// Forgets every cached clip list of a bank.
void sound_driver_forget_bank(SoundDriver& driver, const SharedSoundBytes& bank);

}  // namespace orvek
