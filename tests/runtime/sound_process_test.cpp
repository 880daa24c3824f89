// orvek-runtime as a process on the sample tree: the room start plays the
// music, each step of the walking player plays its footstep from the room's
// sound pack, the state dump names them in order, and a tree without the
// pack index still runs, noting what could not load; the exchange screen's
// cue is a system sound of the common table, the handgun's shot in RM_0100
// plays from the weapon's pack, RM_0040's background sequence plays behind
// RM_0010's door with RM_0010's music going on, RM_1020's enemies sound
// from their room's pack, RM_0060 speaks a voice line and RM_0070's
// game-over screen plays its music.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

constexpr const char* kReadSound =
    "import json, sys\n"
    "d = json.load(open(sys.argv[1]))\n"
    "print(len(d['spu_voice_peak']), d['spu_voice_peak'][0], d['spu_voice_peak'][1])\n"
    "print(len(d['sequence_unavailable']))\n"
    "for name in d['audio_played']: print('played', name)\n"
    "for text in d['audio_unavailable']: print('unavailable', text)\n";

class SoundProcess : public processtest::SampleTreeSuite<> {
 protected:
  // A run of the sample tree with `args`, then `script` on its dump `d`
  // (the dump at dir/<name>.json): what the script printed.
  static std::string dump_of(const std::string& name, std::vector<std::string> args, const std::string& script) {
    const fs::path state = dir_->path() / (name + ".json");
    args.insert(args.end(), {"--state", state.string()});
    const ProgramResult r = run_in_game(args);
    EXPECT_EQ(r.status, 0) << r.err;
    const ProgramResult json =
        processtest::read_state("import json, sys\nd = json.load(open(sys.argv[1]))\n" + script, state);
    EXPECT_EQ(json.status, 0) << json.err;
    return json.out;
  }

  static void SetUpTestSuite() {
    SampleTreeSuite::SetUpTestSuite();
    fixtures::write_text_file(dir_->path() / "forward.txt", "0 keys forward\n");
    fixtures::write_text_file(dir_->path() / "still.txt", "");
    fixtures::write_text_file(dir_->path() / "trade.txt", "5 trade\n");
    fixtures::write_text_file(dir_->path() / "shot.txt", "0 keys aim\n40 keys aim attack\n43 keys aim\n");
  }

  // 120 ticks of the start room with a replay; the dump's sound keys as
  // lines, the dump itself at dir/<name>.json.
  static std::vector<std::string> run(const std::string& name, const std::string& replay,
                                      const fs::path& tree_root = {}, const std::vector<std::string>& extra = {}) {
    const fs::path state = dir_->path() / (name + ".json");
    std::vector<std::string> args = {"--frames", "120", "--replay", (dir_->path() / replay).string(), "--state",
                                     state.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const ProgramResult r = tree_root.empty() ? run_in_game(args)
                                              : processtest::run_in_game(tree_root, dir_->path() / "user", args);
    EXPECT_EQ(r.status, 0) << r.err;
    const ProgramResult json = processtest::read_state(kReadSound, state);
    EXPECT_EQ(json.status, 0) << json.err;
    std::vector<std::string> lines;
    std::string line;
    for (const char c : json.out) {
      if (c != '\n') {
        line += c;
        continue;
      }
      lines.push_back(line);
      line.clear();
    }
    return lines;
  }
};

TEST_F(SoundProcess, TheMusicPlaysAndEveryStepSounds) {
  const std::vector<std::string> walked = run("walked", "forward.txt");
  ASSERT_GE(walked.size(), 4u);
  EXPECT_EQ(walked[0].substr(0, 2), "2 ");
  EXPECT_NE(walked[0], "2 0 0");  // the steps took voices
  EXPECT_EQ(walked[1], "0");
  EXPECT_EQ(walked[2], "played BGM1/0000");
  // A step every 18 ticks from the sixth: seven in 120 ticks, each program 0
  // (the floor's attribute at the spawn) of the room pack's SE bank 2.
  std::vector<std::string> steps(walked.begin() + 3, walked.end());
  EXPECT_EQ(steps, std::vector<std::string>(7, "played MULTSPQ1/0000/2/0000"));

  const std::vector<std::string> still = run("still", "still.txt");
  EXPECT_EQ(still, (std::vector<std::string>{"2 0 0", "0", "played BGM1/0000"}));

  // The same run twice gives the same dump.
  run("walked-again", "forward.txt");
  EXPECT_EQ(fixtures::read_text_file(dir_->path() / "walked.json"),
            fixtures::read_text_file(dir_->path() / "walked-again.json"));
}

TEST_F(SoundProcess, AMissingPackIndexIsNotedAndTheGameGoesOn) {
  const fs::path other = dir_->path() / "no-index";
  fs::create_directories(other);
  fs::copy(tree(), other / "tree", fs::copy_options::recursive);
  fs::remove(other / "tree/files/MULTSPQ1.IDX");
  const std::vector<std::string> lines = run("no-index", "forward.txt", other / "tree");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2], "played BGM1/0000");
  EXPECT_EQ(lines[3].rfind("unavailable sound_load_room_pack: ", 0), 0u) << lines[3];
  EXPECT_NE(lines[3].find("MULTSPQ1.IDX"), std::string::npos) << lines[3];
  ASSERT_EQ(lines.size(), 5u);  // no bank: the steps play nothing
  EXPECT_EQ(lines[4].rfind("unavailable sound_load_player_voice_pack: ", 0), 0u) << lines[4];
}

// The exchange screen's cue with the npc partner, and the handgun's shot.
TEST_F(SoundProcess, MenuCuesAndWeaponShotsPlayFromTheirPacks) {
  const std::vector<std::string> traded = run("trade", "trade.txt", {}, {"--room", "RM_0120.RDX", "--player2", "npc"});
  EXPECT_NE(std::find(traded.begin(), traded.end(), "played COMMON/0003"), traded.end());
  const std::vector<std::string> shot = run("shot", "shot.txt", {}, {"--room", "RM_0100.RDX"});
  EXPECT_NE(std::find(shot.begin(), shot.end(), "played ARMS/0000/0005/slot8"), shot.end());
  for (const std::vector<std::string>* lines : {&traded, &shot})
    for (const std::string& line : *lines) EXPECT_EQ(line.rfind("unavailable", 0), std::string::npos) << line;
}

// The exchange screen's cue holds system voice 2 while it sounds and lets it
// go after: the dump's system_sound_active shows both voices as 1 and 0.
TEST_F(SoundProcess, TheSystemVoicesShowWhileTheCueSounds) {
  for (const auto& [frames, expected] : {std::pair{"8", "[1, 0]"}, std::pair{"30", "[0, 0]"}}) {
    const fs::path state = dir_->path() / (std::string("system-") + frames + ".json");
    const ProgramResult r = run_in_game({"--room", "RM_0120.RDX", "--player2", "npc", "--frames", frames, "--replay",
                                         (dir_->path() / "trade.txt").string(), "--state", state.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The raw text: the key writes 1/0 digits separated by a comma and a space.
    const std::string text = fixtures::read_text_file(state);
    EXPECT_NE(text.find(std::string("\"system_sound_active\": ") + expected), std::string::npos) << frames;
  }
}

// Through RM_0010's packet door into RM_0040: the room start's background
// start waits for the room's pack and then plays its drone on slot 0, and
// RM_0010's music plays on without a restart. The door (door 1, sound set
// 2) loads its stage pack as it begins, so its door sounds play.
TEST_F(SoundProcess, TheBackgroundSequencePlaysBehindTheDoor) {
  const std::string out = dump_of("door", {"--room", "RM_0010.RDX", "--frames", "200"},
                                  "print(d['room'], d['background_active'], d['bgm_active'], d['bgm_id'])\n"
                                  "print(any(n.startswith('MULTSPQ1/0008/3/seq0/prog') for n in d['audio_played']))\n"
                                  "print([n for n in d['audio_played'] if n.startswith(('BGM', 'DOOR'))])\n"
                                  "print(d['audio_unavailable'])\n");
  EXPECT_EQ(out, "RM_0040.RDX [1, 0, 0] True 0\nTrue\n['BGM1/0000', 'DOOR/0002/0000', 'DOOR/0002/0001', "
                 "'DOOR/0002/0000', 'DOOR/0002/0001']\n[]\n");
}

// RM_1020's enemies, moving on their own: their walking steps and cries
// play from the room pack's SE bank 3 (member 9) on the SPU, and every one
// of their codes names a program the table holds.
TEST_F(SoundProcess, TheEnemiesSoundFromTheirRoomsPack) {
  const std::string out = dump_of(
      "enemies", {"--room", "RM_1020.RDX", "--enemy-ai", "on", "--frames", "300"},
      "names = [n for n in d['audio_played'] if n.startswith('MULTSPQ1/0009/3/')]\n"
      "print(len(names) > 0, sum(d['spu_voice_peak']) > 0)\n"
      "for text in d['audio_unavailable']: print('unavailable', text)\n");
  EXPECT_EQ(out, "True True\n");
}

// RM_0060's room start speaks the player's voice line 0 from VOICE1.AFS.
TEST_F(SoundProcess, ARoomScriptSpeaksAVoiceLine) {
  const std::string out = dump_of("voice", {"--room", "RM_0060.RDX", "--frames", "30"},
                                  "print([n for n in d['audio_played'] if n.startswith('VOICE')])\n"
                                  "for text in d['audio_unavailable']: print('unavailable', text)\n");
  EXPECT_EQ(out, "['VOICE1/0000']\n");
}

// Answering No at RM_0070's game-over prompt resumes the death scene with
// the game-over music: ADV.AFS member 8 for the first character.
TEST_F(SoundProcess, NoAtTheGameOverPromptPlaysTheGameOverMusic) {
  // The prompt has faded in by tick 170: No is to the right.
  fixtures::write_text_file(dir_->path() / "no.txt", "180 right\n183 confirm\n");
  const std::string out =
      dump_of("game-over", {"--room", "RM_0070.RDX", "--frames", "200", "--replay", (dir_->path() / "no.txt").string()},
              "print([n for n in d['audio_played'] if n.startswith('ADV')], d['bgm_id'], d['bgm_active'])\n");
  EXPECT_EQ(out, "['ADV/0008'] 8 True\n");
}

}  // namespace
