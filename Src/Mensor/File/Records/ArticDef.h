#pragma once
// Articulation definitions (Others ArticDef, five 12-byte incidents under the definition number) and the
// articulation assignments of an entry (Details ArticAssign keyed by the entry number, two incidents each).

#include "Mensor/Util/MensorFont.h"

#include <cstdint>

struct ArticDefOld;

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
    // Flag word 2's playback bits: which changes are percentages, and whether the definition changes playback.
    static constexpr uint16_t kVelocityPercent = 0x0008, kStartPercent = 0x0010, kDurationPercent = 0x0020,
                              kChangesPlayback = 0x0040;
    // placement19to24: the playback changes of the top and the bottom note of an entry (start, duration,
    // amplitude); flag word 2 says which are percentages and whether the definition changes playback.
    static constexpr int kStartTopNote = 0, kStartBotNote = 1, kDurTopNote = 2, kDurBotNote = 3, kAmpTopNote = 4,
                         kAmpBotNote = 5;
    static constexpr int kIncis = 5;
    // The flip kinds GetFlipKind gives.
    static constexpr int kFlipNone = 0, kFlipVertical = 1, kFlipHorizontal = 2;

    ArticDef() = default;
    // Zeroed, then the definition of that number loaded (zeros where incidents are missing).
    explicit ArticDef(int16_t number) { Load(number); }

    // Clears the definition and reads it; false when nothing of it is stored.
    bool Load(int16_t number);
    bool Save(int16_t number) const;
    // Fills the definition from the four-incident layout (the reserved words are left as they are); with convert,
    // the characters then become code points.
    ArticDef& FromOld(const ArticDefOld& old, bool convert);
    // Each non-zero character (an 8-bit code of its symbol's font) becomes the font's code point; true when one of
    // them was non-zero.
    bool ConvertCharsToUnicode();

    int32_t MainChar() const { return static_cast<int32_t>((uint32_t(charMainHigh) << 16) | charMainLow); }
    int32_t AltChar() const { return static_cast<int32_t>((uint32_t(charAltHigh) << 16) | charAltLow); }
    void SetMainChar(int32_t c);
    void SetAltChar(int32_t c);
    MENSORFONT GetMainFont() const { return {fontMain, sizeMain, efxMain}; }
    MENSORFONT GetAltFont() const { return {fontAlt, sizeAlt, efxAlt}; }

    // How copies of the symbol run: none, vertically (0x40 alone) or horizontally (0x40 with 0x20).
    int GetFlipKind() const;
    void SetOption80(bool on) { SetFlag(kTopNoteOnly, on); }
    void SetOption1000(bool on) { SetFlag(kOutsideStaff, on); }
    void SetOption200(bool on) { SetFlag(kHandedBack, on); }
    void SetPlaybackOption1(bool on) {
        flags2 = static_cast<uint16_t>(on ? flags2 | kSnapToSpace : flags2 & ~kSnapToSpace);
    }
    // The automatic position as the designer's combo offers it: 1 off, 2-6 the modes 4, 0, 1, 2, 3.
    int GetPositionChoice() const;
    // Any choice outside 2-6 turns the automatic position off.
    void SetPositionChoice(int choice);

private:
    void SetFlag(uint16_t bit, bool on) { flags = static_cast<uint16_t>(on ? flags | bit : flags & ~bit); }
};
static_assert(sizeof(ArticDef) == 60);

// The definition in the layout of the older files: four incidents (24 words); each symbol's character, effects,
// font and size are bytes. Words 2-4 and 12-13 are not carried into the current layout.
struct ArticDefOld {
    int16_t w[24] = {};

    static constexpr int kIncis = 4;
    static constexpr int kMainChar = 0, kMainEfx = 1, kMainFont = 2, kMainSize = 3;
    static constexpr int kAltChar = 12, kAltEfx = 13, kAltFont = 14, kAltSize = 15;
    static constexpr int kMainShapeWord = 16, kAltShapeWord = 17;

    uint8_t Byte(int at) const { return reinterpret_cast<const uint8_t*>(w)[at]; }
    void SetByte(int at, uint8_t value) { reinterpret_cast<uint8_t*>(w)[at] = value; }
    // {font, size, effects} of each symbol, each byte taken as unsigned.
    MENSORFONT MainFont() const { return {Byte(kMainFont), Byte(kMainSize), Byte(kMainEfx)}; }
    MENSORFONT AltFont() const { return {Byte(kAltFont), Byte(kAltSize), Byte(kAltEfx)}; }
};
static_assert(sizeof(ArticDefOld) == 48);

// Loads the four incidents of the older layout (zeros where missing); true when exactly four were read.
bool LoadArticDefOld(int16_t number, ArticDefOld& out);
bool ArticDefExists(int16_t number);
bool DeleteArticDef(int16_t number);
// The first number from 1 on that holds no definition.
int16_t FreeArticDefNumber();
bool CopyArticDef(int16_t from, int16_t to);
bool MoveArticDef(int16_t from, int16_t to);
// Library records of articulation definitions always merge.
inline bool ArticDefIsMergeable() {
    return true;
}
// Steps to the next (previous) stored definition number; false at the end, the number unchanged.
bool NextArticDefNumber(int16_t& number);
bool PreviousArticDefNumber(int16_t& number);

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
