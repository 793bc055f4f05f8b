#include "bindings/ScriptMethod.h"

#include "engine/PhysicEngine2D.h"
#include "foundation/Holder.h"
#include "interfaces/PhysicJoint2DInterface.h"
#include "nodes/RigidBody2D.h"
#include "pyshim/type_cast.h"

#include <map>

namespace Tovik
{
    namespace
    {
        // The handle each joint made here was handed out as. The physics
        // system recycles a destroyed joint's memory for the next one, so a
        // pointer alone cannot tell an old handle from the new joint's: the
        // handle object can, since the one of a live joint is never the old
        // one. Handles are only compared, never used, so no reference is
        // kept; entries of joints gone another way (with a body or the
        // world) are dropped when a joint is made.
        std::map<PhysicJoint2DInterface *, PyObject *> s_jointHandles;

        void s_forgetDeadJoints( PhysicEngine2D * _physics )
        {
            for( auto it = s_jointHandles.begin(); it != s_jointHandles.end(); )
            {
                if( _physics->isJointAlive( it->first ) == true )
                {
                    ++it;
                }
                else
                {
                    it = s_jointHandles.erase( it );
                }
            }
        }

        // The new joint's handle, or None for no joint.
        PyObject * s_handOut( PhysicEngine2D * _physics, PhysicJoint2DInterface * _joint )
        {
            s_forgetDeadJoints( _physics );
            if( _joint == nullptr )
            {
                return nullptr;
            }
            PyObject * handle = pyshim::ptr<PhysicJoint2DInterface *>( _joint );
            s_jointHandles[_joint] = handle;
            return handle;
        }

        PhysicJoint2DInterface * s_jointOf( PyObject * _handle )
        {
            try
            {
                return pyshim::extract<PhysicJoint2DInterface *>( _handle );
            }
            catch( const pyshim::bad_extract & )
            {
            }
            return nullptr;
        }
    }

    PyObject * ScriptMethod::s_createDistanceJoint( RigidBody2D * _body1, RigidBody2D * _body2, const mt::vec2f & _offset1, const mt::vec2f & _offset2, bool _collideBodies )
    {
        PhysicEngine2D * physics = Holder<PhysicEngine2D>::get();
        if( physics == nullptr )
        {
            return nullptr;
        }
        return s_handOut( physics, physics->createDistanceJoint( _body1, _body2, _offset1, _offset2, _collideBodies ) );
    }

    PyObject * ScriptMethod::s_createHingeJoint( RigidBody2D * _body1, RigidBody2D * _body2, const mt::vec2f & _offset, const mt::vec2f & _limits, bool _collideBodies )
    {
        PhysicEngine2D * physics = Holder<PhysicEngine2D>::get();
        if( physics == nullptr )
        {
            return nullptr;
        }
        return s_handOut( physics, physics->createHingeJoint( _body1, _body2, _offset, _limits, _collideBodies ) );
    }

    PyObject * ScriptMethod::s_createMouseJoint( RigidBody2D * _body, int _x, int _y )
    {
        PhysicEngine2D * physics = Holder<PhysicEngine2D>::get();
        if( physics == nullptr )
        {
            return nullptr;
        }
        return s_handOut( physics, physics->createMouseJoint( _body, _x, _y ) );
    }

    void ScriptMethod::s_destroyJoint( PyObject * _joint )
    {
        PhysicEngine2D * physics = Holder<PhysicEngine2D>::get();
        if( physics == nullptr )
        {
            return;
        }

        PhysicJoint2DInterface * joint = s_jointOf( _joint );
        auto it = s_jointHandles.find( joint );
        if( it != s_jointHandles.end() )
        {
            if( it->second != _joint )
            {
                // An earlier joint's handle: that joint is gone.
                joint = nullptr;
            }
            else
            {
                s_jointHandles.erase( it );
            }
        }
        // The engine refuses, with its log line, what it does not know.
        physics->destroyJoint( joint );
    }
}
