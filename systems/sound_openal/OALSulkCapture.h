#pragma once

#include "systems/sound_openal/SulkCapture.h"

#include <AL/alc.h>

// The default microphone through OpenAL's capture extension.
class OALSulkCapture final
    : public SulkCapture
{
public:
    OALSulkCapture();

public:
    bool open() override;
    int available() override;
    void take( unsigned char * _block, int _samples ) override;
    void close() override;

private:
    // Null until open succeeds.
    ALCdevice * m_device;
};
