#pragma once

namespace Tovik
{
    // An in-game console: drawn every frame after the game and offered every
    // key before anything else sees it. The engine has none of its own; a
    // console is installed with Application::registerConsole.
    class ConsoleInterface
    {
    public:
        // Draws the console into the frame being rendered.
        virtual void render() = 0;

        // The key with its typed character; the answer is not used, the key
        // goes on to the game either way.
        virtual bool handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) = 0;

    protected:
        ~ConsoleInterface() = default;
    };
}
