// orvek-runtime as a process on the sample tree with its menu data: a tree
// that lacks a piece of it, or holds a damaged one, does not start; RM_0030's
// room message reveals its first page and waits for a key; RM_0031's timed
// event shows its countdown, and a replay's pause dims the frame under the
// title and the hint (judged by pause_check.py with PIL); the exchange screen
// over a message file whose names fan out still draws within a 30 Hz tick.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/sample_messages.h"
#include "fixtures/tim2.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

// Two tests swap files of the tree for a run.
class MenuProcess : public processtest::SampleTreeSuite<::testing::Test, true> {};

TEST_F(MenuProcess, TreesWithoutAPieceOfTheMenuDataDoNotStart) {
  const fs::path tree = MenuProcess::tree();
  const fs::path messages = tree / "files/SYSMES.ALD", bundle = tree / "archives/ITEM1/0145.bin";
  const fs::path font = tree / "textures/fonts/0002.tga";
  const std::string missing =
      std::filesystem::filesystem_error("file_size", messages, std::make_error_code(std::errc::no_such_file_or_directory))
          .what();
  const std::string no_bundle =
      std::filesystem::filesystem_error("file_size", bundle, std::make_error_code(std::errc::no_such_file_or_directory))
          .what();
  fixtures::ByteWriter past;
  past.u32(100).u32(0);  // the second table said to lie past the 8-byte file
  fixtures::ByteWriter no_count;
  no_count.u32(0).u32(0);  // the system table's count at 8, outside
  const struct {
    const char* name;
    fs::path piece;
    std::function<void(const fs::path&)> damage;  // none: the piece is removed
    std::string error;
  } rows[] = {
      {"no message file", messages, nullptr, missing},
      {"a message file above 4 MiB", messages,
       [](const fs::path& p) { fs::resize_file(p, 0x400001); }, "asset exceeds size limit: " + messages.string()},
      {"a message file of two bytes", messages, [](const fs::path& p) { fixtures::write_file(p, {1, 2}); },
       "binary field outside asset: offset 0, bytes 4, asset size 2"},
      {"a first word past the file", messages, [&](const fs::path& p) { fixtures::write_file(p, past.bytes()); },
       "binary field outside asset: offset 100, bytes 0, asset size 8"},
      {"no room for the system table's count", messages,
       [&](const fs::path& p) { fixtures::write_file(p, no_count.bytes()); },
       "binary field outside asset: offset 8, bytes 4, asset size 8"},
      {"no menu bundle", bundle, nullptr, no_bundle},
      {"a menu bundle above 8 MiB", bundle, [](const fs::path& p) { fs::resize_file(p, 0x800001); },
       "asset exceeds size limit: " + bundle.string()},
      {"a menu bundle of three bytes", bundle, [](const fs::path& p) { fixtures::write_file(p, {1, 2, 3}); },
       "binary field outside asset: offset 0, bytes 32, asset size 3"},
      {"an empty menu bundle", bundle, [](const fs::path& p) { fixtures::write_file(p, fixtures::stage_bundle_end()); },
       "invalid vector subscript"},
      {"a font page missing", font, nullptr, "missing cooked font atlas under " + (tree / "textures/fonts").string()},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const fs::path kept = r.piece.string() + ".kept";
    fs::copy_file(r.piece, kept);
    if (r.damage) r.damage(r.piece);
    else fs::remove(r.piece);
    const ProgramResult run = run_in_game({"--frames", "1"});
    fs::remove(r.piece);
    fs::rename(kept, r.piece);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Native runtime error: " + r.error + "\n"), std::string::npos) << run.err;
  }
  // The pieces back in place, the tree starts again.
  EXPECT_EQ(run_in_game({"--frames", "1"}).status, 0);
}

TEST_F(MenuProcess, TheRoomMessageRevealsItsFirstPageAndWaitsForAKey) {
  const fs::path state = dir_->path() / "message.json";
  const ProgramResult r = run_in_game({"--room", "RM_0030.RDX", "--frames", "40", "--state", state.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const ProgramResult json = processtest::read_state(
      "import json, sys\n"
      "s = json.load(open(sys.argv[1]))\n"
      "print(s['dialog_open'], s['dialog_index'], repr(s['dialog_text']), s['dialog_choices'], s['dialog_choosing'],"
      " s['dialog_turnable'], s['dialog_closable'])",
      state);
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "True 2 'Sample text.' 0 False True False\n");
}

TEST_F(MenuProcess, TheCountdownShowsAndThePauseDimsTheFrame) {
  const fs::path d = dir_->path();
  fixtures::write_text_file(d / "pause.txt", "20 pause\n");
  const ProgramResult running =
      run_in_game({"--room", "RM_0031.RDX", "--frames", "20", "--screenshot", (d / "running.bmp").string()});
  ASSERT_EQ(running.status, 0) << running.err;
  const ProgramResult paused = run_in_game({"--room", "RM_0031.RDX", "--frames", "30", "--replay",
                                            (d / "pause.txt").string(), "--screenshot", (d / "paused.bmp").string()});
  ASSERT_EQ(paused.status, 0) << paused.err;
  // 2700 sixtieths, 2 a tick for 20 ticks; red below 900.
  const ProgramResult judged = fixtures::run_program(
      processtest::kPython, {std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/pause_check.py", tree().string(),
                             (d / "running.bmp").string(), (d / "paused.bmp").string(), "2660", "900"});
  EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
}

TEST_F(MenuProcess, TheExchangeScreenOverFanningNamesKeepsThirtyHertz) {
  const fs::path messages = tree() / "files/SYSMES.ALD", kept = messages.string() + ".kept";
  fs::rename(messages, kept);
  fixtures::write_file(messages, fixtures::fanout_message_file());
  const fs::path d = dir_->path();
  fixtures::write_text_file(d / "trade.txt", "5 trade\n");
  const ProgramResult r = run_in_game({"--room", "RM_0120.RDX", "--player2", "npc", "--frames", "60", "--replay",
                                       (d / "trade.txt").string(), "--state", (d / "fanout.json").string()});
  fs::remove(messages);
  fs::rename(kept, messages);
  ASSERT_EQ(r.status, 0) << r.err;
  const ProgramResult json =
      processtest::read_state("import json, sys\nprint(json.load(open(sys.argv[1]))['trade_open'])", d / "fanout.json");
  EXPECT_EQ(json.out, "True\n");
  // The frame's content (the exchange screen, every frame a name under the
  // cursor) in milliseconds per frame.
  const std::size_t at = r.out.find("Draw: content ");
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_LT(std::stod(r.out.substr(at + 14)), 1000.0 / 30) << r.out.substr(at, 80);
  EXPECT_NE(r.err.find("Message text: item names expand past"), std::string::npos) << r.err;
}

}  // namespace
