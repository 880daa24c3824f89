#pragma once
// The GLSL 4.10 programs of the OpenGL backend: the shared pixel rules with
// the backend's texture fetches in front and its main functions behind.
#include <string>

namespace orvek::gl {

enum class ProgramKind { raster, mask, composite, resolve };

// The vertex and fragment sources of a program.
std::string vertex_source(ProgramKind kind);
std::string fragment_source(ProgramKind kind);

}  // namespace orvek::gl
