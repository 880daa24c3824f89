#pragma once
// Netplay: one established two-player session in lockstep over one socket.
// It holds both players' input frames and state hashes by session tick and
// the snapshot a rejoining guest waits for; received bytes are parsed
// whenever a question needs them. It never blocks beyond a stalled send's
// bounded retries. netplay_connect.h opens one.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net_socket.h"
#include "runtime/input_frame.h"
#include "session/netplay_wire.h"

namespace orvek {

enum NetplayRole : std::int32_t { kNetplayHost = 0, kNetplayGuest = 1 };

struct Netplay {
  Netplay(NetplayRole role, NetSocket socket, std::int32_t input_delay);
  // Sends the leave byte while connected, then closes the socket.
  ~Netplay();
  Netplay(const Netplay&) = delete;
  Netplay& operator=(const Netplay&) = delete;

  // The input applies at tick + input_delay; sent once per tick.
  void send_input(std::uint32_t tick, const InputFrame& frame);
  // The frames of a tick, all zero when there is none; they do not pump.
  InputFrame local_input(std::uint32_t tick) const;
  InputFrame peer_input(std::uint32_t tick) const;
  // Pumps, then whether both players' frames of the tick are here.
  bool frames_ready(std::uint32_t tick);
  // Stores and sends the local hash, then compares it with the peer's.
  void send_state_hash(std::uint32_t tick, const StateHash& hash);
  void send_snapshot(std::span<const std::uint8_t> image);
  // Pumps; moves a received snapshot image into out and returns true once.
  bool take_snapshot(std::vector<std::uint8_t>& out);
  // Erases every frame and hash of a tick below the given one.
  void forget_before(std::uint32_t tick);

  // Sends all of a message unless the session has ended; false when it has
  // or the send failed ("send failed") or stalled for 2000 retries of 1 ms.
  bool send_message(std::span<const std::uint8_t> bytes);
  // Ends the session with the text, unless it has ended already.
  void fail(const std::string& text);

  bool host_is_player2 = false;
  bool rejoin = false;
  NetplayRole role;
  NetSocket socket;
  std::int32_t input_delay;
  std::map<std::uint32_t, PackedInput> local_frames;
  std::map<std::uint32_t, PackedInput> peer_frames;
  std::map<std::uint32_t, StateHash> local_hashes;
  std::map<std::uint32_t, StateHash> peer_hashes;
  std::uint32_t desync_sections = 0;
  std::vector<std::uint8_t> receive_buffer;
  std::vector<std::uint8_t> snapshot_image;
  bool snapshot_ready = false;
  bool connected = true;
  std::int32_t desync_tick = -1;
  std::string last_error;

  // What a reconnection needs: the key the host handed out in the
  // handshake and the peer's address ("a.b.c.d").
  NetplayRejoinKey rejoin_key{};
  std::string peer_address;
  // The bounds of the peer's ticks: nothing below the oldest kept tick,
  // nothing beyond the newest local frame + input_delay + 2.
  std::uint32_t oldest_kept_tick = 0;
  std::int64_t newest_local_frame;
  // A guest of a rejoin takes exactly one snapshot.
  bool snapshot_received = false;
};

// Reads what has arrived (at most 1 MiB per call) and parses it.
void netplay_receive(Netplay& session);
// Appends received bytes and parses the whole messages at the front of the
// buffer; netplay_receive's second half, also fed by tests and fuzzing.
void netplay_take_bytes(Netplay& session, std::span<const std::uint8_t> bytes);

// "Netplay host" or "Netplay guest", then the error, or the player, the
// delay and the first desync.
std::string netplay_status_text(const Netplay& session);

// What decides how a game will run, as the runtime's options and switches
// stand when a session is set up.
struct NetplayGameSetup {
  std::filesystem::path data;  // the data tree, whose native-data.version names its export
  std::int32_t player = 10;
  std::int32_t player2_model = 11;
  std::optional<std::uint64_t> player2_spawn;
  bool enemy_ai = true, enemy_grab = true, enemy_attacks = true, player_ai = false;
  bool in_game = false;
  std::string room = "RM_0000.RDX";
  std::uint64_t spawn = 0;
  std::int32_t disc = 1;
  std::filesystem::path mods;  // empty: none
};

// The build's platform: peers of different platforms refuse each other.
extern const std::string_view kNetplayPlatform;

// The text both peers compare in the handshake: "data=<first line of
// native-data.version>;player=...;platform=...", the version file read anew
// on every call (empty when it cannot be read).
std::string netplay_session_description(const NetplayGameSetup& setup, std::int32_t player2_mode);

}  // namespace orvek
