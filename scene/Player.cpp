#include "scene/Player.h"

#include "scene/Camera2D.h"

#include "foundation/Holder.h"

namespace Tovik
{
    Player::Player()
        : m_renderCamera( nullptr )
    {
    }

    Player::~Player()
    {
        setRenderCamera2D( nullptr );
        m_globalMouseHandlers.clear();
        m_globalKeyHandlers.clear();
    }

    void Player::setRenderCamera2D( Camera2D * _camera )
    {
        m_renderCamera = _camera;
        if( m_renderCamera != nullptr )
        {
            Holder<RenderViewportInterface>::set( this );
        }
        else if( Holder<RenderViewportInterface>::get() == this )
        {
            // Without a render viewport every node counts as visible.
            Holder<RenderViewportInterface>::clear();
        }
    }

    Camera2D * Player::getRenderCamera2D() const
    {
        return m_renderCamera;
    }

    void Player::setCamera2DPosition( const mt::vec2f & _position )
    {
        if( m_renderCamera != nullptr )
        {
            m_renderCamera->setLocalPosition( _position );
        }
    }

    const Viewport & Player::getRenderViewport()
    {
        if( m_renderCamera == nullptr )
        {
            return m_emptyViewport;
        }
        return m_renderCamera->getViewport();
    }

    void Player::regGlobalMouseEventable( GlobalMouseHandler * _handler )
    {
        m_globalMouseHandlers.insert( _handler );
    }

    void Player::unregGlobalMouseEventable( GlobalMouseHandler * _handler )
    {
        m_globalMouseHandlers.erase( _handler );
    }

    void Player::regGlobalKeyEventable( GlobalKeyHandler * _handler )
    {
        m_globalKeyHandlers.insert( _handler );
    }

    void Player::unregGlobalKeyEventable( GlobalKeyHandler * _handler )
    {
        m_globalKeyHandlers.erase( _handler );
    }

    const std::set<GlobalMouseHandler *> & Player::getGlobalMouseHandlers() const
    {
        return m_globalMouseHandlers;
    }

    const std::set<GlobalKeyHandler *> & Player::getGlobalKeyHandlers() const
    {
        return m_globalKeyHandlers;
    }
}
