#pragma once
// IPv4 TCP sockets for the netplay session: non-blocking, without Nagle's
// delay, numeric addresses only. Every call reports would-block apart from a
// failure, retries interruptions itself and never raises SIGPIPE. The session
// code reaches the operating system's sockets through this header only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvek {

// A socket closed on scope exit; move-only, so that no descriptor outlives
// the code that created it, thrown errors included.
class NetSocket {
 public:
  NetSocket() = default;
  explicit NetSocket(int descriptor) : descriptor_(descriptor) {}
  ~NetSocket() { close(); }
  NetSocket(NetSocket&& other) noexcept : descriptor_(other.release()) {}
  NetSocket& operator=(NetSocket&& other) noexcept;
  NetSocket(const NetSocket&) = delete;
  NetSocket& operator=(const NetSocket&) = delete;

  bool valid() const { return descriptor_ >= 0; }
  int descriptor() const { return descriptor_; }
  int release();
  void close();
  // Ends the sending side, so that the peer reads everything sent so far and
  // then the end; reads and drops what the peer still sends until it closes,
  // fails or `wait_ms` milliseconds have passed; then closes. A plain close
  // with unread bytes resets the connection, and the reset can lose the
  // last bytes sent before the peer has read them.
  void close_gracefully(int wait_ms);

 private:
  int descriptor_ = -1;
};

// An IPv4 address in network order (the first written number first) and a port.
struct NetIpv4Endpoint {
  std::array<std::uint8_t, 4> address{};
  std::uint16_t port = 0;
  bool operator==(const NetIpv4Endpoint&) const = default;
};

// "a.b.c.d" of the address.
std::string net_ipv4_text(const std::array<std::uint8_t, 4>& address);

enum class NetStatus {
  ok,           // done (a transfer moved at least one byte)
  would_block,  // nothing can move now: try again later
  closed,       // the peer closed the connection, or reset it
  failed,       // any other failure
};

struct NetTransfer {
  NetStatus status = NetStatus::failed;
  std::size_t bytes = 0;
};

// Nothing to start or clean up on this platform; kept so that callers state
// where the socket layer begins to be used.
void net_startup();

// A new IPv4 TCP socket (blocking); invalid on failure.
NetSocket net_tcp_socket();
// A connected pair of stream sockets in this process (for tests of code
// that speaks over a socket); false on failure.
bool net_socket_pair(NetSocket& first, NetSocket& second);

bool net_set_nonblocking(const NetSocket& socket);
bool net_set_nodelay(const NetSocket& socket);
// The listening socket's address option: a host restarted at once binds its
// port again while the old connection waits out TIME_WAIT, and a second
// listener on a port that one already holds is refused (Linux refuses it as
// long as neither socket asks for SO_REUSEPORT).
bool net_set_exclusive_address(const NetSocket& socket);

// Binds to any local address at the port; listens with the backlog.
bool net_bind_any(const NetSocket& socket, std::uint16_t port);
bool net_listen(const NetSocket& socket, int backlog);
// The port a bound socket holds (the one the system chose for port 0).
std::optional<std::uint16_t> net_local_port(const NetSocket& socket);

struct NetAccepted {
  NetStatus status = NetStatus::failed;
  NetSocket socket;        // valid when status is ok
  NetIpv4Endpoint peer{};  // the connecting side
};
// Takes one waiting connection off a listening socket.
NetAccepted net_accept(const NetSocket& listener);

// Resolves an IPv4 address text and a decimal port text without any name
// lookup; nothing when the texts are no numeric IPv4 address and port.
std::optional<NetIpv4Endpoint> net_resolve_numeric(const std::string& address, const std::string& port);

// Starts connecting a non-blocking socket: ok when connected at once,
// would_block while the connection is under way, failed otherwise.
NetStatus net_connect_start(const NetSocket& socket, const NetIpv4Endpoint& endpoint);
// Waits up to the milliseconds for the socket to become writable: ok when
// it is, would_block when the time ran out, failed on an error of the wait.
NetStatus net_wait_writable(const NetSocket& socket, int milliseconds);
// The socket's pending error (0: the connection is made); a failure to read
// it counts as an error.
int net_pending_error(const NetSocket& socket);

NetTransfer net_send(const NetSocket& socket, std::span<const std::uint8_t> bytes);
NetTransfer net_recv(const NetSocket& socket, std::span<std::uint8_t> buffer);

// This machine's host name, when it has one.
std::optional<std::string> net_host_name();
// The IPv4 addresses a host name resolves to for stream sockets, in the
// resolver's order (empty on failure).
std::vector<std::array<std::uint8_t, 4>> net_resolve_host_ipv4(const std::string& name);
// The IPv4 addresses of the machine's interfaces that are up, in the
// system's order (empty on failure).
std::vector<std::array<std::uint8_t, 4>> net_interface_ipv4_addresses();

// Fills the bytes from the system's random source; false when it fails.
bool net_random_bytes(std::span<std::uint8_t> bytes);

}  // namespace orvek
