/*
 * Downloads from a small local HTTP server whose paths each act out one kind of answer, such as a
 * short body, a missing length or a redirect. DownloadUrl passes bytes to a sink function and
 * reports success only for a complete body; DownloadUrlToFile adds the step of replacing a file.
 * The tests therefore look at the return value and also at what reached the sink or the disk.
 */
#include "Platform/Win32/UrlDownload.h"
#include "LocalHttpServer.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <string>

namespace {

// The sink used by most tests. The context must point to a std::string; bytes are appended because
// a body may arrive in several pieces, and true asks for more.
bool Collect(const void* bytes, size_t count, void* context) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), count);
    return true;
}

class UrlDownloadTest : public CleanStateTest {
protected:
    LocalHttpServer server;
};

TEST_F(UrlDownloadTest, OnlyAWholeBodyWithALengthCounts) {
    struct Case {
        const char* path;
        bool complete;
        long status;
        // Where this is false the sink must have received nothing. For a cut body such as "/short"
        // it is true, and how much arrived is left unchecked.
        bool bodyReachesSink;
    };
    for (const Case& c : {Case{"/whole", true, 200, true},
                          {"/short", false, 200, true},
                          {"/nolength", false, 200, true},
                          {"/missing", false, 404, false},
                          {"/drop", false, 0, false}}) {
        std::string body;
        // Starts at -1 so that the 0 expected for "/drop", where no status arrives, is seen to be
        // written by the call.
        long status = -1;
        // "/short" and "/nolength" fail with status 200, so callers must go by the return value
        // and not by the status.
        EXPECT_EQ(DownloadUrl(server.Url(c.path).c_str(), "agent", Collect, &body, &status), c.complete) << c.path;
        EXPECT_EQ(status, c.status) << c.path;
        if (c.complete) {
            EXPECT_EQ(body, LocalHttpServer::kBody);
        }
        if (!c.bodyReachesSink) {
            EXPECT_TRUE(body.empty()) << c.path << ": an error page never reaches the sink";
        }
    }
}

TEST_F(UrlDownloadTest, ASinkThatRefusesStopsTheTransfer) {
    // Returning false on the first piece makes the whole download fail, even though the server
    // sends a complete body.
    auto refuse = [](const void*, size_t, void*) { return false; };
    EXPECT_FALSE(DownloadUrl(server.Url("/whole").c_str(), nullptr, refuse, nullptr, nullptr));
}

// Only network addresses are fetched: a file URL, also one a server redirects to, is refused before any byte.
TEST_F(UrlDownloadTest, FileUrlsAreRefusedAlsoThroughARedirect) {
    ScratchFolder folder;
    folder.Write("body", "local file");
    // The upper-case scheme is there because schemes compare without letter case; the third
    // address starts as http and reaches a file only through the server's redirect.
    for (const std::string& url :
         {"file://" + folder.File("body"), "FILE://" + folder.File("body"), server.Url("/tofile")}) {
        std::string body;
        long status = -1;
        EXPECT_FALSE(DownloadUrl(url.c_str(), nullptr, Collect, &body, &status)) << url;
        EXPECT_TRUE(body.empty()) << url;
    }
}

// A redirect is followed over https only: a plain-http address (which only this machine may serve) cannot send a
// transfer on over plain http, to itself or elsewhere.
TEST_F(UrlDownloadTest, ARedirectOverPlainHttpIsRefused) {
    std::string body;
    long status = -1;
    EXPECT_FALSE(DownloadUrl(server.Url("/tohttp").c_str(), nullptr, Collect, &body, &status));
    EXPECT_TRUE(body.empty());
    // The same server over the same plain http works when asked directly, so the refusal above is
    // due to the redirect.
    EXPECT_TRUE(DownloadUrl(server.Url("/whole").c_str(), nullptr, Collect, &body, &status)) << "no redirect";
}

// A body longer than the bound stops, whether its length was announced or not; the sink never gets more.
TEST_F(UrlDownloadTest, ABodyPastTheBoundIsRefused) {
    const size_t whole = LocalHttpServer::kBody.size();
    struct Case {
        const char* path;
        size_t limit;
        bool complete;
    };
    // The bound is inclusive: a limit equal to the body's size passes and one byte less fails. The
    // last case shows that a limit above kUrlDownloadLimit does not by itself refuse a small body.
    for (const Case& c : {Case{"/whole", whole, true},
                          {"/whole", whole - 1, false},
                          {"/nolength", 1000, false},
                          {"/whole", kUrlDownloadLimit + 1, true}}) {
        std::string body;
        EXPECT_EQ(DownloadUrl(server.Url(c.path).c_str(), nullptr, Collect, &body, nullptr, c.limit), c.complete)
            << c.path << " " << c.limit;
        // Holds for failed transfers too: bytes may have reached the sink before the stop, but
        // never more than the limit.
        EXPECT_LE(body.size(), c.limit) << c.path;
        if (c.complete) {
            EXPECT_EQ(body, LocalHttpServer::kBody);
        }
    }
}

TEST_F(UrlDownloadTest, OtherSchemesAndEmptyUrlsAreRefused) {
    std::string body;
    for (const char* url :
         {"", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "dict://127.0.0.1/", "file:///etc/hostname"})
        EXPECT_FALSE(DownloadUrl(url, nullptr, Collect, &body, nullptr)) << url;
    EXPECT_FALSE(DownloadUrl(nullptr, nullptr, Collect, &body, nullptr));
    // One string collects from all the calls, so this single check covers every refused address.
    EXPECT_TRUE(body.empty());
}

// Only a whole body replaces the file; a cut or refused one leaves the file before it and no part file behind.
TEST_F(UrlDownloadTest, AFileIsReplacedOnlyByAWholeBody) {
    const size_t whole = LocalHttpServer::kBody.size();
    ScratchFolder folder;
    const std::string path = folder.File("TempInetFile");
    struct Case {
        const char* path;
        size_t limit;
        bool complete;
    };
    // The order matters: three failures come before there is a file, then the whole body creates
    // it, and "/nolength" fails last to show that the finished file stays.
    for (const Case& c : {Case{"/short", whole, false},
                          {"/missing", whole, false},
                          {"/whole", whole - 1, false},
                          {"/whole", whole, true},
                          {"/nolength", whole, false}}) {
        EXPECT_EQ(DownloadUrlToFile(path.c_str(), server.Url(c.path).c_str(), nullptr, c.limit), c.complete)
            << c.path << " " << c.limit;
        // Checked after success as well as failure, since the part file must be gone in both
        // cases.
        EXPECT_FALSE(std::filesystem::exists(path + ".part")) << c.path;
    }
    EXPECT_EQ(folder.Read("TempInetFile"), LocalHttpServer::kBody) << "the whole body stays after the later failure";
    // The same address and limit succeeded in the loop; only the final true makes plain http
    // unacceptable.
    EXPECT_FALSE(DownloadUrlToFile(path.c_str(), server.Url("/whole").c_str(), nullptr, whole, true)) << "http";
    // An empty target path fails even though the address is good.
    EXPECT_FALSE(DownloadUrlToFile("", server.Url("/whole").c_str(), nullptr));
}

} // namespace
