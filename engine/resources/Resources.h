#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperationBase.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/core/runtime/Delegate.h"

namespace eng {

class Engine;

/// A resource load in the background: done in phase 6 of the next frame, with the asset.
class ResourceRequest : public AsyncOperationBase {
public:
    bool isDone() const override { return _done; }
    float progress() const { return _done ? 1.0f : 0.0f; }
    Ref<Object> asset() const { return _asset; }
    Delegate<ResourceRequest&> completed;

    /// Internal.
    void Complete(Ref<Object> asset);

private:
    Ref<Object> _asset;
    bool _done = false;
};

/// Assets by path ("Items/Sword": '/' separated, no extension, case-sensitive). Paths are only keys
/// into factories registered at start-up; no text reaches the file system through them. An object is
/// made on its first load and cached. As a module (Engine::Install<Resources>(), as EngineHost and
/// TestWorld do) it completes the asynchronous loads in an engine's frame.
class Resources final : public EngineModule {
public:
    using Factory = std::function<Ref<Object>()>;

    explicit Resources(Engine& engine);

    static void Register(std::string path, Factory factory);
    static void RegisterBuiltin(std::string name, Factory factory);

    /// Null for a missing path (nothing is logged).
    static Ref<Object> Load(std::string_view path);
    /// Raises InvalidCastError when the stored object is not a T.
    template <class T>
    static Ref<T> Load(std::string_view path) {
        return Cast<T>(Load(path), path);
    }
    /// The T assets under `folder/`, in ordinal path order.
    template <class T>
    static std::vector<Ref<T>> LoadAll(std::string_view folder) {
        std::vector<Ref<T>> found;
        for (const std::string& path : PathsUnder(folder)) {
            if (Ref<T> asset = RefTryCast<T>(Load(path))) found.push_back(asset);
        }
        return found;
    }
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path);
    /// Destroys the cached object; the next load makes a new one.
    static void UnloadAsset(Ref<Object> asset);

    template <class T>
    static Ref<T> GetBuiltinResource(std::string_view name) {
        return Cast<T>(LoadBuiltin(name), name);
    }
    static Ref<Object> LoadBuiltin(std::string_view name);

private:
    static std::vector<std::string> PathsUnder(std::string_view folder);
    [[noreturn]] static void ThrowWrongType(std::string_view path);
    template <class T>
    static Ref<T> Cast(const Ref<Object>& object, std::string_view path) {
        if (!object) return {};
        Ref<T> cast = RefTryCast<T>(object);
        if (!cast) ThrowWrongType(path);
        return cast;
    }
};

}  // namespace eng
