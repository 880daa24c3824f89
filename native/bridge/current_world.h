#pragma once
// The world the carried-over routines are served by. Carried-over code never
// receives a World: it calls services through tables of function pointers,
// and every service on the world side finds its world here. It is null while
// no world is served; the passes and one-shot entries set it, and restore it
// on every exit (BindScope, OneShotEntry).
#include <string_view>

namespace orvek {

class World;

extern World* current_world;

// The current world for a service entry. Debug builds assert that there is
// one (a service called outside a pass is a fault of its caller); release
// builds answer null, and the entry then returns its neutral result.
World* served_world();

// Files "<routine>: not built yet" among the current world's gaps, once per
// routine (the gap set keeps each text once); without a current world the
// text is dropped. Stand-ins and unbound service slots report through it.
void report_not_built(std::string_view routine);

}  // namespace orvek
