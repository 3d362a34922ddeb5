/*
 * Holds the exercises and turns their settings into notation. A scan of the exercises folder
 * builds a tree whose file names carry options in bracketed markers; a chosen tree item fills an
 * exercise with title, file, key and slur pattern. From these the exercise later writes its key
 * name as page text and draws slurs over the notes. The chosen exercises sit in one global list,
 * made on first use and deleted by a registered reset.
 */
#include "Scv/Wizards/Exercises.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace {

SCVLIST<SVExercise>* exerciseList = nullptr;
// The pointer is cleared along with the list, so the next GetExerciseList call makes a new, empty
// one. References taken before a reset must not be used after it.
const GlobalReset exerciseListReset([] {
    delete exerciseList;
    exerciseList = nullptr;
});

constexpr int kMostKeyAccidentals = 7;
constexpr int kMostParenthesisPasses = 32768;

// Tonic letters along the line of fifths from C flat, and whether the tonic is sharp (1) or flat (-1): a major key
// of n sharps (negative: flats) has the tonic at n + 7, its relative minor three fifths further on.
struct Tonic {
    char letter;
    int accidental;
};
// Major keys use entries 0 to 14 and minor keys 3 to 17, which is why there are 18.
constexpr std::array<Tonic, 18> kLineOfFifths = {{{'C', -1},
                                                  {'G', -1},
                                                  {'D', -1},
                                                  {'A', -1},
                                                  {'E', -1},
                                                  {'B', -1},
                                                  {'F', 0},
                                                  {'C', 0},
                                                  {'G', 0},
                                                  {'D', 0},
                                                  {'A', 0},
                                                  {'E', 0},
                                                  {'B', 0},
                                                  {'F', 1},
                                                  {'C', 1},
                                                  {'G', 1},
                                                  {'D', 1},
                                                  {'A', 1}}};
constexpr size_t kMinorFromMajor = 3;

UINT LetterString(char letter) {
    static constexpr UINT kLetters[7] = {LibraryString::MajorKeyLetterA, LibraryString::MajorKeyLetterBFlat,
                                         LibraryString::MajorKeyLetterC, LibraryString::MajorKeyLetterD,
                                         LibraryString::MajorKeyLetterE, LibraryString::MajorKeyLetterF,
                                         LibraryString::MajorKeyLetterG};
    // The table runs from A to G and the index is not checked, so the letter must be one of these
    // capitals.
    return kLetters[letter - 'A'];
}

// The articulation choices' patterns, plain and with the alternate set.
constexpr int32_t kChoicePatterns[SlurPattern::kButtons][2] = {{0, 0}, {1, 10}, {2, 11}, {3, 12}, {4, 4},
                                                               {5, 5}, {6, 13}, {7, 14}, {8, 15}, {9, 9}};

// A group is the number of positions after which the pattern repeats. A set flag carries the slur
// on from that position to the next note; the flag of the last position carries it into the next
// group.
struct PatternShape {
    int group;
    bool flags[4];
};
// The place in this table is the pattern number. Entry 5, with flags 1 and 2 set, slurs notes 1 to
// 3. An entry without flags that reaches ApplySlurPattern means one slur over the measure.
constexpr PatternShape kPatterns[SlurPattern::kCount] = {
    {4, {false, false, false, false}}, {4, {true, false, false, false}},  {4, {false, false, true, false}},
    {4, {false, true, false, false}},  {4, {true, false, true, false}},   {4, {true, true, false, false}},
    {4, {false, true, true, false}},   {4, {true, true, true, false}},    {4, {false, false, false, false}},
    {4, {false, true, false, true}},   {4, {false, false, false, false}}, {3, {true, false, false, false}},
    {3, {false, true, false, false}},  {3, {true, true, false, false}},   {4, {false, false, false, false}},
    {4, {true, false, true, false}}};

constexpr int16_t kKeyTextTop = 125;
// The key text stands at the right margin on every page: its offsets, negative, take it further left the more
// accidentals the key has.
constexpr uint16_t kRightAligned = 1;
// The same alignment is stored in two bit fields, starting at bit 2 and bit 4, giving 4 + 16 = 20.
constexpr uint16_t kKeyTextAlignment = kRightAligned << 2 | kRightAligned << 4;
constexpr int16_t kLayerOne = 0;

// A positive actdur takes precedence; otherwise dura counts.
int32_t Duration(const TENTRY& entry) {
    return entry.actdur > 0 ? entry.actdur : entry.dura;
}

// Remembers an unfinished slur while the notes are walked. It holds anchors rather than entry
// pointers, so it can outlast the measure in which the slur began.
struct SlurWalk {
    bool open = false;
    SmartShapeEntryAnchor start;
    SmartShapeEntryAnchor last; // the last note walked

    // While a slur is open a further call keeps the first start, so successive set flags make one
    // longer slur.
    void Open(const SmartShapeEntryAnchor& at) {
        if (!open)
            start = at, open = true;
    }
    // A slur needs two different notes: closing on the start itself adds nothing, but still ends
    // the open state.
    void CloseAt(const SmartShapeEntryAnchor& at) {
        if (open && at.entry != start.entry)
            SmartShape::AddSlurBetween(start, at, SmartShapeType::SlurAuto);
        open = false;
    }
};

} // namespace

// Choices count from 1. Choice 8 gives pattern 7, or 14 with the alternate set; a number out of
// range gives no pattern.
int32_t SlurPatternForChoice(int choice, bool alternateSet) {
    if (choice < 1 || choice > SlurPattern::kButtons)
        return SlurPattern::kNone;
    return kChoicePatterns[choice - 1][alternateSet ? 1 : 0];
}

SCVLIST<SVExercise>& GetExerciseList() {
    if (!exerciseList)
        exerciseList = new SCVLIST<SVExercise>();
    return *exerciseList;
}

// Stores the key and derives its name. Two sharps lead to entry 2 + 7 = 9, D major; the minor key
// with two sharps to entry 12, B minor; three flats in major to entry 4, E flat.
void SVExercise::SetKey(int16_t newKey) {
    key = newKey;
    // The high byte of a major key with flats is the sign of its low byte.
    const int high = (static_cast<uint16_t>(newKey) >> 8) & 0xFF;
    const int sharps = static_cast<int8_t>(newKey & 0xFF);
    const bool minor = high == 1;
    // The key is already stored at this point: for a key of another form or with more than seven
    // accidentals, just the name stays as it was.
    if ((high != 0 && high != 0xFF && !minor) || sharps < -kMostKeyAccidentals || sharps > kMostKeyAccidentals)
        return;
    const Tonic tonic =
        kLineOfFifths[static_cast<size_t>(sharps + kMostKeyAccidentals) + (minor ? kMinorFromMajor : 0)];
    ScvString name = ScvString::FromStringId(LetterString(tonic.letter));
    if (tonic.accidental != 0)
        name += ScvString::FromStringId(tonic.accidental > 0 ? LibraryString::KeySharpSuffix
                                                             : LibraryString::KeyFlatSuffix);
    name += ScvString::FromStringId(minor ? LibraryString::KeyModeMinor : LibraryString::KeyModeMajor);
    keyName = name;
}

// Resets flags, pattern, button and key to what the tree item prescribes, so choices made earlier
// on this object are lost.
void SVExercise::FillFromTreeItem(const SVExerciseTreeItem& item) {
    std::vector<const SVExerciseTreeItem*> ancestors;
    // Stops before the root, which has no parent and is not part of the title.
    for (const SVExerciseTreeItem* p = item.parent; p && p->parent; p = p->parent)
        ancestors.push_back(p);
    ScvString text;
    // The folders were gathered from the inside out and are read backwards. An item "One (a)" in
    // the folder "Scales (easy)" gets the title "Scales - One (a)": parentheses go from folder
    // names but stay in the item's own.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        ScvString part = (*it)->name;
        StripParentheses(part);
        part.Trim();
        text += part;
        text += " - ";
    }
    text += item.name;
    titleText = text;
    title = ScvUString(text);
    fileName = GetTreeItemFileName(item);
    flags = 0;
    if (item.flags & ExerciseItemFlag::AlternateSet)
        flags |= ExerciseFlag::AlternateSet;
    // Exactly one of the two flags is set, and the wizard offers key and articulation only for
    // KeyChoosable.
    flags |= (item.flags & ExerciseItemFlag::FixedKey) ? ExerciseFlag::FixedKey : ExerciseFlag::KeyChoosable;
    if (item.flags & ExerciseItemFlag::PreviewLoaded)
        flags |= ExerciseFlag::PreviewLoaded;
    const bool alternate = item.flags & ExerciseItemFlag::AlternateSet;
    slurPattern = alternate ? SlurPattern::kAlternateNone : SlurPattern::kNone;
    // The button must fit the pattern just set: choice 1 is the detached one of the plain set,
    // choice 2 that of the alternate set.
    articulationButton = alternate ? 2 : 1;
    if (item.flags & ExerciseItemFlag::Minor) {
        flags |= ExerciseFlag::Minor;
        SetKey(ExerciseKey::kAMinor);
    } else {
        SetKey(ExerciseKey::kCMajor);
    }
}

int32_t SVExercise::KeyTextOffset(int16_t forKey) {
    // A major key with flats is negative as a whole. For other keys the signed low byte is taken,
    // which drops the mode in the high byte, so a minor key gets the offset of the major key with
    // the same accidentals. No accidentals give -165, two sharps -231, three flats -249.
    const int k = (static_cast<uint16_t>(forKey) & 0xC000) ? forKey : static_cast<int8_t>(forKey & 0xFF);
    return k >= 0 ? k * -33 - 165 : k * 28 - 165;
}

// The block is saved first because its number is needed to store the text and to assign it to the
// page. The id and offset are noted only after the last save, so a failure leaves the earlier ones
// in place.
bool SVExercise::CreateKeyText(int16_t page) {
    TextBlockDef definition;
    definition.SetTextTag(TextTag::Block);
    const uint16_t block = definition.Save(0);
    if (block == 0)
        return false;
    RAW_TEXT_STREAM stream;
    stream.SetText8(keyName.GetText());
    if (!stream.SaveBlockText(block))
        return false;
    const int32_t offset = KeyTextOffset(key);
    // The new assignment is loaded first: its save sets the parts' defaults of the page's own assignment, not of the
    // first one of page 0.
    const int16_t index = PageTextAssign::Append(page);
    PageTextAssign text;
    if (index < 0 || !text.Load(page, index))
        return false;
    text.block = static_cast<int16_t>(block);
    // Start and end are the same page, so the text appears on that page alone.
    text.startPage = text.endPage = page;
    text.flag = kKeyTextAlignment;
    text.xdisp = text.rightpgXdisp = static_cast<int16_t>(offset);
    text.ydisp = text.rightpgYdisp = kKeyTextTop;
    if (!text.Save(page, index, true, 0))
        return false;
    keyTextId = static_cast<int16_t>(block);
    keyTextOffset = offset;
    return true;
}

// Moves every page assignment of this exercise's key text to the place for the given key. An id of
// 0 means no text was made, so nothing is moved. The text's wording and the exercise's key are not
// changed.
void SVExercise::MoveKeyText(int16_t forKey) {
    const int32_t offset = KeyTextOffset(forKey);
    int16_t page = 0, index = -1;
    PageTextAssign text;
    while (text.LoadNext(page, index)) {
        if (keyTextId == 0 || text.block != keyTextId)
            continue;
        text.xdisp = text.rightpgXdisp = static_cast<int16_t>(offset);
        text.ydisp = text.rightpgYdisp = kKeyTextTop;
        text.Save(page, index, true, 0);
    }
    keyTextOffset = offset;
}

void SVExercise::ApplyPattern(int16_t firstMeasure, int16_t lastMeasure, int16_t staff) const {
    // The two values for no slurs end here. The measure patterns also have no flags, but they must
    // go on, since there an empty set of flags stands for one slur.
    if (slurPattern <= SlurPattern::kNone || slurPattern >= SlurPattern::kCount ||
        slurPattern == SlurPattern::kAlternateNone)
        return;
    const PatternShape& shape = kPatterns[slurPattern];
    ApplySlurPattern(firstMeasure, lastMeasure, shape.flags, shape.group, staff);
}

// Each pass removes one closing parenthesis, with everything from the first opening one if that
// comes before it: "Scales (easy)" becomes "Scales " and "a) b" becomes "a b". For "((x))" the
// first pass leaves ")" and the second nothing. An opening parenthesis never closed stays.
void StripParentheses(ScvString& text) {
    for (int pass = 0; pass < kMostParenthesisPasses; ++pass) {
        const int close = text.Find(")");
        if (close < 0)
            return;
        const int open = text.Find("(");
        if (open >= 0 && open < close)
            text.Delete(open, close - open + 1);
        else
            text.Delete(close, 1);
    }
}

std::u16string GetExercisesFolder() {
    const ScvString name = ScvString::FromStringId(LibraryString::ExercisesFolderName);
    return JoinPath(reinterpret_cast<const char16_t*>(GetProgramFolderPath(kFolderProgram)),
                    Utf8ToUtf16(name.GetText()));
}

// Walks layer one of a staff, giving each note a position in the pattern's group. Positions follow
// duration, not just the count of notes, so a longer note can take several. Grace notes are left
// out. A group length outside 1 to 4 does nothing, as there are four flags at most.
void ApplySlurPattern(int16_t firstMeasure, int16_t lastMeasure, const bool flags[4], int groupLength, int16_t staff) {
    if (groupLength < 1 || groupLength > 4)
        return;
    const bool anySet = std::any_of(flags, flags + groupLength, [](bool f) { return f; });
    // Kept outside the measure loop so that a slur can cross the barline: in pattern 9 the fourth
    // note opens one that ends on the first note of the next measure. A slur still open after the
    // last measure is not added.
    SlurWalk walk;
    for (int16_t measure = firstMeasure; measure <= lastMeasure; ++measure) {
        TGRAF graph;
        if (!graph.LoadLayer(staff, measure, kLayerOne))
            continue;
        std::vector<const TENTRY*> entries;
        for (int i = 0; i < graph.GetEntryCount(); ++i) {
            const TENTRY* e = graph.GetEntry(i);
            if (e && e->IsValid() && !e->IsGrace())
                entries.push_back(e);
        }
        if (entries.empty())
            continue;
        // Uses the entry's number, because the pointers are good only while this measure's graph
        // is loaded.
        auto anchor = [&](const TENTRY* e) { return SmartShapeEntryAnchor{staff, measure, e->entnum, 0}; };
        if (!anySet) {
            // One slur over the measure's notes.
            const auto first =
                std::find_if(entries.begin(), entries.end(), [](const TENTRY* e) { return e->IsNote(); });
            const auto last =
                std::find_if(entries.rbegin(), entries.rend(), [](const TENTRY* e) { return e->IsNote(); });
            // If a first note was found there is a last one too, so reading it is valid. A measure
            // with a single note gets no slur.
            if (first != entries.end() && *first != *last)
                SmartShape::AddSlurBetween(anchor(*first), anchor(*last), SmartShapeType::SlurAuto);
            continue;
        }
        // The base is the duration that counts as one position. It comes from the first entry, or
        // from the second when the first is at least twice as long: 1024 followed by 512 gives
        // 512.
        int32_t base = Duration(*entries[0]);
        if (entries.size() > 1 && base >= 2 * Duration(*entries[1]))
            base = Duration(*entries[1]);
        // The base is a divisor further down, so it must be positive.
        if (base <= 0)
            continue;
        // The longest entry that still fits into the group. With base 512 a group of four spans
        // 2048. A group of three spans two bases when the base is a whole number of sixteenths,
        // otherwise three.
        const int32_t span = groupLength == 3 && base % SIXTEENTH == 0 ? 2 * base : groupLength * base;
        int position = 1;
        for (const TENTRY* e : entries) {
            const int32_t length = Duration(*e);
            // An entry longer than the whole group starts a new one, and the entry after it begins
            // at position 1 again.
            if (length > span && position != 1)
                position = 1;
            // A rest still takes up its positions in the group, as the step at the end of the loop
            // applies to it too.
            if (e->IsRest()) {
                // A slur does not run over a rest: it ends on the note before it.
                if (walk.open)
                    walk.CloseAt(walk.last);
            } else if (flags[position - 1]) {
                // With flags 1 and 2 set, note 1 opens the slur, note 2 keeps it open and note 3,
                // unflagged, closes it.
                walk.Open(anchor(e));
                walk.last = anchor(e);
            } else {
                walk.CloseAt(anchor(e));
                walk.last = anchor(e);
            }
            if (length > span)
                position = 1;
            else {
                // A longer note also uses up the positions it covers: with base 512, a note of
                // 1024 moves on by 2, from position 1 to 3. The next line wraps the result, so 5
                // in a group of four becomes 1.
                position += 1 + (length > base ? (length - base) / base : 0);
                position = (position - 1) % groupLength + 1;
            }
        }
    }
}

ScvString GetTreeItemFileName(const SVExerciseTreeItem& item) {
    return item.fileName;
}

// Children are held by pointer, so the returned reference stays good when siblings are added. Each
// child points back to this object, which therefore must not move.
SVExerciseTreeItem& SVExerciseTreeItem::AddChild(ScvString itemName, ScvString file, uint16_t itemFlags) {
    children.push_back(std::make_unique<SVExerciseTreeItem>(std::move(itemName), std::move(file), itemFlags, this));
    return *children.back();
}

namespace {

// The name without its option markers, and the options they set.
std::string TakeMarkers(std::string name, uint16_t& flags) {
    static const struct {
        const char* marker;
        uint16_t flag;
    } kMarkers[] = {{"[locked]", ExerciseItemFlag::Locked},
                    {"[alt]", ExerciseItemFlag::AlternateSet},
                    {"[fixed]", ExerciseItemFlag::FixedKey},
                    {"[minor]", ExerciseItemFlag::Minor}};
    // Every occurrence is removed, matching case. "Scale [minor] [alt]" sets both flags, and the
    // blanks left at the end are cut off below, leaving "Scale".
    for (const auto& m : kMarkers)
        for (size_t at; (at = name.find(m.marker)) != std::string::npos;) {
            name.erase(at, std::char_traits<char>::length(m.marker));
            flags |= m.flag;
        }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

} // namespace

// Clearing the root destroys the old items, so pointers to them must be dropped before building
// again.
void SVExerciseTreeList::Build(const std::u16string& folder) {
    root.children.clear();
    AddFolder(root, folder, "");
}

void SVExerciseTreeList::AddFolder(SVExerciseTreeItem& into, const std::u16string& folder,
                                   const std::string& relative) {
    namespace fs = std::filesystem;
    // With an error code the iteration ends quietly instead of throwing, so a missing folder gives
    // an empty tree.
    std::error_code error;
    std::vector<fs::directory_entry> found;
    for (fs::directory_iterator it(fs::path(Utf16ToUtf8(folder)), error), end; !error && it != end; it.increment(error))
        found.push_back(*it);
    // The order in which a directory is read is not specified; sorting gives the tree a steady
    // one.
    std::sort(found.begin(), found.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    for (const fs::directory_entry& entry : found) {
        const std::string leaf = entry.path().filename().string();
        uint16_t flags = 0;
        if (entry.is_directory(error)) {
            const std::string name = TakeMarkers(leaf, flags);
            // Markers on a folder's name set flags on the folder alone; the files in it start from
            // none.
            SVExerciseTreeItem& child = into.AddChild(name.c_str(), "", flags | ExerciseItemFlag::Folder);
            // The relative path keeps the name as it is on disk, markers included, because the
            // file is opened by it. For "One [minor]" in "Scales [alt]" the tree shows "One",
            // while the file name is "Scales [alt]/One [minor]".
            AddFolder(child, Utf8ToUtf16(entry.path().string()), relative + leaf + "/");
        } else if (entry.path().extension() == kExerciseExtension) {
            const std::string stem = entry.path().stem().string();
            const std::string name = TakeMarkers(stem, flags);
            into.AddChild(name.c_str(), (relative + stem).c_str(), flags);
        }
    }
}
