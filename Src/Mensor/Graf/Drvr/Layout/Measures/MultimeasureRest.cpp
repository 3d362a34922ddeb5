/*
 * Stores multimeasure rests keyed by their first measure and answers which rests touch a measure
 * or range. The walks start at 0 and step with Next, which moves upwards through the current
 * part's rests, so they can stop at the first rest that starts too late. The shape functions at
 * the end share VisitRestShapes and differ only in the change they hand it.
 */
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

namespace {
constexpr int16_t kIncidents = 2;

// Gives the shape word of the defaults and of every rest of every part to change; true when any changed. The
// defaults are saved with the option records, each changed rest as its record.
bool VisitRestShapes(const std::function<bool(int16_t& shape)>& change) {
    // shape lies 6 bytes into the record, so this is word 3 of the option array. Being a
    // reference, it lets change write straight into the options in memory.
    int16_t& defaultShape = GetDocOptions().multimeasureRest[offsetof(MultimeasureRestData, shape) / sizeof(int16_t)];
    bool any = false;
    // The return value of change decides whether anything is saved, so a callback that alters the
    // shape must return true or the edit stays in memory only.
    if (change(defaultShape)) {
        SaveOptionBlock(OtherTag::OptionBlock25, GetDocOptions().multimeasureRest,
                        sizeof GetDocOptions().multimeasureRest);
        any = true;
    }
    // The part number is ignored because Next reads the current part; the walk relies on
    // ForEachPart making each part current.
    ForEachPart([&](uint16_t) {
        MultimeasureRest rest;
        for (int16_t first = 0; MultimeasureRest::Next(first);)
            if (rest.Load(first) && change(rest.shape)) {
                rest.Save(first);
                any = true;
            }
        return true;
    });
    return any;
}
} // namespace

bool MultimeasureRest::Load(int16_t measure) {
    MultimeasureRestData data;
    if (measure <= 0 || LoadOtherIncis(OtherTag::MultimeasureRest, static_cast<uint16_t>(measure), 0, kIncidents,
                                       &data) != kIncidents) {
        // The defaults have stopBefore 0, so after a failed load the object covers no measures.
        SetDefaults();
        return false;
    }
    static_cast<MultimeasureRestData&>(*this) = data;
    return true;
}

bool MultimeasureRest::Save(int16_t measure) const {
    const MultimeasureRestData& data = *this;
    return measure > 0 &&
           SaveOtherIncis(OtherTag::MultimeasureRest, static_cast<uint16_t>(measure), 0, kIncidents, &data);
}

bool MultimeasureRest::Exists(int16_t measure) {
    return measure > 0 && OtherInciExists(OtherTag::MultimeasureRest, static_cast<uint16_t>(measure), 0);
}

bool MultimeasureRest::Delete(int16_t measure) {
    return Exists(measure) &&
           DeleteOtherIncis(OtherTag::MultimeasureRest, static_cast<uint16_t>(measure), 0, kIncidents);
}

bool MultimeasureRest::Next(int16_t& measure) {
    // The highest incident number makes the search skip what is left of this rest and land on the
    // next one. Negative input is raised to 0, since -1 as an unsigned key would be 65535, past
    // every measure. With rests at 5 and 12, 0 gives 5, 5 gives 12, and 12 gives false and stays
    // 12.
    eOtherKey key(OtherTag::MultimeasureRest, static_cast<uint16_t>(std::max<int16_t>(measure, 0)),
                  static_cast<int16_t>(GetCurrentPartId()), 0x7FFF);
    if (!NextOtherInci(key, OtherTag::MultimeasureRest))
        return false;
    measure = static_cast<int16_t>(key.cmper);
    return true;
}

MultimeasureRest MultimeasureRest::DocumentDefaults() {
    MultimeasureRest rest;
    static_assert(sizeof(GetDocOptions().multimeasureRest) == sizeof(MultimeasureRestData));
    std::memcpy(static_cast<MultimeasureRestData*>(&rest), GetDocOptions().multimeasureRest,
                sizeof(MultimeasureRestData));
    return rest;
}

bool IsMeasureInMultimeasureRest(int16_t measure) {
    MultimeasureRest rest;
    // A rest starting at 5 with stopBefore 9 holds 8 but not 9.
    for (int16_t first = 0; MultimeasureRest::Next(first) && first <= measure;)
        if (rest.Load(first) && measure < rest.stopBefore)
            return true;
    return false;
}

bool FindMultimeasureRests(int16_t first, int16_t last, int16_t& firstOut, int16_t& lastOut) {
    firstOut = lastOut = -1;
    MultimeasureRest rest;
    for (int16_t start = 0; MultimeasureRest::Next(start) && start <= last;) {
        // Rests over 3 to 6 and 10 to 12, asked for 5 to 10, both overlap and give 3 and 12: the
        // result can reach beyond the range asked for.
        if (!rest.Load(start) || rest.stopBefore - 1 < first)
            continue;
        firstOut = firstOut < 0 ? start : std::min(firstOut, start);
        lastOut = std::max<int16_t>(lastOut, static_cast<int16_t>(rest.stopBefore - 1));
    }
    return firstOut >= 0;
}

bool DeleteMultimeasureRests(int16_t first, int16_t last, int16_t& firstOut, int16_t& lastOut) {
    if (!FindMultimeasureRests(first, last, firstOut, lastOut))
        return false;
    // The starts are gathered before anything is deleted, so the walk never steps through records
    // that are changing under it.
    std::vector<int16_t> starts;
    MultimeasureRest rest;
    for (int16_t start = 0; MultimeasureRest::Next(start) && start <= last;)
        if (rest.Load(start) && rest.stopBefore - 1 >= first)
            starts.push_back(start);
    bool deleted = false;
    // Delete stands left of the || so that it runs for every start; the other way round, the first
    // success would skip the rest.
    for (int16_t start : starts)
        deleted = MultimeasureRest::Delete(start) || deleted;
    return deleted;
}

bool ShapeRenumbered(int16_t oldShape, int16_t newShape) {
    if (oldShape == newShape)
        return false;
    return VisitRestShapes([&](int16_t& shape) {
        if (shape != oldShape)
            return false;
        shape = newShape;
        return true;
    });
}

bool IsShapeUsedByMultimeasureRests(int16_t n) {
    bool used = false;
    // Returning false each time makes this a pure search: nothing is changed or saved.
    VisitRestShapes([&](int16_t& shape) {
        used = used || shape == n;
        return false;
    });
    return used;
}

// With from 4 and delta 1, shape 3 stays while 4 becomes 5 and 7 becomes 8. Shape 0, which
// ShapeDeleted leaves behind, stays put only while from is above 0.
bool ShapesShifted(int16_t from, int16_t delta) {
    if (delta == 0)
        return false;
    return VisitRestShapes([&](int16_t& shape) {
        if (shape < from)
            return false;
        shape = static_cast<int16_t>(shape + delta);
        return true;
    });
}

bool ShapeDeleted(int16_t n) {
    // 0 is what a deleted shape is replaced with, so deleting 0 would report and save changes that
    // change nothing. When a deletion also closes the gap, call this before ShapesShifted: after
    // shifting 5 down to 4, deleting 4 would clear the wrong rests.
    if (n == 0)
        return false;
    return VisitRestShapes([&](int16_t& shape) {
        if (shape != n)
            return false;
        shape = 0;
        return true;
    });
}
