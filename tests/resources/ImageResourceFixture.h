#pragma once

#include "tests/resources/ResourceFixture.h"

#include "resources/ResourceImage.h"

#include <string>
#include <vector>

namespace TovikTest
{
    // Image resources declared one at a time in the pack "Data/Images.resource"
    // (category "Data/"), with PNG files in the file system.
    class ImageResourceFixture
        : public ResourceFixture
    {
    protected:
        void SetUp() override
        {
            ResourceFixture::SetUp();
            this->loadPack( "Data/Images.resource", "Images", "<DataBlock/>" );
        }

        // The registered resource of the kind, not yet referenced.
        template<class T>
        T * declare( const std::string & _type, const std::string & _name, const std::string & _content )
        {
            Tovik::ResourceReference * resource = m_manager->createResourceFromXml(
                "<Resource Name=\"" + _name + "\" Type=\"" + _type + "\">" + _content + "</Resource>" );

            T * typed = dynamic_cast<T *>( resource );
            EXPECT_NE( typed, nullptr ) << _content;
            return typed;
        }

        static std::vector<std::string> filenames( const Tovik::ResourceImage & _image )
        {
            std::vector<std::string> names;
            for( unsigned int i = 0; i != _image.getFilenameCount(); ++i )
            {
                names.push_back( _image.getFilename( i ) );
            }
            return names;
        }
    };
}
