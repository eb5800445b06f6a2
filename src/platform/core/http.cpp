/*
 * Carries a transfer's outcome from the thread that runs it to the thread that polls, and checks
 * addresses before use. Finish fills a locked slot once; Poll later moves it into _result, which
 * is then read without the lock. FinishedRequest goes through the same Finish, so a refused
 * request is polled like a real one.
 */
#include "platform/core/http.h"

#include <cctype>

namespace engine {

const char* HttpErrorName(HttpError e) {
  switch (e) {
    case HttpError::None:
      return "None";
    case HttpError::BadUrl:
      return "BadUrl";
    case HttpError::Network:
      return "Network";
    case HttpError::Timeout:
      return "Timeout";
    case HttpError::TooLarge:
      return "TooLarge";
    case HttpError::Status:
      return "Status";
    case HttpError::TooManyRedirects:
      return "TooManyRedirects";
    case HttpError::Cancelled:
      return "Cancelled";
  }
  return "?";
}

std::string HttpResult::Describe() const {
  std::string s = HttpErrorName(error);
  if (status != 0) s += " (HTTP " + std::to_string(status) + ")";
  if (!detail.empty()) s += ": " + detail;
  return s;
}

bool HttpRequest::Poll() {
  if (_done) return true;
  std::lock_guard<std::mutex> lock(_mutex);
  if (!_ready) return false;
  // Only the slot is emptied; _ready stays true, so Finished keeps answering true and a late
  // Finish is still ignored.
  _result = std::move(_slot);
  _done = true;
  return true;
}

void HttpRequest::Finish(HttpResult result) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_ready) return;
  if (!result.Ok()) result.body.clear();
  _slot = std::move(result);
  _ready = true;
}

bool HttpRequest::Finished() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _ready;
}

bool IsAllowedHttpUrl(std::string_view url) {
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  size_t colon = url.find("://");
  if (colon == std::string_view::npos) return false;
  std::string scheme;
  for (char c : url.substr(0, colon)) scheme += char(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return false;
  std::string_view rest = url.substr(colon + 3);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  size_t at = authority.rfind('@');
  std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  // A bracketed IPv6 address has colons of its own, so it is not cut at the first one.
  if (!host.empty() && host[0] != '[') host = host.substr(0, host.find(':'));
  return !host.empty();
}

std::shared_ptr<HttpRequest> FinishedRequest(std::string url, HttpResult result) {
  auto r = std::make_shared<HttpRequest>(std::move(url));
  r->Finish(std::move(result));
  return r;
}

}  // namespace engine

namespace engine {

std::shared_ptr<HttpRequest> IHttpClient::Post(std::string_view url, std::string, std::string_view,
                                               const HttpLimits&) {
  // The address is not examined: a client that does not override Post refuses every one.
  return FinishedRequest(std::string(url), {HttpError::BadUrl, 0, {}, "this client cannot post"});
}

}  // namespace engine
