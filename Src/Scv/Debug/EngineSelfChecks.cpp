// The self-check cases of the engine's own rules that the self-check run carries beside those of the subsystems:
// entry flag resets and legal durations, the entry-detail walk and the staff lists, the play list, page layout
// space and system heights, the set-up of a page-layout handle, the slots of a staff group, and the bounded string
// copy.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Notation/PageDraw.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Play/ScvPlayList.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

#include <cstring>

namespace {

// Typed as MDUR* to fit the optional result of legaldur. CHECK_PLAIN_VALUE also spells the name
// out in its report texts, so a rename has to reach those strings too.
constexpr MDUR* NULLP = nullptr; // the suggestion not asked for

} // namespace

// All calls work on the same pent, so each check builds on the state left by the one before. The
// rule under test: Grace is taken from the source, cleared or set to match it, while Voice2 stays
// as pent had it.
SCV_TEST(ResetEntryFlags, Scorvo) {
    TENTRY pent;
    TENTRY source;
    pent.ef |= EntryFlag::Grace;
    ResetEntryFlags(pent, source);
    CHECK(!pent.IsGrace());
    pent.ef |= EntryFlag::Voice2;
    ResetEntryFlags(pent, source);
    CHECK(pent.IsVoice2());
    pent.ef &= ~EntryFlag::Voice2;
    ResetEntryFlags(pent, source);
    CHECK(!pent.IsVoice2());
    // Both bits are set in the source for one call, yet only Grace may come through: StemUp must
    // not leak into pent.
    source.ef |= EntryFlag::Grace | EntryFlag::StemUp;
    ResetEntryFlags(pent, source);
    CHECK(pent.IsGrace());
    CHECK(!(pent.ef & EntryFlag::StemUp));
}

// Checks that a value is legal with the third argument true and also with it false. It relies on
// result_ and name being in scope, so it works only inside a test body. It expands to two
// statements, the second without its semicolon, so it must not be the unbraced body of an if. The
// #value text makes a failure read, for instance, legaldur( WHOLE, NULLP, true ) == true.
#define CHECK_PLAIN_VALUE(value)                                                                                       \
    CheckCondition(result_, legaldur(value, NULLP, true) == true, "legaldur( " #value ", NULLP, true ) == true", name, \
                   __FILE__, __LINE__);                                                                                \
    CheckCondition(result_, legaldur(value, NULLP, false) == true, "legaldur( " #value ", NULLP, false ) == true",     \
                   name, __FILE__, __LINE__)

// The third argument decides whether dotted values count as legal. A rejected value still yields a
// suggestion, the largest legal value below it: a quarter plus an eighth passes with dots allowed,
// and without them fails and suggests the plain quarter.
SCV_TEST(legaldur, Scorvo) {
    CHECK(legaldur(MAX_LEGAL_DUR, NULLP, true) == true);
    CHECK(legaldur(BREVE, NULLP, true) == true);
    CHECK_PLAIN_VALUE(DWHOLE);
    CHECK_PLAIN_VALUE(WHOLE);
    CHECK_PLAIN_VALUE(HALF);
    CHECK_PLAIN_VALUE(QUARTER);
    CHECK_PLAIN_VALUE(EIGHTH);
    CHECK_PLAIN_VALUE(SIXTEENTH);
    CHECK_PLAIN_VALUE(THIRTYSECOND);
    CHECK_PLAIN_VALUE(SIXTYFOURTH);
    CHECK_PLAIN_VALUE(ONETWENTYEIGHTH);
    CHECK_PLAIN_VALUE(TWOFIFTYSIXTH);
    CHECK_PLAIN_VALUE(FIVETWELFTH);
    CHECK_PLAIN_VALUE(TENTWENTYFOURTH);
    CHECK_PLAIN_VALUE(TWENTYFORTYEIGHTH);
    CHECK_PLAIN_VALUE(FORTYNINETYSIXTH);
    // Not reset between the calls. Each expected value differs from the one before it, so a call
    // that wrote nothing would fail its check.
    MDUR shouldbe = 0;
    CHECK(legaldur(QUARTER + EIGHTH, &shouldbe, true) == true);
    CHECK(shouldbe == QUARTER + EIGHTH);
    CHECK(legaldur(QUARTER + EIGHTH, &shouldbe, false) == false);
    CHECK(shouldbe == QUARTER);
    CHECK(legaldur(EIGHTH + SIXTEENTH, &shouldbe, true) == true);
    CHECK(shouldbe == EIGHTH + SIXTEENTH);
    CHECK(legaldur(EIGHTH + SIXTEENTH, &shouldbe, false) == false);
    CHECK(shouldbe == EIGHTH);
    // Two dots are legal as well: quarter, eighth and sixteenth together make a double-dotted
    // quarter, and without dots the suggestion falls back to the quarter.
    CHECK(legaldur(QUARTER + EIGHTH + SIXTEENTH, &shouldbe, true) == true);
    CHECK(shouldbe == QUARTER + EIGHTH + SIXTEENTH);
    CHECK(legaldur(QUARTER + EIGHTH + SIXTEENTH, &shouldbe, false) == false);
    CHECK(shouldbe == QUARTER);
    // The thirty-second skips the sixteenth that a second dot would add, so the sum is illegal
    // even with dots; the suggestion keeps the part that is legal, the quarter with one dot.
    CHECK(legaldur(QUARTER + EIGHTH + THIRTYSECOND, &shouldbe, true) == false);
    CHECK(shouldbe == QUARTER + EIGHTH);
    CHECK(legaldur(QUARTER + EIGHTH + THIRTYSECOND, &shouldbe, false) == false);
    CHECK(shouldbe == QUARTER);
    // A first dot on a quarter adds an eighth, not a sixteenth, so this sum fails both ways. No
    // suggestion is asked for, which shows that the pointer may be null on a rejection too.
    CHECK(legaldur(QUARTER + SIXTEENTH, NULLP, true) == false);
    CHECK(legaldur(QUARTER + SIXTEENTH, NULLP, false) == false);
}

#undef CHECK_PLAIN_VALUE

// Walks the details of one entry in a document slot made for the case. An entry number is split
// over the key, high half in cmper1 and low half in cmper2, so entry 2 is the pair 0, 2.
SCV_TEST(SweepEntryDetails, Scorvo) {
    constexpr int16_t kTag = 1009;
    UndoRecordingScope notRecorded(-1);
    // Read before the new slot is created, because this is the document that is made current again
    // at the end.
    const int16_t previous = GetCurrentDocumentNumber();
    const int16_t document = CreateDocumentSlot();
    // The check repeats the condition of the branch, so it is sure to record a failure; the early
    // return then leaves no slot to close.
    if (document <= 0) {
        CHECK(document > 0);
        return;
    }
    // The numbers are chosen to expose mixed-up halves: 0x20000 has high half 2 and low half 0,
    // the mirror image of entry 2. Each entry gets two records, which become incidences 0 and 1.
    for (int32_t entry : {1, 2, 3, 0x10000, 0x20000, 0x30000}) {
        AppendEntryDetailInci(kTag, entry, nullptr);
        AppendEntryDetailInci(kTag, entry, nullptr);
    }
    // Incidence -1 stands before the first record, so the first step lands on 0 and the second on
    // 1. The walk advances the key in place, which is why the same key goes into every call.
    eDetailKey key(kTag, 0, 2, GetCurrentPartId(), -1);
    bool found = NextEntryDetailInciOf(key, kTag, 2);
    CHECK(found == true);
    CHECK(key.cmper1 == 0);
    CHECK(key.cmper2 == 2);
    CHECK(key.inci == 0);
    found = NextEntryDetailInciOf(key, kTag, 2);
    CHECK(found == true);
    CHECK(key.cmper1 == 0);
    CHECK(key.cmper2 == 2);
    CHECK(key.inci == 1);
    // Entry 3 has records too, but the walk must end with the last record of entry 2 and not run
    // on into them.
    found = NextEntryDetailInciOf(key, kTag, 2);
    CHECK(found == false);
    // The previous document becomes current before the slot is closed, so the document being
    // closed is no longer the current one.
    SetCurrentDocument(previous);
    CloseDocumentRecord(document);
}

namespace {

// Saves a list of the kind with nothing added to it. The number that Save returns is the only way
// for the caller to find and delete the list afterwards.
int NewShowStaffList(int kind) {
    ShowStaffList list(kind);
    return list.Save(0);
}

} // namespace

// Takes two kinds of list through the same round: saved, found, deleted, no longer found. The kind
// goes into every call along with the number.
SCV_TEST(StaffListCreateDelete, Scorvo) {
    const int pre2k9ListNum = NewShowStaffList(SL_TYPE_REPEAT_PRE2K9);
    CHECK(ShowStaffList::ExistShowStaffList(SL_TYPE_REPEAT_PRE2K9, pre2k9ListNum));
    ShowStaffList::DeleteShowStaffList(SL_TYPE_REPEAT_PRE2K9, pre2k9ListNum);
    CHECK(!ShowStaffList::ExistShowStaffList(SL_TYPE_REPEAT_PRE2K9, pre2k9ListNum));
    const int catListNum = NewShowStaffList(SL_TYPE_CATEGORY);
    CHECK(ShowStaffList::ExistShowStaffList(SL_TYPE_CATEGORY, catListNum));
    ShowStaffList::DeleteShowStaffList(SL_TYPE_CATEGORY, catListNum);
    CHECK(!ShowStaffList::ExistShowStaffList(SL_TYPE_CATEGORY, catListNum));
}

namespace {

// Starts from the packet of a fresh ScvPlayback, so the fields not set here hold the same defaults
// in the packets that are added and in those used for matching.
PLAYPACKET PlayEvent(int32_t time, uint8_t kind, int16_t data, uint16_t flags) {
    PLAYPACKET packet = ScvPlayback().packet;
    packet.time = time;
    packet.kind = kind;
    packet.value1 = data;
    packet.flags = flags;
    return packet;
}

} // namespace

// Works on the global play list, so it is emptied before the case and again after it. The list is
// keyed by time and then by a sequence number that orders the events of one time.
SCV_TEST(PlayList, Scorvo) {
    ScvPlayList& list = GlobalPlayList();
    list.Clear();
    // The append flag picks the end of its time at which an event goes in. At 150 the four events
    // arrive as append, not, append, not and get the sequences 0, -1, 1 and -2. The first event of
    // a time gets 0 either way, as the one at 400 shows.
    const struct {
        int32_t time;
        uint8_t kind;
        int16_t data;
        uint16_t flags;
        bool append;
    } events[] = {{100, 0x90, 64, 0x8000, true}, {200, 0x80, 32, 0x8000, true}, {200, 0x90, 64, 0x8000, true},
                  {150, 0x90, 32, 0x8000, true}, {150, 5, 0, 0, false},         {400, 5, 0, 0, false},
                  {150, 0x90, 64, 0x8000, true}, {150, 5, 0, 0, false}};
    for (const auto& e : events)
        list.Add(PlayEvent(e.time, e.kind, e.data, e.flags), e.append);
    // Eight keys for eight events, in playing order: events that share a time are all kept, none
    // replaces another.
    const struct {
        int32_t time;
        int16_t sequence;
    } expected[] = {{100, 0}, {150, -2}, {150, -1}, {150, 0}, {150, 1}, {200, 0}, {200, 1}, {400, 0}};
    ScvPlayList::Iterator at;
    ScvPlayback record;
    bool retval = list.GetFirst(at, record);
    for (const auto& e : expected) {
        // Checked before the iterator is used; the break keeps a list that ends early from being
        // read past its end.
        CHECK(retval);
        if (!retval)
            break;
        LONGS_EQUAL(e.time, at->first.first);
        LONGS_EQUAL(e.sequence, at->first.second);
        LONGS_EQUAL(at->first.first, record.packet.time);
        retval = list.GetNext(at, record);
    }
    CHECK(!retval);
    // The first packet takes out the only 0x80 event at 200. What is left at that time is the 0x90
    // event with 64, which the second packet must not match.
    retval = list.RemoveMatching(PlayEvent(200, 0x80, 32, 0x8000));
    CHECK(retval);
    retval = list.RemoveMatching(PlayEvent(200, 0x80, 0, 0x8000));
    CHECK(!retval);
    list.Clear();
}

// Without a handle list, or when no handles can be added, the case ends without a failure, as
// there is nothing to test on.
SCV_TEST(InitPageLayoutHandle, Scorvo) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    // The clean-up removes index first this many times, relying on the later handles moving down
    // into the freed place.
    constexpr int kAdded = 8;
    const int first = list->AddHandles(kAdded);
    if (first < 0)
        return;
    InitPageLayoutHandle(*list->GetHandle(first), 7, 8);
    // Handles hold positions relative to the graphics origin: with originX at 5, the 7 passed in
    // would be stored as 2.
    const GState& g = GetGState();
    LONGS_EQUAL(7 - g.originX, list->GetHandle(first)->x);
    LONGS_EQUAL(8 - g.originY, list->GetHandle(first)->y);
    // The window's handles stay as they were.
    for (int i = 0; i < kAdded; ++i)
        list->RemoveHandle(first);
}

// The top margin is negative and the bottom one positive, and both shrink the page: 200 - 25 - 25
// = 150. At 50 percent the result is 150 * 100 / 50 = 300; scaling the height alone would give 400
// - 50 = 350.
SCV_TEST(GetLayoutSpace, Scorvo) {
    PageSpec page;
    page.height = 200;
    page.margTop = -25;
    page.margBottom = 25;
    page.percent = 100;
    int32_t nLayoutSpace = page.GetLayoutSpace();
    CHECK(nLayoutSpace == 150);
    page.percent = 50;
    nLayoutSpace = page.GetLayoutSpace();
    CHECK(nLayoutSpace == 300);
}

// Builds systems with known margins and no staff distances, so the heights are plain multiples of
// -24.
SCV_TEST(GetTotalSystemHeight, Scorvo) {
    PageSpec thePage;
    thePage.stavestr = 1;
    PageSpec pgNext;
    int16_t system = 0;
    // Systems already stored would add to the sums, so they are deleted first. Starting from 0
    // puts the walk before the first system.
    while (StaffSystemSpec::StepNext(system) && system != 0)
        StaffSystemSpec::Delete(system);
    // With the distance of every staff at 0, only the top and bottom of the systems are left to
    // count.
    IULIST score(0);
    for (int i = 0; i < score.GetSize(); ++i)
        score[i].separ = 0;
    score.Save();
    StaffSystemSpec spec;
    spec.top = -24;
    spec.bottom = -24;
    spec.Save(1);
    int32_t expectedResult = -24;
    CHECK(thePage.GetTotalSystemHeight(&pgNext, false, false) == expectedResult);
    // The last argument brings in the second margin: -24 becomes -48 for one system, and two
    // systems give 4 * -24 = -96.
    expectedResult = -48;
    CHECK(thePage.GetTotalSystemHeight(&pgNext, false, true) == expectedResult);
    spec.Save(2);
    expectedResult = -96;
    CHECK(thePage.GetTotalSystemHeight(&pgNext, false, true) == expectedResult);
    spec.Save(3);
    // With the first flag true the sum stops before the system where the next page starts. Systems
    // 1 and 2 give -96 again; counting system 3 as well would give -144.
    pgNext.stavestr = 3;
    CHECK(thePage.GetTotalSystemHeight(&pgNext, true, true) == expectedResult);
}

// Looks up the same two staves in both orders. The checks ask for slots above 0 even for the staff
// in first place, so 0 is not a valid slot.
SCV_TEST(GetSlots, Scorvo) {
    IULIST list;
    for (int round = 0; round < 2; ++round) {
        // The list outlives the round; without this the second round would still hold the staves
        // of the first.
        list.SetSize(0);
        INSTUSED first, second;
        first.inst = round == 0 ? 1 : 2;
        second.inst = round == 0 ? 2 : 1;
        list.Append(first);
        list.Append(second);
        const int slot1 = list.FindStaff(1, -1);
        const int slot2 = list.FindStaff(2, -1);
        const int startSlot = slot1 < slot2 ? slot1 : slot2;
        const int endSlot = slot1 < slot2 ? slot2 : slot1;
        CHECK(startSlot > 0);
        CHECK(endSlot > 0);
        CHECK(endSlot != startSlot);
    }
}

// The buffers are filled with 0x55 beforehand, so no zero is there by chance to stand in for a
// terminator that the copy should write.
SCV_TEST(Test_estrncpy, Scorvo) {
    // No check: the case fails only when a copy reports an overrun or the program stops.
    char narrow[20];
    std::memset(narrow, 0x55, sizeof narrow);
    const ScvString hello("hello");
    estrncpy(narrow, sizeof narrow, hello.GetText(), static_cast<size_t>(hello.GetLength()));
    WCHAR wide[20];
    std::memset(wide, 0x55, sizeof wide);
    const ScvUString helloWide(u"hello");
    // The size counts characters, not bytes: sizeof wide would be 40 and would promise twice the
    // room there is.
    estrncpy(wide, 20, helloWide.GetText(), static_cast<size_t>(helloWide.GetStrLength()));
}

// Registered with an empty body: it always passes.
SCV_TEST(UniCharTypesTest, Scorvo) {}
