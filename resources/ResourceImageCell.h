#pragma once

#include "resources/ResourceImageDefault.h"

#include <vector>

namespace Tovik
{
    // One image file cut into a grid of equal cells (Cell X Y), numbered row
    // by row from the top left, one frame per cell.
    class ResourceImageCell
        : public ResourceImage
    {
    public:
        explicit ResourceImageCell( const ResourceFactoryParam & _params );
        ~ResourceImageCell() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        void loader( XmlElement * _element ) override;

    public:
        // numX x numY after a compile; 0 before.
        unsigned int getCount() const override;
        // Both sizes answer the cell size.
        const mt::vec2f & getMaxSize( unsigned int _frame ) const override;
        const mt::vec2f & getSize( unsigned int _frame ) const override;
        const mt::vec2f & getOffset( unsigned int _frame ) const override;
        const mt::vec4f & getUV( unsigned int _frame ) const override;
        bool isAlpha( unsigned int _frame ) const override;
        RenderImageInterface * getImage( unsigned int _frame ) const override;
        const std::string & getFilename( unsigned int _file ) const override;
        unsigned int getFilenameCount() const override;

    public:
        unsigned int getNumX() const;
        unsigned int getNumY() const;

    protected:
        bool _compile() override;
        void _release() override;

    private:
        unsigned int m_numX;
        unsigned int m_numY;
        std::vector<mt::vec4f> m_cellUVs;
        ImageFrame m_frame;
        // The last File element.
        ResourceImageDefault::ImageDesc m_file;
    };
}
