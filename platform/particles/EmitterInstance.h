#pragma once

// One emitter of the run-time: an effect of a file with its own particles,
// time, generator and settings. A copy is independent of the original; both
// share the file's unchanging definition.

#include "platform/particles/EffectDefinition.h"
#include "platform/particles/EmitterRandom.h"
#include "platform/particles/Plume.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace plume
{
    class EmitterInstance
    {
    public:
        // Live particles an emitter holds at most; births beyond are dropped.
        static constexpr std::size_t MAX_PARTICLES = 65536;

        explicit EmitterInstance( std::shared_ptr<const EmitterDefinition> _definition );

    public:
        int typeCount() const;
        bool hasType( int _type ) const;
        const TypeDefinition & typeDefinition( int _type ) const;

        float birthFactor( int _type ) const;
        void setBirthFactor( int _type, float _factor );
        // Type -1 turns the area.
        void setDirectionOffset( int _type, float _degrees );

        void setRandomMode( int _mode );
        // Live particles keep where they are on the screen.
        void setPositionMode( int _mode );
        int positionMode() const;
        void setPosition( float _x, float _y );

        void restart();
        double stepTime() const;
        // False once the effect has finished.
        bool advance( double _ms );

        void setLoopMode( int _mode );
        int loopMode() const;

        void bounds( int & _left, int & _top, int & _right, int & _bottom ) const;

        std::size_t liveCount( int _type ) const;
        // The type's particle as the run-time hands it out, and its texture.
        void particle( int _type, std::size_t _index, ParticleRecord & _record, int & _frame ) const;

    private:
        struct Particle
        {
            // Pixels; from the emitter in the follow mode.
            float x;
            float y;
            // Pixels a second.
            float vx;
            float vy;
            // Degrees and degrees a second.
            float angle;
            float spin;
            // Milliseconds.
            float age;
            float life;
            // The texture chosen at birth.
            int frame;
        };

        struct TypeState
        {
            std::vector<Particle> particles;
            float factor = 1.f;
            // Degrees.
            float directionOffset = 0.f;
            // Births owed by the rate, less than one.
            double owed = 0.0;
        };

        void age_( TypeState & _state, const TypeDefinition & _type, double _ms );
        void giveBirth_( TypeState & _state, const TypeDefinition & _type, double _before, double _after );
        void bear_( TypeState & _state, const TypeDefinition & _type, std::size_t _count );
        // Whether any birth may still come in this run or a later one.
        bool mayGiveBirth_() const;
        std::size_t live_() const;

    private:
        std::shared_ptr<const EmitterDefinition> m_definition;
        std::vector<TypeState> m_types;
        EmitterRandom m_random;
        // Milliseconds since the run started.
        double m_time;
        float m_x;
        float m_y;
        // Degrees the area is turned by.
        float m_areaOffset;
        int m_randomMode;
        int m_positionMode;
        int m_loopMode;
        bool m_finished;
    };
}
