/*
 * Keeps the tie settings as three word arrays in the document options: single settings, placement
 * offsets and contours. CopyToState fills them from three records, with defaults for a section
 * that can't be read, and CopyFromState writes them back. UpgradeFromOld works them out from an
 * older set of words. The setters change the arrays in memory, so a change reaches the records
 * only when CopyFromState runs.
 */
#include "Mensor/File/Options/TieOptions.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int16_t kSettingsDefaults[TieOpt::kWords] = {6, 6, 1, 1, 12, 12, 12, 12, 0, 0, 1, 3,
                                                       1, 1, 0, 1, 1,  1,  2,  8,  1, 1, 0, 1};
constexpr TiePlacementOffset kPlacementCycle[] = {{8, 6}, {-8, 6}, {8, -6}, {-8, -6}};
// The arc heights of short, medium and long ties and of a tie over a system break: a tie stays within a space of its
// noteheads (its curve peaks at three quarters of the height), well flatter than a slur.
constexpr TieContourDef kContourDefaults[kTieContours] = {{174, 409, 12, 8, 409, 12, 8},
                                                          {288, 409, 18, 8, 409, 18, 8},
                                                          {576, 409, 24, 8, 409, 24, 8},
                                                          {0, 409, 12, 8, 409, 12, 8}};
// Seven words to a contour, so contour 2 starts at word 14.
constexpr int kContourWords = sizeof(TieContourDef) / sizeof(int16_t);
// The code fills and indexes the arrays by these counts, so a differing size would run past an
// array or leave words unset.
static_assert(sizeof(DOCOPTIONBLOCK::tieSettings1) == TieOpt::kWords * sizeof(int16_t));
static_assert(sizeof(DOCOPTIONBLOCK::tieSettings2) == kTiePlacements * sizeof(TiePlacementOffset));
static_assert(sizeof(DOCOPTIONBLOCK::tieSettings3) == kTieContours * sizeof(TieContourDef));

// The words that are yes-or-no settings.
constexpr int kBooleanWords[] = {TieOpt::BreakSecondArea,  TieOpt::BreakFirstArea, TieOpt::PlaceByStems,
                                 TieOpt::FlipInnerSeconds, TieOpt::AfterSingleDot, TieOpt::AfterDots,
                                 TieOpt::StemSideStart,    TieOpt::Interpolate,    TieOpt::SystemBreakContour,
                                 TieOpt::AvoidInsideStaff};

constexpr int16_t kOldContourSpan = 48;
constexpr int16_t kOldContourFraction = 512;
constexpr int16_t kOldSystemEndBase = 14;
constexpr int16_t kUpgradeClearance = 8;
constexpr int16_t kUpgradeGap = 12;
constexpr int16_t kUpgradeMixedStems = 2;

void PutPlacement(DOCOPTIONBLOCK& o, int index, TiePlacementOffset p) {
    o.tieSettings2[2 * index] = p.x;
    o.tieSettings2[2 * index + 1] = p.y;
}

// Contour reads the same seven words back, so the two must keep one order.
void PutContour(DOCOPTIONBLOCK& o, int index, const TieContourDef& c) {
    const int16_t words[kContourWords] = {c.span,           c.firstFraction, c.firstHeight,   c.firstDistance,
                                          c.secondFraction, c.secondHeight,  c.secondDistance};
    std::copy(std::begin(words), std::end(words), o.tieSettings3 + kContourWords * index);
}

} // namespace

// section is kAllSections or the tag of one record; another value changes nothing.
void TieOptions::SetDefaults(DOCOPTIONBLOCK& o, int section) {
    if (section == kAllSections || section == OtherTag::OptionBlock84)
        std::copy(std::begin(kSettingsDefaults), std::end(kSettingsDefaults), o.tieSettings1);
    // The four offsets repeat through the placements: index 5 takes 5 % 4 = 1, which is {-8, 6}.
    if (section == kAllSections || section == OtherTag::OptionBlock85)
        for (int i = 0; i < kTiePlacements; ++i)
            PutPlacement(o, i, kPlacementCycle[i % std::size(kPlacementCycle)]);
    if (section == kAllSections || section == OtherTag::OptionBlock86)
        for (int i = 0; i < kTieContours; ++i)
            PutContour(o, i, kContourDefaults[i]);
}

void TieOptions::SetDefaults(int section) {
    SetDefaults(GetDocOptions(), section);
}

// Goes from the live options to the records; CopyToState goes from the records to the options.
void TieOptions::CopyFromState() {
    DOCOPTIONBLOCK& o = GetDocOptions();
    SaveOptionBlock(OtherTag::OptionBlock84, o.tieSettings1, sizeof o.tieSettings1);
    SaveOptionBlock(OtherTag::OptionBlock85, o.tieSettings2, sizeof o.tieSettings2);
    SaveOptionBlock(OtherTag::OptionBlock86, o.tieSettings3, sizeof o.tieSettings3);
}

void TieOptions::CopyToState() {
    DOCOPTIONBLOCK& o = GetDocOptions();
    const struct {
        int16_t tag;
        int16_t* words;
        int bytes;
    } records[] = {{OtherTag::OptionBlock84, o.tieSettings1, sizeof o.tieSettings1},
                   {OtherTag::OptionBlock85, o.tieSettings2, sizeof o.tieSettings2},
                   {OtherTag::OptionBlock86, o.tieSettings3, sizeof o.tieSettings3}};
    // The existence test comes first, so a missing record is never loaded. A missing or failed
    // record resets its own section and leaves the others alone.
    for (const auto& record : records)
        if (!OtherInciExists(record.tag, kOptionBlockCmper, 0) ||
            LoadOtherMultiInci(record.tag, kOptionBlockCmper, 0, record.words, record.bytes) <= 0)
            SetDefaults(o, record.tag);
    // A nonzero word becomes 1, so stored values of -1 and 5 both read as yes.
    for (int word : kBooleanWords)
        o.tieSettings1[word] = o.tieSettings1[word] != 0 ? 1 : 0;
}

// Fills the live options from the older words. Inset mode 1 and the other modes take different
// words. Interpolate and AvoidInsideStaff are not written here and keep what the block already
// holds.
void TieOptions::UpgradeFromOld(const OldTieSettings& old, int16_t oldInsetMode) {
    DOCOPTIONBLOCK& o = GetDocOptions();
    const int16_t* w = old.words;
    const bool fractions = oldInsetMode == 1;
    for (int i = 0; i < kTieContours; ++i) {
        TieContourDef c = kContourDefaults[i];
        const bool systemBreak = i == kTieContourSystemBreak;
        c.span = systemBreak ? int16_t(0) : kOldContourSpan;
        c.firstFraction = c.secondFraction = kOldContourFraction;
        // Outside mode 1, w[0] = 20, w[10] = 4 and w[12] = 6 give heights of 24 and 26, halved to
        // 12 and 13 for the short contour. In mode 1 both start as w[0].
        int first = fractions ? w[0] : w[0] + w[10];
        int second = fractions ? w[0] : w[0] + w[12];
        if (i == kTieContourShort)
            first /= 2, second /= 2;
        c.firstHeight = static_cast<int16_t>(first);
        c.secondHeight = static_cast<int16_t>(second);
        // For the system-break contour w[15] takes the place of w[8] at the first end and of -w[9]
        // at the second.
        c.firstDistance = static_cast<int16_t>(systemBreak ? w[15] - w[4] : w[8] - w[4]);
        c.secondDistance = static_cast<int16_t>(systemBreak ? w[6] + w[15] : w[6] - w[9]);
        PutContour(o, i, c);
    }
    int16_t* s = o.tieSettings1;
    s[TieOpt::SystemStartOffset] = 0;
    if (fractions) {
        s[TieOpt::FractionInsets] = 1;
        // w[1] = 8 gives 14 - 8 = 6. The other branch adds, so there w[6] = -8 gives the same 6.
        s[TieOpt::SystemEndOffset] = static_cast<int16_t>(kOldSystemEndBase - w[1]);
        s[TieOpt::FirstThickness] = s[TieOpt::SecondThickness] = w[3];
    } else {
        s[TieOpt::FractionInsets] = 0;
        s[TieOpt::SystemEndOffset] = static_cast<int16_t>(w[6] + kOldSystemEndBase);
        // The sign is turned in this form: -6 becomes 6.
        s[TieOpt::FirstThickness] = static_cast<int16_t>(-w[11]);
        s[TieOpt::SecondThickness] = static_cast<int16_t>(-w[13]);
    }
    // Must come before the loop below, which replaces rows 0 to 3 and the x of rows 8 to 11; the
    // other offsets stay at these defaults.
    SetDefaults(o, OtherTag::OptionBlock85);
    // Sums and negations of 16-bit words are int, which brace initialisation won't narrow without
    // a cast.
    auto h = [](int v) { return static_cast<int16_t>(v); };
    // In mode 1 one pair is mirrored into four: w[1] = 8 and w[2] = 6 give (8, 6), (-8, 6), (8,
    // -6) and (-8, -6). Otherwise x comes unchanged from w[4] or w[6] and the sign turns for y
    // alone.
    const TiePlacementOffset beside[4] = {
        fractions ? TiePlacementOffset{w[1], w[2]} : TiePlacementOffset{w[4], h(w[5] + w[2])},
        fractions ? TiePlacementOffset{h(-w[1]), w[2]} : TiePlacementOffset{w[6], h(w[7] + w[2])},
        fractions ? TiePlacementOffset{w[1], h(-w[2])} : TiePlacementOffset{w[4], h(-w[5] - w[2])},
        fractions ? TiePlacementOffset{h(-w[1]), h(-w[2])} : TiePlacementOffset{w[6], h(-w[7] - w[2])}};
    constexpr int kStemSideFirst = 8;
    for (int i = 0; i < 4; ++i) {
        PutPlacement(o, i, beside[i]);
        // Just x is taken over: row 8 gets it at word 16, while word 17 keeps the default y of 6.
        o.tieSettings2[2 * (kStemSideFirst + i)] = beside[i].x;
    }
    // From here on the values are fixed and don't depend on the older words.
    s[TieOpt::LineClearance] = kUpgradeClearance;
    s[TieOpt::AvoidLines] = 0;
    s[TieOpt::BreakSecondArea] = s[TieOpt::BreakFirstArea] = 0;
    for (int word :
         {TieOpt::GapLeftOfSecond, TieOpt::GapRightOfSecond, TieOpt::GapLeftOfFirst, TieOpt::GapRightOfFirst})
        s[word] = kUpgradeGap;
    s[TieOpt::ChordRule] = 0;
    s[TieOpt::FlipInnerSeconds] = 0;
    s[TieOpt::MixedStems] = kUpgradeMixedStems;
    s[TieOpt::AfterSingleDot] = s[TieOpt::AfterDots] = 1;
    s[TieOpt::StemSideStart] = 0;
    s[TieOpt::PlaceByStems] = 0;
    s[TieOpt::SecondAware] = 0;
    s[TieOpt::SystemBreakContour] = 1;
}

int16_t TieOptions::Word(int word) {
    return word >= 0 && word < TieOpt::kWords ? GetDocOptions().tieSettings1[word] : int16_t(0);
}

void TieOptions::SetWord(int word, int16_t value) {
    if (word >= 0 && word < TieOpt::kWords)
        GetDocOptions().tieSettings1[word] = value;
}

TiePlacementOffset TieOptions::Placement(int index) {
    if (index < 0 || index >= kTiePlacements)
        return {};
    const int16_t* p = GetDocOptions().tieSettings2 + 2 * index;
    return {p[0], p[1]};
}

void TieOptions::SetPlacement(int index, TiePlacementOffset offset) {
    if (index >= 0 && index < kTiePlacements)
        PutPlacement(GetDocOptions(), index, offset);
}

// An index outside the table reads the short contour, where Placement would give zeros; SetContour
// ignores such an index.
TieContourDef TieOptions::Contour(int index) {
    if (index < 0 || index >= kTieContours)
        index = kTieContourShort;
    const int16_t* c = GetDocOptions().tieSettings3 + kContourWords * index;
    return {c[0], c[1], c[2], c[3], c[4], c[5], c[6]};
}

void TieOptions::SetContour(int index, const TieContourDef& contour) {
    if (index >= 0 && index < kTieContours)
        PutContour(GetDocOptions(), index, contour);
}
