/*
 * Drives a ScheduleManager with hand-picked time steps and checks which Python callables ran and
 * in what order. The fixture's script defines functions that append their tag to the list calls,
 * and the tests compare that list's repr, the ids, the entry counts and the callables' reference
 * counts. The manager is a fixture member, so a test starts with an empty one whose ids begin at
 * 1. Where a callable has to reach back into the manager, Bridge supplies it through a static
 * pointer that must be set before the update runs.
 */
#include "tests/scene/GraphTestSupport.h"

#include "scene/ScheduleManager.h"

#include <gmock/gmock.h>

using namespace TovikTest;

namespace
{
    // The script functions engine_schedule(time, f) and engine_timer(time,
    // f) of the test, over the manager it names.
    struct Bridge
    {
        // Returns a reference so that a test can assign the pointer. The functions are made with
        // no self object, so this static is their only way to the manager.
        static Tovik::ScheduleManager *& manager()
        {
            static Tovik::ScheduleManager * s_manager = nullptr;
            return s_manager;
        }

        template<bool Timer>
        static PyObject * add( PyObject *, PyObject * _args )
        {
            float time = 0.f;
            PyObject * callable = nullptr;
            // "O" yields a borrowed reference, so nothing is released here. On failure Python's
            // error is already set, and returning null passes it to the script.
            if( !PyArg_ParseTuple( _args, "fO", &time, &callable ) )
            {
                return nullptr;
            }
            unsigned int id = Timer ? manager()->timerSchedule( time, callable ) : manager()->schedule( time, callable );
            return PyLong_FromUnsignedLong( id );
        }
    };

    class Scheduler
        : public ScriptTest
    {
    protected:
        void SetUp() override
        {
            ScriptTest::SetUp();
            script(
                "calls = []\n"
                "def named(tag):\n"
                "    def f():\n"
                "        calls.append(tag)\n"
                "    return f\n"
                "a = named('a')\n"
                "b = named('b')\n" );
        }

        std::string calls()
        {
            return repr( "calls" );
        }

        void run( int _updates, float _dt )
        {
            for( int i = 0; i != _updates; ++i )
            {
                manager.update( _dt );
            }
        }

        // Destroyed after TearDown has run but before the ScriptTest base.
        Tovik::ScheduleManager manager;
    };
}

TEST_F( Scheduler, IdsCountFromOneAcrossBothKinds )
{
    EXPECT_EQ( manager.schedule( 10.f, name( "a" ) ), 1u );
    EXPECT_EQ( manager.timerSchedule( 10.f, name( "a" ) ), 2u );
    EXPECT_EQ( manager.schedule( 10.f, name( "a" ) ), 3u );
    // Removing the entries does not restart the numbering: the next id is 4, not 1.
    manager.removeAll();
    manager.update( 0.f );
    EXPECT_EQ( manager.timerSchedule( 10.f, name( "a" ) ), 4u );
}

TEST_F( Scheduler, AScheduleFiresOnceWhenTheStepExceedsItsTime )
{
    manager.schedule( 100.f, name( "a" ) );
    run( 6, 16.f );
    EXPECT_EQ( calls(), "[]" );
    // 84, 68, 52, 36, 20, 4: the seventh step of 16 is above 4.
    manager.update( 16.f );
    EXPECT_EQ( calls(), "['a']" );
    EXPECT_EQ( manager.countSchedules(), 0u );
    run( 3, 16.f );
    EXPECT_EQ( calls(), "['a']" );

    // A schedule of 0 waits through steps of 0.
    manager.schedule( 0.f, name( "b" ) );
    // The comparison is strict: 0 is not above 0, while the later step of 1 is.
    run( 3, 0.f );
    EXPECT_EQ( calls(), "['a']" );
    manager.update( 1.f );
    EXPECT_EQ( calls(), "['a', 'b']" );
}

TEST_F( Scheduler, ATimerCatchesUpInTheFrameItsTimeRunsOut )
{
    // Six steps leave 100 - 96 = 4, and that remainder is what each catch-up call takes off the
    // seventh step.
    manager.timerSchedule( 100.f, name( "a" ) );
    run( 6, 16.f );
    EXPECT_EQ( calls(), "[]" );
    // The rest goes 16, 12, 8; 4 is not above 4.
    manager.update( 16.f );
    EXPECT_EQ( calls(), "['a', 'a', 'a']" );
    EXPECT_EQ( manager.countTimers(), 0u );
}

TEST_F( Scheduler, ATimerWithoutTimeFiresOnceAtTheNextUpdateThatAdvances )
{
    struct Case
    {
        float timing;
        float dt;
        const char * calls;
        size_t timersLeft;
    };
    // Taking a time of 0 or less off the step would never bring it down, so a single call is
    // expected however long the step is.
    const Case cases[] = {
        { 0.f, 16.f, "['a']", 0u },
        { -5.f, 16.f, "['a']", 0u },
        // A step of 0 is not above 0: the timer waits.
        { 0.f, 0.f, "[]", 1u },
        { -5.f, 0.f, "['a']", 0u },
    };
    for( const Case & c : cases )
    {
        runIn( m_ns, "del calls[:]\n" );
        manager.timerSchedule( c.timing, name( "a" ) );
        manager.update( c.dt );
        EXPECT_EQ( calls(), c.calls ) << c.timing << " " << c.dt;
        EXPECT_EQ( manager.countTimers(), c.timersLeft ) << c.timing << " " << c.dt;
        // Fires the one case still waiting, 0 with a step of 0, and shows that the others do not
        // fire twice.
        manager.update( 16.f );
        EXPECT_EQ( calls(), "['a']" ) << c.timing << " " << c.dt;
        EXPECT_EQ( manager.countTimers(), 0u );
    }

    // Counted down to exactly 0, it fires once as well.
    runIn( m_ns, "del calls[:]\n" );
    manager.timerSchedule( 32.f, name( "a" ) );
    // The first step leaves 16. The second is not above 16, so it leaves 0 without a call.
    run( 2, 16.f );
    EXPECT_EQ( calls(), "[]" );
    manager.update( 16.f );
    EXPECT_EQ( calls(), "['a']" );
}

TEST_F( Scheduler, EntriesMadeDuringAnUpdateWaitForTheNextOne )
{
    manager.schedule( 0.f, name( "a" ) );
    // The callable schedules more of both kinds, each due at once.
    runIn( m_ns,
        "def spawn():\n"
        "    calls.append('spawn')\n"
        "    engine_schedule(0, a)\n"
        "    engine_timer(0, b)\n" );
    Bridge::manager() = &manager;
    // Static because a Python function object keeps a pointer to its PyMethodDef, not a copy, and
    // m_ns still holds the functions when this body ends.
    static PyMethodDef s_methods[] = {
        { "engine_schedule", &Bridge::add<false>, METH_VARARGS, nullptr },
        { "engine_timer", &Bridge::add<true>, METH_VARARGS, nullptr },
        { nullptr, nullptr, 0, nullptr } };
    for( PyMethodDef * def = s_methods; def->ml_name != nullptr; ++def )
    {
        PyObject * fn = PyCFunction_New( def, nullptr );
        // The dictionary takes its own reference, so the one from PyCFunction_New is dropped
        // afterwards.
        PyDict_SetItemString( m_ns, def->ml_name, fn );
        Py_DECREF( fn );
    }
    manager.schedule( 0.f, name( "spawn" ) );

    manager.update( 16.f );
    EXPECT_EQ( calls(), "['a', 'spawn']" );
    manager.update( 16.f );
    EXPECT_EQ( calls(), "['a', 'spawn', 'a', 'b']" );
    Bridge::manager() = nullptr;
}

TEST_F( Scheduler, EndedEntriesGiveTheirCallablesBack )
{
    PyObject * a = name( "a" );
    std::size_t base = pyshim::refcount( a );
    unsigned int schedule = manager.schedule( 10.f, a );
    unsigned int timer = manager.timerSchedule( 10.f, a );
    EXPECT_EQ( pyshim::refcount( a ), base + 2 );

    manager.remove( schedule );
    // Ended, but removed only at the end of an update.
    EXPECT_EQ( pyshim::refcount( a ), base + 2 );
    // A step of 0 is enough to clear the ended schedule, and the timer keeps its reference.
    manager.update( 0.f );
    EXPECT_EQ( pyshim::refcount( a ), base + 1 );

    // Unknown and repeated ids do nothing.
    manager.remove( 999 );
    manager.remove( schedule );
    manager.update( 0.f );
    EXPECT_EQ( manager.countTimers(), 1u );

    manager.remove( timer );
    // 20 would exceed the timer's 10, so the empty list shows that a removed entry is not called
    // on its way out.
    manager.update( 20.f );
    EXPECT_EQ( calls(), "[]" );
    EXPECT_EQ( pyshim::refcount( a ), base );

    // The destructor gives back what is still held.
    {
        Tovik::ScheduleManager other;
        other.schedule( 10.f, a );
        EXPECT_EQ( pyshim::refcount( a ), base + 1 );
    }
    EXPECT_EQ( pyshim::refcount( a ), base );
}

TEST_F( Scheduler, PauseFreezesSchedulesButNotTimers )
{
    unsigned int frozen = manager.schedule( 10.f, name( "a" ) );
    manager.freeze( frozen, true );
    manager.update( 20.f );
    EXPECT_EQ( calls(), "[]" );

    manager.setUpdatable( false );
    // Made during the pause, this schedule is held as well, though 20 is above its 10. The timer
    // fires once, since the 10 left over is not above 10.
    manager.schedule( 10.f, name( "a" ) );
    manager.timerSchedule( 10.f, name( "b" ) );
    manager.update( 20.f );
    EXPECT_EQ( calls(), "['b']" );

    // Resuming restarts every schedule, the one frozen on its own too.
    manager.setUpdatable( true );
    manager.update( 20.f );
    EXPECT_EQ( calls(), "['b', 'a', 'a']" );
}
