// The dedicated handlers of the structural records whose layouts depend on the caller's layout version: measure
// records, frame holders and the per-channel play routing.

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Staves/BeatStaff.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/Host/Records/RecordHandlers.h"

#include <algorithm>
#include <cstring>

namespace {

// ---- Measure records ("SOMS"): the record's 13 words after its measure number; 11 of them below 0x0A000000.

constexpr uint32_t kFullMeasureSpecVersion = 0x0A000000;
constexpr int32_t kMeasureSpecSize = 26;
constexpr int32_t kOlderMeasureSpecSize = 24;
constexpr int kOlderMeasureSpecWords = 11;

int32_t MeasureSpecSize(const RecordCall& call) {
    return call.version >= kFullMeasureSpecVersion ? kMeasureSpecSize : kOlderMeasureSpecSize;
}
// Not the same as the reported size: an older caller is told 24 bytes, but 11 words, 22 bytes, are
// copied in either direction.
size_t MeasureSpecBytes(const RecordCall& call) {
    return call.version >= kFullMeasureSpecVersion ? sizeof(MSPECDATA) : 2 * kOlderMeasureSpecWords;
}

// The size is reported even for a measure that does not exist. Without a buffer the call is just a
// test for existence.
bool LoadMeasureSpec(RecordCall& call) {
    call.ReportSize(MeasureSpecSize(call));
    const int16_t measure = call.K(0);
    if (!MSPEC::MeasureExists(measure))
        return false;
    if (call.buffer) {
        MSPEC spec(measure);
        std::memcpy(call.buffer, static_cast<const MSPECDATA*>(&spec), MeasureSpecBytes(call));
    }
    return true;
}

// The caller's words over the stored spec of the measure.
bool WriteMeasureSpec(const RecordCall& call, int16_t measure) {
    MSPEC spec(measure);
    // A number of 0 marks a spec that found no stored measure, and then nothing is written.
    if (spec.number == 0)
        return false;
    // Taken before the caller's words go over the spec, as the old time signature cannot be read
    // from it afterwards.
    const TimeSig before = spec.GetTimeSig();
    if (call.buffer)
        std::memcpy(static_cast<MSPECDATA*>(&spec), call.buffer, MeasureSpecBytes(call));
    if (!spec.Save(measure))
        return false;
    const TimeSig after = spec.GetTimeSig();
    // The beat staff depends on the time signature, so it is rebuilt for this one measure, and
    // only when beats or beat duration have changed.
    if (before.beats != after.beats || before.beatDuration != after.beatDuration)
        RebuildBeatStaff(measure, measure);
    return true;
}

// Adds one measure at the end and returns the count afterwards, which is the number of the new
// last measure.
int16_t AppendMeasure() {
    AppendMeasuresUpTo(static_cast<int16_t>(MSPEC::CountMeasures() + 1));
    return static_cast<int16_t>(MSPEC::CountMeasures());
}

bool SaveMeasureSpec(RecordCall& call) {
    int16_t measure = call.K(0);
    if (measure == kChooseKey) {
        if (call.K(1) > 0)
            return false;
        measure = AppendMeasure();
    } else if (measure > MSPEC::CountMeasures() && call.K(1) <= 0) {
        // A save beyond the last measure fills the gap, and the added measures get the caller's
        // record too. With 10 measures and key 12, measure 11 is written here and 12 by the return
        // below.
        while (MSPEC::CountMeasures() < measure) {
            const int16_t added = AppendMeasure();
            if (added < measure)
                WriteMeasureSpec(call, added);
            if (added == 0)
                return false;
        }
    }
    return measure > 0 && WriteMeasureSpec(call, measure);
}

// Unlike a save, this does not append up to a given number; it adds a measure only for the choose
// key, and puts its number into the key for the caller.
bool CreateMeasureSpec(RecordCall& call) {
    if (call.K(1) > 0)
        return false;
    if (call.K(0) == kChooseKey)
        call.SetK(0, AppendMeasure());
    return call.K(0) > 0 && WriteMeasureSpec(call, call.K(0));
}

bool DeleteMeasureSpecRecord(RecordCall& call) {
    const int16_t measure = call.K(0);
    if (measure <= 0 || !MSPEC::MeasureExists(measure))
        return false;
    // Playback data is invalidated before the measure goes, and only once it is known to exist.
    Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
    return DeleteMeasureSpec(measure);
}

bool StepMeasureSpec(RecordCall& call, bool forward) {
    const int16_t measure = static_cast<int16_t>(forward ? call.K(0) + 1 : call.K(0) - 1);
    // Going back needs no test beyond 1, as measures are numbered without gaps. Going forward from
    // key 0 gives measure 1.
    if (forward ? !MSPEC::MeasureExists(measure) : measure < 1)
        return false;
    call.SetK(0, measure);
    if (call.buffer)
        LoadMeasureSpec(call);
    return true;
}

constexpr RecordHandler kMeasureSpecHandler{
    LoadMeasureSpec,
    SaveMeasureSpec,
    CreateMeasureSpec,
    DeleteMeasureSpecRecord,
    [](RecordCall& call) { return StepMeasureSpec(call, false); },
    [](RecordCall& call) { return StepMeasureSpec(call, true); },
};

// ---- Frame holders ("SDGF"), key staff and measure: the older 12-byte layout with the four frame numbers, or from
// 0x09000000 the 10-byte layout whose bytes 6-9 hold the handle of the caller's block of frame numbers.

constexpr uint32_t kHandleFrameHolderVersion = 0x09000000;
constexpr int32_t kOlderFrameHolderSize = 12;
constexpr int32_t kFrameHolderSize = 10;
constexpr int kFrameLayers = 4;

int32_t FrameHolderSize(const RecordCall& call) {
    return call.version >= kHandleFrameHolderVersion ? kFrameHolderSize : kOlderFrameHolderSize;
}

// The caller's block of frame numbers, null when its handle names no live block big enough.
int16_t* FrameNumbers(const RecordCall& call) {
    uint32_t handle = 0;
    std::memcpy(&handle, call.Bytes() + 6, sizeof handle);
    auto* block = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(handle));
    // The block has to hold four 16-bit numbers, 8 bytes. A handle of 0 is turned away before its
    // size is asked for.
    if (!handle || GlobalSize(block) < kFrameLayers * sizeof(int16_t))
        return nullptr;
    // The block stays locked until ReleaseFrameNumbers, so each non-null result needs one such
    // call. After a null there is nothing to release.
    return static_cast<int16_t*>(GlobalLock(block));
}
// Reads the handle from the caller's buffer again, so bytes 6-9 must not change between lock and
// release.
void ReleaseFrameNumbers(const RecordCall& call) {
    uint32_t handle = 0;
    std::memcpy(&handle, call.Bytes() + 6, sizeof handle);
    GlobalUnlock(reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(handle)));
}

bool LoadFrameHolder(RecordCall& call) {
    call.ReportSize(FrameHolderSize(call));
    GFHOLD holder;
    if (!holder.Load(call.K(0), call.K(1)))
        return false;
    if (!call.buffer)
        return true;
    int16_t words[6] = {holder.data.clef, static_cast<int16_t>(holder.data.flag), 0, 0, 0, 0};
    if (call.version < kHandleFrameHolderVersion) {
        std::copy(holder.data.frames, holder.data.frames + kFrameLayers, words + 2);
        std::memcpy(call.buffer, words, kOlderFrameHolderSize);
        return true;
    }
    words[2] = static_cast<int16_t>(holder.data.clefPercent);
    // Copies just the first three words: bytes 6-9 hold the caller's handle, which the next call
    // still has to read.
    std::memcpy(call.buffer, words, 6);
    int16_t* frames = FrameNumbers(call);
    if (!frames)
        return false;
    std::copy(holder.data.frames, holder.data.frames + kFrameLayers, frames);
    ReleaseFrameNumbers(call);
    return true;
}

bool SaveFrameHolder(RecordCall& call) {
    GFHOLD holder;
    // The 12-byte layout has no clef percentage, so the stored holder is loaded first to keep it.
    // The newer layout supplies every field set below and starts from an empty holder.
    if (call.version < kHandleFrameHolderVersion)
        holder.Load(call.K(0), call.K(1));
    if (call.buffer) {
        int16_t words[6] = {};
        std::memcpy(words, call.buffer, call.version < kHandleFrameHolderVersion ? kOlderFrameHolderSize : 6);
        holder.data.clef = words[0];
        holder.data.flag = static_cast<uint16_t>(words[1]);
        if (call.version < kHandleFrameHolderVersion) {
            std::copy(words + 2, words + 6, holder.data.frames);
        } else {
            holder.data.clefPercent = static_cast<uint16_t>(words[2]);
            const int16_t* frames = FrameNumbers(call);
            // Returns before the save, so a bad handle leaves the stored holder as it was.
            if (!frames)
                return false;
            std::copy(frames, frames + kFrameLayers, holder.data.frames);
            ReleaseFrameNumbers(call);
        }
    }
    return holder.Save(call.K(0), call.K(1));
}

bool CreateFrameHolder(RecordCall& call) {
    // Staff and measure both have to be named, since a frame holder has no number that could be
    // chosen.
    if (call.K(0) == kChooseKey || call.K(1) == kChooseKey || call.K(2) > 0)
        return false;
    return SaveFrameHolder(call);
}

bool DeleteFrameHolderRecord(RecordCall& call) {
    return DeleteDetailIncis(DetailTag::FrameHolder, static_cast<uint16_t>(call.K(0)), static_cast<uint16_t>(call.K(1)),
                             0, kInciToEnd);
}

bool StepFrameHolder(RecordCall& call, bool forward) {
    // Starting behind the last incident going forward, or at the first going back, makes the step
    // leave the current holder and not stop at another of its incidents.
    eDetailKey walk(DetailTag::FrameHolder, static_cast<uint16_t>(call.K(0)), static_cast<uint16_t>(call.K(1)),
                    PlugInData::CurrentPart(), forward ? kInciToEnd : 0);
    if (!(forward ? NextDetailInci(walk, DetailTag::FrameHolder) : PreviousDetailInci(walk, DetailTag::FrameHolder)))
        return false;
    call.SetK(0, walk.cmper1);
    call.SetK(1, walk.cmper2);
    return !call.buffer || LoadFrameHolder(call);
}

constexpr RecordHandler kFrameHolderHandler{
    LoadFrameHolder,
    SaveFrameHolder,
    CreateFrameHolder,
    DeleteFrameHolderRecord,
    [](RecordCall& call) { return StepFrameHolder(call, false); },
    [](RecordCall& call) { return StepFrameHolder(call, true); },
};

// ---- The per-channel play routing (Others 124): three {value, flags} routes, channel 0-127.

constexpr int16_t kLastChannel = 127;
// Three pairs of value and flags, together the 12 bytes of one incident. A load gives them for a
// channel with nothing stored, and a save without a buffer stores them.
constexpr int16_t kDefaultRoutes[6] = {101, 0x21, 64, 0x11, 0, 0x10};

bool ChannelInRange(const RecordCall& call) {
    return call.K(0) >= 0 && call.K(0) <= kLastChannel;
}

// Any channel from 0 to 127 loads, stored or not, so a caller cannot tell defaults from a stored
// record that equals them.
bool LoadChannelRouting(RecordCall& call) {
    call.ReportSize(kOtherInciSize);
    if (!ChannelInRange(call))
        return false;
    if (call.buffer && !LoadOtherInci(OtherTag::ChannelProgram, static_cast<uint16_t>(call.K(0)), 0, call.buffer))
        std::memcpy(call.buffer, kDefaultRoutes, sizeof kDefaultRoutes);
    return true;
}

// Serves create as well. The choose key is -1 and so out of range, which means no channel is ever
// picked for the caller.
bool SaveChannelRouting(RecordCall& call) {
    if (!ChannelInRange(call))
        return false;
    return SaveOtherInci(OtherTag::ChannelProgram, static_cast<uint16_t>(call.K(0)), 0,
                         call.buffer ? call.buffer : kDefaultRoutes);
}

// After this, a load of the channel gives the default routes again.
bool DeleteChannelRouting(RecordCall& call) {
    return ChannelInRange(call) &&
           DeleteOtherIncis(OtherTag::ChannelProgram, static_cast<uint16_t>(call.K(0)), 0, kInciToEnd);
}

bool StepChannelRouting(RecordCall& call, bool forward) {
    // Steps by channel number and not by stored record, so a walk from -1 visits all 128 channels
    // and ends after 127.
    const int16_t channel = static_cast<int16_t>(call.K(0) + (forward ? 1 : -1));
    if (channel < 0 || channel > kLastChannel)
        return false;
    call.SetK(0, channel);
    return !call.buffer || LoadChannelRouting(call);
}

constexpr RecordHandler kChannelRoutingHandler{
    LoadChannelRouting,
    SaveChannelRouting,
    SaveChannelRouting,
    DeleteChannelRouting,
    [](RecordCall& call) { return StepChannelRouting(call, false); },
    [](RecordCall& call) { return StepChannelRouting(call, true); },
};

} // namespace

// A null result means only that the code is not in this group; the other groups are asked in turn.
const RecordHandler* FindStructuralHandler(uint32_t code) {
    switch (code) {
    case RecordCode::SOMS:
        return &kMeasureSpecHandler;
    case RecordCode::SDGF:
        return &kFrameHolderHandler;
    default:
        return nullptr;
    }
}

// The channel routing and percussion tags are settled here; the rest go to the staff group first
// and then to the other records, whose answer may be null.
const RecordHandler* FindOthersTagHandler(int16_t tag) {
    if (tag == OtherTag::ChannelProgram)
        return &kChannelRoutingHandler;
    if (tag == OtherTag::PercussionNote)
        return FindPercussionEntryHandler();
    if (const RecordHandler* handler = FindStaffTagHandler(tag))
        return handler;
    return FindOtherRecordTagHandler(tag);
}

// Lyric assignments are asked first; the clef octaves lookup gives the final answer, null
// included.
const RecordHandler* FindDetailsTagHandler(int16_t tag) {
    if (const RecordHandler* handler = FindLyricTagHandler(tag))
        return handler;
    return FindClefOctavesHandler(tag);
}
