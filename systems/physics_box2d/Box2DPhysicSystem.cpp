/*
 * Runs one Box2D world behind the engine's physics interface and links bodies and joints to their
 * wrappers through Box2D's user data pointer. An update hands out the contacts stored by the step
 * before, deletes queued bodies, puts waiting velocities in place and steps the world; then it
 * reads sensor contacts and freezes bodies outside the box. Stored contacts hold raw b2Body
 * pointers, so a body given back is only queued and goes after the delivery. Ending the world cuts
 * the wrappers loose from Box2D first and deletes the world last.
 */
#include "systems/physics_box2d/Box2DPhysicSystem.h"

#include "systems/physics_box2d/Box2DPhysicBody.h"
#include "systems/physics_box2d/Box2DPhysicJoint.h"
#include "systems/physics_box2d/Box2DUnits.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_mouse_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_shape.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>

using Box2DUnits::finite;
using Box2DUnits::toMetres;

namespace
{
    // The ground body keeps the default user data of zero and so gives null, which callers have to
    // test for.
    Box2DPhysicBody * s_wrapperOf( b2Body * _body )
    {
        return _body != nullptr ? reinterpret_cast<Box2DPhysicBody *>( _body->GetUserData().pointer ) : nullptr;
    }

    // A box side that is not a number spans everything instead of freezing
    // every body.
    float s_boxBound( float _pixels, float _unbounded )
    {
        // With 1 pixel at 0.01 m, a side at -1000 pixels lies at -10 m.
        return finite( _pixels ) == true ? _pixels * Box2DUnits::s_metresPerPixel : _unbounded;
    }

    // The stiffness of the mouse joint's spring, as Box2D 2.0 gave it.
    const float s_mouseFrequency = 5.f;
    // Below 1 the spring is underdamped: the body swings a little past the target before it
    // settles.
    const float s_mouseDampingRatio = 0.7f;
    // The mouse joint pulls with at most this many times the body's mass.
    const float s_mouseForcePerMass = 1000.f;
}

Box2DPhysicSystem::Box2DPhysicSystem()
    : m_world( nullptr )
    , m_groundBody( nullptr )
    , m_mouseJoint( nullptr )
    , m_worldGeneration( 0 )
{
    // b2Vec2's default constructor sets nothing, so without this getWorldBox would return garbage
    // before the first world.
    m_worldBox.lowerBound.SetZero();
    m_worldBox.upperBound.SetZero();
}

Box2DPhysicSystem::~Box2DPhysicSystem()
{
    // Has to come first: afterwards m_bodies holds just the wrappers their owners never gave back,
    // already cut off from Box2D, and the joint wrappers are gone.
    destroyWorld();

    for( Tovik::PhysicBody2DInterface * body : m_bodies )
    {
        delete static_cast<Box2DPhysicBody *>( body );
    }
    m_bodies.clear();
}

void Box2DPhysicSystem::createWorld( const float * _lower, const float * _upper, const float * _gravity, bool _doSleep )
{
    // A second call while a world lives changes nothing, not even gravity or the box; destroyWorld
    // has to come between.
    if( m_world != nullptr || _lower == nullptr || _upper == nullptr || _gravity == nullptr )
    {
        return;
    }

    // Gravity is not scaled from pixels: 9.8 here is 9.8 metres per second squared in the world.
    // One component that is not finite drops both.
    b2Vec2 gravity( _gravity[0], _gravity[1] );
    if( finite( gravity.x, gravity.y ) == false )
    {
        gravity.SetZero();
    }

    // Box2D 2.4 has no world box; the system keeps it to freeze bodies that
    // leave it, as 2.0 did.
    m_worldBox.lowerBound.Set( s_boxBound( _lower[0], -FLT_MAX ), s_boxBound( _lower[1], -FLT_MAX ) );
    m_worldBox.upperBound.Set( s_boxBound( _upper[0], FLT_MAX ), s_boxBound( _upper[1], FLT_MAX ) );

    m_world = new b2World( gravity );
    m_world->SetAllowSleeping( _doSleep );
    // The world keeps bare pointers to this object, so it must not outlive it; the destructor ends
    // the world for that reason.
    m_world->SetContactListener( this );
    m_world->SetDestructionListener( this );

    b2BodyDef ground;
    // A default definition gives a static body at the origin. It has no wrapper, so the freezing
    // pass skips it.
    m_groundBody = m_world->CreateBody( &ground );
}

void Box2DPhysicSystem::destroyWorld()
{
    if( m_world == nullptr )
    {
        return;
    }

    // Queued bodies were given back already: they go with the world.
    for( Box2DPhysicBody * body : m_deletionQueue )
    {
        // Taken out of the set before the delete, or the loop over m_bodies below would reach a
        // deleted wrapper.
        m_bodies.erase( body );
        body->_worldDestroyed();
        delete body;
    }
    m_deletionQueue.clear();

    // Bodies still held keep their wrappers until they are given back.
    for( Tovik::PhysicBody2DInterface * body : m_bodies )
    {
        // Must run before the world is deleted, while the Box2D body can still give the pose that
        // the wrapper keeps.
        static_cast<Box2DPhysicBody *>( body )->_worldDestroyed();
    }

    // Joints die with the world; the engine forgets their handles with it.
    for( Tovik::PhysicJoint2DInterface * joint : m_joints )
    {
        Box2DPhysicJoint * wrapper = static_cast<Box2DPhysicJoint *>( joint );
        // With its pointers cleared, the wrapper's destructor skips DestroyJoint; the joint itself
        // goes with the world below.
        wrapper->_worldDestroyed();
        delete wrapper;
    }
    m_joints.clear();

    delete m_world;
    m_world = nullptr;
    m_groundBody = nullptr;
    m_mouseJoint = nullptr;
    // Undelivered points name bodies of the deleted world, so they are dropped.
    m_contacts.clear();
    // A listener may end the world and create another at once. m_world is then not null again, but
    // the count still differs, and deliverContacts_ stops.
    ++m_worldGeneration;
}

void Box2DPhysicSystem::update( float _timing, int _velocityIterations, int _positionIterations )
{
    if( m_world == nullptr )
    {
        return;
    }

    // Comes before the deletion of queued bodies, because the stored points may still name them.
    deliverContacts_();
    // A listener may have ended the world. If it also made a new one, the update goes on with that
    // one.
    if( m_world == nullptr )
    {
        return;
    }

    // No stored point names these bodies any more, and the step has not begun, so Box2D lets them
    // be destroyed.
    deleteQueuedBodies_();

    for( Tovik::PhysicBody2DInterface * body : m_bodies )
    {
        static_cast<Box2DPhysicBody *>( body )->_applyPendingVelocity();
    }

    if( finite( _timing ) == false )
    {
        // Only the step is skipped; contacts and deletions were already dealt with. Returning here
        // also keeps sensor contacts from being reported again without a step.
        return;
    }
    m_world->Step( _timing, _velocityIterations, _positionIterations );

    // Adds to the points that PreSolve stored during the step; listeners hear of both at the next
    // update.
    collectSensorContacts_();
    freezeBodiesOutsideBox_();
}

void Box2DPhysicSystem::deliverContacts_()
{
    std::vector<Box2DContactPoint> contacts;
    // The loop walks a local list, so a listener that calls destroyWorld can clear m_contacts
    // without breaking the iteration.
    contacts.swap( m_contacts );

    // A listener runs scripts, which may end the world (and the bodies of
    // the points left) before the loop is through.
    const unsigned int generation = m_worldGeneration;
    for( const Box2DContactPoint & point : contacts )
    {
        if( Box2DPhysicBody * first = s_wrapperOf( point.body1 ) )
        {
            first->_collide( point.body2, point );
        }
        // If the first listener ended the world, point.body2 is a dangling pointer, so even the
        // second half of this point is dropped.
        if( generation != m_worldGeneration )
        {
            return;
        }
        if( Box2DPhysicBody * second = s_wrapperOf( point.body2 ) )
        {
            second->_collide( point.body1, point );
        }
        if( generation != m_worldGeneration )
        {
            return;
        }
    }
}

void Box2DPhysicSystem::deleteQueuedBodies_()
{
    std::vector<Box2DPhysicBody *> queue;
    queue.swap( m_deletionQueue );
    for( Box2DPhysicBody * body : queue )
    {
        // Once out of the set, the handle is ignored by destroyBody and liveBody_ instead of being
        // cast to a deleted wrapper.
        m_bodies.erase( body );
        // Box2D destroys the body's joints with it (SayGoodbye).
        delete body;
    }
}

void Box2DPhysicSystem::collectSensorContacts_()
{
    for( b2Contact * contact = m_world->GetContactList(); contact != nullptr; contact = contact->GetNext() )
    {
        b2Fixture * fixtureA = contact->GetFixtureA();
        b2Fixture * fixtureB = contact->GetFixtureB();
        // A contact exists as soon as the bounding boxes overlap, so touching is tested apart.
        // Pairs without a sensor were already reported by PreSolve and would be counted twice
        // here.
        if( contact->IsTouching() == false || ( fixtureA->IsSensor() == false && fixtureB->IsSensor() == false ) )
        {
            continue;
        }
        b2Body * bodyA = fixtureA->GetBody();
        b2Body * bodyB = fixtureB->GetBody();
        // Box2D 2.0 updated no contact between two resting bodies.
        if( bodyA->IsAwake() == false && bodyB->IsAwake() == false )
        {
            continue;
        }

        // Box2D keeps no manifold for a sensor contact, so the points are computed anew from the
        // present poses.
        b2Manifold manifold;
        contact->Evaluate( &manifold, bodyA->GetTransform(), bodyB->GetTransform() );
        // The touching flag was set before the step moved the bodies, so shapes flagged as
        // touching may have no points by now.
        if( manifold.pointCount <= 0 )
        {
            continue;
        }
        b2WorldManifold world;
        world.Initialize( &manifold, bodyA->GetTransform(), fixtureA->GetShape()->m_radius
            , bodyB->GetTransform(), fixtureB->GetShape()->m_radius );
        addPoints_( bodyA, bodyB, world, manifold.pointCount );
    }
}

void Box2DPhysicSystem::freezeBodiesOutsideBox_()
{
    // Walks the world's own list and not m_bodies, which may also hold wrappers left over from an
    // earlier world.
    for( b2Body * body = m_world->GetBodyList(); body != nullptr; body = body->GetNext() )
    {
        if( Box2DPhysicBody * wrapper = s_wrapperOf( body ) )
        {
            wrapper->_checkWorldBox( m_worldBox );
        }
    }
}

// Box2D calls this inside Step, while the world is locked, so points are only stored and no
// listener runs here. Continuous collision can call it again for the same contact within one step,
// and each call adds its points.
void Box2DPhysicSystem::PreSolve( b2Contact * _contact, const b2Manifold * _oldManifold )
{
    (void)_oldManifold;

    const int count = _contact->GetManifold()->pointCount;
    if( count <= 0 )
    {
        return;
    }
    b2WorldManifold world;
    _contact->GetWorldManifold( &world );
    addPoints_( _contact->GetFixtureA()->GetBody(), _contact->GetFixtureB()->GetBody(), world, count );
}

void Box2DPhysicSystem::addPoints_( b2Body * _body1, b2Body * _body2, const b2WorldManifold & _manifold, int _count )
{
    // Two boxes resting face to face give a count of 2: two entries with the same normal, and so
    // two reports to each body.
    for( int i = 0; i != _count; ++i )
    {
        Box2DContactPoint point;
        point.body1 = _body1;
        point.body2 = _body2;
        point.position = _manifold.points[i];
        // Points from _body1 to _body2, and both bodies are handed it unturned.
        point.normal = _manifold.normal;
        m_contacts.push_back( point );
    }
}

void Box2DPhysicSystem::SayGoodbye( b2Joint * _joint )
{
    Box2DPhysicJoint * wrapper = reinterpret_cast<Box2DPhysicJoint *>( _joint->GetUserData().pointer );
    if( wrapper != nullptr )
    {
        // The wrapper stays in m_joints until destroyJoint or destroyWorld; with a null joint its
        // destructor destroys nothing.
        wrapper->_setJoint( nullptr );
    }
    if( _joint == m_mouseJoint )
    {
        // Otherwise onMouseMove would set the target of a joint that is gone.
        m_mouseJoint = nullptr;
    }
}

void Box2DPhysicSystem::SayGoodbye( b2Fixture * _fixture )
{
    (void)_fixture;
}

Tovik::PhysicBody2DInterface * Box2DPhysicSystem::createBody( const float * _position, float _angle, float _linearDamping, float _angularDamping, bool _allowSleep, bool _isBullet, bool _fixedRotation )
{
    if( m_world == nullptr || _position == nullptr || finite( _position[0], _position[1] ) == false
        || finite( _angle ) == false || finite( _linearDamping, _angularDamping ) == false )
    {
        return nullptr;
    }

    // The wrapper is made before the Box2D body because the definition has to carry its address.
    Box2DPhysicBody * body = new Box2DPhysicBody( m_world );

    // Box2D 2.0 made a body without mass static; it becomes dynamic when a
    // shape gives it mass.
    b2BodyDef definition;
    definition.type = b2_staticBody;
    definition.userData.pointer = reinterpret_cast<std::uintptr_t>( body );
    definition.position = toMetres( _position[0], _position[1] );
    definition.angle = _angle;
    // Box2D 2.4 asserts on negative damping; 2.0 took it.
    definition.linearDamping = std::max( _linearDamping, 0.f );
    definition.angularDamping = std::max( _angularDamping, 0.f );
    definition.allowSleep = _allowSleep;
    definition.awake = true;
    definition.fixedRotation = _fixedRotation;
    definition.bullet = _isBullet;

    if( body->initialize( definition ) == false )
    {
        delete body;
        return nullptr;
    }
    // Only a wrapper with a Box2D body behind it enters the set; a failed one was deleted above.
    m_bodies.insert( body );
    return body;
}

void Box2DPhysicSystem::destroyBody( Tovik::PhysicBody2DInterface * _body )
{
    // The lookup compares addresses without reading the object, so it comes before the cast.
    if( _body == nullptr || m_bodies.count( _body ) == 0 )
    {
        return;
    }
    Box2DPhysicBody * body = static_cast<Box2DPhysicBody *>( _body );

    if( body->getBody() == nullptr )
    {
        // Its world is gone: there is nothing left to queue.
        m_bodies.erase( _body );
        delete body;
        return;
    }
    if( std::find( m_deletionQueue.begin(), m_deletionQueue.end(), body ) != m_deletionQueue.end() )
    {
        // A second entry would make the next update delete the same wrapper twice.
        return;
    }

    // Silences the body at once, though stored points may still name it: its own listener hears
    // nothing more, and other bodies' listeners are not told of a body without user data.
    body->setUserData( nullptr );
    body->setBodyListener( nullptr );
    m_deletionQueue.push_back( body );
}

Box2DPhysicBody * Box2DPhysicSystem::liveBody_( Tovik::PhysicBody2DInterface * _body ) const
{
    if( _body == nullptr || m_bodies.count( _body ) == 0 )
    {
        return nullptr;
    }
    Box2DPhysicBody * body = static_cast<Box2DPhysicBody *>( _body );
    // A queued body counts as gone: a joint made on it would be destroyed with it at the next
    // update.
    if( body->getBody() == nullptr
        || std::find( m_deletionQueue.begin(), m_deletionQueue.end(), body ) != m_deletionQueue.end() )
    {
        return nullptr;
    }
    return body;
}

Box2DPhysicJoint * Box2DPhysicSystem::createJoint_( b2JointDef & _definition, bool _mouse )
{
    // Made before the joint so that the definition can carry its address, by which SayGoodbye
    // finds it. Callers must have checked that a world exists.
    Box2DPhysicJoint * wrapper = new Box2DPhysicJoint( m_world, _mouse );
    _definition.userData.pointer = reinterpret_cast<std::uintptr_t>( wrapper );
    b2Joint * joint = m_world->CreateJoint( &_definition );
    wrapper->_setJoint( joint );
    if( _mouse == true )
    {
        // The newest mouse joint takes over onMouseMove; an earlier one stays in the world and
        // keeps pulling towards its last target.
        m_mouseJoint = static_cast<b2MouseJoint *>( joint );
    }
    m_joints.insert( wrapper );
    return wrapper;
}

bool Box2DPhysicSystem::jointBodies_( Tovik::PhysicBody2DInterface * _body1, Tovik::PhysicBody2DInterface * _body2, const float * _first, const float * _second, b2Body *& _a, b2Body *& _b ) const
{
    Box2DPhysicBody * body1 = liveBody_( _body1 );
    Box2DPhysicBody * body2 = liveBody_( _body2 );
    // Box2D asserts on a joint of a body with itself.
    if( m_world == nullptr || body1 == nullptr || body2 == nullptr || body1 == body2
        || _first == nullptr || _second == nullptr
        || finite( _first[0], _first[1] ) == false || finite( _second[0], _second[1] ) == false )
    {
        return false;
    }
    // The outputs are written only on success; after false they keep the caller's values.
    _a = body1->getBody();
    _b = body2->getBody();
    return true;
}

Tovik::PhysicJoint2DInterface * Box2DPhysicSystem::createDistanceJoint( Tovik::PhysicBody2DInterface * _body1, Tovik::PhysicBody2DInterface * _body2, const float * _offset1, const float * _offset2, bool _collideBodies )
{
    b2Body * a = nullptr;
    b2Body * b = nullptr;
    if( jointBodies_( _body1, _body2, _offset1, _offset2, a, b ) == false )
    {
        return nullptr;
    }

    // Offsets run along the world's axes and do not turn with the body: a body at x = 200 pixels
    // with an offset of 50 has its anchor at 2.5 m, whatever its angle.
    const b2Vec2 anchor1 = a->GetPosition() + toMetres( _offset1[0], _offset1[1] );
    const b2Vec2 anchor2 = b->GetPosition() + toMetres( _offset2[0], _offset2[1] );

    // Rest length and both limits at the anchors' distance, no spring: a
    // rigid rod, as Box2D 2.0's frequency 0 made it.
    b2DistanceJointDef definition;
    definition.Initialize( a, b, anchor1, anchor2 );
    definition.collideConnected = _collideBodies;
    definition.stiffness = 0.f;
    definition.damping = 0.f;
    return createJoint_( definition, false );
}

Tovik::PhysicJoint2DInterface * Box2DPhysicSystem::createHingeJoint( Tovik::PhysicBody2DInterface * _body1, Tovik::PhysicBody2DInterface * _body2, const float * _offset1, const float * _limits, bool _collideBodies )
{
    b2Body * a = nullptr;
    b2Body * b = nullptr;
    if( jointBodies_( _body1, _body2, _offset1, _limits, a, b ) == false )
    {
        return nullptr;
    }

    const b2Vec2 anchor = a->GetPosition() + toMetres( _offset1[0], _offset1[1] );

    b2RevoluteJointDef definition;
    // Both bodies share this one anchor. Initialize also takes their present relative angle as
    // zero for the limits.
    definition.Initialize( a, b, anchor );
    definition.collideConnected = _collideBodies;
    definition.enableMotor = false;
    if( _limits[0] != _limits[1] )
    {
        // Equal limits leave the hinge free; limits given the wrong way
        // round still mean that range.
        definition.enableLimit = true;
        // Limits are radians and are not scaled: 0.5 and -0.5 give a range from -0.5 to 0.5.
        definition.lowerAngle = std::min( _limits[0], _limits[1] );
        definition.upperAngle = std::max( _limits[0], _limits[1] );
    }
    return createJoint_( definition, false );
}

Tovik::PhysicJoint2DInterface * Box2DPhysicSystem::createMouseJoint( Tovik::PhysicBody2DInterface * _body, int _x, int _y )
{
    Box2DPhysicBody * body = liveBody_( _body );
    if( m_world == nullptr || body == nullptr )
    {
        return nullptr;
    }

    b2Body * b = body->getBody();
    b2MouseJointDef definition;
    definition.bodyA = m_groundBody;
    definition.bodyB = b;
    definition.collideConnected = false;
    // Box2D also takes this first target as the point of the body to hold, so later moves drag
    // that point and not the centre.
    definition.target = toMetres( static_cast<float>( _x ), static_cast<float>( _y ) );
    // Scaling by mass bounds the pull alike for light and heavy bodies: 2 kg gives at most 2000 N,
    // which is 1000 metres per second squared.
    definition.maxForce = s_mouseForcePerMass * b->GetMass();
    // Box2D 2.4 takes a spring stiffness where 2.0 took the frequency and
    // damping ratio.
    b2LinearStiffness( definition.stiffness, definition.damping, s_mouseFrequency, s_mouseDampingRatio, m_groundBody, b );
    return createJoint_( definition, true );
}

void Box2DPhysicSystem::destroyJoint( Tovik::PhysicJoint2DInterface * _joint )
{
    if( _joint == nullptr || m_joints.count( _joint ) == 0 )
    {
        return;
    }
    Box2DPhysicJoint * wrapper = static_cast<Box2DPhysicJoint *>( _joint );

    // Only the current mouse joint stops onMouseMove, not an earlier one.
    if( wrapper->getJoint() != nullptr && wrapper->getJoint() == m_mouseJoint )
    {
        // DestroyJoint does not call SayGoodbye, so the pointer is cleared here, before the delete
        // below frees the joint.
        m_mouseJoint = nullptr;
    }
    m_joints.erase( _joint );
    // Joints need no queue like that of bodies, since stored contacts never name them.
    delete wrapper;
}

void Box2DPhysicSystem::onMouseMove( float _x, float _y )
{
    if( m_mouseJoint == nullptr || finite( _x, _y ) == false )
    {
        return;
    }
    // Box2D wakes the body when the target changes, so a sleeping body follows the mouse again.
    m_mouseJoint->SetTarget( toMetres( _x, _y ) );
}

b2World * Box2DPhysicSystem::getWorld() const
{
    return m_world;
}

const b2AABB & Box2DPhysicSystem::getWorldBox() const
{
    return m_worldBox;
}

b2MouseJoint * Box2DPhysicSystem::getMouseJoint() const
{
    return m_mouseJoint;
}

bool initInterfaceSystem( Tovik::PhysicSystem2DInterface ** _system )
{
    if( _system == nullptr )
    {
        return false;
    }

    // Keeps exceptions from reaching the caller; when one is thrown, *_system keeps its old value.
    try
    {
        *_system = new Box2DPhysicSystem();
    }
    catch( ... )
    {
        return false;
    }

    return true;
}

void releaseInterfaceSystem( Tovik::PhysicSystem2DInterface * _system )
{
    // The concrete destructor ends the world and deletes the wrappers left, so handles from this
    // system are invalid afterwards.
    delete static_cast<Box2DPhysicSystem *>( _system );
}
