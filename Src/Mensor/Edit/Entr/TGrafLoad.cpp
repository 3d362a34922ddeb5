#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/FrameRuns.h"
#include "Mensor/Edit/Entr/GraphEntries.h"
#include "Mensor/Edit/Entr/TGraf.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/RecordStoreEdits.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Undo/UndoState.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace {

constexpr int kMaxTupletLevels = kMaxEntryTuplets;
// The most entries a graph holds: its indexes and count are 16-bit, and the end marker comes after them.
constexpr int kMaxGraphEntries = INT16_MAX - 1;
constexpr int kStartEntries = 16;
constexpr int64_t kSubUnits = 64;

// A value in 1/64 MDUR rounded half away from zero to MDUR.
int32_t RoundSub(int64_t x) {
    return static_cast<int32_t>((x + (x < 0 ? -kSubUnits / 2 : kSubUnits / 2)) / kSubUnits);
}

// a x b / c rounded half away from zero; c is never 0 here.
int64_t MulDivNearest(int64_t a, int64_t b, int64_t c) {
    int64_t product = a * b;
    int64_t half = (c < 0 ? -c : c) / 2;
    bool negative = (product < 0) != (c < 0);
    int64_t magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -c : c);
    return negative ? -magnitude : magnitude;
}

using EntryBlock = SCVLIST<TENTRY>::Block;

// The entry blocks of graphs gone, kept for the graphs made next on the same thread: a graph made for each frame
// then allocates nothing. Plain data, so that a graph dropped after the thread's objects are gone still finds it.
// Blocks with room for a usual frame, not so large that they hold much memory idle.
constexpr int kPooledBlocks = 4;
constexpr int32_t kPooledBytesMin = kStartEntries * static_cast<int32_t>(sizeof(TENTRY));
constexpr int32_t kPooledBytesMax = 64 * static_cast<int32_t>(sizeof(TENTRY));
struct EntryBlockPool {
    EntryBlock blocks[kPooledBlocks];
    int count;
    bool closed;
};
thread_local EntryBlockPool entryBlockPool;

// Frees the pooled blocks when the thread ends; graphs dropped after that free their blocks themselves.
struct EntryBlockPoolCloser {
    EntryBlockPoolCloser() = default;
    EntryBlockPoolCloser(const EntryBlockPoolCloser&) = delete;
    EntryBlockPoolCloser& operator=(const EntryBlockPoolCloser&) = delete;
    ~EntryBlockPoolCloser() {
        EntryBlockPool& pool = entryBlockPool;
        while (pool.count > 0)
            SCVLIST<TENTRY>::FreeBlock(pool.blocks[--pool.count]);
        pool.closed = true;
    }
};
thread_local EntryBlockPoolCloser entryBlockPoolCloser;

EntryBlock TakePooledEntryBlock() {
    EntryBlockPool& pool = entryBlockPool;
    return pool.count > 0 ? pool.blocks[--pool.count] : EntryBlock();
}

void PoolEntryBlock(EntryBlock block) {
    EntryBlockPool& pool = entryBlockPool;
    if (!block.data)
        return;
    if (pool.closed || pool.count == kPooledBlocks || block.capacity < kPooledBytesMin ||
        block.capacity > kPooledBytesMax) {
        SCVLIST<TENTRY>::FreeBlock(block);
        return;
    }
    // The closer is made with the first block pooled on the thread, so that it is destroyed at the thread's end.
    static_cast<void>(&entryBlockPoolCloser);
    pool.blocks[pool.count++] = block;
}

struct TupletLevel {
    TupletDef def;
    int32_t symbolic = 0;
    int32_t reference = 0;
    int64_t real = 0;
    int64_t notated = 0;
    int64_t elapsed = 0;
    int64_t start = 0;
    int32_t entry = 0;
    int16_t defIndex = 0;
    int16_t entryIndex = 0;
};

struct VoiceState {
    int64_t position = 0;
    TupletLevel stack[kMaxTupletLevels];
    int depth = 0;
};

TupletRec RecordOf(const TupletLevel& level, int endIndex) {
    TupletRec rec;
    rec.stoff = level.entryIndex;
    rec.enoff = static_cast<int16_t>(endIndex);
    rec.logInci = level.defIndex;
    rec.tupPeriod = RoundSub(level.real);
    rec.tpDef = level.def;
    return rec;
}

// The entry's tuplet definitions, outer first; a tuplet number of 0 is corrected to 1 and saved back, without
// an undo step when no edit is open. A definition without length is skipped: it cannot scale time.
int LoadEntryTuplets(int32_t entry, TupletDef* defs, int16_t* indexes, int room) {
    int n = 0;
    int16_t count = 0;
    for (int i = 0; n < room; ++i) {
        TupletDef def;
        if (!def.Load(entry, i, &count))
            break;
        if (def.tupNum == 0) {
            def.tupNum = 1;
            int32_t saved = UndoRecordingState;
            if (GetEditTransactionDepth() == 0)
                UndoRecordingState = kUndoRecordingOff;
            def.Save(entry, i);
            UndoRecordingState = saved;
        }
        if (def.SymbolicLength() <= 0 || def.ReferenceLength() <= 0)
            continue;
        defs[n] = def;
        indexes[n] = static_cast<int16_t>(i);
        ++n;
    }
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && IsLargerTuplet(defs[j], defs[j - 1]); --j) {
            std::swap(defs[j], defs[j - 1]);
            std::swap(indexes[j], indexes[j - 1]);
        }
    return n;
}

int CompareTuplets(const void* pa, const void* pb) {
    const TupletRec& a = *static_cast<const TupletRec*>(pa);
    const TupletRec& b = *static_cast<const TupletRec*>(pb);
    if (a.stoff != b.stoff)
        return a.stoff < b.stoff ? -1 : 1;
    if (a.tpDef.ReferenceLength() != b.tpDef.ReferenceLength())
        return a.tpDef.ReferenceLength() > b.tpDef.ReferenceLength() ? -1 : 1;
    if (a.tpDef.SymbolicLength() != b.tpDef.SymbolicLength())
        return a.tpDef.SymbolicLength() > b.tpDef.SymbolicLength() ? -1 : 1;
    return 0;
}

// Elapsed positions of entries without tuplets, one entry after another: every entry takes its notated duration,
// grace notes none.
class PlainElapsed {
public:
    explicit PlainElapsed(int32_t start) : position{start, start} {}
    // False, with the entry left as it was, at an entry that starts a tuplet.
    bool Step(TENTRY& entry) {
        // Most entries are voice-1 entries of their own length that start no tuplet: one test passes them on.
        constexpr uint32_t kNotPlain =
            EntryFlag::TupletStart | EntryFlag::Voice2 | EntryFlag::Voice2Launch | EntryFlag::Grace;
        int voice = 0;
        if (entry.ef & kNotPlain) {
            if (entry.HasTuplets() && entry.entnum != 0)
                return false;
            voice = entry.IsVoice2() ? 1 : 0;
            if (voice == 0 && entry.IsVoice2Launch())
                position[1] = position[0];
            if (entry.IsGrace()) {
                entry.elldur = static_cast<int32_t>(position[voice]);
                entry.actdur = 0;
                return true;
            }
        }
        entry.elldur = static_cast<int32_t>(position[voice]);
        position[voice] += entry.dura;
        entry.actdur = entry.dura;
        entry.xef &= static_cast<uint16_t>(~ExtraFlag::InTuplet);
        return true;
    }

private:
    int64_t position[2];
};

// Elapsed positions of a graph without tuplets. False, with the work left half done, at the first entry that
// starts a tuplet.
bool CalcElapsedWithoutTuplets(std::span<TENTRY> entries, int32_t start) {
    PlainElapsed elapsed(start);
    for (TENTRY& entry : entries)
        if (!elapsed.Step(entry))
            return false;
    return true;
}

// A run longer than this is not numbered in a row as a frame's usually is: its room is not asked for at once.
constexpr int32_t kRunRoomHint = 64;

} // namespace

LTGRAF::LTGRAF() {
    // A block of a graph gone, or room for a usual frame at once: the first load then needs no larger block.
    if (!entries.AdoptBlock(TakePooledEntryBlock()))
        entries.Reserve(kStartEntries, true);
    // The end marker, made in the room just taken.
    entries.Emplace();
}

LTGRAF::~LTGRAF() {
    for (int i = 0; i < temporaryEntries.GetSize(); ++i) {
        int32_t number = temporaryEntries[i];
        TupletDef::DeleteAll(number);
        ::DeleteEntry(number);
    }
    PoolEntryBlock(entries.TakeBlock());
}

bool TGRAF::SetEntryCount(int n) {
    if (n < 0 || n > kMaxGraphEntries)
        return false;
    int old = entries.GetSize();
    if (!entries.SetSize(n + 1, false))
        return false;
    if (n + 1 <= old)
        entries[n].Clear();
    return true;
}

int16_t TGRAF::AppendEntries(int n) {
    int16_t first = GetEntryCount();
    if (n < 0 || !SetEntryCount(first + n))
        return kCannotGrow;
    return first;
}

int32_t TGRAF::GetDuration() const {
    int32_t duration = 0;
    for (const TENTRY& entry : ValidEntriesOf(*this))
        duration = std::max(duration, entry.elldur + entry.actdur);
    return duration;
}

bool TGRAF::EntryHasNote(int index, int16_t noteId) const {
    const TENTRY* entry = GetEntry(index);
    if (!entry)
        return false;
    if (entry->IsNote() && entry->HasNote(noteId))
        return true;
    constexpr uint32_t kContinuing = EntryFlag::Valid | EntryFlag::Note | EntryFlag::Voice2;
    const TENTRY* next = GetEntry(index + 1);
    return entry->IsVoice2Launch() && next && (next->ef & kContinuing) == kContinuing && next->HasNote(noteId);
}

int16_t TGRAF::LayerFrame(int16_t staff, int16_t measure, int layer) {
    // A holder that is not stored reads as one without frames.
    return GFHOLD(staff, measure).GetFrame(layer);
}

namespace {

// A graph emptied for a load, its end marker too, gets the marker back when the load ends however it ends (a load
// that reads entries makes it after them).
class LoadEnd {
public:
    explicit LoadEnd(TGRAF& loading) : graph(loading) {}
    LoadEnd(const LoadEnd&) = delete;
    LoadEnd& operator=(const LoadEnd&) = delete;
    ~LoadEnd() {
        // The emptied list keeps its block, so that the marker needs no memory.
        if (graph.entries.GetSize() == 0)
            static_cast<void>(SCV_CHECK(graph.SetEntryCount(0)));
    }

private:
    TGRAF& graph;
};

} // namespace

void TGRAF::StartLoad() {
    entries.ClearKeepingBlock();
    if (tuplets.GetSize() != 0)
        tuplets.SetSize(0, false);
    loaded = FrameLoadState();
}

int16_t TGRAF::LoadFrame(int16_t staff, int16_t measure, int layer, bool loadMirrors, GFHOLD* holder, bool percussion,
                         bool reapplyKey, const KeySigInfo* key) {
    StartLoad();
    LoadEnd end(*this);
    // A frame of one run, known from a look at its holder and record since which nothing changed, is loaded
    // without reading them again.
    int16_t frame = 0;
    int32_t first = 0;
    int32_t last = 0;
    bool mirror = false;
    // The run found known stays known while the load changes no record.
    bool stillKnown = false;
    if (!holder && FindKnownOnlyRun(staff, measure, layer, &frame, &first, &last)) {
        uint64_t edits = GetRecordStoreEdits();
        if (!LoadOnlyRun(first, last, percussion, reapplyKey, key))
            frame = 0;
        stillKnown = GetRecordStoreEdits() == edits;
        if (frame != 0)
            UpdatePendingAccidentals(staff, measure, key);
    } else {
        // A holder that is not stored reads as one without frames.
        GFHOLD stored(staff, measure);
        if (holder)
            *holder = stored;
        mirror = stored.IsMirror();
        if (mirror && !loadMirrors)
            return 0;
        frame = stored.GetFrame(layer);
        if (frame != 0 && !LoadFrameEntries(staff, measure, frame, false, percussion, reapplyKey, key))
            frame = 0;
    }
    if (frame == 0) {
        loaded = FrameLoadState();
        return 0;
    }
    if (loaded.first != 0 && !mirror) {
        if (!stillKnown)
            NoteOnlyRun(staff, measure, layer, frame, loaded.first, loaded.last);
        loaded.place = FramePlace::Now(staff, measure, layer);
    }
    return frame;
}

bool TGRAF::LoadFrameNumber(int16_t staff, int16_t measure, int16_t frame, bool percussion, bool reapplyKey,
                            const KeySigInfo* key) {
    StartLoad();
    LoadEnd end(*this);
    return frame != 0 && LoadFrameEntries(staff, measure, frame, false, percussion, reapplyKey, key);
}

bool TGRAF::LoadLayer(int16_t staff, int16_t measure, int layer) {
    StartLoad();
    LoadEnd end(*this);
    int16_t frame = LayerFrame(staff, measure, layer);
    return frame != 0 && LoadFrameEntries(staff, measure, frame, false, false, true, nullptr);
}

bool TGRAF::LoadLayerRaw(int16_t staff, int16_t measure, int layer) {
    StartLoad();
    LoadEnd end(*this);
    int16_t frame = LayerFrame(staff, measure, layer);
    return frame != 0 && LoadFrameEntries(staff, measure, frame, true, false, true, nullptr);
}

bool TGRAF::LoadFrameEntries(int16_t staff, int16_t measure, int16_t frame, bool raw, bool percussion, bool reapplyKey,
                             const KeySigInfo* key) {
    FRAMEREC first;
    int16_t count = 0;
    if (!first.Load(frame, 0, &count) || !LoadFrameIncidents(frame, first, count, raw, percussion, reapplyKey, key))
        return false;
    if (!raw)
        UpdatePendingAccidentals(staff, measure, key);
    return true;
}

void TGRAF::UpdatePendingAccidentals(int16_t staff, int16_t measure, const KeySigInfo* key) {
    if (!loaded.accidentalsPending)
        return;
    loaded.accidentalsPending = false;
    Subsystem<LayoutServices>().UpdateAccidentalFlags(*this, staff, measure, key);
}

namespace {

// The walk along a frame's entry chain that appends the entries of its runs to a graph, run after run. Loaded into
// an empty graph, the leading valid entries take their positions (while no tuplet comes) and their key respelling
// as they come; otherwise the whole graph takes them when the walk ends.
class ChainLoad {
public:
    ChainLoad(TGRAF& loading, int32_t start, bool raw, bool percussion, bool reapplyKey)
        : graph(loading), start(start), at(loading.GetEntryCount()), raw(raw), percussion(percussion),
          reapplyKey(reapplyKey), stepping(at == 0 && !raw), elapsed(start) {
        // A damaged chain may loop: no walk takes more steps than the store holds entries.
        budget = cursor.StoreCount();
        // The end marker is made anew after the entries.
        graph.entries.TruncateKeepingBlock(at);
    }
    ChainLoad(const ChainLoad&) = delete;
    ChainLoad& operator=(const ChainLoad&) = delete;

    // Appends the entries of the run from first to last, none when its last entry is not stored; false, with the
    // graph emptied, when it cannot grow.
    bool Run(int32_t first, int32_t last);
    // The end marker after the entries, then what the whole graph takes; false, with the graph emptied, when it
    // cannot grow.
    bool End(const KeySigInfo* key);

private:
    TGRAF& graph;
    StoredEntryCursor cursor;
    int32_t budget = 0;
    const int32_t start;
    const int at;
    const bool raw;
    const bool percussion;
    const bool reapplyKey;
    bool stepping;
    bool plain = true;
    bool idsSettled = true;
    PlainElapsed elapsed;
};

bool ChainLoad::Run(int32_t first, int32_t last) {
    if (last == 0 || !cursor.Find(last))
        return true;
    // The graph makes room for the run's entries, mostly numbered in a row, at once. They are not asked for ahead:
    // a walk along entries numbered in a row finds each in the slot after the one before (FindNext) and reads on
    // without waiting, which costs less than asking.
    SCVLIST<TENTRY>& entries = graph.entries;
    if (first > 0 && last >= first && last - first < kRunRoomHint)
        entries.Reserve(entries.GetSize() + (last - first) + 2);
    // The walk's state is kept at hand while the entries are written, and stored back after the run.
    int32_t steps = budget;
    bool step = stepping, allPlain = plain, allSettled = idsSettled;
    PlainElapsed positions = elapsed;
    bool grown = true;
    int32_t number = first;
    for (const ScvEntry* stored = cursor.Find(number); stored && steps-- > 0;) {
        TENTRY* entry = entries.GetSize() < kMaxGraphEntries ? entries.Emplace() : nullptr;
        if (!entry) {
            grown = false;
            break;
        }
        bool settled = entry->FillFromStored(number, *stored);
        if (entry->xef & ExtraFlag::RecomputeAccidentals) {
            entry->xef &= static_cast<uint16_t>(~ExtraFlag::RecomputeAccidentals);
            graph.loaded.accidentalsPending = true;
        }
        // Percussion notes keep the order of their map; plain notes are put in pitch order once.
        if (!percussion && !(entry->xef & ExtraFlag::PlainOrder))
            entry->SortNotes();
        if (!settled)
            entry->AssignNoteIds(false);
        allSettled = allSettled && settled && entry->numNotes == stored->count;
        if (step && !entry->IsValid())
            step = false;
        if (step) {
            allPlain = allPlain && positions.Step(*entry);
            if (reapplyKey)
                entry->ApplyKeyRespelling();
        }
        if (number == last || stored->next == 0)
            break;
        const int32_t previous = number;
        number = stored->next;
        stored = cursor.FindNext(stored, previous, number);
    }
    budget = steps;
    stepping = step;
    plain = allPlain;
    idsSettled = allSettled;
    elapsed = positions;
    if (!grown)
        graph.SetEntryCount(0);
    return grown;
}

bool ChainLoad::End(const KeySigInfo* key) {
    if (!graph.entries.Emplace()) {
        graph.SetEntryCount(0);
        return false;
    }
    graph.loaded.idsSettled = graph.loaded.first != 0 && at == 0 && idsSettled;
    if (!raw) {
        if (at != 0 || !plain) {
            graph.CalcElapsedDurations(start);
        } else if (graph.tuplets.GetSize() != 0) {
            graph.tuplets.SetSize(0, false);
        }
        if (reapplyKey && at != 0)
            graph.ApplyKeyRespelling(key);
    }
    return true;
}

} // namespace

bool TGRAF::LoadFrameIncidents(int16_t frame, const FRAMEREC& first, int16_t count, bool raw, bool percussion,
                               bool reapplyKey, const KeySigInfo* key) {
    int16_t inci = 0;
    if (first.IsStart()) {
        if (count < 2)
            return false;
        inci = 1;
    }
    // A frame of one run and nothing else is what a save of the graph as loaded writes back.
    FRAMEREC onlyRun;
    onlyRun.first = first.first;
    onlyRun.last = first.last;
    loaded = FrameLoadState();
    if (count == 1 && onlyRun.IsRun() && std::memcmp(&onlyRun, &first, sizeof first) == 0) {
        loaded.first = first.first;
        loaded.last = first.last;
    }
    ChainLoad chain(*this, first.IsStart() ? first.first : 0, raw, percussion, reapplyKey);
    FRAMEREC incident = first;
    for (; inci < count; ++inci) {
        if ((inci != 0 && !incident.Load(frame, inci)) || incident.IsStart())
            continue;
        if (!chain.Run(incident.first, incident.last))
            return false;
    }
    return chain.End(key);
}

bool TGRAF::LoadOnlyRun(int32_t first, int32_t last, bool percussion, bool reapplyKey, const KeySigInfo* key) {
    // As LoadFrameIncidents loads a frame record of that run alone, without making the record.
    loaded = FrameLoadState();
    if (first != 0 && last != 0) {
        loaded.first = first;
        loaded.last = last;
    }
    ChainLoad chain(*this, 0, false, percussion, reapplyKey);
    return chain.Run(first, last) && chain.End(key);
}

void TGRAF::CalcElapsedFromFrameRec(const FRAMEREC& first) {
    CalcElapsedDurations(first.IsStart() ? first.first : 0);
}

void TGRAF::CalcElapsedForFrame(int16_t frame) {
    FRAMEREC first;
    first.Load(frame, 0);
    CalcElapsedFromFrameRec(first);
}

void TGRAF::CalcElapsedDurations(int32_t start) {
    tuplets.SetSize(0, false);
    // Every entry's values are worked out again below when a tuplet comes.
    if (CalcElapsedWithoutTuplets(ValidEntriesOf(*this), start))
        return;
    VoiceState voices[2];
    voices[0].position = voices[1].position = int64_t(start) * kSubUnits;
    int last = -1;
    // Filled for the entries that start tuplets; made once, not for every entry.
    TupletDef defs[kMaxTupletLevels];
    int16_t indexes[kMaxTupletLevels];
    for (int i = 0; i < entries.GetSize() && entries[i].IsValid(); ++i) {
        last = i;
        TENTRY& entry = entries[i];
        bool voice2 = entry.IsVoice2();
        if (!voice2 && entry.IsVoice2Launch()) {
            voices[1].position = voices[0].position;
            voices[1].depth = 0;
        }
        VoiceState& voice = voices[voice2 ? 1 : 0];
        entry.elldur = RoundSub(voice.position);

        int n = entry.HasTuplets() && entry.entnum != 0
                    ? LoadEntryTuplets(entry.entnum, defs, indexes,
                                       entry.IsGrace() ? kMaxTupletLevels : kMaxTupletLevels - voice.depth)
                    : 0;
        if (entry.IsGrace()) {
            entry.actdur = 0;
            for (int k = 0; k < n; ++k) {
                TupletLevel level;
                level.def = defs[k];
                level.real = int64_t(defs[k].ReferenceLength()) * kSubUnits;
                level.defIndex = indexes[k];
                level.entryIndex = static_cast<int16_t>(i);
                tuplets.Append(RecordOf(level, 0));
            }
            continue;
        }
        for (int k = 0; k < n; ++k) {
            TupletLevel& level = voice.stack[voice.depth];
            level = TupletLevel();
            level.def = defs[k];
            level.symbolic = defs[k].SymbolicLength();
            level.reference = defs[k].ReferenceLength();
            if (voice.depth == 0) {
                level.real = int64_t(level.reference) * kSubUnits;
            } else {
                const TupletLevel& outer = voice.stack[voice.depth - 1];
                level.real = MulDivNearest(outer.real, level.reference, outer.symbolic);
            }
            level.start = voice.position;
            level.entry = entry.entnum;
            level.defIndex = indexes[k];
            level.entryIndex = static_cast<int16_t>(i);
            ++voice.depth;
        }
        if (voice.depth == 0) {
            voice.position += int64_t(entry.dura) * kSubUnits;
            entry.actdur = entry.dura;
            entry.xef &= static_cast<uint16_t>(~ExtraFlag::InTuplet);
            continue;
        }
        TupletLevel& inner = voice.stack[voice.depth - 1];
        inner.notated += entry.dura;
        int64_t scaled = MulDivNearest(entry.dura, inner.real, inner.symbolic);
        for (int k = 0; k < voice.depth; ++k)
            voice.stack[k].elapsed += scaled;
        int64_t before = voice.position;
        voice.position += scaled;
        entry.xef |= ExtraFlag::InTuplet;
        entry.actdur = RoundSub(voice.position) - RoundSub(before);
        while (voice.depth > 0) {
            TupletLevel& level = voice.stack[voice.depth - 1];
            if (level.notated < level.symbolic && level.elapsed < level.real - 2)
                break;
            voice.position = level.start + level.real;
            entry.actdur = RoundSub(voice.position) - entry.elldur;
            if (voice.depth > 1)
                voice.stack[voice.depth - 2].notated += level.reference;
            tuplets.Append(RecordOf(level, i));
            --voice.depth;
        }
    }
    for (VoiceState& voice : voices)
        for (int k = voice.depth - 1; k >= 0; --k)
            tuplets.Append(RecordOf(voice.stack[k], last < 0 ? 0 : last));
    SortTuplets();
}

bool TGRAF::GetTuplet(int index, TupletRec& out) const {
    return tuplets.GetCopy(index, &out);
}

bool TGRAF::FindTupletCovering(int entryIndex, int& first) const {
    for (int i = 0; i < tuplets.GetSize(); ++i)
        if (tuplets[i].stoff <= entryIndex && entryIndex <= tuplets[i].enoff) {
            first = i;
            return true;
        }
    return false;
}

void TGRAF::SortTuplets() {
    tuplets.Sort(CompareTuplets);
}

int CopyTupletsStartingAt(const SCVLIST<TupletRec>& from, SCVLIST<TupletRec>& to, int entryIndex) {
    to.SetSize(0, false);
    for (int i = 0; i < from.GetSize(); ++i)
        if (from[i].stoff == entryIndex)
            to.Append(from[i]);
    return to.GetSize();
}
