/*
 * Works out the percentage an entry is drawn at and applies it to the font scale. A beamed group
 * takes its size from the entry that starts it, found by walking back through the frame, and grace
 * notes are reduced further. EntryResizeScope sets the scale entry by entry and puts the old scale
 * and font back, while a separate step shifts entries sideways when notehead widths differ between
 * two scales.
 */
#include "Mensor/Graf/Drvr/Notation/EntryResize.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/Rounding.h"

#include <cmath>

namespace {

// The entry-size record: word 1 is the size in percent.
constexpr int kEntrySizeWord = 1;

// Leaves the font scale and current font changed, so the caller must put both back.
float NoteheadWidthAt(float scale) {
    GetGState().SetFontScale(scale, false);
    SetCurrentFontByKind(kNoteheadFontKind);
    EGraphicsContext* c = CurrentContext();
    return c ? GetCharWidth(*c, GetMusicCharacters()[symQuartHead], 1) : 0.0f;
}

} // namespace

int16_t GetEntrySizePercent(int32_t entry, uint32_t entryFlags) {
    int16_t words[5] = {};
    // The flag is tested first, so an entry without it costs no record lookup; a stored size of
    // zero or less counts as 100.
    if ((entryFlags & EntryDrawBits::SizeRecord) && LoadEntryDetailInci(DetailTag::EntrySize, entry, 0, words) &&
        words[kEntrySizeWord] > 0)
        return words[kEntrySizeWord];
    return 100;
}

namespace {

// An entry that may start a beamed group: a note shorter than a quarter, drawn beamed.
bool IsResizeGroupStarter(const TENTRY& e) {
    return e.IsNote() && e.dura < QUARTER && (e.display & EntryDrawFlag::BeamMember) &&
           (e.layout.flags & SecondFlag::MayBeam);
}

// Whether the walk of a group may go on from one entry to the next.
bool ResizeGroupContinues(const TENTRY& before, const TENTRY& e) {
    // The grace test is one-sided: a run may pass from a normal entry to a grace entry, but not
    // back.
    return e.dura < QUARTER && !(e.ef & EntryDrawBits::BeamStart) && before.dura < QUARTER &&
           !(before.IsGrace() && !e.IsGrace());
}

// A group ends on its last beamed note: an entry after it (a rest) belongs to none.
bool EndsOnBeamedNoteFrom(const TGRAF& frame, int index) {
    for (int k = index;; ++k) {
        const TENTRY* e = frame.GetEntry(k);
        if (!e)
            return false;
        if (e->IsNote() && (e->display & EntryDrawFlag::BeamMember))
            return true;
        const TENTRY* next = frame.GetEntry(k + 1);
        if (!next || !ResizeGroupContinues(*e, *next))
            return false;
    }
}

} // namespace

int BeamGroupStartOf(const TGRAF& frame, int index) {
    if (!EndsOnBeamedNoteFrom(frame, index))
        return index;
    int start = index;
    // A rest inside the run is passed over without becoming the start. For beamed eighth, eighth
    // rest, beamed eighth with no beam start flagged on the last two, index 2 steps over the rest
    // and gives 0.
    for (int j = index; j > 0; --j) {
        const TENTRY* e = frame.GetEntry(j);
        const TENTRY* before = frame.GetEntry(j - 1);
        if (!e || !before || !ResizeGroupContinues(*before, *e))
            break;
        // The earliest entry of the run that may start a group starts it.
        if (IsResizeGroupStarter(*before))
            start = j - 1;
    }
    return start;
}

float GetEntrySizePercent(const TGRAF& frame, int index) {
    const TENTRY* e = frame.GetEntry(index);
    if (!e)
        return 100;
    // Never null here: the start is either index itself or an entry the walk has already fetched.
    const TENTRY* first = frame.GetEntry(BeamGroupStartOf(frame, index));
    float size = GetEntrySizePercent(first->entnum, first->ef);
    // A group size of 75 with a grace size of 60 gives 45.
    if (e->IsGrace())
        size = size * static_cast<float>(GetDocOptions().graceNoteSizePercent) / 100.0f;
    return size;
}

void EntryResizeScope::Apply(int index) {
    // Indexes must rise: one already handled, or a lower one, leaves the scale as it is.
    if (index <= last)
        return;
    last = index;
    // The previous entry's scale must go before the current one is saved below, or Restore would
    // later bring back a resized scale.
    Restore();
    const TENTRY* e = graph.GetEntry(index);
    if (!e)
        return;
    const int16_t percent = GetEntrySizePercent(e->entnum, e->ef);
    if (percent == 100)
        return;
    GState& g = GetGState();
    savedScale = g.fontScaling;
    savedFont = CurrentContext() ? GetCurrentFont() : MENSORFONT{};
    // A staff scale of 80 and an entry size of 75 give 60.
    g.SetFontScale(staffScale * percent / 100.0f, false);
    active = true;
}

void EntryResizeScope::Restore() {
    if (!active)
        return;
    GetGState().SetFontScale(savedScale, false);
    if (CurrentContext())
        SetCurrentFontOrDefault(savedFont);
    active = false;
}

void CentreEntriesForStaffSize(TGRAF& frame, float scaleA, float scaleB) {
    // Scales that agree to a hundredth count as equal.
    if (std::lround(scaleA * 100) == std::lround(scaleB * 100) || !CurrentContext())
        return;
    GState& g = GetGState();
    const float saved = g.fontScaling;
    const MENSORFONT savedFont = GetCurrentFont();
    // Half the width difference keeps the centres aligned: widths 20 and 14 move each entry right
    // by 3, the reverse left by 3.
    const int32_t shift = RoundToInt((NoteheadWidthAt(scaleA) - NoteheadWidthAt(scaleB)) / 2);
    g.SetFontScale(saved, false);
    SetCurrentFontOrDefault(savedFont);
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY* e = frame.GetEntry(i);
        if (!e->IsValid())
            break;
        e->xpos = static_cast<int16_t>(e->xpos + shift);
    }
}
