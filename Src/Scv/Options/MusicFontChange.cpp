#include "Scv/Options/MusicFontChange.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/FontOptionsBlock.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/ScvUString.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Views/ScoreViews.h"

namespace {
constexpr int32_t kChangeMusicFontCaption = 6509;
} // namespace

bool ChangeMusicFont(HWND owner) {
    FontOptionsBlock settings;
    settings.FromGlobals();
    MENSORFONT chosen = settings.fonts[FontKind::Music];
    if (!RunFontDialog(owner, chosen, ScvUString(), true, true) || chosen == settings.fonts[FontKind::Music])
        return false;
    FontNameRecord record;
    char name[kFontNameBufferSize] = {};
    LoadFontName(record, chosen.font, name, sizeof name);
    // Only a notice: the music may show the wrong characters, but the user's choice stands.
    if (!IsMusicFontName(name)) {
        SymbolFontWarningDlg warning(CWnd::FromHandlePermanent(owner));
        warning.DoModal();
    }
    SaveDocumentOptions();
    StartEditTransaction(kChangeMusicFontCaption);
    // The document's music font is font 0: it takes the face, the music kinds its size and style, and the options
    // that depend on the music font the values of its family.
    SetDefaultMusicFont(settings, chosen);
    settings.ToGlobals();
    SaveDocumentOptions();
    EndEditTransaction(true, true);
    UpdateScoreViews(0);
    return true;
}
