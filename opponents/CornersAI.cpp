/*
 * Proposes corners moves by searching to a fixed depth on its own copy of the board. autoMove
 * measures how far the pieces are from their goals and picks one of two searches: getBestMove_
 * plays both sides against each other, getBestMove2_ lets one side run for its target alone. Both
 * take moves from getMoveList_, try them on m_board itself and undo them, so the board is
 * unchanged when autoMove returns. Move generation and both evaluations read m_turn, so it must be
 * right before any of them runs. makeMove leaves the turn alone; the caller passes it with
 * changeTurn.
 */
#include "opponents/CornersAI.h"

#include "foundation/Random.h"

#include <algorithm>

namespace
{
    // Side 1 starts where row + column <= 3, side 2 where it is >= 11.
    const int s_builtInStart[64] = {
        1, 1, 1, 1, 0, 0, 0, 0,
        1, 1, 1, 0, 0, 0, 0, 0,
        1, 1, 0, 0, 0, 0, 0, 0,
        1, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 2,
        0, 0, 0, 0, 0, 0, 2, 2,
        0, 0, 0, 0, 0, 2, 2, 2,
        0, 0, 0, 0, 2, 2, 2, 2 };

    // Child directions of the move tree, in the order it is walked: down,
    // right, up, left.
    const int s_rowSteps[4] = { 1, 0, -1, 0 };
    // Paired by index with s_rowSteps: the entries at 1 give the step (0, +1), to the right.
    const int s_colSteps[4] = { 0, 1, 0, -1 };

    // Lies below anything the evaluations return; a side without a move returns it unchanged.
    const int s_noValue = -1000000;
    // Lies above anything goalFunc2_ returns, so a filled target outranks every unfinished
    // position.
    const int s_finished = 100000;
    // Near the goal the one-sided search looks at least this far, so that a
    // filling in up to three moves is found.
    const int s_finishDepth = 3;

    // One bit a square; (7, 7) is bit 63, so the shifted one has to be 64 bits wide.
    unsigned long long bit( int _row, int _col )
    {
        return 1ull << ( _row * 8 + _col );
    }

    // The random term of both evaluations, 0 to 10: never more than one step
    // of the scaled distances.
    double noise()
    {
        return ( Tovik::rand() / 32767.0 ) * 10.0;
    }

    // Coordinates are single digits from 0 to 7, so the four fields cannot run into each other:
    // (2, 1) to (3, 1) gives 2131.
    int moveCode( const TMove & _move )
    {
        return _move.fromRow * 1000 + _move.fromCol * 100 + _move.toRow * 10 + _move.toCol;
    }
}

CornersAI::CornersAI()
    : m_turn( 1 )
{
    // The board stays empty until restartGame copies the start position onto it.
    std::fill( m_board, m_board + 64, 0 );
    std::copy( s_builtInStart, s_builtInStart + 64, m_startPosition );
}

void CornersAI::changeTurn()
{
    m_turn = passedTurn_( m_turn );
}

void CornersAI::makeMove( int _fromRow, int _fromCol, int _toRow, int _toCol )
{
    if( onBoard_( _fromRow, _fromCol ) == false || onBoard_( _toRow, _toCol ) == false )
    {
        return;
    }
    square_( _toRow, _toCol ) = square_( _fromRow, _fromCol );
    square_( _fromRow, _fromCol ) = 0;
}

// The distance sums choose the search. With ten pieces, side 1's sum is 140 at the built-in start
// and 40 once its target is full; it uses the two-sided search while the sum is above 5 x 10 = 50.
int CornersAI::autoMove( int _depth )
{
    int depth = std::max( _depth, 1 );

    int pieces1 = 0;
    int dist1 = 0;
    int dist2 = 0;
    int open1 = 0;
    int open2 = 0;
    for( int row = 0; row != 8; ++row )
    {
        for( int col = 0; col != 8; ++col )
        {
            int piece = square_( row, col );
            int start = m_startPosition[row * 8 + col];
            if( piece == 1 )
            {
                ++pieces1;
                dist1 += 16 - row - col;
            }
            else if( piece == 2 )
            {
                dist2 += row + col;
            }
            if( start == 2 && piece != 1 )
            {
                ++open1;
            }
            if( start == 1 && piece != 2 )
            {
                ++open2;
            }
        }
    }

    TMove move;
    if( ( m_turn == 1 && 5 * pieces1 < dist1 ) || ( m_turn == 2 && 5 * pieces1 < dist2 ) )
    {
        getBestMove_( move, depth );
    }
    else
    {
        if( ( m_turn == 1 && open1 <= 3 ) || ( m_turn == 2 && open2 <= 3 ) )
        {
            // Only ever raises the depth: a caller asking for 1 gets 3 here, one asking for 5
            // keeps 5.
            depth = std::max( depth, s_finishDepth );
        }
        getBestMove2_( move, depth );
    }
    return moveCode( move );
}

// Reads the goals from m_startPosition, walking each staircase from its corner and leaving a row
// at its first foreign square. A start table therefore needs a 1 at (0, 0) and a 2 at (7, 7), with
// both areas unbroken from there; a walk that checks no square counts that target as filled.
int CornersAI::getWinner() const
{
    bool side2Open = false;
    for( int row = 0; row != 8 && m_startPosition[row * 8] == 1; ++row )
    {
        for( int col = 0; col != 8 && m_startPosition[row * 8 + col] == 1; ++col )
        {
            if( square_( row, col ) != 2 )
            {
                side2Open = true;
            }
        }
    }

    bool side1Finished = true;
    for( int row = 7; row >= 0 && m_startPosition[row * 8 + 7] == 2; --row )
    {
        for( int col = 7; col >= 0 && m_startPosition[row * 8 + col] == 2; --col )
        {
            if( square_( row, col ) != 1 )
            {
                side1Finished = false;
            }
        }
    }

    if( side1Finished )
    {
        return 1;
    }
    return side2Open ? 0 : 2;
}

void CornersAI::restartGame()
{
    std::copy( m_startPosition, m_startPosition + 64, m_board );
    m_turn = 1;
}

void CornersAI::setInitialPosition( const int * _table )
{
    std::copy( _table, _table + 64, m_startPosition );
}

void CornersAI::setPiece( int _row, int _col, int _side )
{
    if( onBoard_( _row, _col ) )
    {
        square_( _row, _col ) = _side;
    }
}

void CornersAI::removePiece( int _row, int _col )
{
    setPiece( _row, _col, 0 );
}

// Looks the move up in the generated list, so the rules are the same as in the search. Coordinates
// off the board match nothing and give false.
bool CornersAI::isMovePossible( int _fromRow, int _fromCol, int _toRow, int _toCol ) const
{
    std::vector<TMove> moves;
    getMoveList_( moves );
    return std::any_of( moves.begin(), moves.end(), [&]( const TMove & _move ) {
        return _move.fromRow == _fromRow && _move.fromCol == _fromCol && _move.toRow == _toRow && _move.toCol == _toCol;
    } );
}

bool CornersAI::isMovePossible( const TMove & _move ) const
{
    return isMovePossible( _move.fromRow, _move.fromCol, _move.toRow, _move.toCol );
}

bool CornersAI::onBoard_( int _row, int _col )
{
    return _row >= 0 && _row <= 7 && _col >= 0 && _col <= 7;
}

int & CornersAI::square_( int _row, int _col )
{
    return m_board[_row * 8 + _col];
}

int CornersAI::square_( int _row, int _col ) const
{
    return m_board[_row * 8 + _col];
}

int CornersAI::sideInTurn_() const
{
    return m_turn == 2 ? 2 : 1;
}

int CornersAI::passedTurn_( int _turn )
{
    return _turn == 1 ? 2 : 1;
}

void CornersAI::getMoveList_( std::vector<TMove> & _list ) const
{
    _list.clear();
    for( int row = 0; row != 8; ++row )
    {
        for( int col = 0; col != 8; ++col )
        {
            if( square_( row, col ) != m_turn )
            {
                continue;
            }
            TMove root;
            root.fromRow = row;
            root.fromCol = col;
            // Destinations already listed for this piece; another path to
            // the same square is the same move.
            unsigned long long found = 0;
            for( int i = 0; i != 4; ++i )
            {
                int stepRow = row + s_rowSteps[i];
                int stepCol = col + s_colSteps[i];
                if( onBoard_( stepRow, stepCol ) && square_( stepRow, stepCol ) == 0 )
                {
                    // The move is listed without testing found: a step changes one coordinate by
                    // one and jumps change them by two, so no chain can land on this neighbour.
                    found |= bit( stepRow, stepCol );
                    TMove move = root;
                    move.toRow = stepRow;
                    move.toCol = stepCol;
                    _list.push_back( move );
                }
                int overRow = row + s_rowSteps[i];
                int overCol = col + s_colSteps[i];
                int landRow = row + 2 * s_rowSteps[i];
                int landCol = col + 2 * s_colSteps[i];
                if( onBoard_( landRow, landCol ) && square_( overRow, overCol ) != 0 && square_( landRow, landCol ) == 0 )
                {
                    collectJumps_( landRow, landCol, bit( row, col ) | bit( landRow, landCol ), found, _list, root );
                }
            }
        }
    }
    // The list was kept newest first.
    std::reverse( _list.begin(), _list.end() );
}

// _path is passed by value, so each branch has its own chain, while _found is shared by all chains
// of the piece. A square already listed is still walked through, and the recursion ends because
// the path gains a square at each jump.
void CornersAI::collectJumps_( int _row, int _col, unsigned long long _path, unsigned long long & _found, std::vector<TMove> & _moves, const TMove & _root ) const
{
    if( ( _found & bit( _row, _col ) ) == 0 )
    {
        _found |= bit( _row, _col );
        TMove move = _root;
        move.toRow = _row;
        move.toCol = _col;
        _moves.push_back( move );
    }
    for( int i = 0; i != 4; ++i )
    {
        int overRow = _row + s_rowSteps[i];
        int overCol = _col + s_colSteps[i];
        int landRow = _row + 2 * s_rowSteps[i];
        int landCol = _col + 2 * s_colSteps[i];
        if( onBoard_( landRow, landCol ) && square_( overRow, overCol ) != 0 && square_( landRow, landCol ) == 0
            && ( _path & bit( landRow, landCol ) ) == 0 )
        {
            collectJumps_( landRow, landCol, _path | bit( landRow, landCol ), _found, _moves, _root );
        }
    }
}

// The target must be empty, as getMoveList_ ensures, because takeBackMove_ leaves it empty and
// could not bring back a piece that stood there.
void CornersAI::playMove_( const TMove & _move )
{
    square_( _move.toRow, _move.toCol ) = square_( _move.fromRow, _move.fromCol );
    square_( _move.fromRow, _move.fromCol ) = 0;
}

void CornersAI::takeBackMove_( const TMove & _move )
{
    square_( _move.fromRow, _move.fromCol ) = square_( _move.toRow, _move.toCol );
    square_( _move.toRow, _move.toCol ) = 0;
}

// Positive when the side in turn is nearer its goal. With side 1 in turn, total1 = 100 and total2
// = 96 give -40 plus the random term. For side 2, rows and columns below 2 count as 2, so (0, 0)
// and (2, 2) both cost 4.
int CornersAI::goalFunc_() const
{
    int total1 = 0;
    int total2 = 0;
    for( int row = 0; row != 8; ++row )
    {
        for( int col = 0; col != 8; ++col )
        {
            int piece = square_( row, col );
            if( piece == 1 )
            {
                total1 += 16 - row - col;
            }
            else if( piece == 2 )
            {
                total2 += std::max( row, 2 ) + std::max( col, 2 );
            }
        }
    }
    int diff = m_turn == 2 ? total1 - total2 : total2 - total1;
    return static_cast<int>( noise() + diff * 10 );
}

int CornersAI::goalFunc2_() const
{
    const int side = sideInTurn_();
    const int target = side == 2 ? 1 : 2;
    int away = 0;
    int home = 0;
    for( int row = 0; row != 8; ++row )
    {
        for( int col = 0; col != 8; ++col )
        {
            if( square_( row, col ) != side )
            {
                continue;
            }
            if( side == 1 )
            {
                // A piece lagging behind costs five times its distance. For side 1, (3, 5) costs
                // 40 and (4, 5) only 7, which draws the last pieces forward.
                away += ( row <= 3 || col <= 1 ) ? 80 - 5 * ( row + col ) : 16 - row - col;
            }
            else
            {
                away += ( row > 5 || col > 5 ) ? 5 * ( row + col ) : row + col;
            }
            if( m_startPosition[row * 8 + col] == target )
            {
                ++home;
            }
        }
    }
    // A piece on a target square earns 50, as much as five unweighted steps of distance.
    return static_cast<int>( noise() + ( 50 * home - 10 * away ) );
}

// Tries every move without pruning, so the work multiplies with each ply. Only the caller's own
// move is kept; the replies found deeper go into scratch.
int CornersAI::getBestMove_( TMove & _move, int _depth )
{
    if( _depth == 0 )
    {
        return goalFunc_();
    }

    std::vector<TMove> moves;
    getMoveList_( moves );
    const int turn = m_turn;
    int best = s_noValue;
    TMove scratch;
    for( const TMove & move : moves )
    {
        playMove_( move );
        // The recursion generates and evaluates for m_turn, so the turn passes before the call and
        // is restored below.
        m_turn = passedTurn_( turn );
        int value = -getBestMove_( scratch, _depth - 1 );
        if( value > best )
        {
            best = value;
            _move = move;
        }
        takeBackMove_( move );
        m_turn = turn;
    }
    return best;
}

// m_turn stays the same throughout, so values are passed up without changing sign.
int CornersAI::getBestMove2_( TMove & _move, int _depth )
{
    // Tested before the depth, so that a target filled by the last ply still counts. The plies
    // left are added: from depth 3, filling it in one move scores 100002 and in three moves
    // 100000.
    if( getWinner() == m_turn )
    {
        _move = TMove();
        return _depth + s_finished;
    }
    if( _depth == 0 )
    {
        return goalFunc2_();
    }

    std::vector<TMove> moves;
    getMoveList_( moves );
    int best = s_noValue;
    TMove scratch;
    for( const TMove & move : moves )
    {
        playMove_( move );
        int value = getBestMove2_( scratch, _depth - 1 );
        if( value > best )
        {
            best = value;
            _move = move;
        }
        takeBackMove_( move );
    }
    return best;
}
