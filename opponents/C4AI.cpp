/*
 * Plays a game of N in a row with dropped pieces, by search. newGame() lists the straight lines of
 * N cells and, per cell, the lines through it; a line is worth 2^k to a player with k pieces on
 * it, or 0 once the opponent has one there. Each drop updates these values and both totals, and
 * the difference of the totals rates a position. The real game lives in m_states[0]; autoMove()
 * searches with alpha-beta on copies stacked above it and is back at depth 0 before it drops for
 * real. Moves have no effect until newGame() has accepted a board.
 */
#include "opponents/C4AI.h"

#include "foundation/Random.h"

#include <algorithm>

namespace
{
    // The value of a won position; a win in d plies scores s_winValue - d,
    // so the search prefers the nearer win and the farther loss.
    const int s_winValue = 2147483647;
    // The negation of this value still fits an int, which the sign changes in the search need; the
    // lowest int would overflow.
    const int s_noValue = -2147483647;
    const int s_drawValue = 0;

    const int s_maxN = 30;
    // Scores stay below this, so that a score difference never reaches the
    // values of won positions.
    const long long s_maxScore = 1ll << 30;

    // The classic board, which has an opening move of its own.
    const int s_classicWidth = 7;
    const int s_classicHeight = 6;
    const int s_classicN = 4;
    const int s_openingColumn = 3;

    long long winPlaces( long long _width, long long _height, long long _n )
    {
        if( _width < _n && _height < _n )
        {
            return 0;
        }
        if( _width < _n )
        {
            return _width * ( _height - _n + 1 );
        }
        if( _height < _n )
        {
            return _height * ( _width - _n + 1 );
        }
        // Horizontal, vertical and two sets of diagonal lines, multiplied out: 7 by 6 with N = 4
        // gives 24 + 21 + 2 * 12 = 69.
        return 4 * _width * _height - 3 * _width * _n - 3 * _height * _n + 3 * _width + 3 * _height
            - 4 * _n + 2 * _n * _n + 2;
    }
}

C4AI::C4AI()
    : m_width( 0 )
    , m_height( 0 )
    , m_n( 0 )
    , m_winPlaces( 0 )
    , m_mapStride( 0 )
    , m_winningValue( 0 )
    , m_gameInProgress( false )
    , m_depth( 0 )
    , m_positionsSearched( 0 )
{
}

C4AI::~C4AI()
{
    reset();
}

void C4AI::newGame( int _width, int _height, int _n )
{
    reset();
    if( _width < 1 || _height < 1 || _n < 1 || _n > s_maxN
        || static_cast<long long>( _width ) * _height > MAX_CELLS )
    {
        return;
    }
    long long places = winPlaces( _width, _height, _n );
    // A line is worth at most 2^N, so this bounds the totals: 69 lines with N = 4 give 69 * 16 =
    // 1104.
    if( ( places << _n ) > s_maxScore )
    {
        return;
    }

    // A cell lies on at most N lines in each of four directions, and the extra slot keeps a
    // closing -1, so N = 4 takes 17 slots.
    const int stride = 4 * _n + 1;
    std::vector<int> map( static_cast<size_t>( _width ) * _height * stride, -1 );
    std::vector<int> filled( static_cast<size_t>( _width ) * _height, 0 );
    std::vector<Line> lines;
    lines.reserve( static_cast<size_t>( places ) );
    auto addLine = [&]( int _x, int _y, int _dx, int _dy ) {
        int line = static_cast<int>( lines.size() );
        lines.push_back( Line{ _x, _y, _dx, _dy } );
        for( int i = 0; i != _n; ++i )
        {
            // Cells are numbered column by column: with 6 rows, column 2 and row 1 make 2 * 6 + 1
            // = 13. The board uses the same numbering.
            int cell = ( _x + i * _dx ) * _height + _y + i * _dy;
            map[static_cast<size_t>( cell ) * stride + filled[cell]++] = line;
        }
    };
    for( int y = 0; y != _height; ++y )
    {
        for( int x = 0; x <= _width - _n; ++x )
        {
            addLine( x, y, 1, 0 );
        }
    }
    for( int x = 0; x != _width; ++x )
    {
        for( int y = 0; y <= _height - _n; ++y )
        {
            addLine( x, y, 0, 1 );
        }
    }
    for( int y = 0; y <= _height - _n; ++y )
    {
        for( int x = 0; x <= _width - _n; ++x )
        {
            addLine( x, y, 1, 1 );
        }
    }
    for( int y = 0; y <= _height - _n; ++y )
    {
        for( int x = _width - 1; x >= _n - 1; --x )
        {
            addLine( x, y, -1, 1 );
        }
    }

    // From the centre outwards, so that alpha-beta meets good drops first.
    std::vector<int> dropOrder( _width );
    int column = ( _width - 1 ) / 2;
    dropOrder[0] = column;
    for( int k = 1; k != _width; ++k )
    {
        // Steps of +1, -2, +3 and so on: width 7 gives the order 3, 4, 2, 5, 1, 6, 0.
        column += k % 2 == 1 ? k : -k;
        dropOrder[k] = column;
    }

    State & game = m_states[0];
    game.board.assign( static_cast<size_t>( _width ) * _height, EMPTY );
    for( std::vector<int> & scores : game.scoreArray )
    {
        scores.assign( lines.size(), 1 );
    }
    game.score[0] = game.score[1] = static_cast<int>( lines.size() );
    game.winner = EMPTY;
    game.pieces = 0;

    m_width = _width;
    m_height = _height;
    m_n = _n;
    m_winPlaces = static_cast<int>( lines.size() );
    m_map.swap( map );
    m_mapStride = stride;
    m_lines.swap( lines );
    m_winningValue = 1 << _n;
    m_dropOrder.swap( dropOrder );
    m_depth = 0;
    m_gameInProgress = true;
}

// Only the lowest bit of the player number counts. Neither turn order nor a game already won is
// checked, so both are up to the caller.
bool C4AI::makeMove( int _player, int _column, int * _row )
{
    if( m_gameInProgress == false || _column < 0 || _column >= m_width )
    {
        return false;
    }
    int row = dropPiece_( _player & 1, _column );
    if( row < 0 )
    {
        return false;
    }
    if( _row != nullptr )
    {
        *_row = row;
    }
    return true;
}

int C4AI::autoMove( int _player, int _level, int * _column, int * _row )
{
    if( m_gameInProgress == false )
    {
        return 0;
    }
    m_positionsSearched = 0;
    const int player = _player & 1;
    // evaluate_() is entered at depth 1 and stops when the depth equals the level, so a level
    // below 1 would be stepped over. The upper bound limits how far the state stack grows.
    const int level = std::clamp( _level, 1, MAX_LEVEL );

    const State & game = m_states[0];
    if( game.pieces <= 1 && m_width == s_classicWidth && m_height == s_classicHeight && m_n == s_classicN
        && ( game.pieces == 0 || board( s_openingColumn, 0 ) != EMPTY ) )
    {
        if( _column != nullptr )
        {
            *_column = s_openingColumn;
        }
        // Row 0 on an empty board, row 1 on top of a single piece. It is read before the drop,
        // which raises the piece count in the same state.
        if( _row != nullptr )
        {
            *_row = game.pieces;
        }
        dropPiece_( player, s_openingColumn );
        return s_openingColumn;
    }

    int best = s_noValue;
    int chosen = -1;
    int equal = 0;
    for( int column : m_dropOrder )
    {
        pushState_();
        if( dropPiece_( player, column ) < 0 )
        {
            popState_();
            continue;
        }
        if( current_().winner == player )
        {
            popState_();
            chosen = column;
            break;
        }

        // The other player's best reply, searched within what this drop
        // must beat.
        int value = evaluate_( player, level, s_noValue, -best );
        popState_();

        // evaluate_() cuts only on a reply strictly better than beta, so a drop that was cut comes
        // back below best, and equality here is a true tie.
        if( value > best )
        {
            best = value;
            chosen = column;
            equal = 1;
        }
        else if( value == best )
        {
            // The k-th of equally good drops replaces the choice with a
            // chance of about 1 in k.
            ++equal;
            int draw = Tovik::rand();
            // The second equal drop is taken on remainders 0 to 4999, the third on 0 to 3333.
            if( ( 1.0 / equal ) * 10000.0 > draw % 10000 )
            {
                chosen = column;
            }
        }
    }

    if( chosen < 0 )
    {
        return 0;
    }
    // Pushes and pops have balanced by now, so this drop changes the real game.
    int row = dropPiece_( player, chosen );
    if( _column != nullptr )
    {
        *_column = chosen;
    }
    if( _row != nullptr )
    {
        *_row = row;
    }
    return chosen;
}

void C4AI::endGame()
{
    if( m_gameInProgress == false )
    {
        return;
    }
    m_map = std::vector<int>();
    m_lines = std::vector<Line>();
    m_dropOrder = std::vector<int>();
    for( State & state : m_states )
    {
        state = State();
    }
    m_depth = 0;
    m_gameInProgress = false;
}

void C4AI::reset()
{
    endGame();
}

int C4AI::board( int _column, int _row ) const
{
    if( m_gameInProgress == false || _column < 0 || _column >= m_width || _row < 0 || _row >= m_height )
    {
        return -1;
    }
    return current_().board[static_cast<size_t>( _column ) * m_height + _row];
}

int C4AI::scoreOfPlayer( int _player ) const
{
    if( m_gameInProgress == false )
    {
        return 0;
    }
    return current_().score[_player & 1];
}

bool C4AI::isWinner( int _player ) const
{
    return m_gameInProgress && current_().winner == ( _player & 1 );
}

bool C4AI::isTie() const
{
    return m_gameInProgress && current_().pieces == m_width * m_height;
}

bool C4AI::winCoords( int * _x1, int * _y1, int * _x2, int * _y2 ) const
{
    if( m_gameInProgress == false || current_().winner == EMPTY )
    {
        return false;
    }
    const std::vector<int> & scores = current_().scoreArray[current_().winner];
    for( int line = 0; line != m_winPlaces; ++line )
    {
        // Only a line filled by the winner reaches 2^N. With several such lines, the one listed
        // first by newGame() is reported: horizontal, then vertical, then the diagonals.
        if( scores[line] != m_winningValue )
        {
            continue;
        }
        const Line & cells = m_lines[line];
        const int last = m_n - 1;
        if( _x1 != nullptr )
        {
            *_x1 = cells.x;
        }
        if( _y1 != nullptr )
        {
            *_y1 = cells.y;
        }
        if( _x2 != nullptr )
        {
            *_x2 = cells.x + last * cells.dx;
        }
        if( _y2 != nullptr )
        {
            *_y2 = cells.y + last * cells.dy;
        }
        return true;
    }
    return false;
}

int C4AI::numOfWinPlaces( int _width, int _height, int _n )
{
    return static_cast<int>( winPlaces( _width, _height, _n ) );
}

long C4AI::getPositionsSearched() const
{
    return m_positionsSearched;
}

C4AI::State & C4AI::current_()
{
    return m_states[m_depth];
}

const C4AI::State & C4AI::current_() const
{
    return m_states[m_depth];
}

// Row 0 is the bottom. A full column returns -1 and leaves the state untouched, which the search
// uses to skip it. The column must be in range already.
int C4AI::dropPiece_( int _player, int _column )
{
    State & state = current_();
    unsigned char * cells = state.board.data() + static_cast<size_t>( _column ) * m_height;
    int row = 0;
    while( row != m_height && cells[row] != EMPTY )
    {
        ++row;
    }
    if( row == m_height )
    {
        return -1;
    }
    cells[row] = static_cast<unsigned char>( _player );
    ++state.pieces;
    updateScore_( _player, _column, row );
    return row;
}

// Doubling turns 2^k into 2^(k+1) and leaves a blocked line at 0, so the gain per line equals its
// former value, while the opponent loses the whole of theirs. A first piece at the bottom centre
// of a 7 by 6 board with N = 4 touches 7 lines, and the totals go from 69 and 69 to 76 and 62.
void C4AI::updateScore_( int _player, int _column, int _row )
{
    State & state = current_();
    const int other = _player ^ 1;
    std::vector<int> & mine = state.scoreArray[_player];
    std::vector<int> & theirs = state.scoreArray[other];
    int mineSum = 0;
    int theirSum = 0;
    const int * lines = m_map.data() + ( static_cast<size_t>( _column ) * m_height + _row ) * m_mapStride;
    for( ; *lines != -1; ++lines )
    {
        int line = *lines;
        int before = mine[line];
        int otherBefore = theirs[line];
        mine[line] = 2 * before;
        theirs[line] = 0;
        if( mine[line] == m_winningValue && state.winner == EMPTY )
        {
            state.winner = static_cast<short>( _player );
        }
        mineSum += before;
        theirSum += otherBefore;
    }
    state.score[_player] += mineSum;
    state.score[other] -= theirSum;
}

void C4AI::pushState_()
{
    ++m_positionsSearched;
    const State & from = m_states[m_depth];
    ++m_depth;
    State & to = m_states[m_depth];
    // Same sizes every time: after the first use, a copy allocates nothing.
    to = from;
}

void C4AI::popState_()
{
    // Stepping down is the whole undo; the copy left above is overwritten by the next push.
    --m_depth;
}

// Rates the position for _player, who has just dropped, by trying the other player's replies.
// best, alpha and beta are in the other's terms, so the recursive call swaps and negates the
// window, and the result is negated on return.
int C4AI::evaluate_( int _player, int _level, int _alpha, int _beta )
{
    if( m_depth == _level )
    {
        return scoreDifference_( _player );
    }

    const int other = _player ^ 1;
    int best = s_noValue;
    int alpha = _alpha;
    bool dropped = false;
    for( int column : m_dropOrder )
    {
        pushState_();
        if( dropPiece_( other, column ) < 0 )
        {
            popState_();
            continue;
        }
        dropped = true;
        // m_depth already counts the drop just made, so a win by the first reply scores s_winValue
        // - 2. A won position is not searched further.
        int value = current_().winner == other ? s_winValue - m_depth : evaluate_( other, _level, -_beta, -alpha );
        if( value > best )
        {
            best = value;
            if( best > alpha )
            {
                alpha = best;
            }
        }
        // Popped before the cut below, so leaving the loop early keeps pushes and pops balanced.
        popState_();
        if( best > _beta )
        {
            break;
        }
    }
    // A full board that nobody has won is a draw.
    if( dropped == false )
    {
        // Without this case best would still be s_noValue, and its negation would read as a win
        // for _player.
        return s_drawValue;
    }
    return -best;
}

int C4AI::scoreDifference_( int _player ) const
{
    const State & state = current_();
    // After that first centre drop this is 76 - 62 = 14 for the player who made it and -14 for the
    // other.
    return state.score[_player] - state.score[_player ^ 1];
}
