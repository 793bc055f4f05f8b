#include "codecs/DecoderManager.h"

#include "codecs/CodecFactoryParam.h"
#include "codecs/CodecKey.h"

#include "interfaces/DecoderInterface.h"
#include "interfaces/FileSystemInterface.h"

namespace Tovik
{
    DecoderManager::DecoderManager( FileSystemInterface * _fileSystem )
        : m_fileSystem( _fileSystem )
    {
    }

    void DecoderManager::registerDecoder( const std::string & _key, Factory::TGenFunc _creator )
    {
        m_factory.registration( _key, _creator );
    }

    void DecoderManager::unregisterDecoder( const std::string & _key )
    {
        m_factory.unregistration( _key );
    }

    DecoderInterface * DecoderManager::createDecoder( const std::string & _fileName, const std::string & _kind )
    {
        DataStreamInterface * stream = m_fileSystem->openFile( _fileName );
        if( stream == nullptr )
        {
            return nullptr;
        }

        CodecFactoryParam param;
        param.stream = stream;
        param.key = makeCodecKey( _fileName, _kind );

        DecoderInterface * decoder = static_cast<DecoderInterface *>( m_factory.generate( param.key, &param ) );
        if( decoder == nullptr )
        {
            m_fileSystem->closeStream( stream );
            return nullptr;
        }

        if( decoder->getCodecDataInfo() == nullptr )
        {
            this->destroyDecoder_( decoder );
            return nullptr;
        }

        return decoder;
    }

    void DecoderManager::releaseDecoder( DecoderInterface * _decoder )
    {
        if( _decoder == nullptr )
        {
            return;
        }

        this->destroyDecoder_( _decoder );
    }

    void DecoderManager::destroyDecoder_( DecoderInterface * _decoder )
    {
        // The stream goes first: the decoder no longer reads it, and only the
        // registry knows it was opened through the file system.
        m_fileSystem->closeStream( _decoder->getStream() );

        // release() is destructor() followed by freeing the object, done by
        // the class that knows its own size.
        _decoder->release();
    }
}
