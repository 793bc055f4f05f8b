#pragma once

#include "resources/ResourceReference.h"

#include "mt/vec2f.h"

#include <string>

namespace Tovik
{
    class VideoDecoderInterface;

    // One video file with its decoder, made through the decoder registry at
    // compile and given back at release. The video node drives it every
    // frame: sync to the playing time, the current frame into its texture,
    // the end, and a restart from the first frame (the decoder cannot seek,
    // so a restart makes a new one).
    class ResourceVideo
        : public ResourceReference
    {
    public:
        explicit ResourceVideo( const ResourceFactoryParam & _params );
        ~ResourceVideo() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        // File Path.
        void loader( XmlElement * _element ) override;

    public:
        // Milliseconds since the start: true when a new frame became current.
        // Without a decoder (a restart that could not open the file again)
        // nothing is current: false.
        bool sync( float _timing );
        // The current frame into _buffer as blue, green, red, alpha, rows
        // _pitch bytes apart; the decoder's answer, 0 without a decoder.
        unsigned int getRGBData( unsigned char * _buffer, int _pitch );
        // Width and height in pixels, from the last successful compile.
        const mt::vec2f & getFrameSize() const;
        // No frame is left; also true without a decoder.
        bool eof();
        // With 0 exactly, starts the video again from its first frame; any
        // other time does nothing.
        void seek( float _timing );
        // As written, relative to the category.
        const std::string & getFilename() const;

    protected:
        // Fails without a path, or with a log line when no decoder takes
        // the file.
        bool _compile() override;
        void _release() override;

    private:
        void setFilePath_( const std::string & _path );

    private:
        std::string m_filePath;
        VideoDecoderInterface * m_videoDecoder;
        mt::vec2f m_frameSize;
    };
}
