#pragma once

#include "interfaces/OutStreamInterface.h"

#include <string>

namespace Tovik
{
    // The log output shown with "-console": the process's standard error
    // stream. There is no console window to attach to or allocate here, so
    // the allocated flag stays false and nothing is freed at destruction.
    class LoggerConsole
        : public OutStreamInterface
    {
    public:
        LoggerConsole();

    public:
        bool write( const void * _data, int _count ) override;

        // The text is UTF-8 and is shown in the "ANSI" code page
        // (StringConversion); it is never read as a format.
        void write( const std::string & _text ) override;

        void write( int _value ) override;
        void write( float _value ) override;

        // Standard error is unbuffered.
        void flush() override;

    public:
        virtual ~LoggerConsole();

    private:
        bool m_allocated;
    };
}
