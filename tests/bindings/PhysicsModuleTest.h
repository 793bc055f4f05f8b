#pragma once

// The module's tests with 2-D physics: an XML engine, a world made by the
// Box2D back-end (gravity 10 m/s^2, down) or by the recording fake, and
// entity modules in the test's script folder.

#include "tests/bindings/ScriptFolderTest.h"
#include "tests/support/FakePhysicSystem2D.h"

#include "engine/PhysicEngine2D.h"
#include "engine/XmlEngine.h"
#include "foundation/Holder.h"
#include "foundation/XmlElementListenerMethod.h"
#include "nodes/RigidBody2D.h"
#include "scene/SceneManager.h"
#include "systems/physics_box2d/Box2DPhysicSystem.h"

#include <string>

namespace TovikTest
{
    class PhysicsModuleTest
        : public ScriptFolderTest
    {
    protected:
        void SetUp() override
        {
            ScriptFolderTest::SetUp();
            Tovik::Holder<Tovik::XmlEngine>::set( &xmlEngine );
            usePhysics( box2dEngine );
            ASSERT_TRUE( run( "from Tovik import vec2f\n"
                              "def xy(v):\n"
                              "    return (round(Tovik.getVec2fX(v), 3), round(Tovik.getVec2fY(v), 3))\n" ) ) << takeOutput();
        }

        void TearDown() override
        {
            box2dEngine.destroyScene();
            fakeEngine.destroyScene();
            Tovik::Holder<Tovik::PhysicEngine2D>::clear();
            Tovik::Holder<Tovik::XmlEngine>::clear();
            ScriptFolderTest::TearDown();
        }

        static Tovik::SceneManager * manager()
        {
            return Tovik::Holder<Tovik::SceneManager>::get();
        }

        // The engine behind Holder<PhysicEngine2D>, with a world
        // (-1000, -1000) to (3000, 3000) px.
        void usePhysics( Tovik::PhysicEngine2D & _engine )
        {
            Tovik::Holder<Tovik::PhysicEngine2D>::set( &_engine );
            _engine.createScene( mt::vec2f( -1000.f, -1000.f ), mt::vec2f( 3000.f, 3000.f ), mt::vec2f( 0.f, 10.f ), true );
        }

        // An entity type: the module named like it holds the source, the
        // registry knows it (without a description file).
        void entityType( const std::string & _type, const std::string & _source )
        {
            write( _type + ".py", std::string( "from Tovik import vec2f\n" ) + _source );
            engine()->registerEntityType( _type );
        }

        // A node of the kind read from the description's children, its
        // script object bound under the name; the test destroys it.
        Tovik::Node * node( const char * _name, const char * _type, const std::string & _xml )
        {
            Tovik::Node * made = manager()->createNode( _type );
            if( made == nullptr )
            {
                return nullptr;
            }
            made->setName( _name );
            xmlEngine.parseXmlString( "<Description>" + _xml + "</Description>", makeXmlElementListener( made, &Tovik::Node::loader ) );
            bind( _name, made->getEmbedding() );
            return made;
        }

        // A rigid body of one box at the position; density 0 keeps it static.
        Tovik::RigidBody2D * box( const char * _name, float _x, float _y, float _width, float _height, float _density )
        {
            const std::string xml = "<Transformation Value=\"1;0;0;1;" + std::to_string( _x ) + ";" + std::to_string( _y ) + "\"/>"
                + "<ShapeBox><Width Value=\"" + std::to_string( _width ) + "\"/><Height Value=\"" + std::to_string( _height ) + "\"/></ShapeBox>"
                + "<Density Value=\"" + std::to_string( _density ) + "\"/>";
            return dynamic_cast<Tovik::RigidBody2D *>( node( _name, "RigidBody2D", xml ) );
        }

        // Frames of the physics engine in use, in milliseconds each.
        void frames( int _count, float _timing = 16.f )
        {
            for( int frame = 0; frame != _count; ++frame )
            {
                Tovik::Holder<Tovik::PhysicEngine2D>::get()->update( _timing );
            }
        }

        Tovik::XmlEngine xmlEngine;
        Box2DPhysicSystem box2d;
        Tovik::PhysicEngine2D box2dEngine{ &box2d };
        FakePhysicSystem2D fake;
        Tovik::PhysicEngine2D fakeEngine{ &fake };
    };
}
