/*
 * Reads and writes smart shape records through the host's data calls, together with the marks that
 * list a shape under its measures and entries and the center shapes those marks name. The class
 * methods handle the shape record first and then its marks, taking the measures and entries from
 * the object's own end points. The tag and size of the shape record are shared by all shape calls
 * here and can change when a shape is loaded. Copying a region finds shapes through the measure
 * marks and creates each copy through the class, so that it gets marks of its own.
 */
#include "Scv/PlugIns/Support/PdkSmartShapes.h"

#include "Scv/PlugIns/Support/PdkTyped.h"

#include <algorithm>
#include <vector>

namespace pdk {
namespace {

// Tag and size form a pair and must change together. They start at the newer layout, and nothing
// here switches them back once the older one has been taken.
uint32_t shapeTag = kSmartShapeTag;
int32_t shapeSize = kSmartShapeBytes;

// Deletes the marks of one shape from a run of marks: a mark of the shape is deleted (after its center shape when
// asked) and the same inci read again; any other mark moves the walk on; the first inci that does not load ends it.
template <class Mark, class Key, class Load, class Delete>
void DeleteMarksOf(Key cmper, int16_t shape, Load load, Delete remove, bool centers) {
    for (int16_t inci = 0;;) {
        // A fresh mark for each read, so no field carries over from the previous one.
        Mark mark{};
        if (!load(mark, cmper, inci))
            return;
        // The walk counts on later marks moving down after a delete. With marks of shapes 7, 9, 7
        // and shape 7 to remove, inci 0 is deleted, 9 is then read at 0 and passed, and the second
        // 7 is deleted at 1.
        if (mark.shapeNum != shape) {
            ++inci;
            continue;
        }
        // Entry marks have no center field, so this step is compiled only for measure marks. A
        // center number of 0 means the mark has none.
        if constexpr (requires { mark.centerShapeNum; })
            if (centers && mark.centerShapeNum != 0)
                DeleteCenterShape(shape, mark.centerShapeNum);
        // A failed delete must end the walk, since the same mark would otherwise be read at this
        // inci forever.
        if (!remove(cmper, inci))
            return;
    }
}

} // namespace

uint32_t SmartShapeTagInUse() {
    return shapeTag;
}

int32_t SmartShapeSizeInUse() {
    return shapeSize;
}

bool CSmartShape::LoadSmartShape(int16_t number) {
    int16_t key[4] = {number, 0, 0, 0};
    int32_t size = shapeSize;
    const bool done = SX_LoadEData(shapeTag, key, static_cast<SmartShapeRecord*>(this), &size, kLibraryVersion) != 0;
    // The host hands back the loaded size in the same variable. A record shorter than expected
    // shows the older layout, and later shape calls then use that tag and size. The other load
    // functions do not make this check.
    if (done && size < shapeSize) {
        shapeTag = kOlderSmartShapeTag;
        shapeSize = kOlderSmartShapeBytes;
    }
    return done;
}

bool CSmartShape::SaveSmartShape(int16_t number) {
    const bool done = SaveSmartShapeRecord(number, *this);
    AddShapeMarks(number);
    return done;
}

bool CSmartShape::CreateSmartShape(int16_t& number) {
    number = -1;
    const bool done = CreateSmartShapeRecord(number, *this);
    // Must follow the create, because the marks store the number it leaves in the reference.
    AddShapeMarks(number);
    return done;
}

bool CSmartShape::DeleteSmartShape(int16_t number) {
    const bool done = DeleteOthers(shapeTag, number, 0);
    // The marks are looked up from this object's end points, not from the stored record, so the
    // object must already hold the shape's measures and entries.
    DeleteShapeMarks(number);
    return done;
}

bool CSmartShape::NextSmartShape(int16_t& number) {
    return NextSmartShapeRecord(number, *this);
}

// A shape from measure 4 to 7 gets marks in 4, 5, 6 and 7, and center shapes for 5 and 6 only; the
// marks of the end measures keep center number 0.
void CSmartShape::AddShapeMarks(int16_t number) {
    const int16_t first = startTermSeg.endPt.meas, last = endTermSeg.endPt.meas;
    // The counter is wider than the measure numbers, so a last measure of 32767 still ends the
    // loop.
    for (int32_t m = first; m <= last; ++m) {
        SmartShapeMeasMark mark{};
        mark.shapeNum = number;
        if (m > first && m < last) {
            int16_t center = -1;
            CreateCenterShape(CenterShape{}, number, center);
            mark.centerShapeNum = center;
        }
        // Set anew for each mark, as the create call takes it by reference and may change it.
        int16_t inci = kAppendInci;
        CreateMeasureMark(mark, static_cast<int16_t>(m), inci);
    }
    if (!IsEntryAttached())
        return;
    SmartShapeEntryMark mark{};
    mark.shapeNum = number;
    // For an entry-attached shape this field holds an entry number at both ends.
    for (const int32_t entry : {startTermSeg.endPt.mdurOrEntry, endTermSeg.endPt.mdurOrEntry}) {
        int16_t inci = kAppendInci;
        CreateEntryMark(mark, entry, inci);
    }
}

void CSmartShape::DeleteShapeMarks(int16_t number) {
    for (int32_t m = startTermSeg.endPt.meas; m <= endTermSeg.endPt.meas; ++m)
        DeleteShapeMeasureMarksAndCenters(static_cast<int16_t>(m), number);
    if (!IsEntryAttached())
        return;
    DeleteShapeEntryMarks(startTermSeg.endPt.mdurOrEntry, number);
    DeleteShapeEntryMarks(endTermSeg.endPt.mdurOrEntry, number);
}

bool LoadSmartShapeRecord(int16_t number, SmartShapeRecord& record) {
    return LoadOthers(shapeTag, number, 0, &record, shapeSize);
}

bool SaveSmartShapeRecord(int16_t number, const SmartShapeRecord& record) {
    return SaveOthers(shapeTag, number, 0, &record, shapeSize);
}

bool CreateSmartShapeRecord(int16_t& number, const SmartShapeRecord& record) {
    int16_t inci = 0;
    return CreateOthers(shapeTag, number, inci, &record, shapeSize);
}

bool NextSmartShapeRecord(int16_t& number, SmartShapeRecord& record) {
    int16_t inci = 0;
    return NextOthers(shapeTag, number, inci, &record, shapeSize);
}

bool LoadCenterShape(CenterShape& record, int16_t shape, int16_t center) {
    return LoadDetail(kCenterShapeTag, shape, center, 0, &record, sizeof record);
}

bool SaveCenterShape(const CenterShape& record, int16_t shape, int16_t center) {
    return SaveDetail(kCenterShapeTag, shape, center, 0, &record, sizeof record);
}

bool CreateCenterShape(const CenterShape& record, int16_t shape, int16_t& center) {
    int16_t inci = 0;
    return CreateDetail(kCenterShapeTag, shape, center, inci, &record, sizeof record);
}

bool DeleteCenterShape(int16_t shape, int16_t center) {
    return DeleteDetail(kCenterShapeTag, shape, center, 0);
}

bool LoadMeasureMark(SmartShapeMeasMark& record, int16_t measure, int16_t inci) {
    return LoadOthers(kMeasureMarkTag, measure, inci, &record, sizeof record);
}

bool SaveMeasureMark(const SmartShapeMeasMark& record, int16_t measure, int16_t inci) {
    return SaveOthers(kMeasureMarkTag, measure, inci, &record, sizeof record);
}

bool CreateMeasureMark(const SmartShapeMeasMark& record, int16_t measure, int16_t& inci) {
    return CreateOthers(kMeasureMarkTag, measure, inci, &record, sizeof record);
}

bool DeleteMeasureMark(int16_t measure, int16_t inci) {
    return DeleteOthers(kMeasureMarkTag, measure, inci);
}

bool NextMeasureMark(SmartShapeMeasMark& record, int16_t& measure, int16_t& inci) {
    return NextOthers(kMeasureMarkTag, measure, inci, &record, sizeof record);
}

// Leaves the center shapes named by the deleted marks in place.
void DeleteShapeMeasureMarks(int16_t measure, int16_t shape) {
    DeleteMarksOf<SmartShapeMeasMark>(measure, shape, LoadMeasureMark, DeleteMeasureMark, false);
}

bool DeleteShapeMeasureMarksAndCenters(int16_t measure, int16_t shape) {
    DeleteMarksOf<SmartShapeMeasMark>(measure, shape, LoadMeasureMark, DeleteMeasureMark, true);
    return true;
}

bool LoadEntryMark(SmartShapeEntryMark& record, int32_t entry, int16_t inci) {
    return LoadEntryDetail(kEntryMarkTag, entry, inci, &record, sizeof record);
}

bool SaveEntryMark(const SmartShapeEntryMark& record, int32_t entry, int16_t inci) {
    return SaveEntryDetail(kEntryMarkTag, entry, inci, &record, sizeof record);
}

bool CreateEntryMark(const SmartShapeEntryMark& record, int32_t entry, int16_t& inci) {
    return CreateEntryDetail(kEntryMarkTag, entry, inci, &record, sizeof record);
}

bool DeleteEntryMark(int32_t entry, int16_t inci) {
    return DeleteEntryDetail(kEntryMarkTag, entry, inci);
}

bool NextEntryMark(SmartShapeEntryMark& record, int32_t& entry, int16_t& inci) {
    return NextEntryDetail(kEntryMarkTag, entry, inci, &record, sizeof record);
}

void DeleteShapeEntryMarks(int32_t entry, int16_t shape) {
    DeleteMarksOf<SmartShapeEntryMark>(entry, shape, LoadEntryMark, DeleteEntryMark, false);
}

void CopySmartShapes(PlugInRegion from, PlugInRegion to) {
    // The shorter region decides: from measures 1-4 to 10-11 gives min(3, 1) + 1 = 2 measures, and
    // a shift of 9.
    const int32_t count = std::min(from.end.meas - from.start.meas, to.end.meas - to.start.meas) + 1;
    const int32_t shift = to.start.meas - from.start.meas;
    // The marks are taken before anything is copied: where the regions overlap, a copy's own marks are not copied
    // again.
    std::vector<int16_t> shapes;
    for (int32_t m = from.start.meas; m < from.start.meas + count; ++m)
        for (int16_t inci = 0;; ++inci) {
            SmartShapeMeasMark mark{};
            if (!LoadMeasureMark(mark, static_cast<int16_t>(m), inci))
                break;
            shapes.push_back(mark.shapeNum);
        }
    for (const int16_t number : shapes) {
        CSmartShape shape;
        // The copy changes only measures and staves, so an entry-attached shape would still name
        // the source entries; such shapes are passed over.
        if (!shape.LoadSmartShape(number) || shape.IsEntryAttached())
            continue;
        const int16_t slot = SX_InstToSlot(shape.startTermSeg.endPt.inst, from.start.iuList, kLibraryVersion);
        // Staves are matched by their place in the regions, not by number. With source slots 2-4
        // and target slots 5-6, slot 3 goes to 6, while slot 4 would go to 7 and is skipped.
        const int32_t newSlot = slot - from.start.iuSlot + to.start.iuSlot;
        if (slot < from.start.iuSlot || slot > from.end.iuSlot || newSlot < to.start.iuSlot || newSlot > to.end.iuSlot)
            continue;
        shape.startTermSeg.endPt.meas = static_cast<int16_t>(shape.startTermSeg.endPt.meas + shift);
        shape.endTermSeg.endPt.meas = static_cast<int16_t>(shape.endTermSeg.endPt.meas + shift);
        const int16_t staff = SX_SlotToInst(static_cast<int16_t>(newSlot), to.start.iuList, kLibraryVersion);
        if (staff <= 0)
            continue;
        shape.startTermSeg.endPt.inst = shape.endTermSeg.endPt.inst = staff;
        int16_t copy = -1;
        // The end points must already be moved here, since the new marks are placed from them.
        shape.CreateSmartShape(copy);
    }
}

} // namespace pdk
