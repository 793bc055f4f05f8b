// The engine functions on the keyboard.

#include "bindings/ScriptMethod.h"

#include "engine/InputEngine.h"
#include "foundation/Holder.h"

namespace Tovik
{
    bool ScriptMethod::s_isKeyDown( int _key )
    {
        InputEngine * input = Holder<InputEngine>::get();
        return input != nullptr && input->isKeyDown( _key );
    }
}
