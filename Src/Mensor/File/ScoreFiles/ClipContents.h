#pragma once
// A clip file read whole: its header, the staff styles and first clef of each copied staff, the lyric texts, the smart
// shapes with their line styles, the text expression, text-repeat and articulation definitions, the shapes of
// barlines, and measure by measure the measure's duration, its record with the composite-meter records it names, tempo
// changes, repeats, text repeats, expressions, chord symbols, texts, the staves' own key and time signatures and
// measure-number adjustments and, staff by staff, the frame holder, the clef list and the entries of each layer with
// the details that followed each entry.

#include "Mensor/File/ScoreFiles/ArticDefLib.h"
#include "Mensor/File/ScoreFiles/ChordLibPackets.h"
#include "Mensor/File/ScoreFiles/ClipPackets.h"
#include "Mensor/File/ScoreFiles/DrumMapLib.h"
#include "Mensor/File/ScoreFiles/ExprDefLib.h"
#include "Mensor/File/ScoreFiles/LineStyleLib.h"
#include "Mensor/File/ScoreFiles/StaffStyleLib.h"
#include "Mensor/File/ScoreFiles/TextRepeatLib.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <cstdint>
#include <map>
#include <vector>

struct ClipEntry {
    ENTRYDATA entry;
    std::vector<RECORDLIB> details;
    // By the index of its first incident in details: the font an accidental's or notehead's alteration is drawn in.
    std::map<size_t, FONTNAMELIB> fonts;
};

struct ClipStaffMeasure {
    GFHOLDCLIP holder;
    std::vector<OTLIB> clefList;
    std::vector<ClipEntry> layers[4];
};

// A text on a staff of the measure (cmper pair: staff, measure) with the text block it shows.
struct ClipMeasureText {
    RECORDLIB assignment = MakeDTLIB(DetailTag::MeasureTextAssign);
    bool hasBlock = false;
    TEXTBLOCKLIB block;
};

struct ClipMeasure {
    int32_t duration = 0;
    std::vector<RECORDLIB> items;
    // The text and pass numbers of the ending that starts in the measure, and where it splits across systems.
    std::vector<OTLIB> others;
    // The composite-meter records its time signatures name.
    std::vector<OTLIB> composites;
    std::vector<ClipMeasureText> texts;
    // The graphics placed in the measure on the copied staves, with their pictures.
    std::vector<MEASGRAPHICASSIGNLIB> graphics;
    // By source staff, in the order of the file.
    std::vector<ClipStaffMeasure> staves;
};

// A key format other than major and minor: its Others records, its Details tables and the font of its symbols.
struct ClipKeyFormat {
    std::vector<OTLIB> others;
    std::vector<RECORDLIB> details;
    bool hasFont = false;
    FONTNAMELIB font;
};

// How a copied staff was notated where the copy starts: its style (ClipStaffStyle), a tablature staff's fretboard
// instrument, a percussion staff's drum-staff record and percussion map.
struct SRCSTAFFINFO {
    int16_t style = 0;
    bool hasFretInst = false;
    FretInstLib fretInst;
    bool hasDrumStaff = false;
    DRUMSTAFFLIB drumStaff;
    bool hasDrumMap = false;
    DRUMMAPLIB drumMap;
};

// A measure a smart shape crosses: the shape's mark there and the centre record that followed it.
struct ClipShapeMeasure {
    RECORDLIB mark = SmartShapeMeasMarkLib();
    bool hasCenter = false;
    RECORDLIB center = CenterShapeLib();
};

struct ClipContents {
    CCPIHEADER header;
    // The copied staves in clip-slot order, with how each is notated (none in clips of older copies).
    std::vector<RECORDLIB> sourceStaves;
    // By clip slot (element 0 stands for no staff): how each copied staff was notated.
    std::vector<SRCSTAFFINFO> sourceStaffInfo;
    std::vector<FIRSTCLEFCLIP> firstClefs;
    std::vector<LYRCLIP> lyrics;
    std::vector<RECORDLIB> shapes;
    // By the index of the shape in shapes: the measures it crosses in order (none in clips of older copies).
    std::vector<std::vector<ClipShapeMeasure>> shapeMeasures;
    // The line styles of the copied smart shapes, by their number in the clip.
    std::map<int16_t, LineStyleGroup> lineStyles;
    std::vector<TextExpressionGroup> definitions;
    std::vector<ShapeExpressionGroup> shapeDefinitions;
    // The marking categories of the definitions, by their number in the clip.
    std::map<int16_t, MarkingCategoryGroup> categories;
    std::vector<TextRepeatGroup> textRepeats;
    // The staves the repeats are shown on, by list number in the clip: the name's incidents, then those of the four
    // lists, each incident under its own tag.
    std::map<int16_t, std::vector<OTLIB>> staffLists;
    std::vector<ArticulationGroup> articulations;
    // The shapes the barlines of the measures and the custom stems of the entries are drawn with, by their number in
    // the clip.
    std::map<int16_t, ShapeGroup> barShapes;
    // The staff styles assigned on the copied staves, and their definitions by number.
    std::vector<SSASSIGNLIB> staffStyles;
    std::map<int16_t, StaffStyleGroup> staffStyleDefinitions;
    // The key formats the measures and the staves' own keys use, by their id in the clip.
    std::map<uint16_t, ClipKeyFormat> keyFormats;
    // The chord suffixes and fretboard groups the chords use.
    std::vector<ChordSuffixGroup> chordSuffixes;
    // The fretboard styles the chords are drawn with, by their number in the clip.
    std::map<int16_t, FretStyleGroup> fretStyles;
    std::map<int16_t, ClipMeasure> measures;
};

// How the staff of the clip slot was notated; a record of style 0 for a slot the clip does not have.
const SRCSTAFFINFO& SourceStaffInfo(const ClipContents& clip, int slot);

// Takes the current packet when it is a record of a key format (kept under the format's id), or the font of the
// symbols of after, the format whose attributes were the packet before; attributes is then set to the format when
// the packet held its attributes. False for any other packet.
bool TakeKeyFormatPacket(const LIBFILE& file, std::map<uint16_t, ClipKeyFormat>& formats, ClipKeyFormat* after,
                         ClipKeyFormat*& attributes);

// Reads the packets of the clip from the file's position (the body of its chunk) up to the closing null packet.
// 0, or the read error; LibraryUnreadable when the clip does not begin with its header or a packet stands where
// none of its kind can.
int ReadClipContents(LIBFILE& file, ClipContents& clip);
