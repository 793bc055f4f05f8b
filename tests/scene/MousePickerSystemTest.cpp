/*
 * Drives a mouse picker with fake traps and checks which calls it makes on them and in what order.
 * Registrations wait in a queue until the next update or dispatch; an update leaves traps that no
 * longer overlap and enters new ones, and a dispatch offers an input event to the picked traps in
 * turn until one takes it. Deregistering a trap stops its input at once but still owes it a leave,
 * while removing it drops it without a call, so it can be deleted straight away. The traps write
 * to one journal shared with the fixture, which the tests clear between phases and compare as an
 * exact sequence.
 */
#include "scene/MousePickerSystem.h"
#include "scene/MousePickerTrap.h"

#include "scene/InputHandler.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
    typedef std::vector<std::string> Journal;

    // A trap whose overlap and activity the test sets; it notes its calls.
    class FakeTrap final
        : public Tovik::MousePickerTrap
        , public Tovik::InputHandler
    {
    public:
        FakeTrap( const std::string & _name, Journal & _journal )
            : name( _name )
            , m_journal( _journal )
        {
            // The trap is its own input handler, so an event dispatched to it ends up in the
            // handle methods below.
            setHandler( this );
        }

        ~FakeTrap()
        {
            // The destructor still writes to the journal, so the journal has to outlive every trap
            // that refers to it.
            m_journal.push_back( name + ".delete" );
        }

        // The hot spot is ignored, which is why the tests can pass null to update and the dispatch
        // calls.
        bool pick( Tovik::HotSpot * ) override
        {
            return overlaps;
        }

        bool isPicked() override
        {
            return entered;
        }

        void onLeave() override
        {
            entered = false;
            m_journal.push_back( name + ".leave" );
            // The state and the journal entry are settled before the callback runs, so whatever
            // the callback causes, such as another trap's deletion, is recorded after this leave.
            if( whenLeft )
            {
                whenLeft();
            }
        }

        void onEnter() override
        {
            entered = true;
            m_journal.push_back( name + ".enter" );
            if( whenEntered )
            {
                whenEntered();
            }
        }

        bool _pickerActive() override
        {
            return active;
        }

        bool handleMouseButtonEvent( unsigned int _button, bool ) override
        {
            m_journal.push_back( name + ".button" + std::to_string( _button ) );
            // The callback may delete other traps but not this one, since takes is read after it
            // returns.
            if( whenHandled )
            {
                whenHandled();
            }
            return takes;
        }

        bool handleKeyEvent( unsigned int _key, unsigned int, bool ) override
        {
            m_journal.push_back( name + ".key" + std::to_string( _key ) );
            return takes;
        }

        bool handleMouseMove( float, float, int ) override
        {
            m_journal.push_back( name + ".move" );
            return takes;
        }

        std::string name;
        bool overlaps = true;
        bool active = true;
        bool entered = false;
        bool takes = false;
        std::function<void()> whenEntered;
        std::function<void()> whenLeft;
        std::function<void()> whenHandled;

    private:
        Journal & m_journal;
    };

    struct MousePicker
        : ::testing::Test
    {
        // Declared before the traps so that it is built first and destroyed last; their
        // destructors write to it.
        Journal journal;
        Tovik::MousePickerSystem picker;
        FakeTrap a{ "a", journal };
        FakeTrap b{ "b", journal };
    };
}

TEST_F( MousePicker, OverlappingTrapsAreEnteredAndServedInRegistrationOrder )
{
    // Registered in the reverse of the fixture's order, so the expected b before a can only come
    // from the order of registration.
    picker.regTrap( &b );
    picker.regTrap( &a );
    picker.update( nullptr );
    EXPECT_THAT( journal, ElementsAre( "b.enter", "a.enter" ) );
    EXPECT_THAT( picker.getPicked(), ElementsAre( &b, &a ) );

    journal.clear();
    // Neither trap takes the button, so both are asked and the dispatch reports false.
    EXPECT_FALSE( picker.handleMouseButtonEvent( nullptr, 1, true ) );
    EXPECT_THAT( journal, ElementsAre( "b.button1", "a.button1" ) );

    journal.clear();
    // Once b takes an event the walk ends: a is picked as well, yet no a.key7 or a.move appears.
    b.takes = true;
    EXPECT_TRUE( picker.handleKeyEvent( nullptr, 7, 0, true ) );
    EXPECT_TRUE( picker.handleMouseMove( nullptr, 1.f, 2.f, 0 ) );
    EXPECT_THAT( journal, ElementsAre( "b.key7", "b.move" ) );

    // A trap that stops overlapping is left; one that stays is not entered again.
    journal.clear();
    b.overlaps = false;
    picker.update( nullptr );
    EXPECT_THAT( journal, ElementsAre( "b.leave" ) );
    EXPECT_THAT( picker.getPicked(), ElementsAre( &a ) );
}

TEST_F( MousePicker, InactiveTrapsAreNeitherPickedNorServed )
{
    picker.regTrap( &a );
    picker.regTrap( &b );
    b.active = false;
    picker.update( nullptr );
    EXPECT_THAT( journal, ElementsAre( "a.enter" ) );

    // Entered, then switched off: it keeps its state but gets no events.
    journal.clear();
    a.active = false;
    // Willing to take the event, so a false result shows that the trap was not asked at all.
    a.takes = true;
    EXPECT_FALSE( picker.handleMouseButtonEvent( nullptr, 0, true ) );
    EXPECT_THAT( journal, IsEmpty() );
}

TEST_F( MousePicker, RegistrationsWaitForTheNextUpdateOrDispatch )
{
    picker.regTrap( &a );
    EXPECT_THAT( picker.getTraps(), IsEmpty() );
    // Set by hand because no update has run to enter the trap; the dispatch then serves it without
    // an a.enter in the journal.
    a.entered = true;
    // A dispatch applies the queue first.
    EXPECT_FALSE( picker.handleMouseButtonEvent( nullptr, 2, true ) );
    EXPECT_THAT( journal, ElementsAre( "a.button2" ) );
    EXPECT_THAT( picker.getTraps(), ElementsAre( &a ) );

    // Added and removed in one frame: nothing is left once the queue is applied.
    picker.update( nullptr );
    journal.clear();
    picker.regTrap( &b );
    picker.unregTrap( &b );
    picker.update( nullptr );
    EXPECT_THAT( picker.getTraps(), ElementsAre( &a ) );
    EXPECT_THAT( journal, IsEmpty() );

    // A trap added twice is there twice.
    picker.regTrap( &b );
    picker.regTrap( &b );
    // One deregistration cancels one registration: two additions less one removal leave a single b
    // behind a.
    picker.unregTrap( &b );
    picker.update( nullptr );
    EXPECT_THAT( picker.getTraps(), ElementsAre( &a, &b ) );
}

TEST_F( MousePicker, ATrapDeactivatedWhilePickedIsLeftAtTheNextUpdate )
{
    picker.regTrap( &a );
    picker.regTrap( &b );
    picker.update( nullptr );
    journal.clear();

    // Still picked until the update, but no input reaches it meanwhile.
    picker.unregTrap( &a );
    EXPECT_THAT( picker.getPicked(), ElementsAre( &a, &b ) );
    a.takes = true;
    EXPECT_FALSE( picker.handleMouseButtonEvent( nullptr, 1, true ) );
    EXPECT_THAT( journal, ElementsAre( "b.button1" ) );

    journal.clear();
    picker.update( nullptr );
    // The trap still overlaps, so this leave comes from the deregistration alone.
    EXPECT_THAT( journal, ElementsAre( "a.leave" ) );
    EXPECT_THAT( picker.getTraps(), ElementsAre( &b ) );
    EXPECT_THAT( picker.getPicked(), ElementsAre( &b ) );

    // Left once: later updates leave it alone.
    journal.clear();
    picker.update( nullptr );
    EXPECT_THAT( journal, IsEmpty() );
}

TEST_F( MousePicker, ATrapDeactivatedAndActivatedAgainInOneFrameIsLeftAndEnteredAnew )
{
    picker.regTrap( &a );
    picker.update( nullptr );
    journal.clear();

    // A hot spot forgets that it is picked when it is deactivated.
    picker.unregTrap( &a );
    a.entered = false;
    picker.regTrap( &a );
    picker.update( nullptr );
    // The leave is owed although the trap already reports itself as not picked. It has to come
    // before the enter: the other way round, onLeave would clear the flag and the trap would end
    // up not entered.
    EXPECT_THAT( journal, ElementsAre( "a.leave", "a.enter" ) );
    EXPECT_THAT( picker.getPicked(), ElementsAre( &a ) );
    EXPECT_TRUE( a.entered );
}

TEST_F( MousePicker, ARemovedTrapLeavesEveryListAtOnceWithoutACall )
{
    std::unique_ptr<FakeTrap> doomed( new FakeTrap( "doomed", journal ) );
    picker.regTrap( &a );
    picker.regTrap( doomed.get() );
    picker.update( nullptr );
    EXPECT_THAT( picker.getPicked(), ElementsAre( &a, doomed.get() ) );

    // Deactivated, then deleted before the next update: the queued removal
    // and the pending onLeave go with it.
    picker.unregTrap( doomed.get() );
    // Unlike a deregistration this takes effect without an update, so both lists are already free
    // of the pointer when the trap is deleted below.
    picker.removeTrap( doomed.get() );
    EXPECT_THAT( picker.getTraps(), ElementsAre( &a ) );
    EXPECT_THAT( picker.getPicked(), ElementsAre( &a ) );
    doomed.reset();
    journal.clear();
    // Gives the update a leave of its own to make, so the journal shows that a is still handled
    // normally and nothing is called for the deleted trap.
    a.overlaps = false;
    picker.update( nullptr );
    EXPECT_THAT( journal, ElementsAre( "a.leave" ) );

    // A registration still queued goes too.
    std::unique_ptr<FakeTrap> queued( new FakeTrap( "queued", journal ) );
    picker.regTrap( queued.get() );
    picker.removeTrap( queued.get() );
    queued.reset();
    journal.clear();
    picker.update( nullptr );
    EXPECT_THAT( picker.getTraps(), ElementsAre( &a ) );
    EXPECT_THAT( journal, IsEmpty() );
}

TEST_F( MousePicker, ATrapRemovedDuringAWalkIsNeverCalledAgain )
{
    FakeTrap * doomed = new FakeTrap( "doomed", journal );
    // Captures the pointer by reference, so the same callback destroys whichever trap doomed
    // points to in each phase. The trap is removed from the picker before it is deleted.
    auto destroy = [this, &doomed]() {
        picker.removeTrap( doomed );
        delete doomed;
        doomed = nullptr;
    };
    picker.regTrap( &a );
    picker.regTrap( doomed );

    // a's enter deletes the trap whose enter would come next.
    a.whenEntered = destroy;
    picker.update( nullptr );
    EXPECT_THAT( journal, ElementsAre( "a.enter", "doomed.delete" ) );
    EXPECT_THAT( picker.getPicked(), ElementsAre( &a ) );

    // a's handler deletes a picked trap that would be asked next.
    a.whenEntered = nullptr;
    doomed = new FakeTrap( "doomed", journal );
    // Would turn the dispatch result to true if it were asked after a.
    doomed->takes = true;
    picker.regTrap( doomed );
    picker.update( nullptr );
    journal.clear();
    a.whenHandled = destroy;
    EXPECT_FALSE( picker.handleMouseButtonEvent( nullptr, 3, true ) );
    EXPECT_THAT( journal, ElementsAre( "a.button3", "doomed.delete" ) );

    // a's leave deletes a trap that would be left next.
    a.whenHandled = nullptr;
    doomed = new FakeTrap( "doomed", journal );
    picker.regTrap( doomed );
    picker.update( nullptr );
    journal.clear();
    a.overlaps = false;
    // Both traps are due to be left in the same update; a comes first in the list, so its callback
    // runs while the other leave is still pending.
    doomed->overlaps = false;
    a.whenLeft = destroy;
    picker.update( nullptr );
    EXPECT_THAT( journal, ElementsAre( "a.leave", "doomed.delete" ) );
    EXPECT_THAT( picker.getPicked(), IsEmpty() );
    EXPECT_THAT( picker.getTraps(), ElementsAre( &a ) );
}

TEST_F( MousePicker, ATrapThatLeavesDuringAWalkIsNotServedAfterwards )
{
    FakeTrap c( "c", journal );
    picker.regTrap( &a );
    picker.regTrap( &b );
    picker.regTrap( &c );

    // a's enter deactivates b: b is neither entered nor kept as picked.
    a.whenEntered = [this]() { picker.unregTrap( &b ); };
    picker.update( nullptr );
    EXPECT_THAT( journal, ElementsAre( "a.enter", "c.enter" ) );
    EXPECT_THAT( picker.getPicked(), ElementsAre( &a, &c ) );

    // a's handler deactivates c during a dispatch: c is not asked.
    journal.clear();
    a.whenEntered = nullptr;
    a.whenHandled = [this, &c]() { picker.unregTrap( &c ); };
    c.takes = true;
    EXPECT_FALSE( picker.handleMouseButtonEvent( nullptr, 1, true ) );
    EXPECT_THAT( journal, ElementsAre( "a.button1" ) );

    // Deactivated during another trap's onLeave while it was being left
    // anyway: left once, then.
    journal.clear();
    a.whenHandled = nullptr;
    picker.regTrap( &b );
    picker.update( nullptr );
    // The leave owed to c comes before the enter of the newly registered b; a stays picked and
    // gets no call.
    EXPECT_THAT( journal, ElementsAre( "c.leave", "b.enter" ) );
    journal.clear();
    a.overlaps = false;
    b.overlaps = false;
    // Now b has two reasons to be left, the lost overlap and the deregistration, and must still
    // get one call. The further update below checks that no second leave was kept back.
    a.whenLeft = [this]() { picker.unregTrap( &b ); };
    picker.update( nullptr );
    EXPECT_THAT( journal, ElementsAre( "a.leave", "b.leave" ) );
    EXPECT_THAT( picker.getPicked(), IsEmpty() );
    journal.clear();
    picker.update( nullptr );
    EXPECT_THAT( journal, IsEmpty() );
}

TEST_F( MousePicker, ResetForgetsThePickedWithoutLeavingAndClearForgetsTheTraps )
{
    picker.regTrap( &a );
    picker.update( nullptr );
    journal.clear();
    // After this a still reports itself as entered, but the picker no longer counts it as picked,
    // so losing the overlap brings no leave.
    picker.reset();
    a.overlaps = false;
    picker.update( nullptr );
    EXPECT_THAT( journal, IsEmpty() );

    // The trap list is empty at once, with no update in between.
    picker.clear();
    EXPECT_THAT( picker.getTraps(), IsEmpty() );
}
