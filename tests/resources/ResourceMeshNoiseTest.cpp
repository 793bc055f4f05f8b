/*
 * Checks a 40 by 30 grid mesh whose heights follow a sine and cosine wave over the time added to
 * it. The noise helper declares a mesh and takes its first reference, after which the vertices and
 * indices can be read. The tests then move the wave with addTiming and read single heights back by
 * row and column. Releasing the reference empties both arrays.
 */
#include "tests/resources/ImageResourceFixture.h"

#include "resources/ResourceMeshNoise.h"

#include <cmath>

using Tovik::ResourceMeshNoise;

namespace
{
    class ResourceMeshNoiseTest
        : public TovikTest::ImageResourceFixture
    {
    protected:
        ResourceMeshNoise * noise( const std::string & _name )
        {
            ResourceMeshNoise * mesh = this->declare<ResourceMeshNoise>( "ResourceMeshNoise", _name, "<File Path=\"ignored\"/>" );
            // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
            // value; the test goes on after a failure here.
            EXPECT_EQ( m_manager->getResource( _name ), mesh );
            return mesh;
        }

        static float height( ResourceMeshNoise * _mesh, int _row, int _column )
        {
            // Vertices lie row by row, 40 to a row: row 7, column 11 is index 291.
            return _mesh->getVertexData()[static_cast<std::size_t>( _row * 40 + _column )].pos[2];
        }
    };

    TEST_F( ResourceMeshNoiseTest, AGridOfFortyByThirtyWithItsCornersUvs )
    {
        ResourceMeshNoise * mesh = noise( "Noise" );
        ASSERT_NE( mesh, nullptr );
        ASSERT_EQ( mesh->getVertexData().size(), 1200u );
        // 39 by 29 cells of two triangles each: 1131 * 6 = 6786.
        ASSERT_EQ( mesh->getIndexData().size(), 6786u );
        EXPECT_TRUE( mesh->getFileName().empty() );

        const Tovik::_tVertex & first = mesh->getVertexData().front();
        const Tovik::_tVertex & last = mesh->getVertexData().back();
        EXPECT_EQ( first.uv[0], 1.f );
        EXPECT_EQ( first.uv[1], 0.f );
        EXPECT_EQ( last.uv[0], 0.f );
        EXPECT_EQ( last.uv[1], 1.f );
        EXPECT_EQ( last.pos[0], 39.f );
        EXPECT_EQ( last.pos[1], -29.f );
        EXPECT_EQ( last.pos[2], 0.f );
        EXPECT_EQ( last.n[2], 1.f );

        // The first cell: s, s + 1, s + 40, then s + 1, s + 41, s + 40; the
        // last cell begins at row 28, column 38.
        const std::vector<uint16_t> & indices = mesh->getIndexData();
        EXPECT_EQ( ( std::vector<uint16_t>( indices.begin(), indices.begin() + 6 ) ), ( std::vector<uint16_t>{ 0, 1, 40, 1, 41, 40 } ) );
        // The last cell starts at 28 * 40 + 38 = 1158.
        EXPECT_EQ( ( std::vector<uint16_t>( indices.end() - 6, indices.end() ) ), ( std::vector<uint16_t>{ 1158, 1159, 1198, 1159, 1199, 1198 } ) );

        m_manager->releaseResource( mesh );
        EXPECT_TRUE( mesh->getVertexData().empty() );
        EXPECT_TRUE( mesh->getIndexData().empty() );
    }

    TEST_F( ResourceMeshNoiseTest, HeightsFollowTheTimeAddedUp )
    {
        ResourceMeshNoise * mesh = noise( "Noise" );
        mesh->addTiming( 0.f );
        // At time 0 the first vertex gives sin( 0 ) + cos( 0 ) = 1, scaled by 0.3.
        EXPECT_FLOAT_EQ( height( mesh, 0, 0 ), 0.3f );
        EXPECT_FLOAT_EQ( height( mesh, 29, 39 ), 0.3f * ( std::sin( 29.f ) + std::cos( 39.f ) ) );

        mesh->addTiming( 1000.f );
        mesh->addTiming( 1000.f );
        const float twoSteps = height( mesh, 7, 11 );
        EXPECT_EQ( mesh->getTiming(), 2000.f );
        // The row feeds the sine and the column the cosine, both shifted by the time over 1000: 7
        // + 2 = 9 and 11 + 2 = 13.
        EXPECT_FLOAT_EQ( twoSteps, 0.3f * ( std::sin( 9.f ) + std::cos( 13.f ) ) );
        // x, y, normals and uvs stay.
        EXPECT_EQ( mesh->getVertexData()[7 * 40 + 11].pos[0], 11.f );
        EXPECT_EQ( mesh->getVertexData()[7 * 40 + 11].n[2], 1.f );

        ResourceMeshNoise * other = noise( "Other" );
        other->addTiming( 2000.f );
        // An exact comparison works because 1000 + 1000 is exactly 2000 in a float, so both meshes
        // compute from the same time.
        EXPECT_EQ( height( other, 7, 11 ), twoSteps );
    }

    TEST_F( ResourceMeshNoiseTest, EachMeshKeepsItsOwnTime )
    {
        ResourceMeshNoise * first = noise( "First" );
        ResourceMeshNoise * second = noise( "Second" );
        first->addTiming( 500.f );
        second->addTiming( 250.f );
        // The calls are interleaved so that a shared time would show: the first mesh would then
        // read 1250.
        first->addTiming( 500.f );
        EXPECT_EQ( first->getTiming(), 1000.f );
        EXPECT_EQ( second->getTiming(), 250.f );
        EXPECT_FLOAT_EQ( height( first, 0, 0 ), 0.3f * ( std::sin( 1.f ) + std::cos( 1.f ) ) );
        EXPECT_FLOAT_EQ( height( second, 0, 0 ), 0.3f * ( std::sin( 0.25f ) + std::cos( 0.25f ) ) );
    }
}
