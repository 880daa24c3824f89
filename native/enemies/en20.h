#pragma once
// Enemy family 20: a creature that stays where it was placed. It idles and
// now and then plays one of two short motion sequences; the states that
// events can put it in play looping or one-shot motions. Every state that
// steps it uses a speed of 0, so it never moves by itself; it has hit points
// but no damage, death or collision of its own.
#include "enemies/enemy_table.h"
#include "enemies/enemy_work.h"

// mode0: 0 init, 1 move, 2 to 4 nothing, 5 the event step.
extern const ORVEK_ENEMY_ROUTINE gkEne20_Mode0[6];
// mode2 of the move: 0 idle, 1 to 5 the looping and one-shot states, 6 and 7
// the two sequences.
extern const ORVEK_ENEMY_ROUTINE gkEne20_MoveMode2[8];

// Dispatch slot 20.
void gkEne20(ORVEK_ENEMY_WORK* work);
void gkEne20_Init(ORVEK_ENEMY_WORK* work);
void gkEne20_Move(ORVEK_ENEMY_WORK* work);
void gkEne20_MV00(ORVEK_ENEMY_WORK* work);
void gkEne20_MV01(ORVEK_ENEMY_WORK* work);
void gkEne20_MV02(ORVEK_ENEMY_WORK* work);
void gkEne20_MV04(ORVEK_ENEMY_WORK* work);
void gkEne20_MV05(ORVEK_ENEMY_WORK* work);
void gkEne20_MV06(ORVEK_ENEMY_WORK* work);
void gkEne20_MV07(ORVEK_ENEMY_WORK* work);
