/*
 * Implements TCP over IPv4 on Linux sockets, with NetSocket owning the descriptor and free
 * functions working on it. A client starts a connection, waits until the socket is writable and
 * then reads the pending error; a server binds, listens and accepts. Transfers turn errno into a
 * small set of states, so that callers can tell a socket that is not ready from a closed or failed
 * one. Name lookup, interface listing and random bytes complete the set.
 */
#include "platform/net_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

namespace orvek {

namespace {

// EINPROGRESS is what a non-blocking connect reports while the handshake is still running.
bool net_socket_would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS; }

bool net_socket_option(const NetSocket& socket, int level, int name, int value) {
  return ::setsockopt(socket.descriptor(), level, name, &value, sizeof value) == 0;
}

NetIpv4Endpoint net_socket_endpoint(const sockaddr_in& address) {
  NetIpv4Endpoint endpoint;
  std::memcpy(endpoint.address.data(), &address.sin_addr.s_addr, 4);
  endpoint.port = ntohs(address.sin_port);
  return endpoint;
}

sockaddr_in net_socket_address(const NetIpv4Endpoint& endpoint) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(endpoint.port);
  std::memcpy(&address.sin_addr.s_addr, endpoint.address.data(), 4);
  return address;
}

// The resolver's list, freed on every path out.
struct NetAddrinfoFree {
  void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using NetAddrinfoList = std::unique_ptr<addrinfo, NetAddrinfoFree>;

NetAddrinfoList net_socket_resolve(const char* host, const char* port, int flags) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Fixing the socket type keeps the resolver from listing the same address once per type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = flags;
  addrinfo* list = nullptr;
  // Every lookup failure becomes an empty list, which the callers' loops walk zero times.
  if (::getaddrinfo(host, port, &hints, &list) != 0) return nullptr;
  return NetAddrinfoList(list);
}

}  // namespace

NetSocket& NetSocket::operator=(NetSocket&& other) noexcept {
  // On self-assignment close would drop the very descriptor that release is about to hand over.
  if (this != &other) {
    close();
    descriptor_ = other.release();
  }
  return *this;
}

// Gives up ownership: the caller must now close the descriptor, and a later close on this object
// does nothing.
int NetSocket::release() {
  const int descriptor = descriptor_;
  descriptor_ = -1;
  return descriptor;
}

// Ends the sending side first, then reads and discards until the peer closes too or wait_ms runs
// out. Closing with unread input would make Linux reset the connection, and the peer could lose
// data it had not read yet.
void NetSocket::close_gracefully(int wait_ms) {
  if (descriptor_ < 0) return;
  ::shutdown(descriptor_, SHUT_WR);
  // The deadline is fixed once, so a peer that keeps sending cannot prolong the wait: with 500 ms
  // allowed and 200 ms gone, the next poll gets at most 300.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  std::uint8_t sink[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd p{descriptor_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t got = ::recv(descriptor_, sink, sizeof sink, 0);
    // Zero bytes means the peer has finished sending as well, so nothing is left to drain.
    if (got == 0) break;
    if (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) break;
  }
  close();
}

void NetSocket::close() {
  // Linux frees the descriptor even when close reports EINTR: never retry.
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

std::string net_ipv4_text(const std::array<std::uint8_t, 4>& address) {
  return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." + std::to_string(address[2]) + "." +
         std::to_string(address[3]);
}

void net_startup() {}

// A failed call passes on -1, the same value that release and close leave for "no descriptor".
NetSocket net_tcp_socket() { return NetSocket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP)); }

// The pair is a connected local stream, not TCP. On failure both arguments keep what they held.
bool net_socket_pair(NetSocket& first, NetSocket& second) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
  first = NetSocket(pair[0]);
  second = NetSocket(pair[1]);
  return true;
}

bool net_set_nonblocking(const NetSocket& socket) {
  // The current flags are read first because F_SETFL replaces the whole set of status flags.
  const int flags = ::fcntl(socket.descriptor(), F_GETFL, 0);
  return flags >= 0 && ::fcntl(socket.descriptor(), F_SETFL, flags | O_NONBLOCK) == 0;
}

// Turns off Nagle's algorithm, so small writes are not held back to be merged with later ones.
bool net_set_nodelay(const NetSocket& socket) { return net_socket_option(socket, IPPROTO_TCP, TCP_NODELAY, 1); }

// Must come before the bind to have an effect on it. On Linux this option allows a port whose old
// connections are still in TIME_WAIT, while a second bind to a port with an active listener is
// still refused.
bool net_set_exclusive_address(const NetSocket& socket) {
  return net_socket_option(socket, SOL_SOCKET, SO_REUSEADDR, 1);
}

bool net_bind_any(const NetSocket& socket, std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  return ::bind(socket.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool net_listen(const NetSocket& socket, int backlog) { return ::listen(socket.descriptor(), backlog) == 0; }

// After a bind to port 0 this tells which port the system picked.
std::optional<std::uint16_t> net_local_port(const NetSocket& socket) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (::getsockname(socket.descriptor(), reinterpret_cast<sockaddr*>(&address), &size) != 0) return std::nullopt;
  return ntohs(address.sin_port);
}

// Takes one queued connection. The new socket does not inherit the listener's non-blocking mode on
// Linux, so a caller that needs it must set it on the result.
NetAccepted net_accept(const NetSocket& listener) {
  NetAccepted result;
  for (;;) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    const int descriptor =
        ::accept4(listener.descriptor(), reinterpret_cast<sockaddr*>(&address), &size, SOCK_CLOEXEC);
    if (descriptor >= 0) {
      result.status = NetStatus::ok;
      result.socket = NetSocket(descriptor);
      result.peer = net_socket_endpoint(address);
      return result;
    }
    if (errno == EINTR) continue;
    // A connection that went away while queued is nobody waiting.
    const bool gone = errno == ECONNABORTED || errno == EPROTO;
    // A vanished connection counts as would_block, so the caller simply polls again instead of
    // giving up the listener.
    result.status = net_socket_would_block(errno) || gone ? NetStatus::would_block : NetStatus::failed;
    return result;
  }
}

std::optional<NetIpv4Endpoint> net_resolve_numeric(const std::string& address, const std::string& port) {
  // The numeric flags rule out any name service query: text that is not a literal address and port
  // number gives no result.
  const NetAddrinfoList list = net_socket_resolve(address.c_str(), port.c_str(), AI_NUMERICHOST | AI_NUMERICSERV);
  for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET || entry->ai_addrlen < sizeof(sockaddr_in)) continue;
    return net_socket_endpoint(*reinterpret_cast<const sockaddr_in*>(entry->ai_addr));
  }
  return std::nullopt;
}

// On would_block, wait with net_wait_writable and then ask net_pending_error how the attempt
// ended.
NetStatus net_connect_start(const NetSocket& socket, const NetIpv4Endpoint& endpoint) {
  const sockaddr_in address = net_socket_address(endpoint);
  if (::connect(socket.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
    return NetStatus::ok;
  // An interrupted connect goes on in the background, like one under way.
  return net_socket_would_block(errno) || errno == EINTR ? NetStatus::would_block : NetStatus::failed;
}

NetStatus net_wait_writable(const NetSocket& socket, int milliseconds) {
  pollfd entry{socket.descriptor(), POLLOUT, 0};
  const int ready = ::poll(&entry, 1, milliseconds);
  // A signal ends the wait early and looks like a timeout, so would_block may come back before the
  // given time has passed.
  if (ready < 0) return errno == EINTR ? NetStatus::would_block : NetStatus::failed;
  if (ready == 0) return NetStatus::would_block;
  // A refused connection shows as POLLERR or POLLHUP: the pending error says which.
  return NetStatus::ok;
}

// Zero means no error is pending, which after a finished connect means it succeeded. Reading
// SO_ERROR also clears it, so a second call does not repeat the answer.
int net_pending_error(const NetSocket& socket) {
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(socket.descriptor(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno != 0 ? errno : EIO;
  return error;
}

NetTransfer net_send(const NetSocket& socket, std::span<const std::uint8_t> bytes) {
  for (;;) {
    // MSG_NOSIGNAL makes a broken connection an EPIPE result; otherwise SIGPIPE would by default
    // end the process. The count may be less than asked, and the caller has to send the rest.
    const ssize_t sent = ::send(socket.descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent >= 0) return {NetStatus::ok, static_cast<std::size_t>(sent)};
    if (errno == EINTR) continue;
    // The peer is gone (it reset the connection or shut it down).
    if (errno == EPIPE || errno == ECONNRESET) return {NetStatus::closed, 0};
    return {net_socket_would_block(errno) ? NetStatus::would_block : NetStatus::failed, 0};
  }
}

// The buffer must not be empty: a zero-length read also returns 0 and would be taken for a closed
// connection.
NetTransfer net_recv(const NetSocket& socket, std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t received = ::recv(socket.descriptor(), buffer.data(), buffer.size(), 0);
    if (received > 0) return {NetStatus::ok, static_cast<std::size_t>(received)};
    if (received == 0) return {NetStatus::closed, 0};
    if (errno == EINTR) continue;
    // A peer that ended with unread data resets the connection: it closed it all the same.
    if (errno == ECONNRESET) return {NetStatus::closed, 0};
    return {net_socket_would_block(errno) ? NetStatus::would_block : NetStatus::failed, 0};
  }
}

std::optional<std::string> net_host_name() {
  char name[256] = {};
  // The last byte is held back, so the zeroed array still ends the text if the name fills the
  // rest.
  if (::gethostname(name, sizeof name - 1) != 0) return std::nullopt;
  return std::string(name);
}

std::vector<std::array<std::uint8_t, 4>> net_resolve_host_ipv4(const std::string& name) {
  std::vector<std::array<std::uint8_t, 4>> addresses;
  const NetAddrinfoList list = net_socket_resolve(name.c_str(), nullptr, 0);
  for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET || entry->ai_addrlen < sizeof(sockaddr_in)) continue;
    addresses.push_back(net_socket_endpoint(*reinterpret_cast<const sockaddr_in*>(entry->ai_addr)).address);
  }
  return addresses;
}

std::vector<std::array<std::uint8_t, 4>> net_interface_ipv4_addresses() {
  std::vector<std::array<std::uint8_t, 4>> addresses;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return addresses;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // An interface can be listed without an address, hence the null check before the family is
    // read.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    // Interfaces that are down are skipped; loopback passes this test and stays in the result.
    if ((entry->ifa_flags & IFF_UP) == 0) continue;
    addresses.push_back(net_socket_endpoint(*reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)).address);
  }
  ::freeifaddrs(list);
  return addresses;
}

bool net_random_bytes(std::span<std::uint8_t> bytes) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // getrandom may deliver less than requested, so each round asks for the remainder: 256 of 1000
    // bytes leaves 744. On failure the front of the buffer may already be overwritten.
    const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace orvek
