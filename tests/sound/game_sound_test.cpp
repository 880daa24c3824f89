/*
 * Drives a GameSound context through its free functions and checks the result in its public
 * fields. A start or a level change first lands in a slot or ramp. sound_flush_requests then turns
 * the slots into driver requests, and sound_ramp_step moves the levels. Most tests build the
 * context on empty paths and set status, claims or flags by hand to reach a state. The pack and
 * stream tests write their files into temporary trees first, because loading reads them by path.
 * Several checks depend on the calls before them, so the order inside a test matters.
 */
#include "sound/game_sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/expect.h"
#include "fixtures/sound_bank_bytes.h"
#include "fixtures/sound_bytes.h"
#include "sound/sound_packs.h"

namespace {

using fixtures::error_of;
using orvek::GameSound;

TEST(GameSoundContext, ConstructionSetsReverbHandlesAndMaps) {
  GameSound s("", "");
  for (std::size_t u = 0; u < 2; ++u) {
    EXPECT_EQ(s.reverb_modes[u], 5);
    EXPECT_EQ(s.reverb_units[u].mode, 5u);
    EXPECT_EQ(s.reverb_units[u].depth, 0);
  }
  for (std::uint32_t h = 0; h < 8; ++h) EXPECT_EQ(s.midi_handles[h].driver_voice, static_cast<std::int32_t>(h));
  // Handle 2 is the one whose voice follows its driver voice: 2 gives 27, 8 gives 28 and 9 gives
  // 29. The handle must be set back or left in mind by later checks, since the context is shared
  // down the test.
  EXPECT_EQ(orvek::midi_slot_voice(s, 2), 27);
  s.midi_handles[2].driver_voice = 8;
  EXPECT_EQ(orvek::midi_slot_voice(s, 2), 28);
  s.midi_handles[2].driver_voice = 9;
  EXPECT_EQ(orvek::midi_slot_voice(s, 2), 29);
  EXPECT_EQ(orvek::midi_slot_voice(s, 5), 10);
  EXPECT_EQ(error_of([&] { orvek::midi_slot_voice(s, 8); }), "MIDI slot outside MidiHandle[8]");
  struct Map {
    std::uint32_t voice;
    std::int32_t player, handle, se_slot;
  };
  // In each row -1 means that the voice has no such owner. Voices 27, 28 and 29 share handle 2 but
  // use players 2, 8 and 9. Voice 10 has two owners, handle 5 and SE slot 10, so the lookups are
  // not exclusive.
  for (const Map m : {Map{24, 0, 0, -1}, Map{25, 1, 1, -1}, Map{26, -1, -1, -1}, Map{27, 2, 2, -1}, Map{28, 8, 2, -1},
                      Map{29, 9, 2, -1}, Map{8, 3, 3, -1}, Map{12, 7, 7, -1}, Map{10, 5, 5, 10}, Map{30, -1, -1, 8},
                      Map{31, -1, -1, 9}, Map{32, -1, -1, 19}, Map{2, -1, -1, 17}, Map{0, -1, -1, -1}}) {
    EXPECT_EQ(orvek::sound_voice_sequence_player(m.voice), m.player) << m.voice;
    EXPECT_EQ(orvek::sound_voice_midi_handle(m.voice), m.handle) << m.voice;
    EXPECT_EQ(orvek::sound_voice_se_slot(m.voice), m.se_slot) << m.voice;
  }
  EXPECT_EQ(orvek::se_slot_voice(11), 5);
  EXPECT_EQ(error_of([] { orvek::se_slot_voice(20); }), "SE slot outside GsSlotInfoSe[20]");
  // The reverb callback reaches SdrSetRev: the same mode only sets the depth.
  orvek::SdrSetRev(s, 3, 5, 2000);
  // The second argument selects units by bit: 3 takes in unit 1, and the 2 below changes unit 1
  // alone, which leaves the modes at 5 and 7.
  EXPECT_EQ(s.reverb_units[1].depth, 2000);
  orvek::SdrSetRev(s, 2, 7, 100);
  EXPECT_EQ(s.reverb_modes, (std::array<std::int32_t, 2>{5, 7}));
  EXPECT_EQ(error_of([&] { orvek::SdrSetRev(s, 1, 10, 0); }), "SdrSetRev: mode invalid");
}

TEST(GameSoundSlots, LevelsPansPitchesAndPackedTimes) {
  struct Gain {
    float level, gain;
  };
  // Levels above 0 are held at full gain and levels from -127 down are silent. A fraction is cut
  // toward zero before the gain is found, so -25.9 gives the same 143 / 256 as -25.
  for (const Gain g : {Gain{0, 1.0f}, Gain{5, 1.0f}, Gain{-25, 143 / 256.0f}, Gain{-25.9f, 143 / 256.0f},
                       Gain{-32, 122 / 256.0f}, Gain{-64, 13 / 256.0f}, Gain{-127, 0.0f}, Gain{-300, 0.0f}})
    EXPECT_EQ(orvek::sound_level_gain(g.level), g.gain) << g.level;
  struct Packed {
    std::int32_t time, steps;
  };
  // Each whole hundred counts 30, the remainder counts 6 / 10 of itself, and the sum is halved,
  // with integer division throughout. So 199 gives (30 + 59) / 2 = 44 and 400 gives 120 / 2 = 60.
  // Results of 0, as for times 0 and 1, are raised to 1 so that a ramp has a step to divide by.
  for (const Packed p : {Packed{0, 1}, Packed{1, 1}, Packed{50, 15}, Packed{100, 15}, Packed{199, 44}, Packed{400, 60}})
    EXPECT_EQ(orvek::sound_packed_steps(p.time), p.steps) << p.time;
  GameSound s("", "");
  orvek::sound_set_voice_level(s, 15, 0);
  // Voice 15 is SE slot 13's voice. The volume byte is the level plus 128, so level 0 gives 128
  // and -127 gives 1.
  EXPECT_EQ(s.se_slots[13].volume, 128);
  orvek::sound_set_voice_level(s, 15, -127);
  EXPECT_EQ(s.se_slots[13].volume, 1);
  orvek::sound_set_voice_pan(s, 15, -32);
  // The pan byte is 64 plus half the pan: 64 - 16 = 48.
  EXPECT_EQ(s.se_slots[13].pan, 48);
  for (const std::int32_t p : {-2600, 0, 256, 3000}) {
    orvek::sound_set_voice_pitch(s, 15, p);
    // The pitch is 8192 + 3p, held to 512..16383. For -2600 the sum is 392 and for 3000 it is
    // 17192, so both ends of the range are reached.
    EXPECT_EQ(s.se_slots[13].pitch, p == -2600 ? 512 : p == 3000 ? 16383 : 8192 + 3 * p) << p;
  }
  EXPECT_EQ(error_of([&] { orvek::sound_set_voice_level(s, 33, 0); }), "invalid array<T, N> subscript");
  EXPECT_EQ(error_of([&] { orvek::sound_set_stream_level(s, 4, 0); }), "invalid array<T, N> subscript");
  // The same voice number that makes the level setter throw is answered with false here, so a
  // caller may ask about it without a range check.
  EXPECT_FALSE(orvek::sound_slot_playing(s, 33));
}

TEST(GameSoundSlots, SeStartsAlternateDriverVoicesAndRefuseWithinAStep) {
  GameSound s("", "");
  EXPECT_TRUE(orvek::sound_se_slot_start(s, 7, 2, 4));
  EXPECT_EQ(s.se_slots[7].driver_voice, 0);
  EXPECT_EQ(s.se_slots[7].state, orvek::kSlotStartRequested);
  EXPECT_TRUE(orvek::sound_slot_playing(s, 7));
  // A second start in the same step is refused; so is another slot's start
  // on the same bank without a voice while bit 7 is claimed.
  EXPECT_FALSE(orvek::sound_se_slot_start(s, 7, 2, 4));
  s.se_claims[3] = 0x80;
  EXPECT_FALSE(orvek::sound_se_slot_start(s, 6, 3, 1));
  s.se_claims = {};
  // Restarting while the voice sounds stops it and moves to v + 8 and back.
  orvek::sound_flush_requests(s);
  // Each bank has a status word with one bit for each driver voice. Bit 0 says that voice 0 of
  // bank 2 sounds, and bit 8 further down says the same of voice 8.
  s.voice_status[2] = 1;
  EXPECT_TRUE(orvek::sound_se_slot_start(s, 7, 2, 4));
  EXPECT_EQ(s.se_slots[7].driver_voice, 8);
  s.se_claims = {};
  s.voice_status[2] = 1 << 8;
  EXPECT_TRUE(orvek::sound_se_slot_start(s, 7, 2, 4));
  EXPECT_EQ(s.se_slots[7].driver_voice, 0);
  // One request for each of the two restarts, and type 2 is the stop. The starts themselves are
  // not in the queue yet, because they stay in the slot until a flush.
  EXPECT_EQ(s.driver.incoming_requests.size(), 2u);
  EXPECT_EQ(s.driver.incoming_requests.front().type, 2);
  // A program byte of 255 and a bank above 5 are refused; a slot above 19 throws.
  EXPECT_FALSE(orvek::sound_se_slot_start(s, 8, 1, 0x1FF));
  EXPECT_FALSE(orvek::sound_se_slot_start(s, 8, 6, 0));
  EXPECT_EQ(error_of([&] { orvek::sound_se_slot_start(s, 20, 1, 0); }), "invalid array<T, N> subscript");
  // Eight slots hold all of a bank's voices: the ninth is refused.
  GameSound full("", "");
  for (std::uint32_t slot = 0; slot < 8; ++slot) {
    EXPECT_TRUE(orvek::sound_se_slot_start(full, slot, 1, 0)) << slot;
    // Clearing the claims after each start makes the refusal of the ninth slot come from the eight
    // voices already held, not from a claim left over from the same step.
    full.se_claims = {};
  }
  EXPECT_FALSE(orvek::sound_se_slot_start(full, 8, 1, 0));
}

TEST(GameSoundFlush, SlotsBecomeRequestsAndRampsStep) {
  GameSound s("", "");
  std::vector<orvek::SoundDriverRequest> seen;
  // The log is a plain pointer to this vector, so seen has to stay alive for as long as requests
  // are flushed.
  s.driver.request_log = &seen;
  orvek::sound_set_voice_level(s, 15, 0);   // volume byte 128: sent as -1
  orvek::sound_set_voice_pan(s, 15, 20);    // pan byte 74
  orvek::sound_set_voice_pitch(s, 15, 256);  // 8960
  ASSERT_TRUE(orvek::sound_se_slot_start(s, 13, 2, 3));
  orvek::sound_set_mode(s, 1);
  orvek::sound_flush_requests(s);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].type, 9);  // queued by the mode change before the flush
  EXPECT_EQ(seen[0].h, 0);
  EXPECT_EQ(seen[1].type, 0);
  // In order: bank, driver voice, program, volume, pan and pitch. The pan is 64 + 20 / 2 = 74 and
  // the pitch 8192 + 3 x 256 = 8960. Mono is already set, yet the start still carries the slot's
  // own pan; the 64 appears in the value request of the next flush.
  EXPECT_EQ((std::vector<std::int64_t>{seen[1].a, seen[1].b, seen[1].c, seen[1].d, seen[1].e, seen[1].f}),
            (std::vector<std::int64_t>{2, 0, 3, -1, 74, 8960}));
  EXPECT_EQ(seen[2].type, 8);
  EXPECT_EQ(s.se_slots[13].state, orvek::kSlotStartSent);
  // While the voice sounds, each flush sends its values; mono sends pan 64.
  seen.clear();
  s.driver.se_status[2] = 1;
  orvek::sound_flush_requests(s);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].type, 1);
  EXPECT_EQ(seen[0].e, 64);
  // A slot goes from requested to sent at one flush, and back to idle at a flush that finds its
  // voice sounding.
  EXPECT_EQ(s.se_slots[13].state, orvek::kSlotIdle);

  // A level ramp to -127 stops the voice on the step where its ticks run out.
  orvek::sound_voice_ramp(s, 15, 0, -127, 2);
  seen.clear();
  orvek::sound_ramp_step(s);
  // Two ticks from 0 to -127 make a step of 63.5. The volume byte cuts the level toward zero
  // first: -63 + 128 = 65.
  EXPECT_FLOAT_EQ(s.ramps[15].level, -63.5f);
  EXPECT_EQ(s.se_slots[13].volume, 65);
  // Two ticks need three calls: the second brings the level to -127, and the third finds no ticks
  // left, ends the ramp and queues the stop.
  orvek::sound_ramp_step(s);
  orvek::sound_ramp_step(s);
  EXPECT_EQ(s.ramps[15].level_state, orvek::kRampIdle);
  EXPECT_EQ(s.se_slots[13].volume, 1);
  bool stopped = false;
  for (const orvek::SoundDriverRequest& r : s.driver.incoming_requests) stopped |= r.type == 2;
  EXPECT_TRUE(stopped);  // queued for the next flush

  // The room's reverb depth ramp asks both units for the depth every step.
  s.reverb_depth_ramp = {256, 2, 0, 128};
  seen.clear();
  orvek::sound_flush_requests(s);
  orvek::sound_flush_requests(s);
  orvek::sound_flush_requests(s);
  EXPECT_EQ(s.reverb_units[0].depth, 256);
  EXPECT_EQ(s.reverb_units[1].depth, 256);
  std::size_t reverbs = 0;
  for (const orvek::SoundDriverRequest& r : seen) reverbs += r.type == 7;
  // Two steps of 128 reach 256 and each asks both units, which makes 4 requests of type 7. The
  // third flush finds the ramp finished and adds none.
  EXPECT_EQ(reverbs, 4u);
}

TEST(GameSoundPositional, TablesOfDirectionAndDistance) {
  GameSound s("", "");
  struct Case {
    float x, z;
    // A full turn is 65536, divided here into 72 sectors. Integer division rounds the start of a
    // sector down into the one before it, so the cases add 1: 34 x 65536 / 72 is 30947.5, and
    // 30948 is the first angle inside sector 34.
    std::uint32_t yaw;
    // The level is the sum of a distance part and a direction part. At 100 units behind the
    // listener it is -14 - 38 = -52. At 20 units the distance part is 0, so the -4 and -6 of the
    // side cases come from the direction alone.
    std::int32_t pan, level;
  };
  // The listener at the origin; a source straight ahead has direction 0.
  const Case cases[] = {
      {0, 0, 0, 0, 0},          // at the listener
      {0, -20, 0, 0, 0},        // close ahead
      {0, -100, 0, 0, -14},     // 100 units: -14
      {0, -600, 0, 0, -87},     // beyond the table: as 509
      {0, -100, 34 * 65536 / 72 + 1, 0, -52},  // behind: -38 more
      {0, -20, 16 * 65536 / 72 + 1, -32, -4},
      {0, -20, 50 * 65536 / 72 + 1, 32, -6},
  };
  for (const Case& c : cases) {
    s.listener.camera_angle = c.yaw;
    const orvek::SoundPlacement p = orvek::sound_position_level(s, {c.x, 0, c.z}, true);
    EXPECT_EQ(p.pan, c.pan) << c.x << " " << c.z << " " << c.yaw;
    EXPECT_EQ(p.level, c.level) << c.x << " " << c.z << " " << c.yaw;
  }
  s.listener.camera_angle = 0;
  s.room_reverb_depth = 25;
  // At the listener both parts are 0, so the -2 comes from the room's reverb depth of 25. It
  // applies with the last argument false; the checks below pass true at the same depth and lose
  // nothing.
  EXPECT_EQ(orvek::sound_position_level(s, {0, 0, 0}, false).level, -2);
  // The height counts in the distance: 3 across and 4 up give 5.
  EXPECT_EQ(orvek::sound_position_level(s, {3, 4, 0}, true).distance, 5.0f);
  // A place that is not a number: straight ahead, as far as the table goes.
  s.listener.camera_angle = 50 * 65536 / 72 + 1;
  const orvek::SoundPlacement lost = orvek::sound_position_level(s, {std::nanf(""), 0, 0}, true);
  EXPECT_EQ(lost.pan, 32);
  // The -6 is the direction part of sector 50 and the -87 is the distance part at the end of the
  // table.
  EXPECT_EQ(lost.level, -6 - 87);
}

// A context over a data tree of one pack set, with an index and members.
struct PackTree {
  fixtures::TempDir dir;
  fixtures::TempDir mods;

  // A key's position in this list is the number of the member file it names, so the order of the
  // keys matters and not just their values.
  void index(const std::vector<std::uint16_t>& keys) {
    fixtures::write_file(dir / "files/MULTSPQ1.IDX", fixtures::sound_pack_index(keys));
  }
  void member(std::uint32_t n, const fixtures::Bytes& bytes, bool mod = false) {
    char name[16];
    // Member files are named by number with at least four digits. Even a ten-digit number with its
    // extension and end byte takes 15 of the 16 bytes.
    std::snprintf(name, sizeof name, "%04u.bin", n);
    fixtures::write_file(mod ? mods / "audio/MULTSPQ1" / name : dir / "archives/MULTSPQ1" / name, bytes);
  }
};

// One waveform is made for each program, so the size of the loaded tq table tells the tests which
// bank was installed.
fixtures::Bytes step_table(std::uint32_t programs = 2) {
  std::vector<fixtures::BankWaveform> waves;
  for (std::uint32_t p = 0; p < programs; ++p) {
    fixtures::BankWaveform w;
    w.adpcm = fixtures::spu_adpcm_encode(fixtures::tone_samples(1000, 22050, 300, 8000), false);
    waves.push_back(w);
  }
  return fixtures::sony_bank(fixtures::one_to_one_bank(waves));
}

TEST(GameSoundPacks, TheRoomPackInstallsItsTablesAndEnvironment) {
  PackTree tree;
  // The room arguments 1, 2 and 3 below match the key 1023, which is 1 x 1000 + 2 x 10 + 3. It
  // stands second, so member 1 is loaded; 1020 differs in the last argument alone and must not be
  // taken.
  tree.index({1020, 1023, 5});
  // The first number of a record chooses its handling: 2 is a bank table, with the bank as the
  // second number, and 5 is the room environment.
  tree.member(1, fixtures::sound_pack_member({{2, 2, step_table()},
                                              {2, 9, step_table(1)},
                                              {5, 0, fixtures::room_environment(-3, -1)},
                                              {7, 1, {1, 2, 3}}}));
  GameSound s(tree.dir.path(), "");
  orvek::sound_load_room_pack(s, 1, 2, 3);
  EXPECT_EQ(s.room_pack_member, 1);
  EXPECT_EQ(s.current_room_sound_case, 3);
  EXPECT_EQ(s.se_bank_owners.at(2), 1u);
  EXPECT_TRUE(s.driver.se_ports[2].loaded);
  EXPECT_EQ(s.driver.se_ports[2].tq.size(), 2u);
  EXPECT_EQ(s.se_table_records.count(9), 1u);  // ids above 5 are only kept
  EXPECT_EQ(s.room_environment[1], static_cast<std::uint8_t>(-3));
  EXPECT_EQ(s.room_reverb_depth, -1);
  // The depth of -1 is scaled by 256 to the ramp's target, and 16 steps of -16 lead there from 0.
  EXPECT_EQ(s.reverb_depth_ramp.target, -256);
  EXPECT_EQ(s.reverb_depth_ramp.step, -16);
  EXPECT_EQ(s.reverb_depth_ramp.steps_left, 16);
  // The pack plays: bank 2, program 1, named by its member.
  EXPECT_TRUE(orvek::sound_play_se(s, 2, 1, 15));
  EXPECT_EQ(s.audio_played.back(), "MULTSPQ1/0001/2/0001");
  // The table holds programs 0 and 1, so 2 is the first one outside. This failure is reported,
  // unlike a bank that is not loaded.
  EXPECT_FALSE(orvek::sound_play_se(s, 2, 2, 14));
  EXPECT_EQ(s.audio_unavailable.back(), "SE bank 2 program 2 outside the TSNDDRV table");
  EXPECT_FALSE(orvek::sound_play_se(s, 3, 0, 14));  // not loaded: nothing reported
  EXPECT_EQ(s.audio_unavailable.size(), 1u);
  // Voice 2 does have an SE slot, 17, but is still refused as a room effect channel. Voice 8
  // belongs to MIDI handle 3 and has no SE slot, hence the different message.
  EXPECT_EQ(error_of([&] { orvek::sound_play_se(s, 2, 0, 2); }), "invalid room effect channel");
  EXPECT_EQ(error_of([&] { orvek::sound_play_se(s, 2, 0, 8); }), "room SE on a host voice without SE slot");
  // A room without a pack keeps the tables; its case is stored.
  orvek::sound_load_room_pack(s, 4, 0, 0);
  EXPECT_TRUE(s.driver.se_ports[2].loaded);
  EXPECT_EQ(s.current_room_sound_case, 0);
}

TEST(GameSoundPacks, RefusedPacksChangeNothing) {
  const fixtures::Bytes table = step_table();
  struct Case {
    const char* name;
    fixtures::Bytes member;
    std::string error;
  };
  fixtures::Bytes sixteen;
  {
    // Sixteen records leave the reader without an end mark, which is an error even though each
    // record is well formed.
    std::vector<fixtures::PackRecordDesc> records(16, {7, 0, {1}});
    sixteen = fixtures::sound_pack_member(records);
  }
  fixtures::Bytes outside = fixtures::sound_pack_member({{2, 2, table}});
  outside[6] = 0xFF;  // a size past the member
  fixtures::Bytes bad_table = table;
  // The cut table is placed after a whole one for bank 3. Bank 3 must stay unloaded too, so a pack
  // has to be checked to its end before any part of it is installed.
  bad_table.resize(40);
  const Case cases[] = {
      {"id above 15", fixtures::sound_pack_member({{2, 2, table}, {1, 16, {1}}}), "invalid room sound bank"},
      {"short environment", fixtures::sound_pack_member({{2, 2, table}, {5, 0, fixtures::Bytes(15, 0)}}),
       "short room sound environment record"},
      {"no end", sixteen, "unterminated room sound pack"},
      {"record outside", outside, "binary field outside asset"},
      {"table cut short", fixtures::sound_pack_member({{2, 3, table}, {2, 2, bad_table}}), "binary field outside asset"},
  };
  for (const Case& c : cases) {
    PackTree tree;
    tree.index({0});
    tree.member(0, c.member);
    GameSound s(tree.dir.path(), "");
    // These values differ from what a load with arguments 0, 0, 0 would store, so finding them
    // afterwards shows that nothing was written.
    s.room_environment[3] = 9;
    s.current_room_sound_case = 4;
    // The comparison covers the expected text's length, so a message may go on with details after
    // it.
    EXPECT_EQ(error_of([&] { orvek::sound_load_room_pack(s, 0, 0, 0); }).substr(0, c.error.size()), c.error) << c.name;
    EXPECT_FALSE(s.driver.se_ports[3].loaded) << c.name;
    EXPECT_FALSE(s.driver.se_ports[2].loaded) << c.name;
    EXPECT_TRUE(s.se_table_records.empty()) << c.name;
    EXPECT_EQ(s.room_environment[3], 9) << c.name;
    EXPECT_EQ(s.current_room_sound_case, 4) << c.name;
  }
  GameSound s("", "");
  EXPECT_EQ(error_of([&] { orvek::sound_load_room_pack(s, 16, 0, 0); }), "invalid room sound key");
  EXPECT_EQ(error_of([&] { orvek::sound_load_room_pack(s, 0, 256, 0); }), "invalid room sound key");
  EXPECT_EQ(error_of([&] { orvek::sound_load_room_pack(s, 0, 0, 16); }), "invalid room sound key");
}

TEST(GameSoundPacks, IndexesEndAtTheirEndKeyAndModsReplaceMembers) {
  // 0xFFFF ends the index: the 7 behind it is not found, while the same key at position 1 of the
  // next index is.
  EXPECT_EQ(orvek::sound_pack_index_find(fixtures::sound_pack_index({0xFFFF, 7}), 7), std::nullopt);
  EXPECT_EQ(orvek::sound_pack_index_find(fixtures::sound_pack_index({3, 7}), 7), 1u);
  EXPECT_EQ(orvek::sound_pack_index_find({7, 0, 9}, 9), std::nullopt);  // an odd byte is no key
  PackTree tree;
  tree.index({0});
  // The two versions of member 0 differ in their number of programs, 1 in the data tree and 3 in
  // the mods, so the table's size shows which file was read.
  tree.member(0, fixtures::sound_pack_member({{2, 2, step_table(1)}}));
  tree.member(0, fixtures::sound_pack_member({{2, 2, step_table(3)}}), true);
  GameSound with_mods(tree.dir.path(), tree.mods.path());
  orvek::sound_load_room_pack(with_mods, 0, 0, 0);
  EXPECT_EQ(with_mods.driver.se_ports[2].tq.size(), 3u);
  GameSound without(tree.dir.path(), "");
  orvek::sound_load_room_pack(without, 0, 0, 0);
  EXPECT_EQ(without.driver.se_ports[2].tq.size(), 1u);
  // A directory of the member's name is no file: the data tree's member plays.
  PackTree shadowed;
  shadowed.index({0});
  shadowed.member(0, fixtures::sound_pack_member({{2, 2, step_table(1)}}));
  std::filesystem::create_directories(shadowed.mods / "audio/MULTSPQ1/0000.bin");
  GameSound beside(shadowed.dir.path(), shadowed.mods.path());
  orvek::sound_load_room_pack(beside, 0, 0, 0);
  EXPECT_EQ(beside.driver.se_ports[2].tq.size(), 1u);
}

TEST(GameSoundObjects, SlotsAlternateAndKindsChooseTheirProgram) {
  PackTree tree;
  tree.index({0});
  // Six waveforms give programs 0 to 5; the last is needed because kind 2 plays program 5.
  tree.member(0, fixtures::sound_pack_member({{2, 2, [] {
                                                 std::vector<fixtures::BankWaveform> waves(6);
                                                 for (auto& w : waves) w.adpcm = fixtures::spu_frame(0, 12, 1);
                                                 return fixtures::sony_bank(fixtures::one_to_one_bank(waves));
                                               }()}}));
  GameSound s(tree.dir.path(), "");
  orvek::sound_load_room_pack(s, 0, 0, 0);
  for (int n = 0; n < 3; ++n) {
    ASSERT_TRUE(orvek::sound_play_object_se(s, 3, 0, 1, true, {0, 0, 0}, false));
    // The flush ends the step. The third pass returns to slot 14, and a second start of a slot
    // within one step would be refused.
    orvek::sound_flush_requests(s);
  }
  EXPECT_EQ(s.se_slots[14].state, orvek::kSlotStartSent);  // 14, 13, 14
  EXPECT_EQ(s.audio_played.size(), 3u);
  // The play flag clear moves only the alternation.
  EXPECT_TRUE(orvek::sound_play_object_se(s, 3, 0, 1, false, {0, 0, 0}, false));
  // Four calls have flipped the toggle an even number of times, which brings it back to 0,
  // although the fourth played nothing.
  EXPECT_EQ(s.object_se_toggles[1], 0);
  EXPECT_EQ(s.audio_played.size(), 3u);
  // Kind 2 plays program 5 on SE slot 6; refusals.
  EXPECT_TRUE(orvek::sound_play_object_se(s, 0, 2, 0, true, {0, 0, 0}, true));
  EXPECT_EQ(s.se_slots[6].program, 5);
  EXPECT_FALSE(orvek::sound_play_object_se(s, 5, 0, 0, true, {0, 0, 0}, false));  // a floor program above 4
  EXPECT_FALSE(orvek::sound_play_object_se(s, 0, 4, 0, true, {0, 0, 0}, false));
  EXPECT_FALSE(orvek::sound_play_object_se(s, 0, 0, 3, true, {0, 0, 0}, false));
  // A centred sound gets level 0 and pan 0 whatever its place.
  orvek::sound_flush_requests(s);
  EXPECT_TRUE(orvek::sound_play_object_se(s, 1, 1, 2, true, {0, 0, 400}, true));
  EXPECT_EQ(s.se_slots[16].volume, 128);
  EXPECT_EQ(s.se_slots[16].pan, 64);
  // By the 8192 + 3p rule this is a pitch of 512 or more. Only the lower bound is checked, not an
  // exact value.
  EXPECT_GE(s.se_slots[16].pitch, 8192 + 3 * 512);
}

TEST(GameSoundStreams, MusicFadesInToItsLevelAndStreamsFollowTheMods) {
  fixtures::TempDir data, mods;
  const std::vector<std::int16_t> sine = fixtures::tone_samples(400, 32000, 3200, 16384);
  // The last two arguments give the stream a loop from 0 to 3200, and the slot's loop flag follows
  // from it. The ADV stream below is encoded without them and does not loop.
  fixtures::write_file(data / "archives/BGM1/0003.bin", fixtures::adx_encode(sine, 1, 32000, 0, 3200));
  GameSound s(data.path(), mods.path());
  orvek::sound_play_bgm(s, 3, 0, -45);
  EXPECT_EQ(s.audio_played.back(), "BGM1/0003");
  EXPECT_EQ(s.bgm_number, 3);
  EXPECT_EQ(s.bgm_level, -45);
  EXPECT_TRUE(s.audio_slots[0].loop);
  EXPECT_EQ(s.audio_slots[0].gain, 0.0f);
  orvek::sound_ramp_step(s);
  // The stream's level is the BGM level plus 20, held to 0 at most: -45 becomes -25, reached in a
  // single step, and -10 would become 10 and is saved as 0.
  EXPECT_FLOAT_EQ(s.ramps[orvek::kFirstStreamRamp].level, -25.0f);
  EXPECT_FLOAT_EQ(s.audio_slots[0].gain, 143 / 256.0f);
  orvek::sound_play_bgm(s, 3, 0, -10);  // a level above -20 fades in to 0
  EXPECT_EQ(s.saved_music_levels[0], 0.0f);
  // With a pending level change the next room ramps over 42 steps.
  s.music_change_flags = 2;
  s.bgm_level = -60;
  orvek::sound_resume_bgm(s);
  EXPECT_EQ(s.ramps[orvek::kFirstStreamRamp].level_ticks, 42);
  EXPECT_EQ(s.music_change_flags, 0);
  // Streams: the mods file first; a movie holds voices 0 and 1.
  EXPECT_NE(error_of([&] { orvek::sound_play_bgm(s, 4, 0, -45); }).find("file_size"), std::string::npos);
  s.movie_owns_streams = 1;
  EXPECT_EQ(error_of([&] { orvek::sound_play_bgm(s, 3, 0, -45); }), "ADX stream requested while movie owns the streams");
  EXPECT_EQ(error_of([&] { orvek::sound_play_adx_stream(s, 5, "BGM1", 3, 1.0f, false, 18001); }), "audio fade too long");
  fixtures::write_file(mods / "audio/ADV/0002.adx", fixtures::adx_encode(sine, 1, 32000));
  // The movie flag is still set, but voice 5 is not one of the two that a movie holds. The data
  // tree has no ADV file, so the stream can come only from the mods.
  orvek::sound_play_adx_stream(s, 5, "ADV", 2, 1.0f, true, 30);
  // A tick is 1600 frames, so 30 ticks make a fade of 48000 frames.
  EXPECT_EQ(s.audio_slots[5].gain_frames, 30u * 1600);
  EXPECT_FALSE(s.audio_slots[5].loop);  // no loop points
  EXPECT_EQ(s.audio_played.back(), "ADV/0002");
  // A host fade frees the slot when it reaches silence.
  orvek::sound_host_fade(s, 5, 1);
  std::vector<std::int16_t> out;
  // One tick's worth of frames is just enough to finish the fade of 1 tick, and the mixer itself
  // then drops the clip.
  orvek::sound_mix_frames(s, out, 1600);
  EXPECT_FALSE(s.audio_slots[5].clip);
  EXPECT_EQ(error_of([&] { orvek::sound_host_fade(s, 18, 30); }), "host fade on an SE voice (use RequestSeFadeFunction)");
  EXPECT_EQ(error_of([&] { orvek::sound_host_fade(s, 24, 3); }), "host fade on a MIDI voice (use RequestMidiFadeFunction)");
  EXPECT_EQ(error_of([&] { orvek::sound_host_fade(s, 33, 0); }), "invalid audio slot");
}

}  // namespace
