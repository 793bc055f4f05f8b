#pragma once

#include <array>
#include <string>
#include <vector>

// A Reversi position for checking the opponent: the rules written plainly,
// square by square, an exact solver and a depth-limited search over the
// opponent's static value. Squares are row x 8 + column; +1, -1, 0.
class ReversiPosition
{
public:
    ReversiPosition();
    // Eight rows from row 0, "X" +1, "O" -1, "." empty.
    explicit ReversiPosition( const std::vector<std::string> & _rows );

    // The standard opening with +1 on 27 and 36.
    static ReversiPosition opening();

    int at( int _square ) const;
    void set( int _square, int _value );
    int empties() const;
    int discDifference( int _side ) const;

    bool isLegal( int _side, int _square ) const;
    // Legal squares of all 64, in index order.
    std::vector<int> moves( int _side ) const;
    void play( int _side, int _square );

    // The value of a finished game for the side with this disc difference.
    static int finalScore( int _discDiff );
    // The value for _side to move with best play to the end of the game.
    int exactValue( int _side ) const;
    // The static value for _side to move.
    int staticValue( int _side ) const;
    // The value for _side to move of a search _depth plies deep, a pass
    // counting as a ply, with staticValue at the leaves.
    int searchValue( int _side, int _depth ) const;

    // Random legal moves from here until _empties squares are empty or the
    // game ends; the sides alternate, passing when they must.
    void playRandomly( unsigned _seed, int _empties );

private:
    // Fail-soft alpha-beta: exact inside the window, a bound beyond it.
    int negamax_( int _side, int _alpha, int _beta ) const;
    int search_( int _side, int _depth, int _alpha, int _beta ) const;
    int corners_( int _side ) const;
    int potentialMobility_( int _side ) const;

    std::array<int, 64> m_squares;
};
