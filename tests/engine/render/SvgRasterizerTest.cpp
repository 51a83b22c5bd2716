/*
 * Checks how SVG files become pixels and how an image is blended, saved as PNG and read back. The
 * tests write small files to the temp folder, run them through the rasterizer or the PNG
 * functions, and compare packed pixels with alpha in the top byte. Colours are expected
 * unpremultiplied throughout. Failures must show as an empty image or a false result together with
 * a log line, which LogCapture counts.
 */
#include "engine/render/SvgRasterizer.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace {

// The process id in the name keeps test runs that happen side by side from overwriting each
// other's files.
std::string WriteTemp(const std::string& name, const std::string& text) {
  auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
  std::ofstream(path) << text;
  return path.string();
}

TEST(SvgRasterizer, DrawsAtTheAskedSizeWithStraightAlpha) {
  const auto path = WriteTemp(
      "squid-raster.svg",
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" width="10" height="10">)"
      R"(<rect x="0" y="0" width="5" height="10" fill="#ff0000" fill-opacity="0.5"/></svg>)");
  // The 10 x 10 drawing is stretched to 40 x 20 rather than fitted, so the rect covers x from 0 to
  // 19. With its proportions kept it would start at x = 10, and the probe at x = 5 would be clear.
  engine::Image img = engine::RasterizeSvg(path, 40, 20);
  ASSERT_EQ(img.width, 40);
  ASSERT_EQ(img.height, 20);
  const std::uint32_t left = img.At(5, 10);
  EXPECT_NEAR(static_cast<int>(left >> 24), 128, 2);
  // Half transparent red must read about 0x80FF0000; with premultiplied colour the red channel
  // would be near 128.
  EXPECT_NEAR(static_cast<int>((left >> 16) & 255), 255, 2)
      << "colour is not darkened by premultiplication";
  EXPECT_EQ(img.At(35, 10) >> 24, 0u);
}

TEST(SvgRasterizer, BadFilesGiveAnEmptyImageAndALogLine) {
  engine::LogCapture log;
  EXPECT_TRUE(engine::RasterizeSvg("/nonexistent/x.svg", 8, 8).empty());
  EXPECT_TRUE(engine::RasterizeSvg(WriteTemp("squid-bad.svg", "<svg><rect"), 8, 8).empty());
  // One line for the missing file and one for the broken markup.
  EXPECT_EQ(log.Count("ART: cannot"), 2);
}

TEST(Image, PngRoundTripAndBlending) {
  engine::Image a(4, 4, 0xff000000u);
  engine::Image b(2, 2, 0x80ffffffu);
  // Only the source's first pixel lands inside the 4 x 4 image. White at alpha 0x80 over opaque
  // black gives 128 in each channel.
  a.Blit(b, 3, 3);  // clipped to one pixel
  EXPECT_NEAR(static_cast<int>(a.At(3, 3) & 255), 128, 2);
  EXPECT_EQ(a.At(2, 2), 0xff000000u);
  const auto path =
      (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-squid-img.png"))
          .string();
  ASSERT_TRUE(engine::WritePng(a, path));
  engine::Image back = engine::ReadPng(path);
  ASSERT_EQ(back.width, 4);
  EXPECT_EQ(back.At(3, 3), a.At(3, 3));
}

TEST(Image, WrittenInPlaceItIsTheSameFileAndTheImageIsGivenBack) {
  engine::Image a(3, 2);
  // Covers opaque, translucent and fully clear pixels. 0x00ffffff shows whether colour survives
  // under zero alpha.
  const std::uint32_t colours[] = {0xff102030u, 0x80405060u, 0x00ffffffu,
                                   0xffff0000u, 0xff00ff00u, 0x400000ffu};
  for (int i = 0; i < 6; ++i) a.pixels[static_cast<std::size_t>(i)] = colours[i];
  const auto dir = std::filesystem::temp_directory_path();
  const auto copied = (dir / (std::to_string(::getpid()) + "-squid-copied.png")).string();
  const auto inPlace = (dir / (std::to_string(::getpid()) + "-squid-inplace.png")).string();
  ASSERT_TRUE(engine::WritePng(a, copied));
  // The copy has to be taken before the in-place write, which may use the image's own pixels as
  // working space and must restore them.
  const engine::Image before = a;
  ASSERT_TRUE(engine::WritePngInPlace(a, inPlace));
  EXPECT_EQ(a.pixels, before.pixels);
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(bytes(inPlace), bytes(copied));
  EXPECT_EQ(engine::ReadPng(inPlace).pixels, before.pixels);
  engine::Image empty;
  engine::LogCapture log;
  // An empty image is refused with a log line instead of being written.
  EXPECT_FALSE(engine::WritePngInPlace(empty, inPlace));
  EXPECT_EQ(log.Count("cannot write an empty image"), 1);
  std::filesystem::remove(copied);
  std::filesystem::remove(inPlace);
}

}  // namespace
