#include "ScrbNotation.h"

#include "Mensor/Edit/Entr/DurationSplitter.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRebeam.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/GeneralMidiPercussion.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Mensor/Play/NotePerformance.h"
#include "Mensor/Play/TranscriptionRhythm.h"
#include "Mensor/Play/TranscriptionSpelling.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <vector>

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
    return x > 0 ? static_cast<int32_t>(LowestSetBit(static_cast<uint32_t>(x))) : 0;
}

int32_t Plain(int32_t x) {
    return x > 0 ? static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(std::min(x, MAX_LEGAL_DUR)))) : 0;
}

bool IsCompound(const TimeSig& ts) {
    return std::popcount(static_cast<uint32_t>(ts.beatDuration)) > 1;
}

// The velocity a note needs no performance data for: the document's base key velocity, which playback adds the
// offsets to, or the notation option when the document gives none.
int DefaultKeyVelocity() {
    const int base = GetBaseKeyVelocity();
    return base > 0 ? base : GetNotationOptions().defaultKeyVelocity;
}

} // namespace

NotationOptions& GetNotationOptions() {
    return notationOptions;
}

namespace {
HeldNoteCarrier* heldNoteCarrier = nullptr;
const GlobalReset carrierReset([] { heldNoteCarrier = nullptr; });
} // namespace

void SetHeldNoteCarrier(HeldNoteCarrier* carrier) {
    heldNoteCarrier = carrier;
}

int RemoveHeldNote(uint8_t key, uint8_t channel) {
    return heldNoteCarrier ? heldNoteCarrier->RemoveHeldNote(key, channel) : 0;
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

    if (be > bs && e != nB) {
        const int mode = restMode ? kSyncopationRestMode : 0;
        if (notationOptions.softEbeats && IsHalfBeatSyncopation(ts, bs, s, e, mode) && Legal(span, dots))
            return span;
        span = nB - s;
    }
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

// The beats that the beat analysis of the quantisation divided into a number of steps that is not written plainly
// (three in the time of two, five in the time of four): a piece inside one is a number of its steps, notated as
// that many steps of the written subdivision under a tuplet of the beat.
class TupletBeats {
public:
    struct Beat {
        int32_t start = 0, end = 0;
        int steps = 0, written = 0;
        int32_t stepLength = 0;         // notated
        std::vector<int32_t> positions; // of steps 0..steps, the last the beat's end
    };

    TupletBeats() {
        if (GetQuantiseOptions().fqMode == 0 || !BeatMapInUse())
            return;
        const FQ_BEATS* map = BeatMap();
        const FQ_CHOP* chops = ChopGrid();
        for (int b = 0; b + 1 < kBeatMapSize && map[b].start != kNoTime && map[b + 1].start != kNoTime; ++b) {
            const FQ_BEATS& beat = map[b];
            if (beat.length == INT_MAX || beat.subdivision == kFreeBeat || beat.writtenSubdivision == 0 ||
                beat.subdivision == beat.writtenSubdivision || beat.subdivision < 2 || beat.stepLength <= 0)
                continue;
            Beat t;
            t.start = beat.start;
            t.end = map[b + 1].start;
            t.steps = beat.subdivision;
            t.written = beat.writtenSubdivision;
            t.stepLength = beat.stepLength;
            t.positions.resize(size_t(t.steps) + 1);
            for (int k = 0; k <= t.steps; ++k)
                t.positions[size_t(k)] = t.start + static_cast<int32_t>(int64_t(t.end - t.start) * k / t.steps);
            for (int c = 0; c < kChopSize && chops[c].boundary != kNoTime; ++c)
                if (chops[c].position >= t.start && chops[c].position < t.end && chops[c].step < t.steps)
                    t.positions[size_t(chops[c].step)] = chops[c].position;
            beats.push_back(std::move(t));
        }
    }

    const std::vector<Beat>& All() const { return beats; }
    const Beat* At(int32_t t) const {
        for (const Beat& b : beats)
            if (b.start <= t && t < b.end)
                return &b;
        return nullptr;
    }
    // The start of the first tuplet beat after t; kNoTime for none.
    int32_t NextStartAfter(int32_t t) const {
        for (const Beat& b : beats)
            if (b.start > t)
                return b.start;
        return kNoTime;
    }
    // The step nearest t.
    static int StepAt(const Beat& b, int32_t t) {
        int best = 0;
        for (int k = 1; k <= b.steps; ++k)
            if (std::abs(int64_t(b.positions[size_t(k)]) - t) < std::abs(int64_t(b.positions[size_t(best)]) - t))
                best = k;
        return best;
    }

private:
    std::vector<Beat> beats;
};

// A written piece: how long it sounds and the value it is written as (they differ under a tuplet).
struct Piece {
    int32_t actual = 0;
    int32_t notated = 0;
};

// The next piece from start towards end: inside a tuplet beat a whole number of its steps, elsewhere the plain
// rules, cut where a tuplet beat begins.
Piece NextPiece(const TupletBeats& tuplets, int32_t s, int32_t e, int32_t limit, const TimeSig& ts, bool dots,
                bool restMode) {
    if (const TupletBeats::Beat* b = tuplets.At(s)) {
        const int32_t stop = std::min(e, b->end);
        const int ks = TupletBeats::StepAt(*b, s), ke = TupletBeats::StepAt(*b, stop);
        // A piece over the whole beat needs no tuplet.
        if (!(ks == 0 && ke == b->steps && s == b->start)) {
            int m = std::max(ke - ks, 1);
            while (m > 1 && !Legal(m * b->stepLength, dots))
                --m;
            const int32_t end = b->positions[size_t(std::min(ks + m, b->steps))];
            if (end > s && Legal(m * b->stepLength, true))
                return {std::min(end, e) - s, m * b->stepLength};
        }
    }
    const int32_t cut = std::min(e, tuplets.NextStartAfter(s));
    const int32_t length = NextNotatedLength(s, cut, limit, ts, dots, restMode);
    return {length, length};
}

class EntryWriter {
public:
    EntryWriter(TGRAF& graph, int16_t clef, int32_t measureEnd, const TimeSig& ts, const TupletBeats& tuplets,
                ScrbEntryDetails* attached, ScrbNotePerformances* performances)
        : graph(graph), clef(clef), measureEnd(measureEnd), ts(ts), tuplets(tuplets), attached(attached),
          performances(performances) {}

    // Rests from start up to target (second-voice rests with voice2); false when no piece can be found or the graph
    // cannot grow.
    bool WriteRestsBefore(int32_t start, int32_t target, bool voice2 = false) {
        const NotationOptions& options = GetNotationOptions();
        const bool dots = IsCompound(ts) ? options.dottedRestsInCompound : options.dottedRestsAreLegal;
        target = std::min(target, measureEnd);
        while (start < target) {
            Piece piece = NextPiece(tuplets, start, target, measureEnd, ts, dots, true);
            if (piece.actual <= 0 && !dots)
                piece = NextPiece(tuplets, start, target, measureEnd, ts, true, true);
            if (piece.actual <= 0)
                return false;
            piece.actual = std::min(piece.actual, target - start);
            TENTRY rest;
            rest.ef = EntryFlag::Valid | (voice2 ? EntryFlag::Voice2 : EntryFlag::FloatingRest);
            if (!AddTranscribedEntry(rest, start, piece))
                return false;
            start += piece.actual;
        }
        return true;
    }

    // The records [first, last) as pieces from attack to release, tied; the first piece tied from the previous
    // measure and the last into the next one as the records say.
    bool WriteChord(const ScrbList& list, int first, int last, int32_t attack, int32_t release,
                    uint32_t voiceFlag = 0) {
        for (int32_t t = attack; t < release;) {
            Piece piece = NextPiece(tuplets, t, release, measureEnd, ts, true, false);
            if (piece.actual <= 0)
                return false;
            piece.actual = std::min(piece.actual, release - t);
            const int32_t length = piece.actual;
            const bool firstPiece = t == attack, lastPiece = t + length >= release;
            TENTRY entry;
            // A second voice opens with the first piece and holds the pieces after it.
            entry.ef =
                EntryFlag::Valid | EntryFlag::Note | (firstPiece || voiceFlag == EntryFlag::Voice2 ? voiceFlag : 0);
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
                if (firstPiece)
                    KeepPerformance(r, t, lastPiece ? t + length : kNoTime, entry);
            }
            if (firstPiece)
                TakeAttachedDetail(list, first, last, entry);
            if (!AddTranscribedEntry(entry, t, piece))
                return false;
            t += length;
        }
        return true;
    }

    bool Grace(const ScrbList& list, const int* indexes, int count, int32_t attack, uint32_t voiceFlag = 0) {
        TENTRY entry;
        entry.ef = EntryFlag::Valid | EntryFlag::Note | EntryFlag::Grace | EntryFlag::StemUp | voiceFlag;
        for (int k = 0; k < count && entry.numNotes < kTranscribedChordLimit; ++k) {
            NoteRec& note = entry.notes[entry.numNotes];
            note.tcd = list[indexes[k]].key;
            note.flags = NoteFlag::Present;
            note.SetNoteID(entry.numNotes + 1);
            ++entry.numNotes;
        }
        return AddTranscribedEntry(entry, attack, Piece{});
    }

    // A piece written shorter or longer than it sounds lies under a tuplet.
    bool anyTupletPiece = false;

private:
    // The note just added to the entry at position was played so: its start when it starts here, its stop when the
    // written note ends at end (kNoTime: it goes on tied), its key velocity.
    void KeepPerformance(const SCRBRECORD& r, int32_t position, int32_t end, const TENTRY& entry) {
        if (!performances)
            return;
        const NotationOptions& options = GetNotationOptions();
        auto offset = [](int64_t value) {
            return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
        };
        ScrbNotePerformance kept{.position = position,
                                 .second = (entry.ef & EntryFlag::Voice2) != 0,
                                 .noteId = static_cast<int16_t>(entry.notes[entry.numNotes - 1].GetNoteID())};
        if (options.captureDurations && !(r.flags & ScrbFlag::kTiedFromPrevious) && r.performedAttack != kNoTime)
            kept.startOffset = offset(int64_t(r.performedAttack) - position);
        if (options.captureDurations && end != kNoTime && !(r.flags & ScrbFlag::kTiedToNext) &&
            r.performedRelease != kNoTime && r.performedAttack != kNoTime)
            kept.stopOffset = offset(int64_t(r.performedRelease) - end);
        if (options.captureVelocity && r.velocity > 0)
            kept.velocityOffset = offset(int(r.velocity) - DefaultKeyVelocity());
        if (kept.startOffset != 0 || kept.stopOffset != 0 || kept.velocityOffset != 0)
            performances->push_back(kept);
    }

    // The first lyric syllable the chord's records carry goes with the chord's first piece, once.
    void TakeAttachedDetail(const ScrbList& list, int first, int last, TENTRY& entry) {
        if (!attached)
            return;
        for (int i = first; i < last; ++i)
            if (list[i].detail.present) {
                entry.ef |= EntryFlag::Lyrics;
                attached->push_back(list[i].detail);
                return;
            }
    }

    // The entry's position, the length it sounds and its written value (a grace note's an eighth), in the clef.
    void InitTranscribedEntry(TENTRY& entry, int32_t at, const Piece& piece) const {
        entry.elldur = at;
        entry.actdur = piece.actual;
        entry.dura = static_cast<int16_t>(piece.notated > 0 ? piece.notated : EIGHTH);
        entry.layout.clef = clef;
    }

    bool AddTranscribedEntry(TENTRY& entry, int32_t at, const Piece& piece) {
        InitTranscribedEntry(entry, at, piece);
        anyTupletPiece = anyTupletPiece || piece.notated != piece.actual;
        return graph.AppendEntryCopy(entry) >= 0;
    }

    TGRAF& graph;
    int16_t clef;
    int32_t measureEnd;
    const TimeSig& ts;
    const TupletBeats& tuplets;
    ScrbEntryDetails* attached;
    ScrbNotePerformances* performances;
};

// The group of records that share record i's attack: its end, its sounding end (grace records sort after the
// sounding ones) and its latest release.
struct AttackGroup {
    int end = 0;
    int sounding = 0;
    int32_t release = 0;
};

AttackGroup GroupAt(const ScrbList& list, int i, int end) {
    AttackGroup g;
    g.end = i;
    g.release = list[i].attack;
    while (g.end < end && list[g.end].attack == list[i].attack) {
        if (list[g.end].release > list[g.end].attack)
            g.release = std::max(g.release, int32_t(list[g.end].release));
        ++g.end;
    }
    g.sounding = i;
    while (g.sounding < g.end && list[g.sounding].release > list[g.sounding].attack)
        ++g.sounding;
    return g;
}

// Writes the group's grace notes and its sounding notes from their attack up to release at most (a note cut there
// no longer continues); false when the graph cannot grow.
bool WriteGroup(EntryWriter& writer, ScrbList& list, int i, const AttackGroup& g, int32_t release, uint32_t voice) {
    const int32_t attack = list[i].attack;
    int graces[kTranscribedChordLimit];
    int graceCount = 0;
    for (int k = g.sounding; k < g.end && graceCount < kTranscribedChordLimit; ++k)
        graces[graceCount++] = k;
    bool ok = graceCount == 0 || writer.Grace(list, graces, graceCount, attack, voice);
    if (g.sounding > i && release > attack) {
        if (release < g.release)
            for (int k = i; k < g.sounding; ++k)
                if (list[k].flags & ScrbFlag::kTiedToNext) {
                    list[k].flags &= ~ScrbFlag::kTiedToNext;
                    RemoveHeldNote(list[k].key, list[k].channel);
                }
        ok = ok && writer.WriteChord(list, i, g.sounding, attack, release, voice);
    }
    return ok;
}

// The first piece of a chord: whether its longest notes, written in one piece outside tuplets, open a second voice
// that holds the shorter notes sounding under them (only a note really held past those, not one a filled gap
// lengthened); the records [first, held) that share the longest release, and where the piece ends.
struct ChordPiece {
    bool opensVoice = false;
    int held = 0;
    int32_t end = 0;
};

ChordPiece FirstChordPiece(const ScrbList& list, int i, const AttackGroup& g, int32_t next, int32_t measureEnd,
                           const TimeSig& ts, const TupletBeats& tuplets, bool voices) {
    ChordPiece piece;
    const int32_t attack = list[i].attack;
    piece.end = std::min(int32_t(list[i].release), measureEnd);
    piece.held = i;
    while (piece.held < g.sounding && list[piece.held].release == list[i].release)
        ++piece.held;
    int32_t cut = std::min(next, piece.end);
    for (int k = piece.held; k < g.sounding; ++k)
        cut = std::min(cut, int32_t(list[k].release));
    const int64_t performed = list[i].performedRelease == kNoTime
                                  ? int64_t(kNoTime)
                                  : int64_t(list[i].performedRelease) - list[i].performedAttack;
    const bool underneath = cut < piece.end && performed >= int64_t(cut) - attack + ts.beatDuration / 4;
    if (!voices || !underneath || g.sounding <= i || piece.end <= attack || tuplets.At(attack) ||
        tuplets.NextStartAfter(attack) < piece.end)
        return piece;
    const Piece whole = NextPiece(tuplets, attack, piece.end, measureEnd, ts, true, false);
    piece.opensVoice = whole.actual == piece.end - attack && whole.notated == whole.actual;
    return piece;
}

// The second voice under a long note from its attack up to its end (longest): the shorter notes and grace notes of the
// chord, then every chord that starts before the long note ends, with the voice's rests between; the index after them.
int ContinueSecondVoice(EntryWriter& writer, ScrbList& list, const AttackGroup& g, int held, int32_t attack,
                        int32_t longest, int end, bool& ok) {
    int32_t voiceSilence = attack;
    AttackGroup v = g;
    v.release = attack;
    for (int r = held; r < g.sounding; ++r)
        v.release = std::max(v.release, int32_t(list[r].release));
    int k = held;
    while (ok && k < end && list[k].attack < longest) {
        if (k != held || held == g.end)
            v = GroupAt(list, k, end);
        const int32_t a = list[k].attack;
        const int32_t after = v.end < end ? std::min(int32_t(list[v.end].attack), longest) : longest;
        ok = writer.WriteRestsBefore(voiceSilence, a, true) &&
             WriteGroup(writer, list, k, v, std::min(v.release, after), EntryFlag::Voice2);
        voiceSilence = std::max(voiceSilence, std::min(v.release, after));
        k = v.end;
    }
    ok = ok && writer.WriteRestsBefore(voiceSilence, longest, true);
    return k;
}

// The MIDI key on the middle line of the treble and bass clefs; other clefs count from middle C.
int MiddleLineKey(int16_t clef) {
    constexpr int16_t kTreble = 0, kBass = 3;
    constexpr int kTrebleMiddle = 71, kBassMiddle = 50, kMiddleC = 60;
    return clef == kTreble ? kTrebleMiddle : clef == kBass ? kBassMiddle : kMiddleC;
}

// The highest and lowest keys of the note entries from first to last, summed from the middle line (0 for none).
int GetVoiceExtent(const TGRAF& graph, int first, int last, int middle) {
    int extent = 0;
    for (int i = first; i < last; ++i) {
        const TENTRY& e = *graph.GetEntry(i);
        if (!e.IsNote() || e.numNotes == 0)
            continue;
        int high = e.notes[0].tcd, low = e.notes[0].tcd;
        for (int n = 1; n < e.numNotes; ++n) {
            high = std::max<int>(high, e.notes[n].tcd);
            low = std::min<int>(low, e.notes[n].tcd);
        }
        extent += high - middle + low - middle;
    }
    return extent;
}

// Of a voice opened by an entry and the second voice it holds, the higher one is the upper voice (stems up); while
// the notes still carry their MIDI keys.
void MarkUpperVoice(TGRAF& graph, int16_t clef) {
    const int middle = MiddleLineKey(clef);
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        TENTRY& opening = *graph.GetEntry(i);
        if (!opening.IsNote() || !opening.IsVoice2Launch())
            continue;
        int last = i + 1;
        while (last < graph.GetEntryCount() && graph.GetEntry(last)->IsVoice2())
            ++last;
        const int own = GetVoiceExtent(graph, i, i + 1, middle), second = GetVoiceExtent(graph, i + 1, last, middle);
        bool openingUp = own >= second;
        if (own < 0 && second >= 0)
            openingUp = false;
        else if (second < 0 && own >= 0)
            openingUp = true;
        for (int k = i; k < last; ++k) {
            TENTRY& e = *graph.GetEntry(k);
            if ((k == i) == openingUp)
                e.ef |= EntryFlag::StemUp;
            else
                e.ef &= ~EntryFlag::StemUp;
        }
    }
}

// The MIDI key six staff steps beyond the key, downward or upward, on a white key.
int SixStepsFrom(int key, bool down) {
    constexpr int kSixSteps = 10;
    constexpr bool kBlack[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
    int k = std::clamp(key + (down ? -kSixSteps : kSixSteps), 0, 127);
    if (kBlack[k % 12])
        k += down ? -1 : 1;
    return k;
}

// The rests of a second voice stand six steps beyond the notes of the voice that holds them: below an upper voice's
// lowest note, above a lower voice's highest; while the notes still carry their MIDI keys.
void PlaceSecondVoiceRests(TGRAF& graph) {
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY& opening = *graph.GetEntry(i);
        if (!opening.IsNote() || !opening.IsVoice2Launch() || opening.numNotes == 0)
            continue;
        int low = opening.notes[0].tcd, high = opening.notes[0].tcd;
        for (int n = 1; n < opening.numNotes; ++n) {
            low = std::min<int>(low, opening.notes[n].tcd);
            high = std::max<int>(high, opening.notes[n].tcd);
        }
        const bool upper = (opening.ef & EntryFlag::StemUp) != 0;
        const auto key = static_cast<int16_t>(SixStepsFrom(upper ? low : high, upper));
        for (int k = i + 1; k < graph.GetEntryCount() && graph.GetEntry(k)->IsVoice2(); ++k) {
            TENTRY& rest = *graph.GetEntry(k);
            if (rest.IsNote())
                continue;
            rest.ef &= ~EntryFlag::FloatingRest;
            rest.numNotes = 1;
            rest.notes[0] = NoteRec{};
            rest.notes[0].tcd = key;
            rest.notes[0].flags = NoteFlag::Present;
            rest.notes[0].SetNoteID(1);
        }
    }
}

} // namespace

bool ScrbList::BuildEntries(TGRAF& graph, int16_t clef, int32_t measureEnd, const TimeSig& ts,
                            ScrbEntryDetails* attached, ScrbNotePerformances* performances, bool& tupletPieces) {
    ScrbList& list = *this;
    const int end = list.EndIndex();
    const TupletBeats tuplets;
    EntryWriter writer(graph, clef, measureEnd, ts, tuplets, attached, performances);
    const bool voices = !GetNotationOptions().noVoice2;
    int32_t silence = 0;
    bool ok = true;
    for (int i = 0; ok;) {
        const int32_t attack = i < end ? std::min(int32_t(list[i].attack), measureEnd) : measureEnd;
        if (!writer.WriteRestsBefore(silence, attack))
            break;
        silence = std::max(silence, attack);
        if (i >= end || attack >= measureEnd)
            break;
        const AttackGroup g = GroupAt(list, i, end);
        const int32_t next = g.end < end ? int32_t(list[g.end].attack) : kNoTime;
        const ChordPiece first = FirstChordPiece(list, i, g, next, measureEnd, ts, tuplets, voices);
        if (first.opensVoice) {
            ok = writer.WriteChord(list, i, first.held, attack, first.end, EntryFlag::Voice2Launch);
            i = ContinueSecondVoice(writer, list, g, first.held, attack, first.end, end, ok);
            silence = first.end;
            continue;
        }
        // One voice: the chord sounds up to the next attack at most.
        const int32_t release = std::min(std::min(g.release, next), measureEnd);
        ok = WriteGroup(writer, list, i, g, release, 0);
        if (g.sounding > i && release > attack)
            silence = release;
        i = g.end;
    }
    tupletPieces = writer.anyTupletPiece;
    return ok;
}

bool AllEntriesAreRests(const TGRAF& graph) {
    for (int i = 0; i < graph.GetEntryCount(); ++i)
        if (graph.GetEntry(i)->IsValid() && graph.GetEntry(i)->IsNote())
            return false;
    return true;
}

void KeysToToneCodes(TGRAF& graph, const KeySigInfo& key) {
    GrafLayout::SpellChromaticNotes(graph, key);
}

void SpellNotes(TGRAF& graph, const KeySigInfo& key) {
    SpellTranscribedNotes(graph, key);
    KeysToToneCodes(graph, key);
}

bool ScrbList::Notate(int16_t clef, TGRAF& graph, bool spell, int32_t measureEnd, const TimeSig& ts,
                      const KeySigInfo& key, ScrbEntryDetails* attached, ScrbNotePerformances* performances) {
    graph.SetEntryCount(0);
    if (attached)
        attached->clear();
    if (performances)
        performances->clear();
    SortByTime(0);
    bool tupletPieces = false;
    const bool ok = BuildEntries(graph, clef, measureEnd, ts, attached, performances, tupletPieces);
    MarkUpperVoice(graph, clef);
    PlaceSecondVoiceRests(graph);
    // Pieces under tuplets keep the positions they were written at until their tuplets are attached.
    if (!tupletPieces)
        graph.CalcElapsedDurations(0);
    if (spell)
        SpellNotes(graph, key);
    return ok;
}

namespace {

// Two triplet beats written 2q, q~, ~q, 2q are three equal notes over both beats: the tied pair becomes one entry
// of 2q. True when the entries from index on were joined.
bool MergeTripletPair(TGRAF& graph, int index, const TupletBeats::Beat& beat, const TupletBeats::Beat& next) {
    const int32_t q = beat.stepLength;
    if (beat.steps != 3 || beat.written != 2 || next.steps != 3 || next.written != 2 || next.stepLength != q ||
        next.start != beat.end || index + 3 >= graph.GetEntryCount())
        return false;
    const int32_t expected[] = {2 * q, q, q, 2 * q};
    for (int k = 0; k < 4; ++k) {
        const TENTRY& e = *graph.GetEntry(index + k);
        if (!e.IsValid() || e.IsVoice2() || e.IsVoice2Launch() || e.IsGrace() || e.dura != expected[k])
            return false;
    }
    TENTRY& second = *graph.GetEntry(index + 1);
    const TENTRY& third = *graph.GetEntry(index + 2);
    if (!second.IsNote() || !third.IsNote() || second.numNotes != third.numNotes)
        return false;
    for (int n = 0; n < second.numNotes; ++n)
        if (!(second.notes[n].flags & NoteFlag::TiedNext) || !(third.notes[n].flags & NoteFlag::TiedPrevious))
            return false;
    for (int n = 0; n < second.numNotes; ++n)
        second.notes[n].flags &= ~NoteFlag::TiedNext;
    second.actdur += third.actdur;
    second.dura = static_cast<int16_t>(2 * q);
    graph.RemoveEntries(index + 2, 1);
    return true;
}

} // namespace

bool RenotationPass(TGRAF& graph, const TimeSig& ts) {
    const NotationOptions& options = GetNotationOptions();
    const bool restDots = IsCompound(ts) ? options.dottedRestsInCompound : options.dottedRestsAreLegal;
    bool split = false;
    for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i) {
        const TENTRY& e = graph.entries[i];
        if (e.IsGrace() || e.HasTuplets() || (e.xef & ExtraFlag::InTuplet) || e.actdur != e.dura)
            continue;
        const bool note = e.IsNote();
        const int32_t start = e.elldur, length = e.actdur;
        const int32_t piece = NextNotatedLength(start, start + length, INT_MAX, ts, note || restDots, !note);
        if (piece <= 0 || piece >= length || graph.SplitEntry(i, static_cast<int16_t>(piece), note, false) == 0)
            continue;
        // Outside tuplets a written value is the length played.
        TENTRY& first = graph.entries[i];
        TENTRY& second = graph.entries[i + 1];
        first.actdur = first.dura;
        second.actdur = second.dura;
        second.elldur = start + piece;
        split = true;
    }
    return split;
}

namespace {

// The entry starts a tuplet of the beat's steps in the time of its written steps; it gets its document entry number
// for that. False when it cannot get one or the tuplet is not saved.
bool CreateBeatTuplet(TENTRY& first, int steps, int written, int32_t step) {
    if (first.entnum == 0) {
        first.entnum = CreateEntry();
        if (first.entnum == 0)
            return false;
        ENTRYREC record;
        first.ToRecord(record, 0, 0);
        SaveEntry(record);
    }
    TupletDef def;
    def.tupNum = static_cast<int16_t>(steps);
    def.tupSymDur = static_cast<int16_t>(step);
    def.refNum = static_cast<int16_t>(written);
    def.refDur = static_cast<int16_t>(step);
    if (def.SaveWithMetatool(first.entnum) < 0)
        return false;
    first.ef |= EntryFlag::TupletStart;
    return true;
}

} // namespace

// Every entry that starts in a tuplet beat is written in the beat's steps: up to the step it ends at within the beat,
// or up to the beat's end when it goes on past the beat from inside it (one that starts on the beat and holds it
// whole keeps its value).
void SetTupletNotatedDurations(TGRAF& graph, const TupletBeats& tuplets) {
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        TENTRY& entry = *graph.GetEntry(i);
        if (!entry.IsValid() || entry.IsGrace() || entry.actdur <= 0)
            continue;
        const TupletBeats::Beat* beat = tuplets.At(entry.elldur);
        if (!beat)
            continue;
        const int first = TupletBeats::StepAt(*beat, entry.elldur);
        const int64_t end = int64_t(entry.elldur) + entry.actdur;
        // An entry over the whole beat is written as it sounds, without the tuplet.
        int steps = 0;
        if (end < beat->end || (end == beat->end && first != 0))
            steps = TupletBeats::StepAt(*beat, static_cast<int32_t>(end)) - first;
        else if (first != 0)
            steps = beat->steps - first;
        if (steps > 0)
            entry.dura = static_cast<int16_t>(steps * beat->stepLength);
    }
}

bool WriteTuplets(TGRAF& graph) {
    const TupletBeats tuplets;
    SetTupletNotatedDurations(graph, tuplets);
    const std::vector<TupletBeats::Beat>& beats = tuplets.All();
    bool any = false;
    for (size_t b = 0; b < beats.size(); ++b) {
        const TupletBeats::Beat& beat = beats[b];
        for (int i = 0; i < graph.GetEntryCount(); ++i) {
            TENTRY& entry = *graph.GetEntry(i);
            if (!entry.IsValid() || entry.IsGrace() || entry.elldur != beat.start)
                continue;
            if (entry.actdur == entry.dura || int64_t(entry.elldur) + entry.actdur > beat.end)
                break;
            const bool pair = b + 1 < beats.size() && MergeTripletPair(graph, i, beat, beats[b + 1]);
            const int32_t step = pair ? 2 * beat.stepLength : beat.stepLength;
            any = CreateBeatTuplet(*graph.GetEntry(i), beat.steps, beat.written, step) || any;
            b += pair;
            break;
        }
    }
    return any;
}

namespace {

bool IsLyricAssignTag(int16_t tag) {
    return tag == DetailTag::VerseLyricAssign || tag == DetailTag::ChorusLyricAssign ||
           tag == DetailTag::SectionLyricAssign;
}

// The saved entries flagged with lyrics take the syllables in order, each as a lyric assignment {text number,
// syllable} with no offsets.
void SaveAttachedDetails(const TGRAF& graph, const ScrbEntryDetails& attached) {
    size_t next = 0;
    for (int i = 0; i < graph.GetEntryCount() && next < attached.size(); ++i) {
        const TENTRY& entry = *graph.GetEntry(i);
        if (!(entry.ef & EntryFlag::Lyrics))
            continue;
        const ScrbAttachedDetail& detail = attached[next++];
        if (entry.entnum == 0 || !IsLyricAssignTag(detail.tag))
            continue;
        LyricAssign assignment;
        assignment.words[0] = detail.valueA;
        assignment.words[1] = detail.valueB;
        AppendLyricAssignment(detail.tag, entry.entnum, assignment);
    }
}

// The saved entries' notes take the performances kept for them, found by position, voice and note id; the entries
// carrying one are flagged. True when a record was written.
bool SaveNotePerformances(TGRAF& graph, const ScrbNotePerformances& performances) {
    bool any = false;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        TENTRY& entry = *graph.GetEntry(i);
        if (!entry.IsValid() || !entry.IsNote() || entry.IsGrace() || entry.entnum == 0)
            continue;
        const bool second = (entry.ef & EntryFlag::Voice2) != 0;
        bool saved = false;
        for (const ScrbNotePerformance& kept : performances) {
            if (kept.position != entry.elldur || kept.second != second)
                continue;
            for (int n = 0; n < entry.numNotes && n < kMaxEntryNotes; ++n) {
                if (entry.notes[n].GetNoteID() != kept.noteId)
                    continue;
                PERFDATA record;
                record.noteId = kept.noteId;
                record.startOffset = kept.startOffset;
                record.stopOffset = kept.stopOffset;
                record.velocityOffset = kept.velocityOffset;
                saved = record.Save(entry.entnum) || saved;
            }
        }
        if (saved) {
            entry.ef |= EntryFlag::Details1060;
            any = true;
        }
    }
    return any;
}

// The notes of a percussion staff are the note types that their General MIDI keys play: each carries its type as
// its note code and stands where the staff's map places the type. True when a note code was written.
bool SavePercussionNoteCodes(TGRAF& graph, const StaffSpec& spec) {
    const bool mode = SetPercussionMapMode(false);
    const KeySigInfo& cMajor = GetCMajorKeySigInfo();
    std::vector<uint16_t> types;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY& entry = *graph.GetEntry(i);
        const NotePitchContext context(&cMajor, entry.ef, 0);
        for (int n = 0; n < entry.numNotes && n < kMaxEntryNotes; ++n)
            types.push_back(entry.IsNote() ? GeneralMidiPercussionType(cMajor.NoteToMidi(entry.notes[n], context, 0, 0))
                                           : uint16_t{0});
    }
    SelectPercussionMap(spec);
    bool any = false;
    size_t next = 0;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        TENTRY& entry = *graph.GetEntry(i);
        bool coded = false;
        for (int n = 0; n < entry.numNotes && n < kMaxEntryNotes; ++n) {
            const uint16_t type = types[next++];
            int16_t position = 0;
            if (type == 0 || entry.entnum == 0 || !GetPercussionNotePosition(type, position))
                continue;
            NoteCodeRec code;
            code.noteType = type;
            if (code.SaveForNote(entry.entnum, static_cast<int16_t>(entry.notes[n].GetNoteID())) < 0)
                continue;
            entry.notes[n].SetToneCode(position, 0);
            coded = true;
        }
        if (coded) {
            entry.ef |= EntryFlag::NoteDetails;
            entry.SortNotes();
            any = true;
        }
    }
    SetPercussionMapMode(mode);
    return any;
}

} // namespace

bool ScrbList::WriteFrame(TGRAF& graph, int16_t staff, int16_t measure, int layer, int16_t clef,
                          const ScrbEntryDetails* attached, const ScrbNotePerformances* performances) const {
    if (AllEntriesAreRests(graph))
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
    if (WriteTuplets(graph))
        graph.CalcElapsedDurations(0);
    // Beams start on the beats of the measure's time signature.
    RebeamFrameByTimeSig(graph, MSPEC(measure).GetTimeSig(), 0, INT_MAX, false, true);
    graph.SaveFrame(staff, measure, layer, {.holder = &holder});
    if (const StaffSpec spec(staff, MeasPoint{measure, 0}); spec.IsPercussion() && SavePercussionNoteCodes(graph, spec))
        graph.SaveFrame(staff, measure, layer, {.holder = &holder});
    if (attached)
        SaveAttachedDetails(graph, *attached);
    if (performances && !performances->empty() && SaveNotePerformances(graph, *performances))
        graph.SaveFrame(staff, measure, layer, {.holder = &holder});
    return true;
}
