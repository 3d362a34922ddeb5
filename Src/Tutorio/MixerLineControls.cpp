/*
 * Finds lines and controls of an open Windows mixer device and reads or writes their values. A
 * caller goes from component types to a line, from the line to a control, and hands that control
 * to the value functions, which take its id, flags and item count from it. Channel values and item
 * values travel in the same array of unsigned details; only the channel and item counts in the
 * request differ. No state is kept between calls.
 */
#include "Tutorio/MixerLineControls.h"

#include <cstring>
#include <vector>

namespace kvLib {

namespace {

// The mixer functions take a general object handle; MIXER_OBJECTF_HMIXER in each call says that it
// is an open mixer handle.
HMIXEROBJ AsObject(HMIXER mixer) {
    return reinterpret_cast<HMIXEROBJ>(mixer);
}

// cbDetails is the size of one value, not of the array. The array at values must hold channels
// entries, or channels times items when items is not 0, and must outlive the mixer call.
MIXERCONTROLDETAILS Details(const MIXERCONTROLW& control, DWORD channels, DWORD items, void* values) {
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = control.dwControlID;
    details.cChannels = channels;
    details.cMultipleItems = items;
    details.cbDetails = sizeof(MIXERCONTROLDETAILS_UNSIGNED);
    details.paDetails = values;
    return details;
}

// A uniform control has one value for all channels, so 2 channels become 1 there and stay 2
// otherwise. The result is at least 1, which keeps the callers' arrays from being empty.
DWORD ChannelsOf(const MIXERCONTROLW& control, int32_t channels) {
    return (control.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) || channels < 1 ? 1 : static_cast<DWORD>(channels);
}

// The item values of a multiple-item control, read into values; false when it cannot be read.
bool ReadItems(HMIXER mixer, const MIXERCONTROLW& control, std::vector<MIXERCONTROLDETAILS_UNSIGNED>& values) {
    values.assign(control.cMultipleItems, MIXERCONTROLDETAILS_UNSIGNED{});
    MIXERCONTROLDETAILS details = Details(control, 1, control.cMultipleItems, values.data());
    return mixerGetControlDetailsW(AsObject(mixer), &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) ==
           MMSYSERR_NOERROR;
}

} // namespace

MMRESULT FindMixerLineByType(HMIXER mixer, DWORD destinationType, DWORD sourceType, MIXERLINEW& line) {
    std::memset(&line, 0, sizeof line);
    line.cbStruct = sizeof line;
    line.dwComponentType = destinationType;
    if (MMRESULT result =
            mixerGetLineInfoW(AsObject(mixer), &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE))
        return result;
    if (line.cConnections == 0 || sourceType == 0)
        return MMSYSERR_NOERROR;
    for (DWORD s = 0; s < line.cConnections; ++s) {
        // A fresh request for each source, since the query fills the structure with the line it
        // found.
        MIXERLINEW source{};
        source.cbStruct = sizeof source;
        source.dwDestination = line.dwDestination;
        source.dwSource = s;
        if (mixerGetLineInfoW(AsObject(mixer), &source, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE) ==
                MMSYSERR_NOERROR &&
            source.dwComponentType == sourceType && source.cControls > 0) {
            // The loop still needs the destination's connection count and index, so line is
            // overwritten only when returning. Without a match it keeps the destination.
            line = source;
            return MMSYSERR_NOERROR;
        }
    }
    return MMSYSERR_NOERROR;
}

// The id may be the destination's own when no source matches; failure is told by the returned
// code.
MMRESULT FindMixerLineIDByType(HMIXER mixer, DWORD destinationType, DWORD sourceType, int32_t& lineId) {
    MIXERLINEW line;
    const MMRESULT result = FindMixerLineByType(mixer, destinationType, sourceType, line);
    lineId = result == MMSYSERR_NOERROR ? static_cast<int32_t>(line.dwLineID) : 0;
    return result;
}

MMRESULT GetMixerControlByType(HMIXER mixer, DWORD lineId, DWORD controlType, MIXERCONTROLW& control) {
    std::memset(&control, 0, sizeof control);
    control.cbStruct = sizeof control;
    MIXERLINECONTROLSW controls{};
    controls.cbStruct = sizeof controls;
    controls.dwLineID = lineId;
    controls.dwControlType = controlType;
    // A query by type returns one control, so the count is 1 and the output is a single structure.
    controls.cControls = 1;
    controls.cbmxctrl = sizeof control;
    controls.pamxctrl = &control;
    return mixerGetLineControlsW(AsObject(mixer), &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE);
}

// line must come from a successful line query: its cControls sets both how much of the array is
// cleared and how many controls are requested.
MMRESULT GetAllMixerControls(HMIXER mixer, const MIXERLINEW& line, MIXERCONTROLW* controls) {
    if (!controls)
        return MMSYSERR_INVALPARAM;
    std::memset(controls, 0, sizeof *controls * line.cControls);
    MIXERLINECONTROLSW request{};
    request.cbStruct = sizeof request;
    request.dwLineID = line.dwLineID;
    request.cControls = line.cControls;
    request.cbmxctrl = sizeof *controls;
    request.pamxctrl = controls;
    return mixerGetLineControlsW(AsObject(mixer), &request, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL);
}

int32_t GetControlValue(HMIXER mixer, int32_t channels, const MIXERCONTROLW& control) {
    if (!mixer)
        return 0;
    // One entry per channel, of which only the first is returned: 30000 on the left and 20000 on
    // the right give 30000.
    std::vector<MIXERCONTROLDETAILS_UNSIGNED> values(ChannelsOf(control, channels));
    MIXERCONTROLDETAILS details = Details(control, static_cast<DWORD>(values.size()), 0, values.data());
    if (mixerGetControlDetailsW(AsObject(mixer), &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE))
        return 0;
    return static_cast<int32_t>(values.front().dwValue);
}

bool SetControlValue(HMIXER mixer, int32_t channels, const MIXERCONTROLW& control, int32_t value) {
    if (!mixer)
        return false;
    // The value is repeated for each channel: 40000 with 2 channels writes 40000 and 40000, so any
    // balance between them is lost.
    std::vector<MIXERCONTROLDETAILS_UNSIGNED> values(ChannelsOf(control, channels), {static_cast<DWORD>(value)});
    MIXERCONTROLDETAILS details = Details(control, static_cast<DWORD>(values.size()), 0, values.data());
    return mixerSetControlDetails(AsObject(mixer), &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) ==
           MMSYSERR_NOERROR;
}

int32_t GetControlItem(HMIXER mixer, const MIXERCONTROLW& control, int32_t item) {
    std::vector<MIXERCONTROLDETAILS_UNSIGNED> values;
    // The negative test must precede the unsigned cast, and the range test makes the later index
    // valid, as ReadItems sizes the array to cMultipleItems.
    if (!mixer || item < 0 || static_cast<DWORD>(item) >= control.cMultipleItems || !ReadItems(mixer, control, values))
        return 0;
    return static_cast<int32_t>(values[static_cast<size_t>(item)].dwValue);
}

bool SetControlItem(HMIXER mixer, const MIXERCONTROLW& control, int32_t item, int32_t value) {
    const bool mux = control.dwControlType == MIXERCONTROL_CONTROLTYPE_MUX;
    if (!mixer || (!mux && control.dwControlType != MIXERCONTROL_CONTROLTYPE_MIXER) || item < 0 ||
        static_cast<DWORD>(item) >= control.cMultipleItems)
        return false;
    // A write covers all items at once, so the current values are read first; otherwise the other
    // items of a MIXER control would be overwritten.
    std::vector<MIXERCONTROLDETAILS_UNSIGNED> values;
    if (!ReadItems(mixer, control, values))
        return false;
    // With items 0, 1, 0, setting item 2 to 1 gives 0, 0, 1 on a MUX but 0, 1, 1 on a MIXER. A
    // value of 0 changes just its own item.
    if (mux && value > 0)
        for (MIXERCONTROLDETAILS_UNSIGNED& v : values)
            v.dwValue = 0;
    values[static_cast<size_t>(item)].dwValue = static_cast<DWORD>(value);
    MIXERCONTROLDETAILS details = Details(control, 1, control.cMultipleItems, values.data());
    return mixerSetControlDetails(AsObject(mixer), &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) ==
           MMSYSERR_NOERROR;
}

} // namespace kvLib
