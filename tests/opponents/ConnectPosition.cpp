/*
 * Plays and searches drop positions on a small scale, so that results can be checked against
 * simple code. The constructor lists the winning lines once, and wins and score read the cells
 * through that list. judge tries each root column on a copy and passes it to afterDrop_, which
 * recurses by drop and undo; choose then turns the judged values into one column. Players are 0
 * and 1, so 1 - player is the other side.
 */
#include "ConnectPosition.h"

#include "foundation/Random.h"

#include <algorithm>
#include <cstdlib>

ConnectPosition::ConnectPosition( int _width, int _height, int _n )
    : m_width( _width )
    , m_height( _height )
    , m_n( _n )
    , m_cells( static_cast<size_t>( _width * _height ), static_cast<char>( EMPTY ) )
{
    const int directions[4][2] = { { 1, 0 }, { 0, 1 }, { 1, 1 }, { -1, 1 } };
    for( const auto & d : directions )
    {
        for( int x = 0; x != _width; ++x )
        {
            for( int y = 0; y != _height; ++y )
            {
                // Each line is recorded from one end only. No direction lowers y, so endY needs no
                // check against 0. On a 7 x 6 board with n = 4 this gives 24 + 21 + 12 + 12 = 69
                // lines.
                int endX = x + ( _n - 1 ) * d[0];
                int endY = y + ( _n - 1 ) * d[1];
                if( endX < 0 || endX >= _width || endY >= _height )
                {
                    continue;
                }
                std::vector<int> line;
                for( int i = 0; i != _n; ++i )
                {
                    line.push_back( ( x + i * d[0] ) * _height + y + i * d[1] );
                }
                m_lines.push_back( line );
            }
        }
    }
}

int ConnectPosition::width() const
{
    return m_width;
}

int ConnectPosition::height() const
{
    return m_height;
}

int ConnectPosition::at( int _column, int _row ) const
{
    return m_cells[_column * m_height + _row];
}

int ConnectPosition::pieces() const
{
    return static_cast<int>( std::count_if( m_cells.begin(), m_cells.end(), []( char c ) { return c != EMPTY; } ) );
}

bool ConnectPosition::full() const
{
    return pieces() == m_width * m_height;
}

int ConnectPosition::drop( int _player, int _column )
{
    for( int row = 0; row != m_height; ++row )
    {
        if( at( _column, row ) == EMPTY )
        {
            m_cells[_column * m_height + row] = static_cast<char>( _player );
            return row;
        }
    }
    return -1;
}

// Takes the topmost piece off, whoever owns it, so drops must be undone in reverse order. An empty
// column is left alone.
void ConnectPosition::undo( int _column )
{
    for( int row = m_height - 1; row >= 0; --row )
    {
        if( at( _column, row ) != EMPTY )
        {
            m_cells[_column * m_height + row] = static_cast<char>( EMPTY );
            return;
        }
    }
}

const std::vector<std::vector<int>> & ConnectPosition::lines() const
{
    return m_lines;
}

bool ConnectPosition::wins( int _player ) const
{
    for( const std::vector<int> & line : m_lines )
    {
        if( std::all_of( line.begin(), line.end(), [&]( int cell ) { return m_cells[cell] == _player; } ) )
        {
            return true;
        }
    }
    return false;
}

int ConnectPosition::score( int _player ) const
{
    int total = 0;
    for( const std::vector<int> & line : m_lines )
    {
        int mine = 0;
        bool blocked = false;
        for( int cell : line )
        {
            mine += m_cells[cell] == _player;
            blocked = blocked || m_cells[cell] == 1 - _player;
        }
        // An open line counts even without pieces: none gives 1, two give 4. One piece of the
        // other player makes it 0.
        total += blocked ? 0 : 1 << mine;
    }
    return total;
}

std::vector<int> ConnectPosition::dropOrder() const
{
    std::vector<int> order( m_width );
    for( int i = 0; i != m_width; ++i )
    {
        order[i] = i;
    }
    const int centre = ( m_width - 1 ) / 2;
    std::stable_sort( order.begin(), order.end(), [centre]( int a, int b ) {
        int da = std::abs( a - centre );
        int db = std::abs( b - centre );
        // Width 7 gives 3, 4, 2, 5, 1, 6, 0; width 6 has centre 2 and gives 2, 3, 1, 4, 0, 5.
        return da != db ? da < db : a > b;
    } );
    return order;
}

ConnectPosition::Choice ConnectPosition::judge( int _player, int _level ) const
{
    Choice choice;
    ConnectPosition position = *this;
    // The table lasts for one call, because its values depend on _level and on who moved at the
    // root.
    std::unordered_map<std::string, int> known;
    for( int column : dropOrder() )
    {
        if( position.drop( _player, column ) < 0 )
        {
            continue;
        }
        // afterDrop_ doesn't test the mover's own win, so it must be ruled out here. Columns
        // judged before the win stay in the result.
        if( position.wins( _player ) )
        {
            position.undo( column );
            choice.immediateWin = column;
            return choice;
        }
        choice.columns.push_back( column );
        choice.values.push_back( position.afterDrop_( _player, 1, _level, known ) );
        position.undo( column );
    }
    return choice;
}

// Values the position for _mover, who has just dropped, with _depth plies made since the root.
int ConnectPosition::afterDrop_( int _mover, int _depth, int _level, std::unordered_map<std::string, int> & _known ) const
{
    if( _depth == _level )
    {
        return score( _mover ) - score( 1 - _mover );
    }
    // The cells suffice as a key: within one judge call the number of pieces fixes both the depth
    // and the mover.
    auto found = _known.find( m_cells );
    if( found != _known.end() )
    {
        return found->second;
    }
    const int other = 1 - _mover;
    ConnectPosition position = *this;
    int best = -WIN;
    bool replied = false;
    for( int column = 0; column != m_width; ++column )
    {
        if( position.drop( other, column ) < 0 )
        {
            continue;
        }
        replied = true;
        // Replies are valued for the other player, hence the sign change below. A winning reply at
        // depth 1 is WIN - 2 and comes back as -(WIN - 2), so later losses rate higher.
        int value = position.wins( other ) ? WIN - ( _depth + 1 ) : position.afterDrop_( other, _depth + 1, _level, _known );
        best = std::max( best, value );
        position.undo( column );
    }
    int value = replied ? -best : 0;
    _known.emplace( m_cells, value );
    return value;
}

int ConnectPosition::choose( const Choice & _choice )
{
    int best = -WIN;
    int chosen = -1;
    int equal = 0;
    for( size_t i = 0; i != _choice.columns.size(); ++i )
    {
        int value = _choice.values[i];
        if( value > best )
        {
            best = value;
            chosen = _choice.columns[i];
            equal = 1;
        }
        else if( value == best )
        {
            ++equal;
            // The second equal column replaces the first on a remainder below 5000, the third on
            // one below 3334, which keeps the chances about even.
            if( 10000.0 / equal > Tovik::rand() % 10000 )
            {
                chosen = _choice.columns[i];
            }
        }
    }
    // Tested after the loop, so ties among the columns judged before the win still draw from the
    // generator.
    if( _choice.immediateWin >= 0 )
    {
        return _choice.immediateWin;
    }
    return chosen;
}
