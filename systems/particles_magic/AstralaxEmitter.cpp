/*
 * Drives a private copy of a run-time emitter by elapsed time. The birth factors read in create
 * are what play puts back after stop has set them to zero, so stopping lets the effect fade while
 * update goes on stepping. When a step reports the end, update clears the playing flag and tells
 * the listener.
 */
#include "systems/particles_magic/AstralaxEmitter.h"

#include "platform/particles/Plume.h"

AstralaxEmitter * AstralaxEmitter::create( int _source )
{
    const int types = plume::typeCount( _source );
    // Tested before the copy is made, so a refusal leaves nothing to free.
    if( types > MAX_TYPES )
    {
        return nullptr;
    }

    int copy = 0;
    if( plume::copyEmitter( _source, &copy ) == false )
    {
        return nullptr;
    }

    AstralaxEmitter * emitter = new AstralaxEmitter( copy, types );
    for( int i = 0; i != types; ++i )
    {
        emitter->m_factors[i] = plume::birthFactor( _source, i );
    }
    // Each run of a copy goes on with its generator, as the effect is
    // played again and again.
    plume::setRandomMode( copy, plume::RANDOM_CONTINUE );
    return emitter;
}

AstralaxEmitter::AstralaxEmitter( int _copy, int _types )
    : m_leftBorder( 0.f )
    , m_accumulator( 0.0 )
    , m_handle( _copy )
    , m_playing( false )
    , m_listener( nullptr )
    , m_angle( 0.f )
    , m_factors()
    , m_types( _types )
{
}

AstralaxEmitter::~AstralaxEmitter()
{
    plume::freeEmitter( m_handle );
}

void AstralaxEmitter::play()
{
    // While the emitter still plays, as when a stopped effect is fading, the live particles are
    // kept and only the births come back.
    if( m_playing == false )
    {
        plume::restart( m_handle );
    }
    for( int i = 0; i != m_types; ++i )
    {
        plume::setBirthFactor( m_handle, i, m_factors[i] );
    }
    m_playing = true;
    m_accumulator = 0.0;
}

void AstralaxEmitter::stop()
{
    // The live particles go on; the end comes when the last of them dies.
    for( int i = 0; i != m_types; ++i )
    {
        plume::setBirthFactor( m_handle, i, 0.f );
    }
}

void AstralaxEmitter::pause()
{
    m_playing = false;
}

void AstralaxEmitter::restart()
{
    plume::restart( m_handle );
}

void AstralaxEmitter::update( float _timing )
{
    if( m_playing == false )
    {
        return;
    }

    m_accumulator += static_cast<double>( _timing );
    const double step = plume::stepTime( m_handle );
    // Written this way round so that a step that is not a number is refused too; a step of zero
    // would never end the loop below.
    if( ( step > 0.0 ) == false )
    {
        return;
    }

    while( m_accumulator >= step )
    {
        // With steps of 40 ms, a remainder of 10 and a timing of 100 make 110: two steps run and
        // 30 stays for the next call.
        m_accumulator -= step;
        if( plume::advance( m_handle, step ) == false )
        {
            // Cleared before the listener is told, so a play called from there is not undone here.
            m_playing = false;
            if( m_listener != nullptr )
            {
                m_listener->onStopped();
            }
            return;
        }
    }
}

void AstralaxEmitter::setLooped( int _loop )
{
    plume::setLoopMode( m_handle, _loop );
}

int AstralaxEmitter::getLooped()
{
    return plume::loopMode( m_handle );
}

void AstralaxEmitter::getBoundingBox( int & _left, int & _top, int & _right, int & _bottom )
{
    plume::bounds( m_handle, &_left, &_top, &_right, &_bottom );
}

void AstralaxEmitter::setLeftBorder( float _border )
{
    m_leftBorder = _border;
}

int AstralaxEmitter::getNumTypes()
{
    return plume::typeCount( m_handle );
}

bool AstralaxEmitter::isIntensive()
{
    // The answer concerns the type locked in the run-time now, so it fits this emitter only while
    // one of its own types is locked.
    return plume::lockedTypeAdditive();
}

void AstralaxEmitter::setListener( Tovik::ParticleEmitterListenerInterface * _listener )
{
    m_listener = _listener;
}

void AstralaxEmitter::setPosition( float _x, float _y )
{
    plume::setPosition( m_handle, _x, _y );
}

void AstralaxEmitter::setAngle( float _radians )
{
    m_angle = static_cast<float>( static_cast<double>( _radians ) * 180.0 / 3.14159265358979323846 );
    plume::setDirectionOffset( m_handle, -1, m_angle );
    const int types = plume::typeCount( m_handle );
    for( int i = 0; i != types; ++i )
    {
        plume::setDirectionOffset( m_handle, i, m_angle );
    }
}

int AstralaxEmitter::getId() const
{
    return m_handle;
}
