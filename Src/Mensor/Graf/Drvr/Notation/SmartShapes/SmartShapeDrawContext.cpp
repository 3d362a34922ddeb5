/*
 * Handles how a drawing context is reset and copied, and builds the two-part key by which a stored
 * adjustment is tied to a placement and a connection type. GetConnectionKey is virtual: the base
 * writes only the placement tag, the connected class adds the connection type of the asked end,
 * and MatchesConnectionKey compares a stored key with that result. The slur and hyphen contexts
 * assign without their entry reports, so their Reset clears those separately.
 */
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeDrawContext.h"

int32_t PlacementTagOf(int32_t direction) {
    if (direction < 0)
        return SSPlacementTag::Below;
    return direction > 0 ? SSPlacementTag::Above : 0;
}

void SSDRAWCONTEXT::Reset() {
    kind = SSDrawContextKind::Plain;
    direction = 0;
    bendInterval = -1;
    rawAnchor[0] = rawAnchor[1] = EPOINT();
    rawAnchorValid[0] = rawAnchorValid[1] = false;
    manualEnd[0] = manualEnd[1] = false;
}

void SSDRAWCONTEXT::GetConnectionKey(int32_t key[2], int16_t /*end*/) const {
    key[0] = PlacementTagOf(direction);
}

// The local key starts at zero because GetConnectionKey may leave key[1] unwritten. A stored key
// of {0x200, 0} therefore fits a plain context with direction 1 at either end.
bool SSDRAWCONTEXT::MatchesConnectionKey(const int32_t key[2], int16_t end) const {
    int32_t current[2] = {0, 0};
    GetConnectionKey(current, end);
    if (end >= 0 && key[1] != current[1])
        return false;
    return key[0] == 0 || key[0] == current[0];
}

int32_t SSDRAWCONTEXT::ConnectionTypeOf(int table, int32_t row) {
    SSCONNECTION connection;
    GetConnectionRow(table, row, connection);
    return connection.connectionType;
}

void SSDRAWCONTEXT_CONNECTED::GetConnectionKey(int32_t key[2], int16_t end) const {
    SSDRAWCONTEXT::GetConnectionKey(key, end);
    if (end == 0)
        key[1] = ConnectionTypeOf(connectionTable, startConnection);
    else if (end == 1)
        key[1] = ConnectionTypeOf(connectionTable, endConnection);
}

SSDRAWCONTEXT_SLUR& SSDRAWCONTEXT_SLUR::operator=(const SSDRAWCONTEXT_SLUR& other) {
    if (this == &other)
        return *this;
    // A field added to the class must be listed here too, or Reset will keep its old value.
    SSDRAWCONTEXT_CONNECTED::operator=(other);
    startBox = other.startBox;
    endBox = other.endBox;
    contour = other.contour;
    hasStartPoints = other.hasStartPoints;
    hasEndPoints = other.hasEndPoints;
    for (int i = 0; i < 4; ++i) {
        startPoints[i] = other.startPoints[i];
        endPoints[i] = other.endPoints[i];
    }
    startStaff = other.startStaff;
    endStaff = other.endStaff;
    startOriginY = other.startOriginY;
    endOriginY = other.endOriginY;
    startEntryMissing = other.startEntryMissing;
    endEntryMissing = other.endEntryMissing;
    accidentalsAreObstacles = other.accidentalsAreObstacles;
    avoidCollisions = other.avoidCollisions;
    return *this;
}

void SSDRAWCONTEXT_SLUR::Reset() {
    // The fresh context's entry reports are not taken over: reset them on their own.
    *this = SSDRAWCONTEXT_SLUR();
    startEntry = ENTREPORT();
    endEntry = ENTREPORT();
}

SSDRAWCONTEXT_HYPHEN& SSDRAWCONTEXT_HYPHEN::operator=(const SSDRAWCONTEXT_HYPHEN& other) {
    if (this == &other)
        return *this;
    SSDRAWCONTEXT_CONNECTED::operator=(other);
    startSyllable = other.startSyllable;
    endSyllable = other.endSyllable;
    return *this;
}

void SSDRAWCONTEXT_HYPHEN::Reset() {
    *this = SSDRAWCONTEXT_HYPHEN();
    endEntry = ENTREPORT();
}

void SSDRAWCONTEXT_HYPHEN::GetConnectionKey(int32_t key[2], int16_t end) const {
    // Calls the base directly, so key[1] stays as the caller set it.
    SSDRAWCONTEXT::GetConnectionKey(key, end);
}
