// data-root-probe <working directory> [options...]: changes to the directory,
// parses the options, resolves the data tree and prints the data path, or
// "error: " and the error text.
#include <exception>
#include <filesystem>
#include <iostream>

#include "runtime/data_root.h"
#include "runtime/runtime_options.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  try {
    std::filesystem::current_path(argv[1]);
    orvek::RuntimeOptions options = orvek::parse_runtime_options(argc - 1, argv + 1);
    orvek::resolve_data_root(options);
    std::cout << options.data.string() << "\n";
  } catch (const std::exception& e) {
    std::cout << "error: " << e.what() << "\n";
  }
  return 0;
}
