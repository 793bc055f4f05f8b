#pragma once

namespace Tovik
{
    // The registration functions that fill the engine module "Tovik", run by
    // ScriptEngine::init in this order while "Tovik" is the current module:
    // nodeWrap, helperWrap, soundWrap, entityWrap. Each holds its part of the
    // module as one ordered list, in the module's registration order; a
    // class is registered after all its bases and is complete (constructors,
    // then methods in binding order) before the next one is made.
    class ScriptWrapper
    {
    public:
        // The node kinds' embedding wrappers and pointer converters, each
        // wrapper before its converter, once per process: a second call
        // registers nothing.
        static void classWrapping();

        // classWrapping, then the value classes, the abstract node bases and
        // the node kinds' classes, then the engine functions.
        static void nodeWrap();
        // Random numbers, float mathematics, vector and colour components,
        // the time, accounts and settings, text.
        static void helperWrap();
        // The sound and music functions.
        static void soundWrap();
        // The entity's wrapper and converter, its class, then the two entity
        // functions.
        static void entityWrap();
    };
}
