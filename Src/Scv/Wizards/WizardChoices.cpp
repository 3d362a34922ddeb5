/*
 * Translates a wizard page's choices into changes of the document, and draws the controls that
 * show them. The page's windows get a pointer to the choice object as userData and read its fields
 * at each paint, so the object has to outlive them and a changed field shows only after a redraw.
 * Small tables turn button ids, presets and beat units into one another. The ApplyToDocument
 * methods do the writing, and each returns without touching the document when its choice was not
 * made.
 */
#include "Scv/Wizards/WizardChoices.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameResave.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Nutx/DefaultFontCarets.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Edits/SignatureServices.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"
#include "Scv/MeasureEdits/Pickup.h"
#include "Scv/Views/PreviewPaint.h"
#include "Scv/Views/SignaturePreview.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <iterator>

namespace {

// Presets 6, 8, 9, 11 and 12 have no button. Both lookups search the table by value, so its order
// matters only for reading it.
struct PresetButton {
    int button;
    int preset;
};
// The buttons in their order on the page and the presets they show.
constexpr PresetButton kPresetButtons[] = {
    {1160, 0}, {1159, 1}, {1158, 2}, {1157, 3}, {1156, 4}, {1155, 5}, {1154, 7}, {1153, 10}, {1152, 13}, {1151, 14},
};
constexpr int kCutTimePreset = 0, kCutTimeSignPreset = 2, kCommonTimeSignPreset = 5;
constexpr int kUnchosenButton = 1155;
// The pictures of the buttons at the score's full size; the key's staff smaller, so that its clef fits.
constexpr float kButtonZoom = 100, kKeyPreviewZoom = 70;
// The time signature stands this far (a share of the button's width) from the button's left edge; a numerator of
// two digits takes twice the room.
constexpr int kButtonLeadShare = 4, kWideButtonLeadShare = 16;
constexpr COLORREF kButtonEdge = 0x808080;

// Returns 1 for the two messages it deals with and 0 for the rest. The click is reported as soon
// as the mouse button goes down, with the same WM_COMMAND a real button would send, so the page
// needs no special handling.
int TimeSigButtonProc(HWND window, UINT message, WPARAM, LPARAM, void* userData) {
    const auto* choice = static_cast<const WizardTimeSig*>(userData);
    const int id = GetDlgCtrlID(window);
    if (!choice)
        return 0;
    if (message == WM_LBUTTONDOWN) {
        SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                     reinterpret_cast<LPARAM>(window));
        return 1;
    }
    if (message != WM_PAINT)
        return 0;
    TimeSig face;
    // The window's own id decides what it shows. Passing false means that an id outside the table
    // gives preset 4, not the custom preset, which has no fixed face.
    face.SetPresetSimple(WizardTimeSig::PresetFromButton(id, false));
    const bool pressed = choice->GetPresetButton() == id;
    PaintPreviewWindow(
        window, kButtonZoom,
        [&](const RECT& client) {
            int32_t numerator = 0, denominator = 0;
            // The numerator is looked at only when the fraction could be read. On a button 80 wide
            // a one-digit numerator starts 20 from the left edge, and a 12 starts at 5.
            const bool wide = face.GetWrittenFraction(numerator, denominator) && numerator >= 10;
            RECT area = client;
            area.left += (client.right - client.left) / (wide ? kWideButtonLeadShare : kButtonLeadShare);
            DrawSignaturePreview(area, PreviewPart::TimeSignature, 0, nullptr, &face,
                                 static_cast<int16_t>(kButtonZoom));
        },
        [&](GdiDC& bitmap) {
            RECT r;
            GetClientRect(window, &r);
            // The chosen button is inverted as a whole and gets no edge, the others a gray edge of
            // one pixel. The client's right and bottom lie just past the last pixel, hence the - 1
            // below.
            if (pressed) {
                bitmap.InvertRect(r.left, r.top, r.right, r.bottom);
                return;
            }
            bitmap.FillRect(r.left, r.top, r.right, r.top + 1, kButtonEdge);
            bitmap.FillRect(r.left, r.bottom - 1, r.right, r.bottom, kButtonEdge);
            bitmap.FillRect(r.left, r.top, r.left + 1, r.bottom, kButtonEdge);
            bitmap.FillRect(r.right - 1, r.top, r.right, r.bottom, kButtonEdge);
        });
    return 1;
}

int KeyPreviewProc(HWND window, UINT message, WPARAM, LPARAM, void* userData) {
    const auto* choice = static_cast<const WizardKeySig*>(userData);
    if (!choice || message != WM_PAINT)
        return 0;
    // 0x8000 is a mark and not a key, so it must not reach KeySigInfo; it is drawn as key 0,
    // without accidentals.
    const KeySigInfo key(choice->key == WizardKeySig::kNoKey ? 0 : choice->key);
    PaintPreviewWindow(window, kKeyPreviewZoom, [&](const RECT& client) {
        DrawSignaturePreview(client, PreviewPart::Clef | PreviewPart::KeySignature | PreviewPart::StaffLines, 0, &key,
                             nullptr, static_cast<int16_t>(kKeyPreviewZoom));
    });
    return 1;
}

// The note characters of the music font by the beat's note value; dotted values take the plain one and a dot.
struct NoteGlyph {
    int32_t duration;
    int character;
};
constexpr NoteGlyph kNoteGlyphs[] = {{256, 120}, {512, 101}, {1024, 113}, {2048, 104}, {4096, 119}};
constexpr char kDotCharacter = 107;
// The sizes of the beat's note in the marking: a whole note is drawn larger.
constexpr int16_t kNoteSize = 14, kWholeNoteSize = 16;

} // namespace

void WizardTimeSig::ResolveUnchosen() {
    if (preset == kUnchosenPreset)
        preset = kCommonPreset;
}

// A preset without a button, such as 8, or 17 while the custom one is not allowed, falls through
// to 1156, the button of preset 4.
int WizardTimeSig::GetPresetButton() const {
    if (preset == kUnchosenPreset)
        return kUnchosenButton;
    if (preset == kCustomPreset && customAllowed)
        return kCustomButton;
    for (const PresetButton& b : kPresetButtons)
        if (b.preset == preset)
            return b.button;
    return 1156;
}

// For the buttons of the table this is the inverse of GetPresetButton: 1153 gives 10, and 10 gives
// 1153. It never returns kUnchosenPreset, so after SelectButton a choice has been made.
int WizardTimeSig::PresetFromButton(int button, bool customAllowed) {
    if (button == kCustomButton && customAllowed)
        return kCustomPreset;
    for (const PresetButton& b : kPresetButtons)
        if (b.button == button)
            return b.preset;
    return kCommonPreset;
}

// Leaves the choice as it is: an unchosen preset is only measured as 4/4, four quarters of 1024 or
// 4096, and still counts as unchosen when the choices are applied.
int32_t WizardTimeSig::GetMeasureDuration() const {
    if (preset == kCustomPreset)
        return timeSig.GetMeasureDuration();
    return TimeSig(preset == kUnchosenPreset ? kCommonPreset : preset).GetMeasureDuration();
}

void WizardTimeSig::Resolve() {
    if (preset == kCustomPreset || preset == kUnchosenPreset)
        return;
    timeSig = TimeSig(preset);
    displayed = timeSig;
}

void WizardTimeSig::ApplyToDocument() {
    if (preset == kUnchosenPreset)
        return;
    // The signs follow the choice before the signature is made: a plain 4/4 or 2/2 shows them by the options.
    DOCOPTIONBLOCK& options = GetDocOptions();
    // Both options change together. Other presets, such as 3, leave them as the document has them.
    if (preset == kCutTimePreset || preset == kCommonPreset)
        options.abbreviateCommonTime = options.abbreviateCutTime = 0;
    else if (preset == kCutTimeSignPreset || preset == kCommonTimeSignPreset)
        options.abbreviateCommonTime = options.abbreviateCutTime = 1;
    Resolve();
    SCVREGION region = WholeDocumentRegion();
    Subsystem<SignatureServices>().ChangeTimeSignature(&timeSig, &displayed, &region);
}

void WizardTimeSig::AttachButtons(HWND page) {
    // The new windows must answer to the ids of the items they replace: TimeSigButtonProc picks
    // its preset by the id, and RedrawButtons finds the window by it.
    for (const PresetButton& b : kPresetButtons)
        ReplaceDlgItemWithDispWindow(&page, b.button, TimeSigButtonProc, this);
}

void WizardTimeSig::RedrawButtons(HWND page) const {
    // A new choice changes two buttons, the one released and the one pressed, and the old one is
    // not remembered here, so the whole row is repainted. Set the preset first.
    for (const PresetButton& b : kPresetButtons)
        if (HWND button = GetDlgItem(page, b.button)) {
            InvalidateRect(button, nullptr, FALSE);
            UpdateWindow(button);
        }
}

// The key decides and the mode follows: 0x01FD has 1 in its high byte and -3 in its low one, which
// is three flats in minor. Any other high byte counts as major.
int WizardKeySig::Resolve() {
    if (key == kNoKey)
        key = 0;
    mode = (key >> 8) == 1 ? kMinorMode : kMajorMode;
    return mode;
}

void WizardKeySig::SetFromScrollPosition(int position) {
    const int count = std::clamp(-position, -kMostAccidentals, kMostAccidentals);
    // The cast to uint8_t keeps the sign out of the high byte. Position 2 in minor is a count of
    // -2, stored as 0xFE, and the key becomes 0x01FE; without the cast the high byte would turn to
    // 0xFF and the minor mark would be lost.
    key = static_cast<uint16_t>(((mode == kMinorMode ? 1 : 0) << 8) | static_cast<uint8_t>(static_cast<int8_t>(count)));
}

// The accidentals stay and only the mode changes, so 0x0002 (D major) becomes 0x0102 (B minor).
// With no key chosen this also makes a choice, 0x0000 or 0x0100, which ApplyToDocument then
// writes.
void WizardKeySig::SetMode(int newMode) {
    mode = newMode == kMinorMode ? kMinorMode : kMajorMode;
    const int count = std::clamp(key == kNoKey ? 0 : Accidentals(), -kMostAccidentals, kMostAccidentals);
    key = static_cast<uint16_t>(((mode == kMinorMode ? 1 : 0) << 8) | static_cast<uint8_t>(static_cast<int8_t>(count)));
}

void WizardKeySig::OnModeClick(int entry) {
    SetMode(entry == kMinorMode ? kMinorMode : kMajorMode);
    RedrawPreview();
}

// Resolve comes first because the scroll position is taken from a concrete key; three sharps stand
// at -3. From here on the key counts as chosen, even if the user never touches it. A later call
// keeps the preview window made by the first.
int WizardKeySig::AttachControls(HWND page, int previewId, HWND scrollBar) {
    const int shown = Resolve();
    SendMessageW(scrollBar, SBM_SETRANGE, static_cast<WPARAM>(-kMostAccidentals), kMostAccidentals);
    SendMessageW(scrollBar, SBM_SETPOS, static_cast<WPARAM>(-Accidentals()), TRUE);
    if (!preview)
        preview = ReplaceDlgItemWithDispWindow(&page, previewId, KeyPreviewProc, this);
    RedrawPreview();
    return shown;
}

void WizardKeySig::RedrawPreview() const {
    if (!preview)
        return;
    // Not validated here: a page not shown yet paints it when it shows.
    InvalidateRect(preview, nullptr, TRUE);
    UpdateWindow(preview);
}

void WizardKeySig::ApplyToDocument() const {
    if (key == kNoKey)
        return;
    const auto last = static_cast<int16_t>(MSPEC::CountMeasures());
    // Without measures the range from 1 to last would be empty, so nothing is applied.
    if (last >= 1)
        Subsystem<SignatureServices>().ApplyKeySignature(key, 1, last, false, false, 0, 0, true);
}

void WizardPickup::ApplyToDocument() const {
    if (!hasPickup)
        return;
    // With 32 measures the new one goes in at 33, behind the last. Measure 1 can then become the
    // pickup and 32 full measures still follow it.
    InsertMeasures(1, static_cast<int16_t>(MSPEC::CountMeasures() + 1), false);
    SetPickupValue(duration);
}

namespace {
// The beat units of the tempo marking's list, in its order (MDUR); the quarter note's entry.
constexpr int32_t kWizardBeatUnits[] = {512, 768, 1024, 1536, 2048, 3072, 4096};
constexpr int kQuarterBeatItem = 3;
} // namespace

// Entries count from 1, so 1536 at index 3 is entry 4. For a beat outside the list, such as 6144,
// the entry of the quarter is returned but beatDuration stays.
int WizardTempo::GetBeatMenuItem() const {
    const auto* unit = std::find(std::begin(kWizardBeatUnits), std::end(kWizardBeatUnits), beatDuration);
    return unit == std::end(kWizardBeatUnits) ? kQuarterBeatItem
                                              : static_cast<int>(unit - std::begin(kWizardBeatUnits)) + 1;
}

void WizardTempo::SetBeatFromMenu(int item) {
    if (item >= 1 && item <= static_cast<int>(std::size(kWizardBeatUnits)))
        beatDuration = kWizardBeatUnits[item - 1];
}

int WizardTempo::GetNoteGlyph(bool& dotted) const {
    for (const NoteGlyph& g : kNoteGlyphs) {
        // A dot adds half the value: 1536 is 1024 * 3 / 2, so it takes character 113 and a dot. No
        // dotted value equals a plain one of the table, so the order of the search does not
        // matter.
        if (beatDuration == g.duration || beatDuration == g.duration * 3 / 2) {
            dotted = beatDuration != g.duration;
            return g.character;
        }
    }
    dotted = false;
    return 0;
}

// For the text "Allegro", a beat of 1536 and 120 beats per minute the parts are the words' font
// commands, "Allegro ", the note's font commands, characters 113 and 107, the words' commands
// again and " = 120". A beat without a glyph drops the number too, which leaves the words alone or
// an empty string.
std::u16string WizardTempo::MarkingText() const {
    const MarkingCategory category(CategoryType::TempoMarks);
    const MENSORFONT words = category.GetTextFont();
    // The beat's note in the document's music font (the category's music font may be a text face this machine
    // lacks).
    MENSORFONT note = MENSORFONT::OfKind(FontKind::Music);
    note.size = IsWholeBeat() ? kWholeNoteSize : kNoteSize;
    note.efx = 0;
    // The caret commands are plain ASCII.
    const auto wide = [](const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); };
    std::u16string marking;
    if (!text.empty())
        marking = wide(FontCaretCommands(words)) + text + u" ";
    bool dotted = false;
    if (const int glyph = GetNoteGlyph(dotted)) {
        marking += wide(FontCaretCommands(note)) + static_cast<char16_t>(glyph);
        if (dotted)
            marking += static_cast<char16_t>(kDotCharacter);
        // The font commands stay in force until the next ones, so the words' font has to be set
        // again or the number would be drawn in the music font.
        marking += wide(FontCaretCommands(words) + " = " + std::to_string(beatsPerMinute));
    }
    return marking;
}

void WizardTempo::ApplyToDocument() const {
    if (!addMarking)
        return;
    const MarkingCategory category(CategoryType::TempoMarks);
    TextExpression marking;
    marking.SetCategory(CategoryType::TempoMarks, false);
    category.ApplyToTextExpression(marking);
    const std::u16string shown = MarkingText();
    marking.SetTextFromFont(category.GetTextFont(), ScvUString(shown.c_str(), static_cast<int>(shown.size())));
    PlaybackSetting tempo;
    tempo.kind = ExprPlaybackKind::Tempo;
    tempo.option = 1;
    // The casts lose nothing for a tempo that IsValid accepts, at most 1000, and for the beats of
    // the list, at most 4096. The range is not checked here, so callers have to ask IsValid first.
    tempo.value = static_cast<int16_t>(beatsPerMinute);
    tempo.auxdata1 = static_cast<int16_t>(beatDuration);
    marking.SetPlayback(tempo);
    const int16_t id = TextExprDef::GetFreeId();
    // Up to here the marking is only a local object. Without a free id nothing is stored or
    // assigned, and the playback options keep their values.
    if (id <= 0)
        return;
    marking.Save(id);
    ScoreExpression assignment;
    // The assignment refers to the marking by its id, so the marking is saved before it.
    assignment.dynumber = id;
    assignment.staffAssign = SlotToInst(kScoreIUList, 1, -1);
    assignment.AppendAndMark(1);
    DOCOPTIONBLOCK& options = GetDocOptions();
    // The same beat and tempo as in the marking's playback setting, so that the two agree.
    options.playbackT53W3 = static_cast<int16_t>(beatsPerMinute);
    options.playbackT27W1 = static_cast<int16_t>(beatDuration);
}
