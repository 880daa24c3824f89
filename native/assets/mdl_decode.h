#pragma once
// MDL models: a header and a table of console-library objects linked as a
// tree, each with an optional Basic or chunk model. Every model of the game is
// one (the room model, bodies, room objects, items, weapons, effect models).
#include <cstdint>
#include <vector>

#include "assets/asset_reader.h"
#include "assets/asset_view.h"
#include "assets/pose.h"
#include "assets/scene.h"

namespace orvek {

inline constexpr std::uint32_t kMaxModelObjects = 4096;
inline constexpr std::uint32_t kModelObjectSize = 52;
inline constexpr std::uint32_t kMaxModelDepth = 256;

// Object evaluation flags.
inline constexpr std::uint32_t kObjectNoTranslate = 0x01;
inline constexpr std::uint32_t kObjectNoRotate = 0x02;
inline constexpr std::uint32_t kObjectNoScale = 0x04;
inline constexpr std::uint32_t kObjectHide = 0x08;
inline constexpr std::uint32_t kObjectSkipChildren = 0x10;
inline constexpr std::uint32_t kObjectRotateYXZ = 0x20;

// Decodes the MDL at file offset `model` into the reader's scene: walks the
// object tree (or the instance's direct object) and emits each object's
// geometry with its matrix.
void decode_mdl(AssetReader& reader, std::uint64_t model);

// A whole model: decodes the MDL at `model` with the caller's pose (or none),
// then the stage texture bundle at `bundle` unless it is 0, and resolves the
// ambient colours.
Scene decode_model_scene(const Bytes& bytes, std::uint64_t model, std::uint64_t bundle,
                         const ModelInstance* instance);

// Storage a caller keeps across decodes of the same actor: the vertex cache,
// and the triangle and ambient run storage the next decode builds in. A
// decode that succeeds trades that storage for the output scene's, so posing
// every frame allocates nothing once both are warm, while a decode that
// throws leaves the output scene as it was.
struct ModelDecodeStore {
  VertexCacheStore vertex_cache;
  std::vector<SceneTriangle> triangles;
  std::vector<SceneAmbientRun> ambient_runs;
};

// decode_model_scene into out, building in the caller's store. On a throw out
// keeps what it held.
Scene& decode_model_scene_into(Scene& out, const Bytes& bytes, std::uint64_t model, std::uint64_t bundle,
                               const ModelInstance* instance, ModelDecodeStore& store);

// An item file: u32 MDL length L, the MDL at 4, the texture bundle at L + 8
// (rounded up to 32 when bit 7 of the byte at L + 7 is set).
Scene decode_item_asset(const Bytes& bytes, const ModelInstance* instance);

}  // namespace orvek
