#include "Tutorio/kvURL.h"
#include "Tutorio/kvSystemInfo.h"

#include "../Platform/Win32/LocalHttpServer.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kvLib;

class kvURLTest : public CleanStateTest {};

struct TransferReports {
    std::vector<int32_t> percents;
    int32_t cancelAt = 1000; // the first percentage at or above it answers 0
};
std::vector<TransferReports*> reportsByUser;

int TransferReport(int32_t percent, int32_t user) {
    TransferReports* r = reportsByUser[size_t(user)];
    r->percents.push_back(percent);
    return percent >= r->cancelAt ? 0 : 1;
}

TEST_F(kvURLTest, AddressesSplitIntoTheirParts) {
    const kvURL a("https://user:secret@example.org:8443/a/b.txt?x=1#top");
    EXPECT_STREQ(a.scheme.GetText(), "https");
    EXPECT_EQ(a.schemeNumber, 4);
    EXPECT_STREQ(a.host.GetText(), "example.org");
    EXPECT_EQ(a.port, 8443);
    EXPECT_STREQ(a.userName.GetText(), "user");
    EXPECT_STREQ(a.password.GetText(), "secret");
    EXPECT_STREQ(a.path.GetText(), "/a/b.txt");
    EXPECT_STREQ(a.extra.GetText(), "?x=1#top");
    struct Case {
        const char* url;
        int32_t scheme, port;
        bool allowed;
    } cases[] = {
        {"http://example.org", 3, 80, false}, // plain http leaves the machine: refused
        {"http://127.0.0.1:8080/x", 3, 8080, true}, {"http://localhost/x", 3, 80, true},
        {"https://example.org", 4, 443, true},      {"ftp://example.org/f", 1, 21, false},
        {"file:///etc/hostname", 0, 0, false},      {"not an address", 0, 0, false},
        {"https://host:99999999/", 0, 0, false},
    };
    for (const Case& c : cases) {
        const kvURL u(c.url);
        EXPECT_EQ(u.schemeNumber, c.scheme) << c.url;
        EXPECT_EQ(u.port, c.port) << c.url;
        EXPECT_EQ(IsTransferAllowed(u), c.allowed) << c.url;
    }
    EXPECT_EQ(std::string(DefaultAgent().GetText()).rfind("Tutorio ", 0), 0u);
}

TEST_F(kvURLTest, EachPartFitsItsCrackersBufferOrTheTextIsNoAddress) {
    struct Case {
        std::string url;
        bool address;
    } cases[] = {
        {"https://" + std::string(kURLHostBytes - 1, 'h') + "/", true},
        {"https://" + std::string(kURLHostBytes, 'h') + "/", false},
        {"https://example.org/" + std::string(kURLPathBytes - 2, 'p'), true},
        {"https://example.org/" + std::string(kURLPathBytes - 1, 'p'), false},
        {"https://example.org/?" + std::string(kURLExtraBytes - 2, 'x'), true},
        {"https://example.org/?" + std::string(kURLExtraBytes - 1, 'x'), false},
        {"https://" + std::string(kURLUserNameBytes, 'u') + "@example.org/", false},
        {"https://u:" + std::string(kURLPasswordBytes, 'p') + "@example.org/", false},
    };
    for (const Case& c : cases) {
        URLComponents parts;
        EXPECT_EQ(CrackURL(c.url.c_str(), parts), c.address) << c.url.size();
        EXPECT_EQ(parts.host != nullptr, c.address) << "a refused text holds no buffers";
        EXPECT_EQ(kvURL(c.url.c_str()).host.IsEmpty(), !c.address) << c.url.size();
    }
    URLComponents parts;
    ASSERT_TRUE(CrackURL("https://user:secret@example.org:8443/a/b.txt?x=1", parts));
    EXPECT_STREQ(parts.password.get(), "secret");
    ReleaseURLComponents(parts);
    for (const auto* buffer : {&parts.scheme, &parts.host, &parts.userName, &parts.password, &parts.path, &parts.extra})
        EXPECT_EQ(*buffer, nullptr);
    EXPECT_EQ(parts.port, 8443) << "the record itself stays";
}

TEST_F(kvURLTest, DownloadsLandWholeOrNotAtAll) {
    LocalHttpServer server;
    ScratchFolder scratch;
    struct Case {
        std::string url;
        int32_t cancelAt;
        int32_t result;
        bool fileLeft;
        std::vector<int32_t> percents;
    } cases[] = {
        {server.Url("/whole"), 1000, kvURLSuccess, true, {0, 100, 100}},
        {server.Url("/missing"), 1000, kvURLFailed, false, {0, -1}},
        {server.Url("/short"), 1000, kvURLFailed, false, {0, 16, -1}},
        {server.Url("/whole"), 30, kvURLCancelled, false, {0, 100, -1}},
        {"file:///etc/hostname", 1000, kvURLFailed, false, {0, -1}},
        {"http://192.0.2.1/x", 1000, kvURLFailed, false, {0, -1}}, // plain http to another machine: never sent
        {"", 1000, kvURLFailed, false, {-1}},
    };
    for (const Case& c : cases) {
        scratch.Write("target.bin", "old");
        kvFile target(scratch.File("target.bin").c_str());
        TransferReports reports;
        reports.cancelAt = c.cancelAt;
        reportsByUser = {&reports};
        kvTransferRequest request;
        request.url = CharString(c.url.c_str());
        EXPECT_EQ(DownloadURL(target, &TransferReport, request), c.result) << c.url;
        EXPECT_EQ(std::filesystem::exists(scratch.Path() / "target.bin"), c.fileLeft) << c.url;
        if (c.fileLeft) {
            EXPECT_EQ(scratch.Read("target.bin"), LocalHttpServer::kBody);
        }
        EXPECT_EQ(reports.percents.front(), c.percents.front()) << c.url;
        EXPECT_EQ(reports.percents.back(), c.percents.back()) << c.url;
    }
}

TEST_F(kvURLTest, AThreadedDownloadGivesTheThreadsResult) {
    LocalHttpServer server;
    ScratchFolder scratch;
    kvFile target(scratch.File("threaded.bin").c_str());
    TransferReports reports;
    reportsByUser = {&reports};
    kvTransferRequest request;
    request.url = CharString(server.Url("/whole").c_str());
    request.threaded = 1;
    EXPECT_EQ(DownloadURL(target, &TransferReport, request), kvURLSuccess);
    EXPECT_EQ(scratch.Read("threaded.bin"), LocalHttpServer::kBody);
    EXPECT_EQ(reports.percents.back(), 100);
}

TEST_F(kvURLTest, UploadsSendTheWholeFile) {
    LocalHttpServer server;
    ScratchFolder scratch;
    scratch.Write("source.bin", "some bytes");
    struct Case {
        std::string url;
        int32_t result;
    } cases[] = {
        {server.Url("/created"), kvURLSuccess},
        {server.Url("/broken"), kvURLSuccess}, // any answer but a password question counts as taken
        {server.Url("/locked"), kvURLFailed},
        {"http://192.0.2.1/x", kvURLFailed},
    };
    for (const Case& c : cases) {
        kvFile source(scratch.File("source.bin").c_str());
        TransferReports reports;
        reportsByUser = {&reports};
        kvTransferRequest request;
        request.url = CharString(c.url.c_str());
        EXPECT_EQ(UploadURL(source, &TransferReport, request), c.result) << c.url;
        EXPECT_EQ(reports.percents.back(), c.result == kvURLSuccess ? 100 : -1) << c.url;
    }
    kvFile missing(scratch.File("missing.bin").c_str());
    kvTransferRequest request;
    request.url = CharString(server.Url("/created").c_str());
    EXPECT_EQ(UploadURL(missing, nullptr, request), kvURLFailed);
}

TEST_F(kvURLTest, TheMachineInWords) {
    const std::string os = GetOSDescription().GetText();
    EXPECT_EQ(os.rfind("Linux ", 0), 0u) << os;
    EXPECT_NE(os.find("(Kernel "), std::string::npos) << os;
    EXPECT_EQ(os.back(), ' ') << "every piece ends with a blank";
    struct Case {
        int32_t mhz;
        const char* text;
    } cases[] = {{999, " at 999 MHz"},
                 {1000, " at 1.0 GHz"},
                 {1949, " at 1.9 GHz"},
                 {1950, " at 2.0 GHz"},
                 {2394, " at 2.4 GHz"}};
    for (const Case& c : cases)
        EXPECT_STREQ(CPUClockText(c.mhz).GetText(), c.text);
    const std::string cpu = GetCPUDescription().GetText();
    EXPECT_NE(cpu.find(" at "), std::string::npos) << cpu;
    EXPECT_GT(GetCPUMegahertz(), 0);
}

} // namespace
