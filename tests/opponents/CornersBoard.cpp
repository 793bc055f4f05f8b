/*
 * Models the corners board on 64 squares numbered row x 8 + column, holding 0 for empty or the
 * side 1 or 2. Positions come from text rows, start or single set calls; reach then works out
 * where a piece may go, and finished tests a side's target corner. move and set check no rules, so
 * callers pick legal moves from reach first.
 */
#include "CornersBoard.h"

#include <algorithm>
#include <deque>

namespace
{
    const int s_rowSteps[4] = { 1, -1, 0, 0 };
    const int s_colSteps[4] = { 0, 0, 1, -1 };

    bool inside( int _row, int _col )
    {
        return _row >= 0 && _row < 8 && _col >= 0 && _col < 8;
    }
}

CornersBoard::CornersBoard()
{
    m_squares.fill( 0 );
}

CornersBoard::CornersBoard( const std::vector<std::string> & _rows )
    : CornersBoard()
{
    for( int row = 0; row != 8; ++row )
    {
        for( int col = 0; col != 8; ++col )
        {
            // Characters other than 1 and 2 mean empty. A row of seven characters works too, as
            // reading a string at its length gives the null character.
            char c = _rows[row][col];
            m_squares[row * 8 + col] = c == '1' ? 1 : c == '2' ? 2 : 0;
        }
    }
}

CornersBoard CornersBoard::start()
{
    CornersBoard board;
    for( int row = 0; row != 8; ++row )
    {
        for( int col = 0; col != 8; ++col )
        {
            // Each corner triangle holds 4 + 3 + 2 + 1 = 10 squares; (0, 3) and (4, 7) are in, (1,
            // 3) is not.
            board.set( row, col, row + col <= 3 ? 1 : row + col >= 11 ? 2 : 0 );
        }
    }
    return board;
}

int CornersBoard::at( int _row, int _col ) const
{
    return m_squares[_row * 8 + _col];
}

void CornersBoard::set( int _row, int _col, int _side )
{
    m_squares[_row * 8 + _col] = _side;
}

// The two squares must differ, since clearing the source comes last.
void CornersBoard::move( int _fromRow, int _fromCol, int _toRow, int _toCol )
{
    set( _toRow, _toCol, at( _fromRow, _fromCol ) );
    set( _fromRow, _fromCol, 0 );
}

bool CornersBoard::empty_( int _row, int _col ) const
{
    // The bounds test goes first, because at does not check its index.
    return inside( _row, _col ) && at( _row, _col ) == 0;
}

std::vector<int> CornersBoard::reach( int _row, int _col ) const
{
    std::array<bool, 64> seen{};
    std::vector<int> found;
    for( int d = 0; d != 4; ++d )
    {
        int row = _row + s_rowSteps[d];
        int col = _col + s_colSteps[d];
        if( empty_( row, col ) )
        {
            seen[row * 8 + col] = true;
            found.push_back( row * 8 + col );
        }
    }

    // Landing squares are empty, so the piece's own square is never one.
    std::array<bool, 64> landed{};
    // Only jump landings are queued, so a single step ends the move. With pieces on (0, 1) and (1,
    // 2), one from (0, 0) lands on (0, 2), then on (2, 2). The moving piece stays on its square
    // meanwhile, but jumps keep the parity of row and column, so it is never jumped over.
    std::deque<int> queue{ _row * 8 + _col };
    while( queue.empty() == false )
    {
        int square = queue.front();
        queue.pop_front();
        for( int d = 0; d != 4; ++d )
        {
            int overRow = square / 8 + s_rowSteps[d];
            int overCol = square % 8 + s_colSteps[d];
            int row = square / 8 + 2 * s_rowSteps[d];
            int col = square % 8 + 2 * s_colSteps[d];
            // Either side's piece can be jumped. Marking landings stops chains from circling.
            if( inside( overRow, overCol ) && at( overRow, overCol ) != 0 && empty_( row, col ) && landed[row * 8 + col] == false )
            {
                landed[row * 8 + col] = true;
                queue.push_back( row * 8 + col );
                if( seen[row * 8 + col] == false )
                {
                    seen[row * 8 + col] = true;
                    found.push_back( row * 8 + col );
                }
            }
        }
    }
    // The tests compare whole lists built in ascending order.
    std::sort( found.begin(), found.end() );
    return found;
}

bool CornersBoard::finished( int _side ) const
{
    for( int row = 0; row != 8; ++row )
    {
        for( int col = 0; col != 8; ++col )
        {
            // Side 1 aims for the lower right corner, side 2 for the upper left. An empty or
            // foreign square there means unfinished; pieces elsewhere don't matter.
            bool target = _side == 1 ? row + col >= 11 : row + col <= 3;
            if( target && at( row, col ) != _side )
            {
                return false;
            }
        }
    }
    return true;
}

std::vector<int> CornersBoard::pieces( int _side ) const
{
    std::vector<int> result;
    for( int square = 0; square != 64; ++square )
    {
        if( m_squares[square] == _side )
        {
            result.push_back( square );
        }
    }
    return result;
}
