// `squid world --png`: the world as the streamer draws it, composited from the real tile art.
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "app/WorldTool.h"
#include "content/WorldScene.h"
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

engine::Image RenderWorldPicture(const WorldPictureOptions& options) {
  if (options.ranges.empty() || options.widthCells <= 0 || options.cellPixels <= 0) return {};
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

  const int px = options.cellPixels;
  int rows = 0;
  for (const StripRange& r : options.ranges) rows += r.last - r.first + 1;
  const int height =
      rows * px + (static_cast<int>(options.ranges.size()) - 1) * kWorldPictureSeparator;
  engine::Image picture(options.widthCells * px, height, 0xFF000000u);
  TileRasters rasters(px);
  const engine::Tilemap* layers[] = {
      world.tilemap,           world.triggerTilemap,           world.colliderTilemap,
      world.checkpointTilemap, world.transitionTriggerTilemap, world.bridgeTilemap,
      world.seaSquidTilemap};
  int top = 0;
  for (auto range = options.ranges.rbegin(); range != options.ranges.rend(); ++range) {
    if (range != options.ranges.rbegin()) {
      for (int y = 0; y < kWorldPictureSeparator; ++y) {
        for (int x = 0; x < picture.width; ++x)
          picture.At(x, top + y) = kWorldPictureSeparatorColor;
      }
      top += kWorldPictureSeparator;
    }
    for (int s = range->last; s >= range->first; --s, top += px) {
      const int row = s + tm.initialOffset;
      for (int column = left; column < right; ++column) {
        for (const engine::Tilemap* map : layers) {
          if (const engine::Tile* tile = map->GetTile({column, row, 0})) {
            picture.Blit(rasters.Of(*tile), (column - left) * px, top);
          }
        }
      }
    }
  }
  return picture;
}

}  // namespace app
