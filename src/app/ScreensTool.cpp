// `squid screens --out DIR`: plays the documented moments of the game offscreen and saves each
// as a 1080 x 1920 picture, on a throwaway profile.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/Tools.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "player/Frog.h"
#include "progression/GameManager.h"
#include "run/ComicManager.h"
#include "run/Game.h"
#include "services/Analytics.h"
#include "services/OnlineService.h"
#include "services/ServiceScreens.h"
#include "world/TileManager.h"

namespace app {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// The squid starts the sea moment this many strips before the end of the third sector.
constexpr int kSeaStrip = 884;

class Screens {
 public:
  Screens(std::filesystem::path out, int width = 1080, int height = 1920) : out_(std::move(out)) {
    engine_.AddService(std::make_unique<engine::PhysicsWorld>());
    renderer_ = &engine_.AddService(std::make_unique<engine::Renderer>(Settings(width, height)));
    engine_.AddService(std::make_unique<engine::Input>());
    content::AddGameServices(engine_, {.sounds = false, .soundDevice = false});
    content::RegisterScenes(engine_.scenes());
    engine_.AddSystem(pump_);
  }
  ~Screens() { engine_.RemoveSystem(pump_); }

  /// The online services' screens over the front end: services-<screen><suffix>.png.
  bool ServiceShots(const std::string& suffix) {
    bool ok = true;
    auto shot = [&](const std::string& s) { ok &= Shot("services-" + s + suffix + ".png"); };
    engine::Time::SetTimeScale(1);
    engine_.scenes().LoadImmediately("Game");
    Settle(60);
    GameManager* gm = GameManager::instance;
    services::ServiceScreens::press(services::ServiceScreens::kEditName);
    Settle(20);
    shot("name");
    services::ServiceScreens::press(services::ServiceScreens::kNameOk);
    Settle(10);
    gm->ShowLeaderboards();
    Settle(30);
    shot("leaderboard");
    services::ServiceScreens::press(services::ServiceScreens::kBoardTab + 3);
    Settle(30);
    shot("leaderboard-daily");
    services::ServiceScreens::press(services::ServiceScreens::kCloseBoards);
    gm->ShowSelectUI();
    Settle(30);
    shot("saves");
    services::ServiceScreens::press(services::ServiceScreens::kCloseSaves);
    gm->requestedReviewInfo = false;
    gm->StartReviewRequest();
    Settle(5);
    gm->StartReviewFlow();
    Settle(30);
    shot("review");
    services::ServiceScreens::press(services::ServiceScreens::kStars + 5);
    Frames(5);
    return ok;
  }

  bool Run() {
    // The loading bar part-way through the game scene's art (loads here run on the workers in
    // real time, unlike a headless run's, so the bar is caught moving).
    engine_.scenes().LoadImmediately("Loading");
    bool ok = true;
    auto* bar = engine_.Find("Loading Bar")->GetComponent<engine::ui::Slider>();
    bool loadingShot = false;
    // The art is made on worker threads in real time; give them a moment between frames.
    for (int i = 0; i < 6000 && Scene() == "Loading"; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      Frames(1);

      if (!loadingShot && bar->value() > 0.2f && bar->value() < 1) {
        ok &= Shot("run-loading.png");
        loadingShot = true;
      }
    }
    if (!loadingShot) {
      // Fast machines finish between two frames; show the bar as it was last seen.
      engine_.scenes().LoadImmediately("Loading");
      engine_.Find("Loading Bar")->GetComponent<engine::ui::Slider>()->SetValue(0.6f);
      ok &= Shot("run-loading.png");
      engine_.scenes().LoadImmediately("Game");
    }
    Frames(90);
    ok &= Shot("run-frontend.png");

    engine_.scenes().LoadImmediately("Comic");
    Frames(2);
    ok &= Shot("run-comic-first.png");
    auto* comic = engine_.Find("ComicCanvas")->GetComponent<ComicManager>();
    comic->ShowNextComic();
    Frames(2);
    ok &= Shot("run-comic-2.png");
    for (int i = 0; i < 3; ++i) comic->ShowNextComic();
    Frames(2);
    ok &= Shot("run-comic-last.png");

    // A run under way, with a best distance ahead to show its marker.
    engine::PlayerPrefs::SetFloat("Distance", 20);
    engine::PlayerPrefs::SetInt("Coins", 1250);
    engine::PlayerPrefs::SetInt("SeenTutorial", 1);
    Game* game = StartRun();
    engine::Input::InjectFingerDown({540, 1300}, 1);
    Frames(40);
    engine::Input::InjectFingerUp(1);
    Frames(85);  // the escape banner has gone
    game->IncreaseTimeRemaining("checkPoint");
    Frames(20);
    ok &= Shot("run-play.png");

    for (int i = 0; i < 12; ++i) game->DecreaseTimeRemaining(0);
    Frames(24);
    ok &= Shot("run-death.png");
    Frames(150);
    ok &= Shot("run-gameover.png");

    // The sea: the tutorial holds the run while the world streams up to the squid.
    engine::PlayerPrefs::SetInt("SeenTutorial", 0);
    game = StartRun();
    auto* tm = engine_.Find("TileManager")->GetComponent<TileManager>();
    LiftSquid(*game, static_cast<float>((kSeaStrip - tm->offsetAmount) * 3) + 1.5f);
    for (int i = 0; i < 1200 && tm->topBound < kSeaStrip; ++i) Frames(1);
    game->HideTutorial();
    engine::Input::InjectFingerDown({540, 1300}, 1);
    for (int i = 0; i < 900 && !game->nextRunCanvas->enabled(); ++i) Frames(1);
    Frames(80);
    engine::Input::InjectFingerUp(1);
    Frames(1);
    ok &= Shot("run-nextrun.png");
    return ok;
  }

  /// The shop from game over, in each of the cases its entries can be in; names end in suffix.
  bool ShopShots(const std::string& suffix) {
    engine::PlayerPrefs::SetInt("SeenTutorial", 1);
    engine::PlayerPrefs::SetInt("SeenComic", 1);
    engine::PlayerPrefs::SetInt("Coins", 700);
    engine::PlayerPrefs::SetInt("TimePowerup", 5);
    engine::PlayerPrefs::SetInt("DefenseUpgrade", 2);
    engine::PlayerPrefs::SetString("unlockedSkins", "topdownSquid,squidSkin1");
    engine::PlayerPrefs::SetString("equippedSkin", "squidSkin1");
    Game* game = StartRun();
    Settle(20);
    game->ForceGameOverSequence();
    Settle(70);
    bool ok = Shot("shop-gameover" + suffix + ".png");
    game->ShowUpgradesPanel();
    const struct {
      int entry;
      const char* name;
    } upgrades[] = {{1, "affordable"}, {3, "unaffordable"}, {0, "complete"}};
    for (const auto& u : upgrades) {
      game->SelectAndPopulateUpgradesPanel(u.entry);
      Settle(20);
      ok &= Shot(std::string("shop-upgrades-") + u.name + suffix + ".png");
    }
    game->ShowSkins();
    const struct {
      int skin;
      const char* name;
    } skins[] = {{0, "owned"}, {1, "equipped"}, {4, "affordable"}, {5, "unaffordable"}};
    for (const auto& k : skins) {
      game->SelectAndPopulateSkinsPanel(k.skin);
      Settle(20);
      ok &= Shot(std::string("shop-skins-") + k.name + suffix + ".png");
    }
    game->ShowIAP();
    Settle(10);
    ok &= Shot("shop-iap" + suffix + ".png");
    return ok;
  }

  /// Every page a player can open, each named menu-<page><suffix>.png.
  bool RunPages(const std::string& suffix) {
    bool ok = true;
    auto shot = [&](const std::string& page) { ok &= Shot("menu-" + page + suffix + ".png"); };
    engine::PlayerPrefs::SetFloat("Distance", 420);
    engine::PlayerPrefs::SetFloat("TotalDistance", 12345.5f);
    engine::PlayerPrefs::SetInt("squidsSaved", 3);
    engine::PlayerPrefs::SetInt("Coins", 1250);
    engine::PlayerPrefs::SetInt("SeenTutorial", 1);
    engine::PlayerPrefs::SetInt("SeenComic", 1);
    engine_.scenes().LoadImmediately("Game");
    Frames(60);
    Game* game = engine_.Find("GamePrefab")->GetComponent<Game>();
    shot("frontend");

    // The menu as the keys leave it: the second entry selected, its outline showing.
    game->ShowMenuCanvas(true);
    engine::Input::InjectNavigation(engine::NavigationKey::Down);
    Frames(1);
    engine::Input::InjectNavigation(engine::NavigationKey::Down);
    Frames(40);
    shot("menu");
    game->ShowSettings();
    Frames(10);
    shot("settings");
    game->canvasGoBack();
    game->ShowStats();
    Frames(10);
    shot("stats");
    game->canvasGoBack();
    game->ShowCredits();
    Frames(10);
    shot("credits");
    game->canvasGoBack();
    game->ShowErrorPopup();
    Frames(10);
    shot("error");
    game->canvasGoBack();
    game->canvasGoBack();

    // A first run: the tutorial's two pages, then the pause page over play.
    engine::PlayerPrefs::SetInt("SeenTutorial", 0);
    game = StartRun();
    Frames(90);
    shot("tutorial-1");
    game->TutorialTwo();
    Frames(90);
    shot("tutorial-2");
    game->HideTutorial();
    Frames(30);
    game->PauseGame();
    Frames(10);
    shot("pause");
    game->ResumeGame();
    for (int i = 0; i < 12; ++i) game->DecreaseTimeRemaining(0);
    Frames(200);
    shot("gameover");
    return ok;
  }

 private:
  double now_ = 0;
  engine::Engine engine_{[this] { return now_ += kFrame; }};
  engine::Renderer* renderer_ = nullptr;  // owned by the engine
  services::OnlineServicePump pump_;
  std::filesystem::path out_;

  static engine::RendererSettings Settings(int width, int height) {
    engine::RendererSettings s;
    s.width = width;
    s.height = height;
    s.backend = engine::RenderBackend::Offscreen;
    s.driver = "opengl";
    s.drawOnlyCaptures = true;
    return s;
  }

  std::string Scene() { return engine_.scenes().GetActiveScene().name(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.RunFrame();
  }
  bool Shot(const std::string& name) {
    const bool saved = renderer_->RenderCompleteTo((out_ / name).string());
    std::cout << (saved ? "wrote " : "could not write ") << (out_ / name).string() << "\n";
    return saved;
  }
  // Moves the squid with its legs and limbs, so nothing is left stretched behind.
  static void LiftSquid(Game& game, float y) {
    const float dy = y - game.player->transform().position().y;
    std::vector<engine::GameObject*> parts = {game.player, game.anchor};
    if (auto* frog = game.player->GetComponent<Frog>()) {
      for (engine::GameObject* t : frog->tentacles) parts.push_back(t);
      parts.push_back(frog->rotationTarget);
    }
    for (engine::GameObject* o : parts) {
      if (o) o->transform().Translate({0, dy, 0});
    }
  }
  // Frames with a pause between them, so art made on the workers in real time is ready.
  void Settle(int n) {
    for (int i = 0; i < n; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      Frames(1);
    }
  }
  // A later load of the game scene: play starts at once.
  Game* StartRun() {
    engine::Time::SetTimeScale(1);
    engine_.scenes().LoadImmediately("Game");
    GameManager::instance->frontendSeen = true;
    Frames(1);
    return engine_.Find("GamePrefab")->GetComponent<Game>();
  }
};

}  // namespace

int RunScreensTool(const CommandLine& cl) {
  std::vector<std::string> args = cl.args;
  const std::optional<std::string> out = TakeOption(args, "--out");
  if (!out || !args.empty()) {
    std::cerr << "usage: squid screens --out DIR\n";
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(*out, ec);
  std::string scratch = (std::filesystem::temp_directory_path() / "squid-screens-XXXXXX").string();
  if (!mkdtemp(scratch.data())) {
    std::cerr << "squid screens: cannot make a scratch profile\n";
    return 1;
  }
  // One world and one traffic every time, so two runs of the tool can be compared picture by
  // picture.
  engine::Random::InitState(1);
  engine::PlayerPrefs::Open(scratch);
  // Other players' scores and two saved games, so the screens show what a player would see.
  const std::string cloud = scratch + "/cloud";
  std::filesystem::create_directories(cloud, ec);
  // The demo players' daily runs are taken as they come: there is nothing to replay.
  service::ServiceOptions demo;
  demo.verify = [](const service::VerifyRequest& r) {
    return service::VerifyReply{service::ServiceStatus::Success, r.claimedScore, {}};
  };
  demo.expectedVersion = "demo";
  if (auto others = service::GameService::Open("sqlite:" + cloud + "/service.db", demo)) {
    using namespace std::chrono;
    const std::string today =
        service::DayOf(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    const char* names[] = {"Inky", "Captain Kraken", "Nautilus", "Squiddo", "Marlin"};
    for (int i = 0; i < 5; ++i) {
      auto p = others->SignIn({"", names[i]});
      if (!p.ok()) continue;
      const service::Token& t = p.value.token;
      others->SubmitRun(t, {service::Board::HighScore, 2400 - 430 * i, {}, "demo", "demo"});
      others->SubmitScore(t, service::Board::TotalDistance, 91000 - 15000 * i);
      others->SubmitScore(t, service::Board::SquidsSaved, 40 - 7 * i);
      others->SubmitRun(t, {service::Board::Daily, 1500 - 170 * i, today, "demo", "demo"});
      if (i < 3)
        others->SubmitRun(t, {service::Board::Daily, 1900 - 260 * (2 - i),
                              service::PreviousDay(today), "demo", "demo"});
    }
    others->DrainRuns();
  }
  services::OnlineConfig config;
  config.cloudDir = cloud;
  config.profileDir = scratch;
  std::unique_ptr<services::OnlineService> online = services::OnlineService::Create(config);
  services::OnlineService::SetCurrent(online.get());
  online->SetNameAsked();  // the prompt has a picture of its own, over no other
  bool ok = false;
  {
    Screens screens(*out);
    ok = screens.Run();
  }
  for (auto [width, height, suffix] : {std::tuple{1080, 1920, ""}, std::tuple{540, 960, "-540"}}) {
    Screens pages(*out, width, height);
    ok &= pages.RunPages(suffix);
    ok &= pages.ShopShots(suffix);
    ok &= pages.ServiceShots(suffix);
  }
  services::OnlineService::SetCurrent(nullptr);
  online.reset();
  engine::PlayerPrefs::Close();
  Analytics::Close();
  std::filesystem::remove_all(scratch, ec);
  return ok ? 0 : 1;
}

}  // namespace app
