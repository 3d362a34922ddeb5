// Ties and tuplets drawn from records as a damaged file may leave them: the three tie option records, tie
// alterations and tuplet definitions of any bytes, with entry reports and frame views of any shape. Drawing
// measures without a device; every index a record gives must be checked before it is used.
// Input: the option records (48, 48 and 56 bytes), then items: a kind byte (tie end, tuplet) and its bytes.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TieAlter.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/TieOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Notation/Ties/TieList.h"
#include "Mensor/Graf/Drvr/Notation/TupletDraw.h"

#include <algorithm>

namespace {

// The two ends of a tie: the alteration is saved for the first, and the tie item names the second
// as its partner.
constexpr int32_t kEntry = 1;
constexpr int32_t kPartner = 2;

// Read whole from the input, so the order and width of the fields are the input format: changing
// them changes what a kept input means.
struct TieItem {
    int16_t alteration[kTieAlterWords];
    uint8_t kind;
    uint8_t noteIndex;
    int16_t noteY;
    uint8_t noteCount;
    uint8_t flags;
    int16_t ys[4];
    int32_t x;
    int32_t partnerX;
    int16_t measure;
};

struct TupletItem {
    TupletDef def;
    uint8_t entries;
    int8_t first;
    int8_t last;
    uint8_t stems;
    int16_t ys[6];
    int16_t tupPeriod;
};

// One flags byte feeds several fields at once, its bits overlapping. Flags 0x43 give a duration of
// 67 * 64 = 4288, a note with its stem up, report flags of 4 and a notehead offset of 28 * 64.
ENTREPORT ReportOf(const TieItem& t, int32_t entry, int32_t x) {
    ENTREPORT r;
    r.entryNumber = entry;
    r.notatedDuration = static_cast<int32_t>(t.flags) << 6;
    r.entryFlags = EntryFlag::Valid | ((t.flags & 1) ? EntryFlag::Note : 0) | ((t.flags & 2) ? EntryFlag::StemUp : 0) |
                   ((t.flags & 4) ? 0x2u : 0u) | ((t.flags & 8) ? 0x2000u : 0u);
    r.reportFlags = static_cast<uint16_t>(t.flags >> 4);
    // Capped at 4 because the loop below indexes ys, which holds four values.
    r.noteCount = static_cast<int16_t>(std::min<int>(t.noteCount, 4));
    r.noteheadOffset = (t.flags & 0x40) ? 28 * 64 : 0;
    for (int i = 0; i < r.noteCount; ++i) {
        r.notes[i].y = t.ys[i];
        r.notes[i].noteFlags = static_cast<uint32_t>(t.ys[i]) << 16;
        r.notes[i].tieFlags = static_cast<uint8_t>(t.ys[i]);
        r.notes[i].rect = {x * 64, (t.ys[i] + 12) * 64, (x + 28) * 64, (t.ys[i] - 12) * 64};
    }
    // Bit 7 leaves the entry's rectangle empty, while the fallback below is set in either case.
    r.entryRect = (t.flags & 0x80) ? RECT{} : RECT{x * 64, 2000 * 64, (x + 28) * 64, -2000 * 64};
    r.fallback = {x * 64, 64, (x + 28) * 64, -64};
    return r;
}

void DrawTies(InputBytes& in, TieList& list) {
    TieItem t;
    if (!in.Take(t))
        return;
    TieAlter alteration;
    std::copy(std::begin(t.alteration), std::end(t.alteration), alteration.w);
    // Saved under the whole note index byte, but the item below gets that byte modulo 16: 37 saves
    // under 37 and gives the item note 5.
    alteration.SaveFor(kEntry, t.noteIndex, t.kind & 1 ? kTieAlterEndSelector : kTieAlterStartSelector);
    const int16_t measure = static_cast<int16_t>(std::clamp<int>(t.measure, 1, 3));
    for (int16_t m = 1; m <= 3; ++m) {
        TieStaffMeasure s;
        s.reportStaff = s.staff = 1;
        s.measure = m;
        s.left = m * 200;
        s.right = m * 200 + 200;
        s.firstArea = {m * 200, t.flags & 0x0F, -100, 200};
        s.secondArea = {m * 200 + 10, t.flags >> 4, -100, 200};
        list.RecordStaffMeasure(s);
    }
    // The remainder keeps the sign and stays within 4095 either way, so the products with 64 in
    // ReportOf can't overflow.
    list.RecordEntryReport(1, 1, measure, ReportOf(t, kEntry, t.x % 4096));
    // With bit 1 set the partner lies one measure on, which from measure 3 is 4, past the staff
    // measures recorded above.
    list.RecordEntryReport(1, 1, static_cast<int16_t>(t.kind & 2 ? measure + 1 : measure),
                           ReportOf(t, kPartner, t.partnerX % 4096));
    TIEINFO item;
    // The same byte has already chosen the selector and the partner's measure: 7 gives the end
    // selector, a partner in the next measure and kind 2.
    item.kind = t.kind % 5;
    item.entry = kEntry;
    item.partner = kPartner;
    item.noteY = t.noteY;
    item.staff = 1;
    item.measure = static_cast<uint16_t>(measure);
    item.reportStaff = 1;
    item.noteIndex = static_cast<int16_t>(t.noteIndex % 16);
    item.noteFlags = t.noteIndex;
    item.noteheadWidth = 28;
    item.hasAlterations = 1;
    list.Append(item);
}

void DrawTuplets(InputBytes& in) {
    TupletItem t;
    if (!in.Take(t))
        return;
    TGRAF frame;
    TupletFrameView view;
    view.staffTop = 0;
    view.staffBottom = -96;
    // From 0 to 6 entries, so each has its own height and stem bit; none at all is a case too, and
    // the beam line then ends at -1.
    const int count = t.entries % 7;
    for (int i = 0; i < count; ++i) {
        TupletEntryView e;
        e.x = i * 40;
        e.isNote = e.hasStem = e.drawn = true;
        e.stemUp = (t.stems >> i) & 1;
        e.highestNoteY = e.lowestNoteY = t.ys[i % 6];
        e.top = t.ys[i % 6] + 84;
        e.bottom = t.ys[i % 6] - 84;
        view.entries.push_back(e);
    }
    std::vector<Tuplet_Object> reports;
    view.reports = &reports;
    view.xOfPosition = [](int32_t position) { return position / 8; };
    TupletRec rec;
    // Passed on as read: either may be negative or lie past the last entry.
    rec.stoff = t.first;
    rec.enoff = t.last;
    rec.tupPeriod = t.tupPeriod;
    rec.tpDef = t.def;
    TupletBeamLine beam{0, count - 1, (t.stems & 0x80) != 0, 0, t.ys[0], count * 40, t.ys[1], t.ys[2]};
    // Four calls share one list of reports, hence the bound of 4 below: at most one report a call.
    for (bool framePass : {false, true}) {
        DrawTuplet(t.def, rec, view, nullptr, framePass);
        DrawTuplet(t.def, rec, view, &beam, framePass);
    }
    FUZZ_CHECK(reports.size() <= 4);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FreshDocuments documents(1);
    UndoRecordingState = kUndoRecordingBulk;
    InputBytes in(data, size);
    const struct {
        int16_t tag;
        size_t bytes;
    } options[] = {{OtherTag::OptionBlock84, 48}, {OtherTag::OptionBlock85, 48}, {OtherTag::OptionBlock86, 56}};
    for (const auto& record : options) {
        const uint8_t* bytes = in.TakeBytes(record.bytes);
        if (!bytes)
            return 0;
        SaveOptionBlock(record.tag, bytes, static_cast<int>(record.bytes));
    }
    // Comes after the three saves, so that the state is taken from the input's records before
    // anything is drawn.
    TieOptions::CopyToState();
    TieList list;
    uint8_t kind = 0;
    // This byte only picks the reader; a tie item carries another kind byte of its own.
    while (in.Take(kind)) {
        if (kind & 1)
            DrawTuplets(in);
        else
            DrawTies(in, list);
    }
    // Ties are drawn once, after the last item, so all of them share the reports recorded under
    // the same two entry numbers.
    list.DrawAll();
    FUZZ_CHECK(list.GetDrawnTies().GetSize() <= list.GetCount());
    return 0;
}
