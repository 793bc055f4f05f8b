/*
 * Turns one line of text into glyphs and appends their quads to a render object. The constructor
 * decodes the text and measures the length once, while the corners wait until a bounding box or a
 * drawing needs them, since they depend on the field's world matrix. Both callers share one flag:
 * the first after an invalidation computes the corners and the other reuses them. A move of the
 * field therefore reaches the line only through invalidateRenderLine.
 */
#include "nodes/TextLine.h"

#include "nodes/TextField.h"

#include "engine/RenderObject.h"
#include "foundation/LoggerOperator.h"
#include "mt/mat3f.h"
#include "resources/GlyphCode.h"
#include "resources/ResourceFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tovik
{
    namespace
    {
        const unsigned int s_space = 32;
        // The blank's width over height, whatever the font says of it.
        const float s_spaceRatio = 0.5f;
    }

    TextLine::TextLine( TextField & _field, const ResourceFont * _font, const std::string & _text )
        : m_textField( &_field )
        , m_renderLineInvalid( true )
        , m_endX( 0.f )
        , m_length( 0.f )
    {
        bool invalid = false;

        std::size_t position = 0;
        // The loop counts on read moving position forward, for malformed bytes too, or it would
        // not end.
        while( position < _text.size() )
        {
            CharData data;
            const GlyphCode::EReadResult result = GlyphCode::read( _text, position, data.code );
            invalid = invalid || result != GlyphCode::GR_OK;

            if( data.code == s_space )
            {
                // The font is not asked about a blank, yet the blank gets a quad like other
                // glyphs, so it moves the pen and can end the line.
                data.uv = mt::vec4f::zero_v4;
                data.ratio = s_spaceRatio;
            }
            else
            {
                data.uv = _font->getUV( data.code );
                data.ratio = _font->getCharRatio( data.code );
            }

            m_charsData.push_back( data );

            // Each width is cut to whole pixels before adding: at height 25 a blank is 12.5,
            // counted as 12, so three blanks with spacing 2 give 42, and 40 once the last spacing
            // is taken off.
            m_length += std::trunc( m_textField->getHeight() * data.ratio ) + m_textField->getCharOffset();
        }

        // The spacing lies between glyphs, not after the last one.
        m_length -= m_textField->getCharOffset();

        if( invalid == true )
        {
            LoggerOperator( __FILE__, 0 )( "TextField::setText: Invalid Text Encoding (not utf-8)" );
        }
    }

    float TextLine::getLength() const
    {
        return m_length;
    }

    void TextLine::invalidateRenderLine()
    {
        m_renderLineInvalid = true;
    }

    // The pen is the caller's own position, left one spacing beyond the last glyph.
    void TextLine::updateRenderLine_( mt::vec2f & _position )
    {
        const mt::mat3f & m = m_textField->getWorldMatrix();
        const float height = m_textField->getHeight();
        const float y = _position.y;

        for( CharData & data : m_charsData )
        {
            const float x = _position.x;
            // Rounded down to match the constructor's widths, so quads and measured length agree
            // while the field's height and spacing stay the same.
            const float width = std::floor( height * data.ratio );

            data.corners[0] = mt::mul_v2_m3( mt::vec2f( x, y ), m );
            data.corners[1] = mt::mul_v2_m3( mt::vec2f( x + width, y ), m );
            data.corners[2] = mt::mul_v2_m3( mt::vec2f( x + width, y + height ), m );
            data.corners[3] = mt::mul_v2_m3( mt::vec2f( x, y + height ), m );

            _position.x += m_textField->getCharOffset() + width;
        }

        m_endX = _position.x;
        m_renderLineInvalid = false;
    }

    void TextLine::updateBoundingBox( mt::box2f & _box, mt::vec2f & _position )
    {
        if( m_charsData.empty() == true )
        {
            return;
        }

        if( m_renderLineInvalid == true )
        {
            this->updateRenderLine_( _position );
        }

        // Only these two corners count, also when the field is turned.
        const mt::vec2f & topLeft = m_charsData.front().corners[0];
        const mt::vec2f & bottomRight = m_charsData.back().corners[2];

        _box.minimum.x = std::min( _box.minimum.x, topLeft.x );
        _box.minimum.y = std::min( _box.minimum.y, topLeft.y );
        _box.maximum.x = std::max( _box.maximum.x, bottomRight.x );
        _box.maximum.y = std::max( _box.maximum.y, bottomRight.y );
    }

    void TextLine::prepareRenderObject( mt::vec2f & _position, const ColourValue & _colour, RenderObject * _object )
    {
        if( m_renderLineInvalid == true )
        {
            this->updateRenderLine_( _position );
        }

        // The object must already have a pass. One colour holds for the whole pass, so lines
        // sharing the object need the same one.
        RenderPass & pass = _object->passes.front();
        pass.color = _colour;

        for( const CharData & data : m_charsData )
        {
            // 16-bit, as the index buffer holds them.
            const uint16_t n = static_cast<uint16_t>( _object->vertices.size() );
            // Counting from the vertices already there lets several lines share the object: with 8
            // present the triangles are 8, 11, 9 and 9, 11, 10.
            const uint16_t indices[6] = {
                n, static_cast<uint16_t>( n + 3 ), static_cast<uint16_t>( n + 1 ),
                static_cast<uint16_t>( n + 1 ), static_cast<uint16_t>( n + 3 ), static_cast<uint16_t>( n + 2 ) };
            pass.indices.insert( pass.indices.end(), indices, indices + 6 );

            const float uv[4][2] = {
                { data.uv.x, data.uv.y }, { data.uv.z, data.uv.y }, { data.uv.z, data.uv.w }, { data.uv.x, data.uv.w } };

            for( int i = 0; i != 4; ++i )
            {
                _tVertex vertex;
                vertex.pos[0] = data.corners[i].x;
                vertex.pos[1] = data.corners[i].y;
                vertex.uv[0] = uv[i][0];
                vertex.uv[1] = uv[i][1];
                _object->vertices.push_back( vertex );
            }
        }
    }
}
