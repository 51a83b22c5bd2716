#include "engine/render/SvgRasterizer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/AssetFolder.h"
#include "engine/core/Log.h"

namespace engine {

const std::string& ArtDirectory() {
  static const std::string dir = FindAssetFolder("art", SQUID_SOURCE_DIR "/assets");
  return dir;
}

Image RasterizeSvg(const std::string& path, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const std::string full = (!path.empty() && path[0] == '/') ? path : ArtDirectory() + "/" + path;
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(full.c_str(), &error);
  if (!handle) {
    Log::Error("ART", "cannot load " + full + ": " + (error ? error->message : "unknown error"));
    if (error) g_error_free(error);
    return {};
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  // Stretch to exactly the asked size: tiles must fill their cells whatever the aspect.
  double w0 = width, h0 = height;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w0, &h0) || w0 <= 0 || h0 <= 0) {
    gboolean hasViewBox = FALSE;
    RsvgRectangle box{};
    rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox,
                                         &box);
    w0 = hasViewBox && box.width > 0 ? box.width : width;
    h0 = hasViewBox && box.height > 0 ? box.height : height;
  }
  cairo_scale(cr, width / w0, height / h0);
  RsvgRectangle viewport{0, 0, w0, h0};
  Image out;
  if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
    Log::Error("ART", "cannot draw " + full + ": " + (error ? error->message : "unknown error"));
    if (error) g_error_free(error);
  } else {
    cairo_surface_flush(surface);
    out = Image(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < width; ++x) {
        // Cairo keeps premultiplied colour; textures want it straight or edges turn dark.
        const std::uint32_t p = row[x];
        const std::uint32_t a = p >> 24;
        if (a == 0) {
          out.At(x, y) = 0;
          continue;
        }
        auto un = [a](std::uint32_t c) {
          return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
        };
        out.At(x, y) =
            (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
      }
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return out;
}

}  // namespace engine
