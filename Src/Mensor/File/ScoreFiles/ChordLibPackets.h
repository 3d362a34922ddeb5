#pragma once
// The packets of the chord library: a chord suffix's element with its suffix number, a fretboard group's item (its
// group, instrument and name) and the fretted instrument an item follows with. The chord subsystem stores them; this
// layer only reads and writes them.

#include "Mensor/File/ScoreFiles/ClipPackets.h"
#include "Mensor/File/ScoreFiles/LibraryPackets.h"
#include "Mensor/File/ScoreFiles/ShapeGroupLib.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace LibPacketType {
// The fretted instrument, though its records are of the instrument tag.
inline constexpr int16_t FretInstrument = 150;
} // namespace LibPacketType

// These packets have their own layouts from this version on (generic Others packets before, not read).
inline constexpr uint32_t kFirstChordLibPacketVersion = 0x11000000;
// The element's bytes that travel: eight 16-bit words (character high and low, offsets, font, size, effects, flags).
inline constexpr int kSuffixElementWords = 8;
// An item's name (UTF-16) at most; an instrument's header; its strings at most.
inline constexpr int kFretItemNameMaxBytes = 192;
inline constexpr int kFretInstHeaderBytes = 60;
inline constexpr int kFretInstMaxStrings = 24;

class ChordSuffixLib : public LIBPACKET {
public:
    ChordSuffixLib() : LIBPACKET(OtherTag::ChordSuffix, LibPacketForm::OwnLayout) {}
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<ChordSuffixLib>(*this); }
    // Swapped as they are read.
    void ByteSwap() override {}

    int16_t suffix = 0;
    std::array<int16_t, kSuffixElementWords> element{};
};

class FretGroupLib : public LIBPACKET {
public:
    FretGroupLib() : LIBPACKET(OtherTag::FretGroup, LibPacketForm::OwnLayout) {}
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<FretGroupLib>(*this); }
    void ByteSwap() override {}

    int16_t group = 0;
    int16_t instrument = 0;
    std::u16string name;
};

class FretInstLib : public LIBPACKET {
public:
    FretInstLib() : LIBPACKET(LibPacketType::FretInstrument, LibPacketForm::OwnLayout) {}
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<FretInstLib>(*this); }
    // The header's five leading words; the name and the tuning are bytes.
    void ByteSwap() override;
    // The string count the header holds.
    int16_t StringCount() const;
    void SetStringCount(int16_t count);

    int16_t id = 0;
    std::array<unsigned char, kFretInstHeaderBytes> header{};
    // Two bytes a string: the open string's MIDI key, a spare byte.
    std::vector<std::array<unsigned char, 2>> strings;
};

// A fretboard group item as it travels: the item, its instrument and the incidents of its diagrams.
struct FretItemGroup {
    FretGroupLib item;
    bool hasInstrument = false;
    FretInstLib instrument;
    std::vector<RECORDLIB> diagrams;
};

// A chord suffix as it travels: its elements (each with the name of its font when it has one), its playback notes
// and its fretboard group. The groups of chords without a suffix travel under their group number, with one empty
// element.
struct ChordSuffixElementPacket {
    ChordSuffixLib element;
    bool hasFont = false;
    FONTNAMELIB font;
};
struct ChordSuffixGroup {
    int16_t suffix = 0;
    std::vector<ChordSuffixElementPacket> elements;
    std::vector<OTLIB> playback;
    std::vector<FretItemGroup> items;
};

// A fretboard style as it travels: its incidents, the fonts of its fret and fingering numbers by name and the
// shapes it draws strings and barres with.
struct FretStyleGroup {
    static constexpr int kMaxIncidents = 13;
    static constexpr int kMaxFonts = 2;
    static constexpr int kMaxShapes = 5;
    int16_t number = 0;
    std::vector<OTLIB> incidents;
    std::vector<FONTNAMELIB> fonts;
    std::vector<ShapeGroup> shapes;
};
// With a style's first incident current: the style with its fonts and shapes read; the packet after them is
// current. 0 or the error (more incidents, fonts or shapes than a style has are damage).
int ReadFretStyleGroup(LIBFILE& file, FretStyleGroup& group);

// With a suffix's first element packet current: the suffix and what follows it read; the packet after them is
// current afterwards. 0 or the error.
int ReadChordSuffixGroup(LIBFILE& file, ChordSuffixGroup& group);
