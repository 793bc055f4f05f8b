#include "opponents/C4AI.h"

#include "ConnectPosition.h"

#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
    struct Board
    {
        int width;
        int height;
        int n;
    };

    std::string describe( const ConnectPosition & _position )
    {
        std::string text;
        for( int row = _position.height() - 1; row >= 0; --row )
        {
            for( int col = 0; col != _position.width(); ++col )
            {
                int cell = _position.at( col, row );
                text += cell == 0 ? 'x' : cell == 1 ? 'o' : '.';
            }
            text += '\n';
        }
        return text;
    }

    // Drops from _drops, alternately for player 0 and 1, into both.
    void replay( C4AI & _ai, ConnectPosition & _position, const std::vector<int> & _drops )
    {
        int player = 0;
        for( int column : _drops )
        {
            ASSERT_TRUE( _ai.makeMove( player, column, nullptr ) );
            _position.drop( player, column );
            player = 1 - player;
        }
    }

    // Random drops that leave the game undecided and the board not full.
    std::vector<int> randomDrops( const Board & _board, unsigned _seed, int _count )
    {
        std::mt19937 random( _seed );
        ConnectPosition position( _board.width, _board.height, _board.n );
        std::vector<int> drops;
        int player = 0;
        for( int tries = 0; static_cast<int>( drops.size() ) != _count && tries != 1000; ++tries )
        {
            int column = static_cast<int>( random() % _board.width );
            if( position.drop( player, column ) < 0 )
            {
                continue;
            }
            if( position.wins( player ) || position.full() )
            {
                position.undo( column );
                continue;
            }
            drops.push_back( column );
            player = 1 - player;
        }
        return drops;
    }

    // _winner: the player who completed a line first, or -1.
    void expectSameGame( const C4AI & _ai, const ConnectPosition & _position, int _winner = -1 )
    {
        for( int col = 0; col != _position.width(); ++col )
        {
            for( int row = 0; row != _position.height(); ++row )
            {
                ASSERT_EQ( _ai.board( col, row ), _position.at( col, row ) ) << col << "," << row;
            }
        }
        for( int player = 0; player <= 1; ++player )
        {
            EXPECT_EQ( _ai.scoreOfPlayer( player ), _position.score( player ) ) << player;
            EXPECT_EQ( _ai.isWinner( player ), player == _winner ) << player;
        }
        EXPECT_EQ( _ai.isTie(), _position.full() );
    }
}

TEST( C4AI, CountsTheLinesOfABoard )
{
    const Board boards[] = {
        { 7, 6, 4 }, { 8, 8, 5 }, { 3, 3, 3 }, { 3, 3, 4 }, { 2, 6, 4 }, { 6, 2, 4 },
        { 1, 1, 1 }, { 4, 4, 1 }, { 5, 4, 2 }, { 1, 9, 3 } };
    for( const Board & b : boards )
    {
        ConnectPosition position( b.width, b.height, b.n );
        EXPECT_EQ( C4AI::numOfWinPlaces( b.width, b.height, b.n ), static_cast<int>( position.lines().size() ) )
            << b.width << "x" << b.height << ", " << b.n;
    }
    EXPECT_EQ( C4AI::numOfWinPlaces( 7, 6, 4 ), 69 );
}

// Each drop keeps the scores as the cells give them: 1 for every line open to
// a player, doubled for each of his pieces in it.
TEST( C4AI, KeepsTheScoresOfTheBoard )
{
    C4AI ai;
    ai.newGame( 7, 6, 4 );
    EXPECT_EQ( ai.scoreOfPlayer( 0 ), 69 );
    EXPECT_EQ( ai.scoreOfPlayer( 1 ), 69 );
    // The bottom centre cell lies on 7 lines.
    int row = -1;
    ASSERT_TRUE( ai.makeMove( 0, 3, &row ) );
    EXPECT_EQ( row, 0 );
    EXPECT_EQ( ai.scoreOfPlayer( 0 ), 69 + 7 );
    EXPECT_EQ( ai.scoreOfPlayer( 1 ), 69 - 7 );

    const Board boards[] = { { 7, 6, 4 }, { 5, 4, 3 }, { 4, 7, 4 }, { 3, 3, 2 } };
    for( const Board & b : boards )
    {
        for( unsigned seed = 1; seed != 6; ++seed )
        {
            C4AI game;
            game.newGame( b.width, b.height, b.n );
            ConnectPosition position( b.width, b.height, b.n );
            std::mt19937 random( seed );
            int winner = -1;
            // Players chosen at random and by any number: only the lowest bit counts.
            for( int drops = 0; drops != b.width * b.height + 3; ++drops )
            {
                int player = static_cast<int>( random() % 7 ) - 3;
                int column = static_cast<int>( random() % b.width );
                int landed = -1;
                bool dropped = game.makeMove( player, column, &landed );
                int expected = position.drop( player & 1, column );
                ASSERT_EQ( dropped, expected >= 0 );
                if( dropped )
                {
                    EXPECT_EQ( landed, expected );
                }
                if( winner < 0 && position.wins( player & 1 ) )
                {
                    winner = player & 1;
                }
                expectSameGame( game, position, winner );
            }
        }
    }
}

TEST( C4AI, RefusesDropsItCannotMake )
{
    C4AI ai;
    ai.newGame( 4, 2, 3 );
    ASSERT_TRUE( ai.makeMove( 0, 1, nullptr ) );
    ASSERT_TRUE( ai.makeMove( 1, 1, nullptr ) );
    ConnectPosition position( 4, 2, 3 );
    position.drop( 0, 1 );
    position.drop( 1, 1 );

    for( int column : { 1, -1, 4, 1000, -1000 } )
    {
        int row = 77;
        EXPECT_FALSE( ai.makeMove( 0, column, &row ) ) << column;
        EXPECT_EQ( row, 77 ) << column;
        expectSameGame( ai, position );
    }
}

// On the empty classic board the first drop is the centre, without a search,
// and so is the reply to an opening in the centre.
TEST( C4AI, OpensInTheCentre )
{
    struct Case
    {
        Board board;
        std::vector<int> before;
        bool opening;
        int row;
    };
    const Case cases[] = {
        { { 7, 6, 4 }, {}, true, 0 },
        { { 7, 6, 4 }, { 3 }, true, 1 },
        { { 7, 6, 4 }, { 0 }, false, 0 },
        { { 7, 6, 4 }, { 3, 3 }, false, 0 },
        { { 8, 6, 4 }, {}, false, 0 },
        { { 7, 6, 5 }, {}, false, 0 },
    };
    for( const Case & c : cases )
    {
        C4AI ai;
        ai.newGame( c.board.width, c.board.height, c.board.n );
        ConnectPosition position( c.board.width, c.board.height, c.board.n );
        replay( ai, position, c.before );
        int column = -1;
        int row = -1;
        int result = ai.autoMove( static_cast<int>( c.before.size() ) % 2, 4, &column, &row );
        EXPECT_EQ( column, result );
        EXPECT_EQ( row, position.drop( static_cast<int>( c.before.size() ) % 2, result ) );
        if( c.opening )
        {
            EXPECT_EQ( result, 3 );
            EXPECT_EQ( row, c.row );
            EXPECT_EQ( ai.getPositionsSearched(), 0 );
        }
        else
        {
            EXPECT_GT( ai.getPositionsSearched(), 0 );
        }
    }
}

// The move is the best the search of its level finds, by values worked out
// here without pruning: wins sooner, losses later, a full board a draw; ties
// are broken by the engine-wide generator as the rules say.
TEST( C4AI, ChoosesTheBestDropOfItsSearch )
{
    struct Case
    {
        Board board;
        int pieces;
        int level;
    };
    const Case cases[] = {
        { { 7, 6, 4 }, 6, 1 }, { { 7, 6, 4 }, 9, 2 }, { { 7, 6, 4 }, 12, 3 }, { { 7, 6, 4 }, 20, 4 },
        { { 4, 4, 3 }, 3, 20 }, { { 4, 4, 3 }, 7, 20 }, { { 5, 4, 4 }, 8, 20 }, { { 4, 5, 3 }, 8, 20 },
        { { 3, 3, 3 }, 2, 20 }, { { 3, 4, 3 }, 5, 20 }, { { 5, 5, 4 }, 13, 20 }, { { 6, 4, 4 }, 11, 5 },
        { { 5, 4, 3 }, 10, 20 }, { { 4, 4, 4 }, 9, 3 }, { { 2, 2, 3 }, 1, 20 }, { { 3, 3, 2 }, 4, 2 },
    };
    for( const Case & c : cases )
    {
        for( unsigned seed = 1; seed != 9; ++seed )
        {
            C4AI ai;
            ai.newGame( c.board.width, c.board.height, c.board.n );
            ConnectPosition position( c.board.width, c.board.height, c.board.n );
            std::vector<int> drops = randomDrops( c.board, seed * 31 + c.pieces, c.pieces );
            replay( ai, position, drops );
            const int player = static_cast<int>( drops.size() ) % 2;
            SCOPED_TRACE( describe( position ) + "player " + std::to_string( player ) + ", level " + std::to_string( c.level ) );

            ConnectPosition::Choice choice = position.judge( player, c.level );
            Tovik::srand( seed );
            int expected = ConnectPosition::choose( choice );
            Tovik::srand( seed );
            int row = -1;
            int column = ai.autoMove( player, c.level, nullptr, &row );
            EXPECT_EQ( column, expected );
            EXPECT_EQ( row, position.drop( player, column ) );
        }
    }
}

// A win in one drop is taken, the first in drop order (the centre outwards),
// before any reply is searched.
TEST( C4AI, TakesAnImmediateWin )
{
    C4AI ai;
    ai.newGame( 7, 6, 4 );
    ConnectPosition position( 7, 6, 4 );
    // x x x in columns 1 to 3: both 0 and 4 win; 4 comes first.
    replay( ai, position, { 1, 1, 2, 2, 3, 6 } );
    EXPECT_EQ( ai.autoMove( 0, 1, nullptr, nullptr ), 4 );
    EXPECT_TRUE( ai.isWinner( 0 ) );
    int x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    ASSERT_TRUE( ai.winCoords( &x1, &y1, &x2, &y2 ) );
    EXPECT_EQ( std::vector<int>( { x1, y1, x2, y2 } ), std::vector<int>( { 1, 0, 4, 0 } ) );
}

// The other player's open three is blocked: every other drop loses.
TEST( C4AI, BlocksAThreat )
{
    for( int level : { 2, 3, 6 } )
    {
        C4AI ai;
        ai.newGame( 7, 6, 4 );
        ConnectPosition position( 7, 6, 4 );
        // o o o in column 0; x has no three of its own.
        replay( ai, position, { 3, 0, 3, 0, 6, 0 } );
        EXPECT_EQ( ai.autoMove( 0, level, nullptr, nullptr ), 0 ) << level;
    }
}

// A drop that fills the board without a win is a draw, worth 0: it used to be
// worth more than any win, so the opponent avoided a draw it could force by
// playing into a loss, and went for a draw over a win.
TEST( C4AI, ValuesAFullBoardAsADraw )
{
    struct Case
    {
        const char * name;
        Board board;
        std::vector<int> drops;
        int player;
        int expected;
    };
    const Case cases[] = {
        // . o .
        // . x .
        // . x o   x wins by column 0; column 2 only draws.
        { "a win over a draw", { 3, 3, 3 }, { 1, 2, 1, 1 }, 0, 0 },
        // o x .
        // x o .
        // . x o   o draws by column 1; column 0 loses.
        { "a draw over a loss", { 3, 3, 3 }, { 1, 2, 2, 2, 1 }, 1, 1 },
    };
    for( const Case & c : cases )
    {
        C4AI ai;
        ai.newGame( c.board.width, c.board.height, c.board.n );
        ConnectPosition position( c.board.width, c.board.height, c.board.n );
        replay( ai, position, c.drops );
        ConnectPosition::Choice choice = position.judge( c.player, 20 );
        Tovik::srand( 5 );
        ASSERT_EQ( ConnectPosition::choose( choice ), c.expected ) << c.name;
        Tovik::srand( 5 );
        EXPECT_EQ( ai.autoMove( c.player, 20, nullptr, nullptr ), c.expected ) << c.name;
    }
}

TEST( C4AI, GivesTheEndsOfTheWinningLine )
{
    struct Case
    {
        const char * name;
        std::vector<int> drops;
        int ends[4];
    };
    const Case cases[] = {
        { "row", { 0, 0, 1, 1, 2, 2, 3 }, { 0, 0, 3, 0 } },
        { "column", { 5, 0, 5, 0, 5, 0, 5 }, { 5, 0, 5, 3 } },
        { "rising", { 0, 1, 1, 2, 2, 3, 2, 3, 3, 6, 3 }, { 0, 0, 3, 3 } },
        { "falling", { 6, 5, 5, 4, 4, 3, 4, 3, 3, 0, 3 }, { 6, 0, 3, 3 } },
    };
    for( const Case & c : cases )
    {
        C4AI ai;
        ai.newGame( 7, 6, 4 );
        int ends[4] = { -1, -1, -1, -1 };
        EXPECT_FALSE( ai.winCoords( &ends[0], &ends[1], &ends[2], &ends[3] ) );
        ConnectPosition position( 7, 6, 4 );
        replay( ai, position, c.drops );
        ASSERT_TRUE( ai.isWinner( 0 ) ) << c.name;
        ASSERT_TRUE( ai.winCoords( &ends[0], &ends[1], &ends[2], &ends[3] ) ) << c.name;
        EXPECT_EQ( std::vector<int>( ends, ends + 4 ), std::vector<int>( c.ends, c.ends + 4 ) ) << c.name;
    }
}

// A won game goes on, and the first winner stays the winner.
TEST( C4AI, KeepsTheFirstWinner )
{
    C4AI ai;
    ai.newGame( 7, 6, 4 );
    ConnectPosition position( 7, 6, 4 );
    replay( ai, position, { 0, 6, 0, 6, 0, 6, 0, 6 } );
    EXPECT_TRUE( ai.isWinner( 0 ) );
    EXPECT_FALSE( ai.isWinner( 1 ) );
    EXPECT_TRUE( ai.makeMove( 1, 3, nullptr ) );
    EXPECT_NE( ai.autoMove( 0, 3, nullptr, nullptr ), -1 );
    EXPECT_TRUE( ai.isWinner( 0 ) );
}

// Levels are 1 to 20, one saved state a ply: a level below 1 searches one
// ply and one above 20 searches 20 (both used to run past the saved states).
TEST( C4AI, ClampsTheLevel )
{
    struct Answer
    {
        int column;
        long positions;
    };
    // Two tall columns: deep searches stay small.
    const Board board = { 2, 14, 4 };
    for( unsigned seed = 1; seed != 3; ++seed )
    {
        const std::vector<int> drops = randomDrops( board, seed, 6 );
        const int player = static_cast<int>( drops.size() ) % 2;
        auto answer = [&]( int _level ) {
            C4AI ai;
            ai.newGame( board.width, board.height, board.n );
            ConnectPosition position( board.width, board.height, board.n );
            replay( ai, position, drops );
            Tovik::srand( seed );
            int column = ai.autoMove( player, _level, nullptr, nullptr );
            return Answer{ column, ai.getPositionsSearched() };
        };
        const Answer lowest = answer( 1 );
        const Answer highest = answer( 20 );

        struct Case
        {
            int level;
            const Answer & same;
        };
        const Case cases[] = { { 0, lowest }, { -3, lowest }, { 21, highest }, { 1000, highest } };
        for( const Case & c : cases )
        {
            Answer clamped = answer( c.level );
            EXPECT_EQ( clamped.column, c.same.column ) << c.level;
            EXPECT_EQ( clamped.positions, c.same.positions ) << c.level;
        }
    }
}

// Calls without a game refuse quietly: endGame does nothing, makeMove is
// false and autoMove 0, and the outputs are left alone (they used to free
// twice or read a game that was not there).
TEST( C4AI, RefusesWithoutAGame )
{
    struct Case
    {
        const char * name;
        void ( *prepare )( C4AI & );
    };
    const Case cases[] = {
        { "never started", []( C4AI & ) {} },
        { "ended", []( C4AI & _ai ) { _ai.newGame( 7, 6, 4 ); _ai.endGame(); } },
        { "ended twice", []( C4AI & _ai ) { _ai.newGame( 7, 6, 4 ); _ai.endGame(); _ai.endGame(); } },
        { "reset", []( C4AI & _ai ) { _ai.newGame( 5, 5, 4 ); _ai.autoMove( 0, 6, nullptr, nullptr ); _ai.reset(); _ai.reset(); } },
        { "width 0", []( C4AI & _ai ) { _ai.newGame( 0, 6, 4 ); } },
        { "negative height", []( C4AI & _ai ) { _ai.newGame( 7, -1, 4 ); } },
        { "n 0", []( C4AI & _ai ) { _ai.newGame( 7, 6, 0 ); } },
        { "negative n", []( C4AI & _ai ) { _ai.newGame( 7, 6, -4 ); } },
        { "n 31", []( C4AI & _ai ) { _ai.newGame( 7, 6, 31 ); } },
        { "scores beyond 30 bits", []( C4AI & _ai ) { _ai.newGame( 1, 60, 28 ); } },
        { "too many cells", []( C4AI & _ai ) { _ai.newGame( 300, 300, 4 ); } },
        { "a game, then a refused one", []( C4AI & _ai ) { _ai.newGame( 7, 6, 4 ); _ai.newGame( -7, 6, 4 ); } },
    };
    for( const Case & c : cases )
    {
        C4AI ai;
        c.prepare( ai );
        ai.endGame();
        ai.reset();
        int row = 55;
        int column = 66;
        EXPECT_FALSE( ai.makeMove( 0, 0, &row ) ) << c.name;
        EXPECT_EQ( ai.autoMove( 0, 4, &column, &row ), 0 ) << c.name;
        EXPECT_EQ( row, 55 ) << c.name;
        EXPECT_EQ( column, 66 ) << c.name;
        EXPECT_EQ( ai.board( 0, 0 ), -1 ) << c.name;
        EXPECT_FALSE( ai.isTie() ) << c.name;

        // A new game after all that plays normally.
        ai.newGame( 4, 4, 3 );
        EXPECT_TRUE( ai.makeMove( 0, 1, &row ) ) << c.name;
        EXPECT_EQ( row, 0 ) << c.name;
    }
}

// A new game over one in progress replaces it, saved search states included,
// and an opponent dropped in the middle of a game frees it.
TEST( C4AI, StartsAGameOverAnother )
{
    const Board boards[] = { { 7, 6, 4 }, { 9, 8, 5 }, { 4, 4, 3 }, { 7, 6, 4 } };
    C4AI ai;
    for( const Board & b : boards )
    {
        ai.newGame( b.width, b.height, b.n );
        ConnectPosition position( b.width, b.height, b.n );
        expectSameGame( ai, position );
        std::vector<int> drops = randomDrops( b, 3, 5 );
        replay( ai, position, drops );
        const int player = static_cast<int>( drops.size() ) % 2;
        ConnectPosition::Choice choice = position.judge( player, 4 );
        Tovik::srand( 8 );
        int expected = ConnectPosition::choose( choice );
        Tovik::srand( 8 );
        EXPECT_EQ( ai.autoMove( player, 4, nullptr, nullptr ), expected ) << b.width << "x" << b.height;
    }

    C4AI dropped;
    dropped.newGame( 7, 6, 4 );
    dropped.makeMove( 0, 2, nullptr );
    dropped.autoMove( 1, 8, nullptr, nullptr );
}

// Two opponents' choices make a whole game on the classic board: every drop
// lands where the rules put it and the game ends in a win or a full board.
TEST( C4AI, PlaysAGameAgainstItself )
{
    Tovik::srand( 77 );
    C4AI ai;
    ai.newGame( 7, 6, 4 );
    ConnectPosition position( 7, 6, 4 );
    int player = 0;
    while( ai.isWinner( 0 ) == false && ai.isWinner( 1 ) == false && ai.isTie() == false )
    {
        int row = -1;
        int column = ai.autoMove( player, 5 + player, nullptr, &row );
        ASSERT_EQ( row, position.drop( player, column ) );
        expectSameGame( ai, position, position.wins( player ) ? player : -1 );
        player = 1 - player;
    }
    EXPECT_TRUE( position.wins( 0 ) || position.wins( 1 ) || position.full() );
}
