/*
 * Implements the twelve physics message proxies, each a single forward to the handler for the same
 * event on its despawner. The collision or collider is passed on as it came, so any decision about
 * it is left to the despawner.
 */
#include "game/pools/DespawnEventProxies.h"

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "game/pools/PoolDespawner.h"

namespace game {

// Name and Message have to repeat a pair that the header's macro declared, with the same Param, or
// the definition matches no member. A message that arrives before the despawner is set, or after
// it is gone, is dropped by the null test.
#define GAME_DESPAWN_FORWARD(Name, Message, Param, Handler)     \
    void Name::Message(Param argument) {                        \
        if (despawner != nullptr) despawner->Handler(argument); \
    }

GAME_DESPAWN_FORWARD(CollisionEnterProxy, OnCollisionEnter, const eng::Collision&, HandleCollisionEnter)
GAME_DESPAWN_FORWARD(CollisionStayProxy, OnCollisionStay, const eng::Collision&, HandleCollisionStay)
GAME_DESPAWN_FORWARD(CollisionExitProxy, OnCollisionExit, const eng::Collision&, HandleCollisionExit)
GAME_DESPAWN_FORWARD(TriggerEnterProxy, OnTriggerEnter, eng::Ref<eng::Collider>, HandleTriggerEnter)
GAME_DESPAWN_FORWARD(TriggerStayProxy, OnTriggerStay, eng::Ref<eng::Collider>, HandleTriggerStay)
GAME_DESPAWN_FORWARD(TriggerExitProxy, OnTriggerExit, eng::Ref<eng::Collider>, HandleTriggerExit)
GAME_DESPAWN_FORWARD(CollisionEnter2DProxy, OnCollisionEnter2D, const eng::Collision2D&,
                     HandleCollisionEnter2D)
GAME_DESPAWN_FORWARD(CollisionStay2DProxy, OnCollisionStay2D, const eng::Collision2D&, HandleCollisionStay2D)
GAME_DESPAWN_FORWARD(CollisionExit2DProxy, OnCollisionExit2D, const eng::Collision2D&, HandleCollisionExit2D)
GAME_DESPAWN_FORWARD(TriggerEnter2DProxy, OnTriggerEnter2D, eng::Ref<eng::Collider2D>, HandleTriggerEnter2D)
GAME_DESPAWN_FORWARD(TriggerStay2DProxy, OnTriggerStay2D, eng::Ref<eng::Collider2D>, HandleTriggerStay2D)
GAME_DESPAWN_FORWARD(TriggerExit2DProxy, OnTriggerExit2D, eng::Ref<eng::Collider2D>, HandleTriggerExit2D)

#undef GAME_DESPAWN_FORWARD

}  // namespace game
