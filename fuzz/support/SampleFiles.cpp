/*
 * Makes small image, sound and video files in code, along with XML texts that use some of them,
 * for the fuzz engine's file system and the seed folders. The file lists are built on first use
 * and handed out by reference, so callers share one copy. Names matter: MakeSeeds picks folders by
 * extension, and the pack, font table and text pack refer to files or to each other's entries, so
 * a rename in one has to be followed in the others.
 */
#include "fuzz/support/SampleFiles.h"

#include "tests/support/JpegFile.h"
#include "tests/support/OggFixture.h"
#include "tests/support/TheoraClips.h"
#include "tests/support/PngFixture.h"

#include <png.h>

namespace TovikFuzz
{
    namespace
    {
        // Interlacing is set on the finished pattern, as the pattern maker does not take it.
        std::string s_png( unsigned int _width, unsigned int _height, int _colorType, int _bitDepth, bool _interlaced )
        {
            TovikTest::PngContent content = TovikTest::makePatternContent( _width, _height, _colorType, _bitDepth );
            content.interlaced = _interlaced;
            return TovikTest::writePng( content );
        }

        std::string s_paletteWithAlpha()
        {
            TovikTest::PngContent content = TovikTest::makePatternContent( 6, 5, PNG_COLOR_TYPE_PALETTE, 4 );
            for( unsigned int i = 0; i != 16; ++i )
            {
                // A 4-bit palette has 16 colours, and each gets its own alpha, from 0 for entry 0
                // to 240 for entry 15, so none is fully opaque.
                content.transparency.push_back( i * 16 );
            }
            return TovikTest::writePng( content );
        }

        std::string s_greyWithKey()
        {
            TovikTest::PngContent content = TovikTest::makePatternContent( 5, 4, PNG_COLOR_TYPE_GRAY, 8 );
            // For a grey PNG, transparency is not a list of alphas but one grey level, here 7,
            // whose pixels count as clear.
            content.transparency.push_back( 7 );
            return TovikTest::writePng( content );
        }

        std::string s_jpeg( unsigned int _width, unsigned int _height, TovikTest::JpegColours _colours, bool _subsampled )
        {
            const unsigned int components = TovikTest::jpegComponents( _colours );
            std::vector<std::vector<unsigned char>> colours;
            for( unsigned int i = 0; i != 4; ++i )
            {
                std::vector<unsigned char> colour;
                for( unsigned int c = 0; c != components; ++c )
                {
                    // Both the colour's index and the component shift the value: colour 1 of a
                    // three-component image gets 90, 120 and 150. For colour 3 a fourth component
                    // would come to 280, which the cast wraps to 24.
                    colour.push_back( static_cast<unsigned char>( 40 + i * 50 + c * 30 ) );
                }
                colours.push_back( colour );
            }
            return TovikTest::makeJpeg( _width, _height, _colours,
                TovikTest::jpegQuadrants( _width, _height, components, colours ), 75, _subsampled );
        }

        // Covers every pairing of colour type and bit depth that PNG allows, then interlaced PNGs,
        // the JPEG colour kinds, and OXB files built from such pictures.
        std::vector<SampleFile> s_makeImages()
        {
            // Some widths make rows end inside a byte: 9 pixels of 1 bit take 2 bytes with 7 bits
            // spare. The interlaced images are over 4 pixels on both sides, so each of the seven
            // Adam7 passes has pixels. The 17 x 9 JPEG does not fill its last 8 x 8 blocks.
            std::vector<SampleFile> samples = {
                { "grey1.png", s_png( 9, 3, PNG_COLOR_TYPE_GRAY, 1, false ) },
                { "grey2.png", s_png( 7, 3, PNG_COLOR_TYPE_GRAY, 2, false ) },
                { "grey4.png", s_png( 5, 3, PNG_COLOR_TYPE_GRAY, 4, false ) },
                { "grey8key.png", s_greyWithKey() },
                { "grey16.png", s_png( 4, 3, PNG_COLOR_TYPE_GRAY, 16, false ) },
                { "greyalpha8.png", s_png( 4, 4, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false ) },
                { "greyalpha16.png", s_png( 3, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false ) },
                { "rgb8.png", s_png( 6, 4, PNG_COLOR_TYPE_RGB, 8, false ) },
                { "rgb16.png", s_png( 3, 2, PNG_COLOR_TYPE_RGB, 16, false ) },
                { "rgba8.png", s_png( 8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, false ) },
                { "rgba16.png", s_png( 3, 3, PNG_COLOR_TYPE_RGB_ALPHA, 16, false ) },
                { "palette1.png", s_png( 10, 2, PNG_COLOR_TYPE_PALETTE, 1, false ) },
                { "palette2.png", s_png( 6, 3, PNG_COLOR_TYPE_PALETTE, 2, false ) },
                { "palette4alpha.png", s_paletteWithAlpha() },
                { "palette8.png", s_png( 5, 5, PNG_COLOR_TYPE_PALETTE, 8, false ) },
                { "interlaced.png", s_png( 11, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, true ) },
                { "interlacedgrey.png", s_png( 9, 10, PNG_COLOR_TYPE_GRAY, 2, true ) },
                { "grey.jpg", s_jpeg( 8, 8, TovikTest::JpegColours::Grey, false ) },
                { "colour.jpg", s_jpeg( 16, 8, TovikTest::JpegColours::YCbCr, false ) },
                { "subsampled.jpeg", s_jpeg( 17, 9, TovikTest::JpegColours::YCbCr, true ) },
                { "rgb.jpg", s_jpeg( 8, 8, TovikTest::JpegColours::Rgb, false ) },
                { "cmyk.jpg", s_jpeg( 8, 8, TovikTest::JpegColours::Cmyk, false ) },
            };

            const std::string photo = s_jpeg( 8, 8, TovikTest::JpegColours::YCbCr, false );
            samples.push_back( { "plain.oxb", TovikTest::makeOxb( photo, std::string() ) } );
            // The mask has the same 8 x 8 sides as the photo; the next file pairs a grey photo
            // with an interlaced mask.
            samples.push_back( { "masked.oxb", TovikTest::makeOxb( photo, s_png( 8, 8, PNG_COLOR_TYPE_GRAY, 8, false ) ) } );
            samples.push_back( { "greymask.oxb", TovikTest::makeOxb( s_jpeg( 8, 8, TovikTest::JpegColours::Grey, false ), s_png( 8, 8, PNG_COLOR_TYPE_GRAY, 8, true ) ) } );

            return samples;
        }
    }

    const std::vector<SampleFile> & sampleImages()
    {
        static const std::vector<SampleFile> s_images = s_makeImages();
        return s_images;
    }

    // Gives the same vector on each call, which MakeSeeds needs, as it takes begin and end from
    // two separate calls.
    const std::vector<SampleFile> & sampleSounds()
    {
        // The .ogv entry holds Theora alone, so the sound decoder registered as "ogvSound" also
        // has a file without a Vorbis stream to meet.
        static const std::vector<SampleFile> s_sounds = {
            { "mono.ogg", TovikTest::makeOggVorbisTone( 22050, 1, 600 ) },
            { "stereo.ogg", TovikTest::makeOggVorbisTone( 44100, 2, 1500 ) },
            { "video.ogv", TovikTest::makeOggTheoraOnly() },
        };
        return s_sounds;
    }

    // FuzzEngine does not add these. MakeSeeds prefixes them with "theora/" itself, since their
    // extension alone would send them to the ogg folder.
    const std::vector<SampleFile> & sampleVideos()
    {
        static const std::vector<SampleFile> s_videos = [] {
            TovikTest::FlatClip one;
            one.frames = TovikTest::distinctColours( 1 );
            TovikTest::FlatClip packed;
            packed.frames = TovikTest::distinctColours( 3 );
            packed.pagePerFrame = false;
            TovikTest::FlatClip odd;
            // Theora codes whole 16 x 16 macroblocks, so a 20 x 12 picture is cut from a 32 x 16
            // coded frame.
            odd.width = 20;
            odd.height = 12;
            odd.frames = TovikTest::distinctColours( 2 );
            TovikTest::FlatClip other;
            // Ogg tells streams apart by serial number, so two in one file need different ones.
            other.serial = 9;
            other.frames = TovikTest::distinctColours( 4 );
            return std::vector<SampleFile>{
                { "one.ogv", TovikTest::makeTheoraClip( one ) },
                { "packed.ogv", TovikTest::makeTheoraClip( packed ) },
                { "odd.ogv", TovikTest::makeTheoraClip( odd ) },
                { "vorbis-first.ogv", TovikTest::makeVorbisThenTheora( packed ) },
                { "with-sound.ogv", TovikTest::makeTheoraThenVorbis( odd, 11025, 2000 ) },
                { "two-videos.ogv", TovikTest::makeTwoTheoraStreams( one, other ) },
            };
        }();
        return s_videos;
    }

    const char * samplePack()
    {
        // Resources named by others come first: Terrain follows Image, Frames, Atlas and Blank.
        // The paths lack the "Game/" under which FuzzEngine stores the files, so the loading side
        // has to supply it. Frame gives image paths, while the tiles give resource names.
        return
            "<DataBlock>"
            "<Resource Name=\"Image\" Type=\"ResourceImageDefault\"><File Path=\"img/rgba8.png\"/></Resource>"
            "<Resource Name=\"Frames\" Type=\"ResourceImageDefault\">"
            "<File Path=\"img/rgb8.png\"/><File Path=\"img/grey.jpg\" Offset=\"1;2\" MaxSize=\"12;12\" Size=\"8;8\"/>"
            "<File Path=\"img/masked.oxb\" UV=\"0;0;0.5;0.5\"/></Resource>"
            "<Resource Name=\"Cells\" Type=\"ResourceImageCell\"><File Path=\"img/palette8.png\"/><Cell X=\"2\" Y=\"3\"/></Resource>"
            "<Resource Name=\"Set\" Type=\"ResourceImageSet\"><File Path=\"img/interlaced.png\"/>"
            "<Frame UV=\"0;0;0.5;1\"/><Frame UV=\"0.5;0;1;1\"/></Resource>"
            "<Resource Name=\"Atlas\" Type=\"ResourceImageAtlas\"><File Path=\"img/grey4.png\" UV=\"0;0;1;1\" Size=\"5;3\"/></Resource>"
            "<Resource Name=\"Blank\" Type=\"ResourceImageDefault\"><File Path=\"CreateImage\" Size=\"4;4\"/></Resource>"
            "<Resource Name=\"Canvas\" Type=\"ResourceImageDynamic\"/>"
            "<Resource Name=\"Beep\" Type=\"ResourceSound\"><File Path=\"snd/mono.ogg\"/></Resource>"
            "<Resource Name=\"Music\" Type=\"ResourceSound\"><File Path=\"snd/stereo.ogg\"/><IsStreamable Value=\"1\"/></Resource>"
            "<Resource Name=\"Walk\" Type=\"ResourceAnimation\"><Sequences>"
            "<Sequence Index=\"0\" Delay=\"10\"/><Sequence Index=\"2\" Delay=\"0\"/><SequenceArray Count=\"3\" Delay=\"5\"/>"
            "</Sequences></Resource>"
            "<Resource Name=\"Font\" Type=\"ResourceFont\"><Fontdef Path=\"fonts/sample.fontdef\"/>"
            "<Image Path=\"img/rgba8.png\"/><OutlineImage Path=\"img/rgb8.png\"/></Resource>"
            "<Resource Name=\"Terrain\" Type=\"ResourceTilePolygon\"><ImageMap Name=\"Image\"/><TileJunc Image=\"Blank\"/>"
            "<Tile MinAngle=\"-45\" MaxAngle=\"45\" Image=\"Image\" JuncImage=\"Blank\" ImageBack=\"Frames\"/>"
            "<Tile MinAngle=\"45\" MaxAngle=\"135\" Image=\"Atlas\"/></Resource>"
            "<Resource Name=\"Frame\" Type=\"ResourceWindow\"><Background Image=\"img/rgba8.png\"/>"
            "<LeftTop Image=\"img/rgb8.png\"/><Top Image=\"img/grey4.png\"/><RightBottom Image=\"img/palette8.png\"/></Resource>"
            "</DataBlock>";
    }

    const char * sampleFontdef()
    {
        // The third number of each rect equals the character's width. Read as left, top, width and
        // height, the rects stay inside the 8 x 8 rgba8.png that the pack's Font uses. Character
        // 233 is an accented e, a code beyond ASCII.
        return
            "<Font height=\"4\">"
            "<Char code=\" \" width=\"2\" rect=\"0 0 2 4\"/>"
            "<Char code=\"A\" width=\"3\" rect=\"2 0 3 4\"/>"
            "<Char code=\"l\" width=\"1\" rect=\"5 0 1 4\" offset=\"0 1\"/>"
            "<Char code=\"&#233;\" width=\"3\" rect=\"0 4 3 4\"/>"
            "</Font>";
    }

    const char * sampleTexts()
    {
        // Hello needs only the space, A, l and accented e that the sample font defines, and its
        // group names the pack's Font resource; Plain names no font.
        return
            "<TextPack>"
            "<Texts Font=\"Font\" CharOffset=\"1\"><Text Key=\"Hello\" Value=\"Al l&#233;A\"/></Texts>"
            "<Text Key=\"Plain\" Value=\"A A A\"/>"
            "</TextPack>";
    }
}
