/*
 * Keeps the program's print settings, picks the pages to print, places them on sheets and draws
 * the marks around them. NextPageToPrint is called again with the page it last returned and the
 * same cursor until it gives 0. PlacePrintPage keeps its progress in the caller's tile and slot,
 * which return to 0 when a page's last tile or a sheet's last place has been handed out. Positions
 * on the sheet are in device pixels, whereas DrawPageMarks works in MVPU, 288 to the inch and four
 * to the point.
 */
#include "PrintSettings.h"

#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/FontNames.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The program options hold pointers into this record, so it must stay at one address and be
// changed in place.
PrintSettingsRecord settings;
const GlobalReset settingsReset([] { settings.InitDefaults(); });
// The print dialog's switches the program keeps with its options: reverse order, fit to paper, print in colour.
const GlobalReset printOptionsBound(
    [] {
        BindProgramOption(OptionSlot::PrintReverseOrder, OptionEncoding::Int16, &settings.reverseOrder);
        BindProgramOption(OptionSlot::PrintFitToPaper, OptionEncoding::Int16, &settings.fitToSheet);
        BindProgramOption(OptionSlot::PrintInColor, OptionEncoding::Int16, &PrintInColorOption());
    },
    ResetRound::StartUp);

// The marks' room around a page: 180 MVPU (five eighths of an inch).
constexpr int32_t kMarkRoom = 180;
// Crop marks: from 18 to 72 MVPU off the corner; registration marks: 90 off the page's edge, 144 long, a circle of
// 72; the label 144 right of the page's middle and 38 above its top.
constexpr float kCropFrom = 18, kCropTo = 72;
constexpr float kRegistrationOff = 90, kRegistrationLength = 144, kRegistrationCircle = 72;
constexpr float kLabelRight = 144, kLabelAbove = 38;
constexpr float kMarkWidth = 2;
constexpr int32_t kCropPenStyle = 3;
constexpr int16_t kLabelSize = 10;
constexpr size_t kLabelFormatSize = 49, kLabelSize8 = 149;

// A range item at the offset: "n" or "n-m", after separators; false when the text is used up.
bool ReadRangeItem(const char* text, int32_t offset, int16_t& low, int16_t& high, int32_t& end) {
    // For "3, 7-9", offset 0 gives 3 to 3 with the end at 1; offset 1 skips the comma and space
    // and gives 7 to 9 with the end at 6.
    int32_t i = offset;
    while (i < kPrintRangeSize && text[i] && !std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    if (i >= kPrintRangeSize || !text[i])
        return false;
    auto number = [&](int16_t& value) {
        int32_t n = 0;
        // Capped after each digit, so a long run of digits neither overflows the sum nor the
        // int16_t that takes it.
        while (i < kPrintRangeSize && std::isdigit(static_cast<unsigned char>(text[i])))
            n = std::min(n * 10 + (text[i++] - '0'), 32767);
        value = static_cast<int16_t>(n);
    };
    number(low);
    high = low;
    int32_t j = i;
    while (j < kPrintRangeSize && text[j] == ' ')
        ++j;
    if (j < kPrintRangeSize && text[j] == '-') {
        i = j + 1;
        while (i < kPrintRangeSize && text[i] == ' ')
            ++i;
        // A dash with no number after it leaves high equal to low: "5-" is page 5 alone.
        if (i < kPrintRangeSize && std::isdigit(static_cast<unsigned char>(text[i])))
            number(high);
    }
    end = i;
    return true;
}

int32_t PercentOf(int32_t percent, int32_t value) {
    return RoundToInt(static_cast<double>(percent) * value / 100.0);
}

// A ratio in whole percent; a zero denominator counts as full size.
int32_t RoundedRatio(double numerator, double denominator) {
    return denominator != 0 ? RoundToInt(numerator * 100.0 / denominator) : 100;
}

} // namespace

void PrintSettingsRecord::InitDefaults() {
    // Clearing the raw bytes empties the page list and switches as well, but requires the record
    // to stay free of members with constructors of their own, such as strings.
    std::memset(this, 0, sizeof *this);
    copies = 1, firstPage = 1, lastPage = 9999;
    postScriptSetup = 1;
    pagesPerSheet = 1;
    outputEnabled = 1;
}

void PrintSettingsRecord::LoadFromPlugin(const PluginPrintSettings& p) {
    copies = p.copies, firstPage = p.firstPage, lastPage = p.lastPage;
    // Copies as many bytes as this record's list holds, while StoreToPlugin goes by the plug-in's,
    // so both arrays must have the same size.
    std::memcpy(pageRange, p.pageRange, sizeof pageRange);
    oddEven = p.oddEven;
    reverseOrder = p.reverseOrder;
    cropMarks = p.cropMarks, registrationMarks = p.registrationMarks, pageLabel = p.pageLabel;
    tilePages = p.tilePages;
    pagesPerSheet = p.pagesPerSheet;
    tileOverlap = p.tileOverlap;
    dialogValue2 = p.dialogValue2;
    subtractMargins = p.subtractMargins;
    outputEnabled = 1;
}

void PrintSettingsRecord::StoreToPlugin(PluginPrintSettings& p) const {
    p.copies = copies, p.firstPage = firstPage, p.lastPage = lastPage;
    std::memcpy(p.pageRange, pageRange, sizeof p.pageRange);
    p.oddEven = static_cast<int16_t>(oddEven);
    p.reverseOrder = reverseOrder;
    p.cropMarks = cropMarks, p.registrationMarks = registrationMarks, p.pageLabel = pageLabel;
    p.tilePages = tilePages;
    p.pagesPerSheet = static_cast<int16_t>(pagesPerSheet);
    p.tileOverlap = tileOverlap;
    p.dialogValue2 = dialogValue2;
    p.subtractMargins = subtractMargins;
}

void PrintSettingsRecord::InitFromPlugin(const PluginPrintSettings& p) {
    LoadFromPlugin(p);
    // LoadFromPlugin leaves these three fields alone; here they get fixed values, so that nothing
    // from an earlier print carries over.
    postScriptSetup = 1, dialogValue1 = 0, fitToSheet = 0;
}

PrintSettingsRecord& GetPrintSettings() {
    return settings;
}

int16_t& PrintInColorOption() {
    // A static inside the function is set up at its first use, so the option binding above can
    // take its address whatever the order of start-up.
    static int16_t inColor = 0;
    return inColor;
}

int16_t NextPageToPrint(const PrintSettingsRecord& s, int16_t current, PrintPageCursor& cursor, int16_t pageCount) {
    const int16_t step = s.reverseOrder ? -1 : 1;
    int32_t page = 0;
    if (s.pageRange[0]) {
        int16_t low = 0, high = 0;
        int32_t end = 0;
        if (!ReadRangeItem(s.pageRange, cursor.rangeOffset, low, high, end))
            return 0;
        // A pending cursor starts a new item, otherwise the item under way goes on. "3, 7-9" gives
        // 3, 7, 8, 9, and "9-7" counts down. The offset moves on only when the item's last page is
        // reached, so the same item is read again for every page in it. A list sets its own order:
        // reverse order and odd or even pages do not apply to it.
        page = cursor.pending ? low : low < high ? current + 1 : current - 1;
        cursor.pending = page == high;
        if (cursor.pending)
            cursor.rangeOffset = end;
    } else {
        page = current == 0 ? (s.reverseOrder ? s.lastPage : std::max<int16_t>(s.firstPage, 1)) : current + step;
        if (page == 0)
            return 0;
        // A page of the wrong parity is passed over by one more step: with odd pages only, 1 leads
        // to 2 and so to 3. The limits are checked afterwards, since this step may leave the
        // range.
        if ((s.oddEven == OddEvenPages::OddOnly && page % 2 == 0) ||
            (s.oddEven == OddEvenPages::EvenOnly && page % 2 != 0))
            page += step;
    }
    if (page < s.firstPage || page > s.lastPage || page > pageCount || page < 1)
        return 0;
    return static_cast<int16_t>(page);
}

void PlacePrintPage(const PrintSettingsRecord& s, double pageWidthPoints, double pageHeightPoints,
                    const PrintSheet& sheet, int16_t& tile, int16_t& slot, int16_t& percent, int32_t& originX,
                    int32_t& originY) {
    // Points become device pixels: 612 points at 300 dpi are 2550.
    const int32_t W = static_cast<int32_t>(pageWidthPoints * sheet.dpiX / 72);
    const int32_t H = static_cast<int32_t>(pageHeightPoints * sheet.dpiY / 72);
    if (!s.fitToSheet && s.pagesPerSheet <= 1) {
        slot = 0;
        percent = 100;
        // The overlap is in MVPU, hence the 288; 72 at 300 dpi makes 75 pixels. Adding the
        // unprintable edges gives the strip that neighbouring tiles share, and the paper less this
        // strip is the step from tile to tile.
        const int32_t mh = s.tileOverlap * sheet.dpiX / 288 + sheet.minusOffsetX + sheet.rightMargin;
        const int32_t mv = s.tileOverlap * sheet.dpiY / 288 + sheet.minusOffsetY + sheet.bottomMargin;
        const int32_t stepX = sheet.paperWidth - mh, stepY = sheet.paperHeight - mv;
        int32_t columns = 1, rows = 1;
        // Paper no larger than the tile margin cannot be tiled: the page goes on one sheet.
        if (s.tilePages && (W > sheet.paperWidth || H > sheet.paperHeight) && stepX > 0 && stepY > 0) {
            // Rounds up so that the last strip gets a sheet. A page 5000 wide on paper of 2550
            // with a strip of 150 has a step of 2400: two columns reach 4950, so 7249 / 2400 gives
            // three.
            columns = std::max(1, (W - mh + stepX - 1) / stepX);
            rows = std::max(1, (H - mv + stepY - 1) / stepY);
        }
        const int16_t total = static_cast<int16_t>(columns * rows);
        if (tile >= total) {
            tile = 0;
            return;
        }
        if (s.tilePages) {
            // Tiles run row by row: with three columns, tile 4 shifts the page one step left and
            // one step up.
            originX -= (tile % columns) * stepX;
            originY -= (tile / columns) * stepY;
        }
        if (s.cropMarks || s.registrationMarks) {
            // Centres the page on the joined sheets to leave room for marks. Three columns of 2550
            // sharing strips of 150 span 7350, so a page of 5000 moves right by 1175.
            originX += (columns * sheet.paperWidth - (columns - 1) * mh - W) / 2;
            originY += (rows * sheet.paperHeight - (rows - 1) * mv - H) / 2;
        }
        tile = tile + 1 < total ? static_cast<int16_t>(tile + 1) : 0;
        return;
    }
    percent = 100;
    const bool marks = s.cropMarks || s.registrationMarks || s.pageLabel;
    const int32_t ox = marks ? kMarkRoom * sheet.dpiX / 288 : 0, oy = marks ? kMarkRoom * sheet.dpiY / 288 : 0;
    // The larger unprintable edge is taken off both sides, which keeps the usable area in the
    // middle of the paper.
    const int32_t gx = std::max(sheet.minusOffsetX, sheet.rightMargin);
    const int32_t gy = std::max(sheet.minusOffsetY, sheet.bottomMargin);
    const int32_t usableW = s.subtractMargins ? sheet.paperWidth - 2 * gx : sheet.paperWidth;
    const int32_t usableH = s.subtractMargins ? sheet.paperHeight - 2 * gy : sheet.paperHeight;
    const int32_t Wm = W + 2 * ox, Hm = H + 2 * oy;
    const int32_t px = RoundedRatio(usableW, Wm), py = RoundedRatio(usableH, Hm);
    const int32_t n = s.pagesPerSheet < 1 ? 1 : s.pagesPerSheet;
    int32_t dx = 0, dy = 0;
    if (n == 1) {
        // The tighter direction decides, and a single page may also be enlarged. The other
        // direction has space left, which is halved to centre the page: 2550 x 3300 on 3300 x 5100
        // without marks is scaled to 129 percent, becomes 4257 high and moves down by 421.
        percent = static_cast<int16_t>(std::min(px, py));
        if (percent != 100 && px != py) {
            if (py < px)
                dx = (usableW - RoundToInt(Wm * py / 100.0)) / 2;
            else
                dy = (usableH - RoundToInt(Hm * px / 100.0)) / 2;
        }
        // The page stands inside the room kept for its marks, as the pages of a shared sheet do: else the marks
        // above and left of it fall off the sheet.
        dx += PercentOf(percent, ox);
        dy += PercentOf(percent, oy);
    } else if (n == 2 || n == 4) {
        // Two pages stand side by side and halve only the width; four halve the height too. Unlike
        // a single page, they are never enlarged.
        const int32_t across = RoundedRatio(usableW, 2.0 * Wm);
        const int32_t down = n == 2 ? py : RoundedRatio(usableH, 2.0 * Hm);
        percent = static_cast<int16_t>(std::min(across >= down ? down : across, 100));
        // Slots fill the sheet as left, right, lower left, lower right.
        const bool right = slot % 2 == 1, lower = n == 4 && slot >= 2;
        dx = PercentOf(percent, right ? Wm + ox : ox);
        dy = PercentOf(percent, lower ? oy + Hm : oy);
    }
    if (s.subtractMargins)
        dx += gx, dy += gy;
    originX += dx, originY += dy;
    slot = slot + 1 < n ? static_cast<int16_t>(slot + 1) : 0;
}

void DrawPageMarks(const PrintSettingsRecord& s, double pageWidthPoints, double pageHeightPoints, int16_t page) {
    EGraphicsContext* c = CurrentContext();
    if (!c || !(s.cropMarks || s.registrationMarks || s.pageLabel))
        return;
    const float w = static_cast<float>(RoundToInt(pageWidthPoints * 4));
    const float h = static_cast<float>(RoundToInt(pageHeightPoints * 4));
    const PenStyle saved = c->pen;
    if (s.cropMarks) {
        c->SetSolidPenAndRealize(kCropPenStyle, kMarkWidth);
        // The signs point away from the page, with y growing upwards. At the right edge of a
        // Letter page, x = 2448, the horizontal line runs from 2466 to 2520, so the page itself
        // stays clear.
        const struct { float x, y, sx, sy; } corners[] = {{0, h, -1, 1}, {w, h, 1, 1}, {0, 0, -1, -1}, {w, 0, 1, -1}};
        for (const auto& k : corners) {
            c->Line(k.x, k.y + kCropFrom * k.sy, k.x, k.y + kCropTo * k.sy);
            c->Line(k.x + kCropFrom * k.sx, k.y, k.x + kCropTo * k.sx, k.y);
        }
    }
    if (s.registrationMarks) {
        c->SetSolidPenAndRealize(kCropPenStyle, kMarkWidth);
        const float half = kRegistrationLength / 2;
        // Centred 90 outside the edges with arms of 72, the marks reach 162 out and stay within
        // kMarkRoom's 180.
        const struct {
            float x, y;
        } centres[] = {{w / 2, -kRegistrationOff},
                       {w / 2, h + kRegistrationOff},
                       {-kRegistrationOff, h / 2},
                       {w + kRegistrationOff, h / 2}};
        for (const auto& p : centres) {
            c->Line(p.x, p.y - half, p.x, p.y + half);
            c->Line(p.x - half, p.y, p.x + half, p.y);
            c->Ellipse(p.x, p.y, kRegistrationCircle, kRegistrationCircle, kMarkWidth, 0, 0);
        }
    }
    c->pen = saved;
    if (s.pageLabel) {
        std::string format = Utf16ToUtf8(CachedStringResource(LibraryString::PrintPageLabelFormat));
        format.resize(std::min(format.size(), kLabelFormatSize));
        char label[kLabelSize8 + 1] = {};
        // The resource text must take the job name first and the page number second; a longer
        // label is cut at 149 bytes.
        std::snprintf(label, sizeof label, format.c_str(), s.jobName, static_cast<int>(page));
        int16_t font = LookupFontNumber("Arial");
        const MENSORFONT savedFont = GetCurrentFont();
        // An unknown font has a negative number and falls back to font 0.
        SetCurrentFont({static_cast<int16_t>(font < 0 ? 0 : font), kLabelSize, 0});
        TextRunArgs run;
        c->DrawText8(reinterpret_cast<const unsigned char*>(label), static_cast<int32_t>(std::strlen(label)),
                     w / 2 + kLabelRight, h + kLabelAbove, nullptr, run);
        SetCurrentFont(savedFont);
    }
}
