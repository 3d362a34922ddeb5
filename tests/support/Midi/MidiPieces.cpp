/*
 * Builds short multi-track MIDI files in memory as fixed test material. Each piece function fills
 * one Performance per track with events at absolute ticks, in whatever order is handy; MakePiece
 * then has Build sort each list and turn it into delta times, packs the tracks into one file image
 * and adds up the notes struck. Line and SwungLine walk a tick through a list of steps, so parts
 * meant to end together need steps of the same total length. Jitter is drawn from random
 * generators, so adding, dropping or reordering a jittered note changes the draws that follow it.
 */
#include "MidiPieces.h"

#include <algorithm>
#include <utility>

namespace midi_pieces {

// The length of the data is written as a variable-length number, so 128 bytes or more take a
// second length byte. Order 1 puts the event after the note-offs and before the note-ons of its
// tick, so a tempo or key set at tick 0 comes before the first note.
Performance& Performance::Meta(uint32_t tick, uint8_t type, const Bytes& data) {
    Bytes event{0xFF, type};
    SmfBuilder::VarLen(event, static_cast<uint32_t>(data.size()));
    event.insert(event.end(), data.begin(), data.end());
    events.push_back({tick, 1, event});
    return *this;
}

// The bytes go in as given, so the caller passes a whole message with its status byte and channel,
// such as {0xB0, 7, 100}. With order 1, a controller change on the same tick as a note is written
// before that note is struck.
Performance& Performance::Message(uint32_t tick, Bytes bytes) {
    events.push_back({tick, 1, std::move(bytes)});
    return *this;
}

// Queues a note-on and a note-off and counts one note struck. Both ends are moved separately, so
// jitter changes the sounding length as well as the start. The channel is zero-based and is merged
// into the low four bits of the status byte, so it must stay within 0 to 15.
Performance& Performance::Note(uint8_t channel, uint32_t start, uint32_t length, uint8_t key, int jitter,
                               uint8_t velocity) {
    const uint32_t on = Move(start, jitter);
    // With a short note and a wide jitter the end could land on or before the start; holding it at
    // least one tick later keeps the note-off behind its own note-on after sorting.
    const uint32_t off = std::max(on + 1, Move(start + length, jitter));
    events.push_back({on, 2, {static_cast<uint8_t>(0x90 | channel), key, velocity}});
    // Order 0 against the note-on's 2: when a key is struck again on the very tick it is released,
    // the release is written first and does not cut off the new note.
    events.push_back({off, 0, {static_cast<uint8_t>(0x80 | channel), key, 0}});
    ++struck;
    return *this;
}

// Each key goes through Note on its own, so with jitter the tones of a chord start and stop at
// slightly different ticks, as under a player's hand. Each key also adds one to the count of notes
// struck.
Performance& Performance::Chord(uint8_t channel, uint32_t start, uint32_t length, std::initializer_list<uint8_t> keys,
                                int jitter) {
    for (uint8_t key : keys)
        Note(channel, start, length, key, jitter);
    return *this;
}

// Works on a sorted copy, so the performance stays as it was and could be built again with the
// same result.
SmfBuilder::Track Performance::Build() const {
    std::vector<Event> sorted = events;
    // The sort has to be stable: events with the same tick and the same order keep the sequence in
    // which they were added, so a track's setup events at tick 0 come out as the piece function
    // wrote them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    SmfBuilder::Track t;
    uint32_t at = 0;
    for (const Event& e : sorted) {
        // Delta times count from the previous event. The ticks are ascending by now, so this
        // unsigned difference cannot wrap; events on the same tick get 0.
        t.Delta(e.tick - at);
        t.bytes.insert(t.bytes.end(), e.bytes.begin(), e.bytes.end());
        at = e.tick;
    }
    // The end marker comes last, after the latest event. Rests at the end of a part leave no
    // event, so they do not lengthen the track.
    t.End();
    return t;
}

// Shifts a tick by a random offset from -jitter to +jitter, both ends included. Without jitter it
// returns before drawing, so plain notes mixed in among jittered ones leave the random sequence
// untouched.
uint32_t Performance::Move(uint32_t tick, int jitter) {
    if (jitter == 0)
        return tick;
    const int offset = std::uniform_int_distribution<int>(-jitter, jitter)(random);
    // The sum is made in 64 bits and held at 0, since a note at the very start may be moved
    // backwards: tick 0 with an offset of -5 stays 0 instead of wrapping to a huge unsigned tick.
    return static_cast<uint32_t>(std::max<int64_t>(0, int64_t(tick) + offset));
}

// The lower number is given as a power of two: (6, 3) is 6/8, (2, 1) is 2/2 and (4, 2) is 4/4. The
// last two bytes are the usual ones, 24 MIDI clocks to a metronome click and 8 thirty-seconds to a
// quarter.
Bytes TimeSignature(uint8_t beats, uint8_t power) {
    return {beats, power, 24, 8};
}

// Flats are negative and are stored as a two's complement byte, so one flat, -1, becomes 0xFF. The
// second byte is 1 for a minor key.
Bytes KeySignature(int8_t sharps, uint8_t minor) {
    return {static_cast<uint8_t>(sharps), minor};
}

// Microseconds per quarter as three bytes, highest first: 500000 is 0x07A120, that is 120 quarters
// a minute. A value above 0xFFFFFF would lose its top bits.
Bytes Tempo(uint32_t micros) {
    return {static_cast<uint8_t>(micros >> 16), static_cast<uint8_t>(micros >> 8), static_cast<uint8_t>(micros)};
}

// The tracks are written in the order of the pointers, so a conductor track has to be passed first
// to lead the file. The performances are read only during this call and need not outlive it. The
// struck total lets a reader of the file be checked against the number of notes put in.
Piece MakePiece(const std::string& name, const std::vector<const Performance*>& tracks) {
    Piece piece{name, {}, 0};
    std::vector<SmfBuilder::Track> built;
    for (const Performance* p : tracks) {
        built.push_back(p->Build());
        piece.struck += p->struck;
    }
    // Format 1: the tracks run side by side from tick 0, which is why each part's ticks count from
    // the start of the piece.
    piece.bytes = SmfBuilder::File(1, kQ, built);
    return piece;
}

namespace {

// A line of notes one after another: {key, length in units}; key 0 is a rest. The notes sound for the share of
// their length that legato gives (per cent).
struct Step {
    // A MIDI key number, where 60 is middle C.
    uint8_t key;
    // Counted in the unit passed to Line, so the same 2 is an eighth in a line of sixteenths and a
    // half note in a line of quarters.
    int units;
};

// Returns the tick after the last step, so that more music can be joined on there. Legato and
// jitter touch only the sounding notes, never the running position, so shortened or shifted notes
// do not add up to a drift.
uint32_t Line(Performance& p, uint8_t channel, uint32_t start, uint32_t unit, std::initializer_list<Step> steps,
              int legato = 90, int jitter = 0) {
    uint32_t at = start;
    for (const Step& s : steps) {
        const uint32_t length = s.units * unit;
        // The percentage is taken in whole ticks and rounded down; at least one tick is kept so
        // that a tiny unit still gives a note with a length.
        if (s.key != 0)
            p.Note(channel, at, std::max<uint32_t>(1, length * legato / 100), s.key, jitter);
        at += length;
    }
    return at;
}

// Whole-number divisions: lengths in sixteenths fill their beats exactly only while kQ divides by
// 4.
constexpr uint32_t kSixteenth = kQ / 4, kEighth = kQ / 2;

} // namespace

// Two voices in D minor with the tempo and metre on a track of their own. The soprano's steps add
// up to 128 sixteenths, eight measures of 16. The bass enters after four measures and has 64
// sixteenths, so both parts close together.
Piece FugueSubject() {
    Performance conductor, soprano(21), bass(22);
    conductor.Meta(0, 0x58, TimeSignature(4, 2)).Meta(0, 0x51, Tempo(833333));
    soprano.Name("Soprano").Meta(0, 0x59, KeySignature(-1, 1)).Program(0, 6);
    bass.Name("Bass").Program(1, 6);
    // One 4/4 measure in ticks; the bass starts at 4 * m, the first tick of the fifth measure.
    const uint32_t m = 4 * kQ;
    // The subject and its continuation, in sixteenths; the leading note C-sharp between two Ds.
    Line(soprano, 0, 0, kSixteenth,
         {{74, 1}, {73, 1}, {74, 1}, {69, 1}, {70, 1}, {69, 1}, {67, 1}, {69, 1}, {65, 1}, {64, 1}, {65, 1}, {62, 1},
          {64, 1}, {65, 1}, {67, 1}, {64, 1}, {69, 1}, {68, 1}, {69, 1}, {64, 1}, {65, 1}, {64, 1}, {62, 1}, {64, 1},
          {61, 1}, {62, 1}, {64, 1}, {61, 1}, {62, 2}, {69, 2}, {70, 1}, {69, 1}, {67, 1}, {65, 1}, {64, 1}, {65, 1},
          {67, 1}, {69, 1}, {70, 1}, {72, 1}, {74, 1}, {70, 1}, {73, 4}, {74, 1}, {76, 1}, {77, 1}, {74, 1}, {73, 1},
          {74, 1}, {76, 1}, {73, 1}, {74, 2}, {69, 2}, {70, 2}, {67, 2}, {65, 1}, {64, 1}, {65, 1}, {62, 1}, {67, 1},
          {65, 1}, {64, 1}, {62, 1}, {61, 1}, {62, 1}, {64, 1}, {65, 1}, {67, 1}, {69, 1}, {70, 1}, {67, 1}, {69, 1},
          {70, 1}, {72, 1}, {69, 1}, {70, 1}, {72, 1}, {74, 1}, {70, 1}, {72, 1}, {74, 1}, {76, 1}, {72, 1}, {73, 2},
          {69, 2}, {74, 1}, {73, 1}, {74, 1}, {69, 1}, {70, 1}, {69, 1}, {67, 1}, {69, 1}, {65, 1}, {64, 1}, {65, 1},
          {62, 1}, {64, 2}, {61, 2}, {62, 8}, {0, 8}},
         85);
    // The answer, two octaves down, from measure 5.
    Line(bass, 1, 4 * m, kSixteenth,
         {{50, 1}, {49, 1}, {50, 1}, {45, 1}, {46, 1}, {45, 1}, {43, 1}, {45, 1}, {41, 1}, {40, 1}, {41, 1}, {38, 1},
          {40, 1}, {41, 1}, {43, 1}, {40, 1}, {45, 1}, {44, 1}, {45, 1}, {40, 1}, {41, 1}, {40, 1}, {38, 1}, {40, 1},
          {37, 1}, {38, 1}, {40, 1}, {37, 1}, {38, 2}, {45, 2}, {46, 4}, {43, 4}, {45, 4}, {33, 4}, {38, 8}, {0, 8}},
         85);
    return MakePiece("fugue", {&conductor, &soprano, &bass});
}

// A tune in 6/8 without a conductor track: the fiddle's own track carries the metre, tempo and
// key. Its steps come to 48 eighths, eight measures, matching the guitar's 14 dotted quarters and
// the last chord of two.
Piece Jig() {
    Performance fiddle(31), guitar(32);
    fiddle.Name("Fiddle").Meta(0, 0x58, TimeSignature(6, 3)).Meta(0, 0x51, Tempo(400000));
    fiddle.Meta(0, 0x59, KeySignature(1)).Program(0, 40);
    guitar.Name("Guitar").Program(1, 24);
    Line(fiddle, 0, 0, kEighth,
         {{67, 1}, {71, 1}, {74, 1}, {79, 2}, {74, 1}, {76, 1}, {74, 1}, {72, 1}, {71, 1}, {0, 1},
          {69, 1}, {67, 1}, {69, 1}, {71, 1}, {72, 1}, {74, 1}, {76, 1}, {74, 3}, {71, 2}, {67, 1},
          {72, 1}, {74, 1}, {76, 1}, {78, 1}, {76, 1}, {74, 1}, {79, 2}, {78, 1}, {76, 1}, {74, 1},
          {72, 1}, {71, 1}, {0, 1},  {71, 1}, {69, 1}, {67, 1}, {66, 1}, {67, 3}, {0, 3}},
         80);
    // Dotted-quarter chords: G G, C D, G C, D G, C D, Em C, G D, G.
    const std::initializer_list<uint8_t> g{55, 59, 62}, c{55, 60, 64}, d{54, 57, 62}, e{55, 59, 64};
    // Copying an initializer_list copies a reference and not the keys, so the entries here point
    // at the arrays behind g, c, d and e. Those have to stay named variables that live as long as
    // this array.
    const std::initializer_list<uint8_t> chords[] = {g, g, c, d, g, c, d, g, c, d, e, c, g, d};
    const uint32_t dotted = 3 * kEighth;
    // Each chord stops 40 ticks before the next one, so a chord that is repeated, such as the
    // first two, is heard as struck twice.
    for (int i = 0; i < 14; ++i)
        guitar.Chord(1, i * dotted, dotted - 40, chords[i]);
    guitar.Chord(1, 14 * dotted, 2 * dotted - 40, g);
    return MakePiece("jig", {&fiddle, &guitar});
}

namespace {

// The right hand of the piano piece, in eighths, C major.
void RightHand(Performance& p, uint8_t channel) {
    // The steps total 64 eighths, eight measures of 4/4, the same length LeftHand fills with seven
    // broken-chord measures and one held chord. A change in either has to keep that match.
    Line(p, channel, 0, kEighth,
         {{72, 2}, {76, 2}, {79, 2}, {76, 2}, {77, 1}, {76, 1}, {74, 1}, {72, 1}, {74, 4}, {76, 2}, {79, 2}, {84, 3},
          {83, 1}, {81, 2}, {79, 2}, {77, 2}, {76, 2}, {74, 1}, {72, 1}, {71, 1}, {69, 1}, {67, 2}, {65, 2}, {64, 2},
          {67, 2}, {72, 2}, {71, 2}, {69, 1}, {71, 1}, {72, 1}, {74, 1}, {76, 1}, {77, 1}, {79, 1}, {76, 1}, {72, 8}},
         92);
}

// Broken chords of the left hand in eighths; in measure 5 the hand moves up to meet the right hand, and with
// crossing the last quarter of measure 7 is a D above the treble staff's middle.
void LeftHand(Performance& p, uint8_t channel, bool crossing) {
    // One row per measure; the four keys are played twice over, i % 4 picking the key for each of
    // the eight eighths.
    const uint8_t patterns[7][4] = {{48, 55, 52, 55}, {43, 50, 47, 50}, {48, 55, 52, 55}, {41, 48, 45, 48},
                                    {55, 62, 59, 62}, {48, 55, 52, 55}, {43, 53, 47, 53}};
    for (int m = 0; m < 7; ++m)
        for (int i = 0; i < 8; ++i) {
            // Leaves out the last two eighths of the seventh measure, the place taken by the
            // single quarter added after the loops.
            if (crossing && m == 6 && i >= 6)
                continue;
            p.Note(channel, m * 4 * kQ + i * kEighth, kEighth - 30, patterns[m][i % 4]);
        }
    if (crossing)
        p.Note(channel, 6 * 4 * kQ + 6 * kEighth, kQ - 40, 74);
    // The eighth measure is a held octave on C instead of a pattern, which is why the table has
    // seven rows.
    p.Chord(channel, 7 * 4 * kQ, 4 * kQ - 60, {36, 48});
}

} // namespace

// Both hands share one track and one channel, so nothing in the file but pitch and rhythm tells
// them apart. The left hand's notes are added after all of the right hand's; Build merges the two
// by tick.
Piece PianoOneTrack() {
    Performance piano(41);
    piano.Name("Piano").Meta(0, 0x58, TimeSignature(4, 2)).Meta(0, 0x51, Tempo(625000)).Program(0, 0);
    RightHand(piano, 0);
    LeftHand(piano, 0, false);
    return MakePiece("piano-one-track", {&piano});
}

// The same right hand as the one-track piece, but each hand has a track and a channel of its own,
// and the left hand crosses upwards in the seventh measure. The tracks carry a program and no
// name.
Piece PianoTwoTracks() {
    Performance conductor, right(42), left(43);
    conductor.Meta(0, 0x58, TimeSignature(4, 2)).Meta(0, 0x51, Tempo(625000));
    right.Program(0, 0);
    left.Program(1, 0);
    RightHand(right, 0);
    LeftHand(left, 1, true);
    return MakePiece("piano-two-tracks", {&conductor, &right, &left});
}

// Eight measures of a rock beat and a closing hit on the downbeat of the ninth. Each measure is
// put together in layers: cymbals, kick, then snare or a tom fill.
Piece DrumTrack() {
    Performance drums(51);
    drums.Name("Drums").Meta(0, 0x58, TimeSignature(4, 2)).Meta(0, 0x51, Tempo(535714));
    // Channel 9 counted from zero is the tenth channel, which General MIDI keeps for percussion;
    // there a key number selects an instrument and not a pitch.
    constexpr uint8_t kCh = 9, kKick = 36, kSnare = 38, kClosedHat = 42, kOpenHat = 46, kCrash = 49, kRide = 51;
    // Eight sixteenths, the two quarters that a fill takes up, going down the toms in pairs.
    constexpr uint8_t kToms[] = {50, 50, 48, 48, 47, 47, 45, 45};
    constexpr uint32_t kHit = 60;
    for (int m = 0; m < 8; ++m) {
        const uint32_t at = m * 4 * kQ;
        // The fourth and eighth measures end in a fill: the cymbals stop after four eighths and
        // the snare on the fourth beat gives way to the toms.
        const bool fill = m == 3 || m == 7;
        const bool ride = m >= 4 && m <= 6;
        for (int i = 0; i < 8; ++i) {
            if (fill && i >= 4)
                break;
            const uint32_t t = at + i * kEighth;
            // The crash replaces the cymbal of that eighth in the first and fifth measures. The
            // order of the tests matters, since the fifth measure also has the ride and would
            // otherwise start with it.
            if (i == 0 && (m == 0 || m == 4))
                drums.Note(kCh, t, kHit, kCrash, 0, 100);
            else if (ride)
                drums.Note(kCh, t, kHit, kRide, 0, 70);
            else
                drums.Note(kCh, t, kHit, i == 7 && m == 2 ? kOpenHat : kClosedHat, 0, 70);
        }
        drums.Note(kCh, at, kHit, kKick, 0, 100).Note(kCh, at + 2 * kQ, kHit, kKick, 0, 100);
        // An extra kick after the third beat, on the sixth eighth, in the second and sixth
        // measures: the odd values of m that are not fills.
        if (m % 2 == 1 && !fill)
            drums.Note(kCh, at + 5 * kEighth, kHit, kKick, 0, 90);
        drums.Note(kCh, at + kQ, kHit, kSnare, 0, 100);
        if (!fill)
            drums.Note(kCh, at + 3 * kQ, kHit, kSnare, 0, 100);
        else
            for (int i = 0; i < 8; ++i)
                drums.Note(kCh, at + 2 * kQ + i * kSixteenth, kHit, kToms[i], 0, 90);
    }
    drums.Note(kCh, 8 * 4 * kQ, kHit, kCrash, 0, 110).Note(kCh, 8 * 4 * kQ, kHit, kKick, 0, 110);
    return MakePiece("drums", {&drums});
}

// Four tracks with 64 eighths each, eight measures of 2/2. The first violin's track also holds the
// metre, tempo and key. The note ends and starts are moved by up to 12 ticks, while the positions
// they are moved from stay on the grid.
Piece StringQuartet() {
    Performance first(61), second(62), viola(63), cello(64);
    first.Name("Violin I").Meta(0, 0x58, TimeSignature(2, 1)).Meta(0, 0x51, Tempo(416667));
    first.Meta(0, 0x59, KeySignature(-2)).Program(0, 40);
    second.Name("Violin II").Program(1, 40);
    viola.Name("Viola").Program(2, 41);
    cello.Name("Cello").Program(3, 42);
    constexpr int kHuman = 12;
    Line(first, 0, 0, kEighth,
         {{70, 2}, {74, 4}, {77, 2}, {75, 1}, {74, 2}, {72, 1}, {70, 4}, {72, 2}, {74, 2}, {75, 2},
          {77, 2}, {79, 6}, {77, 2}, {77, 1}, {75, 1}, {74, 1}, {72, 1}, {74, 3}, {76, 1}, {77, 4},
          {0, 2},  {77, 2}, {79, 2}, {77, 3}, {75, 1}, {74, 4}, {72, 2}, {70, 4}},
         92, kHuman);
    Line(second, 1, 0, kEighth,
         {{65, 4}, {65, 4}, {67, 2}, {65, 2}, {63, 4}, {63, 4}, {65, 3}, {67, 1}, {67, 2}, {69, 2}, {70, 4}, {70, 2},
          {69, 2}, {67, 2}, {67, 2}, {65, 1}, {67, 2}, {69, 1}, {70, 4}, {70, 2}, {72, 2}, {70, 2}, {69, 2}, {65, 8}},
         92, kHuman);
    Line(viola, 2, 0, kEighth,
         {{62, 4},
          {60, 4},
          {58, 4},
          {60, 4},
          {60, 2},
          {62, 2},
          {63, 4},
          {63, 3},
          {62, 1},
          {62, 4},
          {62, 4},
          {60, 2},
          {61, 2},
          {62, 8},
          {63, 2},
          {62, 2},
          {60, 2},
          {57, 2},
          {58, 8}},
         92, kHuman);
    Line(cello, 3, 0, kEighth,
         {{46, 4},
          {50, 4},
          {51, 4},
          {46, 4},
          {45, 4},
          {43, 4},
          {39, 4},
          {41, 4},
          {46, 2},
          {45, 2},
          {43, 2},
          {42, 2},
          {43, 4},
          {45, 4},
          {39, 2},
          {41, 4},
          {41, 2},
          {34, 8}},
         92, kHuman);
    return MakePiece("quartet", {&first, &second, &viola, &cello});
}

// A flute melody of 96 eighths over 16 measures of bass and chords in 3/4, with uneven timing,
// lengths and loudness to imitate a player.
Piece HumanisedWaltz() {
    Performance flute(71), piano(72);
    flute.Name("Flute").Meta(0, 0x58, TimeSignature(3, 2)).Meta(0, 0x51, Tempo(454545));
    flute.Meta(0, 0x59, KeySignature(-1)).Program(0, 73);
    piano.Name("Piano").Program(1, 0);
    constexpr int kHuman = 30;
    // The melody, in eighths; a player's lengths run from detached to legato.
    const Step melody[] = {{72, 4}, {69, 2}, {70, 1}, {72, 1}, {74, 2}, {72, 2}, {72, 6}, {65, 4}, {67, 2},
                           {69, 1}, {70, 1}, {72, 2}, {74, 2}, {74, 4}, {72, 2}, {70, 2}, {69, 2}, {67, 2},
                           {65, 6}, {77, 4}, {76, 2}, {74, 2}, {72, 2}, {70, 2}, {69, 4}, {71, 2}, {72, 6},
                           {74, 2}, {76, 2}, {77, 2}, {79, 4}, {76, 2}, {74, 2}, {72, 2}, {67, 2}, {65, 6}};
    // A second generator, apart from the one used for jitter. Each note takes two draws from it,
    // first the legato and then the velocity, so swapping those lines or inserting a note changes
    // all the later values. The standard fixes this engine's numbers but not how
    // uniform_int_distribution maps them, so another standard library may give other lengths.
    std::mt19937 lengths(73);
    uint32_t at = 0;
    for (const Step& s : melody) {
        const uint32_t length = s.units * kEighth;
        const int legato = std::uniform_int_distribution<int>(70, 98)(lengths);
        const auto velocity = static_cast<uint8_t>(std::uniform_int_distribution<int>(60, 96)(lengths));
        flute.Note(0, at, length * legato / 100, s.key, kHuman, velocity);
        // Moves on by the written length, not the shortened one, so the melody stays in step with
        // the piano.
        at += length;
    }
    // Bass on the first beat, the chord on the second and third: F Bb F C7 F Bb C F | Bb Gm C F Bb C C7 F.
    struct Harmony {
        // Struck alone on the first beat of the measure.
        uint8_t bass;
        // Refers to the keys of one of the named lists below without owning them.
        std::initializer_list<uint8_t> chord;
    };
    const std::initializer_list<uint8_t> f{57, 60, 65}, bb{58, 62, 65}, c7{58, 60, 64}, gm{58, 62, 67}, c{55, 60, 64};
    const Harmony harmonies[] = {{41, f},  {46, bb}, {41, f}, {48, c7}, {41, f},  {46, bb}, {48, c},  {41, f},
                                 {46, bb}, {43, gm}, {48, c}, {41, f},  {46, bb}, {48, c},  {48, c7}, {41, f}};
    // One harmony per measure, so this count and the 16 entries of the table go together. The
    // piano's jitter of 30 ticks applies to each chord tone by itself.
    for (int m = 0; m < 16; ++m) {
        const uint32_t bar = m * 3 * kQ;
        piano.Note(1, bar, kQ - 60, harmonies[m].bass, kHuman);
        piano.Chord(1, bar + kQ, kQ - 100, harmonies[m].chord, kHuman);
        piano.Chord(1, bar + 2 * kQ, kQ - 100, harmonies[m].chord, kHuman);
    }
    return MakePiece("waltz", {&flute, &piano});
}

namespace {

// A key moved by a number of steps of the C major scale.
uint8_t Diatonic(uint8_t key, int steps) {
    // Semitones above C of the seven degrees. The loop finds the highest degree not above the key,
    // so a chromatic key is taken down to its neighbour: 61 with 0 steps gives 60.
    constexpr int kScale[] = {0, 2, 4, 5, 7, 9, 11};
    int octave = key / 12, degree = 0;
    while (degree < 6 && kScale[degree + 1] <= key % 12)
        ++degree;
    // Steps must not be negative, since the division and remainder below would then round towards
    // zero. Example: key 55 is octave 4, degree 4; three steps make 7, which is octave 5, degree
    // 0, so the result is 60.
    degree += steps;
    octave += degree / 7;
    degree %= 7;
    return static_cast<uint8_t>(octave * 12 + kScale[degree]);
}

} // namespace

// A score of 24 instruments and a conductor track, eight measures long. All parts follow the same
// chain of scale steps from their own starting key, in three rhythms taken in turn: halves,
// quarters and whole notes. Eight instruments to a rhythm give (2 + 4 + 1) * 8 * 8 = 448 notes.
Piece TallScore() {
    struct Instrument {
        // Becomes the track name.
        const char* name;
        // The program number, counted from zero.
        uint8_t program;
        // The key of the first measure; kSteps moves it in the others. It should lie in the C
        // major scale, as Diatonic would lower it otherwise.
        uint8_t key;
    };
    static constexpr Instrument kOrchestra[] = {
        {"Piccolo", 72, 84},   {"Flute 1", 73, 79},     {"Flute 2", 73, 76},    {"Oboe 1", 68, 76},
        {"Oboe 2", 68, 72},    {"Clarinet 1", 71, 72},  {"Clarinet 2", 71, 67}, {"Bassoon 1", 70, 55},
        {"Bassoon 2", 70, 48}, {"Horn 1", 60, 67},      {"Horn 2", 60, 64},     {"Trumpet 1", 56, 72},
        {"Trumpet 2", 56, 67}, {"Trombone 1", 57, 55},  {"Trombone 2", 57, 52}, {"Tuba", 58, 36},
        {"Timpani", 47, 43},   {"Glockenspiel", 9, 84}, {"Harp", 46, 60},       {"Violin I", 40, 79},
        {"Violin II", 40, 72}, {"Viola", 41, 64},       {"Cello", 42, 48},      {"Double Bass", 43, 36}};
    constexpr int kSteps[] = {0, 3, 4, 0, 5, 3, 4, 0};
    // Sized once, with one more for the conductor at index 0, which is why instrument i plays on
    // tracks[i + 1].
    std::vector<Performance> tracks(std::size(kOrchestra) + 1);
    tracks[0].Meta(0, 0x58, TimeSignature(4, 2)).Meta(0, 0x51, Tempo(600000));
    for (size_t i = 0; i < std::size(kOrchestra); ++i) {
        // Instruments 0 to 8 get channels 0 to 8, and 9 to 14 get 10 to 15. From 15 on the
        // channels start over at 0, so the tuba shares the piccolo's channel and the track, not
        // the channel, tells the two apart.
        Performance& p = tracks[i + 1];
        // Sixteen channels, the percussion channel left out.
        const auto channel = static_cast<uint8_t>(i % 15 < 9 ? i % 15 : i % 15 + 1);
        p.Name(kOrchestra[i].name).Program(channel, kOrchestra[i].program);
        for (int m = 0; m < 8; ++m) {
            const uint8_t key = Diatonic(kOrchestra[i].key, kSteps[m]);
            const uint32_t bar = m * 4 * kQ;
            if (i % 3 == 0) {
                p.Note(channel, bar, 2 * kQ - 40, key).Note(channel, bar + 2 * kQ, 2 * kQ - 40, Diatonic(key, 2));
            } else if (i % 3 == 1) {
                for (int b = 0; b < 4; ++b)
                    p.Note(channel, bar + b * kQ, kQ - 40, Diatonic(key, b % 2));
            } else {
                p.Note(channel, bar, 4 * kQ - 40, key);
            }
        }
    }
    std::vector<const Performance*> pointers;
    // The addresses are taken after the vector has its full size; growing it afterwards could move
    // the tracks and leave these pointers dangling.
    for (const Performance& p : tracks)
        pointers.push_back(&p);
    return MakePiece("orchestra", pointers);
}

namespace {

// A melody in eighths with chromatic notes over a bass of whole notes, in a key of sharps or flats.
Piece KeyLine(const std::string& name, int8_t sharps, std::initializer_list<Step> melody,
              std::initializer_list<Step> bass) {
    // The melody is counted in eighths and the bass in whole notes, so every eight units of melody
    // need one unit of bass. The key signature is put on the melody's track alone.
    Performance conductor, voice(71), low(72);
    conductor.Meta(0, 0x58, TimeSignature(4, 2)).Meta(0, 0x51, Tempo(600000));
    voice.Name("Melody").Meta(0, 0x59, KeySignature(sharps)).Program(0, 73);
    low.Name("Bass").Program(1, 32);
    Line(voice, 0, 0, kEighth, melody, 95);
    Line(low, 1, 0, 4 * kQ, bass, 95);
    return MakePiece(name, {&conductor, &voice, &low});
}

} // namespace

// MIDI keys carry no spelling: 61 may be C sharp or D flat. What tells a reader is the two-flat
// signature and the way the line moves, so the order of the notes matters as much as the keys. The
// melody's 32 eighths match four whole notes of bass.
Piece FlatKeyLine() {
    // In quarters: E natural rising to F; C, C sharp, D, E flat; A flat and G flat falling
    // to F; then a quarter half a beat late between two eighths.
    return KeyLine("flats", -2,
                   {{70, 2},
                    {74, 2},
                    {64, 2},
                    {65, 2},
                    {60, 2},
                    {61, 2},
                    {62, 2},
                    {63, 2},
                    {68, 2},
                    {67, 2},
                    {66, 2},
                    {65, 2},
                    {70, 1},
                    {74, 2},
                    {72, 1},
                    {70, 4}},
                   {{46, 1}, {51, 1}, {48, 1}, {46, 1}});
}

// The counterpart of the flat line in four sharps. Key 70, the opening B flat there, is here an A
// sharp leading to 71. The steps of 1, 2 and 1 near the end put the quarter at eighth 25 of the
// piece, between the beats.
Piece SharpKeyLine() {
    // In quarters: A sharp rising to B; D natural, C sharp, B, A; G natural, F sharp, F natural, E; then a quarter
    // half a beat late between two eighths.
    return KeyLine("sharps", 4,
                   {{64, 2},
                    {68, 2},
                    {70, 2},
                    {71, 2},
                    {74, 2},
                    {73, 2},
                    {71, 2},
                    {69, 2},
                    {67, 2},
                    {66, 2},
                    {65, 2},
                    {64, 2},
                    {64, 1},
                    {68, 2},
                    {66, 1},
                    {64, 4}},
                   {{40, 1}, {45, 1}, {47, 1}, {40, 1}});
}

// Like the two-track piano piece, except that the left hand's track sets no program either: its
// notes and channel are all it has to be recognised by.
Piece PianoHandsUnnamed() {
    Performance conductor, right(44), left(45);
    conductor.Meta(0, 0x58, TimeSignature(4, 2)).Meta(0, 0x51, Tempo(625000));
    right.Program(0, 0);
    RightHand(right, 0);
    LeftHand(left, 1, true);
    return MakePiece("piano-hands-unnamed", {&conductor, &right, &left});
}

// One track of 32 eighths, four measures. The raised C and G and the closing D are what point to D
// minor against the signature written in the file.
Piece MinorLine() {
    Performance oboe(81);
    oboe.Name("Oboe").Meta(0, 0x58, TimeSignature(4, 2)).Meta(0, 0x51, Tempo(600000));
    // The file's key signature says F major, as many a file of a piece in D minor does.
    oboe.Meta(0, 0x59, KeySignature(-1)).Program(0, 68);
    // D C# D E F E D C# | D A G# A Bb A G F | E F G A Bb B C# D | F E Eb D C# D (quarter) D (quarter).
    Line(oboe, 0, 0, kEighth,
         {{74, 1}, {73, 1}, {74, 1}, {76, 1}, {77, 1}, {76, 1}, {74, 1}, {73, 1}, {74, 1}, {69, 1}, {68, 1},
          {69, 1}, {70, 1}, {69, 1}, {67, 1}, {65, 1}, {64, 1}, {65, 1}, {67, 1}, {69, 1}, {70, 1}, {71, 1},
          {73, 1}, {74, 1}, {77, 1}, {76, 1}, {75, 1}, {74, 1}, {73, 1}, {74, 1}, {74, 2}},
         92);
    return MakePiece("minor-line", {&oboe});
}

// Four measures of jittered notes on the grid, then a measure of dotted figures with fixed shifts,
// then a held whole note.
Piece HumanisedEighths() {
    Performance violin(91);
    violin.Name("Violin").Meta(0, 0x58, TimeSignature(4, 2)).Meta(0, 0x51, Tempo(500000));
    violin.Meta(0, 0x59, KeySignature(1)).Program(0, 40);
    constexpr int kHuman = 12;
    // Eighths | sixteenths, eighths, a quarter | a quarter, eighths, sixteenths, a quarter | eighths, a half.
    uint32_t at = Line(violin, 0, 0, kSixteenth,
                       {{67, 2}, {69, 2}, {71, 2}, {72, 2}, {74, 2}, {72, 2}, {71, 2}, {69, 2}, {67, 1}, {69, 1},
                        {71, 1}, {72, 1}, {74, 2}, {76, 2}, {78, 2}, {79, 2}, {74, 4}, {71, 4}, {72, 2}, {74, 2},
                        {76, 1}, {74, 1}, {72, 1}, {71, 1}, {69, 4}, {67, 2}, {66, 2}, {67, 2}, {69, 2}, {71, 8}},
                       85, kHuman);
    // Dotted figures as a player rushes them: the short notes come a little early, the long ones a little late;
    // a dotted eighth and a sixteenth, then a sixteenth, an eighth and a sixteenth, each in one beat.
    constexpr uint32_t kEarly = 20, kLate = 16;
    // A third key of 0 marks a figure of two notes, the dotted eighth and sixteenth; otherwise the
    // row holds the three notes of the syncopated figure.
    const uint8_t figures[4][3] = {{74, 72, 0}, {71, 72, 74}, {72, 71, 0}, {69, 71, 72}};
    for (const auto& keys : figures) {
        if (keys[2] == 0) {
            // The long note ends 40 ticks before the third sixteenth is over and the short one
            // starts 20 before it, so the two stay apart although the second is early.
            violin.Note(0, at, 3 * kSixteenth - 40, keys[0]);
            violin.Note(0, at + 3 * kSixteenth - kEarly, kSixteenth, keys[1]);
        } else {
            violin.Note(0, at, kSixteenth - 10, keys[0]);
            // Starts 16 ticks late and is shortened by 16 + 20, so it ends at 3 * kSixteenth - 20,
            // the very tick on which the next note starts. The sort in Build writes its note-off
            // first.
            violin.Note(0, at + kSixteenth + kLate, kEighth - kLate - 20, keys[1]);
            violin.Note(0, at + 3 * kSixteenth - kEarly, kSixteenth, keys[2]);
        }
        at += kQ;
    }
    violin.Note(0, at, 4 * kQ - 60, 67);
    return MakePiece("humanised-eighths", {&violin});
}

// A rising scale of velocities together with controller changes: volume and pan at the start, the
// sustain pedal held through the second measure and an expression change in the middle of it.
Piece VelocitySpread() {
    Performance piano(101);
    piano.Name("Piano").Meta(0, 0x58, TimeSignature(4, 2)).Meta(0, 0x51, Tempo(500000)).Program(0, 0);
    constexpr uint8_t kVolume = 7, kPan = 10, kExpression = 11, kSustain = 64;
    piano.Message(0, {0xB0, kVolume, 100}).Message(0, {0xB0, kPan, 64});
    piano.Message(4 * kQ, {0xB0, kSustain, 127}).Message(6 * kQ, {0xB0, kExpression, 90});
    // The pedal comes up ten ticks before the third measure, so the first note there is struck
    // with the pedal already released.
    piano.Message(8 * kQ - 10, {0xB0, kSustain, 0});
    // Sixteen quarters rising from pianissimo to fortissimo.
    constexpr int kNotes = 16, kSoftest = 16, kLoudest = 115;
    for (int i = 0; i < kNotes; ++i) {
        // Multiplying before dividing makes the range reach its ends: i = 0 gives 16, i = 1 gives
        // 16 + 99 / 15 = 22 and i = 15 gives 115. Dividing first would leave steps of 6 and stop
        // at 106.
        const auto velocity = static_cast<uint8_t>(kSoftest + i * (kLoudest - kSoftest) / (kNotes - 1));
        piano.Note(0, uint32_t(i) * kQ, kQ - 60, static_cast<uint8_t>(60 + (i % 8)), 0, velocity);
    }
    return MakePiece("velocities", {&piano});
}

// Four named voices, each of 20 quarters or five measures, with metre, tempo and key on the
// conductor track. All four use the same program, so name and range are what distinguish them.
Piece ChoirSong() {
    Performance conductor, soprano(111), alto(112), tenor(113), bass(114);
    conductor.Meta(0, 0x58, TimeSignature(4, 2)).Meta(0, 0x51, Tempo(500000));
    conductor.Meta(0, 0x59, KeySignature(-1));
    soprano.Name("Soprano").Program(0, 52);
    alto.Name("Alto").Program(1, 52);
    tenor.Name("Tenor").Program(2, 52);
    bass.Name("Bass").Program(3, 52);
    // In quarters: F major, a turn to the dominant's dominant (F-sharp rising to G in the alto), back, then to D
    // minor (C-sharp rising to D in the alto and the soprano) and home.
    Line(soprano, 0, 0, kQ,
         {{72, 1},
          {74, 1},
          {72, 1},
          {70, 1},
          {69, 2},
          {70, 1},
          {72, 1},
          {74, 2},
          {73, 1},
          {74, 1},
          {72, 2},
          {69, 2},
          {67, 2},
          {65, 2}});
    Line(alto, 1, 0, kQ,
         {{65, 1},
          {65, 1},
          {66, 1},
          {67, 1},
          {65, 2},
          {67, 1},
          {69, 1},
          {69, 1},
          {67, 1},
          {69, 1},
          {69, 1},
          {67, 1},
          {66, 1},
          {67, 1},
          {65, 1},
          {64, 2},
          {60, 2}});
    Line(tenor, 2, 0, kQ,
         {{57, 1},
          {58, 1},
          {62, 1},
          {62, 1},
          {60, 2},
          {62, 1},
          {64, 1},
          {65, 2},
          {64, 2},
          {62, 2},
          {60, 2},
          {58, 2},
          {57, 2}});
    Line(bass, 3, 0, kQ,
         {{53, 1},
          {50, 1},
          {50, 1},
          {46, 1},
          {53, 2},
          {46, 1},
          {45, 1},
          {50, 1},
          {52, 1},
          {45, 1},
          {50, 1},
          {50, 1},
          {51, 1},
          {52, 2},
          {48, 2},
          {41, 2}});
    return MakePiece("choir-song", {&conductor, &soprano, &alto, &tenor, &bass});
}

namespace {

// Eighths swung: in each pair the first takes two thirds of the quarter, the second the last third. A step of
// one unit is a swung eighth, two a quarter; a note of -1 opens three equal eighths of a triplet over the quarter
// (the keys of the three steps after it).
uint32_t SwungLine(Performance& p, uint8_t channel, uint32_t start, std::initializer_list<Step> steps) {
    // Where the step is written; the swing lies in the lengths themselves, so a pair of eighths
    // comes back onto the beat. Thirds are cut to whole ticks, so the parts stay on the grid only
    // while kQ divides by 3.
    uint32_t at = start;
    // Tells whether the next single unit is the short second half of a pair. Steps of two units
    // and triplets leave it alone, so a pair may be split around a quarter.
    bool offBeat = false;
    int triplet = 0;
    for (const Step& s : steps) {
        // The marker is -1 stored in an unsigned byte, 255, above the highest MIDI key of 127, so
        // it cannot be taken for a note. It takes no time itself.
        if (s.key == 255) {
            triplet = 3;
            continue;
        }
        // The unit count is not looked at here, so the callers write 0, and key 0 is not read as a
        // rest: the three steps must be notes.
        if (triplet > 0) {
            p.Note(channel, at, kQ / 3 - 10, s.key);
            at += kQ / 3;
            --triplet;
            continue;
        }
        // With kQ as one beat, the first single unit lasts 2/3 and the second 1/3, while a step of
        // 2 is kEighth * 2, one full beat. The 12 ticks taken off below separate the notes without
        // moving the next one.
        const uint32_t length = s.units == 1 ? (offBeat ? kQ / 3 : 2 * kQ / 3) : s.units * kEighth;
        if (s.key != 0)
            p.Note(channel, at, length - 12, s.key);
        at += length;
        if (s.units % 2 == 1)
            offBeat = !offBeat;
    }
    return at;
}

} // namespace

// Four brass parts of four measures in 2/2. Every part puts its triplet on the same beat, so the
// whole texture changes from swung pairs to equal thirds at once. The tracks have programs and no
// names.
Piece SwingBrass() {
    Performance conductor, trumpet(121), horn(122), trombone(123), tuba(124);
    conductor.Meta(0, 0x58, TimeSignature(2, 1)).Meta(0, 0x51, Tempo(500000));
    conductor.Meta(0, 0x59, KeySignature(-2));
    trumpet.Program(0, 56);
    horn.Program(1, 60);
    trombone.Program(2, 57);
    tuba.Program(3, 58);
    constexpr uint8_t kTriplet = 255;
    // Two bars of swung eighths, a bar with a triplet on its third quarter in every part, a bar to end on.
    SwungLine(trumpet, 0, 0,
              {{70, 1}, {72, 1}, {74, 1}, {75, 1}, {77, 2},       {74, 1}, {70, 1}, {72, 1}, {74, 1}, {72, 1}, {70, 1},
               {69, 2}, {70, 2}, {74, 2}, {72, 2}, {kTriplet, 0}, {74, 0}, {72, 0}, {70, 0}, {69, 2}, {70, 8}});
    SwungLine(horn, 1, 0,
              {{65, 2},
               {67, 1},
               {65, 1},
               {62, 2},
               {65, 2},
               {65, 1},
               {63, 1},
               {62, 2},
               {60, 2},
               {62, 2},
               {65, 2},
               {63, 2},
               {kTriplet, 0},
               {65, 0},
               {63, 0},
               {62, 0},
               {60, 2},
               {62, 8}});
    SwungLine(trombone, 2, 0,
              {{58, 2},
               {58, 1},
               {60, 1},
               {62, 2},
               {58, 2},
               {55, 1},
               {57, 1},
               {58, 2},
               {57, 2},
               {55, 2},
               {58, 2},
               {60, 2},
               {kTriplet, 0},
               {58, 0},
               {57, 0},
               {55, 0},
               {53, 2},
               {58, 8}});
    SwungLine(tuba, 3, 0,
              {{46, 2},
               {41, 2},
               {46, 2},
               {41, 2},
               {43, 2},
               {38, 2},
               {39, 2},
               {41, 2},
               {46, 2},
               {41, 2},
               {kTriplet, 0},
               {39, 0},
               {41, 0},
               {43, 0},
               {45, 2},
               {34, 8}});
    return MakePiece("swing-brass", {&conductor, &trumpet, &horn, &trombone, &tuba});
}

// Four parts of 16 quarters, all set to the same string ensemble program and without names, so
// neither program nor name says which instrument a track is; range and track order remain.
Piece StringEnsemble() {
    Performance conductor, first(131), second(132), viola(133), cello(134);
    conductor.Meta(0, 0x58, TimeSignature(4, 2)).Meta(0, 0x51, Tempo(600000));
    conductor.Meta(0, 0x59, KeySignature(1));
    constexpr uint8_t kStringEnsemble = 48;
    first.Program(0, kStringEnsemble);
    second.Program(1, kStringEnsemble);
    viola.Program(2, kStringEnsemble);
    cello.Program(3, kStringEnsemble);
    Line(first, 0, 0, kQ, {{79, 2}, {78, 1}, {76, 1}, {74, 2}, {79, 2}, {81, 1}, {83, 1}, {84, 1}, {81, 1}, {79, 4}});
    Line(second, 1, 0, kQ, {{71, 2}, {74, 1}, {72, 1}, {71, 2}, {74, 2}, {72, 1}, {74, 1}, {76, 1}, {74, 1}, {71, 4}});
    Line(viola, 2, 0, kQ, {{62, 2}, {62, 1}, {60, 1}, {55, 2}, {59, 2}, {60, 1}, {62, 1}, {57, 1}, {54, 1}, {55, 4}});
    // The cello rises into its tenor range in the third bar.
    Line(cello, 3, 0, kQ, {{43, 2}, {50, 1}, {48, 1}, {47, 2}, {43, 2}, {62, 1}, {64, 1}, {66, 1}, {62, 1}, {43, 4}});
    return MakePiece("string-ensemble", {&conductor, &first, &second, &viola, &cello});
}

// Four measures in which one piano track uses two channels, one per hand, beside a bass, drums and
// a melody track. The hands can be told apart by channel though not by track.
Piece FolkBand() {
    Performance conductor, piano(141), bass(142), drums(143), melody(144);
    conductor.Meta(0, 0x58, TimeSignature(4, 2)).Meta(0, 0x51, Tempo(500000));
    conductor.Meta(0, 0x59, KeySignature(1));
    // The piano's right hand on channel 1, its left on channel 2, both within an octave of middle C.
    piano.Name("Piano").Program(0, 0).Program(1, 0);
    bass.Name("Bass").Program(2, 33);
    drums.Name("Drums");
    melody.Name("Melody").Program(3, 73);
    const uint8_t chords[4][3] = {{62, 67, 71}, {60, 64, 67}, {62, 66, 69}, {62, 67, 71}};
    const uint8_t roots[4] = {43, 48, 50, 43};
    for (uint32_t bar = 0; bar < 4; ++bar) {
        const uint32_t at = bar * 4 * kQ;
        for (uint32_t beat = 0; beat < 4; ++beat) {
            piano.Chord(0, at + beat * kQ, kQ - 30, {chords[bar][0], chords[bar][1], chords[bar][2]});
            // Kick on the first and third beats, snare on the second and fourth, with a closed
            // hi-hat on each beat.
            drums.Note(9, at + beat * kQ, kQ / 4, beat % 2 == 0 ? 36 : 38);
            drums.Note(9, at + beat * kQ, kQ / 4, 42);
        }
        // The left hand plays the root for half a measure and then the fifth, 7 semitones up: 43,
        // then 50.
        piano.Note(1, at, 2 * kQ - 30, roots[bar]).Note(1, at + 2 * kQ, 2 * kQ - 30, uint8_t(roots[bar] + 7));
        // The bass doubles the left hand an octave lower: -12 for the root and 7 - 12 = -5 for the
        // fifth, so root 43 gives 31 and 38.
        bass.Note(2, at, 2 * kQ - 30, uint8_t(roots[bar] - 12))
            .Note(2, at + 2 * kQ, 2 * kQ - 30, uint8_t(roots[bar] - 5));
    }
    Line(melody, 3, 0, kEighth,
         {{79, 2},
          {81, 1},
          {83, 1},
          {86, 2},
          {83, 2},
          {84, 2},
          {83, 1},
          {81, 1},
          {79, 4},
          {78, 2},
          {79, 1},
          {81, 1},
          {83, 2},
          {81, 2},
          {79, 8}},
         90);
    return MakePiece("folk-band", {&conductor, &piano, &bass, &drums, &melody});
}

// Two measures for four tracks that each set up three channels but play on one of them, so a track
// here cannot be equated with a single channel.
Piece ChannelQuartet() {
    Performance conductor, parts[4] = {Performance(151), Performance(152), Performance(153), Performance(154)};
    conductor.Meta(0, 0x58, TimeSignature(4, 2)).Meta(0, 0x51, Tempo(500000));
    const char* names[4] = {"Violin I", "Violin II", "Viola", "Cello"};
    const uint8_t programs[4] = {40, 40, 41, 42};
    const uint8_t lows[4] = {67, 62, 55, 43};
    constexpr uint8_t kVolume = 7, kPan = 10;
    for (int p = 0; p < 4; ++p) {
        parts[p].Name(names[p]);
        // Three channels a track, as some sequencers set a part up; the notes play on the last of them.
        for (int c = 0; c < 3; ++c) {
            // Channels run on from track to track and step over 9, the percussion channel: the
            // first track gets 0, 1 and 2, the last one 10, 11 and 12.
            const auto channel = static_cast<uint8_t>(3 * p + c + (3 * p + c >= 9 ? 1 : 0));
            parts[p].Program(channel, programs[p]);
            parts[p].Message(0, {static_cast<uint8_t>(0xB0 | channel), kVolume, 100});
            parts[p].Message(0, {static_cast<uint8_t>(0xB0 | channel), kPan, 64});
        }
        // The same sum with c = 2, the third channel of the track: 2, 5, 8 and 12 for the four
        // parts. It has to follow the formula in the loop, or the notes would sound on a channel
        // without its program and volume.
        const auto channel = static_cast<uint8_t>(3 * p + 2 + (3 * p + 2 >= 9 ? 1 : 0));
        for (uint32_t beat = 0; beat < 8; ++beat)
            parts[p].Note(channel, beat * kQ, kQ - 40, uint8_t(lows[p] + (beat % 4) * 2), 0, 96);
    }
    return MakePiece("channel-quartet", {&conductor, &parts[0], &parts[1], &parts[2], &parts[3]});
}

// Each call builds its piece from fresh performances, so the order here does not affect the
// contents. The names become file names when the pieces are written to a folder, so a new piece
// needs a name not used yet or it would overwrite another.
std::vector<Piece> AllPieces() {
    return {FugueSubject(),      Jig(),
            PianoOneTrack(),     PianoTwoTracks(),
            DrumTrack(),         StringQuartet(),
            HumanisedWaltz(),    TallScore(),
            FlatKeyLine(),       SharpKeyLine(),
            PianoHandsUnnamed(), MinorLine(),
            HumanisedEighths(),  VelocitySpread(),
            ChoirSong(),         SwingBrass(),
            StringEnsemble(),    FolkBand(),
            ChannelQuartet()};
}

} // namespace midi_pieces
