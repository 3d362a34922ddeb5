#pragma once
// Records the plug-in API hands plug-ins beside the typed record buffers: the entry frame of one layer of one staff
// and measure with its entries and tuplets. A field that holds an array is a 32-bit handle of a moveable memory
// block (GlobalLock reaches it): the block holds the element count in its first 4 bytes, the elements after them.
// The host makes and frees these blocks; a plug-in never frees or resizes them.

#include <cstdint>

inline constexpr int kExEntryNotes = 12;

#pragma pack(push, 1)
// One note of an entry.
struct EXNOTE {
    int16_t displacement; // diatonic steps from the key's tonic
    int16_t alteration;
    int16_t noteId; // 0-31
    uint32_t flags; // the stored note's flag-and-id word: bit 31 marks a used slot, bits 16-20 repeat the id
};

// One entry of a frame.
struct EXENTRY {
    int32_t entryNumber; // 0 for an entry not yet in the document
    int16_t notatedDuration;
    int16_t beforeDuration; // the frame entry's word before its notated duration, carried unchanged
    uint32_t flags;         // bit 31 valid entry, bit 30 note entry rather than rest
    uint16_t flags2;
    int16_t noteCount;
    EXNOTE notes[kExEntryNotes];
    int32_t elapsed; // position in MDUR from the start of the measure
    int32_t actualDuration;
    int16_t layoutValue; // given on load, ignored on save
};

// One tuplet of a frame: its place on the entries, then its 30-byte definition.
struct EXTUPLET {
    int16_t words[3];
    int32_t position;
    int16_t definition[15];
};

// The entry frame of layout versions up to 0x0A00FFFF.
struct EXTGF {
    int16_t list;
    int16_t slot;
    int16_t staff;
    int16_t measure;
    int16_t layer;
    int16_t mirrored;
    int16_t frameNumber;
    uint32_t entries; // handle of the EXENTRY array, 0 when there are none
    int16_t entryCount;
};

// The entry frame of later versions.
struct EXTGF2005a {
    int16_t list;
    int16_t slot;
    int16_t staff;
    int16_t measure;
    int16_t layer;
    int16_t mirrored; // 1 when the staff-measure's frame holder is mirrored
    int16_t frameNumber;
    uint32_t entries;
    int16_t entryCount;
    uint32_t tuplets; // handle of the EXTUPLET array, 0 when there are none
    int16_t tupletCount;
};
#pragma pack(pop)
static_assert(sizeof(EXNOTE) == 10);
static_assert(sizeof(EXENTRY) == 146);
static_assert(sizeof(EXTUPLET) == 40);
static_assert(sizeof(EXTGF) == 20);
static_assert(sizeof(EXTGF2005a) == 26);

// Layout versions up to this one exchange the older frame record.
inline constexpr uint32_t kOlderFrameRecordVersion = 0x0A00FFFF;
