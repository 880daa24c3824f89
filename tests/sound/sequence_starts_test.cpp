/*
 * Checks how a sequence start is vetted, named in the logs and turned into a driver request, for
 * plain voices, the BGM handle, door sounds, system pieces and background slots. Each test builds
 * small SQ files in memory and puts them straight into the record maps of a GameSound. The calls
 * then leave their traces in audio_played, the two unavailable lists, the MIDI handles, the ramps
 * and driver.incoming_requests. The tests never submit or update the driver themselves, so they
 * write voice_status by hand wherever a player has to count as sounding.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/sq_bytes.h"
#include "sound/game_sound.h"

namespace {

using fixtures::Bytes;
using fixtures::SqStream;
using orvek::GameSound;

std::shared_ptr<const Bytes> starts_bytes(Bytes b) { return std::make_shared<const Bytes>(std::move(b)); }

Bytes starts_block(const SqStream& s) { return fixtures::sq_block(s.bytes); }

// A start needs both records under the same bank number. The sixteen bytes of bank data only have
// to be present here, since these tests look at requests and names and not at rendered sound.
void starts_register(GameSound& sound, std::uint32_t bank, const Bytes& file) {
  sound.sequence_records[bank] = starts_bytes(file);
  sound.sound_bank_records[bank] = starts_bytes(Bytes(16, 1));
}

// Sequences 0 to 5 of the good file each carry one condition, and the damaged copies are
// registered under other bank numbers, so a pair of bank and sequence picks exactly one reason. In
// the stream calls the first argument is the delta time and the second the channel, which is why
// sequence 2, with a note on channel 1 and no program change, fails.
TEST(SequenceStarts, TheCheckNamesEveryReason) {
  GameSound sound("", "");
  sound.room_pack_member = 8;
  const Bytes good = fixtures::sq_file({starts_block(SqStream().program(0, 0, 5).note_on(0, 0, 60, 1).end(1)),
                                        std::nullopt,
                                        starts_block(SqStream().note_on(0, 1, 60, 9).end(1)),
                                        starts_block(SqStream().program(0, 0, 5).note_on(0, 0, 60, 0).end(1)),
                                        starts_block(SqStream().program(0, 0, 5).note_on(0, 0, 60, 1)),
                                        starts_block(SqStream().raw({0x00, 0xF0}))});
  starts_register(sound, 3, good);
  Bytes no_midi = good;
  // Overwrites the first byte of the Midi chunk, so the chunk is no longer recognised while the
  // Sequ chunk before it still is.
  no_midi[64] = 0;
  starts_register(sound, 4, no_midi);
  // Forty bytes end before the Midi chunk at 64, yet the reason expected is the Sequ chunk,
  // because that one is looked for first.
  starts_register(sound, 5, Bytes(good.begin(), good.begin() + 40));
  Bytes cut = good;
  cut[64 + 12] = 200;  // a table of 201 entries in a short file
  starts_register(sound, 6, cut);
  // Written directly, not through starts_register, so that bank 7 has a sequence file but no bank
  // record. Bank 2 has neither, and both give the same reason.
  sound.sequence_records[7] = starts_bytes(good);  // no bank
  struct Case {
    std::int32_t bank, sequence;
    const char* reason;
  };
  const Case cases[] = {
      {7, 0, "bank missing"},
      {2, 0, "bank missing"},
      {5, 0, "no Sequ chunk"},
      {4, 0, "no Midi chunk"},
      {3, 6, "sequence outside table"},
      {3, 1, "empty sequence"},
      {6, 100, "SQ truncated"},
      {3, 2, "note without program"},
      {3, 3, "no program/note"},  // a note of velocity 0 is no note
      {3, 4, "SQ has no end"},
      {3, 5, "Sony SQ: SysEx unsupported (uninspected semantics)"},
  };
  for (const Case& c : cases) {
    // Cleared for each case because the comparison below wants exactly one entry, for example
    // "MULTSPQ1/0008/3/seq6: sequence outside table".
    sound.sequence_unavailable.clear();
    EXPECT_FALSE(orvek::sound_check_sequence(sound, c.bank, c.sequence)) << c.reason;
    EXPECT_EQ(sound.sequence_unavailable, (std::vector<std::string>{"MULTSPQ1/0008/" + std::to_string(c.bank) + "/seq" +
                                                                    std::to_string(c.sequence) + ": " + c.reason}));
  }
  sound.sequence_unavailable.clear();
  std::string suffix;
  EXPECT_TRUE(orvek::sound_check_sequence(sound, 3, 0, &suffix));
  EXPECT_EQ(suffix, "/prog5");
  EXPECT_TRUE(sound.sequence_unavailable.empty());
}

TEST(SequenceStarts, TheProgramSuffixNamesEachProgramOnce) {
  GameSound sound("", "");
  SqStream s;
  // Channels 0 and 1 each play two notes, so programs 5 and 7 come up twice but may enter the
  // suffix only once, in order of first appearance.
  s.program(0, 0, 5).program(0, 1, 7).note_on(0, 0, 60, 1).note_on(0, 1, 60, 1).note_on(1, 0, 62, 1).note_on(0, 1, 62, 1);
  s.program(0, 2, 12).program(0, 3, 1).note_on(0, 2, 1, 1).note_on(0, 3, 1, 1).end(0);
  starts_register(sound, 1, fixtures::sq_file({starts_block(s)}));
  std::string suffix;
  ASSERT_TRUE(orvek::sound_check_sequence(sound, 1, 0, &suffix));
  // "/prog1" is a program of its own, not a part of "/prog12".
  EXPECT_EQ(suffix, "/prog5/prog7/prog12/prog1");
  ASSERT_TRUE(orvek::sound_play_sequence(sound, 1, 0, 24));
  EXPECT_EQ(sound.audio_played.back(), "MULTSPQ1/0000/1/seq0/prog5/prog7/prog12/prog1");
  // Pack number 0 gave MULTSPQ1 above and 1 gives MULTSPQ2; the pack member becomes the four-digit
  // part, 40 as "0040".
  sound.pack_number = 1;
  sound.room_pack_member = 40;
  ASSERT_TRUE(orvek::sound_play_sequence(sound, 1, 0, 10));
  EXPECT_EQ(sound.audio_played.back(), "MULTSPQ2/0040/1/seq0/prog5/prog7/prog12/prog1");
  // Host voice 10 belongs to handle 5: voice numbers and handle indices are different ranges.
  EXPECT_EQ(sound.midi_handles[5].state, orvek::kSlotStartRequested);
}

TEST(SequenceStarts, TheBgmHandleMovesOnAndStopsThePlayerBefore) {
  GameSound sound("", "");
  starts_register(sound, 2, fixtures::sq_file({starts_block(SqStream().program(0, 0, 1).note_on(0, 0, 60, 1).end(9))}));
  std::vector<std::int32_t> players, stopped;
  for (int n = 0; n < 3; ++n) {
    // What the last flush saw: the handle's player sounds.
    sound.voice_status[6] = static_cast<std::uint16_t>(1u << sound.midi_handles[2].driver_voice);
    // Emptied each round so that only the stop sent by this round's start is collected.
    sound.driver.incoming_requests.clear();
    ASSERT_TRUE(orvek::sound_play_sequence(sound, 2, 0, 27));
    players.push_back(sound.midi_handles[2].driver_voice);
    for (const orvek::SoundDriverRequest& r : sound.driver.incoming_requests)
      if (r.type == 5) stopped.push_back(static_cast<std::int32_t>(r.a));
  }
  EXPECT_EQ(players, (std::vector<std::int32_t>{8, 9, 2}));
  // The handle begins on player 2 and goes 2, 8, 9 and back to 2. Each stop names the player held
  // before the move, so this list is the players list shifted by one start.
  EXPECT_EQ(stopped, (std::vector<std::int32_t>{2, 8, 9}));
  // The host voice stays 27 although the driver player behind the handle has changed.
  EXPECT_EQ(orvek::midi_slot_voice(sound, 2), 27);
  // A host voice has no handle.
  EXPECT_THROW(orvek::sound_play_sequence(sound, 2, 0, 30), std::runtime_error);
}

TEST(SequenceStarts, DoorSoundsAndSystemPiecesPlayOnTheBgmHandle) {
  GameSound sound("", "");
  sound.stage_sound_set = 3;
  // Without bank 1 the door sound is refused.
  EXPECT_FALSE(orvek::sound_prepare_door(sound, 0x101));
  EXPECT_EQ(sound.audio_unavailable, (std::vector<std::string>{"DOOR/0003/0001"}));
  starts_register(sound, 1,
                  fixtures::sq_file({starts_block(SqStream().program(0, 0, 1).note_on(0, 0, 60, 1).end(9)),
                                     starts_block(SqStream().program(0, 0, 2).note_on(0, 0, 64, 1).end(9))}));
  // Pan and pitch are moved off centre first; otherwise the checks for 64 and 8192 could not show
  // that the door start resets them.
  sound.midi_handles[2].pan = 10;
  sound.midi_handles[2].pitch = 100;
  EXPECT_TRUE(orvek::sound_prepare_door(sound, 1));
  EXPECT_EQ(sound.audio_played, (std::vector<std::string>{"MULTSPQ1/0000/1/seq1/prog2", "DOOR/0003/0001"}));
  EXPECT_EQ(sound.midi_handles[2].pan, 64);
  EXPECT_EQ(sound.midi_handles[2].pitch, 8192);
  EXPECT_EQ(sound.midi_handles[2].bank, 1);
  EXPECT_EQ(sound.door_sound_started, 1);
  // Leaving the room stops the door sound while it sounds.
  sound.driver.incoming_requests.clear();
  // The status bit of the handle's player is still clear, so no stop is sent. The same call after
  // the bit is set queues one request of type 5.
  orvek::sound_door_notify_stream(sound);
  EXPECT_TRUE(sound.driver.incoming_requests.empty());
  sound.voice_status[6] = static_cast<std::uint16_t>(1u << sound.midi_handles[2].driver_voice);
  orvek::sound_door_notify_stream(sound);
  ASSERT_EQ(sound.driver.incoming_requests.size(), 1u);
  EXPECT_EQ(sound.driver.incoming_requests.front().type, 5);

  // A system piece: bank in bits 8..11, the sequence in bits 0..7.
  sound.audio_played.clear();
  // 0x100 splits into bank 1 and sequence 0. 0x102 asks for sequence 2 of a file that holds only 0
  // and 1, so it is refused.
  sound.sound_play_system_midi(0x100);
  EXPECT_EQ(sound.audio_played, (std::vector<std::string>{"MULTSPQ1/0000/1/seq0/prog1", "SYSTEM/MIDI/1/0"}));
  sound.sound_play_system_midi(0x102);
  EXPECT_EQ(sound.audio_unavailable.back(), "SYSTEM/MIDI/0x258");
}

TEST(SequenceStarts, BackgroundSlotsStartNowOrWhenTheRoomResumes) {
  GameSound sound("", "");
  Bytes drone = starts_block(SqStream().program(0, 0, 0).note_on(0, 0, 48, 90).end(4000));
  starts_register(sound, 3, fixtures::sq_file({drone, drone, drone}));
  // At once: the handle fades in, the slot keeps its program marked.
  ASSERT_TRUE(orvek::sound_background_play(sound, 1, 0x1402, 30));
  // The slot stores the bank and sequence it really uses: 0x1402 keeps its low byte 2 and gets
  // bank 3, which gives 0x302.
  EXPECT_EQ(sound.background_programs[1], 0x302);
  EXPECT_EQ(sound.midi_handles[1].live, 1);
  // With a fade the handle starts at volume 1 and the rising ramp brings it up.
  EXPECT_EQ(sound.midi_handles[1].volume, 1);
  EXPECT_EQ(sound.midi_handles[1].sequence, 2);
  EXPECT_EQ(sound.ramps[orvek::kFirstMidiRamp + 1].level_state, orvek::kRampRising);
  EXPECT_TRUE(orvek::sound_background_active(sound, 1));  // start requested
  EXPECT_FALSE(orvek::sound_background_active(sound, 0));
  // A refused start leaves the slot as it was.
  EXPECT_FALSE(orvek::sound_background_play(sound, 0, 9, 0));
  EXPECT_EQ(sound.background_programs[0], -1);

  // While a room loads the starts wait; the room's resume starts slots 0 and
  // 1 with their own fades, never slot 2.
  sound.audio_played.clear();
  orvek::reset_room_sound_state(sound);
  EXPECT_EQ(sound.room_load_hold, 1);
  // True here means the request was accepted, not that it sounds: it is only marked pending, and
  // audio_played stays empty until the resume.
  EXPECT_TRUE(orvek::sound_background_play(sound, 0, 1, 0));
  EXPECT_TRUE(orvek::sound_background_play(sound, 2, 0, 0));
  EXPECT_TRUE(sound.audio_played.empty());
  EXPECT_EQ(sound.deferred_background[0].pending, 1);
  orvek::sound_resume_bgm(sound);
  EXPECT_EQ(sound.room_load_hold, 0);
  EXPECT_EQ(sound.audio_played, (std::vector<std::string>{"MULTSPQ1/0000/3/seq1/prog0"}));
  EXPECT_EQ(sound.deferred_background[0].pending, 0);
  EXPECT_EQ(sound.deferred_background[2].pending, 1);
  EXPECT_EQ(sound.ramps[orvek::kFirstMidiRamp + 2].level_state, orvek::kRampFalling);
  EXPECT_EQ(sound.ramps[orvek::kFirstMidiRamp + 2].level_ticks, 45);

  // Requests for the next room: a change, then a stop.
  orvek::sound_background_request(sound, 0, 2);
  EXPECT_EQ(sound.background_flags[0], 2);
  // The stop replaces the waiting change: the flag goes from 2 to 1 and does not become 3.
  orvek::sound_background_request(sound, 0, -1);
  EXPECT_EQ(sound.background_flags[0], 1);
  EXPECT_EQ(sound.background_programs[0], -1);
  orvek::sound_background_request(sound, 1, 1);
  orvek::sound_resume_bgm(sound);  // the changed program starts with fade 120
  EXPECT_EQ(sound.midi_handles[1].sequence, 1);
  EXPECT_EQ(sound.background_flags[1], 0);
  orvek::sound_background_stop(sound, 1, 0);
  EXPECT_EQ(sound.background_programs[1], -1);

  // Pairs a call with its exact message; the try block below compares the text, which EXPECT_THROW
  // alone would not, and reports a failure if nothing is thrown.
  struct Bad {
    std::function<void()> run;
    const char* text;
  };
  for (const Bad& bad : {Bad{[&] { orvek::sound_background_play(sound, 3, 0, 0); }, "background sound slot outside original three"},
                         Bad{[&] { orvek::sound_background_stop(sound, -1, 0); }, "background sound slot outside original three"},
                         Bad{[&] { orvek::sound_background_request(sound, 3, 0); },
                             "background sound request outside original slots"}}) {
    try {
      bad.run();
      ADD_FAILURE() << bad.text;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), bad.text);
    }
  }
}

}  // namespace
