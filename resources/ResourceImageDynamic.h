#pragma once

#include "resources/ResourceImage.h"

#include <string>

namespace Tovik
{
    // A one-frame image made by code rather than read from a file (a shot of
    // the screen). While nothing holds it, it keeps no image in the render
    // system: the last release writes the image to the PNG cache file
    // group + "cache_" + name + ".png" (a name the file engine places under
    // the user data folder) and gives it back; the next compile reads it back
    // from category + that name, so the category must be the user data
    // folder. The cache file is deleted when the resource is destroyed.
    class ResourceImageDynamic
        : public ResourceImage
    {
    public:
        explicit ResourceImageDynamic( const ResourceFactoryParam & _params );
        // Deletes the cache file; gives back an image still held.
        ~ResourceImageDynamic() override;

    public:
        // The creator the resource factory takes: _data is a
        // ResourceFactoryParam*; answers a ResourceReference* as void*. A
        // pack may declare one; it then never holds an image.
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;

    public:
        // Takes the image over (not copied) and its width and height as the
        // size. An image held before is not given back.
        void setRenderImage( RenderImageInterface * _image );

        void setSize( const mt::vec2f & _size );

    public:
        // One frame: every getter answers it whatever the index.
        unsigned int getCount() const override;
        const mt::vec2f & getMaxSize( unsigned int _frame ) const override;
        const mt::vec2f & getSize( unsigned int _frame ) const override;
        const mt::vec2f & getOffset( unsigned int _frame ) const override;
        const mt::vec4f & getUV( unsigned int _frame ) const override;
        // Always true.
        bool isAlpha( unsigned int _frame ) const override;
        // The held image; null while it is in the cache file or none was given.
        RenderImageInterface * getImage( unsigned int _frame ) const override;
        // There is no file of its own: an empty name, and no names to count.
        const std::string & getFilename( unsigned int _file ) const override;
        unsigned int getFilenameCount() const override;

    protected:
        // Reads the image back from the cache file when it went there; true
        // in every case, with or without an image.
        bool _compile() override;
        // Writes the image to the cache file and gives it back. When the save
        // fails the image is kept, since it is the only copy.
        void _release() override;

    private:
        // The name the file engine writes under the user data folder.
        std::string cacheFileName_() const;
        // The same file as it is read and deleted.
        std::string cachePath_() const;

    private:
        ImageFrame m_frame;
        mt::vec2f m_offset;
        mt::vec4f m_uv;
        // The image is in the cache file and not held.
        bool m_cached;
    };
}
