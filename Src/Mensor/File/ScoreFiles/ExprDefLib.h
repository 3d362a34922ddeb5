#pragma once
// Expression definitions travelling in clip and library files. A text expression's packet (its number and every
// field but its text block) is followed by its text block with the block's text, its enclosure and its playback
// records; a shape expression's packet (every field but its shape) by its shape and its playback records. Storing
// one gives it and what it names new numbers in the document; a definition equal to one the document has already
// is not kept twice.

#include "Mensor/File/ScoreFiles/LibraryPackets.h"
#include "Mensor/File/ScoreFiles/ShapeGroupLib.h"

#include <cstdint>
#include <string>
#include <vector>

class TEXTEXPRLIB : public LIBPACKET {
public:
    static constexpr int kFields = 16;

    TEXTEXPRLIB();
    // The body of the packets of both kinds of definition.
    explicit TEXTEXPRLIB(int16_t type);
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<TEXTEXPRLIB>(*this); }
    void ByteSwap() override;

    int16_t number = 0;
    int16_t fields[kFields] = {};
    std::u16string description;
};

// A shape expression's definition: its description is at most 96 units.
class SHAPEEXPRLIB : public TEXTEXPRLIB {
public:
    static constexpr int kMaxDescription = 96;

    SHAPEEXPRLIB();
    int Read(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<SHAPEEXPRLIB>(*this); }
};

// The text block of a definition: its 13 words and its text (UTF-8, without the terminator the file carries).
class TEXTBLOCKLIB : public LIBPACKET {
public:
    static constexpr int kWords = 13;

    TEXTBLOCKLIB();
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<TEXTBLOCKLIB>(*this); }
    void ByteSwap() override;

    uint16_t cmper = 0;
    int16_t words[kWords] = {};
    std::string text;
};

// The executable shape a definition plays: its number and record; its shape and its sample list follow it.
class EXECSHAPELIB : public LIBPACKET {
public:
    static constexpr int kWords = 6;

    EXECSHAPELIB();
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<EXECSHAPELIB>(*this); }
    void ByteSwap() override;

    int16_t number = 0;
    int16_t words[kWords] = {};
};

struct ExecShapeGroup {
    EXECSHAPELIB record;
    bool hasShape = false;
    ShapeGroup shape;
    std::vector<OTLIB> samples;
};

// A definition's packet with the group that followed it, as read.
struct TextExpressionGroup {
    TEXTEXPRLIB definition;
    bool hasBlock = false;
    TEXTBLOCKLIB block;
    bool hasExecShape = false;
    ExecShapeGroup execShape;
    std::vector<OTLIB> enclosure;
    std::vector<OTLIB> playback;
};

// The text block of that number with its text; 0 or the error.
int WriteTextBlockPacket(LIBFILE& file, uint16_t number);
// The block stored under a new number with its text under a new number of its text tag; the block's number, 0 when
// nothing could be stored.
uint16_t StoreTextBlock(const TEXTBLOCKLIB& packet);
// Writes the definition's packet and its group; nothing for a definition that does not exist. 0 or the error.
int WriteTextExpressionPackets(LIBFILE& file, uint16_t number);
// With a definition's packet current: it and its group read; the packet after the group is current afterwards.
// 0 or the error.
int ReadTextExpressionGroup(LIBFILE& file, TextExpressionGroup& group);
// The definition stored under a new number with its text block and text under new numbers, or, when the document
// has an equal definition, that one's number (nothing kept twice). 0 when nothing could be stored.
uint16_t StoreTextExpression(const TextExpressionGroup& group);

// A marking category of the definitions: its number, its 18 fields and its name (at most 130 units); a font-name
// packet of each of its fonts follows it.
class MARKINGCATEGORYLIB : public LIBPACKET {
public:
    static constexpr int kFields = 18;
    static constexpr int kMaxName = 130;
    // The fields that hold its text, music and number fonts.
    static constexpr int kFontFields[] = {1, 4, 7};

    MARKINGCATEGORYLIB();
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<MARKINGCATEGORYLIB>(*this); }
    void ByteSwap() override;

    int16_t number = 0;
    int16_t fields[kFields] = {};
    std::u16string name;
};

struct MarkingCategoryGroup {
    MARKINGCATEGORYLIB category;
    std::vector<FONTNAMELIB> fonts;
};
// With a category's packet current: it and the font names that follow it read; the packet after them is current.
// 0 or the error.
int ReadMarkingCategoryGroup(LIBFILE& file, MarkingCategoryGroup& group);

// A shape expression's packet with the group that followed it, as read.
struct ShapeExpressionGroup {
    SHAPEEXPRLIB definition;
    bool hasShape = false;
    ShapeGroup shape;
    bool hasExecShape = false;
    ExecShapeGroup execShape;
    std::vector<OTLIB> playback;
};

// Writes the shape definition's packet and its group; nothing for a definition that does not exist. 0 or the error.
int WriteShapeExpressionPackets(LIBFILE& file, uint16_t number);
// With a shape definition's packet current: it and its group read; the packet after the group is current. 0 or the
// error.
int ReadShapeExpressionGroup(LIBFILE& file, ShapeExpressionGroup& group);
// The definition stored under a new number with its shape (an equal shape of the document, or a new one), or, when
// the document has an equal definition, that one's number. 0 when nothing could be stored.
uint16_t StoreShapeExpression(const ShapeExpressionGroup& group);
