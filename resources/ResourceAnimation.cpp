/*
 * Builds an animation's list of steps while the pack's XML is read and answers questions about it
 * afterwards. The loader recognises a Sequences block and sends its nested elements to a listener
 * method, which turns them into steps appended to one vector. Both ways of adding steps ask the
 * same cap check first, and the getters then look the steps up by position.
 */
#include "resources/ResourceAnimation.h"

#include "resources/ResourceVisitor.h"

#include "foundation/LoggerOperator.h"
#include "foundation/XmlElementListenerMethod.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserElement.h"

namespace Tovik
{
    ResourceAnimation::ResourceAnimation( const ResourceFactoryParam & _params )
        : ResourceReference( _params )
    {
    }

    ResourceAnimation::~ResourceAnimation()
    {
    }

    // The data must point to a ResourceFactoryParam. The new object becomes a ResourceReference
    // pointer before it becomes void, so a caller must cast it back to ResourceReference, not to
    // ResourceAnimation.
    void * ResourceAnimation::genObject( void * _data )
    {
        ResourceReference * resource = new ResourceAnimation( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceAnimation::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    void ResourceAnimation::loader( XmlElement * _element )
    {
        ResourceReference::loader( _element );

        if( XmlParserElement::element_compare_title( _element, "Sequences" ) )
        {
            // From here the elements nested in the block go to loaderSequences_.
            XmlParserElement::element_push_listener_impl( _element, makeXmlElementListener( this, &ResourceAnimation::loaderSequences_ ) );
        }
    }

    void ResourceAnimation::loaderSequences_( XmlElement * _element )
    {
        // A step without Index shows frame 0, one without Delay lasts 0 ms.
        if( XmlParserElement::element_compare_title( _element, "Sequence" ) )
        {
            Sequence sequence = { 0.f, 0 };

            for( XmlParserElement::element_begin_attributes( _element )
                ; XmlParserElement::element_valid_attributes( _element )
                ; XmlParserElement::element_next_attributes( _element ) )
            {
                const char * value = XmlParserElement::element_get_attribute_value( _element );

                if( XmlParserElement::element_compare_attribute_key( _element, "Index" ) )
                {
                    XmlParserCast::attribute_value_cast( sequence.index, value );
                }
                else if( XmlParserElement::element_compare_attribute_key( _element, "Delay" ) )
                {
                    XmlParserCast::attribute_value_cast( sequence.delay, value );
                }
            }

            // A step refused by the cap is dropped, and the elements after it are still read.
            if( this->makeRoom_( 1 ) == true )
            {
                m_sequences.push_back( sequence );
            }
        }
        else if( XmlParserElement::element_compare_title( _element, "SequenceArray" ) )
        {
            unsigned int count = 0;
            float delay = 0.f;

            for( XmlParserElement::element_begin_attributes( _element )
                ; XmlParserElement::element_valid_attributes( _element )
                ; XmlParserElement::element_next_attributes( _element ) )
            {
                const char * value = XmlParserElement::element_get_attribute_value( _element );

                if( XmlParserElement::element_compare_attribute_key( _element, "Count" ) )
                {
                    XmlParserCast::attribute_value_cast( count, value );
                }
                else if( XmlParserElement::element_compare_attribute_key( _element, "Delay" ) )
                {
                    XmlParserCast::attribute_value_cast( delay, value );
                }
            }

            // The whole count is checked before the first step is added, so a refused array leaves
            // the list untouched rather than partly filled. A count of 0 passes and adds nothing.
            if( this->makeRoom_( count ) == false )
            {
                return;
            }

            // The indices go on from the number of steps already listed, not
            // from the last index.
            for( unsigned int i = 0; i != count; ++i )
            {
                // The size is taken before the push, so it grows by one each round: after a single
                // Sequence with Index 7, an array with Count 3 adds the indices 1, 2 and 3.
                const unsigned int index = static_cast<unsigned int>( m_sequences.size() );
                m_sequences.push_back( Sequence{ delay, index } );
            }
        }
    }

    bool ResourceAnimation::makeRoom_( unsigned int _count )
    {
        // Comparing with the room left avoids a sum that could wrap on a huge count. The
        // subtraction cannot wrap either, as steps are added only after this check. With 99998
        // steps listed, 2 more pass and 3 are refused.
        if( _count > MAX_SEQUENCE_COUNT - m_sequences.size() )
        {
            LoggerOperator( __FILE__, 0 )( "Error: ResourceAnimation \"%s\" refuses %u more steps: at most %u in all"
                , this->getName().c_str(), _count, MAX_SEQUENCE_COUNT );

            return false;
        }

        return true;
    }

    unsigned int ResourceAnimation::getSequenceCount() const
    {
        return static_cast<unsigned int>( m_sequences.size() );
    }

    float ResourceAnimation::getSequenceDelay( unsigned int _sequence ) const
    {
        return _sequence < m_sequences.size() ? m_sequences[_sequence].delay : 0.f;
    }

    unsigned int ResourceAnimation::getSequenceIndex( unsigned int _sequence ) const
    {
        return _sequence < m_sequences.size() ? m_sequences[_sequence].index : 0;
    }
}
