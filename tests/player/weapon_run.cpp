// weapon-run: the weapon code on its own, for tests and the Python checks.
//
//   weapon-run <weapon> <ticks> <fire-from-tick> [--dump] [options]
//     runs a combat work in the fake combat world (enemies ahead, 18 rounds,
//     aim held throughout, fire held from the given tick on) and prints a
//     line per tick: tick mode2 mode3 aim_flg motion frame ay, followed by
//     the running fires, cases, clicks and shots, gm_flg and aim_ax; a
//     "sound tick number" line for each weapon sound and a "smoke tick" line
//     for each drum smoke request of the tick; then the output counters.
//     --dump then prints the work's 9328 bytes as hex.
//     Options: --ply N (character), --rounds N, --spare N, --flag N (an event
//     flag set), --release T (fire released from tick T), --up T (aim up
//     from tick T), --water, --wall Z (a wall across the way at z = -Z),
//     --no-enemies, --enemy Z (one more enemy straight ahead at z = -Z),
//     --cycle T (fire held and released by turns every T ticks).
//   weapon-run --layout
//     prints "name offset" lines of the combat work's regions.
//   weapon-run --tables
//     prints the weapon tables as hex, one "name hex" line each.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fixtures/combat_world.h"
#include "player/combat_work.h"
#include "player/weapon_tables.h"

namespace {

void hex_line(const char* name, const void* data, std::size_t size) {
  std::printf("%s ", name);
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) std::printf("%02x", bytes[i]);
  std::printf("\n");
}

int layout() {
  const struct {
    const char* name;
    std::size_t at;
  } rows[] = {
      {"table_block", offsetof(ORVEK_COMBAT_WORK, tables)},
      {"services", offsetof(ORVEK_COMBAT_WORK, services)},
      {"player", offsetof(ORVEK_COMBAT_WORK, plp)},
      {"mnwP", offsetof(ORVEK_COMBAT_WORK, plp) + offsetof(ORVEK_COMBAT_PLAYER, mnwP)},
      {"exp0", offsetof(ORVEK_COMBAT_WORK, plp) + offsetof(ORVEK_COMBAT_PLAYER, exp0)},
      {"sys", offsetof(ORVEK_COMBAT_WORK, plp) + offsetof(ORVEK_COMBAT_PLAYER, sys)},
      {"output", offsetof(ORVEK_COMBAT_WORK, plp) + offsetof(ORVEK_COMBAT_PLAYER, output)},
      {"ga_work", offsetof(ORVEK_COMBAT_WORK, plp) + offsetof(ORVEK_COMBAT_PLAYER, ga)},
      {"size", sizeof(ORVEK_COMBAT_WORK)},
  };
  for (const auto& r : rows) std::printf("%s %zu\n", r.name, r.at);
  return 0;
}

int tables() {
  hex_line("WpnTab", orvek::WpnTab, sizeof orvek::WpnTab);
  hex_line("WpnEffTab", orvek::WpnEffTab, sizeof orvek::WpnEffTab);
  hex_line("PlMtnWpn", orvek::PlMtnWpn, sizeof orvek::PlMtnWpn);
  hex_line("KnfAtrTab", orvek::KnfAtrTab, sizeof orvek::KnfAtrTab);
  hex_line("EneDamNear", &orvek::EneDamNear, sizeof orvek::EneDamNear);
  hex_line("EneDamMid", &orvek::EneDamMid, sizeof orvek::EneDamMid);
  hex_line("EneDamFar", &orvek::EneDamFar, sizeof orvek::EneDamFar);
  hex_line("WpnAngTab", orvek::WpnAngTab, sizeof orvek::WpnAngTab);
  return 0;
}

int usage() {
  std::fprintf(stderr, "usage: weapon-run <weapon> <ticks> <fire-from-tick> [--dump] [options] | --layout | --tables\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--layout") == 0) return layout();
  if (argc == 2 && std::strcmp(argv[1], "--tables") == 0) return tables();
  if (argc < 4) return usage();
  const int weapon = std::atoi(argv[1]);
  const int ticks = std::atoi(argv[2]);
  const int fire_from = std::atoi(argv[3]);
  bool dump = false, enemies = true;
  int ply = 0, release = -1, up = -1, cycle = 0;
  fixtures::CombatWorld world;
  for (int i = 4; i < argc; ++i) {
    const std::string a = argv[i];
    const auto next = [&]() { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
    if (a == "--dump") dump = true;
    else if (a == "--ply") ply = next();
    else if (a == "--rounds") world.rounds = next();
    else if (a == "--spare") world.spare = next();
    else if (a == "--flag") world.flags.insert(static_cast<std::uint32_t>(next()));
    else if (a == "--release") release = next();
    else if (a == "--up") up = next();
    else if (a == "--cycle") cycle = next();
    else if (a == "--water") world.water = true, world.water_top = 0.5f, world.st_flg |= 0x40;
    else if (a == "--wall") {
      const float z = static_cast<float>(next());
      world.add_wall({-50, -10, -z - 1}, {50, 50, -z});
    } else if (a == "--no-enemies") {
      enemies = false;
    } else if (a == "--enemy") {
      const float z = static_cast<float>(next());
      world.add_enemy({0, 0, -z}, 3);
    }
    else return usage();
  }
  if (enemies) {
    world.add_enemy({0, 0, -30});
    world.add_enemy({12, 0, -60}, 2);
  }

  const ORVEK_COMBAT_SERVICES services = world.services();
  ORVEK_COMBAT_WORK* work = orvek::weapon_work_create(&world.tables, &services);
  if (!work) return 1;
  orvek::reset_weapon_run_state();
  ORVEK_COMBAT_PLAYER& p = work->plp;
  world.bind_motions(p);
  orvek::gkInitPlayer(work);
  p.ply_id = ply;
  p.mtn_no = 42;
  orvek::gkSetWeapon(work, weapon);
  ORVEK_COMBAT_OUTPUT out{};
  std::uint32_t previous = 0;
  for (int t = 0; t < ticks; ++t) {
    std::uint32_t held = 0x10;
    bool fire = t >= fire_from && (release < 0 || t < release);
    if (cycle > 0 && t >= fire_from) fire = ((t - fire_from) / cycle) % 2 == 0;
    if (fire) held |= 0x100;
    if (up >= 0 && t >= up) held |= 0x21;
    world.sys.held = held;
    world.sys.pressed = held & ~previous;
    previous = held;
    const std::size_t sounds = world.sounds.size(), effects = world.effects.size();
    world.pose(p);
    orvek::weapon_work_tick(work, &world.sys, &out);
    world.pose(p);
    orvek::weapon_knife_tick(work, &world.sys, &out);
    std::printf("%d %u %u %d %u %d %d %d %d %d %d %u %d\n", t, p.mode2, p.mode3, p.aim_flg, p.mtn_no, p.frm_no,
                p.ay, out.fires, out.cases, out.clicks, out.shots, world.gm_flg, p.aim_ax);
    for (std::size_t i = sounds; i < world.sounds.size(); ++i) std::printf("sound %d %d\n", t, world.sounds[i].sound);
    for (std::size_t i = effects; i < world.effects.size(); ++i)
      if (world.effects[i].request.id == 2 && world.effects[i].request.type == 9) std::printf("smoke %d\n", t);
  }
  std::printf("fires=%d tests=%d hits=%d clicks=%d cases=%d magazines=%d reloads=%d shots=%d wall_hits=%d\n",
              out.fires, out.knife_tests, out.hits, out.clicks, out.cases, out.magazines, out.reloads, out.shots,
              out.wall_hits);
  if (dump) hex_line("work", work, sizeof *work);
  orvek::weapon_work_destroy(work);
  return 0;
}
