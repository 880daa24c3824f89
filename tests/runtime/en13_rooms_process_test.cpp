// orvek-runtime in the sample disc's RM_2030 and RM_2031
// (sample_enemy13_room.h), judged from state dumps with Python's json
// module. In RM_2031 the tail creature shifts around above the player, turns
// to its acid attack and spits (effect 256), and loses hit points to the
// player's shots aimed up at it; in RM_2030 the hatch creature
// builds its ten family-18 parts and its tentacle, lets its family-14 part
// and its tentacle strike, and loses hit points when its parts are shot.
// Neither room reports a text of the families' own.
// RM_7090 (kSampleHatchRoom) shows the hatches at work.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_enemy13_room.h"
#include "process_support.h"

namespace {

using fixtures::ProgramResult;

// The texts that would show either family failing in its room.
constexpr const char* kEn13OwnTexts =
    "['gkEne13: exp0 fehlt', 'gkEne13_Mode0[mode0]', 'gkEne13_Init: sys->gm_mode', "
    "'gkEne13_Init: eneset.c:170 Kindwork', 'gkEne13_Init: eneset.c:170 ene[] voll oder mdl fehlt', "
    "'gkEne13_Init: mnwP/mnwPb/skp[13]', 'gkEne13_Init: exp0[92..104] Wurzel', 'gkEne13_RestoreObject(epw)', "
    "'gkEne13_RestoreObject(Kind)', 'gkEne13_MV02: exp0[112] (EN14) NULL', 'gkEne13_MV01: exp0[112] (EN14) NULL', "
    "'epw->mnwP[mtn_no] fehlt (en13)', 'cam.ofx/ofy/ofz (en13)', 'plp (en13)', 'plp schreiben (en13)', "
    "'gkEne13B: exp0 fehlt', 'gkEne13B: lkwkp fehlt', 'gkEne13B_Init: obj_num > 32 sprengt exp0[520]', "
    "'mlwP->owP[n].mtx[12..14] (en13)', 'gkEne13B: EXP0_ATR(i) lesen', 'gkEne13B: EXP0_ATR(i) schreiben', "
    "'gkEne14: EXP0 fehlt', 'gkEne14_Init: ene-Slot fehlt', 'gkEne14: mlwP->owP Gelenkmatrix', "
    "'gkEne14_TailSwing: EXP/Poseanbieter', 'gkEne14_TailSwing: singuläre Kettenmatrix', "
    "'gkEne14_LookPlayaer: Spieler-Gelenk5', 'gkEne14_LookPlayaer: Winkelschlüssel 6', "
    "'gkEne14: undefinierter asin-Winkel', 'gkEne14_SetMotion: Winkelschlüssel fehlt', "
    "'gkCheckFloorEnemy EN14', 'gkEne14: gemeinsamer rand', 'gkEne14: Spielerbesitzer', "
    "'gkEne14_Acid: Eff256/SetEffectTb', 'gkEne14_Acid: nichtendliche Flugzeit', "
    "'gkEne14: mnwP[mtn_no].frm_num', 'gkEne14_MV02: ShapeTbl-Schlüssel außerhalb Tabelle', "
    "'gkEne14: eff[512] erste Eff130/type4-Suche']";

class En14Room : public processtest::FamilyRoomSuite<fixtures::kSampleEnemy14Room, 14, kEn13OwnTexts> {};
class En13Room : public processtest::FamilyRoomSuite<fixtures::kSampleEnemy13Room, 13, kEn13OwnTexts> {};
class HatchRoom : public processtest::FamilyRoomSuite<fixtures::kSampleHatchRoom, 30, kEn13OwnTexts> {};

// A player's answer to a creature overhead, one volley every 85 ticks from
// tick 30: raise the gun (which turns the player to the nearest enemy), hold
// forward to aim up, fire three shots and lower it again, so that every
// volley turns after the creature where it has moved to.
std::string aim_up_volleys(int volleys) {
  std::string lines;
  auto line = [&](int tick, const char* keys) { lines += std::to_string(tick) + " keys " + keys + "\n"; };
  for (int v = 0; v < volleys; ++v) {
    const int at = 30 + 85 * v;
    line(at, "aim");
    line(at + 16, "aim forward");
    for (int shot = 0; shot < 3; ++shot) {
      line(at + 30 + 15 * shot, "aim forward attack");
      line(at + 33 + 15 * shot, "aim forward");
    }
    line(at + 78, "none");
  }
  return lines;
}

// The player stands under the creature and shoots up at it while the player
// AI stays on (the control lines take precedence over it).
TEST_F(En14Room, TheCreatureShiftsAboveThePlayerSpitsAcidAndTakesShots) {
  const ProgramResult run =
      run_room("shift", 900, {"--enemy-ai", "on", "--player-ai", "on"}, aim_up_volleys(10));
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = processtest::judge_family_dumps(
      dir_->path() / "shift", 14, kEn13OwnTexts,
      "first = list(works(dumps[0][1]).values())[0]['work']\n"
      "last = list(works(dumps[-1][1]).values())[0]['work']\n"
      "modes = set(list(works(d).values())[0]['work']['mode'][2] for _, d in dumps)\n"
      "moved = max(math.dist(list(works(d).values())[0]['work']['pos'], first['pos']) for _, d in dumps)\n"
      "above = min(list(works(d).values())[0]['work']['pos'][1] for _, d in dumps)\n"
      "acid = any(e.get('id') == 256 for _, d in dumps for e in d['effects'])\n"
      "print(len(works(dumps[0][1])), sorted(modes), moved > 20, above > 20, acid)\n"
      "print(first['hp'], last['hp'] < first['hp'], dumps[-1][1]['combat_hits'] > 0)\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "1 [4, 11] True True True\n400 True True\n[]\n");
}

TEST_F(En13Room, TheCreatureBuildsItsPartsAndLetsItsTailPartAndItsTentacleStrike) {
  const ProgramResult run = run_room("strike", 300, {"--enemy-ai", "on", "--player-ai", "off"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(
      "strike",
      "d = dumps[-1][1]\n"
      "kids = sorted(c['id'] for c in d['enemy_children'])\n"
      "tails = [e for _, x in dumps for e in x['enemies'] if e['identity'] == 14 and 'work' in e]\n"
      "struck = any(e['work']['mode'][2] == 2 for e in tails)\n"
      "creature = [e['work'] for e in works(d).values()]\n"
      "print(kids.count(18), kids.count(31), struck, [w['hp'] for w in creature])\n"
      "print(sorted(set(g for _, x in dumps for g in own_gaps(x))))\n"
      "print(sorted(set(g for _, x in dumps for g in x['enemy_gaps'] if g.startswith('gkEne1') or "
      "g.startswith('gkEne3'))))\n"
      "hatches = set(c['mode'][2] for _, x in dumps for c in x['enemy_children'] if c['id'] == 18 and c['type'] <= 3)\n"
      "tentacle = [c for _, x in dumps for c in x['enemy_children'] if c['id'] == 31]\n"
      "striking = any(c['mode'][2] == 1 and c['mtn_no'] in (6, 7) and c['frm_no'] > 0 for c in tentacle)\n"
      "held = any(x['player_work']['mtn_enemy'] == 1 and x['player_work']['mtn_enemy_owner'] == 13 for _, x in dumps)\n"
      "print(bool(hatches & {4, 5}), striking, d['hp'] < dumps[0][1]['hp'], held)\n");
  ASSERT_EQ(json.status, 0) << json.err;
  // Its hatches open for the tentacle, which strikes down through the player
  // standing before the creature: the player loses hit points and is held.
  EXPECT_EQ(json.out, "10 1 True [700]\n[]\n[]\nTrue True True True\n");
}

// The player faces the creature and fires: the shots strike its parts and
// the creature's hit points fall.
TEST_F(En13Room, ShotsAtItsPartsLowerTheCreaturesHitPoints) {
  const std::filesystem::path folder = dir_->path() / "shot";
  std::filesystem::create_directories(folder);
  std::string control = "2 face 0 0\n40 fire 8\n";
  for (int t = 1; t <= 240; t += 30) control += std::to_string(t) + " dump t" + std::to_string(t) + "\n";
  fixtures::write_text_file(folder / "control.txt", control);
  const ProgramResult run =
      run_in_game({"--frames", "240", "--room", orvek::room_file_name(fixtures::kSampleEnemy13Room), "--control",
                   (folder / "control.txt").string(), "--enemy-ai", "on", "--player-ai", "off"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(
      "shot",
      "hp = [list(works(d).values())[0]['work']['hp'] for _, d in dumps]\n"
      "print(hp[0], hp[-1] < hp[0], dumps[-1][1]['combat_hits'] > 0)\n"
      "print(sorted(set(g for _, x in dumps for g in own_gaps(x))))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "700 True True\n[]\n") << json.out;
}

// RM_7090: the creature opens its hatches by itself; each opening raises the
// hatch's round wall and sends out a small attacker, which crawls, grows and
// strikes or leaps; the core beside it pulses through its steps until the
// script's death at tick 300. No text of families 18, 30 or 53 is reported.
TEST_F(HatchRoom, HatchesOpenAndSendOutAttackersWhileTheCorePulses) {
  const ProgramResult run = run_room("hatches", 400, {"--enemy-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(
      "hatches",
      "out_by_80 = any(w['work']['mode'][2] != 0 for t, d in dumps if t <= 80 for w in works(d).values())\n"
      "states = sorted(set(w['work']['mode'][2] for _, d in dumps for w in works(d).values()))\n"
      "walls = max(w['e'][0] for _, d in dumps for w in d['walls'] if w['ty'] == 3 and w['fl'] == 1)\n"
      "core = [e['work'] for t, d in dumps if t < 300 for e in d['enemies'] if e['identity'] == 53 and 'work' in e]\n"
      "steps = sorted(set(w['mode'][1] for w in core))\n"
      "kids = sorted(c['id'] for c in dumps[-1][1]['enemy_children'])\n"
      "gaps = sorted(set(g for _, d in dumps for g in d['enemy_gaps'] if g.startswith(('gkEne18', 'gkEne30', "
      "'gkEne53', 'EN53', 'gkEne13'))))\n"
      "print(len(works(dumps[0][1])), kids.count(18), out_by_80, 1 in states and (5 in states or 7 in states), "
      "walls > 4, len(core) > 0 and all(w['mode'][0] == 1 for w in core), len(steps) >= 3)\n"
      "print(gaps)\n"
      "print(sorted(set(c['objects'] for c in dumps[-1][1]['enemy_children'] if c['id'] == 18 and 1 <= c['type'] <= 3)))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  // The last line: the three hatches stand on models of 14 joints.
  EXPECT_EQ(json.out, "6 10 True True True True True\n[]\n[14]\n");
}

// RM_7090's script: at tick 60 its mode command sends the creature into its
// release move again (its count back at 10), which ten ticks later restarts
// the opening of the hatch it has chosen (number 1, type 2, its count back
// at 0) with its round wall rising; at tick 300 it puts the core into its
// death, which fades it and bursts it once (mdflg 0x1, mode1 6, 32 meat
// chunks, six blood effects and sound 0x8000020a for enemy 8) some fifty
// ticks later. Dumps every tick around both.
TEST_F(HatchRoom, TheScriptOpensAHatchAtSixtyAndBurstsTheCoreAtThreeHundred) {
  const std::filesystem::path folder = dir_->path() / "script";
  std::filesystem::create_directories(folder);
  std::string control;
  for (int t = 58; t <= 82; ++t) control += std::to_string(t) + " dump t" + std::to_string(t) + "\n";
  for (int t = 298; t <= 370; ++t) control += std::to_string(t) + " dump t" + std::to_string(t) + "\n";
  fixtures::write_text_file(folder / "control.txt", control);
  const ProgramResult run = run_in_game({"--frames", "371", "--room", orvek::room_file_name(fixtures::kSampleHatchRoom),
                                         "--control", (folder / "control.txt").string(), "--enemy-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(
      "script",
      "def one(d, identity):\n"
      "    return [e['work'] for e in d['enemies'] if e['identity'] == identity and 'work' in e][0]\n"
      "def hatches(d):\n"
      "    return {c['slot']: c for c in d['enemy_children'] if c['id'] == 18 and 1 <= c['type'] <= 3}\n"
      "early = [(t, d) for t, d in dumps if t <= 82]\n"
      "late = [(t, d) for t, d in dumps if t >= 298]\n"
      "release = [t for t, d in early if one(d, 13)['mode'] == [1, 0, 1, 1] and one(d, 13)['ct0'] == 10]\n"
      "restart = [(t, h['type']) for (t, a), (_, b) in zip(early, early[1:]) for k, h in hatches(a).items()\n"
      "           if h['mode'][2] == 2 and h['shp_ct'] == 0 and hatches(b)[k]['shp_ct'] == 120]\n"
      "walls = max(w['e'][0] for w in early[-1][1]['walls'] if w['ty'] == 3 and w['fl'] == 1)\n"
      "out = any(e['work']['mode'][2] != 0 for e in early[-1][1]['enemies'] if e['identity'] == 30)\n"
      "print(release, restart, walls > 4, out)\n"
      "death = [t for t, d in late if one(d, 53)['mode'][0] == 3 and one(d, 53)['mode'][2] == 2]\n"
      "burst = [t for t, d in late if one(d, 53)['mdflg'] & 1]\n"
      "calm = all(one(d, 53)['mode'][0] == 1 and not one(d, 53)['mdflg'] & 1 for t, d in late if t < death[0])\n"
      "after = sorted(set(one(d, 53)['mode'][1] for t, d in late if t >= burst[0]))\n"
      "by = dict(late)\n"
      "grew = lambda k: by[burst[0]]['effect_starts'].get(k, 0) - by[burst[0] - 1]['effect_starts'].get(k, 0)\n"
      "voices = sorted(set((v['enemy'], v['code'] & 0xFFFFFFFF) for _, d in late for v in d['enemy_voices']))\n"
      "print(death[:1], burst[:1], calm, burst == list(range(burst[0], 371)), after, grew('250'), grew('5'),\n"
      "      [(n, hex(c)) for n, c in voices if c == 0x8000020a])\n"
      "gaps = sorted(set(g for _, d in dumps for g in d['enemy_gaps'] if g.startswith(('gkEne18', 'gkEne30', "
      "'gkEne53', 'EN53', 'gkEne13', 'ene['))))\n"
      "print(gaps)\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out,
            "[61] [(73, 2)] True True\n[301] [346] True True [6] 32 6 [(8, '0x8000020a')]\n[]\n");
  // The same as jq reads it from the dumps: hatch number 1 open at tick 80,
  // the core burst at tick 370.
  const auto jq = [&folder](const std::string& filter, const char* dump) {
    return fixtures::run_program("/usr/bin/jq", {"-c", filter, (folder / dump).string()}).out;
  };
  EXPECT_EQ(jq("[.enemy_children[] | select(.id == 18 and .type == 2) | .mode[2]]", "t80.json"), "[2]\n");
  EXPECT_EQ(jq("[.enemies[] | select(.identity == 53) | .work | (.mdflg % 2), .mode]", "t370.json"),
            "[1,[3,6,2,1]]\n");
}

}  // namespace
