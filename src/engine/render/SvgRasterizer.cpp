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
  // Cairo draws straight into the picture's pixels (cleared, and rows of exactly width pixels,
  // which is cairo's own stride for this format), so no second copy of the image is made.
  Image out(width, height);
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(out.pixels.data()),
                                          CAIRO_FORMAT_ARGB32, width, height, width * 4);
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
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  if (!drawn) {
    Log::Error("ART", "cannot draw " + full + ": " + (error ? error->message : "unknown error"));
    if (error) g_error_free(error);
    out = {};
  } else {
    for (std::uint32_t& p : out.pixels) {
      // Cairo keeps premultiplied colour; textures want it straight or edges turn dark.
      const std::uint32_t a = p >> 24;
      if (a == 0 || a == 255) {
        if (a == 0) p = 0;
        continue;
      }
      auto un = [a](std::uint32_t c) {
        return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
      };
      p = (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
    }
  }
  g_object_unref(handle);
  return out;
}

}  // namespace engine
