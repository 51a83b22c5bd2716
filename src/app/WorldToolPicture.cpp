// `squid world --png`: the world as the streamer draws it, composited from the real tile art.
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "app/WorldTool.h"
#include "content/scenes/WorldScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SvgRasterizer.h"
#include "engine/tilemap/Tilemap.h"
#include "world/TileManager.h"

namespace app {
namespace {

// Every art file rasterized once, at the cell size.
class TileRasters {
 public:
  explicit TileRasters(int pixels) : pixels_(pixels) {}
  const engine::Image& Of(const engine::Tile& tile) {
    const engine::SpritePtr& frame = tile.FrameAt(0);
    if (!frame) return empty_;
    auto it = images_.find(frame->art);
    if (it == images_.end()) {
      it = images_.emplace(frame->art, engine::RasterizeSvg(frame->art, pixels_, pixels_)).first;
    }
    return it->second;
  }

 private:
  int pixels_;
  std::map<std::string, engine::Image> images_;
  engine::Image empty_;
};

}  // namespace

WorldPictureCells DrawWorldPictureCells(const WorldPictureOptions& options) {
  WorldPictureCells cells;
  if (options.ranges.empty() || options.widthCells <= 0) return cells;
  // A clock that never moves: the picture does not depend on how fast it is made.
  engine::Engine headless([] { return 0.0; });
  // The world's trigger tilemaps expect a physics world; it never steps here.
  headless.AddService(std::make_unique<engine::PhysicsWorld>());
  content::World world;
  headless.scenes().Register("WorldPicture", [&world](engine::Scene& scene) {
    engine::GameObject& squid = scene.CreateObject("PlayerBall");
    squid.transform().SetPosition({1.5f, 1.5f, 0});  // the middle of column 0 on row 0
    world = content::BuildWorld(scene, squid);
  });
  headless.scenes().LoadImmediately("WorldPicture");
  TileManager& tm = *world.tileManager;
  const int left = -(options.widthCells / 2);
  const int right = left + options.widthCells;
  // The starting block is drawn across the window; make it cover the picture.
  tm.xWidth = std::max({tm.xWidth, -left, right});

  // The streamer's own start and first frame step, called here rather than by a frame so the
  // run's kind and saved squids can be set in between, as the game manager would have them.
  tm.Start();
  tm.stripManager->sequentialGame = options.continuation ? 1 : 0;
  tm.stripManager->showNextRunCanvas = {};  // a picture has no run to pause
  tm.savedSquids = options.savedSquids;
  tm.Update();  // draws the starting rows
  tm.leftBound = left;
  tm.rightBound = right;
  const int last = options.ranges.back().last;
  for (int drawn = tm.topBound - 1 - tm.initialOffset; drawn < last;) {
    const Strip strip = tm.stripManager->GetStrip();
    tm.DrawRow(strip.id + tm.initialOffset, strip);
    tm.updateTileTheme();
    drawn = strip.id;
  }

  const engine::Tilemap* layers[kWorldPictureLayers] = {
      world.tilemap,           world.triggerTilemap,           world.colliderTilemap,
      world.checkpointTilemap, world.transitionTriggerTilemap, world.seaTilemap,
      world.bridgeTilemap,     world.seaSquidTilemap};
  cells.firstColumn = left;
  for (const StripRange& range : options.ranges) {
    for (int s = range.first; s <= range.last; ++s) {
      std::vector<WorldPictureCell> row;
      for (int column = left; column < right; ++column) {
        WorldPictureCell cell{};
        for (std::size_t i = 0; i < kWorldPictureLayers; ++i) {
          cell[i] = layers[i]->GetTile({column, s + tm.initialOffset, 0});
        }
        row.push_back(cell);
      }
      cells.strips.emplace_back(s, std::move(row));
    }
  }
  return cells;
}

engine::Image RenderWorldPicture(const WorldPictureOptions& options) {
  if (options.ranges.empty() || options.widthCells <= 0 || options.cellPixels <= 0) return {};
  const WorldPictureCells cells = DrawWorldPictureCells(options);
  const int px = options.cellPixels;
  const int height = static_cast<int>(cells.strips.size()) * px +
                     (static_cast<int>(options.ranges.size()) - 1) * kWorldPictureSeparator;
  engine::Image picture(options.widthCells * px, height, 0xFF000000u);
  TileRasters rasters(px);
  // Lowest strip at the bottom: walk the strips from the top of the picture down.
  int top = 0;
  for (auto row = cells.strips.rbegin(); row != cells.strips.rend(); ++row, top += px) {
    // A separator lies above every range but the topmost.
    const bool rangeTop = std::any_of(options.ranges.begin(), options.ranges.end() - 1,
                                      [&row](const StripRange& r) { return r.last == row->first; });
    if (rangeTop) {
      for (int y = 0; y < kWorldPictureSeparator; ++y) {
        for (int x = 0; x < picture.width; ++x)
          picture.At(x, top + y) = kWorldPictureSeparatorColor;
      }
      top += kWorldPictureSeparator;
    }
    for (std::size_t c = 0; c < row->second.size(); ++c) {
      for (const engine::Tile* tile : row->second[c]) {
        if (tile) picture.Blit(rasters.Of(*tile), static_cast<int>(c) * px, top);
      }
    }
  }
  return picture;
}

}  // namespace app
