/*
 * Runs the whole program inside the test's thread, one start at a time, held in app. Start builds
 * a command line and initializes the program; Open, Command and HandOff then drive it, and Stop or
 * TearDown ends it. No message loop runs between these calls, so posted messages wait until Pump
 * empties the queue.
 */
#include "ProgramFixture.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/InstanceChannel.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <chrono>
#include <thread>

void ProgramTest::SetUp() {
    CleanStateTest::SetUp();
}

void ProgramTest::TearDown() {
    // Stop leaves app null, so a program the test has already ended is not ended twice.
    if (app)
        Stop();
    Pump();
    CleanStateTest::TearDown();
}

int ProgramTest::Stop() {
    // The frame is gone when a test closed it itself; the exit steps still run.
    if (CMainFrame* main = Main())
        main->CloseMainFrame(true);
    Pump();
    const int code = app->ExitInstance();
    app.reset();
    Pump();
    return code;
}

bool ProgramTest::HandOff(const std::u16string& commandLine) {
    bool sent = false;
    // Sending gets its own thread because this one must keep polling for the hand-off, for 200
    // tries of 10 ms or about two seconds.
    std::thread second([&] { sent = InstanceChannel::Send(folder.WideFile("scorvo.INI"), commandLine); });
    bool taken = false;
    for (int i = 0; i < 200 && !taken; ++i) {
        taken = app->TakeHandOff();
        if (!taken)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The join must come before sent is read, since the thread writes it by reference.
    second.join();
    return sent && taken;
}

bool ProgramTest::Start(std::vector<std::string> extra, bool openFiles) {
    std::vector<std::string> words = {"scorvo", "-n", "-z", "-i" + folder.File("scorvo.INI")};
    if (!openFiles)
        words.push_back("-x");
    words.insert(words.end(), extra.begin(), extra.end());
    // The pointers refer into words, so they are gathered only after its last insertion; growing
    // it later could leave them dangling.
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    app = std::make_unique<SVScorvoApp>();
    app->SetArguments(static_cast<int>(argv.size()), argv.data());
    return app->InitApplication() && app->InitInstance();
}

std::u16string ProgramTest::WriteTwoPageScore(const std::string& name) {
    const DocumentScope back(DocumentScope::End::PreviousIfAny);
    const int16_t slot = NewEmptyDocument(true, true);
    // A failed EXPECT is recorded but does not stop the function, which must return a path.
    EXPECT_GT(slot, 0);
    SetUpPageLayoutDocument();
    {
        ScoreBuilder b;
        b.Measures(8).Staff(1);
        for (int16_t m = 1; m <= 8; ++m)
            b.Layer(1, m, 0, {Note(QUARTER, {0}), Note(QUARTER, {32}), Note(HALF, {64})});
    }
    MSPEC start(5);
    start.newflag |= MeasureNewFlag::NewPage;
    EXPECT_TRUE(start.Save());
    RespaceDocument();
    const std::u16string path = folder.WideFile(name);
    MENSORFILE file(path.c_str());
    EXPECT_TRUE(SaveDocumentWorker(nullptr, slot, file, false, false, false, FileKind::Score));
    CloseDocumentRecord(slot);
    return path;
}

CScorvoDoc* ProgramTest::Open(const std::u16string& path) {
    CScorvoDoc* document = dynamic_cast<CScorvoDoc*>(app->OpenDocumentFile(path.c_str()));
    Pump();
    return document;
}

void ProgramTest::Pump() {
    MSG msg;
    // Messages posted by a handler during dispatch are taken too, before the loop ends.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void ProgramTest::Command(UINT id) {
    ::SendMessageW(Main()->m_hWnd, WM_COMMAND, id, 0);
    Pump();
}

CScorvoView* ProgramTest::View(CScorvoDoc* document, size_t index) const {
    // An index past the last view gives null, which Frame passes on.
    return index < document->Views().size() ? dynamic_cast<CScorvoView*>(document->Views()[index]) : nullptr;
}

CScorvoChildFrame* ProgramTest::Frame(CScorvoDoc* document, size_t index) const {
    CScorvoView* view = View(document, index);
    return view ? view->GetChildFrame() : nullptr;
}
