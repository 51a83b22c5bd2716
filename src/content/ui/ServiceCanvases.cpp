// The screens of the online services, in the menu's style: the leaderboards, the saved-games
// list and the review prompt. One behaviour owns them and answers the service layer's calls
// for as long as the game scene lives.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "content/ui/GameCanvases.h"
#include "content/ui/UiKit.h"
#include "engine/app/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "progression/GameManager.h"
#include "progression/GhostStore.h"
#include "run/ButtonManager.h"
#include "run/GameUi.h"
#include "services/OnlineService.h"
#include "services/ServiceScreens.h"
#include "world/DailyWorld.h"

namespace content {
namespace {

using namespace ui_kit;
using engine::Vector2;
namespace ui = engine::ui;

// Builds the service screens and the behaviour that runs them. ServiceScreensView puts its
// functions into the static hooks of ServiceScreens and ReviewManager in Awake and takes them out
// in OnDestroy. Requests come in through those hooks, and the player's answers come back as one
// number through Press, which picks the action. The view keeps the list of saves and the callbacks
// still waiting for an answer. Its pointers are filled by BuildServiceCanvases, and the objects
// behind them belong to the scene.
constexpr int kServiceCanvasOrder = kErrorPopupOrder - 1;
// Indexed by board number, like service::kBoards and the tab captions further down, so the three
// must keep one order. Number 3 is the daily board, the only one with a Race button.
constexpr const char* kBoardTitles[] = {"High score", "Total distance", "Squids saved", "Daily"};

// The service screens are hidden until the service layer asks for one.
Page MakeServicePage(GameUi& ui, const char* name, const std::string& title, Vector2 size) {
  // Order 69 puts these over the menu at 60 that opens them, and under the error popup at 70.
  Page page = MakePage(ui, name, title, kServiceCanvasOrder, size);
  game_ui::Hide(page.canvas);
  return page;
}

// Rounds down to a whole unit: 90 minutes give "1 h ago". Hours run up to 47, so days begin at 2
// (2880 / 1440) and "1 days ago" cannot appear. A time ahead of this device's clock is clamped to
// 0 and reads "just now".
std::string Ago(std::int64_t unixMs) {
  using namespace std::chrono;
  const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const std::int64_t minutes = std::max<std::int64_t>(0, (now - unixMs) / 60000);
  if (minutes < 1) return "just now";
  if (minutes < 60) return std::to_string(minutes) + " min ago";
  if (minutes < 48 * 60) return std::to_string(minutes / 60) + " h ago";
  return std::to_string(minutes / (24 * 60)) + " days ago";
}

}  // namespace

/// Shows the three screens when the service layer asks and hands the player's answers back.
class ServiceScreensView : public engine::Behaviour {
 public:
  ui::Canvas* boards = nullptr;
  ui::Text* boardTitle = nullptr;
  ui::Text* names = nullptr;
  ui::Text* scores = nullptr;
  ui::Text* own = nullptr;
  ui::Button* race = nullptr;
  ButtonManager* buttons = nullptr;
  ui::Canvas* saves = nullptr;
  std::vector<ui::Button*> saveRows;
  std::vector<ui::Button*> deleteRows;
  ui::Text* savesEmpty = nullptr;
  ui::Canvas* review = nullptr;
  ui::Canvas* name = nullptr;
  ui::TextField* nameField = nullptr;
  ui::Text* nameHint = nullptr;

  // The name prompt comes up once per device, as soon as the player is signed in; a run
  // without a window has nobody to type (the name stays the service's "Squid N").
  void Update() override {
    // Checked on each frame until a signed-in service is found. nameAsked_ then stops the polling
    // for this view, while the service's own NameAsked decides whether the prompt is due at all.
    if (nameAsked_ || engine::Application::isHeadless()) return;
    services::OnlineService* svc = services::OnlineService::Current();
    if (!svc || !svc->IsAuthenticated()) return;
    nameAsked_ = true;
    if (!svc->NameAsked()) ShowName();
  }

  // Also opened from the settings page, so it has to work without a service; the field then starts
  // empty. The canvas is shown before the field is selected for typing.
  void ShowName() {
    services::OnlineService* svc = services::OnlineService::Current();
    nameField->SetValue(svc ? svc->DisplayName() : "");
    nameHint->text = "Shown on the leaderboards.";
    game_ui::Show(name);
    nameField->Select();
  }

  void SubmitName() {
    services::OnlineService* svc = services::OnlineService::Current();
    const std::string chosen = nameField->value();
    // A refused name leaves the prompt open with the rule in its hint, and nothing is sent or
    // marked as asked.
    if (!service::GameService::IsValidDisplayName(chosen)) {
      nameHint->text = "1 to 24 letters, digits or spaces, please.";
      return;
    }
    game_ui::Hide(name);
    if (!svc) return;
    // Marked before the request goes out, so a failed rename does not bring the prompt up again at
    // the next start.
    svc->SetNameAsked();
    // The answer may come after the scene has changed, so this captures the service and not the
    // view, and looks up GameManager only when it runs. The name is read back from the service,
    // not from what was typed.
    svc->SetDisplayName(chosen, [svc](service::ServiceStatus status) {
      if (status == service::ServiceStatus::Success && GameManager::instance)
        GameManager::instance->userName = svc->DisplayName();
    });
  }

  // The functions capture only this and read the canvas pointers when called. That lets Awake run
  // before BuildServiceCanvases has filled them in.
  void Awake() override {
    services::ServiceScreens::leaderboards = [this] { ShowBoards(0); };
    services::ServiceScreens::savedGames = [this](const auto& games, auto done) {
      // The list and the callback are stored before the rows are filled, and the rows before the
      // canvas is shown, so an earlier list is never seen.
      games_ = games;
      savesDone_ = std::move(done);
      FillSaves();
      game_ui::Show(saves);
    };
    services::ServiceScreens::press = [this](int action) { Press(action); };
    services::ServiceScreens::back = [this] {
      using A = services::ServiceScreens;
      // The review first: it may open over the others.
      const std::pair<ui::Canvas*, int> screens[] = {
          {review, A::kStars}, {saves, A::kCloseSaves}, {boards, A::kCloseBoards}};
      // Closes one screen per call and returns true, or false if none is open. It goes through
      // Press like the buttons do, so a waiting caller still gets its answer: 0 stars for the
      // review, "UserClosedUI" for the saves.
      for (const auto& [canvas, close] : screens) {
        if (!game_ui::Shown(canvas)) continue;
        Press(close);
        return true;
      }
      return false;
    };
    ReviewManager::present = [this](ReviewManager::Answer answer) {
      reviewDone_ = std::move(answer);
      game_ui::Show(review);
    };
  }
  // The hooks are static and hold a pointer to this view, so they would call into a destroyed
  // object if they outlived it.
  void OnDestroy() override {
    services::ServiceScreens::leaderboards = nullptr;
    services::ServiceScreens::savedGames = nullptr;
    services::ServiceScreens::press = nullptr;
    services::ServiceScreens::back = nullptr;
    ReviewManager::present = nullptr;
  }

  void ShowBoards(int board) {
    // Remembers the latest request, against which late answers are compared. If Total (1) is still
    // loading when Daily (3) is tapped, the answer for 1 finds board_ at 3 and is dropped.
    board_ = board;
    boardTitle->text = kBoardTitles[board];
    names->text = "Loading...";
    scores->text = "";
    own->text = "";
    race->gameObject().SetActive(board == 3);
    game_ui::Show(boards);
    services::OnlineService* svc = services::OnlineService::Current();
    if (!svc) return;
    svc->LoadBoard(service::kBoards[board], [this, board](services::BoardView view) {
      if (board != board_) return;  // another tab was chosen meanwhile
      FillBoard(view);
    });
  }

  void FillBoard(const services::BoardView& view) {
    services::OnlineService* svc = services::OnlineService::Current();
    // A refused run is said once, on the first board shown after its verdict came.
    const std::string notice = svc ? svc->TakeRunNotice() : std::string();
    if (view.status != service::ServiceStatus::Success) {
      names->text = "The leaderboard cannot be reached. Try again later.";
      own->text = notice;
      return;
    }
    // Names and scores are two labels side by side, so each entry adds exactly one line to both
    // strings to keep a score beside its name.
    std::string n, s;
    auto rows = [&](const std::vector<service::BoardEntry>& entries) {
      for (const service::BoardEntry& e : entries) {
        n += std::to_string(e.rank) + ". " + e.displayName + "\n";
        s += std::to_string(e.score) + "\n";
      }
    };
    rows(view.top);
    if (view.top.empty()) n = "No scores yet: be the first!\n";
    if (!view.day.empty()) {
      boardTitle->text = std::string("Daily  ·  ") + view.day;
      // The blank line and the heading add two line breaks to the names, matched by two in the
      // scores so that the winners' rows start level with it.
      n += "\nYesterday's winners\n";
      s += "\n\n";
      rows(view.winners);
      if (view.winners.empty()) n += "None yet\n";
    }
    names->text = n;
    scores->text = s;
    // One line serves four cases, the most pressing first: a refused run, then runs still being
    // checked, then the player's rank, else nothing.
    own->text = !notice.empty()        ? notice
                : view.pendingRuns > 0 ? "Your run awaits its check"
                : view.around.own ? "You: #" + std::to_string(view.around.own->rank) + " with " +
                                        std::to_string(view.around.own->score)
                                  : "";
  }

  // Downloads the day's best run, keeps it as the daily world's ghost and starts the daily game.
  void RaceDaily() {
    services::OnlineService* svc = services::OnlineService::Current();
    if (!svc) return;
    own->text = "Fetching the day's best run...";
    // The day is fixed at the press and captured, so the download and the seed belong to the same
    // day even if midnight passes before the answer.
    const std::string day = DailyToday();
    svc->LoadDailyRun(day, [this, day](service::ServiceStatus status, service::DailyRun run) {
      const std::string prefs = engine::PlayerPrefs::FilePath();
      const std::optional<std::uint64_t> world = DailySeedOf(day);
      // Beyond a failed download, this also stops when there is no preferences file to give a
      // folder, or when the day yields no seed. Only NotFound gets the message that there is no
      // run yet.
      if (status != service::ServiceStatus::Success || prefs.empty() || !world) {
        own->text = status == service::ServiceStatus::NotFound
                        ? "No run to race yet today"
                        : "The day's best run cannot be fetched now";
        return;
      }
      // The ghost is kept in the folder that holds the preferences file.
      const std::string profile = std::filesystem::path(prefs).parent_path().string();
      // Must succeed before the game is started below, since the daily run is meant to find the
      // ghost already in place. On failure the board stays open with the reason.
      if (!GhostStore::Put(profile, *world, run.entry.score, run.recording, true)) {
        own->text = "The day's best run cannot be kept";
        return;
      }
      game_ui::Hide(boards);
      if (!buttons) return;
      buttons->HideMenu();
      buttons->PlayDaily();
    });
  }

  // Reuses the fixed rows instead of making new ones: a row past the end of the list is switched
  // off together with its delete button. With seven saves the first five show, and deleting one
  // moves the sixth into the last row. Both row lists must have the same length.
  void FillSaves() {
    for (std::size_t i = 0; i < saveRows.size(); ++i) {
      const bool used = i < games_.size();
      saveRows[i]->gameObject().SetActive(used);
      deleteRows[i]->gameObject().SetActive(used);
      if (!used) continue;
      const service::SavedGameMeta& g = games_[i];
      auto* label = saveRows[i]->transform().Find("Text")->gameObject().GetComponent<ui::Text>();
      label->text = g.name + "  ·  " + Ago(g.modifiedUnixMs);
    }
    savesEmpty->text = games_.empty() ? "No saved games yet" : "";
  }

  void CloseSaves(const services::SavedGameChoice& choice) {
    game_ui::Hide(saves);
    // Moved out before the call and emptied after it, so the caller is answered once; closing
    // again finds no callback and only hides the canvas.
    if (auto done = std::move(savesDone_)) done(choice);
    savesDone_ = nullptr;
  }

  // Actions that need an index are a base plus that index, for example kChooseSave + 2 for the
  // third save. The first matching range wins, so the ranges in ServiceScreens must not overlap,
  // and their lengths must match the numbers of tabs, rows and stars built below.
  void Press(int action) {
    using A = services::ServiceScreens;
    if (action == A::kNameOk) {
      SubmitName();
    } else if (action == A::kEditName) {
      ShowName();
    } else if (action == A::kRaceDaily) {
      RaceDaily();
    } else if (action == A::kCloseBoards) {
      game_ui::Hide(boards);
    } else if (action >= A::kBoardTab && action < A::kBoardTab + 4) {
      ShowBoards(action - A::kBoardTab);
    } else if (action >= A::kChooseSave && action < A::kChooseSave + 5) {
      const std::size_t i = static_cast<std::size_t>(action - A::kChooseSave);
      // The row number is checked against the list, since there may be fewer saves than rows.
      if (i < games_.size()) CloseSaves({"SavedGameSelected", games_[i]});
    } else if (action >= A::kDeleteSave && action < A::kDeleteSave + 5) {
      const std::size_t i = static_cast<std::size_t>(action - A::kDeleteSave);
      services::OnlineService* svc = services::OnlineService::Current();
      if (i >= games_.size() || !svc) return;
      // Copied before the erase, which removes the entry it comes from. The list is redrawn at
      // once without waiting for the service, and no callback is passed, so the outcome of the
      // deletion is not reported here.
      const std::string saveName = games_[i].name;
      games_.erase(games_.begin() + static_cast<std::ptrdiff_t>(i));
      FillSaves();
      svc->Delete(saveName, nullptr);
    } else if (action == A::kCloseSaves) {
      CloseSaves({"UserClosedUI", {}});
    } else if (action >= A::kStars && action <= A::kStars + 5) {
      game_ui::Hide(review);
      // The offset is the answer: 0 for "Not now" and 1 to 5 for the stars, hence the six values
      // in this range.
      if (auto done = std::move(reviewDone_)) done(action - A::kStars);
      reviewDone_ = nullptr;
    }
  }

 private:
  bool nameAsked_ = false;
  int board_ = 0;
  std::vector<service::SavedGameMeta> games_;
  std::function<void(services::SavedGameChoice)> savesDone_;
  ReviewManager::Answer reviewDone_;
};

void BuildServiceCanvases(GameUi& ui) {
  using A = services::ServiceScreens;
  const ButtonManager::IndexRelay relay = &ButtonManager::ServiceScreenAction;
  // An object of its own, apart from the canvases, so the view does not depend on any one of them
  // being shown.
  engine::GameObject& holder = ui.scene.CreateObject("ServiceScreens");
  ServiceScreensView& view = holder.AddComponent<ServiceScreensView>();

  Page b = MakeServicePage(ui, "LeaderboardCanvas", "Leaderboards", {900, 1640});
  view.boards = b.canvas;
  for (int i = 0; i < 4; ++i) {
    static const char* tabs[] = {"Best", "Total", "Squids", "Daily"};
    // Four tabs stand at -315, -105, 105 and 315; at 196 wide and 210 apart they leave gaps of 14.
    Bind(PillButton(b.panel->transform(), std::string("Board Tab ") + tabs[i], tabs[i],
                    ButtonKind::Secondary, kTop, {-315.0f + 210.0f * i, -190}, {196, 110}),
         ui.buttons, relay, A::kBoardTab + i);
  }
  view.boardTitle = &Label(b.panel->transform(), "Board Title", kBoardTitles[0], kTop, {0, -290},
                           {760, 80}, {.size = 50, .color = kLime, .outline = false});
  // Before the colons, ui means the namespace engine::ui although the parameter has the same name:
  // C++ ignores variables in that lookup. Elsewhere in this function ui is the GameUi.
  ui::Image& well = Well(b.panel->transform(), "Well", kTop, {0, -366}, {780, 744});
  const LabelStyle rows{.size = 40, .color = kSoftWhite, .bold = false, .outline = false};
  LabelStyle left = rows, right = rows;
  left.alignment = ui::TextAnchor::UpperLeft;
  right.alignment = ui::TextAnchor::UpperRight;
  right.color = kLime;
  view.names = &Label(well.transform(), "Names", "", kCentre, {0, 0}, {700, 700}, left);
  view.scores = &Label(well.transform(), "Scores", "", kCentre, {0, 0}, {700, 700}, right);
  view.own = &Label(b.panel->transform(), "Own Rank", "", kTop, {0, -1150}, {760, 120},
                    {.size = 44, .outline = false});
  view.buttons = &ui.buttons;
  view.race = &PillButton(b.panel->transform(), "Race Button", "Race", ButtonKind::Secondary,
                          kBottom, {0, 230}, {360, 120});
  Bind(*view.race, ui.buttons, relay, A::kRaceDaily);
  Bind(PillButton(b.panel->transform(), "Back Button", "Back", ButtonKind::Primary, kBottom,
                  {0, 56}, {460, 154}),
       ui.buttons, relay, A::kCloseBoards);

  Page s = MakeServicePage(ui, "SavedGamesCanvas", "Saved games", {900, 1260});
  view.saves = s.canvas;
  view.savesEmpty = &Label(s.panel->transform(), "Empty", "", kTop, {0, -400}, {760, 80},
                           {.size = 44, .color = kSoftWhite, .outline = false});
  for (int i = 0; i < 5; ++i) {
    // Five rows from -200 to -840, as many as Press accepts for choosing and for deleting. The row
    // and its delete button take the same index i.
    const float y = -200.0f - 160.0f * i;
    ui::Button& row = PillButton(s.panel->transform(), "Saved Game " + std::to_string(i + 1), "",
                                 ButtonKind::Secondary, kTop, {-60, y}, {620, 130});
    Bind(row, ui.buttons, relay, A::kChooseSave + i);
    view.saveRows.push_back(&row);
    ui::Button& del =
        RoundButton(s.panel->transform(), "Delete Saved Game " + std::to_string(i + 1), "close",
                    kTop, {320, y}, 110);
    Bind(del, ui.buttons, relay, A::kDeleteSave + i);
    view.deleteRows.push_back(&del);
  }
  Bind(PillButton(s.panel->transform(), "Back Button", "Back", ButtonKind::Primary, kBottom,
                  {0, 56}, {460, 154}),
       ui.buttons, relay, A::kCloseSaves);

  Page r = MakeServicePage(ui, "ReviewCanvas", "Rate the game", {900, 760});
  view.review = r.canvas;
  Label(r.panel->transform(), "Review Text", "Enjoying it? Tap a star.", kTop, {0, -180}, {760, 80},
        {.size = 44, .color = kSoftWhite, .outline = false});
  for (int i = 0; i < 5; ++i) {
    // The stars run from -300 to 300 in steps of 150. The extra 1 makes the first star send kStars
    // + 1, because plain kStars is kept for "Not now".
    Bind(RoundButton(r.panel->transform(), "Star " + std::to_string(i + 1), "star", kTop,
                     {-300.0f + 150.0f * i, -330}, 130),
         ui.buttons, relay, A::kStars + i + 1);
  }
  Bind(PillButton(r.panel->transform(), "Not Now Button", "Not now", ButtonKind::Secondary, kBottom,
                  {0, 56}, {460, 150}),
       ui.buttons, relay, A::kStars);

  Page n = MakeServicePage(ui, "NameCanvas", "Your name", {900, 760});
  view.name = n.canvas;
  view.nameHint = &Label(n.panel->transform(), "Name Hint", "", kTop, {0, -180}, {760, 80},
                         {.size = 40, .color = kSoftWhite, .bold = false, .outline = false});
  ui::Image& box = Well(n.panel->transform(), "Name Field", kTop, {0, -300}, {720, 130});
  ui::TextField& field = box.gameObject().AddComponent<ui::TextField>();
  field.targetGraphic = &box;
  // Limits the length while typing; an empty name or an unwanted character is still caught by
  // SubmitName.
  field.characterLimit = service::GameService::kMaxDisplayNameChars;
  field.placeholder = "Type your name";
  field.textComponent = &Label(box.transform(), "Text", "", kCentre, {0, 0}, {660, 110},
                               {.size = 52, .color = kWhite, .outline = false});
  AddSelectionOutline(field, OutlineShape::Rounded);
  // Submitting from the field sends the same action as the OK button. The capture refers to the
  // ButtonManager itself and not to the GameUi parameter, so it stays valid after this function
  // returns, as long as the scene lives.
  field.onSubmit.AddListener([&buttons = ui.buttons](const std::string&) {
    buttons.ServiceScreenAction(services::ServiceScreens::kNameOk);
  });
  view.nameField = &field;
  Bind(PillButton(n.panel->transform(), "Name OK Button", "OK", ButtonKind::Primary, kBottom,
                  {0, 56}, {420, 150}),
       ui.buttons, relay, A::kNameOk);
}

}  // namespace content
