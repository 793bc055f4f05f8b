#pragma once

#include "resources/ResourceReference.h"

#include <string>
#include <vector>

namespace Tovik
{
    class ResourceImage;

    // One edge-tile declaration of a tile polygon style: the images an edge
    // gets when its angle lies in the range.
    struct TileDecl
    {
        // The range's lower end, degrees; the range runs through increasing
        // angles up to the upper end.
        float minAngle = 0.f;
        // The range's upper end, degrees.
        float maxAngle = 0.f;
        // The edge image resource's name (Image).
        std::string imageName;
        // The name of the image placed where two edges of this declaration
        // meet (JuncImage).
        std::string juncImageName;
        // The name of the image drawn in the edge layer behind the edge
        // (ImageBack).
        std::string imageBackName;
        // The resolved images, only while the style is compiled; not counted
        // here (the style's list of images holds the references).
        ResourceImage * image = nullptr;
        ResourceImage * juncImage = nullptr;
        ResourceImage * imageBack = nullptr;
    };

    // The style of a terrain polygon: the image that fills its inside, the
    // image that plugs the end of a run of edge tiles, and the edge-tile
    // declarations by edge angle. It takes the images it names while it is
    // compiled and gives them back when it is released; the declarations
    // stay from loading on.
    class ResourceTilePolygon
        : public ResourceReference
    {
    public:
        explicit ResourceTilePolygon( const ResourceFactoryParam & _params );
        ~ResourceTilePolygon() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        // Tile (MinAngle, MaxAngle, Image, ImageBack, JuncImage), ImageMap
        // Name and TileJunc Image.
        void loader( XmlElement * _element ) override;

    public:
        // Null before compile and after release.
        ResourceImage * getImage() const;
        ResourceImage * getPlugImage() const;
        // In file order.
        const std::vector<TileDecl> & getTileDecls() const;
        const std::string & getResourceName() const;
        const std::string & getJunkName() const;

    protected:
        // Fails, with one log line, when the fill or the plug image is not an
        // image resource; a failed compile holds nothing. A declaration's
        // image that is missing stays null without a report.
        bool _compile() override;
        void _release() override;

    private:
        void loaderTile_( XmlElement * _element );
        // The image resource of the name with one reference, null for an
        // empty name or one that names no image.
        ResourceImage * takeImage_( const std::string & _name );
        void releaseImages_();

    private:
        std::vector<TileDecl> m_tileDecls;
        std::string m_resourceName;
        std::string m_junkName;
        // Every declaration image taken, one reference each.
        std::vector<ResourceImage *> m_images;
        ResourceImage * m_image;
        ResourceImage * m_plugImage;
    };
}
