// make-theora-clip: encodes raw pictures, and optionally a sound, into an
// Ogg Theora file (with a Vorbis stream after the video when a sound is
// given). The content scripts of tools/ make the pictures and call it.
//
//   make-theora-clip --width W --height H --fps N --frames FILE --out FILE
//                    [--audio FILE.wav] [--quality 0-63]
//
// FILE holds the pictures one after the other, each W x H pixels of red,
// green and blue bytes, rows top first; W and H are even. The sound is a
// RIFF WAVE file of 16-bit PCM, one or two channels.

#include "tools/theora-clip/OggClipWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
    bool s_readFile( const std::string & _path, std::string & _bytes )
    {
        // Binary mode keeps the platform from translating line ends, which would change picture
        // and sample bytes.
        std::ifstream in( _path, std::ios::binary );
        if( !in )
        {
            return false;
        }
        // An empty file also counts as read; main and s_readWave turn the empty string down
        // themselves.
        _bytes.assign( std::istreambuf_iterator<char>( in ), std::istreambuf_iterator<char>() );
        return true;
    }

    // Reads a little-endian number of up to 4 bytes, starting from its highest byte: 22 56 in hex
    // gives 0x56, then 0x5622 = 22050. There is no bounds check here, so the caller must know that
    // _at + _count lies within the bytes.
    unsigned int s_le( const std::string & _bytes, std::size_t _at, int _count )
    {
        unsigned int value = 0;
        for( int i = _count - 1; i >= 0; --i )
        {
            value = ( value << 8 ) | static_cast<unsigned char>( _bytes[_at + i] );
        }
        return value;
    }

    // A RIFF WAVE file of 16-bit PCM as interleaved samples from -1 to 1.
    bool s_readWave( const std::string & _bytes, TovikTools::VorbisTrack & _track )
    {
        // The RIFF header takes 12 bytes: the tag, a size that is not used here, and the form
        // type. The length test comes first so that both compares have bytes to look at.
        if( _bytes.size() < 12 || _bytes.compare( 0, 4, "RIFF" ) != 0 || _bytes.compare( 8, 4, "WAVE" ) != 0 )
        {
            return false;
        }

        bool format = false;
        // Walks the chunks, each an 8-byte header of id and size followed by its body. The
        // condition makes sure a whole header is there before it is read.
        for( std::size_t at = 12; at + 8 <= _bytes.size(); )
        {
            const std::string id = _bytes.substr( at, 4 );
            const std::size_t size = s_le( _bytes, at + 4, 4 );
            const std::size_t body = at + 8;
            // A body that runs past the end of the file is refused, which keeps the reads below
            // within the bytes.
            if( body + size > _bytes.size() )
            {
                return false;
            }

            // The last field read ends at byte 16 of the body, hence the smallest size accepted.
            if( id == "fmt " && size >= 16 )
            {
                // Format tag 1 is plain PCM, and the field at offset 14 is the number of bits per
                // sample.
                if( s_le( _bytes, body, 2 ) != 1 || s_le( _bytes, body + 14, 2 ) != 16 )
                {
                    return false;
                }
                _track.channels = s_le( _bytes, body + 2, 2 );
                _track.frequency = s_le( _bytes, body + 4, 4 );
                format = true;
            }
            else if( id == "data" && format == true )
            {
                // Reached only once a format chunk has been seen; a data chunk that comes earlier
                // is skipped like an unknown one. An odd last byte is left out, since a sample
                // needs two.
                for( std::size_t i = 0; i + 1 < size; i += 2 )
                {
                    // The cast to short brings the sign back: 0xFFFF is read as 65535 and becomes
                    // -1. Dividing by 32768 maps -32768 to exactly -1, while 32767 stays just
                    // below 1.
                    const short sample = static_cast<short>( s_le( _bytes, body + i, 2 ) );
                    _track.samples.push_back( static_cast<float>( sample ) / 32768.f );
                }
                // The first data chunk after the format ends the search, so later chunks are not
                // looked at.
                return _track.channels > 0;
            }

            // Chunks start at even offsets, so an odd body is followed by a pad byte its size does
            // not count: a body of 5 bytes at 20 puts the next header at 26.
            at = body + size + ( size & 1 );
        }

        return false;
    }

    // Rounds to the nearest integer and clamps to 0..255, since a plain cast would wrap values
    // outside that range.
    unsigned char s_byte( double _value )
    {
        const long rounded = std::lround( _value );
        return static_cast<unsigned char>( rounded < 0 ? 0 : rounded > 255 ? 255 : rounded );
    }

    // Studio-range BT.601 Y'CbCr, chroma averaged over each 2 by 2 block;
    // the picture lies at the top left of the coded frame, whose margin
    // repeats the last row and column.
    TovikTools::ClipPicture s_picture( const unsigned char * _rgb, unsigned int _width, unsigned int _height, unsigned int _codedWidth, unsigned int _codedHeight )
    {
        TovikTools::ClipPicture picture;
        picture.y.resize( static_cast<std::size_t>( _codedWidth ) * _codedHeight );
        picture.u.resize( static_cast<std::size_t>( _codedWidth / 2 ) * ( _codedHeight / 2 ) );
        picture.v.resize( picture.u.size() );

        // Reads one colour channel and clamps the position to the picture, which fills the margin
        // of the coded frame. With a width of 18 and a coded width of 32, columns 18 to 31 all
        // read column 17. Both picture sizes must be above zero.
        auto pixel = [&]( unsigned int _x, unsigned int _y, int _channel ) {
            const unsigned int x = _x < _width ? _x : _width - 1;
            const unsigned int y = _y < _height ? _y : _height - 1;
            return static_cast<double>( _rgb[( static_cast<std::size_t>( y ) * _width + x ) * 3 + _channel] );
        };

        for( unsigned int y = 0; y != _codedHeight; ++y )
        {
            for( unsigned int x = 0; x != _codedWidth; ++x )
            {
                const double r = pixel( x, y, 0 );
                const double g = pixel( x, y, 1 );
                const double b = pixel( x, y, 2 );
                // The weights sum to 219.859, so white gives 16 + 219.859 * 255 / 256, rounded to
                // 235, and black gives 16.
                picture.y[static_cast<std::size_t>( y ) * _codedWidth + x] = s_byte( 16.0 + ( 65.738 * r + 129.057 * g + 25.064 * b ) / 256.0 );
            }
        }

        for( unsigned int y = 0; y != _codedHeight / 2; ++y )
        {
            for( unsigned int x = 0; x != _codedWidth / 2; ++x )
            {
                double r = 0.0;
                double g = 0.0;
                double b = 0.0;
                // Bit 0 of k steps right and bit 1 steps down, so k = 3 is the lower right pixel
                // of the block. Averaging the colours first means one conversion per block.
                for( unsigned int k = 0; k != 4; ++k )
                {
                    r += pixel( 2 * x + ( k & 1 ), 2 * y + ( k >> 1 ), 0 ) / 4.0;
                    g += pixel( 2 * x + ( k & 1 ), 2 * y + ( k >> 1 ), 1 ) / 4.0;
                    b += pixel( 2 * x + ( k & 1 ), 2 * y + ( k >> 1 ), 2 ) / 4.0;
                }
                const std::size_t at = static_cast<std::size_t>( y ) * ( _codedWidth / 2 ) + x;
                // The weights of each chroma formula sum to zero, so any grey lands on 128. Pure
                // blue gives 128 + 112.439 * 255 / 256, which rounds to 240 in the u plane.
                picture.u[at] = s_byte( 128.0 + ( -37.945 * r - 74.494 * g + 112.439 * b ) / 256.0 );
                picture.v[at] = s_byte( 128.0 + ( 112.439 * r - 94.154 * g - 18.285 * b ) / 256.0 );
            }
        }

        return picture;
    }

    // Returns 2 so that a wrong command line can be told from the 1 that main returns when a file
    // or the encoder fails.
    int s_usage()
    {
        std::fprintf( stderr, "usage: make-theora-clip --width W --height H --fps N --frames FILE --out FILE [--audio FILE.wav] [--quality 0-63]\n" );
        return 2;
    }
}

int main( int _argc, char ** _argv )
{
    TovikTools::TheoraTrack video;
    // The streams of one Ogg file are told apart by serial number, so the video takes 1 and the
    // sound below takes 2.
    video.serial = 1;
    video.width = 0;
    video.height = 0;
    video.quality = 48;
    std::string framesPath;
    std::string outPath;
    std::string audioPath;

    // Options are taken as pairs of key and value; a repeated key overwrites the earlier value.
    for( int i = 1; i + 1 < _argc; i += 2 )
    {
        const std::string key = _argv[i];
        const std::string value = _argv[i + 1];
        if( key == "--width" )
        {
            // atoi gives 0 for text that is not a number, which the check after the loop turns
            // into the usage message.
            video.width = static_cast<unsigned int>( std::atoi( value.c_str() ) );
        }
        else if( key == "--height" )
        {
            video.height = static_cast<unsigned int>( std::atoi( value.c_str() ) );
        }
        else if( key == "--fps" )
        {
            video.fpsNumerator = static_cast<unsigned int>( std::atoi( value.c_str() ) );
        }
        else if( key == "--quality" )
        {
            video.quality = std::atoi( value.c_str() );
        }
        else if( key == "--frames" )
        {
            framesPath = value;
        }
        else if( key == "--out" )
        {
            outPath = value;
        }
        else if( key == "--audio" )
        {
            audioPath = value;
        }
        else
        {
            return s_usage();
        }
    }

    // Even sizes let the 2 by 2 chroma blocks cover the picture without a remainder.
    if( video.width == 0 || video.height == 0 || ( video.width & 1 ) != 0 || ( video.height & 1 ) != 0
        || video.fpsNumerator == 0 || framesPath.empty() == true || outPath.empty() == true )
    {
        return s_usage();
    }

    std::string rgb;
    if( s_readFile( framesPath, rgb ) == false )
    {
        std::fprintf( stderr, "make-theora-clip: can't read %s\n", framesPath.c_str() );
        return 1;
    }

    // Widening the first factor makes the whole product a size_t. A 320 by 240 picture takes
    // 230400 bytes, so a file of 460800 bytes holds two.
    const std::size_t pictureBytes = static_cast<std::size_t>( video.width ) * video.height * 3;
    // The empty test is needed because 0 also divides evenly. The loop below stops on equality and
    // relies on the size being a whole multiple.
    if( rgb.empty() == true || rgb.size() % pictureBytes != 0 )
    {
        std::fprintf( stderr, "make-theora-clip: %s does not hold whole %ux%u pictures\n", framesPath.c_str(), video.width, video.height );
        return 1;
    }

    for( std::size_t at = 0; at != rgb.size(); at += pictureBytes )
    {
        video.pictures.push_back( s_picture( reinterpret_cast<const unsigned char *>( rgb.data() + at ), video.width, video.height, video.codedWidth(), video.codedHeight() ) );
    }

    TovikTools::OggClipWriter writer;
    // Added before the sound, because the writer keeps this order for the beginning pages.
    writer.addTheora( video );

    if( audioPath.empty() == false )
    {
        std::string wave;
        TovikTools::VorbisTrack audio;
        audio.serial = 2;
        audio.quality = 0.3f;
        if( s_readFile( audioPath, wave ) == false || s_readWave( wave, audio ) == false )
        {
            std::fprintf( stderr, "make-theora-clip: %s is not a 16-bit PCM wave file\n", audioPath.c_str() );
            return 1;
        }
        writer.addVorbis( audio );
    }

    // The clip is built completely in memory before the output is opened, so a refused setting or
    // a bad sound file leaves an existing output file as it was.
    const std::string file = writer.write();
    if( file.empty() == true )
    {
        std::fprintf( stderr, "make-theora-clip: the encoder refused the settings\n" );
        return 1;
    }

    std::ofstream out( outPath, std::ios::binary );
    out.write( file.data(), static_cast<std::streamsize>( file.size() ) );
    // One test covers both a failed open and a failed write, since the stream keeps its error
    // state.
    if( !out )
    {
        std::fprintf( stderr, "make-theora-clip: can't write %s\n", outPath.c_str() );
        return 1;
    }

    return 0;
}
