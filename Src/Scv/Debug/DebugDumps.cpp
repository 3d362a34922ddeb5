/*
 * Measures, lists and exercises parts of the running program and hands the results to a message
 * box, the debugger output, a log file or the score view. Text is put together first, mostly
 * through Format, and then passed on, so MeasureDurationDumpText and CharacterSetLine produce no
 * output of their own. Code that changes the document does so between StartEditTransaction and
 * EndEditTransaction, and the timing runs do their full view update after the transaction has
 * closed. The clock readings are GetTickCount differences in milliseconds.
 */
#include "Scv/Debug/DebugDumps.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/DebugOutput.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiImages.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/PlugIns/PlugInProtocol.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Prefs/CommandLine.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Shell/WindowAccessors.h"
#include "Tutorio/kvFile.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr char16_t kMeasureDumpName[] = u"MeasureDurDump.Log";
constexpr uint32_t kTimingRedrawHint = 4096;
constexpr int kTimingRounds = 20;
// The drive root of the system's fixed path has no counterpart here: the home folder holds the file.
constexpr char16_t kSamplePdfName[] = u"sample.pdf";
// Left, top, right and bottom in the client area of the score view: 300 - 10 makes the picture 290
// wide and 290 high.
constexpr RECT kSamplePdfArea{10, 10, 300, 300};

void Inform(const char* text) {
    // The text goes in as an argument of "%s", so a percent sign inside it is shown and not read
    // as a format.
    AlertBoxA(DebugOwnerWindow(), MB_OK | MB_ICONINFORMATION, 0, "%s", text);
}

// The result is cut at 255 characters, the buffer less its terminator. The values pass through C
// varargs, so each must have exactly the type its format names; that is why callers cast to long
// or int for %ld and %d.
std::string Format(const char* format, auto... values) {
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

} // namespace

HWND DebugOwnerWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

std::string MeasureDurationDumpText() {
    std::string text = "Measure Duration Dump\n---------------------\n\n";
    // The running sum of the durations before the measure: with durations of 4096 and 3072 the
    // lines show starts of 0 and 4096, and the sum ends at 7168. A document without measures gives
    // just the heading and the closing line.
    int32_t start = 0;
    const int count = MSPEC::CountMeasures();
    for (int measure = 1; measure <= count; ++measure) {
        const int32_t duration = MSPEC(measure).GetMeasureDuration(false);
        text += Format("Measure %d:  Start Duration = %ld, Meas Duration = %ld\n", measure, static_cast<long>(start),
                       static_cast<long>(duration));
        start += duration;
    }
    return text + "End of Dump.\n";
}

void DumpMeasureDurations() {
    const WCHAR* folder = GetProgramFolderPath(kFolderData);
    if (folder && folder[0])
        CreateFolderWithParents(folder);
    std::string path;
    PathToUtf8(JoinPath(folder ? folder : u"", kMeasureDumpName).c_str(), path);
    kvLib::kvFile file(path.c_str());
    // An earlier dump is deleted before the new file is created. When creation fails the function
    // ends without the information box, so the box stands for a file that was created.
    if (file.Exists())
        file.Delete();
    if (!file.Create())
        return;
    const std::string text = MeasureDurationDumpText();
    size_t from = 0;
    // Writes one line at a time, newline included. The loop needs the text to end in a newline, as
    // MeasureDurationDumpText makes it: a tail without one would give npos, whose + 1 wraps to 0
    // and sends the loop back to the start.
    while (from < text.size()) {
        const size_t end = text.find('\n', from);
        file.Write(text.data() + from, static_cast<int32_t>(end + 1 - from));
        from = end + 1;
    }
    file.Close();
    Inform("Measure Duration dump written to 'MeasureDurDump.Log' in Data folder");
}

namespace {

// A failed conversion gives 0. The buffer has room for two units, but just the first is reported.
WCHAR ByteThrough(UINT codePage, unsigned char byte) {
    const char bytes[1] = {static_cast<char>(byte)};
    WCHAR wide[2] = {};
    return MultiByteToWideChar(codePage, 0, bytes, 1, wide, 2) > 0 ? wide[0] : 0;
}

// Of a multi-byte result the first byte alone is kept, and a failed conversion gives 0, so either
// case normally shows up as a round-trip mismatch.
unsigned char WideBack(UINT codePage, WCHAR wide) {
    char bytes[4] = {};
    return WideCharToMultiByte(codePage, 0, &wide, 1, bytes, sizeof bytes, nullptr, nullptr) > 0
               ? static_cast<unsigned char>(bytes[0])
               : 0;
}

} // namespace

std::string CharacterSetLine(unsigned char byte) {
    const WCHAR symbol = ByteThrough(CP_SYMBOL, byte);
    const WCHAR system = ByteThrough(CP_ACP, byte);
    const unsigned char symbolBack = WideBack(CP_SYMBOL, symbol);
    const unsigned char systemBack = WideBack(CP_ACP, system);
    const unsigned b = byte, s = symbol, a = system, sb = symbolBack, ab = systemBack;
    // A '*' marks a value that differs from the byte, '!' a symbol value that is not the byte plus
    // 0xF000, and '+' a system value that differs from the symbol value. For byte 0x41 a symbol
    // value of 0xF041 is marked '*' but not '!', since 0x41 + 0xF000 = 0xF041.
    return Format("%8u (0x%x)\t%8u (0x%x)%c%c\t%8u (0x%x)%c%c\t%8u (0x%x)%c\t%8u (0x%x)%c", b, b, s, s,
                  s != b ? '*' : ' ', s != b + 0xF000 ? '!' : ' ', a, a, a != b ? '*' : ' ', a != s ? '+' : ' ', sb, sb,
                  sb != b ? '*' : ' ', ab, ab, ab != b ? '*' : ' ');
}

void DumpCharacterSets() {
    DebugPrintf("org char\twide symbol\twide acp\tround trip symbol\tround trip acp\n");
    // Runs to 256 and masks, so byte 0 comes last: 256 & 0xFF = 0.
    for (int i = 1; i <= 256; ++i)
        DebugPrintf("%s\n", CharacterSetLine(static_cast<unsigned char>(i & 0xFF)).c_str());
    DebugPrintf("================\n");
}

void CheckPlugInRecordSaveAndLoad() {
    constexpr uint32_t kCode = 0x534F4454;
    constexpr int32_t kHeadBytes = 36;
    StartEditTransaction(LibraryString::ChangeCaption, EditRecording::Forced);
    uint16_t key[4] = {};
    std::vector<uint8_t> empty(38, 0);
    // A create that returns 0 skips the save and the loads, but the transaction opened above is
    // still closed below.
    if (SX_CreateEData(kCode, key, empty.data(), static_cast<int32_t>(empty.size()), kPlugInHostVersion) != 0) {
        const char16_t text[] = u"this is test. One two three four five.";
        // The first 36 bytes stay zero and the text follows them with its terminator: 39 units of
        // 2 bytes are 78, which makes a record of 114 bytes, larger than the 38 it was created
        // with.
        std::vector<uint8_t> buffer(kHeadBytes + sizeof text, 0);
        std::memcpy(buffer.data() + kHeadBytes, text, sizeof text);
        SX_SaveEData(kCode, key, buffer.data(), static_cast<int32_t>(buffer.size()), kPlugInHostVersion);
        int32_t size = 0;
        SX_LoadEData(kCode, key, nullptr, &size, kPlugInHostVersion);
        // The size left by the load without a buffer sets the length of this one. The two extra
        // zero bytes keep the vector from being empty when the size is 0.
        std::vector<uint8_t> back(static_cast<size_t>(size > 0 ? size : 0) + 2, 0);
        SX_LoadEData(kCode, key, back.data(), &size, kPlugInHostVersion);
    }
    EndEditTransaction(false, true);
}

void TimeInsertAndDelete() {
    uint32_t times[4] = {};
    // The clock runs around the edit alone; opening and closing the transaction is left out of the
    // time. Each edit gets its own transaction, so the four are separate steps.
    auto timed = [&](int index, auto edit) {
        StartEditTransaction(LibraryString::InsertMeasuresCaption, EditRecording::Forced);
        const DWORD start = GetTickCount();
        edit();
        times[index] = GetTickCount() - start;
        EndEditTransaction(true, true);
    };
    timed(0, [] { MeasureToolInsert(1, 250, true); });
    timed(1, [] { MeasureToolInsert(1, 1, true); });
    // Both rounds delete measure 1 on all staves, and the region is built inside the timed edit,
    // so its setup counts towards the time.
    for (int index = 2; index < 4; ++index) {
        timed(index, [] {
            ScvRegion region;
            region.SetRegion(0, 1, 1, 0, 1, 1, 0x7FFFFFFF);
            region.SelectAllStaves();
            MeasureToolDelete(region.region);
        });
    }
    UpdateScoreViews(ViewUpdateHint::Full);
    const std::string text = Format("insert time 1 = %d\ninsert time 2 = %d\ndelete time 1 = %d\ndelete time 2 = %d\n",
                                    static_cast<int>(times[0]), static_cast<int>(times[1]), static_cast<int>(times[2]),
                                    static_cast<int>(times[3]));
    Inform(text.c_str());
}

void ListEngineFonts() {
    const MENSORFONT* table = CurrentDefaultFonts();
    for (int kind = 0; table && kind < kFontKindCount; ++kind) {
        char name[97] = {};
        FontNumToName(table[kind].font, name, sizeof name);
        DebugPrintf("%d: %s\n", kind, name);
    }
}

void ListDocumentFonts() {
    int16_t font = 0;
    // Number 0 is tested by name first, because NextFontNumber steps on from the number it is
    // given and would pass it by. When 0 has no name, the same call moves to the first number to
    // list.
    bool more = FontNameExists(font) || NextFontNumber(font);
    while (more) {
        char name[97] = {};
        FontNumToName(font, name, sizeof name);
        DebugPrintf("%d: %s\n", font, name);
        more = NextFontNumber(font);
    }
}

void ShowDatabaseReport() {
    const eDocList& list = eDocList::Global();
    const long size = list.GetBytesInUse();
    const long slack = list.GetSlackBytes();
    // A size of 0 reports 0 percent instead of dividing by it; a size of 2000 with a slack of 500
    // reports 25.
    const std::string text = Format("Database size:  %ld\nDatabase slack: %ld\nPercent slack:  %f", size, slack,
                                    size > 0 ? slack * 100.0 / size : 0.0);
    Inform(text.c_str());
}

void RunDrawingTiming(DrawingTiming kind) {
    if (!GetCurrentDocumentWindow())
        return;
    const DWORD start = GetTickCount();
    if (kind == DrawingTiming::ThisPage) {
        for (int i = 0; i < kTimingRounds; ++i)
            UpdateScoreViews(kTimingRedrawHint);
    } else if (kind == DrawingTiming::ConsecutivePages) {
        const int16_t first = GetCurrentPage();
        const int pages = PageSpec::CountPages();
        int16_t page = first;
        // Starts at the current page and wraps to 1 after the last: from page 2 of 3 the order is
        // 2, 3, 1, 2 and so on for 20 rounds, so a short document shows pages repeatedly.
        for (int i = 0; i < kTimingRounds; ++i) {
            SetCurrentPage(page, 0);
            UpdateScoreViews(kTimingRedrawHint);
            page = static_cast<int16_t>(page >= pages ? 1 : page + 1);
        }
        // Puts the user's page back. This extra redraw lies before the clock is read, so the time
        // covers 21 redraws.
        SetCurrentPage(first, 0);
        UpdateScoreViews(kTimingRedrawHint);
    } else {
        // The music of the first twelve measures copied onto measures 13 to 24.
        ScvRegion source;
        source.SetFullDocumentForView(false);
        source.SetEndMeas(12);
        SCVMUSICPOINT destination = source.region.start;
        destination.meas = 13;
        StartEditTransaction(LibraryString::ChangeCaption, EditRecording::Forced);
        CopyRegionMusic(source.region, destination);
        EndEditTransaction(true, true);
        UpdateScoreViews(ViewUpdateHint::Full);
    }
    // The unsigned difference stays right even if the tick counter wraps once during the run.
    const double seconds = (GetTickCount() - start) / 1000.0;
    if (IsAutomatedTiming())
        return;
    Inform(Format(kind == DrawingTiming::ThisPage ? "total time = %f" : "total time = %f\n", seconds).c_str());
}

void DumpCurrentDisplayList() {
    if (GetCurrentDocumentWindow())
        GetCurrentReportTable().displayList.DumpToLog("current window");
}

void PlaceSamplePdf() {
    ToolHost* host = GetToolHost();
    HWND view = host ? host->ActiveScoreView() : nullptr;
    if (!view)
        return;
    std::string path;
    PathToUtf8(JoinPath(GetKnownFolderPath(KnownFolder::Home), kSamplePdfName).c_str(), path);
    const std::unique_ptr<GdiPdfPage> page = GdiPdfPage::Load(path);
    const int width = kSamplePdfArea.right - kSamplePdfArea.left, height = kSamplePdfArea.bottom - kSamplePdfArea.top;
    // The page is drawn into a bitmap first, so a failed load, bitmap or drawing ends in the alert
    // before the window is touched. A missing page leaves placed null, which keeps the next test
    // from calling Draw on it.
    std::unique_ptr<GdiDC> placed = page ? GdiDC::CreateBitmap(width, height) : nullptr;
    if (!placed || !page->Draw(*placed, 0, 0, width, height)) {
        AlertBoxA(DebugOwnerWindow(), MB_OK | MB_ICONEXCLAMATION, LibraryString::SamplePdfUnreadable, path.c_str());
        return;
    }
    if (HDC dc = GetDC(view)) {
        placed->PaintOnto(WindowCore::CairoOf(dc), kSamplePdfArea.left, kSamplePdfArea.top);
        ReleaseDC(view, dc);
        WindowCore::FlushWindow(view);
    }
}
