/*
 * Plays Reversi on a 64-square array and values the positions that arise. Legality and flipping
 * walk outward from a square along the same eight directions; the move list, the random player and
 * both searches are built on these two walks. Each search tries a move on a copy of the position,
 * so nothing has to be undone, and negates the value found for the other side. The exact solver
 * ends only at finished games, while the depth-limited one falls back on a weighted static value.
 */
#include "ReversiPosition.h"

#include <algorithm>
#include <random>

namespace
{
    // The two tables are read with one index, so entry d of both together is one direction and
    // they must be reordered together.
    const int s_rowSteps[8] = { -1, -1, -1, 0, 0, 1, 1, 1 };
    const int s_colSteps[8] = { -1, 0, 1, -1, 1, -1, 0, 1 };

    bool inside( int _row, int _col )
    {
        return _row >= 0 && _row < 8 && _col >= 0 && _col < 8;
    }
}

ReversiPosition::ReversiPosition()
{
    m_squares.fill( 0 );
}

ReversiPosition::ReversiPosition( const std::vector<std::string> & _rows )
    : ReversiPosition()
{
    // Needs eight rows of at least eight characters; any character but X and O leaves the square
    // empty.
    for( int row = 0; row != 8; ++row )
    {
        for( int col = 0; col != 8; ++col )
        {
            char c = _rows[row][col];
            m_squares[row * 8 + col] = c == 'X' ? 1 : c == 'O' ? -1 : 0;
        }
    }
}

ReversiPosition ReversiPosition::opening()
{
    ReversiPosition position;
    position.set( 27, 1 );
    position.set( 36, 1 );
    position.set( 28, -1 );
    position.set( 35, -1 );
    return position;
}

int ReversiPosition::at( int _square ) const
{
    return m_squares[_square];
}

void ReversiPosition::set( int _square, int _value )
{
    m_squares[_square] = _value;
}

int ReversiPosition::empties() const
{
    return static_cast<int>( std::count( m_squares.begin(), m_squares.end(), 0 ) );
}

int ReversiPosition::discDifference( int _side ) const
{
    int difference = 0;
    for( int value : m_squares )
    {
        difference += value == _side ? 1 : value == -_side ? -1 : 0;
    }
    return difference;
}

bool ReversiPosition::isLegal( int _side, int _square ) const
{
    if( m_squares[_square] != 0 )
    {
        return false;
    }
    for( int d = 0; d != 8; ++d )
    {
        int row = _square / 8 + s_rowSteps[d];
        int col = _square % 8 + s_colSteps[d];
        int between = 0;
        // The walk stops at the edge, an empty square or an own disc, and only the last closes the
        // line. On the opening, +1 on 43 passes -1 on 35 and meets +1 on 27, so the move is legal.
        while( inside( row, col ) && m_squares[row * 8 + col] == -_side )
        {
            ++between;
            row += s_rowSteps[d];
            col += s_colSteps[d];
        }
        if( between > 0 && inside( row, col ) && m_squares[row * 8 + col] == _side )
        {
            return true;
        }
    }
    return false;
}

std::vector<int> ReversiPosition::moves( int _side ) const
{
    std::vector<int> result;
    for( int square = 0; square != 64; ++square )
    {
        if( isLegal( _side, square ) )
        {
            result.push_back( square );
        }
    }
    return result;
}

void ReversiPosition::play( int _side, int _square )
{
    for( int d = 0; d != 8; ++d )
    {
        int row = _square / 8 + s_rowSteps[d];
        int col = _square % 8 + s_colSteps[d];
        // Squares are collected first because they flip only if an own disc closes the run. An
        // empty run flips nothing, so the count isLegal needs has no counterpart here. Legality
        // itself is not checked.
        std::vector<int> run;
        while( inside( row, col ) && m_squares[row * 8 + col] == -_side )
        {
            run.push_back( row * 8 + col );
            row += s_rowSteps[d];
            col += s_colSteps[d];
        }
        if( inside( row, col ) && m_squares[row * 8 + col] == _side )
        {
            for( int square : run )
            {
                m_squares[square] = _side;
            }
        }
    }
    m_squares[_square] = _side;
}

// The offset of 100000 puts a finished game beyond any static value, and the disc difference ranks
// results within it: +10 gives 100010, -6 gives -100006.
int ReversiPosition::finalScore( int _discDiff )
{
    if( _discDiff > 0 )
    {
        return 100000 + _discDiff;
    }
    if( _discDiff < 0 )
    {
        return -100000 + _discDiff;
    }
    return 0;
}

int ReversiPosition::exactValue( int _side ) const
{
    return negamax_( _side, -1000000, 1000000 );
}

int ReversiPosition::negamax_( int _side, int _alpha, int _beta ) const
{
    std::vector<int> mine = moves( _side );
    if( mine.empty() )
    {
        if( moves( -_side ).empty() )
        {
            return finalScore( discDifference( _side ) );
        }
        // A pass hands the unchanged board to the other side, with the window negated and swapped.
        // It cannot recurse forever, since that side was just found to have a move.
        return -negamax_( -_side, -_beta, -_alpha );
    }
    int best = -1000000;
    for( int square : mine )
    {
        ReversiPosition next = *this;
        next.play( _side, square );
        best = std::max( best, -next.negamax_( -_side, -_beta, -std::max( _alpha, best ) ) );
        // The other side already has a better choice earlier in the tree, so the remaining moves
        // cannot matter.
        if( best >= _beta )
        {
            break;
        }
    }
    return best;
}

int ReversiPosition::corners_( int _side ) const
{
    // Each corner with the two edges that lead away from it.
    const int corners[4][3] = { { 0, 1, 8 }, { 7, -1, 8 }, { 56, 1, -8 }, { 63, -1, -8 } };
    int score = 0;
    for( const auto & corner : corners )
    {
        if( m_squares[corner[0]] == _side )
        {
            score += 100;
        }
        for( int edge = 1; edge <= 2; ++edge )
        {
            int k = 1;
            // The run stops short of the far corner and counts even when the near corner is not
            // held. Three discs in a row add 8 + 16 + 24 = 48; six fill the edge and are counted
            // from both ends.
            while( k <= 6 && m_squares[corner[0] + k * corner[edge]] == _side )
            {
                score += 8 * k;
                ++k;
            }
        }
    }
    return score;
}

int ReversiPosition::potentialMobility_( int _side ) const
{
    int count = 0;
    for( int square = 0; square != 64; ++square )
    {
        if( m_squares[square] != 0 )
        {
            continue;
        }
        for( int d = 0; d != 8; ++d )
        {
            int row = square / 8;
            int col = square % 8;
            // The square two steps away must be on the board, because a disc there could bracket
            // the neighbour; this also keeps the neighbour's index valid. One empty square can
            // count once per direction.
            if( inside( row + 2 * s_rowSteps[d], col + 2 * s_colSteps[d] )
                && m_squares[( row + s_rowSteps[d] ) * 8 + col + s_colSteps[d]] == -_side )
            {
                ++count;
            }
        }
    }
    return count;
}

int ReversiPosition::staticValue( int _side ) const
{
    int discs = 64 - empties();
    float corner = 0.f;
    float mobility = 0.f;
    float potential = 0.f;
    // Above 52 discs all three weights stay 0, leaving nine times the disc difference.
    if( discs <= 39 )
    {
        corner = 2.0f, mobility = 9.f, potential = 6.f;
    }
    else if( discs <= 47 )
    {
        corner = 1.7f, mobility = 8.f, potential = 5.f;
    }
    else if( discs <= 52 )
    {
        corner = 1.2f, mobility = 7.f, potential = 4.f;
    }

    int m = static_cast<int>( moves( _side ).size() );
    int other = static_cast<int>( moves( -_side ).size() );
    int diff = discDifference( _side );
    if( m == 0 && other == 0 )
    {
        return finalScore( diff );
    }
    double value = diff * 9.0 + ( corners_( _side ) - corners_( -_side ) ) * double( corner )
        + ( m - other ) * double( mobility )
        + ( potentialMobility_( _side ) - potentialMobility_( -_side ) ) * double( potential );
    // The cast truncates toward zero, so tiny errors in the widened float weights can show: -41 +
    // 20 x 1.7f is just above -7 and becomes -6.
    return static_cast<int>( value );
}

int ReversiPosition::searchValue( int _side, int _depth ) const
{
    return search_( _side, _depth, -1000000, 1000000 );
}

int ReversiPosition::search_( int _side, int _depth, int _alpha, int _beta ) const
{
    // Tested before passes and finished games, which staticValue handles itself. The depth must
    // start at 0 or more, as a negative one never meets this test.
    if( _depth == 0 )
    {
        return staticValue( _side );
    }
    std::vector<int> mine = moves( _side );
    if( mine.empty() )
    {
        if( moves( -_side ).empty() )
        {
            return finalScore( discDifference( _side ) );
        }
        return -search_( -_side, _depth - 1, -_beta, -_alpha );
    }
    int best = -1000000;
    for( int square : mine )
    {
        ReversiPosition next = *this;
        next.play( _side, square );
        best = std::max( best, -next.search_( -_side, _depth - 1, -_beta, -std::max( _alpha, best ) ) );
        if( best >= _beta )
        {
            break;
        }
    }
    return best;
}

void ReversiPosition::playRandomly( unsigned _seed, int _empties )
{
    std::mt19937 random( _seed );
    int side = 1;
    while( empties() > _empties )
    {
        std::vector<int> mine = moves( side );
        if( mine.empty() )
        {
            if( moves( -side ).empty() )
            {
                // The game can end with more squares empty than asked for, so callers that need an
                // exact number check empties() afterwards.
                return;
            }
            side = -side;
            continue;
        }
        // Taking the remainder of the raw generator output keeps a seed's game the same across
        // standard libraries, which a distribution would not guarantee.
        play( side, mine[random() % mine.size()] );
        side = -side;
    }
}
