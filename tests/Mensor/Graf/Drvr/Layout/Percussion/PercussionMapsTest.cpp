// Percussion maps as records, their upkeep, and the cached map of the percussion staff being drawn.

#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapLib.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapUpkeep.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/PercussionMapOlder.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Util/MensorFont.h"

#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace {

// Covers percussion maps from their stored records to the notes drawn and played through them.
// StoreMap writes a map, PercussionStaff ties a staff to it, and SelectPercussionMap loads it into
// the current map, which the lookups, the moving of notes and the packing of tone codes then read.
// That current map and the percussion-map mode are shared state, so the staff has to be set up
// before it is selected, and a changed map shows only after an invalidation. LayerRoutes stands in
// for playback where a note's pitch depends on the route of its layer. The last tests turn MIDI
// keys into notes and convert older library packets.
class PercussionMapsTest : public ScoreTest {};

PercussionNoteInfo Entry(uint16_t type, int16_t position, uint32_t head = 207) {
    PercussionNoteInfo e;
    e.noteType = type;
    e.staffPosition = position;
    // The four noteheads are the same, so a lookup gives this character whichever of them the
    // duration picks.
    for (int k = 0; k < 4; ++k)
        e.noteheads[k] = head;
    return e;
}

void StoreMap(int16_t id, const char* name, const std::vector<PercussionNoteInfo>& entries) {
    ASSERT_TRUE(SavePercussionMapName(id, ScvUString(name)));
    // Appending returns the new index or a negative number. A failed ASSERT leaves only this
    // helper, so the calling test would go on.
    for (const PercussionNoteInfo& e : entries)
        ASSERT_GE(AppendPercussionEntry(id, e), 0);
}

// Staff 1 (and staff 2 when asked) of percussion notation, drawn from map id.
void PercussionStaff(int16_t staff, int16_t mapId) {
    StaffSpec spec(staff);
    // The flag is added to what the staff has, so its other settings survive the save.
    spec.flag |= StaffFlag::Percussion;
    ASSERT_TRUE(spec.Save(staff));
    ASSERT_TRUE(SaveDrumStaffRec(false, staff, {mapId, {}}));
}

// Playback as the tone-code packing asks it: the channel value of the route that plays a layer of a staff, and that
// route's percussion MIDI-map reference.
struct LayerRoutes : PlaybackServices {
    // Registering returns the provider that was active before, and the destructor puts it back.
    // Playback is replaced just for the lifetime of the object, so two of these have to be
    // destroyed in reverse order.
    LayerRoutes() : previous(RegisterSubsystem<PlaybackServices>(this)) {}
    ~LayerRoutes() override { RegisterSubsystem<PlaybackServices>(previous); }
    int16_t GetLayerOutputRouteNumber(int16_t staff, int16_t measure, int layer) override {
        // Each question is recorded, so a test can check for which staff, measure and layer the
        // packing asked.
        asked.push_back({staff, measure, int16_t(layer)});
        return channel;
    }
    bool GetStaffLayerPercMap(int16_t, int16_t, int, int32_t& reference) override {
        // The reference is written even when it is negative; the return value is what says that
        // there is none.
        reference = mapReference;
        return mapReference >= 0;
    }
    PlaybackServices* previous;
    // As constructed there is no route and no map, which is all that the test without playback
    // needs.
    int16_t channel = -1;
    int32_t mapReference = -1;
    std::vector<std::array<int16_t, 3>> asked;
};

std::vector<int16_t> CachedPositions() {
    std::vector<int16_t> positions;
    PercussionNoteInfo e;
    // Ends at the first index past the current map, so an empty map gives an empty list.
    for (int i = 0; GetCurrentPercEntry(i, e); ++i)
        positions.push_back(e.staffPosition);
    return positions;
}

TEST_F(PercussionMapsTest, AMapKeepsItsNameAndEntriesAndCopiesDeeply) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    StoreMap(3, "Kit", {Entry(2, 3, 207), Entry(0x1004, -1, 192)});
    EXPECT_EQ(CountOtherIncis(OtherTag::PercussionNote, 3), 4) << "two incidents per entry";
    PercussionMap map;
    map.Load(3);
    ASSERT_EQ(map.GetEntryCount(), 2);
    EXPECT_TRUE(map.GetName() == ScvUString("Kit"));
    PercussionNoteInfo found;
    // The whole number is matched, variant included: 0x1004 is variant 1 of type 4.
    ASSERT_TRUE(map.FindEntryByType(0x1004, found));
    EXPECT_EQ(found.staffPosition, -1);
    EXPECT_EQ(found.noteheads[3], 192u);
    EXPECT_FALSE(map.GetEntry(2, found));

    PercussionMap copy = map;
    copy.SetName(ScvUString("Other"));
    EXPECT_TRUE(copy == map) << "names take no part";
    // Saved under 5, which leaves 4 unused for the walk further down to pass over.
    copy.Save(5);
    PercussionMap again;
    again.Load(5);
    EXPECT_TRUE(again == map);
    EXPECT_TRUE(again.GetName() == ScvUString("Other"));
    // The lowest unused number is taken, not the one after the last: with 3 and 5 in use that is
    // 1.
    EXPECT_EQ(GetFreePercussionMapNumber(), 1);
    int16_t next = 3;
    ASSERT_TRUE(GetNextPercussionMapId(next));
    EXPECT_EQ(next, 5);
    EXPECT_FALSE(GetNextPercussionMapId(next));

    PercussionMap missing;
    // Loading a map that doesn't exist gives one without entries.
    missing.Load(9);
    EXPECT_EQ(missing.GetEntryCount(), 0);
    EXPECT_FALSE(SavePercussionEntry(3, 0x8000, Entry(1, 1))) << "an index with bit 15 set is never saved";
}

// Deleting map 2 of maps 1, 2, 3 moves map 3 into its place with its staves; the staves of the deleted map lose
// their reference instead of coming to name map 3's entries.
// The entries of every map are stepped through in (map, entry) order, both ways; a map without entries is passed.
TEST_F(PercussionMapsTest, EntriesAreSteppedThroughOverAllMaps) {
    StoreMap(1, "One", {Entry(1, 0), Entry(2, 1)});
    StoreMap(2, "Empty", {});
    StoreMap(3, "Three", {Entry(3, 2)});
    std::vector<std::pair<int16_t, int>> forward, backward;
    // The first entry is given by hand, since the step function moves to the next one and doesn't
    // report where it starts.
    int16_t id = 1;
    int index = 0;
    forward.push_back({id, index});
    while (NextPercussionEntry(id, index))
        forward.push_back({id, index});
    EXPECT_EQ(forward, (std::vector<std::pair<int16_t, int>>{{1, 0}, {1, 1}, {3, 0}}));
    // The step that failed at the end left map 3, entry 0 in place, so the same two variables can
    // start the way back.
    backward.push_back({id, index});
    while (PreviousPercussionEntry(id, index))
        backward.push_back({id, index});
    EXPECT_EQ(backward, (std::vector<std::pair<int16_t, int>>{{3, 0}, {1, 1}, {1, 0}}));
}

// A name of an older document is 8-bit text in the same record; the conversion makes it UTF-16.
TEST_F(PercussionMapsTest, AnEightBitNameIsReadAndConvertedToUnicode) {
    ScvString name;
    // Without a record the 8-bit read fails.
    EXPECT_FALSE(LoadPercussionMapName8(4, name));
    ASSERT_TRUE(SavePercussionMapName8(4, ScvString("Drum Set")));
    ASSERT_TRUE(LoadPercussionMapName8(4, name));
    EXPECT_STREQ(name.GetText(), "Drum Set");
    // The record is rewritten under the same map number, so the UTF-16 read below finds it.
    ConvertPercussionMapNamesToUnicode();
    ScvUString wide;
    ASSERT_TRUE(LoadPercussionMapName(4, wide));
    EXPECT_TRUE(wide == ScvUString("Drum Set"));
}

TEST_F(PercussionMapsTest, DeletingAMapShiftsTheLaterOnesAndClearsItsOwnReferences) {
    ScoreBuilder b;
    b.Measures(1).Staff(1).Staff(2).Staff(3);
    StoreMap(1, "One", {Entry(1, 1)});
    StoreMap(2, "Two", {Entry(2, 2)});
    StoreMap(3, "Three", {Entry(3, 3)});
    // One reference below the deleted map, one to it and one above it. The last belongs to a staff
    // style, to show that styles are adjusted as staves are.
    ASSERT_TRUE(SaveDrumStaffRec(false, 1, {1, {}}));
    ASSERT_TRUE(SaveDrumStaffRec(false, 2, {2, {}}));
    ASSERT_TRUE(SaveDrumStaffRec(true, 7, {3, {}}));
    EXPECT_TRUE(IsPercussionMapUsed(2));

    // Map 3 becomes map 2, and its number is free afterwards. Reference 1 stays, 2 becomes 0 and 3
    // becomes 2.
    DeletePercussionMapAndShift(2);
    EXPECT_FALSE(PercussionMapExists(3));
    PercussionMap moved;
    moved.Load(2);
    EXPECT_TRUE(moved.GetName() == ScvUString("Three"));
    ASSERT_EQ(moved.GetEntryCount(), 1);
    EXPECT_EQ(GetDrumStaffMapId(false, 1), 1);
    EXPECT_EQ(GetDrumStaffMapId(false, 2), 0);
    EXPECT_EQ(GetDrumStaffMapId(true, 7), 2);
}

TEST_F(PercussionMapsTest, TheCurrentMapIsOrderedByPositionAndReadOnceForTheSameStaffRecord) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    // Stored out of order and with two entries at position 8, so both the falling order and the
    // treatment of equals can be seen.
    StoreMap(1, "Kit", {Entry(10, 4), Entry(11, 8), Entry(12, 8), Entry(13, 2)});
    PercussionStaff(1, 1);
    SelectPercussionMap(StaffSpec(1));
    EXPECT_TRUE(GetPercussionMapMode());
    EXPECT_EQ(GetCurrentPercussionStaff(), 1);
    EXPECT_EQ(CachedPositions(), (std::vector<int16_t>{8, 8, 4, 2}));
    PercussionNoteInfo first;
    ASSERT_TRUE(GetCurrentPercEntry(0, first));
    EXPECT_EQ(first.noteType, 11) << "equal positions keep the map's order";

    // A change under the same map id and record shows only after the cache is invalidated.
    ASSERT_GE(AppendPercussionEntry(1, Entry(14, 0)), 0);
    // The staff record and map id are the same as before, so the cached four entries are kept
    // although the stored map now has five.
    SelectPercussionMap(StaffSpec(1));
    EXPECT_EQ(GetCurrentPercussionEntryCount(), 4);
    // Whoever edits the entries of a map has to do this, or drawing goes on with the old ones.
    InvalidateCurrentPercussionMap();
    SelectPercussionMap(StaffSpec(1));
    EXPECT_EQ(GetCurrentPercussionEntryCount(), 5);

    // Selecting this spec ends the mode, and the current staff goes to -1, meaning none.
    SelectPercussionMap(StaffSpec::OfKind(2));
    EXPECT_FALSE(GetPercussionMapMode());
    EXPECT_EQ(GetCurrentPercussionStaff(), -1);
}

TEST_F(PercussionMapsTest, LookupsInTheCurrentMap) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    StoreMap(1, "Kit", {Entry(20, 2, 192), Entry(21, 6, 207)});
    PercussionStaff(1, 1);
    SelectPercussionMap(StaffSpec(1));

    // The map has positions 2 and 6. Upwards from 4 the nearest is 6; from 7 nothing lies above,
    // so the highest, 6, is kept, or with wrap the lowest, 2, is taken. Downwards works the same
    // way: from 1 it is 2, or 6 with wrap.
    struct Nearest {
        int16_t position, direction;
        bool wrap;
        int16_t found;
    } nearest[] = {{4, 1, false, 6},  {7, 1, false, 6},  {7, 1, true, 2},
                   {1, -1, false, 2}, {5, -1, false, 2}, {1, -1, true, 6}};
    for (const Nearest& c : nearest)
        EXPECT_EQ(FindNearestPercPosition(c.position, c.direction, c.wrap), c.found)
            << c.position << " " << c.direction << " " << c.wrap;

    EXPECT_EQ(GetPercNotehead(20, 1024), 192u);
    // Type 99 isn't in the map, so the document's own notehead for the duration is used instead.
    EXPECT_EQ(GetPercNotehead(99, 3072), uint32_t(GetMusicCharacters()[symHalfHead])) << "the document's half head";
    EXPECT_EQ(GetPercussionNoteTypeAtPosition(6), 21);
    // 0 means that no entry lies at this position.
    EXPECT_EQ(GetPercussionNoteTypeAtPosition(5), 0);
    // Type 21 is the only one at position 6, so a step of 2 with wrap comes round to it again.
    // Without wrap the step leaves the list and gives 0.
    EXPECT_EQ(StepPercNoteTypeAtPosition(6, 21, 2, true), 21) << "forward round the end back to itself";
    EXPECT_EQ(StepPercNoteTypeAtPosition(6, 21, 2, false), 0);
    int16_t low = 0, high = 0;
    GetPercPositionRange(low, high);
    EXPECT_EQ(low, 2);
    EXPECT_EQ(high, 6);

    // Bands over [0, 100]: the first half names the highest entry.
    EXPECT_EQ(GetPercNoteTypeInBand(10, 0, 100), 21);
    EXPECT_EQ(GetPercNoteTypeInBand(90, 0, 100), 20);
    EXPECT_EQ(GetPercNoteTypeInBand(-40, 0, 100), 21) << "a value below the range is the first band";
    // With a range of 1 and two entries, a band width in whole numbers would be 0 and couldn't be
    // divided by.
    EXPECT_EQ(GetPercNoteTypeInBand(1, 0, 1), 20) << "a range narrower than the entries divides by no zero";
}

// The arrow keys move a percussion note through the map: the types of one position in turn, then the nearest
// position that holds a type.
TEST_F(PercussionMapsTest, ANoteMovesThroughTheTypesOfItsPositionAndThenToTheNearestPosition) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    // Two types share position 6, which gives the arrow something to step through before it has to
    // leave the position.
    StoreMap(1, "Kit", {Entry(20, 2), Entry(21, 6), Entry(22, 6)});
    PercussionStaff(1, 1);
    SelectPercussionMap(StaffSpec(1));
    // The first five fields and last go in; the fields ending in After are what the call leaves in
    // its three reference arguments.
    struct Move {
        int direction;
        bool wrap;
        int16_t position;
        // On an inverted staff the map is searched at 10 minus the written position, so 4 is
        // looked up as 6.
        bool inverted;
        uint16_t type;
        int last;
        // When the position changes, P - N is added to it, where P is the position looked up and N
        // the one found. From 4 with 6 found that is -2 and gives 2. Inverted, 4 is looked up as
        // 6, finds 2 and gives 4 + 4 = 8. From 7 with wrap the lowest is 2, so 7 + 5 = 12.
        int16_t positionAfter;
        uint16_t typeAfter;
        int lastAfter;
    } moves[] = {
        {0, false, 6, false, 0, 0, 6, 21, 0},   // the first type at the position
        {0, false, 6, false, 22, 0, 6, 22, 0},  // a type at its own position is kept
        {1, false, 6, false, 21, 0, 6, 22, 0},  // up: the next type of the position
        {-1, false, 6, false, 22, 1, 6, 21, 1}, // reversed: back through the position's types
        {1, false, 4, false, 0, 0, 2, 21, 1},   // no type here: the nearest position above, by P - N
        {0, false, 4, true, 0, 0, 4, 21, 0},    // inverted: 10 - 4 = 6 holds a type
        {-1, false, 4, true, 0, 0, 8, 20, -1},  // no type to step from: the nearest position below 6, by P - N
        {1, true, 7, false, 0, 0, 12, 20, 1},   // above the highest with wrap: the lowest
    };
    for (const Move& m : moves) {
        // The call changes position, type and last through references, so it works on copies and
        // the table keeps its input.
        int16_t position = m.position;
        uint16_t type = m.type;
        int last = m.last;
        EXPECT_TRUE(MovePercussionNote(m.direction, m.wrap, position, m.inverted, type, last));
        EXPECT_EQ(position, m.positionAfter) << m.direction << " " << m.position;
        EXPECT_EQ(type, m.typeAfter) << m.direction << " " << m.position;
        EXPECT_EQ(last, m.lastAfter) << m.direction << " " << m.position;
    }
    // The staff changes to another map below, and the cached one is dropped before it is selected
    // again.
    InvalidateCurrentPercussionMap();
    StoreMap(2, "Empty", {});
    PercussionStaff(1, 2);
    SelectPercussionMap(StaffSpec(1));
    int16_t position = 4;
    uint16_t type = 21;
    int last = 0;
    // With no entries there is nowhere to go: the call fails and clears the type, so the old 21
    // isn't left standing.
    EXPECT_FALSE(MovePercussionNote(1, false, position, false, type, last));
    EXPECT_EQ(type, 0);
}

TEST_F(PercussionMapsTest, AUnisonPairOnAStepHasItsFirstNoteMovedAfterTheOther) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    // The step is the tone code without its low four bits, so the notes lie on steps 2, 3, 3 and
    // 5.
    StoreLayer(1, 1, 0, {Note(QUARTER, {0x20, 0x30, 0x30, 0x50})});
    TGRAF graph = LoadedLayer(1, 1, 0);
    TENTRY& e = graph.entries[0];
    int index = -1;
    EXPECT_TRUE(FindUnisonPairAtStep(3, e, index));
    // The index is that of the first note of the pair.
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(FindUnisonPairAtStep(2, e, index)) << "one note on the step";
    EXPECT_FALSE(FindUnisonPairAtStep(4, e, index)) << "no note on the step";
    // Both notes of the pair have the same tone code, so only the note id can show that they
    // changed places.
    const uint32_t firstId = e.notes[1].GetNoteID();
    ReorderUnisonPair(3, e);
    ASSERT_EQ(e.NoteCount(), 4);
    std::vector<int16_t> steps;
    for (int n = 0; n < e.NoteCount(); ++n)
        steps.push_back(int16_t(e.notes[n].GetToneCode() >> 4));
    EXPECT_EQ(steps, (std::vector<int16_t>{2, 3, 3, 5}));
    EXPECT_NE(e.notes[1].GetNoteID(), firstId) << "the pair's first note comes second";
}

// In percussion-map mode a note reads the position its note code's type has in the current map.
TEST_F(PercussionMapsTest, ANoteWithANoteCodeReadsItsMapPosition) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    StoreMap(1, "Kit", {Entry(20, 9)});
    PercussionStaff(1, 1);
    b.Layer(1, 1, 0, {Note(WHOLE, {16}, EntryFlag::NoteDetails)});
    TGRAF frame;
    frame.LoadFrame(1, 1, 0, false, nullptr, false, false, nullptr);
    const TENTRY& e = *frame.GetEntry(0);
    NoteCodeRec code;
    code.noteType = 20;
    // The code is saved by entry number and note id, the two values that the decoding has at hand
    // to find it again.
    ASSERT_GE(code.SaveForNote(e.entnum, int16_t(e.notes[0].GetNoteID())), 0);

    // No map is selected yet, so the code is read as an ordinary pitch: 16 is step 1 without an
    // alteration.
    EXPECT_EQ(e.notes[0].DecodeToneCode(e.entnum, nullptr), 1);
    // Takes the place of playback from here to the end of the test. It has no route, so the
    // packing below stays with map positions.
    const LayerRoutes noRoute;
    SelectPercussionMap(StaffSpec(1));
    // Any value but 0 would do: it shows that the call writes the alteration, which a map position
    // doesn't have.
    int alteration = 5;
    EXPECT_EQ(e.notes[0].DecodeToneCode(e.entnum, &alteration), 9);
    EXPECT_EQ(alteration, 0);
    // Packing through the map: the type at a position, or a type's own position.
    uint16_t type = 0;
    // With type 0 the entry at position 9 is looked up and its type, 20, handed back. The result
    // is the position in the upper bits, 9 * 16 = 144.
    EXPECT_EQ(NoteRec::PackToneCode(9, 0, true, &type), 9 << 4);
    EXPECT_EQ(type, 20);
    // A type that is already known wins: position 3 and alteration 1 are ignored, and the note
    // gets the position of type 20.
    uint16_t cached = 20;
    EXPECT_EQ(NoteRec::PackToneCode(3, 1, true, &cached), 9 << 4);
}

// With a route, a packed percussion note holds the pitch of the key its note type plays: the map of the route's
// port, or without one the map of the sound that plays the layer; spelled in C major (sharps).
TEST_F(PercussionMapsTest, APackedNoteTakesThePitchOfTheKeyItsTypePlaysThroughTheLayersRoute) {
    ScoreBuilder b;
    b.Measures(1).Staff(2);
    StoreMap(1, "Kit", {Entry(20, 9), Entry(21, 5)});
    PercussionStaff(2, 1);
    PercMidiMap kit, other;
    kit.AddNote({20, 38, u""});
    kit.AddNote({21, 39, u""});
    other.AddNote({20, 61, u""});
    // Replaces the whole table, so kit is index 0 and other is index 1.
    PercMidiMapTable() = {kit, other};
    // Reference 4 of the document now leads to kit.
    IndexPercMidiMapRef(4, 0);
    SetCurrentLayer(2);
    LayerRoutes routes;
    SelectPercussionMap(StaffSpec(2));

    // The tone code is the number of steps from middle C times 16, plus the alteration. Key 38
    // lies two octaves below middle C and one step up, so -14 + 1 = -13; key 39 is the same step
    // with alteration 1.
    struct Case {
        const char* what;
        // A port has 16 channels, so 9 reads slot 0 and 25 slot 1. Slot 1 is empty in each case,
        // so channel 25 falls back to the map of the sound, although slot 0 has a map.
        int16_t channel;
        int32_t portMap, mapReference;
        uint16_t type;
        int16_t tone;
    } cases[] = {
        {"the sound's map: key 38 is D two octaves below middle C", 9, kPercInputMapNone, 4, 20, -13 << 4},
        {"key 39 is D sharp", 9, kPercInputMapNone, 4, 21, (-13 << 4) | 1},
        {"the port's own map: key 61 is C sharp", 9, 1, 4, 20, 1},
        {"a port of the second slot reads that slot", 25, 1, 4, 20, (-13 << 4)},
        {"a layer without a route keeps the map position", -1, kPercInputMapNone, 4, 20, 9 << 4},
        {"a route whose sound has no map reference", 9, kPercInputMapNone, -1, 20, 9 << 4},
        {"a map without the type", 9, 1, 4, 21, 5 << 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        routes.channel = c.channel;
        routes.mapReference = c.mapReference;
        SetInputPercMap(0, c.portMap);
        SetInputPercMap(1, kPercInputMapNone);
        uint16_t type = c.type;
        // The position passed in is 0 and plays no part, because the type is known. Where no key
        // can be found, the position of the type in the current map is the result.
        EXPECT_EQ(NoteRec::PackToneCode(0, 0, true, &type), c.tone);
        EXPECT_TRUE(GetPercussionMapMode()) << "the mode is back on";
    }
    ASSERT_FALSE(routes.asked.empty());
    // The last question came from the map's staff 2, in measure 1, for layer 2 as set above.
    EXPECT_EQ(routes.asked.back(), (std::array<int16_t, 3>{2, 1, 2})) << "the current layer of the map's staff";
}

TEST_F(PercussionMapsTest, MidiKeysAreSpelledInCMajorWithTheModeOff) {
    // The mode is switched on first, because a tone code would then be read as a map position; the
    // conversion has to work without it and restore it.
    SetPercussionMapMode(true);
    struct Case {
        int key, displacement, alteration;
    } cases[] = {{60, 0, 0}, {61, 0, 1}, {63, 1, 1}, {70, 5, 1}, {59, -1, 0}, {0, -35, 0}, {127, 39, 0}};
    for (const Case& c : cases) {
        // Starts at 9, so that an alteration of 0 has to come from the call.
        int alteration = 9;
        EXPECT_EQ(MidiKeyToCMajorToneCode(c.key, &alteration), c.displacement) << c.key;
        EXPECT_EQ(alteration, c.alteration) << c.key;
    }
    EXPECT_TRUE(GetPercussionMapMode());
}

TEST_F(PercussionMapsTest, NotesTakeTheirPitchFromMidiKeysHeldToTheKeyRange) {
    SetPercussionMapMode(true);
    const KeySigInfo& cMajor = GetCMajorKeySigInfo();
    // Turns the note back into a key, so the tests compare what sounds and not how the note is
    // spelled.
    const auto keyOf = [&](const NoteRec& note) { return cMajor.NoteToMidi(note, NotePitchContext(), 0, 0); };
    // Keys outside 0 to 127 are held to the nearest end: -3 becomes 0 and 200 becomes 127.
    struct Case {
        int key, sounding;
    } cases[] = {{61, 61}, {0, 0}, {-3, 0}, {127, 127}, {200, 127}};
    for (const Case& c : cases) {
        NoteRec note;
        SetNoteFromMidiKey(c.key, note);
        EXPECT_EQ(keyOf(note), c.sounding) << c.key;
    }
    // The sum is held to the range as well: 2 - 5 gives 0, and 125 + 7 = 132 gives 127.
    struct Move {
        int from, semitones, to;
    } moves[] = {{62, 0, 62}, {62, 3, 65}, {2, -5, 0}, {125, 7, 127}};
    for (const Move& m : moves) {
        NoteRec note;
        SetNoteFromMidiKey(m.from, note);
        TransposeNoteByMidiKeys(m.semitones, note, cMajor, NotePitchContext(), 0);
        EXPECT_EQ(keyOf(note), m.to) << m.from << " by " << m.semitones;
    }
    EXPECT_TRUE(GetPercussionMapMode()) << "the mode comes back";
}

TEST_F(PercussionMapsTest, NoteCodesAreKeptByNoteId) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    // No entry with this number is built; codes are stored by number and don't need the entry
    // itself.
    constexpr int32_t kEntry = 77;
    NoteCodeRec code;
    code.noteType = 5;
    EXPECT_EQ(code.SaveForNote(kEntry, 3), 0) << "a note without a code gets a new incident";
    code.noteType = 6;
    EXPECT_EQ(code.SaveForNote(kEntry, 3), 0) << "saving again overwrites it";
    // Incidents follow the order of saving and not the note id, so note 3 has incident 0 and note
    // 1 has incident 1.
    EXPECT_EQ(code.SaveForNote(kEntry, 1), 1);
    // This constructor loads the code of the note right away.
    EXPECT_EQ(NoteCodeRec(kEntry, 3).noteType, 6);
    EXPECT_TRUE(NoteHasCode(kEntry, 1));
    EXPECT_FALSE(NoteHasCode(kEntry, 2));
    std::vector<int> indices;
    for (int index = -1; NextNoteCodeIndex(kEntry, index);)
        indices.push_back(index);
    EXPECT_EQ(indices, (std::vector<int>{0, 1}));
    EXPECT_TRUE(DeleteNoteCodeOfNote(kEntry, 3));
    // Note 1 moved down an incident when the code of note 3 went, but it is still found because
    // the search goes by note id.
    EXPECT_EQ(NoteCodeRec(kEntry, 1).noteType, 6);
    DeleteNoteCodes(kEntry);
    EXPECT_FALSE(HasNoteCodes(kEntry));
}

// A library packet of an older file: its 8-bit noteheads become the music font's characters; the oldest form takes
// the note type of its MIDI key in the default map, a further variant of it for a second key of that type, and an
// equal entry only once.
TEST_F(PercussionMapsTest, OlderLibraryPacketsBecomeMapsOfCurrentEntries) {
    // The 8-bit characters mean something only in a particular font, so the expected values are
    // made with the same font that the conversion uses.
    const int16_t font = MENSORFONT::OfKind(kOlderLibraryNoteheadFontKind).font;
    DRUMMAPLIB older;
    older.olderEntries.push_back({35, -4, {0xCF, 0xCF, 0xCF, 0}});
    const PercussionMap fromOlder = MapOfDrumMapPacket(older);
    PercussionNoteInfo entry;
    ASSERT_TRUE(fromOlder.GetEntry(0, entry));
    // In this form the first number already is a note type and is taken over as it stands.
    EXPECT_EQ(entry.noteType, 35);
    EXPECT_EQ(entry.staffPosition, -4);
    EXPECT_EQ(entry.noteheads[0], FontCharToUnicode(0xCF, font));
    EXPECT_EQ(entry.noteheads[3], 0u) << "no notehead stays none";

    DRUMMAPLIB oldest;
    // The first number here is a MIDI key, followed by the staff position and two noteheads. The
    // first two entries are equal, the third differs only in position, and the fourth has a key
    // outside the MIDI range.
    oldest.oldestEntries.push_back({38, 2, 0xCF, 0x93});
    oldest.oldestEntries.push_back({38, 2, 0xCF, 0x93});
    oldest.oldestEntries.push_back({38, 4, 0xCF, 0x93});
    oldest.oldestEntries.push_back({200, 0, 0xCF, 0xCF});
    const PercussionMap fromOldest = MapOfDrumMapPacket(oldest);
    ASSERT_EQ(fromOldest.GetEntryCount(), 3) << "the equal second entry is not added";
    // Reference 0 is the default map, the one that the conversion goes by.
    const uint16_t snare = GetNoteTypeOfKeyForRef(0, 38);
    ASSERT_TRUE(fromOldest.GetEntry(0, entry));
    EXPECT_EQ(entry.noteType, snare);
    EXPECT_EQ(entry.noteheads[0], FontCharToUnicode(0xCF, font));
    EXPECT_EQ(entry.noteheads[1], FontCharToUnicode(0x93, font));
    // Only two noteheads were stored for four places: the first goes to place 0, and the second is
    // found at both 1 and 3.
    EXPECT_EQ(entry.noteheads[3], FontCharToUnicode(0x93, font));
    ASSERT_TRUE(fromOldest.GetEntry(1, entry));
    EXPECT_EQ(entry.noteType, snare + 0x1000) << "the other staff position takes the type's next variant";
    ASSERT_TRUE(fromOldest.GetEntry(2, entry));
    EXPECT_EQ(entry.noteType, 0xFFF) << "a key past 127 has no type of its own";
}

} // namespace
