#pragma once

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class Collider;
class Collider2D;
class Collision;
class Collision2D;
}  // namespace eng

namespace game {

class PoolDespawner;

// One tiny component per physics message: a despawner adds only those it listens to, so no other
// message reaches it. Each forwards its message while its despawner is set and alive.
#define GAME_DESPAWN_PROXY(Name, Message, Param) \
    class Name : public eng::MonoBehaviour {     \
        ENG_COMPONENT(Name, eng::MonoBehaviour)  \
    public:                                      \
        eng::Ref<PoolDespawner> despawner;       \
        ENG_FIELDS(despawner)                    \
        void Message(Param argument) override;   \
    };

GAME_DESPAWN_PROXY(CollisionEnterProxy, OnCollisionEnter, const eng::Collision&)
GAME_DESPAWN_PROXY(CollisionStayProxy, OnCollisionStay, const eng::Collision&)
GAME_DESPAWN_PROXY(CollisionExitProxy, OnCollisionExit, const eng::Collision&)
GAME_DESPAWN_PROXY(TriggerEnterProxy, OnTriggerEnter, eng::Ref<eng::Collider>)
GAME_DESPAWN_PROXY(TriggerStayProxy, OnTriggerStay, eng::Ref<eng::Collider>)
GAME_DESPAWN_PROXY(TriggerExitProxy, OnTriggerExit, eng::Ref<eng::Collider>)
GAME_DESPAWN_PROXY(CollisionEnter2DProxy, OnCollisionEnter2D, const eng::Collision2D&)
GAME_DESPAWN_PROXY(CollisionStay2DProxy, OnCollisionStay2D, const eng::Collision2D&)
GAME_DESPAWN_PROXY(CollisionExit2DProxy, OnCollisionExit2D, const eng::Collision2D&)
GAME_DESPAWN_PROXY(TriggerEnter2DProxy, OnTriggerEnter2D, eng::Ref<eng::Collider2D>)
GAME_DESPAWN_PROXY(TriggerStay2DProxy, OnTriggerStay2D, eng::Ref<eng::Collider2D>)
GAME_DESPAWN_PROXY(TriggerExit2DProxy, OnTriggerExit2D, eng::Ref<eng::Collider2D>)

#undef GAME_DESPAWN_PROXY

}  // namespace game
