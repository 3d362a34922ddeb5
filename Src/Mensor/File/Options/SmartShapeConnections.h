#pragma once
// The connection tables of smart shapes: for slurs, tab slides, glissandi, bend curves, word extensions and lyric
// hyphens, rows that say which point of a note, stem or syllable an end attaches to and the offsets from it. All but
// the hyphen table are document options (Others at the option cmper); the program keeps a default copy of each.

#include <cstdint>

struct DOCOPTIONBLOCK;

#pragma pack(push, 1)
struct SSCONNECTION {
    int16_t connectionType = 0;
    // MVPU from the connection point.
    int16_t xOffset = 0;
    int16_t yOffset = 0;
};
#pragma pack(pop)
static_assert(sizeof(SSCONNECTION) == 6);

// The tables, numbered as the drawing-context kinds that read them.
namespace SSConnectionTable {
inline constexpr int Slur = 0;
inline constexpr int TabSlide = 1;
inline constexpr int Glissando = 2;
inline constexpr int BendCurve = 4;
inline constexpr int WordExtension = 5;
inline constexpr int Hyphen = 6;
} // namespace SSConnectionTable

inline constexpr int kSlurConnectionRows = 29;
inline constexpr int kTabSlideConnectionRows = 18;
inline constexpr int kGlissandoConnectionRows = 2;
inline constexpr int kBendCurveConnectionRows = 8;
inline constexpr int kWordExtConnectionRows = 9;
inline constexpr int kHyphenConnectionRows = 4;

extern const SSCONNECTION kDefaultSlurConnections[kSlurConnectionRows];
extern const SSCONNECTION kDefaultTabSlideConnections[kTabSlideConnectionRows];
extern const SSCONNECTION kDefaultGlissandoConnections[kGlissandoConnectionRows];
extern const SSCONNECTION kDefaultBendCurveConnections[kBendCurveConnectionRows];
extern const SSCONNECTION kDefaultWordExtConnections[kWordExtConnectionRows];
extern const SSCONNECTION kHyphenConnections[kHyphenConnectionRows];

// The number of rows of a table; 0 for a kind without one.
int GetConnectionRowCount(int table);
// The row of the live table (the hyphen table is constant); false, with a zero row, for a row outside it.
bool GetConnectionRow(int table, int row, SSCONNECTION& out);
// Writes a row of a live table; false for the hyphen table or a row outside the table.
bool SetConnectionRow(int table, int row, const SSCONNECTION& value);
// Copies every default table over the options' live ones.
void SetDefaultConnectionTables(DOCOPTIONBLOCK& options);

// One row of the slur contour (Others 66): for a span in MVPU, the inset of the control points in 1/2048 of the
// span and their height in MVPU. Rows by increasing span.
struct SlurContourRow {
    int16_t span = 0;
    int16_t inset = 0;
    int16_t height = 0;
};
inline constexpr int kSlurContourRows = 4;
extern const SlurContourRow kDefaultSlurContour[kSlurContourRows];
SlurContourRow GetSlurContourRow(int row);
void SetSlurContourRow(int row, const SlurContourRow& value);
void SetDefaultSlurContour(DOCOPTIONBLOCK& options);
