#include "tests/bindings/ModuleTestEnvironment.h"
#include "tests/support/FakeInputSystem.h"

#include "engine/InputEngine.h"
#include "foundation/Holder.h"

#include <gmock/gmock.h>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    // The module over an input engine whose system holds the keys the test
    // sets.
    class KeyFunctions
        : public ModuleTest
    {
    protected:
        void SetUp() override
        {
            ModuleTest::SetUp();
            Tovik::Holder<Tovik::InputEngine>::set( &m_input );
        }

        void TearDown() override
        {
            Tovik::Holder<Tovik::InputEngine>::clear();
            ModuleTest::TearDown();
        }

        FakeInputSystem m_system;
        Tovik::InputEngine m_input{ &m_system };
    };

    TEST_F( KeyFunctions, IsKeyDownAsksTheInputSystemByTheLibrarysKeyCode )
    {
        // Held: A (0x1E), the up arrow (0xC8, an extended code) and a code
        // no keyboard has, which the module passes on as it is: the input
        // system keeps to its own table.
        for( int key : { 0x1E, 0xC8, 300 } )
        {
            m_system.setKeyDown( key, true );
        }
        const struct { const char * call; const char * expected; } cases[] = {
            { "Tovik.isKeyDown(0x1E)", "True" },
            { "Tovik.isKeyDown(30.7)", "True" },
            { "Tovik.isKeyDown(0xC8)", "True" },
            { "Tovik.isKeyDown(300)", "True" },
            { "Tovik.isKeyDown(0x30)", "False" },
            { "Tovik.isKeyDown(0x1E + 0x100)", "False" },
            { "Tovik.isKeyDown(-1)", "False" },
        };
        for( const auto & c : cases )
        {
            EXPECT_EQ( value( c.call ), c.expected ) << c.call;
        }
        EXPECT_EQ( takeOutput(), "" );

        // Releasing is seen at the next question.
        m_system.setKeyDown( 0x1E, false );
        EXPECT_EQ( value( "Tovik.isKeyDown(0x1E)" ), "False" );
    }

    TEST_F( KeyFunctions, BadArgumentsRaiseAndNoInputSystemAnswersFalse )
    {
        m_system.setKeyDown( 0x1E, true );
        const struct { const char * call; const char * message; } cases[] = {
            { "Tovik.isKeyDown()", "invalid function call args is not equal 0 != 1" },
            { "Tovik.isKeyDown(0x1E, True)", "invalid function call args is not equal 2 != 1" },
            { "Tovik.isKeyDown('A')", "RuntimeError: invalid argument" },
            { "Tovik.isKeyDown(2 ** 40)", "RuntimeError: invalid argument" },
        };
        for( const auto & c : cases )
        {
            EXPECT_EQ( value( c.call ), "<error>" ) << c.call;
            EXPECT_THAT( takeOutput(), HasSubstr( c.message ) ) << c.call;
        }

        // Before the input system starts, or once it has gone.
        Tovik::Holder<Tovik::InputEngine>::clear();
        EXPECT_EQ( value( "Tovik.isKeyDown(0x1E)" ), "False" );
        EXPECT_EQ( takeOutput(), "" );
    }
}
