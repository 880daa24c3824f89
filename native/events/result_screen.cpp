/*
 * Both member functions have empty bodies, so calling them changes nothing.
 */
#include "events/result_screen.h"

namespace orvek {

void ResultScreen::tick(std::uint32_t, std::uint32_t, ItemWork&, StatusScreen&, EventVm*, GameSound&) {}

void ResultScreen::draw(SceneRaster&) {}

}  // namespace orvek
