#pragma once
// The facial rig of a player model (its MASK block): which meshes of the model
// are the face, the tongue, the jaw and the gaze-driven meshes, how face
// vertices follow 32 muscle parameters, which vertices open with the jaw and
// which belong to the tongue, and the rig's expression keys. apply() deforms
// a copy of the model bytes by one expression before the model is decoded.
#include <array>
#include <cstdint>
#include <vector>

#include "assets/asset_view.h"
#include "assets/facial_keys.h"

namespace orvek {

struct PlayerAsset;

// One mesh of the face, located in the model bytes.
struct FaceMesh {
  std::uint32_t node = 0;           // skeleton node that holds the mesh
  std::uint64_t data = 0;           // byte offset of the first vertex in the model bytes
  std::uint32_t count = 0;          // vertices
  std::uint32_t stride = 0;         // bytes from one vertex to the next
  std::uint32_t normal_offset = 0;  // offset of the float normal in a vertex; 0 for none
  std::int32_t sign = 1;            // facing of the node (gaze meshes)
  std::int32_t angle[3] = {};       // the node record's angles
  float position[3] = {};           // the node record's position
  std::uint8_t found = 0;           // the rig names this mesh
};

// One muscle's pull on a vertex: the displacement at full parameter and its weight.
struct FaceConnection {
  std::uint32_t muscle = 0;  // 0 to 31
  float dx = 0, dy = 0, dz = 0;
  float weight = 0;
};
static_assert(sizeof(FaceConnection) == 20);

struct FaceInfluence {
  std::uint32_t vertex = 0;  // face mesh vertex
  std::vector<FaceConnection> connections;
};

struct FaceWeight {
  std::uint32_t vertex = 0;
  float weight = 0;
};

struct FaceAsset {
  FaceMesh face_mesh;
  FaceMesh tongue_mesh;                  // zero with sign 1 when the rig names none
  FaceMesh jaw_mesh;                     // turned with the jaw as a whole
  std::array<FaceMesh, 9> gaze_meshes;   // turned by the gaze
  std::vector<FaceInfluence> influences;
  std::vector<FaceWeight> jaw_vertices;
  std::vector<FaceWeight> tongue_vertices;
  std::vector<FacialKey> keys;           // never empty
  float jaw_to_local[16] = {};           // into the jaw's frame
  float jaw_from_local[16] = {};         // out of the jaw's frame

  // Decodes the MASK block (magic included) against asset.model_bytes.
  FaceAsset(const PlayerAsset& asset, AssetView mask);

  // Deforms model (a copy of the model bytes) by one expression in place:
  // muscles, jaw, tongue, the jaw and tongue meshes, then the gaze meshes.
  void apply(Bytes& model, const FacialKey& key) const;
};

// Moves the vertices (and float normals) of one mesh by a matrix applied about
// the mesh's own rotation.
void transform_face_mesh(Bytes& model, const FaceMesh& mesh, const float* matrix);

}  // namespace orvek
