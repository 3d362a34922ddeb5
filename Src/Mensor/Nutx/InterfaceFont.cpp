#include "Mensor/Nutx/InterfaceFont.h"

#include "Mensor/Nutx/TextFontNames.h"

namespace {
// The encoding word of a text face of the system code page.
constexpr uint16_t kTextFaceEncoding = 0x2000;
} // namespace

int16_t InterfaceFontNumber() {
    int16_t last = 0;
    if (TextFontNames::CountFontsNamed(kInterfaceFontFace, last) > 0)
        return last;
    const int16_t added = TextFontNames::FindOrAddFontName(kTextFaceEncoding, kInterfaceFontFace, 0);
    return added < 0 ? 0 : added;
}
