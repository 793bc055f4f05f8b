#pragma once

#include "resources/ResourceImageFrames.h"

#include <string>
#include <vector>

namespace Tovik
{
    // The general image resource: frames from image files, numbered series of
    // files, new blank white images ("CreateImage") or new render targets
    // ("CreateTarget"). It is also the kind made at run time for an image
    // named only by its path (see addImagePath).
    class ResourceImageDefault
        : public ResourceImageFrames
    {
    public:
        // One frame to make, from a File element or added by code.
        struct ImageDesc
        {
            // Relative to the category, or "CreateImage", or "CreateTarget".
            std::string fileName;
            mt::vec4f uv = mt::vec4f( 0.f, 0.f, 1.f, 1.f );
            mt::vec2f offset;
            // A negative component means that both sizes come from the image.
            mt::vec2f maxSize = mt::vec2f( -1.f, -1.f );
            // Used only when maxSize has no negative component.
            mt::vec2f size = mt::vec2f( -1.f, -1.f );
            bool isAlpha = true;

            // Reads the attribute under the element's cursor when it is one
            // of Path, UV, Offset, MaxSize, Size, Alpha; false otherwise. The
            // image kinds share this vocabulary of their File elements.
            bool readAttribute( XmlElement * _element );

            // Reads every attribute of the element that readAttribute knows.
            void readAttributes( XmlElement * _element );
        };

    public:
        explicit ResourceImageDefault( const ResourceFactoryParam & _params );
        ~ResourceImageDefault() override;

    public:
        // The creator the resource factory takes: _data is a
        // ResourceFactoryParam*; answers a ResourceReference* as void*.
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        void loader( XmlElement * _element ) override;

    public:
        // One frame of the image's own size from the file (or "CreateImage":
        // a 1 x 1 white image).
        void addImagePath( const std::string & _path );

        // One frame of a new image of that size; callers pass "CreateImage".
        void createImageFrame_( const std::string & _name, const mt::vec2f & _size );

        // For kinds that name an image file only by its path: registers a
        // default image resource of that one file under the name category +
        // path and answers the name, for the caller to take it by. A name
        // taken already (by an earlier compile, or by anything else) keeps
        // the registered resource, and the one made here is deleted.
        static std::string registerByPath( const std::string & _category, const std::string & _path );

    public:
        // The description's file name as stored: without the category; for a
        // series, the formatted name.
        const std::string & getFilename( unsigned int _file ) const override;
        unsigned int getFilenameCount() const override;

    protected:
        bool _compile() override;

    private:
        void loaderFile_( XmlElement * _element );
        void addSeries_( const ImageDesc & _desc, int _from, int _to, int _step );

    private:
        std::vector<ImageDesc> m_imageDescs;
    };
}
