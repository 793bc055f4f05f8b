#include "opponents/ReversiAI.h"

#include "ReversiPosition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
    struct Answer
    {
        int move;
        int score;
        long leaves;
        std::string output;
    };

    Answer ask( ReversiAI & _ai )
    {
        testing::internal::CaptureStdout();
        int move = _ai.autoMove();
        std::string output = testing::internal::GetCapturedStdout();
        return Answer{ move, _ai.getCurScore(), _ai.getLeavesEvaluated(), output };
    }

    void mark( ReversiAI & _ai, const ReversiPosition & _position, int _own = 1, int _other = -1, int _empty = 0 )
    {
        for( int square = 0; square != 64; ++square )
        {
            int value = _position.at( square );
            _ai.markCell( value == 1 ? _own : value == -1 ? _other : _empty, square % 8, square / 8 );
        }
    }

    // The board as autoMove prints it: row 7 first.
    std::string boardText( const ReversiPosition & _position )
    {
        std::string text;
        for( int row = 7; row >= 0; --row )
        {
            for( int col = 0; col != 8; ++col )
            {
                text += std::to_string( _position.at( row * 8 + col ) ) + "  ";
            }
            text += "\n";
        }
        return text;
    }

    std::string moveLine( int _square )
    {
        return "AI move: " + std::to_string( _square ) + "\n";
    }

    // The value of each of +1's moves by _value, and the best of them.
    struct Judged
    {
        std::vector<int> moves;
        std::vector<int> values;
        int best = -1000000;

        bool isBest( int _square ) const
        {
            for( size_t i = 0; i != moves.size(); ++i )
            {
                if( moves[i] == _square )
                {
                    return values[i] == best;
                }
            }
            return false;
        }
    };

    template<class F>
    Judged judge( const ReversiPosition & _position, F _value )
    {
        Judged judged;
        judged.moves = _position.moves( 1 );
        for( int square : judged.moves )
        {
            ReversiPosition next = _position;
            next.play( 1, square );
            judged.values.push_back( _value( next ) );
            judged.best = std::max( judged.best, judged.values.back() );
        }
        return judged;
    }

    // What the opponent must answer on _position when +1 has to pass.
    template<class F>
    int passScore( const ReversiPosition & _position, F _value )
    {
        if( _position.moves( -1 ).empty() )
        {
            return ReversiPosition::finalScore( _position.discDifference( 1 ) );
        }
        return _value( _position );
    }

    // The next random game from _seed on that stops with _empties squares
    // empty and a move for +1.
    ReversiPosition randomPosition( int _empties, unsigned & _seed )
    {
        for( ;; )
        {
            ReversiPosition position = ReversiPosition::opening();
            position.playRandomly( _seed++, _empties );
            if( position.empties() == _empties && position.moves( 1 ).empty() == false )
            {
                return position;
            }
        }
    }

    bool centreFilled( const ReversiPosition & _position )
    {
        return _position.at( 27 ) && _position.at( 28 ) && _position.at( 35 ) && _position.at( 36 );
    }
}

// End-games of up to 8 empty squares are searched to the end: the move has the
// exact value and the score is that value, passes included.
TEST( ReversiAI, SolvesEndGamesExactly )
{
    std::vector<ReversiPosition> positions;
    bool sawPass = false;
    for( unsigned seed = 1; seed != 400 && ( positions.size() < 48 || sawPass == false ); ++seed )
    {
        ReversiPosition position = ReversiPosition::opening();
        position.playRandomly( seed, 1 + seed % 8 );
        if( position.empties() > 8 )
        {
            continue;
        }
        bool pass = position.moves( 1 ).empty();
        if( positions.size() < 48 || ( pass && sawPass == false ) )
        {
            positions.push_back( position );
            sawPass = sawPass || pass;
        }
    }
    ASSERT_TRUE( sawPass );

    for( const ReversiPosition & position : positions )
    {
        SCOPED_TRACE( boardText( position ) );
        ReversiAI ai;
        mark( ai, position );
        Answer answer = ask( ai );
        if( position.moves( 1 ).empty() )
        {
            EXPECT_EQ( answer.move, ReversiAI::PASS );
            EXPECT_EQ( answer.score, passScore( position, []( const ReversiPosition & p ) { return -p.exactValue( -1 ); } ) );
            EXPECT_EQ( answer.output, boardText( position ) );
            continue;
        }
        Judged judged = judge( position, []( const ReversiPosition & p ) { return -p.exactValue( -1 ); } );
        EXPECT_TRUE( judged.isBest( answer.move ) ) << "move " << answer.move;
        EXPECT_EQ( answer.score, judged.best );
        // The board is printed as marked, and the search leaves it so.
        EXPECT_EQ( answer.output, boardText( position ) + moveLine( answer.move ) );
        EXPECT_EQ( ask( ai ).output, answer.output );
    }
}

// Finished games: no move, the board printed without a move line, and the
// score of the result, lower the more discs a game is lost by.
TEST( ReversiAI, ScoresFinishedGames )
{
    struct Case
    {
        int ownDiscs;
        int otherDiscs;
        int score;
    };
    const Case cases[] = {
        { 37, 27, 100010 },
        { 32, 32, 0 },
        { 29, 35, -100006 },
        { 20, 44, -100024 },
        { 5, 0, 100005 },
        { 0, 3, -100003 },
    };
    for( const Case & c : cases )
    {
        ReversiPosition position;
        for( int i = 0; i != c.ownDiscs; ++i )
        {
            position.set( i, 1 );
        }
        for( int i = 0; i != c.otherDiscs; ++i )
        {
            position.set( 63 - i, -1 );
        }
        ReversiAI ai;
        mark( ai, position );
        Answer answer = ask( ai );
        EXPECT_EQ( answer.move, ReversiAI::PASS ) << c.ownDiscs;
        EXPECT_EQ( answer.score, c.score ) << c.ownDiscs;
        EXPECT_EQ( answer.output, boardText( position ) ) << c.ownDiscs;
    }
}

// Below the end-game threshold a search of the configured depth, with the
// static value at its leaves: the move has the best value that search gives.
// Depth 5 presorts inside the search as well as at the top.
TEST( ReversiAI, SearchesTheMiddleGameToItsDepth )
{
    for( int depth : { 1, 2, 3, 5 } )
    {
        for( unsigned seed = 1; seed != ( depth < 5 ? 25 : 4 ); ++seed )
        {
            ReversiPosition position = ReversiPosition::opening();
            position.playRandomly( seed * 7 + depth, 12 + static_cast<int>( seed * 5 ) % 34 );
            ASSERT_TRUE( centreFilled( position ) );
            SCOPED_TRACE( boardText( position ) + "depth " + std::to_string( depth ) );

            ReversiAI ai;
            ai.setDepth( depth );
            mark( ai, position );
            Answer answer = ask( ai );
            auto value = [depth]( const ReversiPosition & p ) { return -p.searchValue( -1, depth - 1 ); };
            if( position.moves( 1 ).empty() )
            {
                EXPECT_EQ( answer.move, ReversiAI::PASS );
                EXPECT_EQ( answer.score, passScore( position, value ) );
                continue;
            }
            Judged judged = judge( position, value );
            EXPECT_TRUE( judged.isBest( answer.move ) ) << "move " << answer.move;
            EXPECT_EQ( answer.score, judged.best );
        }
    }
}

// At depth 1 every move is presorted by a two-ply search and then judged by
// the static value after it: one leaf for each reply (or for the position
// after a forced pass), one for each move.
TEST( ReversiAI, CountsTheLeavesOfADepthOneSearch )
{
    for( unsigned seed = 1; seed != 7; ++seed )
    {
        ReversiPosition position = ReversiPosition::opening();
        position.playRandomly( seed, 30 );
        long leaves = 0;
        for( int square : position.moves( 1 ) )
        {
            ReversiPosition next = position;
            next.play( 1, square );
            size_t replies = next.moves( -1 ).size();
            leaves += 1 + ( replies > 0 ? static_cast<long>( replies ) : next.moves( 1 ).empty() ? 0 : 1 );
        }
        ReversiAI ai;
        ai.setDepth( 1 );
        mark( ai, position );
        EXPECT_EQ( ask( ai ).leaves, leaves ) << boardText( position );
    }
}

// The search runs to the end once fewer squares than the threshold are empty.
TEST( ReversiAI, StartsTheEndGameBelowTheThreshold )
{
    struct Case
    {
        int empties;
        bool exact;
    };
    const Case cases[] = { { 11, true }, { 12, false } };
    unsigned seed = 1;
    for( const Case & c : cases )
    {
        ReversiPosition position = randomPosition( c.empties, seed );
        ReversiAI ai;
        ai.setDepth( 1 );
        mark( ai, position );
        Answer answer = ask( ai );
        Judged judged = c.exact ? judge( position, []( const ReversiPosition & p ) { return -p.exactValue( -1 ); } )
                                : judge( position, []( const ReversiPosition & p ) { return -p.staticValue( -1 ); } );
        EXPECT_TRUE( judged.isBest( answer.move ) ) << c.empties;
        EXPECT_EQ( answer.score, judged.best ) << c.empties;
    }
}

// Depths and thresholds outside what the move-record pool can hold are
// brought into range: a depth of 0 or less is 1 (not a search to the end of
// the game), a depth above 35 is 35, a threshold above 17 is 17 and one
// below 0 is 0.
TEST( ReversiAI, ClampsDepthAndThreshold )
{
    // 17 empty squares and a game over after any of +1's four moves: a
    // search to the end evaluates no leaf, a depth-limited one does.
    const ReversiPosition seventeenEmpty( {
        "........",
        "........",
        ".OXXXXXX",
        "XXXXXXXX",
        "XXXXXXXX",
        "XXXXXXXX",
        "XXXXXXXX",
        "XXXXXXXX" } );
    struct Case
    {
        const char * name;
        int empties;
        const ReversiPosition * fixed;
        int depth;
        int threshold;
        int sameDepth;
        int sameThreshold;
    };
    const Case cases[] = {
        { "depth 0", 10, nullptr, 0, 0, 1, 0 },
        { "negative depth", 10, nullptr, -5, 0, 1, 0 },
        { "depth above 35", 6, nullptr, 100, 0, 35, 0 },
        { "threshold above 17", 17, &seventeenEmpty, 1, 60, 1, 17 },
        { "negative threshold", 5, nullptr, 1, -3, 1, 0 },
    };
    unsigned seed = 1;
    for( const Case & c : cases )
    {
        ReversiPosition position = c.fixed != nullptr ? *c.fixed : randomPosition( c.empties, seed );
        ReversiAI ai;
        ai.setDepth( c.depth );
        ai.setEndgameEmpty( c.threshold );
        mark( ai, position );
        Answer answer = ask( ai );

        ReversiAI same;
        same.setDepth( c.sameDepth );
        same.setEndgameEmpty( c.sameThreshold );
        mark( same, position );
        Answer expected = ask( same );
        EXPECT_EQ( answer.move, expected.move ) << c.name;
        EXPECT_EQ( answer.score, expected.score ) << c.name;
        EXPECT_EQ( answer.leaves, expected.leaves ) << c.name;
    }
}

// The phase weights are single-precision floats: 1.7f is a little more than
// 1.7, which shows once the value is truncated. Here -1's best reply is
// worth -6 (with exactly 1.7 it would be -7).
TEST( ReversiAI, WeighsWithSinglePrecisionFactors )
{
    const ReversiPosition position( {
        "..XXX.OO",
        "..XXXXXX",
        "OOOOOOOO",
        "OOOOO.O.",
        "X.OOXOXO",
        ".OO.O...",
        ".OOOX...",
        "..O....." } );
    ReversiAI ai;
    ai.setDepth( 1 );
    mark( ai, position );
    Answer answer = ask( ai );
    EXPECT_EQ( answer.score, 6 );
    EXPECT_TRUE( judge( position, []( const ReversiPosition & p ) { return -p.staticValue( -1 ); } ).isBest( answer.move ) );
}

// On the symmetric opening all four moves are worth the same; the one first
// in the fixed square order is chosen.
TEST( ReversiAI, BreaksTiesBySquareOrder )
{
    for( int depth = 1; depth <= 3; ++depth )
    {
        ReversiAI ai;
        ai.setDepth( depth );
        mark( ai, ReversiPosition::opening() );
        Answer answer = ask( ai );
        EXPECT_EQ( answer.move, 43 ) << depth;
        EXPECT_EQ( answer.output, boardText( ReversiPosition::opening() ) + moveLine( 43 ) ) << depth;
    }
}

TEST( ReversiAI, CountsLegalMovesOfEitherSide )
{
    ReversiAI ai;
    ai.setId( 2, 5, 0 );
    mark( ai, ReversiPosition::opening(), 2, 5, 0 );
    EXPECT_EQ( ai.getLegalMovesCount( 5 ), 4 );
    EXPECT_EQ( ai.getLegalMovesCount( 2 ), 4 );
    EXPECT_EQ( ai.getLegalMovesCount( 0 ), 0 );
    EXPECT_EQ( ai.getLegalMovesCount( 7 ), 0 );

    // Any board, centre squares and edges included.
    for( unsigned seed = 1; seed != 40; ++seed )
    {
        ReversiPosition position;
        unsigned state = seed * 2654435761u;
        for( int square = 0; square != 64; ++square )
        {
            state = state * 1103515245u + 12345u;
            position.set( square, static_cast<int>( ( state >> 16 ) % 3 ) - 1 );
        }
        ReversiAI board;
        mark( board, position );
        EXPECT_EQ( board.getLegalMovesCount( 1 ), static_cast<int>( position.moves( 1 ).size() ) ) << seed;
        EXPECT_EQ( board.getLegalMovesCount( -1 ), static_cast<int>( position.moves( -1 ).size() ) ) << seed;
    }
}

// The script's values map to discs; any other value empties the square.
TEST( ReversiAI, MarksCellsByTheScriptsValues )
{
    ReversiAI ai;
    ai.setId( 2, 5, 0 );
    mark( ai, ReversiPosition::opening(), 2, 5, 0 );
    ai.markCell( 7, 3, 3 );
    ai.markCell( 5, 0, 0 );
    ai.markCell( 2, 7, 7 );

    ReversiPosition expected = ReversiPosition::opening();
    expected.set( 27, 0 );
    expected.set( 0, -1 );
    expected.set( 63, 1 );
    EXPECT_EQ( ask( ai ).output.substr( 0, boardText( expected ).size() ), boardText( expected ) );
}

// Coordinates off the board change nothing (they used to land on other
// squares or outside the board).
TEST( ReversiAI, IgnoresCellsOffTheBoard )
{
    const int coordinates[][2] = { { 8, 0 }, { -1, 0 }, { 0, 8 }, { 0, -1 }, { 8, 7 }, { -1, 8 }, { 100, 3 }, { 3, -100 } };
    for( const auto & xy : coordinates )
    {
        ReversiAI ai;
        mark( ai, ReversiPosition::opening() );
        ai.markCell( 1, xy[0], xy[1] );
        ai.markCell( -1, xy[0], xy[1] );
        EXPECT_EQ( ask( ai ).output, boardText( ReversiPosition::opening() ) + moveLine( 43 ) ) << xy[0] << "," << xy[1];
    }
}

// The centre squares are never generated: a set-up board whose one legal
// move is on one of them makes the opponent pass, though the move counts.
TEST( ReversiAI, NeverProposesACentreSquare )
{
    ReversiPosition position;
    position.set( 25, 1 );
    position.set( 26, -1 );
    position.set( 36, -1 );
    ReversiAI ai;
    mark( ai, position );
    EXPECT_EQ( ai.getLegalMovesCount( 1 ), 1 );
    EXPECT_EQ( ask( ai ).move, ReversiAI::PASS );
}
