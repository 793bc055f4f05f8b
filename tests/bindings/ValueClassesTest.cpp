/*
 * Checks the value classes that scripts construct, and how values cross between Python and the
 * engine in both directions. Scripts run in the fixture's namespace; results come back either as
 * the text of a Python expression or as C++ values extracted from the named object. Two tests bind
 * a node that lives on the test's own stack, so they must drop the namespace before they return.
 */
#include "tests/bindings/ModuleTestEnvironment.h"

#include "foundation/ColourValue.h"
#include "mt/quatf.h"
#include "mt/vec2f.h"
#include "mt/vec3f.h"
#include "interfaces/PhysicJoint2DInterface.h"
#include "pyshim/class_core.h"
#include "pyshim/type_cast.h"
#include "scene/Node.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <string>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    class ValueClasses
        : public ModuleTest
    {
    protected:
        // The script's line on standard output while the code runs.
        std::string stdoutOf( const char * _code )
        {
            ::testing::internal::CaptureStdout();
            // A failed run is reported without leaving the function, so the capture started above
            // is still ended; gtest allows only one capture of stdout at a time.
            EXPECT_TRUE( run( _code ) ) << takeOutput();
            // Text still in the C buffer has to be flushed to be part of the captured output.
            std::fflush( stdout );
            return ::testing::internal::GetCapturedStdout();
        }
    };

    TEST_F( ValueClasses, ConstructedFromAllTheirComponentsInOrder )
    {
        ASSERT_TRUE( run( "v = Tovik.vec2f(3.0, 4)\nw = Tovik.vec3f(1, 2, 3)\nq = Tovik.quatf(1.0, 2.0, 3.0, 4.0)\n"
                          "c = Tovik.Color(1.0, 0.5, 0.25, 0.0)\n" ) ) << takeOutput();

        // The script passed the y as the integer 4; it arrives as a float like the others.
        const mt::vec2f v = pyshim::extract<mt::vec2f>( object( "v" ) );
        EXPECT_EQ( 3.f, v.x );
        EXPECT_EQ( 4.f, v.y );
        const mt::vec3f w = pyshim::extract<mt::vec3f>( object( "w" ) );
        EXPECT_EQ( ( mt::vec3f( 1.f, 2.f, 3.f ) ), w );

        // The first argument of a quaternion is its w, stored last.
        const mt::quatf q = pyshim::extract<mt::quatf>( object( "q" ) );
        EXPECT_EQ( 2.f, q.x );
        EXPECT_EQ( 3.f, q.y );
        EXPECT_EQ( 4.f, q.z );
        EXPECT_EQ( 1.f, q.w );

        // The colour's methods and the module's functions read the same.
        EXPECT_EQ( value( "(c.getR(), c.getG(), c.getB(), c.getA())" ), "(1.0, 0.5, 0.25, 0.0)" );
        EXPECT_EQ( value( "(Tovik.getR(c), Tovik.getG(c), Tovik.getB(c), Tovik.getA(c))" ), "(1.0, 0.5, 0.25, 0.0)" );
        EXPECT_EQ( value( "(Tovik.getVec2fX(v), Tovik.getVec2fY(v))" ), "(3.0, 4.0)" );
        EXPECT_EQ( value( "(Tovik.getVec3fX(w), Tovik.getVec3fY(w), Tovik.getVec3fZ(w))" ), "(1.0, 2.0, 3.0)" );
    }

    TEST_F( ValueClasses, AnyOtherArgumentCountIsRefusedAndLeavesNoValue )
    {
        // A wrong count raises no Python error: the run succeeds, the message goes to standard
        // output and x is still bound. Keep the Color case last, because getR(x) after the loop
        // uses the x it leaves, an object of the right class that holds no value.
        const struct { const char * code; const char * message; } cases[] = {
            { "x = Tovik.vec2f()\n", "construct have 2 args, but you call 0 params" },
            { "x = Tovik.vec2f(1.0)\n", "construct have 2 args, but you call 1 params" },
            { "x = Tovik.vec3f(1.0, 2.0)\n", "construct have 3 args, but you call 2 params" },
            { "x = Tovik.quatf(1.0, 2.0, 3.0, 4.0, 5.0)\n", "construct have 4 args, but you call 5 params" },
            { "x = Tovik.Color()\n", "construct have 4 args, but you call 0 params" },
        };
        for( const auto & c : cases )
        {
            EXPECT_EQ( c.message, stdoutOf( c.code ) ) << c.code;
            // A null result means that no C++ instance stands behind the Python object.
            EXPECT_EQ( nullptr, pyshim::detail::get_class( object( "x" ) ) ) << c.code;
        }
        // Such an object is no value: functions refuse it.
        EXPECT_EQ( value( "Tovik.getR(x)" ), "<error>" );
        EXPECT_THAT( takeOutput(), HasSubstr( "RuntimeError: invalid argument" ) );

        // A component that is not a number fails the construction itself.
        EXPECT_FALSE( run( "Tovik.vec2f('one', 2.0)\n" ) );
        // Unlike a wrong count, this raises an exception, so the run itself fails.
        EXPECT_THAT( takeOutput(), HasSubstr( "RuntimeError" ) );
    }

    TEST_F( ValueClasses, EngineValuesReachScriptsAsCopies )
    {
        Tovik::Node node;
        node.setType( "Node" );
        node.setLocalPosition( mt::vec2f( 1.f, 2.f ) );
        node.setLocalColor( Tovik::ColourValue( 0.5f, 0.5f, 0.5f, 1.f ) );
        bind( "n", node.getEmbedding() );
        ASSERT_TRUE( run( "p = n.getLocalPosition()\nc = n.getLocalColor()\n" ) ) << takeOutput();

        // The node changes after the script has read it: p and c must keep the old numbers, while
        // a new call to getLocalPosition answers 7.0.
        node.setLocalPosition( mt::vec2f( 7.f, 8.f ) );
        node.setLocalColor( Tovik::ColourValue( 1.f, 0.f, 0.f, 1.f ) );
        EXPECT_EQ( value( "(Tovik.getVec2fX(p), Tovik.getVec2fY(p), c.getR(), c.getG())" ), "(1.0, 2.0, 0.5, 0.5)" );
        EXPECT_EQ( value( "Tovik.getVec2fX(n.getLocalPosition())" ), "7.0" );
        // The node is destroyed when this body ends, before TearDown runs, so the namespace that
        // holds n is released first. No script can use the namespace after this line.
        Py_CLEAR( m_ns );
    }

    TEST_F( ValueClasses, ANodeTakesAPositionFromAVec2fOfAnyKindAndRefusesAnythingElse )
    {
        Tovik::Node node;
        node.setType( "Node" );
        bind( "n", node.getEmbedding() );
        // place returns the exception's name instead of raising it, so refusals fit the same table
        // as results. On success it reads the position back from the node, not from its argument.
        ASSERT_TRUE( run( "class Point(Tovik.vec2f):\n    pass\n"
                          "tagged = Tovik.vec2f(5.0, 6.0)\n"
                          "tagged.name = 'tagged'\n"
                          "def place(p):\n"
                          "    try:\n"
                          "        n.setLocalPosition(p)\n"
                          "    except Exception as e:\n"
                          "        return type(e).__name__\n"
                          "    q = n.getLocalPosition()\n"
                          "    return (Tovik.getVec2fX(q), Tovik.getVec2fY(q))\n" ) ) << takeOutput();
        // The order matters: the fourth case hands the node its own position, which is (5, 6) only
        // because tagged was placed just before it.
        const struct { const char * argument; const char * result; } cases[] = {
            { "Tovik.vec2f(1.0, 2.0)", "(1.0, 2.0)" },
            { "Point(3, 4)", "(3.0, 4.0)" },
            { "tagged", "(5.0, 6.0)" },
            { "n.getLocalPosition()", "(5.0, 6.0)" },
            { "(7.0, 8.0)", "'RuntimeError'" },
            { "Tovik.Color(1.0, 1.0, 1.0, 1.0)", "'RuntimeError'" },
            { "None", "'RuntimeError'" },
        };
        for( const auto & c : cases )
        {
            EXPECT_EQ( value( ( std::string( "place(" ) + c.argument + ")" ).c_str() ), c.result ) << c.argument;
        }
        // The three refused arguments left the position as the last accepted case set it.
        EXPECT_EQ( node.getLocalPosition(), mt::vec2f( 5.f, 6.f ) );
        // An attribute set on one vec2f belongs to that object alone, as a new one has an empty
        // dictionary, and an instance of a Python subclass keeps its own type.
        EXPECT_EQ( value( "(tagged.name, vars(Tovik.vec2f(0.0, 0.0)), type(Point(1, 2)).__name__)" ), "('tagged', {}, 'Point')" );
        Py_CLEAR( m_ns );
    }

    TEST_F( ValueClasses, AJointMadeByAScriptIsAnEmptyHandleAndIdentityIsThere )
    {
        ASSERT_TRUE( run( "j = Tovik.Joint2D()\ni = Tovik.Identity()\n" ) ) << takeOutput();
        // Extracting the pointer type gives the address of the interface object held by j, so
        // non-null shows that the constructor made one.
        EXPECT_NE( nullptr, pyshim::extract<Tovik::PhysicJoint2DInterface *>( object( "j" ) ) );
        // Here a C++ instance exists, in contrast to the objects left by a wrong argument count.
        EXPECT_NE( nullptr, pyshim::detail::get_class( object( "i" ) ) );
        // The handle goes with its object.
        ASSERT_TRUE( run( "del j\n" ) );
    }
}
