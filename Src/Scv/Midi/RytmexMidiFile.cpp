/*
 * Merges a three-part style file into the open score by changing the program-wide import and
 * quantisation settings for one run and then restoring them. Import reads the header, has the
 * tracks sorted into staff setup records, adjusts the settings and starts the measure import. The
 * overrides give that import its first measure, staff positions and target staves. CreateStaves
 * writes staff numbers back into the shared setup records, where zero means that the music has no
 * staff.
 */
#include "Scv/Midi/RytmexMidiFile.h"

#include "Scv/Midi/MidiStaffSetup.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/Quantise.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CharCase.h"

#include <algorithm>
#include <cstring>

namespace {

// Shared by all objects of the class, so a second merge is refused even when it comes from another
// object.
bool mergeRunning = false;

// The names of the parts, in the record's order.
constexpr const char* kPartNames[RytmexPart::kCount] = {"Piano", "Bass", "Drums"};
// The bass staff's transposition word: it reads an octave above where it sounds.
constexpr int16_t kBassTransposition = 0x41C0;
// The accompaniment style: slash notation over the measures (the notation code and its flags).
constexpr uint16_t kSlashNotationFlags = 0x0001 | 0x0100 | 0x1000 | 0x8000;
constexpr int kStyleNameUnits = 96;

// The quantisation of style files: eighth-note resolution by the beat, notes no shorter than 20 ticks.
constexpr int32_t kStyleResolution = 512, kStyleTemper = 256, kStyleMinimumLength = 20;
constexpr int16_t kStyleFqMode = 1, kStyleExpandMinimums = 2;

// The flags must be equal as a whole: they combine to 0x9101, and a style with one more or one
// fewer flag is not reused. The mask bit is tested alone, so the style may also set other things.
bool IsSlashStyle(const StaffStyle& style) {
    return (style.mask2 & StyleMask2::AltNotation) != 0 && style.spec.altFlag == kSlashNotationFlags;
}

// The score's slash-notation style, made (and named) when it has none; 0 when none can be made.
int16_t AccompanimentStyle() {
    StaffStyle style;
    for (int16_t id = 0; style.LoadNext(id, 2);)
        if (IsSlashStyle(style))
            return id;
    const int16_t id = StaffStyle::GetFreeId();
    if (id == 0)
        return 0;
    // Both the flags and the mask bit are needed, or IsSlashStyle would not find this style on the
    // next merge and another would be made.
    StaffStyle made;
    made.spec.altFlag = kSlashNotationFlags;
    made.mask2 = StyleMask2::AltNotation;
    const std::u16string& name = CachedStringResource(LibraryString::SlashNotationStyleName);
    // The buffer starts zeroed and at most 95 units are copied, so a longer name is cut and still
    // ends in a zero.
    char16_t text[kStyleNameUnits] = {};
    name.copy(text, std::min<size_t>(name.size(), kStyleNameUnits - 1));
    made.SetName(text);
    return made.Save(id) ? id : 0;
}

} // namespace

// The result also indexes the modes and staves of the settings, so kPartNames must keep the order
// of RytmexPart. "BASS" gives 1; a null name gives -1.
int RytmexPartOfName(const char* name) {
    for (int part = 0; part < RytmexPart::kCount; ++part)
        if (name && EqualsNoCaseAscii(name, kPartNames[part]))
            return part;
    return -1;
}

// A region starting at measure 0 or below gives 1; one starting at 5 gives 5.
int16_t RytmexMidiFile::GetFirstMeasure() const {
    return std::max<int16_t>(1, settings.region.start.meas);
}

// Distances grow downward as negative numbers: with the lowest staff at -600, the new ones start
// at -840.
void RytmexMidiFile::ResetStaffSpacing() {
    // Below the lowest staff of the score's list, 240 MVPU apart.
    SpaceStavesFrom(static_cast<int16_t>(IULIST(kScoreIUList).GetBottomDistance(true) - kMidiStaffDistance));
}

void RytmexMidiFile::CreateStaves() {
    const PlaybackModelRebuildBatch batch;
    const MeasPointRange range = MeasPointRange::FromRegion(settings.region);
    const MidiImportOptions& options = GetMidiImportOptions();
    for (int n = 0; n < kMidiStaffSetupCount; ++n) {
        MidiStaffSetup* setup = GetStaffSetup(n);
        // The first record without a track ends the list; nothing after it is looked at.
        if (!setup || setup->tracks[0] == kMidiNoTrack)
            break;
        const int part = RytmexPartOfName(setup->staves[0].name);
        const int32_t mode = part >= 0 ? settings.modes[part] : RytmexPartMode::kLeftOut;
        // Other names, and parts left out, take no staff: their music is not imported.
        if (mode == RytmexPartMode::kLeftOut) {
            for (MidiSetupStaff& entry : setup->staves)
                entry.staff = 0;
            continue;
        }
        // Both conditions count: a drum part taken as plain notes gets an ordinary staff.
        const bool drums = part == RytmexPart::kDrums && mode == RytmexPartMode::kDrumsOnly;
        int16_t first = 0, last = 0;
        if (settings.createNewStaves) {
            if (part == RytmexPart::kPiano) {
                setup->splitMode = MidiSplitMode::kOneStaff;
                setup->staffCount = 1;
            }
            if (part == RytmexPart::kBass)
                setup->staves[0].transposition = kBassTransposition;
            // Written in both cases, so a percussion mark already in the record does not survive
            // for a part not taken as drums.
            setup->percussion[0] = drums ? 1 : 0;
            if (drums)
                setup->percussionMaps[0] = options.percussionMap;
            const int16_t route = options.setInstruments ? InstrumentRoute(*setup) : kNoRoute;
            for (int s = 0; s < setup->staffCount && s < kMidiSetupStaves; ++s) {
                const int16_t staff = CreateImportedStaff(*setup, s, route);
                // A zero staff ends the whole method: this part is not grouped and later records
                // are not reached.
                if (staff == 0)
                    return;
                first = first ? first : staff;
                last = staff;
            }
            GroupImportedStaves(*setup, first, last);
        } else {
            setup->staffCount = 1;
            first = settings.staves[part];
            setup->staves[0].staff = first;
            // A staff that is already percussion keeps the setup it has.
            if (first && drums && !(StaffSpec(first).flag & StaffFlag::Percussion))
                MakePercussionStaff(first, options.percussionMap);
        }
        if (mode == RytmexPartMode::kAccompanimentStyle && first) {
            bool conflict = false;
            if (const int16_t style = AccompanimentStyle())
                for (int s = 0; s < setup->staffCount && s < kMidiSetupStaves; ++s)
                    if (setup->staves[s].staff)
                        ApplyStaffStyle(style, setup->staves[s].staff, range, kApplyInScore, conflict, false);
        }
    }
}

bool RytmexMidiFile::Import() {
    // This return comes before the guard object exists, so it leaves the running merge's flag
    // alone.
    if (mergeRunning)
        return false;
    mergeRunning = true;
    MidiImportOptions& options = GetMidiImportOptions();
    QuantiseOptions& quantise = GetQuantiseOptions();
    const MidiImportOptions savedOptions = options;
    const QuantiseOptions savedQuantise = quantise;
    // Restores on every later return, including a refused header. It is declared after the two
    // saved copies and so is destroyed before them, while its references still hold.
    struct Done {
        MidiImportOptions& options;
        QuantiseOptions& quantise;
        const MidiImportOptions& savedOptions;
        const QuantiseOptions& savedQuantise;
        ~Done() {
            options = savedOptions;
            quantise = savedQuantise;
            mergeRunning = false;
            Notify<PlaybackServices>().RefreshPlaybackModelAndMixer(true);
        }
    } done{options, quantise, savedOptions, savedQuantise};
    if (!ReadHeader())
        return false;
    options.trackSetupMode = 0;
    options.importMarkers = false;
    // The drums of the style's channel 10 are found whatever the program's own choice.
    options.percussionDetection = true;
    AutoSetup(TrackCount(), false, false);
    options.timeMode = MidiTimeMode::kFromFile;
    options.keyMode = MidiKeyMode::kFromFile;
    const MidiStaffSetup* record = GetStaffSetup(0);
    // A file with no usable track counts as success, with nothing imported.
    if (!record || record->tracks[0] == kMidiNoTrack)
        return true;
    quantise.resolution = kStyleResolution;
    quantise.fqMode = kStyleFqMode;
    quantise.fqTemper = kStyleTemper;
    quantise.minPerformedLength = kStyleMinimumLength;
    quantise.xpandMins = kStyleExpandMinimums;
    quantise.fillGaps = true;
    const MSPEC first(GetFirstMeasure());
    ImportMeasures(static_cast<uint16_t>(first.key), first.GetTimeSig());
    SaveDocumentOptions();
    UpdateLayout(false, 1, 1, false, false);
    return true;
}
