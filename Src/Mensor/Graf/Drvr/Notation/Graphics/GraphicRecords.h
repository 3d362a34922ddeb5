#pragma once
// The records of placed graphics: page graphics (Others tag 188, three incidents a graphic), shape graphics
// (Others tag 216) and measure graphics (Details tag 1053, four incidents), the ids through which a graphic object
// loads, saves, creates and deletes its record, and the record operations of pages and measures.

#include "Mensor/Graf/Drvr/Notation/Graphics/PageAttachedItems.h"

#include <cstdint>
#include <memory>

#pragma pack(push, 1)
// A page graphic's record; the measure graphics' record adds two words.
struct GraphicRecord : PageGraphic {
    int16_t detailWord1 = 0;
    int16_t detailWord2 = 0;
};
#pragma pack(pop)
static_assert(sizeof(GraphicRecord) == 40);

// The stored sizes: the Others form holds the first 36 bytes.
inline constexpr int32_t kOtherGraphicSize = 36;
inline constexpr int32_t kMeasureGraphicSize = 40;
inline constexpr int16_t kOtherGraphicIncidents = 3;
inline constexpr int16_t kMeasureGraphicIncidents = 4;
// A record that has been sized.
inline constexpr int16_t kSizedGraphicVersion = 256;
// The alignment word of a new page graphic: the top left of the margins, not reduced with the page.
inline constexpr int16_t kNewPageGraphicAlign = 0x149;
// No second key (page and shape graphics).
inline constexpr int16_t kNoSecondKey = -2;
// Incident numbers with this bit append.
inline constexpr uint16_t kAppendGraphic = 0x8000;

// The record of a graphic: document, tag, keys and incident (graphic number).
class GraphicID {
public:
    GraphicID();
    GraphicID(int16_t tag, int16_t firstKey, int16_t secondKey, int16_t incident);
    virtual ~GraphicID() = default;
    virtual bool Load(GraphicRecord& record) const;
    // Writes the record at its incident (3 or 4 incidents); without a key or incident yet, creates it.
    virtual bool Save(const GraphicRecord& record, bool create, int32_t mode);
    // Appends the record as a new graphic of the key; the id takes its incident number.
    virtual bool Create(const GraphicRecord& record);
    virtual bool Delete();
    virtual std::unique_ptr<GraphicID> Clone() const { return std::make_unique<GraphicID>(*this); }
    virtual bool IsNull() const { return false; }

    // Ordered by document, tag, keys and incident as signed 16-bit values, then by the added key.
    static int Compare(const GraphicID& a, int16_t aKey, const GraphicID& b, int16_t bKey);
    bool SameRecord(const GraphicID& other) const;

    int16_t document;
    int16_t tag = 0;
    int16_t firstKey = kNoSecondKey;
    int16_t secondKey = kNoSecondKey;
    int16_t incident = -1;
};

// The id of a graphic object that stands for no record: every operation succeeds and changes nothing.
class NullGraphicID : public GraphicID {
public:
    bool Load(GraphicRecord&) const override { return true; }
    bool Save(const GraphicRecord&, bool, int32_t) override { return true; }
    bool Create(const GraphicRecord&) override { return true; }
    bool Delete() override { return true; }
    std::unique_ptr<GraphicID> Clone() const override { return std::make_unique<NullGraphicID>(*this); }
    bool IsNull() const override { return true; }
};

// Record operations of the current document and part.
bool LoadGraphicRecord(int16_t tag, int16_t firstKey, int16_t secondKey, int16_t n, GraphicRecord& record);
// n with kAppendGraphic set appends; the graphic number written, -1 on failure.
int16_t SaveGraphicRecord(int16_t tag, int16_t firstKey, int16_t secondKey, uint16_t n, const GraphicRecord& record);
bool DeleteGraphicRecord(int16_t tag, int16_t firstKey, int16_t secondKey, int16_t n);
// Every graphic of a page's cmper or a measure's pair.
bool DeleteAllGraphicRecords(int16_t tag, int16_t firstKey, int16_t secondKey);
// Moves or copies page graphic n to another cmper; the new graphic number, -1 on failure.
int16_t MovePageGraphic(int16_t from, int16_t n, int16_t to, bool copy);
// Copies or moves every page graphic of page a to page b, whose graphics then start and end on b.
bool TransferPageGraphics(int16_t a, int16_t b, bool copy);
// Deletes the page graphics of pages a to b (b = -1: to the last).
bool DeletePageGraphics(int16_t a, int16_t b);
// The lowest free shape-graphic number from 1; 0 when none is free.
int16_t NewShapeGraphicNumber();
int16_t CountGraphicRecords(int16_t tag, int16_t firstKey, int16_t secondKey);
