/*
 * Moves a staff's chord symbols off its notes' route and onto one shared route, found by its
 * stored name or made on first need. The pass over the whole score picks the staves that hold
 * chords and hands each to the single-staff function, which rewrites that staff's play record.
 * Nothing is kept in memory between calls.
 */
#include "Scv/PlaybackModel/ChordSymbolRoutes.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/StaffNotes.h"

#include <string>

namespace {

// The name the chord symbols' route carries, by which every staff finds it.
constexpr char16_t kChordRouteName[] = u"Chord Symbols";
// Its sound: General MIDI's acoustic grand piano.
constexpr uint8_t kChordProgram = 0;

int16_t FindChordRoute() {
    for (int route = 0; route < kRouteCount; ++route) {
        std::u16string name;
        if (LoadRouteName(route, name) && name == kChordRouteName)
            return static_cast<int16_t>(route);
    }
    return kNoRoute;
}

// The chord symbols' route, made on a free channel of the slot the staff plays on when there is none yet.
int16_t ChordRouteFor(int16_t staffChannel) {
    if (const int16_t route = FindChordRoute(); route != kNoRoute)
        return route;
    const int16_t route = FirstFreeRoute();
    // Integer division turns the staff's channel into its slot: with 16 channels to a slot,
    // channel 18 would give slot 1. A staff without a channel starts from slot 0.
    const int16_t channel = FirstFreeChannel(staffChannel >= 0 ? staffChannel / kChannelsPerSlot : 0, true);
    if (route == kNoRoute || channel < 0)
        return kNoRoute;
    PlaybackRoute record;
    record.channel = channel;
    record.patch.Set(PatchType::kProgramOnly, kChordProgram, 0, 0);
    return SaveRoute(route, record) && SaveRouteName(route, kChordRouteName) ? route : kNoRoute;
}

bool HoldsChordSymbols(int16_t staff) {
    const int16_t measures = static_cast<int16_t>(MSPEC::CountMeasures());
    // The second test ends the loop if the 16-bit counter wraps below zero after 32767. The
    // measure's flag is read first, so chords are loaded just for measures marked as having them.
    for (int16_t measure = 1; measure <= measures && measure > 0; ++measure)
        if ((MSPEC(measure).newflag & MeasureNewFlag::HasChords) && !LoadStaffMeasureChords(staff, measure).empty())
            return true;
    return false;
}

} // namespace

bool GiveChordSymbolsTheirOwnRoute(int16_t staff) {
    SV_PlaySpec spec;
    if (!StaffSpec::Exists(staff) || !spec.Load(static_cast<uint16_t>(staff), false))
        return false;
    const int16_t notes = spec.GetRoute(0), chords = spec.GetRoute(PlaySpecEntry::kChords);
    // Chords that already play on another route are left alone, so a second run changes nothing.
    if (chords < 0 || chords != notes)
        return false;
    const int16_t route = ChordRouteFor(LoadRoute(notes).channel);
    if (route == kNoRoute)
        return false;
    spec.SetRoute(PlaySpecEntry::kChords, route);
    return spec.Save(static_cast<uint16_t>(staff), false);
}

int GiveEveryStaffsChordSymbolsTheirOwnRoute() {
    int changed = 0;
    for (const PlayStaff& staff : PlayListStaves(kScoreIUList))
        if (HoldsChordSymbols(staff.staff) && GiveChordSymbolsTheirOwnRoute(staff.staff))
            ++changed;
    return changed;
}
