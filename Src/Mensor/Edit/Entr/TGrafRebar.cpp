/*
 * Rewrites the durations of a graph so that notes and rests fall into the pieces a time signature
 * asks for. RebarFrame takes voice 2 out, runs RebarVoice on both voices and merges them again.
 * RebarVoice repeats VoiceRebar passes until the shape of the voice no longer changes. A pass
 * walks the entries by index, collapses tuplets of rests through CollapseRestTuplet, and gives
 * other entries to Group, which joins a run and cuts its total into the lengths the duration
 * splitter returns. Indexes and elapsed times shift with each insertion or deletion, so times are
 * recalculated before the walk goes on.
 */
#include "Mensor/Edit/Entr/DurationSplitter.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr uint32_t kDetailBits = EntryFlag::AllDetails;
// Note details are left out here because Joins compares their content, while the other details bar
// an entry from joining by their mere presence.
constexpr uint32_t kDetailBitsBesideNoteDetails = kDetailBits & ~EntryFlag::NoteDetails;
// Pins the combined mask, so a changed bit in the detail flags stops the build.
static_assert(kDetailBits == 0x007A54C0);
// A rest that rebarring may combine; with the other mark, a filler rest of a voice edit.
constexpr uint16_t kCombinableRest = ExtraFlag::FillerB;
constexpr uint16_t kRebarFillerMarks = ExtraFlag::FillerA | ExtraFlag::FillerB;
// The second-flag bits a new piece takes from the entry it was split from.
constexpr uint16_t kPieceExtraBits = 0x0800 | 0x0400 | ExtraFlag::FillerB | ExtraFlag::FillerA;
// Passes over a voice stop changing the graph after a few; the bound guards against a splitter that never settles.
constexpr int kMostPasses = 64;

bool HasAttachments(const TENTRY& e) {
    return (e.ef & kDetailBits) != 0 || (e.xef & ExtraFlag::SmartShapes) != 0;
}

// Both marks must be set; FillerB alone means a combinable rest, not a filler.
bool IsFiller(const TENTRY& e) {
    return (e.xef & kRebarFillerMarks) == kRebarFillerMarks;
}

int NoteCountOf(const TENTRY& e) {
    // The count serves as the bound for loops over notes, so a stored value outside the array's
    // range is clamped here.
    return std::clamp<int>(e.numNotes, 0, kMaxEntryNotes);
}

// The incidents of a tag attached to the entry, each as its words.
using Incident = std::array<int16_t, kDetailInciSize / 2>;
std::vector<Incident> EntryIncidents(int16_t tag, int32_t entry) {
    std::vector<Incident> incidents;
    // An entry without a number has nothing stored under it and counts as having no incidents.
    if (entry == 0)
        return incidents;
    const int n = CountEntryDetailIncis(tag, entry);
    incidents.resize(static_cast<size_t>(std::max(n, 0)));
    // An incident that fails to load stays in the list as zero words, so the number of incidents
    // still takes part in the comparison.
    for (int i = 0; i < n; ++i)
        if (!LoadEntryDetailInci(tag, entry, static_cast<int16_t>(i), incidents[static_cast<size_t>(i)].data()))
            incidents[static_cast<size_t>(i)] = {};
    return incidents;
}

// Every item of b taken out of a: equal when each was found and none is left.
template <class T, class Same> bool SameItems(std::vector<T> a, const std::vector<T>& b, Same same) {
    // Order does not matter but repeats do: for a = {1, 1, 2} and b = {1, 2, 2}, the second 2
    // finds no partner and the lists differ. The list a is a copy because it is used up.
    for (const T& item : b) {
        auto found = std::find_if(a.begin(), a.end(), [&](const T& x) { return same(x, item); });
        if (found == a.end())
            return false;
        a.erase(found);
    }
    return a.empty();
}

bool SameIncidents(int16_t tag, const TENTRY& a, const TENTRY& b) {
    return SameItems(EntryIncidents(tag, a.entnum), EntryIncidents(tag, b.entnum),
                     [](const Incident& x, const Incident& y) { return x == y; });
}

// A note's tone code with the font triple of its notehead alteration.
struct NoteAlterWithTcd {
    int16_t tcd = 0;
    MENSORFONT font;
};

// Alterations are stored by note ID, which two entries need not share, so each is paired with its
// tone code for comparing. Notes without an alteration add nothing to the list.
std::vector<NoteAlterWithTcd> NoteAlterationsOf(const TENTRY& e) {
    std::vector<NoteAlterWithTcd> items;
    for (int n = 0; n < NoteCountOf(e); ++n) {
        const int16_t id = static_cast<int16_t>(e.notes[n].GetNoteID());
        if (e.entnum == 0 || !NoteAlterExists(e.entnum, id))
            continue;
        NOTEALTER alteration(e.entnum, id);
        items.push_back({e.notes[n].tcd, alteration.GetFontAtWord5()});
    }
    return items;
}

// The shape of a voice that decides whether a pass changed it.
struct EntryShape {
    bool note;
    int16_t dura;
    int16_t notes;
    bool operator==(const EntryShape&) const = default;
};
// Ties, pitches and positions are not part of the shape, so a pass that changes only those counts
// as having changed nothing.
std::vector<EntryShape> ShapeOf(const TGRAF& g) {
    std::vector<EntryShape> shape;
    for (int i = 0; i < g.GetEntryCount(); ++i)
        shape.push_back({g.entries[i].IsNote(), g.entries[i].dura, g.entries[i].numNotes});
    return shape;
}

// Works on one voice in place and keeps references to the graph and the time signature, so both
// must outlive it. Pass may be called repeatedly; no state other than the graph carries over from
// one pass to the next.
class VoiceRebar {
public:
    VoiceRebar(TGRAF& graph, bool deleteRecords, int16_t frame, const TimeSig& timeSig, bool combineNotes,
               bool combineRuns, bool keepTupletDefs, const KeySigInfo* key, int16_t staff, int16_t measure,
               int32_t first, int32_t last, bool combineRests)
        : g(graph), deleteRecords(deleteRecords), frame(frame), ts(timeSig), combineNotes(combineNotes),
          combineRuns(combineRuns), keepTupletDefs(keepTupletDefs), key(key), staff(staff), measure(measure),
          first(first), last(last), combineRests(combineRests),
          percussion(staff != 0 && Subsystem<LayoutServices>().IsPercussionStaffAt(staff, measure)) {}

    void Pass() {
        // The start is kept from before any change, since recalculating elapsed times needs the
        // position of the first entry.
        const int32_t start = g.GetEntryCount() > 0 ? g.entries[0].elldur : 0;
        for (int i = 0; InReach(i);) {
            TENTRY& e = g.entries[i];
            if (e.HasTuplets()) {
                int32_t reference = 0;
                bool allRests = true, changed = false;
                // The call returns the last index the tuplet still occupies, so the walk resumes
                // behind it whether it collapsed or not.
                i = g.CollapseRestTuplet(frame, deleteRecords, keepTupletDefs, i, 0, reference, allRests, changed) + 1;
                if (changed)
                    g.CalcElapsedDurations(start);
                continue;
            }
            i = StartsGroup(e) ? Group(i, start) + 1 : i + 1;
        }
    }

private:
    // An entry that starts exactly at last is still in reach. The test is repeated at each step
    // because the entry count and the times change during a pass.
    bool InReach(int i) const { return i < g.GetEntryCount() && g.entries[i].IsValid() && g.entries[i].elldur <= last; }

    bool StartsGroup(const TENTRY& e) const {
        // Grace notes take no time and entries inside tuplets keep their written values.
        if (e.elldur < first || e.IsGrace() || (e.xef & ExtraFlag::InTuplet) || e.actdur <= 0)
            return false;
        // With combineNotes set, rests may start a group too, to be split even if they may not be
        // joined. The FillerB mark admits a rest when both options are off; a full filler carries
        // that bit as well and can be split, although Joins never adds one to a group.
        return combineNotes || (e.IsRest() && combineRests) || (e.xef & kCombinableRest);
    }

    // Note details and rest state are compared with the first entry of the group, pitches and ties
    // with the entry just before, because a tie runs from neighbour to neighbour.
    bool Joins(const TENTRY& group, const TENTRY& previous, const TENTRY& e) const {
        if (!e.IsValid() || e.elldur > last || IsFiller(e) || e.IsGrace() || (e.xef & ExtraFlag::InTuplet) ||
            (e.ef & kDetailBitsBesideNoteDetails) || (e.xef & ExtraFlag::SmartShapes))
            return false;
        // Equal alterations, note codes and string data may be merged, but an accidental
        // alteration or an entry size on the joining entry keeps it apart even if the group has
        // the same.
        if ((e.ef & EntryFlag::NoteDetails) &&
            (!SameNoteAlterations(group, e) || EntryDetailInciExists(DetailTag::AcciAlter, e.entnum, 0) ||
             EntryDetailInciExists(DetailTag::EntrySize, e.entnum, 0) || !SameNoteCodes(group, e) ||
             !SameTablatureData(group, e)))
            return false;
        if (group.IsRest())
            return e.IsRest() && (combineRests || (e.xef & kCombinableRest));
        if (!e.IsNote() || NoteCountOf(e) != NoteCountOf(previous))
            return false;
        // Notes are compared by index and every one must be tied on: a two-note chord with only
        // its lower note tied does not join the same chord after it.
        for (int n = 0; n < NoteCountOf(e); ++n)
            if (Pitch(e, n) != Pitch(previous, n) || !(previous.notes[n].flags & NoteFlag::TiedNext))
                return false;
        return true;
    }

    // The pitch the note shows in its key (a respelled note as respelled), so that two spellings of one stored
    // code, or one spelling stored two ways, compare as the reader sees them. A percussion note is an instrument:
    // its stored code is the note, whatever the key.
    int16_t Pitch(const TENTRY& e, int n) const {
        if (percussion)
            return e.notes[n].tcd;
        return Subsystem<LayoutServices>().GetEffectiveToneCode(e.notes[n].tcd, e.notes[n].flags, e, key, staff,
                                                                measure);
    }

    // Combines and splits the group that starts at i; the index of its last piece.
    int Group(int i, int32_t start) {
        // The group is the half-open range from i to end, and total is the real time still to be
        // placed. Without combineRuns the group stays a single entry that can only be split.
        int end = i + 1;
        int32_t total = g.entries[i].actdur;
        if (combineRuns)
            for (; InReach(end) && Joins(g.entries[i], g.entries[end - 1], g.entries[end]); ++end) {
                total += g.entries[end].actdur;
                // A group that starts no tie keeps none coming into its joined notes.
                if (g.entries[i].IsNote() && !(g.entries[i].notes[0].flags & NoteFlag::TiedPrevious))
                    for (int n = 0; n < NoteCountOf(g.entries[end]); ++n)
                        g.entries[end].notes[n].flags &= ~NoteFlag::TiedPrevious;
            }
        const bool rests = g.entries[i].IsRest();
        DurationSplitterServices& splitter = Subsystem<DurationSplitterServices>();
        // The rest option applies only to rests in a time signature that is not compound;
        // everything else uses the rebar option.
        const uint8_t option = !rests || ts.IsCompound() ? splitter.GetRebarOption() : splitter.GetRestOption();
        int current = i;
        for (;;) {
            TENTRY& piece = g.entries[current];
            // Each round asks for the next piece of the remainder. If 3072 is left and the answer
            // is 1024, the current entry takes 1024 and 2048 goes on to the next; if the answer is
            // then 2048, the whole remainder fits and the loop ends below.
            const int32_t length = splitter.SplitDurationPiece(piece.elldur, total, ts, rests, option);
            if (length > 0 && length < total) {
                piece.dura = static_cast<int16_t>(length);
                piece.actdur = length;
                total -= length;
                const int32_t next = piece.elldur + length;
                // Joined entries are used up for the later pieces before a new one is inserted, so
                // their entry numbers live on.
                if (current + 1 < end) {
                    TENTRY& following = g.entries[current + 1];
                    following.elldur = next;
                    // The following entry takes the whole remainder for now and is cut down in the
                    // next round. Its notated value is capped at the longest legal one, while
                    // actdur keeps the true length.
                    following.actdur = total;
                    following.dura = static_cast<int16_t>(std::min(total, MAX_LEGAL_DUR));
                    SetTieFlags(&g.entries[current], true, &following);
                } else if (!InsertPiece(current, next, total)) {
                    return current;
                } else {
                    // The inserted piece belongs to the group, so its end moves along with it.
                    ++end;
                    g.CalcElapsedDurations(start);
                }
                ++current;
                continue;
            }
            if (length <= 0 || length > total)
                return end - 1;
            // One legal duration: the group's entry takes it and the ties out of the last joined entry.
            if (end - current > 1 && piece.IsNote()) {
                // The outgoing ties must be read before the loop below deletes the entry that
                // holds them. The incoming ties of the piece are left alone.
                const TENTRY& lastJoined = g.entries[end - 1];
                for (int n = 0; n < NoteCountOf(piece); ++n)
                    piece.notes[n].flags =
                        (piece.notes[n].flags & ~NoteFlag::TiedNext) | (lastJoined.notes[n].flags & NoteFlag::TiedNext);
            }
            // Deleting from the back keeps the lower indexes valid.
            for (int k = end - 1; k > current; --k)
                g.DeleteEntry(k, deleteRecords, deleteRecords, true);
            g.entries[current].dura = static_cast<int16_t>(total);
            g.entries[current].actdur = total;
            g.CalcElapsedDurations(start);
            return current;
        }
    }

    // A new piece after the entry at index, from position over length; false when the graph cannot grow.
    bool InsertPiece(int index, int32_t position, int32_t length) {
        const TENTRY& from = g.entries[index];
        TENTRY piece = from;
        // The piece has no record of its own yet; origin names the entry it was cut from.
        piece.entnum = 0;
        piece.origin = from.entnum;
        // The flags are rebuilt rather than copied, so details, tuplet start and voice flags stay
        // with the first piece only.
        piece.ef = EntryFlag::Valid | (from.ef & (EntryFlag::Hidden | EntryFlag::Note));
        piece.xef = static_cast<uint16_t>(from.xef & kPieceExtraBits);
        piece.elldur = position;
        piece.dura = static_cast<int16_t>(std::min(length, MAX_LEGAL_DUR));
        piece.actdur = length;
        piece.tablature.Free();
        piece.noteOrigins.Free();
        piece.tablaturePositions.Free();
        if (from.IsNote()) {
            for (int n = 0; n < NoteCountOf(piece); ++n) {
                // The copied flags still hold the outgoing tie of the original, which thus moves
                // to the new last piece; the source is tied to the piece only after the insertion.
                piece.notes[n].flags |= NoteFlag::TiedPrevious;
                piece.storedNotes[n] = piece.notes[n];
            }
        } else {
            piece.ef |= EntryFlag::FloatingRest;
            piece.ReserveNotes(0);
        }
        TENTRY* inserted = g.InsertEntryCopy(index + 1, piece);
        if (!inserted)
            return false;
        if (piece.origin != 0)
            g.hasOrigins = 1;
        if (g.entries[index].IsNote())
            SetTieFlags(&g.entries[index], true, nullptr);
        return true;
    }

    TGRAF& g;
    bool deleteRecords;
    int16_t frame;
    const TimeSig& ts;
    bool combineNotes, combineRuns, keepTupletDefs;
    const KeySigInfo* key;
    int16_t staff, measure;
    int32_t first, last;
    bool combineRests;
    bool percussion;
};

} // namespace

bool SameNoteCodes(const TENTRY& a, const TENTRY& b) {
    return SameIncidents(DetailTag::NoteCode, a, b);
}

bool SameTablatureData(const TENTRY& a, const TENTRY& b) {
    return SameIncidents(DetailTag::StringAssign, a, b);
}

bool SameNoteAlterations(const TENTRY& a, const TENTRY& b) {
    return SameItems(NoteAlterationsOf(a), NoteAlterationsOf(b),
                     [](const NoteAlterWithTcd& x, const NoteAlterWithTcd& y) {
                         return x.tcd == y.tcd && x.font.font == y.font.font && x.font.size == y.font.size &&
                                x.font.efx == y.font.efx;
                     });
}

bool FrameHasNoteEntry(const TGRAF& graph) {
    for (int i = 0; i < graph.GetEntryCount(); ++i)
        if (graph.entries[i].IsValid() && graph.entries[i].IsNote())
            return true;
    return false;
}

void RebarVoice(TGRAF& graph, bool deleteRecords, int16_t frame, const TimeSig& timeSig, bool combineNotes,
                bool combineRuns, bool keepTupletDefs, const KeySigInfo* key, int16_t staff, int16_t measure,
                int32_t first, int32_t last, bool combineRests) {
    VoiceRebar rebar(graph, deleteRecords, frame, timeSig, combineNotes, combineRuns, keepTupletDefs, key, staff,
                     measure, first, last, combineRests);
    // A voice that needs no change costs one pass; otherwise the last pass only confirms that the
    // shape has settled.
    for (int pass = 0; pass < kMostPasses; ++pass) {
        const std::vector<EntryShape> before = ShapeOf(graph);
        rebar.Pass();
        if (ShapeOf(graph) == before)
            break;
    }
}

// Turns a tuplet that holds only rests, or only one entry, into one plain entry of the tuplet's
// real length. Three rests of 512 with symbolic length 1536 and reference length 1024 become one
// rest of 1024. Returns the last index the tuplet occupies afterwards, which is start when it
// collapsed or could not be loaded. The definition argument picks one of the tuplets that begin at
// the entry, and the recursion moves to the next for a nested one.
int TGRAF::CollapseRestTuplet(int16_t /*frame*/, bool deleteRecords, bool keepTupletDefs, int start, int definition,
                              int32_t& referenceLength, bool& allRests, bool& changed) {
    TENTRY* head = GetEntry(start);
    if (!head || head->entnum == 0)
        return start;
    int16_t order[kMaxEntryTuplets];
    const int defs = GetEntryTupletOrder(head->entnum, order, kMaxEntryTuplets);
    TupletDef def;
    if (definition >= defs || !def.Load(head->entnum, order[definition]))
        return start;
    const int32_t symbolic = def.SymbolicLength();
    referenceLength = def.ReferenceLength();
    int32_t sum = 0;
    int k = start;
    while (k < GetEntryCount() && entries[k].IsValid() && sum < symbolic) {
        TENTRY& e = entries[k];
        // The first entry can start several tuplets, so there only definitions after the current
        // one are nested; on later entries any tuplet is.
        const bool nested = k == start ? definition + 1 < defs : e.HasTuplets();
        if (nested) {
            int32_t inner = 0;
            k = CollapseRestTuplet(0, deleteRecords, keepTupletDefs, k, k == start ? definition + 1 : 0, inner,
                                   allRests, changed) +
                1;
            // In the outer tuplet a nested one counts with its reference length, not with the sum
            // of its members.
            sum += inner;
            continue;
        }
        sum += e.dura;
        // The flag is shared with the nested calls, so a note in an inner tuplet also keeps the
        // outer one from collapsing. TupletStart is exempt, as the tuplet itself sets it.
        if (allRests && (e.IsNote() || e.IsGrace() || (e.ef & (kDetailBits & ~EntryFlag::TupletStart)) ||
                         (e.xef & ExtraFlag::SmartShapes)))
            allRests = false;
        ++k;
    }
    const int lastIndex = k - 1;
    // The members must fill the symbolic length exactly; a tuplet that is short or overfull is
    // stepped over unchanged.
    if ((!allRests && lastIndex != start) || sum != symbolic)
        return lastIndex;
    TENTRY& e = entries[start];
    // Measured from the elapsed times before the other members are deleted.
    const int32_t real = entries[lastIndex].elldur + entries[lastIndex].actdur - e.elldur;
    e.dura = static_cast<int16_t>(std::min(referenceLength, MAX_LEGAL_DUR));
    e.actdur = real;
    // In this branch the one definition is deleted and the flag survives while others remain. The
    // other branch drops the flag and leaves the stored definitions untouched.
    if (keepTupletDefs) {
        TupletDef::Delete(e.entnum, order[definition]);
        if (TupletDef::Count(e.entnum) == 0)
            e.ef &= ~EntryFlag::TupletStart;
    } else {
        e.ef &= ~EntryFlag::TupletStart;
    }
    for (int i = lastIndex; i > start; --i)
        DeleteEntry(i, deleteRecords, deleteRecords, true);
    changed = true;
    return start;
}

// First removes voice-2 runs made only of rests, then empties the whole graph if nothing but rests
// without attachments is left. With fillersOnly set, a rest counts as removable only when it
// carries both filler marks.
void TGRAF::RemoveEmptyVoice2(bool deleteRecords, bool fillersOnly) {
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i) {
        if (!entries[i].IsVoice2Launch())
            continue;
        int end = i + 1;
        bool onlyRests = true;
        for (; end < GetEntryCount() && entries[end].IsValid() && entries[end].IsVoice2(); ++end)
            onlyRests = onlyRests && entries[end].IsRest() && (!fillersOnly || IsFiller(entries[end]));
        if (end == i + 1 || onlyRests) {
            for (int k = end - 1; k > i; --k)
                DeleteEntry(k, deleteRecords, deleteRecords, false);
            // With its run gone, the entry must not announce a voice 2 any more.
            entries[i].ef &= ~EntryFlag::Voice2Launch;
        }
    }
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i) {
        const TENTRY& e = entries[i];
        if (e.IsNote() || e.IsGrace() || HasAttachments(e) || (fillersOnly && !IsFiller(e)))
            return;
    }
    for (int i = GetEntryCount() - 1; i >= 0; --i)
        DeleteEntry(i, deleteRecords, deleteRecords, false);
}

void TGRAF::RebarFrame(bool deleteRecords, int16_t frame, const TimeSig& timeSig, bool combineNotes, bool combineRuns,
                       bool keepTupletDefs, const KeySigInfo* key, int16_t staff, int16_t measure, int32_t first,
                       int32_t last, bool combineRests, bool mergeVoice2NoFill) {
    TGRAF voice2;
    ExtractVoice2(voice2, GetEntryCount() > 0 ? entries[0].elldur : 0);
    RebarVoice(*this, deleteRecords, frame, timeSig, combineNotes, combineRuns, keepTupletDefs, key, staff, measure,
               first, last, combineRests);
    if (voice2.GetEntryCount() > 0) {
        // Closes the gaps between the voice-2 entries, so that they form one unbroken run for
        // grouping.
        voice2.FillGapsWithRests();
        RebarVoice(voice2, deleteRecords, frame, timeSig, combineNotes, combineRuns, keepTupletDefs, key, staff,
                   measure, first, last, combineRests);
        // Pieces cut from a filler keep both marks, so they are found and removed here too.
        voice2.RemoveFillerRests();
        MergeVoice2(voice2, 0, mergeVoice2NoFill);
    }
    if (combineRuns)
        RemoveEmptyVoice2(deleteRecords, !combineRests);
}
