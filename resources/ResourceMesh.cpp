/*
 * Keeps the file path and mesh name a pack gives a mesh, and supplies neutral defaults for the
 * rest: empty lists, a compile that succeeds without opening the file, and a release with nothing
 * to free. A derived kind overrides the list getters and the _compile and _release pair, and finds
 * the path in m_fileName, so loader has to have run before its compile.
 */
#include "resources/ResourceMesh.h"

#include "resources/ResourceVisitor.h"

#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserElement.h"

namespace Tovik
{
    namespace
    {
        // Casts the element's attribute of that name; the last one wins.
        void s_readAttribute( XmlElement * _element, const char * _key, std::string & _value )
        {
            // With no matching attribute _value keeps what it had, so a second File element
            // without a Path does not erase the first one's.
            for( XmlParserElement::element_begin_attributes( _element )
                ; XmlParserElement::element_valid_attributes( _element )
                ; XmlParserElement::element_next_attributes( _element ) )
            {
                if( XmlParserElement::element_compare_attribute_key( _element, _key ) )
                {
                    XmlParserCast::attribute_value_cast( _value, XmlParserElement::element_get_attribute_value( _element ) );
                }
            }
        }
    }

    ResourceMesh::ResourceMesh( const ResourceFactoryParam & _params )
        : ResourceReference( _params )
    {
    }

    ResourceMesh::~ResourceMesh()
    {
    }

    void * ResourceMesh::genObject( void * _data )
    {
        ResourceReference * resource = new ResourceMesh( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceMesh::accept( ResourceVisitor * _visitor )
    {
        // The cast picks the visitor's overload for the base type, so a visitor sees this kind as
        // a plain resource.
        _visitor->visit( static_cast<ResourceReference *>( this ) );
    }

    void ResourceMesh::loader( XmlElement * _element )
    {
        ResourceReference::loader( _element );

        if( XmlParserElement::element_compare_title( _element, "File" ) )
        {
            s_readAttribute( _element, "Path", m_fileName );
        }
        else if( XmlParserElement::element_compare_title( _element, "Mesh" ) )
        {
            s_readAttribute( _element, "Name", m_meshName );
        }
    }

    const std::vector<_tVertex> & ResourceMesh::getVertexData()
    {
        // Static because a reference is returned: it has to outlive the call, and one empty list
        // can serve every mesh.
        static const std::vector<_tVertex> s_empty;
        return s_empty;
    }

    const std::vector<uint16_t> & ResourceMesh::getIndexData()
    {
        static const std::vector<uint16_t> s_empty;
        return s_empty;
    }

    void ResourceMesh::addTiming( float _timing )
    {
        (void)_timing;
    }

    const std::string & ResourceMesh::getFileName() const
    {
        return m_fileName;
    }

    const std::string & ResourceMesh::getMeshName() const
    {
        return m_meshName;
    }

    bool ResourceMesh::_compile()
    {
        return true;
    }

    void ResourceMesh::_release()
    {
    }
}
