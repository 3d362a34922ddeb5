// The groove's placement: the edited groove written to a temporary file of the groove folder and imported by the
// host once per repetition into the staff's measures, after the staff is set up for the notation style and routed
// to MIDI channel 10; markers switch expressive playback off at the first measure and on after the last.

#include "Scv/PlugIns/Notation/GrooveMaker/GrooveMaker.h"

#include "Scv/PlugIns/Notation/GrooveMaker/GrooveRecords.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PdkTyped.h"

#include "Platform/Win32/UserInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace groove {
namespace {

constexpr uint32_t kDrumStaffTag = pdk::FourCC('o', 't', 'D', 'S');
constexpr int32_t kDrumStaffBytes = 12;
constexpr int32_t kStaffBufferBytes = 132;
constexpr uint32_t kClefTag = pdk::FourCC('g', 'b', 'c', 'f');
constexpr int32_t kClefBytes = 18;
constexpr uint32_t kInstrumentNameTag = pdk::FourCC('o', 't', 'o', 'c');
constexpr int16_t kLastInstrumentLooked = 99;
constexpr int16_t kDrumChannel = 9;
constexpr int16_t kPlayFlags = 0x5055;
constexpr char kInstrumentName[] = "groovemaker";
constexpr uint32_t kAssignmentTag = pdk::FourCC('o', 't', 'D', 'Y');
constexpr uint32_t kAssignmentVersion = 0x0D000000;
constexpr int32_t kAssignmentBytes = 12;
constexpr uint32_t kDefinitionTag = pdk::FourCC('S', 'O', 'D', 'T');
constexpr uint32_t kDefinitionVersion = 0x08000000;
constexpr int32_t kDefinitionHeader = 12;
constexpr int16_t kLastDefinitionLooked = 999;
constexpr uint32_t kFontPrefTag = pdk::FourCC('p', 'f', 'd', 'f');
constexpr int16_t kExpressionFontKind = 15;
constexpr int32_t kFontPrefBytes = 6;

// Staff record words (bytes).
constexpr int kAltFlagAt = 4, kMusicFontAt = 6, kSizeEffectsAt = 8, kFlagAt = 10, kClefsAt = 12, kInstFlagAt = 22;
constexpr int16_t kPercussionSizeEffects = 0x1800;
constexpr uint16_t kPercussionFlags = 0x2020;
constexpr int16_t kDrumClefPair = 0x0C0C;
constexpr uint16_t kPercussionInstFlag = 0x0020;
constexpr uint16_t kClearedAltFlags = 0x0001 | 0x2000 | 0x4000;
// Clef definition words (bytes) and its own-font flag.
constexpr int kClefAdjustAt = 0, kClefCharAt = 2, kClefYAt = 4, kClefBaseAt = 6, kClefFontAt = 10, kClefSizeAt = 12,
              kClefEffectsAt = 14, kClefFlagAt = 16;
constexpr uint16_t kClefOwnFont = 0x0002;
// Expression assignments: the one-staff bit, the bit of assignments that are no markers; the marker's offset.
constexpr uint16_t kOneStaffAssignment = 0x1000;
constexpr uint16_t kNotAMarker = 0x2000;
constexpr int16_t kMarkerOffset = 76;
constexpr int kMarkerLookBack = 25;
// The low byte is the playback type that DefinitionType returns: 0x10 is 16, on, and 0x11 in the
// next line is 17, off.
constexpr uint16_t kPlaybackOnType = 0x0210;
constexpr uint16_t kPlaybackOffType = 0x0211;
constexpr int kPlaybackOn = 16, kPlaybackOff = 17;
constexpr uint16_t kHasExpressions = 0x4000;
constexpr char kPlaybackOffText[] = "<VZP off>";
constexpr char kPlaybackOnText[] = "<VZP on>";
constexpr char kMusicFontName[] = "Cadenzo";
constexpr char kPercussionFontName[] = "Cadenzo Percussion";
constexpr char kMarkerFontName[] = "Times New Roman";
constexpr int16_t kMarkerFontSizeBits = 0x1000;

int16_t FontNumber(const char* name) {
    return pdk::SX_FontNameToNum(reinterpret_cast<const unsigned char*>(name), kVersion);
}

// The staff record in its full layout at this version (its size learnt from the host).
struct StaffRecord {
    uint8_t bytes[kStaffBufferBytes] = {};
    int32_t size = 0;
    // Asks the host for the record's size with a null buffer, then loads that many bytes. A size
    // of zero or above the 132-byte buffer is refused, so callers must check the result before
    // changing or saving the record.
    bool Load(int16_t staff) {
        size = 0;
        int16_t key[4] = {staff, 0, 0, 0};
        if (!pdk::SX_LoadEData(kStaffTag, key, nullptr, &size, kVersion) || size <= 0 || size > kStaffBufferBytes)
            return false;
        return LoadRecord(kStaffTag, staff, 0, bytes, size);
    }
    bool Save(int16_t staff) const { return SaveRecord(kStaffTag, staff, 0, bytes, size); }
};

void SetClefOfMeasures(const PlugInRegion& region, int16_t staff, int16_t clef) {
    // Measures count from 1, so a region that starts below does nothing. The same test ends the
    // loop if the counter wraps below zero after 32767.
    for (int16_t m = region.start.meas; m >= 1 && m <= region.end.meas; ++m) {
        uint8_t holder[kFrameHolderBytes] = {};
        if (!LoadRecord(kFrameHolderTag, staff, m, holder, sizeof holder, kFrameHolderVersion))
            continue;
        SetWord(holder, 0, clef);
        SaveRecord(kFrameHolderTag, staff, m, holder, sizeof holder, kFrameHolderVersion);
    }
}

// The drum-set clef drawn from the music font, else mended when the user agrees.
void CheckDrumClef() {
    uint8_t clef[kClefBytes] = {};
    if (!LoadRecord(kClefTag, kDrumClef, 0, clef, sizeof clef))
        return;
    // The clef's font word counts only when its own-font flag is set; otherwise font 0 is taken.
    const int16_t font = (static_cast<uint16_t>(Word(clef, kClefFlagAt)) & kClefOwnFont) ? Word(clef, kClefFontAt) : 0;
    char name[256] = {};
    pdk::SX_FontNumToName(font, name, kVersion);
    name[sizeof name - 1] = 0;
    // Only the first seven characters are compared, so a name such as Cadenzo Percussion passes
    // too.
    if (std::strncmp(name, kMusicFontName, sizeof kMusicFontName - 1) == 0)
        return;
    if (Alert(kFixDrumClef, kQuestionBox) != IDYES)
        return;
    // The flag goes in along with the font number, since the test above ignores a font word
    // without it. The clef's other flag bits stay.
    SetWord(clef, kClefFlagAt, static_cast<int16_t>(static_cast<uint16_t>(Word(clef, kClefFlagAt)) | kClefOwnFont));
    SetWord(clef, kClefFontAt, FontNumber(kMusicFontName));
    SetWord(clef, kClefSizeAt, 24);
    SetWord(clef, kClefEffectsAt, 0);
    SetWord(clef, kClefCharAt, 139);
    SetWord(clef, kClefAdjustAt, -10);
    SetWord(clef, kClefYAt, -6);
    SetWord(clef, kClefBaseAt, 0);
    SaveRecord(kClefTag, kDrumClef, 0, clef, sizeof clef);
}

void SetUpPercussionStaff(const PlugInRegion& region, int16_t staff) {
    const int16_t drumStaff[kDrumStaffBytes / 2] = {1, 0, 0, 0, 0, 0};
    SaveRecord(kDrumStaffTag, staff, 0, drumStaff, sizeof drumStaff);
    StaffRecord spec;
    // The staff record is loaded, changed and saved as a whole, and skipped when it does not load;
    // the measures' clefs are set either way.
    if (spec.Load(staff)) {
        SetWord(spec.bytes, kMusicFontAt, FontNumber(kPercussionFontName));
        SetWord(spec.bytes, kSizeEffectsAt, kPercussionSizeEffects);
        SetWord(spec.bytes, kFlagAt,
                static_cast<int16_t>(static_cast<uint16_t>(Word(spec.bytes, kFlagAt)) | kPercussionFlags));
        // The staff's own clef word changes only when the region starts at measure 1; a region
        // further on changes the clef in its measures alone.
        if (region.start.meas == 1)
            SetWord(spec.bytes, kClefsAt, kDrumClefPair);
        SetWord(spec.bytes, kInstFlagAt,
                static_cast<int16_t>(static_cast<uint16_t>(Word(spec.bytes, kInstFlagAt)) | kPercussionInstFlag));
        spec.Save(staff);
    }
    SetClefOfMeasures(region, staff, kDrumClef);
    CheckDrumClef();
}

// Leaves a staff alone that already plays on channel 10 (9 counted from 0). Otherwise it takes the
// first instrument on that channel, or creates one, and writes its number into the staff's play
// record.
void RouteToDrumChannel(int16_t staff) {
    int16_t spec[kPlaySpecBytes / 2] = {};
    if (LoadRecord(kPlaySpecTag, staff, 0, spec, sizeof spec, kPlaySpecVersion)) {
        int16_t instrument[kInstrumentBytes / 2] = {};
        // The play record counts instruments from 0 and the instrument records from 1: a stored 4
        // means instrument 5.
        if (LoadRecord(kInstrumentTag, static_cast<int16_t>(spec[0] + 1), 0, instrument, sizeof instrument) &&
            instrument[0] == kDrumChannel)
            return;
    }
    int16_t number = 0;
    // Numbers that do not load are passed over, so gaps do no harm, and the first match ends the
    // search.
    for (int16_t n = 1; n <= kLastInstrumentLooked && number == 0; ++n) {
        int16_t instrument[kInstrumentBytes / 2] = {};
        if (LoadRecord(kInstrumentTag, n, 0, instrument, sizeof instrument) && instrument[0] == kDrumChannel)
            number = n;
    }
    if (number == 0) {
        const int16_t instrument[kInstrumentBytes / 2] = {kDrumChannel, 0, 0, 0, 0, 0};
        int16_t cmper = -1, inci = 0;
        if (!pdk::CreateOthers(kInstrumentTag, cmper, inci, instrument, sizeof instrument, kVersion) || cmper <= 0)
            return;
        number = cmper;
        char name[kInstrumentBytes] = {};
        std::memcpy(name, kInstrumentName, std::min(sizeof name - 1, sizeof kInstrumentName - 1));
        SaveRecord(kInstrumentNameTag, number, 0, name, sizeof name);
    }
    int16_t routed[kPlaySpecBytes / 2] = {};
    for (int i = 0; i < 6; ++i)
        routed[i] = static_cast<int16_t>(number - 1);
    routed[6] = kPlayFlags;
    SaveRecord(kPlaySpecTag, staff, 0, routed, sizeof routed, kPlaySpecVersion);
}

// The playback type of a text expression definition, -1 when it does not load.
int DefinitionType(int16_t id) {
    int16_t key[4] = {id, 0, 0, 0};
    int32_t size = 0;
    // The first call only asks for the size. A record shorter than its 12-byte header may not hold
    // the type word at bytes 10 and 11, so it is refused.
    if (!pdk::SX_LoadEData(kDefinitionTag, key, nullptr, &size, kDefinitionVersion) || size < kDefinitionHeader)
        return -1;
    std::vector<uint8_t> record(static_cast<size_t>(size) + 1, 0);
    int32_t count = size + 1;
    if (!pdk::SX_LoadEData(kDefinitionTag, key, record.data(), &count, kDefinitionVersion))
        return -1;
    return static_cast<uint16_t>(Word(record.data(), 10)) & 0xFF;
}

// The marker types (16 on, 17 off) of the measure's assignments for the staff, in incident order.
std::vector<int> MarkerTypes(int16_t measure, int16_t staff) {
    std::vector<int> types;
    // The first incident number that does not load ends the list, so the numbers are taken to run
    // from 0 without gaps.
    for (int16_t inci = 0;; ++inci) {
        uint8_t assignment[kAssignmentBytes] = {};
        if (!LoadRecord(kAssignmentTag, measure, inci, assignment, sizeof assignment, kAssignmentVersion))
            break;
        const auto flags = static_cast<uint16_t>(Word(assignment, 10));
        if (!(flags & kOneStaffAssignment) || (flags & kNotAMarker) || Word(assignment, 8) != staff) {
            // A 0 keeps the place of an assignment that is no marker of this staff, so an index in
            // the list is also the incident number PlaybackOff deletes by.
            types.push_back(0);
            continue;
        }
        const int type = DefinitionType(Word(assignment, 0));
        types.push_back(type == kPlaybackOn || type == kPlaybackOff ? type : 0);
    }
    return types;
}

bool Holds(const std::vector<int>& types, int type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

void AddMarker(const char* text, int16_t staff, int16_t measure, uint16_t type) {
    // These defaults hold only when the font preference does not load; otherwise its first two
    // bytes, low byte first, and its word at byte 4 replace them.
    int16_t fontWord = static_cast<int16_t>((FontNumber(kMarkerFontName) & 0xFF) | kMarkerFontSizeBits), effects = 0;
    uint8_t font[kFontPrefBytes] = {};
    if (LoadRecord(kFontPrefTag, kExpressionFontKind, 0, font, sizeof font)) {
        fontWord = static_cast<int16_t>(font[0] | font[1] << 8);
        effects = Word(font, 4);
    }
    std::string line;
    // Line feeds are dropped and carriage returns become spaces, so the text stays on one line and
    // textBytes counts what is stored.
    for (const char* c = text; *c; ++c)
        if (*c != '\n')
            line += *c == '\r' ? ' ' : *c;
    const auto textBytes = static_cast<int32_t>(line.size());
    int16_t definition = 0;
    for (int16_t id = 1; id <= kLastDefinitionLooked; ++id) {
        int16_t key[4] = {id, 0, 0, 0};
        int32_t size = 0;
        if (!pdk::SX_LoadEData(kDefinitionTag, key, nullptr, &size, kDefinitionVersion))
            break;
        if (size == textBytes + 13 && DefinitionType(id) == (type & 0xFF)) {
            definition = id;
            break;
        }
    }
    if (definition == 0) {
        std::vector<uint8_t> record(static_cast<size_t>(textBytes + 15), 0);
        SetWord(record.data(), 0, fontWord);
        SetWord(record.data(), 2, effects);
        // DefinitionType reads this word back to recognise the marker later.
        SetWord(record.data(), 10, static_cast<int16_t>(type));
        std::memcpy(record.data() + kDefinitionHeader, line.data(), line.size());
        // The -1 leaves the choice of a number to the host, and the number is then taken from
        // key[0].
        int16_t key[4] = {-1, 0, 0, 0};
        if (!pdk::SX_CreateEData(kDefinitionTag, key, record.data(), static_cast<int32_t>(record.size()),
                                 kDefinitionVersion))
            return;
        definition = key[0];
    }
    // This host's layout of these assignments holds the horizontal offset in word 1 and the staff in word 4.
    uint8_t assignment[kAssignmentBytes] = {};
    SetWord(assignment, 0, definition);
    SetWord(assignment, 2, kMarkerOffset);
    SetWord(assignment, 8, staff);
    SetWord(assignment, 10, static_cast<int16_t>(kOneStaffAssignment));
    int16_t key[4] = {measure, -1, 0, 0};
    // The measure is flagged only once the assignment exists; when the creation fails its flags
    // stay as they were.
    if (pdk::SX_CreateEData(kAssignmentTag, key, assignment, sizeof assignment, kAssignmentVersion))
        pdk::SetMeasureFlag(measure, kHasExpressions);
}

void PlaybackOff(int16_t staff, int16_t measure) {
    // Walks back up to 25 measures, 39 down to 15 for measure 40, and the nearest marker decides.
    // An off marker means playback is already off, so nothing is added; an on marker, or none at
    // all, leads on to the measure itself.
    for (int m = measure - 1; m >= std::max(1, measure - kMarkerLookBack); --m) {
        const std::vector<int> types = MarkerTypes(static_cast<int16_t>(m), staff);
        if (Holds(types, kPlaybackOn))
            break;
        if (Holds(types, kPlaybackOff))
            return;
    }
    // Removes on markers until an off marker is met, which ends the work. The list is read anew on
    // each pass because a deletion changes the numbers of the later assignments. After a failed
    // deletion the number still goes up, so the loop ends.
    for (int16_t inci = 0;;) {
        const std::vector<int> types = MarkerTypes(measure, staff);
        if (inci >= static_cast<int16_t>(types.size()))
            break;
        if (types[static_cast<size_t>(inci)] == kPlaybackOff)
            return;
        if (types[static_cast<size_t>(inci)] == kPlaybackOn) {
            // The next assignment takes this incident number.
            int16_t key[4] = {measure, inci, 0, 0};
            if (pdk::SX_DeleteEData(kAssignmentTag, key, kAssignmentVersion))
                continue;
        }
        ++inci;
    }
    AddMarker(kPlaybackOffText, staff, measure, kPlaybackOffType);
}

void PlaybackOn(int16_t staff, int16_t measure) {
    // A marker of either kind already on this measure is left to decide, so nothing is added
    // beside it.
    const std::vector<int> types = MarkerTypes(measure, staff);
    if (Holds(types, kPlaybackOn) || Holds(types, kPlaybackOff))
        return;
    AddMarker(kPlaybackOnText, staff, measure, kPlaybackOnType);
}

bool WriteFile(const std::string& path, const uint8_t* data, int32_t size) {
    // Binary mode keeps the bytes as they are; in text mode on Windows a byte 0x0A would be
    // written as two. Truncation drops a file left under the same name.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(data), size);
    return static_cast<bool>(file);
}

constexpr size_t kImportPathBytes = kPathBytes;
constexpr uint32_t kTemporaryPathKind = 9;

// The host's import record: the region, then the path in a 260-byte field.
void ImportSlice(const PlugInRegion& region, const std::string& path) {
    // The record is zero-filled and the path cut one byte short of its field, so the path ends in
    // a zero byte however long it is.
    std::vector<uint8_t> record(sizeof region + kImportPathBytes, 0);
    std::memcpy(record.data(), &region, sizeof region);
    std::memcpy(record.data() + sizeof region, path.data(), std::min(path.size(), kImportPathBytes - 1));
    pdk::SX_ProcessMidiDataNoSplit(record.data(), kVersion);
}

} // namespace

// The order matters: the meter check and the writing of the file come before any change to the
// staff, so a failure there leaves it as it was. Clef, staff setup and routing follow, then the
// imports, and last the slash notation or staff flags and the playback markers.
bool PlaceGroove(const GrooveState& state, const GrooveReadResult& read, const uint8_t* data, int32_t size) {
    const PlugInRegion& working = state.working;
    uint8_t measure[pdk::kMeasureSpecBytes] = {};
    pdk::LoadMeasureSpec(working.start.meas, measure);
    if (!MetersMatch(Word(measure, 4), Word(measure, 6), read)) {
        Alert(kMeterMismatch, kExclamationBox);
        return false;
    }
    // The temporary file goes to the temporary folder, which is writable where the program's folders are not; one
    // that cannot be written is told rather than ending as a success that placed nothing.
    const std::string temp = ProgramFolder(kTemporaryPathKind) + kTempFileName;
    if (!WriteFile(temp, data, size)) {
        std::remove(temp.c_str());
        Alert(kFileError, kExclamationBox);
        return false;
    }
    // The chosen staff counts from 0 and slots from 1, so choice 0 is slot 1.
    const auto slot = static_cast<int16_t>(state.chosenStaff + 1);
    PlugInRegion region = working;
    // The region is narrowed to this one slot and stretched to whole measures, from position 0 to
    // kMeasureEnd.
    region.start.iuList = region.end.iuList = 0;
    region.start.iuSlot = region.end.iuSlot = slot;
    region.start.duraPos = 0;
    region.end.duraPos = kMeasureEnd;
    const int16_t staff = pdk::SX_SlotToInst(slot, 0, kVersion);
    uint8_t holder[kFrameHolderBytes] = {};
    // Read before any clef is set: the default case below spreads the first measure's clef over
    // the whole region. If nothing loads, the zeroed holder gives clef 0.
    LoadRecord(kFrameHolderTag, staff, working.start.meas, holder, sizeof holder, kFrameHolderVersion);
    switch (state.notationStyle) {
    case kPercussionMapStyle:
        SetUpPercussionStaff(region, staff);
        break;
    case kNormalStyle:
        SetClefOfMeasures(region, staff, kDrumClef);
        CheckDrumClef();
        break;
    default:
        SetClefOfMeasures(region, staff, Word(holder, 0));
        break;
    }
    RouteToDrumChannel(staff);
    // Each slice gets its own import of the same file; only the first and last measure differ
    // between the regions.
    for (const MeasureSlice& slice : ImportSlices(working.start.meas, working.end.meas, GrooveLength(read))) {
        PlugInRegion part = region;
        part.start.meas = slice.first;
        part.end.meas = slice.last;
        ImportSlice(part, temp);
    }
    // Deleted only after the last slice, as each import names the file by its path again.
    std::remove(temp.c_str());
    if (state.notationStyle == kSlashStyle) {
        PlugInRegion slashes = working;
        slashes.start.iuList = slashes.end.iuList = 0;
        slashes.start.iuSlot = slashes.end.iuSlot = pdk::SX_InstToSlot(staff, 0, kVersion);
        ApplySlashNotation(slashes);
    } else {
        StaffRecord spec;
        if (spec.Load(staff)) {
            // The mask is 0x6001: those three bits are cleared and the others kept.
            SetWord(spec.bytes, kAltFlagAt,
                    static_cast<int16_t>(static_cast<uint16_t>(Word(spec.bytes, kAltFlagAt)) & ~kClearedAltFlags));
            spec.Save(staff);
        }
    }
    PlaybackOff(staff, working.start.meas);
    // Playback goes on again in the measure after the region, so a region that ends with the
    // document gets no on marker.
    if (working.end.meas < state.document.end.meas)
        PlaybackOn(staff, static_cast<int16_t>(working.end.meas + 1));
    return true;
}

} // namespace groove
