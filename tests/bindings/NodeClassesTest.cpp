/*
 * Runs Python snippets against a small tree of engine nodes and checks the outcome from both
 * sides, through the repr of a script expression and through the C++ nodes themselves. The fixture
 * builds the tree and binds four of its nodes by name; run() then executes statements, value()
 * evaluates an expression and gives "<error>" when it raises, and logged() and takeOutput() look
 * at what was printed. Steps within a test build on each other, since the nodes and the script
 * namespace keep their state until tear-down. The later tests cover callbacks that raise and
 * script objects whose node has been destroyed.
 */
#include "tests/bindings/ModuleTestEnvironment.h"

#include "foundation/Holder.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

#include <gmock/gmock.h>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    // A scene "s" with children "a" (which has "x" and "g") and "b" (which
    // has "x"), each bound into the namespace under its name.
    class NodeClasses
        : public ModuleTest
    {
    protected:
        void SetUp() override
        {
            ModuleTest::SetUp();
            scene = new Tovik::Scene();
            scene->setType( "Scene" );
            scene->setName( "s" );
            a = this->child( scene, "a" );
            b = this->child( scene, "b" );
            ax = this->child( a, "x" );
            g = this->child( a, "g" );
            bx = this->child( b, "x" );
            // Both "x" nodes are left out: binding goes by node name, so the second would take the
            // place of the first. The cast gives the braced list one element type, without which
            // the range-for can't deduce it from a Scene pointer beside Node pointers.
            for( Tovik::Node * node : { static_cast<Tovik::Node *>( scene ), a, b, g } )
            {
                bind( node->getName().c_str(), node->getEmbedding() );
            }
        }

        void TearDown() override
        {
            // The namespace goes before the scene, so names, listeners and stored values held
            // there are let go while the nodes still exist.
            Py_CLEAR( m_ns );
            // Still null if set-up ended before the scene was made; GoogleTest runs TearDown in
            // that case too.
            if( scene != nullptr )
            {
                // Destroying a node takes its subtree along, so the children need no destroy of
                // their own.
                scene->destroy();
            }
            ModuleTest::TearDown();
        }

        // Makes a plain node with new and appends it to the parent, which takes it along when
        // destroyed. The type is set by hand here and matters to scripts: a node whose type is
        // empty reaches them as None.
        Tovik::Node * child( Tovik::Node * _parent, const char * _name )
        {
            Tovik::Node * node = new Tovik::Node();
            node->setType( "Node" );
            node->setName( _name );
            _parent->addChildren( node );
            return node;
        }

        // These pointers own nothing beyond the scene's tree. Once a test destroys a, the pointers
        // a, ax and g dangle, and only scene, b and bx may still be used from C++.
        Tovik::Scene * scene = nullptr;
        Tovik::Node * a = nullptr;
        Tovik::Node * b = nullptr;
        Tovik::Node * ax = nullptr;
        Tovik::Node * g = nullptr;
        Tovik::Node * bx = nullptr;
    };

    TEST_F( NodeClasses, TheHierarchyThroughScripts )
    {
        // Depth first: a's subtree before b.
        EXPECT_EQ( value( "s.getChildren('g', True) is g" ), "True" );
        // g is a grandchild of s, so a search limited to direct children misses it.
        EXPECT_EQ( value( "s.getChildren('g', False)" ), "None" );
        // Two nodes are called "x", so the parent tells which one the search found.
        EXPECT_EQ( value( "s.getChildren('x', True).getParent() is a" ), "True" );
        EXPECT_EQ( value( "(s.isChildren(g, False), s.isChildren(g, True), a.isChildren(g, False))" ), "(False, True, True)" );
        EXPECT_EQ( value( "(g.getParent() is a, s.getParent())" ), "(True, None)" );

        // A child twice is refused with the engine's line.
        EXPECT_EQ( value( "s.addChildren(a)" ), "False" );
        EXPECT_TRUE( logged( "Node \"s\" type \"Scene\" addChildren failed \"a\" because type \"Node\" is already exist" ) );

        // Only a direct child is removed; adding moves a child between parents.
        ASSERT_TRUE( run( "b.removeChildren(g)\n" ) );
        // The call on the wrong parent raises nothing; the refusal shows only in g keeping its
        // parent.
        EXPECT_EQ( g->getParent(), a );
        EXPECT_EQ( value( "b.addChildrenFront(g)" ), "True" );
        EXPECT_EQ( value( "(a.isChildren(g, False), b.getChildren('g', False) is g)" ), "(False, True)" );
        // b already holds "x", so being first in the list tells addChildrenFront from a plain
        // append.
        EXPECT_EQ( b->getChildrenList().front(), g );
        ASSERT_TRUE( run( "a.setName('renamed')\n" ) );
        EXPECT_EQ( a->getName(), "renamed" );
        // The script variable stays a: renaming the node does not touch the name it was bound
        // under.
        EXPECT_EQ( value( "a.getName()" ), "'renamed'" );
    }

    TEST_F( NodeClasses, StateFlagsThroughScripts )
    {
        // Python evaluates the tuple from left to right, so the first isActivate() is read before
        // activate() and the rest after it. Activating the scene also activates g two levels down
        // and leaves the scene compiled.
        EXPECT_EQ( value( "(s.isActivate(), s.activate(), s.isActivate(), g.isActivate(), s.isCompile())" ), "(False, True, True, True, True)" );
        // Already active: True again, and the children are still activated.
        ASSERT_TRUE( run( "g.deactivate()\n" ) );
        // Only g was switched off, so s is still active when it is asked to activate again.
        EXPECT_EQ( value( "(s.activate(), g.isActivate())" ), "(True, True)" );

        // isUpdatable is enabled and active; updatable is the flag itself,
        // which a parent sets for its whole subtree.
        ASSERT_TRUE( run( "s.setUpdatable(False)\n" ) );
        // The flag set on s has reached g, yet g still counts as updatable in the other sense
        // because it is enabled and active.
        EXPECT_EQ( value( "(g.updatable(), g.isUpdatable())" ), "(False, True)" );
        ASSERT_TRUE( run( "a.disable()\n" ) );
        EXPECT_EQ( value( "(a.isEnable(), a.isUpdatable())" ), "(False, False)" );
        ASSERT_TRUE( run( "a.enable()\na.hide(True)\n" ) );
        // Hiding leaves the enabled state alone.
        EXPECT_EQ( value( "(a.isEnable(), a.isHide())" ), "(True, True)" );

        ASSERT_TRUE( run( "s.deactivate()\ns.release()\n" ) );
        EXPECT_EQ( value( "(s.isActivate(), g.isActivate(), s.isCompile())" ), "(False, False, False)" );
    }

    TEST_F( NodeClasses, TransformsThroughScripts )
    {
        // The rows run in order on one tree, so each starts from what the earlier ones left, and
        // some first reset the rotation, scale or origin. A direction is normalised: (3, 4) has
        // length 5 and becomes (0.6, 0.8), shown with single-precision digits, while (0, 0) stays
        // zero. For the world position, s at (10, 20) plus a at (1, 2) moved by (1, 1) puts g,
        // itself at (0, 0), at (12, 23). In the last row a quarter turn of a gives g a world
        // direction whose y is 1.
        const struct { const char * code; const char * expr; const char * expected; } cases[] = {
            { "a.setLocalDirection(Tovik.vec2f(3, 4))\n", "(Tovik.getVec2fX(a.getLocalDirection()), Tovik.getVec2fY(a.getLocalDirection()))", "(0.6000000238418579, 0.800000011920929)" },
            { "a.setLocalDirection(Tovik.vec2f(0, 0))\n", "(Tovik.getVec2fX(a.getLocalDirection()), Tovik.getVec2fY(a.getLocalDirection()))", "(0.0, 0.0)" },
            { "a.setRotate(-1.0)\n", "round(a.getAngle(), 5)", "-1.0" },
            { "a.setRotate(0.0)\na.setScale(Tovik.vec2f(2, 3))\n", "(Tovik.getVec2fX(a.getScale()), Tovik.getVec2fY(a.getScale()))", "(2.0, 3.0)" },
            { "a.setOrigin(Tovik.vec2f(5, 6))\n", "Tovik.getVec2fY(a.getOrigin())", "6.0" },
            { "a.setScale(Tovik.vec2f(1, 1))\na.setOrigin(Tovik.vec2f(0, 0))\ns.setLocalPosition(Tovik.vec2f(10, 20))\na.setLocalPosition(Tovik.vec2f(1, 2))\na.translate(Tovik.vec2f(1, 1))\n",
              "(Tovik.getVec2fX(g.getWorldPosition()), Tovik.getVec2fY(g.getWorldPosition()))", "(12.0, 23.0)" },
            { "a.setRotate(1.5707963)\n", "round(Tovik.getVec2fY(g.getWorldDirection()), 4)", "1.0" },
        };
        for( const auto & c : cases )
        {
            // A script that fails ends the test, since later rows rely on its effect. The streamed
            // takeOutput() is evaluated only on failure.
            ASSERT_TRUE( run( c.code ) ) << c.code << takeOutput();
            EXPECT_EQ( value( c.expr ), c.expected ) << c.code;
        }
    }

    TEST_F( NodeClasses, TimedChangesAndTheirEndsThroughScripts )
    {
        ASSERT_TRUE( run(
            "events = []\n"
            "class Listener:\n"
            "    def onMoveEnd(self, node): events.append(('moveEnd', node.getName()))\n"
            "    def onMoveStop(self, node): events.append(('moveStop', node.getName()))\n"
            "    def onColorEnd(self, node): events.append(('colorEnd', node.getName()))\n"
            "    def onColorStop(self, node): events.append(('colorStop', node.getName()))\n"
            "listener = Listener()\n"
            "g.setListener(listener)\n"
            "s.activate()\n"
            "g.moveTo(0, Tovik.vec2f(4, 5))\n"
            "g.moveToStop()\n"
            "g.localColorTo(0, Tovik.Color(1, 0, 0, 1))\n"
            "g.moveToCb(0, Tovik.vec2f(1, 1), lambda node: events.append(('moveCb', node is g)))\n"
            "g.angleToCb(100, 1.0, lambda node, done: events.append(('angleCb', node is g, done)))\n"
            "g.localAlphaTo(500, 0.0)\n" ) ) << takeOutput();
        // A time of 0 ends a change inside the call itself, so these events arrive without an
        // update. Stopping a move that has already ended still reports a stop, and moveToCb tells
        // the listener before its own callback. The turn of 100 ms and the fade of 500 ms are
        // still pending and add nothing yet.
        EXPECT_EQ( value( "events" ),
            "[('moveEnd', 'g'), ('moveStop', 'g'), ('colorEnd', 'g'), ('moveEnd', 'g'), ('moveCb', True)]" );

        // The time comes first for localAlphaTo; the turn ends on an update
        // and calls back with the node and 1.
        ASSERT_TRUE( run( "s.update(250)\n" ) ) << takeOutput();
        // 250 of the 500 ms have passed, so alpha is halfway from 1 to 0.
        EXPECT_EQ( value( "round(g.getLocalColor().getA(), 3)" ), "0.5" );
        ASSERT_TRUE( run( "s.update(300)\n" ) ) << takeOutput();
        // The total is now 550 ms, past the end of the fade, and alpha rests at its target of 0.
        // The turn had ended in the first update, which is why its event comes before the
        // colour's.
        EXPECT_EQ( value( "(events[-2:], round(g.getLocalColor().getA(), 3))" ),
            "([('angleCb', True, 1), ('colorEnd', 'g')], 0.0)" );

        // A plain node passes colour calls on to its children, which pass
        // them on again (the colour before the time).
        ASSERT_TRUE( run( "a.setAlpha(0.25)\na.colorTo(Tovik.Color(0, 0, 1, 1), 0)\na.alphaTo(0.5, 0)\na.colorToStop()\n" ) ) << takeOutput();
        // g has no children to pass the blue to and keeps its own red of 1, which would be 0 had
        // the blue been applied. The screen x of 1 is where moveToCb left it.
        EXPECT_EQ( value( "(round(g.getWorldColor().getR(), 3), Tovik.getVec2fX(g.getScreenPosition()))" ), "(1.0, 1.0)" );
        ASSERT_TRUE( run( "g.setLocalAlpha(0.5)\ng.setLocalColor(Tovik.Color(0.5, 1, 1, 1))\ng.localColorToStop()\n" ) );
        // As with the move, stopping a colour change that is already over still notifies the
        // listener.
        EXPECT_EQ( value( "(g.getWorldColor().getR(), events[-1])" ), "(0.5, ('colorStop', 'g'))" );
    }

    TEST_F( NodeClasses, AScriptErrorInACallbackIsLoggedAndTheFrameGoesOn )
    {
        // g's listener raises as its move ends; b, updated after it in the
        // same frame, still ends its move, and so does the next frame.
        ASSERT_TRUE( run(
            "ends = []\n"
            "class Raising:\n"
            "    def onMoveEnd(self, node): raise ValueError('end of ' + node.getName())\n"
            "class Recording:\n"
            "    def onMoveEnd(self, node): ends.append(node.getName())\n"
            "g.setListener(Raising())\n"
            "b.setListener(Recording())\n"
            "s.activate()\n" ) ) << takeOutput();
        // Two frames, with targets 10 and 20, so a position left over from the first can't pass
        // for the second.
        for( int frame = 1; frame != 3; ++frame )
        {
            SCOPED_TRACE( frame );
            const std::string x = std::to_string( frame * 10 );
            ASSERT_TRUE( run( ( "g.moveTo(100, Tovik.vec2f(" + x + ", 0))\nb.moveTo(100, Tovik.vec2f(" + x + ", 5))\n" ).c_str() ) ) << takeOutput();
            // 150 ms is longer than the 100 ms of both moves, so each ends within this one update.
            scene->update( 150.f );
            // A Python error left pending would surface in some later, unrelated call into the
            // interpreter.
            EXPECT_EQ( PyErr_Occurred(), nullptr );
            const std::string output = takeOutput();
            EXPECT_THAT( output, HasSubstr( "Traceback (most recent call last)" ) );
            EXPECT_THAT( output, HasSubstr( "ValueError: end of g" ) );
            // ends grows by one entry per frame, from b alone, and g reaches its target although
            // its callback raised.
            EXPECT_EQ( value( "(len(ends), Tovik.getVec2fX(g.getLocalPosition()), Tovik.getVec2fX(b.getLocalPosition()))" ),
                "(" + std::to_string( frame ) + ", " + x + ".0, " + x + ".0)" );
        }
    }

    TEST_F( NodeClasses, EveryNodeIsOneObjectWithTheMethodsOfItsOwnKind )
    {
        // The same object each time, keeping what a script stored on it.
        ASSERT_TRUE( run( "a.mark = 'kept'\n" ) );
        EXPECT_EQ( value( "(s.getChildren('a', False) is a, g.getParent().mark)" ), "(True, 'kept')" );
        // getEmbedding() hands out a reference the caller owns, hence the Py_DECREF after the
        // comparison.
        PyObject * again = a->getEmbedding();
        EXPECT_EQ( again, object( "a" ) );
        Py_DECREF( again );

        // Reached as a Node, a scene still carries the scene's methods.
        EXPECT_EQ( value( "hasattr(a.getParent(), 'layerAppend') and a.getParent() is s" ), "True" );
        EXPECT_EQ( value( "(type(s).__name__, type(a).__name__, hasattr(a, 'layerAppend'))" ), "('Scene', 'Node', False)" );

        // Kinds without a script class, and nodes of no kind, arrive as None.
        Tovik::SceneManager * manager = Tovik::Holder<Tovik::SceneManager>::get();
        for( const char * type : { "Layer2D", "Camera2D" } )
        {
            Tovik::Node * node = manager->createNode( type );
            ASSERT_NE( node, nullptr ) << type;
            node->setName( "kindless" );
            b->addChildren( node );
            EXPECT_EQ( value( "b.getChildren('kindless', False)" ), "None" ) << type;
            // Both rounds use the name "kindless", so this node has to go before the next lookup
            // by that name.
            node->destroy();
        }
        Tovik::Node * plain = this->child( b, "plain" );
        // child() gave it the type "Node"; the type is emptied before a script first looks the
        // node up.
        plain->setType( "" );
        EXPECT_EQ( value( "b.getChildren('plain', False)" ), "None" );
    }

    TEST_F( NodeClasses, AnObjectThatOutlivesItsNodeRaisesInsteadOfReachingIt )
    {
        // Three ways to hold on: the object itself, a method bound to it, and the object of a
        // descendant that goes when a does.
        ASSERT_TRUE( run( "kept = a\nname = a.getName\nglobal_g = g\n" ) );
        ASSERT_TRUE( run( "a.destroy()\n" ) ) << takeOutput();
        // Only b is left under the scene.
        EXPECT_EQ( scene->getChildrenList().size(), 1u );

        const char * const calls[] = { "kept.getName()", "name()", "global_g.setName('x')", "kept.getParent()" };
        for( const char * call : calls )
        {
            EXPECT_EQ( value( call ), "<error>" ) << call;
            // Taking the output after each call keeps one call's error from satisfying the check
            // for the next.
            EXPECT_THAT( takeOutput(), HasSubstr( "RuntimeError" ) ) << call;
        }
        // What the script stored stays readable; the other nodes are unharmed.
        ASSERT_TRUE( run( "kept.mark = 1\n" ) );
        // With a's subtree gone, the "x" found here is the one under b.
        EXPECT_EQ( value( "(kept.mark, b.getName(), s.getChildren('x', True) is not None)" ), "(1, 'b', True)" );
    }

    // CPython runs __del__ as soon as the last reference goes, here inside a.destroy(), which
    // takes g along. Each Toucher keeps g's script object alive through self.node, so the object
    // is still there to be called while its node is going, and must already refuse. The turn never
    // ends, as no update runs.
    TEST_F( NodeClasses, WhatTheNodeLetsGoOfAsItGoesFindsItsObjectDisarmed )
    {
        // The listener and a pending callback are held only by the node;
        // their finalizers run while it goes and try to reach it.
        ASSERT_TRUE( run(
            "touched = []\n"
            "class Toucher:\n"
            "    def __init__(self, node, what): self.node, self.what = node, what\n"
            "    def onMoveEnd(self, node): pass\n"
            "    def __call__(self, node, done): pass\n"
            "    def __del__(self):\n"
            "        try:\n"
            "            self.node.getName()\n"
            "            touched.append((self.what, 'reached'))\n"
            "        except RuntimeError:\n"
            "            touched.append((self.what, 'refused'))\n"
            "g.setListener(Toucher(g, 'listener'))\n"
            "g.angleToCb(100, 1.0, Toucher(g, 'callback'))\n"
            "a.destroy()\n" ) ) << takeOutput();
        // Sorted because the order in which the node drops the two is not part of what is checked.
        // The exact list also shows that each finalizer ran once, before destroy() returned to the
        // script.
        EXPECT_EQ( value( "sorted(touched)" ), "[('callback', 'refused'), ('listener', 'refused')]" ) << takeOutput();
    }
}
