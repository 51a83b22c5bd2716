// The world's tile art: which SVG files stand behind every tile field of the TileManager, with the
// weights that keep the ground from repeating. Files live under assets/art/tiles/; the style guide
// is assets/art/README.md. Written by assets/art/source/tiles/make_tiles.py.
#include "content/art/TileArt.h"

#include <utility>

#include "progression/Skins.h"

namespace content {
namespace {

// Every skin must have this many pictures, numbered 0 to 3: the names are put together without
// looking at the disk.
constexpr int kSavedSquidFrames = 4;

// Joins folder and name into a path below the art folder: "city" and "blocker" give
// "tiles/city/blocker.svg". Neither part is checked, so a misspelt name shows up only when the
// picture is loaded.
std::string Tile(const char* folder, const char* name) {
  return std::string("tiles/") + folder + "/" + name + ".svg";
}
// Serves the fields without a theme prefix, apart from the shared water, bridge, border and beach
// pieces, which come from Common.
std::string City(const char* name) {
  return Tile("city", name);
}
// Every field starting with "dirt_" takes its pictures from here, so a file may share its short
// name with a city one, as "land_top" does.
std::string Dirt(const char* name) {
  return Tile("dirt", name);
}
// The same for the fields starting with "alien_".
std::string Alien(const char* name) {
  return Tile("alien", name);
}
// Pieces that are not tied to one theme. The animated sea lies in the same folder but cannot use
// this helper, which adds the ending at once, while Frames needs the bare stem to put a number
// after it.
std::string Common(const char* name) {
  return Tile("common", name);
}

// "tiles/common/sea" with 4 frames gives tiles/common/sea_0.svg .. sea_3.svg.
std::vector<std::string> Frames(const std::string& stem, int count) {
  std::vector<std::string> frames;
  // Numbers start at 0 and the list keeps their order, which is the order of the animation. A
  // count of 0 gives an empty list.
  for (int i = 0; i < count; ++i) frames.push_back(stem + "_" + std::to_string(i) + ".svg");
  return frames;
}

// Gives one animation per skin, each a list of four frames. A skin with the id "topdownSquid"
// yields "tiles/squids/sea_topdownSquid_0.svg" to "_3.svg". A skin added to the catalogue appears
// here by itself, but its four pictures must be drawn first.
std::vector<std::vector<std::string>> SavedSquidFrames() {
  std::vector<std::vector<std::string>> tiles;
  // In catalogue order; a saved squid's tile is found by its file name containing the skin.
  for (const auto& skin : upgrade_catalogue::kSkins)
    tiles.push_back(Frames("tiles/squids/sea_" + std::string(skin.id), kSavedSquidFrames));
  return tiles;
}

// One variant of weight 1, no animation and a rate of 0. The weight must be positive to count in a
// weighted draw: with a total of 1 the only draw is 1, which is not below the weight and so falls
// to the first positive entry, this one.
TileArtField Single(const char* field, std::string file) {
  return TileArtField{field, {TileArtVariant{std::move(file), 1}}, {}, 0};
}

// Plain lists use the same shape; their weights stay at 1 and are never read.
TileArtField Weighted(const char* field, std::vector<TileArtVariant> variants) {
  // Keeps the variants in the order written. That matters twice: fields read by position would
  // show the wrong piece if sorted, and in a weighted draw the order decides which numbers fall to
  // which picture.
  return TileArtField{field, std::move(variants), {}, 0};
}

// Leaves the variants empty, so code handling a field has to look at the animations as well. The
// outer list holds separate animations, the inner ones their frames: "seaAnimated" has one
// animation, "squidSkinTiles" one per skin. Four frames last about 1.33 seconds at 3 frames per
// second and 0.8 at 5.
TileArtField Animated(const char* field, std::vector<std::vector<std::string>> animations,
                      float framesPerSecond) {
  return TileArtField{field, {}, std::move(animations), framesPerSecond};
}

// Makes the whole table afresh on each call, so it is reached only through TileArtSet, which keeps
// the result. The field strings are the keys FindTileArt searches for; they must match what
// callers ask for letter by letter, and a repeated one would hide the later entry.
std::vector<TileArtField> Build() {
  // Weights count only against others in the same field. In "roadMiddleLines" they add up to 21,
  // so WeightedRandom gives the plain tile on draws 1 to 13 and on 21, the worn one on 14 to 16,
  // the patch on 17 and 18 and the manhole on 19 and 20. That is 14 in 21 for the plain tile, and
  // raising any weight makes all the others rarer.
  return {
      Single("land_middle", City("land_middle")),
      Single("checkpointTile", City("checkpoint")),
      Single("blockerTile", City("blocker")),
      Single("road_top_line", City("road_top_line")),
      Single("road_middle", City("road_middle")),
      Single("road_bottom", City("road_bottom")),
      Weighted("roadMiddleLines", {{City("road_middle_lines"), 14},
                                   {City("road_middle_lines_worn"), 3},
                                   {City("road_middle_lines_patch"), 2},
                                   {City("road_middle_lines_manhole"), 2}}),
      Weighted("checkpointOver", {{City("checkpoint_over"), 10},
                                  {City("checkpoint_over_heal"), 4},
                                  {City("checkpoint_over_arrows"), 3}}),
      // only the first entry is ever drawn
      Weighted("transitionTiles", {{Common("border"), 1}}),
      Weighted("bridgeTiles",
               {{Common("bridge"), 12}, {Common("bridge_worn"), 3}, {Common("bridge_patched"), 2}}),
      // read by position: 0 is the landing below the water, 1 the landing above it
      Weighted("bridgeStartEnd",
               {{Common("bridge_end_lower"), 1}, {Common("bridge_end_upper"), 1}}),
      Weighted("waterTiles", {{Common("water"), 14},
                              {Common("water_sparkle"), 3},
                              {Common("water_lily"), 1},
                              {Common("water_fish"), 1}}),
      Weighted("roadBottomLine", {{City("road_bottom_line"), 14},
                                  {City("road_bottom_line_drain"), 3},
                                  {City("road_bottom_line_worn"), 2}}),
      Weighted("roadTop",
               {{City("road_top"), 14}, {City("road_top_drain"), 3}, {City("road_top_oil"), 2}}),
      Weighted("landTop", {{City("land_top"), 12},
                           {City("land_top_tree"), 3},
                           {City("land_top_bollards"), 2},
                           {City("land_top_lamp"), 2}}),
      Weighted("landBottom", {{City("land_bottom"), 12},
                              {City("land_bottom_tree"), 3},
                              {City("land_bottom_bench"), 2},
                              {City("land_bottom_hydrant"), 2}}),
      Weighted("landSingle", {{City("land_single"), 12},
                              {City("land_single_tree"), 3},
                              {City("land_single_bollards"), 2}}),
      Weighted("roadSingle", {{City("road_single"), 14},
                              {City("road_single_drain"), 3},
                              {City("road_single_manhole"), 2}}),
      // read by position: 0 plain roofline; 2 and 1 the left and right halves of the tower top; 3
      // spare; 5 and 4 the tower's lower floors, left and right
      Weighted("buildingTiles", {{City("building_top"), 1},
                                 {City("building_top_tower_right"), 1},
                                 {City("building_top_tower_left"), 1},
                                 {City("building_top_lit"), 1},
                                 {City("building_tower_right"), 1},
                                 {City("building_tower_left"), 1}}),
      Weighted("buildingMiddles", {{City("building_middle"), 10},
                                   {City("building_middle_lit"), 4},
                                   {City("building_middle_plants"), 2},
                                   {City("building_middle_ac"), 3}}),
      // read by position: 0 closes the band's upper side, 1 its lower side
      Weighted("transitionStartEnd", {{Common("border_top"), 1}, {Common("border_bottom"), 1}}),
      Single("dirt_middle", Dirt("road")),
      Weighted("dirt_landSingle", {{Dirt("land_single"), 7},
                                   {Dirt("land_single_2"), 6},
                                   {Dirt("land_single_rocks"), 3},
                                   {Dirt("land_single_scrub"), 3}}),
      Weighted("dirt_landMiddle", {{Dirt("land_middle"), 6},
                                   {Dirt("land_middle_2"), 6},
                                   {Dirt("land_middle_3"), 5},
                                   {Dirt("land_middle_scrub"), 4},
                                   {Dirt("land_middle_rocks"), 3},
                                   {Dirt("land_middle_cactus"), 2},
                                   {Dirt("land_middle_skull"), 1}}),
      Weighted("dirt_landBottom", {{Dirt("land_bottom"), 7},
                                   {Dirt("land_bottom_2"), 6},
                                   {Dirt("land_bottom_rocks"), 3},
                                   {Dirt("land_bottom_scrub"), 3},
                                   {Dirt("land_bottom_tyre"), 1}}),
      Weighted("dirt_landTop", {{Dirt("land_top"), 7},
                                {Dirt("land_top_2"), 6},
                                {Dirt("land_top_rocks"), 3},
                                {Dirt("land_top_scrub"), 3},
                                {Dirt("land_top_barrel"), 1}}),
      Weighted("dirt_checkpointOver", {{Dirt("checkpoint_over"), 10},
                                       {Dirt("checkpoint_over_flags"), 4},
                                       {Dirt("checkpoint_over_heal"), 3}}),
      Single("dirt_checkpointTile", Dirt("checkpoint")),
      Weighted("alien_roadMiddle", {{Alien("road_middle"), 14},
                                    {Alien("road_middle_nodes"), 3},
                                    {Alien("road_middle_traces"), 3}}),
      Weighted("alien_roadBottom", {{Alien("road_bottom"), 14}, {Alien("road_bottom_lights"), 3}}),
      Weighted("alien_roadTop", {{Alien("road_top"), 14}, {Alien("road_top_lights"), 3}}),
      Weighted("alien_landSingle", {{Alien("land_single"), 7},
                                    {Alien("land_single_2"), 6},
                                    {Alien("land_single_crystals"), 3},
                                    {Alien("land_single_mushrooms"), 2}}),
      Weighted("alien_landMiddle", {{Alien("land_middle"), 6},
                                    {Alien("land_middle_2"), 6},
                                    {Alien("land_middle_grass"), 5},
                                    {Alien("land_middle_crystals"), 3},
                                    {Alien("land_middle_magenta"), 2},
                                    {Alien("land_middle_mushrooms"), 2},
                                    {Alien("land_middle_pool"), 1}}),
      Weighted("alien_landBottom", {{Alien("land_bottom"), 7},
                                    {Alien("land_bottom_2"), 6},
                                    {Alien("land_bottom_crystals"), 3},
                                    {Alien("land_bottom_spores"), 3}}),
      Weighted("alien_landTop", {{Alien("land_top"), 7},
                                 {Alien("land_top_2"), 6},
                                 {Alien("land_top_crystals"), 3},
                                 {Alien("land_top_spores"), 3}}),
      Weighted("alien_checkpointOver", {{Alien("checkpoint_over"), 10},
                                        {Alien("checkpoint_over_heal"), 4},
                                        {Alien("checkpoint_over_rings"), 3}}),
      Single("alien_checkpointTile", Alien("checkpoint")),
      Single("alien_road", Alien("road_single")),
      Animated("seaAnimated", {Frames("tiles/common/sea", 4)}, 3.0f),
      Animated("squidSkinTiles", SavedSquidFrames(), 5.0f),
      Single("beachBorder", Common("beach_border")),
      Single("beachMiddle", Common("beach_middle")),
      Animated("beachSea", {Frames("tiles/common/beach_sea", 4)}, 3.0f),
  };
}

}  // namespace

const std::vector<TileArtField>& TileArtSet() {
  // Built on the first call, once even if several threads arrive together, and kept until the
  // program ends. Nothing changes it afterwards, so references and pointers into it stay good.
  static const std::vector<TileArtField> set = Build();
  return set;
}

// Walks the table from the top and compares whole names, so "landTop" does not find
// "dirt_landTop". The result points into the shared table: callers must not free it, and may keep
// it.
const TileArtField* FindTileArt(const std::string& field) {
  for (const TileArtField& entry : TileArtSet())
    if (entry.field == field) return &entry;
  // An unknown field gives null, which callers must check before reading variants or animations.
  return nullptr;
}

}  // namespace content
