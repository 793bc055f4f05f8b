#pragma once

#include <vector>

// A computer player for Reversi on the 8 x 8 board. The game's script keeps
// the game; it marks the position square by square and asks for a move, which
// the opponent chooses by a negamax search with alpha-beta pruning and plays
// only in its head. It prints the board it was given and its move on standard
// output.
//
// Squares are numbered row x 8 + column. Inside, the opponent's own discs are
// +1, the other player's -1 and empty squares 0, whatever values the script
// uses for them.
class ReversiAI
{
public:
    // The square autoMove answers when the opponent has no move.
    static constexpr int PASS = 64;

    ReversiAI();

    // The values by which the script denotes the opponent's discs and the
    // other player's (1 and -1 until set); every other value is an empty
    // square, so the third value changes nothing.
    void setId( int _own, int _other, int _empty );
    // Plies searched in the middle game, 1 to 35 (8 until set); the moves
    // of one search level need one block of the move-record pool.
    void setDepth( int _depth );
    // The search runs to the end of the game when fewer squares than this
    // are empty, 0 to 17 (12 until set); an end-game search holds up to two
    // blocks an empty square.
    void setEndgameEmpty( int _count );
    // Square (_x, _y), each 0 to 7, takes the disc the script value denotes;
    // other coordinates are ignored.
    void markCell( int _value, int _x, int _y );

    // The opponent's move on the marked board, without playing it: a square
    // index, or PASS. The board is left as marked.
    int autoMove();
    // The value of the last autoMove's choice, from the opponent's side; a
    // finished game scores the disc difference plus 100000 when won, the
    // (negative) difference minus 100000 when lost, 0 when drawn.
    int getCurScore() const;
    // Static evaluations made by the last autoMove.
    long getLeavesEvaluated() const;
    // The squares, of all 64, where the side the script value denotes may
    // play; 0 for a value that denotes no side.
    int getLegalMovesCount( int _value ) const;

    // Whether side _side (+1 or -1) may play on square _square.
    bool isLegal( int _side, int _square ) const;
    // The squares where isLegal holds for _side.
    int noOfLegalMoves( int _side ) const;
    int strat3( int _side ) const;
    // Potential mobility: empty squares next to the other side's discs,
    // counted once for each direction with room for a capture.
    int strat4( int _side ) const;
    // Corner and edge score: 100 a held corner, plus 8 x k for the k-th
    // disc of an unbroken run along each edge leading away from a corner.
    int strat1( int _side ) const;
    static int opp( int _side );

private:
    int sideOf_( int _value ) const;
    int discDifference_( int _side ) const;
    // The value of a finished game for the side whose disc difference this is.
    static int finalScore_( int _discDiff );

    signed char * allocMoveStruc_();
    void deallocMoveStruc_();
    int setUpLegalMoves_( signed char * _block ) const;
    void playMove_( const signed char * _record );
    void takeBackMove_( const signed char * _record );
    // Fills _order with the indices of the block's moves, best first by a
    // shallow search of each.
    void presort_( signed char * _block, int _count, int * _order );
    int statEval_();
    int evaluate_( int _alpha, int _beta, int _depth );
    void printBoard_() const;

private:
    int m_board[64];
    int m_ownValue;
    int m_otherValue;
    int m_sideToMove;
    int m_presortDepth;
    int m_depth;
    int m_endgameThreshold;
    int m_leavesEvaluated;
    int m_blocksInUse;
    // Blocks of move records, one a search level, taken and given back in
    // stack order.
    std::vector<signed char> m_pool;
    int m_discs;
    int m_currentScore;
    bool m_presorting;
    int m_presortScores[40];
};
