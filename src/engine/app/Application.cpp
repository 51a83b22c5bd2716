/*
 * Answers platform questions with fixed values, and passes on requests to open addresses or quit.
 * The headless flag and the address handler share one static State, which the setters write and
 * OpenURL reads.
 */
#include "engine/app/Application.h"

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/ViewportMapping.h"

namespace engine {
namespace {
struct State {
  bool headless = false;
  std::function<void(const std::string&)> openUrl;
};
State& Get() {
  // Constructed on first use, so it is ready however early a caller asks.
  static State s;
  return s;
}
bool StartsWith(const std::string& s, const char* prefix) {
  // Searching backwards from position 0 can match only at the start, so the rest of the string is
  // not scanned.
  return s.rfind(prefix, 0) == 0;
}
}  // namespace

std::string Application::version() {
  return SQUID_VERSION;
}
std::string Application::identifier() {
  return "com.squidstudio.squid";
}
RuntimePlatform Application::platform() {
  return RuntimePlatform::LinuxPlayer;
}
std::string Application::platformName() {
  return "Linux";
}

void Application::OpenURL(const std::string& url) {
  const bool web = StartsWith(url, "https://") || StartsWith(url, "http://");
  if (!web || url.find_first_of(" \t\r\n\"'") != std::string::npos) {
    Log::Warning("APP", "not opening '" + url + "': only plain http(s) addresses are opened");
    return;
  }
  State& s = Get();
  // The handler comes before the headless check, so it is called in headless runs too, and only
  // with addresses that passed the test above.
  if (s.openUrl) {
    s.openUrl(url);
  } else if (s.headless) {
    Log::Info("APP", "headless: not opening " + url);
  } else if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning("APP", "cannot open " + url + ": " + SDL_GetError());
  }
}

void Application::SetOpenURLHandler(std::function<void(const std::string&)> handler) {
  Get().openUrl = std::move(handler);
}

int Application::screenWidth() {
  return static_cast<int>(kReferenceWidth);
}
int Application::screenHeight() {
  return static_cast<int>(kReferenceHeight);
}

bool Application::isHeadless() {
  return Get().headless;
}
void Application::SetHeadless(bool headless) {
  Get().headless = headless;
}

void Application::Quit() {
  // Without a current engine this does nothing.
  if (Engine* e = Engine::TryCurrent()) e->Quit();
}

}  // namespace engine
