# The sample game's cursor: the engine's arrow as it is; a game could react
# here to the pointer leaving and entering the window.

import Tovik


class Arrow(Tovik.Arrow):
    pass
