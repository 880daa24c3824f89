/*
 * Tests how Scene::append_actor adds an actor's triangles and ambient runs to a frame that already
 * holds some. One test follows the rebased indices and flags; the other checks that a refused
 * actor leaves the frame unchanged.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "assets/scene.h"

namespace {

using namespace orvek;

SceneTriangle triangle(bool textured, std::uint16_t texture) {
  SceneTriangle t;
  t.textured = textured ? 1 : 0;
  t.texture = texture;
  return t;
}

Scene frame_with(std::size_t triangles, std::size_t textures) {
  Scene frame;
  frame.triangles.assign(triangles, triangle(false, 0));
  frame.textures.resize(textures);
  return frame;
}

TEST(SceneAppendActor, RebasesRunsAndTexturesAndClearsRoomFlags) {
  Scene frame = frame_with(5, 3);
  Scene actor;
  actor.triangles = {triangle(true, 0), triangle(false, 7), triangle(true, 1)};
  actor.ambient_runs = {{0, 0.5f, 0.5f, 0.5f, 8, 0, 1, 0}, {2, 1, 1, 1, 8, 3, 1, 0}};
  frame.append_actor(actor, 1);
  ASSERT_EQ(frame.triangles.size(), 8u);
  ASSERT_EQ(frame.ambient_runs.size(), 2u);
  // The frame held 5 triangles before the append, so the runs that began at 0 and 2 of the actor
  // now begin at 5 and 7.
  EXPECT_EQ(frame.ambient_runs[0].first_triangle, 5u);
  EXPECT_EQ(frame.ambient_runs[1].first_triangle, 7u);
  EXPECT_EQ(frame.triangles[5].texture, 1);
  EXPECT_EQ(frame.triangles[6].texture, 8);  // untextured: rebased too, never checked
  EXPECT_EQ(frame.triangles[7].texture, 2);
  for (std::size_t i = 5; i < 8; ++i) EXPECT_EQ(frame.triangles[i].room, 0) << i;
  for (const SceneAmbientRun& run : frame.ambient_runs) EXPECT_EQ(run.room, 0);
  // The triangle helper never sets room, so this 1 is the default. The appended triangles came
  // from the same helper and read 0 only because the append cleared them.
  EXPECT_EQ(frame.triangles[0].room, 1);  // what was there stays as it was
}

TEST(SceneAppendActor, Failures) {
  Scene textured;
  textured.triangles = {triangle(true, 2)};
  Scene untextured;
  untextured.triangles = {triangle(false, 9)};
  struct Case {
    const char* name;
    const Scene* actor;
    std::uint64_t base;
    std::size_t textures;
    const char* error;
  };
  // The first row fails on the base alone. In the second, 2 + 1 = 3 equals the texture count, one
  // past the last index. In the third, 65537 is inside the table of 70000 but above 65535.
  const Case cases[] = {
      {"base 65536 without textured triangles", &untextured, 65536, 70000, "texture offset exceeds renderer range"},
      {"texture past the table", &textured, 1, 3, "actor texture outside scene table: index 2, base 1, count 3"},
      {"rebased index past 16 bits", &textured, 65535, 70000, "texture offset exceeds renderer range"},
  };
  for (const Case& c : cases) {
    Scene frame = frame_with(2, c.textures);
    try {
      frame.append_actor(*c.actor, c.base);
      ADD_FAILURE() << c.name;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error) << c.name;
    }
    EXPECT_EQ(frame.triangles.size(), 2u) << c.name << ": the scene is left whole";
    EXPECT_TRUE(frame.ambient_runs.empty()) << c.name;
  }
  Scene frame = frame_with(0, 3);
  frame.append_actor(textured, 0);  // index 2 of 3 textures fits
  EXPECT_EQ(frame.triangles.size(), 1u);
}

}  // namespace
