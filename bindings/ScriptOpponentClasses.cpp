#include "bindings/ScriptOpponentClasses.h"

#include "opponents/C4AI.h"
#include "opponents/CornersAI.h"
#include "opponents/ReversiAI.h"

#include "pyshim/class.h"

namespace Tovik
{
    namespace
    {
        // An output parameter as a script gives it: 0 for none. A script
        // value is never an address, so any other number is refused as an
        // argument that does not convert, before anything is played.
        void s_noOutput( int _output )
        {
            if( _output != 0 )
            {
                throw pyshim::bad_extract();
            }
        }

        bool s_makeMove( C4AI * _ai, int _player, int _column, int _row )
        {
            s_noOutput( _row );
            return _ai->makeMove( _player, _column, nullptr );
        }

        // The column is the result; a script knows the landing row as the
        // lowest free cell of that column.
        int s_autoMove( C4AI * _ai, int _player, int _level, int _column, int _row )
        {
            s_noOutput( _column );
            s_noOutput( _row );
            return _ai->autoMove( _player, _level, nullptr, nullptr );
        }
    }

    void ScriptOpponentClasses::wrapReversiAI( const char * _name )
    {
        pyshim::class_<ReversiAI>( _name )
            .def( "setId", &ReversiAI::setId )
            .def( "setDepth", &ReversiAI::setDepth )
            .def( "setEndgameEmpty", &ReversiAI::setEndgameEmpty )
            .def( "markCell", &ReversiAI::markCell )
            .def( "autoMove", &ReversiAI::autoMove )
            .def( "getCurScore", &ReversiAI::getCurScore )
            .def( "getLeavesEvaluated", &ReversiAI::getLeavesEvaluated )
            .def( "getLegalMovesCount", &ReversiAI::getLegalMovesCount );
    }

    void ScriptOpponentClasses::wrapCornersAI( const char * _name )
    {
        pyshim::class_<CornersAI>( _name )
            .def( "changeTurn", &CornersAI::changeTurn )
            .def( "makeMove", &CornersAI::makeMove )
            .def( "autoMove", &CornersAI::autoMove )
            .def( "getWinner", &CornersAI::getWinner )
            .def( "restartGame", &CornersAI::restartGame );
    }

    void ScriptOpponentClasses::wrapC4AI( const char * _name )
    {
        pyshim::class_<C4AI>( _name )
            .def( "newGame", &C4AI::newGame )
            .def( "makeMove", &s_makeMove )
            .def( "autoMove", &s_autoMove )
            .def( "endGame", &C4AI::endGame )
            .def( "reset", &C4AI::reset );
    }
}
