// Writes the demonstration score of the program: a keyboard minuet followed by a four-part chorale with the piano
// doubling the voices, music of the project's own making. Entered through the shared score builder and saved by the
// program's own writer as a binary score file.
// make_demo_score PATH [one-page]: "one-page" writes a one-page score of one staff instead (the start-up benchmark's).
// make_demo_score FOLDER exercises: writes the program's exercises (scales, arpeggios, long tones) into the folder.

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/BracketShapes.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PageTexts.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Nutx/CaretTokens.h"
#include "Mensor/Nutx/FileInfoTexts.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/ScvString.h"
#include "Scv/Edits/NewDocumentDefaults.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/PageLayout/PageLayoutUtilities.h"
#include "Scv/PageLayout/StaffSystemOperations.h"
#include "support/CleanState.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int16_t kBassClef = 3;
constexpr int16_t kTreble8vbClef = 5;
constexpr int16_t kSoprano = 1, kAlto = 2, kTenor = 3, kBass = 4, kRight = 5, kLeft = 6;
constexpr int kMinuetMeasures = 16;
constexpr int kChoraleMeasures = 8;
constexpr uint16_t kNameFont = 10;
// The word of the stored page format that holds the first system's indent.
constexpr int kFirstSystemIndentWord = 23;
constexpr int16_t kFirstSystemIndent = 300;
constexpr int32_t kStaffSeparation = -216;
// The page number's height above the page's bottom edge, inside the bottom margin.
constexpr int16_t kPageNumberHeight = 72;
// A page whose systems fill at least this much of it has them spread to its bottom margin.
constexpr int16_t kSpreadFillPercent = 60;

// A note name and octave ("C4" is middle C) with an accidental against the key ("#" raises, "b" lowers), as the
// tone code of the key in effect: its steps count from the key's tonic, which lies tonicSteps letters above C.
int16_t ToneCode(const std::string& name, int tonicSteps) {
    static const int kSteps[] = {5, 6, 0, 1, 2, 3, 4}; // A B C D E F G
    const int letter = kSteps[name[0] - 'A'] - tonicSteps;
    size_t at = 1;
    int16_t alteration = 0;
    if (at < name.size() && name[at] == '#')
        alteration = 0x1, ++at;
    else if (at < name.size() && name[at] == 'b')
        alteration = 0x9, ++at;
    const int octave = name[at] - '0';
    return static_cast<int16_t>(((octave - 4) * 7 + letter) * 16 | alteration);
}

int16_t Duration(char c) {
    switch (c) {
    case 'w':
        return WHOLE;
    case 'h':
        return HALF;
    case 'e':
        return EIGHTH;
    case 's':
        return SIXTEENTH;
    default:
        return QUARTER;
    }
}

// One measure of one staff in a small text notation: entries apart by blanks; an entry is its notes joined by
// "+" (or "r", a rest) and a duration letter (w h q e s), "." dotted; "_" before it ties it from the previous
// entry, "~" after it ties it on; "3:" before an entry starts a triplet of that value. A beam starts on each beat.
// A whole rest alone fills its measure whatever the time signature.
void Layer(int16_t staff, int16_t measure, const std::string& text, int16_t beat = QUARTER) {
    KeySigInfo key;
    key.LoadForMeasure(staff, measure);
    const int tonicSteps = key.GetAttributes().harmRefer + key.GetTonalCentre();
    std::vector<EntrySpec> entries;
    std::vector<size_t> triplets;
    std::istringstream words(text);
    std::string word;
    int32_t elapsed = 0;
    int tripletLeft = 0;
    while (words >> word) {
        if (word.rfind("3:", 0) == 0) {
            triplets.push_back(entries.size());
            tripletLeft = 3;
            word = word.substr(2);
        }
        const bool tiedIn = word[0] == '_';
        if (tiedIn)
            word = word.substr(1);
        const bool tiedOn = word.back() == '~';
        if (tiedOn)
            word.pop_back();
        const bool dotted = word.back() == '.';
        if (dotted)
            word.pop_back();
        const int16_t dura = static_cast<int16_t>(Duration(word.back()) * (dotted ? 3 : 2) / 2);
        word.pop_back();
        EntrySpec entry = word == "r" ? Rest(dura) : Note(dura, {});
        if (word != "r") {
            std::istringstream notes(word);
            std::string note;
            while (std::getline(notes, note, '+'))
                entry.notes.push_back(ToneCode(note, tonicSteps));
            if (tiedOn)
                entry = WithNoteFlags(entry, NoteFlag::TiedNext);
            if (tiedIn)
                entry = WithNoteFlags(entry, NoteFlag::TiedPrevious);
        }
        if (elapsed % beat == 0 || tripletLeft == 3)
            entry.flags |= EntryDrawBits::BeamStart;
        if (!triplets.empty() && triplets.back() == entries.size() && tripletLeft == 3)
            entry.flags |= EntryFlag::TupletStart;
        entries.push_back(entry);
        elapsed += tripletLeft > 0 ? dura * 2 / 3 : dura;
        if (tripletLeft > 0)
            --tripletLeft;
    }
    std::vector<int32_t> run = StoreEntryRun(entries);
    for (size_t index : triplets) {
        TupletDef def;
        def.tupNum = 3, def.refNum = 2;
        def.tupSymDur = def.refDur = entries[index].dura;
        def.Append(run[index]);
    }
    StoreFrame(staff, measure, 0, run);
}

// The staff's own first clef, and the clef of every measure's frame holder.
void SetClef(int16_t staff, int16_t clef) {
    StaffSpec spec;
    spec.LoadRecord(staff);
    spec.clefs[0] = static_cast<uint8_t>(clef);
    spec.Save(staff);
    for (int16_t m = 1; m <= MSPEC::CountMeasures(); ++m) {
        GFHOLD holder;
        holder.Load(staff, m);
        holder.data.clef = clef;
        holder.Save(staff, m);
    }
}

int16_t TextBlock(const char16_t* text, int16_t size) {
    FORMATTED_TEXT_BLOCK block;
    block.SetFromCaretText(text, {1, size, 0}, TextColor{}, 0, true);
    return block.SaveTextBlock() ? static_cast<int16_t>(block.blockId) : 0;
}

void NameStaff(int16_t staff, const char16_t* full, const char16_t* abbreviated) {
    StaffSpec spec;
    spec.LoadRecord(staff);
    spec.fullName = TextBlock(full, kNameFont);
    spec.abbrvName = TextBlock(abbreviated, kNameFont);
    spec.Save(staff);
}

void PageText(const char16_t* text, int16_t size, uint16_t flag, int16_t y, int16_t first, int16_t last) {
    PageTextAssign assign;
    assign.block = TextBlock(text, size);
    assign.flag = flag;
    assign.ydisp = y;
    assign.startPage = first, assign.endPage = last;
    const int16_t index = PageTextAssign::Append(0);
    if (index >= 0)
        assign.Save(0, index, false, 0);
}

void SetKeyAndTime(int16_t first, int16_t last, int key, int16_t beats) {
    for (int16_t m = first; m <= last; ++m) {
        MSPEC spec(m);
        spec.key = static_cast<int16_t>(key & 0xFF);
        TimeSig ts;
        ts.beats = beats, ts.beatDuration = QUARTER;
        spec.SetTimeSig(ts);
        spec.SetDisplayTimeSig(ts);
        spec.Save();
    }
}

// The minuet, in G major and 3/4: the right hand and the left hand; the voices rest.
const char* const kMinuetRight[kMinuetMeasures] = {
    "D5q G4e A4e B4e C5e",
    "D5q G4q G4q",
    "E5q C5e D5e E5e F5e",
    "G5q G4q G4q",
    "C5q D5e C5e B4e A4e",
    "B4q C5e B4e A4e G4e",
    "F4q G4e A4e B4e G4e",
    "A4h.",
    "D5q 3:E5e D5e C#5e D5q",
    "G5h F5q",
    "E5q 3:F5e E5e D5e E5q",
    "D5h.~",
    "_D5q C5q B4q",
    "A4q B4e A4e G4e F4e",
    "G4q B4q A4q",
    "G4h.",
};
const char* const kMinuetLeft[kMinuetMeasures] = {
    "G3+B3h A3q", "B3h.", "C4h.",  "B3h.",        "A3h.", "G3h.",    "D3h C3q",     "D3q D2q C3q",
    "B2h.",       "C3h.", "C#3h.", "D3q F3q D3q", "G2h.", "C3h D3q", "E3q C3q D3q", "G2h.",
};
// The chorale, in D major and 4/4: soprano, alto, tenor, bass.
const char* const kChorale[4][kChoraleMeasures] = {
    {"F5q F5q E5q D5q", "E5q F5q E5h", "D5q E5q F5q G5q", "F5h E5h", "A5q G5q F5q E5q", "D5q E5e F5e G5h",
     "F5q E5q D5q C5q", "D5w"},
    {"D5q D5q C5q B4q", "C5q D5q C5h", "B4q C5q D5q D5q", "D5h C5h", "D5q D5q D5q C5q", "B4q C5q D5h",
     "D5q C5q B4q A4q", "A4w"},
    {"A3q A3q A3q F3q", "A3q A3q A3h", "G3q A3q A3q B3q", "A3h A3h", "A3q B3q A3q A3q", "G3q A3q B3h",
     "A3q A3q F3q E3q", "F3w"},
    {"D3q D3q A2q B2q", "A2q D3q A2h", "G2q A2q D3q G2q", "D3h A2h", "F3q G3q D3q A2q", "B2q A2q G2h",
     "D3q A2q B2q A2q", "D3w"},
};

void BuildDemonstration() {
    // Six staves close enough for two systems a page.
    SetDefaultStaffSeparation(kStaffSeparation);
    SetNewScoreMusicSpacing();
    SetNewScoreTieShapes();
    ScoreBuilder b;
    b.Measures(kMinuetMeasures, 3, QUARTER).Measures(kChoraleMeasures, 4, QUARTER);
    for (int16_t staff = kSoprano; staff <= kLeft; ++staff)
        b.Staff(staff);
    SetKeyAndTime(1, kMinuetMeasures, 1, 3);
    SetKeyAndTime(kMinuetMeasures + 1, kMinuetMeasures + kChoraleMeasures, 2, 4);
    // The minuet ends with a double barline before the chorale's new key and meter.
    MSPEC minuetEnd(kMinuetMeasures);
    minuetEnd.meflag = static_cast<uint16_t>((minuetEnd.meflag & ~BarlineStyle::Mask) | BarlineStyle::Double);
    minuetEnd.Save();
    for (int16_t m = 1; m <= kMinuetMeasures; ++m) {
        for (int16_t voice = kSoprano; voice <= kBass; ++voice)
            Layer(voice, m, "rw");
        Layer(kRight, m, kMinuetRight[m - 1]);
        Layer(kLeft, m, kMinuetLeft[m - 1]);
    }
    for (int16_t i = 0; i < kChoraleMeasures; ++i) {
        const auto m = static_cast<int16_t>(kMinuetMeasures + 1 + i);
        for (int voice = 0; voice < 4; ++voice)
            Layer(static_cast<int16_t>(kSoprano + voice), m, kChorale[voice][i]);
        // The piano doubles the voices: soprano and alto in the right hand, tenor and bass in the left.
        std::istringstream s(kChorale[0][i]), a(kChorale[1][i]), t(kChorale[2][i]), bs(kChorale[3][i]);
        std::string right, left, x, y;
        while (s >> x && a >> y)
            right += y.substr(0, y.size() - 1) + "+" + x + " ";
        while (t >> x && bs >> y)
            left += y.substr(0, y.size() - 1) + "+" + x + " ";
        Layer(kRight, m, right);
        Layer(kLeft, m, left);
    }
    // The tenor voice reads the treble clef an octave down, as the catalogue's tenor does.
    SetClef(kTenor, kTreble8vbClef);
    for (int16_t staff : {kBass, kLeft})
        SetClef(staff, kBassClef);

    // Names: the voices each, the piano on its group; the first system leaves room for them.
    GetDocOptions().pageFormat.Word(kFirstSystemIndentWord) = kFirstSystemIndent;
    NameStaff(kSoprano, u"Soprano", u"S.");
    NameStaff(kAlto, u"Alto", u"A.");
    NameStaff(kTenor, u"Tenor", u"T.");
    NameStaff(kBass, u"Bass", u"B.");
    GroupSpec choir;
    choir.startInst = kSoprano, choir.endInst = kBass;
    choir.bracket = {BracketKind::Beaked, kDefaultBracketPos};
    choir.Save(1, kScoreIUList);
    GroupSpec piano;
    piano.startInst = kRight, piano.endInst = kLeft;
    piano.SetPianoDefaults();
    piano.bracket = {BracketKind::Piano, kDefaultBracketPos};
    piano.fullNameID = TextBlock(u"Piano", kNameFont);
    piano.abrvNameID = TextBlock(u"Pno.", kNameFont);
    piano.SetBarlineStyle(GroupBarlineStyle::ThroughGroup);
    piano.Save(2, kScoreIUList);

    CreateDefaultMeasureNumberRegion();
    SetFileInfoString(ScvString("Minuet and Chorale"), tti_title, false);
    SetFileInfoString(ScvString("The Scorvo Project"), tti_composer, false);
    // Alignments on left-hand pages (bits 2-3) and right-hand pages (bits 4-5); bit 8 puts a text at the bottom.
    constexpr uint16_t kCentre = 2 << 2 | 2 << 4, kRightAligned = 1 << 2 | 1 << 4, kBottom = 1 << 8;
    PageText(u"^title()", 24, kCentre, 0, 1, 1);
    PageText(u"^composer()", 12, kRightAligned, -150, 1, 1);
    // The page number stands in the bottom margin, clear of music that reaches down to the margin.
    PageText(u"- ^page(0) -", 10, kCentre | kBottom | PageTextFlag::VPageEdge, kPageNumberHeight, 1, 0);
}

// One staff, four measures: a score whose one page the start-up benchmark paints.
void BuildOnePage() {
    ScoreBuilder b;
    b.Measures(4).Staff(1);
    for (int16_t m = 1; m <= 4; ++m)
        Layer(1, m, "C5q D5e E5e F5q G5q");
}

// A key word of the minor mode with no sharps or flats.
constexpr int kAMinorKey = 0x0100;

// The exercises the program ships: one treble staff in C major (A minor for the minor ones), the folders' and the
// files' names as the exercise tree shows them, "[...]" markers giving their options.
struct Exercise {
    const char* file;
    const char* title;
    int key;
    std::vector<const char*> measures;
};
const Exercise kExercises[] = {
    {"Scales (one octave)/Major Scale.mus",
     "Major Scale",
     0,
     {"C4e D4e E4e F4e G4e A4e B4e C5e", "C5e B4e A4e G4e F4e E4e D4e C4e", "C4w"}},
    {"Scales (one octave)/Harmonic Minor Scale [minor].mus",
     "Harmonic Minor Scale",
     kAMinorKey,
     {"A4e B4e C5e D5e E5e F5e G#5e A5e", "A5e G#5e F5e E5e D5e C5e B4e A4e", "A4w"}},
    {"Scales (two octaves)/Major Scale.mus",
     "Major Scale in Two Octaves",
     0,
     {"C4e D4e E4e F4e G4e A4e B4e C5e", "D5e E5e F5e G5e A5e B5e C6e B5e", "A5e G5e F5e E5e D5e C5e B4e A4e",
      "G4e F4e E4e D4e C4e D4e E4e F4e", "C4w"}},
    {"Arpeggios/Major Arpeggio [alt].mus",
     "Major Arpeggio",
     0,
     {"3:C4e E4e G4e 3:C5e G4e E4e 3:C4e E4e G4e 3:C5e G4e E4e",
      "3:C5e E5e G5e 3:C6e G5e E5e 3:C5e G4e E4e 3:C4e E4e G4e", "C4w"}},
    {"Warm-ups/Long Tones [fixed].mus", "Long Tones", 0, {"C4w", "E4w", "G4w", "C5w"}},
};

// Each exercise saved in the folder; false when one could not be written.
bool WriteExercises(const std::string& folder) {
    for (const Exercise& exercise : kExercises) {
        RecordingUiService& ui = ResetAllGlobals();
        const int16_t document = NewEmptyDocument(true, true);
        if (document <= 0)
            return false;
        SetUpPageLayoutDocument();
        SetNewScoreMusicSpacing();
        ScoreBuilder b;
        b.Measures(static_cast<int>(exercise.measures.size())).Staff(1);
        SetKeyAndTime(1, static_cast<int16_t>(exercise.measures.size()), exercise.key, 4);
        for (int16_t m = 1; m <= static_cast<int16_t>(exercise.measures.size()); ++m) {
            MSPEC spec(m);
            spec.key = static_cast<int16_t>(exercise.key);
            spec.Save();
        }
        for (size_t m = 0; m < exercise.measures.size(); ++m)
            Layer(1, static_cast<int16_t>(m + 1), exercise.measures[m]);
        SetFileInfoString(ScvString(exercise.title), tti_title, false);
        constexpr uint16_t kCentre = 2 << 2 | 2 << 4;
        std::u16string title;
        for (const char* c = exercise.title; *c; ++c)
            title += static_cast<char16_t>(*c);
        PageText(title.c_str(), 20, kCentre, 0, 1, 1);
        RespaceDocument();
        AssignDefaultRoutes(kFirstSpecialIUList);
        const std::string path = folder + "/" + exercise.file;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::u16string wide;
        for (char c : path)
            wide += static_cast<char16_t>(static_cast<unsigned char>(c));
        MENSORFILE file(wide.c_str());
        file.fileType = FileKind::Score;
        if (!SaveDocumentWorker(nullptr, document, file, false, false, false, FileKind::Score)) {
            for (const auto& shown : ui.messages)
                std::fprintf(stderr, "%s\n", std::string(shown.text.begin(), shown.text.end()).c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_demo_score PATH [one-page]\n");
        return 2;
    }
    if (argc > 2 && std::strcmp(argv[2], "exercises") == 0)
        return WriteExercises(argv[1]) ? 0 : 1;
    RecordingUiService& ui = ResetAllGlobals();
    const int16_t document = NewEmptyDocument(true, true);
    if (document <= 0)
        return 1;
    SetUpPageLayoutDocument();
    const bool onePage = argc > 2 && std::strcmp(argv[2], "one-page") == 0;
    if (onePage)
        BuildOnePage();
    else
        BuildDemonstration();
    RespaceDocument();
    if (!onePage) {
        // The first system shows every staff; the minuet's later systems leave out the voices, which rest there, so
        // that page 1 holds the title and several of them; the chorale's systems keep every staff.
        ReflowLayout();
        OptimizeSystems(2, 0, 1, kAllSlots);
        ReflowLayout();
        // The systems of a page that their music fills well reach down to its bottom margin.
        SpaceSystemsEvenly(0, 0, kSpreadFillPercent, false, false, false, true);
    }
    // Every staff plays on a channel of its own, as the staves of a new score do.
    AssignDefaultRoutes(kFirstSpecialIUList);
    std::u16string path;
    for (const char* p = argv[1]; *p; ++p)
        path += static_cast<char16_t>(static_cast<unsigned char>(*p));
    MENSORFILE file(path.c_str());
    file.fileType = FileKind::Score;
    if (!SaveDocumentWorker(nullptr, document, file, false, false, false, FileKind::Score)) {
        for (const auto& shown : ui.messages)
            std::fprintf(stderr, "%s\n", std::string(shown.text.begin(), shown.text.end()).c_str());
        return 1;
    }
    return 0;
}
