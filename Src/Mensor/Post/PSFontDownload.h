#pragma once
// The fonts of a PostScript job: which faces are downloaded into the output and in which save level, so that a
// face is downloaded once and the newest levels are given back when too many faces are loaded; or, when fonts are
// not downloaded, the "%%IncludeFont: " comments that ask the spooler for them.

#include <cstdint>

class EGraphicsContextPostScript;
struct ContextFontState;

// The limits: at most 25 downloaded faces (the INI setting "MaxPSFontsPerPage", 15 by default) in at most 6
// nested save levels; a face name holds fewer than 60 characters.
inline constexpr int16_t kMaxPSFonts = 25;
inline constexpr int16_t kDefaultPSFontsPerPage = 15;
inline constexpr int16_t kMaxFontSaveLevels = 6;
inline constexpr int32_t kPSFontNameSize = 60;

struct DownloadedFont {
    char name[kPSFontNameSize];
    int16_t saveLevel;
    bool inUse;
};

void BeginFontDownload(bool downloadMode);
void EndFontDownload(EGraphicsContextPostScript& context);
void ResetFontTable();
void OpenFontLevel(EGraphicsContextPostScript& context);
void CloseFontLevel(EGraphicsContextPostScript& context);
// The face of the context's realised font in the output: true when it is there already or was downloaded now;
// false when it is only announced or could not be downloaded.
bool IncludeFont(EGraphicsContextPostScript& context, const char* name);
bool IsFontDownloadActive();
bool GetDownloadMode();
bool HasIndependentPages();
int16_t GetFontSaveLevel();
int16_t GetDownloadedFontCount();
const DownloadedFont* GetDownloadedFont(int16_t index);
// Realises the state's font and writes the font change when it differs from the font last written; false when
// nothing was written (also when the context is not the PostScript one).
bool SelectFontPostScript(ContextFontState& state, EGraphicsContextPostScript& context);
// Logs a pair of the document's font-name lists: the PostScript name, once (Others tag 4), with its face's text
// (tag 3) at the same number.
void RecordPSFontName(const char* text, const char* name);
// Stores a text as the Others string of the tag at the first free number from 1; -1 when an equal text (up to
// length + 1 characters, letter case ignored) is stored already.
int32_t AddUniqueOtherString(int16_t tag, const char* text, int16_t length);
