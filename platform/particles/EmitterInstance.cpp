/*
 * Runs the particles of one emitter from a definition it shares and does not change. Each advance
 * moves the clock, ages the particles of all types and then adds new ones from bursts and rates,
 * under one limit for the whole emitter. A particle keeps its motion, age and life, while its
 * size, colour and the texture of a life sequence are worked out from its age when particle or
 * bounds asks. All types draw from one random sequence, so the order of types and draws is part of
 * the result.
 */
#include "platform/particles/EmitterInstance.h"

#include <algorithm>
#include <cmath>

namespace plume
{
    namespace
    {
        const float s_radiansPerDegree = 3.14159265358979323846f / 180.f;

        // At most this many run starts are counted in one step, so a step
        // much longer than a run gives a bounded burst.
        const double s_mostRunStarts = 16.0;

        // Shift 16 gives red, 8 green and 0 blue: 0xFF8000 yields 255, 128 and 0.
        float s_channel( std::uint32_t _color, int _shift )
        {
            return static_cast<float>( ( _color >> _shift ) & 0xFF );
        }

        // Clamped before the cast, which is undefined for a float outside the integer's range.
        // Adding a half rounds to nearest, so 127.5 becomes 128.
        std::uint32_t s_byte( float _value )
        {
            const float clamped = std::min( std::max( _value, 0.f ), 255.f );
            return static_cast<std::uint32_t>( clamped + 0.5f );
        }

        float s_lerp( float _a, float _b, float _t )
        {
            return _a + ( _b - _a ) * _t;
        }
    }

    // The definition must not be null, as the other initialisers read through it. Members are
    // initialised in the order the class declares them, so m_definition has to be declared ahead
    // of m_types, m_random and m_loopMode.
    EmitterInstance::EmitterInstance( std::shared_ptr<const EmitterDefinition> _definition )
        : m_definition( std::move( _definition ) )
        , m_types( m_definition->types.size() )
        , m_random( m_definition->seed )
        , m_time( 0.0 )
        , m_x( 0.f )
        , m_y( 0.f )
        , m_areaOffset( 0.f )
        , m_randomMode( RANDOM_REPEAT )
        , m_positionMode( POSITION_WORLD )
        , m_loopMode( m_definition->loop )
        , m_finished( false )
    {
    }

    int EmitterInstance::typeCount() const
    {
        return static_cast<int>( m_types.size() );
    }

    // The methods that take a type index use it unchecked, so a number from outside should pass
    // this test first.
    bool EmitterInstance::hasType( int _type ) const
    {
        return _type >= 0 && _type < this->typeCount();
    }

    const TypeDefinition & EmitterInstance::typeDefinition( int _type ) const
    {
        return m_definition->types[static_cast<std::size_t>( _type )];
    }

    float EmitterInstance::birthFactor( int _type ) const
    {
        return m_types[static_cast<std::size_t>( _type )].factor;
    }

    void EmitterInstance::setBirthFactor( int _type, float _factor )
    {
        // Finiteness is tested first because std::max would hand a NaN straight through. Negative
        // factors become 0, which stops the births.
        m_types[static_cast<std::size_t>( _type )].factor = std::isfinite( _factor ) == true ? std::max( _factor, 0.f ) : 0.f;
    }

    void EmitterInstance::setDirectionOffset( int _type, float _degrees )
    {
        const float degrees = std::isfinite( _degrees ) == true ? _degrees : 0.f;
        // A negative type turns the birth area itself and leaves the directions of flight alone;
        // any other index turns the flight of that one type.
        if( _type < 0 )
        {
            m_areaOffset = degrees;
            return;
        }
        m_types[static_cast<std::size_t>( _type )].directionOffset = degrees;
    }

    void EmitterInstance::setRandomMode( int _mode )
    {
        m_randomMode = _mode;
    }

    void EmitterInstance::setPositionMode( int _mode )
    {
        // Any value other than POSITION_FOLLOW counts as POSITION_WORLD.
        const int mode = _mode == POSITION_FOLLOW ? POSITION_FOLLOW : POSITION_WORLD;
        if( mode == m_positionMode )
        {
            return;
        }
        // Followers are kept from the emitter, the others on the screen.
        const float sign = mode == POSITION_FOLLOW ? -1.f : 1.f;
        // Stored positions are converted so that nothing jumps on the screen at the switch. With
        // the emitter at x 100, a particle at 130 is stored as 30 once it follows; moved to 150
        // and switched back, it is stored as 180.
        for( TypeState & state : m_types )
        {
            for( Particle & p : state.particles )
            {
                p.x += sign * m_x;
                p.y += sign * m_y;
            }
        }
        m_positionMode = mode;
    }

    int EmitterInstance::positionMode() const
    {
        return m_positionMode;
    }

    void EmitterInstance::setPosition( float _x, float _y )
    {
        // One bad coordinate rejects both, so the emitter never takes half a move.
        if( std::isfinite( _x ) == false || std::isfinite( _y ) == false )
        {
            return;
        }
        m_x = _x;
        m_y = _y;
    }

    // Drops the particles and the owed fractions and sets the clock back. Birth factors, offsets,
    // position and modes are kept.
    void EmitterInstance::restart()
    {
        for( TypeState & state : m_types )
        {
            state.particles.clear();
            state.owed = 0.0;
        }
        // Exactly 0, because giveBirth_ knows the start of a run that does not loop by comparing
        // the time with 0.0.
        m_time = 0.0;
        m_finished = false;
        // In any other mode the sequence runs on, so the next run differs from the last.
        if( m_randomMode == RANDOM_REPEAT )
        {
            m_random.seed( m_definition->seed );
        }
    }

    double EmitterInstance::stepTime() const
    {
        return m_definition->step;
    }

    bool EmitterInstance::advance( double _ms )
    {
        // Written as a negated comparison so that a NaN is caught along with zero and negative
        // times. Nothing moves then, and the last known state is reported.
        if( ( _ms > 0.0 ) == false )
        {
            return m_finished == false;
        }

        const double before = m_time;
        m_time += _ms;

        // All types age before any gives birth. That frees room under the shared particle limit,
        // and newborn particles stay at age 0 and at their birthplace until the next step.
        for( std::size_t t = 0; t != m_types.size(); ++t )
        {
            this->age_( m_types[t], m_definition->types[t], _ms );
        }
        for( std::size_t t = 0; t != m_types.size(); ++t )
        {
            this->giveBirth_( m_types[t], m_definition->types[t], before, m_time );
        }

        // Living particles keep the emitter going after its births are over, and a pause without
        // particles does not finish it while births may still come.
        m_finished = this->live_() == 0 && this->mayGiveBirth_() == false;
        return m_finished == false;
    }

    void EmitterInstance::setLoopMode( int _mode )
    {
        m_loopMode = _mode;
    }

    int EmitterInstance::loopMode() const
    {
        return m_loopMode;
    }

    // Gives a box that holds the particles at any rotation, rounded outwards to whole pixels. With
    // no particles it shrinks to the emitter's own position.
    void EmitterInstance::bounds( int & _left, int & _top, int & _right, int & _bottom ) const
    {
        bool any = false;
        float left = m_x;
        float top = m_y;
        float right = m_x;
        float bottom = m_y;

        ParticleRecord record;
        for( int t = 0; t != this->typeCount(); ++t )
        {
            const TypeDefinition & type = this->typeDefinition( t );
            for( std::size_t i = 0; i != this->liveCount( t ); ++i )
            {
                int frame = 0;
                this->particle( t, i, record, frame );
                // The quad's half diagonal and how far the pivot moves it.
                const TextureDefinition & texture = type.textures[static_cast<std::size_t>( frame )];
                // Pixels per texel. The size is the quad's width and the height follows the
                // frame's shape. A 64 by 64 frame at size 32 gives 0.5, so the half diagonal is
                // about 22.6, and a pivot 10 texels off adds 5 to the reach.
                const float k = record.size / static_cast<float>( texture.frameWidth );
                const float halfWidth = record.size * 0.5f;
                const float halfHeight = static_cast<float>( texture.frameHeight ) * k * 0.5f;
                const float reach = std::sqrt( halfWidth * halfWidth + halfHeight * halfHeight )
                    + std::sqrt( texture.pivotX * texture.pivotX + texture.pivotY * texture.pivotY ) * k;
                // The first particle replaces the starting box, so the emitter's position does not
                // widen it when all particles are elsewhere.
                if( any == false )
                {
                    left = record.x - reach;
                    top = record.y - reach;
                    right = record.x + reach;
                    bottom = record.y + reach;
                    any = true;
                    continue;
                }
                left = std::min( left, record.x - reach );
                top = std::min( top, record.y - reach );
                right = std::max( right, record.x + reach );
                bottom = std::max( bottom, record.y + reach );
            }
        }

        _left = static_cast<int>( std::floor( left ) );
        _top = static_cast<int>( std::floor( top ) );
        _right = static_cast<int>( std::ceil( right ) );
        _bottom = static_cast<int>( std::ceil( bottom ) );
    }

    std::size_t EmitterInstance::liveCount( int _type ) const
    {
        return m_types[static_cast<std::size_t>( _type )].particles.size();
    }

    // Works out how a particle looks now from its age; nothing is stored. Neither the type nor the
    // index is checked.
    void EmitterInstance::particle( int _type, std::size_t _index, ParticleRecord & _record, int & _frame ) const
    {
        const TypeDefinition & type = this->typeDefinition( _type );
        const Particle & p = m_types[static_cast<std::size_t>( _type )].particles[_index];

        const float t = std::min( p.age / p.life, 1.f );
        const bool follows = m_positionMode == POSITION_FOLLOW;
        // A follower is stored relative to the emitter, so the emitter's current position is added
        // on reading.
        _record.x = p.x + ( follows == true ? m_x : 0.f );
        _record.y = p.y + ( follows == true ? m_y : 0.f );
        _record.size = s_lerp( type.sizeStart, type.sizeEnd, t );
        _record.angle = p.angle;

        const std::uint32_t a = s_byte( s_lerp( type.alphaStart, type.alphaEnd, t ) * 255.f );
        const std::uint32_t r = s_byte( s_lerp( s_channel( type.colorStart, 16 ), s_channel( type.colorEnd, 16 ), t ) );
        const std::uint32_t g = s_byte( s_lerp( s_channel( type.colorStart, 8 ), s_channel( type.colorEnd, 8 ), t ) );
        const std::uint32_t b = s_byte( s_lerp( s_channel( type.colorStart, 0 ), s_channel( type.colorEnd, 0 ), t ) );
        // Alpha sits in the top byte, then red, green and blue.
        _record.color = ( a << 24 ) | ( r << 16 ) | ( g << 8 ) | b;

        const int textures = static_cast<int>( type.textures.size() );
        // With 4 textures a t of 0.6 gives 2.4 and so texture 2. A t of 1 would give 4, one past
        // the end, hence the cap at 3.
        _frame = type.framesOverLife == true ? std::min( static_cast<int>( t * static_cast<float>( textures ) ), textures - 1 ) : p.frame;
    }

    void EmitterInstance::age_( TypeState & _state, const TypeDefinition & _type, double _ms )
    {
        const float ms = static_cast<float>( _ms );
        const float seconds = static_cast<float>( _ms / 1000.0 );
        const float gx = _type.gravityX * seconds;
        const float gy = _type.gravityY * seconds;

        // Kept in birth order: the survivors close up.
        std::vector<Particle> & particles = _state.particles;
        std::size_t kept = 0;
        for( std::size_t i = 0; i != particles.size(); ++i )
        {
            Particle p = particles[i];
            p.age += ms;
            // Tested before moving, so a particle that reaches its life in this step is dropped
            // without a last move.
            if( p.age >= p.life )
            {
                continue;
            }
            // Velocity changes before position, so the new speed already counts in this step. With
            // gravity 200 and 10 ms, a particle at rest gains speed 2 and moves 0.02 pixels. The
            // path therefore depends on the step length.
            p.vx += gx;
            p.vy += gy;
            p.x += p.vx * seconds;
            p.y += p.vy * seconds;
            p.angle += p.spin * seconds;
            // The write position never passes the read position, so no unread particle is
            // overwritten.
            particles[kept++] = p;
        }
        particles.resize( kept );
    }

    // Counts the births of one type for the time from before to after, as whole bursts plus the
    // whole part of what the rate has built up.
    void EmitterInstance::giveBirth_( TypeState & _state, const TypeDefinition & _type, double _before, double _after )
    {
        if( _state.factor <= 0.f )
        {
            // The fraction is dropped, so raising the factor later starts counting afresh.
            _state.owed = 0.0;
            return;
        }

        const double duration = m_definition->duration;
        const bool loops = m_loopMode != 0 && duration > 0.0;

        // A burst at every run start in [before, after).
        double runStarts = _before == 0.0 ? 1.0 : 0.0;
        if( loops == true )
        {
            // Counts the multiples of the duration in the step. With a duration of 1000, the step
            // 0 to 10 gives 1 - 0 = 1, 990 to 1000 gives 1 - 1 = 0, and 1000 to 1010 gives 2 - 1 =
            // 1, so a boundary is counted once, by the step that starts on it.
            runStarts = std::min( std::ceil( _after / duration ) - std::ceil( _before / duration ), s_mostRunStarts );
        }

        // The rate while the run lasts.
        double lasting = _after - _before;
        if( loops == false && duration > 0.0 )
        {
            // Only the part before the end counts: with a duration of 1000, a step from 995 to
            // 1005 gives 5 ms. Past the end the difference is negative and becomes 0.
            lasting = std::max( 0.0, std::min( _after, duration ) - _before );
        }
        // The fraction carries over between steps. A rate of 50 over 10 ms owes 0.5, so one
        // particle comes every second step instead of none at all.
        _state.owed += static_cast<double>( _type.rate ) * static_cast<double>( _state.factor ) * lasting / 1000.0;
        const double fromRate = std::floor( _state.owed );
        _state.owed -= fromRate;

        // Rounded to nearest: a burst of 3 at factor 0.5 gives 2.
        const double burst = std::floor( static_cast<double>( _type.burst ) * static_cast<double>( _state.factor ) + 0.5 );
        const double wanted = runStarts * burst + fromRate;
        // The limit covers all types together, so earlier types take the room first. The inner min
        // keeps the unsigned subtraction from wrapping.
        const std::size_t room = MAX_PARTICLES - std::min( this->live_(), MAX_PARTICLES );
        // Compared as double before the cast, so a huge wish cannot overflow. Births that find no
        // room are lost, as the owed count has already been reduced by them.
        const std::size_t count = static_cast<std::size_t>( std::min( wanted, static_cast<double>( room ) ) );
        this->bear_( _state, _type, count );
    }

    void EmitterInstance::bear_( TypeState & _state, const TypeDefinition & _type, std::size_t _count )
    {
        const float areaCos = std::cos( m_areaOffset * s_radiansPerDegree );
        const float areaSin = std::sin( m_areaOffset * s_radiansPerDegree );
        // Followers start from 0, since particle adds the emitter's position later; the others
        // take it over once, at birth.
        const float originX = m_positionMode == POSITION_FOLLOW ? 0.f : m_x;
        const float originY = m_positionMode == POSITION_FOLLOW ? 0.f : m_y;
        const std::uint32_t textures = static_cast<std::uint32_t>( _type.textures.size() );

        for( std::size_t i = 0; i != _count; ++i )
        {
            // Drawn in this order, so every machine gives the same particles.
            const float u = ( m_random.unit() - 0.5f ) * m_definition->areaWidth;
            const float v = ( m_random.unit() - 0.5f ) * m_definition->areaHeight;
            const float direction = ( _type.direction + _state.directionOffset + ( m_random.unit() - 0.5f ) * _type.spread ) * s_radiansPerDegree;
            const float speed = m_random.between( _type.speedMin, _type.speedMax );

            Particle p;
            // Turns the offset counter-clockwise on a screen whose y points down. At 90 degrees
            // the cosine is 0 and the sine 1, so an offset u to the right becomes u upwards.
            p.x = originX + u * areaCos + v * areaSin;
            p.y = originY - u * areaSin + v * areaCos;
            p.vx = speed * std::cos( direction );
            // The minus is there because y points down: direction 90 at speed 100 gives -100,
            // which is up.
            p.vy = -speed * std::sin( direction );
            p.angle = m_random.between( _type.rotationMin, _type.rotationMax );
            p.spin = m_random.between( _type.spinMin, _type.spinMax );
            p.age = 0.f;
            p.life = m_random.between( _type.lifeMin, _type.lifeMax );
            // A type that runs through its textures draws no number here, so changing that flag
            // shifts all draws that follow.
            p.frame = _type.framesOverLife == true ? 0 : static_cast<int>( m_random.below( textures ) );
            _state.particles.push_back( p );
        }
    }

    // Tells whether a later step could still bring particles, assuming the settings stay as they
    // are. Types with a factor of 0 are left out.
    bool EmitterInstance::mayGiveBirth_() const
    {
        const double duration = m_definition->duration;
        // A duration of 0 means a run without end, and a looping emitter is always within a run.
        const bool runLasts = m_loopMode != 0 || duration == 0.0 || m_time < duration;
        for( std::size_t t = 0; t != m_types.size(); ++t )
        {
            const TypeDefinition & type = m_definition->types[t];
            if( m_types[t].factor <= 0.f )
            {
                continue;
            }
            if( type.rate > 0.f && runLasts == true )
            {
                return true;
            }
            // Without looping the only burst belongs to the step that starts at 0, which is over
            // once advance asks. With a duration of 0 there is no later run start either.
            if( type.burst > 0 && m_loopMode != 0 && duration > 0.0 )
            {
                return true;
            }
        }
        return false;
    }

    // Counted over all types, because both the particle limit and the end of the emitter concern
    // the whole of it.
    std::size_t EmitterInstance::live_() const
    {
        std::size_t live = 0;
        for( const TypeState & state : m_types )
        {
            live += state.particles.size();
        }
        return live;
    }
}
