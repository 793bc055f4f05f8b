#pragma once

#include "scene/RenderViewportInterface.h"

#include "scene/InputHandler.h"
#include "foundation/Resolution.h"
#include "foundation/Viewport.h"
#include "foundation/mt/vec2f.h"

#include <set>

namespace Tovik
{
    class Camera2D;
    class GlobalKeyHandler;
    class GlobalMouseHandler;
    class MousePickerSystem;
    class Scene;
    class ScheduleManager;

    // Drives the game flow of every frame: it updates and renders the
    // current scene and routes the input the game's personality did not
    // take to the global handlers, the scene and the mouse picker. It holds
    // the render camera, against whose viewport visibility, picking, screen
    // positions and the layers' parallax are measured. Reached through
    // Holder<Player>; while it has a camera it is the render viewport of
    // Holder<RenderViewportInterface>.
    class Player final
        : public InputHandler
        , public RenderViewportInterface
    {
    public:
        Player();
        ~Player();

        Player( const Player & ) = delete;
        Player & operator = ( const Player & ) = delete;

    public:
        // Makes the render camera (through the scene manager's factory, sized
        // and centred on the content resolution, not activated), the mouse
        // picker (published in Holder<MousePickerSystem>) and the scheduler.
        // False when no camera can be made.
        bool init( const Resolution & _contentResolution );

        // One frame: the camera, the current scene, then the scheduler.
        void update( float _timing );
        void render( unsigned int _debugMask );

        // Null until a scene is played.
        Scene * getCurrentScene() const;
        ScheduleManager * getScheduleManager() const;

        // Global handlers first, then the current scene, then the picker;
        // the first that takes the event ends it.
        bool handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) override;
        // The current scene also gets the end of every button, taken or not.
        bool handleMouseButtonEvent( unsigned int _button, bool _isDown ) override;
        bool handleMouseMove( float _x, float _y, int _whell ) override;

        // Passed on to the current scene while it is active.
        void onFocus( bool _focus );
        void onMouseEnter();
        void onMouseLeave();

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
        Scene * activeScene_() const;

    private:
        Camera2D * m_renderCamera;
        // The camera init made, destroyed with the player.
        Camera2D * m_ownCamera;
        MousePickerSystem * m_mousePicker;
        ScheduleManager * m_scheduleManager;
        Scene * m_currentScene;
        std::set<GlobalMouseHandler *> m_globalMouseHandlers;
        std::set<GlobalKeyHandler *> m_globalKeyHandlers;
        Viewport m_emptyViewport;
    };
}
