#include "world/TileManager.h"

#include <algorithm>

#include "common/HexToRGBA.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/tilemap/Tilemap.h"
#include "traffic/Road.h"
#include "world/TileManagerPlatform.h"

namespace platform = tile_manager_platform;

namespace {
constexpr const char* kTransitionColor = "#000000";
constexpr const char* kSeaColor = "#8048FF";
constexpr float kLightFadeSeconds = 1.0f;
// One road row in four is a pause row, whose traffic leaves the squid a wait.
constexpr int kPauseDraws = 4;
constexpr int kPauseDraw = 2;
// Saved squids float near the squid's column: columns -2 to 1 of the tilemap that follows it.
constexpr int kSeaSquidMinColumn = -2;
constexpr int kSeaSquidMaxColumn = 2;
// A squid pushed back down finds the world it left for this many rows below the window; strips
// further down are forgotten, so a long climb keeps a bounded list.
constexpr int kRowsKeptBelowWindow = 10;

void Put(engine::Tilemap* map, int x, int y, const engine::Tile* tile) {
  if (map) map->SetTile({x, y, 0}, tile);
}
}  // namespace

int TileManager::GetThresholdNumber() const {
  return stripManager ? stripManager->GetThresholdNumber() : 0;
}
Theme TileManager::GetTheme() const {
  return stripManager ? stripManager->GetTheme() : currentTheme;
}
Theme TileManager::GetNextTheme() const {
  return stripManager ? stripManager->GetNextTheme() : currentTheme;
}
Theme TileManager::GetNextThemeTransitionTrigger() const {
  return stripManager ? stripManager->GetNextThemeTransitionTrigger() : currentTheme;
}
void TileManager::updateTileTheme() {
  if (stripManager) currentTheme = stripManager->theme;
}

void TileManager::KeepThemeArtFor(Theme theme) {
  artTheme_ = theme;
  auto* renderer = gameObject().engine().GetService<engine::Renderer>();
  if (!renderer) return;
  // Sectors only go forward within a run, and a new run loads its scene again: once tiles of a
  // theme are drawn, only it and the one after it can still come on screen, and the sea only
  // once the last sector has begun.
  const auto index = static_cast<std::size_t>(*ThemeIndex(theme));
  const std::size_t next = (index + 1) % kThemeCount;
  std::array<std::vector<engine::SpritePtr>, kThemeCount> tiles;
  for (std::size_t t = 0; t < kThemeCount; ++t) tiles[t] = ThemeArt(static_cast<Theme>(t));
  const std::vector<engine::SpritePtr> end = EndArt();
  std::vector<engine::SpritePtr> soon = tiles[next];
  if (index == kThemeCount - 1) soon.insert(soon.end(), end.begin(), end.end());
  std::vector<engine::SpritePtr> keep = tiles[index];
  keep.insert(keep.end(), soon.begin(), soon.end());
  for (std::size_t t : {index, next})
    keep.insert(keep.end(), trafficArt[t].begin(), trafficArt[t].end());
  std::vector<engine::SpritePtr> all = end;
  for (std::size_t t = 0; t < kThemeCount; ++t) {
    all.insert(all.end(), tiles[t].begin(), tiles[t].end());
    all.insert(all.end(), trafficArt[t].begin(), trafficArt[t].end());
  }
  std::vector<engine::SpritePtr> leave;
  for (auto& art : all) {
    if (std::find(keep.begin(), keep.end(), art) == keep.end()) leave.push_back(std::move(art));
  }
  renderer->Release(leave);
  renderer->Prefetch(soon);
}

void TileManager::Start() {
  // The world's seed is drawn here, when the run's strips begin, and nowhere else.
  stripManager = std::make_unique<StripManager>(platform::WorldSeedForRun(),
                                                platform::SequentialGame(), [this] {
                                                  // Without a run controller nothing pauses, so the
                                                  // event recurs every 900 strips; it is logged
                                                  // once.
                                                  platform::ShowNextRunCanvas(!nextRunReported_);
                                                  nextRunReported_ = true;
                                                });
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
  KeepThemeArtFor(currentTheme);
  // Road rows are kept from the window's top down to the rows kept below it.
  const auto roadRows = static_cast<std::size_t>(2 * xWidth + kRowsKeptBelowWindow + 2);
  lastRoadYArray.reserve(roadRows);
  lastRoadArray.reserve(roadRows);
  // The light starts as the first sector's.
  currentColor = HexToRGBA(kThemeLightColors[*ThemeIndex(Theme::city)]);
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
  if (currentTheme != artTheme_) KeepThemeArtFor(currentTheme);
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
    // The block fills the whole window above the squid at once: the view reaches about five
    // rows above the squid, and growing the top edge row by row would show it black at first.
    const int top = playerY + w - 1;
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
    const int lastIndex = stripManager->generatedStrips - 1;
    if (index >= 0 && index < lastIndex) {
      if (const Strip* strip = RequestStrip(index)) {
        const Strip copy = *strip;
        DrawRow(topBound, copy);
      }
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
      if (bottomBound > LowestRow()) --bottomBound;
    } else if (playerY > b + w) {
      NullifyTileRow(leftBound, rightBound, bottomBound);
      ++bottomBound;
      ForgetFarBelow();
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

int TileManager::LowestRow() const {
  const int pruned = stripManager ? stripManager->prunedStrips : 0;
  // A row's tile depends on the strip below it, so the lowest kept strip is not drawn again.
  return initialOffset + (pruned > 0 ? pruned + 1 : 0);
}

void TileManager::ForgetFarBelow() {
  stripManager->PruneBelow(bottomBound - initialOffset - kRowsKeptBelowWindow - 1);
  // Rows appear in rising order, so the rows out of reach are at the front.
  const int lowest = LowestRow();
  std::size_t gone = 0;
  while (gone < lastRoadYArray.size() && lastRoadYArray[gone] < lowest) ++gone;
  if (gone == 0) return;
  lastRoadYArray.erase(lastRoadYArray.begin(), lastRoadYArray.begin() + static_cast<long>(gone));
  const std::size_t roads = std::min(gone, lastRoadArray.size());
  lastRoadArray.erase(lastRoadArray.begin(), lastRoadArray.begin() + static_cast<long>(roads));
}

std::uint64_t TileManager::WorldSeed() const {
  return stripManager ? stripManager->WorldSeed() : 0;
}

void TileManager::ChooseFor(WorldStream use, int strip, int column) {
  tileRandom_ = WorldRandom(WorldSeed(), use, strip, column);
}

void TileManager::DrawCell(int x, int y, const Strip& strip) {
  engine::Tilemap* target = tilemap;
  if (strip.IsCheckpoint()) target = triggerTilemap;
  if (strip.IsBlocker()) target = colliderTilemap;
  Put(target, x, y, FindTileType(y, x));

  ChooseFor(WorldStream::overlay, y - initialOffset, x);
  if (strip.IsLand() && strip.IsTransitionBorder()) {
    Put(transitionTriggerTilemap, x, y, strip.IsBeach() ? BeachTile(y) : BorderTile(y));
  } else if (strip.IsCheckpoint()) {
    Put(checkpointTilemap, x, y, CheckpointOverTile());
  } else if (strip.IsTransition()) {
    Put(transitionTriggerTilemap, x, y, WaterTile());
  } else if (strip.IsSea()) {
    Put(seaTilemap, x, y, seaAnimated);
  }
}

void TileManager::DrawRow(int y, const Strip& strip) {
  if (strip.IsRoad()) MakeRoad(playerX, y, strip);
  for (int x = leftBound; x < rightBound; ++x) DrawCell(x, y, strip);

  if (strip.IsSea() && savedSquids > 0) {
    const int c = WorldRandom(WorldSeed(), WorldStream::seaSquid, y - initialOffset)
                      .Range(kSeaSquidMinColumn, kSeaSquidMaxColumn);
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
    for (engine::Tilemap* map : {tilemap, triggerTilemap, transitionTriggerTilemap, seaTilemap,
                                 colliderTilemap, checkpointTilemap}) {
      Put(map, x, y, nullptr);
    }
  }
}

void TileManager::NullifyTileColumn(int minY, int maxY, int x) {
  for (int y = minY; y < maxY; ++y) {
    for (engine::Tilemap* map : {tilemap, triggerTilemap, transitionTriggerTilemap, seaTilemap,
                                 colliderTilemap, checkpointTilemap}) {
      Put(map, x, y, nullptr);
    }
  }
}

const Strip* TileManager::RequestStrip(int stripIndex) const {
  return stripManager ? stripManager->StripAt(stripIndex) : nullptr;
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
  // The run's first road is measured, and room made at once for the busiest traffic the window
  // can hold (every row a road with the most vehicles one takes), so play never waits on the
  // heap for more.
  const bool measure = !trafficRoomMade_;
  engine::EngineContext::Census before;
  if (measure) before = gameObject().engine().TakeCensus();
  engine::GameObject* made = engine::Instantiate(road, at, 0);
  Road* roadScript = made ? made->GetComponent<Road>() : nullptr;
  if (!roadScript) {
    ReportBadScene("the road template has no Road behaviour; road rows get no traffic");
    if (made) engine::Destroy(*made);
    return;
  }
  roadScript->MakeVehicles(strip.direction, strip.vehiclesOnRoad, strip.vehicleSpeed,
                           strip.vehicle);
  if (measure && !roadScript->vehicles.empty()) {
    trafficRoomMade_ = true;
    const double vehicles = static_cast<double>(roadScript->vehicles.size());
    const double most = 2.0 * xWidth * Road::kMaxVehicles;
    gameObject().engine().ReserveRoom(before, gameObject().engine().TakeCensus(),
                                      most / vehicles - 1);
  }
  const bool isPause =
      WorldRandom(WorldSeed(), WorldStream::roadPause, y - initialOffset).Range(0, kPauseDraws) ==
      kPauseDraw;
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
  if (sea) {
    UpdateLightColours(kSeaColor);
  } else if (const auto theme = ThemeIndex(currentTheme)) {
    UpdateLightColours(std::string(kThemeLightColors[*theme]));
  }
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
