// Holds the mesh that the MeshRenderer on the same object draws.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

/// The mesh of its object; several filters may share one mesh. Main thread only.
class MeshFilter : public Component {
 public:
  MeshPtr sharedMesh;
};

}  // namespace engine
