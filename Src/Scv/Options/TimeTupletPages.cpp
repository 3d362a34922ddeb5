// The option pages of time signatures and tuplets.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Options/DocumentOptionPages.h"
#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Kind = OptionFieldKind;

// Both plus-sign choices hold a pointer to this variable, so it has to outlive the page.
int noSelection = 1;

// A music character whose 16-bit copy is option T/i:W.
struct CharacterSlot {
    int16_t tag, inci, word;
};

// Looks the character up by its option address in the music character table. An address the table
// does not know reads as 0, which cannot be told from a stored 0.
int32_t ReadCharacter(const CharacterSlot& s) {
    const int index = FindMusicCharacterSlot(s.tag, s.inci, s.word);
    return index >= 0 ? GetMusicCharacters()[index] : 0;
}

// The counterpart of ReadCharacter. An address without a slot is passed over and nothing is
// stored.
void WriteCharacter(const CharacterSlot& s, int32_t character) {
    const int index = FindMusicCharacterSlot(s.tag, s.inci, s.word);
    if (index >= 0)
        GetMusicCharacters()[index] = character;
}

// The base class handles the plain fields by table and the plus signs as symbol choices. The four
// characters of kShown are handled here: loaded into characters, shown in edit controls, read
// back, and written through their slots.
class SVTimeSignature : public SVScvOptionPropertyPage {
public:
    SVTimeSignature()
        : SVScvOptionPropertyPage(6088, 9722, 5231,
                                  {{5, Kind::Check, 33, 0, 2},
                                   {8, Kind::Check, 33, 0, 3},
                                   {16, Kind::Distance, 32, 0, 3},
                                   {50030, Kind::Distance, 32, 1, 3},
                                   {17, Kind::Distance, 32, 0, 4},
                                   {50031, Kind::Distance, 32, 1, 4},
                                   {18, Kind::Distance, 81, 0, 0},
                                   {50033, Kind::Distance, 32, 1, 1},
                                   {14, Kind::Distance, 32, 0, 5},
                                   {50034, Kind::Distance, 32, 1, 0},
                                   {12, Kind::Distance, 81, 0, 1},
                                   {50032, Kind::Distance, 32, 1, 2},
                                   {22, Kind::Number, 37, 0, 1},
                                   {13, Kind::CheckBit, 58, 0, 3, 0x2}}) {
        // The plus signs are chosen by their buttons only.
        AddSymbolChoice({0, 1333, 0, 26, {{56, 0, 5}}, &noSelection});
        AddSymbolChoice({0, 50035, 0, 44, {{32, 1, 5}}, &noSelection});
        // Comes last, when both symbol choices have been added to the page.
        ReadOptions();
    }
    void ReadOptions() override {
        SVScvOptionPropertyPage::ReadOptions();
        // characters and kShown run in parallel: entry k of one belongs to entry k of the other in
        // all four transfers.
        for (size_t k = 0; k < kShown.size(); ++k)
            characters[k] = ReadCharacter(kShown[k].slot);
    }
    void ShowOptions() override {
        SVScvOptionPropertyPage::ShowOptions();
        for (size_t k = 0; k < kShown.size(); ++k)
            SetItemChar(kShown[k].control, static_cast<uint32_t>(characters[k]));
    }
    void ReadControls() override {
        SVScvOptionPropertyPage::ReadControls();
        for (size_t k = 0; k < kShown.size(); ++k)
            characters[k] = static_cast<int32_t>(GetItemChar(kShown[k].control));
    }
    void WriteOptions() override {
        SVScvOptionPropertyPage::WriteOptions();
        for (size_t k = 0; k < kShown.size(); ++k)
            WriteCharacter(kShown[k].slot, characters[k]);
    }
    // Matches a command against both controls of each row. The plus-sign buttons 1333 and 50035
    // are not in kShown, so for them the result is false.
    bool HandleCommand(int id, int code) override {
        for (const Shown& shown : kShown) {
            if (id == shown.control && code == EN_CHANGE) {
                NoteChange();
                return true;
            }
            if (id == shown.button && code == BN_CLICKED) {
                // Taken from the control, so the dialog starts at a character typed but not yet
                // read into characters.
                int32_t chosen = static_cast<int32_t>(GetItemChar(shown.control));
                const int32_t before = chosen;
                MENSORFONT font;
                // The dialog shows the symbols in the font the row names. Where there are no font
                // settings, the default-constructed font is used.
                if (const FontOptionsBlock* settings = GetMusicFontSettings())
                    font = settings->fonts[shown.fontKind];
                // Cancelling, or choosing the same character, leaves the page unmarked. A new one
                // goes to the control and reaches characters with the next ReadControls.
                if (RunSymbolSelectDialog(m_hWnd, chosen, font) && chosen != before) {
                    SetItemChar(shown.control, static_cast<uint32_t>(chosen));
                    NoteChange();
                }
                return true;
            }
        }
        return false;
    }

private:
    struct Shown {
        int control, button, fontKind;
        CharacterSlot slot;
    };
    // The position in this table is also the index into characters. The two rows of option 33 use
    // font entry 3, the two of option 32 use entry 43.
    static constexpr std::array<Shown, 4> kShown = {{{6, 7, 3, {33, 0, 4}},
                                                     {9, 10, 3, {33, 0, 5}},
                                                     {50026, 50027, 43, {32, 2, 0}},
                                                     {50028, 50029, 43, {32, 2, 1}}}};
    std::array<int32_t, 4> characters{};
};

namespace TupletBit {
// Fields of the main flag word, words[9]: the number in bits 0 to 3, the shape in bits 4 to 6, the
// placement in bits 12 and 13, the bracket in bit 15.
constexpr uint16_t NumberMask = 0x000F, PlacementMask = 0x3000, ShapeMask = 0x0070, Bracket = 0x8000;
// This bit belongs to the second flag word, words[4]. In the main word the same bit is part of
// ShapeMask, so the two words must not be mixed up.
constexpr uint16_t FullBracket = 0x10;
} // namespace TupletBit

constexpr int kTupletWords = 15;
// Entry 9 is the main flag word. 0x6711 means number 1, shape 1, placement 2 and no bracket, with
// the box bits 0x100, 0x200, 0x400 and 0x4000 set.
constexpr int16_t kTupletPreset[kTupletWords] = {0, 0, 0, 0, 12, 0, 24, 0, 0, 0x6711, -12, 0, -12, 0, 0};
// The largest angle in tenths, which the field shows as 90.
constexpr int kMostTenths = 900;
constexpr UINT kAngleMessage = 7108;

// Edits a copy of the document's 15 tuplet words and an angle kept in tenths. ReadControls
// rebuilds the words from the controls, while the angle is read and checked in OnKillActive, which
// can refuse to let the page go.
class SVTupletDefPage : public SVScvOptionPropertyPage {
public:
    SVTupletDefPage()
        : SVScvOptionPropertyPage(
              6082, 9720, 5372,
              {{1290, Kind::Distance, 28, 0, 4}, {1291, Kind::Distance, 28, 0, 5}, {1292, Kind::HiRes, 83, 0, 0}}) {
        std::copy(std::begin(kTupletPreset), std::end(kTupletPreset), words.begin());
        ReadOptions();
    }
    void ReadOptions() override {
        SVScvOptionPropertyPage::ReadOptions();
        std::copy_n(GetDocOptions().defaultTuplet, kTupletWords, words.begin());
        ReadOptionWord(37, 0, 5, angle);
    }
    void ShowOptions() override {
        SVScvOptionPropertyPage::ShowOptions();
        for (auto [combo, list] : {std::pair{11, 1056u}, std::pair{12, 1061u}, std::pair{13, 1062u}})
            if (GetComboCount(m_hWnd, combo) == 0)
                FillComboFromResource(m_hWnd, combo, list);
        SetDlgComboSelection(m_hWnd, 11, NumberEntry());
        SetDlgComboSelection(m_hWnd, 12, PlacementEntry());
        SetDlgComboSelection(m_hWnd, 13, ShapeEntry());
        const uint16_t main = Main(), second = Second();
        for (const BitBox& box : kMainBoxes)
            SetItemCheck(box.control, main & box.bit ? BST_CHECKED : BST_UNCHECKED);
        for (const BitBox& box : kSecondBoxes)
            SetItemCheck(box.control, second & box.bit ? BST_CHECKED : BST_UNCHECKED);
        // Two bits in two words make three choices: no bracket bit gives 1380, both bits give
        // 1381, the bracket bit alone gives 1382. Without the bracket bit the other one is
        // ignored.
        const int radio = !(main & TupletBit::Bracket) ? 1380 : (second & TupletBit::FullBracket) ? 1381 : 1382;
        CheckRadioGroup(1380, 1382, radio);
        // Words 10 and 12 are stored with the opposite sign, so the preset's -12 appears as 12.
        for (const Distance& d : kDistances)
            SetItemUnits16(d.control, static_cast<int16_t>(d.negated ? -words[d.word] : words[d.word]),
                           MeasurementUnit::Current);
        // Tenths to a decimal number: 455 appears as 45.5.
        SetItemDouble(kAngle, angle / 10.0, 1);
    }
    void ReadControls() override {
        SVScvOptionPropertyPage::ReadControls();
        // Leaves an unedited page's words exactly as loaded. Reading them back could alter them: a
        // number value of 7 shows as entry 1 and would return as 0.
        if (!changed)
            return;
        uint16_t main = Main(), second = Second();
        const int number = GetDlgComboSelection(m_hWnd, 11), placement = GetDlgComboSelection(m_hWnd, 12),
                  shape = GetDlgComboSelection(m_hWnd, 13);
        // Entries count from 1 and the stored values from 0. A combo without a selection leaves
        // its bits alone.
        if (number >= 1)
            main = static_cast<uint16_t>((main & ~TupletBit::NumberMask) | (number - 1));
        // The third entry gives (3 - 1) << 12, which is 0x2000, inside PlacementMask.
        if (placement >= 1)
            main = static_cast<uint16_t>((main & ~TupletBit::PlacementMask) | (placement - 1) << 12);
        if (shape >= 1)
            main = static_cast<uint16_t>((main & ~TupletBit::ShapeMask) | (shape - 1) << 4);
        for (const BitBox& box : kMainBoxes)
            main = IsItemChecked(box.control) ? main | box.bit : main & static_cast<uint16_t>(~box.bit);
        for (const BitBox& box : kSecondBoxes)
            second = IsItemChecked(box.control) ? second | box.bit : second & static_cast<uint16_t>(~box.bit);
        // The reverse of the choice made in ShowOptions. If none of the three buttons is checked,
        // both bits stay as they were.
        if (IsItemChecked(1380)) {
            main &= static_cast<uint16_t>(~TupletBit::Bracket);
            second &= static_cast<uint16_t>(~TupletBit::FullBracket);
        } else if (IsItemChecked(1382)) {
            main |= TupletBit::Bracket;
            second &= static_cast<uint16_t>(~TupletBit::FullBracket);
        } else if (IsItemChecked(1381)) {
            main |= TupletBit::Bracket;
            second |= TupletBit::FullBracket;
        }
        // With the bracket bit set the stored word is negative, and Main() turns it back into an
        // unsigned value.
        words[9] = static_cast<int16_t>(main);
        words[4] = static_cast<int16_t>(second);
        for (const Distance& d : kDistances) {
            const int16_t shown = GetItemUnits16(d.control, MeasurementUnit::Current);
            words[d.word] = static_cast<int16_t>(d.negated ? -shown : shown);
        }
    }
    // MFC calls this when the page is about to lose focus to another page or the sheet is being
    // accepted. Returning FALSE keeps the page in front.
    BOOL OnKillActive() override {
        // Taken before the controls are read, so the test below goes by the state on entry.
        const bool wasChanged = changed;
        ReadControls();
        // Cleared for leaving the page, and set again further down if the angle is refused and the
        // page stays.
        live = false;
        if (!wasChanged)
            return TRUE;
        // Rounding to six decimals first removes the binary error of the multiplication. A product
        // of 454.49999999 counts as 454.5 before it is rounded to whole tenths.
        const double tenths = std::round(GetItemDouble(kAngle) * 10 * 1e6) / 1e6;
        const int32_t value = RoundHalfAway(tenths);
        // An entry of 95 gives 950 tenths and is refused. The angle becomes 900, the field shows
        // 90 and takes the focus, so a second attempt to leave succeeds.
        if (value < 0 || value > kMostTenths) {
            AlertBox(m_hWnd, MB_OK | MB_ICONEXCLAMATION, kAngleMessage);
            angle = std::clamp(value, 0, kMostTenths);
            SetItemDouble(kAngle, angle / 10.0, 6);
            FocusItem(kAngle);
            live = true;
            return FALSE;
        }
        angle = value;
        return TRUE;
    }
    void WriteOptions() override {
        SVScvOptionPropertyPage::WriteOptions();
        std::copy(words.begin(), words.end(), GetDocOptions().defaultTuplet);
        WriteOptionWord(37, 0, 5, angle);
    }
    bool ClearsChangeOnWrite() const override { return false; }
    bool HandleCommand(int id, int code) override {
        if (code == CBN_SELCHANGE && (id == 11 || id == 12 || id == 13)) {
            // The entry is worked out from words, which change in ReadControls and not at the
            // selection, so the comparison is with the last values read.
            const int shown = id == 11 ? NumberEntry() : id == 12 ? PlacementEntry() : ShapeEntry();
            if (GetDlgComboSelection(m_hWnd, id) != shown)
                NoteChange();
            return true;
        }
        // Any edit or button click marks the page, whichever control it came from, the base
        // class's fields among them.
        if (code == EN_CHANGE || code == BN_CLICKED) {
            NoteChange();
            return true;
        }
        return false;
    }

private:
    struct BitBox {
        int control;
        uint16_t bit;
    };
    struct Distance {
        int control;
        int word;
        bool negated;
    };
    static constexpr int kAngle = 1379;
    // With the number, shape, placement and bracket fields, these six bits fill the 16-bit word
    // without overlap. ReadControls can therefore update the parts in any order.
    static constexpr std::array<BitBox, 6> kMainBoxes = {
        {{15, 0x200}, {17, 0x80}, {14, 0x800}, {16, 0x100}, {18, 0x400}, {1357, 0x4000}}};
    // The low four bits of words[4]. FullBracket is the next bit up and is set by the radio
    // buttons, and the bits above it are kept.
    static constexpr std::array<BitBox, 4> kSecondBoxes = {{{1358, 0x1}, {1360, 0x2}, {1359, 0x4}, {1378, 0x8}}};
    // Covers words 5 to 8 and 10 to 14, since 4 and 9 hold flags. Words 0 to 3 have no control and
    // are written back as they were read.
    static constexpr std::array<Distance, 9> kDistances = {{{23, 5, false},
                                                            {25, 6, false},
                                                            {28, 7, false},
                                                            {30, 8, false},
                                                            {32, 10, true},
                                                            {36, 11, false},
                                                            {34, 12, true},
                                                            {38, 13, false},
                                                            {40, 14, false}}};

    uint16_t Main() const { return static_cast<uint16_t>(words[9]); }
    uint16_t Second() const { return static_cast<uint16_t>(words[4]); }
    // Values 0 to 4 are entries 1 to 5. The field can hold up to 15, and anything above 4 shows as
    // the first entry.
    int NumberEntry() const {
        const int value = Main() & TupletBit::NumberMask;
        return value > 4 ? 1 : value + 1;
    }
    // Two bits give entries 1 to 4, so no fallback is needed here.
    int PlacementEntry() const { return ((Main() & TupletBit::PlacementMask) >> 12) + 1; }
    // Three bits can hold up to 7, and 5 to 7 show as the first entry.
    int ShapeEntry() const {
        const int value = (Main() & TupletBit::ShapeMask) >> 4;
        return value > 4 ? 1 : value + 1;
    }

    std::array<int16_t, kTupletWords> words{};
    int32_t angle = 0;
};

// The zoom presets of the View menu.
std::array<int16_t, 3> zoomPresets = {100, 200, 75};

} // namespace

// Presets are numbered from 1. Any number other than 2 or 3 gives the first one, so 0 or 9 returns
// 100 until SetZoomPreset changes it.
int16_t GetZoomPreset(int n) {
    return n == 2 || n == 3 ? zoomPresets[static_cast<size_t>(n - 1)] : zoomPresets[0];
}

// Unlike the getter, a number out of range is ignored here and does not fall back to the first
// preset.
void SetZoomPreset(int n, int16_t value) {
    if (n >= 1 && n <= 3)
        zoomPresets[static_cast<size_t>(n - 1)] = value;
}

// Hands out the two pages, whose classes are not visible outside this source.
void AddTimeTupletPages(std::vector<OptionPage>& pages) {
    AddOptionPages<SVTimeSignature, SVTupletDefPage>(pages);
}
