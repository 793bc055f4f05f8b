#pragma once

namespace Tovik
{
    // One vorbisfile read: up to _size bytes into _buffer; ov_read's answer
    // (bytes, 0 at the end, or a negative error code).
    typedef long ( * TVorbisRead )( void * _context, char * _buffer, int _size );

    // The holes (OV_HOLE) one decode call steps over before it gives up; a
    // damaged file cannot keep a call busy for ever.
    const int VORBIS_MAX_HOLES_PER_CALL = 64;

    // Fills _buffer with up to _size bytes of PCM by repeated reads and
    // answers the bytes written. It ends at the end of the stream, when the
    // buffer is full, at any error but a hole, and after
    // VORBIS_MAX_HOLES_PER_CALL holes; what was read before stays counted.
    unsigned int decodeVorbisLoop( unsigned char * _buffer, unsigned int _size, TVorbisRead _read, void * _context );
}
