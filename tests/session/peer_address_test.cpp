// Peer addresses and the seven-word address phrase: the worked example both
// ways, the word table, the refusals, and this machine's own address.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "fixtures/expect.h"
#include "session/peer_address.h"

namespace {

using orvek::PeerAddress;

// Checks the conversion between an IPv4 address with port and a phrase of seven words: four words
// for the address bytes, two for the port with its high byte first, and one for a check byte over
// those six. Both directions accept either form of text, so most inputs go through
// parse_peer_address and address_phrase alike. This example anchors the rest: 57341 is 0xDFFD,
// which gives northwolf (0xDF) and wildrain (0xFD).
const char kPeerExamplePhrase[] = "greenwolf amberbird amberbird amberbrook northwolf wildrain lonefox";

TEST(PeerAddress, TheExampleBothWays) {
  EXPECT_EQ(orvek::address_phrase("127.0.0.1:57341"), kPeerExamplePhrase);
  EXPECT_EQ(orvek::address_phrase("127.0.0.1"), kPeerExamplePhrase);
  // Letter case is ignored, and a run of blanks, tabs, newlines or hyphens counts as one
  // separator, so " - " adds no empty word. Turning a phrase into a phrase yields the normal
  // spelling.
  for (const char* text : {kPeerExamplePhrase, "GreenWolf-amberbird-amberbird-amberbrook-northwolf-wildrain-lonefox",
                           "  GREENWOLF amberbird\tAmberBird amberbrook-northwolf  wildrain - lonefox\n"}) {
    EXPECT_EQ(orvek::parse_peer_address(text), (PeerAddress{"127.0.0.1", 57341})) << text;
    EXPECT_EQ(orvek::address_phrase(text), kPeerExamplePhrase) << text;
  }
}

TEST(PeerAddress, WordsAreAdjectiveAndNounOfTheNibbles) {
  std::set<std::string> words;
  for (int b = 0; b < 256; ++b) words.insert(orvek::address_phrase_word(static_cast<std::uint8_t>(b)));
  // A set drops duplicates, so 256 entries prove that no two bytes share a word and a phrase can
  // be read back unambiguously.
  EXPECT_EQ(words.size(), 256u);
  EXPECT_EQ(orvek::address_phrase_word(0), "amberbird");
  EXPECT_EQ(orvek::address_phrase_word(255), "wildwolf");
  // The high nibble picks the adjective and the low nibble the noun: 0x7F is green (7) and wolf
  // (15), 0xB6 is lone (11) and fox (6).
  EXPECT_EQ(orvek::address_phrase_word(0x7F), "greenwolf");
  EXPECT_EQ(orvek::address_phrase_word(0xB6), "lonefox");
  EXPECT_EQ(orvek::address_phrase_word(0x91), "jadebrook");
}

TEST(PeerAddress, PhrasesRoundTripEveryAddress) {
  // The check byte by the rule: h = 90, then h = (h * 33 + b) mod 256.
  const auto check = [](std::vector<int> bytes) {
    int h = 90;
    for (const int b : bytes) h = (h * 33 + b) % 256;
    return h;
  };
  // Ports 1 and 256 each leave one port byte zero, so swapped high and low bytes would be noticed.
  for (const auto& [address, port] : std::vector<std::pair<std::string, int>>{
           {"10.0.0.5", 1}, {"192.168.1.20", 57341}, {"255.255.255.255", 65535}, {"0.0.0.0", 256}}) {
    const std::string text = address + ":" + std::to_string(port);
    const std::string phrase = orvek::address_phrase(text);
    EXPECT_EQ(orvek::parse_peer_address(phrase), (PeerAddress{address, static_cast<std::uint16_t>(port)})) << phrase;
    std::vector<int> bytes;
    for (std::size_t start = 0, dot; start <= address.size(); start = dot + 1) {
      dot = address.find('.', start);
      // The last octet has no dot after it. Ending it at size() makes the next start size() + 1,
      // which stops the loop.
      if (dot == std::string::npos) dot = address.size();
      bytes.push_back(std::stoi(address.substr(start, dot - start)));
    }
    bytes.push_back(port >> 8);
    bytes.push_back(port & 255);
    EXPECT_TRUE(phrase.ends_with(" " + orvek::address_phrase_word(static_cast<std::uint8_t>(check(bytes))))) << phrase;
  }
}

TEST(PeerAddress, RefusalsNameTheBrokenRule) {
  struct Case {
    const char* text;
    const char* error;
  };
  // In these rows a text with a dot gets the address and port errors, and one without gets the
  // phrase errors. Too few words have their own message, while an eighth word or an unknown one is
  // an invalid phrase. A malformed port differs from one out of range: 123456 has too many digits,
  // 99999 is merely too large.
  const Case cases[] = {
      {"", "Address phrase needs seven words"},
      {"   ", "Address phrase needs seven words"},
      {"greenwolf amberbird", "Address phrase needs seven words"},
      {"localhost:57341", "Invalid address phrase"},
      {"greenwolf amberbird amberbird amberbrook northwolf wildrain lonefox lonefox", "Invalid address phrase"},
      {"greenwolf amberbird amberbird amberbrook northwolf wildrain lonefoxes", "Invalid address phrase"},
      {"greenwolf amberbird amberbird amberbird northwolf wildrain lonefox", "Address phrase checksum differs"},
      {"10.0.0.5:", "Invalid port"},
      {"10.0.0.5:123456", "Invalid port"},
      {"10.0.0.5:80:1", "Invalid port"},
      {"10.0.0.5:+80", "Invalid port"},
      {"10.0.0.5: 80", "Invalid port"},
      {"10.0.0.5:99999", "Use an IPv4 address and port"},
      {"10.0.0.5:0", "Use an IPv4 address and port"},
      {"10.0.0.256", "Use an IPv4 address and port"},
      {"10.0.0", "Use an IPv4 address and port"},
      {"10.0.0.5.6", "Use an IPv4 address and port"},
      {"10..0.5", "Use an IPv4 address and port"},
      {"host.example:80", "Use an IPv4 address and port"},
      {"[::1]:80", "Invalid address phrase"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fixtures::error_of([&] { orvek::parse_peer_address(c.text); }), c.error) << c.text;
    EXPECT_EQ(fixtures::error_of([&] { orvek::address_phrase(c.text); }), c.error) << c.text;
  }
  // Port 0 passes the word and check steps and is then refused.
  const std::string port_zero = orvek::address_phrase_word(10) + " amberbird amberbird " +
                                orvek::address_phrase_word(5) + " amberbird amberbird ";
  int h = 90;
  for (const int b : {10, 0, 0, 5, 0, 0}) h = (h * 33 + b) % 256;
  EXPECT_EQ(fixtures::error_of([&] { orvek::parse_peer_address(port_zero + orvek::address_phrase_word(static_cast<std::uint8_t>(h))); }),
            "Use an IPv4 address and port");
  // A missing port means 57341. Leading zeros are allowed within five digits, so 00080 is 80.
  EXPECT_EQ(orvek::parse_peer_address("10.0.0.5"), (PeerAddress{"10.0.0.5", 57341}));
  EXPECT_EQ(orvek::parse_peer_address("10.0.0.5:00080"), (PeerAddress{"10.0.0.5", 80}));
}

TEST(PeerAddress, TheLocalAddressIsOneOfTheInterfaces) {
  // The non-loopback IPv4 addresses that `ip -4 addr` lists.
  std::set<std::string> listed;
  if (FILE* pipe = ::popen("ip -4 -o addr show 2>/dev/null", "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
      const std::string text = line;
      const std::size_t inet = text.find(" inet ");
      if (inet == std::string::npos) continue;
      const std::size_t start = inet + 6, slash = text.find('/', start);
      const std::string address = text.substr(start, slash - start);
      if (!address.starts_with("127.")) listed.insert(address);
    }
    ::pclose(pipe);
  }
  const std::string local = orvek::local_ipv4_addresses();
  // With no other address listed the loopback is expected. Otherwise any listed one will do, since
  // a machine can have several.
  if (listed.empty()) {
    EXPECT_EQ(local, "127.0.0.1");
  } else {
    EXPECT_TRUE(listed.contains(local)) << local;
  }
  EXPECT_NO_THROW(orvek::parse_peer_address(local));
}

}  // namespace
