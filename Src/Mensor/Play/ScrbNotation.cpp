#include "ScrbNotation.h"

#include "Mensor/Edit/Entr/DurationSplitter.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/KeySigInfo.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <bit>
#include <climits>

namespace {

NotationOptions notationOptions;

[[maybe_unused]] const bool notationResetRegistered = [] {
    RegisterGlobalReset([] { notationOptions = NotationOptions{}; }, ResetRound::Clear);
    return true;
}();

// A holder written for new notes shows the clef given, without a clef change, mirror or clef list.
constexpr uint16_t kClearedHolderFlags = HolderFlag::ClefChange | HolderFlag::Mirror | HolderFlag::ClefList;

// Written values are plain, dotted or double-dotted: at most three bits in one run.
constexpr int kMostValueBits = 3;

bool Legal(int32_t x, bool dots) {
    if (!legaldur(x, nullptr, dots))
        return false;
    return std::popcount(static_cast<uint32_t>(x)) <= kMostValueBits;
}

int32_t LowBit(int32_t x) {
    return x > 0 ? x & -x : 0;
}

int32_t Plain(int32_t x) {
    return x > 0 ? static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(std::min(x, MAX_LEGAL_DUR)))) : 0;
}

bool IsCompound(const TimeSig& ts) {
    return std::popcount(static_cast<uint32_t>(ts.beatDuration)) > 1;
}

} // namespace

NotationOptions& GetNotationOptions() {
    return notationOptions;
}

namespace {

// Rebarring writes durations as the transcription does: notes with dotted values, rests as the options say.
void RegisterDurationSplitter() {
    struct Splitter : DurationSplitterServices {
        int32_t SplitDurationPiece(int32_t position, int32_t total, const TimeSig& timeSig, bool rests,
                                   uint8_t option) override {
            return NextNotatedLength(position, position + total, INT_MAX, timeSig, option != 0, rests);
        }
        uint8_t GetRestOption() override { return notationOptions.dottedRestsAreLegal ? 1 : 0; }
    };
    static Splitter splitter;
    RegisterSubsystem<DurationSplitterServices>(&splitter);
}

const GlobalReset splitterRegistered(RegisterDurationSplitter, ResetRound::StartUp);

} // namespace

int32_t NextNotatedLength(int32_t s, int32_t e, int32_t, const TimeSig& ts, bool dots, bool restMode) {
    int32_t span = e - s;
    if (span <= 0)
        return 0;
    const int32_t beat = ts.beatDuration > 0 ? ts.beatDuration : QUARTER;
    const int32_t beats = std::max<int32_t>(ts.beats, 1);
    const int32_t bs = s / beat, be = e / beat;
    const int32_t sB = bs * beat, nB = sB + beat, eB = be * beat;
    const bool compound = IsCompound(ts);
    // Beat half of the measure: a piece from an odd beat does not cross it.
    auto crossesMiddle = [&] { return beats % 2 == 0 && bs % 2 == 1 && 2 * bs < beats && beats < 2 * be; };

    if (s == sB) {
        if (be == bs) {
            if (Legal(span, dots))
                return span;
        } else {
            int32_t end = eB;
            if (!compound) {
                if (dots && (bs % 2 == 0 || beats - bs == 2) && 2 * span == 3 * beat)
                    return span;
                if (restMode && ts.beats % 3 == 0) {
                    const int32_t unit = beat * beats / ts.beats;
                    if (span >= unit)
                        return unit;
                }
                if (bs % 2 == 1) {
                    if (!restMode && span == 2 * beat)
                        return span;
                    if (dots && span == 3 * beat)
                        return span;
                }
                if (crossesMiddle())
                    end = beats / 2 * beat;
            }
            for (; end > sB; end -= beat)
                if (Legal(end - s, dots))
                    return end - s;
        }
        if (beat <= span && Legal(beat, dots))
            return beat;
        return Plain(span);
    }

    if (be > bs && e != nB)
        span = nB - s;
    if ((nB - sB) % 3 == 0) {
        if (restMode && ts.beats % 3 == 0) {
            const int32_t unit = beat * beats / ts.beats;
            const int32_t r = unit - (s - sB) % unit;
            if (span < r)
                return Legal(span, dots) ? span : LowBit(span);
            return Legal(r, dots) ? r : LowBit(r);
        }
        const int32_t v = LowBit(s - sB);
        if ((span < v || 2 * v == Plain(span)) && Legal(span, dots))
            return span;
        return std::min(v, span);
    }
    if (Legal(beat, false)) {
        const int32_t v = LowBit(s - sB);
        if ((span < v || 2 * v == Plain(span)) && Legal(span, dots))
            return span;
        if (v < span)
            return v;
    } else if (Legal(span, dots)) {
        return span;
    }
    return Plain(span);
}

namespace {

class EntryWriter {
public:
    EntryWriter(TGRAF& graph, int16_t clef, int32_t measureEnd, const TimeSig& ts)
        : graph(graph), clef(clef), measureEnd(measureEnd), ts(ts) {}

    // Rests from start up to target; false when no piece can be found or the graph cannot grow.
    bool Rests(int32_t start, int32_t target) {
        const NotationOptions& options = GetNotationOptions();
        const bool dots = IsCompound(ts) ? options.dottedRestsInCompound : options.dottedRestsAreLegal;
        target = std::min(target, measureEnd);
        while (start < target) {
            int32_t length = NextNotatedLength(start, target, measureEnd, ts, dots, true);
            if (length <= 0 && !dots)
                length = NextNotatedLength(start, target, measureEnd, ts, true, true);
            if (length <= 0)
                return false;
            length = std::min(length, target - start);
            TENTRY rest;
            rest.ef = EntryFlag::Valid | EntryFlag::FloatingRest;
            if (!Add(rest, start, length))
                return false;
            start += length;
        }
        return true;
    }

    // The records [first, last) as pieces from attack to release, tied; the first piece tied from the previous
    // measure and the last into the next one as the records say.
    bool Chord(const ScrbList& list, int first, int last, int32_t attack, int32_t release) {
        for (int32_t t = attack; t < release;) {
            int32_t length = NextNotatedLength(t, release, measureEnd, ts, true, false);
            if (length <= 0)
                return false;
            length = std::min(length, release - t);
            const bool firstPiece = t == attack, lastPiece = t + length >= release;
            TENTRY entry;
            entry.ef = EntryFlag::Valid | EntryFlag::Note;
            for (int i = first; i < last && entry.numNotes < kTranscribedChordLimit; ++i) {
                const SCRBRECORD& r = list[i];
                uint32_t flags = NoteFlag::Present;
                if (firstPiece ? (r.flags & ScrbFlag::kTiedFromPrevious) != 0 : true)
                    flags |= NoteFlag::TiedPrevious;
                if (lastPiece ? (r.flags & ScrbFlag::kTiedToNext) != 0 : true)
                    flags |= NoteFlag::TiedNext;
                NoteRec& note = entry.notes[entry.numNotes];
                note.tcd = r.key;
                note.flags = flags;
                note.SetNoteID(entry.numNotes + 1);
                ++entry.numNotes;
            }
            if (!Add(entry, t, length))
                return false;
            t += length;
        }
        return true;
    }

    bool Grace(const ScrbList& list, const int* indexes, int count, int32_t attack) {
        TENTRY entry;
        entry.ef = EntryFlag::Valid | EntryFlag::Note | EntryFlag::Grace | EntryFlag::StemUp;
        for (int k = 0; k < count && entry.numNotes < kTranscribedChordLimit; ++k) {
            NoteRec& note = entry.notes[entry.numNotes];
            note.tcd = list[indexes[k]].key;
            note.flags = NoteFlag::Present;
            note.SetNoteID(entry.numNotes + 1);
            ++entry.numNotes;
        }
        return Add(entry, attack, 0);
    }

private:
    bool Add(TENTRY& entry, int32_t at, int32_t length) {
        entry.elldur = at;
        entry.actdur = length;
        entry.dura = static_cast<int16_t>(length > 0 ? length : EIGHTH);
        entry.layout.clef = clef;
        return graph.AppendEntryCopy(entry) >= 0;
    }

    TGRAF& graph;
    int16_t clef;
    int32_t measureEnd;
    const TimeSig& ts;
};

// A key outside the scale is spelled from a neighbouring scale step: a step the signature lowers is raised back
// (B in F major), a step it raises is lowered back (C in D major); otherwise flat keys write flats and the others
// sharps.
void RequestSpellings(TGRAF& graph, const KeySigInfo& key) {
    const int divisions = key.GetChromaticDivisions();
    if (divisions <= 0)
        return;
    constexpr bool kAltered[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
    int count = 0;
    SplitKeyWordChecked(key.GetKeyWord(), &count);
    const uint32_t below = ChromaticNoteFlag::SpellToNeighbour;
    const uint32_t above = ChromaticNoteFlag::SpellToNeighbour | ChromaticNoteFlag::NeighbourAbove;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        TENTRY& entry = *graph.GetEntry(i);
        for (int n = 0; n < entry.numNotes && n < kMaxEntryNotes; ++n) {
            const int offset = entry.notes[n].tcd - key.GetAttributes().middleCKey;
            const int d = (offset % divisions + divisions) % divisions;
            if (key.IsScaleStep(d))
                continue;
            uint32_t request = count < 0 ? above : below;
            if (divisions == 12) {
                const int pc = (entry.notes[n].tcd % 12 + 12) % 12;
                if (kAltered[(pc + 11) % 12])
                    request = below;
                else if (kAltered[(pc + 1) % 12])
                    request = above;
            }
            entry.notes[n].flags |= request;
        }
    }
}

} // namespace

bool NotateScrbList(ScrbList& list, TGRAF& graph, int16_t clef, int32_t measureEnd, const TimeSig& ts,
                    const KeySigInfo& key) {
    graph.SetEntryCount(0);
    list.SortByTime(0);
    const int end = list.EndIndex();
    EntryWriter writer(graph, clef, measureEnd, ts);
    int32_t silence = 0;
    bool ok = true;
    for (int i = 0; ok;) {
        const int32_t attack = i < end ? std::min(int32_t(list[i].attack), measureEnd) : measureEnd;
        if (!writer.Rests(silence, attack))
            break;
        silence = std::max(silence, attack);
        if (i >= end || attack >= measureEnd)
            break;
        int j = i;
        while (j < end && list[j].attack == list[i].attack)
            ++j;
        int graces[kTranscribedChordLimit];
        int graceCount = 0;
        int32_t release = attack;
        for (int k = i; k < j; ++k) {
            if (list[k].release <= list[k].attack) {
                if (graceCount < kTranscribedChordLimit)
                    graces[graceCount++] = k;
            } else {
                release = std::max(release, int32_t(list[k].release));
            }
        }
        if (graceCount > 0)
            ok = writer.Grace(list, graces, graceCount, attack);
        if (release > attack) {
            // One voice: the chord sounds up to the next attack at most; a note cut there no longer continues.
            const int32_t next = j < end ? int32_t(list[j].attack) : kNoTime;
            if (next < release) {
                release = next;
                for (int k = i; k < j; ++k)
                    list[k].flags &= ~ScrbFlag::kTiedToNext;
            }
            release = std::min(release, measureEnd);
            // Grace records are left out of the chord: they sort after the sounding notes of the group.
            int sounding = i;
            while (sounding < j && list[sounding].release > list[sounding].attack)
                ++sounding;
            ok = ok && writer.Chord(list, i, sounding, attack, release);
            silence = release;
        }
        i = j;
    }
    graph.CalcElapsedDurations(0);
    RequestSpellings(graph, key);
    GrafLayout::SpellChromaticNotes(graph, key);
    return ok;
}

bool WriteScrbFrame(TGRAF& graph, int16_t staff, int16_t measure, int layer, int16_t clef) {
    bool anyNote = false;
    for (int i = 0; i < graph.GetEntryCount(); ++i)
        anyNote = anyNote || (graph.GetEntry(i)->IsValid() && graph.GetEntry(i)->IsNote());
    if (!anyNote)
        return false;
    GFHOLD holder;
    if (holder.Load(staff, measure)) {
        if (holder.HasClefList())
            holder.DeleteClefList();
        holder.data.flag &= static_cast<uint16_t>(~kClearedHolderFlags);
    } else {
        holder.Clear();
    }
    holder.data.clef = clef;
    graph.SaveFrame(staff, measure, layer, &holder, 0, false, false, 0);
    return true;
}
