// Bodies and their world on Box2D. The solver works in metres, so every value crosses at
// kPointsPerMetre; filtering and the contact callback use our 32-bit masks, and anything a
// callback asks for that Box2D forbids mid-step waits for the end of the step.
#include "engine/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

namespace engine {
namespace {

// Lets bodies be set up, changed and queried both in and out of a Box2D world. Outside, a body
// keeps its state in its own fields; attach() builds the solver body from them and detach() copies
// the state back. A contact passes the mask filter, then BeginContact decides whether the pair
// collides and PreSolve enforces that on later steps. Removals, moves, type changes and additions
// requested while the solver is locked are only recorded; step() carries them out in that order,
// then reports positions to the move listeners.
constexpr float kPpm = PhysicsWorld::kPointsPerMetre;
constexpr float kDegreesPerRadian = 57.29577951308232f;
// Box2D's default of 1 m/s turns slow bounces into rests; a contact uses the smaller of
// the two fixtures' values, so every fixture gets it.
constexpr float kRestitutionThresholdMetresPerSecond = 0.01f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// Serves velocities and gravity as well as positions, since all of them scale with length.
b2Vec2 toMetres(Vec2 p) {
    return {p.x / kPpm, p.y / kPpm};
}
Vec2 toPoints(b2Vec2 p) {
    return {p.x * kPpm, p.y * kPpm};
}

} // namespace

// Holds the settings a body is built from and, while it is in a world, the solver body. Once body
// is set, the solver's position, angle and velocity are the current ones and the fields here are
// older copies, except for a position still pending.
struct PhysicsBody::Native {
    enum class Kind { Circle, EdgeBox } kind = Kind::Circle;
    float radius = 0;
    Size size;
    float borderWidth = 0;
    Vec2 offset;
    PhysicsMaterial material;
    // Set by placeShape() when a node's scale and content centre shape the body.
    Vec2 shapeScale{1, 1};
    Vec2 shapeShift;

    bool dynamic = true;
    Vec2 position;
    float angleRadians = 0; // Box2D's sense: counter-clockwise
    Vec2 velocity;
    // True while position holds a move requested mid-step that the solver has not received.
    bool positionPending = false;

    std::uint32_t category = kAllPhysicsBits;
    std::uint32_t collision = kAllPhysicsBits;
    std::uint32_t contactTest = 0;
    int tag = 0;
    std::function<void(Vec2, float)> moveListener;

    PhysicsWorld* world = nullptr;
    // Null while the body waits in joining too, so a set world does not imply a set body.
    b2Body* body = nullptr;
    // Set when removal is requested mid-step. world() answers null from then on and contacts are
    // disabled, though a body already in the solver stays there until the step is over.
    bool leaving = false;

    // Where the shape is centred from the body origin, in points.
    Vec2 shapeCentre() const {
        return Vec2{offset.x * shapeScale.x, offset.y * shapeScale.y} + shapeShift;
    }

    // Box2D leaves a dynamic body without mass (density 0, or edges only) with an inverse
    // mass of 0: impulses and contacts could not move it, and it would sail through walls.
    // It gets 1 kg instead, spread like a disc over the shape.
    void giveMassIfWeightless() {
        if (!body || body->GetType() != b2_dynamicBody || body->GetMass() > 0)
            return;
        const float radiusMetres =
            (kind == Kind::Circle
                 ? radius * shapeScale.x
                 : std::max(size.width * shapeScale.x, size.height * shapeScale.y) / 2) /
            kPpm;
        b2MassData mass;
        mass.mass = 1;
        mass.center = toMetres(shapeCentre());
        // Box2D expects the inertia about the body origin, not the centre of mass: half m r² for a
        // disc plus m d² for the shift, with m = 1 left out. The floor of 1e-4 keeps it above 0
        // for a shape of no size.
        mass.I =
            0.5f * std::max(radiusMetres * radiusMetres, 1e-4f) + b2Dot(mass.center, mass.center);
        body->SetMassData(&mass);
    }

    // Makes Box2D ask ShouldCollide() again for contacts that already exist; otherwise a new mask
    // would count only for pairs that meet later.
    void refilter() {
        if (body)
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
                f->Refilter();
    }
};

namespace {

// The pointer was stored by attach(). It stays valid because the world holds a shared reference
// for as long as the solver has the body.
PhysicsBody& owner(b2Fixture* fixture) {
    return *reinterpret_cast<PhysicsBody*>(fixture->GetBody()->GetUserData().pointer);
}

// Both sides must agree. Categories 1 and 2 with collision masks 2 and 1 collide; change the
// second mask to 4 and 4 & 1 is 0, so they do not.
bool collides(const PhysicsBody& a, const PhysicsBody& b) {
    return (a.collisionBitmask() & b.categoryBitmask()) &&
           (b.collisionBitmask() & a.categoryBitmask());
}

// contactTest starts at 0, so a pair is not reported until both bodies have opted in.
bool notifies(const PhysicsBody& a, const PhysicsBody& b) {
    return (a.contactTestBitmask() & b.categoryBitmask()) &&
           (b.contactTestBitmask() & a.categoryBitmask());
}

} // namespace

struct PhysicsWorld::Native final : b2ContactFilter, b2ContactListener {
    explicit Native(Vec2 gravity) : world(toMetres(gravity)) {
        world.SetContactFilter(this);
        world.SetContactListener(this);
    }

    // Pairs that only want the callback still need a contact; PreSolve keeps them apart.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const PhysicsBody& bodyA = owner(a);
        const PhysicsBody& bodyB = owner(b);
        return collides(bodyA, bodyB) || notifies(bodyA, bodyB);
    }

    // Runs for a pair of fixtures, not of bodies: a ball rolling into the corner of an edge box
    // touches two edges and can be reported twice.
    void BeginContact(b2Contact* contact) override {
        PhysicsBody& a = owner(contact->GetFixtureA());
        PhysicsBody& b = owner(contact->GetFixtureB());
        // The masks give the first answer. The listener can turn it to false but not to true, and
        // it stands first in its && so that pairs which do not collide are still reported.
        bool kept = collides(a, b);
        if (a.native_->leaving || b.native_->leaving)
            kept = false;
        else if (notifies(a, b) && listener)
            kept = listener(a, b) && kept;
        if (!kept)
            passing.insert(contact);
    }

    // Box2D also calls this when it destroys a touching contact, and may reuse the memory
    // afterwards; a pointer left in the set could then disable an unrelated contact.
    void EndContact(b2Contact* contact) override { passing.erase(contact); }

    // Box2D enables a contact again whenever it updates it, so a pair that passes through must be
    // disabled anew on each step.
    void PreSolve(b2Contact* contact, const b2Manifold*) override {
        if (passing.count(contact) || owner(contact->GetFixtureA()).native_->leaving ||
            owner(contact->GetFixtureB()).native_->leaving)
            contact->SetEnabled(false);
    }

    void attach(PhysicsBody& body) {
        PhysicsBody::Native& n = *body.native_;
        b2BodyDef def;
        def.type = n.dynamic ? b2_dynamicBody : b2_staticBody;
        def.position = toMetres(n.position);
        def.angle = n.angleRadians;
        def.linearVelocity = toMetres(n.velocity);
        def.userData.pointer = reinterpret_cast<uintptr_t>(&body);
        n.body = world.CreateBody(&def);
        n.positionPending = false;

        b2FixtureDef fixture;
        fixture.density = n.material.density;
        fixture.restitution = n.material.restitution;
        fixture.friction = n.material.friction;
        fixture.restitutionThreshold = kRestitutionThresholdMetresPerSecond;
        const Vec2 offset = n.shapeCentre();
        if (n.kind == PhysicsBody::Native::Kind::Circle) {
            b2CircleShape circle;
            // The floor of 0.01 points gives Box2D a real circle even for a radius or scale of 0.
            // Only the x scale counts, as a circle cannot be stretched.
            circle.m_radius = std::max(n.radius * n.shapeScale.x, 0.01f) / kPpm;
            circle.m_p = toMetres(offset);
            fixture.shape = &circle;
            n.body->CreateFixture(&fixture);
            n.giveMassIfWeightless();
            return;
        }
        // The border comes off each side after scaling: a width of 100 at scale 2 with a border of
        // 5 gives 100 − 5 = 95. A border wider than the half size stops at 0 instead of turning
        // the box inside out.
        const float halfWidth = std::max(0.0f, n.size.width * n.shapeScale.x / 2 - n.borderWidth);
        const float halfHeight = std::max(0.0f, n.size.height * n.shapeScale.y / 2 - n.borderWidth);
        const Vec2 corners[4] = {
            offset + Vec2{-halfWidth, -halfHeight}, offset + Vec2{halfWidth, -halfHeight},
            offset + Vec2{halfWidth, halfHeight}, offset + Vec2{-halfWidth, halfHeight}};
        for (int i = 0; i < 4; ++i) {
            // Two-sided edges: a one-sided chain wound the wrong way lets bodies out.
            b2EdgeShape edge;
            // The modulo closes the loop: the last edge runs from corner 3 back to corner 0.
            edge.SetTwoSided(toMetres(corners[i]), toMetres(corners[(i + 1) % 4]));
            fixture.shape = &edge;
            n.body->CreateFixture(&fixture);
        }
        // Has to follow the last fixture, because the fixtures decide whether the body has mass.
        n.giveMassIfWeightless();
    }

    // Keeps the body's last state on it once it has left the solver.
    void detach(PhysicsBody& body) {
        PhysicsBody::Native& n = *body.native_;
        // A body that leaves while still queued was never given to the solver, so only its links
        // are cleared.
        if (n.body) {
            if (!n.positionPending)
                n.position = toPoints(n.body->GetPosition());
            n.angleRadians = n.body->GetAngle();
            n.velocity = toPoints(n.body->GetLinearVelocity());
            world.DestroyBody(n.body);
            n.body = nullptr;
        }
        n.world = nullptr;
        n.leaving = false;
    }

    b2World world;
    std::function<bool(PhysicsBody&, PhysicsBody&)> listener;
    std::vector<std::shared_ptr<PhysicsBody>> bodies;
    std::vector<std::shared_ptr<PhysicsBody>> joining;
    // Touching contacts whose bodies pass through each other; BeginContact decides, PreSolve
    // obeys.
    std::unordered_set<b2Contact*> passing;
};

PhysicsBody::PhysicsBody() : native_(std::make_unique<Native>()) {}

PhysicsBody::~PhysicsBody() = default;

std::shared_ptr<PhysicsBody> PhysicsBody::circle(float radius, PhysicsMaterial material,
                                                 Vec2 offset) {
    std::shared_ptr<PhysicsBody> body(new PhysicsBody());
    body->native_->radius = radius;
    body->native_->material = material;
    body->native_->offset = offset;
    return body;
}

std::shared_ptr<PhysicsBody> PhysicsBody::edgeBox(Size size, PhysicsMaterial material,
                                                  float borderWidth, Vec2 offset) {
    std::shared_ptr<PhysicsBody> body(new PhysicsBody());
    Native& n = *body->native_;
    n.kind = Native::Kind::EdgeBox;
    n.size = size;
    n.borderWidth = borderWidth;
    n.material = material;
    n.offset = offset;
    n.dynamic = false;
    return body;
}

// Read when attach() builds the fixtures, so a body already in the solver keeps its shape. The
// sign is dropped so that a mirrored scale of −1 sizes the shape like 1.
void PhysicsBody::placeShape(Vec2 shift, Vec2 scale) {
    native_->shapeShift = shift;
    native_->shapeScale = {std::fabs(scale.x), std::fabs(scale.y)};
}

void PhysicsBody::setDynamic(bool dynamic) {
    native_->dynamic = dynamic;
    // Box2D refuses type changes mid-step; step() applies them afterwards.
    if (native_->body && !native_->body->GetWorld()->IsLocked()) {
        native_->body->SetType(dynamic ? b2_dynamicBody : b2_staticBody);
        // SetType() makes Box2D recompute the mass from the fixtures, which wipes the substitute 1
        // kg.
        native_->giveMassIfWeightless();
    }
}

bool PhysicsBody::isDynamic() const {
    return native_->dynamic;
}

void PhysicsBody::setPosition(Vec2 position) {
    native_->position = position;
    if (!native_->body)
        return;
    // Box2D does not accept SetTransform() during a step, so the request waits for step();
    // position() already returns the new value meanwhile.
    if (native_->body->GetWorld()->IsLocked())
        native_->positionPending = true;
    else
        native_->body->SetTransform(toMetres(position), native_->body->GetAngle());
}

Vec2 PhysicsBody::position() const {
    return native_->body && !native_->positionPending ? toPoints(native_->body->GetPosition())
                                                      : native_->position;
}

// Negated because degrees here run clockwise: a solver angle of half pi reads as −90.
float PhysicsBody::rotationDegrees() const {
    return -(native_->body ? native_->body->GetAngle() : native_->angleRadians) * kDegreesPerRadian;
}

void PhysicsBody::setVelocity(Vec2 velocity) {
    native_->velocity = velocity;
    if (native_->body)
        native_->body->SetLinearVelocity(toMetres(velocity));
}

Vec2 PhysicsBody::velocity() const {
    return native_->body ? toPoints(native_->body->GetLinearVelocity()) : native_->velocity;
}

void PhysicsBody::applyImpulse(Vec2 impulse) {
    if (!native_->dynamic)
        return;
    if (native_->body) {
        // mass × points/s in our units is (mass / ppm²)(speed / ppm) in the solver's.
        const float scale = 1.0f / (kPpm * kPpm * kPpm);
        // The final argument wakes a sleeping body, which would otherwise ignore the push.
        native_->body->ApplyLinearImpulseToCenter({impulse.x * scale, impulse.y * scale}, true);
    } else if (const float m = mass(); m > 0) {
        // Without a solver body the change in speed, impulse / mass, goes into the velocity that
        // attach() will start from.
        native_->velocity += impulse * (1.0f / m);
    }
}

float PhysicsBody::mass() const {
    if (!native_->dynamic)
        return 0;
    // Masses here use areas in square points: at 10 points per metre, a body of 1 kg would count
    // as 100.
    if (native_->body)
        return native_->body->GetMass() * kPpm * kPpm;
    // Predicts what the solver will compute, so an impulse has the same effect before and after
    // the body is attached. Edges have no area and thus no mass of their own.
    const float pi = 3.14159265358979f;
    const float radius = native_->radius * native_->shapeScale.x;
    const float mass = native_->kind == Native::Kind::Circle
                           ? native_->material.density * pi * radius * radius
                           : 0.0f;
    // The solver gives a dynamic body without mass 1 kg, so that it can still be pushed.
    return mass > 0 ? mass : kPpm * kPpm;
}

void PhysicsBody::setCategoryBitmask(std::uint32_t bits) {
    native_->category = bits;
    native_->refilter();
}

std::uint32_t PhysicsBody::categoryBitmask() const {
    return native_->category;
}

void PhysicsBody::setCollisionBitmask(std::uint32_t bits) {
    native_->collision = bits;
    native_->refilter();
}

std::uint32_t PhysicsBody::collisionBitmask() const {
    return native_->collision;
}

void PhysicsBody::setContactTestBitmask(std::uint32_t bits) {
    native_->contactTest = bits;
    native_->refilter();
}

std::uint32_t PhysicsBody::contactTestBitmask() const {
    return native_->contactTest;
}

void PhysicsBody::setTag(int tag) {
    native_->tag = tag;
}

int PhysicsBody::tag() const {
    return native_->tag;
}

void PhysicsBody::setMoveListener(std::function<void(Vec2, float)> listener) {
    native_->moveListener = std::move(listener);
}

PhysicsWorld* PhysicsBody::world() const {
    return native_->leaving ? nullptr : native_->world;
}

void PhysicsBody::removeFromWorld() {
    if (!native_->world || native_->leaving)
        return;
    PhysicsWorld::Native& w = *native_->world->native_;
    // The solver is still using the body, so it is only marked; step() calls back here once the
    // lock is gone.
    if (w.world.IsLocked()) {
        native_->leaving = true;
        return;
    }
    // Hold our own reference until the end: the world's may be the last one.
    std::shared_ptr<PhysicsBody> keep;
    for (auto* list : {&w.bodies, &w.joining}) {
        const auto found = std::find_if(list->begin(), list->end(),
                                        [&](const auto& b) { return b.get() == this; });
        if (found != list->end()) {
            keep = std::move(*found);
            list->erase(found);
        }
    }
    w.detach(*this);
}

PhysicsWorld::PhysicsWorld(Vec2 gravity) : native_(std::make_unique<Native>(gravity)) {}

// Bodies may outlive the world through references held elsewhere. Cutting the links keeps them
// from pointing at a destroyed world, and those in the solver take their last state along.
PhysicsWorld::~PhysicsWorld() {
    for (const auto& body : native_->bodies)
        native_->detach(*body);
    for (const auto& body : native_->joining)
        body->native_->world = nullptr;
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    native_->world.SetGravity(toMetres(gravity));
}

Vec2 PhysicsWorld::gravity() const {
    return toPoints(native_->world.GetGravity());
}

void PhysicsWorld::add(std::shared_ptr<PhysicsBody> body) {
    if (!body)
        return;
    PhysicsBody::Native& n = *body->native_;
    if (n.world == this) {
        // Adding a body back before the step has ended cancels its removal.
        n.leaving = false;
        return;
    }
    if (n.world)
        body->removeFromWorld();
    if (n.world) // still leaving another world mid-step; it cannot be moved now
        return;
    // Set before queueing, so a second add() in the same step returns early instead of queueing
    // the body twice.
    n.world = this;
    if (native_->world.IsLocked()) {
        native_->joining.push_back(std::move(body));
        return;
    }
    native_->attach(*body);
    native_->bodies.push_back(std::move(body));
}

const std::vector<std::shared_ptr<PhysicsBody>>& PhysicsWorld::bodies() const {
    return native_->bodies;
}

void PhysicsWorld::setContactListener(std::function<bool(PhysicsBody&, PhysicsBody&)> listener) {
    native_->listener = std::move(listener);
}

void PhysicsWorld::step() {
    Native& w = *native_;
    w.world.Step(kStepSeconds, kVelocityIterations, kPositionIterations);

    // What callbacks asked for while the solver was locked.
    const std::vector<std::shared_ptr<PhysicsBody>> stepped = w.bodies;
    // Walks a copy, since removeFromWorld() erases from bodies.
    for (const auto& body : stepped)
        if (body->native_->leaving) {
            // Cleared first, because removeFromWorld() returns at once for a body marked as
            // leaving.
            body->native_->leaving = false;
            body->removeFromWorld();
        }
    for (const auto& body : w.bodies) {
        PhysicsBody::Native& n = *body->native_;
        if (n.positionPending) {
            n.positionPending = false;
            n.body->SetTransform(toMetres(n.position), n.body->GetAngle());
        }
        // A type change requested mid-step shows up as a mismatch between the field and the
        // solver.
        if ((n.body->GetType() == b2_dynamicBody) != n.dynamic) {
            n.body->SetType(n.dynamic ? b2_dynamicBody : b2_staticBody);
            n.giveMassIfWeightless();
        }
    }
    // Added after the loop above because attach() already uses each body's latest position and
    // type.
    for (auto& body : std::exchange(w.joining, {})) {
        if (body->native_->leaving) {
            w.detach(*body);
            continue;
        }
        w.attach(*body);
        w.bodies.push_back(std::move(body));
    }

    // A listener may take bodies out of the world, so walk a copy.
    const std::vector<std::shared_ptr<PhysicsBody>> moved = w.bodies;
    // An earlier listener may have removed this body or moved it to another world, so membership
    // is checked right before its own call.
    for (const auto& body : moved)
        if (body->native_->moveListener && body->native_->world == this)
            body->native_->moveListener(body->position(), body->rotationDegrees());
}

} // namespace engine
