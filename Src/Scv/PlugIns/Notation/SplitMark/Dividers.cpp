/*
 * Places divider marks between the systems of the chosen pages and removes them again. Insertion
 * brings the layout up to date if needed, walks down each page adding up gaps and heights, and
 * creates a text, a text block and a page text for each enabled side, then repeats the page text
 * in the linked parts. Removal follows the same links from the text to its block to the page
 * texts. Both take their cue from the divider text itself, which one writes and the other
 * recognises.
 */
#include "Scv/PlugIns/Notation/SplitMark/SplitMark.h"

#include "Scv/PlugIns/Notation/LayoutQueries.h"
#include "Scv/PlugIns/Support/PdkTyped.h"

#include "Platform/Win32/UserInterface.h"

#include <cstring>
#include <vector>

namespace splitmark {
namespace {

using pdk::FourCC;
constexpr uint32_t kText = FourCC('t', 'x', 'b', 'l');
constexpr uint32_t kTextBlock = FourCC('S', 'O', 'T', 'X');
constexpr uint32_t kPageText = 0x4F027054;
constexpr uint32_t kOlderVersion = 0x07000000;
constexpr int32_t kOlderBlockBytes = 48;
constexpr int32_t kPageTextBytes = 24;
constexpr int16_t kRightSideFlag = 0x14;
constexpr int16_t kLinkedPartCopy = 0x80;
constexpr size_t kMostRemoved = 5000;

#pragma pack(push, 1)
struct PageText {
    int16_t block;
    int16_t xdisp;
    int16_t ydisp;
    int16_t startPage;
    int16_t endPage;
    int16_t flag;
    int16_t rightpgXdisp;
    int16_t rightpgYdisp;
    uint8_t reserved[8];
};
#pragma pack(pop)
static_assert(sizeof(PageText) == kPageTextBytes);

// The text has to be created first, because the block stores its number in the first word. Returns
// the block's id, or 0 if either record cannot be created.
int16_t CreateTextBlock() {
    char text[128];
    DividerText(Settings().fontSize, text, sizeof text);
    int16_t number = -1, inci = 0;
    if (!pdk::CreateOthers(kText, number, inci, text, static_cast<int32_t>(std::strlen(text) + 1), kOlderVersion))
        return 0;
    uint8_t block[kOlderBlockBytes] = {};
    const int16_t spacing = 100, flag = 0x1A08;
    std::memcpy(block, &number, 2);
    std::memcpy(block + 8, &spacing, 2);
    std::memcpy(block + 14, &flag, 2);
    int16_t id = -1;
    inci = -1;
    if (!pdk::CreateOthers(kTextBlock, id, inci, block, kOlderBlockBytes, kOlderVersion))
        return 0;
    return id;
}

// True when some page of the range gives no system range, in which case the layout is updated
// before anything is measured.
bool XQD_Check4UL() {
    const structDialogRecord& settings = Settings();
    for (int16_t p = settings.firstPage; p <= settings.lastPage; ++p) {
        int16_t first = 0, last = 0;
        if (layout::ZTX_SystemRangeOnPage(p, &first, &last) != layout::kDone)
            return true;
    }
    return false;
}

// Sets size on each call, because the query refuses a divider-form record without it and clears it
// on the way.
bool Info(int16_t system, layout::ZTX_LAYOUTINFO& info) {
    std::memset(&info, 0, sizeof info);
    info.size = layout::kLayoutInfoSize;
    return layout::ZTX_GetLayoutInfo(system, &info, 0) == layout::kDone;
}

} // namespace

// The counter goes up as marks are placed, so after a failure it tells how many were already
// inserted; those stay in the score.
bool XQD_InsertSymbols(HWND owner, int32_t* count) {
    if (XQD_Check4UL())
        pdk::SX_UpdateLayout(1, 0, pdk::kLibraryVersion);
    const structDialogRecord& settings = Settings();
    const int16_t pages = layout::XQGEN_CountNoOfScorePages();
    *count = 0;
    if (settings.lastPage < settings.firstPage)
        return true;
    for (int16_t p = settings.firstPage; p <= pages && p <= settings.lastPage; ++p) {
        int16_t first = 0, last = 0;
        if (layout::ZTX_SystemRangeOnPage(p, &first, &last) != layout::kDone) {
            XQFX_MessageBoxID(owner, kUpdateError, kUpdateError + kCaptionOffset, MB_OK | MB_ICONERROR);
            return false;
        }
        // A blank page reports its first system as 0 and has nothing to divide.
        if (first == 0)
            continue;
        // Vertical position reached on the page. It starts at 0 and is lowered by each system's
        // gap and height, so it has to be carried from one system to the next.
        int32_t a = 0;
        // Stops before the last system, since a mark belongs between two systems; a page with one
        // system gets none.
        for (int16_t s = first; s < last; ++s) {
            layout::ZTX_LAYOUTINFO next{}, cur{};
            if (!Info(static_cast<int16_t>(s + 1), next) || !Info(s, cur))
                return false;
            // A next system with an indent and a negative negatedGap is taken to stand beside the
            // current one. The mark then has to go above the system after it, so one is skipped.
            if (next.leftMargin > 0 && next.negatedGap < 0) {
                ++s;
                // A system beside the page's last one has no system below it on this page: no divider.
                if (s >= last)
                    break;
                if (!Info(static_cast<int16_t>(s + 1), next))
                    return false;
            }
            const int32_t h = static_cast<int16_t>(-next.negatedGap) / 2;
            const int16_t r = layout::ZTX_GetStaffEnduction(s, cur.lastVisible);
            // Scales 96 by the staff's percentage: 100 gives -96 and 75 gives -72.
            const int32_t e = static_cast<int16_t>(r * -96) / 100;
            a -= cur.negatedGap;
            // Both branches start from the bottom of the system and add the bottom margin and e.
            // For scaled staves that sum is first reduced to the system's percentage.
            const int32_t line = cur.scaledStaves
                                     ? a - cur.systemHeight - (cur.systemPercent * (-cur.negatedBottom - e)) / 100
                                     : a - cur.systemHeight + cur.negatedBottom + e;
            a -= cur.systemHeight;
            // Halfway between line and the next system's top, which is found by applying its gap
            // and top offset to the position reached.
            const int32_t middle = line + (a - next.negatedGap - next.topOffset - line) / 2;
            for (int side = 0; side < 2; ++side) {
                const bool left = side == 0;
                if (left ? !settings.leftSide : !settings.rightSide)
                    continue;
                const int16_t block = CreateTextBlock();
                if (!block)
                    return false;
                PageText text{};
                text.block = block;
                text.startPage = text.endPage = p;
                text.flag = left ? int16_t{0} : kRightSideFlag;
                text.xdisp = left ? settings.leftAdjust : settings.rightAdjust;
                // Placement 1 puts the mark in the middle of the gap itself: with a at -900 and a
                // gap of -200, h is -100 and the base is -1000. Otherwise the middle between the
                // staves is used.
                const int32_t base = settings.verticalPlacement == 1 ? h + a : middle;
                text.ydisp = static_cast<int16_t>(base + AutoCalcVAdjust(settings.fontSize) + settings.verticalAdjust);
                text.flag = static_cast<int16_t>(text.flag & ~kLinkedPartCopy);
                // The creation call replaces the -1 with the number it assigned, which the loop
                // over the parts needs to address the same record.
                int16_t page = p, inci = -1;
                if (!pdk::CreateOthers(kPageText, page, inci, &text, kPageTextBytes))
                    return false;
                const int16_t current = pdk::SX_GetCurrentPartID(pdk::kLibraryVersion);
                const int32_t parts = pdk::SX_CountParts(pdk::kLibraryVersion);
                text.flag = static_cast<int16_t>(text.flag | kLinkedPartCopy);
                for (int32_t k = 1; k <= parts; ++k) {
                    // Saving goes to the current part, so each part is made current in turn and
                    // the original one is restored after the loop.
                    pdk::SX_SetCurrentPartID(static_cast<int16_t>(k), pdk::kLibraryVersion);
                    pdk::SaveOthers(kPageText, page, inci, &text, kPageTextBytes);
                }
                pdk::SX_SetCurrentPartID(current, pdk::kLibraryVersion);
                ++*count;
            }
        }
    }
    return true;
}

// Collects the page texts on pages f to l, both included, and deletes them afterwards. The result
// is the number collected, capped at 5000, which fits the 16-bit return value.
int16_t XQD_RemoveDividers(int16_t f, int16_t l) {
    std::vector<std::pair<int16_t, int16_t>> kept;
    int16_t textKey[4] = {0, 0, 0, 0};
    while (kept.size() < kMostRemoved && pdk::SX_NextEData(kText, textKey, nullptr, 0, kOlderVersion)) {
        int32_t size = 0;
        int16_t probe[4] = {textKey[0], 0, 0, 0};
        // The null buffer asks for the length alone. The text is then loaded into a zeroed buffer
        // one byte longer, so it is terminated whatever the record holds.
        if (!pdk::SX_LoadEData(kText, probe, nullptr, &size, kOlderVersion) || size <= 0)
            break;
        std::vector<char> text(static_cast<size_t>(size) + 1, 0);
        int32_t room = size;
        if (!pdk::SX_LoadEData(kText, probe, text.data(), &room, kOlderVersion) || !IsDividerText(text.data()))
            continue;
        int16_t blockKey[4] = {0, 0, 0, 0};
        uint8_t block[kOlderBlockBytes] = {};
        while (pdk::SX_NextEData(kTextBlock, blockKey, block, kOlderBlockBytes, kOlderVersion)) {
            int16_t textId;
            std::memcpy(&textId, block, 2);
            // Several blocks may refer to the same text, so the walk goes on after a match.
            if (textId != textKey[0])
                continue;
            int16_t pageKey[4] = {1, 0, 0, 0};
            PageText pageText{};
            int32_t bytes = kPageTextBytes;
            // Stepping to the next record would pass over one stored exactly under the starting
            // key, so page 1, entry 0 is loaded directly first.
            bool more = pdk::SX_LoadEData(kPageText, pageKey, &pageText, &bytes, kOlderVersion) ||
                        pdk::SX_NextEData(kPageText, pageKey, &pageText, kPageTextBytes, kOlderVersion);
            while (more && kept.size() < kMostRemoved) {
                if (pageText.block == blockKey[0] && pageKey[0] >= f && pageKey[0] <= l)
                    kept.emplace_back(pageKey[0], pageKey[1]);
                more = pdk::SX_NextEData(kPageText, pageKey, &pageText, kPageTextBytes, kOlderVersion);
            }
        }
    }
    // Deletion waits until the nested walks are over, so that none of them steps through records
    // while they are being removed.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        pdk::DeleteOthers(kPageText, it->first, it->second, kOlderVersion);
    return static_cast<int16_t>(kept.size());
}

} // namespace splitmark
