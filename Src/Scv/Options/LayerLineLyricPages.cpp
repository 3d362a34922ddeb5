// The option pages of layers, lines and curves, and lyrics, and the word-extension dialog of the lyric page.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Options/SmartShapeConnections.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Options/DocumentOptionPages.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

using Kind = OptionFieldKind;
constexpr int kUnit = MeasurementUnit::Current;

// The bits of a layer's flag word (bytes 10-11 of its attribute record).
namespace LayerBit {
// Values up to 0x80 lie in the visibility byte, the larger ones in byte11.
constexpr uint16_t Hidden = 0x2, Freeze = 0x1, OwnRests = 0x80, DownStems = 0x100, AdjustRests = 0x200, UpStems = 0x400,
                   StemsFixed = 0x800, PlayWhenHidden = 0x1000, PlayOnly = 0x2000, Ignore = 0x4000;
}

// Joins the two bytes, with byte11 on top: visibility 0x82 and byte11 0x09 give 0x0982, which is
// Hidden, OwnRests, DownStems and StemsFixed.
uint16_t LayerFlags(const LayerAttributes& r) {
    return static_cast<uint16_t>(r.visibility | r.byte11 << 8);
}

void SetLayerFlags(LayerAttributes& r, uint16_t flags) {
    r.visibility = static_cast<uint8_t>(flags & 0xFF);
    r.byte11 = static_cast<uint8_t>(flags >> 8);
}

// Holds the records of all layers and shows one at a time. Changing the layer stores the controls
// in the old record and shows the new one, and the document is written only in OnOK, for all
// layers together.
class SVLayerOptionsPage : public SVScvOptionPropertyPage {
public:
    SVLayerOptionsPage() : SVScvOptionPropertyPage(6061, 9704, 5500) {
        // Clamped because shown indexes records directly.
        shown = std::clamp<int>(GetCurrentLayer(), 0, kLayerCount - 1);
        ReadOptions();
    }
    void ReadOptions() override {
        for (int layer = 0; layer < kLayerCount; ++layer) {
            LayerAttributes& r = records[static_cast<size_t>(layer)];
            LoadLayerAttributesInto(r, layer);
            // Up stems and own rests count only with fixed stems, so they are dropped here
            // otherwise: 0x0482 becomes 0x0002. This touches the working record and not the
            // document.
            uint16_t flags = LayerFlags(r);
            if (!(flags & LayerBit::StemsFixed))
                flags &= static_cast<uint16_t>(~(LayerBit::UpStems | LayerBit::OwnRests));
            SetLayerFlags(r, flags);
        }
    }
    void ShowOptions() override {
        for (auto [combo, list] : {std::pair{kLayerCombo, 1017u}, std::pair{kStemCombo, 1016u}})
            if (GetComboCount(m_hWnd, combo) == 0)
                FillComboFromResource(m_hWnd, combo, list);
        // Combo entries count from 1 and layers from 0.
        SetDlgComboSelection(m_hWnd, kLayerCombo, shown + 1);
        ShowLayer(shown);
    }
    void ReadControls() override { StoreLayer(shown); }
    // Writes the records as they stand, so ReadControls must already have stored the layer on
    // display. All layers go into one transaction and are undone together.
    void OnOK() override {
        if (!changed)
            return;
        StartEditTransaction(static_cast<int32_t>(captionId));
        for (int layer = 0; layer < kLayerCount; ++layer)
            SaveLayerAttributes(records[static_cast<size_t>(layer)], layer);
        EndEditTransaction(false, true);
        changed = false;
    }
    bool HandleCommand(int id, int code) override {
        if (id == kLayerCombo && code == CBN_SELCHANGE) {
            const int chosen = GetDlgComboSelection(m_hWnd, kLayerCombo) - 1;
            // An empty selection gives -1 and is passed over, as is the layer already shown.
            if (chosen >= 0 && chosen < kLayerCount && chosen != shown)
                Filling([&] {
                    // Storing must come first: ShowLayer overwrites the controls and moves shown,
                    // and the edits to the old layer would be lost.
                    StoreLayer(shown);
                    ShowLayer(chosen);
                });
            return true;
        }
        if (id == kStemCombo && code == CBN_SELCHANGE) {
            const bool up = GetDlgComboSelection(m_hWnd, kStemCombo) == 1;
            // The record still has the old direction at this point, as StoreLayer has not run yet,
            // so choosing the same direction again is no change.
            if (up != ((LayerFlags(records[static_cast<size_t>(shown)]) & LayerBit::UpStems) != 0))
                NoteChange();
            return true;
        }
        if (code == EN_CHANGE && id == kRestOffset) {
            NoteChange();
            return true;
        }
        // Items 6 to 14 are the check boxes; some of them switch other controls on or off, so
        // Enable runs on each click.
        if (code != BN_CLICKED || id < 6 || id > 14)
            return false;
        Enable();
        NoteChange();
        return true;
    }

private:
    static constexpr int kLayerCombo = 3, kStemCombo = 4, kRestOffset = 5;

    // Box 6 governs the stem combo and items 7 and 15, box 8 the rest offset, and box 9 items 12
    // and 14. It reads the boxes and not the record, so they must be set first.
    void Enable() {
        const bool fixed = IsItemChecked(6);
        EnableItem(kStemCombo, fixed);
        EnableItem(7, fixed);
        EnableItem(15, fixed);
        EnableItem(kRestOffset, IsItemChecked(8));
        const bool down = IsItemChecked(9);
        EnableItem(12, down);
        EnableItem(14, down);
    }
    // Sets shown along with the controls, so that StoreLayer later writes to the record they came
    // from.
    void ShowLayer(int layer) {
        shown = layer;
        const LayerAttributes& r = records[static_cast<size_t>(layer)];
        const uint16_t flags = LayerFlags(r);
        SetDlgComboSelection(m_hWnd, kStemCombo, flags & LayerBit::UpStems ? 1 : 2);
        SetItemCheck(7, flags & LayerBit::OwnRests ? BST_CHECKED : BST_UNCHECKED);
        SetItemCheck(6, flags & LayerBit::StemsFixed ? BST_CHECKED : BST_UNCHECKED);
        SetItemCheck(8, flags & LayerBit::AdjustRests ? BST_CHECKED : BST_UNCHECKED);
        SetItemInt16(kRestOffset, r.words[0]);
        SetItemCheck(9, flags & LayerBit::DownStems ? BST_CHECKED : BST_UNCHECKED);
        EnableItem(13, true);
        SetItemCheck(13, flags & LayerBit::Hidden ? BST_CHECKED : BST_UNCHECKED);
        SetItemCheck(12, flags & LayerBit::Ignore ? BST_CHECKED : BST_UNCHECKED);
        SetItemCheck(14, flags & LayerBit::Freeze ? BST_CHECKED : BST_UNCHECKED);
        SetItemCheck(10, flags & LayerBit::PlayWhenHidden ? BST_CHECKED : BST_UNCHECKED);
        SetItemCheck(11, flags & LayerBit::PlayOnly ? BST_CHECKED : BST_UNCHECKED);
        Enable();
    }
    // Starts from the record's own flags and changes just the bits that have a control, so other
    // bits survive. Disabled controls are read as well.
    void StoreLayer(int layer) {
        LayerAttributes& r = records[static_cast<size_t>(layer)];
        uint16_t flags = LayerFlags(r);
        // Sets or clears one bit: from 0x0982, turning Hidden off leaves 0x0980.
        auto put = [&](uint16_t bit, bool on) { flags = on ? flags | bit : flags & static_cast<uint16_t>(~bit); };
        put(LayerBit::UpStems, GetDlgComboSelection(m_hWnd, kStemCombo) == 1);
        put(LayerBit::OwnRests, IsItemChecked(7));
        put(LayerBit::StemsFixed, IsItemChecked(6));
        r.words[0] = GetItemInt16(kRestOffset);
        put(LayerBit::AdjustRests, IsItemChecked(8));
        put(LayerBit::Hidden, IsItemChecked(13));
        put(LayerBit::DownStems, IsItemChecked(9));
        put(LayerBit::Freeze, IsItemChecked(14));
        put(LayerBit::Ignore, IsItemChecked(12));
        put(LayerBit::PlayWhenHidden, IsItemChecked(10));
        put(LayerBit::PlayOnly, IsItemChecked(11));
        SetLayerFlags(r, flags);
    }

    int shown = 0;
    std::array<LayerAttributes, kLayerCount> records{};
};

constexpr int32_t kFewestSegments = 1, kMostSegments = 128;
// The thickness is kept as a whole number of ten-thousandths, so 1.5 is 15000.
constexpr double kFloatScale = 10000;
// Far below one step of 0.0001, so two thicknesses that differ by even one step count as
// different.
constexpr double kFloatPrecision = 1.1920929e-7;

// The table covers all values but the thickness, which has tag 111. Each step of reading, showing
// and writing therefore calls the base and then handles the thickness itself.
class SVLinesAndCurves : public SVScvOptionPropertyPage {
public:
    SVLinesAndCurves()
        : SVScvOptionPropertyPage(6087, 9705, 5230,
                                  {{kResolution, Kind::UnsignedNumber, 29, 0, 4},
                                   {6, Kind::HiRes, 41, 0, 3},
                                   {10, Kind::HiRes, 72, 0, 5},
                                   {21, Kind::HiRes, 73, 0, 0},
                                   {19, Kind::Distance, 73, 0, 1},
                                   {22, Kind::Distance, 73, 0, 2},
                                   {20, Kind::Distance, 15, 0, 2},
                                   {23, Kind::Distance, 15, 0, 3}}) {
        ReadOptions();
    }
    void ReadOptions() override {
        SVScvOptionPropertyPage::ReadOptions();
        ReadOptionWord(111, 0, 0, thickness, true);
    }
    void ShowOptions() override {
        SVScvOptionPropertyPage::ShowOptions();
        CheckPreset(Value(kResolution));
        SetItemUnitsDouble(kThickness, thickness / kFloatScale, kUnit);
    }
    void ReadControls() override {
        SVScvOptionPropertyPage::ReadControls();
        // Clamped after the base has read the box: 0 becomes 1 and 200 becomes 128.
        Value(kResolution) = std::clamp(Value(kResolution), kFewestSegments, kMostSegments);
        // Cut toward zero and not rounded: 1.23456 becomes 12345.
        thickness = static_cast<int32_t>(std::trunc(GetItemUnitsDouble(kThickness, kUnit) * kFloatScale));
    }
    void WriteOptions() override {
        SVScvOptionPropertyPage::WriteOptions();
        WriteOptionWord(111, 0, 0, thickness, true);
    }
    // Nothing is written while every value equals its option.
    void OnOK() override {
        // An edit that was typed and then taken back leaves no undo step, and the changed mark is
        // cleared all the same.
        if (Unchanged()) {
            changed = false;
            return;
        }
        SaveDocumentOptions();
        StartEditTransaction(static_cast<int32_t>(captionId));
        WriteOptions();
        SaveDocumentOptions();
        LoadDocumentOptions();
        SaveDocumentOptions();
        EndEditTransaction(false, true);
        changed = false;
    }
    bool HandleCommand(int id, int code) override {
        if (id == kResolution && code == EN_CHANGE) {
            // Filling the box from a preset button raises this notification too. The flag keeps it
            // from choosing the radio button again and noting the change a second time.
            if (!settingPreset) {
                CheckPreset(GetItemUInt16(kResolution));
                NoteChange();
            }
            return true;
        }
        if (code == BN_CLICKED && id >= kFirstPreset && id <= kFirstPreset + 2) {
            // Items 3, 4 and 5 stand for 16, 32 and 64. A preset equal to the number in the box
            // changes nothing.
            const uint16_t preset = static_cast<uint16_t>(16 << (id - kFirstPreset));
            if (GetItemUInt16(kResolution) != preset) {
                settingPreset = true;
                SetItemUInt16(kResolution, preset);
                settingPreset = false;
                NoteChange();
            }
            return true;
        }
        if (id == kThickness && code == EN_CHANGE) {
            NoteChange();
            return true;
        }
        return false;
    }

private:
    static constexpr int kResolution = 7, kFirstPreset = 3, kThickness = 1332;

    // Marks the nearest range, not an exact match: up to 16 the first button, 17 to 32 the second,
    // anything above the third. 20 therefore shows the second.
    void CheckPreset(int32_t resolution) {
        CheckRadioGroup(kFirstPreset, kFirstPreset + 2,
                        resolution <= 16  ? kFirstPreset
                        : resolution > 32 ? kFirstPreset + 2
                                          : kFirstPreset + 1);
    }
    // values runs parallel to fields. Only the low 16 bits are compared, so a stored -1 equals a
    // value of 65535. The thickness is compared at full width.
    bool Unchanged() {
        for (size_t i = 0; i < fields.size(); ++i) {
            int32_t stored = 0;
            ReadOptionWord(fields[i].tag, fields[i].inci, fields[i].word, stored);
            if (static_cast<int16_t>(stored) != static_cast<int16_t>(values[i]))
                return false;
        }
        int32_t stored = 0;
        ReadOptionWord(111, 0, 0, stored, true);
        return std::fabs((stored - thickness) / kFloatScale) <= kFloatPrecision;
    }

    int32_t thickness = 0;
    bool settingPreset = false;
};

// The word-extension placement values of the lyric page.
struct WordExtensionSettings {
    // changed is a result of ApplyWordExtensionSettings and not a setting, so SameSettings leaves
    // it out. The numbered offsets belong to the connection entries of the same number.
    bool enabled = false, changed = false, restrict = false, modeFlag = false;
    int16_t vertical = 0, horizontal = 0, gap = 0;
    int16_t offset2 = 0, offset3 = 0, offset1 = 0, offset4 = 0, offset5 = 0;
    int16_t thickness = 0;
};

// The word-extension connections of the options: nine entries of three words (kind, word 1, word 2).
constexpr int kWordExtensionEntries = 9;

// A view of the live options, not a copy: writing through it changes the document's options at
// once. The assertion holds the block to exactly nine entries.
SSCONNECTION* WordExtensionEntries() {
    static_assert(sizeof(DOCOPTIONBLOCK::wordExtension) == kWordExtensionEntries * sizeof(SSCONNECTION));
    return reinterpret_cast<SSCONNECTION*>(GetDocOptions().wordExtension);
}

int32_t OptionValue(int16_t tag, int16_t inci, int16_t word) {
    int32_t value = 0;
    ReadOptionWord(tag, inci, word, value);
    return value;
}

// Entries 0 and 6 are not read, because ApplyWordExtensionSettings derives them from the
// horizontal value and the gap.
WordExtensionSettings ReadWordExtensionSettings() {
    WordExtensionSettings s;
    s.enabled = OptionValue(48, 0, 5) != 0;
    s.restrict = OptionValue(71, 0, 1) != 0;
    s.modeFlag = OptionValue(71, 0, 3) != 0;
    s.vertical = static_cast<int16_t>(OptionValue(43, 0, 5));
    s.horizontal = static_cast<int16_t>(OptionValue(44, 0, 5));
    s.gap = static_cast<int16_t>(OptionValue(71, 0, 2));
    s.thickness = static_cast<int16_t>(OptionValue(81, 0, 5));
    const SSCONNECTION* e = WordExtensionEntries();
    s.offset1 = e[1].xOffset;
    s.offset2 = e[2].xOffset;
    s.offset3 = e[3].xOffset;
    s.offset4 = e[4].xOffset;
    s.offset5 = e[5].xOffset;
    return s;
}

// The settings written into the options; the changed mark tells whether the switch changed.
void ApplyWordExtensionSettings(WordExtensionSettings& s) {
    // Must be worked out before the next line overwrites the stored switch. OnOK of the lyric page
    // passes it on to the lyric update.
    s.changed = s.enabled != (OptionValue(48, 0, 5) != 0);
    WriteOptionWord(48, 0, 5, s.enabled);
    WriteOptionWord(43, 0, 5, s.vertical);
    WriteOptionWord(44, 0, 5, s.horizontal);
    WriteOptionWord(81, 0, 5, s.thickness);
    WriteOptionWord(71, 0, 1, s.restrict);
    WriteOptionWord(71, 0, 2, s.gap);
    WriteOptionWord(71, 0, 3, s.modeFlag);
    // The thickness in MVPU, rounded half away from zero.
    const int16_t t = static_cast<int16_t>(s.thickness >= 0 ? (s.thickness + 32) / 64 : (s.thickness - 32) / 64);
    // With a vertical of 10 and a thickness of 100, t is 132 / 64 = 2 and thick is 12. Entries 0
    // and 2 stay at 10, the others of the table go to 12.
    const int16_t thick = static_cast<int16_t>(s.vertical + t);
    // The row number is the entry number. A gap of 8 with a horizontal of 4 puts entry 6 at 12.
    const std::array<std::pair<int16_t, int16_t>, 7> rows = {{{s.horizontal, s.vertical},
                                                              {s.offset1, thick},
                                                              {s.offset2, s.vertical},
                                                              {s.offset3, thick},
                                                              {s.offset4, thick},
                                                              {s.offset5, thick},
                                                              {static_cast<int16_t>(s.gap + s.horizontal), thick}}};
    SSCONNECTION* e = WordExtensionEntries();
    // Only the offsets are replaced; the kind of each entry stays, and so do entries 7 and 8 as a
    // whole.
    for (size_t k = 0; k < rows.size(); ++k) {
        e[k].xOffset = rows[k].first;
        e[k].yOffset = rows[k].second;
    }
}

namespace WordExtensionItem {
constexpr WORD kTemplate = 57339;
constexpr int Enabled = 57290, Restrict = 57318, ModeOn = 57324, ModeOff = 57320, Vertical = 57329, Horizontal = 57322,
              Gap = 57323, Offset2 = 57327, Offset3 = 57326, Offset1 = 57325, Offset4 = 57319, Offset5 = 57321,
              Thickness = 57328;
} // namespace WordExtensionItem

// What the dialog works on: settings go in and come back changed on OK, and snapshot keeps the
// options' entries for Cancel.
struct WordExtensionRun {
    WordExtensionSettings settings;
    std::array<SSCONNECTION, kWordExtensionEntries> snapshot{};
};

// Works in two passes. The main switch sets the whole group, and the mode then narrows it: ModeOn
// leaves offsets 1 and 4 usable, ModeOff offset 5. Vertical, horizontal and thickness are in
// neither pass and stay usable.
void EnableWordExtensionItems(HWND dialog) {
    namespace I = WordExtensionItem;
    const bool on = IsDlgItemChecked(dialog, I::Enabled) == BST_CHECKED;
    for (int id : {I::Restrict, I::Gap, I::Offset2, I::Offset3, I::Offset1, I::Offset4, I::Offset5, 57388, 57389, 57390,
                   57391, 57392, 57393, 57394, 57386, 57387, I::ModeOn, I::ModeOff})
        SetDlgItemEnabled(dialog, id, on);
    // The second pass would otherwise enable some of the items just switched off.
    if (!on)
        return;
    const bool first = IsDlgItemChecked(dialog, I::ModeOn) == BST_CHECKED;
    for (int id : {I::Offset1, I::Offset4, 57392, 57393})
        SetDlgItemEnabled(dialog, id, first);
    for (int id : {I::Offset5, 57394})
        SetDlgItemEnabled(dialog, id, !first);
}

// The member pointer lets one loop show the distances and another read them back. Gap and
// thickness go through other conversions and are handled apart.
struct UnitItem {
    int id;
    int16_t WordExtensionSettings::*field;
};
constexpr UnitItem kWordExtensionDistances[] = {{WordExtensionItem::Vertical, &WordExtensionSettings::vertical},
                                                {WordExtensionItem::Horizontal, &WordExtensionSettings::horizontal},
                                                {WordExtensionItem::Offset2, &WordExtensionSettings::offset2},
                                                {WordExtensionItem::Offset3, &WordExtensionSettings::offset3},
                                                {WordExtensionItem::Offset1, &WordExtensionSettings::offset1},
                                                {WordExtensionItem::Offset4, &WordExtensionSettings::offset4},
                                                {WordExtensionItem::Offset5, &WordExtensionSettings::offset5}};

// The data pointer must be the caller's WordExtensionRun, alive until the dialog ends. OK writes
// only to its settings; the options are changed later, when the lyric page itself is written.
int WordExtensionCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    namespace I = WordExtensionItem;
    auto& run = *static_cast<WordExtensionRun*>(data);
    WordExtensionSettings& s = run.settings;
    if (message == WM_INITDIALOG) {
        std::copy_n(WordExtensionEntries(), kWordExtensionEntries, run.snapshot.begin());
        for (const UnitItem& item : kWordExtensionDistances)
            SetDlgItemUnits16(dialog, item.id, s.*item.field, kUnit);
        SetDlgItemUnits(dialog, I::Gap, s.gap, kUnit);
        SetDlgItemHiResUnits16(dialog, I::Thickness, s.thickness, kUnit);
        CheckDlgButton(dialog, I::Enabled, s.enabled ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, I::Restrict, s.restrict ? BST_CHECKED : BST_UNCHECKED);
        CheckRadioButton(dialog, I::ModeOff, I::ModeOn, s.modeFlag ? I::ModeOn : I::ModeOff);
        EnableWordExtensionItems(dialog);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case I::Enabled:
    case I::ModeOn:
    case I::ModeOff:
        EnableWordExtensionItems(dialog);
        return 1;
    case IDOK:
        // Disabled items are read too, so values hidden behind the current mode or switch are
        // kept.
        for (const UnitItem& item : kWordExtensionDistances)
            s.*item.field = GetDlgItemUnits16(dialog, item.id, kUnit);
        s.gap = static_cast<int16_t>(GetDlgItemUnits(dialog, I::Gap, kUnit));
        s.thickness = GetDlgItemHiResUnits16(dialog, I::Thickness, kUnit);
        s.enabled = IsDlgItemChecked(dialog, I::Enabled) == BST_CHECKED;
        s.restrict = IsDlgItemChecked(dialog, I::Restrict) == BST_CHECKED;
        s.modeFlag = IsDlgItemChecked(dialog, I::ModeOn) == BST_CHECKED;
        EndDialogWithResult(dialog, IDOK);
        return 1;
    case IDCANCEL:
        // Puts the options' entries back as they were when the dialog opened; the settings in run
        // stay unread.
        std::copy(run.snapshot.begin(), run.snapshot.end(), WordExtensionEntries());
        EndDialogWithResult(dialog, IDCANCEL);
        return 1;
    default:
        return 0;
    }
}

// Compares each setting a control can change, and leaves out changed.
bool SameSettings(const WordExtensionSettings& a, const WordExtensionSettings& b) {
    return a.enabled == b.enabled && a.restrict == b.restrict && a.modeFlag == b.modeFlag && a.vertical == b.vertical &&
           a.horizontal == b.horizontal && a.gap == b.gap && a.offset1 == b.offset1 && a.offset2 == b.offset2 &&
           a.offset3 == b.offset3 && a.offset4 == b.offset4 && a.offset5 == b.offset5 && a.thickness == b.thickness;
}

// Tag 101: four entries of three words (two alignments and a flag word whose bit 15 switches the kind's own).
int16_t* LyricAlignmentWords() {
    // A view of the live options: twelve words, which the page copies on reading and writes back
    // in OnOK.
    return reinterpret_cast<int16_t*>(GetDocOptions().caretCommands);
}
constexpr uint16_t kKindSwitch = 0x8000;

// A stored alignment as its combo entry (0: none), and back.
int AlignmentEntry(int16_t stored) {
    // Entries 1 and 2 are crossed over against the stored numbers 2 and 1, while 3 stays 3.
    return stored == 1 ? 2 : stored == 2 ? 1 : stored == 3 ? 3 : 0;
}
// Entry 2 gives 1, and so does an empty selection.
int16_t AlignmentOfEntry(int entry) {
    return entry == 1 ? 2 : entry == 3 ? 3 : 1;
}

// Three options use the field table. The alignments, radio choices, punctuation and word-extension
// settings are kept in members of their own, which ReadControls fills and OnOK writes in one
// transaction.
class SVLyricOptionsPage : public SVScvOptionPropertyPage {
public:
    SVLyricOptionsPage()
        : SVScvOptionPropertyPage(57334, 9727, 6512,
                                  {{57221, Kind::Distance32, 29, 0, 0},
                                   {kOwnPlacement, Kind::Check, kOwnPlacementTag, 0, kOwnPlacementWord},
                                   {50179, Kind::CheckBitInverted, 71, 0, 4, 1}}) {
        ReadOptions();
    }
    void ReadOptions() override {
        SVScvOptionPropertyPage::ReadOptions();
        const int16_t* w = LyricAlignmentWords();
        std::copy_n(w, alignment.size(), alignment.begin());
        choice = OptionValue(71, 0, 0);
        syllableChoice = OptionValue(72, 1, 3);
        const ScvUString& punctuation = GetDocOptions().lyricPunctuation;
        // With no punctuation of its own the document shows the built-in text. shownText keeps
        // what was shown, so that OnOK can tell an edit from the default.
        shownText = punctuation.IsEmpty() ? ScvUString::FromStringId(kDefaultPunctuation) : punctuation;
        text = shownText;
        wordExtension = ReadWordExtensionSettings();
    }
    void ShowOptions() override {
        SVScvOptionPropertyPage::ShowOptions();
        // Box k belongs to kind k + 1, whose flag word is the third of its entry: words 5, 8 and
        // 11.
        for (size_t k = 0; k < kKindChecks.size(); ++k)
            SetItemCheck(kKindChecks[k], (static_cast<uint16_t>(alignment[(k + 1) * 3 + 2]) & kKindSwitch)
                                             ? BST_CHECKED
                                             : BST_UNCHECKED);
        for (size_t k = 0; k < kCombos.size(); ++k) {
            // The combo is emptied before it is filled, so showing the page again does not double
            // its entries.
            const int combo = kCombos[k];
            ::SendDlgItemMessageW(m_hWnd, combo, CB_RESETCONTENT, 0, 0);
            FillComboFromResource(m_hWnd, combo, kAlignmentList);
            SetDlgComboSelection(m_hWnd, combo, AlignmentEntry(alignment[ComboWord(k)]));
        }
        // The clamp protects the array index from a stored choice outside 0 to 2.
        CheckRadioGroup(kChoices[0], kChoices[2], kChoiceItem[std::clamp(choice, 0, 2)]);
        CheckRadioGroup(kSyllableOn, kSyllableOff, syllableChoice == 1 ? kSyllableOn : kSyllableOff);
        SetItemTextW(kText, text.GetText());
        Enable();
    }
    void ReadControls() override {
        SVScvOptionPropertyPage::ReadControls();
        for (size_t k = 0; k < kKindChecks.size(); ++k) {
            auto& word = alignment[(k + 1) * 3 + 2];
            // Changes bit 15 alone: a word of 0x0003 becomes 0x8003 when checked and returns to
            // 0x0003 when cleared.
            word = static_cast<int16_t>(IsItemChecked(kKindChecks[k]) ? word | kKindSwitch
                                                                      : static_cast<uint16_t>(word) & ~kKindSwitch);
        }
        for (size_t k = 0; k < kCombos.size(); ++k)
            alignment[ComboWord(k)] = AlignmentOfEntry(GetDlgComboSelection(m_hWnd, kCombos[k]));
        choice = CheckedChoice();
        syllableChoice = IsItemChecked(kSyllableOn) ? 1 : 0;
        // Room for 255 characters and the closing zero.
        WCHAR buffer[256] = {};
        GetItemTextW(kText, buffer, 256);
        text = buffer;
    }
    void OnOK() override {
        if (!changed)
            return;
        SaveDocumentOptions();
        StartEditTransaction(static_cast<int32_t>(captionId));
        // Read before WriteOptions replaces it; the lyric update below needs to know whether it
        // changed.
        const int ownPlacementBefore = OptionValue(kOwnPlacementTag, 0, kOwnPlacementWord);
        std::copy(alignment.begin(), alignment.end(), LyricAlignmentWords());
        SVScvOptionPropertyPage::WriteOptions();
        WriteOptionWord(71, 0, 0, choice);
        WriteOptionWord(72, 1, 3, syllableChoice);
        // The punctuation is kept only when it was edited: the shown default stays the built-in one.
        if (text != shownText)
            GetDocOptions().lyricPunctuation = text;
        // Sets wordExtension.changed, so it must precede the lyric update that uses it. That
        // update runs before the transaction ends, so its work falls within the same edit.
        ApplyWordExtensionSettings(wordExtension);
        SaveDocumentOptions();
        // The placed lyrics follow, when the automatic lyric update is on.
        UpdateLyricsAfterEdit(wordExtension.changed,
                              OptionValue(kOwnPlacementTag, 0, kOwnPlacementWord) != ownPlacementBefore, 0, false);
        EndEditTransaction(false, true);
        changed = false;
    }
    bool HandleCommand(int id, int code) override {
        if (code == CBN_SELCHANGE && std::find(kCombos.begin(), kCombos.end(), id) != kCombos.end()) {
            NoteChange();
            return true;
        }
        if (code == EN_CHANGE && id == kText) {
            NoteChange();
            return true;
        }
        if (code != BN_CLICKED)
            return false;
        if (id == kChoices[0] || id == kChoices[1] || id == kChoices[2]) {
            // choice still holds the value from the last read, so clicking the button already in
            // force is no change.
            if (CheckedChoice() != choice)
                NoteChange();
            return true;
        }
        if (id == kSyllableOn || id == kSyllableOff) {
            if ((IsItemChecked(kSyllableOn) ? 1 : 0) != syllableChoice)
                NoteChange();
            return true;
        }
        if (id == kOwnPlacement) {
            Enable();
            NoteChange();
            return true;
        }
        if (std::find(kKindChecks.begin(), kKindChecks.end(), id) != kKindChecks.end()) {
            NoteChange();
            return true;
        }
        if (id == kWordExtensionButton) {
            // The dialog gets a copy, and cancelling it leaves the page's settings untouched.
            WordExtensionRun run{wordExtension, {}};
            const int answer = RunModalDialog(WordExtensionItem::kTemplate, WordExtensionCallback, m_hWnd, &run,
                                              AfxGetResourceHandle());
            if (answer == IDOK || answer == IDYES) {
                // Compared before the assignment below makes the two equal. OK without an edit
                // therefore notes no change.
                const bool differs = !SameSettings(run.settings, wordExtension);
                wordExtension = run.settings;
                if (differs)
                    NoteChange();
            }
            return true;
        }
        return false;
    }

private:
    // The option of the lyrics' own placement (49:5), whose change the placed lyrics follow.
    static constexpr int kOwnPlacementTag = 49, kOwnPlacementWord = 5;
    static constexpr int kOwnPlacement = 57222, kText = 50180, kSyllableOn = 50182, kSyllableOff = 50183,
                         kWordExtensionButton = 57330;
    static constexpr UINT kAlignmentList = 1109, kDefaultPunctuation = 8529;
    // The kinds' switches (verse, chorus, section).
    static constexpr std::array<int, 3> kKindChecks = {57233, 57225, 57223};
    // Words 0 and 1 of kinds 1, 2, 3, then of entry 0.
    static constexpr std::array<int, 8> kCombos = {57231, 57232, 57224, 57226, 57229, 57230, 57227, 57228};
    static constexpr std::array<int, 3> kChoices = {57216, 57217, 57218};
    // Indexed by the stored choice, which does not follow the order of the ids: choice 1 is 57218
    // and choice 2 is 57217.
    static constexpr std::array<int, 3> kChoiceItem = {57216, 57218, 57217};

    // The first six combos take two words each of entries 1 to 3, the last two those of entry 0.
    // So k = 3 gives entry 2 and word 7, and k = 6 gives word 0.
    static size_t ComboWord(size_t k) {
        const size_t entry = k < 6 ? k / 2 + 1 : 0;
        return entry * 3 + k % 2;
    }
    // Falls back on the stored choice when no button is checked, so reading the page cannot lose
    // it.
    int32_t CheckedChoice() {
        for (int c = 0; c < 3; ++c)
            if (IsItemChecked(kChoiceItem[static_cast<size_t>(c)]))
                return c;
        return choice;
    }
    // The five ids are consecutive and include the three radio choices, so these can be used only
    // with the placement box checked.
    void Enable() {
        const bool on = IsItemChecked(kOwnPlacement);
        for (int id = 57216; id <= 57220; ++id)
            EnableItem(id, on);
    }

    // Four entries of three words, with entry 0 first and then the three kinds.
    std::array<int16_t, 12> alignment{};
    int32_t choice = 0, syllableChoice = 0;
    ScvUString text, shownText;
    WordExtensionSettings wordExtension;
};

} // namespace

// The order of the classes is the order in which the pages join the list.
void AddLayerLineLyricPages(std::vector<OptionPage>& pages) {
    AddOptionPages<SVLayerOptionsPage, SVLinesAndCurves, SVLyricOptionsPage>(pages);
}
