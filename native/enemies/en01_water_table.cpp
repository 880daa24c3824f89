// The water splashes of the enemy-01 motions that step or fall in water.
#include "enemies/en01_checks.h"

namespace {
constexpr EN01_WATER_EFFECT kNone{-1, -1, -1, 0.0f, 0.0f};
}  // namespace

// Placeholder data: only the rows of motions 33 and 224 carry their known
// splashes; the other fifteen rows list the motions without splashes until
// their frames are known. Nothing may depend on those rows.
const EN01_WATER_ROW en01_weff_tbl[18] = {
    {33, {{12, 15, 9, 1.0f, 0.0f}, {12, 15, 9, -1.0f, 0.0f}, {14, 15, 11, 0.0f, 0.0f}}},
    {122, {kNone, kNone, kNone}},
    {127, {kNone, kNone, kNone}},
    {0, {kNone, kNone, kNone}},
    {40, {kNone, kNone, kNone}},
    {41, {kNone, kNone, kNone}},
    {117, {kNone, kNone, kNone}},
    {125, {kNone, kNone, kNone}},
    {11, {kNone, kNone, kNone}},
    {12, {kNone, kNone, kNone}},
    {16, {kNone, kNone, kNone}},
    {17, {kNone, kNone, kNone}},
    {129, {kNone, kNone, kNone}},
    {130, {kNone, kNone, kNone}},
    {34, {kNone, kNone, kNone}},
    {224, {{39, 15, 9, 0.0f, 3.0f}, {41, 15, 10, 0.0f, 5.0f}, kNone}},
    {24, {kNone, kNone, kNone}},
    {-1, {kNone, kNone, kNone}},
};
