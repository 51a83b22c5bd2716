// A request to the game service, as a client anywhere may send it: the path and the token are
// chosen by the first two bytes, the body is the rest. It goes over loopback to a real server
// on a throwaway database.
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include <string_view>

#include "server/GameService.h"
#include "server/HttpServer.h"
#include "server/ServiceJson.h"

namespace {

namespace wire = service::wire;

std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

constexpr const char* kPaths[] = {
    wire::kSignIn,    wire::kSetName,    wire::kOpenSave,    wire::kReadSave,  wire::kCommitSave,
    wire::kListSaves, wire::kDeleteSave, wire::kSubmitScore, wire::kTopScores, wire::kScoresAround};

struct Served {
  std::unique_ptr<service::GameService> service;
  std::unique_ptr<service::HttpServer> http;
  std::thread thread;
  std::unique_ptr<httplib::Client> client;
  std::string token;
  Served() {
    // In memory where the system has it: a commit waits for its sync, and the fuzzer makes many.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? "/dev/shm"
                                           : std::filesystem::temp_directory_path();
    const auto dir = base / ("squid-fuzz-service-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    service::ServiceOptions quiet;
    quiet.log = [](std::string_view) {};
    service = service::GameService::Open("sqlite:" + (dir / "cloud.db").string(), quiet);
    if (!service) __builtin_trap();
    service::HttpOptions options;
    options.ratePerSecond = 0;  // the fuzzer is one very busy player
    options.log = [](std::string_view) {};
    http = std::make_unique<service::HttpServer>(*service, options);
    const int port = http->Bind("127.0.0.1", 0);
    if (port <= 0) __builtin_trap();
    thread = std::thread([this] { http->Listen(); });
    client = std::make_unique<httplib::Client>("127.0.0.1", port);
    // A fresh connection each time: a kept-alive one waits on the server for each request.
    client->set_keep_alive(false);
    client->set_read_timeout(10, 0);
    token = service->SignIn({}).value.token;
  }
  ~Served() {
    http->Stop();
    if (thread.joinable()) thread.join();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Served s;  // its logs are silenced above; the engine's log is not linked here
  if (size < 2) return 0;
  const char* path = kPaths[data[0] % std::size(kPaths)];
  httplib::Headers headers;
  switch (data[1] % 3) {
    case 0:
      break;  // none
    case 1:
      headers.emplace("Authorization", "Bearer " + s.token);
      break;
    default:
      headers.emplace("Authorization",
                      "Bearer " + std::string(Text(data + 2, size - 2).substr(0, 80)));
  }
  const std::string body(Text(data + 2, size - 2));
  const httplib::Result r = s.client->Post(path, headers, body, "application/json");
  // The server answers every request, and never with an error of its own making.
  if (!r || r->status >= 500) __builtin_trap();
  return 0;
}
