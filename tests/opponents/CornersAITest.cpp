#include "opponents/CornersAI.h"

#include "CornersBoard.h"

#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{
    void load( CornersAI & _ai, const CornersBoard & _board, int _turn )
    {
        _ai.restartGame();
        for( int row = 0; row != 8; ++row )
        {
            for( int col = 0; col != 8; ++col )
            {
                _ai.setPiece( row, col, _board.at( row, col ) );
            }
        }
        if( _turn == 2 )
        {
            _ai.changeTurn();
        }
    }

    // Every move the opponent allows from _from squares, as from x 64 + to.
    std::vector<int> allowedMoves( const CornersAI & _ai, const std::vector<int> & _from )
    {
        std::vector<int> moves;
        for( int from : _from )
        {
            for( int to = 0; to != 64; ++to )
            {
                if( _ai.isMovePossible( from / 8, from % 8, to / 8, to % 8 ) )
                {
                    moves.push_back( from * 64 + to );
                }
            }
        }
        return moves;
    }

    std::vector<int> reachableMoves( const CornersBoard & _board, const std::vector<int> & _from, int _side )
    {
        std::vector<int> moves;
        for( int from : _from )
        {
            if( _board.at( from / 8, from % 8 ) != _side )
            {
                continue;
            }
            for( int to : _board.reach( from / 8, from % 8 ) )
            {
                moves.push_back( from * 64 + to );
            }
        }
        return moves;
    }

    std::vector<int> allSquares()
    {
        std::vector<int> squares( 64 );
        for( int i = 0; i != 64; ++i )
        {
            squares[i] = i;
        }
        return squares;
    }

    TMove decode( int _code )
    {
        TMove move;
        move.fromRow = _code / 1000;
        move.fromCol = _code / 100 % 10;
        move.toRow = _code / 10 % 10;
        move.toCol = _code % 10;
        return move;
    }

    int code( int _from, int _to )
    {
        return _from / 8 * 1000 + _from % 8 * 100 + _to / 8 * 10 + _to % 8;
    }

    // Ten pieces a side on random squares.
    CornersBoard randomBoard( unsigned _seed )
    {
        std::mt19937 random( _seed );
        CornersBoard board;
        for( int side = 1; side <= 2; ++side )
        {
            for( int placed = 0; placed != 10; )
            {
                int square = static_cast<int>( random() % 64 );
                if( board.at( square / 8, square % 8 ) == 0 )
                {
                    board.set( square / 8, square % 8, side );
                    ++placed;
                }
            }
        }
        return board;
    }

    // Side 1 one piece short of its target, which is open at (4, 7).
    CornersBoard nearlyHome( int _outsideRow, int _outsideCol )
    {
        CornersBoard board( {
            "22222...",
            "22222...",
            "........",
            "........",
            ".......",
            "......11",
            ".....111",
            "....1111" } );
        board.set( _outsideRow, _outsideCol, 1 );
        return board;
    }
}

// The moves of the side in turn are exactly the squares a breadth-first
// search reaches by one step or a chain of jumps.
TEST( CornersAI, AllowsTheReachableSquares )
{
    struct Case
    {
        const char * name;
        CornersBoard board;
    };
    std::vector<Case> cases = {
        { "start", CornersBoard::start() },
        // Around the piece at (0, 0) a chain could come back to its own square.
        { "ring", CornersBoard( {
            "12......",
            "2.2.....",
            ".2......",
            "........",
            "........",
            "........",
            "........",
            "........" } ) },
        // Two paths lead to (4, 4); a long chain crosses the board.
        { "lattice", CornersBoard( {
            "1.......",
            "2.2.2...",
            ".2.2.2..",
            "2.2.2...",
            ".2.2.2..",
            "2.2.2...",
            ".2.2.2.2",
            "........" } ) },
        { "blocked", CornersBoard( {
            "12......",
            "2.......",
            "2.......",
            "........",
            "........",
            "........",
            "........",
            "........" } ) },
    };
    for( unsigned seed = 1; seed != 13; ++seed )
    {
        cases.push_back( { "random", randomBoard( seed ) } );
    }

    for( const Case & c : cases )
    {
        for( int turn = 1; turn <= 2; ++turn )
        {
            CornersAI ai;
            load( ai, c.board, turn );
            EXPECT_EQ( allowedMoves( ai, allSquares() ), reachableMoves( c.board, allSquares(), turn ) )
                << c.name << ", side " << turn;
        }
    }
}

TEST( CornersAI, StepsAndJumpsFromTheStart )
{
    struct Case
    {
        int from[2];
        int to[2];
        bool possible;
    };
    const Case cases[] = {
        { { 3, 0 }, { 4, 0 }, true },
        { { 3, 0 }, { 3, 1 }, true },
        { { 3, 0 }, { 5, 0 }, false },
        // (3, 1) is empty: nothing to jump over.
        { { 2, 1 }, { 4, 1 }, false },
        { { 0, 3 }, { 0, 4 }, true },
        { { 0, 2 }, { 0, 4 }, true },
    };
    for( const Case & c : cases )
    {
        CornersAI ai;
        ai.restartGame();
        EXPECT_EQ( ai.isMovePossible( c.from[0], c.from[1], c.to[0], c.to[1] ), c.possible )
            << c.from[0] << c.from[1] << "-" << c.to[0] << c.to[1];
    }

    // Once (3, 1) is occupied and (4, 1) empty, (2, 1) jumps down.
    CornersAI ai;
    ai.restartGame();
    ai.makeMove( 3, 0, 3, 1 );
    EXPECT_TRUE( ai.isMovePossible( 2, 1, 4, 1 ) );
    ai.makeMove( 4, 7, 4, 1 );
    EXPECT_FALSE( ai.isMovePossible( 2, 1, 4, 1 ) );
}

// Far from the goal a depth-1 search takes the move that gains most distance
// when it beats every other by two squares or more (the random term is worth
// at most one).
TEST( CornersAI, TakesTheLongestAdvance )
{
    CornersBoard board = CornersBoard::start();
    // Stepping stones for (3, 0): down to (5, 0) and (7, 0), right to (7, 2).
    board.move( 4, 7, 4, 0 );
    board.move( 5, 6, 6, 0 );
    board.move( 5, 7, 7, 1 );

    int best = -1;
    int bestGain = -100;
    int secondGain = -100;
    for( int from : board.pieces( 1 ) )
    {
        for( int to : board.reach( from / 8, from % 8 ) )
        {
            int gain = ( to / 8 + to % 8 ) - ( from / 8 + from % 8 );
            if( gain > bestGain )
            {
                secondGain = bestGain;
                bestGain = gain;
                best = code( from, to );
            }
            else
            {
                secondGain = std::max( secondGain, gain );
            }
        }
    }
    ASSERT_GE( bestGain - secondGain, 2 );
    ASSERT_EQ( best, 3072 );

    for( unsigned seed : { 1u, 7u, 12345u } )
    {
        CornersAI ai;
        load( ai, board, 1 );
        Tovik::srand( seed );
        EXPECT_EQ( ai.autoMove( 1 ), best ) << seed;
    }
}

// Near the goal the side in turn searches only its own moves, at least three
// deep, and fills its target by the fastest way.
TEST( CornersAI, FinishesByTheFastestWay )
{
    struct Case
    {
        const char * name;
        CornersBoard board;
        int turn;
        int moves;
    };
    CornersBoard jumpIn = nearlyHome( 2, 7 );
    jumpIn.set( 3, 7, 2 );
    CornersBoard stepThenJump = nearlyHome( 1, 7 );
    stepThenJump.set( 3, 7, 2 );
    // Side 2 one piece short of its target, which is open at (3, 0).
    CornersBoard side2( {
        "2222....",
        "222.....",
        "22......",
        "........",
        "1.......",
        "2.......",
        ".1111111",
        "......11" } );
    const Case cases[] = {
        { "one jump", jumpIn, 1, 1 },
        { "a step, then a jump", stepThenJump, 1, 2 },
        { "side 2, one jump", side2, 2, 1 },
    };

    for( const Case & c : cases )
    {
        for( int depth : { 1, 3 } )
        {
            CornersAI ai;
            load( ai, c.board, c.turn );
            TMove move = decode( ai.autoMove( depth ) );
            ASSERT_TRUE( ai.isMovePossible( move ) ) << c.name;

            CornersBoard after = c.board;
            after.move( move.fromRow, move.fromCol, move.toRow, move.toCol );
            bool finishesNow = after.finished( c.turn );
            bool finishesNext = false;
            for( int from : after.pieces( c.turn ) )
            {
                for( int to : after.reach( from / 8, from % 8 ) )
                {
                    CornersBoard next = after;
                    next.move( from / 8, from % 8, to / 8, to % 8 );
                    finishesNext = finishesNext || next.finished( c.turn );
                }
            }
            EXPECT_EQ( finishesNow, c.moves == 1 ) << c.name << ", depth " << depth;
            EXPECT_TRUE( finishesNow || finishesNext ) << c.name << ", depth " << depth;
        }
    }
}

// Of equally good moves the first in the move list wins, and the list runs
// from the last piece in row-major order back: of two finishing moves, the
// one of the piece further down the board.
TEST( CornersAI, PrefersTheMoveFoundLast )
{
    CornersBoard board = nearlyHome( 2, 7 );
    board.set( 3, 7, 2 );
    board.set( 4, 6, 1 );
    CornersAI ai;
    load( ai, board, 1 );
    EXPECT_EQ( ai.autoMove( 3 ), 4647 );
}

// A side with nothing to do gets the code 0: one whose target is full, and
// (once an uninitialised move) one without any move at all.
TEST( CornersAI, AnswersZeroWithoutAMove )
{
    struct Case
    {
        const char * name;
        CornersBoard board;
        int winner;
    };
    CornersBoard home = CornersBoard::start();
    for( int square : home.pieces( 1 ) )
    {
        home.set( square / 8, square % 8, 0 );
    }
    for( int square : CornersBoard::start().pieces( 2 ) )
    {
        home.set( square / 8, square % 8, 1 );
    }
    home.set( 0, 0, 2 );
    const Case cases[] = {
        { "target full", home, 1 },
        { "boxed in", CornersBoard( {
            "122.....",
            "2.......",
            "2.......",
            "........",
            "........",
            "........",
            "........",
            "........" } ), 0 },
    };
    for( const Case & c : cases )
    {
        for( int depth : { 0, 1, 2, 3 } )
        {
            CornersAI ai;
            load( ai, c.board, 1 );
            EXPECT_EQ( ai.autoMove( depth ), 0 ) << c.name << ", depth " << depth;
            EXPECT_EQ( ai.getWinner(), c.winner ) << c.name;
        }
    }
}

// A depth below 1 searches one ply (it used to answer an unchosen move, or
// recurse without end).
TEST( CornersAI, SearchesAtLeastOnePly )
{
    // Six pieces home, four outside and four target squares open: the
    // one-sided search keeps the depth it is given.
    CornersBoard nearGoal( {
        "22222...",
        "22222...",
        "........",
        "........",
        "......1.",
        ".....1..",
        "....1.11",
        "...11111" } );
    struct Case
    {
        const char * name;
        CornersBoard board;
        int turn;
    };
    const Case cases[] = {
        { "two-sided", CornersBoard::start(), 1 },
        { "two-sided, side 2", CornersBoard::start(), 2 },
        { "one-sided", nearGoal, 1 },
    };
    for( const Case & c : cases )
    {
        for( int depth : { 0, -1, -7 } )
        {
            CornersAI ai;
            load( ai, c.board, c.turn );
            Tovik::srand( 99 );
            int expected = ai.autoMove( 1 );
            Tovik::srand( 99 );
            EXPECT_EQ( ai.autoMove( depth ), expected ) << c.name << ", depth " << depth;
            EXPECT_TRUE( ai.isMovePossible( decode( expected ) ) ) << c.name;
        }
    }
}

// makeMove with a square off the board changes nothing (it used to write
// outside the board, into the start position among others).
TEST( CornersAI, IgnoresMovesOffTheBoard )
{
    const int moves[][4] = {
        { 3, 0, 8, 0 }, { 3, 0, 3, 8 }, { 3, 0, -1, 0 }, { 3, 0, 0, -1 },
        { 8, 0, 4, 0 }, { -1, 3, 4, 0 }, { 0, 8, 4, 0 }, { 99, 99, -99, -99 } };
    const std::vector<int> start = reachableMoves( CornersBoard::start(), allSquares(), 1 );
    for( const auto & m : moves )
    {
        CornersAI ai;
        ai.restartGame();
        ai.makeMove( m[0], m[1], m[2], m[3] );
        EXPECT_EQ( allowedMoves( ai, allSquares() ), start ) << m[0] << "," << m[1] << " to " << m[2] << "," << m[3];
        ai.restartGame();
        EXPECT_EQ( allowedMoves( ai, allSquares() ), start ) << "start position kept";
    }
}

TEST( CornersAI, NamesTheWinner )
{
    CornersBoard side1Home = CornersBoard::start();
    for( int square : CornersBoard::start().pieces( 2 ) )
    {
        side1Home.set( square / 8, square % 8, 1 );
    }
    CornersBoard side2Home = CornersBoard::start();
    for( int square : CornersBoard::start().pieces( 1 ) )
    {
        side2Home.set( square / 8, square % 8, 2 );
    }
    CornersBoard both = side1Home;
    for( int square : CornersBoard::start().pieces( 1 ) )
    {
        both.set( square / 8, square % 8, 2 );
    }
    CornersBoard almost = side1Home;
    almost.set( 7, 7, 2 );

    struct Case
    {
        const char * name;
        CornersBoard board;
        int winner;
    };
    const Case cases[] = {
        { "start", CornersBoard::start(), 0 },
        { "side 1 home", side1Home, 1 },
        { "side 2 home", side2Home, 2 },
        { "both home", both, 1 },
        { "one square short", almost, 0 },
    };
    for( const Case & c : cases )
    {
        CornersAI ai;
        load( ai, c.board, 1 );
        EXPECT_EQ( ai.getWinner(), c.winner ) << c.name;
        // The start position stays as it was.
        ai.restartGame();
        EXPECT_EQ( ai.getWinner(), 0 ) << c.name;
        EXPECT_EQ( allowedMoves( ai, allSquares() ), reachableMoves( CornersBoard::start(), allSquares(), 1 ) ) << c.name;
    }
}

TEST( CornersAI, PassesTheTurn )
{
    CornersAI ai;
    ai.restartGame();
    const std::vector<int> side1 = reachableMoves( CornersBoard::start(), allSquares(), 1 );
    const std::vector<int> side2 = reachableMoves( CornersBoard::start(), allSquares(), 2 );
    EXPECT_EQ( allowedMoves( ai, allSquares() ), side1 );
    ai.changeTurn();
    EXPECT_EQ( allowedMoves( ai, allSquares() ), side2 );
    ai.changeTurn();
    EXPECT_EQ( allowedMoves( ai, allSquares() ), side1 );
    ai.changeTurn();
    ai.restartGame();
    EXPECT_EQ( allowedMoves( ai, allSquares() ), side1 );
}

// Two opponents' proposals, played by the script's rules, make a game; every
// proposal is a legal move and the search leaves the board as it was.
TEST( CornersAI, PlaysAGameAgainstItself )
{
    Tovik::srand( 2024 );
    CornersAI ai;
    ai.restartGame();
    CornersBoard board = CornersBoard::start();
    int turn = 1;
    int plies = 0;
    for( ; plies != 300 && ai.getWinner() == 0; ++plies )
    {
        TMove move = decode( ai.autoMove( 2 ) );
        int from = move.fromRow * 8 + move.fromCol;
        int to = move.toRow * 8 + move.toCol;
        std::vector<int> legal = reachableMoves( board, { from }, turn );
        ASSERT_NE( std::find( legal.begin(), legal.end(), from * 64 + to ), legal.end() ) << "ply " << plies;
        ai.makeMove( move.fromRow, move.fromCol, move.toRow, move.toCol );
        board.move( move.fromRow, move.fromCol, move.toRow, move.toCol );
        ai.changeTurn();
        turn = turn == 1 ? 2 : 1;
    }
    EXPECT_NE( ai.getWinner(), 0 ) << plies << " plies";
    EXPECT_EQ( ai.getWinner() == 1, board.finished( 1 ) );
}
