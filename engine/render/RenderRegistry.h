#pragma once

#include <vector>

namespace fc {

class Camera;
class Light;
class MeshRenderer;

// The live (active and enabled) render components, kept by their own
// OnEnable / OnDisable so the renderer never walks the scene graph.
// Cameras and lights keep their enable order (Camera::main depends on it);
// renderers are swapped out on removal, which is O(1) for thousands of them.
class RenderRegistry {
public:
    static const std::vector<MeshRenderer*>& renderers() { return rendererList(); }
    static const std::vector<Camera*>& cameras() { return cameraList(); }
    static const std::vector<Light*>& lights() { return lightList(); }

    static void Add(MeshRenderer* renderer);
    static void Remove(MeshRenderer* renderer);
    static void Add(Camera* camera);
    static void Remove(Camera* camera);
    static void Add(Light* light);
    static void Remove(Light* light);

private:
    static std::vector<MeshRenderer*>& rendererList();
    static std::vector<Camera*>& cameraList();
    static std::vector<Light*>& lightList();
};

}  // namespace fc
