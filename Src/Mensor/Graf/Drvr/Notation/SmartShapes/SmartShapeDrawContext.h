#pragma once
// The drawing context of one smart shape while it is prepared, drawn, hit-tested or edited: its placement, the row
// of its kind's connection table each end uses, the reports of the entries its ends attach to and, for slurs, the
// working data of the contour and of collision avoidance. Made for one step and deleted after it.

#include "Mensor/File/Options/SmartShapeConnections.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Output/Curves.h"
#include "Mensor/Util/ScvList.h"

#include <climits>
#include <cstdint>
#include <vector>

class SmartShape;
struct SlurWalkState;

// Kind codes of the context classes.
namespace SSDrawContextKind {
inline constexpr int32_t Plain = -1;
inline constexpr int32_t Slur = 0;
inline constexpr int32_t TabSlide = 1;
inline constexpr int32_t Glissando = 2;
inline constexpr int32_t BendCurve = 4;
inline constexpr int32_t WordExt = 5;
inline constexpr int32_t Hyphen = 6;
} // namespace SSDrawContextKind

// Placement tags of adjustment keys and flags (bits 0x300); the low byte of a key's flags is a connection type.
namespace SSPlacementTag {
inline constexpr int32_t Below = 0x100;
inline constexpr int32_t Above = 0x200;
inline constexpr int32_t Mask = 0x300;
} // namespace SSPlacementTag
inline constexpr uint16_t kSSAdjustmentActive = 0x4000;
inline constexpr uint16_t kSSConnectionTypeMask = 0x00FF;

// The tag of a placement: +1 above, -1 below, 0 none.
int32_t PlacementTagOf(int32_t direction);

// An obstacle point found beyond a slur's curve: where, and how far beyond.
struct SlurIntrusion {
    double x = 0;
    double depth = 0;
};

// The geometry of a tie that starts or ends on a note: four points.
struct TIEREPORT {
    EPOINT points[4];
};

// Whether no obstacle point lies beyond the curve (in dir); with a list, every intrusion is collected in it.
bool SlurClearanceTest(const FBezier& curve, const EPOINT* points, int32_t count, int32_t dir,
                       SCVLIST<SlurIntrusion>* found);
// Kinds of obstacle boxes under a slur.
namespace SlurObstacle {
inline constexpr int32_t Entry = 0;
inline constexpr int32_t Stem = 1;
inline constexpr int32_t Accidental = 2;
inline constexpr int32_t Dots = 3;
inline constexpr int32_t Articulation = 4;
} // namespace SlurObstacle

class SSDRAWCONTEXT {
public:
    SSDRAWCONTEXT() = default;
    virtual ~SSDRAWCONTEXT() = default;
    SSDRAWCONTEXT(const SSDRAWCONTEXT&) = default;
    SSDRAWCONTEXT& operator=(const SSDRAWCONTEXT&) = default;

    virtual void Reset();
    // key[0] = the placement tag of direction; for end 0 or 1 also key[1] = the connection type of that end's row;
    // an end below 0 asks for the tag alone.
    virtual void GetConnectionKey(int32_t key[2], int16_t end) const;
    // A stored adjustment's key still fits: its connection type (end >= 0 only) and its tag (0 fits all).
    bool MatchesConnectionKey(const int32_t key[2], int16_t end) const;

    int32_t kind = SSDrawContextKind::Plain;
    int32_t direction = 0;
    int16_t bendInterval = -1;

    // The raw anchor of each end before offsets (the resolution of the end points records them).
    EPOINT rawAnchor[2];
    bool rawAnchorValid[2] = {false, false};
    // The end was placed by a stored manual adjustment.
    bool manualEnd[2] = {false, false};

protected:
    explicit SSDRAWCONTEXT(int32_t k) : kind(k) {}
    // The connection type of a row of a table, 0 when outside it.
    static int32_t ConnectionTypeOf(int table, int32_t row);
};

// The start and end rows of a kind with a connection table.
class SSDRAWCONTEXT_CONNECTED : public SSDRAWCONTEXT {
public:
    void GetConnectionKey(int32_t key[2], int16_t end) const override;

    int32_t startConnection = 0;
    int32_t endConnection = 1;

protected:
    SSDRAWCONTEXT_CONNECTED(int32_t k, int table) : SSDRAWCONTEXT(k), connectionTable(table) {}
    int connectionTable;
};

class SSDRAWCONTEXT_SLUR : public SSDRAWCONTEXT_CONNECTED {
public:
    SSDRAWCONTEXT_SLUR() : SSDRAWCONTEXT_CONNECTED(SSDrawContextKind::Slur, SSConnectionTable::Slur) {}
    SSDRAWCONTEXT_SLUR(const SSDRAWCONTEXT_SLUR& other) = default;
    // Every field but the entry reports.
    SSDRAWCONTEXT_SLUR& operator=(const SSDRAWCONTEXT_SLUR& other);
    void Reset() override;

    // Placement and rows of an entry-attached slur from the entries under it; false when an end entry is missing
    // or never reached.
    bool PlaceSlur(int32_t requestedDirection, const SmartShape& shape, int16_t system);
    void ChooseConnections(SlurWalkState& walk, int32_t requestedDirection);
    // The attach point of an end by its row and entry box: the end point's validity.
    bool ResolveConnection(const ENTREPORT& report, struct SmartShapeEndPoint& value, bool isStart, int32_t* side,
                           int32_t* packedOffsets) const;

    // Obstacles of collision avoidance: the points a report box adds; atEnd: a box of the start or end entry.
    void AddObstacleBox(int32_t obstacleKind, const EHRECT& box, const float scale[2], bool atEnd);
    void AddContourEnds(const EPOINT& start, const EPOINT& end);
    // Reshapes the curve clear of the obstacles; true when it was examined against at least one.
    bool AvoidCollisions(FBezier& curve);
    void LimitAngle(FBezier& curve, int32_t dir);
    bool LiftEnds(FBezier& curve, const EPOINT* points, int32_t count, int32_t dir, SCVLIST<SlurIntrusion>& found);
    bool RaiseControls(FBezier& curve, const EPOINT* points, int32_t count, int32_t dir, SCVLIST<SlurIntrusion>& found);
    // The lowest curve clear of the points, its peak toward the highest; an end lifted when that is lower still.
    bool FitClear(FBezier& curve, const std::vector<EPOINT>& points, int32_t dir, const SCVLIST<SlurIntrusion>& found);

    ENTREPORT startEntry;
    ENTREPORT endEntry;
    EHRECT startBox = kEmptyHiResRect;
    EHRECT endBox = kEmptyHiResRect;
    SCVLIST<EPOINT> contour;
    bool hasStartPoints = false;
    EPOINT startPoints[4];
    bool hasEndPoints = false;
    EPOINT endPoints[4];
    StaffSpec startStaff;
    StaffSpec endStaff;
    int32_t startOriginY = 0;
    int32_t endOriginY = 0;
    bool startEntryMissing = false;
    bool endEntryMissing = false;
    // The slur's accidental mode asks for accidentals as obstacles (kept for the obstacle gathering).
    bool accidentalsAreObstacles = true;
    bool avoidCollisions = true;
};

class SSDRAWCONTEXT_TABSLIDE : public SSDRAWCONTEXT_CONNECTED {
public:
    static constexpr int32_t kUndecided = -2;
    SSDRAWCONTEXT_TABSLIDE() : SSDRAWCONTEXT_CONNECTED(SSDrawContextKind::TabSlide, SSConnectionTable::TabSlide) {}
    void Reset() override { *this = SSDRAWCONTEXT_TABSLIDE(); }

    int32_t slideDirection = kUndecided;
    ENTREPORT startEntry;
    ENTREPORT endEntry;
    bool startEntryMissing = false;
    bool endEntryMissing = false;
};

class SSDRAWCONTEXT_GLISSANDO : public SSDRAWCONTEXT_CONNECTED {
public:
    SSDRAWCONTEXT_GLISSANDO() : SSDRAWCONTEXT_CONNECTED(SSDrawContextKind::Glissando, SSConnectionTable::Glissando) {}
    void Reset() override { *this = SSDRAWCONTEXT_GLISSANDO(); }
    // Rows 0 and 1 and the reports of both end entries; false when both are missing.
    bool Prepare(const SmartShape& shape);

    ENTREPORT startEntry;
    ENTREPORT endEntry;
    bool startEntryMissing = false;
    bool endEntryMissing = false;
};

class SSDRAWCONTEXT_BENDCURVE : public SSDRAWCONTEXT_CONNECTED {
public:
    SSDRAWCONTEXT_BENDCURVE() : SSDRAWCONTEXT_CONNECTED(SSDrawContextKind::BendCurve, SSConnectionTable::BendCurve) {}
    void Reset() override { *this = SSDRAWCONTEXT_BENDCURVE(); }

    ENTREPORT startEntry;
    ENTREPORT endEntry;
    bool startEntryMissing = false;
    bool endEntryMissing = false;
};

class SSDRAWCONTEXT_WORDEXT : public SSDRAWCONTEXT_CONNECTED {
public:
    SSDRAWCONTEXT_WORDEXT() : SSDRAWCONTEXT_CONNECTED(SSDrawContextKind::WordExt, SSConnectionTable::WordExtension) {}
    void Reset() override { *this = SSDRAWCONTEXT_WORDEXT(); }

    ENTREPORT endEntry;
};

class SSDRAWCONTEXT_HYPHEN : public SSDRAWCONTEXT_CONNECTED {
public:
    SSDRAWCONTEXT_HYPHEN() : SSDRAWCONTEXT_CONNECTED(SSDrawContextKind::Hyphen, SSConnectionTable::Hyphen) {}
    SSDRAWCONTEXT_HYPHEN(const SSDRAWCONTEXT_HYPHEN& other) = default;
    // Every field but the entry report.
    SSDRAWCONTEXT_HYPHEN& operator=(const SSDRAWCONTEXT_HYPHEN& other);
    void Reset() override;
    // The hyphen's key is its placement tag alone.
    void GetConnectionKey(int32_t key[2], int16_t end) const override;
    // Rows 0 and 1 and the report of the end term's entry; always true.
    bool Prepare(const SmartShape& shape);

    ENTREPORT endEntry;
    Lyric_Object startSyllable;
    Lyric_Object endSyllable;
};
