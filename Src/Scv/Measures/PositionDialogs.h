#pragma once
// The position dialogs of measure numbers, staff names, group names and smart-shape texts: two distance fields (the
// horizontal and vertical offset from the item's reference point), for numbers and names an alignment and a
// justification choice, for names an expand check box, and a preview in which the text stands at the offsets and
// can be dragged with the mouse. The state of a dialog run lives in a position record; values reach the caller only
// on OK.

#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Layout/Staves/NamePos.h"
#include "Mensor/Util/MensorFont.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <string>

namespace PositionItem {
inline constexpr WORD kMeasureNumberTemplate = 398, kNameTemplate = 326;
inline constexpr int Preview = 5, AlignmentLabel = 6, Alignment = 7, JustificationLabel = 8, Horizontal = 10,
                     Vertical = 12, ExpandLabel = 13, Justification = 14, Expand = 15;
// The alignment list (also the measure numbers' justification list) and the names' justification list.
inline constexpr int kAlignmentList = 1018, kNameJustificationList = 1096;
} // namespace PositionItem

// What a position dialog positions.
namespace PositionKind {
inline constexpr int16_t MeasureNumbers = 164, StaffName = 181, SmartShapeText = 222, GroupName = 1057;
} // namespace PositionKind

// Alignment codes (entries 1-3 of the alignment list); justification codes 0-2 the same, 3 and 4 the names' further
// choices.
namespace PositionAlign {
inline constexpr int32_t Left = 0, Right = 1, Centre = 2;
} // namespace PositionAlign

// The caption strings.
namespace PositionCaption {
inline constexpr int16_t MeasureNumbers = 7170, StaffNameFull = 7171, StaffNameAbbreviated = 7172,
                         DefaultStaffNameFull = 7173, DefaultStaffNameAbbreviated = 7174, GroupNameFull = 7175,
                         GroupNameAbbreviated = 7176, DefaultGroupNameFull = 7177, DefaultGroupNameAbbreviated = 7178,
                         SmartShapeText = 7179;
} // namespace PositionCaption

struct XYPOSSTUFF {
    virtual ~XYPOSSTUFF() = default;
    int16_t kind = 0;
    HWND preview = nullptr;
    // MVPU, vertical upward.
    int32_t horizontal = 0, vertical = 0;
    int16_t titleId = 0;
};

struct MEASNUMSTUFF : XYPOSSTUFF {
    MeasNumbRegion region;
    MENSORFONT font;
    int16_t measure = 1;
    // Which of the region's settings the number is drawn with (0 at a system's start, 1 elsewhere) and its last
    // measure (a range at a multimeasure rest).
    int32_t settings[2] = {1, 0};
    int32_t alignment = PositionAlign::Left, justification = PositionAlign::Left;
};

// A staff or group name: its text as laid out for the preview.
struct STAFFNAMESTUFF : XYPOSSTUFF {
    std::u16string text;
    int32_t justification = PositionAlign::Left, alignment = PositionAlign::Left;
    bool expand = false;
};

struct GROUPNAMESTUFF : XYPOSSTUFF {
    bool abbreviated = false;
    int16_t group = 0;
    std::u16string text;
    int32_t justification = PositionAlign::Left, alignment = PositionAlign::Left;
    bool expand = false;
};

struct SmartShapeTextStuff : XYPOSSTUFF {
    int32_t textIndex = 0;
    std::u16string text;
};

// Runs the dialog of the record's kind on it (template 398 for measure numbers, else 326); true on OK, with the
// record holding the values the user chose.
bool RunPositionDialog(XYPOSSTUFF& stuff, HWND parent);

// The measure numbers of a region: their offsets, alignment and justification; caption 7170. Cancel leaves them.
bool EditMeasureNumberPosition(HWND parent, const MeasNumbRegion& region, int16_t measure, int32_t& horizontal,
                               int32_t& vertical, const MENSORFONT& font, const int32_t settings[2], int32_t& alignment,
                               int32_t& justification);

// A staff's full or abbreviated name at its position record: the name (string 7271 when the staff has none) shown
// in the preview, the caption given; on OK the offsets, justification, alignment and expand go into the record,
// which the caller saves. The text setting is kept for the name's layout.
bool EditStaffNamePosition(NamePos& position, int16_t staff, HWND parent, bool abbreviated, int textSetting,
                           int16_t captionId);
// The same with the caption of a staff's own name record (7171 full, 7172 abbreviated).
bool EditStaffNamePositionOf(HWND parent, bool abbreviated, NamePos& position, int16_t staff);

// The measure tool's command: the position of the numbers of the region that numbers the first selected measure
// (measure 1 without a selection), saved in one undo step after OK; whether it was saved.
bool EditMeasureNumberPositionOfSelection(HWND parent);

// Text i of a smart-line style at its offsets, in the smart-shape text dialog (caption 7179); true when OK changed
// the offsets in the style.
bool EditTextPosition(int textIndex, SmartLineStyle& style, HWND parent);

// The preview's contents drawn into a device rectangle at 100 percent (the window's client area).
void DrawPositionPreview(const XYPOSSTUFF& stuff, const RECT& client);
