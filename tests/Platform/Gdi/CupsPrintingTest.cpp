// The CUPS path of a printer's device context, against a scheduler of the test's own: a cupsd on a socket in a
// scratch folder with one raw queue whose backend copies each job to a file. A document printed to that queue
// arrives as the PDF the device context drew, or as the PostScript passed through to it. Skipped with a message
// where cupsd is not installed.
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiPrinter.h"
#include "support/RunCommand.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
// The scheduler starts its children through this helper of its own programs' folder.
constexpr const char* kCupsExec = "/usr/lib/cups/daemon/cups-exec";

// A scheduler in the folder, run in the foreground as a child of the test; stopped with the object.
class PrivateScheduler {
public:
    explicit PrivateScheduler(const std::filesystem::path& root) : root(root) {
        namespace fs = std::filesystem;
        for (const char* sub : {"spool", "tmp", "cache", "state", "out", "bin/backend", "bin/daemon"})
            fs::create_directories(root / sub);
        fs::create_symlink(kCupsExec, root / "bin/daemon/cups-exec");
        // The queue's backend copies the job's file to the path of its device address.
        Write("bin/backend/capture", "#!/bin/sh\n[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; "
                                     "exit 0; }\nout=\"${DEVICE_URI#capture:}\"\n"
                                     "if [ -n \"$6\" ]; then cp \"$6\" \"$out\"; else cat > \"$out\"; fi\n");
        // The scheduler runs its children as another user, who reads the programs and writes the output.
        const fs::perms readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec;
        for (const char* sub : {"", "bin", "bin/backend", "bin/daemon", "bin/backend/capture"})
            fs::permissions(root / sub, readable);
        for (const char* sub : {"tmp", "out"})
            fs::permissions(root / sub, fs::perms::all | fs::perms::sticky_bit);
        const std::string r = root.string();
        Write("cupsd.conf", "Listen " + r +
                                "/cups.sock\nLogLevel warn\nWebInterface No\nDefaultAuthType None\n"
                                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        Write("cups-files.conf", "ServerRoot " + r + "\nServerBin " + r + "/bin\nRequestRoot " + r +
                                     "/spool\nTempDir " + r + "/tmp\nCacheDir " + r + "/cache\nStateDir " + r +
                                     "/state\nErrorLog " + r + "/error_log\nAccessLog " + r + "/access_log\nPageLog " +
                                     r + "/page_log\nPrintcap " + r + "/printcap\n");
        Write("printers.conf", "<DefaultPrinter pdfq>\nDeviceURI capture:" + r +
                                   "/out/job.pdf\nState Idle\nAccepting Yes\n</DefaultPrinter>\n");
        std::string conf = r + "/cupsd.conf", files = r + "/cups-files.conf";
        char* argv[] = {const_cast<char*>(kCupsd),
                        const_cast<char*>("-f"),
                        const_cast<char*>("-c"),
                        conf.data(),
                        const_cast<char*>("-s"),
                        files.data(),
                        nullptr};
        if (posix_spawn(&pid, kCupsd, nullptr, nullptr, argv, environ) != 0)
            pid = 0;
    }
    ~PrivateScheduler() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    PrivateScheduler(const PrivateScheduler&) = delete;
    PrivateScheduler& operator=(const PrivateScheduler&) = delete;

    bool Started() const { return pid > 0; }
    std::string Socket() const { return (root / "cups.sock").string(); }
    std::string Log() const {
        std::ifstream in(root / "error_log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    void Write(const char* name, const std::string& text) { std::ofstream(root / name) << text; }
    std::filesystem::path root;
    pid_t pid = 0;
};

// Waits up to the seconds for the file to exist with a size that no longer grows.
bool WaitForFile(const std::filesystem::path& file, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::uintmax_t last = 0;
    while (std::chrono::steady_clock::now() < end) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        if (!error && size > 0 && size == last)
            return true;
        last = error ? 0 : size;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

} // namespace

TEST(CupsPrintingTest, ADocumentPrintedToAQueueArrivesAsThePdfItDrewOrThePostScriptItPassed) {
    if (!std::filesystem::exists(kCupsd) || !std::filesystem::exists(kCupsExec))
        GTEST_SKIP() << "cupsd is not installed: the CUPS path is not tried";
    ScratchFolder folder;
    PrivateScheduler scheduler(folder.Path());
    ASSERT_TRUE(scheduler.Started());
    // The client library asks the scheduler of CUPS_SERVER; nothing in this process asked another before.
    setenv("CUPS_SERVER", scheduler.Socket().c_str(), 1);
    for (int i = 0; i < 50 && !std::filesystem::exists(scheduler.Socket()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<std::string> printers = ListPrinters();
    EXPECT_NE(std::find(printers.begin(), printers.end(), "pdfq"), printers.end()) << scheduler.Log();
    EXPECT_EQ(DefaultPrinterName(), "pdfq");

    GdiPrinterSetup setup;
    setup.destination = "pdfq";
    setup.dpi = 72;
    auto dc = GdiDC::CreatePrinter(setup);
    ASSERT_TRUE(dc);
    DOCINFOW info;
    info.lpszDocName = u"queue test";
    ASSERT_GT(StartDocW(dc.get(), &info), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(StartPage(dc.get()), 0);
        dc->FillRect(72, 72, 144, 144, 0x000000);
        ASSERT_GT(EndPage(dc.get()), 0);
    }
    ASSERT_GT(EndDoc(dc.get()), 0) << scheduler.Log();
    const std::filesystem::path out = folder.Path() / "out" / "job.pdf";
    ASSERT_TRUE(WaitForFile(out, 20)) << scheduler.Log();
    const std::string said = RunCommand("pdfinfo " + out.string());
    EXPECT_NE(said.find("Pages:           2"), std::string::npos) << said;

    // The queue takes PostScript: a document that passes PostScript through arrives as that PostScript.
    EXPECT_TRUE(PrinterTakesPostScript("pdfq")) << scheduler.Log();
    std::filesystem::remove(out);
    ASSERT_GT(StartDocW(dc.get(), &info), 0);
    ASSERT_GT(StartPage(dc.get()), 0);
    const int escape = POSTSCRIPT_PASSTHROUGH;
    ASSERT_EQ(Escape(dc.get(), QUERYESCSUPPORT, sizeof escape, &escape, nullptr), 1);
    const std::string postScript = "%!PS\n72 72 moveto 144 144 lineto stroke showpage\n";
    std::string packet = {static_cast<char>(postScript.size()), 0};
    packet += postScript;
    EXPECT_EQ(Escape(dc.get(), POSTSCRIPT_PASSTHROUGH, static_cast<int>(packet.size()), packet.data(), nullptr),
              static_cast<int>(postScript.size()));
    ASSERT_GT(EndPage(dc.get()), 0);
    ASSERT_GT(EndDoc(dc.get()), 0) << scheduler.Log();
    ASSERT_TRUE(WaitForFile(out, 20)) << scheduler.Log();
    std::ifstream arrived(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(arrived), {}), postScript);
}
