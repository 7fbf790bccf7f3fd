#pragma once

#include <string>

namespace eng {

class Component;
class Engine;
class GameObject;
class Transform;
class TypeInfo;

/// Builds game objects the way a copy of a tree is built (Instantiate): objects, transforms and
/// components are made without running any message and without telling any observer, so their fields
/// can be filled first; Engine::WakeTrees then wakes the finished trees as one batch.
class ObjectAssembly {
public:
    /// A new game object as the last child of `parent`, or a root of the active scene when null, with
    /// that own active flag.
    static GameObject& CreateGameObjectIn(Engine& engine, std::string name, Transform* parent,
                                          bool activeSelf);
    /// Swaps the object's plain Transform for one of a Transform subclass (a RectTransform): pose, parent
    /// and children carry over, and the old one leaves quietly.
    static Transform& ReplaceTransform(Engine& engine, GameObject& object, const TypeInfo& type);
    /// Appends a new component of that type, as AddComponent does but without adding the components it
    /// requires.
    static Component& AttachComponent(Engine& engine, GameObject& object, const TypeInfo& type);
};

}  // namespace eng
