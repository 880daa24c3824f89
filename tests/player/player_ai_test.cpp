// Player 1's auto-fight on a fixture room: when it yields or stands, and
// what it decides about an enemy in sight.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/scoped_env.h"
#include "partner_test_support.h"
#include "player/player_ai.h"

namespace {

using namespace orvek;

constexpr std::uint32_t ai_word(std::uint32_t id, std::uint32_t count) { return id << 16 | count; }

struct AutoFightRoom {
  partner_test::PartnerWorld w;
  ItemWork bag;
  PlayerAiContext c;

  // Player 1 at the origin facing -z with `weapon` in cell 2 holding `count`.
  AutoFightRoom(std::int32_t weapon, std::uint32_t item, std::uint32_t count) {
    bag.init();
    std::uint32_t* bank = bag.current_bank();
    bank[0] = 2;
    bank[2] = ai_word(item, count);
    bag.weapon = weapon;
    c.enabled = true;
    c.player_free = true;
    c.world = &w.world;
    c.bag = &bag;
  }

  PlayerAiDecision decide(PlayerAiOutput* out = nullptr) {
    PlayerAiDecision d;
    PlayerAiOutput o;
    player_ai_step(c, d, o);
    if (out) *out = o;
    return d;
  }
};

TEST(PlayerAi, WhenItStandsAside) {
  struct Row {
    const char* text;
    std::int32_t weapon;
    std::uint32_t count;
    void (*change)(AutoFightRoom&);
  };
  const Row rows[] = {
      {"idle", 3, 10, [](AutoFightRoom& r) { r.c.enabled = false; }},
      {"idle", 3, 10, [](AutoFightRoom& r) { r.c.suppressed = true; }},
      {"held", 3, 10, [](AutoFightRoom& r) { r.c.player_free = false; }},
      {"yield", 3, 10, [](AutoFightRoom& r) { r.c.keys_held = true; }},
      {"yield", 3, 10, [](AutoFightRoom& r) { r.c.other_input = true; }},
      {"unarmed", 0, 0, [](AutoFightRoom&) {}},
      // The selected cell is empty although the next cell holds ammunition.
      {"no-ammo", 3, 0, [](AutoFightRoom& r) { r.bag.current_bank()[3] = ai_word(12 /*rounds*/, 30); }},
      // Nothing selected counts as an empty cell.
      {"no-ammo", 3, 10, [](AutoFightRoom& r) { r.bag.current_bank()[0] = 0; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    AutoFightRoom r(row.weapon, row.weapon == 0 ? 0 : 7, row.count);
    r.w.add_enemy(3, 0, 0, -15);
    r.c.live_target = true;
    row.change(r);
    PlayerAiOutput out;
    const PlayerAiDecision d = r.decide(&out);
    EXPECT_EQ(d.text, row.text);
    EXPECT_EQ(d.target, -1);
    EXPECT_EQ(out.active, 0);
    EXPECT_EQ(out.engaged, 0);
  }
}

TEST(PlayerAi, FightsTheEnemyInSight) {
  struct Row {
    float distance;
    std::int32_t weapon;
    std::uint32_t count;
    bool live_target;
    const char* text;
    bool fixed_cell = false;  // the weapon is selected in cell 1, cell 2 empty
  };
  const Row rows[] = {
      {30, 3, 10, true, "approach-enemy"},  // the handgun's range is 20
      {15, 3, 10, true, "attack"},
      {3, 2, 0, false, "attack"},           // the knife fights with a count of 0
      {15, 3, 10, false, "aim"},            // in range, but no live target yet
      {15, 3, 10, true, "attack", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text + std::string(" at ") + std::to_string(row.distance) + (row.fixed_cell ? " cell 1" : ""));
    AutoFightRoom r(row.weapon, 7, row.count);
    if (row.fixed_cell) {
      std::uint32_t* bank = r.bag.current_bank();
      bank[1] = bank[2];
      bank[2] = 0;
      bank[0] = 1;
    }
    r.w.add_enemy(3, 0, 0, -row.distance);
    r.c.live_target = row.live_target;
    r.c.combat_mode2 = 0x41;  // aiming: an armed attack fires
    fixtures::ScopedEnv trace("ORVEK_AI_TRACE", "1");
    testing::internal::CaptureStderr();
    PlayerAiOutput out;
    const PlayerAiDecision d = r.decide(&out);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.text, row.text);
    EXPECT_EQ(d.target, 3);
    EXPECT_EQ(out.active, 1);
    const bool attack = std::string(row.text) == "attack";
    EXPECT_EQ(out.attack != 0, attack);
    EXPECT_EQ(out.forward != 0, std::string(row.text) == "approach-enemy");
    // The decision's input is kept whole in the record's words.
    EXPECT_EQ(static_cast<std::int32_t>(d.words[0] & 0xFFFFFFFF), out.forward);
    const std::string line = "PLAYERAI mode2=65 fire=" + std::to_string(row.weapon == 2 || row.live_target ? 1 : 0) +
                             " " + row.text + " target=3 move=" + std::to_string(out.forward) + " turn=0 aim=" +
                             std::to_string(out.aim) + " attack=" + std::to_string(out.attack) + " next=";
    EXPECT_NE(err.find(line), std::string::npos) << err;
  }
}

}  // namespace
