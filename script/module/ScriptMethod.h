#pragma once

#include "pyshim/pyshim.h"

namespace Tovik
{
    // The engine functions of the module, each bound under its name less
    // "s_" (ScriptWrapper::nodeWrap). Each works on the services current at
    // the call; a service that is not there makes it do nothing and answer
    // false or 0.
    class ScriptMethod
    {
    public:
        // The script callable that the sound engine calls with the strength
        // of each blow into the microphone.
        class PySoundSulkCallback;

    public:
        // Microphone blow detection: false when there is no microphone.
        static bool setBlow( bool _enable );
        static float getBlow();
        static void setEnoughBlow( float _threshold );
        // The callable, called with the blow's strength once a frame while
        // the player blows, replaces the one set before; None sets none.
        static void setBlowCallback( PyObject * _callback );
        // Takes back the callable set last, so that it does not outlive the
        // interpreter in the sound engine.
        static void releaseBlowCallback();
    };
}
