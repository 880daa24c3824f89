/*
 * Opens a session from either side: the host accepts one guest, the guest tries to connect until
 * its deadline, and both then run the same handshake before the socket passes to a Netplay. The
 * sockets are non-blocking, and waiting is done in short polls that end at a deadline or when the
 * calling thread's cancel flag is set. A reconnecting guest sends its key ahead of the handshake,
 * where a host that expects it reads it first. Failures leave netplay_host and netplay_join as
 * std::runtime_error.
 */
#include "session/netplay_connect.h"

#include <cmath>
#include <iostream>
#include <stdexcept>
#include <thread>

namespace orvek {

namespace {

// Per thread, so calls running on different threads are cancelled independently. Null means the
// call cannot be cancelled. The flag belongs to the caller and must outlive the call.
thread_local const std::atomic<bool>* netplay_thread_cancel = nullptr;

// The cancel flag of one netplay_host or netplay_join call, for as long as it runs.
class NetplayCancelScope {
 public:
  explicit NetplayCancelScope(const std::atomic<bool>* flag) : previous_(netplay_thread_cancel) {
    netplay_thread_cancel = flag;
  }
  // Runs on exceptions as well; otherwise the thread would keep a pointer to a flag its owner may
  // have destroyed. Restoring the previous value lets scopes nest.
  ~NetplayCancelScope() { netplay_thread_cancel = previous_; }
  NetplayCancelScope(const NetplayCancelScope&) = delete;
  NetplayCancelScope& operator=(const NetplayCancelScope&) = delete;

 private:
  const std::atomic<bool>* previous_;
};

void netplay_sleep_ms(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Sleeps the milliseconds, waking early when the call is cancelled.
void netplay_sleep_unless_cancelled(int milliseconds) {
  const NetplayClock::time_point end = NetplayClock::now() + std::chrono::milliseconds(milliseconds);
  while (!netplay_cancel_requested()) {
    const NetplayClock::time_point now = NetplayClock::now();
    if (now >= end) return;
    // Naps of at most 10 ms bound how late a cancel is noticed, and the last one is shortened to
    // end on time.
    std::this_thread::sleep_for(std::min<NetplayClock::duration>(end - now, std::chrono::milliseconds(10)));
  }
}

bool netplay_keys_equal(const NetplayRejoinKey& a, const NetplayRejoinKey& b) {
  // Every byte is compared whatever the first difference: the time taken
  // tells a guesser nothing.
  std::uint8_t difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<std::uint8_t>(a[i] ^ b[i]);
  return difference == 0;
}

NetSocket netplay_new_socket() {
  NetSocket socket = net_tcp_socket();
  if (!socket.valid()) throw std::runtime_error("netplay: socket() failed");
  return socket;
}

// A reconnecting guest has this long to present its key.
constexpr std::chrono::seconds kNetplayRejoinKeyWait{5};

// Whether the first bytes of a reconnecting guest are the key, read by the
// deadline.
bool netplay_rejoin_key_presented(const NetSocket& socket, const NetplayRejoinKey& expected,
                                  NetplayClock::time_point deadline) {
  // A guest that closes, fails or sends too little in time counts as one without the key. Letting
  // the exception out would end the host's whole wait because of one bad connection.
  try {
    const std::vector<std::uint8_t> got = netplay_recv_exact(socket, kNetplayRejoinKeySize, deadline);
    NetplayRejoinKey key{};
    std::copy(got.begin(), got.end(), key.begin());
    return netplay_keys_equal(key, expected);
  } catch (const std::runtime_error&) {
    return false;
  }
}

// Accepts one guest by the time-out. With an expected peer only that
// address is taken, and only with its key: anyone else is closed (a stranger
// unread) and the host goes on listening.
NetSocket netplay_accept_guest(std::uint16_t port, double timeout_seconds, const NetplayExpectedPeer* expected,
                               NetIpv4Endpoint& peer) {
  NetSocket listener = netplay_new_socket();
  // Has to come before the bind, which is when address options take effect.
  net_set_exclusive_address(listener);
  if (!net_bind_any(listener, port)) throw std::runtime_error("netplay: cannot listen on port " + std::to_string(port));
  if (!net_listen(listener, 1)) throw std::runtime_error("netplay: listen failed");
  // A blocking accept would notice neither the cancel flag nor the time-out.
  net_set_nonblocking(listener);
  const NetplayClock::time_point start = NetplayClock::now();
  const std::chrono::milliseconds timeout = netplay_timeout_ms(timeout_seconds);
  for (;;) {
    NetAccepted accepted = net_accept(listener);
    if (accepted.status == NetStatus::ok) {
      if (expected != nullptr) {
        // Goes straight to the next waiting connection, without the sleep below.
        if (net_ipv4_text(accepted.peer.address) != expected->address) continue;
        net_set_nonblocking(accepted.socket);
        // The wait for the key never extends the overall time-out: with 10 seconds in all, a guest
        // arriving at second 8 has 2 seconds left, not 5.
        const NetplayClock::time_point deadline = std::min(NetplayClock::now() + kNetplayRejoinKeyWait, start + timeout);
        if (!netplay_rejoin_key_presented(accepted.socket, expected->key, deadline)) {
          std::cerr << "Netplay: refused a reconnection without the session's key" << std::endl;
          continue;
        }
      }
      peer = accepted.peer;
      // The socket is a member of a local, which a plain return would not move.
      return std::move(accepted.socket);
    }
    // Tested only when no connection could be accepted, so even a time-out of zero makes one
    // attempt. A failed accept is retried like an empty one.
    if (netplay_cancel_requested() || NetplayClock::now() - start >= timeout) break;
    netplay_sleep_ms(20);
  }
  throw std::runtime_error("netplay: no peer connected within the timeout");
}

// One connection attempt to the endpoint by the deadline: a connected socket
// or an invalid one.
NetSocket netplay_connect_once(const NetIpv4Endpoint& endpoint, NetplayClock::time_point deadline) {
  NetSocket socket = netplay_new_socket();
  if (!net_set_nonblocking(socket)) return {};
  const NetStatus started = net_connect_start(socket, endpoint);
  // The connection can be complete at once, with nothing to wait for.
  if (started == NetStatus::ok) return socket;
  if (started == NetStatus::failed) return {};
  while (!netplay_cancel_requested() && NetplayClock::now() < deadline) {
    // Waits in slices of 20 ms so that the loop can see a cancel or the deadline.
    const NetStatus waited = net_wait_writable(socket, 20);
    if (waited == NetStatus::failed) return {};
    // Writable only says that the attempt is over; the pending error tells whether it succeeded.
    // The invalid socket returned otherwise makes netplay_join try again.
    if (waited == NetStatus::ok) return net_pending_error(socket) == 0 ? std::move(socket) : NetSocket{};
  }
  return {};
}

}  // namespace

void netplay_startup() { net_startup(); }

bool netplay_cancel_requested() {
  // Relaxed order is enough, since the flag announces no other data and is polled repeatedly.
  return netplay_thread_cancel != nullptr && netplay_thread_cancel->load(std::memory_order_relaxed);
}

// Fractions of a millisecond are dropped: 1.5 gives 1500 ms and 0.0004 gives 0, as do negative
// values. The cap of 365 days is applied before the cast, because converting an infinite or too
// large double to an integer is undefined.
std::chrono::milliseconds netplay_timeout_ms(double timeout_seconds) {
  const double ms = std::trunc(timeout_seconds * 1000.0);
  if (!(ms > 0)) return std::chrono::milliseconds(0);  // also NaN
  // A day is as good as for ever, and keeps the deadline arithmetic in range.
  return std::chrono::milliseconds(static_cast<std::int64_t>(std::min(ms, 86400000.0 * 365)));
}

std::vector<std::uint8_t> netplay_recv_exact(const NetSocket& socket, std::size_t n, NetplayClock::time_point deadline) {
  std::vector<std::uint8_t> bytes(n);
  std::size_t got = 0;
  while (got < n) {
    // Asks for no more than is still missing. Anything read beyond that would be lost to the next
    // step or to the session that takes over the socket.
    const NetTransfer read = net_recv(socket, std::span<std::uint8_t>(bytes).subspan(got));
    if (read.status == NetStatus::ok) {
      got += read.bytes;
    } else if (read.status == NetStatus::closed) {
      throw std::runtime_error("netplay peer closed during handshake");
    } else if (read.status == NetStatus::failed) {
      throw std::runtime_error("netplay handshake receive failed");
    } else {
      // Looked at only when nothing is waiting, so bytes that have already arrived are still read
      // after the deadline. A cancel is reported with the same text as a time-out.
      if (netplay_cancel_requested() || NetplayClock::now() >= deadline)
        throw std::runtime_error("netplay handshake timed out");
      netplay_sleep_ms(5);
    }
  }
  return bytes;
}

// Counterpart of netplay_recv_exact with the same deadline rule. The span shrinks by what each
// send took, so partial sends continue where they stopped.
void netplay_send_all(const NetSocket& socket, std::span<const std::uint8_t> bytes, NetplayClock::time_point deadline) {
  while (!bytes.empty()) {
    const NetTransfer sent = net_send(socket, bytes);
    if (sent.status == NetStatus::ok) {
      bytes = bytes.subspan(sent.bytes);
    } else if (sent.status == NetStatus::would_block) {
      if (netplay_cancel_requested() || NetplayClock::now() >= deadline)
        throw std::runtime_error("netplay handshake timed out");
      netplay_sleep_ms(5);
    } else {
      throw std::runtime_error("netplay handshake send failed");
    }
  }
}

std::uint8_t netplay_handshake(const NetSocket& socket, const std::string& description, std::int32_t input_delay,
                               double timeout_seconds, bool is_host, bool host_is_player2, bool rejoin,
                               NetplayRejoinKey& rejoin_key) {
  // One deadline covers all steps together, so a slow peer cannot use up the full time at each of
  // them.
  const NetplayClock::time_point deadline = NetplayClock::now() + netplay_timeout_ms(timeout_seconds);
  const auto own_delay = static_cast<std::uint32_t>(input_delay);
  // Both sides send before they read, here and for the assignment byte, so neither waits for the
  // other to begin.
  netplay_send_all(socket, netplay_handshake_message(own_delay, description), deadline);

  const std::vector<std::uint8_t> header = netplay_recv_exact(socket, kNetplayHeaderSize, deadline);
  // The result is the length of the peer's description, which is read next.
  const std::uint32_t length =
      netplay_check_handshake_header(std::span<const std::uint8_t, kNetplayHeaderSize>(header.data(), header.size()),
                                     own_delay);
  netplay_check_description(netplay_recv_exact(socket, length, deadline), description);

  // Only the host decides the roles and whether this is a rejoin; the guest always sends 0.
  const std::uint8_t own = is_host ? static_cast<std::uint8_t>(kNetplayAssignHost +
                                                               (host_is_player2 ? kNetplayAssignHostIsPlayer2 : 0) +
                                                               (rejoin ? kNetplayAssignRejoin : 0))
                                   : 0;
  netplay_send_all(socket, std::span<const std::uint8_t>(&own, 1), deadline);
  const std::uint8_t peer = netplay_recv_exact(socket, 1, deadline)[0];
  netplay_check_assignment(peer, is_host);

  if (is_host) {
    // Each handshake makes a new key, also on a rejoin, so the one from the previous connection is
    // replaced. Without a random source the handshake fails instead of going on with a predictable
    // key.
    if (!net_random_bytes(rejoin_key)) throw std::runtime_error("netplay: no random source for the rejoin key");
    netplay_send_all(socket, rejoin_key, deadline);
    return own;
  }
  const std::vector<std::uint8_t> key = netplay_recv_exact(socket, kNetplayRejoinKeySize, deadline);
  std::copy(key.begin(), key.end(), rejoin_key.begin());
  // The host's byte again, so both sides return the same assignment.
  return peer;
}

std::unique_ptr<Netplay> netplay_host(std::uint16_t port, const std::string& description, std::int32_t input_delay,
                                      double timeout_seconds, const std::atomic<bool>* cancel, bool host_is_player2,
                                      bool rejoin, const NetplayExpectedPeer* expected) {
  const NetplayCancelScope scope(cancel);
  netplay_startup();
  NetIpv4Endpoint peer;
  NetSocket socket = netplay_accept_guest(port, timeout_seconds, expected, peer);
  // Turns off the delay that TCP may add to small packets, which would hold back the short input
  // messages of each tick.
  net_set_nodelay(socket);
  // The handshake and the session rely on would_block to keep their time limits. For an expected
  // peer this was already set before its key was read.
  net_set_nonblocking(socket);
  NetplayRejoinKey key{};
  // Starts its own time-out after the accept, so with 10 seconds the whole call can take about 20.
  // If it throws, no Netplay exists yet and no leave byte is sent.
  netplay_handshake(socket, description, input_delay, timeout_seconds, true, host_is_player2, rejoin, key);
  auto session = std::make_unique<Netplay>(kNetplayHost, std::move(socket), input_delay);
  session->host_is_player2 = host_is_player2;
  session->rejoin_key = key;
  session->peer_address = net_ipv4_text(peer.address);
  if (expected == nullptr)
    std::cout << "Netplay: guest " << session->peer_address << ":" << peer.port << " joined" << std::endl;
  return session;
}

std::unique_ptr<Netplay> netplay_join(const std::string& address, std::uint16_t port, const std::string& description,
                                      std::int32_t input_delay, double timeout_seconds,
                                      const std::atomic<bool>* cancel, const NetplayRejoinKey* rejoin_key) {
  const NetplayCancelScope scope(cancel);
  netplay_startup();
  const std::optional<NetIpv4Endpoint> resolved = net_resolve_numeric(address, std::to_string(port));
  if (!resolved) throw std::runtime_error("netplay: cannot resolve " + address);
  // Limits the connection attempts only; the key and the handshake each get the full time-out
  // afresh.
  const NetplayClock::time_point deadline = NetplayClock::now() + netplay_timeout_ms(timeout_seconds);
  for (;;) {
    NetSocket socket = netplay_connect_once(*resolved, deadline);
    if (socket.valid()) {
      net_set_nodelay(socket);
      // Must precede the handshake, because a host with an expected peer reads the key first. A
      // host without one would take these bytes for the handshake header, so pass a key only for a
      // reconnection.
      if (rejoin_key != nullptr)
        netplay_send_all(socket, *rejoin_key, NetplayClock::now() + netplay_timeout_ms(timeout_seconds));
      NetplayRejoinKey key{};
      // An exception from here ends the join; only failed connection attempts are repeated. The
      // two false flags after is_host have no effect on a guest.
      const std::uint8_t assignment =
          netplay_handshake(socket, description, input_delay, timeout_seconds, false, false, false, key);
      auto session = std::make_unique<Netplay>(kNetplayGuest, std::move(socket), input_delay);
      session->host_is_player2 = (assignment & kNetplayAssignHostIsPlayer2) != 0;
      session->rejoin = (assignment & kNetplayAssignRejoin) != 0;
      // Any later reconnection has to present this key, not the one passed in.
      session->rejoin_key = key;
      session->peer_address = net_ipv4_text(resolved->address);
      return session;
    }
    if (netplay_cancel_requested() || NetplayClock::now() >= deadline)
      throw std::runtime_error("netplay: could not connect to " + address + ":" + std::to_string(port) +
                               " (connection refused)");
    // The pause gives a host that is not listening yet time to start, without flooding it with
    // attempts.
    netplay_sleep_unless_cancelled(250);
  }
}

}  // namespace orvek
