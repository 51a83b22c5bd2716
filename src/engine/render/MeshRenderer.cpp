/*
 * Turns the mesh of the object's MeshFilter into coloured world-space triangles for the draw list,
 * and answers whether that mesh is in view. isVisible and WorldBounds rely on the box stored in
 * the mesh, whereas Collect transforms the vertices and culls on the result, so the two can
 * disagree while that box is stale. Collect refills member vectors, which keeps their memory from
 * one frame to the next.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/TextureWrap.h"

namespace engine {
namespace {
bool Overlaps(const Bounds& b, const Rect& r) {
  return b.max().x >= r.x && b.min().x <= r.x + r.width && b.max().y >= r.y &&
         b.min().y <= r.y + r.height;
}
}  // namespace

Color MeshRenderer::EffectiveColor() const {
  const Color base = material ? material->color : Color::White();
  return block_.GetColor("_Color", base);
}

Bounds MeshRenderer::WorldBounds() const {
  const MeshFilter* filter = filter_.Get(gameObject());
  if (!filter || !filter->sharedMesh) return {Vector2(transform().position()), {}};
  const Bounds& local = filter->sharedMesh->bounds;
  const Vector2 lo = local.min(), hi = local.max();
  // Starts inverted so the first corner replaces both limits. All four corners are needed because
  // a rotation can make any of them the outermost: a box from -1 to 1 turned 45 degrees reaches
  // about -1.41 to 1.41.
  Vector2 wlo{1e30f, 1e30f}, whi{-1e30f, -1e30f};
  for (Vector2 c : {lo, hi, Vector2{lo.x, hi.y}, Vector2{hi.x, lo.y}}) {
    const Vector3 w = transform().TransformPoint({c.x, c.y, 0});
    wlo = {std::min(wlo.x, w.x), std::min(wlo.y, w.y)};
    whi = {std::max(whi.x, w.x), std::max(whi.y, w.y)};
  }
  return Bounds::FromMinMax(wlo, whi);
}

bool MeshRenderer::isVisible() const {
  if (!isActiveAndEnabled()) return false;
  const MeshFilter* filter = filter_.Get(gameObject());
  const Camera* camera = Camera::main(gameObject().engine());
  if (!filter || !filter->sharedMesh || !camera) return false;
  const Rect view = camera->ViewRect();
  // The middle of the mesh's box is carried to the middle of its turned corners, inside their
  // world box: well inside the view (by far more than any rounding of those corners), that box
  // overlaps it, and the four corners need not be worked out.
  constexpr float kMargin = 0.05f;
  const Vector2 middle = filter->sharedMesh->bounds.center;
  const Vector3 c = transform().TransformPoint({middle.x, middle.y, 0});
  if (c.x >= view.x + kMargin && c.x <= view.x + view.width - kMargin && c.y >= view.y + kMargin &&
      c.y <= view.y + view.height - kMargin)
    return true;
  return Overlaps(WorldBounds(), view);
}

void MeshRenderer::Collect(DrawContext& context) {
  const MeshFilter* filter = filter_.Get(gameObject());
  if (!filter || !filter->sharedMesh) return;
  const Mesh& mesh = *filter->sharedMesh;
  if (mesh.vertices.empty() || mesh.triangles.size() < 3) return;
  const int n = static_cast<int>(mesh.vertices.size());
  // Checked before any index is used, and one bad entry rejects the whole mesh: with 4 vertices,
  // an index of 4 or a list of 7 indices is enough.
  const bool broken =
      mesh.triangles.size() % 3 != 0 || std::any_of(mesh.triangles.begin(), mesh.triangles.end(),
                                                    [n](int i) { return i < 0 || i >= n; });
  if (broken) {
    // Remembers the last mesh reported, so the same one is logged once in a row and a different
    // broken mesh is logged anew.
    if (warnedMesh_ != &mesh) {
      Log::Error("RENDER", "mesh '" + mesh.name + "' on " + gameObject().name +
                               " has triangles naming missing vertices; not drawn");
      warnedMesh_ = &mesh;
    }
    return;
  }
  // Cull on the transformed vertices themselves: bounds may be stale for a dynamic mesh.
  scratch_.resize(static_cast<std::size_t>(n));
  const Color color = EffectiveColor();
  // Coordinates count only when there is one per vertex; otherwise each vertex samples the
  // texture's middle and repeating is skipped.
  const bool hasUv = mesh.uv.size() == mesh.vertices.size();
  Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (int i = 0; i < n; ++i) {
    const Vector3 w = transform().TransformPoint(mesh.vertices[static_cast<std::size_t>(i)]);
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    scratch_[static_cast<std::size_t>(i)] = {
        {w.x, w.y}, color, hasUv ? mesh.uv[static_cast<std::size_t>(i)] : Vector2{0.5f, 0.5f}};
  }
  if (!Overlaps(Bounds::FromMinMax(lo, hi), context.view)) return;
  DrawItem item = BaseItem();
  item.sprite = material && material->texture ? material->texture.get() : nullptr;
  if (item.sprite && hasUv && material->wrapMode == TextureWrapMode::Repeat) {
    RepeatTextureCoordinates(scratch_, mesh.triangles, wrapped_, wrappedIndices_);
    context.list.AddGeometry(item, wrapped_, wrappedIndices_);
    return;
  }
  context.list.AddGeometry(item, scratch_, mesh.triangles);
}

}  // namespace engine
