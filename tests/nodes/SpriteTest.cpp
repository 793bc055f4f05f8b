/*
 * Checks sprites mostly by what reaches the recording render system: the corners and texture edges
 * of the quad, the blend factors, the colour and the texture. An image has to be added under its
 * name before a sprite can compile with it; the fixture then builds an active sprite, draws one
 * frame and compares the four corners. Other tests step colour fades and crop changes with update
 * and read the events and callbacks that Python recorded. The rest follow the reference counts of
 * images and callbacks, and what a sprite does without a usable image or frame.
 */
#include "tests/nodes/NodesTestSupport.h"

#include "nodes/Sprite.h"

#include <functional>

using namespace TovikTest;
using Tovik::Sprite;

namespace
{
    // A position on the screen in pixels. A list of these starts at the quad's own top left and
    // goes on to top right, bottom right and bottom left; a turned sprite keeps that order, so its
    // first corner may lie elsewhere.
    struct Corner
    {
        float x;
        float y;
    };

    class SpriteTest
        : public NodesTest
    {
    protected:
        // A sprite of the image, compiled and active, at the position.
        Sprite * sprite( const std::string & _image, const mt::vec2f & _position = mt::vec2f( 200.f, 100.f ) )
        {
            // Each sprite gets the same name, and tests rely on it: one expects it in the log
            // lines, another finds a child by it.
            Sprite * node = make<Sprite>( "Sprite", "sprite" );
            // The image is named before activation because activation compiles the sprite, and
            // that fails without an image.
            node->setImageResource( _image );
            node->setLocalPosition( _position );
            EXPECT_TRUE( node->activate() );
            return node;
        }

        // The sprite's one draw of a frame.
        RecordingRenderSystem::Draw drawOnce( Sprite * _sprite )
        {
            std::vector<RecordingRenderSystem::Draw> draws = drawFrame( { _sprite } );
            // A wrong count is reported here, and an empty Draw stands in when nothing was drawn,
            // so that the caller goes on to its own checks without reading the front of an empty
            // vector.
            EXPECT_EQ( draws.size(), 1u );
            return draws.empty() ? RecordingRenderSystem::Draw() : draws.front();
        }

        // The texture edges come as left, top, right, bottom in x, y, z, w. A mirrored sprite is
        // expected by swapping two of them, for example 1 and 0 in x and z, while the corner
        // positions keep their order.
        void expectCorners( Sprite * _sprite, const std::vector<Corner> & _corners, const mt::vec4f & _uv, const std::string & _what )
        {
            std::vector<DrawnVertex> corners = quadCorners( drawOnce( _sprite ) );
            // Ends only this helper, not the test that called it, but it keeps the loop from
            // reading corners that aren't there.
            ASSERT_EQ( corners.size(), 4u ) << _what;
            const float u[4] = { _uv.x, _uv.z, _uv.z, _uv.x };
            const float v[4] = { _uv.y, _uv.y, _uv.w, _uv.w };
            for( int i = 0; i != 4; ++i )
            {
                EXPECT_FLOAT_EQ( corners[i].x, _corners[i].x ) << _what << " corner " << i;
                EXPECT_FLOAT_EQ( corners[i].y, _corners[i].y ) << _what << " corner " << i;
                EXPECT_FLOAT_EQ( corners[i].u, u[i] ) << _what << " corner " << i;
                EXPECT_FLOAT_EQ( corners[i].v, v[i] ) << _what << " corner " << i;
            }
        }
    };

    TEST_F( SpriteTest, TheQuadFollowsTheFrameAlignmentCropAndFlips )
    {
        // The change is applied to a sprite that is already compiled, so each case also shows that
        // the corners are worked out again afterwards. A frame lists its full size, the size of
        // the part drawn, the offset of that part, its texture edges and whether it has alpha.
        struct Case
        {
            const char * what;
            FrameDesc frame;
            std::function<void( Sprite * )> change;
            std::vector<Corner> corners;
            mt::vec4f uv;
        };
        const mt::vec4f whole( 0.f, 0.f, 1.f, 1.f );
        // Two crops traced. Across: 0.5 of 100 cuts 50 on the left, then 0.5 of the remaining 50
        // cuts 25 on the right, so x runs from 250 to 275 and u from 0.5 to 0.75. Down: 0.25 of 40
        // cuts 10, then 0.5 of the remaining 30 cuts 15, so y runs from 110 to 125. The texture
        // part starts at v 0.5 and is 0.5 high, so v runs from 0.5 + 0.125 = 0.625 to 1 - 0.1875 =
        // 0.8125.
        const Case cases[] = {
            { "plain", FrameDesc::plain( 100.f, 50.f ), []( Sprite * ) {}
                , { { 200, 100 }, { 300, 100 }, { 300, 150 }, { 200, 150 } }, whole },
            { "centred", FrameDesc::plain( 100.f, 50.f ), []( Sprite * _s ) { _s->setCenterAlign( true ); }
                , { { 150, 75 }, { 250, 75 }, { 250, 125 }, { 150, 125 } }, whole },
            // floorf(-50.5 + 0.5) and floorf(-25.5 + 0.5).
            { "centred, odd maximum", { mt::vec2f( 101.f, 51.f ), mt::vec2f( 100.f, 50.f ), mt::vec2f( 0.f, 0.f ), whole, true }
                , []( Sprite * _s ) { _s->setCenterAlign( true ); }
                , { { 150, 75 }, { 250, 75 }, { 250, 125 }, { 150, 125 } }, whole },
            // The right fraction is of what the left one leaves.
            { "cropped left and right", FrameDesc::plain( 100.f, 50.f )
                , []( Sprite * _s ) { _s->setPercentVisibility( mt::vec2f( 0.5f, 0.f ), mt::vec2f( 0.5f, 0.f ) ); }
                , { { 250, 100 }, { 275, 100 }, { 275, 150 }, { 250, 150 } }, mt::vec4f( 0.5f, 0.f, 0.75f, 1.f ) },
            { "cropped top and bottom of a texture part", { mt::vec2f( 40.f, 40.f ), mt::vec2f( 40.f, 40.f ), mt::vec2f( 0.f, 0.f ), mt::vec4f( 0.f, 0.5f, 0.5f, 1.f ), true }
                , []( Sprite * _s ) { _s->setPercentVisibility( mt::vec2f( 0.f, 0.25f ), mt::vec2f( 0.f, 0.5f ) ); }
                , { { 200, 110 }, { 240, 110 }, { 240, 125 }, { 200, 125 } }, mt::vec4f( 0.f, 0.625f, 0.5f, 0.8125f ) },
            // 0.333 of 10 pixels snaps to 3.
            { "snapped crop", FrameDesc::plain( 10.f, 10.f )
                , []( Sprite * _s ) { _s->setPercentVisibility( mt::vec2f( 0.333f, 0.f ), mt::vec2f( 0.f, 0.f ) ); }
                , { { 203, 100 }, { 210, 100 }, { 210, 110 }, { 203, 110 } }, mt::vec4f( 0.3f, 0.f, 1.f, 1.f ) },
            // 100 - (5 + 80) = 15, texture edges swapped.
            { "flipped across", { mt::vec2f( 100.f, 50.f ), mt::vec2f( 80.f, 50.f ), mt::vec2f( 5.f, 0.f ), whole, true }
                , []( Sprite * _s ) { _s->flip( true ); }
                , { { 215, 100 }, { 295, 100 }, { 295, 150 }, { 215, 150 } }, mt::vec4f( 1.f, 0.f, 0.f, 1.f ) },
            { "flipped across twice", { mt::vec2f( 100.f, 50.f ), mt::vec2f( 80.f, 50.f ), mt::vec2f( 5.f, 0.f ), whole, true }
                , []( Sprite * _s ) { _s->flip( true ); _s->flip( true ); }
                , { { 205, 100 }, { 285, 100 }, { 285, 150 }, { 205, 150 } }, whole },
            // 50 - (4 + 40) = 6.
            { "flipped upside down", { mt::vec2f( 20.f, 50.f ), mt::vec2f( 20.f, 40.f ), mt::vec2f( 0.f, 4.f ), whole, true }
                , []( Sprite * _s ) { _s->flip( false ); }
                , { { 200, 106 }, { 220, 106 }, { 220, 146 }, { 200, 146 } }, mt::vec4f( 0.f, 1.f, 1.f, 0.f ) },
        };
        // Numbers the images, so that each case has a name of its own and can't get the frame of
        // an earlier one.
        int n = 0;
        for( const Case & c : cases )
        {
            const std::string image = "Image" + std::to_string( n++ );
            addImage( image, { c.frame } );
            Sprite * node = sprite( image );
            c.change( node );
            expectCorners( node, c.corners, c.uv, c.what );
            node->destroy();
            forget( node );
        }
    }

    TEST_F( SpriteTest, TheSnappedCropIsWhatIsKept )
    {
        // Snapped against 10 pixels to 0.3, the fraction later cuts 300 of
        // 1000 pixels, not 333.
        addImage( "Sizes", { FrameDesc::plain( 10.f, 10.f ), FrameDesc::plain( 1000.f, 10.f ) } );
        Sprite * node = sprite( "Sizes", mt::vec2f( 0.f, 0.f ) );
        // On the first frame this cuts 3.33 pixels, which become 3, and 3 / 10 is the fraction
        // that the sprite keeps.
        node->setPercentVisibility( mt::vec2f( 0.333f, 0.f ), mt::vec2f( 0.f, 0.f ) );
        // The second frame is 100 times as wide, so the difference between 0.3 and 0.333 grows to
        // 33 pixels and can't be taken for rounding.
        node->setImageIndex( 1 );
        std::vector<DrawnVertex> corners = quadCorners( drawOnce( node ) );
        ASSERT_EQ( corners.size(), 4u );
        EXPECT_FLOAT_EQ( corners[0].x, 300.f );
        EXPECT_FLOAT_EQ( corners[1].x, 1000.f );
    }

    TEST_F( SpriteTest, CornersAndBoxFollowTheWorldMatrix )
    {
        addImage( "Box", { FrameDesc::plain( 100.f, 50.f ) } );
        // The parent has no image and is never activated. Only its position, direction and scale
        // are used, through the child's world matrix.
        Tovik::Node * parent = make<Tovik::Node>( "Sprite", "parent" );
        parent->setLocalPosition( mt::vec2f( 300.f, 200.f ) );
        parent->setLocalDirection( mt::vec2f( 0.f, 1.f ) );
        parent->setScale( mt::vec2f( 2.f, 2.f ) );

        Sprite * node = sprite( "Box", mt::vec2f( 0.f, 0.f ) );
        forget( node );
        ASSERT_TRUE( parent->addChildren( node ) );

        // The local x axis runs down the screen, the local y axis to the left.
        expectCorners( node, { { 300, 200 }, { 300, 400 }, { 200, 400 }, { 200, 200 } }, mt::vec4f( 0.f, 0.f, 1.f, 1.f ), "turned" );
        const mt::box2f & box = node->getBoundingBox();
        // The smallest x and the smallest y come from different edges of the turned quad, so the
        // minimum (200, 200) is not its first corner, which is at (300, 200).
        EXPECT_EQ( box.minimum, mt::vec2f( 200.f, 200.f ) );
        EXPECT_EQ( box.maximum, mt::vec2f( 300.f, 400.f ) );

        // Moving the parent moves the drawn corners.
        parent->setLocalPosition( mt::vec2f( 310.f, 200.f ) );
        expectCorners( node, { { 310, 200 }, { 310, 400 }, { 210, 400 }, { 210, 200 } }, mt::vec4f( 0.f, 0.f, 1.f, 1.f ), "moved" );
        EXPECT_EQ( node->getBoundingBox().minimum, mt::vec2f( 210.f, 200.f ) );
    }

    TEST_F( SpriteTest, AnOpaqueFrameDrawsWithoutBlendingFromThenOn )
    {
        // The last argument says whether the frame has alpha. The first frame of this image is
        // opaque and the second is not, which the case of the lasting change needs.
        addImage( "Mixed", { FrameDesc::plain( 8.f, 8.f, false ), FrameDesc::plain( 8.f, 8.f, true ) } );
        addImage( "Glass", { FrameDesc::plain( 8.f, 8.f, true ) } );

        struct Case
        {
            const char * image;
            const char * xml;
            unsigned int frame;
            Tovik::EBlendFactor src;
            Tovik::EBlendFactor dst;
        };
        // Order matters for the third case: it has to follow the second, whose draw of the opaque
        // frame set one and zero. In the fourth case the factors from the XML stay in force
        // although the frame is opaque.
        const Case cases[] = {
            { "Glass", "", 0, Tovik::BF_SOURCE_ALPHA, Tovik::BF_ONE_MINUS_SOURCE_ALPHA },
            { "Mixed", "", 0, Tovik::BF_ONE, Tovik::BF_ZERO },
            // Sticky: the frame with alpha keeps one and zero.
            { "Mixed", "", 1, Tovik::BF_ONE, Tovik::BF_ZERO },
            { "Mixed", "<BlendSource Value=\"5\"/><BlendDest Value=\"9\"/>", 0, Tovik::BF_ONE_MINUS_SOURCE_COLOUR, Tovik::BF_ONE_MINUS_SOURCE_ALPHA },
            { "Glass", "<BlendSource Value=\"1\"/><BlendDest Value=\"3\"/>", 0, Tovik::BF_ZERO, Tovik::BF_SOURCE_COLOUR },
        };
        Sprite * shared = nullptr;
        for( const Case & c : cases )
        {
            Sprite * node = shared;
            // A sprite is reused only if the case has no XML of its own and wants the image the
            // last sprite has. Of these cases only the third qualifies, and it must: a new sprite
            // showing the frame with alpha would still blend.
            if( node == nullptr || std::string( c.xml ).empty() == false || node->getImageResource() != c.image )
            {
                node = make<Sprite>( "Sprite", "blend" );
                ASSERT_TRUE( load( *node, std::string( "<ImageMap Name=\"" ) + c.image + "\"/>" + c.xml ) );
                ASSERT_TRUE( node->activate() );
            }
            node->setImageIndex( c.frame );
            RecordingRenderSystem::Draw draw = drawOnce( node );
            EXPECT_EQ( draw.blendSrc, c.src ) << c.image << c.xml << c.frame;
            EXPECT_EQ( draw.blendDst, c.dst ) << c.image << c.xml << c.frame;
            // The recording system names a texture by its image and frame, such as Mixed#1, so
            // this shows that the chosen frame was the one drawn.
            EXPECT_EQ( draw.textures[0], render.findImage( std::string( c.image ) + "#" + std::to_string( c.frame ) ) );
            // A sprite with its own blend factors isn't passed on, so they can't leak into a later
            // case.
            shared = std::string( c.xml ).empty() ? node : nullptr;
        }
    }

    TEST_F( SpriteTest, ColorIsReadByBothLoadersAndMultipliedTwice )
    {
        addImage( "Tint", { FrameDesc::plain( 8.f, 8.f ) } );
        Sprite * node = make<Sprite>( "Sprite", "tinted" );
        // The one Color element sets two colours, the node's and the sprite's, and a draw
        // multiplies them. Green and alpha of 0.5 therefore come out as 0.25.
        ASSERT_TRUE( load( *node, "<ImageMap Name=\"Tint\"/><Color Value=\"1;0.5;1;0.5\"/>"
            "<Node Name=\"child\" Type=\"Point\"/>" ) );
        ASSERT_TRUE( node->activate() );

        EXPECT_EQ( node->getColor(), Tovik::ColourValue( 1.f, 0.5f, 1.f, 0.5f ) );
        EXPECT_EQ( node->getLocalColor(), Tovik::ColourValue( 1.f, 0.5f, 1.f, 0.5f ) );
        // 0.25 a channel is 63 of 255.
        EXPECT_EQ( drawOnce( node ).textureFactor, 0x3FFF3FFFu );

        // The children see the node's colour only.
        Tovik::Node * child = node->getChildren( "child", false );
        ASSERT_NE( child, nullptr );
        EXPECT_EQ( child->getWorldColor(), Tovik::ColourValue( 1.f, 0.5f, 1.f, 0.5f ) );

        // The sprite's own colour changes only its own draws.
        node->setColor( Tovik::ColourValue( 1.f, 1.f, 1.f, 1.f ) );
        node->setAlpha( 0.f );
        // The sprite's colour is now white with alpha 0, so only the node's colour is left in the
        // channels: green 0.5 * 255 is cut to 127, which is 7F, and alpha is 0 * 0.5 = 0.
        EXPECT_EQ( drawOnce( node ).textureFactor, 0x00FF7FFFu );
        EXPECT_EQ( child->getWorldColor().getA(), 0.5f );
    }

    TEST_F( SpriteTest, ColourFadesRaiseTheirEvents )
    {
        addImage( "Fade", { FrameDesc::plain( 8.f, 8.f ) } );
        Sprite * node = sprite( "Fade" );
        listen( *node, "s", "onColorEnd=record('end'), onColorStop=record('stop')" );
        const Tovik::ColourValue black( 0.f, 0.f, 0.f, 0.f );
        const Tovik::ColourValue white( 1.f, 1.f, 1.f, 1.f );

        // At once: set, and the end raised before the call returns.
        node->colorTo( black, 0.f );
        EXPECT_EQ( node->getColor(), black );
        EXPECT_EQ( takeEvents(), "[('end', s)]" );

        // To the colour it has: the time alone decides, so it still takes
        // its whole time before it ends.
        node->colorTo( black, 500.f );
        EXPECT_EQ( takeEvents(), "[]" );
        // Two steps of 250 land exactly on 500 ms, which is still an ordinary step. The end needs
        // one more update, here of 1 ms.
        node->update( 250.f );
        node->update( 250.f );
        EXPECT_EQ( node->getColor(), black );
        EXPECT_EQ( takeEvents(), "[]" );
        node->update( 1.f );
        EXPECT_EQ( takeEvents(), "[('end', s)]" );

        // 100 ms in 30 ms steps: 30, 60, 90 %, then the target with its end.
        node->colorTo( white, 100.f );
        const float expected[3] = { 0.3f, 0.6f, 0.9f };
        for( float share : expected )
        {
            node->update( 30.f );
            EXPECT_NEAR( node->getColor().getG(), share, 1e-5f );
            EXPECT_EQ( takeEvents(), "[]" );
        }
        node->update( 30.f );
        EXPECT_EQ( node->getColor(), white );
        EXPECT_EQ( takeEvents(), "[('end', s)]" );

        // A fade over a running one stops it first and starts where it was.
        node->colorTo( black, 100.f );
        node->update( 50.f );
        node->colorTo( white, 100.f );
        EXPECT_EQ( takeEvents(), "[('stop', s)]" );
        node->update( 50.f );
        EXPECT_NEAR( node->getColor().getR(), 0.75f, 1e-5f );

        // setColor does not stop it; the next step overwrites it.
        node->setColor( black );
        node->update( 10.f );
        EXPECT_NEAR( node->getColor().getR(), 0.8f, 1e-5f );

        // colorToStop raises its event also without a fade.
        node->colorToStop();
        node->colorToStop();
        EXPECT_EQ( takeEvents(), "[('stop', s), ('stop', s)]" );
        // The fade had 40 ms left, so a colour that stays at 0.8 after another 100 shows that the
        // stop really ended it.
        node->update( 100.f );
        EXPECT_NEAR( node->getColor().getR(), 0.8f, 1e-5f );
    }

    TEST_F( SpriteTest, AlphaToFadesTheSpriteAndReachesItsChildren )
    {
        addImage( "Fade", { FrameDesc::plain( 8.f, 8.f ) } );
        Sprite * node = sprite( "Fade" );
        Sprite * child = sprite( "Fade" );
        forget( child );
        ASSERT_TRUE( node->addChildren( child ) );

        // Starts a fade on the sprite and one on its child. A single update of the parent advances
        // both, so the child is never updated directly here.
        node->alphaTo( 0.f, 500.f );
        node->update( 250.f );
        EXPECT_NEAR( node->getColor().getA(), 0.5f, 1e-5f );
        EXPECT_NEAR( child->getColor().getA(), 0.5f, 1e-5f );
        // The node's own colour is not faded.
        EXPECT_EQ( node->getLocalColor().getA(), 1.f );

        // colorTo and colorToStop stay with the sprite.
        node->colorTo( Tovik::ColourValue( 0.f, 0.f, 0.f, 1.f ), 0.f );
        node->colorToStop();
        node->update( 250.f );
        EXPECT_EQ( child->getColor().getA(), 0.f );
        EXPECT_EQ( child->getColor().getR(), 1.f );

        // So does setAlpha.
        node->setAlpha( 0.75f );
        EXPECT_EQ( node->getColor().getA(), 0.75f );
        EXPECT_EQ( child->getColor().getA(), 0.f );
    }

    TEST_F( SpriteTest, AChildDestroyedByItsColourEventLeavesTheOthersTheirFade )
    {
        addImage( "Fade", { FrameDesc::plain( 8.f, 8.f ) } );
        // The handler notes its event before it destroys the node, so the record shows that the
        // event arrived although the child is gone when the handler returns.
        exec( "def die(*args):\n"
              "    events.append(('die',) + args)\n"
              "    TovikTestNodes.destroyVictim()\n" );

        struct Case
        {
            const char * what;
            // "onColorEnd" or "onColorStop", whichever the call raises.
            const char * event;
            std::function<void( Tovik::Node * )> call;
        };
        // The qualified calls run the version of the base class, which reaches the children, where
        // the sprite's own colorTo and colorToStop stay with the sprite. With a time of 0 the end
        // events are raised inside the call itself.
        const Case cases[] = {
            { "alphaTo", "onColorEnd", []( Tovik::Node * _n ) { _n->alphaTo( 0.f, 0.f ); } },
            { "colorTo", "onColorEnd", []( Tovik::Node * _n ) { _n->Tovik::Node::colorTo( Tovik::ColourValue( 0.f, 0.f, 0.f, 0.f ), 0.f ); } },
            { "colorToStop", "onColorStop", []( Tovik::Node * _n ) { _n->Tovik::Node::colorToStop(); } },
        };
        for( const Case & c : cases )
        {
            // The first child dies inside its own event, in the middle of
            // the parent's walk over its children.
            Sprite * parent = sprite( "Fade" );
            const char * names[3] = { "a", "b", "c" };
            Sprite * children[3] = {};
            for( int i = 0; i != 3; ++i )
            {
                children[i] = sprite( "Fade" );
                forget( children[i] );
                ASSERT_TRUE( parent->addChildren( children[i] ) );
                // Only the first child gets the handler that destroys; the other two just record.
                // If the walk lost its place when the first one went, an event of b or c would be
                // missing or doubled in the expected list.
                listen( *children[i], names[i], std::string( c.event ) + ( i == 0 ? "=die" : std::string( "=record('" ) + names[i] + "')" ) );
            }
            // Has to be set before the call, because the handler runs inside it. That it is null
            // afterwards shows that the child really was destroyed.
            victim() = children[0];

            c.call( parent );
            EXPECT_EQ( victim(), nullptr ) << c.what;
            EXPECT_EQ( takeEvents(), "[('die', a), ('b', b), ('c', c)]" ) << c.what;
            // All three children have the same name, so a search by name that now finds the second
            // one shows that the first has left the list.
            EXPECT_EQ( parent->getChildren( "sprite", false ), children[1] ) << c.what;

            parent->destroy();
            forget( parent );
        }
    }

    TEST_F( SpriteTest, ACropChangeEndsWithItsCallback )
    {
        addImage( "Crop", { FrameDesc::plain( 100.f, 10.f ) } );
        Sprite * node = sprite( "Crop", mt::vec2f( 0.f, 0.f ) );
        // Registers no event. It gives the sprite its script object s, which the callbacks then
        // receive as their first argument; a sprite without one passes None.
        listen( *node, "s", "" );
        exec( "cb = record('crop')\n" );
        // Draws a frame and returns the left edge. The sprite stands at x = 0 and is 100 wide, so
        // the result is the number of pixels cut off on the left, or -1 if no corners were drawn.
        auto left = [this, node]() {
            std::vector<DrawnVertex> corners = quadCorners( drawOnce( node ) );
            return corners.empty() ? -1.f : corners[0].x;
        };

        // Over 100 ms: half way after 50.
        node->setPercentVisibilityToCb( 100.f, mt::vec2f( 0.5f, 0.f ), mt::vec2f( 0.f, 0.f ), name( "cb" ) );
        node->update( 50.f );
        EXPECT_FLOAT_EQ( left(), 25.f );
        node->update( 50.f );
        EXPECT_FLOAT_EQ( left(), 50.f );
        EXPECT_EQ( takeEvents(), "[]" );
        node->update( 1.f );
        EXPECT_EQ( takeEvents(), "[('crop', s, 1)]" );

        // Time 0: applied and called back at the next update, not during the call.
        node->setPercentVisibilityToCb( 0.f, mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ), name( "cb" ) );
        EXPECT_EQ( takeEvents(), "[]" );
        EXPECT_FLOAT_EQ( left(), 50.f );
        // Even an update of 0 ms is enough to finish a change without a duration. The last
        // argument is 1 for a change that ended by itself and 0 for one that was stopped.
        node->update( 0.f );
        EXPECT_EQ( takeEvents(), "[('crop', s, 1)]" );
        EXPECT_FLOAT_EQ( left(), 0.f );

        // Stopped: called with 0 at once, the crop stays where it was; a
        // second stop does nothing.
        node->setPercentVisibilityToCb( 100.f, mt::vec2f( 0.5f, 0.f ), mt::vec2f( 0.f, 0.f ), name( "cb" ) );
        // Half way again, so 25 pixels are cut. The update of 100 ms further down would bring the
        // crop to 50 if the stop had left the change running.
        node->update( 50.f );
        node->setPercentVisibilityToStop();
        node->setPercentVisibilityToStop();
        EXPECT_EQ( takeEvents(), "[('crop', s, 0)]" );
        node->update( 100.f );
        EXPECT_FLOAT_EQ( left(), 25.f );

        // A pending callback waits through a deactivation.
        node->setPercentVisibilityToCb( 10.f, mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ), name( "cb" ) );
        // The update below passes ten times the duration, but an inactive sprite doesn't advance.
        // After activation a single update both finishes the change and calls back.
        node->deactivate();
        node->update( 100.f );
        EXPECT_EQ( takeEvents(), "[]" );
        node->activate();
        node->update( 100.f );
        EXPECT_EQ( takeEvents(), "[('crop', s, 1)]" );
    }

    TEST_F( SpriteTest, ASecondCropCallbackGivesTheFirstOneBack )
    {
        addImage( "Crop", { FrameDesc::plain( 100.f, 10.f ) } );
        Sprite * node = sprite( "Crop" );
        // A weak reference doesn't keep the function alive, so it tells when the last real holder
        // has let go. No listener is set on this sprite, which is why the callback gets None for
        // the node.
        exec( "import weakref\n"
              "first = record('first')\n"
              "second = record('second')\n"
              "gone = weakref.ref(first)\n" );
        node->setPercentVisibilityToCb( 100.f, mt::vec2f( 0.5f, 0.f ), mt::vec2f( 0.f, 0.f ), name( "first" ) );
        node->setPercentVisibilityToCb( 100.f, mt::vec2f( 0.5f, 0.f ), mt::vec2f( 0.f, 0.f ), name( "second" ) );
        // Removes the script's own name for the function. The weak reference then goes dead only
        // if the sprite has given back its reference as well, so this has to come after the second
        // call.
        exec( "del first\n" );
        EXPECT_EQ( repr( "gone() is None" ), "True" );

        // The replaced one is never called; the second one is.
        node->update( 200.f );
        // The replaced callback isn't told either: there is no entry with 0 for it, as there is
        // after an explicit stop.
        EXPECT_EQ( takeEvents(), "[('second', None, 1)]" );

        // A callback still pending when the node goes is given back too.
        exec( "third = record('third')\n"
              "goneToo = weakref.ref(third)\n" );
        node->setPercentVisibilityToCb( 100.f, mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ), name( "third" ) );
        exec( "del third\n" );
        // The change has not been updated once, so the callback is still held by the sprite and
        // only its destruction can give it back.
        node->destroy();
        forget( node );
        EXPECT_EQ( repr( "goneToo() is None" ), "True" );
    }

    TEST_F( SpriteTest, TheImageResourceByName )
    {
        // The second frame has a full size of 64 by 48 but draws only 10 by 10, so the two sizes
        // can be told apart.
        FakeImage * two = addImage( "Two", { FrameDesc::plain( 30.f, 20.f ), { mt::vec2f( 64.f, 48.f ), mt::vec2f( 10.f, 10.f ), mt::vec2f( 0.f, 0.f ), mt::vec4f( 0.f, 0.f, 1.f, 1.f ), true } } );
        FakeImage * other = addImage( "Other", { FrameDesc::plain( 5.f, 5.f ) } );

        Sprite * node = sprite( "Two" );
        EXPECT_EQ( node->getImageCount(), 2u );
        node->setImageIndex( 1 );
        // The size reported is the full size of the frame, not that of the part drawn.
        EXPECT_EQ( node->getImageSize(), mt::vec2f( 64.f, 48.f ) );
        EXPECT_EQ( two->compiles, 1 );

        // The same name recompiles nothing and goes back to the first
        // frame, which is drawn at once.
        node->setImageResource( "Two" );
        EXPECT_EQ( two->compiles, 1 );
        EXPECT_EQ( node->getImageIndex(), 0u );
        EXPECT_EQ( node->getImageSize(), mt::vec2f( 30.f, 20.f ) );
        std::vector<DrawnVertex> corners = quadCorners( drawOnce( node ) );
        ASSERT_EQ( corners.size(), 4u );
        // The width is that of the first frame. Corners kept from the second one would give 10.
        EXPECT_EQ( corners[2].x - corners[0].x, 30.f );

        // Another name starts at frame 0, gives the old image back and stays active.
        node->setImageResource( "Other" );
        EXPECT_EQ( node->getImageIndex(), 0u );
        // The old image has to lose its reference and the new one gain exactly one; otherwise an
        // image would stay compiled for good or go while it is in use.
        EXPECT_EQ( two->countReference(), 0u );
        EXPECT_EQ( other->countReference(), 1u );
        EXPECT_TRUE( node->isActivate() );
        EXPECT_EQ( drawOnce( node ).textures[0], render.findImage( "Other#0" ) );

        // Release gives the image back; the name stays for the next compile.
        node->release();
        EXPECT_EQ( other->countReference(), 0u );
        EXPECT_EQ( node->getImageResource(), "Other" );
        EXPECT_TRUE( node->activate() );
        EXPECT_EQ( other->countReference(), 1u );
    }

    TEST_F( SpriteTest, ASpriteWithoutAnImageDoesNotCompile )
    {
        // A resource of another kind under the name is given back at once.
        ASSERT_NE( resources->createResourceFromXml( "<Resource Name=\"Steps\" Type=\"ResourceAnimation\"/>" ), nullptr );
        // Taken and given back at once, only to have the pointer. The count is 0 from here on, so
        // any reference a failed sprite kept would show up below.
        Tovik::ResourceReference * steps = resources->getResource( "Steps" );
        resources->releaseResource( steps );

        struct Case
        {
            const char * xml;
            const char * line;
        };
        const Case cases[] = {
            { "", nullptr },
            { "<ImageMap Name=\"Missing\"/>", "Image resource not found \"Missing\"" },
            { "<ImageMap Name=\"Steps\"/>", "Image resource not found \"Steps\"" },
        };
        for( const Case & c : cases )
        {
            // Emptied for each case, so that a line written by an earlier sprite can't satisfy the
            // checks of this one.
            scriptLog().clear();
            Sprite * node = make<Sprite>( "Sprite", "bare" );
            ASSERT_TRUE( load( *node, c.xml ) );
            EXPECT_FALSE( node->activate() ) << c.xml;
            EXPECT_FALSE( node->isCompile() ) << c.xml;
            // A null line stands for a sprite without any image name, which must fail without
            // writing anything. The message after the check is evaluated only on failure, so
            // front() isn't reached while the log is empty.
            if( c.line == nullptr )
            {
                EXPECT_TRUE( scriptLog().written().empty() ) << scriptLog().written().front().text;
            }
            else
            {
                EXPECT_TRUE( logged( c.line ) ) << c.xml;
            }
            EXPECT_EQ( steps->countReference(), 0u );

            // What needs the image logs and answers nothing; drawing draws nothing.
            EXPECT_EQ( node->getImageSize(), mt::vec2f( 0.f, 0.f ) );
            EXPECT_TRUE( logged( "Sprite bare: Can't get image size, because resource is NULL '" ) );
            EXPECT_EQ( node->getImageCount(), 0u );
            EXPECT_TRUE( logged( "Sprite bare: Can't get image count, because resource is NULL '" ) );
            // These three change the frame, the flip and the crop of a sprite that has no image to
            // measure against. They must pass without one and leave nothing to draw.
            node->setImageIndex( 3 );
            node->flip( true );
            node->setPercentVisibility( mt::vec2f( 0.5f, 0.5f ), mt::vec2f( 0.f, 0.f ) );
            EXPECT_TRUE( drawFrame( { node } ).empty() );
        }
    }

    TEST_F( SpriteTest, AFrameIndexPastTheFrameCountIsRefused )
    {
        addImage( "Pair", { FrameDesc::plain( 8.f, 8.f ), FrameDesc::plain( 16.f, 16.f ) } );
        Sprite * node = sprite( "Pair" );
        node->setImageIndex( 1 );
        // With two frames, 2 is the first index that doesn't exist. The other value is too large
        // for a signed 32-bit number; it must be compared and logged as unsigned, or it would turn
        // negative and pass as a small index.
        node->setImageIndex( 2 );
        node->setImageIndex( 4000000000u );
        EXPECT_TRUE( logged( "Sprite sprite: image index 2 is out of range, resource 'Pair' has 2 frames" ) );
        EXPECT_TRUE( logged( "Sprite sprite: image index 4000000000 is out of range, resource 'Pair' has 2 frames" ) );
        // A refused index changes nothing: the sprite goes on showing the frame chosen before.
        EXPECT_EQ( node->getImageIndex(), 1u );
        EXPECT_EQ( drawOnce( node ).textures[0], render.findImage( "Pair#1" ) );

        // From the description: compiled, but nothing is drawn until a frame
        // of the image is chosen.
        Sprite * late = make<Sprite>( "Sprite", "late" );
        // The image isn't compiled yet while the description is read, so the index is reported
        // only once the sprite has activated. Unlike a missing image, it doesn't make the
        // activation fail.
        ASSERT_TRUE( load( *late, "<ImageMap Name=\"Pair\"/><ImageIndex Value=\"7\"/>" ) );
        EXPECT_TRUE( late->activate() );
        EXPECT_TRUE( logged( "Sprite late: image index 7 is out of range, resource 'Pair' has 2 frames" ) );
        EXPECT_TRUE( drawFrame( { late } ).empty() );
        EXPECT_EQ( late->getImageSize(), mt::vec2f( 0.f, 0.f ) );
        // A valid index is all the sprite needs to start drawing; it doesn't have to be compiled
        // again.
        late->setImageIndex( 0 );
        EXPECT_EQ( drawFrame( { late } ).size(), 1u );
    }
}
