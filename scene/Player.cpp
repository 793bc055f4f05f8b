/*
 * Runs the current scene with its cursor, camera and scheduled script calls, one update at a time.
 * A scene change is only noted when asked for; update later carries it out by leaving the old
 * scene, getting the new one by name from Game, then compiling and activating it. Key, button and
 * move events go to the global handlers, then the scene, then the mouse picker with the arrow's
 * current hot spot, until one takes them. Scripts may destroy the scene during such calls, so the
 * current scene pointer is tested again after them, and forgetScene clears it.
 */
#include "scene/Player.h"

#include "engine/HeldRenderObject.h"

#include "scene/ArrowInterface.h"
#include "scene/Camera2D.h"
#include "scene/Game.h"
#include "scene/GlobalKeyHandler.h"
#include "scene/GlobalMouseHandler.h"
#include "scene/MousePickerSystem.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scene/ScheduleManager.h"

#include "engine/PhysicEngine2D.h"
#include "engine/RenderEngine.h"
#include "engine/RenderObject.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "script/ScriptEngine.h"

#include <vector>

namespace Tovik
{
    // Leaves the pointers null until init fills them. update, render and the input methods test
    // them, so they can be called before init or after it has failed.
    Player::Player()
        : m_currentScene( nullptr )
        , m_arrow( nullptr )
        , m_scheduleManager( nullptr )
        , m_renderCamera( nullptr )
        , m_ownCamera( nullptr )
        , m_mousePicker( nullptr )
        , m_changeScenePending( false )
        , m_destroyOldScene( false )
        , m_restartScene( false )
        , m_changeSceneCallback( nullptr )
        , m_arrowRenderObject( nullptr )
    {
    }

    Player::~Player()
    {
        releaseHeldRenderObject( m_arrowRenderObject );

        this->dropCallback_();

        delete m_scheduleManager;
        m_scheduleManager = nullptr;

        // The own camera stops being the render camera before it is destroyed, or
        // getRenderViewport would go on asking a dead camera.
        if( m_renderCamera == m_ownCamera )
        {
            setRenderCamera2D( nullptr );
        }

        if( m_ownCamera != nullptr )
        {
            m_ownCamera->destroy();
            m_ownCamera = nullptr;
        }

        if( m_mousePicker != nullptr )
        {
            // The holder is cleared only while it still names this picker, so a picker set there
            // since by someone else stays.
            if( Holder<MousePickerSystem>::get() == m_mousePicker )
            {
                Holder<MousePickerSystem>::clear();
            }

            delete m_mousePicker;
            m_mousePicker = nullptr;
        }

        // A camera set from outside is let go here but not destroyed; this also takes the player
        // out of the viewport holder.
        setRenderCamera2D( nullptr );
        m_globalMouseHandlers.clear();
        m_globalKeyHandlers.clear();
    }

    bool Player::init( const Resolution & _contentResolution )
    {
        Game * game = Holder<Game>::get();
        return this->init( _contentResolution, game != nullptr ? game->getDefaultArrow() : nullptr );
    }

    // Needs an arrow and a scene manager that can make the camera, and returns false without them.
    // A render engine is optional: without one there is no render object for the cursor. The arrow
    // is not owned, and the destructor does not delete it.
    bool Player::init( const Resolution & _contentResolution, ArrowInterface * _arrow )
    {
        ArrowInterface * arrow = _arrow;
        if( arrow == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Player::init default arrow not found" );
            return false;
        }

        arrow->setWindow( _contentResolution );

        SceneManager * sceneManager = Holder<SceneManager>::get();
        Node * node = sceneManager != nullptr ? sceneManager->createNode( "Camera2D" ) : nullptr;
        Camera2D * camera = dynamic_cast<Camera2D *>( node );
        if( camera == nullptr )
        {
            if( node != nullptr )
            {
                node->destroy();
            }

            return false;
        }

        const float width = static_cast<float>( _contentResolution.getWidth() );
        const float height = static_cast<float>( _contentResolution.getHeight() );
        camera->setViewportSize( mt::vec2f( width, height ) );
        // Half the content size puts the beginning of the viewport at (0, 0): for 1024 by 768 the
        // camera stands at (512, 384).
        camera->setLocalPosition( mt::vec2f( width * 0.5f, height * 0.5f ) );
        m_contentResolution = _contentResolution;

        m_ownCamera = camera;
        setRenderCamera2D( camera );

        m_mousePicker = new MousePickerSystem();
        Holder<MousePickerSystem>::set( m_mousePicker );

        this->setArrow( arrow );

        m_scheduleManager = new ScheduleManager();

        if( RenderEngine * renderEngine = Holder<RenderEngine>::get() )
        {
            m_arrowRenderObject = renderEngine->createRenderObject();
        }

        return true;
    }

    // The order matters: picking and the mouse joint come first, then a pending change is carried
    // out, so that the camera, scene and cursor steps below already work for the new scene.
    // Scheduled calls run last.
    void Player::update( float _timing )
    {
        HotSpot * cursor = m_arrow != nullptr ? m_arrow->getCurrentHotSpot() : nullptr;
        if( m_mousePicker != nullptr )
        {
            m_mousePicker->update( cursor );
        }

        PhysicEngine2D * physicEngine = Holder<PhysicEngine2D>::get();
        if( physicEngine != nullptr && m_arrow != nullptr )
        {
            // The cursor lives on the screen; the joint in the world.
            mt::vec2f position = m_arrow->getArrowNode()->getLocalPosition();
            if( m_renderCamera != nullptr )
            {
                // With the cursor at (100, 50) and a viewport beginning at (200, 0) the joint gets
                // (300, 50).
                position += m_renderCamera->getViewport().begin;
            }
            physicEngine->onMouseMove( position );
        }

        if( m_changeScenePending == true )
        {
            this->changeScene_();
        }

        if( m_renderCamera != nullptr )
        {
            m_renderCamera->update( _timing );
        }

        if( m_currentScene != nullptr )
        {
            m_currentScene->update( _timing );
        }

        if( m_arrow != nullptr )
        {
            m_arrow->getArrowNode()->update( _timing );
        }

        if( m_scheduleManager != nullptr )
        {
            m_scheduleManager->update( _timing );
        }
    }

    // Goes one of two ways. A restart empties the schedule completely and leaves the camera
    // active; an ordinary change keeps the camera deactivated while the scenes are exchanged.
    void Player::changeScene_()
    {
        // The flags are cleared before the old scene's scripts run, and the
        // name and the destroy flag are read after them: a change those
        // scripts ask for is carried out at the next update.
        if( m_restartScene == true )
        {
            // The ended entries go at once, before the scene they belong to.
            if( m_scheduleManager != nullptr )
            {
                m_scheduleManager->removeAll();
                // While the flags are still set schedule returns 0, so script code run by this
                // update cannot add entries for the scene about to end.
                m_scheduleManager->update( 0.f );
            }

            m_restartScene = false;
            m_changeScenePending = false;

            if( m_currentScene != nullptr )
            {
                this->leaveCurrentScene_();
            }
            this->enterNextScene_();

            return;
        }

        if( m_scheduleManager != nullptr )
        {
            m_scheduleManager->removeAll();
        }

        if( m_renderCamera != nullptr )
        {
            m_renderCamera->deactivate();
        }

        // From here on schedule accepts entries again, so those made by the scripts of leaving and
        // entering are not caught by the removeAll above.
        m_changeScenePending = false;

        if( m_currentScene != nullptr )
        {
            this->leaveCurrentScene_();
        }
        this->enterNextScene_();

        // Also after a scene the game could not make: the next one needs it.
        if( m_renderCamera != nullptr )
        {
            m_renderCamera->activate();
        }
    }

    void Player::leaveCurrentScene_()
    {
        // "onDeactivate" may destroy the scene: its destructor then clears
        // the current scene (forgetScene), and it is not touched again.
        Scene * scene = m_currentScene;
        // Copied now, because the scene may be gone by the time destroyScene needs the name.
        const std::string name = scene->getName();
        scene->deactivate();
        if( m_currentScene == scene )
        {
            scene->release();
        }
        // Tested after release as well, so a scene that goes during either call counts as
        // destroyed and destroyScene is skipped.
        const bool destroyed = m_currentScene != scene;

        // Cleared before destroyScene, so script code run by the destruction finds no current
        // scene.
        m_currentScene = nullptr;
        if( m_destroyOldScene == true )
        {
            // Its hot spots are about to go: the next picker update must not
            // tell them they were left.
            if( m_mousePicker != nullptr )
            {
                m_mousePicker->reset();
            }

            Game * game = Holder<Game>::get();
            if( game != nullptr && destroyed == false )
            {
                game->destroyScene( name );
            }
        }
    }

    // Gets the next scene by name and brings it up in a fixed order: callable, compile, activate.
    // True means the scene was found, even if a script has destroyed it since; changeScene_ does
    // not look at the result.
    bool Player::enterNextScene_()
    {
        Game * game = Holder<Game>::get();
        Scene * scene = game != nullptr ? game->getScene( m_nextSceneName ) : nullptr;
        // Set before any script runs, so that forgetScene can recognise the scene and clear it if
        // one of them destroys it.
        m_currentScene = scene;
        if( scene == nullptr )
        {
            // The game has logged it; the callable was for this change.
            this->dropCallback_();
            return false;
        }

        if( m_changeSceneCallback != nullptr )
        {
            // Taken out first: the callable may ask for another change.
            PyObject * callback = m_changeSceneCallback;
            m_changeSceneCallback = nullptr;
            ScriptEngine * scriptEngine = Holder<ScriptEngine>::get();
            PyObject * embedding = scene->getEmbedding();
            // The callable gets the scene before it is compiled. Without a script engine or an
            // embedding it is released uncalled.
            if( scriptEngine != nullptr && embedding != nullptr )
            {
                scriptEngine->callFunction( callback, "(O)", embedding );
            }
            if( embedding != nullptr )
            {
                pyshim::decref( embedding );
            }
            pyshim::decref( callback );
        }

        // The callable, "onLoader" and "onActivate" may destroy the scene,
        // which then is no longer current.
        if( m_currentScene != nullptr )
        {
            m_currentScene->compile();
        }
        if( m_currentScene != nullptr )
        {
            m_currentScene->activate();
        }

        return true;
    }

    void Player::dropCallback_()
    {
        if( m_changeSceneCallback != nullptr )
        {
            PyObject * callback = m_changeSceneCallback;
            m_changeSceneCallback = nullptr;
            pyshim::decref( callback );
        }
    }

    void Player::render( unsigned int _debugMask )
    {
        if( m_currentScene != nullptr )
        {
            m_currentScene->render( _debugMask );
        }

        if( m_arrow == nullptr )
        {
            return;
        }

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine != nullptr )
        {
            renderEngine->setRenderArea( mt::vec4f( 0.f, 0.f, 0.f, 0.f ) );
            renderEngine->beginLayer2D();
            renderEngine->setRenderTarget( "Window", true );
        }

        // The cursor lives in screen coordinates: the camera looks at the
        // whole content for it, its viewport beginning at (0, 0), so the
        // cursor is drawn where it points whatever the content resolution.
        mt::vec2f saved( 0.f, 0.f );
        if( m_renderCamera != nullptr )
        {
            saved = m_renderCamera->getLocalPosition();
            m_renderCamera->setLocalPosition( m_renderCamera->getViewportSize() * 0.5f );
            if( renderEngine != nullptr && m_arrowRenderObject != nullptr )
            {
                // Submitted ahead of the arrow node, so the changed view matrix reaches the engine
                // before the cursor is drawn.
                m_arrowRenderObject->setViewTransform = true;
                m_arrowRenderObject->viewTransform = m_renderCamera->getViewMatrix();
                renderEngine->renderObject( m_arrowRenderObject );
            }
        }

        m_arrow->getArrowNode()->render( _debugMask );

        if( renderEngine != nullptr )
        {
            renderEngine->endLayer2D();
        }

        if( m_renderCamera != nullptr )
        {
            // Put back, or the next update and the mouse joint would work with the cursor's camera
            // position instead of the scene's.
            m_renderCamera->setLocalPosition( saved );
        }
    }

    // Only notes the request, so a script can call it from inside the current scene; changeScene_
    // acts on it during update. Of several calls before then, the last name and destroy flag
    // count. The current scene's own name makes it a restart: with "Menu" current, asking for
    // "Menu" sets m_restartScene as well.
    void Player::setCurrentScene( const std::string & _name, bool _destroyOld )
    {
        m_nextSceneName = _name;
        if( m_currentScene != nullptr && m_currentScene->getName() == _name )
        {
            m_restartScene = true;
        }
        m_changeScenePending = true;
        m_destroyOldScene = _destroyOld;
    }

    // The old scene is always destroyed this way. The new callable is taken before the waiting one
    // is dropped, since they may be the same object; the dropped one is not called.
    void Player::setCurrentSceneCb( const std::string & _name, PyObject * _callback )
    {
        if( _callback != nullptr )
        {
            pyshim::incref( _callback );
        }
        this->dropCallback_();
        m_changeSceneCallback = _callback;

        this->setCurrentScene( _name, true );
    }

    Scene * Player::getCurrentScene() const
    {
        return m_currentScene;
    }

    // Turns false before the old scene is left, so scripts run by leaving and entering see false
    // unless one of them has asked for another change.
    bool Player::isChangeScenePending() const
    {
        return m_changeScenePending;
    }

    // The old arrow is deactivated, not deleted, and null takes the cursor away.
    void Player::setArrow( ArrowInterface * _arrow )
    {
        if( m_arrow != nullptr )
        {
            m_arrow->getArrowNode()->deactivate();
        }

        m_arrow = _arrow;

        if( m_arrow != nullptr )
        {
            m_arrow->getArrowNode()->activate();
        }
    }

    ArrowInterface * Player::getArrow() const
    {
        return m_arrow;
    }

    // Compares the address and calls nothing on the scene, so it can be used while the scene is
    // being destroyed. A scene that is not current changes nothing.
    void Player::forgetScene( Scene * _scene )
    {
        if( _scene != nullptr && m_currentScene == _scene )
        {
            m_currentScene = nullptr;
        }
    }

    void Player::forgetArrow( ArrowInterface * _arrow )
    {
        if( _arrow != nullptr && m_arrow == _arrow )
        {
            m_arrow = nullptr;
        }
    }

    // Offers an event until one handler returns true. _handlers must be the live member set, not a
    // copy: the count test on it keeps a handler removed meanwhile from being called. One added
    // meanwhile waits for the next event. The order is that of the pointers in the set, not of
    // registration.
    template<class H, class F>
    bool Player::offerGlobal_( const std::set<H *> & _handlers, F _handle )
    {
        // A handler may switch its global events off, or be destroyed with
        // its scene, while it is offered the event.
        const std::vector<H *> snapshot( _handlers.begin(), _handlers.end() );
        for( H * handler : snapshot )
        {
            if( _handlers.count( handler ) != 0 && _handle( handler ) == true )
            {
                return true;
            }
        }

        return false;
    }

    bool Player::handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown )
    {
        if( this->offerGlobal_( m_globalKeyHandlers, [&]( GlobalKeyHandler * _handler ) {
                return _handler->handleGlobalKeyEvent( _key, _char, _isDown );
            } ) == true )
        {
            return true;
        }

        if( m_currentScene != nullptr && m_currentScene->handleKeyEvent( _key, _char, _isDown ) == true )
        {
            return true;
        }

        HotSpot * cursor = m_arrow != nullptr ? m_arrow->getCurrentHotSpot() : nullptr;
        return m_mousePicker != nullptr && m_mousePicker->handleKeyEvent( cursor, _key, _char, _isDown );
    }

    bool Player::handleMouseButtonEvent( unsigned int _button, bool _isDown )
    {
        bool handled = this->offerGlobal_( m_globalMouseHandlers, [&]( GlobalMouseHandler * _handler ) {
            return _handler->handleGlobalMouseButtonEvent( _button, _isDown );
        } );

        if( handled == false && m_currentScene != nullptr )
        {
            handled = m_currentScene->handleMouseButtonEvent( _button, _isDown );
        }

        if( handled == false && m_mousePicker != nullptr )
        {
            HotSpot * cursor = m_arrow != nullptr ? m_arrow->getCurrentHotSpot() : nullptr;
            handled = m_mousePicker->handleMouseButtonEvent( cursor, _button, _isDown );
        }

        // Runs whether or not the event was handled, which is why this method has no early return.
        // The pointer is tested again because a handler may have destroyed the scene.
        if( m_currentScene != nullptr )
        {
            m_currentScene->handleMouseButtonEventEnd( _button, _isDown );
        }

        return handled;
    }

    bool Player::handleMouseMove( float _x, float _y, int _whell )
    {
        if( m_arrow != nullptr )
        {
            // The arrow follows the mouse even when a handler takes the event, and it moves before
            // its hot spot is asked for below.
            m_arrow->onMouseMove( _x, _y );
        }

        if( this->offerGlobal_( m_globalMouseHandlers, [&]( GlobalMouseHandler * _handler ) {
                return _handler->handleGlobalMouseMove( _x, _y, _whell );
            } ) == true )
        {
            return true;
        }

        if( m_currentScene != nullptr && m_currentScene->handleMouseMove( _x, _y, _whell ) == true )
        {
            return true;
        }

        HotSpot * cursor = m_arrow != nullptr ? m_arrow->getCurrentHotSpot() : nullptr;
        return m_mousePicker != nullptr && m_mousePicker->handleMouseMove( cursor, _x, _y, _whell );
    }

    // A scene is already current during its callable and compile, before it is activated. Focus,
    // enter and leave events are held back from it then, and are not sent later.
    Scene * Player::activeScene_() const
    {
        if( m_currentScene == nullptr || m_currentScene->isActivate() == false )
        {
            return nullptr;
        }

        return m_currentScene;
    }

    void Player::onFocus( bool _focus )
    {
        if( Scene * scene = activeScene_() )
        {
            scene->onFocus( _focus );
        }
    }

    void Player::onMouseEnter()
    {
        if( m_arrow != nullptr )
        {
            m_arrow->onMouseEnter();
        }

        if( Scene * scene = activeScene_() )
        {
            scene->onMouseEnter();
        }
    }

    void Player::onMouseLeave()
    {
        if( m_arrow != nullptr )
        {
            m_arrow->onMouseLeave();
        }

        if( Scene * scene = activeScene_() )
        {
            scene->onMouseLeave();
        }
    }

    // Does not own the camera and neither activates nor deactivates it. With a camera the player
    // becomes the global render viewport; without one it steps back, but only if the holder still
    // names it.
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
            // A member, not a temporary, so the returned reference stays valid as long as the
            // player does.
            return m_emptyViewport;
        }
        return m_renderCamera->getViewport();
    }

    // Returns 0, without asking the manager, when there is none or a scene change is waiting:
    // changeScene_ would remove the new entry with the others.
    unsigned int Player::schedule( float _timing, PyObject * _callable )
    {
        if( m_changeScenePending == true || m_restartScene == true || m_scheduleManager == nullptr )
        {
            return 0;
        }

        return m_scheduleManager->schedule( _timing, _callable );
    }

    unsigned int Player::timerSchedule( float _timing, PyObject * _callable )
    {
        if( m_changeScenePending == true || m_restartScene == true || m_scheduleManager == nullptr )
        {
            return 0;
        }

        return m_scheduleManager->timerSchedule( _timing, _callable );
    }

    void Player::scheduleRemove( unsigned int _id )
    {
        if( m_scheduleManager != nullptr )
        {
            m_scheduleManager->remove( _id );
        }
    }

    void Player::scheduleRemoveAll()
    {
        if( m_scheduleManager != nullptr )
        {
            m_scheduleManager->removeAll();
        }
    }

    void Player::scheduleFreeze( unsigned int _id, bool _freeze )
    {
        if( m_scheduleManager != nullptr )
        {
            m_scheduleManager->freeze( _id, _freeze );
        }
    }

    void Player::scheduleSetUpdatable( bool _updatable )
    {
        if( m_scheduleManager != nullptr )
        {
            m_scheduleManager->setUpdatable( _updatable );
        }
    }

    ScheduleManager * Player::getScheduleManager() const
    {
        return m_scheduleManager;
    }

    // The set holds bare pointers and owns none: a handler has to unregister before it is
    // destroyed, or offerGlobal_ would call a dead object. Registering twice leaves one entry,
    // which one removal takes out.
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

    // May be called from inside a handler: offerGlobal_ walks a copy, so erasing here does not
    // disturb it.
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
