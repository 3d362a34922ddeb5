#pragma once
// Articulation definitions (Others ArticDef, five 12-byte incidents under the definition number) and the
// articulation assignments of an entry (Details ArticAssign keyed by the entry number, two incidents each).

#include "Mensor/Util/MensorFont.h"

#include <cstdint>

struct ArticDef {
    uint16_t charMainHigh = 0, charMainLow = 0;
    int16_t fontMain = 0, sizeMain = 0;
    uint16_t efxMain = 0;
    uint16_t flags = 0;
    uint16_t charAltHigh = 0, charAltLow = 0;
    int16_t fontAlt = 0;
    int16_t xOffsetMain = 0, yOffsetMain = 0;
    int16_t placement11 = 0;
    uint16_t flags2 = 0;
    int16_t sizeAlt = 0;
    uint16_t efxAlt = 0;
    int16_t xOffsetAlt = 0, yOffsetAlt = 0;
    int16_t mainShape = 0, flipShape = 0;
    int16_t placement19to24[6] = {};
    int16_t reserved[5] = {};

    // Flag word 1 (flags).
    static constexpr uint16_t kPositionMask = 0x0003, kByStemDirection = 0x0004, kRelativeToNotes = 0x0008,
                              kCopyMask = 0x0060, kVerticalRun = 0x0040, kHorizontalRun = 0x0060, kTopNoteOnly = 0x0080,
                              kHidden = 0x0100, kHandedBack = 0x0200, kOutsideStaff = 0x1000, kAltAbove = 0x2000,
                              kAltBelow = 0x4000;
    // Flag word 2 (flags2).
    static constexpr uint16_t kSnapToSpace = 0x0001, kMainIsShape = 0x0002, kAltIsShape = 0x0004;
    // placement19to24: the playback changes of the top and the bottom note of an entry (start, duration,
    // amplitude); flag word 2 says which are percentages and whether the definition changes playback.
    static constexpr int kStartTopNote = 0, kStartBotNote = 1, kDurTopNote = 2, kDurBotNote = 3, kAmpTopNote = 4,
                         kAmpBotNote = 5;
    static constexpr int kIncis = 5;

    // Clears the definition and reads it; false when nothing of it is stored.
    bool Load(int16_t number);
    bool Save(int16_t number) const;

    int32_t MainChar() const { return static_cast<int32_t>((uint32_t(charMainHigh) << 16) | charMainLow); }
    int32_t AltChar() const { return static_cast<int32_t>((uint32_t(charAltHigh) << 16) | charAltLow); }
    void SetMainChar(int32_t c);
    void SetAltChar(int32_t c);
    MENSORFONT GetMainFont() const { return {fontMain, sizeMain, efxMain}; }
    MENSORFONT GetAltFont() const { return {fontAlt, sizeAlt, efxAlt}; }
};
static_assert(sizeof(ArticDef) == 60);

// One articulation of an entry: its definition, offsets and run words (page units), and the hidden bit.
struct ArticAssign {
    int16_t def = 0;
    int16_t xOffset = 0;
    int16_t run = 0; // the run length (horizontal run) or the x step (vertical run)
    int16_t yOffset = 0;
    int16_t runLimit = 0; // how far below the bottom note a vertical run goes
    uint8_t flags = 0;
    uint8_t reserved[9] = {};

    static constexpr uint8_t kHidden = 0x01;
    static constexpr int kIncis = 2;
};
static_assert(sizeof(ArticAssign) == 20);

// The n-th articulation of the entry; false when it has none; count receives the entry's articulations.
bool LoadArticulationAssign(ArticAssign& out, int32_t entry, int n, int16_t* count = nullptr);
int AppendArticulationAssign(int32_t entry, const ArticAssign& assign);
// Writes over the n-th articulation of the entry; false when it has none.
bool SaveArticulationAssign(int32_t entry, int n, const ArticAssign& assign);
// Removes the n-th articulation of the entry; the later ones move one place down. False when it has none.
bool DeleteArticulationAssign(int32_t entry, int n);
// 2 when nothing of the assignment is the current part's own, else 1 or 3.
int GetArticAssignLinkState(int32_t entry, int n);
