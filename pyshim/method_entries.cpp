#include "pyshim/method_entries.h"

#include "pyshim/method_type_scope.h"

#include <array>
#include <cstddef>
#include <utility>

namespace pyshim
{
    namespace
    {
        // Enough for every method the engine binds several times over; a
        // process that declares its classes again (a second interpreter)
        // takes new ones, and past the last the shared entry serves.
        constexpr std::size_t s_entryCount = 4096;

        method_type_scope * s_entryRecords[s_entryCount] = {};
        std::size_t s_entriesClaimed = 0;

        template<std::size_t I>
        PyObject * entry_( PyObject * _self, PyObject * const * _args, Py_ssize_t _nargs, PyObject * _kwnames )
        {
            return s_entryRecords[I]->call( _self, _args, _nargs, _kwnames );
        }

        template<std::size_t... I>
        constexpr std::array<_PyCFunctionFastWithKeywords, sizeof...( I )> makeEntries_( std::index_sequence<I...> )
        {
            return { { &entry_<I>... } };
        }

        constexpr std::array<_PyCFunctionFastWithKeywords, s_entryCount> s_entries = makeEntries_( std::make_index_sequence<s_entryCount>() );
    }

    namespace detail
    {
        _PyCFunctionFastWithKeywords claim_method_entry( method_type_scope * _record )
        {
            if( s_entriesClaimed == s_entryCount )
            {
                return nullptr;
            }
            s_entryRecords[s_entriesClaimed] = _record;
            return s_entries[s_entriesClaimed++];
        }
    }
}
