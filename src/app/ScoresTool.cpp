// `squid scores`: the three leaderboards as the game's service sees them, in a terminal; and
// the one place the command line chooses the service.
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/Tools.h"
#include "engine/core/Log.h"
#include "engine/prefs/ProfileDirectory.h"
#include "services/OnlineService.h"

namespace app {

std::unique_ptr<services::OnlineService> MakeOnlineService(const CommandLine& cl,
                                                           const std::string& profile) {
  services::OnlineConfig config;
  config.kind = cl.offline            ? services::OnlineConfig::Kind::Offline
                : !cl.service.empty() ? services::OnlineConfig::Kind::Remote
                                      : services::OnlineConfig::Kind::Embedded;
  config.url = cl.service;
  config.profileDir = profile;
  config.cloudDir = !cl.cloud.empty() ? cl.cloud : services::DefaultCloudDirectory(profile);
  // Without a profile folder there is nowhere beside it for the embedded service.
  if (config.kind == services::OnlineConfig::Kind::Embedded && cl.cloud.empty() &&
      profile.empty()) {
    config.kind = services::OnlineConfig::Kind::Offline;
  }
  config.latencyMs = cl.serviceLatencyMs;
  config.failureRate = cl.serviceFailures;
  config.failureSeed = cl.seed.value_or(1);
  return services::OnlineService::Create(config);
}

namespace {
// Pumps until the service has nothing left to do, or a bound a little past its timeouts.
void Drain(services::OnlineService& s) {
  for (int i = 0; i < 1500; ++i) {
    s.EndFrame();
    s.Pump();
    if (s.Pending() == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
}  // namespace

int RunScoresTool(const CommandLine& cl) {
  if (!cl.args.empty()) {
    std::fprintf(stderr, "usage: squid scores [--profile DIR] [--service URL | --cloud DIR]\n");
    return 2;
  }
  const std::string profile = engine::ResolveProfileDirectory(cl.profile);
  std::unique_ptr<services::OnlineService> online = MakeOnlineService(cl, profile);
  service::ServiceStatus signIn = service::ServiceStatus::Unavailable;
  online->SignIn([&](service::ServiceStatus s, const std::string&) { signIn = s; });
  Drain(*online);
  if (signIn != service::ServiceStatus::Success) {
    std::fprintf(stderr, "squid scores: sign-in failed: %s\n", service::StatusName(signIn));
    return 1;
  }
  std::printf("Signed in as %s\n", online->DisplayName().c_str());
  int exitCode = 0;
  const char* titles[] = {"High score", "Total distance", "Squids saved"};
  for (int i = 0; i < 3; ++i) {
    services::BoardView view;
    online->LoadBoard(service::kBoards[i], [&](services::BoardView v) { view = std::move(v); });
    Drain(*online);
    std::printf("\n%s\n", titles[i]);
    if (view.status != service::ServiceStatus::Success) {
      std::printf("  (unavailable: %s)\n", service::StatusName(view.status));
      exitCode = 1;
      continue;
    }
    if (view.top.empty()) std::printf("  (no scores yet)\n");
    for (const service::BoardEntry& e : view.top) {
      std::printf("  %4lld  %-24s %12lld\n", static_cast<long long>(e.rank), e.displayName.c_str(),
                  static_cast<long long>(e.score));
    }
    if (view.around.own) {
      std::printf("  you: rank %lld, %lld\n", static_cast<long long>(view.around.own->rank),
                  static_cast<long long>(view.around.own->score));
    }
  }
  return exitCode;
}

}  // namespace app
