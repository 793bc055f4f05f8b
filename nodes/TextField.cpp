/*
 * Breaks a text into lines and draws them with a font, the outline first and the letters over it,
 * each through a render object of its own. Compile takes the font and makes the two objects;
 * layOut_() then cuts the text at line breaks and wraps it to the maximum width, and the resulting
 * lines serve both the drawing and the bounding box. Each drawing fills the render objects afresh.
 * Layout needs the font, so a text set by key or read by the loader earlier waits for activation.
 */
#include "nodes/TextField.h"

#include "engine/HeldRenderObject.h"

#include "resources/HeldResource.h"

#include "scene/XmlAttributeValue.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/Utils.h"
#include "foundation/XmlElement.h"
#include "mt/box2f.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/TextManager.h"

#include <algorithm>

namespace Tovik
{
    namespace
    {
        ColourValue s_withAlpha( const ColourValue & _color, float _alpha )
        {
            ColourValue color = _color;
            color.setA( _alpha );
            return color;
        }
    }

    // A height and a line offset of 0 stand for not chosen, and _compile() fills them in. The
    // outline is on from the start but is drawn only if the font has an image for it.
    TextField::TextField()
        : m_font( nullptr )
        , m_height( 0.f )
        , m_length( 0.f, 0.f )
        , m_centerAlign( false )
        , m_rightAlign( false )
        , m_maxWidth( 2048.f )
        , m_charOffset( 0.f )
        , m_outline( true )
        , m_lineOffset( 0.f )
        , m_renderObject( nullptr )
        , m_outlineRenderObject( nullptr )
    {
    }

    TextField::~TextField()
    {
        // The render objects go back before the font, because their passes point to the font's
        // images.
        this->releaseRenderObjects_();

        releaseHeldResource( m_font );
    }

    void * TextField::genObject( void * _data )
    {
        (void)_data;
        TextField * field = new TextField();
        field->setType( "TextField" );
        // The void * has to be cast back to Node *, the type it is made from here.
        return static_cast<Node *>( field );
    }

    void TextField::setText( const std::string & _text )
    {
        // Without its font the field keeps the text it had: only the
        // warning is logged (setTextByKey is the way to set a text early).
        if( m_font == nullptr )
        {
            this->layOut_();
            return;
        }

        m_text = _text;
        this->layOut_();
    }

    const std::string & TextField::getText() const
    {
        return m_text;
    }

    void TextField::setTextByKey( const std::string & _key )
    {
        TextManager * textManager = Holder<TextManager>::get();
        // Without a text manager a default entry is used, and its text replaces the old one like
        // that of a found entry.
        const TextManager::TextEntry entry = textManager != nullptr ? textManager->getTextEntry( _key ) : TextManager::TextEntry();

        // An entry that names no font leaves the field's own. Before compile the new name is only
        // stored, and _compile() picks it up.
        if( entry.font.empty() == false && entry.font != m_fontName )
        {
            // The reactivation lays the old text out with the new font. It
            // activates the children as well, whose scripts may destroy
            // this field.
            m_fontName = entry.font;
            if( isCompile() == true )
            {
                DeathWatch watch( this );
                recompile();
                if( watch.dead() == true )
                {
                    return;
                }
            }
        }

        // An offset of 0 counts as none given, so an entry can't set the field's spacing back to
        // 0; setCharOffset() can.
        if( entry.charOffset != 0.f && entry.charOffset != m_charOffset )
        {
            m_charOffset = entry.charOffset;
            this->layOut_();
        }

        // Stored whether or not the field is compiled, unlike in setText(); a field not yet
        // compiled lays it out at activation.
        m_text = entry.text;
        if( isCompile() == true )
        {
            this->layOut_();
        }
    }

    void TextField::setHeight( float _height )
    {
        // Only stored: m_length keeps the old height until the next layout. Setting 0 lets the
        // next compile take the font's size.
        m_height = _height;
    }

    float TextField::getHeight() const
    {
        return m_height;
    }

    void TextField::setLineOffset( float _offset )
    {
        // Needs no new layout, as the lines hold no vertical position of their own; drawing and
        // the bounding box add this offset up line by line.
        m_lineOffset = _offset;
    }

    float TextField::getLineOffset() const
    {
        return m_lineOffset;
    }

    void TextField::setMaxLen( float _width )
    {
        // Only stored: the text is wrapped to the new width at the next layout, for example by
        // setText().
        m_maxWidth = _width;
    }

    void TextField::setCharOffset( float _offset )
    {
        m_charOffset = _offset;
        this->layOut_();
    }

    float TextField::getCharOffset() const
    {
        return m_charOffset;
    }

    void TextField::setCenterAlign( bool _centerAlign )
    {
        m_centerAlign = _centerAlign;
        // linePosition_() applies the alignment at drawing; the layout also marks the bounding box
        // stale, which lines moved sideways need.
        this->layOut_();
    }

    bool TextField::getCenterAlign() const
    {
        return m_centerAlign;
    }

    const mt::vec2f & TextField::getLength() const
    {
        return m_length;
    }

    void TextField::setColor( const ColourValue & _color )
    {
        m_color = _color;
    }

    const ColourValue & TextField::getColor() const
    {
        return m_color;
    }

    void TextField::setOutlineColor( const ColourValue & _color )
    {
        m_outlineColor = _color;
    }

    const ColourValue & TextField::getOutlineColor() const
    {
        return m_outlineColor;
    }

    void TextField::setResource( const std::string & _name )
    {
        // The same name costs no recompile, so the font and the laid out lines stay as they are.
        if( _name == m_fontName )
        {
            return;
        }

        m_fontName = _name;
        if( isCompile() == true )
        {
            // Has to stay the last step: recompiling activates the children too, and their scripts
            // may destroy this field.
            recompile();
        }
    }

    void TextField::setOutlineResource( const std::string & _name )
    {
        (void)_name;
    }

    void TextField::colorTo( const ColourValue & _color, float _time )
    {
        fadeOwnColor_( m_colorTween, m_color, _color, _time );
    }

    void TextField::setAlpha( float _alpha )
    {
        // Letters and outline change together. A fade in progress writes its colour at the next
        // update and replaces the alpha set here.
        m_color.setA( _alpha );
        m_outlineColor.setA( _alpha );
    }

    void TextField::alphaTo( float _alpha, float _time )
    {
        DeathWatch watch( this );
        Node::alphaTo( _alpha, _time );
        if( watch.dead() == true )
        {
            return;
        }

        // Keeps the present red, green and blue and fades alpha alone. The qualified name selects
        // this class's fade even if a derived class overrides colorTo(). It can raise events as
        // well, hence the second check below.
        TextField::colorTo( s_withAlpha( m_color, _alpha ), _time );
        if( watch.dead() == true )
        {
            return;
        }

        // The outline fades alongside, without events of its own.
        const ColourValue outline = s_withAlpha( m_outlineColor, _alpha );
        m_outlineColorTween.reset( m_outlineColor, outline );
        // False means that no run was started, so the outline takes its final colour at once
        // instead of waiting for updates that would never move it.
        if( m_outlineColorTween.beginTimed( _time ) == false )
        {
            m_outlineColor = outline;
        }
    }

    void TextField::colorToStop()
    {
        // Both fades stop where the last update left them. The event follows last, as its handler
        // may destroy the field, and it is raised even if nothing was fading.
        m_colorTween.stop();
        m_outlineColorTween.stop();
        raiseNodeEvent_( EVENT_COLOR_STOP );
    }

    void TextField::loader( XmlElement * _element )
    {
        Node::loader( _element );
        if( _element == nullptr )
        {
            return;
        }

        if( _element->compareTitle( "Font" ) == true )
        {
            readAttributeValue( _element, "Name", m_fontName );
        }
        else if( _element->compareTitle( "Text" ) == true )
        {
            // Stored without a layout, since there may be no font yet; _activate() lays it out.
            readAttributeValue( _element, "Value", m_text );
        }
        else if( _element->compareTitle( "Color" ) == true )
        {
            // The node's loader has put the value into the local colour as
            // well, so the text draws with it twice.
            readAttributeValue( _element, "Value", m_color );
        }
        else if( _element->compareTitle( "Height" ) == true )
        {
            readAttributeValue( _element, "Value", m_height );
        }
        else if( _element->compareTitle( "CenterAlign" ) == true )
        {
            readAttributeValue( _element, "Value", m_centerAlign );
        }
        else if( _element->compareTitle( "RightAlign" ) == true )
        {
            readAttributeValue( _element, "Value", m_rightAlign );
        }
        else if( _element->compareTitle( "OutlineColor" ) == true )
        {
            readAttributeValue( _element, "Value", m_outlineColor );
        }
        else if( _element->compareTitle( "Outline" ) == true )
        {
            readAttributeValue( _element, "Value", m_outline );
        }
        else if( _element->compareTitle( "MaxWidth" ) == true )
        {
            readAttributeValue( _element, "Value", m_maxWidth );
        }
        else if( _element->compareTitle( "CharOffset" ) == true )
        {
            readAttributeValue( _element, "Value", m_charOffset );
        }
        else if( _element->compareTitle( "LineOffset" ) == true )
        {
            readAttributeValue( _element, "Value", m_lineOffset );
        }
    }

    bool TextField::_compile()
    {
        if( Node::_compile() == false )
        {
            return false;
        }

        if( m_fontName.empty() == true )
        {
            LoggerOperator( __FILE__, 0 )( "Error: Font name is empty (TextField %s)", getName().c_str() );
            return false;
        }

        ResourceManager * resources = Holder<ResourceManager>::get();
        // Without a resource manager the font stays null and is reported below like one that was
        // not found.
        m_font = resources != nullptr ? resources->getResourceT<ResourceFont>( m_fontName ) : nullptr;
        if( m_font == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: font \"%s\" can't find resource ", m_fontName.c_str() );
            return false;
        }

        // A font can be found and still not be usable. Its reference goes back here and the
        // pointer is cleared, so the rest of the class sees a field without a font. The manager
        // can't be null at this point, because the font came from it.
        if( m_font->isCompile() == false )
        {
            resources->releaseResource( m_font );
            m_font = nullptr;
            LoggerOperator( __FILE__, 0 )( "Warning: font \"%s\" can't compile resource ", m_fontName.c_str() );
            return false;
        }

        // Only a height of 0 takes the font's: a later font keeps the first one's.
        if( m_height == 0.f )
        {
            m_height = m_font->getInitSize();
        }
        // Comes after the height is settled, because it copies it: with a font size of 24 and
        // nothing chosen, both become 24. Once filled in, the offset no longer follows a later
        // setHeight().
        if( m_lineOffset == 0.f )
        {
            m_lineOffset = m_height;
        }

        m_renderObject = this->createRenderObject_( m_font->getImage() );
        // Made even if the font has no outline image; _render() looks at the image and leaves the
        // outline out.
        m_outlineRenderObject = this->createRenderObject_( m_font->getOutlineImage() );

        return true;
    }

    RenderObject * TextField::createRenderObject_( const ResourceImage * _image )
    {
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine == nullptr )
        {
            // Without a render engine the field still compiles and can lay out its text;
            // renderPass_() skips the null object.
            return nullptr;
        }

        RenderObject * object = renderEngine->createRenderObject();

        RenderPass pass;
        pass.primitiveType = PT_TRIANGLELIST;
        pass.blendSrc = BF_SOURCE_ALPHA;
        pass.blendDst = BF_ONE_MINUS_SOURCE_ALPHA;
        pass.textureStages = 1;
        pass.textureStage[0].image = _image;
        // The single pass that _render() and renderPass_() reach through front(). Its indices and
        // the object's vertices stay empty until the first drawing.
        object->passes.push_back( pass );

        return object;
    }

    void TextField::releaseRenderObjects_()
    {
        releaseHeldRenderObject( m_renderObject );
        releaseHeldRenderObject( m_outlineRenderObject );
    }

    void TextField::_release()
    {
        // The render objects go first, as their passes point to images of the font, which is given
        // back at the end.
        this->releaseRenderObjects_();

        Node::_release();

        releaseHeldResource( m_font );
    }

    bool TextField::_activate()
    {
        if( Node::_activate() == false )
        {
            return false;
        }

        // The first layout of a text stored before the font was there. It runs at each activation,
        // so it also picks up a height or maximum width set since.
        this->layOut_();
        return true;
    }

    void TextField::_deactivate()
    {
        Node::_deactivate();
    }

    void TextField::_update( float _timing )
    {
        // Every event may destroy the node.
        DeathWatch watch( this );
        Node::_update( _timing );
        if( watch.dead() == true )
        {
            return;
        }

        // The outline fades only while the text does.
        if( m_colorTween.running == false )
        {
            return;
        }

        if( m_outlineColorTween.running == true )
        {
            // Moved before the letters, so it still takes the step in which their fade ends, and
            // because the end event below may destroy the field.
            m_outlineColorTween.advance( _timing, m_outlineColor );
        }

        if( m_colorTween.advance( _timing, m_color ) == true )
        {
            raiseNodeEvent_( EVENT_COLOR_END );
        }
    }

    void TextField::_render( unsigned int _debugMask )
    {
        Node::_render( _debugMask );

        const ColourValue & world = getWorldColor();

        // Drawn before the letters so that they cover it. Reading front() relies on the pass that
        // createRenderObject_() adds to each object.
        if( m_outline == true && m_outlineRenderObject != nullptr && m_outlineRenderObject->passes.front().textureStage[0].image != nullptr )
        {
            this->renderPass_( multiplyColours( world, m_outlineColor ), m_outlineRenderObject );
        }

        this->renderPass_( multiplyColours( world, m_color ), m_renderObject );
    }

    void TextField::renderPass_( const ColourValue & _colour, RenderObject * _object )
    {
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( _object == nullptr || renderEngine == nullptr )
        {
            return;
        }

        // The lines below all add to the same object, so the last drawing's letters must go first.
        // The indices refer to these vertices and are emptied together with them.
        _object->vertices.clear();
        _object->passes.front().indices.clear();

        float y = 0.f;
        for( TextLine & line : m_lines )
        {
            mt::vec2f position = this->linePosition_( line, y );
            line.prepareRenderObject( position, _colour, _object );
            // Line tops lie at multiples of the line offset from the node's origin: 0, 24, 48 for
            // an offset of 24.
            y += m_lineOffset;
        }

        renderEngine->renderObject( _object );
    }

    mt::vec2f TextField::linePosition_( const TextLine & _line, float _y ) const
    {
        float x = 0.f;
        if( m_centerAlign == true )
        {
            x = -_line.getLength() * 0.5f;
        }
        else if( m_rightAlign == true )
        {
            x = -_line.getLength();
        }

        return mt::vec2f( x, _y );
    }

    void TextField::_invalidateWorldMatrix()
    {
        Node::_invalidateWorldMatrix();

        // The lines get only local positions from this field, so they must be told when the matrix
        // that places them changes.
        for( TextLine & line : m_lines )
        {
            line.invalidateRenderLine();
        }
    }

    void TextField::_updateBoundingBox( mt::box2f & _box )
    {
        Node::_updateBoundingBox( _box );

        float y = 0.f;
        // The same walk as in renderPass_(): both must place a line alike, or the box would no
        // longer match the drawn text.
        for( TextLine & line : m_lines )
        {
            mt::vec2f position = this->linePosition_( line, y );
            line.updateBoundingBox( _box, position );
            y += m_lineOffset;
        }
    }

    void TextField::_setListener()
    {
        Node::_setListener();
    }

    void TextField::layOut_()
    {
        // Layouts go through this check, so createFormattedMessage_() can count on a font. Without
        // one, the lines and the length of the last layout stay.
        if( m_font == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: TextField without resource \"%s\"", m_fontName.c_str() );
            return;
        }

        this->createFormattedMessage_( m_text );
    }

    void TextField::createFormattedMessage_( const std::string & _text )
    {
        m_lines.clear();

        for( const std::string & piece : Utils::split( _text, "\n", 0 ) )
        {
            TextLine whole( *this, m_font, piece );
            // A piece exactly as wide as the maximum still fits. It keeps its blanks as written,
            // while a wrapped piece is rejoined with single blanks.
            if( whole.getLength() <= m_maxWidth )
            {
                m_lines.push_back( whole );
                continue;
            }

            // Greedy wrap at blanks, measured as drawn; a word wider than
            // the maximum keeps a line of its own.
            const std::vector<std::string> words = Utils::split( piece, " ", 0 );
            if( words.empty() == true )
            {
                // Only blanks: joined with one blank, no word leaves nothing.
                m_lines.push_back( TextLine( *this, m_font, std::string() ) );
                continue;
            }

            // current is the line being built and holds at least one word, so the loop never
            // stores an empty line.
            std::string current = words.front();
            for( std::vector<std::string>::const_iterator word = words.begin() + 1; word != words.end(); ++word )
            {
                const std::string joined = current + " " + *word;
                // The whole candidate is measured. With a maximum of 100, if "one two" is 70 wide
                // and "one two three" is 120, then "one two" becomes a line and "three" starts the
                // next.
                if( TextLine( *this, m_font, joined ).getLength() > m_maxWidth )
                {
                    m_lines.push_back( TextLine( *this, m_font, current ) );
                    current = *word;
                }
                else
                {
                    current = joined;
                }
            }
            // The loop stores a line only when the next word overflows it, so the last one is
            // still waiting here.
            m_lines.push_back( TextLine( *this, m_font, current ) );
        }

        // Starts at 0, so a text that gives no lines has a width of 0.
        float longest = 0.f;
        for( const TextLine & line : m_lines )
        {
            longest = std::max( longest, line.getLength() );
        }
        // The second value counts lines by height, not by line offset: 3 lines of height 20 give
        // 60 even if they are drawn 30 apart.
        m_length = mt::vec2f( longest, static_cast<float>( m_lines.size() ) * m_height );

        // The new lines may be wider, narrower or fewer, so the box is computed again when next
        // asked for.
        invalidateBoundingBox();
    }
}
