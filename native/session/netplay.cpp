/*
 * Runs a two-player lockstep session by filing both sides' inputs and state hashes under their
 * tick and exchanging them as messages. A tick may be simulated once both input maps hold it,
 * which send_input prepares input_delay ticks ahead. Arriving bytes collect in one buffer, and
 * whole messages are parsed off its front when frames_ready or take_snapshot pumps. Errors end in
 * Netplay::fail, after which nothing more is sent or pumped. The owner calls forget_before to keep
 * the maps from growing.
 */
#include "session/netplay.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace orvek {

namespace {

// How long a leaving side waits for its peer to close after the leave.
constexpr int kLeaveDrainMs = 250;

constexpr std::size_t kNetplayReadChunk = 4096;
// One pump stops after this many bytes, so a peer that sends without pause cannot hold the caller
// in the receive loop.
constexpr std::size_t kNetplayPumpLimit = 1u << 20;
// A limit below the largest message would leave that message incomplete for ever, because the pump
// stops reading at the limit.
constexpr std::size_t kNetplayBufferLimit = kNetplayLargestMessage;
// With a sleep of 1 ms per retry this is at least two seconds of waiting.
constexpr int kNetplaySendRetries = 2000;

// Needs an ordered map. The entry of the tick itself stays; only smaller keys go.
template <typename Map>
void netplay_erase_below(Map& map, std::uint32_t tick) {
  map.erase(map.begin(), map.lower_bound(tick));
}

// The peer's ticks a lockstep peer can send: from the oldest tick kept here
// to the newest local frame plus the delay and one tick to spare.
bool netplay_tick_plausible(const Netplay& s, std::uint32_t tick) {
  // A peer that holds the local frames up to N can run tick N and then send its input for N + 1 +
  // input_delay; the limit is one more. With a delay of 3 a new session has N = 2 and takes ticks
  // 0 to 7. The sum is signed 64-bit because N is -1 when the delay is 0.
  return tick >= s.oldest_kept_tick && static_cast<std::int64_t>(tick) <= s.newest_local_frame + s.input_delay + 2;
}

// Only the first mismatch is recorded, as later ones mostly follow from it. Bit i stands for
// section i: differences in sections 0 and 2 give 5. Both the parser and send_state_hash call
// this, so whichever hash comes second triggers the comparison.
void netplay_compare_hashes(Netplay& s, std::uint32_t tick, const StateHash& local, const StateHash& peer) {
  if (local == peer || s.desync_tick >= 0) return;
  s.desync_tick = static_cast<std::int32_t>(tick);
  for (std::size_t i = 0; i < local.sections.size(); ++i)
    if (local.sections[i] != peer.sections[i]) s.desync_sections |= 1u << i;
}

// One message at the front of bytes: its size when it was taken, 0 when it
// is not all here yet, or -1 when parsing ends (the error is set).
std::int64_t netplay_parse_one(Netplay& s, std::span<const std::uint8_t> bytes) {
  // Reading the type needs at least one byte, which netplay_parse ensures. A break from the switch
  // means a known message with unacceptable contents and ends the session below; the leave has its
  // own result, -2.
  const std::uint8_t* p = bytes.data();
  switch (p[0]) {
    case kNetplayInputMessage: {
      if (bytes.size() < kNetplayInputMessageSize) return 0;
      const std::uint32_t tick = netplay_u32(p + 1);
      const PackedInput input{netplay_u32(p + 5), netplay_u32(p + 9), netplay_u32(p + 13), p[17]};
      const bool spare_bits = ((input.held | input.pressed | input.repeat) & ~kPackedInputMask) != 0;
      if (spare_bits || !netplay_tick_plausible(s, tick)) break;
      s.peer_frames[tick] = input;
      return kNetplayInputMessageSize;
    }
    case kNetplayHashMessage: {
      if (bytes.size() < kNetplayHashMessageSize) return 0;
      const std::uint32_t tick = netplay_u32(p + 1);
      // A hash is taken only for multiples of the interval, and within the same tick window as
      // inputs, which bounds both maps.
      if (tick % kNetplayHashInterval != 0 || !netplay_tick_plausible(s, tick)) break;
      StateHash hash;
      for (std::size_t i = 0; i < hash.sections.size(); ++i) hash.sections[i] = netplay_u64(p + 5 + 8 * i);
      s.peer_hashes[tick] = hash;
      // Without a local hash the peer's one just waits in the map until send_state_hash reaches
      // this tick.
      if (const auto local = s.local_hashes.find(tick); local != s.local_hashes.end())
        netplay_compare_hashes(s, tick, local->second, hash);
      return kNetplayHashMessageSize;
    }
    case kNetplaySnapshotMessage: {
      if (bytes.size() < kNetplaySnapshotHeaderSize) return 0;
      const std::uint32_t size = netplay_u32(p + 1);
      // Checked on the header alone, before waiting for the image: a size beyond the limit must
      // not keep the parser waiting for bytes the buffer has no room for.
      if (size > kNetplaySnapshotLimit) {
        s.fail("snapshot image too large");
        return -1;
      }
      // Only a guest of a rejoin waits for a snapshot, and for one only.
      if (s.role != kNetplayGuest || !s.rejoin || s.snapshot_received) break;
      // Returning 0 leaves the header in the buffer too, so the message is parsed again from its
      // start when more has arrived.
      if (bytes.size() < kNetplaySnapshotHeaderSize + size) return 0;
      s.snapshot_image.assign(p + kNetplaySnapshotHeaderSize, p + kNetplaySnapshotHeaderSize + size);
      s.snapshot_ready = true;
      // Unlike snapshot_ready this is not reset by take_snapshot, so a second snapshot is refused
      // even after the first was taken.
      s.snapshot_received = true;
      return static_cast<std::int64_t>(kNetplaySnapshotHeaderSize + size);
    }
    case kNetplayLeaveMessage:
      s.fail("peer left the session");
      return -2;
    default:
      s.fail("unknown message from peer");
      return -1;
  }
  s.fail("invalid message from peer");
  return -1;
}

// Consumed bytes are only counted in the loop and erased once at the end, so a buffer full of
// small messages is moved a single time. An incomplete message stays at the front for the next
// call.
void netplay_parse(Netplay& s) {
  std::size_t offset = 0;
  while (offset < s.receive_buffer.size()) {
    const std::int64_t taken =
        netplay_parse_one(s, std::span<const std::uint8_t>(s.receive_buffer).subspan(offset));
    if (taken == 0) break;
    if (taken == -1) {
      // A message that cannot be read leaves nothing worth keeping after it.
      s.receive_buffer.clear();
      return;
    }
    if (taken == -2) {
      offset += 1;  // the leave byte; what follows it is never parsed
      break;
    }
    offset += static_cast<std::size_t>(taken);
  }
  s.receive_buffer.erase(s.receive_buffer.begin(), s.receive_buffer.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

Netplay::Netplay(NetplayRole role_, NetSocket socket_, std::int32_t input_delay_)
    : role(role_), socket(std::move(socket_)), input_delay(input_delay_), newest_local_frame(input_delay_ - 1) {
  // No input can be sent for the first input_delay ticks, so both sides start with zero frames
  // there. With a delay of 3, ticks 0 to 2 are filled and the input of tick 0 goes to tick 3.
  for (std::int32_t tick = 0; tick < input_delay; ++tick) {
    local_frames.emplace(static_cast<std::uint32_t>(tick), PackedInput{});
    peer_frames.emplace(static_cast<std::uint32_t>(tick), PackedInput{});
  }
}

Netplay::~Netplay() {
  if (!socket.valid()) return;
  const std::uint8_t leave = kNetplayLeaveMessage;
  // After a failure send_message returns at once, so the leave goes out only from a session that
  // is still connected.
  send_message(std::span<const std::uint8_t>(&leave, 1));
  // The peer keeps sending its inputs until it has read the leave: a
  // graceful close lets it read the leave first.
  socket.close_gracefully(kLeaveDrainMs);
}

void Netplay::fail(const std::string& text) {
  // The first reason wins: when a leave is followed by the end of the stream, last_error keeps the
  // leave.
  if (!connected) return;
  connected = false;
  last_error = text;
}

bool Netplay::send_message(std::span<const std::uint8_t> bytes) {
  if (!connected) return false;
  int retries = 0;
  while (!bytes.empty()) {
    const NetTransfer sent = net_send(socket, bytes);
    if (sent.status == NetStatus::ok) {
      bytes = bytes.subspan(sent.bytes);
    } else if (sent.status == NetStatus::would_block) {
      // Retries count for the whole message and are not reset when some bytes get through.
      if (++retries > kNetplaySendRetries) {
        // Part of the message may already be on the stream, and the peer could not find the start
        // of another one after it, so the session has to end here.
        fail("send stalled");
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      // A peer that went away resets the connection: the first send after
      // that is where this side learns it.
      fail(sent.status == NetStatus::closed ? "peer closed the connection" : "send failed");
      return false;
    }
  }
  return true;
}

void Netplay::send_input(std::uint32_t tick, const InputFrame& frame) {
  const std::uint32_t at = tick + static_cast<std::uint32_t>(input_delay);
  // A second call for the same tick keeps the first frame and sends nothing; replacing it would
  // let the two sides simulate different inputs.
  const auto [entry, added] = local_frames.try_emplace(at, pack_input_frame(frame));
  if (!added) return;
  newest_local_frame = std::max<std::int64_t>(newest_local_frame, at);
  send_message(netplay_input_message(at, entry->second));
}

InputFrame Netplay::local_input(std::uint32_t tick) const {
  const auto entry = local_frames.find(tick);
  // The local side also reads its input back from the packed form, so both machines run on the
  // same data.
  return entry == local_frames.end() ? InputFrame{} : unpack_input_frame(entry->second);
}

InputFrame Netplay::peer_input(std::uint32_t tick) const {
  const auto entry = peer_frames.find(tick);
  return entry == peer_frames.end() ? InputFrame{} : unpack_input_frame(entry->second);
}

bool Netplay::frames_ready(std::uint32_t tick) {
  // Does nothing once the session has ended, but frames that arrived before that still count as
  // ready.
  netplay_receive(*this);
  return local_frames.contains(tick) && peer_frames.contains(tick);
}

void Netplay::send_state_hash(std::uint32_t tick, const StateHash& hash) {
  // Stored even when the send fails or the peer's hash is not here yet, because the parser looks
  // for it when that hash arrives.
  local_hashes[tick] = hash;
  send_message(netplay_hash_message(tick, hash));
  if (const auto peer = peer_hashes.find(tick); peer != peer_hashes.end())
    netplay_compare_hashes(*this, tick, hash, peer->second);
}

void Netplay::send_snapshot(std::span<const std::uint8_t> image) { send_message(netplay_snapshot_message(image)); }

bool Netplay::take_snapshot(std::vector<std::uint8_t>& out) {
  netplay_receive(*this);
  if (!snapshot_ready) return false;
  out = std::move(snapshot_image);
  // A moved-from vector has unspecified contents, so it is emptied explicitly.
  snapshot_image.clear();
  snapshot_ready = false;
  return true;
}

void Netplay::forget_before(std::uint32_t tick) {
  netplay_erase_below(local_frames, tick);
  netplay_erase_below(peer_frames, tick);
  netplay_erase_below(local_hashes, tick);
  netplay_erase_below(peer_hashes, tick);
  // Never moves back, and it is also the lower bound for incoming ticks: after forget_before(100)
  // a message for tick 99 ends the session. Forget only ticks for which the peer has nothing left
  // to send.
  oldest_kept_tick = std::max(oldest_kept_tick, tick);
}

void netplay_receive(Netplay& s) {
  if (!s.connected) return;
  std::size_t budget = kNetplayPumpLimit;
  NetStatus last = NetStatus::ok;
  // Received straight into the buffer's spare room: a pump allocates
  // nothing once the buffer has grown to the messages' size.
  while (budget > 0 && s.receive_buffer.size() < kNetplayBufferLimit) {
    const std::size_t held = s.receive_buffer.size();
    // The loop condition keeps this at 1 or more. An empty read could not be told from the end of
    // the stream.
    const std::size_t room = std::min({kNetplayReadChunk, budget, kNetplayBufferLimit - held});
    s.receive_buffer.resize(held + room);
    const NetTransfer got = net_recv(s.socket, std::span<std::uint8_t>(s.receive_buffer.data() + held, room));
    // Cuts off the room that was not filled, so the parser sees only bytes that were received.
    s.receive_buffer.resize(held + got.bytes);
    last = got.status;
    if (got.status != NetStatus::ok) break;
    budget -= got.bytes;
  }
  // The bytes that arrived come before the end of the stream: a leave the
  // peer sent just before closing is what the session reports.
  netplay_parse(s);
  // Has no effect if parsing has already ended the session, since fail keeps the first text.
  if (last == NetStatus::closed) s.fail("peer closed the connection");
  if (last == NetStatus::failed) s.fail("receive failed");
}

void netplay_take_bytes(Netplay& s, std::span<const std::uint8_t> bytes) {
  s.receive_buffer.insert(s.receive_buffer.end(), bytes.begin(), bytes.end());
  netplay_parse(s);
}

std::string netplay_status_text(const Netplay& s) {
  std::string text = s.role == kNetplayHost ? "Netplay host" : "Netplay guest";
  if (!s.connected) return text + ": " + s.last_error;
  // The guest is player 1 exactly when the host is player 2.
  const bool local_player1 = s.role == kNetplayHost ? !s.host_is_player2 : s.host_is_player2;
  text += local_player1 ? " / Player 1" : " / Player 2";
  text += " (delay " + std::to_string(s.input_delay) + ")";
  if (s.desync_tick >= 0) {
    text += " DESYNC at tick " + std::to_string(s.desync_tick) + " (";
    bool first = true;
    for (std::size_t i = 0; i < kStateHashSectionNames.size(); ++i) {
      if ((s.desync_sections & (1u << i)) == 0) continue;
      if (!first) text += ", ";
      text += kStateHashSectionNames[i];
      first = false;
    }
    text += ")";
  }
  return text;
}

#if defined(_WIN32) && defined(_M_X64)
// The extern declaration in the header gives this external linkage; a const at namespace scope
// would otherwise be local to its file.
const std::string_view kNetplayPlatform = "windows-x64";
#elif defined(__linux__) && defined(__x86_64__)
const std::string_view kNetplayPlatform = "linux-x64";
#elif defined(__linux__) && defined(__aarch64__)
const std::string_view kNetplayPlatform = "linux-arm64";
#else
const std::string_view kNetplayPlatform = "other";
#endif

std::string netplay_session_description(const NetplayGameSetup& g, std::int32_t player2_mode) {
  std::string version;
  {
    std::ifstream in(g.data / "native-data.version", std::ios::binary);
    if (in) std::getline(in, version, '\n');
    // Reaching the end of the file is no error, so a single line without a newline is kept. Binary
    // mode leaves a carriage return in the text, so line endings count in the comparison.
    if (!in && !in.eof()) version.clear();
  }
  std::error_code error;
  const bool mods = !g.mods.empty() && std::filesystem::is_directory(g.mods, error);
  auto flag = [](bool on) { return on ? "1" : "0"; };
  // The peers compare the finished text, so the order and spelling of the fields are part of the
  // protocol. An unset player2_spawn is written as "-" to differ from spawn 0.
  std::string text = "data=" + version;
  text += ";player=" + std::to_string(g.player);
  text += ";player2=" + std::to_string(player2_mode);
  text += ";player2_model=" + std::to_string(g.player2_model);
  text += ";player2_spawn=" + (g.player2_spawn ? std::to_string(*g.player2_spawn) : std::string("-"));
  text += std::string(";enemy_ai=") + flag(g.enemy_ai);
  text += std::string(";enemy_grab=") + flag(g.enemy_grab);
  text += std::string(";enemy_attacks=") + flag(g.enemy_attacks);
  text += std::string(";player_ai=") + flag(g.player_ai);
  text += std::string(";in_game=") + flag(g.in_game);
  text += ";room=" + g.room;
  text += ";spawn=" + std::to_string(g.spawn);
  text += ";disc=" + std::to_string(g.disc);
  text += std::string(";mods=") + flag(mods);
  text += ";platform=" + std::string(kNetplayPlatform);
  return text;
}

}  // namespace orvek
