#pragma once

#include "scene/RenderViewportInterface.h"

#include "scene/InputHandler.h"
#include "foundation/Resolution.h"
#include "foundation/Viewport.h"
#include "mt/vec2f.h"

#include "pyshim/pyshim.h"

#include <set>
#include <string>

namespace Tovik
{
    class ArrowInterface;
    class Camera2D;
    class GlobalKeyHandler;
    class GlobalMouseHandler;
    class MousePickerSystem;
    class Scene;
    class ScheduleManager;
    struct RenderObject;

    // Drives the game flow of every frame: it carries out the scene changes
    // scripts ask for, updates and renders the current scene and the cursor,
    // and routes the input the game's personality did not take to the
    // global handlers, the scene and the mouse picker. It holds the render
    // camera, against whose viewport visibility, picking, screen positions
    // and the layers' parallax are measured. Reached through Holder<Player>;
    // while it has a camera it is the render viewport of
    // Holder<RenderViewportInterface>. The scenes and the cursor are the
    // game's.
    class Player final
        : public InputHandler
        , public RenderViewportInterface
    {
    public:
        Player();
        // Gives back the cursor's render object, deletes the scheduler, the
        // camera and the picker; a held scene-change callable is let go.
        ~Player();

        Player( const Player & ) = delete;
        Player & operator = ( const Player & ) = delete;

    public:
        // Takes the game's default arrow as the cursor, bounded by the
        // content resolution; makes the render camera (through the scene
        // manager's factory, sized and centred on the content resolution,
        // not activated), the mouse picker (published in
        // Holder<MousePickerSystem>), the scheduler and the cursor's render
        // object. False without a default arrow (with a log line) or a
        // camera.
        bool init( const Resolution & _contentResolution );
        // The same with the cursor given in place of the game's.
        bool init( const Resolution & _contentResolution, ArrowInterface * _arrow );

        // One frame: the picker against the cursor, the physics mouse joint,
        // a pending scene change, the camera, the current scene and the
        // cursor, then the scheduler. Milliseconds.
        void update( float _timing );
        // The current scene, then the cursor over it in screen coordinates.
        void render( unsigned int _debugMask );

        // Asks for a change to the scene of that name at the next update:
        // the current scene is deactivated and released there, and destroyed
        // when _destroyOld is set (the last request's flag counts). The
        // current scene's own name restarts it.
        void setCurrentScene( const std::string & _name, bool _destroyOld );
        // The same, destroying the scene left, and calls the callable once
        // with the new scene's script object (one reference held until
        // then; a callable of an earlier request is let go).
        void setCurrentSceneCb( const std::string & _name, PyObject * _callback );
        // Null until a scene is played, and while the game could not make
        // the scene last asked for.
        Scene * getCurrentScene() const;
        bool isChangeScenePending() const;

        // The previous cursor is deactivated, the new one activated.
        void setArrow( ArrowInterface * _arrow );
        ArrowInterface * getArrow() const;

        // A script may destroy the current scene or the cursor at any time,
        // from any callback: the node's destructor has the player stop
        // pointing at it (nothing else changes).
        void forgetScene( Scene * _scene );
        void forgetArrow( ArrowInterface * _arrow );

        // Global handlers first, then the current scene, then the picker;
        // the first that takes the event ends it.
        bool handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) override;
        // The current scene also gets the end of every button, taken or not.
        bool handleMouseButtonEvent( unsigned int _button, bool _isDown ) override;
        // Moves the cursor first, whoever takes the move.
        bool handleMouseMove( float _x, float _y, int _whell ) override;

        // The cursor, then the current scene while it is active.
        void onMouseEnter();
        void onMouseLeave();
        // Passed on to the current scene while it is active.
        void onFocus( bool _focus );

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
        // The scheduler's, refused with 0 while a scene change is pending:
        // whatever a script schedules then belongs to the scene it leaves,
        // whose entries the change ends. Milliseconds.
        unsigned int schedule( float _timing, PyObject * _callable );
        unsigned int timerSchedule( float _timing, PyObject * _callable );
        void scheduleRemove( unsigned int _id );
        void scheduleRemoveAll();
        void scheduleFreeze( unsigned int _id, bool _freeze );
        void scheduleSetUpdatable( bool _updatable );
        ScheduleManager * getScheduleManager() const;

    public:
        // Each adds a handler that is not there yet, and removes one that
        // is. A handler may come or go while the player offers it an event.
        void regGlobalMouseEventable( GlobalMouseHandler * _handler );
        void unregGlobalMouseEventable( GlobalMouseHandler * _handler );
        void regGlobalKeyEventable( GlobalKeyHandler * _handler );
        void unregGlobalKeyEventable( GlobalKeyHandler * _handler );

        // Ordered by address.
        const std::set<GlobalMouseHandler *> & getGlobalMouseHandlers() const;
        const std::set<GlobalKeyHandler *> & getGlobalKeyHandlers() const;

    private:
        Scene * activeScene_() const;
        // The requested change, as the requests stand while it runs.
        void changeScene_();
        // The scene of nextSceneName from the game becomes current: the
        // callable is told, then it is compiled and activated. False when
        // the game has none.
        bool enterNextScene_();
        // Leaves the current scene: deactivated, released and, when asked,
        // given back to the game to be destroyed; a scene that its own
        // scripts destroy meanwhile is not touched again.
        void leaveCurrentScene_();
        void dropCallback_();
        // Offers the event to a snapshot of the set, skipping handlers that
        // left it meanwhile, until one takes it.
        template<class H, class F>
        bool offerGlobal_( const std::set<H *> & _handlers, F _handle );

    private:
        Scene * m_currentScene;
        ArrowInterface * m_arrow;
        ScheduleManager * m_scheduleManager;
        Camera2D * m_renderCamera;
        // The camera init made, destroyed with the player.
        Camera2D * m_ownCamera;
        MousePickerSystem * m_mousePicker;

        bool m_changeScenePending;
        bool m_destroyOldScene;
        bool m_restartScene;

        std::set<GlobalMouseHandler *> m_globalMouseHandlers;
        std::set<GlobalKeyHandler *> m_globalKeyHandlers;

        // One reference of our own, from the request to the call.
        PyObject * m_changeSceneCallback;
        std::string m_nextSceneName;

        // Carries the cursor's view for the render engine.
        RenderObject * m_arrowRenderObject;
        Resolution m_contentResolution;

        Viewport m_emptyViewport;
    };
}
