#pragma once

#include <cstdint>

class NoteIdRemap;
class TGRAF;
class TENTRY;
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
    // The tone code a note (tone code and flags) of the entry shows: read in the key given, else in the key in effect
    // at the staff and measure, a note whose alteration record asks for it respelled.
    // Whether the staff shows percussion notation at the measure: its notes stand for instruments.
    virtual bool IsPercussionStaffAt(int16_t /*staff*/, int16_t /*measure*/) { return false; }
    virtual int16_t GetEffectiveToneCode(int16_t toneCode, uint32_t /*noteFlags*/, const TENTRY& /*entry*/,
                                         const KeySigInfo* /*key*/, int16_t /*staff*/, int16_t /*measure*/) {
        return toneCode;
    }
    // After a frame of the layer was written: its notes' tie ends follow the ties into them (options as the save's
    // tie check). True when the graph's notes changed and must be written again.
    virtual bool UpdateTieEnds(TGRAF& /*graph*/, int16_t /*staff*/, int16_t /*measure*/, int /*layer*/,
                               int /*options*/) {
        return false;
    }
    // After a frame of the staff was written by an edit that asks for it: the lyrics' hyphens and word extensions
    // of the staff placed again (when the lyric auto-update is on).
    virtual void UpdateLyricsOfStaff(int16_t /*staff*/) {}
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
    // The staves and staff styles of an older file that name no instrument take the catalogue's that fits them.
    virtual void AssignInstrumentIdentifiers() {}
    // Upgrade: every staff style written in the current layout, its masks and name (UTF-16) those of 2012.
    virtual void ConvertStaffStyles2012() {}
    // The smart shapes attached to the entry's notes follow the renumbered note ids.
    virtual void RemapSmartShapeNoteIds(const NoteIdRemap& remap, int32_t entry) { (void)remap, (void)entry; }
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
    virtual void ConvertDetails1062And1063() {}
    // Upgrade, 2012: the measure-number regions of the 196-byte layout become regions of the current one.
    virtual void ConvertMeasNumbRegionsToCurrent() {}
    // Upgrade, 2012: the one-incident percussion-map entries become current entries with Unicode noteheads.
    virtual void ConvertOldPercNoteInfo() {}
    // Upgrade: the percussion maps' 8-bit names become UTF-16.
    virtual void ConvertPercussionMapNamesToUnicode() {}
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
    // Upgrade: the chord symbols and fretboard options of the layouts before 2001, and the lyric shape options of the
    // layouts before 2004.
    virtual void ConvertChordSymbols2001() {}
    virtual void ReadLyricOptionFlags2004() {}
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
