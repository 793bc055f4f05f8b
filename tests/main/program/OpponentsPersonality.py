# A personality module that plays each board-game opponent of the Tovik
# module against itself, one whole game a frame, checking every answer by
# the games' own rules, then asks each opponent what it must refuse. Every
# line it prints starts with "opponents: "; a broken rule raises, and the
# traceback lands in the log.
import Tovik

frames = 0
# A Reversi position of the whole game with few squares left, and the side
# to move in it.
late = None


def say(*parts):
    print('opponents:', *parts)


# The engine runs scripts optimised, without their assert statements.
class RuleBroken(Exception):
    pass


def check(condition, *what):
    if not condition:
        raise RuleBroken(*what)


# Reversi, by its rules: the script keeps the board (1 and 2 are the two
# players' discs, 0 an empty square) and tells the opponent square by square.
DIRECTIONS = [(dx, dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1) if (dx, dy) != (0, 0)]


def flips(board, side, x, y):
    if board[y][x] != 0:
        return []
    flipped = []
    for dx, dy in DIRECTIONS:
        run = []
        cx, cy = x + dx, y + dy
        while 0 <= cx < 8 and 0 <= cy < 8 and board[cy][cx] == 3 - side:
            run.append((cx, cy))
            cx, cy = cx + dx, cy + dy
        if run and 0 <= cx < 8 and 0 <= cy < 8 and board[cy][cx] == side:
            flipped += run
    return flipped


def legal(board, side):
    return [(x, y) for y in range(8) for x in range(8) if flips(board, side, x, y)]


def mark(ai, board):
    for y in range(8):
        for x in range(8):
            ai.markCell(board[y][x], x, y)


def finishedScore(board, side):
    own = sum(row.count(side) for row in board)
    other = sum(row.count(3 - side) for row in board)
    difference = own - other
    if difference > 0:
        return difference + 100000
    if difference < 0:
        return difference - 100000
    return 0


def playReversi():
    # One opponent for each side, searching shallowly to keep the game short.
    players = {}
    for side in (1, 2):
        ai = Tovik.ReversiAI()
        ai.setId(side, 3 - side, 0)
        ai.setDepth(2)
        ai.setEndgameEmpty(6)
        players[side] = ai
    board = [[0] * 8 for _ in range(8)]
    board[3][3] = board[4][4] = 2
    board[3][4] = board[4][3] = 1
    side = 1
    passes = moves = 0
    late = None
    while passes < 2:
        ai = players[side]
        mark(ai, board)
        mine = legal(board, side)
        check(ai.getLegalMovesCount(side) == len(mine), (side, mine))
        check(ai.getLegalMovesCount(3 - side) == len(legal(board, 3 - side)))
        square = ai.autoMove()
        check(ai.getLeavesEvaluated() is None)
        score = ai.getCurScore()
        if square == 64:
            check(not mine, ('passed with moves', mine))
            passes += 1
        else:
            x, y = square % 8, square // 8
            check((x, y) in mine, ('illegal move', square, mine))
            for fx, fy in flips(board, side, x, y):
                board[fy][fx] = side
            board[y][x] = side
            passes = 0
            moves += 1
            if late is None and sum(row.count(0) for row in board) <= 8:
                late = [row[:] for row in board], 3 - side
        side = 3 - side
    # The last to pass scores the finished game from its side.
    check(score == finishedScore(board, 3 - side), (score, board))
    say('reversi whole game: ok,', moves, 'moves')
    return late


# Corners: the opponent keeps the board; the script keeps a copy to check
# that each proposal moves a piece of the side in turn onto an empty square.
def cornersStart():
    return [[1 if r + c <= 3 else 2 if r + c >= 11 else 0 for c in range(8)] for r in range(8)]


def decode(code):
    return code // 1000, code // 100 % 10, code // 10 % 10, code % 10


def cornersWinner(board):
    if all(board[r][c] == 1 for r in range(8) for c in range(8) if r + c >= 11):
        return 1
    if all(board[r][c] == 2 for r in range(8) for c in range(8) if r + c <= 3):
        return 2
    return 0


def playCorners():
    ai = Tovik.CornersAI()
    ai.restartGame()
    board = cornersStart()
    side = 1
    plies = 0
    while ai.getWinner() == 0 and plies < 1000:
        fr, fc, tr, tc = decode(ai.autoMove(2))
        check(board[fr][fc] == side and board[tr][tc] == 0, (side, fr, fc, tr, tc))
        ai.makeMove(fr, fc, tr, tc)
        board[tr][tc], board[fr][fc] = side, 0
        ai.changeTurn()
        side = 3 - side
        plies += 1
    check(ai.getWinner() != 0 and ai.getWinner() == cornersWinner(board), (ai.getWinner(), plies))
    # The winner's target is filled: it has no move left.
    if ai.getWinner() != side:
        ai.changeTurn()
    check(ai.autoMove(1) == 0)
    ai.restartGame()
    check(ai.getWinner() == 0)
    say('corners whole game: ok, won by side', cornersWinner(board))


# Connect-N: one opponent for each player, each told the other's drops.
def connects(board, player, n):
    width, height = len(board), len(board[0])
    for x in range(width):
        for y in range(height):
            for dx, dy in ((1, 0), (0, 1), (1, 1), (1, -1)):
                cells = [(x + i * dx, y + i * dy) for i in range(n)]
                if all(0 <= cx < width and 0 <= cy < height and board[cx][cy] == player for cx, cy in cells):
                    return True
    return False


def playConnect(width, height, n):
    players = [Tovik.C4AI(), Tovik.C4AI()]
    for ai in players:
        ai.newGame(width, height, n)
    board = [[-1] * height for _ in range(width)]
    player = 0
    drops = 0
    while drops < width * height and not connects(board, 1 - player, n):
        column = players[player].autoMove(player, 3 + player, 0, 0)
        check(0 <= column < width and -1 in board[column], ('no drop', column, board))
        row = board[column].index(-1)
        board[column][row] = player
        check(players[1 - player].makeMove(player, column, 0) is True)
        player = 1 - player
        drops += 1
    for ai in players:
        ai.endGame()
    players[1].reset()
    result = 'won by %d' % (1 - player) if connects(board, 1 - player, n) else 'drawn'
    say('connect whole game on %dx%d: ok, %s after %d drops' % (width, height, result, drops))


def refused(call):
    try:
        call()
    except RuntimeError as error:
        return 'refused (%s)' % error
    return 'accepted'


def connectRefusals():
    ai = Tovik.C4AI()
    ai.endGame()
    ai.reset()
    say('c4 without a game:', ai.makeMove(0, 0, 0), ai.autoMove(0, 4, 0, 0))
    ai.endGame()

    # A new game over one in progress starts empty: all four cells of a
    # column take a piece again.
    ai.newGame(4, 4, 3)
    ai.makeMove(0, 0, 0)
    ai.makeMove(1, 0, 0)
    ai.newGame(4, 4, 3)
    say('c4 new game over a game:', [ai.makeMove(k % 2, 0, 0) for k in range(5)])

    columns = []
    for level in (0, -5, 21, 1000):
        ai.newGame(5, 4, 3)
        columns.append(ai.autoMove(0, level, 0, 0) in range(5))
    say('c4 levels 0 -5 21 1000:', columns)

    # The outputs: 0 is none, any other number is refused before a drop.
    ai.newGame(3, 2, 2)
    say('c4 outputs:', refused(lambda: ai.makeMove(0, 1, 0)), '|',
        refused(lambda: ai.makeMove(0, 1, 4096)), '|', refused(lambda: ai.autoMove(1, 2, 0, 0)), '|',
        refused(lambda: ai.autoMove(1, 2, 123456, 0)), '|', refused(lambda: ai.autoMove(1, 2, 0, -8)))
    # Two of the six cells hold pieces: four more drops fit.
    say('c4 drops after the refusals:', sum(ai.makeMove(0, column, 0) for column in (0, 0, 1, 1, 2, 2)))
    # Dropped in the middle of a game, it takes the game along.
    ai.newGame(7, 6, 4)
    ai.makeMove(0, 3, 0)
    del ai
    say('c4 dropped during a game')


def reversiRefusals(late):
    board, side = late
    ai = Tovik.ReversiAI()
    ai.setId(side, 3 - side, 0)
    mark(ai, board)
    for x, y in ((-1, 0), (8, 0), (0, -1), (0, 8), (-100000, 5), (5, 2147483647)):
        ai.markCell(side, x, y)
    counts = (ai.getLegalMovesCount(side), ai.getLegalMovesCount(3 - side))
    say('reversi marks off the board:', counts == (len(legal(board, side)), len(legal(board, 3 - side))))

    mine = legal(board, side)
    answers = []
    # No end-game search, so the depth rules, up to the deepest.
    ai.setEndgameEmpty(-1)
    for depth in (0, -3, 1000):
        ai.setDepth(depth)
        square = ai.autoMove()
        answers.append(square == 64 if not mine else (square % 8, square // 8) in mine)
    deepest = ai.getCurScore()
    # Every threshold above the most is the most: the end-game search.
    ai.setDepth(1)
    ai.setEndgameEmpty(1000)
    square = ai.autoMove()
    answers.append(square == 64 if not mine else (square % 8, square // 8) in mine)
    # Both search to the end of the game, so they agree on its value.
    say('reversi depths 0 -3 1000 and end game 1000:', answers, ai.getCurScore() == deepest)

    # From the start, a depth of 0 searches one ply.
    start = [[0] * 8 for _ in range(8)]
    start[3][3] = start[4][4] = 2
    start[3][4] = start[4][3] = 1
    ai.setId(1, 2, 0)
    ai.setEndgameEmpty(12)
    ai.setDepth(0)
    mark(ai, start)
    square = ai.autoMove()
    say('reversi depth 0 from the start:', (square % 8, square // 8) in legal(start, 1))


def cornersRefusals():
    ai = Tovik.CornersAI()
    ai.restartGame()
    board = cornersStart()
    for move in ((-1, 0, 4, 4), (3, 0, 8, 0), (3, 0, 4, -1), (0, 100, 4, 4), (-2147483648, 0, 0, 0)):
        ai.makeMove(*move)
    answers = []
    for depth in (0, -4, -2147483648):
        fr, fc, tr, tc = decode(ai.autoMove(depth))
        answers.append(board[fr][fc] == 1 and board[tr][tc] == 0)
    say('corners depths 0 -4 -2147483648 after moves off the board:', answers)

    # Boxed in: side 1's one piece, all the others moved onto it, stands in
    # its corner walled by side 2's pieces, so it has no move at all.
    boxed = Tovik.CornersAI()
    boxed.restartGame()
    for r, c in [(r, c) for r in range(8) for c in range(8) if 0 < r + c <= 3]:
        boxed.makeMove(r, c, 0, 0)
    walls = [(r, c) for r in range(8) for c in range(8) if r + c >= 11][:4]
    for (fr, fc), (tr, tc) in zip(walls, ((0, 1), (0, 2), (1, 0), (2, 0))):
        boxed.makeMove(fr, fc, tr, tc)
    say('corners without a move:', [boxed.autoMove(depth) for depth in (2, 0)], boxed.getWinner())


def onInit():
    say('start')
    return True


def onUpdate(timing):
    global frames, late
    frames += 1
    if frames == 1:
        late = playReversi()
    elif frames == 2:
        playCorners()
    elif frames == 3:
        playConnect(7, 6, 4)
        playConnect(4, 3, 3)
    elif frames == 4:
        connectRefusals()
        reversiRefusals(late)
        cornersRefusals()
        say('done')


def onFinalize():
    say('finalize')
