// Small implementations of a few interfaces, each operation marked override:
// they compile only while the declared signatures stay implementable, and
// calls through the interface reach them.

#include "interfaces/ImageDecoderInterface.h"
#include "interfaces/InputSystemHandler.h"
#include "interfaces/PhysicBody2DListener.h"
#include "interfaces/RenderImageInterface.h"
#include "interfaces/TimerInterface.h"

#include "tests/support/MemoryDataStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    using namespace Tovik;

    // A two-byte header (width, height), then 4-byte pixels.
    class TinyImageDecoder final
        : public ImageDecoderInterface
    {
    public:
        // The header is read here, once, so the stream stands at the first pixel byte when decode
        // is called. The stream is kept as a bare pointer and must outlive the decoder.
        TinyImageDecoder( DataStreamInterface * _stream, const std::string & _key )
            : m_stream( _stream )
            , m_key( _key )
        {
            unsigned char header[2] = { 0, 0 };
            // The null test comes first because the read goes through the pointer. A short read,
            // or a zero width or height, leaves m_valid false, and from then on getCodecDataInfo
            // gives null and decode gives 0.
            if( m_stream != nullptr && m_stream->read( header, 2 ) == 2 && header[0] > 0 && header[1] > 0 )
            {
                m_info.width = header[0];
                m_info.height = header[1];
                m_info.format = PF_A8R8G8B8;
                // Four bytes a pixel: 2 x 1 gives 8. Each side comes from one byte, so the largest
                // size is 255 x 255 x 4 = 260100.
                m_info.size = m_info.width * m_info.height * 4;
                m_valid = true;
            }
        }

        // Just counts the call: the tests keep the decoder on the stack, and the end of the scope
        // destroys it.
        void destructor() override { ++destructed; }
        void release() override { ++released; }
        const std::string & getType() const override { return m_key; }
        DataStreamInterface * getStream() override { return m_stream; }

        const CodecDataInfo * getCodecDataInfo() const override
        {
            return m_valid ? &m_info : nullptr;
        }

        unsigned int decode( unsigned char * _buffer, unsigned int _size ) override
        {
            if( !m_valid )
            {
                return 0;
            }
            // Takes the smaller of buffer and picture, so a large buffer never pulls in bytes past
            // the pixels. The bound of 260100 also keeps the cast to int from turning negative.
            const int count = static_cast<int>( std::min( _size, m_info.size ) );
            // Nothing rewinds the stream, so a second call goes on where the first stopped. The
            // result is the count the stream gave, which may be less than asked.
            return static_cast<unsigned int>( m_stream->read( _buffer, count ) );
        }

        void setOptions( unsigned int _options ) override { options = _options; }

        int destructed = 0;
        int released = 0;
        unsigned int options = 0;

    private:
        DataStreamInterface * m_stream;
        std::string m_key;
        ImageCodecDataInfo m_info;
        bool m_valid = false;
    };

    class MemoryImage final
        : public RenderImageInterface
    {
    public:
        // The vector starts zeroed and is never resized, so a pointer from lock stays good as long
        // as the image lives and unlock has nothing to undo.
        MemoryImage( const std::string & _name, unsigned int _width, unsigned int _height )
            : m_name( _name ), m_width( _width ), m_height( _height ), m_pixels( _width * _height * 4 )
        {
        }

        unsigned int getWidth() override { return m_width; }
        unsigned int getHeight() override { return m_height; }
        const std::string & getDescription() override { return m_name; }

        // Rows lie without padding, so a width of 3 gives a pitch of 12 bytes. _pitch is written
        // unconditionally and must not be null.
        unsigned char * lock( int * _pitch, bool _readOnly ) override
        {
            (void)_readOnly;
            *_pitch = static_cast<int>( m_width * 4 );
            return m_pixels.data();
        }

        void unlock() override {}
        PixelFormat getPixelFormat() override { return PF_A8R8G8B8; }

    private:
        std::string m_name;
        unsigned int m_width;
        unsigned int m_height;
        std::vector<unsigned char> m_pixels;
    };

    // A clock without real time, so its values can be checked exactly. Only getMilliseconds moves
    // it, 16 on each call; getMicroseconds converts the present value and leaves it alone.
    class SteppingTimer final
        : public TimerInterface
    {
    public:
        void reset() override { m_now = 0; }
        float getDeltaTime() const override { return 16.5f; }
        unsigned long getMilliseconds() override { return m_now += 16; }
        unsigned long getMicroseconds() override { return m_now * 1000; }
        unsigned long getMillisecondsCPU() override { return 0; }
        unsigned long getMicrosecondsCPU() override { return 0; }

    private:
        unsigned long m_now = 0;
    };

    // Both interfaces append to one log, each entry closed by a semicolon, so a single string
    // shows which calls arrived, with what values and in what order.
    class RecordingHandler final
        : public InputSystemHandler
        , public PhysicBody2DListener
    {
    public:
        // Returns true where the mouse methods return false, so a caller can see that the result
        // too comes back through the interface.
        bool handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) override
        {
            log += "key " + std::to_string( _key ) + " " + std::to_string( _char ) + ( _isDown ? " down;" : " up;" );
            return true;
        }

        bool handleMouseButtonEvent( unsigned int _button, bool _isDown ) override
        {
            log += "button " + std::to_string( _button ) + ( _isDown ? " down;" : " up;" );
            return false;
        }

        bool handleMouseButtonEventEnd( unsigned int _button, bool ) override
        {
            log += "end " + std::to_string( _button ) + ";";
            return false;
        }

        bool handleMouseMove( float _x, float _y, int _whell ) override
        {
            // The casts drop the fraction, so 3.f is logged as 3 and not as 3.000000.
            log += "move " + std::to_string( static_cast<int>( _x ) ) + " " + std::to_string( static_cast<int>( _y ) ) + " " + std::to_string( _whell ) + ";";
            return false;
        }

        void onCollide( PhysicBody2DInterface * _other, float, float, float, float ) override
        {
            log += _other == nullptr ? "collide null;" : "collide;";
        }

        void onUpdate() override { log += "step;"; }

        std::string log;
    };

    TEST( InterfaceImplementations, DecoderReadsItsStreamThroughTheInterfaces )
    {
        // Two header bytes, then 2 x 1 x 4 = 8 pixel bytes: the stream holds exactly one picture.
        TovikTest::MemoryDataStream stream( std::vector<unsigned char>{ 2, 1, 1, 2, 3, 4, 5, 6, 7, 8 } );
        TinyImageDecoder decoder( &stream, "tinyImage" );
        DecoderInterface * base = &decoder;

        // The cast is unchecked. It holds because this decoder hands out the address of an
        // ImageCodecDataInfo.
        const ImageCodecDataInfo * info = static_cast<const ImageCodecDataInfo *>( base->getCodecDataInfo() );
        ASSERT_NE( info, nullptr );
        EXPECT_EQ( info->width, 2u );
        EXPECT_EQ( info->height, 1u );
        EXPECT_EQ( info->format, PF_A8R8G8B8 );
        EXPECT_EQ( base->getType(), "tinyImage" );
        EXPECT_EQ( base->getStream(), &stream );

        // The upper 16 bits carry a number beside the flag in the lower ones; shifting back by 16
        // drops the flag and leaves 8.
        static_cast<ImageDecoderInterface *>( base )->setOptions( ( 8u << 16 ) | DF_CUSTOM_PITCH );
        EXPECT_EQ( decoder.options >> 16, 8u );

        unsigned char pixels[8] = {};
        EXPECT_EQ( base->decode( pixels, sizeof( pixels ) ), 8u );
        EXPECT_EQ( pixels[0], 1 );
        EXPECT_EQ( pixels[7], 8 );
        // 2 header bytes and 8 pixel bytes use up all ten.
        EXPECT_TRUE( stream.eof() );

        base->destructor();
        EXPECT_EQ( decoder.destructed, 1 );
    }

    TEST( InterfaceImplementations, RefusedHeaderGivesNoInfoAndDecodesNothing )
    {
        // A width of 0 is enough to refuse the header, although the height is 1 and bytes follow
        // it.
        TovikTest::MemoryDataStream stream( std::vector<unsigned char>{ 0, 1, 9, 9 } );
        TinyImageDecoder decoder( &stream, "tinyImage" );
        DecoderInterface * base = &decoder;

        // The fill pattern would show a write: a refused decoder must leave the buffer as it was.
        unsigned char pixels[4] = { 0xAB, 0xAB, 0xAB, 0xAB };
        EXPECT_EQ( base->getCodecDataInfo(), nullptr );
        EXPECT_EQ( base->decode( pixels, sizeof( pixels ) ), 0u );
        EXPECT_EQ( pixels[0], 0xAB );
    }

    TEST( InterfaceImplementations, RenderImageLocksWithPitch )
    {
        MemoryImage image( "shot", 3, 2 );
        RenderImageInterface * base = &image;

        int pitch = 0;
        unsigned char * pixels = base->lock( &pitch, false );
        ASSERT_NE( pixels, nullptr );
        EXPECT_EQ( pitch, 12 );
        // 12 bytes x 2 rows = 24, exactly the 3 x 2 x 4 bytes the image allocated.
        std::memset( pixels, 0xFF, static_cast<std::size_t>( pitch ) * base->getHeight() );
        base->unlock();

        EXPECT_EQ( base->getDescription(), "shot" );
        EXPECT_EQ( base->getWidth(), 3u );
        EXPECT_EQ( base->getPixelFormat(), PF_A8R8G8B8 );
    }

    TEST( InterfaceImplementations, TimerAndHandlersDispatchThroughTheirInterfaces )
    {
        SteppingTimer timer;
        TimerInterface * clock = &timer;
        clock->reset();
        EXPECT_EQ( clock->getMilliseconds(), 16ul );
        // Must follow getMilliseconds, which moved the clock from 0 to 16; asked first, it would
        // give 0.
        EXPECT_EQ( clock->getMicroseconds(), 16000ul );
        EXPECT_FLOAT_EQ( clock->getDeltaTime(), 16.5f );

        RecordingHandler handler;
        // Two views of one object: calls through either pointer end up in the same log.
        InputSystemHandler * input = &handler;
        PhysicBody2DListener * body = &handler;

        EXPECT_TRUE( input->handleKeyEvent( 30, 'a', true ) );
        EXPECT_FALSE( input->handleMouseButtonEvent( 0, true ) );
        input->handleMouseButtonEventEnd( 0, true );
        input->handleMouseMove( 3.f, -2.f, 120 );
        body->onUpdate();
        body->onCollide( nullptr, 0.f, 0.f, 0.f, 1.f );

        // The key's character appears as its number, 97 for 'a', and the null body is told apart
        // from a real one.
        EXPECT_EQ( handler.log, "key 30 97 down;button 0 down;end 0;move 3 -2 120;step;collide null;" );
    }
}
