/*
 * Builds the complete input of the mesh frame in one call, so that renderers given the result draw
 * the same geometry, matrix and picture. Vertices and indices are copied out of the engine's noise
 * resource, the camera supplies the clip matrix, and the texels are computed.
 */
#include "bench/d3d8/MeshLayout.h"

#include "resources/ResourceMeshNoise.h"

#include "foundation/Frustum.h"
#include "mt/mat4f.h"

#include <cstring>

namespace d3d8bench
{
    namespace
    {
        // The engine's 3-D camera: the inverse of its placement with x
        // mirrored, and its frustum's projection.
        class Camera
            : public Tovik::Frustum
        {
        public:
            // The placement is a pure translation, so the camera keeps the world's axes apart from
            // the mirrored x.
            mt::mat4f view( const mt::vec3f & _position )
            {
                mt::mat4f world = mt::mat4f::identity();
                world.v3 = mt::vec4f( _position.x, _position.y, _position.z, 1.f );
                mt::mat4f view;
                mt::inv_m4( view, world );
                for( int row = 0; row != 4; ++row )
                {
                    // Column 0 yields the view's x for row vectors, so all four rows change sign,
                    // translation included: from a camera at x = 19.5, a point at x = 0 gets view
                    // x 19.5, not -19.5.
                    view[row][0] = -view[row][0];
                }
                return view;
            }
        };
    }

    MeshLayout meshLayout()
    {
        MeshLayout layout;
        Tovik::ResourceMeshNoise noise( ResourceFactoryParam{ "Noise", "", "", "" } );
        noise.compile();
        noise.addTiming( 1000.f );
        for( const Tovik::_tVertex & v : noise.getVertexData() )
        {
            layout.vertices.push_back( MeshVertex{ v.pos[0], v.pos[1], v.pos[2], v.n[0], v.n[1], v.n[2], v.uv[0], v.uv[1] } );
        }
        layout.indices = noise.getIndexData();
        // Only after both copies are taken, since the layout must outlive the resource.
        noise.release();

        // The grid's centre 34 units in front: its 39 x 29 units overfill
        // the view a little on every side.
        Camera camera;
        const mt::mat4f clip = camera.view( mt::vec3f( 19.5f, -14.5f, -34.f ) ) * camera.getProjectionMtx();
        std::memcpy( layout.clipMatrix, clip.buff(), sizeof( layout.clipMatrix ) );

        // Squares of colour with a darker grid, opaque.
        for( int y = 0; y < s_meshTextureSize; ++y )
        {
            for( int x = 0; x < s_meshTextureSize; ++x )
            {
                // Texel (33, 0) lies in an odd square, so b = 200, and on a grid line, so r = 33 /
                // 4 = 8: 0xFF0800C8.
                const std::uint32_t r = static_cast<std::uint32_t>( x ), g = static_cast<std::uint32_t>( y );
                const std::uint32_t b = ( ( x / 32 + y / 32 ) & 1 ) ? 200u : 60u;
                const bool line = ( x % 32 ) == 0 || ( y % 32 ) == 0;
                layout.texels.push_back( 0xFF000000u | ( ( line ? r / 4 : r ) << 16 ) | ( ( line ? g / 4 : g ) << 8 ) | b );
            }
        }
        return layout;
    }
}
