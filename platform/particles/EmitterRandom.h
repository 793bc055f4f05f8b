#pragma once

// An emitter's own random numbers (SplitMix64): the same seed gives the
// same sequence on every machine, and no other user of random numbers in
// the program moves it.

#include <cstdint>

namespace plume
{
    class EmitterRandom
    {
    public:
        explicit EmitterRandom( std::uint32_t _seed = 1 )
            : m_state( _seed )
        {
        }

        void seed( std::uint32_t _seed )
        {
            m_state = _seed;
        }

        std::uint64_t next()
        {
            m_state += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = m_state;
            z = ( z ^ ( z >> 30 ) ) * 0xBF58476D1CE4E5B9ull;
            z = ( z ^ ( z >> 27 ) ) * 0x94D049BB133111EBull;
            return z ^ ( z >> 31 );
        }

        // From 0 up to, not including, 1.
        float unit()
        {
            return static_cast<float>( next() >> 40 ) * ( 1.f / 16777216.f );
        }

        // Between the two, either way round.
        float between( float _a, float _b )
        {
            return _a + ( _b - _a ) * unit();
        }

        // From 0 to the count less one; 0 for a count of 0.
        std::uint32_t below( std::uint32_t _count )
        {
            return _count == 0 ? 0 : static_cast<std::uint32_t>( next() % _count );
        }

    private:
        std::uint64_t m_state;
    };
}
