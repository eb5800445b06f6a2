// A small HTTP server on 127.0.0.1 and an ephemeral port, for tests of downloads. Each path is
// given a canned reply (status, body, delay, redirect, chunked); unknown paths answer 404. POSTs
// are answered the same way and their bodies (with the Content-Type) are kept in arrival order.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct Reply {
  Reply(int s = 200, std::string b = {}) : status(s), body(std::move(b)) {}  // NOLINT
  static Reply Redirect(std::string to) {
    Reply r(302);
    r.location = std::move(to);
    return r;
  }
  Reply& Delay(int ms) {
    delayMs = ms;
    return *this;
  }
  Reply& Chunked() {
    chunked = true;
    return *this;
  }

  int status = 200;
  std::string body;
  std::string location;  // sent as Location when set (with a 3xx status)
  int delayMs = 0;       // the handler waits this long (or until the server stops) first
  bool chunked = false;  // no Content-Length: the body comes in chunks
};

class LoopbackServer {
 public:
  LoopbackServer() {
    _server.set_keep_alive_max_count(1);  // no idle connections to wait for at stop
    _server.Get(".*",
                [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    _server.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard<std::mutex> lock(_mutex);
        _posts.push_back({req.path, req.get_header_value("Content-Type"), req.body});
      }
      Handle(req, res);
    });
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (_port > 0 && !_server.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _stopping = true;
    }
    _wake.notify_all();
    _server.stop();
    if (_thread.joinable()) _thread.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool Ok() const { return _port > 0; }
  int Port() const { return _port; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(_port); }

  void Set(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(_mutex);
    _replies[path] = std::move(reply);
  }
  int Hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _hits.find(path);
    return it == _hits.end() ? 0 : it->second;
  }
  int TotalHits() const {
    std::lock_guard<std::mutex> lock(_mutex);
    int n = 0;
    for (auto& [path, count] : _hits) n += count;
    return n;
  }
  struct Posted {
    std::string path, contentType, body;
  };
  std::vector<Posted> Posts() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _posts;
  }

 private:
  void Handle(const httplib::Request& req, httplib::Response& res) {
    Reply reply;
    {
      std::unique_lock<std::mutex> lock(_mutex);
      ++_hits[req.path];
      auto it = _replies.find(req.path);
      if (it == _replies.end()) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
      }
      reply = it->second;
      if (reply.delayMs > 0)
        _wake.wait_for(lock, std::chrono::milliseconds(reply.delayMs),
                       [this] { return _stopping; });
    }
    res.status = reply.status;
    if (!reply.location.empty()) res.set_header("Location", reply.location);
    if (reply.chunked) {
      auto body = std::make_shared<std::string>(reply.body);
      res.set_chunked_content_provider(
          "application/json", [body](size_t offset, httplib::DataSink& sink) {
            if (offset < body->size()) {
              size_t n = std::min<size_t>(16 * 1024, body->size() - offset);
              sink.write(body->data() + offset, n);
            } else {
              sink.done();
            }
            return true;
          });
    } else {
      res.set_content(reply.body, "application/json");
    }
  }

  httplib::Server _server;
  std::thread _thread;
  int _port = -1;
  mutable std::mutex _mutex;
  std::condition_variable _wake;
  bool _stopping = false;
  std::map<std::string, Reply> _replies;
  std::map<std::string, int> _hits;
  std::vector<Posted> _posts;
};

}  // namespace testing_support
