// The enemy probe: the Python checks drive it line by line on stdin and
// judge its answers with references of their own. Floats cross as the hex of
// their 32-bit patterns, so nothing is lost on the way.
//
//   layout                          registered works of ids 1, 41, 53, 91, 95
//                                   and one saved state record, as hex bytes
//   angle dx dz                     gkEne_GetVectorAngle
//   atan2 x1 z1 x2 z2               gkEne_Atan2
//   range px pz ay x z r            gkEne_CheckDirRange and gkEne_GetTurnToward
//   turn px pz ay x z step n        n steps of gkEne_TurnToward: every ay
//   front vx vy vz a                gkEne_IsInFront, gkEne_IsBehind, gkEne_GetDirQuadrant
//   cone vx vy vz a b               gkEne_InAngleCone: result and the unit vector
//   node px py pz ax ay az k  k x (x y z ax ay az)
//                                   gkEne_CalcNodePos over a skeleton of k nodes
//   walk px pz ay ct0 ct3 n         n frames of gkSubpl_WalkTo: px pz ay spd of each
//   damage n wpnr ay dvx dvy dvz dmflg dm_wpn dm_acc dm_time
//          rows (6 words each) objects (2 words each) n x dam
//                                   orvek_enemy_calc_damage: dmflg dm_wpn dm_acc dm_time dm_sum
//   push px py pz aox aoy aoz car k  k x (px py pz aox aoy aoz car flg)
//                                   gkEne_PushCheck of the first body among k others:
//                                   its px py pz and each other's stflg
//   blood routine seed dvx dvy dvz flg id a b c k  k x (x y z)
//                                   a blood routine on a work of k joints with the
//                                   console generator seeded: its effect requests,
//                                   extra fields and particle requests
//   tables                          the enemy-01 constant tables as one JSON object
//                                   (floats as "f:" and the hex of their bits)
//   exp0                            an EN01_EXP0 with every field set to its own
//                                   value, as hex bytes
//   accumulate keep n  n x (weapon node damage bands)
//                                   n frames of hits on an enemy-01 work through its
//                                   damage check and the frame's end (keep = dmflg
//                                   0x2): dmflg dm_acc dm_sum dm_time of each frame
//   float mode1 py water wait n     n frames of the enemy-01 death in water (the
//                                   first draw 0, the wait draw given): mode3 and py
//                                   of each frame
//   capsule shape  18 x (16 floats) the enemy-01 body capsule of a main work
//                                   and its upper body over these joint
//                                   matrices (shape 0 whole, 1 a leg lost, 2
//                                   the upper body torn loose): p0 p1 r
//   stairs steps down py h wrap n   n frames of the enemy-01 stairs walk with
//                                   every motion wrapping after `wrap` frames
//                                   and joint 0 at h above the body: mode3,
//                                   stair_step and py of each frame
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/en01_callbacks.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_body.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_damage_check.h"
#include "enemies/en01_data.h"
#include "enemies/en01_death_states.h"
#include "enemies/en01_effects.h"
#include "enemies/en01_grab.h"
#include "enemies/en01_motion.h"
#include "enemies/en01_stair_moves.h"
#include "enemies/enemy_registration.h"
#include "enemies/subpl.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_hits.h"
#include "assets/console_rand.h"
#include "assets/matrix.h"
#include "en03_probe.h"
#include "en04_probe.h"
#include "en06_probe.h"
#include "en07_probe.h"
#include "en09_probe.h"
#include "en15_probe.h"
#include "en17_probe.h"
#include "en13_probe.h"
#include "en12_probe.h"
#include "scripted_objects_probe.h"
#include "en11_probe.h"
#include "en21_probe.h"
#include "en22_probe.h"
#include "en02_probe.h"
#include "en19_probe.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// Reads one word of hex digits and copies its bits into a float, so 3f800000 gives 1.0. The word
// has to be present and hex, because std::stoul throws otherwise and nothing here catches it.
float f32(std::istream& in) {
  std::string hex;
  in >> hex;
  const std::uint32_t bits = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

// Reads through long long so that a flag word may be written unsigned: 4294967295 is accepted and
// becomes -1, which callers cast back to the same 32 bits. A missing word reads as 0.
std::int32_t i32(std::istream& in) {
  long long value = 0;
  in >> value;
  return static_cast<std::int32_t>(value);
}

// The reverse of f32: eight digits, zero padded, so 1.0 gives 3f800000. Negative zero and NaN keep
// their exact bits, which a decimal print would not ensure.
std::string hex(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  char text[16];
  std::snprintf(text, sizeof text, "%08x", bits);
  return text;
}

// Two digits per byte in memory order, padding included. On a little-endian machine the 16-bit
// value 0x1234 therefore reads 3412.
std::string bytes_hex(const void* data, std::size_t n) {
  std::string out;
  const auto* p = static_cast<const std::uint8_t*>(data);
  char text[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(text, sizeof text, "%02x", p[i]);
    out += text;
  }
  return out;
}

// Registers five works from spawns whose fields differ by index and prints each as raw bytes, then
// the service address and one saved state. The same table serves all five registrations, so they
// run as a sequence and not as independent cases.
void layout() {
  ServiceDouble d;
  d.floor_heights[2] = 0.0f;
  d.floor_heights[3] = 2.5f;
  d.floor_heights[4] = 6.0f;
  ORVEK_ENEMY_TABLE table{};
  static ORVEK_ENEMY_WORK works[5];
  const std::uint16_t ids[] = {1, 41, 53, 91, 95};
  for (int i = 0; i < 5; ++i) {
    ORVEK_ENEMY_SPAWN s{};
    // Steps of 2 leave bit 0 set in each spawn: 0x11, 0x13, 0x15, 0x17, 0x19.
    s.flg = 0x11u + 2u * static_cast<std::uint32_t>(i);  // live
    s.id = ids[i];
    s.type = static_cast<std::uint16_t>(100 + i);
    s.floor = static_cast<std::uint8_t>(i);
    s.stype = static_cast<std::uint8_t>(200 + i);
    s.px = 1.25f * static_cast<float>(i);
    s.py = 3.0f;
    s.pz = -7.5f;
    s.ay = -4096 * i;
    // A pattern instead of zeros, so that a byte the registration leaves alone shows as a5 and can
    // be told from one it sets to 0.
    std::memset(&works[i], 0xA5, sizeof works[i]);
    orvek_enemy_register(&table, &works[i], &s, 0x1122334455667788ull + static_cast<std::uint64_t>(i), 40 + i,
                         &d.work);
    std::cout << "work " << bytes_hex(&works[i], sizeof works[i]) << '\n';
  }
  // The address changes from run to run; printing it lets the reader recognise a pointer to the
  // service table inside the dumped bytes.
  std::cout << "svc " << reinterpret_cast<std::uintptr_t>(&d.work) << '\n';
  // The work with id 91 is changed only after its bytes were printed, so these values show up in
  // the state record alone.
  ORVEK_ENEMY_WORK& w = works[3];
  w.hp = -12;
  w.mtn_no = 17;
  w.mtn_grp = 3;
  w.frm_no = 0x48000;
  w.mtn_add = 0x8000;
  w.flg2 = 0xF0F0;
  w.stflg = 0x1000000;
  w.ax = 5;
  w.az = -6;
  w.mode0 = 1;
  w.mode1 = 2;
  w.mode2 = 3;
  w.mode3 = 4;
  w.flr_no = -2;
  ORVEK_ENEMY_STATE state;
  // A different filler from the works' a5, so a byte the save skips differs from filler copied out
  // of the work.
  std::memset(&state, 0x5A, sizeof state);
  orvek_enemy_save_state(&w, &state);
  std::cout << "state " << bytes_hex(&state, sizeof state) << '\n';
}

// Overloads choose the JSON form by type: an integer goes out bare, and 1.0f goes out as the
// string "f:3f800000". A byte promotes to the integer form; an unsigned 32-bit argument would be
// ambiguous and needs a cast.
std::string item(std::int32_t v) { return std::to_string(v); }
std::string item(float v) { return "\"f:" + hex(v) + "\""; }

// The comma is put before each element but the first, so n of 0 gives []. The pointer carries no
// length: n must not exceed the array.
template <typename T>
std::string list(const T* values, std::size_t n) {
  std::string out = "[";
  for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + item(values[i]);
  return out + "]";
}

std::string bytes(const std::uint8_t* values, std::size_t n) {
  std::vector<std::int32_t> wide(values, values + n);
  return list(wide.data(), n);
}

// Takes the array by reference, so both dimensions come from its type and a resized table needs no
// edit here, unlike the counts handed to list.
template <std::size_t R, std::size_t C>
std::string rows(const std::int32_t (&table)[R][C]) {
  std::string out = "[";
  for (std::size_t r = 0; r < R; ++r) out += (r ? "," : "") + list(table[r], C);
  return out + "]";
}

// The frame events of every enemy-01 motion: for motions 0 to 399 and whole
// frames 0 to 99, one line per sound request ("m f S sound"), vibration
// ("m f V value") and planted chain ("m f F letter"), with arm 0 present or
// lost and the motion group given.
void en01_events(std::istringstream& in) {
  std::int32_t arm0 = 0, group = 0;
  in >> arm0 >> group;
  ServiceDouble d;
  // A lambda that converts to a plain function pointer cannot capture, so the hooks reach the
  // output, the motion and the frame through statics.
  static std::vector<std::string>* out_lines = nullptr;
  static std::int32_t motion = 0, frame = 0;
  std::vector<std::string> lines;
  // Points at this call's local vector and is set anew on each call; the hooks may use it only
  // while the function runs.
  out_lines = &lines;
  const auto line = [](const char* kind, std::int64_t value) {
    out_lines->push_back(std::to_string(motion) + ' ' + std::to_string(frame) + ' ' + kind + ' ' +
                         std::to_string(value));
  };
  static void (*emit)(const char*, std::int64_t) = nullptr;
  emit = line;
  // A fixed draw keeps the events repeatable from run to run.
  d.work.random = [] { return 1; };
  d.work.enemy_se_playing = [](std::int32_t, std::int32_t) { return 0; };
  d.work.enemy_se = [](std::int32_t, const NJS_VECTOR*, std::int32_t sound) { emit("S", sound); };
  d.work.vibration = [](std::int32_t, std::int32_t value) {
    emit("V", value);
    return 0;
  };
  ORVEK_EN01_CALLBACKS callbacks{};
  // The chain is recognised by its address. The letter goes out as its character code, because
  // emit takes an integer: en01_nodes_a gives F 65 and en01_nodes_h gives F 72.
  callbacks.gkCalcFixOffset = [](ORVEK_ENEMY_WORK*, const std::uint8_t* chain, const NJS_VECTOR*, NJS_VECTOR* out) {
    const std::uint8_t* lists[8] = {en01_nodes_a, en01_nodes_b, en01_nodes_c, en01_nodes_d,
                                    en01_nodes_e, en01_nodes_f, en01_nodes_g, en01_nodes_h};
    for (int i = 0; i < 8; ++i)
      if (chain == lists[i]) emit("F", 'A' + i);
    *out = {};
  };
  ORVEK_EN01_CONTEXT context{};
  context.callbacks = &callbacks;
  ORVEK_EN01_DATA data{};
  orvek_en01_fill_data(&data);
  // These calls hand over pointers to locals, so both are set back to null below before the
  // function returns.
  orvek_en01_set_context(&context);
  orvek_en01_set_data(&data);
  ORVEK_ENEMY_WORK w{}, other{};
  EN01_EXP0 e{};
  w.svc = other.svc = &d.work;
  w.exp0 = &e;
  w.lkwkp = &other;
  w.flg = 0x40009;
  w.mode0 = 1;
  w.mtn_grp = static_cast<std::uint8_t>(group);
  e.personal_type = 3;
  e.arm_dam[0] = arm0;
  // The loops run on the static motion and frame themselves, so a hook fired inside the check
  // labels its line with the current pair. That makes 400 x 100 = 40000 checks on one work, whose
  // state carries over between them.
  for (motion = 0; motion < 400; ++motion) {
    w.mtn_no = motion;
    for (frame = 0; frame < 100; ++frame) gkEne01_CheckMtnTbl(&w, frame);
  }
  orvek_en01_set_context(nullptr);
  orvek_en01_set_data(nullptr);
  for (const std::string& l : lines) std::cout << l << '\n';
  // Closes an answer of unknown length, so the reader knows where to stop, and gives the number of
  // work reports made on the way.
  std::cout << "end " << d.work_reports.size() << '\n';
}

// The wall slide of the enemy-01 family: for a body at (px, py, pz) facing
// ay, the slide and turn out of a wall met `d` units off the facing turned by
// `a`; the line test hits with normal (nx, 0, nz) and the attribute given.
void en01_wall(std::istringstream& in) {
  ServiceDouble d;
  // Static because the line-test hook below cannot capture; both are overwritten on each call.
  static NJS_VECTOR normal{};
  static std::uint32_t attribute = 0;
  ORVEK_ENEMY_WORK w{};
  w.svc = &d.work;
  w.px = f32(in);
  w.py = f32(in);
  w.pz = f32(in);
  w.ay = i32(in);
  const std::int32_t a = i32(in);
  const float distance = f32(in);
  // A braced list evaluates its elements left to right, so the x word is read before the z word.
  // As arguments of a plain function call the order would be unspecified.
  normal = {f32(in), 0.0f, f32(in)};
  attribute = static_cast<std::uint32_t>(i32(in));
  // Reports a hit whatever line is asked for, so the result depends only on the given normal and
  // attribute and not on any room geometry.
  d.work.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR*, NJS_VECTOR* hit, std::uint32_t,
                                   std::int32_t, ORVEK_WALL* wall, std::int32_t*) {
    *hit = normal;
    wall->attribute = attribute;
    return 1;
  };
  // Both start at zero, so a call that leaves them untouched prints zeros rather than stale
  // memory.
  NJS_VECTOR slide{};
  std::int32_t turn = 0;
  const std::int32_t hit = gkEne01_HitWallNormal(&w, a, distance, &slide, &turn);
  std::cout << hit << ' ' << hex(slide.x) << ' ' << hex(slide.y) << ' ' << hex(slide.z) << ' ' << turn << '\n';
}

// Gathers the constant tables into one string and prints it as a single line, since the commands
// are answered line by line.
void tables() {
  std::string out = "{";
  // The text starts as a lone brace, so a length above 1 means a field is already there and a
  // comma is due. The value must already be JSON.
  const auto field = [&](const char* name, const std::string& value) {
    out += (out.size() > 1 ? ",\"" : "\"") + std::string(name) + "\":" + value;
  };
  const auto capsules = [](const EN01_CAPSULE_ROW* r, std::size_t n) {
    std::string text = "[";
    for (std::size_t i = 0; i < n; ++i) {
      const std::int32_t words[3] = {r[i].a, r[i].b, r[i].r};
      text += (i ? "," : "") + list(words, 3);
    }
    return text + "]";
  };
  // The counts here and below are written by hand because the helpers receive bare pointers; they
  // have to follow any change in a table's length.
  field("cap_list_w", capsules(en01_cap_list_w, 17));
  field("cap_list_b", capsules(en01_cap_list_b, 12));
  field("mirror_w", bytes(en01_mirror_w, 19));
  field("mirror_b", bytes(en01_mirror_b, 11));
  field("type02_flag", bytes(en01_type02_flag, 16));
  field("no_reaction_flag", bytes(en01_no_reaction_flag, 16));
  field("init_kind", bytes(en01_init_kind, 16));
  std::string pairs = "[";
  for (std::size_t i = 0; i < 31; ++i) {
    const std::int32_t words[2] = {en01_stype_personal[i].stype, en01_stype_personal[i].personal_type};
    pairs += (i ? "," : "") + list(words, 2);
  }
  field("stype_personal", pairs + "]");
  std::string personal = "[";
  for (std::size_t i = 0; i < 27; ++i) {
    const EN01_PERSONAL_TYPE& t = en01_PersonalType[i];
    personal += (i ? ",[" : "[") + item(t.notice) + "," + item(t.give_up) + "," + item(t.half_angle) + "," +
                item(t.hp_percent) + "," + item(t.bite) + "]";
  }
  field("personal_type", personal + "]");
  field("hp_tbl", rows(en01_hp_tbl));
  field("mtn_tbl", rows(en01_mtn_tbl));
  field("mtn_tbl2", rows(en01_mtn_tbl2));
  field("mtn_tbl3", rows(en01_mtn_tbl3));
  field("walk_mtn", list(en01_walk_mtn, 6));
  field("nodes_a", bytes(en01_nodes_a, 6));
  field("nodes_b", bytes(en01_nodes_b, 6));
  field("nodes_c", bytes(en01_nodes_c, 8));
  field("nodes_d", bytes(en01_nodes_d, 8));
  field("nodes_e", bytes(en01_nodes_e, 6));
  field("nodes_f", bytes(en01_nodes_f, 6));
  field("nodes_g", bytes(en01_nodes_g, 5));
  field("nodes_h", bytes(en01_nodes_h, 6));
  field("shadow_w", bytes(en01_shadow_w, 5));
  field("shadow_b", bytes(en01_shadow_b, 3));
  field("kaidan_ang", list(kaidan_ang, 4));
  std::string blood = "[";
  for (std::size_t i = 0; i < 18; ++i) {
    const EN01_JOINT_ROW& r = en01prt_blood_tbl[i];
    const float f[7] = {r.x, r.y, r.z, r.x_range, r.y_range, r.scale, r.shape};
    // substr(1) drops the opening bracket of the inner list, so the joint and the seven floats
    // join into one row of eight, closed by the inner list's own bracket.
    blood += (i ? ",[" : "[") + item(r.joint) + "," + list(f, 7).substr(1);
  }
  field("blood_tbl", blood + "]");
  field("kamikami", list(en01_kamikami, 72));
  field("kamikami2", list(en01_kamikami2, 72));
  field("mogmog", list(en01_mogmog, 40));
  std::string personal_of = "[";
  // Asks for each value a byte can hold, so the answer for types not listed in en01_stype_personal
  // is covered too.
  for (std::int32_t k = 0; k < 256; ++k)
    personal_of += (k ? "," : "") + item(orvek_en01_personal_type_of(static_cast<std::uint8_t>(k)));
  field("personal_of_stype", personal_of + "]");
  // The damage tables as raw bytes: the check packs its own from the golden rows.
  const auto raw = [](const void* table, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(table);
    std::string text = "\"";
    static const char* digits = "0123456789abcdef";
    for (std::size_t i = 0; i < n; ++i) {
      text += digits[b[i] >> 4];
      text += digits[b[i] & 15];
    }
    return text + "\"";
  };
  field("wpn_damage", raw(En01_WpnDamageTbl, sizeof En01_WpnDamageTbl));
  field("comb_wep", raw(CombWepTbl, sizeof CombWepTbl));
  field("comb_joint", raw(CombJointTbl, sizeof CombJointTbl));
  field("fire_tbl", raw(en01_fire_tbl, sizeof en01_fire_tbl));
  field("keff_tbl", raw(en01_keff_tbl, sizeof en01_keff_tbl));
  field("chg_mtn_tbl", raw(chg_mtn_tbl, sizeof chg_mtn_tbl));
  field("pool_a", raw(&en01_pool_a, sizeof en01_pool_a));
  field("pool_b", raw(&en01_pool_b, sizeof en01_pool_b));
  // Which data record slots hold which table.
  ORVEK_EN01_DATA data;
  // Slots the fill does not write keep a non-null pattern and so print as "?", while a slot it
  // sets to null prints as null.
  std::memset(&data, 0x5A, sizeof data);
  orvek_en01_fill_data(&data);
  const std::pair<const void*, const char*> known[] = {
      {en01_hp_tbl, "hp_tbl"},           {en01_mtn_tbl, "mtn_tbl"},         {en01_mtn_tbl2, "mtn_tbl2"},
      {en01_mtn_tbl3, "mtn_tbl3"},       {en01prt_blood_tbl, "blood_tbl"},  {en01_kamikami, "kamikami"},
      {en01_kamikami2, "kamikami2"},     {en01_mogmog, "mogmog"},           {En01_WpnDamageTbl, "wpn_damage"},
      {CombWepTbl, "comb_wep"},          {CombJointTbl, "comb_joint"},      {en01_fire_tbl, "fire_tbl"},
      {chg_mtn_tbl, "chg_mtn_tbl"},      {en01_keff_tbl, "keff_tbl"},       {&en01_pool_a, "pool_a"},
      {&en01_pool_b, "pool_b"},          {en01_weff_tbl, "weff_tbl"}};
  std::string slots = "[";
  for (std::size_t i = 0; i < 33; ++i) {
    // Starts from null or "?" and is overwritten by each later match, so the last one wins. The
    // players are therefore walked from 2 down to 0: a table shared by several is named after the
    // lowest p, and within that p after the highest k.
    std::string name = data.table[i] ? "\"?\"" : "null";
    for (const auto& [table, label] : known)
      if (data.table[i] == table) name = "\"" + std::string(label) + "\"";
    // The held player's per-frame tables, by ply_id and motion.
    for (std::int32_t p = 2; p >= 0; --p)
      for (std::int32_t k = 0; k < 4; ++k)
        if (data.table[i] == en01_ply_pos(p, k))
          name = "\"ply_pos_" + std::to_string(p) + "_" + std::to_string(k) + "\"";
    slots += (i ? "," : "") + name;
  }
  field("data_slots", slots + "]");
  std::cout << out << "}\n";
}

// Gives the fields distinct values, so that one which is moved, swapped or resized changes the
// dump in a place that can be identified.
void exp0_layout() {
  EN01_EXP0 e;
  // memset rather than an initialiser, because the dump includes padding, and that must be zero as
  // well for the bytes to be repeatable.
  std::memset(&e, 0, sizeof e);
  for (int i = 0; i < 2; ++i) {
    // The pointers are bare numbers that are stored and dumped but not followed, so the expected
    // bytes do not depend on where anything lives.
    e.arm[i] = reinterpret_cast<ORVEK_ENEMY_WORK*>(std::uintptr_t{0x1000} + static_cast<std::uintptr_t>(i));
    e.leg[i] = reinterpret_cast<ORVEK_ENEMY_WORK*>(std::uintptr_t{0x2000} + static_cast<std::uintptr_t>(i));
    e.arm_dam[i] = 164 + i;
    e.leg_dam[i] = 172 + i;
  }
  e.head = reinterpret_cast<ORVEK_ENEMY_WORK*>(std::uintptr_t{0x3000});
  e.cap = reinterpret_cast<ORVEK_ENEMY_WORK*>(std::uintptr_t{0x4000});
  e.worm = reinterpret_cast<ORVEK_ENEMY_WORK*>(std::uintptr_t{0x5000});
  e.bomb = reinterpret_cast<ORVEK_ENEMY_WORK*>(std::uintptr_t{0x6000});
  e.scope = reinterpret_cast<ORVEK_ENEMY_WORK*>(std::uintptr_t{0x7000});
  e.shadow_no = -72;
  e.srch_flg = 76;
  e.srch_ct = 77;
  e.route_zone = 78;
  e.route_ct = 79;
  e.dmg_react = 80;
  e.stair_flr = 81;
  e.stair_step = 82;
  e.lunge_ct = 83;
  e.setblood_ct = 84;
  e.addblood_ct = 88;
  e.fire_mask = 92;
  e.mat_col = 0xFFB2B2B2u;
  e.flag = 100;
  e.flag2 = 104;
  e.rising = 108;
  e.personal_type = 112;
  e.torso_ay = -116;
  e.pl_dist = 120.5f;
  for (int i = 0; i < 3; ++i) {
    e.tgt[i] = 124.0f + static_cast<float>(i);
    e.link_ofs[i] = 136.0f + static_cast<float>(i);
    e.st_work[i] = 184u + static_cast<std::uint32_t>(i);
  }
  e.sight_wall = 148;
  e.kaidan_no = -152;
  e.head_dam = 156;
  e.torso_dam = 160;
  e.walk_index = 196;
  // Runs from 1 to 48, so no entry equals the zero left by the memset.
  for (int i = 0; i < 48; ++i) e.kaidan[i] = static_cast<std::uint8_t>(i + 1);
  std::cout << bytes_hex(&e, sizeof e) << '\n';
}

// Runs one blood routine on a hand-made work and prints what it asked the service double for: E
// for effect requests, F for extra fields, P for particles, then the joint and the generator's
// seed.
void blood(std::istream& in) {
  std::string routine;
  in >> routine;
  const std::uint32_t seed = static_cast<std::uint32_t>(i32(in));
  ServiceDouble d;
  d.work.random = nullptr;  // the console generator draws
  ORVEK_ENEMY_WORK w{};
  w.svc = &d.work;
  w.dvx = f32(in);
  w.dvy = f32(in);
  w.dvz = f32(in);
  w.flg = static_cast<std::uint32_t>(i32(in));
  w.id = static_cast<std::uint16_t>(i32(in));
  const std::int32_t a = i32(in), b = i32(in), c = i32(in);
  const std::int32_t k = i32(in);
  for (std::int32_t i = 0; i < k; ++i) d.work_joints.push_back({f32(in), f32(in), f32(in)});
  // Has to agree with the number of joints pushed just before.
  d.object_count = k;
  d.player = {};
  d.player.px = 0;
  d.player.pz = -5;
  d.player_way = 0x1234;
  d.water_y = 4.5f;
  w.dpx = 1;
  w.dpy = 2;
  w.dpz = 3;
  // Seeded after all the setup, so the draws that follow belong to the routine. The final seed
  // printed at the end then exposes a missing or extra draw even when the effects look the same.
  orvek::console_srand(seed);
  const NJS_VECTOR at{1, 2, 3};
  // The meaning of a, b and c depends on the routine: san uses only a, drip and mince use a and b,
  // niku2 uses all three, and body stores a and b in the work and passes c as a byte. An unknown
  // name runs nothing and prints only the joint and seed.
  if (routine == "san") {
    gkEne_SetSanEffect(&w, a, en01prt_blood_tbl);
  } else if (routine == "drip") {
    gkEne_SetBloodDrip(&w, a, en01prt_blood_tbl, b);
  } else if (routine == "mince") {
    gkEne_SetMinceEffect(&w, a, b);
  } else if (routine == "niku2") {
    gkEne_SetNikuhenEffect2(&w, a, &at, b, c);
  } else if (routine == "body") {
    w.djnt_no = a;
    w.wpnr_no = b;
    gkEne_SetBlood(&w, static_cast<std::uint8_t>(c), en01prt_blood_tbl);
  }
  std::string out;
  for (const auto& r : d.effect_requests) {
    ORVEK_EFFECT_SET e;
    std::memcpy(&e, r.set, sizeof e);
    // Near the end, the owner prints as 2 for the player, 1 for a work and 0 for neither; the
    // player is tested first.
    out += "E " + std::to_string(e.id) + ' ' + std::to_string(e.type) + ' ' + std::to_string(e.param) + ' ' +
           std::to_string(e.flags) + ' ' + hex(e.scale[0]) + ' ' + hex(e.scale[1]) + ' ' + hex(e.scale[2]) + ' ' +
           std::to_string(e.ax) + ' ' + std::to_string(e.ay) + ' ' + hex(r.point.x) + ' ' + hex(r.point.y) + ' ' +
           hex(r.point.z) + ' ' + (r.owner.player ? "2" : r.owner.work ? "1" : "0") + ' ' + std::to_string(r.joint) +
           ';';
  }
  for (const auto& f : d.effect_fields) {
    ORVEK_EFFECT_FIELDS x;
    std::memcpy(&x, f.fields, sizeof x);
    // Of the texture list only its presence is printed, as 1 or 0, since an address would differ
    // between runs.
    out += "F " + std::to_string(f.slot) + ' ' + std::to_string(x.mask) + ' ' + std::to_string(x.flags) + ' ' +
           (x.texture_list ? "1" : "0") + ' ' + std::to_string(x.variant) + ' ' + hex(x.direction[0]) + ' ' +
           hex(x.direction[1]) + ' ' + hex(x.direction[2]) + ' ' + std::to_string(x.counter[0]) + ' ' +
           std::to_string(x.counter[1]) + ' ' + std::to_string(x.ct3) + ' ' + hex(x.water_height) + ' ' +
           hex(x.shp_ct) + ' ' + std::to_string(x.mode1) + ';';
  }
  for (const auto& p : d.particle_requests)
    out += "P " + std::to_string(p.table_slot) + ' ' + std::to_string(p.value) + ' ' + std::to_string(p.type) + ';';
  // Printed even when nothing was requested, so the answer has at least this part.
  out += "djnt " + std::to_string(w.djnt_no) + ";seed " + std::to_string(orvek::console_seed);
  std::cout << out << '\n';
}

// Defined further down but dispatched from run, hence the declarations.
void float_death(std::istream& in);
void accumulate(std::istream& in);
void capsule(std::istream& in);
void stairs(std::istream& in);

// The first word picks the command and the rest are its operands, read strictly in order. The line
// gets its own stream, so words left over from one command cannot leak into the next.
void run(const std::string& line) {
  std::istringstream in(line);
  std::string op;
  in >> op;
  if (op == "angle") {
    // Declarators in one declaration are evaluated in order, so dx takes the first word. Reading
    // both inside the call would leave that order unspecified.
    const float dx = f32(in), dz = f32(in);
    std::cout << gkEne_GetVectorAngle(dx, dz) << '\n';
  } else if (op == "atan2") {
    const float x1 = f32(in), z1 = f32(in), x2 = f32(in), z2 = f32(in);
    std::cout << gkEne_Atan2(x1, z1, x2, z2) << '\n';
  } else if (op == "range") {
    ORVEK_ENEMY_WORK w{};
    w.px = f32(in);
    w.pz = f32(in);
    w.ay = i32(in);
    const float x = f32(in), z = f32(in);
    const std::int32_t r = i32(in);
    std::cout << gkEne_CheckDirRange(&w, x, z, r) << ' ' << gkEne_GetTurnToward(&w, x, z, r) << '\n';
  } else if (op == "turn") {
    ORVEK_ENEMY_WORK w{};
    w.px = f32(in);
    w.pz = f32(in);
    w.ay = i32(in);
    const NJS_VECTOR p{f32(in), 0.0f, f32(in)};
    const std::int32_t step = i32(in), n = i32(in);
    // The same work is turned again and again, so each printed ay builds on the one before.
    for (std::int32_t i = 0; i < n; ++i) {
      gkEne_TurnToward(&w, &p, step);
      // The newline comes with the last step, so n has to be at least 1 for an answer line to
      // appear.
      std::cout << w.ay << (i + 1 < n ? ' ' : '\n');
    }
  } else if (op == "front") {
    const NJS_VECTOR v{f32(in), f32(in), f32(in)};
    const std::int32_t a = i32(in);
    std::cout << gkEne_IsInFront(&v, a) << ' ' << gkEne_IsBehind(a, &v) << ' ' << gkEne_GetDirQuadrant(&v, a) << '\n';
  } else if (op == "cone") {
    NJS_VECTOR v{f32(in), f32(in), f32(in)};
    const std::int32_t a = i32(in), b = i32(in);
    // Called before the print because it changes v in place, and the line shows the vector
    // afterwards.
    const std::int32_t inside = gkEne_InAngleCone(&v, a, b);
    std::cout << inside << ' ' << hex(v.x) << ' ' << hex(v.y) << ' ' << hex(v.z) << '\n';
  } else if (op == "node") {
    ServiceDouble d;
    ORVEK_ENEMY_WORK w{};
    w.svc = &d.work;
    w.px = f32(in);
    w.py = f32(in);
    w.pz = f32(in);
    w.ax = i32(in);
    w.ay = i32(in);
    w.az = i32(in);
    const std::int32_t k = i32(in);
    std::vector<std::int32_t> nodes;
    // The chain simply lists the nodes 0 to k - 1 in the order given, so the skeleton and the
    // index list stay the same length.
    for (std::int32_t i = 0; i < k; ++i) {
      enemy_test::NodePose pose{};
      pose.position = {f32(in), f32(in), f32(in)};
      for (int j = 0; j < 3; ++j) pose.angles[j] = i32(in);
      d.skeleton.push_back(pose);
      nodes.push_back(i);
    }
    float m[16];
    NJS_VECTOR out{};
    const std::int32_t ok = gkEne_CalcNodePos(&w, m, &out, nodes.data(), k, 1);
    std::cout << ok << ' ' << hex(out.x) << ' ' << hex(out.y) << ' ' << hex(out.z) << '\n';
  } else if (op == "walk") {
    ServiceDouble d;
    ORVEK_ENEMY_WORK w{};
    w.svc = &d.work;
    w.px = f32(in);
    w.pz = f32(in);
    w.ay = i32(in);
    w.ct0 = i32(in);
    w.ct3 = i32(in);
    const std::int32_t n = i32(in);
    for (std::int32_t i = 0; i < n; ++i) {
      // px, pz, ay and the counters stay in w between calls, so this is one continuous walk and an
      // early difference carries into the later frames.
      gkSubpl_WalkTo(&w);
      std::cout << hex(w.px) << ' ' << hex(w.pz) << ' ' << w.ay << ' ' << hex(w.spd) << (i + 1 < n ? ' ' : '\n');
    }
  } else if (op == "damage") {
    ServiceDouble d;
    ORVEK_ENEMY_WORK w{};
    w.svc = &d.work;
    d.object_count = i32(in);
    w.wpnr_no = i32(in);
    w.ay = i32(in);
    w.dvx = f32(in);
    w.dvy = f32(in);
    w.dvz = f32(in);
    w.dmflg = static_cast<std::uint32_t>(i32(in));
    w.dm_wpn = i32(in);
    w.dm_acc = i32(in);
    w.dm_time = i32(in);
    // The count sizes the vector and must not be negative: cast to an unsigned size, -1 would ask
    // for an enormous allocation.
    std::vector<ORVEK_COMBAT_WEAPON_ROW> rows(static_cast<std::size_t>(i32(in)));
    for (auto& r : rows) {
      r.threshold = i32(in);
      for (auto& s : r.strength) s = i32(in);
      r.time = i32(in);
      r.bonus = i32(in);
    }
    std::vector<ORVEK_COMBAT_OBJECT_ROW> objects(static_cast<std::size_t>(i32(in)));
    for (auto& o : objects) {
      o.flags = static_cast<std::uint32_t>(i32(in));
      o.percent = i32(in);
    }
    // Reads at most 64 damages even if the object count is higher; any further words on the line
    // stay unread.
    for (std::int32_t i = 0; i < d.object_count && i < 64; ++i) w.dam[i] = i32(in);
    orvek_enemy_calc_damage(&w, rows.data(), static_cast<std::int32_t>(rows.size()), objects.data(),
                            static_cast<std::int32_t>(objects.size()));
    std::cout << w.dmflg << ' ' << w.dm_wpn << ' ' << w.dm_acc << ' ' << w.dm_time << ' ' << w.dm_sum << '\n';
  } else if (op == "push") {
    ServiceDouble d;
    // Reads the seven fields shared by the pushed body and the others; flg is read outside because
    // only the others have it.
    const auto body = [&](ORVEK_ENEMY_WORK& w) {
      w.svc = &d.work;
      w.px = f32(in);
      w.py = f32(in);
      w.pz = f32(in);
      w.aox = f32(in);
      w.aoy = f32(in);
      w.aoz = f32(in);
      w.car = f32(in);
    };
    ORVEK_ENEMY_WORK w{};
    body(w);
    // Sized once, before the list below takes the addresses of its elements. Growing it later
    // could move them and leave the list pointing at freed memory.
    std::vector<ORVEK_ENEMY_WORK> others(static_cast<std::size_t>(i32(in)));
    d.list.push_back(&w);
    for (auto& o : others) {
      body(o);
      o.flg = static_cast<std::uint32_t>(i32(in));
    }
    for (auto& o : others) d.list.push_back(&o);
    gkEne_PushCheck(&w);
    std::cout << hex(w.px) << ' ' << hex(w.py) << ' ' << hex(w.pz);
    for (const auto& o : others) std::cout << ' ' << o.stflg;
    std::cout << '\n';
  } else if (op == "layout") {
    layout();
  } else if (op == "blood") {
    blood(in);
  } else if (op == "en01-wall") {
    en01_wall(in);
  } else if (op == "en01-events") {
    en01_events(in);
  } else if (op == "tables") {
    tables();
  } else if (op == "exp0") {
    exp0_layout();
  } else if (op == "float") {
    float_death(in);
  } else if (op == "accumulate") {
    accumulate(in);
  } else if (op == "capsule") {
    capsule(in);
  } else if (op == "stairs") {
    stairs(in);
  } else if (!en03_probe_run(op, in) && !en04_probe_run(op, in) && !en09_probe_run(op, in) &&
             !en12_probe_run(op, in) && !en07_probe_run(op, in) && !en17_probe_run(op, in) &&
             !scripted_objects_probe_run(op, in) && !en22_probe_run(op, in) &&
             !en02_probe_run(op, in) && !en13_probe_run(op, in) &&
             !en06_probe_run(op, in) && !en11_probe_run(op, in) && !en21_probe_run(op, in) && !en15_probe_run(op, in) &&
             !en19_probe_run(op, in)) {
    // Reached only when each of the other probes has returned false. The && chain stops at the
    // first that accepts the command, so a name known to two of them goes to the earlier one. An
    // unknown command still gets an answer line.
    std::cout << "unknown " << op << '\n';
  }
}

// At namespace scope because the capture-free hook in float_death reads it; it has to be set
// before the first frame runs.
float g_water = 0.0f;

// Steps the death state of a hand-made work n times and prints mode3 and the height after each
// step.
void float_death(std::istream& in) {
  ServiceDouble d;
  const std::int32_t mode1 = i32(in);
  const float py = f32(in);
  g_water = f32(in);
  const std::int32_t wait = i32(in);
  const std::int32_t n = i32(in);
  // Draws are handed out in this order, so the wait is the second one.
  d.randoms = {0, wait};
  ORVEK_EN01_CALLBACKS callbacks{};
  // Any line reports a hit at the water height. Only y is written; x and z of the result keep what
  // the caller had there.
  callbacks.line_hits_round_walls = [](const orvek::NJS_VECTOR*, const orvek::NJS_VECTOR*, orvek::NJS_VECTOR* out) {
    out->y = g_water;
    return 1;
  };
  ORVEK_EN01_CONTEXT context{};
  context.callbacks = &callbacks;
  ORVEK_EN01_DATA data{};
  orvek_en01_fill_data(&data);
  orvek_en01_set_context(&context);
  orvek_en01_set_data(&data);
  EN01_EXP0 e{};
  ORVEK_ENEMY_WORK w{};
  w.svc = &d.work;
  w.exp0 = &e;
  // The work is put straight into the state under test without being registered, so fields not set
  // here are zero.
  w.mode0 = 4;
  w.mode1 = static_cast<std::uint8_t>(mode1);
  w.stflg = 0x100000;
  w.py = py;
  std::string out;
  for (std::int32_t i = 0; i < n; ++i) {
    // Nothing but the state function runs between the printed values: no motion is advanced,
    // unlike in stairs.
    gkEne01_DD00(&w);
    out += (i ? " " : "") + std::to_string(w.mode3) + ":" + hex(w.py);
  }
  // Both records are locals of this function, so the pointers to them are dropped before it
  // returns.
  orvek_en01_set_context(nullptr);
  orvek_en01_set_data(nullptr);
  std::cout << out << '\n';
}

void accumulate(std::istream& in) {
  ServiceDouble d;
  d.object_count = 18;
  ORVEK_EN01_CALLBACKS callbacks{};
  callbacks.gkEne_CalcDamage = &gkEne_CalcDamage;
  ORVEK_EN01_CONTEXT context{};
  context.callbacks = &callbacks;
  ORVEK_EN01_DATA data{};
  orvek_en01_fill_data(&data);
  orvek_en01_set_context(&context);
  orvek_en01_set_data(&data);
  // Type 8 books the damage but never reacts, so only the sum and the
  // running accumulation move.
  EN01_EXP0 e{};
  ORVEK_ENEMY_WORK w{};
  w.svc = &d.work;
  w.exp0 = &e;
  w.flg = 0x1;
  w.type = 8;
  w.mode0 = 1;
  // Large enough, at 1073741824, that ordinary hits over many frames do not use it up.
  w.hp = 1 << 30;
  w.dvz = -1.0f;
  // The mask lets through bit 0x2 alone: keep given as 2 or 3 sets it, and 1 leaves it off.
  const std::uint32_t keep = static_cast<std::uint32_t>(i32(in)) & 0x2u;
  const std::int32_t n = i32(in);
  std::string out;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t weapon = i32(in);
    const std::int32_t node = i32(in);
    const std::int32_t damage = i32(in);
    const std::uint32_t bands = static_cast<std::uint32_t>(i32(in)) & 0x7u;
    // Bit 0x2 is replaced each frame, the bands are added at bits 4 to 6, and the rest carries
    // over from the frame before. Keep 2 with bands 3 adds 0x2 and 0x30.
    w.dmflg = (w.dmflg & ~0x2u) | keep | (bands << 4);
    w.wpnr_no = weapon;
    // Damage 0, or a node outside 1 to 63, makes this a frame without a hit. The check and the
    // frame's end still run, so quiet frames can be placed between hits.
    if (damage != 0 && node > 0 && node < 64) {
      w.dam[node] = damage;
      w.flg |= 0x4u;
    }
    gkEne01_DmgCheck(&w);
    // Cleared again at once, so that the next frame counts as hit only if its own operands say so.
    w.flg &= ~0x4u;
    // Taken between the check and the frame's end, so the values are those the check left, before
    // orvek_enemy_end_frame touches the work.
    out += (i ? " " : "") + std::to_string(w.dmflg) + "," + std::to_string(w.dm_acc) + "," +
           std::to_string(w.dm_sum) + "," + std::to_string(w.dm_time);
    orvek_enemy_end_frame(&w);
  }
  orvek_en01_set_context(nullptr);
  orvek_en01_set_data(nullptr);
  std::cout << out << '\n';
}

// The joint matrices of the current capsule command, kept here because the capture-free hooks read
// them. All 18 are refilled on each call.
float g_joints[18][16];

void capsule(std::istream& in) {
  ServiceDouble d;
  const std::int32_t shape = i32(in);
  // Takes 18 x 16 = 288 words, matrix by matrix, so a short line makes f32 throw.
  for (auto& m : g_joints)
    for (float& v : m) v = f32(in);
  d.work.control_matrix = [](ORVEK_ENEMY_WORK*, std::int32_t joint, float* m) {
    // A joint outside 0 to 17 is refused with 0 and the output is left alone, which also keeps the
    // index within g_joints.
    if (joint < 0 || joint >= 18) return 0;
    std::memcpy(m, g_joints[joint], sizeof g_joints[joint]);
    return 1;
  };
  d.work.control_point = [](ORVEK_ENEMY_WORK*, std::int32_t joint, const NJS_VECTOR* p, NJS_VECTOR* out) {
    if (joint < 0 || joint >= 18) return 0;
    orvek::njCalcPoint(g_joints[joint], *p, *out);
    return 1;
  };
  ORVEK_EN01_CALLBACKS callbacks{};
  // Does nothing, but fills a pointer that would be null in the zeroed record.
  callbacks.object_window_shift = [](ORVEK_ENEMY_WORK*, std::int32_t) {};
  ORVEK_EN01_CONTEXT context{};
  context.callbacks = &callbacks;
  // Only the context is set here and no data record, which is why only the context is cleared at
  // the end.
  orvek_en01_set_context(&context);
  EN01_EXP0 e{}, ue{};
  ORVEK_ENEMY_WORK w{}, u{};
  w.svc = u.svc = &d.work;
  w.id = u.id = 1;
  w.flg = 0x9;
  u.flg = 0x89;
  w.exp0 = &e;
  u.exp0 = &ue;
  // Main work and upper body point at each other: exp1 leads from w to u, and lkwkp leads back.
  w.exp1 = &u;
  u.lkwkp = &w;
  ue.flag = kEn01FlagUpperBody;
  if (shape == 1) e.leg_dam[1] = -1;
  // Takes away the 0x80 bit that marks u as attached in the other shapes, while the links between
  // the two works stay in place.
  if (shape == 2) u.flg = 0x9;
  // Run on the upper body for all three shapes. While it is attached, the capsule is read from the
  // main work it is linked to; torn loose, from the upper body itself.
  gkEne01_CalcEnemy(&u);
  const ORVEK_ENEMY_WORK& c = shape == 2 ? u : w;
  std::cout << hex(c.cap_p0[0]) << ' ' << hex(c.cap_p0[1]) << ' ' << hex(c.cap_p0[2]) << ' ' << hex(c.cap_p1[0])
            << ' ' << hex(c.cap_p1[1]) << ' ' << hex(c.cap_p1[2]) << ' ' << hex(c.cap_r) << '\n';
  orvek_en01_set_context(nullptr);
}

// Added to the body's height for joint 0; at namespace scope for the capture-free hook in stairs.
float g_joint_lift = 0.0f;

// Walks a hand-made work through the stairs state and plays the part of the motion player between
// calls, because the state waits on frame numbers and on the wrap flag.
void stairs(std::istream& in) {
  ServiceDouble d;
  const std::int32_t steps = i32(in);
  const bool down = i32(in) != 0;
  const float py = f32(in);
  g_joint_lift = f32(in);
  const std::int32_t wrap = i32(in);
  const std::int32_t n = i32(in);
  d.work.control_matrix = [](ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m) {
    // Only joint 0 is known; others are refused with 0.
    if (joint != 0) return 0;
    // Indices 0, 5, 10 and 15 form the diagonal, so this is an identity matrix. The translation
    // set next is taken from the work on each call, so the joint follows the body as it moves.
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    m[12] = w->px;
    m[13] = w->py + g_joint_lift;
    m[14] = w->pz;
    return 1;
  };
  // The split lies midway between the two floor heights set below, 0 and 8. Exactly 4.0 still
  // counts as level 0.
  d.work.floor_level = [](float h) { return h > 4.0f ? 1 : 0; };
  d.work.gkSetUseKaidanFlag = [](std::int32_t, std::int32_t) {};
  d.floor_heights[2] = 0.0f;
  d.floor_heights[3] = 8.0f;
  ORVEK_EN01_CALLBACKS callbacks{};
  callbacks.node_set_position = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
  ORVEK_EN01_CONTEXT context{};
  context.callbacks = &callbacks;
  orvek_en01_set_context(&context);
  EN01_EXP0 e{};
  ORVEK_ENEMY_WORK w{};
  w.svc = &d.work;
  w.id = 1;
  w.flg = 0x9;
  w.exp0 = &e;
  w.py = py;
  w.mode0 = 1;
  w.mode2 = 8;
  e.kaidan_no = 3;
  // Three consecutive bytes give the flight: the direction, the value 2, and the number of steps.
  // The count is cut to a byte, so 256 would become 0.
  e.kaidan[40] = down ? 1 : 0;
  e.kaidan[41] = 2;
  e.kaidan[42] = static_cast<std::uint8_t>(steps);
  std::string out;
  for (std::int32_t i = 0; i < n; ++i) {
    // Printed before the test below, so the frame in which the walk leaves state 8 is the last one
    // shown and the answer may hold fewer than n entries.
    gkEne01_MV08(&w);
    out += (i ? " " : "") + std::to_string(w.mode3) + ":" + std::to_string(e.stair_step) + ":" + hex(w.py);
    if (w.mode2 != 8) break;
    // The motion step: one frame on, wrapping after `wrap` frames.
    w.hokan_count = 0;
    // 65536 is one whole frame in 16.16 fixed point. With wrap 30 the count returns to 0 on
    // reaching 30 x 65536 = 1966080; wrap has to stay below 32768 for that product to fit in 32
    // bits.
    w.frm_no += 65536;
    const bool wrapped = w.frm_no >= wrap * 65536;
    if (wrapped) w.frm_no = 0;
    // The flag stays up for just the one call after a wrap and is cleared by the next step, unless
    // that step wraps as well, as it does each time when wrap is 1.
    w.flg = wrapped ? (w.flg | 0x2000000u) : (w.flg & ~0x2000000u);
  }
  orvek_en01_set_context(nullptr);
  std::cout << out << '\n';
}

}  // namespace

// Answers commands until the input ends. Blank lines are skipped without an answer, so a caller
// that counts replies must not count them.
int main() {
  std::string line;
  // std::cin is tied to std::cout by default, so asking for more input flushes the previous
  // answer. A caller can therefore send one line, wait for the reply and then send the next.
  while (std::getline(std::cin, line)) {
    if (!line.empty()) run(line);
  }
  std::cout.flush();
  return 0;
}
