// What the game's own screens stand in for: the saved-games list, the leaderboard screen and
// the review prompt. The content layer installs them; without them (tools, tests) the calls
// finish at once as if the player had closed the screen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/GameService.h"

/// The handle of one opened saved game.
class SavedGame {
 public:
  service::SavedGameMeta meta;
};

/// The review token: one prompt's permission.
class PlayReviewInfo {};

/// The in-app review client: the prompt is an in-game dialog; the answer goes to analytics.
class ReviewManager {
 public:
  /// stars: 1 to 5, or 0 for "Not now".
  using Answer = std::function<void(int stars)>;
  /// Shows the dialog and calls the answer once it is closed.
  static inline std::function<void(Answer)> present;

  /// A token for one prompt.
  std::shared_ptr<PlayReviewInfo> RequestReviewFlow() { return std::make_shared<PlayReviewInfo>(); }
  /// Shows the prompt; done runs once it has been answered.
  void LaunchReviewFlow(const std::shared_ptr<PlayReviewInfo>& info, std::function<void()> done);
};

namespace services {

struct SavedGameChoice {
  std::string status;  ///< "SavedGameSelected" or "UserClosedUI"
  service::SavedGameMeta game;
};

struct ServiceScreens {
  /// The saved-games list: title, the games, whether delete is offered; done once closed.
  static inline std::function<void(const std::vector<service::SavedGameMeta>&,
                                   std::function<void(SavedGameChoice)>)>
      savedGames;
  /// The leaderboard screen.
  static inline std::function<void()> leaderboards;
  /// A press on one of the screens' controls: one of the actions below (plus a row or tab).
  static inline std::function<void(int action)> press;
  /// The back key: closes the screen on top as its own close control would; false when none
  /// of these screens is shown.
  static inline std::function<bool()> back;
  static constexpr int kCloseBoards = 0;
  static constexpr int kBoardTab = 1;     ///< + 0 to 3: the four boards
  static constexpr int kChooseSave = 10;  ///< + row
  static constexpr int kDeleteSave = 20;  ///< + row
  static constexpr int kCloseSaves = 30;
  static constexpr int kNameOk = 50;
  static constexpr int kEditName = 51;   ///< the settings' "Name": the name prompt again
  static constexpr int kRaceDaily = 52;  ///< the daily board's "Race": the day's best run
  static constexpr int kStars = 40;      ///< + 1 to 5 stars; + 0 is "Not now"
};

}  // namespace services
