/*
 * Gives the effect table's routines one call shape, so that a work's progress is carried from
 * frame to frame in its own EffectSprite. Several of them, such as gkEff020, gkEff090, gkEff093
 * and gkEff204, use mode0 as a step: zero means that texture, colour and blending are still to be
 * set, and raising it makes that setup run once. Clearing flg ends a work, while the hidden bit
 * only keeps a live one from being drawn. A routine that needs neither the view nor the shown byte
 * still takes both. The helpers that take only the work serve a single effect each.
 */
#pragma once
// The routines of the effect-id table, one per entry (an entry shared by
// several ids names the first of them). Each is called once per frame by the
// native dispatcher as routine(work, view, shown). gkEff004 does nothing
// (its works stay alive, undrawn; effect_table_shared.cpp), gkEff108 is the
// water ring (effect_water_ring.cpp) and gkEff112 the mirror plane
// (effect_mirror_plane.cpp).
#include <cstdint>

#include "effects/effect_routine.h"

namespace orvek {

// The routine of the shared entry of the reserved ranges: clears flg, so the
// work ends in its first frame undrawn.
void end_reserved_effect(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);

void gkEff006(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff008(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff010(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff011(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff012(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff013(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff014(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff015(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
// Counts ct0 up once a call and, when it reaches lkono, queues a blast at the work's position and
// clears flg, so a work queues one blast and ends. The count rises before the test: from ct0 = 0,
// an lkono of 3 fires on the third call, and an lkono of 1, 0 or below fires on the first. ct0 is
// not reset here, so a work that starts with a count already in it waits that much less. The
// position is read at the moment of firing, so a work moved during the wait blasts where it ends
// up.
void gkEff016(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff018(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff019(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
// The first call only sets up and stays hidden, even if mode1 is already set. It takes the texture
// from type and ani_ct from lkono, and zeroes the position, so a place on the screen has to be
// written after that call. From then on mode1 is the switch: zero hides, anything else shows. px
// and py are the top-left corner, and the size is the UV span times 128 times the scale: with the
// full image, sx = 5 and sy = 3.75 cover 640 x 480. Depth is 1 / sz, so sz must not be zero.
// Corners are rebuilt on each visible frame, so changes show at once.
void gkEff020(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff021(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff022(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff023(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff024(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff025(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff026(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff027(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff029(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
// Obeys one-shot commands in mode1. 1 keeps the enemy's present texture in op.model and puts the
// one of this work's id in its place; 2 puts the kept one back, or passes null if none was kept.
// The enemy comes from the room program that type names, which must be of kind 2. Either command
// is cleared even when that lookup fails, so it is not retried. The first call clears mode1, so a
// command set before it is lost. Send a 2 between two 1s, since each 1 records whatever texture
// the enemy has then. If the work's own texture is missing, the enemy's stays.
void gkEff085(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
// Shows its picture only while the view's overlay is on and overlay_index + 90 equals the work's
// id, so index 1 selects 91. mode0 runs in steps: 0 sets the 640 x 480 corners and stays hidden, 1
// reads overlay_mode, 2 just shows. Going inactive returns it to 1, so a new overlay_mode is taken
// up at the next showing and not during one. The low two bits of overlay_mode pick the turn and
// its low byte the alpha, with the low four bits forced on: 0x82 gives turn 2, upside down, and
// the colour 0x8FFFFFFF.
void gkEff090(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
// Takes the texture from the work's own id, which lets one routine serve a range of ids. Setup
// assigns flg outright instead of adding bits, so whatever the request had put there, the hidden
// bit included, is replaced. The UVs stop at 160/256 = 0.625 and 120/256 = 0.46875, because the
// picture fills only that corner of its image. Position and size are not written here and stay as
// the work holds them. std_blend is set on each call, outside the setup. Nothing here clears flg,
// so the work goes on until something else ends it.
void gkEff093(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff100(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff101(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff102(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff103(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff104(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff105(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff107(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff108(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff109(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff112(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff113(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff114(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff115(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff116(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff117(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff118(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff119(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff121(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff124(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff127(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff128(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff130(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff131(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff132(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff135(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff136(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff143(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff144(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff145(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff146(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff147(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff148(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff149(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff150(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff151(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff152(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff153(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff154(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff155(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff156(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff157(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff158(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff159(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff160(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff161(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff162(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff163(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff164(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff165(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff166(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff167(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff168(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff169(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff170(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff171(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff172(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff173(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff175(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff176(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff177(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff178(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff179(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff180(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff183(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff184(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff185(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff186(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff187(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff188(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff189(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff190(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff191(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff192(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff193(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff194(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff195(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff196(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff198(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff200(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff201(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff202(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff203(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
// Asks sprite_type_rule first and does nothing on a call where it answers false, so the setup
// waits, with mode0 still 0, for the first call that passes. The square is texture 449 under the
// vertex colour 0xFF000000, black with full alpha. Its UVs run to 0.99609375, which is 255/256,
// the start of the last texel of a 256-texel image, and not to 1. Unlike gkEff093, it adds its
// bits to flg and keeps those already there. It also pairs source blend 8 with destination 3,
// where gkEff093 uses 6. std_blend is set again on each call that passes.
void gkEff204(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff205(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff206(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff207(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff208(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff209(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff210(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff211(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff212(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff213(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff214(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff215(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff216(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff217(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff219(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff220(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff221(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff222(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff223(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff224(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff225(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff226(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff227(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff228(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff229(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff231(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff232(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff233(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff234(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff235(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff236(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff237(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff238(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff239(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff240(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff241(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff242(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff243(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff244(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff245(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff246(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff247(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff248(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff249(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E00_Mince(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E00_DropBlood(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E00_Fire(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E02_SandDust(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E02_SandParticle(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff255(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E03_Acid(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E00_Acid(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E05_Blood(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E06_Rinpun(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E12_FireManager(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E12_Fire(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E12_FireSpark(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E12_FrameLiquid(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E12_FloorBlood2(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E13_Fluid(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff268(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E14_Fire(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E14_Fire2(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E00_Dust(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E14_Mucus(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E12_Fire2(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E12_Fire3(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff276(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff298(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_DamagePoint(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff301(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff303(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff305(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff306(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
// The glint's place at its node (the link offset through node_mtx); without
// the node it reports, ends the work and answers false.
bool gkEff306_node_position(EffectSprite& op);
void gkEff_Sub350(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff351(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff352(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_Sub353(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_Sub354(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff355(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_Sub356(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff362(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_Sub363(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff364(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_Sub365(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_Sub366(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff370(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff371(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_E15_Poison(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
// The poison cloud's hit on the player, each frame of the cloud: at most one
// hit every 20 frames, through the enemy-15 module's poison record.
void gkEff_E15_Poison_hit(EffectSprite& op);
void gkEff004(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);

}  // namespace orvek
