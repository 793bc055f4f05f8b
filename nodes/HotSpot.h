#pragma once

#include "scene/GlobalKeyHandler.h"
#include "scene/GlobalMouseHandler.h"
#include "scene/MousePickerTrap.h"
#include "scene/Node.h"

#include "mt/polygon.h"
#include "mt/vec2f.h"

namespace Tovik
{
    class ResourceImage;
    struct RenderObject;

    // An area the mouse can touch: a polygon in the node's own coordinates.
    // While active it is a trap of the mouse picker, which tells it when the
    // cursor's hot spot enters and leaves it and hands it the input of the
    // picked; it turns both into script events of its listener. It can also
    // ask the player for every mouse or key event ("global" events). With
    // the debug mask bit of value 1 it draws its outline.
    class HotSpot
        : public Node
        , public GlobalMouseHandler
        , public GlobalKeyHandler
        , public MousePickerTrap
    {
    public:
        HotSpot();
        // Leaves the picker and the player's handler sets at once: a hot
        // spot destroyed while picked is never called again.
        ~HotSpot() override;

        static void * genObject( void * _data );

    public:
        // The point times the scale, in node coordinates.
        void addPoint( const mt::vec2f & _point );
        void clearPoints();
        const mt::polygon & getPolygon() const;
        // Rescales the stored points from the old scale to the new one.
        void setScale( const mt::vec2f & _scale );

        // Whether the point (screen coordinates in a layer, world ones
        // without) lies inside, by the even-odd rule.
        bool testPoint( const mt::vec2f & _point );

        void enableGlobalMouseEvent( bool _enable );
        void enableGlobalKeyEvent( bool _enable );

    public:
        // Whether this hot spot overlaps the other (the cursor's).
        bool pick( HotSpot * _other ) override;
        bool isPicked() override;
        void onLeave() override;
        void onEnter() override;
        // Enabled and active up to the root, updatable, and the scene does
        // not block input.
        bool _pickerActive() override;

        // Each asks the listener's method and answers its verdict.
        bool handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) override;
        bool handleMouseButtonEvent( unsigned int _button, bool _isDown ) override;
        bool handleMouseMove( float _x, float _y, int _whell ) override;
        bool handleGlobalMouseButtonEvent( unsigned int _button, bool _isDown ) override;
        bool handleGlobalMouseMove( float _x, float _y, int _whell ) override;
        bool handleGlobalKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) override;

        void loader( XmlElement * _element ) override;

    protected:
        bool _compile() override;
        void _release() override;
        bool _activate() override;
        void _deactivate() override;
        void _render( unsigned int _debugMask ) override;
        void _invalidateWorldMatrix() override;
        void _updateBoundingBox( mt::box2f & _box ) override;
        void _setListener() override;

    private:
        // Asks the event with the node's script object and the arguments;
        // the listener's verdict, false without one.
        template<class... A>
        bool askListener_( EEventName _event, const char * _format, A... _args );
        // The outline's vertices from the polygon in world space, and its
        // closed index list.
        void rebuildOutline_();
        void setOutlineColor_( const ColourValue & _color );
        void releaseOutline_();
        void leavePlayer_();

    private:
        mt::polygon m_polygon;
        mt::vec2f m_scale;
        bool m_globalMouseEventEnabled;
        bool m_globalKeyEventEnabled;
        bool m_picked;
        // The debug outline, with "WhitePixel" held while it exists.
        RenderObject * m_outline;
        ResourceImage * m_outlineImage;
        // The node moved since the outline's vertices were placed.
        bool m_outlineStale;
    };
}
