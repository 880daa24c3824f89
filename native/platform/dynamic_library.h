#pragma once
// Libraries loaded at run time (the GPU and upscaler stages), so that the
// runtime starts and falls back when they are not installed.
#include <filesystem>

namespace orvek {

class DynamicLibrary {
 public:
  // Loads the library with every symbol bound now; std::runtime_error with the
  // loader's own text (it names the file and the cause) when that fails.
  explicit DynamicLibrary(const std::filesystem::path& file);
  ~DynamicLibrary();
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // The address of an exported symbol; std::runtime_error with the loader's
  // text when the library has none of that name.
  void* symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
};

}  // namespace orvek
