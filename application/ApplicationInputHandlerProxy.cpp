/*
 * Passes key, button and movement events straight to the Application given at construction and
 * returns its answers unchanged. The pointer is used without a check, so the application must
 * exist for as long as events can arrive.
 */
#include "application/ApplicationInputHandlerProxy.h"

#include "application/Application.h"

namespace Tovik
{
    ApplicationInputHandlerProxy::ApplicationInputHandlerProxy( Application * _application )
        : m_application( _application )
    {
    }

    bool ApplicationInputHandlerProxy::handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown )
    {
        return m_application->onKeyEvent( _key, _char, _isDown );
    }

    bool ApplicationInputHandlerProxy::handleMouseButtonEvent( unsigned int _button, bool _isDown )
    {
        return m_application->onMouseButtonEvent( static_cast<int>( _button ), _isDown );
    }

    bool ApplicationInputHandlerProxy::handleMouseMove( float _x, float _y, int _whell )
    {
        return m_application->onMouseMove( _x, _y, _whell );
    }
}
