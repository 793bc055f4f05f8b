#pragma once

#include "foundation/XmlParserCast.h"

namespace Tovik
{
    class ColourValue;
    class Resolution;
}

namespace mt
{
    struct vec2f;
    struct vec3f;
    struct vec4f;
    struct quatf;
    struct mat3f;
    struct mat4f;
}

// The casts of the engine's value types, numbers separated by ";" with no
// space before it. The scan stops at the first number that does not parse;
// the components read before it are stored and the rest keep their values.
namespace XmlParserCast
{
    // "width;height"
    bool attribute_value_cast( Tovik::Resolution & _value, const char * _text );
    // "r;g;b;a" through the colour's setters, so its packed form follows.
    bool attribute_value_cast( Tovik::ColourValue & _value, const char * _text );

    bool attribute_value_cast( mt::vec2f & _value, const char * _text );
    bool attribute_value_cast( mt::vec3f & _value, const char * _text );
    bool attribute_value_cast( mt::vec4f & _value, const char * _text );
    // The stored order x;y;z;w, not the w-first order of the constructor.
    bool attribute_value_cast( mt::quatf & _value, const char * _text );

    // Six values: columns 0 and 1 of rows 0 to 2 of an identity, so the
    // result is a 2-D affine matrix even when the text is cut short.
    bool attribute_value_cast( mt::mat3f & _value, const char * _text );
    // Twelve values: columns 0 to 2 of rows 0 to 3 of an identity.
    bool attribute_value_cast( mt::mat4f & _value, const char * _text );
}
