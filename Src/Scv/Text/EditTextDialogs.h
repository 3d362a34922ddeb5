#pragma once
// The Edit Text dialogs: dialog 391 edits the text of one text block definition with its line spacing and word
// wrap; dialog 410 edits a numbered text of one text tag, stepping through the texts of that tag with a spin control
// (lyric texts choose their kind in a list). Both edit through the edit-text control; what one run changes in the
// document is one undo step.

#include "Platform/Mfc/WinUser.h"
#include "Scv/Dialogs/SpinControl.h"

#include <cstdint>
#include <memory>

class EDIT_TEXT_SCROLLER;

namespace EditTextDialog {
inline constexpr WORD kBlockTemplate = 391, kRawTemplate = 410;
inline constexpr int kDisplay = 5, kScrollBar = 6, kLyricKind = 7, kKindName = 8, kNumber = 10, kSpin = 11, kStyle = 13;
// Items of dialog 391 that this dialog does not use.
inline constexpr int kUnusedBlockItems[] = {9, 11, 12};
// The caption of a text block's edit by its text kind (any other kind: the stored-text caption).
inline constexpr int32_t kChordCaption = 5114, kKindFiveCaption = 5715, kKindSixCaption = 5310, kKindNineCaption = 5545;
// The kind names of dialog 391 (7751 for any other kind) and the name dialog 410 shows for text blocks.
inline constexpr UINT kKindNameOther = 7751, kKindNameTwo = 7752, kKindNameThree = 7753, kKindNameFour = 7754,
                      kKindNameFive = 7755, kKindNameSeven = 7757, kKindNameNine = 7759, kBlockTextsName = 7756;
// The first of the lyric kinds' names (verse, chorus, section).
inline constexpr UINT kLyricKindNames = 4175;
// The control's menu modes: text kind 8, the other kinds of dialog 391, text blocks and expressions in dialog 410.
inline constexpr int kMenuModeKindEight = -1, kMenuModeBlock = -257, kMenuModeBlockTexts = -225,
                     kMenuModeExpression = -1521, kMenuModeLyrics = -1535;
// The spin's highest number: text blocks, other tags.
inline constexpr int kHighestBlockText = 32767, kHighestOtherText = 4095;
// The accelerators of the text editor's keys (edit commands and plain styles).
inline constexpr UINT kTextKeys = 1601;
} // namespace EditTextDialog

// The combo position of a lyric tag (verse otherwise) and back; the lyric window's command of a tag (0 for others).
int LyricTagComboIndex(uint16_t tag);
uint16_t LyricTagOfComboIndex(int index);
int LyricWindowCommandOfTag(uint16_t tag);
int32_t TextBlockEditCaption(int textKind);
UINT TextBlockKindName(int textKind);

struct RawTextDialogState;

// Steps through the texts of the state's tag: lyric texts by number, other tags to the next or previous number
// that holds a text (the value stays at the end).
class URawTextSpinControl : public USpinControl {
public:
    int StepValue(int value, int step) const;
    int Advance(int value, int delta) override { return StepValue(value, delta); }
};

// The dialog side of dialog 410 (the lyric window builds its editor from the same pieces).
struct RawTextDialogState {
    RawTextDialogState();
    ~RawTextDialogState();
    RawTextDialogState(const RawTextDialogState&) = delete;
    RawTextDialogState& operator=(const RawTextDialogState&) = delete;

    // Stores the current text and shows another number of the tag (at least 1).
    void SwitchTo(uint16_t tag, int number);

    HWND display = nullptr;
    uint16_t textTag = 0;
    uint16_t textNumber = 0;
    int16_t textKind = 0;
    HWND dialog = nullptr;
    std::unique_ptr<EDIT_TEXT_SCROLLER> scroller;
    URawTextSpinControl spin;
    int menuMode = 0;
    int32_t captionValue = 0;
    bool spinEnabled = true;
    // Whether a switch stored the text it left.
    bool storedOnTheWay = false;
};

// Edits the text of text block definition id (0 or one that does not load: a new one) in dialog 391 with the
// caption of the kind; on OK the definition is saved (its id handed out) or, with deleteWhenEmpty and an emptied
// text, deleted (0 handed out). Cancel changes nothing.
bool EditTextBlockDialog(HWND owner, uint16_t& id, int textKind, bool deleteWhenEmpty, int32_t value);
// Edits text number (0: a new one) of the tag in the dialog; hands out the number the dialog ended with.
bool EditRawTextDialog(uint16_t& number, HWND owner, uint16_t tag, WORD dialogId, int textKind, int menuMode,
                       int32_t captionValue, bool spinEnabled);
// The texts of text blocks, stepped through with the spin.
bool EditBlockRawText(HWND owner, uint16_t& number);
// One expression text (tag 2005), no spin.
bool EditExpressionRawText(HWND owner, uint16_t& number);
