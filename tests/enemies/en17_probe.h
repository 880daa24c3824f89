#pragma once
// The enemy probe's family-17 commands (en17_probe.cpp): "trail17" poses
// the arm's joint 1 over eight ticks and prints each matrix with the trail
// the arm kept; "steps17" runs one motion step of the work at every frame
// of its motions with the foot lock on and prints the foot-lock call and
// the sounds of each step; "thrown17" moves thrown players one step along
// their motion's displacement table; "axehit17" tests trails against the
// player's capsule.
#include <istream>
#include <string>

// Runs `op` and prints its answer; false for an op it does not know.
bool en17_probe_run(const std::string& op, std::istream& in);
