#pragma once
// The handles that notation drawing offers to the special tools: where a stem, a beam or its extension, the dots of a
// note or rest and an accidental were drawn, so that the tools can grab and drag them. The special tools install a
// collector while their selection collects handles; a handle is kept only for items of the layer the tools work on, and
// only when that layer is the current one.

#include "Mensor/Util/MensorFont.h"

#include <cstdint>

// The handle kind of a stem drawn without a stem alteration or custom shape ('st'); altered stems name the record
// that applied (the stem-alteration or the custom-shape detail tag).
inline constexpr int16_t kPlainStemHandle = 0x7374;

struct StemHandle {
    int32_t entry = 0;
    int32_t x = 0;     // 1/64 MVPU from the drawing origin
    int32_t start = 0; // 1/64 MVPU, page y of the stem's notehead end
    int16_t kind = kPlainStemHandle;
    bool upward = true;
};

// The handle kind of a primary beam drawn without a beam alteration; altered beams name the alteration's tag.
inline constexpr int16_t kPlainBeamHandle = 10835;

struct BeamHandle {
    int16_t firstIndex = 0; // of the group's first entry in its frame
    int32_t entry = 0;      // the group's first entry
    int16_t dx = 0, dy = 0; // MVPU
    int32_t x0 = 0, y0 = 0; // 1/64 MVPU, the line's start
    int32_t xs = 0, xe = 0; // 1/64 MVPU, where the beam starts and ends
    bool upper = true;
    int32_t thickness = 0; // 1/64 MVPU
    int16_t kind = kPlainBeamHandle;
};

// A secondary beam of a level (or its broken stub) from the run's first entry.
struct SecondaryBeamHandle {
    int32_t entry = 0;
    int32_t level = 0; // the notated duration below twice which entries take the level
    int16_t kind = kPlainBeamHandle;
    int16_t pair = -1;      // the alteration pair that applied, -1 for none
    int32_t xs = 0, xe = 0; // 1/64 MVPU
};

// The beam extension of a group's first entry on the beam's side.
struct BeamExtensionHandle {
    int32_t entry = 0;
    bool upper = true;
    int32_t left = 0, right = 0; // 1/64 MVPU, as scaled to the drawn measure
    uint16_t levels = 0;
};

struct DotHandle {
    int32_t entry = 0;
    int16_t noteId = 0; // a rest's dots: the id of the slot without a note
    int32_t firstX = 0; // MVPU from the drawing origin
    int32_t lastEnd = 0;
    int32_t y = 0;
};

struct AccidentalHandle {
    int32_t entry = 0;
    int16_t noteId = 0;
    int32_t x = 0; // MVPU, page position of the accidental's drawn extent
    int32_t y = 0;
    int32_t left = 0, right = 0;
    MENSORFONT font;
};

class SpecialToolsCollector {
public:
    virtual ~SpecialToolsCollector() = default;
    // The layer (0-3) whose handles the tools take.
    virtual int16_t ToolsLayer() const = 0;
    virtual void Stem(const StemHandle&) {}
    virtual void Beam(const BeamHandle&) {}
    virtual void SecondaryBeam(const SecondaryBeamHandle&) {}
    virtual void BeamExtension(const BeamExtensionHandle&) {}
    virtual void Dot(const DotHandle&) {}
    virtual void Accidental(const AccidentalHandle&) {}
};

// Installs the collector (null: none); the previous one.
SpecialToolsCollector* SetSpecialToolsCollector(SpecialToolsCollector* collector);
// Whether a collector takes handles of what is being drawn now: the layer being drawn is the tools' layer and the
// current layer.
bool IsSpecialToolsCollecting();
void RecordStemHandle(const StemHandle& handle);
void RecordBeamHandle(const BeamHandle& handle);
void RecordSecondaryBeamHandle(const SecondaryBeamHandle& handle);
void RecordBeamExtensionHandle(const BeamExtensionHandle& handle);
void RecordDotHandle(const DotHandle& handle);
void RecordAccidentalHandle(const AccidentalHandle& handle);
