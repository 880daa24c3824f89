/*
 * Checks md5_hex against known digests, passing text in one test and a byte vector in the other.
 * The inputs cover the empty message, messages within one 64-byte block and messages that need a
 * second one.
 */
#include "assets/md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Md5, DigestsOfTheStandardTestSuite) {
  struct Case { std::string input; const char* digest; };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(orvek::md5_hex(c.input), c.digest) << '"' << c.input << '"';
}

// Padding adds one marker byte and an 8-byte length: 55 + 1 + 8 = 64 still fits one block, while
// 56 gives 65 and spills into a second.
TEST(Md5, PaddingBoundaries) {
  // Lengths around the 56-byte and 64-byte edges of the final block, checked
  // against digests computed by coreutils md5sum over runs of 'a'.
  struct Case { std::size_t length; const char* digest; };
  const Case cases[] = {
      {55, "ef1772b6dff9a122358552954ad0df65"},
      {56, "3b0c8ac703f828b04c6c197006d17218"},
      {63, "b06521f39153d618550606be297466d5"},
      {64, "014842d480b571495a4a0363793f7367"},
      {65, "c743a45e0d2e6a95cb859adae0248435"},
  };
  for (const auto& c : cases) {
    // A byte vector here, so that input type is hashed as well as std::string.
    std::vector<unsigned char> bytes(c.length, 'a');
    EXPECT_EQ(orvek::md5_hex(bytes), c.digest) << c.length;
  }
}

}  // namespace
