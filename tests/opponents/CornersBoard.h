#pragma once

#include <array>
#include <string>
#include <vector>

// A corners-race board for checking the opponent: reachability by a
// breadth-first search over single steps and jump chains, and the goals of
// the built-in start position written as geometry (side 1 starts where
// row + column <= 3 and heads for row + column >= 11, side 2 the reverse).
class CornersBoard
{
public:
    CornersBoard();
    // Eight rows from row 0: "1", "2" or "." for each column.
    explicit CornersBoard( const std::vector<std::string> & _rows );

    static CornersBoard start();

    int at( int _row, int _col ) const;
    void set( int _row, int _col, int _side );
    void move( int _fromRow, int _fromCol, int _toRow, int _toCol );

    // Every square the piece on (_row, _col) can reach in one move, as
    // row x 8 + column, in index order. The piece's own square stays
    // occupied while the jumps are explored.
    std::vector<int> reach( int _row, int _col ) const;
    // Whether _side's pieces fill its target.
    bool finished( int _side ) const;
    // The squares of _side's pieces, row x 8 + column.
    std::vector<int> pieces( int _side ) const;

private:
    bool empty_( int _row, int _col ) const;

    std::array<int, 64> m_squares;
};
