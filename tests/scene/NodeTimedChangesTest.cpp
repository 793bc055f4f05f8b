/*
 * Runs a node's timed changes of position, colour, angle and scale by calling update with chosen
 * steps, and checks the values on the way and the order of events and callbacks. Python handlers
 * append to the list events, which takeEvents returns and empties, so each check covers just the
 * time since the one before. Reference counts show how long a callback is held. Through s_victim a
 * script can also destroy a node from inside its own event or callback, which the last two tests
 * do.
 */
#include "tests/scene/SceneTestSupport.h"
#include "tests/script/support/ScriptTestEnvironment.h"

#include "pyshim/def.h"

#include <gmock/gmock.h>

using namespace TovikTest;

namespace
{
    // Not owned. A test sets it before it starts the change whose handler will destroy the node.
    Tovik::Node * s_victim = nullptr;

    // Lets a script destroy the node under test, as game scripts do from
    // their callbacks.
    void destroyVictim()
    {
        Tovik::Node * node = s_victim;
        // Cleared before the destruction, so a second call from a script, even one made while
        // destroy runs, finds null and not a dead node.
        s_victim = nullptr;
        if( node != nullptr )
        {
            node->destroy();
        }
    }

    class NodeTimedChanges
        : public ScriptTest
    {
    protected:
        void SetUp() override
        {
            ScriptTest::SetUp();
            // Static, so the first test of the process creates the module and later tests only
            // import it again.
            static bool s_bound = false;
            if( s_bound == false )
            {
                PyObject * module = pyshim::module_init( "TovikTestScene" );
                pyshim::def( "destroyVictim", &destroyVictim, module );
                s_bound = true;
            }
            // norm replaces the embed object by the word 'node', which gives the events a fixed
            // repr. staticmethod keeps Python from passing the listener as an extra first
            // argument. Killer answers two of the events by destroying the node, and its handler
            // adds the plain string 'die' instead of a tuple.
            script(
                "import TovikTestScene\n"
                "events = []\n"
                "class Embed:\n"
                "    pass\n"
                "embed = Embed()\n"
                "def norm(args):\n"
                "    return tuple('node' if a is embed else a for a in args)\n"
                "def make(tag):\n"
                "    def f(*args):\n"
                "        events.append((tag,) + norm(args))\n"
                "    return f\n"
                "class Listener:\n"
                "    onMoveEnd = staticmethod(make('onMoveEnd'))\n"
                "    onMoveStop = staticmethod(make('onMoveStop'))\n"
                "    onColorEnd = staticmethod(make('onColorEnd'))\n"
                "    onColorStop = staticmethod(make('onColorStop'))\n"
                "listener = Listener()\n"
                "endCb = make('end')\n"
                "stopCb = make('stop')\n"
                "otherCb = make('other')\n"
                "def dieCb(*args):\n"
                "    events.append('die')\n"
                "    TovikTestScene.destroyVictim()\n"
                "class Killer:\n"
                "    onMoveEnd = staticmethod(dieCb)\n"
                "    onColorStop = staticmethod(dieCb)\n"
                "killer = Killer()\n" );
            // Comes after the script, because prepare looks up embed and listener by name.
            prepare( node );
        }

        void TearDown() override
        {
            ScriptTest::TearDown();
        }

        // The node raises its events into the listener with embed as itself.
        void prepare( Tovik::Node & _node )
        {
            PyObject * embed = name( "embed" );
            // setEmbedding takes over a reference, so one is added for it and the script's own
            // stays intact.
            Py_INCREF( embed );
            _node.setEmbedding( embed );
            _node.setListener( name( "listener" ) );
            _node.activate();
        }

        // The events since the last call, which clears them.
        std::string takeEvents()
        {
            std::string events = repr( "events" );
            PyObject * cleared = PyRun_String( "events.clear()", Py_eval_input, m_ns, m_ns );
            // Running the expression yields a new reference to None that has to be dropped;
            // Py_XDECREF also accepts the null of a failed run.
            Py_XDECREF( cleared );
            return events;
        }

        RecordingNode node{ "node", nullptr };
    };

    // The first listener already occupies the four events, so the second one's handlers are not
    // called. The two colour calls show a stop followed by an end: the second interrupts the first
    // and, with no time of its own, finishes at once.
    TEST_F( NodeTimedChanges, ASecondListenerLeavesTheFirstListenersEvents )
    {
        PyObject * made = PyRun_String(
            "class Other:\n"
            "    onMoveEnd = staticmethod(make('other'))\n"
            "    onMoveStop = staticmethod(make('other'))\n"
            "    onColorEnd = staticmethod(make('other'))\n"
            "    onColorStop = staticmethod(make('other'))\n"
            "other = Other()\n", Py_file_input, m_ns, m_ns );
        ASSERT_NE( made, nullptr ) << takeScriptOutput();
        Py_DECREF( made );
        node.setListener( name( "other" ) );

        node.moveTo( 0.f, mt::vec2f( 1.f, 1.f ) );
        node.moveToStop();
        node.localColorTo( 1000.f, Tovik::ColourValue() );
        node.localColorTo( 0.f, Tovik::ColourValue() );
        EXPECT_EQ( takeEvents(), "[('onMoveEnd', 'node'), ('onMoveStop', 'node'), ('onColorStop', 'node'), ('onColorEnd', 'node')]" );
    }

    // With steps of 400 in a move of 1000 over 100 units, x is 40, then 80, then 100, because the
    // third step passes the end and is cut off at the target. With steps of 500 the target is
    // reached after the second update, but the event comes only with the third, when the time
    // exceeds 1000.
    TEST_F( NodeTimedChanges, AMoveAdvancesLinearlyAndEndsAfterItsTime )
    {
        struct Case
        {
            float step;
            // Expected x after each of the three updates; events holds what each of them raised.
            float x[3];
            const char * events[3];
        };
        const Case cases[] = {
            { 400.f, { 40.f, 80.f, 100.f }, { "[]", "[]", "[('onMoveEnd', 'node')]" } },
            // Reaching the duration exactly is not the end yet.
            { 500.f, { 50.f, 100.f, 100.f }, { "[]", "[]", "[('onMoveEnd', 'node')]" } },
        };
        for( const Case & c : cases )
        {
            // Puts the node back to the start, since the previous case left it at the target.
            node.setLocalPosition( mt::vec2f( 0.f, 10.f ) );
            node.moveTo( 1000.f, mt::vec2f( 100.f, 10.f ) );
            EXPECT_EQ( takeEvents(), "[]" );
            for( int i = 0; i != 3; ++i )
            {
                node.update( c.step );
                EXPECT_NEAR( node.getLocalPosition().x, c.x[i], 1e-3f ) << c.step << " #" << i;
                EXPECT_EQ( node.getLocalPosition().y, 10.f );
                EXPECT_EQ( takeEvents(), c.events[i] ) << c.step << " #" << i;
            }
            EXPECT_EQ( node.getLocalPosition().x, 100.f );
        }
    }

    // A move ends inside the call, without an update, when its time is zero or the node is already
    // at the target. The listener's event comes before the callback of the same move.
    TEST_F( NodeTimedChanges, MovesThatCompleteAtOnceEndDuringTheCall )
    {
        node.moveTo( 0.f, mt::vec2f( 5.f, 6.f ) );
        EXPECT_EQ( node.getLocalPosition(), mt::vec2f( 5.f, 6.f ) );
        EXPECT_EQ( takeEvents(), "[('onMoveEnd', 'node')]" );

        // The node already stands at (5, 6), so the 1000 are not waited for.
        node.moveTo( 1000.f, mt::vec2f( 5.f, 6.f ) );
        EXPECT_EQ( takeEvents(), "[('onMoveEnd', 'node')]" );

        node.moveToCb( 0.f, mt::vec2f( 1.f, 1.f ), name( "endCb" ) );
        EXPECT_EQ( takeEvents(), "[('onMoveEnd', 'node'), ('end', 'node')]" );
    }

    // Replacing a move raises no stop event, unlike replacing a colour change. The new move starts
    // where the old one had got to: from (50, 0) towards (50, 100), half the time gives (50, 50).
    TEST_F( NodeTimedChanges, ReplacingAndStoppingMoves )
    {
        node.moveTo( 1000.f, mt::vec2f( 100.f, 0.f ) );
        node.update( 500.f );
        node.moveTo( 1000.f, mt::vec2f( 50.f, 100.f ) );
        EXPECT_EQ( takeEvents(), "[]" );
        node.update( 500.f );
        EXPECT_NEAR( node.getLocalPosition().x, 50.f, 1e-3f );
        EXPECT_NEAR( node.getLocalPosition().y, 50.f, 1e-3f );

        node.moveToStop();
        // Longer than the rest of the move, so a move that was still running would have reached y
        // = 100.
        node.update( 2000.f );
        EXPECT_NEAR( node.getLocalPosition().y, 50.f, 1e-3f );
        EXPECT_EQ( takeEvents(), "[('onMoveStop', 'node')]" );

        // Also when nothing runs; the Cb form calls back afterwards.
        node.moveToStopCb( name( "stopCb" ) );
        EXPECT_EQ( takeEvents(), "[('onMoveStop', 'node'), ('stop', 'node')]" );
    }

    // The node holds one reference to the callback while the move is pending and releases it after
    // the call. The two updates of 60 make 120, which passes the 100 on the second.
    TEST_F( NodeTimedChanges, ATimedMoveKeepsItsCallbackUntilTheEnd )
    {
        PyObject * endCb = name( "endCb" );
        std::size_t base = pyshim::refcount( endCb );

        node.moveToCb( 100.f, mt::vec2f( 10.f, 0.f ), endCb );
        EXPECT_EQ( pyshim::refcount( endCb ), base + 1 );
        node.update( 60.f );
        EXPECT_EQ( takeEvents(), "[]" );
        node.update( 60.f );
        EXPECT_EQ( takeEvents(), "[('onMoveEnd', 'node'), ('end', 'node')]" );
        EXPECT_EQ( pyshim::refcount( endCb ), base );

        // Replaced or stopped: dropped without a call.
        node.moveToCb( 100.f, mt::vec2f( 20.f, 0.f ), endCb );
        node.moveTo( 100.f, mt::vec2f( 30.f, 0.f ) );
        EXPECT_EQ( pyshim::refcount( endCb ), base );
        node.moveToCb( 100.f, mt::vec2f( 40.f, 0.f ), endCb );
        node.moveToStop();
        EXPECT_EQ( pyshim::refcount( endCb ), base );
        // Enough time for the dropped moves to have ended; the one event seen is the stop from the
        // call above.
        node.update( 500.f );
        EXPECT_EQ( takeEvents(), "[('onMoveStop', 'node')]" );
    }

    // The two halves add up to exactly 500, which is not yet the end, so the event waits for the
    // next update. A duration of zero, by contrast, sets the colour and raises the event during
    // the call.
    TEST_F( NodeTimedChanges, AColourChangeTakesItsWholeTime )
    {
        node.localColorTo( 500.f, Tovik::ColourValue() );
        node.update( 250.f );
        node.update( 250.f );
        EXPECT_EQ( takeEvents(), "[]" );
        node.update( 1.f );
        EXPECT_EQ( takeEvents(), "[('onColorEnd', 'node')]" );

        node.localColorTo( 0.f, Tovik::ColourValue( 0.f, 0.f, 1.f, 1.f ) );
        EXPECT_EQ( node.getLocalColor(), Tovik::ColourValue( 0.f, 0.f, 1.f, 1.f ) );
        EXPECT_EQ( takeEvents(), "[('onColorEnd', 'node')]" );
    }

    // Halfway from white to black each channel is 0.5, and the second change starts from there.
    // After half of its time red is 0.5 + 0.5 / 2 = 0.75, while green and blue are 0.5 / 2 = 0.25.
    TEST_F( NodeTimedChanges, InterruptingAColourChangeStopsItAndStartsFromTheColourReached )
    {
        node.localColorTo( 1000.f, Tovik::ColourValue( 0.f, 0.f, 0.f, 1.f ) );
        node.update( 500.f );
        // The stop callback passed here reports the end of the change being interrupted, so it is
        // called at once. The end callback belongs to the new change and waits.
        node.localColorToCb( 1000.f, Tovik::ColourValue( 1.f, 0.f, 0.f, 1.f ), name( "stopCb" ), name( "endCb" ) );
        EXPECT_EQ( takeEvents(), "[('onColorStop', 'node'), ('stop', 'node')]" );
        node.update( 500.f );
        const Tovik::ColourValue & c = node.getLocalColor();
        EXPECT_NEAR( c.getR(), 0.75f, 1e-5f );
        EXPECT_NEAR( c.getG(), 0.25f, 1e-5f );
        EXPECT_NEAR( c.getB(), 0.25f, 1e-5f );
        node.update( 501.f );
        EXPECT_EQ( node.getLocalColor(), Tovik::ColourValue( 1.f, 0.f, 0.f, 1.f ) );
        // The timed change's end callback is kept and called at its end.
        EXPECT_EQ( takeEvents(), "[('onColorEnd', 'node'), ('end', 'node')]" );
    }

    // An end callback is released uncalled when its change is interrupted or stopped. The events
    // therefore show two pairs of stop event and stop callback, and neither end nor other, even
    // after a long update.
    TEST_F( NodeTimedChanges, AnInterruptedOrStoppedColourChangeDropsItsEndCallback )
    {
        PyObject * endCb = name( "endCb" );
        std::size_t base = pyshim::refcount( endCb );
        node.localColorToCb( 100.f, Tovik::ColourValue( 0.f, 0.f, 0.f, 1.f ), nullptr, endCb );
        EXPECT_EQ( pyshim::refcount( endCb ), base + 1 );
        node.localColorToCb( 100.f, Tovik::ColourValue( 1.f, 0.f, 0.f, 1.f ), name( "stopCb" ), name( "otherCb" ) );
        EXPECT_EQ( pyshim::refcount( endCb ), base );
        node.localColorToStopCb( name( "stopCb" ) );
        node.update( 500.f );
        EXPECT_EQ( takeEvents(), "[('onColorStop', 'node'), ('stop', 'node'), ('onColorStop', 'node'), ('stop', 'node')]" );
    }

    // The fade leaves red, green and blue alone. Halfway from 1 to 0.5 the alpha is 0.75, and the
    // child's world colour shows it at once because the parent's colour is multiplied into it.
    TEST_F( NodeTimedChanges, AlphaFadesReachTheChildren )
    {
        RecordingNode child( "child", nullptr );
        node.addChildren( &child );
        child.activate();
        node.setLocalColor( Tovik::ColourValue( 1.f, 0.f, 0.f, 1.f ) );
        node.localAlphaTo( 250.f, 0.5f );
        node.update( 125.f );
        EXPECT_NEAR( child.getWorldColor().getA(), 0.75f, 1e-5f );
        // 125 + 200 = 325 passes the 250, so the alpha stops at 0.5 and does not overshoot.
        node.update( 200.f );
        EXPECT_EQ( node.getLocalColor(), Tovik::ColourValue( 1.f, 0.f, 0.f, 0.5f ) );
        EXPECT_EQ( child.getWorldColor(), Tovik::ColourValue( 1.f, 0.f, 0.f, 0.5f ) );
        EXPECT_EQ( takeEvents(), "[('onColorEnd', 'node')]" );
    }

    // Unlike a move, a turn with zero time does not finish inside the call but at the next update,
    // even one of 0. The callback gets the node and a further 1, and is not called again later.
    // The scale runs from 1 towards 3 and 5, so half the time gives 2 and 3.
    TEST_F( NodeTimedChanges, TurnsAndScalingsEndAtTheNextUpdateWithTheirCallback )
    {
        node.angleToCb( 0.f, 1.f, name( "endCb" ) );
        EXPECT_EQ( node.getAngle(), 0.f );
        EXPECT_EQ( takeEvents(), "[]" );
        node.update( 0.f );
        EXPECT_NEAR( node.getAngle(), 1.f, 1e-5f );
        EXPECT_EQ( takeEvents(), "[('end', 'node', 1)]" );
        node.update( 10.f );
        EXPECT_EQ( takeEvents(), "[]" );

        node.scaleToCb( 1000.f, mt::vec2f( 3.f, 5.f ), name( "endCb" ) );
        node.update( 500.f );
        EXPECT_NEAR( node.getScale().x, 2.f, 1e-5f );
        EXPECT_NEAR( node.getScale().y, 3.f, 1e-5f );
        EXPECT_EQ( takeEvents(), "[]" );
        node.update( 600.f );
        EXPECT_EQ( node.getScale(), mt::vec2f( 3.f, 5.f ) );
        EXPECT_EQ( takeEvents(), "[('end', 'node', 1)]" );
    }

    // The angle is interpolated as a plain number: from 3 to -3 it passes 0 at half time, although
    // the way across pi would be shorter. A new turn releases the first callback uncalled and
    // starts from the angle reached.
    TEST_F( NodeTimedChanges, TurnsGoTheLongWayAndASecondCallbackReplacesTheFirst )
    {
        PyObject * endCb = name( "endCb" );
        std::size_t base = pyshim::refcount( endCb );
        node.setRotate( 3.f );
        node.angleToCb( 1000.f, -3.f, endCb );
        EXPECT_EQ( pyshim::refcount( endCb ), base + 1 );
        node.update( 500.f );
        EXPECT_NEAR( node.getAngle(), 0.f, 1e-4f );

        node.angleToCb( 1000.f, 2.f, name( "otherCb" ) );
        EXPECT_EQ( pyshim::refcount( endCb ), base );
        node.update( 1001.f );
        EXPECT_NEAR( node.getAngle(), 2.f, 1e-5f );
        EXPECT_EQ( takeEvents(), "[('other', 'node', 1)]" );
    }

    // The child gets no time while its parent is disabled, and the gap is not made up later. Of
    // the two updates of 500 only the second counts, so x is 50 and not 100.
    TEST_F( NodeTimedChanges, ADisabledParentFreezesTheChange )
    {
        RecordingNode child( "child", nullptr );
        node.addChildren( &child );
        // The child needs its own embedding and listener, and is activated here.
        prepare( child );
        child.moveTo( 1000.f, mt::vec2f( 100.f, 0.f ) );
        node.disable();
        node.update( 500.f );
        EXPECT_EQ( child.getLocalPosition().x, 0.f );
        node.enable();
        node.update( 500.f );
        EXPECT_NEAR( child.getLocalPosition().x, 50.f, 1e-3f );
    }

    // Each of the four kinds of change holds its own reference to the same callback, hence base +
    // 4. The node's destructor returns them all without raising an event or calling back.
    TEST_F( NodeTimedChanges, PendingCallbacksGoWithTheNode )
    {
        PyObject * endCb = name( "endCb" );
        std::size_t base = pyshim::refcount( endCb );
        {
            RecordingNode other( "other", nullptr );
            prepare( other );
            other.angleToCb( 100.f, 1.f, endCb );
            other.scaleToCb( 100.f, mt::vec2f( 2.f, 2.f ), endCb );
            other.moveToCb( 100.f, mt::vec2f( 2.f, 2.f ), endCb );
            other.localColorToCb( 100.f, Tovik::ColourValue(), nullptr, endCb );
            EXPECT_EQ( pyshim::refcount( endCb ), base + 4 );
        }
        EXPECT_EQ( pyshim::refcount( endCb ), base );
        EXPECT_EQ( takeEvents(), "[]" );
    }

    // Both changes of the victim are due in the same update. The move ends first and its callback
    // destroys the node, so the colour change must not raise its event any more. The parent has to
    // go on through its children although the list shrank meanwhile: the last event comes from the
    // sibling.
    TEST_F( NodeTimedChanges, ACallbackMayDestroyTheNodeWhileItUpdates )
    {
        FakeNodeFactory factory;
        // Allocated with new because destroy hands the node to the factory, which notes its name
        // in released; the sibling stays on the stack.
        RecordingNode * victim = new RecordingNode( "victim", nullptr );
        RecordingNode sibling( "sibling", nullptr );
        node.addChildren( victim );
        node.addChildren( &sibling );
        prepare( *victim );
        prepare( sibling );
        s_victim = victim;

        victim->moveToCb( 100.f, mt::vec2f( 10.f, 0.f ), name( "dieCb" ) );
        victim->localColorTo( 100.f, Tovik::ColourValue( 0.f, 0.f, 0.f, 1.f ) );
        sibling.moveTo( 100.f, mt::vec2f( 5.f, 0.f ) );
        // 200 is past the 100 of all three changes, so they fall due in one pass.
        node.update( 200.f );

        EXPECT_EQ( takeEvents(), "[('onMoveEnd', 'node'), 'die', ('onMoveEnd', 'node')]" );
        EXPECT_EQ( s_victim, nullptr );
        EXPECT_THAT( factory.released, ::testing::ElementsAre( "victim" ) );
        ASSERT_EQ( node.getChildrenList().size(), 1u );
        EXPECT_EQ( sibling.getLocalPosition().x, 5.f );
    }

    // Here the listener's event destroys the node, before the callback given to the same call has
    // its turn. The call must then return without touching the node or calling back, so 'die' is
    // the only entry. The three cases reach this point through a move that ends at once, an
    // interrupted colour change and a stopped one.
    TEST_F( NodeTimedChanges, AnEventMayDestroyTheNodeBeforeItsCallbackIsDue )
    {
        FakeNodeFactory factory;
        struct Case
        {
            const char * what;
            std::function<void( Tovik::Node *, PyObject * )> act;
        };
        const Case cases[] = {
            { "move at once", []( Tovik::Node * _n, PyObject * _cb ) { _n->moveToCb( 0.f, mt::vec2f( 1.f, 1.f ), _cb ); } },
            { "colour interrupted", []( Tovik::Node * _n, PyObject * _cb ) {
                // Starts a change that is still running when the next call comes, so that there is
                // something to interrupt.
                _n->localColorTo( 100.f, Tovik::ColourValue( 0.f, 0.f, 0.f, 1.f ) );
                // The same callback serves as stop and end callback, so a call of either would
                // show up in the events.
                _n->localColorToCb( 100.f, Tovik::ColourValue(), _cb, _cb ); } },
            { "colour stopped", []( Tovik::Node * _n, PyObject * _cb ) {
                _n->localColorTo( 100.f, Tovik::ColourValue( 0.f, 0.f, 0.f, 1.f ) );
                _n->localColorToStopCb( _cb ); } },
        };
        for( const Case & c : cases )
        {
            // Each case uses up its victim, so the next one needs a new node.
            RecordingNode * victim = new RecordingNode( "victim", nullptr );
            node.addChildren( victim );
            // Done by hand and not through prepare, which would register listener first and so
            // keep killer from getting the events.
            PyObject * embed = name( "embed" );
            Py_INCREF( embed );
            victim->setEmbedding( embed );
            victim->setListener( name( "killer" ) );
            s_victim = victim;

            c.act( victim, name( "endCb" ) );
            EXPECT_EQ( takeEvents(), "['die']" ) << c.what;
            EXPECT_TRUE( node.getChildrenList().empty() ) << c.what;
        }
        // One release for each of the three cases, so no victim was leaked or released twice.
        EXPECT_EQ( factory.released.size(), 3u );
    }
}
