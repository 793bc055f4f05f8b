#pragma once

#include <string>

// Attribute text to values, with the standard formatted scanning: leading
// white space before a number is skipped, trailing text is ignored. A value
// that does not parse leaves the target as it was and gives false; loaders
// ignore the result, so their defaults stay. The engine's value types have
// their overloads in XmlParserCastValues.h.
namespace XmlParserCast
{
    bool attribute_value_cast( float & _value, const char * _text );
    bool attribute_value_cast( int & _value, const char * _text );
    // Read as signed: "-1" gives 4294967295.
    bool attribute_value_cast( unsigned int & _value, const char * _text );
    // A number: 0 is false, any other true.
    bool attribute_value_cast( bool & _value, const char * _text );
    bool attribute_value_cast( std::string & _value, const char * _text );
}
