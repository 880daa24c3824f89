// libFuzzer target: the enemy control over works made from the input. The
// bytes become up to 128 spawn records (any flags, id, type, floor, sub-kind,
// position and angle), a service table whose slots answer, fail or are
// missing by input bits, and per-tick pokes of mode bytes, counters and
// motion words; then 64 passes run. Besides the sub-players, a test family
// in a few dispatch slots calls the shared enemy routines with the work's own
// (poked) fields. Every third spawn is an enemy-01 work of any type and
// sub-kind, run with the family's context, callbacks (children from a pool),
// data record and record allocation present or missing by input bits, and
// the pokes also set its hit fields (damage per object, hit joint and
// direction, any weapon number, bands, the running damage and its timer) and
// its record's search, route, walk, stair and state words. The player record
// comes from the input too, and the family's sight, route, neck, motion and
// effect callbacks answer from the input (frame counts of 0 included). The
// family's children (head, arms, legs, cap, worm, bomb, scope, parent) take
// free slots of the table and run under their own ids, with their sub-part
// records; the pokes also set the player record's mode bytes, ply_id, flags,
// hit points, motion and link fields, and the children's modes and record
// words, so the grabs, the held player and every child state run on any
// values. Every third spawn after those is a family-05 work of any type,
// spawn byte and modes, with the family's module table present or missing
// by input bits and floor attribute records (owner 5, any subtype, steps,
// floor and room objects) read from the input. Every third spawn of the
// rest with flag 0x200 is a family-23 work or, with 0x400 too, one of its
// brood (id 24): the family's module table present or missing by input bits,
// its two body pieces made as table works that run under call function 31
// (gkEne03s, installed by the family), its climb-edge records from the input,
// and the pokes reach its record's surface, climb, wait and back words. The
// rest with flag 0x800 are family-04 works: its module table and every slot
// of it present or answering by input bits, its floor areas (owner 4, any
// kind and parameters) and room objects from the input, and the pokes write
// any bytes of its record. Those with flag 0x1000 instead are family-12
// works, bound to a module table whose slots are present and answer by
// input bits (its effect slots hand out and read effect views), the pokes
// write its record's numbers and drive its burning hand through the effect
// code's entry. Every third spawn after the first with flags 0x30000 and
// not 0x100 is a family-03 work of types 0 to 7: its module table present
// and answering by input bits, its leader, legs and small crawlers made as
// table works (the small crawlers, id 24, run with their own one-slot
// table), the wall records it climbs over and lands on from the input, and
// the pokes reach its record's surface, wall and timer words.
// Every third spawn from the second on whose flag word holds 7
// or 8 in its third byte (and not 0x100) is a family-07 swarm flyer or a
// family-08 wanderer of any type and modes: the line slot hands them face
// records of any kind, corner and size from the input, and the pokes write
// any bytes of a flyer's own record and of the swarm's shared one.
// Those with flag 0x2000 instead are family-09 works, on a
// module table whose slots are present and answer by input bits (a model of
// 24 nodes behind the node slots, the floor records as its areas), the data
// record bound or not, and the pokes write any bytes of its record.
// Those with flag 0x4000 (and none of 0x3A00) instead are axe wielders
// (family 17), with 0x20 too family-02 creatures, or, with 0x8000 too, the
// axe's props (54, or 55 with 0x40), on a module table whose slots
// answer by input bits; the wielders get their two records from the
// allocation service, their arms and second parts run after each pass, and
// the player record comes from the input.
// Every third spawn after the first whose third flag byte is 6 (and not
// 0x100) is an egg-laying flyer (family 06), one whose third byte is 0x27 a
// parasite egg (family 27): their module tables answer by input bits, the
// flyers' leader, broken parts (id 31) and eggs come from a pool and run
// after each pass, and the eggs read the floor records of the input as egg
// areas and the player's egg bits (stflg) from the player record. The
// table services list eight of the family-01 children, then the works of
// the input's table.
// The room's scripted objects (ids 0, 71, 56 and 20, from the spawns' own
// ids) meet four mobile walls, five room object records and the lifting
// machine's fields whose bytes come from the input, the machine's mode
// poked every pass, and the event flag, model row and effect slots answer
// by input bits.
// Every third spawn from the second on whose flag word holds 13 or 14 in its
// third byte (and not 0x100) is a hatch creature (family 13, its children and
// tentacle made as table works) or a tail creature (family 14, type 0 or 1),
// on module tables whose slots answer by input bits.
// Every third spawn from the second whose flag word holds 0x15 in its third
// byte (and not 0x100) is a family-21 biter of any type and modes, on a
// module table whose slots answer by input bits; with 0x0A there instead, a
// family-10 nest creature; both read the player record of the input.
// Every third spawn from the second on whose third flag byte is 0x18, 0x30
// or 0x53 (and not 0x100) is a hatch (family 18, any type up to 11), a small
// attacker (family 30) or a pulsing core (family 53); the first two hang on
// the last hatch creature before them, on the first work or on nothing by
// input bits, and the three module tables answer by input bits.
// The family-02 creatures are of any type: its module table's slots
// present and answering by input bits (children from the pool, the floor
// records as its warp floors, any wall push), on the scripted objects'
// mobile walls.
// Every third spawn from the third on with flag 0x10 (none of 0x7A00) and
// a top nibble of 13, 14 or 15 is a searchlight (family 11), a laser-sight
// gunman (16) or a crushing ceiling (25) of any type and modes: their module
// tables' slots present and answering by input bits, the light, node
// angles, laser (its wall a line hit of any bytes), floor area answer and
// flag words from the player bytes, on the scripted objects' mobile walls.
// Every third spawn from the third whose flag word holds none of 0x7A00
// and 15 in the low half of its fourth byte is a large striker (family
// 15), on a module table whose slots are present and answer by input bits:
// its push record and the room's five positions come from the 96 input
// bytes before the player record (any floats), the game flag words change
// as the slots ask, and the pokes write any bytes of its record.
// Only reports may come out:
// no crash, no undefined behaviour, nothing left bound.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

#include "assets/matrix.h"
#include "assets/saturate.h"
#include "bridge/en01_callbacks.h"
#include "bridge/en04_services.h"
#include "bridge/module_service_tables.h"
#include "bridge/enemy_services.h"
#include "bridge/zonzon_services.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_children.h"
#include "enemies/en01_data.h"
#include "enemies/en01_subparts.h"
#include "enemies/en03_family.h"
#include "enemies/en03s.h"
#include "enemies/en04.h"
#include "enemies/en09.h"
#include "enemies/en11.h"
#include "enemies/en02.h"
#include "enemies/en12.h"
#include "enemies/en13.h"
#include "enemies/en14.h"
#include "enemies/en53.h"
#include "enemies/zonzon_blood.h"
#include "enemies/en06.h"
#include "enemies/en16.h"
#include "enemies/en15.h"
#include "enemies/en17.h"
#include "enemies/en05.h"
#include "enemies/en07.h"
#include "enemies/en08.h"
#include "enemies/en19.h"
#include "enemies/en22.h"
#include "enemies/en29.h"
#include "enemies/en23.h"
#include "enemies/en24.h"
#include "enemies/en25.h"
#include "enemies/en26.h"
#include "enemies/en10.h"
#include "enemies/en21.h"
#include "enemies/en56.h"
#include "enemies/enemy_control.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_registration.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/subpl.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_motion.h"
#include "enemies/zonzon_sound.h"

namespace {

using orvek::NJS_VECTOR;

constexpr int kPasses = 64;
constexpr std::size_t kSpawnBytes = sizeof(ORVEK_ENEMY_SPAWN);

// Answers of the scripted services: bit set = the slot answers success.
std::uint64_t answers = 0;
std::uint32_t reports = 0;

bool answer(int bit) { return (answers >> (bit & 63)) & 1; }

ORVEK_ENEMY_PLAYER player{};
// The floor attribute records the shared table hands out.
std::array<ORVEK_WALL, 4> floor_records{};
// The scripted objects' world: mobile walls, room objects and the machine's fields.
std::array<ORVEK_WALL, 4> mobile_walls{};
std::array<ORVEK_EN56_OBJECT, 5> room_objects{};
struct MachineFields {
  NJS_VECTOR pos;
  std::int32_t md, flg, oidx;
} machine{};

// Children and extension records of the enemy-01 works of one input.
std::deque<ORVEK_ENEMY_WORK> children;
std::deque<EN01_EXP0> records;
std::deque<EN01_SUBPART> part_records;
// The family-05 records: 176 bytes, zeroed as the allocation service hands them out.
struct alignas(16) FuzzEn05Record {
  std::uint8_t bytes[kEn05RecordSize];
};
std::deque<FuzzEn05Record> en05_records;
// The family-04 records: 144 bytes.
struct alignas(16) FuzzEn04Record {
  std::uint8_t bytes[kEn04RecordSize];
};
std::deque<FuzzEn04Record> en04_records;
// The family-23 records: 480 bytes.
struct alignas(16) FuzzEn23Record {
  std::uint8_t bytes[sizeof(ORVEK_EN23_EXP)];
};
std::deque<FuzzEn23Record> en23_records;
// The family-03 records (464 bytes) and the small records of its group (12)
// and of family 24 (72).
struct alignas(16) FuzzEn03Record {
  std::uint8_t bytes[sizeof(ORVEK_EN03_EXP)];
};
std::deque<FuzzEn03Record> en03_records;
struct alignas(16) FuzzEn24Record {
  std::uint8_t bytes[sizeof(ORVEK_EN24_EXP)];
};
std::deque<FuzzEn24Record> en24_records;
// The wall records family 03 reads, from the input.
std::array<orvek::CompactWall, 4> en03_walls{};
// The family-26 records: 200 bytes (family 22's 176 are family 05's size).
struct alignas(16) FuzzEn26Record {
  std::uint8_t bytes[sizeof(ORVEK_EN26_EXP0)];
};
std::deque<FuzzEn26Record> en26_records;
// The family-21 records (24 bytes) and the family-10 ones (36).
struct alignas(16) FuzzEn21Record {
  std::uint8_t bytes[sizeof(ORVEK_EN21)];
};
std::deque<FuzzEn21Record> en21_records;
struct alignas(16) FuzzEn10Record {
  std::uint8_t bytes[sizeof(ORVEK_EN10)];
};
std::deque<FuzzEn10Record> en10_records;
// The family-17 records: the work's 88 bytes and the axe trail's 624.
struct alignas(16) FuzzEn17Record {
  std::uint8_t bytes[sizeof(ORVEK_EN17_WORK)];
};
struct alignas(16) FuzzEn17Trail {
  std::uint8_t bytes[sizeof(ORVEK_EN17_TRAIL)];
};
std::deque<FuzzEn17Record> en17_records;
std::deque<FuzzEn17Trail> en17_trails;
// Family 06's records: the flyer's, the group record and a broken part's.
struct alignas(16) FuzzEn06Record {
  std::uint8_t bytes[sizeof(ORVEK_EN06)];
};
std::deque<FuzzEn06Record> en06_records;
// The family-19 and family-29 records: 544 and 560 bytes.
struct alignas(16) FuzzEn19Record {
  std::uint8_t bytes[EN19_EXP0];
};
std::deque<FuzzEn19Record> en19_records;
struct alignas(16) FuzzEn29Record {
  std::uint8_t bytes[EN29_EXP0];
};
std::deque<FuzzEn29Record> en29_records;
// The records of families 11 (164 bytes), 16 (104) and 25 (12).
struct alignas(16) FuzzLightRecord {
  std::uint8_t bytes[sizeof(ORVEK_EN11)];
};
std::deque<FuzzLightRecord> light_records;
// Family 11's light, node angles and flag words, family 16's laser (its
// wall a line hit of any bytes) and family 25's flag words, from the input.
ORVEK_EN11_LIGHT fuzz_light{};
std::array<std::int32_t, 3> fuzz_angles{};
std::array<std::uint8_t, 40> fuzz_laser{};
std::array<std::uint8_t, 64> fuzz_line_hit{};
std::array<std::uint32_t, 4> fuzz_flag_words{};
// The family-15 records: 96 bytes.
struct alignas(16) FuzzEn15Record {
  std::uint8_t bytes[sizeof(ORVEK_EN15)];
};
std::deque<FuzzEn15Record> en15_records;
// Family 22's polygon lists: the player bytes of the input.
std::array<std::uint8_t, 128> en22_list{};
// The body pieces (the child of call function 31 that the crawling families
// start): their 212-byte records, their works and link records, and the
// object matrices of the model they break off, from the input.
struct alignas(16) FuzzPieceRecord {
  std::uint8_t bytes[kEn03sPieceBytes];
};
std::deque<FuzzPieceRecord> piece_records;
constexpr std::size_t kPieceLimit = 8;
constexpr std::int32_t kPieceObjects = 48;
std::array<std::array<float, 16>, kPieceObjects> piece_matrices{};
constexpr std::size_t kChildLimit = 96;
constexpr std::size_t kRecordLimit = 160;
// The table and dispatch of the input: children take free slots of it, and
// the family installs their routines in it.
ORVEK_ENEMY_TABLE* current_table = nullptr;
ORVEK_ENEMY_DISPATCH* current_dispatch = nullptr;

void register_child(ORVEK_ENEMY_WORK& child) {
  if (!current_table) return;
  for (std::uint32_t slot = 0; slot < 128; ++slot) {
    if (current_table->ene[slot]) continue;
    current_table->ene[slot] = &child;
    child.slot = static_cast<std::int32_t>(slot);
    if (current_table->ene_n <= slot) current_table->ene_n = slot + 1;
    return;
  }
}

void child_routine(std::int32_t id) {
  static constexpr ORVEK_ENEMY_ROUTINE kChildren[8] = {&gkEne01Head, &gkEne01Arm,  &gkEne01Leg,   &gkEne01Cap,
                                                       &gkEne01Worm, &gkEne01Bom, &gkEne01Scope, &gkEne01Parent};
  if (current_dispatch && id >= 31 && id <= 38)
    orvek_enemy_set_dispatch_slot(current_dispatch, static_cast<std::uint32_t>(id), kChildren[id - 31]);
}

void fill_family(ORVEK_EN01_CALLBACKS& c) {
  c = {};
  auto present = [](int bit) { return (answers >> (bit & 63)) & 1; };
  if (present(45)) c.create_child = [](ORVEK_ENEMY_WORK* owner, std::int32_t, std::int32_t) -> ORVEK_ENEMY_WORK* {
    if (children.size() >= kChildLimit) return nullptr;
    ORVEK_ENEMY_WORK& child = children.emplace_back();
    child.svc = owner->svc;
    child.flg = 0x81;
    register_child(child);
    return &child;
  };
  if (present(46)) c.gkEne_SetCallFunc = &child_routine;
  if (present(47)) c.enemy_bind_model_slot = [](ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*, std::int32_t) {};
  if (present(48)) c.model_colour = [](ORVEK_ENEMY_WORK*, std::uint32_t) {};
  if (present(49)) c.object_window_shift = [](ORVEK_ENEMY_WORK*, std::int32_t) {};
  if (present(50)) c.node_pose = [](ORVEK_ENEMY_WORK*, std::int32_t node, NJS_VECTOR* p, std::int32_t* a) {
    if (!answer(51) || node < 0 || node > 40) return 0;
    if (p) *p = {0.5f, static_cast<float>(node), 0.25f};
    if (a)
      for (int i = 0; i < 3; ++i) a[i] = node * 700 * (i + 1);
    return 1;
  };
  if (present(52)) c.stair_area_ahead = [](ORVEK_ENEMY_WORK* w, float, ORVEK_WALL* out, std::int32_t* n) {
    *out = {};
    out->kind = static_cast<std::uint8_t>(w->ct0);
    out->group2 = static_cast<std::uint8_t>(w->ct1);
    *n = w->ct2;
    return answer(53) ? 1 : 0;
  };
  if (present(54)) c.floor_find_shape3 = [](std::int32_t, float, float, ORVEK_WALL* out) {
    *out = {};
    out->kind = 2;
    return answer(55) ? 1 : 0;
  };
  if (present(56)) c.gkCheckWater = [](const NJS_VECTOR*) -> std::uint8_t { return answer(57) ? 1 : 0; };
  // The damage path: the shared damage sum, effects and the speed step.
  if (present(58)) c.gkEne_CalcDamage = &gkEne_CalcDamage;
  if (present(59)) c.gkSetEffectTb = [](const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t) {
    return answer(60) ? 3 : -1;
  };
  if (present(40)) c.effect_slot_write2 = [](std::int32_t, std::uint32_t, const void*) {};
  if (present(39)) c.gkAddSpeed = [](ORVEK_ENEMY_WORK* w, std::int32_t) { w->px += w->spd; };
  if (present(38)) c.line_hits_round_walls = [](const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR* out) {
    out->y = 4.0f;
    return 1;
  };
  if (present(37)) c.floor_find_shape2 = [](const NJS_VECTOR*, std::int32_t f, std::int32_t, std::int32_t,
                                            ORVEK_WALL* out) {
    *out = {};
    out->group2 = static_cast<std::uint8_t>(f);
    return answer(36) ? 1 : 0;
  };
  if (present(35)) c.gkEne_SetSanEffect = [](ORVEK_ENEMY_WORK*, std::int32_t, const void*) { return 0; };
  if (present(34)) c.blood_pool = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, const void*, std::int32_t) {
    return 1;
  };
  // The move states' services: answers and sightings follow the player's
  // frame word, so that they change from pass to pass with the pokes.
  if (present(0)) c.node_angle = [](ORVEK_ENEMY_WORK* w, std::int32_t node, std::int32_t axis) {
    // Wrapping arithmetic: the poked counters take any value.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(w->ct0) * static_cast<std::uint32_t>(node + 1) +
                                     static_cast<std::uint32_t>(axis));
  };
  if (present(1)) c.node_set_angle = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t) {};
  if (present(2)) c.view_cone_angle = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, std::int32_t,
                                         std::int32_t* out) {
    *out = (player.frm_no & 1) ? 0 : -1;
    return answer(3) ? 1 : 0;
  };
  if (present(4)) c.zone_of_point = [](const NJS_VECTOR*) { return player.frm_no & 0xFF; };
  if (present(5)) c.route_next_zone = [](const NJS_VECTOR*, const NJS_VECTOR* to, NJS_VECTOR* out) {
    *out = *to;
    return (player.frm_no >> 8) & 0xFF;
  };
  if (present(6)) c.floor_find_shape2_test = [](const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t) {
    return answer(7) ? 1 : 0;
  };
  if (present(8)) c.gkCalcFixOffset = [](ORVEK_ENEMY_WORK*, const std::uint8_t*, const NJS_VECTOR*, NJS_VECTOR* out) {
    *out = {0.25f, 0.0f, -0.25f};
  };
  if (present(9)) c.map_motion_frame = [](std::int32_t old_count, std::int32_t new_count, std::int32_t frame) {
    // A frame count of 0 must never get here.
    if (old_count == 0 || new_count == 0) std::abort();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(frame >> 16) % static_cast<std::uint32_t>(new_count));
  };
  if (present(10)) c.gkAddSpeed = [](ORVEK_ENEMY_WORK* w, std::int32_t) { w->px += w->spd; };
  if (present(11)) c.node_clear_xz = [](ORVEK_ENEMY_WORK*, std::int32_t) {};
  if (present(12)) c.gkEne_GetTranslateMtn = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {};
  if (present(13)) c.node_set_position = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
  if (present(14)) c.gkEne_SetBlood4 = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, std::int32_t,
                                          std::int32_t) {};
  if (present(15)) c.gkEne_SetNikuhenEffect2 = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, std::int32_t,
                                                  std::int32_t) {};
  if (present(16)) c.gkSetEffectTb = [](const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t) {
    return answer(17) ? 4 : -1;
  };
  if (present(18)) c.effect_slot_write2 = [](std::int32_t, std::uint32_t, const void*) {};
  if (present(19)) c.player_joint_pair = [](ORVEK_ENEMY_CAPSULE* out) {
    *out = {};
    return answer(20) ? 1 : 0;
  };
  // The grabs' and the children's services.
  if (present(21)) c.player_push_offset = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, const float* row,
                                             NJS_VECTOR* out) {
    *out = {row ? row[0] : 0.0f, 0.0f, row ? row[1] : 0.0f};
    return answer(22) ? 1 : 0;
  };
  if (present(23)) c.game_hook = [](std::int32_t code, std::int32_t, std::int32_t) { return code; };
  if (present(24)) c.player_set_motion = [](ORVEK_ENEMY_PLAYER* p, std::int32_t) { return p->mtn_no & 1; };
  if (present(25)) c.player_extension_float = [](std::uint32_t, float) {};
  if (present(26)) c.wall_hit_reflect = [](NJS_VECTOR* p, std::uint32_t, float, float, std::int32_t* a,
                                           ORVEK_WALL* out) {
    if (!answer(27) || !(p->y < 0.0f)) return 0;
    p->y = 0.0f;
    *a = -*a;
    *out = {};
    out->attribute = answer(28) ? 7 : 1;
    return 1;
  };
  if (present(29)) c.wall_hit_compact = [](const NJS_VECTOR* p, std::uint32_t, float, float, ORVEK_WALL* out) {
    *out = {};
    out->attribute = 7;
    return p->y < 1.0f ? 1 : 0;
  };
  if (present(30)) c.joint_matrix_copy = [](ORVEK_ENEMY_WORK*, std::int32_t joint, const float*) {
    return answer(31) && joint >= 0 && joint <= 40 ? 1 : 0;
  };
  if (present(32)) c.joint_flags_or = [](ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t) {};
  if (present(33)) c.work_matrix = [](ORVEK_ENEMY_WORK* w, float* m) {
    std::memcpy(m, w->mtx, sizeof w->mtx);
    return 1;
  };
  if (present(41)) c.link_to_player = [](ORVEK_ENEMY_WORK*, std::int32_t) { return answer(42) ? 1 : 0; };
  if (present(43)) c.player_matrix = [](float* m) {
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    m[12] = player.px;
    m[14] = player.pz;
    return answer(44) ? 1 : 0;
  };
  if (present(61)) c.player_control_node_clear = [](std::int32_t) {};
  if (present(62)) c.gkEne_SetBlood3 = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*,
                                          std::int32_t, std::int32_t, std::int32_t, std::int32_t) {};
  if (present(63)) c.gkEne_SetBlood2 = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, std::int32_t) {};
  if (present(57)) c.gkEne_SetNikuhenEffect = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*,
                                                 const NJS_VECTOR*, std::int32_t) {};
  if (present(55)) c.ground_effect = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, float, std::int32_t,
                                        std::int32_t) -> std::uint8_t { return 0; };
}

void family(ORVEK_ENEMY_WORK* w) {
  const NJS_VECTOR point{static_cast<float>(w->ct0), static_cast<float>(w->ct1), static_cast<float>(w->ct2)};
  gkEne_TurnToward(w, &point, w->ct3);
  gkEne_GetTurnDir(w, &point, w->ct3);
  gkEne_CheckDirRange(w, point.x, point.z, w->ct1);
  gkEne_GetTurnToward(w, point.x, point.z, w->ct2);
  NJS_VECTOR v = point;
  gkEne_InAngleCone(&v, w->ay, w->ct1);
  gkEne_GetDirQuadrant(&point, w->ay);
  gkEne_IsHitFromBehind(w);
  static const NJS_VECTOR table[4] = {{0, 0, -1}, {0, 1, -2}, {1, 0, -1}, {0, 0, 0}};
  gkEne_AddNullTrans({w, w->mode2 & 1, 0}, table, 4);
  gkEne_AddNullTransDir({w, w->mode2 & 2, 0}, w->ct1, table, w->mode3 % 5);
  gkEne_ApplyRootOffset(w, w->ct1, w->mode2);
  gkEne_ChangeMotion(w, w->ct2, w->ct3, w->mode3);
  const P_WORK keys[3] = {{w->ct0, 1.0f}, {w->ct1, w->px}, {w->ct2, w->pz}};
  gkEne_InterpKey(keys, w->mode1 % 4, w->ct3);
  const std::uint8_t chain[4] = {static_cast<std::uint8_t>(w->mode0), static_cast<std::uint8_t>(w->mode1),
                                 static_cast<std::uint8_t>(w->mode2), 255};
  NJS_VECTOR out{};
  gkEne_CalcChainPos(w, chain, &out);
  float m[16] = {};
  const std::int32_t nodes[2] = {w->ct0, w->ct1};
  gkEne_CalcNodePos(w, m, &out, nodes, w->mode3 % 3, w->mode2);
  gkEne_CallSE(w, &point, w->ct0);
  gkEne_CallSEEx(w, &point, w->ct0, w->ct1);
  gkEne21_PlaySE(w, w->ct1);
  gkEne24_PlaySE(w, w->ct2);
  gkEne_CallEffectSE(&point, w->ct3);
  gkEne_PlayerVoice(w, w->ct0);
  gkEne_CallPlayerVoice(w->ct1);
  gkEne_SetVibration(w->ct2);
  gkEne_Rand(w->ct3);
  gkEne24_Rand(w);
  gkEne_Event(w);
}

void fill_services(ORVEK_ENEMY_SERVICES& e, ORVEK_ZONZON_SERVICES& z) {
  e = {};
  z = {};
  // Each slot is present when its bit of the low word is set; a present
  // slot answers success when its bit of the high word is set.
  auto present = [](int bit) { return (answers >> (bit & 31)) & 1; };
  if (present(0)) e.report = [](const char*) { ++reports; };
  if (present(1)) e.random = [] { return answer(33) ? 0x7FFFFFFF : 12345; };
  if (present(2)) e.floor_height = [](std::int32_t j) { return answer(34) ? static_cast<float>(j) : -std::numeric_limits<float>::infinity(); };
  if (present(3)) e.object_count = [](ORVEK_ENEMY_WORK*) { return answer(35) ? 100 : -5; };
  if (present(4)) e.gkSetMotion = [](ORVEK_ENEMY_WORK* w, std::int32_t step, std::int32_t) {
    w->frm_no = static_cast<std::int32_t>(static_cast<std::uint32_t>(w->frm_no) + static_cast<std::uint32_t>(step));
    return answer(36) ? 0 : -1;
  };
  if (present(5)) e.gkCalcModel = [](ORVEK_ENEMY_WORK*) {};
  if (present(6)) e.motion_root_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t frame, NJS_VECTOR* out) {
    if (!answer(37)) return 0;
    *out = {static_cast<float>(frame), 0.5f, -static_cast<float>(frame)};
    return 1;
  };
  if (present(7)) e.enemy_se = [](std::int32_t, const NJS_VECTOR*, std::int32_t) {};
  if (present(8)) e.enemy_se_ex = [](std::int32_t, const NJS_VECTOR*, std::int32_t, std::int32_t) {};
  if (present(9)) e.voice = [](std::int32_t) {};
  if (present(10)) e.table_current = [] { return 3; };
  if (present(11))
    e.player_offset_clear = [](ORVEK_ENEMY_TABLE*, ORVEK_ENEMY_DISPATCH*, std::uint32_t, ORVEK_ENEMY_SERVICES*) {};
  if (present(12)) e.choose_target = [](ORVEK_ENEMY_WORK*) {};
  if (present(13)) e.gkControlMask = [](ORVEK_ENEMY_WORK*) {};
  static std::uint32_t player_flags = 0;
  player_flags = answer(38) ? 0x1000000 : 0;
  if (present(14)) e.player_flag_word = &player_flags;
  if (present(15)) e.gkEne_Event = &gkEne_Event;
  if (present(23)) e.world_alloc = [](std::uint32_t n) -> void* {
    if (records.size() + part_records.size() + en05_records.size() + piece_records.size() + en23_records.size() +
            en04_records.size() + en03_records.size() + en24_records.size() + en26_records.size() +
            en17_records.size() + en17_trails.size() + en06_records.size() + light_records.size() + en21_records.size() +
                en10_records.size() + en15_records.size() + en19_records.size() + en29_records.size() >=
        kRecordLimit)
      return nullptr;
    if (n == sizeof(ORVEK_EN03_EXP)) return en03_records.emplace_back().bytes;
    if (n == sizeof(ORVEK_EN03_GROUP) || n == sizeof(ORVEK_EN24_EXP)) return en24_records.emplace_back().bytes;
    if (n == sizeof(EN01_EXP0)) return &records.emplace_back();
    if (n == kEn05RecordSize) return en05_records.emplace_back().bytes;
    if (n == kEn04RecordSize) return en04_records.emplace_back().bytes;
    if (n == sizeof(ORVEK_EN23_EXP)) return en23_records.emplace_back().bytes;
    if (n == sizeof(ORVEK_EN26_EXP0)) return en26_records.emplace_back().bytes;
    if (n == sizeof(ORVEK_EN17_WORK)) return en17_records.emplace_back().bytes;
    if (n == sizeof(ORVEK_EN17_TRAIL)) return en17_trails.emplace_back().bytes;
    if (n == sizeof(ORVEK_EN11) || n == sizeof(ORVEK_EN16) || n == sizeof(ORVEK_EN25))
      return light_records.emplace_back().bytes;
    if (n == EN19_EXP0) return en19_records.emplace_back().bytes;
    if (n == EN29_EXP0) return en29_records.emplace_back().bytes;
    if (n == sizeof(ORVEK_EN21)) return en21_records.emplace_back().bytes;
    if (n == sizeof(ORVEK_EN10)) return en10_records.emplace_back().bytes;
    if (n == kEn03sPieceBytes) return piece_records.emplace_back().bytes;
    if (n == sizeof(ORVEK_EN06) || n == 12 || n == sizeof(ORVEK_EN06S)) return en06_records.emplace_back().bytes;
    if (n == sizeof(ORVEK_EN15)) return en15_records.emplace_back().bytes;
    // The children's records: 136 bytes, the head's 56.
    if (n == kEn01SubpartBytes || n == kEn01HeadRecordBytes) return &part_records.emplace_back();
    return nullptr;
  };
  if (present(21)) e.player_status_code = [] { return static_cast<std::int32_t>(player.frm_no & 7); };
  if (present(22)) e.motion_frame_count = [](std::int32_t m, std::int32_t) { return answer(45) ? (m & 0x3F) : 0; };
  if (present(23)) e.spawn_explosion = [](const NJS_VECTOR*) { return 0; };
  if (present(24)) e.ground_position = [](const NJS_VECTOR* p) { return p->y - 1.0f; };
  if (present(24)) e.control_matrix = [](ORVEK_ENEMY_WORK*, std::int32_t joint, float* m) {
    if (!answer(58) || joint < 0 || joint > 40) return 0;
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    m[13] = static_cast<float>(joint);
    return 1;
  };
  // Eight children first, then the works of the input's table (a family
  // that looks for its own works in the table finds them there).
  if (present(25)) e.table_count = [] {
    return 8 + (current_table ? static_cast<std::int32_t>(std::min<std::uint32_t>(current_table->ene_n, 120)) : 0);
  };
  if (present(26)) e.table_work = [](std::int32_t i) -> ORVEK_ENEMY_WORK* {
    if (i >= 8) {
      const auto k = static_cast<std::uint32_t>(i - 8);
      return current_table && k < current_table->ene_n && k < 128 ? current_table->ene[k] : nullptr;
    }
    return static_cast<std::size_t>(i) < children.size() ? &children[static_cast<std::size_t>(i)] : nullptr;
  };
  if (present(27)) e.player_get = [](ORVEK_ENEMY_PLAYER* s) {
    if (!answer(59)) return 0;
    *s = player;
    return 1;
  };
  if (present(28)) e.player_node_matrix = [](std::int32_t, float* m) {
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    return answer(60) ? 1 : 0;
  };
  if (present(29)) e.system_flags = [](std::int32_t) -> std::uint32_t { return answer(61) ? 0x140 : 0; };
  if (present(30)) e.enemy_push_apart = [](ORVEK_ENEMY_WORK* w) { return w ? 1 : 0; };
  if (present(31)) e.gkSetUseKaidanFlag = [](std::int32_t, std::int32_t) {};
  if (present(21)) e.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t m) { return answer(21) ? (m & 0x7F) : 0; };
  if (present(22)) e.vibration = [](std::int32_t code, std::int32_t) { return code; };
  if (present(20)) e.player_set = [](const ORVEK_ENEMY_PLAYER* s) { player = *s; };
  if (present(19)) e.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR*, NJS_VECTOR* hit,
                                               std::uint32_t, std::int32_t, ORVEK_WALL* wall, std::int32_t*) {
    // Both outs may be null, as the service allows.
    if (hit) *hit = {0.0f, answer(18) ? 0.0f : -1.0f, answer(18) ? 1.0f : 0.0f};
    if (wall) {
      // A face of any kind, corner and size, from the player record's bytes.
      const auto* b = reinterpret_cast<const std::int8_t*>(&player) + 52;
      *wall = {};
      wall->shape = static_cast<std::uint32_t>(b[0]) & 7u;
      wall->attribute = static_cast<std::uint32_t>(player.hp);
      wall->x = b[1];
      wall->y = b[2];
      wall->z = b[3];
      wall->width = b[4];
      wall->height = b[5];
      wall->depth = b[6];
    }
    return answer(17) ? 1 : 0;
  };
  if (present(18)) e.sphere_hits_capsule = [](const NJS_VECTOR*, float, const NJS_VECTOR*, const NJS_VECTOR*, float) {
    return answer(16) ? 1 : 0;
  };
  if (present(17)) e.wall_in_way = [](const NJS_VECTOR*, std::uint32_t, float, float) { return answer(15) ? 1 : 0; };
  if (present(16)) e.floor_level = [](float h) { return orvek::saturate_cast<std::int32_t>(h) & 0x1F; };
  if (answer(46)) e.mwal_add = [] { return answer(47) ? static_cast<std::int32_t>((answers >> 50) & 7) - 2 : -1; };
  if (answer(48)) e.mwal_read = [](std::int32_t i, ORVEK_WALL* out) {
    if (i < 0 || i >= 4 || !answer(49)) return 0;
    *out = mobile_walls[static_cast<std::size_t>(i)];
    return 1;
  };
  if (answer(50)) e.mwal_write = [](std::int32_t i, const ORVEK_WALL* w) {
    if (i >= 0 && i < 4) mobile_walls[static_cast<std::size_t>(i)] = *w;
  };
  if (answer(51)) e.gkCkFlg = [](std::int32_t n) { return answer(n) ? 1 : 0; };
  if (answer(53)) e.room_object_read_link = [](std::int32_t i, void* out) {
    if (i < 0 || i >= 5 || !answer(52)) return 0;
    std::memcpy(out, &room_objects[static_cast<std::size_t>(i)], sizeof(ORVEK_EN56_OBJECT));
    return 1;
  };
  if (answer(54)) e.room_object_write_link = [](std::int32_t i, const void* in, ORVEK_ENEMY_WORK*) {
    if (i >= 0 && i < 5) std::memcpy(&room_objects[static_cast<std::size_t>(i)], in, sizeof(ORVEK_EN56_OBJECT));
  };
  if (answer(55)) e.ufo_read = [](NJS_VECTOR* pos, std::int32_t* md, std::int32_t* flg, std::int32_t* oidx) {
    if (pos) *pos = machine.pos;
    if (md) *md = machine.md;
    if (flg) *flg = machine.flg;
    if (oidx) *oidx = machine.oidx;
    return 1;
  };
  if (answer(56)) e.ufo_pos_write = [](const NJS_VECTOR* p) { machine.pos = *p; };
  if (answer(57)) e.ufo_md_write = [](std::int32_t md) { machine.md = md; };
  if (answer(58)) e.ufo_oidx_write = [](std::int32_t i) { machine.oidx = i; };
  if (answer(59)) e.enemy_switch_model_slot = [](ORVEK_ENEMY_WORK*, std::int32_t k) { return answer(k) ? 1 : 0; };
  if (answer(60)) e.gkSetEffect = [](std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*,
                                     std::int32_t) { return answer(61) ? 4 : -1; };
  if (answer(62)) e.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) {
    return answer(63) ? 6 : -1;
  };
  if (answer(45)) e.CallSystemSeBasic = [](std::uint32_t) {};
  if (present(30)) e.system_flags_or = [](std::int32_t, std::uint32_t) {};
  if (present(31)) e.gkEne03_Collision = [](ORVEK_ENEMY_WORK*) { return answer(29) ? 1 : 0; };
  if (present(7)) e.enemy_se_playing = [](std::int32_t, std::int32_t) { return answer(30) ? 1 : 0; };
  if (present(9)) e.gkEne_BloodPool = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, const void*) {};

  if (present(16)) z.report = [](const char*) { ++reports; };
  // The player's body for the families that strike and fling it: its joint
  // matrices stand at the player's position, 5 apart in height.
  if (present(26)) z.player_node_matrix = [](std::int32_t joint, float* m) -> std::int32_t {
    if (!answer(46) || joint < 0 || joint > 40) return 0;
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    m[12] = player.px, m[13] = player.py + 5.0f * static_cast<float>(joint), m[14] = player.pz;
    return 1;
  };
  if (present(27)) z.player_joint_count = [] { return answer(47) ? 20 : -3; };
  if (present(28)) z.player_joint_pair = [](ORVEK_ENEMY_CAPSULE* c) {
    *c = {{player.px, player.py, player.pz}, {player.px, player.py + 15.0f, player.pz}, 2.5f};
    return answer(48) ? 1 : 0;
  };
  if (present(29)) z.subevent_set = [](std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*) {};
  if (present(30)) z.weapon_status = [] { return static_cast<std::int32_t>(player.wk1); };
  if (present(17)) z.node_pose = [](ORVEK_ENEMY_WORK*, std::int32_t node, NJS_VECTOR* p, std::int32_t* a) {
    if (!answer(39) || node < 0 || node > 40) return 0;
    if (p) *p = {1.0f, static_cast<float>(node), -1.0f};
    if (a)
      for (int i = 0; i < 3; ++i) a[i] = node * 1000 * (i + 1);
    return 1;
  };
  if (present(18)) z.player_get = [](ORVEK_ENEMY_PLAYER* s) {
    if (!answer(40)) return 0;
    *s = player;
    return 1;
  };
  if (present(19)) z.player_set = [](const ORVEK_ENEMY_PLAYER* s) { player = *s; };
  if (present(20)) z.voice = [](std::int32_t) {};
  if (present(21)) z.enemy_se = [](std::int32_t, const NJS_VECTOR*, std::int32_t) {};
  if (present(22)) z.vibration = [](std::int32_t code, std::int32_t) { return code; };
  if (present(23)) z.floor_cache_refresh = [] { return static_cast<std::int32_t>(floor_records.size()); };
  if (present(24)) z.floor_cache_read = [](std::int32_t i, ORVEK_WALL* out) {
    if (i < 0 || static_cast<std::size_t>(i) >= floor_records.size() || !answer(25)) return 0;
    *out = floor_records[static_cast<std::size_t>(i)];
    return 1;
  };
  if (present(25)) z.set_dispatch_slot = [](std::int32_t id, ORVEK_ENEMY_ROUTINE routine) {
    if (current_dispatch && id >= 0 && id < 100)
      orvek_enemy_set_dispatch_slot(current_dispatch, static_cast<std::uint32_t>(id), routine);
  };
}

// Family 05's module table: each slot present and answering by input bits.

template <typename F>
void en05_put(ORVEK_EN05_SERVICES& t, int n, F* f) {
  t.slot[n] = answer(n + 20) ? reinterpret_cast<void (*)()>(f) : nullptr;
}

void fill_en05(ORVEK_EN05_SERVICES& t) {
  t = {};
  en05_put(t, 0, +[](ORVEK_ENEMY_WORK*, const ORVEK_ENEMY_SPAWN* s) -> ORVEK_ENEMY_WORK* {
    if (children.size() >= kChildLimit || !answer(5)) return nullptr;
    ORVEK_ENEMY_WORK& c = children.emplace_back();
    c.id = s->id;
    c.flg = s->flg;
    return &c;
  });
  en05_put(t, 1, +[](const NJS_VECTOR*, const NJS_VECTOR* to, NJS_VECTOR* out) -> std::int32_t {
    *out = *to;
    return answer(6) ? 255 : (answer(7) ? -1 : 3);
  });
  en05_put(t, 2, +[](std::int32_t* out) -> std::int32_t {
    *out = static_cast<std::int32_t>(answers >> 58);
    return answer(8) ? 1 : 0;
  });
  en05_put(t, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t* out) -> std::int32_t {
    *out = answer(9) ? 0 : -1;
    return answer(10) ? 1 : 0;
  });
  en05_put(t, 4, +[](ORVEK_ENEMY_WORK* w, std::int32_t) { w->px -= 0.5f; });
  en05_put(t, 5, +[](ORVEK_ENEMY_WORK*, const std::uint8_t*, NJS_VECTOR* out) -> std::int32_t {
    *out = {0.1f, 0.0f, -0.1f};
    return answer(11) ? 1 : 0;
  });
  en05_put(t, 6, +[](const NJS_VECTOR*) -> std::uint8_t { return answer(12) ? 1 : 0; });
  en05_put(t, 7, +[](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, float, float, float) -> std::uint8_t {
    return 1;
  });
  en05_put(t, 8, +[](std::int32_t, std::int32_t, std::uint32_t, const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t,
                     std::int32_t) -> std::int32_t { return answer(13) ? 2 : -1; });
  en05_put(t, 9, +[](std::int32_t, ORVEK_ENEMY_WORK*, std::int32_t) {});
  en05_put(t, 10, +[](ORVEK_ENEMY_WORK*, std::uint32_t) {});
  en05_put(t, 11, +[](std::int32_t object, std::uint32_t, std::uint32_t, std::uint32_t* old) -> std::int32_t {
    *old = answer(14) ? 0x400000u : 0u;
    return object >= 0 && object < 4 ? 1 : 0;
  });
  en05_put(t, 12, +[](std::int32_t, std::uint32_t) -> std::int32_t { return 1; });
  en05_put(t, 13, +[](std::int32_t) -> std::int32_t { return 1; });
  en05_put(t, 14, +[] {});
  en05_put(t, 15, +[](std::int32_t* out) -> std::int32_t {
    *out = static_cast<std::int32_t>(answers >> 61) - 1;
    return 1;
  });
  en05_put(t, 16, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t* a, std::int32_t) -> std::int32_t {
    a[0] = 7;
    return answer(15) ? 1 : 0;
  });
  en05_put(t, 17, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t, std::uint32_t) -> std::int32_t {
    return answer(16) ? 1 : 0;
  });
  en05_put(t, 18, +[]() -> float { return answer(17) ? 0.0f : 12.5f; });
}

// Family 04's module table: each slot present by an input bit, answering by another.
void fill_en04(ORVEK_EN04_SERVICES& t) {
  t = {};
  const auto on = [](int n) { return answer(n + 11); };
  if (on(0)) t.floor_cache_refresh = [] { return static_cast<std::int32_t>(floor_records.size()); };
  if (on(1)) t.floor_cache_read = [](std::int32_t i, ORVEK_WALL* out) {
    if (i < 0 || static_cast<std::size_t>(i) >= floor_records.size() || !answer(25)) return 0;
    *out = floor_records[static_cast<std::size_t>(i)];
    return 1;
  };
  if (on(2)) t.stair_area_ahead = [](ORVEK_ENEMY_WORK*, float, ORVEK_WALL* out, std::int32_t* index) {
    *out = floor_records[0];
    *index = static_cast<std::int32_t>(answers >> 40);
    return answer(6) ? 1 : 0;
  };
  if (on(3)) t.route_step = [](const NJS_VECTOR*, const NJS_VECTOR* to, NJS_VECTOR* out) {
    *out = *to;
    return answer(7) ? 1 : 0;
  };
  if (on(4)) t.gkEne_CheckStepWallType = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR* out,
                                            float, float) {
    *out = {0.25f, 0, -0.25f};
    return answer(8) ? 2 : 0;
  };
  if (on(5)) t.gkEne_CalcDamage = [](ORVEK_ENEMY_WORK* w, const void*, const void*) {
    w->dm_sum = w->dam[1] + w->dam[2] + static_cast<std::int32_t>(answers >> 59);
  };
  if (on(6)) t.weapon_word = [](std::int32_t, std::uint32_t* out) {
    *out = static_cast<std::uint32_t>(answers >> 20);
    return answer(9) ? 1 : 0;
  };
  if (on(7)) t.model_colour = [](ORVEK_ENEMY_WORK*, std::uint32_t) {};
  if (on(8)) t.node_pose = [](ORVEK_ENEMY_WORK*, std::int32_t n, NJS_VECTOR* p, std::int32_t* a) {
    *p = {0, static_cast<float>(n), -0.5f};
    a[0] = a[1] = a[2] = n * 300;
    return answer(10) ? 1 : 0;
  };
  if (on(9)) t.node_set_position = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
  if (on(10)) t.node_set_angle = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t) {};
  if (on(11)) t.gkEne_SetBlood = [](ORVEK_ENEMY_WORK*, std::int32_t, const void*) {};
  if (on(12)) t.gkEne_SetBlood2 = [](ORVEK_ENEMY_WORK*, std::int32_t, NJS_VECTOR*, std::int32_t) {};
  if (on(13)) t.gkEne_SetBloodPlayer = [](std::int32_t, const void*) {};
  if (on(14)) t.gkEne_SetBlood2Player = [](std::int32_t, NJS_VECTOR*, std::int32_t) {};
  if (on(15)) t.gkEne_SetBloodDrip = [](ORVEK_ENEMY_WORK*, std::int32_t, const void*, std::int32_t) {};
  if (on(16)) t.gkEne_SetSanEffect = [](ORVEK_ENEMY_WORK*, std::int32_t, const void*) { return 1; };
  if (on(17)) t.gkEne_SetNikuhenEffect2 = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, std::int32_t,
                                             std::int32_t) {};
  if (on(18)) t.blood_pool = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, const void*, std::int32_t) {
    return 1;
  };
  if (on(19)) t.hit_player_joint = [](const NJS_VECTOR*) {};
  if (on(20)) t.subevent_set = [](std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*) {};
  if (on(21)) t.subevent_get = [](std::int32_t* n, NJS_VECTOR* a, NJS_VECTOR*) {
    *n = 1;
    *a = {0, 0, answer(12) ? 1.0f : -1.0f};
    return answer(13) ? 1 : 0;
  };
  if (on(22)) t.player_joint_pair = [](ORVEK_ENEMY_CAPSULE* c) {
    *c = {{0, 0, 0}, {0, 10, 0}, 2.0f};
    return answer(14) ? 1 : 0;
  };
  if (on(23)) t.player_control_node_set = [](std::int32_t, std::int32_t, float) {};
  if (on(24)) t.player_extension_float = [](std::uint32_t, float) {};
  if (on(25)) t.game_hook = [](std::int32_t, std::int32_t, std::int32_t) { return 0; };
  if (on(26)) t.room_object_count = [] { return static_cast<std::int32_t>(answers >> 56) & 15; };
  if (on(27)) t.room_object_read = [](std::int32_t i, void* out) {
    // Any object: its bytes from the player record.
    std::memcpy(out, reinterpret_cast<const std::uint8_t*>(&player) + (static_cast<std::uint32_t>(i) % 8) * 8, 36);
    return answer(15) ? 1 : 0;
  };
  if (on(28)) t.room_object_write = [](std::int32_t, const void*) {};
  if (on(29)) t.host_word = [](std::uint32_t* out) {
    *out = static_cast<std::uint32_t>(answers >> 30);
    return 1;
  };
  if (on(30)) t.player_node_push_offset = [](std::int32_t, std::int32_t, NJS_VECTOR* out) {
    *out = {0.1f, 0, 0.1f};
    return answer(16) ? 1 : 0;
  };
}

// Family 23's module table: each slot present and answering by input bits.
template <typename F>
void en23_put(ORVEK_EN23_SERVICES& t, int n, F* f) {
  t.slot[n] = answer(n + 30) ? reinterpret_cast<void (*)()>(f) : nullptr;
}

void fill_en23(ORVEK_EN23_SERVICES& t) {
  t = {};
  en23_put(t, 0, +[](ORVEK_ENEMY_WORK* parent, const ORVEK_ENEMY_SPAWN* s) -> ORVEK_ENEMY_WORK* {
    if (children.size() >= kChildLimit || !answer(5)) return nullptr;
    ORVEK_ENEMY_WORK& c = children.emplace_back();
    c.id = s->id;
    c.flg = s->flg;
    c.svc = parent->svc;
    register_child(c);
    return &c;
  });
  en23_put(t, 1, +[](const NJS_VECTOR*, const NJS_VECTOR* to, NJS_VECTOR* out) -> std::int32_t {
    *out = *to;
    return answer(6) ? 255 : (answer(7) ? -1 : 3);
  });
  en23_put(t, 2, +[](std::int32_t* out) -> std::int32_t {
    *out = static_cast<std::int32_t>(answers >> 58);
    return answer(8) ? 1 : 0;
  });
  en23_put(t, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t) {});
  en23_put(t, 4, +[](std::int32_t, std::int32_t) {});
  en23_put(t, 5, +[](ORVEK_ENEMY_WORK*, std::int32_t) -> const void* { return nullptr; });
  en23_put(t, 6, +[](std::int32_t, NJS_VECTOR* v, std::int32_t set) -> std::int32_t {
    if (!set) *v = {1.0f, 2.0f, 3.0f};
    return answer(9) ? 1 : 0;
  });
  en23_put(t, 7, +[](ORVEK_ENEMY_WORK*, std::uint32_t) {});
  en23_put(t, 8, +[](std::uint32_t, std::uint32_t) {});
  en23_put(t, 9, +[](std::int32_t, std::int32_t, std::uint32_t, const NJS_VECTOR*, const NJS_VECTOR*) -> std::int32_t {
    return answer(13) ? 4 : -1;
  });
  en23_put(t, 10, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {});
}

// Family 03's module table: each slot present and answering by input bits.
template <typename F>
void en03_put(ORVEK_EN03_SERVICES& t, int n, F* f) {
  t.slot[n] = answer(n + 20) ? reinterpret_cast<void (*)()>(f) : nullptr;
}

void fill_en03(ORVEK_EN03_SERVICES& t) {
  t = {};
  en03_put(t, 0, +[](ORVEK_ENEMY_WORK* parent, const ORVEK_ENEMY_SPAWN* s, std::int32_t) -> ORVEK_ENEMY_WORK* {
    if (children.size() >= kChildLimit || !answer(5)) return nullptr;
    ORVEK_ENEMY_WORK& c = children.emplace_back();
    c.id = s->id;
    c.flg = s->flg;
    c.svc = parent->svc;
    register_child(c);
    return &c;
  });
  en03_put(t, 1, +[](const NJS_VECTOR*, const NJS_VECTOR* to, NJS_VECTOR* out) -> std::int32_t {
    *out = *to;
    return answer(6) ? 255 : (answer(7) ? -1 : 3);
  });
  en03_put(t, 2, +[](std::int32_t* out) -> std::int32_t {
    *out = static_cast<std::int32_t>(answers >> 58);
    return answer(8) ? 1 : 0;
  });
  en03_put(t, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t) {});
  en03_put(t, 4, +[](std::int32_t, std::int32_t) {});
  en03_put(t, 5, +[](std::int32_t, std::int32_t, std::uint32_t, const NJS_VECTOR*, const NJS_VECTOR*) -> std::int32_t {
    return answer(13) ? 4 : -1;
  });
  en03_put(t, 6, +[](ORVEK_ENEMY_WORK*, std::uint32_t) {});
  en03_put(t, 7, +[](NJS_VECTOR* p, float, float) -> std::int32_t {
    p->x += 0.5f;
    return answer(14) ? 1 : 0;
  });
  en03_put(t, 8, +[](const NJS_VECTOR*) {});
  en03_put(t, 9, +[](std::int32_t, NJS_VECTOR* v, std::int32_t set) -> std::int32_t {
    if (!set) *v = {1.0f, 2.0f, 3.0f};
    return answer(9) ? 1 : 0;
  });
}

// Family 24's one slot.
void fill_en24(ORVEK_EN24_SERVICES& t) {
  t = {};
  if (answer(29))
    t.slot[0] = reinterpret_cast<void (*)()>(+[](std::int32_t, std::int32_t, std::uint32_t, const NJS_VECTOR*,
                                                 const NJS_VECTOR*, std::int32_t, std::int32_t) { return 2; });
}

// A poke of a family-03 record's words.
void poke_en03(ORVEK_ENEMY_WORK& w, std::uint8_t field, std::int32_t value) {
  auto* e = static_cast<ORVEK_EN03_EXP*>(w.exp0);
  const auto u = static_cast<std::uint32_t>(value);
  switch (field % 8) {
    case 0: e->face = static_cast<std::uint8_t>(u); e->next_face = static_cast<std::uint8_t>(u >> 8); break;
    case 1: e->wall = value; break;
    case 2: e->next_wall = value; break;
    case 3: e->attack_wait = value; e->seen = static_cast<std::uint8_t>(u >> 24); break;
    case 4: e->lower_hp = value; break;
    case 5: std::memcpy(&e->vel[u % 3], &value, 4); break;
    case 6: e->target_dir[u % 3] = static_cast<float>(value % 3); e->target[u % 3] = static_cast<float>(value % 64); break;
    case 7: if (auto* g = static_cast<ORVEK_EN03_GROUP*>(w.exp1)) g->flags = u, g->grab_wait = value >> 24; break;
    default: break;
  }
}

// A poke of a family-19 or family-29 record's action and state words: the
// action number (any, also past the tables), its frame words, the brain's
// mode, state and step, the damage levels and the player sequence's words.
void poke_action_family(ORVEK_ENEMY_WORK& w, std::uint8_t field, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  if (w.id == 19) {
    auto* e = static_cast<ORVEK_EN19_EXP0*>(w.exp0);
    switch (field % 8) {
      case 0: e->action.act.act_no = value; break;
      case 1: e->action.act.act_frame = u; e->action.act.act_rate = value >> 4; break;
      case 2: e->brain_mode = value % 6; e->brain_state = (value >> 8) % 9; e->brain_step = value >> 24; break;
      case 3: e->dmg_lvl = value % 8; e->dmg_lvl_pending = (value >> 8) % 8; e->dmg_flags = u >> 16; break;
      case 4: e->ply_flg = u; e->ply_phase = (value >> 8) % 10; break;
      case 5: e->ply_row = value % 20; e->ply_run = u >> 8; e->ply_frames = (value >> 16) % 4; break;
      case 6: e->snd_no = value % 24; e->flags ^= u << 8; break;
      default: e->wait = value; e->rage_timer = value >> 8; break;
    }
    return;
  }
  auto* e = static_cast<ORVEK_EN29_EXP0*>(w.exp0);
  switch (field % 8) {
    case 0: e->action.act.act_no = value; break;
    case 1: e->brain_state = value % 6; e->brain_step = (value >> 8) % 4; break;
    case 2: e->stun = value; e->eff_wait = value >> 8; break;
    case 3: e->dmg_class = value % 5; break;
    case 4: e->ply_flg = u; e->ply_phase = (value >> 8) % 4; break;
    case 5: e->flags ^= u; break;
    case 6: e->hit_tab = value % 8 - 2; break;
    default: e->wait = value; break;
  }
}

// A poke of a family-23 record's words.
void poke_en23(ORVEK_ENEMY_WORK& w, std::uint8_t field, std::int32_t value) {
  auto* e = static_cast<ORVEK_EN23_EXP*>(w.exp0);
  const auto u = static_cast<std::uint32_t>(value);
  switch (field % 8) {
    case 0: e->face = static_cast<std::uint8_t>(u); break;
    case 1: e->climb_dir = value; e->climb_valid = value >> 8; break;
    case 2: e->wait = value; break;
    case 3: e->back_hp = value; break;
    case 4: e->brood_count = value; break;
    case 5: e->wall = value; e->climb_wall = value >> 4; break;
    case 6: std::memcpy(&e->matrix[u % 16], &value, 4); break;
    default: e->dropped[u & 1] = static_cast<std::uint8_t>(u >> 1); e->climb_floor.group1 = static_cast<std::uint8_t>(u >> 8); break;
  }
}

// A poke of the player record (the grabs' and the worm's side) or of a
// child: its modes, counters and sub-part record.
void poke_player_or_child(std::uint8_t which, std::uint8_t field, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  switch (field % 16) {
    case 0: std::memcpy(&player.mode0, &value, 4); return;  // the whole mode word
    case 1: player.ply_id = value % 6; return;
    case 2: player.flg = u; return;
    case 3: player.stflg = u; player.hold_word = u >> 8; return;
    case 4: player.link_flag = static_cast<std::uint8_t>(u); player.link_no = value >> 8; return;
    case 5: player.hp = value; return;
    case 6: player.mtn_no = value; player.frm_no = value << 16; return;
    case 7: player.wk0 = value; player.wk2 = value >> 4; player.not_grabbable = static_cast<std::uint8_t>(u >> 24); return;
    default: break;
  }
  if (children.empty()) return;
  ORVEK_ENEMY_WORK& c = children[which % children.size()];
  switch (field % 16) {
    case 8: std::memcpy(&c.mode0, &value, 4); return;
    case 9: c.ct0 = value; c.ct1 = value >> 8; c.ct2 = value >> 16; return;
    case 10: c.ct3 = value; c.flg ^= u & 0x100084u; return;
    case 11: c.family_652[u % 4] = static_cast<std::uint16_t>(u >> 8); return;
    case 12: std::memcpy(&c.dpx, &value, 4); c.ax = value; c.az = value >> 4; return;
    default: break;
  }
  auto* r = static_cast<EN01_SUBPART*>(c.exp0);
  if (!r) return;
  switch (field % 16) {
    case 13: r->obj_no = value; r->ow_no = value >> 8; return;
    case 14: r->jnt_n = value; r->cut_jnt = value >> 8; return;
    default: r->obj_work = r->ow_work = (u & 1) ? c.lkwkp : nullptr; return;
  }
}

template <typename F>
void piece_put(ORVEK_EN03S_SERVICES& t, int n, F* f) {
  t.slot[n] = reinterpret_cast<void (*)()>(f);
}

// The pieces' model table: each slot present by an answer bit; objects past
// the matrices fail.
void fill_en03s(ORVEK_EN03S_SERVICES& t) {
  t = {};
  if (answer(46)) piece_put(t, 0, +[](ORVEK_ENEMY_WORK*, std::int32_t n, std::int32_t) -> std::int32_t {
    return n >= 0 && n < kPieceObjects ? 1 : 0;
  });
  if (answer(47)) piece_put(t, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t n, float* out) -> std::int32_t {
    if (n < 0 || n >= kPieceObjects) return 0;
    std::memcpy(out, piece_matrices[static_cast<std::size_t>(n)].data(), 64);
    return 1;
  });
  if (answer(48)) piece_put(t, 4, +[](ORVEK_ENEMY_WORK*, std::int32_t n, const float* in) -> std::int32_t {
    if (n < 0 || n >= kPieceObjects) return 0;
    std::memcpy(piece_matrices[static_cast<std::size_t>(n)].data(), in, 64);
    return 1;
  });
}

// Family 09's module table: each slot present by an input bit, answering by
// another; its node slots read and write a model of 24 nodes.
std::array<std::array<float, 6>, 24> en09_nodes{};

template <typename F>
void en09_put(ORVEK_EN09_SERVICES& t, int n, F* f) {
  t.slot[n] = answer(n + 34) ? reinterpret_cast<void (*)()>(f) : nullptr;
}

// Family 17's linked parts come from a small pool; the pass runs them after
// the enemy control as the world's dispatch would.
std::deque<ORVEK_ENEMY_WORK> en17_parts;

template <typename F>
void en17_put(ORVEK_EN17_SERVICES& t, int n, F* f) {
  t.slot[n] = answer(n + 20) ? reinterpret_cast<void (*)()>(f) : nullptr;
}

void fill_en17(ORVEK_EN17_SERVICES& t) {
  t = {};
  en17_put(t, 0, +[](ORVEK_ENEMY_WORK* parent, std::int32_t joint, std::int32_t, std::int32_t child) -> ORVEK_ENEMY_WORK* {
    if (en17_parts.size() >= 8 || !answer(joint)) return nullptr;
    ORVEK_ENEMY_WORK& c = en17_parts.emplace_back();
    std::memset(&c, 0, sizeof c);
    c.flg = 0x80A1;
    c.id = static_cast<std::uint16_t>(child);
    c.lkwkp = parent;
    c.lkono = joint;
    c.svc = parent->svc;
    return &c;
  });
  en17_put(t, 1, +[](std::int32_t, ORVEK_ENEMY_ROUTINE) {});
  en17_put(t, 2, +[](ORVEK_ENEMY_WORK*) {});
  en17_put(t, 3, +[](const NJS_VECTOR*, const NJS_VECTOR* to, NJS_VECTOR* out) -> std::int32_t {
    *out = *to;
    return answer(3) ? 255 : 0;
  });
  en17_put(t, 4, +[](ORVEK_ENEMY_WORK*, const std::uint8_t*, const NJS_VECTOR*, NJS_VECTOR* out) {
    *out = {player.px, player.py, player.pz};
  });
  en17_put(t, 5, +[](ORVEK_ENEMY_WORK*) -> std::int32_t { return 1; });
  en17_put(t, 6, +[]() -> std::int32_t { return 1; });
  en17_put(t, 7, +[](std::int32_t* value, std::uint32_t* bits) -> std::int32_t {
    *value = static_cast<std::int32_t>(answers >> 7);
    *bits = static_cast<std::uint32_t>(answers >> 30);
    return 1;
  });
  en17_put(t, 8, +[](std::int32_t, float) {});
  en17_put(t, 10, +[](std::int32_t, NJS_VECTOR*, std::int32_t) {});
  en17_put(t, 11, +[](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t) -> std::int32_t { return 0; });
  en17_put(t, 12, +[](std::int32_t, const NJS_VECTOR*, const void*) -> std::int32_t { return 0; });
  en17_put(t, 13, +[](const NJS_VECTOR*, NJS_VECTOR*, std::int32_t) -> std::int32_t { return 0; });
  en17_put(t, 14, +[](ORVEK_ENEMY_WORK*, const float*, const NJS_VECTOR*, std::int32_t) {});
  en17_put(t, 15, +[](float) {});
  en17_put(t, 16, +[]() {});
  en17_put(t, 17, +[](std::int32_t, const void*) {});
  en17_put(t, 18, +[](const ORVEK_ENEMY_CAPSULE*, const ORVEK_ENEMY_CAPSULE*) -> std::int32_t { return answer(18); });
  en17_put(t, 19, +[](ORVEK_ENEMY_WORK*, std::int32_t) {});
}

// Family 06's leader, broken parts and eggs come from a small pool; the pass
// runs them after the enemy control as the world's dispatch would.
std::deque<ORVEK_ENEMY_WORK> en06_children;
std::array<float, 16> en06_joint{};

template <typename F, typename Table>
void en06_put(Table& t, int n, F* f, int bit) {
  t.slot[n] = answer(bit) ? reinterpret_cast<void (*)()>(f) : nullptr;
}

void fill_en06(ORVEK_EN06_SERVICES& t) {
  t = {};
  orvek::matrix_unit(en06_joint.data());
  std::memcpy(&en06_joint[12], &player, 12);
  en06_put(t, 0, +[](ORVEK_ENEMY_WORK* parent, const ORVEK_ENEMY_SPAWN* spawn) -> ORVEK_ENEMY_WORK* {
    if (en06_children.size() >= 48 || !answer(static_cast<int>(en06_children.size()))) return nullptr;
    ORVEK_ENEMY_WORK& c = en06_children.emplace_back();
    std::memset(&c, 0, sizeof c);
    c.flg = spawn->flg;
    c.id = spawn->id;
    c.type = spawn->type;
    c.svc = parent->svc;
    return &c;
  }, 5);
  en06_put(t, 1, +[](std::int32_t, ORVEK_ENEMY_ROUTINE) {}, 6);
  en06_put(t, 2, +[](ORVEK_ENEMY_WORK*, std::uint32_t, std::uint32_t) -> std::int32_t { return answer(7); }, 7);
  en06_put(t, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t part, std::uint32_t) -> std::int32_t { return part >= 0 && part < 23; }, 8);
  en06_put(t, 4, +[](ORVEK_ENEMY_WORK*, std::int32_t part, float* m) -> std::int32_t {
    if (part < 0 || part >= 23 || !answer(part)) return 0;
    std::memcpy(m, en06_joint.data(), 64);
    return 1;
  }, 13);
  en06_put(t, 5, +[](ORVEK_ENEMY_WORK*, std::int32_t part, const float* m) -> std::int32_t {
    if (part < 0 || part >= 23) return 0;
    std::memcpy(en06_joint.data(), m, 64);
    return 1;
  }, 14);
  en06_put(t, 6, +[](std::int32_t slot, std::int32_t* value, std::int32_t) -> std::int32_t {
    if (slot < 0 || !answer(15)) return 0;
    *value = static_cast<std::int32_t>(answers >> 17);
    return 1;
  }, 16);
  en06_put(t, 7, +[](std::int32_t, std::uint32_t, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*,
                     std::int32_t) -> std::int32_t { return answer(17) ? 3 : -1; }, 18);
  en06_put(t, 8, +[](std::int32_t, ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {}, 19);
  en06_put(t, 9, +[](NJS_VECTOR*, float, float) -> std::int32_t { return answer(20); }, 21);
  en06_put(t, 10, +[](ORVEK_ENEMY_WORK*, std::uint32_t) {}, 22);
}

void fill_en27(ORVEK_EN27_SERVICES& t) {
  t = {};
  en06_put(t, 0, +[]() -> std::int32_t { return static_cast<std::int32_t>(floor_records.size()); }, 23);
  en06_put(t, 1, +[](std::int32_t i, ORVEK_WALL* out) -> std::int32_t {
    if (i < 0 || static_cast<std::size_t>(i) >= floor_records.size() || !answer(24 + i)) return 0;
    *out = floor_records[static_cast<std::size_t>(i)];
    // Half the areas are the egg's, with any prm1 and prm2 of the input.
    if (out->attribute & 1) out->kind = 27;
    return 1;
  }, 28);
  en06_put(t, 2, +[](std::int32_t, std::int32_t) {}, 29);
  en06_put(t, 3, +[](ORVEK_ENEMY_WORK*) -> std::int32_t { return answer(30); }, 31);
  en06_put(t, 4, +[](ORVEK_ENEMY_WORK*, std::int32_t) -> std::int32_t { return answer(32); }, 33);
  en06_put(t, 5, +[](std::int32_t, std::int32_t, std::int32_t) -> std::int32_t { return answer(34); }, 35);
  en06_put(t, 6, +[](ORVEK_ENEMY_WORK* w) {
    w->lkwkp = nullptr;
    w->lk_pl = 1;
  }, 36);
  en06_put(t, 7, +[](std::int32_t, std::int32_t, const NJS_VECTOR*, std::int32_t, const NJS_VECTOR*) -> std::int32_t {
    return 1;
  }, 37);
}

void en06_run_children() {
  for (std::size_t k = 0; k < en06_children.size(); ++k) {
    ORVEK_ENEMY_WORK& c = en06_children[k];
    if (!(c.flg & 0x1)) continue;
    c.opx = c.px, c.opy = c.py, c.opz = c.pz;
    if (c.id == 6) gkEne06(&c);
    else if (c.id == 31) gkEne06s(&c);
    else if (c.id == 27) gkEne27(&c);
  }
}

void fill_en09(ORVEK_EN09_SERVICES& t) {
  t = {};
  for (std::size_t n = 0; n < en09_nodes.size(); ++n) en09_nodes[n] = {n >= 7 && n <= 10 ? 3.5f : 0.0f, 1, 0, 0, 0, 0};
  en09_put(t, 0, +[]() -> std::int32_t { return static_cast<std::int32_t>(answers >> 61); });
  en09_put(t, 1, +[](std::int32_t, std::uint32_t* out) -> std::int32_t {
    *out = static_cast<std::uint32_t>(answers >> 20);
    return answer(19) ? 1 : 0;
  });
  en09_put(t, 2, +[](ORVEK_ENEMY_WORK*, std::uint32_t) {});
  en09_put(t, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t n, NJS_VECTOR* p, std::int32_t* a) -> std::int32_t {
    if (n < 0 || n >= 24 || !answer(18)) return 0;
    const auto& v = en09_nodes[static_cast<std::size_t>(n)];
    if (p) *p = {v[0], v[1], v[2]};
    if (a) a[0] = static_cast<std::int32_t>(v[3]), a[1] = static_cast<std::int32_t>(v[4]), a[2] = 0;
    return 1;
  });
  en09_put(t, 4, +[](ORVEK_ENEMY_WORK*, std::int32_t n, std::int32_t c, float v) {
    if (n >= 0 && n < 24 && c >= 0 && c < 3) en09_nodes[static_cast<std::size_t>(n)][static_cast<std::size_t>(c)] = v;
  });
  en09_put(t, 5, +[](ORVEK_ENEMY_WORK*, std::int32_t n, std::int32_t c, std::int32_t v) {
    if (n >= 0 && n < 24 && c >= 0 && c < 3)
      en09_nodes[static_cast<std::size_t>(n)][3 + static_cast<std::size_t>(c)] = static_cast<float>(v);
  });
  en09_put(t, 6, +[](ORVEK_ENEMY_WORK*, const std::uint8_t*, const NJS_VECTOR*, NJS_VECTOR* out) {
    *out = {answer(17) ? 0.3f : -1e30f, 0, 0.2f};
  });
  en09_put(t, 7, +[](ORVEK_ENEMY_WORK*) -> std::int32_t { return 1; });
  en09_put(t, 8, +[](std::int32_t, std::uint32_t) -> std::int32_t { return 1; });
  en09_put(t, 9, +[](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t* out) -> std::int32_t {
    *out = answer(16) ? 0 : -1;
    return 1;
  });
  en09_put(t, 10, +[](const NJS_VECTOR*, const NJS_VECTOR* to, NJS_VECTOR* out) -> std::int32_t {
    *out = *to;
    return answer(15) ? 255 : 3;
  });
  en09_put(t, 11, +[](const NJS_VECTOR*, std::uint32_t, float, float, ORVEK_WALL* out) -> std::int32_t {
    *out = floor_records[0];
    return answer(14) ? 1 : 0;
  });
  en09_put(t, 12, +[](const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t, ORVEK_WALL* out) -> std::int32_t {
    if (out) *out = floor_records[2];
    return answer(13) ? 1 : 0;
  });
  en09_put(t, 13, +[](float* m) -> std::int32_t {
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    m[12] = player.px;
    return answer(12) ? 1 : 0;
  });
  en09_put(t, 14, +[](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t) -> std::int32_t { return 1; });
}

// Family 02's module table: each slot present and answering by input bits.
template <typename F>
void en02_put(ORVEK_EN02_SERVICES& t, int n, F* f) {
  t.slot[n] = answer(n + 30) ? reinterpret_cast<void (*)()>(f) : nullptr;
}

void fill_en02(ORVEK_EN02_SERVICES& t) {
  t = {};
  en02_put(t, 0, +[](ORVEK_ENEMY_WORK* parent, const ORVEK_ENEMY_SPAWN* s, std::int32_t) -> ORVEK_ENEMY_WORK* {
    if (children.size() >= kChildLimit || !answer(5)) return nullptr;
    ORVEK_ENEMY_WORK& c = children.emplace_back();
    c.id = s->id;
    c.flg = s->flg;
    c.svc = parent->svc;
    register_child(c);
    return &c;
  });
  en02_put(t, 1, +[](ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*, std::int32_t) -> std::int32_t { return answer(6); });
  en02_put(t, 2, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {});
  en02_put(t, 3, +[](std::int32_t* out) -> std::int32_t {
    *out = static_cast<std::int32_t>(answers >> 58);
    return answer(8) ? 1 : 0;
  });
  en02_put(t, 4, +[](std::uint32_t, std::uint32_t) {});
  en02_put(t, 5, +[](float, float, float) {});
  en02_put(t, 6, +[](ORVEK_ENEMY_WORK*, std::int32_t) {});
  en02_put(t, 7, +[](std::int32_t) -> std::int32_t { return answer(9); });
  en02_put(t, 8, +[](std::int32_t, float, float, ORVEK_WALL* out, std::int32_t* index) -> std::int32_t {
    const std::size_t k = (answers >> 20) & 3;
    *out = floor_records[k];
    *index = static_cast<std::int32_t>(k);
    return answer(14) ? 1 : 0;
  });
  en02_put(t, 9, +[](std::int32_t, const NJS_VECTOR*, std::int32_t) {});
  en02_put(t, 10, +[](ORVEK_ENEMY_WORK* w, std::int32_t) { w->px += w->spd; });
  en02_put(t, 11, +[](std::uint32_t, const void*) -> std::int32_t {
    return answer(13) ? 4 : answer(12) ? -2 : -1;
  });
  en02_put(t, 12, +[](std::int32_t, std::uint32_t, const std::uint32_t*) {});
  en02_put(t, 13, +[](std::int32_t, std::uint32_t* out, NJS_VECTOR* p, float, float) -> std::int32_t {
    *out = answer(15) ? 1 : 0;
    p->x += *out ? 1.0f : 0.0f;
    return 1;
  });
}


// Family 12's module table: each slot present by an input bit, answering by another.
template <typename F>
void en12_put(ORVEK_EN12_SERVICES& t, int n, F* f) {
  t.slot[n] = answer(n + 3) ? reinterpret_cast<void (*)()>(f) : nullptr;
}

void fill_en12(ORVEK_EN12_SERVICES& t) {
  t = {};
  en12_put(t, 0, +[](const NJS_VECTOR*, const NJS_VECTOR* to, NJS_VECTOR* out) -> std::int32_t {
    *out = *to;
    return answer(24) ? 1 : 0;
  });
  en12_put(t, 1, +[](ORVEK_ENEMY_WORK*, std::int32_t n, NJS_VECTOR* p, std::int32_t* a) -> std::int32_t {
    *p = {0, static_cast<float>(n), 0.5f};
    a[0] = a[1] = a[2] = n * 700;
    return answer(25) ? 1 : 0;
  });
  en12_put(t, 2, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t f, NJS_VECTOR* out) -> std::int32_t {
    std::memcpy(&out->x, &f, 4);  // any float, NaN included
    out->y = static_cast<float>(f);
    out->z = -1e30f;
    return answer(26) ? 1 : 0;
  });
  en12_put(t, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t, const std::int32_t*, const float*) -> std::int32_t { return 1; });
  en12_put(t, 4, +[](ORVEK_ENEMY_WORK*, const std::uint8_t*, NJS_VECTOR* out) -> std::int32_t {
    *out = {0.1f, 0, -0.1f};
    return answer(27) ? 1 : 0;
  });
  en12_put(t, 5, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {});
  en12_put(t, 6, +[](std::int32_t, float, float, ORVEK_WALL* out) -> std::int32_t {
    *out = floor_records[1];
    return answer(28) ? 1 : 0;
  });
  en12_put(t, 7, +[](std::int32_t, std::uint32_t) {});
  en12_put(t, 8, +[](const void*, std::uint32_t, ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t) -> std::int32_t {
    return answer(29) ? static_cast<std::int32_t>(answers >> 56) : -1;
  });
  en12_put(t, 9, +[](std::int32_t slot, void* out) -> std::int32_t {
    std::memset(out, 0, sizeof(ORVEK_EN12_EFFECT_VIEW));
    static_cast<ORVEK_EN12_EFFECT_VIEW*>(out)->id = 274;
    static_cast<ORVEK_EN12_EFFECT_VIEW*>(out)->flg = static_cast<std::uint32_t>(slot);
    return answer(30) ? 1 : 0;
  });
  en12_put(t, 10, +[](std::int32_t, const void*) -> std::int32_t { return 1; });
  en12_put(t, 11, +[](std::int32_t, ORVEK_ENEMY_WORK*, std::int32_t) {});
  en12_put(t, 12, +[](std::int32_t* c, std::int32_t* a) -> std::int32_t {
    *c = static_cast<std::int32_t>(answers >> 33);
    *a = player.ay;
    return answer(31) ? 1 : 0;
  });
  en12_put(t, 13, +[](std::int32_t, std::int32_t) -> std::int32_t { return 1; });
  en12_put(t, 14, +[](ORVEK_ENEMY_WORK*, std::int32_t) {});
  en12_put(t, 15, +[](NJS_VECTOR* p) -> std::int32_t {
    p->x += 0.5f;
    return answer(32) ? 1 : 0;
  });
  en12_put(t, 16, +[] {});
  en12_put(t, 17, +[](std::int32_t) -> std::int32_t { return 1; });
  en12_put(t, 18, +[](std::int32_t, std::int32_t, std::uint32_t) {});
  en12_put(t, 19, +[](std::int32_t, const NJS_VECTOR*, float, std::int32_t) {});
}

template <typename Table, typename F>
void module_put(Table& t, int n, F* f) {
  t.slot[n] = answer(n + 24) ? reinterpret_cast<void (*)()>(f) : nullptr;
}

// Family 15's push record, room positions and game flag words.
std::array<std::uint8_t, 36> en15_push{};
std::array<NJS_VECTOR, 5> en15_points{};
std::array<std::uint32_t, 4> en15_flags{};

void fill_en15(ORVEK_EN15_SERVICES& t) {
  t = {};
  module_put(t, 0, +[](void* out) -> std::int32_t {
    std::memcpy(out, en15_push.data(), en15_push.size());
    return answer(13) ? 1 : 0;
  });
  module_put(t, 1, +[](const void* in) { std::memcpy(en15_push.data(), in, 24); });
  module_put(t, 2, +[](ORVEK_ENEMY_PLAYER*, std::int32_t) -> std::int32_t { return answer(14) ? answer(15) : -2; });
  module_put(t, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t) {});
  module_put(t, 4, +[](ORVEK_ENEMY_WORK*, const std::uint8_t*, const NJS_VECTOR*, NJS_VECTOR* out) {
    *out = en15_points[0];
  });
  module_put(t, 5, +[](std::int32_t n, NJS_VECTOR* out) -> std::int32_t {
    if (n < 0 || n >= 5 || !answer(16)) return 0;
    *out = en15_points[static_cast<std::size_t>(n)];
    return 1;
  });
  module_put(t, 6, +[](ORVEK_ENEMY_WORK*, std::int32_t) -> std::int32_t { return answer(17) ? 1 : 0; });
  module_put(t, 7, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) -> std::int32_t { return 1; });
  module_put(t, 8, +[](std::int32_t* out) -> std::int32_t {
    *out = player.wk0 & 3;
    return answer(18) ? 1 : 0;
  });
  module_put(t, 9, +[](std::int32_t i) -> std::uint32_t { return i >= 0 && i < 4 ? en15_flags[i] : 0; });
  module_put(t, 10, +[](std::int32_t i, std::uint32_t set, std::uint32_t clear) -> std::int32_t {
    if (i < 0 || i >= 4) return 0;
    en15_flags[i] = set | (en15_flags[i] & ~clear);
    return 1;
  });
  module_put(t, 11, +[](std::int32_t, std::int32_t) {});
  module_put(t, 12, +[](std::uint32_t, const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t) -> std::int32_t {
    return answer(19) ? 2 : -1;
  });
  module_put(t, 13, +[](std::int32_t, ORVEK_ENEMY_WORK*, const void*) {});
}

void fill_en22(ORVEK_EN22_SERVICES& t) {
  t = {};
  module_put(t, 0, +[](const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) -> std::int32_t {
    return answer(6) ? 7 : -1;
  });
  module_put(t, 1, +[](std::int32_t, std::uint32_t, const void*) {});
  module_put(t, 2, +[](std::int32_t, const void*) {});
  static ORVEK_EN22_LIGHT light{};
  module_put(t, 3, +[](void* out) -> std::int32_t {
    std::memcpy(out, &light, sizeof light);
    return answer(7) ? 1 : 0;
  });
  module_put(t, 4, +[](const void* in) { std::memcpy(&light, in, sizeof light); });
  module_put(t, 5, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, void** out, std::int32_t* size) -> std::int32_t {
    *out = en22_list.data();
    *size = static_cast<std::int32_t>(player.frm_no & 0x7F);
    return answer(8) ? 1 : 0;
  });
  module_put(t, 6, +[](const NJS_VECTOR*, std::int32_t, float, float, float) -> std::int32_t { return 1; });
}

void fill_en11(ORVEK_EN11_SERVICES& t) {
  t = {};
  module_put(t, 0, +[](std::int32_t, std::uint32_t) {});
  module_put(t, 1, +[](const void*, ORVEK_ENEMY_WORK*) -> std::int32_t { return answer(11) ? 9 : -1; });
  module_put(t, 2, +[](std::int32_t, void* out) -> std::int32_t {
    std::memcpy(out, &fuzz_light, sizeof fuzz_light);
    return answer(12) ? 1 : 0;
  });
  module_put(t, 3, +[](std::int32_t, const void* in) { std::memcpy(&fuzz_light, in, sizeof fuzz_light); });
  module_put(t, 4, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t* out) -> std::int32_t {
    std::copy(fuzz_angles.begin(), fuzz_angles.end(), out);
    return answer(13) ? 1 : 0;
  });
  module_put(t, 5, +[](ORVEK_ENEMY_WORK*, std::int32_t, const std::int32_t* in) -> std::int32_t {
    std::copy(in, in + 3, fuzz_angles.begin());
    return 1;
  });
  module_put(t, 6, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t, std::uint32_t) -> std::int32_t { return 1; });
  module_put(t, 7, +[](std::int32_t, const NJS_VECTOR*, std::int32_t) {});
}

void fill_en16(ORVEK_EN16_SERVICES& t) {
  t = {};
  module_put(t, 0, +[](ORVEK_ENEMY_WORK*) -> std::int32_t { return answer(14) ? 3 : -1; });
  module_put(t, 1, +[](std::int32_t, void* out) -> std::int32_t {
    std::memcpy(out, fuzz_laser.data(), 32);
    const void* wall = answer(15) ? fuzz_line_hit.data() : nullptr;
    std::memcpy(static_cast<std::uint8_t*>(out) + 32, &wall, sizeof wall);
    return answer(16) ? 1 : 0;
  });
  module_put(t, 2, +[](std::int32_t, std::uint32_t) {});
  module_put(t, 3, +[](std::int32_t) {});
  module_put(t, 4, +[](std::int32_t, float, float, std::int32_t* out) -> std::int32_t {
    *out = answer(17) ? 16 : static_cast<std::int32_t>(player.hp);
    return answer(18) ? 1 : 0;
  });
  module_put(t, 5, +[](const orvek::CollisionWall* wall, std::int32_t* out) -> std::int32_t {
    *out = wall ? reinterpret_cast<const std::uint8_t*>(wall)[0] : 0;
    return answer(19) ? 1 : 0;
  });
  module_put(t, 6, +[](const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t) -> std::int32_t {
    return 0;
  });
  t.weapon13_word = static_cast<std::int32_t>(player.ay);
  t.slot_8 = answer(31) ? reinterpret_cast<void (*)()>(+[](const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t,
                                                           std::int32_t, std::int32_t) {})
                        : nullptr;
}

void fill_en25(ORVEK_EN25_SERVICES& t) {
  t = {};
  module_put(t, 0, +[](std::int32_t s) -> std::uint32_t { return fuzz_flag_words[static_cast<std::size_t>(s & 3)]; });
  module_put(t, 1, +[](std::int32_t s, std::uint32_t set, std::uint32_t clear) -> std::int32_t {
    std::uint32_t& word = fuzz_flag_words[static_cast<std::size_t>(s & 3)];
    word = set | (word & ~clear);
    return 1;
  });
}

// Family 19's table: game mode and flags, room flags, objects and joints,
// motion attribute words from the player bytes (any word for any frame),
// floors, routes and walls, and the effect starts, each present or missing
// and answering by input bits.
void fill_en19(ORVEK_EN19_SERVICES& t) {
  t = {};
  module_put(t, 0, +[](std::int32_t* out) -> std::int32_t {
    *out = static_cast<std::int32_t>((answers >> 40) & 7) - 1;
    return answer(13) ? 1 : 0;
  });
  module_put(t, 1, +[](std::uint32_t* out) -> std::int32_t {
    *out = answer(14) ? 1u : 0u;
    return 1;
  });
  module_put(t, 2, +[](std::uint32_t, std::uint32_t) {});
  module_put(t, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t n, NJS_VECTOR* p, std::int32_t* a) -> std::int32_t {
    if (p) *p = {static_cast<float>(n), 1.0f, 0.0f};
    if (a) a[0] = a[1] = a[2] = n * 100;
    return answer(15) && n < 26 ? 1 : 0;
  });
  module_put(t, 4, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {});
  module_put(t, 5, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t) {});
  module_put(t, 6, +[](ORVEK_ENEMY_WORK*, std::int32_t n, std::uint32_t, std::uint32_t) -> std::int32_t {
    return n < 26 ? 1 : 0;
  });
  module_put(t, 7, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t frame, std::int32_t* out) -> std::int32_t {
    const auto* b = reinterpret_cast<const std::uint8_t*>(&player);
    std::memcpy(out, b + (static_cast<std::uint32_t>(frame) * 4u) % (sizeof player - 4), 4);
    return answer(16) || frame < 8 ? 1 : 0;
  });
  module_put(t, 8, +[](ORVEK_ENEMY_WORK*, const std::uint8_t*, NJS_VECTOR* out) -> std::int32_t {
    *out = {player.px, player.py, player.pz};
    return answer(17) ? 1 : 0;
  });
  module_put(t, 9, +[](std::int32_t, float, float, ORVEK_WALL* out, std::int32_t* n) -> std::int32_t {
    out->kind = 19;
    out->group1 = static_cast<std::uint8_t>(player.frm_no & 7);
    if (n) *n = 0;
    return answer(18) ? 1 : 0;
  });
  module_put(t, 10, +[](const NJS_VECTOR*, NJS_VECTOR* a, NJS_VECTOR* b) -> std::int32_t {
    *a = {player.px, player.py, player.pz};
    *b = {player.pz, 0.0f, player.px};
    return answer(19) ? 255 : static_cast<std::int32_t>(player.wk0 & 0xFF);
  });
  module_put(t, 11, +[](const NJS_VECTOR*) -> std::int32_t { return static_cast<std::int32_t>(player.wk1 & 0xFF); });
  module_put(t, 12, +[](NJS_VECTOR*, std::uint32_t, float, float, std::int32_t* a) -> std::int32_t {
    *a += 0x4000;
    return answer(20) ? 1 : 0;
  });
  module_put(t, 13, +[](NJS_VECTOR*, float, float) -> std::int32_t { return 0; });
  module_put(t, 14, +[](std::uint32_t, float) {});
  module_put(t, 15, +[](ORVEK_ENEMY_WORK*, std::int32_t) {});
  module_put(t, 16, +[](std::uint32_t, const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t) -> std::int32_t {
    return answer(21) ? 3 : -1;
  });
  module_put(t, 17, +[](void*, std::int32_t, std::int32_t, std::int32_t, float, float) -> std::int32_t {
    return answer(22) ? 2 : -1;
  });
  module_put(t, 18, +[](const void*) -> std::int32_t { return answer(23) ? 4 : -1; });
  module_put(t, 19, +[](void*) -> std::int32_t { return answer(24) ? 1 : 0; });
  module_put(t, 20, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t part) -> std::int32_t {
    return answer(25) ? part : -1;
  });
  module_put(t, 21, +[](std::int32_t, void* out) -> std::int32_t {
    float* m = static_cast<float*>(out);
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    return answer(26) ? 1 : 0;
  });
  module_put(t, 22, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                        std::int32_t) -> std::int32_t { return answer(27) ? 1 : -1; });
  module_put(t, 23, +[](const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t) -> std::int32_t {
    return 1;
  });
  module_put(t, 24, +[](const void*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t) -> std::int32_t {
    return 1;
  });
  module_put(t, 25, +[](const void*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t) -> std::int32_t {
    return 1;
  });
}

// Family 29's table: room flags, the shadow, the segment children (works of
// the input's child list, registered in the table), model sharing and the
// effect starts.
void fill_en29(ORVEK_EN29_SERVICES& t) {
  t = {};
  module_put(t, 0, +[](std::uint32_t, std::uint32_t) {});
  module_put(t, 1, +[](void*, std::int32_t, std::int32_t, std::int32_t, float, float) -> std::int32_t {
    return answer(28) ? 2 : -1;
  });
  module_put(t, 2, +[](std::int32_t, std::int32_t, std::int32_t, float) {});
  module_put(t, 3, +[](std::int32_t, std::int32_t) {});
  module_put(t, 4, +[](ORVEK_ENEMY_WORK*, const ORVEK_ENEMY_SPAWN* s) -> ORVEK_ENEMY_WORK* {
    if (children.size() >= kChildLimit || !answer(29)) return nullptr;
    ORVEK_ENEMY_WORK& c = children.emplace_back();
    c.id = s->id;
    c.type = s->type;
    c.flg = s->flg;
    register_child(c);
    return &c;
  });
  module_put(t, 5, +[](ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*) -> std::int32_t { return 1; });
  module_put(t, 6, +[](std::uint32_t, const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t) -> std::int32_t {
    return answer(30) ? 3 : -1;
  });
  module_put(t, 7, +[](const void*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t) -> std::int32_t {
    return 1;
  });
  module_put(t, 8, +[](const void*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t) -> std::int32_t {
    return 1;
  });
  module_put(t, 9, +[](ORVEK_ENEMY_WORK*, std::int32_t) {});
}

void fill_en26(ORVEK_EN26_SERVICES& t) {
  t = {};
  module_put(t, 0, +[](const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t) -> std::int32_t {
    return answer(9) ? 5 : -1;
  });
  module_put(t, 1, +[](std::int32_t, float, std::int32_t) {});
  module_put(t, 2, +[](ORVEK_ENEMY_WORK*, std::int32_t) -> std::int32_t { return answer(10) ? 1 : 0; });
}

// Families 13 and 14's module tables: each slot present and answering by
// input bits; the hatch creature's children are table works (so its
// tentacle runs under call function 31), the node points and the game mode
// come from the input.
template <typename Table, typename F>
void en13_put(Table& t, int n, F* f) {
  t.slot[n] = answer(n + 20) ? reinterpret_cast<void (*)()>(f) : nullptr;
}

void fill_en13(ORVEK_EN13_SERVICES& t) {
  t = {};
  en13_put(t, 0, +[](ORVEK_ENEMY_WORK* parent, const ORVEK_ENEMY_SPAWN* s, std::int32_t,
                     ORVEK_ENEMY_WORK*) -> ORVEK_ENEMY_WORK* {
    if (children.size() >= kChildLimit || !answer(5)) return nullptr;
    ORVEK_ENEMY_WORK& c = children.emplace_back();
    c.id = s->id;
    c.flg = s->flg;
    c.svc = parent->svc;
    register_child(c);
    return &c;
  });
  en13_put(t, 1, +[](ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*) {});
  en13_put(t, 2, +[](ORVEK_ENEMY_WORK*) -> std::int32_t { return answer(6) ? 1 : 0; });
  en13_put(t, 3, +[](ORVEK_ENEMY_WORK*) -> std::int32_t { return answer(7) ? 1 : 0; });
  en13_put(t, 4, +[](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*) -> std::int32_t {
    return answer(8) ? 1 : 0;
  });
  en13_put(t, 5, +[](float, float, float) {});
  en13_put(t, 6, +[](std::int32_t* out) -> std::int32_t {
    *out = static_cast<std::int32_t>(answers >> 58) & 3;
    return answer(9) ? 1 : 0;
  });
  en13_put(t, 7, +[](ORVEK_ENEMY_WORK*, std::int32_t) {});
  en13_put(t, 8, +[](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, float) -> std::int32_t { return answer(10) ? 1 : 0; });
  en13_put(t, 9, +[](ORVEK_ENEMY_WORK*, std::int32_t n, NJS_VECTOR* out) -> std::int32_t {
    *out = {player.px + static_cast<float>(n), player.py, player.pz - static_cast<float>(n)};
    return answer(11) ? 1 : 0;
  });
}

// Families 18, 30 and 53's module tables, each slot present and answering
// by input bits.
void fill_en18(ORVEK_EN18_SERVICES& t) {
  t = {};
  static const int parts[3] = {};
  en13_put(t, 0, +[](ORVEK_ENEMY_WORK*, std::int32_t i) -> const orvek::PlayerAsset* {
    return answer(30) && i >= 0 && i < 3 ? reinterpret_cast<const orvek::PlayerAsset*>(&parts[i]) : nullptr;
  });
  en13_put(t, 1, +[](ORVEK_ENEMY_WORK*, const orvek::PlayerAsset*) -> std::int32_t { return answer(31) ? 1 : 0; });
  en13_put(t, 2, +[](ORVEK_ENEMY_WORK*, const orvek::PlayerAsset*, const orvek::PlayerAsset*) -> std::int32_t {
    return answer(32) ? 1 : 0;
  });
  t.slot[3] = answer(23) ? reinterpret_cast<void (*)()>(&gkEne13_GetHatchNo) : nullptr;
  t.slot[4] = answer(24) ? reinterpret_cast<void (*)()>(&gkEne13_GetTentaNo) : nullptr;
  t.slot[5] = answer(25) ? reinterpret_cast<void (*)()>(&gkEne13_PutAttacker) : nullptr;
  t.slot[6] = answer(26) ? reinterpret_cast<void (*)()>(&gkEne13_Tentacle) : nullptr;
  t.slot[7] = answer(27) ? reinterpret_cast<void (*)()>(&gkEne_SetBloodEffect) : nullptr;
}

void fill_en30(ORVEK_EN30_SERVICES& t) {
  t = {};
  en13_put(t, 0, +[](ORVEK_ENEMY_WORK*, std::int32_t, float* out, std::int32_t n) -> std::int32_t {
    const std::int32_t count = answer(33) ? std::min<std::int32_t>(n, static_cast<std::int32_t>(answers >> 44) & 31) : 0;
    for (std::int32_t i = 0; i < 3 * count; ++i) out[i] = player.py * static_cast<float>(i);
    return count;
  });
  en13_put(t, 1, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) -> std::int32_t { return answer(34) ? 1 : 0; });
  en13_put(t, 2, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t) -> std::int32_t { return 1; });
  en13_put(t, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t, float) -> std::int32_t { return answer(35) ? 1 : 0; });
  en13_put(t, 4, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) -> std::int32_t { return answer(36) ? 1 : 0; });
  en13_put(t, 5, +[](const NJS_VECTOR*, const NJS_VECTOR* to, NJS_VECTOR* out) -> std::int32_t {
    *out = {to->z, to->x, to->y};
    return answer(37) ? 0xFF : static_cast<std::int32_t>(answers >> 50) - 4;
  });
}

void fill_en53(ORVEK_EN53_SERVICES& t) {
  t = {};
  en13_put(t, 0, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) -> std::int32_t { return answer(40) ? 1 : 0; });
  en13_put(t, 1, +[](ORVEK_ENEMY_WORK*, std::int32_t) -> std::int32_t { return answer(41) ? 1 : 0; });
  en13_put(t, 2, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) -> std::int32_t { return answer(45) ? 1 : 0; });
  en13_put(t, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t* a, std::int32_t* b) -> std::int32_t {
    *a = static_cast<std::int32_t>(answers >> 54) % 5 - 1, *b = 1;
    return answer(46) ? 1 : 0;
  });
  en13_put(t, 4, +[](ORVEK_ENEMY_WORK*) -> const void* { return answer(47) ? &player : nullptr; });
}

ORVEK_EN14_SERVICES en14_table;
void fill_en14(ORVEK_EN14_SERVICES& t) {
  t = {};
  en13_put(t, 0, +[](ORVEK_ENEMY_WORK*, std::int32_t, NJS_VECTOR* p, std::int32_t* a) -> std::int32_t {
    if (p) *p = {};
    a[0] = static_cast<std::int32_t>(answers >> 3), a[1] = 0, a[2] = static_cast<std::int32_t>(answers >> 17);
    return answer(12) ? 1 : 0;
  });
  en13_put(t, 1, +[](ORVEK_ENEMY_WORK*, std::int32_t, const std::int32_t*) -> std::int32_t { return 1; });
  en13_put(t, 2, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t, NJS_VECTOR* out) -> std::int32_t {
    *out = {player.px, player.py * 100.0f, player.pz};
    return answer(13) ? 1 : 0;
  });
  en13_put(t, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t, std::uint32_t) -> std::int32_t { return 1; });
  en13_put(t, 4, +[](ORVEK_ENEMY_WORK*, std::int32_t, const float*) -> std::int32_t { return 1; });
  en13_put(t, 5, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {});
  en13_put(t, 6, +[](std::int32_t, float, float, ORVEK_WALL* out) -> std::int32_t {
    *out = floor_records[0];
    out->kind = answer(14) ? 14 : out->kind;
    return answer(15) ? 1 : (answer(16) ? -1 : 0);
  });
  en13_put(t, 7, +[](std::int32_t* out) -> std::int32_t {
    *out = static_cast<std::int32_t>(answers >> 40) & 7;
    return answer(17) ? 1 : 0;
  });
  en13_put(t, 8, +[](std::int32_t, NJS_VECTOR* at, NJS_VECTOR* last) -> std::int32_t {
    *at = {player.px, player.py, player.pz};
    *last = {player.pz, player.px, player.py};
    return answer(18) ? 1 : 0;
  });
  en13_put(t, 9, +[](std::int32_t, std::int32_t, const NJS_VECTOR*, float) -> std::int32_t {
    return answer(19) ? 2 : (answer(20) ? -1 : -2);
  });
  en13_put(t, 10, +[](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, const std::int32_t*, std::int32_t) {});
  en13_put(t, 11, +[](std::int32_t* out) -> std::int32_t {
    *out = static_cast<std::int32_t>(answers >> 60) & 3;
    return answer(21) ? 1 : 0;
  });
}

// Family 21's module table: the route, the game mode, the player's way and
// the effect start, answering by input bits.
void fill_en21(ORVEK_EN21_SERVICES& t) {
  t = {};
  module_put(t, 0, +[](const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR* out) -> std::int32_t {
    *out = {player.px + 3.0f, player.py, player.pz - 3.0f};
    return answer(13) ? 255 : 2;
  });
  module_put(t, 1, +[](std::int32_t* out) -> std::int32_t {
    *out = static_cast<std::int32_t>(player.frm_no & 3);
    return answer(14) ? 1 : 0;
  });
  module_put(t, 2, +[](std::int32_t) {});
  module_put(t, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, const NJS_VECTOR*, const std::int32_t*,
                       const std::int32_t*, std::int32_t) -> std::int32_t { return answer(19) ? 6 : -1; });
}

// A poke of a family-12 record: one of its numbers (timers, look count,
// ground effect, flame slots, hand point, made flag), never its pointers.
void poke_en12(ORVEK_ENEMY_WORK& w, std::uint32_t field, std::int32_t value) {
  auto* e = static_cast<ORVEK_EN12_EXP*>(w.exp0);
  const std::uint32_t k = field % 27;
  if (k < 5) e->timer[k] = value;
  else if (k == 5) e->look_count = value;
  else if (k == 6) e->eff = value;
  else if (k < 23) e->fire[k - 7] = value;
  else if (k < 26) std::memcpy(&e->hand[k - 23], &value, 4);
  else e->eff_made = value;
  orvek_en12_set_fire_binta_effect(&w, value & 3);
}

// A poke: work, field and value.
void poke(std::vector<ORVEK_ENEMY_WORK>& works, std::size_t n, const std::uint8_t* p) {
  if (n == 0) return;
  std::int32_t value;
  std::memcpy(&value, p + 2, 4);
  if (p[1] >= 224) {
    poke_player_or_child(p[0], p[1], value);
    return;
  }
  ORVEK_ENEMY_WORK& w = works[p[0] % n];
  switch (p[1] % 32) {
    case 0: w.mode0 = static_cast<std::uint8_t>(value); break;
    case 1: w.mode1 = static_cast<std::uint8_t>(value); break;
    case 2: w.mode2 = static_cast<std::uint8_t>(value); break;
    case 3: w.mode3 = static_cast<std::uint8_t>(value); break;
    case 4: w.ct0 = value; break;
    case 5: w.ct1 = value; break;
    case 6: w.ct2 = value; break;
    case 7: w.ct3 = value; break;
    case 8: w.mtn_no = value; break;
    case 9: w.frm_no = value; break;
    case 10: w.mtn_add = value; break;
    case 11: w.mtn_md = value; break;
    case 12: w.ay = value; break;
    case 13: std::memcpy(&w.px, &value, 4); break;
    case 14: w.flg = static_cast<std::uint32_t>(value); break;
    case 15: w.dam[static_cast<std::uint32_t>(value) % 64] = value >> 8; break;
    case 16: w.djnt_no = value; break;
    case 17: w.wpnr_no = value; break;
    case 18: std::memcpy(&w.dvx, &value, 4); break;
    case 19: w.dmflg = static_cast<std::uint32_t>(value); break;
    case 20: w.dm_time = value; break;
    case 21: w.dm_acc = value; break;
    case 22: w.dm_wpn = value; break;
    case 23:  // a hit this frame by any weapon number 0 to 255, on one object, maybe in the near band
      w.flg |= 0x4u;
      w.wpnr_no = value & 0xFF;
      w.dm_wpn = (value >> 8) & 0xFF;
      w.dam[((value >> 16) & 0xFF) % 64] = (value >> 24) & 0x3F;
      if (value < 0) w.dmflg |= 0x10u;
      break;
    case 24: w.hp = value; break;
    case 25: w.hokan_count = value; break;
    default:
      if (w.id == 23 && w.exp0) {
        poke_en23(w, p[1] / 32, value);
        break;
      }
      if (w.id == 3 && w.exp0) {
        poke_en03(w, p[1] / 32, value);
        break;
      }
      if ((w.id == 19 || w.id == 29) && w.exp0) {
        poke_action_family(w, p[1] / 32, value);
        break;
      }
      if (w.id == 12 && w.exp0) {
        poke_en12(w, p[1] / 32u + static_cast<std::uint32_t>(value), value);
        break;
      }
      // Any four bytes of a flyer's record or of the swarm's (neither holds pointers).
      if (w.id == 7 && w.exp0) {
        const bool own = (p[1] / 32) & 1 || !w.exp1;
        auto* bytes = static_cast<std::uint8_t*>(own ? w.exp0 : w.exp1);
        const std::size_t size = own ? sizeof(ORVEK_EN07) : sizeof(ORVEK_EN07_SHARED);
        std::memcpy(bytes + static_cast<std::uint32_t>(value) % (size - 3), &value, 4);
        break;
      }
      // Any four bytes of a family-15 record (it holds no pointers): the
      // held player's control bit, the requested motion, the last points.
      if (w.id == 15 && w.exp0) {
        std::memcpy(static_cast<std::uint8_t*>(w.exp0) + (p[1] / 32 * 23 + static_cast<std::uint32_t>(value) % 29) %
                                                             (sizeof(ORVEK_EN15) - 3),
                    &value, 4);
        break;
      }
      // Any four bytes of a family-09 record (it holds no pointers).
      if (w.id == 9 && w.exp0) {
        std::memcpy(static_cast<std::uint8_t*>(w.exp0) + (p[1] / 32 * 29 + static_cast<std::uint32_t>(value) % 31) %
                                                             (kEn09RecordSize - 3),
                    &value, 4);
        break;
      }
      // Any four bytes of a family-04 record (it holds no pointers).
      if (w.id == 4 && w.exp0) {
        std::memcpy(static_cast<std::uint8_t*>(w.exp0) + (p[1] / 32 * 19 + static_cast<std::uint32_t>(value) % 17) %
                                                             (kEn04RecordSize - 3),
                    &value, 4);
        break;
      }
      // The enemy-01 record's words that steer the move states.
      if (w.id == 1 && w.exp0) {
        auto* e = static_cast<EN01_EXP0*>(w.exp0);
        const std::uint32_t u = static_cast<std::uint32_t>(value);
        switch (p[1] / 20 % 12) {
          case 0: e->srch_flg = static_cast<std::uint8_t>(u); e->srch_ct = static_cast<std::uint8_t>(u >> 8); break;
          case 1: e->route_zone = static_cast<std::uint8_t>(u); e->route_ct = static_cast<std::uint8_t>(u >> 8); break;
          case 2: e->walk_index = value; break;
          case 3: e->personal_type = value; break;
          case 4: e->flag = u; break;
          case 5: e->flag2 = u; break;
          case 6: e->st_work[u % 3] = u >> 2; break;
          case 7: e->kaidan[40 + u % 3] = static_cast<std::uint8_t>(u >> 8); e->kaidan_no = value >> 16; break;
          case 8: e->lunge_ct = static_cast<std::uint8_t>(u); e->rising = value >> 8; break;
          case 9: e->stair_step = static_cast<std::uint8_t>(u); e->dmg_react = static_cast<std::uint8_t>(u >> 8); break;
          case 10: std::memcpy(&e->pl_dist, &value, 4); break;
          default: e->sight_wall = value; e->leg_dam[u & 1] = value >> 1; break;
        }
      } else {
        w.hokan_count = value;
      }
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  std::memcpy(&answers, data, 8);
  const std::size_t count = data[8] % 129;
  data += 9;
  size -= 9;
  const std::size_t spawns = std::min(count, size / kSpawnBytes);

  static ORVEK_ENEMY_SERVICES services;
  static ORVEK_ZONZON_SERVICES shared;
  fill_services(services, shared);
  orvek_zonzon_set_services(answer(41) ? &shared : nullptr);
  player = {};
  player.frm_no = static_cast<std::int32_t>(answers >> 42);
  // The player record: its first bytes from the input's end, when long enough.
  if (size >= sizeof player + 16) {
    std::memcpy(&player, data + size - sizeof player, sizeof player);
    player.link_work = nullptr;
  }
  children.clear();
  records.clear();
  part_records.clear();
  en05_records.clear();
  en04_records.clear();
  en23_records.clear();
  en03_records.clear();
  en24_records.clear();
  en26_records.clear();
  en17_records.clear();
  en17_trails.clear();
  en06_records.clear();
  en19_records.clear();
  en29_records.clear();
  light_records.clear();
  en21_records.clear();
  en10_records.clear();
  en15_records.clear();
  piece_records.clear();
  static ORVEK_EN01_CALLBACKS family_callbacks;
  fill_family(family_callbacks);
  ORVEK_EN01_CONTEXT context{};
  context.callbacks = answer(62) ? &family_callbacks : nullptr;
  context.world_mode = static_cast<std::int32_t>(answers >> 60);
  ORVEK_EN01_DATA tables{};
  orvek_en01_fill_data(&tables);
  orvek_en01_set_context(answer(63) ? &context : nullptr);
  orvek_en01_set_data(answer(61) ? &tables : nullptr);

  ORVEK_ENEMY_TABLE table{};
  ORVEK_ENEMY_DISPATCH dispatch{};
  orvek_enemy_fill_dispatch(&dispatch);
  current_table = &table;
  current_dispatch = &dispatch;
  for (std::uint32_t id : {53u, 120u}) orvek_enemy_set_dispatch_slot(&dispatch, id, &family);
  static ORVEK_EN02_SERVICES en02_table;
  fill_en02(en02_table);
  orvek_en02_set_services(answer(4) ? &en02_table : nullptr);
  static ORVEK_EN05_SERVICES en05_table;
  fill_en05(en05_table);
  orvek_en05_set_services(answer(56) ? &en05_table : nullptr);
  static ORVEK_EN23_SERVICES en23_table;
  fill_en23(en23_table);
  orvek_en23_set_services(answer(57) ? &en23_table : nullptr);
  static ORVEK_EN04_SERVICES en04_table;
  fill_en04(en04_table);
  const ORVEK_EN04_SERVICE_PAIR en04_pair{&en04_table, static_cast<std::int32_t>(answers >> 62)};
  orvek_en04_set_services(answer(55) ? &en04_pair : nullptr);
  orvek_en04_set_data(answer(54) ? orvek_en04_get_data() : nullptr);
  static ORVEK_EN12_SERVICES en12_table;
  fill_en12(en12_table);
  static ORVEK_EN03_SERVICES en03_table;
  fill_en03(en03_table);
  orvek_en03_set_services(answer(53) ? &en03_table : nullptr);
  static ORVEK_EN24_SERVICES en24_table;
  fill_en24(en24_table);
  orvek_en24_set_services(answer(51) ? &en24_table : nullptr);
  // Family 03's wall records from the player bytes: any shape, place and size.
  for (std::size_t k = 0; k < en03_walls.size(); ++k) {
    const std::uint8_t* b = reinterpret_cast<const std::uint8_t*>(&player) + 16 * k;
    orvek::CompactWall& wall = en03_walls[k];
    wall = {};
    wall.flags = b[0] & 1;
    wall.shape = b[1] % 9;
    wall.x = static_cast<float>(static_cast<std::int8_t>(b[2]));
    wall.y = static_cast<float>(static_cast<std::int8_t>(b[3]));
    wall.z = static_cast<float>(static_cast<std::int8_t>(b[4]));
    wall.width = static_cast<float>(b[5]);
    wall.height = static_cast<float>(static_cast<std::int8_t>(b[6]));
    wall.depth = static_cast<float>(b[7]);
  }
  shared.wall_cache_refresh = [] { return static_cast<std::int32_t>(en03_walls.size()); };
  shared.wall_cache_read = [](std::int32_t i, orvek::CompactWall* out) {
    if (i < 0 || static_cast<std::size_t>(i) >= en03_walls.size() || !answer(12)) return 0;
    *out = en03_walls[static_cast<std::size_t>(i)];
    return 1;
  };
  static ORVEK_EN09_SERVICES en09_table;
  fill_en09(en09_table);
  static ORVEK_EN09_DATA en09_data;
  orvek_en09_fill_data(&en09_data);
  orvek_en09_set_services(answer(11) ? &en09_table : nullptr);
  orvek_en09_set_data(answer(10) ? &en09_data : nullptr);
  static ORVEK_EN22_SERVICES en22_table;
  fill_en22(en22_table);
  orvek_en22_set_services(answer(53) ? &en22_table : nullptr);
  std::memcpy(en22_list.data(), &player, std::min(sizeof player, en22_list.size()));
  static ORVEK_EN19_SERVICES en19_table;
  fill_en19(en19_table);
  orvek_en19_set_services(answer(54) ? &en19_table : nullptr);
  static ORVEK_EN29_SERVICES en29_table;
  fill_en29(en29_table);
  orvek_en29_set_services(answer(55) ? &en29_table : nullptr);
  static ORVEK_EN26_SERVICES en26_table;
  fill_en26(en26_table);
  orvek_en26_set_services(answer(51) ? &en26_table : nullptr);
  // Families 11, 16 and 25: the light, node angles, laser, line hit and flag
  // words from the player bytes (any words, floats of any value).
  {
    const auto* b = reinterpret_cast<const std::uint8_t*>(&player);
    std::memcpy(&fuzz_light, b + 8, sizeof fuzz_light);
    std::memcpy(fuzz_angles.data(), b + 24, sizeof fuzz_angles);
    std::memcpy(fuzz_laser.data(), b + 36, fuzz_laser.size());
    std::memcpy(fuzz_line_hit.data(), b + 60, fuzz_line_hit.size());
    std::memcpy(fuzz_flag_words.data(), b + 100, sizeof fuzz_flag_words);
  }
  static ORVEK_EN11_SERVICES en11_table;
  fill_en11(en11_table);
  orvek_en11_set_services(answer(20) ? &en11_table : nullptr);
  static ORVEK_EN16_SERVICES en16_table;
  fill_en16(en16_table);
  orvek_en16_set_services(answer(21) ? &en16_table : nullptr);
  static ORVEK_EN25_SERVICES en25_table;
  fill_en25(en25_table);
  orvek_en25_set_services(answer(22) ? &en25_table : nullptr);
  static ORVEK_EN21_SERVICES en21_table;
  fill_en21(en21_table);
  orvek_en21_set_services(answer(54) ? &en21_table : nullptr);
  static ORVEK_EN15_SERVICES en15_table;
  fill_en15(en15_table);
  orvek_en15_set_services(answer(20) ? &en15_table : nullptr);
  orvek_en15_reset_counters();
  en15_push.fill(0);
  for (NJS_VECTOR& p : en15_points) p = {};
  en15_flags = {static_cast<std::uint32_t>(answers), static_cast<std::uint32_t>(answers >> 16), 0, 0};
  if (size >= sizeof player + 16 + 96) {
    const std::uint8_t* b = data + size - sizeof player - 96;
    std::memcpy(en15_push.data(), b, en15_push.size());
    std::memcpy(en15_points.data(), b + 36, sizeof en15_points);
  }
  static ORVEK_EN17_SERVICES en17_table;
  en17_parts.clear();
  fill_en17(en17_table);
  orvek_en17_set_services(answer(9) ? &en17_table : nullptr);
  static ORVEK_EN13_SERVICES en13_table;
  fill_en13(en13_table);
  orvek_en13_set_services(answer(39) ? &en13_table : nullptr);
  fill_en14(en14_table);
  orvek_en14_set_services(answer(38) ? +[]() -> const ORVEK_EN14_SERVICES* { return &en14_table; } : nullptr);
  static ORVEK_EN18_SERVICES en18_table;
  static ORVEK_EN30_SERVICES en30_table;
  static ORVEK_EN53_SERVICES en53_table;
  fill_en18(en18_table);
  fill_en30(en30_table);
  fill_en53(en53_table);
  orvek_en18_set_services(answer(28) ? &en18_table : nullptr);
  orvek_en30_set_services(answer(29) ? &en30_table : nullptr);
  orvek_en53_set_services(answer(48) ? &en53_table : nullptr);
  static ORVEK_EN06_SERVICES en06_table;
  static ORVEK_EN27_SERVICES en27_table;
  en06_children.clear();
  fill_en06(en06_table);
  fill_en27(en27_table);
  orvek_en06_set_services(answer(38) ? &en06_table : nullptr);
  orvek_en27_set_services(answer(39) ? &en27_table : nullptr);
  // Floor attribute records of family 05 from the player bytes: any subtype,
  // steps, floor and room objects around the origin.
  for (std::size_t k = 0; k < floor_records.size(); ++k) {
    ORVEK_WALL& r = floor_records[k];
    const std::uint8_t* b = reinterpret_cast<const std::uint8_t*>(&player) + 8 * k;
    r = {};
    r.flags = b[0] & 1;
    r.shape = 2;
    r.attribute = b[1];
    r.floor = static_cast<std::int8_t>(b[2]);
    r.x = -static_cast<float>(b[3]);
    r.z = -static_cast<float>(b[4]);
    r.width = r.depth = static_cast<float>(b[5]);
    r.kind = (b[0] & 4) ? 4 : (b[0] & 2) ? 23 : 5;
    r.group1 = (b[0] & 4) ? b[6] % 8 : (b[0] & 2) ? b[6] % 6 : b[6] % 40;
    r.group2 = b[7] & 7;
    r.group3 = b[7] >> 5;
  }

  // The scripted objects' walls, room objects and machine fields from the
  // player bytes (any words, floats of any value).
  const auto* player_bytes = reinterpret_cast<const std::uint8_t*>(&player);
  for (std::size_t k = 0; k < mobile_walls.size(); ++k)
    std::memcpy(&mobile_walls[k], player_bytes + (16 * k) % (sizeof player - sizeof(ORVEK_WALL)), sizeof(ORVEK_WALL));
  for (std::size_t k = 0; k < room_objects.size(); ++k)
    std::memcpy(&room_objects[k], player_bytes + (12 * k) % (sizeof player - sizeof(ORVEK_EN56_OBJECT)),
                sizeof(ORVEK_EN56_OBJECT));
  std::memcpy(&machine, player_bytes + 4, sizeof machine);
  std::vector<ORVEK_ENEMY_WORK> works(spawns + 1);
  for (std::size_t i = 0; i < spawns; ++i) {
    ORVEK_ENEMY_SPAWN spawn;
    std::memcpy(&spawn, data + i * kSpawnBytes, kSpawnBytes);
    if (i % 3 == 0) spawn.id = 1;
    if (i % 3 == 1 && (spawn.flg & 0x100)) spawn.id = 5;
    if (i % 3 == 1 && !(spawn.flg & 0x100) && (spawn.flg & 0x30000) == 0x30000) spawn.id = 3, spawn.type &= 7;
    if (i % 3 == 1 && !(spawn.flg & 0x100) && ((spawn.flg >> 16) & 0xFF) == 7) spawn.id = 7;
    if (i % 3 == 1 && !(spawn.flg & 0x100) && ((spawn.flg >> 16) & 0xFF) == 8) spawn.id = 8;
    if (i % 3 == 2 && (spawn.flg & 0x200)) spawn.id = (spawn.flg & 0x400) ? 24 : 23;
    if (i % 3 == 2 && !(spawn.flg & 0x200) && (spawn.flg & 0x800)) spawn.id = 4;
    if (i % 3 == 2 && !(spawn.flg & 0xA00) && (spawn.flg & 0x1000)) spawn.id = 12;
    if (i % 3 == 2 && !(spawn.flg & 0x1A00) && (spawn.flg & 0x2000)) spawn.id = 9;
    if (i % 3 == 1 && !(spawn.flg & 0x100) && ((spawn.flg >> 16) & 0xFF) == 13) spawn.id = 13;
    if (i % 3 == 1 && !(spawn.flg & 0x100) && ((spawn.flg >> 16) & 0xFF) == 14) spawn.id = 14, spawn.type &= 1;
    if (i % 3 == 1 && !(spawn.flg & 0x100) && ((spawn.flg >> 16) & 0xFF) == 0x18) spawn.id = 18, spawn.type %= 12;
    if (i % 3 == 1 && !(spawn.flg & 0x100) && ((spawn.flg >> 16) & 0xFF) == 0x30) spawn.id = 30;
    if (i % 3 == 1 && !(spawn.flg & 0x100) && ((spawn.flg >> 16) & 0xFF) == 0x53) spawn.id = 53;
    if (i % 3 == 1 && (spawn.flg & 0x160000) == 0x160000) spawn.id = 22;
    if (i % 3 == 1 && (spawn.flg & 0x1A0000) == 0x1A0000) spawn.id = 26;
    // Families 19 and 29: the flag word's third byte 0x13 or 0x1D (the ids).
    if (i % 3 == 1 && ((spawn.flg >> 16) & 0xFF) == 0x13) spawn.id = 19, spawn.type &= 3;
    if (i % 3 == 1 && ((spawn.flg >> 16) & 0xFF) == 0x1D) spawn.id = 29, spawn.type &= 15;
    if (i % 3 == 1 && !(spawn.flg & 0x100) && ((spawn.flg >> 16) & 0xFF) == 0x15) spawn.id = 21;
    if (i % 3 == 1 && !(spawn.flg & 0x100) && ((spawn.flg >> 16) & 0xFF) == 0x0A) spawn.id = 10;
    if (i % 3 == 1 && !(spawn.flg & 0x100) && ((spawn.flg >> 16) & 0xFF) == 6) spawn.id = 6;
    if (i % 3 == 1 && !(spawn.flg & 0x100) && ((spawn.flg >> 16) & 0xFF) == 0x27) spawn.id = 27;
    if (i % 3 == 2 && !(spawn.flg & 0x3A00) && (spawn.flg & 0x4000))
      spawn.id = (spawn.flg & 0x8000) ? ((spawn.flg & 0x40) ? 55 : 54) : (spawn.flg & 0x20) ? 2 : 17;
    // Families 11, 16 and 25: flag 0x10 and a top nibble of 13, 14 or 15.
    if (i % 3 == 2 && !(spawn.flg & 0x7A00) && (spawn.flg & 0x10) && (spawn.flg >> 28) >= 13)
      spawn.id = (spawn.flg >> 28) == 13 ? 11 : (spawn.flg >> 28) == 14 ? 16 : 25;
    if (i % 3 == 2 && !(spawn.flg & 0x7A00) && ((spawn.flg >> 24) & 0xF) == 0xF) spawn.id = 15;
    orvek_enemy_register(&table, &works[i], &spawn, i, static_cast<std::int32_t>(i), answer(42) ? &services : nullptr);
    // Linked works hang on the previous work of their own family (a family
    // reads its main work's record as its own).
    if (i > 0 && (works[i].flg & 0x80) && works[i - 1].id == works[i].id) works[i].lkwkp = &works[i - 1];
    // The enemy pass binds the family-12 table into each such work's record.
    if (works[i].id == 12) orvek_en12_set_services(&works[i], answer(52) ? &en12_table : nullptr);
    // Hatches and small attackers hang on the last hatch creature, the first
    // work or nothing.
    if (works[i].id == 18 || works[i].id == 30) {
      ORVEK_ENEMY_WORK* parent = answer(55) ? &works[0] : nullptr;
      for (std::size_t k = 0; k < i && answer(54); ++k)
        if (works[k].id == 13) parent = &works[k];
      works[i].lkwkp = parent;
    }
  }
  // Body pieces hang on the works of the input, any object index, type and
  // mode words; the model's matrices come from the spawn bytes (any float).
  static ORVEK_EN03S_SERVICES piece_table;
  fill_en03s(piece_table);
  orvek_en03s_set_services(answer(49) ? &piece_table : nullptr);
  for (std::size_t k = 0; k < piece_matrices.size(); ++k) {
    orvek::matrix_unit(piece_matrices[k].data());
    if (spawns * kSpawnBytes >= 12 * (k + 1)) std::memcpy(&piece_matrices[k][12], data + 12 * k, 12);
  }
  const std::size_t piece_count = spawns ? std::min(kPieceLimit, spawns) : 0;
  std::vector<ORVEK_ENEMY_WORK> pieces(piece_count);
  std::vector<ORVEK_EN03S_LINK> links(piece_count);
  for (std::size_t k = 0; k < piece_count; ++k) {
    const std::uint8_t* b = data + k * kSpawnBytes;
    ORVEK_ENEMY_WORK& piece = pieces[k];
    piece.id = 31;
    piece.flg = 0x1;
    piece.type = b[0] & 1;
    piece.mode0 = b[1] % 4;
    piece.mode3 = b[2] % 5;
    piece.ct0 = static_cast<std::int8_t>(b[3]);
    piece.svc = answer(42) ? &services : nullptr;
    piece.lkwkp = (b[4] & 1) ? &works[k] : nullptr;
    links[k] = {&works[k], static_cast<std::int32_t>(b[5]) - 4};
    piece.exp1 = (b[4] & 2) ? &links[k] : nullptr;
    family_work::piece_side(piece) = b[6] & 1;
  }

  const std::uint8_t* pokes = data + spawns * kSpawnBytes;
  const std::size_t poke_bytes = size - spawns * kSpawnBytes;
  const std::uint32_t flags = answer(43) ? 0x2 : static_cast<std::uint32_t>(answers >> 48);
  for (int pass = 0; pass < kPasses; ++pass) {
    if (poke_bytes >= 6) poke(works, spawns, pokes + (static_cast<std::size_t>(pass) * 6) % (poke_bytes - 5));
    if (poke_bytes >= 6) machine.md = pokes[(static_cast<std::size_t>(pass) * 6 + 1) % poke_bytes] % 8;
    orvek_enemy_control(&table, &dispatch, flags, answer(44) ? &services : nullptr);
    for (std::size_t k = 0; k < piece_count; ++k) {
      // Pokes reach the pieces' words and records too.
      if (poke_bytes >= 6) {
        const std::uint8_t* p = pokes + (static_cast<std::size_t>(pass) * 6 + k) % (poke_bytes - 5);
        std::int32_t value;
        std::memcpy(&value, p + 2, 4);
        if (p[0] % 8 == 0) pieces[k].mode3 = static_cast<std::uint8_t>(value);
        if (p[0] % 8 == 1) pieces[k].ct3 = value;
        if (p[0] % 8 == 2 && pieces[k].exp0) static_cast<ORVEK_EN03S_PIECE*>(pieces[k].exp0)->contact = value;
        if (p[0] % 8 == 3) family_work::piece_turn(pieces[k]) = value;
      }
      gkEne03s(&pieces[k]);
    }
    for (ORVEK_ENEMY_WORK& part : en17_parts) part.id == 31 ? gkEne17LArm(&part) : gkEne17Sub(&part);
    en06_run_children();
  }
  orvek_zonzon_set_services(nullptr);
  orvek_en05_set_services(nullptr);
  orvek_en23_set_services(nullptr);
  orvek_en03_set_services(nullptr);
  orvek_en24_set_services(nullptr);
  orvek_en22_set_services(nullptr);
  orvek_en26_set_services(nullptr);
  orvek_en19_set_services(nullptr);
  orvek_en29_set_services(nullptr);
  orvek_en11_set_services(nullptr);
  orvek_en16_set_services(nullptr);
  orvek_en25_set_services(nullptr);
  orvek_en21_set_services(nullptr);
  orvek_en04_set_services(nullptr);
  orvek_en04_set_data(nullptr);
  orvek_en09_set_services(nullptr);
  orvek_en17_set_services(nullptr);
  orvek_en13_set_services(nullptr);
  orvek_en14_set_services(nullptr);
  orvek_en18_set_services(nullptr);
  orvek_en30_set_services(nullptr);
  orvek_en53_set_services(nullptr);
  orvek_en06_set_services(nullptr);
  orvek_en27_set_services(nullptr);
  orvek_en15_set_services(nullptr);
  orvek_en09_set_data(nullptr);
  orvek_en02_set_services(nullptr);
  orvek_en03s_set_services(nullptr);
  orvek_en01_set_context(nullptr);
  orvek_en01_set_data(nullptr);
  current_table = nullptr;
  current_dispatch = nullptr;
  return 0;
}
