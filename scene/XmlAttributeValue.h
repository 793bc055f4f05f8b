#pragma once

#include "foundation/XmlElement.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserCastValues.h"

namespace Tovik
{
    // Casts the element's attribute of that name into _value (a value that
    // does not parse leaves what the cast produced); false when the element
    // has no such attribute. The last one wins when the key repeats.
    template<class T>
    bool readAttributeValue( XmlElement * _element, const char * _key, T & _value )
    {
        bool found = false;
        for( _element->beginAttributes(); _element->validAttributes(); _element->nextAttributes() )
        {
            if( _element->compareAttributeKey( _key ) == true )
            {
                XmlParserCast::attribute_value_cast( _value, _element->getAttributeValue() );
                found = true;
            }
        }
        return found;
    }
}
