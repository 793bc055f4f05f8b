#include "bindings/ScriptValueClasses.h"

#include "foundation/ColourValue.h"
#include "mt/quatf.h"
#include "mt/vec2f.h"
#include "mt/vec3f.h"
#include "interfaces/PhysicJoint2DInterface.h"
#include "scene/Identity.h"

#include "pyshim/class.h"

namespace Tovik
{
    namespace
    {
        // What a script's own "Joint2D" owns: a handle of no joint. The
        // interface cannot be made or deleted itself.
        class EmptyJoint2D final
            : public PhysicJoint2DInterface
        {
        };

        class EmptyJoint2DConstructor final
            : public pyshim::constructor
        {
        public:
            EmptyJoint2DConstructor()
                : pyshim::constructor( 0 )
            {
            }

            void * call( PyObject * _args ) override
            {
                if( this->valid( _args ) == false )
                {
                    return nullptr;
                }
                return static_cast<PhysicJoint2DInterface *>( new EmptyJoint2D() );
            }
        };

        // Each of the four is constructed first without arguments, then with
        // all of them, so that only the full form is in force.
        template<class T, class... A>
        void s_wrapValue( const char * _name )
        {
            pyshim::class_<T> declared( _name );
            (void)declared;
            pyshim::class_core::def_init( pyshim::base_<T>::scope(), new pyshim::constructor_params<T, pyshim::init<A...>>() );
        }
    }
}

namespace pyshim
{
    // A script object of "Joint2D" owns only the empty handles its own
    // constructor made; engine joints reach scripts as holders.
    template<>
    struct class_destroy<Tovik::PhysicJoint2DInterface>
    {
        static void destroy( Tovik::PhysicJoint2DInterface * _impl )
        {
            delete static_cast<Tovik::EmptyJoint2D *>( _impl );
        }
    };
}

namespace Tovik
{
    void ScriptValueClasses::wrapVec2f( const char * _name )
    {
        s_wrapValue<mt::vec2f, float, float>( _name );
    }

    void ScriptValueClasses::wrapVec3f( const char * _name )
    {
        s_wrapValue<mt::vec3f, float, float, float>( _name );
    }

    void ScriptValueClasses::wrapQuatf( const char * _name )
    {
        s_wrapValue<mt::quatf, float, float, float, float>( _name );
    }

    void ScriptValueClasses::wrapColor( const char * _name )
    {
        pyshim::class_<ColourValue> color( _name );
        pyshim::class_core::def_init( color.scope(), new pyshim::constructor_params<ColourValue, pyshim::init<float, float, float, float>>() );
        color.def( "getA", &ColourValue::getA )
            .def( "getR", &ColourValue::getR )
            .def( "getG", &ColourValue::getG )
            .def( "getB", &ColourValue::getB );
    }

    void ScriptValueClasses::wrapJoint2D( const char * _name )
    {
        pyshim::class_<PhysicJoint2DInterface> joint( _name );
        (void)joint;
        pyshim::class_core::def_init( pyshim::base_<PhysicJoint2DInterface>::scope(), new EmptyJoint2DConstructor() );
    }

    void ScriptValueClasses::wrapIdentity( const char * _name )
    {
        pyshim::class_<Identity> identity( _name );
        (void)identity;
    }
}
