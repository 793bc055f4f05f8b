/*
 * Keeps redundant state calls away from the render system. Each setter compares the request with
 * what was last recorded and returns when it is known and equal; otherwise it records the new
 * value and passes it on. Whether a value is known is kept apart from the value itself, so forget
 * can force every state to be sent again.
 */
#include "engine/RenderStateCache.h"

#include "interfaces/RenderSystemInterface.h"

namespace Tovik
{
    RenderStateCache::RenderStateCache( RenderSystemInterface * _interface )
        : m_interface( _interface )
        , m_colour( ColourValue::White )
        , m_colourKnown( true )
        , m_blendSrc( BF_ONE )
        , m_blendDst( BF_ZERO )
        , m_blendKnown( false )
    {
    }

    void RenderStateCache::setTextureFactor( const ColourValue & _colour )
    {
        // Colours compare by channel; the packed cache of equal colours may differ.
        if( m_colourKnown == true && m_colour == _colour )
        {
            return;
        }

        m_colour = _colour;
        m_colourKnown = true;

        m_interface->setTextureFactor( m_colour.getAsARGB() );
    }

    // A null image is compared like any other: every stage starts as known and null, so clearing
    // an unused stage sends nothing.
    void RenderStateCache::setTexture( unsigned int _stage, RenderImageInterface * _image )
    {
        Stage & stage = m_stages[_stage];

        if( stage.imageKnown == true && stage.image == _image )
        {
            return;
        }

        stage.image = _image;
        stage.imageKnown = true;

        m_interface->setTexture( _stage, _image );
    }

    void RenderStateCache::setTextureAddressing( unsigned int _stage, ETextureAddressMode _modeU, ETextureAddressMode _modeV )
    {
        Stage & stage = m_stages[_stage];

        if( stage.addressingKnown == true && stage.addressU == _modeU && stage.addressV == _modeV )
        {
            return;
        }

        // Recorded through the same method that outside changes use, so both paths leave the same
        // record.
        this->noteTextureAddressing( _stage, _modeU, _modeV );

        m_interface->setTextureAddressing( _stage, _modeU, _modeV );
    }

    void RenderStateCache::setBlendFactor( EBlendFactor _source, EBlendFactor _destination )
    {
        if( m_blendKnown == true && m_blendSrc == _source && m_blendDst == _destination )
        {
            return;
        }

        m_blendSrc = _source;
        m_blendDst = _destination;
        m_blendKnown = true;

        m_interface->setBlendFactor( _source, _destination );
    }

    // Sends nothing. If clamp is noted for stage 0, a later request for clamp on stage 0 is
    // skipped.
    void RenderStateCache::noteTextureAddressing( unsigned int _stage, ETextureAddressMode _modeU, ETextureAddressMode _modeV )
    {
        Stage & stage = m_stages[_stage];

        stage.addressU = _modeU;
        stage.addressV = _modeV;
        stage.addressingKnown = true;
    }

    // The old values stay; only the flags drop, so even an equal request is sent next time.
    void RenderStateCache::forget()
    {
        m_colourKnown = false;
        m_blendKnown = false;

        for( Stage & stage : m_stages )
        {
            stage.imageKnown = false;
            stage.addressingKnown = false;
        }
    }
}
