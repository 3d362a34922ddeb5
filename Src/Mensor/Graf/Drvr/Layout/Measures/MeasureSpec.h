/*
 * Implements the database's LayoutServices interface, so that the database can call layout through
 * virtual functions without naming layout's own. Most overrides only forward to a free function;
 * those for measure records, tie ends and tone codes first turn the loose arguments into the
 * objects that layout works with. RegisterLayoutServices owns the single Layout object and
 * registers its address, which has to happen before the database can reach any of these services
 * through the registry.
 */
#pragma once
// Layout's share of the measure records that the database keeps: their composite-meter records and the score's
// lowest staff; and the accidentals of the frames that loading finds pending. Layout hands them to the database at
// start-up.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameResave.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Entries/TieContinuation.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapUpkeep.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyFormats.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/AssignmentUpgrades.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/EntryChordUpgrade.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/MeasNumbRegionOlder.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/MeasNumbRegionUpgrades.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/MetatoolTableUpgrade.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/MidMeasureClefUpgrade.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/NoteExpressionUpgrade.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/OldLayoutUpgrades.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/PartUpgrades.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/PercussionMapOlder.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/StaffStyleConversions.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/StaffSystemUpgrade.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/TabStaffUpgrade.h"

#include <cstdint>
#include <cstring>

// TextRepeats.h: not included here, its repeat records would come into every file that registers layout.
void ConvertOldTextRepeats();
// StaffStyleInstruments.h: the same, for the staff-style records.
void UpgradeOldStaffStyles();
// StaffSpecUpgrade.h: the same.
void WidenOldestStaffRecords();
// These hand-written declarations have to match the definitions. If a parameter list changes
// there, this header still compiles and the mismatch shows only as a link error.
void SetUpBeatStaff();
void ConvertStaffSpecs2012();
void AssignInstrumentIdentifiers();
void ConvertStaffStyles2012();
// NoteShapes.h: the same.
void ConvertDetails1062And1063();
void ConvertDetails1062Symbols();
// ShowStaffList.h: the same.
void UpgradeCategoryStaffLists();

// Inline because the header may be included in several source files; the static object inside is
// then still one object for the whole program.
inline void RegisterLayoutServices() {
    struct Layout : LayoutServices {
        // A measure record gives up the composite-meter records it names.
        void ReleaseCompositeMeters(const unsigned char* record) override {
            // The raw bytes are copied into a real MSPEC to use its methods. Only that copy
            // changes: the caller's bytes keep the numbers of the deleted composite records, so
            // they mustn't be treated as a live record afterwards.
            MSPEC spec;
            std::memcpy(static_cast<MSPECDATA*>(&spec), record, kMeasureSpecBytes);
            spec.ReleaseTimeSigComposites();
            spec.ReleaseDisplayComposites();
        }
        // A copied measure record names copies of its composite-meter records of its own.
        void DuplicateCompositeMeters(unsigned char* record) override {
            // The duplicates get new numbers, which exist only in the local spec until the last
            // copy writes them back. Without that step the copied record would go on naming the
            // original's composites, and releasing one would take them from the other. The buffer
            // must hold at least kMeasureSpecBytes, as that many are both read and written.
            MSPEC spec;
            std::memcpy(static_cast<MSPECDATA*>(&spec), record, kMeasureSpecBytes);
            spec.DuplicateComposites();
            std::memcpy(record, static_cast<const MSPECDATA*>(&spec), kMeasureSpecBytes);
        }
        // The list object is built for each call, so nothing is cached here between calls.
        int32_t GetScoreLowestStaffBottom() override { return IULIST(kScoreIUList).GetLowestStaffBottom(0, false); }
        void UpdateAccidentalFlags(TGRAF& graph, int16_t staff, int16_t measure, const KeySigInfo* key) override {
            GrafLayout::UpdateAccidentalFlags(graph, staff, measure, false, key, true);
        }
        void UpdateLyricsOfStaff(int16_t staff) override { UpdateLyricsAfterEdit(staff); }
        // A tie can reach over a barline, so the neighbours in the same layer are needed: the last
        // entry of the measure before and the first entry of the measure after. For measure 5
        // those come from measures 4 and 6. An entry number of 0 stands for no neighbour, either
        // because no frame run was found or because the measure is at the end of the range.
        bool UpdateTieEnds(TGRAF& graph, int16_t staff, int16_t measure, int layer, int options) override {
            int32_t first = 0, last = 0, previousLast = 0, nextFirst = 0;
            // Measure 1 has nothing before it. Both lookups share first and last, so the wanted
            // value is saved at once, before the second lookup can overwrite it.
            if (measure > 1 && FindFrameRunAt(staff, static_cast<int16_t>(measure - 1), layer, &first, &last))
                previousLast = last;
            // The bound keeps measure + 1 within int16_t; 32767 + 1 would otherwise turn into a
            // negative measure number in the cast.
            if (measure < INT16_MAX &&
                FindScoreFrameRunAt(staff, static_cast<int16_t>(measure + 1), layer, &first, &last))
                nextFirst = first;
            return ::UpdateTieEnds(graph, previousLast, nextFirst, staff, measure,
                                   MSPEC(measure).GetMeasureDuration(false), options);
        }
        bool IsPercussionStaffAt(int16_t staff, int16_t measure) override {
            return ::IsPercussionStaffAt(staff, measure, 0);
        }
        int16_t GetEffectiveToneCode(int16_t toneCode, uint32_t noteFlags, const TENTRY& entry, const KeySigInfo* key,
                                     int16_t staff, int16_t measure) override {
            // The service receives loose values, so a temporary note carries them; its other
            // fields keep their initial values, and only the tone code and flags come from the
            // caller.
            NoteRec note;
            note.tcd = toneCode;
            note.flags = noteFlags;
            // A key given by the caller decides the context and leaves staff and measure unused;
            // with a null key the context is built from staff, measure and entry instead.
            const NotePitchContext context =
                key ? NotePitchContext(key, entry.ef, entry.entnum) : NotePitchContext(staff, measure, entry);
            return ::GetEffectiveToneCode(note, context);
        }
        void UpgradeLayoutRecords() override { UpkeepKeyFormats(); }
        // The leading :: matters: without it the name would find this member, which would then
        // call itself without end. The same goes for the other forwarders below that share their
        // function's name.
        void ConvertMeasureNumberRecords() override { ::ConvertMeasureNumberRecords(); }
        void ConvertMidMeasureClefLists() override { ::ConvertMidMeasureClefLists(); }
        void MergeOverlappingMeasNumbRegions() override { ::MergeOverlappingMeasNumbRegions(); }
        void ConvertMeasureNumberingToRegions() override { ::ConvertMeasureNumberingToRegions(); }
        void ConvertMeasNumbRegionsToScv2010b23() override { ::ConvertMeasNumbRegionsToScv2010b23(); }
        void FixMeasNumbRegionBitsScv2010b23() override { ::FixMeasNumbRegionBitsScv2010b23(); }
        void ConvertStaffSystemSpecs() override { ::ConvertStaffSystemSpecs(); }
        void RewriteTextRepeatAssignments() override { ConvertOldTextRepeats(); }
        void ConvertNoteExpressions() override { ::ConvertNoteExpressions(); }
        void UpgradeMirrorAndTabStaves() override { ::UpgradeMirrorAndTabStaves(); }
        void ConvertMeasureTextPositions() override { ::ConvertMeasureTextPositions(); }
        // One service runs two passes. The widening comes first, so the style upgrade already
        // finds the staff records widened.
        void UpgradeOldStaffStyles() override {
            ::WidenOldestStaffRecords();
            ::UpgradeOldStaffStyles();
        }
        void UpgradeStaffFonts2012() override { ::UpgradeStaffFonts2012(); }
        void SetUpBeatStaff() override { ::SetUpBeatStaff(); }
        void ConvertStaffSpecs2012() override { ::ConvertStaffSpecs2012(); }
        void AssignInstrumentIdentifiers() override { ::AssignInstrumentIdentifiers(); }
        void ConvertStaffStyles2012() override { ::ConvertStaffStyles2012(); }
        void RemapSmartShapeNoteIds(const NoteIdRemap& remap, int32_t entry) override {
            SmartShape::RemapNoteIds(remap, entry);
        }
        // The conversions are separate services, and nothing here orders them or remembers which
        // have run; their sequence is up to the caller.
        void ConvertMetatoolTables() override { ::ConvertMetatoolTables(); }
        void ConvertMeasureAttributesToStaffStyles() override { ::ConvertMeasureAttributesToStaffStyles(); }
        void ConvertSystemStaffLists2011() override { ::ConvertSystemStaffLists2011(); }
        void ConvertGroups2011() override { ::ConvertGroups2011(); }
        void ConvertStaffSpecs2011() override { ::ConvertStaffSpecs2011(); }
        void RunStaffGroupPassAfterRead() override { ::RunStaffGroupPassAfterRead(); }
        void ConvertDetails1062And1063() override { ::ConvertDetails1062And1063(); }
        void ConvertMeasNumbRegionsToCurrent() override { ::ConvertMeasNumbRegionsToCurrent(); }
        void ConvertOldPercNoteInfo() override { ::ConvertOldPercNoteInfo(); }
        void ConvertPercussionMapNamesToUnicode() override { ::ConvertPercussionMapNamesToUnicode(); }
        void FixEntryNoteCounts() override { ::FixEntryNoteCounts(); }
        void UpgradeStaffSpecsFromIA() override { ::UpgradeStaffSpecsFromIA(); }
        void CreateScorePartDefinition() override { SVPartDefinition().CreateScoreDefinition(u"", false); }
        void VisitAllParts() override { ::VisitAllParts(); }
        void ConvertStaffStyleAssignments2012() override { ::ConvertStaffStyleAssignments2012(); }
        void ConvertExpressionAssignmentsToParts() override { ::ConvertExpressionAssignmentsToParts(); }
        void ConvertEntryChords() override { ::ConvertEntryChords(); }
        void ConvertChordSymbols2001() override { ::ConvertChordSymbols2001(); }
        void ReadLyricOptionFlags2004() override { ::ReadLyricOptionFlags2004(); }
        void ConvertDetails1062Symbols() override { ::ConvertDetails1062Symbols(); }
        void UpgradeCategoryStaffLists() override { ::UpgradeCategoryStaffLists(); }
        void UpgradeChordAssignmentsPerPart() override { ::UpgradeChordAssignmentsPerPart(); }
        void ConvertExpressionOffsetsToMDUR() override { ::ConvertExpressionOffsetsToMDUR(); }
        // Uses the same resave as for a region, with a region spanning the whole document.
        void ResaveFramesOfWholeDocument() override { ResaveFramesOfRegion(WholeDocumentRegion()); }
    };
    // Static because the registry is given a pointer: the object must outlive this call. Layout
    // adds no data of its own, so there is no state to reset between documents.
    static Layout layout;
    // Registered under the interface type rather than Layout, which is local to this function and
    // can't be named by those who look the service up.
    RegisterSubsystem<LayoutServices>(&layout);
}
