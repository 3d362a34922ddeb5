#include "Mensor/Graf/Drvr/Notation/Ties/FixTies.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TieAlter.h"
#include "Mensor/File/Options/TieOptions.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/GState.h"
#include "Platform/Win32/GlobalResets.h"

#include <map>
#include <tuple>
#include <vector>

namespace {

// A tie that leaves its system in the region, noted while the pages are drawn and fixed after.
struct SystemEndTie {
    int32_t entry;
    int16_t noteId;
};

struct FixRegion {
    bool on = false;
    int16_t first = 0, last = 0;
    std::vector<SystemEndTie> ties;
};
FixRegion fixing;
const GlobalReset fixingReset([] { fixing = FixRegion(); });

// Where an alteration is kept: its entry, its slot in the entry's record, the end of the tie.
using AlterationSlot = std::tuple<int32_t, int16_t, int16_t>;

// The old settings while the document's ties are converted (null otherwise), and the alterations in the current
// form, noted while the pages are drawn and saved after.
struct Conversion {
    const OldTieSettings* old = nullptr;
    int16_t insetMode = 0;
    std::map<AlterationSlot, TieAlter> converted;
};
Conversion converting;
const GlobalReset convertingReset([] { converting = Conversion(); });

void DrawEveryPage() {
    StDrawContext context;
    for (int16_t page = 1; page <= PageSpec::CountPages(); ++page)
        GetCurrentReportTable().DrawPage(page, 0, nullptr, true, 0, nullptr, true);
}

// Gives the tied note's start alteration the system-end connection (a new, empty record when it has none) and
// marks its entry as having tie alterations.
void SaveSystemEndTie(const SystemEndTie& tie) {
    const int32_t number = tie.entry;
    const int16_t noteId = tie.noteId;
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

} // namespace

bool IsFixingSystemEndTies() {
    return fixing.on;
}

void FixSystemEndTie(uint32_t entry, int16_t noteId, int16_t measure) {
    if (!fixing.on || measure < fixing.first || measure > fixing.last || entry == 0)
        return;
    fixing.ties.push_back({static_cast<int32_t>(entry), noteId});
}

void FixTiesAtSystemEnds(int16_t first, int16_t last) {
    fixing = {true, first, last, {}};
    DrawEveryPage();
    const std::vector<SystemEndTie> ties = std::move(fixing.ties);
    fixing = FixRegion();
    // The drawing only notes the ties: the records change once every page is drawn.
    for (const SystemEndTie& tie : ties)
        SaveSystemEndTie(tie);
}

void ConvertOldTieAlterations(const OldTieSettings& old, int16_t oldInsetMode) {
    if (!TieAlter::AnyExists())
        return;
    converting = {&old, oldInsetMode, {}};
    DrawEveryPage();
    const std::map<AlterationSlot, TieAlter> converted = std::move(converting.converted);
    converting = Conversion();
    // The drawing only finds each tie's direction: the alterations are saved once every page is drawn, each once.
    for (const auto& [slot, alteration] : converted)
        alteration.SaveAt(std::get<0>(slot), std::get<1>(slot), std::get<2>(slot));
}

void ConvertTieAlterationIfUpgrading(TieAlter& alteration, int32_t entry, int inci, int16_t end, int direction,
                                     bool hasDots) {
    if (!converting.old || inci < 0)
        return;
    // A tie drawn twice keeps the form its first drawing gave it.
    const auto [at, added] = converting.converted.try_emplace({entry, static_cast<int16_t>(inci), end}, alteration);
    if (added)
        at->second.ConvertOldOffsets(*converting.old, converting.insetMode, direction, hasDots);
    alteration = at->second;
}
