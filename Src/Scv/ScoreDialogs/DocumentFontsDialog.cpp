/*
 * Edits the document's default fonts in four groups, along with the default music font.
 * RunDocumentFontsDialog opens an edit transaction and gives the dialog a copy of the font
 * options; the handlers change that copy, and OnOK passes it to StoreDocumentFonts, which updates
 * what depends on the fonts and writes the copy back. The stored flag then decides whether the
 * transaction is kept or cancelled. The music font's name lives outside the copy, so it is
 * compared separately.
 */
#include "Scv/ScoreDialogs/DocumentFontsDialog.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DefaultFretboards.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/Chords/SuffixFontChanges.h"
#include "Mensor/Nutx/DefaultFontCarets.h"
#include "Mensor/Nutx/TextFontChanges.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// The order in these lists matters: item n of a group's combo box stands for element n - 1, and
// the first element is the font that the group's button opens for editing.
constexpr int kLyricKinds[] = {9, 10, 11};
constexpr int kTextKinds[] = {15, 16, 6, 8, 30, 31, 32, 33, 39, 40};
constexpr int kMusicKinds[] = {24, 28, 13, 25, 19, 18, 22, 2, 1, 3, 43, 26, 44, 20, 21, 23, 12, 7, 27};
constexpr int kChordKinds[] = {4, 14};

// The fourth number of each row is the string list that fills the combo box, the fifth the item
// selected at first. For the texts that is item 4, which is kTextKinds[3], kind 8.
constexpr DocumentFontGroup kGroups[kDocumentFontGroups] = {
    {6, 8, 7, 1053, 1, kLyricKinds, static_cast<int>(std::size(kLyricKinds))},
    {10, 12, 11, 1043, 4, kTextKinds, static_cast<int>(std::size(kTextKinds))},
    {14, 16, 15, 1054, 1, kMusicKinds, static_cast<int>(std::size(kMusicKinds))},
    {18, 20, 19, 1092, 1, kChordKinds, static_cast<int>(std::size(kChordKinds))},
};

constexpr int kVerseKind = kLyricFontKinds[0].kind;

// The kind whose new size the chord accidentals, fretboards and chord suffixes follow.
constexpr int kChordSuffixKind = 14;
// Neither of these two kinds is in a group above, so the dialog gives them no font directly; their
// sizes change through the suffix kind.
constexpr int kChordAccidentalKind = 5;
constexpr int kFretboardKind = 17;

// Reads the name now recorded under the music font's number. The buffer starts zeroed, so a load
// that writes nothing gives an empty name.
std::string MusicFontName() {
    char name[kFontNameBufferSize] = {};
    FontNameRecord record;
    LoadFontName(record, kMusicFontNumber, name, sizeof name);
    return name;
}

} // namespace

// A group number out of range gives the first group, so the reference is valid for whatever number
// is passed.
const DocumentFontGroup& GetDocumentFontGroup(int group) {
    return kGroups[group >= 0 && group < kDocumentFontGroups ? group : 0];
}

BEGIN_MESSAGE_MAP(SVDocumentFontsDlg, SVScorvoDialog)
ON_CBN_SELCHANGE(6, &SVDocumentFontsDlg::OnLyricsChange)
ON_CBN_SELCHANGE(10, &SVDocumentFontsDlg::OnTextsChange)
ON_CBN_SELCHANGE(14, &SVDocumentFontsDlg::OnMusicChange)
ON_CBN_SELCHANGE(18, &SVDocumentFontsDlg::OnChordsChange)
ON_BN_CLICKED(7, &SVDocumentFontsDlg::OnLyricsFont)
ON_BN_CLICKED(11, &SVDocumentFontsDlg::OnTextsFont)
ON_BN_CLICKED(15, &SVDocumentFontsDlg::OnMusicFont)
ON_BN_CLICKED(19, &SVDocumentFontsDlg::OnChordsFont)
ON_BN_CLICKED(DocumentFonts::kMusicFontButton, &SVDocumentFontsDlg::OnDefaultMusicFont)
ON_BN_CLICKED(DocumentFonts::kAnnotationButton, &SVDocumentFontsDlg::OnAnnotation)
END_MESSAGE_MAP()

SVDocumentFontsDlg::SVDocumentFontsDlg(const FontOptionsBlock& start, CWnd* parent)
    : SVScorvoDialog(DocumentFonts::kTemplate, parent, false), block(start), openedMusicFont_(MusicFontName()) {}

BOOL SVDocumentFontsDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    // The combo boxes get their selection before ShowFonts, which reads it to find the member to
    // show.
    for (int g = 0; g < kDocumentFontGroups; ++g) {
        combos_[g].Attach(m_hWnd, kGroups[g].combo, kGroups[g].list);
        combos_[g].SetSelection(kGroups[g].initialItem);
    }
    ShowFonts();
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const int unit = CurrentMeasurementUnit;
    SetItemUnits16(DocumentFonts::kFirstDistance, o.uFlagSepar, unit);
    SetItemUnits16(DocumentFonts::kSecondDistance, o.uFlagExtra, unit);
    SetItemUnits16(DocumentFonts::kThirdDistance, o.drop8thRest, unit);
    return TRUE;
}

void SVDocumentFontsDlg::ShowFont(int item, const MENSORFONT& font) {
    char text[256] = {};
    FontDescriptionText(font, text, static_cast<int>(sizeof text), true, true);
    SetItemTextA(item, text);
}

void SVDocumentFontsDlg::ShowFonts() {
    for (int g = 0; g < kDocumentFontGroups; ++g)
        ShowGroupFont(g);
    ShowFont(DocumentFonts::kMusicFontText, block.fonts[FontKind::Music]);
}

// Without a valid selection the text item keeps what it shows. The item is 1-based, hence the step
// back by one for the array.
void SVDocumentFontsDlg::ShowGroupFont(int group) {
    const DocumentFontGroup& g = kGroups[group];
    const int item = combos_[group].GetSelection();
    if (item >= 1 && item <= g.count)
        ShowFont(g.text, block.fonts[g.kinds[item - 1]]);
}

// The group's first member is edited; every member takes the result.
void SVDocumentFontsDlg::SetGroupFont(int group) {
    // Setting a font for the group overwrites differences between its members, whichever member
    // the combo box shows. Cancel in the font dialog leaves them all alone.
    const DocumentFontGroup& g = kGroups[group];
    MENSORFONT font = block.fonts[g.kinds[0]];
    if (!RunFontDialog(m_hWnd, font, ScvUString(u""), true, true))
        return;
    if (font != block.fonts[g.kinds[0]])
        fontsChanged = true;
    for (int k = 0; k < g.count; ++k)
        block.fonts[g.kinds[k]] = font;
    ShowGroupFont(group);
}

void SVDocumentFontsDlg::OnDefaultMusicFont() {
    MENSORFONT font = block.fonts[FontKind::Music];
    if (!RunFontDialog(m_hWnd, font, ScvUString(u""), true, true))
        return;
    // The whole font table is compared with a copy taken beforehand, because SetDefaultMusicFont
    // works on the entire block and not on the music entry alone.
    const FontOptionsBlock before = block;
    SetDefaultMusicFont(block, font);
    // A new size or style of the music font is stored like any other changed font.
    if (!std::equal(std::begin(before.fonts), std::end(before.fonts), std::begin(block.fonts)))
        fontsChanged = true;
    ShowFonts();
}

void SVDocumentFontsDlg::OnAnnotation() {
    if (RunRegisteredFontAnnotationEditor(m_hWnd))
        UpdateScoreViews(0);
}

void SVDocumentFontsDlg::OnOK() {
    // The name is compared with the one read when the dialog was constructed: a font renamed under
    // the same number does not show up as a difference in the block. The result must be set before
    // the base class ends the dialog, as RunDocumentFontsDialog reads it afterwards.
    stored = StoreDocumentFonts(block, fontsChanged || MusicFontName() != openedMusicFont_);
    SVScorvoDialog::OnOK();
}

bool StoreDocumentFonts(const FontOptionsBlock& edited, bool fontsChanged) {
    FontOptionsBlock current;
    // The document's present fonts are kept in current for the whole function, since the steps
    // below need old and new side by side, even after the globals are overwritten.
    current.FromGlobals();
    if (FontOptionsBlock::Equal(current, edited) && !fontsChanged)
        return false;
    FontOptionsBlock stored = edited;
    // The lyrics typed in the old lyric fonts take the new ones.
    if (stored.fonts[kVerseKind] != current.fonts[kVerseKind])
        for (const LyricFontKind& lyric : kLyricFontKinds)
            ReplaceLyricTextFonts(lyric.tag, current.fonts[lyric.kind], stored.fonts[lyric.kind]);
    const MENSORFONT& oldSuffix = current.fonts[kChordSuffixKind];
    const MENSORFONT& newSuffix = stored.fonts[kChordSuffixKind];
    // A difference in face or style sets this too, not just one in size, which is why the sizes
    // are compared again before the chord suffixes are rescaled.
    const bool scaled = newSuffix != oldSuffix;
    if (scaled) {
        for (int kind : {kChordAccidentalKind, kFretboardKind})
            stored.fonts[kind].size = ScaledFontSize(stored.fonts[kind].size, newSuffix.size, oldSuffix.size);
    }
    // The globals are written before the fretboards are made: CreateDefaultFretboards is given no
    // font, so the new one has to be in place by then.
    stored.ToGlobals();
    // The default fretboards are drawn in the fretboard font: they take a new one.
    if (stored.fonts[kFretboardKind] != current.fonts[kFretboardKind])
        CreateDefaultFretboards();
    if (scaled && newSuffix.size != oldSuffix.size)
        RescaleChordSuffixFonts(newSuffix.size, oldSuffix.size);
    SaveDocumentOptions();
    return true;
}

bool RunDocumentFontsDialog(CWnd* parent) {
    // Without a transaction no dialog is shown, since Cancel could not be undone.
    if (StartEditTransaction(LibraryString::DocumentFontsCaption) == 0)
        return false;
    FontOptionsBlock block;
    block.FromGlobals();
    SVDocumentFontsDlg dialog(block, parent);
    // OK without a change goes the same way as Cancel, so no empty step is left to undo.
    if (dialog.DoModal() != IDOK || !dialog.stored) {
        // A music font chosen and then cancelled leaves no font name behind.
        CancelEditTransaction();
        RefreshFontData();
        return false;
    }
    EndEditTransaction(true, true);
    UpdateScoreViews(0);
    return true;
}
