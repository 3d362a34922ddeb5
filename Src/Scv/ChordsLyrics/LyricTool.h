#pragma once
// The lyric tool: lyrics typed into the score syllable by syllable (mode 1), placed syllables adjusted (mode 3),
// word extensions edited (mode 4), and existing syllables placed with the mouse: click assignment (mode 0), cloning
// (mode 2) and shifting (mode 5). Its state, menu, dialogs and option toggles; the procedure the tool framework
// calls is registered at start-up.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionAuxData.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Scv/Tools/ToolMessages.h"

#include <cstdint>
#include <memory>
#include <string>

class EDIT_TEXT_BLOCK_SESSION;
struct HitList_Item;
struct SELECTIONS;
struct TextStyle;
class TM_KEYDOWN_DATA;
class TM_MOUSECLICK_DATA;

namespace LyricCommand {
// Context menus: 61 a syllable, 73 a word extension.
inline constexpr int SyllableMenu = 61, ExtensionMenu = 73;
} // namespace LyricCommand

// The syllable handles: kind = the assignment tag (1106-1108), keyHigh:keyLow the entry number, subKey the
// assignment's index in the entry.
namespace LyricHandleField {
inline constexpr int Staff = 0, Measure = 1, Number = 2, Alignment = 3, Justification = 4;
} // namespace LyricHandleField

// The aux data of a syllable's handle: the syllable's left and right edges and its baseline (page units), the device
// x where the feedback line of its word extension starts, its assignment record as it was drawn, and its staff,
// measure and lyric number.
class LYRIC_SEL_AUX_INFO : public SELAUXDATA {
public:
    std::unique_ptr<SELAUXDATA> Clone() const override { return std::make_unique<LYRIC_SEL_AUX_INFO>(*this); }
    // Copies only from another LYRIC_SEL_AUX_INFO.
    void Assign(const SELAUXDATA& other) override {
        if (const auto* same = dynamic_cast<const LYRIC_SEL_AUX_INFO*>(&other))
            CopyFrom(*same);
    }
    void CopyFrom(const LYRIC_SEL_AUX_INFO& other) {
        if (&other != this)
            *this = other;
    }

    int32_t left = 0, right = 0, baseline = 0;
    int16_t startX = 0;
    LyricAssign record{};
    int16_t staff = 0, measure = 0, syllable = 0;
};

struct LyricToolState {
    // 0 click assignment, 1 typing, 2 cloning, 3 adjusting syllables, 4 word extensions, 5 shifting.
    int mode = 1;
    int16_t staff = 0, measure = 0;
    int32_t entry = 0;
    int16_t currentExtension = 0;
    // Set while a click is handed to the smart-shape tool.
    bool busy = false;
    bool quiet = false;
    bool nudgePending = false;
};
LyricToolState& GetLyricToolState();

bool LyricToolMessage(int message, ToolParam param);
bool LyricMenuState(int commandId, bool& enabled, int& checked);
bool LyricToolEditCommandEnabled(int commandId);

// The lyric kind's assignment tag and number of the current lyric.
int16_t CurrentLyricAssignTag();
int16_t CurrentLyricTextNumber();
// The lyric text's caret text; empty when it does not exist (exists false).
std::u16string LoadLyricCaretText(int16_t textTag, int16_t number, bool* exists);

// Typing (LyricTyping.cpp).
bool IsTypingLyrics();
// Opens the typing box on the entry of the staff-measure; false when the entry does not exist.
bool BeginTypingAt(int16_t staff, int16_t measure, int32_t entry);
// Commits the box with the terminator (0, ' ', '-' or '_') and closes it.
void EndTyping(char16_t terminator, bool replaceShapes, bool stopAtBareEntry);
// Commits the box as it stands, without a terminator, and closes it.
inline void EndTyping() {
    EndTyping(0, true, false);
}
bool LyricTypingKeyDown(const TM_KEYDOWN_DATA& key);
bool LyricTypingMouseDown(const TM_MOUSECLICK_DATA& click);
bool DoLyricTextEditCommand(int command);
bool LyricTypingHasSelection();
// While typing, the font, size and style commands (the font dialog too) restyle the typed syllable: it is written
// with its style, and the style it interrupted after it. True when the command was one of them.
bool RestyleTypedSyllable(int command);
// The state of such a command's item from the typed syllable's style; false while not typing or for another item.
bool TypedSyllableStyleItemState(int command, bool& enabled, int& checked);
// The entry of the staff-measure nearest a client x in the current layer; 0 when none is drawn.
int32_t LyricEntryAtX(int16_t staff, int16_t measure, int32_t clientX);

// Handles of modes 3 and 4 (LyricHandles.cpp).
bool IsLyricHandle(const SELECTIONS& handle);
void RebuildLyricHandles();
void ClearLyricHandles();
bool LyricHandlesMouseDown(const TM_MOUSECLICK_DATA& click);
bool LyricHandlesKeyDown(const TM_KEYDOWN_DATA& key);
void SelectAllLyricHandles();
// The syllable of the reported item selected (mode 3 and 4); false when none.
bool SelectReportedLyric(const HitList_Item& item);
// Alignment (0-3) of every selected syllable's entry; justification of the entry of the first selected one.
void SetSelectedLyricAlignment(int alignment);
void SetSelectedLyricJustification(int justification);
void ResetSelectedSyllables();
void DeleteSelectedSyllables();
// The context menu at the point: the command chosen, kNoMenuCommand when none.
int32_t ChooseLyricContextCommand(HWND window, POINT point);
bool DoLyricContextCommand(int command);
// Alignment and justification shared by the selected syllables (-1 when they differ or none is selected).
void SelectedLyricPlacement(int& alignment, int& justification);
// The current word extension deleted, or placed again; true when something changed.
bool DeleteCurrentWordExtension();
bool ReplaceCurrentWordExtension();
// The current word extension, whose end stands on a syllable rather than an entry, made again from its start entry
// to that entry, its first syllable carrying an extension (one undo step); false when its end is on an entry already.
bool ReattachCurrentWordExtension();

// Click assignment, cloning and shifting (LyricClickModes.cpp).
// The shift options dialog; true for OK.
bool RunShiftLyricsOptions(HWND owner);
// The shift options: forward (else backward); the method: 0 up to the next note without the lyric, 1 to the end of
// the voice, 2 renumbering.
bool ShiftDirectionIsForward();
int ShiftMethod();
// A press in mode 0, 2 or 5; false for the other modes.
bool LyricClickModeMouseDown(int mode, const TM_MOUSECLICK_DATA& click);
// The keys of those modes: Shift with the arrows extends the selected measures.
bool LyricClickModeKeyDown(const TM_KEYDOWN_DATA& key);

// The baseline window placed again for a new current lyric, in the modes that show it.
void FollowCurrentLyricBaseline();

// The lyric window (LyricWindow.cpp): made on first showing; hiding it writes its text back at once.
bool CreateLyricWindow();
// The window gone at the program's end, its placement saved and its text written back.
void DestroyLyricWindow();
struct LyricWindowShowing {
    bool show = true;
    // Hidden in click assignment, which takes its syllables from the window, the tool goes on typing unless kept.
    bool keepMode = false;
};
void ShowLyricWindow(LyricWindowShowing how = {});
// Shown for the lyric tool when it is the current tool (not while the self-checks run).
void ShowLyricWindowForTool(bool show);
void HideLyricWindow();
bool IsLyricWindowShown();
// The mode buttons checked for the lyric tool's mode.
void UpdateLyricModeButtons();
// The current lyric's text and syllable count remembered; with adjust, a changed count first moves the assignments
// from the remembered text to this one as the lyric settings ask.
void RememberLyricText(bool adjust);
// The pane reloaded from the current lyric (unless typing in it waits to be written back), the mode buttons set.
void RefreshLyricWindow();
// The pane's current syllable selected (in click assignment, the syllable the next click places), or the caret put
// at its start (caretOnly) or at the position (not -1), and scrolled into view.
void SelectCurrentSyllable(bool caretOnly, int32_t position);
// The lyric window is shown and the focus is in it: the Edit menu's Cut, Copy, Paste and Select All go to its pane
// (while no typing box is open in the score).
bool IsLyricWindowActive();
// The pane's editing text while the window shows the current lyric; null otherwise.
EDIT_TEXT_BLOCK_SESSION* LyricWindowEditSession();
// The command carried out by the pane; false when the pane does not take it now.
bool LyricWindowTextCommand(int command);
// Whether the pane enables the command; false when the pane does not answer for it now.
bool LyricWindowTextCommandEnabled(int command, bool& enabled);
// Every 200 ms: typing that stopped a second ago is written back; a text changed in the document is reloaded.
void LyricWindowTick();
// The pane's text written into the current lyric, its assignments following the edit; with force also before the
// second has passed. Nothing when nothing was typed.
void CommitLyricWindowText(bool force);
// A change of the pane not yet written back, made now in the current document (pending), or none; whether one waits,
// and the millisecond clock when it was made (0: none).
void SetPendingTextChange(bool pending);
bool IsTextChangePending();
int64_t LastTextChangeTime();
// The lyric kind's default font as the style commands that open a new lyric text.
std::u16string DefaultLyricFontCommands(int16_t assignTag);
// The style commands a lyric text opens with for the style.
std::u16string LyricStyleCommands(const TextStyle& style);
// The font, size and style commands of the lyric menu: while the lyric window shows the current lyric they style
// the text selected in it (written back at once, one undo step), else the document's default font of the lyric
// kind. Their states checked from that selection's style.
bool LyricTextStyleCommand(int command);
bool LyricTextStyleItemState(int command, bool& enabled, int& checked);
