/*
 * Keeps a script callable referenced for as long as the sound engine's callback lives and hands it
 * each blow's strength, while a static pointer tracks the newest instance.
 */
#include "bindings/PySoundSulkCallback.h"

namespace Tovik
{
    ScriptMethod::PySoundSulkCallback * ScriptMethod::PySoundSulkCallback::s_latest = nullptr;

    ScriptMethod::PySoundSulkCallback::PySoundSulkCallback( PyObject * _callable )
        : m_callable( _callable )
    {
        pyshim::incref( m_callable );
        s_latest = this;
    }

    ScriptMethod::PySoundSulkCallback::~PySoundSulkCallback()
    {
        // An older callback may die after a newer one was made; the newer one's pointer must then
        // stay.
        if( s_latest == this )
        {
            s_latest = nullptr;
        }
        if( pyshim::is_initialized() == true )
        {
            pyshim::decref( m_callable );
        }
    }

    void ScriptMethod::PySoundSulkCallback::blow( float _strength )
    {
        pyshim::call( m_callable, "(f)", static_cast<double>( _strength ) );
    }

    ScriptMethod::PySoundSulkCallback * ScriptMethod::PySoundSulkCallback::getLatest()
    {
        return s_latest;
    }
}
