#pragma once
// The context in which a note's tone code is read: the key used for enharmonic respelling, whether the code is
// read as stored, and the entry (and staff and measure) whose records may change how it reads.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"

#include <cstdint>

struct ENTRYREC;

// The second flag word's bit that asks for notes read as stored.
inline constexpr uint16_t kExtraFlagPlainPitch = 0x2000;
// The respelling request of a note's alteration record (its fifth word).
inline constexpr uint16_t kNoteAlterRespell = 0x0004;

struct NotePitchContext {
    NotePitchContext();
    NotePitchContext(const KeySigInfo* key, uint32_t entryFlags, int32_t entryNumber);
    NotePitchContext(const KeySigInfo* key, const ENTRYREC& entry);
    NotePitchContext(const KeySigInfo* key, bool plain, int32_t entryNumber);
    NotePitchContext(const KeySigInfo* key, bool plain, bool checkRespell, int32_t entryNumber);
    NotePitchContext(int16_t staff, int16_t measure, const TENTRY& entry);
    NotePitchContext(int16_t staff, int16_t measure, const ENTRYREC& entry);
    void InitFromEntry(const KeySigInfo* key, const TENTRY& entry);

    const KeySigInfo* key = nullptr;
    uint8_t plain = 1;
    uint8_t checkRespell = 0;
    int32_t entryNumber = 0;
    int16_t staff = 0;
    int16_t measure = 0;
};

// Whether an entry's flags let its notes carry respelling requests: a note entry with note details.
bool EntryMayRespell(uint32_t entryFlags);
// The note's tone code read in the key: a note whose alteration record asks for respelling (in a plain reading
// nothing is respelled) reads as its enharmonic respelling; the displacement, the alteration into alteration.
int DecodeRespelled(const NoteRec& note, bool plain, bool checkRespell, int32_t entry, const KeySigInfo* key,
                    int* alteration);
// The tone code the note shows in the context (its respelling when its alteration record asks for one).
int16_t GetEffectiveToneCode(const NoteRec& note, const NotePitchContext& context);
// The displacement of a note as the context reads it; its alteration into alteration (may be null).
int GetToneCodeStep(const NoteRec& note, const NotePitchContext& context, int* alteration);
// The note respelled on the neighbouring step of the same pitch in the key: a raised or natural note on the step
// above, a lowered one on the step below.
NoteRec RespellNoteEnharmonically(const NoteRec& note, const KeySigInfo& key);
