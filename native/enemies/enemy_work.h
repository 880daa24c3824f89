#pragma once
// The enemy work: the console game's 808-byte object work of every enemy,
// enemy child part and sub-player character, followed by the port's trailer
// (the world entity that holds the work, the room enemy record it was made
// from, a spare word and its service table). Carried-over routines read and
// write these fields directly, so the layout is fixed byte for byte; a kind-1
// world entity embeds one.
//
// Words the shared framework does not name belong to the enemy families,
// which give them their meaning; they are named here by their byte offset.
#include <cstddef>
#include <cstdint>

struct ORVEK_ENEMY_SERVICES;

struct ORVEK_ENEMY_WORK {
  std::uint32_t flg;        // 0x1 live, 0x4 hit this frame, 0x8 solid, 0x80 linked, 0x8000 not an enemy, sign bit finished
  std::uint32_t flg2;
  std::uint32_t stflg;      // 0x1000000 and 0x40000000: not shown
  std::uint32_t mdflg;      // model and drawing flags
  std::uint16_t id;         // enemy id: the dispatch slot
  std::uint16_t type;       // variant within the id's family
  std::uint8_t stype;       // spawn sub-kind
  std::uint8_t spare_21;
  std::int8_t flr_no;       // floor number
  std::uint8_t set_flr;     // the spawn record's floor
  std::uint8_t mode0, mode1, mode2, mode3;
  std::int32_t ct0, ct1, ct2, ct3;
  float px, py, pz;
  std::int32_t ax, ay, az;  // angle units; ay is the facing
  float opx, opy, opz;      // position of the previous frame
  std::int32_t oax, oay, oaz;
  std::uint32_t family_92[6];
  float aox, aoy, aoz;      // body centre offset from the position
  std::uint32_t family_128[3];
  float spd;
  std::uint32_t family_144[3];
  float scl[6];
  std::uint32_t family_180[3];
  float wall_r;             // radius of the wall checks
  float family_196;
  float wall_h;             // height of the wall checks
  float family_204;
  float car;                // body radius of the body-against-body push
  float family_212;
  const void* cap_list;     // the body's capsule list
  std::uint8_t lgt[8];
  std::int32_t family_232;
  float cap_p0[3];
  float cap_p1[3];
  float cap_r;
  std::int32_t mtn_no;
  std::int32_t mtn_md;
  std::int32_t mtn_atr;
  std::int32_t mtn_rev;
  std::int32_t family_280;
  std::int32_t frm_no;      // 16.16
  std::int32_t mtn_add;     // 16.16 per call
  std::int32_t hokan_rate;
  std::int32_t hokan_count;
  std::uint32_t family_300;
  const void* mtn_tp;       // channel-to-node map of mirrored motions
  std::uint32_t family_312;
  std::uint8_t mtn_grp;
  std::uint8_t family_317[3];
  std::int32_t hp;
  std::int32_t dam[64];     // damage per model object this frame
  std::int32_t djnt_no;
  std::int32_t cap_hit;
  std::int32_t dax, day;
  float dpx, dpy, dpz;
  float dvx, dvy, dvz;
  std::int32_t wpnr_no;
  std::uint32_t family_624;
  std::int32_t family_628;
  std::uint32_t dmflg;
  std::int32_t dm_wpn;
  std::int32_t dm_acc;
  std::int32_t dm_time;
  std::int32_t dm_sum;
  std::uint16_t family_652[4];
  std::uint32_t family_660[6];
  std::int32_t lkono;       // owner joint a linked work hangs on
  ORVEK_ENEMY_WORK* lkwkp;  // owner work
  std::uint8_t lk_pl;       // linked to the player instead of lkwkp
  std::uint8_t spare_697[3];
  std::int32_t slot;        // index in the enemy table
  float shp_ct;
  float mtx[16];
  void* exp0;
  void* exp1;
  void* exp2;
  void* family_800;
  std::uint64_t handle;     // the world entity holding this work (opaque to carried-over code)
  std::int32_t set_index;   // room enemy record the work was made from, -1 otherwise
  std::int32_t spare_820;
  ORVEK_ENEMY_SERVICES* svc;
};

static_assert(sizeof(ORVEK_ENEMY_WORK) == 832);
static_assert(offsetof(ORVEK_ENEMY_WORK, flg) == 0);
static_assert(offsetof(ORVEK_ENEMY_WORK, flg2) == 4);
static_assert(offsetof(ORVEK_ENEMY_WORK, stflg) == 8);
static_assert(offsetof(ORVEK_ENEMY_WORK, mdflg) == 12);
static_assert(offsetof(ORVEK_ENEMY_WORK, id) == 16);
static_assert(offsetof(ORVEK_ENEMY_WORK, type) == 18);
static_assert(offsetof(ORVEK_ENEMY_WORK, stype) == 20);
static_assert(offsetof(ORVEK_ENEMY_WORK, flr_no) == 22);
static_assert(offsetof(ORVEK_ENEMY_WORK, set_flr) == 23);
static_assert(offsetof(ORVEK_ENEMY_WORK, mode0) == 24);
static_assert(offsetof(ORVEK_ENEMY_WORK, ct0) == 28);
static_assert(offsetof(ORVEK_ENEMY_WORK, px) == 44);
static_assert(offsetof(ORVEK_ENEMY_WORK, ax) == 56);
static_assert(offsetof(ORVEK_ENEMY_WORK, ay) == 60);
static_assert(offsetof(ORVEK_ENEMY_WORK, opx) == 68);
static_assert(offsetof(ORVEK_ENEMY_WORK, oax) == 80);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_92) == 92);
static_assert(offsetof(ORVEK_ENEMY_WORK, aox) == 116);
static_assert(offsetof(ORVEK_ENEMY_WORK, spd) == 140);
static_assert(offsetof(ORVEK_ENEMY_WORK, scl) == 156);
static_assert(offsetof(ORVEK_ENEMY_WORK, wall_r) == 192);
static_assert(offsetof(ORVEK_ENEMY_WORK, wall_h) == 200);
static_assert(offsetof(ORVEK_ENEMY_WORK, car) == 208);
static_assert(offsetof(ORVEK_ENEMY_WORK, cap_list) == 216);
static_assert(offsetof(ORVEK_ENEMY_WORK, lgt) == 224);
static_assert(offsetof(ORVEK_ENEMY_WORK, cap_p0) == 236);
static_assert(offsetof(ORVEK_ENEMY_WORK, cap_p1) == 248);
static_assert(offsetof(ORVEK_ENEMY_WORK, cap_r) == 260);
static_assert(offsetof(ORVEK_ENEMY_WORK, mtn_no) == 264);
static_assert(offsetof(ORVEK_ENEMY_WORK, frm_no) == 284);
static_assert(offsetof(ORVEK_ENEMY_WORK, mtn_add) == 288);
static_assert(offsetof(ORVEK_ENEMY_WORK, hokan_count) == 296);
static_assert(offsetof(ORVEK_ENEMY_WORK, mtn_tp) == 304);
static_assert(offsetof(ORVEK_ENEMY_WORK, mtn_grp) == 316);
static_assert(offsetof(ORVEK_ENEMY_WORK, hp) == 320);
static_assert(offsetof(ORVEK_ENEMY_WORK, dam) == 324);
static_assert(offsetof(ORVEK_ENEMY_WORK, djnt_no) == 580);
static_assert(offsetof(ORVEK_ENEMY_WORK, dpx) == 596);
static_assert(offsetof(ORVEK_ENEMY_WORK, dvx) == 608);
static_assert(offsetof(ORVEK_ENEMY_WORK, wpnr_no) == 620);
static_assert(offsetof(ORVEK_ENEMY_WORK, dmflg) == 632);
static_assert(offsetof(ORVEK_ENEMY_WORK, dm_sum) == 648);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_652) == 652);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_660) == 660);
static_assert(offsetof(ORVEK_ENEMY_WORK, lkono) == 684);
static_assert(offsetof(ORVEK_ENEMY_WORK, lkwkp) == 688);
static_assert(offsetof(ORVEK_ENEMY_WORK, lk_pl) == 696);
static_assert(offsetof(ORVEK_ENEMY_WORK, slot) == 700);
static_assert(offsetof(ORVEK_ENEMY_WORK, shp_ct) == 704);
static_assert(offsetof(ORVEK_ENEMY_WORK, mtx) == 708);
static_assert(offsetof(ORVEK_ENEMY_WORK, exp0) == 776);
static_assert(offsetof(ORVEK_ENEMY_WORK, exp1) == 784);
static_assert(offsetof(ORVEK_ENEMY_WORK, exp2) == 792);
static_assert(offsetof(ORVEK_ENEMY_WORK, handle) == 808);
static_assert(offsetof(ORVEK_ENEMY_WORK, set_index) == 816);
static_assert(offsetof(ORVEK_ENEMY_WORK, svc) == 824);
static_assert(offsetof(ORVEK_ENEMY_WORK, spare_21) == 21);
static_assert(offsetof(ORVEK_ENEMY_WORK, mode1) == 25);
static_assert(offsetof(ORVEK_ENEMY_WORK, mode2) == 26);
static_assert(offsetof(ORVEK_ENEMY_WORK, mode3) == 27);
static_assert(offsetof(ORVEK_ENEMY_WORK, ct1) == 32);
static_assert(offsetof(ORVEK_ENEMY_WORK, ct2) == 36);
static_assert(offsetof(ORVEK_ENEMY_WORK, ct3) == 40);
static_assert(offsetof(ORVEK_ENEMY_WORK, py) == 48);
static_assert(offsetof(ORVEK_ENEMY_WORK, pz) == 52);
static_assert(offsetof(ORVEK_ENEMY_WORK, az) == 64);
static_assert(offsetof(ORVEK_ENEMY_WORK, opy) == 72);
static_assert(offsetof(ORVEK_ENEMY_WORK, opz) == 76);
static_assert(offsetof(ORVEK_ENEMY_WORK, oay) == 84);
static_assert(offsetof(ORVEK_ENEMY_WORK, oaz) == 88);
static_assert(offsetof(ORVEK_ENEMY_WORK, aoy) == 120);
static_assert(offsetof(ORVEK_ENEMY_WORK, aoz) == 124);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_128) == 128);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_144) == 144);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_180) == 180);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_196) == 196);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_204) == 204);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_212) == 212);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_232) == 232);
static_assert(offsetof(ORVEK_ENEMY_WORK, mtn_md) == 268);
static_assert(offsetof(ORVEK_ENEMY_WORK, mtn_atr) == 272);
static_assert(offsetof(ORVEK_ENEMY_WORK, mtn_rev) == 276);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_280) == 280);
static_assert(offsetof(ORVEK_ENEMY_WORK, hokan_rate) == 292);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_300) == 300);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_312) == 312);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_317) == 317);
static_assert(offsetof(ORVEK_ENEMY_WORK, cap_hit) == 584);
static_assert(offsetof(ORVEK_ENEMY_WORK, dax) == 588);
static_assert(offsetof(ORVEK_ENEMY_WORK, day) == 592);
static_assert(offsetof(ORVEK_ENEMY_WORK, dpy) == 600);
static_assert(offsetof(ORVEK_ENEMY_WORK, dpz) == 604);
static_assert(offsetof(ORVEK_ENEMY_WORK, dvy) == 612);
static_assert(offsetof(ORVEK_ENEMY_WORK, dvz) == 616);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_624) == 624);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_628) == 628);
static_assert(offsetof(ORVEK_ENEMY_WORK, dm_wpn) == 636);
static_assert(offsetof(ORVEK_ENEMY_WORK, dm_acc) == 640);
static_assert(offsetof(ORVEK_ENEMY_WORK, dm_time) == 644);
static_assert(offsetof(ORVEK_ENEMY_WORK, spare_697) == 697);
static_assert(offsetof(ORVEK_ENEMY_WORK, family_800) == 800);
static_assert(offsetof(ORVEK_ENEMY_WORK, spare_820) == 820);
