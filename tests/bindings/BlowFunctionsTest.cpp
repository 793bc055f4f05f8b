/*
 * Checks the script functions for blowing into the microphone, from the Python call down to the
 * detector and back. A frame queues a byte pair, the engine's update reaches the detector through
 * BlowSoundSystem, the detector measures a block taken from HeardCapture, and the script's
 * callable gets the strength. The strength is the level above the threshold times 0.1. Several
 * tests set the threshold to -5, so that plain silence already counts as a blow of 0.5 and no
 * sound has to be queued.
 */
#include "tests/bindings/ModuleTestEnvironment.h"

#include "bindings/ScriptMethod.h"

#include "engine/SoundEngine.h"
#include "foundation/Holder.h"
#include "interfaces/SoundSystemInterface.h"
#include "systems/sound_openal/SulkCapture.h"
#include "systems/sound_openal/SulkSystem.h"

#include <gmock/gmock.h>

#include <deque>
#include <memory>
#include <vector>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    // A microphone that hears what the test says: each measured block
    // repeats one byte pair, and is there only when the test queued it.
    class HeardCapture final
        : public SulkCapture
    {
    public:
        // The answer decides whether blowing can be switched on, so clearing plugged stands for a
        // missing microphone.
        bool open() override
        {
            return plugged;
        }

        int available() override
        {
            // One sample more than a block, so that one is taken.
            return pairs.empty() ? 0 : 2206;
        }

        // Writes two bytes for each sample. It needs a queued pair, since front() on an empty
        // deque is undefined; available() answers 0 in that case, which keeps the detector from
        // asking.
        void take( unsigned char * _block, int _samples ) override
        {
            for( int sample = 0; sample != _samples; ++sample )
            {
                _block[sample * 2] = pairs.front()[0];
                _block[sample * 2 + 1] = pairs.front()[1];
            }
            // One pair serves one block, so the next update finds nothing new until the test
            // queues another.
            pairs.pop_front();
        }

        void close() override
        {
        }

        bool plugged = true;
        std::deque<std::vector<unsigned char>> pairs;
    };

    // The blow operations of a sound system, as the OpenAL back-end has
    // them, over the detector on the test's microphone; nothing plays.
    class BlowSoundSystem final
        : public Tovik::SoundSystemInterface
    {
    public:
        explicit BlowSoundSystem( HeardCapture * _capture )
            : m_sulk( _capture )
        {
        }

        bool initialize( Tovik::LogSystemInterface * ) override
        {
            return true;
        }

        void setListenerOrient( const float *, const float *, const float * ) override
        {
        }

        Tovik::SoundSourceInterface * createSoundSource( bool, Tovik::SoundBufferInterface * ) override
        {
            return nullptr;
        }

        Tovik::SoundBufferInterface * createSoundBuffer( Tovik::SoundDecoderInterface *, bool ) override
        {
            return nullptr;
        }

        void releaseSoundBuffer( Tovik::SoundBufferInterface * ) override
        {
        }

        void releaseSoundNode( Tovik::SoundSourceInterface * ) override
        {
        }

        // The detector's answer is passed on unchanged and becomes the result of Tovik.setBlow in
        // the script: False when the microphone does not open.
        bool setBlow( bool _on ) override
        {
            return m_sulk.activate( _on );
        }

        float getBlow() override
        {
            return m_sulk.getBlow();
        }

        void setEnoughBlow( float _threshold ) override
        {
            m_sulk.setEnoughBlow( _threshold );
        }

        void setBlowCallback( Tovik::SoundSulkCallbackInterface * _callback ) override
        {
            m_sulk.setCallback( _callback );
        }

        // The elapsed time is ignored here; the detector moves on by calls, which makes one
        // frame() one step.
        void update( float ) override
        {
            m_sulk.update();
        }

    private:
        SulkSystem m_sulk;
    };

    // The sound engine over that system; the script's callables write the
    // strengths they are given into "blows".
    class BlowFunctions
        : public ModuleTest
    {
    protected:
        // The order follows the dependencies: the base fixture first, then the microphone, the
        // system that uses it, and the engine built on that system. The engine goes into the
        // Holder before a script runs, as the blow functions work on the engine found there.
        void SetUp() override
        {
            ModuleTest::SetUp();
            m_capture = new HeardCapture();
            m_system.reset( new BlowSoundSystem( m_capture ) );
            m_engine.reset( new Tovik::SoundEngine( m_system.get() ) );
            Tovik::Holder<Tovik::SoundEngine>::set( m_engine.get() );
            ASSERT_TRUE( run(
                "import weakref\n"
                "blows = []\n"
                "class Ear:\n"
                "    def __init__(self, name):\n"
                "        self.name = name\n"
                "    def __call__(self, strength):\n"
                "        blows.append((self.name, round(strength, 3)))\n" ) );
        }

        void TearDown() override
        {
            // The callable is taken back while the engine that holds it still exists. Then the
            // namespace goes, and with it the Ear objects scripts left there, and the engine goes
            // before the system it points to.
            Tovik::ScriptMethod::releaseBlowCallback();
            // Py_CLEAR also nulls the pointer, so a later Py_XDECREF on it has no effect.
            Py_CLEAR( m_ns );
            m_engine.reset();
            Tovik::Holder<Tovik::SoundEngine>::clear();
            m_system.reset();
            ModuleTest::TearDown();
        }

        // One frame of the sound engine, after the microphone heard the
        // byte pair (none: nothing new).
        void frame( std::vector<unsigned char> _pair = {} )
        {
            // An empty pair queues no block at all, which is different from a block of zeros: the
            // detector then keeps its last level.
            if( _pair.empty() == false )
            {
                m_capture->pairs.push_back( _pair );
            }
            m_engine->update( 16.f );
        }

        // Reads the list and empties it, so that the next check sees just the blows that came
        // after this one.
        std::string takeBlows()
        {
            const std::string blows = value( "blows" );
            EXPECT_TRUE( run( "blows.clear()\n" ) );
            return blows;
        }

        // Owned by the detector.
        HeardCapture * m_capture = nullptr;
        // Declared before the engine, so that it is destroyed after it even if TearDown did not
        // get to reset both.
        std::unique_ptr<BlowSoundSystem> m_system;
        std::unique_ptr<Tovik::SoundEngine> m_engine;
    };

    // Plus and minus 30: a level of 30 (less a hair, the last byte only
    // counting in the mean).
    const std::vector<unsigned char> s_loud = { 30, static_cast<unsigned char>( -30 ) };
    // A block of zeros brings the measured level back down to 0.
    const std::vector<unsigned char> s_quiet = { 0, 0 };

    TEST_F( BlowFunctions, TheScriptsCallableHearsEachFrameOfABlowAboveTheThreshold )
    {
        EXPECT_EQ( value( "Tovik.setBlow(True)" ), "True" );
        ASSERT_TRUE( run( "Tovik.setEnoughBlow(10.0)\nTovik.setBlowCallback(Ear('ear'))\n" ) );

        struct Case
        {
            std::vector<unsigned char> heard;
            const char * blows;
            const char * strength;
        };
        // The cases share one detector and must run in this order: the third queues nothing and
        // expects the 2.0 left by the second, and the fourth ends that blow.
        const Case cases[] = {
            { s_quiet, "[]", "0.0" },
            // (30 - 10) x 0.1, every frame until a quiet block comes.
            { s_loud, "[('ear', 2.0)]", "2.0" },
            { {}, "[('ear', 2.0)]", "2.0" },
            { s_quiet, "[]", "0.0" },
        };
        for( const Case & c : cases )
        {
            frame( c.heard );
            EXPECT_EQ( takeBlows(), c.blows );
            // Below the threshold the strength reads 0.0 and not a negative number: silence
            // against a threshold of 10 does not give -1.0.
            EXPECT_EQ( value( "round(Tovik.getBlow(), 3)" ), c.strength );
        }

        // A higher threshold: the same blow is not enough.
        ASSERT_TRUE( run( "Tovik.setEnoughBlow(40.0)\n" ) );
        frame( s_loud );
        EXPECT_EQ( takeBlows(), "[]" );

        // Switched off, nothing is measured or called, whatever the threshold.
        EXPECT_EQ( value( "Tovik.setBlow(False)" ), "True" );
        ASSERT_TRUE( run( "Tovik.setEnoughBlow(-5.0)\n" ) );
        // With the detector on, silence against -5 would report 0.5, so an empty list shows that
        // switching off is what stopped it.
        frame();
        EXPECT_EQ( takeBlows(), "[]" );
    }

    TEST_F( BlowFunctions, ANewCallableReplacesTheOldOneWhichIsLetGoAndNoneSetsNone )
    {
        // After the del, the callback is the last thing that keeps the Ear alive, so the weak
        // reference tells when the sound side lets go of it.
        ASSERT_TRUE( run(
            "first = Ear('first')\nfirst_ref = weakref.ref(first)\nTovik.setBlowCallback(first)\ndel first\n"
            "Tovik.setBlow(True)\nTovik.setEnoughBlow(-5.0)\n" ) );
        frame();
        // Nothing was heard, so the level is 0 and the strength (0 - (-5)) x 0.1 = 0.5.
        EXPECT_EQ( takeBlows(), "[('first', 0.5)]" );
        EXPECT_EQ( value( "first_ref() is None" ), "False" );

        ASSERT_TRUE( run( "Tovik.setBlowCallback(Ear('second'))\n" ) );
        EXPECT_EQ( value( "first_ref() is None" ), "True" );
        frame();
        EXPECT_EQ( takeBlows(), "[('second', 0.5)]" );

        ASSERT_TRUE( run( "Tovik.setBlowCallback(None)\n" ) );
        frame();
        EXPECT_EQ( takeBlows(), "[]" );
        EXPECT_EQ( takeOutput(), "" );
        // Without a callable the detector goes on measuring, and the strength can still be asked
        // for.
        EXPECT_EQ( value( "Tovik.getBlow()" ), "0.5" );
    }

    TEST_F( BlowFunctions, TheModuleLayerTakesTheLastCallableBackFromTheSoundEngine )
    {
        ASSERT_TRUE( run(
            "ear = Ear('ear')\near_ref = weakref.ref(ear)\nTovik.setBlowCallback(ear)\ndel ear\n"
            "Tovik.setBlow(True)\nTovik.setEnoughBlow(-5.0)\n" ) );
        // As the layer does when it goes.
        Tovik::ScriptMethod::releaseBlowCallback();
        // CPython frees an object with its last reference, so None here means that no hidden
        // reference to the callable was left behind.
        EXPECT_EQ( value( "ear_ref() is None" ), "True" );
        frame();
        EXPECT_EQ( takeBlows(), "[]" );
        // Nothing is left to take back, and a new callable works as before.
        Tovik::ScriptMethod::releaseBlowCallback();
        ASSERT_TRUE( run( "Tovik.setBlowCallback(Ear('next'))\n" ) );
        frame();
        EXPECT_EQ( takeBlows(), "[('next', 0.5)]" );
    }

    TEST_F( BlowFunctions, ACallableThatRaisesIsReportedAndTheFramesGoOn )
    {
        ASSERT_TRUE( run(
            "def angry(strength):\n"
            "    blows.append(round(strength, 3))\n"
            "    raise ValueError('too loud')\n"
            "Tovik.setBlow(True)\nTovik.setEnoughBlow(-5.0)\nTovik.setBlowCallback(angry)\n" ) );
        frame();
        frame();
        // The callable appends before it raises, so two entries prove that the first error did not
        // unhook it.
        EXPECT_EQ( takeBlows(), "[0.5, 0.5]" );
        EXPECT_THAT( takeOutput(), HasSubstr( "ValueError: too loud" ) );
        // An exception left pending would surface in some later, unrelated Python call.
        EXPECT_EQ( PyErr_Occurred(), nullptr );
    }

    TEST_F( BlowFunctions, WithoutAMicrophoneBlowingCannotBeSwitchedOnUntilOneIsPluggedIn )
    {
        m_capture->plugged = false;
        EXPECT_EQ( value( "(Tovik.setBlow(True), Tovik.getBlow())" ), "(False, 0.0)" );
        ASSERT_TRUE( run( "Tovik.setEnoughBlow(-5.0)\nTovik.setBlowCallback(Ear('ear'))\n" ) );
        // The threshold and callable are in place, so a running detector would report 0.5 here.
        frame();
        EXPECT_EQ( takeBlows(), "[]" );

        m_capture->plugged = true;
        EXPECT_EQ( value( "Tovik.setBlow(True)" ), "True" );
        frame();
        // Both were set while the detector was off and still hold once it starts; neither is set
        // again.
        EXPECT_EQ( takeBlows(), "[('ear', 0.5)]" );
    }

    TEST_F( BlowFunctions, TheArgumentsAreCounted )
    {
        for( const char * call : { "Tovik.setBlow()", "Tovik.setEnoughBlow(1, 2)", "Tovik.setBlowCallback()" } )
        {
            // A wrong count must raise in Python, which makes run() answer false, rather than be
            // ignored or filled with defaults.
            EXPECT_FALSE( run( call ) ) << call;
            EXPECT_THAT( takeOutput(), HasSubstr( "invalid function call args is not equal" ) ) << call;
        }
    }
}
