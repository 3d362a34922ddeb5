/*
 * Edits the text and font styles of a marking in an embedded text editor and keeps the surrounding
 * controls in step with the selection. The working definitions are handed in first; initialisation
 * then builds the controls and the editor window, activation loads the text into the editor, and
 * deactivation writes it back. Style changes go to the editor first, after which the controls are
 * read again from the selection. One flag, set once loading is done and cleared on deactivation,
 * decides both whether the text is loaded again and whether a change counts as the user's. The
 * tempo can be read out of the text and stored in both definitions, under a switch shared with the
 * playback page.
 */
#include "Scv/Expressions/Dialogs/MarkingDesignerPage.h"

#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Nutx/CaretProcessor.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Nutx/TextInserts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Expressions/Dialogs/ExpressionPlaybackPage.h"
#include "Scv/ScoreDialogs/Selectors/LibrarySelectDialogs.h"
#include "Scv/Text/EditTextBlock.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <string>

namespace {

constexpr int kRehearsalStyleList = 53007;
constexpr UINT kUseCategoryFontsText = 9205;
constexpr int kDigitRunMost = 15;
constexpr int kRectangleEnclosure = 6, kNoEnclosure = 1;
constexpr int16_t kQuarterBeat = 1024;
constexpr int32_t kShapePreviewMargin = 5;
// The names of the two music faces that note-value characters are read in.
constexpr const char* kMusicFaceNames[] = {DefaultMusicFontName, "Bopface"};

// Starts from a default mask and turns on the listed bits, so a caller names just the properties
// it means to change, such as size and fixed size together.
TEXT_STYLE_MASK MaskOf(std::initializer_list<int> bits) {
    TEXT_STYLE_MASK mask;
    for (int bit : bits)
        mask.SetBit(bit, true, false);
    return mask;
}

// The mask bits the page sets.
constexpr int kFontBit = TextStyleBit::Font, kSizeBit = TextStyleBit::Size, kBoldBit = TextStyleBit::Bold,
              kItalicBit = TextStyleBit::Italic, kUnderlineBit = TextStyleBit::Underline,
              kBit7 = TextStyleBit::Strikeout, kFixedBit = TextStyleBit::Absolute, kHiddenBit = TextStyleBit::Hidden,
              kCategorySlotBit = TextStyleBit::FontCategory;

// For styles that replace a font as a whole: face, size, effects and category slot go together, so
// nothing of the earlier style is left mixed in.
TEXT_STYLE_MASK FullFontMask() {
    return MaskOf(
        {kFontBit, kSizeBit, kBoldBit, kItalicBit, kUnderlineBit, kBit7, kFixedBit, kHiddenBit, kCategorySlotBit});
}

} // namespace

SVMarkingDesignerPage::SVMarkingDesignerPage()
    : SVScvPropertyPage(MarkingPageItem::kTemplate, 0), editor_(std::make_unique<EDIT_TEXT_SCROLLER>()) {}

SVMarkingDesignerPage::~SVMarkingDesignerPage() = default;

// Keeps the pointers without copying, so the page edits the caller's objects in place and they
// must outlive it. The handlers test for null before using them.
void SVMarkingDesignerPage::SetDefinitions(TextExpression* text, ShapeExpression* shape, uint8_t* isText) {
    text_ = text;
    shape_ = shape;
    isText_ = isText;
}

// Durations count 1024 to the quarter, and a dot adds half: a dotted quarter is 1024 + 512 = 1536.
// The whole note gives 4096 with or without a dot. The result 0 means that the character is no
// note value, which TempoOfText uses as its test.
int SVMarkingDesignerPage::NoteValueToMdur(char16_t c, bool dotted) {
    switch (c) {
    case u'w':
        return 4096;
    case u'h':
        return dotted ? 3072 : 2048;
    case u'q':
        return dotted ? 1536 : 1024;
    case u'e':
        return dotted ? 768 : 512;
    case u'x':
        return dotted ? 384 : 256;
    default:
        return 0;
    }
}

// Items count from 1 in the order of the note value menu, so item 7 gives "q.". An item out of
// range gives an empty string rather than null, which lets InsertNoteValue look at the first
// character without a null test.
const char16_t* SVMarkingDesignerPage::NoteValueCharacters(int item) {
    static const char16_t* const kItems[] = {u"w", u"h", u"q", u"e", u"x", u"h.", u"q.", u"e.", u"x."};
    return item >= 1 && item <= 9 ? kItems[item - 1] : u"";
}

// Tries the category slot first, then the default music font, then the known face names. Fonts are
// compared by number alone, so size and effects play no part.
bool SVMarkingDesignerPage::IsMusicFontRun(const TextStyle& style) {
    if (style.fontCategory == FontCategoryMusic)
        return true;
    MENSORFONT music;
    if (GetDefaultFont(FontKind::Music, music) && style.font.font == music.font)
        return true;
    for (const char* name : kMusicFaceNames) {
        int16_t number = 0;
        if (TextFontNames::CountFontsNamed(name, number) > 0 && number == style.font.font)
            return true;
    }
    return false;
}

// Scans the text once for a note value in a music font and a number. "q = 120" with a music "q"
// gives beat unit 1024 and tempo 120. The first number after the note wins; with no note in the
// text the last number wins, so "4 or 88" gives 88 to the quarter. Fields not set at the end keep
// what the caller passed in.
PlaybackSetting SVMarkingDesignerPage::TempoOfText(const char16_t* text, PlaybackSetting setting) {
    TextStyle style;
    std::u16string digits;
    bool foundNote = false;
    int beatUnit = kQuarterBeat;
    const char16_t* p = text ? text : u"";
    while (*p) {
        if (*p == u'^') {
            // A caret command changes the running style, which the music font test below depends
            // on. Stepping at least one character keeps the loop moving when the command gives no
            // later position.
            const char16_t* next = ApplyCaretCommand(p, false, nullptr, &style);
            p = next > p ? next : p + 1;
            continue;
        }
        // The letter counts only in a music font, so the "e" in an ordinary word is passed over.
        // Looking at p[1] stays within the string, since at worst it is the terminating zero.
        if (!foundNote && IsMusicFontRun(style) && NoteValueToMdur(*p, false) != 0) {
            beatUnit = NoteValueToMdur(*p, p[1] == u'.');
            foundNote = true;
            ++p;
            continue;
        }
        if (*p >= u'0' && *p <= u'9') {
            std::u16string run;
            // Caret commands inside a number are applied and skipped, so a style change between
            // two digits does not split the number.
            while (*p) {
                if (*p == u'^') {
                    const char16_t* next = ApplyCaretCommand(p, false, nullptr, &style);
                    p = next > p ? next : p + 1;
                    continue;
                }
                if (*p < u'0' || *p > u'9' || static_cast<int>(run.size()) == kDigitRunMost)
                    break;
                run += *p++;
            }
            digits = run;
            // The number after the note value is the tempo; stopping here keeps later digits, as
            // in "q = 60 (4 bars)", from replacing 60.
            if (foundNote)
                break;
            continue;
        }
        ++p;
    }
    long value = 0;
    for (char16_t d : digits)
        value = value * 10 + (d - u'0');
    // With no digits in the text the tempo becomes 0; the earlier value is not kept. Without a
    // note value the beat unit is still the quarter it started as.
    setting.kind = ExprPlaybackKind::Tempo;
    setting.auxdata1 = static_cast<int16_t>(beatUnit);
    setting.value = static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
    setting.option = 1;
    return setting;
}

// Stores the same setting in both definitions, so the tempo stays the same whether the marking is
// then used as text or as shape.
void SVMarkingDesignerPage::DetectTempoFromText(const char16_t* text) {
    if (!text_)
        return;
    PlaybackSetting base = text_->GetPlayback();
    // When the marking is a shape, its own fields are the starting point. TempoOfText then
    // replaces value and auxdata1, so the pass and the executable shape flag are what carries over
    // from the shape.
    if (isText_ && !*isText_ && shape_) {
        base.value = shape_->value;
        base.auxdata1 = shape_->auxdata1;
        base.playPass = shape_->playPass;
        base.executableShape = (shape_->flag & ShapeExprFlag::ExecutableShape) ? 1 : 0;
    }
    const PlaybackSetting setting = TempoOfText(text, base);
    text_->SetPlayback(setting);
    if (shape_)
        shape_->SetPlayback(setting);
}

// Reads the text as it stands in the editor, before OnKillActive has stored it. The encoded form
// is used because TempoOfText follows the caret commands to know the font.
void SVMarkingDesignerPage::DetectTempoFromEditor() {
    if (!editor_->GetBlock())
        return;
    ScvUString text;
    editor_->GetBlock()->GetEncodedTextU(text, false);
    DetectTempoFromText(text.GetText());
}

// Loads the category afresh on each call. Without a text definition or a loadable category it
// returns a default font, and InsertNoteValue checks the font number for 0 before taking the
// number font.
MENSORFONT SVMarkingDesignerPage::CategoryFont(int slot) const {
    MarkingCategory category;
    if (!text_ || !category.Load(static_cast<int16_t>(text_->GetCategoryId())))
        return MENSORFONT{};
    return category.GetFont(slot);
}

// The rehearsal insert is shown from these settings of the block, not from the definition.
// OnSetActive puts them in after loading the text; a new pick in the style popup puts them in
// again and must be followed by a layout and redraw.
void SVMarkingDesignerPage::PutEditorInsertContext(int16_t rehearsalStyle) {
    EDIT_TEXT_BLOCK_SESSION* block = editor_->GetBlock();
    if (!block || !text_)
        return;
    // The sequence 0 shows the style's name: the designer edits the mark, not one placed in a measure.
    TextBlockSettings& settings = block->blockSettings;
    settings.value = text_->GetDisplayValue();
    settings.controller = text_->auxdata1;
    settings.pass = text_->playPass;
    settings.rehearsalFirst = rehearsalStyle;
    settings.rehearsalSecond = 0;
}

// Handles painting alone and returns 0 for other messages. The shape number is read through the
// page at each paint, so a changed shape shows at the next repaint, and a missing page or shape
// paints number 0.
int SVMarkingDesignerPage::ShapePreviewProc(HWND window, UINT message, WPARAM, LPARAM, void* userData) {
    if (message != WM_PAINT)
        return 0;
    const auto* page = static_cast<const SVMarkingDesignerPage*>(userData);
    PaintShapePreviewWindow(window, page && page->shape_ ? static_cast<uint16_t>(page->shape_->shapedef) : 0,
                            kShapePreviewMargin);
    return 1;
}

// Does nothing until OnInitDialog has made the editor window. On return to the application the
// editor is told whether its window really has the focus, as another control may hold it.
void SVMarkingDesignerPage::OnApplicationActivated(bool active) {
    if (!editorWindow_)
        return;
    if (active)
        editor_->ShowCaret(GetFocus() == editorWindow_);
    else
        editor_->HideCaret();
}

BOOL SVMarkingDesignerPage::OnInitDialog() {
    SVScvPropertyPage::OnInitDialog();
    // Without a flag from the caller the marking counts as text.
    const bool isText = !isText_ || *isText_;
    CheckRadioGroup(MarkingPageItem::IsText, MarkingPageItem::IsShape,
                    isText ? MarkingPageItem::IsText : MarkingPageItem::IsShape);
    EnableItem(MarkingPageItem::ShapeButton, shape_ && shape_->shapedef != 0);
    rehearsalStylePopup_.Attach(m_hWnd, MarkingPageItem::RehearsalStyle, kRehearsalStyleList);
    if (text_ && text_->IsRehearsalMark()) {
        const int16_t style = text_->GetRehearsalMarkStyle();
        SetItemCheck(MarkingPageItem::RehearsalInsert, style != 0 ? BST_CHECKED : BST_UNCHECKED);
        // Style 0 means that the mark has no rehearsal insert; the popup then shows entry 1, so it
        // has a selection ready when the box is ticked.
        rehearsalStylePopup_.SetSelection(style == 0 ? 1 : style);
        SetItemCheck(MarkingPageItem::RehearsalFlag,
                     (text_->flag & TextExprFlag::DesignerMark) ? BST_CHECKED : BST_UNCHECKED);
    }
    HWND dialog = m_hWnd;
    ReplaceDlgItemWithDispWindow(&dialog, MarkingPageItem::ShapePreview, ShapePreviewProc, this);
    // A shape expression without a shape cannot be confirmed.
    if (HWND sheet = ::GetParent(m_hWnd))
        ::EnableWindow(::GetDlgItem(sheet, IDOK), (shape_ && shape_->shapedef != 0) || isText);
    // The shape's two flags as the definition keeps them.
    if (shape_) {
        // The box says the opposite of the flag: FullSize set leaves it clear, and OnCommand
        // inverts it in the same way when storing.
        SetItemCheck(MarkingPageItem::ShapeAtCurrentScale,
                     (shape_->flag & ShapeExprFlag::FullSize) ? BST_UNCHECKED : BST_CHECKED);
        SetItemCheck(MarkingPageItem::ShapeOptional,
                     (shape_->flag & ShapeExprFlag::DisplayOptional) ? BST_CHECKED : BST_UNCHECKED);
    }
    // The window must exist before Attach, which takes its handle. The editor object goes along as
    // the window's user data, so it has to live as long as the window.
    editorWindow_ = ReplaceDlgItemWithDispWindow(&dialog, MarkingPageItem::Editor, EditTextWindowProc, editor_.get());
    editor_->Attach(m_hWnd, MarkingPageItem::Editor, MarkingPageItem::StyleText, editorWindow_,
                    GetItem(MarkingPageItem::EditorScroll), true, -1, kEditTextSaveCaption, this);
    if (text_) {
        MarkingCategory category;
        category.Load(static_cast<int16_t>(text_->GetCategoryId()));
        // The active definition decides, and the other one is brought into line. If the marking is
        // a shape with the bit clear and its text has it set, both end up clear.
        const uint16_t active = isText ? text_->category : (shape_ ? shape_->category : text_->category);
        const bool uses = (active & ExprCategoryWord::UsesFonts) != 0;
        auto setBit = [uses](uint16_t& word) {
            word = static_cast<uint16_t>(uses ? (word | ExprCategoryWord::UsesFonts)
                                              : (word & ~ExprCategoryWord::UsesFonts));
        };
        setBit(text_->category);
        if (shape_)
            setBit(shape_->category);
        SetItemCheck(MarkingPageItem::UseCategoryFonts, uses ? BST_CHECKED : BST_UNCHECKED);
        // The box is cleared as well as hidden, because RefreshStyleControls and the command
        // handlers read its state even when it can't be seen. Left ticked, it would keep the
        // manual font controls hidden.
        if (category.GetCategoryType() == CategoryType::Misc) {
            SetItemCheck(MarkingPageItem::UseCategoryFonts, BST_UNCHECKED);
            ShowItem(MarkingPageItem::UseCategoryFonts, false);
        } else {
            std::u16string caption = ScvUString(ScvString::FromStringId(kUseCategoryFontsText)).GetText();
            const std::u16string name = category.GetName().GetText() ? category.GetName().GetText() : u"";
            // Two characters, the length of "%s", give way to the category name. A caption without
            // the placeholder is shown unchanged.
            if (const size_t at = caption.find(u"%s"); at != std::u16string::npos)
                caption.replace(at, 2, name);
            SetItemTextW(MarkingPageItem::UseCategoryFonts, caption.c_str());
        }
    }
    fontPopup_.AttachFontList(m_hWnd, MarkingPageItem::FontPopup);
    sizePopup_.AttachNumbers(m_hWnd, MarkingPageItem::SizePopup);
    return TRUE;
}

// Loads from the definition only when notifyModified_ is clear, which holds at the first
// activation and after each OnKillActive. Activating again without leaving the page keeps what the
// editor holds.
BOOL SVMarkingDesignerPage::OnSetActive() {
    if (!notifyModified_ && text_) {
        // The working copy's own text: the stored one only until the page first gave it the editor's text.
        ScvUString text;
        if (text_->textBlock.GetSize() > 0)
            text_->textBlock.GetRangeU(0, text_->textBlock.GetSize(), text, true);
        else
            text = text_->GetText();
        editor_->LoadString(text.GetText() ? text.GetText() : u"", EditTextTag::KindEight, 8,
                            text_->textBlock.defaultStyle.font);
        PutEditorInsertContext(text_->IsRehearsalMark() ? text_->GetRehearsalMarkStyle() : int16_t{0});
        // While the dialog is open the switch lives on the playback page. It is taken from the
        // definition here and written back in OnKillActive.
        if (playbackPage_)
            playbackPage_->detectFromText = (text_->flag & TextExprFlag::DetectsTempo) != 0;
        if (text_->IsRehearsalMark()) {
            const int16_t style = text_->GetRehearsalMarkStyle();
            SetItemCheck(MarkingPageItem::RehearsalInsert, style != 0 ? BST_CHECKED : BST_UNCHECKED);
            if (style != 0)
                rehearsalStylePopup_.SetSelection(style);
            SetItemCheck(MarkingPageItem::RehearsalFlag,
                         (text_->flag & TextExprFlag::DesignerMark) ? BST_CHECKED : BST_UNCHECKED);
        }
        EnableItem(MarkingPageItem::RehearsalStyle, IsItemChecked(MarkingPageItem::RehearsalInsert));
    }
    // Set after the loading above, so that filling the controls does not pass for a change by the
    // user.
    notifyModified_ = true;
    if (EDIT_TEXT_BLOCK_SESSION* block = editor_->GetBlock()) {
        block->Activate();
        // Start and end are both the text size, which puts the caret behind the last character
        // with nothing selected.
        block->SetSelection(block->GetSize(), block->GetSize(), false, false);
    }
    if (editorWindow_)
        SetFocus(editorWindow_);
    MarkingCategory category;
    // A category that fails to load hides the note value button and the rehearsal controls alike.
    const bool loaded = text_ && category.Load(static_cast<int16_t>(text_->GetCategoryId()));
    if (loaded && category.GetUsesStaffList())
        ShowAndEnableItem(MarkingPageItem::NoteValues);
    else
        HideAndDisableItem(MarkingPageItem::NoteValues);
    if (!loaded || category.GetCategoryType() != CategoryType::RehearsalMarks)
        for (int id :
             {MarkingPageItem::RehearsalInsert, MarkingPageItem::RehearsalStyle, MarkingPageItem::RehearsalFlag})
            HideAndDisableItem(id);
    // Has to come after the selection is placed, since the controls show the style found there.
    RefreshStyleControls(true);
    constexpr int kDetectMenuBit = 0x200;
    const bool detect = playbackPage_ && playbackPage_->detectFromText;
    // The bit means the reverse of the switch: it is cleared while detection is on and set while
    // it is off, also when there is no playback page.
    editor_->SetMenuMode(detect ? (editor_->MenuMode() & ~kDetectMenuBit) : (editor_->MenuMode() | kDetectMenuBit));
    return SVScvPropertyPage::OnSetActive();
}

// Writes the editor's state into the text definition, then clears notifyModified_ so that the next
// activation loads the text again from there.
BOOL SVMarkingDesignerPage::OnKillActive() {
    if (text_) {
        if (text_->IsRehearsalMark()) {
            const int16_t style = text_->GetRehearsalMarkStyle();
            const bool insert = IsItemChecked(MarkingPageItem::RehearsalInsert);
            if (style == 0 || style == 1)
                text_->SetRehearsalMarkStyle(insert ? 1 : 0);
            text_->flag = static_cast<uint16_t>(insert ? (text_->flag | TextExprFlag::DesignerMark)
                                                       : (text_->flag & ~TextExprFlag::DesignerMark));
        }
        if (EDIT_TEXT_BLOCK_SESSION* block = editor_->GetBlock()) {
            ScvUString text;
            block->GetEncodedTextU(text, false);
            text_->SetText(text);
            // Detection runs on the same string that was just stored, so tempo and text agree when
            // the page is left.
            if (playbackPage_ && playbackPage_->detectFromText)
                DetectTempoFromText(text.GetText());
            // The shape flags are written only when the user changed a box (the page does not show them otherwise).
        }
        // Without a playback page the switch counts as off and the bit is cleared.
        const bool detect = playbackPage_ && playbackPage_->detectFromText;
        text_->flag = static_cast<uint16_t>(detect ? (text_->flag | TextExprFlag::DetectsTempo)
                                                   : (text_->flag & ~TextExprFlag::DetectsTempo));
    }
    notifyModified_ = false;
    return SVScvPropertyPage::OnKillActive();
}

// Stores nothing itself; text and tempo reach the definitions in OnKillActive.
void SVMarkingDesignerPage::OnOK() {
    modified = false;
    SVScvPropertyPage::OnOK();
}

// Changes made while the page fills itself are ignored, as notifyModified_ is still clear then.
void SVMarkingDesignerPage::MarkModified() {
    if (notifyModified_)
        modified = true;
}

// Shows the style of the selection in the controls. A clear mask bit means that the selection has
// no single value for that property. Without a text block it returns after showing or hiding the
// manual controls, and the focus stays where it is.
void SVMarkingDesignerPage::RefreshStyleControls(bool focusEditor) {
    const bool useCategory = IsItemChecked(MarkingPageItem::UseCategoryFonts);
    for (int id :
         {MarkingPageItem::SizePopup, MarkingPageItem::FixedSize, MarkingPageItem::Bold, MarkingPageItem::Italic,
          MarkingPageItem::Underline, MarkingPageItem::Hidden, MarkingPageItem::FontSizeBox})
        ShowItem(id, !useCategory);
    EDIT_TEXT_BLOCK_SESSION* block = editor_->GetBlock();
    if (!block)
        return;
    TextStyle style;
    TEXT_STYLE_MASK mask;
    block->GetSelectionStyle(style, mask);
    FillFontPopup(useCategory, style, !mask.GetBit(kFontBit));
    if (!useCategory) {
        // Entry 0 stands for a selection of mixed sizes.
        if (mask.GetBit(kSizeBit))
            sizePopup_.SelectNumberText(style.font.size);
        else
            sizePopup_.SetSelection(0);
        const uint16_t efx = style.font.efx;
        // A box is ticked only if the effect is on and the selection agrees about it, so half bold
        // text leaves Bold clear. With both mask bits set, efx 0x41 ticks FixedSize (0x40) and
        // Bold (0x01).
        SetItemCheck(MarkingPageItem::FixedSize, (efx & 0x40) && mask.GetBit(kFixedBit) ? BST_CHECKED : BST_UNCHECKED);
        SetItemCheck(MarkingPageItem::Bold, (efx & 0x01) && mask.GetBit(kBoldBit) ? BST_CHECKED : BST_UNCHECKED);
        SetItemCheck(MarkingPageItem::Italic, (efx & 0x02) && mask.GetBit(kItalicBit) ? BST_CHECKED : BST_UNCHECKED);
        SetItemCheck(MarkingPageItem::Underline,
                     (efx & 0x04) && mask.GetBit(kUnderlineBit) ? BST_CHECKED : BST_UNCHECKED);
        SetItemCheck(MarkingPageItem::Hidden, (efx & 0x80) && mask.GetBit(kHiddenBit) ? BST_CHECKED : BST_UNCHECKED);
    }
    if (focusEditor && editorWindow_)
        SetFocus(editorWindow_);
}

// Chooses between three displays: a plain description when the category has fewer than two fonts,
// a popup of the category's fonts, or the popup of all fonts. fontPopupHoldsCategory_ records
// which list the popup holds, so it is refilled on a switch and not at each change of selection.
void SVMarkingDesignerPage::FillFontPopup(bool useCategoryFonts, const TextStyle& style, bool mixed) {
    if (useCategoryFonts) {
        MarkingCategory category;
        if (!text_ || !category.Load(static_cast<int16_t>(text_->GetCategoryId())))
            return;
        if (category.CountFontsUsed() < 2) {
            // The first description that succeeds is shown, in the order text, music, number; the
            // later calls are then not made.
            ScvString description;
            if (!category.DescribeTextFont(description) && !category.DescribeMusicFont(description))
                category.DescribeNumberFont(description);
            SetItemScvString(MarkingPageItem::StyleText, description);
            ShowItem(MarkingPageItem::FontPopup, false);
            ShowItem(MarkingPageItem::StyleText, true);
        } else {
            if (!fontPopupHoldsCategory_) {
                fontPopup_.Clear();
                ScvString description;
                if (category.DescribeTextFont(description))
                    fontPopup_.AddItem(ScvUString(description), 0);
                if (category.DescribeMusicFont(description))
                    fontPopup_.AddItem(ScvUString(description), 0);
                if (category.DescribeNumberFont(description))
                    fontPopup_.AddItem(ScvUString(description), 0);
                fontPopupHoldsCategory_ = true;
            }
            fontPopup_.SetSelection(mixed ? 0 : (style.fontCategory == 0 ? 1 : style.fontCategory));
            ShowItem(MarkingPageItem::StyleText, false);
            ShowItem(MarkingPageItem::FontPopup, true);
        }
        // Text still in a named font is moved to the category's text font. This goes straight to
        // the editor, because ApplyToSelection would mark the page modified and call back into
        // this method through RefreshStyleControls.
        if (!mixed && style.fontCategory == FontCategoryNamed) {
            TextStyle slot;
            slot.font = category.GetTextFont();
            slot.fontCategory = FontCategoryText;
            editor_->ApplySelectionStyle(slot, FullFontMask());
        }
        return;
    }
    // The popup must hold the font list again before a font number can be looked up in it.
    if (fontPopupHoldsCategory_) {
        fontPopup_.FillFontList();
        fontPopupHoldsCategory_ = false;
    }
    if (mixed)
        fontPopup_.SetSelection(0);
    else
        fontPopup_.SelectFontNumber(style.font.font);
    ShowItem(MarkingPageItem::StyleText, false);
    ShowItem(MarkingPageItem::FontPopup, true);
}

// The common way for the style controls to change text. The refresh comes last so that the
// controls show what the editor made of the request, and it hands the focus back to the editor.
void SVMarkingDesignerPage::ApplyToSelection(const TextStyle& style, const TEXT_STYLE_MASK& mask) {
    editor_->ApplySelectionStyle(style, mask);
    MarkModified();
    RefreshStyleControls(true);
}

// Types a note value as if from the keyboard: it sets the music font, sends the characters, then
// sets a text style again so that the tempo number typed next is not in the music font. Item 6
// sends "h" and "." as two keys.
void SVMarkingDesignerPage::InsertNoteValue(int item) {
    const char16_t* characters = NoteValueCharacters(item);
    if (!*characters || !editor_->GetBlock())
        return;
    TextStyle music;
    music.font = CategoryFont(CategoryFontRole::Music);
    // This slot is also the first thing IsMusicFontRun looks at when the tempo is read.
    music.fontCategory = FontCategoryMusic;
    editor_->ApplySelectionStyle(music, FullFontMask());
    for (const char16_t* c = characters; *c; ++c)
        editor_->KeyDown(*c, false, false);
    TextStyle back;
    TEXT_STYLE_MASK mask;
    if (IsItemChecked(MarkingPageItem::UseCategoryFonts)) {
        // The number font is preferred, since a metronome number usually follows the note. A font
        // number of 0 means there is none, and the text font is used.
        const MENSORFONT number = CategoryFont(CategoryFontRole::Number);
        back.font = number.font != 0 ? number : CategoryFont(CategoryFontRole::Text);
        back.fontCategory = number.font != 0 ? FontCategoryNumber : FontCategoryText;
        mask = FullFontMask();
    } else {
        // With no font picked the number falls back to 0, and with no usable size to 12, because a
        // mixed selection can leave the popups without a value.
        const int16_t font = fontPopup_.GetSelectedFontNumber();
        const long size = sizePopup_.GetSelectedNumber();
        back.font = MENSORFONT{font >= 0 ? font : int16_t{0}, static_cast<int16_t>(size > 0 ? size : 12), 0};
        // These are the same bits RefreshStyleControls reads, so the boxes for Bold and FixedSize
        // together give 0x41. The two places must be changed together.
        uint16_t efx = 0;
        efx |= IsItemChecked(MarkingPageItem::Bold) ? 0x01 : 0;
        efx |= IsItemChecked(MarkingPageItem::Italic) ? 0x02 : 0;
        efx |= IsItemChecked(MarkingPageItem::Underline) ? 0x04 : 0;
        efx |= IsItemChecked(MarkingPageItem::FixedSize) ? 0x40 : 0;
        efx |= IsItemChecked(MarkingPageItem::Hidden) ? 0x80 : 0;
        back.font.efx = efx;
        mask = MaskOf({kFontBit, kSizeBit, kBoldBit, kItalicBit, kUnderlineBit, kFixedBit, kHiddenBit});
    }
    editor_->ApplySelectionStyle(back, mask);
    RefreshStyleControls(true);
    // An inserted note value switches tempo detection on, and the tempo itself is read when the
    // page is left. The menu bit is cleared below to match, as in OnSetActive.
    if (playbackPage_)
        playbackPage_->detectFromText = true;
    constexpr int kDetectMenuBit = 0x200;
    editor_->SetMenuMode(editor_->MenuMode() & ~kDetectMenuBit);
    MarkModified();
}

// Ticking the box puts a single rehearsal insert in the editor, while unticking takes out just
// that insert. Both then set the enclosure of the definition directly, without waiting for
// OnKillActive.
void SVMarkingDesignerPage::OnRehearsalInsertClicked() {
    const bool checked = IsItemChecked(MarkingPageItem::RehearsalInsert);
    EnableItem(MarkingPageItem::RehearsalStyle, checked);
    EDIT_TEXT_BLOCK_SESSION* block = editor_->GetBlock();
    if (!block || !text_)
        return;
    if (checked) {
        // The whole text is selected so that the insert goes in over it.
        block->SetSelection(0, block->GetSize(), false, false);
        // The mark's letters are text: the category's text font, whatever style the text had.
        TextStyle letters;
        letters.font = CategoryFont(CategoryFontRole::Text);
        letters.fontCategory = FontCategoryText;
        block->SetInsertionStyle(letters, FullFontMask());
        CaretInsert insert;
        insert.token = static_cast<int16_t>(tti_exprRehearsalMark);
        block->BeginCommand(TextEditCaption::Insert);
        // EndCommand gets the negated result, true when the insertion failed, so the command is
        // closed on either outcome.
        block->EndCommand(!block->InsertCaretCommand(insert));
        block->SetSelection(0, block->GetSize(), false, false);
    } else {
        STYLERUN run;
        if (block->FindInsertRun(tti_exprRehearsalMark, 0, block->GetSize(), &run)) {
            CaretInsert insert;
            insert.token = static_cast<int16_t>(tti_exprRehearsalMark);
            // The selection is measured by the text the insert shows, so a mark reading "AA" takes
            // two characters. The minimum of 1 keeps something selected for the Delete key even if
            // the insert evaluates to nothing.
            const int length = std::max<int>(1, static_cast<int>(EvaluateInsertText(*block, insert).size()));
            block->SetSelection(run.start, run.start + length, false, false);
            editor_->KeyDown(TextEditKey::Delete, false, false);
            block->SetSelection(0, 0, false, false);
        }
    }
    editor_->Layout();
    editor_->Redraw();
    // A definition that never had an enclosure holds a record of zeros: a frame without margins or line.
    if (checked && text_->enclosure.lineWidth == 0)
        text_->enclosure.SetDefaults();
    // Unticking resets the enclosure to none whatever type it had before. The HasEnclosure flag
    // below is changed along with the type so that the two agree.
    text_->enclosure.SetTypeIndex(checked ? kRectangleEnclosure : kNoEnclosure);
    text_->flag = static_cast<uint16_t>(checked ? (text_->flag | TextExprFlag::HasEnclosure)
                                                : (text_->flag & ~TextExprFlag::HasEnclosure));
    MarkModified();
}

// Runs on a click and also from OnCommand after a menu command has changed the style, so it takes
// the new state from the box.
void SVMarkingDesignerPage::OnUseCategoryFontsClicked() {
    if (!text_)
        return;
    const bool checked = IsItemChecked(MarkingPageItem::UseCategoryFonts);
    text_->category = static_cast<uint16_t>(checked ? (text_->category | ExprCategoryWord::UsesFonts)
                                                    : (text_->category & ~ExprCategoryWord::UsesFonts));
    // Ticking sorts the existing text into the category's fonts, which can change its widths and
    // so needs a new layout. Unticking leaves the text in the fonts it has.
    if (checked && editor_->GetBlock()) {
        MarkingCategory category;
        if (category.Load(static_cast<int16_t>(text_->GetCategoryId()))) {
            MarkingCategoryFonts fonts;
            fonts.kind = category.GetCategoryType();
            fonts.hasMusicFont = category.GetUsesMusicFont();
            fonts.hasNumberFont = category.GetUsesNumberFont();
            fonts.textFont = category.GetTextFont();
            fonts.musicFont = category.GetMusicFont();
            fonts.numberFont = category.GetNumberFont();
            editor_->GetBlock()->ClassifyCategoryFonts(fonts);
            editor_->Layout();
        }
    }
    RefreshStyleControls(true);
    editor_->Redraw();
    MarkModified();
}

// Style commands act on the editor's selection, while the two shape boxes write their flags
// straight into the shape definition. Notifications not handled here break out of the switch and
// go to the base class.
BOOL SVMarkingDesignerPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    // The mask names one effect, so the zeros in the rest of the style are not taken as changes.
    // Unticking Italic sends efx 0 with the italic bit in the mask.
    auto effect = [&](uint16_t bit, int maskBit) {
        TextStyle style;
        style.font.efx = IsItemChecked(id) ? bit : 0;
        ApplyToSelection(style, MaskOf({maskBit}));
        return TRUE;
    };
    switch (id) {
    case MarkingPageItem::Bold:
        return code == BN_CLICKED ? effect(0x01, kBoldBit) : FALSE;
    case MarkingPageItem::Italic:
        return code == BN_CLICKED ? effect(0x02, kItalicBit) : FALSE;
    case MarkingPageItem::Underline:
        return code == BN_CLICKED ? effect(0x04, kUnderlineBit) : FALSE;
    case MarkingPageItem::Hidden:
        return code == BN_CLICKED ? effect(0x80, kHiddenBit) : FALSE;
    case MarkingPageItem::FixedSize:
        return code == BN_CLICKED ? effect(0x40, kFixedBit) : FALSE;
    case MarkingPageItem::UseCategoryFonts:
        if (code == BN_CLICKED)
            OnUseCategoryFontsClicked();
        return TRUE;
    case MarkingPageItem::RehearsalInsert:
        if (code == BN_CLICKED)
            OnRehearsalInsertClicked();
        return TRUE;
    case MarkingPageItem::FontPopup: {
        if (code != CBN_SELENDOK && code != CBN_SELCHANGE)
            break;
        TextStyle style;
        if (IsItemChecked(MarkingPageItem::UseCategoryFonts)) {
            const int slot = fontPopup_.GetSelection();
            style.font = CategoryFont(slot);
            style.fontCategory = slot;
            ApplyToSelection(style, FullFontMask());
        } else {
            const int16_t font = fontPopup_.GetSelectedFontNumber();
            // With no font picked there is nothing to apply, but the command still counts as
            // handled.
            if (font < 0)
                return TRUE;
            style.font.font = font;
            ApplyToSelection(style, MaskOf({kFontBit}));
        }
        return TRUE;
    }
    case MarkingPageItem::SizePopup: {
        if (code != CBN_SELENDOK && code != CBN_SELCHANGE)
            break;
        const long size = sizePopup_.GetSelectedNumber();
        if (size > 0) {
            TextStyle style;
            // Size and fixed size are applied together, so the new size follows the FixedSize box
            // even where the selection was mixed.
            style.font.size = static_cast<int16_t>(size);
            style.font.efx = IsItemChecked(MarkingPageItem::FixedSize) ? 0x40 : 0;
            ApplyToSelection(style, MaskOf({kSizeBit, kFixedBit}));
        }
        return TRUE;
    }
    case MarkingPageItem::NoteValues: {
        if (code != BN_CLICKED)
            break;
        HMENU menu = LoadMenuW(ResourceLibraryHandle, MAKEINTRESOURCEW(kNoteValueMenu));
        HMENU values = menu ? GetSubMenu(menu, 0) : nullptr;
        if (!values)
            return TRUE;
        RECT button{};
        ::GetWindowRect(GetItem(MarkingPageItem::NoteValues), &button);
        // TPM_RETURNCMD makes the call return the chosen command instead of sending it to the
        // window. A dismissed menu returns 0, which the range test below turns away.
        const UINT command = static_cast<UINT>(
            TrackPopupMenu(values, TPM_RETURNCMD | TPM_LEFTALIGN, button.left, button.bottom, 0, m_hWnd, nullptr));
        // Destroying the loaded menu destroys its submenu too, so this has to wait until the popup
        // has closed.
        DestroyMenu(menu);
        // The commands have to be numbered in the order of NoteValueCharacters: the one two above
        // kCmdNoteValuesWhole gives item 3, the quarter.
        if (command >= kCmdNoteValuesWhole && command <= kCmdNoteValuesDottedSixteenth)
            InsertNoteValue(static_cast<int>(command - kCmdNoteValuesWhole) + 1);
        return TRUE;
    }
    case MarkingPageItem::RehearsalStyle:
        if (code == CBN_SELENDOK || code == CBN_SELCHANGE) {
            // A popup without a selection may answer with a negative number, which is taken as
            // style 0.
            PutEditorInsertContext(static_cast<int16_t>(std::max(rehearsalStylePopup_.GetSelection(), 0)));
            editor_->Layout();
            editor_->Redraw();
            return TRUE;
        }
        break;
    case MarkingPageItem::ShapeAtCurrentScale:
        if (code == BN_CLICKED && shape_) {
            shape_->flag = static_cast<uint16_t>(IsItemChecked(id) ? (shape_->flag & ~ShapeExprFlag::FullSize)
                                                                   : (shape_->flag | ShapeExprFlag::FullSize));
            return TRUE;
        }
        break;
    case MarkingPageItem::ShapeOptional:
        if (code == BN_CLICKED && shape_) {
            shape_->flag = static_cast<uint16_t>(IsItemChecked(id) ? (shape_->flag | ShapeExprFlag::DisplayOptional)
                                                                   : (shape_->flag & ~ShapeExprFlag::DisplayOptional));
            return TRUE;
        }
        break;
    default:
        // Commands in these ranges are passed on to the editor, but not before the page has been
        // filled.
        if (notifyModified_ && ((id >= 10501 && id <= 10515) || (id >= 29602 && id <= 29665))) {
            TextStyle before, after;
            TEXT_STYLE_MASK mask;
            if (editor_->GetBlock())
                editor_->GetBlock()->GetSelectionStyle(before, mask);
            editor_->Command(static_cast<UINT>(id));
            if (editor_->GetBlock())
                editor_->GetBlock()->GetSelectionStyle(after, mask);
            // If the command altered the style at the selection, the category's fonts no longer
            // describe the text, so the box is cleared. Without a text block both styles keep
            // their defaults, compare equal, and the box stays.
            if (!(before == after) && IsItemChecked(MarkingPageItem::UseCategoryFonts)) {
                SetItemCheck(MarkingPageItem::UseCategoryFonts, BST_UNCHECKED);
                // Setting the check from code sends no click notification, so the handler has to
                // be called by hand to update the definition and the controls.
                OnUseCategoryFontsClicked();
            }
            MarkModified();
            return TRUE;
        }
        break;
    }
    return SVScvPropertyPage::OnCommand(wParam, lParam);
}
