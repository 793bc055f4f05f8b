/*
 * Passes a request for an arrow to the script engine held at that moment; without an engine the
 * result is null.
 */
#include "nodes/ArrowFactory.h"

#include "nodes/Arrow.h"

#include "foundation/Holder.h"
#include "script/ScriptEngine.h"

namespace Tovik
{
    ArrowInterface * ArrowFactory::createArrow( const std::string & _module )
    {
        ScriptEngine * scriptEngine = Holder<ScriptEngine>::get();
        if( scriptEngine == nullptr )
        {
            return nullptr;
        }

        return scriptEngine->createArrow( _module );
    }
}
