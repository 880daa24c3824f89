// The address of --netplay-join: host and port, bracketed IPv6, the default
// port, and the port range 1..65535 (65536 is refused, not wrapped to 0).
#include <gtest/gtest.h>

#include "fixtures/expect.h"
#include "runtime/netplay_address.h"

namespace {

using orvek::NetplayAddress;
using orvek::parse_netplay_address;

// A host without a port gets 57341. Brackets are stripped from the stored host, so
// "[2001:db8::1]:4000" gives "2001:db8::1" and 4000; without them the last group of an IPv6
// address could not be told from a port.
TEST(NetplayAddress, HostsAndPorts) {
  const struct {
    const char* text;
    NetplayAddress address;
  } cases[] = {
      {"example.org", {"example.org", 57341}},
      {"example.org:1", {"example.org", 1}},
      {"192.0.2.7:65535", {"192.0.2.7", 65535}},
      {"[2001:db8::1]:4000", {"2001:db8::1", 4000}},
      {"[::1]", {"::1", 57341}},
      {"2001:db8::1", {"2001:db8::1", 57341}},  // several colons without brackets: the host whole
  };
  for (const auto& c : cases) EXPECT_EQ(parse_netplay_address(c.text), c.address) << c.text;
}

// 131073 is 2 * 65536 + 1: cut to 16 bits it would pass as port 1, so the range must be checked
// before the value is narrowed. "+80" is refused too, a port being digits alone.
TEST(NetplayAddress, RefusedPortsAndHosts) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"host:65536", "--netplay-join expects a port 1..65535"},
      {"host:131073", "--netplay-join expects a port 1..65535"},
      {"host:0", "--netplay-join expects a port 1..65535"},
      {"host:", "--netplay-join expects a port 1..65535"},
      {"host:12a", "--netplay-join expects a port 1..65535"},
      {"host:+80", "--netplay-join expects a port 1..65535"},
      {"[::1]:99999", "--netplay-join expects a port 1..65535"},
      {"[::1]x", "--netplay-join expects a port 1..65535"},
      {":80", "--netplay-join expects a host"},
      {"[::1", "--netplay-join expects a host"},
      {"[]:80", "--netplay-join expects a host"},
  };
  // An address that parses yields "(no error)" here, which no row expects.
  for (const auto& c : cases) EXPECT_EQ(fixtures::error_of([&] { parse_netplay_address(c.text); }), c.error) << c.text;
}

}  // namespace
