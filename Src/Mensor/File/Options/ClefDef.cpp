/*
 * Supplies the built-in clef definitions, reads and edits the current document's, and converts
 * them between the full, short and eight-byte layouts. The working table is
 * GetDocOptions().clefDefs, which the shape functions and the plug-in calls change in place.
 * ClefDefs::Load and Save instead move a caller's buffer to and from the stored record, so an edit
 * to one does not show in the other by itself. A stored table in the short form has to pass
 * UpgradeClefDefsFromBytes before UpgradeClefDefsToUnicode, which reads full records.
 */
#include "Mensor/File/Options/ClefDef.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr uint16_t kTablatureClefFlags = 5;

// Fields without a parameter, such as baseAdjust, shapeID and font, keep the defaults of ClefDef.
constexpr ClefDef Row(int16_t adjust, uint32_t clefChar, int16_t clefYdisp, uint16_t flag = 0) {
    ClefDef def;
    def.adjust = adjust;
    def.clefChar = clefChar;
    def.clefYdisp = clefYdisp;
    def.flag = flag;
    return def;
}

constexpr std::array<ClefDef, kClefCount> kFactory = {
    Row(-10, 38, -6),
    Row(-4, 66, -4),
    Row(-2, 66, -2),
    Row(2, 63, -2),
    Row(-10, 214, -4),
    Row(-3, 86, -6),
    Row(9, 116, -2),
    Row(0, 63, -4),
    Row(-12, 38, -8),
    Row(0, 66, 0),
    Row(-6, 66, -6),
    Row(-8, 66, -8),
    Row(-10, 139, -6),
    Row(-17, 160, -6),
    Row(-5, 230, -2),
    Row(-10, 0, -6),
    Row(-10, 0, 0, kTablatureClefFlags),
    Row(-10, 0, 0, kTablatureClefFlags),
};

// The baselines of the clefs in a "Sonata" music font (1/64 MVPU); the other fields are the factory rows'.
constexpr int16_t kSonataBaseAdjust[kClefCount] = {-1536, -3072, -3072, -4608, -3072, 0, 0, -4608, -1536,
                                                   -3072, -3072, -3072, -3072, 0,     0, 0, 0,     0};

// Only the baselines are replaced, so a change to a factory row reaches this table too.
constexpr std::array<ClefDef, kClefCount> SonataTable() {
    std::array<ClefDef, kClefCount> table = kFactory;
    for (int k = 0; k < kClefCount; ++k)
        table[k].baseAdjust = kSonataBaseAdjust[k];
    return table;
}
constexpr std::array<ClefDef, kClefCount> kSonata = SonataTable();

// Only the start of the name counts, in any ASCII letter case, so a longer face name beginning
// with the word matches as well. A null name does not.
bool IsSonataFace(const char* face) {
    return face && StartsWithNoCaseAscii(face, "sonata");
}

// Points at one of the two constant tables and owns nothing. CopyFontDependentOptionTable moves
// it, and a global reset puts it back to the factory rows.
const ClefDef* startUpTable = kFactory.data();
const GlobalReset startUpTableReset([] { startUpTable = kFactory.data(); });

} // namespace

bool IsValidClefIndex(int32_t clef) {
    return clef >= 0 && clef < kClefCount;
}

// An index out of range gives clef 0 instead of failing, so callers that must tell the difference
// have to ask IsValidClefIndex first.
const ClefDef& GetFactoryClefDef(int32_t clef) {
    return kFactory[IsValidClefIndex(clef) ? clef : 0];
}

// The reference leads into the document's own options: later edits show through it, and it must
// not be kept beyond them.
const ClefDef& GetClefDef(int32_t clef) {
    return GetDocOptions().clefDefs[IsValidClefIndex(clef) ? clef : 0];
}

namespace {

// The tablature clefs are drawn from a shape of the letters "TAB", each letter an object of its own.
constexpr int32_t kFirstTablatureClef = 16;
constexpr int32_t kLastTablatureClef = 17;
constexpr int kTabClefLetterCount = 3;
constexpr int32_t kTabClefLetters[kTabClefLetterCount] = {'T', 'A', 'B'};
constexpr int16_t kTabClefLetterSize = 9;
constexpr int32_t kTabClefShapeKind = 9;

// placement[k] belongs to kTabClefLetters[k], so the two arrays must keep the same order.
struct TabClefLetters {
    int fontKind; // the font option whose font number the letters take
    uint16_t efx;
    struct {
        int32_t x, y;
    } placement[kTabClefLetterCount];
};
// No document option of its own holds the tablature clefs' font: both take the tablature font kind's.
// The letters stand one under the other from just below the top line down to the bottom line (the heights are
// signed bytes: 224 and 194 are -32 and -62).
constexpr TabClefLetters kTabClefStyles[kLastTablatureClef - kFirstTablatureClef + 1] = {
    {FontKind::Tablature, FontEffect::Bold, {{0, -32}, {-2, -62}, {-1, -92}}},
    {FontKind::Tablature, 0, {{0, -29}, {-2, -60}, {0, -91}}},
};

} // namespace

bool IsTablatureClef(int32_t clef) {
    return clef >= kFirstTablatureClef && clef <= kLastTablatureClef;
}

// The answer is true only when a tablature clef received a shape number other than the factory
// one. For such a clef the call can add a shape to the document, so it is not a plain read.
bool GetFactoryClefDefFull(int32_t clef, ClefDef& out) {
    const ClefDef& factory = GetFactoryClefDef(clef);
    out = factory;
    if (IsTablatureClef(clef))
        out.shapeID = BuildTabClefShape(clef);
    return out.shapeID != factory.shapeID;
}

bool GetFactoryClefDef(int32_t clef, ClefDefShort& out) {
    ClefDef full;
    const bool differs = GetFactoryClefDefFull(clef, full);
    out = full.ToShortForm();
    return differs;
}

// The shape is put together in memory first and compared with the stored ones, and is saved only
// when none is equal. Repeated calls thus give the same number while that shape and the tablature
// font stay unchanged. The result is 0 for other clefs.
int16_t BuildTabClefShape(int32_t clef) {
    if (!IsTablatureClef(clef))
        return 0;
    // The styles start at the first tablature clef, so clef 17 takes style 1.
    const TabClefLetters& style = kTabClefStyles[clef - kFirstTablatureClef];
    const int16_t font = MENSORFONT::OfKind(style.fontKind).font;
    const HiResRect unmeasured;
    Shape letters;
    letters.SetKind(kTabClefShapeKind);
    for (int k = 0; k < kTabClefLetterCount; ++k) {
        letters.AddObjectStart(style.placement[k].x, style.placement[k].y, unmeasured.left, unmeasured.top,
                               unmeasured.right, unmeasured.bottom, kShapeFullScale, kShapeFullScale, 0, 0, 0);
        // The font is set inside each letter's own object, between its start and its character,
        // and the order is the same for every letter. A change here also means that shapes stored
        // earlier no longer compare equal.
        letters.AddFont(font, kTabClefLetterSize, style.efx);
        letters.AddDrawChar(kTabClefLetters[k]);
        // The renderer draws an object's characters in its closing pass: without one a letter would not show.
        letters.AddStroke();
    }
    letters.AddEnd();
    // GetNextNumber moves n on to the next shape number and ends the loop when there is none.
    for (uint16_t n = 0; Shape::GetNextNumber(n);) {
        // A new object for each pass keeps the contents of one shape out of the comparison with
        // the next.
        Shape stored;
        if (stored.Load(n) && stored == letters)
            return static_cast<int16_t>(n);
    }
    return static_cast<int16_t>(letters.Save(0));
}

bool GiveTabClefItsShape(int32_t clef) {
    if (!IsTablatureClef(clef))
        return false;
    ClefDef& row = GetDocOptions().clefDefs[clef];
    // A row that already has a shape, or is not marked as drawn from one, is left alone, so
    // calling this again does no harm to a shape chosen earlier.
    if (!(row.flag & ClefDef::kDrawnFromShape) || row.shapeID != 0)
        return false;
    row.shapeID = BuildTabClefShape(clef);
    return row.shapeID != 0;
}

const ClefDef* BuiltInClefDefs(const char* musicFace) {
    return IsSonataFace(musicFace) ? kSonata.data() : kFactory.data();
}

void CopyFontDependentOptionTable(const char* musicFace) {
    // The pointer moves along with the copy, so StartUpClefDefs afterwards names the table the
    // document was filled from. All of the document's definitions are overwritten.
    startUpTable = BuiltInClefDefs(musicFace);
    std::copy_n(startUpTable, kClefCount, GetDocOptions().clefDefs);
}

const ClefDef* StartUpClefDefs() {
    return startUpTable;
}

// Fields come in the order Write puts them out, and the first error skips the reads after it.
int ClefDef::Read(MENSORFILE& file) {
    uint16_t low = 0, high = 0;
    int result = file.ReadInt16(adjust);
    if (result == 0)
        result = file.ReadUInt16(low);
    if (result == 0)
        result = file.ReadUInt16(high);
    // The character is stored as two words, low half first: 0x0042 and 0x0001 give 0x00010042.
    // This line runs even after a failed read, with the missing halves as 0, so the result must be
    // checked before the object is used.
    clefChar = low | (uint32_t{high} << 16);
    for (int16_t* word : {&clefYdisp, &baseAdjust, &shapeID})
        if (result == 0) {
            int16_t value = 0;
            result = file.ReadInt16(value);
            *word = value;
        }
    if (result == 0)
        result = font.ReadFont(file);
    if (result == 0)
        result = file.ReadUInt16(flag);
    return result;
}

int ClefDef::Write(MENSORFILE& file) const {
    const uint16_t before[] = {static_cast<uint16_t>(adjust),         static_cast<uint16_t>(clefChar & 0xFFFF),
                               static_cast<uint16_t>(clefChar >> 16), static_cast<uint16_t>(clefYdisp),
                               static_cast<uint16_t>(baseAdjust),     static_cast<uint16_t>(shapeID)};
    // Each word is a copy, so swapping it for the file leaves the definition as it was. Only the
    // bytes within a word change places; the low half of the character still goes first.
    for (uint16_t word : before) {
        if (file.byteSwap)
            SwapBytes16(word);
        if (int result = file.Write(&word, sizeof word))
            return result;
    }
    if (int result = font.WriteFont(file))
        return result;
    // The method is const, so the flag is swapped in a local copy.
    uint16_t last = flag;
    if (file.byteSwap)
        SwapBytes16(last);
    return file.Write(&last, sizeof last);
}

void ClefDef::SwapBytes() {
    auto* bytes = reinterpret_cast<unsigned char*>(this);
    // Works on 16-bit units, which needs an even structure size and no single-byte fields. The two
    // halves of clefChar are swapped each in its place, not with each other: bytes 42 00 01 00
    // become 00 42 00 01. A second call restores the original.
    for (size_t k = 0; k < sizeof(ClefDef); k += 2)
        std::swap(bytes[k], bytes[k + 1]);
}

ClefDef ClefDef::FromShortForm(const ClefDefShort& s) {
    ClefDef def;
    def.adjust = s.adjust;
    def.clefChar = s.clefChar;
    def.clefYdisp = s.clefYdisp;
    def.baseAdjust = s.baseAdjust;
    def.shapeID = s.shapeID;
    def.font = s.font;
    def.flag = s.flag;
    return def;
}

ClefDefShort ClefDef::ToShortForm() const {
    ClefDefShort s;
    s.adjust = adjust;
    // Only the low 16 bits fit the short form: 0x1D11E becomes 0xD11E, and FromShortForm cannot
    // bring the rest back.
    s.clefChar = static_cast<uint16_t>(clefChar & 0xFFFF);
    s.clefYdisp = clefYdisp;
    s.baseAdjust = baseAdjust;
    s.shapeID = shapeID;
    s.font = font;
    s.flag = flag;
    return s;
}

bool ClefDef::ShortFormEquals(const ClefDefShort& a, const ClefDefShort& b) {
    return a.adjust == b.adjust && a.clefChar == b.clefChar && a.clefYdisp == b.clefYdisp &&
           a.baseAdjust == b.baseAdjust && a.shapeID == b.shapeID && a.font == b.font && a.flag == b.flag;
}

namespace {

constexpr int16_t kClefTableTag = OtherTag::OptionBlock95;
constexpr int16_t kLastClefTableInci = 0x7FFF;

// Gives the number of whole records, at most n; a partial record at the end is not counted. The
// bytes are taken as they lie, with no check of the layout, so the caller must ask for the form
// that is really stored.
int LoadTable(void* buffer, int n, int recordSize) {
    if (!buffer || n <= 0 || !OtherInciExists(kClefTableTag, kOptionBlockCmper, 0))
        return 0;
    const int bytes = LoadOtherMultiInci(kClefTableTag, kOptionBlockCmper, 0, buffer, n * recordSize);
    return bytes > 0 ? std::min(n, bytes / recordSize) : 0;
}

bool SaveTable(const void* buffer, int n, int recordSize) {
    return buffer && n > 0 && SaveOtherMultiInci(kClefTableTag, kOptionBlockCmper, 0, buffer, n * recordSize) > 0;
}

// Changes the current document's definitions one by one; whether any changed.
template <class Change> bool ChangeDefinitions(Change change) {
    bool any = false;
    // The call stands before "|| any" on purpose: the other way round, the first change would keep
    // the remaining definitions from being visited.
    for (ClefDef& def : GetDocOptions().clefDefs)
        any = change(def) || any;
    return any;
}

} // namespace

int ClefDefs::Load(ClefDef* buffer, int n) {
    return LoadTable(buffer, n, sizeof(ClefDef));
}

bool ClefDefs::Save(const ClefDef* buffer, int n) {
    return SaveTable(buffer, n, sizeof(ClefDef));
}

int ClefDefs::LoadShort(ClefDefShort* buffer, int n) {
    return LoadTable(buffer, n, sizeof(ClefDefShort));
}

bool ClefDefs::SaveShort(const ClefDefShort* buffer, int n) {
    return SaveTable(buffer, n, sizeof(ClefDefShort));
}

// The buffer needs 8 bytes for each record, the size of ClefDefEightBytes, and receives them
// unconverted.
int ClefDefs::LoadTiny(void* buffer, int n) {
    constexpr int kTinyRecordBytes = 8;
    return LoadTable(buffer, n, kTinyRecordBytes);
}

bool ClefDefs::Exists() {
    return OtherInciExists(kClefTableTag, kOptionBlockCmper, 0);
}

bool ClefDefs::Delete() {
    // Removes the stored table only; the definitions in the document options stay in use.
    return DeleteOtherIncis(kClefTableTag, kOptionBlockCmper, 0, kLastClefTableInci);
}

bool ClefDefs::ReplaceShape(int16_t oldShape, int16_t newShape) {
    // Without this test, equal numbers would report a change although nothing differs.
    if (oldShape == newShape)
        return false;
    return ChangeDefinitions([&](ClefDef& def) {
        if (def.shapeID != oldShape)
            return false;
        def.shapeID = newShape;
        return true;
    });
}

bool ClefDefs::UsesShape(int16_t shape) {
    const ClefDef* table = GetDocOptions().clefDefs;
    return std::any_of(table, table + kClefCount, [&](const ClefDef& def) { return def.shapeID == shape; });
}

// With from 10 and delta 3, shape 10 becomes 13 and shape 9 stays. A from of 0 or less would also
// move the rows whose shapeID is 0, which have no shape.
bool ClefDefs::ShiftShapes(int16_t from, int16_t delta) {
    if (delta == 0)
        return false;
    return ChangeDefinitions([&](ClefDef& def) {
        if (def.shapeID < from)
            return false;
        def.shapeID = static_cast<int16_t>(def.shapeID + delta);
        return true;
    });
}

bool ClefDefs::RemoveShape(int16_t shape) {
    // 0 means that a clef has no shape; let through, it would match all those rows and clear their
    // flag.
    if (shape == 0)
        return false;
    return ChangeDefinitions([&](ClefDef& def) {
        if (def.shapeID != shape)
            return false;
        def.shapeID = 0;
        // The flag goes with the number, so the clef is not left marked as drawn from a shape it
        // no longer has.
        def.flag &= static_cast<uint16_t>(~ClefDef::kDrawnFromShape);
        return true;
    });
}

bool UpgradeClefDefsFromBytes() {
    ClefDefShort old[kClefCount];
    // Unless the full number of short records comes back, nothing is saved and the stored table
    // stays as it is.
    if (ClefDefs::LoadShort(old, kClefCount) != kClefCount)
        return false;
    ClefDef table[kClefCount];
    for (int k = 0; k < kClefCount; ++k) {
        // The older layout kept an 8-bit character and an unused byte.
        old[k].clefChar &= 0x00FF;
        table[k] = ClefDef::FromShortForm(old[k]);
    }
    return ClefDefs::Save(table, kClefCount);
}

namespace {

constexpr uint32_t kLastEightByteVersion = 0x05000005;
constexpr uint32_t kLastShortFormVersion = 0x10FFFFFF;
// The eight-byte form keeps the fine adjustment in units of 12 MVPU (768 sixty-fourths).
constexpr int16_t kOldAdjustUnit = 768;

#pragma pack(push, 1)
// Packed so that its memory is exactly the eight bytes exchanged with a plug-in; the memcpy calls
// depend on it.
struct ClefDefEightBytes {
    int16_t adjust = 0;
    uint8_t clefChar = 0;
    uint8_t unused = 0;
    int16_t clefYdisp = 0;
    int16_t baseAdjust = 0;
};
#pragma pack(pop)
static_assert(sizeof(ClefDefEightBytes) == 8);

uint8_t ToFontCode(const ClefDef& def) {
    return Subsystem<TextEngineServices>().UnicodeToFontChar(def.clefChar, def.font.font);
}

uint32_t FromFontCode(uint8_t character, int16_t font) {
    // Code 0 stays 0 without asking the text engine, so a clef without a character stays without
    // one.
    return character == 0 ? 0 : Subsystem<TextEngineServices>().FontCharToUnicode(character, font);
}

// The twelfths of a point, rounded half away from zero in the old integer way.
int16_t ToOldAdjust(int16_t baseAdjust) {
    // 1536 gives 128 twelfths, then 160 / 64 = 2, and -1536 gives -2. A half unit such as 384
    // becomes 32, then 64 / 64 = 1. The sign must choose the 32 that is added, because integer
    // division cuts towards zero.
    const int twelfths = baseAdjust / 12;
    return static_cast<int16_t>((twelfths + (twelfths < 0 ? -32 : 32)) / 64);
}

} // namespace

// The plug-in's version picks the layout: up to 0x05000005 eight bytes, up to 0x10FFFFFF the short
// form, above that the full structure. The buffer must be large enough for that layout, as its
// size is not passed.
bool ClefDef::LoadForPlugin(int index, void* out, uint32_t pluginVersion) {
    if (!IsValidClefIndex(index) || !out)
        return false;
    const ClefDef& def = GetDocOptions().clefDefs[index];
    if (pluginVersion <= kLastEightByteVersion) {
        ClefDefEightBytes old;
        old.adjust = def.adjust;
        old.clefChar = ToFontCode(def);
        old.clefYdisp = def.clefYdisp;
        old.baseAdjust = ToOldAdjust(def.baseAdjust);
        std::memcpy(out, &old, sizeof old);
    } else if (pluginVersion > kLastShortFormVersion) {
        std::memcpy(out, &def, sizeof def);
    } else {
        ClefDefShort middle = def.ToShortForm();
        // Replaces the cut-off character that ToShortForm left with the code in the clef's own
        // font, which is what SaveFromPlugin expects back.
        middle.clefChar = ToFontCode(def);
        std::memcpy(out, &middle, sizeof middle);
    }
    return true;
}

bool ClefDef::SaveFromPlugin(int index, const void* in, uint32_t pluginVersion) {
    if (!IsValidClefIndex(index) || !in)
        return false;
    // Changes the document options directly; the stored record is not written here.
    ClefDef& def = GetDocOptions().clefDefs[index];
    if (pluginVersion <= kLastEightByteVersion) {
        ClefDefEightBytes old;
        std::memcpy(&old, in, sizeof old);
        def.adjust = old.adjust;
        // The eight-byte layout has no font, so the code is read in the font the definition
        // already has. The shape, font and flag also keep their values.
        def.clefChar = FromFontCode(old.clefChar, def.font.font);
        def.clefYdisp = old.clefYdisp;
        // Fine steps are lost on the way out and back: 1000 is given out as 1 and returns as 768.
        def.baseAdjust = static_cast<int16_t>(old.baseAdjust * kOldAdjustUnit);
    } else if (pluginVersion > kLastShortFormVersion) {
        std::memcpy(&def, in, sizeof def);
    } else {
        ClefDefShort middle;
        std::memcpy(&middle, in, sizeof middle);
        // The whole definition is replaced first, including its font, so the character after it is
        // converted with the number the plug-in sent.
        def = FromShortForm(middle);
        def.clefChar = FromFontCode(static_cast<uint8_t>(middle.clefChar & 0xFF), middle.font.font);
    }
    return true;
}

// Meant to run once on a table: only the low byte of each character is read, as a font code, so a
// second pass would take a converted value such as 0x1D11E for code 0x1E.
bool UpgradeClefDefsToUnicode() {
    ClefDef table[kClefCount];
    if (ClefDefs::Load(table, kClefCount) != kClefCount)
        return false;
    for (ClefDef& def : table)
        def.clefChar = FromFontCode(static_cast<uint8_t>(def.clefChar & 0xFF), def.font.font);
    return ClefDefs::Save(table, kClefCount);
}
