/*
 * Checks how a scene object holds its script object and calls its methods, and how it keeps and
 * calls event callbacks. Each fixture runs a short Python script whose functions append to the
 * list calls, and the tests compare the repr of that list with the calls they expect. Ownership is
 * checked by comparing an object's reference count before, during and after the life of the C++
 * object that holds it. Python exceptions raised by a handler are looked for in the captured
 * script output.
 */
#include "tests/scene/SceneTestSupport.h"
#include "tests/script/support/ScriptTestEnvironment.h"

#include "scene/Eventable.h"
#include "scene/Scriptable.h"

#include <gmock/gmock.h>

using namespace TovikTest;
using ::testing::HasSubstr;
using Tovik::EEventName;

namespace
{
    // A scriptable whose script object is whatever the test hands it.
    class Embeddable
        : public Tovik::Scriptable
    {
    public:
        // Borrowed from the test; null stands for a scriptable that has no script object.
        PyObject * made = nullptr;
        // Tells a request answered from the kept object apart from one that had to ask _embedded
        // again.
        int embeddedCalls = 0;

    protected:
        // Hands out a new reference because the base keeps the result and releases it in its
        // destructor. Without the increment, that release would take away a reference belonging to
        // the script's namespace.
        PyObject * _embedded() override
        {
            ++embeddedCalls;
            if( made != nullptr )
            {
                Py_INCREF( made );
            }
            return made;
        }
    };

    // Provides obj with a method that records its arguments and one that raises. Tests also call a
    // method it lacks.
    class ScriptableTest
        : public ScriptTest
    {
    protected:
        void SetUp() override
        {
            ScriptTest::SetUp();
            script(
                "calls = []\n"
                "class Obj:\n"
                "    def onLoader(self, *args):\n"
                "        calls.append(('onLoader',) + args)\n"
                "    def fail(self):\n"
                "        raise RuntimeError('failing method')\n"
                "obj = Obj()\n" );
        }
    };

    // The second request is answered from the object kept by the first, so _embedded runs once
    // although two references are handed out.
    TEST_F( ScriptableTest, EmbeddingIsMadeOnceAndEachRequestGivesOneReference )
    {
        PyObject * obj = name( "obj" );
        // Counts are compared with this starting value because the script's own names hold
        // references too.
        std::size_t base = pyshim::refcount( obj );
        {
            Embeddable e;
            e.made = obj;
            PyObject * first = e.getEmbedding();
            PyObject * second = e.getEmbedding();
            EXPECT_EQ( first, obj );
            EXPECT_EQ( second, obj );
            EXPECT_EQ( e.embeddedCalls, 1 );
            // One reference kept by the object, one for each caller.
            EXPECT_EQ( pyshim::refcount( obj ), base + 3 );
            // The callers' references go first, so that only the kept one is left for the
            // destructor to release.
            Py_DECREF( first );
            Py_DECREF( second );
        }
        // The destructor gives the kept reference back.
        EXPECT_EQ( pyshim::refcount( obj ), base );
    }

    // A null result is not remembered, so both early requests reach _embedded and the counter
    // stands at 2. Once an object has been set, the next request returns it and the counter stays
    // at 2.
    TEST_F( ScriptableTest, NoEmbeddingIsRetriedAndSetEmbeddingTakesOverTheReference )
    {
        PyObject * obj = name( "obj" );
        std::size_t base = pyshim::refcount( obj );
        {
            Embeddable e;
            EXPECT_EQ( e.getEmbedding(), nullptr );
            EXPECT_EQ( e.getEmbedding(), nullptr );
            EXPECT_EQ( e.embeddedCalls, 2 );

            // setEmbedding adds no reference of its own, so the test supplies the one it takes
            // over. The count is then base + 1 and not base + 2.
            Py_INCREF( obj );
            e.setEmbedding( obj );
            EXPECT_EQ( pyshim::refcount( obj ), base + 1 );
            PyObject * got = e.getEmbedding();
            EXPECT_EQ( got, obj );
            EXPECT_EQ( e.embeddedCalls, 2 );
            Py_DECREF( got );
        }
        EXPECT_EQ( pyshim::refcount( obj ), base );
    }

    // Covers four calls: without a script object, with an existing method, with a missing one and
    // with one that raises. Only the existing onLoader adds to calls; the exception is printed and
    // does not reach the C++ caller.
    TEST_F( ScriptableTest, CallMethodCallsOnlyAnExistingAttribute )
    {
        PyObject * obj = name( "obj" );
        std::size_t base = pyshim::refcount( obj );
        {
            Embeddable none;
            none.callMethod( "onLoader", "()" );

            Embeddable e;
            Py_INCREF( obj );
            e.setEmbedding( obj );
            e.callMethod( "onLoader", "(i)", 5 );
            e.callMethod( "missing", "()" );
            // Checked before the failing call, because the traceback of that call holds further
            // references to the object.
            EXPECT_EQ( pyshim::refcount( obj ), base + 1 );
            e.callMethod( "fail", "()" );
            EXPECT_EQ( repr( "calls" ), "[('onLoader', 5)]" );
            EXPECT_THAT( takeScriptOutput(), HasSubstr( "RuntimeError: failing method" ) );
            // The printed error's traceback (sys.last_traceback) holds the
            // method's frame, and so the object.
            ASSERT_EQ( PyRun_SimpleString( "import sys\nsys.last_type = sys.last_value = sys.last_traceback = None\n" ), 0 );
        }
        EXPECT_EQ( pyshim::refcount( obj ), base );
    }

    // Listener records its tag and arguments, and its mouse handler returns a chosen answer or
    // raises. Bare has no handlers, which makes it the object whose method lookup fails.
    class EventableTest
        : public ScriptTest
    {
    protected:
        void SetUp() override
        {
            ScriptTest::SetUp();
            script(
                "calls = []\n"
                "class Listener:\n"
                "    def __init__(self, tag, answer=None):\n"
                "        self.tag = tag\n"
                "        self.answer = answer\n"
                "    def onMoveEnd(self, *args):\n"
                "        calls.append((self.tag,) + args)\n"
                "    def onHandleMouseButtonEvent(self, *args):\n"
                "        calls.append((self.tag,) + args)\n"
                "        if self.answer == 'raise':\n"
                "            raise KeyError('no answer')\n"
                "        return self.answer\n"
                "class Bare:\n"
                "    pass\n"
                "first = Listener('first')\n"
                "second = Listener('second')\n"
                "bare = Bare()\n" );
        }
    };

    // An event has one slot, shared by both forms of registration: a method name on an object, and
    // a callable passed directly. Once first holds the slot, either form returns false and changes
    // nothing, so the call with 4 reaches first alone.
    TEST_F( EventableTest, TheFirstRegistrationOfAnEventStays )
    {
        Tovik::Eventable events;
        EXPECT_TRUE( events.registerEvent( Tovik::EVENT_MOVE_END, "onMoveEnd", name( "first" ) ) );
        EXPECT_FALSE( events.registerEvent( Tovik::EVENT_MOVE_END, "onMoveEnd", name( "second" ) ) );
        EXPECT_FALSE( events.registerEvent( Tovik::EVENT_MOVE_END, name( "record" ) ) );

        events.callEvent( Tovik::EVENT_MOVE_END, "(i)", 4 );
        EXPECT_EQ( repr( "calls" ), "[('first', 4)]" );
    }

    // A failed registration must leave neither a half-filled slot nor a pending Python error,
    // which would otherwise surface in some later, unrelated call. That the slot is still free is
    // shown by second registering afterwards.
    TEST_F( EventableTest, AMissingMethodOrObjectLeavesTheEventFree )
    {
        Tovik::Eventable events;
        EXPECT_FALSE( events.registerEvent( Tovik::EVENT_MOVE_END, "onMoveEnd", name( "bare" ) ) );
        EXPECT_FALSE( events.registerEvent( Tovik::EVENT_MOVE_END, "onMoveEnd", nullptr ) );
        EXPECT_FALSE( events.registerEvent( Tovik::EVENT_MOVE_END, nullptr ) );
        EXPECT_EQ( events.getEvent( Tovik::EVENT_MOVE_END ), nullptr );
        EXPECT_EQ( PyErr_Occurred(), nullptr );

        EXPECT_TRUE( events.registerEvent( Tovik::EVENT_MOVE_END, "onMoveEnd", name( "second" ) ) );
        events.callEvent( Tovik::EVENT_MOVE_END, "()" );
        // Nothing is registered for this event, so the call passes without effect and calls keeps
        // its single entry.
        events.callEvent( Tovik::EVENT_MOVE_STOP, "()" );
        EXPECT_EQ( repr( "calls" ), "[('second',)]" );
    }

    TEST_F( EventableTest, CallablesAreHeldWithOneReferenceUntilRemoved )
    {
        script(
            "def handler(*args):\n"
            "    pass\n" );
        PyObject * handler = name( "handler" );
        std::size_t base = pyshim::refcount( handler );
        {
            Tovik::Eventable events;
            EXPECT_TRUE( events.registerEvent( Tovik::EVENT_UPDATE, handler ) );
            EXPECT_EQ( events.getEvent( Tovik::EVENT_UPDATE ), handler );
            EXPECT_EQ( pyshim::refcount( handler ), base + 1 );
            events.removeAllEvent();
            EXPECT_EQ( pyshim::refcount( handler ), base );
            // Registered again so that this time the destructor, and not removeAllEvent, has to
            // give the reference back.
            EXPECT_TRUE( events.registerEvent( Tovik::EVENT_UPDATE, handler ) );
        }
        EXPECT_EQ( pyshim::refcount( handler ), base );
    }

    // The handler's answer travels two ways, as the return value and through the flag. True sets
    // both to true. False, 1 and 'yes' set both to false, so a truthy value that is not True does
    // not count as handled. None and an exception return false and leave the flag as it was.
    TEST_F( EventableTest, AskEventTakesOnlyTrueOrFalse )
    {
        struct Case
        {
            const char * answer;
            // Mostly the opposite of the value expected afterwards, so that a write shows. None is
            // run with both values to prove that the flag is kept and not set to a constant.
            bool flagBefore;
            bool result;
            bool flagAfter;
            const char * logged;
            const char * printed;
        };
        const Case cases[] = {
            { "True", false, true, true, "", "" },
            { "False", true, false, false, "", "" },
            { "1", true, false, false, "", "" },
            { "'yes'", true, false, false, "", "" },
            { "None", true, false, true, "Error: Event \"13\" must have return [True/False] value", "" },
            { "None", false, false, false, "Error: Event \"13\" must have return [True/False] value", "" },
            { "'raise'", true, false, true, "", "KeyError: 'no answer'" },
        };
        for( const Case & c : cases )
        {
            // The answer is pasted in as Python source, so 'yes' with its quotes becomes a string
            // and None becomes the None object.
            std::string code = std::string( "listener = Listener('ask', " ) + c.answer + ")\n";
            PyObject * ran = PyRun_String( code.c_str(), Py_file_input, m_ns, m_ns );
            ASSERT_NE( ran, nullptr ) << c.answer;
            Py_DECREF( ran );

            Tovik::Eventable events;
            ASSERT_TRUE( events.registerEvent( Tovik::EVENT_MOUSE_BUTTON, "onHandleMouseButtonEvent", name( "listener" ) ) );

            // Drops what earlier rows wrote, so the checks below see the output of this one call.
            scriptLog().clear();
            takeScriptOutput();
            bool handled = c.flagBefore;
            EXPECT_EQ( events.askEvent( handled, Tovik::EVENT_MOUSE_BUTTON, "(Ib)", 2u, 1 ), c.result ) << c.answer;
            EXPECT_EQ( handled, c.flagAfter ) << c.answer;

            if( c.logged[0] != '\0' )
            {
                ASSERT_EQ( scriptLog().written().size(), 1u ) << c.answer;
                EXPECT_EQ( scriptLog().written()[0].text, std::string( c.logged ) + "\n" );
                EXPECT_EQ( scriptLog().written()[0].level, 0 );
            }
            else
            {
                EXPECT_TRUE( scriptLog().written().empty() ) << c.answer;
            }
            EXPECT_THAT( takeScriptOutput(), HasSubstr( c.printed ) );
            EXPECT_EQ( PyErr_Occurred(), nullptr );
        }
        // The last row raises, but the handler records its arguments before that, so the entry is
        // there. The format turns 2u and 1 into two integers.
        EXPECT_EQ( repr( "calls[-1]" ), "('ask', 2, 1)" );
    }

    // With no handler there is no answer, so the caller's preset value survives: the result is
    // false while the flag stays true.
    TEST_F( EventableTest, AskEventWithoutACallableLeavesTheFlag )
    {
        Tovik::Eventable events;
        bool handled = true;
        EXPECT_FALSE( events.askEvent( handled, Tovik::EVENT_KEY, "(IIb)", 1u, 2u, 0 ) );
        EXPECT_TRUE( handled );
    }
}
