// Effect requests from bytes in a sample room: each 24-byte record becomes an
// EF (any id, type, flags, link and counters) queued before the first pass,
// with the counters and mode words of the work it lands in patched; then 16
// object link passes run the effect table. A pass may only fail with one of
// the effect code's own texts (a missing room service, a cursor outside its
// table, a request patched before one was queued); a crash, a sanitizer
// report or any other exception stops the run. The seeds name every id of
// the effect-id table (effect-request-fuzz-seeds).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string_view>

#include "assets/room_decode.h"
#include "bridge/world_passes.h"
#include "effects/effect_request.h"
#include "fixtures/bytes.h"
#include "fixtures/export_sample.h"
#include "world/world.h"

namespace {

constexpr std::size_t kRecordBytes = 24;
constexpr int kPasses = 16;
// The sample room with the room effects (RM_0100 is room index 12).
constexpr std::size_t kSampleRoom = 12;

struct FuzzRoom {
  fixtures::TempDir dir;
  orvek::Bytes bytes;
  orvek::Scene scene;
};

const FuzzRoom& fuzz_room() {
  static const std::unique_ptr<FuzzRoom> room = [] {
    auto r = std::make_unique<FuzzRoom>();
    const fixtures::ExportSample sample = fixtures::export_sample();
    fixtures::write_file(r->dir / "archives/SYSTEM/0001.bin", sample.system_members.at(1));
    r->bytes = sample.rooms.at(kSampleRoom);
    r->scene = orvek::decode_room_scene(r->bytes);
    return r;
  }();
  return *room;
}

// The texts the effect code raises for a broken invariant of its own data.
bool effect_text(std::string_view text) {
  for (std::string_view ending :
       {" without the room's eff[512] pool", " without the room's gkGetGroundPosition provider",
        " without the room's gkCheckFloorEffect floor table", " without the linked work's node matrix",
        " without the room's gkCheckWallRefAngle provider", " without the linked work's ay",
        " UV cursor below its original table", " without its original UV table", " UV cursor past its original table",
        // The ambient sprites' types, variants and cursors outside their tables.
        " type without an original UV table", " type outside the original uvinfo_geki table",
        " type outside the original bltbl", " type outside pEff195UvInfoTop", " mdlver without an original branch",
        " mdlver 0 type without an original UV table", " mdlver without an original colour",
        " cursor outside apat_p3",
        // The creature effects' particle works and cells.
        " without its extra effect work", " frame outside its UV table", " mtn_no outside uvtble[2]",
        // The spawned sprites: a child without its spawner, a fade without a
        // life, a type or variant outside its cells.
        " without its O_WRK.exp0 parent work (only its original producer creates it)", "(sz above 60)",
        "(sz above 7.5)", " mdlver outside Eff203UvInfo", " type outside Eff227UvInfo1",
        " type outside its original arts", " type outside pEff225UvInfoTop",
        "packed UV animation cell outside its table",
        // A fan's piece without the texture group its fan patches in.
        " without the texture group its producer patches in",
        // Types a request names outside the routines' own cases.
        " type outside its original speed cases", " type outside its original rows",
        " type outside its original colour table", " type without an original fan",
        " type outside the original uvinfo selection"})
    if (text.ends_with(ending)) return true;
  return text == "effect procedure patches a request before gkSetEffectTb" || text == "cyclic entity attachment" ||
         text == "weapon flash type outside original table";
}

std::uint32_t take(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int k = 0; k < bytes; ++k) v |= std::uint32_t(p[k]) << (8 * k);
  return v;
}

}  // namespace

// The sample disc is built once, before the first input: under the fuzzing
// instrumentation it takes longer than one input may.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_room();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzRoom& room = fuzz_room();
  orvek::SceneSpawn pose = room.scene.spawns.empty() ? orvek::SceneSpawn{} : room.scene.spawns.front();
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  try {
    orvek::World world(room.bytes, room.scene, &pose, &motion, &clock, nullptr, room.dir.path(), {}, "RM_0100", 0);
    world.effect_run = 1;
    orvek::take_effect_outbox();
    const std::size_t records = size / kRecordBytes;
    for (std::size_t i = 0; i < records; ++i) {
      const std::uint8_t* p = data + i * kRecordBytes;
      orvek::EF r;
      r.id = static_cast<std::int32_t>(take(p, 2));
      r.type = static_cast<std::int32_t>(static_cast<std::int16_t>(take(p + 2, 2)));
      r.flg = take(p + 4, 4);
      r.flg2 = take(p + 8, 4);
      r.lkono = static_cast<std::int8_t>(p[12]);
      r.link_slot = static_cast<std::int8_t>(p[13]) % 6;
      r.link_node = p[14];
      r.mdlver = p[15] % 8;
      r.ct3 = static_cast<std::int32_t>(take(p + 16, 4));
      r.px = static_cast<float>(static_cast<std::int8_t>(p[20]));
      r.parent_slot = static_cast<std::int8_t>(p[21]);
      r.jno_parent = static_cast<std::int8_t>(p[22]);
      r.jno_index = p[23] % 40;
      orvek::queue_effect_request(r);
    }
    world.flush_effect_requests();
    // The counters and mode words of the placed works, from the same bytes.
    for (std::size_t i = 0; i < records && i < world.eff.size(); ++i) {
      const std::uint8_t* p = data + i * kRecordBytes;
      orvek::EffectSprite& w = world.eff[world.eff.size() - 1 - i].sprite;
      w.mode0 = p[16] % 4;
      w.ct0 = static_cast<std::int8_t>(p[17]);
      w.ct1 = static_cast<std::int8_t>(p[18]);
      w.ct2 = static_cast<std::int8_t>(p[19]);
    }
    for (int pass = 0; pass < kPasses; ++pass) {
      try {
        orvek::gkObjLinkSetObjPly(world);
      } catch (const std::runtime_error& e) {
        if (!effect_text(e.what())) {
          std::fprintf(stderr, "effect-request-fuzz: %s\n", e.what());
          std::abort();
        }
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "effect-request-fuzz: %s\n", e.what());
    std::abort();  // the room itself builds; nothing else may escape
  }
  orvek::take_effect_outbox();
  return 0;
}
