#pragma once

#include "scene/RenderViewportInterface.h"

#include "application/InputHandler.h"
#include "foundation/Viewport.h"
#include "foundation/mt/vec2f.h"

#include <set>

namespace Tovik
{
    class Camera2D;
    class GlobalKeyHandler;
    class GlobalMouseHandler;

    // Drives the game flow of every frame. So far it holds the render
    // camera, against whose viewport visibility, picking, screen positions
    // and the layers' parallax are measured, and the sets of global input
    // handlers. Reached through Holder<Player>; while it has a camera it is
    // the render viewport of Holder<RenderViewportInterface>.
    class Player
        : public InputHandler
        , public RenderViewportInterface
    {
    public:
        Player();
        ~Player();

        Player( const Player & ) = delete;
        Player & operator = ( const Player & ) = delete;

    public:
        // Not owned here: whoever made the camera keeps it alive while it
        // is set.
        void setRenderCamera2D( Camera2D * _camera );
        Camera2D * getRenderCamera2D() const;
        // The camera's local position; nothing without a camera.
        void setCamera2DPosition( const mt::vec2f & _position );

        // The camera's viewport; an empty one without a camera.
        const Viewport & getRenderViewport() override;

    public:
        // Each adds a handler that is not there yet, and removes one that is.
        void regGlobalMouseEventable( GlobalMouseHandler * _handler );
        void unregGlobalMouseEventable( GlobalMouseHandler * _handler );
        void regGlobalKeyEventable( GlobalKeyHandler * _handler );
        void unregGlobalKeyEventable( GlobalKeyHandler * _handler );

        // Ordered by address.
        const std::set<GlobalMouseHandler *> & getGlobalMouseHandlers() const;
        const std::set<GlobalKeyHandler *> & getGlobalKeyHandlers() const;

    private:
        Camera2D * m_renderCamera;
        std::set<GlobalMouseHandler *> m_globalMouseHandlers;
        std::set<GlobalKeyHandler *> m_globalKeyHandlers;
        Viewport m_emptyViewport;
    };
}
