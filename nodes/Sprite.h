#pragma once

#include "nodes/LinearTween.h"

#include "scene/Node.h"

#include "foundation/ColourValue.h"
#include "mt/vec2f.h"
#include "mt/vec4f.h"
#include "interfaces/EBlendFactor.h"

#include <string>

namespace Tovik
{
    class ResourceImage;
    struct RenderObject;

    // Draws one frame of an image resource as a textured quad, in its own
    // colour and blend, optionally centred on the node, mirrored, and
    // cropped from each side by fractions of the frame. The image and the
    // render object are taken at compile and given back at release; the
    // names, crop, colour and flags survive a release.
    class Sprite
        : public Node
    {
    public:
        Sprite();
        ~Sprite() override;

        static void * genObject( void * _data );

    public:
        // Refused with a log line when the image has no such frame; stored
        // for the next compile while there is no image.
        virtual void setImageIndex( unsigned int _index );
        virtual unsigned int getImageIndex() const;
        // Starts again at frame 0; a new name also recompiles the node.
        virtual void setImageResource( const std::string & _name );
        // The frame's maximum size; (0, 0) and a log line without an image.
        virtual mt::vec2f getImageSize();
        virtual bool getCenterAlign() const;
        virtual const std::string & getImageResource() const;
        // True mirrors left to right, false top to bottom; twice undoes it.
        virtual void flip( bool _x );
        // Fractions cut from the left and top, then from the right and
        // bottom of what is left; snapped to whole pixels of the frame.
        virtual void setPercentVisibility( const mt::vec2f & _leftTop, const mt::vec2f & _rightBottom );

    public:
        // 0 and a log line without an image.
        unsigned int getImageCount();
        void setCenterAlign( bool _centerAlign );

        // Changes the crop over the time (milliseconds) and calls the
        // callback with the node and 1 at the update that reaches it, or
        // with 0 when stopped. A pending earlier callback is dropped uncalled.
        void setPercentVisibilityToCb( float _time, const mt::vec2f & _leftTop, const mt::vec2f & _rightBottom, PyObject * _callback );
        void setPercentVisibilityToStop();

        // The sprite's own colour, multiplied into the node's world colour;
        // setting it does not stop a running fade.
        void setColor( const ColourValue & _color );
        const ColourValue & getColor() const;

        // The four corners in world space, recomputed when stale.
        const mt::vec2f * getVertices();
        void invalidateVertices();
        bool isInvalidateVertices() const;

    public:
        // Fades of the sprite's own colour: "onColorEnd" when reached,
        // "onColorStop" when cut short; only alphaTo also reaches the
        // children (through the node's).
        void colorTo( const ColourValue & _color, float _time ) override;
        void setAlpha( float _alpha ) override;
        void alphaTo( float _alpha, float _time ) override;
        void colorToStop() override;

        void loader( XmlElement * _element ) override;

    protected:
        bool _compile() override;
        void _release() override;
        bool _activate() override;
        void _deactivate() override;
        void _update( float _timing ) override;
        void _render( unsigned int _debugMask ) override;
        void _prefetchRender( unsigned int _step ) const override;
        void _invalidateWorldMatrix() override;
        void _updateBoundingBox( mt::box2f & _box ) override;
        void _setListener() override;

    protected:
        // The frame to draw; false, with nothing changed, when the image has
        // no such frame.
        bool selectImage_( unsigned int _index );
        // Gives back what compile took.
        void releaseImage_();

    private:
        void updateSprite_();
        // Empties the slot, calls the callback with the node and the flag,
        // and gives its reference back.
        void finishPercentCallback_( bool _reached );

    private:
        // What the frame reads lies first, in the two lines after the
        // node's part that the walks ask the cache for ahead. Aligned: the
        // compiler would start it in the node's tail padding otherwise.
        alignas( 64 ) RenderObject * m_renderObject;
        // One reference held while a crop change waits for its end.
        PyObject * m_percentCallback;
    protected:
        ResourceImage * m_imageResource;
        unsigned int m_currentImageIndex;
    private:
        bool m_invalidateVertices;
        // The frame the quad was built for exists in the image.
        bool m_frameValid;
        // Pixels.
        mt::vec2f m_size;
        mt::vec2f m_offset;
        mt::vec2f m_vertices[4];
        ColourValue m_color;
        LinearTween<ColourValue> m_colorTween;

    protected:
        std::string m_imageResourceName;

    private:
        bool m_centerAlign;
        bool m_flipX;
        bool m_flipY;
        mt::vec2f m_alignOffset;
        // Left, top, right, bottom.
        mt::vec4f m_percent;
        mt::vec4f m_uv;
        EBlendFactor m_blendSrc;
        EBlendFactor m_blendDst;
        LinearTween<mt::vec4f> m_percentTween;
    };
}
