import Tovik


class Arrow(Tovik.Arrow):
    pass
