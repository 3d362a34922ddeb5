#include "GeneralMidiPercussion.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapUpkeep.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int kFirstKey = 35, kLastKey = 81;
// Staff positions count steps from the bottom line's step below: 2 is the bottom line (E4 of a treble staff),
// 10 the top line (F5).
enum Head : uint8_t { kRound, kCross };
struct Place {
    int16_t position;
    Head head;
};
// Keys 35-59: kit drums, hi-hats and cymbals where drum notation writes them; the hand and Latin percussion after
// them take the spaces and lines inside the staff in turn.
constexpr Place kKit[] = {
    {2, kRound},  // 35 acoustic bass drum
    {3, kRound},  // 36 bass drum
    {7, kCross},  // 37 side stick
    {7, kRound},  // 38 snare drum
    {6, kCross},  // 39 hand clap
    {7, kRound},  // 40 electric snare
    {4, kRound},  // 41 low floor tom
    {11, kCross}, // 42 closed hi-hat
    {5, kRound},  // 43 high floor tom
    {1, kCross},  // 44 pedal hi-hat
    {6, kRound},  // 45 low tom
    {11, kCross}, // 46 open hi-hat
    {8, kRound},  // 47 low-mid tom
    {9, kRound},  // 48 hi-mid tom
    {12, kCross}, // 49 crash cymbal
    {10, kRound}, // 50 high tom
    {10, kCross}, // 51 ride cymbal
    {13, kCross}, // 52 Chinese cymbal
    {10, kCross}, // 53 ride bell
    {9, kCross},  // 54 tambourine
    {13, kCross}, // 55 splash cymbal
    {9, kCross},  // 56 cowbell
    {12, kCross}, // 57 crash cymbal 2
    {8, kCross},  // 58 vibraslap
    {10, kCross}, // 59 ride cymbal 2
};
constexpr int kLatinFirstPosition = 4, kLatinPositions = 7;

// Noteheads by notated duration: shorter than a half, a half, a whole, longer.
constexpr uint32_t kRoundHeads[4] = {207, 250, 119, 87};
constexpr uint32_t kCrossHeads[4] = {192, 192, 192, 192};

// The drum set's layout: the keys of the kit above from the bottom of the staff up, the sound a drummer writes most
// first where several share a place, so that a note put there is that one (the others are reached in turn).
constexpr int kDrumSetKeys[] = {
    44,             // pedal hi-hat
    35, 36,         // bass drums
    41, 43, 45, 39, // floor toms, low tom, hand clap
    38, 40, 37,     // snare, electric snare, side stick
    47, 58,         // low-mid tom, vibraslap
    48, 54, 56,     // hi-mid tom, tambourine, cowbell
    51, 53, 59, 50, // ride cymbal, ride bell, ride cymbal 2, high tom
    42, 46,         // closed and open hi-hat
    49, 57,         // crash cymbals
    52, 55,         // Chinese and splash cymbals
};
static_assert(std::size(kDrumSetKeys) == std::size(kKit), "the drum set holds every key of the kit once");

Place PlaceOfKey(int key) {
    if (key - kFirstKey < static_cast<int>(std::size(kKit)))
        return kKit[key - kFirstKey];
    return {static_cast<int16_t>(kLatinFirstPosition + key % kLatinPositions), kRound};
}

} // namespace

bool IsGeneralMidiFootKey(int key) {
    constexpr int kAcousticBassDrum = 35, kBassDrum = 36, kPedalHiHat = 44;
    return key == kAcousticBassDrum || key == kBassDrum || key == kPedalHiHat;
}

uint16_t GeneralMidiPercussionType(int key) {
    if (key < kFirstKey || key > kLastKey)
        return 0;
    // The default MIDI map plays each note type at its own General MIDI key.
    if (const int16_t type = GetPercMidiMapNoteType(0, key); type > 0)
        return static_cast<uint16_t>(type);
    const SCVLIST<PercNoteTypeData>& types = PercNoteTypeTable();
    for (int t = 1; t < types.GetSize(); ++t)
        if (types[t].midiKey == key)
            return static_cast<uint16_t>(t);
    return 0;
}

namespace {

ScvUString GeneralMidiMapName() {
    return ScvUString(CachedStringResource(LibraryString::DefaultPercMidiMapName).c_str());
}

// The map of the keys in that order under the id and name; false when it holds no note.
bool CreateKitMap(int16_t id, const ScvUString& name, const std::vector<int>& keys) {
    PercussionMap map;
    map.SetId(id);
    map.SetName(name);
    for (const int key : keys) {
        const uint16_t type = GeneralMidiPercussionType(key);
        if (type == 0)
            continue;
        const Place place = PlaceOfKey(key);
        PercussionNoteInfo entry;
        entry.noteType = type;
        entry.staffPosition = place.position;
        const uint32_t* heads = place.head == kCross ? kCrossHeads : kRoundHeads;
        std::copy(heads, heads + 4, entry.noteheads);
        map.AddEntry(entry);
    }
    if (map.GetEntryCount() == 0)
        return false;
    map.Save(id);
    return PercussionMapExists(id);
}

} // namespace

bool CreateGeneralMidiPercussionMap(int16_t id) {
    if (id <= 0)
        return false;
    if (PercussionMapExists(id))
        return true;
    std::vector<int> keys(kLastKey - kFirstKey + 1);
    std::iota(keys.begin(), keys.end(), kFirstKey);
    return CreateKitMap(id, GeneralMidiMapName(), keys);
}

bool ProvideBuiltInPercussionLayout(const ScvUString& name) {
    const ScvUString wanted = UnquotedPercussionLayoutName(name);
    int16_t id = 0;
    if (FindPercussionMapByName(wanted, id))
        return true;
    if (!wanted.GetText() || std::u16string(wanted.GetText()) != kDrumSetLayoutName)
        return false;
    id = GetFreePercussionMapNumber();
    return id > 0 && CreateKitMap(id, wanted, std::vector<int>(std::begin(kDrumSetKeys), std::end(kDrumSetKeys)));
}

int16_t GeneralMidiPercussionMapId() {
    const ScvUString name = GeneralMidiMapName();
    for (int16_t id = 0; GetNextPercussionMapId(id);) {
        ScvUString own;
        if (LoadPercussionMapName(id, own) && own == name)
            return id;
    }
    const int16_t id = GetFreePercussionMapNumber();
    return CreateGeneralMidiPercussionMap(id) ? id : 0;
}
