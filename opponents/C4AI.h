#pragma once

#include <vector>

// A computer player for Connect-Four on a board of any size: pieces drop
// into the lowest free cell of a column, and n of one player's pieces in a
// row, column or diagonal win. The opponent keeps the game: the script starts
// it, reports the other player's drops and asks for the computer's, which
// the opponent also plays.
//
// Players are 0 and 1 (any player argument counts by its lowest bit); a
// cell holds a player's number, or EMPTY. Columns run from 0 at the left,
// rows from 0 at the bottom.
class C4AI
{
public:
    static constexpr int EMPTY = 2;
    // The highest search level; the search keeps one saved state a ply.
    static constexpr int MAX_LEVEL = 20;
    // The largest board a game may have; the search copies the board and
    // both players' line scores once a ply.
    static constexpr int MAX_CELLS = 65536;

    C4AI();
    ~C4AI();

    // Starts a game on an empty board, ending one still in progress.
    // Dimensions below 1, n above 30, more than MAX_CELLS cells or scores
    // that would not fit in 30 bits start no game.
    void newGame( int _width, int _height, int _n );
    // Drops the player's piece into the column: false when there is no
    // game, the column is off the board or full; otherwise true, and the
    // landing row goes to _row when it is not null.
    bool makeMove( int _player, int _column, int * _row );
    // Chooses the player's drop by a search _level plies deep (1 to 20) and
    // plays it: returns the column, also stored through _column, and the
    // landing row goes to _row (each when not null). 0, dropping nothing,
    // when there is no game or no column takes a piece.
    int autoMove( int _player, int _level, int * _column, int * _row );
    // Frees the game; nothing without one.
    void endGame();
    void reset();

    // The cell of the game, or -1 off the board or without a game.
    int board( int _column, int _row ) const;
    // The player's score: the sum over every line of n cells still open to
    // him of 2 to the power of his pieces in it.
    int scoreOfPlayer( int _player ) const;
    bool isWinner( int _player ) const;
    // Whether the board is full.
    bool isTie() const;
    // The end cells of the winner's completed line; false while nobody has
    // won, leaving the outputs as they are.
    bool winCoords( int * _x1, int * _y1, int * _x2, int * _y2 ) const;
    // The lines of n cells on a board of the size.
    static int numOfWinPlaces( int _width, int _height, int _n );
    // Positions the last autoMove searched, for measurements.
    long getPositionsSearched() const;

private:
    // One position of the game or of the search.
    struct State
    {
        // Column by column, height cells each.
        std::vector<unsigned char> board;
        // A player's entry for each line: 1 while it is open to him, doubled
        // for each of his pieces in it, 0 once the other has a piece in it.
        std::vector<int> scoreArray[2];
        int score[2] = { 0, 0 };
        short winner = EMPTY;
        int pieces = 0;
    };

    // One line of n cells: the first cell and the step to the next.
    struct Line
    {
        int x;
        int y;
        int dx;
        int dy;
    };

    State & current_();
    const State & current_() const;
    // The row the piece lands on, or -1 for a full column.
    int dropPiece_( int _player, int _column );
    void updateScore_( int _player, int _column, int _row );
    void pushState_();
    void popState_();
    // The value, for _player who has just dropped, of the position in the
    // current state.
    int evaluate_( int _player, int _level, int _alpha, int _beta );
    int scoreDifference_( int _player ) const;

private:
    int m_width;
    int m_height;
    int m_n;
    int m_winPlaces;
    // For each cell, the lines through it, in their numbering order, ended
    // by -1; each list has room for 4 x n lines and the end.
    std::vector<int> m_map;
    int m_mapStride;
    std::vector<Line> m_lines;
    int m_winningValue;
    bool m_gameInProgress;
    // State 0 is the game; the search works on states 1 to MAX_LEVEL, each
    // sized on first use and kept until the game ends.
    State m_states[MAX_LEVEL + 1];
    int m_depth;
    std::vector<int> m_dropOrder;
    long m_positionsSearched;
};
