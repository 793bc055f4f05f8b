#include "scene/Player.h"

#include "scene/Camera2D.h"
#include "scene/GlobalKeyHandler.h"
#include "scene/GlobalMouseHandler.h"
#include "scene/MousePickerSystem.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scene/ScheduleManager.h"

#include "foundation/Holder.h"

namespace Tovik
{
    Player::Player()
        : m_renderCamera( nullptr )
        , m_ownCamera( nullptr )
        , m_mousePicker( nullptr )
        , m_scheduleManager( nullptr )
        , m_currentScene( nullptr )
    {
    }

    Player::~Player()
    {
        delete m_scheduleManager;
        m_scheduleManager = nullptr;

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
            if( Holder<MousePickerSystem>::get() == m_mousePicker )
            {
                Holder<MousePickerSystem>::clear();
            }

            delete m_mousePicker;
            m_mousePicker = nullptr;
        }

        setRenderCamera2D( nullptr );
        m_globalMouseHandlers.clear();
        m_globalKeyHandlers.clear();
    }

    bool Player::init( const Resolution & _contentResolution )
    {
        SceneManager * sceneManager = Holder<SceneManager>::get();
        if( sceneManager == nullptr )
        {
            return false;
        }

        Node * node = sceneManager->createNode( "Camera2D" );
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
        camera->setLocalPosition( mt::vec2f( width * 0.5f, height * 0.5f ) );

        m_ownCamera = camera;
        setRenderCamera2D( camera );

        m_mousePicker = new MousePickerSystem();
        Holder<MousePickerSystem>::set( m_mousePicker );

        m_scheduleManager = new ScheduleManager();

        return true;
    }

    void Player::update( float _timing )
    {
        if( m_renderCamera != nullptr )
        {
            m_renderCamera->update( _timing );
        }

        if( m_currentScene != nullptr )
        {
            m_currentScene->update( _timing );
        }

        if( m_scheduleManager != nullptr )
        {
            m_scheduleManager->update( _timing );
        }
    }

    void Player::render( unsigned int _debugMask )
    {
        if( m_currentScene != nullptr )
        {
            m_currentScene->render( _debugMask );
        }
    }

    Scene * Player::getCurrentScene() const
    {
        return m_currentScene;
    }

    ScheduleManager * Player::getScheduleManager() const
    {
        return m_scheduleManager;
    }

    bool Player::handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown )
    {
        for( GlobalKeyHandler * handler : m_globalKeyHandlers )
        {
            if( handler->handleGlobalKeyEvent( _key, _char, _isDown ) == true )
            {
                return true;
            }
        }

        if( m_currentScene != nullptr && m_currentScene->handleKeyEvent( _key, _char, _isDown ) == true )
        {
            return true;
        }

        return m_mousePicker != nullptr && m_mousePicker->handleKeyEvent( nullptr, _key, _char, _isDown );
    }

    bool Player::handleMouseButtonEvent( unsigned int _button, bool _isDown )
    {
        bool handled = false;

        for( GlobalMouseHandler * handler : m_globalMouseHandlers )
        {
            if( handler->handleGlobalMouseButtonEvent( _button, _isDown ) == true )
            {
                handled = true;
                break;
            }
        }

        if( handled == false && m_currentScene != nullptr )
        {
            handled = m_currentScene->handleMouseButtonEvent( _button, _isDown );
        }

        if( handled == false && m_mousePicker != nullptr )
        {
            handled = m_mousePicker->handleMouseButtonEvent( nullptr, _button, _isDown );
        }

        if( m_currentScene != nullptr )
        {
            m_currentScene->handleMouseButtonEventEnd( _button, _isDown );
        }

        return handled;
    }

    bool Player::handleMouseMove( float _x, float _y, int _whell )
    {
        for( GlobalMouseHandler * handler : m_globalMouseHandlers )
        {
            if( handler->handleGlobalMouseMove( _x, _y, _whell ) == true )
            {
                return true;
            }
        }

        if( m_currentScene != nullptr && m_currentScene->handleMouseMove( _x, _y, _whell ) == true )
        {
            return true;
        }

        return m_mousePicker != nullptr && m_mousePicker->handleMouseMove( nullptr, _x, _y, _whell );
    }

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
        if( Scene * scene = activeScene_() )
        {
            scene->onMouseEnter();
        }
    }

    void Player::onMouseLeave()
    {
        if( Scene * scene = activeScene_() )
        {
            scene->onMouseLeave();
        }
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
