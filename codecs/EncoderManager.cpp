#include "codecs/EncoderManager.h"

#include "codecs/CodecFactoryParam.h"
#include "codecs/CodecKey.h"

#include "interfaces/EncoderInterface.h"
#include "interfaces/FileSystemInterface.h"

namespace Tovik
{
    EncoderManager::EncoderManager( FileSystemInterface * _fileSystem )
        : m_fileSystem( _fileSystem )
    {
    }

    void EncoderManager::registerEncoder( const std::string & _key, Factory::TGenFunc _creator )
    {
        m_factory.registration( _key, _creator );
    }

    void EncoderManager::unregisterEncoder( const std::string & _key )
    {
        m_factory.unregistration( _key );
    }

    EncoderInterface * EncoderManager::createEncoder( const std::string & _fileName, const std::string & _kind )
    {
        // Opening the output empties the file: without an encoder for it
        // the file is left as it is.
        const std::string key = makeCodecKey( _fileName, _kind );
        if( m_factory.isRegistered( key ) == false )
        {
            return nullptr;
        }

        // A null stream is passed on as it is: the encoder reports it by
        // failing to encode, so the caller logs one encoding error.
        OutStreamInterface * stream = m_fileSystem->openOutStream( _fileName, true );

        CodecFactoryParam param;
        param.stream = stream;
        param.key = key;

        EncoderInterface * encoder = static_cast<EncoderInterface *>( m_factory.generate( param.key, &param ) );
        if( encoder == nullptr )
        {
            m_fileSystem->closeOutStream( stream );
            return nullptr;
        }

        return encoder;
    }

    void EncoderManager::releaseEncoder( EncoderInterface * _encoder )
    {
        if( _encoder == nullptr )
        {
            return;
        }

        m_fileSystem->closeOutStream( _encoder->getStream() );

        // release() is destructor() followed by freeing the object.
        _encoder->release();
    }
}
