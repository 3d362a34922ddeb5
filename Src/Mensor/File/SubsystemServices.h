#pragma once
// What the record database tells or asks of the subsystems above it: layout, drawing, playback and the text
// engine. Each of them registers its implementation at start-up. A notification that nobody registered to hear
// goes nowhere (Notify); a question or a piece of work that nobody registered to take (Subsystem) is a fault of
// the process's set-up: the check fails (the test that reaches it fails, the program reports it) and the neutral
// answer below is given.

#include "Mensor/File/InstrumentRecord.h"
#include "Mensor/Util/MensorErrors.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/Uuid.h"
#include "Platform/Win32/Checks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

class SCOREFILEHEADER;

struct MENSORFILE;
class TGRAF;
class KeySigInfo;

// Page, system and staff layout: the fields of the measure records (OtherTag::MeasureSpec) that the database keeps,
// and what frame loading asks of it.
class LayoutServices {
public:
    virtual ~LayoutServices() = default;
    // Releases the composite-meter records that the time signatures of a measure record refer to.
    virtual void ReleaseCompositeMeters(const unsigned char* /*record*/) {}
    // Gives a copied measure record composite-meter records of its own under new ids.
    virtual void DuplicateCompositeMeters(unsigned char* /*record*/) {}
    // The lowest bottom staff line of the score's staff list at the staves' distances (MVPU, 0 or below).
    virtual int32_t GetScoreLowestStaffBottom() { return 0; }
    // Which notes of a loaded graph show their accidental, worked out again in the key given (without one, the key
    // in effect at the staff and measure).
    virtual void UpdateAccidentalFlags(TGRAF& /*graph*/, int16_t /*staff*/, int16_t /*measure*/,
                                       const KeySigInfo* /*key*/) {}
    // While a document of an older data version is upgraded: the layout's records kept in older layouts are
    // rewritten in the current one.
    virtual void UpgradeLayoutRecords() {}
    // Upgrade steps of the measure-number regions and their individual positions (the layouts before 3.0, before
    // 3.6, before 2010b23, and 2010b23 to 2010b48).
    virtual void ConvertMeasureNumberRecords() {}
    // Upgrade of the layouts before 3.0: the mid-measure clef lists begin with the clef before the measure and place
    // their changes by duration.
    virtual void ConvertMidMeasureClefLists() {}
    virtual void MergeOverlappingMeasNumbRegions() {}
    virtual void ConvertMeasureNumberingToRegions() {}
    virtual void ConvertMeasNumbRegionsToScv2010b23() {}
    virtual void FixMeasNumbRegionBitsScv2010b23() {}
    // Upgrade: the staff systems of the layouts before 3.8b2 in the current system record.
    virtual void ConvertStaffSystemSpecs() {}
    // The older one-incident text-repeat assignments of the document rewritten as incident pairs (upgrade).
    virtual void RewriteTextRepeatAssignments() {}
    // Note expressions of the older layouts become measure assignments.
    virtual void ConvertNoteExpressions() {}
    // Upgrade: changed noteheads of notes on tablature staves lose their own character and font.
    virtual void UpgradeMirrorAndTabStaves() {}
    // Measure texts placed by a distance in the measure become placed by a duration offset (files before 2001b2).
    virtual void ConvertMeasureTextPositions() {}
    // Upgrade: the staff records and staff-style records of the oldest layout brought to the layout of 2001.
    virtual void UpgradeOldStaffStyles() {}
    // Upgrade, 2012: the percussion notehead font in the default-font table, and the staff-style passes that finish
    // the layouts before 2012 (instrument styles completed, overlapping ones combined, duplicates merged).
    virtual void UpgradeStaffFonts2012() {}
    // Upgrade: the record of the internal beat staff made, and the special list paired with the score's list
    // rebuilt.
    virtual void SetUpBeatStaff() {}
    // Upgrade: every staff record read in the layout it was stored in and written in the current one.
    virtual void ConvertStaffSpecs2012() {}
    // Upgrade: every staff style written in the current layout, its masks and name (UTF-16) those of 2012.
    virtual void ConvertStaffStyles2012() {}
    // Upgrade: the metatool tables of the layouts before 3.8 become one metatool record per key.
    virtual void ConvertMetatoolTables() {}
    // Upgrade: the alternate-notation codes of the oldest layouts' measures become staff styles over the measures.
    virtual void ConvertMeasureAttributesToStaffStyles() {}
    // Upgrade, 2011: the staff lists of the systems, their staff groups, and the notation flags of staff records
    // and styles with the staves the systems leave out.
    virtual void ConvertSystemStaffLists2011() {}
    virtual void ConvertGroups2011() {}
    virtual void ConvertStaffSpecs2011() {}
    // After a score file was read: the staff-group pass, when an upgrade step asked for it.
    virtual void RunStaffGroupPassAfterRead() {}
    // Upgrade: the note shape tables of staves and staff styles from 16-bit to 32-bit characters.
    virtual void ConvertOldNoteShapes() {}
    // Upgrade, 3.x before 3.3: note counts of entries from the notes in use, in pitch order.
    virtual void FixEntryNoteCounts() {}
    // Upgrade, before 3.5b2: the staff records of one incident and the staff attribute records become staff records
    // of the 36-byte layout.
    virtual void UpgradeStaffSpecsFromIA() {}
    // Upgrade, 2007: the score's part definition made when the document has none, with the default score name.
    virtual void CreateScorePartDefinition() {}
    // Upgrade, 2011: the instrument-use lists of every part in the order of their staves' distances.
    virtual void VisitAllParts() {}
    // Upgrade, 2012: parts whose staff-style assignments differ from the score's keep them as their own.
    virtual void ConvertStaffStyleAssignments2012() {}
    // Upgrade, 2009: the measure expressions of the older one-incident layout become one assignment per staff and
    // part.
    virtual void ConvertExpressionAssignmentsToParts() {}
    // Upgrade, 2010: chord symbols attached to entries become chord assignments of their staves' measures.
    virtual void ConvertEntryChords() {}
    // Upgrade: the characters of the note shape tables, 8-bit codes of the notehead font, become code points.
    virtual void ConvertDetails1062Symbols() {}
    // Upgrade, 2009: the category show-staff lists lose their names, and the eight a document has are made.
    virtual void UpgradeCategoryStaffLists() {}
    // Upgrade, 2010: the fretboard position of every chord symbol becomes relative to the chord's position, in the
    // score and in every part with values of its own.
    virtual void UpgradeChordAssignmentsPerPart() {}
    // Upgrade, before 3.0: expression assignments (in their two-incident layout) placed at a distance in the measure
    // become placed at a duration.
    virtual void ConvertExpressionOffsetsToMDUR() {}
    // Upgrade: every frame of every staff and measure of the score read and written again.
    virtual void ResaveFramesOfWholeDocument() {}
};

// Entries, frames, regions and parts: the caches they keep of the records.
class EntryServices {
public:
    virtual ~EntryServices() = default;
    // After an undo or redo step: the beat charts cached for spacing are read again.
    virtual void ClearBeatChartCache() {}
    // After an undo or redo step: the current part's instrument-use flag follows its definition again.
    virtual void UpdatePartInstrumentUseFlag() {}
};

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

// Application frame and preferences: the program's settings file.
class ApplicationServices {
public:
    virtual ~ApplicationServices() = default;
    // A text setting of the settings file, at most size - 1 bytes; the default when the key is missing.
    virtual void ReadSettingString(const char* /*section*/, const char* /*key*/, const char* defaultText, char* buffer,
                                   int size) {
        if (buffer && size > 0) {
            int n = 0;
            for (; defaultText && defaultText[n] && n < size - 1; ++n)
                buffer[n] = defaultText[n];
            buffer[n] = 0;
        }
    }
    virtual int32_t ReadSettingInt(const char* /*section*/, const char* /*key*/, int32_t defaultValue) {
        return defaultValue;
    }
    // Writes a number setting; the neutral answer keeps nothing.
    virtual void WriteSettingInt(const char* /*section*/, const char* /*key*/, int32_t /*value*/) {}
    // Writes a text setting (8-bit, the ANSI code page); the neutral answer keeps nothing.
    virtual void WriteSettingString(const char* /*section*/, const char* /*key*/, const char* /*text*/) {}
    // Whether a face (8-bit, the ANSI code page) is installed with the character set of a font encoding word;
    // the neutral answer: every face counts as installed.
    virtual bool IsFontInstalled(const char* /*face*/, uint16_t /*encoding*/) { return true; }
    // The view mode of the current document window: 0 page view (also without a window).
    virtual int32_t GetCurrentViewMode() { return 0; }
    // The display toggle of the current document's view state that a document command switches; off by default.
    virtual bool GetDocumentDisplayToggle() { return false; }
    // The page shown in the page bar of the current document window; 0 without one.
    virtual int16_t GetCurrentPage() { return 0; }
    // A request to the current document window about its view (2: recompute the scroll bars, the number of pages
    // may have changed); nothing without a window.
    virtual void SwitchViewIfNeeded(int32_t /*request*/) {}
    // A distance (MVPU) in the current measurement unit with the decimals, without the unit's name; the neutral
    // answer is in inches.
    virtual std::string FormatDistance(double mvpu, int decimals) {
        constexpr double kMvpuPerInch = 288;
        std::string text(32, '\0');
        text.resize(static_cast<size_t>(
            std::snprintf(text.data(), text.size(), "%.*f", std::clamp(decimals, 0, 6), mvpu / kMvpuPerInch)));
        return text;
    }
};

// Playback engine.
class PlaybackServices {
public:
    virtual ~PlaybackServices() = default;
    // Drops the cached playback data.
    virtual void InvalidatePlaybackData(bool /*flag*/, bool /*second*/) {}
    // Once per change cycle.
    virtual void MarkMusicChanged(bool) {}
    virtual void RefreshPlaybackModelAndMixer(bool) {}
    // Another document became current.
    virtual void ResetInstrumentPlaybackModel() {}
    // Draws the items of a special staff's playback track over the x range (page units) below its line at y.
    virtual void DrawSpecialStaffTrackItems(int16_t /*staff*/, int32_t /*left*/, int32_t /*right*/, int32_t /*y*/) {}
    // The channel value (0-127) of the route that plays a layer (0-3) of the staff at the measure; -1 when none.
    virtual int16_t GetLayerOutputRouteNumber(int16_t /*staff*/, int16_t /*measure*/, int /*layer*/) { return -1; }
    // The percussion MIDI-map reference of the route that plays the layer; false when the layer has no route.
    virtual bool GetStaffLayerPercMap(int16_t /*staff*/, int16_t /*measure*/, int /*layer*/, int32_t& /*reference*/) {
        return false;
    }
    // Upgrade: the playback lists of the layouts before 2006 become play records.
    virtual void ConvertPlaybackLists() {}
    // Upgrade: every staff style takes the play record of the first staff it is assigned to.
    virtual void CopyStaffStylePlaySpecs() {}
};

// Text engine: syllables and caret commands of stored texts.
namespace TextConversionCount {
inline constexpr int32_t Unknown = 0, SomeWouldChange = 1, NoneWouldChange = 2;
} // namespace TextConversionCount

class TextEngineServices {
public:
    virtual ~TextEngineServices() = default;
    // The syllables of a stored lyric text; 0 when the text cannot be loaded.
    virtual uint16_t CountTextSyllables(uint16_t /*tag*/, uint16_t /*number*/) { return 0; }
    // The text without its caret commands, as caret text: a literal caret stays doubled.
    virtual ScvUString StripCaretCommands(const ScvUString& text) { return text; }
    // The code point of an 8-bit character of a font (inside a scoped drawing context).
    virtual uint32_t FontCharToUnicode(uint8_t character, int16_t /*font*/) { return character; }
    // Whether the face's texts have a fixed encoding: the symbol-font list names it.
    virtual bool IsSymbolFontName(const char* /*name*/) { return false; }
    // A stored text of a text tag as caret text, styled from the tag's default font; false when it is empty.
    virtual bool EncodeTextForTag(uint16_t /*tag*/, const ScvUString& text, ScvUString& out) {
        out = text;
        return !out.IsEmpty();
    }
    // A character of the chord font "Marbelo" at the other platform's code, at this platform's.
    virtual uint8_t RemapSymbolFontChar(uint8_t character) { return character; }
    // The 8-bit character of a font that draws a code point.
    virtual uint8_t UnicodeToFontChar(uint32_t codePoint, int16_t /*font*/) {
        return codePoint <= 0xFF ? static_cast<uint8_t>(codePoint) : 0;
    }
    // A file-information text (title, composer, copyright, description: their two-letter insert codes) in the
    // system code page, cut to maxLength bytes.
    virtual std::string GetFileInfoText(uint16_t /*item*/, int /*maxLength*/) { return {}; }
    // The text number of a file-information text under its two-letter item code (0: none).
    virtual uint16_t GetFileInfoTextNumber(uint16_t /*item*/) { return 0; }
    // After a score file is read: the lyric texts get the font commands of their default fonts that they lack.
    virtual void AddDefaultLyricFontCarets(uint32_t /*dataVersion*/) {}
    // Upgrade of the layouts before 3.0: a space before the caret commands written between two letters of a lyric.
    virtual void RespaceCaretCommandsInLyrics() {}
    // The texts of a tag get the font commands of the font that they lack (upgrade of older files).
    virtual void AddDefaultFontCarets(uint16_t /*tag*/, const MENSORFONT& /*font*/, uint32_t /*dataVersion*/) {}
    // The 8-bit texts of a tag passed through the styled form from the font (upgrade of older files).
    virtual void ConvertTextsToStyledText(uint16_t /*tag*/, const MENSORFONT& /*font*/) {}
    // The font, size and effects commands of a font, and the effects command alone, as 8-bit caret text.
    virtual std::string FontCaretCommands(const MENSORFONT& /*font*/) { return {}; }
    virtual std::string EffectsCaretCommand(uint16_t /*effects*/) { return {}; }
    // A new text block with its defaults showing text number of the text tag: its id, 0 when it was not saved.
    virtual uint16_t CreateTextBlock(uint16_t /*tag*/, uint16_t /*textNumber*/) { return 0; }
    // After a document is read: the Mac Roman fonts that the symbol-font list names become Mac symbol fonts; true
    // when one did. With report, unlistedSeen tells of a Mac symbol font the list does not name.
    virtual bool MarkSymbolFonts(bool /*report*/, bool /*ownEdit*/, bool& /*unlistedSeen*/) { return false; }
    // Every Mac font takes the mark the symbol-font list gives it, in one undoable edit.
    virtual void FixSymbolFontEncodings() {}
    // After a document is read: its texts in the platform kind given (1 the other platform's, -1 as each font
    // says) converted to this platform's when the program converts texts on open; the kind they are in after it.
    virtual int32_t ConvertOpenedDocumentText(int32_t kind, SCOREFILEHEADER& /*header*/, uint32_t /*dataVersion*/) {
        return kind;
    }
    // Whether the document's texts of a data version would change when read as the other platform's (the neutral
    // answer: unknown, as without the other platform's code page).
    virtual int32_t CountTextsNeedingConversion(SCOREFILEHEADER& /*header*/, uint32_t /*dataVersion*/) {
        return TextConversionCount::Unknown;
    }
};

// The program's score views.
class ScoreViewServices {
public:
    virtual ~ScoreViewServices() = default;
    // Redraws every score view of the current document; hint 0 asks for everything.
    virtual void UpdateScoreViews(uint32_t /*hint*/) {}
};

// Instruments: the instrument database.
class InstrumentServices {
public:
    virtual ~InstrumentServices() = default;
    // The database's identifier of the instrument with this UUID; -1 when it holds none.
    virtual int32_t FindInstrumentId(const UuidBytes& /*uuid*/) { return -1; }
    // The instrument with the database's identifier; false when it holds none.
    virtual bool GetInstrumentById(int32_t /*id*/, InstrumentRecord& /*instrument*/) { return false; }
    // The sound that the database's sound map of a kind gives for a four-byte patch (16 bytes), with the map's name;
    // false without such a map.
    virtual bool LookUpSoundMapSound(int /*kind*/, const uint8_t* /*patch*/, uint8_t* /*sound*/,
                                     ScvUString& /*mapName*/) {
        return false;
    }
};

// MIDI files: the import of a Standard MIDI File.
class MidiFileServices {
public:
    virtual ~MidiFileServices() = default;
    // Reads the Standard MIDI File at the file's path into the current document; false when the reader refuses it.
    virtual bool ImportMidiFile(const MENSORFILE& /*file*/) { return false; }
    // While an older document is upgraded: its percussion staves' key tables become percussion layouts of their
    // own, and the keys the notes play become the layouts' note types.
    virtual void ConvertOldPercussionMaps() {}
};

// MIDI files: the Standard MIDI File writer.
class MidiFileWriterServices {
public:
    virtual ~MidiFileWriterServices() = default;
    // Writes the current document as a Standard MIDI File into the file opened for writing; 0 or a negative
    // engine error.
    virtual int WriteMidiFile(MENSORFILE& /*file*/) { return MensorError::UnknownKind; }
};

namespace SubsystemRegistry {
template <class Services> inline Services* registered = nullptr;
} // namespace SubsystemRegistry

// The implementation that the subsystem registered, for a question or work the caller relies on; without one the
// check fails and one that gives the neutral answers stands in.
template <class Services> Services& Subsystem() {
    static Services none;
    Services* services = SubsystemRegistry::registered<Services>;
    return SCV_CHECK(services != nullptr || !"a subsystem registered to answer") ? *services : none;
}

// The implementation that the subsystem registered, for a notification, which may have no listener: then one that
// does nothing.
template <class Services> Services& Notify() {
    static Services none;
    Services* services = SubsystemRegistry::registered<Services>;
    return services ? *services : none;
}

template <class Services> bool IsSubsystemRegistered() {
    return SubsystemRegistry::registered<Services> != nullptr;
}

// Registers a subsystem's implementation (null: none), which must live until it is replaced; returns the
// implementation registered before.
template <class Services> Services* RegisterSubsystem(Services* services) {
    Services* previous = SubsystemRegistry::registered<Services>;
    SubsystemRegistry::registered<Services> = services;
    return previous;
}

// Forgets every registration.
inline void ResetSubsystemRegistrations() {
    RegisterSubsystem<LayoutServices>(nullptr);
    RegisterSubsystem<EntryServices>(nullptr);
    RegisterSubsystem<DrawingServices>(nullptr);
    RegisterSubsystem<PlaybackServices>(nullptr);
    RegisterSubsystem<TextEngineServices>(nullptr);
    RegisterSubsystem<ApplicationServices>(nullptr);
    RegisterSubsystem<InstrumentServices>(nullptr);
    RegisterSubsystem<MidiFileServices>(nullptr);
    RegisterSubsystem<MidiFileWriterServices>(nullptr);
    RegisterSubsystem<ScoreViewServices>(nullptr);
}
