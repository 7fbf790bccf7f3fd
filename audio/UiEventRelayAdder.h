#pragma once

#include <concepts>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace audio {

/// Adds an interface relay of type R to the owner's object and links it back to the owner through
/// `link`, called with the new relay. Each framework bounds R by its own relay base B.
template <class B, class R, class Owner, class Link>
requires std::derived_from<R, B> && std::derived_from<R, eng::MonoBehaviour> eng::Ref<R> AddUiEventRelay(
    Owner& owner, Link&& link) {
    eng::Ref<R> relay = owner.gameObject()->template AddComponent<R>();
    if (R* added = relay.Get()) std::forward<Link>(link)(*added);
    return relay;
}

}  // namespace audio
