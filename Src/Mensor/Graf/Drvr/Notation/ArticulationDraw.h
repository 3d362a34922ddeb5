#pragma once
// The articulations of an entry: each assignment's definition says where its symbol stands (on the note side, the
// stem side, above, below, by the stem direction; kept out of the staff or snapped into a space) and which of its
// two symbols shows there; the symbol, or a run of it, is drawn between an articulation marker and an end marker.

#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

struct StaffMeasureContext;
class TENTRY;
struct EntryGraphics;

// A drawn articulation, as its hit report keeps it (bounds in 1/64 MVPU, the report id the object marker's id).
struct Articulation_Object : ReportClone<Articulation_Object, Report_Object> {
    int GetToolID() const override { return kCmdArticulationTool; }
    int16_t staff = 0, measure = 0;
    int32_t entry = 0;
    int16_t def = 0;
    int16_t index = 0; // of the assignment in the entry
    bool handedBack = false;
    bool copyMode = false;
    bool alternate = false;
    float xPercent = 100, yPercent = 100;
};

// Where one articulation is drawn, from the entry's x and its top and bottom note y (page units).
struct ArticulationPlace {
    int32_t x = 0, y = 0;
    bool alternate = false;
};

// The staff lines an articulation keeps out of or snaps between: top and bottom line y and the line space (MVPU).
struct ArticulationStaff {
    int32_t topLine = 0, bottomLine = 0, lineSpace = 24;
};

// The staff lines of the staff-measure at its start, worked out for its first articulated entry and kept for the
// others: the staff's record and styles are read once per staff-measure.
class ArticulationStaffCache {
public:
    const ArticulationStaff& Get(const StaffMeasureContext& ctx);

private:
    ArticulationStaff staff;
    int16_t staffNumber = 0, measure = 0;
    int32_t staffTop = 0;
    bool known = false;
};

// The stem direction code of an entry: 1 up, 2 down (a fixed stem, or the staff's or layer's direction), else 0.
int ArticulationStemCode(const TENTRY& entry);

// The position of the assignment's symbol; body is the entry's body in 1/64 MVPU (null: none). r is the bottom y
// (the top y with the definition's top-note flag) from which the vertical offset counts.
ArticulationPlace PlaceArticulation(const ArticDef& def, const ArticAssign& assign, int32_t x, int32_t topY,
                                    int32_t bottomY, bool stemUp, const ArticulationStaff& staff, const RECT* body,
                                    int stemCode);

// A vertical run repeats its symbol once per staff space (page units).
inline constexpr int32_t kArticulationRunStep = 24;
// The y step of a vertical run at the font scaling and view zoom: 24 page units in device terms, never 0.
int32_t VerticalRunStep(float fontScaling, float viewZoom);

// Draws the assignment n of the entry; false when its definition does not exist. The symbol's bounds (1/64 MVPU)
// are added to bounds when given; report receives the articulation's report when given.
bool DrawArticulationAssign(const ArticAssign& assign, int n, int32_t x, int32_t topY, int32_t bottomY, bool stemUp,
                            const ArticulationStaff& staff, const TENTRY& entry, int16_t layer, const RECT* body,
                            RECT* bounds, Articulation_Object* report);

// The articulation pass of a drawn entry: every assignment in turn (hidden ones only with colour display), each
// reported to the current report table; nothing for an entry without articulations or one whose notation hides
// them.
void DrawEntryArticulations(const TENTRY& entry, const EntryGraphics& g, const StaffMeasureContext& ctx,
                            const RECT* body, ArticulationStaffCache& staves);
