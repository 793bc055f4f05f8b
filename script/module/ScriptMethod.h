#pragma once

namespace Tovik
{
    // The engine functions of the module, each bound under its name less
    // "s_" (ScriptWrapper::nodeWrap). Each works on the services current at
    // the call; a service that is not there makes it do nothing and answer
    // false, None or what it was given.
    class ScriptMethod
    {
    public:
        // Whether the key is held, by the input library's key code (the
        // DirectInput scan code: 0x01 Escape, 0x1C Enter, 0x39 Space, 0xC8
        // the up arrow, ...); false without an input system. A code the
        // input system has no key for answers false with its log line.
        static bool s_isKeyDown( int _key );
    };
}
