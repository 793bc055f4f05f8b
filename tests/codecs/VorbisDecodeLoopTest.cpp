/*
 * Runs decodeVorbisLoop against a scripted reader and checks the bytes it reports, the number of
 * reads it makes and that it stays inside its buffer. The loop gets ScriptedReads::read as its
 * callback and the object itself as the context, which read casts back to find the next scripted
 * result. The script position lives in that object, so one script can span several calls of the
 * loop.
 */
#include "codecs/VorbisDecodeLoop.h"

#include <vorbis/codec.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Tovik;

namespace
{
    // A reader that answers a scripted list of results, then 0 (the end).
    // A positive result writes that many bytes of 'x'. It counts its calls
    // and gives up after a limit, so a loop that never ends fails the test
    // instead of hanging it.
    struct ScriptedReads
    {
        std::vector<long> results;
        // After the list: repeat the last result instead of ending.
        bool repeatLast = false;
        // Also the index of the next scripted result, so the script goes on where it stopped when
        // the same object serves another call of the loop.
        std::size_t calls = 0;
        bool exhausted = false;

        static long read( void * _context, char * _buffer, int _size )
        {
            ScriptedReads * reads = static_cast<ScriptedReads *>( _context );
            const std::size_t call = reads->calls++;
            // Calls 0 to 100000 follow the script; after that the answer is 0, the end, and the
            // flag tells the test that the loop was cut short.
            if( call > 100000 )
            {
                reads->exhausted = true;
                return 0;
            }

            long result = 0;
            if( call < reads->results.size() )
            {
                result = reads->results[call];
            }
            else if( reads->repeatLast == true && reads->results.empty() == false )
            {
                result = reads->results.back();
            }

            // Cut to the room the loop offered, so the memset below stays inside it whatever
            // number the script holds.
            if( result > _size )
            {
                result = _size;
            }
            if( result > 0 )
            {
                std::memset( _buffer, 'x', static_cast<std::size_t>( result ) );
            }
            return result;
        }
    };

    TEST( VorbisDecodeLoop, EndsAtTheEndAtAFullBufferAndAtAnyErrorButAHole )
    {
        struct Case
        {
            const char * name;
            std::vector<long> results;
            bool repeatLast;
            unsigned int size;
            unsigned int written;
            std::size_t calls;
        };
        // In the second case 40 and 60 make 100, so the 70 is not asked for and the calls stay at
        // 2. With lasting holes, one read gives 10 bytes, VORBIS_MAX_HOLES_PER_CALL holes are
        // stepped over and the next hole ends the call, hence 2 more calls than the bound.
        const Case cases[] = {
            { "one read fills it", { 100 }, false, 100, 100, 1 },
            { "reads add up to the size", { 40, 60, 70 }, false, 100, 100, 2 },
            { "the end comes first", { 30, 0, 50 }, false, 100, 30, 2 },
            { "a hole is stepped over", { 30, OV_HOLE, 70 }, false, 100, 100, 3 },
            { "a bad link ends the call", { 30, OV_EBADLINK, 70 }, false, 100, 30, 2 },
            { "a lasting error ends at once", { OV_EREAD }, true, 100, 0, 1 },
            { "a lasting invalid state ends at once", { 20, OV_EINVAL }, true, 100, 20, 2 },
            { "lasting holes end after the bound", { 10, OV_HOLE }, true, 100, 10, 2 + VORBIS_MAX_HOLES_PER_CALL },
            { "an empty buffer reads nothing", { 10 }, false, 0, 0, 0 },
        };
        for( const Case & c : cases )
        {
            ScriptedReads reads;
            reads.results = c.results;
            reads.repeatLast = c.repeatLast;
            // The extra byte is a guard the loop is not told about; it also gives the case of size
            // 0 a real address.
            std::vector<unsigned char> buffer( c.size + 1, 0 );

            const unsigned int written = decodeVorbisLoop( buffer.data(), c.size, &ScriptedReads::read, &reads );

            EXPECT_FALSE( reads.exhausted ) << c.name;
            EXPECT_EQ( written, c.written ) << c.name;
            EXPECT_EQ( reads.calls, c.calls ) << c.name;
            // Nothing is written past the bytes counted.
            EXPECT_EQ( buffer[c.size], 0 ) << c.name;
        }
    }

    TEST( VorbisDecodeLoop, HolesAreCountedPerCall )
    {
        // Holes spread over several calls never add up to the bound.
        ScriptedReads reads;
        // Exactly as many holes as one call may step over. A count kept between calls would pass
        // the bound at the first hole of the second run.
        for( int hole = 0; hole != VORBIS_MAX_HOLES_PER_CALL; ++hole )
        {
            reads.results.push_back( OV_HOLE );
        }
        reads.results.push_back( 10 );
        for( int hole = 0; hole != VORBIS_MAX_HOLES_PER_CALL; ++hole )
        {
            reads.results.push_back( OV_HOLE );
        }
        reads.results.push_back( 10 );

        unsigned char buffer[10];
        EXPECT_EQ( decodeVorbisLoop( buffer, 10, &ScriptedReads::read, &reads ), 10u );
        EXPECT_EQ( decodeVorbisLoop( buffer, 10, &ScriptedReads::read, &reads ), 10u );
        // The script is used up by now, so the reader answers 0 and nothing is written.
        EXPECT_EQ( decodeVorbisLoop( buffer, 10, &ScriptedReads::read, &reads ), 0u );
    }
}
