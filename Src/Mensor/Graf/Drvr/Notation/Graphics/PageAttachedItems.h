#pragma once
// What a page carries besides its systems: texts, placed graphics and ossias assigned to the page (or, for texts and
// graphics, to a range of pages), drawn after the systems and reported in the report table.

#include "Mensor/File/Records/OssiaRecords.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class IMTReportTable;

#pragma pack(push, 1)
// A picture placed on a page (Others PageGraphic, cmper = page in the common numbering or 0 for a range of pages,
// three incidents a graphic).
struct PageGraphic {
    int16_t tgraphicVersion = 0;
    int16_t left = 0, bottom = 0;
    int16_t width = 0, height = 0;
    int16_t fDescID = -1;
    int16_t angle = 0;
    uint16_t displayFlags = 0;
    uint16_t alignFlags = 0;
    int16_t start = 0, end = 0;
    int16_t savedRecord = 0;
    int16_t origWidth = 0, origHeight = 0;
    uint16_t rightPgAlignFlags = 0;
    int16_t rightPgLeft = 0, rightPgBottom = 0;
    int16_t graphicCmper = 0;
    bool Load(int16_t cmper, int16_t n);
    bool Save(int16_t cmper, int16_t n) const;
    // Whether the graphic shows on the page (common number, the current part's own number).
    bool IsShownOn(int16_t page, int16_t ownNumber) const;
    // Right-hand pages (odd own numbers) use the second position and alignment when it has one.
    bool UsesRightPageSet(int16_t ownNumber) const { return rightPgAlignFlags != 0 && ownNumber % 2 != 0; }
    uint16_t AlignmentWord(int16_t ownNumber) const {
        return UsesRightPageSet(ownNumber) ? rightPgAlignFlags : alignFlags;
    }
    // Where it stands on the page (page units, y up), anchored to the page or its margins.
    RECT GetDrawRect(const RECT& margins, const RECT& page, int16_t ownNumber) const;
    // The anchor of an alignment word on the page or its margins (page units, y up).
    static POINT Anchor(uint16_t align, const RECT& margins, const RECT& page);
    // Moves a rectangle placed by its bottom left corner so that the edges the word names lie on the anchor, and
    // back.
    static void AlignToAnchor(uint16_t align, RECT& r);
    static void AlignFromAnchor(uint16_t align, RECT& r);
};
#pragma pack(pop)
static_assert(sizeof(PageGraphic) == 36);

namespace PageGraphicFlag {
// Page mode: only on the first page, every page of the range, odd or even pages of it.
inline constexpr uint16_t OnStartPage = 0x0001;
inline constexpr uint16_t OnRange = 0x0002;
inline constexpr uint16_t OnOddPages = 0x0004;
inline constexpr uint16_t OnEvenPages = 0x0008;
inline constexpr uint16_t Hidden = 0x0010;
} // namespace PageGraphicFlag

// The alignment word of a page graphic: where the anchor lies on the reference rectangle and which edge of the
// graphic lies on it; without any the anchor is the bottom right and the graphic's bottom left lies on it.
namespace GraphicAlign {
inline constexpr uint16_t AnchorLeft = 0x0001;
inline constexpr uint16_t RightEdgeOnAnchor = 0x0002;
inline constexpr uint16_t Centred = 0x0004;
inline constexpr uint16_t Top = 0x0008;
inline constexpr uint16_t Middle = 0x0020;
inline constexpr uint16_t OnPage = 0x0080;
// The graphic keeps its size on a reduced page.
inline constexpr uint16_t KeepsSize = 0x0100;
} // namespace GraphicAlign

// A drawn page-attached ossia: the page (common numbering), its assignment's index, its marker.
struct PageOssiaReport {
    RECT bounds{};
    int16_t page = 0;
    int16_t index = 0;
    uint32_t marker = 0;
};

// The page's graphics, then those of page ranges that include it; page in the common numbering. A graphic is drawn
// reduced with the page (own number) unless it keeps its size; its anchor stays where the page shows it.
void DrawPageGraphics(IMTReportTable& table, int16_t page, int16_t ownNumber, const RECT& margins,
                      const RECT& pageRect);
// The page's ossias, each drawn (hidden ones on the screen only) and reported; page in the common numbering.
void DrawPageOssias(IMTReportTable& table, int16_t page, const RECT& margins);
// One of them drawn in its own display-list object, its report replacing the one the table holds; its bounds
// (1/64 MVPU), empty when it is not drawn.
RECT DrawPageOssia(IMTReportTable& table, int16_t page, int16_t index, const RECT& margins);
// Texts, graphics and ossias of the page the table is drawing, in this order.
void DrawPageAttachedItems(IMTReportTable& table, const RECT& pageRect, const RECT& margins);
