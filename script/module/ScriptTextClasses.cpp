/*
 * Binds the text field class for scripts as one chain of name and member pairs, with no adapter
 * functions between a script's call and TextField.
 */
#include "script/module/ScriptTextClasses.h"

#include "script/module/ScriptKindClass.h"

#include "nodes/TextField.h"

namespace Tovik
{
    void ScriptTextClasses::wrapTextField( const char * _name )
    {
        // The strings are what game scripts call, so changing one breaks those scripts, while a
        // member renamed in C++ needs only its pointer changed here. The addresses are taken
        // without a cast, so a second overload of a listed member would make its entry ambiguous.
        ScriptKindClass<TextField, pyshim::bases<Node>>( _name )
            .def( "setText", &TextField::setText )
            .def( "setHeight", &TextField::setHeight )
            .def( "getText", &TextField::getText )
            .def( "getHeight", &TextField::getHeight )
            .def( "setColor", &TextField::setColor )
            .def( "getColor", &TextField::getColor )
            .def( "colorTo", &TextField::colorTo )
            .def( "alphaTo", &TextField::alphaTo )
            .def( "setAlpha", &TextField::setAlpha )
            .def( "setOutlineColor", &TextField::setOutlineColor )
            .def( "getOutlineColor", &TextField::getOutlineColor )
            .def( "getLength", &TextField::getLength )
            .def( "setMaxLen", &TextField::setMaxLen )
            .def( "getLineOffset", &TextField::getLineOffset )
            .def( "setLineOffset", &TextField::setLineOffset )
            .def( "setResource", &TextField::setResource )
            .def( "setOutlineResource", &TextField::setOutlineResource )
            .def( "getCenterAlign", &TextField::getCenterAlign )
            .def( "setCenterAlign", &TextField::setCenterAlign )
            .def( "getCharOffset", &TextField::getCharOffset )
            .def( "setCharOffset", &TextField::setCharOffset )
            .def( "setTextByKey", &TextField::setTextByKey );
    }
}
