/*
 * Kills a real server process again and again while a client commits to it, and checks after each
 * restart that no acknowledged save version was lost. Each round starts the server on the same
 * database, compares the stored version with the last one acknowledged, then lets a writer thread
 * commit until SIGKILL cuts it off. The token, the save and the acknowledged count carry over from
 * round to round, so the sign-in has to survive the kills as well.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <thread>

#include "ServerFixture.h"
#include "server/ServiceText.h"

namespace servertest {
namespace {

// squid-server as a child process, killed without warning.
class ServerProcess {
 public:
  // Starts the server with its standard output on a pipe and blocks until the first line arrives,
  // which carries the port the system chose. port_ stays 0 when no such line comes, and the test
  // checks for that.
  explicit ServerProcess(const std::string& db) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execl(SQUID_SERVER_BINARY, SQUID_SERVER_BINARY, "--listen", "127.0.0.1:0", "--db", db.c_str(),
            "--rate", "0", static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit skips the exit handlers and stream buffers that the
      // child copied from the test process.
      _exit(127);
    }
    // While the parent held this write end, a child that died early would never cause end of file,
    // and fgets would wait forever.
    close(out[1]);
    // "squid-server: listening on 127.0.0.1:PORT ..." once it serves.
    FILE* in = fdopen(out[0], "r");
    char line[256] = {};
    if (in && std::fgets(line, sizeof line, in))
      std::sscanf(line, "%*[^:]: listening on 127.0.0.1:%d", &port_);
    if (in) std::fclose(in);
  }
  ~ServerProcess() { Kill(); }
  int Port() const { return port_; }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    // Reaps the child, so the process is gone before the next round opens the database. Clearing
    // pid_ makes a second Kill, such as the destructor's, do nothing.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

Reply Post(int port, const std::string& path, const json& body, const std::string& token) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(2);
  client.set_read_timeout(2);
  httplib::Headers headers{{"Authorization", "Bearer " + token}};
  auto res = client.Post(path.c_str(), headers, body.dump(), "application/json");
  if (!res) return {};
  return Reply{res->status, json::parse(res->body, nullptr, false)};
}

// The data follows from the version number, so a version read after a restart is enough to know
// which bytes belong to it.
std::string DataOf(std::int64_t version) {
  return service::Base64Encode("version " + std::to_string(version));
}

using ServerKillTest = BackendTest;

TEST_P(ServerKillTest, KillingTheServerMidCommitLosesNoCommittedVersion) {
  constexpr int kRounds = 6;
  std::mt19937 rng(1234);
  std::string token;
  std::int64_t acknowledged = 0;
  for (int round = 0; round < kRounds; ++round) {
    ServerProcess server(db_->Location());
    ASSERT_GT(server.Port(), 0) << "the server did not start";
    if (token.empty()) {
      Reply signedIn = Post(server.Port(), "/v1/signin", json::object(), "");
      ASSERT_EQ(signedIn.http, 200);
      token = signedIn.body["token"];
    }
    Reply opened = Post(server.Port(), "/v1/saves/open",
                        {{"name", "MySave"}, {"strategy", "longestPlayedTime"}}, token);
    ASSERT_EQ(opened.http, 200);
    std::int64_t head = opened.body["save"]["version"];
    // Every version the server acknowledged is still there after the kill; one more may have
    // landed whose answer was lost.
    ASSERT_GE(head, acknowledged) << "round " << round;
    // The writer waits for each answer before it sends the next commit, so at most one can be in
    // doubt: with 12 acknowledged, the restart may show 12 or 13.
    ASSERT_LE(head, acknowledged + 1) << "round " << round;
    Reply read = Post(server.Port(), "/v1/saves/read", {{"name", "MySave"}}, token);
    ASSERT_EQ(read.http, 200);
    if (head > 0) {
      EXPECT_EQ(read.body["data"], DataOf(head)) << "round " << round;
    }
    acknowledged = head;

    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> acked{head};
    std::thread writer([&] {
      std::int64_t base = head;
      while (!stop) {
        Reply r =
            Post(server.Port(), "/v1/saves/commit",
                 {{"name", "MySave"}, {"baseVersion", base}, {"data", DataOf(base + 1)}}, token);
        // A killed server gives status 0 here, which ends the writer and leaves acked at the last
        // answered version.
        if (r.http != 200) return;
        base = r.body["save"]["version"];
        acked = base;
      }
    });
    // The fixed seed repeats the same delays on every run, each from 30 to 149 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(30 + rng() % 120));
    server.Kill();
    // Set after the kill, so that the kill lands on a writer still at work. acked is read only
    // after the join, when it can no longer change.
    stop = true;
    writer.join();
    acknowledged = acked;
  }
  EXPECT_GT(acknowledged, kRounds) << "commits were made between the kills";
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerKillTest, ::testing::Values("sqlite", "postgres"),
                         BackendName);

}  // namespace
}  // namespace servertest
