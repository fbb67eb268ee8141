#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: answers each route with a fixed status and body,
// or accepts connections and never answers.
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class HttpServer {
  public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string location;  // for a redirect
    };

    // `silent`: every connection is accepted and left without an answer.
    explicit HttpServer(bool silent = false);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Paths without a route get 404.
    void Route(const std::string& path, Answer answer);
    std::string Url(const std::string& path = "/") const;
    // The paths requested so far, in order.
    std::vector<std::string> requests() const;

    // A port on 127.0.0.1 where nothing listens.
    static int ClosedPort();

  private:
    void Serve();
    void Handle(int client);

    bool silent_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    mutable std::mutex mutex_;
    std::map<std::string, Answer> routes_;
    std::vector<std::string> requests_;
    std::vector<int> held_;
    std::thread thread_;
};

}  // namespace testing_support
