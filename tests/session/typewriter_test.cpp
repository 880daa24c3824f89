// The typewriter's state machine: the list's cursor (wrap, window, held
// repeat, blink), the dialogs of the save and load screens, the exit and the
// special save's question, the I/O completion and the typing of the save line
// with its sounds.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "session/typewriter.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kFlowUp = kTypewriterUp, kFlowDown = kTypewriterDown;
constexpr std::uint32_t kFlowOk = kTypewriterConfirm, kFlowBack = kTypewriterCancel;

// An open screen over slots of which slot 2 is in use and slot 3 damaged.
TypewriterState typewriter_over_slots(std::int32_t mode) {
  TypewriterState t;
  t.active = true;
  t.mode = mode;
  for (std::uint32_t i = 0; i < kSaveSlots; ++i) t.slots[i].slot = i + 1;
  t.slots[1].present = true;
  t.slots[2].damaged = true;
  return t;
}

void typewriter_press(TypewriterState& t, std::uint32_t pressed) { typewriter_tick(t, pressed, pressed, false); }

TEST(TypewriterFlow, TheCursorWrapsBetweenTheFirstAndTheLastSlot) {
  TypewriterState t = typewriter_over_slots(kTypewriterSaveMode);
  typewriter_press(t, kFlowUp);
  EXPECT_EQ(t.cursor, 14);
  EXPECT_EQ(t.top, 10);  // the window shows slots 11..15
  EXPECT_EQ(t.sound_request, kTypewriterSoundMove);
  typewriter_press(t, 0);
  typewriter_press(t, kFlowDown);
  EXPECT_EQ(t.cursor, 0);
  EXPECT_EQ(t.top, 0);
  // The window follows the cursor one row at a time.
  for (int i = 0; i < 5; ++i) {
    typewriter_press(t, 0);
    typewriter_press(t, kFlowDown);
  }
  EXPECT_EQ(t.cursor, 5);
  EXPECT_EQ(t.top, 1);
}

TEST(TypewriterFlow, AHeldDirectionRepeatsOnTheFirstEighthEleventhAndFourteenthTick) {
  TypewriterState t = typewriter_over_slots(kTypewriterSaveMode);
  std::vector<int> moved;
  for (int tick = 1; tick <= 14; ++tick) {
    const std::int32_t before = t.cursor;
    typewriter_tick(t, kFlowDown, tick == 1 ? kFlowDown : 0, false);
    if (t.cursor != before) moved.push_back(tick);
  }
  EXPECT_EQ(moved, (std::vector<int>{1, 8, 11, 14}));
  // Letting go restarts the count; up wins over down.
  typewriter_tick(t, 0, 0, false);
  EXPECT_EQ(t.repeat_ticks, 0);
  EXPECT_EQ(t.cursor, 4);
  typewriter_tick(t, kFlowUp | kFlowDown, 0, false);
  EXPECT_EQ(t.cursor, 3);
}

TEST(TypewriterFlow, TheBlinkCounterAdvancesInEveryListTick) {
  TypewriterState t = typewriter_over_slots(kTypewriterSaveMode);
  t.wait = 59;
  typewriter_press(t, 0);
  EXPECT_EQ(t.wait, 0);
  typewriter_press(t, kFlowBack);
  EXPECT_EQ(t.phase, kTypewriterExit);
  EXPECT_TRUE(t.cancelled);
  EXPECT_EQ(t.wait, 2);  // set to 1, then counted
  EXPECT_EQ(t.sound_request, kTypewriterSoundCancel);
  typewriter_press(t, 0);
  EXPECT_FALSE(t.finished);
  typewriter_press(t, 0);
  EXPECT_TRUE(t.finished);
  // A finished screen takes no more ticks.
  typewriter_press(t, kFlowOk);
  EXPECT_EQ(t.phase, kTypewriterExit);
}

TEST(TypewriterFlow, ConfirmingASlotOpensTheDialogOfTheScreen) {
  const struct {
    const char* row;
    std::int32_t mode;
    std::int32_t cursor;
    std::int32_t phase, choice, sound;
    std::uint32_t message;
  } rows[] = {
      {"save over an empty slot", kTypewriterSaveMode, 0, kTypewriterConfirmPhase, 0, kTypewriterSoundConfirm, 482},
      {"save over a used slot: no chosen", kTypewriterSaveMode, 1, kTypewriterConfirmPhase, 1, kTypewriterSoundConfirm,
       483},
      {"save over a damaged slot", kTypewriterSaveMode, 2, kTypewriterConfirmPhase, 1, kTypewriterSoundConfirm, 483},
      {"load a used slot", kTypewriterLoadMode, 1, kTypewriterConfirmPhase, 0, kTypewriterSoundConfirm, 459},
      {"load an empty slot", kTypewriterLoadMode, 0, kTypewriterNoSave, 0, kTypewriterSoundRefused, 458},
      {"load a damaged slot", kTypewriterLoadMode, 2, kTypewriterError, 0, kTypewriterSoundRefused, 461},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    TypewriterState t = typewriter_over_slots(r.mode);
    t.cursor = r.cursor;
    typewriter_press(t, kFlowOk);
    EXPECT_EQ(t.phase, r.phase);
    EXPECT_EQ(t.choice, r.choice);
    EXPECT_EQ(t.sound_request, r.sound);
    EXPECT_EQ(typewriter_message_no(t), r.message);
  }
}

TEST(TypewriterFlow, TheDialogsAnswer) {
  // Saving over a used slot: "no" is chosen, confirming it writes nothing.
  TypewriterState t = typewriter_over_slots(kTypewriterSaveMode);
  t.cursor = 1;
  typewriter_press(t, kFlowOk);
  typewriter_press(t, kFlowOk);
  EXPECT_EQ(t.phase, kTypewriterFiles);
  EXPECT_FALSE(t.io_request);
  // Toggled to "yes": the I/O phase asks for the write on its tick.
  typewriter_press(t, kFlowOk);
  typewriter_press(t, kFlowDown);
  EXPECT_EQ(t.choice, 0);
  typewriter_press(t, kFlowOk);
  EXPECT_EQ(t.phase, kTypewriterIo);
  EXPECT_EQ(typewriter_message_no(t), 484u);
  EXPECT_FALSE(t.io_request);
  typewriter_press(t, 0);
  EXPECT_TRUE(t.io_request);
  // Cancel in the dialog and confirm or cancel on a note return to the list.
  TypewriterState c = typewriter_over_slots(kTypewriterLoadMode);
  c.cursor = 1;
  typewriter_press(c, kFlowOk);
  typewriter_press(c, kFlowBack);
  EXPECT_EQ(c.phase, kTypewriterFiles);
  EXPECT_EQ(c.sound_request, kTypewriterSoundCancel);
  for (const std::uint32_t key : {kFlowOk, kFlowBack}) {
    c.phase = kTypewriterNoSave;
    typewriter_press(c, key);
    EXPECT_EQ(c.phase, kTypewriterFiles);
    EXPECT_EQ(c.sound_request, kTypewriterSoundConfirm);
  }
}

TEST(TypewriterFlow, LeavingTheSaveScreenWithTheSpecialFlagAsksFirst) {
  TypewriterState t = typewriter_over_slots(kTypewriterSaveMode);
  t.cursor = 7;
  t.top = 3;
  typewriter_press(t, kFlowBack);
  typewriter_tick(t, 0, 0, true);
  EXPECT_EQ(t.phase, kTypewriterSpecialSave);
  EXPECT_EQ(t.choice, 1);
  EXPECT_EQ(typewriter_message_no(t), 253u);
  // "No" goes back to the top of the list.
  typewriter_tick(t, kFlowOk, kFlowOk, true);
  EXPECT_EQ(t.phase, kTypewriterFiles);
  EXPECT_EQ(t.cursor, 0);
  EXPECT_EQ(t.top, 0);
  // "Yes" leaves.
  t.phase = kTypewriterSpecialSave;
  typewriter_tick(t, kFlowUp, kFlowUp, true);
  EXPECT_EQ(t.choice, 0);
  typewriter_tick(t, kFlowOk, kFlowOk, true);
  EXPECT_TRUE(t.finished);
}

TEST(TypewriterFlow, TheIoCompletionFollowsItsRequest) {
  fixtures::TempDir dir;
  TypewriterState t = typewriter_over_slots(kTypewriterSaveMode);
  EXPECT_EQ(fixtures::error_of([&] { typewriter_io_complete(t, true, dir.path()); }),
            "typewriter I/O completion without request");
  t.phase = kTypewriterIo;
  t.io_request = true;
  typewriter_io_complete(t, false, dir.path());
  EXPECT_EQ(t.phase, kTypewriterError);
  EXPECT_EQ(typewriter_message_no(t), 486u);

  TypewriterState l = typewriter_over_slots(kTypewriterLoadMode);
  l.phase = kTypewriterIo;
  l.io_request = true;
  typewriter_io_complete(l, true, dir.path());
  EXPECT_EQ(l.phase, kTypewriterExit);
  EXPECT_EQ(l.wait, 1);
  EXPECT_TRUE(l.io_done);

  // A save whose slot holds no known save room or player cannot be typed.
  const auto saved = [&](std::uint8_t stage, std::uint8_t room, std::uint8_t player) {
    Snapshot s;
    s.room_name = "RM_5000.RDX";
    s.savefile.stage = stage;
    s.savefile.room = room;
    s.savefile.player = player;
    write_save_slot(dir.path(), 1, s);
    TypewriterState w = typewriter_over_slots(kTypewriterSaveMode);
    w.phase = kTypewriterIo;
    w.io_request = true;
    typewriter_io_complete(w, true, dir.path());
    return w;
  };
  for (const auto& [stage, room, player] : {std::tuple{1, 0, 0}, std::tuple{5, 0, 2}}) {
    EXPECT_EQ(fixtures::error_of([&saved, stage = stage, room = room, player = player] {
      saved(std::uint8_t(stage), std::uint8_t(room), std::uint8_t(player));
    }),
              "typewriter: original Type_Space requires a known save room and Maren/Tobin metadata");
  }
  const TypewriterState w = saved(5, 0, 1);  // save room 4 by player 1
  EXPECT_EQ(w.phase, kTypewriterTyping);
  EXPECT_EQ(w.target, 28 - 1);
  EXPECT_EQ(w.typing_clock, 6);
  EXPECT_TRUE(w.slots[0].present);
}

// The save line types a character every 6 ticks, with the key sound from the
// fourth on (the space bar where the line has its gaps), then the bell, and
// the success note once the line is whole.
TEST(TypewriterFlow, TheSaveLineTypesOutWithItsSounds) {
  for (const std::uint32_t player : {0u, 1u}) {
    SCOPED_TRACE(player);
    TypewriterState t = typewriter_over_slots(kTypewriterSaveMode);
    t.phase = kTypewriterTyping;
    t.typing_player = player;
    t.target = typewriter_line_length(4, player);
    struct Sound {
      int tick;
      std::int32_t code;
    };
    std::vector<Sound> sounds;
    std::vector<int> typed_at;
    int tick = 0;
    while (t.phase == kTypewriterTyping && tick < 400) {
      ++tick;
      const std::int32_t typed = t.typed;
      typewriter_press(t, 0);
      if (t.sound_request != -1) sounds.push_back({tick, t.sound_request});
      t.sound_request = -1;
      if (t.typed != typed && t.phase == kTypewriterTyping) typed_at.push_back(tick);
    }
    const int length = 28 - static_cast<int>(player);
    ASSERT_EQ(static_cast<int>(typed_at.size()), length + 1);  // every character, then the bell's step
    EXPECT_EQ(typed_at[0], 1);
    EXPECT_EQ(typed_at[1], 7);
    EXPECT_EQ(typed_at[std::size_t(length) - 1], 1 + 6 * (length - 1));
    EXPECT_EQ(typed_at[std::size_t(length)], 2 + 6 * (length - 1));
    // Characters 4 onward sound; typed + player 9 and 13 are the space bar,
    // 10 and 14 silent.
    std::vector<Sound> expected;
    for (int k = 3; k < length; ++k) {
      const int sum = k + static_cast<int>(player);
      if (sum == 10 || sum == 14) continue;
      expected.push_back({1 + 6 * k, sum == 9 || sum == 13 ? kTypewriterSoundSpace : kTypewriterSoundKey});
    }
    expected.push_back({2 + 6 * (length - 1), kTypewriterSoundBell});
    ASSERT_EQ(sounds.size(), expected.size());
    for (std::size_t i = 0; i < sounds.size(); ++i) {
      EXPECT_EQ(sounds[i].tick, expected[i].tick) << i;
      EXPECT_EQ(sounds[i].code, expected[i].code) << i;
    }
    EXPECT_EQ(t.phase, kTypewriterSuccess);
    EXPECT_EQ(tick, 3 + 6 * (length - 1));
    EXPECT_TRUE(t.checkpoint_request);
    EXPECT_EQ(t.wait, 20);
    EXPECT_EQ(typewriter_message_no(t), 485u);
    // The note stays 20 ticks, the exit one more.
    for (int i = 0; i < 20; ++i) typewriter_press(t, 0);
    EXPECT_EQ(t.phase, kTypewriterExit);
    typewriter_press(t, 0);
    EXPECT_TRUE(t.finished);
  }
}

TEST(TypewriterFlow, OpeningScansTheSlots) {
  fixtures::TempDir dir;
  Snapshot s;
  s.room_name = "RM_5000.RDX";
  s.savefile.stage = 5;
  write_save_slot(dir.path(), 9, s);
  TypewriterState t;
  t.cursor = 4;
  t.phase = kTypewriterError;
  typewriter_open(t, kTypewriterLoadMode, dir.path());
  EXPECT_TRUE(t.active);
  EXPECT_EQ(t.mode, kTypewriterLoadMode);
  EXPECT_EQ(t.phase, kTypewriterFiles);
  EXPECT_EQ(t.cursor, 0);
  EXPECT_EQ(t.sound_request, -1);
  EXPECT_TRUE(t.slots[8].present);
  EXPECT_EQ(t.slots[8].save_room, 4u);
  EXPECT_FALSE(t.slots[7].present);
  typewriter_reset(t);
  EXPECT_FALSE(t.active);
  EXPECT_EQ(t.typing_clock, 6);
}

TEST(TypewriterFlow, LineLengthsOfTheSaveRooms) {
  EXPECT_EQ(typewriter_type_space(1), 28);
  EXPECT_EQ(typewriter_type_space(11), 27);
  EXPECT_EQ(typewriter_type_space(12), 30);
  EXPECT_EQ(typewriter_type_space(18), 28);
  EXPECT_EQ(typewriter_type_space(0), 0);
  EXPECT_EQ(typewriter_type_space(19), 0);
  EXPECT_EQ(typewriter_line_length(12, 1), 29);
}

}  // namespace
