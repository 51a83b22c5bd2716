// `squid scores`: the three leaderboards as the game's service sees them, in a terminal; and
// the one place the command line chooses the service.
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "app/Tools.h"
#include "engine/core/Log.h"
#include "engine/prefs/ProfileDirectory.h"
#include "server/RunVerifier.h"
#include "services/OnlineService.h"
#include "world/DailyWorld.h"

namespace app {

// The choice has a fixed precedence: --offline beats a service URL, and a URL beats the embedded
// service, which is the default when neither is given.
std::unique_ptr<services::OnlineService> MakeOnlineService(const CommandLine& cl,
                                                           const std::string& profile) {
  services::OnlineConfig config;
  config.kind = cl.offline            ? services::OnlineConfig::Kind::Offline
                : !cl.service.empty() ? services::OnlineConfig::Kind::Remote
                                      : services::OnlineConfig::Kind::Embedded;
  config.url = cl.service;
  config.profileDir = profile;
  // An explicit --cloud folder wins; otherwise the folder is derived from the profile path.
  config.cloudDir = !cl.cloud.empty() ? cl.cloud : services::DefaultCloudDirectory(profile);
  // Without a profile folder there is nowhere beside it for the embedded service.
  if (config.kind == services::OnlineConfig::Kind::Embedded && cl.cloud.empty() &&
      profile.empty()) {
    // Only the embedded choice is downgraded, and only when both folders are unnamed; an explicit
    // --cloud keeps it embedded even with an empty profile.
    config.kind = services::OnlineConfig::Kind::Offline;
  }
  // This program, started with its worker flag, checks the embedded service's runs.
  config.verifierCommand = {service::SelfExecutable(), "--verify-worker"};
  config.latencyMs = cl.serviceLatencyMs;
  config.failureRate = cl.serviceFailures;
  // Without a given seed the value is 1, so repeated runs start from the same seed.
  config.failureSeed = cl.seed.value_or(1);
  return services::OnlineService::Create(config);
}

namespace {
// Pumps until the service has nothing left to do, or a bound a little past its timeouts.
void Drain(services::OnlineService& s) {
  // 1500 turns with a 10 ms sleep each give a bound of at least 15 seconds. Running out of turns
  // is not reported, so callers must judge by the results their callbacks left behind.
  for (int i = 0; i < 1500; ++i) {
    s.EndFrame();
    s.Pump();
    // Tested after the pump and before the sleep, so work that finishes in the first turn costs no
    // delay.
    if (s.Pending() == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
}  // namespace

namespace {

void PrintEntries(const std::vector<service::BoardEntry>& entries) {
  for (const service::BoardEntry& e : entries) {
    // The casts make the arguments match %lld whatever integer type the entry uses.
    std::printf("  %4lld  %-24s %12lld\n", static_cast<long long>(e.rank), e.displayName.c_str(),
                static_cast<long long>(e.score));
  }
}

// One board as loaded; false when it could not be read.
bool PrintBoard(const char* title, const services::BoardView& view) {
  std::printf("\n%s\n", title);
  if (view.status != service::ServiceStatus::Success) {
    std::printf("  (unavailable: %s)\n", service::StatusName(view.status));
    return false;
  }
  if (view.top.empty()) std::printf("  (no scores yet)\n");
  PrintEntries(view.top);
  // The player's own line is printed only when the view carries an own entry.
  if (view.around.own) {
    std::printf("  you: rank %lld, %lld\n", static_cast<long long>(view.around.own->rank),
                static_cast<long long>(view.around.own->score));
  }
  if (view.pendingRuns > 0)
    std::printf("  pending: %d run(s) wait for their check\n", view.pendingRuns);
  // A view with a day set gets the winners section, even when that list is empty; the other boards
  // skip it.
  if (!view.day.empty()) {
    std::printf("  Yesterday's winners\n");
    if (view.winners.empty()) std::printf("  (none)\n");
    PrintEntries(view.winners);
  }
  return true;
}

}  // namespace

// Exit codes: 2 for a bad command line, 1 when sign-in or a board fails, 0 otherwise.
int RunScoresTool(const CommandLine& cl) {
  std::vector<std::string> args = cl.args;
  std::optional<std::string> day;
  if (!args.empty() && args.front() == "--daily") {
    using namespace std::chrono;
    // Today is the default, taken from the system clock in milliseconds; an argument after --daily
    // replaces it.
    day =
        service::DayOf(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    args.erase(args.begin());
    if (!args.empty()) {
      day = args.front();
      args.erase(args.begin());
    }
  }
  // Whatever is left in args was not understood. The day is checked here, before any service is
  // created.
  if (!args.empty() || (day && !service::IsValidDay(*day))) {
    std::fprintf(stderr,
                 "usage: squid scores [--daily [YYYY-MM-DD]] [--profile DIR] [--service URL | "
                 "--cloud DIR]\n");
    return 2;
  }
  const std::string profile = engine::ResolveProfileDirectory(cl.profile);
  std::unique_ptr<services::OnlineService> online = MakeOnlineService(cl, profile);
  // Starts as a failure, so a sign-in that has not answered when Drain gives up is reported as
  // unavailable.
  service::ServiceStatus signIn = service::ServiceStatus::Unavailable;
  online->SignIn([&](service::ServiceStatus s, const std::string&) { signIn = s; });
  Drain(*online);
  if (signIn != service::ServiceStatus::Success) {
    std::fprintf(stderr, "squid scores: sign-in failed: %s\n", service::StatusName(signIn));
    return 1;
  }
  std::printf("Signed in as %s\n", online->DisplayName().c_str());
  // Turns a callback-style load into a blocking one: start receives the callback to hand to the
  // service, and Drain pumps before the view is returned. Being generic, it serves both the daily
  // and the ordinary load.
  auto load = [&](auto&& start) {
    services::BoardView view;
    start([&](services::BoardView v) { view = std::move(v); });
    Drain(*online);
    return view;
  };
  if (day) {
    auto view = load([&](auto done) { online->LoadDailyBoard(*day, done); });
    return PrintBoard(("Daily " + *day).c_str(), view) ? 0 : 1;
  }
  int exitCode = 0;
  // Matched to service::kBoards by index, so the order and number of titles must follow that
  // array.
  const char* titles[] = {"High score", "Total distance", "Squids saved", "Daily (today)"};
  for (std::size_t i = 0; i < std::size(service::kBoards); ++i) {
    auto view = load([&](auto done) { online->LoadBoard(service::kBoards[i], done); });
    // A failed board does not stop the loop; the remaining ones are still printed and the exit
    // code stays 1.
    if (!PrintBoard(titles[i], view)) exitCode = 1;
  }
  return exitCode;
}

}  // namespace app
