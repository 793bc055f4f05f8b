#pragma once

#include <string>
#include <vector>

namespace Tovik
{
    class DataStreamInterface;

    // Text helpers over the engine's UTF-8 byte strings.
    namespace Utils
    {
        // One shared empty string, for functions that must return a reference
        // to "nothing".
        const std::string & emptyString();

        // The text after the last "." anywhere in the path (a dot in a folder
        // name counts); empty when there is none.
        std::string getFileExt( const std::string & _path );

        // Removes spaces, tabs and carriage returns from the chosen ends.
        void trim( std::string & _text, bool _left, bool _right );

        // Reads one line: up to a line feed (the stream is left just after it)
        // or to the end of the stream. The line feed and one carriage return
        // before it are dropped; with trim set, both ends are trimmed.
        std::string getLine( DataStreamInterface * _stream, bool _trim );

        // Moves the stream just past the first byte that is one of the
        // delimiters; returns the bytes consumed, the delimiter included (all
        // bytes read when the stream ends first).
        int skipLine( DataStreamInterface * _stream, const std::string & _delimiters );

        // The pieces between runs of delimiter characters; never an empty
        // piece, except that an empty text gives one. With maxSplits n > 0,
        // after n cuts the remainder, delimiters and all, is the last piece.
        std::vector<std::string> split( const std::string & _text, const std::string & _delimiters, unsigned int _maxSplits );

        std::string toString( unsigned int _value );
        std::string toString( int _value );

        // Narrow to wide text in the user's locale (the process's character
        // type category is set to it on every call; main thread only).
        std::wstring AToW( const std::string & _text );

        // Wide to narrow text in the current locale.
        std::string WToA( const std::wstring & _text );
    }
}
