#pragma once

// Copies serialised fields from an original to its copy (Instantiate): values are copied, containers
// element by element, records deeply, handles into the copied hierarchy remapped to their copies,
// shared_ptr fields shared.
#include <array>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class Object;

/// Maps an original object to its copy when it belongs to what is being copied, else to itself.
class FieldCopier {
public:
    virtual ~FieldCopier() = default;
    virtual Object* Remap(Object* original) = 0;
};

template <class T>
concept CopyableRecord = requires(T& d, const T& s, FieldCopier& c) {
    T::EngCopyRecordFields(d, s, c);
};

template <class T>
void CopyField(T& destination, const T& source, FieldCopier& copier);

template <class T>
void CopyField(Ref<T>& destination, const Ref<T>& source, FieldCopier& copier) {
    T* original = source.Get();
    if (original == nullptr) {
        destination = source;  // unset or dead stays so
        return;
    }
    Object* mapped = copier.Remap(detail::CastToObject(original));
    destination = Ref<T>(detail::CastFromObject<T>(mapped));
}

template <class T>
void CopyField(Pinned<T>& destination, const Pinned<T>& source, FieldCopier& copier) {
    T* original = source.Get();
    if (original == nullptr) {
        destination = source;
        return;
    }
    destination = Pinned<T>(detail::CastFromObject<T>(copier.Remap(detail::CastToObject(original))));
}

template <class T>
void CopyField(std::shared_ptr<T>& destination, const std::shared_ptr<T>& source, FieldCopier&) {
    destination = source;
}

template <class T, class A>
void CopyField(std::vector<T, A>& destination, const std::vector<T, A>& source, FieldCopier& copier) {
    destination.resize(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) CopyField(destination[i], source[i], copier);
}

template <class T, std::size_t N>
void CopyField(std::array<T, N>& destination, const std::array<T, N>& source, FieldCopier& copier) {
    for (std::size_t i = 0; i < N; ++i) CopyField(destination[i], source[i], copier);
}

template <class T>
void CopyField(std::optional<T>& destination, const std::optional<T>& source, FieldCopier& copier) {
    if (!source) {
        destination.reset();
        return;
    }
    if (!destination) destination.emplace(*source);
    CopyField(*destination, *source, copier);
}

template <class T>
void CopyField(T& destination, const T& source, FieldCopier& copier) {
    if constexpr (CopyableRecord<T>) {
        T::EngCopyRecordFields(destination, source, copier);
    } else {
        destination = source;
    }
}

}  // namespace eng
