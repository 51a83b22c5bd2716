/*
 * Blends images in memory and moves them to and from PNG files. Whole images go through an SDL
 * surface laid over their pixels, while WritePngBands drives libpng directly and holds just one
 * band at a time. Reading converts whatever was loaded to the 0xAARRGGBB layout that Image uses.
 */
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include "engine/core/Log.h"

namespace engine {

// Negative sizes become 0. The pixel count uses the members, not the arguments, which works
// because width and height are declared before pixels.
Image::Image(int w, int h, std::uint32_t fill)
    : width(std::max(0, w)),
      height(std::max(0, h)),
      pixels(static_cast<std::size_t>(width) * height, fill) {}

void Image::Blit(const Image& src, int x, int y) {
  // Clips to the overlap: a 10-wide src at x = -3 starts at column 0 here and column 3 there.
  // Without overlap the loops do not run.
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width, x + src.width), y1 = std::min(height, y + src.height);
  for (int py = y0; py < y1; ++py) {
    for (int px = x0; px < x1; ++px) {
      const std::uint32_t s = src.At(px - x, py - y);
      const std::uint32_t sa = s >> 24;
      if (sa == 0) continue;
      std::uint32_t& d = At(px, py);
      if (sa == 255) {
        d = s;
        continue;
      }
      const std::uint32_t da = d >> 24;
      // Straight-alpha "over": white at alpha 128 on opaque black gives oa = 255 and channels
      // 32640 / 255 = 128.
      const std::uint32_t oa = sa + da * (255 - sa) / 255;
      auto ch = [&](int shift) {
        const std::uint32_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
        const std::uint32_t num = sc * sa + dc * da * (255 - sa) / 255;
        // Rounding down in oa can push the quotient past 255: white on white, both at alpha 1,
        // gives 509 / 1, so it is capped.
        return oa ? std::min<std::uint32_t>(255, num / oa) : 0;
      };
      d = (oa << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
    }
  }
}

namespace {
// The byte order SDL_image writes from without converting: a surface in any other format is
// copied whole first, which for a screenshot is a second full frame in memory.
constexpr Uint32 kPngOrder =
    SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGBA8888;

// Its own inverse: 0xFF102030 becomes 0xFF302010, and a second call restores it.
void SwapRedBlue(Image& image) {
  for (auto& p : image.pixels) p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

bool SavePngSurface(void* pixels, int width, int height, Uint32 format, const std::string& path) {
  // The surface borrows the pixels without copying, so they must outlive it, and freeing it leaves
  // them to the caller.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, format);
  if (!surface) {
    Log::Error("RENDER", std::string("cannot make a surface for ") + path + ": " + SDL_GetError());
    return false;
  }
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) Log::Error("RENDER", "cannot write " + path + ": " + SDL_GetError());
  SDL_FreeSurface(surface);
  return ok;
}
}  // namespace

bool WritePng(const Image& image, const std::string& path) {
  if (image.empty()) {
    Log::Error("RENDER", "cannot write an empty image to " + path);
    return false;
  }
  return SavePngSurface(const_cast<std::uint32_t*>(image.pixels.data()), image.width, image.height,
                        SDL_PIXELFORMAT_ARGB8888, path);
}

bool WritePngInPlace(Image& image, const std::string& path) {
  if (image.empty()) {
    Log::Error("RENDER", "cannot write an empty image to " + path);
    return false;
  }
  SwapRedBlue(image);
  const bool ok = SavePngSurface(image.pixels.data(), image.width, image.height, kPngOrder, path);
  // Runs after a failed write too, so the caller gets its colours back either way. Until then the
  // image holds swapped channels and must not be read elsewhere.
  SwapRedBlue(image);
  return ok;
}

namespace {
// Cleans up on each return path of WritePngBands, however far the set-up got. The libpng structs
// go before the file they write to.
struct PngWriter {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriter() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file) std::fclose(file);
  }
};

void PngWarning(png_structp, png_const_charp message) {
  Log::Warning("RENDER", std::string("PNG: ") + message);
}

// libpng reports its errors by longjmp: nothing here may need a destructor to run between the
// setjmp and the calls that can jump, so the rows come in through a plain buffer.
bool WriteRows(PngWriter& w, int width, int height, int bandRows, const PngBand& band,
               std::uint32_t* buffer) {
  // Returns 0 when first called; a later libpng error jumps back here with a non-zero value and
  // ends the write.
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_init_io(w.png, w.file);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.png, w.info);
  for (int y = 0; y < height; y += bandRows) {
    // The last band may be shorter: 1000 rows in bands of 256 end with 232.
    const int rows = std::min(bandRows, height - y);
    if (!band(y, rows, buffer)) return false;
    for (int r = 0; r < rows; ++r)
      png_write_row(w.png, reinterpret_cast<png_const_bytep>(buffer + r * width));
  }
  png_write_end(w.png, nullptr);
  // Flushing here brings out errors such as a full disk, which the destructor's fclose would not
  // report.
  return std::fflush(w.file) == 0 && !std::ferror(w.file);
}
}  // namespace

bool WritePngBands(const std::string& path, int width, int height, int bandRows,
                   const PngBand& band) {
  if (width <= 0 || height <= 0 || bandRows <= 0) {
    Log::Error("RENDER", "cannot write an empty image to " + path);
    return false;
  }
  PngWriter w;
  w.file = std::fopen(path.c_str(), "wb");
  w.png = w.file ? png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, PngWarning)
                 : nullptr;
  // Each step yields null if the one before failed, so testing info covers all three.
  w.info = w.png ? png_create_info_struct(w.png) : nullptr;
  if (!w.info) {
    Log::Error("RENDER", "cannot write " + path + (w.file ? "" : ": cannot open it"));
    return false;
  }
  // Owned here, outside WriteRows, so a jump there skips no destructor.
  auto buffer = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(width) * bandRows);
  if (!WriteRows(w, width, height, bandRows, band, buffer.get())) {
    Log::Error("RENDER", "cannot write " + path);
    return false;
  }
  return true;
}

Image ReadPng(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    Log::Error("RENDER", "cannot read " + path + ": " + IMG_GetError());
    return {};
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) return {};
  Image out(argb->w, argb->h);
  for (int y = 0; y < argb->h; ++y) {
    // Rows are found by pitch, since SDL may pad them beyond width * 4 bytes.
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const char*>(argb->pixels) + y * argb->pitch);
    std::copy(row, row + argb->w, out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * argb->w);
  }
  SDL_FreeSurface(argb);
  return out;
}

}  // namespace engine
