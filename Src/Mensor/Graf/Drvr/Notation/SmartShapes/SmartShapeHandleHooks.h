#pragma once
// The edit handles of the smart shape being edited sit at the points its drawer computes. The smart-shape tool arms
// the hook of the shape's handle set around the drawing of that shape; a drawer that finds its set's hook armed
// calls it with the piece's hit points (page units). Outside that drawing every hook is null.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

// The six handle sets; a shape of no set has no edit handles.
enum class SmartShapeHandleSet : int16_t { None = 0, Slur, Line, Hairpin, BendHat, BendCurve, WordExtension };

// (shape id, start staff, system, centre number, direction, hit points, display key): the slur, bend-hat and
// bend-curve sets, whose handles carry the piece's direction.
using DirectedHandleHook = void (*)(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum,
                                    int16_t direction, const SCVLIST<EPOINT>& hitPoints, int32_t displayKey);
// (shape id, start staff, system, centre number, hit points, display key): the line, hairpin and word-extension
// sets.
using PlainHandleHook = void (*)(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum,
                                 const SCVLIST<EPOINT>& hitPoints, int32_t displayKey);

struct SmartShapeHandleHooks {
    DirectedHandleHook slur = nullptr;
    PlainHandleHook line = nullptr;
    PlainHandleHook hairpin = nullptr;
    DirectedHandleHook bendHat = nullptr;
    DirectedHandleHook bendCurve = nullptr;
    PlainHandleHook wordExtension = nullptr;
};

// The armed hooks.
const SmartShapeHandleHooks& GetSmartShapeHandleHooks();
// Arms the given hooks (null members stay disarmed), replacing those armed before.
void SetSmartShapeHandleHooks(const SmartShapeHandleHooks& hooks);
// Disarms all six hooks.
void DisarmSmartShapeHandleHooks();
bool IsSmartShapeHandleHookArmed(SmartShapeHandleSet set);

// What the drawers call after computing a piece's hit points; each does nothing when its hook is not armed.
void CallSlurHandleHook(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum, int16_t direction,
                        const SCVLIST<EPOINT>& hitPoints, int32_t displayKey);
void CallLineHandleHook(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum,
                        const SCVLIST<EPOINT>& hitPoints, int32_t displayKey);
void CallHairpinHandleHook(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum,
                           const SCVLIST<EPOINT>& hitPoints, int32_t displayKey);
void CallBendHatHandleHook(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum, int16_t direction,
                           const SCVLIST<EPOINT>& hitPoints, int32_t displayKey);
void CallBendCurveHandleHook(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum, int16_t direction,
                             const SCVLIST<EPOINT>& hitPoints, int32_t displayKey);
void CallWordExtensionHandleHook(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum,
                                 const SCVLIST<EPOINT>& hitPoints, int32_t displayKey);
