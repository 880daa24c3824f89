// The state document's text forms judged by Python (json_quote against
// json.loads, floats against '%g' % numpy.float32), its writes through a
// temporary and a rename, and the autodump of the control lines.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_enemy01.h"
#include "host_support.h"
#include "process_support.h"
#include "runtime/control_script.h"
#include "assets/json_text.h"
#include "assets/room_source.h"
#include "runtime/state_dump.h"

namespace {

using namespace orvek;
namespace fs = std::filesystem;

TEST(StateDocument, JsonQuoteEscapesOnlyWhatJsonNeeds) {
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"\t\"\\", "\"\\u0009\\\"\\\\\""},
      {"a\rb", "\"a\\u000db\""},
      {"line\nnext", "\"line\\nnext\""},
      {std::string("\x7f", 1), "\"\x7f\""},
      {"gr\xc3\xbc\xc3\x9f", "\"gr\xc3\xbc\xc3\x9f\""},
      {std::string("\0x", 2), "\"\\u0000x\""},
      {"", "\"\""},
  };
  fixtures::TempDir dir;
  std::ofstream texts(dir / "texts.bin", std::ios::binary);
  for (const auto& c : cases) {
    EXPECT_EQ(json_quote(c.text), c.quoted) << c.quoted;
    // One literal per line works as a format only because json_quote escapes line feeds; a raw one
    // would split "line\nnext" into two broken literals. The reader drops the empty piece after
    // the last line feed.
    texts << json_quote(c.text) << '\n';
  }
  // Closing flushes the stream, so Python sees the whole file.
  texts.close();
  // Python reads every literal back to the text it came from.
  const fixtures::ProgramResult read = fixtures::run_program(
      processtest::kPython,
      {"-c",
       "import json, sys\n"
       "for line in open(sys.argv[1], 'rb').read().split(b'\\n')[:-1]:\n"
       "    print(json.loads(line.decode('utf-8')).encode('utf-8').hex())",
       (dir / "texts.bin").string()});
  ASSERT_EQ(read.status, 0) << read.err;
  std::string want;
  for (const auto& c : cases) {
    // The expected output is the hex of each original text, so NUL and control bytes compare as
    // plain digits. The cast matters where char is signed: 0xc3 would otherwise widen to ffffffc3
    // and be cut to "ff". The empty text gives an empty line.
    for (const char ch : c.text) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(ch));
      want += hex;
    }
    want += '\n';
  }
  EXPECT_EQ(read.out, want);
}

TEST(StateDocument, FloatsAreGOfTheSinglePrecisionValueAndNullWhenNotFinite) {
  // The values sit where formatting changes: %g keeps 0.0001 in fixed form but turns 1e-5 and 1e6
  // to exponents, 16777217 has no float of its own and rounds to 16777216, and 1e-45 is the
  // smallest subnormal.
  const std::vector<float> values = {1e6f,      0.0001f,   1e-5f,      -0.0f,   0.5f,     -3.25f, 123456789.0f,
                                     0.1f,      1.0f / 3,  16777217.0f, 1e-45f,  3.4e38f,  0.0f,   -1e-4f,
                                     std::numeric_limits<float>::quiet_NaN(),  std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity()};
  fixtures::TempDir dir;
  std::ofstream bits(dir / "bits.txt");
  std::string ours;
  for (const float v : values) {
    // The bit pattern goes over as an integer, so Python rebuilds exactly the same float,
    // including the sign of zero, with no decimal conversion in between that could hide a rounding
    // error.
    bits << std::bit_cast<std::uint32_t>(v) << '\n';
    // Each line holds the six-digit and the nine-digit form: 0.1f gives "0.1 0.100000001". A value
    // that is not finite gives "null null".
    ours += json_float(v) + ' ' + json_float9(v) + '\n';
  }
  bits.close();
  const fixtures::ProgramResult judged = fixtures::run_program(
      processtest::kPython,
      {"-c",
       "import math, struct, sys, numpy\n"
       "for line in open(sys.argv[1]):\n"
       "    v = numpy.float32(struct.unpack('<f', struct.pack('<I', int(line)))[0])\n"
       "    print('null null' if not math.isfinite(v) else '%g %.9g' % (v, v))",
       (dir / "bits.txt").string()});
  ASSERT_EQ(judged.status, 0) << judged.err;
  EXPECT_EQ(ours, judged.out);
  EXPECT_EQ(json_float(1e6f), "1e+06");
  EXPECT_EQ(json_float(-0.0f), "-0");
}

TEST(StateDocument, DumpsReplaceTheirFileThroughATemporary) {
  fixtures::TempDir dir;
  auto host = hosttest::records_host();
  Host& h = *host;
  const fs::path path = dir / "state.json";
  fixtures::write_text_file(path, "old");
  // write_state_json replaces a file that is already there, whereas write_state_dump, further
  // down, refuses the same path.
  write_state_json(h, path);
  EXPECT_NE(fixtures::read_text_file(path), "old");
  EXPECT_FALSE(fs::exists(dir / "state.json.tmp"));
  const fixtures::ProgramResult parsed = processtest::read_state("import json, sys\njson.load(open(sys.argv[1]))", path);
  EXPECT_EQ(parsed.status, 0) << parsed.err;

  // A folder in the file's place: the rename fails and the temporary goes.
  fs::create_directories(dir / "busy.json" / "inside");
  EXPECT_NE(fixtures::error_of([&] { write_state_json(h, dir / "busy.json"); }).find("rename"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "busy.json.tmp"));
  // A link in the temporary's place is refused, never followed.
  fixtures::write_text_file(dir / "target.txt", "keep");
  // The link has the name the temporary would get, the output name plus ".tmp". Opening it for
  // plain writing would overwrite target.txt, so the text "keep" shows that nothing went through
  // it.
  fs::create_symlink(dir / "target.txt", dir / "linked.json.tmp");
  EXPECT_EQ(fixtures::error_of([&] { write_state_json(h, dir / "linked.json"); }), "cannot create state output");
  EXPECT_EQ(fixtures::read_text_file(dir / "target.txt"), "keep");
  // --state never replaces anything.
  EXPECT_EQ(fixtures::error_of([&] { write_state_dump(h, path); }), "state output already exists");
  // Nothing exists at this path, so the check for an existing output passes and the failure comes
  // from creating the file in a folder that is not there.
  EXPECT_EQ(fixtures::error_of([&] { write_state_dump(h, dir / "missing" / "x.json"); }), "cannot create state output");
}

TEST(StateDocument, AutodumpWritesEveryIntervalBesideTheControlFile) {
  fixtures::TempDir dir;
  auto host = hosttest::records_host();
  Host& h = *host;
  const struct {
    const char* line;
    const char* error;
  } refused[] = {{" autodump", "autodump needs --control"},
                 {" autodump x", "autodump needs --control"},
                 {" autodump -1", "autodump needs --control"},
                 {" autodump 5 ../up", "autodump needs --control"}};
  // With a control path set, the refusals below can only come from the lines themselves: no
  // interval, one that is not a number, a negative one, and a name that leads out of the folder.
  // All share their message with the case of no control path, tried after the loop.
  h.control.path = dir / "control.txt";
  for (const auto& r : refused)
    EXPECT_EQ(fixtures::error_of([&] { run_control_command(h, r.line); }), r.error) << r.line;
  h.control.path.clear();
  EXPECT_EQ(fixtures::error_of([&] { run_control_command(h, " autodump 1"); }), "autodump needs --control");

  h.control.path = dir / "control.txt";
  // The first dump falls due at the current tick, not one interval later: set at tick 10 with
  // interval 3, it writes at 10, 13, 16 and 19.
  h.control.current_tick = 10;
  run_control_command(h, " autodump 3 every");
  EXPECT_EQ(h.control.autodump_due, 10u);
  // A failing line and the autodump of the same tick both happen.
  h.control.deferred.emplace(10, " bogus");
  testing::internal::CaptureStderr();
  std::vector<std::uint32_t> written;
  for (std::uint32_t t = 10; t < 20; ++t) {
    // Removing the file before each tick makes its presence afterwards mean that this very tick
    // wrote it.
    fs::remove(dir / "every.json");
    run_deferred_control(h, t);
    if (fs::exists(dir / "every.json")) written.push_back(t);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Control: unknown replay action: bogus\n");
  EXPECT_EQ(written, (std::vector<std::uint32_t>{10, 13, 16, 19}));
  EXPECT_FALSE(fs::exists(dir / "every.json.tmp"));
  run_control_command(h, " autodump 0");
  fs::remove(dir / "every.json");
  run_deferred_control(h, 30);
  EXPECT_FALSE(fs::exists(dir / "auto.json")) << "0 stops it";

  // A folder that cannot take the dump: the message, and the run goes on.
  h.control.path = dir / "gone" / "control.txt";
  // The interval counts from this tick, so the dump is due in the same call that runs the deferred
  // line for tick 40. Both outcomes are then checked: one message on the error stream, and the
  // forward key held despite the failed dump.
  h.control.current_tick = 40;
  run_control_command(h, " autodump 1");
  h.control.deferred.emplace(40, " keys forward");
  testing::internal::CaptureStderr();
  run_deferred_control(h, 40);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Control: autodump: cannot create state output\n");
  EXPECT_EQ(h.control.input.forward, 1);
}

// The suite's folder and sample tree are shared by the tests below, so those that write files work
// in subfolders of their own, "poll" and "layout".
class StateDocumentProcess : public processtest::SampleTreeSuite<> {};

// The script gets the runtime, the tree and a folder to work in, and its exit status is the
// verdict; its output is shown only on failure.
TEST_F(StateDocumentProcess, APollerNeverReadsABrokenAutodump) {
  fs::create_directories(dir_->path() / "poll");
  const fixtures::ProgramResult checked = fixtures::run_program(
      processtest::kPython, {std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/autodump_check.py", processtest::kRuntime,
                             tree().string(), (dir_->path() / "poll").string()});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

// A --state file whose folder does not exist ends the run through the error
// path once the run is over, and nothing is left behind.
TEST_F(StateDocumentProcess, AStateFileThatCannotBeMadeEndsTheRun) {
  // The folder is deliberately not created. Exit status 1 with the message at the very end of the
  // error stream shows how the run ended, and the room name on standard output shows that it got
  // as far as playing.
  const fs::path missing = dir_->path() / "no-such-folder";
  const fixtures::ProgramResult run = run_in_game({"--frames", "5", "--state", (missing / "state.json").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.ends_with("Native runtime error: cannot create state output\n")) << run.err;
  EXPECT_NE(run.out.find("RM_0000.RDX"), std::string::npos) << "the run itself happened: " << run.out;
  EXPECT_FALSE(fs::exists(missing));
}

// Documents of the runtime itself, each judged by a Python reader typed from
// the document's tables: key order and kind of every key, spacing, the 1/0
// arrays and the two duplicate keys, and the values a run without a room
// gives.
TEST_F(StateDocumentProcess, EveryDocumentHasTheWholeLayout) {
  const fs::path work = dir_->path() / "layout";
  fs::create_directories(work);
  // Each control line starts with the tick it runs at, so the inventory request at tick 5 leaves
  // the "status" row, 20 frames long, time to act on it before the dump.
  fixtures::write_text_file(work / "inventory.txt", "0 position 0 0 -100 0\n5 inventory\n");
  const struct {
    std::string name;
    std::vector<std::string> args;  // empty first word: not in the game
    std::vector<std::string> cases;
  } rows[] = {
      {"title", {"", "--frames", "5"}, {"no-room", "title"}},
      {"rm0010", {"--room", "RM_0010.RDX", "--frames", "30"}, {"room"}},
      {"family01",
       {"--room", orvek::room_file_name(fixtures::kSampleEnemy01Room), "--enemy-ai", "on", "--frames", "60"},
       {"room", "enemies"}},
      {"partner", {"--room", "RM_0000.RDX", "--player2", "npc", "--frames", "30"}, {"room", "partner"}},
      {"status", {"--frames", "20", "--control", (work / "inventory.txt").string()}, {"room", "status"}},
      {"terminal", {"--room", "RM_0021.RDX", "--frames", "40"}, {"room", "terminal"}},
  };
  for (const auto& row : rows) {
    const fs::path state = work / (row.name + ".json");
    std::vector<std::string> args = row.args;
    fixtures::ProgramResult run;
    // The empty word is only a marker and must be erased before the call, or the runtime would
    // receive it as an argument. This row then passes the data, user folder and headless options
    // itself instead of going through run_in_game. Every row needs at least one argument, since
    // front() on an empty vector is undefined.
    if (args.front().empty()) {
      args.erase(args.begin());
      std::vector<std::string> all{"--data", tree().string(), "--user-dir", (work / "user").string(), "--headless"};
      all.insert(all.end(), args.begin(), args.end());
      all.insert(all.end(), {"--state", state.string()});
      run = fixtures::run_program(processtest::kRuntime, all);
    } else {
      args.insert(args.end(), {"--state", state.string()});
      run = run_in_game(args);
    }
    // A failed run leaves no dump worth checking, so this stops the test, while a failed check
    // below lets the remaining rows run.
    ASSERT_EQ(run.status, 0) << row.name << "\n" << run.err;
    std::vector<std::string> check{std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/state_document_check.py",
                                   state.string()};
    // The case names follow the dump's path as further arguments and tell the checker which parts
    // to expect, such as "room" and "enemies" for the "family01" row.
    check.insert(check.end(), row.cases.begin(), row.cases.end());
    const fixtures::ProgramResult checked = fixtures::run_program(processtest::kPython, check);
    EXPECT_EQ(checked.status, 0) << row.name << "\n" << checked.out << checked.err;
  }
}

}  // namespace
