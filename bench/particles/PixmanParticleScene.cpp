/*
 * Composites the particle quads with pixman. For each quad prepare works out a destination box, an
 * opacity and a transform from box pixels to texels, and drawFrame replays that list over black,
 * which keeps the geometry out of the drawing. prepare has to run again whenever the quads change,
 * since drawFrame sees only the stored list.
 */
#include "bench/particles/PixmanParticleScene.h"

#include <cmath>

namespace particlebench
{
    PixmanParticleScene::PixmanParticleScene( bool _turned )
        : m_turned( _turned )
        , m_target( s_frameWidth * s_frameHeight )
        , m_texels( particleTexels( true ) )
    {
        // pixman works on the pixels of m_target and m_texels in place, so neither vector may be
        // resized while its image lives. The stride is in bytes.
        m_destination = pixman_image_create_bits( PIXMAN_x8r8g8b8, s_frameWidth, s_frameHeight, m_target.data(), s_frameWidth * 4 );
        m_texture = pixman_image_create_bits( PIXMAN_a8r8g8b8, s_texels, s_texels, m_texels.data(), s_texels * 4 );
        pixman_image_set_filter( m_texture, PIXMAN_FILTER_BILINEAR, nullptr, 0 );
        const pixman_color_t black = { 0, 0, 0, 0xFFFF };
        m_fill = pixman_image_create_solid_fill( &black );
        for( int a = 0; a != 256; ++a )
        {
            // Widens 8 bits to pixman's 16: 128 becomes 0x8080 and 255 becomes 0xFFFF. With a mask
            // ready for each alpha, drawFrame picks one by index.
            const pixman_color_t opacity = { 0xFFFF, 0xFFFF, 0xFFFF, static_cast<uint16_t>( a * 257 ) };
            m_masks[a] = pixman_image_create_solid_fill( &opacity );
        }
    }

    PixmanParticleScene::~PixmanParticleScene()
    {
        for( pixman_image_t * mask : m_masks )
        {
            pixman_image_unref( mask );
        }
        pixman_image_unref( m_fill );
        pixman_image_unref( m_texture );
        pixman_image_unref( m_destination );
    }

    void PixmanParticleScene::prepare( const std::vector<Tovik::RenderParticle> & _quads )
    {
        m_composites.clear();
        for( const Tovik::RenderParticle & quad : _quads )
        {
            // The quad's axes from its corners: 1 to 0 across, 0 to 3 down.
            const double cx = ( quad.x[0] + quad.x[2] ) / 2.0;
            const double cy = ( quad.y[0] + quad.y[2] ) / 2.0;
            double ax = quad.x[0] - quad.x[1];
            double ay = quad.y[0] - quad.y[1];
            double bx = quad.x[3] - quad.x[0];
            double by = quad.y[3] - quad.y[0];
            // Both lengths are divisors below, so a quad must have some extent along each axis.
            const double width = std::sqrt( ax * ax + ay * ay );
            const double height = std::sqrt( bx * bx + by * by );
            ax /= width;
            ay /= width;
            bx /= height;
            by /= height;

            Composite c;
            // A turned quad needs the box of its diagonal; either lies
            // across pixels, as the particle's position does.
            c.size = m_turned == true ? static_cast<int>( std::ceil( std::sqrt( width * width + height * height ) ) ) + 1 : s_texels + 1;
            // An 8 x 8 quad gets a box of 9 pixels unturned and 13 turned. With cx = 100.3 and
            // size 9 the box starts at 96 and so covers the quad's 96.3 to 104.3.
            c.x = static_cast<int>( std::floor( cx - c.size / 2.0 + 0.5 ) );
            c.y = static_cast<int>( std::floor( cy - c.size / 2.0 + 0.5 ) );
            // The top byte, 0 to 255, which is the range of m_masks.
            c.alpha = quad.color >> 24;

            // Box pixel to texel: from the box to the quad's centre, onto
            // its axes, scaled to the texture.
            const double sx = s_texels / width;
            const double sy = s_texels / height;
            const double ox = c.x - cx;
            const double oy = c.y - cy;
            // Leaves the last row at 0, 0, 1; the upper two are filled in below. pixman maps from
            // destination to source, so the matrix leads from box to texture.
            pixman_transform_init_identity( &c.transform );
            c.transform.matrix[0][0] = pixman_double_to_fixed( ax * sx );
            c.transform.matrix[0][1] = pixman_double_to_fixed( ay * sx );
            // In the example above ox is -4.3, so an unturned quad gets an offset of -0.3, and its
            // left edge, at 0.3 in the box, falls on texel 0.
            c.transform.matrix[0][2] = pixman_double_to_fixed( ( ox * ax + oy * ay ) * sx + s_texels / 2.0 );
            c.transform.matrix[1][0] = pixman_double_to_fixed( bx * sy );
            c.transform.matrix[1][1] = pixman_double_to_fixed( by * sy );
            c.transform.matrix[1][2] = pixman_double_to_fixed( ( ox * bx + oy * by ) * sy + s_texels / 2.0 );
            m_composites.push_back( c );
        }
    }

    void PixmanParticleScene::drawFrame()
    {
        // SRC overwrites the target, so nothing of the last frame remains.
        pixman_image_composite32( PIXMAN_OP_SRC, m_fill, nullptr, m_destination, 0, 0, 0, 0, 0, 0, s_frameWidth, s_frameHeight );
        for( const Composite & c : m_composites )
        {
            // The transform is state of the one shared texture, so it is set anew before each
            // composite.
            pixman_image_set_transform( m_texture, &c.transform );
            // OVER expects premultiplied colour, which is why the constructor asks for such
            // texels. Box pixels that fall outside the texture read as transparent and leave the
            // target unchanged.
            pixman_image_composite32( PIXMAN_OP_OVER, m_texture, m_masks[c.alpha], m_destination, 0, 0, 0, 0, c.x, c.y, c.size, c.size );
        }
    }

    const void * PixmanParticleScene::frameBits() const
    {
        return m_target.data();
    }
}
