// The special tools: a drag or nudge of each sub-tool's handle writes its note detail (the entry's manual offset,
// notehead and accidental changes, stem and beamed-stem ends, beam heights and thickness, dot offsets and spacing)
// as one undo step that undo takes back; the toggle handles switch freeze, double and reverse stems; the toggle
// handles stand only by entries that can take the option; the drawing honours the details.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/NoteOffsets.h"
#include "Mensor/Edit/Entr/TieAlter.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/BeamLayout.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SpecialToolsHandles.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/SpecialTools/SpecialToolHandles.h"
#include "Scv/SpecialTools/SpecialTools.h"
#include "Scv/SpecialTools/SpecialToolsFrameSet.h"
#include "support/ExpectedDump.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace special_tools_test {

// Builds a tone code on the given step with an alteration of 1. The unaltered notes of the test
// score pass 0 there, so the sharp is the one accidental of measure 1 and the accidental tool has
// exactly one item to find.
int16_t Sharp(int step) {
    return NoteRec::PackToneCode(step, 1, false, nullptr);
}

// Every test starts from the same small document with its own handle list installed as the current
// one. The tools write through global state (frame set, sub-tool, handle list), so tests set the
// sub-tool themselves and reload the frame set whenever they saved an entry behind its back.
class SpecialToolsTest : public ToolWindowTest {
protected:
    // The order counts: the document slot has to exist before the layout is set up, the music has
    // to be in before the respacing, and the frame set is loaded last so that it holds the
    // finished entries. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ASSERT_EQ(LoadResourceLibrary(), 0);
        // A double-dotted quarter C sharp, an eighth rest-free G, a sixteenth E and a sixteenth F beamed, a half D,
        // then a whole note in measure 2.
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        // The tests address these entries by index: 0 is the double-dotted quarter with the sharp,
        // 1 the sixteenth on which the beam records are stored, 2 the eighth beamed to it, and 3
        // the half note, which has an unbeamed stem and no dots.
        b.Layer(1, 1, 0,
                {Note(QUARTER + EIGHTH + SIXTEENTH, {Sharp(0)}),
                 Note(SIXTEENTH, {NoteRec::PackToneCode(4, 0, false, nullptr)}),
                 Note(EIGHTH, {NoteRec::PackToneCode(2, 0, false, nullptr)}),
                 Note(HALF, {NoteRec::PackToneCode(1, 0, false, nullptr)})});
        b.Layer(1, 2, 0, {Note(WHOLE, {NoteRec::PackToneCode(7, 0, false, nullptr)})});
        RespaceDocument();
        // The list that was current is kept so that TearDown can put it back; from here on the
        // free functions that add or look up handles work on the fixture's member.
        previous = GetHandleList();
        SetHandleList(&handles);
        // Staff 1, measure 1. An entry can be changed through its handle only while its measure is
        // loaded here, so a test that works on measure 2 has to load that one instead.
        GetSpecialToolsFrameSet().Load(1, 1, 0);
        GetSpecialToolState().staff = 1;
        GetSpecialToolState().measure = 1;
    }
    // The fixture's list is a member and dies with the test object, so the global pointer is set
    // back first; otherwise it would point at a destroyed list.
    void TearDown() override {
        SetHandleList(previous);
        ToolWindowTest::TearDown();
    }
    // Looks the entry number up in the layer at each call rather than keeping it. The index counts
    // from 0 within the measure on staff 1, and there is no range check, so index 3 is the last
    // valid one in measure 1 and 0 in measure 2.
    int32_t Entry(int index, int16_t measure = 1) const { return LoadedLayer(1, measure, 0).entries[index].entnum; }
    // The id of the entry's first note, in measure 1 only. It is narrowed to 16 bits because that
    // is the width of a handle's subKey and of the note ids the detail records are searched by.
    int16_t NoteId(int index) const {
        return static_cast<int16_t>(LoadedLayer(1, 1, 0).entries[index].notes[0].GetNoteID());
    }
    // Reads the flags from the entry store, not from the loaded frame set, so a mark counts only
    // once it was really saved. A result of 0 means either no flags or an entry that cannot be
    // loaded.
    uint32_t StoredFlags(int32_t entry) const {
        ENTRYREC record{};
        return LoadEntry(entry, record) ? record.flags : 0;
    }

    SelectionHandleList handles;
    SelectionHandleList* previous = nullptr;
};

// One row of the move test: which handle is built, how far it is moved, and what the stored record
// must then hold. The three callbacks run at different times: prepare before the state is dumped,
// setUp on the finished handle just before the move, and check after the transaction has closed.
struct MoveCase {
    const char* what;
    int subTool;
    int16_t kind;
    int entry;
    int16_t flags; // keys[1]: the stem's first end, the beam's upper side
    bool lastDot;
    // The unit is finer than what most records store: 10 * 64 here becomes 10 in an offset field.
    // The beam width is the exception, as it is itself kept in 64ths.
    int32_t dx64, dy64;                          // 1/64 MVPU, y up
    std::function<void()> prepare;               // a record that was there before
    std::function<void(int32_t, int16_t)> check; // (entry, note id)
    // The empty default lets rows leave it out when the handle needs no more than its flags and
    // note id.
    std::function<void(SELECTIONS&)> setUp = {}; // what the drawing gave the handle
};

// The rows share one document. Undo takes back the move but not what prepare saved, so prepared
// records stay for later rows and the order of the table matters: the first stem row expects 10 <<
// 8 from a stem without a record and must run before the row that stores 120 << 8 on the same
// entry.
TEST_F(SpecialToolsTest, EachSubToolWritesItsDetailAsOneUndoStep) {
    // Read from the document, so that the expected values follow its options: a beam alteration
    // made anew must carry the document's beam style, and a beam width starts from its default
    // thickness.
    const int16_t beamStyle = GetDocOptions().beamStyle;
    const int32_t thickness = GetDocOptions().beamThickness;
    const MoveCase cases[] = {
        {"entry position: the manual offset", kCmdSpecialEntryPositionTool, SpecialHandle::High, 2, 0, false, 10 * 64,
         5 * 64, nullptr,
         [](int32_t entry, int16_t) {
             // 10 * 64 sixty-fourths come out as 10 in wordB, the entry's manual offset. The row
             // also moves the handle up by 5, which this check does not look at.
             ENTRYREC r{};
             ASSERT_TRUE(LoadEntry(entry, r));
             EXPECT_EQ(r.wordB, 10);
         }},
        {"notehead: sideways only without the vertical bit", kCmdSpecialNoteHeadPositionTool, SpecialHandle::Note, 0, 0,
         false, 5 * 64, 3 * 64, nullptr,
         [this](int32_t entry, int16_t note) {
             // The handle's flags are 0, so the upward move of 3 is dropped and just the 5
             // sideways is stored. The entry must also carry the NoteDetails mark for its new
             // record.
             NOTEALTER r;
             ASSERT_GE(FindNoteAlteration(r, entry, note), 0);
             EXPECT_EQ(r.horizPos, 5);
             EXPECT_EQ(r.vertPos, 0);
             EXPECT_TRUE(StoredFlags(entry) & SpecialEntryFlag::NoteDetails);
         }},
        {"accidental: moved left", kCmdSpecialAccidentalPositionTool, SpecialHandle::Accidental, 0, 0, false, -3 * 64,
         0, nullptr,
         [](int32_t entry, int16_t note) {
             // Left is negative: -3 * 64 gives -3. The existence check comes first, so that a
             // missing record is reported as such and not as a wrong offset.
             ASSERT_TRUE(AcciAlterExists(entry, note));
             EXPECT_EQ(ACCIALTER(entry, note).horizPos, -3);
         }},
        {"stem: the first end's tip and high shift byte", kCmdSpecialStemAdjustTool, SpecialHandle::Stem, 0,
         SpecialHandle::FirstEnd, false, 10 * 64, 7 * 64, nullptr,
         [this](int32_t entry, int16_t) {
             // The FirstEnd flag selects upTip and the high byte of shifts. The sideways 10 is
             // stored as 10 << 8 = 2560, which also shows that the low byte, the other end's
             // shift, stays 0.
             StemAlterRecord r;
             ASSERT_TRUE(LoadEntryDetailInci(DetailTag::StemAlter, entry, 0, &r));
             EXPECT_EQ(r.upTip, 7);
             EXPECT_EQ(r.shifts, 10 << 8);
             EXPECT_TRUE(StoredFlags(entry) & SpecialEntryFlag::Alterations);
         }},
        {"stem: a shift byte saturates at 127", kCmdSpecialStemAdjustTool, SpecialHandle::StemAltered, 0,
         SpecialHandle::FirstEnd, false, 10 * 64, 0,
         [this] {
             StemAlterRecord r;
             // Leaves the high byte 7 short of the largest signed byte. The move adds 10, and 120
             // + 10 = 130 would read back as -126, so the result must stop at 127.
             r.shifts = static_cast<int16_t>(120 << 8);
             ASSERT_TRUE(SaveEntryDetailInci(DetailTag::StemAlter, Entry(0), 0, &r));
         },
         [](int32_t entry, int16_t) {
             StemAlterRecord r;
             ASSERT_TRUE(LoadEntryDetailInci(DetailTag::StemAlter, entry, 0, &r));
             EXPECT_EQ(r.shifts, 127 << 8);
         }},
        {"beamed stem: the second end's tip and low byte saturating at -128", kCmdSpecialBeamStemAdjustTool,
         SpecialHandle::Stem, 1, 0, false, -10 * 64, -4 * 64,
         [this] {
             StemAlterRecord r;
             // The cast through uint8_t keeps the high byte clear: -120 becomes 0x88, while a
             // plain int16_t of -120 would be 0xFF88 and give the first end a shift of -1 as well.
             r.shifts = static_cast<int16_t>(static_cast<uint8_t>(-120));
             ASSERT_TRUE(SaveEntryDetailInci(DetailTag::StemEndOffsets, Entry(1), 0, &r));
         },
         [](int32_t entry, int16_t) {
             StemAlterRecord r;
             ASSERT_TRUE(LoadEntryDetailInci(DetailTag::StemEndOffsets, entry, 0, &r));
             EXPECT_EQ(r.downTip, -4);
             // -120 - 10 = -130 lies below the signed byte range and stops at -128, which is 0x80
             // as a byte. The mask leaves the other end's byte out of the comparison.
             EXPECT_EQ(r.shifts & 0xFF, 0x80);
         }},
        {"custom stem: its shape's offsets", kCmdSpecialCustomStemTool, DetailTag::TagSU, 0, 0, false, 3 * 64, -2 * 64,
         [this] {
             StemShapeRecord r;
             // A shape is stored beforehand so that the check can tell an update from a
             // replacement: the move may write x and y, but the 2 has to survive.
             r.shape = 2;
             ASSERT_TRUE(SaveEntryDetailInci(DetailTag::TagSU, Entry(0), 0, &r));
         },
         [](int32_t entry, int16_t) {
             StemShapeRecord r;
             ASSERT_TRUE(LoadEntryDetailInci(DetailTag::TagSU, entry, 0, &r));
             EXPECT_EQ(r.x, 3);
             EXPECT_EQ(r.y, -2);
             EXPECT_EQ(r.shape, 2);
         }},
        {"tie start: its offsets, the end's height along, both ends' offsets active", kCmdSpecialTieAdjustTool,
         DetailTag::TieAlterStart, 0, static_cast<int16_t>(TieHandleBits::Over), false, 3 * 64, 2 * 64, nullptr,
         [](int32_t entry, int16_t note) {
             // Moving the start by 3 and 2 also writes 2 into the end's height, so the tie shifts
             // up as a whole, while the end's x stays 0. The handle's Over bit must reappear as
             // kStoredOver next to the active bit.
             TieAlter a;
             ASSERT_GE(a.Find(entry, note, kTieAlterStartSelector), 0);
             EXPECT_EQ(a.w[TieAlter::StartX], 3);
             EXPECT_EQ(a.w[TieAlter::StartY], 2);
             EXPECT_EQ(a.w[TieAlter::EndY], 2);
             EXPECT_EQ(a.w[TieAlter::EndX], 0);
             EXPECT_EQ(a.w[TieAlter::StartConnection] & (TieAlter::kOffsetsActive | TieAlter::kStoredOver),
                       TieAlter::kOffsetsActive | TieAlter::kStoredOver);
         }},
        {"tie middle of an under tie: the contour deepens", kCmdSpecialTieAdjustTool, DetailTag::TieAlterStart, 0,
         static_cast<int16_t>(TieHandleBits::Middle << TieHandleBits::IndexShift), false, 0, -4 * 64, nullptr,
         [](int32_t entry, int16_t note) {
             // Without the Over bit the tie bends downwards, so heights grow in the direction of a
             // downward move: -4 becomes +4. The middle handle writes both contour points alike,
             // and this handle carries no drawn contour, so they start from 0.
             TieAlter a;
             ASSERT_GE(a.Find(entry, note, kTieAlterStartSelector), 0);
             EXPECT_EQ(a.w[TieAlter::FirstHeight], 4);
             EXPECT_EQ(a.w[TieAlter::SecondHeight], 4);
             EXPECT_TRUE(a.w[TieAlter::ContourFlags] & TieAlter::kContourActive);
         }},
        {"beam: the left end of the upper beam rises, the right stays", kCmdSpecialBeamAdjustTool, kPlainBeamHandle, 1,
         1, false, 0, 4 * 64, nullptr,
         [beamStyle](int32_t entry, int16_t) {
             // The right end's adjustment is kept relative to the left one. Raising the left end
             // by 4 therefore needs -4 at the right, since 4 - 4 = 0 leaves that end where it was.
             // Flag 1 in the handle picks the record of the upper beam.
             BeamAlt a;
             ASSERT_TRUE(a.Load(DetailTag::PrimaryBeamAlterUp, entry, 0));
             EXPECT_EQ(a.startVertAdjust, 4);
             EXPECT_EQ(a.endVertAdjust, -4);
             EXPECT_EQ(a.mode, beamStyle);
         }},
        {"beam width: the default thickness less the vertical offset", kCmdSpecialBeamWidthTool,
         SpecialHandle::BeamRight, 1, 0, false, 0, 64, nullptr,
         [thickness](int32_t entry, int16_t) {
             // The width is stored in 64ths, so the upward move of 64 is taken off undivided and
             // thins the beam by 1 MVPU. Flag 0 sends it to the record of the lower beam.
             BeamAlt a;
             ASSERT_TRUE(a.Load(DetailTag::PrimaryBeamAlterDown, entry, 0));
             EXPECT_EQ(a.beamWidth, thickness - 64);
         }},
        {"first dot: both offsets", kCmdSpecialDotAdjustTool, SpecialHandle::Dot, 0, 0, false, 2 * 64, 64, nullptr,
         [this](int32_t entry, int16_t note) {
             // The record is found by note id, as one entry can hold dot offsets for several
             // notes. The entry must also get the DotsOrTies mark, which dot and tie details
             // share.
             DotOffset r;
             ASSERT_TRUE(LoadEntryDetailInci(DetailTag::DotOffset, entry, FindDotOffsetIndex(entry, note), &r));
             EXPECT_EQ(r.x, 2);
             EXPECT_EQ(r.y, 1);
             EXPECT_TRUE(StoredFlags(entry) & SpecialEntryFlag::DotsOrTies);
         }},
        {"last of two dots moved 1 MVPU: 2, the spacing by 1", kCmdSpecialDotAdjustTool, SpecialHandle::Dot, 0, 0, true,
         64, 0, nullptr,
         [](int32_t entry, int16_t note) {
             // The last dot does not move the pair but changes the gap: 64 / 64 = 1 is added to
             // the document's default spacing, and x, the offset of the first dot, stays 0.
             DotOffset r;
             ASSERT_TRUE(LoadEntryDetailInci(DetailTag::DotOffset, entry, FindDotOffsetIndex(entry, note), &r));
             EXPECT_EQ(r.spacing, GetDocOptions().dotSpacing + 1);
             EXPECT_EQ(r.x, 0);
         }},
        {"beam extension: the upper beam's left end drawn out at the specified width, a new extension for every beam",
         kCmdSpecialBeamExtendTool, SpecialHandle::ExtensionLeft, 1, 1, false, -10 * 64, 3 * 64, nullptr,
         [this](int32_t entry, int16_t) {
             // The handle says the beam was drawn at 200 for a specified 400, so a drag of -10 on
             // the page has to be stored as -10 * 400 / 200 = -20. The upward 3 leaves no trace,
             // as an extension only runs sideways.
             BeamExtensionRecord r;
             ASSERT_TRUE(LoadEntryDetailInci(DetailTag::BeamExtensionUp, entry, 0, &r));
             EXPECT_EQ(r.leftAdjust, -20) << "drawn at half the specified width";
             EXPECT_EQ(r.rightAdjust, 0);
             EXPECT_EQ(r.beams, BeamExtensionRecord::kPrimaryLevel | BeamExtensionRecord::kExtendsSecondary |
                                    BeamExtensionRecord::kSecondaryLevels);
             EXPECT_TRUE(StoredFlags(entry) & EntryFlag::Details1021);
         },
         [](SELECTIONS& h) {
             h.values[SpecialHandle::kSpecifiedWidthValue] = 400;
             h.values[SpecialHandle::kDrawnWidthValue] = 200;
         }},
        {"beam extension: the lower beam's right end of an extension there before", kCmdSpecialBeamExtendTool,
         SpecialHandle::BeamRight, 1, 0, false, 7 * 64, 0,
         [this] {
             // An extension for the primary beam alone, 3 at the left. The move of the right end
             // must keep both: a record that is there already is added to and does not get the
             // beam levels of a new one.
             BeamExtensionRecord r;
             r.leftAdjust = 3;
             r.beams = BeamExtensionRecord::kPrimaryLevel;
             ASSERT_TRUE(SaveEntryDetailInci(DetailTag::BeamExtensionDown, Entry(1), 0, &r));
             ENTRYREC entry{};
             ASSERT_TRUE(LoadEntry(Entry(1), entry));
             // The record is saved directly, so the entry has to be marked by hand; the tool does
             // this itself when it makes an extension.
             entry.flags |= EntryFlag::Details1021;
             ASSERT_TRUE(SaveEntry(entry));
         },
         [](int32_t entry, int16_t) {
             BeamExtensionRecord r;
             ASSERT_TRUE(LoadEntryDetailInci(DetailTag::BeamExtensionDown, entry, 0, &r));
             EXPECT_EQ(r.leftAdjust, 3);
             // This row sets no widths on the handle, and the 7 is stored unscaled.
             EXPECT_EQ(r.rightAdjust, 7);
             EXPECT_EQ(r.beams, BeamExtensionRecord::kPrimaryLevel);
         }},
        {"secondary beam: the left end of a level without a pair raises its line in a new pair after the others'",
         kCmdSpecialSecondaryBeamAdjustTool, kPlainBeamHandle, 1, 1, false, 0, 5 * 64,
         [this] {
             BeamAlt other;
             // This pair belongs to another beam level, half the duration of the one being moved.
             // It must not be taken for the level's own pair and has to come through the move
             // unchanged.
             other.secondaryBeamMdur = SIXTEENTH / 2;
             // One alteration takes two consecutive incidents, the first half starting at
             // startHorizAdjust and the second at mode. Both have to be saved for the pair to load
             // again.
             ASSERT_TRUE(SaveEntryDetailInci(DetailTag::SecondaryBeamAlterUp, Entry(1), 0, &other.startHorizAdjust));
             ASSERT_TRUE(SaveEntryDetailInci(DetailTag::SecondaryBeamAlterUp, Entry(1), 1, &other.mode));
         },
         [this, beamStyle](int32_t entry, int16_t) {
             BeamAlt a;
             // The index given to Load counts pairs, not incidents: 0 is the pair prepared for the
             // other level and 1 the new one behind it.
             ASSERT_TRUE(a.Load(DetailTag::SecondaryBeamAlterUp, entry, 1));
             EXPECT_EQ(a.secondaryBeamMdur, SIXTEENTH);
             EXPECT_EQ(a.startVertAdjust, 5);
             EXPECT_EQ(a.endVertAdjust, 0) << "the level's line moves as a whole";
             EXPECT_EQ(a.mode, beamStyle);
             ASSERT_TRUE(a.Load(DetailTag::SecondaryBeamAlterUp, entry, 0));
             EXPECT_EQ(a.secondaryBeamMdur, SIXTEENTH / 2);
             EXPECT_EQ(a.startVertAdjust, 0);
             EXPECT_TRUE(StoredFlags(entry) & SpecialEntryFlag::Alterations);
         },
         [](SELECTIONS& h) {
             // The key names the beam level by its duration and the pair value says which stored
             // pair the drawing used. With -1 there was none, so the move has to make one.
             h.keys[SpecialHandle::kBeamKey] = SIXTEENTH;
             h.values[SpecialHandle::kPairValue] = -1;
         }},
        {"secondary beam: the right end moves the pair the drawing used", kCmdSpecialSecondaryBeamAdjustTool,
         SpecialHandle::BeamRight, 1, 0, false, 0, -3 * 64,
         [this, beamStyle] {
             BeamAlt pair;
             pair.secondaryBeamMdur = SIXTEENTH;
             pair.mode = beamStyle;
             // The end starts at 2 and is moved by -3, which gives the -1 in the check. Value 0 on
             // the handle names this pair as the one to change, so no second pair is needed.
             pair.endVertAdjust = 2;
             ASSERT_TRUE(SaveEntryDetailInci(DetailTag::SecondaryBeamAlterDown, Entry(1), 0, &pair.startHorizAdjust));
             ASSERT_TRUE(SaveEntryDetailInci(DetailTag::SecondaryBeamAlterDown, Entry(1), 1, &pair.mode));
         },
         [](int32_t entry, int16_t) {
             BeamAlt a;
             ASSERT_TRUE(a.Load(DetailTag::SecondaryBeamAlterDown, entry, 0));
             EXPECT_EQ(a.endVertAdjust, -1);
             EXPECT_EQ(a.startVertAdjust, 0);
         },
         [](SELECTIONS& h) {
             h.keys[SpecialHandle::kBeamKey] = SIXTEENTH;
             h.values[SpecialHandle::kPairValue] = 0;
         }},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.prepare)
            c.prepare();
        // Loaded again after prepare, which may have changed the entry's flags in the store. The
        // dump below is also taken after prepare, so undo has to restore the row's own starting
        // point and not the untouched score.
        GetSpecialToolsFrameSet().Load(1, 1, 0);
        const std::string before = ScoreBuilder::Dump();
        const int32_t entry = Entry(c.entry);
        const int16_t note = NoteId(c.entry);
        handles.ClearHandles();
        SELECTIONS* h = AddSpecialHandle(c.kind, entry, 0, 0);
        ASSERT_NE(h, nullptr);
        // The note id tells apart the notes of one entry; together with the entry number it leads
        // the mover to the note, accidental, dot or tie record.
        h->subKey = note;
        h->keys[SpecialHandle::kFlagsKey] = c.flags;
        // A dot handle needs its extra data, because the kind alone does not say whether it stands
        // for the first dot, which moves the offsets, or the last, which moves the spacing.
        if (c.kind == SpecialHandle::Dot) {
            DotSelectStuff dot;
            dot.firstDot = c.lastDot ? 0 : 1;
            h->SetAuxData(dot);
        }
        if (c.setUp)
            c.setUp(*h);
        h->selected = true;
        GetSpecialToolState().subTool = c.subTool;
        const uint32_t steps = GetLastUndoStepNumber();
        // ApplyOffset is called here without the drag code around it, so the test opens and closes
        // the transaction itself. That the step number then rises by exactly 1 shows that the
        // record and the entry's mark went into the same step.
        ASSERT_NE(StartEditTransaction(LibraryString::AdjustNoteDetailCaption), 0u);
        SpecialHandleMover mover;
        mover.grabbed = h;
        EXPECT_TRUE(mover.ApplyOffset(0, 0, c.dx64, c.dy64));
        EndEditTransaction(true, true);
        EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
        c.check(entry, note);
        UndoStep();
        // Comparing whole dumps also catches leftovers that the row's own check would not see,
        // such as an entry flag that stays set or an empty record left behind.
        EXPECT_EQ(ScoreBuilder::Dump(), before) << "undo takes the detail back";
    }
}

// The five handles of a tie of the first entry's note from page x 100 to 300, its drawn contour with them.
void AddTieHandles(int32_t entry, int16_t note, bool over) {
    // The list has to be empty beforehand: callers reach these handles as
    // handles[TieHandleBits::...], which holds only while list position and handle index agree.
    // Each point is given as inset and height, here 300 and 20 at the left, 400 and 25 at the
    // right.
    TIE_SEL_AUX_INFO drawn;
    drawn.left = TieContourPoint{300, 20, 0};
    drawn.right = TieContourPoint{400, 25, 0};
    // Indexed by handle number, so the values are not in order from left to right. The start at
    // 100 and the end at 300 give the span of 200 that contour drags are measured against.
    const int32_t xs[TieHandleBits::kHandles] = {100, 200, 300, 150, 250};
    for (int16_t index = 0; index < TieHandleBits::kHandles; ++index) {
        SELECTIONS* h = AddSpecialHandle(DetailTag::TieAlterStart, entry, xs[index], 50);
        ASSERT_NE(h, nullptr);
        h->subKey = note;
        h->keys[SpecialHandle::kFlagsKey] =
            static_cast<int16_t>((index << TieHandleBits::IndexShift) | (over ? TieHandleBits::Over : 0));
        h->SetAuxData(drawn);
    }
}

// Insets are fractions of the span with 2048 for the whole of it: a drag of 50 over a span of 200
// is a quarter, thus 512. Each inset counts inwards from its own end, so the right point gains 512
// when it moves left. Heights count away from the notes, so an under tie moved up by 10 goes from
// 20 to 10.
TEST_F(SpecialToolsTest, ATieContourPointMovesAlongTheTieAndAwayFromIt) {
    struct Case {
        const char* what;
        int16_t index;
        bool over, extendedEdit;
        int32_t dx64, dy64;
        int16_t leftInset, leftHeight, rightInset, rightHeight; // after the move; all 0: nothing written
    } cases[] = {
        {"left point a quarter of the span right and up", TieHandleBits::LeftContour, true, true, 50 * 64, 10 * 64,
         300 + 512, 30, 400, 25},
        {"right point a quarter of the span left and up", TieHandleBits::RightContour, true, true, -50 * 64, 10 * 64,
         300, 20, 400 + 512, 35},
        {"an under tie's point moved up flattens it", TieHandleBits::LeftContour, false, true, 0, 10 * 64, 300, 10, 400,
         25},
        {"the middle raises both points", TieHandleBits::Middle, true, true, 0, 4 * 64, 300, 24, 400, 29},
        {"without the extended edit nothing", TieHandleBits::LeftContour, true, false, 50 * 64, 10 * 64, 0, 0, 0, 0},
    };
    GetSpecialToolState().subTool = kCmdSpecialTieAdjustTool;
    const int32_t entry = Entry(0);
    const int16_t note = NoteId(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handles.ClearHandles();
        AddTieHandles(entry, note, c.over);
        const std::string before = ScoreBuilder::Dump();
        ASSERT_NE(StartEditTransaction(LibraryString::AdjustNoteDetailCaption), 0u);
        SpecialHandleMover mover;
        mover.grabbed = &handles[c.index];
        mover.extendedEdit = c.extendedEdit;
        // Has to come before ApplyOffset, as it measures the span from the start and end handles.
        // A horizontal move of a contour point could not be turned into a fraction without it.
        mover.BeginTieContourDrag(false, POINT{});
        EXPECT_EQ(mover.span, 200) << "from the tie's start handle to its end handle";
        const bool changed = mover.ApplyOffset(0, 0, c.dx64, c.dy64);
        // The result of the move is passed on, so a move that wrote nothing leaves no step in the
        // undo history.
        EndEditTransaction(changed, true);
        TieAlter a;
        // A left height of 0 marks the row in which nothing may be written. It leaves the loop
        // body before UndoStep, because there is no step of its own to take back.
        if (c.leftHeight == 0) {
            EXPECT_FALSE(changed);
            EXPECT_LT(a.Find(entry, note, kTieAlterStartSelector), 0);
            continue;
        }
        ASSERT_TRUE(changed);
        ASSERT_GE(a.Find(entry, note, kTieAlterStartSelector), 0);
        EXPECT_EQ(a.w[TieAlter::FirstInset], c.leftInset);
        EXPECT_EQ(a.w[TieAlter::FirstHeight], c.leftHeight);
        EXPECT_EQ(a.w[TieAlter::SecondInset], c.rightInset);
        EXPECT_EQ(a.w[TieAlter::SecondHeight], c.rightHeight);
        // Checks two bits at once: the contour must be active and the insets must not be flagged
        // as distances, since they were stored as fractions. The cast keeps a signed word from
        // spreading its top bit into the comparison.
        EXPECT_EQ(static_cast<uint16_t>(a.w[TieAlter::ContourFlags]) &
                      (TieAlter::kContourActive | TieAlter::kInsetsAreDistances),
                  TieAlter::kContourActive);
        EXPECT_TRUE(StoredFlags(entry) & SpecialEntryFlag::DotsOrTies);
        UndoStep();
        EXPECT_EQ(ScoreBuilder::Dump(), before);
    }
}

// Moving one end up or down normally carries the other end's height along. With both ends selected
// each would do so and a move of 3 would count as 6; the expected 3 shows that it is applied once.
// In tie mode 1 the end keeps 0, and sideways moves stay with the end that was moved.
TEST_F(SpecialToolsTest, ATiesEndsMoveItsHeightOnceAndAloneInTieMode1) {
    struct Case {
        const char* what;
        int16_t grabbed;
        bool otherEndSelected;
        int16_t tieMode;
        int32_t dx64, dy64;
        int16_t startX, startY, endX, endY;
    } cases[] = {
        {"the start carries the end's height", TieHandleBits::Start, false, 0, 0, 3 * 64, 0, 3, 0, 3},
        {"both ends selected: the height moves once", TieHandleBits::Start, true, 0, 0, 3 * 64, 0, 3, 0, 3},
        {"the end grabbed with the start selected", TieHandleBits::End, true, 0, 0, -2 * 64, 0, -2, 0, -2},
        {"tie mode 1: the start alone", TieHandleBits::Start, false, 1, 0, 3 * 64, 0, 3, 0, 0},
        {"the end sideways", TieHandleBits::End, false, 0, 5 * 64, 0, 0, 0, 5, 0},
    };
    GetSpecialToolState().subTool = kCmdSpecialTieAdjustTool;
    const int32_t entry = Entry(0);
    const int16_t note = NoteId(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handles.ClearHandles();
        AddTieHandles(entry, note, true);
        // The helper adds its handles unselected, so the grabbed end is selected here and the
        // opposite one just where the row asks for it.
        const int16_t other = c.grabbed == TieHandleBits::Start ? TieHandleBits::End : TieHandleBits::Start;
        handles[c.grabbed].selected = true;
        handles[other].selected = c.otherEndSelected;
        const std::string before = ScoreBuilder::Dump();
        ASSERT_NE(StartEditTransaction(LibraryString::AdjustNoteDetailCaption), 0u);
        SpecialHandleMover mover;
        mover.grabbed = &handles[c.grabbed];
        mover.tieMode = c.tieMode;
        EXPECT_TRUE(mover.ApplyOffset(0, 0, c.dx64, c.dy64));
        EndEditTransaction(true, true);
        TieAlter a;
        const int inci = a.Find(entry, note, kTieAlterStartSelector);
        ASSERT_GE(inci, 0);
        ASSERT_TRUE(a.LoadAt(entry, static_cast<int16_t>(inci), kTieAlterStartSelector));
        EXPECT_EQ(a.w[TieAlter::StartX], c.startX);
        EXPECT_EQ(a.w[TieAlter::StartY], c.startY);
        EXPECT_EQ(a.w[TieAlter::EndX], c.endX);
        EXPECT_EQ(a.w[TieAlter::EndY], c.endY);
        UndoStep();
        EXPECT_EQ(ScoreBuilder::Dump(), before);
    }
}

TEST_F(SpecialToolsTest, TheStatusLineShowsTheValuesTheSelectedHandlesShare) {
    const int previousUnit = CurrentMeasurementUnit;
    // The expected texts are written in MVPUs, so the unit is fixed for the test. It is global,
    // and the old value is put back at the end.
    CurrentMeasurementUnit = MeasurementUnit::Mvpu;
    BeamExtensionRecord extension;
    // Two different values on purpose: one selected end shows -20, while both ends together have
    // no common horizontal value, so the idle text has to stay.
    extension.leftAdjust = -20;
    extension.rightAdjust = 6;
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::BeamExtensionUp, Entry(1), 0, &extension));
    char thickness[80];
    // The option is kept in 64ths of an MVPU, hence the division. The text is built from it so
    // that the test does not depend on the default thickness.
    std::snprintf(thickness, sizeof thickness, "Beam thickness: %g MVPUs", GetDocOptions().beamThickness / 64.0);
    struct Case {
        const char* what;
        int subTool;
        std::function<void()> addHandles;
        const char* text; // null: the idle text
    } cases[] = {
        {"a beam extension's left end", kCmdSpecialBeamExtendTool,
         [this] { AddSpecialHandle(SpecialHandle::ExtensionLeft, Entry(1), 0, 0)->keys[SpecialHandle::kFlagsKey] = 1; },
         "Beam extension: horizontal -20 MVPUs, vertical 0 MVPUs"},
        {"both ends of the extension differ", kCmdSpecialBeamExtendTool,
         [this] {
             AddSpecialHandle(SpecialHandle::ExtensionLeft, Entry(1), 0, 0)->keys[SpecialHandle::kFlagsKey] = 1;
             AddSpecialHandle(SpecialHandle::BeamRight, Entry(1), 0, 0)->keys[SpecialHandle::kFlagsKey] = 1;
         },
         nullptr},
        {"the beam's thickness as a distance", kCmdSpecialBeamWidthTool,
         [this] { AddSpecialHandle(kPlainBeamHandle, Entry(1), 0, 0); }, thickness},
        {"a tie's contour with its insets in percent", kCmdSpecialTieAdjustTool,
         [this] { AddTieHandles(Entry(0), NoteId(0), true); },
         "Tie contour (as placed): left 20 MVPUs at 14.65%, right 25 MVPUs at 19.53%"},
        {"no handle selected", kCmdSpecialDotAdjustTool, [] {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handles.ClearHandles();
        GetSpecialToolState().subTool = c.subTool;
        c.addHandles();
        // An entry of kind 0 ends the list even where GetCount is larger, so the loop stops at the
        // first one.
        for (int i = 0; i < handles.GetCount() && handles[i].kind != 0; ++i) {
            // A tie's contour shows while its points are selected, not its ends.
            const bool end =
                c.subTool == kCmdSpecialTieAdjustTool && (TieHandleBits::IndexOf(handles[i]) == TieHandleBits::Start ||
                                                          TieHandleBits::IndexOf(handles[i]) == TieHandleBits::End);
            handles[i].selected = !end;
        }
        std::u16string text;
        const bool shown = GetSpecialToolStatusText(text);
        if (!c.text) {
            EXPECT_FALSE(shown);
            EXPECT_TRUE(text.empty());
            continue;
        }
        ASSERT_TRUE(shown);
        EXPECT_EQ(text, Utf8ToUtf16(c.text));
    }
    CurrentMeasurementUnit = previousUnit;
}

// The notehead shape tool: the symbol selection opens on the clicked note's character; the next character chosen
// becomes the notehead of that note and of the other selected note (not of an unselected one) in one undo step;
// Cancel changes nothing.
TEST_F(SpecialToolsTest, TheNoteheadShapeToolGivesTheClickedAndSelectedNotesTheChosenCharacter) {
    constexpr uint32_t kSquareHead = 207;
    const int32_t first = Entry(0), second = Entry(1), third = Entry(2);
    // The first note gets a head of its own before the tool runs. This makes it possible to see
    // where the symbol selection opens: one step to the right from there must give kSquareHead + 1
    // and not the successor of the default head.
    NOTEALTER own(NoteId(0));
    own.SetFontChar(kSquareHead);
    SaveNoteAlterOfNote(own, first, NoteId(0), false);
    GetSpecialToolState().subTool = kCmdSpecialNoteHeadShapeTool;
    const int16_t firstNote = NoteId(0);
    const int16_t secondNote = static_cast<int16_t>(LoadedLayer(1, 1, 0).entries[1].notes[0].GetNoteID());
    const int16_t thirdNote = static_cast<int16_t>(LoadedLayer(1, 1, 0).entries[2].notes[0].GetNoteID());
    handles.ClearHandles();
    // The clicked note is deliberately left unselected: it must be changed because it was clicked,
    // the second because it is selected, and the third not at all.
    const struct {
        int16_t kind;
        int32_t entry;
        int16_t note;
        bool selected;
    } notes[] = {{SpecialHandle::NoteAltered, first, firstNote, false},
                 {SpecialHandle::Note, second, secondNote, true},
                 {SpecialHandle::Note, third, thirdNote, false}};
    for (const auto& n : notes) {
        SELECTIONS* h = AddSpecialHandle(n.kind, n.entry, 0, 0);
        ASSERT_NE(h, nullptr);
        h->subKey = n.note;
        h->selected = n.selected;
    }
    // Looks the handle up again for each call instead of holding a reference, since a change can
    // draw the measure anew and rebuild the list.
    const auto clicked = [this]() -> SELECTIONS& { return handles[0]; };
    // Gives 0 for a note without an alteration record, which is how the untouched third note
    // shows.
    const auto chosen = [](int32_t entry, int16_t note) {
        NOTEALTER r;
        return FindNoteAlteration(r, entry, note) >= 0 ? r.GetFontChar() : 0u;
    };
    // The notes' records and the entries: the respacing after the change lays the measure out anew.
    const auto music = [] {
        // Filters the dump line by line; rfind with position 0 matches only at the start of a
        // line. Layout records, which the respacing may leave different after undo, drop out this
        // way.
        std::istringstream lines(ScoreBuilder::Dump());
        std::string kept;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("D 1058 ", 0) == 0 || line.rfind("E ", 0) == 0)
                kept += line + "\n";
        return kept;
    };
    const std::string before = music();
    int opened = 0;
    // The robot captures this variable by reference, so setting it to IDOK later changes how the
    // same robot closes the second dialog.
    WPARAM button = IDCANCEL;
    WindowCore::SetDialogRobot([&](HWND dialog, int) {
        ++opened;
        // The arrow key is sent and so handled at once, while the button is posted and waits for
        // the dialog's message loop. The choice has therefore moved on by one character before the
        // dialog closes, in the cancelled run as well.
        SendMessageW(dialog, WM_KEYDOWN, VK_RIGHT, 0);
        PostMessageW(dialog, WM_COMMAND, button, 0);
    });
    EXPECT_FALSE(ChooseNoteheadShape(clicked()));
    EXPECT_EQ(music(), before) << "Cancel changes nothing";
    button = IDOK;
    EXPECT_TRUE(ChooseNoteheadShape(clicked()));
    // The robot refers to local variables and has to be removed before they go out of scope.
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_EQ(opened, 2);
    DocUndoInfo step;
    // The caption of the current step shows that the notehead change was recorded as the same kind
    // of edit as a drag.
    ASSERT_TRUE(step.LoadCurrentStep(false));
    EXPECT_EQ(step.header.type, LibraryString::AdjustNoteDetailCaption);
    EXPECT_EQ(chosen(first, firstNote), kSquareHead + 1) << "the selection opened on the note's own character";
    EXPECT_EQ(chosen(second, secondNote), kSquareHead + 1);
    EXPECT_EQ(chosen(third, thirdNote), 0u) << "a note not selected keeps its head";
    EXPECT_TRUE(StoredFlags(second) & SpecialEntryFlag::NoteDetails);
    // Undo as the Edit menu does it.
    EXPECT_TRUE(UndoToStep(0));
    EXPECT_EQ(music(), before) << "undo takes the noteheads back";
}

// A drag of an entry's position respaces the measure inside its undo step: the Edit menu's undo takes the move back
// (and the spacing with it) in one go.
TEST_F(SpecialToolsTest, UndoTakesBackAnEntryPositionDragWithItsRespacing) {
    const int32_t entry = Entry(2);
    handles.ClearHandles();
    SELECTIONS* h = AddSpecialHandle(SpecialHandle::High, entry, 0, 0);
    ASSERT_NE(h, nullptr);
    h->selected = true;
    GetSpecialToolState().subTool = kCmdSpecialEntryPositionTool;
    // A device pixel is a page unit in the view the drag happens in.
    IMTReportTable& table = GetCurrentReportTable();
    table.unitsPerDeviceX = table.unitsPerDeviceY = 1;
    const std::string before = ScoreBuilder::Dump();
    // Unlike the mover tests, this one opens no transaction: ApplySpecialDrag does the whole drag,
    // including its undo step and the respacing.
    ASSERT_TRUE(ApplySpecialDrag(*h, 12, 0));
    ENTRYREC moved{};
    ASSERT_TRUE(LoadEntry(entry, moved));
    // Only a change is required, not an exact offset, as the distance depends on the scale from
    // page units to the entry's own.
    EXPECT_NE(moved.wordB, 0);
    EXPECT_TRUE(UndoToStep(0)) << "the Edit menu's undo";
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

// SetUp loaded measure 1, so the entry of measure 2 is a valid entry with a valid handle that the
// frame set does not hold. The mover must then report false and write nothing, not fall back on
// some other entry.
TEST_F(SpecialToolsTest, AHandleOfAnEntryOutsideTheFrameChangesNothing) {
    GetSpecialToolState().subTool = kCmdSpecialNoteHeadPositionTool;
    SELECTIONS* h = AddSpecialHandle(SpecialHandle::Note, Entry(0, 2), 0, 0);
    ASSERT_NE(h, nullptr);
    SpecialHandleMover mover;
    mover.grabbed = h;
    EXPECT_FALSE(mover.ApplyOffset(0, 0, 640, 0)) << "measure 2's entry is not in the frame set of measure 1";
    EXPECT_FALSE(NoteAlterExists(Entry(0, 2), NoteId(0)));
}

// A toggle acts on the one handle that was clicked even if others are selected, whereas the
// adjusting tools move the whole selection.
TEST_F(SpecialToolsTest, TheToggleSubToolsApplyToTheGrabbedHandleOnly) {
    struct Case {
        int subTool;
        bool toSelection;
    } cases[] = {{kCmdSpecialFlipStubTool, false},
                 {kCmdSpecialFreezeStemTool, false},
                 {kCmdSpecialDoubleStemTool, false},
                 {kCmdSpecialReverseStemTool, false},
                 {kCmdSpecialSecondaryBeamBreakTool, false},
                 {kCmdSpecialStemAdjustTool, true},
                 {kCmdSpecialDotAdjustTool, true},
                 {33299, false},
                 {33318, false}};
    for (const Case& c : cases)
        EXPECT_EQ(SpecialToolAppliesToSelection(c.subTool), c.toSelection) << c.subTool;
}

// HI and LO work on separate bits for reverse and double stems. Freezing shares its bits: HI gives
// Frozen with FrozenUp, LO on that turns the stem down by clearing FrozenUp alone, and LO once
// more, now that the stem is already frozen down, releases it.
TEST_F(SpecialToolsTest, TheHiAndLoHandlesSwitchTheStemOptions) {
    using namespace SpecialEntryFlag;
    struct Case {
        int16_t toggle;
        bool high;
        uint32_t before, after;
    } cases[] = {
        {SpecialHandle::ReverseToggle, true, 0, ReverseUpper},
        {SpecialHandle::ReverseToggle, false, ReverseLower, 0},
        {SpecialHandle::DoubleToggle, true, 0, DoubleUpper},
        {SpecialHandle::DoubleToggle, false, 0, DoubleLower},
        {SpecialHandle::FreezeToggle, true, 0, Frozen | FrozenUp},
        {SpecialHandle::FreezeToggle, false, Frozen | FrozenUp, Frozen},
        {SpecialHandle::FreezeToggle, false, Frozen, 0},
    };
    // All the bits these toggles may touch. Masking with it clears what earlier rows left, and
    // comparing through it shows a toggle that changes a bit of another option, while the entry's
    // remaining flags do not matter.
    constexpr uint32_t kShown = ReverseUpper | ReverseLower | DoubleUpper | DoubleLower | Frozen | FrozenUp;
    const int32_t entry = Entry(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.toggle) + (c.high ? " HI" : " LO"));
        ENTRYREC r{};
        ASSERT_TRUE(LoadEntry(entry, r));
        r.flags = (r.flags & ~kShown) | c.before;
        ASSERT_TRUE(SaveEntry(r));
        // The handle is built by hand and never joins the list; its kind (HI or LO), the entry
        // number and the toggle value are all that the toggle needs.
        SELECTIONS h;
        h.kind = c.high ? SpecialHandle::High : SpecialHandle::Low;
        h.SetItemKey(entry);
        h.values[SpecialHandle::kToggleValue] = c.toggle;
        const uint32_t steps = GetLastUndoStepNumber();
        EXPECT_TRUE(ToggleSpecialHandle(h));
        EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
        EXPECT_EQ(StoredFlags(entry) & kShown, c.after);
        UndoStep();
        EXPECT_EQ(StoredFlags(entry) & kShown, c.before);
    }
}

TEST_F(SpecialToolsTest, TheBeamTogglesBreakSecondaryBeamsAndTurnStubs) {
    struct Case {
        const char* what;
        int16_t toggle;
        bool high;
        int16_t tag;
        uint32_t flag;
        // Only the stub rows use this: HI stores 0 for right and LO stores -1 for left. For the
        // secondary break it is enough that the record exists.
        int16_t stubWord; // the stub record's direction word after the first click
    } cases[] = {
        {"secondary beam break", SpecialHandle::BreakToggle, true, DetailTag::TagsB, SpecialEntryFlag::SecondaryBreak,
         0},
        {"stub turned right", SpecialHandle::StubToggle, true, DetailTag::Tagub, SpecialEntryFlag::Alterations, 0},
        {"stub turned left", SpecialHandle::StubToggle, false, DetailTag::Tagub, SpecialEntryFlag::Alterations, -1},
    };
    const int32_t entry = Entry(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = ScoreBuilder::Dump();
        SELECTIONS h;
        h.kind = c.high ? SpecialHandle::High : SpecialHandle::Low;
        h.SetItemKey(entry);
        h.values[SpecialHandle::kToggleValue] = c.toggle;
        const uint32_t steps = GetLastUndoStepNumber();
        ASSERT_TRUE(ToggleSpecialHandle(h));
        EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
        int16_t words[5] = {};
        ASSERT_TRUE(LoadEntryDetailInci(c.tag, entry, 0, words));
        EXPECT_TRUE(StoredFlags(entry) & c.flag);
        if (c.tag == DetailTag::Tagub) {
            EXPECT_EQ(words[4], c.stubWord);
        }
        // Choosing the same side again removes the record instead of writing it a second time.
        // Each click is a step of its own, which is why two undo steps follow.
        ASSERT_TRUE(ToggleSpecialHandle(h)) << "the same choice again takes it back";
        EXPECT_FALSE(LoadEntryDetailInci(c.tag, entry, 0, words));
        UndoStep();
        UndoStep();
        EXPECT_EQ(ScoreBuilder::Dump(), before);
    }
}

// Handles are made from the loaded frame set and the current sub-tool, so both are set before each
// call. Four entries with HI and LO each give 8; the break tool offers one handle, as only the
// sixteenth has a secondary beam.
TEST_F(SpecialToolsTest, ToggleHandlesStandOnlyByEntriesThatTakeTheOption) {
    struct Case {
        int subTool;
        int measure;
        int count; // handles
    } cases[] = {
        {kCmdSpecialReverseStemTool, 1, 8},        // four entries, HI and LO each
        {kCmdSpecialReverseStemTool, 2, 0},        // a whole note takes no stem option
        {kCmdSpecialSecondaryBeamBreakTool, 1, 1}, // only the sixteenth, one HI handle
        {kCmdSpecialEntryPositionTool, 2, 1},      // every entry one HI handle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.subTool) + " measure " + std::to_string(c.measure));
        handles.ClearHandles();
        GetSpecialToolState().subTool = c.subTool;
        GetSpecialToolsFrameSet().Load(1, static_cast<int16_t>(c.measure), 0);
        AddMeasureToggleHandles();
        EXPECT_EQ(handles.CountHandles(0, false), c.count);
    }
    // A reversed lower stem shows as a selected LO handle.
    handles.ClearHandles();
    ENTRYREC r{};
    ASSERT_TRUE(LoadEntry(Entry(3), r));
    r.flags |= SpecialEntryFlag::ReverseLower;
    ASSERT_TRUE(SaveEntry(r));
    GetSpecialToolState().subTool = kCmdSpecialReverseStemTool;
    // The flag was saved to the store, so the frame set has to be loaded again before the handles
    // are made from it.
    GetSpecialToolsFrameSet().Load(1, 1, 0);
    AddMeasureToggleHandles();
    EXPECT_EQ(handles.CountHandles(0, true), 1);
    // Handles come in pairs, HI before LO, in entry order. Entry 3 therefore has positions 6 and
    // 7, and 7 is its LO handle.
    EXPECT_EQ(handles[7].kind, SpecialHandle::Low);
    EXPECT_TRUE(handles[7].selected);
}

// Both stems of the half note are reversed and the quarter's stem tips are moved by 12 and -12;
// the page is then compared with a stored dump beside this source. A deliberate change to the
// drawing of this page needs that text file updated too.
TEST_F(SpecialToolsTest, TheDrawingHonoursReversedStemsAndStemAdjustments) {
    ENTRYREC r{};
    ASSERT_TRUE(LoadEntry(Entry(3), r));
    r.flags |= SpecialEntryFlag::ReverseLower | SpecialEntryFlag::ReverseUpper;
    ASSERT_TRUE(SaveEntry(r));
    StemAlterRecord stem;
    stem.upTip = 12, stem.downTip = -12;
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::StemAlter, Entry(0), 0, &stem));
    ASSERT_TRUE(LoadEntry(Entry(0), r));
    // The record was saved directly and not through the tool, so the mark that goes with a stem
    // alteration is set by hand.
    r.flags |= SpecialEntryFlag::Alterations;
    ASSERT_TRUE(SaveEntry(r));
    DrawPageOneIntoReports();
    ExpectDumpBeside(__FILE__, GetCurrentReportTable().displayList.Dump("page 1"), "special-tools-drawn.txt");
}

// Chosen from the Special Tools and given the staff-measure, each sub-tool draws it again collecting the handles of
// its own items: the noteheads, the accidental, the stems apart from the beamed ones, the beam's two ends, the dots.
TEST_F(SpecialToolsTest, EachSubToolCollectsTheHandlesOfItsItemsFromTheDrawing) {
    struct Case {
        const char* what;
        int subTool;
        std::vector<int16_t> kinds;
        int count;
    } cases[] = {
        {"noteheads", kCmdSpecialNoteHeadPositionTool, {SpecialHandle::Note, SpecialHandle::NoteAltered}, 4},
        {"the sharp",
         kCmdSpecialAccidentalPositionTool,
         {SpecialHandle::Accidental, SpecialHandle::AccidentalAltered},
         1},
        {"unbeamed stems", kCmdSpecialStemAdjustTool, {SpecialHandle::Stem, SpecialHandle::StemAltered}, 2},
        {"beamed stems", kCmdSpecialBeamStemAdjustTool, {SpecialHandle::Stem, SpecialHandle::BeamStemAltered}, 2},
        {"the beam's ends", kCmdSpecialBeamAdjustTool, {kPlainBeamHandle, SpecialHandle::BeamRight}, 2},
        {"the first and the last dot", kCmdSpecialDotAdjustTool, {SpecialHandle::Dot}, 2},
    };
    DrawPageOneIntoReports();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sub-tool is set first because it decides what the redraw collects. The list is then
        // emptied, so that the count holds only what SetSpecialToolMeasure has added.
        SetSpecialSubTool(c.subTool);
        handles.ClearHandles();
        ASSERT_TRUE(SetSpecialToolMeasure(1, 1));
        int count = 0;
        for (int i = 0; i < handles.GetCount() && handles[i].kind != 0; ++i)
            if (std::find(c.kinds.begin(), c.kinds.end(), handles[i].kind) != c.kinds.end())
                ++count;
        EXPECT_EQ(count, c.count);
    }
}

// A tie handle's data against its alteration: an end's offset comes from the alteration only where that end's
// alteration exists and its end word has its offsets active.
TEST_F(SpecialToolsTest, ATieHandleReadsItsEndOffsetsFromItsDataOrItsAlteration) {
    const int32_t entry = Entry(0);
    TIE_SEL_AUX_INFO drawn;
    drawn.startX = 1, drawn.startY = 2, drawn.endX = 3, drawn.endY = 4;
    drawn.startNote = 5, drawn.endNote = 6;
    drawn.left = TieContourPoint{300, 20, 1};
    drawn.right = TieContourPoint{400, 25, 2};
    SELECTIONS* h = AddSpecialHandle(SpecialHandle::TieStart, entry, 100, 50);
    ASSERT_NE(h, nullptr);
    TieAlter a;
    a.w[TieAlter::StartX] = 11, a.w[TieAlter::StartY] = 12, a.w[TieAlter::EndX] = 13, a.w[TieAlter::EndY] = 14;
    // The low part of a connection word holds a note id, here 7 for the start and 8 for the end.
    // The start's word lacks the active bit, so its x of 11 is never used, even in the row where
    // the alteration exists.
    a.w[TieAlter::StartConnection] = static_cast<int16_t>(0x0107);
    a.w[TieAlter::EndConnection] = static_cast<int16_t>(TieAlter::kOffsetsActive | 0x0008);
    struct Case {
        const char* what;
        uint8_t startExists, endExists;
        bool startStored, endStored;
        int16_t startX, endX;
    } cases[] = {
        {"no alteration: both drawn", 0, 0, false, false, 1, 3},
        {"the end's alteration with its offsets active", 0, 1, false, true, 1, 13},
        {"the start's alteration without active offsets stays drawn", 1, 1, false, true, 1, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drawn.startAlterExists = c.startExists, drawn.endAlterExists = c.endExists;
        h->SetAuxData(drawn);
        TieEndOffset start, end;
        EXPECT_EQ(GetTieStartOffset(*h, a, start), c.startStored);
        EXPECT_EQ(GetTieEndOffset(*h, a, end), c.endStored);
        EXPECT_EQ(start.x, c.startX);
        EXPECT_EQ(end.x, c.endX);
        bool startFlag = false, endFlag = false;
        GetTieHandleAlterFlags(*h, startFlag, endFlag);
        EXPECT_EQ(startFlag, c.startExists != 0);
        EXPECT_EQ(endFlag, c.endExists != 0);
    }
    TieEndOffset start, end;
    // This reads the handle's data alone, without looking at the alteration: y is 2 and 4 although
    // the alteration holds 12 and 14.
    GetTieHandleOffsets(*h, start, end);
    EXPECT_EQ(start.y, 2);
    EXPECT_EQ(end.y, 4);
    TieContourPoint left, right;
    GetTieHandleContour(*h, left, right);
    EXPECT_EQ(left.inset, 300);
    EXPECT_EQ(right.height, 25);
    int16_t startNote = 0, endNote = 0;
    // The last argument chooses the source: true takes the ids from the handle's data, 5 and 6,
    // and false takes them from the alteration's connection words, 7 and 8.
    GetTieNoteIds(*h, a, startNote, endNote, true);
    EXPECT_EQ(startNote, 5);
    EXPECT_EQ(endNote, 6);
    GetTieNoteIds(*h, a, startNote, endNote, false);
    EXPECT_EQ(startNote, 7);
    EXPECT_EQ(endNote, 8);
}

// A tie's alteration through its handle: saved (the entry marked), its direction turned against the drawn one,
// removed when nothing but defaults is left (the mark going with the last dot or tie detail); Delete in the tie tool
// takes the selected ties' alterations away as one undo step.
TEST_F(SpecialToolsTest, ATieHandleSavesTurnsAndDeletesItsAlteration) {
    GetSpecialToolState().subTool = kCmdSpecialTieAdjustTool;
    const int32_t entry = Entry(0);
    const int16_t note = NoteId(0);
    AddTieHandles(entry, note, true);
    SELECTIONS& start = handles[TieHandleBits::Start];
    TieAlter a;
    EXPECT_FALSE(LoadTieAlter(start, a));
    EXPECT_FALSE(StoredFlags(entry) & SpecialEntryFlag::DotsOrTies);
    // The drawn tie bends over: -2 turns it under.
    EXPECT_TRUE(SetTieDirection(start, -2));
    EXPECT_TRUE(StoredFlags(entry) & SpecialEntryFlag::DotsOrTies);
    ASSERT_TRUE(LoadTieAlter(start, a));
    EXPECT_EQ(a.GetDirection(), -1);
    // Back to the default direction: the alteration holds nothing else and goes, and with it the entry's mark.
    EXPECT_TRUE(SetTieDirection(start, 0));
    EXPECT_FALSE(LoadTieAlter(start, a));
    EXPECT_FALSE(StoredFlags(entry) & SpecialEntryFlag::DotsOrTies);
    // A dot offset of the entry keeps the mark when the tie's alteration goes.
    DotOffset dots;
    // Dots and ties share the DotsOrTies mark. With this record in place the mark has to outlast
    // the tie's alteration, whereas above it went together with it.
    dots.noteId = note;
    ASSERT_TRUE(SaveDotAlter(start, kNewDotIncident, dots));
    a.Clear();
    // Clear removes the note id as well, and it has to be set again for the alteration to be found
    // for this note.
    a.w[TieAlter::NoteId] = note;
    a.w[TieAlter::StartX] = 9;
    ASSERT_TRUE(SaveTieAlter(start, a));
    EXPECT_TRUE(DeleteTieAlter(start));
    EXPECT_FALSE(LoadTieAlter(start, a));
    EXPECT_TRUE(StoredFlags(entry) & SpecialEntryFlag::DotsOrTies);
    // Nothing is left to delete, and the second call has to say so.
    EXPECT_FALSE(DeleteTieAlter(start));

    ASSERT_TRUE(SaveTieAlter(start, a));
    const std::string altered = ScoreBuilder::Dump();
    // The key's change draws the staff-measure again, which makes its handles anew.
    const SELECTIONS tie = start;
    // Two handles of the same tie are selected, yet there is one alteration to delete and a single
    // undo brings it back.
    handles[TieHandleBits::Middle].selected = true;
    handles[TieHandleBits::End].selected = true;
    TM_KEYDOWN_DATA key;
    // The mark separates virtual keys from characters, which arrive as plain codes like the 'f' in
    // the test below.
    key.key = kVirtualKeyMark | VK_DELETE;
    EXPECT_TRUE(SpecialToolsToolProc(ToolMessage::OnKeyDown, reinterpret_cast<ToolParam>(&key)));
    EXPECT_FALSE(LoadTieAlter(tie, a));
    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), altered);
    EXPECT_TRUE(LoadTieAlter(tie, a));
    // Without a selected tie Delete does nothing.
    handles.ClearHandles();
    EXPECT_FALSE(SpecialToolsToolProc(ToolMessage::OnKeyDown, reinterpret_cast<ToolParam>(&key)));
}

// F in the tie adjust tool turns each selected tie against its drawn direction as one undo step; F again (the handle
// still telling the drawn direction) brings the default back and the alteration goes.
TEST_F(SpecialToolsTest, FTurnsTheSelectedTiesAgainstTheirDrawnDirection) {
    GetSpecialToolState().subTool = kCmdSpecialTieAdjustTool;
    const int32_t entry = Entry(0);
    AddTieHandles(entry, NoteId(0), true);
    const std::string before = ScoreBuilder::Dump();
    // Taken as a copy, so that the tie can still be looked up after the key has rebuilt the
    // handles.
    const SELECTIONS tie = handles[TieHandleBits::Start];
    // Runs once with the plain character and once with the tool's own key constant. The undo at
    // the end of the body gives both the same untouched tie, and the handles are made anew because
    // handling the key may have replaced them.
    for (int32_t pressed : {int32_t{'f'}, kFlipTieKey}) {
        handles.ClearHandles();
        AddTieHandles(entry, NoteId(0), true);
        handles[TieHandleBits::Start].selected = true;
        TM_KEYDOWN_DATA key;
        key.key = pressed;
        EXPECT_TRUE(SpecialToolsToolProc(ToolMessage::OnKeyDown, reinterpret_cast<ToolParam>(&key)));
        TieAlter a;
        ASSERT_TRUE(LoadTieAlter(tie, a)) << pressed;
        EXPECT_EQ(a.GetDirection(), -1) << "the drawn tie bends over";
        UndoStep();
        EXPECT_EQ(ScoreBuilder::Dump(), before);
    }
    handles.ClearHandles();
    TM_KEYDOWN_DATA key;
    key.key = kFlipTieKey;
    EXPECT_FALSE(SpecialToolsToolProc(ToolMessage::OnKeyDown, reinterpret_cast<ToolParam>(&key))) << "no tie selected";
}

// The dot, notehead and accidental records of a handle: defaults where the note has none, the document's spacing
// between dots; a saved accidental change marks its entry.
TEST_F(SpecialToolsTest, AHandleLoadsAndSavesItsNotesRecords) {
    const int32_t entry = Entry(0);
    const int16_t note = NoteId(0);
    SELECTIONS* h = AddSpecialHandle(SpecialHandle::Dot, entry, 100, 50);
    ASSERT_NE(h, nullptr);
    h->subKey = note;
    DotOffset dots;
    EXPECT_LT(LoadDotAlter(*h, dots), 0);
    EXPECT_EQ(dots.spacing, GetDocOptions().dotSpacing);
    EXPECT_EQ(dots.x, 0);
    dots.x = 7;
    // kNewDotIncident asks for a new record. Saving later under the incident that was loaded
    // overwrites it, which the unchanged index and the x of 8 confirm.
    ASSERT_TRUE(SaveDotAlter(*h, kNewDotIncident, dots));
    DotOffset loaded;
    const int16_t inci = LoadDotAlter(*h, loaded);
    ASSERT_GE(inci, 0);
    EXPECT_EQ(loaded.x, 7);
    loaded.x = 8;
    ASSERT_TRUE(SaveDotAlter(*h, inci, loaded));
    EXPECT_EQ(LoadDotAlter(*h, dots), inci);
    EXPECT_EQ(dots.x, 8);

    NOTEALTER head;
    EXPECT_FALSE(LoadNoteHeadAlter(*h, head));
    ACCIALTER accidental;
    EXPECT_FALSE(LoadAccidentalAlter(*h, accidental));
    // Asking for records that do not exist must not mark the entry; only the save below may.
    EXPECT_FALSE(StoredFlags(entry) & SpecialEntryFlag::NoteDetails);
    accidental.noteID = note;
    accidental.horizPos = -5;
    ASSERT_TRUE(SaveAccidentalAlter(*h, accidental));
    EXPECT_TRUE(StoredFlags(entry) & SpecialEntryFlag::NoteDetails);
    ASSERT_TRUE(LoadAccidentalAlter(*h, accidental));
    EXPECT_EQ(accidental.horizPos, -5);
    ASSERT_NE(FindFrameEntry(entry), nullptr);
    EXPECT_EQ(FindFrameEntry(entry)->entnum, entry);
    // The lookup covers just the loaded frame set, so an entry of measure 2 gives null and callers
    // have to test for it.
    EXPECT_EQ(FindFrameEntry(Entry(0, 2)), nullptr);
}

// A whole staff-measure's handle: made only under the master and measure switches by the hook, always by
// AddMeasureHandle; invisible and locked, keyed by both ids; made again for the same ids it is updated, not added.
TEST_F(SpecialToolsTest, AStaffMeasureHandleIsMadeOnceAndKeepsItsEdges) {
    ClearSpecialHandleKinds();
    // Returns -1 and adds nothing while the switches are off. The next call shows that the master
    // switch alone is not enough.
    EXPECT_EQ(OnDrawMeasureForHandles(handles, 2, 1, 10, 90, 3), -1);
    SetSpecialHandleKind(SpecialHandleKind::Master, true);
    EXPECT_EQ(OnDrawMeasureForHandles(handles, 2, 1, 10, 90, 3), -1);
    SetSpecialHandleKind(SpecialHandleKind::Measure, true);
    const int first = OnDrawMeasureForHandles(handles, 2, 1, 10, 90, 3);
    ASSERT_GE(first, 0);
    const int count = handles.GetCount();
    // The ids 2 and 1 match the handle from the hook, so its index comes back and the count stays
    // the same, but the edges and the value are replaced by 20, 95 and 4.
    EXPECT_EQ(AddMeasureHandle(handles, 2, 1, 20, 95, 4), first);
    EXPECT_EQ(handles.GetCount(), count);
    const int other = AddMeasureHandle(handles, 3, 1, 95, 180, 0);
    EXPECT_NE(other, first);
    const SELECTIONS& h = handles[first];
    EXPECT_EQ(h.kind, kMeasureHandleKind);
    // The second id goes into the high 16 bits and the first into the low ones: (1 << 16) | 2 =
    // 65538. A different first id, such as 3 above, therefore makes a separate handle.
    EXPECT_EQ(h.GetItemKey(), (1 << 16) | 2);
    EXPECT_EQ(h.style, HandleStyle::Invisible);
    EXPECT_TRUE(h.locked);
    MEASURESELECTION data;
    ASSERT_TRUE(h.GetAuxData(data));
    EXPECT_EQ(data.value, 4);
    EXPECT_EQ(data.firstX, 20);
    EXPECT_EQ(data.secondX, 95);
    // The switches are not part of the fixture and would otherwise stay on for the tests that
    // follow.
    ClearSpecialHandleKinds();
}

} // namespace special_tools_test
