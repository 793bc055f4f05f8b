/*
 * Fills a parameter with the stream and key for the creator to build from; the unchecked cast
 * needs a creator that makes decoders.
 */
#include "fuzz/support/DecoderInput.h"

#include "codecs/CodecFactoryParam.h"
#include "interfaces/DecoderInterface.h"

namespace TovikFuzz
{
    Tovik::DecoderInterface * openDecoder( Tovik::Factory::TGenFunc _creator, const std::string & _key, Tovik::DataStreamInterface * _stream )
    {
        Tovik::CodecFactoryParam param;
        param.stream = _stream;
        param.key = _key;

        return static_cast<Tovik::DecoderInterface *>( _creator( &param ) );
    }
}
