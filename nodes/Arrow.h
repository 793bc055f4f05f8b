#pragma once

#include "scene/ArrowInterface.h"
#include "scene/Node.h"

#include "foundation/Resolution.h"
#include "mt/vec2f.h"

namespace Tovik
{
    class HotSpot;

    // The mouse cursor as a node, in screen coordinates. Its look is its
    // child nodes; what it points at is its own hot spot, a single point at
    // the click point, which the mouse picker compares with every other hot
    // spot. The node sits at the click point plus the click offset. The
    // game and the player drive it through ArrowInterface.
    class Arrow
        : public Node
        , public ArrowInterface
    {
    public:
        Arrow();
        ~Arrow() override;

        static void * genObject( void * _data );

    public:
        // Does not move the point of a hot spot made already.
        void setOffsetClick( const mt::vec2f & _offset );
        const mt::vec2f & getOffsetClick() const;

        Node * getArrowNode() override;

        // The area the mouse moves the cursor in.
        void setWindow( const Resolution & _window ) override;

        // Moves by the amount, kept inside the window (edges included).
        void onMouseMove( float _dx, float _dy ) override;
        void onMouseLeave() override;
        // Shows the cursor again unless a script hid it.
        void onMouseEnter() override;

        // Takes the current hot spot out of the children (it is only
        // unlinked) and makes this one the current, activated child. A hot
        // spot the arrow made itself, once taken out, goes with the arrow.
        // A current hot spot that leaves the children otherwise (taken out,
        // moved or destroyed by a script) leaves the arrow without one.
        void addHotSpot( HotSpot * _hotspot );
        HotSpot * getCurrentHotSpot() const override;

    public:
        // From a script: also decides whether entering the window shows it.
        void hide( bool _value ) override;
        // The local position: an arrow lives on the screen.
        mt::vec2f getScreenPosition() override;
        // Reads only the Arrow element, the root of an arrow's file.
        void loader( XmlElement * _element ) override;

    protected:
        // Makes the arrow's hot spot, or gives the one made before its point
        // anew, and activates it.
        bool _compile() override;
        void _release() override;
        bool _activate() override;
        void _update( float _timing ) override;
        void _removeChildren( Node * _node ) override;

    private:
        void loaderArrow_( XmlElement * _element );

    private:
        mt::vec2f m_offsetClick;
        Resolution m_window;
        HotSpot * m_currentHotSpot;
        // The hot spot the arrow made itself, while it is the current one.
        HotSpot * m_ownHotSpot;
        // The one addHotSpot took out of the children: active and
        // registered with the picker, but nothing else holds it.
        HotSpot * m_retiredHotSpot;
        bool m_hiddenByScript;
    };
}
