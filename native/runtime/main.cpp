// orvek-runtime: the game runtime.
#include "runtime/runtime_main.h"

int main(int argc, char** argv) { return orvek::orvek_runtime_main(argc, argv); }
