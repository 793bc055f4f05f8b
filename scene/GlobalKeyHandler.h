#pragma once

namespace Tovik
{
    // The same as GlobalMouseHandler, for key events.
    class GlobalKeyHandler
    {
    public:
        virtual bool handleGlobalKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) = 0;

    protected:
        ~GlobalKeyHandler() = default;
    };
}
