#pragma once
// The text and shape page of the expression designer: the marking's text edited in an embedded text editor with
// font, size and effect controls, the category's fonts, note-value characters for metronome markings (from which a
// tempo playback can be taken), the rehearsal-mark insert with its enclosure, and the shape expression's flags.

#include "Mensor/Graf/Dyna/TextExprDef.h"
#include "Mensor/Nutx/TextStyle.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dialogs/PropertySheets.h"
#include "Scv/Text/EditTextScroller.h"
#include "Scv/Text/FontPopup.h"

#include <cstdint>
#include <memory>

class TextExpression;
class ShapeExpression;
class SVExpressionPlaybackPage;

namespace MarkingPageItem {
inline constexpr WORD kTemplate = 22500;
inline constexpr int Editor = 11, EditorScroll = 12, StyleText = 13;
inline constexpr int Bold = 41, Italic = 42, Underline = 43;
inline constexpr int UseCategoryFonts = 1022, FontPopup = 1023, SizePopup = 1024, FixedSize = 1025, Hidden = 1026;
inline constexpr int NoteValues = 1061, RehearsalInsert = 1069;
inline constexpr int RehearsalFlag = 50490, RehearsalStyle = 50491;
inline constexpr int IsText = 57137, IsShape = 57138, ShapePreview = 57139, ShapeButton = 57140;
inline constexpr int ShapeAtCurrentScale = 57141, ShapeOptional = 57142;
inline constexpr int FontSizeBox = 60022;
} // namespace MarkingPageItem

// The note-value menu's commands: items 1 to 9 (whole, half, quarter, eighth, sixteenth, then dotted half to
// dotted sixteenth).
inline constexpr UINT kNoteValueMenu = 29100;

class SVMarkingDesignerPage : public SVScvPropertyPage, public EditTextStyleListener {
public:
    SVMarkingDesignerPage();
    ~SVMarkingDesignerPage() override;

    void SetDefinitions(TextExpression* text, ShapeExpression* shape, uint8_t* isText);
    void SetPlaybackPage(SVExpressionPlaybackPage* page) { playbackPage_ = page; }

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void RefreshStyleControls(bool focusEditor) override;
    void FillFontPopup(bool useCategoryFonts, const TextStyle& style, bool mixed);
    // The tempo of the editor's text into both definitions.
    void DetectTempoFromEditor();
    void DetectTempoFromText(const char16_t* text);
    void InsertNoteValue(int item);
    void OnRehearsalInsertClicked();
    void OnUseCategoryFontsClicked();

    // The note value of a note-value character, dotted or not; 0 for any other character.
    static int NoteValueToMdur(char16_t character, bool dotted);
    static bool IsMusicFontRun(const TextStyle& style);
    // The tempo a metronome marking (caret text) gives, from the setting given: kind 1, its beat unit and value.
    static PlaybackSetting TempoOfText(const char16_t* text, PlaybackSetting setting);
    // The characters a note-value item inserts (empty for items outside 1-9).
    static const char16_t* NoteValueCharacters(int item);

    // The application became active (the caret shows again in the focused editor) or inactive (it hides).
    void OnApplicationActivated(bool active);

    EDIT_TEXT_SCROLLER& Editor() { return *editor_; }
    HWND EditorWindow() const { return editorWindow_; }
    bool modified = false;

private:
    static int ShapePreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
    void ApplyToSelection(const TextStyle& style, const TEXT_STYLE_MASK& mask);
    MENSORFONT CategoryFont(int slot) const;
    // The values the editor's inserts show: the definition's value, controller and pass, and the rehearsal style.
    void PutEditorInsertContext(int16_t rehearsalStyle);
    void MarkModified();

    bool notifyModified_ = false;
    bool fontPopupHoldsCategory_ = false;
    SVFontPopup fontPopup_;
    DlgPopupControl sizePopup_;
    DlgPopupControl rehearsalStylePopup_;
    HWND editorWindow_ = nullptr;
    std::unique_ptr<EDIT_TEXT_SCROLLER> editor_;
    TextExpression* text_ = nullptr;
    ShapeExpression* shape_ = nullptr;
    uint8_t* isText_ = nullptr;
    SVExpressionPlaybackPage* playbackPage_ = nullptr;
};
