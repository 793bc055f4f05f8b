#pragma once

namespace mt
{
    // A rotation quaternion, stored x, y, z, w. The four-float constructor
    // takes (w, x, y, z): the first argument is stored last. A default
    // quaternion is the identity rotation (0, 0, 0, 1).
    struct quatf
    {
        float x;
        float y;
        float z;
        float w;

        constexpr quatf()
            : x( 0.f ), y( 0.f ), z( 0.f ), w( 1.f )
        {
        }

        constexpr quatf( float _w, float _x, float _y, float _z )
            : x( _x ), y( _y ), z( _z ), w( _w )
        {
        }

        // 0 is x, 1 y, 2 z, 3 w (storage order); no range test.
        float & operator[]( int _i )
        {
            return this->*s_members[_i];
        }

        float operator[]( int _i ) const
        {
            return this->*s_members[_i];
        }

    private:
        static constexpr float quatf::* s_members[4] = { &quatf::x, &quatf::y, &quatf::z, &quatf::w };
    };

    inline bool operator==( const quatf & _a, const quatf & _b )
    {
        return _a.x == _b.x && _a.y == _b.y && _a.z == _b.z && _a.w == _b.w;
    }

    inline bool operator!=( const quatf & _a, const quatf & _b )
    {
        return !( _a == _b );
    }

    // Hamilton product: the rotation _b followed by _a.
    inline quatf operator*( const quatf & _a, const quatf & _b )
    {
        return quatf(
            _a.w * _b.w - _a.x * _b.x - _a.y * _b.y - _a.z * _b.z,
            _a.w * _b.x + _a.x * _b.w + _a.y * _b.z - _a.z * _b.y,
            _a.w * _b.y - _a.x * _b.z + _a.y * _b.w + _a.z * _b.x,
            _a.w * _b.z + _a.x * _b.y - _a.y * _b.x + _a.z * _b.w );
    }

    inline float dot_q_q( const quatf & _a, const quatf & _b )
    {
        return _a.x * _b.x + _a.y * _b.y + _a.z * _b.z + _a.w * _b.w;
    }

    inline quatf conjugate_q( const quatf & _q )
    {
        return quatf( _q.w, -_q.x, -_q.y, -_q.z );
    }

    float length_q( const quatf & _q );

    // The quaternion divided by its length; a zero quaternion stays zero.
    quatf norm_q( const quatf & _q );
}
