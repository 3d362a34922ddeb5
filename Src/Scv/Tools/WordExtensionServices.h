#pragma once
// What the lyric tool asks of the smart-shape tool (Scv/SmartShapes) for the word extensions it edits through it,
// which the smart-shape tool registers at start-up (Mensor/File/Stores/SubsystemRegistry.h); the lyric tool sends
// that tool its messages through the procedure the tool registered (ToolProcedures.h). Without the services no
// handle is a word extension and the smart-shape tool edits none.

#include <cstdint>

struct SELECTIONS;

class WordExtensionServices {
public:
    virtual ~WordExtensionServices() = default;
    // Whether the handle is a smart-shape handle of a word extension; the shape a smart-shape handle belongs to.
    virtual bool IsWordExtensionHandle(const SELECTIONS& /*handle*/) { return false; }
    virtual int16_t HandleShapeId(const SELECTIONS& /*handle*/) { return 0; }
    // Whether the smart-shape tool is active and acts at the lyric tool's request.
    virtual bool ActsForLyrics() { return false; }
    // Whether the active tool edits a shape; with forLyrics only one it edits at the lyric tool's request. Its shape
    // goes to shapeId.
    virtual bool EditedShape(bool /*forLyrics*/, int16_t& /*shapeId*/) { return false; }
    // The word extension of the handle opened at its end, unless the tool edits a shape already or is not active.
    virtual void OpenExtensionEnd(const SELECTIONS& /*handle*/) {}
};
