// The sound-effect requests and the packs they play from: the stage and
// weapon packs, the characters' voice packs and the bank-5 rule, system
// sounds, voice lines, weapon and enemy sounds, synthetic and SPU clips,
// and the MIDI handle setters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/sound_bank_bytes.h"
#include "sound/game_sound.h"
#include "sound/sound_packs.h"

namespace {

using fixtures::Bytes;
using fixtures::error_of;
using orvek::GameSound;

// A data tree of the first pack set: an index, members and COMMON.MLT.
struct RequestsTree {
  fixtures::TempDir dir;
  fixtures::TempDir mods;

  void index(const std::vector<std::uint16_t>& keys) {
    fixtures::write_file(dir / "files/MULTSPQ1.IDX", fixtures::sound_pack_index(keys));
  }
  std::filesystem::path member_path(std::uint32_t n) const {
    char name[16];
    std::snprintf(name, sizeof name, "%04u.bin", n);
    return dir / "archives/MULTSPQ1" / name;
  }
  void member(std::uint32_t n, const Bytes& bytes) { fixtures::write_file(member_path(n), bytes); }
};

// A table of `programs` short tones (a Sony bank read as a TSNDDRV table).
Bytes requests_table(std::uint32_t programs) {
  std::vector<fixtures::BankWaveform> waves;
  for (std::uint32_t p = 0; p < programs; ++p) {
    fixtures::BankWaveform w;
    w.adpcm = fixtures::spu_adpcm_encode(fixtures::tone_samples(500 + 100 * p, 22050, 280, 8000), false);
    waves.push_back(w);
  }
  return fixtures::sony_bank(fixtures::one_to_one_bank(waves));
}

// COMMON.MLT: a table with an embedded sequence file (u32 offset at 16,
// size at 20) appended after it.
Bytes requests_common(std::uint32_t programs, const Bytes& sequences) {
  Bytes file = requests_table(programs);
  const std::uint32_t offset = static_cast<std::uint32_t>(file.size());
  const std::uint32_t size = static_cast<std::uint32_t>(sequences.size());
  for (int k = 0; k < 4; ++k) {
    file[16 + k] = static_cast<std::uint8_t>(offset >> (8 * k));
    file[20 + k] = static_cast<std::uint8_t>(size >> (8 * k));
  }
  file.insert(file.end(), sequences.begin(), sequences.end());
  return file;
}

const orvek::SharedSoundBytes& requests_installed(const std::map<std::uint32_t, orvek::SharedSoundBytes>& files,
                                                  std::uint32_t id) {
  static const orvek::SharedSoundBytes none;
  const auto it = files.find(id);
  return it == files.end() ? none : it->second;
}

TEST(SoundSystemPacks, TheStagePackAndCommonSequencesBecomeSequenceFileOne) {
  RequestsTree tree;
  tree.index({0x8000 + 2, 0x8000 + 4});
  const Bytes first_bank = {1, 2, 3, 4}, second_bank = {5, 6, 7, 8};
  // The first record of kind 1 and id 1 is taken (the one of id 2 is not).
  tree.member(0, fixtures::sound_pack_member({{1, 2, first_bank}, {1, 1, second_bank}, {1, 1, first_bank}}));
  tree.member(1, fixtures::sound_pack_member({{2, 1, requests_table(1)}}));  // no kind-1 record of id 1
  const Bytes sequences = {'p', 'Q', 'E', 'S', 0, 0, 0, 1};
  fixtures::write_file(tree.dir / "files/COMMON.MLT", requests_common(4, sequences));
  GameSound s(tree.dir.path(), "");
  orvek::sound_load_common_packs(s, 2);
  EXPECT_EQ(s.stage_sound_set, 2);
  ASSERT_TRUE(requests_installed(s.driver.sequence_banks, 1));
  EXPECT_EQ(*requests_installed(s.driver.sequence_banks, 1), second_bank);
  ASSERT_TRUE(requests_installed(s.driver.sequence_files, 1));
  EXPECT_EQ(*requests_installed(s.driver.sequence_files, 1), sequences);
  // A set without a stage pack forgets the bank record; the driver keeps its data.
  orvek::sound_load_common_packs(s, 3);
  EXPECT_EQ(s.stage_sound_set, 3);
  EXPECT_EQ(s.sound_bank_records.count(1), 0u);
  EXPECT_TRUE(requests_installed(s.driver.sequence_banks, 1));
  // A stage pack without the bank installs the common sequences alone.
  orvek::sound_load_common_packs(s, 4);
  EXPECT_FALSE(requests_installed(s.driver.sequence_banks, 1));
  EXPECT_TRUE(requests_installed(s.driver.sequence_files, 1));
  // The common SE table skips a missing COMMON.MLT; the stage pack needs it
  // and changes nothing when it is missing.
  std::filesystem::remove(tree.dir / "files/COMMON.MLT");
  GameSound missing(tree.dir.path(), "");
  orvek::sound_load_common_se_table(missing);
  EXPECT_FALSE(missing.driver.se_ports[0].loaded);
  EXPECT_TRUE(missing.audio_unavailable.empty());
  EXPECT_NE(error_of([&] { orvek::sound_load_common_packs(missing, 2); }), "(no error)");
  EXPECT_EQ(missing.stage_sound_set, 0);
  // An embedded range past the file's end is refused with the bounded view's words.
  Bytes outside = requests_common(1, sequences);
  outside[20] = 0xFF;
  fixtures::write_file(tree.dir / "files/COMMON.MLT", outside);
  GameSound refused(tree.dir.path(), "");
  EXPECT_EQ(error_of([&] { orvek::sound_load_common_packs(refused, 2); }).substr(0, 26), "binary field outside asset");
  EXPECT_FALSE(requests_installed(refused.driver.sequence_banks, 1));
  // Without a data root the common sequences are removed.
  GameSound bare("", "");
  orvek::sound_load_common_packs(bare, 1);
  EXPECT_FALSE(requests_installed(bare.driver.sequence_files, 1));
}

TEST(SoundSystemPacks, WeaponPacksAreReadOnceAndTakeTheirIdOneTable) {
  RequestsTree tree;
  tree.index({0x4000 + 3, 0x4000 + 5, 0x4000 + 6});
  // Weapon 3: the first kind-2 record has id 2, the second id 1 (taken).
  tree.member(0, fixtures::sound_pack_member({{2, 2, requests_table(1)}, {2, 1, requests_table(3)}}));
  tree.member(1, fixtures::sound_pack_member({{2, 1, requests_table(5)}}));
  tree.member(2, fixtures::sound_pack_member({{2, 2, requests_table(2)}}));  // no id-1 table
  GameSound s(tree.dir.path(), "");
  ASSERT_TRUE(orvek::sound_load_weapon_pack(s, 3));
  EXPECT_EQ(s.driver.se_ports[1].tq.size(), 3u);
  ASSERT_TRUE(orvek::sound_load_weapon_pack(s, 5));
  EXPECT_EQ(s.driver.se_ports[1].tq.size(), 5u);
  EXPECT_FALSE(orvek::sound_load_weapon_pack(s, 6));
  EXPECT_FALSE(orvek::sound_load_weapon_pack(s, 7));  // no pack at all
  // Back and forth again with the files gone: the cached tables serve.
  std::filesystem::remove(tree.dir / "files/MULTSPQ1.IDX");
  std::filesystem::remove(tree.member_path(0));
  std::filesystem::remove(tree.member_path(1));
  ASSERT_TRUE(orvek::sound_load_weapon_pack(s, 3));
  EXPECT_EQ(s.driver.se_ports[1].tq.size(), 3u);
  ASSERT_TRUE(orvek::sound_load_weapon_pack(s, 5));
  EXPECT_EQ(s.driver.se_ports[1].tq.size(), 5u);
  EXPECT_EQ(s.current_weapon_pack, 5);
  // An uncached weapon now needs the index.
  EXPECT_NE(error_of([&] { orvek::sound_load_weapon_pack(s, 6); }), "(no error)");
  GameSound bare("", "");
  EXPECT_FALSE(orvek::sound_load_weapon_pack(bare, 3));
}

TEST(SoundVoicePacks, PlayerAndCompanionPacksShareOneTableAndRoomsMayHoldBankFive) {
  RequestsTree tree;
  // Members: 0 voice 0 (an id-4 table), 1 voice 2 (only an id-5 table), 2 a
  // room pack with its own bank-5 table, 3 a room pack without one, 4 voice 1.
  tree.index({0xFFF0, 0xFFF2, 10, 20, 0xFFF1});
  tree.member(0, fixtures::sound_pack_member({{2, 4, requests_table(2)}}));
  tree.member(1, fixtures::sound_pack_member({{2, 5, requests_table(2)}}));
  tree.member(2, fixtures::sound_pack_member({{2, 5, requests_table(6)}}));
  tree.member(3, fixtures::sound_pack_member({{2, 2, requests_table(1)}}));
  tree.member(4, fixtures::sound_pack_member({{2, 4, requests_table(3)}}));
  GameSound s(tree.dir.path(), "");
  EXPECT_TRUE(orvek::sound_load_player_voice_pack(s, 0));
  EXPECT_TRUE(s.driver.se_ports[4].loaded);
  EXPECT_EQ(s.se_bank_owners.at(4), 0u);
  EXPECT_FALSE(orvek::sound_load_player_voice_pack(s, 2));
  EXPECT_EQ(s.audio_unavailable.back(), "CORE/0002: SE bank 4 missing");
  EXPECT_FALSE(s.driver.se_ports[4].loaded);
  EXPECT_FALSE(orvek::sound_load_player_voice_pack(s, 3));
  EXPECT_EQ(s.audio_unavailable.back(), "CORE/0003: pack missing");
  EXPECT_EQ(error_of([&] { orvek::sound_load_player_voice_pack(s, 4); }), "invalid player voice bank");
  EXPECT_EQ(error_of([&] { orvek::sound_load_companion_voice_pack(s, 4); }), "invalid companion voice bank");

  // The companion's table is the same recorded table, as bank 5, owned by 0xFFF0 + voice.
  EXPECT_TRUE(orvek::sound_load_companion_voice_pack(s, 1));
  EXPECT_EQ(s.driver.se_ports[5].tq.size(), 3u);
  EXPECT_EQ(s.se_bank_owners.at(5), 0xFFF1u);
  EXPECT_FALSE(orvek::sound_load_companion_voice_pack(s, 3));
  EXPECT_EQ(s.audio_unavailable.back(), "companion voice CORE/0003: pack missing");

  // A room pack with a bank-5 table takes the bank from the companion: the
  // companion is refused, in that room and in later rooms without such a
  // table, until the companion voice is cleared.
  orvek::sound_load_room_pack(s, 0, 1, 0);  // key 10
  EXPECT_EQ(s.driver.se_ports[5].tq.size(), 6u);
  EXPECT_FALSE(orvek::sound_load_companion_voice_pack(s, 1));
  EXPECT_EQ(s.audio_unavailable.back(), "companion voice: SE bank 5 taken by the room pack");
  orvek::sound_load_room_pack(s, 0, 2, 0);  // key 20
  EXPECT_EQ(s.driver.se_ports[5].tq.size(), 6u);
  EXPECT_FALSE(orvek::sound_load_companion_voice_pack(s, 1));
  orvek::sound_clear_companion_voice(s);
  EXPECT_EQ(s.companion_voice, -1);
  EXPECT_FALSE(s.driver.se_ports[5].loaded);
  EXPECT_TRUE(orvek::sound_load_companion_voice_pack(s, 1));
  EXPECT_EQ(s.driver.se_ports[5].tq.size(), 3u);
  // A room pack that finds no bank-5 table at all loads the companion again.
  orvek::sound_clear_companion_voice(s);
  s.companion_voice = 1;
  orvek::sound_load_room_pack(s, 0, 2, 0);
  EXPECT_EQ(s.se_bank_owners.at(5), 0xFFF1u);
}

TEST(SoundVoicePacks, BackgroundBanksAreTakenOnlyWhileNoBackgroundKeepsThem) {
  RequestsTree tree;
  tree.index({0, 10});
  const Bytes old_bank = {1, 1, 1, 1}, new_bank = {2, 2, 2, 2};
  tree.member(0, fixtures::sound_pack_member({{1, 3, old_bank}}));
  tree.member(1, fixtures::sound_pack_member({{1, 3, new_bank}}));
  struct Case {
    const char* name;
    std::int32_t program0, flags0, program1, flags1;
    bool taken;
  };
  const Case cases[] = {
      {"no background holds a program", -1, 0, -1, 0, true},
      {"slot 0 plays without a stop request", 5, 0, -1, 0, false},
      {"slot 1 plays without a stop request", -1, 0, 6, 0, false},
      {"slot 0 asks to stop", 5, 2, 6, 0, true},
      {"slot 1 asks to stop", 5, 0, 6, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSound s(tree.dir.path(), "");
    orvek::sound_load_room_pack(s, 0, 0, 0);
    s.background_programs[0] = c.program0;
    s.background_flags[0] = c.flags0;
    s.background_programs[1] = c.program1;
    s.background_flags[1] = c.flags1;
    orvek::sound_load_room_pack(s, 0, 1, 0);
    EXPECT_EQ(*requests_installed(s.driver.sequence_banks, 3), c.taken ? new_bank : old_bank);
    EXPECT_EQ(s.background_programs[0], c.taken ? -1 : c.program0);
  }
}

// A context with COMMON.MLT (four programs), voice packs for voices 0 and 1
// and weapon 3's pack.
struct RequestsWorld {
  RequestsTree tree;
  std::unique_ptr<GameSound> sound;

  RequestsWorld() {
    tree.index({0xFFF0, 0xFFF1, 0x4000 + 3});
    tree.member(0, fixtures::sound_pack_member({{2, 4, requests_table(3)}}));
    tree.member(1, fixtures::sound_pack_member({{2, 4, requests_table(3)}}));
    tree.member(2, fixtures::sound_pack_member({{2, 1, requests_table(4)}}));
    fixtures::write_file(tree.dir / "files/COMMON.MLT", requests_common(4, {}));
    sound = std::make_unique<GameSound>(tree.dir.path(), "");
  }
};

TEST(SoundRequests, SystemSoundsTakeVoicesTwoAndThreeInTurn) {
  RequestsWorld w;
  GameSound& s = *w.sound;
  s.sound_play_system_se(3);
  s.sound_play_system_se(1);
  s.sound_play_system_se(2);
  EXPECT_EQ(s.audio_played, (std::vector<std::string>{"COMMON/0003", "COMMON/0001", "COMMON/0002"}));
  // The third start restarts slot 17 on the other half of its bank's voices.
  EXPECT_EQ(s.se_slots[17].program, 2);
  EXPECT_EQ(s.se_slots[17].driver_voice, 8);
  EXPECT_EQ(s.se_slots[18].program, 1);
  EXPECT_TRUE(orvek::sound_slot_playing(s, 2));
  EXPECT_TRUE(orvek::sound_slot_playing(s, 3));
  EXPECT_EQ(s.system_se_toggle, 3);
  // A negative code is a system sequence: -1 is bank 15, sequence 255, refused.
  s.sound_play_system_se(-1);
  ASSERT_FALSE(s.audio_unavailable.empty());
  EXPECT_EQ(s.audio_unavailable.back(), "SYSTEM/MIDI/0x4294967295");
  EXPECT_EQ(s.sequence_unavailable, (std::vector<std::string>{"MULTSPQ1/0000/15/seq255: bank missing"}));
  EXPECT_EQ(s.audio_played.size(), 3u);
  // Without a data root nothing happens.
  GameSound bare("", "");
  bare.sound_play_system_se(3);
  EXPECT_TRUE(bare.audio_played.empty());
}

TEST(SoundRequests, VoiceLinesPlayFromTheVoicePacksAndReportWhatCannotPlay) {
  RequestsWorld w;
  GameSound& s = *w.sound;
  s.sound_play_player_voice(0x402);  // bank 4 not loaded yet
  EXPECT_EQ(s.audio_unavailable.back(), "player voice 1026");
  ASSERT_TRUE(orvek::sound_load_player_voice_pack(s, 0));
  s.room_environment[0] = static_cast<std::uint8_t>(-5);
  s.sound_play_player_voice(0x402);
  EXPECT_EQ(s.audio_played.back(), "MULTSPQ1/0000/4/0002");
  EXPECT_EQ(s.se_slots[7].volume, static_cast<std::uint8_t>(static_cast<std::int32_t>(s.ramps[7].level) + 128));
  s.sound_play_player_voice(0x409);  // past the table
  EXPECT_EQ(s.audio_unavailable[s.audio_unavailable.size() - 2], "SE bank 4 program 9 outside the TSNDDRV table");
  EXPECT_EQ(s.audio_unavailable.back(), "player voice 1033");
  // Without the partner's pack the companion's line is the player's (a new
  // step: voice 7 was started in this one).
  orvek::sound_flush_requests(s);
  orvek::sound_play_companion_voice(s, 0x401);
  EXPECT_EQ(s.audio_played.back(), "MULTSPQ1/0000/4/0001");
  ASSERT_TRUE(orvek::sound_load_companion_voice_pack(s, 1));
  orvek::sound_flush_requests(s);
  orvek::sound_play_companion_voice(s, 0x401);
  EXPECT_EQ(s.audio_played.back(), "MULTSPQ1/65521/5/0001");
}

TEST(SoundRequests, WeaponSoundsAlternateSlotsAndNameTheirSlot) {
  RequestsWorld w;
  GameSound& s = *w.sound;
  const orvek::NJS_VECTOR at{0, 0, 0};
  EXPECT_TRUE(orvek::sound_play_arms_se(s, 3, 2, at, false, false));
  EXPECT_TRUE(orvek::sound_play_arms_se(s, 3, 1, at, false, true));
  EXPECT_TRUE(orvek::sound_play_arms_se(s, 3, 0, at, true, false));
  EXPECT_TRUE(orvek::sound_play_arms_slot10_se(s, 3, at, 3));
  EXPECT_EQ(s.audio_played, (std::vector<std::string>{"ARMS/0003/0002/slot8", "ARMS/0003/0001/slot9",
                                                      "ARMS/0003/0000/slot19", "ARMS/0003/0003/slot10"}));
  EXPECT_EQ(s.se_slots[8].bank, 1);
  EXPECT_EQ(s.se_slots[10].program, 3);
  EXPECT_FALSE(orvek::sound_play_arms_se(s, 4, 2, at, false, false));  // no pack
  EXPECT_FALSE(orvek::sound_play_arms_slot10_se(s, 4, at, 2));
  EXPECT_EQ(s.audio_played.size(), 4u);
  // A fixed sound is centred at the room's weapon level (0 under 3D flag
  // bit 1). The refused calls took their turn too: slot 9, then 8.
  s.room_environment[2] = static_cast<std::uint8_t>(-9);
  orvek::sound_play_arms_se(s, 3, 1, {50, 0, 50}, false, true);
  EXPECT_EQ(s.se_slots[9].volume, 128 - 9);
  EXPECT_EQ(s.se_slots[9].pan, 64);
  s.se_3d_flags[8] = 2;
  orvek::sound_play_arms_se(s, 3, 1, {50, 0, 50}, false, true);
  EXPECT_EQ(s.se_slots[8].volume, 128);
  // The weapon table's code carries bank 1 above its program byte.
  EXPECT_TRUE(orvek::sound_play_arms_se(s, 3, 0x102, at, true, false));
  EXPECT_EQ(s.audio_played.back(), "ARMS/0003/0002/slot19");
  EXPECT_EQ(s.se_slots[19].program, 2);
}

// A stage whose pack index cannot be read leaves its weapon sounds silent and
// listed; the shot goes on.
TEST(SoundRequests, WeaponSoundsWithoutAPackIndexAreListedAndTheGameGoesOn) {
  RequestsWorld w;
  GameSound& s = *w.sound;
  std::filesystem::remove(w.tree.dir / "files/MULTSPQ1.IDX");
  const orvek::NJS_VECTOR at{0, 0, 0};
  bool played = true;
  EXPECT_NO_THROW(played = orvek::sound_play_arms_se(s, 3, 2, at, false, false));
  EXPECT_FALSE(played);
  EXPECT_NO_THROW(played = orvek::sound_play_arms_slot10_se(s, 3, at, 3));
  EXPECT_FALSE(played);
  EXPECT_TRUE(s.audio_played.empty());
  ASSERT_EQ(s.audio_unavailable.size(), 2u);
  EXPECT_EQ(s.audio_unavailable[0].rfind("sound_play_arms_se: ", 0), 0u) << s.audio_unavailable[0];
  EXPECT_EQ(s.audio_unavailable[1].rfind("sound_play_arms_slot10_se: ", 0), 0u) << s.audio_unavailable[1];
}

TEST(SoundRequests, EnemyRequestsFillTheirEntriesAndEnemyVoicesStart) {
  RequestsWorld w;
  GameSound& s = *w.sound;
  s.room_environment[4] = static_cast<std::uint8_t>(-3);
  s.enemy_info[5].priority = 9;
  // Bits: program 2, bank 0, limit 1, priority 4, VolDownTbl index 3, request A.
  const std::int32_t code = 0x00341002;
  orvek::RequestEnemySeBasic(s, 5, {0, 0, 0}, code, 1, 6);
  const orvek::EnemyInfo& e = s.enemy_info[5];
  EXPECT_EQ(e.code_a, code);
  EXPECT_EQ(e.a_pending, 1);
  EXPECT_EQ(e.start_a, 1);
  EXPECT_EQ(e.fade_in, 6);
  EXPECT_EQ(e.priority, 4);
  EXPECT_EQ(e.volume, orvek::sound_position_level(s, {0, 0, 0}, false).level - 3 - 6);
  orvek::RequestEnemySeBasic(s, 5, {0, 0, 0}, 0x01000007, 0, 0);
  EXPECT_EQ(e.code_b, 0x01000007);
  EXPECT_EQ(e.b_pending, 1);
  // A VolDownTbl index of 8 is reported and changes no entry.
  orvek::RequestEnemySeBasic(s, 6, {1, 2, 3}, 0x00800005, 1, 0);
  EXPECT_EQ(s.audio_unavailable.back(), "RequestEnemySeBasic VolDownTbl[8] SE 8388613");
  EXPECT_EQ(s.enemy_info[6].a_pending, 0);
  EXPECT_EQ(s.enemy_info[6].x, 0.0f);
  EXPECT_EQ(error_of([&] { orvek::RequestEnemySeBasic(s, 128, {}, 1, 1, 0); }),
            "RequestEnemySeBasic: EnemyNo outside EnemyInfo[128]");
  // The enemy voices start with a fade in, or at their volume at once.
  orvek::sound_enemy_voice_step(s, 2, 0x001, -10, -20, true, 8);
  EXPECT_EQ(s.audio_played.back(), "COMMON/0001");
  EXPECT_EQ(s.ramps[20].level, -127.0f);
  EXPECT_EQ(s.ramps[20].level_target, -20.0f);
  EXPECT_EQ(s.ramps[20].level_state, orvek::kRampRising);
  orvek::sound_enemy_voice_step(s, 3, 0x109, 0, 0, true, 0);  // bank 1 is not loaded
  EXPECT_EQ(s.audio_unavailable.back(), "enemy SE 265");
  orvek::sound_enemy_voice_step(s, 3, 0x009, 0, 0, true, 0);
  EXPECT_EQ(s.audio_unavailable[s.audio_unavailable.size() - 2], "SE bank 0 program 9 outside the TSNDDRV table");
  EXPECT_EQ(s.audio_unavailable.back(), "enemy SE 9");
  EXPECT_EQ(error_of([&] { orvek::sound_enemy_voice_step(s, 6, 1, 0, 0, true, 0); }), "invalid array<T, N> subscript");
  // Active enemy voice requests: an exact code for codes of 0 or below, any for positive codes.
  s.enemy_voice_requests[1] = {1, 7, -4, 0};
  EXPECT_TRUE(orvek::sound_se_active(s, 7, -4));
  EXPECT_FALSE(orvek::sound_se_active(s, 7, -5));
  EXPECT_TRUE(orvek::sound_se_active(s, 7, 99));
  EXPECT_FALSE(orvek::sound_se_active(s, 8, 99));
}

TEST(SoundRequests, AllEightVoicesOfABankHeldPlaysNothingAndSaysSo) {
  RequestsWorld w;
  GameSound& s = *w.sound;
  s.se_allocation[0] = 0xFF;
  EXPECT_TRUE(orvek::sound_play_se(s, 0, 1, 15));
  EXPECT_TRUE(s.audio_played.empty());
}

std::shared_ptr<orvek::PcmClip> requests_clip(std::uint32_t channels, bool synth) {
  auto clip = std::make_shared<orvek::PcmClip>();
  clip->sample_rate = 22050;
  clip->channels = channels;
  clip->synth_voice = synth ? 1 : 0;
  clip->samples.assign(100 * channels, 1000);
  return clip;
}

TEST(SoundRequests, ClipsPlayOnHostSlotsSyntheticProgramsAndSequenceUnits) {
  GameSound s("", "");
  // Refusals of the clip or the gain.
  struct Refusal {
    const char* name;
    std::uint32_t voice;
    std::shared_ptr<orvek::PcmClip> clip;
    float gain;
  };
  auto three = requests_clip(2, false);
  three->channels = 3;
  auto slow = requests_clip(1, false);
  slow->sample_rate = 7999;
  auto fast = requests_clip(1, false);
  fast->sample_rate = 96001;
  auto empty = requests_clip(1, false);
  empty->samples.clear();
  auto ragged = requests_clip(2, false);
  ragged->samples.pop_back();
  auto long_loop = requests_clip(1, false);
  long_loop->loop_start = 10;
  long_loop->loop_end = 101;
  auto inverted = requests_clip(1, false);
  inverted->loop_start = 50;
  inverted->loop_end = 50;
  const Refusal refusals[] = {
      {"three channels", 13, three, 1},  {"rate below 8000", 13, slow, 1},   {"rate above 96000", 13, fast, 1},
      {"no frames", 13, empty, 1},       {"half a frame", 13, ragged, 1},    {"loop past the end", 13, long_loop, 1},
      {"empty loop", 13, inverted, 1},   {"gain above 8", 13, requests_clip(1, false), 8.5f},
      {"negative gain", 13, requests_clip(1, false), -1},
      {"gain not a number", 13, requests_clip(1, false), std::numeric_limits<float>::quiet_NaN()},
      {"voice 33", 33, requests_clip(1, false), 1},
      {"no clip", 13, nullptr, 1},
  };
  for (const Refusal& r : refusals)
    EXPECT_EQ(error_of([&] { orvek::sound_play_clip(s, r.voice, r.clip, r.gain, false); }),
              "invalid audio channel/clip")
        << r.name;
  EXPECT_EQ(error_of([&] { orvek::sound_play_clip(s, 15, requests_clip(2, true), 1, false); }),
            "SPU voice clip must be mono");
  EXPECT_EQ(error_of([&] { orvek::sound_play_clip(s, 0, requests_clip(1, true), 1, false); }),
            "SPU clip on a host voice without SE slot or MIDI handle");
  // A synth clip on a sequence voice plays on its unit's channel 0.
  orvek::sound_play_clip(s, 24, requests_clip(1, true), 1, false);
  EXPECT_EQ(s.spu_clip_voices[24], 1);
  // On an SE voice it becomes a synthetic program of bank 4, 126 downward.
  orvek::sound_play_clip(s, 15, requests_clip(1, true), 1, false);
  EXPECT_EQ(s.se_slots[13].bank, 4);
  EXPECT_EQ(s.se_slots[13].program, 126);
  EXPECT_EQ(s.driver.se_ports[4].tq.size(), 127u);
  for (int n = 0; n < 125; ++n) orvek::sound_play_clip(s, 14, requests_clip(1, true), 1, false);
  EXPECT_EQ(s.next_synthetic_program, 0);
  EXPECT_EQ(error_of([&] { orvek::sound_play_clip(s, 14, requests_clip(1, true), 1, false); }),
            "synthetic SE programs exhausted");
}

TEST(SoundMidiHandles, LevelsPansFadesAndRampsOfTheHandles) {
  GameSound s("", "");
  orvek::sound_set_midi_level(s, 3, 0);
  EXPECT_EQ(s.midi_handles[3].volume, 127);
  orvek::sound_set_midi_level(s, 3, -5);
  EXPECT_EQ(s.midi_handles[3].volume, 123);
  orvek::sound_set_midi_pan(s, 3, 20);
  EXPECT_EQ(s.midi_handles[3].pan, 74);
  // A falling handle keeps its level; with its pan ramp idle, its pan too.
  orvek::sound_midi_fade(s, 3, orvek::kRampFalling, 100);
  orvek::LevelRamp& ramp = s.ramps[orvek::kFirstMidiRamp + 3];
  EXPECT_EQ(ramp.level_ticks, 15);
  EXPECT_FLOAT_EQ(ramp.level_step, (-5.0f + 127) / 15);
  orvek::sound_set_midi_level(s, 3, -50);
  EXPECT_EQ(ramp.level, -5.0f);
  orvek::sound_set_midi_pan(s, 3, -20);
  EXPECT_EQ(s.midi_handles[3].pan, 74);
  // A fade in starts from silence.
  orvek::sound_midi_fade(s, 4, orvek::kRampRising, 0);
  EXPECT_EQ(s.ramps[orvek::kFirstMidiRamp + 4].level, -127.0f);
  EXPECT_EQ(s.ramps[orvek::kFirstMidiRamp + 4].level_ticks, 1);
  // A pan ramp runs while the level falls; one that ends then reaches its
  // target in the ramp but leaves the handle's pan byte.
  orvek::sound_pan_ramp(ramp, 40, 0, 2);
  EXPECT_EQ(ramp.pan_state, 1);
  EXPECT_EQ(ramp.pan_step, 20.0f);
  orvek::sound_ramp_step(s);
  EXPECT_EQ(s.midi_handles[3].pan, orvek::sound_pan_byte(20.0f));
  orvek::sound_pan_ramp(ramp, -1, 30, 0);  // no ticks: it ends at the next step
  orvek::sound_ramp_step(s);
  EXPECT_EQ(ramp.pan_state, orvek::kRampIdle);
  EXPECT_EQ(ramp.pan, 30.0f);
  EXPECT_EQ(s.midi_handles[3].pan, orvek::sound_pan_byte(20.0f));
  EXPECT_EQ(error_of([&] { orvek::sound_set_midi_level(s, 8, 0); }), "invalid array<T, N> subscript");
  EXPECT_EQ(error_of([&] { orvek::sound_midi_ramp(s, 8, 0, 0, 1); }), "invalid array<T, N> subscript");
}

}  // namespace
