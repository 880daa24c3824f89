#pragma once
// Control routes: "goto x z", "route x1 z1 x2 z2 ..." and "face x z" walk or
// turn player 1 through the same held input as "keys", one step per tick,
// until the route arrives, stalls, or is interrupted, cancelled or stopped
// by danger. On success an optional follow-up command runs.
#include <string>
#include <vector>

namespace orvek {

struct Host;
struct ControlState;

// Starts the route of a "goto", "face" or "route" line (`words` from the
// command on), replacing any running one. Throws "<command> needs x z" and
// "<command>: unknown option <word>".
void start_control_route(Host& host, const std::vector<std::string>& words);

// One step of the route toward its target, once per tick after the tick's
// control lines: holds while a screen, the debug menu or an event that the
// route started in keeps the player, interrupts on game over, a door, a
// movie, another room or an event that starts meanwhile.
void control_route_step(Host& host);

// Ends the route: "arrived", "arrived_near" or "stalled". On success its
// follow-up command runs (its error written as "Control: " and the text); on
// failure a follow-up is dropped with "Control: route stalled at X Z, then
// dropped".
void finish_control_route(Host& host, bool success);

// Ends the route with `status` and its input released, follow-up dropped.
void stop_control_route(ControlState& control, const char* status);

// The host's danger check, once per pass while a route with a danger
// distance runs in a world: a visible enemy within that distance of player 1
// in x and z stops the route ("danger"), but only on the change from none to
// one, so an enemy in range when the route starts does not.
void check_route_danger(Host& host);

// The stop of "run auto": a live enemy within the auto distance of player 1
// in x and z while player 1 is free to act (no movie, status screen, message
// window or event holds it).
bool control_enemy_near(const Host& host);

}  // namespace orvek
