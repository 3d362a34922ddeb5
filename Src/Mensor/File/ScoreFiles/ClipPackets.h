#pragma once
// The packets of a clip file that carry music rather than definitions: the clip header with the copied region, the
// frame holder and first clef of each staff, the measure durations, the frames of the further layers, the entries
// with their notes and the lyric texts they use; and the record packets that carry database records with their
// keys (generic Details incidents, smart shapes, measure expressions, chord symbols).

#include "Mensor/File/ScoreFiles/LibraryPackets.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SelectionRegion.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Special packet types of clip files.
namespace ClipPacketType {
inline constexpr int16_t Header = 9027;
inline constexpr int16_t OlderHeader = 9048;
inline constexpr int16_t FrameDuration = 9028;
inline constexpr int16_t OlderEntry = 9029;
inline constexpr int16_t FrameHolder = 9031;
inline constexpr int16_t Layer = 9036;
inline constexpr int16_t Entry = 9061;
inline constexpr int16_t FirstClef = 9062;
// Follows the header of a clip whose entry details travel as their own kinds.
inline constexpr int16_t DetailKindsMark = 9063;
inline constexpr int16_t ChorusLyric = 11875;
inline constexpr int16_t SectionLyric = 11891;
inline constexpr int16_t VerseLyric = 11894;
// A text a line style shows, laid out as a lyric text.
inline constexpr int16_t LineStyleText = TextTag::SmartShape;
} // namespace ClipPacketType

// Clip files are pasted only when written in exactly this format version.
inline constexpr uint32_t kClipFormatVersion = LibraryVersion::Written;
// The chunk of a clip file's packets.
inline constexpr uint16_t kClipChunkId = 11;
// Notes an entry packet can hold.
inline constexpr int kClipEntryNotes = 12;

class CCPIHEADER : public LIBPACKET {
public:
    CCPIHEADER() : LIBPACKET(ClipPacketType::Header, LibPacketForm::OwnLayout) {}
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<CCPIHEADER>(*this); }
    void ByteSwap() override;

    SCVREGION region;
    int32_t spanDuration = 0;
    int16_t wholeMeasures = 0;
};

// A packet of a fixed number of 16-bit words (frame holder, first clef, layer, the detail-kinds mark).
template <int16_t Type, int Words> class WORDSCLIP : public LIBPACKET {
public:
    WORDSCLIP() : LIBPACKET(Type, LibPacketForm::OwnLayout) {}
    int Read(LIBFILE& file) override {
        int error = file.file.Read(words.data(), sizeof words);
        if (error == 0 && file.Swapped())
            ByteSwap();
        return error;
    }
    int Write(LIBFILE& file) override {
        int error = LIBPACKET::Write(file);
        return error == 0 ? file.file.Write(words.data(), sizeof words) : error;
    }
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<WORDSCLIP>(*this); }
    void ByteSwap() override {
        for (int16_t& word : words)
            SwapBytes16(word);
    }

    std::array<int16_t, Words> words{};
};

// The frame holder of a staff and measure: staff, measure, clef (or clef-list id with flag 0x400), clef size
// percent, flags (mirror bit cleared), layer 1's frame number.
class GFHOLDCLIP : public WORDSCLIP<ClipPacketType::FrameHolder, 6> {
public:
    enum Field { Staff, Measure, Clef, Percent, Flags, Frame };
};

// The clef of a staff at the region's start: staff, clef, clef kind, size percent, shown, the clef just before the
// start (-1 when the region starts in measure 1).
class FIRSTCLEFCLIP : public WORDSCLIP<ClipPacketType::FirstClef, 6> {
public:
    enum Field { Staff, Clef, Kind, Percent, Shown, Previous };
};

// The mark that the clip's entry details travel as their kinds: the layout version of those kinds; from the second
// on, smart shapes bring their measure marks and centre records and a staff's own signatures travel whole.
class DETAILKINDSMARK : public WORDSCLIP<ClipPacketType::DetailKindsMark, 1> {
public:
    static constexpr int16_t kFirstVersion = 1;
    static constexpr int16_t kShapeAndFloatVersion = 2;
    static constexpr int16_t kVersion = kShapeAndFloatVersion;
    DETAILKINDSMARK() { words[0] = kVersion; }
    int Read(LIBFILE& file) override;
};

// The frame of a further layer: staff, measure, layer (1-3), frame number.
class LAYERCLIP : public WORDSCLIP<ClipPacketType::Layer, 4> {
public:
    enum Field { Staff, Measure, LayerIndex, Frame };
};

// A measure's duration (staff 0 for the measure as a whole), written where it changes.
class FRAMEDURA : public LIBPACKET {
public:
    FRAMEDURA() : LIBPACKET(ClipPacketType::FrameDuration, LibPacketForm::OwnLayout) {}
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<FRAMEDURA>(*this); }
    void ByteSwap() override;

    int16_t measure = 0;
    int16_t staff = 0;
    int32_t duration = 0;
};

// A note's layout value in a clip is its staff step above this; the tone code keeps the step above bit 4.
inline constexpr int16_t kClipNoteLayoutBase = 10;
inline constexpr int kClipNoteStepShift = 4;
#pragma pack(push, 1)
// A note of an entry packet: the stored note (tone code, flags), the key it plays, its staff step (plus
// kClipNoteLayoutBase) and how its entry was notated (5 on a percussion staff, else 0).
struct CLIPNOTE {
    int16_t toneCode = 0;
    uint32_t flags = 0;
    int16_t keyNumber = 0;
    int16_t noteLayout = 0;
    int16_t entryLayout = 0;
};
#pragma pack(pop)
static_assert(sizeof(CLIPNOTE) == 12);

class ENTRYDATA : public LIBPACKET {
public:
    ENTRYDATA() : LIBPACKET(ClipPacketType::Entry, LibPacketForm::OwnLayout) {}
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<ENTRYDATA>(*this); }
    void ByteSwap() override;

    int32_t entry = 0;
    int32_t secondEntry = 0;
    int16_t duration = 0;
    int16_t actualDuration = 0;
    int16_t entryWord = 0;
    uint32_t flags = 0;
    uint16_t extraFlags = 0;
    int16_t noteCount = 0;
    std::array<CLIPNOTE, kClipEntryNotes> notes{};
};

// The text of a lyric block (UTF-8) under its number; the type tells verse, chorus or section (or a line style's
// text).
class LYRCLIP : public LIBPACKET {
public:
    explicit LYRCLIP(int16_t type = ClipPacketType::VerseLyric) : LIBPACKET(type, LibPacketForm::OwnLayout) {}
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<LYRCLIP>(*this); }
    void ByteSwap() override { SwapBytes16(number); }
    void SetText(const char* bytes, int length);
    // The text tag of the lyric kind, and the packet type of a text tag (0 for none).
    int16_t TextTag() const;
    static int16_t TypeOfTextTag(int16_t textTag);

    int16_t number = 0;
    std::string text;
};

// A text a smart-shape line style shows (number: its text number), laid out as a lyric text.
class SSLINESTYLE_TEXT_LIB : public LYRCLIP {
public:
    SSLINESTYLE_TEXT_LIB() : LYRCLIP(ClipPacketType::LineStyleText) {}
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<SSLINESTYLE_TEXT_LIB>(*this); }
};

// A record of the database with its key: an Others cmper, or a Details cmper pair, then the record's bytes in its
// own field order, and for some kinds a trailing int32. Swapped incident by incident through the tag's field
// layout.
class RECORDLIB : public LIBPACKET {
public:
    static constexpr int kMaxBytes = 96;

    RECORDLIB(int16_t tag, int32_t form, int bytes, bool trailer);
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<RECORDLIB>(*this); }
    void ByteSwap() override {}
    void SwapRecord(LIBFILE& file);
    bool IsDetails() const { return form == LibPacketForm::DetailIncident; }
    int Bytes() const { return bytes; }
    // The entry a Details record of an entry belongs to.
    int32_t EntryKey() const { return static_cast<int32_t>((uint32_t{cmper1} << 16) | cmper2); }
    void SetEntryKey(int32_t entry) {
        cmper1 = static_cast<uint16_t>(static_cast<uint32_t>(entry) >> 16);
        cmper2 = static_cast<uint16_t>(static_cast<uint32_t>(entry) & 0xFFFF);
    }

    uint16_t cmper1 = 0;
    uint16_t cmper2 = 0;
    std::array<unsigned char, kMaxBytes> data{};
    int32_t trailer = -1;

private:
    int bytes = 0;
    bool hasTrailer = false;
};

// A record packet of one kind: its tag, form and body width are those its default constructor gives.
template <class Kind> class RECORDKIND : public RECORDLIB {
public:
    using RECORDLIB::RECORDLIB;
    std::unique_ptr<LIBPACKET> Clone() const override {
        return std::make_unique<Kind>(static_cast<const Kind&>(*this));
    }
};

// One Details incident of a tag without a kind of its own.
class DTLIB : public RECORDKIND<DTLIB> {
public:
    explicit DTLIB(int16_t tag);
};
// The entry details that travel as one packet a record (cmper pair: the entry number's halves), each the record
// as its class lays it out: an accidental's and a notehead's alteration (ten words each, the second the resize
// percent, 100 by default), a syllable's assignment (ten words), a note's performance data (five words), a tuplet
// (fifteen words, the defaults of a new tuplet); the kinds below.
class AcciAlterLib : public RECORDKIND<AcciAlterLib> {
public:
    AcciAlterLib();
};
class NoteAlterLib : public RECORDKIND<NoteAlterLib> {
public:
    NoteAlterLib();
};
class LyricAssignLib : public RECORDKIND<LyricAssignLib> {
public:
    explicit LyricAssignLib(int16_t tag = DetailTag::VerseLyricAssign);
};
class PerfDataLib : public RECORDKIND<PerfDataLib> {
public:
    PerfDataLib();
};
class TupletDefLib : public RECORDKIND<TupletDefLib> {
public:
    static constexpr int kWords = 15;
    TupletDefLib();
};
// An articulation's assignment and a beam's alteration (primary or secondary, up or down), each its whole record of
// two incidents; a syllable's entry information and a percussion note's code, one incident each.
class ArticAssignLib : public RECORDKIND<ArticAssignLib> {
public:
    ArticAssignLib();
};
class BeamAltLib : public RECORDKIND<BeamAltLib> {
public:
    explicit BeamAltLib(int16_t tag = DetailTag::PrimaryBeamAlterDown);
};
class LyricEntryInfoLib : public RECORDKIND<LyricEntryInfoLib> {
public:
    LyricEntryInfoLib();
};
class PercussionNoteCodeLib : public RECORDKIND<PercussionNoteCodeLib> {
public:
    PercussionNoteCodeLib();
};
// The kind of an entry detail's tag in a clip with the detail-kinds mark; null for a tag that travels as DTLIB.
std::unique_ptr<RECORDLIB> MakeEntryDetailKind(int16_t tag);
// A smart shape: the 92-byte record, the loaded byte and the number it had.
class SmartShapeLib : public RECORDKIND<SmartShapeLib> {
public:
    SmartShapeLib();
};
// A measure expression (cmper: the measure) and its offset from the region's start in MDUR (-1 when not set).
class MEASEXPRASSIGNLIB : public RECORDKIND<MEASEXPRASSIGNLIB> {
public:
    MEASEXPRASSIGNLIB();
};
// A measure's record (cmper: the measure), its thirteen words after the number; the ninth is the measure's width.
class MSPECLIB : public RECORDKIND<MSPECLIB> {
public:
    static constexpr int kWidthWord = 8;
    static constexpr int16_t kDefaultWidth = 240;
    MSPECLIB();
};
// A chord symbol (cmper pair: staff, measure), three incidents, and its span (-1 when not set).
class ChordAssignLib : public RECORDKIND<ChordAssignLib> {
public:
    ChordAssignLib();
};
// A tempo change of a measure (cmper: the measure), its one incident.
class TempoDefLib : public RECORDKIND<TempoDefLib> {
public:
    TempoDefLib();
};
// An ossia above a staff in a measure (cmper pair: staff, measure): its 10-byte assignment, then the ossia's music,
// header and bounds records of 12 bytes each.
inline constexpr int kMeasOssiaLibBytes = kDetailInciSize + 3 * kOtherInciSize;
class MEASOSSIALIB : public RECORDKIND<MEASOSSIALIB> {
public:
    MEASOSSIALIB();
};
// An individual measure-number position (cmper pair: staff, measure): its region, three offsets, flags and
// enclosure, one packet a record; its reserved words do not travel.
inline constexpr int kMeasNumbIndivPosLibBytes = 22;
class MeasNumbIndivPosLib : public RECORDKIND<MeasNumbIndivPosLib> {
public:
    MeasNumbIndivPosLib();
};
// The backward repeat of a measure and the ending that starts there (cmper: the measure), with the words of the
// twelve-word record that their packets carry.
inline constexpr int kRepeatRecordWords = 12;
class RepeatBackLib : public RECORDKIND<RepeatBackLib> {
public:
    RepeatBackLib();
};
class RepeatEndingStartLib : public RECORDKIND<RepeatEndingStartLib> {
public:
    RepeatEndingStartLib();
};
// The staff-measure and entry records that travel as one Details incident of their tag.
class MidiExprsLib : public RECORDKIND<MidiExprsLib> {
public:
    MidiExprsLib();
};
class MEASTEXTASSIGNLIB : public RECORDKIND<MEASTEXTASSIGNLIB> {
public:
    MEASTEXTASSIGNLIB();
};
class SmartShapeEntryMarkLib : public RECORDKIND<SmartShapeEntryMarkLib> {
public:
    SmartShapeEntryMarkLib();
};
// A smart shape's mark in a measure it crosses (cmper: the measure): the shape's number and the number of its
// centre record there; then that centre record (cmper pair: shape, centre number), the adjustments of the shape's
// segment on a system it crosses (all zero for a measure without one).
class SmartShapeMeasMarkLib : public RECORDKIND<SmartShapeMeasMarkLib> {
public:
    static constexpr int kBytes = kOtherInciSize;
    SmartShapeMeasMarkLib();
};
class CenterShapeLib : public RECORDKIND<CenterShapeLib> {
public:
    static constexpr int kBytes = 22;
    CenterShapeLib();
};
// A staff's own key and time signatures in a measure (cmper pair: staff, measure): the whole record of two
// incidents.
class FLOATSLib : public RECORDKIND<FLOATSLib> {
public:
    static constexpr int kBytes = 2 * kDetailInciSize;
    FLOATSLib();
};
// One row of a staff style's notehead table (cmper: the style; one key only): its characters of the four duration
// classes as 32-bit values. Files before the wide tables carry four 16-bit characters, widened on reading.
class NoteShapeStyleLib : public RECORDKIND<NoteShapeStyleLib> {
public:
    static constexpr int kCharacters = 4;
    NoteShapeStyleLib();
    int Read(LIBFILE& file) override;
    uint32_t Character(int cls) const;
    void SetCharacter(int cls, uint32_t character);
};
// The kind of a tag in a clip whose mark says shapes and staff signatures travel as their kinds; null for another.
std::unique_ptr<RECORDLIB> MakeShapeAndFloatKind(int16_t tag);
// The position of a staff style's name (cmper: the style): the abbreviated name's (the default) or the full
// name's record of 16 bytes.
class NAMEPOSLIB : public RECORDKIND<NAMEPOSLIB> {
public:
    static constexpr int kBytes = 16;
    explicit NAMEPOSLIB(int16_t tag = OtherTag::StyleAbbrvNamePos);
};
// The drum-staff record of a percussion staff (cmper: the staff; the default) or of a staff style: the number
// of its percussion map, then zeros.
class DRUMSTAFFLIB : public RECORDKIND<DRUMSTAFFLIB> {
public:
    static constexpr int kBytes = kOtherInciSize;
    explicit DRUMSTAFFLIB(int16_t tag = OtherTag::DrumStaff);
    int16_t MapId() const;
    void SetMapId(int16_t map);
};

// The kinds above as the record packets of their tags (callers that take them as RECORDLIB).
inline DTLIB MakeDTLIB(int16_t tag) {
    return DTLIB(tag);
}
inline SmartShapeLib MakeSmartShapeLib() {
    return {};
}
inline MEASEXPRASSIGNLIB MakeMeasExprAssignLib() {
    return {};
}
inline MSPECLIB MakeMeasureSpecLib() {
    return {};
}
inline ChordAssignLib MakeChordAssignLib() {
    return {};
}
inline TempoDefLib MakeTempoDefLib() {
    return {};
}
inline MEASOSSIALIB MakeMeasOssiaLib() {
    return {};
}
inline MeasNumbIndivPosLib MakeMeasNumbIndivPosLib() {
    return {};
}
inline RepeatBackLib MakeRepeatBackLib() {
    return {};
}
inline RepeatEndingStartLib MakeRepeatEndingStartLib() {
    return {};
}
// Every incident of the Details record (tag, cmper1, cmper2) as generic packets, in order; 0 or the first write
// error.
int WriteDetailRun(LIBFILE& file, int16_t tag, uint16_t cmper1, uint16_t cmper2);
// The record's words a repeat packet carries, in packet order (empty for another tag): the others hold what the
// document keeps apart (the measure, per-staff links).
std::span<const int> RepeatPacketWords(int16_t tag);
void PackRepeatWords(RECORDLIB& packet, const int16_t (&words)[kRepeatRecordWords]);
// The words the packet does not carry are left as they are.
void UnpackRepeatWords(const RECORDLIB& packet, int16_t (&words)[kRepeatRecordWords]);
// A graphic placed in a staff's measure (cmper pair: staff, measure): its 40-byte record, then the picture file it
// shows as bytes with the file's kind, so that it can be placed in another document.
class MEASGRAPHICASSIGNLIB : public LIBPACKET {
public:
    static constexpr int kRecordBytes = 40;
    // Larger pictures are refused as damage.
    static constexpr int32_t kMaxPictureBytes = 64 * 1024 * 1024;

    MEASGRAPHICASSIGNLIB();
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<MEASGRAPHICASSIGNLIB>(*this); }
    void ByteSwap() override {}

    RECORDLIB head;
    int16_t fileKind = 0;
    std::vector<unsigned char> picture;
};

// A copied staff (cmper: its clip slot): its staff-list entry, then how the staff is notated where the copy starts.
inline constexpr int kInstUsedEntryBytes = 24;
class INSTUSEDLIB : public RECORDKIND<INSTUSEDLIB> {
public:
    // The entry's defaults: a shown staff of every measure (the seventh word 1, the tenth 32767, the closing int32
    // INT_MAX), notated as standard.
    INSTUSEDLIB();
};
inline INSTUSEDLIB MakeInstUsedLib() {
    return {};
}
namespace ClipStaffStyle {
inline constexpr int16_t Standard = 1;
inline constexpr int16_t Percussion = 2;
inline constexpr int16_t Tablature = 3;
} // namespace ClipStaffStyle
int16_t ClipStaffStyleOf(const RECORDLIB& packet);
void SetClipStaffStyle(RECORDLIB& packet, int16_t style);
// The record packet of a Details tag, or of the Others tags that have a kind of their own; null for any other.
std::unique_ptr<LIBPACKET> MakeRecordPacket(int16_t tag);
// The clip packet of a special type; null for a type that is none of them.
std::unique_ptr<LIBPACKET> MakeClipPacket(int16_t type);
