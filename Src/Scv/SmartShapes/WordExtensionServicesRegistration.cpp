// The smart-shape tool's answers to the lyric tool's word extensions (Scv/Tools/WordExtensionServices.h).

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/SmartShapes/SmartShapeEditContext.h"
#include "Scv/SmartShapes/SmartShapeHandles.h"
#include "Scv/SmartShapes/SmartShapeTool.h"
#include "Scv/SmartShapes/SmartShapeToolHandles.h"
#include "Scv/Tools/WordExtensionServices.h"

namespace {

// The tests run in this order because the handle class is read from the smart-shape fields, which
// are looked at once the handle is known to be a smart-shape handle.
struct LyricWordExtensions : WordExtensionServices {
    bool IsWordExtensionHandle(const SELECTIONS& handle) override {
        return IsSmartShapeHandle(handle) &&
               GetSmartShapeHandleFields(handle).handleClass == SmartShapeHandleClass::WordExtension;
    }
    int16_t HandleShapeId(const SELECTIONS& handle) override { return SmartHandleShapeId(handle); }
    // True needs both an edit context and a lyric request, so the smart-shape tool working for
    // itself does not answer for lyrics.
    bool ActsForLyrics() override { return GetSmartShapeEditContext() && IsSmartShapeLyricRequest(); }
    bool EditedShape(bool forLyrics, int16_t& shapeId) override {
        const SmartShapeEditContext* context = GetSmartShapeEditContext();
        // With forLyrics false, an active edit of any origin counts. On a false result shapeId is
        // left as the caller had it.
        if (!context || !context->active || (forLyrics && !IsSmartShapeLyricRequest()))
            return false;
        shapeId = context->current.shapeId;
        return true;
    }
    void OpenExtensionEnd(const SELECTIONS& handle) override {
        SmartShapeEditContext* context = GetSmartShapeEditContext();
        // An edit already under way keeps its shape: the request is dropped while the context is
        // active.
        if (context && !context->active)
            context->OpenShape(SmartHandleShapeId(handle), SmartHandleCenter(handle), SmartHandleSystem(handle),
                               SmartShapeHandleNumber::EndEnd);
    }
};

void RegisterLyricWordExtensions() {
    // The registry is given the object's address, so the object is static; repeated registrations
    // pass the same one.
    static LyricWordExtensions extensions;
    RegisterSubsystem<WordExtensionServices>(&extensions);
}
// Registered as the program's code loads, and again whenever the globals are set up afresh.
const bool lyricWordExtensionsLoaded = (RegisterLyricWordExtensions(), true);
const GlobalReset lyricWordExtensionsRegistered(RegisterLyricWordExtensions, ResetRound::StartUp);

} // namespace
