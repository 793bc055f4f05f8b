#pragma once

#include "foundation/ColourValue.h"
#include "interfaces/EBlendFactor.h"
#include "interfaces/ETextureAddressMode.h"

namespace Tovik
{
    class RenderImageInterface;
    class RenderSystemInterface;

    // What the render system has last been told of the per-pass draw states,
    // so that the replay sets each one only when it changes. Textures are
    // compared by the render image itself, not by the resource and frame that
    // led to it, so an image recompiled behind the same resource is bound
    // again. A state that is not known (at first, or after forget) is always
    // set by the next pass that uses it.
    class RenderStateCache
    {
    public:
        static constexpr unsigned int STAGES = 8;

    public:
        // The render system is not owned. The device's own starting states
        // are taken as: white texture factor, no textures; blending and the
        // addressing of every stage unknown.
        explicit RenderStateCache( RenderSystemInterface * _interface );

    public:
        void setTextureFactor( const ColourValue & _colour );

        // _stage below STAGES; null disables the stage.
        void setTexture( unsigned int _stage, RenderImageInterface * _image );
        void setTextureAddressing( unsigned int _stage, ETextureAddressMode _modeU, ETextureAddressMode _modeV );
        void setBlendFactor( EBlendFactor _source, EBlendFactor _destination );

        // Records addressing that was set on the render system directly.
        void noteTextureAddressing( unsigned int _stage, ETextureAddressMode _modeU, ETextureAddressMode _modeV );

        // Everything becomes unknown: after a device reset or mode switch.
        void forget();

    private:
        struct Stage
        {
            RenderImageInterface * image = nullptr;
            bool imageKnown = true;
            ETextureAddressMode addressU = TAM_CLAMP;
            ETextureAddressMode addressV = TAM_CLAMP;
            bool addressingKnown = false;
        };

    private:
        RenderSystemInterface * m_interface;

        ColourValue m_colour;
        bool m_colourKnown;

        Stage m_stages[STAGES];

        EBlendFactor m_blendSrc;
        EBlendFactor m_blendDst;
        bool m_blendKnown;
    };
}
