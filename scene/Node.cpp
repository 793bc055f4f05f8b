#include "scene/Node.h"

#include "scene/Layer2D.h"
#include "scene/NodeFactoryInterface.h"
#include "scene/NodeImageSourceInterface.h"
#include "scene/RenderViewportInterface.h"
#include "scene/Visitor.h"
#include "scene/XmlAttributeValue.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlElementListenerMethod.h"
#include "resources/ResourceImage.h"
#include "script/ScriptEngine.h"

#include <algorithm>
#include <iterator>

namespace Tovik
{
    namespace
    {
        // The debug mask bit that draws bounding box outlines.
        const unsigned int s_debugMaskBoundingBox = 4;
    }

    Node::Node()
        : m_visible( false )
        , m_layer( nullptr )
        , m_parent( nullptr )
        , m_listener( nullptr )
        , m_hidden( false )
        , m_active( false )
        , m_enabled( true )
        , m_updatable( true )
        , m_moveCallback( nullptr )
        , m_colorEndCallback( nullptr )
        , m_angleCallback( nullptr )
        , m_scaleCallback( nullptr )
        , m_invalidateColor( true )
        , m_debugRenderObject( nullptr )
        , m_debugImage( nullptr )
        , m_deathWatch( nullptr )
        , m_childCursors( nullptr )
    {
    }

    Node::~Node()
    {
        if( m_deathWatch != nullptr )
        {
            *m_deathWatch = true;
        }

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

    template<class F>
    bool Node::walkChildren_( F _visit )
    {
        DeathWatch watch( this );
        ChildCursor cursor;
        cursor.outer = m_childCursors;
        m_childCursors = &cursor;
        for( std::list<Node *>::iterator it = m_children.begin(); it != m_children.end(); it = cursor.next )
        {
            cursor.next = std::next( it );
            _visit( *it );
            if( watch.dead() == true )
            {
                return false;
            }
        }
        m_childCursors = cursor.outer;
        return true;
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
        DeathWatch watch( this );
        deactivate();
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

    bool Node::checkVisibility()
    {
        RenderViewportInterface * camera = Holder<RenderViewportInterface>::get();
        if( camera == nullptr )
        {
            m_visible = true;
            return m_visible;
        }
        m_visible = this->_checkVisibility( camera->getRenderViewport() );
        return m_visible;
    }

    bool Node::_checkVisibility( const Viewport & _viewport )
    {
        return _viewport.testBBox( getBoundingBox() );
    }

    void Node::invalidateWorldMatrix()
    {
        Allocator2D::invalidateWorldMatrix();
        for( Node * child : m_children )
        {
            child->invalidateWorldMatrix();
        }
    }

    void Node::_invalidateWorldMatrix()
    {
        Allocator2D::_invalidateWorldMatrix();
        BoundingBox::invalidateBoundingBox = true;
        if( m_parent != nullptr )
        {
            m_parent->invalidateBoundingBox();
        }
    }

    void Node::render( unsigned int _debugMask )
    {
        if( isRenderable() == false )
        {
            return;
        }
        if( this->checkVisibility() == false )
        {
            return;
        }
        this->_render( _debugMask );
        for( Node * child : m_children )
        {
            child->render( _debugMask );
        }
    }

    void Node::_render( unsigned int _debugMask )
    {
        if( ( _debugMask & s_debugMaskBoundingBox ) == 0 || m_debugRenderObject == nullptr )
        {
            return;
        }
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine == nullptr )
        {
            return;
        }
        const mt::box2f & box = getBoundingBox();
        const float corners[4][2] = {
            { box.minimum.x, box.minimum.y },
            { box.maximum.x, box.minimum.y },
            { box.maximum.x, box.maximum.y },
            { box.minimum.x, box.maximum.y } };
        for( int i = 0; i != 4; ++i )
        {
            m_debugRenderObject->vertices[i].pos[0] = corners[i][0];
            m_debugRenderObject->vertices[i].pos[1] = corners[i][1];
        }
        renderEngine->renderObject( m_debugRenderObject );
    }

    void Node::visit( Visitor * _visitor )
    {
        _visitor->visit_impl( this );
    }

    void Node::visitChildren( Visitor * _visitor )
    {
        for( Node * child : m_children )
        {
            child->visit( _visitor );
        }
    }

    const mt::mat3f & Node::getWorldMatrix()
    {
        if( m_parent == nullptr )
        {
            return getLocalMatrix();
        }
        if( isInvalidateWorldMatrix() == false )
        {
            return m_worldMatrix;
        }
        return updateWorldMatrix( m_parent->getWorldMatrix() );
    }

    const mt::vec2f & Node::getWorldDirection()
    {
        m_worldDirection = this->getWorldMatrix().v0.to_vec2f();
        return m_worldDirection;
    }

    mt::vec2f Node::getScreenPosition()
    {
        RenderViewportInterface * camera = Holder<RenderViewportInterface>::get();
        if( m_layer == nullptr || camera == nullptr )
        {
            return getWorldPosition();
        }
        return m_layer->calcScreenPosition( camera->getRenderViewport(), this );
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

    // A child's colour events may destroy it or any other node: the
    // walk survives that.
    void Node::colorTo( const ColourValue & _color, float _time )
    {
        walkChildren_( [_color, _time]( Node * _child ) { _child->colorTo( _color, _time ); } );
    }

    void Node::setAlpha( float _alpha )
    {
        for( Node * child : m_children )
        {
            child->setAlpha( _alpha );
        }
    }

    void Node::alphaTo( float _alpha, float _time )
    {
        walkChildren_( [_alpha, _time]( Node * _child ) { _child->alphaTo( _alpha, _time ); } );
    }

    void Node::colorToStop()
    {
        walkChildren_( []( Node * _child ) { _child->colorToStop(); } );
    }

    bool Node::_activate()
    {
        createDebugRenderObject_();
        return true;
    }

    void Node::_deactivate()
    {
        releaseDebugRenderObject_();
    }

    void Node::hide( bool _value )
    {
        m_hidden = _value;
        // The parent's box leaves out hidden children.
        if( m_parent != nullptr )
        {
            m_parent->invalidateBoundingBox();
        }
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

    Node::DeathWatch::DeathWatch( Node * _node )
        : m_node( _node )
        , m_previous( _node->m_deathWatch )
        , m_dead( false )
    {
        _node->m_deathWatch = &m_dead;
    }

    Node::DeathWatch::~DeathWatch()
    {
        if( m_dead == true )
        {
            if( m_previous != nullptr )
            {
                *m_previous = true;
            }
            return;
        }
        m_node->m_deathWatch = m_previous;
    }

    bool Node::DeathWatch::dead() const
    {
        return m_dead;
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
        updateTimedChanges_( _timing );
    }

    void Node::_updateBoundingBox( mt::box2f & _box )
    {
        mt::reset_box2f( _box, getWorldPosition() );
    }

    bool Node::addChildren( Node * _node )
    {
        return insertChildren_( _node, false );
    }

    bool Node::addChildrenFront( Node * _node )
    {
        return insertChildren_( _node, true );
    }

    bool Node::insertChildren_( Node * _node, bool _front )
    {
        if( _node == nullptr )
        {
            return false;
        }
        if( isChildren( _node, false ) == true )
        {
            LoggerOperator( __FILE__, 0 )( "Node \"%s\" type \"%s\" addChildren failed \"%s\" because type \"%s\" is already exist"
                , getName().c_str(), getType().c_str(), _node->getName().c_str(), _node->getType().c_str() );
            return false;
        }
        // A node inside its own subtree would make update, render and
        // destroy run forever.
        if( _node == this || _node->isChildren( this, true ) == true )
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
        std::list<Node *>::iterator it = std::find( m_children.begin(), m_children.end(), _node );
        if( it == m_children.end() )
        {
            return;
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
        _node->invalidateWorldMatrix();
        _node->invalidateColor();
        invalidateBoundingBox();
        this->_removeChildren( _node );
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
        // Nothing may keep pointing at a node that goes: it leaves its
        // parent and gives back what it holds before its subtree goes.
        if( m_parent != nullptr )
        {
            m_parent->removeChildren( this );
        }
        this->release();

        // Each child takes itself out of this list as it goes.
        while( m_children.empty() == false )
        {
            m_children.front()->destroy();
        }

        this->_destroy();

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

    bool Node::isHide() const
    {
        return m_hidden;
    }

    bool Node::isRenderable() const
    {
        return m_enabled == true && m_active == true && m_hidden == false;
    }

    bool Node::isVisible() const
    {
        return m_visible;
    }

    const mt::vec2f & Node::getWorldPosition()
    {
        m_worldPosition = this->getWorldMatrix().v2.to_vec2f();
        return m_worldPosition;
    }

    void Node::invalidateBoundingBox()
    {
        for( Node * node = this; node != nullptr; node = node->m_parent )
        {
            node->BoundingBox::invalidateBoundingBox = true;
        }
    }

    const mt::box2f & Node::getBoundingBox()
    {
        if( BoundingBox::invalidateBoundingBox == false )
        {
            return m_boundingBox;
        }
        this->_updateBoundingBox( m_boundingBox );
        for( Node * child : m_children )
        {
            if( child->isRenderable() == true )
            {
                mt::merge_box( m_boundingBox, child->getBoundingBox() );
            }
        }
        BoundingBox::invalidateBoundingBox = false;
        return m_boundingBox;
    }

    void Node::changeVisibility()
    {
        // checkVisibility tests afresh on every call; nothing is cached.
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

    void Node::createDebugRenderObject_()
    {
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine == nullptr || m_debugRenderObject != nullptr )
        {
            return;
        }
        m_debugRenderObject = renderEngine->createRenderObject();
        m_debugRenderObject->vertices.resize( 4 );

        RenderPass pass;
        pass.primitiveType = PT_LINESTRIP;
        pass.indices = { 0, 1, 2, 3, 0 };
        pass.color = ColourValue( 0.f, 1.f, 0.f, 1.f );

        NodeImageSourceInterface * images = Holder<NodeImageSourceInterface>::get();
        if( images != nullptr )
        {
            m_debugImage = images->getImageResource( "WhitePixel" );
        }
        pass.textureStages = 1;
        pass.textureStage[0].image = m_debugImage;

        m_debugRenderObject->passes.push_back( pass );
    }

    void Node::releaseDebugRenderObject_()
    {
        if( m_debugRenderObject != nullptr )
        {
            RenderEngine * renderEngine = Holder<RenderEngine>::get();
            if( renderEngine != nullptr )
            {
                renderEngine->releaseRenderObject( m_debugRenderObject );
            }
            m_debugRenderObject = nullptr;
        }
        if( m_debugImage != nullptr )
        {
            NodeImageSourceInterface * images = Holder<NodeImageSourceInterface>::get();
            if( images != nullptr )
            {
                images->releaseImageResource( m_debugImage );
            }
            m_debugImage = nullptr;
        }
    }
}
