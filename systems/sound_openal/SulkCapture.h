#pragma once

// The microphone as the blow detector reads it: 16-bit mono samples at
// 22050 Hz gathered in a ring of one second. The game's is OALSulkCapture;
// tests hand the detector samples of their own.
class SulkCapture
{
public:
    virtual ~SulkCapture() = default;

    // Opens the default capture device and starts capturing; false when
    // there is none (a later call tries again).
    virtual bool open() = 0;

    // Samples waiting in the ring.
    virtual int available() = 0;

    // Moves that many samples (2 bytes each) out of the ring into _block.
    virtual void take( unsigned char * _block, int _samples ) = 0;

    // Stops capturing and closes the device; only after a successful open.
    virtual void close() = 0;
};
