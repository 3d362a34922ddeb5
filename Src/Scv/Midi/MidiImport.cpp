// The import of a MIDI file into the current document: staff set-up, staves, then the measure loop.
#include "MidiFile.h"
#include "MidiStaffSetup.h"
#include "Scv/Midi/ChannelRoutes.h"
#include "Scv/Midi/MidiImportOptionValues.h"
#include "Scv/Midi/TrackSetupFile.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/GeneralMidiPercussion.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffRemoval.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/Quantise.h"
#include "Mensor/Util/Alerts.h"
#include "MidiNoteNames.h"
#include "Platform/Win32/CodePages.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

bool importRunning = false;
TrackSetupDialogRunner trackSetupDialog = nullptr;
DefaultDocumentLoader defaultDocument = nullptr;

constexpr MENSORFONT kStaffNameFont{1, 12, 0};
constexpr int16_t kHighestStaff = 32767;
constexpr int kMostImportedStaves = 128;
// The first staff number that the set-up looks for.
constexpr int16_t kFirstStaffNumber = 1;

// The name as a text block; carets of the file's text are written as literal carets.
int16_t SaveNameBlock(const char* name) {
    std::u16string wide = AnsiToWide(std::string_view(name, strnlen(name, kMidiStaffNameSize)));
    if (wide.empty())
        return 0;
    std::u16string text;
    for (char16_t c : wide) {
        text += c;
        if (c == u'^')
            text += c;
    }
    FORMATTED_TEXT_BLOCK block;
    block.SetFromCaretText(reinterpret_cast<const WCHAR*>(text.c_str()), kStaffNameFont, TextColor{}, 0, true);
    return block.SaveTextBlock() ? static_cast<int16_t>(block.blockId) : 0;
}

int16_t FreeStaffNumber() {
    for (int16_t staff = kFirstStaffNumber; staff < kHighestStaff; ++staff)
        if (!StaffSpec::Exists(staff))
            return staff;
    return 0;
}

int16_t FreeGroupNumber() {
    for (int16_t group = 1; group < kHighestStaff; ++group) {
        GroupSpec probe;
        if (!probe.Load(group, kScoreIUList))
            return group;
    }
    return 0;
}

// The first patch group at tick 0 on the channel (255: any): a program change that comes first gives the track's
// initial patch; a bank select placed before it leaves the track without one.
class UInitialPatches : public MidiTrackSweeper {
public:
    explicit UInitialPatches(uint8_t channel) : channel(channel) {
        stopOnChannel = true;
        endTick = 1;
    }
    void OnEvent(const uint8_t* event, int32_t) override {
        const uint8_t kind = event[0] & 0xF0;
        if (decided || kind < MidiStatus::kNoteOff || kind >= MidiStatus::kSysex ||
            (channel != kMidiAllChannels && (event[0] & 0x0F) != channel))
            return;
        if (kind == MidiStatus::kProgram) {
            patch.Set(0, event[1] & 0x7F, 0, 0);
            found = decided = true;
        } else if (kind == MidiStatus::kController && (event[1] == kBankMsb || event[1] == kBankLsb)) {
            decided = true;
        }
    }
    static constexpr uint8_t kBankMsb = 0;
    static constexpr uint8_t kBankLsb = 32;
    uint8_t channel;
    bool decided = false;
    bool found = false;
    ScvPatch patch{};
};

} // namespace

void SetTrackSetupDialogRunner(TrackSetupDialogRunner runner) {
    trackSetupDialog = runner;
}

void SetDefaultDocumentLoader(DefaultDocumentLoader loader) {
    defaultDocument = loader;
}

void MidiFile::StartFromDefaultDocument() {
    // The default score gives the new score its page, options, fonts and measures; its staves and their music go.
    if (defaultDocument && defaultDocument())
        ClearStaves();
    else
        // A blank score spaces its music by the room each duration gets, as a new document does.
        CreateDefaultDurationAllotment();
    // The file's programs make the instruments.
    if (GetMidiImportFlag1())
        for (int route = 0; route < kRouteCount; ++route)
            if (RouteExists(route))
                DeleteRoute(route);
}

int16_t MidiFile::InstrumentRoute(const MidiStaffSetup& setup) {
    MidiTrackChannelSweeper channels;
    for (int t = 0; t < kMidiSetupTracks && setup.tracks[t] != kMidiNoTrack; ++t)
        channels.Sweep(*this, setup.tracks[t]);
    // The staff plays on the channel of its notes, not on one that a track only sets up; a record of one channel
    // keeps it.
    constexpr int kNoteOnKind = 0;
    int16_t channel = -1;
    if (setup.channels[0] != kMidiAllChannels)
        channel = setup.channels[0];
    for (int c = 0; c < kMidiChannels && channel < 0; ++c)
        if (channels.counts[c][kNoteOnKind] > 0)
            channel = int16_t(c);
    for (int c = 0; c < kMidiChannels && channel < 0; ++c)
        for (int32_t count : channels.counts[c])
            if (count > 0) {
                channel = int16_t(c);
                break;
            }
    if (channel < 0)
        channel = 0;
    ScvPatch patch{};
    patch.Set(0, 0, 0, 0);
    ReadInitialPatches(setup);
    const int first = setup.tracks[0];
    if (first >= 0 && first < kMidiMaxTracks && tracks[first].hasInitialPatch)
        std::copy_n(tracks[first].initialPatch, sizeof patch.bytes, patch.bytes);
    // A track over several channels: the patch that its notes' channel starts with.
    if (setup.channels[0] == kMidiAllChannels && first >= 0 && first < kMidiMaxTracks) {
        UInitialPatches initial(static_cast<uint8_t>(channel));
        if (initial.Sweep(*this, first) && initial.found)
            patch = initial.patch;
    }
    return RouteForChannel(channel, patch, GetMidiImportFlag2());
}

void MidiFile::ReadInitialPatches(const MidiStaffSetup& setup) {
    for (int t = 0; t < kMidiSetupTracks && setup.tracks[t] != kMidiNoTrack; ++t) {
        const int track = setup.tracks[t];
        if (track < 0 || track >= kMidiMaxTracks)
            continue;
        UInitialPatches initial(setup.channels[t]);
        const bool found = initial.Sweep(*this, track) && initial.found;
        tracks[track].hasInitialPatch = found ? 1 : 0;
        if (found)
            std::copy_n(initial.patch.bytes, sizeof initial.patch.bytes, tracks[track].initialPatch);
    }
}

int16_t MidiFile::CreateImportedStaff(MidiStaffSetup& setup, int s, int16_t route) {
    MidiSetupStaff& entry = setup.staves[s];
    const int16_t staff = FreeStaffNumber();
    if (staff == 0)
        return 0;
    entry.staff = staff;
    StaffSpec spec;
    spec.clefs[0] = static_cast<uint8_t>(entry.clef);
    spec.transposition = static_cast<uint16_t>(entry.transposition);
    spec.fullName = SaveNameBlock(entry.name);
    spec.Save(staff);
    if (setup.percussion[s])
        MakePercussionStaff(staff, setup.percussionMaps[s]);
    if (route != kNoRoute)
        CreatePlaySpecWithRoute(uint16_t(staff), false, route);
    INSTUSED use;
    use.inst = staff;
    use.separ = entry.distance;
    IULIST(kScoreIUList).AppendStaff(use);
    return staff;
}

void MidiFile::MakePercussionStaff(int16_t staff, int16_t map) {
    StaffSpec spec(staff);
    spec.flag |= StaffFlag::Percussion;
    spec.flag &= static_cast<uint16_t>(~StaffFlag::Tablature);
    spec.Save(staff);
    // A new score holds no percussion map: the drums of channel 10 get the General MIDI kit's.
    if (IsNewDocument() && !PercussionMapExists(map))
        CreateGeneralMidiPercussionMap(map);
    if (PercussionMapExists(map)) {
        DrumStaffRec drums;
        drums.mapId = map;
        SaveDrumStaffRec(false, staff, drums);
    }
}

void MidiFile::GroupImportedStaves(const MidiStaffSetup& setup, int16_t first, int16_t last) {
    if (first == 0 || first == last)
        return;
    GroupSpec group;
    group.startInst = first;
    group.endInst = last;
    // The two staves of a keyboard part are joined by a brace.
    const bool keyboard =
        setup.splitMode == MidiSplitMode::kTwoHands || setup.splitMode == MidiSplitMode::kStaffPerTrack;
    group.bracket.id = keyboard ? BracketKind::Piano : BracketKind::Plain;
    group.bracket.bracpos = kDefaultBracketPos;
    const int16_t number = FreeGroupNumber();
    if (number)
        group.Save(number, kScoreIUList);
}

void MidiFile::CreateStaves() {
    const PlaybackModelRebuildBatch batch;
    int made = 0;
    for (int n = 0; n < kMidiStaffSetupCount; ++n) {
        MidiStaffSetup* setup = GetStaffSetup(n);
        if (!setup || setup->tracks[0] == kMidiNoTrack)
            break;
        int16_t first = 0, last = 0;
        const int16_t route = GetMidiImportFlag1() ? InstrumentRoute(*setup) : kNoRoute;
        for (int s = 0; s < setup->staffCount && s < kMidiSetupStaves && made < kMostImportedStaves; ++s) {
            const int16_t staff = CreateImportedStaff(*setup, s, route);
            if (staff == 0)
                return;
            first = first ? first : staff;
            last = staff;
            ++made;
        }
        GroupImportedStaves(*setup, first, last);
    }
}

bool MidiFile::ReadImportSetupFile() {
    MENSORFILE file = GetMidiImportSetupFile();
    if (file.path[0] == 0)
        return false;
    int status = file.Open(0);
    if (status == 0) {
        status = ReadTrackSetupFile(*this, file);
        file.Close();
    }
    // Records a damaged file left are kept only when it was read to its end.
    if (status != 0) {
        ReportMensorError(status, &file);
        return false;
    }
    const MidiStaffSetup* first = GetStaffSetup(0);
    return first && first->tracks[0] != kMidiNoTrack;
}

bool MidiFile::Import() {
    if (importRunning)
        return false;
    importRunning = true;
    struct Done {
        ~Done() { importRunning = false; }
    } done;
    uint16_t keyWord = 0;
    TimeSig timeSig;
    scale = kMidiDefaultScale;
    if (!ReadHeader())
        return false;
    if (IsNewDocument())
        StartFromDefaultDocument();
    const int32_t mode = GetMidiImportTrackMode(0);
    if (mode == kMidiSetupFileMode) {
        // The records come from the track set-up file; the next import shows them in the track set-up dialog.
        SetMidiImportTrackMode(kMidiDialogSetupMode);
        if (!ReadImportSetupFile())
            AutoSetup(trackCount, false, true);
        else
            tenorReaders.clear();
    } else {
        // The dialog starts from the set-up by track; when it is cancelled the import keeps that set-up.
        const bool asked = mode != 0 && mode != 1 && trackSetupDialog;
        AutoSetup(trackCount, mode == 1, true);
        if (asked && !trackSetupDialog(*this, trackCount))
            AutoSetup(trackCount, false, true);
        // Records the user set up keep the clefs they were given.
        else if (asked)
            tenorReaders.clear();
    }
    if (GetMidiImportTimeSigChoice() == MidiTimeMode::kFixed)
        LoadMidiImportTimeSig(timeSig);
    if (GetMidiImportKeyChoice() == MidiKeyMode::kFixed)
        keyWord = static_cast<uint16_t>(GetMidiImportKey());
    const MidiStaffSetup* first = GetStaffSetup(0);
    const bool imported = !first || first->tracks[0] == kMidiNoTrack || ImportMeasures(keyWord, timeSig);
    // A file that ends too soon opens with what it holds, and says what is missing.
    if (imported && lastTrackCut)
        AlertBox(nullptr, MB_ICONEXCLAMATION | MB_OK, LibraryString::MidiFileCutInTrackAlert, file.path,
                 int(tracksFound), int(trackCount));
    else if (imported && tracksFound < trackCount)
        AlertBox(nullptr, MB_ICONEXCLAMATION | MB_OK, LibraryString::MidiFileTracksMissingAlert, file.path,
                 int(tracksFound), int(trackCount));
    return imported;
}
