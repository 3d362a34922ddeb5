/*
 * Makes, finds, places and clears the special tools' handles in a list that other handles share. A
 * collection remembers the keys of the selected handles, clears the old special handles, installs
 * a collector and redraws the staff-measure, whose drawing calls the collector back with its
 * items. The callbacks append marked handles that carry the data naming the item. Selection is
 * then restored by key, and page positions are turned into view positions. A collection rebuilds
 * the special handles, so a handle held from before it must not be used afterwards.
 */
#include "Scv/SpecialTools/SpecialToolHandles.h"

#include "Mensor/Edit/Entr/TieAlter.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SpecialToolsHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/InPlaceRedraw.h"
#include "Scv/Tools/ToolHost.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// Marks the special tools' handles among the others of the list.
constexpr int kSpecialMarkValue = 4;
constexpr int32_t kSpecialMark = 0x5350;

// Rounds 1/64 MVPU to whole MVPU with halves going away from zero: 96 gives 128 / 64 = 2 and -96
// gives -2. Integer division cuts toward zero, so adding 32 to a negative value would give -1
// instead.
int32_t Mvpu64(int32_t v) {
    return v >= 0 ? (v + 32) / 64 : (v - 32) / 64;
}

// The keys a selected handle is found by again after its staff-measure was drawn anew.
struct SpecialHandleKey {
    int16_t kind, keyHigh, keyLow, subKey;
    int16_t keys[4];
    // The position is left out on purpose of the match: an edit moves the item, yet its handle
    // must still be recognised. The kind takes part, so a handle whose kind changed with the edit
    // does not match.
    bool Matches(const SELECTIONS& h) const {
        return h.kind == kind && h.keyHigh == keyHigh && h.keyLow == keyLow && h.subKey == subKey &&
               h.keys[0] == keys[0] && h.keys[1] == keys[1] && h.keys[2] == keys[2] && h.keys[3] == keys[3];
    }
};

SpecialHandleKey KeyOf(const SELECTIONS& h) {
    return SpecialHandleKey{h.kind, h.keyHigh, h.keyLow, h.subKey, {h.keys[0], h.keys[1], h.keys[2], h.keys[3]}};
}

class SpecialHandleCollector : public SpecialToolsCollector {
public:
    explicit SpecialHandleCollector(int32_t left) : left(left) {}
    int16_t ToolsLayer() const override { return static_cast<int16_t>(GetCurrentLayer()); }

    void Notehead(const NoteheadHandle& n) override {
        SELECTIONS* h = AddSpecialHandle(n.alterSlot >= 0 ? SpecialHandle::NoteAltered : SpecialHandle::Note, n.entry,
                                         left + n.x, n.y);
        if (!h)
            return;
        h->subKey = n.noteId;
        // An unaltered note stores 0 here, the same as alteration slot 0; the handle's kind is
        // what tells the two apart.
        h->keys[SpecialHandle::kIndexKey] = static_cast<int16_t>(n.alterSlot >= 0 ? n.alterSlot : 0);
        NoteSelectStuff data;
        data.note.SetNoteID(n.noteId);
        h->SetAuxData(data);
    }

    void Accidental(const AccidentalHandle& a) override {
        const bool altered = AcciAlterExists(a.entry, a.noteId);
        // The handle stands midway between the accidental's edges. Unlike for noteheads, the
        // measure's left is not added here, and it is taken off a.x for entryX below.
        SELECTIONS* h = AddSpecialHandle(altered ? SpecialHandle::AccidentalAltered : SpecialHandle::Accidental,
                                         a.entry, (a.left + a.right) / 2, a.y);
        if (!h)
            return;
        h->subKey = a.noteId;
        AcciSelectStuff data;
        data.noteId = a.noteId;
        data.entryX = a.x - left;
        data.font = a.font;
        h->SetAuxData(data);
    }

    void Stem(const StemHandle& s) override {
        SELECTIONS* h = AddSpecialHandle(s.kind == kPlainStemHandle ? SpecialHandle::Stem : s.kind, s.entry,
                                         left + Mvpu64(s.x), s.tip);
        if (!h)
            return;
        h->keys[SpecialHandle::kFlagsKey] = s.first ? SpecialHandle::FirstEnd : 0;
        h->keys[SpecialHandle::kBeamKey] = s.beamed ? 1 : 0;
    }

    void Beam(const BeamHandle& b) override {
        // The line's y at both ends of the beam.
        const auto yAt = [&b](int32_t x) {
            // The height follows the slope from (x0, y0): with x - x0 = 640, dx = 10 and dy = 2
            // the rise is 640 * 2 * 64 / 640 = 128. The product is formed in 64 bits so that it
            // does not overflow, and a beam with dx 0 gives y0 instead of dividing by zero.
            const int64_t run = static_cast<int64_t>(b.dx) * 64;
            return b.y0 + (run != 0 ? static_cast<int32_t>((x - b.x0) * static_cast<int64_t>(b.dy) * 64 / run) : 0);
        };
        AddBeamPair(b.entry, b.kind, SpecialHandle::PrimaryEnd, SpecialHandle::PrimaryBeamKey, b.upper, b.xs, yAt(b.xs),
                    b.xe, yAt(b.xe));
    }

    void SecondaryBeam(const SecondaryBeamHandle& b) override {
        // The level's duration tells its beams apart; the pair that applied is where a change goes.
        const auto key = static_cast<int16_t>(std::clamp<int32_t>(b.level, 0, INT16_MAX));
        AddBeamPair(b.entry, b.kind, SpecialHandle::SecondaryEnd, key, b.upper, b.xs, b.ys, b.xe, b.ye,
                    [&b](SELECTIONS& h) { h.values[SpecialHandle::kPairValue] = b.pair; });
    }

    void BeamExtension(const BeamExtensionHandle& x) override {
        AddBeamPair(x.entry, SpecialHandle::ExtensionLeft, SpecialHandle::ExtensionEnd, SpecialHandle::PrimaryBeamKey,
                    x.upper, x.xs, x.ys, x.xe, x.ye, [&x](SELECTIONS& h) {
                        h.values[SpecialHandle::kSpecifiedWidthValue] = x.specifiedWidth;
                        h.values[SpecialHandle::kDrawnWidthValue] = x.drawnWidth;
                    });
    }

    void Dot(const DotHandle& d) override {
        // A dotted note gets two handles, one at its first dot and one at the end of its last,
        // even with a single dot. The first moves the dots, the second changes their spacing.
        for (int which = 0; which < 2; ++which) {
            SELECTIONS* h =
                AddSpecialHandle(SpecialHandle::Dot, d.entry, left + (which == 0 ? d.firstX : d.lastEnd), d.y);
            if (!h)
                return;
            h->subKey = d.noteId;
            h->keys[SpecialHandle::kIndexKey] = static_cast<int16_t>(which);
            DotSelectStuff data;
            data.noteFlags = static_cast<uint16_t>(d.noteId & 0x1F);
            data.firstDot = which == 0 ? 1 : 0;
            h->SetAuxData(data);
        }
    }

    void Tie(const TieHandle& t) override {
        TIE_SEL_AUX_INFO data;
        data.startNote = data.endNote = t.noteId;
        data.left = TieContourPoint{t.contour.firstFraction, t.contour.firstHeight, 0};
        data.right = TieContourPoint{t.contour.secondFraction, t.contour.secondHeight, 0};
        data.startConnection = t.ends.startConnection;
        data.endConnection = t.ends.endConnection;
        // What the tie's alteration holds: its end offsets and whether it sets the contour.
        TieAlter alteration;
        const int16_t end = t.continuation ? kTieAlterEndSelector : kTieAlterStartSelector;
        const int inci = alteration.Find(t.entry, t.noteId, end);
        // Without a stored alteration the offsets, flags and exists marks keep their zeros from
        // the declaration.
        if (inci >= 0 && alteration.LoadAt(t.entry, static_cast<int16_t>(inci), end)) {
            data.startX = alteration.w[TieAlter::StartX], data.startY = alteration.w[TieAlter::StartY];
            data.endX = alteration.w[TieAlter::EndX], data.endY = alteration.w[TieAlter::EndY];
            data.startAlterExists = data.endAlterExists = 1;
            data.left.flags = data.right.flags = alteration.w[TieAlter::ContourFlags];
        }
        // The middle is the cubic curve's point at half its parameter, (P0 + 3 P1 + 3 P2 + P3) /
        // 8. With x values 0, 8, 24 and 32 that is 128 / 8 = 16.
        const TieGeometry& g = t.geometry;
        // The middle handle sits on the curve's middle, apart from the two control points that shape it.
        const POINT middle{(g.startX + 3 * g.c1x + 3 * g.c2x + g.endX) / 8,
                           (g.startY + 3 * g.c1y + 3 * g.c2y + g.endY) / 8};
        // The order must match the indices in TieHandleBits, because the loop's index goes into
        // the handle's flags and later decides what a drag changes.
        const POINT at[TieHandleBits::kHandles] = {
            {g.startX, g.startY}, middle, {g.endX, g.endY}, {g.c1x, g.c1y}, {g.c2x, g.c2y}};
        for (int16_t index = 0; index < TieHandleBits::kHandles; ++index) {
            SELECTIONS* h = AddSpecialHandle(t.kind, t.entry, at[index].x, at[index].y);
            if (!h)
                return;
            h->subKey = t.noteId;
            // For the left contour point (3) of a tie that bends over and is kept in its end
            // record this gives 0x300 + 0x2 + 0x1 = 0x303.
            h->keys[SpecialHandle::kFlagsKey] =
                static_cast<int16_t>((index << TieHandleBits::IndexShift) | (t.over ? TieHandleBits::Over : 0) |
                                     (t.continuation ? TieHandleBits::EndRecord : 0));
            // The control points show as diamonds: they shape the curve rather than move it.
            if (index >= TieHandleBits::LeftContour)
                h->style = HandleStyle::Diamond;
            h->SetAuxData(data);
        }
    }

private:
    template <typename Fill = void (*)(SELECTIONS&)>
    void AddBeamPair(
        int32_t entry, int16_t kind, int16_t endKind, int16_t beamKey, bool upper, int32_t xs, int32_t ys, int32_t xe,
        int32_t ye, Fill fill = [](SELECTIONS&) {}) {
        // The left end carries the kind of the beam, while the right end is BeamRight for primary,
        // secondary and extension beams alike. The end kind in the keys tells those apart, so both
        // ends store it.
        for (int end = 0; end < 2; ++end) {
            SELECTIONS* h = AddSpecialHandle(end == 0 ? kind : SpecialHandle::BeamRight, entry,
                                             left + Mvpu64(end == 0 ? xs : xe), Mvpu64(end == 0 ? ys : ye));
            if (!h)
                return;
            h->keys[SpecialHandle::kFlagsKey] = upper ? 1 : 0;
            h->keys[SpecialHandle::kEndKindKey] = endKind;
            h->keys[SpecialHandle::kBeamKey] = beamKey;
            fill(*h);
        }
    }

    int32_t left = 0;
};

} // namespace

bool IsSpecialHandle(const SELECTIONS& handle) {
    return handle.values[kSpecialMarkValue] == kSpecialMark;
}

int32_t SpecialHandleEntry(const SELECTIONS& handle) {
    return handle.GetItemKey();
}

int16_t SpecialHandleNote(const SELECTIONS& handle) {
    return handle.subKey;
}

bool IsFirstDotHandle(const SELECTIONS& handle) {
    DotSelectStuff data;
    // The test on GetAuxData comes first so that a handle without dot data counts as the first
    // dot.
    return !handle.GetAuxData(data) || data.firstDot != 0;
}

void ClearSpecialHandles() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    // The index stays where it is after a removal, so that the handle that takes the freed place
    // is tested too. A kind of 0 marks the end of the handles in use, here and in the other loops
    // over the list.
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0;) {
        if (IsSpecialHandle((*list)[i]))
            list->RemoveHandle(i);
        else
            ++i;
    }
}

// The view position is not set here: PlaceSpecialHandles must run before the handle can be drawn
// or hit in its place. Callers fill in the keys and values through the returned pointer, and stop
// adding when it is null.
SELECTIONS* AddSpecialHandle(int16_t kind, int32_t entry, int32_t pageX, int32_t pageY) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return nullptr;
    SELECTIONS made;
    made.kind = kind;
    made.SetItemKey(entry);
    made.x2 = pageX, made.y2 = pageY;
    made.values[kSpecialMarkValue] = kSpecialMark;
    made.style = HandleStyle::Square;
    if (!list->InsertHandle(-1, made))
        return nullptr;
    // The handle just appended: the last one in use.
    SELECTIONS* last = nullptr;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i)
        last = &(*list)[i];
    return last;
}

void CollectSpecialHandles(int16_t staff, int16_t measure, int32_t measureLeft) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    std::vector<SpecialHandleKey> selected;
    // The keys are copied out before the clearing below, which removes the handles that hold the
    // selection.
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i)
        if (IsSpecialHandle((*list)[i]) && (*list)[i].selected)
            selected.push_back(KeyOf((*list)[i]));
    ClearSpecialHandles();
    SpecialHandleCollector collector(measureLeft);
    // The collector lives on this stack frame, so the previous one is put back as soon as the
    // redraw is done; a later drawing would otherwise call a dead object.
    SpecialToolsCollector* previous = SetSpecialToolsCollector(&collector);
    RedrawStaffMeasureInPlace(measure, staff);
    SetSpecialToolsCollector(previous);
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        SELECTIONS& h = (*list)[i];
        if (!IsSpecialHandle(h))
            continue;
        for (const SpecialHandleKey& key : selected)
            h.selected = h.selected || key.Matches(h);
    }
    PlaceSpecialHandles();
}

void PlaceSpecialHandles() {
    SelectionHandleList* list = GetHandleList();
    const IMTReportTable& t = GetCurrentReportTable();
    // The scale divides the page positions below, so nothing is placed while either factor is 0.
    if (!list || t.unitsPerDeviceX == 0 || t.unitsPerDeviceY == 0)
        return;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        SELECTIONS& h = (*list)[i];
        if (!IsSpecialHandle(h))
            continue;
        // With 4 units to a device pixel and a page height of 500, page position (100, 40) lands
        // at x = 25 and y = 500 - 10 = 490; the subtraction turns page y, which grows upward, into
        // view y.
        const auto x = static_cast<int32_t>(std::lround(h.x2 / static_cast<double>(t.unitsPerDeviceX)));
        const auto y =
            t.drawPageHeight - static_cast<int32_t>(std::lround(h.y2 / static_cast<double>(t.unitsPerDeviceY)));
        // The handle moves by the difference from where it stands, so placing it twice changes
        // nothing the second time.
        h.Offset(x - h.x, y - h.y);
    }
}

void ShowSpecialHandles(bool shown) {
    if (SelectionHandleList* list = GetHandleList()) {
        list->handlesShown = shown;
        RepaintActiveScoreView();
    }
}

SELECTIONS* SpecialHandleAt(POINT point) {
    SelectionHandleList* list = GetHandleList();
    const IMTReportTable& t = GetCurrentReportTable();
    SELECTIONS* h = list ? list->FindHandleAtPoint(point, POINT{t.drawOriginX, t.drawOriginY}, true) : nullptr;
    // A handle of another tool found at the point gives null as well.
    return h && IsSpecialHandle(*h) ? h : nullptr;
}
