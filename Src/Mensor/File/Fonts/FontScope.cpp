/*
 * Saves the drawing context's font, sets another, and puts the saved one back once, however often
 * Restore is called.
 */
#include "Mensor/File/Fonts/FontScope.h"

#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"

FontScope::FontScope(const MENSORFONT& font) {
    Subsystem<DrawingServices>().GetCurrentFont(saved);
    Subsystem<DrawingServices>().SetCurrentFont(font);
}

void FontScope::Restore() {
    if (restored)
        return;
    restored = true;
    Subsystem<DrawingServices>().SetCurrentFontOrDefault(saved);
}
