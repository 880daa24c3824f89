#pragma once
// The effect-slot services of the enemy modules: what the modules' service
// tables hand their carried-over routines for reading and changing effects
// they keep by slot number, for creating effects whose work a native
// initialiser prepares, and for a few searches. A slot is valid from 0 to
// below the world's effect table size; an invalid slot is never read, and
// answers 0 (or -1 for a creating service) or reports, as each line says.
// Creating services take the first free slot; a full table answers -1
// without a report.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_work.h"

// ---- Field access (1 done, 0 not done) ----
// Set: word 48 and the slot's draw scale y from *value; get: *value from word 48.
std::int32_t effect_scale_y_access(std::int32_t slot, std::int32_t* value, std::int32_t set);
// Bit 0: words 45, 12, 46 from words[0..2]; bit 1: 47 to 49 from 3..5; bit 2: 50 to 52 from 6..8; reports.
void effect_set_transform(std::int32_t slot, std::uint32_t flags, const std::uint32_t* words);
std::int32_t effect_pos_access(std::int32_t slot, orvek::NJS_VECTOR* vec, std::int32_t set);
// Takes slot + 1 (0: none): the position and the last position.
std::int32_t effect_pos_and_lo(std::int32_t slot_plus_one, orvek::NJS_VECTOR* position, orvek::NJS_VECTOR* last);
void effect_set_id(std::int32_t slot, std::int32_t id);                      // reports
void effect_hidden_set(std::int32_t slot, std::int32_t hidden);              // reports
void effect_set_en26_words(std::int32_t slot, float word46, std::int32_t word26);  // reports
void effect_set_words_en29(std::int32_t slot, std::int32_t a, std::int32_t b, float c);  // reports
// Ends a live effect 353 of that owner (mode word 4); reports an invalid slot.
void effect_end_353(std::int32_t slot, const void* owner);
// Runs the effect's native routine once now.
void effect_run_native(std::int32_t slot);
// The 64 bytes 60 bytes into the claw effect's extra record.
std::int32_t effect_claw_matrix(std::int32_t slot, void* out);
// *out := slot + 1 of the first live, shown effect 130 of type 4, else 0; always 1.
std::int32_t effect_find_130_4(std::int32_t* out);

// ---- Module records ----
std::int32_t effect_get_en12(std::int32_t slot, void* record);        // 80 bytes
std::int32_t effect_set_en12(std::int32_t slot, const void* record);  // reports
std::int32_t effect_get_searchlight(std::int32_t slot, void* record);  // 16 bytes, effect 261 only
void effect_set_searchlight(std::int32_t slot, const void* record);   // reports
std::int32_t effect_get_laser(std::int32_t slot, void* record);       // 40 bytes, effect 270 only
void effect_set_laser_mode(std::int32_t slot, std::uint32_t mode);    // reports

// ---- Linking and textures ----
// flg2 |= 0x20, texture, the texture list of model `node` of the work's model
// row and the link code 0xC0000000; reports an invalid slot.
void effect_link_to_work(std::int32_t slot, ORVEK_ENEMY_WORK* work, std::int32_t node, std::int32_t texture);
// Fields chosen by the record's bits: {u32 bits, u32 texture, u32 word 5,
// three words for 45, 12, 46, four word pairs}.
void effect_set_fields(std::int32_t slot, ORVEK_ENEMY_WORK* work, const void* record);
// Fields chosen by `bits` from the record {u32 flg2 bits, work pointer, u32
// texture, u32 word 26, u32 word 46, three rotation words, u32 word 35, node
// link work pointer, u32 node} in its natural layout; reports.
void effect_set_fields_en22(std::int32_t slot, std::uint32_t bits, const void* record);
// The texture list of the work's loaded model (object 0); reports a model
// that is not loaded.
void effect_link_model_texture(std::int32_t slot, ORVEK_ENEMY_WORK* work, std::int32_t object);
// Sets an acid effect's flag, rotation words, position and value word and
// gives it the texture list of model 2 of the work's model row (or the first
// entry below it with one); an invalid slot does nothing.
void gkEne14_Acid(ORVEK_ENEMY_WORK* work, std::int32_t slot, const orvek::NJS_VECTOR* position,
                  const std::int32_t* rotation, std::int32_t value);

// ---- Creation through native initialisers: the slot, or -1 ----
std::int32_t effect_spawn_349(void* argument);  // 1 or 0
std::int32_t effect_spawn_310(const void* record);
std::int32_t gkSetEffSpark_adapter(const orvek::NJS_VECTOR* a, const orvek::NJS_VECTOR* b, std::int32_t x,
                                   std::int32_t y, std::int32_t z);
std::int32_t wnSetEffBlood_adapter(const void* link_record, std::int32_t type, const orvek::NJS_VECTOR* p,
                                   const orvek::NJS_VECTOR* q, std::int32_t value);
std::int32_t wnSetEffBlood2_adapter(const void* link_record, std::int32_t type, const orvek::NJS_VECTOR* p,
                                    const orvek::NJS_VECTOR* q, std::int32_t value);
// The mirrored left claw of a room figure's work at node + window.
std::int32_t gkEne19_SetLeftClaw(ORVEK_ENEMY_WORK* work, std::int32_t value, std::int32_t node);
// The claw plane linked to a room figure's node (slot < 0) or to an effect slot.
std::int32_t gkEne19_SetClawPlane(ORVEK_ENEMY_WORK* work, std::int32_t slot, std::int32_t node, std::int32_t c,
                                  std::int32_t d, std::int32_t e, std::int32_t f);
// Effect 304 without an initialiser.
std::int32_t effect_spawn_304(void* data, std::int32_t a, std::int32_t b, std::int32_t c, float d, float e);
