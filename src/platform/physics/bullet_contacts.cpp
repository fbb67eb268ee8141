// Contacts after a step, delivered to the components of the objects that touch: triggers'
// overlaps each step, solid contacts when they begin.
#include "platform/physics/bullet_backend.h"

namespace platform::physics_detail {

namespace {
// A solid pair starts touching at a point within kTouching; once touching it stays so while any
// point of its manifold lasts, so that a resting contact does not begin again.
constexpr float kTouching = 0.005f;
}  // namespace

void World::Deliver() {
    events.clear();
    eventContacts.clear();
    points.clear();
    nowTouching.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
        GatherPoints(*dispatcher.getManifoldByIndexInternal(i));
    // The pairs mostly come as they came in the last step (resting and sleeping bodies keep
    // their manifolds), and then sort as they did; otherwise they are sorted again.
    if (nowTouching == gatheredTouching) {
        nowTouching = touching;
    } else {
        gatheredTouching = nowTouching;
        if (!std::is_sorted(nowTouching.begin(), nowTouching.end()))
            std::sort(nowTouching.begin(), nowTouching.end());
        nowTouching.erase(std::unique(nowTouching.begin(), nowTouching.end()), nowTouching.end());
    }
    std::swap(touching, nowTouching);
    GroupEvents();
    // By index: a callback may not add events, but the list is read again after each one.
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].a.life.expired() || events[i].b.life.expired()) continue;
        SendEvent(events[i].a, events[i].b, i, false);
        if (events[i].a.life.expired() || events[i].b.life.expired()) continue;
        SendEvent(events[i].b, events[i].a, i, true);
    }
}

namespace {
// Whether the collider a point stands for depends on the point: a body of several colliders.
bool ColliderByPoint(const btCollisionObject* o) {
    const btRigidBody* rb = btRigidBody::upcast(o);
    return rb && rb->getUserPointer() && rb->getCollisionShape()->isCompound() &&
           static_cast<const BodyRecord*>(rb->getUserPointer())->children.size() > 1;
}
}  // namespace

void World::GatherPoints(const btPersistentManifold& m) {
    PairKey lastKey{0, 0};  // ids start at 1
    bool lastWas = false;
    bool trigger = (m.getBody0()->getCollisionFlags() | m.getBody1()->getCollisionFlags()) &
                   btCollisionObject::CF_NO_CONTACT_RESPONSE;
    ColliderRecord* a = nullptr;
    ColliderRecord* b = nullptr;
    PairKey key{0, 0};
    // The two colliders that points of the children `i0` and `i1` stand for, if they make events.
    auto pair = [&](int i0, int i1) {
        a = ColliderOf(m.getBody0(), i0);
        b = ColliderOf(m.getBody1(), i1);
        if (!a || !b || a == b) return false;
        if (a->owner && a->owner == b->owner) return false;
        key = {std::min(a->id, b->id), std::max(a->id, b->id)};
        return true;
    };
    // Mostly one collider each side whatever the point: the pair is found once.
    const bool byPoint = ColliderByPoint(m.getBody0()) || ColliderByPoint(m.getBody1());
    if (!byPoint && !pair(-1, -1)) return;
    for (int p = 0; p < m.getNumContacts(); ++p) {
        const btManifoldPoint& pt = m.getContactPoint(p);
        // Triggers report real overlaps only.
        if (trigger && pt.getDistance() > 0) continue;
        if (byPoint && !pair(pt.m_index0, pt.m_index1)) continue;
        if (!trigger) {
            // The points of a manifold mostly share one pair: it is looked up once.
            if (!(key == lastKey)) {
                lastKey = key;
                // Where the pair stood among the last step's, when they come in the same order.
                const std::size_t at = nowTouching.size();
                lastWas = (at < gatheredTouching.size() && gatheredTouching[at] == key) ||
                          std::binary_search(touching.begin(), touching.end(), key);
            }
            if (!lastWas && pt.getDistance() > kTouching) continue;
            if (nowTouching.empty() || !(nowTouching.back() == key)) nowTouching.push_back(key);
            if (lastWas) continue;
        }
        points.push_back({key,
                          a,
                          b,
                          trigger,
                          {G(pt.getPositionWorldOnB()), G(pt.m_normalWorldOnB), pt.getDistance()}});
    }
}

void World::GroupEvents() {
    // One event per pair, in the order the pairs first appear, with its points in their order:
    // a stable sort by pair, then the pairs by their first point.
    pointOrder.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) pointOrder[i] = i;
    std::stable_sort(pointOrder.begin(), pointOrder.end(), [this](std::size_t x, std::size_t y) {
        return points[x].key < points[y].key;
    });
    for (std::size_t i = 0; i < pointOrder.size();) {
        const ContactGathered& first = points[pointOrder[i]];
        ContactEvent e{{first.a->collider, first.a->owner, first.a->collider->lifetime()},
                       {first.b->collider, first.b->owner, first.b->collider->lifetime()},
                       first.trigger,
                       pointOrder[i],
                       eventContacts.size(),
                       0};
        for (; i < pointOrder.size() && points[pointOrder[i]].key == first.key; ++i) {
            ContactPoint cp = points[pointOrder[i]].point;
            // Normals from b toward a, as the event names them.
            if (points[pointOrder[i]].a != first.a) cp.normal = -cp.normal;
            eventContacts.push_back(cp);
            ++e.contactCount;
        }
        events.push_back(std::move(e));
    }
    std::sort(events.begin(), events.end(), [](const ContactEvent& x, const ContactEvent& y) {
        return x.firstPoint < y.firstPoint;
    });
}

void World::FillCollision(const ContactEvent& e, const ContactEvent::Side& self,
                          const ContactEvent::Side& other, bool flip) {
    collision.collider = other.collider;
    collision.rigidbody = other.owner;
    Vector3 vs = self.owner ? self.owner->velocity() : Vector3(0);
    Vector3 vo = other.owner ? other.owner->velocity() : Vector3(0);
    collision.relativeVelocity = vo - vs;
    collision.contacts.clear();
    for (std::size_t i = e.firstContact; i < e.firstContact + e.contactCount; ++i) {
        ContactPoint cp = eventContacts[i];
        if (flip) cp.normal = -cp.normal;
        collision.contacts.push_back(cp);
    }
}

void World::SendEvent(const ContactEvent::Side& self, const ContactEvent::Side& other,
                      std::size_t event, bool flip) {
    const ContactEvent& e = events[event];
    // The collider's own object hears it, and the object of the body it belongs to.
    GameObject* targets[2] = {&self.collider->gameObject(), nullptr};
    if (self.owner && &self.owner->gameObject() != targets[0])
        targets[1] = &self.owner->gameObject();
    if (!e.trigger) FillCollision(e, self, other, flip);
    for (GameObject* target : targets) {
        if (!target) continue;
        auto life = target->lifetime();
        for (std::size_t i = 0; i < target->components().size(); ++i) {
            Component* c = target->components()[i].get();
            if (!c->started() || !c->isActiveAndEnabled() || target->destroyed()) continue;
            if (e.trigger)
                c->OnTriggerStay(*other.collider);
            else
                c->OnCollisionEnter(collision);
        }
    }
}

}  // namespace platform::physics_detail
