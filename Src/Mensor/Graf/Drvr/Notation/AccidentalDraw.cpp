/*
 * Gathers the shown accidentals of an entry, sorts them by height, gives them columns and then
 * draws them from the notes leftwards, each column starting from the leftmost edge reached so far.
 * The item list links the steps: AddItems fills it, AssignAccidentalColumns needs it sorted by y
 * and leaves it sorted by column, and the drawing loop relies on that second order. With
 * cross-layer placement, items of other entries take up room in the columns but are only measured.
 * Font, font scale and draw colour are shared state, which the drawing loop changes and puts back.
 */
#include "Mensor/Graf/Drvr/Notation/AccidentalDraw.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/Graf/Drvr/Layout/Entries/MusicCharMetrics.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Notation/LayerGrafs.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HighlightedNote.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SpecialToolsHandles.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/KeySigDraw.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kLayers = 4;
constexpr int32_t kBoundsKindAccidental = 24;
constexpr uint16_t kPercussionMapped = 0x0080;

// Equal neighbours count as in order, and a list of one item or none is never out of order, which
// keeps SortItems away from an empty list.
bool OutOfOrder(const SCVLIST<AcciPosInfo>& items, bool byColumn) {
    for (int i = 1; i < items.GetSize(); ++i)
        if (byColumn ? items[i - 1].column > items[i].column : items[i - 1].y > items[i].y)
            return true;
    return false;
}

// Needs at least one item, since it takes the address of the first and sorts the storage as a
// plain array.
void SortItems(SCVLIST<AcciPosInfo>& items, bool byColumn) {
    AcciPosInfo* first = &items[0];
    std::sort(first, first + items.GetSize(), [byColumn](const AcciPosInfo& a, const AcciPosInfo& b) {
        return byColumn ? a.column < b.column : a.y < b.y;
    });
}

// The distance test is strict: with a clearance of 40, items at y 0 and 40 share a column, while 0
// and 39 clash. Items not yet placed are ignored, and hand-moved ones sit in column -1, so they
// block nobody.
bool ClashesInColumn(const SCVLIST<AcciPosInfo>& items, int column, int32_t y, int32_t clearance) {
    for (int i = 0; i < items.GetSize(); ++i)
        if (items[i].placed && items[i].column == column && std::abs(items[i].y - y) < clearance)
            return true;
    return false;
}

// A record that only resizes the accidental does not make it manual; one of the two offsets must
// be nonzero. Entries with the kPercussionMapped bit are never manual, in step with the drawing
// loop, which takes their offsets as 0.
bool IsManual(const TENTRY& entry, int noteIndex, ACCIALTER* record) {
    if (entry.display & kPercussionMapped)
        return false;
    return FindAcciAlter(*record, entry.entnum, static_cast<int16_t>(entry.notes[noteIndex].GetNoteID())) >= 0 &&
           (record->horizPos != 0 || record->vertPos != 0);
}

int32_t NoteY(const TENTRY& entry, int noteIndex) {
    return entry.layout.verticalBase + entry.layout.notePositions[noteIndex];
}

// The special tools grab a drawn accidental of the layer they work on.
void OfferAccidentalHandle(const TENTRY& entry, const NoteRec& note, float x, float y, const KeyDrawBounds& box) {
    if (!IsDrawingNow() || !IsSpecialToolsCollecting())
        return;
    AccidentalHandle handle;
    handle.entry = entry.entnum;
    handle.noteId = static_cast<int16_t>(note.GetNoteID());
    handle.x = RoundToInt(x);
    handle.y = RoundToInt(y);
    handle.left = box.rect.left;
    handle.right = box.rect.right;
    // The font in effect now is the one the accidental was drawn in, so the handle has to be
    // offered before the caller restores its saved font.
    handle.font = GetCurrentFont();
    OnDrawAccidentalForHandles(handle);
}

// The items keep a pointer to the entry, so it must outlive the list. A manual position is looked
// up for own items alone.
void AddItems(SCVLIST<AcciPosInfo>& items, const TENTRY& entry, bool own, const KeySigInfo& key) {
    NotePitchContext context;
    context.InitFromEntry(&key, entry);
    // noteIndex later indexes rects, which holds kMaxEntryNotes places, so the count is held to
    // that range.
    int count = std::clamp<int>(entry.NoteCount(), 0, kMaxEntryNotes);
    for (int n = 0; n < count; ++n) {
        if (!(entry.notes[n].flags & NoteFlag::AccidentalShown))
            continue;
        AcciPosInfo item;
        item.step = static_cast<int16_t>(GetToneCodeStep(entry.notes[n], context, nullptr));
        item.own = own;
        item.noteIndex = n;
        item.y = NoteY(entry, n);
        ACCIALTER record;
        item.manual = own && IsManual(entry, n, &record);
        item.entry = &entry;
        items.Append(item);
    }
}

} // namespace

// A pass fills one column. The column is empty when its pass begins, so the first open item always
// fits; at least one item is placed per pass and the loop bound cannot leave any over.
void AssignAccidentalColumns(SCVLIST<AcciPosInfo>& items, bool crossLayer, int32_t clearance, int stepsPerOctave) {
    const int n = items.GetSize();
    // The value is a divisor below, so zero must not get through.
    if (stepsPerOctave <= 0)
        stepsPerOctave = 7;
    int column = 0, direction = 1, placedBefore = 0;
    for (int pass = 0; pass <= n; ++pass) {
        bool conflict = false;
        // A pass that placed a single item turns the walk round. With y 0, 24, 48 and a clearance
        // of 60, the first pass places 48 in column 0, the second starts from below and places 0
        // in column 1, and the third places 24 in column 2. With a clearance of 40, 48 and 0 share
        // column 0 and 24 follows in column 1.
        if (placedBefore == 1)
            direction = -direction;
        placedBefore = 0;
        for (int k = 0; k < n; ++k) {
            int i = direction > 0 ? n - 1 - k : k;
            AcciPosInfo& item = items[i];
            if (item.placed)
                continue;
            if (!crossLayer) {
                // A hand-moved accidental is settled at once without a clash test, yet it counts
                // towards the number that decides the turn.
                if (item.manual) {
                    item.column = -1;
                    item.placed = 1;
                    ++placedBefore;
                    continue;
                }
                if (ClashesInColumn(items, column, item.y, clearance)) {
                    conflict = true;
                    continue;
                }
                item.column = static_cast<int16_t>(column);
                item.placed = 1;
                ++placedBefore;
                continue;
            }
            bool refused = false;
            // The item differs from itself by 0 steps, so this loop tests it together with its
            // open octave partners. If one of them would clash with what the column already holds,
            // the item waits for a later column. With 7 steps to the octave, steps -5, 2 and 9
            // belong together.
            for (int r = 0; r < n && !refused; ++r)
                if (!items[r].placed && (items[r].step - item.step) % stepsPerOctave == 0 &&
                    ClashesInColumn(items, column, items[r].y, clearance))
                    refused = true;
            if (refused) {
                conflict = true;
                continue;
            }
            item.column = static_cast<int16_t>(column);
            item.placed = 1;
            ++placedBefore;
            // Octave partners join the column at once. A unison of another entry has the same step
            // and is left out; it is tested when its own turn comes.
            for (int r = 0; r < n; ++r)
                if (!items[r].placed && items[r].step != item.step &&
                    (items[r].step - item.step) % stepsPerOctave == 0) {
                    items[r].column = static_cast<int16_t>(column);
                    items[r].placed = 1;
                    ++placedBefore;
                }
        }
        ++column;
        // No item was turned away in this pass, so none is left open.
        if (!conflict)
            break;
    }
    // The drawing loop opens a new column whenever the number rises, so the items must come in
    // column order, with the -1 ones first.
    if (n > 1 && OutOfOrder(items, true))
        SortItems(items, true);
}

int32_t DrawEntryAccidentals(const TENTRY& entry, const AccidentalPlacement& where, RECT rects[kMaxEntryNotes],
                             const KeySigInfo& key) {
    // Notes without a shown accidental keep this empty rectangle, and so do hand-moved ones drawn
    // outside the columns.
    for (int i = 0; i < kMaxEntryNotes; ++i)
        rects[i] = kNoAccidentalRect;
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const bool crossLayer = o.crossLayerAccidentals;
    SCVLIST<AcciPosInfo> items;
    int32_t leftmost = where.noteheadLeftX;
    if (!crossLayer) {
        AddItems(items, entry, true, key);
    } else {
        bool anyLayer = false;
        for (const TGRAF* layer : where.layers) {
            if (!layer)
                continue;
            for (int i = 0; i < layer->GetEntryCount(); ++i) {
                const TENTRY* other = layer->GetEntry(i);
                if (!other || !other->IsValid() || other->elldur != entry.elldur)
                    continue;
                // The frame may hold another copy of this entry, so the number is compared too;
                // the caller's copy is then used, because its layout gives the note heights.
                bool same = other == &entry || other->entnum == entry.entnum;
                if (!same && (entry.IsGrace() || other->IsGrace()))
                    continue;
                anyLayer = anyLayer || same;
                leftmost = std::min<int32_t>(leftmost, other->xpos);
                AddItems(items, same ? entry : *other, same, key);
            }
        }
        // The entry was found in none of the frames, so its accidentals are added directly.
        if (!anyLayer)
            AddItems(items, entry, true, key);
    }
    if (items.GetSize() == 0)
        return leftmost;
    if (OutOfOrder(items, false))
        SortItems(items, false);

    GState& g = GetGState();
    const int32_t r = MulDivRound(MulDivRound(where.lineSpacing64 / 64.0, 1, 1) * g.SizeRatio(), 1, 1);
    // The option counts half line spaces: a spacing of 1536/64 = 24 at size ratio 1 gives halves
    // of 12, so an option value of 6 asks for 72.
    const int32_t clearance = o.accidentalVerticalClearance * (r / 2);
    AssignAccidentalColumns(items, crossLayer, clearance, key.GetScaleSteps());

    EGraphicsContext* c = g.current;
    const bool drawing = c && c->IsDrawing();
    MENSORFONT savedFont = GetCurrentFont();
    const float savedScale = g.fontScaling;
    if (drawing)
        SetCurrentFontByKind(kAccidentalFontKind);
    float columnOrigin = static_cast<float>(leftmost);
    float leftSoFar = static_cast<float>(leftmost);
    int lastColumn = -1;
    for (int i = 0; i < items.GetSize(); ++i) {
        const AcciPosInfo& item = items[i];
        const TENTRY& owner = *item.entry;
        const NoteRec& note = owner.notes[item.noteIndex];
        NotePitchContext context;
        context.InitFromEntry(&key, owner);
        int alteration = key.GetNoteTotalAlteration(note, context);
        ACCIALTER record(owner.entnum, static_cast<int16_t>(note.GetNoteID()));
        bool mapped = (owner.display & kPercussionMapped) != 0;
        float dx = mapped ? 0 : record.horizPos;
        float dy = mapped ? 0 : record.vertPos;
        // The notehead's size scales its accidental, and the accidental's own size scales that again.
        const NOTEALTER head(owner.entnum, static_cast<int16_t>(note.GetNoteID()));
        const float headPercent = head.resizePercent > 0 ? head.resizePercent / 100.0f : 1.0f;
        // A percentage of 0 or less counts as full size. A notehead at 75 and an accidental at 80
        // give 0.75 * 0.8 = 0.6.
        float percent = headPercent * (record.resizePercent > 0 ? record.resizePercent / 100.0f : 1.0f);
        if (drawing && percent != 1.0f)
            g.SetFontScale(savedScale * percent, false);
        // An own accidental of the highlighted note shows in the highlight colour.
        const COLORREF savedColor = GetDrawColor();
        const bool highlighted = drawing && item.own && GetColorDisplay() && IsNoteHighlighted(owner, item.noteIndex);
        if (highlighted) {
            const COLORREF color = GetDisplayColor(kHighlightColor, false, false, -1);
            SetDrawColor((owner.display & EntryDrawFlag::Faded) ? LightenColor(color, GetFadedLayerPercent()) : color);
        }
        AccidentalSet set = (note.flags & NoteFlag::AccidentalAlways) ? AccidentalSet::NoteSecond : AccidentalSet::Note;
        // Other entries' accidentals are measured so that the next column clears them, but not
        // drawn here.
        bool measureOnly = !item.own || (note.flags & NoteFlag::OutlineSwitch) || !drawing;
        if (crossLayer || !item.manual) {
            // A column starts left of everything before it, not just of its neighbour. With
            // noteheads at 100 and a space of 6, column 0 starts at 94; if its widest accidental
            // reaches 70 and the column spacing is 4, column 1 starts at 66.
            if (item.column > lastColumn) {
                columnOrigin =
                    leftSoFar - (item.column == 0 ? o.accidentalSpaceBeforeColumns : o.accidentalColumnSpacing);
                lastColumn = item.column;
            }
            BoundsRecorder recorder;
            if (item.own && drawing)
                recorder.Start(kBoundsKindAccidental);
            KeyDrawBounds box;
            float edge = DrawKeyAccidental(alteration, where.measureOriginX + columnOrigin, dx, item.y + dy, -1,
                                           measureOnly, set, key, &record, percent, &box);
            leftSoFar = std::min(leftSoFar, edge - where.measureOriginX);
            if (item.own) {
                if (drawing)
                    recorder.Stop(true);
                rects[item.noteIndex] = box.rect;
                OfferAccidentalHandle(owner, note, where.measureOriginX + columnOrigin + dx, item.y + dy, box);
            }
        } else {
            // A hand-moved accidental is placed from the entry's own x, not from a column, and
            // follows a notehead that a second pushes to the other side of the stem. Its edge does
            // not enter leftSoFar.
            float x = static_cast<float>(where.measureOriginX + owner.xpos);
            bool up = (owner.ef & EntryFlag::StemUp) != 0;
            if (up && (note.flags & NoteFlag::SecondSecond))
                x += where.noteheadWidth;
            else if (!up && (note.flags & NoteFlag::SecondFirst))
                x -= where.noteheadWidth;
            // A resized notehead on the normal side of an up-stem (or left of a down-stem) keeps its right edge.
            const bool normalSide = up ? !(note.flags & NoteFlag::SecondSecond) : (note.flags & NoteFlag::SecondFirst);
            // With a notehead width and advance of 30 and a size of 50 percent, x moves right by
            // 30 - 15 = 15.
            if (head.resizePercent > 0 && normalSide)
                x += where.noteheadWidth -
                     std::round(MusicCharAdvance(GetMusicCharacters()[symQuartHead]) * headPercent);
            x += head.horizPos;
            KeyDrawBounds box;
            DrawKeyAccidental(alteration, x + dx, 0, item.y + dy, 0, !drawing, set, key, &record, percent, &box);
            OfferAccidentalHandle(owner, note, x + dx, item.y + dy, box);
        }
        if (drawing && percent != 1.0f)
            g.SetFontScale(savedScale, false);
        if (highlighted)
            SetDrawColor(savedColor);
    }
    if (drawing)
        SetCurrentFontOrDefault(savedFont);
    return MulDivRound(leftSoFar, 1, 1);
}
