/*
 * Tracks which faces a PostScript job has loaded and writes the save and restore levels that hold
 * them, all in one file-level state. BeginFontDownload sets the mode and limits; IncludeFont then
 * looks a face up, makes room by closing levels and downloads or announces it.
 * SelectFontPostScript writes a font change only when it differs from the last one written. The
 * name lists stored at the end feed the document's font comments.
 */
#include "PSFontDownload.h"

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Output/PostScriptTexts.h"
#include "Mensor/Output/WinFontList.h"
#include "Mensor/Post/PostScriptContext.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {
struct DownloadState {
    bool active = false;
    bool downloadMode = false;
    bool independentPages = false;
    int16_t maximumFonts = kDefaultPSFontsPerPage;
    int16_t saveLevel = 0;
    int16_t count = 0;
    DownloadedFont table[kMaxPSFonts] = {};
};
DownloadState state;
const GlobalReset downloadReset([] { state = DownloadState(); });

// Others strings are searched at numbers from 1 up to this one.
constexpr uint16_t kLastStringNumber = 0x7FFF;

void WriteLine(EGraphicsContextPostScript& context, const char* text) {
    context.WriteText(text);
    context.WriteLineEnd();
}

// Around a font level opened inside a page: the page's state is left, keeping its matrix, and entered again.
void LeavePageState(EGraphicsContextPostScript& context) {
    // Saves nest strictly: a face loaded inside the page's save would vanish with its restore, so
    // the page's state is closed first and the font goes outside it.
    WriteLine(context, "ldfctm");
    WriteLine(context, "ScvState restore");
    WriteLine(context, "svfctm");
}
void EnterPageState(EGraphicsContextPostScript& context) {
    WriteLine(context, "save /ScvState exch def");
    context.OnReset();
    WriteLine(context, "rstfctm");
}

// The table's count after the last entry still in use.
void TrimTable() {
    while (state.count > 0 && !state.table[state.count - 1].inUse)
        --state.count;
}
} // namespace

void BeginFontDownload(bool downloadMode) {
    if (!(GetGState().contextFlags & ContextFlag::PostScript))
        return;
    state.downloadMode = downloadMode;
    state.active = true;
    ApplicationServices& settings = Subsystem<ApplicationServices>();
    // Held between 1 and the table's size: a setting of 40 becomes 25 and 0 becomes 1.
    state.maximumFonts = static_cast<int16_t>(std::clamp<int32_t>(
        settings.ReadSettingInt("Settings", "MaxPSFontsPerPage", kDefaultPSFontsPerPage), 1, kMaxPSFonts));
    state.independentPages = (GetGState().outputType & OutputType::PrinterBit) ||
                             settings.ReadSettingInt("Settings", "IndependentPSPages", 1) != 0;
}

void EndFontDownload(EGraphicsContextPostScript& context) {
    if (!(GetGState().contextFlags & ContextFlag::PostScript))
        return;
    state.active = false;
    if (state.independentPages)
        while (state.saveLevel > 0)
            CloseFontLevel(context);
    ForgetRealisedFont(context.fontState);
    context.writtenFont = -1;
    state.downloadMode = false;
}

// Clears the bookkeeping only; no restore is written for levels still open in the output.
void ResetFontTable() {
    for (DownloadedFont& font : state.table)
        font.inUse = false;
    state.count = 0;
    state.saveLevel = 0;
}

void OpenFontLevel(EGraphicsContextPostScript& context) {
    if (state.saveLevel >= kMaxFontSaveLevels)
        return;
    if (!state.independentPages)
        LeavePageState(context);
    // Nested levels can share this name, because a restore also brings back the value it had at
    // the save, that of the enclosing level.
    WriteLine(context, "save /ScvFontState exch def");
    if (!state.independentPages)
        EnterPageState(context);
    ++state.saveLevel;
}

void CloseFontLevel(EGraphicsContextPostScript& context) {
    if (state.saveLevel <= 0)
        return;
    WriteLine(context, "ScvFontState restore");
    // Restoring the font level also ends the page save made inside it, so a new ScvState is needed
    // for the page's own restore.
    if (!state.independentPages)
        WriteLine(context, "save /ScvState exch def");
    --state.saveLevel;
    // Faces enter in order of rising level, so the freed ones are at the tail: with levels 1, 1,
    // 2, closing level 2 cuts the count from 3 to 2.
    for (int16_t i = 0; i < state.count; ++i)
        if (state.table[i].saveLevel > state.saveLevel)
            state.table[i].inUse = false;
    TrimTable();
    // A restore gives back the font and the pen the output had set.
    context.writtenFont = -1;
    context.OnReset();
}

bool IncludeFont(EGraphicsContextPostScript& context, const char* name) {
    for (int16_t i = 0; i < state.count; ++i)
        if (state.table[i].inUse && std::strcmp(state.table[i].name, name) == 0)
            return true;
    if (state.saveLevel == 0) {
        OpenFontLevel(context);
    } else {
        // A single face cannot be given back, only a whole level. With 15 faces in level 1 and a
        // limit of 15, closing it frees them all, a new level opens, and the old faces are
        // downloaded again when next needed.
        while (state.count >= state.maximumFonts) {
            CloseFontLevel(context);
            if (state.saveLevel == 0) {
                OpenFontLevel(context);
                break;
            }
        }
    }
    // An announced face is not entered in the table, so the comment is written again at the next
    // call.
    if (!state.downloadMode) {
        context.WriteLineEnd();
        WriteLine(context, DscCommentLine("%%IncludeFont: ", PostScriptNameOf(name)).c_str());
        return false;
    }
    if (!state.independentPages)
        LeavePageState(context);
    const bool downloaded = context.WriteFontData();
    if (!state.independentPages)
        EnterPageState(context);
    context.OnReset();
    // The length test keeps the strcpy below within the entry: 59 characters and the NUL just fit.
    if (!downloaded || std::strlen(name) >= static_cast<size_t>(kPSFontNameSize) || state.count >= kMaxPSFonts)
        return false;
    DownloadedFont& entry = state.table[state.count++];
    std::strcpy(entry.name, name);
    entry.saveLevel = state.saveLevel;
    entry.inUse = true;
    return true;
}

bool IsFontDownloadActive() {
    return state.active;
}

bool GetDownloadMode() {
    return state.downloadMode;
}

bool HasIndependentPages() {
    return state.independentPages;
}

int16_t GetFontSaveLevel() {
    return state.saveLevel;
}

int16_t GetDownloadedFontCount() {
    return state.count;
}

const DownloadedFont* GetDownloadedFont(int16_t index) {
    return index >= 0 && index < state.count ? &state.table[index] : nullptr;
}

bool SelectFontPostScript(ContextFontState& font, EGraphicsContextPostScript& context) {
    if (!(GetGState().contextFlags & ContextFlag::PostScript) || std::fabs(font.scaledSize) < FloatEpsilon)
        return false;
    RealizeFontIfNeeded(font, context);
    const uint16_t style = font.font.efx & StyleBits;
    // CloseFontLevel and PageHeader set writtenFont to -1 so that this comparison fails and the
    // font is written again.
    if (context.writtenFont == font.font.font && FloatsEqual(context.writtenSize, font.scaledSize) &&
        context.writtenStyle == style)
        return false;
    const WINFONTHEAD* head = FaceOf(font);
    const bool reencode = head && head->charsets[0] == AnsiCharset && (head->pitchFamily & 0xF0) != DecorativeFamily &&
                          head->codePage != SymbolCodePage;
    SelectPostScriptFont(font, context, font.font.font, font.scaledSize, font.font.efx & RealizedEffectBits, reencode);
    context.writtenFont = font.font.font;
    context.writtenSize = font.scaledSize;
    context.writtenStyle = style;
    return true;
}

// Scanning stops at the first free number, so texts must be stored without gaps for duplicates to
// be found. With length 3, four characters count: "Helv" and "Helvetica" are equal. -1 also means
// that all numbers are taken.
int32_t AddUniqueOtherString(int16_t tag, const char* text, int16_t length) {
    char stored[kPostScriptNameSize] = {};
    for (uint16_t cmper = 1; cmper <= kLastStringNumber; ++cmper) {
        if (LoadOtherString(tag, cmper, 0, stored, sizeof stored) <= 0) {
            SaveOtherString(tag, cmper, 0, text);
            return cmper;
        }
        const std::string_view a(stored), b(text);
        if (EqualsNoCaseAscii(a.substr(0, static_cast<size_t>(length) + 1),
                              b.substr(0, static_cast<size_t>(length) + 1)))
            return -1;
    }
    return -1;
}

void RecordPSFontName(const char* text, const char* name) {
    if (!name || !*name)
        return;
    // A name already listed gives -1, so the text stored with it the first time stays.
    const int32_t cmper = AddUniqueOtherString(OtherTag::PSFontNames, name, kPostScriptNameSize - 1);
    if (cmper > 0)
        SaveOtherString(OtherTag::PSFontTexts, static_cast<uint16_t>(cmper), 0, text ? text : "");
}
