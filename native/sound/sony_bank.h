#pragma once
// Sony sound banks: a header of programs, splits, sample sets, samples and
// waveform descriptors, and a body of SPU-ADPCM waveforms, carried as one
// record (HD offset and size, BD offset and size, then the two regions).
// Music sequences and sound effects take their instruments from them.
#include <cstdint>
#include <vector>

#include "assets/asset_view.h"
#include "sound/pcm_clip.h"

namespace orvek {

// The decoded clips the bank plays for a note of `program`, in split order
// and then sample order, each with the bank's playing parameters; empty when
// the bank has no such program or nothing matches. Features the port does not
// carry out (velocity curves, crossfades, key-follow envelopes, exclusive
// groups, amplitude LFO, phase-inverted pan) are refused by name, and a bank
// that is malformed where the note reads it throws the text that says where.
std::vector<PcmClip> sound_bank_note_clips(AssetView bank, std::int32_t program, std::uint32_t key,
                                           std::uint32_t velocity);

// The chunk tags of a bank header, as stored (two words in reverse letter order).
inline constexpr char kBankVersionTag[] = "IECSsreV";
inline constexpr char kBankHeadTag[] = "IECSdaeH";
inline constexpr char kBankProgramsTag[] = "IECSgorP";
inline constexpr char kBankSampleSetsTag[] = "IECStesS";
inline constexpr char kBankSamplesTag[] = "IECSlpmS";
inline constexpr char kBankWaveformsTag[] = "IECSigaV";

}  // namespace orvek
