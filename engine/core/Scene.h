#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class GameObject;

/// A handle to a loaded (or once loaded) scene: a container of root objects in creation order.
class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : _handle(handle) {}

    int handle() const { return _handle; }
    /// A scene the engine knows (the default scene, a built one or the kept scene).
    bool IsValid() const;
    const std::string& name() const;
    int buildIndex() const;
    bool isLoaded() const;
    int rootCount() const;
    std::vector<Ref<GameObject>> GetRootGameObjects() const;
    void GetRootGameObjects(std::vector<Ref<GameObject>>& roots) const;

    bool operator==(const Scene& other) const { return _handle == other._handle; }

private:
    int _handle = 0;
};

}  // namespace eng
