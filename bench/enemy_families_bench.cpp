// The enemy pass over the families beyond the first. Family 05: eight
// climbers chasing a player that walks a circle around them and one in the
// middle of a ledge jump, with constant service doubles (the family's code
// alone, its services answering at once), and the sample disc's RM_7000 on a
// real World (the bridge's pass with its services and posing). Reported per
// pass over 10,000 passes: median, p99 and max time and the passes over
// 500 µs, each in wall time and in the thread's CPU time, and the heap
// allocations per pass (counted with the shared replaced global operator
// new). Family 23: eight crawlers, four on the floor walking at the player
// and four on the ceiling, each with its two body pieces, half of them
// tumbling, among a room of walls, on constant doubles; and RM_2050's room
// with eight crawlers on a real World. Family 03: three crawlers with
// their 70 children (the leader, 24 legs, 45 dormant small crawlers), one
// spitting eight acid drops a tick, one climbing over an edge again and
// again, one holding the player, on constant doubles; and RM_7020 on a real
// World. Families 07 and 08: sixteen swarm flyers (four holding the player,
// the rest hovering and keeping clear of each other) and eight wanderers on
// constant doubles, and RM_7040 on a real World. Families 22 and 26: a
// ring-attack tick of RM_7070's electric creature (its colour wave over six
// part lists, its sparks and arcs), and a pass of two family-22 and four
// family-26 works in RM_7070, on a real World.
// Family 02: two creatures
// under the sand with their 36 children, one in its long death (motion 11,
// the sand schedule's largest row), the rock variant bursting out (motion
// 1) with all sixteen rocks falling, on constant doubles. Family 17:
// RM_7120's axe wielder on a real World, held in its heavy walk past frame 7
// so that every pass draws its seven afterimages (eight motion steps and
// fifteen model calculations), and its arm's axe trail alone.
// Family 06: three
// egg-laying flyers bursting at once, their 36 broken parts all in flight on
// one pass and the twelve big ones pivoting on their landed point (the small
// ones lying flat) on the next, while the leader drives the held player, on
// constant doubles with a floor for the parts' line tests.
// Families 11, 16
// and 25: two searchlights (one on the ceiling, one on a wall) sweeping and
// crawling in a box room, a laser-sight gunman firing a shot every pass and
// a crushing ceiling dropping on the player under it, rising and dropping
// again, on constant doubles; and RM_7140's two lights with a gunman and a
// crushing ceiling on a real World.
// Families 21 and
// 10: three biters (one latched on to the player) and four nest creatures on
// constant doubles, with 64 live marks and sparks stepped in the same pass;
// and both effect steps over 512 live marks and sparks.
// Family 15: a
// strike tick of the large striker in its widest strike (five swept boxes
// against the player's capsule, which they pass close by), and a pass with
// the flung player in flight, on constant doubles. Families 19 and 29:
// three clawed giants (one holding the player, one rushing, one with its
// standing effects) and four tentacles with their twenty segment children,
// on constant doubles; and the action search alone, per lookup. Later
// families add their scenarios here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "assets/room_decode.h"
#include "assets/room_source.h"
#include "bridge/bind_scope.h"
#include "bridge/en01_callbacks.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "bridge/zonzon_services.h"
#include "enemies/en01_binding.h"
#include "enemies/en02.h"
#include "enemies/en03.h"
#include "enemies/en03_family.h"
#include "enemies/en05.h"
#include "enemies/en06.h"
#include "enemies/en07.h"
#include "enemies/en08.h"
#include "enemies/en10.h"
#include "enemies/en11.h"
#include "enemies/en15.h"
#include "enemies/en16.h"
#include "enemies/en17.h"
#include "enemies/en21.h"
#include "enemies/en21_effect_steps.h"
#include "enemies/en19.h"
#include "enemies/en22.h"
#include "enemies/en23.h"
#include "enemies/en24.h"
#include "enemies/en25.h"
#include "enemies/en26.h"
#include "enemies/en29.h"
#include "enemies/enemy_control.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_registration.h"
#include "enemies/module_bindings.h"
#include "fixtures/allocation_count.h"
#include "fixtures/enemy_list.h"
#include "fixtures/export_sample.h"
#include "fixtures/room_sections.h"
#include "fixtures/sample_enemy03_room.h"
#include "fixtures/sample_enemy05_room.h"
#include "fixtures/sample_enemy07_room.h"
#include "fixtures/sample_enemy17_room.h"
#include "fixtures/sample_enemy11_room.h"
#include "fixtures/sample_enemy22_room.h"
#include "fixtures/sample_enemy23_room.h"
#include "fixtures/sample_room_world.h"
#include "sample_disc_support.h"
#include "world/world.h"

namespace {

using orvek::NJS_VECTOR;

// The number of timed passes in a run, and the length the two sample vectors must have:
// families_report indexes them by this constant and not by their size. At 10,000 the median is
// read at index 5000 and the p99 at index 9900, so a much smaller value would leave the p99
// resting on a handful of samples.
constexpr int kPasses = 10000;

// The thread's CPU time in microseconds: a pass that the scheduler
// interrupts on a loaded machine keeps its own cost.
double families_cpu_micros() {
  // The per-thread clock advances only while this thread runs, so two readings mean something only
  // when both come from the same thread. The steady clock beside it in the timing loops goes on
  // counting while the thread waits.
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  // Seconds and nanoseconds are joined into microseconds: 2 s and 500,000 ns give 2,000,000 + 500
  // = 2,000,500. Both parts are turned into double before the arithmetic, so nothing is lost to
  // integer division.
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Turns one set of samples into four counters whose names start with the prefix; the callers use
// an empty prefix for wall time and "cpu_" for CPU time, so the two sets don't overwrite each
// other. The vector is the caller's own and must hold kPasses values, since the median and p99 are
// read at fixed indices.
void families_report(benchmark::State& state, std::vector<double>& micros, const std::string& prefix) {
  // Sorted in place, so the order of the passes is gone afterwards. The indexed reads, back() as
  // the maximum and the binary search below all rely on ascending order.
  std::sort(micros.begin(), micros.end());
  // With an even number of samples this takes the upper of the two middle values, index 5000 of 0
  // to 9999, and doesn't average them.
  state.counters[prefix + "median_us"] = micros[kPasses / 2];
  // The multiplication comes first: 10,000 * 99 is 990,000, and divided by 100 that is index 9900,
  // which leaves 99 samples above it. Dividing first would round kPasses / 100 down for values
  // that aren't multiples of 100.
  state.counters[prefix + "p99_us"] = micros[kPasses * 99 / 100];
  state.counters[prefix + "max_us"] = micros.back();
  // upper_bound finds the first sample strictly greater than 500, so a pass of exactly 500.0 µs
  // isn't counted. The distance from there to the end is the number of slow passes.
  state.counters[prefix + "over_500us"] =
      static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 500.0));
}

// Wall time (median_us ...) and thread CPU time (cpu_median_us ...) per pass.
template <typename Pass>
void families_time_passes(benchmark::State& state, Pass&& pass) {
  // Both vectors get their full length before the allocation counter is first read. Storing a
  // sample is then a plain write, and a growing vector can't show up as allocations of the
  // measured pass.
  std::vector<double> micros(kPasses), cpu(kPasses);
  std::uint64_t allocations = 0;
  // The benchmarks here are registered with one iteration, so this body runs once and the loop
  // inside it makes the samples. With more iterations each one would overwrite the samples of the
  // one before, and the report would show the last.
  for (auto _ : state) {
    // Read once around all the passes, because nothing else in the loop allocates: the samples go
    // into vectors that already have their length. A callable that also steers its scenario has
    // that steering counted too.
    const std::uint64_t before = fixtures::allocation_count();
    for (int i = 0; i < kPasses; ++i) {
      // The CPU reading encloses the wall reading: CPU clock, steady clock, pass, steady clock,
      // CPU clock. The wall figure therefore contains neither of the clock_gettime calls, while
      // the CPU figure carries the small cost of the two steady clock reads.
      const double c0 = families_cpu_micros();
      const auto t0 = std::chrono::steady_clock::now();
      pass();
      micros[static_cast<std::size_t>(i)] =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      // Taken after the wall time has been stored, so the slower CPU clock call falls outside the
      // wall interval of this pass.
      cpu[static_cast<std::size_t>(i)] = families_cpu_micros() - c0;
    }
    // Assigned and not added up, so it belongs to the same iteration as the samples that are left
    // in the vectors.
    allocations = fixtures::allocation_count() - before;
  }
  // The counters are filled only after the timed loop: naming them builds strings and map entries,
  // which may allocate and would otherwise be charged to the passes.
  families_report(state, micros, "");
  families_report(state, cpu, "cpu_");
  // A mean over all passes and not a peak: 25,000 allocations would show as 2.5 per pass, and a
  // single one in the whole run as 0.0001. A steady pass without heap use shows 0.
  state.counters["allocations_per_pass"] = static_cast<double>(allocations) / kPasses;
}

// As families_time_passes, with `between` run before every pass outside the
// timing and the allocation count.
template <typename Between, typename Pass>
void families_time_passes_between(benchmark::State& state, Between&& between, Pass&& pass) {
  // The same preallocated samples as in the plain variant. What differs is that the allocation
  // counter has to be read for each pass, because `between` may allocate and lies inside the loop.
  std::vector<double> micros(kPasses), cpu(kPasses);
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    for (int i = 0; i < kPasses; ++i) {
      // Runs before each of the three readings below, so neither its time nor its allocations
      // enter the figures. It also runs ahead of the first pass, which lets a scenario put its
      // works into the wanted state there and nowhere else.
      between();
      // Read after `between` and before the clocks, which makes the difference further down cover
      // the pass alone.
      const std::uint64_t before = fixtures::allocation_count();
      const double c0 = families_cpu_micros();
      const auto t0 = std::chrono::steady_clock::now();
      pass();
      micros[static_cast<std::size_t>(i)] =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      cpu[static_cast<std::size_t>(i)] = families_cpu_micros() - c0;
      // Summed over the passes, where the plain variant takes one difference for the whole loop.
      // If `between` allocates ten times and the pass twice, this adds 2.
      allocations += fixtures::allocation_count() - before;
    }
  }
  families_report(state, micros, "");
  families_report(state, cpu, "cpu_");
  state.counters["allocations_per_pass"] = static_cast<double>(allocations) / kPasses;
}

// The services every scenario answers the same way: no reports, one random
// number, motions of 40 frames that loop, a model that needs no posing, a
// player whose writes are dropped, no walls in the way and no sounds.
void families_constant_services(ORVEK_ENEMY_SERVICES& services) {
  // The services are plain function pointers, so the doubles are lambdas without captures. Those
  // that need a fixture's data reach it through that fixture's static `current`. Each fixture
  // calls this first and then assigns its own doubles over these; called later, it would wipe the
  // special ones out.
  services.report = [](const char*) {};
  // The same value on every call, so decisions that depend on it fall the same way from pass to
  // pass and from run to run, and the timings can be compared.
  services.random = [] { return 0x2345; };
  // Frame numbers carry the whole frame in the upper 16 bits and the fraction in the lower ones.
  // From frame 39.5 a step of 0x10000 gives 40.5, and the remainder by 40 frames leaves 0.5, so
  // the motion loops. A scenario that pins a work at a frame must write it again before each pass,
  // since this moves it on.
  services.gkSetMotion = [](ORVEK_ENEMY_WORK* w, std::int32_t step, std::int32_t) {
    w->frm_no = (w->frm_no + step) % (40 * 65536);
    return 0;
  };
  services.gkCalcModel = [](ORVEK_ENEMY_WORK*) {};
  services.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 40; };
  // Player writes go nowhere here, so player_get answers the same whatever the enemies do. The
  // fixtures whose player has to keep what was written replace both functions together.
  services.player_set = [](const ORVEK_ENEMY_PLAYER*) {};
  services.enemy_player_push = [](ORVEK_ENEMY_WORK*) { return 1; };
  services.work_check_walls = [](ORVEK_ENEMY_WORK*) -> std::uint8_t { return 0; };
  services.wall_in_way = [](const NJS_VECTOR*, std::uint32_t, float, float) { return 0; };
  // Answers with the same slot for every start, so effect code goes through its success path on
  // every pass without a table filling up.
  services.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) { return 1; };
  services.enemy_se = [](std::int32_t, const NJS_VECTOR*, std::int32_t) {};
  services.table_current = [] { return 0; };
  services.player_offset_clear = [](ORVEK_ENEMY_TABLE*, ORVEK_ENEMY_DISPATCH*, std::uint32_t,
                                    ORVEK_ENEMY_SERVICES*) {};
  services.choose_target = [](ORVEK_ENEMY_WORK*) {};
}

// Stores a function under the common slot type. The family has to cast the pointer back to its
// real signature before calling it, so the double's parameter and return types must match that
// signature exactly; the compiler can't check it here. The unary plus before the lambdas at the
// calls turns them into function pointers, from which F is deduced.
template <typename F>
void families_put(ORVEK_EN05_SERVICES& t, int n, F* f) {
  t.slot[n] = reinterpret_cast<void (*)()>(f);
}

// Nine climbers on constant doubles; the player walks a circle of radius 30
// around them, one degree per pass.
struct Climbers {
  // The one live fixture. Captureless callbacks have no other way to the table, works and records,
  // so two objects of this type can't be in use at the same time.
  static inline Climbers* current = nullptr;
  // Static so that player_get and walk_player can use them without an object. The starting values
  // are what walk_player gives for step 0: x 0, z 30.
  static inline float player_x = 0.0f, player_z = 30.0f;
  ORVEK_ENEMY_SERVICES services{};
  ORVEK_ZONZON_SERVICES shared{};
  ORVEK_EN05_SERVICES module{};
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_DISPATCH dispatch{};
  // A deque, because the enemy table holds pointers to these works. emplace_back on a deque leaves
  // references to existing elements valid, so children may be added in the middle of a control
  // pass; a vector could move them all.
  std::deque<ORVEK_ENEMY_WORK> works;
  // Backing store for world_alloc. Blocks are never given back one by one; they live as long as
  // the fixture, and appending doesn't move the ones already handed out.
  std::deque<std::array<std::uint8_t, 176>> records;

  Climbers() {
    // Set before anything else, since the callbacks installed below follow this pointer as soon as
    // they are called.
    current = this;
    families_constant_services(services);
    services.object_count = [](ORVEK_ENEMY_WORK*) { return 28; };
    // A point's place is the work's position plus the offset, raised 0.3 per joint, without
    // turning by the work's angle. Joint 10 with the offset (0, 1, 0) ends up 3 + 1 = 4 above py.
    services.control_point = [](ORVEK_ENEMY_WORK* w, std::int32_t joint, const NJS_VECTOR* p, NJS_VECTOR* out) {
      *out = {w->px + p->x, w->py + static_cast<float>(joint) * 0.3f + p->y, w->pz + p->z};
      return 1;
    };
    services.window_node_position = [](ORVEK_ENEMY_WORK*, NJS_VECTOR* out) {
      *out = {0.0f, 6.0f, 0.0f};
      return 1;
    };
    // The whole record is cleared first, so that each field not named below reads as zero and no
    // value of an earlier call remains. The position is the one walk_player last set, and hp is
    // full each time.
    services.player_get = [](ORVEK_ENEMY_PLAYER* p) {
      *p = {};
      p->px = player_x;
      p->pz = player_z;
      p->hp = 200;
      p->stflg = 0x80000000u;  // not a target: the chase goes on without hits
      return 1;
    };
    // Indices 0, 5, 10 and 15 are the multiples of 5 below 16, the diagonal of a 4 by 4 matrix.
    // Elements 12 to 14 then take the translation, so every joint sits at the player's x and z, 8
    // above the ground, without rotation.
    services.player_node_matrix = [](std::int32_t, float* m) {
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[12] = player_x, m[13] = 8.0f, m[14] = player_z;
      return 1;
    };
    services.enemy_push_apart = [](ORVEK_ENEMY_WORK*) { return 1; };
    services.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR* from, NJS_VECTOR* to, NJS_VECTOR* n,
                                       std::uint32_t, std::int32_t, ORVEK_WALL* face, std::int32_t*) {
      // The ground at 0 lands every fall.
      if (from->y >= 0.0f && to->y < 0.0f) {
        // Only y is moved to the plane; x and z stay those of the segment's end. A fall from y 2
        // to y -1 ends at y 0 straight under the end point. A start at exactly 0 counts as above
        // the ground, an end at exactly 0 as no crossing.
        to->y = 0.0f;
        *n = {0, 1, 0};
        // The wall record is optional and is filled only when the caller passed a place for it,
        // while the normal is written on each hit, so a caller of this double must give one.
        if (face) *face = ORVEK_WALL{1, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        return 1;
      }
      return 0;
    };
    services.floor_level = [](float) { return 0; };
    services.ground_position = [](const NJS_VECTOR*) { return 0.0f; };
    services.table_count = [] { return static_cast<std::int32_t>(current->table.ene_n); };
    // The index comes from the family code, so it is checked against the table's 128 places and an
    // index outside them gives null.
    services.table_work = [](std::int32_t i) { return i >= 0 && i < 128 ? current->table.ene[i] : nullptr; };
    services.world_alloc = [](std::uint32_t) -> void* {
      // A fresh block on each call, zeroed before it is handed out, so a family's init starts from
      // an all-zero extension record.
      auto& r = current->records.emplace_back();
      r.fill(0);
      return r.data();
    };

    shared.report = [](const char*) {};
    // Both outputs are optional. Node 0 sits 6 up and every other node 1 above its parent, with no
    // rotation, so pose code has non-zero lengths to work with.
    shared.node_pose = [](ORVEK_ENEMY_WORK*, std::int32_t node, NJS_VECTOR* p, std::int32_t* a) {
      if (p) *p = {0.0f, node == 0 ? 6.0f : 1.0f, 0.0f};
      if (a) a[0] = a[1] = a[2] = 0;
      return 1;
    };
    // Writes into the fixture's own dispatch table, the one pass() hands to the control, so a
    // routine that a family installs during its init is found on later passes. An id outside 0 to
    // 99 is ignored.
    shared.set_dispatch_slot = [](std::int32_t id, ORVEK_ENEMY_ROUTINE r) {
      if (id >= 0 && id < 100) orvek_enemy_set_dispatch_slot(&current->dispatch, static_cast<std::uint32_t>(id), r);
    };
    shared.floor_cache_refresh = [] { return 0; };
    shared.floor_cache_read = [](std::int32_t, ORVEK_WALL*) { return 0; };

    // Makes a child work. The given spawn is const, so a copy is changed: it takes px and pz from
    // the parent and keeps the rest, py included. The new work goes into the deque and the same
    // table that is being walked, with -1 in the place where the constructor passes the row's
    // index.
    families_put(module, 0, +[](ORVEK_ENEMY_WORK* parent, const ORVEK_ENEMY_SPAWN* s) -> ORVEK_ENEMY_WORK* {
      ORVEK_ENEMY_SPAWN spawn = *s;
      spawn.px = parent->px;
      spawn.pz = parent->pz;
      return orvek_enemy_register(&current->table, &current->works.emplace_back(), &spawn, 0, -1, &current->services);
    });
    // The route's next point is the target itself, so a chasing work heads straight for the player
    // and no path search is part of the figure.
    families_put(module, 1, +[](const NJS_VECTOR*, const NJS_VECTOR* to, NJS_VECTOR* out) -> std::int32_t {
      *out = *to;
      return 255;
    });
    families_put(module, 2, +[](std::int32_t* out) -> std::int32_t {
      *out = 0;
      return 1;
    });
    families_put(module, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t* out) -> std::int32_t {
      *out = 0;
      return 1;
    });
    // Moves the work by its speed along its heading, with both components subtracted: at ay 0,
    // where the sine is 0 and the cosine 1, a work with spd 0.5 loses 0.5 of pz and keeps px.
    families_put(module, 4, +[](ORVEK_ENEMY_WORK* w, std::int32_t) {
      w->px -= orvek::angle_sin(w->ay) * w->spd;
      w->pz -= orvek::angle_cos(w->ay) * w->spd;
    });
    families_put(module, 5, +[](ORVEK_ENEMY_WORK*, const std::uint8_t*, NJS_VECTOR* out) -> std::int32_t {
      *out = {};
      return 1;
    });
    families_put(module, 6, +[](const NJS_VECTOR*) -> std::uint8_t { return 0; });
    families_put(module, 11, +[](std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t* old) -> std::int32_t {
      *old = 0;
      return 1;
    });
    families_put(module, 12, +[](std::int32_t, std::uint32_t) -> std::int32_t { return 1; });
    families_put(module, 15, +[](std::int32_t* out) -> std::int32_t {
      *out = 0;
      return 1;
    });
    families_put(module, 18, +[]() -> float { return 0.0f; });
    // Fills the table with the families' routines before the first control call. Slots that a
    // family sets later through set_dispatch_slot are written over this, so it mustn't be run
    // again after that.
    orvek_enemy_fill_dispatch(&dispatch);

    // Three rows of three, 10 apart and centred on the origin: i = 5 gives px 2 * 10 - 10 = 10 and
    // pz 1 * 10 - 10 = 0. The player's circle of radius 30 passes outside all nine. The
    // constructor only registers them; the first control call comes with the first pass, where the
    // service tables are bound.
    for (int i = 0; i < 9; ++i) {
      ORVEK_ENEMY_SPAWN spawn{};
      spawn.flg = 1;
      spawn.id = 5;
      spawn.px = static_cast<float>(i % 3) * 10.0f - 10.0f;
      spawn.pz = static_cast<float>(i / 3) * 10.0f - 10.0f;
      orvek_enemy_register(&table, &works.emplace_back(), &spawn, 0, i, &services);
    }
  }
  // Clears the static pointer, so that the next fixture of this type starts from null and sets its
  // own.
  ~Climbers() { current = nullptr; }

  // One control pass. The shared and the family services are set through global setters, so they
  // are bound for just this call and taken away afterwards; another fixture can then bind its own.
  // Binding and unbinding are part of the timed pass.
  void pass() {
    orvek_zonzon_set_services(&shared);
    orvek_en05_set_services(&module);
    orvek_enemy_control(&table, &dispatch, 0x2, &services);
    orvek_en05_set_services(nullptr);
    orvek_zonzon_set_services(nullptr);
  }

  // One step is one degree: step 90 puts the player at x 30, z 0 and step 360 back at the start.
  // Over 10,000 passes it goes round nearly 28 times, so the climbers meet every bearing many
  // times and not just one favourable one.
  static void walk_player(int step) {
    const double a = step * 3.14159265358979323846 / 180.0;
    player_x = static_cast<float>(std::sin(a) * 30.0);
    player_z = static_cast<float>(std::cos(a) * 30.0);
  }

  // Every climber has seen the player; the last one takes off over a ledge
  // toward a landing point 22 ahead and 8 up, and is kept in the air.
  void chase_and_jump() {
    // Call it only after a warm-up pass: exp0 is filled by the family's own code and works without
    // it are passed over. The id test is needed because children sit in the same table and carry
    // other records behind exp0.
    for (std::uint32_t i = 0; i < table.ene_n; ++i) {
      ORVEK_ENEMY_WORK* w = table.ene[i];
      if (!w || w->id != 5 || !w->exp0) continue;
      static_cast<ORVEK_EN05*>(w->exp0)->found = 1;
      w->mode1 = 1;
      w->mode2 = 2;
      w->mode3 = 0;
    }
  }
  // Called before each pass to hold one work in its jump. While it is in step 2 of state 7 and
  // below 20 it is left alone; when it has risen to 20, or has left that state, it gets a new
  // landing point and starts again at step 0. Without this the jump would end early in the run and
  // the figure would cover chasing alone.
  void keep_jumping(ORVEK_ENEMY_WORK* w) {
    auto* e = static_cast<ORVEK_EN05*>(w->exp0);
    if (w->mode2 == 7 && w->mode3 == 2 && w->py < 20.0f) return;
    e->jmp_valid = 1;
    e->jmp_atr = ORVEK_WALL{1, 2, 4, 0, 0, 0, 0, 0, 0, 0, 5, 0, 1, 2, 0};
    // The landing point lies 22 toward smaller z from where the work is at that moment: from pz
    // -10 it is -32. It is set anew at each restart, because the jump has moved the work since.
    e->jmp_x = w->px, e->jmp_y = w->py + 8.0f, e->jmp_z = w->pz - 22.0f;
    w->py = 0.0f;
    w->flg |= 0x2000000u;
    w->mode1 = 0, w->mode2 = 7, w->mode3 = 0;
  }
};

// Times the family's code against the constant doubles. The four warm passes run the inits, which
// create the exp0 records that chase_and_jump and keep_jumping cast and write, so the order of
// these three steps matters. Moving the player and holding the jump lie inside the timed callable,
// and their small cost is in the figure.
void BM_En05PassEnemyCodeAlone(benchmark::State& state) {
  Climbers climbers;
  for (int warm = 0; warm < 4; ++warm) climbers.pass();
  climbers.chase_and_jump();
  // The first registered climber. The table keeps pointers into the deque, so this one remains
  // usable for the whole run.
  ORVEK_ENEMY_WORK* jumper = climbers.table.ene[0];
  int step = 0;
  families_time_passes(state, [&] {
    Climbers::walk_player(step++);
    climbers.keep_jumping(jumper);
    climbers.pass();
  });
  // Counted once after the timing as a check on the scenario: if climbers had dropped out of mode0
  // 1 on the way, the time would be that of a smaller load. Adding the bool gives 1 for each
  // match.
  int chasing = 0;
  for (std::uint32_t i = 0; i < climbers.table.ene_n; ++i) {
    const ORVEK_ENEMY_WORK* w = climbers.table.ene[i];
    chasing += w && w->id == 5 && w->mode0 == 1;
  }
  state.counters["works"] = static_cast<double>(climbers.table.ene_n);
  state.counters["climbers_in_play"] = chasing;
}
// One iteration, because the function runs its own 10,000 passes inside it. Left to choose, the
// library would repeat that whole block until it had enough time. The counters are the result; the
// library's own time is that of all the passes together.
BENCHMARK(BM_En05PassEnemyCodeAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same cast as families_put, but for any table type with a `slot` array, because the crawling
// families fill several different ones. The index isn't checked against the table's length, and
// the signature must be the one the family expects of that slot.
template <typename Table, typename F>
void crawlers_put(Table& t, int n, F* f) {
  t.slot[n] = reinterpret_cast<void (*)()>(f);
}

// Eight family-23 works with their pieces on constant doubles, in a room of
// 64 walls; the player walks a circle of radius 60 around them.
struct Crawlers {
  static inline Crawlers* current = nullptr;
  // Read by player_get and moved by walk_player. The start matches step 0 of the circle, so the
  // warm passes and the first timed pass see the player in the same place.
  static inline float player_x = 0.0f, player_z = 60.0f;
  ORVEK_ENEMY_SERVICES services{};
  ORVEK_ZONZON_SERVICES shared{};
  ORVEK_EN23_SERVICES module{};
  ORVEK_EN03S_SERVICES parts{};
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_DISPATCH dispatch{};
  std::deque<ORVEK_ENEMY_WORK> works;
  // Blocks of 480 bytes for the extension records of the crawlers and their pieces; a larger
  // request is refused in world_alloc below.
  std::deque<std::array<std::uint8_t, 480>> records;
  std::vector<orvek::CompactWall> walls;

  Crawlers() {
    current = this;
    // An 8 by 8 grid, 40 apart, from -160 to 120. Even numbers stand on the floor with height 20,
    // odd ones are put at y 40: i = 9 gives x 40 - 160 = -120, z 40 - 160 = -120, shape 7, y 40,
    // height 10. As the rows are eight long, the two kinds form whole columns.
    for (int i = 0; i < 64; ++i) {
      orvek::CompactWall w{};
      w.flags = 1;
      w.shape = static_cast<std::uint8_t>(i % 2 == 0 ? 0 : 7);
      w.x = static_cast<float>(i % 8) * 40.0f - 160.0f;
      w.z = static_cast<float>(i / 8) * 40.0f - 160.0f;
      // Uses the shape set just above, so that assignment has to come first; the same holds for
      // the height.
      w.y = w.shape == 7 ? 40.0f : 0.0f;
      w.width = w.depth = 8.0f;
      w.height = w.shape == 7 ? 10.0f : 20.0f;
      walls.push_back(w);
    }
    families_constant_services(services);
    services.object_count = [](ORVEK_ENEMY_WORK*) { return 37; };
    services.motion_root_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, NJS_VECTOR* out) {
      *out = {};
      return 1;
    };
    services.motion_second_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, NJS_VECTOR* out) {
      *out = {};
      return 1;
    };
    services.window_node_position = [](ORVEK_ENEMY_WORK*, NJS_VECTOR* out) {
      *out = {0.0f, 0.0f, -0.7f};
      return 1;
    };
    // The joint's matrix is the work's own, raised by 0.2 per joint along y, so joint 5 lies 1.0
    // higher. Copying mtx keeps the work's turn, which matters for crawlers that hang from the
    // ceiling.
    services.control_matrix = [](ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m) {
      for (int i = 0; i < 16; ++i) m[i] = w->mtx[i];
      m[13] += static_cast<float>(joint) * 0.2f;
      return 1;
    };
    services.player_get = [](ORVEK_ENEMY_PLAYER* p) {
      *p = {};
      p->px = player_x;
      p->pz = player_z;
      p->hp = 200;
      p->stflg = 0x80000000u;  // not a target: the walk goes on without bites
      return 1;
    };
    // Two endless planes in place of a room. A segment from y 1 to -2 stops at 0 with an upward
    // normal and number 1; one from 39 to 42 stops at 40 with a downward normal and number 2. An
    // end can't be both below 0 and above 40, so at most one of the two tests holds.
    services.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR* from, NJS_VECTOR* to, NJS_VECTOR* n,
                                       std::uint32_t, std::int32_t, ORVEK_WALL* face, std::int32_t* number) {
      // The floor at 0 (wall 1) and the ceiling at 40 (wall 2).
      const bool down = from->y >= 0.0f && to->y < 0.0f, up = from->y <= 40.0f && to->y > 40.0f;
      if (!down && !up) return 0;
      to->y = down ? 0.0f : 40.0f;
      if (n) *n = {0, down ? 1.0f : -1.0f, 0};
      // The record's y is read from the end point, which has just been put on the plane, so this
      // line must follow the one that moves it.
      if (face) *face = ORVEK_WALL{1, 7, 0, 0, 0, to->y, 0, 0, 0, 0, 0, 0, 0, 0, 0};
      if (number) *number = down ? 1 : 2;
      return 1;
    };
    services.table_count = [] { return static_cast<std::int32_t>(current->table.ene_n); };
    services.table_work = [](std::int32_t i) { return i >= 0 && i < 128 ? current->table.ene[i] : nullptr; };
    services.world_alloc = [](std::uint32_t n) -> void* {
      // Requests that don't fit a block get null and no memory, so a record that outgrows 480
      // bytes can't run into its neighbour.
      if (n > 480) return nullptr;
      auto& r = current->records.emplace_back();
      r.fill(0);
      return r.data();
    };
    services.enemy_select_model = [](ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*, std::int32_t) { return 1; };
    services.gkEne_SetWeponAtr = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};

    shared.report = [](const char*) {};
    shared.node_pose = [](ORVEK_ENEMY_WORK*, std::int32_t node, NJS_VECTOR* p, std::int32_t* a) {
      if (p) *p = {0.0f, node == 0 ? 2.0f : 0.5f, 0.0f};
      if (a) a[0] = a[1] = a[2] = 0;
      return 1;
    };
    shared.set_dispatch_slot = [](std::int32_t id, ORVEK_ENEMY_ROUTINE r) {
      if (id >= 0 && id < 100) orvek_enemy_set_dispatch_slot(&current->dispatch, static_cast<std::uint32_t>(id), r);
    };
    // The number of walls the family may read, 64 here. The vector is complete before the first
    // pass and isn't changed afterwards, so index and count stay in step.
    shared.wall_cache_refresh = [] { return static_cast<std::int32_t>(current->walls.size()); };
    shared.wall_cache_read = [](std::int32_t i, orvek::CompactWall* out) {
      // Indices outside the list answer 0 and leave the output as it was. A valid wall is copied
      // out, so the caller can't change the room.
      if (i < 0 || static_cast<std::size_t>(i) >= current->walls.size()) return 0;
      *out = current->walls[static_cast<std::size_t>(i)];
      return 1;
    };
    // The same 40 as the ceiling plane in the line test and the y of the hanging walls; these
    // three have to be changed together.
    shared.default_wall_height = [] { return 40.0f; };
    shared.floor_cache_refresh = [] { return 0; };
    shared.floor_cache_read = [](std::int32_t, ORVEK_WALL*) { return 0; };

    // Unlike the climbers' version this one takes all three coordinates from the parent, so the
    // pieces of a crawler start where their owner is.
    crawlers_put(module, 0, +[](ORVEK_ENEMY_WORK* parent, const ORVEK_ENEMY_SPAWN* s) -> ORVEK_ENEMY_WORK* {
      ORVEK_ENEMY_SPAWN spawn = *s;
      spawn.px = parent->px, spawn.py = parent->py, spawn.pz = parent->pz;
      return orvek_enemy_register(&current->table, &current->works.emplace_back(), &spawn, 0, -1, &current->services);
    });
    crawlers_put(module, 1, +[](const NJS_VECTOR*, const NJS_VECTOR* to, NJS_VECTOR* out) -> std::int32_t {
      *out = *to;
      return 255;
    });
    crawlers_put(module, 2, +[](std::int32_t* out) -> std::int32_t {
      *out = 0;
      return 1;
    });
    crawlers_put(module, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t) {});
    crawlers_put(module, 4, +[](std::int32_t, std::int32_t) {});
    crawlers_put(module, 8, +[](std::uint32_t, std::uint32_t) {});
    crawlers_put(module, 10, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {});
    // The pieces' model: every object sits at its parent's place.
    crawlers_put(parts, 0, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) -> std::int32_t { return 1; });
    crawlers_put(parts, 1, +[](ORVEK_ENEMY_WORK*, std::uint32_t, std::uint32_t) -> std::int32_t { return 1; });
    crawlers_put(parts, 2, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t) -> std::int32_t { return 1; });
    // Hands out the work's own matrix for whatever object is asked for, which is how the pieces
    // come to lie at their parent's place without a real model.
    crawlers_put(parts, 3, +[](ORVEK_ENEMY_WORK* w, std::int32_t, float* out) -> std::int32_t {
      for (int i = 0; i < 16; ++i) out[i] = w->mtx[i];
      return 1;
    });
    crawlers_put(parts, 4, +[](ORVEK_ENEMY_WORK*, std::int32_t, const float*) -> std::int32_t { return 1; });
    orvek_enemy_fill_dispatch(&dispatch);

    // Two rows of four: i = 6 gives px 2 * 30 - 45 = 15 and pz 1 * 30 - 15 = 15 with type 2. The
    // walkers stand at z -15 and the ceiling crawlers at z 15, all inside the player's circle of
    // radius 60.
    for (int i = 0; i < 8; ++i) {
      ORVEK_ENEMY_SPAWN spawn{};
      spawn.flg = 1;
      spawn.id = 23;
      spawn.type = static_cast<std::uint16_t>(i < 4 ? 0 : 2);  // type 2 starts on the ceiling
      spawn.px = static_cast<float>(i % 4) * 30.0f - 45.0f;
      spawn.py = 1.0f;
      spawn.pz = static_cast<float>(i / 4) * 30.0f - 15.0f;
      orvek_enemy_register(&table, &works.emplace_back(), &spawn, 0, i, &services);
    }
  }
  ~Crawlers() { current = nullptr; }

  // Three service tables are bound here, because the pieces run through a family table of their
  // own beside the crawlers' one. All three must be in place before the control call, as it runs
  // crawlers and pieces in one go.
  void pass() {
    orvek_zonzon_set_services(&shared);
    orvek_en23_set_services(&module);
    orvek_en03s_set_services(&parts);
    orvek_enemy_control(&table, &dispatch, 0x2, &services);
    orvek_en03s_set_services(nullptr);
    orvek_en23_set_services(nullptr);
    orvek_zonzon_set_services(nullptr);
  }

  static void walk_player(int step) {
    const double a = step * 3.14159265358979323846 / 180.0;
    player_x = static_cast<float>(std::sin(a) * 60.0);
    player_z = static_cast<float>(std::cos(a) * 60.0);
  }

  // Every other piece breaks off and tumbles.
  void drop_pieces() {
    // Picks one piece per crawler by the crawler's place in the table: even places lose piece 0,
    // odd ones piece 1. With two pieces each that sends half of them down. Pieces that already
    // fell are set back to the start of their tumble, so calling this again renews the load.
    for (std::uint32_t i = 0; i < table.ene_n; ++i) {
      ORVEK_ENEMY_WORK* w = table.ene[i];
      if (!w || w->id != 23 || !w->exp0) continue;
      auto* e = static_cast<ORVEK_EN23_EXP*>(w->exp0);
      // A piece pointer may be null and is tested before use. The assignment restarts the piece at
      // its first step: mode0 1 with mode2 and mode3 at 0.
      if (ORVEK_ENEMY_WORK* piece = e->pieces[i % 2]) piece->mode0 = 1, piece->mode2 = piece->mode3 = 0;
    }
  }
};

void BM_En23PassEnemyCodeAlone(benchmark::State& state) {
  Crawlers crawlers;
  for (int warm = 0; warm < 4; ++warm) crawlers.pass();
  crawlers.drop_pieces();
  int step = 0;
  // walk_player gets the old value of step and the test sees the increased one, so the pieces drop
  // again after every 120 passes, first in pass 120 and 83 times in all. Without that they would
  // come to rest and the pass would grow cheaper over the run.
  families_time_passes(state, [&] {
    Crawlers::walk_player(step++);
    if (step % 120 == 0) crawlers.drop_pieces();
    crawlers.pass();
  });
  // Crawlers and pieces are counted separately, as both stand in one table and ene_n alone doesn't
  // show whether a crawler has lost its pieces. Only crawlers still in mode0 1 count as in play.
  int crawling = 0, pieces = 0;
  for (std::uint32_t i = 0; i < crawlers.table.ene_n; ++i) {
    const ORVEK_ENEMY_WORK* w = crawlers.table.ene[i];
    crawling += w && w->id == 23 && w->mode0 == 1;
    pieces += w && w->id == 31;
  }
  state.counters["works"] = static_cast<double>(crawlers.table.ene_n);
  state.counters["crawlers_in_play"] = crawling;
  state.counters["pieces"] = pieces;
}
BENCHMARK(BM_En23PassEnemyCodeAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

// Two electric creatures and four biters on constant doubles: the family
// code alone, with six part lists of 80 material chunks, a room light and
// effect slots that always start. One creature is held at frame 40 of its
// ring attack, where the colour wave walks all six lists.
struct ElectricAndBiters {
  // Reached by the callbacks that need the table, the records, the part lists and the light.
  static inline ElectricAndBiters* current = nullptr;
  ORVEK_ENEMY_SERVICES services{};
  ORVEK_ZONZON_SERVICES shared{};
  ORVEK_EN22_SERVICES en22{};
  ORVEK_EN26_SERVICES en26{};
  ORVEK_EN01_CALLBACKS callbacks{};
  ORVEK_EN01_DATA data{};
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_DISPATCH dispatch{};
  std::deque<ORVEK_ENEMY_WORK> works;
  std::deque<std::array<std::uint8_t, 200>> records;
  // Eight lists, filled in the constructor and never resized afterwards, so the raw pointers
  // handed out by slot 5 stay valid for the life of the fixture.
  std::array<std::vector<std::uint8_t>, 8> lists;
  ORVEK_EN22_LIGHT light{};

  ElectricAndBiters() {
    current = this;
    families_constant_services(services);
    services.object_count = [](ORVEK_ENEMY_WORK*) { return 42; };
    // An unrotated matrix at the work's position, 0.3 higher per joint: joint 10 is 3.0 above py.
    // Sparks and arcs that start from different joints thus get different places without a posed
    // model.
    services.control_matrix = [](ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m) {
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[12] = w->px, m[13] = w->py + 0.3f * static_cast<float>(joint), m[14] = w->pz;
      return 1;
    };
    services.player_get = [](ORVEK_ENEMY_PLAYER* p) {
      *p = {};
      p->px = 70.0f, p->pz = 120.0f, p->hp = 200;
      p->stflg = 0x80000000u;  // not a target: the works move without hits
      return 1;
    };
    services.player_node_matrix = [](std::int32_t, float* m) {
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[12] = 70.0f, m[13] = 8.0f, m[14] = 120.0f;
      return 1;
    };
    services.enemy_push_apart = [](ORVEK_ENEMY_WORK*) { return 1; };
    services.floor_trigger_check = [](ORVEK_ENEMY_WORK*) {};
    services.work_move_to = [](ORVEK_ENEMY_WORK*, NJS_VECTOR*, const NJS_VECTOR*, float, float,
                               std::int32_t) -> std::uint8_t { return 0; };
    // Answers that nothing is hit and leaves all the outputs alone, so the works move freely and
    // no wall handling enters the figure.
    services.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR*, NJS_VECTOR*, std::uint32_t,
                                       std::int32_t, ORVEK_WALL*, std::int32_t*) { return 0; };
    services.system_flags = [](std::int32_t) { return 0x40u; };
    services.motion_frame_count = [](std::int32_t, std::int32_t) { return 40; };
    services.player_status_code = [] { return 0; };
    services.gkSetEffect = [](std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t) {
      return 1;
    };
    services.table_count = [] { return static_cast<std::int32_t>(current->table.ene_n); };
    services.table_work = [](std::int32_t i) { return i >= 0 && i < 128 ? current->table.ene[i] : nullptr; };
    services.world_alloc = [](std::uint32_t) -> void* {
      auto& r = current->records.emplace_back();
      r.fill(0);
      return r.data();
    };
    shared.report = [](const char*) {};
    // Here the heading is the work's ay plus an offset from the caller, so a work can slide
    // sideways while it faces elsewhere. Both components are subtracted, as in the other movement
    // doubles.
    callbacks.gkAddSpeed = [](ORVEK_ENEMY_WORK* w, std::int32_t a) {
      w->px -= orvek::angle_sin(static_cast<orvek::Angle>(w->ay + a)) * w->spd;
      w->pz -= orvek::angle_cos(static_cast<orvek::Angle>(w->ay + a)) * w->spd;
    };
    callbacks.gkCheckWater = [](const NJS_VECTOR*) -> std::uint8_t { return 1; };
    callbacks.ground_effect = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, float, std::int32_t,
                                 std::int32_t) -> std::uint8_t { return 1; };
    callbacks.view_cone_angle = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, std::int32_t,
                                   std::int32_t* out) {
      *out = 0;
      return 1;
    };
    callbacks.node_angle = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) { return 0; };
    callbacks.node_set_angle = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t) {};
    callbacks.node_pose = [](ORVEK_ENEMY_WORK*, std::int32_t, NJS_VECTOR* p, std::int32_t* a) {
      if (p) *p = {0.0f, 1.0f, 0.0f};
      if (a) a[0] = a[1] = a[2] = 0;
      return 1;
    };
    callbacks.gkCalcFixOffset = [](ORVEK_ENEMY_WORK*, const std::uint8_t*, const NJS_VECTOR*, NJS_VECTOR* out) {
      *out = {};
    };
    callbacks.zone_of_point = [](const NJS_VECTOR*) { return 1; };
    callbacks.route_next_zone = [](const NJS_VECTOR*, const NJS_VECTOR* to, NJS_VECTOR* out) {
      *out = *to;
      return 1;
    };
    callbacks.floor_find_shape2_test = [](const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t) { return 0; };
    callbacks.model_colour = [](ORVEK_ENEMY_WORK*, std::uint32_t) {};
    callbacks.joint_flags_or = [](ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t) {};
    ORVEK_EN01_CONTEXT context{};
    context.callbacks = &callbacks;
    orvek_en01_set_context(&context);
    // The shared callbacks and data of the first family are set once for the life of this fixture,
    // and the destructor takes them away again. The service tables, in contrast, are bound anew
    // for each pass. The data is filled before it is set, so no empty table is ever current.
    orvek_en01_fill_data(&data);
    orvek_en01_set_data(&data);
    // Part lists of 80 chunks, types 17, 19, 21 and 23 in turn.
    for (std::vector<std::uint8_t>& list : lists) {
      // Builds a walkable chunk list: a four-byte header whose third byte counts 16-bit words,
      // then that many words of zeros. Types 17 and 21 take 4 + 4 = 8 bytes, 19 and 23 take 4 + 8
      // = 12, so four chunks make 40 bytes and the 80 chunks 800.
      for (int k = 0; k < 80; ++k) {
        const std::uint8_t type = static_cast<std::uint8_t>(17 + 2 * (k % 4));
        const std::uint8_t words = type == 17 || type == 21 ? 2 : 4;
        list.insert(list.end(), {type, 0, words, 0});
        list.insert(list.end(), 2u * words, 0);
      }
      // The end mark. A walk over the list steps from header to header and needs it to stop, so it
      // must come last; it brings each list to 802 bytes.
      list.insert(list.end(), {255, 0});
    }
    using Start22 = std::int32_t (*)(const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t);
    en22.slot[0] = reinterpret_cast<void (*)()>(static_cast<Start22>(
        [](const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) { return 3; }));
    en22.slot[1] = reinterpret_cast<void (*)()>(
        static_cast<void (*)(std::int32_t, std::uint32_t, const void*)>([](std::int32_t, std::uint32_t, const void*) {}));
    en22.slot[2] = reinterpret_cast<void (*)()>(
        static_cast<void (*)(std::int32_t, const void*)>([](std::int32_t, const void*) {}));
    // The light is kept as one record: slot 3 copies it out and slot 4 copies it back in. A change
    // the creature makes on one pass is therefore what it reads on the next.
    en22.slot[3] = reinterpret_cast<void (*)()>(static_cast<std::int32_t (*)(void*)>([](void* out) {
      std::memcpy(out, &current->light, sizeof current->light);
      return 1;
    }));
    en22.slot[4] = reinterpret_cast<void (*)()>(static_cast<void (*)(const void*)>(
        [](const void* in) { std::memcpy(&current->light, in, sizeof current->light); }));
    en22.slot[5] = reinterpret_cast<void (*)()>(
        static_cast<std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, void**, std::int32_t*)>(
            [](ORVEK_ENEMY_WORK*, std::int32_t model, std::int32_t, void** out, std::int32_t* size) {
              // The cast to an unsigned type before the remainder keeps the index within 0 to 7
              // for any model number, a negative one included. The caller gets the list itself and
              // not a copy, so the colours it writes are still there on the next pass.
              auto& list = current->lists[static_cast<std::size_t>(model) % 8];
              *out = list.data();
              *size = static_cast<std::int32_t>(list.size());
              return 1;
            }));
    en22.slot[6] = reinterpret_cast<void (*)()>(
        static_cast<std::int32_t (*)(const NJS_VECTOR*, std::int32_t, float, float, float)>(
            [](const NJS_VECTOR*, std::int32_t, float, float, float) { return 1; }));
    using Start26 = std::int32_t (*)(const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t);
    en26.slot[0] = reinterpret_cast<void (*)()>(
        static_cast<Start26>([](const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t) { return 4; }));
    en26.slot[1] = reinterpret_cast<void (*)()>(
        static_cast<void (*)(std::int32_t, float, std::int32_t)>([](std::int32_t, float, std::int32_t) {}));
    en26.slot[2] = reinterpret_cast<void (*)()>(
        static_cast<std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t)>([](ORVEK_ENEMY_WORK*, std::int32_t) { return 1; }));
    orvek_enemy_fill_dispatch(&dispatch);
    // The two creatures stand at z 60 and the four biters in a row at z 90, between them and the
    // player at z 120. The real-World run further down puts its works at the same x and z, so the
    // two figures describe the same scene.
    const float places[6][3] = {{40, 0, 60}, {100, 0, 60}, {30, 0, 90}, {55, 0, 90}, {80, 0, 90}, {105, 0, 90}};
    for (int k = 0; k < 6; ++k) {
      ORVEK_ENEMY_SPAWN spawn{};
      spawn.flg = 1;
      spawn.id = k < 2 ? 22 : 26;
      spawn.px = places[k][0], spawn.py = places[k][1], spawn.pz = places[k][2];
      orvek_enemy_register(&table, &works.emplace_back(), &spawn, static_cast<std::uint64_t>(k), k, &services);
    }
  }
  // Takes back what the constructor set globally, the data first and then the context, so that a
  // later scenario doesn't run on this fixture's callbacks and data after it is gone.
  ~ElectricAndBiters() {
    orvek_en01_set_data(nullptr);
    orvek_en01_set_context(nullptr);
  }
  void pass() {
    orvek_zonzon_set_services(&shared);
    orvek_en22_set_services(&en22);
    orvek_en26_set_services(&en26);
    orvek_enemy_control(&table, &dispatch, 0x2, &services);
    orvek_en22_set_services(nullptr);
    orvek_en26_set_services(nullptr);
    orvek_zonzon_set_services(nullptr);
  }
  // Pins a creature in its ring attack and has to be called before every pass, because the control
  // moves the frame on: from frame 40 the looping motion double would wrap to the start, 41 frames
  // leaving 1. The value 40 * 65536 is frame 40 with no fraction.
  void hold_ring(ORVEK_ENEMY_WORK* w) {
    w->mode0 = 1, w->mode1 = 0, w->mode2 = 4, w->mode3 = 1;
    w->frm_no = 40 * 65536;
    w->ct0 = 0;
  }
};

void BM_En22En26PassEnemyCodeAlone(benchmark::State& state) {
  ElectricAndBiters room;
  for (int warm = 0; warm < 4; ++warm) room.pass();
  // Registered first and so at place 0 of the table. Only this creature is held in the attack; the
  // second one and the biters do as their own code decides.
  ORVEK_ENEMY_WORK* ringing = room.table.ene[0];
  families_time_passes(state, [&] {
    room.hold_ring(ringing);
    room.pass();
  });
  state.counters["works"] = static_cast<double>(room.table.ene_n);
}
BENCHMARK(BM_En22En26PassEnemyCodeAlone)->Iterations(1)->Unit(benchmark::kMillisecond);


// Three family-21 biters and four family-10 nest creatures on constant
// doubles, the player standing among them, and `effects` live marks and
// sparks: each dead one starts again as a fresh effect.
struct BitersAndNest {
  // The link from the callbacks to the player record, the table and the records of the live
  // fixture.
  static inline BitersAndNest* current = nullptr;
  ORVEK_ENEMY_SERVICES services{};
  ORVEK_ZONZON_SERVICES shared{};
  ORVEK_EN21_SERVICES en21{};
  ORVEK_EN01_CALLBACKS callbacks{};
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_DISPATCH dispatch{};
  std::deque<ORVEK_ENEMY_WORK> works;
  std::deque<std::array<std::uint8_t, 40>> records;
  std::vector<orvek::EffectCompactWork> effects;
  // Each effect record holds a pointer to this member, so the fixture must stay where it was
  // built: a copy or a move would leave the effects pointing into the old object. All of them draw
  // from the one sequence.
  std::uint32_t seed = 1;
  ORVEK_ENEMY_PLAYER player{};

  // `live` is the number of effects kept going, 64 beside the creatures and 512 for the effect
  // steps alone. The creatures are registered in both cases but cost nothing until pass() is
  // called.
  explicit BitersAndNest(std::size_t live) {
    current = this;
    families_constant_services(services);
    services.motion_channels = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 11; };
    services.control_matrix = [](ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m) {
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[12] = w->px, m[13] = w->py + 0.3f * static_cast<float>(joint), m[14] = w->pz;
      return 1;
    };
    services.enemy_switch_model_slot = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 1; };
    services.player_get = [](ORVEK_ENEMY_PLAYER* p) {
      *p = current->player;
      return 1;
    };
    // The player keeps its hit points: the biters bite again and again.
    services.player_set = [](const ORVEK_ENEMY_PLAYER* p) {
      // The write is taken over first and corrected afterwards. hp goes back to 200, bit 0x4 of
      // flg is cleared, and any mode0 other than 4 becomes 1: a write with hp 150 and mode0 6 is
      // kept as 200 and 1, one with mode0 4 stays at 4. So a hold on the player lasts while a hit
      // never wears it out.
      current->player = *p;
      current->player.hp = 200;
      current->player.flg &= ~0x4u;
      if (current->player.mode0 != 4) current->player.mode0 = 1;
    };
    services.player_node_matrix = [](std::int32_t, float* m) {
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[13] = 10.0f;
      return 1;
    };
    services.motion_frame_count = [](std::int32_t, std::int32_t) { return 6; };
    services.vibration = [](std::int32_t, std::int32_t) { return 0; };
    services.gkEne_BloodPool = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, const void*) {};
    services.gkEne_SetBloodEffect4 = [](const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t, std::int32_t,
                                        std::int32_t) {};
    services.table_count = [] { return static_cast<std::int32_t>(current->table.ene_n); };
    services.table_work = [](std::int32_t i) { return i >= 0 && i < 128 ? current->table.ene[i] : nullptr; };
    services.world_alloc = [](std::uint32_t) -> void* {
      auto& r = current->records.emplace_back();
      r.fill(0);
      return r.data();
    };
    shared.report = [](const char*) {};
    shared.subevent_set = [](std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*) {};
    // Copies the pointer that was assigned to `services` above, so this line has to stay below
    // that assignment; placed earlier it would copy an empty one. The same goes for the table
    // functions a few lines down.
    shared.player_node_matrix = services.player_node_matrix;
    shared.gkSetEffectTb = [](const void*, const NJS_VECTOR*, ORVEK_ENEMY_REF, std::int32_t) { return 2; };
    shared.voice = [](std::int32_t) {};
    shared.table_count = services.table_count;
    shared.table_work = services.table_work;
    // The step follows ay plus the given angle, and both parts are subtracted from the position,
    // so a positive speed carries the work toward its front.
    callbacks.gkAddSpeed = [](ORVEK_ENEMY_WORK* w, std::int32_t a) {
      w->px -= orvek::angle_sin(static_cast<orvek::Angle>(w->ay + a)) * w->spd;
      w->pz -= orvek::angle_cos(static_cast<orvek::Angle>(w->ay + a)) * w->spd;
    };
    ORVEK_EN01_CONTEXT context{};
    context.callbacks = &callbacks;
    orvek_en01_set_context(&context);
    using Route = std::int32_t (*)(const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR*);
    en21.slot[0] = reinterpret_cast<void (*)()>(static_cast<Route>(
        [](const NJS_VECTOR*, const NJS_VECTOR* to, NJS_VECTOR* out) {
          *out = *to;
          return 255;
        }));
    en21.slot[1] = reinterpret_cast<void (*)()>(static_cast<std::int32_t (*)(std::int32_t*)>([](std::int32_t* out) {
      *out = 0;
      return 1;
    }));
    en21.slot[2] = reinterpret_cast<void (*)()>(static_cast<void (*)(std::int32_t)>([](std::int32_t) {}));
    using Start = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, const NJS_VECTOR*,
                                   const std::int32_t*, const std::int32_t*, std::int32_t);
    en21.slot[3] = reinterpret_cast<void (*)()>(static_cast<Start>(
        [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, const NJS_VECTOR*, const std::int32_t*, const std::int32_t*,
           std::int32_t) { return 9; }));
    orvek_enemy_fill_dispatch(&dispatch);
    player.hp = 200;
    player.mode0 = 1;
    // The first biter stands 2 ahead of the player facing it, the others
    // farther off; the nest lies to the side.
    const float places[7][3] = {{0, 0, -2}, {6, 0, -12}, {-8, 0, -20}, {20, 0, 4}, {21, 0, 5}, {22, 0, 3}, {21, 0, 2}};
    // Rows 0 to 2 are biters and 3 to 6 nest creatures. The biters face the other way round at ay
    // -32768; the nest's angles are spread by k * 0x3000 and wrap in 16 bits: k = 5 gives 0xF000,
    // stored as -4096, and k = 6 gives 0x12000, stored as 0x2000.
    for (int k = 0; k < 7; ++k) {
      ORVEK_ENEMY_SPAWN spawn{};
      spawn.flg = 1;
      spawn.id = k < 3 ? 21 : 10;
      spawn.px = places[k][0], spawn.py = places[k][1], spawn.pz = places[k][2];
      spawn.ay = k < 3 ? -32768 : static_cast<std::int16_t>(k * 0x3000);
      orvek_enemy_register(&table, &works.emplace_back(), &spawn, static_cast<std::uint64_t>(k), k, &services);
    }
    // The vector gets its final length once, and each record is then started from its index, so
    // the run begins with all effects alive.
    effects.resize(live);
    for (std::size_t k = 0; k < live; ++k) restart(effects[k], k);
  }
  ~BitersAndNest() { orvek_en01_set_context(nullptr); }
  // Puts an effect back to its birth state. The record is cleared as a whole first, so that
  // nothing of the dead effect carries over, and then gets the few values that differ from zero.
  // Type and angle depend only on k, so a slot is reborn the same each time: k = 9 is type 4 with
  // ay 8793.
  void restart(orvek::EffectCompactWork& r, std::size_t k) {
    r = orvek::EffectCompactWork{};
    r.flg = 1;
    r.type = static_cast<std::uint16_t>(k % 5);  // a mark for every fifth, sparks of kinds 0 to 3
    r.sx = r.sy = 1.0f;
    r.ay = static_cast<std::int32_t>(k * 977);
    r.rand_state = &seed;
  }
  // Steps each effect once and restarts it as soon as its step returns false, so the number of
  // live effects stays the same on every pass.
  void step_effects() {
    for (std::size_t k = 0; k < effects.size(); ++k) {
      orvek::EffectCompactWork& r = effects[k];
      // The test for 4 must agree with the type that restart() gives, k % 5: slots 4, 9, 14 and so
      // on are stepped by the fade, the other four fifths by the burst. If one of the two places
      // changes alone, records go to the wrong step.
      if (k % 5 == 4 ? !orvek::en21_effect_fade_step(r) : !orvek::en21_effect_burst_step(r)) restart(r, k);
    }
  }
  // Runs the creatures only. The effects have their own call, so that one benchmark can time both
  // together and the other the effects by themselves.
  void pass() {
    orvek_zonzon_set_services(&shared);
    orvek_en21_set_services(&en21);
    orvek_enemy_control(&table, &dispatch, 0x2, &services);
    orvek_en21_set_services(nullptr);
    orvek_zonzon_set_services(nullptr);
  }
};

void BM_En21En10PassEnemyCodeAlone(benchmark::State& state) {
  BitersAndNest room(64);
  // Sixty passes before the timing let the biters get to the player and spread the effects over
  // their ages. The effects are stepped along with the creatures, as they are in the timed part.
  for (int warm = 0; warm < 60; ++warm) room.pass(), room.step_effects();
  int holding = 0;
  families_time_passes(state, [&] {
    room.pass();
    room.step_effects();
    // The player is looked at after each pass, and mode0 4 counts as held. The counter shows how
    // many of the 10,000 passes really had a biter latched on; a low figure means a lighter scene
    // than intended.
    holding += room.player.mode0 == 4;
  });
  state.counters["works"] = static_cast<double>(room.table.ene_n);
  state.counters["passes_holding_player"] = holding;
}
BENCHMARK(BM_En21En10PassEnemyCodeAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

// Both steps over 512 live marks and sparks a pass.
void BM_En21EffectSteps512(benchmark::State& state) {
  // The full fixture is built for its effect records and random state, but pass() isn't called, so
  // the seven creatures are never run.
  BitersAndNest room(512);
  families_time_passes(state, [&] { room.step_effects(); });
}
BENCHMARK(BM_En21EffectSteps512)->Iterations(1)->Unit(benchmark::kMillisecond);

// RM_7000 as the sample disc holds it.
struct ClimberRoom : benchsupport::DiscRoomWorld {
  ClimberRoom() : DiscRoomWorld(fixtures::kSampleEnemy05Room) {}
};

// Nothing is steered here: the World's own pass with its real services moves the works on, and the
// scene develops by itself over the 10,000 passes. The difference to the run on constant doubles
// is therefore partly the services and partly a different course of events.
void BM_En05PassRealWorld(benchmark::State& state) {
  ClimberRoom room;
  orvek::World& world = *room.world;
  for (int warm = 0; warm < 4; ++warm) world.enemy_pass();
  families_time_passes(state, [&world] { world.enemy_pass(); });
  state.counters["works"] = static_cast<double>(world.enemy_table.ene_n);
}
BENCHMARK(BM_En05PassRealWorld)->Iterations(1)->Unit(benchmark::kMillisecond);

// RM_2050 built as the sample disc builds it (its slab, ledge, climb edges,
// the crawlers' body and library), but with eight crawlers: four on the
// floor around the player and four on the ceiling, and the two brood works.
struct CrawlerRoom {
  // These three stand before `world` on purpose. The World is built with their addresses, and
  // members are destroyed in reverse order, so they outlive it. For the same reason the struct
  // mustn't be copied or moved once the World exists.
  orvek::SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  std::unique_ptr<orvek::World> world;

  CrawlerRoom() {
    const std::uint32_t index = fixtures::kSampleEnemy23Room;
    const fixtures::RoomSpawn spawn = fixtures::sample_enemy23_spawn();
    // The room's rows are its floor work, its ceiling work and the brood.
    const std::vector<fixtures::EnemyEntry> room_rows = fixtures::sample_enemy23_groups(index);
    std::vector<fixtures::EnemyEntry> rows;
    // For each of the first two rows, one kind of crawler each, the row itself is kept and three
    // shifted copies follow, which gives 2 * 4 = 8 crawlers. The list from the fixture must hold
    // at least these two rows, in this order.
    for (int kind = 0; kind < 2; ++kind) {
      rows.push_back(room_rows[static_cast<std::size_t>(kind)]);
      for (int k = 0; k < 3; ++k) {
        fixtures::EnemyEntry e = room_rows[static_cast<std::size_t>(kind)];
        // The floor's copies stand at -30, -10 and 10 from the spawn in x and 35 back in z; the
        // ceiling's at 40, 60 and 80 in x and 30 on in z. The two groups thus don't overlap.
        e.x = spawn.x + (kind == 0 ? -30.0f : 40.0f) + 20.0f * static_cast<float>(k);
        e.y = 0.0f;  // the floor's copies stand on the player's floor
        e.z = spawn.z + (kind == 0 ? -35.0f : 30.0f);
        rows.push_back(e);
      }
    }
    // Whatever follows the first two rows is taken over unchanged, which keeps the brood works at
    // the end of the list as in the room itself.
    rows.insert(rows.end(), room_rows.begin() + 2, room_rows.end());
    fixtures::RoomDesc desc;
    desc.cameras.push_back(fixtures::sample_enemy23_camera(spawn.x, spawn.z));
    desc.spawns.push_back(spawn);
    desc.model = fixtures::sample_enemy23_room_model(spawn.x, spawn.z);
    desc.bundle = fixtures::stage_bundle(fixtures::sample_enemy05_textures());
    // The callback refers to rows, index and spawn in this constructor, so the room file has to be
    // built while they exist, and the rows must be complete by then.
    desc.add_sections = [&](fixtures::RoomFileBuilder& file) {
      fixtures::add_enemy_list(file, rows);
      fixtures::add_sample_room_world(file, index);
      fixtures::add_sample_enemy23_floors(file, index, spawn);
    };
    // The scene is decoded from the bytes before they are moved into the World further down; after
    // the move `bytes` no longer holds the file.
    orvek::Bytes bytes = fixtures::build_room_file(desc).bytes;
    const orvek::Scene scene = orvek::decode_room_scene(bytes);
    // Copied into the member and not referred to inside the scene, which is a local of this
    // constructor and ends with it. The list of spawns mustn't be empty; the one entered above
    // sees to that.
    pose = scene.spawns.front();
    const std::string file = orvek::room_file_name(index);
    world = std::make_unique<orvek::World>(std::move(bytes), scene, &pose, &motion, &clock, nullptr,
                                           benchsupport::sample_disc().data, std::filesystem::path{},
                                           file.substr(0, file.size() - 4), 1);
    world->sp_flags = 0x7;
  }
};

void BM_En23PassRealWorld(benchmark::State& state) {
  CrawlerRoom room;
  orvek::World& world = *room.world;
  for (int warm = 0; warm < 4; ++warm) world.enemy_pass();
  families_time_passes(state, [&world] { world.enemy_pass(); });
  // Counted from the table after the run, crawlers and pieces apart, to show that the room really
  // held the intended load. Null places are passed over.
  int crawlers = 0, pieces = 0;
  for (std::uint32_t i = 0; i < world.enemy_table.ene_n; ++i) {
    const ORVEK_ENEMY_WORK* w = world.enemy_table.ene[i];
    crawlers += w && w->id == 23;
    pieces += w && w->id == 31;
  }
  state.counters["works"] = static_cast<double>(world.enemy_table.ene_n);
  state.counters["crawlers"] = crawlers;
  state.counters["pieces"] = pieces;
}
BENCHMARK(BM_En23PassRealWorld)->Iterations(1)->Unit(benchmark::kMillisecond);

// Three family-03 works with their children on constant doubles: the first
// spits (kept in its spit window), the second climbs over an edge (started
// again when it ends), the third holds the player.
struct LeggedCrawlers {
  // Lets the captureless callbacks find the table, works, records and walls.
  static inline LeggedCrawlers* current = nullptr;
  ORVEK_ENEMY_SERVICES services{};
  ORVEK_ZONZON_SERVICES shared{};
  ORVEK_EN03_SERVICES module{};
  ORVEK_EN24_SERVICES small{};
  ORVEK_EN03S_SERVICES parts{};
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_DISPATCH dispatch{};
  std::deque<ORVEK_ENEMY_WORK> works;
  std::deque<std::array<std::uint8_t, 480>> records;
  std::vector<orvek::CompactWall> walls;
  // The three leaders in the order of their registration. Children are added to the same table, so
  // steer() keeps these pointers and doesn't have to search by place.
  ORVEK_ENEMY_WORK* crawler[3] = {};

  LeggedCrawlers() {
    current = this;
    // A 4 by 4 grid, 60 apart: i = 5 gives x 60 - 120 = -60 and z 60 - 120 = -60. The odd ones
    // start at y 40 with height -10 and so reach down to 30, which is the ceiling plane of the
    // line test below.
    for (int i = 0; i < 16; ++i) {
      orvek::CompactWall w{};
      w.flags = 1;
      w.shape = static_cast<std::uint8_t>(i % 2 == 0 ? 0 : 7);
      w.x = static_cast<float>(i % 4) * 60.0f - 120.0f;
      w.z = static_cast<float>(i / 4) * 60.0f - 120.0f;
      w.y = w.shape == 7 ? 40.0f : 0.0f;
      w.width = w.depth = 8.0f;
      w.height = w.shape == 7 ? -10.0f : 20.0f;
      walls.push_back(w);
    }
    families_constant_services(services);
    services.object_count = [](ORVEK_ENEMY_WORK*) { return 37; };
    services.motion_root_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, NJS_VECTOR* out) {
      *out = {};
      return 1;
    };
    services.motion_second_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, NJS_VECTOR* out) {
      *out = {};
      return 1;
    };
    services.window_node_position = [](ORVEK_ENEMY_WORK*, NJS_VECTOR* out) {
      *out = {};
      return 1;
    };
    services.control_matrix = [](ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m) {
      for (int i = 0; i < 16; ++i) m[i] = w->mtx[i];
      m[13] += static_cast<float>(joint) * 0.1f;
      return 1;
    };
    services.player_node_matrix = [](std::int32_t, float* m) {
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      return 1;
    };
    // Every read shows the player in the same held state at z 40 with full hp. Writes are dropped,
    // so the hold never progresses on the player's side and the third crawler has a held player on
    // every pass.
    services.player_get = [](ORVEK_ENEMY_PLAYER* p) {
      *p = {};
      p->pz = 40.0f;
      p->hp = 200;
      p->mode0 = 4;
      p->mode2 = 1;
      p->mode3 = 2;
      return 1;
    };
    services.motion_frame_count = [](std::int32_t, std::int32_t) { return 40; };
    services.vibration = [](std::int32_t, std::int32_t) { return 1; };
    services.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR* from, NJS_VECTOR* to, NJS_VECTOR* n,
                                       std::uint32_t, std::int32_t, ORVEK_WALL*, std::int32_t* number) {
      // The floor at 0 (wall index 1) and the ceiling at 30 (index 2).
      const bool down = from->y >= 0.0f && to->y < 0.0f, up = from->y <= 30.0f && to->y > 30.0f;
      if (!down && !up) return 0;
      to->y = down ? 0.0f : 30.0f;
      if (n) *n = {0, down ? 1.0f : -1.0f, 0};
      // The number handed out is one more than the wall's index: the floor with index 1 gives 2
      // and the ceiling with index 2 gives 3.
      if (number) *number = down ? 2 : 3;
      return 1;
    };
    services.ground_position = [](const NJS_VECTOR*) { return 0.0f; };
    services.table_count = [] { return static_cast<std::int32_t>(current->table.ene_n); };
    services.table_work = [](std::int32_t i) { return i >= 0 && i < 128 ? current->table.ene[i] : nullptr; };
    services.world_alloc = [](std::uint32_t n) -> void* {
      if (n > 480) return nullptr;
      auto& r = current->records.emplace_back();
      r.fill(0);
      return r.data();
    };
    services.enemy_select_model = [](ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*, std::int32_t) { return 1; };
    services.gkEne_SetWeponAtr = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
    // Calls the family's real routine and not a constant double, so its work is part of the
    // measured pass.
    services.gkEne03_Collision = [](ORVEK_ENEMY_WORK* w) { return gkEne03_Collision(w, nullptr); };

    shared.report = [](const char*) {};
    shared.node_pose = [](ORVEK_ENEMY_WORK*, std::int32_t node, NJS_VECTOR* p, std::int32_t* a) {
      if (p) *p = {0.0f, node == 0 ? 3.0f : 0.5f, 0.0f};
      if (a) a[0] = a[1] = a[2] = 0;
      return 1;
    };
    shared.set_dispatch_slot = [](std::int32_t id, ORVEK_ENEMY_ROUTINE r) {
      if (id >= 0 && id < 100) orvek_enemy_set_dispatch_slot(&current->dispatch, static_cast<std::uint32_t>(id), r);
    };
    shared.wall_cache_refresh = [] { return static_cast<std::int32_t>(current->walls.size()); };
    shared.wall_cache_read = [](std::int32_t i, orvek::CompactWall* out) {
      if (i < 0 || static_cast<std::size_t>(i) >= current->walls.size()) return 0;
      *out = current->walls[static_cast<std::size_t>(i)];
      return 1;
    };
    shared.default_wall_height = [] { return 40.0f; };
    shared.effect_slot_write = [](std::int32_t, const void*) {};
    shared.player_status_bits = [] { return 0u; };

    crawlers_put(module, 0, +[](ORVEK_ENEMY_WORK* parent, const ORVEK_ENEMY_SPAWN* s, std::int32_t) -> ORVEK_ENEMY_WORK* {
      ORVEK_ENEMY_SPAWN spawn = *s;
      spawn.px = parent->px, spawn.py = parent->py, spawn.pz = parent->pz;
      return orvek_enemy_register(&current->table, &current->works.emplace_back(), &spawn, 0, -1, &current->services);
    });
    crawlers_put(module, 1, +[](const NJS_VECTOR*, const NJS_VECTOR* to, NJS_VECTOR* out) -> std::int32_t {
      *out = *to;
      return 255;
    });
    crawlers_put(module, 2, +[](std::int32_t* out) -> std::int32_t {
      *out = 0;
      return 1;
    });
    crawlers_put(module, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t) {});
    crawlers_put(module, 4, +[](std::int32_t, std::int32_t) {});
    crawlers_put(module, 5, +[](std::int32_t, std::int32_t, std::uint32_t, const NJS_VECTOR*, const NJS_VECTOR*) {
      return 3;
    });
    crawlers_put(module, 6, +[](ORVEK_ENEMY_WORK*, std::uint32_t) {});
    crawlers_put(module, 7, +[](NJS_VECTOR*, float, float) { return 0; });
    crawlers_put(module, 8, +[](const NJS_VECTOR*) {});
    crawlers_put(module, 9, +[](std::int32_t, NJS_VECTOR*, std::int32_t) { return 1; });
    crawlers_put(small, 0, +[](std::int32_t, std::int32_t, std::uint32_t, const NJS_VECTOR*, const NJS_VECTOR*,
                               std::int32_t, std::int32_t) { return 1; });
    crawlers_put(parts, 0, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) -> std::int32_t { return 1; });
    crawlers_put(parts, 1, +[](ORVEK_ENEMY_WORK*, std::uint32_t, std::uint32_t) -> std::int32_t { return 1; });
    crawlers_put(parts, 2, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t) -> std::int32_t { return 1; });
    crawlers_put(parts, 3, +[](ORVEK_ENEMY_WORK* w, std::int32_t, float* out) -> std::int32_t {
      for (int i = 0; i < 16; ++i) out[i] = w->mtx[i];
      return 1;
    });
    crawlers_put(parts, 4, +[](ORVEK_ENEMY_WORK*, std::int32_t, const float*) -> std::int32_t { return 1; });
    crawlers_put(parts, 5, +[](ORVEK_ENEMY_WORK*, const std::int32_t*) -> std::int32_t { return 1; });
    orvek_enemy_fill_dispatch(&dispatch);
    // Side by side at px -20, 0 and 20 with pz 10. Their children are made through slot 0 of the
    // family table, which is bound only in pass(), so they appear during the warm passes.
    for (int i = 0; i < 3; ++i) {
      ORVEK_ENEMY_SPAWN spawn{};
      spawn.flg = 1;
      spawn.id = 3;
      spawn.px = static_cast<float>(i) * 20.0f - 20.0f;
      spawn.py = 0.0f;
      spawn.pz = 10.0f;
      crawler[i] = orvek_enemy_register(&table, &works.emplace_back(), &spawn, 0, i, &services);
    }
  }
  ~LeggedCrawlers() { current = nullptr; }

  // Keeps each crawler in its job.
  void steer() {
    // The spitter is written back on each pass: step 1 of state 10 at frame 53. The motion double
    // loops at 40 frames, so after one step of a whole frame it would stand at 54 - 40 = 14, away
    // from the spit.
    ORVEK_ENEMY_WORK* spitter = crawler[0];
    spitter->mode0 = 1, spitter->mode1 = 0, spitter->mode2 = 10, spitter->mode3 = 1;
    spitter->frm_no = 53 * 65536;
    ORVEK_ENEMY_WORK* climber = crawler[1];
    // The climber is left alone while it is in state 5, because the climb is meant to run through
    // all its steps. Once it has ended it goes back to the middle of the room and starts over at
    // wall 0. The record behind exp0 must exist, so a warm pass has to come first.
    if (climber->mode2 != 5 || climber->mode0 != 1) {
      auto* e = static_cast<ORVEK_EN03_EXP*>(climber->exp0);
      e->next_wall = 0;
      e->next_face = 0;
      climber->mode0 = 1, climber->mode1 = 0, climber->mode2 = 5, climber->mode3 = 0;
      climber->px = climber->pz = 0.0f;
    }
    // The holder is put into the same step with the same two counters before each pass, so the
    // hold neither runs out nor moves on.
    ORVEK_ENEMY_WORK* holder = crawler[2];
    holder->mode0 = 2, holder->mode1 = 0, holder->mode2 = 0, holder->mode3 = 1;
    holder->ct0 = 20;
    holder->ct1 = 0;
    // The group record is shared through exp1 and tested for null. The flag is added with an or,
    // so the other bits of the group are kept.
    if (auto* g = static_cast<ORVEK_EN03_GROUP*>(holder->exp1)) g->flags |= kEn03GroupHeld;
  }

  // Four tables are bound: the shared one and those of the leaders, the small crawlers and the
  // parts. The control reaches all three kinds of work in one call, so none may be left out, and
  // they are released in the opposite order.
  void pass() {
    orvek_zonzon_set_services(&shared);
    orvek_en03_set_services(&module);
    orvek_en24_set_services(&small);
    orvek_en03s_set_services(&parts);
    orvek_enemy_control(&table, &dispatch, 0x2, &services);
    orvek_en03s_set_services(nullptr);
    orvek_en24_set_services(nullptr);
    orvek_en03_set_services(nullptr);
    orvek_zonzon_set_services(nullptr);
  }
};

void BM_En03PassEnemyCodeAlone(benchmark::State& state) {
  LeggedCrawlers crawlers;
  for (int warm = 0; warm < 4; ++warm) crawlers.pass();
  // Steering comes first, so the control always starts from the wanted states. It is a few writes
  // to three works and lies inside the timing.
  families_time_passes(state, [&] {
    crawlers.steer();
    crawlers.pass();
  });
  state.counters["works"] = static_cast<double>(crawlers.table.ene_n);
}
BENCHMARK(BM_En03PassEnemyCodeAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

// RM_7020 as the sample disc holds it: three crawlers and their children.
struct LeggedCrawlerRoom : benchsupport::DiscRoomWorld {
  LeggedCrawlerRoom() : DiscRoomWorld(fixtures::kSampleEnemy03Room) {}
};

// The same family in its disc room with the real services. The crawlers aren't pinned to spitting,
// climbing or holding, so this is the cost of the room as it plays and not of the heaviest moment.
void BM_En03PassRealWorld(benchmark::State& state) {
  LeggedCrawlerRoom room;
  orvek::World& world = *room.world;
  for (int warm = 0; warm < 4; ++warm) world.enemy_pass();
  families_time_passes(state, [&world] { world.enemy_pass(); });
  state.counters["works"] = static_cast<double>(world.enemy_table.ene_n);
}
BENCHMARK(BM_En03PassRealWorld)->Iterations(1)->Unit(benchmark::kMillisecond);


// Sixteen family-07 works and eight family-08 works on constant doubles:
// the first four hold the player's body, the others hover about it at
// head height, each scanning all the others for spacing, and the wanderers
// cruise and burst among them, each testing every sphere.
struct Swarm {
  // Gives the callbacks the table and the records. This fixture binds no service tables for its
  // families; everything they use goes through `services`.
  static inline Swarm* current = nullptr;
  ORVEK_ENEMY_SERVICES services{};
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_DISPATCH dispatch{};
  std::deque<ORVEK_ENEMY_WORK> works;
  std::deque<std::array<std::uint8_t, 120>> records;

  Swarm() {
    current = this;
    families_constant_services(services);
    services.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 40; };
    services.motion_channels = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 14; };
    services.motion_frame_count = [](std::int32_t, std::int32_t) { return 40; };
    services.motion_root_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, NJS_VECTOR* out) {
      *out = {};
      return 1;
    };
    services.motion_second_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, NJS_VECTOR* out) {
      *out = {};
      return 1;
    };
    services.window_node_position = [](ORVEK_ENEMY_WORK*, NJS_VECTOR* out) {
      *out = {0.0f, 0.5f, 0.0f};
      return 1;
    };
    services.node_hide = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {};
    services.effect_model_version = [](std::int32_t, std::int32_t) {};
    services.ground_position = [](const NJS_VECTOR*) { return 0.0f; };
    services.system_flags = [](std::int32_t) -> std::uint32_t { return 0; };
    services.system_flags_or = [](std::int32_t, std::uint32_t) {};
    services.enemy_push_apart = [](ORVEK_ENEMY_WORK*) { return 1; };
    services.gkEne03_Collision = [](ORVEK_ENEMY_WORK*) { return 0; };
    services.gkEne_SetWeponAtr = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
    services.gkEne_SetBloodEffect4 = [](const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t, std::int32_t,
                                        std::int32_t) {};
    services.vibration = [](std::int32_t code, std::int32_t) { return code; };
    services.voice = [](std::int32_t) {};
    services.player_status_code = [] { return 0; };
    services.player_get = [](ORVEK_ENEMY_PLAYER* p) {
      *p = {};
      p->hp = 200;
      p->mode0 = 4;
      p->mode2 = 1;
      p->mode3 = 1;
      p->stflg = 0x80000000u;  // busy: no further grab starts
      return 1;
    };
    // Joints are stacked one unit apart from height 10, and the caller's offset is added without
    // rotation: joint 3 with offset y 0.5 lies at 13.5.
    services.player_node_point = [](std::int32_t joint, const NJS_VECTOR* offset, NJS_VECTOR* out) {
      *out = {offset->x, 10.0f + static_cast<float>(joint) + offset->y, offset->z};
      return 1;
    };
    services.player_node_matrix = [](std::int32_t, float* m) {
      orvek::matrix_unit(m);
      return 1;
    };
    // Floor at 0 and ceiling at 40. For the ceiling the wall record has y 50 and height -10, so
    // its lower side is at 50 - 10 = 40, where the end point is put; the floor's record starts at
    // 0 and goes down.
    services.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR* from, NJS_VECTOR* to, NJS_VECTOR* n,
                                       std::uint32_t, std::int32_t, ORVEK_WALL* face, std::int32_t* number) {
      // The floor at 0 (wall 1) and a ceiling at 40 (wall 2).
      const bool down = from->y >= 0.0f && to->y < 0.0f, up = from->y <= 40.0f && to->y > 40.0f;
      if (!down && !up) return 0;
      to->y = down ? 0.0f : 40.0f;
      if (n) *n = {0, down ? 1.0f : -1.0f, 0};
      if (face) *face = ORVEK_WALL{1, 7, 0, 0, -100, down ? 0.0f : 50.0f, -100, 200, -10, 200, 0, 0, 0, 0, 0};
      if (number) *number = down ? 1 : 2;
      return 1;
    };
    services.table_count = [] { return static_cast<std::int32_t>(current->table.ene_n); };
    services.table_work = [](std::int32_t i) { return i >= 0 && i < 128 ? current->table.ene[i] : nullptr; };
    services.world_alloc = [](std::uint32_t n) -> void* {
      // This family's blocks hold 120 bytes; a larger request gets null and takes no block.
      if (n > 120) return nullptr;
      auto& r = current->records.emplace_back();
      r.fill(0);
      return r.data();
    };
    orvek_enemy_fill_dispatch(&dispatch);
    // Six in a row, 6 apart, on three heights: i = 7 gives px -9, py 14 and pz -6. The first
    // sixteen get id 7, the last eight id 8. They stand close together on purpose, since the
    // spacing and sphere tests between them are a large part of the load.
    for (int i = 0; i < 24; ++i) {
      ORVEK_ENEMY_SPAWN spawn{};
      spawn.flg = 1;
      spawn.id = static_cast<std::uint16_t>(i < 16 ? 7 : 8);
      spawn.type = 2;  // in flight
      spawn.px = static_cast<float>(i % 6) * 6.0f - 15.0f;
      spawn.py = 12.0f + static_cast<float>(i % 3) * 2.0f;
      spawn.pz = static_cast<float>(i / 6) * 6.0f - 12.0f;
      orvek_enemy_register(&table, &works.emplace_back(), &spawn, 0, i, &services);
    }
    // One control call here, before any steering, because the lines below write into the records
    // behind exp0 and exp1, which the inits create.
    orvek_enemy_control(&table, &dispatch, 0x2, &services);  // the inits
    // The first four works are put straight into their hold, each with an attack position of its
    // own from 0 to 3, so no two take the same place on the player.
    for (int i = 0; i < 4; ++i) {
      ORVEK_ENEMY_WORK* w = table.ene[i];
      static_cast<ORVEK_EN07*>(w->exp0)->attack_position = static_cast<std::uint8_t>(i);
      w->mode0 = 2, w->mode2 = 0, w->mode3 = 1;
    }
    static_cast<ORVEK_EN07_SHARED*>(table.ene[0]->exp1)->grab_active = 1;
    // The number of holders in the group record must equal the number of works put into the hold
    // above. Both are 4 and have to be changed together.
    static_cast<ORVEK_EN07_SHARED*>(table.ene[0]->exp1)->holders = 4;
  }
  ~Swarm() { current = nullptr; }

  void pass() {
    // The counter is filled up again before every pass, so it can't run down over the 10,000
    // passes and the four go on holding. Writing it is part of the timed pass.
    for (int i = 0; i < 4; ++i) table.ene[i]->ct0 = 1000;  // the holders never let go
    orvek_enemy_control(&table, &dispatch, 0x2, &services);
  }
};

void BM_En07PassEnemyCodeAlone(benchmark::State& state) {
  Swarm swarm;
  for (int warm = 0; warm < 4; ++warm) swarm.pass();
  families_time_passes(state, [&] { swarm.pass(); });
  // Splits the works by what they are doing at the end of the run. Four should still be holding as
  // set up in the fixture; the other two counts show how many flyers and wanderers are still
  // active.
  int holding = 0, hovering = 0, wandering = 0;
  for (std::uint32_t i = 0; i < swarm.table.ene_n; ++i) {
    const ORVEK_ENEMY_WORK* w = swarm.table.ene[i];
    holding += w->id == 7 && w->mode0 == 2;
    hovering += w->id == 7 && w->mode0 == 1;
    wandering += w->id == 8 && w->mode0 == 1;
  }
  state.counters["holding"] = holding;
  state.counters["hovering"] = hovering;
  state.counters["wandering"] = wandering;
}
BENCHMARK(BM_En07PassEnemyCodeAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

// RM_7040 as the sample disc holds it.
struct SwarmRoom : benchsupport::DiscRoomWorld {
  SwarmRoom() : DiscRoomWorld(fixtures::kSampleEnemy07Room) {}
};

void BM_En07PassRealWorld(benchmark::State& state) {
  SwarmRoom room;
  orvek::World& world = *room.world;
  for (int warm = 0; warm < 4; ++warm) world.enemy_pass();
  families_time_passes(state, [&world] { world.enemy_pass(); });
  state.counters["works"] = static_cast<double>(world.enemy_table.ene_n);
}
BENCHMARK(BM_En07PassRealWorld)->Iterations(1)->Unit(benchmark::kMillisecond);

// RM_7070 built as the sample disc builds it, with `rows` for its works.
struct ArenaRoom {
  // Declared ahead of `world`, whose constructor takes their addresses, so that they are destroyed
  // after it. An object of this type has to stay in place.
  orvek::SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  std::unique_ptr<orvek::World> world;

  // The rows are the only thing that differs between the two benchmarks using this room. They are
  // read through a reference while the file is built in this constructor, so a temporary list
  // passed by the caller is enough.
  explicit ArenaRoom(const std::vector<fixtures::EnemyEntry>& rows) {
    const std::uint32_t index = fixtures::kSampleEnemy22Room;
    const std::vector<fixtures::RoomSpawn> spawns = fixtures::sample_enemy22_spawns(index);
    fixtures::RoomDesc desc;
    // The first spawn places the camera, the model and the floors, so the fixture's list must not
    // be empty; the whole list goes into the file.
    desc.cameras.push_back(fixtures::sample_enemy22_camera(index, spawns[0].x, spawns[0].z));
    desc.spawns = spawns;
    desc.model = fixtures::sample_enemy22_room_model(index, spawns[0].x, spawns[0].z);
    desc.bundle = fixtures::stage_bundle(fixtures::sample_enemy05_textures());
    desc.add_sections = [&](fixtures::RoomFileBuilder& file) {
      fixtures::add_enemy_list(file, rows);
      fixtures::add_sample_room_world(file, index);
      fixtures::add_sample_enemy22_floors(file, index, spawns[0]);
    };
    // Build, decode, then hand over: the scene has to be read before the bytes are moved into the
    // World.
    orvek::Bytes bytes = fixtures::build_room_file(desc).bytes;
    const orvek::Scene scene = orvek::decode_room_scene(bytes);
    pose = scene.spawns.front();
    const std::string file = orvek::room_file_name(index);
    world = std::make_unique<orvek::World>(std::move(bytes), scene, &pose, &motion, &clock, nullptr,
                                           benchsupport::sample_disc().data, std::filesystem::path{},
                                           file.substr(0, file.size() - 4), 1);
    world->sp_flags = 0x7;
  }
};

// One ring-attack tick: the creature held at frame 40 of its ring attack,
// where the colour wave walks all six part lists and the arcs start.
void BM_En22RingAttackTick(benchmark::State& state) {
  ArenaRoom room(fixtures::sample_enemy22_groups(fixtures::kSampleEnemy22Room, 0, 0));
  orvek::World& world = *room.world;
  for (int warm = 0; warm < 4; ++warm) world.enemy_pass();
  // The creature's row leads the list, so it is taken from place 0. The pointer is fetched after
  // the warm passes, when the table is filled.
  ORVEK_ENEMY_WORK* w = world.enemy_table.ene[0];
  // The same pinning as ElectricAndBiters::hold_ring, written out here because the work belongs to
  // a World. It precedes each pass, since the pass itself moves the frame on.
  families_time_passes(state, [&world, w] {
    w->mode0 = 1, w->mode1 = 0, w->mode2 = 4, w->mode3 = 1;
    w->frm_no = 40 * 65536;
    w->ct0 = 0;
    world.enemy_pass();
  });
  state.counters["works"] = static_cast<double>(world.enemy_table.ene_n);
}
BENCHMARK(BM_En22RingAttackTick)->Iterations(1)->Unit(benchmark::kMillisecond);

// Two electric creatures and four biters in the arena around the player.
void BM_En22En26PassRealWorld(benchmark::State& state) {
  // Creatures at x 40 and 100 with z 60, biters at x 30, 55, 80 and 105 with z 90, as in the
  // scenario on constant doubles. Fields that aren't set keep the entry's defaults.
  std::vector<fixtures::EnemyEntry> rows;
  for (int k = 0; k < 2; ++k) {
    fixtures::EnemyEntry e;
    e.id = 22;
    e.x = 40.0f + 60.0f * static_cast<float>(k);
    e.z = 60.0f;
    rows.push_back(e);
  }
  for (int k = 0; k < 4; ++k) {
    fixtures::EnemyEntry e;
    e.id = 26;
    e.x = 30.0f + 25.0f * static_cast<float>(k);
    e.z = 90.0f;
    rows.push_back(e);
  }
  ArenaRoom room(rows);
  orvek::World& world = *room.world;
  for (int warm = 0; warm < 4; ++warm) world.enemy_pass();
  families_time_passes(state, [&world] { world.enemy_pass(); });
  state.counters["works"] = static_cast<double>(world.enemy_table.ene_n);
}
BENCHMARK(BM_En22En26PassRealWorld)->Iterations(1)->Unit(benchmark::kMillisecond);
// Two creatures under the sand on constant doubles: the plain one dying
// through frames 167 to 359 of motion 11, the rock variant bursting out
// through motion 1 with its sixteen rocks falling every pass.
struct SandCreatures {
  // Used by the callbacks for the table, the works, the records and the wall.
  static inline SandCreatures* current = nullptr;
  ORVEK_ENEMY_SERVICES services{};
  ORVEK_ZONZON_SERVICES shared{};
  ORVEK_EN02_SERVICES module{};
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_DISPATCH dispatch{};
  std::deque<ORVEK_ENEMY_WORK> works;
  std::deque<std::array<std::uint8_t, 176>> records;
  // One wall record serves all indices: the read and write doubles ignore the number, so whatever
  // was written last is what is read next.
  ORVEK_WALL wall{};
  int tick = 0;

  template <typename F>
  void put(int n, F* f) {
    module.slot[n] = reinterpret_cast<void (*)()>(f);
  }

  SandCreatures() {
    current = this;
    families_constant_services(services);
    // Motion 11 is given 360 frames and every other one 400, so the frames pass() sets, up to 358
    // for the dying creature, lie within the motion's length.
    services.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t m) { return m == 11 ? 360 : 400; };
    // Replaces the common double, which loops at 40 frames: there frame 200 would come back as 0
    // and the late frames of the long death couldn't be kept. At 400 both creatures' frames pass
    // through unchanged.
    services.gkSetMotion = [](ORVEK_ENEMY_WORK* w, std::int32_t step, std::int32_t) {
      w->frm_no = (w->frm_no + step) % (400 * 65536);
      return 0;
    };
    services.control_matrix = [](ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m) {
      orvek::matrix_unit(m);
      m[12] = w->px, m[13] = w->py + static_cast<float>(joint), m[14] = w->pz;
      return 1;
    };
    services.player_get = [](ORVEK_ENEMY_PLAYER* p) {
      *p = {};
      p->pz = 200.0f;  // out of reach: the strikes test and miss
      p->hp = 200;
      p->mode0 = 1;
      return 1;
    };
    services.gkEne_SetWeponAtr = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
    services.enemy_se_playing = [](std::int32_t, std::int32_t) { return 1; };
    services.enemy_se_ex = [](std::int32_t, const NJS_VECTOR*, std::int32_t, std::int32_t) {};
    services.vibration = [](std::int32_t code, std::int32_t) { return code; };
    services.mwal_add = [] { return 0; };
    services.mwal_read = [](std::int32_t, ORVEK_WALL* out) {
      *out = current->wall;
      return 1;
    };
    services.mwal_write = [](std::int32_t, const ORVEK_WALL* w) { current->wall = *w; };
    services.table_count = [] { return static_cast<std::int32_t>(current->table.ene_n); };
    services.table_work = [](std::int32_t i) { return i >= 0 && i < 128 ? current->table.ene[i] : nullptr; };
    services.world_alloc = [](std::uint32_t n) -> void* {
      // Requests over 176 bytes are refused, so the records of the creatures and their children
      // must fit one block.
      if (n > 176) return nullptr;
      auto& r = current->records.emplace_back();
      r.fill(0);
      return r.data();
    };
    shared.report = [](const char*) {};
    shared.set_dispatch_slot = [](std::int32_t id, ORVEK_ENEMY_ROUTINE r) {
      if (id >= 0 && id < 100) orvek_enemy_set_dispatch_slot(&current->dispatch, static_cast<std::uint32_t>(id), r);
    };
    // The capsule stands at z 200, the same place as in player_get; if one moves, the other has to
    // follow. There the strikes go through their tests but stay far from a hit, which the next
    // double confirms by answering 0.
    shared.player_joint_pair = [](ORVEK_ENEMY_CAPSULE* out) {
      *out = {{0, 0, 200}, {0, 20, 200}, 2.0f};
      return 1;
    };
    shared.sphere_hits_capsule = [](const NJS_VECTOR*, float, const NJS_VECTOR*, const NJS_VECTOR*, float) {
      return 0;
    };
    shared.enemy_se = [](std::int32_t, const NJS_VECTOR*, std::int32_t) {};
    // The child takes px and pz from its parent and keeps the height that the family asked for in
    // the spawn.
    put(0, +[](ORVEK_ENEMY_WORK* parent, const ORVEK_ENEMY_SPAWN* s, std::int32_t) -> ORVEK_ENEMY_WORK* {
      ORVEK_ENEMY_SPAWN spawn = *s;
      spawn.px = parent->px;
      spawn.pz = parent->pz;
      return orvek_enemy_register(&current->table, &current->works.emplace_back(), &spawn, 0, -1, &current->services);
    });
    put(1, +[](ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*, std::int32_t) -> std::int32_t { return 1; });
    put(2, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {});
    put(3, +[](std::int32_t* out) -> std::int32_t {
      *out = 0;
      return 1;
    });
    put(4, +[](std::uint32_t, std::uint32_t) {});
    put(5, +[](float, float, float) {});
    put(6, +[](ORVEK_ENEMY_WORK*, std::int32_t) {});
    put(7, +[](std::int32_t) -> std::int32_t { return 1; });
    put(8, +[](std::int32_t, float, float, ORVEK_WALL*, std::int32_t*) -> std::int32_t { return 0; });
    put(9, +[](std::int32_t, const NJS_VECTOR*, std::int32_t) {});
    put(10, +[](ORVEK_ENEMY_WORK*, std::int32_t) {});
    put(11, +[](std::uint32_t, const void*) -> std::int32_t { return 5; });
    put(12, +[](std::int32_t, std::uint32_t, const std::uint32_t*) {});
    put(13, +[](std::int32_t, std::uint32_t* out, NJS_VECTOR*, float, float) -> std::int32_t {
      *out = 0;
      return 1;
    });
    // Bound in the constructor as well, because the two control calls below already run family
    // code, which creates the children through slot 0. They are released again at the end, so
    // pass() always starts from an unbound state.
    orvek_zonzon_set_services(&shared);
    orvek_en02_set_services(&module);
    orvek_enemy_fill_dispatch(&dispatch);
    // Type 0 is registered first and stands at px 0, type 1 at px 60. pass() counts on this order
    // when it takes the dying one from place 0.
    for (std::uint16_t type = 0; type < 2; ++type) {
      ORVEK_ENEMY_SPAWN spawn{};
      spawn.flg = 1;
      spawn.id = 2;
      spawn.type = type;
      spawn.px = 60.0f * static_cast<float>(type);
      orvek_enemy_register(&table, &works.emplace_back(), &spawn, 0, type, &services);
    }
    orvek_enemy_control(&table, &dispatch, 0x2, &services);  // the inits and the children's
    // The second call lets the children made in the first one run their own first step, so pass()
    // finds their records and the rocks in place.
    orvek_enemy_control(&table, &dispatch, 0x2, &services);
    orvek_zonzon_set_services(nullptr);
    orvek_en02_set_services(nullptr);
  }
  ~SandCreatures() { current = nullptr; }

  // Puts both creatures back into their heaviest moments and runs one control pass. Nearly all
  // their state is written anew each time, so the passes cost much the same and differ only by the
  // frame chosen through tick.
  void pass() {
    orvek_zonzon_set_services(&shared);
    orvek_en02_set_services(&module);
    ORVEK_ENEMY_WORK* dying = table.ene[0];
    // Searched by id and type, since the children share the table and the place of the second
    // creature depends on the order in which works were entered.
    ORVEK_ENEMY_WORK* rising = nullptr;
    for (std::uint32_t i = 0; i < table.ene_n; ++i)
      if (table.ene[i] && table.ene[i]->id == 2 && table.ene[i]->type == 1) rising = table.ene[i];
    dying->mode0 = 4, dying->mode2 = 0, dying->mode3 = 1, dying->ct0 = 1000;
    // The frame runs from 167 at tick 0 to 167 + 191 = 358 at tick 191 and then begins again, so
    // the passes cover this whole stretch of the motion evenly.
    dying->mtn_no = 11, dying->frm_no = (167 + tick % 192) * 65536, dying->mtn_add = 0x10000;
    dying->flg &= ~0x100000u;
    rising->mode0 = 1, rising->mode1 = 0, rising->mode2 = 3, rising->mode3 = 3;
    // The same with a shorter cycle: 1 + tick % 24 gives the frames 1 to 24. The two cycles have
    // lengths 192 and 24, so the pair of frames repeats every 192 passes.
    rising->mtn_no = 1, rising->frm_no = (1 + tick % 24) * 65536, rising->mtn_add = 0x10000;
    rising->flg &= ~0x100000u;
    auto* e = static_cast<ORVEK_EN02*>(rising->exp0);
    // Every entry of the list is used without a null test, so all the rocks must have been made by
    // the control calls in the constructor.
    for (ORVEK_ENEMY_WORK* rock : e->felsen) {
      rock->mode0 = 1, rock->mode2 = 3, rock->mode3 = 2;
      // Each pass lifts the rocks back to 60 above the creature. A rock falls for a single tick
      // only and never comes to rest, so all of them stay in the costly falling step.
      rock->py = rising->py + 60.0f;
    }
    ++tick;
    orvek_enemy_control(&table, &dispatch, 0x2, &services);
    orvek_zonzon_set_services(nullptr);
    orvek_en02_set_services(nullptr);
  }
};

void BM_En02PassEnemyCodeAlone(benchmark::State& state) {
  SandCreatures sand;
  for (int warm = 0; warm < 4; ++warm) sand.pass();
  families_time_passes(state, [&] { sand.pass(); });
  // The children carry id 31. Their number after the run shows whether the pass really moved the
  // whole set and not just the two creatures.
  int children = 0;
  for (std::uint32_t i = 0; i < sand.table.ene_n; ++i) children += sand.table.ene[i] && sand.table.ene[i]->id == 31;
  state.counters["children"] = children;
}
BENCHMARK(BM_En02PassEnemyCodeAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

// Three family-06 flyers bursting with the leader holding the player.
struct BurstingFlyers {
  // Gives the callbacks access to the joints, the player, the table and the records.
  static inline BurstingFlyers* current = nullptr;
  ORVEK_ENEMY_SERVICES services{};
  ORVEK_ZONZON_SERVICES shared{};
  ORVEK_EN06_SERVICES module{};
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_DISPATCH dispatch{};
  std::deque<ORVEK_ENEMY_WORK> works;
  std::deque<std::array<std::uint8_t, sizeof(ORVEK_EN06)>> records;
  // One matrix for each of the 23 joints of the three flyers, stored flyer by flyer: joint j of
  // flyer k is at 23 * k + j, so joint 5 of the third one is at 51. The family reads and writes
  // them through slots 4 and 5.
  std::array<std::array<float, 16>, 23 * 3> joints{};
  ORVEK_ENEMY_PLAYER player{};
  std::vector<ORVEK_ENEMY_WORK*> flyers;
  int tick = 0;

  template <typename F>
  void put(int n, F* f) {
    module.slot[n] = reinterpret_cast<void (*)()>(f);
  }
  // Finds a joint's matrix by the flyer it belongs to. Works that aren't in `flyers`, such as the
  // broken parts, and joints outside 0 to 22 give null, which the two slot functions turn into a 0
  // for the caller.
  std::array<float, 16>* joint(const ORVEK_ENEMY_WORK* w, std::int32_t j) {
    for (std::size_t k = 0; k < flyers.size(); ++k)
      if (flyers[k] == w && j >= 0 && j < 23) return &joints[23 * k + static_cast<std::size_t>(j)];
    return nullptr;
  }

  BurstingFlyers() {
    current = this;
    families_constant_services(services);
    services.motion_channels = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 23; };
    services.motion_root_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, NJS_VECTOR* out) {
      *out = {0, 0, 0};
      return 1;
    };
    services.motion_second_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, NJS_VECTOR* out) {
      *out = {0, 0, 0};
      return 1;
    };
    services.window_node_position = [](ORVEK_ENEMY_WORK*, NJS_VECTOR* out) {
      *out = {0, 0, 0};
      return 1;
    };
    services.node_hide = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {};
    services.effect_model_version = [](std::int32_t, std::int32_t) {};
    services.gkEne03_Collision = [](ORVEK_ENEMY_WORK*) { return 0; };
    services.gkEne_SetWeponAtr = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
    services.gkEne_BloodPool = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, const void*) {};
    services.vibration = [](std::int32_t code, std::int32_t) { return code; };
    services.player_status_code = [] { return 0; };
    services.player_get = [](ORVEK_ENEMY_PLAYER* p) {
      *p = current->player;
      return 1;
    };
    // Writes are kept here, not dropped, so within a pass a later read sees what the holding flyer
    // wrote. pass() sets the fields of the hold again each time, so the changes don't add up.
    services.player_set = [](const ORVEK_ENEMY_PLAYER* p) { current->player = *p; };
    services.player_node_matrix = [](std::int32_t, float* m) {
      orvek::matrix_unit(m);
      m[13] = 10.0f;
      return 1;
    };
    // A floor at y 0 under everything.
    services.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR* a, NJS_VECTOR* b, NJS_VECTOR* n, std::uint32_t,
                                       std::int32_t, ORVEK_WALL* wall, std::int32_t*) {
      // A hit needs a start at or above 0 and an end below it. That also makes the divisor on the
      // next line greater than zero.
      if (!(a->y >= 0 && b->y < 0)) return 0;
      // The share of the segment above the floor: from y 6 to y -2 it is 6 / 8 = 0.75, and with x
      // going from 0 to 4 the hit lies at x 3. Unlike the simpler doubles this moves x and z too,
      // so a part that lands at a slant gets its true landing point.
      const float t = a->y / (a->y - b->y);
      *b = {a->x + t * (b->x - a->x), 0, a->z + t * (b->z - a->z)};
      *n = {0, 1, 0};
      if (wall) {
        *wall = ORVEK_WALL{};
        wall->flags = 1;
        wall->shape = 7;
      }
      return 1;
    };
    services.table_count = [] { return static_cast<std::int32_t>(current->table.ene_n); };
    services.table_work = [](std::int32_t i) { return i >= 0 && i < 128 ? current->table.ene[i] : nullptr; };
    services.world_alloc = [](std::uint32_t n) -> void* {
      // The blocks are as large as the flyer's own record, and a smaller request still takes a
      // whole one. Anything larger gets null.
      if (n > sizeof(ORVEK_EN06)) return nullptr;
      auto& r = current->records.emplace_back();
      r.fill(0);
      return r.data();
    };
    shared.report = [](const char*) {};
    shared.enemy_se = [](std::int32_t, const NJS_VECTOR*, std::int32_t) {};
    shared.gkSetEffectTb = [](const void*, const NJS_VECTOR*, ORVEK_ENEMY_REF, std::int32_t) { return 2; };
    shared.default_wall_height = [] { return 40.0f; };
    // Only px is taken from the parent; the other values, py and pz included, are those of the
    // spawn the family passed.
    put(0, +[](ORVEK_ENEMY_WORK* parent, const ORVEK_ENEMY_SPAWN* s) -> ORVEK_ENEMY_WORK* {
      ORVEK_ENEMY_SPAWN spawn = *s;
      spawn.px = parent->px;
      return orvek_enemy_register(&current->table, &current->works.emplace_back(), &spawn, 0, -1, &current->services);
    });
    put(1, +[](std::int32_t id, ORVEK_ENEMY_ROUTINE r) {
      orvek_enemy_set_dispatch_slot(&current->dispatch, static_cast<std::uint32_t>(id), r);
    });
    put(2, +[](ORVEK_ENEMY_WORK*, std::uint32_t, std::uint32_t) -> std::int32_t { return 1; });
    put(3, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t) -> std::int32_t { return 1; });
    // Copies 64 bytes, sixteen floats, out of the stored joint. Slot 5 below is the counterpart
    // that stores one, so a matrix written during a pass can be read back later in it.
    put(4, +[](ORVEK_ENEMY_WORK* w, std::int32_t j, float* m) -> std::int32_t {
      std::array<float, 16>* at = current->joint(w, j);
      if (!at) return 0;
      std::memcpy(m, at->data(), 64);
      return 1;
    });
    put(5, +[](ORVEK_ENEMY_WORK* w, std::int32_t j, const float* m) -> std::int32_t {
      std::array<float, 16>* at = current->joint(w, j);
      if (!at) return 0;
      std::memcpy(at->data(), m, 64);
      return 1;
    });
    put(6, +[](std::int32_t, std::int32_t* v, std::int32_t) -> std::int32_t {
      *v = 0;
      return 1;
    });
    put(7, +[](std::int32_t, std::uint32_t, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t)
             -> std::int32_t { return 3; });
    put(8, +[](std::int32_t, ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {});
    put(9, +[](NJS_VECTOR*, float, float) -> std::int32_t { return 0; });
    put(10, +[](ORVEK_ENEMY_WORK*, std::uint32_t) {});
    orvek_zonzon_set_services(&shared);
    orvek_en06_set_services(&module);
    orvek_enemy_fill_dispatch(&dispatch);
    // The flyers are 30 apart in px at py 20, and their pointers are collected in order, because
    // joint() derives the place in the matrix array from that order.
    for (int k = 0; k < 3; ++k) {
      ORVEK_ENEMY_SPAWN spawn{};
      spawn.flg = 1;
      spawn.id = 6;
      spawn.px = 30.0f * static_cast<float>(k);
      spawn.py = 20.0f;
      flyers.push_back(orvek_enemy_register(&table, &works.emplace_back(), &spawn, 0, k, &services));
    }
    orvek_enemy_control(&table, &dispatch, 0x2, &services);  // the inits and the parts'
    // A second control call, so that the parts created by the inits in the first one have had
    // their own init too; pass() casts and writes the records behind their exp0.
    orvek_enemy_control(&table, &dispatch, 0x2, &services);
    orvek_zonzon_set_services(nullptr);
    orvek_en06_set_services(nullptr);
  }
  ~BurstingFlyers() { current = nullptr; }

  // Sets the burst up anew and runs one control pass. All 36 parts are placed by hand each time,
  // so no pass depends on where the one before left them.
  void pass() {
    orvek_zonzon_set_services(&shared);
    orvek_en06_set_services(&module);
    // Even ticks have all parts in the air, odd ones have them on the ground. The two kinds of
    // pass alternate, so each makes up half of the samples, and the median falls between them if
    // their costs differ.
    const bool flight = tick % 2 == 0;
    for (std::size_t k = 0; k < flyers.size(); ++k) {
      ORVEK_ENEMY_WORK* f = flyers[k];
      f->mode0 = 4, f->mode2 = 3, f->mode3 = 0;
      auto* e = static_cast<ORVEK_EN06*>(f->exp0);
      for (int i = 0; i < 12; ++i) {
        ORVEK_ENEMY_WORK* part = e->frag[i];
        auto* pe = static_cast<ORVEK_EN06S*>(part->exp0);
        // The twelve parts use the last twelve joints of their flyer, 11 to 22: for flyer 1 and
        // part 3 the index is 23 + 11 + 3 = 37.
        std::array<float, 16>& m = joints[23 * k + 11 + static_cast<std::size_t>(i)];
        // The order counts: the unit matrix wipes what the last pass left, then come the turns,
        // and the translation is written last. Each part gets another angle about x, 3000 * i, so
        // they don't all lie in the same way.
        orvek::matrix_unit(m.data());
        orvek::matrix_rotate_x(m.data(), 3000 * i);
        orvek::matrix_rotate_z(m.data(), 2000);
        m[12] = f->px + static_cast<float>(i % 4);
        // At 6 a part is well clear of the floor at 0, at 0.2 it is just above it. mode3 and fflg
        // below must tell the same story as this height, so all three depend on `flight`.
        m[13] = flight ? 6.0f : 0.2f;
        m[14] = f->pz;
        part->mode3 = flight ? 0 : 2;
        part->flg |= 0x10;
        part->ct3 = 5;
        pe->fflg = flight ? 1 : 0;
        pe->nx = 0, pe->ny = 1, pe->nz = 0;
        pe->touch_pt = 1;
        // The work's position is copied from the matrix just built, so the two agree when the
        // control reads them.
        part->px = m[12], part->py = m[13], part->pz = m[14];
      }
    }
    // The leader holds the player in its hold motion.
    std::uint32_t* group = static_cast<std::uint32_t*>(flyers[0]->exp1);
    *group |= 1;
    // The player's hold is renewed as well, since player_set keeps what the family writes. The
    // frame 0x50000 is frame 5 without a fraction.
    player.mode0 = 4, player.mode1 = 0, player.mode2 = 0, player.mode3 = 1;
    player.frm_no = 0x50000;
    player.wk0 = 4;
    ++tick;
    orvek_enemy_control(&table, &dispatch, 0x2, &services);
    orvek_zonzon_set_services(nullptr);
    orvek_en06_set_services(nullptr);
  }
};

void BM_En06BurstPassEnemyCodeAlone(benchmark::State& state) {
  BurstingFlyers flyers;
  for (int warm = 0; warm < 4; ++warm) flyers.pass();
  families_time_passes(state, [&] { flyers.pass(); });
  // Counted by id 31 after the run; with twelve parts for each of the three flyers it should show
  // 36.
  int parts = 0;
  for (std::uint32_t i = 0; i < flyers.table.ene_n; ++i) parts += flyers.table.ene[i] && flyers.table.ene[i]->id == 31;
  state.counters["parts"] = parts;
}
BENCHMARK(BM_En06BurstPassEnemyCodeAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

// Two searchlights, a gunman and a crushing ceiling on constant doubles in a
// box room from -50 to 50 on x and z and 0 to 50 on y: the line test meets
// its six faces, the ground is at 0. The lights' effects, node angles and
// the trap's mobile wall live in small arrays; the player stands under the
// trap in the gunman's area, and its writes keep its hit points.
struct LightsGunmanTrap {
  // The callbacks reach the fixture through this pointer, mostly by way of room() below.
  static inline LightsGunmanTrap* current = nullptr;
  // One entry of a small lookup table with the key (work, node). A null work marks a free entry,
  // so no separate count is kept.
  struct NodeAngles {
    const ORVEK_ENEMY_WORK* work = nullptr;
    std::int32_t node = 0;
    std::int32_t angles[3] = {};
  };
  ORVEK_ENEMY_SERVICES services{};
  ORVEK_ZONZON_SERVICES shared{};
  ORVEK_EN11_SERVICES en11{};
  ORVEK_EN16_SERVICES en16{};
  ORVEK_EN25_SERVICES en25{};
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_DISPATCH dispatch{};
  std::deque<ORVEK_ENEMY_WORK> works;
  std::deque<std::array<std::uint8_t, 168>> records;
  std::array<ORVEK_EN11_LIGHT, 4> lights{};
  // The number of light slots given out, which is also the limit for reading and writing them: a
  // slot at or above it is refused.
  std::int32_t light_count = 0;
  std::array<NodeAngles, 8> nodes{};
  ORVEK_WALL trap_wall{};
  bool trap_wall_taken = false;
  // Four banks of system flags. The callbacks mask the bank number with 3, so any number they are
  // given falls on one of these.
  std::uint32_t flags[4] = {};
  ORVEK_EN16_LASER laser{2, 3, {0, 1.0f, 0}, {0, 1.0f, -50.0f}, nullptr};
  ORVEK_ENEMY_PLAYER player{};
  ORVEK_ENEMY_WORK* gunman = nullptr;
  ORVEK_ENEMY_WORK* trap = nullptr;
  // The player stored in the fixture always has hp 200, so a write with less means that this very
  // write took some away. That is what player_set counts, whatever the cause of the loss.
  int shots_taken = 0;  // player writes that lowered the hit points

  static LightsGunmanTrap& room() { return *current; }

  // The first face of the box the segment crosses; `to` becomes that point.
  static std::int32_t box_line(std::int32_t, const NJS_VECTOR* from, NJS_VECTOR* to, NJS_VECTOR* normal,
                               std::uint32_t, std::int32_t, ORVEK_WALL* wall, std::int32_t* number) {
    // Both ends are copied first: the hit is worked out from them while `to` is being overwritten.
    const float a[3] = {from->x, from->y, from->z}, b[3] = {to->x, to->y, to->z};
    const float faces[3][2] = {{-50.0f, 50.0f}, {0.0f, 50.0f}, {-50.0f, 50.0f}};
    // A hit lies between 0 and 1 along the segment, so 2 is greater than any of them and the first
    // one found is always taken.
    float best = 2.0f;
    int axis = -1;
    for (int k = 0; k < 3; ++k)
      for (const float f : faces[k]) {
        const float d = b[k] - a[k];
        // Skips a segment that runs parallel to the face and one whose ends lie on the same side
        // of it, where the product is positive. The first test also guards the division below. An
        // end exactly on the face gives a product of 0 and counts as a hit.
        if (d == 0.0f || (a[k] - f) * (b[k] - f) > 0.0f) continue;
        const float t = (f - a[k]) / d;
        // The nearest face wins. From (0, 25, 0) to (100, 25, 0) only the face at x 50 is crossed,
        // with t 0.5, which gives the point (50, 25, 0) on axis 0. The comparison is strict, so in
        // a corner the axis tested first is kept.
        if (t >= 0.0f && t < best) best = t, axis = k;
      }
    if (axis < 0) return 0;
    *to = {a[0] + best * (b[0] - a[0]), a[1] + best * (b[1] - a[1]), a[2] + best * (b[2] - a[2])};
    // The normal names the axis and has a positive sign for both faces of a pair: the floor and
    // the ceiling alike give (0, 1, 0).
    if (normal) *normal = {axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f};
    if (wall) *wall = ORVEK_WALL{}, wall->flags = 1, wall->width = wall->height = wall->depth = 100.0f;
    // Numbers 1, 2 and 3 stand for the x, y and z faces; the two faces of an axis share a number.
    if (number) *number = axis + 1;
    return 1;
  }
  // Gives the three angles kept for a node of a work, so that what slot 5 stores is what slot 4
  // reads later. An unknown pair claims the first free entry, whose angles start at zero.
  std::int32_t* angles_of(const ORVEK_ENEMY_WORK* w, std::int32_t node) {
    for (NodeAngles& n : nodes)
      if (n.work == w && n.node == node) return n.angles;
    // Runs only after the whole table has been searched for the pair. Taking a free entry during
    // the first loop could give the same node a second one.
    for (NodeAngles& n : nodes)
      if (!n.work) {
        n.work = w, n.node = node;
        return n.angles;
      }
    return nodes[0].angles;
  }

  LightsGunmanTrap() {
    current = this;
    families_constant_services(services);
    services.gkCollisionCheckLine = &box_line;
    services.ground_position = [](const NJS_VECTOR*) { return 0.0f; };
    services.gkEne03_Collision = [](ORVEK_ENEMY_WORK*) { return 0; };
    services.enemy_se_playing = [](std::int32_t, std::int32_t) { return 1; };
    // The bank number is masked to 0 to 3. The flags are shared by all the works of the room: one
    // sets a bit and another can read it in the same pass.
    services.system_flags = [](std::int32_t bank) { return room().flags[bank & 3]; };
    services.system_flags_or = [](std::int32_t bank, std::uint32_t bits) { room().flags[bank & 3] |= bits; };
    services.CallSystemSeBasic = [](std::uint32_t) {};
    services.vibration = [](std::int32_t code, std::int32_t) { return code; };
    services.gkEne_BloodPool = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, const void*) {};
    // The joint number is ignored. The height falls 3 per whole frame from 30 above the work, so
    // at frame 4 the point is 18 above py and at frame 10 level with it; that is how the trap's
    // block comes down on the player as its motion runs.
    services.control_matrix = [](ORVEK_ENEMY_WORK* w, std::int32_t, float* m) {
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      // The trap's block sinks with its drop frame.
      m[12] = w->px, m[13] = w->py + 30.0f - 3.0f * static_cast<float>(w->frm_no >> 16), m[14] = w->pz;
      return 1;
    };
    services.player_get = [](ORVEK_ENEMY_PLAYER* p) {
      *p = room().player;
      return 1;
    };
    services.player_set = [](const ORVEK_ENEMY_PLAYER* p) {
      // Must come before the record is stored and its hp refilled, because afterwards the loss
      // could no longer be seen.
      room().shots_taken += p->hp < 200;
      room().player = *p;
      // Refilled after every write, and mode0 is set to 1, so the player survives each shot and
      // each crush and the scene can repeat for the whole run.
      room().player.hp = 200;
      room().player.mode0 = 1;
    };
    services.player_node_matrix = [](std::int32_t, float* m) {
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[12] = room().player.px, m[13] = 10.0f, m[14] = room().player.pz;
      return 1;
    };
    // There is a single mobile wall, for the trap. The first request gets index 0 and later ones
    // -1; the read and write doubles accept only index 0 to match.
    services.mwal_add = [] {
      if (room().trap_wall_taken) return -1;
      room().trap_wall_taken = true;
      return 0;
    };
    services.mwal_read = [](std::int32_t i, ORVEK_WALL* out) {
      if (i != 0) return 0;
      *out = room().trap_wall;
      return 1;
    };
    services.mwal_write = [](std::int32_t i, const ORVEK_WALL* wall) {
      if (i == 0) room().trap_wall = *wall;
    };
    services.world_alloc = [](std::uint32_t) -> void* {
      auto& r = room().records.emplace_back();
      r.fill(0);
      return r.data();
    };
    shared.report = [](const char*) {};
    shared.subevent_set = [](std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*) {};
    // Each output is optional. The answer is the same every time: joint 3, the direction along +z
    // and the player's own place at height 10.
    shared.subevent_get = [](std::int32_t* joint, NJS_VECTOR* direction, NJS_VECTOR* position) {
      if (joint) *joint = 3;
      if (direction) *direction = {0, 0, 1.0f};
      if (position) *position = {room().player.px, 10.0f, room().player.pz};
      return 1;
    };
    // Takes over the pointer from `services`, so the assignment above has to come first.
    shared.player_node_matrix = services.player_node_matrix;
    shared.gkSetEffectTb = [](const void*, const NJS_VECTOR*, ORVEK_ENEMY_REF, std::int32_t) { return 2; };

    // Clears the bits of the mask and leaves the others: with 0xF in the bank, a mask of 0x3
    // leaves 0xC.
    en11.slot[0] = reinterpret_cast<void (*)()>(+[](std::int32_t bank, std::uint32_t mask) {
      room().flags[bank & 3] &= ~mask;
    });
    // Hands out the slots 0 to 3 in order and then -1. They are never given back, which is enough
    // for the two lights as long as each starts its effect a limited number of times.
    en11.slot[1] = reinterpret_cast<void (*)()>(+[](const void*, ORVEK_ENEMY_WORK*) {
      return room().light_count < 4 ? room().light_count++ : -1;
    });
    // Copies a light out. The slot must have been given out before; others answer 0 and leave the
    // output untouched. The write in slot 3 has the same limits, so a light finds on the next pass
    // what it stored on this one.
    en11.slot[2] = reinterpret_cast<void (*)()>(+[](std::int32_t slot, void* out) {
      if (slot < 0 || slot >= room().light_count) return 0;
      std::memcpy(out, &room().lights[static_cast<std::size_t>(slot)], sizeof(ORVEK_EN11_LIGHT));
      return 1;
    });
    en11.slot[3] = reinterpret_cast<void (*)()>(+[](std::int32_t slot, const void* in) {
      if (slot >= 0 && slot < room().light_count)
        std::memcpy(&room().lights[static_cast<std::size_t>(slot)], in, sizeof(ORVEK_EN11_LIGHT));
    });
    // Twelve bytes are the three 32-bit angles of the node. They are copied out, so a change takes
    // effect only when it is stored through slot 5.
    en11.slot[4] = reinterpret_cast<void (*)()>(+[](ORVEK_ENEMY_WORK* w, std::int32_t node, std::int32_t* out) {
      std::memcpy(out, room().angles_of(w, node), 12);
      return 1;
    });
    en11.slot[5] = reinterpret_cast<void (*)()>(+[](ORVEK_ENEMY_WORK* w, std::int32_t node, const std::int32_t* in) {
      std::memcpy(room().angles_of(w, node), in, 12);
      return 1;
    });
    en11.slot[6] = reinterpret_cast<void (*)()>(
        +[](ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t, std::uint32_t) { return 1; });
    en11.slot[7] = reinterpret_cast<void (*)()>(+[](std::int32_t, const NJS_VECTOR*, std::int32_t) {});

    en16.slot[0] = reinterpret_cast<void (*)()>(+[](ORVEK_ENEMY_WORK*) { return 6; });
    // The laser is one fixed record, whatever number is asked for, and its copy is handed out.
    // Slots 2 and 3 drop what they are given, so the beam looks the same to the gunman on every
    // pass.
    en16.slot[1] = reinterpret_cast<void (*)()>(+[](std::int32_t, void* out) {
      std::memcpy(out, &room().laser, sizeof room().laser);
      return 1;
    });
    en16.slot[2] = reinterpret_cast<void (*)()>(+[](std::int32_t, std::uint32_t) {});
    en16.slot[3] = reinterpret_cast<void (*)()>(+[](std::int32_t) {});
    en16.slot[4] = reinterpret_cast<void (*)()>(+[](std::int32_t, float, float, std::int32_t* out) {
      *out = 16;
      return 1;
    });
    en16.slot[5] = reinterpret_cast<void (*)()>(+[](const orvek::CollisionWall*, std::int32_t* out) {
      *out = 3;
      return 1;
    });
    en16.slot[6] = reinterpret_cast<void (*)()>(
        +[](const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t) { return 0; });
    en16.weapon13_word = 5;
    en16.slot_8 = reinterpret_cast<void (*)()>(
        +[](const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t) {});

    en25.slot[0] = reinterpret_cast<void (*)()>(+[](std::int32_t bank) { return room().flags[bank & 3]; });
    en25.slot[1] = reinterpret_cast<void (*)()>(+[](std::int32_t bank, std::uint32_t set, std::uint32_t clear) {
      std::uint32_t& word = room().flags[bank & 3];
      // Clearing comes before setting, so a bit named in both ends up set: with the word 0x6, set
      // 0x1 and clear 0x3, 0x6 becomes 0x4 and then 0x5.
      word = set | (word & ~clear);
      return 1;
    });

    orvek_enemy_fill_dispatch(&dispatch);
    player.hp = 200;
    player.mode0 = 1;
    // The trap's row below has the same 10 and 10 for x and z. The player must stay under it, or
    // the block would come down on empty floor.
    player.px = 10.0f, player.pz = 10.0f;
    // The ceiling light over the room's middle, the wall light on the wall
    // at x -50, the gunman on the far side facing the player, the trap over
    // the player.
    struct Row {
      std::uint8_t id;
      std::uint16_t type;
      float x, y, z;
      std::int16_t ay;
    };
    const Row rows[4] = {{11, 0, 0, 49.0f, 0, 0},
                         {11, 2, -49.0f, 25.0f, 0, 0},
                         {16, 1, 0, 20.0f, -45.0f, static_cast<std::int16_t>(-0x8000)},
                         {25, 0, 10.0f, 0, 10.0f, 0}};
    // Registers the rows in order and keeps the gunman and the trap for the benchmark, which
    // steers the one and watches the other. The pointers lead into the deque and stay valid.
    for (int k = 0; k < 4; ++k) {
      ORVEK_ENEMY_SPAWN spawn{};
      spawn.flg = 1;
      spawn.id = rows[k].id;
      spawn.type = rows[k].type;
      spawn.px = rows[k].x, spawn.py = rows[k].y, spawn.pz = rows[k].z;
      spawn.ay = rows[k].ay;
      ORVEK_ENEMY_WORK* w = &works.emplace_back();
      orvek_enemy_register(&table, w, &spawn, static_cast<std::uint64_t>(k), k, &services);
      if (rows[k].id == 16) gunman = w;
      if (rows[k].id == 25) trap = w;
    }
  }
  // Three families run in one control call, so their tables are all bound beside the shared one,
  // and released in the opposite order.
  void pass() {
    orvek_zonzon_set_services(&shared);
    orvek_en11_set_services(&en11);
    orvek_en16_set_services(&en16);
    orvek_en25_set_services(&en25);
    orvek_enemy_control(&table, &dispatch, 0x2, &services);
    orvek_en25_set_services(nullptr);
    orvek_en16_set_services(nullptr);
    orvek_en11_set_services(nullptr);
    orvek_zonzon_set_services(nullptr);
  }
};

void BM_En11En16En25PassEnemyCodeAlone(benchmark::State& state) {
  LightsGunmanTrap room;
  for (int warm = 0; warm < 60; ++warm) room.pass();
  int drops = 0, sweeping = 0;
  // The variant with a step in between is used so that putting the gunman back into his volley
  // costs the measured pass nothing.
  families_time_passes_between(
      state,
      [&room] {
        // A shot of the volley every pass.
        ORVEK_ENEMY_WORK* g = room.gunman;
        // Written before each pass, as a shot moves the gunman on to his next step. With it every
        // pass contains a shot, and the shots_taken counter can be held against the number of
        // passes.
        g->mode0 = 1, g->mode1 = 0, g->mode2 = 2, g->mode3 = 4;
        g->ct1 = 7;
      },
      [&] {
        room.pass();
        // Counted pass by pass, because the trap goes through a cycle: its state at the end of the
        // run says nothing about how often it dropped. The reads are inside the timing but are
        // few.
        drops += room.trap->mode2 == 1;
        // Each of the two lights adds 1 per pass while it is in one of these four states, so the
        // counter can reach 20,000 and not just 10,000.
        for (const ORVEK_ENEMY_WORK& w : room.works)
          sweeping += w.id == 11 && (w.mode2 == 1 || w.mode2 == 6 || w.mode2 == 4 || w.mode2 == 5);
      });
  state.counters["works"] = static_cast<double>(room.table.ene_n);
  state.counters["passes_trap_dropping"] = drops;
  state.counters["light_passes_sweeping"] = sweeping;
  // Read from the trap's own record after the run. It is there because the warm passes ran the
  // trap's init.
  state.counters["player_crushed"] = static_cast<const ORVEK_EN25*>(room.trap->exp0)->killed;
  state.counters["shots_taken"] = room.shots_taken;
}
BENCHMARK(BM_En11En16En25PassEnemyCodeAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

// RM_7140 with its two lights, a gunman of type 1 on the floor before the
// player and a crushing ceiling over the player's spawn.
struct LightsRoom {
  // The World gets the addresses of these three, so they stand before it and are destroyed after
  // it.
  orvek::SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  std::unique_ptr<orvek::World> world;

  LightsRoom() {
    const std::uint32_t index = fixtures::kSampleEnemy11Room;
    // Starts from the room's own works, the two lights, and adds the gunman and the trap at the
    // end. All rows must be in place before the room file is built below, since the callback reads
    // the list at that point.
    std::vector<fixtures::EnemyEntry> rows = fixtures::sample_enemy11_groups(index);
    fixtures::EnemyEntry gunman;
    gunman.id = 16;
    gunman.type = 1;
    gunman.y = 40.0f;
    gunman.z = -60.0f;
    gunman.angle = static_cast<std::int16_t>(-0x8000);  // facing the player (+z)
    rows.push_back(gunman);
    fixtures::RoomDesc desc;
    desc.cameras.push_back(fixtures::sample_enemy11_camera(index));
    desc.spawns = fixtures::sample_enemy11_spawns(index);
    fixtures::EnemyEntry trap;
    trap.id = 25;
    // The trap takes its place from the first spawn, so this has to follow the line that fills
    // desc.spawns, and that list must not be empty.
    trap.x = desc.spawns.front().x, trap.y = desc.spawns.front().y, trap.z = desc.spawns.front().z;
    rows.push_back(trap);
    desc.model = fixtures::sample_enemy11_room_model(index);
    desc.bundle = fixtures::stage_bundle(fixtures::sample_enemy05_textures());
    desc.add_sections = [&](fixtures::RoomFileBuilder& file) {
      fixtures::add_enemy_list(file, rows);
      fixtures::add_sample_room_world(file, index);
      fixtures::add_sample_enemy11_floors(file, index);
    };
    // The scene is read out of the bytes before the World takes them over by the move below.
    orvek::Bytes bytes = fixtures::build_room_file(desc).bytes;
    const orvek::Scene scene = orvek::decode_room_scene(bytes);
    pose = scene.spawns.front();
    const std::string file = orvek::room_file_name(index);
    world = std::make_unique<orvek::World>(std::move(bytes), scene, &pose, &motion, &clock, nullptr,
                                           benchsupport::sample_disc().data, std::filesystem::path{},
                                           file.substr(0, file.size() - 4), 1);
    world->sp_flags = 0xF;  // the lights and the laser add their draw records
  }
};

void BM_En11En16En25PassRealWorld(benchmark::State& state) {
  LightsRoom room;
  orvek::World& world = *room.world;
  // Longer than the four warm passes of most rooms, so that the lights and the trap are past their
  // start and in their normal cycle when the timing begins.
  for (int warm = 0; warm < 40; ++warm) world.enemy_pass();
  ORVEK_ENEMY_WORK* gunman = nullptr;
  for (std::uint32_t i = 0; i < world.enemy_table.ene_n; ++i)
    if (world.enemy_table.ene[i] && world.enemy_table.ene[i]->id == 16) gunman = world.enemy_table.ene[i];
  // Without the gunman the pinning below would write through a null pointer. The benchmark is
  // marked as failed and left before its timed loop starts.
  if (!gunman) {
    state.SkipWithError("no gunman");
    return;
  }
  // Here the writes that bring the gunman back to his shot are inside the timed callable, unlike
  // in the run on constant doubles; six stores are small beside a World pass.
  families_time_passes(state, [&world, gunman] {
    // A shot of the volley every pass.
    gunman->mode0 = 1, gunman->mode1 = 0, gunman->mode2 = 2, gunman->mode3 = 4;
    gunman->ct1 = 7;
    world.enemy_pass();
  });
  // Taken from the table after the last pass, so these are snapshots: how many lights and traps
  // are in mode0 1 at the end.
  int sweeping = 0, traps = 0;
  for (std::uint32_t i = 0; i < world.enemy_table.ene_n; ++i) {
    const ORVEK_ENEMY_WORK* w = world.enemy_table.ene[i];
    sweeping += w && w->id == 11 && w->mode0 == 1;
    traps += w && w->id == 25 && w->mode0 == 1;
  }
  state.counters["works"] = static_cast<double>(world.enemy_table.ene_n);
  state.counters["lights_active"] = sweeping;
  state.counters["traps_armed_or_cycling"] = traps;
}
BENCHMARK(BM_En11En16En25PassRealWorld)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// RM_7120 as the sample disc holds it: the axe wielder, its arm and second
// part, and its two props.
struct AxeRoom : benchsupport::DiscRoomWorld {
  AxeRoom() : DiscRoomWorld(fixtures::kSampleEnemy17Room) {}
  // The first work in the table with this id, or null. Several works may share an id, and then the
  // one entered first is given, so the result depends on the room's order.
  ORVEK_ENEMY_WORK* with_id(std::uint16_t id) const {
    for (std::uint32_t i = 0; i < world->enemy_table.ene_n; ++i)
      if (ORVEK_ENEMY_WORK* w = world->enemy_table.ene[i]; w && w->id == id) return w;
    return nullptr;
  }
};

// One pass with the wielder in its heavy walk (motion 15) past frame 7, its
// afterimages drawn every pass; between passes (untimed) the effect table
// is emptied, as the effect pass would retire the afterimages, so that
// every pass finds room for its seven.
void BM_En17AfterimagePassRealWorld(benchmark::State& state) {
  AxeRoom room;
  orvek::World& world = *room.world;
  for (int warm = 0; warm < 4; ++warm) world.enemy_pass();
  ORVEK_ENEMY_WORK* w = room.with_id(17);
  // SkipWithError returns nothing, so it can stand in the return statement of this void function:
  // the failure is noted and the timed loop isn't entered.
  if (!w) return state.SkipWithError("no axe wielder in RM_7120");
  std::uint64_t afterimages = 0;
  families_time_passes_between(
      state,
      [&world, &afterimages, w] {
        // Counts what the pass before has left in the effect table, so it must come before the
        // reset. The count runs one pass behind: the first call sees the last warm pass, and the
        // afterimages of the final timed pass aren't included.
        for (const orvek::EffectSlot& slot : world.eff) afterimages += slot.afterimage_on;
        world.reset_effect_slots();
        w->mode0 = 1, w->mode1 = 0, w->mode2 = 2, w->mode3 = 1;
        w->mtn_no = 15;
        // Frame 100 is well past frame 7, and it is set again before each pass, so the afterimages
        // are drawn every time however far the pass moves the motion.
        w->frm_no = 100 * 65536;
      },
      [&world] { world.enemy_pass(); });
  state.counters["works"] = static_cast<double>(world.enemy_table.ene_n);
  state.counters["afterimages_per_pass"] = static_cast<double>(afterimages) / kPasses;
}
BENCHMARK(BM_En17AfterimagePassRealWorld)->Iterations(1)->Unit(benchmark::kMillisecond);

// The arm's axe trail on its own: both six-point histories moved on and
// their two 20-point curves drawn from the arm's joint on the real World.
void BM_En17AxeTrailRealWorld(benchmark::State& state) {
  AxeRoom room;
  orvek::World& world = *room.world;
  for (int warm = 0; warm < 4; ++warm) world.enemy_pass();
  // The arm is looked up by id after the warm passes, when the wielder's init has made it. The
  // null test below covers a room without one.
  ORVEK_ENEMY_WORK* arm = room.with_id(31);
  if (!arm) return state.SkipWithError("no arm in RM_7120");
  // The routine is called directly and not through enemy_pass, so the World has to be bound for it
  // here. The scope must last for the whole timed run and is released at the end of the function.
  // Binding once keeps its cost out of the passes.
  orvek::BindScope scope{world};
  families_time_passes(state, [arm] { gkEne17_AxsCheck(arm); });
}
BENCHMARK(BM_En17AxeTrailRealWorld)->Iterations(1)->Unit(benchmark::kMillisecond);

namespace {

// ---- Family 15 ----

struct Striker {
  // Leads the callbacks to the player, the push, the tick and the record.
  static inline Striker* current = nullptr;
  ORVEK_ENEMY_SERVICES services{};
  ORVEK_ZONZON_SERVICES shared{};
  ORVEK_EN15_SERVICES module{};
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_DISPATCH dispatch{};
  std::deque<ORVEK_ENEMY_WORK> works;
  // One block is enough, as a single work is registered. Every request that fits gets this same
  // block, so a second work of the family would share it.
  std::array<std::uint8_t, 96> record{};
  ORVEK_EN15_PUSH push{};
  ORVEK_ENEMY_PLAYER player{};
  // Drives both the frame of the strike and the angle of the arm, so that consecutive passes see
  // different poses.
  int tick = 0;

  template <typename F>
  void put(int n, F* f) {
    module.slot[n] = reinterpret_cast<void (*)()>(f);
  }

  Striker() {
    current = this;
    families_constant_services(services);
    services.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 100; };
    services.motion_frame_count = [](std::int32_t, std::int32_t) { return 41; };
    // The motion stands still: strike_tick and flight_pass set the frame themselves before each
    // call, and nothing is to move it on in between.
    services.gkSetMotion = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) { return 0; };
    // The arm's joints 6 to 10 reach ahead of the work, turned a little more
    // each tick, so that every box sweeps.
    services.control_matrix = [](ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m) {
      // The arm turns 0.05 rad per tick and 0.02 rad more per joint: at tick 20, joint 10 has the
      // angle 1.0 + 0.2 = 1.2. After 40 ticks it jumps back to the start.
      const float a = 0.05f * static_cast<float>(current->tick % 40) + 0.02f * static_cast<float>(joint);
      orvek::matrix_unit(m);
      m[0] = m[10] = std::cos(a), m[2] = -std::sin(a), m[8] = std::sin(a);
      // A joint lies 4 times its number away from the work, 24 for joint 6 and 40 for joint 10, at
      // height 90, in the direction of the angle. The rotation above uses the same angle, so the
      // boxes point along the arm.
      m[12] = w->px - 4.0f * static_cast<float>(joint) * std::sin(a), m[13] = w->py + 90.0f,
      m[14] = w->pz - 4.0f * static_cast<float>(joint) * std::cos(a);
      return 1;
    };
    services.player_get = [](ORVEK_ENEMY_PLAYER* p) { return *p = current->player, 1; };
    services.player_set = [](const ORVEK_ENEMY_PLAYER* p) { current->player = *p; };
    services.vibration = [](std::int32_t code, std::int32_t) { return code; };
    // A size check stands before the fixed block is handed out; more than 96 bytes gets null.
    services.world_alloc = [](std::uint32_t n) -> void* {
      return n <= current->record.size() ? current->record.data() : nullptr;
    };
    shared.report = [](const char*) {};
    // The player's body just beside the arm's reach: every box is tested.
    shared.player_joint_pair = [](ORVEK_ENEMY_CAPSULE* out) {
      *out = {{30.0f, 0, -20.0f}, {30.0f, 116.0f, -20.0f}, 2.5f};
      return 1;
    };
    shared.player_joint_count = [] { return 20; };
    // The joints stand above each other, 5 apart, at the player's present place: joint 4 is 20
    // above py. It reads the stored player, so the body follows him when he is flung.
    shared.player_node_matrix = [](std::int32_t joint, float* m) {
      orvek::matrix_unit(m);
      m[12] = current->player.px, m[13] = current->player.py + 5.0f * static_cast<float>(joint),
      m[14] = current->player.pz;
      return 1;
    };
    shared.subevent_set = [](std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*) {};
    shared.voice = [](std::int32_t) {};
    // Slot 0 hands out the whole push record, while slot 1 below takes only its first 24 bytes
    // back; what lies behind them in the record isn't changed by a write.
    put(0, +[](void* out) -> std::int32_t { return std::memcpy(out, &current->push, sizeof current->push), 1; });
    put(1, +[](const void* in) { std::memcpy(&current->push, in, 24); });
    put(2, +[](ORVEK_ENEMY_PLAYER*, std::int32_t) -> std::int32_t { return 0; });
    put(3, +[](ORVEK_ENEMY_WORK*, std::int32_t) {});
    put(4, +[](ORVEK_ENEMY_WORK*, const std::uint8_t*, const NJS_VECTOR*, NJS_VECTOR* out) { *out = {}; });
    // The corners of the floor by number: 1 and 4 give x -1000 and 1000, 2 and 3 give z -1000 and
    // 1000, and any other number the origin. The floor is so wide that the flung player doesn't
    // reach its edge.
    put(5, +[](std::int32_t n, NJS_VECTOR* out) -> std::int32_t {
      *out = {n == 1 ? -1000.0f : n == 4 ? 1000.0f : 0, 0, n == 2 ? -1000.0f : n == 3 ? 1000.0f : 0};
      return 1;
    });
    put(6, +[](ORVEK_ENEMY_WORK*, std::int32_t) -> std::int32_t { return 1; });
    put(7, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) -> std::int32_t { return 1; });
    put(8, +[](std::int32_t* out) -> std::int32_t { return *out = 0, 1; });
    put(9, +[](std::int32_t) -> std::uint32_t { return 0; });
    put(10, +[](std::int32_t, std::uint32_t, std::uint32_t) -> std::int32_t { return 1; });
    put(11, +[](std::int32_t, std::int32_t) {});
    put(12, +[](std::uint32_t, const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t) -> std::int32_t {
      return 3;
    });
    put(13, +[](std::int32_t, ORVEK_ENEMY_WORK*, const void*) {});
    player.pz = -20.0f, player.hp = 200, player.mode0 = 1;
    orvek_zonzon_set_services(&shared);
    orvek_en15_set_services(&module);
    orvek_enemy_fill_dispatch(&dispatch);
    ORVEK_ENEMY_SPAWN spawn{};
    spawn.flg = 1;
    spawn.id = 15;
    orvek_enemy_register(&table, &works.emplace_back(), &spawn, 0, 0, &services);
    // Runs the work's init, which sets the exp0 record that ext() returns. It needs both tables
    // bound, hence the calls around it.
    orvek_enemy_control(&table, &dispatch, 0x2, &services);  // the init
    orvek_zonzon_set_services(nullptr);
    orvek_en15_set_services(nullptr);
  }
  ~Striker() { current = nullptr; }

  // The only registered work, always at place 0.
  ORVEK_ENEMY_WORK* work() { return table.ene[0]; }
  ORVEK_EN15* ext() { return static_cast<ORVEK_EN15*>(work()->exp0); }

  // A tick of motion 4 inside its hit frames (24 to 31), the player free.
  void strike_tick() {
    orvek_zonzon_set_services(&shared);
    orvek_en15_set_services(&module);
    ORVEK_ENEMY_WORK* w = work();
    w->mode0 = 1, w->mode1 = 4, w->mode2 = 0, w->ct3 = 0;
    // 24 + tick % 8 runs through the frames 24 to 31 and begins again, so every pass lies inside
    // the hit window and all its frames are covered evenly.
    w->mtn_no = 4, w->frm_no = (24 + tick % 8) * 65536;
    ext()->next_mtn = -1, ext()->ctl = 0;
    // Set again each tick, because the attack may write to the player. The place x 30, z -20 is
    // that of the capsule in player_joint_pair, and the two have to agree.
    player.pz = -20.0f, player.px = 30.0f, player.mode0 = 1;
    ++tick;
    gkEne15_Attack(w);
    orvek_zonzon_set_services(nullptr);
    orvek_en15_set_services(nullptr);
  }

  // A whole pass with the player flung high over a wide floor.
  void flight_pass() {
    orvek_zonzon_set_services(&shared);
    orvek_en15_set_services(&module);
    ORVEK_ENEMY_WORK* w = work();
    w->mode0 = 1, w->mode1 = 3, w->mode3 = 0, w->mtn_no = 1, w->frm_no = 10 * 65536;
    ext()->next_mtn = -1, ext()->ctl = 1;
    player.px = 10.0f, player.py = 500.0f, player.pz = 0, player.mtn_no = 14, player.mode0 = 5;
    push = {1.0f, 2.0f, -1.0f, 0, 0, 0, {}};
    ++tick;
    orvek_enemy_control(&table, &dispatch, 0x2, &services);
    orvek_zonzon_set_services(nullptr);
    orvek_en15_set_services(nullptr);
  }
};

void BM_En15StrikeTickEnemyCodeAlone(benchmark::State& state) {
  Striker striker;
  for (int warm = 0; warm < 4; ++warm) striker.strike_tick();
  families_time_passes(state, [&] { striker.strike_tick(); });
  // Shows whether the strikes missed as planned. strike_tick never refills hp, so a value below
  // 200 means that a box met the capsule and the run also timed hit handling.
  state.counters["player_hp"] = striker.player.hp;
}
BENCHMARK(BM_En15StrikeTickEnemyCodeAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_En15FlightPassEnemyCodeAlone(benchmark::State& state) {
  Striker striker;
  for (int warm = 0; warm < 4; ++warm) striker.flight_pass();
  // Pinning the flight is part of the callable and so of the figure; it is some twenty plain
  // writes.
  families_time_passes(state, [&] { striker.flight_pass(); });
}
BENCHMARK(BM_En15FlightPassEnemyCodeAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

// Three family-19 works and four family-29 works with their children on
// constant doubles: the player stands 9 ahead of the first giant, in its
// claws' reach; each pass the first holds the player in its sequence, the
// second rushes and the third runs its standing effects.
struct ActionFamilies {
  // The callbacks use it to reach the table, the works, the records, the walls and the tick.
  static inline ActionFamilies* current = nullptr;
  ORVEK_ENEMY_SERVICES services{};
  ORVEK_ZONZON_SERVICES shared{};
  ORVEK_EN19_SERVICES en19{};
  ORVEK_EN29_SERVICES en29{};
  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_DISPATCH dispatch{};
  std::deque<ORVEK_ENEMY_WORK> works;
  std::deque<std::array<std::uint8_t, 576>> records;
  // Four walls with the index masked by 3 in the read and write doubles, so any index that
  // mwal_add gives falls inside.
  std::array<ORVEK_WALL, 4> walls{};
  int tick = 0;

  // Takes the table as a parameter because this fixture fills two families' tables. The function's
  // type must be the one the family calls that slot with.
  template <typename Table, typename F>
  static void put(Table& t, int n, F* f) {
    t.slot[n] = reinterpret_cast<void (*)()>(f);
  }

  ActionFamilies() {
    current = this;
    families_constant_services(services);
    services.control_matrix = [](ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m) {
      orvek::matrix_unit(m);
      m[12] = w->px, m[13] = w->py + static_cast<float>(joint), m[14] = w->pz - 0.5f * static_cast<float>(joint);
      return 1;
    };
    services.player_get = [](ORVEK_ENEMY_PLAYER* p) {
      *p = {};
      p->pz = -9.0f;
      p->hp = 200;
      p->mode0 = 1;
      // The player's frame follows the tick, 0 to 39 and round again, so code that waits for a
      // certain frame of the hold meets it once in every 40 passes.
      p->frm_no = (current->tick % 40) * 65536;
      p->reach[0] = 2.5f;
      return 1;
    };
    services.player_node_matrix = [](std::int32_t, float* m) {
      orvek::matrix_unit(m);
      m[14] = -9.0f;
      return 1;
    };
    services.motion_frame_count = [](std::int32_t, std::int32_t) { return 40; };
    services.motion_root_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, NJS_VECTOR* out) {
      *out = {0, 72, 0};
      return 1;
    };
    services.motion_second_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t n, NJS_VECTOR* out) {
      *out = {0, 0, 0};
      // A negative key number answers 0, so a caller that steps backward past the first key is
      // told that there is none.
      return n >= 0 ? 1 : 0;
    };
    services.vibration = [](std::int32_t code, std::int32_t) { return code; };
    services.voice = [](std::int32_t) {};
    services.enemy_se_playing = [](std::int32_t, std::int32_t) { return 1; };
    services.enemy_push_apart = [](ORVEK_ENEMY_WORK*) { return 1; };
    services.system_flags = [](std::int32_t) { return 0x1u; };
    // The ground is wherever the point already is, so no work falls or climbs, and their heights
    // stay as they were set.
    services.ground_position = [](const NJS_VECTOR* p) { return p->y; };
    services.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR*, NJS_VECTOR*, std::uint32_t,
                                       std::int32_t, ORVEK_WALL*, std::int32_t*) { return 0; };
    services.mwal_add = [] {
      static std::int32_t next = 0;
      // Gives 0, 1, 2, 3 and then 0 again. The three giants alone therefore get walls of their
      // own.
      return next++ % 4;
    };
    services.mwal_read = [](std::int32_t i, ORVEK_WALL* out) {
      *out = current->walls[static_cast<std::size_t>(i & 3)];
      return 1;
    };
    services.mwal_write = [](std::int32_t i, const ORVEK_WALL* w) { current->walls[static_cast<std::size_t>(i & 3)] = *w; };
    services.world_alloc = [](std::uint32_t n) -> void* {
      if (n > 576) return nullptr;
      auto& r = current->records.emplace_back();
      r.fill(0);
      return r.data();
    };
    shared.report = [](const char*) {};
    // The capsule is at z -9, like the record in player_get and the node matrix, and has the same
    // 2.5 as the reach there. These places belong together and must be moved together.
    shared.player_joint_pair = [](ORVEK_ENEMY_CAPSULE* out) {
      *out = {{0, 0, -9}, {0, 20, -9}, 2.5f};
      return 1;
    };
    put(en19, 0, +[](std::int32_t* out) -> std::int32_t {
      *out = 0;
      return 1;
    });
    put(en19, 1, +[](std::uint32_t* out) -> std::int32_t {
      *out = 0;
      return 1;
    });
    put(en19, 2, +[](std::uint32_t, std::uint32_t) {});
    put(en19, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t, NJS_VECTOR* p, std::int32_t* a) -> std::int32_t {
      if (p) *p = {};
      if (a) a[0] = a[1] = a[2] = 0;
      return 1;
    });
    put(en19, 4, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {});
    put(en19, 5, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t) {});
    put(en19, 6, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t, std::uint32_t) -> std::int32_t { return 1; });
    // Makes up the flags of a motion frame. Bit 0x10 is on in the second half of each 20 frames,
    // and the lowest two bits alternate: frame 12 gives 0x12, frame 15 gives 0x11 and frame 5
    // gives 0x601. A run through the frames thus touches each of these branches without real
    // motion data.
    put(en19, 7, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t frame, std::int32_t* out) -> std::int32_t {
      *out = (frame % 20 > 10 ? 0x10 : 0) | (frame % 2 ? 0x1 : 0x2) | (frame == 5 ? 0x0600 : 0);
      return 1;
    });
    put(en19, 8, +[](ORVEK_ENEMY_WORK*, const std::uint8_t*, NJS_VECTOR* out) -> std::int32_t {
      *out = {0, 0, 0.2f};
      return 1;
    });
    put(en19, 9, +[](std::int32_t, float, float, ORVEK_WALL* out, std::int32_t*) -> std::int32_t {
      out->kind = 19;
      out->group1 = 0;
      return 1;
    });
    // Both output points are the player's place, so the giants get a direct way to him and no
    // search is timed.
    put(en19, 10, +[](const NJS_VECTOR*, NJS_VECTOR* a, NJS_VECTOR* b) -> std::int32_t {
      *a = {0, 0, -9};
      *b = *a;
      return 255;
    });
    put(en19, 11, +[](const NJS_VECTOR*) -> std::int32_t { return 255; });
    put(en19, 12, +[](NJS_VECTOR*, std::uint32_t, float, float, std::int32_t*) -> std::int32_t { return 0; });
    put(en19, 13, +[](NJS_VECTOR*, float, float) -> std::int32_t { return 0; });
    put(en19, 14, +[](std::uint32_t, float) {});
    put(en19, 15, +[](ORVEK_ENEMY_WORK*, std::int32_t) {});
    put(en19, 16, +[](std::uint32_t, const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t) -> std::int32_t {
      return 1;
    });
    put(en19, 17, +[](void*, std::int32_t, std::int32_t, std::int32_t, float, float) -> std::int32_t { return 1; });
    put(en19, 18, +[](const void*) -> std::int32_t { return 2; });
    put(en19, 19, +[](void*) -> std::int32_t { return 1; });
    put(en19, 20, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t part) -> std::int32_t { return part; });
    put(en19, 21, +[](std::int32_t, void* out) -> std::int32_t {
      orvek::matrix_unit(static_cast<float*>(out));
      return 1;
    });
    put(en19, 22, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::int32_t) -> std::int32_t { return 1; });
    put(en19, 23, +[](const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t) -> std::int32_t {
      return 1;
    });
    // Two slots with the same signature share one double; slots 7 and 8 of the other family do the
    // same below.
    for (int n : {24, 25})
      put(en19, n, +[](const void*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t) -> std::int32_t {
        return 1;
      });
    put(en29, 0, +[](std::uint32_t, std::uint32_t) {});
    put(en29, 1, +[](void*, std::int32_t, std::int32_t, std::int32_t, float, float) -> std::int32_t { return 1; });
    put(en29, 2, +[](std::int32_t, std::int32_t, std::int32_t, float) {});
    put(en29, 3, +[](std::int32_t, std::int32_t) {});
    put(en29, 4, +[](ORVEK_ENEMY_WORK* parent, const ORVEK_ENEMY_SPAWN* s) -> ORVEK_ENEMY_WORK* {
      ORVEK_ENEMY_SPAWN spawn = *s;
      spawn.px = parent->px;
      spawn.pz = parent->pz;
      return orvek_enemy_register(&current->table, &current->works.emplace_back(), &spawn, 0, -1, &current->services);
    });
    put(en29, 5, +[](ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*) -> std::int32_t { return 0; });
    put(en29, 6, +[](std::uint32_t, const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t) -> std::int32_t {
      return 1;
    });
    for (int n : {7, 8})
      put(en29, n, +[](const void*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t) -> std::int32_t {
        return 1;
      });
    put(en29, 9, +[](ORVEK_ENEMY_WORK*, std::int32_t) {});
    // The tables have to be in place for the two control calls at the end of this constructor,
    // which run the inits and make the children.
    bind();
    orvek_enemy_fill_dispatch(&dispatch);
    const float giants[3][2] = {{0, 0}, {-40, 20}, {40, 20}};
    // The giants are registered before anything else, one of each type, so they take the places 0
    // to 2 of the table. pass() relies on that when it picks the holder and the rusher.
    for (std::uint16_t type = 0; type < 3; ++type) {
      ORVEK_ENEMY_SPAWN spawn{};
      spawn.flg = 1;
      spawn.id = 19;
      spawn.type = type;
      spawn.px = giants[type][0];
      spawn.pz = giants[type][1];
      orvek_enemy_register(&table, &works.emplace_back(), &spawn, 0, type, &services);
    }
    // Four tentacles at px -12, -4, 4 and 12 in a line at pz -14, with the types 0, 2, 0, 2. Their
    // row index goes on after the three giants, from 3 to 6.
    for (std::uint16_t k = 0; k < 4; ++k) {
      ORVEK_ENEMY_SPAWN spawn{};
      spawn.flg = 1;
      spawn.id = 29;
      spawn.type = static_cast<std::uint16_t>(k % 2 ? 2 : 0);
      spawn.px = -12.0f + 8.0f * k;
      spawn.pz = -14.0f;
      orvek_enemy_register(&table, &works.emplace_back(), &spawn, 0, 3 + k, &services);
    }
    // After the first call the children exist, and after the second they have run their own first
    // step. The records behind exp0, which pass() casts, are there from then on.
    orvek_enemy_control(&table, &dispatch, 0x2, &services);  // the inits and the children
    orvek_enemy_control(&table, &dispatch, 0x2, &services);
    unbind();
  }
  ~ActionFamilies() { current = nullptr; }

  // Kept apart from pass() because the constructor needs the same binding. Each call must be
  // matched by unbind(), as the setters are global and a later fixture would otherwise find these
  // tables.
  void bind() {
    orvek_zonzon_set_services(&shared);
    orvek_en19_set_services(&en19);
    orvek_en29_set_services(&en29);
  }
  void unbind() {
    orvek_zonzon_set_services(nullptr);
    orvek_en19_set_services(nullptr);
    orvek_en29_set_services(nullptr);
  }

  // Steers two giants, then runs the control. The third needs no steering. The tick goes up before
  // the control, so the player's frame is already the new one when the works read it.
  void pass() {
    bind();
    auto* holder = static_cast<ORVEK_EN19_EXP0*>(table.ene[0]->exp0);
    holder->ply_flg |= 0x1;
    // The hold is a sequence of phases. When it has gone past 5 it is set back to 1, so it runs
    // round and round in place of ending.
    if (holder->ply_phase > 5) holder->ply_phase = 1;
    // The rusher's three state values are fixed before every pass, so it is always in the same
    // step of its rush. Place 1 of the table is the second giant.
    auto* rusher = static_cast<ORVEK_EN19_EXP0*>(table.ene[1]->exp0);
    rusher->brain_mode = 0, rusher->brain_state = 4, rusher->brain_step = 1;
    ++tick;
    orvek_enemy_control(&table, &dispatch, 0x2, &services);
    unbind();
  }
};

void BM_En19En29PassEnemyCodeAlone(benchmark::State& state) {
  ActionFamilies families;
  for (int warm = 0; warm < 4; ++warm) families.pass();
  families_time_passes(state, [&] { families.pass(); });
  // The segment children have id 29 like the tentacles themselves, and only type 8 tells them
  // apart.
  int children = 0;
  for (std::uint32_t i = 0; i < families.table.ene_n; ++i)
    children += families.table.ene[i] && families.table.ene[i]->id == 29 && families.table.ene[i]->type == 8;
  state.counters["children"] = children;
}
BENCHMARK(BM_En19En29PassEnemyCodeAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

// The action search over family 19's 50 records: every key of the table and
// as many absent ones, per lookup.
void BM_En19ActionSearch(benchmark::State& state) {
  // Measures the search by itself, without any fixture: it needs the family's record table and
  // nothing else.
  const action_table::ActionRecord* t = orvek_en19_actions();
  std::vector<std::pair<std::int32_t, std::int32_t>> keys;
  // A key holds `from` above the lowest eight bits and `to` in them: 0x0203 becomes the pair (2,
  // 3). The second entry changes both parts with an exclusive or, here to (3, 0), to get a pair
  // the table shouldn't know. The 50 must match the table's length and stands again in the search
  // call below.
  for (int i = 0; i < 50; ++i) {
    keys.emplace_back(t[i].key >> 8, t[i].key & 0xFF);
    keys.emplace_back((t[i].key >> 8) ^ 1, (t[i].key & 0xFF) ^ 3);
  }
  // With 100 keys this makes 2,000,000 searches per iteration. One search is far too short for the
  // clock, so the two readings stand around the whole block and the mean is worked out afterwards.
  constexpr int kRounds = 20000;
  std::size_t found = 0;
  double ns = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round)
      for (const auto& [from, to] : keys) {
        const action_table::Found f = action_table::search(t, 50, from, to);
        found += f.record != nullptr;
        // The result has to count as used, or the compiler could drop searches whose outcome isn't
        // needed.
        benchmark::DoNotOptimize(f);
      }
    ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["ns_per_search"] = ns / (static_cast<double>(kRounds) * static_cast<double>(keys.size()));
  // Serves as a check on the keys: 50 means that each listed pair was found and none of the
  // altered ones. A higher value means that some altered pair is itself in the table.
  state.counters["found_per_round"] = static_cast<double>(found) / kRounds;
}
BENCHMARK(BM_En19ActionSearch)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Expands to main, which runs the benchmarks registered above. It stands outside the unnamed
// namespace because main must be at global scope.
BENCHMARK_MAIN();
