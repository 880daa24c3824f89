#pragma once
// The body piece child of the crawling families: a triangle made of three
// objects of its parent's model (n, n + 1, n + 2) that breaks off, tumbles
// through the air spinning about a random axis, bounces off walls and
// floors, settles flat onto the corner it landed on, slides down to the
// floor and lies there. It moves the parent's object n matrix, so the
// piece is drawn by the parent's model.
//
// The piece is started by its parent (gkEne03s_Start, or mode0 = 1 and
// mode2 = 0 set directly) and runs through the dispatch slot of call
// function 31.
#include <cstddef>
#include <cstdint>

#include "enemies/enemy_work.h"

// The child's exp1: which work's model the piece belongs to, and its first
// object.
struct ORVEK_EN03S_LINK {
  ORVEK_ENEMY_WORK* parent;
  std::int32_t object;
};

// The child's exp0.
struct ORVEK_EN03S_PIECE {
  std::uint16_t flags;      // kEn03sTumbling, kEn03sDropping
  float vel[3];             // per tick
  float normal[3];          // of the resting contact
  float local[3][3];        // corners A, B, C in object n's frame (A the origin)
  float world[3][3];        // the corners this tick
  float prev[3][3];         // the corners last tick
  float centre[3];          // centroid in object n's frame
  float axis[3];            // unit tumble axis
  std::int32_t contact;     // the corner resting on the floor, 0 to 2
  float centre_prev[3];     // world centroid last tick, while dropping
  std::uint8_t spare[36];   // the rest of the record's allocation
};

inline constexpr std::uint16_t kEn03sTumbling = 0x1;
inline constexpr std::uint16_t kEn03sDropping = 0x2;
inline constexpr std::uint32_t kEn03sPieceBytes = 212;

static_assert(sizeof(ORVEK_EN03S_PIECE) == kEn03sPieceBytes);
static_assert(offsetof(ORVEK_EN03S_PIECE, vel) == 4);
static_assert(offsetof(ORVEK_EN03S_PIECE, normal) == 16);
static_assert(offsetof(ORVEK_EN03S_PIECE, local) == 28);
static_assert(offsetof(ORVEK_EN03S_PIECE, world) == 64);
static_assert(offsetof(ORVEK_EN03S_PIECE, prev) == 100);
static_assert(offsetof(ORVEK_EN03S_PIECE, centre) == 136);
static_assert(offsetof(ORVEK_EN03S_PIECE, axis) == 148);
static_assert(offsetof(ORVEK_EN03S_PIECE, contact) == 160);
static_assert(offsetof(ORVEK_EN03S_PIECE, centre_prev) == 164);

// The per-tick routine of a piece child.
void gkEne03s(ORVEK_ENEMY_WORK* work);
// Starts a piece: ct0 = k (sign-extended; it picks the launch variant),
// mode0 = 1, mode2 = mode3 = 0.
void gkEne03s_Start(ORVEK_ENEMY_WORK* work, std::int8_t k);
