#include "Platform/Win32/UrlDownload.h"
#include "support/ScratchFolder.h"

#include "support/CleanState.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// A server on 127.0.0.1 that answers each request by its path: the whole body, a body cut short, a 404, a
// connection dropped before any answer, or a body without a length.
class LocalHttpServer {
public:
    LocalHttpServer() {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        listen(listener, 8);
        worker = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        stopping = true;
        shutdown(listener, SHUT_RDWR);
        close(listener);
        worker.join();
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    static inline const std::string kBody = std::string(3000, 'b') + "end";

private:
    void Serve() {
        while (!stopping) {
            int client = accept(listener, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, size_t(n));
            }
            Answer(client, request.substr(4, request.find(' ', 4) - 4));
            close(client);
        }
    }
    static void Send(int client, const std::string& text) { send(client, text.data(), text.size(), MSG_NOSIGNAL); }
    static void Answer(int client, const std::string& path) {
        std::string length = "Content-Length: " + std::to_string(kBody.size()) + "\r\n";
        if (path == "/whole")
            Send(client, "HTTP/1.1 200 OK\r\n" + length + "Connection: close\r\n\r\n" + kBody);
        else if (path == "/short")
            Send(client, "HTTP/1.1 200 OK\r\n" + length + "Connection: close\r\n\r\n" + kBody.substr(0, 500));
        else if (path == "/nolength")
            Send(client, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + kBody);
        else if (path == "/drop")
            return;
        else
            Send(client, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
    }

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread worker;
};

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
        bool bodyReachesSink;
    };
    for (const Case& c : {Case{"/whole", true, 200, true},
                          {"/short", false, 200, true},
                          {"/nolength", false, 200, true},
                          {"/missing", false, 404, false},
                          {"/drop", false, 0, false}}) {
        std::string body;
        long status = -1;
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
    auto refuse = [](const void*, size_t, void*) { return false; };
    EXPECT_FALSE(DownloadUrl(server.Url("/whole").c_str(), nullptr, refuse, nullptr, nullptr));
}

// A file answers no status of its own: read whole, it counts as 200.
TEST_F(UrlDownloadTest, AFileUrlReadWholeCountsAsSuccess) {
    ScratchFolder folder;
    for (const std::string& content : {std::string("file body\n\0\1", 12), std::string()}) {
        folder.Write("body", content);
        std::string body;
        long status = -1;
        EXPECT_TRUE(DownloadUrl(("file://" + folder.File("body")).c_str(), nullptr, Collect, &body, &status));
        EXPECT_EQ(status, 200);
        EXPECT_EQ(body, content);
    }
}

TEST_F(UrlDownloadTest, OtherSchemesAndEmptyUrlsAreRefused) {
    std::string body;
    for (const char* url : {"", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "dict://127.0.0.1/"})
        EXPECT_FALSE(DownloadUrl(url, nullptr, Collect, &body, nullptr)) << url;
    EXPECT_FALSE(DownloadUrl(nullptr, nullptr, Collect, &body, nullptr));
    EXPECT_TRUE(body.empty());
}

} // namespace
