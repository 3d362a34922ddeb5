/*
 * Draws the texts, placed graphics and ossias of a page once its systems are done.
 * DrawPageAttachedItems turns the table's page into the common numbering and passes both numbers
 * down: the common one finds records and ranges, the own one decides parity, alignment and
 * reduction. A graphic is loaded, tested by IsShownOn, placed by GetDrawRect and handed to the
 * document's graphic group, with a frame as the fallback. Rectangles are in page units with y
 * upwards, so top is larger than bottom. Ossias leave a report in the table, keyed by page and
 * index.
 */
#include "Mensor/Graf/Drvr/Notation/Graphics/PageAttachedItems.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicGroup.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PageTexts.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureOssias.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>

namespace {

constexpr int16_t kIncisPerGraphic = 3;
// A page ossia's music is laid out this much narrower than the width it is given.
constexpr int32_t kOssiaWidthInset = 24;
// The frame of a graphic whose picture is not shown: inset from its rectangle, its line width (1/64 page units).
constexpr int32_t kGraphicFrameInset = 4;
constexpr int32_t kGraphicFrameLine64 = kGraphicFrameInset * 64;
constexpr int32_t kGraphicFrameShade = 100;
constexpr int32_t kOutlineOnly = 0, kFilled = 1;

// The zoom a graphic is drawn at: the page's, or the page's without its reduction when the graphic keeps its size.
float GraphicZoom(const PageGraphic& g, int16_t ownNumber, float pageZoom) {
    if (!(g.AlignmentWord(ownNumber) & GraphicAlign::KeepsSize) || !PageSpec::Exists(ownNumber))
        return pageZoom;
    const int16_t reduction = PageSpec(ownNumber).percent;
    // At a page zoom of 0.4 and a reduction of 50 percent the graphic is drawn at 0.8. A reduction
    // of zero or less keeps the page's zoom and avoids a division by zero.
    return reduction > 0 ? pageZoom * 100 / static_cast<float>(reduction) : pageZoom;
}

// The rectangle's place at another zoom, so that it covers the same part of the device.
RECT AtZoom(const RECT& r, float from, float to) {
    return RECT{MulDivRound(r.left, from, to), MulDivRound(r.top, from, to), MulDivRound(r.right, from, to),
                MulDivRound(r.bottom, from, to)};
}

// The graphic's picture, or its placeholder when its file is missing; a graphic without a picture file shows its
// frame, and a hidden one its outline on the screen only.
void DrawGraphic(const GraphicID& id, const PageGraphic& g, const RECT& place, int16_t page, int16_t ownNumber) {
    if (GetDocumentGraphicGroup().DrawOne(id, page, ownNumber, place.left, place.bottom, place.right - place.left,
                                          place.top - place.bottom))
        return;
    const bool hidden = (g.displayFlags & PageGraphicFlag::Hidden) != 0;
    if (hidden && !IsScreenOutput())
        return;
    // The marker opened here is closed by AddDisplayListMarkerEnd, so a return in between would
    // leave the object open.
    BeginObjectMarker(ObjectKind::Graphic, kNewMarker);
    if (EGraphicsContext* c = CurrentContext(); c && c->IsDrawing()) {
        const PenStyle saved = c->pen;
        const RECT frame{place.left + kGraphicFrameInset, place.top - kGraphicFrameInset,
                         place.right - kGraphicFrameInset, place.bottom + kGraphicFrameInset};
        c->DrawIntRect(frame, kGraphicFrameLine64, hidden ? kOutlineOnly : kFilled, kGraphicFrameShade);
        c->pen = saved;
    }
    BoundsRecorder recorder;
    recorder.Start(BoundsKind::Character);
    AddIntBounds(place.top, place.left, place.bottom, place.right);
    recorder.Stop(true);
    AddDisplayListMarkerEnd();
}

} // namespace

// The largest n is 10921: its incidents 32763 to 32765 still fit in 16 bits. A graphic with fewer
// than its three incidents counts as absent, which is how callers find the end of a list.
bool PageGraphic::Load(int16_t cmper, int16_t n) {
    if (n < 0 || n > INT16_MAX / kIncisPerGraphic - 1)
        return false;
    return LoadOtherIncis(OtherTag::PageGraphic, static_cast<uint16_t>(cmper),
                          static_cast<int16_t>(n * kIncisPerGraphic), kIncisPerGraphic, this) == kIncisPerGraphic;
}

bool PageGraphic::Save(int16_t cmper, int16_t n) const {
    if (n < 0 || n > INT16_MAX / kIncisPerGraphic - 1)
        return false;
    return SaveOtherIncis(OtherTag::PageGraphic, static_cast<uint16_t>(cmper),
                          static_cast<int16_t>(n * kIncisPerGraphic), kIncisPerGraphic, this);
}

// The start page flag overrides the other modes and ignores the end. Ranges are compared in the
// common numbering but parity comes from the part's own number; an end of 0 leaves the range open.
// With no mode bit set the graphic shows nowhere.
bool PageGraphic::IsShownOn(int16_t page, int16_t ownNumber) const {
    if (displayFlags & PageGraphicFlag::OnStartPage)
        return page == start;
    const bool odd = ownNumber % 2 != 0;
    const bool mode =
        (displayFlags & PageGraphicFlag::OnRange) ||
        (odd ? (displayFlags & PageGraphicFlag::OnOddPages) : (displayFlags & PageGraphicFlag::OnEvenPages));
    return mode && page >= start && (end == 0 || page <= end);
}

// Starts from the bottom right corner and lets the bits move it. Centred is tested after
// AnchorLeft and wins over it, and Top wins over Middle: edges at 100 and 500 with both AnchorLeft
// and Centred give x = 300.
POINT PageGraphic::Anchor(uint16_t align, const RECT& margins, const RECT& page) {
    const RECT& reference = (align & GraphicAlign::OnPage) ? page : margins;
    POINT anchor{reference.right, reference.bottom};
    if (align & GraphicAlign::AnchorLeft)
        anchor.x = reference.left;
    if (align & GraphicAlign::Centred)
        anchor.x = (reference.left + reference.right) / 2;
    if (align & GraphicAlign::Top)
        anchor.y = reference.top;
    else if (align & GraphicAlign::Middle)
        anchor.y = (reference.top + reference.bottom) / 2;
    return anchor;
}

// A rectangle 80 wide moves 80 to the left for RightEdgeOnAnchor, or 40 for Centred when that bit
// is not set. The shift depends on the size alone, which AlignFromAnchor relies on.
void PageGraphic::AlignToAnchor(uint16_t align, RECT& r) {
    const int32_t width = r.right - r.left, height = r.top - r.bottom;
    int32_t dx = 0, dy = 0;
    if (align & GraphicAlign::RightEdgeOnAnchor)
        dx = -width;
    else if (align & GraphicAlign::Centred)
        dx = -width / 2;
    if (align & GraphicAlign::Top)
        dy = -height;
    else if (align & GraphicAlign::Middle)
        dy = -height / 2;
    r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
}

// Aligns a copy and applies the opposite of its movement, so both directions share one set of
// rules.
void PageGraphic::AlignFromAnchor(uint16_t align, RECT& r) {
    RECT moved = r;
    AlignToAnchor(align, moved);
    const int32_t dx = r.left - moved.left, dy = r.bottom - moved.bottom;
    r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
}

// Size is common to both page sides; position and alignment are not. With a top left anchor at
// (100, 900), offsets 10 and -20 and a size of 80 by 40, the rectangle starts at bottom 880 and
// Top lowers it to 840, its top edge at 880.
RECT PageGraphic::GetDrawRect(const RECT& margins, const RECT& page, int16_t ownNumber) const {
    const bool right = UsesRightPageSet(ownNumber);
    const POINT anchor = Anchor(AlignmentWord(ownNumber), margins, page);
    RECT r;
    r.left = anchor.x + (right ? rightPgLeft : left);
    r.bottom = anchor.y + (right ? rightPgBottom : bottom);
    r.right = r.left + width;
    r.top = r.bottom + height;
    AlignToAnchor(AlignmentWord(ownNumber), r);
    return r;
}

void DrawPageGraphics(IMTReportTable& table, int16_t page, int16_t ownNumber, const RECT& margins,
                      const RECT& pageRect) {
    (void)table;
    const float pageZoom = GetGState().uniformZoom;
    GetDocumentGraphicGroup().ClearDisplayIds();
    for (int16_t cmper : {page, int16_t{0}}) {
        PageGraphic g;
        // Numbers must run without a gap, since the first one that fails to load ends the list.
        for (int16_t n = 0; g.Load(cmper, n); ++n) {
            if (!g.IsShownOn(page, ownNumber))
                continue;
            const float zoom = GraphicZoom(g, ownNumber, pageZoom);
            const GraphicID id(OtherTag::PageGraphic, cmper, kNoSecondKey, n);
            if (FloatsEqual(zoom, pageZoom)) {
                DrawGraphic(id, g, g.GetDrawRect(margins, pageRect, ownNumber), page, ownNumber);
                continue;
            }
            // Under the graphic's own zoom the margins and page are converted so that the anchor
            // keeps its place, while offsets and size grow. From 0.5 to 1.0 a margin at 200
            // becomes 100, the same device position.
            const ZoomScope own(zoom);
            DrawGraphic(id, g,
                        g.GetDrawRect(AtZoom(margins, pageZoom, zoom), AtZoom(pageRect, pageZoom, zoom), ownNumber),
                        page, ownNumber);
        }
    }
}

RECT DrawPageOssia(IMTReportTable& table, int16_t page, int16_t index, const RECT& margins) {
    PageOssiaAssign assign;
    if (!LoadPageOssiaAssign(assign, page, index))
        return EmptyIntRect;
    const bool hidden = (assign.flags & PageOssiaFlag::Hidden) != 0;
    if (hidden && !IsScreenOutput())
        return EmptyIntRect;
    MarkerKey marker;
    const OssiaLook look{true, hidden, GetPageOssiaPartState(page, index) != OssiaPartState::PartsOwn};
    const RECT bounds =
        DrawOssiaObject(ObjectKind::PageOssia, assign.arbnum, margins.top + assign.topadd,
                        margins.left + assign.leftadd, std::max(assign.mwidth - kOssiaWidthInset, 0), look, &marker);
    const PageOssiaReport report{bounds, page, index, marker.id};
    // A redrawn ossia takes over its earlier entry, so drawing it again adds no second report for
    // the same page and index.
    auto same = std::find_if(table.pageOssias.begin(), table.pageOssias.end(),
                             [&](const PageOssiaReport& r) { return r.page == page && r.index == index; });
    if (same != table.pageOssias.end())
        *same = report;
    else
        table.pageOssias.push_back(report);
    return bounds;
}

void DrawPageOssias(IMTReportTable& table, int16_t page, const RECT& margins) {
    PageOssiaAssign assign;
    for (int16_t index = 0; LoadPageOssiaAssign(assign, page, index); ++index)
        DrawPageOssia(table, page, index, margins);
}

void DrawPageAttachedItems(IMTReportTable& table, const RECT& pageRect, const RECT& margins) {
    const int16_t page = AdjustPageNumberForBlankPages(table.page, false, false);
    DrawPageTexts(table, page, table.page, margins, pageRect);
    DrawPageGraphics(table, page, table.page, margins, pageRect);
    DrawPageOssias(table, page, margins);
}
