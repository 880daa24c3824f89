#pragma once
// For the runtime's process tests: the sample disc exported once per suite
// into a temporary tree, orvek-runtime run headless in the game on it, and
// the state dump read by Python's json module.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

}  // namespace processtest
