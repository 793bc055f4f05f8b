#pragma once

#include "resources/ResourceReference.h"

#include <string>

namespace Tovik
{
    class SoundBufferInterface;

    // One sound file made into a sound buffer of the sound system, decoded
    // whole or, when streamable, kept with its decoder and streamed while it
    // plays. Each compile makes a new buffer, so sources made from an earlier
    // one must be gone before the release.
    class ResourceSound
        : public ResourceReference
    {
    public:
        explicit ResourceSound( const ResourceFactoryParam & _params );
        ~ResourceSound() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        // File Path and IsStreamable Value.
        void loader( XmlElement * _element ) override;

    public:
        // Null before the first compile, after a failed one and after release.
        SoundBufferInterface * get() const;
        bool isStreamable() const;
        // As written, relative to the category.
        const std::string & getFilename() const;

    protected:
        // Fails when the sound engine makes no buffer (it logs why).
        bool _compile() override;
        void _release() override;

    private:
        void setFilePath_( const std::string & _path );

    private:
        std::string m_filePath;
        bool m_streamable;
        SoundBufferInterface * m_soundBuffer;
    };
}
