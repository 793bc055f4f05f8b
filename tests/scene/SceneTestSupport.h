#pragma once

// Test kinds and stand-ins for the services nodes reach through seams: a
// node kind that records its hooks, a node factory, the render camera's
// viewport and the image source.

#include "scene/Node.h"
#include "scene/NodeFactoryInterface.h"
#include "scene/NodeImageSourceInterface.h"
#include "scene/RenderViewportInterface.h"

#include "engine/RenderObject.h"
#include "engine/XmlEngine.h"
#include "foundation/Holder.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlElementListenerMethod.h"

#include <functional>
#include <string>
#include <vector>

namespace TovikTest
{
    // A node kind that writes "<name>.<hook>" into a shared journal.
    class RecordingNode
        : public Tovik::Node
    {
    public:
        RecordingNode( const std::string & _name, std::vector<std::string> * _journal )
            : m_journal( _journal )
        {
            setName( _name );
            setType( "RecordingNode" );
        }

        ~RecordingNode() override
        {
            if( m_alive != nullptr )
            {
                *m_alive = false;
            }
            note_( "delete" );
        }

        bool compileAnswer = true;
        bool activateAnswer = true;
        // Called from _update after the entry is written.
        std::function<void( RecordingNode * )> onUpdate;
        // Called from _compile, _release, _activate and _deactivate after the
        // entry is written, with the hook's name; it may delete the node.
        std::function<void( RecordingNode *, const std::string & )> onHook;

        Tovik::RenderObject * debugObject() const
        {
            return m_debugRenderObject;
        }

        int matrixRebuilds = 0;
        // Called each time the world matrix is flagged stale.
        std::function<void()> onInvalidateWorldMatrix;

    protected:
        bool _compile() override
        {
            note_( "_compile" );
            const bool answer = compileAnswer;
            hook_( "_compile" );
            return answer;
        }

        void _release() override
        {
            note_( "_release" );
            hook_( "_release" );
        }

        bool _activate() override
        {
            note_( "_activate" );
            Node::_activate();
            const bool answer = activateAnswer;
            hook_( "_activate" );
            return answer;
        }

        void _deactivate() override
        {
            note_( "_deactivate" );
            if( hook_( "_deactivate" ) == false )
            {
                return;
            }
            Node::_deactivate();
        }

        void _update( float _timing ) override
        {
            note_( "_update" );
            // The base's events and callbacks may destroy this node.
            bool alive = true;
            m_alive = &alive;
            Node::_update( _timing );
            if( alive == false )
            {
                return;
            }
            m_alive = nullptr;
            if( onUpdate )
            {
                // A copy: the call may delete this node and its member.
                std::function<void( RecordingNode * )> call = onUpdate;
                call( this );
            }
        }

        void _render( unsigned int _debugMask ) override
        {
            note_( "_render" );
            Node::_render( _debugMask );
        }

        void _updateMatrix( const mt::mat3f & _parent ) override
        {
            ++matrixRebuilds;
            Node::_updateMatrix( _parent );
        }

        void _invalidateWorldMatrix() override
        {
            if( onInvalidateWorldMatrix )
            {
                onInvalidateWorldMatrix();
            }
            Node::_invalidateWorldMatrix();
        }

        void _destroy() override
        {
            note_( "_destroy" );
        }

    private:
        // False when the call deleted this node.
        bool hook_( const char * _hook )
        {
            if( !onHook )
            {
                return true;
            }
            bool alive = true;
            bool * outer = m_alive;
            m_alive = &alive;
            // A copy: the call may delete this node and its member.
            std::function<void( RecordingNode *, const std::string & )> call = onHook;
            call( this, _hook );
            if( alive == false )
            {
                if( outer != nullptr )
                {
                    *outer = false;
                }
                return false;
            }
            m_alive = outer;
            return true;
        }

        void note_( const char * _hook )
        {
            if( m_journal != nullptr )
            {
                m_journal->push_back( getName() + "." + _hook );
            }
        }

        std::vector<std::string> * m_journal;
        bool * m_alive = nullptr;
    };

    // Makes plain nodes for the registered type names and counts what it
    // deletes.
    class FakeNodeFactory
        : public Tovik::NodeFactoryInterface
    {
    public:
        FakeNodeFactory()
        {
            Tovik::Holder<Tovik::NodeFactoryInterface>::set( this );
        }

        ~FakeNodeFactory()
        {
            Tovik::Holder<Tovik::NodeFactoryInterface>::clear();
        }

        Tovik::Node * createNode( const std::string & _type ) override
        {
            if( _type != "Node" && _type != "Sprite" )
            {
                return nullptr;
            }
            Tovik::Node * node = new RecordingNode( "", journal );
            node->setType( _type );
            return node;
        }

        void releaseNode( Tovik::Node * _node ) override
        {
            if( _node != nullptr )
            {
                released.push_back( _node->getName() );
            }
            delete _node;
        }

        std::vector<std::string> * journal = nullptr;
        std::vector<std::string> released;
    };

    class FixedViewport
        : public Tovik::RenderViewportInterface
    {
    public:
        explicit FixedViewport( const Tovik::Viewport & _viewport )
            : viewport( _viewport )
        {
            Tovik::Holder<Tovik::RenderViewportInterface>::set( this );
        }

        ~FixedViewport()
        {
            Tovik::Holder<Tovik::RenderViewportInterface>::clear();
        }

        const Tovik::Viewport & getRenderViewport() override
        {
            return viewport;
        }

        Tovik::Viewport viewport;
    };

    // Hands out one image resource by address only: nodes keep it in their
    // texture stages and never look inside.
    class CountingImageSource
        : public Tovik::NodeImageSourceInterface
    {
    public:
        CountingImageSource()
        {
            Tovik::Holder<Tovik::NodeImageSourceInterface>::set( this );
        }

        ~CountingImageSource()
        {
            Tovik::Holder<Tovik::NodeImageSourceInterface>::clear();
        }

        Tovik::ResourceImage * image() const
        {
            return reinterpret_cast<Tovik::ResourceImage *>( const_cast<int *>( &m_storage ) );
        }

        Tovik::ResourceImage * getImageResource( const std::string & _name ) override
        {
            names.push_back( _name );
            ++held;
            return image();
        }

        void releaseImageResource( Tovik::ResourceImage * _image ) override
        {
            if( _image == image() )
            {
                --held;
            }
        }

        int held = 0;
        std::vector<std::string> names;

    private:
        int m_storage = 0;
    };

    // Feeds the elements inside <Root> ... </Root> to the node's loader.
    inline bool loadNode( Tovik::Node & _node, const std::string & _body )
    {
        struct RootListener
            : XmlElementListener
        {
            explicit RootListener( Tovik::Node * _target )
                : target( _target )
            {
            }

            void parseXML( XmlElement * _element ) override
            {
                if( _element != nullptr && _element->compareTitle( "Root" ) )
                {
                    _element->pushListener( makeXmlElementListener( target, &Tovik::Node::loader ) );
                }
            }

            Tovik::Node * target;
        };

        Tovik::XmlEngine xml;
        return xml.parseXmlString( "<Root>" + _body + "</Root>", new RootListener( &_node ) );
    }
}
