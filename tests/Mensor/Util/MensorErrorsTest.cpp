/*
 * Checks how a Mensor error code becomes a message box: which text it gets, which arguments fill
 * it, and which icon, caption, owner and cursor go with it. The fixture puts a recording service
 * in place of the real user interface, so a report made by ReportMensorError ends up in
 * watcher.messages instead of on the screen. Expected texts are built from the loaded resource
 * texts through TableText and Fill, so rewording a message does not break the tests as long as its
 * placeholders stay in order.
 */
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/FileVersionText.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/UserInterface.h"
#include "support/CleanState.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

class CursorWatchingUi : public RecordingUiService {
public:
    // Holds one entry for each box shown, in the order of the boxes.
    std::vector<HCURSOR> cursors;
    // The cursor is sampled while the box is being shown, because the report has put the previous
    // cursor back by the time it returns to the test.
    int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) override {
        cursors.push_back(GetCursor());
        return RecordingUiService::MessageBox(owner, text, caption, type);
    }
};

class MensorErrorsTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        SetUiService(&watcher);
        std::u16string path = u"/scores/Sonata.scv";
        // copy writes no terminator, so the path ends in the right place only because the rest of
        // the default-constructed array holds zeros.
        path.copy(file.path, path.size());
    }

    // Gives the text of a code with its placeholders still unfilled, at most 200 characters and a
    // terminator.
    static std::u16string TableText(int code) {
        WCHAR text[201];
        MensorErrorText(code, text, 201);
        return text;
    }

    // The format with its %s and %d filled in from left to right.
    static std::u16string Fill(std::u16string format, const std::vector<std::u16string>& args) {
        size_t at = 0;
        for (const std::u16string& arg : args) {
            // npos is the largest size_t, so the minimum picks whichever placeholder comes first
            // and is npos only when neither is left; surplus arguments are then dropped.
            size_t s = format.find(u"%s", at), d = format.find(u"%d", at);
            size_t next = std::min(s, d);
            if (next == std::u16string::npos)
                break;
            format.replace(next, 2, arg);
            // The search goes on behind the inserted argument, so a "%s" or "%d" inside a path is
            // not taken for a placeholder.
            at = next + arg.size();
        }
        return format;
    }

    // Returns the single box of a test. A wrong count is a failure but not an abort, since ASSERT
    // cannot be used in a function that returns a value; the static empty record gives the caller
    // something valid to compare when no box was shown.
    const RecordingUiService::Shown& Only() {
        EXPECT_EQ(watcher.messages.size(), 1u);
        static const RecordingUiService::Shown none{};
        return watcher.messages.empty() ? none : watcher.messages.back();
    }

    CursorWatchingUi watcher;
    MENSORFILE file;
};

TEST_F(MensorErrorsTest, EveryNamedCodeHasItsOwnMessage) {
    // The codes are written out here instead of being read from MensorError::kTable, so this check
    // does not depend on which rows the table holds.
    const int codes[] = {-1,  -2,  -3,  -4,   -5,   -6,   -7,   -8,   -9,   -10,  -11,  -12,  -15,   -16,   -17,
                         -18, -19, -21, -22,  -23,  -24,  -25,  -26,  -27,  -28,  -30,  -31,  -32,   -33,   -34,
                         -35, -36, -37, -104, -150, -175, -177, -178, -500, -501, -503, -505, -1000, -1001, -1002};
    for (int code : codes) {
        std::u16string text = TableText(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_EQ(text.find(u"Mensor error"), std::u16string::npos) << code << " falls back";
    }
}

// The printf conversions of a text in order: 's' and 'd'.
std::string Conversions(const std::u16string& text) {
    std::string out;
    // Stopping one short keeps text[i + 1] in range, and the extra step skips the conversion
    // letter. "%%s" therefore yields "%" and not "s", and as no argument list below contains '%',
    // a text with a doubled percent sign fails the check.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'%') {
            out += static_cast<char>(text[i + 1]);
            ++i;
        }
    return out;
}

TEST_F(MensorErrorsTest, EveryCodeOfTheTableHasATextThatTakesOnlyTheArgumentsOfItsKind) {
    using Kind = MensorError::ArgumentKind;
    const struct {
        Kind kind;
        const char* arguments;
    } kinds[] = {{Kind::None, ""},  {Kind::Path, "s"},        {Kind::PathVersion, "ss"}, {Kind::ErrorPath, "ds"},
                 {Kind::Text, "s"}, {Kind::Number, "d"},      {Kind::SystemError, "d"},  {Kind::Notice, ""},
                 {Kind::Fatal, ""}, {Kind::GlobalMemory, ""}, {Kind::LibraryName, "s"}};
    for (const MensorError::Row& row : MensorError::kTable) {
        std::u16string text = TableText(row.code);
        EXPECT_FALSE(text.empty()) << row.name;
        EXPECT_EQ(text.find(u"Mensor error"), std::u16string::npos) << row.name << " falls back";
        // The addresses are compared, not the codes, so two rows sharing one code fail here: the
        // lookup can return only one of them.
        EXPECT_EQ(FindMensorError(row.code), &row) << row.name;
        const char* arguments = nullptr;
        for (const auto& k : kinds)
            if (k.kind == row.kind)
                arguments = k.arguments;
        // Has to stop the test, because a std::string is built from this pointer next. A new
        // argument kind needs its own entry in kinds above.
        ASSERT_NE(arguments, nullptr) << row.name << " has no argument kind";
        // A text may leave out trailing arguments but never use one its code does not get.
        EXPECT_EQ(std::string(arguments).rfind(Conversions(text), 0), 0u) << row.name;
    }
    EXPECT_EQ(FindMensorError(-999), nullptr);
    EXPECT_EQ(FindMensorError(0), nullptr);
}

TEST_F(MensorErrorsTest, ACodeMissingFromTheTableShowsTheFallback) {
    ReportMensorError(-999, &file);
    EXPECT_EQ(Only().text, u"Mensor error -999");
    EXPECT_EQ(Only().type, MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    EXPECT_EQ(Only().caption, u"Scorvo");
}

TEST_F(MensorErrorsTest, AFileErrorWithoutASystemErrorShowsThePathOnly) {
    ReportMensorError(MensorError::EndOfFile, &file);
    EXPECT_EQ(Only().text, Fill(TableText(MensorError::EndOfFile), {file.path}));
    EXPECT_NE(Only().text.find(file.path), std::u16string::npos);
    EXPECT_EQ(Only().text.find(u'\n'), std::u16string::npos);
}

TEST_F(MensorErrorsTest, AFileErrorWithASystemErrorAddsTheSystemsText) {
    // win32Error holds errno values on this platform layer, so ENOENT produces the C library's
    // wording on a second line.
    file.win32Error = ENOENT;
    ReportMensorError(MensorError::EndOfFile, &file);
    EXPECT_EQ(Only().text, Fill(TableText(MensorError::EndOfFile), {file.path}) + u"\nNo such file or directory");
}

TEST_F(MensorErrorsTest, CopyErrorsShowTheSystemErrorNumberAndThePath) {
    // EACCES is 13 on Linux. The number is used twice, for the placeholder in front of the path
    // and for the system's text on the second line.
    file.win32Error = EACCES;
    ReportMensorError(MensorError::CopyFailed, &file);
    EXPECT_EQ(Only().text, Fill(TableText(MensorError::CopyFailed), {u"13", file.path}) + u"\nPermission denied");
}

TEST_F(MensorErrorsTest, ANewerFileShowsItsSavedVersion) {
    file.platform = 2;
    file.product = 1;
    file.fileVersion = 0xE004417;
    WCHAR version[257];
    // The expected version text comes from the formatter itself, so only the literal 2009 below
    // pins down what it contains.
    FormatFileVersionText(file, version, 257);
    ReportMensorError(MensorError::NewerVersion, &file);
    EXPECT_EQ(Only().text, Fill(TableText(MensorError::NewerVersion), {file.path, version}));
    EXPECT_NE(Only().text.find(u"2009"), std::u16string::npos);
}

// The code of a file version that is not opened serves newer files and, until their upgrade is built, older ones:
// its message names the file's version and calls it neither.
TEST_F(MensorErrorsTest, AVersionThatIsNotOpenedIsNamedWithoutCallingItNewer) {
    file.platform = 2;
    file.product = 1;
    for (uint32_t saved : {0xC004417u, 0x12004417u}) {
        // Only() accepts exactly one box, so each round has to start with an empty list.
        watcher.messages.clear();
        file.fileVersion = saved;
        WCHAR version[257];
        FormatFileVersionText(file, version, 257);
        ReportMensorError(MensorError::NewerVersion, &file);
        EXPECT_EQ(Only().text, Fill(TableText(MensorError::NewerVersion), {file.path, version}));
        EXPECT_NE(Only().text.find(version), std::u16string::npos);
        EXPECT_EQ(Only().text.find(u"newer"), std::u16string::npos) << saved;
    }
}

TEST_F(MensorErrorsTest, TextAndNumberArguments) {
    ReportMensorError(MensorError::FolderNotFound, u"/scores/missing");
    EXPECT_EQ(watcher.messages.back().text, Fill(TableText(MensorError::FolderNotFound), {u"/scores/missing"}));
    // 0x10005 is shown as 5: the part above the low 16 bits is dropped before the number is filled
    // in.
    ReportMensorError(MensorError::ShellOpenFailed, static_cast<intptr_t>(0x10005));
    EXPECT_EQ(watcher.messages.back().text, Fill(TableText(MensorError::ShellOpenFailed), {u"5"}));
    ReportMensorError(MensorError::OldRecordsWarning, &file);
    EXPECT_EQ(watcher.messages.back().text, TableText(MensorError::OldRecordsWarning));
    EXPECT_EQ(watcher.messages.back().type, MB_ICONINFORMATION | MB_SETFOREGROUND);
    ReportMensorError(MensorError::RenameFailed, &file);
    EXPECT_EQ(watcher.messages.back().text, TableText(MensorError::RenameFailed));
    // Code 0 means no error and shows nothing, so the count stays at the four boxes of the reports
    // above.
    ReportMensorError(0, &file);
    EXPECT_EQ(watcher.messages.size(), 4u);
}

TEST_F(MensorErrorsTest, TimerErrorsAddTheThreadsSystemError) {
    // The number shown comes from the thread's last error, 2 for ENOENT, and not from the 0 passed
    // as the argument.
    SetLastError(ENOENT);
    ReportMensorError(MensorError::TimerFailed, static_cast<intptr_t>(0));
    EXPECT_EQ(Only().text, Fill(TableText(MensorError::TimerFailed), {u"2"}) + u"\nNo such file or directory");
}

TEST_F(MensorErrorsTest, OutOfGlobalMemoryIsAFixedBoxOverTheFocusedWindow) {
    // The handle is made up; it is only compared with the owner of the box.
    watcher.focus = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x99));
    ReportMensorError(MensorError::OutOfGlobalMemory, &file);
    EXPECT_EQ(Only().text, u"Out of global memory");
    EXPECT_EQ(Only().caption, u"Scorvo");
    EXPECT_EQ(Only().type, MB_ICONERROR);
    EXPECT_EQ(Only().owner, watcher.focus);
    EXPECT_TRUE(watcher.beeps.empty());
}

TEST_F(MensorErrorsTest, AMissingResourceLibraryIsReportedByName) {
    FreeResourceLibrary();
    EXPECT_EQ(LoadResourceLibrary(u"NoSuchResourceLibrary"), MensorError::ResourceLibraryMissing);
    EXPECT_EQ(ResourceLibraryHandle, nullptr);
    // This text has to be available without the library, since it reports that very library as not
    // loaded.
    EXPECT_EQ(Only().text, u"Cannot load Resource DLL NoSuchResourceLibrary");
    EXPECT_EQ(Only().type, MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    // Without a name the default library is loaded, which also shows that a failed load does not
    // block a later one.
    EXPECT_EQ(LoadResourceLibrary(), 0);
    EXPECT_NE(ResourceLibraryHandle, nullptr);
}

TEST_F(MensorErrorsTest, WithoutTheLibraryEveryCodeFallsBack) {
    FreeResourceLibrary();
    ReportMensorError(MensorError::EndOfFile, &file);
    EXPECT_EQ(Only().text, u"Mensor error -4");
    EXPECT_EQ(TableText(MensorError::NewerVersion), u"Mensor error -10");
}

TEST_F(MensorErrorsTest, TheTextIsCutToTheBuffer) {
    WCHAR text[8];
    // The size counts the terminator: 8 leaves room for the 7 characters "Mensor ".
    MensorErrorText(-999, text, 8);
    EXPECT_EQ(std::u16string(text), u"Mensor ");
    MensorErrorText(MensorError::EndOfFile, text, 8);
    EXPECT_EQ(std::u16string(text), TableText(MensorError::EndOfFile).substr(0, 7));
}

TEST_F(MensorErrorsTest, TheArrowIsShownDuringTheReportAndThePreviousCursorComesBack) {
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    SetCursor(wait);
    ReportMensorError(MensorError::EndOfFile, &file);
    ASSERT_EQ(watcher.cursors.size(), 1u);
    EXPECT_EQ(watcher.cursors[0], LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(GetCursor(), wait);
}

TEST_F(MensorErrorsTest, AFatalErrorEndsTheProgramWithItsText) {
    std::u16string text = TableText(MensorError::Fatal);
    // Turning each UTF-16 unit into one char is right only for ASCII, so the fatal text has to
    // stay within it.
    std::string expected = "fatal: " + std::string(text.begin(), text.end());
    // The report runs in a child process, so its exit does not end the test run. The matcher looks
    // at what the child wrote to stderr.
    EXPECT_EXIT(ReportMensorError(MensorError::Fatal, static_cast<intptr_t>(0)), ::testing::ExitedWithCode(3),
                ::testing::HasSubstr(expected));
}

} // namespace
