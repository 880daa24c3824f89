// orvek-runtime as a process on the sample disc: the trade key opens the
// item exchange beside an idle npc partner, and player 1's auto-fight
// traces its decisions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fixtures/bytes.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

class ExchangeProcess : public processtest::SampleTreeSuite<> {
 protected:
  static ProgramResult run(const std::string& room, const std::string& frames, std::vector<std::string> extra,
                           const std::string& replay, const std::string& name) {
    const fs::path d = dir_->path();
    std::vector<std::string> args = {"--room", room, "--frames", frames, "--state", (d / (name + ".json")).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    if (!replay.empty()) {
      fixtures::write_text_file(d / (name + ".txt"), replay);
      args.push_back("--replay");
      args.push_back((d / (name + ".txt")).string());
    }
    return run_in_game(args);
  }
};

TEST_F(ExchangeProcess, TradeOpensBesideTheIdlePartner) {
  const ProgramResult r = run("RM_0120.RDX", "20", {"--player2", "npc"}, "5 trade\n10 trade_actions\n", "trade");
  ASSERT_EQ(r.status, 0) << r.err;
  const char* const read =
      "import json, sys\n"
      "s = json.load(open(sys.argv[1]))\n"
      "print(s['trade_open'], s['trade_actions'], s['trade_pane'], s['trade_cells'], s['trade_note'])";
  const ProgramResult json = processtest::read_state(read, dir_->path() / "trade.json");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "True False 0 [0, 0] Select a partner item first.\n");
}

// Player 1 stands free in RM_0100 with the room's handgun and no enemy in
// sight: the auto-fight decides every tick, traces it under ORVEK_AI_TRACE
// and stays idle.
TEST_F(ExchangeProcess, AutoFightDecidesForTheFreePlayer) {
  ::setenv("ORVEK_AI_TRACE", "1", 1);
  const ProgramResult r = run("RM_0100.RDX", "30", {"--player-ai", "on"}, "", "ai");
  ::unsetenv("ORVEK_AI_TRACE");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("PLAYERAI mode2="), std::string::npos) << r.err;
  const char* const read =
      "import json, sys\n"
      "a = json.load(open(sys.argv[1]))['player_ai']\n"
      "print(a['on'], a['engaged'], a['decision'], a['target'])";
  const ProgramResult json = processtest::read_state(read, dir_->path() / "ai.json");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "True False idle -1\n");
}

}  // namespace
