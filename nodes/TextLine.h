#pragma once

#include "mt/box2f.h"
#include "mt/vec2f.h"
#include "mt/vec4f.h"

#include <string>
#include <vector>

namespace Tovik
{
    class ColourValue;
    class ResourceFont;
    class TextField;
    struct RenderObject;

    // One glyph of a text line.
    struct CharData
    {
        // The glyph key (GlyphCode).
        unsigned int code;
        // The quad in world space: top-left, top-right, bottom-right, bottom-left.
        mt::vec2f corners[4];
        // Left, top, right, bottom in the font's glyph image.
        mt::vec4f uv;
        // Glyph width over glyph height.
        float ratio;
    };

    // One laid-out line of a text field: its glyphs, their quads in world
    // space and its length in pixels. The glyph height and spacing are the
    // field's, read again whenever they are used. The quads are computed
    // from the position of the first placement after an invalidation and
    // kept; the field passes the same position every time until then.
    class TextLine
    {
    public:
        // The glyphs of the raw UTF-8 text and the line's length; invalid
        // UTF-8 is logged once and its bytes still become keys.
        TextLine( TextField & _field, const ResourceFont * _font, const std::string & _text );

    public:
        // Pixels: the glyphs' whole widths with the spacing between them (an
        // empty line's is minus the spacing).
        float getLength() const;

        // The quads are computed again at the next placement.
        void invalidateRenderLine();

        // Widens the box to the first glyph's top-left and the last glyph's
        // bottom-right corner; nothing for a line without glyphs.
        void updateBoundingBox( mt::box2f & _box, mt::vec2f & _position );

        // Sets the colour of the object's first pass and appends a quad (four
        // vertices, six indices) for every glyph.
        void prepareRenderObject( mt::vec2f & _position, const ColourValue & _colour, RenderObject * _object );

    private:
        void updateRenderLine_( mt::vec2f & _position );

    private:
        TextField * m_textField;
        bool m_renderLineInvalid;
        // Pen x after the last glyph at the last corner computation.
        float m_endX;
        float m_length;
        std::vector<CharData> m_charsData;
    };
}
