#pragma once

#include "resources/ResourceReference.h"

#include <string>

namespace Tovik
{
    class ResourceImageDefault;

    // A nine-piece window frame: a background picture, four corners and four
    // edges, each an image file named by its path. Compiling registers and
    // takes one default image resource per named piece (named category +
    // path, shared with every other user of that file); releasing gives them
    // back, and they stay registered. The paths survive a release.
    class ResourceWindow
        : public ResourceReference
    {
    public:
        // The pieces by number, the index getImage takes.
        enum EPiece
        {
            PIECE_BACKGROUND = 0,
            PIECE_LEFT_TOP,
            PIECE_TOP,
            PIECE_RIGHT_TOP,
            PIECE_RIGHT,
            PIECE_RIGHT_BOTTOM,
            PIECE_BOTTOM,
            PIECE_LEFT_BOTTOM,
            PIECE_LEFT,
            PIECE_COUNT
        };

    public:
        explicit ResourceWindow( const ResourceFactoryParam & _params );
        // The images go back only through release.
        ~ResourceWindow() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        // Background, LeftTop, Top, RightTop, Right, RightBottom, Bottom,
        // LeftBottom and Left, each with its Image; a repeated element
        // overwrites the earlier one.
        void loader( XmlElement * _element ) override;

    public:
        // The piece's image; null when the piece has no path or its image
        // could not be taken, before compile and after release. The piece
        // number is not tested: callers pass 0 to 8.
        ResourceImageDefault * getImage( int _piece ) const;

        // The paths as written in the pack, relative to the category; empty
        // for a piece that is not named.
        const std::string & getBackgroundImage() const;
        const std::string & getLeftTopImage() const;
        const std::string & getTopImage() const;
        const std::string & getRightTopImage() const;
        const std::string & getRightImage() const;
        const std::string & getRightBottomImage() const;
        const std::string & getBottomImage() const;
        const std::string & getLeftBottomImage() const;
        const std::string & getLeftImage() const;

    protected:
        // Always succeeds: a piece whose image cannot be taken stays null,
        // and the image resource logs its own failure.
        bool _compile() override;
        void _release() override;

    private:
        std::string m_imagePaths[PIECE_COUNT];
        // One counted reference each while compiled.
        ResourceImageDefault * m_images[PIECE_COUNT];
    };
}
