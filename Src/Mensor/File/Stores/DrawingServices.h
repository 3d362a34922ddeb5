#pragma once

#include "Mensor/Util/MensorFont.h"

#include <cstdint>

// Graphics output and notation drawing.
class DrawingServices {
public:
    virtual ~DrawingServices() = default;
    virtual void UpdateDocumentFontList(int16_t /*document*/) {}
    virtual void ResetDrawingCache() {}
    // After an undo or redo step: the placed graphics of the current document are drawn again.
    virtual void RefreshPlacedGraphics() {}

    // Fonts of the current drawing context; while no device is drawing they act on a screen context.
    virtual bool GetCurrentFont(MENSORFONT& /*font*/) { return false; }
    virtual void SetCurrentFont(const MENSORFONT& /*font*/) {}
    // The context's default font when the size is 0.
    virtual void SetCurrentFontOrDefault(const MENSORFONT& /*font*/) {}
    // The device's character set of the current font as a font-name encoding (0x2000 | character set), and the
    // device's pitch flag; false when no device answers.
    virtual bool GetCurrentFontCharset(uint16_t& /*encoding*/, bool& /*pitchFlag*/) { return false; }
    // Forgets the Windows fonts made for a font number, after its font-name record changed.
    virtual void DropCachedWindowFont(int16_t /*font*/) {}
    // Upgrade, before 3.8b6: the tie alterations of the drawn ties take the current form, from the sixteen words of
    // the older tie settings and the older inset mode.
    virtual void ApplyGatheredOptionFieldsToMusic(const int16_t* /*oldTieWords*/, int16_t /*insetMode*/) {}
    // Widths in the current context's font (0 without drawing): the music font's reference glyph, a character.
    virtual float GetReferenceGlyphWidth() { return 0; }
    virtual float GetCharWidth(int32_t /*character*/) { return 0; }
    // The script name of a font of a non-western character set, at most length - 1 characters.
    virtual bool GetFontScriptName(int16_t /*font*/, char* /*buffer*/, int /*length*/) { return false; }
    // The ascent of a font at a font scale (percent), and the descent less the ascent in out (MVPU); 0 without
    // drawing.
    virtual int16_t FontMetricsAtScale(const MENSORFONT& /*font*/, int16_t /*percent*/, int16_t* out) {
        if (out)
            *out = 0;
        return 0;
    }
};
