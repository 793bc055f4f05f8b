// Node's colours, its timed moves, colour changes, turns and scalings, and
// the script callbacks they end with. Kept apart from Node.cpp for length.

#include "scene/Node.h"

#include "foundation/Holder.h"
#include "script/ScriptEngine.h"

namespace Tovik
{
    const ColourValue & Node::getLocalColor() const
    {
        return m_colorLocal;
    }

    // A running colour change is not stopped by this: its next step in updateTimedChanges_ writes
    // its own colour over the one set here.
    void Node::setLocalColor( const ColourValue & _color )
    {
        applyLocalColor_( _color );
    }

    void Node::setLocalAlpha( float _alpha )
    {
        ColourValue color = m_colorLocal;
        color.setA( _alpha );
        applyLocalColor_( color );
    }

    // Marks the node and its whole subtree stale but multiplies nothing; updateWorldColor_ does
    // that later. Writing m_colorLocal without the marking would leave the children with products
    // of the old colour.
    void Node::applyLocalColor_( const ColourValue & _color )
    {
        m_colorLocal = _color;
        m_invalidateColor = true;
        for( Node * child : m_children )
        {
            child->invalidateColor();
        }
    }

    void Node::invalidateColor()
    {
        m_invalidateColor = true;
        for( Node * child : m_children )
        {
            child->invalidateColor();
        }
    }

    // The world colour is the product, channel by channel, of the local colour and the parent's
    // world colour: local alpha 0.5 under a parent of 0.5 gives 0.25. A node without a parent
    // takes its local colour as it is.
    const ColourValue & Node::updateWorldColor_()
    {
        m_colorWorld = m_colorLocal;
        if( m_parent != nullptr )
        {
            const ColourValue & parent = m_parent->getWorldColor();
            m_colorWorld = ColourValue(
                m_colorLocal.getR() * parent.getR(),
                m_colorLocal.getG() * parent.getG(),
                m_colorLocal.getB() * parent.getB(),
                m_colorLocal.getA() * parent.getA() );
        }
        m_invalidateColor = false;
        return m_colorWorld;
    }

    void Node::moveTo( float _time, const mt::vec2f & _point )
    {
        // A move that replaces another raises nothing, and its callback goes.
        dropCallback_( m_moveCallback );
        m_moveChange.reset( getLocalPosition(), _point );
        // True means the move is now running and updateTimedChanges_ will carry it on. Otherwise
        // the node is put on the point at once and the end event is raised inside this call.
        if( m_moveChange.beginTimedWithDistance( _time ) == true )
        {
            return;
        }
        setLocalPosition( _point );
        raiseNodeEvent_( EVENT_MOVE_END );
    }

    void Node::moveToCb( float _time, const mt::vec2f & _point, PyObject * _callback )
    {
        // "onMoveEnd" may destroy the node.
        DeathWatch watch( this );
        moveTo( _time, _point );
        if( watch.dead() == true )
        {
            return;
        }
        // While the move runs, the callback waits in the slot for updateTimedChanges_. Otherwise
        // the move ended inside moveTo, and the callback is called below without being stored.
        if( m_moveChange.running == true )
        {
            keepCallback_( m_moveCallback, _callback );
            return;
        }
        callCallback_( _callback, false );
    }

    // The node stays where the last update put it, and the move's callback is released uncalled.
    // The event comes last, since its script may destroy the node.
    void Node::moveToStop()
    {
        m_moveChange.stop();
        dropCallback_( m_moveCallback );
        raiseNodeEvent_( EVENT_MOVE_STOP );
    }

    void Node::moveToStopCb( PyObject * _callback )
    {
        DeathWatch watch( this );
        moveToStop();
        if( watch.dead() == true )
        {
            return;
        }
        callCallback_( _callback, false );
    }

    void Node::localColorTo( float _time, const ColourValue & _color )
    {
        localColorToCb( _time, _color, nullptr, nullptr );
    }

    // Starts a colour change, first closing one that is running: its end callback is dropped, the
    // stop event raised, then _stopCallback called. _stopCallback belongs to this call, not to the
    // interrupted change, and is not used when nothing was running.
    void Node::localColorToCb( float _time, const ColourValue & _color, PyObject * _stopCallback, PyObject * _endCallback )
    {
        // Every event and callback may destroy the node.
        DeathWatch watch( this );
        if( m_colorChange.running == true )
        {
            // The interrupted change's end callback will never be due.
            dropCallback_( m_colorEndCallback );
            m_colorChange.stop();
            raiseNodeEvent_( EVENT_COLOR_STOP );
            if( watch.dead() == true )
            {
                return;
            }
            callCallback_( _stopCallback, false );
            if( watch.dead() == true )
            {
                return;
            }
        }
        else
        {
            dropCallback_( m_colorEndCallback );
        }

        // No distance test: a change towards the current colour still takes
        // its whole time.
        m_colorChange.reset( m_colorLocal, _color );
        // The start colour was read after the scripts above had run, so it is the colour reached
        // so far: a fade from alpha 1 to 0 cut half way goes on from 0.5.
        if( m_colorChange.beginTimed( _time ) == true )
        {
            keepCallback_( m_colorEndCallback, _endCallback );
            return;
        }
        applyLocalColor_( _color );
        raiseNodeEvent_( EVENT_COLOR_END );
        if( watch.dead() == true )
        {
            return;
        }
        callCallback_( _endCallback, false );
    }

    // Red, green and blue of the target are those of this moment, so a colour change under way is
    // replaced and leaves them where it had brought them.
    void Node::localAlphaTo( float _time, float _alpha )
    {
        ColourValue color = m_colorLocal;
        color.setA( _alpha );
        localColorTo( _time, color );
    }

    void Node::localColorToStop()
    {
        m_colorChange.stop();
        dropCallback_( m_colorEndCallback );
        raiseNodeEvent_( EVENT_COLOR_STOP );
    }

    void Node::localColorToStopCb( PyObject * _callback )
    {
        DeathWatch watch( this );
        localColorToStop();
        if( watch.dead() == true )
        {
            return;
        }
        callCallback_( _callback, false );
    }

    // A callback in the slot, not the running flag, makes updateTimedChanges_ work on the turn. So
    // the result of beginTimedWithDistance can be ignored: a turn that does not start is set to
    // its target, and its callback called, at the next update.
    void Node::angleToCb( float _time, float _angle, PyObject * _callback )
    {
        keepCallback_( m_angleCallback, _callback );
        m_angleChange.reset( getAngle(), _angle );
        m_angleChange.beginTimedWithDistance( _time );
    }

    void Node::scaleToCb( float _time, const mt::vec2f & _scale, PyObject * _callback )
    {
        keepCallback_( m_scaleCallback, _callback );
        m_scaleChange.reset( getScale(), _scale );
        m_scaleChange.beginTimedWithDistance( _time );
    }

    // Advances move, colour, turn and scale in that order by the same _timing. A turn begun by the
    // move's callback is therefore already advanced in this call.
    void Node::updateTimedChanges_( float _timing )
    {
        // Every event and callback may destroy the node.
        DeathWatch watch( this );

        if( m_moveChange.running == true )
        {
            mt::vec2f position;
            bool finished = m_moveChange.advance( _timing, position );
            setLocalPosition( position );
            if( finished == true )
            {
                raiseNodeEvent_( EVENT_MOVE_END );
                if( watch.dead() == true )
                {
                    return;
                }
                fireCallback_( m_moveCallback, false );
                if( watch.dead() == true )
                {
                    return;
                }
            }
        }

        if( m_colorChange.running == true )
        {
            ColourValue color;
            bool finished = m_colorChange.advance( _timing, color );
            applyLocalColor_( color );
            if( finished == true )
            {
                raiseNodeEvent_( EVENT_COLOR_END );
                if( watch.dead() == true )
                {
                    return;
                }
                fireCallback_( m_colorEndCallback, false );
                if( watch.dead() == true )
                {
                    return;
                }
            }
        }

        if( m_angleCallback != nullptr )
        {
            // These two values stand when the turn is not running: the target is taken at once and
            // counts as reached.
            float angle = m_angleChange.target;
            bool finished = true;
            if( m_angleChange.running == true )
            {
                finished = m_angleChange.advance( _timing, angle );
            }
            setRotate( angle );
            if( finished == true )
            {
                fireCallback_( m_angleCallback, true );
                if( watch.dead() == true )
                {
                    return;
                }
            }
        }

        if( m_scaleCallback != nullptr )
        {
            mt::vec2f scale = m_scaleChange.target;
            bool finished = true;
            if( m_scaleChange.running == true )
            {
                finished = m_scaleChange.advance( _timing, scale );
            }
            setScale( scale );
            if( finished == true )
            {
                // The last step, so the watch need not be asked again: nothing of the node is used
                // after it.
                fireCallback_( m_scaleCallback, true );
            }
        }
    }

    // Hands the caller a reference to release: the node's script object, or None when it has none.
    PyObject * Node::takeScriptObject_()
    {
        PyObject * object = getEmbedding();
        if( object == nullptr )
        {
            object = pyshim::ret_none();
        }
        return object;
    }

    void Node::raiseNodeEvent_( EEventName _event )
    {
        if( getEvent( _event ) == nullptr )
        {
            return;
        }
        // The node may be gone after callEvent; the object is held in a local so that its release
        // needs nothing from the node.
        PyObject * object = takeScriptObject_();
        callEvent( _event, "(O)", object );
        pyshim::decref( object );
    }

    // Starts a fade on a colour and a change that the caller passes in. It writes _color directly,
    // so no world colour is marked stale, and it takes no callbacks.
    void Node::fadeOwnColor_( NodeLinearChange<ColourValue> & _change, ColourValue & _color, const ColourValue & _target, float _time )
    {
        // "onColorStop" may destroy the node.
        DeathWatch watch( this );
        if( _change.running == true )
        {
            raiseNodeEvent_( EVENT_COLOR_STOP );
            if( watch.dead() == true )
            {
                return;
            }
        }
        _change.reset( _color, _target );
        if( _change.beginTimed( _time ) == true )
        {
            return;
        }
        _color = _target;
        raiseNodeEvent_( EVENT_COLOR_END );
    }

    // Borrows _callback: the caller holds a reference for the length of the call. Without a
    // callback or a script engine nothing happens. The flag adds a second argument, 1, after the
    // node's object.
    void Node::callCallback_( PyObject * _callback, bool _withFlag )
    {
        ScriptEngine * engine = Holder<ScriptEngine>::get();
        if( _callback == nullptr || engine == nullptr )
        {
            return;
        }
        PyObject * object = takeScriptObject_();
        if( _withFlag == true )
        {
            engine->callFunction( _callback, "(Ob)", object, 1 );
        }
        else
        {
            engine->callFunction( _callback, "(O)", object );
        }
        engine->decref( object );
    }

    void Node::dropCallback_( PyObject *& _slot )
    {
        // The slot is emptied before the release, because decref can run script code that comes
        // back to it.
        PyObject * callback = _slot;
        _slot = nullptr;
        if( callback != nullptr )
        {
            pyshim::decref( callback );
        }
    }

    void Node::keepCallback_( PyObject *& _slot, PyObject * _callback )
    {
        if( _callback != nullptr )
        {
            // Taken before the old one is released: when both are the same callable, the release
            // could otherwise free it.
            pyshim::incref( _callback );
        }
        dropCallback_( _slot );
        _slot = _callback;
    }

    void Node::fireCallback_( PyObject *& _slot, bool _withFlag )
    {
        // The slot's reference moves to a local: the callback may store a new one in the slot, or
        // destroy the node the slot lies in, and the old one is still released once.
        PyObject * callback = _slot;
        _slot = nullptr;
        if( callback == nullptr )
        {
            return;
        }
        callCallback_( callback, _withFlag );
        pyshim::decref( callback );
    }
}
