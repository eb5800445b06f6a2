// IHttpClient over libcurl: each request runs on its own worker thread (downloads are few and
// small), and hands its result to the main thread through the request's slot (see http.h).
#pragma once

#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/http.h"

namespace engine {

class CurlHttpClient final : public IHttpClient {
 public:
  CurlHttpClient();
  // Cancels what is still running and waits for the workers (a second at most: curl looks at
  // the cancel flag about once a second while a connection is idle).
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  std::shared_ptr<HttpRequest> Get(std::string_view url, const HttpLimits& limits = {}) override;
  std::shared_ptr<HttpRequest> Post(std::string_view url, std::string body,
                                    std::string_view contentType,
                                    const HttpLimits& limits = {}) override;

  // What a POST sends.
  struct PostBody {
    std::string body;
    std::string contentType;
  };
  // The blocking transfer a worker runs (a GET, or a POST of `post`); public for tests of the
  // error mapping.
  static HttpResult Transfer(const std::string& url, const HttpLimits& limits,
                             const HttpRequest* cancel, const PostBody* post = nullptr);

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<HttpRequest> request;
  };
  void ReapFinished();
  std::shared_ptr<HttpRequest> Start(std::string_view url, const HttpLimits& limits,
                                     std::shared_ptr<const PostBody> post);

  std::mutex _mutex;  // guards _workers (Get may be called while another thread destroys us)
  std::vector<Worker> _workers;
};

}  // namespace engine
