#pragma once
// The edit handles of smart shapes: every drawn piece of a shape has a main handle (the one by which the shape is
// selected and moved); the piece being edited also shows its end, break, control and shape handles. They sit at the
// hit points the shape's drawer reports through the armed handle hook while the edited shape is drawn.

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionAuxData.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeHandleHooks.h"

#include <cstdint>
#include <memory>
#include <vector>

// The handle kind of smart-shape handles: the shape record's tag.
inline constexpr int16_t kSmartShapeHandleKind = OtherTag::SmartShape;

// Handle classes, one per handle set.
namespace SmartShapeHandleClass {
inline constexpr int16_t Slur = 2, Line = 3, Hairpin = 4, BendHat = 5, BendCurve = 6, WordExtension = 7;
} // namespace SmartShapeHandleClass

// Edit-handle numbers as the trackers act on them.
namespace SmartShapeHandleNumber {
inline constexpr int16_t StartEnd = 1, EndEnd = 2, Main = 3, Control1 = 4, Control2 = 5, SlurShape = 6, OpeningLeft = 7,
                         OpeningRight = 8, BendPeak = 9;
} // namespace SmartShapeHandleNumber

// Handle styles of smart-shape handles.
namespace SmartShapeHandleStyle {
inline constexpr int32_t Shown = HandleStyle::Square, Hidden = HandleStyle::Invisible, Secondary = HandleStyle::Diamond;
} // namespace SmartShapeHandleStyle

// The slur angle code's marker bit.
inline constexpr int32_t kSlurAngleCodeBit = 0x20000000;

class SmartShapeAuxData : public SELAUXDATA {
public:
    std::unique_ptr<SELAUXDATA> Clone() const override { return std::make_unique<SmartShapeAuxData>(*this); }
    void Assign(const SELAUXDATA& other) override {
        if (const auto* same = dynamic_cast<const SmartShapeAuxData*>(&other); same && same != this)
            Assign(*same);
    }
    void Assign(const SmartShapeAuxData& other) { *this = other; }

    // Slurs only: the direction of the line from the piece's start to its end, coded (SlurAngleCode).
    int32_t angle = 0;
    // The view's scales when the handle was made.
    float scaleX = 100, scaleY = 100;
};

// The direction from start to end coded: 0 for a line to the right (or no line), else the angle in [0, 2pi) times
// 100000 with kSlurAngleCodeBit set.
int32_t SlurAngleCode(EPOINT start, EPOINT end);

// The handle set of a shape by its type.
SmartShapeHandleSet GetHandleSet(const SmartShapeRecord& shape);

// The fields of a smart-shape handle.
struct SmartShapeHandleFields {
    int16_t shapeId = 0;
    int16_t handleClass = 0;
    int16_t number = 0;
    int16_t centerNum = 0;
    int16_t system = 0;
    int16_t startStaff = 0;
    int16_t direction = 0;
    int32_t displayKey = 0;
};
bool IsSmartShapeHandle(const SELECTIONS& h);
SmartShapeHandleFields GetSmartShapeHandleFields(const SELECTIONS& h);
void SetSmartShapeHandleFields(SELECTIONS& h, const SmartShapeHandleFields& fields);
// The edit-handle number the trackers act on: a word-extension handle counts as the end; 0 for a handle of no set.
int16_t GetEditHandleNumber(const SELECTIONS& h);

// What the handle makers read of the smart-shape tool; the tool keeps it up to date.
struct SmartShapeHandleToolState {
    bool delegated = false;
    bool lyricRequest = false;
    int16_t rememberedShape = 0;
    int16_t rememberedSystem = 0;
};
SmartShapeHandleToolState& GetSmartShapeHandleToolState();

// The six set makers (the hook functions); each does nothing for an empty list.
void MakeSlurHandles(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum, int16_t direction,
                     const SCVLIST<EPOINT>& hitPoints, int32_t displayKey);
void MakeLineHandles(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum,
                     const SCVLIST<EPOINT>& hitPoints, int32_t displayKey);
void MakeHairpinHandles(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum,
                        const SCVLIST<EPOINT>& hitPoints, int32_t displayKey);
void MakeBendHatHandles(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum, int16_t direction,
                        const SCVLIST<EPOINT>& hitPoints, int32_t displayKey);
void MakeBendCurveHandles(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum, int16_t direction,
                          const SCVLIST<EPOINT>& hitPoints, int32_t displayKey);
void MakeWordExtensionHandles(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum,
                              const SCVLIST<EPOINT>& hitPoints, int32_t displayKey);
// Makes the handles of a set from hit points (the common body of the makers).
void MakeHandleSet(SmartShapeHandleSet set, int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum,
                   int16_t direction, const SCVLIST<EPOINT>& hitPoints, int32_t displayKey);

// Makes the handles of the shape's piece on the drawn system from its recorded report (during a lyric request only
// lyric shapes, otherwise only the others); false when no report was recorded.
bool MakeHandlesFromReport(const SmartShape& shape, int16_t system, int16_t centerNum);

// Arms the hook of the shape's set with its maker; false for a shape of no set.
bool ArmHandleHook(const SmartShapeRecord& shape);
void DisarmHandleHooks();

// Shows the handles of one shape on one system: its main handle, the others as secondary handles.
void ShowShapeHandles(int16_t system, int16_t shapeId);
// Every shown handle other than a main handle is hidden, deselected and locked.
void HideSecondaryHandles();
// The first shown handle of the shape on the system with the number, marked selected and copied out when asked.
SELECTIONS* SelectActiveHandle(int16_t shapeId, int16_t system, int16_t number, SELECTIONS* copy = nullptr);
// Removes, from the last to the first, every handle of the shape (and those of shape id 0xFFFF, which stand for
// every shape), or every smart-shape handle for -1.
void RemoveShapeHandles(int16_t shapeId);
// Appends the display keys of the shape's shown main handles (of all its handles during a lyric request).
void CollectShapeDisplayKeys(int16_t shapeId, std::vector<int32_t>& keys);
