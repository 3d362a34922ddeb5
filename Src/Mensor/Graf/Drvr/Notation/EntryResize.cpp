#include "Mensor/Graf/Drvr/Notation/EntryResize.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <cmath>

namespace {

// The entry-size record: word 1 is the size in percent.
constexpr int kEntrySizeWord = 1;

float NoteheadWidthAt(float scale) {
    GetGState().SetFontScale(scale, false);
    SetCurrentFontByKind(kNoteheadFontKind);
    EGraphicsContext* c = CurrentContext();
    return c ? GetCharWidth(*c, GetMusicCharacters()[symQuartHead], 1) : 0.0f;
}

} // namespace

int16_t GetEntrySizePercent(int32_t entry, uint32_t entryFlags) {
    int16_t words[5] = {};
    if ((entryFlags & EntryDrawBits::SizeRecord) && LoadEntryDetailInci(DetailTag::EntrySize, entry, 0, words) &&
        words[kEntrySizeWord] > 0)
        return words[kEntrySizeWord];
    return 100;
}

void EntryResizeScope::Apply(int index) {
    if (index <= last)
        return;
    last = index;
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
    if (std::lround(scaleA * 100) == std::lround(scaleB * 100) || !CurrentContext())
        return;
    GState& g = GetGState();
    const float saved = g.fontScaling;
    const MENSORFONT savedFont = GetCurrentFont();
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
