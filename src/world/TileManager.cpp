#include "world/TileManager.h"

#include <algorithm>

#include "common/HexToRGBA.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tilemap/Tilemap.h"
#include "traffic/Road.h"
#include "world/TileManagerPlatform.h"

namespace platform = tile_manager_platform;

namespace {
constexpr const char* kStartColor = "#3200E6";
constexpr const char* kTransitionColor = "#000000";
constexpr const char* kCityColor = "#3200E6";
constexpr const char* kDirtColor = "#FFB500";
constexpr const char* kAlienColor = "#A3FEFF";
constexpr const char* kSeaColor = "#8048FF";
constexpr float kLightFadeSeconds = 1.0f;
// One road row in four is a pause row, whose traffic leaves the squid a wait.
constexpr int kPauseDraws = 4;
constexpr int kPauseDraw = 2;
// Saved squids float near the squid's column: columns -2 to 1 of the tilemap that follows it.
constexpr int kSeaSquidMinColumn = -2;
constexpr int kSeaSquidMaxColumn = 2;

void Put(engine::Tilemap* map, int x, int y, const engine::Tile* tile) {
  if (map) map->SetTile({x, y, 0}, tile);
}
}  // namespace

int TileManager::GetThresholdNumber() const {
  return stripManager ? stripManager->GetThresholdNumber() : 0;
}
std::string TileManager::GetTheme() const {
  return stripManager ? stripManager->GetTheme() : currentTheme;
}
std::string TileManager::GetNextTheme() const {
  return stripManager ? stripManager->GetNextTheme() : currentTheme;
}
std::string TileManager::GetNextThemeTransitionTrigger() const {
  return stripManager ? stripManager->GetNextThemeTransitionTrigger() : currentTheme;
}
void TileManager::updateTileTheme() {
  if (stripManager) currentTheme = stripManager->theme;
}

void TileManager::Start() {
  stripManager = std::make_unique<StripManager>(platform::SequentialGame(),
                                                [] { platform::ShowNextRunCanvas(); });
  if (!tilemap) ReportBadScene("the main tilemap is missing; nothing is drawn");
  SetPlayerCoordinates();
  rightBound = xWidth;
  leftBound = -xWidth;
  initialOffset = playerY - offsetAmount;
  bottomBound = initialOffset;
  topBound = initialOffset;
  savedSquids = platform::LoadSquidsSaved();
  platform::SetOffset(initialOffset);
  currentTheme = stripManager->theme;
  currentColor = HexToRGBA(kStartColor);
  sea = false;
}

void TileManager::Update() {
  if (!stripManager || !tilemap) return;
  SetPlayerCoordinates();
  ManageTiles();
  if (engine::GameObject* m = marker.Get()) {
    m->transform().SetPosition({0, static_cast<float>(bottomBound), 0});
  }
  currentTheme = stripManager->theme;
  if (const engine::GameObject* squid = player.Get()) {
    const float x = squid->transform().position().x;
    if (bridgeTilemap) bridgeTilemap->transform().SetPosition({x, 0, 0});
    if (seaSquidTilemap) seaSquidTilemap->transform().SetPosition({x, 0, 0});
  }
}

void TileManager::SetPlayerCoordinates() {
  const engine::GameObject* squid = player.Get();
  if (!squid || !tilemap) return;
  const engine::Vector3Int cell = tilemap->WorldToCell(squid->transform().position());
  playerX = cell.x;
  playerY = cell.y;
}

void TileManager::ManageTiles() {
  const int w = xWidth;
  if (!initialTilesPlaced) {
    platform::PellamLog("TM: placing initial tiles");
    // The block reaches offsetAmount rows above the squid (rows -4 to 4 from row 0), so the
    // top edge carries on from there whatever row the squid starts on.
    const int top = playerY + offsetAmount;
    topBound = top + 1;
    for (int y = playerY - offsetAmount; y <= top; ++y) {
      platform::PellamLog("TM: drawing row " + std::to_string(y));
      DrawRow(y, stripManager->GetStrip());
    }
    initialTilesPlaced = true;
    return;
  }
  if (!generationOn) return;
  const int t = topBound, b = bottomBound, l = leftBound, r = rightBound;

  if (playerY > t - w) {
    platform::PellamLog("TM: top bound triggered");
    const int index = topBound - initialOffset;
    const int lastPosition = static_cast<int>(stripManager->strips.size()) - 1;
    if (index >= 0 && index < lastPosition) {
      DrawRow(topBound, stripManager->strips[static_cast<std::size_t>(index)]);
    } else if (index >= 0) {
      Strip strip = stripManager->GetStrip();
      while (strip.id < index) strip = stripManager->GetStrip();
      DrawRow(topBound, strip);
    }
    ++topBound;
  } else if (playerY < t - w) {
    NullifyTileRow(l, r, topBound);
    --topBound;
  }

  if (bottomBound >= initialOffset) {
    if (playerY < b + w) {
      platform::PellamLog("TM: bottom bound triggered");
      if (const Strip* strip = RequestStrip(bottomBound - initialOffset)) {
        const Strip copy = *strip;  // DrawRow may not grow the list, but stay safe if it does
        DrawRow(bottomBound, copy);
      }
      if (bottomBound > initialOffset) --bottomBound;
    } else if (playerY > b + w) {
      NullifyTileRow(leftBound, rightBound, bottomBound);
      ++bottomBound;
    }
  }

  if (playerX > r - w) {
    platform::PellamLog("TM: right bound triggered");
    DrawColumn(rightBound, topBound, bottomBound);
    ++rightBound;
  } else if (playerX < r - w) {
    NullifyTileColumn(bottomBound, topBound, rightBound);
    --rightBound;
  }

  if (playerX < l + w) {
    platform::PellamLog("TM: left bound triggered");
    DrawColumn(leftBound, topBound, bottomBound);
    --leftBound;
  } else if (playerX > l + w) {
    NullifyTileColumn(bottomBound, topBound, leftBound);
    ++leftBound;
  }
}

void TileManager::DrawCell(int x, int y, const Strip& strip) {
  engine::Tilemap* target = tilemap;
  if (strip.IsCheckpoint()) target = triggerTilemap;
  if (strip.IsBlocker()) target = colliderTilemap;
  Put(target, x, y, FindTileType(y, x));

  if (strip.IsLand() && strip.IsTransitionBorder()) {
    Put(transitionTriggerTilemap, x, y, strip.IsBeach() ? BeachTile(y) : BorderTile(y));
  } else if (strip.IsCheckpoint()) {
    Put(checkpointTilemap, x, y, CheckpointOverTile());
  } else if (strip.IsTransition()) {
    Put(transitionTriggerTilemap, x, y, WaterTile());
  } else if (strip.IsSea()) {
    Put(transitionTriggerTilemap, x, y, seaAnimated);
  }
}

void TileManager::DrawRow(int y, const Strip& strip) {
  if (strip.IsRoad()) MakeRoad(playerX, y, strip);
  for (int x = leftBound; x < rightBound; ++x) DrawCell(x, y, strip);

  if (strip.IsSea() && savedSquids > 0) {
    const int c = engine::Random::Range(kSeaSquidMinColumn, kSeaSquidMaxColumn);
    Put(seaSquidTilemap, c, y, GetSavedSquidSkin());
    --savedSquids;
  }
  if (strip.IsTransition()) Put(bridgeTilemap, 0, y, BridgeTile(y - initialOffset));
}

void TileManager::DrawColumn(int x, int topOfStrip, int bottomOfStrip) {
  for (int y = bottomOfStrip; y < topOfStrip; ++y) {
    const int index = y - initialOffset;
    if (index < 0) continue;
    const Strip* strip = RequestStrip(index);
    if (!strip) continue;
    const Strip copy = *strip;
    DrawCell(x, y, copy);
  }
}

void TileManager::NullifyTileRow(int minX, int maxX, int y) {
  for (int x = minX; x < maxX; ++x) {
    for (engine::Tilemap* map :
         {tilemap, triggerTilemap, transitionTriggerTilemap, colliderTilemap, checkpointTilemap}) {
      Put(map, x, y, nullptr);
    }
  }
}

void TileManager::NullifyTileColumn(int minY, int maxY, int x) {
  for (int y = minY; y < maxY; ++y) {
    for (engine::Tilemap* map :
         {tilemap, triggerTilemap, transitionTriggerTilemap, colliderTilemap, checkpointTilemap}) {
      Put(map, x, y, nullptr);
    }
  }
}

const Strip* TileManager::RequestStrip(int stripIndex) const {
  if (!stripManager || stripIndex < 0) return nullptr;
  const auto index = static_cast<std::size_t>(stripIndex);
  return index < stripManager->strips.size() ? &stripManager->strips[index] : nullptr;
}

void TileManager::MakeRoad(int x, int y, const Strip& strip) {
  const float now = engine::Time::time();
  if (!initialTimeInitialised) {
    initialTime = now;
    initialTimeInitialised = true;
  }
  const float previous = lastTime;
  lastTime = now;
  if (std::find(lastRoadYArray.begin(), lastRoadYArray.end(), y) != lastRoadYArray.end()) return;
  if (!road) {
    ReportBadScene("the road template is missing; road rows get no traffic");
    return;
  }

  const engine::Vector3 at = tilemap ? tilemap->CellToWorld({x, y, 0}) : engine::Vector3{};
  engine::GameObject* made = engine::Instantiate(road, at, 0);
  Road* roadScript = made ? made->GetComponent<Road>() : nullptr;
  if (!roadScript) {
    ReportBadScene("the road template has no Road behaviour; road rows get no traffic");
    if (made) engine::Destroy(*made);
    return;
  }
  roadScript->MakeVehicles(strip.direction, strip.vehiclesOnRoad, strip.vehicleSpeed,
                           strip.vehicle);
  const bool isPause = engine::Random::Range(0, kPauseDraws) == kPauseDraw;
  if (isPause) pauses += 1;
  roadScript->SetPausesToRoad(isPause, pauses, now - previous, initialTime, roadNumber);
  ++roadNumber;
  lastRoadYArray.push_back(y);
  lastRoadArray.emplace_back(roadScript);
}

void TileManager::StartTransitionLighting() {
  UpdateLightColours(kTransitionColor);
}

void TileManager::EndTransitionLighting() {
  const char* color = nullptr;
  if (sea) {
    color = kSeaColor;
  } else if (currentTheme == "city") {
    color = kCityColor;
  } else if (currentTheme == "dirt") {
    color = kDirtColor;
  } else if (currentTheme == "alien") {
    color = kAlienColor;
  }
  if (!color) return;
  UpdateLightColours(color);
}

void TileManager::UpdateLightColours(const std::string& nextColor) {
  const engine::Color next = HexToRGBA(nextColor);
  StartCoroutine(LerpColors(currentColor, next, light2D, kLightFadeSeconds));
  currentColor = next;
}

engine::Routine TileManager::LerpColors(engine::Color a, engine::Color b,
                                        engine::Weak<engine::GameObject> light, float duration) {
  // Ends on the first check past the duration without writing b: the light keeps the last
  // blend, within one frame of b, and an overlapping fade simply goes on writing over it.
  float t = 0;
  while (t < duration) {
    if (engine::GameObject* target = light.Get()) {
      platform::SetLightColor(*target, engine::Color::Lerp(a, b, engine::math::Clamp01(t)));
    }
    co_await engine::WaitForNextFrame();
    t += engine::Time::deltaTime();
  }
}

void TileManager::ReportBadScene(const std::string& what) {
  if (reported_.insert(what).second) engine::Log::Error("WORLD", what);
}
