#pragma once
// The attributes of one placed graphic: pages or a staff and measure, which pages, the alignment and position
// (with a position of its own on right-hand pages), the size as percentages of the natural size, and whether its
// file is linked or embedded. The dialog edits a copy of the record and id and hands them back on OK.

#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicRecords.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <functional>

class GraphicGroup;
class XGraphic;

namespace GraphicAttributesDlgId {
inline constexpr WORD kDialog = 249;
inline constexpr int kDescription = 6, kHeight = 8, kWidth = 10, kFileLabel = 11, kFileName = 12;
inline constexpr int kPagesRadio = 13, kMeasureRadio = 14, kPageRange = 15, kFirstPage = 16, kLastPage = 18;
inline constexpr int kMeasure = 19, kStaff = 20, kHorizontal = 23, kVertical = 25, kReference = 27;
inline constexpr int kX = 29, kY = 31, kWidthPercent = 34, kHeightPercent = 37, kKeepSize = 38;
inline constexpr int kRightPage = 40, kRightHorizontal = 42, kRightX = 44, kRightY = 46;
inline constexpr int kUpdateFile = 53, kLinked = 54;
// The string lists of the popups.
inline constexpr UINT kPageRangeList = 1072, kHorizontalList = 1085, kVerticalList = 1086, kReferenceList = 1087;
} // namespace GraphicAttributesDlgId

// The choices of the dialog as they are read on OK, and what they make of the record and id.
struct GraphicAttributeChoices {
    bool pages = true;
    // 1 one page, 2 all pages, 3 a range, 4 even pages, 5 odd pages.
    int pageRange = 1;
    int16_t firstPage = 1, lastPage = 0;
    int16_t staff = 1, measure = 1;
    uint16_t horizontal = 1, vertical = 8, reference = 64;
    bool keepSize = false;
    int16_t x = 0, y = 0;
    int32_t widthPercent = 100, heightPercent = 100;
    bool rightPage = false;
    uint16_t rightHorizontal = 1;
    int16_t rightX = 0, rightY = 0;
};

// The item in error (0 when none): pages outside 1..pageCount, a last page before the first, a percentage of 0 or
// less, a measure outside 1..measureCount. Page numbers are in the common numbering.
int CheckGraphicAttributeChoices(const GraphicAttributeChoices& choices, int pageCount, int measureCount);
// The record and the new id (incident -1) the choices make.
void ApplyGraphicAttributeChoices(const GraphicAttributeChoices& choices, GraphicRecord& record, GraphicID& id);
// The size at a percentage of the natural size, halves away from zero.
int16_t GraphicSizeAtPercent(int16_t natural, int32_t percent);

// The selection handles of the graphic being edited, as the graphics tool shows them: hidden (with the graphic's
// area erased) before the graphic changes, shown again (with the graphic redrawn) after.
class GraphicAttributeHandles {
public:
    virtual ~GraphicAttributeHandles() = default;
    virtual void Hide(bool eraseGraphic) = 0;
    virtual void Show(bool redrawGraphic) = 0;
};

// Whether the score view shows the page view, as the tool framework answers at start-up: the staff pop-up then offers
// the staves of the page view's list; the score's while no answer is registered.
using PageViewQuery = bool (*)();
void RegisterGraphicAttributesPageView(PageViewQuery query);
// Registers the answer where it is defined: `const GraphicAttributesPageViewRegistration pageView(&InPageView);`.
struct GraphicAttributesPageViewRegistration {
    explicit GraphicAttributesPageViewRegistration(PageViewQuery query) { RegisterGraphicAttributesPageView(query); }
};

// Runs the dialog for the graphic; on OK the graphic takes the new record and, when the place changed, moves to it
// (saved), its handles (when given) hidden meanwhile. fileChanged tells whether the graphic's file was chosen
// again. False on Cancel.
bool EditGraphicAttributes(bool& fileChanged, HWND window, XGraphic& graphic, GraphicAttributeHandles* handles);
// The same for a graphic chosen in the graphics listing, as one undoable edit; whether it was confirmed.
bool EditGraphicAttributesFromList(HWND window, XGraphic& graphic);

// Which graphics the listing offers: those whose file (or stored picture) is missing, or those that are present.
namespace GraphicListFilter {
inline constexpr int Present = 0, Missing = 1;
} // namespace GraphicListFilter
// Every placed graphic of the document that passes the filter, loaded into a group of its own and handed to addRow:
// page graphics from page 0 (those on several pages) to the last page, measure graphics by measure and then staff,
// shape graphics by number. A graphic that cannot be loaded ends the incidents of its key.
void ListDocumentGraphics(int filter, const std::function<void(XGraphic&)>& addRow);
// The graphic of the id (found in the group or loaded into it) handed to addRow when it passes the filter; whether
// the graphic exists.
bool AddGraphicListRow(int filter, const GraphicID& id, int16_t key, GraphicGroup& group,
                       const std::function<void(XGraphic&)>& addRow);
