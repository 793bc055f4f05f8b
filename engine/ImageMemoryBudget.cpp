/*
 * Keeps a running total of image bytes against a fixed limit, with one reference-counted claim per
 * image pointer. admits only answers and reserves nothing, and take does not test the limit, so a
 * caller asks admits before making an image and calls take afterwards.
 */
#include "engine/ImageMemoryBudget.h"

#include "foundation/LoggerOperator.h"

namespace Tovik
{
    ImageMemoryBudget::ImageMemoryBudget( unsigned long long _limit )
        : m_limit( _limit )
        , m_claimed( 0 )
    {
    }

    bool ImageMemoryBudget::admits( const std::string & _name, unsigned int _width, unsigned int _height ) const
    {
        const unsigned long long bytes = bytesOf_( _width, _height );
        // Testing bytes first keeps the unsigned subtraction from wrapping. With a 64 MB limit, a
        // 2048 x 2048 image needs 16 MB and fits while at most 48 MB are claimed.
        if( bytes <= m_limit && m_claimed <= m_limit - bytes )
        {
            return true;
        }

        LoggerOperator( __FILE__, 0 )( "Error: image \"%s\" of %u x %u pixels would take images past %llu MB of memory; not made"
            , _name.c_str(), _width, _height, m_limit >> 20 );
        return false;
    }

    void ImageMemoryBudget::take( RenderImageInterface * _image, unsigned int _width, unsigned int _height )
    {
        if( _image == nullptr )
        {
            return;
        }

        std::map<RenderImageInterface *, Claim>::iterator found = m_claims.find( _image );
        if( found != m_claims.end() )
        {
            // Later references ignore the size passed in, so the last give subtracts exactly what
            // the first take added.
            ++found->second.references;
            return;
        }

        const unsigned long long bytes = bytesOf_( _width, _height );
        m_claims.insert( std::make_pair( _image, Claim{ bytes, 1 } ) );
        m_claimed += bytes;
    }

    void ImageMemoryBudget::give( RenderImageInterface * _image )
    {
        std::map<RenderImageInterface *, Claim>::iterator found = m_claims.find( _image );
        if( found == m_claims.end() )
        {
            return;
        }

        if( --found->second.references == 0 )
        {
            m_claimed -= found->second.bytes;
            m_claims.erase( found );
        }
    }

    unsigned long long ImageMemoryBudget::getClaimed() const
    {
        return m_claimed;
    }

    unsigned long long ImageMemoryBudget::bytesOf_( unsigned int _width, unsigned int _height )
    {
        // The cast widens the product before it is formed: 65536 x 65536 would wrap to 0 in 32
        // bits, but gives 17179869184 bytes here.
        return static_cast<unsigned long long>( _width ) * _height * 4ull;
    }
}
