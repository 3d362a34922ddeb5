/*
 * Keeps one set of callbacks for the whole program and passes the hit points of a drawn piece on
 * to the one that matches its kind. The tool stores a set before it draws a shape and clears it
 * afterwards; the drawers in between reach it through the Call functions. Those run the callback
 * at once, inside the drawing, and hand over their arguments unchanged.
 */
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeHandleHooks.h"

#include "Mensor/Graf/Drvr/Notation/SmartShapes/SlurGeometry.h"

namespace {
SmartShapeHandleHooks armedHandleHooks;
}

// Returns the live object, not a snapshot: a later arm or disarm shows through the reference. Copy
// the struct to keep the present set for putting back.
const SmartShapeHandleHooks& GetSmartShapeHandleHooks() {
    return armedHandleHooks;
}

// The whole struct is replaced, never merged. Arming a set that holds just a hairpin hook also
// clears a slur hook armed before it.
void SetSmartShapeHandleHooks(const SmartShapeHandleHooks& hooks) {
    armedHandleHooks = hooks;
}

void DisarmSmartShapeHandleHooks() {
    armedHandleHooks = SmartShapeHandleHooks{};
}

// With only the line hook armed, Line gives true and Slur false. None has no hook, so it leaves
// the switch and gives false, as would a value outside the enumeration.
bool IsSmartShapeHandleHookArmed(SmartShapeHandleSet set) {
    switch (set) {
    case SmartShapeHandleSet::Slur:
        return armedHandleHooks.slur != nullptr;
    case SmartShapeHandleSet::Line:
        return armedHandleHooks.line != nullptr;
    case SmartShapeHandleSet::Hairpin:
        return armedHandleHooks.hairpin != nullptr;
    case SmartShapeHandleSet::BendHat:
        return armedHandleHooks.bendHat != nullptr;
    case SmartShapeHandleSet::BendCurve:
        return armedHandleHooks.bendCurve != nullptr;
    case SmartShapeHandleSet::WordExtension:
        return armedHandleHooks.wordExtension != nullptr;
    case SmartShapeHandleSet::None:
        break;
    }
    return false;
}

void CallSlurHandleHook(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum, int16_t direction,
                        const SCVLIST<EPOINT>& hitPoints, int32_t displayKey) {
    // The test makes an unarmed call harmless, so a drawer may call without asking
    // IsSmartShapeHandleHookArmed first.
    if (armedHandleHooks.slur)
        armedHandleHooks.slur(shapeId, startStaff, system, centerNum, direction, hitPoints, displayKey);
}

void CallLineHandleHook(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum,
                        const SCVLIST<EPOINT>& hitPoints, int32_t displayKey) {
    if (armedHandleHooks.line)
        armedHandleHooks.line(shapeId, startStaff, system, centerNum, hitPoints, displayKey);
}

void CallHairpinHandleHook(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum,
                           const SCVLIST<EPOINT>& hitPoints, int32_t displayKey) {
    if (armedHandleHooks.hairpin)
        armedHandleHooks.hairpin(shapeId, startStaff, system, centerNum, hitPoints, displayKey);
}

void CallBendHatHandleHook(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum, int16_t direction,
                           const SCVLIST<EPOINT>& hitPoints, int32_t displayKey) {
    if (armedHandleHooks.bendHat)
        armedHandleHooks.bendHat(shapeId, startStaff, system, centerNum, direction, hitPoints, displayKey);
}

void CallBendCurveHandleHook(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum, int16_t direction,
                             const SCVLIST<EPOINT>& hitPoints, int32_t displayKey) {
    if (armedHandleHooks.bendCurve)
        armedHandleHooks.bendCurve(shapeId, startStaff, system, centerNum, direction, hitPoints, displayKey);
}

void CallWordExtensionHandleHook(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum,
                                 const SCVLIST<EPOINT>& hitPoints, int32_t displayKey) {
    if (armedHandleHooks.wordExtension)
        armedHandleHooks.wordExtension(shapeId, startStaff, system, centerNum, hitPoints, displayKey);
}
