/*
 * Works in two stages around a queue of events. After a step, collectContacts reads Bullet's
 * manifolds, names each touching pair by creation numbers and compares the pairs with those of the
 * step before: a new pair queues an enter event, and a trigger pair that has gone queues an exit.
 * dispatchContacts empties the queue in a fixed order and calls the components on both sides,
 * checking again and again that the colliders are still live, because a callback can disable or
 * destroy them. The pair lists must stay sorted by key, since both are searched by bisection.
 */
#include "platform/physics/PhysicsWorld.h"

// Contacts: the pairs Bullet found after a step turned into enter and exit events, and the
// events sent to the components of the objects involved.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <tuple>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsImpl.h"

namespace cs {
namespace {

// An object also counts as doomed when a parent at any height is waiting to be destroyed.
bool doomed(const GameObject& g) {
    for (const GameObject* x = &g; x; x = x->transform().parent())
        if (x->pendingDestroy()) return true;
    return false;
}

}  // namespace

void PhysicsWorld::dispatchContacts(Engine&) {
    Impl& w = *impl_;
    // The queue is moved out before the first callback runs, so whatever callbacks do to w.events
    // cannot disturb the loop below. Events queued meanwhile wait for the next dispatch.
    auto events = std::move(w.events);
    w.events.clear();
    // Creation numbers give an order that does not depend on how Bullet listed its manifolds. The
    // kind comes last, so for one pair an enter sorts before an exit.
    auto key = [](const Impl::Event& e) {
        return std::make_tuple(e.a->gameObject().creationNumber(),
                               e.b->gameObject().creationNumber(), e.a->creationNumber(),
                               e.b->creationNumber(), static_cast<int>(e.kind));
    };
    std::stable_sort(events.begin(), events.end(),
                     [&](const auto& x, const auto& y) { return key(x) < key(y); });

    // Returns shared pointers in a list of its own, so a callback that adds or removes components
    // neither breaks the iteration nor frees one still to be called.
    auto receivers = [](const Collider& c, bool trigger) {
        // Collisions go to the object carrying the body; trigger overlaps to the collider's own
        // object and, when the body sits elsewhere, to the body's object too.
        std::vector<GameObject*> objects;
        if (trigger) objects.push_back(&c.gameObject());
        GameObject& carrier = carrierOf(c);
        // A trigger on the body's own object would otherwise be listed twice and its components
        // called twice.
        if (objects.empty() || objects.front() != &carrier) objects.push_back(&carrier);
        std::vector<std::shared_ptr<Component>> out;
        for (GameObject* g : objects)
            for (const auto& comp : g->components()) out.push_back(comp);
        return out;
    };

    for (const auto& e : events) {
        for (int side = 0; side < 2; ++side) {
            // Checked for each side, as callbacks on the first side may have ended either
            // collider.
            if (!w.live(e.a) || !w.live(e.b)) break;
            const Ref<Collider>& me = side == 0 ? e.a : e.b;
            const Ref<Collider>& other = side == 0 ? e.b : e.a;
            bool trigger = e.kind != Impl::EventKind::CollisionEnter;
            Collision hit;
            if (!trigger) {
                hit.gameObject = carrierOf(*other).self();
                hit.body = refOf(other->impl()->body);
                hit.collider = other;
                hit.contacts = e.contactsA;
                // Stored normals point towards a, so b gets them reversed.
                if (side == 1)
                    for (auto& p : hit.contacts) p.normal = -p.normal;
                // The receiver's velocity minus the other's: with a at 5 and b at 2 along an axis,
                // a is told 3 and b is told -3.
                hit.relativeVelocity =
                    side == 0 ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
            }
            for (const auto& comp : receivers(*me, trigger)) {
                if (!comp->started() || !comp->isActiveAndEnabled()) continue;
                if (!w.live(e.a) || !w.live(e.b)) break;
                switch (e.kind) {
                    case Impl::EventKind::CollisionEnter:
                        ContactDispatch::collisionEnter(*comp, hit);
                        break;
                    case Impl::EventKind::TriggerEnter:
                        ContactDispatch::triggerEnter(*comp, *other);
                        break;
                    case Impl::EventKind::TriggerExit:
                        ContactDispatch::triggerExit(*comp, *other);
                        break;
                }
            }
        }
    }
}

// The tag is a slot index written when the point was made. It is believed only if the collider in
// that slot still belongs to this Bullet object, directly or through its body; otherwise the
// object's general collider answers.
Collider::Impl* PhysicsWorld::Impl::colliderAt(const btCollisionObject* object, int tag) const {
    if (tag >= 0 && tag < static_cast<int>(slots.size()) && slots[tag]) {
        Collider::Impl* c = slots[tag];
        if (c->object.get() == object) return c;
        if (c->body && c->body->impl()->rigid.get() == object) return c;
    }
    return colliderOfObject(object);
}

bool PhysicsWorld::Impl::reportable(const Collider::Impl& a, const Collider::Impl& b) const {
    if (a.world != &owner || b.world != &owner || !a.placed || !b.placed) return false;
    if (a.body && a.body == b.body) return false;
    // A trigger pair needs a body on at least one side, kinematic or not, while a solid pair needs
    // one that is not kinematic. A kinematic platform against a static wall therefore reports
    // nothing.
    if (a.self.isTrigger || b.self.isTrigger) return a.body || b.body;
    auto moving = [](const Collider::Impl& c) { return c.body && !c.body->isKinematic; };
    return moving(a) || moving(b);
}

bool PhysicsWorld::Impl::live(const Ref<Collider>& c) const {
    if (!c || c->impl()->world != &owner || !c->isActiveAndEnabled() || doomed(c->gameObject()))
        return false;
    PhysicsBody* b = c->impl()->body;
    // A static collider has no body to check.
    return !b || (b->alive() && b->impl()->world == &owner);
}

bool PhysicsWorld::Impl::isTouching(const PairKey& key) const {
    auto it = std::lower_bound(touching.begin(), touching.end(), key,
                               [](const Touch& t, const PairKey& k) { return t.key < k; });
    return it != touching.end() && it->key == key;
}

void PhysicsWorld::Impl::collectContacts() {
    found.clear();
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider::Impl* a = colliderAt(m->getBody0(), pt.m_partId0);
            Collider::Impl* b = colliderAt(m->getBody1(), pt.m_partId1);
            if (!a || !b || a == b || !reportable(*a, *b)) continue;
            // The normal points from body 1 to body 0; keep it facing the first-made side.
            btVector3 normal = pt.m_normalWorldOnB;
            // One pair gets one key whichever way round Bullet holds it: colliders 7 and 3 become
            // (3, 7) with 3 as a.
            if (a->self.creationNumber() > b->self.creationNumber()) {
                std::swap(a, b);
                normal = -normal;
            }
            Found f{{a->self.creationNumber(), b->self.creationNumber()}, a, b, {}, false};
            // Only a collision that was absent after the last step needs its points, since a
            // continuing one sends no event.
            if (!a->self.isTrigger && !b->self.isTrigger && !isTouching(f.key)) {
                f.point.point =
                    fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                f.point.normal = fromBt(normal);
                f.point.separation = pt.getDistance();
                f.keepPoint = true;
            }
            found.push_back(f);
        }
    }
    // By pair, each pair's points in the order Bullet gave them.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& x, const Found& y) { return x.key < y.key; });

    auto velocityOf = [](const Ref<Collider>& c) {
        // Taken before the solver ran, so it is the speed of approach rather than of the rebound.
        // Static colliders count as still.
        PhysicsBody* b = c->impl()->body;
        return b ? b->impl()->preStepVelocity : Vec3{};
    };
    touchingNext.clear();
    // Equal keys are adjacent after the sort, so i to end spans all points of one pair and yields
    // at most one enter event.
    for (size_t i = 0; i < found.size();) {
        size_t end = i;
        while (end < found.size() && found[end].key == found[i].key) ++end;
        const Found& first = found[i];
        Touch t{first.key, refOf(*first.a), refOf(*first.b),
                first.a->self.isTrigger || first.b->self.isTrigger};
        if (!isTouching(t.key)) {
            Event e{t.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter,
                    t.a,
                    t.b,
                    {},
                    {},
                    {}};
            if (!t.trigger) {
                for (size_t k = i; k < end; ++k)
                    if (found[k].keepPoint) e.contactsA.push_back(found[k].point);
                e.velocityA = velocityOf(t.a);
                e.velocityB = velocityOf(t.b);
            }
            events.push_back(std::move(e));
        }
        touchingNext.push_back(std::move(t));
        i = end;
    }
    // Solid pairs have no exit event; they just drop out of the list, and touching again counts as
    // a new enter.
    for (const Touch& t : touching) {
        if (!t.trigger) continue;
        auto it = std::lower_bound(touchingNext.begin(), touchingNext.end(), t.key,
                                   [](const Touch& x, const PairKey& k) { return x.key < k; });
        if (it == touchingNext.end() || it->key != t.key)
            events.push_back(Event{EventKind::TriggerExit, t.a, t.b, {}, {}, {}});
    }
    // Done last because isTouching above must see the previous step's pairs. Swapping also keeps
    // both buffers' capacity.
    std::swap(touching, touchingNext);
}

}  // namespace cs
