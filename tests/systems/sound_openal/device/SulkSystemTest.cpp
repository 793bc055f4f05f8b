/*
 * Tests the blow detector without a microphone, first the function that turns a block of bytes
 * into a loudness level and then the system around it. A scripted capture stands in for the
 * device, and a recording callback collects what is reported. Each frame sets how many samples
 * wait, queues a block and calls update(), which may take the block, measure it and report the
 * strength above the threshold. Reports need an earlier activate( true ) that succeeded.
 */
#include "systems/sound_openal/SulkCapture.h"
#include "systems/sound_openal/SulkLevel.h"
#include "systems/sound_openal/SulkSystem.h"

#include "interfaces/SoundSulkCallbackInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

namespace
{
    // 2205 samples of two bytes each make one block of 4410 bytes, so the two constants must
    // change together.
    const unsigned int s_blockBytes = 4410;
    const int s_blockSamples = 2205;

    // A block whose bytes repeat the pattern.
    std::vector<unsigned char> s_block( const std::vector<unsigned char> & _pattern )
    {
        std::vector<unsigned char> block( s_blockBytes );
        for( unsigned int index = 0; index != s_blockBytes; ++index )
        {
            // The pattern must not be empty, since its size is the divisor. A two-byte pattern
            // fits the block evenly, so its two values occur equally often.
            block[index] = _pattern[index % _pattern.size()];
        }
        return block;
    }

    // The level is the square root of the mean squared distance from the mean. A constant block
    // therefore measures 0 whatever its value.
    TEST( SulkLevel, MeasuresTheSpreadOfTheSignedBytes )
    {
        // 4409 squared deviations over 4410 bytes.
        const float most = std::sqrt( 4409.f / 4410.f );
        // The mean becomes 100 / 4410, about 0.023. The other 4409 bytes each lie that far from
        // it, so the level is also about 0.023; counting the last byte's own distance would give
        // about 1.5.
        std::vector<unsigned char> lastOnly( s_blockBytes, 0 );
        lastOnly.back() = 100;
        struct Case
        {
            const char * name;
            std::vector<unsigned char> block;
            float level;
        };
        // As signed bytes, 0x7f and 0x80 are 127 and -128. Their mean is -0.5 and each lies 127.5
        // from it.
        const Case cases[] = {
            { "silence", s_block( { 0 } ), 0.f },
            { "a constant", s_block( { 5 } ), 0.f },
            { "a constant below zero", s_block( { 0xff } ), 0.f },
            { "plus and minus 30", s_block( { 30, static_cast<unsigned char>( -30 ) } ), 30.f * most },
            // As unsigned bytes 127 and 128 would hardly differ.
            { "127 and -128", s_block( { 0x7f, 0x80 } ), 127.5f * most },
            // The last byte counts in the mean only.
            { "only the last byte", lastOnly, std::sqrt( 4409.f * ( 100.f / 4410.f ) * ( 100.f / 4410.f ) / 4410.f ) },
        };
        for( const Case & c : cases )
        {
            EXPECT_NEAR( sulkLevel( c.block.data(), s_blockBytes ), c.level, 1e-3f ) << c.name;
        }
    }

    // Blocks the test queues, with the samples it says are waiting.
    class ScriptedCapture final
        : public SulkCapture
    {
    public:
        // Counts failed attempts too, so a test can tell a retry from a call that never reached
        // the device.
        bool open() override
        {
            ++opens;
            return present;
        }

        int available() override
        {
            return waiting;
        }

        void take( unsigned char * _block, int _samples ) override
        {
            EXPECT_EQ( _samples, s_blockSamples );
            // With nothing queued the capture delivers silence, so a test need not supply a block
            // for every read.
            const std::vector<unsigned char> block = blocks.empty() ? std::vector<unsigned char>( s_blockBytes, 0 ) : blocks.front();
            if( blocks.empty() == false )
            {
                blocks.pop_front();
            }
            std::memcpy( _block, block.data(), s_blockBytes );
            ++takes;
            // Reading uses up the waiting samples, as a real device would.
            waiting -= _samples;
        }

        void close() override
        {
            ++closes;
        }

        // Set to false, this plays the part of a missing microphone: open() fails.
        bool present = true;
        int waiting = 0;
        std::deque<std::vector<unsigned char>> blocks;
        int opens = 0;
        int takes = 0;
        int closes = 0;
    };

    struct Blows final
        : public Tovik::SoundSulkCallbackInterface
    {
        void blow( float _strength ) override
        {
            strengths.push_back( _strength );
        }

        std::vector<float> strengths;
    };

    // Keeps a plain pointer to the capture, which m_sulk owns, so that tests can script it and
    // read its counters. m_capture is declared before m_sulk because m_sulk is built from it.
    class SulkSystemTest
        : public testing::Test
    {
    protected:
        SulkSystemTest()
            : m_capture( new ScriptedCapture() )
            , m_sulk( m_capture )
        {
            // m_blows is declared after m_sulk, so its address is handed over here, once both have
            // been built.
            m_sulk.setCallback( &m_blows );
        }

        // One frame with that many samples waiting and, when measured, the block.
        std::vector<float> frame( int _waiting, const std::vector<unsigned char> & _block )
        {
            m_capture->waiting = _waiting;
            m_capture->blocks.push_back( _block );
            // Cleared before the update, so the result holds this frame's reports and no older
            // ones.
            m_blows.strengths.clear();
            m_sulk.update();
            return m_blows.strengths;
        }

        ScriptedCapture * m_capture;
        SulkSystem m_sulk;
        Blows m_blows;
    };

    // A block is read only when more than 2205 samples wait. In the frames between, the last
    // strength is reported again, until a quiet block brings it down to nothing.
    TEST_F( SulkSystemTest, ReportsTheStrengthAboveTheThresholdEveryFrame )
    {
        const std::vector<unsigned char> loud = s_block( { 60, static_cast<unsigned char>( -60 ) } );
        const float loudLevel = sulkLevel( loud.data(), s_blockBytes );
        const std::vector<unsigned char> quiet = s_block( { 0 } );

        ASSERT_TRUE( m_sulk.activate( true ) );
        m_sulk.setEnoughBlow( 10.f );
        EXPECT_FLOAT_EQ( m_sulk.getEnoughBlow(), 10.f );

        struct Step
        {
            const char * name;
            int waiting;
            std::vector<unsigned char> block;
            std::vector<float> blows;
        };
        const float strength = ( loudLevel - 10.f ) * 0.1f;
        const Step steps[] = {
            { "silence", 5000, quiet, {} },
            { "a loud block", 5000, loud, { strength } },
            // No new block: the last strength again.
            { "too few samples", 100, quiet, { strength } },
            { "exactly one block is not enough", s_blockSamples, quiet, { strength } },
            { "one more than a block", s_blockSamples + 1, quiet, {} },
        };
        for( const Step & step : steps )
        {
            // Steps that read nothing leave their block in the queue; without this a later step
            // would measure that one and not its own.
            m_capture->blocks.clear();
            EXPECT_EQ( this->frame( step.waiting, step.block ), step.blows ) << step.name;
        }
        // The first, second and last steps read. With 5000 samples waiting there would be enough
        // for two blocks, so the count also shows that an update takes one at most.
        EXPECT_EQ( m_capture->takes, 3 );
    }

    // Strength is a tenth of the excess over the threshold and stops at 0, so a threshold above
    // the level gives no negative strength. A strength of 0 is not reported.
    TEST_F( SulkSystemTest, TheThresholdDecidesAndALevelAtItIsNoBlow )
    {
        // Level 30: strength 2 over a threshold of 10, none at 30.
        const std::vector<unsigned char> block = s_block( { 30, static_cast<unsigned char>( -30 ) } );
        const float level = sulkLevel( block.data(), s_blockBytes );
        ASSERT_TRUE( m_sulk.activate( true ) );

        struct Case
        {
            float threshold;
            float strength;
        };
        const Case cases[] = {
            { 10.f, ( level - 10.f ) * 0.1f },
            { level, 0.f },
            { level + 1.f, 0.f },
        };
        for( const Case & c : cases )
        {
            m_sulk.setEnoughBlow( c.threshold );
            const std::vector<float> blows = this->frame( 3000, block );
            EXPECT_FLOAT_EQ( m_sulk.getBlow(), c.strength ) << c.threshold;
            EXPECT_EQ( blows, c.strength > 0.f ? std::vector<float>{ c.strength } : std::vector<float>{} ) << c.threshold;
        }
        EXPECT_NEAR( ( level - 10.f ) * 0.1f, 2.f, 0.01f );
    }

    // Silence measures 0, so a threshold of -5 gives ( 0 + 5 ) * 0.1 = 0.5. This makes silence
    // itself a blow and shows clearly when reporting is switched off.
    TEST_F( SulkSystemTest, ANegativeThresholdBlowsInSilenceOnlyWhileActive )
    {
        const std::vector<unsigned char> quiet = s_block( { 0 } );
        m_sulk.setEnoughBlow( -5.f );

        // Inactive: nothing is read and nothing is reported.
        EXPECT_TRUE( this->frame( 5000, quiet ).empty() );
        EXPECT_EQ( m_capture->opens, 0 );

        ASSERT_TRUE( m_sulk.activate( true ) );
        EXPECT_EQ( this->frame( 5000, quiet ), std::vector<float>{ 0.5f } );
        EXPECT_EQ( this->frame( 0, quiet ), std::vector<float>{ 0.5f } );

        // Without a callback the strength is still there to ask for.
        m_sulk.setCallback( nullptr );
        EXPECT_TRUE( this->frame( 5000, quiet ).empty() );
        EXPECT_FLOAT_EQ( m_sulk.getBlow(), 0.5f );

        // The callback is put back before deactivating, so the empty result below is due to the
        // deactivation alone.
        m_sulk.setCallback( &m_blows );
        EXPECT_TRUE( m_sulk.activate( false ) );
        EXPECT_TRUE( this->frame( 5000, quiet ).empty() );
    }

    // Turning the detector off keeps the microphone open, and turning it on again reuses it. The
    // two opens counted are the failed attempt and the first successful one.
    TEST_F( SulkSystemTest, TheMicrophoneOpensOnceAndAMissingOneIsTriedAgain )
    {
        m_capture->present = false;
        EXPECT_FALSE( m_sulk.activate( true ) );
        m_sulk.setEnoughBlow( -1.f );
        // The failed activation leaves the detector inactive, or the threshold of -1 would report
        // this silence as a blow.
        EXPECT_TRUE( this->frame( 5000, s_block( { 0 } ) ).empty() );

        // Plugged in.
        m_capture->present = true;
        EXPECT_TRUE( m_sulk.activate( true ) );
        EXPECT_TRUE( m_sulk.activate( false ) );
        EXPECT_TRUE( m_sulk.activate( true ) );
        EXPECT_EQ( m_capture->opens, 2 );
        EXPECT_EQ( m_capture->closes, 0 );
    }

    // The system closes its capture on destruction only if it had been opened. The inner blocks
    // end each system's life before the count is checked.
    TEST( SulkSystemLife, ClosesAnOpenedMicrophoneWhenItGoes )
    {
        struct Counting final
            : public SulkCapture
        {
            explicit Counting( int & _closes ) : closes( _closes ) {}
            bool open() override { return true; }
            int available() override { return 0; }
            void take( unsigned char *, int ) override {}
            void close() override { ++closes; }
            // Refers to a counter outside the object, because the system owns the capture and the
            // count is read after both are gone.
            int & closes;
        };

        int closes = 0;
        {
            SulkSystem unopened( new Counting( closes ) );
        }
        EXPECT_EQ( closes, 0 );
        {
            SulkSystem opened( new Counting( closes ) );
            EXPECT_TRUE( opened.activate( true ) );
        }
        EXPECT_EQ( closes, 1 );
    }
}
