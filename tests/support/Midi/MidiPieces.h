#pragma once
// Standard MIDI Files of the project's own making, built byte by byte as players and sequencers write them: events
// at absolute ticks, each note's ends moved a little where the performance is humanised. The pieces are small
// music of the kinds that real files hold (a fugue subject in sixteenths, a jig, piano pieces with both hands on
// one track and on two, a drum track, a string quartet, a humanised performance, a tall orchestral score); the
// tests import them, the road scripts open them and the comparison script prints them.

#include "SmfBuilder.h"

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace midi_pieces {

using Bytes = SmfBuilder::Bytes;
inline constexpr uint32_t kQ = 480; // ticks per quarter

// One track's events at absolute ticks; a note-off sorts before a note-on at the same tick.
class Performance {
public:
    explicit Performance(uint32_t seed = 1) : random(seed) {}
    Performance& Meta(uint32_t tick, uint8_t type, const Bytes& data);
    Performance& Name(const std::string& name) { return Meta(0, 0x03, Bytes(name.begin(), name.end())); }
    Performance& Message(uint32_t tick, Bytes bytes);
    Performance& Program(uint8_t channel, uint8_t program) {
        return Message(0, {static_cast<uint8_t>(0xC0 | channel), program});
    }
    // A note played from start for length ticks, each end moved by up to jitter ticks either way.
    Performance& Note(uint8_t channel, uint32_t start, uint32_t length, uint8_t key, int jitter = 0,
                      uint8_t velocity = 80);
    Performance& Chord(uint8_t channel, uint32_t start, uint32_t length, std::initializer_list<uint8_t> keys,
                       int jitter = 0);
    SmfBuilder::Track Build() const;
    int struck = 0;

private:
    struct Event {
        uint32_t tick;
        int order;
        Bytes bytes;
    };
    uint32_t Move(uint32_t tick, int jitter);
    std::vector<Event> events;
    std::mt19937 random;
};

Bytes TimeSignature(uint8_t beats, uint8_t power);
Bytes KeySignature(int8_t sharps, uint8_t minor = 0);
Bytes Tempo(uint32_t micros);

struct Piece {
    std::string name; // the file's name without ".mid"
    Bytes bytes;
    int struck = 0; // notes struck in the file
};

// A format 1 file at kQ ticks per quarter of the tracks in order.
Piece MakePiece(const std::string& name, const std::vector<const Performance*>& tracks);

Piece FugueSubject();      // 4/4, D minor: a subject of running sixteenths with chromatic neighbours, one track
Piece Jig();               // 6/8, G major: eighths in threes, quarter-eighth figures, eighth rests, dotted quarters
Piece PianoOneTrack();     // 4/4, C major: both hands of a piano on one track and one channel, the hands crossing
Piece PianoTwoTracks();    // the same piece on two unnamed tracks, the left hand reaching once into the treble
Piece DrumTrack();         // 4/4: kick, snare, hi-hats, crash, ride and tom fills on channel 10
Piece StringQuartet();     // 2/2, B-flat major: four string tracks with syncopations and ties over the barline
Piece HumanisedWaltz();    // 3/4: melody and accompaniment played with uneven timing, lengths and velocities
Piece TallScore();         // 4/4: 24 instruments of an orchestra, each with a line of its own
Piece FlatKeyLine();       // 4/4, B-flat major: a melody with chromatic notes over a bass, one track each
Piece SharpKeyLine();      // 4/4, E major: the same kind of melody in a key of sharps
Piece PianoHandsUnnamed(); // the piano piece on two tracks, the left hand's unnamed and without a program
Piece MinorLine();         // 4/4, D minor written as F major: neighbour and leading notes, a falling chromatic step
Piece HumanisedEighths();  // 4/4: straight eighths, sixteenths and quarters played unevenly
Piece VelocitySpread();    // 4/4: key velocities 16-115, volume and pan at tick 0, sustain and expression later
Piece ChoirSong();         // 4/4, F major: four voices, an F-sharp leading to G, a C-sharp leading to D, 120 bpm
Piece SwingBrass();        // 2/2, B-flat major: trumpet, horn, trombone, tuba in swung eighths, one real triplet
Piece StringEnsemble();    // 4/4, G major: four unnamed tracks, each on String Ensemble 1, in the ranges of two
                           // violins, a viola and a cello (the cello rising into the tenor)
Piece FolkBand();          // 4/4, G major: a piano on one track over two channels (the hands), bass, drums and a
                           // flute melody on channels of their own, each with its program
Piece ChannelQuartet();    // 4/4: four tracks, each setting up three channels (program, volume, pan) and playing
                           // its notes on the last of them

// Every piece above, in that order.
std::vector<Piece> AllPieces();

} // namespace midi_pieces
