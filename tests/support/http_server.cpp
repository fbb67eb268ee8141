/*
 * Serves canned HTTP answers on a loopback port from one background thread. The constructor binds
 * and listens before it starts that thread, which takes connections one at a time until a byte
 * arrives in the wake pipe. Routes and the request log are shared with the test's thread under one
 * mutex.
 */
#include "support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

namespace {

int Listen(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("test server: no socket");
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The port stays 0 here, so the kernel picks a free one at bind; getsockname then reads the
    // chosen number back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        throw std::runtime_error("test server: cannot bind 127.0.0.1");
    }
    port = ntohs(addr.sin_port);
    return fd;
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

HttpServer::HttpServer(bool silent) : silent_(silent) {
    listener_ = Listen(port_);
    listen(listener_, 16);
    if (pipe(wake_) != 0) throw std::runtime_error("test server: no pipe");
    thread_ = std::thread([this] { Serve(); });
}

HttpServer::~HttpServer() {
    char stop = 1;
    (void)!write(wake_[1], &stop, 1);
    // The join comes before the closes because the server thread uses held_ and these descriptors
    // without a lock.
    thread_.join();
    for (int fd : held_) close(fd);
    close(listener_);
    close(wake_[0]);
    close(wake_[1]);
}

void HttpServer::Route(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(answer);
}

std::string HttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> HttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int HttpServer::ClosedPort() {
    int port = 0;
    // Binding yields a free port number, and the socket is closed without ever listening.
    close(Listen(port));
    return port;
}

void HttpServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        // Tested before accept, so a stop wins over connections still waiting.
        if (fds[1].revents) return;
        int client = accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        if (silent_) {
            // Keeping the descriptor open leaves the client waiting; closing it would end the wait
            // at once.
            held_.push_back(client);
            continue;
        }
        Handle(client);
        close(client);
    }
}

void HttpServer::Handle(int client) {
    std::string request;
    char buffer[4096];
    // Headers may arrive in pieces, so reading goes on until the blank line. A client that sends
    // nothing for 2000 ms is dropped unanswered.
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd fd{client, POLLIN, 0};
        if (poll(&fd, 1, 2000) <= 0) return;
        ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, size_t(n));
    }
    // For "GET /a HTTP/1.1" start is 4 and the next space is at 6, giving "/a".
    auto start = request.find(' ') + 1;
    std::string path = request.substr(start, request.find(' ', start) - start);
    Answer answer{404, "not found", ""};
    {
        // The answer is copied out under the lock, so a slow send does not block Route or
        // requests.
        std::lock_guard lock(mutex_);
        requests_.push_back(path);
        if (auto it = routes_.find(path); it != routes_.end()) answer = it->second;
    }
    std::string response =
        "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) +
        "\r\nContent-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n";
    if (!answer.location.empty()) response += "Location: " + answer.location + "\r\n";
    response += "\r\n" + answer.body;
    // send may take only part of the response. MSG_NOSIGNAL turns a client that has hung up into
    // an error return instead of a SIGPIPE that would kill the test program.
    for (size_t sent = 0; sent < response.size();) {
        ssize_t n = send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += size_t(n);
    }
}

}  // namespace testing_support
