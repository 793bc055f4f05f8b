#pragma once

#include "bindings/ScriptMethod.h"

#include "engine/SoundSulkCallback.h"

namespace Tovik
{
    // A script callable as the sound engine's blow callback. It holds one
    // reference of its own, which goes with it; once the interpreter has
    // been finalised there is nothing left to release.
    class ScriptMethod::PySoundSulkCallback final
        : public SoundSulkCallback
    {
    public:
        explicit PySoundSulkCallback( PyObject * _callable );
        ~PySoundSulkCallback() override;

        PySoundSulkCallback( const PySoundSulkCallback & ) = delete;
        PySoundSulkCallback & operator = ( const PySoundSulkCallback & ) = delete;

    public:
        // Calls the callable with the strength; its result is dropped and a
        // script error is printed and cleared.
        void blow( float _strength ) override;

        // The callback made last while it lives, or null: the one the sound
        // engine holds, since each new one replaces the one before there.
        static PySoundSulkCallback * getLatest();

    private:
        PyObject * m_callable;

        static PySoundSulkCallback * s_latest;
    };
}
