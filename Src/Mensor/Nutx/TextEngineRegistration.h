#pragma once
// The text engine's answers to the text store: syllable counts, caret-free texts, the code points of font
// characters, file-information texts, the lyric font commands and the marks of symbol fonts. The text engine hands
// them to the database at start-up, and tells drawing the faces and default fonts of the document's font numbers.

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/Nutx/DefaultFontCarets.h"
#include "Mensor/Nutx/DocumentTextEncoding.h"
#include "Mensor/Nutx/FileInfoTexts.h"
#include "Mensor/Nutx/LyricCaretSpacing.h"
#include "Mensor/Nutx/SyllableScan.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Nutx/TextTagEncoding.h"
#include "Mensor/Output/FontNames.h"
#include "Mensor/Output/FontState.h"

// The face of a font number from the document's font-name records; a number the document does not name keeps the
// built-in name, so that a document without records still draws.
inline bool LookupDocumentFontName(int16_t font, DocumentFontFace* out) {
    FontNameRecord record;
    if (LoadFontName(record, font, out->name, sizeof out->name)) {
        out->charset = static_cast<int16_t>(EncodingToCharset(record.encoding));
        out->pitchFamily = record.pitchFamily;
        return true;
    }
    return BuiltInFontName(font, out);
}

inline void RegisterTextEngineServices() {
    struct TextEngine : TextEngineServices {
        uint16_t CountTextSyllables(uint16_t tag, uint16_t number) override {
            return CountSyllables(static_cast<int16_t>(tag), static_cast<int16_t>(number));
        }
        ScvUString StripCaretCommands(const ScvUString& text) override {
            STRIPPED_TEXT_STREAM plain;
            plain.SetTextW(text.GetText());
            ScvUString kept;
            plain.GetTextU(kept);
            return kept;
        }
        uint32_t FontCharToUnicode(uint8_t character, int16_t font) override {
            return ::FontCharToUnicode(character, font);
        }
        bool IsSymbolFontName(const char* name) override { return ::IsSymbolFontName(name); }
        bool EncodeTextForTag(uint16_t tag, const ScvUString& text, ScvUString& out) override {
            return ::EncodeTextForTag(static_cast<int16_t>(tag), text, out);
        }
        uint8_t RemapSymbolFontChar(uint8_t character) override {
            const char text[] = {static_cast<char>(character), 0};
            ScvString out;
            RemapMarbeloChars(false, true, text, out);
            return out.GetLength() == 1 ? static_cast<uint8_t>(out.GetText()[0]) : character;
        }
        uint8_t UnicodeToFontChar(uint32_t codePoint, int16_t font) override {
            return ::UnicodeToFontChar(codePoint, font);
        }
        std::string GetFileInfoText(uint16_t item, int maxLength) override {
            ScvString text;
            GetFileInfoStringCut(text, static_cast<CaretToken>(item), maxLength);
            return std::string(text.GetText(), static_cast<size_t>(text.GetLength()));
        }
        uint16_t GetFileInfoTextNumber(uint16_t item) override {
            const int16_t number = GetFileInfoTextID(static_cast<CaretToken>(item));
            return number > 0 ? static_cast<uint16_t>(number) : 0;
        }
        void AddDefaultLyricFontCarets(uint32_t dataVersion) override { ::AddDefaultLyricFontCarets(dataVersion); }
        void RespaceCaretCommandsInLyrics() override { ::RespaceCaretCommandsInLyrics(); }
        void AddDefaultFontCarets(uint16_t tag, const MENSORFONT& font, uint32_t dataVersion) override {
            ::AddDefaultFontCarets(tag, font, dataVersion);
        }
        void ConvertTextsToStyledText(uint16_t tag, const MENSORFONT& font) override {
            ::ConvertTextsToStyledText(tag, font);
        }
        std::string FontCaretCommands(const MENSORFONT& font) override { return ::FontCaretCommands(font); }
        std::string EffectsCaretCommand(uint16_t effects) override { return ::EffectsCaretCommand(effects); }
        uint16_t CreateTextBlock(uint16_t tag, uint16_t textNumber) override {
            TextBlockDef block;
            block.SetTextTag(static_cast<int16_t>(tag));
            block.SetTextNumber(static_cast<int16_t>(textNumber));
            return block.Save(0);
        }
        bool MarkSymbolFonts(bool report, bool ownEdit, bool& unlistedSeen) override {
            return ::MarkSymbolFonts(report, ownEdit, unlistedSeen);
        }
        void FixSymbolFontEncodings() override { ::FixSymbolFontEncodings(); }
        int32_t ConvertOpenedDocumentText(int32_t kind, SCOREFILEHEADER& header, uint32_t dataVersion) override {
            return ::ConvertOpenedDocumentText(kind, header, dataVersion);
        }
        int32_t CountTextsNeedingConversion(SCOREFILEHEADER& header, uint32_t dataVersion) override {
            return ::CountTextsNeedingConversion(header, dataVersion);
        }
    };
    static TextEngine engine;
    RegisterSubsystem<TextEngineServices>(&engine);
    SetFontNameLookup(LookupDocumentFontName);
    SetDefaultFontLookup([](int32_t kind) { return MENSORFONT::OfKind(kind); });
}
