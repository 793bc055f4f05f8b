#pragma once

#include "interfaces/ImageDecoderInterface.h"

#include <string>
#include <vector>

struct png_struct_def;
struct png_info_def;

namespace Tovik
{
    // Decodes a PNG file from an engine stream into rows of pixels, colour
    // blue first as the render back-end's textures hold it. Grey of up to 8
    // bits comes out as PF_A8 (an alpha plane, one byte a pixel), palette
    // images as their colours (PF_R8G8B8, or PF_A8R8G8B8 with a tRNS chunk),
    // 16-bit samples most significant byte first; see decode for the rows.
    // Headers wider or taller than 16384 pixels are refused.
    class ImageDecoderPNG final
        : public ImageDecoderInterface
    {
    public:
        // Reads and checks the header at once when _stream is not null; the
        // decoder is valid only when the header was accepted. Palette images
        // are given as their colours; with _paletteIndices an 8-bit one is
        // given as its indices, one byte a pixel (PF_A8), as an alpha plane
        // takes them.
        ImageDecoderPNG( DataStreamInterface * _stream, const std::string & _key, bool _paletteIndices = false );
        ~ImageDecoderPNG();

        ImageDecoderPNG( const ImageDecoderPNG & ) = delete;
        ImageDecoderPNG & operator = ( const ImageDecoderPNG & ) = delete;

    public:
        // The creator the decoder registry takes: _data is a
        // CodecFactoryParam*; answers a DecoderInterface* as void*.
        static void * genObject( void * _data );

    public:
        void destructor() override;
        void release() override;
        const std::string & getType() const override;
        DataStreamInterface * getStream() override;
        const CodecDataInfo * getCodecDataInfo() const override;

        // Reads the next rows into _buffer, one each pitch bytes, while a whole
        // row still fits in what is left of _size; answers the bytes decoded
        // since the first row of the image (rowStride x rows read), 0 after a
        // refused buffer or a libpng error. Rows are read once: a later call
        // after the last row writes nothing.
        unsigned int decode( unsigned char * _buffer, unsigned int _size ) override;

        // DF_EXPAND_TO_32BIT widens rows of 3-byte pixels to 4 bytes;
        // DF_CUSTOM_PITCH takes the pitch from bits 16 to 31.
        void setOptions( unsigned int _options ) override;

    private:
        bool checkHeader_();
        bool readInfoGuarded_( png_info_def * _info );
        bool readInfo_( png_info_def * _info );
        bool setTransformations_( int _colorType, int _bitDepth, bool _transparency );
        PixelFormat choosePixelFormat_( int _colorType, int _bitDepth, unsigned int _pixelDepth ) const;

        bool readRowsGuarded_( unsigned char * _buffer, unsigned int _size );
        void readRows_( unsigned char * _buffer, unsigned int _size );
        bool allocateImage_();

        void destroyReadStruct_();

    private:
        std::string m_key;
        DataStreamInterface * m_stream;

        bool m_paletteIndices;
        bool m_valid;
        // A libpng error ended the decode; nothing more is read.
        bool m_failed;

        ImageCodecDataInfo m_info;

        // Owned from the header check until destructor().
        png_struct_def * m_png;

        // Bytes of one decoded row, rounded up to whole bytes for packed rows.
        unsigned int m_rowStride;
        // Bytes from one row of the caller's buffer to the next.
        unsigned int m_pitch;
        unsigned int m_options;
        // Rows handed to the caller since the decoder was made.
        unsigned int m_rowsRead;

        // Interlaced files: libpng builds each row over several passes, so
        // the whole image is decoded here on the first decode call and its
        // rows are then copied out.
        int m_passes;
        std::vector<unsigned char> m_image;
    };
}
