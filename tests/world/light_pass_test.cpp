// The room light pass: which lights run while an event camera plays, the
// simple light mode, links to the player, entities and effects, and the
// one-shot type. Types 13 and 101 are cross-checked against the console
// cosine table in camera_crosscheck.py.
#include <gtest/gtest.h>

#include "room_world.h"
#include "world/light_pass.h"

namespace {

using namespace orvek;

RoomLight running_light(std::uint32_t type, std::uint32_t speed = 1) {
  RoomLight light;
  light.flags = 3;
  light.words[0] = type;
  light.words[1] = speed;
  light.values_b[0] = 1.0f;
  return light;
}

TEST(LightPass, EventCameraFreezesLightsFourAndLaterAndRunsCutLights) {
  world_test::RoomWorld w;
  for (int i = 0; i < 6; ++i) w->room_lights.push_back(running_light(101, 4));
  w->cut_lights = {running_light(101, 4)};
  w->event_camera_on = 1;
  gkSetEasyDirLight(*w);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(w->room_lights[i].cut_word_a, i < 4 ? 1024u : 0u) << i;
  EXPECT_EQ(w->cut_lights[0].cut_word_a, 1024u);
  w->event_camera_on = 0;
  gkSetEasyDirLight(*w);
  EXPECT_EQ(w->room_lights[5].cut_word_a, 1024u);
  EXPECT_EQ(w->cut_lights[0].cut_word_a, 1024u);
}

TEST(LightPass, FirstStepLoadsTheCurrentValues) {
  world_test::RoomWorld w;
  RoomLight light = running_light(100);
  light.values_a[0] = 5;
  light.values_a[6] = 7;
  light.values_b[3] = 9;
  light.values_b[4] = 11;
  w->sp_flags = 0;
  w->step_light(light, true);
  EXPECT_EQ(light.loaded, 1);
  EXPECT_EQ(light.values_e[0], 5.0f);
  EXPECT_EQ(light.values_e[3], 7.0f);
  EXPECT_EQ(light.values_f[1], 11.0f);
  // One-shot: state 0 -> 1, then the light stops running and is finished.
  EXPECT_EQ(light.cut_word_b, 1u);
  w->step_light(light, true);
  EXPECT_EQ(light.flags, 1u);
  EXPECT_TRUE(light_finished(light));
}

TEST(LightPass, Links) {
  world_test::RoomWorld w;
  struct Case {
    const char* name;
    std::uint32_t kind, index;
    std::uint32_t want_flags;
  } cases[] = {
      {"player on (substitute bank 13 has bit 0)", 1, 0, 3},
      {"object off", 3, 1, 0},
      {"object on", 3, 2, 3},
      {"missing object: no link, stays on", 3, 9, 3},
      {"character work off", 2, 4, 0},
      {"kind out of range reset", 7, 3, 3},
  };
  w->entity(kEntityObject, 1).object_flags = 0;
  w->entity(kEntityObject, 2).object_flags = 1;
  WorldEntity& character = w->entity(kEntityCharacter, 4);
  character.object_flags = 1;
  character.has_enemy_work = 1;
  character.enemy_work.flg = 0;
  w->flag_substitutes.bank13 = 1;
  for (const Case& c : cases) {
    RoomLight light = running_light(101);
    light.words[2] = c.kind;
    light.words[3] = c.index;
    gkControlLight(*w, light, true);
    EXPECT_EQ(light.flags, c.want_flags) << c.name;
    if (c.kind == 7) {
      EXPECT_EQ(light.words[2] + light.words[3], 0u) << c.name;
    }
  }
  EXPECT_EQ(w->diagnostics.count(
                "gkControlLight: Lichtlink auf nicht geladenes Werk (ETTY flg 0x1 aus, wrk_no unbestimmt)"),
            1u);
}

TEST(LightPass, EffectLinks) {
  world_test::RoomWorld w;
  RoomLight light = running_light(101);
  light.words[2] = 5;
  light.words[3] = 0;
  gkControlLight(*w, light, true);
  EXPECT_EQ(w->diagnostics.count("gkControlLight: sys->efid[lkno] ausserhalb der Raumzuordnung"), 1u);
  EXPECT_EQ(light.flags, 3u);

  w->efid = {0};
  w->eff.resize(1);
  gkControlLight(*w, light, true);  // the effect does not run
  EXPECT_EQ(light.flags, 0u);

  light.flags = 3;
  w->eff[0].sprite.flg = 1;
  w->eff[0].slot_words[kSlotPublishedByte] = 1;
  float* m = w->eff[0].matrices[kSlotPublishedMatrix];
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  m[12] = 10;
  light.values_a[3] = 1;  // link offset
  gkControlLight(*w, light, true);
  EXPECT_EQ(light.values_a[0], 11.0f);
  EXPECT_TRUE(light_placed(light));
  EXPECT_EQ(light.values_e[0], 11.0f);  // sp_flags bit 7 copies it
}

TEST(LightPass, SimpleLightMode) {
  world_test::RoomWorld w;
  w.attach_vm();
  w.bank(kGmFlg) = 0x80;
  gkSetEasyDirLight(*w);
  EXPECT_EQ(w->diagnostics.count("gkSetEasyDirLight: rom->lgtp[0] fehlt"), 1u);

  w->room_lights = {running_light(101, 64), running_light(101, 64)};
  w->room_lights[0].cut_word_a = 0;
  gkSetEasyDirLight(*w);
  EXPECT_EQ(w->room_lights[0].flags, 1u);  // 0x4000 is past 0x3fff
  EXPECT_EQ(w->room_lights[1].cut_word_a, 0u);  // only the first light
  EXPECT_EQ(w->diagnostics.count("gkSetEasyDirLight: Zeichenaufruffolge/Einzellichtzustand Typ 100/101 offen"), 1u);
}

}  // namespace

namespace {

// The effect channels run on the light's own words: a blink of amount 1
// halves the colour every other frame and keeps its state in the light; the
// spread modes wobble the colour only while sp_flags has bit 7.
TEST(LightPass, EffectChannelsAndSpreadModesRunOnTheLightsWords) {
  using namespace orvek;
  world_test::RoomWorld w;
  RoomLight blink = running_light(12, 1);
  for (int f = 0; f < 4; ++f) {
    w->step_light(blink, true);
    EXPECT_EQ(blink.values_c[0], f % 2 == 0 ? 1.0f : 0.5f) << f;
    EXPECT_EQ(blink.cut_word_b, f % 2 == 0 ? 1u : 0u) << f;
  }
  RoomLight wobble = running_light(3, 1);
  wobble.cut_word_a = 0x2000;
  w->sp_flags = 0;
  w->step_light(wobble, true);
  EXPECT_EQ(wobble.cut_word_a, 0x2000u);
  w->sp_flags = 0x80;
  w->step_light(wobble, true);
  EXPECT_EQ(wobble.cut_word_a, 0x2100u);
  EXPECT_NEAR(wobble.values_c[0], 0.7071f, 1e-4f);
}

}  // namespace
