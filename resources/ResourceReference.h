#pragma once

#include "foundation/Reference.h"
#include "foundation/Resource.h"
#include "resources/ResourceFactoryParam.h"

#include <string>

class XmlElement;

namespace Tovik
{
    class ResourceVisitor;

    // The base of every resource kind: a named, counted object whose first
    // reference compiles it and whose last one releases it. A failed compile
    // leaves the count at 0, so the next reference tries again. The resource
    // manager owns every resource; nothing is destroyed by its count.
    //
    // Defined in this header so that code which only holds resources (the
    // render engine's passes and the tests of it) needs no link to this layer.
    class ResourceReference
        : public Resource
        , public Reference
    {
    public:
        explicit ResourceReference( const ResourceFactoryParam & _params )
            : m_factoryParams( _params )
        {
        }

        ~ResourceReference() override
        {
        }

    public:
        // Each kind calls the visitor's operation for its kind with itself.
        virtual void accept( ResourceVisitor * _visitor ) = 0;

        // Called for every element inside the resource's pack entry, one at a
        // time in document order, and once more with null when the entry
        // closes. Kinds call this first, then read their own elements, and
        // ignore what they do not know.
        virtual void loader( XmlElement * _element )
        {
            (void)_element;
        }

    public:
        const std::string & getName() const
        {
            return m_factoryParams.name;
        }

        // The registry keeps the key the resource was registered under.
        void setName( const std::string & _name )
        {
            m_factoryParams.name = _name;
        }

        const ResourceFactoryParam & getFactoryParams() const
        {
            return m_factoryParams;
        }

    protected:
        bool _incrementZero() override
        {
            return this->compile();
        }

        void _decrementZero() override
        {
            this->release();
        }

    protected:
        ResourceFactoryParam m_factoryParams;
    };
}
