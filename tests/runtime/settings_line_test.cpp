// The shared line rules of the settings files.
#include <gtest/gtest.h>

#include "runtime/settings_line.h"

namespace {

TEST(TrimWhitespace, RemovesBlanksTabsReturnsAndLineFeedsAtBothEnds) {
  struct Case {
    std::string text, trimmed;
  };
  // The last row passes an explicit length because a std::string built from a bare literal ends at
  // the first NUL; with length 2 the NUL is part of the text and has to survive.
  const Case cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"quality", "quality"},
      {"  quality = ultra \r", "quality = ultra"},
      {"\tsound_mode\t", "sound_mode"},
      {"\n\nkey\n", "key"},
      {"a \t b", "a \t b"},           // inner blanks stay
      {"\vkey\f", "\vkey\f"},         // only the four listed characters count
      {std::string("x\0", 2), std::string("x\0", 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(orvek::trim_whitespace(c.text), c.trimmed) << c.text;
}

TEST(StripSettingsComment, CutsAtTheFirstHashOrSemicolon) {
  EXPECT_EQ(orvek::strip_settings_comment("quality = ultra # best"), "quality = ultra ");
  // In "a ; b # c" the semicolon at index 2 comes first, so "a " remains; the blank before it
  // stays.
  EXPECT_EQ(orvek::strip_settings_comment("a ; b # c"), "a ");
  EXPECT_EQ(orvek::strip_settings_comment("# all comment"), "");
  EXPECT_EQ(orvek::strip_settings_comment("no comment"), "no comment");
}

}  // namespace
