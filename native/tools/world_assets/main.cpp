/*
 * Passes the command line to orvek_world_assets_main and returns its status.
 */
#include "tools/world_assets/world_assets.h"

int main(int argc, char** argv) { return orvek::orvek_world_assets_main(argc, argv); }
