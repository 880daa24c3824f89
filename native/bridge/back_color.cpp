/*
 * Keeps the colour word behind its getter and setter, 0 until first set.
 */
#include "bridge/back_color.h"

namespace orvek {

namespace {
std::uint32_t current_back_color = 0;
}  // namespace

std::uint32_t back_color() { return current_back_color; }

void set_back_color(std::uint32_t color) { current_back_color = color; }

}  // namespace orvek
