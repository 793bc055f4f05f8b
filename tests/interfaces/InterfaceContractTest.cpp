// Compile-time checks of what every system interface promises: abstract
// classes of operations whose destructors nobody outside can call, so no
// object is ever deleted through an interface; and the records that cross
// the boundary keep their layout.

#include "interfaces/ApplicationInterface.h"
#include "interfaces/ControllerInterface.h"
#include "interfaces/DataStreamInterface.h"
#include "interfaces/DecoderInterface.h"
#include "interfaces/DynamicLibraryInterface.h"
#include "interfaces/EBlendFactor.h"
#include "interfaces/ECullMode.h"
#include "interfaces/EPrimitiveType.h"
#include "interfaces/ETextureAddressMode.h"
#include "interfaces/EmitterContainerInterface.h"
#include "interfaces/EmitterInterface.h"
#include "interfaces/EncoderInterface.h"
#include "interfaces/FileSystemInterface.h"
#include "interfaces/GeometryInterface.h"
#include "interfaces/ImageCodecDataInfo.h"
#include "interfaces/ImageDecoderInterface.h"
#include "interfaces/ImageEncoderInterface.h"
#include "interfaces/InputSystemHandler.h"
#include "interfaces/InputSystemInterface.h"
#include "interfaces/LightInterface.h"
#include "interfaces/LogSystemInterface.h"
#include "interfaces/OutStreamInterface.h"
#include "interfaces/ParticleEmitterListenerInterface.h"
#include "interfaces/ParticleSystemInterface.h"
#include "interfaces/PhysicBody2DInterface.h"
#include "interfaces/PhysicBody2DListener.h"
#include "interfaces/PhysicJoint2DInterface.h"
#include "interfaces/PhysicSystem2DInterface.h"
#include "interfaces/PhysicSystemInterface.h"
#include "interfaces/PixelFormat.h"
#include "interfaces/RenderImageInterface.h"
#include "interfaces/RenderParticle.h"
#include "interfaces/RenderSystemInterface.h"
#include "interfaces/RenderSystemListener.h"
#include "interfaces/RigidBodyInterface.h"
#include "interfaces/SoundBufferInterface.h"
#include "interfaces/SoundCodecDataInfo.h"
#include "interfaces/SoundDecoderInterface.h"
#include "interfaces/SoundNodeListenerInterface.h"
#include "interfaces/SoundSourceInterface.h"
#include "interfaces/SoundSulkCallbackInterface.h"
#include "interfaces/SoundSystemInterface.h"
#include "interfaces/TimerInterface.h"
#include "interfaces/VideoCodecDataInfo.h"
#include "interfaces/VideoDecoderInterface.h"
#include "interfaces/_tVertex.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

namespace
{
    using namespace Tovik;

    // Neither deletable nor destructible from outside, and no virtual
    // destructor in the table: implementations are destroyed by whoever made them.
    template<class T>
    constexpr bool s_closedDestructor = !std::is_destructible_v<T> && !std::has_virtual_destructor_v<T>;

    template<class... T>
    constexpr bool s_allAbstract = ( std::is_abstract_v<T> && ... ) && ( s_closedDestructor<T> && ... );

    template<class... T>
    constexpr bool s_allOpaque = ( std::is_empty_v<T> && ... ) && ( s_closedDestructor<T> && ... );

    static_assert( s_allAbstract<
        ApplicationInterface, TimerInterface, DynamicLibraryInterface,
        LogSystemInterface, OutStreamInterface,
        FileSystemInterface, DataStreamInterface,
        SoundSystemInterface, SoundSourceInterface, SoundBufferInterface,
        SoundNodeListenerInterface, SoundSulkCallbackInterface,
        InputSystemInterface, InputSystemHandler,
        ParticleSystemInterface, EmitterInterface, ParticleEmitterListenerInterface,
        PhysicSystem2DInterface, PhysicBody2DInterface, PhysicBody2DListener,
        PhysicSystemInterface,
        RenderSystemInterface, RenderImageInterface, RenderSystemListener,
        DecoderInterface, ImageDecoderInterface, SoundDecoderInterface, VideoDecoderInterface,
        EncoderInterface, ImageEncoderInterface> );

    // Handles without operations: nothing to call, nothing to delete.
    static_assert( s_allOpaque<
        EmitterContainerInterface, PhysicJoint2DInterface, LightInterface,
        GeometryInterface, RigidBodyInterface, ControllerInterface> );

    // The kind interfaces are read as their base by the codec registries.
    static_assert( std::is_base_of_v<DecoderInterface, ImageDecoderInterface> );
    static_assert( std::is_base_of_v<DecoderInterface, SoundDecoderInterface> );
    static_assert( std::is_base_of_v<DecoderInterface, VideoDecoderInterface> );
    static_assert( std::is_base_of_v<EncoderInterface, ImageEncoderInterface> );

    // Values that come from files and devices are cast into these enums and
    // mapped ("any other value means ..."); a fixed underlying type makes
    // every such value a valid object instead of undefined behaviour.
    static_assert( std::is_same_v<std::underlying_type_t<EBlendFactor>, int> );
    static_assert( std::is_same_v<std::underlying_type_t<ETextureAddressMode>, int> );
    static_assert( std::is_same_v<std::underlying_type_t<ECullMode>, int> );
    static_assert( std::is_same_v<std::underlying_type_t<EPrimitiveType>, int> );
    static_assert( std::is_same_v<std::underlying_type_t<PixelFormat>, int> );
    static_assert( sizeof( EBlendFactor ) == 4 && sizeof( PixelFormat ) == 4 );

    // The vertex buffers and the particle reader copy these records raw.
    static_assert( std::is_standard_layout_v<_tVertex> && sizeof( _tVertex ) == 32 );
    static_assert( offsetof( _tVertex, n ) == 12 && offsetof( _tVertex, uv ) == 24 );
    static_assert( std::is_standard_layout_v<RenderParticle> );
    static_assert( offsetof( RenderParticle, y ) == 16 && offsetof( RenderParticle, uv ) == 32 );
    static_assert( offsetof( RenderParticle, color ) == 48 && sizeof( RenderParticle ) == 52 );

    template<class Record, class Field>
    std::ptrdiff_t fieldOffset( const Record & _record, const Field & _field )
    {
        return reinterpret_cast<const char *>( &_field ) - reinterpret_cast<const char *>( &_record );
    }

    TEST( InterfaceRecords, VertexDefaultsFaceTheViewer )
    {
        const _tVertex vertex;

        EXPECT_EQ( vertex.pos[0], 0.f );
        EXPECT_EQ( vertex.pos[2], 0.f );
        EXPECT_EQ( vertex.n[0], 0.f );
        EXPECT_EQ( vertex.n[1], 0.f );
        EXPECT_EQ( vertex.n[2], 1.f );
        EXPECT_EQ( vertex.uv[0], 0.f );
        EXPECT_EQ( vertex.uv[1], 0.f );
    }

    // The codec records follow size in a fixed order (height before width for
    // images), which the render back-end and the encoders read by field.
    TEST( InterfaceRecords, CodecRecordsKeepTheirFieldOrder )
    {
        const ImageCodecDataInfo image;
        EXPECT_EQ( fieldOffset( image, image.size ), 0 );
        EXPECT_LT( fieldOffset( image, image.size ), fieldOffset( image, image.height ) );
        EXPECT_LT( fieldOffset( image, image.height ), fieldOffset( image, image.width ) );
        EXPECT_LT( fieldOffset( image, image.width ), fieldOffset( image, image.depth ) );
        EXPECT_LT( fieldOffset( image, image.depth ), fieldOffset( image, image.mipmaps ) );
        EXPECT_LT( fieldOffset( image, image.mipmaps ), fieldOffset( image, image.flags ) );
        EXPECT_LT( fieldOffset( image, image.flags ), fieldOffset( image, image.format ) );
        EXPECT_EQ( image.depth, 1u );
        EXPECT_EQ( image.format, PF_UNKNOWN );

        const SoundCodecDataInfo sound;
        EXPECT_EQ( fieldOffset( sound, sound.size ), 0 );
        EXPECT_LT( fieldOffset( sound, sound.frequency ), fieldOffset( sound, sound.channels ) );
        EXPECT_LT( fieldOffset( sound, sound.channels ), fieldOffset( sound, sound.timeTotal ) );

        const VideoCodecDataInfo video;
        EXPECT_EQ( fieldOffset( video, video.size ), 0 );
        EXPECT_LT( fieldOffset( video, video.width ), fieldOffset( video, video.height ) );
    }
}
