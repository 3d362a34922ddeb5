#pragma once
// The document's default fonts edited by groups (lyrics, texts, music, chord symbols), and its default music font,
// which brings the characters and offsets of its family with it.

#include "Mensor/File/Options/FontOptionsBlock.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dialogs/ScorvoDialog.h"

#include <string>

namespace DocumentFonts {
inline constexpr UINT kTemplate = 263;
inline constexpr int kMusicFontButton = 28;
inline constexpr int kMusicFontText = 29;
inline constexpr int kAnnotationButton = 30;
inline constexpr int kFirstDistance = 22;
inline constexpr int kSecondDistance = 24;
inline constexpr int kThirdDistance = 26;
} // namespace DocumentFonts

// One font group: its combo box, the text item that shows the chosen member's font, its button, the list that
// names the members and the font kind of each member.
struct DocumentFontGroup {
    int combo;
    int text;
    int button;
    int list;
    int initialItem; // 1-based
    const int* kinds;
    int count;
};

class SVDocumentFontsDlg : public SVScorvoDialog {
public:
    SVDocumentFontsDlg(const FontOptionsBlock& start, CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnLyricsChange() { ShowGroupFont(0); }
    void OnTextsChange() { ShowGroupFont(1); }
    void OnMusicChange() { ShowGroupFont(2); }
    void OnChordsChange() { ShowGroupFont(3); }
    void OnLyricsFont() { SetGroupFont(0); }
    void OnTextsFont() { SetGroupFont(1); }
    void OnMusicFont() { SetGroupFont(2); }
    void OnChordsFont() { SetGroupFont(3); }
    void OnDefaultMusicFont();
    void OnAnnotation();

    FontOptionsBlock block;
    bool fontsChanged = false;
    bool stored = false; // OK copied the block into the document

    DECLARE_MESSAGE_MAP()

private:
    void ShowFonts();
    void ShowGroupFont(int group);
    void SetGroupFont(int group);
    void ShowFont(int item, const MENSORFONT& font);
    DlgPopupControl combos_[4];
    std::string openedMusicFont_;
};

// The fonts of the groups: the member a group's combo box shows, by its 1-based item.
const DocumentFontGroup& GetDocumentFontGroup(int group);
inline constexpr int kDocumentFontGroups = 4;

// Copies the edited block into the document when it differs from the document's (or a font was changed): a new
// size of the chord-symbol suffix kind scales the kinds that follow it; the options are saved. False when nothing
// was to be stored (only a renamed music font saves the options then).
bool StoreDocumentFonts(const FontOptionsBlock& edited, bool fontsChanged);
// The document command: the dialog inside one undoable edit; true when the document changed.
bool RunDocumentFontsDialog(CWnd* parent = nullptr);
