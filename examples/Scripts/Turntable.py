# The menu's turning sea: a 3-D node laid flat once, then turned about the
# up axis without end, one timed turn a round; each round's end is logged.

import math

ROUND_MS = 8000.0


class Turntable:
    def __init__(self, node):
        self.node = node
        self.rounds = 0

    def onYawTimeEnd(self, node):
        self.rounds += 1
        print("Tovik sample: the sea turned %d times" % self.rounds)
        node.yawTime(2.0 * math.pi, ROUND_MS)

    def onPitchTimeEnd(self, node):
        pass


# One listener a node, kept here: the node does not hold it.
_tables = {}


def start(node):
    table = _tables.get(node.getName())
    if table is not None and table.node is node:
        return
    # The grid faces the camera along z: laid flat, its face up.
    node.pitch(-math.pi / 2.0)
    table = Turntable(node)
    _tables[node.getName()] = table
    node.setListener(table)
    node.yawTime(2.0 * math.pi, ROUND_MS)
    print("Tovik sample: the sea turns")
