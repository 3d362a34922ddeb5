/*
 * Stores and loads fretboard styles, diagrams and group items, and keeps the chord and fretboard
 * options of the document. Styles and items are records under a number or group, while each
 * diagram is a detail record keyed by group and by item number times kRootsPerItem plus root. An
 * item reads its diagrams only when Diagram first asks for them, so its group and number must stay
 * those of the source until all needed roots are loaded. Copies of styles, diagrams and items lose
 * their place in the store, and SaveAs gives them a new one. Setters of items and diagrams change
 * memory only, until Save writes them.
 */
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/StringResources.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int16_t kStyleTag = OtherTag::FretStyle;
constexpr int16_t kGroupTag = OtherTag::FretGroup;
constexpr int16_t kDiagramTag = DetailTag::FretboardDiagram;
// Limit for the names of both styles and items, leaving out the terminator.
constexpr int kFretNameCharacters = 47;
// Every incident of a diagram is read and written through a buffer of this many words, the header
// as well as the cells and barres.
constexpr int kFretboardHeaderWords = 5;
// A cell or barre takes two words, so an incident holds two of them and its fifth word stays 0.
constexpr int kFretPairsPerIncident = 2;
// Scales no further apart than this count as equal.
constexpr double kFretScaleEpsilon = 1.0 / (1 << 23);

// A negative program font number means there is no serif font to use, so the start-up text font
// stands in.
int16_t FretSerifFontNumber() {
    const int16_t serif = ProgramFonts().SerifFontNumber;
    return serif >= 0 ? serif : StartUpTextFont().font;
}

// The transaction opens before the change so that it covers both the change and the save. With
// withEdit false the options are still saved, only without a transaction of their own.
template <typename Edit> void InFretOptionEdit(bool withEdit, int32_t caption, Edit edit) {
    if (withEdit)
        StartEditTransaction(caption);
    edit();
    SaveDocumentOptions();
    if (withEdit)
        EndEditTransaction(false, true);
}

} // namespace

// ---- Styles ----

FretStyle::FretStyle() {
    SetDefaults();
}

// The number is not copied: a copy saved without SaveAs must allocate a new number and cannot
// overwrite the style it came from.
FretStyle& FretStyle::operator=(const FretStyle& other) {
    static_cast<FretStyleRecord&>(*this) = other;
    id = 0;
    return *this;
}

// Resets the record but not id, so a style that Load did not find can still be saved under the
// number asked for.
void FretStyle::SetDefaults() {
    static_cast<FretStyleRecord&>(*this) = FretStyleRecord();
    stringGap.Set(900);
    fretGap.Set(1404);
    stringWidth.Set(125);
    fretWidth.Set(134);
    nutWidth.Set(376);
    vertTextOff.Set(320);
    horzTextOff.Set(192);
    vertFingNumOff.Set(80);
    fretNumFontID = fingNumFontID = FretSerifFontNumber();
    LoadStringResourceA(LibraryString::DefaultFretStyleName, name, kNameBytes);
    LoadStringResourceA(LibraryString::DefaultFretNumberText, fretNumText, kFretNumTextBytes);
}

bool FretStyle::Load(int16_t style) {
    id = style;
    if (style <= 0 || !OtherInciExists(kStyleTag, static_cast<uint16_t>(style), 0)) {
        SetDefaults();
        return false;
    }
    // A stored record may be longer or shorter than the one in memory. The minimum keeps the load
    // inside the buffer.
    const int incis = std::min(CountOtherIncis(kStyleTag, static_cast<uint16_t>(style)), kIncis);
    unsigned char bytes[sizeof(FretStyleRecord)] = {};
    // The buffer starts as the current record, so fields in incidents the store lacks keep the
    // values they had before the call.
    std::memcpy(bytes, static_cast<const FretStyleRecord*>(this), sizeof bytes);
    LoadOtherIncis(kStyleTag, static_cast<uint16_t>(style), 0, static_cast<int16_t>(incis), bytes);
    std::memcpy(static_cast<void*>(static_cast<FretStyleRecord*>(this)), bytes, sizeof bytes);
    // Stored text may fill its field completely, so both strings are terminated here.
    name[kNameBytes - 1] = 0;
    fretNumText[kFretNumTextBytes - 1] = 0;
    return true;
}

bool FretStyle::Save(bool allocate) {
    // Without a number the style is saved only when allocate permits a new one; a result of 0 or
    // less from the search counts as failure.
    if (id <= 0) {
        if (!allocate || (id = GetFreeFretStyleID()) <= 0)
            return false;
    }
    return SaveOtherIncis(kStyleTag, static_cast<uint16_t>(id), 0, kIncis, static_cast<const FretStyleRecord*>(this));
}

bool FretStyle::SaveAs(int16_t style, bool allocate) {
    id = style;
    return Save(allocate);
}

// The bytes before reserved are compared raw. The two texts are also compared as strings, so
// strncmp ignores what follows their terminators.
bool FretStyle::Equals(const FretStyle& other) const {
    const auto a = reinterpret_cast<const unsigned char*>(static_cast<const FretStyleRecord*>(this));
    const auto b = reinterpret_cast<const unsigned char*>(static_cast<const FretStyleRecord*>(&other));
    constexpr size_t kBeforeReserved = offsetof(FretStyleRecord, reserved);
    return std::memcmp(a, b, kBeforeReserved) == 0 && std::strncmp(name, other.name, kNameBytes) == 0 &&
           std::strncmp(fretNumText, other.fretNumText, kFretNumTextBytes) == 0;
}

void FretStyle::SetFretNumFont(const MENSORFONT& font) {
    fretNumFontID = font.font, fretNumFontSize = font.size, fretNumFontEfx = font.efx;
}

void FretStyle::SetFingNumFont(const MENSORFONT& font) {
    fingNumFontID = font.font, fingNumFontSize = font.size, fingNumFontEfx = font.efx;
}

void FretStyle::SetName(const char* text) {
    // Clearing first removes the rest of a longer old name, and null text gives an empty name.
    std::memset(name, 0, sizeof name);
    std::strncpy(name, text ? text : "", kFretNameCharacters);
}

void FretStyle::SetFretNumText(const char* text) {
    std::memset(fretNumText, 0, sizeof fretNumText);
    std::strncpy(fretNumText, text ? text : "", kFretNumTextBytes - 1);
}

void FretStyle::SetDefNumFrets(int frets) {
    // Clamped as an int, before the narrowing cast could wrap a large value into the valid range.
    defNumFrets = static_cast<int16_t>(std::clamp(frets, 0, kMaxFrets));
}

bool FretStyleExists(int16_t style) {
    return style > 0 && OtherInciExists(kStyleTag, static_cast<uint16_t>(style), 0);
}

bool NextFretStyle(int16_t& style) {
    return NextOtherCmper(kStyleTag, style);
}

// The range matches what the other style functions accept: numbers are positive 16-bit values, and
// 0 or less means no style.
int16_t GetFreeFretStyleID() {
    return static_cast<int16_t>(GetFreeOtherCmper(kStyleTag, 1, 0x7FFF, true));
}

// ---- Diagrams ----

Fretboard::Fretboard() {
    // A new diagram takes its grid size from the default style of the document, so the document
    // options must be available when one is constructed.
    numFrets = FretStyle(GetDefaultFretStyle()).defNumFrets;
}

Fretboard::Fretboard(const Fretboard& other)
    : numFrets(other.numFrets), fretNum(other.fretNum), fretFlags(other.fretFlags), cells(other.cells),
      barres(other.barres) {}

// The keys become -1, which makes Save refuse until SaveAs or the owner sets them. Code that
// assigns into a diagram of an item must put its keys back.
Fretboard& Fretboard::operator=(const Fretboard& other) {
    if (this != &other) {
        numFrets = other.numFrets;
        fretNum = other.fretNum;
        fretFlags = other.fretFlags;
        cells = other.cells;
        barres = other.barres;
        keyGroup = keyCmp2 = -1;
    }
    return *this;
}

// Cells and barres are compared by position, so the same marks entered in another order are not
// equal. The keys take no part.
bool Fretboard::operator==(const Fretboard& other) const {
    if (numFrets != other.numFrets || fretNum != other.fretNum || fretFlags != other.fretFlags ||
        cells.GetSize() != other.cells.GetSize() || barres.GetSize() != other.barres.GetSize())
        return false;
    for (int i = 0; i < cells.GetSize(); ++i)
        if (cells[i].cellLocation != other.cells[i].cellLocation ||
            cells[i].cellFingItems != other.cells[i].cellFingItems)
            return false;
    for (int i = 0; i < barres.GetSize(); ++i)
        if (barres[i].barreFret != other.barres[i].barreFret || barres[i].barreStrings != other.barres[i].barreStrings)
            return false;
    return true;
}

bool Fretboard::Load(int16_t group, int16_t cmp2) {
    keyGroup = group, keyCmp2 = cmp2;
    cells.SetSize(0);
    barres.SetSize(0);
    const auto c1 = static_cast<uint16_t>(group), c2 = static_cast<uint16_t>(cmp2);
    int16_t header[kFretboardHeaderWords] = {};
    if (!LoadDetailInci(kDiagramTag, c1, c2, 0, header)) {
        // The assignment below resets the keys, so they are kept and put back. The empty diagram
        // stays bound to its place and can be saved there.
        const int16_t group0 = keyGroup, cmp0 = keyCmp2;
        *this = Fretboard();
        keyGroup = group0, keyCmp2 = cmp0;
        return false;
    }
    numFrets = header[0];
    fretNum = header[1];
    fretFlags = static_cast<uint16_t>(header[2]);
    // The counts come from the store, and a negative one is read as no cells or barres.
    const int cellCount = std::clamp<int>(header[3], 0, 0x7FFF), barreCount = std::clamp<int>(header[4], 0, 0x7FFF);
    const int stored = CountDetailIncis(kDiagramTag, c1, c2);
    // Two per incident, rounded up: 3 cells take 2 incidents, so the barres start at incident 3,
    // after the header.
    const int cellIncis = (cellCount + 1) / kFretPairsPerIncident,
              barreIncis = (barreCount + 1) / kFretPairsPerIncident;
    // Never beyond the record's last incident: what has none keeps zero words.
    if (!cells.SetSize(cellCount) || !barres.SetSize(barreCount))
        return false;
    for (int i = 0; i < cellIncis; ++i) {
        uint16_t words[kFretboardHeaderWords] = {};
        if (1 + i >= stored || !LoadDetailInci(kDiagramTag, c1, c2, static_cast<int16_t>(1 + i), words))
            break;
        // The second test stops at the padding of an odd count: with 3 cells, the second incident
        // fills index 2 and ignores the other pair.
        for (int p = 0; p < kFretPairsPerIncident && i * 2 + p < cellCount; ++p)
            cells[i * 2 + p] = SVFretCell{words[p * 2], words[p * 2 + 1]};
    }
    for (int i = 0; i < barreIncis; ++i) {
        uint16_t words[kFretboardHeaderWords] = {};
        const int at = 1 + cellIncis + i;
        if (at >= stored || !LoadDetailInci(kDiagramTag, c1, c2, static_cast<int16_t>(at), words))
            break;
        for (int p = 0; p < kFretPairsPerIncident && i * 2 + p < barreCount; ++p)
            barres[i * 2 + p] = SVFretBarre{static_cast<int16_t>(words[p * 2]), words[p * 2 + 1]};
    }
    return true;
}

bool Fretboard::Save() {
    if (keyGroup == -1)
        return false;
    const auto c1 = static_cast<uint16_t>(keyGroup), c2 = static_cast<uint16_t>(keyCmp2);
    const int16_t header[kFretboardHeaderWords] = {numFrets, fretNum, static_cast<int16_t>(fretFlags),
                                                   static_cast<int16_t>(cells.GetSize()),
                                                   static_cast<int16_t>(barres.GetSize())};
    if (!SaveDetailInci(kDiagramTag, c1, c2, 0, header))
        return false;
    // One running incident number serves cells and barres, which gives the layout Load expects:
    // barres begin in a fresh incident even when the last cell incident is half full.
    int16_t at = 1;
    for (int i = 0; i < cells.GetSize(); i += kFretPairsPerIncident, ++at) {
        uint16_t words[kFretboardHeaderWords] = {cells[i].cellLocation, cells[i].cellFingItems};
        if (i + 1 < cells.GetSize())
            words[2] = cells[i + 1].cellLocation, words[3] = cells[i + 1].cellFingItems;
        if (!SaveDetailInci(kDiagramTag, c1, c2, at, words))
            return false;
    }
    for (int i = 0; i < barres.GetSize(); i += kFretPairsPerIncident, ++at) {
        uint16_t words[kFretboardHeaderWords] = {static_cast<uint16_t>(barres[i].barreFret), barres[i].barreStrings};
        if (i + 1 < barres.GetSize())
            words[2] = static_cast<uint16_t>(barres[i + 1].barreFret), words[3] = barres[i + 1].barreStrings;
        if (!SaveDetailInci(kDiagramTag, c1, c2, at, words))
            return false;
    }
    // Drops what a longer earlier save left behind. With 3 cells and 1 barre, at ends as 4, so
    // incidents 4 and up go.
    if (CountDetailIncis(kDiagramTag, c1, c2) > at)
        DeleteDetailIncis(kDiagramTag, c1, c2, at, 0x7FFF);
    return true;
}

bool Fretboard::SaveAs(int16_t group, int16_t cmp2) {
    keyGroup = group, keyCmp2 = cmp2;
    return Save();
}

void Fretboard::Clear() {
    cells.SetSize(0);
    barres.SetSize(0);
    fretFlags = static_cast<uint16_t>(fretFlags & ~kEntered);
}

// Packs string and fret into one word, marks and finger into the other. Existing cells are not
// looked at, so callers who want one cell per place go through FindCell.
int Fretboard::AddCell(int string, int fret, int finger, uint16_t marks) {
    const SVFretCell cell{static_cast<uint16_t>((string << SVFretCell::kStringShift) | (fret & SVFretCell::kFretMask)),
                          static_cast<uint16_t>(marks | (finger << SVFretCell::kFingerShift))};
    return cells.Append(cell);
}

// The strings may come in either order: 5 and 2 are packed as 0x0205, the smaller in the high
// byte. The fret counts from 0, so barre fret 0 lies on the first row of the grid.
int Fretboard::AddBarre(int stringA, int stringB, int fret) {
    const int lo = std::min(stringA, stringB), hi = std::max(stringA, stringB);
    const SVFretBarre barre{static_cast<int16_t>(fret), static_cast<uint16_t>((lo << 8) | (hi & 0xFF))};
    return barres.Append(barre);
}

// A created cell has no marks or finger, and RemoveEmptyCells takes it away again if it gets none.
int Fretboard::FindCell(int string, int fret, bool create) {
    for (int i = 0; i < cells.GetSize(); ++i)
        if (cells[i].String() == string && cells[i].Fret() == fret)
            return i;
    return create ? AddCell(string, fret, 0, 0) : -1;
}

void Fretboard::RemoveEmptyCells() {
    for (int i = cells.GetSize() - 1; i >= 0; --i)
        if (cells[i].cellFingItems == 0)
            cells.RemoveAt(i);
}

// Finds which root's diagram a chord uses, or -1 when the key system does not have exactly one
// step per root.
int ChordRootIndex(const ChordAssign& chord, const KeySigInfo& key) {
    const int divisions = key.GetChromaticDivisions();
    if (divisions != kFretRoots)
        return -1;
    const int degree = chord.showPlay & ChordAssign::kStepMask;
    int alteration = (chord.showPlay & ChordAssign::kAlterationMask) >> ChordAssign::kAlterationShift;
    // The alteration is a signed 4-bit value, so 15 means -1 and 8 means -8.
    if (alteration >= 8)
        alteration -= 16;
    int r = key.KeyNumberOf(degree, 0) - key.GetAttributes().middleCKey + alteration;
    // Shapes are fingered relative to the capo, so the chord looked up lies lower by the capo
    // fret.
    if (chord.IsCapoOn())
        r -= chord.CapoFret();
    // The remainder of a negative number would be negative, so r is first raised to 0 or more: -3
    // becomes divisions - 3.
    while (r < 0)
        r += divisions;
    return RootIndexOfPitchClass(r % divisions);
}

// ---- Items ----

FretItem::FretItem() {
    SetDefaults();
}

// A copy has no item number, so saving it appends it to a group, and Diagram reads nothing from
// the store for it. Roots the source had not loaded are therefore blank in the copy: load them
// before copying if they matter.
FretItem::FretItem(const FretItem& other)
    : record(other.record), group(0), item(-1), currentRoot(other.currentRoot), instrument(other.instrument),
      styleID(other.styleID), style(other.style) {
    for (int r = 0; r < kFretRoots; ++r)
        diagrams[r] = other.diagrams[r], loaded[r] = other.loaded[r];
}

FretItem& FretItem::operator=(const FretItem& other) {
    if (this != &other) {
        record = other.record;
        currentRoot = other.currentRoot;
        for (int r = 0; r < kFretRoots; ++r)
            diagrams[r] = other.diagrams[r], loaded[r] = other.loaded[r];
        instrument = other.instrument;
        styleID = other.styleID;
        style = other.style;
        group = 0, item = -1;
    }
    return *this;
}

bool FretItem::operator==(const FretItem& other) const {
    // Diagram is not const because it may load a root, so a comparison can read from the store.
    // Group, item number, style and current root do not count.
    auto& self = const_cast<FretItem&>(*this);
    auto& that = const_cast<FretItem&>(other);
    for (int r = 0; r < kFretRoots; ++r)
        if (!(self.Diagram(r) == that.Diagram(r)))
            return false;
    return record.fretInstID == other.record.fretInstID &&
           std::memcmp(record.name, other.record.name, sizeof record.name) == 0;
}

void FretItem::SetDefaults() {
    record = FretGroupItem();
    record.fretInstID = GetDefaultFretInst();
    instrument.Load(record.fretInstID);
    styleID = GetDefaultFretStyle();
    style.Load(styleID);
    ScvUString text;
    LoadStringResourceToScvUString(LibraryString::DefaultFretItemName, text);
    SetName(text);
    std::fill(std::begin(loaded), std::end(loaded), false);
}

bool FretItem::Load(int16_t g, int16_t n, bool withDiagrams) {
    FretGroupItem read;
    // The bound keeps n * kItemIncidents within 16 bits. An item counts as found only when all of
    // its incidents are read.
    const bool found = n >= 0 && n <= 0x7FFF / kItemIncidents &&
                       LoadOtherIncis(kGroupTag, static_cast<uint16_t>(g), static_cast<int16_t>(n * kItemIncidents),
                                      kItemIncidents, &read) == kItemIncidents;
    if (found) {
        record = read;
        record.name[FretGroupItem::kNameUnits - 1] = 0;
        std::fill(std::begin(loaded), std::end(loaded), false);
    } else {
        SetDefaults();
    }
    // Set even when the item is missing, so that saving the defaults creates it at this place.
    group = g, item = n;
    for (int r = 0; r < kFretRoots; ++r) {
        // Earlier diagrams are dropped and each root gets its own key: item 2, root 3 is kept
        // under 2 * kRootsPerItem + 3. The contents follow on demand, or at once with
        // withDiagrams.
        diagrams[r] = Fretboard();
        diagrams[r].keyGroup = g, diagrams[r].keyCmp2 = static_cast<int16_t>(n * kRootsPerItem + r);
    }
    if (withDiagrams)
        for (int r = 0; r < kFretRoots; ++r)
            Diagram(r);
    instrument.Load(record.fretInstID);
    return found;
}

bool FretItem::Save(bool withDiagrams) {
    if (group == -1)
        return false;
    // Items are numbered without gaps from 0, so the count is the next number and a new item goes
    // to the end of its group.
    if (item < 0)
        item = static_cast<int16_t>(CountFretGroupItems(static_cast<uint16_t>(group)));
    if (!SaveOtherIncis(kGroupTag, static_cast<uint16_t>(group), static_cast<int16_t>(item * kItemIncidents),
                        kItemIncidents, &record))
        return false;
    if (withDiagrams)
        for (int r = 0; r < kFretRoots; ++r)
            if (!Diagram(r).SaveAs(group, static_cast<int16_t>(item * kRootsPerItem + r)))
                return false;
    return true;
}

// All roots must be loaded before group and item change. Diagram reads by those two, so a root
// first fetched afterwards would come from the records of the target.
bool FretItem::SaveAs(int16_t g, int16_t n, bool withDiagrams) {
    // The diagrams are those of this item wherever they came from.
    for (int r = 0; r < kFretRoots; ++r)
        Diagram(r);
    group = g, item = n;
    return Save(withDiagrams);
}

// False has two meanings: without a matching root the item is left untouched, while for a missing
// item the defaults are loaded and the current root is set all the same.
bool FretItem::LoadForChord(const ChordAssign& chord, bool withDiagrams, const KeySigInfo& key) {
    const int root = ChordRootIndex(chord, key);
    if (root < 0)
        return false;
    Style(chord.fbStyleID);
    const bool found = Load(static_cast<int16_t>(chord.GetFretGroupID()),
                            static_cast<int16_t>(chord.fbData & ChordAssign::kFretboardIndexMask), withDiagrams);
    currentRoot = static_cast<int16_t>(root);
    return found;
}

void FretItem::SetName(const ScvUString& text) {
    SetName(reinterpret_cast<const char16_t*>(text.GetText()));
}

void FretItem::SetName(const char16_t* text) {
    // The zero fill matters beyond termination, because operator== compares the whole name array.
    std::fill(std::begin(record.name), std::end(record.name), u'\0');
    for (int i = 0; text && text[i] && i < kFretNameCharacters; ++i)
        record.name[i] = text[i];
}

ScvUString FretItem::GetDisplayName() const {
    ScvUString text(reinterpret_cast<const WCHAR*>(record.name));
    text += reinterpret_cast<const WCHAR*>(u": ");
    text += ScvUString(instrument.GetName());
    return text;
}

Fretboard& FretItem::Diagram(int root) {
    root = std::clamp(root, 0, kFretRoots - 1);
    if (!loaded[root]) {
        // An item without a place in the store has nothing to read, and its diagram is used as it
        // stands in memory.
        if (group != -1 && item >= 0)
            diagrams[root].Load(group, static_cast<int16_t>(item * kRootsPerItem + root));
        // Set even when no record was found, so later calls return the diagram in memory and do
        // not read over edits made to it.
        loaded[root] = true;
    }
    return diagrams[root];
}

// The entered flag separates roots the filling may use as sources from those it may replace and
// ClearGeneratedRoots may empty.
void FretItem::SetRootEdited(int root, bool edited) {
    Fretboard& d = Diagram(root);
    d.fretFlags =
        static_cast<uint16_t>(edited ? d.fretFlags | Fretboard::kEntered : d.fretFlags & ~Fretboard::kEntered);
}

bool FretItem::IsRootEdited(int root) {
    return (Diagram(root).fretFlags & Fretboard::kEntered) != 0;
}

// Keeps one style at a time. The reference shows another style after a call with a different
// number, and a style changed in the store under the same number is not read again.
const FretStyle& FretItem::Style(int16_t id) {
    if (id != styleID) {
        styleID = id;
        style.Load(id);
    }
    return style;
}

// ---- Groups ----

int16_t GetItemFretInst(uint16_t group, int16_t n) {
    // Reads just the first incident, whose first word is the instrument, which avoids loading the
    // whole item.
    int16_t words[6] = {};
    return n >= 0 && n <= 0x7FFF / kItemIncidents &&
                   LoadOtherInci(kGroupTag, group, static_cast<int16_t>(n * kItemIncidents), words)
               ? words[0]
               : GetDefaultFretInst();
}

bool FretGroupItemExists(uint16_t group, int16_t n) {
    return n >= 0 && n <= 0x7FFF / kItemIncidents &&
           OtherInciExists(kGroupTag, group, static_cast<int16_t>(n * kItemIncidents));
}

// Counts up to the first gap. The loop ends at the latest where FretGroupItemExists rejects
// numbers whose incidents would not fit in 16 bits.
int CountFretGroupItems(uint16_t group) {
    int n = 0;
    while (FretGroupItemExists(group, static_cast<int16_t>(n)))
        ++n;
    return n;
}

int CountChordFretItems(const ChordAssign& chord) {
    // Counts incidents rather than items, so an incomplete last item is rounded away.
    return CountOtherIncis(kGroupTag, chord.GetFretGroupID()) / kItemIncidents;
}

bool NextFretGroupItem(uint16_t& group, int16_t& n) {
    eOtherKey key;
    key.tag = kGroupTag;
    key.cmper = static_cast<int16_t>(group);
    // Starts at the last incident of the current item, so the next one found opens another item; a
    // negative n starts before the first.
    key.inci = static_cast<int16_t>(n < 0 ? -1 : n * kItemIncidents + kItemIncidents - 1);
    while (NextOtherInci(key, kGroupTag) && key.tag == kGroupTag) {
        if (key.inci % kItemIncidents != 0)
            continue;
        // A search begun in the uppercase group ends with it, while one from another group runs on
        // into the groups that follow. On false, group and n keep their values.
        if (group == ChordAssign::kUppercaseGroup && static_cast<uint16_t>(key.cmper) != group)
            return false;
        group = static_cast<uint16_t>(key.cmper), n = static_cast<int16_t>(key.inci / kItemIncidents);
        return true;
    }
    return false;
}

bool PreviousFretGroupItem(uint16_t& group, int16_t& n) {
    eOtherKey key;
    key.tag = kGroupTag;
    key.cmper = static_cast<int16_t>(group);
    // Starts at the first incident of the current item. The loop then walks back through the item
    // before it until it reaches that item's first incident, possibly in an earlier group.
    key.inci = static_cast<int16_t>(std::max(n * kItemIncidents, 0));
    while (PreviousOtherInci(key, kGroupTag) && key.tag == kGroupTag) {
        if (key.inci % kItemIncidents != 0)
            continue;
        group = static_cast<uint16_t>(key.cmper), n = static_cast<int16_t>(key.inci / kItemIncidents);
        return true;
    }
    return false;
}

// Items and diagrams are separate kinds of record under the same group number, so both must go or
// the diagrams would turn up again in a new item.
void DeleteFretGroup(uint16_t group) {
    DeleteOtherRecords(kGroupTag, group);
    DeleteAllDetailsOfCmp1(kDiagramTag, group);
}

bool CopyFretGroup(uint16_t a, uint16_t b) {
    // Copying a group onto itself must stop here, because the target is emptied before the source
    // is read.
    if (a == b)
        return true;
    DeleteFretGroup(b);
    for (int16_t n = 0; FretGroupItemExists(a, n); ++n) {
        FretItem item;
        // The diagrams are loaded from group a before SaveAs moves the item to group b under the
        // same number.
        item.Load(static_cast<int16_t>(a), n, true);
        item.SaveAs(static_cast<int16_t>(b), n, true);
    }
    return true;
}

bool MoveFretGroup(uint16_t a, uint16_t b) {
    // Without this test the copy would do nothing and the delete would then lose the group.
    if (a == b)
        return true;
    CopyFretGroup(a, b);
    DeleteFretGroup(a);
    return true;
}

// ---- Document options ----

void InitChordAndFretDefaults(const char* instrumentName, const char* styleName) {
    constexpr int16_t kFirst = 1;
    FretStyle style;
    style.SetName(styleName);
    // The number is given, so allocating is not needed. Style and instrument can both be number 1
    // because each has its own numbering.
    style.SaveAs(kFirst, false);
    FretInst instrument;
    instrument.SetName(instrumentName);
    instrument.SaveAs(kFirst, false);
    // The caller saves the document options: an upgrade writes their record itself.
    GetDocOptions().defaultFretStyle = kFirst;
    GetDocOptions().defaultFretInst = kFirst;
}

void InitStandardChordAndFretDefaults() {
    ScvString instrument, style;
    LoadStringResourceToScvString(LibraryString::StandardFretInstName, instrument);
    LoadStringResourceToScvString(LibraryString::StandardFretStyleName, style);
    InitChordAndFretDefaults(instrument.GetText() ? instrument.GetText() : "", style.GetText() ? style.GetText() : "");
}

int16_t GetDefaultFretStyle() {
    return GetDocOptions().defaultFretStyle;
}

// The number is not checked. If no such style exists, FretStyle::Load falls back to the built-in
// values.
void SetDefaultFretStyle(int16_t style, bool withEdit) {
    InFretOptionEdit(withEdit, LibraryString::DefaultFretStyleCaption,
                     [&] { GetDocOptions().defaultFretStyle = style; });
}

bool GetFretLegacyFontFlag() {
    return GetDocOptions().fretLegacyFontFlag;
}

void SetFretLegacyFontFlag(bool on, bool withEdit) {
    InFretOptionEdit(withEdit, LibraryString::FretLegacyFontCaption, [&] { GetDocOptions().fretLegacyFontFlag = on; });
}

bool GetFretMultipleMarks() {
    return GetDocOptions().fretMultipleMarks;
}

void SetFretMultipleMarks(bool on, bool withEdit) {
    InFretOptionEdit(withEdit, LibraryString::FretMultipleMarksCaption,
                     [&] { GetDocOptions().fretMultipleMarks = on; });
}

double GetFretboardScale() {
    return GetDocOptions().fretboardScale;
}

// Limits a percentage to 10 to 1000 and cuts it to two decimals without rounding: 87.659 becomes
// 87.65.
double ClampScalePercent(double percent) {
    if (percent < 10)
        return 10;
    if (percent > 1000)
        return 1000;
    return std::trunc(percent * 100) / 100;
}

void SetFretboardScale(double percent, bool withEdit) {
    const double value = ClampScalePercent(percent);
    // Compared after clamping, so a value that changes nothing neither saves nor opens a
    // transaction.
    if (std::fabs(value - GetFretboardScale()) <= kFretScaleEpsilon)
        return;
    InFretOptionEdit(withEdit, LibraryString::FretboardScaleCaption, [&] { GetDocOptions().fretboardScale = value; });
}

double GetChordScale() {
    return GetDocOptions().chordScale;
}

// Unlike SetFretboardScale, this changes only the options in memory and leaves saving to the
// caller.
void SetChordScale(double percent) {
    const double value = ClampScalePercent(percent);
    if (std::fabs(value - GetChordScale()) > kFretScaleEpsilon)
        GetDocOptions().chordScale = value;
}

bool GetShowFretboards() {
    return GetDocOptions().fretboardT55W2;
}

// Saves at once but opens no transaction.
void SetShowFretboards(bool on) {
    GetDocOptions().fretboardT55W2 = on;
    SaveDocumentOptions();
}
