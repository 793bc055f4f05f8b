/*
 * Keeps an object's name and type as two independent strings, copying in whatever it is given
 * unchecked and handing out references, not copies.
 */
#include "scene/Identity.h"

namespace Tovik
{
    Identity::Identity()
    {
    }

    Identity::~Identity()
    {
    }

    const std::string & Identity::getName() const
    {
        return m_name;
    }

    const std::string & Identity::getType() const
    {
        return m_type;
    }

    void Identity::setName( const std::string & _name )
    {
        m_name = _name;
    }

    void Identity::setType( const std::string & _type )
    {
        m_type = _type;
    }
}
