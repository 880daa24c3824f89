// The exported sample disc's start rooms through the whole runtime: the
// screenshot of RM_0000 and RM_0100 is textured, lit and fogged (PIL), the
// same on 1, 2 and 8 render threads, different with point sampling; the
// light trace writes one line per built frame; and the lighting of the room
// geometry in raster-run's dump of the frame is rule A, recomputed in numpy.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/bytes.h"
#include "fixtures/chunk_model.h"
#include "fixtures/mdl.h"
#include "fixtures/player_record_bytes.h"
#include "fixtures/room_actor_tables.h"
#include "fixtures/room_file.h"
#include "fixtures/room_sections.h"
#include "fixtures/sample_room_events.h"
#include "fixtures/sample_room_scripts.h"
#include "fixtures/run_program.h"
#include "fixtures/scoped_env.h"
#include "fixtures/tim2.h"
#include "runtime/process_support.h"

namespace {

using fixtures::ProgramResult;

// Runs the built programs as child processes and judges them by exit status, printed text and the
// files they leave. The game itself is started through run_in_game on the suite's sample tree,
// with pictures and dumps written to the suite's shared directory. Python scripts held as strings
// then read those files and print verdicts, which the tests compare as text. The last test builds
// a room of its own in memory, lays it over the sample tree as a mod and expects the run to stop.
const std::string kRasterRun = std::string(ORVEK_BIN_DIR) + "/raster-run";

class StartRooms : public processtest::SampleTreeSuite<> {
 protected:
  // Runs the game for 60 frames and returns the path of its screenshot. The path comes back even
  // when a check has failed, because the fatal assertions cannot be used in a function that
  // returns a value.
  std::filesystem::path shot(const std::string& room, const std::string& threads, std::vector<std::string> extra = {}) {
    // The name is made of room, thread count and a mark for extra arguments, as in
    // RM_0000.RDX-1-x.bmp. Two different extra lists for the same room and thread count would
    // share one file.
    const std::filesystem::path path = dir_->path() / (room + "-" + threads + (extra.empty() ? "" : "-x") + ".bmp");
    std::vector<std::string> args = {"--room", room, "--frames", "60", "--screenshot", path.string(),
                                     "--render-threads", threads};
    args.insert(args.end(), extra.begin(), extra.end());
    const ProgramResult r = run_in_game(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // The error text is looked for separately, so a run that prints it and still exits with 0 is
    // caught.
    EXPECT_EQ(r.err.find("Native runtime error"), std::string::npos) << r.err;
    return path;
  }
};

// Colours, the covered share of the picture, and how far the top band (the
// far walls) and the bottom band (the floor before the camera) are from the
// fog colour.
constexpr const char* kPictureCheck = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
w, h = im.size
px = list(im.getdata())
colours = len(set(px))
clear = px[0]
def fog_distance(rows):
    fog = (0x28, 0x30, 0x40)
    values = [sum(abs(a - b) for a, b in zip(px[y * w + x], fog)) for y in rows for x in range(w // 4, 3 * w // 4)]
    return sum(values) / len(values)
far = fog_distance(range(h // 8, h // 4))
near = fog_distance(range(7 * h // 8, h))
print(colours >= 500, far < near, colours, round(far, 1), round(near, 1))
)";

TEST_F(StartRooms, TexturedLitFoggedAndTheSameOnAnyThreadCount) {
  for (const std::string room : {"RM_0000.RDX", "RM_0100.RDX"}) {
    const std::filesystem::path one = shot(room, "1");
    const ProgramResult check = fixtures::run_program(processtest::kPython, {"-c", kPictureCheck, one.string()});
    EXPECT_EQ(check.status, 0) << check.err;
    // The first ten characters hold the two verdicts, at least 500 colours and a top band closer
    // to the fog colour than the bottom one. The measured figures follow and serve the failure
    // message.
    EXPECT_EQ(check.out.substr(0, 10), "True True ") << room << ": " << check.out;
    for (const std::string threads : {"2", "8"})
      EXPECT_EQ(fixtures::read_text_file(shot(room, threads)), fixtures::read_text_file(one)) << room << " " << threads;
    // The picture with point sampling must differ, or the equality across thread counts could hold
    // without any texture filtering at work.
    EXPECT_NE(fixtures::read_text_file(shot(room, "1", {"--nearest"})), fixtures::read_text_file(one)) << room;
  }
}

TEST_F(StartRooms, TheStartRoomCoversThePicture) {
  // No room is named here, so the game picks its own start room.
  const ProgramResult r = run_in_game({"--frames", "60"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::size_t at = r.out.find(" frames, ");
  ASSERT_NE(at, std::string::npos) << r.out;
  // The text searched for is 9 characters long, so the number begins right behind it, and stoull
  // stops at the first character that is not a digit.
  const std::uint64_t visible = std::stoull(r.out.substr(at + 9));
  // 95 percent of 640 * 480 is 291840 pixels.
  EXPECT_GE(visible, 640u * 480u * 95u / 100u) << r.out;
}

TEST_F(StartRooms, TheLightTraceWritesALinePerBuiltFrame) {
  // Set before the run, because the child process takes over the environment it finds when it
  // starts.
  fixtures::ScopedEnv trace("ORVEK_LIGHT_DBG", "1");
  const ProgramResult r = run_in_game({"--frames", "12"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Counts each place where the trace line's opening text occurs, restarting the search one
  // character behind the last find so that the loop moves on.
  std::size_t lines = 0;
  for (std::size_t at = r.err.find("LIGHTDBG mittel light=("); at != std::string::npos;
       at = r.err.find("LIGHTDBG mittel light=(", at + 1))
    ++lines;
  EXPECT_EQ(lines, 12u) << r.err;
}

// Rule A over the room geometry of the dumped frame: the ambient colour of
// class 0 (times the tint where tinted) plus every light of the frame's list,
// per vertex, in float32.
constexpr const char* kRuleA = R"(
import sys
import numpy as np
F = np.float32
lights, ambient, tris = [], {}, []
for line in open(sys.argv[1]):
    w = line.split()
    if not w: continue
    if w[0] == 'light':
        lights.append((int(w[1]), [F(float(x)) for x in w[2:13]]))
    elif w[0] == 'ambient':
        ambient[int(float(w[1]))] = [F(float(x)) for x in w[2:5]]
    elif w[0] == 'tri':
        fields = dict(x.split('=') for x in w[37:])
        tris.append(([F(float(x)) for x in w[1:37]], fields))
def normalize(v):
    l = F(np.sqrt(F(F(F(v[0] * v[0]) + F(v[1] * v[1])) + F(v[2] * v[2]))))
    return [F(c / l) for c in v] if l > 0 else v
checked = bad = 0
for v, fields in tris:
    if int(fields.get('room', '1'), 0) != 1: continue
    p = [v[12 * k:12 * k + 12] for k in range(3)]
    a = [F(p[1][i] - p[0][i]) for i in range(3)]
    b = [F(p[2][i] - p[0][i]) for i in range(3)]
    face = normalize([F(F(a[1] * b[2]) - F(a[2] * b[1])), F(F(a[2] * b[0]) - F(a[0] * b[2])), F(F(a[0] * b[1]) - F(a[1] * b[0]))])
    tint = [F(float(x)) for x in fields['ambient'].split(',')] if 'ambient' in fields else [F(1)] * 3
    tinted = int(fields.get('tinted', '0'), 0)
    for q in p:
        n = q[5:8]
        n = face if F(F(F(n[0] * n[0]) + F(n[1] * n[1])) + F(n[2] * n[2])) < F(0.0001) else normalize(n)
        c = [F(ambient[0][k] * tint[k]) if tinted else ambient[0][k] for k in range(3)]
        for kind, L in lights:
            pos, col, d, inner, outer = L[0:3], L[3:6], L[6:9], L[9], L[10]
            if kind == 4:
                dv = [F(pos[i] - q[i]) for i in range(3)]
                dist = F(F(F(dv[0] * dv[0]) + F(dv[1] * dv[1])) + F(dv[2] * dv[2]))
                k = F(0)
                if F(outer * outer) > dist and dist > 0:
                    k = F(F(F(F(dv[0] * n[0]) + F(dv[1] * n[1])) + F(dv[2] * n[2])) / F(np.sqrt(dist)))
                    if k <= 0: k = F(0)
                    elif dist > F(inner * inner): k = F(k * F(F(inner * inner) / dist))
            else:
                k = max(F(0), -F(F(F(n[0] * d[0]) + F(n[1] * d[1])) + F(n[2] * d[2])))
            c = [F(c[i] + F(k * col[i])) for i in range(3)]
        c = [min(max(x, F(0)), F(1)) for x in c]
        checked += 1
        if c != [q[8], q[9], q[10]]: bad += 1
print(checked > 100, bad, len(lights))
)";

TEST_F(StartRooms, RoomGeometryIsLitByRuleA) {
  const std::filesystem::path dump = dir_->path() / "rm0000.txt";
  const std::filesystem::path bmp = dir_->path() / "rm0000-run.bmp";
  // The picture and the dump come from the same run, so the script recomputes the very frame that
  // was drawn.
  const ProgramResult r = fixtures::run_program(
      kRasterRun, {"--room", tree().string(), "RM_0000.RDX", "30", bmp.string(), "--dump", dump.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The script repeats the arithmetic in float32 step by step, since it compares without any
  // tolerance. A light of kind 4 fades beyond its inner radius by inner squared over distance
  // squared: inner 10 at distance 20 leaves 100 / 400 = 0.25. Other kinds shine along a fixed
  // direction. A vertex normal that is nearly zero gives way to the normal of the face.
  const ProgramResult check = fixtures::run_program(processtest::kPython, {"-c", kRuleA, dump.string()});
  EXPECT_EQ(check.status, 0) << check.err;
  // The line says that more than 100 vertices were checked, that none differed and that the frame
  // had three lights.
  EXPECT_EQ(check.out, "True 0 3\n");
}

// A stage bundle of two 4 x 4 pictures with 4-bit indices.
fixtures::Bytes two_picture_bundle() {
  using namespace fixtures;
  ByteWriter w;
  // Two base colours give the pictures different palettes over the same indices.
  for (const std::uint32_t base : {0x80102030u, 0x80405060u}) {
    Tim2Picture picture;
    picture.image_type = 4;
    picture.width = 4;
    picture.height = 4;
    // Two indices share a byte, the lower half first: i = 0 gives 0x10 and i = 7 gives 0xFE, so
    // the 16 pixels run through the indices 0 to 15.
    for (std::uint32_t i = 0; i < 8; ++i) picture.image.push_back(static_cast<std::uint8_t>((2 * i) | (2 * i + 1) << 4));
    std::vector<std::uint32_t> entries;
    for (std::uint32_t i = 0; i < 32; ++i) entries.push_back(base + i * 0x10);
    picture.clut = tim2_clut(entries);
    w.raw(stage_tim2_record(picture));
  }
  // The end mark closes the bundle and has to follow the last picture.
  w.raw(stage_bundle_end());
  return w.take();
}

// A room whose one character (identity 3) has a model of two parts, the
// first bundle of two textures, and whose first part names texture 9.
fixtures::Bytes bad_texture_room() {
  using namespace fixtures;
  ByteWriter v;
  vertex_chunk(v, 34, 0, {{0, 0, 0}, {20, 0, 0}, {0, 20, 0}, {20, 20, 0}});
  vertex_list_end(v);
  ByteWriter p;
  // The character's bundle holds textures 0 and 1, so 9 cannot be resolved. The rest of the part
  // is well formed, which leaves this number as the reason for the stop.
  poly_texture(p, 9);
  poly_strips(p, 65, 0, {{false, {{0, 0, 0}, {1, 255, 0}, {2, 0, 255}, {3, 255, 255}}}});
  poly_end(p);
  MdlObject object;
  object.model = 0;
  const Bytes part = build_chunk_mdl({object}, {{v.take(), p.take()}}).bytes;
  RoomDesc room;
  room.cameras.push_back(RoomCamera{});
  room.spawns.push_back({0, 0, 5, 0});
  room.model = build_chunk_mdl({object}, {strip_model({{0, 0, 0}, {100, 0, 0}, {0, 0, 100}, {100, 0, 100}})}).bytes;
  // The callback runs inside build_room_file, while the room is being put together. It carries
  // copies of the part and the spawns and so does not depend on the room object that stores it.
  room.add_sections = [part, spawns = room.spawns](RoomFileBuilder& file) {
    // The room's event cameras, lights and scripts, as every sample room has.
    add_sample_room_events(file, 1);
    add_sample_room_scripts(file, 1, spawns);
    file.header_section(kRoomNpcSection, file.append(actor_rows({{1, 3, 0, 0, 0, 0, 0, 0, 50}}), 4), 1);
    // Both parts are the same chunk, which means the bad texture number already turns up at the
    // first one.
    file.model_entries.push_back(file.append(chunk_list({part, part}), 4));
    // The scripts' item rows take the next model entries: 0, no model.
    constexpr std::uint32_t kItemCountField = 144;
    const std::uint32_t at = file.room_header_offset() + kItemCountField;
    const fixtures::Bytes& bytes = file.bytes();
    // The count is put together from four bytes, lowest first, so 05 00 00 00 reads as 5. Reading
    // it back from the file keeps the number of empty model entries in step with the item rows the
    // scripts brought along.
    const std::uint32_t items = std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
                                std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
    for (std::uint32_t k = 0; k < items; ++k) file.model_entries.push_back(0);
    // The order of these two entries matters: the two-picture bundle comes first and is the one
    // the character is measured against.
    file.texture_entries.push_back(file.append(two_picture_bundle(), 32));
    file.texture_entries.push_back(file.append(texture_bundle(0x80708090u), 32));
  };
  return build_room_file(room).bytes;
}

TEST_F(StartRooms, ACharacterNamingATextureItLacksEndsTheRun) {
  const std::filesystem::path mods = dir_->path() / "bad-mods";
  // The file under mods/rooms stands in for the room the game starts in, so the command line needs
  // no room name.
  fixtures::write_file(mods / "rooms" / "RM_0000.RDT", bad_texture_room());
  const std::filesystem::path path = dir_->path() / "never.bmp";
  const ProgramResult r = run_in_game({"--mods", mods.string(), "--frames", "3", "--screenshot", path.string()});
  EXPECT_EQ(r.status, 1);
  // The message must name the number asked for and the number available, 9 of 2.
  EXPECT_NE(r.err.find("Native runtime error: room entity 1/0 texture 9 of 2\n"), std::string::npos) << r.err;
  // The run ends before the screenshot is written, so no picture may be left that looks like a
  // result.
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
