/*
 * Creates data assets from a runtime type record: the type is checked before anything is built,
 * and OnEnable runs under the guard before the caller gets the asset.
 */
#include "engine/core/ScriptableObject.h"

#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"

namespace eng {

ScriptableObject* ScriptableObject::CreateInstance(const TypeInfo& type) {
    if (!type.IsSubclassOf(ScriptableObject::StaticType())) {
        throw ArgumentError("CreateInstance: " + type.name() + " is not a data asset");
    }
    auto* asset = static_cast<ScriptableObject*>(Engine::current().CreateObject(type));
    detail::GuardedCall(*asset, [&] { asset->OnEnable(); });
    return asset;
}

}  // namespace eng
