// The resource side: vertex and index buffers by id, images and render
// targets by name with their counts, the per-draw state and the draw, and
// what each store does at a device reset.

#include "systems/render_d3d8/DX8RenderSystem.h"

#include "systems/render_d3d8/DX8Mappings.h"
#include "systems/render_d3d8/DX8RenderTexture.h"
#include "systems/render_d3d8/DX8Texture.h"

using namespace d3d8;

namespace Tovik
{
    namespace
    {
        // Position (12 bytes), normal (12) and one pair of texture coordinates (8) add up to the
        // 32 bytes of s_vertexStride. Change one constant and the other must follow, as must the
        // code that fills the locked buffers.
        const DWORD s_engineFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
        const UINT s_vertexStride = 32;
    }

    // The sides are tested apart, and a limit of 0 switches its own test off. A side equal to the
    // limit passes: with limits of 2048 by 2048, a 2048x2048 image is accepted and a 4096x16 one
    // is refused for its width alone.
    bool DX8RenderSystem::fitsDevice_( const char * _kind, const std::string & _name, unsigned int _width,
                                       unsigned int _height )
    {
        const bool wide = m_maxTextureWidth != 0 && _width > m_maxTextureWidth;
        const bool tall = m_maxTextureHeight != 0 && _height > m_maxTextureHeight;
        if( wide || tall )
        {
            log_error_( "DX8RenderSystem: %s %s %ux%u is larger than the device's largest texture %ux%u", _kind,
                        _name.c_str(), _width, _height, m_maxTextureWidth, m_maxTextureHeight );
            return false;
        }
        return true;
    }

    // Callers pass copies of the size, because the asked-for numbers are still needed afterwards
    // for the log line and for the image object.
    void DX8RenderSystem::sizeForDevice_( unsigned int * _width, unsigned int * _height ) const
    {
        if( m_supportNPOT == false )
        {
            *_width = DX8Mappings::firstPO2From( *_width );
            *_height = DX8Mappings::firstPO2From( *_height );
        }
    }

    // Makes a write-only buffer in the default pool and stores its description for
    // recreateBuffers_. Returns 0 on failure, an id that setVertexBuffer ignores.
    unsigned int DX8RenderSystem::createVertexBuffer( unsigned int _count )
    {
        VBInfo info = { _count * s_vertexStride, D3DUSAGE_WRITEONLY, s_engineFVF, D3DPOOL_DEFAULT, nullptr };
        if( m_device == nullptr ||
            m_device->CreateVertexBuffer( info.length, info.usage, info.fvf, info.pool, &info.buffer ) != D3D_OK )
        {
            return 0;
        }
        // Raised only once the buffer exists, and before it is used: a counter at 0 gives id 1,
        // which keeps 0 free to mean failure.
        const unsigned int id = ++m_vertexBufferCounter;
        m_vertexBuffers[id] = info;
        return id;
    }

    // An unknown or already released id does nothing. The entry is erased even when its buffer is
    // null, so recreateBuffers_ won't bring back a buffer nobody wants.
    void DX8RenderSystem::releaseVertexBuffer( unsigned int _handle )
    {
        auto found = m_vertexBuffers.find( _handle );
        if( found == m_vertexBuffers.end() )
        {
            return;
        }
        if( found->second.buffer != nullptr )
        {
            found->second.buffer->Release();
        }
        m_vertexBuffers.erase( found );
    }

    // Locks the whole buffer, which is what offset 0 with size 0 means to Direct3D. The buffer is
    // write-only, so the caller must not read through the pointer. On null there is nothing to
    // write to and no lock to undo. After a device reset the id still works, but the new buffer's
    // contents are undefined and have to be written again.
    void * DX8RenderSystem::lockVertexBuffer( unsigned int _handle )
    {
        auto found = m_vertexBuffers.find( _handle );
        BYTE * data = nullptr;
        if( found == m_vertexBuffers.end() || found->second.buffer == nullptr ||
            found->second.buffer->Lock( 0, 0, &data, 0 ) != D3D_OK )
        {
            return nullptr;
        }
        return data;
    }

    // Has to follow a successful lock before the buffer is drawn from. An unknown id or a missing
    // buffer is ignored.
    void DX8RenderSystem::unlockVertexBuffer( unsigned int _handle )
    {
        auto found = m_vertexBuffers.find( _handle );
        if( found != m_vertexBuffers.end() && found->second.buffer != nullptr )
        {
            found->second.buffer->Unlock();
        }
    }

    // Binds at once, unlike setIndexBuffer. For 0 or an unknown id the stream keeps whatever was
    // bound before; nothing is unbound.
    void DX8RenderSystem::setVertexBuffer( unsigned int _handle )
    {
        if( m_device == nullptr )
        {
            return;
        }
        if( _handle == 0 )
        {
            return;
        }
        auto found = m_vertexBuffers.find( _handle );
        if( found != m_vertexBuffers.end() )
        {
            m_device->SetStreamSource( 0, found->second.buffer, s_vertexStride );
        }
    }

    // Works like createVertexBuffer, with ids from a counter of its own, so a vertex and an index
    // buffer can have the same number. Indices take 2 bytes each and so reach 65535 at most;
    // vertices further on need a base vertex in the draw.
    unsigned int DX8RenderSystem::createIndexBuffer( unsigned int _count )
    {
        IBInfo info = { _count * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, nullptr };
        if( m_device == nullptr ||
            m_device->CreateIndexBuffer( info.length, info.usage, info.format, info.pool, &info.buffer ) != D3D_OK )
        {
            return 0;
        }
        const unsigned int id = ++m_indexBufferCounter;
        m_indexBuffers[id] = info;
        return id;
    }

    // Besides freeing the buffer this forgets the current selection if it was this id, so draws
    // are skipped until another index buffer is set.
    void DX8RenderSystem::releaseIndexBuffer( unsigned int _handle )
    {
        auto found = m_indexBuffers.find( _handle );
        if( found == m_indexBuffers.end() )
        {
            return;
        }
        if( found->second.buffer != nullptr )
        {
            found->second.buffer->Release();
        }
        m_indexBuffers.erase( found );
        if( m_currentIndexBuffer == _handle )
        {
            // A later draw must not bind a released buffer.
            m_currentIndexBuffer = 0;
        }
    }

    // Same rules as lockVertexBuffer; the memory returned holds 16-bit indices, so the caller must
    // write them in that size.
    void * DX8RenderSystem::lockIndexBuffer( unsigned int _handle )
    {
        auto found = m_indexBuffers.find( _handle );
        BYTE * data = nullptr;
        if( found == m_indexBuffers.end() || found->second.buffer == nullptr ||
            found->second.buffer->Lock( 0, 0, &data, 0 ) != D3D_OK )
        {
            return nullptr;
        }
        return data;
    }

    void DX8RenderSystem::unlockIndexBuffer( unsigned int _handle )
    {
        auto found = m_indexBuffers.find( _handle );
        if( found != m_indexBuffers.end() && found->second.buffer != nullptr )
        {
            found->second.buffer->Unlock();
        }
    }

    // Only remembers the id: in Direct3D 8 SetIndices also takes the base vertex, which isn't
    // known until the draw. An unknown id is therefore not noticed here but makes the draw do
    // nothing.
    void DX8RenderSystem::setIndexBuffer( unsigned int _handle )
    {
        m_currentIndexBuffer = _handle;
    }

    // Draws with the vertex stream, texture and states already on the device, and binds the chosen
    // index buffer itself. Without a device, a selected index buffer or an entry for it, the call
    // is dropped silently.
    void DX8RenderSystem::drawIndexedPrimitive( EPrimitiveType _type, unsigned int _baseVertexIndex,
                                                unsigned int _startIndex, unsigned int _verticesNum,
                                                unsigned int _indexCount )
    {
        if( m_device == nullptr )
        {
            return;
        }
        if( m_currentIndexBuffer == 0 )
        {
            return;
        }
        auto found = m_indexBuffers.find( m_currentIndexBuffer );
        if( found == m_indexBuffers.end() )
        {
            return;
        }
        unsigned int primitives = 0;
        // Direct3D wants a count of primitives, not of indices, so toPrimitive fills that in along
        // with the type. Six indices of a triangle list, for example, make two triangles.
        const D3DPRIMITIVETYPE type = DX8Mappings::toPrimitive( _type, _indexCount, &primitives );
        // The base is added to each index as it is read: with a base of 100, index 3 fetches
        // vertex 103.
        m_device->SetIndices( found->second.buffer, _baseVertexIndex );
        // The 0 is the lowest index the draw may use, counted from the base, and _verticesNum is
        // the size of the range from there. If the indices run from 0 to 3, _verticesNum must be
        // at least 4.
        m_device->DrawIndexedPrimitive( type, 0, _verticesNum, _startIndex, primitives );
    }

    // Binds an image and sets the matrix that fits texture coordinates to it. Null unbinds the
    // stage and leaves the matrix as it was.
    void DX8RenderSystem::setTexture( unsigned int _stage, RenderImageInterface * _image )
    {
        if( m_device == nullptr )
        {
            return;
        }
        if( _image == nullptr )
        {
            m_device->SetTexture( _stage, nullptr );
            return;
        }
        // The cast is not checked, so the image must be one that this render system made.
        DX8Texture * texture = static_cast<DX8Texture *>( _image );
        const float * mask = texture->getUVMask();
        // A pure scale of the coordinates by the image's mask. With a mask of 0.5 and 0.75, the
        // corner (1, 1) samples at (0.5, 0.75), so a mesh can use coordinates from 0 to 1 even if
        // the picture fills only part of the texture.
        D3DMATRIX transform = {};
        transform.m[0][0] = mask[0];
        transform.m[1][1] = mask[1];
        transform.m[2][2] = 1.0f;
        transform.m[3][3] = 1.0f;
        // Without this flag Direct3D ignores the texture matrix; COUNT2 says that two coordinates
        // come out of it.
        m_device->SetTextureStageState( 0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2 );
        m_device->SetTransform( D3DTS_TEXTURE0, &transform );
        m_device->SetTexture( _stage, texture->getInterface() );
    }

    void DX8RenderSystem::setTextureAddressing( unsigned int _stage, ETextureAddressMode _modeU,
                                                ETextureAddressMode _modeV )
    {
        if( m_device == nullptr )
        {
            return;
        }
        m_device->SetTextureStageState( _stage, D3DTSS_ADDRESSU, DX8Mappings::toAddress( _modeU ) );
        m_device->SetTextureStageState( _stage, D3DTSS_ADDRESSV, DX8Mappings::toAddress( _modeV ) );
    }

    // The colour is passed on unchanged, so it must already be packed as alpha, red, green, blue
    // from the top byte down: 0x80ff0000 is red at about half alpha.
    void DX8RenderSystem::setTextureFactor( unsigned int _colour )
    {
        if( m_device == nullptr )
        {
            return;
        }
        m_device->SetRenderState( D3DRS_TEXTUREFACTOR, _colour );
    }

    // Sets the two factors only. They have no effect unless alpha blending is enabled, which is
    // not done here.
    void DX8RenderSystem::setBlendFactor( EBlendFactor _source, EBlendFactor _destination )
    {
        if( m_device == nullptr )
        {
            return;
        }
        m_device->SetRenderState( D3DRS_SRCBLEND, DX8Mappings::toBlend( _source ) );
        m_device->SetRenderState( D3DRS_DESTBLEND, DX8Mappings::toBlend( _destination ) );
    }

    void DX8RenderSystem::setCullMode( ECullMode _mode )
    {
        if( m_device == nullptr )
        {
            return;
        }
        m_device->SetRenderState( D3DRS_CULLMODE, DX8Mappings::toCull( _mode ) );
    }

    // The returned image carries one count for the caller, to be given back with releaseImage.
    // Null means that nothing was stored: no device, a size past the limit, or a failed creation.
    // No pixels are written here; loadImage does that.
    RenderImageInterface * DX8RenderSystem::createImage( const std::string & _name, unsigned int _width,
                                                         unsigned int _height, PixelFormat _format )
    {
        // A second image of a known name is the first one with one more user:
        // storing a twin would let its release free the first while in use.
        if( _format == PF_R8G8B8 )
        {
            // Replaced before the lookup, so that a second request for the 24-bit format compares
            // equal to the stored 32-bit one and logs no mismatch.
            _format = PF_X8R8G8B8;
        }
        auto existing = m_images.find( _name );
        if( existing != m_images.end() )
        {
            DX8Texture * image = existing->second;
            if( image->getWidth() != _width || image->getHeight() != _height || image->getPixelFormat() != _format )
            {
                // The caller gets the image that exists, not the one it asked for.
                log_error_( "DX8RenderSystem: image %s exists as %ux%u format %d, not %ux%u format %d", _name.c_str(),
                            image->getWidth(), image->getHeight(), static_cast<int>( image->getPixelFormat() ),
                            _width, _height, static_cast<int>( _format ) );
            }
            image->incref();
            return image;
        }
        if( m_device == nullptr )
        {
            return nullptr;
        }
        if( fitsDevice_( "texture", _name, _width, _height ) == false )
        {
            return nullptr;
        }
        unsigned int width = _width, height = _height;
        sizeForDevice_( &width, &height );
        IDirect3DTexture8 * texture = nullptr;
        // One mip level in the managed pool. Direct3D keeps its own copy of managed textures and
        // restores them after a reset, which is why images, unlike buffers and render targets,
        // have no release and recreate pair.
        if( m_device->CreateTexture( width, height, 1, 0, DX8Mappings::toFormat( _format ), D3DPOOL_MANAGED, &texture ) !=
            D3D_OK )
        {
            log_error_( "DX8RenderSystem: can't create texture %s %dx%d", _name.c_str(), static_cast<int>( _width ),
                        static_cast<int>( _height ) );
            return nullptr;
        }
        // Given the asked-for size, not the one from sizeForDevice_, so a repeated request with
        // the same numbers matches in the comparison above.
        DX8Texture * image = new DX8Texture( texture, _name, _width, _height, _format );
        m_images.insert( std::make_pair( _name, image ) );
        image->incref();
        return image;
    }

    // Finds the image by name or makes and fills it. A known name returns before the decoder is
    // touched, so neither its data nor its size is compared with the stored image.
    RenderImageInterface * DX8RenderSystem::loadImage( const std::string & _name, ImageDecoderInterface * _decoder )
    {
        if( _decoder == nullptr )
        {
            return nullptr;
        }
        auto existing = m_images.find( _name );
        if( existing != m_images.end() )
        {
            // Loaded already: the same image, not decoded over again.
            existing->second->incref();
            return existing->second;
        }
        // The size and format come from the decoder, which must describe its data as an
        // ImageCodecDataInfo; the cast is not checked.
        const ImageCodecDataInfo * info = static_cast<const ImageCodecDataInfo *>( _decoder->getCodecDataInfo() );
        if( info == nullptr )
        {
            return nullptr;
        }
        RenderImageInterface * image = createImage( _name, info->width, info->height, info->format );
        if( image == nullptr )
        {
            return nullptr;
        }
        if( static_cast<DX8Texture *>( image )->loadData( _decoder ) == false )
        {
            // An image that would draw blank is no image.
            log_error_( "DX8RenderSystem: can't load texture %s of format %d", _name.c_str(),
                        static_cast<int>( info->format ) );
            // Gives back the count createImage took. It is the only one, so the image also leaves
            // the map and a later load of this name starts afresh.
            releaseImage( image );
            return nullptr;
        }
        return image;
    }

    // Adds a count, so each successful call needs its own releaseImage. Only images are searched;
    // a render target's name gives null.
    RenderImageInterface * DX8RenderSystem::getImage( const std::string & _name )
    {
        auto found = m_images.find( _name );
        if( found == m_images.end() )
        {
            return nullptr;
        }
        found->second->incref();
        return found->second;
    }

    // Drops one count and, at zero, frees the Direct3D objects, the map entry and the image, after
    // which the pointer is dead. It serves both kinds of image, trying m_images first and the
    // render targets second.
    void DX8RenderSystem::releaseImage( RenderImageInterface * _image )
    {
        if( _image == nullptr )
        {
            return;
        }
        // The image is found by its description, not by its pointer, so that text must be the name
        // it was stored under.
        const std::string name = _image->getDescription();
        auto image = m_images.find( name );
        if( image != m_images.end() )
        {
            if( image->second->decref() > 0 )
            {
                return;
            }
            // Taken out of the iterator first, because the erase below makes the iterator invalid
            // while the object still has to be deleted.
            DX8Texture * texture = image->second;
            if( texture->getInterface() != nullptr )
            {
                texture->getInterface()->Release();
            }
            m_images.erase( image );
            delete texture;
            return;
        }
        auto target = m_renderTargets.find( name );
        // The null test keeps the "Window" entry from being counted down or erased.
        if( target == m_renderTargets.end() || target->second == nullptr )
        {
            return;
        }
        DX8RenderTexture * renderTexture = target->second;
        if( renderTexture->decref() > 0 )
        {
            return;
        }
        if( renderTexture == m_currentTarget )
        {
            // Drawing goes back to the window rather than into a freed image.
            m_device->SetRenderTarget( m_screenSurface, m_screenDepth );
            m_currentTarget = nullptr;
            m_currentRenderTarget = "Window";
        }
        if( renderTexture->getInterface() != nullptr )
        {
            renderTexture->getInterface()->Release();
        }
        if( renderTexture->getDepthInterface() != nullptr )
        {
            renderTexture->getDepthInterface()->Release();
        }
        m_renderTargets.erase( target );
        delete renderTexture;
    }

    // Makes a texture that can be drawn into, with a depth buffer of its own, and gives the caller
    // one count. For a known name the size arguments are not looked at: the existing target comes
    // back with the size it has.
    RenderImageInterface * DX8RenderSystem::createRenderTargetImage( const std::string & _name, unsigned int _width,
                                                                     unsigned int _height )
    {
        auto existing = m_renderTargets.find( _name );
        if( existing != m_renderTargets.end() )
        {
            // The same target with one more user ("Window" has no image).
            if( existing->second != nullptr )
            {
                existing->second->incref();
            }
            return existing->second;
        }
        if( m_device == nullptr )
        {
            return nullptr;
        }
        if( fitsDevice_( "render target", _name, _width, _height ) == false )
        {
            return nullptr;
        }
        unsigned int width = _width, height = _height;
        sizeForDevice_( &width, &height );
        IDirect3DTexture8 * texture = nullptr;
        // Render targets can't be in the managed pool, so they are lost at a device reset and need
        // releaseRenderTargets_ and recreateRenderTargets_. The format follows the back buffer's.
        if( m_device->CreateTexture( width, height, 1, D3DUSAGE_RENDERTARGET, m_parameters->BackBufferFormat,
                                     D3DPOOL_DEFAULT, &texture ) != D3D_OK )
        {
            log_error_( "DX8RenderSystem: can't create RenderTexture %s %dx%d", _name.c_str(),
                        static_cast<int>( _width ), static_cast<int>( _height ) );
            return nullptr;
        }
        IDirect3DSurface8 * depth = nullptr;
        // Made with the texture's real size, not the asked-for one: Direct3D 8 does not accept a
        // depth surface smaller than its render target.
        if( m_device->CreateDepthStencilSurface( width, height, D3DFMT_D16, D3DMULTISAMPLE_NONE, &depth ) != D3D_OK )
        {
            // No object owns the texture yet, so it has to be freed here or it would leak and hold
            // up a later device reset.
            texture->Release();
            log_error_( "Can't create render target depth buffer" );
            return nullptr;
        }
        // Keeps both sizes: the one asked for, and the one the texture really has, which
        // recreateRenderTargets_ uses after a reset.
        DX8RenderTexture * target = new DX8RenderTexture( texture, depth, _name, _width, _height, width, height );
        m_renderTargets.insert( std::make_pair( _name, target ) );
        target->incref();
        return target;
    }

    // Moves drawing to a named target. An unknown name is logged and changes nothing, so drawing
    // goes on where it was.
    void DX8RenderSystem::setRenderTarget( const std::string & _name, bool _clear )
    {
        if( m_device == nullptr )
        {
            return;
        }
        auto found = m_renderTargets.find( _name );
        if( found == m_renderTargets.end() )
        {
            log_error_( "Warning: Invalid Render Target name \"%s\"", _name.c_str() );
            return;
        }
        // A scene that is open is ended before begin_scene_ is called for the new target. If none
        // was open there is nothing to end, and the flag is raised so that the next switch does
        // end this one.
        if( m_inRender == true )
        {
            m_device->EndScene();
        }
        else
        {
            m_inRender = true;
        }
        m_currentRenderTarget = _name;
        DX8RenderTexture * target = found->second;
        begin_scene_( target );
        // Clears only a target marked dirty, and takes the mark off, so going back to it later
        // keeps what was drawn until it is marked again. The window, whose entry is null, is not
        // cleared here.
        if( target != nullptr && target->isDirty() && _clear == true )
        {
            // Opaque cyan (red 0, green and blue 255), not transparent black.
            clearTarget_( 0xff00ffff );
            target->setDirty( false );
        }
    }

    // Lets go of the textures and depth surfaces but keeps the objects, names and counts, so
    // pointers held by callers stay valid. Direct3D 8 refuses to reset a device while default-pool
    // resources are alive, so this has to come first.
    void DX8RenderSystem::releaseRenderTargets_()
    {
        for( auto & entry : m_renderTargets )
        {
            DX8RenderTexture * target = entry.second;
            if( target == nullptr )
            {
                continue;
            }
            if( target->getInterface() != nullptr )
            {
                target->getInterface()->Release();
                // Null is also the mark by which recreateRenderTargets_ knows that the texture has
                // to be made again.
                target->setTexInterface( nullptr );
            }
            if( target->getDepthInterface() != nullptr )
            {
                target->getDepthInterface()->Release();
                target->setDepthInterface( nullptr );
            }
        }
    }

    // Gives targets without a texture new surfaces of their recorded size. The old pictures are
    // gone, so whoever drew them has to draw them again. A failure is remembered and the loop goes
    // on, so one bad target doesn't cost the others theirs.
    bool DX8RenderSystem::recreateRenderTargets_()
    {
        bool all = true;
        for( auto & entry : m_renderTargets )
        {
            DX8RenderTexture * target = entry.second;
            if( target == nullptr || target->getInterface() != nullptr )
            {
                continue;
            }
            IDirect3DTexture8 * texture = nullptr;
            IDirect3DSurface8 * depth = nullptr;
            if( m_device->CreateTexture( target->getTextureWidth(), target->getTextureHeight(), 1, D3DUSAGE_RENDERTARGET,
                                         m_parameters->BackBufferFormat, D3DPOOL_DEFAULT, &texture ) != D3D_OK )
            {
                all = false;
            }
            if( m_device->CreateDepthStencilSurface( target->getTextureWidth(), target->getTextureHeight(), D3DFMT_D16,
                                                     D3DMULTISAMPLE_NONE, &depth ) != D3D_OK )
            {
                all = false;
            }
            // After a failed creation this stores null, so users of a target have to allow for a
            // missing surface.
            target->setTexInterface( texture );
            target->setDepthInterface( depth );
        }
        return all;
    }

    // Frees the default-pool buffers ahead of a reset and keeps their entries. The nulls make a
    // second call harmless and tell recreateBuffers_ what to make.
    void DX8RenderSystem::releaseBuffers_()
    {
        for( auto & entry : m_vertexBuffers )
        {
            if( entry.second.buffer != nullptr )
            {
                entry.second.buffer->Release();
                entry.second.buffer = nullptr;
            }
        }
        for( auto & entry : m_indexBuffers )
        {
            if( entry.second.buffer != nullptr )
            {
                entry.second.buffer->Release();
                entry.second.buffer = nullptr;
            }
        }
    }

    // Makes each missing buffer again from its stored description, under the same id. It stops at
    // the first failure; a later call skips the buffers already made and carries on with the rest.
    // Only the size and kind come back, not the contents.
    bool DX8RenderSystem::recreateBuffers_()
    {
        for( auto & entry : m_vertexBuffers )
        {
            VBInfo & info = entry.second;
            if( info.buffer == nullptr &&
                m_device->CreateVertexBuffer( info.length, info.usage, info.fvf, info.pool, &info.buffer ) != D3D_OK )
            {
                return false;
            }
        }
        for( auto & entry : m_indexBuffers )
        {
            IBInfo & info = entry.second;
            if( info.buffer == nullptr &&
                m_device->CreateIndexBuffer( info.length, info.usage, info.format, info.pool, &info.buffer ) != D3D_OK )
            {
                return false;
            }
        }
        return true;
    }
}
