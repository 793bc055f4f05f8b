#pragma once

namespace Tovik
{
    // The board-game opponents of the engine module: "ReversiAI",
    // "CornersAI" and "C4AI". Each is made without arguments, and its script
    // object owns its opponent, which goes with the object.
    class ScriptOpponentClasses
    {
    public:
        // "getLeavesEvaluated" answers None: the count is a long, which no
        // script conversion carries.
        static void wrapReversiAI( const char * _name );
        static void wrapCornersAI( const char * _name );
        // "makeMove" and "autoMove" keep their output parameters in their
        // arity, but a script names no output: it passes 0 for each, and
        // the opponent writes nothing back. Any other number is refused.
        static void wrapC4AI( const char * _name );
    };
}
