// The option pages of chords, clefs, flags and fonts.

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DefaultFretboards.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Options/DocumentOptionPages.h"
#include "Scv/ScoreDialogs/Staves/ClefDefinitionPage.h"
#include "Scv/ScoreDialogs/Staves/ClefSelector.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using Kind = OptionFieldKind;

// The combo choices count from 1 and live outside the pages, so a page object created later opens
// with the last choice.
int chordSymbol = 1;
int flagKind = 1;
int flagSymbol = 1;
// Runs parallel to kFontGroups: entry g is the chosen item in the combo of group g.
std::array<int, 4> fontGroups = {1, 1, 1, 1};

// A stored percentage (option value x 10000) in its edit, and back: an entry below the float precision keeps the
// previous value; the value is kept within 10 to 1000 and cut to two decimals.
constexpr double kDecimalScale = 10000;
constexpr double kSmallestEntry = 1.1920929e-7;
constexpr double kLowestPercent = 10, kHighestPercent = 1000;

// Examples: 12.345 becomes 1234 hundredths and is stored as 123400; 5 and -5 are both raised to 10
// and stored as 100000; 0 returns the previous value. The largest result, 10000000, fits the
// 32-bit type.
int32_t StoredPercent(double entered, int32_t previous) {
    if (std::fabs(entered) < kSmallestEntry)
        return previous;
    const double clamped = std::clamp(entered, kLowestPercent, kHighestPercent);
    return static_cast<int32_t>(std::trunc(clamped * 100)) * static_cast<int32_t>(kDecimalScale / 100);
}

// Adds two percentages to the fields that the base page handles. The four overrides for reading,
// showing, collecting and writing call the base version first and then treat the percentages the
// same way.
class SVChordOptionsPage : public SVScvOptionPropertyPage {
public:
    SVChordOptionsPage()
        : SVScvOptionPropertyPage(
              6065, 9694, 5976,
              {{1031, Kind::Distance, 51, 0, 3}, {1032, Kind::Distance, 51, 0, 4}, {1033, Kind::Distance, 51, 0, 5}}) {
        AddSymbolChoice(
            {1034, 1035, 4141, 5, {{25, 0, 0}, {25, 0, 1}, {25, 0, 2}, {25, 0, 3}, {25, 0, 4}}, &chordSymbol});
        // Called from the constructor, this runs the override of this very class. The percents
        // array is ready by then, since member initialisers run before the constructor's body.
        ReadOptions();
    }
    void ReadOptions() override {
        SVScvOptionPropertyPage::ReadOptions();
        for (size_t i = 0; i < kPercents.size(); ++i)
            ReadOptionWord(55, kPercents[i].inci, kPercents[i].word, percents[i], true);
    }
    void ShowOptions() override {
        SVScvOptionPropertyPage::ShowOptions();
        // The stored 1250000 appears as 125.
        for (size_t i = 0; i < kPercents.size(); ++i)
            SetItemDouble(kPercents[i].control, percents[i] / kDecimalScale, 6);
    }
    void ReadControls() override {
        SVScvOptionPropertyPage::ReadControls();
        // The old value goes in as the fallback, so an entry of zero leaves the percentage
        // unchanged.
        for (size_t i = 0; i < kPercents.size(); ++i)
            percents[i] = StoredPercent(GetItemDouble(kPercents[i].control), percents[i]);
    }
    void WriteOptions() override {
        SVScvOptionPropertyPage::WriteOptions();
        for (size_t i = 0; i < kPercents.size(); ++i)
            WriteOptionWord(55, kPercents[i].inci, kPercents[i].word, percents[i], true);
    }
    bool HandleCommand(int id, int code) override {
        for (const Percent& p : kPercents)
            if (id == p.control && code == EN_CHANGE) {
                // Typing only marks the page as changed; the number itself is taken over and
                // limited later, in ReadControls.
                NoteChange();
                return true;
            }
        return false;
    }

private:
    // Ties an edit control to the place of its value: inci and word are the second and third
    // arguments of the option calls, next to the fixed 55.
    struct Percent {
        int control;
        int16_t inci, word;
    };
    static constexpr std::array<Percent, 2> kPercents = {{{50458, 2, 4}, {50459, 1, 3}}};
    // Held in the stored form, percent times 10000, so 100 percent is 1000000.
    std::array<int32_t, 2> percents = {};
};

// Holds the default clef and its own copy of all clef definitions. Edits change this copy, and the
// document options receive it in WriteOptions.
class SVClefOptionsPage : public SVScvOptionPropertyPage {
public:
    SVClefOptionsPage()
        : SVScvOptionPropertyPage(6066, 9695, 5977,
                                  {{1037, Kind::Check, 41, 0, 1},
                                   {1038, Kind::CheckBit, 58, 0, 3, 4},
                                   {1039, Kind::Distance, 33, 0, 0},
                                   {1040, Kind::Distance, 33, 0, 1},
                                   {1045, Kind::Number, 27, 0, 2},
                                   {1046, Kind::Distance, 27, 0, 3},
                                   {1366, Kind::Distance, 52, 0, 5},
                                   {1367, Kind::Distance, 53, 0, 4}}) {
        ReadOptions();
    }
    BOOL OnInitDialog() override {
        SVScvOptionPropertyPage::OnInitDialog();
        SetupClefDisplay(m_hWnd, kPicture, pictureItem, clef);
        // TRUE lets Windows give the focus to the first control of the dialog.
        return TRUE;
    }
    void ReadOptions() override {
        SVScvOptionPropertyPage::ReadOptions();
        // Starts at 0, so a read that leaves it alone yields clef 0. Clamped then keeps a stored
        // number outside the range from reaching the picture.
        int32_t stored = 0;
        ReadOptionWord(15, 0, 0, stored);
        clef = Clamped(stored);
        // Copying here gives up definitions edited on the page but not yet written.
        for (size_t i = 0; i < definitions.size(); ++i)
            definitions[i] = GetDocOptions().clefDefs[i];
    }
    void ShowOptions() override {
        SVScvOptionPropertyPage::ShowOptions();
        SetItemInt16(kDefaultClef, clef);
        SetClefDisplay(m_hWnd, kPicture, clef);
    }
    void ReadControls() override {
        SVScvOptionPropertyPage::ReadControls();
        clef = Clamped(GetItemInt16(kDefaultClef));
    }
    void WriteOptions() override {
        SVScvOptionPropertyPage::WriteOptions();
        WriteOptionWord(15, 0, 0, clef);
        // The definitions go straight into the document options, while the clef number above
        // passes through WriteOptionWord.
        for (size_t i = 0; i < definitions.size(); ++i)
            GetDocOptions().clefDefs[i] = definitions[i];
    }
    bool HandleCommand(int id, int code) override {
        if (id == kEditClefs && code == BN_CLICKED) {
            // The dialog edits a second copy, so leaving it without acceptance keeps the page's
            // definitions and does not count as a change.
            ClefDefinitions edited = definitions;
            if (RunClefDefinitionPage(m_hWnd, edited)) {
                definitions = edited;
                NoteChange();
            }
            return true;
        }
        // Other notifications of the two buttons are claimed without any action; those of
        // unrelated controls are reported as not handled.
        if (id != kDefaultClef || code != EN_CHANGE)
            return id == kClefButtonA || id == kEditClefs;
        // The picture follows the typing, limited to the valid clefs, while the text in the edit
        // stays as typed: 12 shows clef 7.
        SetClefDisplay(m_hWnd, kPicture, Clamped(GetItemInt16(kDefaultClef)));
        NoteChange();
        return true;
    }

private:
    static constexpr int kDefaultClef = 1047, kPicture = 1048, kClefButtonA = 1043, kEditClefs = 1044;
    // Keeps the index within 0 to 7: -3 gives 0, 6 stays 6, and 9 gives 7.
    static int16_t Clamped(int32_t index) { return static_cast<int16_t>(index < 1 ? 0 : index > 6 ? 7 : index); }

    int16_t clef = 0;
    ClefSelector::ButtonItem pictureItem;
    ClefDefinitions definitions{};
};

// Eight flag kinds share two edits. The arrays hold the values of all kinds, the edits only those
// of the kind chosen in the combo; StoreKind carries the edits into the arrays and ShowKind does
// the reverse. Code that changes flagKind must therefore store first and show afterwards.
class SVFlagsPage : public SVScvOptionPropertyPage {
public:
    SVFlagsPage()
        : SVScvOptionPropertyPage(6069, 9698, 6504,
                                  {{25, Kind::Distance, 90, 0, 0},
                                   {27, Kind::Distance, 90, 0, 1},
                                   {kStraightFlags, Kind::Check, 19, 0, 2}}) {
        AddSymbolChoice(
            {12,
             13,
             4132,
             18,
             {{21, 0, 5}, {22, 0, 0}, {24, 0, 1}, {24, 0, 2}, {19, 0, 0}, {19, 0, 1}, {89, 0, 0}, {89, 0, 1}},
             &flagSymbol});
        ReadOptions();
    }
    void ReadOptions() override {
        SVScvOptionPropertyPage::ReadOptions();
        for (size_t i = 0; i < kSets; ++i) {
            ReadOptionWord(kSetA[i].tag, 0, kSetA[i].word, setA[i]);
            ReadOptionWord(kSetB[i].tag, 0, kSetB[i].word, setB[i]);
        }
    }
    void ShowOptions() override {
        SVScvOptionPropertyPage::ShowOptions();
        // One check field stands behind two radio buttons: zero selects the curved one, any other
        // value the straight one.
        CheckRadioGroup(kCurvedFlags, kStraightFlags, Value(kStraightFlags) ? kStraightFlags : kCurvedFlags);
        // Filled only while empty, so that showing the options again does not append the list a
        // second time.
        if (GetComboCount(m_hWnd, kKindCombo) == 0)
            FillComboFromStringTable(m_hWnd, kKindCombo, 4132);
        SetDlgComboSelection(m_hWnd, kKindCombo, flagKind);
        ShowKind();
    }
    void ReadControls() override {
        // The edits of the kind on display have not reached the arrays yet; those of the other
        // kinds were stored when the combo moved away from them.
        StoreKind();
        SVScvOptionPropertyPage::ReadControls();
    }
    void WriteOptions() override {
        SVScvOptionPropertyPage::WriteOptions();
        // Writes all eight kinds, not just the one on display.
        for (size_t i = 0; i < kSets; ++i) {
            WriteOptionWord(kSetA[i].tag, 0, kSetA[i].word, setA[i]);
            WriteOptionWord(kSetB[i].tag, 0, kSetB[i].word, setB[i]);
        }
    }
    bool HandleCommand(int id, int code) override {
        if (id == kKindCombo && code == CBN_SELCHANGE) {
            const int chosen = GetDlgComboSelection(m_hWnd, kKindCombo);
            // Choosing the same kind again does nothing, and a result below 1 is not taken as an
            // item.
            if (chosen != flagKind && chosen >= 1) {
                // Must come before flagKind changes, because StoreKind finds its place through it.
                // Going from kind 1 to kind 3 stores the edits at index 0 and then shows index 2;
                // in the reverse order the numbers of kind 1 would overwrite those of kind 3.
                StoreKind();
                flagKind = chosen;
                Filling([this] { ShowKind(); });
            }
            return true;
        }
        if ((id == kCurvedFlags || id == kStraightFlags) && code == BN_CLICKED) {
            // A click on the button that already matches the field's value is not a change.
            if (IsItemChecked(kStraightFlags) != (Value(kStraightFlags) != 0))
                NoteChange();
            return true;
        }
        if ((id == kSetAEdit || id == kSetBEdit) && code == EN_CHANGE) {
            NoteChange();
            return true;
        }
        return false;
    }

private:
    struct Word {
        int16_t tag, word;
    };
    static constexpr size_t kSets = 8;
    // The index is the flag kind less 1, and both tables must keep the same order. Kinds 1 to 6
    // use words 0 to 5 of tags 87 and 88; kind 7, index 6, uses words 2 and 4 of tag 89. Words 0
    // and 1 of that tag belong to the symbol choice in the constructor.
    static constexpr std::array<Word, kSets> kSetA = {
        {{87, 0}, {87, 1}, {87, 2}, {87, 3}, {87, 4}, {87, 5}, {89, 2}, {89, 3}}};
    static constexpr std::array<Word, kSets> kSetB = {
        {{88, 0}, {88, 1}, {88, 2}, {88, 3}, {88, 4}, {88, 5}, {89, 4}, {89, 5}}};
    static constexpr int kCurvedFlags = 1053, kStraightFlags = 1054, kKindCombo = 16, kSetAEdit = 18, kSetBEdit = 20;

    // Turns the choice into an index that fits the arrays whatever flagKind holds: 1 gives 0, 9
    // gives 7.
    size_t Shown() const { return static_cast<size_t>(std::clamp(flagKind, 1, static_cast<int>(kSets)) - 1); }
    void ShowKind() {
        SetItemHiResUnits16(kSetAEdit, static_cast<int16_t>(setA[Shown()]), 0);
        SetItemHiResUnits16(kSetBEdit, static_cast<int16_t>(setB[Shown()]), 0);
    }
    void StoreKind() {
        setA[Shown()] = GetItemHiResUnits16(kSetAEdit, 0);
        setB[Shown()] = GetItemHiResUnits16(kSetBEdit, 0);
    }

    std::array<int32_t, kSets> setA = {}, setB = {};
};

// The font kinds of the Fonts page's four groups, by the items of their combos.
constexpr int kLyricKinds[] = {9, 10, 11};
// The order matters: the second item of the combo stands for kind 6. A change in the string list
// that fills the combo needs the same change here.
constexpr int kTextKinds[] = {16, 6, 8, 30, 31, 32, 33, 39, 40, 41, 42};
constexpr int kMusicKinds[] = {24, 28, 13, 25, 19, 18, 22, 2, 1, 3, 43, 26, 44, 20, 21, 23, 12, 7, 27};
constexpr int kChordKinds[] = {4, 14, 5, 17};
// The kinds of staff names, whose texts follow their default font.
constexpr int kStaffNameKinds[] = {31, 32};

// Joins a combo, the text that describes the chosen font, the button that changes it, the resource
// that fills the combo, and the kinds behind its items. The count must match the array, as KindOf
// limits the item by it.
struct FontGroup {
    int combo, text, button;
    UINT list;
    const int* kinds;
    int count;
};
constexpr FontGroup kFontGroups[4] = {
    {6, 19, 7, 1053, kLyricKinds, static_cast<int>(std::size(kLyricKinds))},
    {15, 13, 8, 1110, kTextKinds, static_cast<int>(std::size(kTextKinds))},
    {14, 16, 10, 1054, kMusicKinds, static_cast<int>(std::size(kMusicKinds))},
    {18, 20, 11, 1112, kChordKinds, static_cast<int>(std::size(kChordKinds))},
};
// Shows the font of kind 0. No group lists that kind, so the page displays it but offers no button
// to change it.
constexpr int kMusicFontText = 29;

// Builds a text such as "Name 12", with the size as a whole number. The 32 extra characters leave
// room for the space, the digits and the terminator after the longest name.
std::u16string DescribeFont(const MENSORFONT& font) {
    char name[kFontNameBufferSize] = {};
    FontNameRecord record;
    LoadFontName(record, font.font, name, sizeof name);
    char text[kFontNameBufferSize + 32];
    std::snprintf(text, sizeof text, "%s %d", name, static_cast<int>(font.size));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Every staff name written in the old default staff-name font takes the new one.
void FollowStaffNameFont(const MENSORFONT& before, const MENSORFONT& after) {
    const MENSORFONT everything{1, 1, static_cast<uint16_t>(0xFFFF)};
    int16_t staff = 0;
    while (StaffSpec::GetNextStaff(staff)) {
        StaffSpec spec;
        // A staff whose record does not load is passed over, and the walk goes on with the next
        // one.
        if (!spec.LoadRecord(staff))
            continue;
        for (int16_t block : {spec.fullName, spec.abbrvName}) {
            STYLED_TEXT_STREAM text;
            // The tests run in this order on purpose: block 0 means no name, an empty text is left
            // alone, and the text is saved only when a font in it was replaced.
            if (block != 0 && text.LoadBlockText(static_cast<uint16_t>(block)) > 0 &&
                text.ReplaceFont(before, everything, after, everything, -1))
                text.SaveBlockText(static_cast<uint16_t>(block));
        }
    }
}

// Unlike the other pages, this one edits the shared font settings directly. ReadOptions fills them
// from the document, ChooseFont changes them, and OnOK applies them to the document and brings
// dependent records along.
class SVFontOptionsPage : public SVScvOptionPropertyPage {
public:
    SVFontOptionsPage() : SVScvOptionPropertyPage(6070, 9700, 5525) { ReadOptions(); }

    void ReadOptions() override {
        // Reading again replaces font choices in the shared settings that were not applied to the
        // document.
        if (MusicFontSettings* settings = GetMusicFontSettings())
            settings->ReadFromDocument();
    }
    void ShowOptions() override {
        for (size_t g = 0; g < std::size(kFontGroups); ++g) {
            if (GetComboCount(m_hWnd, kFontGroups[g].combo) == 0)
                FillComboFromResource(m_hWnd, kFontGroups[g].combo, kFontGroups[g].list);
            SetDlgComboSelection(m_hWnd, kFontGroups[g].combo, fontGroups[g]);
        }
        ShowDescriptions();
    }
    // Nothing to collect: ChooseFont stores a font as soon as it is chosen.
    void ReadControls() override {}
    void OnOK() override {
        FontOptionsBlock* settings = GetMusicFontSettings();
        if (!changed || !settings)
            return;
        SaveDocumentOptions();
        StartEditTransaction(static_cast<int32_t>(captionId));
        // Must be read before ApplyToDocument. Afterwards the document holds the new fonts, the
        // comparisons below would find no difference, and fretboards and staff names would keep
        // the old font.
        const MusicFontSettings before = [] {
            MusicFontSettings b;
            b.ReadFromDocument();
            return b;
        }();
        settings->ApplyToDocument();
        // The default fretboards are drawn in the fretboard font: they take a new one.
        if (!(before.fonts[FontKind::Fretboard] == settings->fonts[FontKind::Fretboard]))
            ApplyDefaultFontToBuiltinRecords(before.fonts[FontKind::Fretboard]);
        // Each of the two kinds is compared by itself, so a change of one does not start a walk
        // through the staves for the other.
        for (int kind : kStaffNameKinds)
            if (!(before.fonts[kind] == settings->fonts[kind]))
                FollowStaffNameFont(before.fonts[kind], settings->fonts[kind]);
        // Saved while the transaction is still open, after the fonts and the records that depend
        // on them have changed.
        SaveDocumentOptions();
        EndEditTransaction(false, true);
        // With the flag cleared, another OK without new edits returns at the top instead of
        // opening a second transaction.
        changed = false;
        SetModified(FALSE);
    }
    bool HandleCommand(int id, int code) override {
        for (size_t g = 0; g < std::size(kFontGroups); ++g) {
            const FontGroup& group = kFontGroups[g];
            if (id == group.combo && code == CBN_SELCHANGE) {
                // Without a selection the first item counts. Picking another kind only changes
                // which font is described, so the page is not marked as changed.
                fontGroups[g] = std::max(GetDlgComboSelection(m_hWnd, group.combo), 1);
                ShowDescriptions();
                return true;
            }
            if (id == group.button && code == BN_CLICKED) {
                ChooseFont(group, fontGroups[g]);
                return true;
            }
        }
        return false;
    }

private:
    // Items count from 1 and are limited to the group: in the text group item 3 gives kind 8, item
    // 0 gives kind 16 and item 99 gives kind 42.
    static int KindOf(const FontGroup& group, int item) { return group.kinds[std::clamp(item, 1, group.count) - 1]; }
    void ShowDescriptions() {
        const FontOptionsBlock* settings = GetMusicFontSettings();
        if (!settings)
            return;
        for (size_t g = 0; g < std::size(kFontGroups); ++g)
            SetItemTextW(kFontGroups[g].text,
                         DescribeFont(settings->fonts[KindOf(kFontGroups[g], fontGroups[g])]).c_str());
        SetItemTextW(kMusicFontText, DescribeFont(settings->fonts[0]).c_str());
    }
    void ChooseFont(const FontGroup& group, int item) {
        FontOptionsBlock* settings = GetMusicFontSettings();
        if (!settings)
            return;
        // A reference into the shared settings: the assignment below changes them at once, while
        // the document waits for OnOK.
        MENSORFONT& font = settings->fonts[KindOf(group, item)];
        // The dialog works on a copy, so a cancelled choice leaves the settings alone, and
        // choosing the same font again is no change either.
        MENSORFONT chosen = font;
        if (!RunFontDialog(m_hWnd, chosen, ScvUString(), true, true) || chosen == font)
            return;
        font = chosen;
        NoteChange();
        ShowDescriptions();
    }
};

} // namespace

// The page classes are local to this source, so other code gets them through this function.
void AddChordFontPages(std::vector<OptionPage>& pages) {
    AddOptionPages<SVChordOptionsPage, SVClefOptionsPage, SVFlagsPage, SVFontOptionsPage>(pages);
}
