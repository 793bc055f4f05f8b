#pragma once

#include "scene/Allocator2D.h"
#include "scene/Eventable.h"
#include "scene/Identity.h"
#include "scene/NodeLinearChange.h"
#include "scene/Scriptable.h"

#include "scene/InputHandler.h"
#include "foundation/BoundingBox.h"
#include "foundation/ColourValue.h"
#include "foundation/Resource.h"
#include "foundation/Viewport.h"

#include <iterator>
#include <list>
#include <string>
#include <vector>

class XmlElement;

namespace Tovik
{
    class Layer2D;
    class ResourceImage;
    class Visitor;
    class VisitorRenderLayer2DLoop;
    class VisitorRenderLayer2DPool;
    struct RenderObject;

    // Asks the cache for every line of [_begin, _end). Written out: the
    // loop's own steps would cost as much as its prefetches.
    [[gnu::always_inline]] inline void s_prefetchLines( const void * _begin, const void * _end )
    {
        const char * begin = static_cast<const char *>( _begin );
        const char * end = static_cast<const char *>( _end );
#pragma GCC unroll 8
        for( const char * line = begin; line < end; line += 64 )
        {
            __builtin_prefetch( line );
        }
        __builtin_prefetch( end - 1 );
    }

    // The base of every scene object. A node owns its children, lies in one
    // 2-D layer with its whole subtree, and visits its children in list
    // order, always before itself for activate, deactivate, compile and
    // release. Only an enabled, active node updates (and its subtree); only
    // an enabled, active, unhidden and visible one draws (and its subtree).
    // Kinds override the hooks and extend loader; they keep the order in
    // which the base visits children.
    class Node
        : public Identity
        , public Resource
        , public Scriptable
        , public Eventable
        , public BoundingBox
        , public Allocator2D
        , public InputHandler
    {
        // A 3-D layer draws its nodes without the visibility test of render.
        friend class VisitorRenderLayer3D;

    public:
        Node();
        // Frees the list of children without deleting them (destroy does
        // that) and gives back what the node still holds.
        ~Node() override;

        Node( const Node & ) = delete;
        Node & operator = ( const Node & ) = delete;

    public:
        // Children first (their answers are ignored), then the node itself.
        bool compile() override;
        // Children first, then the node is deactivated and released.
        void release() override;

    protected:
        bool _compile() override;
        void _release() override;

    public:
        // Tests the bounding box against the render camera's viewport and
        // keeps the answer.
        virtual bool checkVisibility();
    protected:
        virtual bool _checkVisibility( const Viewport & _viewport );

    public:
        // This node's world matrix and then every child's.
        void invalidateWorldMatrix() override;
    protected:
        // Also flags this box and the ancestors' boxes stale.
        void _invalidateWorldMatrix() override;

    public:
        virtual void render( unsigned int _debugMask );
    protected:
        // Draws the bounding box outline when the mask has the bit of value 4.
        virtual void _render( unsigned int _debugMask );
        // The looping and accumulating layers draw a node without its
        // children, more than once or into other targets.
        friend class VisitorRenderLayer2DLoop;
        friend class VisitorRenderLayer2DPool;

    public:
        virtual void visit( Visitor * _visitor );
        // Each child in list order, as long as this node lives: a visit may
        // run scripts that add, remove or destroy nodes.
        virtual void visitChildren( Visitor * _visitor );

        // Without a parent the local matrix; otherwise rebuilt from the
        // parent's when stale.
        const mt::mat3f & getWorldMatrix() override;
        const mt::vec2f & getWorldDirection() override;
        virtual mt::vec2f getScreenPosition();

        // Depth first in list order: a child's subtree is searched before
        // the next sibling is compared. Null when no node has the name.
        virtual Node * getChildren( const std::string & _name, bool _recursive ) const;

    protected:
        // After a child was added; layers and scenes adopt it here.
        virtual void _addChildren( Node * _node );
        // After a direct child left the list (removeChildren, which its
        // moving, destroy and deletion go through). The child may be under
        // destruction: only its address may be compared.
        virtual void _removeChildren( Node * _node );
        // Right before the node is handed back to the factory.
        virtual void _destroy();

    public:
        // The drawing kinds apply these to themselves; the base passes them
        // to every child in list order.
        virtual void colorTo( const ColourValue & _color, float _time );
        virtual void setAlpha( float _alpha );
        virtual void alphaTo( float _alpha, float _time );
        virtual void colorToStop();

    protected:
        // Makes the debug outline's render object; true.
        virtual bool _activate();
        // Gives the debug outline back.
        virtual void _deactivate();

    public:
        virtual void hide( bool _value );
        // Milliseconds.
        virtual void update( float _timing );
        // One child element of the node's description at a time, and null
        // when the block ends.
        virtual void loader( XmlElement * _element );

    protected:
        // The script object the wrapper of the node's type makes.
        PyObject * _embedded() override;
        // Registers the listener's "onMoveStop", "onMoveEnd", "onColorEnd"
        // and "onColorStop", in that order.
        virtual void _setListener();
        // Advances the timed changes: move, colour, angle, scale.
        virtual void _update( float _timing );
        // A move, colour change, turn or scaling waits for an update: only
        // then can the update raise an event or call back.
        bool hasTimedChanges_() const;
        // A box of zero size at the world position.
        void _updateBoundingBox( mt::box2f & _box ) override;

    public:
        // Appends (or inserts first) a child, taking it from its former
        // parent; false (and one log line) when it is a child already, or
        // when it would make the tree a cycle. Neither compiles nor
        // activates it.
        bool addChildren( Node * _node );
        bool addChildrenFront( Node * _node );
        // Only for a direct child: it keeps its layer, activation and
        // compiled state.
        void removeChildren( Node * _node );
        bool isChildren( Node * _node, bool _recursive ) const;
        const std::list<Node *> & getChildrenList() const;

        Node * getParent() const;
        // Only the pointer: the lists are kept by addChildren and removeChildren.
        void setParent( Node * _parent );
        Layer2D * getLayer() const;
        // The node and its whole subtree.
        void setLayer( Layer2D * _layer );

    public:
        // Compiles first when needed; a failed compile leaves it inactive.
        // Children are activated first either way. Answers the active flag.
        bool activate();
        void deactivate();
        bool isActivate() const;
        // Release, then compile, then activate again when it was active;
        // false when it is not compiled afterwards, or a hook destroyed it.
        bool recompile();
        // Detaches, deactivates and releases the node, destroys its
        // children, and hands it to the factory, which deletes it.
        void destroy();

        void enable();
        void disable();
        bool isEnable() const;
        // The node and its whole subtree.
        void setUpdatable( bool _updatable );
        bool updatable() const;
        // Enabled and active.
        bool isUpdatable() const;
        // Enabled and active, and so is every ancestor.
        bool getUpdatable() const;
        bool isHide() const;
        // Enabled, active and not hidden.
        bool isRenderable() const;
        bool isVisible() const;

    public:
        const mt::vec2f & getWorldPosition();
        // Flags this box and every ancestor's stale.
        void invalidateBoundingBox();
        // Own box widened by every renderable child's, recomputed when stale.
        const mt::box2f & getBoundingBox();
        void changeVisibility();

    public:
        const ColourValue & getLocalColor() const;
        void setLocalColor( const ColourValue & _color );
        void setLocalAlpha( float _alpha );
        // The node's and its whole subtree's world colours become stale.
        void invalidateColor();
        // Local colour times the parent's world colour, per channel.
        const ColourValue & getWorldColor();

    public:
        // Keeps the object without a reference; the caller keeps it alive.
        void setListener( PyObject * _listener );
        PyObject * getListener() const;

    public:
        // Timed changes; times in milliseconds. A change that runs over
        // time ends at an update with its End event (and its callback); a
        // change that completes at once raises its End event (and calls its
        // callback) before the call returns, except turns and scalings,
        // which always end at the next update. Callbacks are called with
        // the node's script object; those of moves and colour changes that
        // are stopped or replaced are dropped without being called.
        void moveTo( float _time, const mt::vec2f & _point );
        void moveToCb( float _time, const mt::vec2f & _point, PyObject * _callback );
        // The move ends where it is; "onMoveStop" is raised even when none ran.
        void moveToStop();
        void moveToStopCb( PyObject * _callback );

        // A running colour change is interrupted first, with "onColorStop".
        void localColorTo( float _time, const ColourValue & _color );
        void localColorToCb( float _time, const ColourValue & _color, PyObject * _stopCallback, PyObject * _endCallback );
        // Note the order: time first, unlike alphaTo.
        void localAlphaTo( float _time, float _alpha );
        // The change ends where it is; "onColorStop" is raised even when none ran.
        void localColorToStop();
        void localColorToStopCb( PyObject * _callback );

        // Radians, no wrapping: 3 to -3 turns through 0. The callback is
        // called from the next update that reaches the target with the
        // node and 1; an earlier pending one is dropped uncalled.
        void angleToCb( float _time, float _angle, PyObject * _callback );
        void scaleToCb( float _time, const mt::vec2f & _scale, PyObject * _callback );

    protected:
        // Tells code that calls into scripts whether the node was deleted
        // meanwhile (a script may destroy it from any event or callback).
        // Watches nest; the node's destructor marks the innermost, which
        // passes the news on to the outer ones as they unwind.
        class DeathWatch
        {
        public:
            explicit DeathWatch( Node * _node );
            ~DeathWatch();

            bool dead() const;

        private:
            friend class Node;
            Node * m_node;
            bool * m_previous;
            bool m_dead;
        };

        // The node's script object (a new reference), or None when it has none.
        PyObject * takeScriptObject_();
        // Raises the event with "(O)" when it has a handler.
        void raiseNodeEvent_( EEventName _event );
        // Fades a kind's own colour (not the node's local one) towards the
        // target: a running fade is stopped first with "onColorStop"; a time
        // too short sets the colour and raises "onColorEnd" at once. The kind
        // advances the change in its update.
        void fadeOwnColor_( NodeLinearChange<ColourValue> & _change, ColourValue & _color, const ColourValue & _target, float _time );

        // Calls _visit with each child in list order, as long as this node
        // lives; scripts called from _visit may add, remove or destroy any
        // node, this one included. False when this node was destroyed.
        template<class F>
        bool walkChildren_( F _visit );
        // The same, and _ahead( node, step ) is called for each of the next
        // children while they wait their turn: step 2 six children before
        // its visit, 1 four before, 0 two before.
        template<class F, class A>
        bool walkChildren_( F _visit, A _ahead );

        // The render walk's visit of the children: each is asked for what it
        // draws from (_prefetchRender) a few children before it is drawn.
        void visitChildrenToRender_( Visitor * _visitor );

        // Asks the cache for the memory the node's render reads, which lies
        // apart from the node: at step 2 what the node itself points to, at
        // 1 what that points to, at 0 the next level, each step after the
        // one before it arrived. Nothing by default.
        virtual void _prefetchRender( unsigned int _step ) const;

        // Asks the cache for the node's memory while its elder siblings are
        // visited: a walk over many children waits on memory otherwise, as
        // each node lies in lines of its own.
        static void prefetchNode_( const Node * _node );
        // The same for the list's entry that holds the node pointer.
        static void prefetchListEntry_( const Node * const * _entry );

    private:
        // A walk over the children in progress: the child it goes to next.
        // removeChildren moves every walk past the child it takes out, so a
        // walk never steps onto a node that left the list or is gone.
        struct ChildCursor
        {
            std::list<Node *>::iterator next;
            ChildCursor * outer;
        };

        // Where a child's list entry and the child lay at that place of the
        // last walk: the walk asks the cache for them far ahead, where the
        // list itself can be followed only one entry a memory wait. A hint
        // that a change of the list made stale costs a useless prefetch, no
        // more: it is never read through.
        struct ChildHint
        {
            const void * entry;
            const void * node;
        };

        bool insertChildren_( Node * _node, bool _front );
        // Takes a direct child out of the list (moving the walks past it)
        // and tells the kind; false for a stranger. Unlike removeChildren it
        // leaves the child's matrix, colour and the boxes alone.
        bool detachChildren_( Node * _node );
        // This node alone: deactivated, then released.
        void deactivateSelf_();
        void releaseSelf_();
        // The rest of destroy once the subtree was released: each child is
        // detached and destroyed the same way, then the node goes.
        void destroyReleased_();
        void updateTimedChanges_( float _timing );
        void applyLocalColor_( const ColourValue & _color );
        // Recomputes the stale world colour and answers it.
        const ColourValue & updateWorldColor_();
        void createDebugRenderObject_();
        void releaseDebugRenderObject_();

        // Calls the callback with "(O)" or "(Ob)" (the node, 1).
        void callCallback_( PyObject * _callback, bool _withFlag );
        // The callback slot becomes empty before its reference goes.
        static void dropCallback_( PyObject *& _slot );
        static void keepCallback_( PyObject *& _slot, PyObject * _callback );
        // Empties the slot, calls the callback and releases it.
        void fireCallback_( PyObject *& _slot, bool _withFlag );

    protected:
        // The fields the frame's walks read lie first, a line each from
        // the line boundary the class is aligned to: what the update and
        // render test of every node, its links and the watch (one line), the
        // flags of the changes that wait for an update (the next), the
        // world colour and the outline (the one after). prefetchNode_ asks
        // for exactly these lines, and the walk's record of its own cursor
        // fills the bytes before the boundary.
    private:
        // The innermost walk over the children, or null.
        ChildCursor * m_childCursors;
    protected:
        alignas( 64 ) bool m_enabled;
        bool m_active;
        bool m_hidden;
        bool m_updatable;
        bool m_visible;
        bool m_invalidateColor;
        Node * m_parent;
        std::list<Node *> m_children;
    private:
        // The innermost DeathWatch on this node, or null.
        bool * m_deathWatch;
    protected:
        // Owned references; null when none is pending.
        PyObject * m_angleCallback;
        PyObject * m_scaleCallback;

        NodeLinearChange<mt::vec2f> m_moveChange;
        NodeLinearChange<ColourValue> m_colorChange;

        ColourValue m_colorWorld;
        RenderObject * m_debugRenderObject;

        // The rest is read when something changes.
        Layer2D * m_layer;
        PyObject * m_listener;
        PyObject * m_moveCallback;
        PyObject * m_colorEndCallback;
        NodeLinearChange<float> m_angleChange;
        NodeLinearChange<mt::vec2f> m_scaleChange;

        ColourValue m_colorLocal;

        // "WhitePixel", held while the outline exists.
        ResourceImage * m_debugImage;

        // The translation row of the world matrix, for getWorldPosition's
        // reference.
        mt::vec2f m_worldPosition;

    private:
        // One a child, in list order, rewritten by every walk.
        std::vector<ChildHint> m_childHints;
        // Set once destroy began; a later call leaves the work to it.
        bool m_destroying;
    };

    // Forced inline: as a call of its own, the compiler finds it has no
    // effect and drops it, prefetches and all.
    [[gnu::always_inline]] inline void Node::prefetchNode_( const Node * _node )
    {
        // The lines the walks read (the layout above): the table pointer,
        // the box and the placement, the node's own hot fields, and the
        // two lines after the node's size, where the kinds drawn in bulk
        // keep what they read every frame (aligned there, or the compiler
        // starts a kind's fields in the node's tail padding).
        const char * bytes = reinterpret_cast<const char *>( _node );
        __builtin_prefetch( bytes );
        const BoundingBox & box = *_node;
        const Allocator2D & placement = *_node;
        s_prefetchLines( &box, reinterpret_cast<const char *>( &placement ) + sizeof( Allocator2D ) );
        s_prefetchLines( &_node->m_enabled, &_node->m_debugRenderObject + 1 );
        __builtin_prefetch( bytes + sizeof( Node ) );
        __builtin_prefetch( bytes + sizeof( Node ) + 64 );
    }

    // The watches sit on every update and walk: inline, they cost a few
    // stores.
    // The node keeps the address only while the watch lives: the
    // destructor puts the outer one back.
#if defined( __GNUC__ ) && !defined( __clang__ )
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
    inline Node::DeathWatch::DeathWatch( Node * _node )
        : m_node( _node )
        , m_previous( _node->m_deathWatch )
        , m_dead( false )
    {
        _node->m_deathWatch = &m_dead;
    }
#if defined( __GNUC__ ) && !defined( __clang__ )
#pragma GCC diagnostic pop
#endif

    inline Node::DeathWatch::~DeathWatch()
    {
        if( m_dead == true )
        {
            if( m_previous != nullptr )
            {
                *m_previous = true;
            }
            return;
        }
        m_node->m_deathWatch = m_previous;
    }

    inline bool Node::DeathWatch::dead() const
    {
        return m_dead;
    }

    // Inline, as every move of every node comes through both.
    inline void Node::invalidateBoundingBox()
    {
        // A stale ancestor has stale ancestors above it, as far as any box
        // that holds it goes: a box is recomputed only with those of its
        // renderable children, and a child that becomes renderable marks
        // its parent. So the walk ends there, and invalidating a whole
        // subtree (its destruction, say) costs no walk to the root a node.
        this->BoundingBox::invalidateBoundingBox = true;
        for( Node * node = m_parent; node != nullptr && node->BoundingBox::invalidateBoundingBox == false; node = node->m_parent )
        {
            node->BoundingBox::invalidateBoundingBox = true;
        }
    }

    inline void Node::_invalidateWorldMatrix()
    {
        Allocator2D::_invalidateWorldMatrix();
        BoundingBox::invalidateBoundingBox = true;
        if( m_parent != nullptr )
        {
            m_parent->invalidateBoundingBox();
        }
    }

    // Inline: every drawing node asks for it every frame, and it is
    // rarely stale.
    inline const ColourValue & Node::getWorldColor()
    {
        if( m_invalidateColor == false )
        {
            return m_colorWorld;
        }
        return updateWorldColor_();
    }

    inline bool Node::isRenderable() const
    {
        return m_enabled == true && m_active == true && m_hidden == false;
    }

    inline bool Node::hasTimedChanges_() const
    {
        return m_moveChange.running == true || m_colorChange.running == true
            || m_angleCallback != nullptr || m_scaleCallback != nullptr;
    }

    template<class F>
    inline bool Node::walkChildren_( F _visit )
    {
        return walkChildren_( _visit, []( const Node *, unsigned int ) {} );
    }

    inline void Node::prefetchListEntry_( const Node * const * _entry )
    {
        // The entry's links lie just before its value, in the line before
        // when they straddle one.
        const char * bytes = reinterpret_cast<const char *>( _entry );
        __builtin_prefetch( bytes );
        __builtin_prefetch( bytes - 2 * sizeof( void * ) );
    }

    template<class F, class A>
    inline bool Node::walkChildren_( F _visit, A _ahead )
    {
        // Most nodes of a scene are leaves: no visit, nothing to watch.
        if( m_children.empty() == true )
        {
            return true;
        }
        DeathWatch watch( this );
        ChildCursor cursor;
        cursor.outer = m_childCursors;
        m_childCursors = &cursor;
        // The list's entries, the nodes and what the nodes point to each lie
        // apart, and each is found only through the one before: the entry
        // sixteen places ahead and the node twelve ahead are asked for from
        // the last walk's hints, then what the nodes six, four and two ahead
        // point to, each level two steps after the level it reads from. The
        // places ahead are found again from the cursor every step, as a
        // visit may remove any child.
        const std::list<Node *>::iterator end = m_children.end();
        for( size_t n = 0; n != 12 && n < m_childHints.size(); ++n )
        {
            prefetchNode_( static_cast<const Node *>( m_childHints[n].node ) );
        }
        size_t place = 0;
        for( std::list<Node *>::iterator it = m_children.begin(); it != end; it = cursor.next, ++place )
        {
            cursor.next = std::next( it );

            const size_t hinted = m_childHints.size();
            if( place + 16 < hinted )
            {
                prefetchListEntry_( static_cast<const Node * const *>( m_childHints[place + 16].entry ) );
            }
            if( place + 12 < hinted )
            {
                prefetchNode_( static_cast<const Node *>( m_childHints[place + 12].node ) );
            }
            const ChildHint hint = { &*it, *it };
            if( place < hinted )
            {
                m_childHints[place] = hint;
            }
            else
            {
                m_childHints.push_back( hint );
            }

            std::list<Node *>::iterator ahead = cursor.next;
            for( unsigned int places = 1; places != 8 && ahead != end; ++places, ++ahead )
            {
                if( ( places & 1 ) == 0 )
                {
                    _ahead( *ahead, places / 2 - 1 );
                }
            }

            _visit( *it );
            if( watch.dead() == true )
            {
                return false;
            }
        }
        if( place < m_childHints.size() )
        {
            m_childHints.resize( place );
        }
        m_childCursors = cursor.outer;
        return true;
    }
}
