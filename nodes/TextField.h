#pragma once

#include "nodes/LinearTween.h"
#include "nodes/TextLine.h"

#include "scene/Node.h"

#include "foundation/ColourValue.h"
#include "mt/vec2f.h"

#include <list>
#include <string>

namespace Tovik
{
    class ResourceFont;
    struct RenderObject;

    // Shows text in a bitmap font: the text is split into lines at newlines,
    // a line wider than the maximum width is wrapped at blanks, each line is
    // aligned left, centred or right on the node, and every glyph is drawn as
    // a quad, the outline pass (the font's outline image) under the text.
    // The text may come from the text packs by key, with the font and
    // spacing they name. The font and render objects are taken at compile
    // and given back at release; the text, lines and settings survive.
    class TextField
        : public Node
    {
    public:
        TextField();
        ~TextField() override;

        static void * genObject( void * _data );

    public:
        // Stores the text and lays it out; without a font only the warning
        // is logged and the field keeps the text it had.
        void setText( const std::string & _text );
        const std::string & getText() const;
        // The text, font and spacing of the key's text-pack entry; an empty
        // font or a spacing of 0 keeps the field's own.
        void setTextByKey( const std::string & _key );

        // Glyph height in pixels; only stored: the next layout and the next
        // corner computation measure with it.
        void setHeight( float _height );
        float getHeight() const;
        // Pixels between the tops of consecutive lines; only stored.
        void setLineOffset( float _offset );
        float getLineOffset() const;
        // Lines longer than this are wrapped at the next layout.
        void setMaxLen( float _width );
        // Extra pixels after every glyph but a line's last; lays out again.
        void setCharOffset( float _offset );
        float getCharOffset() const;
        // Lays out again.
        void setCenterAlign( bool _centerAlign );
        bool getCenterAlign() const;

        // x: the longest line's length; y: the number of lines times the height.
        const mt::vec2f & getLength() const;

        // Setting does not stop a running fade.
        void setColor( const ColourValue & _color );
        const ColourValue & getColor() const;
        void setOutlineColor( const ColourValue & _color );
        const ColourValue & getOutlineColor() const;

        // A new font name recompiles a compiled field.
        void setResource( const std::string & _name );
        // The outline always comes from the font.
        void setOutlineResource( const std::string & _name );

    public:
        // colorTo fades the text colour only; alphaTo fades text and outline
        // (and the children, through the node's); colorToStop stops both.
        // "onColorEnd" when the text fade ends, "onColorStop" when cut short.
        void colorTo( const ColourValue & _color, float _time ) override;
        // Text and outline, not the children.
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
        void _invalidateWorldMatrix() override;
        void _updateBoundingBox( mt::box2f & _box ) override;
        void _setListener() override;

    private:
        // Lays the text out with the font, or logs the warning without one.
        void layOut_();
        void createFormattedMessage_( const std::string & _text );
        // Where each line's first glyph starts, relative to the node.
        mt::vec2f linePosition_( const TextLine & _line, float _y ) const;
        void renderPass_( const ColourValue & _colour, RenderObject * _object );
        RenderObject * createRenderObject_( const ResourceImage * _image );
        void releaseRenderObjects_();

    private:
        ResourceFont * m_font;
        std::string m_fontName;
        ColourValue m_color;
        ColourValue m_outlineColor;
        LinearTween<ColourValue> m_colorTween;
        LinearTween<ColourValue> m_outlineColorTween;
        float m_height;
        std::string m_text;
        mt::vec2f m_length;
        bool m_centerAlign;
        // Ignored while centred; set only by the description.
        bool m_rightAlign;
        float m_maxWidth;
        float m_charOffset;
        bool m_outline;
        float m_lineOffset;
        std::list<TextLine> m_lines;
        RenderObject * m_renderObject;
        RenderObject * m_outlineRenderObject;
    };
}
