#pragma once

#include <string>
#include <vector>

namespace TovikFuzz
{
    // A small file of one layout a game may ship.
    struct SampleFile
    {
        // File name with the extension that picks its decoder ("rgba8.png").
        std::string name;
        std::string bytes;
    };

    // PNGs of every colour type and bit depth (interlaced ones and a
    // palette with transparency among them), JPEGs of every colour kind,
    // and OXB files with and without an alpha plane; all a few pixels wide
    // so that fuzzing spends its time in the parsers. The same list seeds
    // the decoders' corpora and fills the file system of the pack and scene
    // targets. Made once, on the first call.
    const std::vector<SampleFile> & sampleImages();

    // Ogg Vorbis files, mono and stereo, and an Ogg file that holds only a
    // Theora stream, which the sound decoder refuses. Made once.
    const std::vector<SampleFile> & sampleSounds();

    // Ogg Theora clips of a few flat frames: one frame, three frames in one
    // page, a picture not a multiple of 16, a Vorbis stream before the
    // video, a sound after it, and two video streams. Made once.
    const std::vector<SampleFile> & sampleVideos();

    // A pack of one resource of each image kind over the sample images (as
    // "img/..."), two sounds, an animation, a font and a window frame, under
    // the names the scene dictionary knows: "Image", "Frames", "Cells",
    // "Set", "Atlas", "Blank", "Canvas", "Beep", "Music", "Walk", "Font"
    // and "Frame".
    const char * samplePack();

    // The font's glyph table, as "fonts/sample.fontdef": a few characters
    // over the 8 x 8 sample image.
    const char * sampleFontdef();

    // A text pack with the keys "Hello" (in the sample font) and "Plain".
    const char * sampleTexts();
}
