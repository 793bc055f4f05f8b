#include "scene/Node.h"

#include "scene/Layer2D.h"
#include "scene/NodeFactoryInterface.h"
#include "scene/XmlAttributeValue.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlElementListenerMethod.h"
#include "script/ScriptEngine.h"

#include <algorithm>
#include <iterator>

// The node's life (compile, activation, update, destruction), its children
// and what it reads from XML; drawing and visibility are in NodeRender.cpp.

namespace Tovik
{
    Node::Node()
        : m_childCursors( nullptr )
        , m_enabled( true )
        , m_active( false )
        , m_hidden( false )
        , m_updatable( true )
        , m_visible( false )
        , m_invalidateColor( true )
        , m_parent( nullptr )
        , m_deathWatch( nullptr )
        , m_angleCallback( nullptr )
        , m_scaleCallback( nullptr )
        , m_debugRenderObject( nullptr )
        , m_layer( nullptr )
        , m_listener( nullptr )
        , m_moveCallback( nullptr )
        , m_colorEndCallback( nullptr )
        , m_debugImage( nullptr )
        , m_destroying( false )
    {
    }

    Node::~Node()
    {
        if( m_deathWatch != nullptr )
        {
            *m_deathWatch = true;
        }
        disarmEmbedding();

        // Neither side may keep a pointer to a node that is gone.
        if( m_parent != nullptr )
        {
            m_parent->removeChildren( this );
        }
        for( Node * child : m_children )
        {
            child->m_parent = nullptr;
        }
        m_children.clear();

        releaseDebugRenderObject_();

        dropCallback_( m_moveCallback );
        dropCallback_( m_colorEndCallback );
        dropCallback_( m_angleCallback );
        dropCallback_( m_scaleCallback );
    }

    bool Node::compile()
    {
        if( walkChildren_( []( Node * _child ) { _child->compile(); } ) == false )
        {
            return false;
        }
        if( isCompile() == true )
        {
            return true;
        }
        // As Resource::compile, but the hook may run scripts that destroy
        // this node: the flag is set only on a node that still exists.
        DeathWatch watch( this );
        const bool compiled = this->_compile();
        if( watch.dead() == true )
        {
            return false;
        }
        setCompile( compiled );
        return compiled;
    }

    void Node::release()
    {
        if( walkChildren_( []( Node * _child ) { _child->release(); } ) == false )
        {
            return;
        }
        // The children deactivated themselves as they were released.
        releaseSelf_();
    }

    void Node::releaseSelf_()
    {
        DeathWatch watch( this );
        deactivateSelf_();
        if( watch.dead() == true )
        {
            return;
        }
        Resource::release();
    }

    bool Node::_compile()
    {
        return true;
    }

    void Node::_release()
    {
    }

    Node * Node::getChildren( const std::string & _name, bool _recursive ) const
    {
        for( Node * child : m_children )
        {
            if( child->getName() == _name )
            {
                return child;
            }
            if( _recursive == true )
            {
                Node * found = child->getChildren( _name, true );
                if( found != nullptr )
                {
                    return found;
                }
            }
        }
        return nullptr;
    }

    void Node::_addChildren( Node * _node )
    {
        (void)_node;
    }

    void Node::_removeChildren( Node * _node )
    {
        (void)_node;
    }

    void Node::_destroy()
    {
    }

    void Node::update( float _timing )
    {
        if( m_enabled == false || m_active == false )
        {
            return;
        }
        // Scripts called from here may destroy this node or an ancestor.
        if( m_updatable == true )
        {
            DeathWatch watch( this );
            this->_update( _timing );
            if( watch.dead() == true )
            {
                return;
            }
        }
        walkChildren_( [_timing]( Node * _child ) { _child->update( _timing ); } );
    }

    void Node::loader( XmlElement * _element )
    {
        if( _element == nullptr )
        {
            return;
        }

        Allocator2D::loader( _element );

        if( _element->compareTitle( "Enable" ) == true )
        {
            readAttributeValue( _element, "Value", m_enabled );
        }
        else if( _element->compareTitle( "Node" ) == true )
        {
            std::string name;
            std::string type;
            readAttributeValue( _element, "Name", name );
            readAttributeValue( _element, "Type", type );

            // An unknown type makes nothing and pushes nothing: the nested
            // elements then reach this node as its own.
            NodeFactoryInterface * factory = Holder<NodeFactoryInterface>::get();
            Node * node = factory != nullptr ? factory->createNode( type ) : nullptr;
            if( node != nullptr )
            {
                node->setName( name );
                if( addChildren( node ) == true )
                {
                    _element->pushListener( makeXmlElementListener( node, &Node::loader ) );
                }
                else
                {
                    factory->releaseNode( node );
                }
            }
        }
        else if( _element->compareTitle( "Hide" ) == true )
        {
            readAttributeValue( _element, "Value", m_hidden );
        }
        else if( _element->compareTitle( "Color" ) == true )
        {
            // What the cast cannot read stays white.
            ColourValue color;
            if( readAttributeValue( _element, "Value", color ) == true )
            {
                setLocalColor( color );
            }
        }
    }

    PyObject * Node::_embedded()
    {
        ScriptEngine * engine = Holder<ScriptEngine>::get();
        if( engine == nullptr )
        {
            return nullptr;
        }
        return engine->wrap( getType(), this );
    }

    void Node::_setListener()
    {
        registerEvent( EVENT_MOVE_STOP, "onMoveStop", m_listener );
        registerEvent( EVENT_MOVE_END, "onMoveEnd", m_listener );
        registerEvent( EVENT_COLOR_END, "onColorEnd", m_listener );
        registerEvent( EVENT_COLOR_STOP, "onColorStop", m_listener );
    }

    void Node::_update( float _timing )
    {
        if( hasTimedChanges_() == false )
        {
            return;
        }
        updateTimedChanges_( _timing );
    }

    bool Node::addChildren( Node * _node )
    {
        return insertChildren_( _node, false );
    }

    bool Node::addChildrenFront( Node * _node )
    {
        return insertChildren_( _node, true );
    }

    namespace
    {
        bool s_isAncestorOrSelf( const Node * _ancestor, const Node * _node )
        {
            for( const Node * node = _node; node != nullptr; node = node->getParent() )
            {
                if( node == _ancestor )
                {
                    return true;
                }
            }
            return false;
        }
    }

    bool Node::insertChildren_( Node * _node, bool _front )
    {
        if( _node == nullptr )
        {
            return false;
        }
        // A child's parent pointer and the parent's list change together
        // (here, in detachChildren_ and in the destructor): the pointers
        // answer in a step what the lists answer in a walk, which made a
        // scene of many children cost their square to build.
        if( _node->m_parent == this )
        {
            LoggerOperator( __FILE__, 0 )( "Node \"%s\" type \"%s\" addChildren failed \"%s\" because type \"%s\" is already exist"
                , getName().c_str(), getType().c_str(), _node->getName().c_str(), _node->getType().c_str() );
            return false;
        }
        // A node inside its own subtree would make update, render and
        // destroy run forever.
        if( s_isAncestorOrSelf( _node, this ) == true )
        {
            LoggerOperator( __FILE__, 0 )( "Node \"%s\" type \"%s\" addChildren failed \"%s\" because it is an ancestor"
                , getName().c_str(), getType().c_str(), _node->getName().c_str() );
            return false;
        }

        if( _node->m_parent != nullptr )
        {
            _node->m_parent->removeChildren( _node );
        }

        _node->m_parent = this;
        _node->setLayer( m_layer );

        if( _front == true )
        {
            m_children.push_front( _node );
        }
        else
        {
            m_children.push_back( _node );
        }

        // Placed and tinted under a new parent now.
        _node->invalidateWorldMatrix();
        _node->invalidateColor();

        this->_addChildren( _node );
        return true;
    }

    void Node::removeChildren( Node * _node )
    {
        if( detachChildren_( _node ) == false )
        {
            return;
        }
        _node->invalidateWorldMatrix();
        _node->invalidateColor();
        invalidateBoundingBox();
    }

    bool Node::detachChildren_( Node * _node )
    {
        std::list<Node *>::iterator it = std::find( m_children.begin(), m_children.end(), _node );
        if( it == m_children.end() )
        {
            return false;
        }
        for( ChildCursor * cursor = m_childCursors; cursor != nullptr; cursor = cursor->outer )
        {
            if( cursor->next == it )
            {
                ++cursor->next;
            }
        }
        m_children.erase( it );
        _node->m_parent = nullptr;
        this->_removeChildren( _node );
        return true;
    }

    bool Node::isChildren( Node * _node, bool _recursive ) const
    {
        for( Node * child : m_children )
        {
            if( child == _node )
            {
                return true;
            }
        }
        if( _recursive == true )
        {
            for( Node * child : m_children )
            {
                if( child->isChildren( _node, true ) == true )
                {
                    return true;
                }
            }
        }
        return false;
    }

    const std::list<Node *> & Node::getChildrenList() const
    {
        return m_children;
    }

    Node * Node::getParent() const
    {
        return m_parent;
    }

    void Node::setParent( Node * _parent )
    {
        m_parent = _parent;
    }

    Layer2D * Node::getLayer() const
    {
        return m_layer;
    }

    void Node::setLayer( Layer2D * _layer )
    {
        m_layer = _layer;
        for( Node * child : m_children )
        {
            child->setLayer( _layer );
        }
    }

    bool Node::activate()
    {
        if( walkChildren_( []( Node * _child ) { _child->activate(); } ) == false )
        {
            return false;
        }
        if( m_active == true )
        {
            return true;
        }
        DeathWatch watch( this );
        if( isCompile() == false && this->compile() == false )
        {
            return false;
        }
        if( watch.dead() == true )
        {
            return false;
        }
        const bool active = this->_activate();
        if( watch.dead() == true )
        {
            return false;
        }
        m_active = active;
        if( m_active == true && m_parent != nullptr )
        {
            m_parent->invalidateBoundingBox();
        }
        return m_active;
    }

    void Node::deactivate()
    {
        if( walkChildren_( []( Node * _child ) { _child->deactivate(); } ) == false )
        {
            return;
        }
        deactivateSelf_();
    }

    void Node::deactivateSelf_()
    {
        if( m_active == true )
        {
            m_active = false;
            DeathWatch watch( this );
            this->_deactivate();
            if( watch.dead() == false && m_parent != nullptr )
            {
                m_parent->invalidateBoundingBox();
            }
        }
    }

    bool Node::isActivate() const
    {
        return m_active;
    }

    bool Node::recompile()
    {
        // Each step runs the children's hooks, whose scripts may destroy
        // this node: false, without touching it again.
        DeathWatch watch( this );
        bool wasActive = m_active;
        this->release();
        if( watch.dead() == true )
        {
            return false;
        }
        this->compile();
        if( watch.dead() == true || isCompile() == false )
        {
            return false;
        }
        if( wasActive == true )
        {
            activate();
        }
        return watch.dead() == false;
    }

    void Node::destroy()
    {
        // The release runs script callbacks (the node's own, its children's)
        // that may destroy this node again: the call that began goes on and
        // finishes the work.
        if( m_destroying == true )
        {
            return;
        }
        m_destroying = true;
        DeathWatch watch( this );

        // Nothing may keep pointing at a node that goes: it leaves its
        // parent and gives back what it holds before its subtree goes.
        if( m_parent != nullptr )
        {
            Node * parent = m_parent;
            parent->detachChildren_( this );
            parent->invalidateBoundingBox();
        }
        this->release();
        if( watch.dead() == true )
        {
            return;
        }
        destroyReleased_();
    }

    void Node::destroyReleased_()
    {
        m_destroying = true;
        DeathWatch watch( this );
        // The subtree was released as a whole; what a callback compiled or
        // activated since goes here, one node at a time, so that each node
        // is visited once however deep the tree.
        releaseSelf_();
        if( watch.dead() == true )
        {
            return;
        }

        // Each child leaves the list before it goes; one a callback adds
        // meanwhile goes too.
        while( m_children.empty() == false )
        {
            Node * child = m_children.front();
            detachChildren_( child );
            child->destroyReleased_();
            if( watch.dead() == true )
            {
                return;
            }
        }

        this->_destroy();

        // The script object points at nothing before anything of the node
        // goes: a listener's finalizer run by what follows gets an error
        // from it rather than a half-destroyed node.
        disarmEmbedding();

        NodeFactoryInterface * factory = Holder<NodeFactoryInterface>::get();
        if( factory != nullptr )
        {
            factory->releaseNode( this );
        }
        else
        {
            delete this;
        }
    }

    void Node::enable()
    {
        m_enabled = true;
        if( m_parent != nullptr )
        {
            m_parent->invalidateBoundingBox();
        }
    }

    void Node::disable()
    {
        m_enabled = false;
        if( m_parent != nullptr )
        {
            m_parent->invalidateBoundingBox();
        }
    }

    bool Node::isEnable() const
    {
        return m_enabled;
    }

    void Node::setUpdatable( bool _updatable )
    {
        m_updatable = _updatable;
        for( Node * child : m_children )
        {
            child->setUpdatable( _updatable );
        }
    }

    bool Node::updatable() const
    {
        return m_updatable;
    }

    bool Node::isUpdatable() const
    {
        return m_enabled == true && m_active == true;
    }

    bool Node::getUpdatable() const
    {
        for( const Node * node = this; node != nullptr; node = node->m_parent )
        {
            if( node->isUpdatable() == false )
            {
                return false;
            }
        }
        return true;
    }

    void Node::setListener( PyObject * _listener )
    {
        m_listener = _listener;
        this->_setListener();
    }

    PyObject * Node::getListener() const
    {
        return m_listener;
    }
}
