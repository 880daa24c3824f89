// The executable's path, process times, the monotonic clock, the user-data
// directory, path text checking and the dynamic-library shim.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "fixtures/expect.h"
#include "fixtures/scoped_env.h"
#include "platform/dynamic_library.h"
#include "platform/executable_path.h"
#include "platform/monotonic_clock.h"
#include "platform/process_times.h"
#include "platform/user_dir.h"
#include "platform/utf8_path.h"

namespace {

namespace fs = std::filesystem;

TEST(ExecutablePath, NamesThisTestProgram) {
  const std::optional<fs::path> exe = orvek::executable_path();
  ASSERT_TRUE(exe);
  EXPECT_TRUE(exe->is_absolute());
  // The expected name is that of the built test binary, so renaming the build target means
  // changing it here too.
  EXPECT_EQ(exe->filename(), "platform_tests");
  EXPECT_TRUE(fs::is_regular_file(*exe));
}

TEST(ProcessClocks, CpuSecondsGrowWithWorkAndTheClockNeverStepsBack) {
  const double cpu_before = orvek::process_cpu_seconds();
  const std::uint64_t start = orvek::monotonic_nanoseconds();
  // Volatile keeps the compiler from dropping the arithmetic, whose result nothing reads.
  volatile double sink = 0;
  std::uint64_t previous = start;
  // Spins for 50 ms of clock time instead of sleeping, because a sleeping process gains almost no
  // CPU time and the last check needs a strict increase.
  while (orvek::monotonic_nanoseconds() - start < 50'000'000) {
    for (int i = 0; i < 1000; ++i) sink = sink + std::sqrt(static_cast<double>(i));
    const std::uint64_t now = orvek::monotonic_nanoseconds();
    // Equal readings are allowed, since two calls may fall within one tick of the clock; only a
    // step back fails.
    ASSERT_GE(now, previous);
    previous = now;
  }
  EXPECT_GE(cpu_before, 0.0);
  EXPECT_GT(orvek::process_cpu_seconds(), cpu_before);
}

using fixtures::ScopedEnv;

TEST(PlatformUserDir, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string expected;  // a path, or the error text
  };
  // Null and the empty string are separate rows on purpose: either one in XDG_DATA_HOME must fall
  // back to HOME, and either one in HOME must then give the error. The row with a null HOME shows
  // that HOME is not needed when XDG_DATA_HOME is absolute.
  const Case cases[] = {
      {"/data/x", "/home/u", "/data/x/orvek"},
      {"", "/home/u", "/home/u/.local/share/orvek"},
      {nullptr, "/home/u", "/home/u/.local/share/orvek"},
      {"relative/dir", "/home/u", "/home/u/.local/share/orvek"},  // XDG: relative paths are ignored
      {"/data/x", nullptr, "/data/x/orvek"},
      {nullptr, "", "cannot locate the user-data directory (XDG_DATA_HOME/HOME unset)"},
      {nullptr, nullptr, "cannot locate the user-data directory (XDG_DATA_HOME/HOME unset)"},
  };
  for (const Case& c : cases) {
    // Both variables have to stay in scope until the directory has been asked for; they end with
    // the iteration, before the next row sets its own.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    std::string got;
    const std::string error = fixtures::error_of([&] { got = orvek::platform_user_dir().string(); });
    // error_of gives "(no error)" when nothing was thrown, so one expected column serves both
    // outcomes: the first row compares the path "/data/x/orvek", the last two compare the error
    // text.
    EXPECT_EQ(error == "(no error)" ? got : error, c.expected) << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
  }
}

TEST(PathFromUtf8, AcceptsWellFormedTextOnly) {
  struct Case {
    std::string text;
    bool valid;
  };
  // Valid and invalid rows meet at the upper limit: F4 8F BF BF is accepted and F4 90 80 80, just
  // above it, is refused. The last row shows that a good beginning does not excuse a bad byte at
  // the end.
  const Case cases[] = {
      {"", true},
      {"data/rooms", true},
      {"d\xC3\xA4ten", true},                 // two-byte form
      {"\xE2\x80\x94", true},                 // em dash
      {"\xF0\x9F\x8E\xAE", true},             // four-byte form
      {"\xF4\x8F\xBF\xBF", true},             // U+10FFFF
      {"\x80", false},                        // stray continuation byte
      {"\xC3", false},                        // truncated
      {"\xE2\x80", false},                    // truncated
      {"\xC0\xAF", false},                    // overlong '/'
      {"\xE0\x80\xAF", false},                // overlong '/'
      {"\xED\xA0\x80", false},                // surrogate
      {"\xF4\x90\x80\x80", false},            // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", false},        // five-byte form
      {"ok\xFF", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(orvek::is_valid_utf8(c.text), c.valid) << c.text;
    if (c.valid) {
      // The conversion must hand the bytes back unchanged, without normalising or replacing
      // anything.
      EXPECT_EQ(orvek::path_from_utf8(c.text).string(), c.text);
    } else {
      // Caught by hand because the error code is what counts here, not the text error_of returns.
      // Reaching ADD_FAILURE means that nothing was thrown; an exception of another type leaves
      // the test and fails it.
      try {
        orvek::path_from_utf8(c.text);
        ADD_FAILURE() << "accepted " << c.text;
      } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::illegal_byte_sequence);
      }
    }
  }
}

TEST(DynamicLibrary, FindsSymbolsAndCarriesTheLoaderText) {
  orvek::DynamicLibrary math("libm.so.6");
  const auto cosine = reinterpret_cast<double (*)(double)>(math.symbol("cos"));
  EXPECT_EQ(cosine(0.5), std::cos(0.5));
  // The message has to name the symbol, or a failed lookup could not be traced to its cause; the
  // missing library below is held to the same rule with its path.
  const std::string missing_symbol = fixtures::error_of([&] { math.symbol("orvek_no_such_symbol"); });
  EXPECT_NE(missing_symbol.find("orvek_no_such_symbol"), std::string::npos) << missing_symbol;
  const std::string missing_file = fixtures::error_of([] { orvek::DynamicLibrary("/nonexistent/libupscale.so"); });
  EXPECT_NE(missing_file.find("/nonexistent/libupscale.so"), std::string::npos) << missing_file;
  // The library must stay usable through its new owner after the move; `math` is not used again.
  orvek::DynamicLibrary moved = std::move(math);
  EXPECT_NE(moved.symbol("sin"), nullptr);
}

}  // namespace
