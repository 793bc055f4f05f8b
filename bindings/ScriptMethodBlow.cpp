#include "bindings/ScriptMethod.h"
#include "bindings/PySoundSulkCallback.h"

#include "engine/SoundEngine.h"
#include "foundation/Holder.h"

namespace Tovik
{
    bool ScriptMethod::setBlow( bool _enable )
    {
        SoundEngine * sound = Holder<SoundEngine>::get();
        return sound != nullptr ? sound->setBlow( _enable ) : false;
    }

    float ScriptMethod::getBlow()
    {
        SoundEngine * sound = Holder<SoundEngine>::get();
        return sound != nullptr ? sound->getBlow() : 0.f;
    }

    void ScriptMethod::setEnoughBlow( float _threshold )
    {
        if( SoundEngine * sound = Holder<SoundEngine>::get() )
        {
            sound->setEnoughBlow( _threshold );
        }
    }

    void ScriptMethod::setBlowCallback( PyObject * _callback )
    {
        SoundEngine * sound = Holder<SoundEngine>::get();
        if( sound == nullptr )
        {
            return;
        }
        // None would be called, and refused, with every blow: it clears the
        // callback instead.
        if( _callback == nullptr || _callback == Py_None )
        {
            sound->setSulkCallback( nullptr );
            return;
        }
        // The engine owns the new callback and deletes the one set before,
        // which lets its callable go.
        sound->setSulkCallback( new PySoundSulkCallback( _callback ) );
    }

    void ScriptMethod::releaseBlowCallback()
    {
        SoundEngine * sound = Holder<SoundEngine>::get();
        if( sound != nullptr && PySoundSulkCallback::getLatest() != nullptr )
        {
            sound->setSulkCallback( nullptr );
        }
    }
}
