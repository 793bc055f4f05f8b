#pragma once

#include <map>
#include <string>

namespace Tovik
{
    class RenderImageInterface;

    // The memory that images may claim all together, so that content (a
    // small pack of huge render targets, say) cannot take the machine's
    // memory. An image counts four bytes a pixel of the size it was asked
    // for, from its first reference to its last.
    class ImageMemoryBudget
    {
    public:
        // Bytes that all images together may claim.
        explicit ImageMemoryBudget( unsigned long long _limit );

    public:
        // Whether a new image of that size still fits; one log line when it
        // does not.
        bool admits( const std::string & _name, unsigned int _width, unsigned int _height ) const;

        // One reference of the image taken or given back; an image that was
        // not taken is not counted.
        void take( RenderImageInterface * _image, unsigned int _width, unsigned int _height );
        void give( RenderImageInterface * _image );

        // Bytes claimed now.
        unsigned long long getClaimed() const;

    private:
        static unsigned long long bytesOf_( unsigned int _width, unsigned int _height );

    private:
        struct Claim
        {
            unsigned long long bytes;
            unsigned int references;
        };

        unsigned long long m_limit;
        unsigned long long m_claimed;
        std::map<RenderImageInterface *, Claim> m_claims;
    };
}
