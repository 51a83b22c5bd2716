// What the game asks of the platform: version, identity, platform, addresses, screen, quit.
#pragma once

#include <functional>
#include <string>

namespace engine {

/// The platforms the game knows about; this build runs on LinuxPlayer.
enum class RuntimePlatform { LinuxPlayer, Android };

/// Application services, static like the platform they stand for. Main thread only.
class Application {
 public:
  /// The build's version ("0.1.0").
  static std::string version();
  /// The package identifier, "com.squidstudio.squid".
  static std::string identifier();
  static RuntimePlatform platform();
  /// "Linux" on this build.
  static std::string platformName();

  /// Opens an http(s) address in the desktop's browser. Other schemes are refused with a log
  /// line; when headless the address is only logged.
  static void OpenURL(const std::string& url);
  /// Replaces what OpenURL does with valid addresses (tests); an empty function restores it.
  static void SetOpenURLHandler(std::function<void(const std::string&)> handler);

  /// The screen in reference pixels (1080 x 1920), whatever the window's real size, so sizes
  /// computed from it match Camera's screen points.
  static int screenWidth();
  static int screenHeight();

  /// True when running without a window (set by the application at start).
  static bool isHeadless();
  static void SetHeadless(bool headless);

  /// Asks the running engine to stop at the end of this frame.
  static void Quit();
};

}  // namespace engine
