#pragma once
// The handles of the special tools: made while the current staff-measure is drawn (the drawing offers each notehead,
// accidental, stem, beam, dot and tie of the tools' layer), or placed above and below the staff for the toggle
// sub-tools, each with the selection data that names its item again. Handles keep their page position (MVPU, y
// up) so that they follow the view's scroll and zoom.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionAuxData.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Util/MensorFont.h"

#include <cstdint>
#include <memory>

// Handle kinds (a two-character kind: the first character in the high byte).
namespace SpecialHandle {
inline constexpr int16_t Two(char a, char b) {
    return static_cast<int16_t>((static_cast<uint8_t>(a) << 8) | static_cast<uint8_t>(b));
}
inline constexpr int16_t NoteAltered = 1058, Note = Two('*', 'N');
inline constexpr int16_t AccidentalAltered = 1007, Accidental = Two('*', 'A');
inline constexpr int16_t StemAltered = 1066, BeamStemAltered = 1023, Stem = Two('*', 't');
inline constexpr int16_t BeamRight = Two('*', 'E'), ExtensionLeft = Two('*', 'S');
inline constexpr int16_t Dot = 1037;
inline constexpr int16_t TieStart = 1071, TieEnd = 1070;
inline constexpr int16_t High = Two('H', 'I'), Low = Two('L', 'O');
// The toggle kinds of the sub-tools' HI and LO handles.
inline constexpr int16_t EntryToggle = Two('e', 'p'), FreezeToggle = Two('f', 'r'), ReverseToggle = Two('r', 'v'),
                         BreakToggle = Two('s', 'b'), DoubleToggle = Two('s', 's');
// The HI and LO handles of a broken beam's stub (the flip stub sub-tool): right and left.
inline constexpr int16_t StubToggle = Two('b', 's');
// Handle field slots.
inline constexpr int kIndexKey = 0, kFlagsKey = 1, kEndKindKey = 2, kBeamKey = 3;
inline constexpr int kToggleValue = 0;
// A secondary beam's alteration pair (-1 for none yet); a beam extension's specified and drawn measure widths.
inline constexpr int kPairValue = 1, kSpecifiedWidthValue = 2, kDrawnWidthValue = 3;
// Beam-end kinds, and the beam key of a primary beam.
inline constexpr int16_t PrimaryEnd = 0, SecondaryEnd = 1, ExtensionEnd = 2;
inline constexpr int16_t PrimaryBeamKey = 512;
// The flag of a stem's first-end handle.
inline constexpr int16_t FirstEnd = 1;
} // namespace SpecialHandle

class AcciSelectStuff : public SELAUXDATA {
public:
    std::unique_ptr<SELAUXDATA> Clone() const override { return std::make_unique<AcciSelectStuff>(*this); }
    void Assign(const SELAUXDATA& other) override {
        if (const auto* same = dynamic_cast<const AcciSelectStuff*>(&other); same && same != this)
            *this = *same;
    }
    void Copy(const AcciSelectStuff& other) { *this = other; }

    int16_t noteId = 0;
    int16_t horizontal = 0, vertical = 0; // the offsets the accidental was drawn with (MVPU)
    int32_t elapsed = 0;                  // the entry's elapsed position (MDUR)
    int32_t entryX = 0;                   // the entry's horizontal position (MVPU)
    uint8_t verticalAllowed = 0;
    uint8_t ownFont = 0;
    MENSORFONT font;
};

struct TieContourPoint {
    int16_t inset = 0;  // 2048ths of the span
    int16_t height = 0; // MVPU
    int16_t flags = 0;
};

class TIE_SEL_AUX_INFO : public SELAUXDATA {
public:
    std::unique_ptr<SELAUXDATA> Clone() const override { return std::make_unique<TIE_SEL_AUX_INFO>(*this); }
    void Assign(const SELAUXDATA& other) override {
        if (const auto* same = dynamic_cast<const TIE_SEL_AUX_INFO*>(&other); same && same != this)
            *this = *same;
    }
    void Copy(const TIE_SEL_AUX_INFO& other) { *this = other; }

    int16_t startX = 0, startY = 0, endX = 0, endY = 0;
    int16_t startNote = 0, endNote = 0;
    uint8_t startAlterExists = 0, endAlterExists = 0;
    TieContourPoint left, right;
    // How the drawn tie's ends connect to their notes, which the alteration's end words name.
    int16_t startConnection = 0, endConnection = 0;
};

// The tie handles' flags: bit 0 the tie is kept in its end record, bit 1 it bends over, bits 8-15 the handle's
// index (0 start, 1 middle, 2 end, 3 and 4 the contour points: the curve's two control points).
namespace TieHandleBits {
inline constexpr int16_t EndRecord = 0x1, Over = 0x2;
inline constexpr int IndexShift = 8;
inline constexpr int16_t Start = 0, Middle = 1, End = 2, LeftContour = 3, RightContour = 4;
inline constexpr int kHandles = 5;
inline int16_t IndexOf(const SELECTIONS& handle) {
    return static_cast<int16_t>((handle.keys[1] >> IndexShift) & 0xFF);
}
} // namespace TieHandleBits

class DotSelectStuff : public SELAUXDATA {
public:
    std::unique_ptr<SELAUXDATA> Clone() const override { return std::make_unique<DotSelectStuff>(*this); }
    void Assign(const SELAUXDATA& other) override {
        if (const auto* same = dynamic_cast<const DotSelectStuff*>(&other); same && same != this)
            *this = *same;
    }
    void Copy(const DotSelectStuff& other) { *this = other; }

    uint32_t noteWord = 0;  // the note's first word (its tone code)
    uint16_t noteFlags = 0; // with the note id in the low 5 bits
    uint8_t firstDot = 1;
};

// Whether a handle belongs to the special tools.
bool IsSpecialHandle(const SELECTIONS& handle);
int32_t SpecialHandleEntry(const SELECTIONS& handle);
int16_t SpecialHandleNote(const SELECTIONS& handle);
// The dot handle's first-dot flag (true without dot data).
bool IsFirstDotHandle(const SELECTIONS& handle);

// The special handles gone from the current list.
void ClearSpecialHandles();
// The handles of the current staff-measure made again from a drawing of it, for the item kinds switched on; the
// handles selected before stay selected. measureLeft is the staff-measure's left page x (MVPU).
void CollectSpecialHandles(int16_t staff, int16_t measure, int32_t measureLeft);
// A handle of the special tools appended with its page position; null when the list cannot grow.
SELECTIONS* AddSpecialHandle(int16_t kind, int32_t entry, int32_t pageX, int32_t pageY);
// Every special handle placed on the view from its page position.
void PlaceSpecialHandles();
// The handles shown (or taken off) on the next repaint of the view.
void ShowSpecialHandles(bool shown);
// The special handle under a window point, null when none.
SELECTIONS* SpecialHandleAt(POINT point);
