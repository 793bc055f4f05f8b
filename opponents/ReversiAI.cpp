/*
 * Chooses Reversi moves by alpha-beta search on a board holding 1 for the computer, -1 for the
 * other side and 0 for empty. autoMove lists the legal moves, orders them by a shallow search and
 * searches each with evaluate_. That recurses with the sides alternating until statEval_ judges
 * the position at depth 0, or finalScore_ counts a game in which neither side can move. Move lists
 * occupy blocks of m_pool used as a stack, so each must be released in reverse order of
 * allocation. playMove_ and takeBackMove_ keep m_board, m_discs and m_sideToMove in step.
 */
#include "opponents/ReversiAI.h"

#include <algorithm>
#include <cstdio>

namespace
{
    // Corners first, squares diagonally next to corners last, so that
    // alpha-beta meets good moves early. The four centre squares are never
    // generated: they are occupied from the start of a real game.
    const int s_squareOrder[60] = {
        0, 7, 56, 63, 2, 3, 4, 5, 23, 31, 39, 47, 16, 24, 32, 40, 58, 59, 60, 61,
        18, 21, 42, 45, 43, 37, 20, 26, 34, 44, 29, 19, 10, 11, 12, 13, 22, 30, 38, 46,
        17, 25, 33, 41, 50, 51, 52, 53, 48, 55, 15, 8, 57, 62, 6, 1, 49, 54, 14, 9 };

    // The directions in the order they are examined: +1, -1, -8, +8, +9, +7,
    // -7, -9 as index steps.
    struct Direction
    {
        // Row and column steps serve the edge tests, which an index alone cannot make: 7 + 1 is 8,
        // the start of the next row. step is the same move as an index, row * 8 + column.
        int row;
        int column;
        int step;
    };

    const Direction s_directions[8] = {
        { 0, 1, 1 }, { 0, -1, -1 }, { -1, 0, -8 }, { 1, 0, 8 },
        { 1, 1, 9 }, { 1, -1, 7 }, { -1, 1, -7 }, { -1, -1, -9 } };

    // A move record: the square, the flipped squares, then END unless the
    // record is full. No square outside the centre flips more than 18 discs
    // (a corner: six along each edge and the diagonal), so records never
    // fill in practice.
    const int s_recordSize = 20;
    const int s_recordsPerBlock = 40;
    // The last record of a block only ends the list.
    const int s_movesPerBlock = s_recordsPerBlock - 1;
    // 20 x 40 = 800 bytes a block, so the pool of 36 blocks takes 28800.
    const int s_blockBytes = s_recordSize * s_recordsPerBlock;
    // One block a search level: 35 for the deepest middle-game search, plus
    // the second block its last level takes to test for a pass. The deepest
    // end-game search (16 empty squares) needs 34.
    const int s_blocks = 36;
    // Above every square number, 0 to 63, so it cannot be mistaken for a square in a record.
    const signed char s_end = 100;

    // Tied to s_blocks: allocMoveStruc_ does not check for a full pool, so a larger depth needs
    // more blocks.
    const int s_maxDepth = 35;
    const int s_maxEndgameThreshold = 17;
    // More plies than 16 empty squares can use up even with passes between the moves, so an
    // end-game search runs until neither side can move.
    const int s_endgameDepth = 60;

    const int s_winScore = 100000;
    const int s_lossScore = -100000;
    const int s_drawScore = 0;
    const int s_lowestBound = -999999;
    const int s_highestBound = 999999;
    const int s_sortedOut = -1000000;

    // Weights of the static evaluation by the discs on the board.
    struct Phase
    {
        int maxDiscs;
        float corner;
        float mobility;
        float potentialMobility;
    };

    const Phase s_phases[] = {
        { 39, 2.0f, 9.f, 6.f },
        { 47, 1.7f, 8.f, 5.f },
        { 52, 1.2f, 7.f, 4.f },
        { 64, 0.f, 0.f, 0.f } };

    const float s_discWeight = 9.0f;

    // A capture needs a disc to flip and one beyond it, so the square two steps away must be on
    // the board. This also makes the neighbour's index valid without a further test.
    bool hasRoom( int _square, const Direction & _direction )
    {
        int row = _square / 8 + 2 * _direction.row;
        int column = _square % 8 + 2 * _direction.column;
        return row >= 0 && row <= 7 && column >= 0 && column <= 7;
    }

    bool onBoard( int _row, int _column )
    {
        return _row >= 0 && _row <= 7 && _column >= 0 && _column <= 7;
    }

    // The square beyond a run of -_side discs that starts next to _square, or
    // -1 unless the run ends on one of _side's discs.
    int captureEnd( const int * _board, int _side, int _square, const Direction & _direction )
    {
        // From square 19 in direction +8, with an opposing disc on 27 and an own disc on 35, the
        // result is 35 and the disc between gets flipped.
        if( hasRoom( _square, _direction ) == false || _board[_square + _direction.step] != -_side )
        {
            return -1;
        }
        int row = _square / 8 + 2 * _direction.row;
        int column = _square % 8 + 2 * _direction.column;
        while( onBoard( row, column ) && _board[row * 8 + column] == -_side )
        {
            row += _direction.row;
            column += _direction.column;
        }
        if( onBoard( row, column ) && _board[row * 8 + column] == _side )
        {
            return row * 8 + column;
        }
        return -1;
    }
}

ReversiAI::ReversiAI()
    : m_ownValue( 1 )
    , m_otherValue( -1 )
    , m_sideToMove( 1 )
    , m_presortDepth( 2 )
    , m_depth( 8 )
    , m_endgameThreshold( 12 )
    , m_leavesEvaluated( 0 )
    , m_blocksInUse( 0 )
    , m_pool( s_blocks * s_blockBytes )
    , m_discs( 0 )
    , m_currentScore( 0 )
    , m_presorting( false )
{
    std::fill( m_board, m_board + 64, 0 );
    std::fill( m_presortScores, m_presortScores + 40, 0 );
}

void ReversiAI::setId( int _own, int _other, int /*_empty*/ )
{
    m_ownValue = _own;
    m_otherValue = _other;
}

void ReversiAI::setDepth( int _depth )
{
    m_depth = std::clamp( _depth, 1, s_maxDepth );
}

// The comparison in autoMove is strict: 12 starts the end-game search at 11 empty squares, and 0
// turns it off.
void ReversiAI::setEndgameEmpty( int _count )
{
    m_endgameThreshold = std::clamp( _count, 0, s_maxEndgameThreshold );
}

// _x is the column and _y the row, so (2, 3) is square 26. One square is written and nothing is
// flipped; a value that is neither player's empties it.
void ReversiAI::markCell( int _value, int _x, int _y )
{
    if( _x < 0 || _x > 7 || _y < 0 || _y > 7 )
    {
        return;
    }
    m_board[_y * 8 + _x] = sideOf_( _value );
}

// Searches for side 1 and returns a square or PASS without playing it: the board is left as it
// was. m_currentScore is kept from the view of side 1.
int ReversiAI::autoMove()
{
    printBoard_();

    m_leavesEvaluated = 0;
    int empty = static_cast<int>( std::count( m_board, m_board + 64, 0 ) );
    // markCell does not maintain the disc count, so it is taken afresh before each search.
    m_discs = 64 - empty;
    m_sideToMove = 1;
    int depth = empty < m_endgameThreshold ? s_endgameDepth : m_depth;

    m_presorting = false;
    signed char * block = allocMoveStruc_();
    int count = setUpLegalMoves_( block );
    if( count == 0 )
    {
        m_sideToMove = -1;
        // Only the number of replies matters here, so the block is given back before the search
        // needs it.
        signed char * replies = allocMoveStruc_();
        int replyCount = setUpLegalMoves_( replies );
        deallocMoveStruc_();
        if( replyCount > 0 )
        {
            m_currentScore = -evaluate_( s_lowestBound, s_highestBound, depth - 1 );
        }
        else
        {
            m_currentScore = finalScore_( discDifference_( 1 ) );
        }
        m_sideToMove = 1;
        deallocMoveStruc_();
        return PASS;
    }

    int order[s_recordsPerBlock];
    presort_( block, count, order );

    int best = s_lowestBound;
    int chosen = block[order[0] * s_recordSize];
    for( int i = 0; i != count; ++i )
    {
        const signed char * record = block + order[i] * s_recordSize;
        playMove_( record );
        // The best value so far, negated, bounds what the other side may reach. A move that only
        // equals it does not replace it, so the earlier move in the order wins ties.
        int value = -evaluate_( s_lowestBound, -best, depth - 1 );
        takeBackMove_( record );
        if( value > best )
        {
            best = value;
            chosen = record[0];
        }
    }
    deallocMoveStruc_();

    m_currentScore = best;
    std::printf( "AI move: %d\n", chosen );
    return chosen;
}

int ReversiAI::getCurScore() const
{
    return m_currentScore;
}

long ReversiAI::getLeavesEvaluated() const
{
    return m_leavesEvaluated;
}

int ReversiAI::getLegalMovesCount( int _value ) const
{
    return noOfLegalMoves( sideOf_( _value ) );
}

// _side must be 1 or -1, since the opponent is found by negation.
bool ReversiAI::isLegal( int _side, int _square ) const
{
    if( _square < 0 || _square > 63 || m_board[_square] != 0 )
    {
        return false;
    }
    for( const Direction & direction : s_directions )
    {
        if( captureEnd( m_board, _side, _square, direction ) >= 0 )
        {
            return true;
        }
    }
    return false;
}

int ReversiAI::noOfLegalMoves( int _side ) const
{
    int count = 0;
    for( int square = 0; square != 64; ++square )
    {
        if( isLegal( _side, square ) )
        {
            ++count;
        }
    }
    return count;
}

int ReversiAI::strat3( int _side ) const
{
    return noOfLegalMoves( _side );
}

// Counts pairs of an empty square and an opposing disc beside it with room behind, whether or not
// a capture is possible yet. An empty square touching three such discs counts three times.
int ReversiAI::strat4( int _side ) const
{
    int count = 0;
    for( int square = 0; square != 64; ++square )
    {
        if( m_board[square] != 0 )
        {
            continue;
        }
        for( const Direction & direction : s_directions )
        {
            if( hasRoom( square, direction ) && m_board[square + direction.step] == -_side )
            {
                ++count;
            }
        }
    }
    return count;
}

int ReversiAI::strat1( int _side ) const
{
    static const int s_corners[4] = { 0, 7, 56, 63 };
    static const int s_along[4] = { 1, -1, 1, -1 };
    static const int s_down[4] = { 8, 8, -8, -8 };

    int score = 0;
    for( int i = 0; i != 4; ++i )
    {
        int corner = s_corners[i];
        if( m_board[corner] == _side )
        {
            score += 100;
        }
        for( int step : { s_along[i], s_down[i] } )
        {
            // The run starts beside the corner, whoever holds the corner, and stops before the
            // next one. A corner with two own discs beside it along one edge gives 100 + 8 + 16 =
            // 124.
            for( int k = 1; k <= 6 && m_board[corner + k * step] == _side; ++k )
            {
                score += 8 * k;
            }
        }
    }
    return score;
}

int ReversiAI::opp( int _side )
{
    return -_side;
}

int ReversiAI::sideOf_( int _value ) const
{
    if( _value == m_ownValue )
    {
        return 1;
    }
    if( _value == m_otherValue )
    {
        return -1;
    }
    return 0;
}

int ReversiAI::discDifference_( int _side ) const
{
    int difference = 0;
    for( int value : m_board )
    {
        if( value == _side )
        {
            ++difference;
        }
        else if( value == -_side )
        {
            --difference;
        }
    }
    return difference;
}

// Keeps wins above and losses below any value statEval_ computes from its weights, and lets the
// margin decide among them: 40 discs to 24 gives 100016, the reverse -100016.
int ReversiAI::finalScore_( int _discDiff )
{
    if( _discDiff > 0 )
    {
        return _discDiff + s_winScore;
    }
    if( _discDiff < 0 )
    {
        return s_lossScore + _discDiff;
    }
    return s_drawScore;
}

signed char * ReversiAI::allocMoveStruc_()
{
    signed char * block = m_pool.data() + m_blocksInUse * s_blockBytes;
    ++m_blocksInUse;
    return block;
}

void ReversiAI::deallocMoveStruc_()
{
    --m_blocksInUse;
}

int ReversiAI::setUpLegalMoves_( signed char * _block ) const
{
    const int side = m_sideToMove;
    signed char * record = _block;
    int count = 0;
    for( int square : s_squareOrder )
    {
        // A set-up board may offer more moves than a block holds; the
        // squares tried last are left out.
        if( count == s_movesPerBlock )
        {
            break;
        }
        // Written before the square is known to be legal; the record is overwritten by the next
        // candidate unless a capture moves the pointer on.
        record[0] = static_cast<signed char>( square );
        if( m_board[square] != 0 )
        {
            continue;
        }
        int length = 1;
        for( const Direction & direction : s_directions )
        {
            int end = captureEnd( m_board, side, square, direction );
            if( end < 0 )
            {
                continue;
            }
            for( int flipped = square + direction.step; flipped != end && length != s_recordSize; flipped += direction.step )
            {
                record[length++] = static_cast<signed char>( flipped );
            }
        }
        if( length > 1 )
        {
            if( length != s_recordSize )
            {
                record[length] = s_end;
            }
            record += s_recordSize;
            ++count;
        }
    }
    // The pointer stands one past the last move, which is why a block of 40 records takes 39 moves
    // at most.
    record[0] = s_end;
    return count;
}

void ReversiAI::playMove_( const signed char * _record )
{
    const int side = m_sideToMove;
    m_board[_record[0]] = side;
    for( int i = 1; i != s_recordSize && _record[i] != s_end; ++i )
    {
        m_board[_record[i]] = side;
    }
    ++m_discs;
    m_sideToMove = -side;
}

// Needs the record just played, with later moves already undone. The turn goes back first, so that
// side is again the player who moved and the flipped discs return to his opponent.
void ReversiAI::takeBackMove_( const signed char * _record )
{
    m_sideToMove = -m_sideToMove;
    const int side = m_sideToMove;
    m_board[_record[0]] = 0;
    for( int i = 1; i != s_recordSize && _record[i] != s_end; ++i )
    {
        m_board[_record[i]] = -side;
    }
    --m_discs;
}

// Fills _order with record numbers, best first, leaving the records in place. The flag keeps
// evaluate_ from presorting inside this search, which would overwrite m_presortScores.
void ReversiAI::presort_( signed char * _block, int _count, int * _order )
{
    m_presorting = true;
    for( int i = 0; i != _count; ++i )
    {
        const signed char * record = _block + i * s_recordSize;
        playMove_( record );
        m_presortScores[i] = -evaluate_( s_lowestBound, s_highestBound, m_presortDepth - 1 );
        takeBackMove_( record );
    }
    m_presorting = false;

    for( int k = 0; k != _count; ++k )
    {
        int chosen = 0;
        for( int i = 1; i != _count; ++i )
        {
            if( m_presortScores[i] > m_presortScores[chosen] )
            {
                chosen = i;
            }
        }
        _order[k] = chosen;
        // Drops below any search score, so the move is not picked again. Equal scores keep the
        // order of s_squareOrder, because only a higher one replaces the choice.
        m_presortScores[chosen] = s_sortedOut;
    }
}

int ReversiAI::statEval_()
{
    ++m_leavesEvaluated;
    const int side = m_sideToMove;

    const Phase * phase = s_phases;
    // The last phase reaches 64, so the loop ends on any board. 39 discs use the first phase and
    // 40 the second; from 53 on only the disc difference counts.
    while( m_discs > phase->maxDiscs )
    {
        ++phase;
    }

    int mobility = noOfLegalMoves( side );
    int otherMobility = noOfLegalMoves( -side );
    int discDiff = discDifference_( side );
    if( mobility == 0 && otherMobility == 0 )
    {
        // A finished game gets its true result even when the search stops here for lack of depth.
        return finalScore_( discDiff );
    }

    int cornerDiff = strat1( side ) - strat1( -side );
    int potentialDiff = strat4( side ) - strat4( -side );
    // The float weights in double arithmetic: 1.7f and 1.2f are not 1.7 and
    // 1.2, and the truncation shows it.
    double value = discDiff * static_cast<double>( s_discWeight )
        + cornerDiff * static_cast<double>( phase->corner )
        + ( mobility - otherMobility ) * static_cast<double>( phase->mobility )
        + potentialDiff * static_cast<double>( phase->potentialMobility );
    return static_cast<int>( value );
}

// Returns the value for the side to move, or _alpha when no move beats it. Board, turn and blocks
// in use are as before on return.
int ReversiAI::evaluate_( int _alpha, int _beta, int _depth )
{
    if( _depth == 0 )
    {
        return statEval_();
    }

    signed char * block = allocMoveStruc_();
    int count = setUpLegalMoves_( block );
    if( count == 0 )
    {
        const int side = m_sideToMove;
        m_sideToMove = -side;
        signed char * replies = allocMoveStruc_();
        int replyCount = setUpLegalMoves_( replies );
        deallocMoveStruc_();
        int result = 0;
        if( replyCount > 0 )
        {
            // A pass uses up a ply but plays no record, so the turn is switched and restored by
            // hand, and the window is negated and swapped as for a move.
            result = -evaluate_( -_beta, -_alpha, _depth - 1 );
            m_sideToMove = side;
        }
        else
        {
            m_sideToMove = side;
            result = finalScore_( discDifference_( side ) );
        }
        deallocMoveStruc_();
        return result;
    }

    int order[s_recordsPerBlock];
    // Ordering costs a shallow search for each move, so it is left to nodes with at least four
    // plies below them; the others keep the order of s_squareOrder.
    if( _depth > 3 && m_presorting == false )
    {
        presort_( block, count, order );
    }
    else
    {
        for( int i = 0; i != count; ++i )
        {
            order[i] = i;
        }
    }

    int result = _alpha;
    for( int i = 0; i != count; ++i )
    {
        const signed char * record = block + order[i] * s_recordSize;
        playMove_( record );
        int value = -evaluate_( -_beta, -result, _depth - 1 );
        takeBackMove_( record );
        if( value > result )
        {
            result = value;
        }
        // The opponent already has a choice elsewhere that holds this side to _beta, so the
        // remaining moves cannot matter. The move has been taken back by now, which leaves the
        // board intact.
        if( result >= _beta )
        {
            break;
        }
    }
    deallocMoveStruc_();
    return result;
}

void ReversiAI::printBoard_() const
{
    // Row 7 is printed first, which puts square 0 at the lower left.
    for( int row = 7; row >= 0; --row )
    {
        for( int column = 0; column != 8; ++column )
        {
            std::printf( "%d  ", m_board[row * 8 + column] );
        }
        std::printf( "\n" );
    }
}
