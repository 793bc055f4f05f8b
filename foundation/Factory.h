#pragma once

#include <map>
#include <string>

namespace Tovik
{
    // A registry of creators keyed by type name, the base of the engine's
    // object factories (nodes, resources, codecs). A creator makes one
    // object from one untyped argument whose meaning is the registry's
    // convention; the caller of generate owns the result and casts it.
    class Factory
    {
    public:
        typedef void * (*TGenFunc)( void * );

    public:
        // The first registration of a name wins; a later one for the same
        // name is ignored, and so is a null creator.
        void registration( const std::string & _type, TGenFunc _creator );

        // Removes the name and its creator, if registered.
        void unregistration( const std::string & _type );

        // Whether a creator is registered under the name.
        bool isRegistered( const std::string & _type ) const;

        // What the creator registered under _type makes from _data, or null
        // (without a call) when the name is not registered. Names compare
        // byte for byte, so "Sprite" and "sprite" are different types.
        void * generate( const std::string & _type, void * _data ) const;

    private:
        typedef std::map<std::string, TGenFunc> TMapGenerator;
        TMapGenerator m_generators;
    };
}
