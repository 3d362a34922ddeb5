#pragma once
// Typed packets of library and clip files: each packet is its int16 type (a record tag or a special id) and the
// body of its kind, in the byte order of the machine that wrote it. The reader knows each kind's body, so an
// unknown type ends the reading. Here: the packet base, the file context, the null packet, the generic Others
// incident packet (fonts of older files, shapes) and the font-name packet, with the reader that makes the next
// packet by its type.

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/Util/MensorFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct LIBFILE;

// Special packet types.
namespace LibPacketType {
inline constexpr int16_t Null = 0;
inline constexpr int16_t FontName = 9030;
} // namespace LibPacketType

// Kinds of packet bodies.
namespace LibPacketForm {
inline constexpr int32_t None = 0;
inline constexpr int32_t OtherIncident = 1;
inline constexpr int32_t DetailIncident = 2;
inline constexpr int32_t OwnLayout = 3;
} // namespace LibPacketForm

// Versions of library files: the one this program writes and the thresholds its readers compare with.
namespace LibraryVersion {
inline constexpr uint32_t Written = 0x11000292;
inline constexpr uint32_t Program = 0x11000403;
// Articulation definitions travel as four one-incident packets up to this version.
inline constexpr uint32_t LastOlderArticulations = 0x0C000204;
// ... and in the four-incident layout up to this one.
inline constexpr uint32_t LastNarrowArticulations = 0x1100003E;
// Record tags are old two-character tags up to this version.
inline constexpr uint32_t LastOldTags = 0x0B000105;
// Notehead tables of staff styles hold 16-bit characters before this version.
inline constexpr uint32_t FirstWideNoteShapes = 0x11000219;
} // namespace LibraryVersion

class LIBPACKET {
public:
    LIBPACKET(int16_t type, int32_t form) : type(type), form(form) {}
    virtual ~LIBPACKET() = default;
    // Reads the body that follows the type; 0 or the first read error.
    virtual int Read(LIBFILE& file);
    // Writes the type and then the body; 0 or the first write error. The base writes the type only.
    virtual int Write(LIBFILE& file);
    virtual std::unique_ptr<LIBPACKET> Clone() const = 0;
    virtual void ByteSwap() = 0;

    int16_t type;
    int32_t form;

protected:
    LIBPACKET(const LIBPACKET&) = default;
    LIBPACKET& operator=(const LIBPACKET&) = default;
};

// Ends a run of packets.
class NULLPACKET : public LIBPACKET {
public:
    NULLPACKET() : LIBPACKET(LibPacketType::Null, LibPacketForm::None) {}
    int Read(LIBFILE&) override { return 0; }
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<NULLPACKET>(*this); }
    void ByteSwap() override {}
};

// One Others incident of a tag without a kind of its own: the cmper and the 12 bytes.
class OTLIB : public LIBPACKET {
public:
    explicit OTLIB(int16_t tag, uint16_t cmper = 0, const void* incident = nullptr);
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<OTLIB>(*this); }
    void ByteSwap() override {}
    // Reverses the incident by the record's field layout for the file's versions and the incident's index among
    // the packets of its tag and cmper, then the cmper.
    void SwapRecord(LIBFILE& file);

    uint16_t cmper = 0;
    unsigned char data[12] = {};
};

// A font of the document by its name: the number it has in the writing document, its font-name record and name.
class FONTNAMELIB : public LIBPACKET {
public:
    FONTNAMELIB() : LIBPACKET(LibPacketType::FontName, LibPacketForm::OwnLayout) {}
    // The font of that number in the current document (an empty name when it has no record).
    explicit FONTNAMELIB(int16_t font);
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<FONTNAMELIB>(*this); }
    void ByteSwap() override;

    int16_t font = 0;
    FontNameRecord record;
    char name[kFontNameBufferSize] = {};
};

// The sequence state of the four-incident articulation packets of older files: the last definition number read
// and the incident it was, and the staging area that gathers one definition. Kept per file, so that a file never
// continues a definition that another file began.
struct ArticDefOldStaging {
    int16_t lastNumber = 0;
    int16_t counter = -1;
    int16_t sourceNumber = 0;
    int16_t newNumber = 0;
    int16_t incident = 0;
    int16_t words[24] = {};
    // The document's numbers of the symbols' fonts, once their names were mapped (-1: none mapped).
    int16_t mappedMainFont = -1;
    int16_t mappedAltFont = -1;

    // A new section: the staging area zeroed; the sequence keeps what the section's first packet set.
    void StartSection() {
        const int16_t last = lastNumber, count = counter;
        *this = ArticDefOldStaging{};
        lastNumber = last;
        counter = count;
    }
};

// A library record met while a clip is written or pasted: its tag, its number in the document it comes from and
// the number it has in the document it goes to.
struct LIBRUSED {
    int16_t tag = 0;
    int16_t source = 0;
    int16_t destination = 0;
};

// The library records met while one clip is written or pasted, searched in the order they were met: a copy writes
// each definition once, after the first item that uses it; a paste gives each one number of this document.
class LibrUsedList {
public:
    // A listed record: candidate becomes its number, true. Another is listed with the candidate, false.
    bool LookupOrAdd(int16_t tag, int16_t source, int16_t& candidate);
    // True when the record was listed before; otherwise it is listed under its own number.
    bool TestAndAdd(int16_t tag, int16_t number);
    // The record's number becomes destination (listed when it was not).
    void SetValue(int16_t tag, int16_t source, int16_t destination);
    // The number of a listed record; false when it is not listed.
    bool Find(int16_t tag, int16_t source, int16_t& destination) const;
    // The records of the tag, in the order met.
    std::vector<LIBRUSED> OfTag(int16_t tag) const;
    int Count() const { return static_cast<int>(elements.size()); }

private:
    LIBRUSED* Listed(int16_t tag, int16_t source);
    std::vector<LIBRUSED> elements;
};

// One library or clip file being read or written.
struct LIBFILE {
    MENSORFILE file;
    std::unique_ptr<LIBPACKET> current;
    uint32_t writerVersion = 0;
    uint32_t programVersion = 0;
    // The incident index of each (tag, cmper) of generic packets met so far.
    std::map<uint32_t, int16_t> incidentCounts;
    ArticDefOldStaging articulations;
    // The clip carries the entry details that have kinds of their own as those kinds (one packet a record); clips
    // without the mark carry every entry detail as one packet an incident.
    bool detailKinds = false;
    // ... and carries a smart shape's measure marks with their centre records after it, and a staff's own
    // signatures as one packet.
    bool shapeAndFloatKinds = false;

    LIBFILE() = default;
    explicit LIBFILE(const WCHAR* path) : file(path) {}
    uint32_t Version() const { return file.fileVersion; }
    bool Swapped() const { return file.byteSwap != 0; }
    // 0 for the first packet of (tag, cmper) met in the file, then 1, 2, ...
    int16_t NextIncidentIndex(int16_t tag, uint16_t cmper);
    // Takes the current packet from the file (none is current afterwards).
    std::unique_ptr<LIBPACKET> TakeCurrent() { return std::move(current); }
};

// Reads the next type and makes the packet of that kind with its type set (its body not read); null with the
// error (-15 for a type without a kind) or the read error.
std::unique_ptr<LIBPACKET> MakeNextPacket(LIBFILE& file, int& error);
// Replaces the current packet by the next one of the file, read; 0 or the error (no packet is current then).
int ReadNextPacket(LIBFILE& file);
// The type of the current packet, 0 when none.
int16_t CurrentPacketType(const LIBFILE& file);
void ReleaseCurrentPacket(LIBFILE& file);
// Reads on while a packet is current and its type is none of the non-zero types a, b and c (0 stands for none); the
// closing null packet ends the skip too. 0 or the read error.
int SkipToPacketType(LIBFILE& file, int16_t a, int16_t b = 0, int16_t c = 0);

// The font named by a font-name packet in the current document: the number of the font of that name and record;
// else, for a font the system has, a new one; else what the user answered for that name while this file is read
// (the name kept, or another font of the document). False when no font can be had or the user cancelled.
bool MapFontName(const FONTNAMELIB& packet, int16_t& font);

// The answers of the question about a font that neither the document nor the system has.
namespace MissingFontAnswer {
inline constexpr int Cancel = 0, KeepName = 10, UseOther = 20;
} // namespace MissingFontAnswer
// Asks what stands for the named font; for UseOther the document's font chosen instead in font.
using MissingFontQuestion = int (*)(const char* name, int16_t& font);
// The program's question, registered at start-up; without one a missing font's name is kept.
void SetMissingFontQuestion(MissingFontQuestion question);
// A new file is read: the answers given for the last one are forgotten.
void ForgetFontSubstitutions();
// Whether the user cancelled the question while this file was read.
bool FontChoiceCancelled();
// With a font-name record of an older file current (Others packets of the font-name tag: the record, then the name
// in the following incidents of the same number): reads them all, leaving the packet after them current. False
// when another packet is current; the read error in error.
bool ReadFontNamePacket(LIBFILE& file, FontNameRecord& record, char* name, int size, int16_t* number, int& error);
// Writes a font-name packet of the font when it is not 0.
int WriteFontPacket(LIBFILE& file, int16_t font);

// With a shape header current: the header, instruction and operand packets that follow are read into a new
// shape; without apply it is deleted again. The new number in shape (0 when none was stored); false when no
// shape header is current or a read failed (the error in error).
bool ReadLibraryShape(LIBFILE& file, bool apply, int16_t& shape, int& error);
// Every incident of the Others record (tag, cmper) as generic packets, in order; 0 or the first write error.
int WriteOthersRecord(LIBFILE& file, int16_t tag, uint16_t cmper);
// With a generic packet of the tag current: it and those of the tag that follow it, kept; the packet after them is
// current. 0 or the error.
int ReadOtherRun(LIBFILE& file, int16_t tag, std::vector<OTLIB>& out);
// The incidents appended to the Others record (tag, cmper); false when one could not be stored.
bool StoreOtherRun(int16_t tag, uint16_t cmper, const std::vector<OTLIB>& incidents);
// Writes the shape's header, instruction and operand incidents as generic packets (nothing for a missing shape).
int WriteShapePackets(LIBFILE& file, int16_t shape);
