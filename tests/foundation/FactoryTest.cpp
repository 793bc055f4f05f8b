/*
 * Checks a table that maps names to creator functions: registering, generating by name, asking and
 * removing. Two creators leave traces in file-level variables and return the addresses of
 * different markers, so a test can tell which one ran, with what data, and whether any ran.
 */
#include "foundation/Factory.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // Creators record which of them ran; each returns its own marker.
    int s_calls = 0;
    std::string s_lastCreator;
    void * s_lastData = nullptr;
    // Only the addresses of the markers matter; their values are never read.
    int s_markerF = 0;
    int s_markerG = 0;

    void * s_genF( void * _data )
    {
        ++s_calls;
        s_lastCreator = "f";
        s_lastData = _data;
        return &s_markerF;
    }

    void * s_genG( void * _data )
    {
        ++s_calls;
        s_lastCreator = "g";
        s_lastData = _data;
        return &s_markerG;
    }

    class FactoryTest
        : public ::testing::Test
    {
    protected:
        // The traces are static and outlive a test, so they are reset here. The factory needs no
        // reset, as the framework builds a new fixture object for each test.
        void SetUp() override
        {
            s_calls = 0;
            s_lastCreator.clear();
            s_lastData = nullptr;
        }

        Tovik::Factory factory;
    };
}

TEST_F( FactoryTest, GenerateCallsTheCreatorWithTheData )
{
    factory.registration( "Sprite", &s_genF );
    int data = 0;
    EXPECT_EQ( &s_markerF, factory.generate( "Sprite", &data ) );
    EXPECT_EQ( 1, s_calls );
    // The data pointer reaches the creator as it was given.
    EXPECT_EQ( &data, s_lastData );
}

TEST_F( FactoryTest, FirstRegistrationWins )
{
    factory.registration( "A", &s_genF );
    // A second creator for a taken name is dropped without any error.
    factory.registration( "A", &s_genG );
    EXPECT_EQ( &s_markerF, factory.generate( "A", nullptr ) );
    EXPECT_EQ( "f", s_lastCreator );
}

TEST_F( FactoryTest, UnknownNameGivesNullWithoutACall )
{
    factory.registration( "A", &s_genF );
    EXPECT_EQ( nullptr, factory.generate( "B", nullptr ) );
    EXPECT_EQ( nullptr, factory.generate( "", nullptr ) );
    EXPECT_EQ( 0, s_calls );

    // Asking whether a name is known calls nothing either.
    EXPECT_TRUE( factory.isRegistered( "A" ) );
    EXPECT_FALSE( factory.isRegistered( "B" ) );
    EXPECT_FALSE( factory.isRegistered( "a" ) );
    EXPECT_EQ( 0, s_calls );
}

TEST_F( FactoryTest, UnregisterThenRegisterAgain )
{
    factory.registration( "A", &s_genF );
    factory.unregistration( "A" );
    EXPECT_EQ( nullptr, factory.generate( "A", nullptr ) );
    EXPECT_EQ( 0, s_calls );

    // Removal frees the name, so the rule that the first registration wins does not stop a
    // different creator now.
    factory.registration( "A", &s_genG );
    EXPECT_EQ( &s_markerG, factory.generate( "A", nullptr ) );

    // Removing a name that is not there changes nothing.
    factory.unregistration( "missing" );
    EXPECT_EQ( &s_markerG, factory.generate( "A", nullptr ) );
}

TEST_F( FactoryTest, NamesAreCaseSensitive )
{
    factory.registration( "Sprite", &s_genF );
    factory.registration( "sprite", &s_genG );
    EXPECT_EQ( &s_markerF, factory.generate( "Sprite", nullptr ) );
    EXPECT_EQ( &s_markerG, factory.generate( "sprite", nullptr ) );
    EXPECT_EQ( nullptr, factory.generate( "SPRITE", nullptr ) );
}

TEST_F( FactoryTest, NullCreatorIsIgnored )
{
    // Were the null stored, it would occupy the name, and the registration below would be refused
    // as a duplicate.
    factory.registration( "A", nullptr );
    EXPECT_EQ( nullptr, factory.generate( "A", nullptr ) );

    // It does not block a real creator either.
    factory.registration( "A", &s_genF );
    EXPECT_EQ( &s_markerF, factory.generate( "A", nullptr ) );
}
