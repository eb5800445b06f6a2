/*
 * Runs each HTTP request as a blocking libcurl transfer on its own worker thread and reports the
 * outcome through a shared request object. Get and Post both lead to Start, which joins finished
 * workers, checks the address, records a worker and launches Transfer on it. During the transfer
 * curl calls back into OnBody and OnProgress, which share one TransferState, and MapError turns
 * curl's code into the client's own error. The worker list is touched under the mutex, while joins
 * happen after it is released.
 */
#include "platform/sdl/http_curl.h"

#include <curl/curl.h>

#include <algorithm>
#include <system_error>

namespace engine {
namespace {

std::once_flag g_curlInit;

// Lives on Transfer's stack and is reached by both callbacks through a raw pointer, so it must
// outlast curl_easy_perform.
struct TransferState {
  std::string body;
  size_t limit = 0;
  bool tooLarge = false;
  const HttpRequest* request = nullptr;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* s = static_cast<TransferState*>(user);
  size_t n = size * count;
  // A chunk that would pass the limit is refused whole: with a limit of 100 and 90 bytes held, 10
  // more are accepted but 20 are not. The flag lets MapError tell this stop from other write
  // errors.
  if (s->body.size() + n > s->limit) {
    s->tooLarge = true;
    return 0;  // curl stops with a write error
  }
  s->body.append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* s = static_cast<TransferState*>(user);
  // A nonzero return makes curl abort with CURLE_ABORTED_BY_CALLBACK, which MapError reports as
  // Cancelled.
  return (s->request && s->request->CancelRequested()) ? 1 : 0;
}

HttpError MapError(CURLcode code, const TransferState& s) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return HttpError::Timeout;
    case CURLE_TOO_MANY_REDIRECTS:
      return HttpError::TooManyRedirects;
    case CURLE_FILESIZE_EXCEEDED:
      return HttpError::TooLarge;
    case CURLE_ABORTED_BY_CALLBACK:
      return HttpError::Cancelled;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return HttpError::BadUrl;
    case CURLE_WRITE_ERROR:
      return s.tooLarge ? HttpError::TooLarge : HttpError::Network;
    default:
      return HttpError::Network;
  }
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
  std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlHttpClient::~CurlHttpClient() {
  std::vector<Worker> workers;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    workers.swap(_workers);
  }
  // Every request is cancelled before the first join, so the workers wind down side by side
  // instead of one after another.
  for (auto& w : workers) w.request->Cancel();
  for (auto& w : workers)
    if (w.thread.joinable()) w.thread.join();
}

void CurlHttpClient::ReapFinished() {
  std::vector<Worker> done;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    // Running workers keep their order at the front; the finished tail is moved out so that it can
    // be joined without holding the lock.
    auto it = std::stable_partition(_workers.begin(), _workers.end(),
                                    [](const Worker& w) { return !w.request->Finished(); });
    std::move(it, _workers.end(), std::back_inserter(done));
    _workers.erase(it, _workers.end());
  }
  // Finished workers only have their return left: these joins do not wait on the network.
  for (auto& w : done)
    if (w.thread.joinable()) w.thread.join();
}

std::shared_ptr<HttpRequest> CurlHttpClient::Get(std::string_view url, const HttpLimits& limits) {
  return Start(url, limits, nullptr);
}

std::shared_ptr<HttpRequest> CurlHttpClient::Post(std::string_view url, std::string body,
                                                  std::string_view contentType,
                                                  const HttpLimits& limits) {
  // A header is one line: a content type with a line break would add headers of its own.
  if (contentType.find_first_of("\r\n") != std::string_view::npos)
    return FinishedRequest(std::string(url), {HttpError::BadUrl, 0, {}, "bad content type"});
  return Start(url, limits,
               std::make_shared<const PostBody>(PostBody{std::move(body), std::string(contentType)}));
}

std::shared_ptr<HttpRequest> CurlHttpClient::Start(std::string_view url, const HttpLimits& limits,
                                                   std::shared_ptr<const PostBody> post) {
  // Must come before the lock below: ReapFinished takes the same mutex, which is not recursive.
  ReapFinished();
  std::string address(url);
  if (!IsAllowedHttpUrl(address))
    return FinishedRequest(address, {HttpError::BadUrl, 0, {}, "only http and https addresses"});
  auto request = std::make_shared<HttpRequest>(address);
  std::lock_guard<std::mutex> lock(_mutex);
  // The entry goes in before the thread exists. If growing the vector threw with a thread already
  // running, destroying that joinable thread would end the program.
  _workers.push_back({std::thread(), request});
  try {
    // The lambda holds its own copies and shared pointers, so the request and the POST body stay
    // alive even when the caller drops them.
    _workers.back().thread = std::thread([request, limits, post] {
      request->Finish(Transfer(request->Url(), limits, request.get(), post.get()));
    });
  } catch (const std::system_error& e) {
    _workers.pop_back();
    request->Finish({HttpError::Network, 0, {}, std::string("no worker thread: ") + e.what()});
  }
  return request;
}

HttpResult CurlHttpClient::Transfer(const std::string& url, const HttpLimits& limits,
                                    const HttpRequest* cancel, const PostBody* post) {
  // Transfer is static and can run without any client having been constructed, so it makes sure of
  // the global setup itself.
  std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  HttpResult result;
  if (!IsAllowedHttpUrl(url)) {
    result.error = HttpError::BadUrl;
    result.detail = "only http and https addresses";
    return result;
  }
  CURL* h = curl_easy_init();
  if (!h) {
    result.error = HttpError::Network;
    result.detail = "curl_easy_init failed";
    return result;
  }
  TransferState state;
  state.limit = limits.maxBodyBytes;
  state.request = cancel;
  char errorText[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // IsAllowedHttpUrl sees only the first address; this holds redirects to the same two schemes.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  // The clamps avoid curl's special values: -1 redirects means unlimited, and a timeout of 0 means
  // curl's default for connecting and no limit for the whole transfer.
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, long(std::max(0, limits.maxRedirects)));
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(1, limits.connectTimeoutMs)));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(std::max(1, limits.totalTimeoutMs)));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // Stops early when the server announces its size; OnBody still counts the bytes for replies that
  // don't.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBodyBytes));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &state);
  // Curl calls the progress function only with NOPROGRESS off, so cancelling depends on this.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &state);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "PopRide");
  curl_slist* headers = nullptr;
  if (post) {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // Curl keeps this pointer without copying, so `post` must outlive the transfer. The explicit
    // size below lets the body contain zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, post->body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(post->body.size()));
    // A redirected POST stays a POST only where the server asked for it (307/308).
    curl_easy_setopt(h, CURLOPT_POSTREDIR, 0L);
    if (!post->contentType.empty()) {
      headers = curl_slist_append(headers, ("Content-Type: " + post->contentType).c_str());
      curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    }
  }

  CURLcode code = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(h);
  // The handle refers to this list, so it is freed only after the handle is gone.
  if (headers) curl_slist_free_all(headers);

  result.status = int(status);
  if (code != CURLE_OK) {
    result.error = MapError(code, state);
    result.detail = errorText[0] ? errorText : curl_easy_strerror(code);
    if (result.error == HttpError::TooLarge)
      result.detail = "body over " + std::to_string(limits.maxBodyBytes) + " bytes";
    return result;
  }
  // Curl counts any complete reply as success, so a 404 arrives here with CURLE_OK. Its status is
  // kept and its body dropped.
  if (status < 200 || status > 299) {
    result.error = HttpError::Status;
    return result;
  }
  result.body = std::move(state.body);
  return result;
}

}  // namespace engine
