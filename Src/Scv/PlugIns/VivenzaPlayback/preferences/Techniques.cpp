/*
 * Converts technique records to and from their stored bytes, fills their text fields and builds
 * the built-in set. That set starts as a table of compact rows, partly written out and partly
 * generated by loops, and each row is then expanded into a full record and stored as bytes. Row
 * order carries meaning: a technique belongs to the folder row before it, so rows must be added
 * while their folder is still the last one.
 */
#include "Scv/PlugIns/VivenzaPlayback/preferences/Techniques.h"

#include <algorithm>
#include <cstring>

namespace vzp {
namespace {

using namespace InstrumentClass;
using namespace ActionKind;
using namespace FilterKind;

// One row of the built-in table; a row without a class is a folder. Values are stored values (a base-volume change
// of +15 is 35, "Default" 20; a pp base value of 0 is 1, "Default" 0; a program shown as 46 is 45).
struct Row {
    // Held as a pointer, so the text must outlive the row; the table passes string literals.
    const char* name;
    // 0 is a mark of this table alone: the expansion tests for it and lets NewFolder set the class
    // that the stored record gets.
    int16_t instrumentClass = 0;
    int16_t technique = 1;
    TechniqueAction action1{};
    TechniqueAction action2{};
    // The third action has a kind and a single value, unlike the first two, which carry two values
    // each. The table uses it for the dynamics of rolls and harmonics.
    int16_t action3Kind = kSkip;
    int16_t action3Value = 0;
    int16_t filterKind = kNone;
    // Read according to the filter kind: the rows with kMultiple use texts with "#" tags, those
    // with the "contains" kinds plain words, with commas between several.
    const char* filterText = "";
    // A row with false is still part of the set, but its record starts without the kUsed flag.
    bool used = true;
};

// Fills the place of an unused second action, which a row must name before it can give the fields
// that follow.
constexpr TechniqueAction Skip{kSkip, 0, 0};
constexpr TechniqueAction KeySwitch(int16_t key) {
    return {kKeySwitch, key, 0};
}
// The controller number goes into the first value and what is sent to it into the second.
constexpr TechniqueAction Controller(int16_t number, int16_t value) {
    return {kController, number, value};
}
// Both values stay 0, which for the dynamic controllers means the "Default" pp base value.
constexpr TechniqueAction Plain(int16_t kind) {
    return {kind, 0, 0};
}
// Programs are shown counting from 1 and stored counting from 0, so Program(60) stores 59. Pass
// the shown number, or the patch is off by one.
constexpr TechniqueAction Program(int16_t shown) {
    return {kProgramChange, static_cast<int16_t>(shown - 1), 0};
}
// The argument is a change relative to the base volume. The offset lets smaller reductions be
// stored as positive numbers: a change of -5 would be stored as 15.
constexpr TechniqueAction BaseVolume(int16_t change) {
    return {kBaseVolume, static_cast<int16_t>(change + kBaseVolumeZero), 0};
}
// Semitones are stored shifted by kSemitoneZero, so AddPitch(-12), an octave down, is stored as
// kSemitoneZero - 12.
constexpr TechniqueAction AddPitch(int16_t semitones) {
    return {kAddPitch, static_cast<int16_t>(semitones + kSemitoneZero), 0};
}
// The key is stored as it is, without the offset that the relative pitch change has.
constexpr TechniqueAction AbsolutePitch(int16_t key) {
    return {kAbsolutePitch, key, 0};
}
// Both ends belong to the range: a single trigger key is written with low equal to high, as in the
// side drum roll's 37 and 37.
constexpr TechniqueAction Notes(int16_t low, int16_t high) {
    return {kTheseNotesOnly, low, high};
}
// A pp base value of the dynamic controllers: 0 is "Default", otherwise the shown value + 1.
constexpr int16_t kPpDefault = 0;
// The added 1 keeps a shown 0 apart from "Default": PpBase(0) is 1, while kPpDefault is 0.
constexpr int16_t PpBase(int16_t shown) {
    return static_cast<int16_t>(shown + 1);
}

// Filter texts shared by several rows, so that a change here reaches each of them. The solo and
// section texts let one technique have two rows with different keys: "Down bow" uses key 10 for
// solo patches and key 6 for section patches.
constexpr char kBcoKs[] = "#lib#BCO #patch#KS";
constexpr char kBcoSolo[] = "#lib#BCO #patch#Solo KS";
constexpr char kBcoSection[] = "#lib#BCO #!patch#Solo";
constexpr char kMarchingGroup[] = "#lib#Marching #patch#Grp, #lib#Marching #patch#Group";

Row Folder(const char* name) {
    // Leaving the class at its default of 0 is what makes the row a folder.
    return Row{name};
}

// A roll: the roll key played for the keys that trigger it.
Row Roll(const char* name, int16_t rollKey, int16_t low, int16_t high, const char* patch, int16_t dynamics = kSkip,
         int16_t ppBase = 0) {
    // Each roll is technique 2 of the unpitched percussion. The first action sets the key that
    // sounds and the second limits the row to its trigger keys: the bass drum row answers keys 35
    // and 36 with key 37. The field for use is left out, so rolls start as used.
    return Row{name,   kUnpitchedPercussion, 2,    AbsolutePitch(rollKey), Notes(low, high), dynamics,
               ppBase, kPatchContains,       patch};
}

std::vector<Row> Rows() {
    // Rows are filled by position, and fields left out at the end keep the defaults of the struct:
    // "Solo" names one action and so has no filter and counts as used. A new field in the middle
    // of the struct would shift the values of these rows.
    std::vector<Row> rows = {
        Folder("General controls"),
        {"Solo", kAnySustaining, 8, BaseVolume(15)},
        {"Tutti (default)", kAnySustaining, 9, BaseVolume(0)},
        {"Legato", kAnySustaining, 2, Controller(68, 127), Skip, kSkip, 0, kDeviceOrLibraryContains, "Bellacore"},

        Folder("Bellacore: Strings"),
        {"Standard (arco)", kStrings, 1, KeySwitch(0), Skip, kSkip, 0, kMultiple, kBcoKs},
        {"Mute", kStrings, 9, KeySwitch(1), Skip, kSkip, 0, kMultiple, kBcoKs},
        {"Pizzicato", kStrings, 10, KeySwitch(3), Skip, kSkip, 0, kMultiple, kBcoKs},
        {"Tremolo", kStrings, 11, KeySwitch(4), Skip, kSkip, 0, kMultiple, kBcoKs},
        {"Trem. (solo, BCO)", kStrings, 26, KeySwitch(7), Plain(kDynamicModulation), kSkip, 0, kMultiple, kBcoSolo},
        {"Tremolo+mute", kStrings, 12, KeySwitch(5), Skip, kSkip, 0, kMultiple, kBcoKs},
        {"Trem.+mute (solo, BCO)", kStrings, 29, KeySwitch(8), Plain(kDynamicModulation), kSkip, 0, kMultiple,
         kBcoSolo},
        {"Spiccato (section, BCO)", kStrings, 4, KeySwitch(2), Plain(kDynamicVelocity), kSkip, 0, kMultiple,
         kBcoSection},
        {"D\xE9tach\xE9 (solo, BCO)", kStrings, 8, KeySwitch(9), Skip, kSkip, 0, kMultiple, kBcoSolo},
        {"Down bow (section, BCO)", kStrings, 7, KeySwitch(6), Skip, kSkip, 0, kMultiple, kBcoSection, false},
        {"Down bow (solo, BCO)", kStrings, 7, KeySwitch(10), Skip, kSkip, 0, kMultiple, kBcoSolo},
        {"1/2 tone trill", kStrings, 13, KeySwitch(11), Skip, kSkip, 0, kMultiple, kBcoKs, false},
        {"Whole tone trill", kStrings, 14, KeySwitch(12), Skip, kSkip, 0, kMultiple, kBcoKs, false},
        {"Pizz patch", kStrings, 1, Plain(kDynamicVelocity), Skip, kSkip, 0, kPatchContains, "pizz, uprightbass"},

        Folder("Bellacore: Amarelli Violin"),
        {"Standard", kViolin, 1, KeySwitch(36), Skip, kSkip, 0, kPatchContains, "Amarelli"},
        {"Mute", kViolin, 9, KeySwitch(37), Skip, kSkip, 0, kPatchContains, "Amarelli"},
        {"Staccato", kViolin, 3, KeySwitch(38), Skip, kSkip, 0, kPatchContains, "Amarelli"},
        {"Downbow", kViolin, 7, KeySwitch(40), Skip, kSkip, 0, kPatchContains, "Amarelli"},
        {"Pizzicato", kViolin, 10, KeySwitch(41), Skip, kSkip, 0, kPatchContains, "Amarelli"},
        {"Tremolo", kViolin, 11, KeySwitch(43), Skip, kSkip, 0, kPatchContains, "Amarelli"},
        {"Harmonics", kViolin, 23, KeySwitch(47), AddPitch(-12), kDynamicExpressionOnly, kPpDefault, kPatchContains,
         "Amarelli"},

        Folder("Bellacore: Corvanti Cello"),
        {"Standard", kCello, 1, KeySwitch(24), Skip, kSkip, 0, kPatchContains, "Corvanti"},
        {"Mute", kCello, 9, KeySwitch(25), Skip, kSkip, 0, kPatchContains, "Corvanti"},
        {"Staccato", kCello, 3, KeySwitch(26), Skip, kSkip, 0, kPatchContains, "Corvanti"},
        {"Martel\xE9", kCello, 5, KeySwitch(28), Skip, kSkip, 0, kPatchContains, "Corvanti"},
        {"Pizzicato", kCello, 10, KeySwitch(29), Skip, kSkip, 0, kPatchContains, "Corvanti"},
        {"Tremolo", kCello, 11, KeySwitch(31), Skip, kSkip, 0, kPatchContains, "Corvanti"},
        {"Harmonics", kCello, 23, KeySwitch(35), AddPitch(-12), kDynamicExpressionOnly, kPpDefault, kPatchContains,
         "Corvanti"},

        Folder("Bellacore: Winds"),
        {"Winds: Standard", kWinds, 1, Plain(kDynamicModulation), Skip, kSkip, 0, kDeviceOrLibraryContains,
         "Bellacore"},
        {"Brass: Mute", kBrass, 7, KeySwitch(1), Skip, kSkip, 0, kDeviceOrLibraryContains, "Bellacore"},
        {"Brass: Stopped", kBrass, 11, KeySwitch(2), Skip, kSkip, 0, kDeviceOrLibraryContains, "Bellacore"},
        {"Flute: Flutter", kFlute, 4, KeySwitch(1), Skip, kSkip, 0, kDeviceOrLibraryContains, "Bellacore"},
        {"Piccolo: Flutter", kPiccolo, 4, KeySwitch(1), Skip, kSkip, 0, kDeviceOrLibraryContains, "Bellacore"},

        Folder("Bellacore: Harp"),
        {"Standard", kHarp, 1, Controller(64, 0), Skip, kSkip, 0, kDeviceOrLibraryContains, "Scorvo Bellacore"},
        {"Harmonics", kHarp, 2, AddPitch(12), Skip, kSkip, 0, kDeviceOrLibraryContains, "Scorvo Bellacore"},
        {"Harmonics (BCO)", kHarp, 2, KeySwitch(1), Skip, kSkip, 0, kDeviceOrLibraryContains, "BCO"},
        {"Damped", kHarp, 3, KeySwitch(2), Skip, kSkip, 0, kDeviceOrLibraryContains, "Scorvo Bellacore"},
        {"Damped (BCO)", kHarp, 3, Controller(64, 127), Skip, kSkip, 0, kDeviceOrLibraryContains, "BCO"},
        {"Damped Harm.", kHarp, 4, KeySwitch(3), Skip, kSkip, 0, kDeviceOrLibraryContains, "Scorvo Bellacore"},
        {"Damped Harm. (BCO)", kHarp, 4, KeySwitch(1), Controller(64, 127), kSkip, 0, kDeviceOrLibraryContains, "BCO"},

        Folder("Bellacore: Percussion"),
        {"Timp.: Standard", kTimpani, 1, Plain(kDynamicVelocity), Skip, kSkip, 0, kDeviceOrLibraryContains,
         "Bellacore"},
        {"Timp.: Damped", kTimpani, 3, KeySwitch(24), Skip, kSkip, 0, kDeviceOrLibraryContains, "Bellacore"},
        {"Bellacore Perc.: Standard", kUnpitchedPercussion, 1, Plain(kDynamicVelocity), Skip, kSkip, 0,
         kDeviceOrLibraryContains, "Scorvo Bellacore"},
        Roll("Bass Drum Rolls", 37, 35, 36, "Basic Orch, Bass Drum", kDynamicModulation, PpBase(0)),
        Roll("Snare Drum Rolls", 41, 38, 40, "Basic Orch, Snares", kDynamicModulation, PpBase(0)),
        Roll("Side Drum Rolls", 42, 37, 37, "Basic Orch, Snares", kDynamicModulation, PpBase(0)),
        Roll("Cymbals Rolls 1", 52, 49, 49, "Basic Orch, Cymbals", kDynamicModulation, PpBase(0)),
        Roll("Cymbals Rolls 2", 53, 57, 57, "Basic Orch, Cymbals", kDynamicModulation, PpBase(0)),

        Folder("Bellacore: Jazz, Big Band & Marching Band"),
        {"Brass: Cup Mute", kBrass, 8, KeySwitch(3), Skip, kSkip, 0, kDeviceOrLibraryContains, "Brassota"},
        {"Brass: Harmon Mute", kBrass, 9, KeySwitch(4), Skip, kSkip, 0, kDeviceOrLibraryContains, "Brassota"},
        {"Brass: Bucket Mute", kBrass, 10, KeySwitch(5), Skip, kSkip, 0, kDeviceOrLibraryContains, "Brassota"},
        {"Winds: Flutter", kWinds, 4, KeySwitch(1), Skip, kSkip, 0, kDeviceOrLibraryContains, "Brassota"},
        {"Trumpet: Falloffs", kTrumpet, 12, Controller(15, 40), Skip, kSkip, 0, kDeviceOrLibraryContains, "Brassota"},
        {"Trumpet: Doits", kTrumpet, 13, Controller(15, 80), Skip, kSkip, 0, kDeviceOrLibraryContains, "Brassota"},
        {"Upright Bass: D\xE9tach\xE9", kContrabass, 8, KeySwitch(1), Skip, kSkip, 0, kPatchContains, "Bass 2 Arco"},
        {"Bass: Tremolo", kContrabass, 11, KeySwitch(2), Skip, kSkip, 0, kPatchContains, "Bass 2 Arco"},
        {"March. Band: Solo", kAnySustaining, 8, BaseVolume(15), KeySwitch(7), kSkip, 0, kMultiple,
         "#lib#Marching #patch#Grp-Solo"},
        {"March. Band: Tutti", kAnySustaining, 9, BaseVolume(0), KeySwitch(8), kSkip, 0, kMultiple, kMarchingGroup},
        {"M. Band: Stand. (solo)", kBrass, 1, KeySwitch(0), Skip, kSkip, 0, kDeviceOrLibraryContains, "Marching Band"},
        {"M. Band: Stand. (group)", kBrass, 1, KeySwitch(0), Skip, kSkip, 0, kMultiple, kMarchingGroup},
        {"March. Band: Mute", kBrass, 7, KeySwitch(1), Skip, kSkip, 0, kDeviceOrLibraryContains, "Marching Band"},
        {"March. Band: Mute (group)", kBrass, 7, KeySwitch(1), Skip, kSkip, 0, kMultiple, kMarchingGroup},
        {"March. Band: Cup Mute", kBrass, 8, KeySwitch(2), Skip, kSkip, 0, kDeviceOrLibraryContains,
         "Brassota, Marching"},
        {"March. Band: Cup (group)", kBrass, 8, KeySwitch(2), Skip, kSkip, 0, kMultiple, kMarchingGroup},

        Folder("Bellacore: GM instruments"),
        {"Soundtrack & Squarewave", kAnySustaining, 1, Plain(kDynamicVolume), Skip, kSkip, 0, kPatchContains,
         "Soundtrack, Squarewave"},

        Folder("Drumline Samples"),
        {"Drumline: Standard", kUnpitchedPercussion, 1, Plain(kDynamicVolume), Skip, kSkip, 0, kPatchContains, "DLS"},
        Roll("DLS: Snare Drum Roll", 40, 38, 38, "DLSlite Snare"),
    };
    // Twelve tenor rolls on pairs of trigger keys, below and above the roll keys.
    static const char* const kTenorNames[] = {"Tenor Rolls 1", "Tenor Rolls 2",  "Tenor Rolls 3",  "Tenor Rolls 4",
                                              "Tenor Rolls 5", "Tenor Rolls 6",  "Tenor Rolls 7",  "Tenor Rolls 8",
                                              "Tenor Rolls 9", "Tenor Rolls 10", "Tenor Rolls 11", "Tenor Rolls 12"};
    // These rows and the rolls after them join "Drumline Samples", the last folder of the list
    // above. The count must match the number of names.
    for (int16_t k = 0; k < 12; ++k) {
        // The first six rows trigger on keys 41 to 52 and the other six on 65 to 76, two keys
        // each: k = 0 gives 41 and 42, k = 5 gives 51 and 52, k = 6 gives 65 and 66, k = 11 gives
        // 75 and 76.
        const int16_t low = k < 6 ? static_cast<int16_t>(41 + 2 * k) : static_cast<int16_t>(65 + 2 * (k - 6));
        // The roll keys follow directly on each group of triggers but advance by one per row: 53
        // to 58 for the first six rows, 77 to 82 for the rest. With k = 6, keys 65 and 66 play 77.
        const int16_t roll = k < 6 ? static_cast<int16_t>(53 + k) : static_cast<int16_t>(77 + (k - 6));
        rows.push_back(Roll(kTenorNames[k], roll, low, static_cast<int16_t>(low + 1), "DLSlite Tenor"));
    }
    rows.push_back(Roll("Bass Rolls 1", 48, 36, 37, "DLSlite Bass"));
    rows.push_back(Roll("Bass Rolls 2", 49, 38, 39, "DLSlite Bass"));
    static const char* const kMapNames[] = {
        "Scorvo Perc Map: Roll 1", "Scorvo Perc Map: Roll 2", "Scorvo Perc Map: Roll 3", "Scorvo Perc Map: Roll 4",
        "Scorvo Perc Map: Roll 5", "Scorvo Perc Map: Roll 6", "Scorvo Perc Map: Roll 7"};
    // One trigger key for each roll here, so low and high are equal: key 38 plays 84, and the last
    // row has key 44 play 90.
    for (int16_t k = 0; k < 7; ++k)
        rows.push_back(Roll(kMapNames[k], static_cast<int16_t>(84 + k), static_cast<int16_t>(38 + k),
                            static_cast<int16_t>(38 + k), "DLSlite Scorvo"));
    // Kept apart and appended last because it opens a new folder; placed in the first list, it
    // would take the generated rolls as its members.
    const std::vector<Row> softSynth = {
        Folder("SoftSynth (General MIDI)"),
        {"Strings: Arco (GM)", kStrings, 1, Plain(kStaffPatch), Skip, kSkip, 0, kSoftSynthOrDefault},
        {"Strings: Pizz. (GM)", kStrings, 10, Program(46), Skip, kSkip, 0, kSoftSynthOrDefault},
        {"Strings: Trem. (GM)", kStrings, 11, Program(45), Skip, kSkip, 0, kSoftSynthOrDefault},
        {"Trp: Stand. (GM)", kTrumpet, 1, Plain(kStaffPatch), Skip, kSkip, 0, kSoftSynthOrDefault},
        {"Trp: Mute (GM)", kTrumpet, 7, Program(60), Skip, kSkip, 0, kSoftSynthOrDefault},
    };
    rows.insert(rows.end(), softSynth.begin(), softSynth.end());
    return rows;
}

// Texts that are too long are cut at room - 1 bytes, so the field still ends in a zero: "Legato"
// in a field of 5 becomes "Lega". Clearing the field first also removes the rest of a longer
// earlier text, which would otherwise be stored with the record. The room must be at least 1, as 0
// would wrap around in the subtraction.
void CopyText(char* to, size_t room, const std::string& text) {
    std::memset(to, 0, room);
    std::memcpy(to, text.data(), std::min(text.size(), room - 1));
}

} // namespace

TechniqueRecord ReadTechnique(const TechniqueBytes& bytes) {
    TechniqueRecord record;
    // Copied bytewise instead of through a cast pointer, since a byte buffer need not be aligned
    // for the record.
    std::memcpy(&record, bytes.data(), sizeof record);
    // Stored bytes may fill a text field to its end. The forced zeros keep later code, which reads
    // these fields as C strings, from running past them.
    record.name[kTechniqueNameBytes - 1] = 0;
    record.filterText[kFilterTextBytes - 1] = 0;
    record.reservedText[kFilterTextBytes - 1] = 0;
    return record;
}

TechniqueBytes WriteTechnique(const TechniqueRecord& record) {
    TechniqueBytes bytes;
    // The record is stored just as it lies in memory, so its layout is the storage format. Moving
    // or resizing a field, or another byte order, changes the meaning of sets already stored.
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

TechniqueRecord NewTechnique() {
    return TechniqueRecord{};
}

// Apart from class and name, a folder's record has the same defaults as a new technique's.
TechniqueRecord NewFolder(const char* name) {
    TechniqueRecord folder;
    folder.instrumentClass = InstrumentClass::kFolder;
    SetTechniqueName(folder, name);
    return folder;
}

// The text arrives as a string of its own, so even a name taken from the same record survives the
// clearing of the field.
void SetTechniqueName(TechniqueRecord& record, const std::string& text) {
    CopyText(record.name, sizeof record.name, text);
}

void SetFilterText(TechniqueRecord& record, const std::string& text) {
    CopyText(record.filterText, sizeof record.filterText, text);
}

// Replaces the whole record, name, filter and flags included. The two must be different objects,
// because memcpy does not allow overlapping memory.
void CopyTechnique(TechniqueRecord& to, const TechniqueRecord& from) {
    std::memcpy(&to, &from, kTechniqueBytes);
}

std::vector<TechniqueBytes> BuiltInTechniques() {
    std::vector<TechniqueBytes> table;
    for (const Row& row : Rows()) {
        if (row.instrumentClass == 0) {
            table.push_back(WriteTechnique(NewFolder(row.name)));
            continue;
        }
        // Starting from a new technique gives the fields that a row does not cover their usual
        // defaults.
        TechniqueRecord record = NewTechnique();
        record.instrumentClass = row.instrumentClass;
        record.technique = row.technique;
        record.action1 = row.action1;
        record.action2 = row.action2;
        record.action3Kind = row.action3Kind;
        record.action3Value = row.action3Value;
        record.filterKind = row.filterKind;
        // Assigned rather than added to the defaults, so kUsed is the one flag a built-in
        // technique can start with.
        record.flags = row.used ? TechniqueFlag::kUsed : 0;
        SetTechniqueName(record, row.name);
        SetFilterText(record, row.filterText);
        table.push_back(WriteTechnique(record));
    }
    return table;
}

} // namespace vzp
