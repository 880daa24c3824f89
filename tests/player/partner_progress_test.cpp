// The partner's progress: the follow decision at a room entry, a new
// partner's bag, its body from the mods or the data tree, the actor's
// creation and the mode switch, and the check of a record from outside.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "menus/item_tables.h"
#include "partner_test_support.h"
#include "player/player2_mode.h"
#include "player_test_support.h"

namespace {

using namespace orvek;
using partner_test::body;
using partner_test::spawn_at;

// The parameters put the room number first while RoomIdentity puts the stage first, so room(4, 1)
// is room 4 of stage 1.
RoomIdentity room(std::uint32_t n, std::uint32_t stage = 0, std::uint32_t variant = 0) { return {stage, n, variant}; }

// A partner placed in `in` as the player entered it, the player now in `current`.
Player2Progress progress_in(const RoomIdentity& in, const std::string& current, std::int32_t life) {
  // The entry at x 1 is the partner's first, so it is placed there. Overwriting the current room
  // name afterwards moves the player on without the partner, which lets a row start with the two
  // in different rooms.
  Player2Progress p(0);
  p.enter_room(2, in, spawn_at(1, 0, 1), kEntryPlain);
  p.current_room_name = current;
  p.life = life;
  return p;
}

// Each row runs one room entry from a prepared state. The placement point has x 50 and the
// partner's old position x 1, so the x that comes back tells whether it was brought along or left
// where it stood.
TEST(Player2ProgressEnterRoom, FollowDecisionTable) {
  struct Row {
    const char* name;
    Player2Progress before;
    std::int32_t mode;
    RoomIdentity entered;
    std::uint32_t kind;
    const char* travel;
    bool placed;
    std::int32_t teleports;
  };
  const std::string rm1 = room(1).file_name(), rm4 = room(4).file_name();
  // The rooms in a row set the distance. In "two rooms on" the partner is in room 1 and the player
  // goes from 4 to 5, so staying would leave it two rooms back and it is teleported; in "downed
  // stays behind" the player goes from 1 to 4, and one room back is allowed.
  const Row rows[] = {
      {"first room", Player2Progress(0), 2, room(1), kEntryPlain, "initial", true, 0},
      {"door follow", progress_in(room(1), rm1, kPartnerNormal), 2, room(4), kEntryDoor, "door-follow", true, 0},
      {"downed stays behind", progress_in(room(1), rm1, kPartnerDowned), 2, room(4), kEntryDoor, "one-room-behind",
       false, 0},
      {"waiting partner rejoined", progress_in(room(4), rm1, kPartnerNormal), 2, room(4), kEntryDoor, "rejoined",
       false, 0},
      {"two rooms on", progress_in(room(1), rm4, kPartnerNormal), 2, room(5), kEntryDoor, "room-limit-teleport", true,
       1},
      {"teleport", progress_in(room(1), rm1, kPartnerNormal), 2, room(4), kEntryTeleport, "event-teleport", true, 1},
      {"another stage", progress_in(room(1), rm1, kPartnerNormal), 2, room(4, 1), kEntryDoor, "event-teleport", true,
       1},
      {"local partner comes along", progress_in(room(1), rm1, kPartnerNormal), 1, room(4), kEntryDoor, "local-follow",
       true, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Player2Progress p = r.before;
    const SceneSpawn at = p.enter_room(r.mode, r.entered, spawn_at(50, 0, 60), r.kind);
    EXPECT_EQ(p.travel, r.travel);
    EXPECT_EQ(p.teleports, r.teleports);
    EXPECT_EQ(p.current_room_name, r.entered.file_name());
    EXPECT_EQ(at.x, r.placed ? 50.0f : 1.0f);
    // A rejoined partner is not placed, yet its room equals the entered one because it was already
    // waiting there. The std::string makes this a comparison of text, not of two pointers.
    EXPECT_EQ(p.room[1] == r.entered.room && p.room[0] == r.entered.stage, r.placed || r.travel == std::string("rejoined"));
  }
}

// The even rooms are entered by teleport and the odd ones by door, so neither kind of entry may
// move the body or count a teleport, not even on coming back to room 1 where it lies.
TEST(Player2ProgressEnterRoom, ADeadLocalPartnerStaysWhereItFell) {
  Player2Progress p = progress_in(room(1), room(1).file_name(), kPartnerDead);
  for (std::uint32_t n : {4u, 5u, 6u, 1u, 4u}) {
    p.enter_room(1, room(n), spawn_at(99, 0, 99), n % 2 ? kEntryDoor : kEntryTeleport);
    EXPECT_EQ(p.room[1], 1u);
    EXPECT_EQ(p.position.x, 1.0f);
    EXPECT_EQ(p.teleports, 0);
  }
  // The last two entries were rooms 1 and 4, so the partner's room is the one the player just
  // left; that is relation 1.
  EXPECT_EQ(p.room_relation(), 1) << "the player came back through RM_0040 from RM_0010";
}

TEST(Player2Progress, ANewPartnerHoldsOneEquippedKnifeAndFullHealth) {
  for (std::int32_t character : {0, 1, 2, 3}) {
    const Player2Progress p(character);
    EXPECT_EQ(p.bag.player, std::uint32_t(character));
    EXPECT_EQ(p.bag.hp, 160);
    std::vector<std::uint32_t> items;
    // The scan covers the whole item array, bank headers included. A header holds a small cell
    // index, which carries no item id and so is not counted.
    for (std::uint32_t w = 0; w < kItemWords; ++w)
      if (item_word_id(p.bag.itm[w]) != 0) items.push_back(w);
    ASSERT_EQ(items.size(), 1u);
    const std::uint32_t* bank = p.bag.current_bank();
    // The first word of a bank is the index of its selected cell, hence the double lookup.
    EXPECT_EQ(item_word_id(bank[bank[0]]), 8u) << "the knife is the selected cell";
    // Item ids and weapon numbers are separate numberings: the same knife is item 8 and weapon 2.
    EXPECT_EQ(p.bag.weapon, 2);
    EXPECT_EQ(p.travel, "initial");
    EXPECT_EQ(p.decision, "idle");
    EXPECT_EQ(p.motion, 42u);
  }
}

TEST(Player2Mode, TextsAreExact) {
  EXPECT_EQ(parse_player2_mode("off"), 0);
  EXPECT_EQ(parse_player2_mode("local"), 1);
  EXPECT_EQ(parse_player2_mode("npc"), 2);
  // Case and a trailing space both count, and empty text is an error too, not a way to say "off".
  for (const char* bad : {"", "Off", "NPC", "npc "})
    EXPECT_EQ(fixtures::error_of([&] { parse_player2_mode(bad); }), "Player 2 mode expects off, local or npc") << bad;
}

TEST(Player2Body, ModsFileDirectoryAndIdleMotion) {
  fixtures::TempDir dir;
  const auto data = dir.path() / "data", mods = dir.path() / "mods";
  fixtures::write_file(cooked_player_path(data, 11), fixtures::body22_player_record());
  // Without a mods file the data tree's body is used.
  EXPECT_TRUE(load_player2_asset(data, mods, 11)->has_motion(42));
  // A directory in the mods' place falls through to the data tree too.
  std::filesystem::create_directories(mods / "players" / "0011.bin");
  // The sample body has 22 joints, so the count shows which body was loaded.
  EXPECT_EQ(load_player2_asset(data, mods, 11)->rest_poses.size(), 22u);
  // A mods body without motion 42 is refused, and so is a tree body.
  std::filesystem::remove(mods / "players" / "0011.bin");
  fixtures::write_file(mods / "players" / "0011.bin", player_test::small_record());
  // The tree still holds a good body 11, so the error shows that an unfit mods file is refused and
  // not passed over in favour of the tree.
  EXPECT_EQ(fixtures::error_of([&] { load_player2_asset(data, mods, 11); }), "Player 2 model without idle motion");
  fixtures::write_file(cooked_player_path(data, 12), player_test::small_record());
  EXPECT_EQ(fixtures::error_of([&] { load_player2_asset(data, {}, 12); }), "Player 2 model without idle motion");
}

TEST(PartnerCreation, RefusesABodyWithoutIdleMotion) {
  partner_test::PartnerWorld w;
  const auto idle_less = make_shared_player_asset(player_test::small_record());
  EXPECT_EQ(fixtures::error_of([&] { w.world.create_partner(2, idle_less, {}, 0, nullptr, kEntryPlain); }),
            "Player 2 requires a playable asset and idle motion 42");
  // This body does have the idle motion. The fourth argument, 4, is what gets refused here, with
  // the same text.
  EXPECT_EQ(fixtures::error_of([&] { w.world.create_partner(2, body(), {}, 4, nullptr, kEntryPlain); }),
            "Player 2 requires a playable asset and idle motion 42");
  EXPECT_FALSE(w.world.partner.has_value());
}

TEST(PartnerCreation, StandsAtTheFollowPositionPosedIdle) {
  partner_test::PartnerWorld w;
  PartnerActor& a = w.make(2, spawn_at(10, 0, -5, 0x4000));
  EXPECT_TRUE(w.world.partner_in_player_room());
  EXPECT_EQ(a.entity.position.x, 10.0f);
  EXPECT_EQ(a.entity.angle[1], 0x4000);
  EXPECT_EQ(a.entity.motion, 42);
  EXPECT_EQ(a.flg, 0x20919u) << "armed with the knife";
  EXPECT_EQ(a.stflg, 0x40000000u);
  EXPECT_EQ(a.entity.node_matrices.size(), 22u);
  EXPECT_EQ(a.progress->travel, "initial");
  EXPECT_EQ(a.progress->pose.size(), 22u) << "the progress was saved";
  // Other tests remove or add motions on a partner's asset; with its own copy, those changes do
  // not reach the shared sample body.
  EXPECT_NE(a.asset.get(), body().get()) << "a copy of its own";
  // Mode 0 destroys it.
  w.world.create_partner(0, body(), {}, 0, nullptr, kEntryPlain);
  // The optional is now empty, so the reference a must not be used from here on. Switching with
  // set_player2_mode(0) is different: the actor stays and is merely not stepped.
  EXPECT_FALSE(w.world.partner.has_value());
}

TEST(PartnerModeSwitch, KeepsOrRebuilds) {
  partner_test::PartnerWorld w;
  // With no partner, switching off is accepted as nothing to do, while asking for a mode that
  // needs one throws.
  EXPECT_NO_THROW(w.world.set_player2_mode(0));
  EXPECT_EQ(fixtures::error_of([&] { w.world.set_player2_mode(1); }), "Player 2 is not initialized");

  // In the player's room the actor stays and only the mode changes.
  PartnerActor& a = w.make(2, spawn_at(5, 0, 5));
  // A leftover pad value is planted so that the check below can see the switch clear it.
  a.pad = 3;
  w.world.set_player2_mode(1);
  EXPECT_EQ(w.world.partner->mode, 1);
  EXPECT_EQ(w.world.partner->pad, 0u);
  EXPECT_EQ(w.world.partner->entity.position.x, 5.0f);

  // One room behind: npc to npc keeps it there.
  Player2Progress& p = *w.world.partner->progress;
  // The world is room 0. With the partner in room 1 and room 1 also the player's previous room, it
  // counts as one room behind.
  p.room[1] = 1;
  p.previous_room_name = room(1).file_name();
  w.world.set_player2_mode(2);
  EXPECT_EQ(w.world.partner->progress->room[1], 1u);
  // Two rooms away: rebuilt beside player 1 and counted as a teleport.
  p.previous_room_name = room(7).file_name();
  // Player 1 is moved first, so x -20 can come only from a rebuild beside the player, not from the
  // old position at x 5.
  w.bare.pose = spawn_at(-20, 0, 3);
  w.world.set_player2_mode(2);
  EXPECT_EQ(w.world.partner->progress->room[1], 0u);
  EXPECT_EQ(w.world.partner->progress->teleports, 1);
  EXPECT_EQ(w.world.partner->progress->travel, "event-teleport");
  EXPECT_EQ(w.world.partner->entity.position.x, -20.0f);
}

TEST(PartnerModeSwitch, ADownedPartnerStaysWhenSwitchedToLocal) {
  partner_test::PartnerWorld w;
  w.make(2, spawn_at(5, 0, 5));
  Player2Progress& p = *w.world.partner->progress;
  p.life = kPartnerDowned;
  p.room[1] = 1;
  // This is the distance at which the partner was rebuilt in the test above; being downed and
  // switched to mode 1, it is left in room 1.
  p.previous_room_name = room(7).file_name();
  w.world.set_player2_mode(1);
  EXPECT_EQ(w.world.partner->mode, 1);
  EXPECT_EQ(w.world.partner->progress->room[1], 1u);
}

TEST(Player2ProgressCheck, RefusesWhatIndexesOutside) {
  const PlayerAsset& asset = *body();
  // The unchanged record has to pass first, otherwise a row could fail for a reason other than its
  // own change. Its pose needs one entry per joint, which the rest poses supply.
  Player2Progress sound(1);
  sound.pose = asset.rest_poses;
  EXPECT_NO_THROW(validate_player2_progress(sound, asset, 2, 11));
  struct Row {
    const char* field;
    std::function<void(Player2Progress&)> change;
    std::int32_t mode = 2, model = 11;
  };
  // Item ids sit in the upper 16 bits of a word, so 156u << 16 is id 156 with nothing below it.
  // Word 16 is judged as a bank's selection, not as an item. A pose is refused both for a wrong
  // joint count and for a coordinate that is not a finite number.
  const Row rows[] = {
      {"mode", [](Player2Progress&) {}, 3, 11},
      {"model", [](Player2Progress&) {}, 2, 15},
      {"character", [](Player2Progress& p) { p.bag.player = 4; }},
      {"life", [](Player2Progress& p) { p.life = 5; }},
      {"room", [](Player2Progress& p) { p.room[1] = 100; }},
      {"motion", [](Player2Progress& p) { p.motion = 5; }},
      {"pose", [](Player2Progress& p) { p.pose.resize(3); }},
      {"position", [](Player2Progress& p) { p.position.y = std::numeric_limits<float>::infinity(); }},
      {"pose", [](Player2Progress& p) { p.pose[4].position[1] = std::numeric_limits<float>::quiet_NaN(); }},
      {"text", [](Player2Progress& p) { p.travel.assign(65, 'x'); }},
      {"weapon", [](Player2Progress& p) { p.bag.weapon = 23; }},
      {"selection", [](Player2Progress& p) { p.bag.itm[16] = 12; }},
      {"item", [](Player2Progress& p) { p.bag.itm[3] = 156u << 16; }},
      {"item", [](Player2Progress& p) { p.bag.itm[200] = 200u << 16; }},
  };
  for (const Row& r : rows) {
    Player2Progress p = sound;
    r.change(p);
    // The field name ends the error text, so a record refused by some other check than the row's
    // own fails the test.
    EXPECT_EQ(fixtures::error_of([&] { validate_player2_progress(p, asset, r.mode, r.model); }),
              std::string("invalid Player 2 progress: ") + r.field)
        << r.field;
  }
}

}  // namespace
