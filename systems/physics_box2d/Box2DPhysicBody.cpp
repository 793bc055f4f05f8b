/*
 * Wraps one Box2D body for callers who work in pixels, converting positions and velocities to
 * metres on the way in and back on the way out. It also keeps behaviour of Box2D 2.0 on top of
 * 2.4: a body stays static until its shapes have mass, a velocity given to a sleeping body waits
 * until the body wakes, and a body that leaves the world's box is frozen. initialize must succeed
 * before shapes are added. After _worldDestroyed the object lives on without a body, and the
 * getters answer from what was saved.
 */
#include "systems/physics_box2d/Box2DPhysicBody.h"

#include "systems/physics_box2d/Box2DContactPoint.h"
#include "systems/physics_box2d/Box2DShapeCheck.h"
#include "systems/physics_box2d/Box2DUnits.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_settings.h>
#include <box2d/b2_world.h>

#include <algorithm>

using Box2DUnits::finite;
using Box2DUnits::toMetres;
using Box2DUnits::toPixels;

namespace
{
    // Shared by every body, as the interface says: callers copy at once.
    float s_positionPair[2] = { 0.f, 0.f };
    // Apart from the position pair, so that reading a velocity does not overwrite a position just
    // read.
    float s_velocityPair[2] = { 0.f, 0.f };

    // Whether two boxes overlap, as Box2D 2.0 tested a shape against the
    // world's box.
    bool s_overlaps( const b2AABB & _a, const b2AABB & _b )
    {
        // Each component is the gap between two facing sides, negative where the boxes reach into
        // each other. Boxes that only touch do not overlap: 0 to 2 against 2 to 4 gives a gap of
        // 0, which is not below zero.
        const b2Vec2 d1 = _b.lowerBound - _a.upperBound;
        const b2Vec2 d2 = _a.lowerBound - _b.upperBound;
        return std::max( std::max( d1.x, d1.y ), std::max( d2.x, d2.y ) ) < 0.f;
    }
}

// Makes no body yet. Until initialize does, the methods take their path for a missing body.
Box2DPhysicBody::Box2DPhysicBody( b2World * _world )
    : m_world( _world )
    , m_body( nullptr )
    , m_listener( nullptr )
    , m_userData( nullptr )
    , m_frozen( false )
    , m_orientation{ 1.f, 0.f, -0.f, 1.f }
    , m_pendingLinear( false )
    , m_pendingLinearVelocity( 0.f, 0.f )
    , m_pendingAngular( false )
    , m_pendingAngularVelocity( 0.f )
    , m_lastPosition( 0.f, 0.f )
    , m_lastAngle( 0.f )
{
}

Box2DPhysicBody::~Box2DPhysicBody()
{
    // Dropped first, because destroying the body ends its contacts and Box2D reports that to the
    // world's contact listener; a _collide arriving meanwhile then does nothing.
    m_listener = nullptr;
    // Both are null after _worldDestroyed, so a body that went with its world is not destroyed a
    // second time.
    if( m_world != nullptr && m_body != nullptr )
    {
        m_world->DestroyBody( m_body );
    }
}

bool Box2DPhysicBody::initialize( const b2BodyDef & _definition )
{
    m_body = m_world->CreateBody( &_definition );
    return m_body != nullptr;
}

b2Body * Box2DPhysicBody::getBody() const
{
    return m_body;
}

void Box2DPhysicBody::addShapeConvex( unsigned int _pointsNum, const float * _convex, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex )
{
    // Fewer than three points enclose no area, and the upper limit is the size of the array below.
    // A refused shape leaves the body as it was.
    if( _convex == nullptr || _pointsNum < 3 || _pointsNum > b2_maxPolygonVertices )
    {
        return;
    }

    const int count = static_cast<int>( _pointsNum );
    b2Vec2 points[b2_maxPolygonVertices];
    for( int i = 0; i != count; ++i )
    {
        // The input is x and y in turn, so four points take eight floats and the last point sits
        // at indices 6 and 7.
        points[i] = toMetres( _convex[2 * i], _convex[2 * i + 1] );
    }
    // Judged after the scaling, since metres are what Box2D will compute with.
    if( Box2DShapeCheck::isValidPolygon( points, count ) == false )
    {
        return;
    }

    b2PolygonShape shape;
    shape.Set( points, count );
    addFixture_( shape, _density, _friction, _restitution, _isSensor, _collisionMask, _categoryBits, _groupIndex );
}

void Box2DPhysicBody::addShapeCircle( float _radius, const float * _localPosition, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex )
{
    if( _localPosition == nullptr || finite( _radius ) == false || _radius <= 0.f
        || finite( _localPosition[0], _localPosition[1] ) == false )
    {
        return;
    }

    b2CircleShape shape;
    shape.m_radius = _radius * Box2DUnits::s_metresPerPixel;
    shape.m_p = toMetres( _localPosition[0], _localPosition[1] );
    addFixture_( shape, _density, _friction, _restitution, _isSensor, _collisionMask, _categoryBits, _groupIndex );
}

void Box2DPhysicBody::addShapeBox( float _width, float _height, const float * _localPosition, float _angle, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex )
{
    if( _localPosition == nullptr || finite( _width, _height ) == false || _width <= 0.f || _height <= 0.f
        || finite( _localPosition[0], _localPosition[1] ) == false || finite( _angle ) == false )
    {
        return;
    }

    // SetAsBox takes half sizes: a box of 100 by 40 pixels goes in as 50 by 20, scaled to metres.
    const float halfWidth = _width * 0.5f * Box2DUnits::s_metresPerPixel;
    const float halfHeight = _height * 0.5f * Box2DUnits::s_metresPerPixel;
    const b2Vec2 centre = toMetres( _localPosition[0], _localPosition[1] );

    // A box too thin for Box2D's mass computation is refused like a polygon.
    const b2Rot rotation( _angle );
    // Each corner is turned about the box's own centre and then moved, in the same placing that
    // SetAsBox makes below, so the check sees the polygon that will be added.
    const b2Vec2 corners[4] = {
        centre + b2Mul( rotation, b2Vec2( -halfWidth, -halfHeight ) ),
        centre + b2Mul( rotation, b2Vec2( halfWidth, -halfHeight ) ),
        centre + b2Mul( rotation, b2Vec2( halfWidth, halfHeight ) ),
        centre + b2Mul( rotation, b2Vec2( -halfWidth, halfHeight ) ) };
    if( Box2DShapeCheck::isValidPolygon( corners, 4 ) == false )
    {
        return;
    }

    b2PolygonShape shape;
    shape.SetAsBox( halfWidth, halfHeight, centre, _angle );
    addFixture_( shape, _density, _friction, _restitution, _isSensor, _collisionMask, _categoryBits, _groupIndex );
}

void Box2DPhysicBody::addFixture_( const b2Shape & _shape, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex )
{
    // A negative density or friction makes Box2D's mass or friction mixing
    // fail on an assertion or with values that are not numbers.
    if( m_body == nullptr || finite( _density, _friction ) == false || finite( _restitution ) == false
        || _density < 0.f || _friction < 0.f )
    {
        return;
    }

    b2FixtureDef definition;
    // CreateFixture clones the shape, so the callers may pass a local one.
    definition.shape = &_shape;
    definition.density = _density;
    definition.friction = _friction;
    definition.restitution = _restitution;
    definition.isSensor = _isSensor;
    definition.filter.categoryBits = _categoryBits;
    definition.filter.maskBits = _collisionMask;
    // The unsigned value is read as signed: 65535 becomes -1, and Box2D never lets two fixtures of
    // the same negative group collide.
    definition.filter.groupIndex = static_cast<int16>( _groupIndex );
    m_body->CreateFixture( &definition );

    // Box2D 2.4 gives a dynamic body without mass 1 kg; 2.0 kept it
    // static until its shapes gave it mass.
    if( m_body->GetType() == b2_staticBody && fixtureMass_() > 0.f )
    {
        // SetType works out the mass from the fixtures again and wakes the body. Nothing in this
        // class makes it static again.
        m_body->SetType( b2_dynamicBody );
    }
}

// Summed fixture by fixture, because Box2D reports a mass of 0 for a static body whatever its
// shapes weigh. Sensors count too; shapes of zero density add nothing, so a body with only those
// stays static.
float Box2DPhysicBody::fixtureMass_() const
{
    float mass = 0.f;
    for( const b2Fixture * fixture = m_body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext() )
    {
        b2MassData data;
        fixture->GetMassData( &data );
        mass += data.mass;
    }
    return mass;
}

const float * Box2DPhysicBody::getPosition()
{
    // The saved position is in metres like the live one, so both take the same conversion.
    const b2Vec2 position = m_body != nullptr ? m_body->GetPosition() : m_lastPosition;
    s_positionPair[0] = toPixels( position.x );
    s_positionPair[1] = toPixels( position.y );
    return s_positionPair;
}

void Box2DPhysicBody::setPosition( float _x, float _y )
{
    // A frozen body cannot be moved back into the world: m_frozen is never cleared once it is set.
    if( m_body == nullptr || m_frozen == true || finite( _x, _y ) == false )
    {
        return;
    }
    m_body->SetTransform( toMetres( _x, _y ), m_body->GetAngle() );
}

const float * Box2DPhysicBody::getOrientation()
{
    // The four numbers are the body's x axis followed by its y axis; a quarter turn gives 0, 1,
    // -1, 0. The array belongs to this body, so asking another body does not overwrite it.
    const b2Rot rotation = m_body != nullptr ? m_body->GetTransform().q : b2Rot( m_lastAngle );
    m_orientation[0] = rotation.c;
    m_orientation[1] = rotation.s;
    m_orientation[2] = -rotation.s;
    m_orientation[3] = rotation.c;
    return m_orientation;
}

float Box2DPhysicBody::getAngle()
{
    return m_body != nullptr ? m_body->GetAngle() : m_lastAngle;
}

void Box2DPhysicBody::setOrientation( float _angle )
{
    if( m_body == nullptr || m_frozen == true || finite( _angle ) == false )
    {
        return;
    }
    m_body->SetTransform( m_body->GetPosition(), _angle );
}

float Box2DPhysicBody::getMass()
{
    return m_body != nullptr ? m_body->GetMass() : 0.f;
}

float Box2DPhysicBody::getInertia()
{
    if( m_body == nullptr )
    {
        return 0.f;
    }
    // Box2D 2.4 answers the inertia about the body's origin.
    const b2Vec2 & centre = m_body->GetLocalCenter();
    // The parallel axis theorem takes the value back to the centre of mass: an inertia of 20 with
    // a mass of 2 and a centre at (3, 0) gives 20 - 2 * 9 = 2.
    return m_body->GetInertia() - m_body->GetMass() * b2Dot( centre, centre );
}

// Static bodies do not count as sleeping, so a velocity set on one goes straight to Box2D.
bool Box2DPhysicBody::sleepingDynamic_() const
{
    return m_body != nullptr && m_body->GetType() == b2_dynamicBody && m_body->IsAwake() == false;
}

void Box2DPhysicBody::setLinearVelocity( float _x, float _y )
{
    if( m_body == nullptr || finite( _x, _y ) == false )
    {
        return;
    }
    // Box2D 2.4 wakes a body given a velocity; 2.0 did not.
    const b2Vec2 velocity = toMetres( _x, _y );
    // The velocity is kept here until _applyPendingVelocity finds the body awake. A second one set
    // during the same sleep replaces the first.
    if( sleepingDynamic_() == true )
    {
        m_pendingLinear = true;
        m_pendingLinearVelocity = velocity;
        return;
    }
    m_body->SetLinearVelocity( velocity );
}

const float * Box2DPhysicBody::getLinearVelocity()
{
    b2Vec2 velocity( 0.f, 0.f );
    // The waiting velocity comes first, so a caller reads back what it set although Box2D does not
    // have it yet.
    if( m_pendingLinear == true )
    {
        velocity = m_pendingLinearVelocity;
    }
    else if( m_body != nullptr )
    {
        velocity = m_body->GetLinearVelocity();
    }
    s_velocityPair[0] = toPixels( velocity.x );
    s_velocityPair[1] = toPixels( velocity.y );
    return s_velocityPair;
}

void Box2DPhysicBody::setAngularVelocity( float _velocity )
{
    if( m_body == nullptr || finite( _velocity ) == false )
    {
        return;
    }
    // Waits under its own flag, so a linear velocity can be pending without an angular one and the
    // other way round.
    if( sleepingDynamic_() == true )
    {
        m_pendingAngular = true;
        m_pendingAngularVelocity = _velocity;
        return;
    }
    m_body->SetAngularVelocity( _velocity );
}

float Box2DPhysicBody::getAngularVelocity()
{
    if( m_pendingAngular == true )
    {
        return m_pendingAngularVelocity;
    }
    return m_body != nullptr ? m_body->GetAngularVelocity() : 0.f;
}

// The body must exist. Waking comes first because _applyPendingVelocity leaves a sleeping body
// alone. The waiting velocity must be in place before the push: with 3 waiting and an impulse
// worth 2 the body ends at 5, while the other order would overwrite the push and leave 3.
void Box2DPhysicBody::wakeForPush_()
{
    m_body->SetAwake( true );
    _applyPendingVelocity();
}

void Box2DPhysicBody::applyForce( float _forceX, float _forceY, float _pointX, float _pointY )
{
    if( m_body == nullptr || finite( _forceX, _forceY ) == false || finite( _pointX, _pointY ) == false )
    {
        return;
    }
    wakeForPush_();
    // The force is scaled like a length, and the point is a place in the world, not on the body.
    m_body->ApplyForce( toMetres( _forceX, _forceY ), toMetres( _pointX, _pointY ), true );
}

void Box2DPhysicBody::applyImpulse( float _impulseX, float _impulseY, float _pointX, float _pointY )
{
    if( m_body == nullptr || finite( _impulseX, _impulseY ) == false || finite( _pointX, _pointY ) == false )
    {
        return;
    }
    wakeForPush_();
    // The impulse itself is not scaled, only its point.
    m_body->ApplyLinearImpulse( b2Vec2( _impulseX, _impulseY ), toMetres( _pointX, _pointY ), true );
}

void Box2DPhysicBody::applyTorque( float _torque )
{
    if( m_body == nullptr || finite( _torque ) == false )
    {
        return;
    }
    wakeForPush_();
    // Passed on unscaled, unlike the force.
    m_body->ApplyTorque( _torque, true );
}

void Box2DPhysicBody::setBodyListener( Tovik::PhysicBody2DListener * _listener )
{
    m_listener = _listener;
}

void Box2DPhysicBody::setUserData( void * _data )
{
    m_userData = _data;
}

void * Box2DPhysicBody::getUserData()
{
    return m_userData;
}

bool Box2DPhysicBody::isFrozen()
{
    // An object without a body, before initialize or after its world has gone, counts as frozen
    // too.
    return m_frozen == true || m_body == nullptr;
}

bool Box2DPhysicBody::isSleeping()
{
    return sleepingDynamic_();
}

bool Box2DPhysicBody::isStatic()
{
    return m_body != nullptr && m_body->GetType() == b2_staticBody;
}

void Box2DPhysicBody::wakeUp()
{
    if( m_body == nullptr )
    {
        return;
    }
    wakeForPush_();
}

void Box2DPhysicBody::updateFilterData( unsigned short _categoryBits, unsigned short _collisionMask, short _groupIndex )
{
    if( m_body == nullptr )
    {
        return;
    }
    // One filter replaces those of all the fixtures, so bits that differed from shape to shape are
    // lost.
    b2Filter filter;
    filter.categoryBits = _categoryBits;
    filter.maskBits = _collisionMask;
    filter.groupIndex = _groupIndex;
    // Box2D 2.4 refilters each fixture as its filter is set.
    for( b2Fixture * fixture = m_body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext() )
    {
        fixture->SetFilterData( filter );
    }
}

void Box2DPhysicBody::update()
{
    if( m_listener != nullptr )
    {
        m_listener->onUpdate();
    }
}

void Box2DPhysicBody::_collide( b2Body * _other, const Box2DContactPoint & _point )
{
    if( m_listener == nullptr || _other == nullptr )
    {
        return;
    }
    // Relies on every body's user data pointer holding its Box2DPhysicBody or null, which the
    // definition given to initialize has to provide.
    Box2DPhysicBody * other = reinterpret_cast<Box2DPhysicBody *>( _other->GetUserData().pointer );
    // A body whose owner has set no user data is not reported to the listener.
    if( other == nullptr || other->getUserData() == nullptr )
    {
        return;
    }
    // The position is turned into pixels; the normal is a direction without length units and goes
    // on as it stands in the point.
    m_listener->onCollide( other, toPixels( _point.position.x ), toPixels( _point.position.y ), _point.normal.x, _point.normal.y );
}

// Has to run while the world still exists, since the last position and angle are read from the
// live body. Afterwards the setters do nothing and the destructor leaves Box2D alone.
void Box2DPhysicBody::_worldDestroyed()
{
    if( m_body != nullptr )
    {
        m_lastPosition = m_body->GetPosition();
        m_lastAngle = m_body->GetAngle();
    }
    m_body = nullptr;
    m_world = nullptr;
    m_pendingLinear = false;
    m_pendingAngular = false;
}

// Freezes a body when none of its shapes overlaps the box any longer, and answers true only on the
// call that does so. It must run between steps, because Box2D does not allow a body to be disabled
// while the world is locked.
bool Box2DPhysicBody::_checkWorldBox( const b2AABB & _box )
{
    // Bodies that are static, asleep or without fixtures are left as they are, wherever they lie.
    if( m_body == nullptr || m_frozen == true || m_body->GetType() != b2_dynamicBody
        || m_body->IsEnabled() == false || m_body->IsAwake() == false || m_body->GetFixtureList() == nullptr )
    {
        return false;
    }

    const b2Transform & transform = m_body->GetTransform();
    for( const b2Fixture * fixture = m_body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext() )
    {
        const b2Shape * shape = fixture->GetShape();
        for( int32 child = 0; child != shape->GetChildCount(); ++child )
        {
            b2AABB box;
            shape->ComputeAABB( &box, transform, child );
            // A single shape still overlapping the box keeps the whole body running.
            if( s_overlaps( box, _box ) == true )
            {
                return false;
            }
        }
    }

    m_frozen = true;
    // A velocity left waiting would still be answered by the getters and be given to the body at a
    // later wakeUp.
    m_pendingLinear = false;
    m_pendingAngular = false;
    m_body->SetLinearVelocity( b2Vec2( 0.f, 0.f ) );
    m_body->SetAngularVelocity( 0.f );
    // Disabling takes the fixtures out of the collision search and destroys their contacts, while
    // the body and its place remain.
    m_body->SetEnabled( false );
    return true;
}

void Box2DPhysicBody::_applyPendingVelocity()
{
    // While the body sleeps the velocities go on waiting, so calling this too early loses nothing.
    if( m_body == nullptr || m_body->IsAwake() == false )
    {
        return;
    }
    if( m_pendingLinear == true )
    {
        // Each velocity is handed over once. With the flag left set, the getter would keep
        // answering the old value and the next call would undo what the simulation has made of it
        // since.
        m_pendingLinear = false;
        m_body->SetLinearVelocity( m_pendingLinearVelocity );
    }
    if( m_pendingAngular == true )
    {
        m_pendingAngular = false;
        m_body->SetAngularVelocity( m_pendingAngularVelocity );
    }
}
