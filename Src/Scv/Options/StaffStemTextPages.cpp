// The option pages of staves, stems and text.

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/SymbolOptionTables.h"
#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/LocaleInfo.h"
#include "Platform/Win32/TimeFormats.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Options/DocumentOptionPages.h"
#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"
#include "Scv/ScoreDialogs/Staves/StemConnectionEditor.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>

namespace {

using Kind = OptionFieldKind;

// One-based number of the text accidental on show. It lives outside the page object, so a page
// opened later starts at the record last shown.
int shownSymbolRecord = 1;

// The base class moves the two distances by the table given to it. The on/off pair is not in that
// table, so each override here calls the base first and then handles option word 111/2:2 itself.
class SVStaffOptionsPage : public SVScvOptionPropertyPage {
public:
    SVStaffOptionsPage()
        : SVScvOptionPropertyPage(50267, 55029, 55045,
                                  {{50321, Kind::NegatedDistance, 111, 2, 0}, {50318, Kind::Distance, 111, 2, 1}}) {
        // A virtual call made in a constructor reaches this class's own override, so the base
        // values and automatic are both loaded before the page has a window.
        ReadOptions();
    }
    void ReadOptions() override {
        SVScvOptionPropertyPage::ReadOptions();
        ReadOptionWord(111, 2, 2, automatic);
    }
    void ShowOptions() override {
        SVScvOptionPropertyPage::ShowOptions();
        // Any nonzero word shows as On, and ReadControls stores On as 1, so a stored 5 comes back
        // as 1.
        CheckRadioGroup(kOn, kOff, automatic ? kOn : kOff);
    }
    void ReadControls() override {
        SVScvOptionPropertyPage::ReadControls();
        automatic = IsItemChecked(kOn) ? 1 : 0;
    }
    void WriteOptions() override {
        SVScvOptionPropertyPage::WriteOptions();
        WriteOptionWord(111, 2, 2, automatic);
    }
    bool HandleCommand(int id, int code) override {
        // The id range 50317 to 50322 also spans the distance controls 50318 and 50321. The test
        // for BN_CLICKED keeps their other notifications out of this branch.
        if (code == BN_CLICKED && id >= kOn && id <= kOff) {
            NoteChange();
            return true;
        }
        return false;
    }

private:
    static constexpr int kOn = 50317, kOff = 50322;
    int32_t automatic = 0;
};

class SVStemOptionsPage : public SVScvOptionPropertyPage {
public:
    SVStemOptionsPage()
        : SVScvOptionPropertyPage(6091, 9716, 5527,
                                  {{1309, Kind::Distance, 34, 0, 4},
                                   {1310, Kind::Distance, 34, 0, 5},
                                   {1311, Kind::Distance, 17, 0, 2},
                                   {1313, Kind::Distance, 35, 0, 2},
                                   {1312, Kind::HiRes32, 78, 0, 4},
                                   {1314, Kind::HiRes32, 79, 0, 0},
                                   {1315, Kind::CheckBitInverted, 55, 0, 1, 0x4},
                                   {1316, Kind::Check, 45, 0, 5}}) {
        ReadOptions();
    }
    void ReadControls() override {
        SVScvOptionPropertyPage::ReadControls();
        // Keeps the low 16 bits with their sign, so 70000 becomes 4464. It has to follow the base
        // call, which brings in the value from the control.
        Value(1312) = static_cast<int16_t>(Value(1312));
    }
    // The connections button opens the stem-connection table, which keeps its edits as undo steps of their own.
    bool HandleCommand(int id, int code) override {
        // Every notification of the button is claimed, but a click alone opens the table. The page
        // is not marked as changed, since its own values stay as they were.
        if (id != kConnectionsButton)
            return false;
        if (code == BN_CLICKED) {
            // A local index, so the table opens at entry 0 each time and the entry last chosen is
            // forgotten.
            int index = 0;
            RunStemConnectionSelectDialog(m_hWnd, index);
        }
        return true;
    }

private:
    static constexpr int kConnectionsButton = 1319;
};

// The program's default table of the five text accidentals.
const InsertSymbolEntry* DefaultSymbolRecords() {
    // Built on the first call and kept until the program ends, so the pointer returned below stays
    // valid for callers that hold it.
    static const DOCOPTIONBLOCK defaults;
    return reinterpret_cast<const InsertSymbolEntry*>(defaults.textAccidentals);
}

// Views the raw bytes of the document's options as records. Writes through the pointer land in the
// document at once, which is why the page edits a copy and comes here just to load and to store.
InsertSymbolEntry* SymbolRecords() {
    // Stops the build if the raw field and the table differ in size, since the copies below move
    // kInsertSymbolEntries records without a check of their own.
    static_assert(sizeof(DOCOPTIONBLOCK::textAccidentals) == kInsertSymbolBytes);
    return reinterpret_cast<InsertSymbolEntry*>(GetDocOptions().textAccidentals);
}

// Joins two words, the high half first. The casts to uint16_t stop a negative low word from
// spreading its sign over the high half: words 1 and -1 give 0x0001FFFF, or 131071.
int32_t FirstValue(const InsertSymbolEntry& r) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(r.values[0])) << 16 |
                                static_cast<uint16_t>(r.values[1]));
}
int32_t SecondValue(const InsertSymbolEntry& r) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(r.values[2])) << 16 |
                                static_cast<uint16_t>(r.values[3]));
}
// The reverse of FirstValue and SecondValue, with the high half in w[0]. The value -2 is stored as
// the words -1 and -2, and joining them gives -2 again.
void SetPair(int16_t* w, int32_t value) {
    w[0] = static_cast<int16_t>(static_cast<uint32_t>(value) >> 16);
    w[1] = static_cast<int16_t>(value & 0xFFFF);
}

// Compares whole records byte by byte, so the font, the values and the character all have to
// agree.
bool SameRecord(const InsertSymbolEntry& a, const InsertSymbolEntry& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Works on its own copy of the records, of which the controls show one at a time. Typed values
// stay in the controls until StoreRecord fetches them, so whatever switches, copies or compares
// records must call it first.
class SVTextOptionsPage : public SVScvOptionPropertyPage {
public:
    SVTextOptionsPage()
        : SVScvOptionPropertyPage(6090, 9717, 5526, {{1325, Kind::Number, 27, 0, 0}, {1326, Kind::Check, 19, 0, 4}}) {
        ReadOptions();
    }
    void ReadOptions() override {
        SVScvOptionPropertyPage::ReadOptions();
        std::copy_n(SymbolRecords(), kInsertSymbolEntries, records.begin());
        ReadOptionWord(19, 0, 5, dateFormat);
    }
    void ShowOptions() override {
        SVScvOptionPropertyPage::ShowOptions();
        // The page can be shown again with its list already in place, and a second fill would
        // double the entries.
        if (GetComboCount(m_hWnd, kRecordCombo) == 0)
            FillComboFromResource(m_hWnd, kRecordCombo, kRecordList);
        SetDlgComboSelection(m_hWnd, kRecordCombo, shownSymbolRecord);
        ShowRecord();
        ::SendDlgItemMessageW(m_hWnd, kDateCombo, CB_RESETCONTENT, 0, 0);
        // The date entries are samples made from today's date, so they are rebuilt at each
        // showing.
        SYSTEMTIME now{};
        GetLocalTime(&now);
        // The order gives the entries their meaning: the short date is entry 1 and stored as 0,
        // the long date is entry 2 and stored as 1.
        for (DWORD form : {static_cast<DWORD>(DATE_SHORTDATE), static_cast<DWORD>(DATE_LONGDATE)}) {
            WCHAR text[96] = {};
            GetDateFormatW(LOCALE_USER_DEFAULT, form, &now, nullptr, text, 96);
            AddComboEntry(m_hWnd, kDateCombo, text);
        }
        // A stored value other than 0 selects the long date.
        SetDlgComboSelection(m_hWnd, kDateCombo, dateFormat == 0 ? 1 : 2);
    }
    void ReadControls() override {
        SVScvOptionPropertyPage::ReadControls();
        StoreRecord();
        // A result below 1, where no entry is selected, counts as entry 1 and so stores 0, the
        // short date.
        dateFormat = std::max(GetDlgComboSelection(m_hWnd, kDateCombo), 1) - 1;
    }
    void WriteOptions() override {
        SVScvOptionPropertyPage::WriteOptions();
        // Puts the whole table into the document, including records that were edited and then
        // switched away from.
        std::copy(records.begin(), records.end(), SymbolRecords());
        WriteOptionWord(19, 0, 5, dateFormat);
    }
    bool HandleCommand(int id, int code) override {
        if (id == kRecordCombo && code == CBN_SELCHANGE) {
            const int chosen = GetDlgComboSelection(m_hWnd, kRecordCombo);
            if (chosen >= 1 && chosen <= kInsertSymbolEntries && chosen != shownSymbolRecord)
                Filling([&] {
                    // The order matters, because StoreRecord and ShowRecord both go through
                    // Shown(). The controls must be saved while shownSymbolRecord still names the
                    // old record, or its values would land in the new one.
                    StoreRecord();
                    shownSymbolRecord = chosen;
                    ShowRecord();
                });
            return true;
        }
        if (id == kDateCombo && code == CBN_SELCHANGE) {
            const int chosen = GetDlgComboSelection(m_hWnd, kDateCombo);
            // dateFormat + 1 is the entry now in force, so picking the same entry again marks no
            // change.
            if (chosen >= 1 && chosen != dateFormat + 1) {
                dateFormat = chosen - 1;
                NoteChange();
            }
            return true;
        }
        // Typing in a record's fields just marks the page. The text is read later by StoreRecord,
        // so half-typed numbers do no harm to the record.
        if (code == EN_CHANGE && (id == kCharacter || id == kSize || id == kThird || id == kFirst || id == kSecond)) {
            NoteChange();
            return true;
        }
        if (code != BN_CLICKED)
            return false;
        switch (id) {
        case kChooseSymbol: {
            InsertSymbolEntry& r = Shown();
            MENSORFONT font = r.font;
            // The size of 24 is for the dialog's display and is set on a copy, so the record keeps
            // its own size.
            font.size = 24;
            // Starts from the control and not from r.character, because a character just typed may
            // not be in the record yet.
            int32_t chosen = static_cast<int32_t>(GetItemChar(kCharacter));
            const int32_t before = chosen;
            if (RunSymbolSelectDialog(m_hWnd, chosen, font) && chosen != before) {
                SetItemChar(kCharacter, static_cast<uint32_t>(chosen));
                NoteChange();
            }
            return true;
        }
        case kChooseFont: {
            InsertSymbolEntry& r = Shown();
            MENSORFONT font = r.font;
            font.size = 24;
            if (!RunFontDialog(m_hWnd, font, ScvUString(), false, true))
                return true;
            // The font goes straight into the record, as StoreRecord does not read it from a
            // control. Font and effects are taken over while the dialog's size is dropped, and the
            // old font is kept to tell whether anything changed.
            const MENSORFONT before = r.font;
            r.font.font = font.font;
            r.font.efx = font.efx;
            ShowFontName();
            if (!(before == r.font))
                NoteChange();
            return true;
        }
        case kCopyToAll: {
            StoreRecord();
            // A copy by value, because the loop also runs over the shown record itself. The values
            // and the font with its size go to every record, while each keeps its own character.
            const InsertSymbolEntry source = Shown();
            for (InsertSymbolEntry& r : records) {
                std::copy(std::begin(source.values), std::end(source.values), r.values);
                r.font = source.font;
            }
            NoteChange();
            return true;
        }
        case kReset: {
            // Brings typed values into the records before the comparison. Without it, a record
            // edited just in the controls could still equal its default, and the reset would do
            // nothing.
            StoreRecord();
            const InsertSymbolEntry* defaults = DefaultSymbolRecords();
            bool differs = false;
            for (int k = 0; k < kInsertSymbolEntries; ++k)
                differs = differs || !SameRecord(records[static_cast<size_t>(k)], defaults[k]);
            if (differs) {
                std::copy_n(defaults, kInsertSymbolEntries, records.begin());
                Filling([&] { ShowRecord(); });
                NoteChange();
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    // kFirst and kSecond show the 32-bit pairs in values[0] to values[3], and kThird shows the
    // single word values[4].
    static constexpr int kRecordCombo = 6, kFirst = 19, kSecond = 22, kThird = 16, kSize = 13, kFontName = 11,
                         kCharacter = 7, kChooseSymbol = 8, kChooseFont = 9, kCopyToAll = 25, kReset = 26,
                         kDateCombo = 1327;
    static constexpr UINT kRecordList = 1088;

    // Turns the one-based number into an index. The clamp keeps the index inside the array, with 1
    // as index 0 and anything lower treated as 1.
    InsertSymbolEntry& Shown() {
        return records[static_cast<size_t>(std::clamp(shownSymbolRecord, 1, kInsertSymbolEntries) - 1)];
    }
    void ShowFontName() {
        char name[kFontNameBufferSize] = {};
        FontNameRecord record;
        LoadFontName(record, Shown().font.font, name, sizeof name);
        SetItemTextADirect(kFontName, name);
        ShowCharacterInFont(name);
    }
    // The character shows as its glyph of the record's font.
    void ShowCharacterInFont(const char* face) {
        LOGFONTW description{};
        // A negative lfHeight asks Windows for a character height and not a cell height.
        description.lfHeight = kCharacterFontHeight;
        const std::u16string wide = AnsiToWide(face);
        // At most 31 characters are copied. The structure was zeroed, so a longer face name is cut
        // and still ends in a null.
        wide.copy(description.lfFaceName, std::size(description.lfFaceName) - 1);
        HFONT made = CreateFontIndirectW(&description);
        ::SendDlgItemMessageW(m_hWnd, kCharacter, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
        // The control received the new font just above, so the old one can go. Deleting it earlier
        // would leave the control with a dead handle.
        if (characterFont)
            DeleteObject(characterFont);
        characterFont = made;
    }
    void ShowRecord() {
        const InsertSymbolEntry& r = Shown();
        ShowFontName();
        SetItemInt16(kSize, r.font.size);
        SetItemInt16(kThird, r.values[4]);
        SetItemInt(kFirst, FirstValue(r));
        SetItemInt(kSecond, SecondValue(r));
        SetItemChar(kCharacter, r.character);
    }
    // The counterpart of ShowRecord, except that the font's number and effects are not read here,
    // since the font button sets those in the record directly.
    void StoreRecord() {
        InsertSymbolEntry& r = Shown();
        r.font.size = static_cast<int16_t>(GetItemUInt16(kSize));
        r.values[4] = GetItemInt16(kThird);
        SetPair(r.values, GetItemInt(kFirst));
        SetPair(r.values + 2, GetItemInt(kSecond));
        r.character = GetItemChar(kCharacter);
    }

    std::array<InsertSymbolEntry, kInsertSymbolEntries> records{};
    int32_t dateFormat = 0;
    // The display font of the character's control, owned by the page.
    static constexpr LONG kCharacterFontHeight = -16;
    HFONT characterFont = nullptr;

public:
    // Each earlier font was deleted when its successor replaced it, so one at most is left to
    // free.
    ~SVTextOptionsPage() override {
        if (characterFont)
            DeleteObject(characterFont);
    }
};

} // namespace

// The page classes are local to this source, so this call is the way other code gets them.
void AddStaffStemTextPages(std::vector<OptionPage>& pages) {
    AddOptionPages<SVStaffOptionsPage, SVStemOptionsPage, SVTextOptionsPage>(pages);
}
