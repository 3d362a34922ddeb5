/*
 * Serves canned HTTP replies on a loopback port, one connection at a time, from a thread of its
 * own. The socket is bound and listening before the constructor returns, so a client can connect
 * at once with an address from Url(). Serve() reads a request up to its blank line and hands the
 * path to Answer(), which picks the reply; the connection is then closed. The body is shared with
 * the test's thread under the mutex.
 */
#pragma once
// A web server of the tests' own, with no network beyond the loopback.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// A server on 127.0.0.1 that answers each request by its path: the whole body, a body cut short, a 404, a
// connection dropped before any answer, a body without a length, a redirect to a file, or (for an upload) 201, 500
// or 401.
class LocalHttpServer {
public:
    LocalHttpServer() {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        // The zeroed address asked for port 0, which lets the system pick a free one; Url() needs
        // the number it chose.
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        listen(listener, 8);
        worker = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        stopping = true;
        // On Linux this wakes a thread waiting in accept() with an error, so that Serve() returns
        // and join() can finish.
        shutdown(listener, SHUT_RDWR);
        close(listener);
        worker.join();
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // 3003 bytes: /short announces that length but sends only 500, and the closing "end" shows
    // whether the tail arrived.
    static inline const std::string kBody = std::string(3000, 'b') + "end";
    // The body served from now on in place of kBody.
    void SetBody(std::string bytes) {
        std::lock_guard<std::mutex> lock(mutex);
        body = std::move(bytes);
    }

private:
    void Serve() {
        while (!stopping) {
            int client = accept(listener, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[1024];
            // A request may arrive in pieces, so reading goes on until the blank line after the
            // headers; an upload's body is not waited for.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, size_t(n));
            }
            // The path starts after a method of three letters and a space, as in GET or PUT. In
            // "GET /whole HTTP/1.1" the next space is at 10, so 6 characters are taken.
            Answer(client, request.substr(4, request.find(' ', 4) - 4));
            close(client);
        }
    }
    // MSG_NOSIGNAL turns a client that has hung up into a failed send instead of a SIGPIPE that
    // would end the test program.
    static void Send(int client, const std::string& text) { send(client, text.data(), text.size(), MSG_NOSIGNAL); }
    void Answer(int client, const std::string& path) {
        // Copied under the lock, so that length and bytes belong to the same body and SetBody()
        // never waits for a slow send.
        std::string served;
        {
            std::lock_guard<std::mutex> lock(mutex);
            served = body;
        }
        std::string length = "Content-Length: " + std::to_string(served.size()) + "\r\n";
        if (path == "/whole")
            Send(client, "HTTP/1.1 200 OK\r\n" + length + "Connection: close\r\n\r\n" + served);
        else if (path == "/short")
            Send(client, "HTTP/1.1 200 OK\r\n" + length + "Connection: close\r\n\r\n" + served.substr(0, 500));
        else if (path == "/nolength")
            Send(client, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + served);
        else if (path == "/created")
            Send(client, "HTTP/1.1 201 Created\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        else if (path == "/broken")
            Send(client, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        else if (path == "/locked")
            Send(client, "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        else if (path == "/drop")
            return;
        else if (path == "/tohttp") // on, over plain http, to the same server's whole body
            Send(client, "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(port) +
                             "/whole\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        else if (path == "/tofile")
            Send(client, "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\n"
                         "Connection: close\r\n\r\n");
        else
            Send(client, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
    }

    std::mutex mutex;
    std::string body = kBody;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread worker;
};
