#pragma once
// Where a measure expression stands: the horizontal place from its definition's mode and the drawn staff-measure,
// the vertical place from its vertical mode, the staff's expression baselines and the entries at its position.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <vector>

class IMTRACKER;

// The measure positioning set of a text or shape definition (both keep it in the same words).
struct ExprPositioning {
    // Horizontal modes.
    static constexpr int32_t kLeftEdge = 0, kTimeSignature = 1, kAfterSignatures = 2, kStartOfMusic = 3,
                             kBarlineCentre = 4, kMusicCentre = 5, kRightEdge = 6, kManual = 7, kFirstNoteMode = 9,
                             kLeftOfEntries = 9, kEntryAnchor = 10, kEntryCentre = 11, kEntriesCentre = 12,
                             kEntryStart = 13, kRightOfEntries = 14, kLastNoteMode = 14;
    // Vertical modes.
    static constexpr int32_t kAboveStaff = 0, kBelowStaff = 1, kReferenceLine = 2, kReferenceLineToo = 3,
                             kLastNotes = 4, kFirstNotes = 5, kEntriesTop = 6, kEntriesBottom = 7,
                             kAboveStaffOrEntries = 8, kBelowStaffOrEntries = 9;
    // Justification of the drawn item on its point.
    static constexpr int32_t kJustifyLeft = 0, kJustifyCentre = 1, kJustifyRight = 2;

    // Cleared; a definition without a stored set loads modes 3 and 2.
    int32_t horizontalMode = 0;
    int32_t justification = kJustifyLeft;
    int16_t xOffset = 0;
    int32_t verticalMode = 0;
    int16_t baselineYOffset = 0;
    int16_t entryYOffset = 0;

    // The set from the six words a definition keeps it in: horizontal mode, justification, x offset, vertical mode,
    // baseline and entry offsets.
    static ExprPositioning FromWords(int16_t horizontal, int16_t justify, int16_t x, int16_t vertical, int16_t baseline,
                                     int16_t entry);
    // Whether the place follows the assignment's position in the measure (modes 3, 7 and 9 on).
    bool UsesBeatPosition() const;
    // Modes 3 and 9 to 14.
    bool IsNoteAligned() const;
    // The measure set of the definition (Others TextExprDef or ShapeExprDef under id); the defaults when it is
    // missing (false).
    bool LoadForDefinition(bool shape, int16_t id);
};

// Where a definition record keeps a positioning set: its six words, named by member.
template <class Def> struct ExprPositioningWords {
    int16_t Def::*horizontal;
    int16_t Def::*justify;
    int16_t Def::*x;
    int16_t Def::*vertical;
    int16_t Def::*baseline;
    int16_t Def::*entry;

    ExprPositioning Read(const Def& def) const {
        return ExprPositioning::FromWords(def.*horizontal, def.*justify, def.*x, def.*vertical, def.*baseline,
                                          def.*entry);
    }
    void Write(Def& def, const ExprPositioning& set) const {
        def.*horizontal = static_cast<int16_t>(set.horizontalMode);
        def.*justify = static_cast<int16_t>(set.justification);
        def.*x = set.xOffset;
        def.*vertical = static_cast<int16_t>(set.verticalMode);
        def.*baseline = set.baselineYOffset;
        def.*entry = set.entryYOffset;
    }
};

// What positioning reads of one entry drawn at the assignment's position: horizontal values in MVPU from the start
// of the music at the drawing scale, vertical ones page MVPU (up positive).
struct ExprEntryPlace {
    int32_t x = 0;
    // The notehead's place (x, shifted when shifted is set).
    int32_t anchor = 0;
    int32_t left = 0, right = 0;
    // Page rectangle in 1/64 MVPU (top above bottom).
    RECT rect64{};
    // The first and last note's vertical places with the entry's vertical offset.
    int32_t firstNoteY = 0, lastNoteY = 0;
    bool shifted = false;
    // The entry's size in percent.
    int32_t sizePercent = 100;
};

// The horizontal place in MVPU. a: the place after clef, key and time; b: the left edge; x: the drawing scale in
// percent; c: the time signature's place (0: none); d: the measure; e: the distance from a to the right edge.
int32_t CalcXPos(const ExprPositioning& positioning, int32_t a, int32_t b, float x, int32_t c, int16_t d, int32_t e,
                 const std::vector<ExprEntryPlace>& entries);
// CalcXPos for a drawn staff-measure: its left edge and width from the report, at the staff's size in its system
// (the places of a resized staff are taken back to the page).
int32_t CalcXPosForReport(const ExprPositioning& positioning, const IMTRACKER& staffMeasure,
                          const std::vector<ExprEntryPlace>& entries);
// The vertical place in MVPU; scale: the drawing state's scale in percent, which entry rectangles are divided by.
int32_t CalcYPos(const ExprPositioning& positioning, int16_t system, int16_t staff, int32_t referenceLineY,
                 int32_t topLineY, const std::vector<ExprEntryPlace>& entries, float scale = 100);
// The sum of the staff's expression baselines of the kind (BaselineType::ExpressionAbove or ExpressionBelow) in the
// system: the score's, the staff's and the system's own; missing records count 0.
int32_t GetExpressionBaseline(int16_t kind, int16_t system, int16_t staff);
