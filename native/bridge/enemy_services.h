#pragma once
// The service tables through which carried-over enemy routines reach the
// world: ORVEK_ENEMY_SERVICES (77 slots), which every enemy work points to,
// and ORVEK_ZONZON_SERVICES (43 slots) of the shared enemy routines. Slot 0
// of both is the diagnostic reporter.
//
// Stand-in: the slots are untyped until the bridge gives each its routine
// type; the world holds both tables by value, zero until installed.
struct ORVEK_ENEMY_SERVICES {
  void (*slot[77])();
};

struct ORVEK_ZONZON_SERVICES {
  void (*slot[43])();
};
