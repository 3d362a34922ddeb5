/*
 * Holds the state the page layout tool shares with its dialogs and edits, behind getters and
 * setters. The ranges and the last drag's handle kind live in one static object, the keep-inside
 * bit and the margin scope are packed into the flags word of the document options, and the window
 * switches are bound to program options. The setters store what they are given: they do not check
 * ranges, redraw or save the document options, so that is up to the caller.
 */
#include "Scv/PageLayout/PageLayoutState.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Notation/PageDraw.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Prefs/Settings.h"

namespace {

constexpr SettingID kRedefinePagesMessage =
    MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyRedefinePagesMessage);

PageLayoutState pageLayoutState;
uint8_t systemMarginsWindowWasShown = 0, pageMarginsWindowWasShown = 0, pageEditsUpdatePageFormat = 1;
const GlobalReset pageLayoutStateReset([] {
    pageLayoutState = PageLayoutState{};
    systemMarginsWindowWasShown = pageMarginsWindowWasShown = 0;
    pageEditsUpdatePageFormat = 1;
});
// Outside the score the redefinition is stored as off.
const GlobalReset pageLayoutSwitchesBound(
    [] {
        // The variables are handed over by address, so they must keep static lifetime.
        BindProgramOption(OptionSlot::SystemMarginsWindowWasShown, OptionEncoding::UInt8, &systemMarginsWindowWasShown);
        BindProgramOption(OptionSlot::PageMarginsWindowWasShown, OptionEncoding::UInt8, &pageMarginsWindowWasShown);
        BindProgramOption(OptionSlot::PageEditsUpdatePageFormat, OptionEncoding::UInt8, &pageEditsUpdatePageFormat);
        BindProgramOptionGetter(OptionSlot::PageEditsUpdatePageFormat,
                                [] { return int32_t{GetPageEditsUpdatePageFormat() ? 1 : 0}; });
    },
    ResetRound::StartUp);

} // namespace

// Hands out the live object: a reference taken earlier sees the ranges that SetSystemRange and
// SetPageRange store later.
PageLayoutState& GetPageLayoutState() {
    return pageLayoutState;
}

void SetSystemRange(int16_t first, int16_t last) {
    pageLayoutState.firstSystem = first;
    pageLayoutState.lastSystem = last;
}

bool HasSystemRange() {
    return pageLayoutState.firstSystem != 0;
}

void SetPageRange(int16_t first, int16_t last) {
    pageLayoutState.firstPage = first;
    pageLayoutState.lastPage = last;
}

uint16_t GetPageLayoutFlags() {
    // The stored field is signed; as uint16_t its top bit is a plain flag when the word is masked
    // and shifted.
    return static_cast<uint16_t>(GetDocOptions().pageLayoutFlags);
}

void SetPageLayoutFlags(uint16_t flags) {
    GetDocOptions().pageLayoutFlags = static_cast<int16_t>(flags);
}

bool KeepsMarginsInPage() {
    return (GetPageLayoutFlags() & PageLayoutFlag::KeepMarginsInPage) != 0;
}

void SetKeepsMarginsInPage(bool on) {
    const uint16_t flags = GetPageLayoutFlags();
    SetPageLayoutFlags(on ? flags | PageLayoutFlag::KeepMarginsInPage
                          : static_cast<uint16_t>(flags & ~PageLayoutFlag::KeepMarginsInPage));
}

int GetMarginScope() {
    return (GetPageLayoutFlags() & PageLayoutFlag::ScopeMask) >> PageLayoutFlag::ScopeShift;
}

void SetMarginScope(int scope) {
    // The scope is masked to its own bits before it is merged, so the other flags in the word stay
    // untouched.
    const auto bits = static_cast<uint16_t>((scope << PageLayoutFlag::ScopeShift) & PageLayoutFlag::ScopeMask);
    SetPageLayoutFlags(static_cast<uint16_t>((GetPageLayoutFlags() & ~PageLayoutFlag::ScopeMask) | bits));
}

uint8_t GetSystemMarginsWindowWasShown() {
    return systemMarginsWindowWasShown;
}

void SetSystemMarginsWindowWasShown(uint8_t shown) {
    systemMarginsWindowWasShown = shown;
}

uint8_t GetPageMarginsWindowWasShown() {
    return pageMarginsWindowWasShown;
}

void SetPageMarginsWindowWasShown(uint8_t shown) {
    pageMarginsWindowWasShown = shown;
}

bool GetPageEditsUpdatePageFormat() {
    // In a part the answer is false whatever the switch holds; the switch itself keeps its value
    // for the return to the score.
    return pageEditsUpdatePageFormat != 0 && GetCurrentPartId() == 0;
}

void SetPageEditsUpdatePageFormat(uint8_t on) {
    pageEditsUpdatePageFormat = on;
}

bool GetRedefinePagesMessage() {
    return ReadSettingBool(kRedefinePagesMessage, 1);
}

void SetRedefinePagesMessage(bool on) {
    WriteSettingBool(kRedefinePagesMessage, on ? 1 : 0);
}

DrawnSystems GetDrawnSystems() {
    DrawnSystems drawn;
    for (const PageSpaceRecord& page : GetRecordedPageSpace()) {
        // A page without systems would otherwise pull the minimum to 0. Pages recorded with
        // systems 6 to 9 and 3 to 5, in either order, give 3 to 9.
        if (page.firstSystem == 0)
            continue;
        if (drawn.first == 0 || page.firstSystem < drawn.first)
            drawn.first = page.firstSystem;
        if (page.lastSystem > drawn.last)
            drawn.last = page.lastSystem;
    }
    return drawn;
}

// An empty result means the page was not recorded, which a returned 0 could not tell apart from a
// real value.
std::optional<int32_t> LookupDrawnValue(int16_t page) {
    for (const PageSpaceRecord& recorded : GetRecordedPageSpace())
        if (recorded.page == page)
            return recorded.fitMargin;
    return std::nullopt;
}

int16_t ShownPage() {
    const int16_t page = Subsystem<ApplicationServices>().GetCurrentPage();
    return page >= 1 ? page : int16_t{1};
}

HWND PageLayoutOwnerWindow() {
    ToolHost* host = GetToolHost();
    if (host && host->MainWindow())
        return host->MainWindow();
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}
