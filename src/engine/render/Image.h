// CPU-side pictures: rasterized art, screenshots and map pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Pixels in rows from the top, each 0xAARRGGBB with straight (not premultiplied) alpha.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Image() = default;
  Image(int w, int h, std::uint32_t fill = 0);
  bool empty() const { return width <= 0 || height <= 0; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  /// Alpha-blends src onto this image with its top-left corner at (x, y); clips at the edges.
  void Blit(const Image& src, int x, int y);
};

/// Writes the image as PNG; false (and a log line) when the file cannot be written.
bool WritePng(const Image& image, const std::string& path);
/// The same file, written without a converted copy of the pixels: the image's channels are
/// reordered while it is written and put back before this returns. For full frames.
bool WritePngInPlace(Image& image, const std::string& path);
/// Fills `rows` rows from row `y` on, each `width` pixels whose bytes in memory are R, G, B, A;
/// false stops.
using PngBand = std::function<bool(int y, int rows, std::uint32_t* rgba)>;
/// Writes a PNG band by band from `band`, so a full frame is never held whole; false (and a log
/// line) when a band fails or the file cannot be written.
bool WritePngBands(const std::string& path, int width, int height, int bandRows,
                   const PngBand& band);
/// Reads a PNG; an empty image (and a log line) when it cannot be read.
Image ReadPng(const std::string& path);

}  // namespace engine
