#pragma once
// The alteration of one tie (Details TieAlterStart at the tie's start note, TieAlterEnd at its end note for the
// part of a tie that continues on a new system), keyed by the entry number: three incidents (fifteen words) per
// tied note, several notes' alterations following each other in one record.

#include <cstdint>

struct OldTieSettings;

// Which end's record: 1 the end record, any other value the start record.
inline constexpr int16_t kTieAlterEndSelector = 1;
inline constexpr int16_t kTieAlterStartSelector = 0;
inline constexpr int kTieAlterIncis = 3;
inline constexpr int kTieAlterWords = 15;
inline constexpr int kTieOverrideTypes = 5;

// The placements and connection types of a tie's two ends.
struct TieEnds {
    int16_t startPlacement = 0;
    int16_t endPlacement = 1;
    int16_t startConnection = 0;
    int16_t endConnection = 0;
};

// Connection types: which point of an entry a tie end uses.
namespace TieConnection {
inline constexpr int16_t EntryLeft = 1;
inline constexpr int16_t EntryRight = 2;
inline constexpr int16_t HeadLeft = 3;
inline constexpr int16_t HeadLeftOrRight = 4;
inline constexpr int16_t NoteBottomMiddle = 5;
inline constexpr int16_t NoteTopMiddle = 6;
inline constexpr int16_t AfterDots = 7;
inline constexpr int16_t StemSide = 8;
inline constexpr int16_t EntryBottomMiddle = 9;
inline constexpr int16_t EntryTopMiddle = 10;
inline constexpr int16_t HeadLeftBottom = 11;
inline constexpr int16_t HeadLeftOrRightBottom = 12;
inline constexpr int16_t HeadLeftTop = 13;
inline constexpr int16_t HeadLeftOrRightTop = 14;
inline constexpr int16_t SystemEnd = 15;
inline constexpr int16_t SystemStart = 16;
inline constexpr int16_t Last = SystemStart;
} // namespace TieConnection

// The per-tie overrides of the tie options.
namespace TieOverride {
inline constexpr int PlaceByStems = 0;
inline constexpr int AfterSingleDot = 1;
inline constexpr int AfterDots = 2;
inline constexpr int SecondAware = 3;
inline constexpr int StemSideStart = 4;
} // namespace TieOverride

// The connection type that corresponds to type once the tie turns the other way; false when there is none.
bool MirrorConnection(int direction, int type, int& newType, int& newDirection);

struct TieAlter {
    // Words.
    static constexpr int NoteId = 0, StartX = 1, EndX = 2, Overrides = 3, Flags = 4, Unused = 5, StartY = 6, EndY = 7,
                         StartConnection = 8, EndConnection = 9, FirstInset = 10, FirstHeight = 11, SecondInset = 12,
                         SecondHeight = 13, ContourFlags = 14;
    // Bits of the flag word.
    static constexpr uint16_t kUnder = 0x0001;
    static constexpr uint16_t kDirectionSet = 0x0800;
    static constexpr uint16_t kNoLineAvoidance = 0x1000;
    static constexpr uint16_t kBreakSecondOverridden = 0x0002, kBreakSecondOn = 0x0004;
    static constexpr uint16_t kBreakFirstOverridden = 0x0008, kBreakFirstOn = 0x0010;
    // Bits of a connection word.
    static constexpr uint16_t kConnectionTypeMask = 0x00FF;
    static constexpr uint16_t kStoredUnder = 0x1000, kStoredOver = 0x2000, kOffsetsActive = 0x4000;
    // Bits of the contour word.
    static constexpr uint16_t kContourActive = 0x4000, kInsetsAreDistances = 0x2000;

    int16_t w[kTieAlterWords] = {};
    int32_t entryNumber = 0;
    int16_t noteID = 0;
    int16_t endSelector = 0;

    static int16_t TagFor(int16_t end);
    void Clear() { *this = TieAlter(); }
    void ClearWords();

    bool LoadAt(int32_t entry, int16_t inci, int16_t end);
    // The index of the note's first incident, -1 when the entry has none for it.
    int Find(int32_t entry, int16_t noteId, int16_t end);
    bool Save();
    bool SaveFor(int32_t entry, int16_t noteId, int16_t end);
    bool SaveAt(int32_t entry, int16_t inci, int16_t end) const;
    static bool Delete(int32_t entry, int16_t noteId, int16_t end);
    static bool DeleteAt(int32_t entry, int16_t inci, int16_t end);
    static bool DeleteAll(int32_t entry, int16_t end);
    // Steps through every alteration of the end's tag; entry 0 starts the walk.
    static bool Next(int32_t& entry, int16_t& inci, int16_t end);
    static bool AnyExists();

    void ResetPlacement();
    void SetConvertedOverrides();
    bool IsEmpty() const;
    bool HasOffsets() const { return w[StartX] || w[EndX] || w[StartY] || w[EndY]; }

    // -1 under, 1 over, 0 not set.
    void SetDirection(int direction);
    int GetDirection() const;
    // 1 on, 2 off, 0 not overridden.
    void SetBreakSecond(int v);
    int GetBreakSecond() const;
    void SetBreakFirst(int v);
    int GetBreakFirst() const;
    // 0 use the option, 1 on, 2 off.
    int GetOverride(int type) const;
    void SetOverride(int type, int v);
    // Every type not overridden takes the option's value.
    void FillOverridesFromOptions();
    // The override's value, or the option's when not overridden.
    bool OverrideOn(int type) const;

    bool ConnectionMatches(int direction, bool mirror, const TieEnds& ends, bool isStart) const;
    // The stored offset of one end when it fits the tie's connection and direction.
    bool GetEndOffset(bool isStart, const TieEnds& ends, int direction, int& dx, int& dy) const;

    // Turns an alteration of an older document into the current form (direction -1 under, 1 over, 0 none).
    void ConvertOldOffsets(const OldTieSettings& old, int16_t oldInsetMode, int direction, bool hasDots);

private:
    static bool SetFlagPair(uint16_t& word, uint16_t overridden, uint16_t on, int v);
    static int GetFlagPair(uint16_t word, uint16_t overridden, uint16_t on);
    uint16_t U(int word) const { return static_cast<uint16_t>(w[word]); }
    void PutU(int word, uint16_t v) { w[word] = static_cast<int16_t>(v); }
};
