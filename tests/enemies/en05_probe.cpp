// The family-05 probe for its Python check: "tables" prints every constant
// table of the family as one JSON object; "init <game mode> <seed>..." runs
// the family's init on a fresh work for each seed of the console generator
// and prints its hit points and brain wait, one line per seed.
#include <cstdint>
#include <deque>
#include <iostream>
#include <string>

#include "assets/console_rand.h"
#include "enemies/en05.h"
#include "module_double.h"
#include "service_double.h"

namespace {

// Holds the works of every seed until the program ends. A deque never moves its elements when it
// grows at the end, so the child pointers handed to the module double and the back references
// between works stay valid.
std::deque<ORVEK_ENEMY_WORK> en05_probe_works;

template <typename T>
void en05_list(const T* values, std::size_t n) {
  // The unary plus promotes each value to int at least, so byte tables print as numbers and not as
  // characters. An empty range gives "[]".
  std::cout << '[';
  for (std::size_t i = 0; i < n; ++i) std::cout << (i ? ", " : "") << +values[i];
  std::cout << ']';
}

void en05_tables() {
  using namespace en05;
  std::cout << "{\"chains\": [";
  for (int c = 0; c < kChainCount; ++c) {
    std::cout << (c ? ", " : "") << '[';
    // A chain ends at the value 255, which is not printed. The first element is known by its
    // address, since there is no index here.
    for (const std::uint8_t* n = kChains[c]; *n != 255; ++n) std::cout << (n == kChains[c] ? "" : ", ") << +*n;
    std::cout << ']';
  }
  std::cout << "],\n\"hit_points\": [";
  en05_list(kHitPoints[0], 16);
  std::cout << ", ";
  en05_list(kHitPoints[1], 16);
  std::cout << "],\n\"splash_motions\": [";
  for (std::size_t i = 0; i < std::size(kSplashMotions); ++i)
    std::cout << (i ? ", " : "") << '[' << kSplashMotions[i].motion << ", " << kSplashMotions[i].first << ", "
              << kSplashMotions[i].count << ']';
  std::cout << "],\n\"splash_rows\": [";
  for (std::size_t i = 0; i < std::size(kSplashRows); ++i)
    std::cout << (i ? ", " : "") << '[' << kSplashRows[i].frame << ", " << kSplashRows[i].x << ", " << kSplashRows[i].z
              << ", " << kSplashRows[i].kind << ']';
  std::cout << "],\n\"splash_sizes\": [";
  for (int k = 0; k < 3; ++k) {
    std::cout << (k ? ", " : "");
    en05_list(kSplashSizes[k], 3);
  }
  std::cout << "],\n\"footsteps\": [";
  for (std::size_t i = 0; i < std::size(kFootsteps); ++i) {
    const FootstepRow& r = kFootsteps[i];
    // A negative water_sound means the row has none of its own, so the plain sound is printed in
    // its place: sound 40 with water_sound -1 gives 40 twice.
    std::cout << (i ? ", " : "") << '[' << r.motion << ", " << r.frame << ", " << r.sound << ", "
              << (r.water_sound < 0 ? r.sound : r.water_sound) << ", " << (r.grounded_only ? 1 : 0) << ']';
  }
  std::cout << "],\n\"dmg_react\": [";
  for (std::size_t i = 0; i < std::size(kDmgReact); ++i) {
    std::cout << (i ? ", " : "") << '[' << +kDmgReact[i].blood[0] << ", " << +kDmgReact[i].blood[1] << ", "
              << +kDmgReact[i].blood[2] << ", " << +kDmgReact[i].effects << ']';
  }
  // Each pass first closes the array left open before it, so the order of these blocks matters:
  // blood_a closes dmg_react, and damage_motions later closes blood_b.
  for (const auto& [name, rows] : {std::pair{"blood_a", kBloodA}, std::pair{"blood_b", kBloodB}}) {
    std::cout << "],\n\"" << name << "\": [";
    for (int j = 0; j < 28; ++j) {
      std::cout << (j ? ", " : "") << '[' << rows[j].no_fire << ", ";
      en05_list(rows[j].base, 3);
      std::cout << ", ";
      en05_list(rows[j].spread, 3);
      std::cout << ']';
    }
  }
  for (const auto& [name, rows] : {std::pair{"damage_motions", kDamageMotions}, std::pair{"death_motions", kDeathMotions}}) {
    std::cout << "],\n\"" << name << "\": [";
    for (int j = 0;; ++j) {
      const MotionSwitchRow& r = rows[j];
      const std::int32_t v[10] = {r.motion, r.first, r.last, r.new_motion, r.new_frame, r.blend_rate, r.blend_frames,
                                  r.mode2, r.mode3, r.ct0};
      std::cout << (j ? ", " : "");
      // The row with a negative motion ends the table. It is still printed, as a list of that one
      // number, so the reader sees the terminator too.
      en05_list(v, r.motion < 0 ? 1 : 10);
      if (r.motion < 0) break;
    }
  }
  std::cout << "],\n\"root_tables\": {";
  bool first = true;
  for (const std::int32_t m : {20, 21, 12, 13, 16, 17, 41, 42, 0}) {
    // Each table is reduced to its length, the sums of its three columns and a flag that is 1 when
    // the first row is all zero. Row 0 is read whatever the length. The stream's default precision
    // leaves six significant digits of each sum.
    const RootTable t = root_table(m);
    double sx = 0, sy = 0, sz = 0;
    for (int i = 0; i < t.length; ++i) sx += t.rows[i].x, sy += t.rows[i].y, sz += t.rows[i].z;
    std::cout << (first ? "" : ", ") << '"' << m << "\": [" << t.length << ", " << sx << ", " << sy << ", " << sz
              << ", " << (t.rows[0].x == 0 && t.rows[0].y == 0 && t.rows[0].z == 0 ? 1 : 0) << ']';
    first = false;
  }
  std::cout << "},\n\"capsules\": [";
  for (int i = 0; i < 3; ++i) {
    std::cout << (i ? ", " : "");
    en05_list(kCapsules + 3 * i, 3);
  }
  std::cout << "],\n\"capsule_tail\": ";
  en05_list(kCapsules + 9, 6);
  std::cout << ",\n\"joint_bytes\": ";
  en05_list(kJointBytes, 8);
  std::cout << ",\n\"joint_order\": ";
  en05_list(kJointOrder, 16);
  std::cout << ",\n\"shadow_joints\": ";
  en05_list(kShadowJoints, 6);
  std::cout << "}\n";
}

// The work keeps a pointer to the local service double, so it may run only inside this call,
// although the work itself outlives it.
void en05_init(std::int32_t mode, std::uint32_t seed) {
  enemy_test::ServiceDouble d;
  enemy_test::En05ModuleDouble m;
  d.work.random = [] { return orvek::console_rand(); };
  // The lambda captures nothing, so its blocks live in a static deque. Each call yields a fresh
  // block of 176 zero bytes whose address stays good.
  d.work.world_alloc = [](std::uint32_t) -> void* {
    static std::deque<std::array<std::uint8_t, 176>> blocks;
    return blocks.emplace_back().data();
  };
  d.work.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) { return 1; };
  // With no works in the table, init finds no partner.
  d.work.table_count = [] { return 0; };
  d.work.table_work = [](std::int32_t) -> ORVEK_ENEMY_WORK* { return nullptr; };
  d.work.player_set = [](const ORVEK_ENEMY_PLAYER*) {};
  d.shared.set_dispatch_slot = [](std::int32_t, ORVEK_ENEMY_ROUTINE) {};
  m.game_mode = mode;
  // Init needs a free child work. The child is added before the probed work, so each seed uses two
  // entries.
  m.children.push_back(&en05_probe_works.emplace_back());
  ORVEK_ENEMY_WORK& w = en05_probe_works.emplace_back();
  w.id = 5;
  w.flg = 1;
  w.svc = &d.work;
  // Seeding comes right before init, so that the first draw init makes is the first one of the
  // seed.
  orvek::console_srand(seed);
  gkEne05(&w);
  const auto* e = static_cast<const ORVEK_EN05*>(w.exp0);
  // A brain wait of -1 marks a work that init left without an extension record.
  std::cout << w.hp << ' ' << (e ? e->brain_wait : -1) << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  const std::string op = argc > 1 ? argv[1] : "";
  if (op == "tables") {
    en05_tables();
  } else if (op == "init" && argc > 2) {
    const std::int32_t mode = std::stoi(argv[2]);
    // With a mode but no seeds the loop prints nothing and the exit code is still 0. Text that is
    // not a number makes the conversion throw, which ends the program.
    for (int i = 3; i < argc; ++i) en05_init(mode, static_cast<std::uint32_t>(std::stoul(argv[i])));
  } else {
    std::cout << "unknown " << op << '\n';
    return 1;
  }
  return 0;
}
