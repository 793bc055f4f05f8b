#pragma once

#include "opponents/TMove.h"

#include <vector>

// A computer player for the corners race on the 8 x 8 board: each side moves
// its ten pieces from its corner staircase into the opposite one, by a step
// to an empty orthogonal neighbour or a chain of jumps over single occupied
// squares. The opponent keeps its own copy of the board, which the script
// updates move by move, and proposes a move for the side in turn.
//
// Squares hold 0 (empty), 1 or 2 (a piece of that side); the start position
// also defines the goals: side 1 heads for the squares where side 2 starts,
// and side 2 for side 1's.
class CornersAI
{
public:
    CornersAI();

    // The turn becomes 2 when it is 1, else 1.
    void changeTurn();
    // Carries out a move as given, legal or not: the target takes the
    // source's piece and the source empties. Squares off the board are
    // ignored. The turn does not change.
    void makeMove( int _fromRow, int _fromCol, int _toRow, int _toCol );
    // A move for the side in turn, not played, coded fromRow x 1000 +
    // fromCol x 100 + toRow x 10 + toCol; 0 when the side has no move or has
    // already filled its target. _depth is the plies searched, at least 1.
    int autoMove( int _depth );
    // 1 when side 1 fills its target, else 2 when side 2 fills its, else 0.
    int getWinner() const;
    // The start position on the board, side 1 in turn.
    void restartGame();

    // Replaces the start position (64 squares, row-major); the board keeps
    // its pieces until restartGame.
    void setInitialPosition( const int * _table );
    // Puts a piece of _side on a square, or empties it; squares off the
    // board are ignored.
    void setPiece( int _row, int _col, int _side );
    void removePiece( int _row, int _col );
    // Whether the side in turn may make the move.
    bool isMovePossible( int _fromRow, int _fromCol, int _toRow, int _toCol ) const;
    bool isMovePossible( const TMove & _move ) const;

private:
    static bool onBoard_( int _row, int _col );
    int & square_( int _row, int _col );
    int square_( int _row, int _col ) const;
    int sideInTurn_() const;
    static int passedTurn_( int _turn );

    // The moves of the side in turn: every square a piece reaches, once a
    // piece, in the reverse of the order a depth-first walk finds them.
    void getMoveList_( std::vector<TMove> & _list ) const;
    // Walks the jump chains from (_row, _col); _path marks the squares of
    // the chain so far, which a chain never lands on again.
    void collectJumps_( int _row, int _col, unsigned long long _path, unsigned long long & _found, std::vector<TMove> & _moves, const TMove & _root ) const;
    void playMove_( const TMove & _move );
    void takeBackMove_( const TMove & _move );

    // Distance evaluation for the side in turn, with a random term of 0 to 10.
    int goalFunc_() const;
    // Progress into the target of the side in turn, with the same random term.
    int goalFunc2_() const;
    // Negamax over both sides' moves.
    int getBestMove_( TMove & _move, int _depth );
    // The side in turn moves again and again; the fastest filling of the
    // target scores highest.
    int getBestMove2_( TMove & _move, int _depth );

private:
    int m_board[64];
    int m_startPosition[64];
    int m_turn;
};
