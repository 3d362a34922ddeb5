/*
 * Answers the multimedia mixer functions from a model of each device: one recording destination,
 * and source lines with their controls. A call resolves its object to the model kept by an open
 * handle, or reads the device into a scratch model when given a device id, then finds lines and
 * controls by ids worked out from their positions. Reads are answered from that model; a set
 * changes the model first and then has the device layer write that one control. The public
 * functions take one mutex before touching the registry or the device layer, and the helpers rely
 * on it being held.
 */
#include "Platform/Media/Mixer.h"

#include "Platform/Win32/HandleRegistry.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Volumes run from 0 to this on the caller's side, whatever range the card's own element has.
constexpr DWORD kMaxValue = 0xFFFF;
constexpr DWORD kDestinationLineId = 0xFFFF0000;
constexpr DWORD MIXERLINE_LINEF_ACTIVE = 0x1;
constexpr DWORD MIXERLINE_LINEF_SOURCE = 0x80000000;
constexpr DWORD MIXERLINE_TARGETTYPE_WAVEIN = 4;
// Control ids: the line's index (0 the destination, 1 + s source s) times this, plus the control's index.
constexpr DWORD kControlsPerLine = 16;

// ---- The sound cards through ALSA's simple mixer.

struct AlsaMixer {
    // Null until Open gets a mixer; the destructor then closes it, also when a later step of Open
    // failed.
    snd_mixer_t* mixer = nullptr;
    ~AlsaMixer() {
        if (mixer)
            snd_mixer_close(mixer);
    }
    bool Open(int card) {
        const std::string name = "hw:" + std::to_string(card);
        if (snd_mixer_open(&mixer, 0) < 0)
            return false;
        // The order matters: the card is attached and the simple-element class registered before
        // loading, which is what fills the element list that the two searches below walk.
        return snd_mixer_attach(mixer, name.c_str()) >= 0 && snd_mixer_selem_register(mixer, nullptr, nullptr) >= 0 &&
               snd_mixer_load(mixer) >= 0;
    }
    // The first element that chooses the capture source among named inputs, or null.
    snd_mixer_elem_t* CaptureSelector() const {
        for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e; e = snd_mixer_elem_next(e))
            if (snd_mixer_selem_is_active(e) && snd_mixer_selem_is_enumerated(e) && snd_mixer_selem_is_enum_capture(e))
                return e;
        return nullptr;
    }
    // The elements with a capture volume, in the mixer's order: the source lines.
    std::vector<snd_mixer_elem_t*> CaptureElements() const {
        std::vector<snd_mixer_elem_t*> elements;
        for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e; e = snd_mixer_elem_next(e))
            if (snd_mixer_selem_is_active(e) && snd_mixer_selem_has_capture_volume(e))
                elements.push_back(e);
        return elements;
    }
};

constexpr snd_mixer_selem_channel_id_t kCaptureChannels[] = {SND_MIXER_SCHN_FRONT_LEFT, SND_MIXER_SCHN_FRONT_RIGHT};

// Keeps no state: each call lists the cards again and opens the mixer for its own duration. A
// device number is a position in that list, not an ALSA card number, so with cards 0 and 2 present
// device 1 is card 2.
class SoundCards : public MixerDevices {
public:
    UINT Count() override { return static_cast<UINT>(Cards().size()); }

    bool Read(UINT device, MixerDeviceModel& model) override {
        std::vector<int> cards = Cards();
        AlsaMixer alsa;
        if (device >= cards.size() || !alsa.Open(cards[device]))
            return false;
        // Cleared only once the card is open, so a refused read leaves the caller's model as it
        // was.
        model = MixerDeviceModel();
        char* cardName = nullptr;
        if (snd_card_get_name(cards[device], &cardName) >= 0 && cardName) {
            model.name = cardName;
            // ALSA allocates the card name and leaves it to the caller to free.
            free(cardName);
        }
        model.destination.componentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
        model.destination.name = "Recording";
        if (snd_mixer_elem_t* selector = alsa.CaptureSelector()) {
            MixerControlModel mux;
            mux.type = MIXERCONTROL_CONTROLTYPE_MUX;
            mux.name = snd_mixer_selem_get_name(selector);
            mux.uniform = true;
            // Stays 0 when the query fails, which marks the first item as the current one.
            unsigned int current = 0;
            snd_mixer_selem_get_enum_item(selector, SND_MIXER_SCHN_FRONT_LEFT, &current);
            // A negative count is an ALSA error and is treated as no items, so the destination
            // then gets no selector control.
            const int count = std::max(snd_mixer_selem_get_enum_items(selector), 0);
            for (int i = 0; i < count; ++i) {
                char name[MIXER_LONG_NAME_CHARS] = {};
                snd_mixer_selem_get_enum_item_name(selector, static_cast<unsigned>(i), sizeof name, name);
                mux.items.emplace_back(name);
                // Exactly the current item gets 1: with three items and the second current, the
                // values are 0, 1, 0.
                mux.values.push_back(static_cast<unsigned>(i) == current ? 1 : 0);
            }
            if (count > 0)
                model.destination.controls.push_back(mux);
        }
        // Sources are added in element order with none left out, because Write finds the element
        // again by the source's position.
        for (snd_mixer_elem_t* e : alsa.CaptureElements()) {
            MixerLineModel line;
            line.name = snd_mixer_selem_get_name(e);
            // The match is case-sensitive and "Mic" is tried first, so a name holding both words
            // counts as a microphone.
            line.componentType = line.name.find("Mic") != std::string::npos    ? MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE
                                 : line.name.find("Line") != std::string::npos ? MIXERLINE_COMPONENTTYPE_SRC_LINE
                                                                               : MIXERLINE_COMPONENTTYPE_SRC_ANALOG;
            line.channels = snd_mixer_selem_is_capture_mono(e) ? 1 : 2;
            MixerControlModel volume;
            volume.name = "Volume";
            long low = 0, high = 0;
            snd_mixer_selem_get_capture_volume_range(e, &low, &high);
            for (DWORD c = 0; c < line.channels; ++c) {
                long value = low;
                snd_mixer_selem_get_capture_volume(e, kCaptureChannels[c], &value);
                // Scales the card's range to 0..0xFFFF: with a range of 0 to 63, a value of 21
                // gives 21 × 65535 / 63 = 21845. An empty range gives 0 instead of dividing by
                // zero.
                volume.values.push_back(
                    high > low ? static_cast<DWORD>(std::lround(double(value - low) * kMaxValue / double(high - low)))
                               : 0);
            }
            line.controls.push_back(volume);
            model.sources.push_back(line);
        }
        return true;
    }

    // Sends one changed control of the model to the card. The line is an index with 0 for the
    // destination, so source becomes -1 there and 0 for the first source line.
    bool Write(UINT device, const MixerDeviceModel& model, int line, int control) override {
        const int source = line - 1;
        std::vector<int> cards = Cards();
        AlsaMixer alsa;
        if (device >= cards.size() || source < -1 || !alsa.Open(cards[device]))
            return false;
        // The destination's one control is the capture-source selector: the first item set is chosen.
        if (source < 0) {
            snd_mixer_elem_t* selector = alsa.CaptureSelector();
            if (!selector || model.destination.controls.empty())
                return false;
            const std::vector<DWORD>& values = model.destination.controls.front().values;
            const auto chosen = std::find(values.begin(), values.end(), 1u);
            // With no item set there is nothing to choose: the selector is left alone and the call
            // counts as done.
            if (chosen == values.end())
                return true;
            const auto item = static_cast<unsigned>(chosen - values.begin());
            bool ok = true;
            for (snd_mixer_selem_channel_id_t c : kCaptureChannels)
                if (c == SND_MIXER_SCHN_FRONT_LEFT || !snd_mixer_selem_is_capture_mono(selector))
                    ok = snd_mixer_selem_set_enum_item(selector, c, item) >= 0 && ok;
            return ok;
        }
        std::vector<snd_mixer_elem_t*> elements = alsa.CaptureElements();
        // The elements are listed anew here, so the position is checked against both the card as
        // it is now and the model the caller holds.
        if (static_cast<size_t>(source) >= elements.size() || static_cast<size_t>(source) >= model.sources.size())
            return false;
        snd_mixer_elem_t* e = elements[static_cast<size_t>(source)];
        const MixerControlModel& volume =
            model.sources[static_cast<size_t>(source)].controls[static_cast<size_t>(control)];
        long low = 0, high = 0;
        snd_mixer_selem_get_capture_volume_range(e, &low, &high);
        bool ok = true;
        // Bounded by the two channels the card side knows, even if the model holds more values.
        for (size_t c = 0; c < volume.values.size() && c < std::size(kCaptureChannels); ++c) {
            // The reverse of the scaling in Read: 21845 on a range of 0 to 63 gives 21 again.
            // Rounding to the nearest step keeps a value that was read and set back from drifting.
            long value = low + std::lround(double(volume.values[c]) * double(high - low) / kMaxValue);
            ok = snd_mixer_selem_set_capture_volume(e, kCaptureChannels[c], value) >= 0 && ok;
        }
        return ok;
    }

private:
    static std::vector<int> Cards() {
        std::vector<int> cards;
        // ALSA takes -1 to mean before the first card and gives -1 after the last; an error ends
        // the list with the cards found so far.
        for (int card = -1; snd_card_next(&card) >= 0 && card >= 0;)
            cards.push_back(card);
        return cards;
    }
};

// ---- Open mixers by handle.

struct OpenMixer {
    UINT device = 0;
    // Read once when the mixer is opened and changed by sets through its handle; a change made to
    // the card elsewhere does not show up in it.
    MixerDeviceModel model;
};

// Guards the registry, the models of the open mixers and the devices pointer below.
std::mutex mixerLock;
using MixerRegistry = HandleRegistry<std::shared_ptr<OpenMixer>>;
MixerRegistry openMixers;
SoundCards soundCards;
// Not null at any time: installing null puts the sound cards back.
MixerDevices* devices = &soundCards;

// The open mixer a call names: a handle with MIXER_OBJECTF_HANDLE, else a device id read afresh into scratch.
OpenMixer* Find(HMIXEROBJ object, DWORD flags, OpenMixer& scratch) {
    const auto key = reinterpret_cast<uintptr_t>(object);
    if (flags & MIXER_OBJECTF_HANDLE) {
        // The registry keeps the mixer while mixerLock is held: closing it takes the lock too.
        return openMixers.Find(MixerRegistry::FromPointer(object)).value_or(nullptr).get();
    }
    // Without the handle flag the object's value is itself the device id, compared at full pointer
    // width before it is narrowed to UINT.
    if (key >= devices->Count() || !devices->Read(static_cast<UINT>(key), scratch.model))
        return nullptr;
    scratch.device = static_cast<UINT>(key);
    return &scratch;
}

// The size counts characters and includes the terminator, so at most size - 1 are copied and a
// longer name is cut; the result is always terminated.
void CopyMixerName(WCHAR* out, int size, const std::string& name) {
    int i = 0;
    for (; i < size - 1 && i < static_cast<int>(name.size()); ++i)
        out[i] = static_cast<unsigned char>(name[static_cast<size_t>(i)]);
    out[i] = 0;
}

// Line index: 0 the destination, 1 + s source s; -1 when there is none.
const MixerLineModel* LineAt(const MixerDeviceModel& model, int index) {
    if (index == 0)
        return &model.destination;
    return index > 0 && static_cast<size_t>(index) <= model.sources.size()
               ? &model.sources[static_cast<size_t>(index - 1)]
               : nullptr;
}
DWORD LineId(int index) {
    // Sources count in the high word: source 0 has id 0 and source 2 has 0x20000. The
    // destination's id has 0xFFFF there, out of the way of ordinary source numbers.
    return index == 0 ? kDestinationLineId : static_cast<DWORD>(index - 1) << 16;
}
int LineIndexOfId(const MixerDeviceModel& model, DWORD id) {
    // LineAt answers null past the last source, which ends the search.
    for (int index = 0; LineAt(model, index); ++index)
        if (LineId(index) == id)
            return index;
    return -1;
}

void FillLine(const OpenMixer& mixer, int index, MIXERLINEW* out) {
    // The index must already be known to exist, since the result of LineAt is dereferenced
    // unchecked; mixerGetLineInfoW turns away negative ones first.
    const MixerLineModel& line = *LineAt(mixer.model, index);
    // The caller's structure size is saved across the clearing. The request fields, such as the
    // line id asked for, are wiped too and then filled with the line's own values.
    const DWORD size = out->cbStruct;
    std::memset(out, 0, sizeof *out);
    out->cbStruct = size;
    out->dwSource = index == 0 ? 0 : static_cast<DWORD>(index - 1);
    out->dwLineID = LineId(index);
    out->fdwLine = MIXERLINE_LINEF_ACTIVE | (index == 0 ? 0 : MIXERLINE_LINEF_SOURCE);
    out->dwComponentType = line.componentType;
    out->cChannels = line.channels;
    // The destination reports how many sources feed it; a source has no connections of its own.
    out->cConnections = index == 0 ? static_cast<DWORD>(mixer.model.sources.size()) : 0;
    out->cControls = static_cast<DWORD>(line.controls.size());
    CopyMixerName(out->szShortName, MIXER_SHORT_NAME_CHARS, line.name);
    CopyMixerName(out->szName, MIXER_LONG_NAME_CHARS, line.name);
    out->Target.dwType = index == 0 ? MIXERLINE_TARGETTYPE_WAVEIN : 0;
    out->Target.dwDeviceID = mixer.device;
    CopyMixerName(out->Target.szPname, MAXPNAMELEN, mixer.model.name);
}

void FillControl(int lineIndex, int controlIndex, const MixerControlModel& control, MIXERCONTROLW* out) {
    std::memset(out, 0, sizeof *out);
    out->cbStruct = sizeof *out;
    // Example: the first control of source 1 has line index 2, so its id is 2 × 16 + 0 = 32.
    // ControlOfId takes this apart again, so a line can hold at most 16 controls before ids
    // collide.
    out->dwControlID = static_cast<DWORD>(lineIndex) * kControlsPerLine + static_cast<DWORD>(controlIndex);
    out->dwControlType = control.type;
    out->fdwControl = control.uniform ? MIXERCONTROL_CONTROLF_UNIFORM : 0;
    if (!control.items.empty()) {
        out->fdwControl |= MIXERCONTROL_CONTROLF_MULTIPLE;
        out->cMultipleItems = static_cast<DWORD>(control.items.size());
    }
    CopyMixerName(out->szShortName, MIXER_SHORT_NAME_CHARS, control.name);
    CopyMixerName(out->szName, MIXER_LONG_NAME_CHARS, control.name);
    out->Bounds.dwMinimum = 0;
    // A control with items carries an on/off value per item, so its range is 0 to 1; other
    // controls use the full scale.
    out->Bounds.dwMaximum = control.items.empty() ? kMaxValue : 1;
    out->Metrics.cSteps = control.items.empty() ? kMaxValue : 1;
}

// The control a details call names, with its line; null when there is none.
MixerControlModel* ControlOfId(OpenMixer& mixer, DWORD id, int& lineIndex, int& controlIndex) {
    lineIndex = static_cast<int>(id / kControlsPerLine);
    controlIndex = static_cast<int>(id % kControlsPerLine);
    // The cast only gives back the write access that LineAt's const view took away; the mixer
    // passed in is not const.
    auto* line = const_cast<MixerLineModel*>(LineAt(mixer.model, lineIndex));
    if (!line || static_cast<size_t>(controlIndex) >= line->controls.size())
        return nullptr;
    return &line->controls[static_cast<size_t>(controlIndex)];
}

// Checks a details request against its control: one channel, or every channel of a control that is not uniform; a
// control with items is asked for all of them on one channel.
MMRESULT CheckDetails(const MIXERCONTROLDETAILS* details, const MixerControlModel& control, bool listText) {
    // The record size depends on what is asked for. A caller may use larger records, but smaller
    // ones are refused because the later writes would run past them.
    const size_t detailSize = listText ? sizeof(MIXERCONTROLDETAILS_LISTTEXTW) : sizeof(MIXERCONTROLDETAILS_UNSIGNED);
    if (details->cbStruct < sizeof *details || !details->paDetails || details->cbDetails < detailSize)
        return MMSYSERR_INVALPARAM;
    if (!control.items.empty())
        return details->cChannels == 1 && details->cMultipleItems == control.items.size() ? MMSYSERR_NOERROR
                                                                                          : MMSYSERR_INVALPARAM;
    // From here on the control has no items, so asking for item texts or giving an item count is
    // an error.
    if (details->cMultipleItems != 0 || listText)
        return MMSYSERR_INVALPARAM;
    const DWORD channels = control.uniform ? 1 : static_cast<DWORD>(control.values.size());
    if (details->cChannels != 1 && details->cChannels != channels)
        return MMSYSERR_INVALPARAM;
    return MMSYSERR_NOERROR;
}

MIXERCONTROLDETAILS_UNSIGNED* Detail(const MIXERCONTROLDETAILS* details, DWORD channel) {
    // Steps by the caller's record size, not by the structure's own, so that larger records work.
    // For a control with items the number passed is the item's, not a channel's.
    return reinterpret_cast<MIXERCONTROLDETAILS_UNSIGNED*>(static_cast<unsigned char*>(details->paDetails) +
                                                           size_t{channel} * details->cbDetails);
}

// The open mixer a call names, or the error the system gives for the object.
MMRESULT MixerOf(HMIXEROBJ object, DWORD flags, OpenMixer& scratch, OpenMixer*& mixer) {
    mixer = Find(object, flags, scratch);
    if (mixer)
        return MMSYSERR_NOERROR;
    return (flags & MIXER_OBJECTF_HANDLE) ? MMSYSERR_INVALHANDLE : MMSYSERR_BADDEVICEID;
}

// The mixer and control of a details call (values, or the item texts when asked), checked against the request.
struct ControlTarget {
    // Holds the model when the object is a device id. The mixer and control pointers may then
    // point into it, so they are good only while this target lives and is not moved or copied.
    OpenMixer scratch;
    OpenMixer* mixer = nullptr;
    MixerControlModel* control = nullptr;
    int lineIndex = 0;
    int controlIndex = 0;

    bool listText = false;

    // Fills the members step by step and stops at the first error: object, then query kind, then
    // control id, then the request's shape. Only after a result of no error are mixer and control
    // both set and the caller's record layout checked.
    MMRESULT Resolve(HMIXEROBJ object, const MIXERCONTROLDETAILS* details, DWORD flags, bool mayListText) {
        if (!details)
            return MMSYSERR_INVALPARAM;
        // MMSYSERR_NOERROR is zero, so the condition holds only for an error.
        if (MMRESULT result = MixerOf(object, flags, scratch, mixer))
            return result;
        const DWORD query = flags & MIXER_GETCONTROLDETAILSF_QUERYMASK;
        listText = query == MIXER_GETCONTROLDETAILSF_LISTTEXT;
        // Item texts can be read but not set: a set passes mayListText as false and gets an
        // invalid-flag error for them.
        if (query != MIXER_GETCONTROLDETAILSF_VALUE && !(listText && mayListText))
            return MMSYSERR_INVALFLAG;
        control = ControlOfId(*mixer, details->dwControlID, lineIndex, controlIndex);
        return control ? CheckDetails(details, *control, listText) : MIXERR_INVALCONTROL;
    }
};

} // namespace

MixerDevices* SetMixerDevices(MixerDevices* installed) {
    std::lock_guard guard(mixerLock);
    // The built-in sound cards are reported as null, so the answer can be passed straight back to
    // restore what was there. The pointer is not owned; an installed object must outlive its use
    // here.
    MixerDevices* previous = devices == &soundCards ? nullptr : devices;
    devices = installed ? installed : &soundCards;
    return previous;
}

UINT mixerGetNumDevs() {
    std::lock_guard guard(mixerLock);
    return devices->Count();
}

MMRESULT mixerOpen(HMIXER* mixer, UINT deviceId, DWORD_PTR, DWORD_PTR, DWORD) {
    if (!mixer)
        return MMSYSERR_INVALPARAM;
    *mixer = nullptr;
    std::lock_guard guard(mixerLock);
    if (deviceId >= devices->Count())
        return MMSYSERR_BADDEVICEID;
    OpenMixer opened;
    opened.device = deviceId;
    // A device that is listed but cannot be read gives a different error from a number beyond the
    // list, and no handle is made for it.
    if (!devices->Read(deviceId, opened.model))
        return MMSYSERR_NODRIVER;
    const MixerRegistry::Handle handle = openMixers.Register(std::make_shared<OpenMixer>(std::move(opened)));
    if (!handle)
        return MMSYSERR_NOMEM;
    *mixer = static_cast<HMIXER>(MixerRegistry::AsPointer(handle));
    return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER mixer) {
    std::lock_guard guard(mixerLock);
    return openMixers.Free(MixerRegistry::FromPointer(mixer)) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT mixerGetLineInfoW(HMIXEROBJ object, MIXERLINEW* line, DWORD flags) {
    if (!line || line->cbStruct < sizeof *line)
        return MMSYSERR_INVALPARAM;
    std::lock_guard guard(mixerLock);
    OpenMixer scratch;
    OpenMixer* mixer = nullptr;
    if (MMRESULT result = MixerOf(object, flags, scratch, mixer))
        return result;
    // Stays -1 until a request matches a line; the check after the switch turns that into one
    // common error.
    int index = -1;
    switch (flags & MIXER_GETLINEINFOF_QUERYMASK) {
    case MIXER_GETLINEINFOF_DESTINATION:
        // There is a single destination, so any number but 0 names none.
        index = line->dwDestination == 0 ? 0 : -1;
        break;
    case MIXER_GETLINEINFOF_SOURCE:
        // Source numbers start at 0 while line indexes keep 0 for the destination: source 0 is
        // line index 1.
        index = line->dwDestination == 0 && line->dwSource < mixer->model.sources.size()
                    ? static_cast<int>(line->dwSource) + 1
                    : -1;
        break;
    case MIXER_GETLINEINFOF_LINEID:
        index = LineIndexOfId(mixer->model, line->dwLineID);
        break;
    case MIXER_GETLINEINFOF_COMPONENTTYPE:
        // The destination is tried first, then the sources in order, and the first line of the
        // type wins; with two microphones the second is found only by number or id.
        for (int i = 0; index < 0 && LineAt(mixer->model, i); ++i)
            if (LineAt(mixer->model, i)->componentType == line->dwComponentType)
                index = i;
        break;
    default:
        return MMSYSERR_INVALFLAG;
    }
    if (index < 0)
        return MIXERR_INVALLINE;
    FillLine(*mixer, index, line);
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineControlsW(HMIXEROBJ object, MIXERLINECONTROLSW* controls, DWORD flags) {
    if (!controls || controls->cbStruct < sizeof *controls || !controls->pamxctrl ||
        controls->cbmxctrl < sizeof(MIXERCONTROLW))
        return MMSYSERR_INVALPARAM;
    std::lock_guard guard(mixerLock);
    OpenMixer scratch;
    OpenMixer* mixer = nullptr;
    if (MMRESULT result = MixerOf(object, flags, scratch, mixer))
        return result;
    const DWORD query = flags & MIXER_GETLINECONTROLSF_QUERYMASK;
    // Handled before the line lookup, because here the control id alone decides: the line id in
    // the request is not read but filled in as a result.
    if (query == MIXER_GETLINECONTROLSF_ONEBYID) {
        int lineIndex = 0, controlIndex = 0;
        MixerControlModel* control = ControlOfId(*mixer, controls->dwControlID, lineIndex, controlIndex);
        if (!control)
            return MIXERR_INVALCONTROL;
        controls->dwLineID = LineId(lineIndex);
        FillControl(lineIndex, controlIndex, *control, controls->pamxctrl);
        return MMSYSERR_NOERROR;
    }
    const int lineIndex = LineIndexOfId(mixer->model, controls->dwLineID);
    if (lineIndex < 0)
        return MIXERR_INVALLINE;
    const MixerLineModel& line = *LineAt(mixer->model, lineIndex);
    if (query == MIXER_GETLINECONTROLSF_ONEBYTYPE) {
        // Gives the first control of the type on this line, so a second one of the same type is
        // reached through the full list or by its id.
        for (size_t c = 0; c < line.controls.size(); ++c)
            if (line.controls[c].type == controls->dwControlType) {
                FillControl(lineIndex, static_cast<int>(c), line.controls[c], controls->pamxctrl);
                return MMSYSERR_NOERROR;
            }
        return MIXERR_INVALCONTROL;
    }
    if (query != MIXER_GETLINECONTROLSF_ALL)
        return MMSYSERR_INVALFLAG;
    // The count must match the line's exactly, which callers learn from cControls of the line
    // information; a line without controls is refused as well.
    if (controls->cControls != line.controls.size() || line.controls.empty())
        return MMSYSERR_INVALPARAM;
    for (size_t c = 0; c < line.controls.size(); ++c) {
        // The array is walked by the caller's element size, which was checked to be at least one
        // MIXERCONTROLW.
        auto* out = reinterpret_cast<MIXERCONTROLW*>(reinterpret_cast<unsigned char*>(controls->pamxctrl) +
                                                     c * controls->cbmxctrl);
        FillControl(lineIndex, static_cast<int>(c), line.controls[c], out);
    }
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetControlDetailsW(HMIXEROBJ object, MIXERCONTROLDETAILS* details, DWORD flags) {
    std::lock_guard guard(mixerLock);
    ControlTarget target;
    if (MMRESULT result = target.Resolve(object, details, flags, true))
        return result;
    const std::vector<std::string>& items = target.control->items;
    if (target.listText) {
        for (size_t i = 0; i < items.size(); ++i) {
            auto* text = reinterpret_cast<MIXERCONTROLDETAILS_LISTTEXTW*>(
                static_cast<unsigned char*>(details->paDetails) + i * details->cbDetails);
            std::memset(text, 0, sizeof *text);
            // Ties an item to the source line of the same name by giving that line's id. The
            // search starts at 1 because the destination cannot be its own source.
            for (int index = 1; LineAt(target.mixer->model, index); ++index)
                if (LineAt(target.mixer->model, index)->name == items[i] && !text->dwParam1)
                    text->dwParam1 = LineId(index);
            CopyMixerName(text->szName, MIXER_LONG_NAME_CHARS, items[i]);
        }
        return MMSYSERR_NOERROR;
    }
    if (!items.empty()) {
        for (size_t i = 0; i < items.size(); ++i)
            Detail(details, static_cast<DWORD>(i))->dwValue = target.control->values[i];
        return MMSYSERR_NOERROR;
    }
    // Asking for one channel of a stereo volume gives the first value, the left one.
    for (DWORD c = 0; c < details->cChannels; ++c)
        Detail(details, c)->dwValue = c < target.control->values.size() ? target.control->values[c] : 0;
    return MMSYSERR_NOERROR;
}

MMRESULT mixerSetControlDetails(HMIXEROBJ object, MIXERCONTROLDETAILS* details, DWORD flags) {
    std::lock_guard guard(mixerLock);
    ControlTarget target;
    if (MMRESULT result = target.Resolve(object, details, flags, false))
        return result;
    std::vector<DWORD>& values = target.control->values;
    if (!target.control->items.empty()) {
        // Anything but 0 counts as chosen. CheckDetails has already made sure that the request
        // covers as many items as the control has.
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = std::min<DWORD>(Detail(details, static_cast<DWORD>(i))->dwValue, 1);
    } else {
        // One value given for several channels sets them all, as on the system.
        for (size_t c = 0; c < values.size(); ++c)
            values[c] = std::min(
                Detail(details, std::min<DWORD>(static_cast<DWORD>(c), details->cChannels - 1))->dwValue, kMaxValue);
    }
    // The whole model goes along, but only the named control is to be written. For a device id the
    // model is the scratch copy and is gone after this call.
    return devices->Write(target.mixer->device, target.mixer->model, target.lineIndex, target.controlIndex)
               ? MMSYSERR_NOERROR
               : MMSYSERR_ERROR;
}
