/*
 * Draws a subtree from the top down: a node that is not renderable or fails the camera test ends
 * the walk for everything below it. The test uses the bounding box, the box uses world positions,
 * and those come from matrices built up through the parents. Matrix and box are both kept until
 * marked stale, so a move or a change of visibility must invalidate them before the next read.
 * Colour calls keep nothing here and only go on to the children. The debug outline exists between
 * _activate and _deactivate.
 */
#include "scene/Node.h"

#include "engine/HeldRenderObject.h"

#include "scene/Layer2D.h"
#include "scene/NodeImageSourceInterface.h"
#include "scene/RenderViewportInterface.h"
#include "scene/Visitor.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "resources/ResourceImage.h"

// The node's drawing: visibility against the camera, world matrix and
// bounding box, colour changes passed on to the children, and the debug
// outline of its box.

namespace Tovik
{
    namespace
    {
        // The debug mask bit that draws bounding box outlines.
        const unsigned int s_debugMaskBoundingBox = 4;
    }

    // The result is also stored for isVisible, which therefore reports the last test and not the
    // present state. With no camera set, every node counts as visible.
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

    // A child's world matrix is built from its parent's, so the whole subtree is marked, whatever
    // state each child was in.
    void Node::invalidateWorldMatrix()
    {
        Allocator2D::invalidateWorldMatrix();
        for( Node * child : m_children )
        {
            child->invalidateWorldMatrix();
        }
    }

    void Node::render( unsigned int _debugMask )
    {
        if( isRenderable() == false )
        {
            return;
        }
        // Skipping the children too is right only because getBoundingBox merges the box of each
        // renderable child into this one.
        if( this->checkVisibility() == false )
        {
            return;
        }
        this->_render( _debugMask );
        // A plain loop, unlike the walks below: the child list must not change while children
        // render.
        for( Node * child : m_children )
        {
            child->render( _debugMask );
        }
    }

    void Node::_render( unsigned int _debugMask )
    {
        // The mask is tested by bit: 6 has bit 4 set and draws the outline, 3 does not.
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
        // The corners run round the box in order, because the indices 0, 1, 2, 3, 0 join them as a
        // closed strip.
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
        walkChildren_( [_visitor]( Node * _child ) { _child->visit( _visitor ); } );
    }

    void Node::visitChildrenToRender_( Visitor * _visitor )
    {
        walkChildren_( [_visitor]( Node * _child ) { _child->visit( _visitor ); }
            , []( const Node * _child, unsigned int _step ) { _child->_prefetchRender( _step ); } );
    }

    void Node::_prefetchRender( unsigned int _step ) const
    {
        (void)_step;
    }

    const mt::mat3f & Node::getWorldMatrix()
    {
        if( m_parent == nullptr )
        {
            return getLocalMatrix();
        }
        // The stored matrix serves until it is invalidated; otherwise the call climbs the parents
        // up to the root or to the first one still valid.
        if( isInvalidateWorldMatrix() == false )
        {
            return m_worldMatrix;
        }
        return updateWorldMatrix( m_parent->getWorldMatrix() );
    }

    const mt::vec2f & Node::getWorldDirection()
    {
        // The matrix's first row is taken as it stands, without normalising. The returned
        // reference is to a member that the next call overwrites.
        m_worldDirection = this->getWorldMatrix().v0.to_vec2f();
        return m_worldDirection;
    }

    mt::vec2f Node::getScreenPosition()
    {
        RenderViewportInterface * camera = Holder<RenderViewportInterface>::get();
        // Without a layer or a camera there is nothing to project with, so the world position is
        // returned unchanged.
        if( m_layer == nullptr || camera == nullptr )
        {
            return getWorldPosition();
        }
        return m_layer->calcScreenPosition( camera->getRenderViewport(), this );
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
        // The outline is optional: activation succeeds even when no render engine is there to make
        // it.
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

    // The starting box is just the node's own position, so a node at (10, 20) with a child box
    // from (0, 0) to (5, 5) ends with (0, 0) to (10, 20).
    void Node::_updateBoundingBox( mt::box2f & _box )
    {
        mt::reset_box2f( _box, getWorldPosition() );
    }

    bool Node::isHide() const
    {
        return m_hidden;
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

    const mt::box2f & Node::getBoundingBox()
    {
        // The qualifier picks the base's flag, as the node also has a method of this name.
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
        // Cleared only after the children are merged; from then on the stored box is returned
        // until it is invalidated again.
        BoundingBox::invalidateBoundingBox = false;
        return m_boundingBox;
    }

    void Node::changeVisibility()
    {
        // checkVisibility tests afresh on every call; nothing is cached.
    }

    void Node::createDebugRenderObject_()
    {
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        // An outline already made is kept, so a repeated call takes no second image reference.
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
        // The stage is declared even when no image was found; its image is then null.
        pass.textureStages = 1;
        pass.textureStage[0].image = m_debugImage;

        // The pass is copied in, so it has to be complete by this point.
        m_debugRenderObject->passes.push_back( pass );
    }

    void Node::releaseDebugRenderObject_()
    {
        // The render object goes first, since its pass still points to the image given back below.
        releaseHeldRenderObject( m_debugRenderObject );
        if( m_debugImage != nullptr )
        {
            NodeImageSourceInterface * images = Holder<NodeImageSourceInterface>::get();
            if( images != nullptr )
            {
                images->releaseImageResource( m_debugImage );
            }
            // Clearing the pointer keeps a second call from giving the same reference back twice.
            m_debugImage = nullptr;
        }
    }
}
