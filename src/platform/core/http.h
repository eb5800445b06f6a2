// Asynchronous HTTP GET of small text files, for data that comes from outside (remote settings),
// and POST of small bodies (usage statistics, when the grown-up allows them).
//
//   auto req = Engine::Current()->HttpClient()->Get(url, limits);   // never blocks
//   auto arrived = [req] { return req->Poll(); };
//   co_await Until(arrived);                                        // main thread, each frame
//   if (req->Result().Ok()) Use(req->Result().body);
//
// The transfer runs off the main thread; its result waits in a mutex-guarded slot until the main
// thread picks it up with Poll(), so every consequence of a download happens on the main thread.
// Dropping the last reference does not stop a transfer: call Cancel() (or hold a
// CancelOnExit) so a request nobody waits for ends at once.
//
// Every request is bounded (HttpLimits): connect and total timeouts, a body cap, a redirect cap,
// only http and https (also for redirects), and certificate and host-name checks for https that
// cannot be switched off.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

struct HttpLimits {
  int connectTimeoutMs = 5000;
  int totalTimeoutMs = 10000;
  size_t maxBodyBytes = 256 * 1024;  // a larger body is refused, not cut
  int maxRedirects = 3;
};

enum class HttpError {
  None,
  BadUrl,   // not an http:// or https:// address with a host
  Network,  // could not resolve, connect, or the connection broke (includes TLS failures)
  Timeout,
  TooLarge,  // the body is over HttpLimits::maxBodyBytes
  Status,    // the server answered with a status other than 2xx
  TooManyRedirects,
  Cancelled,
};

const char* HttpErrorName(HttpError e);

struct HttpResult {
  HttpError error = HttpError::None;
  int status = 0;      // the last HTTP status seen, 0 when none arrived
  std::string body;    // only when Ok()
  std::string detail;  // what went wrong, for the log
  bool Ok() const { return error == HttpError::None; }
  // One line for the log: "Timeout (connection timed out after 5001 ms)".
  std::string Describe() const;
};

// One request, shared by the main thread and the transfer.
class HttpRequest {
 public:
  explicit HttpRequest(std::string url) : _url(std::move(url)) {}
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  const std::string& Url() const { return _url; }

  // Main thread. True once the result is in (it is then readable through Result()).
  bool Poll();
  bool IsDone() const { return _done; }
  // Main thread, after Poll() returned true.
  const HttpResult& Result() const { return _result; }

  // Any thread. The transfer stops at its next check and the result becomes Cancelled (unless
  // it had already finished).
  void Cancel() { _cancel.store(true, std::memory_order_relaxed); }
  bool CancelRequested() const { return _cancel.load(std::memory_order_relaxed); }

  // The transfer's side: hands the result over, once. Later calls are ignored.
  void Finish(HttpResult result);
  // Any thread: Finish() has been called.
  bool Finished() const;

 private:
  const std::string _url;
  std::atomic<bool> _cancel{false};
  mutable std::mutex _mutex;  // guards the two fields below
  bool _ready = false;
  HttpResult _slot;
  bool _done = false;  // main thread only
  HttpResult _result;  // main thread only
};

// Cancels a request when it goes out of scope: a timed sequence that holds one is stopped
// together with its component, and the transfer with it.
class CancelOnExit {
 public:
  explicit CancelOnExit(std::shared_ptr<HttpRequest> r) : _r(std::move(r)) {}
  ~CancelOnExit() {
    if (_r) _r->Cancel();
  }
  CancelOnExit(const CancelOnExit&) = delete;
  CancelOnExit& operator=(const CancelOnExit&) = delete;

 private:
  std::shared_ptr<HttpRequest> _r;
};

class IHttpClient {
 public:
  virtual ~IHttpClient() = default;
  // Starts a GET. Never blocks. An address that IsAllowedHttpUrl refuses gives a request that is
  // already finished with BadUrl.
  virtual std::shared_ptr<HttpRequest> Get(std::string_view url, const HttpLimits& limits = {}) = 0;
  // Starts a POST of `body` with that Content-Type, under the same rules as Get. A client that
  // cannot post answers with a finished BadUrl request.
  virtual std::shared_ptr<HttpRequest> Post(std::string_view url, std::string body,
                                            std::string_view contentType,
                                            const HttpLimits& limits = {});
};

// "http://host..." or "https://host..." (scheme in any case), with a non-empty host, and no
// spaces or control characters anywhere.
bool IsAllowedHttpUrl(std::string_view url);

// A request that is finished already: for clients refusing an address, and for tests.
std::shared_ptr<HttpRequest> FinishedRequest(std::string url, HttpResult result);

}  // namespace engine
