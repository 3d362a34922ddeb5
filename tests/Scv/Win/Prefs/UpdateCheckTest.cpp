/*
 * Follows the update check from the text of the version file to the dialogs shown and the values
 * kept. The fixture swaps the fetch for FetchReply, which notes the address and hands back the
 * shared reply, and arms a robot that notes each dialog before pressing a button. A test then
 * stores settings and update values, calls RunUpdateCheck, forced or not, and reads from fetched,
 * shown and ui->openedAddresses which way the check went. FetchReply is a plain function without a
 * fixture to reach, so fetched and reply live at file level and have to be reset for each test.
 */
#include "Scv/Win/Prefs/UpdateCheck.h"
#include "../../../Platform/Win32/LocalHttpServer.h"
#include "Dialogs/ProgramDialogTest.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "PrefsTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

// The offered version is 12, and the tests choose the installed version around it: 12 is up to
// date, 11 brings the offer. The line ends are CR LF, so the parser must also keep the CR out of
// the address.
constexpr char kReply[] = "Latest Version WIN=12\r\nInstaller URL WIN=https://updates.example/scorvo\r\n";
constexpr char kAddressSettings[] = "[Program Options]\nUpdateCheckAddress=https://updates.example/version.txt\n";

// What the stand-in fetch was asked and answers: the reply of a server at the address.
std::vector<std::string> fetched;
std::string reply;
// Always reports success, so a failed check in the tests that use it comes from the reply's
// content or from a missing address, not from the transfer.
bool FetchReply(const std::string& address, std::string& body) {
    fetched.push_back(address);
    body = reply;
    return true;
}

class UpdateCheckTest : public DialogRobotTest<PrefsTest> {
protected:
    // The base fixture goes first, since the settings written further down need its scratch files.
    // The file-level variables outlive the fixture object, so without the reset a test would count
    // the fetches of the one before.
    void SetUp() override {
        PrefsTest::SetUp();
        fetched.clear();
        reply = kReply;
        SetVersionFileFetch(FetchReply);
        WriteSettings(kAddressSettings);
        WindowCore::SetDialogRobot([this](HWND dialog, int templateId) {
            // Noted before the answer runs, because an answer may open a further dialog and
            // re-enter the robot; the list then keeps the order in which the dialogs appeared.
            shown.push_back(templateId);
            // An empty std::function throws when called, hence the test. The answer works on the
            // dialog's items first, and the button it returns is posted afterwards, so the dialog
            // closes with those items set.
            const int button = answer ? answer(dialog, templateId) : IDOK;
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
    }
    // The user's answer to each dialog: the button pressed after the items are set (OK unless set).
    std::function<int(HWND, int)> answer;
    std::vector<int> shown;
    static int32_t Today() { return TodayUpdateDayNumber(); }
    // Gives 0 when no check was ever recorded, the same value a test stores to forget earlier
    // checks.
    static int32_t LastCheck() { return static_cast<int32_t>(ReadUpdateValue(UpdateValue::LastUpdateCheck, 0)); }
};

TEST_F(UpdateCheckTest, TheVersionFileNamesTheLatestVersionAndASecureDownloadPage) {
    // The read succeeds only with both entries, but each is filled on its own: a refused address
    // leaves latest at 12 and address empty. Names match in any case and with blanks around them,
    // and " +7 beta" reads as 7, whereas "twelve" has no digits to read. 4294967308 is 2^32 + 12,
    // which would pass for 12 if it were cut to 32 bits; it must be refused and leave 0.
    struct Case {
        const char* text;
        bool read;
        int32_t latest;
        const char* address;
    } cases[] = {
        {kReply, true, 12, "https://updates.example/scorvo"},
        {"  latest version win   =12\nINSTALLER URL WIN=https://a.example/x", true, 12, "https://a.example/x"},
        {"noise\n=5\nOther=1\nLatest Version WIN= +7 beta\nInstaller URL WIN=HTTPS://a.example/", true, 7,
         "HTTPS://a.example/"},
        {"Latest Version WIN=-3\nInstaller URL WIN=https://a.example/", true, -3, "https://a.example/"},
        {"Installer URL WIN=https://a.example/x\n", false, 0, "https://a.example/x"},
        {"Latest Version WIN=12\n", false, 12, ""},
        {"Latest Version WIN=\nInstaller URL WIN=https://a.example/x\n", false, 0, "https://a.example/x"},
        {"Latest Version WIN=twelve\nInstaller URL WIN=https://a.example/x\n", false, 0, "https://a.example/x"},
        {"Latest Version WIN=4294967308\nInstaller URL WIN=https://a.example/x\n", false, 0, "https://a.example/x"},
        {"Latest Version WIN=12\nInstaller URL WIN=http://a.example/x\n", false, 12, ""},
        {"Latest Version WIN=12\nInstaller URL WIN=https://a.example/a b\n", false, 12, ""},
        {"Latest Version WIN=12\nInstaller URL WIN=file:///bin/sh\n", false, 12, ""},
        {"Latest Version WIN=12\nInstaller URL WIN=https://\n", false, 12, ""},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, so a value left by an earlier text cannot pass for one
        // that was read.
        VersionFileEntries entries;
        EXPECT_EQ(ReadVersionFile(c.text, entries), c.read) << c.text;
        EXPECT_EQ(entries.latest, c.latest) << c.text;
        EXPECT_EQ(entries.address, c.address) << c.text;
    }
    VersionFileEntries entries;
    // The limit's worth of letters follows an 18-character beginning, so the address is too long
    // whatever the limit is set to.
    const std::string longAddress =
        "Latest Version WIN=1\nInstaller URL WIN=https://a.example/" + std::string(kInstallerAddressLimit, 'a');
    EXPECT_FALSE(ReadVersionFile(longAddress, entries)) << "an address past the limit";
}

TEST_F(UpdateCheckTest, TheDayNumberCountsYearsOf365DaysFrom1900) {
    using namespace std::chrono;
    // The number is 365 times the years since 1900 plus the day of the year counted from 0. Leap
    // days are not added, so 31 December 2024 (45260 + 365) and 1 January 2025 (125 * 365) are
    // both 45625: the count stands still for a day but does not fall back.
    EXPECT_EQ(UpdateDayNumber(sys_days{1900y / January / 1}), 0);
    EXPECT_EQ(UpdateDayNumber(sys_days{2026y / December / 31}), 126 * 365 + 364);
    EXPECT_EQ(UpdateDayNumber(sys_days{2024y / December / 31}), 124 * 365 + 365) << "a leap year's last day";
    EXPECT_EQ(UpdateDayNumber(sys_days{2025y / January / 1}), 125 * 365);
}

// The automatic check at start-up: only with an address, as the user chose, once the days between checks passed.
TEST_F(UpdateCheckTest, TheStartUpCheckRunsAsTheUserChoseAndTheDaysSay) {
    // The interval is 7 days and its last day counts: 6 days ago is too early, 7 is due. A stored
    // choice that is none of the known ones, such as 9, checks no more than Never does, and
    // without an address nothing is fetched however long ago the last check was.
    struct Case {
        const char* settings;
        DWORD perform;
        int daysAgo;
        bool checks;
    } cases[] = {
        {kAddressSettings, AutoUpdateCheck::On, 6, false},
        {kAddressSettings, AutoUpdateCheck::On, 7, true},
        {kAddressSettings, AutoUpdateCheck::Never, 30, false},
        {kAddressSettings, 9, 30, false},
        {"", AutoUpdateCheck::On, 30, false},
    };
    // Equal to the version in the reply, so a check that does run finds no update and the dialog
    // list can be expected empty in every case.
    WriteUpdateValue(UpdateValue::InstallerVersion, 12);
    for (const Case& c : cases) {
        fetched.clear();
        shown.clear();
        WriteSettings(c.settings);
        SetPerformAutoUpdateCheck(c.perform);
        SetUpdateCheckFrequency(7);
        SetLastUpdateCheck(Today() - c.daysAgo);
        RunUpdateCheck(0, false);
        EXPECT_EQ(fetched, c.checks ? std::vector<std::string>{"https://updates.example/version.txt"}
                                    : std::vector<std::string>{})
            << c.perform << " " << c.daysAgo << " " << c.settings;
        EXPECT_TRUE(shown.empty()) << "an automatic check that finds no update shows nothing";
        // Only a check that ran moves the date. If a skipped one did so too, each start would put
        // off the next check and the interval would never run out.
        EXPECT_EQ(LastCheck(), c.checks ? Today() : Today() - c.daysAgo);
    }
}

TEST_F(UpdateCheckTest, AForcedCheckShowsItsResult) {
    struct Case {
        const char* settings;
        const char* reply;
        DWORD installed;
        int dialog;
        bool recorded;
    } cases[] = {
        {kAddressSettings, kReply, 12, UpdateDialog::UpToDate, true},
        {kAddressSettings, kReply, 0, UpdateDialog::UpToDate, true},
        {kAddressSettings, "Installer URL WIN=https://updates.example/scorvo\n", 5, UpdateDialog::CheckFailed, false},
        {"", kReply, 5, UpdateDialog::CheckFailed, false},
    };
    for (const Case& c : cases) {
        shown.clear();
        WriteSettings(c.settings);
        reply = c.reply;
        // Set back for each case, so that today's number can only come from the check that
        // follows.
        SetLastUpdateCheck(0);
        if (c.installed)
            WriteUpdateValue(UpdateValue::InstallerVersion, c.installed);
        RunUpdateCheck(0, true);
        EXPECT_EQ(shown, std::vector<int>{c.dialog}) << c.reply << " " << c.settings;
        // A failed check keeps the old date, so it does not use up the interval and the next
        // automatic check is not delayed by it.
        EXPECT_EQ(LastCheck(), c.recorded ? Today() : 0) << c.reply;
    }
    EXPECT_TRUE(ui->openedAddresses.empty());
}

// A newer version is offered; OK opens its page in the browser, Cancel has the next day's start check again.
TEST_F(UpdateCheckTest, TheOfferOpensThePageOrAsksAgainTheNextDay) {
    WriteUpdateValue(UpdateValue::InstallerVersion, 11);
    SetPerformAutoUpdateCheck(AutoUpdateCheck::On);
    SetUpdateCheckFrequency(7);
    RunUpdateCheck(0, true);
    EXPECT_EQ(shown, std::vector<int>{UpdateDialog::Offer});
    EXPECT_EQ(ui->openedAddresses, std::vector<std::u16string>{u"https://updates.example/scorvo"});
    EXPECT_EQ(LastCheck(), Today());

    // From here on the offer is declined. The date is then set to one day short of being due: with
    // an interval of 7 that is today - 6, so the same day's start stays quiet and the next day's
    // checks again.
    answer = [](HWND, int) { return IDCANCEL; };
    RunUpdateCheck(0, true);
    EXPECT_EQ(LastCheck(), Today() - 6);
    fetched.clear();
    RunUpdateCheck(0, false);
    EXPECT_TRUE(fetched.empty()) << "the same day";
    // Moves the stored date back instead of the clock forward: today - 7 is what the next day's
    // start would find, and 7 days are enough.
    SetLastUpdateCheck(LastCheck() - 1);
    RunUpdateCheck(0, false);
    EXPECT_EQ(fetched.size(), 1U) << "the next day";
    EXPECT_EQ(ui->openedAddresses.size(), 1U) << "only OK opens the page";
}

// Not decided yet: the start-up asks. Automatic checks go on at once with their result shown; never stops there.
TEST_F(UpdateCheckTest, TheFirstStartAsksAndKeepsTheChoice) {
    struct Case {
        int radio;
        const char* days;
        DWORD perform;
        DWORD frequency;
        // A check that follows the question shows its result although it was not forced. No
        // installed version is stored in this test, and the reply's 12 then ends in UpToDate
        // rather than in an offer.
        std::vector<int> dialogs;
    } cases[] = {
        {5, "3", AutoUpdateCheck::On, 3, {UpdateDialog::Settings, UpdateDialog::UpToDate}},
        {5, "0", AutoUpdateCheck::On, 1, {UpdateDialog::Settings, UpdateDialog::UpToDate}},
        {6, "14", AutoUpdateCheck::Never, 14, {UpdateDialog::Settings}},
    };
    for (const Case& c : cases) {
        shown.clear();
        // The previous case has stored its choice, and the question comes only while the value is
        // Undecided.
        WriteUpdateValue(UpdateValue::PerformAutoUpdateCheck, AutoUpdateCheck::Undecided);
        bool daysEnabled = false;
        // The lambda refers to variables of this loop pass. That holds because it is called only
        // while RunUpdateCheck runs below, and it is replaced before the next run.
        answer = [&](HWND dialog, int templateId) {
            if (templateId == UpdateDialog::Settings) {
                CheckRadioButton(dialog, 5, 6, c.radio);
                // CheckRadioButton changes the marks but sends the dialog no WM_COMMAND, so the
                // click is sent by hand. Sending waits until the dialog has handled it; a posted
                // message would let the next line read the days field before it was switched.
                SendMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(c.radio), 0);
                daysEnabled = IsWindowEnabled(GetDlgItem(dialog, 8));
                // The days are filled in even where the field is disabled, and the last case
                // expects them to be kept: 14 is stored along with Never.
                SetDlgItemTextA(dialog, 8, c.days);
            }
            return IDOK;
        };
        RunUpdateCheck(0, false);
        EXPECT_EQ(shown, c.dialogs) << c.radio;
        EXPECT_EQ(GetPerformAutoUpdateCheck(), c.perform);
        EXPECT_EQ(GetUpdateCheckFrequency(), c.frequency);
        EXPECT_EQ(daysEnabled, c.radio == 5) << "the days only for automatic checks";
    }
    shown.clear();
    answer = [](HWND, int templateId) { return templateId == UpdateDialog::Settings ? IDCANCEL : IDOK; };
    WriteUpdateValue(UpdateValue::PerformAutoUpdateCheck, AutoUpdateCheck::Undecided);
    RunUpdateCheck(0, false);
    EXPECT_EQ(GetPerformAutoUpdateCheck(), AutoUpdateCheck::Undecided) << "cancelled: asked again next time";
    EXPECT_EQ(shown, std::vector<int>{UpdateDialog::Settings});
}

// The result dialogs' settings button opens the settings over them; the result stays until its own OK.
TEST_F(UpdateCheckTest, TheSettingsButtonOfAResultOpensTheSettings) {
    WriteSettings("");
    // The settings button is sent, not posted, so the settings dialog opens and closes inside this
    // call, with the robot entered a second time for it. Only then does the result get its own OK.
    // The second dialog chooses Never by its radio mark alone.
    answer = [](HWND dialog, int templateId) {
        if (templateId == UpdateDialog::CheckFailed)
            SendMessageW(dialog, WM_COMMAND, UpdateDialog::SettingsButton, 0);
        else
            CheckRadioButton(dialog, 5, 6, 6);
        return IDOK;
    };
    RunUpdateCheck(0, true);
    EXPECT_EQ(shown, (std::vector<int>{UpdateDialog::CheckFailed, UpdateDialog::Settings}));
    EXPECT_EQ(GetPerformAutoUpdateCheck(), AutoUpdateCheck::Never);
}

// The check's own fetch never sends a plain http request: a server's whole body is refused before any byte.
TEST_F(UpdateCheckTest, TheFetchTakesHttpsAlone) {
    LocalHttpServer server;
    // Filled beforehand to show that a refused fetch empties the body, so a caller cannot mistake
    // old text for a reply.
    std::string body = "before";
    EXPECT_FALSE(FetchVersionFileOverHttps(server.Url("/whole"), body));
    EXPECT_TRUE(body.empty());
    SetVersionFileFetch(nullptr);
    WriteSettings("[Program Options]\nUpdateCheckAddress=" + server.Url("/whole") + "\n");
    RunUpdateCheck(0, true);
    EXPECT_EQ(shown, std::vector<int>{UpdateDialog::CheckFailed});
}

TEST_F(UpdateCheckTest, ValuesOfAnotherTypeGiveTheirDefaults) {
    EXPECT_EQ(GetInstallerVersion(), kUnknownInstallerVersion) << "no key";
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUpdateCheckKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    // The text spells a valid version, so a reader that ignored the value's type and parsed it
    // would give 12 instead of the unknown version.
    const char16_t text[] = u"12";
    RegSetValueExW(key, UpdateValue::InstallerVersion, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
    RegCloseKey(key);
    EXPECT_EQ(GetInstallerVersion(), kUnknownInstallerVersion);
    // The key now exists but this value does not, which must give the default just as a missing
    // key does.
    EXPECT_EQ(GetPerformAutoUpdateCheck(), AutoUpdateCheck::Undecided);
    SetUpdateCheckFrequency(0);
    EXPECT_EQ(GetUpdateCheckFrequency(), 1U) << "at least a day";
}

} // namespace
