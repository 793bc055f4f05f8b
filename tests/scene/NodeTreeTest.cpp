/*
 * Drives small trees of RecordingNode and checks how nodes are linked, compiled, activated,
 * updated, destroyed, placed, coloured and loaded. A node given a journal appends its name, a dot
 * and the hook for its lifecycle steps, so a whole walk over a tree can be compared as one ordered
 * list; tests that need no such record pass nullptr. Tests of a walk usually build the tree, bring
 * it to the starting state, clear the journal so that setup leaves no entries, and then act.
 * Callbacks set through onHook and onUpdate change the tree in the middle of a walk. Nodes that
 * get destroyed live on the heap because destroy() deletes them, while the others are locals.
 */
#include "tests/scene/SceneTestSupport.h"
#include "tests/script/support/ScriptTestEnvironment.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

using namespace TovikTest;
using ::testing::ElementsAre;

namespace
{
    // Entries read like "a1._compile". The deletion of a node is written without the underscore,
    // as in "node.delete", which tells it apart from the "node._destroy" hook that comes just
    // before it.
    typedef std::vector<std::string> Journal;

    // Keeps the list order, so that ElementsAre checks the position of each child as well as its
    // presence, and a failure prints names instead of addresses.
    std::vector<std::string> namesOf( const std::list<Tovik::Node *> & _nodes )
    {
        std::vector<std::string> names;
        for( Tovik::Node * node : _nodes )
        {
            names.push_back( node->getName() );
        }
        return names;
    }

    class NodeTree
        : public ScriptTest
    {
    protected:
        // The framework builds a new fixture for each test, so this starts empty. It also outlives
        // the nodes local to a test body, which hold its address.
        Journal journal;
    };

    TEST_F( NodeTree, ChildrenKeepTheirOrderAndMoveBetweenParents )
    {
        RecordingNode root( "root", nullptr ), other( "other", nullptr );
        RecordingNode a( "a", nullptr ), b( "b", nullptr ), c( "c", nullptr );
        EXPECT_TRUE( root.addChildren( &a ) );
        EXPECT_TRUE( root.addChildren( &b ) );
        // The front insert goes ahead of both earlier children, so a, b and then c at the front
        // read back as c, a, b.
        EXPECT_TRUE( root.addChildrenFront( &c ) );
        EXPECT_THAT( namesOf( root.getChildrenList() ), ElementsAre( "c", "a", "b" ) );
        EXPECT_EQ( a.getParent(), &root );

        // No removal comes first: adding a node that has a parent takes it out of the old list and
        // changes its parent pointer in one call.
        EXPECT_TRUE( other.addChildren( &a ) );
        EXPECT_THAT( namesOf( root.getChildrenList() ), ElementsAre( "c", "b" ) );
        EXPECT_EQ( a.getParent(), &other );

        // A stranger is left alone.
        root.removeChildren( &a );
        EXPECT_EQ( a.getParent(), &other );
        root.removeChildren( &b );
        EXPECT_EQ( b.getParent(), nullptr );
        EXPECT_THAT( namesOf( root.getChildrenList() ), ElementsAre( "c" ) );
        // Moving a child and removing a node that is not a child both stay silent in the log.
        EXPECT_TRUE( scriptLog().written().empty() );
    }

    TEST_F( NodeTree, AddingADirectChildTwiceIsRefusedWithTheLogLine )
    {
        RecordingNode parent( "parent", nullptr ), child( "child", nullptr );
        parent.setType( "Layer2D" );
        child.setType( "Sprite" );
        ASSERT_TRUE( parent.addChildren( &child ) );
        // Both ways of adding have to refuse a node that is already a direct child, and must leave
        // the list at one entry.
        EXPECT_FALSE( parent.addChildren( &child ) );
        EXPECT_FALSE( parent.addChildrenFront( &child ) );
        EXPECT_EQ( parent.getChildrenList().size(), 1u );
        // One line for each of the two refusals. This is an ASSERT because the next checks index
        // into the list.
        ASSERT_EQ( scriptLog().written().size(), 2u );
        // The full text is compared, final newline included: the parent's name and type come
        // first, then the child's name and type.
        EXPECT_EQ( scriptLog().written()[0].text,
            "Node \"parent\" type \"Layer2D\" addChildren failed \"child\" because type \"Sprite\" is already exist\n" );
        EXPECT_EQ( scriptLog().written()[0].level, 0 );
    }

    TEST_F( NodeTree, ACycleIsRefused )
    {
        RecordingNode root( "root", nullptr ), child( "child", nullptr ), grand( "grand", nullptr );
        root.addChildren( &child );
        child.addChildren( &grand );
        // The chain is root, child, grand, so putting root under grand would close a loop that a
        // recursive walk could never leave.
        EXPECT_FALSE( grand.addChildren( &root ) );
        // A node under itself is the shortest loop and is refused the same way, with its own log
        // line.
        EXPECT_FALSE( root.addChildren( &root ) );
        EXPECT_EQ( root.getParent(), nullptr );
        EXPECT_EQ( grand.getChildrenList().size(), 0u );
        EXPECT_EQ( scriptLog().written().size(), 2u );
    }

    // The refusals read the parent pointers, so they must follow every
    // move: up to a grandparent, back down, and out through removal.
    TEST_F( NodeTree, RefusalsFollowTheChildAsItMoves )
    {
        RecordingNode root( "root", nullptr ), child( "child", nullptr ), grand( "grand", nullptr );
        root.addChildren( &child );
        child.addChildren( &grand );

        // Root is already an ancestor of grand here, but only a direct parent counts as a
        // duplicate, so this is a move up one level and succeeds.
        EXPECT_TRUE( root.addChildren( &grand ) );
        EXPECT_EQ( grand.getParent(), &root );
        EXPECT_TRUE( child.getChildrenList().empty() );
        EXPECT_FALSE( root.addChildren( &grand ) );
        // No longer below child: child may now go under it.
        EXPECT_TRUE( grand.addChildren( &child ) );
        // The chain is now root, grand, child. Child may take neither its grandparent nor its
        // parent.
        EXPECT_FALSE( child.addChildren( &root ) );
        EXPECT_FALSE( child.addChildren( &grand ) );

        grand.removeChildren( &child );
        // After the removal child has no parent, so the check for a duplicate must let it back in.
        EXPECT_TRUE( grand.addChildrenFront( &child ) );
        EXPECT_THAT( namesOf( grand.getChildrenList() ), ElementsAre( "child" ) );
        // The three lines are root taking grand a second time, child taking root and child taking
        // grand. The moves that succeed add nothing.
        EXPECT_EQ( scriptLog().written().size(), 3u );
    }

    TEST_F( NodeTree, FindingIsDepthFirstInListOrder )
    {
        // Grand and second share the name "x" on purpose: one lies deeper under an earlier child,
        // the other is a later direct child, so the answer shows the search order.
        RecordingNode root( "root", nullptr ), first( "first", nullptr ), grand( "x", nullptr ), second( "x", nullptr );
        root.addChildren( &first );
        first.addChildren( &grand );
        root.addChildren( &second );

        // The recursive search finishes everything under first before it looks at second, so the
        // deeper node wins. Without recursion only the direct child can match.
        EXPECT_EQ( root.getChildren( "x", true ), &grand );
        EXPECT_EQ( root.getChildren( "x", false ), &second );
        EXPECT_EQ( root.getChildren( "missing", true ), nullptr );

        EXPECT_TRUE( root.isChildren( &first, false ) );
        EXPECT_FALSE( root.isChildren( &grand, false ) );
        EXPECT_TRUE( root.isChildren( &grand, true ) );
        // Second is a sibling of first, and a recursive check must not climb up to the shared
        // parent.
        EXPECT_FALSE( first.isChildren( &second, true ) );
    }

    TEST_F( NodeTree, TheLayerReachesTheWholeSubtree )
    {
        // The address only has to be distinct and not null, because the test does nothing but
        // compare it. No step added here may make a node use its layer, since no Layer2D lives at
        // that address.
        Tovik::Layer2D * layer = reinterpret_cast<Tovik::Layer2D *>( &journal );
        RecordingNode root( "root", nullptr ), child( "child", nullptr ), grand( "grand", nullptr );
        // Grand is attached before child joins root, so the layer has to be handed down past the
        // node being added.
        child.addChildren( &grand );
        root.setLayer( layer );
        root.addChildren( &child );
        EXPECT_EQ( child.getLayer(), layer );
        EXPECT_EQ( grand.getLayer(), layer );

        root.removeChildren( &child );
        // Removal does not clear the layer: the detached subtree keeps the pointer it had.
        EXPECT_EQ( grand.getLayer(), layer );
    }

    TEST_F( NodeTree, ActivationCompilesAndVisitsTheLeavesFirst )
    {
        RecordingNode root( "root", &journal ), a( "a", &journal ), a1( "a1", &journal ), b( "b", &journal );
        root.addChildren( &a );
        a.addChildren( &a1 );
        root.addChildren( &b );

        EXPECT_TRUE( root.activate() );
        // Children come before their parent, and each node runs both hooks before the next node
        // starts: a1 is compiled and active before a is compiled.
        EXPECT_THAT( journal, ElementsAre( "a1._compile", "a1._activate", "a._compile", "a._activate"
            , "b._compile", "b._activate", "root._compile", "root._activate" ) );
        journal.clear();
        // Activating an active tree reports success and runs no hook.
        EXPECT_TRUE( root.activate() );
        EXPECT_TRUE( journal.empty() );

        root.deactivate();
        EXPECT_THAT( journal, ElementsAre( "a1._deactivate", "a._deactivate", "b._deactivate", "root._deactivate" ) );
        EXPECT_FALSE( a1.isActivate() );
        // Deactivation stops short of release, so the nodes remain compiled.
        EXPECT_TRUE( a1.isCompile() );

        // Active again, so that the release below has to deactivate each node as well.
        root.activate();
        journal.clear();
        root.release();
        // Each node runs both of its hooks before its parent starts; the tree is not deactivated
        // as a whole first and released afterwards.
        EXPECT_THAT( journal, ElementsAre( "a1._deactivate", "a1._release", "a._deactivate", "a._release"
            , "b._deactivate", "b._release", "root._deactivate", "root._release" ) );
        EXPECT_FALSE( root.isCompile() );
        EXPECT_FALSE( a1.isActivate() );
    }

    TEST_F( NodeTree, CompileAndReleaseRunTheirHooksOncePerPeriod )
    {
        RecordingNode node( "n", &journal );
        // Releasing a node that was never compiled must not reach the hook, so the journal below
        // opens with the compile.
        node.release();
        EXPECT_TRUE( node.compile() );
        EXPECT_TRUE( node.compile() );
        node.release();
        node.release();
        // Two compiles and three releases leave one entry each, because only a change of state
        // runs a hook.
        EXPECT_THAT( journal, ElementsAre( "n._compile", "n._release" ) );

        journal.clear();
        // Makes the compile hook of this node report failure.
        node.compileAnswer = false;
        EXPECT_FALSE( node.compile() );
        node.compileAnswer = true;
        EXPECT_TRUE( node.compile() );
        // The failed attempt leaves the node not compiled, so the second call runs the hook again
        // instead of returning early.
        EXPECT_THAT( journal, ElementsAre( "n._compile", "n._compile" ) );
    }

    TEST_F( NodeTree, AFailedCompileLeavesTheNodeInactiveButItsChildrenActive )
    {
        RecordingNode parent( "parent", &journal ), child( "child", &journal );
        parent.addChildren( &child );
        parent.compileAnswer = false;

        EXPECT_FALSE( parent.activate() );
        EXPECT_FALSE( parent.isActivate() );
        EXPECT_FALSE( parent.isCompile() );
        // The child was activated before the parent tried to compile, and the parent's failure
        // does not undo that.
        EXPECT_TRUE( child.isActivate() );
        EXPECT_THAT( journal, ElementsAre( "child._compile", "child._activate", "parent._compile" ) );
    }

    TEST_F( NodeTree, RecompileRestoresActivation )
    {
        RecordingNode node( "n", &journal );
        node.activate();
        journal.clear();
        EXPECT_TRUE( node.recompile() );
        EXPECT_TRUE( node.isActivate() );
        // An active node goes all the way down and back up, in this order.
        EXPECT_THAT( journal, ElementsAre( "n._deactivate", "n._release", "n._compile", "n._activate" ) );

        node.compileAnswer = false;
        // The node was active, but a failed compile ends the call before activation, so it is left
        // inactive.
        EXPECT_FALSE( node.recompile() );
        EXPECT_FALSE( node.isActivate() );

        // A node that was compiled but not active comes back in that same state: recompiling
        // restores activation and does not add it.
        RecordingNode idle( "idle", &journal );
        idle.compile();
        EXPECT_TRUE( idle.recompile() );
        EXPECT_FALSE( idle.isActivate() );
    }

    TEST_F( NodeTree, UpdateRunsOnlyUnderAnEnabledActiveChain )
    {
        // Setup receives root, parent and child in that order, after the tree is active, and
        // updated lists the hooks one update of root must then run.
        struct Case
        {
            // Besides naming a failure, this text is compared in the getUpdatable() check below,
            // so a label changed in the table has to be changed there too.
            const char * what;
            std::function<void( RecordingNode &, RecordingNode &, RecordingNode & )> setup;
            std::vector<std::string> updated;
        };
        // Disabling a node cuts off everything below it, while a parent that is not updatable only
        // skips itself if the child was set updatable again. That setup has to set the parent
        // first and the child second, since the call on the parent alone also keeps the child from
        // updating.
        const Case cases[] = {
            { "all", []( RecordingNode &, RecordingNode &, RecordingNode & ) {}, { "root._update", "parent._update", "child._update" } },
            { "disabled parent", []( RecordingNode &, RecordingNode & p, RecordingNode & ) { p.disable(); }, { "root._update" } },
            { "parent not updatable", []( RecordingNode &, RecordingNode & p, RecordingNode & c ) { p.setUpdatable( false ); c.setUpdatable( true ); }, { "root._update", "child._update" } },
            { "subtree not updatable", []( RecordingNode &, RecordingNode & p, RecordingNode & ) { p.setUpdatable( false ); }, { "root._update" } },
            { "inactive child", []( RecordingNode &, RecordingNode &, RecordingNode & c ) { c.deactivate(); }, { "root._update", "parent._update" } },
            { "disabled root", []( RecordingNode & r, RecordingNode &, RecordingNode & ) { r.disable(); }, {} },
        };
        for( const Case & c : cases )
        {
            Journal updates;
            RecordingNode root( "root", &updates ), parent( "parent", &updates ), child( "child", &updates );
            root.addChildren( &parent );
            parent.addChildren( &child );
            root.activate();
            c.setup( root, parent, child );
            // Drops the activation entries and also what the setup itself caused, such as the
            // deactivation of the child.
            updates.clear();
            root.update( 16.f );
            EXPECT_EQ( updates, c.updated ) << c.what;
            // The flag does not say whether the child was updated. It is true in the first case
            // and in both setUpdatable cases, even where the child is skipped, and false once the
            // child is inactive or a node above it is disabled.
            EXPECT_EQ( child.getUpdatable(), c.updated.size() == 3 || std::string( c.what ) == "parent not updatable"
                || std::string( c.what ) == "subtree not updatable" ) << c.what;
        }
    }

    TEST_F( NodeTree, AChildMayLeaveOrDestroyItselfWhileItUpdates )
    {
        // Constructing the factory is enough for destroyed nodes to be handed to it; nothing else
        // here connects the two. The names of those nodes collect in released, in order.
        FakeNodeFactory factory;
        RecordingNode root( "root", &journal );
        RecordingNode leaving( "leaving", &journal ), last( "last", &journal );
        RecordingNode * dying = new RecordingNode( "dying", &journal );
        root.addChildren( &leaving );
        root.addChildren( dying );
        root.addChildren( &last );
        root.activate();
        // The child being visited drops out of the list the parent is walking, so the walk must
        // not depend on that child's place to find the next one.
        leaving.onUpdate = []( RecordingNode * _self ) { _self->getParent()->removeChildren( _self ); };
        dying->onUpdate = []( RecordingNode * _self ) { _self->destroy(); };

        journal.clear();
        root.update( 1.f );
        // The update of dying runs its whole teardown inside the parent's walk, and last is still
        // reached. Leaving has no _deactivate entry because being removed does not deactivate it.
        EXPECT_THAT( journal, ElementsAre( "root._update", "leaving._update", "dying._update"
            , "dying._deactivate", "dying._release", "dying._destroy", "dying.delete", "last._update" ) );
        EXPECT_THAT( namesOf( root.getChildrenList() ), ElementsAre( "last" ) );
        EXPECT_THAT( factory.released, ElementsAre( "dying" ) );
    }

    // The sibling that goes is the one the walk would visit next, which breaks a walk that only
    // saves its next position before calling the child.
    TEST_F( NodeTree, AChildMayDestroyOrRemoveItsNextSiblingWhileItUpdates )
    {
        FakeNodeFactory factory;
        RecordingNode root( "root", &journal );
        RecordingNode killer( "killer", &journal ), remover( "remover", &journal ), last( "last", &journal );
        RecordingNode * victim = new RecordingNode( "victim", &journal );
        RecordingNode removed( "removed", &journal );
        root.addChildren( &killer );
        root.addChildren( victim );
        root.addChildren( &remover );
        root.addChildren( &removed );
        root.addChildren( &last );
        root.activate();
        killer.onUpdate = [victim]( RecordingNode * ) { victim->destroy(); };
        remover.onUpdate = [&removed]( RecordingNode * ) { removed.getParent()->removeChildren( &removed ); };

        journal.clear();
        root.update( 1.f );
        // Neither victim nor removed is updated, and the sibling after each of them still is,
        // once.
        EXPECT_THAT( journal, ElementsAre( "root._update", "killer._update"
            , "victim._deactivate", "victim._release", "victim._destroy", "victim.delete"
            , "remover._update", "last._update" ) );
        EXPECT_THAT( namesOf( root.getChildrenList() ), ElementsAre( "killer", "remover", "last" ) );
    }

    TEST_F( NodeTree, ARecompileStopsWhereAChildsHookDestroyedTheNode )
    {
        // A kind recompiles when a script gives it another resource; each
        // step runs its children's hooks, which may destroy it.
        for( const char * hook : { "_deactivate", "_release", "_compile", "_activate" } )
        {
            SCOPED_TRACE( hook );
            FakeNodeFactory factory;
            Journal hooks;
            // On the heap because it is destroyed from inside its own recompile(). From then on
            // this pointer may not be used.
            RecordingNode * parent = new RecordingNode( "parent", &hooks );
            RecordingNode * child = new RecordingNode( "child", &hooks );
            parent->addChildren( child );
            ASSERT_TRUE( parent->activate() );

            child->onHook = [parent, hook]( RecordingNode *, const std::string & _hook ) {
                if( _hook == hook )
                {
                    parent->destroy();
                }
            };
            hooks.clear();
            // The call has to notice that the node is gone and report failure instead of going on
            // with the remaining steps.
            EXPECT_FALSE( parent->recompile() );
            EXPECT_THAT( factory.released, ElementsAre( "child", "parent" ) );
            // Nothing of the node's own ran after it went.
            const auto gone = std::find( hooks.begin(), hooks.end(), "parent.delete" );
            ASSERT_NE( gone, hooks.end() );
            // Searching backwards from position 0 can only match at the start, so this tests for
            // the prefix "parent.". Stepping past gone is valid because the ASSERT above has ruled
            // out the end.
            EXPECT_TRUE( std::none_of( gone + 1, hooks.end(), []( const std::string & _entry ) { return _entry.rfind( "parent.", 0 ) == 0; } ) );
        }
    }

    TEST_F( NodeTree, LifecycleWalksSurviveHooksThatRemoveOrDestroyNodes )
    {
        // What the first child, actor, does from inside its hook.
        enum Action { RemoveSelf, DestroySelf, RemoveNext, DestroyNext, DestroyParent };
        // Prepare brings the tree to the state from which run will reach the hook: a tree has to
        // be active before deactivate() has anything to call, and compiled before release() does.
        struct Walk
        {
            const char * hook;
            std::function<void( Tovik::Node * )> prepare;
            std::function<void( Tovik::Node * )> run;
            // The walk destroys the parent: every child still in it goes too.
            bool destroys;
        };
        // The release walk starts from a tree that is only compiled, while the last two start from
        // an active one and meet the same hooks through destroy().
        const Walk walks[] = {
            { "_activate", []( Tovik::Node * ) {}, []( Tovik::Node * _n ) { _n->activate(); }, false },
            { "_deactivate", []( Tovik::Node * _n ) { _n->activate(); }, []( Tovik::Node * _n ) { _n->deactivate(); }, false },
            { "_compile", []( Tovik::Node * ) {}, []( Tovik::Node * _n ) { _n->compile(); }, false },
            { "_release", []( Tovik::Node * _n ) { _n->compile(); }, []( Tovik::Node * _n ) { _n->release(); }, false },
            { "_deactivate", []( Tovik::Node * _n ) { _n->activate(); }, []( Tovik::Node * _n ) { _n->destroy(); }, true },
            { "_release", []( Tovik::Node * _n ) { _n->activate(); }, []( Tovik::Node * _n ) { _n->destroy(); }, true },
        };
        struct Case
        {
            const char * what;
            Action action;
            // The children left under the parent, in order, once a walk that does not destroy it
            // has ended.
            std::vector<std::string> childrenAfter;
            std::vector<std::string> released;
            // What a destroy of the parent hands back, each node once; the
            // nodes taken out are destroyed by the test afterwards.
            std::vector<std::string> releasedByDestroy;
        };
        // In the last column a sibling destroyed by the hook comes first, because its teardown
        // completes inside the hook of actor: "destroys the next sibling" gives victim, actor,
        // last, parent. A node that was only removed is missing from the column.
        const Case cases[] = {
            { "removes itself", RemoveSelf, { "victim", "last" }, {}, { "victim", "last", "parent" } },
            { "destroys itself", DestroySelf, { "victim", "last" }, { "actor" }, { "actor", "victim", "last", "parent" } },
            { "removes the next sibling", RemoveNext, { "actor", "last" }, {}, { "actor", "last", "parent" } },
            { "destroys the next sibling", DestroyNext, { "actor", "last" }, { "victim" }, { "victim", "actor", "last", "parent" } },
            { "destroys the parent", DestroyParent, {}, { "actor", "victim", "last", "parent" }, { "actor", "victim", "last", "parent" } },
        };

        // Six walks times five cases make thirty runs, each with its own factory, journal and four
        // new nodes.
        for( const Walk & walk : walks )
        {
            for( const Case & c : cases )
            {
                const std::string what = std::string( walk.hook ) + " " + c.what;
                FakeNodeFactory factory;
                Journal hooks;
                RecordingNode * parent = new RecordingNode( "parent", &hooks );
                RecordingNode * actor = new RecordingNode( "actor", &hooks );
                RecordingNode * victim = new RecordingNode( "victim", &hooks );
                RecordingNode * last = new RecordingNode( "last", &hooks );
                parent->addChildren( actor );
                parent->addChildren( victim );
                parent->addChildren( last );
                walk.prepare( parent );

                // Limits the action to the first matching hook, and shows afterwards that the walk
                // reached the hook at all.
                bool fired = false;
                // The callback refers to locals of this iteration, so every node must be destroyed
                // before the iteration ends; the branches below see to that. Parent and victim are
                // copied as pointers.
                actor->onHook = [&, parent, victim]( RecordingNode * _self, const std::string & _hook ) {
                    if( fired == true || _hook != walk.hook )
                    {
                        return;
                    }
                    fired = true;
                    switch( c.action )
                    {
                    case RemoveSelf: parent->removeChildren( _self ); break;
                    case DestroySelf: _self->destroy(); break;
                    case RemoveNext: parent->removeChildren( victim ); break;
                    case DestroyNext: victim->destroy(); break;
                    case DestroyParent: parent->destroy(); break;
                    }
                };

                hooks.clear();
                walk.run( parent );
                EXPECT_TRUE( fired ) << what;
                if( walk.destroys == true )
                {
                    EXPECT_EQ( factory.released, c.releasedByDestroy ) << what;
                    // Nothing of the parent's own ran after it went.
                    const auto gone = std::find( hooks.begin(), hooks.end(), "parent.delete" );
                    ASSERT_NE( gone, hooks.end() ) << what;
                    EXPECT_TRUE( std::none_of( gone + 1, hooks.end(), []( const std::string & _entry ) { return _entry.rfind( "parent.", 0 ) == 0; } ) ) << what;
                    // The last child still gets its hook once, whatever actor did to the children
                    // before it.
                    EXPECT_EQ( std::count( hooks.begin(), hooks.end(), std::string( "last." ) + walk.hook ), 1 ) << what;
                    if( c.action == RemoveSelf )
                    {
                        actor->destroy();
                    }
                    if( c.action == RemoveNext )
                    {
                        victim->destroy();
                    }
                    // The parent is deleted in all of these runs, so the checks below that read
                    // its list must not be reached.
                    continue;
                }
                // Has to come before the clean-up below, whose destroy() calls add names of their
                // own. For "removes itself" the list must still be empty here.
                EXPECT_EQ( factory.released, c.released ) << what;
                // The parent and its three children are already deleted, so nothing is left to
                // read or clean up.
                if( c.action == DestroyParent )
                {
                    continue;
                }

                EXPECT_THAT( namesOf( parent->getChildrenList() ), c.childrenAfter ) << what;
                // The walk still reaches the child after the one that acted,
                // once; a sibling taken out before its turn is skipped.
                EXPECT_EQ( std::count( hooks.begin(), hooks.end(), std::string( "last." ) + walk.hook ), 1 ) << what;
                if( c.action == RemoveNext )
                {
                    EXPECT_EQ( std::count( hooks.begin(), hooks.end(), std::string( "victim." ) + walk.hook ), 0 ) << what;
                }

                if( c.action == RemoveSelf )
                {
                    actor->destroy();
                }
                if( c.action == RemoveNext )
                {
                    victim->destroy();
                }
                // Takes the children still attached with it.
                parent->destroy();
            }
        }
    }

    TEST_F( NodeTree, DestroyDetachesReleasesAndDeletesTheSubtree )
    {
        FakeNodeFactory factory;
        RecordingNode root( "root", &journal );
        RecordingNode * node = new RecordingNode( "node", &journal );
        RecordingNode * child = new RecordingNode( "child", &journal );
        root.addChildren( node );
        node->addChildren( child );
        root.activate();
        journal.clear();

        node->destroy();
        // Two passes, both children first: the whole subtree is deactivated and released, and only
        // then is each node destroyed and deleted. Root has no entry because it stays active.
        EXPECT_THAT( journal, ElementsAre( "child._deactivate", "child._release", "node._deactivate", "node._release"
            , "child._destroy", "child.delete", "node._destroy", "node.delete" ) );
        EXPECT_TRUE( root.getChildrenList().empty() );
        EXPECT_THAT( factory.released, ElementsAre( "child", "node" ) );

        // The parent's bounding box and update no longer reach the node.
        root.update( 1.f );
        root.getBoundingBox();
    }

    TEST_F( NodeTree, ANodeDestroyedAgainByItsOwnReleaseGoesOnce )
    {
        // A bullet whose "onDeactivate" or "onRelease" removes it.
        for( const char * hook : { "_deactivate", "_release" } )
        {
            SCOPED_TRACE( hook );
            FakeNodeFactory factory;
            Journal hooks;
            RecordingNode root( "root", &hooks );
            RecordingNode * node = new RecordingNode( "node", &hooks );
            RecordingNode * child = new RecordingNode( "child", &hooks );
            root.addChildren( node );
            node->addChildren( child );
            root.activate();
            const std::string wanted = hook;
            // Calls destroy() again while the first call is still running, at a point where the
            // node has not been deleted yet.
            node->onHook = [wanted]( RecordingNode * _self, const std::string & _hook ) {
                if( _hook == wanted )
                {
                    _self->destroy();
                }
            };

            node->destroy();
            EXPECT_THAT( factory.released, ElementsAre( "child", "node" ) );
            // The inner and outer calls together must run the hook once and delete once, with
            // nothing recorded after the deletion.
            EXPECT_EQ( std::count( hooks.begin(), hooks.end(), "node._destroy" ), 1 );
            EXPECT_EQ( hooks.back(), "node.delete" );
            EXPECT_TRUE( root.getChildrenList().empty() );
        }
    }

    TEST_F( NodeTree, DestroyVisitsEachNodeOfADeepTreeOnce )
    {
        // Each node one inside the other, as a deeply nested scene file
        // makes them: no level walks the levels below it again.
        FakeNodeFactory factory;
        RecordingNode root( "root", nullptr );
        // Filled from the top down, so the front is the direct child of root and destroying it
        // takes all 200 nodes.
        std::vector<RecordingNode *> chain;
        Tovik::Node * parent = &root;
        for( int i = 0; i != 200; ++i )
        {
            RecordingNode * node = new RecordingNode( "n", nullptr );
            parent->addChildren( node );
            chain.push_back( node );
            parent = node;
        }
        root.activate();
        // Reading each matrix leaves it valid, so that an invalidation during the destroy is a
        // real change the callback below can count.
        for( RecordingNode * node : chain )
        {
            node->getWorldMatrix();
            node->matrixRebuilds = 0;
        }
        int invalidated = 0;
        for( RecordingNode * node : chain )
        {
            node->onInvalidateWorldMatrix = [&invalidated]() { ++invalidated; };
        }

        chain.front()->destroy();
        EXPECT_EQ( factory.released.size(), chain.size() );
        // At most one invalidation for each node, so up to 200. If each level also invalidated
        // everything below it, the sum 200 + 199 + ... + 1 would come to 20100.
        EXPECT_LE( invalidated, static_cast<int>( chain.size() ) );
    }

    TEST_F( NodeTree, DestroyWithoutAFactoryDeletesTheNode )
    {
        // No FakeNodeFactory exists in this test, so destroy() has nobody to hand the node to and
        // must delete it itself.
        RecordingNode * node = new RecordingNode( "node", &journal );
        node->activate();
        node->destroy();
        EXPECT_EQ( journal.back(), "node.delete" );
    }

    TEST_F( NodeTree, WorldMatrixFollowsTheParentAndIsRebuiltOnlyWhenRead )
    {
        RecordingNode root( "root", nullptr ), child( "child", nullptr );
        root.setLocalPosition( mt::vec2f( 100.f, 0.f ) );
        EXPECT_EQ( root.getWorldPosition(), mt::vec2f( 100.f, 0.f ) );
        root.addChildren( &child );

        child.setLocalPosition( mt::vec2f( 1.f, 0.f ) );
        child.setScale( mt::vec2f( 2.f, 2.f ) );
        // Setting the position and the scale only marks the matrix as stale; nothing is computed
        // until it is read.
        EXPECT_EQ( child.matrixRebuilds, 0 );
        // The parent's 100 plus the local 1 gives 101. The child's own scale does not move its own
        // position.
        EXPECT_EQ( child.getWorldPosition(), mt::vec2f( 101.f, 0.f ) );
        child.getWorldMatrix();
        // The position read built the matrix, and the direct read after it used the kept one.
        EXPECT_EQ( child.matrixRebuilds, 1 );

        root.translate( mt::vec2f( 0.f, 5.f ) );
        // Moving the parent has to mark the matrix of the child as well, or the next read would
        // return the old place.
        EXPECT_TRUE( child.isInvalidateWorldMatrix() );
        EXPECT_EQ( child.getWorldPosition(), mt::vec2f( 101.f, 5.f ) );
        // The direction is not normalised: it keeps the scale of 2 along x.
        EXPECT_EQ( child.getWorldDirection(), mt::vec2f( 2.f, 0.f ) );
        // The position and direction reads after the move share one rebuild, which brings the
        // count from 1 to 2.
        EXPECT_EQ( child.matrixRebuilds, 2 );

        // Under a new parent the old world matrix is stale.
        RecordingNode other( "other", nullptr );
        other.addChildren( &child );
        // The new parent sits at the origin, so only the local offset of 1 remains.
        EXPECT_EQ( child.getWorldPosition(), mt::vec2f( 1.f, 0.f ) );
    }

    TEST_F( NodeTree, BoundingBoxJoinsRenderableChildrenAndFollowsTheirMoves )
    {
        RecordingNode root( "root", nullptr ), a( "a", nullptr ), b( "b", nullptr );
        root.addChildren( &a );
        root.addChildren( &b );
        a.setLocalPosition( mt::vec2f( 10.f, -5.f ) );
        b.setLocalPosition( mt::vec2f( -20.f, 30.f ) );

        // Inactive children do not count.
        EXPECT_EQ( root.getBoundingBox(), mt::box2f( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ) ) );
        root.activate();
        // Each node counts as a point at its position here. Together a at (10, -5) and b at (-20,
        // 30) span x from -20 to 10 and y from -5 to 30, with root's own point at the origin
        // inside.
        EXPECT_EQ( root.getBoundingBox(), mt::box2f( mt::vec2f( -20.f, -5.f ), mt::vec2f( 10.f, 30.f ) ) );

        b.hide( true );
        // With b hidden, the origin of root and a at (10, -5) remain, which gives x from 0 to 10
        // and y from -5 to 0.
        EXPECT_EQ( root.getBoundingBox(), mt::box2f( mt::vec2f( 0.f, -5.f ), mt::vec2f( 10.f, 0.f ) ) );

        a.setLocalPosition( mt::vec2f( 40.f, 50.f ) );
        // A child's move has to mark the box of its parent as stale, since the box is kept between
        // reads.
        EXPECT_TRUE( root.isInvalidateBoundingBox() );
        EXPECT_EQ( root.getBoundingBox(), mt::box2f( mt::vec2f( 0.f, 0.f ), mt::vec2f( 40.f, 50.f ) ) );

        a.disable();
        // No child counts any more, so the box shrinks to root's own point.
        EXPECT_EQ( root.getBoundingBox(), mt::box2f( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ) ) );
    }

    TEST_F( NodeTree, WorldColourIsLocalTimesTheParents )
    {
        RecordingNode root( "root", nullptr ), child( "child", nullptr ), grand( "grand", nullptr );
        root.addChildren( &child );
        child.addChildren( &grand );
        root.setLocalColor( Tovik::ColourValue( 1.f, 1.f, 1.f, 0.5f ) );
        child.setLocalColor( Tovik::ColourValue( 1.f, 0.f, 0.f, 1.f ) );
        // Multiplied channel by channel: the red stays 1 * 1, green and blue become 1 * 0, and
        // alpha is 0.5 * 1.
        EXPECT_EQ( child.getWorldColor(), Tovik::ColourValue( 1.f, 0.f, 0.f, 0.5f ) );
        // Grand has set no colour of its own and so passes on the product from above.
        EXPECT_EQ( grand.getWorldColor(), Tovik::ColourValue( 1.f, 0.f, 0.f, 0.5f ) );

        root.setLocalAlpha( 0.25f );
        // The change two levels up has to reach a colour that was already read once: 0.25 * 1 * 1.
        EXPECT_EQ( grand.getWorldColor(), Tovik::ColourValue( 1.f, 0.f, 0.f, 0.25f ) );
        // Setting the alpha leaves the other three channels as they were.
        EXPECT_EQ( root.getLocalColor(), Tovik::ColourValue( 1.f, 1.f, 1.f, 0.25f ) );
    }

    TEST_F( NodeTree, LoaderReadsStateColourAndChildren )
    {
        FakeNodeFactory factory;
        factory.journal = &journal;
        RecordingNode root( "root", &journal );
        // The markup is read into the existing root: state and colour apply to root itself, and
        // the nested Node elements become its children, each loaded the same way.
        ASSERT_TRUE( loadNode( root,
            "<Enable Value=\"0\"/>"
            "<Hide Value=\"1\"/>"
            "<Color Value=\"0.5;0.25;1;0.75\"/>"
            "<Node Name=\"kid\" Type=\"Sprite\">"
            "  <Transformation Position=\"3;4\"/>"
            "  <Node Name=\"grandkid\" Type=\"Node\"/>"
            "</Node>"
            "<Node Name=\"ghost\" Type=\"Unregistered\">"
            "  <Transformation Position=\"7;8\"/>"
            "</Node>" ) );

        EXPECT_FALSE( root.isEnable() );
        EXPECT_TRUE( root.isHide() );
        EXPECT_EQ( root.getLocalColor(), Tovik::ColourValue( 0.5f, 0.25f, 1.f, 0.75f ) );
        // The unknown type's transformation lands on the enclosing node.
        EXPECT_EQ( root.getLocalPosition(), mt::vec2f( 7.f, 8.f ) );

        // Only kid is created. The element with the unknown type adds no child, and the load still
        // succeeds without a log line.
        ASSERT_EQ( root.getChildrenList().size(), 1u );
        Tovik::Node * kid = root.getChildren( "kid", false );
        ASSERT_NE( kid, nullptr );
        EXPECT_EQ( kid->getType(), "Sprite" );
        EXPECT_EQ( kid->getLocalPosition(), mt::vec2f( 3.f, 4.f ) );
        EXPECT_NE( kid->getChildren( "grandkid", false ), nullptr );
        EXPECT_TRUE( scriptLog().written().empty() );

        // The loaded nodes are not locals of the test, so they are destroyed by hand, and the
        // grandchild is handed back before its parent.
        kid->destroy();
        EXPECT_THAT( factory.released, ElementsAre( "grandkid", "kid" ) );
    }

    TEST_F( NodeTree, ColourTheCastCannotReadStaysWhite )
    {
        RecordingNode root( "root", nullptr );
        // The value has two parts, and the second is not a number. The load as a whole still
        // succeeds, and blue and alpha keep their default of 1.
        ASSERT_TRUE( loadNode( root, "<Color Value=\"0.5;junk\"/>" ) );
        EXPECT_EQ( root.getLocalColor().getA(), 1.f );
        EXPECT_EQ( root.getLocalColor().getB(), 1.f );
    }
}
