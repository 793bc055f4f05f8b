#pragma once

#include "foundation/Factory.h"

#include <string>

namespace Tovik
{
    class DecoderInterface;
    class FileSystemInterface;

    // The registry of decoders by codec key (file extension followed by the
    // kind: "Image", "Sound" or "Video"). It opens the file before it makes
    // the decoder and closes it when the decoder is refused or released, so
    // no decoder ever opens or closes a stream itself. One instance, reached
    // through Holder<DecoderManager>.
    class DecoderManager
    {
    public:
        // The file system is the one FileEngine forwards to; it is not owned,
        // not null, and must outlive the registry. The registry starts empty.
        explicit DecoderManager( FileSystemInterface * _fileSystem );

        DecoderManager( const DecoderManager & ) = delete;
        DecoderManager & operator = ( const DecoderManager & ) = delete;

    public:
        // The creator is called with a CodecFactoryParam* and returns the new
        // decoder as a DecoderInterface* converted to void*. The first
        // registration of a key stays.
        void registerDecoder( const std::string & _key, Factory::TGenFunc _creator );
        void unregisterDecoder( const std::string & _key );

        // A decoder over the opened file, its header accepted; null when the
        // file cannot be opened, no decoder is registered for the key or the
        // decoder refused the header (it has logged why). No stream stays
        // open after a null answer. Nothing is logged here: each caller words
        // its own failure.
        DecoderInterface * createDecoder( const std::string & _fileName, const std::string & _kind );

        // The decoder as the interface of the kind asked for, e.g.
        // createDecoderT<ImageDecoderInterface>( name, "Image" ).
        template<class T>
        T * createDecoderT( const std::string & _fileName, const std::string & _kind )
        {
            return static_cast<T *>( this->createDecoder( _fileName, _kind ) );
        }

        // Closes the decoder's stream and destroys the decoder; null is ignored.
        void releaseDecoder( DecoderInterface * _decoder );

    private:
        void destroyDecoder_( DecoderInterface * _decoder );

    private:
        FileSystemInterface * m_fileSystem;
        Factory m_factory;
    };
}
