#pragma once

#include "foundation/Factory.h"

#include <string>

namespace Tovik
{
    class EncoderInterface;
    class FileSystemInterface;

    // The registry of encoders by codec key (file extension followed by the
    // kind). It opens the output stream, once it knows an encoder exists,
    // before it makes the encoder, and closes it when the encoder is released. One instance, reached through
    // Holder<EncoderManager>.
    class EncoderManager
    {
    public:
        // The file system is the one FileEngine forwards to; it is not owned,
        // not null, and must outlive the registry. The registry starts empty.
        explicit EncoderManager( FileSystemInterface * _fileSystem );

        EncoderManager( const EncoderManager & ) = delete;
        EncoderManager & operator = ( const EncoderManager & ) = delete;

    public:
        // The creator is called with a CodecFactoryParam* and returns the new
        // encoder as an EncoderInterface* converted to void*. The first
        // registration of a key stays.
        void registerEncoder( const std::string & _key, Factory::TGenFunc _creator );
        void unregisterEncoder( const std::string & _key );

        // An encoder over a new output stream on the file; null, with the
        // file not opened, when no encoder is registered for the key. An
        // output that could not be opened still gives an encoder, made with a
        // null stream: it is not valid and its encode returns 0.
        EncoderInterface * createEncoder( const std::string & _fileName, const std::string & _kind );

        // The encoder as the interface of the kind asked for.
        template<class T>
        T * createEncoderT( const std::string & _fileName, const std::string & _kind )
        {
            return static_cast<T *>( this->createEncoder( _fileName, _kind ) );
        }

        // Closes the encoder's output stream and destroys the encoder; null
        // is ignored.
        void releaseEncoder( EncoderInterface * _encoder );

    private:
        FileSystemInterface * m_fileSystem;
        Factory m_factory;
    };
}
