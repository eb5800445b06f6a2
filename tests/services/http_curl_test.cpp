/*
 * Exercises `CurlHttpClient` against real sockets on the loopback interface: size and time limits,
 * redirects, refused addresses, cancelling, certificate checks and posts. `Get` and `Post` return
 * a shared request that runs in the background, and `Wait` polls it to its end and hands back the
 * result. A request refused up front is already finished at the first `Poll`, and the tests use
 * this to tell a refusal from a failed transfer. Mostly a `LoopbackServer` answers and counts the
 * hits; the certificate test starts openssl's server as a child process.
 */
#include "platform/sdl/http_curl.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "services/loopback_server.h"

namespace {

using engine::CurlHttpClient;
using engine::HttpError;
using engine::HttpLimits;
using engine::HttpResult;
using testing_support::LoopbackServer;
using testing_support::Reply;

// Waits for the request the way the game does, by polling; the wall-clock bound only keeps a
// broken transfer from hanging the test run.
HttpResult Wait(const std::shared_ptr<engine::HttpRequest>& r) {
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!r->Poll() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Reports a request that ran past the bound together with its address, since the result read
  // next would not explain it.
  EXPECT_TRUE(r->IsDone()) << r->Url();
  return r->Result();
}

// Tight limits that the canned replies can cross quickly: 1000 bytes of body and 400 ms in total,
// against a reply that is held back for 3000 ms.
HttpLimits Small() {
  HttpLimits l;
  l.maxBodyBytes = 1000;
  l.connectTimeoutMs = 2000;
  l.totalTimeoutMs = 400;
  return l;
}

TEST(CurlHttpClient, LimitsAndErrorsAgainstALoopbackServer) {
  LoopbackServer server;
  ASSERT_TRUE(server.Ok());
  server.Set("/ok", {200, "hello"});
  // This body and the next lie on either side of the limit: 1000 bytes are still accepted, 1001
  // are not.
  server.Set("/exact", {200, std::string(1000, 'x')});
  server.Set("/over", {200, std::string(1001, 'x')});
  // A chunked reply does not announce its length, so the limit has to be enforced by counting
  // bytes as they arrive.
  server.Set("/over-chunked", Reply(200, std::string(50000, 'x')).Chunked());
  server.Set("/error", {500, "oops"});
  server.Set("/slow", Reply(200, "late").Delay(3000));
  // From `/hop1` it takes three redirects to reach `/hop4`, from `/hop0` four, which is one too
  // many.
  for (int i = 0; i < 4; ++i)  // /hop0 -> /hop1 -> ... -> /hop4
    server.Set("/hop" + std::to_string(i), Reply::Redirect("/hop" + std::to_string(i + 1)));
  server.Set("/hop4", {200, "landed"});
  // The scheme check must hold for redirect targets as well as for the address first asked for.
  server.Set("/to-file", Reply::Redirect("file:///etc/passwd"));

  // A null `body` means that only the size is compared, with 1000.
  struct Case {
    const char* path;
    HttpError error;
    int status;
    const char* body;
  };
  // The status of the last reply is kept beside the error, such as 302 for a refused redirect, and
  // is 0 when no reply came in time. With any error the body is empty, even though the server sent
  // "oops" with its 500.
  const Case cases[] = {
      {"/ok", HttpError::None, 200, "hello"},
      {"/exact", HttpError::None, 200, nullptr},
      {"/over", HttpError::TooLarge, 200, ""},
      {"/over-chunked", HttpError::TooLarge, 200, ""},
      {"/missing", HttpError::Status, 404, ""},
      {"/error", HttpError::Status, 500, ""},
      {"/slow", HttpError::Timeout, 0, ""},
      {"/hop1", HttpError::None, 200, "landed"},  // three redirects: allowed
      {"/hop0", HttpError::TooManyRedirects, 302, ""},
      {"/to-file", HttpError::BadUrl, 302, ""},
  };
  CurlHttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HttpResult r = Wait(client.Get(server.Base() + c.path, Small()));
    EXPECT_EQ(r.error, c.error) << r.Describe();
    EXPECT_EQ(r.status, c.status);
    if (c.body) {
      EXPECT_EQ(r.body, c.body);
    } else {
      EXPECT_EQ(r.body.size(), 1000u);
    }
  }
}

TEST(CurlHttpClient, RefusesAddressesThatAreNotHttpWithoutTouchingTheNetwork) {
  LoopbackServer server;
  ASSERT_TRUE(server.Ok());
  const std::string port = std::to_string(server.Port());
  CurlHttpClient client;
  // Where possible the addresses carry the port of the running server, so a request that slipped
  // through would show up in its hit count. Besides foreign schemes, the list covers a missing
  // host, a missing scheme, a space and a line break.
  const std::string urls[] = {
      "ftp://127.0.0.1:" + port + "/x",  "file:///etc/passwd",
      "gopher://127.0.0.1:" + port,      "http://",
      "127.0.0.1:" + port + "/x",        "http://127.0.0.1:" + port + "/a b",
      "http://127.0.0.1:" + port + "/\n"};
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    auto r = client.Get(url);
    ASSERT_TRUE(r->Poll());  // finished at once
    EXPECT_EQ(r->Result().error, HttpError::BadUrl);
  }
  EXPECT_EQ(server.TotalHits(), 0);
}

TEST(CurlHttpClient, ConnectionRefusedIsANetworkError) {
  // A port that was free a moment ago: nothing listens there.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which makes `bind` pick a free one; `getsockname` then reads the chosen port
  // back into `a`.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  CurlHttpClient client;
  // The port in `a` is in network byte order, so `ntohs` is needed before printing it.
  HttpResult r = Wait(client.Get("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/x"));
  EXPECT_EQ(r.error, HttpError::Network) << r.Describe();
}

TEST(CurlHttpClient, CancelAndClientShutdownEndARunningTransfer) {
  LoopbackServer server;
  ASSERT_TRUE(server.Ok());
  // The reply is held back far longer than cancelling takes, so a result of `Cancelled` cannot
  // come from a transfer that ended by itself.
  server.Set("/slow", Reply(200, "late").Delay(20000));
  HttpLimits patient;
  patient.totalTimeoutMs = 20000;

  CurlHttpClient client;
  auto cancelled = client.Get(server.Base() + "/slow", patient);
  cancelled->Cancel();
  EXPECT_EQ(Wait(cancelled).error, HttpError::Cancelled);

  std::shared_ptr<engine::HttpRequest> orphan;
  {
    CurlHttpClient shortLived;
    // The shared pointer keeps the request alive after its client is destroyed, so its result can
    // still be read.
    orphan = shortLived.Get(server.Base() + "/slow", patient);
  }  // the destructor cancels and joins its worker
  // A single `Poll` is enough, because the worker has been joined by now.
  ASSERT_TRUE(orphan->Poll());
  EXPECT_EQ(orphan->Result().error, HttpError::Cancelled);
}

// An https server with a self-signed certificate (openssl's test server) must be refused.
TEST(CurlHttpClient, HttpsCertificatesAreChecked) {
  namespace fs = std::filesystem;
  if (::system("openssl version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl tool";
  std::string dirTemplate = (fs::temp_directory_path() / "popride-tls-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dirTemplate.data()), nullptr);
  const fs::path dir = dirTemplate;
  const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
  // `-nodes` leaves the key without a passphrase, so the server can start without asking for one.
  ASSERT_EQ(::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                      "-keyout " +
                      key + " -out " + cert + " > /dev/null 2>&1")
                         .c_str()),
            0);

  // Finds a free port as in the refused-connection test and releases it, so that the child process
  // can listen there.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  const std::string port = std::to_string(ntohs(a.sin_port));

  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child turns into the openssl server. Only if `execlp` fails does it reach `_exit`, which
  // ends it without running the test program's exit handlers.
  if (pid == 0) {
    ::freopen("/dev/null", "w", stdout);
    ::freopen("/dev/null", "w", stderr);
    ::execlp("openssl", "openssl", "s_server", "-quiet", "-www", "-accept", port.c_str(), "-cert",
             cert.c_str(), "-key", key.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Wait until it accepts connections.
  for (int i = 0; i < 500; ++i) {
    // A fresh socket for each try, since one whose `connect` failed cannot be relied on for
    // another. With 500 tries 10 ms apart, the server has about five seconds to come up.
    int c = ::socket(AF_INET, SOCK_STREAM, 0);
    bool up = ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(c);
    if (up) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  CurlHttpClient client;
  HttpResult r = Wait(client.Get("https://127.0.0.1:" + port + "/"));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  // The child has been killed and reaped by now, and the folder goes before the checks, so a
  // failing check leaves neither behind.
  fs::remove_all(dir);
  EXPECT_EQ(r.error, HttpError::Network) << r.Describe();
  // A server that did not start would also give `Network`; the word in the detail text shows that
  // the certificate was the cause.
  EXPECT_NE(r.detail.find("certificate"), std::string::npos) << r.detail;
  EXPECT_TRUE(r.body.empty());
}

}  // namespace

namespace {

TEST(CurlHttpClient, PostsTheBodyWithItsTypeAndRefusesAHeaderBreak) {
  LoopbackServer server;
  ASSERT_TRUE(server.Ok());
  server.Set("/in", Reply(204));
  CurlHttpClient client;
  HttpResult r = Wait(client.Post(server.Base() + "/in", R"({"event":"p_s_s"})", "application/json", Small()));
  // A 204 has no body but still counts as success.
  EXPECT_TRUE(r.Ok()) << r.Describe();
  auto posts = server.Posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].body, R"({"event":"p_s_s"})");
  EXPECT_EQ(posts[0].contentType, "application/json");
  // An error status is an error for a POST too.
  EXPECT_EQ(Wait(client.Post(server.Base() + "/missing", "{}", "application/json", Small())).error,
            HttpError::Status);

  // The line break would end the content type and begin another header. The request is refused
  // before sending, with the same `BadUrl` error as a bad address.
  auto bad = client.Post(server.Base() + "/in", "{}", "application/json\r\nX-Evil: 1", Small());
  ASSERT_TRUE(bad->Poll());
  EXPECT_EQ(bad->Result().error, HttpError::BadUrl);
  auto file = client.Post("file:///etc/passwd", "{}", "text/plain");
  ASSERT_TRUE(file->Poll());
  EXPECT_EQ(file->Result().error, HttpError::BadUrl);
  // The two posts are the good one and the one to `/missing`, which the server recorded although
  // it answered with an error. The two refused requests did not reach it.
  EXPECT_EQ(server.Posts().size(), 2u);
}

}  // namespace
