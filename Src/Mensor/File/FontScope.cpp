#include "Mensor/File/FontScope.h"

#include "Mensor/File/DrawingServices.h"
#include "Mensor/File/SubsystemRegistry.h"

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
