#pragma once

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"
#include "tests/support/RecordingLogSystem.h"

namespace TovikFuzz
{
    // The log of one input, in Holder<LogEngine> while it lives, so that
    // every line the parsers log is formatted as in the game and then
    // dropped with the input.
    class InputLog
    {
    public:
        InputLog()
            : m_engine( &m_system )
        {
            Tovik::Holder<Tovik::LogEngine>::set( &m_engine );
        }

        ~InputLog()
        {
            Tovik::Holder<Tovik::LogEngine>::clear();
        }

        InputLog( const InputLog & ) = delete;
        InputLog & operator = ( const InputLog & ) = delete;

    private:
        TovikTest::RecordingLogSystem m_system;
        Tovik::LogEngine m_engine;
    };
}
