// Golden images of the 3-D layer: textured meshes seen by a 3-D camera,
// drawn by the Direct3D 8 back-end over its software device. A near
// triangle hides a far one whatever the drawing order, and textures follow
// the perspective; the 2-D drawn after the layer lies over it.

#include "nodes/Camera3D.h"
#include "nodes/RenderMesh.h"
#include "nodes/Sprite.h"
#include "scene/Layer3D.h"

#include "engine/RenderEngine.h"
#include "engine/XmlEngine.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlElementListenerMethod.h"
#include "foundation/Holder.h"
#include "interfaces/RenderImageInterface.h"
#include "resources/ResourceMesh.h"
#include "systems/render_d3d8/DX8RenderSystem.h"
#include "tests/nodes/FakeImage.h"
#include "tests/support/EngineServices.h"
#include "tests/support/FakeFileSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
    const unsigned int s_size = 32;

    // A mesh of the test's own vertices and indices.
    class TestMesh
        : public Tovik::ResourceMesh
    {
    public:
        TestMesh( const std::string & _name, std::vector<Tovik::_tVertex> _vertices, std::vector<uint16_t> _indices )
            : Tovik::ResourceMesh( ResourceFactoryParam{ _name, "", "", "" } )
            , m_vertices( std::move( _vertices ) )
            , m_indices( std::move( _indices ) )
        {
        }

        const std::vector<Tovik::_tVertex> & getVertexData() override { return m_vertices; }
        const std::vector<uint16_t> & getIndexData() override { return m_indices; }

    private:
        std::vector<Tovik::_tVertex> m_vertices;
        std::vector<uint16_t> m_indices;
    };

    Tovik::_tVertex s_vertex( float _x, float _y, float _z, float _u, float _v )
    {
        Tovik::_tVertex v;
        v.pos[0] = _x;
        v.pos[1] = _y;
        v.pos[2] = _z;
        v.uv[0] = _u;
        v.uv[1] = _v;
        return v;
    }

    // A quad of the corners top left, top right, bottom right, bottom left,
    // with u across and v down; drawn facing a camera that looks along +z.
    TestMesh * s_quad( const std::string & _name, const Tovik::_tVertex ( &_corners )[4] )
    {
        return new TestMesh( _name, { _corners[0], _corners[1], _corners[2], _corners[3] }, { 0, 1, 3, 1, 2, 3 } );
    }

    class SoftwareDeviceMeshTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            d3d8::resetAdapterConfig();
            ASSERT_TRUE( initInterfaceSystem( &m_system ) );
            m_services.reset( new TovikTest::EngineServices( &m_files, m_system ) );
            m_engine = m_services->renderEngine.get();
            ASSERT_TRUE( m_engine->initialize() );
            m_engine->setContentResolution( Tovik::Resolution( s_size, s_size ) );
            ASSERT_TRUE( m_engine->createRenderWindow( Tovik::Resolution( s_size, s_size ), 32, false, nullptr, 0, 0 ) );
            m_layer = static_cast<Tovik::Layer3D *>( Tovik::Layer3D::genObject( nullptr ) );

            // The camera 10 in front of the origin, looking at it, square.
            m_camera = new Tovik::Camera3D();
            m_camera->setLocalPosition3D( mt::vec3f( 0.f, 0.f, -10.f ) );
            m_camera->setAspect( 1.f );
            m_camera->setNear( 1.f );
            m_camera->setFar( 100.f );
            m_layer->addChildren( m_camera );
        }

        void TearDown() override
        {
            for( Tovik::Node * node : m_other )
            {
                node->destroy();
            }
            m_layer->destroy();
            m_services->resources.reset();
            Tovik::Holder<Tovik::ResourceManager>::clear();
            for( Tovik::RenderImageInterface * image : m_images )
            {
                m_engine->releaseImage( image );
            }
            m_services.reset();
            releaseInterfaceSystem( m_system );
            d3d8::resetAdapterConfig();
        }

        // An opaque image resource of one frame whose texel (x, y) is the
        // colour the function gives (0xRRGGBB).
        void addImage( const std::string & _name, unsigned int _width, unsigned int _height
            , const std::function<uint32_t( unsigned int, unsigned int )> & _colour )
        {
            Tovik::RenderImageInterface * image = m_engine->createImage( _name, static_cast<float>( _width ), static_cast<float>( _height ), Tovik::PF_A8R8G8B8 );
            ASSERT_NE( image, nullptr );
            int pitch = 0;
            unsigned char * bits = image->lock( &pitch, false );
            ASSERT_NE( bits, nullptr );
            for( unsigned int y = 0; y != _height; ++y )
            {
                for( unsigned int x = 0; x != _width; ++x )
                {
                    const uint32_t argb = 0xFF000000u | _colour( x, y );
                    std::memcpy( bits + y * pitch + x * 4, &argb, 4 );
                }
            }
            image->unlock();
            m_images.push_back( image );
            Tovik::ResourceImage::ImageFrame frame;
            frame.size = mt::vec2f( static_cast<float>( _width ), static_cast<float>( _height ) );
            frame.maxSize = frame.size;
            frame.isAlpha = false;
            frame.image = image;
            ASSERT_TRUE( m_services->resources->registerResource( new TovikTest::FakeImage( _name, { frame } ) ) );
        }

        Tovik::RenderMesh * mesh( Tovik::ResourceMesh * _mesh, const std::string & _image )
        {
            EXPECT_TRUE( m_services->resources->registerResource( _mesh ) );
            Tovik::RenderMesh * node = new Tovik::RenderMesh();
            // Through its XML, as scenes give it.
            m_meshXml.push_back( "<Resource Name=\"" + _mesh->getName() + "\"/><ImageMap Name=\"" + _image + "\"/>" );
            m_layer->addChildren( node );
            Tovik::XmlEngine * xml = m_services->xmlEngine.get();
            EXPECT_TRUE( xml->parseXmlString( "<Root>" + m_meshXml.back() + "</Root>", makeLoader_( node ) ) );
            return node;
        }

        // One frame: the layer, then whatever 2-D nodes the test added.
        void drawFrame()
        {
            ASSERT_TRUE( m_layer->activate() );
            m_engine->beginScene();
            m_layer->render( 0 );
            // As a 2-D layer does, with a camera at the origin.
            m_engine->beginLayer2D();
            m_engine->setViewMatrix( mt::mat4f::identity() );
            for( Tovik::Node * node : m_other )
            {
                node->render( 0 );
            }
            m_engine->endLayer2D();
            m_engine->endScene();
        }

        uint32_t pixel( unsigned int _x, unsigned int _y ) const
        {
            return static_cast<Tovik::DX8RenderSystem *>( m_system )->getDevice()->backBuffer()->pixel( _x, _y ) & 0xFFFFFFu;
        }

        // Where a world point lands on the target, in pixels: through the
        // camera's view and projection, the divide and the viewport.
        mt::vec2f project( const mt::vec3f & _point )
        {
            const mt::mat4f m = m_camera->getViewMatrix() * m_camera->getProjectionMatrix();
            const mt::vec4f clip = mt::vec4f( _point.x, _point.y, _point.z, 1.f ) * m;
            return mt::vec2f( ( clip.x / clip.w + 1.f ) * 0.5f * s_size, ( 1.f - clip.y / clip.w ) * 0.5f * s_size );
        }

        TovikTest::FakeFileSystem m_files;
        Tovik::RenderSystemInterface * m_system = nullptr;
        std::unique_ptr<TovikTest::EngineServices> m_services;
        Tovik::RenderEngine * m_engine = nullptr;
        Tovik::Layer3D * m_layer = nullptr;
        Tovik::Camera3D * m_camera = nullptr;
        std::vector<Tovik::Node *> m_other;
        std::vector<Tovik::RenderImageInterface *> m_images;
        std::vector<std::string> m_meshXml;

    private:
        static XmlElementListener * makeLoader_( Tovik::Node * _node );
    };

    // Hands the elements inside <Root> to the node's loader.
    class RootLoader
        : public XmlElementListener
    {
    public:
        explicit RootLoader( Tovik::Node * _node ) : m_node( _node ) {}

        void parseXML( XmlElement * _element ) override
        {
            if( _element != nullptr && _element->compareTitle( "Root" ) )
            {
                _element->pushListener( makeXmlElementListener( m_node, &Tovik::Node::loader ) );
            }
        }

    private:
        Tovik::Node * m_node;
    };

    XmlElementListener * SoftwareDeviceMeshTest::makeLoader_( Tovik::Node * _node )
    {
        return new RootLoader( _node );
    }

    const uint32_t s_red = 0xFF0000u;
    const uint32_t s_green = 0x00FF00u;
    const uint32_t s_black = 0x000000u;
    const uint32_t s_white = 0xFFFFFFu;

    TEST_F( SoftwareDeviceMeshTest, ANearTriangleHidesAFarOneWhateverTheOrder )
    {
        addImage( "Red", 4, 4, []( unsigned int, unsigned int ) { return s_red; } );
        addImage( "Green", 4, 4, []( unsigned int, unsigned int ) { return s_green; } );
        // The near square first, the far one after it, larger.
        const Tovik::_tVertex nearCorners[4] = { s_vertex( -2.f, 2.f, 0.f, 0.f, 0.f ), s_vertex( 2.f, 2.f, 0.f, 1.f, 0.f )
            , s_vertex( 2.f, -2.f, 0.f, 1.f, 1.f ), s_vertex( -2.f, -2.f, 0.f, 0.f, 1.f ) };
        const Tovik::_tVertex farCorners[4] = { s_vertex( -4.f, 4.f, 5.f, 0.f, 0.f ), s_vertex( 4.f, 4.f, 5.f, 1.f, 0.f )
            , s_vertex( 4.f, -4.f, 5.f, 1.f, 1.f ), s_vertex( -4.f, -4.f, 5.f, 0.f, 1.f ) };
        mesh( s_quad( "Near", nearCorners ), "Green" );
        mesh( s_quad( "Far", farCorners ), "Red" );
        drawFrame();

        const mt::vec2f nearEdge = project( mt::vec3f( 2.f, 2.f, 0.f ) );
        const mt::vec2f farEdge = project( mt::vec3f( 4.f, 4.f, 5.f ) );
        ASSERT_LT( farEdge.x, nearEdge.x );
        for( unsigned int y = 0; y != s_size; ++y )
        {
            for( unsigned int x = 0; x != s_size; ++x )
            {
                // The far square reaches from farEdge to its mirror; the near
                // one from nearEdge; a pixel counts by its centre, and one
                // within half a pixel of an edge is not looked at.
                const float cx = x + 0.5f, cy = y + 0.5f;
                auto inside = []( float _c, float _edge ) { return _c > _edge + 0.5f && _c < s_size - _edge - 0.5f; };
                auto outside = []( float _c, float _edge ) { return _c < _edge - 0.5f || _c > s_size - _edge + 0.5f; };
                if( inside( cx, nearEdge.y ) && inside( cy, nearEdge.y ) )
                {
                    EXPECT_EQ( pixel( x, y ), s_green ) << x << "," << y;
                }
                else if( inside( cx, farEdge.y ) && inside( cy, farEdge.y ) && ( outside( cx, nearEdge.y ) || outside( cy, nearEdge.y ) ) )
                {
                    EXPECT_EQ( pixel( x, y ), s_red ) << x << "," << y;
                }
                else if( outside( cx, farEdge.y ) || outside( cy, farEdge.y ) )
                {
                    EXPECT_EQ( pixel( x, y ), s_black ) << x << "," << y;
                }
            }
        }
    }

    TEST_F( SoftwareDeviceMeshTest, TexturesFollowThePerspectiveAndTwoDimensionalDrawingLiesOver )
    {
        // Left half black, right half white, 16 texels across.
        addImage( "Halves", 16, 1, []( unsigned int _x, unsigned int ) { return _x < 8 ? s_black : s_white; } );
        addImage( "Dot", 2, 2, []( unsigned int, unsigned int ) { return s_red; } );
        // A wall from x -3 at depth 0 to x 3 at depth 10: u = 0.5 lies at
        // x 0, depth 5, which lands on the screen's centre column, not in the
        // middle of the wall's span on the screen.
        const Tovik::_tVertex wall[4] = { s_vertex( -3.f, 2.f, 0.f, 0.f, 0.f ), s_vertex( 3.f, 2.f, 10.f, 1.f, 0.f )
            , s_vertex( 3.f, -2.f, 10.f, 1.f, 1.f ), s_vertex( -3.f, -2.f, 0.f, 0.f, 1.f ) };
        mesh( s_quad( "Wall", wall ), "Halves" );

        // A 2-D sprite over the layer, nearer than nothing: it lies on top.
        Tovik::Sprite * dot = new Tovik::Sprite();
        dot->setImageResource( "Dot" );
        dot->setLocalPosition( mt::vec2f( 20.f, 14.f ) );
        m_other.push_back( dot );
        ASSERT_TRUE( dot->activate() );
        drawFrame();

        const float nearEnd = project( mt::vec3f( -3.f, 0.f, 0.f ) ).x;
        const float farEnd = project( mt::vec3f( 3.f, 0.f, 10.f ) ).x;
        const float middle = project( mt::vec3f( 0.f, 0.f, 5.f ) ).x;
        // The camera mirrors x: the near end is on the right.
        ASSERT_GT( nearEnd, farEnd );
        EXPECT_NEAR( middle, 16.f, 1e-3f );
        // An affine mapping would put the change of halves here.
        ASSERT_GT( ( nearEnd + farEnd ) * 0.5f, 18.5f );

        const unsigned int row = 16;
        // Near half (u below 0.5) black, far half white, two texels of
        // filtering left out round the change.
        for( unsigned int x = 17; x + 0.5f < nearEnd - 1.f; ++x )
        {
            EXPECT_EQ( pixel( x, row ), s_black ) << x;
        }
        for( unsigned int x = static_cast<unsigned int>( farEnd + 1.5f ); x != 15; ++x )
        {
            EXPECT_EQ( pixel( x, row ), s_white ) << x;
        }
        EXPECT_EQ( pixel( 20, 14 ), s_red );
        EXPECT_EQ( pixel( 21, 15 ), s_red );
        EXPECT_EQ( pixel( 2, 16 ), s_black );
    }
}
