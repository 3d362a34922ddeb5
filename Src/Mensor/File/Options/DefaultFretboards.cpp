/*
 * Gives a document 192 ready-made fretboards, sixteen chord types on each of twelve roots, and for
 * each root a list that leads from a chord's notes to its fretboard. CreateDefaultFretboards takes
 * one root at a time: LookupEntry works out the notes and AddDefaultFretboardBlock stores
 * fretboards and list. The number root x 16 + type + 1 ties tables, records and lists together.
 * ApplyDefaultFontToBuiltinRecords walks the same numbers, 1 to 192, when the font changes.
 */
#include "Mensor/File/Options/DefaultFretboards.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/DefaultFonts.h"

#include <algorithm>

namespace {

// The chord types of each root, as pitch classes above it.
constexpr int kMaxChordNotes = 5;
// The first count values of above are in use. The rest are zero filler, which would read as the
// root if a loop ran past count.
struct ChordType {
    int count;
    int8_t above[kMaxChordNotes];
};
// The column is the chord type. The character table and the fretboard numbers use the same column
// order, so moving a type here means moving its characters too.
constexpr ChordType kFretboardChordTypes[kFretboardsPerRoot] = {
    {3, {0, 4, 7}},     {3, {0, 3, 7}},        {3, {0, 4, 8}},     {4, {0, 4, 7, 10}},
    {4, {0, 4, 7, 11}}, {4, {0, 3, 7, 10}},    {4, {0, 3, 6, 9}},  {4, {0, 4, 8, 10}},
    {4, {0, 4, 7, 9}},  {5, {0, 2, 4, 7, 10}}, {3, {0, 5, 7}},     {4, {0, 5, 7, 10}},
    {4, {0, 3, 7, 9}},  {4, {0, 2, 4, 7}},     {4, {0, 3, 6, 10}}, {5, {0, 3, 4, 6, 10}},
};

// The characters of the fretboard font that draw each root's sixteen fretboards.
constexpr uint8_t kFretboardCharacters[kDefaultFretboardRoots][kFretboardsPerRoot] = {
    {99, 67, 141, 130, 60, 44, 178, 248, 122, 189, 193, 218, 90, 243, 216, 149},
    {118, 86, 195, 215, 62, 46, 179, 249, 120, 197, 170, 219, 88, 244, 133, 154},
    {100, 68, 182, 235, 75, 107, 251, 240, 115, 167, 163, 220, 83, 234, 147, 146},
    {114, 82, 168, 229, 79, 111, 191, 175, 252, 254, 162, 221, 255, 253, 143, 131},
    {101, 69, 142, 228, 73, 105, 148, 233, 106, 198, 176, 222, 74, 239, 145, 144},
    {102, 70, 196, 236, 76, 108, 194, 241, 109, 181, 164, 223, 77, 247, 205, 155},
    {116, 84, 160, 230, 80, 112, 185, 184, 93, 212, 166, 224, 125, 213, 152, 151},
    {103, 71, 169, 237, 58, 59, 201, 242, 39, 190, 165, 161, 34, 174, 132, 153},
    {121, 89, 180, 231, 123, 91, 210, 211, 92, 199, 187, 225, 124, 200, 156, 134},
    {97, 65, 140, 129, 72, 104, 250, 238, 113, 207, 188, 226, 81, 206, 203, 136},
    {119, 87, 183, 227, 85, 117, 159, 232, 138, 139, 208, 209, 128, 204, 137, 135},
    {98, 66, 186, 245, 63, 47, 214, 192, 110, 150, 173, 177, 78, 246, 158, 157},
};

constexpr int kPitchClasses = 12;

// A fretboard record: the character, then the font.
struct FretboardRecord {
    int16_t character = 0, reserved = 0, font = 0, size = 0;
    uint16_t efx = 0;
    int16_t tail = 0;
};
// The store calls take the record as a bare pointer without a length, so its size has to stay
// fixed.
static_assert(sizeof(FretboardRecord) == 12);

// Root 9 with type 1 (0, 3, 7) gives fretboard 9 x 16 + 1 + 1 = 146 and the notes 69, 60 and 64,
// kept as 60, 64, 69.
ChordLookupEntry LookupEntry(int root, int type) {
    const ChordType& chord = kFretboardChordTypes[type];
    ChordLookupEntry entry;
    entry.fretboard = static_cast<int16_t>(root * kFretboardsPerRoot + type + 1);
    for (int i = 0; i < chord.count; ++i)
        entry.notes[i] = static_cast<uint8_t>(kChordLookupFirstRoot + (root + chord.above[i]) % kPitchClasses);
    // Sorting stops at count so that the unused zeros stay behind the notes; sorted over all eight
    // places they would come first.
    std::sort(entry.notes, entry.notes + chord.count);
    return entry;
}

} // namespace

void AddDefaultFretboardBlock(int16_t first, const MENSORFONT& font, int root, const ChordLookupEntry* entries,
                              int entryCount, const uint8_t* characters, int characterCount) {
    const auto firstCmper = static_cast<uint16_t>(first);
    // The root's first fretboard alone decides which branch runs for the whole block.
    if (OtherInciExists(OtherTag::Fretboard, firstCmper, 0)) {
        // Made before: the fretboards that are left take the font's number and size.
        for (int i = 0; i < characterCount; ++i) {
            const auto cmper = static_cast<uint16_t>(first + i);
            FretboardRecord record;
            // A fretboard that is no longer there is passed over, not made again.
            if (!LoadOtherInci(OtherTag::Fretboard, cmper, 0, &record))
                continue;
            // Character and efx stay as loaded; a newly made record takes the font's efx as well.
            record.font = font.font;
            record.size = font.size;
            SaveOtherInci(OtherTag::Fretboard, cmper, 0, &record);
        }
    } else {
        for (int i = 0; i < characterCount; ++i) {
            FretboardRecord record;
            record.character = characters[i];
            record.font = font.font;
            record.size = font.size;
            record.efx = font.efx;
            SaveOtherInci(OtherTag::Fretboard, static_cast<uint16_t>(first + i), 0, &record);
        }
    }
    const auto list = static_cast<uint16_t>(kChordLookupFirstRoot + root);
    // The entries are appended, so without this return a second run would double the list.
    if (DetailInciExists(DetailTag::ChordLookup, list, 0, 0))
        return;
    for (int i = 0; i < entryCount; ++i)
        AppendDetailInci(DetailTag::ChordLookup, list, 0, &entries[i]);
}

void CreateDefaultFretboards() {
    const MENSORFONT font = MENSORFONT::OfKind(FontKind::Fretboard);
    for (int root = 0; root < kDefaultFretboardRoots; ++root) {
        ChordLookupEntry entries[kFretboardsPerRoot];
        for (int type = 0; type < kFretboardsPerRoot; ++type)
            entries[type] = LookupEntry(root, type);
        // The blocks start at 1, 17, 33 and so on up to 177, matching the numbers LookupEntry puts
        // in the entries.
        AddDefaultFretboardBlock(static_cast<int16_t>(root * kFretboardsPerRoot + 1), font, root, entries,
                                 kFretboardsPerRoot, kFretboardCharacters[root], kFretboardsPerRoot);
    }
}

void ApplyDefaultFontToBuiltinRecords(const MENSORFONT& previous) {
    const MENSORFONT font = MENSORFONT::OfKind(FontKind::Fretboard);
    for (int i = 1; i <= kDefaultFretboardRoots * kFretboardsPerRoot; ++i) {
        const auto cmper = static_cast<uint16_t>(i);
        FretboardRecord record;
        // The load must come first, since a record that failed to load would compare its default
        // font 0. Only the font number is compared, not the size.
        if (!LoadOtherInci(OtherTag::Fretboard, cmper, 0, &record) || record.font != previous.font)
            continue;
        record.font = font.font;
        record.size = font.size;
        SaveOtherInci(OtherTag::Fretboard, cmper, 0, &record);
    }
}
