#pragma once
// The OpenGL raster backend: the GPU raster's rules on an OpenGL 4.1 core
// context of its own (4.5 where offered), made through SDL on a hidden
// window. Without ordered pixel access, its programs read the pixel below
// through the render targets themselves behind a texture barrier, or through
// copies refreshed before each draw, and no two triangles of one draw overlap.
#include <memory>
#include <string>

#include "render/gpu_raster.h"

namespace orvek {

// A new backend, or null with `error` set ("OpenGL: no video (...)",
// "OpenGL 4.1 core context unavailable: ...", or what the constructor threw).
// `force_copy` takes the copy path even where a texture barrier exists. The
// caller's current GL context is current again on return.
std::shared_ptr<GpuRaster> make_opengl_raster(std::string& error, bool force_copy);

}  // namespace orvek
