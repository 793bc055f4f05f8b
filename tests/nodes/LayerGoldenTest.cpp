// The looping and accumulating layers drawn by the Direct3D 8 back-end
// over its software device: a looping layer's copies across the wrap, and
// sprites baked into an accumulating layer's tiles, read back pixel by
// pixel.

#include "nodes/HotSpot.h"
#include "nodes/Sprite.h"

#include "scene/Camera2D.h"
#include "scene/Layer2DAccumulator.h"
#include "scene/Layer2DLoop.h"
#include "scene/MousePickerSystem.h"
#include "scene/Player.h"
#include "scene/Scene.h"

#include "tests/nodes/SoftwareDeviceFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
    using namespace TovikTest;

    // The render targets' clear colour: opaque cyan.
    const Rgb s_cyan = { 0, 255, 255 };
    const Rgb s_yellow = { 255, 255, 0 };

    // One sprite's place on the screen and its texels.
    struct Placed
    {
        int left;
        int top;
        int width;
        int height;
        std::function<Rgb( unsigned int, unsigned int )> texel;
    };

    class LayerGoldenTest
        : public SoftwareDeviceFixture
    {
    protected:
        void SetUp() override
        {
            SoftwareDeviceFixture::SetUp();
            camera.setViewportSize( mt::vec2f( 32.f, 32.f ) );
            look( 0.f );
            Tovik::Holder<Tovik::Player>::set( &player );
            player.setRenderCamera2D( &camera );
            scene.setName( "scene" );
        }

        void TearDown() override
        {
            scene.release();
            while( scene.getChildrenList().empty() == false )
            {
                scene.getChildrenList().front()->destroy();
            }
            player.setRenderCamera2D( nullptr );
            Tovik::Holder<Tovik::Player>::clear();
            SoftwareDeviceFixture::TearDown();
        }

        // The camera's viewport begins at x (and at y 0).
        void look( float _x )
        {
            camera.setLocalPosition( mt::vec2f( _x + 16.f, 16.f ) );
        }

        template<class L>
        L * layer( const std::string & _name, const mt::vec2f & _size )
        {
            L * made = new L();
            made->setName( _name );
            made->setSize( _size );
            made->setParallaxFactor( mt::vec2f( 1.f, 1.f ) );
            scene.addChildren( made );
            return made;
        }

        Tovik::Sprite * sprite( Tovik::Node * _parent, const std::string & _image, const mt::vec2f & _at )
        {
            Tovik::Sprite * made = new Tovik::Sprite();
            made->setImageResource( _image );
            made->setLocalPosition( _at );
            _parent->addChildren( made );
            return made;
        }

        void frame( Tovik::Layer * _layer )
        {
            m_engine->beginScene();
            _layer->render( 0 );
            m_engine->endScene();
        }

        // The background, with each placement over it, the later ones on top.
        static std::function<Rgb( unsigned int, unsigned int )> picture( const Rgb & _background, const std::vector<Placed> & _placed )
        {
            return [_background, _placed]( unsigned int _x, unsigned int _y ) {
                Rgb colour = _background;
                const int x = static_cast<int>( _x );
                const int y = static_cast<int>( _y );
                for( const Placed & p : _placed )
                {
                    if( x >= p.left && x < p.left + p.width && y >= p.top && y < p.top + p.height )
                    {
                        colour = p.texel( static_cast<unsigned int>( x - p.left ), static_cast<unsigned int>( y - p.top ) );
                    }
                }
                return colour;
            };
        }

        static std::function<Rgb( unsigned int, unsigned int )> flat( const Rgb & _colour )
        {
            return [_colour]( unsigned int, unsigned int ) { return _colour; };
        }

        Tovik::Camera2D camera;
        Tovik::Player player;
        Tovik::Scene scene;
    };

    // Each column of the strip its own colour.
    Rgb s_stripTexel( unsigned int _x, unsigned int )
    {
        return Rgb{ 16.f * static_cast<float>( _x ), 255.f - 16.f * static_cast<float>( _x ), 128.f };
    }

    TEST_F( LayerGoldenTest, ALoopingLayerDrawsItsCopiesAcrossTheWrap )
    {
        addImage( "Strip", { paint( "strip", 16, 8, s_stripTexel ) }, false );
        addImage( "Head", { paint( "head", 8, 8, flat( s_red ) ) }, false );

        // A period of 40: the strip crosses its right edge (x 32 to 48), the
        // head lies at its beginning.
        Tovik::Layer2DLoop * loop = layer<Tovik::Layer2DLoop>( "Loop", mt::vec2f( 40.f, 32.f ) );
        sprite( loop, "Strip", mt::vec2f( 32.f, 0.f ) );
        sprite( loop, "Head", mt::vec2f( 0.f, 16.f ) );
        ASSERT_TRUE( loop->activate() );

        struct Case
        {
            float begin;
            float factor;
            // Where the strip and the head show on the screen.
            int strip;
            int head;
        };
        const Case cases[] = {
            // The strip's end through its left-hand copy, the head itself.
            { 0.f, 1.f, -8, 0 },
            // The strip itself, the head through its right-hand copy.
            { 20.f, 1.f, 12, 20 },
            { 100.f, 1.f, 12, 20 },
            { 70.f, 1.f, 2, 10 },
            { -25.f, 1.f, 17, 25 },
            { 100.f, 0.5f, 22, 30 },
        };
        for( const Case & c : cases )
        {
            SCOPED_TRACE( testing::Message() << "begin " << c.begin << ", factor " << c.factor );
            loop->setParallaxFactor( mt::vec2f( c.factor, 1.f ) );
            look( c.begin );
            frame( loop );
            expectFrame( picture( s_black, { { c.strip, 0, 16, 8, s_stripTexel }, { c.head, 16, 8, 8, flat( s_red ) } } ) );
            EXPECT_EQ( camera.getParallax(), mt::vec2f( 1.f, 1.f ) );
            EXPECT_EQ( camera.getOffset(), mt::vec2f( 0.f, 0.f ) );
        }
    }

    TEST_F( LayerGoldenTest, AnAccumulatorKeepsWhatItBakedAndAddsWhatComesLater )
    {
        addImage( "Red", { paint( "red", 8, 8, flat( s_red ) ) }, false );
        addImage( "Blue", { paint( "blue", 16, 8, flat( s_blue ) ) }, false );
        addImage( "Green", { paint( "green", 16, 8, flat( s_green ) ) }, false );
        addImage( "White", { paint( "white", 4, 4, flat( s_white ) ) }, true );
        addImage( "Yellow", { paint( "yellow", 4, 4, flat( s_yellow ) ) }, false );

        // Four tiles of 16. The green bar lies in both upper tiles, its
        // half-transparent child in the first only: blended once, it is
        // half white. The red square and the blue bar cross the seams.
        Tovik::Layer2DAccumulator * baked = layer<Tovik::Layer2DAccumulator>( "Baked", mt::vec2f( 32.f, 32.f ) );
        baked->setGridSize( 16.f );
        Tovik::Sprite * green = sprite( baked, "Green", mt::vec2f( 8.f, 0.f ) );
        sprite( green, "White", mt::vec2f( 2.f, 2.f ) )->setAlpha( 0.5f );
        sprite( baked, "Red", mt::vec2f( 2.f, 12.f ) );
        sprite( baked, "Blue", mt::vec2f( 12.f, 22.f ) );
        ASSERT_TRUE( baked->activate() );
        ASSERT_EQ( baked->getTiles().size(), 4u );

        const std::vector<Placed> first = {
            { 8, 0, 16, 8, flat( s_green ) },
            { 10, 2, 4, 4, flat( Rgb{ 127.5f, 255.f, 127.5f } ) },
            { 2, 12, 8, 8, flat( s_red ) },
            { 12, 22, 16, 8, flat( s_blue ) },
        };
        frame( baked );
        expectFrame( picture( s_cyan, first ) );
        EXPECT_TRUE( baked->getChildrenList().empty() );

        // The next frames draw the tiles alone, as they were.
        baked->update( 16.f );
        for( int i = 0; i != 2; ++i )
        {
            frame( baked );
            expectFrame( picture( s_cyan, first ) );
        }

        // A node added now goes into its tile beside what is there.
        Tovik::Sprite * late = sprite( baked, "Yellow", mt::vec2f( 26.f, 2.f ) );
        ASSERT_TRUE( late->activate() );
        frame( baked );
        std::vector<Placed> later = first;
        later.push_back( { 26, 2, 4, 4, flat( s_yellow ) } );
        expectFrame( picture( s_cyan, later ) );
        baked->update( 16.f );
        frame( baked );
        expectFrame( picture( s_cyan, later ) );
    }

    TEST_F( LayerGoldenTest, AnAccumulatorOfMoreThanTenTilesASideKeepsEachTileApart )
    {
        auto quadrants = []( unsigned int _x, unsigned int _y ) {
            const Rgb colours[4] = { s_red, s_green, s_blue, s_white };
            return colours[( _y / 4 ) * 2 + _x / 4];
        };
        addImage( "Quads", { paint( "quads", 8, 8, quadrants ) }, false );
        addImage( "Blue", { paint( "blue", 16, 8, flat( s_blue ) ) }, false );

        // 16 x 16 tiles of 2: the bar covers column 1, row 12, which would
        // share its name with column 11, row 2 (x 22, y 4), left empty.
        Tovik::Layer2DAccumulator * wide = layer<Tovik::Layer2DAccumulator>( "Wide", mt::vec2f( 32.f, 32.f ) );
        wide->setGridSize( 2.f );
        sprite( wide, "Quads", mt::vec2f( 3.f, 3.f ) );
        sprite( wide, "Blue", mt::vec2f( 0.f, 24.f ) );
        ASSERT_TRUE( wide->activate() );
        ASSERT_EQ( wide->getTiles().size(), 256u );

        const std::vector<Placed> drawn = { { 3, 3, 8, 8, quadrants }, { 0, 24, 16, 8, flat( s_blue ) } };
        frame( wide );
        expectFrame( picture( s_cyan, drawn ) );
        wide->update( 16.f );
        frame( wide );
        expectFrame( picture( s_cyan, drawn ) );
    }

    TEST_F( LayerGoldenTest, AHotSpotAnAccumulatorLetsGoOfLeavesThePicker )
    {
        Tovik::MousePickerSystem picker;
        Tovik::Holder<Tovik::MousePickerSystem>::set( &picker );

        Tovik::Layer2DAccumulator * baked = layer<Tovik::Layer2DAccumulator>( "Baked", mt::vec2f( 32.f, 32.f ) );
        baked->setGridSize( 16.f );
        Tovik::HotSpot * spot = new Tovik::HotSpot();
        for( const mt::vec2f & point : { mt::vec2f( 0.f, 0.f ), mt::vec2f( 8.f, 0.f ), mt::vec2f( 8.f, 8.f ), mt::vec2f( 0.f, 8.f ) } )
        {
            spot->addPoint( point );
        }
        spot->setLocalPosition( mt::vec2f( 4.f, 4.f ) );
        baked->addChildren( spot );
        ASSERT_TRUE( baked->activate() );
        picker.update( nullptr );
        ASSERT_EQ( picker.getTraps().size(), 1u );

        // Let go of, it takes part in nothing; at the layer's next update it
        // is gone, and so is its registration.
        frame( baked );
        EXPECT_FALSE( spot->_pickerActive() );
        baked->update( 16.f );
        picker.update( nullptr );
        EXPECT_TRUE( picker.getTraps().empty() );

        Tovik::Holder<Tovik::MousePickerSystem>::clear();
    }
}
