#pragma once

#include "foundation/ColourValue.h"
#include "mt/vec2f.h"
#include "mt/vec4f.h"

#include <cmath>

namespace Tovik
{
    // Below these a change completes at once: milliseconds, and the distance
    // between start and target in the value's own units.
    constexpr float NODE_CHANGE_MIN_TIME = 0.00001f;
    constexpr float NODE_CHANGE_MIN_DISTANCE = 0.00001f;

    namespace detail
    {
        // (target - start) * inverse * elapsed + start, in that order, per
        // component: the order fixes the float rounding of the steps.
        inline float linearValue( float _start, float _target, float _inverse, float _elapsed )
        {
            return ( _target - _start ) * _inverse * _elapsed + _start;
        }

        inline mt::vec2f linearValue( const mt::vec2f & _start, const mt::vec2f & _target, float _inverse, float _elapsed )
        {
            return mt::vec2f(
                linearValue( _start.x, _target.x, _inverse, _elapsed ),
                linearValue( _start.y, _target.y, _inverse, _elapsed ) );
        }

        inline mt::vec4f linearValue( const mt::vec4f & _start, const mt::vec4f & _target, float _inverse, float _elapsed )
        {
            return mt::vec4f(
                linearValue( _start.x, _target.x, _inverse, _elapsed ),
                linearValue( _start.y, _target.y, _inverse, _elapsed ),
                linearValue( _start.z, _target.z, _inverse, _elapsed ),
                linearValue( _start.w, _target.w, _inverse, _elapsed ) );
        }

        inline ColourValue linearValue( const ColourValue & _start, const ColourValue & _target, float _inverse, float _elapsed )
        {
            return ColourValue(
                linearValue( _start.getR(), _target.getR(), _inverse, _elapsed ),
                linearValue( _start.getG(), _target.getG(), _inverse, _elapsed ),
                linearValue( _start.getB(), _target.getB(), _inverse, _elapsed ),
                linearValue( _start.getA(), _target.getA(), _inverse, _elapsed ) );
        }

        inline float linearDistance( float _start, float _target )
        {
            return std::fabs( _target - _start );
        }

        inline float linearDistance( const mt::vec2f & _start, const mt::vec2f & _target )
        {
            return mt::length_v2( _target - _start );
        }

        inline float linearDistance( const mt::vec4f & _start, const mt::vec4f & _target )
        {
            return mt::length_v4( _target - _start );
        }
    }

    // One timed linear change of a node's value (position, colour, angle,
    // scale, or a kind's own value such as a sprite's crop), advanced by the node's update; it ends exactly on its target.
    template<class T>
    struct NodeLinearChange
    {
        // First: the update of a node with nothing pending reads only this,
        // and the node places its changes so that their flags share a line.
        bool running = false;
        T start = T();
        T target = T();
        // Milliseconds; all 0 while idle.
        float elapsed = 0.f;
        float duration = 0.f;
        float inverse = 0.f;

        // Idle, from the current value towards the target.
        void reset( const T & _current, const T & _target )
        {
            start = _current;
            target = _target;
            stop();
        }

        // Runs over the time unless it is too short; false when the change
        // completes at once instead.
        bool beginTimed( float _time )
        {
            if( _time < NODE_CHANGE_MIN_TIME )
            {
                return false;
            }
            elapsed = 0.f;
            duration = _time;
            inverse = 1.f / _time;
            running = true;
            return true;
        }

        // As beginTimed, and also not when the target is too close.
        bool beginTimedWithDistance( float _time )
        {
            if( detail::linearDistance( start, target ) < NODE_CHANGE_MIN_DISTANCE )
            {
                return false;
            }
            return beginTimed( _time );
        }

        // The value after _timing more milliseconds; true when the change
        // has finished, the value then being exactly the target. Reaching
        // the duration exactly is not yet the end.
        bool advance( float _timing, T & _value )
        {
            if( elapsed + _timing > duration )
            {
                _value = target;
                stop();
                return true;
            }
            elapsed += _timing;
            _value = detail::linearValue( start, target, inverse, elapsed );
            return false;
        }

        void stop()
        {
            running = false;
            elapsed = 0.f;
            duration = 0.f;
            inverse = 0.f;
        }
    };
}
