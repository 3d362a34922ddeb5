#pragma once
// Sets a font on the current drawing context for a while: the font it had comes back on Restore or at the end
// of the scope.

#include "Mensor/Util/MensorFont.h"

class FontScope {
public:
    explicit FontScope(const MENSORFONT& font);
    FontScope(int16_t font, int16_t size, uint16_t efx) : FontScope(MENSORFONT{font, size, efx}) {}
    ~FontScope() { Restore(); }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

    // The saved font, or the context's default font when it had no size.
    void Restore();

private:
    MENSORFONT saved;
    bool restored = false;
};
