#pragma once

#include <string>
#include <unordered_map>
#include <vector>

// A Connect-N position for checking the opponent: the lines of n cells found
// by trying every cell and direction, scores counted from the cells, and a
// plain negamax (no pruning, a table of positions already valued) over the
// opponent's value function: a win in d plies from the root is worth
// 2147483647 - d, a full board without a win 0, and the score difference at
// the search's last ply.
class ConnectPosition
{
public:
    static const int EMPTY = 2;
    static const int WIN = 2147483647;

    ConnectPosition( int _width, int _height, int _n );

    int width() const;
    int height() const;
    int at( int _column, int _row ) const;
    int pieces() const;
    bool full() const;

    // The landing row, or -1 for a full column.
    int drop( int _player, int _column );
    void undo( int _column );

    // The lines of n cells, each as its cells (column x height + row).
    const std::vector<std::vector<int>> & lines() const;
    bool wins( int _player ) const;
    // The sum over the lines without a piece of the other player of 2 to the
    // power of the player's pieces in them.
    int score( int _player ) const;

    // Columns from the centre outwards, right before left.
    std::vector<int> dropOrder() const;

    // What the search of _level plies makes of each column for _player to
    // move (columns that are full are left out); -1 when nothing was valued.
    struct Choice
    {
        std::vector<int> columns;
        std::vector<int> values;
        // The first column in drop order that wins at once, or -1.
        int immediateWin = -1;
    };
    Choice judge( int _player, int _level ) const;

    // The column the opponent must choose by the judged values, drawing from
    // the engine-wide generator to break ties the way the rules say.
    static int choose( const Choice & _choice );

private:
    int afterDrop_( int _mover, int _depth, int _level, std::unordered_map<std::string, int> & _known ) const;

    int m_width;
    int m_height;
    int m_n;
    std::string m_cells;
    std::vector<std::vector<int>> m_lines;
};
