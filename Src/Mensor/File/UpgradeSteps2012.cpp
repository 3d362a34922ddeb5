/*
 * Runs the conversion steps for names, symbol option tables and music characters. Each step
 * advances the progress once and leaves the work on the records to shared converters, so what
 * differs here is the tag, the incident where the text starts and the order of calls.
 */
#include "Mensor/File/UpgradeSteps2012.h"

#include "Mensor/File/MusicCharacters.h"
#include "Mensor/File/NoteAlterations.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/File/SymbolOptionTables.h"
#include "Mensor/File/UpgradeDriver.h"
#include "Mensor/File/UpgradeUnicodeRecords.h"

namespace {

// An expression definition's name follows its 36 bytes of settings.
constexpr int16_t kExprDefNameIncident = 3;

} // namespace

void ConvertTextExprDefNames() {
    AdvanceUpgradeProgress();
    // At twelve bytes an incident, byte 36 is the start of incident 3; the settings in incidents 0
    // to 2 aren't touched.
    ConvertStringsToUnicode(OtherTag::TextExprDef, kExprDefNameIncident);
}

void ConvertShapeExprDefNames() {
    AdvanceUpgradeProgress();
    ConvertStringsToUnicode(OtherTag::ShapeExprDef, kExprDefNameIncident);
}

void ConvertRecords302Names() {
    AdvanceUpgradeProgress();
    ConvertStringsToUnicode(OtherTag::MarkingCategoryName);
}

void ConvertRecords131Names() {
    AdvanceUpgradeProgress();
    ConvertStringsToUnicode(OtherTag::PercussionMapName);
}

void WidenSymbolOptionTables() {
    AdvanceUpgradeProgress();
    ConvertInsertSymbolInfoList18();
    ConvertStemConnectList12();
}

void ConvertSymbolCharactersToUnicode() {
    AdvanceUpgradeProgress();
    ConvertInsertSymbolChars();
    ConvertStemConnectChars();
    ConvertAcciAlterChars();
    ConvertNoteAlterChars();
    MusicCharacters& table = GetMusicCharacters();
    // The order matters: the load goes over the defaults, the conversion needs the loaded font
    // codes, and the save must come last to store its result.
    table.SetDefaults();
    LoadMusicCharacters();
    table.FromFontCodes();
    SaveMusicCharacters();
}
