/*
 * Wraps one dlopen handle that a single object owns: the constructor opens it, symbol looks names
 * up in it, a move hands it on, and the destructor closes it. Addresses from symbol are usable
 * only while the library stays loaded.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace orvek {

namespace {

std::string loader_error(const std::string& fallback) {
  // dlerror clears its text when read, so it is fetched once and copied.
  const char* text = ::dlerror();
  return text ? std::string(text) : fallback;
}

}  // namespace

DynamicLibrary::DynamicLibrary(const std::filesystem::path& file) {
  ::dlerror();
  handle_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw std::runtime_error(loader_error("cannot load " + file.string()));
}

DynamicLibrary::~DynamicLibrary() {
  if (handle_) ::dlclose(handle_);
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    if (handle_) ::dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

void* DynamicLibrary::symbol(const char* name) const {
  // A moved-from object has a null handle, which dlsym would take as the global search scope.
  if (!handle_) throw std::runtime_error(std::string("no library loaded for ") + name);
  ::dlerror();
  void* address = ::dlsym(handle_, name);
  // A symbol may legitimately be null; only the loader's error text says it is missing.
  if (const char* text = ::dlerror()) throw std::runtime_error(text);
  return address;
}

}  // namespace orvek
