/*
 * Checks the message boxes, file questions, memory figures and window centring of kvDialogs
 * without needing a desktop. The calls go through a UI service that the tests control: answers are
 * queued before a call, and the recorded questions are read back after it. The centring test swaps
 * in a service of its own with one pretend window, and puts the former service back before its own
 * is destroyed.
 */
#include "Tutorio/kvDialogs.h"

#include "Platform/Win32/UserInterface.h"
#include "support/CleanState.h"
#include "support/RecordingUiService.h"

namespace {

using namespace kvLib;

class kvDialogsTest : public CleanStateTest {};

// Four calls leave three records, because an assertion that holds shows nothing. Only one answer
// is queued, so only the first call has its result compared.
TEST_F(kvDialogsTest, MessagesComeToTheFront) {
    ui->answers = {IDNO};
    EXPECT_EQ(ShowMessage(nullptr, CharString("Go on?"), CharString("Tutorio"), MB_YESNO), IDNO);
    ShowMessage(CharString("Done."), CharString("Tutorio"), MB_OK);
    AssertBox(true, CharString("never shown"));
    AssertBox(false, CharString("x was 0"));
    ASSERT_EQ(ui->messages.size(), 3u);
    struct Case {
        const char16_t* text;
        const char16_t* caption;
        UINT type;
    } cases[] = {
        {u"Go on?", u"Tutorio", MB_YESNO},
        {u"Done.", u"Tutorio", MB_OK},
        {u"x was 0", u"Assertion Error", MB_ICONWARNING},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ui->messages[i].text, cases[i].text);
        EXPECT_EQ(ui->messages[i].caption, cases[i].caption);
        // The caller's type is kept, and the flags that raise the box are added to it, for
        // assertion boxes too.
        EXPECT_EQ(ui->messages[i].type, cases[i].type | MB_TOPMOST | MB_SETFOREGROUND | MB_TASKMODAL);
    }
}

TEST_F(kvDialogsTest, FileQuestionsAnswerWithAFileObject) {
    kvFile out("unchanged");
    // Only the folder of the location is used: the name offered is take.wav, not old.wav.
    const kvFile location("/music/scores/old.wav");
    ui->AnswerFile(u"/music/new.wav");
    ASSERT_TRUE(AskSaveFile(out, CharString("Save the take"), CharString("take.wav"), &location));
    EXPECT_STREQ(out.GetPath().GetText(), "/music/new.wav");
    ASSERT_EQ(ui->fileQuestions.size(), 1u);
    EXPECT_TRUE(ui->fileQuestions[0].save);
    EXPECT_EQ(ui->fileQuestions[0].title, u"Save the take");
    EXPECT_EQ(ui->fileQuestions[0].name, u"take.wav");
    EXPECT_EQ(ui->fileQuestions[0].folder, u"/music/scores");
    EXPECT_FALSE(AskOpenFile(out, CharString("Open"), nullptr)) << "cancelled: the queue is empty";
    EXPECT_STREQ(out.GetPath().GetText(), "/music/new.wav") << "a cancel leaves the file object alone";
    EXPECT_FALSE(ui->fileQuestions[1].save);
    EXPECT_TRUE(ui->fileQuestions[1].folder.empty()) << "no location: the system's default folder";
}

TEST_F(kvDialogsTest, PhysicalMemoryByKind) {
    EXPECT_GT(PhysicalMemory(0), 0u);
    EXPECT_LE(PhysicalMemory(1), PhysicalMemory(0));
    EXPECT_EQ(PhysicalMemory(2), 0u);
    EXPECT_EQ(PhysicalMemory(-1), 0u);
}

// One window on a screen of 1025 x 768, each move recorded.
class PlacesUiService : public RecordingUiService {
public:
    bool GetWindowPlace(HWND window, RECT& out) override {
        if (window != kWindow)
            return false;
        out = place;
        return true;
    }
    bool MoveWindowTo(HWND, int x, int y) override {
        // The right side is evaluated before the assignment, so the size still comes from the old
        // place: a width of 301 moved to x = 362 gives a right edge of 663.
        place = RECT{x, y, x + place.right - place.left, y + place.bottom - place.top};
        ++moves;
        return true;
    }
    SIZE PrimaryScreenSize() override { return SIZE{1025, 768}; }
    // The value is only compared with other handles and stands for no real window.
    static inline const HWND kWindow = reinterpret_cast<HWND>(uintptr_t{0x51});
    RECT place{};
    int moves = 0;
};

// The corner is half of what the screen leaves over, rounded down: (1025 - 301) / 2 = 362 and (768
// - 200) / 2 = 284, while a width of 200 gives 412, not 412.5.
TEST_F(kvDialogsTest, AWindowIsCentredOnThePrimaryScreenAndKeepsItsSize) {
    PlacesUiService places;
    UiService* before = SetUiService(&places);
    struct Case {
        RECT place;
        RECT centred;
        int moves;
    } cases[] = {
        {{0, 0, 301, 200}, {362, 284, 663, 484}, 1},
        {{900, 700, 1100, 800}, {412, 334, 612, 434}, 1},
        {{362, 284, 663, 484}, {362, 284, 663, 484}, 0}, // there already: not moved
    };
    for (const Case& c : cases) {
        places.place = c.place;
        places.moves = 0;
        // EXPECT lets the loop go on after a failure; an ASSERT would return from the test with
        // the service still pointing at a local object.
        EXPECT_TRUE(CenterWindow(PlacesUiService::kWindow));
        EXPECT_EQ(places.place.left, c.centred.left) << c.place.left;
        EXPECT_EQ(places.place.top, c.centred.top) << c.place.left;
        EXPECT_EQ(places.place.right, c.centred.right) << c.place.left;
        EXPECT_EQ(places.place.bottom, c.centred.bottom) << c.place.left;
        EXPECT_EQ(places.moves, c.moves) << c.place.left;
    }
    EXPECT_FALSE(CenterWindow(nullptr));
    SetUiService(before);
    EXPECT_FALSE(CenterWindow(PlacesUiService::kWindow)) << "a service without windows";
}

} // namespace
