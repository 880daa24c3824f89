#pragma once
// The enemy-01 family's body effects: burning parts, blood from the mouth
// and from a torn stump, the cap flying off, flesh pieces and meat chunks
// when the head or a limb comes off or the body bursts, and the test for a
// stair running away behind the body. The routines work out where and in
// which direction each effect starts and hand the requests to the effect
// system through the family callbacks (20 starts, 21 writes extra fields).
#include <cstdint>

#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

// An effect start request (family callback 20): group word, effect number,
// sub-kind, position, scale, the owner's facing, a spare word and flags.
struct EN01_EFFECT_REQUEST {
  std::uint32_t group;
  std::int32_t id;
  std::int32_t kind;
  float position[3];
  float scale[3];
  std::int32_t ay;
  std::int32_t word;
  std::uint32_t flags;
};
static_assert(sizeof(EN01_EFFECT_REQUEST) == 48);

// Extra fields of a started effect (family callback 21), written by mask:
// 0x1 owner work, 0x2 three words (a vector or values), 0x4 flag bits,
// 0x8 work and kind, 0x10 a word, 0x20 two angles, 0x40 three words,
// 0x80 a word, 0x100 angle z, 0x400 linked owner.
struct EN01_EFFECT_FIELDS {
  void* owner;             // 0
  std::uint32_t vec[3];    // 8
  std::uint32_t flag_bits; // 20
  void* work;              // 24
  std::int32_t kind;       // 32
  std::uint32_t word_36;   // 36
  std::int32_t angle[2];   // 40
  std::uint32_t words[3];  // 48
  std::uint32_t word_60;   // 60
  std::int32_t angle_z;    // 64
  std::uint32_t spare_68;
  std::uint32_t linked;    // 72
  std::uint32_t spare_76;
};
static_assert(sizeof(EN01_EFFECT_FIELDS) == 80);

// A burning part: the joint it hangs on, its flame size, the third value
// handed to the effect and its offset in the joint's frame.
struct EN01_FIRE_ROW {
  std::int32_t joint;
  float size;
  float third;
  float x, y, z;
};
static_assert(sizeof(EN01_FIRE_ROW) == 24);

// A motion whose walking frames bleed from the mouth; -1 frames are unused,
// a motion of -1 ends the table.
struct EN01_KEFF_ROW {
  std::int32_t motion;
  std::int16_t frame[4];
};
static_assert(sizeof(EN01_KEFF_ROW) == 12);

extern const EN01_FIRE_ROW en01_fire_tbl[14];
extern const EN01_KEFF_ROW en01_keff_tbl[11];

void gkEne01_LinkFireEffect(ORVEK_ENEMY_WORK* work, std::int32_t kind);
void gkEne01_MouthBlood(ORVEK_ENEMY_WORK* work, std::int32_t frame);
void gkEne01_FlyingCap(ORVEK_ENEMY_WORK* work, std::int32_t row);
std::int32_t gkEne01_StairBehind(ORVEK_ENEMY_WORK* work);
void gkEne01_NeckFlesh(ORVEK_ENEMY_WORK* work);
void gkEne01_HeadBurst(ORVEK_ENEMY_WORK* work, std::int32_t value);
void gkEne01_LimbChunks(ORVEK_ENEMY_WORK* work, std::int32_t joint);
void gkEne01_BodyBurst(ORVEK_ENEMY_WORK* work);
void gkEne01_StumpBlood(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* target, std::int32_t kind);
