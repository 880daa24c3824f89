#pragma once
// Small process-wide records of the effect code that several effects share;
// zero at program start, reached through accessors that give their address.
#include <cstdint>

namespace orvek {

// The running count of blood pools (0..511): each new pool is lifted by
// 0.001 times it, so that pools laid over one another do not flicker.
std::uint32_t& effect_blood_pool_counter();

// The level the works of effect 127 share.
float& effect_127_level();

}  // namespace orvek
