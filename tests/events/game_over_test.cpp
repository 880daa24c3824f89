// The game-over screen: its timeline with the retry question, the explosion
// ending with its hooks, and the death scene it draws. deathref.py checks the
// mesh and its texture coordinates against numpy.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/matrix.h"
#include "assets/player_asset.h"
#include "bridge/back_color.h"
#include "events/event_vm.h"
#include "events/game_over_screen.h"
#include "events/screen_fade.h"
#include "fixtures/event_script.h"
#include "fixtures/expect.h"
#include "fixtures/export_sample.h"
#include "fixtures/player_record_bytes.h"
#include "fixtures/sample_players.h"
#include "menus/message_drawing.h"
#include "render/scene_raster.h"
#include "screen_doubles.h"
#include "sound/sound_requests.h"

namespace {

using namespace orvek;
namespace fs = std::filesystem;

// Keeps each request as one line of text in call order, so a test can compare a whole sequence or
// search for a single call. Only the requests overridden here leave an entry.
struct RecordingSound : SoundRequests {
  std::vector<std::string> calls;
  void sound_play_system_se(std::int32_t n) override { calls.push_back("se " + std::to_string(n)); }
  void sound_play_player_voice(std::int32_t n) override { calls.push_back("voice " + std::to_string(n)); }
  void sound_play_adv_music(std::int32_t n) override { calls.push_back("adv " + std::to_string(n)); }
  void sound_fade_out_all(bool music, bool reset, std::int32_t ticks) override {
    // The two flags are printed as adjacent digits: "fade out 11 60" is music true, reset true and
    // 60 ticks.
    calls.push_back("fade out " + std::to_string(music) + std::to_string(reset) + " " + std::to_string(ticks));
  }
  void sound_play_system_midi(std::uint32_t word) override { calls.push_back("midi " + std::to_string(word)); }
};

using screen_test::RecordingMessages;

// The host around the screen: the event system, the global fade stepped
// after every tick, and the recording sound.
struct GameOverHost : ::testing::Test {
  // Members are built in this order: the event system takes the addresses of the game record and
  // the window, and the screen takes paths inside the temporary directory, so those must come
  // first.
  ItemWork game;
  MessageWindow window;
  EventVm events{fixtures::event_room({}), &game, &window};
  RecordingSound sound;
  fixtures::TempDir dir;
  GameOverScreen screen{dir / "data", dir / "mods"};
  std::uint32_t ticks = 0;

  // The fade and the back colour live outside the fixture, so they are reset before and after each
  // test to keep one test from changing the next. The back colour starts non-zero so that a test
  // can see the screen set it to 0.
  void SetUp() override {
    screen_fade() = ScreenFade{};
    set_back_color(0x80FFFFFFu);
  }
  void TearDown() override {
    screen_fade() = ScreenFade{};
    set_back_color(0);
  }
  // Returns a reference, so tests set up a flag word and check it through the same call.
  std::uint32_t& word0(std::uint32_t bank) { return events.flags.word0(bank); }
  std::int32_t tick(std::uint32_t input = 0) {
    // The fade is stepped after the screen's update, so a fade begun in a tick has already moved
    // one step when that tick ends. The tick counts below depend on this order.
    const std::int32_t result = screen.update(input, events, sound);
    screen_fade_step(word0(kCbFlg));
    ++ticks;
    return result;
  }
  // Ticks until the screen gives a result or `limit` ticks have passed.
  std::int32_t run(std::uint32_t limit, std::uint32_t input = 0) {
    for (std::uint32_t k = 0; k < limit; ++k)
      if (const std::int32_t r = tick(input)) return r;
    // Zero means the limit passed without a result, which lets tests use this call simply to
    // advance a fixed number of ticks.
    return 0;
  }
  // Matches the whole text, arguments included: "adv 2" is not found by asking for "adv".
  bool heard(const std::string& call) const {
    return std::find(sound.calls.begin(), sound.calls.end(), call) != sound.calls.end();
  }
};

TEST_F(GameOverHost, DoesNothingWhileInactive) {
  const auto flags = events.flags.words;
  // 0x800 is the input that confirms an answer once the question is ready; here it must have no
  // effect.
  EXPECT_EQ(tick(0x800), 0);
  EXPECT_FALSE(screen.is_active());
  EXPECT_EQ(events.flags.words, flags);
  EXPECT_TRUE(sound.calls.empty());
}

TEST_F(GameOverHost, StartTakesOverTheFlagsAndFades) {
  events.flags.word(kEvFlg, 2) = 0xFFFFFFFFu;  // flags 64 to 95
  word0(kCbFlg) = 0x4;
  word0(kGmFlg) = 0x1;  // flag 31 of bank 11
  events.deadline_mode = 2;
  events.deadline_ticks = 900;
  // The second argument is the mode. The third and fourth, 5 and -1, come out as character 1 and
  // variant 0 before the first tick has run.
  screen.start(3, 3, 5, -1, nullptr);
  EXPECT_EQ(screen.state().character, 1);
  EXPECT_EQ(screen.state().variant, 0);
  tick();
  EXPECT_EQ(word0(kTsFlg) & 0x100, 0x100u);
  EXPECT_EQ(word0(kCbFlg) & 0x4, 0u);
  // Flags count from the highest bit of their word, so flag 67 is bit 67 - 64 = 3 from the top,
  // 0x10000000. The word started with every bit set, so this also proves that no other flag of the
  // word was cleared.
  EXPECT_EQ(events.flags.word(kEvFlg, 2), ~(0x80000000u >> 3 | 0x80000000u >> 5 | 0x80000000u >> 6));  // 67, 69, 70
  EXPECT_EQ(events.deadline_mode, 0u);
  EXPECT_EQ(events.deadline_ticks, 0u);
  EXPECT_EQ(word0(kGmFlg), 0u);  // mode 3 clears flag 31
  EXPECT_EQ(screen_fade().target[1], 0xE0u);
  EXPECT_EQ(screen.state().swirl, 50.0f);
  EXPECT_EQ(screen.state().mesh_positions[0].x, -7.5f);
  // Vertices 0 and 255 are the first and last of the 16 by 16 mesh.
  EXPECT_EQ(screen.state().mesh_positions[255].y, -7.5f);
}

TEST_F(GameOverHost, NoAnswerFinishesTheDeathSceneAndLeavesForTheTitle) {
  screen.start(2, 0, 0, 0, nullptr);
  tick();  // start
  // The waiting phase takes 71 ticks, so after 70 it must still be running.
  for (int k = 0; k < 70; ++k) tick();
  EXPECT_EQ(screen.phase(), kGameOverWait);
  tick();  // the 71st waiting tick
  EXPECT_EQ(screen.phase(), kGameOverDeathScene);
  EXPECT_TRUE(heard("fade out 11 60"));
  EXPECT_EQ(back_color(), 0u);
  EXPECT_EQ(word0(kSpFlg), 32u);
  // The timer is 0 in the first tick of the death scene, so it reaches 50 in the 51st: fifty ticks
  // leave the phase unchanged and one more asks.
  for (int k = 0; k < 50; ++k) tick();
  EXPECT_EQ(screen.phase(), kGameOverDeathScene);
  tick();  // timer 50: the question
  EXPECT_EQ(screen.phase(), kGameOverPrompt);
  // The first 16 ticks of the question ignore the buttons while it fades in.
  for (int k = 0; k < 16; ++k) {
    tick(0x800 | 0x8);
    // Readiness comes at the end of the 16th tick, so the last pass is left out of the check. The
    // input of that tick is still ignored, which is why the choice below remains 0.
    EXPECT_FALSE(k < 15 && screen.prompt_ready());
  }
  EXPECT_TRUE(screen.prompt_ready());
  EXPECT_EQ(screen.count(), 255);
  EXPECT_EQ(screen.choice(), 0);
  // Drops the earlier sounds so that the list holds only what the three cursor presses cause: one
  // real move, one "se 2".
  sound.calls.clear();
  tick(0x4);  // left at "yes": no sound
  tick(0x8);
  tick(0x8);  // right at "no": no sound
  EXPECT_EQ(screen.choice(), 1);
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"se 2"}));
  tick(0x800);
  EXPECT_EQ(screen.phase(), kGameOverDeathScene);
  EXPECT_TRUE(heard("adv 2"));
  EXPECT_GT(screen.state().timer, 50);  // the question does not come back
  // The 400 is only a bound that keeps a stuck screen from looping forever. Result 2 leaves for
  // the title and, unlike a restart, has bit 0x4000 clear.
  const std::int32_t result = run(400);
  EXPECT_EQ(result, 2);
  EXPECT_FALSE(screen.is_active());
  EXPECT_EQ(word0(kTsFlg) & 0x4000, 0u);
  EXPECT_TRUE(heard("fade out 11 30"));
}

TEST_F(GameOverHost, YesAnswerRestartsAfterItsFade) {
  screen.start(1, 2, 0, 0, nullptr);
  // One starting tick, 71 of waiting, 51 of the death scene up to the question and 16 while the
  // question fades in.
  run(1 + 71 + 51 + 16);
  ASSERT_TRUE(screen.prompt_ready());
  sound.calls.clear();
  tick(0x800);
  EXPECT_EQ(screen.phase(), kGameOverLeaving);
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"fade out 11 10", "se 3"}));
  EXPECT_EQ(screen_fade().target[0], 0xFFu);
  // Counts the ticks that return 0 before the result. The answer's tick makes fade step 1 and the
  // nine waited ticks make steps 2 to 10, so the tenth update finds the fade finished and returns
  // 1.
  std::uint32_t waited = 0;
  std::int32_t result = 0;
  while (!(result = tick()) && waited < 100) ++waited;
  EXPECT_EQ(result, 1);
  EXPECT_EQ(waited, 9u);  // the 10-frame fade, stepped once in the answer's tick, runs first
  EXPECT_EQ(word0(kTsFlg) & 0x4000, 0x4000u);
}

TEST_F(GameOverHost, ModeThreeNeverAsksAndRestarts) {
  screen.start(1, 3, 0, 0, nullptr);
  // Stops one tick before the death scene's timer reaches 50, the point where other modes ask the
  // question. Mode 3 plays the music there instead.
  run(1 + 71 + 50);
  EXPECT_FALSE(heard("adv 1"));
  tick();
  EXPECT_TRUE(heard("adv 1"));  // at tick 50 of the death scene
  EXPECT_EQ(screen.phase(), kGameOverDeathScene);
  EXPECT_EQ(run(400), 1);
  EXPECT_EQ(word0(kTsFlg) & 0x4000, 0x4000u);
}

// A body whose motions 8 (the ending of character 1, variant 2), 25 and 26 exist.
PlayerAsset ending_body() {
  fixtures::PlayerRecordLayout layout = fixtures::sample_player_layout(0);
  const std::vector<fixtures::Bytes> clips = fixtures::sample_player_motions(0);
  // Motion numbers are indexes into this list, so it needs 27 entries to reach 26. Those not
  // filled in below stay empty.
  layout.motions.assign(27, fixtures::Bytes{});
  layout.motions[8] = clips[2];   // 8 frames
  layout.motions[25] = clips[0];  // 4 frames
  layout.motions[26] = clips[3];
  return PlayerAsset(fixtures::player_record(layout), false);
}

TEST_F(GameOverHost, ExplosionEnding) {
  const PlayerAsset body = ending_body();
  std::vector<std::int32_t> started;
  std::vector<std::pair<std::int32_t, std::uint64_t>> poses;
  std::vector<std::int32_t> done;
  // The hook overrides the character and variant given to start: 0 and 0 become 1 and 2, which
  // selects motion 8.
  screen.character = [](std::int32_t& c, std::int32_t& v) { c = 1, v = 2; };
  screen.ending_start = [&](std::int32_t motion) { started.push_back(motion); };
  screen.ending_pose = [&](std::int32_t motion, std::uint64_t frame, std::int32_t, std::int32_t) {
    poses.emplace_back(motion, frame);
  };
  screen.ending_done = [&](std::int32_t v) { done.push_back(v); };
  // With this bit set, the waiting phase leads to the explosion ending instead of straight to the
  // death scene.
  word0(kGmFlg) = 0x400;
  // The body is passed by address and used in later ticks, so it must outlive the run.
  screen.start(0, 0, 0, 0, &body);
  run(1 + 71);
  EXPECT_EQ(screen.phase(), kGameOverExplosion);
  EXPECT_EQ(started, (std::vector<std::int32_t>{8}));
  EXPECT_EQ(word0(kSpFlg), 108u);
  // The bit 0x400 set above is kept, and 0x200000 and 0x80 are added.
  EXPECT_EQ(word0(kGmFlg), 0x200480u);
  EXPECT_EQ(word0(kCbFlg) & 0x40000000u, 0x40000000u);
  EXPECT_EQ(word0(kStFlg), 5u);
  EXPECT_TRUE(heard("fade out 11 30"));

  int motion25 = 0, turned = -1;
  for (int t = 0; t < 151; ++t) {
    tick();
    // The motion is sampled after each tick: 25 is seen at t = 96, 97, 98 and 99, which gives the
    // count of 4, and 26 first at t = 100.
    if (screen.state().death_motion == 25) ++motion25;
    if (turned < 0 && screen.state().death_motion == 26) turned = t;
  }
  EXPECT_EQ(screen.blasts(), 6);
  EXPECT_EQ(screen.state().blast_misses, 6);  // no explosion hook: every blast misses
  // Each blast plays its voice even when it misses.
  EXPECT_EQ(std::count(sound.calls.begin(), sound.calls.end(), "voice 534"), 6);
  EXPECT_TRUE(heard("adv 0"));
  // The fifth blast (tick 96) switched to motion 25, which turned into 26 once
  // its four frames had wrapped to frame 0.
  EXPECT_EQ(motion25, 4);
  EXPECT_EQ(turned, 100);
  EXPECT_EQ(poses.front(), (std::pair<std::int32_t, std::uint64_t>{8, 0}));
  // Frames carry 16 fraction bits, so 65536 is one whole frame after the first pose.
  EXPECT_EQ(poses[1].second, 65536u);
  EXPECT_EQ(screen.phase(), kGameOverDeathScene);
  EXPECT_EQ(screen.state().timer, 0);
  // The hook runs once, when the ending hands over to the death scene.
  EXPECT_EQ(done, (std::vector<std::int32_t>{0}));
  EXPECT_EQ(word0(kSpFlg), 32u);
}

TEST_F(GameOverHost, ExplosionsPlacedByTheHookAreNotMisses) {
  std::vector<std::array<float, 3>> placed;
  screen.explosion = [&](float x, float y, float z) {
    placed.push_back({x, y, z});
    // The size is read after the push, so only the second call reports failure and exactly one
    // miss is expected.
    return placed.size() != 2;
  };
  word0(kGmFlg) = 0x400;
  screen.start(0, 0, 0, 0, nullptr);
  run(1 + 71 + 151);
  ASSERT_EQ(placed.size(), 6u);
  EXPECT_EQ(placed[0], (std::array<float, 3>{-25.0f, 10.0f, -80.0f}));
  EXPECT_EQ(placed[5], (std::array<float, 3>{-4.0f, 10.0f, 10.0f}));
  EXPECT_EQ(screen.state().blast_misses, 1);
  EXPECT_EQ(screen.state().death_motion, 26);  // no body: motion 25 has no frames to wait for
}

// --- The death scene -----------------------------------------------------------

void write_system_member(const fs::path& data, int pictures) {
  std::vector<fixtures::BundleImage> images;
  // Each picture gets its own seed, 500 plus its index, so the fifth is recognisable as pattern
  // 504.
  for (int k = 0; k < pictures; ++k) images.push_back(fixtures::pattern_image(4, 4, 500 + k));
  fixtures::write_file(data / "archives/SYSTEM/0001.bin",
                       fixtures::chunked_bundle_member({fixtures::Bytes(8, 0x11)}, images));
}

TEST_F(GameOverHost, TheMeshIsTexturedOnlyWithAFifthPicture) {
  struct Case {
    int pictures;  // -1: no file
    bool textured;
  };
  // Four and five pictures lie on either side of the limit; seven shows that further pictures add
  // no texture to the scene.
  for (const Case& c : {Case{-1, false}, Case{4, false}, Case{5, true}, Case{7, true}}) {
    fs::remove_all(dir / "data");
    if (c.pictures >= 0) write_system_member(dir / "data", c.pictures);
    // Starting again makes the screen look for the file afresh; without it the outcome of the
    // previous case would remain.
    screen.start(0, 0, 0, 0, nullptr);
    run(1 + 72);
    const Scene& scene = screen.death_scene();
    // 15 row pairs of 30 triangles each.
    ASSERT_EQ(scene.triangles.size(), 450u);
    EXPECT_EQ(scene.textures.size(), c.textured ? 1u : 0u) << c.pictures;
    for (const SceneTriangle& t : scene.triangles) {
      EXPECT_EQ(t.textured, c.textured ? 1 : 0);
      EXPECT_EQ(t.color, 0xFFFFFFFFu);
      EXPECT_EQ(t.lit, 1);
      EXPECT_EQ(t.draw_type, 2u);
    }
    if (c.textured) {
      EXPECT_EQ(texture_pixels(scene.textures[0]), fixtures::pattern_image(4, 4, 504).argb);
    }
    EXPECT_EQ(scene.clear_color, 0u);  // the back colour was set to 0
  }
  // A file that appears after the first look is not looked for again.
  fs::remove_all(dir / "data");
  screen.start(0, 0, 0, 0, nullptr);
  run(1 + 72);
  EXPECT_TRUE(screen.death_scene().textures.empty());
  write_system_member(dir / "data", 6);
  EXPECT_TRUE(screen.death_scene().textures.empty());
  // The look counts as done even though it found nothing.
  EXPECT_TRUE(screen.state().death_textures_loaded);
}

TEST_F(GameOverHost, TheSampleDiscsSystemFileHoldsTheDeathPicture) {
  const fixtures::ExportSample sample = fixtures::export_sample();
  fixtures::write_file(dir / "data/archives/SYSTEM/0001.bin", sample.system_members.at(1));
  screen.start(0, 0, 0, 0, nullptr);
  run(1 + 72);
  const Scene& scene = screen.death_scene();
  ASSERT_EQ(scene.textures.size(), 1u);
  // The state keeps the file's whole set of pictures, while the scene carries just the one it
  // draws.
  EXPECT_EQ(screen.state().death_textures.size(), sample.fonts.size());
  EXPECT_EQ(scene.textures[0].width, 32u);
  EXPECT_EQ(texture_pixels(scene.textures[0]), fixtures::death_picture().argb);
  EXPECT_EQ(scene.triangles[0].textured, 1);
}

TEST_F(GameOverHost, TheStripsCoverTheMesh) {
  screen.start(0, 0, 0, 0, nullptr);
  run(1 + 72);
  const GameOverState& s = screen.state();
  const Scene& scene = screen.death_scene();
  // Triangle i of row pair r: strip vertices i, i + 1, i + 2 alternating (r, c) and (r + 1, c).
  for (int r : {0, 7, 14}) {
    // Covers both ends of a 30-triangle strip and both parities of the starting vertex.
    for (int i : {0, 1, 17, 29}) {
      const SceneTriangle& t = scene.triangles[30 * r + i];
      for (int v = 0; v < 3; ++v) {
        const int n = i + v;
        // Even n lies on row r, odd n on the row below, and the column advances every second
        // vertex. For r = 7, i = 17 the vertices are 136, 121 and 137; the last one, r = 14 with n
        // = 31, is 255.
        const int k = 16 * (r + n % 2) + n / 2;
        EXPECT_EQ(t.v[v].x, s.mesh_positions[k].x);
        EXPECT_EQ(t.v[v].z, s.mesh_positions[k].z);
        // Warp values are in 1/256 of the picture, and dividing by a power of two is exact, so
        // plain equality is enough.
        EXPECT_EQ(t.v[v].u, float(s.warp_u[k]) / 256.0f);
        EXPECT_EQ(t.v[v].v, float(s.warp_v[k]) / 256.0f);
        EXPECT_EQ(t.v[v].light_g, 1.0f);
        EXPECT_EQ(t.v[v].nx, 0.0f);
      }
    }
  }
}

TEST_F(GameOverHost, DrawsTheViewTheFadeAndThePrompt) {
  RecordingMessages messages;
  SceneRaster raster(640, 480);
  screen.start(0, 0, 0, 0, nullptr);
  run(1);
  screen.draw_death_scene(raster, messages);  // phase 0: only the fade over the host's picture
  EXPECT_EQ(raster.frames, 0);
  run(1);
  // Opaque black under a fade forced to opaque white: the first pixel can turn white only if the
  // fade is drawn during the waiting phase.
  std::fill(raster.color.begin(), raster.color.end(), 0xFF000000u);
  screen_fade().current[0] = 255.0f;
  screen_fade().current[1] = screen_fade().current[2] = screen_fade().current[3] = 255.0f;
  screen.draw_death_scene(raster, messages);
  EXPECT_EQ(raster.color[0], 0xFFFFFFFFu);
  screen_fade() = ScreenFade{};

  run(71 + 51);
  ASSERT_EQ(screen.phase(), kGameOverPrompt);
  screen.draw_death_scene(raster, messages);
  EXPECT_EQ(raster.frames, 1);
  // Half the picture's width over the tangent of half the view angle, about 502 here. The
  // horizontal scale is this value stretched by the aspect factors.
  const float f = 320.0f / std::tan(0.5671894f);
  EXPECT_FLOAT_EQ(raster.last_scale_x, projection_aspect * 1.174f * f);
  EXPECT_FLOAT_EQ(raster.last_scale_y, f);
  EXPECT_EQ(raster.last_view[5], -1.0f);
  EXPECT_EQ(raster.last_view[10], -1.0f);
  EXPECT_EQ(raster.last_view[13], 0.0f);
  EXPECT_EQ(raster.last_near, 2.0f);
  ASSERT_EQ(messages.drawn.size(), 1u);  // the question only, fading in
  EXPECT_EQ(messages.drawn[0].x, 264);
  EXPECT_EQ(messages.drawn[0].y, 211);
  // This is tick 124, one past the 123 that lead to the question, so the alpha is at its first
  // step of 16. Sixteen such steps would make 256, which is held at 255.
  EXPECT_EQ(messages.drawn[0].color, 0x10E0E0E0u);
  EXPECT_EQ(messages.drawn[0].message.size(), 17u);
  EXPECT_EQ(messages.drawn[0].message.back(), 0xFFFF);

  // Completes the 16 ticks of fading in, so the cursor is drawn from the next tick on.
  run(15);
  std::vector<std::uint32_t> alphas;
  for (int k = 0; k < 16; ++k) {
    // Pressing right in the fourth pass moves the cursor from 248 to 328 in the same tick; the
    // blink goes on undisturbed.
    tick(k == 3 ? 0x8 : 0);
    // The recorder accumulates, so it is emptied to leave one picture's messages: the question,
    // then the cursor.
    messages.drawn.clear();
    screen.draw_death_scene(raster, messages);
    ASSERT_EQ(messages.drawn.size(), 2u);
    EXPECT_EQ(messages.drawn[1].x, k >= 3 ? 328 : 248);
    EXPECT_EQ(messages.drawn[1].y, 241);
    alphas.push_back(messages.drawn[1].color >> 24);
  }
  // Over one blink cycle the cursor brightens from 120 + 128 cos and wraps
  // as a byte at the end of the cycle.
  EXPECT_EQ(alphas[7], 120u);   // a quarter turn: cos 0
  // Pass k shows blink step k + 1, each step being a sixteenth of a half turn. Here 128
  // cos(15π/16) is about -125.5, the sum is cut to -5, and -5 as a byte is 251.
  EXPECT_EQ(alphas[14], 251u);  // 120 - 125 at the last step of the cycle
  EXPECT_EQ(alphas[15], 248u);  // 120 + 128 when the blink wraps to 0
}

TEST_F(GameOverHost, TheExplosionEndingDrawsTheBodyWithTheMesh) {
  const PlayerAsset body = ending_body();
  screen.character = [](std::int32_t& c, std::int32_t& v) { c = 1, v = 2; };
  word0(kGmFlg) = 0x400;
  write_system_member(dir / "data", 5);
  screen.start(0, 0, 0, 0, &body);
  run(1 + 72);
  ASSERT_EQ(screen.phase(), kGameOverExplosion);
  const Scene& appended = screen.death_scene();
  EXPECT_GT(appended.triangles.size(), 450u);
  // The death picture takes index 0 and the body's textures follow it.
  EXPECT_EQ(appended.textures.size(), 1 + body.textures.size());
  for (std::size_t k = 450; k < appended.triangles.size(); ++k) {
    const SceneTriangle& t = appended.triangles[k];
    if (t.textured) {
      EXPECT_GE(t.texture, 1u);  // moved past the death picture
    }
    EXPECT_EQ(t.lit, 1);
    EXPECT_EQ(t.room, 0);
  }
  // In this ending the mesh is drawn 10 units higher than its stored positions.
  EXPECT_EQ(appended.triangles[0].v[0].y, screen.state().mesh_positions[0].y + 10.0f);

  int views = 0;
  screen.ending_view = [&](Scene& death, const SceneCamera& camera, const Scene& body_scene) {
    ++views;
    // With this hook set, the body is handed over as a scene of its own and is no longer appended
    // to the mesh.
    EXPECT_EQ(death.triangles.size(), 450u);
    EXPECT_EQ(camera.y, 10.0f);
    EXPECT_EQ(camera.z, 35.0f);
    // A full turn is 65536, so 11832 is about 65 degrees; half of it is the 0.5671894 radians used
    // for the scale.
    EXPECT_EQ(camera.fov, 11832);
    EXPECT_FALSE(body_scene.triangles.empty());
  };
  screen.body_textures = [] { return std::vector<SceneTexture>(3); };
  // The earlier call already loaded the body's textures, so the flag is cleared to have the new
  // hook asked.
  screen.state().body_textures_loaded = false;
  EXPECT_EQ(screen.death_scene().triangles.size(), 450u);
  EXPECT_EQ(views, 1);
  EXPECT_EQ(screen.state().body_textures.size(), 3u);

  SceneRaster raster(320, 240);
  RecordingMessages messages;
  screen.draw_death_scene(raster, messages);
  EXPECT_EQ(raster.last_view[13], 10.0f);  // -(-10) through the flipped y
  EXPECT_EQ(raster.last_view[14], 35.0f);
  // Same angle as in the 640-pixel picture, but half the width is now 160.
  EXPECT_FLOAT_EQ(raster.last_scale_y, 160.0f / std::tan(0.5671894f));

  // With an empty list, the body's textured triangles point past its end, which must raise an
  // error instead of drawing.
  screen.body_textures = [] { return std::vector<SceneTexture>{}; };
  screen.state().body_textures_loaded = false;
  EXPECT_EQ(fixtures::error_of([&] { screen.death_scene(); }), "death scene body texture outside its bundle");
}

}  // namespace
