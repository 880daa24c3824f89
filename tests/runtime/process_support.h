#pragma once
// For the runtime's process tests: the sample disc exported once per suite
// into a temporary tree, orvek-runtime run headless in the game on it, and
// the state dump read by Python's json module.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"

namespace processtest {

inline const std::string kRuntime = std::string(ORVEK_BIN_DIR) + "/orvek-runtime";
inline const std::string kAssets = std::string(ORVEK_BIN_DIR) + "/orvek-assets";
inline const char* const kPython = "/usr/bin/python3";

// Exports the build's sample disc with orvek-assets into root/tree.
inline void export_sample_tree(const std::filesystem::path& root) {
  const fixtures::ProgramResult exported =
      fixtures::run_program(kAssets, {ORVEK_SAMPLE_DISC_DIR, (root / "tree").string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
}

// orvek-runtime on the data tree with the user directory, headless and
// started in the game, then `args`.
inline fixtures::ProgramResult run_in_game(const std::filesystem::path& tree, const std::filesystem::path& user,
                                           const std::vector<std::string>& args) {
  std::vector<std::string> all{"--data", tree.string(), "--user-dir", user.string(), "--headless", "--in-game"};
  all.insert(all.end(), args.begin(), args.end());
  return fixtures::run_program(kRuntime, all);
}

// Python's `script` run on the state dump at `state` (sys.argv[1]).
inline fixtures::ProgramResult read_state(const std::string& script, const std::filesystem::path& state) {
  return fixtures::run_program(kPython, {"-c", script, state.string()});
}

// The control file of a run that dumps the state every 30 ticks from tick 1,
// as "t<tick>.json" beside it in `folder`, followed by the control lines
// `more`; returns the file.
inline std::filesystem::path write_dump_control(const std::filesystem::path& folder, int frames,
                                                const std::string& more = "") {
  std::filesystem::create_directories(folder);
  std::string control;
  for (int t = 1; t <= frames; t += 30) control += std::to_string(t) + " dump t" + std::to_string(t) + "\n";
  fixtures::write_text_file(folder / "control.txt", control + more);
  return folder / "control.txt";
}

// Python's `script` over the dumps of such a run in `folder`, read in tick
// order as `dumps` (a list of (tick, document)); `works(d)` lists a
// document's entries of enemy family `identity` by index, and `own_gaps(d)`
// the enemy gaps of the document that are among `own_texts` (a Python list).
inline fixtures::ProgramResult judge_family_dumps(const std::filesystem::path& folder, int identity,
                                                  const std::string& own_texts, const std::string& script) {
  return read_state(
      "import glob, json, math, os, sys\n"
      "folder = sys.argv[1]\n"
      "dumps = sorted((int(os.path.basename(p)[1:-5]), json.load(open(p))) for p in "
      "glob.glob(os.path.join(folder, 't*.json')))\n"
      "def works(d):\n"
      "    return {e['index']: e for e in d['enemies'] if e['identity'] == " + std::to_string(identity) +
          " and 'work' in e}\n"
      "own = " + own_texts + "\n"
      "def own_gaps(d):\n"
      "    return [g for g in d['enemy_gaps'] if g in own]\n" +
          script,
      folder);
}

// A suite whose tests run orvek-runtime on the sample tree, with a user
// directory and room for their files under dir_, made before the first test
// and removed after the last. The tree is the build's exported sample tree,
// which every test only reads; a suite that changes its tree passes
// OwnTree and gets an export of its own under dir_.
template <class Base = ::testing::Test, bool OwnTree = false>
class SampleTreeSuite : public Base {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<fixtures::TempDir>();
    if (OwnTree) export_sample_tree(dir_->path());
  }
  static void TearDownTestSuite() { dir_.reset(); }
  static std::filesystem::path tree() {
    return OwnTree ? dir_->path() / "tree" : std::filesystem::path(ORVEK_SAMPLE_TREE_DIR);
  }

  // run_in_game on the suite's tree with the suite's user directory.
  static fixtures::ProgramResult run_in_game(const std::vector<std::string>& args) {
    return processtest::run_in_game(tree(), dir_->path() / "user", args);
  }

  static inline std::unique_ptr<fixtures::TempDir> dir_;
};

// A suite whose tests run a room of the sample tree for some ticks and read
// its state dump with jq.
class RoomStateSuite : public SampleTreeSuite<> {
 protected:
  // The state after `frames` ticks in room `index`, written to `name`.json.
  static std::filesystem::path run_room(std::uint32_t index, int frames, const std::string& name) {
    const std::filesystem::path state = dir_->path() / (name + ".json");
    const fixtures::ProgramResult run = run_in_game(
        {"--frames", std::to_string(frames), "--room", orvek::room_file_name(index), "--state", state.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    return state;
  }
  // jq's compact answer to `filter` over a state dump.
  static std::string jq(const std::string& filter, const std::filesystem::path& state) {
    const fixtures::ProgramResult run = fixtures::run_program("/usr/bin/jq", {"-c", filter, state.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  }
};

// The suite of an enemy family's sample room: `run_room` runs `frames` ticks
// of room `Room` with dumps every 30 ticks from tick 1 in the folder `name`,
// the `more` switches and the control lines `lines`; `judge` runs a script over those dumps, with
// `works(d)` listing family `Family`'s entries and `own_gaps(d)` the gaps
// among `OwnTexts` (a Python list).
template <std::uint32_t Room, int Family, const char* const& OwnTexts>
class FamilyRoomSuite : public SampleTreeSuite<> {
 protected:
  static fixtures::ProgramResult run_room(const std::string& name, int frames, std::vector<std::string> more,
                                          const std::string& lines = "") {
    const std::filesystem::path control = write_dump_control(dir_->path() / name, frames, lines);
    std::vector<std::string> args{"--frames", std::to_string(frames), "--room", orvek::room_file_name(Room),
                                  "--control", control.string()};
    args.insert(args.end(), more.begin(), more.end());
    return run_in_game(args);
  }
  static fixtures::ProgramResult judge(const std::string& name, const std::string& script) {
    return judge_family_dumps(dir_->path() / name, Family, OwnTexts, script);
  }
};

}  // namespace processtest
