/*
 * Simulates bodies and colliders with Bullet behind slot-and-generation handles, and turns
 * overlaps with triggers into enter and exit events. Solid colliders of a body are children of one
 * compound shape, while triggers and colliders without a body are Bullet objects of their own.
 * Setters store a change in the record's description and then push it to Bullet, often by taking
 * the object out and putting it back so that its pairs are filtered again. A step simulates and
 * then compares the touching pairs with the previous ones; the events queue up until the caller
 * takes them.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <random>

namespace engine {

namespace {

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
btTransform ToBt(const Pose& p) {
    return btTransform(ToBt(p.rotation.Normalized()), ToBt(p.position));
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
Pose FromBt(const btTransform& t) {
    return {FromBt(t.getOrigin()), FromBt(t.getRotation())};
}

// What the filters and the contact scan need to know about one Bullet object; reached through the
// object's user pointer. Records live in deques, so these addresses stay put.
struct ObjectInfo {
    // For a compound this is the union over its children, so it can let through a pair of bodies
    // in which some children do not meet. ChildPairAllowed settles that child by child.
    std::uint32_t layers = 0;  // layer bits of the enabled colliders in the object
    std::uint32_t meets = 0;   // layers that any of them meets
    // Stays -1 for a collider without a body; the filters test the sign.
    int body = -1;             // owning body slot
    int collider = -1;         // collider slot; -1 for a body's compound, whose children say
    bool trigger = false;
    bool dynamicBody = false;  // a body's compound, not kinematic
};

// Null for a null object or one without a user pointer; the filters and the contact scan then pass
// it over.
const ObjectInfo* InfoOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectInfo*>(o->getUserPointer()) : nullptr;
}

// Coarse test for two whole Bullet objects. A body without enabled solid colliders has both masks
// at zero, so the first check already turns it away.
bool PairAllowed(const ObjectInfo& a, const ObjectInfo& b) {
    if ((a.meets & b.layers) == 0 || (b.meets & a.layers) == 0) return false;
    if (a.body < 0 && b.body < 0) return false;         // world against world: nothing to report or solve
    if (a.body >= 0 && a.body == b.body) return false;  // a body's own colliders never meet
    if (a.trigger || b.trigger) return true;
    return a.dynamicBody || b.dynamicBody;  // solid contact matters only when something can move
}

// Bullet asks this when two bounding boxes begin to overlap and keeps the pair while they do. A
// change of layer, kind or body type therefore counts only once the object has left the world and
// come back.
struct OverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectInfo* a = InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ObjectInfo* b = InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && PairAllowed(*a, *b);
    }
};

// Packs a pair into one sortable number, lower slot in the high half, so both orders give the same
// key: slots 7 and 3 become (3 << 32) | 7 = 12884901895.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}

}  // namespace

// One collider slot. The description is what the Bullet objects are rebuilt from. Removal frees
// the slot for reuse but keeps the generation, which makes old handles fail.
struct ColliderRec {
    std::uint32_t generation = 0;
    bool live = false;
    ColliderDesc desc;
    int body = -1;
    std::unique_ptr<btCollisionShape> shape;
    // Colliders without a body and triggers on a body are objects of their own; solid colliders on
    // a body are children of the body's compound.
    std::unique_ptr<btCollisionObject> object;
    // True while Bullet holds the object; removal from the world and bounding box updates are tied
    // to it.
    bool inWorld = false;
    bool pendingAdd = false;  // waits for the open batch to close (see PhysicsWorld::BeginBatch)
    ObjectInfo info;
};

// One body slot. The compound only points at its child shapes, and the rigid body only points at
// the compound, so this record and the collider records must keep them alive while Bullet uses
// them.
struct BodyRec {
    std::uint32_t generation = 0;
    bool live = false;
    BodyDesc desc;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // keeps an empty compound well-formed; meets nothing
    std::unique_ptr<btRigidBody> rb;
    std::vector<int> colliders;
    ObjectInfo info;
};

// Bullet's default pools hold 4,096 contact manifolds and 4,096 pair algorithms, cleared at creation
// (several megabytes of memset, a tenth of the program's start-up). A level keeps a few dozen pairs in
// contact; past the pool Bullet allocates from the heap, so smaller pools cost nothing in play.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

// Bullet's world together with the slot tables, the filter data and the trigger bookkeeping. The
// methods here take records that are already looked up; the public class checks the handles first.
struct PhysicsWorld::Impl {
    LayerMatrix layers;
    Vector3 gravity;
    btDefaultCollisionConfiguration config{SmallPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    OverlapFilter filter;
    // Declared after the parts it is built from, so that it is destroyed before them.
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    // Grown only at the end, so the ObjectInfo addresses given to Bullet stay valid. Freed slots
    // are noted in the free lists and used again before a new one is added.
    std::deque<ColliderRec> colliders;
    std::deque<BodyRec> bodies;
    std::vector<std::uint32_t> freeColliders, freeBodies;

    int batchDepth = 0;
    std::vector<int> pending;  // collider slots to enter when the batch closes

    // Pairs with a trigger as the last scan found them, less those EndContacts has ended since.
    // The merge in ScanContacts and the search in AreTouching both need the order.
    std::vector<std::uint64_t> touching;  // sorted pair keys
    std::vector<std::uint64_t> scratch;
    std::vector<TriggerEvent> events;
    std::uint64_t steps = 0;

    explicit Impl(Vector3 g) : gravity(g) {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setGravity(ToBt(g));
        world->getPairCache()->setOverlapFilterCallback(&filter);
        // Static objects are updated by hand when they move.
        world->setForceUpdateAllAabbs(false);
    }
    // The records are destroyed before the world, being declared after it, so the objects are
    // taken out by hand here. Otherwise the world's own destructor would reach into freed objects.
    ~Impl() {
        for (auto& b : bodies)
            if (b.live) world->removeRigidBody(b.rb.get());
        for (auto& c : colliders)
            if (c.live && c.inWorld && c.object) world->removeCollisionObject(c.object.get());
    }

    // Null for the null handle, an index out of range, a freed slot, or a slot that was reused
    // since: a handle of generation 1 fails once the slot is at 2.
    ColliderRec* Get(ColliderId id) {
        if (id.generation == 0 || id.index >= colliders.size()) return nullptr;
        ColliderRec& c = colliders[id.index];
        return c.live && c.generation == id.generation ? &c : nullptr;
    }
    const ColliderRec* Get(ColliderId id) const { return const_cast<Impl*>(this)->Get(id); }
    BodyRec* Get(BodyId id) {
        if (id.generation == 0 || id.index >= bodies.size()) return nullptr;
        BodyRec& b = bodies[id.index];
        return b.live && b.generation == id.generation ? &b : nullptr;
    }
    const BodyRec* Get(BodyId id) const { return const_cast<Impl*>(this)->Get(id); }

    // Takes the slot's present generation without checking that the slot is live.
    ColliderId IdOf(int slot) const { return {std::uint32_t(slot), colliders[std::size_t(slot)].generation}; }
    BodyId BodyIdOf(int slot) const {
        return slot < 0 ? BodyId{} : BodyId{std::uint32_t(slot), bodies[std::size_t(slot)].generation};
    }

    // The centre offset is turned by the collider's rotation before it is added. With a pose at
    // (10, 0, 0) turned 90 degrees about z and a centre of (1, 0, 0), the shape sits at (10, 1,
    // 0).
    static btTransform LocalTransform(const ColliderDesc& d) {
        return ToBt(d.pose) * btTransform(btQuaternion::getIdentity(), ToBt(d.center));
    }

    std::unique_ptr<btCollisionShape> MakeShape(const ColliderDesc& d, int slot) {
        std::unique_ptr<btCollisionShape> s;
        switch (d.type) {
            case ShapeType::Box: {
                // Bullet wants half extents. The floor keeps a zero or negative size from giving a
                // degenerate box: a size of 0 becomes a half extent of 0.0005.
                btVector3 half(std::max(d.size.x, 1e-3f) * 0.5f, std::max(d.size.y, 1e-3f) * 0.5f,
                               std::max(d.size.z, 1e-3f) * 0.5f);
                // The margin is at most half of the smallest half extent. A plate 0.05 thick has a
                // half extent of 0.025 and gets 0.0125 instead of 0.04.
                auto box = std::make_unique<btBoxShape>(half);
                // Bullet keeps the margin inside the box; thin boxes need a thinner one.
                box->setMargin(std::min(btScalar(0.04), half[half.minAxis()] * btScalar(0.5)));
                s = std::move(box);
                break;
            }
            case ShapeType::Sphere:
                s = std::make_unique<btSphereShape>(std::max(d.radius, 1e-3f));
                break;
            case ShapeType::Capsule: {
                float r = std::max(d.radius, 1e-3f);
                // Bullet takes the length between the caps, not the total. Height 2 with radius
                // 0.5 gives 1; height 0.8 with the same radius would give -0.2 and is held at 0,
                // which leaves a ball.
                float cyl = std::max(d.height - 2 * r, 0.0f);
                if (d.direction == 0)
                    s = std::make_unique<btCapsuleShapeX>(r, cyl);
                else if (d.direction == 2)
                    s = std::make_unique<btCapsuleShapeZ>(r, cyl);
                else
                    s = std::make_unique<btCapsuleShape>(r, cyl);
                break;
            }
        }
        // ChildPairAllowed finds the world and the collider through these two, and ChildCollider
        // turns a compound child back into its slot.
        s->setUserPointer(this);
        s->setUserIndex(slot);
        return s;
    }

    // Recomputes the filter data in place, since Bullet holds the address of info. The collider
    // slot is left as AddCollider set it. Pairs that already exist do not notice the new data
    // until the object is added again.
    void RefreshInfo(ColliderRec& c) {
        c.info.layers = LayerBit(c.desc.layer);
        c.info.meets = layers.MeetMask(c.desc.layer);
        c.info.body = c.body;
        c.info.trigger = c.desc.isTrigger;
        c.info.dynamicBody = false;
    }

    // Puts a collider's own object in the world or takes it out, with the flags its kind needs.
    void PlaceObject(ColliderRec& c, int slot) {
        bool wantObject = c.body < 0 || c.desc.isTrigger;
        bool wantInWorld = wantObject && c.desc.enabled;
        // The object leaves even when it is to come straight back, because re-entry is what makes
        // Bullet filter its pairs again.
        if (c.inWorld) {
            world->removeCollisionObject(c.object.get());
            c.inWorld = false;
        }
        // An enabled solid collider of a body is simulated through the compound, which RebuildBody
        // fills; an object of its own would collide a second time.
        if (!wantObject) {
            c.object.reset();
            return;
        }
        if (!c.object) {
            c.object = std::make_unique<btCollisionObject>();
            c.object->setCollisionShape(c.shape.get());
            c.object->setUserPointer(&c.info);
            c.object->setUserIndex(slot);
        }
        // The flags are set before the object enters the world, as Bullet reads them when it is
        // added.
        int flags = 0;
        if (c.body >= 0)
            flags = btCollisionObject::CF_KINEMATIC_OBJECT;  // follows its body, never pushed
        else
            flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c.desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object->setCollisionFlags(flags);
        // Triggers stay awake so that a moved zone is re-tested against bodies that sleep; world
        // geometry sleeps, as Bullet does for its own static bodies.
        c.object->forceActivationState(c.desc.isTrigger || c.body >= 0 ? DISABLE_DEACTIVATION
                                                                       : ISLAND_SLEEPING);
        // Bullet multiplies the frictions of the two sides by default, so a body with 0.6 on world
        // geometry slides with 0.6 * 0.6 = 0.36.
        c.object->setFriction(c.body >= 0 ? bodies[std::size_t(c.body)].desc.friction : 0.6f);
        c.object->setWorldTransform(WorldTransform(c));
        if (!wantInWorld) {
            // The slot may still stand in the pending list; with the flag cleared, EnterPending
            // skips it.
            c.pendingAdd = false;
        } else if (batchDepth > 0) {
            // Switching a collider off and on within one batch can list its slot twice.
            // EnterPending tolerates that, because the first entry sets inWorld.
            if (!c.pendingAdd) pending.push_back(slot);
            c.pendingAdd = true;
        } else {
            Enter(c);
        }
    }

    // Needs the object's shape, flags and transform to be set already, since the bounding box in
    // the broadphase is computed from them.
    void Enter(ColliderRec& c) {
        world->addCollisionObject(c.object.get());
        world->updateSingleAabb(c.object.get());
        c.inWorld = true;
        c.pendingAdd = false;
    }

    // Enters what waited for the batch in a shuffled order (fixed seed, so a load is reproducible).
    // Bullet's broadphase tree is balanced a little each step; thousands of inserts without a step, in
    // the order a document lists them (often sorted in space), would grow it as deep as a list and make
    // every later insert and overlap query walk it.
    void EnterPending() {
        std::vector<int> slots = std::move(pending);
        pending.clear();
        // The same list gives the same order in each run with the same standard library;
        // std::shuffle itself may differ between libraries.
        std::mt19937 shuffle(0x5eed);
        std::shuffle(slots.begin(), slots.end(), shuffle);
        for (int slot : slots) {
            ColliderRec& c = colliders[std::size_t(slot)];
            // A slot may have been removed, disabled or entered since it was listed, so its state
            // is checked again here.
            if (c.live && c.pendingAdd && c.object && !c.inWorld) Enter(c);
        }
    }

    // A collider on a body follows the body: body at (0, 5, 0), collider at (0, 1, 0) in its
    // frame, no rotation, gives (0, 6, 0). Without a body the local transform is already the world
    // one.
    btTransform WorldTransform(const ColliderRec& c) const {
        btTransform local = LocalTransform(c.desc);
        if (c.body < 0) return local;
        return bodies[std::size_t(c.body)].rb->getWorldTransform() * local;
    }

    // Rebuilds a body's compound from its enabled solid colliders, its mass properties and filter
    // data, and re-enters it in the world so that every pair is filtered afresh.
    void RebuildBody(BodyRec& b, int slot) {
        // The list is emptied from the end and filled anew, so a collider's child index may change
        // with a rebuild. That is why contacts are resolved through the shape's user index.
        btCompoundShape& cs = *b.compound;
        while (cs.getNumChildShapes() > 0) cs.removeChildShapeByIndex(cs.getNumChildShapes() - 1);
        // Starts from empty masks and collider = -1, the mark of a compound; the loop then adds up
        // the layers of the children.
        b.info = {};
        b.info.body = slot;
        b.info.dynamicBody = !b.desc.kinematic;
        for (int ci : b.colliders) {
            ColliderRec& c = colliders[std::size_t(ci)];
            // Triggers are left out because they have objects of their own. A disabled collider
            // stays listed in b.colliders and comes back with a later rebuild.
            if (!c.desc.enabled || c.desc.isTrigger) continue;
            cs.addChildShape(LocalTransform(c.desc), c.shape.get());
            b.info.layers |= LayerBit(c.desc.layer);
            b.info.meets |= layers.MeetMask(c.desc.layer);
        }
        bool empty = cs.getNumChildShapes() == 0;
        if (empty) cs.addChildShape(btTransform::getIdentity(), b.placeholder.get());
        // The box has to be right before ApplyMass, because Bullet derives a compound's inertia
        // from its bounding box.
        cs.recalculateLocalAabb();
        ApplyMass(b, empty);
        // Comes after ApplyMass, since addRigidBody keeps a body marked static out of the
        // simulated list. The touching list is left alone: the next step finds lasting contacts
        // again before ScanContacts compares, so a rebuild by itself raises no exit and enter.
        world->removeRigidBody(b.rb.get());
        world->addRigidBody(b.rb.get());
        // Must follow both calls above: addRigidBody may set the world's gravity itself, and
        // setGravity multiplies the acceleration by the mass set in ApplyMass.
        ApplyGravity(b);
        world->updateSingleAabb(b.rb.get());
    }

    void ApplyMass(BodyRec& b, bool empty) {
        // A mass of zero would mean an immovable body to Bullet, so it is held at 0.001 or more.
        float mass = std::max(b.desc.mass, 1e-3f);
        btVector3 inertia(0, 0, 0);
        if (empty) {
            // A solid ball has 2/5 * m * r * r, with r = 0.5 here: a mass of 80 gives 8 about each
            // axis.
            float i =
                0.4f * mass * 0.25f;  // a half-metre ball, so that a body without shapes still turns sanely
            inertia = {i, i, i};
        } else {
            b.compound->calculateLocalInertia(mass, inertia);
            // Bullet reads a zero inertia as infinite and would never turn the body about that
            // axis. With a mass of 80 the floor is 0.008.
            for (int k = 0; k < 3; ++k) inertia[k] = std::max(inertia[k], btScalar(1e-4) * mass);
        }
        btRigidBody& rb = *b.rb;
        if (b.desc.kinematic) {
            rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.setMassProps(0, btVector3(0, 0, 0));
            // Bullet marks a massless body static, and a static body is put to sleep and left out
            // of the simulated set; a kinematic one must stay in it.
            rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.setMassProps(mass, inertia);
            // Forced, because the plain setter does not leave DISABLE_DEACTIVATION, the state of a
            // body that was kinematic. The activate call below resets the sleep timer and leaves
            // DISABLE_DEACTIVATION in place.
            rb.forceActivationState(b.desc.canSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
            rb.activate(true);
        }
        rb.updateInertiaTensor();
        ApplyFreeze(b);
    }

    // Turns the flags into a factor of 0 or 1 per world axis, which Bullet applies to forces and
    // impulses. kFreezePositionX | kFreezeRotationZ = 33 gives linear (0, 1, 1) and angular (1, 1,
    // 0). Velocity the body already has is not touched.
    void ApplyFreeze(BodyRec& b) {
        std::uint32_t f = b.desc.freeze;
        b.rb->setLinearFactor(btVector3(f & kFreezePositionX ? 0 : 1, f & kFreezePositionY ? 0 : 1,
                                        f & kFreezePositionZ ? 0 : 1));
        b.rb->setAngularFactor(btVector3(f & kFreezeRotationX ? 0 : 1, f & kFreezeRotationY ? 0 : 1,
                                         f & kFreezeRotationZ ? 0 : 1));
    }

    // The flag matters as much as the zero vector: without it, addRigidBody would give the body
    // the world's gravity again at the next rebuild.
    void ApplyGravity(BodyRec& b) {
        btRigidBody& rb = *b.rb;
        if (b.desc.useGravity) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(ToBt(gravity));
        } else {
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
    }

    // Places a body's triggers by the body's present transform; Bullet does not know that they
    // belong together. Solid colliders have no object and are skipped.
    void SyncTriggers(BodyRec& b) {
        const btTransform& t = b.rb->getWorldTransform();
        for (int ci : b.colliders) {
            ColliderRec& c = colliders[std::size_t(ci)];
            if (!c.object) continue;
            c.object->setWorldTransform(t * LocalTransform(c.desc));
            // An object outside the world has no entry in the broadphase, so just its transform is
            // kept up to date.
            if (c.inWorld) world->updateSingleAabb(c.object.get());
        }
    }

    // Unpacks the key and copies the data out of both records, so it must run while they still
    // describe the colliders that touched. PairKey's order puts the lower slot in a.
    TriggerEvent MakeEvent(TriggerEvent::Kind kind, std::uint64_t key) const {
        int a = int(key >> 32), b = int(key & 0xFFFFFFFFu);
        const ColliderRec& ca = colliders[std::size_t(a)];
        const ColliderRec& cb = colliders[std::size_t(b)];
        return {
            kind, IdOf(a), IdOf(b), ca.desc.userData, cb.desc.userData, BodyIdOf(ca.body), BodyIdOf(cb.body)};
    }

    // Ends every contact of one collider: called before it is disabled, removed or changes kind.
    void EndContacts(int slot) {
        auto involves = [slot](std::uint64_t k) {
            return int(k >> 32) == slot || int(k & 0xFFFFFFFFu) == slot;
        };
        // The exits are queued first and the keys dropped after, so the next scan does not report
        // the same exits again. remove_if keeps the remaining keys in order.
        for (std::uint64_t k : touching)
            if (involves(k)) events.push_back(MakeEvent(TriggerEvent::Kind::Exit, k));
        touching.erase(std::remove_if(touching.begin(), touching.end(), involves), touching.end());
    }

    // -1 for an index out of range and for the placeholder, whose user index is -1.
    int ChildCollider(const btCollisionObject* o, int childIndex) const {
        const auto* cs = static_cast<const btCompoundShape*>(o->getCollisionShape());
        if (childIndex < 0 || childIndex >= cs->getNumChildShapes()) return -1;
        return cs->getChildShape(childIndex)->getUserIndex();
    }

    // An object of its own names its collider directly; for a compound the child index of the
    // contact point decides.
    int ColliderOf(const btCollisionObject* o, const ObjectInfo& info, int childIndex) const {
        return info.collider >= 0 ? info.collider : ChildCollider(o, childIndex);
    }

    // Rebuilds the list of touching pairs from Bullet's contact manifolds and queues the
    // difference from the previous list. It must run after the simulation, which refreshes the
    // manifolds.
    void ScanContacts() {
        scratch.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int points = m->getNumContacts();
            if (points == 0) continue;
            const ObjectInfo* i0 = InfoOf(m->getBody0());
            const ObjectInfo* i1 = InfoOf(m->getBody1());
            // Contacts between two solids are for the solver alone and raise no events.
            if (!i0 || !i1 || !(i0->trigger || i1->trigger)) continue;
            for (int p = 0; p < points; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                // Bullet also keeps points of shapes that are close but still apart; these have a
                // positive distance and do not count as touching.
                if (pt.getDistance() > 0) continue;
                // A compound gives one manifold per child, so every point of it names the same pair.
                int c0 = ColliderOf(m->getBody0(), *i0, pt.m_index0);
                int c1 = ColliderOf(m->getBody1(), *i1, pt.m_index1);
                if (c0 >= 0 && c1 >= 0 && c0 != c1)
                    scratch.push_back(PairKey(std::uint32_t(c0), std::uint32_t(c1)));
                break;
            }
        }
        // Two colliders can share more than one manifold, and the merge below needs sorted keys
        // without repeats.
        std::sort(scratch.begin(), scratch.end());
        scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
        std::size_t i = 0, j = 0;
        std::vector<std::uint64_t> entered;
        // Walks both sorted lists at once. With touching {5, 8} and scratch {8, 9}: 5 is only in
        // the old list and exits, 8 is in both and stays silent, 9 is new and enters.
        while (i < touching.size() || j < scratch.size()) {
            if (j == scratch.size() || (i < touching.size() && touching[i] < scratch[j])) {
                events.push_back(MakeEvent(TriggerEvent::Kind::Exit, touching[i++]));
            } else if (i == touching.size() || scratch[j] < touching[i]) {
                entered.push_back(scratch[j++]);
            } else {
                ++i;
                ++j;
            }
        }
        // Enters were held back so that the exits of a step come before its enters in the queue.
        for (std::uint64_t k : entered) events.push_back(MakeEvent(TriggerEvent::Kind::Enter, k));
        // The old list becomes the scratch buffer, which keeps its memory and is cleared by the
        // next scan.
        touching.swap(scratch);
    }

    // Common path of the force calls. With rel, an offset from the centre of mass in world axes,
    // the push also turns the body; without it, it acts at the centre. Kinematic bodies ignore it.
    void ApplyLinear(BodyRec& b, btVector3 f, ForceMode mode, const btVector3* rel) {
        if (b.desc.kinematic) return;
        btRigidBody& rb = *b.rb;
        // Bullet does not integrate forces on a sleeping body, so it is woken first.
        rb.activate(true);
        float mass = std::max(b.desc.mass, 1e-3f);
        bool impulse = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
        // Multiplying by the mass cancels Bullet's division by it. A velocity change of 2 on a
        // mass of 80 becomes an impulse of 160, and 160 / 80 = 2 m/s. The mass has the same floor
        // as in ApplyMass.
        if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass;
        if (rel) {
            if (impulse)
                rb.applyImpulse(f, *rel);
            else
                rb.applyForce(f, *rel);
        } else {
            if (impulse)
                rb.applyCentralImpulse(f);
            else
                rb.applyCentralForce(f);
        }
    }

    void ApplyAngular(BodyRec& b, btVector3 t, ForceMode mode) {
        if (b.desc.kinematic) return;
        btRigidBody& rb = *b.rb;
        rb.activate(true);
        if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
            // Mass-free modes act on angular velocity directly: multiply by the world inertia.
            const btVector3& inv = rb.getInvInertiaDiagLocal();
            // Bullet stores the inverse, so it is inverted back; an axis with inverse 0 cannot
            // turn and gets 0 instead of a division by zero.
            btVector3 diag(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                           inv.z() > 0 ? 1 / inv.z() : 0);
            const btMatrix3x3& r = rb.getWorldTransform().getBasis();
            // Turns t into the body's axes, scales it there, and turns it back. Without rotation
            // and with inertia (2, 4, 8), a change of (0, 0, 1) becomes (0, 0, 8), which Bullet
            // divides by 8 again.
            t = r * (diag * (r.transpose() * t));
        }
        if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange)
            rb.applyTorqueImpulse(t);
        else
            rb.applyTorque(t);
    }
};

namespace {
// Bullet asks this for every pair of compound children; a body's child meets what its layer meets.
bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    // Needed because a compound's masks are unions. A body with one child on BikeBody and one on
    // Wheels passes PairAllowed against a JumpGates trigger, but only the wheel child may touch
    // it.
    auto* w = static_cast<const PhysicsWorld::Impl*>(a->getUserPointer());
    if (!w) w = static_cast<const PhysicsWorld::Impl*>(b->getUserPointer());
    if (!w) return true;  // not one of ours
    int ia = a->getUserIndex(), ib = b->getUserIndex();
    if (ia < 0 || ib < 0) return false;  // the placeholder of a body without shapes
    return w->layers.Meets(w->colliders[std::size_t(ia)].desc.layer,
                           w->colliders[std::size_t(ib)].desc.layer);
}
}  // namespace

// The two callbacks are globals of Bullet, shared by all worlds of the program. That works because
// the callback finds its world through the shapes and not through a captured one.
PhysicsWorld::PhysicsWorld(Vector3 gravity) : impl_(std::make_unique<Impl>(gravity)) {
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
}

PhysicsWorld::~PhysicsWorld() = default;

// Batches nest; colliders wait until the outermost one closes. Bodies are not held back and enter
// the world at once.
void PhysicsWorld::BeginBatch() {
    ++impl_->batchDepth;
}

void PhysicsWorld::EndBatch() {
    Impl& w = *impl_;
    // An end without a begin is ignored, and the short circuit keeps the depth from falling below
    // zero.
    if (w.batchDepth == 0 || --w.batchDepth > 0) return;
    w.EnterPending();
}

// Changing one pair refreshes all live colliders and rebuilds all live bodies, so the matrix is
// best set while the world is empty. Setting a value it already has costs nothing.
void PhysicsWorld::SetLayersMeet(int a, int b, bool meet) {
    Impl& w = *impl_;
    if (w.layers.Meets(a, b) == meet) return;
    w.layers.SetMeet(a, b, meet);
    for (std::size_t i = 0; i < w.colliders.size(); ++i) {
        ColliderRec& c = w.colliders[i];
        if (!c.live) continue;
        w.RefreshInfo(c);
        // A collider still waiting for its batch needs only the new filter data; it is filtered
        // when it enters.
        if (c.inWorld) w.PlaceObject(c, int(i));
    }
    for (std::size_t i = 0; i < w.bodies.size(); ++i)
        if (w.bodies[i].live) w.RebuildBody(w.bodies[i], int(i));
}

const LayerMatrix& PhysicsWorld::Layers() const {
    return impl_->layers;
}

// Takes a slot, builds the shape, and then either enters an object of its own or joins the body's
// compound. A body handle that is no longer valid gives a null id, and no slot is used up.
ColliderId PhysicsWorld::AddCollider(const ColliderDesc& desc, BodyId bodyId) {
    Impl& w = *impl_;
    BodyRec* body = nullptr;
    if (!bodyId.IsNull()) {
        body = w.Get(bodyId);
        if (!body) return {};
    }
    std::uint32_t slot;
    if (!w.freeColliders.empty()) {
        slot = w.freeColliders.back();
        w.freeColliders.pop_back();
    } else {
        slot = std::uint32_t(w.colliders.size());
        w.colliders.emplace_back();
    }
    ColliderRec& c = w.colliders[slot];
    // Generation 0 marks the null handle, so a counter that wraps from 4294967295 goes on at 1.
    c.generation = c.generation + 1 == 0 ? 1 : c.generation + 1;
    c.live = true;
    c.desc = desc;
    c.body = body ? int(bodyId.index) : -1;
    c.shape = w.MakeShape(desc, int(slot));
    c.info = {};
    c.info.collider = int(slot);
    w.RefreshInfo(c);
    // RebuildBody reads this list, so the slot has to be in it before the call below.
    if (body) body->colliders.push_back(int(slot));
    w.PlaceObject(c, int(slot));
    if (body) w.RebuildBody(*body, int(bodyId.index));
    // The handle is valid at once, even when the collider still waits for an open batch.
    return {slot, c.generation};
}

// Removing a stale handle does nothing. The slot's generation is left as it is, so the exits
// queued here carry the id the caller knew.
void PhysicsWorld::RemoveCollider(ColliderId id) {
    Impl& w = *impl_;
    ColliderRec* c = w.Get(id);
    if (!c) return;
    int slot = int(id.index);
    // Must come first: the exit events copy the body and user data that are cleared below.
    w.EndContacts(slot);
    if (c->inWorld) w.world->removeCollisionObject(c->object.get());
    c->inWorld = false;
    c->pendingAdd = false;
    c->live = false;
    if (c->body >= 0) {
        BodyRec& b = w.bodies[std::size_t(c->body)];
        b.colliders.erase(std::remove(b.colliders.begin(), b.colliders.end(), slot), b.colliders.end());
        // The compound has to let go of the shape before the shape is freed below.
        w.RebuildBody(b, c->body);
    }
    c->object.reset();
    c->shape.reset();
    c->body = -1;
    w.freeColliders.push_back(id.index);
}

bool PhysicsWorld::IsValid(ColliderId id) const {
    return impl_->Get(id) != nullptr;
}

// Switching off ends the contacts at once and queues their exits. Switching on raises nothing by
// itself; the next step finds the overlaps.
void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    Impl& w = *impl_;
    ColliderRec* c = w.Get(id);
    if (!c || c->desc.enabled == enabled) return;
    if (!enabled) w.EndContacts(int(id.index));
    c->desc.enabled = enabled;
    w.PlaceObject(*c, int(id.index));
    if (c->body >= 0) w.RebuildBody(w.bodies[std::size_t(c->body)], c->body);
}

bool PhysicsWorld::IsColliderEnabled(ColliderId id) const {
    const ColliderRec* c = impl_->Get(id);
    return c && c->desc.enabled;
}

// PlaceObject gives the collider an object of its own or takes it away, and RebuildBody then moves
// the shape out of the compound or into it. While both exist for a moment, the same-body rule in
// PairAllowed keeps them apart.
void PhysicsWorld::SetColliderTrigger(ColliderId id, bool isTrigger) {
    Impl& w = *impl_;
    ColliderRec* c = w.Get(id);
    if (!c || c->desc.isTrigger == isTrigger) return;
    c->desc.isTrigger = isTrigger;
    w.RefreshInfo(*c);
    w.PlaceObject(*c, int(id.index));
    if (c->body >= 0) {
        w.RebuildBody(w.bodies[std::size_t(c->body)], c->body);
        w.SyncTriggers(w.bodies[std::size_t(c->body)]);
    }
}

bool PhysicsWorld::IsColliderTrigger(ColliderId id) const {
    const ColliderRec* c = impl_->Get(id);
    return c && c->desc.isTrigger;
}

// The object and the compound both re-enter the world, because Bullet filters a pair only when its
// overlap begins.
void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
    Impl& w = *impl_;
    ColliderRec* c = w.Get(id);
    if (!c || c->desc.layer == layer) return;
    c->desc.layer = layer;
    w.RefreshInfo(*c);
    w.PlaceObject(*c, int(id.index));
    if (c->body >= 0) w.RebuildBody(w.bodies[std::size_t(c->body)], c->body);
}

int PhysicsWorld::ColliderLayer(ColliderId id) const {
    const ColliderRec* c = impl_->Get(id);
    return c ? c->desc.layer : -1;
}

// The pose is in the body's frame for a collider on a body and in the world otherwise, as in
// ColliderDesc.
void PhysicsWorld::SetColliderPose(ColliderId id, const Pose& pose) {
    Impl& w = *impl_;
    ColliderRec* c = w.Get(id);
    if (!c) return;
    c->desc.pose = pose;
    if (c->body >= 0) {
        BodyRec& b = w.bodies[std::size_t(c->body)];
        if (!c->desc.isTrigger && c->desc.enabled) {
            // Moves the child in place instead of rebuilding, so the body keeps its pairs and is
            // not woken. The child is found by its shape, as the index is not stored.
            btCompoundShape& cs = *b.compound;
            for (int i = 0; i < cs.getNumChildShapes(); ++i)
                if (cs.getChildShape(i) == c->shape.get())
                    cs.updateChildTransform(i, Impl::LocalTransform(c->desc));
            w.world->updateSingleAabb(b.rb.get());
        }
        w.SyncTriggers(b);
        return;
    }
    // The bounding box is updated by hand, since the world does not refresh those of sleeping
    // objects.
    if (c->object) {
        c->object->setWorldTransform(w.WorldTransform(*c));
        if (c->inWorld) w.world->updateSingleAabb(c->object.get());
    }
}

// This is the pose of the shape's centre, with desc.center included: pose (10, 0, 0) and centre
// (1, 0, 0) give (11, 0, 0). A stale handle gives the default pose.
Pose PhysicsWorld::ColliderWorldPose(ColliderId id) const {
    const ColliderRec* c = impl_->Get(id);
    return c ? FromBt(impl_->WorldTransform(*c)) : Pose{};
}

BodyId PhysicsWorld::ColliderBody(ColliderId id) const {
    const ColliderRec* c = impl_->Get(id);
    return c ? impl_->BodyIdOf(c->body) : BodyId{};
}

std::uint64_t PhysicsWorld::ColliderUserData(ColliderId id) const {
    const ColliderRec* c = impl_->Get(id);
    return c ? c->desc.userData : 0;
}

// Builds a body that has no colliders yet; AddCollider attaches them afterwards.
BodyId PhysicsWorld::AddBody(const BodyDesc& desc) {
    Impl& w = *impl_;
    std::uint32_t slot;
    if (!w.freeBodies.empty()) {
        slot = w.freeBodies.back();
        w.freeBodies.pop_back();
    } else {
        slot = std::uint32_t(w.bodies.size());
        w.bodies.emplace_back();
    }
    BodyRec& b = w.bodies[slot];
    b.generation = b.generation + 1 == 0 ? 1 : b.generation + 1;
    b.live = true;
    b.desc = desc;
    b.colliders.clear();
    b.compound = std::make_unique<btCompoundShape>();
    // Index -1 makes ChildPairAllowed refuse it and keeps it out of contacts and ray hits.
    b.placeholder = std::make_unique<btSphereShape>(btScalar(0.01));
    b.placeholder->setUserPointer(&w);
    b.placeholder->setUserIndex(-1);
    b.compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
    // There is no motion state, so the rigid body's world transform is the one place its pose is
    // kept; BodyPose and Teleport use it directly. The inertia is left out here and set by
    // RebuildBody.
    btRigidBody::btRigidBodyConstructionInfo ci(std::max(desc.mass, 1e-3f), nullptr, b.compound.get());
    ci.m_startWorldTransform = ToBt(desc.pose);
    ci.m_friction = desc.friction;
    ci.m_restitution = desc.restitution;
    ci.m_linearDamping = desc.linearDamping;
    ci.m_angularDamping = desc.angularDamping;
    b.rb = std::make_unique<btRigidBody>(ci);
    b.rb->setUserPointer(&b.info);
    b.rb->setUserIndex(int(slot));
    // Added once already, because RebuildBody takes the body out before putting it back.
    w.world->addRigidBody(b.rb.get());
    w.RebuildBody(b, int(slot));
    return {slot, b.generation};
}

// Takes the body's colliders with it, and their exits are queued; the handles of both then fail.
void PhysicsWorld::RemoveBody(BodyId id) {
    Impl& w = *impl_;
    BodyRec* b = w.Get(id);
    if (!b) return;
    // Works on a copy, since RemoveCollider erases from the list being walked.
    for (int ci : std::vector<int>(b->colliders)) RemoveCollider(w.IdOf(ci));
    w.world->removeRigidBody(b->rb.get());
    b->live = false;
    // The rigid body goes before the compound it points at, and the compound before its
    // placeholder.
    b->rb.reset();
    b->compound.reset();
    b->placeholder.reset();
    w.freeBodies.push_back(id.index);
}

bool PhysicsWorld::IsValid(BodyId id) const {
    return impl_->Get(id) != nullptr;
}

std::vector<ColliderId> PhysicsWorld::BodyColliders(BodyId id) const {
    std::vector<ColliderId> out;
    if (const BodyRec* b = impl_->Get(id))
        for (int ci : b->colliders) out.push_back(impl_->IdOf(ci));
    return out;
}

std::uint64_t PhysicsWorld::BodyUserData(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b ? b->desc.userData : 0;
}

Pose PhysicsWorld::BodyPose(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b ? FromBt(b->rb->getWorldTransform()) : Pose{};
}

// Sets the pose without sweeping through the space between and keeps the velocity. The triggers
// move along at once, but touching pairs change only with the next step.
void PhysicsWorld::Teleport(BodyId id, const Pose& pose) {
    Impl& w = *impl_;
    BodyRec* b = w.Get(id);
    if (!b) return;
    b->rb->setCenterOfMassTransform(ToBt(pose));
    if (!b->desc.kinematic) b->rb->activate(true);
    w.world->updateSingleAabb(b->rb.get());
    w.SyncTriggers(*b);
}

// Needs a full rebuild: the mass, the Bullet flags and the dynamicBody mark of the filter all
// depend on it.
void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    Impl& w = *impl_;
    BodyRec* b = w.Get(id);
    if (!b || b->desc.kinematic == kinematic) return;
    b->desc.kinematic = kinematic;
    w.RebuildBody(*b, int(id.index));
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b && b->desc.kinematic;
}

// The stored mass is the value given, and ApplyMass puts the floor under it, so Mass returns 0
// after SetMass(id, 0) while the simulation uses 0.001.
void PhysicsWorld::SetMass(BodyId id, float mass) {
    Impl& w = *impl_;
    BodyRec* b = w.Get(id);
    if (!b) return;
    b->desc.mass = mass;
    // A body holding just its placeholder counts as empty and gets the ball inertia instead of one
    // from a tiny sphere.
    w.ApplyMass(
        *b, b->compound->getNumChildShapes() == 1 && b->compound->getChildShape(0) == b->placeholder.get());
}

float PhysicsWorld::Mass(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b ? b->desc.mass : 0.0f;
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    BodyRec* b = impl_->Get(id);
    if (!b) return;
    b->desc.useGravity = useGravity;
    impl_->ApplyGravity(*b);
    // A body that fell asleep without gravity would otherwise stay hanging when it is switched on.
    if (!b->desc.kinematic) b->rb->activate(true);
}

bool PhysicsWorld::UsesGravity(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b && b->desc.useGravity;
}

void PhysicsWorld::SetFreeze(BodyId id, std::uint32_t freezeFlags) {
    BodyRec* b = impl_->Get(id);
    if (!b) return;
    b->desc.freeze = freezeFlags;
    impl_->ApplyFreeze(*b);
}

std::uint32_t PhysicsWorld::FreezeFlags(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b ? b->desc.freeze : 0;
}

void PhysicsWorld::SetDamping(BodyId id, float linear, float angular) {
    BodyRec* b = impl_->Get(id);
    if (!b) return;
    b->desc.linearDamping = linear;
    b->desc.angularDamping = angular;
    b->rb->setDamping(linear, angular);
}

void PhysicsWorld::SetFriction(BodyId id, float friction) {
    Impl& w = *impl_;
    BodyRec* b = w.Get(id);
    if (!b) return;
    b->desc.friction = friction;
    b->rb->setFriction(friction);
    // Triggers have Bullet objects with a friction of their own, which PlaceObject copied from the
    // body, so they are kept in line.
    for (int ci : b->colliders)
        if (auto& o = w.colliders[std::size_t(ci)].object) o->setFriction(friction);
}

Vector3 PhysicsWorld::Velocity(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b ? FromBt(b->rb->getLinearVelocity()) : Vector3{};
}

// Ignored for a kinematic body, which is moved by its pose. A dynamic one is woken, since a
// sleeping body would not move.
void PhysicsWorld::SetVelocity(BodyId id, Vector3 v) {
    BodyRec* b = impl_->Get(id);
    if (!b || b->desc.kinematic) return;
    b->rb->setLinearVelocity(ToBt(v));
    b->rb->activate(true);
}

Vector3 PhysicsWorld::AngularVelocity(BodyId id) const {
    const BodyRec* b = impl_->Get(id);
    return b ? FromBt(b->rb->getAngularVelocity()) : Vector3{};
}

void PhysicsWorld::SetAngularVelocity(BodyId id, Vector3 w) {
    BodyRec* b = impl_->Get(id);
    if (!b || b->desc.kinematic) return;
    b->rb->setAngularVelocity(ToBt(w));
    b->rb->activate(true);
}

void PhysicsWorld::AddForce(BodyId id, Vector3 force, ForceMode mode) {
    if (BodyRec* b = impl_->Get(id)) impl_->ApplyLinear(*b, ToBt(force), mode, nullptr);
}

void PhysicsWorld::AddRelativeForce(BodyId id, Vector3 localForce, ForceMode mode) {
    if (BodyRec* b = impl_->Get(id)) {
        // Turns the force from the body's axes into the world's; the mass is dealt with later in
        // ApplyLinear.
        btVector3 f = b->rb->getWorldTransform().getBasis() * ToBt(localForce);
        impl_->ApplyLinear(*b, f, mode, nullptr);
    }
}

void PhysicsWorld::AddForceAtPosition(BodyId id, Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (BodyRec* b = impl_->Get(id)) {
        // Bullet wants the offset from the centre of mass, not the world point. A point at the
        // centre gives a zero offset and no turning.
        btVector3 rel = ToBt(worldPoint) - b->rb->getCenterOfMassPosition();
        impl_->ApplyLinear(*b, ToBt(force), mode, &rel);
    }
}

void PhysicsWorld::AddTorque(BodyId id, Vector3 torque, ForceMode mode) {
    if (BodyRec* b = impl_->Get(id)) impl_->ApplyAngular(*b, ToBt(torque), mode);
}

void PhysicsWorld::AddRelativeTorque(BodyId id, Vector3 localTorque, ForceMode mode) {
    if (BodyRec* b = impl_->Get(id))
        impl_->ApplyAngular(*b, b->rb->getWorldTransform().getBasis() * ToBt(localTorque), mode);
}

// Adds the part due to rotation to the linear velocity: at rest but spinning at (0, 0, 2), a point
// 0.5 along x from the centre moves at (0, 1, 0).
Vector3 PhysicsWorld::PointVelocity(BodyId id, Vector3 worldPoint) const {
    const BodyRec* b = impl_->Get(id);
    if (!b) return {};
    return FromBt(b->rb->getVelocityInLocalPoint(ToBt(worldPoint) - b->rb->getCenterOfMassPosition()));
}

void PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    // Written this way round so that NaN is refused as well as zero and negative values.
    if (!(dt > 0)) return;
    // Bullet tests overlaps at the poses it finds at the start, so the triggers must already sit
    // where their bodies are.
    for (auto& b : w.bodies)
        if (b.live) w.SyncTriggers(b);
    // No sub-stepping and no interpolation: the caller's fixed step is the step.
    w.world->stepSimulation(dt, 0, dt);
    ++w.steps;
    // The bodies have moved, so the triggers follow again; ray casts between steps then find them
    // in place.
    for (auto& b : w.bodies)
        if (b.live) w.SyncTriggers(b);
    // Bullet looks for contacts before it moves the bodies, so an overlap that arises from this
    // step's motion is reported by the next one.
    w.ScanContacts();
}

std::uint64_t PhysicsWorld::StepCount() const {
    return impl_->steps;
}

// Hands over the queue and leaves an empty one, so changes made while the caller works through the
// result queue up separately.
std::vector<TriggerEvent> PhysicsWorld::TakeEvents() {
    std::vector<TriggerEvent> out;
    out.swap(impl_->events);
    return out;
}

const std::vector<TriggerEvent>& PhysicsWorld::PendingEvents() const {
    return impl_->events;
}

// Checks both handles first, since the keys hold slots without generations. Knows only pairs with
// a trigger, as of the last step; two solids in contact give false.
bool PhysicsWorld::AreTouching(ColliderId a, ColliderId b) const {
    if (!impl_->Get(a) || !impl_->Get(b)) return false;
    return std::binary_search(impl_->touching.begin(), impl_->touching.end(), PairKey(a.index, b.index));
}

std::size_t PhysicsWorld::TouchingPairCount() const {
    return impl_->touching.size();
}

namespace {
// Keeps the nearest hit, as Bullet's own callback does, and adds the layer, trigger and body
// filters and the collider that was hit.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorld::Impl* w;
    std::uint32_t mask;
    int ignoreBody;
    bool hitTriggers;
    int hitCollider = -1;

    RayCallback(const btVector3& from, const btVector3& to, const PhysicsWorld::Impl* w_, std::uint32_t mask_,
                int ignore, bool triggers)
        : ClosestRayResultCallback(from, to), w(w_), mask(mask_), ignoreBody(ignore), hitTriggers(triggers) {}

    // Coarse test before the shapes are examined. A compound passes when one of its layers is in
    // the mask; addSingleResult then checks the child itself.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectInfo* info = InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!info) return false;
        if (ignoreBody >= 0 && info->body == ignoreBody) return false;
        if (info->trigger && !hitTriggers) return false;
        return (info->layers & mask) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ObjectInfo* info = InfoOf(r.m_collisionObject);
        int c = info->collider;
        if (c < 0) {
            // For a compound, Bullet reports the child index in the field it otherwise uses for
            // triangles.
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            c = w->ChildCollider(r.m_collisionObject, child);
            // Returning the present fraction unchanged rejects the hit, so the ray still finds
            // what lies behind a child on an unwanted layer. The placeholder is dropped in the
            // same way.
            if (c < 0 || (LayerBit(w->colliders[std::size_t(c)].desc.layer) & mask) == 0)
                return m_closestHitFraction;
        }
        hitCollider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
}  // namespace

// Sees only what has entered the world, so colliders waiting for an open batch are not hit.
std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                std::uint32_t layerMask, BodyId ignore,
                                                bool hitTriggers) const {
    const Impl& w = *impl_;
    Vector3 dir = direction.Normalized();
    // No direction or no length means no hit; NaN for the distance is refused too.
    if (dir.SqrLength() == 0 || !(maxDistance > 0)) return std::nullopt;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    // A null or stale handle gives -1, which ignores no body.
    const BodyRec* ib = w.Get(ignore);
    RayCallback cb(from, to, &w, layerMask, ib ? int(ignore.index) : -1, hitTriggers);
    w.world->rayTest(from, to, cb);
    if (!cb.hasHit() || cb.hitCollider < 0) return std::nullopt;
    const ColliderRec& c = w.colliders[std::size_t(cb.hitCollider)];
    RaycastHit hit;
    hit.collider = w.IdOf(cb.hitCollider);
    hit.body = w.BodyIdOf(c.body);
    hit.userData = c.desc.userData;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld).Normalized();
    // The fraction runs from 0 to 1 along the ray: 0.25 with a maxDistance of 20 is 5.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return hit;
}

// Mixes the bytes of pose and velocity of the live bodies, in slot order, so two runs can be
// compared for an exact match. Colliders and contacts are not part of it.
std::uint64_t PhysicsWorld::StateHash() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, std::size_t n) {
        // Works on raw bytes, so the smallest difference in a value counts, even 0.0 against -0.0.
        const auto* bytes = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    for (const BodyRec& b : impl_->bodies) {
        if (!b.live) continue;
        const btTransform& t = b.rb->getWorldTransform();
        btScalar v[13] = {t.getOrigin().x(),
                          t.getOrigin().y(),
                          t.getOrigin().z(),
                          t.getRotation().x(),
                          t.getRotation().y(),
                          t.getRotation().z(),
                          t.getRotation().w(),
                          b.rb->getLinearVelocity().x(),
                          b.rb->getLinearVelocity().y(),
                          b.rb->getLinearVelocity().z(),
                          b.rb->getAngularVelocity().x(),
                          b.rb->getAngularVelocity().y(),
                          b.rb->getAngularVelocity().z()};
        mix(v, sizeof v);
    }
    return h;
}

}  // namespace engine
