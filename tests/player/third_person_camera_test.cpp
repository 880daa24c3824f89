// The shoulder camera: its settings file, the follow, pull-in and aim steps,
// the camera it hands the renderer and the player fade.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "player/third_person_camera.h"

namespace {

namespace fs = std::filesystem;
using orvek::ThirdPersonCamera;
using orvek::ThirdPersonSettings;

// A scratch directory for the running test. The path depends on the seed and the test name alone,
// so two instances in one test share it and creating the second empties the first. It needs a
// running test, because current_test_info() is null outside one.
struct CameraTempDir {
  fs::path path;
  CameraTempDir() {
    path = fs::temp_directory_path() / ("orvek_third_person_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  // The error_code overloads keep a failed cleanup from throwing out of the destructor.
  ~CameraTempDir() {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, ec);
    fs::remove_all(path, ec);
  }
};

void write(const fs::path& path, const std::string& text) {
  // The stream is a temporary that closes at the end of the statement, so the text can be read
  // back as soon as this returns. Binary mode keeps the newlines as given.
  std::ofstream(path, std::ios::binary) << text;
}

std::string read(const fs::path& path) { return fixtures::read_text_file(path); }

// Returns the exception text of a load, or an empty string when the text is accepted; the expected
// "" in the case table therefore means success.
std::string load_error(const std::string& text) {
  CameraTempDir dir;
  write(dir.path / "third_person.ini", text);
  try {
    ThirdPersonCamera::load(dir.path / "third_person.ini");
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(ThirdPersonSettingsFile, SavedFileIsExactAndReadsBackInConfigparser) {
  CameraTempDir dir;
  // "sub" does not exist yet, so saving has to create the directory as well.
  const fs::path file = dir.path / "sub" / "third_person.ini";
  ThirdPersonCamera camera(file);
  EXPECT_EQ(camera.settings, ThirdPersonSettings{});  // missing: defaults
  EXPECT_TRUE(camera.error.empty());
  ThirdPersonSettings s;
  s.shoulder_left = true;
  s.fov = 75.25f;
  camera.apply(s, true);
  // Changes the one switch and saves again; the shoulder side and field of view applied before
  // must survive into the file.
  camera.set_enabled(true, true);
  EXPECT_EQ(camera.status, "Saved");
  EXPECT_EQ(read(file),
            "# ORVEK host camera mod (not original game behaviour). Editable in the main menu.\n"
            "[third_person]\nenabled = 1\nshoulder_side = left\ndistance = 26\nheight = 17\nshoulder = 5.5\n"
            "aim_distance = 12\naim_height = 14.5\naim_shoulder = 6.5\nfov = 75.25\naim_fov = 48\nsmoothing = 0.16\n");
  for (const auto& entry : fs::directory_iterator(file.parent_path()))
    EXPECT_EQ(entry.path().filename(), "third_person.ini");  // no temporary left

  // A second parser confirms that the file is ordinary INI. The trailing 11 is the number of keys
  // in the section, so a new setting changes it along with the exact text above.
  const fixtures::ProgramResult py = fixtures::run_program(
      "/usr/bin/python3",
      {"-c",
       "import configparser,sys\nc=configparser.ConfigParser()\nc.read(sys.argv[1])\ns=c['third_person']\n"
       "print(s.getint('enabled'), s['shoulder_side'], s.getfloat('fov'), s.getfloat('smoothing'), len(s))",
       file.string()});
  ASSERT_EQ(py.status, 0) << py.err;
  EXPECT_EQ(py.out, "1 left 75.25 0.16 11\n");

  ThirdPersonCamera again(file);
  EXPECT_EQ(again.settings, camera.settings);
}

TEST(ThirdPersonSettingsFile, ErrorTexts) {
  const std::string head = "[third_person]\n";
  struct Case {
    std::string text, error;
  };
  const std::string many_lines(256, '\n');
  const std::vector<Case> cases = {
      {head + "enabled = 2\n", "third_person enabled must be 0 or 1"},
      {head + "shoulder_side = up\n", "third_person shoulder_side must be left or right"},
      {head + "fov = 111\n", "third_person fov out of range"},
      {head + "smoothing = nan\n", "third_person smoothing out of range"},
      {head + "distance = far\n", "invalid stof argument"},
      {head + "distance =\n", "invalid stof argument"},
      {head + "distance = 1e99\n", "stof argument out of range"},
      {head + "distance = 20 units\n", "third_person distance must be a number"},
      {head + "zoom = 1\n", "unknown third_person setting: zoom"},
      {"# c\n" + head + "\njust words\n", "third_person line 4: expected key = value"},
      {many_lines + "x", "third_person settings too long"},  // 257 lines
      {many_lines, ""},                                      // 256 lines
      {head + "# " + std::string(64 * 1024, 'x') + "\n", "third_person settings too long"},
      {"[other]\nzoom = 1\nno equals here\n[third_person]\nfov = 30 ; a comment\nheight = 3 # another\n"
       "  [ third_person ]\nzoom = 2\n",
       ""},
  };
  for (const Case& c : cases) EXPECT_EQ(load_error(c.text), c.error) << c.text.substr(0, 60);

  CameraTempDir dir;
  write(dir.path / "t.ini", "[third_person]\nfov = 30 ; a comment\nheight = 3 # another\n");
  const ThirdPersonSettings s = ThirdPersonCamera::load(dir.path / "t.ini");
  EXPECT_EQ(s.fov, 30.0f);
  EXPECT_EQ(s.height, 3.0f);
  // A key the file leaves out keeps its default.
  EXPECT_EQ(s.distance, 26.0f);
  write(dir.path / "t.ini", "[third_person]\nenabled = 7\n");
  // load throws, but the constructor catches the same failure, keeps the text in error and status,
  // and falls back to the defaults.
  ThirdPersonCamera bad(dir.path / "t.ini");
  EXPECT_EQ(bad.error, "third_person enabled must be 0 or 1");
  EXPECT_EQ(bad.status, bad.error);
  EXPECT_EQ(bad.settings, ThirdPersonSettings{});
  EXPECT_EQ(load_error("").size(), 0u);
  try {
    // load treats a missing file as an error, unlike the constructor, which starts from defaults
    // with an empty error.
    ThirdPersonCamera::load(dir.path / "missing.ini");
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read third_person settings: " + (dir.path / "missing.ini").string());
  }
  ThirdPersonSettings wrong;
  wrong.aim_distance = 1;
  ThirdPersonCamera camera("");
  // The range check comes before the assignment: a rejected apply leaves the previous settings in
  // place.
  EXPECT_THROW(camera.apply(wrong, false), std::runtime_error);
  EXPECT_EQ(camera.settings, ThirdPersonSettings{});
}

TEST(ThirdPersonSettingsFile, FailedRenameKeepsTheOldFile) {
  CameraTempDir dir;
  // The target is a non-empty directory: the rename cannot replace it.
  const fs::path blocked = dir.path / "blocked.ini";
  fs::create_directories(blocked / "keep");
  ThirdPersonCamera camera(dir.path / "none.ini");
  // The path is switched after construction, so the constructor sees a missing file and the
  // directory matters for the save alone.
  camera.path = blocked;
  camera.set_enabled(true, true);
  EXPECT_EQ(camera.status, "Save failed");
  EXPECT_EQ(camera.settings.enabled, 1);  // the settings are taken all the same
  EXPECT_TRUE(fs::is_directory(blocked / "keep"));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path)) ++entries;
  // The one entry left is "blocked.ini" itself.
  EXPECT_EQ(entries, 1);  // the temporary went
}

TEST(ThirdPersonSettingsFile, ReadOnlyDirectoryKeepsTheOldFile) {
  CameraTempDir dir;
  const fs::path locked = dir.path / "locked";
  fs::create_directories(locked);
  write(locked / "third_person.ini", "old");
  // Without write permission on the directory no temporary file can be created beside the target,
  // so the save fails before the old file is touched.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  std::ofstream probe(locked / "probe");
  // An administrator account can write here despite the permissions, and then the failure under
  // test cannot occur.
  if (probe) GTEST_SKIP() << "permissions do not bind this user";
  ThirdPersonCamera ro(locked / "third_person.ini");
  ro.set_enabled(true, true);
  EXPECT_EQ(ro.status, "Save failed");
  EXPECT_EQ(read(locked / "third_person.ini"), "old");
}

// An empty path and no saving keep these cameras off the disk. The update tests need the enabled
// switch, which is set here whatever the caller passes.
ThirdPersonCamera enabled_camera(ThirdPersonSettings s = {}) {
  s.enabled = 1;
  ThirdPersonCamera camera("");
  camera.apply(s, false);
  return camera;
}

float horizontal(const orvek::RayPoint& a, float x, float z) { return std::hypot(a.x - x, a.z - z); }

TEST(ThirdPersonCamera, WallPullsInAtOnceAndReleasesSmoothly) {
  ThirdPersonCamera camera = enabled_camera();
  bool wall = true;
  // A wall 3 units behind the shoulder along the back direction (+z at facing 0).
  const orvek::ThirdPersonRayQuery query = [&](const orvek::RayPoint& from, const orvek::RayPoint& dir, float reach) {
    if (!wall || dir.z < 0.5f) return reach;
    return std::min(reach, (3.0f) / dir.z + 0 * from.z);
  };
  const orvek::ThirdPersonPose pose{0, 0, 0, 0};
  // Ten ticks without a query settle the camera at its unobstructed distance, which is the value
  // the release must return to.
  for (int i = 0; i < 10; ++i) camera.update(pose, orvek::kThirdPersonControl, nullptr);
  const float open = horizontal(camera.eye, 0, 0);
  camera.update(pose, orvek::kThirdPersonControl, query);
  const float pulled = horizontal(camera.eye, 0, 0);
  EXPECT_LT(pulled, 8.0f);  // within one tick
  EXPECT_LT(camera.pull_in, 0.2f);
  wall = false;
  float last = pulled;
  int grown = 0;
  for (int i = 0; i < 60; ++i) {
    camera.update(pose, orvek::kThirdPersonControl, query);
    const float now = horizontal(camera.eye, 0, 0);
    EXPECT_GE(now, last - 1e-4f) << i;
    // Counts ticks with visible movement. A camera that jumped straight back would score 1 and
    // still pass the other checks.
    if (now > last + 1e-3f) ++grown;
    last = now;
  }
  EXPECT_GT(grown, 5);  // over several ticks, not at once
  // The release closes 0.2256 of the gap per tick, the factor in the reference script below, so
  // after 60 ticks less than a millionth of it remains.
  EXPECT_NEAR(last, open, 0.05f);
}

TEST(ThirdPersonCamera, FadeAimFramingAndOverride) {
  struct FadeCase {
    float distance, fade;
  };
  for (const FadeCase c : {FadeCase{4, 0.2f}, FadeCase{6.5f, 0.6f}, FadeCase{9, 1.0f}, FadeCase{30, 1.0f}}) {
    ThirdPersonSettings s;
    // With no shoulder offset the horizontal distance from player to eye equals the distance
    // setting, so the fade can be worked out by hand.
    s.shoulder = 0;
    s.distance = c.distance;
    ThirdPersonCamera camera = enabled_camera(s);
    camera.update({5, 1, 7, 0}, orvek::kThirdPersonControl, nullptr);
    // Opacity rises from 0.2 at 4 units to 1 at 9: for 6.5 it is 2.5 * 0.8 / 5 + 0.2 = 0.6. A new
    // camera per case matters, because the first tick takes the value at once and later ones ease
    // toward it.
    EXPECT_NEAR(camera.fade, c.fade, 1e-5f) << c.distance;
    EXPECT_NEAR(camera.player_opacity(), c.fade, 1e-5f);
  }

  ThirdPersonCamera camera = enabled_camera();
  orvek::SceneCamera fixed;
  fixed.x = 99;
  fixed.fov = 1234;
  fixed.object_mask[3] = 7;
  fixed.fog_color = 0x123456;
  EXPECT_EQ(camera.override_camera(fixed).x, 99.0f);  // no tick yet: the fixed camera
  const std::uint32_t aim = orvek::kThirdPersonControl | orvek::kThirdPersonAim;
  for (int tick = 1; tick <= 4; ++tick) {
    camera.update({0, 0, 0, 0x4000}, aim, nullptr);
    // Aiming blends in by a quarter per tick and is complete after four. Quarters are exact in
    // binary, so plain equality holds.
    EXPECT_EQ(camera.aim_blend, tick / 4.0f);
  }
  const orvek::SceneCamera c = camera.override_camera(fixed);
  EXPECT_EQ(c.x, camera.eye.x);
  // With the blend at 1 the aim field of view of 48 degrees applies. 182.04445 is 65536 / 360, so
  // the angle becomes 8738 after truncation.
  EXPECT_EQ(c.fov, static_cast<std::int32_t>(48 * 182.04445f));
  // The object mask of the fixed camera is cleared, while its fog colour passes through.
  EXPECT_EQ(c.object_mask[3], 0u);
  EXPECT_EQ(c.fog_color, 0x123456u);
  EXPECT_EQ(c.distance, 0.0f);
  EXPECT_EQ(c.angle_z, 0);
  camera.update({0, 0, 0, 0x4000}, 0, nullptr);  // not under control: the fixed camera again
  EXPECT_EQ(camera.override_camera(fixed).x, 99.0f);
  EXPECT_EQ(camera.player_opacity(), 1.0f);
}

// The per-tick step redone in numpy float32 from the same poses.
constexpr const char* kReference = R"(
import sys, numpy as np
f = np.float32
rows = [list(map(float, l.split())) for l in sys.argv[1].strip().split('\n')]
s = f(0.3); dist, hgt, sh = f(26), f(17), f(5.5); adist, ahgt, ash = f(12), f(14.5), f(6.5)
PI, TWO = f(3.1415927), f(6.2831855)
def wrap(a):
    while a > PI: a = f(a - TWO)
    while a < -PI: a = f(a + TWO)
    return a
valid = False; fac = f(0); pos = np.zeros(3, f); b = f(0); lift = f(0); F = f(1); fade = f(1)
worst = 0.0
for r in rows:
    x, y, z, ang, aim = f(r[0]), f(r[1]), f(r[2]), r[3], r[4] != 0
    a = f(f(ang) * f(9.58738e-5)); p = np.array([x, y, z], f)
    if valid:
        k = min(f(2.5) * s, f(1)) if aim else s
        e = f((f(1) - k) * (f(1) - k))
        fac = wrap(f(wrap(f(a - fac)) * f(f(1) - e) + fac))
        q = f(f(1) - min(f(2) * s, f(1))); q = f(q * q)
        pos = (pos + (p - pos) * f(f(1) - q)).astype(f)
    else:
        fac = a; pos = p
    b = f(min(max(b + (f(0.25) if aim else f(-0.25)), f(0)), f(1)))
    H = f(pos[1] + hgt + (ahgt - hgt) * b); L = f(sh + (ash - sh) * b); D = f(dist + (adist - dist) * b)
    sn, cs = np.sin(fac), np.cos(fac)
    P = np.array([pos[0], H, pos[2]], f); S = P + np.array([cs * L, 0, -sn * L], f)
    B = np.array([sn * D, f(2) * (f(1) - b), cs * D], f)
    nl = f(0)
    lift = f(lift + f(0.2256) * (nl - lift)) if valid else nl
    Fn = f(1)
    F = min(f(F + f(0.2256) * (Fn - F)), Fn) if valid else Fn
    Sp = P + (S - P) * F; V = B + np.array([0, lift, 0], f); K = F
    eye = Sp + V * K
    tgt = np.array([Sp[0] - f(40) * sn, H - (f(4.5) - f(3) * b) - lift / f(2), Sp[2] - f(40) * cs], f)
    d = np.hypot(eye[0] - pos[0], eye[2] - pos[2])
    op = f(min(max((d - f(4)) * f(0.8) / f(5) + f(0.2), f(0.2)), f(1)))
    fade = f(fade + f(0.4375) * (op - fade)) if valid else op
    valid = True
    got = r[5:]
    want = list(eye) + list(tgt) + [fade]
    worst = max(worst, max(abs(g - w) / max(1.0, abs(w)) for g, w in zip(got, want)))
print('%.3g' % worst)
)";

// Drives the camera with random poses and lets the script above recompute the same ticks. Both
// sides carry state from tick to tick, so one wrong step spoils the rows after it too.
TEST(ThirdPersonCamera, UpdateMatchesAFloat32Reference) {
  ThirdPersonSettings s;
  // Must equal s in the script. The script also repeats the default distances, heights and
  // shoulder offsets, so a changed default has to be changed there as well.
  s.smoothing = 0.3f;
  ThirdPersonCamera camera = enabled_camera(s);
  std::mt19937 random(45);
  std::uniform_real_distribution<float> step(-3, 3);
  std::uniform_int_distribution<int> angle(0, 65535), coin(0, 3);
  float x = 100, y = -20, z = 40;
  std::ostringstream rows;
  // Nine significant digits bring a 32-bit float back unchanged through text.
  rows.precision(9);
  for (int tick = 0; tick < 60; ++tick) {
    x += step(random);
    y += step(random) / 4;
    z += step(random);
    // Facing jumps anywhere in the full turn, which makes the smoothing cross the wrap between
    // 65535 and 0.
    const int a = angle(random);
    const bool aim = coin(random) == 0;
    // No query is passed, and the script accordingly assumes free sight, with a lift goal of 0 and
    // a pull-in goal of 1.
    camera.update({x, y, z, a}, orvek::kThirdPersonControl | (aim ? orvek::kThirdPersonAim : 0u), nullptr);
    // The script reads the columns by position: pose, angle and aim first, then eye, target and
    // fade as the values under test.
    rows << x << ' ' << y << ' ' << z << ' ' << a << ' ' << aim << ' ' << camera.eye.x << ' ' << camera.eye.y << ' '
         << camera.eye.z << ' ' << camera.target.x << ' ' << camera.target.y << ' ' << camera.target.z << ' '
         << camera.fade << '\n';
  }
  const fixtures::ProgramResult py = fixtures::run_program("/usr/bin/python3", {"-c", kReference, rows.str()});
  ASSERT_EQ(py.status, 0) << py.err;
  // The script prints the largest error over the rows, relative for values above 1 and absolute
  // below.
  EXPECT_LT(std::stod(py.out), 1e-4) << py.out;
}

TEST(ThirdPersonCamera, PlayerFadeAddsDepthCopies) {
  using orvek::SceneTriangle;
  std::vector<SceneTriangle> items(4);
  items[0].color = 0x11223344;                 // room triangle before the player: untouched
  items[1].color = 0x80FFFFFF;                 // opaque, writes depth: copied, base 255
  items[2].blend_mode = 3;                     // blended, own alpha 0x40
  items[2].color = 0x40000000;
  items[3].blend_mode = 1;                     // blend mode 1 gets no copy
  items[3].color = 0xC8000000;
  // Full opacity leaves the list alone; 255 is the alpha returned for an unfaded player.
  EXPECT_EQ(orvek::fade_player_draw_items(items, 1, 1.0f), 255u);
  EXPECT_EQ(items.size(), 4u);
  // The list has grown by depth-only copies of items 1 and 2, appended behind the originals. The
  // return value is the new alpha of the last player item: 200 * 0.5 = 100.
  const std::uint32_t last = orvek::fade_player_draw_items(items, 1, 0.5f);
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].color, 0x11223344u);
  EXPECT_EQ(items[1].color >> 24, 128u);  // 255 * 0.5 + 0.5
  EXPECT_EQ(items[1].blend_mode, 2u);
  EXPECT_EQ(items[2].color >> 24, 32u);
  EXPECT_EQ(items[3].color >> 24, 100u);
  EXPECT_EQ(last, 100u);
  // The copies carry full alpha and no blending, whatever their source had; item 2 itself went
  // from 64 to 32.
  for (std::size_t i : {std::size_t(4), std::size_t(5)}) {
    EXPECT_EQ(items[i].depth_only, 1);
    EXPECT_EQ(items[i].blend_mode, 0u);
    EXPECT_EQ(items[i].color >> 24, 255u);
  }
  EXPECT_EQ(items[5].color & 0xFFFFFF, 0u);  // the copy of item 2
}

}  // namespace
