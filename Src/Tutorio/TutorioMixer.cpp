/*
 * Walks the platform mixer from a component type to a line, from the line to a control, and from
 * the control to its value. FindMixerLine fills the line structure that the value functions later
 * need, because its channel count sets how many values a non-uniform control is read with. Writing
 * starts with a read, so channels that are not being set are handed back with the values they had.
 * No state is kept between calls; the caller owns the mixer handle.
 */
#include "Tutorio/TutorioMixer.h"

#include "Tutorio/MixerLineControls.h"

#include <vector>

namespace Tutorio {
namespace {

// More channels than any line has: a damaged line structure reads nothing rather than a huge buffer.
constexpr DWORD kMostChannels = 64;

// The values of every channel the control is read by: one when it is uniform, else the line's channels.
bool ReadChannels(HMIXER mixer, const MIXERLINEW& line, const MIXERCONTROLW& control,
                  std::vector<MIXERCONTROLDETAILS_UNSIGNED>& values, MIXERCONTROLDETAILS& details) {
    const DWORD channels = (control.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) ? 1 : line.cChannels;
    if (!mixer || channels == 0 || channels > kMostChannels)
        return false;
    values.assign(channels, MIXERCONTROLDETAILS_UNSIGNED{0});
    details = MIXERCONTROLDETAILS{};
    details.cbStruct = sizeof details;
    details.dwControlID = control.dwControlID;
    details.cChannels = channels;
    details.cbDetails = sizeof(MIXERCONTROLDETAILS_UNSIGNED);
    // The details structure points into the vector's storage, so the caller keeps both alive and
    // does not resize the vector before writing them back.
    details.paDetails = values.data();
    return mixerGetControlDetailsW(reinterpret_cast<HMIXEROBJ>(mixer), &details,
                                   MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
}

} // namespace

MMRESULT FindMixerLine(HMIXER mixer, DWORD destinationType, DWORD sourceType, MIXERLINEW& line) {
    line = MIXERLINEW{};
    line.cbStruct = sizeof line;
    line.dwComponentType = destinationType;
    const auto object = reinterpret_cast<HMIXEROBJ>(mixer);
    MMRESULT result = mixerGetLineInfoW(object, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE);
    // A destination without connections is answered as found even when a source type was asked
    // for.
    if (result != MMSYSERR_NOERROR || sourceType == 0 || line.cConnections == 0)
        return result;
    // Copied out because the loop clears the structure before each query.
    const DWORD destination = line.dwDestination;
    const DWORD connections = line.cConnections;
    for (DWORD source = 0; source < connections; ++source) {
        line = MIXERLINEW{};
        line.cbStruct = sizeof line;
        line.dwDestination = destination;
        line.dwSource = source;
        result = mixerGetLineInfoW(object, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE);
        if (result != MMSYSERR_NOERROR)
            return result;
        if (line.dwComponentType == sourceType)
            return MMSYSERR_NOERROR;
    }
    // Without this the last source read would stand for the one asked for.
    return MIXERR_INVALLINE;
}

MMRESULT GetMixerLineId(HMIXER mixer, DWORD destinationType, DWORD sourceType, DWORD& lineId) {
    MIXERLINEW line;
    MMRESULT result = FindMixerLine(mixer, destinationType, sourceType, line);
    lineId = result == MMSYSERR_NOERROR ? line.dwLineID : 0;
    return result;
}

MMRESULT GetMixerControl(HMIXER mixer, DWORD lineId, DWORD controlType, MIXERCONTROLW& control) {
    return kvLib::GetMixerControlByType(mixer, lineId, controlType, control);
}

DWORD GetMixerValue(HMIXER mixer, const MIXERLINEW& line, const MIXERCONTROLW& control) {
    std::vector<MIXERCONTROLDETAILS_UNSIGNED> values;
    MIXERCONTROLDETAILS details;
    return ReadChannels(mixer, line, control, values, details) ? values.front().dwValue : 0;
}

bool SetMixerValue(HMIXER mixer, const MIXERLINEW& line, const MIXERCONTROLW& control, DWORD value) {
    std::vector<MIXERCONTROLDETAILS_UNSIGNED> values;
    MIXERCONTROLDETAILS details;
    if (!ReadChannels(mixer, line, control, values, details))
        return false;
    // With four channels read as 10, 20, 30, 40 and a value of 5, the mixer gets 5, 20, 30, 5;
    // with one channel both writes hit the same element.
    values.front().dwValue = value;
    values.back().dwValue = value;
    return mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer), &details,
                                  MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
}

} // namespace Tutorio
