// The option pages of accidentals, alternate notation, augmentation dots and beams.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Options/BeamSample.h"
#include "Scv/Options/DocumentOptionPages.h"
#include "Scv/Views/PreviewPaint.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <array>

namespace {

using Kind = OptionFieldKind;

// The combo selections the pages keep for the program run.
int accidentalSymbol = 1;
int altNotationSymbol = 1;
int dotSymbol = 1;

class SVAccidentalsPage : public SVScvOptionPropertyPage {
public:
    // The numbers after a row's kind are the address of its option word: the row of
    // kOffsetsFromZero holds 36, 0, 0, the same three that WriteOptions passes to ReadOptionWord.
    // The two must be changed together.
    SVAccidentalsPage()
        : SVScvOptionPropertyPage(5063, 9713, 5975,
                                  {{1269, Kind::Distance, 73, 0, 3},
                                   {1270, Kind::Distance, 73, 0, 4},
                                   {1271, Kind::Distance, 35, 0, 5},
                                   {13, Kind::Number, 35, 0, 3},
                                   {14, Kind::NegatedDistance, 55, 2, 2},
                                   {kOffsetsFromZero, Kind::Check, 36, 0, 0}}) {
        AddSymbolChoice({16,
                         17,
                         4105,
                         19,
                         {{20, 0, 5},
                          {21, 0, 0},
                          {21, 0, 1},
                          {21, 0, 3},
                          {21, 0, 2},
                          {52, 0, 0},
                          {52, 0, 1},
                          {52, 0, 2},
                          {52, 0, 4},
                          {52, 0, 3}},
                         &accidentalSymbol});
        // Called in the constructor's body, after the base has its rows and the symbol choice is
        // added. The base constructor could not do this for a derived page, because a virtual call
        // made there does not reach the derived override.
        ReadOptions();
    }

    // A change of the start of accidental offsets clears the offsets the notes' accidentals keep, when the user
    // agrees; the option keeps its value otherwise.
    void WriteOptions() override {
        // The stored word has to be fetched before the base class writes, since afterwards the old
        // state is gone and no change could be seen.
        int32_t stored = 0;
        ReadOptionWord(36, 0, 0, stored);
        int32_t& wanted = Value(kOffsetsFromZero);
        // Both sides are compared as truth values, so a stored 2 and a wanted 1 count as no
        // change. The question comes up for a change in either direction. With 1 stored, 0 wanted
        // and the answer No, wanted goes back to 1 before the base class writes.
        if ((wanted != 0) != (stored != 0) && !ClearAccidentalOffsets())
            wanted = stored != 0;
        SVScvOptionPropertyPage::WriteOptions();
    }

private:
    static constexpr int kOffsetsFromZero = 1272;
    static constexpr UINT kClearOffsetsQuestion = 7421;

    // Walks the AcciAlter records of the document and zeroes both offsets of each. The user is
    // asked once, at the first record that has an offset, so a refusal returns false with nothing
    // altered, and a document without offsets gives true with no question.
    bool ClearAccidentalOffsets() {
        bool asked = false;
        eDetailKey key;
        while (NextDetailInci(key, DetailTag::AcciAlter)) {
            // One ACCIALTER fills two incis and is loaded from the even one; an odd inci is the
            // second half of a record already handled.
            if (key.inci % 2 != 0)
                continue;
            ACCIALTER alter;
            const auto c1 = static_cast<uint16_t>(key.cmper1), c2 = static_cast<uint16_t>(key.cmper2);
            // A result other than 2 means that the pair is incomplete, and such a record is left
            // as it is.
            if (LoadDetailIncis(DetailTag::AcciAlter, c1, c2, key.inci, 2, &alter) != 2 ||
                (alter.vertPos == 0 && alter.horizPos == 0))
                continue;
            if (!asked) {
                if (AlertBox(m_hWnd, MB_YESNO | MB_ICONWARNING, kClearOffsetsQuestion) != IDYES)
                    return false;
                asked = true;
            }
            alter.vertPos = alter.horizPos = 0;
            // A record may hold more than the offsets. It is deleted only if nothing but defaults
            // remains, otherwise it is saved back with its other data.
            if (alter.IsDefault()) {
                // For example, deleting incis 2 and 3 brings the next pair down to 2 and 3; with
                // the key set back to 1, the next step finds inci 2 again instead of passing over
                // that pair.
                DeleteDetailIncis(DetailTag::AcciAlter, c1, c2, key.inci, 2);
                // The walk goes on with the record that moved into its place.
                key.inci = static_cast<int16_t>(key.inci - 1);
            } else {
                SaveDetailIncis(DetailTag::AcciAlter, c1, c2, key.inci, 2, &alter);
            }
        }
        return true;
    }
};

class SVAltNotOptionsPage : public SVScvOptionPropertyPage {
public:
    SVAltNotOptionsPage()
        : SVScvOptionPropertyPage(6062, 9690, 5973,
                                  {{1001, Kind::Distance, 60, 0, 5},
                                   {1002, Kind::Distance, 57, 0, 3},
                                   {1003, Kind::Distance, 57, 0, 5},
                                   {1004, Kind::Distance, 57, 0, 4},
                                   {1005, Kind::Distance, 36, 0, 1},
                                   {1006, Kind::Distance, 36, 0, 2},
                                   {1007, Kind::Distance, 36, 0, 3}}) {
        AddSymbolChoice({1009,
                         1008,
                         4153,
                         20,
                         {{56, 0, 0}, {56, 0, 1}, {56, 0, 2}, {56, 0, 3}, {56, 0, 4}, {57, 0, 0}, {57, 0, 1}},
                         &altNotationSymbol});
        ReadOptions();
    }
};

class SVAugDotOptionsPage : public SVScvOptionPropertyPage {
public:
    SVAugDotOptionsPage()
        : SVScvOptionPropertyPage(6063, 9691, 5974,
                                  {{1010, Kind::Distance, 82, 0, 0},
                                   {1011, Kind::Distance, 35, 0, 1},
                                   {1012, Kind::Distance, 82, 0, 1},
                                   {1013, Kind::Distance, 35, 0, 0},
                                   {1014, Kind::Check, 41, 0, 0}}) {
        AddSymbolChoice({0, 1015, 0, 25, {{21, 0, 4}}, &dotSymbol});
        ReadOptions();
    }
};

// The beaming choices of combo 1019, by its items.
constexpr std::array<int32_t, 4> kBeamingValues = {0, 2, 3, 1};

// Each picture window of the Beams page paints the sample of its number.
constexpr int16_t kBeamSampleZoom = 100;
// Each picture window is given the address of its number, so the numbers need storage that
// outlives the page. Window 32, the third picture, gets the address of entry 2.
const std::array<int, kBeamSamples> kBeamSampleNumbers = [] {
    std::array<int, kBeamSamples> numbers{};
    for (int i = 0; i < kBeamSamples; ++i)
        numbers[static_cast<size_t>(i)] = i;
    return numbers;
}();

// The user data points to the sample number. Messages other than WM_PAINT, and a window without a
// number, take the system's default handling.
int BeamSampleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    const auto* picture = static_cast<const int*>(userData);
    if (message != WM_PAINT || !picture)
        return static_cast<int>(DefWindowProcW(window, message, wParam, lParam));
    PaintPreviewWindow(window, kBeamSampleZoom,
                       [&](const RECT& client) { DrawBeamSample(client, *picture, kBeamSampleZoom); });
    return 0;
}

class SVBeamOptionsPage : public SVScvOptionPropertyPage {
public:
    // The eight check rows share the word 55, 0, 1, each with its own bit as the last number; 1021
    // shows its bit inverted. Combo 1019 has no row, because its items do not follow the order of
    // the stored values; the overrides below carry that choice through each step in the member
    // beaming.
    SVBeamOptionsPage()
        : SVScvOptionPropertyPage(6064, 9693, 5524,
                                  {{1016, Kind::CheckBit, 55, 0, 1, 8},
                                   {1017, Kind::CheckBit, 55, 0, 1, 2},
                                   {1018, Kind::CheckBit, 55, 0, 1, 16},
                                   {1020, Kind::CheckBit, 55, 0, 1, 128},
                                   {1021, Kind::CheckBitInverted, 55, 0, 1, 32},
                                   {1022, Kind::CheckBit, 55, 0, 1, 1},
                                   {1023, Kind::CheckBit, 55, 0, 1, 256},
                                   {1024, Kind::CheckBit, 55, 0, 1, 64},
                                   {1025, Kind::HiRes32, 76, 0, 4},
                                   {1026, Kind::Distance, 17, 0, 3},
                                   {1027, Kind::Distance, 34, 0, 1},
                                   {1028, Kind::Distance, 34, 0, 0},
                                   {1029, Kind::Distance, 34, 0, 2}}) {
        ReadOptions();
    }
    BOOL OnInitDialog() override {
        SVScvOptionPropertyPage::OnInitDialog();
        HWND page = m_hWnd;
        // The base class has run first. The const_cast only fits the user-data parameter:
        // BeamSampleProc reads the number as const and does not write it.
        for (int p = 0; p < kPictures; ++p)
            ReplaceDlgItemWithDispWindow(&page, kFirstPicture + p, BeamSampleProc,
                                         const_cast<int*>(&kBeamSampleNumbers[static_cast<size_t>(p)]));
        return TRUE;
    }

    void ReadOptions() override {
        SVScvOptionPropertyPage::ReadOptions();
        ReadOptionWord(55, 0, 0, beaming);
    }
    void ShowOptions() override {
        SVScvOptionPropertyPage::ShowOptions();
        // Filled only while empty, so that showing the options again does not add the strings
        // twice.
        if (GetComboCount(m_hWnd, kBeamingCombo) == 0)
            FillComboFromStringTable(m_hWnd, kBeamingCombo, kBeamingFirstString);
        // Items count from 1. A stored 3 is at index 2 of kBeamingValues and selects item 3; a
        // value not in the table leaves item 0.
        int item = 0;
        for (size_t i = 0; i < kBeamingValues.size(); ++i)
            if (kBeamingValues[i] == beaming)
                item = static_cast<int>(i) + 1;
        SetDlgComboSelection(m_hWnd, kBeamingCombo, item);
        // Both calls read the check boxes, so they must follow the base class's ShowOptions.
        Enable();
        ShowPicture();
    }
    void ReadControls() override {
        SVScvOptionPropertyPage::ReadControls();
        beaming = SelectedBeaming();
    }
    void WriteOptions() override {
        SVScvOptionPropertyPage::WriteOptions();
        WriteOptionWord(55, 0, 0, beaming);
    }
    bool HandleCommand(int id, int code) override {
        if (id == kBeamingCombo && code == CBN_SELCHANGE) {
            // Picking the item already in force is no change. The member itself is updated later,
            // in ReadControls.
            if (SelectedBeaming() != beaming)
                NoteChange();
            return true;
        }
        if (code != BN_CLICKED)
            return false;
        if (id == kFlattenBeams)
            Enable();
        else if (id >= kFirstPictureBox && id <= kLastPictureBox)
            ShowPicture();
        else
            return false;
        NoteChange();
        return true;
    }

private:
    static constexpr int kBeamingCombo = 1019, kFlattenBeams = 1016;
    static constexpr UINT kBeamingFirstString = 4038;
    static constexpr int kFirstPictureBox = 1020, kLastPictureBox = 1024;
    static constexpr int kFirstPicture = 30, kPictures = kBeamSamples;

    // The reverse of the search in ShowOptions: item 4 gives 1, and a selection outside the table
    // gives 0, which is also the value of item 1.
    int32_t SelectedBeaming() {
        const int item = GetDlgComboSelection(m_hWnd, kBeamingCombo);
        return item >= 1 && item <= static_cast<int>(kBeamingValues.size()) ? kBeamingValues[item - 1] : 0;
    }
    void Enable() {
        // Boxes 1017 and 1018 can be used only while 1016 is checked; their own check marks are
        // left alone.
        const bool flatten = IsItemChecked(kFlattenBeams);
        EnableItem(1017, flatten);
        EnableItem(1018, flatten);
    }
    // The five boxes from 1020 to 1024 are read as binary digits, the first worth 1 and the last
    // 16. With 1020 and 1022 checked, the window shown is 30 + 1 + 4 = 35. All five give 61, so
    // each combination has a picture only if kBeamSamples is at least 32.
    void ShowPicture() {
        int shown = kFirstPicture;
        for (int k = 0; k <= kLastPictureBox - kFirstPictureBox; ++k)
            if (IsItemChecked(kFirstPictureBox + k))
                shown += 1 << k;
        for (int p = kFirstPicture; p < kFirstPicture + kPictures; ++p)
            ShowItem(p, p == shown);
    }

    // The stored beaming value, not the combo's item number.
    int32_t beaming = 0;
};

} // namespace

// The page classes are local to this file, so a new page here reaches the dialog only through this
// list.
void AddAccidentalBeamPages(std::vector<OptionPage>& pages) {
    AddOptionPages<SVAccidentalsPage, SVAltNotOptionsPage, SVAugDotOptionsPage, SVBeamOptionsPage>(pages);
}
