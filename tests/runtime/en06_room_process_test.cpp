// orvek-runtime in the sample disc's RM_7100 (sample_enemy06_room.h), the
// egg-laying flyers' room, judged from state dumps with Python's json
// module: the three flyers rest with their leader and broken parts, and with
// enemy AI they come at the player standing in the free egg area: one lays
// an egg, which hatches there, bursts, takes 5 hit points (a drop of 5
// between two dumps; the flyers' bodies graze the player for a few more)
// and lets the player go with the egg bit cleared.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/sample_enemy06_room.h"
#include "process_support.h"

namespace {

using fixtures::ProgramResult;

// The texts that would show the families failing in their own room.
constexpr const char* kEn06OwnTexts =
    "['gkEne06_Init: ene[] voll (Fragment)', 'gkEne06_Init: ene[] voll (Anfuehrer)', "
    "'gkEne06_Init: kein Work mit id 6 in der ene-Liste', 'gkEne_CallocWork(176, 8) (en06)', "
    "'gkEne_CallocWork(12, 8) (en06)', 'gkEne_CallocWork(68, 8) (en06s)', 'gkEne06s: exp0 fehlt', "
    "'gkEne06_Mode0[mode0] ausserhalb der Tabelle', 'gkEne06_MoveMode2[mode2] ausserhalb der Tabelle', "
    "'plp (en06 NG00)', 'plp (en06 PlayerControl)', 'plp (en06 Schreibzugriff)', 'gkAddSpeed (en06)', "
    "'gkEne06_NG00: ene[] voll (ene27, en06.c:1182, Original schreibt NULL->type)', "
    "'gkEne27_Init: sys->plmthp', 'gkEne27_Init: plp->mdl[6]', 'gkEne27_Init: plp->skp[7]', "
    "'gkEne27_Init: lkwkp = plp', 'gkEne27_MV01: plp->mdl[7]', 'gkEne27_MV02: plp', "
    "'gkEne27_MV02: mnwP[mtn].frm_num', 'gkEne27_MV02: mnwP[96].frm_num', 'gkEne27_Mode0', "
    "'enemy_link_to_player: not built yet']";

class En06Room : public processtest::FamilyRoomSuite<fixtures::kSampleEnemy06Room, 6, kEn06OwnTexts> {};

TEST_F(En06Room, TheFlyersRestWithTheirLeaderAndBrokenParts) {
  const ProgramResult run = run_room("still", 2, {"--enemy-ai", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(
      "still",
      "d = dumps[-1][1]\n"
      "kids = [c['id'] for c in d['enemy_children']]\n"
      "print(len(works(d)), kids.count(6), kids.count(31), [e['work']['hp'] for e in works(d).values()])\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "3 1 42 [1, 1, 1]\n[]\n");
}

TEST_F(En06Room, AFlyerLaysAnEggThatHatchesInTheAreaAndCostsFiveHitPoints) {
  const ProgramResult run = run_room("ai", 900, {"--enemy-ai", "on", "--enemy-grab", "on", "--enemy-attacks", "on"});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  const ProgramResult json = judge(
      "ai",
      "def stflg(d):\n"
      "    return next((f[2] for f in d['vm_flags'] if f[0] == 14 and f[1] == 0), 0)\n"
      "eggs = [bool(stflg(d) & 0x38000000) for _, d in dumps]\n"
      "laid = True in eggs\n"
      "cleared = laid and False in eggs[eggs.index(True):]\n"
      "egg_seen = any(c['id'] == 27 for _, d in dumps for c in d['enemy_children'])\n"
      "hp = [d['hp'] for _, d in dumps]\n"
      "drops = [a - b for a, b in zip(hp, hp[1:]) if a != b]\n"
      "bare = any(g.startswith('eneset:797') for _, d in dumps for g in d['enemy_gaps'])\n"
      "print(laid, cleared, egg_seen, 5 in drops, bare)\n"
      "print(sorted(set(g for _, d in dumps for g in own_gaps(d))))\n");
  ASSERT_EQ(json.status, 0) << json.err;
  // The egg on the player is drawn with its own shell texture.
  EXPECT_EQ(json.out, "True True True True False\n[]\n");
}

}  // namespace
