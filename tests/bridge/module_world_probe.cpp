// Poses the player's node chain with a recording posing routine and asks for
// en09's player link matrix; prints inputs and result as float bits for
// module_world_crosscheck.py, which recomputes the matrix with numpy in
// float32. A second case cuts the chain to five nodes and prints whether the
// chain report was filed. Then it fills the room lights field by field and
// prints what the light get returns and what each set form leaves in the
// light, as the console's 44-word record.
//
//   player <x y z bits> <ax ay az>
//   node <i> <x y z bits> <ax ay az>
//   matrix <result> <16 bits>
//   short <result> <report filed 0/1>
//   light_get <result> <21 words>
//   light_set22 <44 words>
//   light_set17 <44 words>
//   scatter <seed> <x y z bits> <last slot>
//   effect <i> <x y z bits> <word 45 bits> <word 26>
#include <cstdio>
#include <cstring>

#include <vector>

#include "assets/console_rand.h"
#include "assets/player_asset.h"
#include "bridge/effect_sprite_words.h"
#include "bridge/module_effect_requests.h"
#include "effects/effect_work_update.h"
#include "bridge/bind_scope.h"
#include "bridge/module_world_services.h"
#include "fixtures/bare_world.h"
#include "fixtures/sample_players.h"

namespace {

std::uint32_t bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Gives every node a distinct position and angle triple, as a motion would.
int pose_nodes(orvek::ORVEK_MOTION_STATE&, std::int32_t, std::uint32_t, const orvek::DecodedMotion*,
               std::span<const std::int8_t>, std::span<orvek::ModelPose> nodes, std::span<const std::uint32_t>,
               std::string*) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const float f = static_cast<float>(i);
    nodes[i].position[0] = 0.5f + f;
    nodes[i].position[1] = -1.25f * f;
    nodes[i].position[2] = 3.0f - 0.75f * f;
    nodes[i].angle[0] = static_cast<std::int32_t>(0x0800 * i + 0x123);
    nodes[i].angle[1] = static_cast<std::int32_t>(0xF000 - 0x1100 * i);
    nodes[i].angle[2] = static_cast<std::int32_t>(0x0400 * i);
  }
  return 0;
}

// Every field of light n by name: word i of the record holds 100 * n + i
// (the float fields the same number as a float), the flag byte 0x5A.
orvek::RoomLight named_light(std::uint32_t n) {
  std::uint32_t i = 100 * n;
  auto next = [&i] { return i++; };
  auto nextf = [&i] { return static_cast<float>(i++); };
  orvek::RoomLight l;
  l.flags = next();
  for (auto& w : l.words) w = next();
  l.cut_word_a = next();
  for (auto& v : l.values_a) v = nextf();
  for (auto& v : l.values_b) v = nextf();
  for (auto& v : l.values_c) v = nextf();
  l.loaded = 0x5A;
  next();
  l.cut_word_b = next();
  l.spare = next();
  for (auto& v : l.values_d) v = nextf();
  for (auto& v : l.values_e) v = nextf();
  for (auto& w : l.codes) w = next();
  for (auto& v : l.values_f) v = nextf();
  l.tail = 0x5B;
  next();
  l.tail_word = next();
  return l;
}

void print_words(const char* name, const void* record, std::size_t count) {
  std::printf("%s", name);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t w;
    std::memcpy(&w, static_cast<const std::uint8_t*>(record) + 4 * i, 4);
    std::printf(" %08x", w);
  }
  std::printf("\n");
}

void print_lights(orvek::World& world) {
  world.room_lights = {named_light(0), named_light(1), named_light(2)};
  std::uint32_t got[21] = {};
  const std::int32_t result = world_room_light_get(got);
  std::printf("light_get %d", result);
  print_words("", got, 21);
  std::uint32_t in[21];
  for (std::uint32_t i = 0; i < 21; ++i) in[i] = 0xA000 + i;
  world_room_light_set_en22(in);
  print_words("light_set22", &world.room_lights[2], 44);
  world_room_light_set_en17(1, in);
  print_words("light_set17", &world.room_lights[1], 44);
}

// Three effects 369 scattered around a point from a fixed seed.
void print_scatter(orvek::World& world, ORVEK_ENEMY_WORK& work) {
  constexpr std::uint32_t kSeed = 0x2468ACE1u;
  world.install_services();
  orvek::console_srand(kSeed);
  const orvek::NJS_VECTOR point{-7.5f, 1.0f, 33.125f};
  const std::int32_t last = effect_scatter_369(&work, &point, 0);
  std::printf("scatter %u %08x %08x %08x %d\n", kSeed, bits(point.x), bits(point.y), bits(point.z), last);
  int i = 0;
  for (const orvek::EffectSlot& s : world.eff) {
    if (!(s.sprite.flg & 3) || s.sprite.id != 369) continue;
    std::printf("effect %d %08x %08x %08x %08x %u\n", i++, bits(s.sprite.px), bits(s.sprite.py),
                bits(s.sprite.pz), orvek::effect_word(s, 45), orvek::effect_word(s, 26));
  }
}

}  // namespace

int main() {
  fixtures::BareWorld b;
  orvek::World& world = b.world;
  orvek::PlayerAsset asset(fixtures::sample_player_record(0), false);
  asset.motions.assign(1, orvek::DecodedMotion{});
  asset.motions[0]->frames = 10;
  world.player_asset = &asset;
  world.set_motion_routine = &pose_nodes;
  b.pose = orvek::SceneSpawn{12.5f, -3.0f, 40.25f, 0x2C00, 0};
  world.player_exchange.angle_x = 0x0300;
  world.player_exchange.angle_z = -0x0200;
  orvek::BindScope scope(world);

  float m[16] = {};
  const std::int32_t result = en09_player_link_matrix(m);
  std::printf("player %08x %08x %08x %d %d %d\n", bits(b.pose.x), bits(b.pose.y), bits(b.pose.z),
              world.player_exchange.angle_x, static_cast<std::int32_t>(b.pose.word), world.player_exchange.angle_z);
  const auto& nodes = world.player_model.motion_pose.pose;
  for (std::size_t i = 0; i < 6 && i < nodes.size(); ++i)
    std::printf("node %zu %08x %08x %08x %d %d %d\n", i, bits(nodes[i].position[0]), bits(nodes[i].position[1]),
                bits(nodes[i].position[2]), nodes[i].angle[0], nodes[i].angle[1], nodes[i].angle[2]);
  std::printf("matrix %d", result);
  for (float v : m) std::printf(" %08x", bits(v));
  std::printf("\n");

  asset.rest_poses.resize(5);
  world.player_model.motion_pose.pose.clear();
  const std::int32_t short_result = en09_player_link_matrix(m);
  std::printf("short %d %d\n", short_result,
              world.diagnostics.contains("EN09 PlayerLink: plp Kette 0..5") ? 1 : 0);
  
  print_lights(world);
  ORVEK_ENEMY_WORK work{};
  print_scatter(world, work);
  return 0;
}
