/*
 * Stores a guest's rejoin key as two lines of text: "address:port", then the key with two hex
 * digits per byte. Reading rebuilds the first line from the wanted host and accepts the file only
 * if it matches exactly, so writer and reader must share rejoin_key_host_line.
 */
#include "runtime/netplay_rejoin_key.h"

#include <iostream>

#include "platform/replace_file.h"
#include "platform/user_file.h"

namespace orvek {

namespace {

constexpr const char* kRejoinKeyFile = "netplay-rejoin.key";
constexpr const char* kRejoinKeyTemporary = "netplay-rejoin.key.tmp";
constexpr char kRejoinKeyHex[] = "0123456789abcdef";

std::string rejoin_key_host_line(const std::string& address, std::uint16_t port) {
  return address + ":" + std::to_string(port);
}

// Only the lower-case digits the writer uses are known; "A" gives -1 and spoils the key.
int rejoin_key_nibble(char c) {
  for (int i = 0; i < 16; ++i)
    if (kRejoinKeyHex[i] == c) return i;
  return -1;
}

}  // namespace

void keep_netplay_rejoin_key(const std::filesystem::path& user_dir, const NetplaySetup& setup) {
  std::string text = rejoin_key_host_line(setup.address, setup.port) + "\n";
  for (const std::uint8_t byte : setup.rejoin_key) {
    // High half first: 0xa7 becomes "a7".
    text += kRejoinKeyHex[byte >> 4];
    text += kRejoinKeyHex[byte & 15];
  }
  text += "\n";
  const std::filesystem::path path = user_dir / kRejoinKeyFile;
  // A failure here must not end a session that is already connected, so it is caught.
  try {
    std::filesystem::create_directories(user_dir);
    replace_file(path, user_dir / kRejoinKeyTemporary, text);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  } catch (const std::exception& e) {
    std::cerr << "Netplay: cannot keep the rejoin key: " << e.what() << '\n';
  }
}

std::optional<NetplayRejoinKey> kept_netplay_rejoin_key(const std::filesystem::path& user_dir,
                                                        const std::string& address, std::uint16_t port) {
  const UserFileRead read = read_user_file(user_dir / kRejoinKeyFile, 256);
  if (read.status != UserFileStatus::read) return std::nullopt;
  const std::string expected = rejoin_key_host_line(address, port) + "\n";
  const std::string& text = read.text;
  // The exact size is checked first, which keeps the indexing below inside the text. For
  // "host:57341" the first line takes 11 characters with its newline, so the digits start at index
  // 11.
  if (text.size() != expected.size() + 2 * kNetplayRejoinKeySize + 1 || text.compare(0, expected.size(), expected) != 0 ||
      text.back() != '\n')
    return std::nullopt;
  NetplayRejoinKey key{};
  for (std::size_t i = 0; i < key.size(); ++i) {
    const int high = rejoin_key_nibble(text[expected.size() + 2 * i]);
    const int low = rejoin_key_nibble(text[expected.size() + 2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    key[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return key;
}

void forget_netplay_rejoin_key(const std::filesystem::path& user_dir) {
  // With an error_code, remove does not throw, and the outcome is ignored: a file that is already
  // gone is fine.
  std::error_code error;
  std::filesystem::remove(user_dir / kRejoinKeyFile, error);
}

}  // namespace orvek
