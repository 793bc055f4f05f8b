#pragma once

#include <vector>

namespace Tovik
{
    class SoundSulkCallbackInterface;
}

class SulkCapture;

// The microphone blow detector. Once activated it reads the capture ring
// every frame, measures at most one block of a tenth of a second, and
// while the level exceeds the threshold reports the strength to its
// callback every frame (frames without a new block repeat the last
// strength). The first successful activation opens the microphone, which
// stays open and capturing until the detector goes; later activations only
// switch the measuring on and off. Main thread only.
class SulkSystem
{
public:
    // Over the default microphone.
    SulkSystem();
    // Over the given capture, owned.
    explicit SulkSystem( SulkCapture * _capture );
    ~SulkSystem();

    SulkSystem( const SulkSystem & ) = delete;
    SulkSystem & operator = ( const SulkSystem & ) = delete;

public:
    // False, and inactive, when the microphone cannot be opened.
    bool activate( bool _active );

    // Once a frame.
    void update();

    // (level - threshold) x 0.1 when the level is at least the threshold,
    // else 0.
    float getBlow() const;

    void setEnoughBlow( float _threshold );
    float getEnoughBlow() const;

    // Not owned; null for none.
    void setCallback( Tovik::SoundSulkCallbackInterface * _callback );

private:
    SulkCapture * m_capture;

    bool m_active;
    bool m_opened;
    float m_enoughBlow;
    // The level of the last measured block.
    float m_level;
    Tovik::SoundSulkCallbackInterface * m_callback;
    // What the capture reported last.
    int m_samplesAvailable;

    // One block: 2205 samples of 2 bytes.
    std::vector<unsigned char> m_block;
};
