#include "Mensor/File/FontScope.h"

#include "Mensor/File/SubsystemServices.h"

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
