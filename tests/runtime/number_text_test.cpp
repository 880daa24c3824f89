// Number conversions report the same texts whatever the standard library says.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fixtures/expect.h"
#include "runtime/number_text.h"

namespace {

// The out-of-range integers are each one past the largest value: 2^63, 2^64 and 2^32. stoul_text
// stops at 32 bits even where unsigned long has 64.
TEST(NumberText, ConversionFailuresCarryTheirFullTexts) {
  struct Case {
    std::function<void()> call;
    std::string error;
  };
  const Case cases[] = {
      {[] { orvek::stoll_text("abc"); }, "invalid stoll argument"},
      {[] { orvek::stoll_text("9223372036854775808"); }, "stoll argument out of range"},
      {[] { orvek::stoull_text(""); }, "invalid stoull argument"},
      {[] { orvek::stoull_text("18446744073709551616"); }, "stoull argument out of range"},
      {[] { orvek::stoul_text("x"); }, "invalid stoul argument"},
      {[] { orvek::stoul_text("4294967296"); }, "stoul argument out of range"},
      {[] { orvek::stof_text("."); }, "invalid stof argument"},
      {[] { orvek::stof_text("1e40"); }, "stof argument out of range"},
  };
  for (const Case& c : cases) EXPECT_EQ(fixtures::error_of(c.call), c.error);
}

// The used length counts the leading space: " -42x" uses 4 characters, and the x ends the number
// without an error.
TEST(NumberText, ValuesAndUsedLengths) {
  std::size_t used = 0;
  EXPECT_EQ(orvek::stoll_text(" -42x", &used), -42);
  EXPECT_EQ(used, 4u);
  // This and the next line take the largest values accepted, one below those refused above.
  EXPECT_EQ(orvek::stoull_text("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(orvek::stoul_text("4294967295"), 4294967295u);
  // 0.25 is exact in binary, so plain equality is enough.
  EXPECT_EQ(orvek::stof_text("0.25"), 0.25f);
}

}  // namespace
