#include "Mensor/Graf/Drvr/Notation/Ties/FixTies.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TieAlter.h"
#include "Mensor/File/Options/TieOptions.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/GState.h"
#include "Platform/Win32/GlobalResets.h"

namespace {

struct FixRegion {
    bool on = false;
    int16_t first = 0, last = 0;
};
FixRegion fixing;
const GlobalReset fixingReset([] { fixing = FixRegion(); });

// The old settings while the document's ties are converted; null otherwise.
struct Conversion {
    const OldTieSettings* old = nullptr;
    int16_t insetMode = 0;
};
Conversion converting;
const GlobalReset convertingReset([] { converting = Conversion(); });

void DrawEveryPage() {
    StDrawContext context;
    for (int16_t page = 1; page <= PageSpec::CountPages(); ++page)
        GetCurrentReportTable().DrawPage(page, 0, nullptr, true, 0, nullptr, true);
}

} // namespace

bool IsFixingSystemEndTies() {
    return fixing.on;
}

void FixSystemEndTie(uint32_t entry, int16_t noteId, int16_t measure) {
    if (!fixing.on || measure < fixing.first || measure > fixing.last || entry == 0)
        return;
    const int32_t number = static_cast<int32_t>(entry);
    TieAlter alteration;
    const int inci = alteration.Find(number, noteId, kTieAlterStartSelector);
    if (inci >= 0 && alteration.LoadAt(number, static_cast<int16_t>(inci), kTieAlterStartSelector)) {
        // The connection becomes the system end; the stored direction stays.
        uint16_t word = static_cast<uint16_t>(alteration.w[TieAlter::EndConnection]);
        word = static_cast<uint16_t>((word & ~TieAlter::kConnectionTypeMask) | TieConnection::SystemEnd |
                                     TieAlter::kOffsetsActive);
        alteration.w[TieAlter::EndConnection] = static_cast<int16_t>(word);
    } else {
        alteration.Clear();
    }
    if (!alteration.SaveFor(number, noteId, kTieAlterStartSelector))
        return;
    ENTRYREC record{};
    if (LoadEntry(number, record) && !(record.flags & EntryFlag::DotsOrTies)) {
        record.flags |= EntryFlag::DotsOrTies;
        SaveEntry(record);
    }
}

void FixTiesAtSystemEnds(int16_t first, int16_t last) {
    fixing = {true, first, last};
    DrawEveryPage();
    fixing = FixRegion();
}

void ConvertOldTieAlterations(const OldTieSettings& old, int16_t oldInsetMode) {
    if (!TieAlter::AnyExists())
        return;
    converting = {&old, oldInsetMode};
    DrawEveryPage();
    converting = Conversion();
}

void ConvertTieAlterationIfUpgrading(TieAlter& alteration, int32_t entry, int inci, int16_t end, int direction,
                                     bool hasDots) {
    if (!converting.old || inci < 0)
        return;
    alteration.ConvertOldOffsets(*converting.old, converting.insetMode, direction, hasDots);
    alteration.SaveAt(entry, static_cast<int16_t>(inci), end);
}
