#pragma once
// The document's tie options: three option records (OptionBlock84-86) kept in the option variables while the
// document is current: the settings words, twelve placement offsets and four arc contours.

#include <cstdint>

struct DOCOPTIONBLOCK;

// Words of the settings record (OptionBlock84).
namespace TieOpt {
inline constexpr int SecondThickness = 0;
inline constexpr int FirstThickness = 1;
inline constexpr int BreakSecondArea = 2;
inline constexpr int BreakFirstArea = 3;
inline constexpr int GapLeftOfSecond = 4;
inline constexpr int GapRightOfSecond = 5;
inline constexpr int GapLeftOfFirst = 6;
inline constexpr int GapRightOfFirst = 7;
inline constexpr int SystemStartOffset = 8;
inline constexpr int SystemEndOffset = 9;
inline constexpr int PlaceByStems = 10;
inline constexpr int SecondAware = 11;
inline constexpr int ChordRule = 12;
inline constexpr int FlipInnerSeconds = 13;
inline constexpr int MixedStems = 14;
inline constexpr int AfterSingleDot = 15;
inline constexpr int AfterDots = 16;
inline constexpr int StemSideStart = 17;
inline constexpr int AvoidLines = 18;
inline constexpr int LineClearance = 19;
inline constexpr int FractionInsets = 20;
inline constexpr int Interpolate = 21;
inline constexpr int SystemBreakContour = 22;
inline constexpr int AvoidInsideStaff = 23;
inline constexpr int kWords = 24;
} // namespace TieOpt

// Ways of keeping an arc off the staff lines (the AvoidLines word).
namespace TieLineAvoidance {
inline constexpr int16_t Off = 0;
inline constexpr int16_t CentreInSpace = 1;
inline constexpr int16_t KeepClearance = 2;
// Inside the staff the arc stays in the space of its ends, made flatter when it would reach the next line; only an
// arc that cannot stay there that flat passes the line, clear of it.
inline constexpr int16_t StayInSpace = 3;
} // namespace TieLineAvoidance

// A placement offset: x and y in MVPU (an int32 whose low half is x).
struct TiePlacementOffset {
    int16_t x = 0;
    int16_t y = 0;
};
static_assert(sizeof(TiePlacementOffset) == 4);

// One arc contour: the span it is made for, then each end's inset as a fraction (1/2048 of the span), height and
// inset as a distance (MVPU).
struct TieContourDef {
    int16_t span = 0;
    int16_t firstFraction = 0;
    int16_t firstHeight = 0;
    int16_t firstDistance = 0;
    int16_t secondFraction = 0;
    int16_t secondHeight = 0;
    int16_t secondDistance = 0;
};
static_assert(sizeof(TieContourDef) == 14);

inline constexpr int kTiePlacements = 12;
inline constexpr int kTieContours = 4;
inline constexpr int kTieContourShort = 0;
inline constexpr int kTieContourMedium = 1;
inline constexpr int kTieContourLong = 2;
inline constexpr int kTieContourSystemBreak = 3;

// The old tie settings that older documents carry: sixteen words.
struct OldTieSettings {
    int16_t words[16] = {};
};

class TieOptions {
public:
    // Which record SetDefaults resets: all three, or the one of that tag.
    static constexpr int kAllSections = 0;

    static void SetDefaults(int section);
    static void SetDefaults(DOCOPTIONBLOCK& options, int section);
    // Option variables to records, and records to option variables (a missing record takes its defaults,
    // booleans read back as 0 or 1).
    static void CopyFromState();
    static void CopyToState();
    // The settings of older documents; oldInsetMode 1 means insets as fractions.
    static void UpgradeFromOld(const OldTieSettings& old, int16_t oldInsetMode);

    static int16_t Word(int word);
    static void SetWord(int word, int16_t value);
    static bool Flag(int word) { return Word(word) != 0; }
    // Out-of-range indexes give the zero offset and the short contour.
    static TiePlacementOffset Placement(int index);
    static void SetPlacement(int index, TiePlacementOffset offset);
    static TieContourDef Contour(int index);
    static void SetContour(int index, const TieContourDef& contour);
};
