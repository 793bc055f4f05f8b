#pragma once

// The fixed set of method entries: each calls the record it was given, so a
// record with one is a plain method descriptor of its class's types.

#include "pyshim/pyshim.h"

namespace pyshim
{
    class method_type_scope;

    namespace detail
    {
        // The next free entry, now calling _record; null when none is left.
        _PyCFunctionFastWithKeywords claim_method_entry( method_type_scope * _record );
    }
}
