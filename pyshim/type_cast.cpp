/*
 * Keeps a registry of converters between Python objects and engine values, and defines the
 * built-in converters for bool, numbers, text and raw objects. Constructing a converter puts it in
 * the registry under its type's name; extract and ptr in the header then look it up and call apply
 * or wrap. apply reports success through the converter's valid member, and the number and text
 * converters clear the Python error they caused when they refuse an object. There is one shared
 * object per type, so valid must be read before the next apply on that type. As these are Python C
 * API calls, the caller must hold the interpreter lock.
 */
#include "pyshim/type_cast.h"

#include <map>
#include <string>
#include <string_view>

namespace pyshim
{
    namespace detail
    {
        // The transparent comparator std::less<> lets find take a string_view, so a lookup builds
        // no std::string. A std::map also keeps its nodes in place when others are inserted, which
        // the slots handed out below depend on.
        typedef std::map<std::string, type_cast *, std::less<>> TMapExtractTypes;

        // Function-local, so converters constructed during static
        // initialisation, in any order, find it.
        static TMapExtractTypes & mapExtractTypesInstance()
        {
            static TMapExtractTypes s_mapExtractTypes;
            return s_mapExtractTypes;
        }

        void register_type_info_extract( const std::type_info & _info, type_cast * _cast )
        {
            // Creates the entry on first use, otherwise overwrites the pointer inside the existing
            // node. A caller that kept the slot therefore sees the new converter at its next read.
            mapExtractTypesInstance()[_info.name()] = _cast;
        }

        type_cast * find_type_info_extract( const std::type_info & _info )
        {
            // Reads the converter through its slot at this moment; unlike the slot, the returned
            // pointer does not follow a later registration.
            type_cast * const * slot = find_type_info_slot( _info );
            return slot != nullptr ? *slot : nullptr;
        }

        type_cast * const * find_type_info_slot( const std::type_info & _info )
        {
            TMapExtractTypes & types = mapExtractTypesInstance();
            TMapExtractTypes::const_iterator it = types.find( std::string_view( _info.name() ) );
            if( it == types.end() )
            {
                return nullptr;
            }
            // This is the address of the pointer inside the map node, not a copy of it. Erasing
            // entries or switching to a container that moves its elements would leave find_cast,
            // which keeps the address in a static, with a dangling pointer.
            return &it->second;
        }
    }
}

#include <cmath>
#include <cstdint>
#include <cwchar>
#include <limits>

namespace pyshim
{
    namespace
    {
        // Reads a script integer into [_min, _max]; false (no error left
        // pending) when it lies outside.
        bool longInRange_( PyObject * _obj, long long _min, long long _max, long long & _value )
        {
            int overflow = 0;
            long long value = PyLong_AsLongLongAndOverflow( _obj, &overflow );
            // A value beyond 64 bits is reported through overflow with no Python error, while
            // other failures return -1 with an error pending. A plain -1 without an error is an
            // ordinary value and goes on to the range test.
            if( overflow != 0 || ( value == -1 && PyErr_Occurred() != nullptr ) )
            {
                PyErr_Clear();
                return false;
            }
            // Both bounds are inclusive. _value is written only on success, so a caller's initial
            // value survives a refusal.
            if( value < _min || value > _max )
            {
                return false;
            }
            _value = value;
            return true;
        }

        // A float truncated toward zero to a 64-bit integer. Out of range
        // (and NaN) gives the lowest value, as the engine always gave,
        // instead of the undefined behaviour of a plain cast.
        std::int64_t truncate64_( double _value )
        {
            // The test is negated so that NaN, for which both comparisons are false, takes this
            // branch too. 9223372036854775808.0 is 2 to the 63rd, one more than the largest 64-bit
            // integer, so it must be excluded; the lowest value itself also lands here and gets
            // the same result a cast would give.
            if( !( _value > -9223372036854775808.0 && _value < 9223372036854775808.0 ) )
            {
                return std::numeric_limits<std::int64_t>::min();
            }
            return static_cast<std::int64_t>( _value );
        }

        // UTF-8 with surrogateescape, so a text that came from engine bytes
        // that were not UTF-8 goes back as the same bytes.
        bool unicodeToBytes_( PyObject * _obj, std::string & _bytes )
        {
            Py_ssize_t size = 0;
            // The fast path: Python keeps this buffer inside the str, so it is copied and not
            // freed. Using the size keeps zero characters within the text.
            const char * text = PyUnicode_AsUTF8AndSize( _obj, &size );
            if( text != nullptr )
            {
                _bytes.assign( text, static_cast<std::size_t>( size ) );
                return true;
            }
            // The strict encoding fails on lone surrogates and leaves an error, which must go
            // before the second attempt. That attempt turns U+DC80 to U+DCFF back into single
            // bytes, so U+DCE9 becomes 0xE9; another lone surrogate such as U+D800 still fails,
            // and false is returned.
            PyErr_Clear();
            PyObject * encoded = PyUnicode_AsEncodedString( _obj, "utf-8", "surrogateescape" );
            if( encoded == nullptr )
            {
                PyErr_Clear();
                return false;
            }
            _bytes.assign( PyBytes_AS_STRING( encoded ), static_cast<std::size_t>( PyBytes_GET_SIZE( encoded ) ) );
            // The encoded bytes object is a new reference, released only after its contents have
            // been copied.
            Py_DECREF( encoded );
            return true;
        }

        // The reverse of unicodeToBytes_: a byte that is not part of valid UTF-8, such as a lone
        // 0xE9, becomes U+DCE9 instead of an error. Returns a new reference, or null with a Python
        // error pending.
        PyObject * textFromBytes_( const char * _text, std::size_t _size )
        {
            return PyUnicode_DecodeUTF8( _text, static_cast<Py_ssize_t>( _size ), "surrogateescape" );
        }

        // Accepts bool, int and float. As in the other converters, apply sets valid first and
        // takes it back only when no branch has returned, so an early return means the object was
        // accepted.
        class extract_bool_type
            : public type_cast_result<bool>
        {
        public:
            PyObject * wrap( bool _value ) override
            {
                return PyBool_FromLong( _value ? 1 : 0 );
            }

            bool apply( PyObject * _obj ) override
            {
                valid = true;
                if( PyBool_Check( _obj ) )
                {
                    return _obj == Py_True;
                }
                if( PyLong_Check( _obj ) )
                {
                    // Only the truth of the int matters, so no range applies and an int wider than
                    // 64 bits is accepted.
                    return PyObject_IsTrue( _obj ) == 1;
                }
                if( PyFloat_Check( _obj ) )
                {
                    // The fraction is dropped before the test, so 0.5 and -0.9 are false while 1.0
                    // and -1.2 are true. NaN stays NaN, differs from zero and gives true.
                    return std::trunc( PyFloat_AS_DOUBLE( _obj ) ) != 0.0;
                }
                valid = false;
                return false;
            }
        };

        // Ints must fit and are refused otherwise, while a float is always accepted. A Python bool
        // is also an int, so True gives 1.
        class extract_int_type
            : public type_cast_result<int>
        {
        public:
            PyObject * wrap( int _value ) override
            {
                return PyLong_FromLong( _value );
            }

            int apply( PyObject * _obj ) override
            {
                valid = true;
                if( PyLong_Check( _obj ) )
                {
                    long long value = 0;
                    // An int out of range leaves this branch without returning and reaches the
                    // refusal at the end.
                    if( longInRange_( _obj, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value ) )
                    {
                        return static_cast<int>( value );
                    }
                }
                else if( PyFloat_Check( _obj ) )
                {
                    double value = PyFloat_AS_DOUBLE( _obj );
                    // The bounds are exclusive and one beyond the int range because the cast
                    // truncates: -2147483648.9 still gives -2147483648, and 2147483647.5 gives
                    // 2147483647. Anything further out, and NaN, gives the lowest int with valid
                    // still true.
                    if( !( value > -2147483649.0 && value < 2147483648.0 ) )
                    {
                        return std::numeric_limits<int>::min();
                    }
                    return static_cast<int>( value );
                }
                valid = false;
                return 0;
            }
        };

        class extract_unsigned_int_type
            : public type_cast_result<unsigned int>
        {
        public:
            // Unsigned results stay positive in scripts, so an id read back
            // from a script compares equal to the one it was given.
            PyObject * wrap( unsigned int _value ) override
            {
                return PyLong_FromUnsignedLong( _value );
            }

            unsigned int apply( PyObject * _obj ) override
            {
                valid = true;
                if( PyLong_Check( _obj ) )
                {
                    // Negative ints keep their low 32 bits: -1 is 4294967295.
                    long long value = 0;
                    // The accepted range joins both 32-bit types, from -2147483648 to 4294967295.
                    // The bounds are passed as long long, so neither wraps.
                    if( longInRange_( _obj, std::numeric_limits<int>::min(), std::numeric_limits<unsigned int>::max(), value ) )
                    {
                        return static_cast<unsigned int>( static_cast<std::uint64_t>( value ) );
                    }
                }
                else if( PyFloat_Check( _obj ) )
                {
                    // Truncated to 64 bits first, then cut to the low 32: -1.5 becomes -1 and then
                    // 4294967295, and 4294967296.0 becomes 0. NaN gives the lowest 64-bit value,
                    // whose low 32 bits are 0.
                    return static_cast<unsigned int>( static_cast<std::uint64_t>( truncate64_( PyFloat_AS_DOUBLE( _obj ) ) ) );
                }
                valid = false;
                return 0;
            }
        };

        class extract_size_t_type
            : public type_cast_result<std::size_t>
        {
        public:
            PyObject * wrap( std::size_t _value ) override
            {
                return PyLong_FromSize_t( _value );
            }

            std::size_t apply( PyObject * _obj ) override
            {
                valid = true;
                if( PyLong_Check( _obj ) )
                {
                    unsigned long long value = PyLong_AsUnsignedLongLong( _obj );
                    // The failure value is also the largest 64-bit number, so only a pending error
                    // tells a refusal from a real 18446744073709551615.
                    if( value != static_cast<unsigned long long>( -1 ) || PyErr_Occurred() == nullptr )
                    {
                        return static_cast<std::size_t>( value );
                    }
                    PyErr_Clear();
                    long long negative = 0;
                    // A negative int lands here and wraps as in the unsigned int converter, so -1
                    // becomes the largest size_t. An int too large for 64 unsigned bits lands here
                    // as well, overflows the signed read and is refused.
                    if( longInRange_( _obj, std::numeric_limits<long long>::min(), -1, negative ) )
                    {
                        return static_cast<std::size_t>( negative );
                    }
                }
                else if( PyFloat_Check( _obj ) )
                {
                    return static_cast<std::size_t>( truncate64_( PyFloat_AS_DOUBLE( _obj ) ) );
                }
                valid = false;
                return 0;
            }
        };

        // One template serves float and double. valid is reached through this-> because the base
        // class depends on F, and a plain name would not be looked up there.
        template<class F>
        class extract_floating_type
            : public type_cast_result<F>
        {
        public:
            PyObject * wrap( F _value ) override
            {
                return PyFloat_FromDouble( static_cast<double>( _value ) );
            }

            F apply( PyObject * _obj ) override
            {
                this->valid = true;
                if( PyFloat_Check( _obj ) )
                {
                    return static_cast<F>( PyFloat_AS_DOUBLE( _obj ) );
                }
                if( PyLong_Check( _obj ) )
                {
                    long long value = 0;
                    // The full signed 64-bit range is accepted and wider ints are refused. The
                    // cast may round: 16777217 becomes 16777216 as a float.
                    if( longInRange_( _obj, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), value ) )
                    {
                        return static_cast<F>( value );
                    }
                }
                this->valid = false;
                return F( 0 );
            }
        };

        typedef extract_floating_type<float> extract_float_type;
        typedef extract_floating_type<double> extract_double_type;

        // The pointer apply returns is not owned by the caller and must not be freed. Only str and
        // bytes are accepted, so None is refused, although a null pointer wrapped through ptr
        // comes out as None.
        class extract_cchar_type
            : public type_cast_result<const char *>
        {
        public:
            PyObject * wrap( const char * _value ) override
            {
                if( _value == nullptr )
                {
                    // Null without a Python error; ptr turns it into None.
                    return nullptr;
                }
                return textFromBytes_( _value, std::char_traits<char>::length( _value ) );
            }

            // The text lives in the object (a str caches its UTF-8 form), so it
            // is valid while the object is; the bytes of a str with lone
            // surrogates are kept by pyshim for the call (convert::to_string).
            const char * apply( PyObject * _obj ) override
            {
                valid = true;
                if( PyUnicode_Check( _obj ) )
                {
                    // As the std::string converter: lone surrogates give back
                    // the bytes they were decoded from.
                    const char * text = detail::utf8_text( _obj );
                    if( text != nullptr )
                    {
                        return text;
                    }
                    PyErr_Clear();
                }
                else if( PyBytes_Check( _obj ) )
                {
                    // Points into the bytes object itself. No length goes with it, so a reader of
                    // C strings stops at the first zero byte.
                    return PyBytes_AS_STRING( _obj );
                }
                valid = false;
                return nullptr;
            }
        };

        // Carries the size both ways, so zero bytes within a text survive, unlike in the const
        // char * converter.
        class extract_string_type
            : public type_cast_result<std::string>
        {
        public:
            PyObject * wrap( std::string _value ) override
            {
                return textFromBytes_( _value.data(), _value.size() );
            }

            std::string apply( PyObject * _obj ) override
            {
                valid = true;
                std::string value;
                if( PyUnicode_Check( _obj ) )
                {
                    if( unicodeToBytes_( _obj, value ) )
                    {
                        return value;
                    }
                }
                else if( PyBytes_Check( _obj ) )
                {
                    // Bytes are copied as they are, with no check that they are UTF-8.
                    return std::string( PyBytes_AS_STRING( _obj ), static_cast<std::size_t>( PyBytes_GET_SIZE( _obj ) ) );
                }
                valid = false;
                return std::string();
            }
        };

        class extract_wstring_type
            : public type_cast_result<std::wstring>
        {
        public:
            PyObject * wrap( std::wstring _value ) override
            {
                return PyUnicode_FromWideChar( _value.data(), static_cast<Py_ssize_t>( _value.size() ) );
            }

            std::wstring apply( PyObject * _obj ) override
            {
                valid = true;
                PyObject * text = nullptr;
                if( PyUnicode_Check( _obj ) )
                {
                    text = _obj;
                    // The extra reference makes text owned in both branches, since decodeAnsi_
                    // returns a new one. The single release below then fits either case.
                    Py_INCREF( text );
                }
                else if( PyBytes_Check( _obj ) )
                {
                    text = decodeAnsi_( _obj );
                }

                if( text != nullptr )
                {
                    Py_ssize_t size = 0;
                    // With a size argument, zero characters in the text are no error; with null in
                    // its place Python would refuse such a text. The size itself is not used
                    // afterwards.
                    wchar_t * wide = PyUnicode_AsWideCharString( text, &size );
                    Py_DECREF( text );
                    if( wide != nullptr )
                    {
                        // The text ends at its first zero character.
                        std::wstring value( wide );
                        // Python allocated the buffer, so its own allocator must free it, after
                        // the copy was made.
                        PyMem_Free( wide );
                        return value;
                    }
                }
                // Reached by an object of another type, by bytes that do not decode and by a
                // failed conversion; the last two leave an error that must not stay pending.
                PyErr_Clear();
                valid = false;
                return std::wstring();
            }

        private:
            // Bytes are text in the game's ANSI code page (strict).
            static PyObject * decodeAnsi_( PyObject * _bytes )
            {
                const char * encoding = convert::get_ansi_encoding();
                // Without an encoding name the current locale decides how the bytes are read. In
                // both cases a byte that does not decode gives null, and apply refuses the object.
                if( encoding[0] == '\0' )
                {
                    return PyUnicode_DecodeLocaleAndSize( PyBytes_AS_STRING( _bytes ), PyBytes_GET_SIZE( _bytes ), "strict" );
                }
                return PyUnicode_Decode( PyBytes_AS_STRING( _bytes ), PyBytes_GET_SIZE( _bytes ), encoding, "strict" );
            }
        };

        class extract_pyobject_type
            : public type_cast_result<PyObject *>
        {
        public:
            // The engine function that produced the object handed over a
            // reference of its own.
            PyObject * wrap( PyObject * _value ) override
            {
                return _value;
            }

            // Takes any object, None included, and returns it without adding a reference. Engine
            // code that keeps it beyond the call must take its own.
            PyObject * apply( PyObject * _obj ) override
            {
                valid = true;
                return _obj;
            }
        };

        // Constructing these objects is what registers the built-in converters; nothing refers to
        // them by name. They are static, so the addresses held by the registry last for the whole
        // run.
        extract_bool_type s_extract_bool_type;
        extract_int_type s_extract_int_type;
        extract_unsigned_int_type s_extract_unsigned_int_type;
        extract_size_t_type s_extract_size_t_type;
        extract_float_type s_extract_float_type;
        extract_double_type s_extract_double_type;
        extract_cchar_type s_extract_cchar_type;
        extract_string_type s_extract_string_type;
        extract_wstring_type s_extract_wstring_type;
        extract_pyobject_type s_extract_pyobject_type;
    }
}
