#include "tests/bindings/ModuleTestEnvironment.h"

#include "foundation/Random.h"
#include "opponents/C4AI.h"
#include "opponents/CornersAI.h"
#include "opponents/ReversiAI.h"
#include "pyshim/class.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <vector>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    class OpponentClasses
        : public ModuleTest
    {
    protected:
        // What the code printed on standard output (the Reversi opponent
        // prints its board and move there).
        std::string stdoutOf( const char * _code )
        {
            ::testing::internal::CaptureStdout();
            const bool ran = run( _code );
            std::fflush( stdout );
            std::string text = ::testing::internal::GetCapturedStdout();
            EXPECT_TRUE( ran ) << _code << takeOutput();
            return text;
        }

        static int heightOf( const C4AI & _ai, int _column, int _height )
        {
            int row = 0;
            while( row != _height && _ai.board( _column, row ) != C4AI::EMPTY )
            {
                ++row;
            }
            return row;
        }

        static int piecesOf( const C4AI & _ai, int _width, int _height )
        {
            int pieces = 0;
            for( int column = 0; column != _width; ++column )
            {
                for( int row = 0; row != _height; ++row )
                {
                    pieces += _ai.board( column, row ) != C4AI::EMPTY ? 1 : 0;
                }
            }
            return pieces;
        }
    };

    TEST_F( OpponentClasses, EachIsMadeWithoutArgumentsAndTakesItsMethodsArguments )
    {
        ASSERT_TRUE( run( "r = Tovik.ReversiAI()\nk = Tovik.CornersAI()\nc = Tovik.C4AI()\nr2 = Tovik.ReversiAI()\n" ) )
            << takeOutput();
        EXPECT_NE( nullptr, pyshim::extract<ReversiAI *>( object( "r" ) ) );
        EXPECT_NE( nullptr, pyshim::extract<CornersAI *>( object( "k" ) ) );
        EXPECT_NE( nullptr, pyshim::extract<C4AI *>( object( "c" ) ) );
        // Each object owns an opponent of its own.
        EXPECT_NE( pyshim::extract<ReversiAI *>( object( "r" ) ), pyshim::extract<ReversiAI *>( object( "r2" ) ) );

        // One argument too many is refused before anything is converted or
        // called, with the count of the engine operation's parameters;
        // methods without parameters ignore what they are given.
        const struct { const char * object; const char * method; int arity; } methods[] = {
            { "r", "setId", 3 }, { "r", "setDepth", 1 }, { "r", "setEndgameEmpty", 1 }, { "r", "markCell", 3 },
            { "r", "autoMove", 0 }, { "r", "getCurScore", 0 }, { "r", "getLeavesEvaluated", 0 },
            { "r", "getLegalMovesCount", 1 },
            { "k", "changeTurn", 0 }, { "k", "makeMove", 4 }, { "k", "autoMove", 1 }, { "k", "getWinner", 0 },
            { "k", "restartGame", 0 },
            { "c", "newGame", 3 }, { "c", "makeMove", 3 }, { "c", "autoMove", 4 }, { "c", "endGame", 0 },
            { "c", "reset", 0 },
        };
        for( const auto & m : methods )
        {
            const std::string method = std::string( m.object ) + "." + m.method;
            EXPECT_EQ( value( ( "callable(" + method + ")" ).c_str() ), "True" ) << method;
            if( m.arity == 0 )
            {
                continue;
            }
            std::string call = method + "(0";
            for( int i = 0; i != m.arity; ++i )
            {
                call += ", 0";
            }
            call += ")\n";
            EXPECT_FALSE( run( call.c_str() ) ) << call;
            EXPECT_THAT( takeOutput(), HasSubstr( "TypeError: invalid function call args is not equal " +
                                                  std::to_string( m.arity + 1 ) + " != " + std::to_string( m.arity ) ) )
                << call;
        }
        EXPECT_EQ( value( "(r.getCurScore(1, 2), k.getWinner('x'))" ), "(0, 0)" );

        // The constructors take nothing.
        for( const char * code : { "x = Tovik.ReversiAI(1)\n", "x = Tovik.CornersAI(1)\n", "x = Tovik.C4AI(7, 6, 4)\n" } )
        {
            ::testing::internal::CaptureStdout();
            run( code );
            std::fflush( stdout );
            EXPECT_THAT( ::testing::internal::GetCapturedStdout(), HasSubstr( "construct have 0 args, but you call" ) ) << code;
            EXPECT_EQ( nullptr, pyshim::detail::get_class( object( "x" ) ) ) << code;
        }
        takeOutput();
    }

    TEST_F( OpponentClasses, ReversiReadsTheScriptsBoardAndAnswersNoneForItsLeaves )
    {
        // The start position in the script's own values: its discs 7, the
        // other player's 9, with d4 and e5 (x 3 y 3, x 4 y 4) its own. Its
        // moves are then e3, f4, c5 and d6: squares 20, 29, 34 and 43.
        std::string out = stdoutOf(
            "r = Tovik.ReversiAI()\n"
            "r.setId(7, 9, 5)\n"
            "r.setDepth(3)\n"
            "for y in range(8):\n"
            "    for x in range(8):\n"
            "        r.markCell(5, x, y)\n"
            "r.markCell(7, 3, 3)\nr.markCell(7, 4, 4)\nr.markCell(9, 4, 3)\nr.markCell(9, 3, 4)\n"
            "counts = (r.getLegalMovesCount(7), r.getLegalMovesCount(9), r.getLegalMovesCount(5))\n"
            "move = r.autoMove()\n"
            "leaves = r.getLeavesEvaluated()\n" );
        EXPECT_THAT( out, HasSubstr( "AI move: " ) );
        EXPECT_EQ( value( "counts" ), "(4, 4, 0)" );
        EXPECT_EQ( value( "move in (20, 29, 34, 43)" ), "True" );
        EXPECT_EQ( value( "leaves" ), "None" );
        EXPECT_GT( pyshim::extract<ReversiAI *>( object( "r" ) )->getLeavesEvaluated(), 0 );

        // Marks off the board change nothing.
        stdoutOf( "for x, y in ((-1, 3), (8, 3), (3, -1), (3, 8), (100, 100), (-2147483648, 0)):\n"
                  "    r.markCell(9, x, y)\n"
                  "counts = (r.getLegalMovesCount(7), r.getLegalMovesCount(9))\n" );
        EXPECT_EQ( value( "counts" ), "(4, 4)" );

        // x is the column and y the row: its disc at d1 (x 3 y 0) behind the
        // other's at c1 leaves b1, square 1, as its only move.
        stdoutOf( "for y in range(8):\n"
                  "    for x in range(8):\n"
                  "        r.markCell(5, x, y)\n"
                  "r.markCell(7, 3, 0)\nr.markCell(9, 2, 0)\n"
                  "alone = (r.getLegalMovesCount(7), r.autoMove())\n" );
        EXPECT_EQ( value( "alone" ), "(1, 1)" );

        // One empty square, a1 (x 0 y 0): row 0 is the other player's from
        // b1 to g1 and its own at h1, the rest is all its own. Playing a1
        // flips the six and wins 64 to 0; the other player has no move and
        // passes into that loss.
        stdoutOf( "for y in range(8):\n"
                  "    for x in range(8):\n"
                  "        r.markCell(9 if y == 0 and 1 <= x <= 6 else 7, x, y)\n"
                  "r.markCell(5, 0, 0)\n"
                  "counts = (r.getLegalMovesCount(7), r.getLegalMovesCount(9))\n"
                  "won = (r.autoMove(), r.getCurScore())\n"
                  "r.setId(9, 7, 0)\n"
                  "for y in range(8):\n"
                  "    for x in range(8):\n"
                  "        r.markCell(9 if y == 0 and 1 <= x <= 6 else 7, x, y)\n"
                  "r.markCell(0, 0, 0)\n"
                  "lost = (r.autoMove(), r.getCurScore())\n" );
        EXPECT_EQ( value( "counts" ), "(1, 0)" );
        EXPECT_EQ( value( "won" ), "(0, 100064)" );
        EXPECT_EQ( value( "lost" ), "(64, -100064)" );
    }

    TEST_F( OpponentClasses, CornersCarriesOutTheScriptsMovesAndJudgesThem )
    {
        // Side 1 starts on the squares with row + column <= 3 and heads for
        // those with row + column >= 11, where side 2 starts. The script's
        // moves are carried out as given: side 2 steps aside into the
        // middle, side 1 takes its places.
        ASSERT_TRUE( run(
            "k = Tovik.CornersAI()\n"
            "k.restartGame()\n"
            "start = [(r, c) for r in range(8) for c in range(8) if r + c <= 3]\n"
            "goal = [(r, c) for r in range(8) for c in range(8) if r + c >= 11]\n"
            "middle = [(r, c) for r in range(8) for c in range(8) if r + c in (6, 7)][:10]\n"
            "for (fr, fc), (tr, tc) in zip(goal, middle):\n"
            "    k.makeMove(fr, fc, tr, tc)\n"
            "for (fr, fc), (tr, tc) in zip(start[:-1], goal[:-1]):\n"
            "    k.makeMove(fr, fc, tr, tc)\n"
            "before = k.getWinner()\n" ) ) << takeOutput();
        EXPECT_EQ( value( "before" ), "0" );

        // Moves off the board are ignored: the last square stays open.
        ASSERT_TRUE( run( "for move in ((-1, 0, 7, 7), (3, 0, 8, 7), (3, 0, 7, -1), (0, 8, 7, 7), (3, 0, 100, 100)):\n"
                          "    k.makeMove(*move)\n"
                          "ignored = k.getWinner()\n"
                          "k.makeMove(*(start[-1] + goal[-1]))\n"
                          "filled = (k.getWinner(), k.autoMove(2))\n" ) ) << takeOutput();
        EXPECT_EQ( value( "ignored" ), "0" );
        // A side that has filled its target has no move to make.
        EXPECT_EQ( value( "filled" ), "(1, 0)" );

        // Side 2, in turn now, moves one of its pieces out of the middle
        // into an empty square; the code reads from-row, from-column,
        // to-row, to-column as decimal digits.
        Tovik::srand( 11 );
        ASSERT_TRUE( run( "k.changeTurn()\n"
                          "code = k.autoMove(2)\n"
                          "fr, fc, tr, tc = code // 1000, code // 100 % 10, code // 10 % 10, code % 10\n"
                          "sane = ((fr, fc) in middle, (tr, tc) not in middle and (tr, tc) not in goal)\n" ) )
            << takeOutput();
        EXPECT_EQ( value( "sane" ), "(True, True)" );

        // A search depth below one searches one ply.
        for( const char * depth : { "0", "-5", "-2147483648" } )
        {
            Tovik::srand( 5 );
            ASSERT_TRUE( run( ( std::string( "shallow = k.autoMove(" ) + depth + ")\n" ).c_str() ) ) << takeOutput();
            Tovik::srand( 5 );
            EXPECT_EQ( value( "shallow == k.autoMove(1)" ), "True" ) << depth;
        }

        ASSERT_TRUE( run( "k.restartGame()\nrestarted = k.getWinner()\n" ) );
        EXPECT_EQ( value( "restarted" ), "0" );
    }

    TEST_F( OpponentClasses, C4AIOutputsAreZeroOrRefusedAndNothingIsPlayedOnARefusal )
    {
        ASSERT_TRUE( run( "c = Tovik.C4AI()\nc.newGame(5, 4, 3)\n" ) ) << takeOutput();
        C4AI * ai = pyshim::extract<C4AI *>( object( "c" ) );
        ASSERT_NE( nullptr, ai );

        // Whether each call goes through; a refused one raises and drops
        // nothing.
        const struct { const char * call; bool accepted; } cases[] = {
            { "c.makeMove(0, 2, 0)", true },
            { "c.makeMove(1, 2, False)", true },
            { "c.makeMove(0, 2, 1)", false },
            { "c.makeMove(0, 2, -1)", false },
            { "c.makeMove(0, 2, 140737488355328)", false },
            { "c.makeMove(0, 2, None)", false },
            { "c.autoMove(1, 2, 0, 0)", true },
            { "c.autoMove(1, 2, 4096, 0)", false },
            { "c.autoMove(1, 2, 0, 4096)", false },
            { "c.autoMove(1, 2, 0, 'row')", false },
        };
        for( const auto & c : cases )
        {
            const int before = piecesOf( *ai, 5, 4 );
            const std::string result = value( c.call );
            const std::string output = takeOutput();
            if( c.accepted )
            {
                EXPECT_NE( "<error>", result ) << c.call << output;
                EXPECT_EQ( before + 1, piecesOf( *ai, 5, 4 ) ) << c.call;
            }
            else
            {
                EXPECT_EQ( "<error>", result ) << c.call;
                EXPECT_THAT( output, HasSubstr( "RuntimeError: invalid argument" ) ) << c.call;
                EXPECT_EQ( before, piecesOf( *ai, 5, 4 ) ) << c.call;
            }
        }

        EXPECT_EQ( 0, ai->board( 2, 0 ) );
        EXPECT_EQ( 1, ai->board( 2, 1 ) );

        // The result carries what a script needs: whether the drop was
        // made, and the computer's column.
        ASSERT_TRUE( run( "c.newGame(5, 4, 3)\n"
                          "drops = [c.makeMove(k % 2, 0, 0) for k in range(5)] + [c.makeMove(0, -1, 0), c.makeMove(0, 5, 0)]\n" ) );
        EXPECT_EQ( value( "drops" ), "[True, True, True, True, False, False, False]" );
        std::vector<int> heights;
        for( int x = 0; x != 5; ++x )
        {
            heights.push_back( heightOf( *ai, x, 4 ) );
        }
        ASSERT_TRUE( run( "column = c.autoMove(1, 3, 0, 0)\n" ) );
        const long column = PyLong_AsLong( object( "column" ) );
        ASSERT_TRUE( column >= 0 && column < 5 ) << column;
        ++heights[column];
        for( int x = 0; x != 5; ++x )
        {
            EXPECT_EQ( heights[x], heightOf( *ai, x, 4 ) ) << x;
        }
        EXPECT_EQ( 1, ai->board( int( column ), heights[column] - 1 ) );
    }

    TEST_F( OpponentClasses, C4AIWithoutAGameOverAGameAndAtAnyLevel )
    {
        // Without a game: nothing to drop into or to end.
        ASSERT_TRUE( run( "c = Tovik.C4AI()\n"
                          "idle = (c.makeMove(0, 0, 0), c.autoMove(0, 4, 0, 0))\n"
                          "c.endGame()\nc.endGame()\nc.reset()\n" ) ) << takeOutput();
        EXPECT_EQ( value( "idle" ), "(False, 0)" );

        // A new game over a running one starts from an empty board.
        ASSERT_TRUE( run( "c.newGame(4, 4, 3)\nc.makeMove(0, 0, 0)\nc.makeMove(1, 0, 0)\nc.newGame(4, 4, 3)\n" ) )
            << takeOutput();
        C4AI * ai = pyshim::extract<C4AI *>( object( "c" ) );
        EXPECT_EQ( C4AI::EMPTY, ai->board( 0, 0 ) );

        // Levels outside 1 to 20 search within them; each drops one piece.
        for( const char * level : { "0", "-7", "21", "1000", "-2147483648" } )
        {
            const std::string call = std::string( "c.autoMove(0, " ) + level + ", 0, 0)";
            EXPECT_EQ( value( ( call + " in range(4)" ).c_str() ), "True" ) << level << takeOutput();
            ASSERT_TRUE( run( "c.newGame(4, 4, 3)\n" ) );
        }

        // An opponent dropped in the middle of a game takes its game along.
        ASSERT_TRUE( run( "c.makeMove(0, 1, 0)\ndel c\n" ) ) << takeOutput();
    }
}
