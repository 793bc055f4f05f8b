#pragma once

// One move of the corners race: the piece on (fromRow, fromCol) goes to
// (toRow, toCol), by a step or a chain of jumps.
struct TMove
{
    int fromRow = 0;
    int fromCol = 0;
    int toRow = 0;
    int toCol = 0;
};
