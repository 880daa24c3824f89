// The door transition: finding and checking door packets, the work it sets up,
// its per-tick event lists, and the door scene it draws.
#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/afs.h"
#include "assets/texture_overrides.h"
#include "bridge/back_color.h"
#include "events/door_procedures.h"
#include "events/door_transition.h"
#include "events/event_vm.h"
#include "fixtures/door_packet.h"
#include "fixtures/expect.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_disc.h"
#include "render/scene_raster.h"

namespace {

using namespace orvek;
using fixtures::Bytes;
using fixtures::DoorPacket;
using fixtures::DoorParams;
namespace fs = std::filesystem;

// Stage 0 and room 4 are fixed because a packet is found by its door number. Flags carry the
// variant choice as well as the turn and mirror bits, and 0 selects variant 0.
DoorRequest door_request(std::int32_t door, std::uint32_t flags = 0) {
  DoorRequest r;
  r.flags = flags;
  r.stage = 0;
  r.room = 4;
  r.door = door;
  return r;
}

// A data root holding door packets as archive members.
struct DoorFiles {
  fixtures::TempDir dir;
  fs::path data() const { return dir / "data"; }
  fs::path mods() const { return dir / "mods"; }
  // Archive members for doors start at 71, so door 3 is written as member 74 and door 0 as member
  // 71.
  void archive(int door, const Bytes& bytes) const {
    fixtures::write_file(data() / "archives/MRY" / (archive_entry_name(door + 71) + ".bin"), bytes);
  }
  // A mod file is named by the door number itself, without the offset of 71: door 0 is 0000.bin
  // here but 0071.bin in the archive.
  void mod(int door, const Bytes& bytes) const {
    fixtures::write_file(mods() / "doors" / (archive_entry_name(door) + ".bin"), bytes);
  }
};

Bytes packet_of(const DoorPacket& packet) { return fixtures::door_packet(packet).bytes; }

// The smallest sound packet, with one variant using camera, motion, light and shake type 1. Tests
// of refusals start from it and break one thing, so the error can come from that change alone.
DoorPacket plain_packet() { return fixtures::door_packet_for({{{1}, 1, 1, 1}}); }

// Tests that set the process-wide back colour put it back.
struct BackColourReset : ::testing::Test {
  // The colour is cleared before the test as well as after it, so a value left by an earlier test
  // in the same process can't reach the pixels compared here.
  void SetUp() override { set_back_color(0); }
  void TearDown() override { set_back_color(0); }
};
using DoorStart = BackColourReset;
using DoorScene = BackColourReset;

// Returns the text of the refusal. If the transition is active afterwards the text gets a prefix,
// so a packet that was accepted, or one refused half-way with the door left running, can't match
// an expected error.
std::string begin_error(const DoorPacket& packet, std::uint32_t flags = 0) {
  DoorTransition t;
  const std::string error =
      fixtures::error_of([&] { t.begin_packet(packet_of(packet), door_request(0, flags), false, "", ""); });
  if (t.active) return "active after: " + error;
  return error;
}

TEST(DoorTransition, RefusesBrokenPacketsWithTheirTexts) {
  struct Case {
    const char* name;
    DoorPacket packet;
    std::string expected;  // a prefix of the error text
  };
  std::vector<Case> cases;
  // Swaps the parameter section of a sound packet and leaves the model and the other chunks as
  // they were, so the refusal must come from the parameter checks.
  const auto with_params = [](const char* name, const DoorParams& params, const char* expected) {
    DoorPacket p = plain_packet();
    p.params = fixtures::door_params(params).bytes;
    return Case{name, p, expected};
  };
  const DoorParams good = fixtures::door_params_for({{{1}, 1, 1, 1}});
  {
    DoorPacket p = plain_packet();
    p.magic = "MPAD";
    cases.push_back({"magic", p, "door packet requires MPAC"});
  }
  {
    DoorPacket p = plain_packet();
    // Claims one byte more than the section holds, the smallest overrun the bounds check has to
    // catch.
    p.lengths[3] = static_cast<std::uint32_t>(p.params.size() + 1);
    cases.push_back({"chunk past the end", p, "binary field outside asset"});
  }
  {
    DoorPacket p = plain_packet();
    p.patches.push_back({4, 0x7FFFFFF0u});
    cases.push_back({"chunk list past the end", p, "binary field outside asset"});
  }
  {
    DoorPacket p = plain_packet();
    p.cut = p.params.size() + 4 + 2;
    cases.push_back({"cut packet", p, "binary field outside asset"});
  }
  {
    DoorParams params = good;
    params.magic = "PMX";
    cases.push_back(with_params("parameter magic", params, "invalid door parameters"));
    params = good;
    params.variant_count = 0;
    cases.push_back(with_params("no variant", params, "invalid door parameters"));
  }
  for (int slot = 0; slot < 5; ++slot) {
    DoorParams params = good;
    // Slots run fade, camera, motion, light, shake. Type 8 is refused for camera and motion, 3 for
    // light, and 2 for fade and shake.
    params.variants[0][slot].type = std::uint16_t(slot == 1 || slot == 2 ? 8 : slot == 3 ? 3 : 2);
    cases.push_back(with_params("type above the slot's highest", params, "unsupported door procedure"));
    params = good;
    // Moves the record's offset by 2, so it is no longer a multiple of 4, while its type stays
    // valid.
    params.variants[0][slot].add = 2;
    cases.push_back(with_params("unaligned", params, "unaligned door parameters"));
  }
  {
    DoorParams params = good;
    params.variants[0][1].add = 4;  // the camera record then runs past the section's end by 4 bytes
    // Dropping the motion, light and shake records makes the camera record the last in the
    // section. Without this the 4-byte shift would still land inside the section, on the next
    // record. The three slots are emptied to match.
    params.records.pop_back();
    params.records.pop_back();
    params.records.pop_back();
    params.variants[0][2] = fixtures::DoorSlot{};
    params.variants[0][3] = fixtures::DoorSlot{};
    params.variants[0][4] = fixtures::DoorSlot{};
    cases.push_back(with_params("record past the section", params, "binary field outside asset"));
    params = good;
    params.variants[0][3].type = 2;  // two light sets where there is one
    cases.push_back(with_params("light block", params, "door light block does not fit its parameter section"));
    params = good;
    // Fade and camera must be present. Light and shake may be left out, as the specs ending in 0,
    // 0 show in the other tests.
    params.variants[0][0] = fixtures::DoorSlot{};
    cases.push_back(with_params("fade type 0", params, "invalid door camera/fade parameters"));
    params = good;
    params.variants[0][1].type = 0;
    cases.push_back(with_params("camera type 0", params, "invalid door camera/fade parameters"));
    params = fixtures::door_params_for({{{4, 4}, 1, 0, 0}});
    const std::int32_t eight = 8;  // the second hold hands over to type 8
    // Both hold records lie one after the other in records[1], 56 bytes each, and word 13 of a
    // hold names the type that follows it. The bad type is therefore at byte 56 + 52 = 108, and is
    // found only if the check follows the chain beyond its first record.
    std::memcpy(params.records[1].data() + 56 + 13 * 4, &eight, 4);
    cases.push_back(with_params("camera chain", params, "invalid door camera/fade parameters"));
  }
  for (const int nodes : {0, 129}) {
    DoorPacket p = plain_packet();
    // The node count is a little-endian half-word at bytes 6 and 7 of the model, so 129 is stored
    // as 0x81, 0x00.
    p.model[6] = static_cast<std::uint8_t>(nodes);
    p.model[7] = static_cast<std::uint8_t>(nodes >> 8);
    cases.push_back({"node count", p, "invalid door node count"});
  }
  {
    DoorPacket p = plain_packet();
    const fixtures::MdlLayout model = fixtures::door_model(5);
    // The bit pattern of a quiet NaN, copied as an integer so that no float conversion can change
    // it.
    const std::uint32_t nan = 0x7FC00000u;
    std::memcpy(p.model.data() + model.objects[3] + 12, &nan, 4);
    cases.push_back({"node position", p, "nonfinite asset coordinate"});
  }
  {
    // The grille procedure writes nodes up to index 50 and the lift writes node 3, so models of 50
    // and 3 nodes are each one short.
    DoorPacket p = fixtures::door_packet_for({{{2}, 2, 0, 0}}, 50);
    cases.push_back({"grille of 50 nodes", p, "door procedure does not match model nodes"});
    p = fixtures::door_packet_for({{{1}, 4, 0, 0}}, 3);
    cases.push_back({"lift of 3 nodes", p, "door procedure does not match model nodes"});
  }
  for (const Case& c : cases) {
    // Only the start of the text is compared, since some refusals add details after it. An empty
    // error still fails, because it is shorter than the expected prefix.
    const std::string error = begin_error(c.packet);
    EXPECT_EQ(error.substr(0, c.expected.size()), c.expected) << c.name << ": " << error;
  }
}

TEST(DoorTransition, ReadsThePacketByDoorNumberModsFirst) {
  DoorFiles files;
  // The sound pack number marks where a packet came from: the archive packets carry their member
  // number (74 and 71) and the mod packet carries 1000. The test can then tell from sound_pack
  // which file was read.
  files.archive(3, packet_of(fixtures::door_packet_for({{{1}, 1, 0, 0}}, 5, 4, true, 74)));
  files.archive(0, packet_of(fixtures::door_packet_for({{{1}, 1, 0, 0}}, 5, 4, true, 71)));
  files.mod(0, packet_of(fixtures::door_packet_for({{{1}, 1, 0, 0}}, 5, 4, true, 1000)));
  fs::create_directories(files.mods() / "doors" / "0003.bin");  // a directory is not a packet
  struct Case {
    int door;
    bool mods;
    std::uint32_t sound_pack;
  };
  // Door 3 falls back to the archive because its mod path is a directory. Door 0 takes the mod
  // when a mods folder is given and the archive when the path is empty.
  for (const Case& c : {Case{3, true, 74}, Case{0, true, 1000}, Case{0, false, 71}}) {
    DoorTransition t;
    t.begin(files.data(), c.mods ? files.mods() : fs::path(), door_request(c.door), false);
    EXPECT_TRUE(t.active);
    EXPECT_FALSE(t.no_door);
    EXPECT_EQ(t.sound_pack, c.sound_pack) << c.door;
  }
  DoorTransition missing;
  const std::string error =
      fixtures::error_of([&] { missing.begin(files.data(), files.mods(), door_request(7), false); });
  // When neither place has the door, the error names the archive path: 71 + 7 = 78.
  EXPECT_NE(error.find("archives/MRY/0078.bin"), std::string::npos) << error;
  EXPECT_FALSE(missing.active);
  DoorTransition twice;
  twice.begin(files.data(), "", door_request(3), false);
  // The second begin is refused before it touches the running door, which stays active.
  EXPECT_EQ(fixtures::error_of([&] { twice.begin(files.data(), "", door_request(3), false); }),
            "door transition already active");
  EXPECT_TRUE(twice.active);
}

TEST(DoorTransition, AnOversizedPacketIsNotRead) {
  DoorFiles files;
  Bytes big = packet_of(plain_packet());
  // Padding a valid packet to one byte over the limit leaves its size as the sole reason to refuse
  // it. The first 26 characters compared below are the fixed part of that text.
  big.resize(kMaxDoorPacketBytes + 1);
  files.archive(0, big);
  DoorTransition t;
  EXPECT_EQ(fixtures::error_of([&] { t.begin(files.data(), "", door_request(0), false); }).substr(0, 26),
            "asset exceeds size limit: ");
}

TEST(DoorTransition, RequestsWithoutADoorReadNothing) {
  // Door number 255 and request bit 0x80000000 both mean that there is no door to play. The paths
  // don't exist, so an attempt to read a packet would throw and fail the test.
  for (const auto& request : {door_request(255), door_request(0, 0x80000000u)}) {
    DoorTransition t;
    // Leftovers from a previous door, which begin must clear even when it has nothing to load.
    t.sound_pack = 9;
    t.sound_events = {1};
    t.begin("/nonexistent/data", "/nonexistent/mods", request, true);
    EXPECT_TRUE(t.no_door);
    EXPECT_TRUE(t.finished);
    EXPECT_FALSE(t.active);
    EXPECT_EQ(t.sound_pack, 0u);
    EXPECT_TRUE(t.sound_events.empty());
    EXPECT_TRUE(t.packet.empty());
    t.step();  // nothing runs
    EXPECT_EQ(t.door_ticks, 0u);
  }
}

TEST_F(DoorStart, SetsTheWorkUpFromThePacket) {
  // Two variants: variant bits 3 fall back to variant 0.
  DoorPacket p = fixtures::door_packet_for({{{4, 2}, 5, 1, 0}, {{3}, 1, 0, 0}}, 3);
  // A colour other than 0, so that the check for 0 further down proves begin reset it.
  set_back_color(0x80112233u);
  DoorTransition t;
  // Flags 0x180 hold the value 3 in the variant bits (0x180 >> 7). The packet has two variants, so
  // variant 0 is used, with its hold camera and spin motion.
  t.begin_packet(packet_of(p), door_request(1, 0x180), true, "", "");
  EXPECT_EQ(t.work.camera_handler, &door_camera_hold);
  EXPECT_EQ(t.work.motion_handler, &door_spin);
  // The node array has 64 entries whatever the model's size, and those past the model's 3 nodes
  // stay zero. Procedures may write to spare nodes, so the array must not shrink to node_count.
  EXPECT_EQ(t.nodes.size(), 64u);
  EXPECT_EQ(t.node_count, 3u);
  EXPECT_EQ(t.nodes[2].x, 2.0f);
  EXPECT_EQ(t.nodes[2].angle_z, 384);
  EXPECT_EQ(t.nodes[3].x, 0.0f);
  EXPECT_TRUE(t.clip_case);  // door 1 with camera type 4
  EXPECT_EQ(t.clip[0], 10.0f);
  EXPECT_EQ(t.clip[1], 34.0f);
  EXPECT_EQ(back_color(), 0u);
  EXPECT_EQ(t.textures.size(), 1u);
  // The status already holds bit 0x10, which is the mask of trigger 8. That is why a first step
  // reports trigger 8.
  EXPECT_EQ(t.work.status, 0x1000001Fu);
  EXPECT_EQ(t.trigger_masks[8], 0x10u);
  EXPECT_EQ(t.trigger_masks[4], 0u);

  DoorTransition other;
  // Flags 0x080 give 1 in the variant bits, so the second variant and its drift camera are taken.
  // With another door number and camera type, the far clip value is the ordinary 20000.
  other.begin_packet(packet_of(p), door_request(2, 0x080), false, "", "");
  EXPECT_EQ(other.work.camera_handler, &door_camera_drift);
  EXPECT_FALSE(other.clip_case);
  EXPECT_EQ(other.clip[1], 20000.0f);
}

TEST(DoorTransition, AFailedBeginLeavesNothingOfTheLastDoorBehind) {
  DoorTransition t;
  t.begin_packet(packet_of(plain_packet()), door_request(0), false, "", "");
  // Running and skipping a first door fills the status, the handlers and the parameter pointers
  // that the failed begin must not leave behind.
  for (int k = 0; k < 5; ++k) t.step();
  t.skip();
  DoorPacket broken = fixtures::door_packet_for({{{1}, 1, 0, 0}}, 9);
  broken.model[6] = 0;  // no nodes: refused after the old storage was replaced
  EXPECT_EQ(fixtures::error_of([&] { t.begin_packet(packet_of(broken), door_request(0), false, "", ""); }),
            "invalid door node count");
  EXPECT_FALSE(t.active);
  EXPECT_EQ(t.work.status, 0u);
  // The work points into the params vector, which the failed begin has replaced. A pointer kept
  // here would refer to freed storage, so it must be null before step or draw runs again.
  EXPECT_EQ(t.work.camera_params, nullptr);
  t.step();
  SceneRaster raster(4, 4);
  t.draw(raster);  // only the clear colour
  EXPECT_EQ(raster.frames, 1);
}

TEST(DoorTransition, StatusFromTheRequestFlags) {
  struct Case {
    std::uint32_t flags;
    int nodes;
    std::uint32_t status;
  };
  // Against the plain 0x1000001F, flag 0x01 adds 0x4000, 0x20 adds 0x40000000 and 0x40 adds
  // 0x20000000. Bit 0x2000 from flags 0x02 and 0x10, and 0x1000 from 0x08, need the fifth node.
  // Shared bits toggle: 0x02 and 0x10 together cancel 0x2000, giving 0x10008C1F, and 0x02 with
  // 0x04 cancels 0x800, giving 0x1000441F.
  const Case cases[] = {
      {0x01, 5, 0x1000401F}, {0x04, 5, 0x1000481F}, {0x10, 5, 0x1000A01F}, {0x10, 4, 0x1000801F},
      {0x08, 5, 0x1000101F}, {0x08, 4, 0x1000001F}, {0x02, 5, 0x10002C1F}, {0x12, 5, 0x1000AC1F ^ 0x2000},
      {0x02, 4, 0x10000C1F}, {0x06, 4, 0x1000441F}, {0x20, 5, 0x5000001F}, {0x40, 5, 0x3000001F},
  };
  for (const Case& c : cases) {
    DoorTransition t;
    t.begin_packet(packet_of(fixtures::door_packet_for({{{1}, 1, 0, 0}}, c.nodes)), door_request(0, c.flags), false,
                   "", "");
    EXPECT_EQ(t.work.status, c.status) << std::hex << c.flags << " " << c.nodes;
    // The packet has no shake record here, so flag 0x40 alone installs the shake procedure.
    if (c.flags & 0x40) {
      EXPECT_EQ(t.work.shake_handler, &door_shake);
      EXPECT_EQ(t.work.shake, 1);
    }
  }
}

TEST(DoorTransition, RecordsEndingAtTheSectionEndAreReadInside) {
  // The shake record is the last bytes of the parameter section; the section
  // is a vector of exactly its size, so any read past it is caught.
  DoorParams params = fixtures::door_params_for({{{6, 2}, 4, 2, 1}});
  // Confirms that the 20-byte shake record ends exactly where the section does. If the fixture
  // added padding, the test would no longer show an overrun.
  ASSERT_EQ(fixtures::door_params(params).bytes.size(), fixtures::door_params(params).record_offsets[4] + 20);
  DoorPacket p = plain_packet();
  p.params = fixtures::door_params(params).bytes;
  DoorTransition t;
  t.begin_packet(packet_of(p), door_request(0, 0x01), false, "", "");
  ASSERT_EQ(t.params.size(), p.params.size());
  while (t.active) t.step();
  EXPECT_TRUE(t.finished);
}

TEST(DoorTransition, StepTurnsTheStatusIntoEventLists) {
  DoorTransition t;
  t.begin_packet(packet_of(plain_packet()), door_request(0), false, "", "");
  t.step();
  EXPECT_EQ(t.triggers, (std::vector<std::int32_t>{8}));
  t.triggers.clear();
  // Only procedures' bits from here: park the procedures.
  t.work.fade_handler = t.work.camera_handler = t.work.motion_handler = t.work.light_handler = nullptr;
  // With the handlers null, step still turns status bits and shake counts into events, so the
  // lists below depend only on what the test writes into the work.
  t.work.shake_handler = nullptr;
  struct Case {
    std::uint32_t bits;
    std::vector<std::int32_t> sounds;
    std::uint32_t left;  // status bits left of the nibbles
  };
  // One nibble gives at most one sound. Bit 0x20000 wins in 0xF0000, and 0x40000 or 0x80000 wins
  // over 0x10000, so 0x50000 gives 2 and 0x90000 gives 3. Bit 0x100000 alone gives no sound and
  // stays set; in 0x120020 it is consumed and sound 0 follows sound 1.
  const Case cases[] = {
      {0x10000, {0}, 0},         {0x20000, {1}, 0},          {0x40000, {2}, 0},
      {0x80000, {3}, 0},         {0x50000, {2}, 0},          {0xF0000, {1}, 0},
      {0x90000, {3}, 0},         {0x100000, {}, 0x100000},   {0x120020, {1, 0}, 0x20},
      {0x210000, {0}, 0x200000},
  };
  for (const Case& c : cases) {
    // The mask clears bits 20 to 27 and bit 5, but not bits 16 to 19. Step has to consume those
    // itself: if 0x20000 stayed, the next case would run with 0x60000 instead of 0x40000.
    t.work.status = (t.work.status & ~0xFF00020u) | c.bits;
    t.sound_events.clear();
    t.step();
    EXPECT_EQ(t.sound_events, c.sounds) << std::hex << c.bits;
    EXPECT_EQ(t.work.status & 0xFF00020u, c.left) << std::hex << c.bits;
  }
  t.triggers.clear();
  // Bits 0x1000000, 0x2000000 and 0x4000000 are triggers 5, 6 and 7. Setting 0x10 again must not
  // repeat trigger 8, since a trigger fires once per door.
  t.work.status |= 0x10 | 0x7000000;
  t.step();
  EXPECT_EQ(t.triggers, (std::vector<std::int32_t>{5, 6, 7}));  // 8 and 9 (0x20 above) fired already
  t.triggers.clear();
  t.step();
  EXPECT_TRUE(t.triggers.empty());

  t.system_sounds.clear();
  t.vibrations.clear();
  // The shake leaves counts, and step turns them into that many list entries before zeroing them.
  // Two requests for sound 10 become {10, 10}, and three vibrations become three pairs of kind and
  // pattern.
  t.work.shake_sounds = 2;
  t.work.shake_sound = 10;
  t.work.shake_vibrations = 3;
  t.work.vibration_kind = 2;
  t.work.vibration_pattern = 13;
  t.step();
  EXPECT_EQ(t.system_sounds, (std::vector<std::int32_t>{10, 10}));
  EXPECT_EQ(t.vibrations.size(), 3u);
  EXPECT_EQ(t.vibrations[2], (std::pair<std::int32_t, std::int32_t>{2, 13}));
  EXPECT_EQ(t.work.shake_sounds, 0);
  EXPECT_EQ(t.work.shake_vibrations, 0);

  // A skip sets the finished bit in the work too, so code that looks only at the status also sees
  // the end. Later steps leave the tick count alone.
  t.skip();
  EXPECT_TRUE(t.finished);
  EXPECT_TRUE(t.skipped);
  EXPECT_FALSE(t.active);
  EXPECT_NE(t.work.status & kDoorFinished, 0u);
  const std::uint32_t ticks = t.door_ticks;
  t.step();
  EXPECT_EQ(t.door_ticks, ticks);
}

TEST(DoorTransition, TheEaseCountsItsDurationDownInTheCopiedParameters) {
  const DoorParams params = fixtures::door_params_for({{{6, 2}, 1, 0, 0}});
  // The camera slot is index 1, and word 20 lies 80 bytes into its record.
  const std::size_t duration = fixtures::door_params(params).record_offsets[1] + 20 * 4;  // word 20 of the ease
  DoorPacket p = plain_packet();
  p.params = fixtures::door_params(params).bytes;
  const fixtures::DoorPacketLayout layout = fixtures::door_packet(p);
  const auto word_at = [](const std::uint8_t* at) {
    std::int32_t v;
    std::memcpy(&v, at, 4);
    return v;
  };
  for (int run = 0; run < 2; ++run) {  // every begin starts from the packet's own words
    DoorTransition t;
    t.begin_packet(layout.bytes, door_request(0), false, "", "");
    for (int k = 0; k < 5; ++k) t.step();
    // The ease uses its duration word as its counter, so five steps take it from 8 to 3 in params.
    // The packet's own bytes must keep 8; that is why begin works on a copy and a door can be
    // played again.
    EXPECT_EQ(word_at(t.params.data() + duration), 8 - 5);
    EXPECT_EQ(word_at(t.packet.data() + layout.params_offset + duration), 8);
  }
}

TEST(DoorTransition, ASequenceThatNeverEndsIsCutOffAfter3600Ticks) {
  DoorParams params = fixtures::door_params_for({{{1}, 1, 0, 0}});
  fixtures::FadeRecordValues never;
  never.first_mode = 3;
  params.records[0] = fixtures::fade_record(never);
  DoorPacket p = plain_packet();
  p.params = fixtures::door_params(params).bytes;
  DoorTransition t;
  t.begin_packet(packet_of(p), door_request(0), false, "", "");
  // The limit is inclusive: tick 3600 still runs and leaves the door active, and the step after it
  // throws.
  for (int k = 0; k < 3600; ++k) t.step();
  EXPECT_TRUE(t.active);
  EXPECT_EQ(fixtures::error_of([&] { t.step(); }), "original door sequence exceeded tick budget");
}

TEST(DoorTransition, TheSampleDoorsFinishWithinTwoHundredTicks) {
  const std::vector<Bytes> doors = fixtures::sample_door_packets();
  for (std::size_t door = 0; door < doors.size(); ++door) {
    for (const std::uint32_t flags : {0x000u, 0x080u, 0x01u, 0x0Bu, 0x6Au}) {
      DoorTransition t;
      t.begin_packet(doors[door], door_request(static_cast<std::int32_t>(door), flags), false, "", "");
      std::vector<std::int32_t> triggers;
      // The bound keeps a door that doesn't end from hanging the test; stopping at 200 then fails
      // the two checks after the loop.
      while (t.active && t.door_ticks < 200) {
        t.step();
        triggers.insert(triggers.end(), t.triggers.begin(), t.triggers.end());
        // Step appends to the list and leaves the clearing to its caller, so the entries are moved
        // out after each step to avoid counting them twice.
        t.triggers.clear();
      }
      EXPECT_TRUE(t.finished) << door << " " << flags;
      EXPECT_LT(t.door_ticks, 200u);
      // Trigger 8 opens the sequence and trigger 9 comes exactly once, whichever variant and flags
      // are used.
      EXPECT_EQ(triggers.front(), 8);
      EXPECT_EQ(std::count(triggers.begin(), triggers.end(), 9), 1);
    }
  }
  DoorTransition mod;
  mod.begin_packet(fixtures::sample_mod_door_packet(), door_request(0), false, "", "");
  EXPECT_EQ(mod.sound_pack, 4u);
}

TEST(DoorTransition, TheSampleDiscHoldsItsDoorsFromMember71) {
  DoorFiles files;
  const fixtures::Disc disc = fixtures::sample_disc();
  const auto mry = std::find_if(disc.files.begin(), disc.files.end(),
                                [](const fixtures::DiscFile& f) { return f.path == "DATA/MRY.AFS"; });
  ASSERT_NE(mry, disc.files.end());
  fixtures::write_file(files.dir / "MRY.AFS", mry->bytes);
  const AfsArchive archive = open_afs(files.dir / "MRY.AFS");
  ASSERT_EQ(archive.entries.size(), 326u);  // doors 0 to 3 from member 71, door 254 at member 325
  // Members are copied out one by one under their member numbers, which is the layout begin reads
  // from.
  for (int door = 0; door < 4; ++door) files.archive(door, read_afs_member(archive, 71 + door, kMaxDoorPacketBytes));
  fixtures::write_sample_mods(files.mods());
  for (int door = 0; door < 4; ++door) {
    for (const bool mods : {false, true}) {
      DoorTransition t;
      t.begin(files.data(), mods ? files.mods() : fs::path(), door_request(door, 0x80), false);
      while (t.active) t.step();
      EXPECT_TRUE(t.finished);
      // The sample packets of doors 0, 1 and 2 carry sound packs 1, 2 and 3, and door 3 carries 0.
      // With mods on, door 0 reads the mod packet and gives 4.
      EXPECT_EQ(t.sound_pack, mods && door == 0 ? 4u : std::uint32_t(door == 3 ? 0 : door + 1)) << door;
    }
  }
}

TEST(DoorTransition, RM0010LeavesThroughDoorOneToRM0040) {
  // The room's event program asks for the door; the transition plays it from
  // the sample disc's door archive as the host's door steps would.
  DoorFiles files;
  const fixtures::Disc disc = fixtures::sample_disc();
  const auto mry = std::find_if(disc.files.begin(), disc.files.end(),
                                [](const fixtures::DiscFile& f) { return f.path == "DATA/MRY.AFS"; });
  ASSERT_NE(mry, disc.files.end());
  fixtures::write_file(files.dir / "MRY.AFS", mry->bytes);
  const AfsArchive archive = open_afs(files.dir / "MRY.AFS");
  files.archive(1, read_afs_member(archive, 72, kMaxDoorPacketBytes));

  ItemWork game;
  MessageWindow window;
  EventVm vm(disc.rooms[1], &game, &window);
  DoorTransition door;
  // Begin runs inside the tick that asks for the door, so the loop below sees door.active as soon
  // as that tick returns. The bound of 100 ends the loop if the request doesn't come.
  vm.on_door_request = [&](const DoorRequest& request) {
    door.begin(files.data(), "", request, false);
    return true;
  };
  vm.run_room_start();
  int ticks = 0;
  while (!door.active && ticks < 100) {
    vm.tick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 30);
  ASSERT_TRUE(door.active);
  while (door.active) door.step();
  EXPECT_TRUE(door.finished);
  EXPECT_LT(door.door_ticks, 200u);
  EXPECT_TRUE(door.clip_case);  // door 1 opens on a held camera: the near clip pair
  EXPECT_EQ(door.request.room_file_name(), "RM_0040.RDX");
  EXPECT_EQ(door.request.spawn, 0);
}

// --- The door scene ---------------------------------------------------------

struct Drawn {
  DoorTransition t;
  SceneCamera camera;
  explicit Drawn(std::uint32_t status_bits = 0, int nodes = 5) {
    t.begin_packet(packet_of(fixtures::door_packet_for({{{1}, 1, 0, 0}}, nodes)), door_request(0), false, "", "");
    // The status is overwritten after begin so that a scene can be built without running a tick.
    // This drops the start-up bits, leaving the model bit and those the test asks for.
    t.work.status = kDoorModelShown | status_bits;
  }
  const Scene& build() { return t.build_scene(camera); }
};

// A triangle's object is the index of the node it was built from, so this picks out one node's
// geometry.
std::vector<SceneTriangle> triangles_of(const Scene& scene, int object) {
  std::vector<SceneTriangle> out;
  for (const SceneTriangle& tri : scene.triangles)
    if (tri.object == object) out.push_back(tri);
  return out;
}

TEST_F(DoorScene, TheSceneIsPosedByTheNodes) {
  Drawn d;
  // Kept as a copy, because build returns a reference and the later build with moved nodes could
  // change what it refers to.
  const Scene base = d.build();
  ASSERT_EQ(base.triangles.size(), 10u);  // five nodes of two triangles
  EXPECT_EQ(base.textures.size(), 1u);
  d.t.nodes[3].x += 5.0f;
  // The extra bit 0x100 shows that the whole flag word is written back to the packet, not just the
  // hidden bit.
  d.t.nodes[3].eval_flags |= kDoorNodeHidden | 0x100;
  d.t.nodes[4].y -= 2.0f;
  const Scene moved = d.build();
  EXPECT_TRUE(triangles_of(moved, 3).empty());  // hidden
  const auto before = triangles_of(base, 4), after = triangles_of(moved, 4);
  ASSERT_EQ(after.size(), 2u);
  for (std::size_t k = 0; k < after.size(); ++k) {
    for (int v = 0; v < 3; ++v) {
      // Node 4 keeps its x although node 3 moved by 5 and was hidden, so neither change carries
      // over to it. Its y follows its own move of -2.
      EXPECT_FLOAT_EQ(after[k].v[v].x, before[k].v[v].x);
      EXPECT_FLOAT_EQ(after[k].v[v].y, before[k].v[v].y - 2.0f);
    }
  }
  // The eval flags were written back into the packet's node table.
  std::uint32_t flags;
  // A node takes 52 bytes in the packet with its eval flags first, so node 3 starts 156 bytes into
  // the table.
  std::memcpy(&flags, d.t.packet.data() + d.t.node_table + 3 * 52, 4);
  EXPECT_EQ(flags, d.t.nodes[3].eval_flags);

  Drawn turned(kDoorHalfTurn);
  const Scene half = turned.build();
  ASSERT_EQ(half.triangles.size(), base.triangles.size());
  for (std::size_t k = 0; k < half.triangles.size(); ++k) {
    for (int v = 0; v < 3; ++v) {
      // Half a turn about the vertical axis negates x and z and keeps y. The small tolerance
      // allows for rounding in the rotation.
      EXPECT_NEAR(half.triangles[k].v[v].x, -base.triangles[k].v[v].x, 1e-5f);
      EXPECT_NEAR(half.triangles[k].v[v].y, base.triangles[k].v[v].y, 1e-5f);
      EXPECT_NEAR(half.triangles[k].v[v].z, -base.triangles[k].v[v].z, 1e-5f);
    }
  }
}

TEST_F(DoorScene, TheCameraLooksThroughTheWork) {
  Drawn d;
  d.t.work.camera_position = {1, 2, 3};
  d.t.work.camera_angles[0] = 0x100;
  d.t.work.camera_angles[1] = -5;
  d.build();
  EXPECT_EQ(d.camera.x, 1.0f);
  EXPECT_EQ(d.camera.z, 3.0f);
  // The scene camera takes the work's angles with their signs reversed, while the position is
  // copied as it is.
  EXPECT_EQ(d.camera.angle_x, -0x100);
  EXPECT_EQ(d.camera.angle_y, 5);
  EXPECT_EQ(d.camera.fov, 12743);
  EXPECT_EQ(d.camera.center_x, 320.0f);
  EXPECT_EQ(d.camera.projection_a, 2.0f);
  EXPECT_EQ(d.camera.projection_b, 20000.0f);
}

TEST_F(DoorScene, OnlyTheBackColourWhileFinishedHiddenOrLost) {
  set_back_color(0x40102030u);  // console alpha 64 widens to 128
  struct Case {
    std::uint32_t status;
    float camera_x;
    bool model;
    std::uint32_t pixel;
  };
  // A finished door draws neither model nor overlay, so its back colour isn't darkened. An
  // infinite or NaN camera position drops the model, but the overlay is still blended: black at
  // rate 0.5 halves 0x10, 0x20, 0x30 to 0x08, 0x10, 0x18.
  const Case cases[] = {
      {kDoorModelShown, 0, true, 0x80102030u},
      {kDoorModelShown | kDoorFinished | kDoorOverlay, 0, false, 0x80102030u},
      {0, 0, false, 0x80102030u},
      {kDoorModelShown, std::numeric_limits<float>::infinity(), false, 0x80102030u},
      {kDoorModelShown | kDoorOverlay, std::nanf(""), false, 0xFF081018u},  // the overlay still fades
  };
  for (const Case& c : cases) {
    Drawn d;
    d.t.work.status = c.status;
    d.t.work.camera_position.x = c.camera_x;
    d.t.work.fade_color = 0xFF000000u;
    d.t.work.fade_rate = 0.5f;
    SceneRaster raster(8, 4);
    d.t.draw(raster);
    EXPECT_EQ(raster.frames, 1);
    const Scene& scene = d.build();
    EXPECT_EQ(!scene.triangles.empty(), c.model) << std::hex << c.status;
    EXPECT_EQ(scene.clear_color, 0x80102030u);
    // The picture keeps the back colour; the supersampling resolve makes it
    // opaque.
    for (std::uint32_t px : raster.color) EXPECT_EQ(px, c.pixel | 0xFF000000u) << std::hex << c.status;
  }
}

TEST_F(DoorScene, LightingMarksTrianglesLit) {
  Drawn d;
  EXPECT_EQ(d.build().triangles.at(0).lit, 0);  // no light procedure ran
  // Set by hand because no tick has run. The vertex light is then the ambient value alone, red
  // 0.25 and green 0.
  d.t.work.light_on = 1;
  d.t.work.ambient[0] = 0.25f;
  const Scene& lit = d.build();
  for (const SceneTriangle& tri : lit.triangles) {
    EXPECT_EQ(tri.lit, 1);
    EXPECT_EQ(tri.gouraud, 1);
    EXPECT_EQ(tri.v[1].light_r, 0.25f);
    EXPECT_EQ(tri.v[1].light_g, 0.0f);
  }
}

}  // namespace
